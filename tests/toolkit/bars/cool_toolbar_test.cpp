/*
 * Tests the cool toolbar's own behaviour, apart from skins: how a text type picks button texts
 * from the command strings or the main menu, command-update state, the cool frame, the head icon's
 * place, redraw suppression while buttons are rebuilt, padding, drop-down notifications, and
 * dragging by empty space as the main window allows it. Most tests run on the CoolToolBarTest
 * fixture's frame and bar. The last two work under ComCtlVersion, whose destructor puts version
 * 6.0 back, or only call static members.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxext.h"
#include "platform/core/module_api.h"
#include "tests/toolkit/bars/cool_toolbar_fixture.h"

namespace {

using namespace bars_test;

// The main window's menu, for the texts taken from it.
void GiveMenu(CFrameWnd* pFrame) {
    // The popup is detached into the menu bar, and the menu is detached after SetMenu, so neither
    // CMenu destructor destroys a handle the frame's menu now owns.
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, kOpenId, "&Open\tCtrl+O");
    CMenu menu;
    menu.CreateMenu();
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "&File");
    pFrame->SetMenu(&menu);
    menu.Detach();
}

TEST_F(CoolToolBarTest, TextTypesChooseTheButtonTexts) {
    GiveMenu(m_pFrame);
    struct Case {
        int nType;
        const char* open;
        const char* save;
        int nStored;
    };
    // Type 2 takes the menu item's text before the tab. Save has no menu item, so it gets an empty
    // text; any unknown type is stored as 4, as 7 shows.
    const Case cases[] = {
        {0, "Opens a document", "Saves the document", 0},  // no newline: the whole string
        {1, "Open", "", 1},                                 // no newline: nothing
        {2, "&Open", "", 2},                                // the menu's text before the tab
        {4, "", "", 4},
        {7, "", "", 4},                                     // unknown types are stored as 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        m_bar.SetTextType(c.nType);
        EXPECT_EQ(c.nStored, m_bar.GetTextType());
        EXPECT_STREQ(c.open, ButtonText(0));
        EXPECT_STREQ(c.save, ButtonText(1));
    }
    // The CToolBar setter is called explicitly, and type 3 keeps whatever text the application
    // gave.
    m_bar.CToolBar::SetButtonText(0, "Mine");
    m_bar.SetTextType(3);
    EXPECT_STREQ("Mine", ButtonText(0)) << "type 3 leaves the application's texts";
}

TEST_F(CoolToolBarTest, CommandUpdateSetsTheStateBitsOnly) {
    COXCoolToolBarCmdUI state;
    state.m_pOther = &m_bar;
    state.m_nIndex = 0;
    state.m_nID = kOpenId;
    // The check is set straight on the control, so the indeterminate value set next must clear the
    // checked bit itself.
    m_bar.DefWindowProc(TB_CHECKBUTTON, kOpenId, TRUE);
    state.SetCheck(2);
    const int nState = static_cast<int>(m_bar.SendMessage(TB_GETSTATE, kOpenId, 0));
    EXPECT_FALSE(nState & TBSTATE_CHECKED);
    EXPECT_TRUE(nState & TBSTATE_INDETERMINATE);
    state.Enable(FALSE);
    EXPECT_FALSE(m_bar.SendMessage(TB_GETSTATE, kOpenId, 0) & TBSTATE_ENABLED);
    EXPECT_TRUE(m_bar.GetButtonStyle(0) & TBBS_DISABLED) << "the bar's own copy follows the control";
    EXPECT_FALSE(m_bar.GetButtonStyle(0) & TBSTYLE_CHECK) << "the style stays as it was";
}

TEST_F(CoolToolBarTest, ACoolBarDrawsNoGripperAndMovesItsClientArea) {
    // Gives the client area's offset from the window's top edge, which is where the cool frame
    // shows.
    auto clientTop = [&] {
        CRect rectWindow, rectClient;
        m_bar.GetWindowRect(&rectWindow);
        m_bar.GetClientRect(&rectClient);
        m_bar.ClientToScreen(&rectClient);
        return rectClient.top - rectWindow.top;
    };
    // Counted from here: the frame's layout has already painted the bar where it placed it.
    m_bar.m_nGrippers = 0;
    m_bar.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(1, m_bar.m_nGrippers) << "a flat docked bar with CBRS_GRIPPER draws its gripper";
    const int nPlainTop = clientTop();
    m_bar.SetCool(TRUE);
    // SWP_FRAMECHANGED sends WM_NCCALCSIZE, so the cool frame is applied before the next paint.
    m_bar.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    m_bar.m_nGrippers = 0;
    m_bar.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(0, m_bar.m_nGrippers);
    EXPECT_EQ(2, clientTop()) << "was " << nPlainTop;
}

TEST_F(CoolToolBarTest, TheHeadIconStandsInFromTheEdge) {
    m_bar.m_hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
    struct Case {
        int nLeft;
        BOOL bFloating;
        int nExpected;
    };
    // A docked bar whose rect starts at 0 puts the icon at 10, a floating one at 3, and a docked
    // one starting at 5 at 8. The rect's left is then moved past the icon, and the icon is centred
    // vertically, so a 16-pixel icon sits at (30 - 16) / 2 = 7.
    const Case cases[] = {{0, FALSE, 10}, {0, TRUE, 3}, {5, FALSE, 8}};
    CClientDC dc(&m_bar);
    for (const Case& c : cases) {
        DWORD dwStyle = m_bar.GetBarStyle() & ~static_cast<DWORD>(CBRS_FLOATING);
        m_bar.m_dwStyle = c.bFloating ? dwStyle | CBRS_FLOATING : dwStyle;
        CRect rect(c.nLeft, 0, 200, 30);
        m_bar.DrawIcon(&dc, rect);
        EXPECT_EQ(c.nExpected, m_bar.m_rectIcon.left) << c.nLeft << " floating " << c.bFloating;
        EXPECT_EQ(m_bar.m_rectIcon.right + 1, rect.left);
        EXPECT_EQ((30 - ::GetSystemMetrics(SM_CYSMICON)) / 2, m_bar.m_rectIcon.top);
    }
    m_bar.m_hIcon = nullptr;
}

TEST_F(CoolToolBarTest, RedrawWhileButtonsAreRebuiltDoesNothing) {
    // Pending paint is flushed first, so any update region found afterwards comes from the
    // RedrawToolBar calls.
    m_bar.UpdateWindow();
    m_bar.m_nCalcSizes = 0;
    m_bar.Rebuilding() = TRUE;
    m_bar.RedrawToolBar(FALSE, TRUE);
    m_bar.RedrawToolBar(FALSE, FALSE);
    CRect rectUpdate;
    EXPECT_FALSE(::GetUpdateRect(m_bar.m_hWnd, &rectUpdate, FALSE));
    EXPECT_EQ(0, m_bar.m_nCalcSizes);
    m_bar.Rebuilding() = FALSE;
    m_bar.RedrawToolBar(FALSE, TRUE);
    EXPECT_EQ(1, m_bar.m_nCalcSizes) << "afterwards the frame change goes through";
}

TEST_F(CoolToolBarTest, PaddingIsTheControlsOwn) {
    m_bar.SetPadding(5, 7);
    // The horizontal padding lands in the low word and the vertical padding in the high word.
    EXPECT_EQ(MAKELONG(5, 7), static_cast<LONG>(m_bar.SendMessage(TB_GETPADDING, 0, 0)));
}

TEST_F(CoolToolBarTest, ADropDownNotificationIsKeptAndPassedOn) {
    NMTOOLBAR notify{};
    notify.hdr.hwndFrom = m_bar.m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(m_bar.GetDlgCtrlID());
    notify.hdr.code = TBN_DROPDOWN;
    notify.iItem = static_cast<int>(kHistoryId);
    // The notification is sent to the frame, as the control would send it; the bar still records
    // the item, and the frame's counter shows it was passed on.
    m_pFrame->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    EXPECT_EQ(static_cast<int>(kHistoryId), m_bar.GetDropDownItem());
    EXPECT_EQ(1, m_pFrame->m_nDropDowns) << "the frame still hears of it";
    m_bar.ResetDropDownItem();
    EXPECT_EQ(-1, m_bar.GetDropDownItem()) << "the skin clears it once drawn";
}

// A click on empty bar space drags the bar only when the main window allows it.
TEST_F(CoolToolBarTest, AClickOffTheButtonsDragsTheBarOnlyWhenTheMainWindowAgrees) {
    CRect rectClient;
    m_bar.GetClientRect(&rectClient);
    // Three pixels in from the client area's right edge at half height, away from the buttons.
    const LPARAM lEmpty = MAKELPARAM(rectClient.right - 3, rectClient.Height() / 2);
    struct Case {
        LRESULT lAnswer;
        BOOL bAllowOff;
        int nAsked;
        bool bDragging;
    };
    // With an answer of 0 the window is asked but refuses. With 1 the bar drags and takes capture.
    // With click-off disabled the window is never asked.
    const Case cases[] = {{0, TRUE, 1, false}, {1, TRUE, 1, true}, {1, FALSE, 0, false}};
    for (const Case& c : cases) {
        m_pFrame->m_lDockingMode = c.lAnswer;
        m_pFrame->m_nAsked = 0;
        m_bar.SetAllowClickOffButtons(c.bAllowOff);
        m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lEmpty);
        EXPECT_EQ(c.nAsked, m_pFrame->m_nAsked) << c.lAnswer;
        EXPECT_EQ(c.bDragging, m_bar.IsDraggingBar() != FALSE) << c.lAnswer;
        EXPECT_EQ(c.bDragging, CWnd::GetCapture() == &m_bar) << c.lAnswer;
        // Releasing the button ends any drag, so each case starts from rest.
        m_bar.SendMessage(WM_LBUTTONUP, 0, lEmpty);
        EXPECT_FALSE(m_bar.IsDraggingBar());
    }
}

// With controls older than 4.71 the bar counts a drop-down arrow itself, except on a
// flat bar, where the control already does.

TEST(CoolToolBarOldControls, ADropDownButtonIsWiderOnlyOnANonFlatBar) {
    {
        // The inner scope lets the ComCtlVersion destructor restore 6.0 before IsOldComCtl is
        // checked below.
        ComCtlVersion version(4, 70);
        CWinApp app("OldControls");
        auto* pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(nullptr, "Old", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200)));
        TestBar bar;
        ASSERT_TRUE(bar.Create(pFrame));
        ASSERT_TRUE(bar.LoadToolBar(kToolBarId));
        EXPECT_TRUE(bar.IsFlat()) << "the old controls' bar is made flat";
        const DWORD dwExStyle = bar.GetToolBarExtendedStyle();
        bar.SetDropDownArrow(TRUE);
        EXPECT_EQ(dwExStyle, bar.GetToolBarExtendedStyle()) << "old controls: only the bar's flag";
        EXPECT_TRUE(bar.IsDropDownArrow());
        TBBUTTON button{};
        button.idCommand = static_cast<int>(kHistoryId);
        button.fsStyle = TBSTYLE_DROPDOWN;
        button.fsState = TBSTATE_ENABLED;
        const int nPlain = bar.m_sizeButton.cx;
        // On a flat bar the drop-down button keeps the plain width; once TBSTYLE_FLAT is removed,
        // the bar adds its own arrow width.
        EXPECT_EQ(nPlain, bar.CalcSize(&button, 1).cx) << "flat";
        bar.ModifyStyle(TBSTYLE_FLAT, 0);
        EXPECT_EQ(nPlain + bar.m_nDropDownArrowWidth, bar.CalcSize(&button, 1).cx) << "not flat";
        EXPECT_GT(bar.m_nDropDownArrowWidth, 0);
        bar.DestroyWindow();
        pFrame->DestroyWindow();
    }
    EXPECT_FALSE(COXCoolToolBar::IsOldComCtl());
}

TEST(CoolToolBarVersion, TheVersionReaderAnswersMajorAndMinor) {
    DWORD dwMajor = 0;
    DWORD dwMinor = 0;
    // A null major pointer is rejected; otherwise the version read is 6.0, the one ComCtlVersion
    // restores.
    EXPECT_EQ(E_INVALIDARG, COXCoolToolBar::GetComCtlVersion(nullptr, &dwMinor));
    ASSERT_EQ(S_OK, COXCoolToolBar::GetComCtlVersion(&dwMajor, &dwMinor));
    EXPECT_EQ(6u, dwMajor);
    EXPECT_EQ(0u, dwMinor);
}

}  // namespace
