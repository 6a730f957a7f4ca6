// What a program sees of another program's top-level windows on the same desktop, as on
// Windows: they are enumerated with the program's own, answer the window queries, take
// posted messages in their own queue and are activated and restored by their own
// process. Each test forks the other program.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/win_error.h"
#include "tests/platform/user/window_test_support.h"
#include "tests/support/forked_process.h"

namespace corvale::user::testing {
namespace {

using corvale::test::ForkedProcess;
using corvale::test::PumpMessagesUntil;

constexpr UINT kTestMessage = WM_APP + 7;
constexpr DWORD kErrorMessageSyncOnly = 1159;

// What the other program's window received: the message's own values.
struct Received {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
Received g_received;
bool g_closed = false;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kTestMessage)
        g_received = Received{msg, wParam, lParam};
    if (msg == WM_DESTROY)
        g_closed = true;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class ForeignWindowsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_received = Received{};
        g_closed = false;
        // Headless programs share a desktop only when they name it; the name is this
        // run's own, so that tests running beside it never meet its windows.
        setenv("CORVALE_DESKTOP", ("foreign-test-" + std::to_string(getpid())).c_str(), 1);
    }
    void TearDown() override {
        WindowTest::TearDown();
        unsetenv("CORVALE_DESKTOP");
    }

    static HWND CreateRecordingWindow(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, HWND owner = nullptr,
                                      DWORD exStyle = 0) {
        return CreateWindowExA(exStyle, TestClass("CorvaleForeignRecording", RecordingProc), "Other", style, 40, 40,
                               300, 200, owner, nullptr, nullptr, nullptr);
    }

    // The other program's top-level windows, in the order EnumWindows gives them.
    static std::vector<HWND> WindowsOf(DWORD processId) {
        struct Search {
            DWORD processId;
            std::vector<HWND> found;
        } search{processId, {}};
        EnumWindows(
            [](HWND hwnd, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lParam);
                DWORD owner = 0;
                GetWindowThreadProcessId(hwnd, &owner);
                if (owner == s->processId)
                    s->found.push_back(hwnd);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
};

TEST_F(ForeignWindowsTest, AnotherProgramsWindowIsSeenTakesAPostAndClosesOnWmClose) {
    ForkedProcess other([](ForkedProcess& self) {
        HWND main = CreateRecordingWindow();
        HWND tool = CreateRecordingWindow(WS_POPUP | WS_VISIBLE, main, WS_EX_TOOLWINDOW);
        if (!main || !tool)
            return 1;
        self.Send('r');
        if (!PumpMessagesUntil([] { return g_received.message == kTestMessage; }))
            return 2;
        self.SendValue(g_received);
        if (!PumpMessagesUntil([] { return g_closed; }))
            return 3;
        self.Send('c');
        return self.Receive() == 'x' ? 0 : 4;
    });
    ASSERT_TRUE(other.Started());
    ASSERT_EQ('r', other.Receive());

    std::vector<HWND> seen = WindowsOf(other.Pid());
    ASSERT_EQ(2u, seen.size()) << "EnumWindows lists the other program's two top-level windows";
    HWND main = seen[0];
    HWND tool = seen[1];
    EXPECT_TRUE(IsWindow(main));
    DWORD processId = 0;
    EXPECT_NE(0u, GetWindowThreadProcessId(main, &processId)) << "the thread that made it";
    EXPECT_EQ(other.Pid(), processId);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(main, GWL_STYLE));
    EXPECT_EQ(static_cast<DWORD>(WS_VISIBLE | WS_CAPTION), style & (WS_VISIBLE | WS_CAPTION | WS_DISABLED | WS_MINIMIZE));
    EXPECT_EQ(nullptr, GetWindow(main, GW_OWNER));
    EXPECT_EQ(main, GetWindow(tool, GW_OWNER)) << "the owner is the stand-in for the other program's main window";
    EXPECT_TRUE(GetWindowLongA(tool, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_FALSE(IsZoomed(main));
    EXPECT_EQ(nullptr, GetWindow(main, GW_CHILD)) << "its children are its own";

    // What needs the window itself fails as for a window this program cannot use: it is
    // never taken for a window of this program.
    SetLastError(0);
    RECT rect{};
    EXPECT_FALSE(GetWindowRect(main, &rect));
    EXPECT_EQ(0, SendMessageA(main, WM_GETTEXTLENGTH, 0, 0)) << "sending to another program is not offered";
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(main));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    SetLastError(0);
    EXPECT_EQ(0, SetWindowLongA(main, GWL_STYLE, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    SetLastError(0);
    EXPECT_EQ(0, GetWindowLongPtrA(main, GWLP_WNDPROC)) << "its procedure is an address in the other program";
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
    SetLastError(0);
    char text[] = "pointer";
    EXPECT_FALSE(PostMessageA(main, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) << "no pointer crosses";
    EXPECT_EQ(kErrorMessageSyncOnly, GetLastError());

    ASSERT_TRUE(PostMessageA(main, kTestMessage, 1234, -5));
    Received got;
    ASSERT_TRUE(other.ReceiveValue(&got));
    EXPECT_EQ(kTestMessage, got.message);
    EXPECT_EQ(1234u, got.wParam);
    EXPECT_EQ(-5, got.lParam);

    ASSERT_TRUE(PostMessageA(main, WM_CLOSE, 0, 0));
    ASSERT_EQ('c', other.Receive()) << "the other program's window was destroyed by its default procedure";
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(tool)) << "owned windows go with their owner";
    EXPECT_TRUE(WindowsOf(other.Pid()).empty());
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(main, kTestMessage, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    other.Send('x');
    EXPECT_EQ(0, other.Wait());
}

TEST_F(ForeignWindowsTest, ActivatingAndRestoringAreCarriedOutByTheOwningProgram) {
    ForkedProcess other([](ForkedProcess& self) {
        HWND main = CreateRecordingWindow();
        ShowWindow(main, SW_MINIMIZE);
        self.Send('r');
        if (!PumpMessagesUntil([main] { return !IsIconic(main) && GetForegroundWindow() == main; }))
            return 1;
        self.Send('a');
        return self.Receive() == 'x' ? 0 : 2;
    });
    ASSERT_TRUE(other.Started());
    ASSERT_EQ('r', other.Receive());
    std::vector<HWND> seen = WindowsOf(other.Pid());
    ASSERT_EQ(1u, seen.size());
    HWND main = seen[0];
    EXPECT_TRUE(IsIconic(main));
    EXPECT_TRUE(GetWindowLongA(main, GWL_STYLE) & WS_MINIMIZE);

    EXPECT_TRUE(SetForegroundWindow(main));
    EXPECT_TRUE(ShowWindow(main, SW_RESTORE)) << "it was visible";
    ASSERT_EQ('a', other.Receive()) << "the other program restored and activated its window";
    EXPECT_FALSE(IsIconic(main)) << "the desktop's table follows the restored window";
    other.Send('x');
    EXPECT_EQ(0, other.Wait());
}

// Another program's top-level windows are placed, stacked and brought to the top by
// that program itself; the caller does not wait for it. A window placed behind a window
// of a third program (here the caller's own) comes to the top of its own program's
// windows, and one placed behind a window of its own program goes just below that one.
TEST_F(ForeignWindowsTest, PlacingAndStackingAreCarriedOutByTheOwningProgram) {
    ForkedProcess other([](ForkedProcess& self) {
        HWND first = CreateRecordingWindow();
        HWND second = CreateRecordingWindow();
        self.Send('r');
        auto firstOnTop = [first, second] {
            return GetTopWindow(nullptr) == first && GetWindow(first, GW_HWNDNEXT) == second;
        };
        auto secondOnTop = [first, second] {
            return GetTopWindow(nullptr) == second && GetWindow(second, GW_HWNDNEXT) == first;
        };
        if (!PumpMessagesUntil(firstOnTop))
            return 1;
        self.Send('1');
        if (!PumpMessagesUntil([&] {
                RECT r{};
                GetWindowRect(second, &r);
                return secondOnTop() && r.left == 10 && r.top == 20 && r.right == 310;
            }))
            return 2;
        self.Send('2');
        if (!PumpMessagesUntil(firstOnTop))
            return 3;
        SetForegroundWindow(first);
        self.Send('3');
        if (!PumpMessagesUntil([&] { return secondOnTop() && GetForegroundWindow() == second; }))
            return 4;
        self.Send('4');
        return self.Receive() == 'x' ? 0 : 5;
    });
    ASSERT_TRUE(other.Started());
    ASSERT_EQ('r', other.Receive());
    std::vector<HWND> seen = WindowsOf(other.Pid());
    ASSERT_EQ(2u, seen.size());
    const HWND first = seen[0];
    const HWND second = seen[1];
    HWND own = CreateRecordingWindow();
    m_created.push_back(own);

    EXPECT_TRUE(SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ('1', other.Receive()) << "the other program brought its first window to the top";
    EXPECT_TRUE(SetWindowPos(second, own, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS));
    EXPECT_EQ('2', other.Receive()) << "behind this program's window: on top of its own, moved";
    EXPECT_TRUE(SetWindowPos(second, first, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ('3', other.Receive()) << "behind its sibling in its own program";
    EXPECT_TRUE(BringWindowToTop(second));
    EXPECT_EQ('4', other.Receive()) << "brought to the top and activated";

    // A window to place behind that is no window fails the call, as on Windows.
    SetLastError(0);
    EXPECT_FALSE(SetWindowPos(first, reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7ffffff1)), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    other.Send('x');
    EXPECT_EQ(0, other.Wait());
    SetLastError(0);
    EXPECT_FALSE(SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
}

TEST_F(ForeignWindowsTest, AProgramThatEndedOrIsOnAnotherDesktopShowsNoWindows) {
    ForkedProcess ended([](ForkedProcess& self) {
        CreateRecordingWindow();
        self.Send('r');
        self.Receive();
        return 0;
    });
    ForkedProcess elsewhere([](ForkedProcess& self) {
        setenv("CORVALE_DESKTOP", "foreign-test-elsewhere", 1);
        CreateRecordingWindow();
        self.Send('r');
        self.Receive();
        return 0;
    });
    ForkedProcess unnamed([](ForkedProcess& self) {
        unsetenv("CORVALE_DESKTOP");
        CreateRecordingWindow();
        self.Send('r');
        self.Receive();
        return 0;
    });
    ASSERT_EQ('r', ended.Receive());
    ASSERT_EQ('r', elsewhere.Receive());
    ASSERT_EQ('r', unnamed.Receive());
    std::vector<HWND> seen = WindowsOf(ended.Pid());
    ASSERT_EQ(1u, seen.size());
    EXPECT_TRUE(WindowsOf(elsewhere.Pid()).empty()) << "another desktop's windows";
    EXPECT_TRUE(WindowsOf(unnamed.Pid()).empty()) << "a headless program that names no desktop shares none";

    // Killed: its windows stay in the table, but no one sees them any more.
    ended.Kill();
    EXPECT_FALSE(IsWindow(seen[0]));
    EXPECT_TRUE(WindowsOf(ended.Pid()).empty());
    SetLastError(0);
    EXPECT_FALSE(PostMessageA(seen[0], WM_CLOSE, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE), GetLastError());
    EXPECT_FALSE(SetForegroundWindow(seen[0]));
    elsewhere.Send('x');
    unnamed.Send('x');
    EXPECT_EQ(0, elsewhere.Wait());
    EXPECT_EQ(0, unnamed.Wait());
}

// A program that leaves its desktop and joins it again at once (tests name a desktop in
// turn) keeps taking posts from the others.
TEST_F(ForeignWindowsTest, AProgramThatRejoinsItsDesktopStillTakesPosts) {
    const std::string desktop = getenv("CORVALE_DESKTOP");
    HWND own = CreateRecordingWindow();
    m_created.push_back(own);
    auto rejoin = [&desktop] {
        EnumWindows([](HWND, LPARAM) -> BOOL { return TRUE; }, 0);
        setenv("CORVALE_DESKTOP", desktop.c_str(), 1);
        EnumWindows([](HWND, LPARAM) -> BOOL { return TRUE; }, 0);
    };
    for (int round = 0; round < 3; ++round) {
        unsetenv("CORVALE_DESKTOP");
        rejoin();
    }
    const DWORD self = static_cast<DWORD>(getpid());
    ForkedProcess other([self](ForkedProcess&) {
        std::vector<HWND> seen = WindowsOf(self);
        return seen.size() == 1 && PostMessageA(seen[0], kTestMessage, 7, 8) ? 0 : 1;
    });
    EXPECT_EQ(0, other.Wait()) << "the other program saw this one's window and posted to it";
    EXPECT_TRUE(PumpMessagesUntil([] { return g_received.message == kTestMessage; }));
    EXPECT_EQ(7u, g_received.wParam);
}

// This program's own windows are never stand-ins, and a foreign stand-in never names one
// of them: handles of the two kinds never meet.
TEST_F(ForeignWindowsTest, OwnWindowsKeepTheirHandlesAndAreListedFirst) {
    HWND own = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ForkedProcess other([](ForkedProcess& self) {
        // The copy starts with a copy of the test's window; once it uses the window
        // system, it shows it as its own.
        EnumWindows([](HWND, LPARAM) -> BOOL { return TRUE; }, 0);
        self.Send('r');
        self.Receive();
        return 0;
    });
    ASSERT_EQ('r', other.Receive());
    std::vector<HWND> all = WindowsOf(other.Pid());
    ASSERT_EQ(1u, all.size()) << "the copy's window, under a handle of its own";
    EXPECT_NE(own, all[0]);
    DWORD processId = 0;
    GetWindowThreadProcessId(own, &processId);
    EXPECT_EQ(static_cast<DWORD>(getpid()), processId);
    HWND first = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            *reinterpret_cast<HWND*>(lParam) = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&first));
    EXPECT_EQ(own, first);
    other.Send('x');
    EXPECT_EQ(0, other.Wait());
}

}  // namespace
}  // namespace corvale::user::testing
