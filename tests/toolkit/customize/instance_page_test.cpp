// The instances page: the limit it loads, applies, keeps and gives back, and the list of
// running copies it follows.
#include "toolkit/customize/instance_page.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "customize_host.h"
#include "platform/user/test_answers.h"
#include "tests/support/forked_process.h"
#include "toolkit/customize/customize_manager.h"

using namespace customize_test;

namespace {

constexpr const char* kSection = "InstancesTest";

// Another running copy of the program: a child process that enters itself in the list
// and waits until it is killed.
class OtherCopy {
public:
    explicit OtherCopy(const CString& name) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            auto* pCopy = new COXInstanceManager(name);
            (void)pCopy;
            const char done = 'y';
            (void)!write(ready[1], &done, 1);
            pause();
            _exit(0);
        }
        char answer = 0;
        (void)!read(ready[0], &answer, 1);
        close(ready[0]);
        close(ready[1]);
    }
    ~OtherCopy() { End(); }
    void End() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    DWORD Id() const { return static_cast<DWORD>(m_pid); }

private:
    pid_t m_pid = -1;
};

class InstancePageTest : public CustomizeHostTest {
protected:
    void SetUp() override {
        // Copies forked from this test see each other's windows on a desktop of their own.
        setenv("CORVALE_DESKTOP", ("instance-page-" + std::to_string(getpid())).c_str(), 1);
        CustomizeHostTest::SetUp();
        // A quit left in the queue by an earlier program's main window would end every
        // pump before the refresh timer comes.
        MSG msg;
        while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        ASSERT_TRUE(m_host.Start());
        m_page = std::make_unique<COXCustomizeInstanceManagerPage>();
    }
    void TearDown() override {
        m_manager.reset();
        m_page.reset();
        CustomizeHostTest::TearDown();
        unsetenv("CORVALE_DESKTOP");
    }
    // The profile is written before the program starts, as a user's earlier run left it.
    void StartWith(const std::vector<ProfileValue>& values) {
        m_host.Stop();
        CustomizeHost::PrepareProfile(values);
        ASSERT_TRUE(m_host.Start());
    }
    // Opens the customize dialog on the page.
    void Open() {
        m_manager = std::make_unique<COXCustomizeManager>(m_host.Frame());
        ASSERT_TRUE(m_manager->AddPage(m_page.get(), 1));
        ASSERT_TRUE(m_manager->Create(m_host.Frame()));
        ASSERT_TRUE(m_manager->ActivatePage(m_page.get()));
        corvale::user::PumpPending();
    }
    // Opens the page with no limit on the copies; answers the name the copies share.
    CString OpenWithoutLimit() {
        EXPECT_TRUE(m_page->LoadFromProfile(1000, kSection));
        Open();
        return m_page->GetInstanceManager()->GetName();
    }
    void Click(UINT nID) {
        CWnd* pButton = m_page->GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(nullptr, pButton);
        if (pButton->GetStyle() & BS_AUTORADIOBUTTON)
            m_page->CheckRadioButton(IDC_OX_RADIO_NO_LIMIT, IDC_OX_RADIO_LIMIT, static_cast<int>(nID));
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(pButton->m_hWnd));
        corvale::user::PumpPending();
    }
    void CloseManager(UINT nID) {
        m_manager->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
        corvale::user::PumpPending();
    }
    CListCtrl& List() { return *static_cast<CListCtrl*>(m_page->GetDlgItem(IDC_OX_LIST_INSTANCES)); }
    std::vector<DWORD> ListedIds() {
        std::vector<DWORD> ids;
        for (int i = 0; i < List().GetItemCount(); ++i)
            ids.push_back(static_cast<DWORD>(List().GetItemData(i)));
        return ids;
    }
    void Select(int nRow) {
        List().SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        corvale::user::PumpPending();
    }
    BOOL IsEnabled(UINT nID) { return m_page->GetDlgItem(static_cast<int>(nID))->IsWindowEnabled(); }
    // Lets the page's refresh timer run, a period at a time, until the list shows the
    // copies (at most three periods).
    bool ListedWithin(const std::vector<DWORD>& ids) {
        for (int period = 0; period < 3 && ListedIds() != ids; ++period) {
            corvale::clock::Advance(COXCustomizeInstanceManagerPage::kRefreshPeriod);
            corvale::user::PumpUntil([&] { return ListedIds() == ids; }, 2000);
        }
        return ListedIds() == ids;
    }

    std::unique_ptr<COXCustomizeInstanceManagerPage> m_page;
    std::unique_ptr<COXCustomizeManager> m_manager;
};

TEST_F(InstancePageTest, TheLimitComesFromTheProfileAndSelectsItsRadioButton) {
    struct Case {
        int nStored;
        int nRadio;
    };
    for (const Case& c : {Case{1000, 0}, Case{1, 1}, Case{5, 2}}) {
        StartWith({{kSection, "MaxAllowedInstanceNumber", c.nStored}});
        COXCustomizeInstanceManagerPage page;
        ASSERT_TRUE(page.LoadFromProfile(2, kSection));
        EXPECT_EQ(c.nRadio, page.GetInstanceLimitType()) << c.nStored;
        EXPECT_EQ(static_cast<DWORD>(c.nStored), page.GetInstanceManager()->GetMaxInstances()) << c.nStored;
    }
}

TEST_F(InstancePageTest, ALimitOutOfRangeIsRefusedAndChangesNothing) {
    ASSERT_TRUE(m_page->LoadFromProfile(7, nullptr));
    for (int nLimit : {0, -1, 1001}) {
        EXPECT_FALSE(m_page->LoadFromProfile(nLimit, kSection)) << nLimit;
        EXPECT_EQ(7u, m_page->GetInstanceManager()->GetMaxInstances()) << nLimit;
        EXPECT_TRUE(m_page->GetProfileName().IsEmpty()) << "the profile name is not taken";
    }
    // A damaged stored value does not become the limit.
    StartWith({{kSection, "MaxAllowedInstanceNumber", 0}});
    ASSERT_TRUE(m_page->LoadFromProfile(4, kSection));
    EXPECT_EQ(4u, m_page->GetInstanceManager()->GetMaxInstances());
}

TEST_F(InstancePageTest, ThisCopysRowCanBeClosedButNotActivated) {
    ASSERT_TRUE(m_page->LoadFromProfile(1000, kSection));
    Open();
    ASSERT_EQ(std::vector<DWORD>{::GetCurrentProcessId()}, ListedIds());
    EXPECT_EQ(CString("yes"), List().GetItemText(0, 2));
    EXPECT_EQ(CString("Copy 1"), List().GetItemText(0, 0));
    CString count;
    m_page->GetDlgItem(IDC_OX_STATIC_INSTANCE_COUNT)->GetWindowText(count);
    EXPECT_EQ(CString("1"), count);

    EXPECT_FALSE(IsEnabled(IDC_OX_BUTTON_CLOSE_INSTANCE)) << "nothing selected";
    EXPECT_FALSE(IsEnabled(IDC_OX_EDIT_MAX_INSTANCES)) << "no limit: no number to edit";
    Select(0);
    EXPECT_TRUE(IsEnabled(IDC_OX_BUTTON_CLOSE_INSTANCE));
    EXPECT_FALSE(IsEnabled(IDC_OX_BUTTON_ACTIVATE_INSTANCE));
    EXPECT_FALSE(IsEnabled(IDC_OX_BUTTON_BRING_FORWARD));
    // The main window is this program's frame: overlapped, normal size.
    EXPECT_TRUE(IsEnabled(IDC_OX_BUTTON_MAXIMIZE_INSTANCE));
    EXPECT_TRUE(IsEnabled(IDC_OX_BUTTON_MINIMIZE_INSTANCE));
    EXPECT_FALSE(IsEnabled(IDC_OX_BUTTON_RESTORE_INSTANCE));
    Click(IDC_OX_BUTTON_MAXIMIZE_INSTANCE);
    EXPECT_TRUE(m_host.Frame()->IsZoomed());
    EXPECT_FALSE(IsEnabled(IDC_OX_BUTTON_MAXIMIZE_INSTANCE));
    EXPECT_TRUE(IsEnabled(IDC_OX_BUTTON_RESTORE_INSTANCE));
}

TEST_F(InstancePageTest, ApplyOkAndCancelSetKeepAndGiveBackTheLimit) {
    StartWith({{kSection, "MaxAllowedInstanceNumber", 3}});
    ASSERT_TRUE(m_page->LoadFromProfile(1000, kSection));
    EXPECT_EQ(2, m_page->GetInstanceLimitType());
    Open();
    EXPECT_EQ(2, m_page->GetInstanceLimitType());
    EXPECT_TRUE(IsEnabled(IDC_OX_EDIT_MAX_INSTANCES));
    Click(IDC_OX_RADIO_SINGLE);
    EXPECT_FALSE(IsEnabled(IDC_OX_EDIT_MAX_INSTANCES));
    m_manager->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OX_BUTTON_APPLY, BN_CLICKED), 0);
    corvale::user::PumpPending();
    EXPECT_EQ(1u, m_page->GetInstanceManager()->GetMaxInstances()) << "Apply sets the limit at once";
    EXPECT_EQ(3, CustomizeHost::ProfileInt(kSection, "MaxAllowedInstanceNumber")) << "but keeps nothing";

    CloseManager(IDCANCEL);
    EXPECT_EQ(3u, m_page->GetInstanceManager()->GetMaxInstances()) << "Cancel gives the saved limit back";

    Open();
    Click(IDC_OX_RADIO_NO_LIMIT);
    CloseManager(IDOK);
    EXPECT_EQ(1000u, m_page->GetInstanceManager()->GetMaxInstances());
    EXPECT_EQ(1000, CustomizeHost::ProfileInt(kSection, "MaxAllowedInstanceNumber"));
}

TEST_F(InstancePageTest, ANumberOutsideTheRangeKeepsTheDialogOpen) {
    ASSERT_TRUE(m_page->LoadFromProfile(5, kSection));
    Open();
    m_page->SetDlgItemText(IDC_OX_EDIT_MAX_INSTANCES, "1001");
    corvale::user::ResetAnswers();
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    CloseManager(IDOK);
    EXPECT_EQ(1u, corvale::user::ModalRecords().size()) << "the user is told the range";
    EXPECT_TRUE(::IsWindow(m_manager->GetSafeHwnd())) << "OK refused";
    EXPECT_EQ(5u, m_page->GetInstanceManager()->GetMaxInstances());
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "MaxAllowedInstanceNumber"));
}

// A copy that ended and another that started within one period leave the count as it
// was; the list still shows the new copy.
TEST_F(InstancePageTest, TheListFollowsTheRunningCopiesNotOnlyTheirCount) {
    const CString name = OpenWithoutLimit();
    OtherCopy first(name);
    EXPECT_TRUE(ListedWithin({::GetCurrentProcessId(), first.Id()}));

    first.End();
    OtherCopy second(name);
    EXPECT_EQ(2u, m_page->GetInstanceManager()->GetInstanceCount());
    EXPECT_TRUE(ListedWithin({::GetCurrentProcessId(), second.Id()}));

    second.End();
    EXPECT_TRUE(ListedWithin({::GetCurrentProcessId()}));
}

// Another copy runs as its own process with its own main window (its copy of the test's
// frame): its row activates it, restored, and closes it.
TEST_F(InstancePageTest, AnotherCopyIsActivatedRestoredAndClosedFromItsRow) {
    const CString name = OpenWithoutLimit();
    corvale::test::ForkedProcess copy([this, name](corvale::test::ForkedProcess& self) {
        const HWND hFrame = m_host.Frame()->GetSafeHwnd();
        COXInstanceManager manager(name);
        ::ShowWindow(hFrame, SW_MINIMIZE);
        self.Send('r');
        if (!corvale::test::PumpMessagesUntil(
                [hFrame] { return !::IsIconic(hFrame) && ::GetForegroundWindow() == hFrame; }))
            return 1;
        self.Send('a');
        if (!corvale::test::PumpMessagesUntil([hFrame] { return !::IsWindow(hFrame); }))
            return 2;
        self.Send('c');
        return self.Receive() == 'x' ? 0 : 3;
    });
    ASSERT_EQ('r', copy.Receive());
    ASSERT_TRUE(ListedWithin({::GetCurrentProcessId(), copy.Pid()}));
    Select(1);
    EXPECT_TRUE(IsEnabled(IDC_OX_BUTTON_ACTIVATE_INSTANCE));
    EXPECT_TRUE(IsEnabled(IDC_OX_BUTTON_BRING_FORWARD));
    EXPECT_FALSE(IsEnabled(IDC_OX_BUTTON_MINIMIZE_INSTANCE)) << "the other copy is minimized";
    EXPECT_TRUE(IsEnabled(IDC_OX_BUTTON_RESTORE_INSTANCE));

    Click(IDC_OX_BUTTON_ACTIVATE_INSTANCE);
    ASSERT_EQ('a', copy.Receive()) << "the other copy's main window came to the front restored";
    Select(0);
    Select(1);
    EXPECT_TRUE(IsEnabled(IDC_OX_BUTTON_MINIMIZE_INSTANCE)) << "the buttons follow the restored window";
    EXPECT_FALSE(IsEnabled(IDC_OX_BUTTON_RESTORE_INSTANCE));

    Click(IDC_OX_BUTTON_CLOSE_INSTANCE);
    ASSERT_EQ('c', copy.Receive()) << "the other copy's main window closed";
    copy.Send('x');
    EXPECT_EQ(0, copy.Wait());
    EXPECT_TRUE(ListedWithin({::GetCurrentProcessId()}));
}

// Bring forward places the other copy's main window just behind this program's: it rises
// over the other copy's own windows without being activated.
TEST_F(InstancePageTest, BringForwardRaisesTheOtherCopysMainWindowWithoutActivatingIt) {
    const CString name = OpenWithoutLimit();
    corvale::test::ForkedProcess copy([this, name](corvale::test::ForkedProcess& self) {
        const HWND hFrame = m_host.Frame()->GetSafeHwnd();
        COXInstanceManager manager(name);
        // Another window of the copy, over its main window and active.
        const HWND hOther = ::CreateWindowEx(0, "Static", "Other", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100,
                                             nullptr, nullptr, nullptr, nullptr);
        ::SetForegroundWindow(hOther);
        auto frameAboveOther = [hFrame, hOther] {
            for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
                if (h == hFrame)
                    return true;
                if (h == hOther)
                    return false;
            }
            return false;
        };
        if (frameAboveOther())
            return 1;
        self.Send('r');
        if (!corvale::test::PumpMessagesUntil(frameAboveOther))
            return 2;
        self.Send(::GetForegroundWindow() == hOther ? 'f' : 'a');
        return self.Receive() == 'x' ? 0 : 3;
    });
    ASSERT_EQ('r', copy.Receive());
    ASSERT_TRUE(ListedWithin({::GetCurrentProcessId(), copy.Pid()}));
    Select(1);
    ASSERT_TRUE(IsEnabled(IDC_OX_BUTTON_BRING_FORWARD));
    Click(IDC_OX_BUTTON_BRING_FORWARD);
    EXPECT_EQ('f', copy.Receive()) << "the other copy's main window rose over its other window, not activated";
    copy.Send('x');
    EXPECT_EQ(0, copy.Wait());
}

// A button disabled because its row left the list stops being the dialog's default
// button, and one that had the keyboard focus hands it to the list: the dialog's own
// default (OK) shows again and the keyboard keeps working. Both ways the button may have
// become the default: by the dialog's focus handling, or kept while a mouse click put
// the focus on another button.
TEST_F(InstancePageTest, AButtonDisabledWhenItsRowLeavesIsNoLongerTheDefault) {
    const CString name = OpenWithoutLimit();
    const HWND hDialog = m_manager->GetSafeHwnd();
    const HWND hActivate = m_page->GetDlgItem(IDC_OX_BUTTON_ACTIVATE_INSTANCE)->GetSafeHwnd();
    const HWND hClose = m_page->GetDlgItem(IDC_OX_BUTTON_CLOSE_INSTANCE)->GetSafeHwnd();
    auto isDefault = [](HWND hButton) { return (::GetWindowLong(hButton, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON; };
    struct Case {
        const char* name;
        bool mouseFocusOnClose;
    };
    for (const Case& c : {Case{"focus on Activate", false}, Case{"focus moved to Close by a click", true}}) {
        SCOPED_TRACE(c.name);
        OtherCopy other(name);
        ASSERT_TRUE(ListedWithin({::GetCurrentProcessId(), other.Id()}));
        Select(1);
        ASSERT_TRUE(IsEnabled(IDC_OX_BUTTON_ACTIVATE_INSTANCE));
        ::SendMessage(hDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hActivate), TRUE);
        ASSERT_TRUE(isDefault(hActivate)) << "the focused push button is the default";
        ASSERT_FALSE(isDefault(::GetDlgItem(hDialog, IDOK)));
        if (c.mouseFocusOnClose)
            ::SetFocus(hClose);

        other.End();
        ASSERT_TRUE(ListedWithin({::GetCurrentProcessId()}));
        EXPECT_FALSE(IsEnabled(IDC_OX_BUTTON_ACTIVATE_INSTANCE));
        EXPECT_FALSE(isDefault(hActivate)) << "a disabled button is never the default";
        EXPECT_TRUE(isDefault(::GetDlgItem(hDialog, IDOK))) << "the dialog's own default button again";
        EXPECT_EQ(List().GetSafeHwnd(), ::GetFocus()) << "the focus went on to the list, not nowhere";
    }
}

}  // namespace
