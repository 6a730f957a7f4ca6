// The position and show machinery as Windows runs it, one table a family: the flags
// WINDOWPOS carries, the WM_SIZE and WM_MOVE that follow (or not), the messages of
// creation, the CBT hook's minimise and maximise notices, children of hidden parents,
// placements and the painting calls.
#include "platform/user/window_pos.h"

#include <algorithm>

#include "platform/user/hooks.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

constexpr unsigned kInDefProc = kSpySent | kSpyDefWindowProc;

struct PosRecord {
    HWND hwnd;
    UINT message;
    UINT flags;
};
std::vector<PosRecord> g_positions;

// Records the flags of every WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
LRESULT CALLBACK FlagsProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_WINDOWPOSCHANGING || msg == WM_WINDOWPOSCHANGED)
        g_positions.push_back({hwnd, msg, reinterpret_cast<const WINDOWPOS*>(lParam)->flags});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* FlagsClass() {
    return TestClass("CorvaleFlagsWindow", FlagsProc);
}

// Makes itself visible from WM_CREATE, as some classes do.
LRESULT CALLBACK SelfShowingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE)
        SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | WS_VISIBLE);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::vector<SpyMessage> Only(const MessageSpy& spy, HWND h, std::initializer_list<UINT> messages) {
    std::vector<SpyMessage> kept;
    for (const SpyMessage& m : spy.Messages())
        if ((!h || m.hwnd == h) && std::find(messages.begin(), messages.end(), m.message) != messages.end())
            kept.push_back(m);
    return kept;
}

int Count(const MessageSpy& spy, HWND h, UINT message) {
    return static_cast<int>(Only(spy, h, {message}).size());
}

// The flags of the first record of `message` for `h`; fails the test when there is none.
UINT FirstFlags(HWND h, UINT message) {
    for (const PosRecord& r : g_positions)
        if (r.hwnd == h && r.message == message)
            return r.flags;
    ADD_FAILURE() << "no " << MessageName(message);
    return 0;
}

class WindowPosSequenceTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_positions.clear();
    }
};

// A change that leaves the client area's size or place alone says so with
// SWP_NOCLIENTSIZE / SWP_NOCLIENTMOVE, and the default procedure then sends no WM_SIZE
// or WM_MOVE: activating a window or redrawing its frame lays nothing out again.
TEST_F(WindowPosSequenceTest, UnchangedClientAreaSendsNoSizeOrMove) {
    struct Case {
        const char* name;
        void (*change)(HWND window, HWND other);
        bool clientSized;
        bool clientMoved;
    } const cases[] = {
        {"activated", [](HWND h, HWND) { SetActiveWindow(h); }, false, false},
        {"brought to the top", [](HWND h, HWND) { BringWindowToTop(h); }, false, false},
        {"frame changed, same frame",
         [](HWND h, HWND) {
             SetWindowPos(h, nullptr, 0, 0, 0, 0,
                          SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         false, false},
        {"hidden and shown again",
         [](HWND h, HWND) {
             ShowWindow(h, SW_HIDE);
             ShowWindow(h, SW_SHOW);
         },
         false, false},
        {"moved",
         [](HWND h, HWND) {
             SetWindowPos(h, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         false, true},
        {"sized from the right and bottom",
         [](HWND h, HWND) {
             SetWindowPos(h, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         true, false},
    };
    for (const Case& c : cases) {
        HWND main = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400}, FlagsClass());
        HWND page = CreateChild(main, RECT{0, 0, 200, 200}, WS_CHILD | WS_VISIBLE, 1, FlagsClass());
        HWND other = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{150, 150, 450, 350});
        Pump();
        g_positions.clear();
        MessageSpy spy;
        spy.Watch(main);
        spy.Watch(page);
        c.change(main, other);
        Pump();
        EXPECT_EQ(Count(spy, main, WM_SIZE), c.clientSized ? 1 : 0) << c.name;
        EXPECT_EQ(Count(spy, main, WM_MOVE), c.clientMoved ? 1 : 0) << c.name;
        EXPECT_EQ(Count(spy, page, WM_SIZE), 0) << c.name << ": the page is not laid out again";
        // The first change is the caller's; an activation that follows only reorders.
        UINT flags = FirstFlags(main, WM_WINDOWPOSCHANGED);
        EXPECT_EQ((flags & SWP_NOCLIENTSIZE) != 0, !c.clientSized) << c.name << ": SWP_NOCLIENTSIZE";
        EXPECT_EQ((flags & SWP_NOCLIENTMOVE) != 0, !c.clientMoved) << c.name << ": SWP_NOCLIENTMOVE";
        DestroyWindow(other);
        DestroyWindow(main);
        Pump();
    }
}

// The flags the window manager adds or leaves out on its own.
TEST_F(WindowPosSequenceTest, FlagsOfTheShowAndPositionMessages) {
    struct Case {
        const char* name;
        bool startVisible;
        void (*change)(HWND);
        UINT present; // in WM_WINDOWPOSCHANGING
        UINT absent;
    } const cases[] = {
        {"SetWindowPos hides the active window", true,
         [](HWND h) {
             SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
         },
         SWP_HIDEWINDOW | SWP_NOACTIVATE, 0},
        {"minimising a visible window", true, [](HWND h) { ShowWindow(h, SW_MINIMIZE); },
         SWP_STATECHANGED | SWP_NOACTIVATE | SWP_SHOWWINDOW, 0},
        {"moving a hidden window", false,
         [](HWND h) { SetWindowPos(h, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         SWP_NOSIZE, SWP_SHOWWINDOW},
        {"sizing a hidden window", false,
         [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         SWP_NOMOVE, 0},
        {"showing a hidden window", false,
         [](HWND h) {
             SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
         },
         SWP_SHOWWINDOW, SWP_NOREDRAW},
        {"moving a visible window", true,
         [](HWND h) { SetWindowPos(h, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         0, SWP_NOREDRAW},
    };
    for (const Case& c : cases) {
        HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | (c.startVisible ? WS_VISIBLE : 0),
                                RECT{100, 100, 500, 400}, FlagsClass());
        Pump();
        ASSERT_EQ(GetActiveWindow() == h, c.startVisible) << c.name;
        g_positions.clear();
        c.change(h);
        UINT flags = FirstFlags(h, WM_WINDOWPOSCHANGING);
        EXPECT_EQ(flags & c.present, c.present) << c.name << std::hex << ": flags 0x" << flags;
        EXPECT_EQ(flags & c.absent, 0u) << c.name << std::hex << ": flags 0x" << flags;
        DestroyWindow(h);
        Pump();
    }
}

// A hidden window has nothing on the screen to draw again: WM_WINDOWPOSCHANGED says so
// with SWP_NOREDRAW, which the caller did not ask for and WM_WINDOWPOSCHANGING does not carry.
TEST_F(WindowPosSequenceTest, HiddenWindowHearsSwpNoRedrawAfterTheChange) {
    struct Case {
        const char* name;
        int x, y, cx, cy;
        UINT flags;
    } const cases[] = {
        {"moving a hidden window", 20, 30, 0, 0, SWP_NOSIZE},
        {"sizing a hidden window", 0, 0, 200, 150, SWP_NOMOVE},
    };
    for (const Case& c : cases) {
        HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW, RECT{100, 100, 500, 400}, FlagsClass());
        g_positions.clear();
        SetWindowPos(h, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(FirstFlags(h, WM_WINDOWPOSCHANGED) & SWP_NOREDRAW, UINT{SWP_NOREDRAW}) << c.name;
        EXPECT_EQ(FirstFlags(h, WM_WINDOWPOSCHANGING) & SWP_NOREDRAW, 0u) << c.name;
        DestroyWindow(h);
    }
}

TEST_F(WindowPosSequenceTest, PlainMoveSendsNoNcCalcSize) {
    struct Case {
        const char* name;
        UINT flags;
        int x, y, cx, cy;
        bool calcSize;
    } const cases[] = {
        {"moved", SWP_NOSIZE, 20, 30, 0, 0, false},
        {"moved and sized", 0, 20, 30, 200, 150, true},
        {"moved with SWP_FRAMECHANGED", SWP_NOSIZE | SWP_FRAMECHANGED, 20, 30, 0, 0, true},
        {"z-order only", SWP_NOSIZE | SWP_NOMOVE, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        Pump();
        MessageSpy spy;
        spy.Watch(h);
        SetWindowPos(h, nullptr, c.x, c.y, c.cx, c.cy, c.flags | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(Count(spy, h, WM_NCCALCSIZE), c.calcSize ? 1 : 0) << c.name;
        DestroyWindow(h);
    }
}

// A child and a pop-up without a sizing frame hear WM_SIZE then WM_MOVE right after
// WM_CREATE; an overlapped window and one with a sizing frame hear them when first
// shown, after the position messages and not from the default procedure.
TEST_F(WindowPosSequenceTest, SizeAndMoveAtCreationOrAtTheFirstShow) {
    struct Case {
        const char* name;
        DWORD style;
        bool child;
        bool atCreation;
    } const cases[] = {
        {"child", WS_CHILD, true, true},
        {"pop-up", WS_POPUP, false, true},
        {"pop-up with a caption", WS_POPUP | WS_CAPTION, false, true},
        {"pop-up with a sizing frame", WS_POPUP | WS_THICKFRAME, false, false},
        {"overlapped", WS_OVERLAPPEDWINDOW, false, false},
    };
    for (const Case& c : cases) {
        HWND parent = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 400});
        MessageSpy spy;
        spy.WatchAll();
        HWND h = CreateWindowExA(0, kPlainClass, "", c.style, 10, 20, 200, 150, c.child ? parent : nullptr,
                                 nullptr, nullptr, nullptr);
        m_created.push_back(h);
        std::vector<ExpectedMessage> created = {{WM_CREATE}};
        if (c.atCreation) {
            created.push_back({WM_SIZE, kSpySent, SIZE_RESTORED});
            created.push_back({WM_MOVE, kSpySent});
        }
        EXPECT_EQ(CompareMessages(Only(spy, h, {WM_CREATE, WM_SIZE, WM_MOVE}), created), "") << c.name;
        spy.Clear();
        ShowWindow(h, SW_SHOW);
        std::vector<ExpectedMessage> shown;
        if (!c.atCreation) {
            shown.push_back({WM_SIZE, kSpySent, SIZE_RESTORED});
            shown.push_back({WM_MOVE, kSpySent});
        }
        EXPECT_EQ(CompareMessages(Only(spy, h, {WM_SIZE, WM_MOVE}), shown), "") << c.name << ": first show";
        DestroyWindow(h);
        DestroyWindow(parent);
    }
}

TEST_F(WindowPosSequenceTest, WindowMadeVisibleInWmCreateHearsItsSizeWithoutAShow) {
    const char* cls = TestClass("CorvaleSelfShowing", SelfShowingProc);
    HWND other = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 200});
    Pump();
    MessageSpy spy;
    spy.WatchAll();
    HWND h = CreateWindowExA(0, cls, "", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
    m_created.push_back(h);
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(CompareMessages(Only(spy, h,
                                   {WM_CREATE, WM_STYLECHANGING, WM_STYLECHANGED, WM_SIZE, WM_MOVE,
                                    WM_SHOWWINDOW, WM_NCACTIVATE, WM_ACTIVATE}),
                              {{WM_CREATE},
                               {WM_STYLECHANGING, kSpySent, static_cast<WPARAM>(GWL_STYLE)},
                               {WM_STYLECHANGED, kSpySent, static_cast<WPARAM>(GWL_STYLE)},
                               {WM_SIZE, kSpySent, SIZE_RESTORED},
                               {WM_MOVE}}),
              "");
    EXPECT_EQ(GetActiveWindow(), other) << "the window is not activated";
}

HWND g_hookedWindow = nullptr;
std::vector<LPARAM> g_minMaxCommands;
LRESULT g_minMaxAnswer = 0;

LRESULT CALLBACK MinMaxHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_MINMAX && reinterpret_cast<HWND>(wParam) == g_hookedWindow) {
        g_minMaxCommands.push_back(lParam);
        return g_minMaxAnswer;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// HCBT_MINMAX comes for every command that asks for a min/max state, a repeated one
// included, with the command as the caller gave it; a refusal keeps the state. A
// restoring command asks for a state only of a minimized or maximized window, and a
// refused command still shows a hidden window: the choices Windows is known to make
// where the documentation says nothing.
TEST_F(WindowPosSequenceTest, CbtHookHearsEveryMinMaxCommand) {
    struct Case {
        const char* name;
        int before; // the state the window is put in first (SW_SHOWNORMAL: none)
        int command;
        bool hookCalled;
        LRESULT answer;
        bool iconicAfter;
        bool zoomedAfter;
    } const cases[] = {
        {"SW_SHOWMINIMIZED", SW_SHOWNORMAL, SW_SHOWMINIMIZED, true, 0, true, false},
        {"SW_MINIMIZE of a minimized window", SW_MINIMIZE, SW_MINIMIZE, true, 0, true, false},
        {"SW_SHOWMAXIMIZED of a maximized window", SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED, true, 0, false, true},
        {"SW_SHOWNORMAL of a maximized window", SW_SHOWMAXIMIZED, SW_SHOWNORMAL, true, 0, false, false},
        {"SW_RESTORE of a minimized window", SW_MINIMIZE, SW_RESTORE, true, 0, false, false},
        {"SW_SHOWNORMAL of a normal window", SW_SHOWNORMAL, SW_SHOWNORMAL, false, 0, false, false},
        {"SW_SHOW of a normal window", SW_SHOWNORMAL, SW_SHOW, false, 0, false, false},
        {"SW_MAXIMIZE refused", SW_SHOWNORMAL, SW_MAXIMIZE, true, 1, false, false},
        {"SW_RESTORE of a maximized window refused", SW_SHOWMAXIMIZED, SW_RESTORE, true, 1, false, true},
        {"SW_SHOWMAXIMIZED of a hidden window refused", SW_HIDE, SW_SHOWMAXIMIZED, true, 1, false, false},
    };
    HHOOK hook = SetWindowsHookExA(WH_CBT, MinMaxHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    for (const Case& c : cases) {
        HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        ShowWindow(h, c.before);
        g_hookedWindow = h;
        g_minMaxCommands.clear();
        g_minMaxAnswer = c.answer;
        ShowWindow(h, c.command);
        std::vector<LPARAM> expected;
        if (c.hookCalled)
            expected.push_back(c.command);
        EXPECT_EQ(g_minMaxCommands, expected) << c.name;
        EXPECT_EQ(IsIconic(h) != FALSE, c.iconicAfter) << c.name;
        EXPECT_EQ(IsZoomed(h) != FALSE, c.zoomedAfter) << c.name;
        EXPECT_TRUE(IsWindowVisible(h)) << c.name;
        g_hookedWindow = nullptr;
        DestroyWindow(h);
    }
    UnhookWindowsHookEx(hook);
}

// A minimized top-level window is parked off the screen, and its placement says where.
TEST_F(WindowPosSequenceTest, PlacementReportsWhereAMinimizedWindowIsParked) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    WINDOWPLACEMENT wp{};
    wp.length = kWindowPlacementSize;
    GetWindowPlacement(h, &wp);
    EXPECT_EQ(wp.ptMinPosition.x, -1) << "never minimized";
    ShowWindow(h, SW_SHOWMAXIMIZED);
    ShowWindow(h, SW_MINIMIZE);
    GetWindowPlacement(h, &wp);
    EXPECT_EQ(wp.ptMinPosition.x, -32000);
    EXPECT_EQ(wp.ptMinPosition.y, -32000);
    EXPECT_EQ(wp.flags & WPF_RESTORETOMAXIMIZED, UINT{WPF_RESTORETOMAXIMIZED});
    EXPECT_EQ(wp.showCmd, UINT{SW_SHOWMINIMIZED});
    ShowWindow(h, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(h));
    GetWindowPlacement(h, &wp);
    EXPECT_EQ(wp.showCmd, UINT{SW_SHOWMAXIMIZED});
    EXPECT_EQ(wp.ptMinPosition.x, -32000) << "the last parking place is kept";
}

// Moving or sizing a child of a hidden parent sends the position messages all the same,
// and WM_CHILDACTIVATE unless SWP_NOACTIVATE says otherwise. WM_CHILDACTIVATE comes
// just before WM_WINDOWPOSCHANGED, where Windows is known to send it.
TEST_F(WindowPosSequenceTest, ChildOfAHiddenParentHearsItsMovesAndSizes) {
    struct Case {
        const char* name;
        UINT flags;
        int x, y, cx, cy;
        std::vector<ExpectedMessage> expected;
    } const cases[] = {
        {"moved",
         SWP_NOSIZE | SWP_NOZORDER,
         30,
         40,
         0,
         0,
         {{WM_WINDOWPOSCHANGING}, {WM_CHILDACTIVATE}, {WM_WINDOWPOSCHANGED}, {WM_MOVE, kInDefProc}}},
        {"sized",
         SWP_NOMOVE | SWP_NOZORDER,
         0,
         0,
         80,
         90,
         {{WM_WINDOWPOSCHANGING},
          {WM_NCCALCSIZE, kSpySent, TRUE},
          {WM_CHILDACTIVATE},
          {WM_WINDOWPOSCHANGED},
          {WM_SIZE, kInDefProc}}},
        {"moved without activation",
         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
         30,
         40,
         0,
         0,
         {{WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_MOVE, kInDefProc}}},
    };
    for (const Case& c : cases) {
        HWND parent = CreateTopLevel(WS_POPUP, RECT{0, 0, 300, 300});
        HWND child = CreateChild(parent, RECT{10, 10, 60, 60});
        MessageSpy spy;
        spy.Watch(child);
        spy.Ignore(WM_GETMINMAXINFO);
        SetWindowPos(child, nullptr, c.x, c.y, c.cx, c.cy, c.flags);
        EXPECT_EQ(CompareMessages(spy.Messages(), c.expected), "") << c.name;
        DestroyWindow(parent);
    }
}

TEST_F(WindowPosSequenceTest, DestroyingAVisibleChildTellsItItIsHiddenFirst) {
    HWND parent = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND child = CreateChild(parent, RECT{10, 10, 60, 60});
    Pump();
    MessageSpy spy;
    spy.Watch(child);
    DestroyWindow(child);
    EXPECT_EQ(
        CompareMessages(
            Only(spy, child, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_DESTROY}),
            {{WM_SHOWWINDOW, kSpySent, FALSE}, {WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_DESTROY}}),
        "");
}

TEST_F(WindowPosSequenceTest, MaximizedChildAndPopupAtCreation) {
    HWND parent = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    HWND child =
        CreateChild(parent, RECT{10, 10, 60, 60}, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_MAXIMIZE);
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 300) << "a maximized child fills its parent's client area";
    EXPECT_EQ(client.bottom, 200);
    EXPECT_TRUE(IsZoomed(child));

    MessageSpy spy;
    spy.WatchAll();
    HWND popup = CreateWindowExA(0, kPlainClass, "", WS_POPUP | WS_MAXIMIZE, 10, 10, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    m_created.push_back(popup);
    // The pop-up is maximized once created, asking for its limits then.
    EXPECT_EQ(CompareMessages(Only(spy, popup, {WM_NCCREATE, WM_GETMINMAXINFO, WM_CREATE}),
                              {{WM_NCCREATE}, {WM_CREATE}, {WM_GETMINMAXINFO}}),
              "");
    RECT r;
    GetWindowRect(popup, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN))
        << "a maximized pop-up without a frame fills the screen";
}

// RDW_FRAME with a rectangle invalidates the part of the frame inside it;
// RDW_INTERNALPAINT with RDW_ALLCHILDREN reaches the children; InvalidateRect(NULL)
// redraws every top-level window's frame and background before it returns.
TEST_F(WindowPosSequenceTest, PaintingCalls) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    HWND child = CreateChild(h, RECT{10, 10, 60, 60});
    HWND second = CreateTopLevel(WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{600, 100, 700, 200});
    Pump();
    {
        MessageSpy spy;
        spy.Watch(h);
        RECT reachingTheFrame{-4, -4, 20, 20};
        RedrawWindow(h, &reachingTheFrame, nullptr, RDW_INVALIDATE | RDW_FRAME);
        Pump();
        EXPECT_EQ(Count(spy, h, WM_NCPAINT), 1) << "RDW_FRAME with a rectangle";
        spy.Clear();
        RedrawWindow(h, &reachingTheFrame, nullptr, RDW_INVALIDATE);
        Pump();
        EXPECT_EQ(Count(spy, h, WM_NCPAINT), 0) << "without RDW_FRAME the frame stays";
    }
    {
        MessageSpy spy;
        spy.Watch(child);
        RedrawWindow(h, nullptr, nullptr, RDW_INTERNALPAINT | RDW_ALLCHILDREN);
        Pump();
        EXPECT_EQ(Count(spy, child, WM_PAINT), 1) << "RDW_INTERNALPAINT | RDW_ALLCHILDREN";
    }
    {
        MessageSpy spy;
        spy.Watch(h);
        spy.Watch(second);
        InvalidateRect(nullptr, nullptr, TRUE);
        for (HWND w : {h, second}) {
            EXPECT_EQ(Count(spy, w, WM_NCPAINT), 1) << "InvalidateRect(NULL) draws the frame at once";
            EXPECT_EQ(Count(spy, w, WM_ERASEBKGND), 1) << "and the background";
        }
        Pump();
        for (HWND w : {h, second})
            EXPECT_EQ(Count(spy, w, WM_PAINT), 1);
    }
    DestroyWindow(second);
}

} // namespace
} // namespace corvale::user::testing
