// The resizable-layout engine: where an edge goes for a size change, the minimum and
// maximum tracking sizes, the anti-flicker class style on the clock, and the placement
// record kept in the profile.
#include "framework/layout/dynamic_wnd.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/layout/dynamic_dialog.h"
#include "framework/layout/size_icon_ctrl.h"
#include "framework/util/registry.h"
#include "platform/controls/common_controls.h"
#include "platform/core/clock.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/registry/registry_store.h"
#include "platform/user/message_queue.h"

namespace {

// ---- one control's rectangle for a size change ----

struct ApplyCase {
    // Names the case in failure output.
    const char* what;
    // Edge percentages in left, top, right, bottom order.
    signed char left, top, right, bottom;
    CSize delta;
    // Rectangle that Apply is expected to produce from the initial (100,100,200,150).
    CRect expected;
};

// Each edge moves by its percentage of the change on its axis. For example, 50 on every edge with
// a change of (40,20) moves the left and right edges by 20 and the top and bottom edges by 10,
// giving (120,110,220,160).
TEST(LayoutPosition, EdgesMoveByTheirShareOfTheSizeChange) {
    const CRect initial(100, 100, 200, 150);
    const ApplyCase cases[] = {
        {"0,0,100,100 grows", 0, 0, 100, 100, {40, 20}, {100, 100, 240, 170}},
        {"100 on every edge keeps its size and corner distance", 100, 100, 100, 100, {40, 20}, {140, 120, 240, 170}},
        {"50 on every edge stays centred", 50, 50, 50, 50, {40, 20}, {120, 110, 220, 160}},
        {"a delta of -7 at 50 moves -3", 50, 0, 50, 0, {-7, 0}, {97, 100, 197, 150}},
        {"nothing moves with 0", 0, 0, 0, 0, {-30, 90}, {100, 100, 200, 150}},
    };
    for (const ApplyCase& c : cases) {
        cdxCDynamicWnd::Position position;
        position.left = initial.left;
        position.top = initial.top;
        position.right = initial.right;
        position.bottom = initial.bottom;
        position.percent = {c.left, c.top, c.right, c.bottom};
        cdxCDynamicLayoutInfo info;
        info.m_delta = c.delta;
        CRect rect;
        // Apply writes the new rectangle into rect from the stored edges, the percentages and
        // info's delta.
        position.Apply(rect, info);
        EXPECT_EQ(rect, c.expected) << c.what;
    }
}

// The width is 50 with a minimum of 30. A change of -25 leaves 25, so the control is parked at
// negative x with its minimum width, from -40 to -10.
TEST(LayoutPosition, AControlBelowItsMinimumIsParkedOutside) {
    cdxCDynamicWnd::Position position;
    position.left = 10;
    position.top = 10;
    position.right = 60;
    position.bottom = 30;
    position.percent = {0, 0, 100, 0};
    position.minimum = {30, 5};
    cdxCDynamicLayoutInfo info;
    info.m_delta = CSize(-25, 0);  // 25 wide, below 30
    CRect rect;
    position.Apply(rect, info);
    EXPECT_EQ(rect.right, -10);
    EXPECT_EQ(rect.left, -40);
    // Only the axis below its minimum is parked; the height of 20 is still above 5.
    EXPECT_EQ(rect.top, 10) << "the height is still above its minimum";
    info.m_delta = CSize(-10, 0);
    position.Apply(rect, info);
    // A change of -10 leaves 40, at or above 30, so the normal rectangle (10,10,50,30) comes back.
    EXPECT_EQ(rect, CRect(10, 10, 50, 30));
}

TEST(LayoutPosition, AScrolledFormBelowItsDesignSizeScrollsInsteadOfSqueezing) {
    cdxCDynamicWnd::Position position;
    position.left = 10;
    position.top = 10;
    position.right = 110;
    position.bottom = 40;
    position.percent = {0, 0, 100, 100};
    cdxCDynamicLayoutInfo info;
    info.m_useScrollPos = true;
    // With the scroll position in use, a shrinking form keeps the design size and shifts by the
    // scroll offset: (10,10) minus (5,3) gives (5,7), still 100 by 30.
    info.m_scrollPos = CPoint(5, 3);
    info.m_delta = CSize(-50, -20);
    CRect rect;
    position.Apply(rect, info);
    EXPECT_EQ(rect, CRect(5, 7, 105, 37));
    info.m_delta = CSize(20, 10);
    info.m_scrollPos = CPoint(0, 0);
    position.Apply(rect, info);
    // A growing form lays out normally: right 110 + 20 = 130, bottom 40 + 10 = 50.
    EXPECT_EQ(rect, CRect(10, 10, 130, 50));
    EXPECT_FALSE(info.IsUnchanged());
    info.m_delta = CSize(0, 0);
    EXPECT_TRUE(info.IsUnchanged());
    info.m_scrollPos = CPoint(0, 4);
    // IsUnchanged holds only when both the delta and the scroll position are zero.
    EXPECT_FALSE(info.IsUnchanged()) << "a scrolled form still needs a layout";
}

// Out-of-range modes, 7 and -1, give 0 and 0, the same pair as mode 0.
TEST(LayoutPosition, ModesGiveTheirPairsOfPercentages) {
    const struct {
        int mode;
        int first, second;
    } cases[] = {{0, 0, 0}, {1, 0, 100}, {2, 100, 100}, {3, 50, 50}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        signed char first = 1, second = 1;
        cdxCDynamicWnd::ModeToPercent(c.mode, first, second);
        EXPECT_EQ(first, c.first) << c.mode;
        EXPECT_EQ(second, c.second) << c.mode;
    }
}

// ---- a resizable dialog ----

constexpr WORD kEditId = 1179;
// Child ID of a button the control table leaves out; the tests check that it never moves.
constexpr WORD kFixedId = 1180;
// Cleared in SetUp so that placements stored by earlier runs do not affect the restore tests.
constexpr const char* kRegistryRoot = "Software\\Brackwen\\LayoutTest";

class CLayoutDialog : public cdxCDynamicDialog {
public:
    // By default both axes are free, with a size grip and the anti-flicker class-style switching.
    CLayoutDialog(int freedom = fdAll, UINT flags = flSizeIcon | flAntiFlicker)
        : cdxCDynamicDialog(0, nullptr, freedom, flags) {}
    // Returns the table when asked with any other pointer and nullptr when asked with this table,
    // so a caller that walks the tables stops after this one.
    const ControlEntry* GetControlTable(const ControlEntry* previous) const override {
        static const ControlEntry table[] = {
            {2, kEditId, mdResize, mdResize, 0, 0},
            {2, IDOK, mdRepos, mdRepos, 0, 0},
            {2, 4711, mdRepos, mdRepos, 0, 0},  // not in the template: skipped
            {0, 0, 0, 0, 0, 0},
        };
        return previous == table ? nullptr : table;
    }
};

// Counts the moves a control is given.
std::map<HWND, int> g_moves;
// Original window procedure of each counted control, to which CountingProc passes every message.
std::map<HWND, WNDPROC> g_oldProcs;
LRESULT CALLBACK CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Changes that only touch z-order or visibility carry both flags and are not counted.
        if (!(pos->flags & SWP_NOMOVE) || !(pos->flags & SWP_NOSIZE))
            ++g_moves[hWnd];
    }
    // Every message, counted or not, still goes to the control's own procedure.
    return ::CallWindowProc(g_oldProcs[hWnd], hWnd, message, wParam, lParam);
}

class LayoutDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::controls::RegisterAllControls();
        // Removes the test's registry key so that every test starts with no stored placement.
        CRegistry cleaner(nullptr);
        cleaner.DeleteKey(HKEY_CURRENT_USER, kRegistryRoot);
        // Makes the profile calls read and write under the registry key named for the company.
        m_app.SetRegistryKey("Brackwen");
        // Prepares the shared grip image and cursor that the dialogs' grips use; TearDown frees
        // them again.
        cdxCSizeIconCtrl::InitSharedResources();
        m_template.Add("Edit", "", kEditId, WS_VISIBLE | WS_BORDER, 10, 10, 100, 40);
        m_template.Add("Button", "OK", IDOK, WS_VISIBLE, 120, 60, 40, 14);
        m_template.Add("Button", "Fixed", kFixedId, WS_VISIBLE, 10, 60, 40, 14);
        // Clears the maps so that counts from earlier tests do not carry over.
        g_moves.clear();
        g_oldProcs.clear();
    }
    void TearDown() override {
        cdxCSizeIconCtrl::FreeSharedResources();
        corvale::user::PumpPending();
        corvale::clock::UseVirtualClock(false);
    }
    CRect ItemRect(CWnd& dlg, int id) {
        CRect rect;
        dlg.GetDlgItem(id)->GetWindowRect(&rect);
        dlg.ScreenToClient(&rect);
        return rect;
    }
    void Resize(CWnd& dlg, int dx, int dy) {
        CRect rect;
        dlg.GetWindowRect(&rect);
        dlg.SetWindowPos(nullptr, 0, 0, rect.Width() + dx, rect.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    }
    // Subclasses the item with CountingProc, keeping its old procedure so messages still reach it.
    void Count(CWnd& dlg, int id) {
        HWND hWnd = dlg.GetDlgItem(id)->m_hWnd;
        g_oldProcs[hWnd] = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    }
    int Profile(const char* section, const char* key) {
        // -99 stands for "no such value" in the assertions.
        return static_cast<int>(m_app.GetProfileInt(section, key, -99));
    }
    CWinApp m_app{"LayoutTest"};
    corvale::mfc::DialogTemplateBuilder m_template{"Layout", WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 200,
                                                   100};
};

TEST_F(LayoutDialogTest, ControlsOfTheTableFollowTheSizeAndOthersStay) {
    CLayoutDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    const CRect edit = ItemRect(dlg, kEditId), ok = ItemRect(dlg, IDOK), fixed = ItemRect(dlg, kFixedId);
    // The table's 4711 row is skipped, so the count is the edit box, the OK button and the grip.
    EXPECT_EQ(dlg.GetControlCount(), 3) << "two of the table and the size grip";
    Count(dlg, kFixedId);
    Resize(dlg, 30, 20);
    EXPECT_EQ(ItemRect(dlg, kEditId), CRect(edit.left, edit.top, edit.right + 30, edit.bottom + 20));
    EXPECT_EQ(ItemRect(dlg, IDOK), CRect(ok.left + 30, ok.top + 20, ok.right + 30, ok.bottom + 20));
    EXPECT_EQ(ItemRect(dlg, kFixedId), fixed);
    // The fixed button never received a move or resize, not just a move back to its old place.
    EXPECT_EQ(g_moves[dlg.GetDlgItem(kFixedId)->m_hWnd], 0) << "an unregistered control is not moved";
    ASSERT_NE(dlg.SizeIcon(), nullptr);
    CRect client, grip;
    dlg.GetClientRect(&client);
    dlg.SizeIcon()->GetWindowRect(&grip);
    dlg.ScreenToClient(&grip);
    EXPECT_EQ(grip.BottomRight(), client.BottomRight()) << "the grip follows the lower-right corner";
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, AControlWhoseRectangleStaysIsNotMoved) {
    CLayoutDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    Count(dlg, kEditId);
    Count(dlg, IDOK);
    Resize(dlg, 0, 0);
    // With no size change, Resize and then an explicit Layout give the edit box no move.
    dlg.Layout();
    EXPECT_EQ(g_moves[dlg.GetDlgItem(kEditId)->m_hWnd], 0);
    Resize(dlg, 10, 0);
    EXPECT_EQ(g_moves[dlg.GetDlgItem(kEditId)->m_hWnd], 1);
    // A width change of 10 gives each table control exactly one move.
    EXPECT_EQ(g_moves[dlg.GetDlgItem(IDOK)->m_hWnd], 1);
    dlg.Layout();
    // Layout sets a window only when its computed rectangle differs from the current one.
    EXPECT_EQ(g_moves[dlg.GetDlgItem(kEditId)->m_hWnd], 1) << "a second pass with nothing changed moves nothing";
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, MinimisingLaysNothingOut) {
    CLayoutDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    Count(dlg, kEditId);
    dlg.ShowWindow(SW_MINIMIZE);
    corvale::user::PumpPending();
    EXPECT_EQ(g_moves[dlg.GetDlgItem(kEditId)->m_hWnd], 0);
    // While minimised there is no layout info, so there is nothing to lay out.
    EXPECT_EQ(dlg.CreateLayoutInfo(), nullptr);
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, MinimumTrackSizeIsTheDesignSizeAndFreedomFixesAxes) {
    const struct {
        int freedom;
        bool widthFixed, heightFixed;
    } cases[] = {{3, false, false}, {1, false, true}, {2, true, false}, {0, true, true}};
    for (const auto& c : cases) {
        CLayoutDialog dlg(c.freedom);
        ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
        CRect window, client;
        dlg.GetWindowRect(&window);
        dlg.GetClientRect(&client);
        MINMAXINFO mmi{};
        mmi.ptMaxTrackSize = {5000, 4000};
        dlg.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        // The minimum tracking size is the window's size at creation.
        EXPECT_EQ(mmi.ptMinTrackSize.x, window.Width()) << c.freedom;
        EXPECT_EQ(mmi.ptMinTrackSize.y, window.Height()) << c.freedom;
        EXPECT_EQ(mmi.ptMaxTrackSize.x == mmi.ptMinTrackSize.x, c.widthFixed) << c.freedom;
        EXPECT_EQ(mmi.ptMaxTrackSize.y == mmi.ptMinTrackSize.y, c.heightFixed) << c.freedom;
        // A maximum client width 50 above the current one raises the tracking maximum by the same
        // 50 when the width is free.
        dlg.SetMaximumClientSize(CSize(client.Width() + 50, 0));
        dlg.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (c.freedom & 1) {
            EXPECT_EQ(mmi.ptMaxTrackSize.x, window.Width() + 50);
        }
        dlg.DestroyWindow();
    }
}

TEST_F(LayoutDialogTest, RedrawBitsComeBack120MsAfterTheLastSizing) {
    CLayoutDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    const DWORD saved = static_cast<DWORD>(::GetClassLong(dlg.m_hWnd, GCL_STYLE));
    CRect rect;
    dlg.GetWindowRect(&rect);
    // Sizing from the lower-right corner clears both redraw bits of the class style.
    dlg.SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&rect));
    EXPECT_TRUE(dlg.IsClassStyleChanged());
    EXPECT_EQ(::GetClassLong(dlg.m_hWnd, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW), 0u);
    corvale::clock::Advance(100);
    corvale::user::PumpPending();
    dlg.SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&rect));
    corvale::clock::Advance(100);
    corvale::user::PumpPending();
    // Each WM_SIZING restarts the 120 ms wait, so 200 ms after the first message the bits are
    // still cleared.
    EXPECT_TRUE(dlg.IsClassStyleChanged()) << "a new sizing message restarts the 120 ms";
    corvale::clock::Advance(20);
    corvale::user::PumpPending();
    // 120 ms after the last sizing message the saved class style is back.
    EXPECT_FALSE(dlg.IsClassStyleChanged());
    EXPECT_EQ(static_cast<DWORD>(::GetClassLong(dlg.m_hWnd, GCL_STYLE)), saved);
    dlg.SendMessage(WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&rect));
    // Sizing from the left edge leaves both redraw bits set.
    EXPECT_EQ(::GetClassLong(dlg.m_hWnd, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW),
              static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
    corvale::clock::Advance(120);
    corvale::user::PumpPending();
    EXPECT_EQ(static_cast<DWORD>(::GetClassLong(dlg.m_hWnd, GCL_STYLE)), saved);
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, APlacementIsStoredAtCloseAndRestoredAtOpen) {
    CRect stored;
    {
        CLayoutDialog dlg;
        // Names the profile record; the placement is stored under "WindowPositions\\" followed by
        // this name.
        dlg.m_sAutoPosName = "ID=0x00000066";
        ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
        dlg.SetWindowPos(nullptr, 30, 40, 400, 300, SWP_NOZORDER);
        dlg.GetWindowRect(&stored);
        dlg.DestroyWindow();
    }
    const char* section = "WindowPositions\\ID=0x00000066";
    EXPECT_EQ(Profile(section, "(valid)"), 1);
    EXPECT_EQ(Profile(section, "Left"), stored.left);
    EXPECT_EQ(Profile(section, "Right"), stored.right);
    EXPECT_EQ(Profile(section, "Top"), stored.top);
    EXPECT_EQ(Profile(section, "Bottom"), stored.bottom);
    // A visible, normal window is stored with Visibility 1 and State -1.
    EXPECT_EQ(Profile(section, "Visibility"), 1);
    EXPECT_EQ(Profile(section, "State"), -1);

    // Reversed edges are put right before use.
    m_app.WriteProfileInt(section, "Left", stored.right);
    // Swaps Left and Right in the stored record; the dialog must put them back in order before use
    // and come out exactly where it was.
    m_app.WriteProfileInt(section, "Right", stored.left);
    corvale::registry::RegistryStore::Instance().Forget();
    CLayoutDialog again;
    again.m_sAutoPosName = "ID=0x00000066";
    ASSERT_TRUE(again.CreateIndirect(m_template.Bytes().data()));
    CRect restored;
    again.GetWindowRect(&restored);
    EXPECT_EQ(restored, stored);
    again.DestroyWindow();
}

TEST_F(LayoutDialogTest, ARecordNotMarkedValidIsIgnoredAndTheWindowCentred) {
    const char* section = "WindowPositions\\ID=0x00000067";
    m_app.WriteProfileInt(section, "(valid)", 0);
    m_app.WriteProfileInt(section, "Left", 1);
    m_app.WriteProfileInt(section, "Right", 900);
    m_app.WriteProfileInt(section, "Top", 1);
    m_app.WriteProfileInt(section, "Bottom", 700);
    CLayoutDialog dlg;
    dlg.m_sAutoPosName = "ID=0x00000067";
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    CRect rect;
    dlg.GetWindowRect(&rect);
    // Had the invalid record been used, the width would have been 900 - 1 = 899.
    EXPECT_NE(rect.Width(), 899);
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN), screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // With no valid record, the window is centred on the screen to within one pixel.
    EXPECT_LE(std::abs(rect.CenterPoint().x - screenWidth / 2), 1);
    EXPECT_LE(std::abs(rect.CenterPoint().y - screenHeight / 2), 1);
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, TheTemplateIdNamesTheRecordAndAChildStoresNone) {
    cdxCDynamicDialog dialog(0x66);
    // The template ID becomes the record name as eight hex digits.
    EXPECT_EQ(dialog.m_sAutoPosName, "ID=0x00000066");
    cdxCDynamicChildDlg child(0x66);
    // A child dialog gets no record name and takes part in scroll-position layout.
    EXPECT_TRUE(child.m_sAutoPosName.IsEmpty());
    EXPECT_TRUE(child.UsesScrollPosition());

    class CChild : public cdxCDynamicChildDlg {
    public:
        CChild() : cdxCDynamicChildDlg(0x68) {}
    };
    CChild page;
    ASSERT_TRUE(page.CreateIndirect(m_template.Bytes().data()));
    page.DestroyWindow();
    // A closed child stores nothing, neither under its own ID nor under an empty name.
    EXPECT_EQ(Profile("WindowPositions\\ID=0x00000068", "(valid)"), -99);
    EXPECT_EQ(Profile("WindowPositions\\", "(valid)"), -99);
}

TEST_F(LayoutDialogTest, AMaximisedDialogShowsNoGripAndNoSizingCursor) {
    CLayoutDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    ASSERT_NE(dlg.SizeIcon(), nullptr);
    HWND grip = dlg.SizeIcon()->m_hWnd;
    ::SetCursor(nullptr);
    ::SendMessage(grip, WM_SETCURSOR, reinterpret_cast<WPARAM>(grip), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Normally the grip sets the shared sizing cursor when it receives WM_SETCURSOR.
    EXPECT_EQ(::GetCursor(), cdxCSizeIconCtrl::SharedCursor());
    dlg.ShowWindow(SW_MAXIMIZE);
    ::SetCursor(nullptr);
    EXPECT_TRUE(::SendMessage(grip, WM_SETCURSOR, reinterpret_cast<WPARAM>(grip), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    // When maximised, the grip still reports the message as handled but sets no cursor.
    EXPECT_EQ(::GetCursor(), nullptr);
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, EnterEscapeAndCloseDoNotEndABarDialog) {
    cdxCDynamicBarDlg dlg;
    EXPECT_EQ(dlg.Freedom(), 3);
    // A bar dialog has both axes free and flags 2, and it gets no size grip.
    EXPECT_EQ(dlg.Flags(), 2u);
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
    dlg.SendMessage(WM_COMMAND, IDOK);
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
    dlg.SendMessage(WM_CLOSE);
    // IDOK, IDCANCEL and WM_CLOSE all leave the window alive.
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_EQ(dlg.SizeIcon(), nullptr);
    dlg.DestroyWindow();
}

TEST_F(LayoutDialogTest, TheSharedGripImageIsTheSystemSizeBitmap) {
    auto* list = cdxCSizeIconCtrl::SharedImageList();
    ASSERT_NE(list, nullptr);
    // The shared image list, set up by InitSharedResources in SetUp, holds one image of nonzero
    // width, and the shared cursor is loaded.
    EXPECT_EQ(list->GetImageCount(), 1);
    EXPECT_GT(list->m_size.cx, 0);
    EXPECT_NE(cdxCSizeIconCtrl::SharedCursor(), nullptr);
}

}  // namespace
