/*
 * Tests whether the cool-controls page makes standard controls on the host's frame cool, meaning
 * attached to the page's organizer. Each test starts the organizer with InitializeCoolControls
 * under kSection, creates plain controls with Plain and asks the organizer through IsCool. The
 * settings come from three places: a master switch and per-kind states stored in the profile, the
 * page's option tree, and the manager's Apply, OK and Cancel buttons. Windows made by Plain must
 * be destroyed before the host stops, so TearDown does that first.
 */
#include "toolkit/customize/cool_controls_page.h"

#include <gtest/gtest.h>

#include "tests/toolkit/customize/customize_host.h"

namespace {

using namespace customize_test;

// Profile section the page reads and writes, holding ConvertCommonToCool and one
// ControlTypeState_n value per kind.
constexpr const char* kSection = "CoolControls";
constexpr int kEditType = 0;
// In the page's tree a kind's item index is its type plus one, so the scroll bar is item 8.
constexpr int kScrollBarType = 7;

class CoolControlsPageTest : public CustomizePageTest<COXCustomizeCoolControlsPage> {
protected:
    void TearDown() override {
        // Restart stops the host and takes the frame's children with it, so handles from before it
        // may already be gone; IsWindow skips those.
        for (HWND hWnd : m_plain)
            if (::IsWindow(hWnd))
                ::DestroyWindow(hWnd);
        CustomizePageTest::TearDown();
    }
    // A standard control on the frame with no object of the program's on it.
    HWND Plain(LPCTSTR lpszClass) {
        // Each control sits 30 pixels below the previous one, so the third is placed at y = 10 +
        // 30 * 2 = 70.
        HWND hWnd = ::CreateWindowEx(0, lpszClass, "", WS_CHILD | WS_VISIBLE, 10, 10 + 30 * static_cast<int>(m_plain.size()),
                                     120, 20, m_host.Frame()->m_hWnd, nullptr, nullptr, nullptr);
        EXPECT_NE(nullptr, hWnd) << lpszClass;
        m_plain.push_back(hWnd);
        // Pumping lets the organizer see the new window before the caller asks IsCool.
        corvale::user::PumpPending();
        return hWnd;
    }
    BOOL IsCool(HWND hWnd) { return m_page->GetOrganizer().IsAttached(hWnd); }
    COXOptionTreeCtrl* Tree() { return PageControl<COXOptionTreeCtrl>(IDC_OX_TREE_COOLCONTROLS); }

    std::vector<HWND> m_plain;
};

// The stored states are read before the organizer starts: a kind of control the user
// switched off is never converted, not even once at start.
TEST_F(CoolControlsPageTest, AtStartAKindSwitchedOffStaysPlain) {
    // Writing before InitializeCoolControls, with the controls created before it too, checks the
    // conversion of windows that already exist at start.
    CustomizeHost::PrepareProfile({{kSection, "ConvertCommonToCool", 1}, {kSection, "ControlTypeState_7", 0}});
    HWND hScroll = Plain("ScrollBar");
    HWND hEdit = Plain("Edit");
    ASSERT_TRUE(m_page->InitializeCoolControls(TRUE, kSection));
    EXPECT_TRUE(IsCool(hEdit));
    EXPECT_FALSE(IsCool(hScroll));
    EXPECT_EQ(0, m_page->GetTypeState(kScrollBarType));
    EXPECT_EQ(1, m_page->GetTypeState(kEditType)) << "a type with no stored state keeps its own";
}

TEST_F(CoolControlsPageTest, AClassOfNoKnownKindIsLeftToTheBaseOrganizer) {
    ASSERT_TRUE(m_page->InitializeCoolControls(TRUE, kSection));
    // The page claims even unknown and lower-case class names, so only the base organizer decides.
    EXPECT_TRUE(m_page->IsConvertible(nullptr, "MyOwnControl"));
    EXPECT_TRUE(m_page->IsConvertible(nullptr, "scrollbar"));
    EXPECT_EQ(CString("Scroll bar"), m_page->GetTypeName(kScrollBarType));
    // The base organizer knows no such class, so it stays plain whatever the page says.
    WNDCLASS wndClass{};
    wndClass.lpfnWndProc = ::DefWindowProc;
    wndClass.lpszClassName = "MyOwnControl";
    ::RegisterClass(&wndClass);
    HWND hOwn = Plain("MyOwnControl");
    EXPECT_FALSE(IsCool(hOwn));
    EXPECT_TRUE(IsCool(Plain("Button")));
}

TEST_F(CoolControlsPageTest, AKindUncheckedAndAppliedStaysPlainInNewWindows) {
    ASSERT_TRUE(m_page->InitializeCoolControls(TRUE, kSection));
    OpenManager();
    ASSERT_NE(nullptr, Tree());
    EXPECT_EQ(1, Tree()->GetCheck(kScrollBarType + 1));
    ASSERT_TRUE(Tree()->SetCheck(kScrollBarType + 1, 0));
    ClickManager(IDC_OX_BUTTON_APPLY);
    EXPECT_FALSE(IsCool(Plain("ScrollBar")));
    EXPECT_TRUE(IsCool(Plain("Edit")));
    EXPECT_TRUE(IsCool(Plain("msctls_trackbar32")));

    // The page's All button checks every kind again in the tree, so Apply converts scroll bars
    // once more.
    ClickPage(IDC_OX_BUTTON_COOLCONTROLS_ALL);
    EXPECT_EQ(1, Tree()->GetCheck(kScrollBarType + 1));
    ClickManager(IDC_OX_BUTTON_APPLY);
    EXPECT_TRUE(IsCool(Plain("ScrollBar")));
}

TEST_F(CoolControlsPageTest, TheMasterSwitchOffLetsGoOfEveryWindow) {
    ASSERT_TRUE(m_page->InitializeCoolControls(TRUE, kSection));
    HWND hEdit = Plain("Edit");
    ASSERT_TRUE(IsCool(hEdit));
    OpenManager();
    SetPageCheck(IDC_OX_CHECK_CONVERT_TO_COOL, FALSE);
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_TREE_COOLCONTROLS));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_COOLCONTROLS_ALL));
    ClickManager(IDC_OX_BUTTON_APPLY);
    // A thread id of zero shows the organizer has stopped, not just skipped new windows.
    EXPECT_EQ(0u, m_page->GetOrganizer().GetThreadID());
    EXPECT_FALSE(IsCool(hEdit));
    EXPECT_FALSE(IsCool(Plain("Edit")));
}

TEST_F(CoolControlsPageTest, OkKeepsTheChoiceAndCancelGoesBackToIt) {
    ASSERT_TRUE(m_page->InitializeCoolControls(TRUE, kSection));
    OpenManager();
    ASSERT_TRUE(Tree()->SetCheck(kScrollBarType + 1, 0));
    ClickManager(IDOK);
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "ConvertCommonToCool"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "ControlTypeState_7"));
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "ControlTypeState_0"));
    // The tree's own state is stored under item index 8, the scroll bar's type 7 plus one.
    EXPECT_EQ(0, CustomizeHost::ProfileInt("CoolControls_TreeControlTypes", "8"));

    // Cancel takes back what the dialog changed, even when it was applied.
    OpenManager();
    SetPageCheck(IDC_OX_CHECK_CONVERT_TO_COOL, FALSE);
    ASSERT_TRUE(Tree()->SetCheck(kScrollBarType + 1, 1));
    ClickManager(IDC_OX_BUTTON_APPLY);
    ASSERT_EQ(0u, m_page->GetOrganizer().GetThreadID());
    // Cancel restores the master switch applied off above, but keeps the scroll bar state saved
    // earlier by OK.
    ClickManager(IDCANCEL);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_TRUE(m_page->IsConverting());
    EXPECT_NE(0u, m_page->GetOrganizer().GetThreadID());
    EXPECT_EQ(0, m_page->GetTypeState(kScrollBarType));
    EXPECT_FALSE(IsCool(Plain("ScrollBar")));

    // A fresh page reads the same registry, so the choices saved by OK must hold for windows made
    // before start.
    Restart();
    HWND hScroll = Plain("ScrollBar");
    HWND hEdit = Plain("Edit");
    ASSERT_TRUE(m_page->InitializeCoolControls(TRUE, kSection));
    EXPECT_FALSE(IsCool(hScroll));
    EXPECT_TRUE(IsCool(hEdit));
    OpenManager();
    EXPECT_EQ(0, Tree()->GetCheck(kScrollBarType + 1));
    EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_OX_CHECK_CONVERT_TO_COOL));
}

}  // namespace

namespace {

// The dialog's own buttons are drawn cool as well; a click on OK still closes it.
TEST_F(CoolControlsPageTest, AClickOnACoolOkButtonClosesTheDialog) {
    ASSERT_TRUE(m_page->InitializeCoolControls(TRUE, kSection));
    OpenManager();
    HWND hOk = m_manager->GetDlgItem(IDOK)->GetSafeHwnd();
    ASSERT_TRUE(IsCool(hOk));
    CRect rect;
    ::GetClientRect(hOk, &rect);
    // The pointer comes over the button before it presses, as a hand moves it.
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(hOk, rect.CenterPoint()));
    m_host.PumpProgram();
    corvale::clock::Advance(200);
    m_host.PumpProgram();
    corvale::user::ClickAt(hOk, rect.CenterPoint());
    m_host.PumpProgram();
    EXPECT_FALSE(IsManagerOpen());
}

}  // namespace
