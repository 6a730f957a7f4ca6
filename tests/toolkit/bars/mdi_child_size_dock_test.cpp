/*
 * Tests a docking MDI child frame whose view can move into a resizable control bar and return to
 * the child. The fixture opens each child over a document it owns, and ViewOf finds the view
 * wherever it sits at the moment. Each test drives the child through DockAsBar and UndockAsChild,
 * commands, or messages sent to the bar or its floating frame. Between steps it pumps pending
 * messages so that posted activation, layout and close work has run. It then checks window
 * parents, visibility, titles and which child the frame reports as active.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/toolkit/bars/docking_fixture.h"
#include "toolkit/bars/drag_dock_context.h"
#include "toolkit/bars/mdi_child_size_dock.h"

namespace {

using docking_test::DockingFixture;

// Command routed only to CNoteView; the tests send it through the main frame and count which
// view's handler ran, to see where command routing goes.
constexpr UINT kNoteCommand = 42130;

// A view that counts the commands that reach it.
class CNoteView : public CView {
    DECLARE_DYNCREATE(CNoteView)
public:
    // Raised by OnNote each time kNoteCommand reaches this view.
    int m_nCommands = 0;

protected:
    void OnDraw(CDC*) override {}
    afx_msg void OnNote() { ++m_nCommands; }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CNoteView, CView)
BEGIN_MESSAGE_MAP(CNoteView, CView)
    ON_COMMAND(kNoteCommand, &CNoteView::OnNote)
END_MESSAGE_MAP()

class MDIChildSizeDockTest : public DockingFixture<COXMDIFrameWndSizeDock> {
protected:
    // A child with one view over a document of its own, shown and active.
    COXMDIChildWndSizeDock* OpenChild(LPCTSTR lpszTitle, BOOL bWithView = TRUE) {
        // The unique_ptr in m_docs owns the document, not MFC.
        auto doc = std::make_unique<CDocument>();
        // MFC deletes an auto-delete document when it closes; turning that off leaves deletion to
        // m_docs alone, so the document is not freed twice.
        doc->m_bAutoDelete = FALSE;
        doc->SetTitle(lpszTitle);
        CCreateContext context;
        context.m_pCurrentDoc = doc.get();
        // Without a view class the child is created with no view, which is how the no-view docking
        // case is set up.
        context.m_pNewViewClass = bWithView ? RUNTIME_CLASS(CNoteView) : nullptr;
        auto* pChild = new COXMDIChildWndSizeDock;
        EXPECT_TRUE(pChild->Create(nullptr, lpszTitle, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                   CRect(10, 10, 310, 210), m_pFrame, &context));
        // Only a child with a view gets the initial update, which also activates it; a viewless
        // child is left as created.
        if (bWithView)
            pChild->InitialUpdateFrame(doc.get(), TRUE);
        m_docs.push_back(std::move(doc));
        // Lets posted activation and layout messages run so the test sees the settled state.
        corvale::user::PumpPending();
        return pChild;
    }
    void TearDown() override {
        // The base teardown runs first and the documents are freed after it, so they outlive
        // whatever it destroys.
        DockingFixture<COXMDIFrameWndSizeDock>::TearDown();
        m_docs.clear();
    }
    static CView* ViewOf(COXMDIChildWndSizeDock* pChild) {
        // A docked child's view is reached through its bar's m_pView, an undocked one through the
        // child itself.
        return pChild->IsDocked() ? pChild->m_wndViewBar.m_pView : pChild->GetActiveView();
    }

    std::vector<std::unique_ptr<CDocument>> m_docs;
};

// Covers one full round trip, dock then undock, followed by a second dock that reuses the bar.
TEST_F(MDIChildSizeDockTest, DockingMovesTheViewIntoABarAndUndockingBringsItBack) {
    COXMDIChildWndSizeDock* pFirst = OpenChild("Report");
    COXMDIChildWndSizeDock* pSecond = OpenChild("Notes");
    ASSERT_EQ(m_pFrame->MDIGetActive(), pSecond);
    CView* pView = pSecond->GetActiveView();
    ASSERT_NE(pView, nullptr);

    // Pump afterwards so the activation hand-off to the other child has happened before it is
    // checked.
    pSecond->DockAsBar();
    corvale::user::PumpPending();
    ASSERT_TRUE(pSecond->IsDocked());
    COXSizeViewBar* pBar = &pSecond->m_wndViewBar;
    EXPECT_FALSE(pSecond->IsWindowVisible());
    EXPECT_TRUE(pBar->IsWindowVisible());
    // The expected dock side is the top one, which the message names as the first side the dock
    // style allows.
    EXPECT_EQ(pBar->m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP)) << "the first side the dock style allows";
    // Docked, the parent chain runs view, then wrapper, then bar.
    ASSERT_NE(pBar->m_wrapper.m_hWnd, nullptr);
    EXPECT_EQ(::GetParent(pView->m_hWnd), pBar->m_wrapper.m_hWnd);
    EXPECT_EQ(::GetParent(pBar->m_wrapper.m_hWnd), pBar->m_hWnd);
    CString strTitle;
    pBar->GetWindowText(strTitle);
    EXPECT_EQ(strTitle, "Notes");
    EXPECT_EQ(m_pFrame->MDIGetActive(), pFirst) << "the activation moved on";
    // The view fills the bar's client area.
    CRect rectView, rectBarClient;
    // Both rectangles are put in screen coordinates before they are compared.
    pView->GetWindowRect(&rectView);
    pBar->GetClientRect(&rectBarClient);
    pBar->ClientToScreen(&rectBarClient);
    EXPECT_EQ(rectView, rectBarClient);

    // Undocking reparents the view to the child, hides the bar and makes this child active again.
    pSecond->UndockAsChild();
    corvale::user::PumpPending();
    EXPECT_FALSE(pSecond->IsDocked());
    EXPECT_EQ(::GetParent(pView->m_hWnd), pSecond->m_hWnd);
    EXPECT_TRUE(pSecond->IsWindowVisible());
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_EQ(m_pFrame->MDIGetActive(), pSecond);
    EXPECT_EQ(pSecond->GetActiveView(), pView);
    CRect rectChildClient;
    pSecond->GetClientRect(&rectChildClient);
    pView->GetWindowRect(&rectView);
    // Only sizes are compared, since the window rect is in screen coordinates and the client rect
    // is relative to the child.
    EXPECT_EQ(rectView.Size(), rectChildClient.Size());

    // Docked again, the bar that exists already comes back.
    pSecond->DockAsBar();
    // The same bar object comes back visible and takes the view again.
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_EQ(::GetParent(pView->m_hWnd), pBar->m_wrapper.m_hWnd);
}

// The test opens a child without a view, so it has nothing to move into a bar.
TEST_F(MDIChildSizeDockTest, AChildWithoutAnActiveViewCannotDock) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Empty", FALSE);
    // Docking does nothing here: the bar window is never created and the child stays visible.
    pChild->DockAsBar();
    EXPECT_FALSE(pChild->IsDocked());
    EXPECT_EQ(pChild->m_wndViewBar.m_hWnd, nullptr);
    EXPECT_TRUE(pChild->IsWindowVisible());
}

TEST_F(MDIChildSizeDockTest, TheDockingCommandTogglesAndItsItemShowsTheState) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Report");
    // The command id comes from a registered window message, so its value is fixed only within a
    // session and is compared through RegisterWindowMessage.
    const UINT nCommand = GetDockMDIChildCommand();
    EXPECT_EQ(nCommand, ::RegisterWindowMessage("_DOCK_MDICHILD_"));
    // The child's system menu carries the item from the start.
    CMenu* pSysMenu = CMenu::FromHandle(::GetSystemMenu(pChild->m_hWnd, FALSE));
    ASSERT_NE(pSysMenu, nullptr);
    // GetMenuState returns (UINT)-1 when the id is absent, so any other value shows the item is
    // there.
    EXPECT_NE(pSysMenu->GetMenuState(nCommand, MF_BYCOMMAND), static_cast<UINT>(-1));

    // The command toggles, so the first send docks the child.
    pChild->SendMessage(WM_COMMAND, nCommand);
    ASSERT_TRUE(pChild->IsDocked());
    CMenu menu;
    menu.CreatePopupMenu();
    // The bar fills an empty popup with its items; exactly one is expected, the docking toggle,
    // checked because the child is docked.
    pChild->m_wndViewBar.SendMessage(WM_OX_ADDCONTEXTMENUITEMS, 0, reinterpret_cast<LPARAM>(menu.m_hMenu));
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    EXPECT_EQ(menu.GetMenuItemID(0), nCommand);
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
    CString strItem;
    menu.GetMenuString(0, strItem, MF_BYPOSITION);
    CString strResource;
    ASSERT_TRUE(strResource.LoadString(IDS_OX_DOCKMDICHILD));
    EXPECT_EQ(strItem, strResource);

    // The same id sent as a system command undocks, so both routes reach the toggle.
    pChild->SendMessage(WM_SYSCOMMAND, nCommand);
    EXPECT_FALSE(pChild->IsDocked());
    EXPECT_TRUE(pChild->IsWindowVisible());
}

TEST_F(MDIChildSizeDockTest, AClickInADockedViewMakesItsChildTheActiveOne) {
    COXMDIChildWndSizeDock* pFirst = OpenChild("Report");
    COXMDIChildWndSizeDock* pSecond = OpenChild("Notes");
    pSecond->DockAsBar();
    // Docking handed the activation on, so the first child is active before the bar is activated.
    ASSERT_EQ(m_pFrame->GetActiveChild(), pFirst);

    // Activating the bar makes its docked child the frame's active child.
    pSecond->m_wndViewBar.SendMessage(WM_OX_ACTIVATEVIEWBAR, TRUE, 2);
    EXPECT_EQ(m_pFrame->GetActiveChild(), pSecond);
    EXPECT_EQ(m_pFrame->GetActiveFrame(), pSecond);
    // Starts at TRUE so the check shows that GetActiveChild wrote FALSE.
    BOOL bMaximized = TRUE;
    m_pFrame->GetActiveChild(&bMaximized);
    EXPECT_FALSE(bMaximized);
    // Commands reach the docked child's view.
    auto* pView = static_cast<CNoteView*>(ViewOf(pSecond));
    // Sent to the main frame, the command is routed to the docked child's view only.
    m_pFrame->SendMessage(WM_COMMAND, kNoteCommand);
    EXPECT_EQ(pView->m_nCommands, 1);
    EXPECT_EQ(static_cast<CNoteView*>(ViewOf(pFirst))->m_nCommands, 0);

    // Activating another child takes the mark away.
    m_pFrame->ActivateChild(pFirst);
    // Once the first child is active, its view gets the next command and the docked view's count
    // stays at 1.
    EXPECT_EQ(m_pFrame->GetActiveChild(), pFirst);
    m_pFrame->SendMessage(WM_COMMAND, kNoteCommand);
    EXPECT_EQ(static_cast<CNoteView*>(ViewOf(pFirst))->m_nCommands, 1);
    EXPECT_EQ(pView->m_nCommands, 1);
}

// Children answer GetActiveChild the same way their frame does, including a docked child that was
// marked active.
TEST_F(MDIChildSizeDockTest, EveryChildSeesTheActiveChildAsItsFrameDoes) {
    COXMDIChildWndSizeDock* pFirst = OpenChild("Report");
    COXMDIChildWndSizeDock* pSecond = OpenChild("Notes");
    EXPECT_EQ(pSecond, pFirst->GetActiveChild()) << "the child opened last is active";
    pSecond->DockAsBar();
    EXPECT_EQ(pFirst, pSecond->GetActiveChild()) << "docking hands the activation on";
    pSecond->m_wndViewBar.SendMessage(WM_OX_ACTIVATEVIEWBAR, TRUE, 2);
    EXPECT_EQ(pSecond, pFirst->GetActiveChild()) << "a docked child marked active counts";
    EXPECT_EQ(pSecond, pSecond->GetActiveChild());
    // A stack object with no window has no frame to ask, so it answers nullptr.
    COXMDIChildWndSizeDock windowless;
    EXPECT_EQ(nullptr, windowless.GetActiveChild()) << "a child without a window has no frame to ask";
}

TEST_F(MDIChildSizeDockTest, ClosingADockedChildTakesItsBarWithIt) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Report");
    pChild->DockAsBar();
    pChild->m_wndViewBar.SendMessage(WM_OX_ACTIVATEVIEWBAR, TRUE, 2);
    // Handles are kept because the C++ objects may be gone after the close.
    const HWND hChild = pChild->m_hWnd;
    const HWND hBar = pChild->m_wndViewBar.m_hWnd;
    ::SendMessage(hChild, WM_CLOSE, 0, 0);
    corvale::user::PumpPending();
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_FALSE(::IsWindow(hBar));
    EXPECT_EQ(m_pFrame->GetActiveChild(), nullptr);
    EXPECT_EQ(m_pFrame->GetActiveView(), nullptr);
    // Layout is recalculated with the bar already destroyed.
    m_pFrame->RecalcLayout();
}

TEST_F(MDIChildSizeDockTest, ABarDestroyedAloneGivesTheViewBackAndClosesItsChild) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Report");
    pChild->DockAsBar();
    CView* pView = ViewOf(pChild);
    const HWND hChild = pChild->m_hWnd;
    const HWND hView = pView->m_hWnd;
    // Destroying the bar alone gives the view straight back to the child and ends the docked
    // state.
    pChild->m_wndViewBar.DestroyWindow();
    // The view lives on in its child until the child closes.
    EXPECT_TRUE(::IsWindow(hView));
    EXPECT_EQ(::GetParent(hView), hChild);
    EXPECT_FALSE(pChild->IsDocked());
    // The child only closes once pending messages run, taking the view with it.
    corvale::user::PumpPending();
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_FALSE(::IsWindow(hView));
}

TEST_F(MDIChildSizeDockTest, AFloatingDocumentsFrameOffersTheItemAndClosingItUndocks) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Report");
    pChild->DockAsBar();
    COXSizeViewBar* pBar = &pChild->m_wndViewBar;
    // Floating puts the bar in a sizable mini dock frame, where the view is parented to the bar,
    // not to the wrapper.
    m_pFrame->FloatControlBar(pBar, CPoint(200, 200));
    corvale::user::PumpPending();
    auto* pMiniFrame = dynamic_cast<COXSizableMiniDockFrameWnd*>(pBar->GetParentFrame());
    ASSERT_NE(pMiniFrame, nullptr);
    // Floating, the view sits in the bar itself.
    EXPECT_EQ(::GetParent(ViewOf(pChild)->m_hWnd), pBar->m_hWnd);

    CMenu* pSysMenu = CMenu::FromHandle(::GetSystemMenu(pMiniFrame->m_hWnd, FALSE));
    ASSERT_NE(pSysMenu, nullptr);
    // A TRUE high word in lParam marks the popup as a system menu; the frame adds the docking item
    // and checks it.
    pMiniFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pSysMenu->m_hMenu), MAKELPARAM(0, TRUE));
    const UINT nCommand = GetDockMDIChildCommand();
    EXPECT_EQ(pSysMenu->GetMenuState(nCommand, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    // A second opening does not add it twice.
    const int nItems = pSysMenu->GetMenuItemCount();
    // Opening the same menu again must not add a second item, so the count stays the same.
    pMiniFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pSysMenu->m_hMenu), MAKELPARAM(0, TRUE));
    EXPECT_EQ(pSysMenu->GetMenuItemCount(), nItems);

    // Closing the floating frame undocks the child and returns the view to it.
    pMiniFrame->SendMessage(WM_CLOSE);
    corvale::user::PumpPending();
    EXPECT_FALSE(pChild->IsDocked());
    EXPECT_TRUE(pChild->IsWindowVisible());
    EXPECT_EQ(::GetParent(pChild->GetActiveView()->m_hWnd), pChild->m_hWnd);
}

TEST_F(MDIChildSizeDockTest, ClosingTheFrameBringsDockedChildrenBackFirst) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Report");
    pChild->DockAsBar();
    CView* pView = ViewOf(pChild);
    // The frame's close goes as far as the documents allow; the children come back
    // into the MDI client on the way.
    m_app.m_pMainWnd = m_pFrame;
    // With the frame set as main window, its close runs as the application's close, and m_pMainWnd
    // is cleared again afterwards.
    m_pFrame->SendMessage(WM_CLOSE);
    m_app.m_pMainWnd = nullptr;
    // The frame may be gone if the documents let the close finish, so the undock checks run only
    // while it still exists.
    if (::IsWindow(m_hFrame)) {
        EXPECT_FALSE(pChild->IsDocked());
        EXPECT_EQ(::GetParent(pView->m_hWnd), pChild->m_hWnd);
    }
    MSG msg;
    // Removes any WM_QUIT the close posted so that it cannot end later message pumps.
    while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

TEST_F(MDIChildSizeDockTest, ADockedChildsTitleAndTextReachItsBar) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Report");
    // With FWS_ADDTOTITLE and m_nWindow 2, the title becomes the document title plus ":2", giving
    // "Report:2".
    pChild->ModifyStyle(0, FWS_ADDTOTITLE);
    pChild->m_nWindow = 2;
    pChild->OnUpdateFrameTitle(TRUE);
    CString strTitle;
    pChild->GetWindowText(strTitle);
    EXPECT_EQ(strTitle, "Report:2");

    pChild->DockAsBar();
    pChild->m_nWindow = 3;
    // Docked, a title update goes to the bar and its wrapper rather than to the hidden child.
    pChild->OnUpdateFrameTitle(TRUE);
    pChild->m_wndViewBar.GetWindowText(strTitle);
    EXPECT_EQ(strTitle, "Report:3");
    pChild->m_wndViewBar.m_wrapper.GetWindowText(strTitle);
    EXPECT_EQ(strTitle, "Report:3") << "the wrapper follows the bar's text";
}

TEST_F(MDIChildSizeDockTest, AFloatingDocumentsFrameActivatedMakesItsChildTheActiveOne) {
    COXMDIChildWndSizeDock* pFirst = OpenChild("Report");
    COXMDIChildWndSizeDock* pSecond = OpenChild("Notes");
    pSecond->DockAsBar();
    m_pFrame->FloatControlBar(&pSecond->m_wndViewBar, CPoint(300, 300));
    corvale::user::PumpPending();
    ASSERT_EQ(m_pFrame->GetActiveChild(), pFirst);
    CFrameWnd* pMiniFrame = pSecond->m_wndViewBar.GetParentFrame();
    // A click activation of the floating frame makes its child the active one and marks the bar
    // active; deactivation clears only the bar's mark.
    pMiniFrame->SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(m_pFrame->GetActiveChild(), pSecond);
    EXPECT_TRUE(pSecond->m_wndViewBar.IsActive());
    pMiniFrame->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(pSecond->m_wndViewBar.IsActive());
}

// A floating document's frame (in the classic look) shows itself active only together
// with its child: told it is activated while another child is the active one, it keeps
// its look and answers 0; otherwise its own handling runs.
TEST_F(MDIChildSizeDockTest, AFloatingDocumentsFrameLooksActiveOnlyWithItsChild) {
    COXMDIChildWndSizeDock* pFirst = OpenChild("Report");
    COXMDIChildWndSizeDock* pSecond = OpenChild("Notes");
    pSecond->DockAsBar();
    m_pFrame->FloatControlBar(&pSecond->m_wndViewBar, CPoint(300, 300));
    corvale::user::PumpPending();
    CFrameWnd* pMiniFrame = pSecond->m_wndViewBar.GetParentFrame();
    ASSERT_NE(dynamic_cast<COXSizableMiniDockFrameWnd*>(pMiniFrame), nullptr);
    // In only one case, another child active and the frame activated, is the answer 0; the other
    // three let the frame's own handling run and answer TRUE.
    const struct {
        const char* what;
        COXMDIChildWndSizeDock* clicked;
        BOOL bActive;
        LRESULT result;
    } cases[] = {
        {"another child active, the frame activated", pFirst, TRUE, FALSE},
        {"another child active, the frame deactivated", pFirst, FALSE, TRUE},
        {"its child active, the frame activated", pSecond, TRUE, TRUE},
        {"its child active, the frame deactivated", pSecond, FALSE, TRUE},
    };
    for (const auto& c : cases) {
        // The user makes a child the active one by a click in its view.
        corvale::user::ClickWindow(ViewOf(c.clicked)->m_hWnd);
        corvale::user::PumpPending();
        ASSERT_EQ(m_pFrame->GetActiveChild(), c.clicked) << c.what;
        EXPECT_EQ(pMiniFrame->SendMessage(WM_NCACTIVATE, c.bActive), c.result) << c.what;
    }
}

TEST_F(MDIChildSizeDockTest, HidingTheBarCheckBarOfTheActiveFloatWindowMovesTheActivationOn) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Report");
    docking_test::COpenSizeBar bar;
    ASSERT_TRUE(bar.Create(m_pFrame, "Status", ID_VIEW_STATUS_BAR, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                           CRect(0, 0, 200, 90)));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    // The bar is docked first and then floated as an MDI child, then that float window is made the
    // active MDI child.
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->FloatAsMDIChild(&bar, CPoint(150, 150), CBRS_ALIGN_TOP, TRUE);
    corvale::user::PumpPending();
    CFrameWnd* pFloat = bar.GetParentFrame();
    m_pFrame->MDIActivate(pFloat);
    ASSERT_EQ(m_pFrame->MDIGetActive(), pFloat);
    // The bar was created with ID_VIEW_STATUS_BAR, so this command hides it, and the activation
    // moves to the remaining child.
    m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_EQ(m_pFrame->MDIGetActive(), pChild);
    // The float window is destroyed here and is not left to the fixture.
    pFloat->DestroyWindow();
}

TEST_F(MDIChildSizeDockTest, AnotherBarBecomingActiveLeavesADockedDocumentsBarActive) {
    COXMDIChildWndSizeDock* pChild = OpenChild("Report");
    pChild->DockAsBar();
    docking_test::COpenSizeBar* pPane = AddBar(42121, CSize(200, 100), AFX_IDW_DOCKBAR_LEFT);
    // With the document's bar made active first, a side pane becoming active leaves it active,
    // while the document's bar becoming active clears the pane.
    pChild->m_wndViewBar.SetActive(TRUE, FALSE);
    pPane->SetActive(TRUE, TRUE);
    EXPECT_TRUE(pChild->m_wndViewBar.IsActive());
    pChild->m_wndViewBar.SetActive(TRUE, TRUE);
    EXPECT_FALSE(pPane->IsActive());
}

TEST(DocTemplateSpyTest, MatchesATemplatesClassesByPointerOrName) {
    CMultiDocTemplate templ(0, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(COXMDIChildWndSizeDock),
                            RUNTIME_CLASS(CNoteView));
    struct Case {
        CRuntimeClass* doc;
        CRuntimeClass* frame;
        CRuntimeClass* view;
        BOOL match;
    } const cases[] = {
        {RUNTIME_CLASS(CDocument), RUNTIME_CLASS(COXMDIChildWndSizeDock), RUNTIME_CLASS(CNoteView), TRUE},
        {nullptr, nullptr, RUNTIME_CLASS(CNoteView), TRUE},
        {nullptr, nullptr, nullptr, TRUE},
        {RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd), nullptr, FALSE},
        {nullptr, nullptr, RUNTIME_CLASS(CView), FALSE},
    };
    // Each case is checked both by class pointer and by class name, with the same expected result.
    for (const Case& c : cases) {
        // A null class matches anything, and a given class must be the template's own:
        // CMDIChildWnd and CView, though base classes, do not match.
        EXPECT_EQ(COXDocTemplateSpy::MatchClasses(&templ, c.doc, c.frame, c.view), c.match);
        EXPECT_EQ(COXDocTemplateSpy::MatchClassNames(&templ, c.doc ? c.doc->m_lpszClassName : nullptr,
                                                     c.frame ? c.frame->m_lpszClassName : nullptr,
                                                     c.view ? c.view->m_lpszClassName : nullptr),
                  c.match);
    }
    // A name that only begins with the template's class name does not match, so names are compared
    // whole.
    EXPECT_FALSE(COXDocTemplateSpy::MatchClassNames(&templ, "CDocumentX", nullptr, nullptr));
}

}  // namespace
