/*
 * Checks the tab workspace that COXTabClientWnd lays over an MDI frame's client area. Attaching
 * puts a tab control with id 1000 on the frame, with one tab per visible child, and detaching
 * hands the client back. Each test adds CNamedChild windows to the fixture frame, attaches
 * m_client, then calls Refresh so the virtual clock fires the refresh timer before tabs are
 * inspected. Clicks, double clicks and direct drop-target calls drive activation and maximising,
 * and profile writes drive LoadState and SaveState. TearDown detaches before the fixture tears the
 * frame down, then restores the real clock and OLE.
 */
#include "toolkit/bars/tab_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "afxole.h"
#include "platform/core/clock.h"
#include "tests/toolkit/bars/docking_fixture.h"

namespace {

using docking_test::DockingFixture;

// Profile section shared by SaveState, LoadState and the values the stored-state test writes and
// reads directly.
constexpr LPCTSTR kSection = "TabbedWorkspace";

// A child that names its own tab.
class CNamedChild : public CMDIChildWnd {
public:
    // Text returned for WM_OX_GETTABTEXT. When it is empty the child gives no answer, and the
    // tab-text test expects the window title to be used instead.
    CString m_sTabText;

protected:
    // Answers WM_OX_GETTABTEXT with a pointer into m_sTabText, or 0 when it is empty. The pointer
    // is only good while the string is left unchanged. Every other message goes to the ordinary
    // MDI child handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_OX_GETTABTEXT)
            return m_sTabText.IsEmpty() ? 0 : reinterpret_cast<LRESULT>(static_cast<LPCTSTR>(m_sTabText));
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};

// Fixture over a CMDIFrameWnd docking frame. m_pFrame and the helpers RectIn and ResizeClient come
// from DockingFixture.
class TabClientTest : public DockingFixture<CMDIFrameWnd> {
protected:
    void SetUp() override {
        // The virtual clock is switched on before the base SetUp runs, so timers set later run on
        // it and Refresh can advance them.
        corvale::clock::UseVirtualClock(true);
        ::InitCommonControls();
        // The tab control is a drop target, which needs OLE as in any program using it.
        ASSERT_TRUE(AfxOleInit());
        DockingFixture<CMDIFrameWnd>::SetUp();
    }
    void TearDown() override {
        // Detaches first, while the frame and its MDI client still exist, so the workspace lets go
        // of them before the fixture tears the frame down.
        m_client.Detach();
        DockingFixture<CMDIFrameWnd>::TearDown();
        corvale::clock::UseVirtualClock(false);
        // OLE is uninitialised last, after the fixture has torn down the frame.
        OleUninitialize();
    }
    // Creates a CNamedChild inside m_pFrame's MDI client. With bVisible FALSE the child lacks
    // WS_VISIBLE and so gets no tab until it is shown. The pointer is not deleted by the tests,
    // because an MFC frame window deletes itself when its window is destroyed.
    CMDIChildWnd* AddChild(LPCTSTR lpszTitle, BOOL bVisible = TRUE) {
        auto* pChild = new CNamedChild;
        const DWORD dwStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | (bVisible ? WS_VISIBLE : 0);
        EXPECT_TRUE(pChild->Create(nullptr, lpszTitle, dwStyle, CFrameWnd::rectDefault, m_pFrame));
        return pChild;
    }
    // One period of the refresh timer.
    void Refresh() {
        // Pumps before advancing the clock so that messages queued by earlier steps are handled
        // first. Pumps again afterwards so the timer message produced by the 500 ms advance is
        // dispatched.
        corvale::user::PumpPending();
        corvale::clock::Advance(500);
        corvale::user::PumpPending();
    }
    // Reads each item's text straight from the tab control, placeholder items included. cchTextMax
    // is the buffer size in bytes, which equals its length in chars here.
    std::vector<std::string> TabTexts() {
        std::vector<std::string> texts;
        COXTabWorkspace* pTab = m_client.GetTabCtrl();
        for (int i = 0; i < pTab->GetItemCount(); ++i) {
            char szText[256] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = szText;
            item.cchTextMax = sizeof szText;
            pTab->GetItem(i, &item);
            texts.emplace_back(szText);
        }
        return texts;
    }

    // The workspace under test. Tests attach it themselves and TearDown always detaches it.
    COXTabClientWnd m_client;
};

// All three children exist before Attach, so attaching picks them up. Gamma, created last, is the
// active child, so its tab is the selected one.
TEST_F(TabClientTest, ChildrenGetTabsAboveTheClientAndTheActiveOneIsSelected) {
    AddChild("Alpha");
    AddChild("Beta");
    CMDIChildWnd* pGamma = AddChild("Gamma");
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    Refresh();

    COXTabWorkspace* pTab = m_client.GetTabCtrl();
    EXPECT_EQ(::GetDlgCtrlID(pTab->m_hWnd), 1000);
    EXPECT_EQ(::GetParent(pTab->m_hWnd), m_pFrame->m_hWnd);
    EXPECT_EQ(pTab->GetTabCount(), 3);
    EXPECT_EQ(pTab->GetTabWindow(pTab->GetCurSel()), pGamma);
    CRect rectTab = RectIn(pTab, m_pFrame), rectClient = RectIn(CWnd::FromHandle(m_pFrame->m_hWndMDIClient), m_pFrame);
    // The tab control covers the frame's whole client area. The MDI client is fitted inside it,
    // below the row of tabs and within a small border.
    EXPECT_EQ(rectTab, CRect(0, 0, docking_test::kClientWidth, docking_test::kClientHeight));
    EXPECT_GT(rectClient.top, rectTab.top + 15) << "the row of tabs stays above the client";
    EXPECT_LT(rectClient.bottom, rectTab.bottom);
    EXPECT_GE(rectClient.Width(), docking_test::kClientWidth - 12);

    // A second workspace finds the client held; attaching twice fails as well.
    COXTabClientWnd other;
    // other fails because m_client already holds the client, and a second Attach on m_client fails
    // too. Neither attempt changes the three tabs.
    EXPECT_FALSE(other.Attach(m_pFrame));
    EXPECT_FALSE(m_client.Attach(m_pFrame));
    EXPECT_EQ(pTab->GetTabCount(), 3);
}

// Clicking the centre of Alpha's tab activates Alpha. Destroying Beta then removes its tab without
// a Refresh, which leaves Alpha at index 0.
TEST_F(TabClientTest, ClickingATabActivatesItsChildAndClosingAChildTakesItsTab) {
    CMDIChildWnd* pAlpha = AddChild("Alpha");
    CMDIChildWnd* pBeta = AddChild("Beta");
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    Refresh();
    COXTabWorkspace* pTab = m_client.GetTabCtrl();
    const int nAlpha = pTab->FindTab(pAlpha);
    ASSERT_GE(nAlpha, 0);
    CRect rectItem;
    pTab->GetItemRect(nAlpha, &rectItem);
    corvale::user::ClickAt(pTab->m_hWnd, rectItem.CenterPoint());
    corvale::user::PumpPending();
    EXPECT_EQ(m_pFrame->MDIGetActive(), pAlpha);

    pBeta->MDIDestroy();
    corvale::user::PumpPending();
    EXPECT_EQ(pTab->GetTabCount(), 1);
    EXPECT_EQ(pTab->FindTab(pAlpha), 0);
}

// The first double click on Beta's tab activates and maximises Beta, and the second restores it
// while keeping it active. The item rect is read again before the second click in case maximising
// moved the tab.
TEST_F(TabClientTest, ADoubleClickMaximisesAndRestoresTheTabsChild) {
    AddChild("Alpha");
    CMDIChildWnd* pBeta = AddChild("Beta");
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    Refresh();
    COXTabWorkspace* pTab = m_client.GetTabCtrl();
    CRect rectItem;
    pTab->GetItemRect(pTab->FindTab(pBeta), &rectItem);
    corvale::user::DoubleClickAt(pTab->m_hWnd, rectItem.CenterPoint());
    corvale::user::PumpPending();
    BOOL bMaximized = FALSE;
    EXPECT_EQ(m_pFrame->MDIGetActive(&bMaximized), pBeta);
    EXPECT_TRUE(bMaximized);

    pTab->GetItemRect(pTab->FindTab(pBeta), &rectItem);
    corvale::user::DoubleClickAt(pTab->m_hWnd, rectItem.CenterPoint());
    corvale::user::PumpPending();
    EXPECT_EQ(m_pFrame->MDIGetActive(&bMaximized), pBeta);
    EXPECT_FALSE(bMaximized);
}

// OnDragOver is called directly with no data object. It returns DROPEFFECT_NONE, yet it still
// activates the child under the point. Further calls over the same tab do nothing until
// OnDragLeave, and with m_bActivateOnDragOver FALSE no activation happens at all.
TEST_F(TabClientTest, DraggingOverATabActivatesItsChildOncePerVisit) {
    CMDIChildWnd* pAlpha = AddChild("Alpha");
    CMDIChildWnd* pBeta = AddChild("Beta");
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    Refresh();
    COXTabWorkspace* pTab = m_client.GetTabCtrl();
    CRect rectAlpha;
    pTab->GetItemRect(pTab->FindTab(pAlpha), &rectAlpha);
    COXTabWorkspaceDropTarget& target = pTab->m_dropTarget;

    EXPECT_EQ(target.OnDragOver(pTab, nullptr, 0, rectAlpha.CenterPoint()), DROPEFFECT_NONE);
    corvale::user::PumpPending();
    EXPECT_EQ(m_pFrame->MDIGetActive(), pAlpha);
    // Still over the same tab, the drag does not take the activation back.
    m_pFrame->MDIActivate(pBeta);
    target.OnDragOver(pTab, nullptr, 0, rectAlpha.CenterPoint());
    EXPECT_EQ(m_pFrame->MDIGetActive(), pBeta);
    // A new drag over it does.
    target.OnDragLeave(pTab);
    target.OnDragOver(pTab, nullptr, 0, rectAlpha.CenterPoint());
    EXPECT_EQ(m_pFrame->MDIGetActive(), pAlpha);

    target.OnDragLeave(pTab);
    pTab->m_bActivateOnDragOver = FALSE;
    m_pFrame->MDIActivate(pBeta);
    target.OnDragOver(pTab, nullptr, 0, rectAlpha.CenterPoint());
    EXPECT_EQ(m_pFrame->MDIGetActive(), pBeta);
}

// Here Attach comes before the children are created. A tab is added or dropped only after a
// Refresh follows the change in the child's visibility.
TEST_F(TabClientTest, AHiddenChildHasNoTabUntilShownAndLosesItWhenHidden) {
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    CMDIChildWnd* pShown = AddChild("Shown");
    CMDIChildWnd* pLater = AddChild("Later", FALSE);
    Refresh();
    COXTabWorkspace* pTab = m_client.GetTabCtrl();
    EXPECT_GE(pTab->FindTab(pShown), 0);
    EXPECT_EQ(pTab->FindTab(pLater), -1);

    pLater->ShowWindow(SW_SHOW);
    Refresh();
    EXPECT_GE(pTab->FindTab(pLater), 0);
    EXPECT_EQ(pTab->GetItemCount(), 2);

    pLater->ShowWindow(SW_HIDE);
    Refresh();
    EXPECT_EQ(pTab->FindTab(pLater), -1);
    EXPECT_EQ(pTab->GetItemCount(), 1);
}

// The ampersand in a title is doubled in the tab text, while a child's own non-empty answer is
// used as it stands. The texts are sorted first, so the check does not depend on tab order.
TEST_F(TabClientTest, TabTextsShowAmpersandsAndTheChildsOwnAnswer) {
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    AddChild("Save & Load");
    auto* pNamed = static_cast<CNamedChild*>(AddChild("Report"));
    pNamed->m_sTabText = "Report (draft)";
    Refresh();
    std::vector<std::string> texts = TabTexts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Report (draft)", "Save && Load"}));

    pNamed->m_sTabText.Empty();
    Refresh();
    texts = TabTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Report"), texts.end()) << "an empty answer gives the title";
}

TEST_F(TabClientTest, AChildOfAnotherClassIsNotTheOneTheTabWasMadeFor) {
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    CMDIChildWnd* pChild = AddChild("Alpha");
    Refresh();
    COXTabWorkspace* pTab = m_client.GetTabCtrl();
    const int nTab = pTab->FindTab(pChild);
    ASSERT_GE(nTab, 0);
    // As if the handle now belonged to a window of another class.
    pTab->m_arrTabs[nTab].sWndClass = "SomethingElse";
    EXPECT_EQ(pTab->FindTab(pChild), -1);
    EXPECT_EQ(pTab->FindTab(static_cast<HWND>(nullptr)), -1);
}

// At 300 by 300 the lone long tab no longer fits, so the workspace adds one placeholder item
// counted by m_nDummyTab. GetItemCount includes it and GetTabCount does not. Restoring the size
// and recalculating the layout removes it again.
TEST_F(TabClientTest, ASingleTabTooWideForItsRowGetsAPlaceholder) {
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    AddChild("A title far too long to fit beside the fifty pixels the row keeps free at its end");
    Refresh();
    ResizeClient(300, 300);
    COXTabWorkspace* pTab = m_client.GetTabCtrl();
    EXPECT_EQ(m_client.m_nDummyTab, 1);
    EXPECT_EQ(pTab->GetItemCount(), 2);
    EXPECT_EQ(pTab->GetTabCount(), 1) << "the placeholder stands for no child";

    ResizeClient(docking_test::kClientWidth, docking_test::kClientHeight);
    m_pFrame->RecalcLayout();
    EXPECT_EQ(m_client.m_nDummyTab, 0);
    EXPECT_EQ(pTab->GetItemCount(), 1);
}

// Before Attach, LoadState succeeds when the stored state says detached and fails when it says
// attached, because there is no frame to attach to. After saving TCS_BOTTOM and offset 3, a fresh
// Attach followed by LoadState restores both. Storing IsAttached as 0 then makes LoadState detach
// and drop the permanent window mapping of the MDI client.
TEST_F(TabClientTest, TheStoredStateAttachesOrDetaches) {
    CWinApp* pApp = AfxGetApp();
    AddChild("Alpha");
    // Nothing attached: a stored detachment holds, a stored attachment has no frame.
    pApp->WriteProfileInt(kSection, "IsAttached", 0);
    EXPECT_TRUE(m_client.LoadState(kSection));
    pApp->WriteProfileInt(kSection, "IsAttached", 1);
    EXPECT_FALSE(m_client.LoadState(kSection));

    ASSERT_TRUE(m_client.Attach(m_pFrame, TCS_BOTTOM));
    m_client.GetTabCtrl()->m_nOffset = 3;
    EXPECT_TRUE(m_client.SaveState(kSection));
    EXPECT_EQ(pApp->GetProfileInt(kSection, "Offset", 0), 3u);
    EXPECT_TRUE(pApp->GetProfileInt(kSection, "Style", 0) & TCS_BOTTOM);

    m_client.Detach();
    ASSERT_TRUE(m_client.Attach(m_pFrame));
    EXPECT_TRUE(m_client.LoadState(kSection));
    EXPECT_TRUE(m_client.IsAttached());
    EXPECT_TRUE(m_client.GetTabCtrl()->GetStyle() & TCS_BOTTOM);
    EXPECT_EQ(m_client.GetTabCtrl()->m_nOffset, 3);

    pApp->WriteProfileInt(kSection, "IsAttached", 0);
    EXPECT_TRUE(m_client.LoadState(kSection));
    EXPECT_FALSE(m_client.IsAttached());
    EXPECT_EQ(m_client.GetTabCtrl()->m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(m_pFrame->m_hWndMDIClient), nullptr) << "the client is given back";
}

}  // namespace
