// The base dialog: its size kept under its name in "Settings", profile access under its
// name, the context menu mirroring its buttons, and the background brush.
#include "framework/windows/base_dlg.h"

#include <gtest/gtest.h>

#include "framework/util/registry.h"
#include "framework/windows/mirrored_context_menu.h"
#include "platform/controls/common_controls.h"
#include "platform/core/clock.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/user/message_queue.h"

namespace {

// Control ids for the template's two buttons. kNotAControl is an id that no control in the
// template has, used for a menu item with no button behind it.
constexpr WORD kSaveId = 1301;
constexpr WORD kDeleteId = 1302;
constexpr UINT kNotAControl = 1399;

// Each test gets a fresh profile: the key this application writes under is deleted before
// SetRegistryKey, so sizes and values stored by earlier runs cannot satisfy the expectations. The
// template holds Save enabled and Delete disabled, which the menu test relies on.
class BaseDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::controls::RegisterAllControls();
        CRegistry cleaner(nullptr);
        cleaner.DeleteKey(HKEY_CURRENT_USER, "Software\\Brackwen\\BaseDlgTest");
        m_app.SetRegistryKey("Brackwen");
        m_template.Add("Button", "Save", kSaveId, WS_VISIBLE, 10, 10, 40, 14);
        m_template.Add("Button", "Delete", kDeleteId, WS_VISIBLE | WS_DISABLED, 60, 10, 40, 14);
    }
    void TearDown() override {
        corvale::user::PumpPending();
        corvale::clock::UseVirtualClock(false);
    }
    // Reads an integer from the "Settings" section. A missing key gives -99, so an absent entry is
    // told apart from a stored 0.
    int Setting(const CString& key) { return static_cast<int>(m_app.GetProfileInt("Settings", key, -99)); }
    CWinApp m_app{"BaseDlgTest"};
    corvale::mfc::DialogTemplateBuilder m_template{"Base", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 200,
                                                   100};
};

// With the empty name the keys become " Width" and " Height", so a nameless dialog still stores
// its size. Minimising and pumping the queue must leave 420 x 310 in place.
TEST_F(BaseDlgTest, ASizeChangeStoresWidthAndHeightUnderTheName) {
    const char* names[] = {"Edit Page", ""};
    for (const char* name : names) {
        CBaseDlg dlg;
        dlg.m_strName = name;
        ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
        dlg.SetWindowPos(nullptr, 0, 0, 420, 310, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(Setting(CString(name) + " Width"), 420) << name;
        EXPECT_EQ(Setting(CString(name) + " Height"), 310) << name;
        dlg.ShowWindow(SW_MINIMIZE);
        corvale::user::PumpPending();
        EXPECT_EQ(Setting(CString(name) + " Width"), 420) << "a minimised dialog keeps its stored size";
        EXPECT_EQ(Setting(CString(name) + " Height"), 310);
        dlg.DestroyWindow();
    }
}

// Only the X and Width keys are written, so x and cx take 12 and 333. The Y and Height keys are
// left unset, so y and cy must keep 7 and 99.
TEST_F(BaseDlgTest, ThePositionBeforeCreationComesFromTheSettings) {
    m_app.WriteProfileInt("Settings", "Pane X", 12);
    m_app.WriteProfileInt("Settings", "Pane Width", 333);
    CBaseDlg dlg;
    dlg.m_strName = "Pane";
    CREATESTRUCT cs{};
    cs.y = 7;
    cs.cy = 99;
    EXPECT_TRUE(dlg.PreCreateWindow(cs));
    EXPECT_EQ(cs.x, 12);
    EXPECT_EQ(cs.y, 7) << "a missing key keeps the structure's value";
    EXPECT_EQ(cs.cx, 333);
    EXPECT_EQ(cs.cy, 99);
}

TEST_F(BaseDlgTest, ProfileAccessUsesTheNameAsSection) {
    CBaseDlg dlg;
    dlg.m_strName = "CEditDlg";
    EXPECT_TRUE(dlg.WriteProfileInt("Rows", 17));
    EXPECT_TRUE(dlg.WriteProfileString("Last", "x.xml"));
    EXPECT_EQ(static_cast<int>(m_app.GetProfileInt("CEditDlg", "Rows", 0)), 17);
    EXPECT_EQ(dlg.GetProfileInt("Rows", 0), 17);
    EXPECT_EQ(dlg.GetProfileString("Last", ""), "x.xml");
    EXPECT_EQ(dlg.GetProfileString("Missing", "none"), "none");
}

// 231 is 0xe7, which the constructor writes as eight hex digits into the auto-position name.
TEST_F(BaseDlgTest, ConstructionKeepsTheTemplateIdAndNoMenu) {
    CBaseDlg plain;
    EXPECT_EQ(plain.m_nTemplateId, static_cast<UINT>(-1));
    EXPECT_EQ(plain.m_nContextMenuId, kNoContextMenu);
    EXPECT_NE(plain.m_pImageList, nullptr);
    CBaseDlg withId(231);
    EXPECT_EQ(withId.m_nTemplateId, 231u);
    EXPECT_EQ(withId.m_sAutoPosName, "ID=0x000000e7");
    EXPECT_EQ(withId.Freedom(), 3);
    EXPECT_EQ(withId.Flags(), 3u);
}

// Save is enabled in the template but grayed in the menu, and Delete is disabled but enabled in
// the menu, so each item must flip to follow its button. Item 1399 is grayed and has no control,
// so it must stay grayed.
TEST_F(BaseDlgTest, TheContextMenuMirrorsTheButtons) {
    CBaseDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING | MF_GRAYED, kSaveId, "Save");
    popup.AppendMenu(MF_SEPARATOR, 0, static_cast<LPCTSTR>(nullptr));
    popup.AppendMenu(MF_STRING, kDeleteId, "Delete");
    popup.AppendMenu(MF_STRING | MF_GRAYED, kNotAControl, "Other");
    MirrorButtonStates(&dlg, &popup);
    EXPECT_EQ(popup.GetMenuState(kSaveId, MF_BYCOMMAND) & MF_GRAYED, 0u) << "an enabled button enables its item";
    EXPECT_EQ(popup.GetMenuState(kDeleteId, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(popup.GetMenuState(kNotAControl, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED))
        << "an item that is no control stays as the menu has it";
    popup.DestroyMenu();
    // Without a menu id a right click shows nothing.
    dlg.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dlg.m_hWnd), MAKELPARAM(50, 50));
    dlg.DestroyWindow();
}

// The background brush must come back for a button's WM_CTLCOLORBTN. The DC comes from the dialog
// window and is released right after the call.
TEST_F(BaseDlgTest, TheBackgroundBrushAnswersEveryControlColourRequest) {
    CBaseDlg dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    dlg.m_hBackgroundBrush = brush;
    HDC dc = ::GetDC(dlg.m_hWnd);
    HWND button = ::GetDlgItem(dlg.m_hWnd, kSaveId);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(dlg.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(button))),
              brush);
    ::ReleaseDC(dlg.m_hWnd, dc);
    // The field is cleared before the window is destroyed and the brush is deleted only
    // afterwards, so the dialog does not hold a deleted brush while it goes.
    dlg.m_hBackgroundBrush = nullptr;
    dlg.DestroyWindow();
    ::DeleteObject(brush);
}

}  // namespace
