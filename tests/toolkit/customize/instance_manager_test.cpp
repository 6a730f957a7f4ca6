/*
 * Tests the instance manager, which keeps a shared list of the processes running under a name and
 * sends their main windows messages as copies come and go. The fixture makes a recording window
 * the process's only top-level window, so the manager finds it as the main window, and the test
 * reads back what it received through Messages and Heard. Several tests fork real child processes,
 * which either talk through ForkedProcess's one-character Send and Receive or report through a raw
 * pipe. That way the list is shared across processes, and copies that end cleanly or are killed
 * can be seen to leave it. Names carry the process id so runs never share a list.
 */
#include "toolkit/customize/instance_manager.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

#include "tests/support/forked_process.h"
#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;
using corvale::test::ForkedProcess;
using corvale::test::PumpMessagesUntil;

// A main window that records the instance messages and closes it receives.
class RecordingMainWnd : public CWnd {
public:
    // Messages reads each kept message's lParam as the process id it carries.
    std::vector<MSG> m_received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Only the two instance messages and WM_CLOSE are recorded.
        if (message == WM_OX_INSTANCE_ADDED || message == WM_OX_INSTANCE_REMOVED || message == WM_CLOSE) {
            m_received.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
            // WM_CLOSE is swallowed so the window survives, letting a test count close requests
            // instead of losing its main window.
            if (message == WM_CLOSE)
                return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class InstanceManagerTest : public CoolTest {
protected:
    void SetUp() override {
        CoolTest::SetUp();
        // Copies forked from this test see each other's windows on a desktop of their own.
        setenv("CORVALE_DESKTOP", Name("InstancesDesktop"), 1);
        // The main window is the process's only top-level window.
        m_parent.DestroyWindow();
        // Created after m_parent is destroyed, so FindMainWindow has only this window to find.
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                    nullptr, nullptr));
    }
    void TearDown() override {
        // Some tests destroy the main window themselves, hence the check.
        if (::IsWindow(m_main.m_hWnd))
            m_main.DestroyWindow();
        CoolTest::TearDown();
        unsetenv("CORVALE_DESKTOP");
    }
    // Tells whether a message of this kind carried this process id in its lParam.
    bool Heard(UINT message, DWORD dwProcessId) const {
        const std::vector<UINT> ids = Messages(message);
        return std::find(ids.begin(), ids.end(), dwProcessId) != ids.end();
    }
    // A copy of the program under the same name: its main window is its copy of the
    // test's. It answers 'r' once running and 'c' once told to close, and ends when the
    // test says so; with `disabled` its main window is disabled as by a modal dialog.
    std::unique_ptr<ForkedProcess> StartCopy(const CString& name, bool disabled = false) {
        // The lambda runs in the forked child, which has its own copy of m_main, including
        // messages recorded before the fork; hence the clear.
        auto copy = std::make_unique<ForkedProcess>([this, name, disabled](ForkedProcess& self) {
            m_main.m_received.clear();
            COXInstanceManager manager(name);
            if (disabled)
                m_main.EnableWindow(FALSE);
            self.Send('r');
            // If no close request comes before the pump gives up, the child ends with 1, and the
            // parent's Wait shows it.
            if (!PumpMessagesUntil([this] { return !Messages(WM_CLOSE).empty(); }))
                return 1;
            self.Send('c');
            // The child ends with 0 only when the parent sends 'x'.
            return self.Receive() == 'x' ? 0 : 2;
        });
        // Blocks until the child is listed, so copies started one after another are listed in
        // order.
        EXPECT_EQ('r', copy->Receive()) << "the copy started";
        return copy;
    }
    // A name no other test used.
    CString Name(const char* what) const {
        CString name;
        // For example, "First_4321" when the process id is 4321.
        name.Format("%s_%u", what, static_cast<unsigned>(::GetCurrentProcessId()));
        return name;
    }
    std::vector<UINT> Messages(UINT message) const {
        std::vector<UINT> found;
        for (const MSG& msg : m_main.m_received)
            if (msg.message == message)
                found.push_back(static_cast<UINT>(msg.lParam));
        return found;
    }

    RecordingMainWnd m_main;
};

TEST_F(InstanceManagerTest, TheFirstCopySeesOneOfOneAndASecondIsTold) {
    const DWORD self = ::GetCurrentProcessId();
    COXInstanceManager first(Name("First"));
    // The defaults: a limit of 1, and a count of 1 that includes this copy.
    EXPECT_EQ(1u, first.GetMaxInstances());
    EXPECT_EQ(1u, first.GetInstanceCount());
    EXPECT_FALSE(first.HasOtherInstances());
    // Within the limit, the check answers FALSE.
    EXPECT_FALSE(first.CheckInstanceLimit(TRUE));
    EXPECT_EQ(HWND(m_main.m_hWnd), COXInstanceManager::FindMainWindow(self));
    Pump();
    EXPECT_TRUE(Messages(WM_OX_INSTANCE_ADDED).empty()) << "no other copy to tell";
    {
        // A second manager under the same name in the same process: both list this process, so the
        // first's window hears of an added copy carrying this process id.
        COXInstanceManager second(Name("First"));
        EXPECT_EQ(2u, first.GetInstanceCount());
        EXPECT_TRUE(second.HasOtherInstances());
        Pump();
        EXPECT_EQ(std::vector<UINT>{self}, Messages(WM_OX_INSTANCE_ADDED)) << "the added copy's process id";
        // Minimized first so that the restoring done by CheckInstanceLimit(TRUE) can be seen.
        m_main.ShowWindow(SW_MINIMIZE);
        EXPECT_TRUE(second.CheckInstanceLimit(TRUE));
        EXPECT_FALSE(m_main.GetStyle() & WS_MINIMIZE) << "the other copy's main window was restored";
        EXPECT_EQ(m_main.m_hWnd, ::GetForegroundWindow());
    }
    // Leaving the block destroys the second manager, which takes itself off the list and is heard
    // of as removed.
    Pump();
    EXPECT_EQ(std::vector<UINT>{self}, Messages(WM_OX_INSTANCE_REMOVED));
    EXPECT_EQ(1u, first.GetInstanceCount());
    EXPECT_FALSE(first.RemoveInstance(12345678)) << "not listed";
    CDWordArray ids;
    ASSERT_TRUE(first.GetInstanceList(ids));
    ASSERT_EQ(1, ids.GetSize());
    EXPECT_EQ(self, ids[0]);
}

TEST_F(InstanceManagerTest, OtherNamesKeepTheirOwnListsAndData) {
    // Both names get their own list, limit and additional data; a change under one leaves the
    // other as it was.
    COXInstanceManager one(Name("One"), 16);
    COXInstanceManager two(Name("Two"), 16);
    COXInstanceManager twoAgain(Name("Two"), 16);
    EXPECT_EQ(1u, one.GetInstanceCount());
    EXPECT_EQ(2u, two.GetInstanceCount());
    ASSERT_TRUE(one.SetMaxInstances(5));
    EXPECT_EQ(1u, two.GetMaxInstances());
    auto* pShared = static_cast<char*>(two.MapAdditionalData());
    ASSERT_NE(nullptr, pShared);
    // The mutex guards the shared block, which twoAgain maps under the same name.
    two.GetAdditionalDataMutex().Lock();
    pShared[0] = 'x';
    two.GetAdditionalDataMutex().Unlock();
    EXPECT_EQ('x', static_cast<char*>(twoAgain.MapAdditionalData())[0]);
    // Data under another name starts zeroed.
    EXPECT_EQ(0, static_cast<char*>(one.MapAdditionalData())[0]);
}

TEST_F(InstanceManagerTest, TheListHoldsAThousandCopies) {
    // Without a main window no copy is told of the others: a thousand copies would post
    // half a million notices here.
    m_main.DestroyWindow();
    COXInstanceManager manager(Name("Full"));
    const DWORD self = ::GetCurrentProcessId();
    // The loop starts at 1 because the manager already lists this process. Adding 999 more reaches
    // kMaxListedInstances, which the test expects to be 1000.
    for (DWORD i = 1; i < COXInstanceManager::kMaxListedInstances; ++i)
        ASSERT_TRUE(manager.AddInstance(self)) << i;
    EXPECT_EQ(1000u, manager.GetInstanceCount());
    // A full list refuses the entry and keeps its count.
    EXPECT_FALSE(manager.AddInstance(self)) << "the 1001st copy";
    EXPECT_EQ(1000u, manager.GetInstanceCount());
    // Leaves only the manager's own entry for its destructor.
    for (DWORD i = 1; i < COXInstanceManager::kMaxListedInstances; ++i)
        manager.RemoveInstance(self);
}

TEST_F(InstanceManagerTest, SurplusCopiesAreClosedAndADisabledOneMakesThisCopyGo) {
    const DWORD self = ::GetCurrentProcessId();
    COXInstanceManager manager(Name("Surplus"));
    // Three entries now, all of them this process.
    manager.AddInstance(self);
    manager.AddInstance(self);
    // Lowering the limit with TRUE asks the surplus copies to close. Here each is this process, so
    // one WM_CLOSE arrives.
    ASSERT_TRUE(manager.SetMaxInstances(1, TRUE));
    EXPECT_EQ(1u, manager.GetMaxInstances());
    Pump();
    // Every listed copy is this process, which is skipped: it closes its own window.
    EXPECT_EQ(1u, Messages(WM_CLOSE).size());
    m_main.EnableWindow(FALSE);
    // A disabled main window is not closed, and the call fails.
    EXPECT_FALSE(COXInstanceManager::CloseInstance(self)) << "a window disabled by a modal dialog stays";
    m_main.EnableWindow(TRUE);
    manager.RemoveInstance(self);
    manager.RemoveInstance(self);
}

// A copy killed with SIGKILL never removes itself; it must not count toward the limit.
TEST_F(InstanceManagerTest, ACopyKilledMidRunNoLongerCounts) {
    const CString name = Name("Killed");
    COXInstanceManager manager(name);
    // The child reports through the pipe once it is listed, before the parent goes on.
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never deleted, and pause never returns, so the child keeps its entry until SIGKILL ends
        // it without running any destructor.
        auto* pCopy = new COXInstanceManager(name);
        const char done = pCopy->GetInstanceCount() == 2 ? 'y' : 'n';
        (void)!write(ready[1], &done, 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(1, read(ready[0], &answer, 1));
    EXPECT_EQ('y', answer) << "the second copy saw two";
    EXPECT_EQ(2u, manager.GetInstanceCount());
    // FALSE checks without activating anything: 2 copies exceed the limit of 1.
    EXPECT_TRUE(manager.CheckInstanceLimit(FALSE));
    kill(child, SIGKILL);
    // Reaping the child ensures its process no longer runs when the count is read.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(1u, manager.GetInstanceCount()) << "the killed copy left the list";
    EXPECT_FALSE(manager.CheckInstanceLimit(FALSE));
    close(ready[0]);
    close(ready[1]);
}

TEST_F(InstanceManagerTest, ACopyThatEndsCleanlyLeavesTheList) {
    const CString name = Name("Clean");
    COXInstanceManager manager(name);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            COXInstanceManager copy(name);
            if (copy.GetInstanceCount() != 2)
                _exit(2);
        }
        _exit(0);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw two copies";
    EXPECT_EQ(1u, manager.GetInstanceCount());
}

TEST_F(InstanceManagerTest, ADamagedCountIsClamped) {
    const CString name = Name("Damaged");
    COXInstanceManager manager(name);
    // The mapping's name is the fixed prefix followed by the instance name.
    HANDLE hMapping = ::OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, "COXInstanceManager_FileMap_" + name);
    ASSERT_NE(nullptr, hMapping);
    // Only the first two DWORDs are mapped; the test treats the second as the stored count.
    auto* pFields = static_cast<DWORD*>(::MapViewOfFile(hMapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 8));
    ASSERT_NE(nullptr, pFields);
    pFields[1] = 0x7FFFFFFF;
    // The test expects an oversized count to be clamped to the list's size, and then only running
    // processes to be counted, leaving 1.
    EXPECT_LE(manager.GetInstanceCount(), COXInstanceManager::kMaxListedInstances);
    EXPECT_EQ(1u, manager.GetInstanceCount()) << "the slots beyond the real copies hold no running process";
    ::UnmapViewOfFile(pFields);
    ::CloseHandle(hMapping);
}

// The other copies run as separate processes: each sees the others' main windows.
TEST_F(InstanceManagerTest, ASecondCopyBringsTheFirstForwardRestoredAndBothHearOfIt) {
    const CString name = Name("SecondCopy");
    COXInstanceManager first(name);
    m_main.ShowWindow(SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(m_main.IsIconic());
    ForkedProcess second([name](ForkedProcess& self) {
        COXInstanceManager manager(name);
        // One character reports both the count of 2 and the exceeded limit.
        self.Send(manager.GetInstanceCount() == 2 && manager.CheckInstanceLimit(TRUE) ? 'y' : 'n');
        return self.Receive() == 'x' ? 0 : 2;
    });
    ASSERT_TRUE(second.Started());
    EXPECT_EQ('y', second.Receive()) << "the second copy found the limit exceeded";
    // Pumped until the change shows, since it comes from the other process.
    EXPECT_TRUE(PumpMessagesUntil([&] {
        return !m_main.IsIconic() && ::GetForegroundWindow() == m_main.m_hWnd;
    })) << "the first copy's main window came to the front restored";
    EXPECT_TRUE(PumpMessagesUntil([&] { return Heard(WM_OX_INSTANCE_ADDED, second.Pid()); }))
        << "the first copy heard of the second, with its process id";
    // After 'x' the child returns and its manager ends, which the first copy hears of as a
    // removal.
    second.Send('x');
    EXPECT_EQ(0, second.Wait());
    EXPECT_TRUE(PumpMessagesUntil([&] { return Heard(WM_OX_INSTANCE_REMOVED, second.Pid()); }))
        << "and of its end";
    EXPECT_EQ(1u, first.GetInstanceCount());
}

TEST_F(InstanceManagerTest, TheOldestCopyActivatesTheSecondOldest) {
    const CString name = Name("Oldest");
    COXInstanceManager first(name);
    ForkedProcess second([this, name](ForkedProcess& self) {
        COXInstanceManager manager(name);
        // The child minimizes its copy of the main window and waits for the oldest copy to restore
        // it.
        m_main.ShowWindow(SW_MINIMIZE);
        self.Send('r');
        if (!PumpMessagesUntil([this] { return !m_main.IsIconic() && ::GetForegroundWindow() == m_main.m_hWnd; }))
            return 1;
        self.Send('a');
        return self.Receive() == 'x' ? 0 : 2;
    });
    ASSERT_EQ('r', second.Receive());
    // The oldest copy is over the limit; the test expects the second-oldest to be activated, not
    // this one.
    EXPECT_TRUE(first.CheckInstanceLimit(TRUE));
    EXPECT_EQ('a', second.Receive()) << "the second copy's main window came to the front restored";
    EXPECT_TRUE(m_main.GetStyle() & WS_VISIBLE) << "this copy's own window was left alone";
    second.Send('x');
    EXPECT_EQ(0, second.Wait());
}

TEST_F(InstanceManagerTest, ALimitOfOneClosesTheTwoNewestCopies) {
    const CString name = Name("LimitOne");
    COXInstanceManager first(name);
    // StartCopy waits for each copy to be listed, so the third is the newest.
    std::unique_ptr<ForkedProcess> second = StartCopy(name);
    std::unique_ptr<ForkedProcess> third = StartCopy(name);
    ASSERT_EQ(3u, first.GetInstanceCount());
    // Lowering the limit to 1 from the oldest copy closes the two newest, and this copy gets no
    // WM_CLOSE.
    ASSERT_TRUE(first.SetMaxInstances(1, TRUE));
    EXPECT_EQ('c', third->Receive()) << "the newest copy was told to close";
    EXPECT_EQ('c', second->Receive()) << "and the next newest";
    Pump();
    EXPECT_TRUE(Messages(WM_CLOSE).empty()) << "the copy that asked stays";
    third->Send('x');
    second->Send('x');
    EXPECT_EQ(0, third->Wait());
    EXPECT_EQ(0, second->Wait());
    // After the children end, the count is polled until it falls back to 1.
    EXPECT_TRUE(PumpMessagesUntil([&] { return first.GetInstanceCount() == 1; }));
}

TEST_F(InstanceManagerTest, ACopyBusyInAModalDialogMakesThisCopyCloseInstead) {
    const CString name = Name("Busy");
    COXInstanceManager first(name);
    // The second copy's main window is disabled, so CloseInstance refuses it.
    std::unique_ptr<ForkedProcess> second = StartCopy(name, true);
    std::unique_ptr<ForkedProcess> third = StartCopy(name);
    ASSERT_TRUE(first.SetMaxInstances(1, TRUE));
    EXPECT_EQ('c', third->Receive()) << "the newest copy was told to close";
    // In its place this copy's own main window is told to close.
    EXPECT_TRUE(PumpMessagesUntil([&] { return !Messages(WM_CLOSE).empty(); }))
        << "this copy closes itself in place of the disabled one";
    third->Send('x');
    EXPECT_EQ(0, third->Wait());
    // Never told to close, the second copy is still pumping, so it is killed rather than sent 'x'.
    second->Kill();  // it was never told to close
}

}  // namespace
