// The owner-drawn menu bar of a frame in the window system's menu loop: the keyboard
// opens a popup, the frame routes measuring and drawing to the menu, the popup shows
// a command's toolbar image, and Return sends the command.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "controls/chrome/bc_menu.h"
#include "controls/chrome/bc_menu_draw.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "tests/controls/chrome/data/chrome_ids.h"

namespace {

// Runs a real menu loop on a frame window whose menu bar is a BCMenu loaded from a template with
// toolbar images. It checks that keyboard input reaches the owner-drawn popup and its commands.
// CMenuFrame forwards WM_MEASUREITEM, WM_DRAWITEM, WM_MENUCHAR and WM_INITMENUPOPUP to BCMenu,
// counts the first two, and records each command it receives. Its WM_ENTERIDLE handler runs a
// test-set callback once while the menu is open, which lets a test read the open popup and press
// the next key. Each test then pumps until a command arrives.
class CMenuFrame : public CFrameWnd {
public:
    BCMenu m_menu;
    std::vector<UINT> m_commands;
    int m_measured = 0;
    int m_drawn = 0;
    int m_idle = 0;
    std::function<void()> m_onIdle;

    afx_msg void OnOpen() { m_commands.push_back(ID_CMD_OPEN); }
    afx_msg void OnSave() { m_commands.push_back(ID_CMD_SAVE); }
    // Only items that carry item data are taken as the menu's, since BCMenu's records travel as
    // item data; any others go to the base handler.
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
        if (mis->CtlType == ODT_MENU && mis->itemData) {
            ++m_measured;
            m_menu.MeasureItem(mis);
            return;
        }
        CFrameWnd::OnMeasureItem(id, mis);
    }
    afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
        // For ODT_MENU, hwndItem holds the menu handle, so the registry check decides whether the
        // item belongs to a BCMenu.
        if (dis->CtlType == ODT_MENU && BCMenu::IsRegisteredHandle(reinterpret_cast<HMENU>(dis->hwndItem))) {
            ++m_drawn;
            m_menu.DrawItem(dis);
            return;
        }
        CFrameWnd::OnDrawItem(id, dis);
    }
    // Owner-drawn items give the window system no text to match mnemonics against, so it sends
    // WM_MENUCHAR and a registered BCMenu answers from its own records.
    afx_msg LRESULT OnMenuChar(UINT key, UINT flags, CMenu* menu) {
        if (BCMenu::IsRegisteredMenu(menu))
            return BCMenu::HandleMenuChar(key, flags, menu);
        return CFrameWnd::OnMenuChar(key, flags, menu);
    }
    afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system) {
        // The base handler runs first. Afterwards, a registered popup that is not the system menu
        // has its items brought under owner draw before it shows.
        CFrameWnd::OnInitMenuPopup(popup, index, system);
        if (!system && BCMenu::IsRegisteredMenu(popup))
            BCMenu::UpdateOwnerDrawItems(popup);
    }
    afx_msg void OnEnterIdle(UINT why, CWnd* who) {
        // WM_ENTERIDLE with MSGF_MENU comes again and again while the menu loop waits, so the
        // counter lets the callback run on the first one only.
        if (why == MSGF_MENU && m_onIdle && ++m_idle == 1)
            m_onIdle();
        CFrameWnd::OnEnterIdle(why, who);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
    ON_COMMAND(ID_CMD_OPEN, &CMenuFrame::OnOpen)
    ON_COMMAND(ID_CMD_SAVE, &CMenuFrame::OnSave)
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_MENUCHAR()
    ON_WM_INITMENUPOPUP()
    ON_WM_ENTERIDLE()
END_MESSAGE_MAP()

class BCMenuLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        BCMenu::SetDrawStyle(1);
        corvale::user::ResetInputState();
        m_frame = new CMenuFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 600, 400)));
        m_app.m_pMainWnd = m_frame;
        ASSERT_TRUE(m_frame->m_menu.LoadMenu(IDR_CHROME_MENU));
        ASSERT_TRUE(m_frame->m_menu.AddToolbarImages(IDR_CHROME_TOOLBAR));
        ASSERT_TRUE(::SetMenu(m_frame->GetSafeHwnd(), m_frame->m_menu));
        // Foreground and focus make the injected keys reach this frame. PumpPending then handles
        // what creation and SetMenu queued.
        m_frame->SetForegroundWindow();
        m_frame->SetFocus();
        corvale::user::PumpPending();
    }
    void TearDown() override {
        ::SetMenu(m_frame->GetSafeHwnd(), nullptr);
        m_app.m_pMainWnd = nullptr;
        m_frame->DestroyWindow();
        // Frees the temporary CWnd and CMenu wrappers handed out during the test.
        CWnd::DeleteTempMap();
    }

    CWinApp m_app{"MenuLoopTest"};
    CMenuFrame* m_frame = nullptr;
};

TEST_F(BCMenuLoopTest, AltFOpensThePopupWithItsImageAndReturnSendsTheCommand) {
    BCMenu* file = m_frame->m_menu.GetSubBCMenu("&File");
    ASSERT_NE(file, nullptr);
    COLORREF imagePixel = 0;
    CRect openRect;
    m_frame->m_onIdle = [&] {
        // This runs inside the menu loop with File open, so the rectangle of its first item, Open,
        // can be read from the screen.
        ASSERT_TRUE(::GetMenuItemRect(nullptr, *file, 0, &openRect));
        // Selected by the keyboard: the image drawn one pixel up and left of its place.
        int offsetY = static_cast<int>((openRect.Height() - 15) * 0.5 + 0.5);
        imagePixel = corvale::user::ScreenPixel(openRect.left + 4 - 1 + 8, openRect.top + offsetY - 1 + 7);
        // Return chooses the selected item, which ends the loop with the Open command.
        corvale::user::PressKey(VK_RETURN);
    };
    // Alt+F opens File with its first item selected, and the idle callback does the rest.
    corvale::user::PressKey('F', corvale::user::kAlt);
    ASSERT_TRUE(corvale::user::PumpUntil([&] { return !m_frame->m_commands.empty(); }));

    EXPECT_GT(m_frame->m_measured, 0) << "WM_MEASUREITEM reached the menu";
    EXPECT_GT(m_frame->m_drawn, 0) << "WM_DRAWITEM reached the menu";
    EXPECT_FALSE(openRect.IsRectEmpty());
    EXPECT_EQ(imagePixel, RGB(255, 0, 0)) << "the Open command's toolbar image";
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT>{ID_CMD_OPEN});
}

TEST_F(BCMenuLoopTest, AMnemonicLetterInThePopupChoosesThroughMenuChar) {
    // A bare 'S' in the open popup finds no platform mnemonic on owner-drawn items, so it goes
    // through OnMenuChar, whose answer executes Save.
    m_frame->m_onIdle = [] { corvale::user::PressKey('S'); };
    corvale::user::PressKey('F', corvale::user::kAlt);
    ASSERT_TRUE(corvale::user::PumpUntil([&] { return !m_frame->m_commands.empty(); }));
    EXPECT_EQ(m_frame->m_commands, std::vector<UINT>{ID_CMD_SAVE});
}

}  // namespace
