// Window states as Windows keeps them: ShowWindow over every state and command, the
// placement that saves and restores them, creation in the maximized or minimized state
// and the size and place a top-level window hears when it is first shown.
#include "platform/user/window_pos.h"

#include <algorithm>

#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

// Flags for a message that was sent and then also seen by the default procedure, the way the state
// tests expect WM_SIZE to arrive.
constexpr unsigned kInDefProc = kSpySent | kSpyDefWindowProc;

// The flags of every WM_WINDOWPOSCHANGED the state window received.
std::vector<UINT> g_changedFlags;

// Records the flags before handing every message to DefWindowProcA, so default handling still
// happens; only windows of StateClass() add to g_changedFlags.
LRESULT CALLBACK StateProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_WINDOWPOSCHANGED)
        g_changedFlags.push_back(reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Windows whose WM_WINDOWPOSCHANGED flags must be checked have to be created with this class name;
// windows of other classes leave g_changedFlags untouched.
const char* StateClass() { return TestClass("CorvaleStateWindow", StateProc); }

// MinimizedFromMaximized is kept apart from Minimized because its placement carries
// WPF_RESTORETOMAXIMIZED and a restore brings it back to Maximized, as the ShowWindow table
// expects.
enum class State { Normal, Maximized, Minimized, MinimizedFromMaximized };

// Only builds the text of failure messages; "?" is reached just for a value outside the four
// enumerators.
const char* Name(State s) {
    switch (s) {
    case State::Normal: return "normal";
    case State::Maximized: return "maximized";
    case State::Minimized: return "minimized";
    case State::MinimizedFromMaximized: return "minimized from maximized";
    }
    return "?";
}

// The WM_SIZE wParam a state should announce; both minimized states share SIZE_MINIMIZED, so
// moving between them is not a change of size type.
WPARAM SizeType(State s) {
    switch (s) {
    case State::Normal: return SIZE_RESTORED;
    case State::Maximized: return SIZE_MAXIMIZED;
    default: return SIZE_MINIMIZED;
    }
}

bool IsMinimized(State s) { return s == State::Minimized || s == State::MinimizedFromMaximized; }

// The showCmd GetWindowPlacement should report: SW_SHOWMINIMIZED for both minimized states,
// otherwise SW_SHOWMAXIMIZED or SW_SHOWNORMAL.
UINT PlacementCommand(State s) {
    if (IsMinimized(s))
        return SW_SHOWMINIMIZED;
    return s == State::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

// The normal rectangle every state window is created with; ExpectState checks that the placement
// keeps it whatever the current state.
constexpr RECT kNormal{100, 100, 500, 400};

// Adds to WindowTest a way to put a StateClass window into a known state and to check every
// observable side of that state.
class WindowStateTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Drops flags left by an earlier test so each test starts from an empty record.
        g_changedFlags.clear();
    }

    // Creates the window visible at kNormal, then drives it with ShowWindow;
    // MinimizedFromMaximized needs the maximize first so the placement remembers it. Hiding comes
    // last, after the state is set, so a hidden window keeps its state.
    HWND InState(State state, bool visible) {
        HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, kNormal, StateClass());
        switch (state) {
        case State::Normal: break;
        case State::Maximized: ShowWindow(h, SW_SHOWMAXIMIZED); break;
        case State::Minimized: ShowWindow(h, SW_MINIMIZE); break;
        case State::MinimizedFromMaximized:
            ShowWindow(h, SW_SHOWMAXIMIZED);
            ShowWindow(h, SW_MINIMIZE);
            break;
        }
        if (!visible)
            ShowWindow(h, SW_HIDE);
        // Pumping before the clear means whatever the setup triggers through Pump is recorded now
        // and then discarded, so g_changedFlags holds only what the command under test causes.
        Pump();
        g_changedFlags.clear();
        return h;
    }

    static void ExpectState(HWND h, State state, const std::string& what) {
        // IsZoomed is expected only for Maximized: a window minimized from maximized is iconic,
        // not zoomed.
        EXPECT_EQ(IsZoomed(h) != FALSE, state == State::Maximized) << what << ": IsZoomed";
        EXPECT_EQ(IsIconic(h) != FALSE, IsMinimized(state)) << what << ": IsIconic";
        WINDOWPLACEMENT wp{};
        wp.length = kWindowPlacementSize;
        ASSERT_TRUE(GetWindowPlacement(h, &wp));
        EXPECT_EQ(wp.showCmd, PlacementCommand(state)) << what << ": placement showCmd";
        // A maximized window, and one minimized from that state, is restored maximized.
        EXPECT_EQ(wp.flags & WPF_RESTORETOMAXIMIZED,
                  state == State::MinimizedFromMaximized || state == State::Maximized ? UINT{WPF_RESTORETOMAXIMIZED}
                                                                                     : 0u)
            << what << ": placement flags";
        // The normal rectangle survives maximizing and minimizing; only its left and right are
        // compared.
        EXPECT_EQ(wp.rcNormalPosition.left, kNormal.left) << what << ": normal position kept";
        EXPECT_EQ(wp.rcNormalPosition.right, kNormal.right) << what << ": normal position kept";
        RECT r;
        GetWindowRect(h, &r);
        // Only a normal window sits at kNormal; the bottom is compared along with the left to
        // catch a wrong height as well as a wrong place.
        if (state == State::Normal) {
            EXPECT_EQ(r.left, kNormal.left) << what;
            EXPECT_EQ(r.bottom, kNormal.bottom) << what;
        } else if (state == State::Maximized) {
            // A maximized window is wider than the screen by 8, its frame lying past both edges;
            // on a 1280-wide screen the width is 1288.
            EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) + 8) << what << ": maximized width";
        } else {
            // A minimized window is parked far to the left instead of at kNormal, so any left
            // below -1000 is accepted.
            EXPECT_LT(r.left, -1000) << what << ": minimized off the screen";
        }
    }
};

// Only the messages that say what changed: shown or hidden, moved, sized.
std::vector<SpyMessage> StateMessages(const std::vector<SpyMessage>& all) {
    // Keeps the spied messages in their order and drops every other kind, so the table test
    // compares only visibility, position and size.
    std::vector<SpyMessage> kept;
    std::copy_if(all.begin(), all.end(), std::back_inserter(kept), [](const SpyMessage& m) {
        return m.message == WM_SHOWWINDOW || m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED ||
               m.message == WM_SIZE;
    });
    return kept;
}

// Runs every command against each of the four starting states, both visible and hidden: 10
// commands times 4 states times 2 visibilities gives 80 windows, each created, checked and
// destroyed.
TEST_F(WindowStateTest, ShowWindowOverEveryStateAndCommand) {
    using S = State;
    // For each command, the state it leaves a window in, from normal, maximized,
    // minimized and minimized-from-maximized.
    struct Row {
        int command;
        const char* name;
        // The resulting state for each start, indexed in the same order as starts below.
        S from[4];
    } const rows[] = {
        {SW_HIDE, "SW_HIDE", {S::Normal, S::Maximized, S::Minimized, S::MinimizedFromMaximized}},
        {SW_SHOWNORMAL, "SW_SHOWNORMAL", {S::Normal, S::Normal, S::Normal, S::Maximized}},
        {SW_SHOWMINIMIZED, "SW_SHOWMINIMIZED", {S::Minimized, S::MinimizedFromMaximized, S::Minimized, S::MinimizedFromMaximized}},
        {SW_SHOWMAXIMIZED, "SW_SHOWMAXIMIZED", {S::Maximized, S::Maximized, S::Maximized, S::Maximized}},
        {SW_SHOWNOACTIVATE, "SW_SHOWNOACTIVATE", {S::Normal, S::Normal, S::Normal, S::Maximized}},
        {SW_SHOW, "SW_SHOW", {S::Normal, S::Maximized, S::Minimized, S::MinimizedFromMaximized}},
        {SW_MINIMIZE, "SW_MINIMIZE", {S::Minimized, S::MinimizedFromMaximized, S::Minimized, S::MinimizedFromMaximized}},
        {SW_SHOWMINNOACTIVE, "SW_SHOWMINNOACTIVE", {S::Minimized, S::MinimizedFromMaximized, S::Minimized, S::MinimizedFromMaximized}},
        {SW_SHOWNA, "SW_SHOWNA", {S::Normal, S::Maximized, S::Minimized, S::MinimizedFromMaximized}},
        {SW_RESTORE, "SW_RESTORE", {S::Normal, S::Normal, S::Normal, S::Maximized}},
    };
    const S starts[] = {S::Normal, S::Maximized, S::Minimized, S::MinimizedFromMaximized};
    for (const Row& row : rows) {
        for (int i = 0; i < 4; ++i) {
            for (bool visible : {true, false}) {
                S from = starts[i];
                S to = row.from[i];
                // Only SW_HIDE leaves the window hidden; every other command in the table shows
                // it.
                bool shows = row.command != SW_HIDE;
                // For example "SW_RESTORE of a hidden minimized window".
                std::string what = std::string(row.name) + " of a " + (visible ? "visible " : "hidden ") + Name(from) +
                                   " window";
                HWND h = InState(from, visible);
                MessageSpy spy;
                spy.Watch(h);
                BOOL answer = ShowWindow(h, row.command);
                // ShowWindow returns whether the window was visible before the call, not whether
                // the command took effect.
                EXPECT_EQ(answer != FALSE, visible) << what << ": ShowWindow answers the previous visibility";
                EXPECT_EQ(IsWindowVisible(h) != FALSE, shows) << what;
                ExpectState(h, to, what);
                // WM_SIZE is expected when the size type moves, or when a showing command changes
                // the state. SW_SHOWNORMAL on MinimizedFromMaximized gives Maximized:
                // SIZE_MINIMIZED becomes SIZE_MAXIMIZED, so this is true. SW_SHOW on a hidden
                // maximized window keeps both the size type and the state, so it is false.
                bool stateChanged = SizeType(to) != SizeType(from) || (from != to && shows);
                // The first two branches cover commands that change neither visibility nor state,
                // such as SW_SHOW of a visible window or SW_HIDE of a hidden one; there the whole
                // unfiltered list is compared.
                if (visible == shows && from == to && row.command == SW_SHOWNA) {
                    // SW_SHOWNA tells a shown window again that it is shown; nothing changes.
                    EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_SHOWWINDOW, kSpySent, TRUE}, {WM_WINDOWPOSCHANGING}}),
                              "")
                        << what;
                } else if (visible == shows && from == to) {
                    EXPECT_EQ(CompareMessages(spy.Messages(), {}), "") << what << ": nothing more is sent";
                } else {
                    // A change of state is told by the position messages alone.
                    std::vector<ExpectedMessage> expected;
                    // WM_SHOWWINDOW is expected in the filtered list only when visibility flips
                    // and the size type stays, as with SW_SHOW of a hidden maximized window;
                    // SW_SHOWMAXIMIZED of a hidden normal window expects none.
                    if (visible != shows && SizeType(to) == SizeType(from))
                        expected.push_back({WM_SHOWWINDOW, kSpySent, shows ? TRUE : FALSE});
                    expected.push_back({WM_WINDOWPOSCHANGING, kSpySent});
                    expected.push_back({WM_WINDOWPOSCHANGED, kSpySent});
                    if (stateChanged)
                        expected.push_back({WM_SIZE, kInDefProc, SizeType(to)});
                    EXPECT_EQ(CompareMessages(StateMessages(spy.Messages()), expected), "") << what;
                    // The front of g_changedFlags is this command's first WM_WINDOWPOSCHANGED,
                    // since InState cleared the record; the assert stops the test before front()
                    // is called on an empty vector.
                    ASSERT_FALSE(g_changedFlags.empty()) << what;
                    UINT changed = g_changedFlags.front();
                    // SWP_STATECHANGED must be set exactly when the state differs before and
                    // after; a visibility-only change leaves it clear.
                    EXPECT_EQ((changed & SWP_STATECHANGED) != 0, from != to) << what << ": SWP_STATECHANGED";
                    // Minimizing or maximizing repaints the whole window; a restore may keep pixels.
                    EXPECT_EQ((changed & SWP_NOCOPYBITS) != 0, from != to && to != State::Normal)
                        << what << ": SWP_NOCOPYBITS";
                }
                // Each window is destroyed and pumped away before the next combination starts.
                DestroyWindow(h);
                Pump();
            }
        }
    }
}

TEST_F(WindowStateTest, ShowingAVisibleWindowAgainDoesNotActivateIt) {
    HWND first = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, kNormal);
    HWND second = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 100, 900, 400});
    Pump();
    // Fixes the premise: the window created last is active before any command is sent to the first
    // one.
    ASSERT_EQ(GetActiveWindow(), second);
    // Each command goes to the visible, normal first window; except for SW_SHOWNA, none of them
    // sends it anything at all.
    for (int command : {SW_SHOW, SW_SHOWNORMAL, SW_RESTORE, SW_SHOWNA}) {
        MessageSpy spy;
        spy.Watch(first);
        ShowWindow(first, command);
        EXPECT_EQ(GetActiveWindow(), second) << "command " << command;
        // SW_SHOWNA tells the window again that it is shown, without activating it.
        if (command == SW_SHOWNA) {
            EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_SHOWWINDOW, kSpySent, TRUE}, {WM_WINDOWPOSCHANGING}}), "");
        }
        else
            EXPECT_TRUE(spy.Messages().empty()) << "command " << command;
    }
}

// Saves the placement of every state, visible and hidden, destroys the source and applies the
// placement to a fresh hidden window at 10,10,60,60, so any kNormal coordinate seen afterwards
// came from the placement.
TEST_F(WindowStateTest, PlacementRoundTripsEveryState) {
    for (State state : {State::Normal, State::Maximized, State::Minimized, State::MinimizedFromMaximized}) {
        for (bool visible : {true, false}) {
            std::string what = std::string(visible ? "visible " : "hidden ") + Name(state);
            HWND source = InState(state, visible);
            WINDOWPLACEMENT saved{};
            saved.length = kWindowPlacementSize;
            ASSERT_TRUE(GetWindowPlacement(source, &saved)) << what;
            if (!visible)
                saved.showCmd = SW_HIDE;  // as a store does for a window not shown yet
            DestroyWindow(source);

            HWND target = CreateTopLevel(WS_OVERLAPPEDWINDOW, RECT{10, 10, 60, 60}, StateClass());
            // SetWindowPlacement alone must make the target visible exactly when the saved showCmd
            // was not SW_HIDE.
            ASSERT_TRUE(SetWindowPlacement(target, &saved)) << what;
            EXPECT_EQ(IsWindowVisible(target) != FALSE, visible) << what;
            if (visible) {
                ExpectState(target, state, what);
            } else {
                // A hidden target is checked only for its normal rectangle, left and bottom, not
                // for its state.
                WINDOWPLACEMENT back{};
                back.length = kWindowPlacementSize;
                GetWindowPlacement(target, &back);
                EXPECT_EQ(back.rcNormalPosition.left, kNormal.left) << what;
                EXPECT_EQ(back.rcNormalPosition.bottom, kNormal.bottom) << what;
            }
            DestroyWindow(target);
            Pump();
        }
    }
}

// A minimized placement restores by its flags: with WPF_RESTORETOMAXIMIZED, SW_RESTORE brings the
// window back maximized; without it, back to normal.
TEST_F(WindowStateTest, MinimizedPlacementRestoresToWhatItSays) {
    for (bool toMaximized : {false, true}) {
        HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW, RECT{10, 10, 60, 60}, StateClass());
        WINDOWPLACEMENT wp{};
        wp.length = kWindowPlacementSize;
        wp.showCmd = SW_SHOWMINIMIZED;
        wp.flags = toMaximized ? WPF_RESTORETOMAXIMIZED : 0;
        wp.rcNormalPosition = kNormal;
        SetWindowPlacement(h, &wp);
        EXPECT_TRUE(IsIconic(h));
        ShowWindow(h, SW_RESTORE);
        EXPECT_EQ(IsZoomed(h) != FALSE, toMaximized) << (toMaximized ? "WPF_RESTORETOMAXIMIZED" : "no flags");
        DestroyWindow(h);
    }
}

// Creates a window with WS_MAXIMIZE or WS_MINIMIZE, visible or not, with every window watched from
// before creation so the creation messages themselves are recorded.
TEST_F(WindowStateTest, CreationInTheMaximizedOrMinimizedState) {
    struct Case {
        const char* name;
        DWORD style;
        State state;
    } const cases[] = {
        {"WS_MAXIMIZE", WS_MAXIMIZE, State::Maximized},
        {"WS_MINIMIZE", WS_MINIMIZE, State::Minimized},
    };
    for (const Case& c : cases) {
        for (bool visible : {true, false}) {
            std::string what = std::string(c.name) + (visible ? " with WS_VISIBLE" : " hidden");
            MessageSpy spy;
            spy.WatchAll();
            // The size is kNormal's 400 by 300, passed as width and height rather than as right
            // and bottom.
            HWND h = CreateWindowExA(0, StateClass(), "", WS_OVERLAPPEDWINDOW | c.style | (visible ? WS_VISIBLE : 0),
                                     kNormal.left, kNormal.top, kNormal.right - kNormal.left,
                                     kNormal.bottom - kNormal.top, nullptr, nullptr, nullptr, nullptr);
            // Added to the fixture's m_created list because it is not made through CreateTopLevel.
            m_created.push_back(h);
            if (!visible) {
                // The state is taken at creation, hidden as the window is.
                EXPECT_FALSE(StateMessages(spy.Messages()).empty()) << what << ": the state taken at creation";
                // Shown only after the creation messages are checked, so ExpectState sees a
                // visible window in both cases.
                ShowWindow(h, SW_SHOW);
            }
            ExpectState(h, c.state, what);
            // Across creation and any later SW_SHOW, exactly one WM_SIZE must reach this window,
            // carrying the state's size type and seen by the default procedure.
            std::vector<SpyMessage> sizes;
            for (const SpyMessage& m : spy.Messages())
                if (m.hwnd == h && m.message == WM_SIZE)
                    sizes.push_back(m);
            EXPECT_EQ(CompareMessages(sizes, {{WM_SIZE, kInDefProc, SizeType(c.state)}}), "") << what;
            DestroyWindow(h);
        }
    }
}

// A window created without WS_VISIBLE must hear no WM_SIZE or WM_MOVE until it is first shown; the
// spy watches from before creation.
TEST_F(WindowStateTest, TopLevelWindowHearsItsSizeAndPlaceWhenFirstShown) {
    MessageSpy spy;
    spy.WatchAll();
    // WM_GETICON is kept out of the record, since it plays no part in what this test checks.
    spy.Ignore(WM_GETICON);
    HWND h = CreateWindowExA(0, StateClass(), "", WS_OVERLAPPEDWINDOW, kNormal.left, kNormal.top,
                             kNormal.right - kNormal.left, kNormal.bottom - kNormal.top, nullptr, nullptr, nullptr,
                             nullptr);
    m_created.push_back(h);
    for (const SpyMessage& m : spy.Messages())
        EXPECT_TRUE(m.message != WM_SIZE && m.message != WM_MOVE) << MessageName(m.message) << " at creation";
    // Clearing here leaves only the messages caused by the first SW_SHOW.
    spy.Clear();
    ShowWindow(h, SW_SHOW);
    std::vector<SpyMessage> sizeMove;
    for (const SpyMessage& m : spy.Messages())
        if (m.hwnd == h && (m.message == WM_SIZE || m.message == WM_MOVE || m.message == WM_WINDOWPOSCHANGED))
            sizeMove.push_back(m);
    // The client size read after the show is what WM_SIZE's lParam must carry: width in the low
    // word, height in the high word.
    RECT client;
    GetClientRect(h, &client);
    // Told after the position messages, by ShowWindow rather than the default procedure.
    EXPECT_EQ(CompareMessages(sizeMove, {{WM_WINDOWPOSCHANGED, kSpySent},
                                         {WM_SIZE, kSpySent, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom)},
                                         {WM_MOVE, kSpySent}}),
              "");
    // A hide followed by a show, after the first show, must bring neither WM_SIZE nor WM_MOVE.
    spy.Clear();
    ShowWindow(h, SW_HIDE);
    ShowWindow(h, SW_SHOW);
    for (const SpyMessage& m : spy.Messages())
        EXPECT_TRUE(m.message != WM_SIZE && m.message != WM_MOVE) << "only the first show tells the size";
}

}  // namespace
}  // namespace corvale::user::testing
