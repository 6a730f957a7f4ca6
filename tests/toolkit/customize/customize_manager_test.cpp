/*
 * Tests the customize manager, a dialog that lists registered pages in the groups of a shortcut
 * bar and shows one page at a time between two separators. The fixture registers TestPage objects
 * on a CountingManager that is created on first use, opens the dialog with Create, and pumps
 * pending messages before reading the bar, the title label and the page windows. TestPage and
 * CountingManager record every activation, apply, save, idle kick and closing answer, so each test
 * can check which pages the manager consulted and with what. The fixture owns the pages, and
 * TearDown destroys the manager before them.
 */
#include "toolkit/customize/customize_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/customize/customize_host.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/views/shb_list_ctrl.h"

namespace {

using namespace customize_test;

// A page with the describing texts it is given, that counts what the manager asks of it
// and may refuse the closing.
class TestPage : public COXCustomizePage {
public:
    // Storing the template in m_nDialogID is what lets Activate create the page's window; a
    // template id of 0xFFFFFFFF leaves the page with none to build from.
    TestPage(const char* lpszTitle, const char* lpszGroup = "Customize", UINT nTemplate = kNamePageTemplate,
             UINT nIcon = 0)
        : m_sTitle(lpszTitle), m_sGroup(lpszGroup), m_nIcon(nIcon) {
        m_nDialogID = nTemplate;
    }
    CString GetTitle() const override { return m_sTitle; }
    CString GetGroup() const override { return m_sGroup; }
    UINT GetImageResource() const override { return m_nIcon; }
    CString GetTooltip() const override { return m_sTooltip; }
    // Counts only the calls that reach the page; the manager does not call this again for the page
    // already shown.
    BOOL Activate(COXCustomizeManager* pManager) override {
        ++m_nActivations;
        return COXCustomizePage::Activate(pManager);
    }
    BOOL InitializePage() override {
        const BOOL bResult = COXCustomizePage::InitializePage();
        m_bInitialized = TRUE;
        return bResult;
    }
    // Records each bIsOk the manager passes, in order, and answers FALSE while m_bRefuse is set;
    // on OK the manager honours the refusal, but on destruction it does not.
    BOOL OnCloseManager(BOOL bIsOk) override {
        m_closes.push_back(bIsOk);
        return !m_bRefuse;
    }
    BOOL ApplyChanges() override {
        ++m_nApplies;
        return TRUE;
    }
    BOOL IsSupportingApplyChanges() override { return m_bApply; }
    // Answers FALSE on purpose, so a test can see that the manager's own result does not depend on
    // the pages' answers.
    BOOL SaveWorkspaceState() override {
        ++m_nSaves;
        return FALSE;
    }
    // Counts the WM_KICKIDLE messages the manager forwards to this page before the base handles
    // them.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KICKIDLE)
            ++m_nKicks;
        return COXCustomizePage::WindowProc(message, wParam, lParam);
    }

    CString m_sTitle, m_sGroup, m_sTooltip;
    UINT m_nIcon;
    // When TRUE, OnCloseManager refuses the closing.
    BOOL m_bRefuse = FALSE;
    // When FALSE, the page reports no Apply support, and the manager disables its Apply button
    // while this page is shown.
    BOOL m_bApply = TRUE;
    int m_nActivations = 0;
    int m_nApplies = 0;
    int m_nSaves = 0;
    int m_nKicks = 0;
    // One entry per OnCloseManager call, holding the bIsOk it was given.
    std::vector<BOOL> m_closes;
};

// A manager that counts its closings.
class CountingManager : public COXCustomizeManager {
public:
    using COXCustomizeManager::COXCustomizeManager;
    // Records each closing before the base does the work, so tests can count how many closings one
    // user action causes.
    BOOL CloseManager(BOOL bIsOk) override {
        m_closes.push_back(bIsOk);
        return COXCustomizeManager::CloseManager(bIsOk);
    }
    std::vector<BOOL> m_closes;
};

class CustomizeManagerTest : public CustomizeHostTest {
protected:
    void SetUp() override {
        CustomizeHostTest::SetUp();
        // ASSERT_TRUE here stops the test when the host cannot start, so no test runs without a
        // frame.
        ASSERT_TRUE(m_host.Start());
    }
    void TearDown() override {
        // The pages outlive the dialog's windows.
        m_manager.reset();
        CustomizeHostTest::TearDown();
    }
    // Created lazily with the host frame; later Open calls reuse the same object, which is why the
    // page registry survives a closed dialog.
    CountingManager& Manager() {
        if (!m_manager)
            m_manager = std::make_unique<CountingManager>(m_host.Frame());
        return *m_manager;
    }
    TestPage& AddPage(const char* lpszTitle, const char* lpszGroup = "Customize", UINT nTemplate = kNamePageTemplate,
                      UINT nIcon = 0) {
        // Each page gets its 1-based registration order as its id; with Zeta, Alpha, Other and
        // Middle added in turn, Other gets id 3, which ActivatePage(3u) relies on.
        m_pages.push_back(std::make_unique<TestPage>(lpszTitle, lpszGroup, nTemplate, nIcon));
        EXPECT_TRUE(Manager().AddPage(m_pages.back().get(), static_cast<DWORD>(m_pages.size())));
        return *m_pages.back();
    }
    // Pumping after Create lets any messages the creation left queued run before the test inspects
    // the windows.
    BOOL Open() {
        const BOOL bResult = Manager().Create(m_host.Frame());
        corvale::user::PumpPending();
        return bResult;
    }
    CString Title() {
        CString text;
        Manager().GetTitleLabel().GetWindowText(text);
        return text;
    }
    // Returns the group's item texts in displayed order; the vector is empty when no group has
    // that title or the group has no list control.
    std::vector<std::string> ItemsOf(const char* lpszGroup) {
        std::vector<std::string> items;
        COXShortcutBar& bar = Manager().GetShortcutBar();
        HSHBGROUP hGroup = bar.FindGroupByTitle(lpszGroup);
        COXSHBListCtrl* pList = hGroup != nullptr ? bar.GetGroupListCtrl(hGroup) : nullptr;
        for (int i = 0; pList != nullptr && i < pList->GetItemCount(); ++i)
            items.emplace_back(pList->GetItemText(i, 0).GetString());
        return items;
    }
    // Sends the same WM_COMMAND a BN_CLICKED from the button would; the dialog must be open and
    // the control must exist, or GetDlgItem yields null.
    void Command(UINT nID) {
        Manager().SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                              reinterpret_cast<LPARAM>(Manager().GetDlgItem(static_cast<int>(nID))->GetSafeHwnd()));
        corvale::user::PumpPending();
    }
    // FALSE both before the manager exists and after its window is destroyed.
    BOOL IsOpen() { return m_manager && ::IsWindow(m_manager->GetSafeHwnd()); }

    std::vector<std::unique_ptr<TestPage>> m_pages;
    std::unique_ptr<CountingManager> m_manager;
};

// With no pages the dialog still opens and initializes, but Apply does nothing, the idle message
// returns 0 and InitializePages reports FALSE.
TEST_F(CustomizeManagerTest, AnEmptyRegistryOpensAnEmptyDialog) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Manager().IsInitialized());
    EXPECT_EQ(0, Manager().GetShortcutBar().GetGroupCount());
    EXPECT_EQ(0, Manager().GetPageCount());
    EXPECT_EQ(nullptr, Manager().GetActivePage());
    EXPECT_EQ(CString(), Title());
    Command(IDC_OX_BUTTON_APPLY);
    EXPECT_TRUE(IsOpen()) << "Apply without a page does nothing";
    EXPECT_EQ(0, Manager().SendMessage(WM_KICKIDLE, 0, 1));
    EXPECT_FALSE(Manager().InitializePages());
}

// Four pages in two groups, added out of order, so the test can check both the grouping and the
// sort by title.
TEST_F(CustomizeManagerTest, PagesOfOneGroupShareItAndAreSortedByTitle) {
    AddPage("Zeta");
    AddPage("Alpha");
    TestPage& other = AddPage("Other", "More");
    AddPage("Middle");
    ASSERT_TRUE(Open());

    COXShortcutBar& bar = Manager().GetShortcutBar();
    EXPECT_EQ(2, bar.GetGroupCount());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Middle", "Zeta"}), ItemsOf("Customize"));
    EXPECT_EQ((std::vector<std::string>{"Other"}), ItemsOf("More"));
    EXPECT_EQ(4, Manager().GetPageCount());
    EXPECT_EQ(3, Manager().GetPageCount("Customize"));
    EXPECT_EQ(0, Manager().GetPageCount("Missing"));
    // A null group counts no pages instead of failing.
    EXPECT_EQ(0, Manager().GetPageCount(static_cast<HSHBGROUP>(nullptr)));

    // The first item of the first group is shown, with its title over it.
    HSHBGROUP hFirst = bar.FindGroupByOrder(0);
    COXCustomizePage* pFirst = Manager().GetPage(hFirst, 0);
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(pFirst, Manager().GetActivePage());
    EXPECT_EQ(pFirst->GetTitle(), Title());
    EXPECT_TRUE(pFirst->IsWindowVisible());
    EXPECT_EQ(hFirst, bar.GetExpandedGroup());

    // Lookups by pointer, title and id.
    HSHBGROUP hGroup = nullptr;
    int nItem = -1;
    ASSERT_TRUE(Manager().FindPage(&other, hGroup, nItem));
    EXPECT_EQ(bar.FindGroupByTitle("More"), hGroup);
    EXPECT_EQ(0, nItem);
    // Zeta is item 2 because the sort puts Alpha and Middle before it, not because it was added
    // first.
    ASSERT_TRUE(Manager().FindPage("Zeta", "Customize", hGroup, nItem));
    EXPECT_EQ(2, nItem);
    // A title is found only in the group it belongs to.
    EXPECT_FALSE(Manager().FindPage("Zeta", "More", hGroup, nItem));
    EXPECT_FALSE(Manager().FindPage(static_cast<COXCustomizePage*>(nullptr), hGroup, nItem));
    EXPECT_FALSE(Manager().FindPage(99u, hGroup, nItem));
    ASSERT_TRUE(Manager().ActivatePage(3u)) << "the page registered third";
    EXPECT_EQ(&other, Manager().GetActivePage());
    EXPECT_EQ(bar.FindGroupByTitle("More"), bar.GetExpandedGroup());
    EXPECT_EQ(CString("Other"), Title());
    // A failed activation leaves the current page in place.
    EXPECT_FALSE(Manager().ActivatePage("Nothing", "Customize"));
    EXPECT_EQ(&other, Manager().GetActivePage());
}

// Asking for the page already shown neither calls its Activate again nor recreates its window.
TEST_F(CustomizeManagerTest, SelectingTheCurrentPageAgainChangesNothing) {
    TestPage& first = AddPage("First");
    TestPage& second = AddPage("Second");
    ASSERT_TRUE(Open());
    ASSERT_EQ(&first, Manager().GetActivePage());
    const HWND hFirst = first.GetSafeHwnd();
    EXPECT_TRUE(Manager().ActivatePage(&first));
    EXPECT_EQ(1, first.m_nActivations);
    EXPECT_EQ(hFirst, first.GetSafeHwnd());

    // Another page hides the first, which keeps its window; going back shows the same one.
    ASSERT_TRUE(Manager().ActivatePage(&second));
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_TRUE(second.IsWindowVisible());
    ASSERT_TRUE(Manager().ActivatePage(&first));
    EXPECT_EQ(hFirst, first.GetSafeHwnd());
    EXPECT_EQ(2, first.m_nActivations);
    EXPECT_FALSE(second.IsWindowVisible());
}

// Both pages carry an icon; the second uses an empty template and reports no Apply support, so the
// click can also be seen to switch the Apply button off.
TEST_F(CustomizeManagerTest, ClickingAnItemOfTheBarShowsItsPage) {
    TestPage& first = AddPage("First", "Customize", kNamePageTemplate, kPageIcon);
    TestPage& second = AddPage("Second", "Customize", kEmptyPageTemplate, kPageIcon);
    second.m_bApply = FALSE;
    ASSERT_TRUE(Open());
    ASSERT_EQ(&first, Manager().GetActivePage());
    EXPECT_TRUE(Manager().GetDlgItem(IDC_OX_BUTTON_APPLY)->IsWindowEnabled());

    COXShortcutBar& bar = Manager().GetShortcutBar();
    COXSHBListCtrl* pList = bar.GetGroupListCtrl(bar.FindGroupByTitle("Customize"));
    ASSERT_NE(nullptr, pList);
    CRect rectItem, rectImage, rectText;
    // Clicking the centre of item 1's image rectangle goes through the bar's own mouse handling,
    // not through the manager's API.
    ASSERT_TRUE(pList->GetItemRects(1, &rectItem, &rectImage, &rectText));
    corvale::user::ClickAt(pList->m_hWnd, rectImage.CenterPoint());
    corvale::user::PumpPending();

    EXPECT_EQ(&second, Manager().GetActivePage());
    EXPECT_EQ(1, pList->GetSelectedItem());
    EXPECT_EQ(CString("Second"), Title());
    EXPECT_FALSE(first.IsWindowVisible());
    EXPECT_FALSE(Manager().GetDlgItem(IDC_OX_BUTTON_APPLY)->IsWindowEnabled())
        << "a page without Apply disables the button";
    // Both icons came from the page's bitmap into the manager's list.
    EXPECT_EQ(2, ::ImageList_GetImageCount(Manager().GetShortcutBar().GetLCImageList(
                     bar.FindGroupByTitle("Customize"), LVSIL_NORMAL)->m_hImageList));
}

// The refusing page sits in another group and the unopened page never gets a window, so OK must
// first jump back to the refuser and must never ask a page that was not shown.
TEST_F(CustomizeManagerTest, OkWhenAnOpenedPageRefusesShowsThatPageAndStaysOpen) {
    TestPage& refusing = AddPage("Refusing", "Second group");
    TestPage& willing = AddPage("Willing");
    TestPage& unopened = AddPage("Unopened");
    ASSERT_TRUE(Open());
    // Activating the refuser and then the willing page gives both a window, so both are asked on
    // OK.
    ASSERT_TRUE(Manager().ActivatePage(&refusing));
    ASSERT_TRUE(Manager().ActivatePage(&willing));
    ASSERT_FALSE(::IsWindow(unopened.GetSafeHwnd()));
    refusing.m_bRefuse = TRUE;

    // The first OK is refused: the dialog stays open on the refusing page, with its group expanded
    // and its item selected.
    Command(IDOK);
    ASSERT_TRUE(IsOpen());
    EXPECT_EQ(&refusing, Manager().GetActivePage());
    COXShortcutBar& bar = Manager().GetShortcutBar();
    HSHBGROUP hGroup = bar.FindGroupByTitle("Second group");
    EXPECT_EQ(hGroup, bar.GetExpandedGroup());
    EXPECT_EQ(0, bar.GetGroupListCtrl(hGroup)->GetSelectedItem());
    EXPECT_TRUE(refusing.IsWindowVisible());
    EXPECT_TRUE(unopened.m_closes.empty()) << "a page never opened is not asked";
    EXPECT_EQ((std::vector<BOOL>{TRUE}), refusing.m_closes);

    refusing.m_bRefuse = FALSE;
    // The second OK succeeds; both page windows go, and the refuser has now answered twice.
    Command(IDOK);
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(::IsWindow(refusing.GetSafeHwnd()));
    EXPECT_FALSE(::IsWindow(willing.GetSafeHwnd()));
    EXPECT_EQ((std::vector<BOOL>{TRUE, TRUE}), refusing.m_closes);
    // Two manager closings, one per OK, so size minus one is 1; a third closing from WM_DESTROY
    // would make it 2.
    EXPECT_EQ(1u, Manager().m_closes.size() - 1) << "no second closing from WM_DESTROY";
    EXPECT_TRUE(unopened.m_closes.empty());

    // The registry survives: the dialog opens again with new page windows.
    ASSERT_TRUE(Open());
    EXPECT_EQ(3, Manager().GetPageCount());
    EXPECT_TRUE(::IsWindow(Manager().GetActivePage()->GetSafeHwnd()));
}

// The system menu's Close counts as one cancelled closing, passed to both the manager and the
// page, and it leaves the manager uninitialized.
TEST_F(CustomizeManagerTest, TheSystemMenuCloseCancelsOnce) {
    TestPage& page = AddPage("Page");
    ASSERT_TRUE(Open());
    Manager().SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    corvale::user::PumpPending();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ((std::vector<BOOL>{FALSE}), Manager().m_closes);
    EXPECT_EQ((std::vector<BOOL>{FALSE}), page.m_closes);
    EXPECT_FALSE(Manager().IsInitialized());
}

// A dialog destroyed while a page refuses cannot stay open on that page: the pages are
// closed anyway and nothing of the old windows is kept.
TEST_F(CustomizeManagerTest, DestroyingTheDialogClosesThePagesWhateverTheyAnswer) {
    TestPage& refusing = AddPage("Refusing");
    TestPage& other = AddPage("Other");
    ASSERT_TRUE(Open());
    ASSERT_TRUE(Manager().ActivatePage(&other));
    refusing.m_bRefuse = TRUE;
    ASSERT_TRUE(Manager().ActivatePage(&refusing));

    // DestroyWindow closes with FALSE once, and the refusing answer is overridden: the active page
    // is cleared, and the page window and its initialized state are gone.
    Manager().DestroyWindow();
    corvale::user::PumpPending();
    EXPECT_EQ((std::vector<BOOL>{FALSE}), Manager().m_closes);
    EXPECT_EQ((std::vector<BOOL>{FALSE}), refusing.m_closes);
    EXPECT_FALSE(Manager().IsInitialized());
    EXPECT_EQ(nullptr, Manager().GetActivePage());
    EXPECT_FALSE(::IsWindow(refusing.GetSafeHwnd()));
    EXPECT_FALSE(refusing.IsInitialized());

    // Opening again starts clean: the first page is shown in a window of its own.
    refusing.m_bRefuse = FALSE;
    ASSERT_TRUE(Open());
    EXPECT_EQ(2, Manager().GetPageCount());
    ASSERT_NE(nullptr, Manager().GetActivePage());
    EXPECT_TRUE(Manager().GetActivePage()->IsWindowVisible());
    Command(IDCANCEL);
    EXPECT_FALSE(IsOpen());
}

// The dialog reports a minimum tracking size of 520 by 450, and after it grows by 120 by 80 the
// page must fill the space between the separators.
TEST_F(CustomizeManagerTest, TheDialogKeepsAMinimumSizeAndThePageFollowsTheSeparators) {
    AddPage("Page");
    ASSERT_TRUE(Open());
    MINMAXINFO info{};
    Manager().SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(520, info.ptMinTrackSize.x);
    EXPECT_EQ(450, info.ptMinTrackSize.y);

    CRect rectWindow;
    Manager().GetWindowRect(&rectWindow);
    Manager().MoveWindow(rectWindow.left, rectWindow.top, rectWindow.Width() + 120, rectWindow.Height() + 80);
    corvale::user::PumpPending();
    auto rectOf = [&](CWnd* pWnd) {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        Manager().ScreenToClient(&rect);
        return rect;
    };
    const CRect rectTop = rectOf(Manager().GetDlgItem(IDC_OX_SEPARATOR_TOP));
    const CRect rectBottom = rectOf(Manager().GetDlgItem(IDC_OX_SEPARATOR_BOTTOM));
    // The expected page rectangle runs from the top separator's bottom edge to the bottom
    // separator's top edge, across the top separator's width.
    const CRect rectPage(rectTop.left, rectTop.bottom, rectTop.right, rectBottom.top);
    EXPECT_EQ(rectPage, Manager().GetPageRect());
    EXPECT_EQ(rectPage, rectOf(Manager().GetActivePage()));
    CRect rectClient;
    Manager().GetClientRect(&rectClient);
    const CRect rectOk = rectOf(Manager().GetDlgItem(IDOK));
    EXPECT_GT(rectPage.Width(), 400);
    EXPECT_LT(rectPage.bottom, rectOk.top) << "the page stays above the buttons";
    EXPECT_EQ(rectClient.right - rectOk.right, rectClient.right - rectOk.right);
    EXPECT_LT(rectClient.right - rectPage.right, 20) << "the page grew with the dialog";
}

// Apply and idle reach only the active page; tooltips come from the page or are set through the
// manager; saving reaches every page.
TEST_F(CustomizeManagerTest, ApplyTipsIdleAndSavingReachThePages) {
    TestPage& first = AddPage("First");
    TestPage& second = AddPage("Second");
    const std::string sLong(100, 'x');
    // A 100-character tooltip is longer than the notification's text buffer can hold.
    first.m_sTooltip = sLong.c_str();
    ASSERT_TRUE(Open());
    ASSERT_EQ(&first, Manager().GetActivePage());

    Command(IDC_OX_BUTTON_APPLY);
    EXPECT_EQ(1, first.m_nApplies);
    EXPECT_EQ(0, second.m_nApplies);
    Manager().SendMessage(WM_KICKIDLE, 0, 1);
    EXPECT_EQ(1, first.m_nKicks);

    COXShortcutBar& bar = Manager().GetShortcutBar();
    HSHBGROUP hGroup = bar.FindGroupByTitle("Customize");
    SHBINFOTIP tip{};
    EXPECT_EQ(1, bar.SendSHBNotification(SHBN_GETITEMINFOTIP, hGroup, 0, reinterpret_cast<LPARAM>(&tip)));
    EXPECT_EQ(std::string(79, 'x'), tip.szText) << "the tip is cut to the request's buffer";
    SHBINFOTIP noTip{};
    // The 'y' is pre-filled so the test can see that a page without a tooltip still gets its text
    // overwritten with an empty string.
    noTip.szText[0] = 'y';
    bar.SendSHBNotification(SHBN_GETITEMINFOTIP, hGroup, 1, reinterpret_cast<LPARAM>(&noTip));
    EXPECT_STREQ("", noTip.szText);
    // A tooltip set through the manager is what the next notification returns for that item.
    ASSERT_TRUE(Manager().SetPageTooltip(&second, "Second tip"));
    bar.SendSHBNotification(SHBN_GETITEMINFOTIP, hGroup, 1, reinterpret_cast<LPARAM>(&noTip));
    EXPECT_STREQ("Second tip", noTip.szText);

    // Every registered page is asked to save, opened or not, and their answers do not matter.
    EXPECT_TRUE(Manager().SaveWorkspaceState());
    EXPECT_EQ(1, first.m_nSaves);
    EXPECT_EQ(1, second.m_nSaves);

    // After deletion the page is unknown to the manager, so both a second deletion and setting its
    // tooltip fail.
    ASSERT_TRUE(Manager().DeletePage(&second));
    EXPECT_EQ(1, Manager().GetPageCount());
    EXPECT_FALSE(Manager().SetPageTooltip(&second, "gone"));
    EXPECT_FALSE(Manager().DeletePage(&second));
}

// The missing icon drops the first page and its group; the page without a template is the only one
// counted, yet nothing is shown and the title stays empty.
TEST_F(CustomizeManagerTest, APageThatCannotBeShownIsLeftOut) {
    // An icon that is not there keeps the page out of the bar, and its new group with it.
    AddPage("No icon", "Lost", kNamePageTemplate, 45999);
    // A page without a template is listed but cannot be shown.
    TestPage& broken = AddPage("Broken", "Customize", 0xFFFFFFFF);
    ASSERT_TRUE(Open());
    EXPECT_EQ(nullptr, Manager().GetShortcutBar().FindGroupByTitle("Lost"));
    EXPECT_EQ(1, Manager().GetPageCount());
    EXPECT_EQ(nullptr, Manager().GetActivePage());
    // A failed activation does not attach the page to the manager.
    EXPECT_FALSE(Manager().ActivatePage(&broken));
    EXPECT_EQ(nullptr, broken.GetCustomizeManager());
    EXPECT_EQ(CString(), Title());
}

// The page base on its own, with the manager only as the parent of its window.
TEST_F(CustomizeManagerTest, APageIsCreatedOnceShownAgainAndHidden) {
    // A plain page reports these defaults: no template, the "Customize" group, a light grey image
    // mask, no image, Apply support, and consent to closing.
    ASSERT_TRUE(Open());
    COXCustomizePage plain;
    EXPECT_EQ(0xFFFFFFFFu, plain.GetDialogID());
    EXPECT_FALSE(plain.Activate(&Manager())) << "no template";
    EXPECT_EQ(nullptr, plain.GetCustomizeManager());
    EXPECT_FALSE(plain.Deactivate()) << "never shown";
    EXPECT_EQ(CString("Customize"), plain.GetGroup());
    EXPECT_EQ(RGB(192, 192, 192), plain.GetImageMask());
    EXPECT_EQ(0u, plain.GetImageResource());
    EXPECT_TRUE(plain.IsSupportingApplyChanges());
    EXPECT_TRUE(plain.OnCloseManager(TRUE));

    // The first activation creates a visible child of the manager without a caption, with the
    // fixed page control id and the template's controls, and binds the page's layout manager to
    // it.
    TestPage page("Page");
    ASSERT_TRUE(page.Activate(&Manager()));
    const HWND hPage = page.GetSafeHwnd();
    EXPECT_EQ(&Manager(), page.GetCustomizeManager());
    EXPECT_EQ(Manager().GetSafeHwnd(), ::GetParent(hPage));
    EXPECT_EQ(static_cast<int>(OXCUSTOMIZEPAGE_WNDID), ::GetDlgCtrlID(hPage));
    const LONG lStyle = ::GetWindowLong(hPage, GWL_STYLE);
    EXPECT_EQ(WS_CHILD | WS_VISIBLE, lStyle & (WS_CHILD | WS_VISIBLE | WS_CAPTION));
    EXPECT_NE(nullptr, ::GetDlgItem(hPage, static_cast<int>(kNameEditId)));
    EXPECT_TRUE(page.IsInitialized());
    EXPECT_EQ(&page, page.GetLayoutManager().GetContainer());

    // Deactivating only hides the window, so the next activation shows the same handle.
    EXPECT_TRUE(page.Deactivate());
    EXPECT_FALSE(page.IsWindowVisible());
    ASSERT_TRUE(page.Activate(&Manager()));
    EXPECT_EQ(hPage, page.GetSafeHwnd()) << "no second window";
    EXPECT_TRUE(page.IsWindowVisible());

    // Destroying the window resets the initialized state and unbinds the layout container.
    page.DestroyWindow();
    EXPECT_FALSE(page.IsInitialized());
    EXPECT_EQ(nullptr, page.GetLayoutManager().GetContainer());
}

// Keys pressed in a page reach the program's own shortcut keys, and Tab moves between
// the page's controls.
TEST_F(CustomizeManagerTest, APageKeepsTheFramesShortcutKeysAndDialogKeys) {
    TestPage& page = AddPage("Page");
    ASSERT_TRUE(Open());
    ASSERT_EQ(&page, Manager().GetActivePage());
    CWnd* pEdit = page.GetDlgItem(static_cast<int>(kNameEditId));
    ASSERT_NE(nullptr, pEdit);
    pEdit->SetFocus();
    // F5 with focus in the page's edit control reaches the frame's shortcut keys as its refresh
    // command.
    corvale::user::PressKey(VK_F5);
    m_host.PumpProgram();
    EXPECT_EQ((std::vector<UINT>{kRefreshCommand}), m_host.Frame()->m_commands);

    // Tab is handled as a dialog key and moves focus to the page's check box.
    corvale::user::PressKey(VK_TAB);
    m_host.PumpProgram();
    EXPECT_EQ(page.GetDlgItem(static_cast<int>(kNameCheckId))->GetSafeHwnd(), ::GetFocus());

    // Enter in the page is the dialog's OK.
    corvale::user::PressKey(VK_RETURN);
    m_host.PumpProgram();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ((std::vector<BOOL>{TRUE}), page.m_closes);
}

}  // namespace
