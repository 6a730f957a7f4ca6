/*
 * Tests the tooltip control through its messages. Each test builds a tip, adds tools described by
 * TOOLINFOA records, and checks three things: what reads back, what is visible, and which
 * notifications reach the owner. The fixture's helpers supply the shared pieces: a tip, a tool
 * record for m_parent, a relayed mouse move, and a clock step followed by pumping. That clock step
 * is how the timed delays are driven. Owner replies are given through s_handler lambdas, and tests
 * whose lambdas capture locals clear s_handler before those locals go away. String resources come
 * from blocks a test keeps alive until it unregisters them.
 */
#include "platform/controls/tooltip.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/user/resource_table.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Every tip and tool the helpers make hangs off m_parent, and tool rectangles and relayed points
// are in its client coordinates.
class ToolTipTest : public ControlTest {
protected:
    // Makes a zero-sized tip owned by m_parent, always adding WS_POPUP to the given style; the
    // default TTS_ALWAYSTIP lets it show whether or not the owner is active.
    HWND Tip(DWORD style = TTS_ALWAYSTIP) {
        return CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP | style, 0, 0, 0, 0, m_parent, nullptr, nullptr,
                               nullptr);
    }
    // A full-size record for m_parent with uFlags zero, so uId is a plain id and rect is the
    // trigger area. text is stored as given: a writable buffer that outlives the message,
    // LPSTR_TEXTCALLBACK, a string id, or nullptr for queries.
    TOOLINFOA Tool(UINT id, RECT r, LPSTR text) {
        TOOLINFOA info{};
        info.cbSize = kToolInfoSize;
        info.hwnd = m_parent;
        info.uId = id;
        info.rect = r;
        info.lpszText = text;
        return info;
    }
    // Hands the tip a mouse move as m_parent would have seen it at the client point, with no
    // buttons down and no time or screen point; the tip acts on it within the call, which is why a
    // hide on leaving a tool shows right after it.
    void Hover(HWND tip, POINT client) {
        MSG relayed{m_parent, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, {}};
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    // Drives the timed delays: the clock moves first so the pump afterwards can deliver what is
    // due by then; callers add 1 to a delay so its timer is past due rather than exactly on it.
    void Wait(UINT ms) {
        clock::Advance(ms);
        Pump();
    }
    // The program's string table block holding `text` as string `id`, the others empty. The
    // table reads the block in place: the caller keeps it while it stays registered.
    [[nodiscard]] static std::vector<BYTE> RegisterString(UINT id, const std::string& text) {
        // Sixteen entries in order, each a 16-bit length then the characters, every value low byte
        // first with a zero high byte; only entry id % 16 has text. Texts must stay under 256
        // single-byte characters, since length and characters fill only the low byte.
        std::vector<BYTE> block;
        for (UINT i = 0; i < 16; ++i) {
            std::string entry = i == id % 16 ? text : "";
            block.push_back(static_cast<BYTE>(entry.size()));
            block.push_back(0);
            for (char c : entry) {
                block.push_back(static_cast<BYTE>(c));
                block.push_back(0);
            }
        }
        // Blocks hold 16 ids each and are numbered from 1, so id 30020 lands in block 30020 / 16 +
        // 1 = 1877 as entry 30020 % 16 = 4; type 6 is the string-table resource type.
        user::RegisterResource({6, nullptr}, {static_cast<WORD>(id / 16 + 1), nullptr}, block.data(), block.size());
        return block;
    }
};

// The delays start from the double-click time (500: 500, 5000 and 100 ms); zero is a delay
// like any other, a negative one gives the default back, and TTDT_AUTOMATIC sets all three
// in proportion to the initial delay.
TEST_F(ToolTipTest, DelayTimesAsSetAndTheirDefaults) {
    // One row per TTM_SETDELAYTIME call: which delay, the value sent, and the three delays then
    // read back.
    struct Case {
        const char* what;
        WPARAM which;
        int value;
        UINT initial, autopop, reshow;  // what TTM_GETDELAYTIME answers after
    };
    // Most expectations are built from the run-time double-click time; only the TTDT_AUTOMATIC
    // rows use fixed numbers.
    const UINT click = GetDoubleClickTime();
    const Case cases[] = {
        {"initial 0", TTDT_INITIAL, 0, 0, click * 10, click / 5},
        {"autopop 0", TTDT_AUTOPOP, 0, click, 0, click / 5},
        {"reshow 0", TTDT_RESHOW, 0, click, click * 10, 0},
        {"initial 300", TTDT_INITIAL, 300, 300, click * 10, click / 5},
        {"automatic 1000", TTDT_AUTOMATIC, 1000, 1000, 10000, 200},
        {"automatic 0", TTDT_AUTOMATIC, 0, 0, 0, 0},
    };
    // A new tip per row, so no changed delay carries into the next row.
    for (const Case& c : cases) {
        HWND tip = Tip();
        // The value travels in the low word of lParam and the answer is 0. For TTDT_AUTOMATIC
        // 1000, autopop becomes 10 × 1000 = 10000 and reshow 1000 / 5 = 200, the ratios the
        // defaults have.
        EXPECT_EQ(SendMessageA(tip, TTM_SETDELAYTIME, c.which, MAKELPARAM(c.value, 0)), 0) << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0)), c.initial) << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0)), c.autopop) << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0)), c.reshow) << c.what;
        // -1 gives the default back, one delay or all three.
        SendMessageA(tip, TTM_SETDELAYTIME, c.which, -1);
        // Only c.which was moved off its default, so resetting that one delay leaves all three at
        // their defaults, also in the rows that set a single delay.
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0)), click) << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0)), click * 10) << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0)), click / 5) << c.what;
        DestroyWindow(tip);
    }
}

// With no initial delay the tip shows as soon as the pointer rests on the tool (a timer's
// shortest wait), long before the usual half second.
TEST_F(ToolTipTest, AZeroInitialDelayShowsTheTipAtOnce) {
    HWND tip = Tip();
    char text[] = "Now";
    TOOLINFOA tool = Tool(1, RECT{0, 0, 50, 50}, text);
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // Set after the tool is added and before the hover, so the timer the hover starts already uses
    // the zero delay.
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    Hover(tip, POINT{10, 10});
    Wait(USER_TIMER_MINIMUM);
    EXPECT_TRUE(IsWindowVisible(tip));
}

// A tool is named by its hwnd and uId, so deleting with record one removes tool 1 and leaves tool
// 2, whose text would be asked of the owner through LPSTR_TEXTCALLBACK.
TEST_F(ToolTipTest, ToolsAreAddedCountedAndRemoved) {
    HWND tip = Tip();
    char text[] = "Hello";
    TOOLINFOA one = Tool(1, RECT{0, 0, 50, 50}, text);
    TOOLINFOA two = Tool(2, RECT{50, 0, 100, 50}, LPSTR_TEXTCALLBACK);
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&one)));
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&two)));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    SendMessageA(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&one));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // A record sized as the first form of TOOLINFOA, with an empty rectangle, must still be
    // accepted.
    TOOLINFOA v1 = Tool(3, RECT{}, text);
    v1.cbSize = kToolInfoV1Size;
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&v1))) << "the first form is accepted";
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, HoveringShowsTheTipAfterTheDelayAndPopsItLater) {
    HWND tip = Tip();
    char text[] = "Save the document";
    TOOLINFOA tool = Tool(7, RECT{0, 0, 50, 50}, text);
    SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    Hover(tip, POINT{10, 10});
    // Pumping without moving the clock delivers only what is already queued; the initial delay has
    // not passed, so the tip is still hidden.
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip)) << "not before the initial delay";
    // The delay is read back from the tip rather than assumed and waited one ms past; with a
    // double-click time of 500 that is 501 ms.
    Wait(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) + 1);
    EXPECT_TRUE(IsWindowVisible(tip));
    char shown[64] = {};
    TOOLINFOA query = Tool(7, RECT{}, shown);
    // wParam gives the size of shown; the tool is found by m_parent and id 7 in the query record.
    SendMessageA(tip, TTM_GETTEXT, sizeof(shown), reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(shown, "Save the document");
    // A second wait, past the autopop delay counted from the showing, takes the tip away again.
    Wait(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0) + 1);
    EXPECT_FALSE(IsWindowVisible(tip));
    // NM_CUSTOMDRAW is a negative int constant, hence the cast for a UINT list; the painting
    // notice is expected between TTN_SHOW and TTN_POP.
    std::vector<UINT> expected{TTN_SHOW, static_cast<UINT>(NM_CUSTOMDRAW), TTN_POP};
    EXPECT_EQ(CodesFrom(7), expected) << Describe(s_notices);
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, LeavingTheToolHidesTheTip) {
    HWND tip = Tip();
    char text[] = "A";
    TOOLINFOA tool = Tool(7, RECT{0, 0, 50, 50}, text);
    SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    Hover(tip, POINT{10, 10});
    Wait(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) + 1);
    // ASSERT stops here if the tip never appeared, since the hide check below would otherwise pass
    // without meaning anything.
    ASSERT_TRUE(IsWindowVisible(tip));
    // (200, 200) lies outside the 0..50 square and no Wait follows, so the hide happens inside the
    // relayed move itself.
    Hover(tip, POINT{200, 200});
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, NeedTextIsReadNoFurtherThanItsBuffer) {
    // Only TTN_NEEDTEXTA is answered; returning false declines every other message.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TTN_NEEDTEXTA)
            return false;
        // An answer that fills the whole buffer without a terminator.
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        std::memset(info->szText, 'x', sizeof(info->szText));
        *result = 0;
        return true;
    };
    HWND tip = Tip();
    TOOLINFOA tool = Tool(9, RECT{0, 0, 50, 50}, LPSTR_TEXTCALLBACK);
    SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    // Exactly kToolTipTextBuffer 'x' characters come back: the unterminated answer is taken up to
    // the end of szText and no further.
    EXPECT_EQ(ToolTipTextOf(tip, tool), std::string(kToolTipTextBuffer, 'x'));
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, NeedTextAnswersWithAPointerOrTheBuffer) {
    // static so the captureless handler can name it and the pointer it hands back stays valid
    // after the handler returns; at over 80 characters it cannot fit szText.
    static char longText[] = "A text longer than eighty characters, given by pointer, which the buffer could not hold";
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TTN_NEEDTEXTA)
            return false;
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // Tool 1 answers by pointing lpszText at longText, tool 2 by copying into szText; both
        // must read back whole.
        if (info->hdr.idFrom == 1)
            info->lpszText = longText;
        else
            std::strcpy(info->szText, "short");
        *result = 0;
        return true;
    };
    HWND tip = Tip();
    EXPECT_EQ(ToolTipTextOf(tip, Tool(1, RECT{}, LPSTR_TEXTCALLBACK)), longText);
    EXPECT_EQ(ToolTipTextOf(tip, Tool(2, RECT{}, LPSTR_TEXTCALLBACK)), "short");
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, TrackingShowsAtOnceWhereTold) {
    HWND tip = Tip();
    char text[] = "Tracked";
    TOOLINFOA tool = Tool(4, RECT{}, text);
    // TTF_TRACK lets only TTM_TRACKACTIVATE show the tip, and TTF_ABSOLUTE puts its top-left
    // corner on the tracked point itself.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    // The point is set before activation, in screen coordinates with x in the low word, so the tip
    // appears at (300, 200) with no delay to wait for.
    SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 200));
    SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    EXPECT_TRUE(IsWindowVisible(tip));
    RECT r{};
    GetWindowRect(tip, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    // Deactivating with the same record hides it again at once.
    SendMessageA(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, BalloonTipTakesItsRoundedShape) {
    HWND tip = Tip(TTS_ALWAYSTIP | TTS_BALLOON);
    char text[] = "Balloon";
    TOOLINFOA tool = Tool(5, RECT{}, text);
    // TTF_TRACK without TTF_ABSOLUTE; only the shape is checked here, not where the tip goes.
    tool.uFlags = TTF_TRACK;
    SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    // GetWindowRgn copies into an existing region, so an empty one is made first and deleted at
    // the end; ERROR would mean the window has no region.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(tip, shape), ERROR);
    RECT r{};
    GetWindowRect(tip, &r);
    // Region points are relative to the window's top-left corner, so (0, 0) is its corner and half
    // the width and height its middle.
    EXPECT_FALSE(PtInRegion(shape, 0, 0)) << "the corner is cut away";
    EXPECT_TRUE(PtInRegion(shape, (r.right - r.left) / 2, (r.bottom - r.top) / 2));
    DeleteObject(shape);
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, InactiveTipStaysHidden) {
    HWND tip = Tip();
    char text[] = "A";
    TOOLINFOA tool = Tool(7, RECT{0, 0, 50, 50}, text);
    SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    // TTM_ACTIVATE with FALSE switches the whole tip off while the tool stays added.
    SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
    Hover(tip, POINT{10, 10});
    // 5000 ms is ten times the initial delay for a double-click time of 500, so a tip still able
    // to show would have shown by now.
    Wait(5000);
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, TheTipIsABarePopupWhateverItWasCreatedWith) {
    // From no style at all up to an overlapped window with a caption, each request must come out
    // as a popup.
    const DWORD asked[] = {0, WS_POPUP, WS_POPUP | WS_CAPTION, WS_OVERLAPPEDWINDOW};
    for (DWORD style : asked) {
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", style, 0, 0, 0, 0, m_parent, nullptr, nullptr, nullptr);
        DWORD got = static_cast<DWORD>(GetWindowLongA(tip, GWL_STYLE));
        EXPECT_TRUE(got & WS_POPUP) << std::hex << style;
        // WS_CAPTION is WS_BORDER | WS_DLGFRAME, so this fails only when both bits survive.
        EXPECT_NE(got & WS_CAPTION, static_cast<DWORD>(WS_CAPTION)) << std::hex << style << ": no caption";
        // Added although none of these requests asks for an extended style.
        EXPECT_TRUE(GetWindowLongA(tip, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << std::hex << style;
        DestroyWindow(tip);
    }
}

// One custom-draw run: the owner's answer at CDDS_PREPAINT and the stages it should then be sent,
// in order.
struct TipDrawCase {
    LRESULT prePaintAnswer;
    std::vector<DWORD> stages;
};

TEST_F(ToolTipTest, TheOwnerIsAskedToDrawTheTip) {
    const TipDrawCase cases[] = {
        {CDRF_DODEFAULT, {CDDS_PREPAINT}},
        {CDRF_NOTIFYPOSTPAINT, {CDDS_PREPAINT, CDDS_POSTPAINT}},
        {CDRF_SKIPDEFAULT, {CDDS_PREPAINT}},
    };
    // Only CDRF_NOTIFYPOSTPAINT asks for a second notice after painting; CDRF_DODEFAULT and
    // CDRF_SKIPDEFAULT end the run after the pre-paint stage.
    for (const TipDrawCase& c : cases) {
        HWND tip = Tip();
        char text[] = "Open";
        TOOLINFOA tool = Tool(9, RECT{0, 0, 50, 50}, text);
        SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
        std::vector<DWORD> stages;
        // Captures c, stages and tip by reference, so it is cleared below before they leave scope
        // at the end of the iteration; any stage after pre-paint is answered CDRF_DODEFAULT.
        s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != NM_CUSTOMDRAW)
                return false;
            const NMTTCUSTOMDRAW* draw = reinterpret_cast<const NMTTCUSTOMDRAW*>(lParam);
            EXPECT_EQ(draw->nmcd.hdr.hwndFrom, tip);
            EXPECT_EQ(draw->nmcd.hdr.idFrom, 9u);
            EXPECT_TRUE(draw->nmcd.hdc);
            stages.push_back(draw->nmcd.dwDrawStage);
            *result = draw->nmcd.dwDrawStage == CDDS_PREPAINT ? c.prePaintAnswer : CDRF_DODEFAULT;
            return true;
        };
        Hover(tip, POINT{10, 10});
        Wait(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) + 1);
        ASSERT_TRUE(IsWindowVisible(tip));
        // Paints whatever is pending right away, so every stage is recorded before the handler is
        // removed.
        UpdateWindow(tip);
        s_handler = nullptr;
        EXPECT_EQ(stages, c.stages) << "answer " << c.prePaintAnswer;
        DestroyWindow(tip);
    }
}

// The ANSI messages do not look at cbSize: a tool of any size is added and deleted.
TEST_F(ToolTipTest, AnsiMessagesTakeAToolWhateverItsSize) {
    // No owner and, below, a tool with a null hwnd, so add and delete match the tool by its null
    // hwnd and uId.
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", 0, 10, 10, 300, 100, nullptr, nullptr, nullptr, nullptr);
    char text[] = "Hello";
    // Sizes run from 0 to one past the full record; each pass adds and deletes, so the count goes
    // 1 then 0 and every size starts on an empty tip.
    for (UINT size = 0; size <= kToolInfoSize + 1; ++size) {
        TOOLINFOA tool = Tool(0x1234ABCD, RECT{0, 0, 50, 50}, text);
        tool.hwnd = nullptr;
        tool.cbSize = size;
        EXPECT_EQ(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)), TRUE) << size;
        EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << size;
        // TTM_DELTOOLA answers 0; the count after it is what shows the tool went.
        EXPECT_EQ(SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool)), 0) << size;
        EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0) << size;
    }
    DestroyWindow(tip);
}

// Made with every style bit, the tip keeps them all but those of a child and a caption or
// border. (Made maximized as well, the window manager shows it so before the tip can say no.)
TEST_F(ToolTipTest, CreationDropsTheChildAndFrameStyles) {
    HWND owner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    // The 31 low bits plus WS_POPUP make all 32 style bits. Taking out WS_MAXIMIZE and WS_MINIMIZE
    // leaves a request with WS_CHILD and WS_POPUP together, plus every frame bit.
    const DWORD asked = (0x7FFFFFFFu | WS_POPUP) & ~static_cast<DWORD>(WS_MAXIMIZE | WS_MINIMIZE);
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", asked, 10, 10, 300, 100, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    // The request minus WS_CHILD and the two bits of WS_CAPTION; every other bit, WS_POPUP
    // included, must be kept.
    DWORD want = asked & ~static_cast<DWORD>(WS_CHILD | WS_BORDER | WS_DLGFRAME);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(tip, GWL_STYLE)), want);
    DestroyWindow(tip);
    DestroyWindow(owner);
}

// What a tool's texts read back: its own window text stays empty, a TAB ends the text of a
// tip without TTS_NOPREFIX, a string id is loaded from the program, and the classic
// 80-character buffer is filled to its end without a terminator.
TEST_F(ToolTipTest, ToolTextsReadBackAsDocumented) {
    // given is the text set on the tool, read what TTM_GETTEXTA must return, at most 80
    // characters.
    struct Case {
        const char* what;
        DWORD style;
        std::string given;  // empty: the string resource
        std::string read;
    };
    const UINT id = 30020;
    const std::string longText(100, 'x');
    // Kept for the whole test since the table reads it in place, and unregistered at the end
    // before it is destroyed.
    const std::vector<BYTE> block = RegisterString(id, "abc");
    const Case cases[] = {
        {"plain", 0, "testtip", "testtip"},
        {"cut at the TAB", 0, "testtip\ttest2", "testtip"},
        {"TAB kept without prefixes", TTS_NOPREFIX, "testtip\ttest2", "testtip\ttest2"},
        {"string id", 0, "", "abc"},
        {"longer than the buffer", 0, longText, std::string(80, 'x')},
    };
    for (const Case& c : cases) {
        // A new unowned tip per row, with that row's style.
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", c.style, 10, 10, 300, 100, nullptr, nullptr, nullptr, nullptr);
        // A writable copy, because lpszText takes a non-const pointer.
        std::string given = c.given;
        TOOLINFOA tool = Tool(0x1234ABCD, RECT{0, 0, 50, 50}, given.data());
        tool.hwnd = nullptr;
        // An empty given stands for the string-id row: the pointer becomes id 30020, with hinst
        // left null from the zeroed record.
        if (given.empty())
            tool.lpszText = MAKEINTRESOURCEA(id);
        ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) << c.what;
        EXPECT_EQ(SendMessageA(tip, WM_GETTEXTLENGTH, 0, 0), 0) << c.what;
        char buffer[128];
        // The '#' fill shows how far the tip wrote: strnlen stops at a terminator or at 80, and
        // for the 100-character text buffer[80] staying '#' proves no terminator followed the 80
        // characters.
        std::memset(buffer, '#', sizeof(buffer));
        TOOLINFOA query = Tool(0x1234ABCD, RECT{}, buffer);
        query.hwnd = nullptr;
        // wParam 0, so no buffer size is passed; the long row shows at most 80 characters are
        // written.
        SendMessageA(tip, TTM_GETTEXTA, 0, reinterpret_cast<LPARAM>(&query));
        EXPECT_EQ(std::string(buffer, strnlen(buffer, 80)), c.read) << c.what;
        if (c.read.size() == 80) {
            EXPECT_EQ(buffer[80], '#') << c.what << ": no terminator written";
        }
        // A null text pointer, only to read hinst: it comes back null even for the string-id tool.
        TOOLINFOA info = Tool(0x1234ABCD, RECT{}, nullptr);
        info.hwnd = nullptr;
        ASSERT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info))) << c.what;
        EXPECT_EQ(info.hinst, nullptr) << c.what;
        // Only the 100-character row: TTM_ENUMTOOLSA at index 0, the sole tool, and then
        // TTM_GETTOOLINFOA must both copy 80 characters and no terminator into the caller's
        // buffer.
        if (c.given.size() > 80) {
            std::memset(buffer, '#', sizeof(buffer));
            TOOLINFOA read = Tool(0x1234ABCD, RECT{}, buffer);
            read.hwnd = nullptr;
            ASSERT_TRUE(SendMessageA(tip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&read)));
            EXPECT_EQ(std::string(buffer, 81), std::string(80, 'x') + "#") << "TTM_ENUMTOOLSA";
            std::memset(buffer, '#', sizeof(buffer));
            // read still names the tool by its null hwnd and uId, so this lookup finds the same
            // one.
            ASSERT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&read)));
            EXPECT_EQ(std::string(buffer, 81), std::string(80, 'x') + "#") << "TTM_GETTOOLINFOA";
        }
        DestroyWindow(tip);
    }
    // Same type and block number as the registration, so the entry holding "abc" is the one
    // removed.
    user::UnregisterResource({6, nullptr}, {static_cast<WORD>(id / 16 + 1), nullptr});
}

TEST_F(ToolTipTest, ToolInfoReadsBackItsFieldsAndNeverTheReservedOne) {
    struct Case {
        UINT size;
        LPARAM lParam;
    };
    // The first form has no lParam field, so its tool reads back 0; the second form and the full
    // size keep the value set below.
    const Case cases[] = {{kToolInfoV1Size, 0}, {kToolInfoV2Size, 0x1ABE11ED}, {kToolInfoSize, 0x1ABE11ED}};
    for (const Case& c : cases) {
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", 0, 10, 10, 300, 100, nullptr, nullptr, nullptr, nullptr);
        char text[] = "tip";
        TOOLINFOA tool = Tool(0x1234ABCD, RECT{0, 0, 50, 50}, text);
        tool.cbSize = c.size;
        tool.lParam = 0x1ABE11ED;
        SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        // A full-size query for m_parent and the same uId; the marker in lpReserved must come back
        // unchanged, so the tip never writes that field.
        TOOLINFOA info = Tool(0x1234ABCD, RECT{}, nullptr);
        info.lpReserved = reinterpret_cast<void*>(0xDEADBEEF);
        EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)), TRUE) << c.size;
        EXPECT_EQ(info.lParam, c.lParam) << c.size << ": lParam is kept from the second form on";
        EXPECT_EQ(info.hwnd, m_parent);
        EXPECT_EQ(info.lpReserved, reinterpret_cast<void*>(0xDEADBEEF)) << c.size;
        DestroyWindow(tip);
    }
}

struct MarginCase {
    const RECT* set;
    LRESULT answer;
};

TEST_F(ToolTipTest, MarginIsSetAndReadBack) {
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", 0, 10, 10, 300, 100, nullptr, nullptr, nullptr, nullptr);
    const RECT wide{-1, -1, 1, 1};
    // TTM_SETMARGIN answers 0, also for a null rectangle; the negative margins then read back
    // exactly as set.
    EXPECT_EQ(SendMessageA(tip, TTM_SETMARGIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&wide)), 0);
    RECT got{};
    EXPECT_EQ(SendMessageA(tip, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&got)), 0);
    EXPECT_EQ(got.left, -1);
    EXPECT_EQ(got.top, -1);
    EXPECT_EQ(got.right, 1);
    EXPECT_EQ(got.bottom, 1);
    DestroyWindow(tip);
}

// A tracking tip goes where TTM_TRACKPOSITION says, while its tool still tracks.
TEST_F(ToolTipTest, ATrackingTipFollowsThePositionOnlyWhileItsToolTracks) {
    // Both runs track at (200, 200) first; only the second takes TTF_TRACK away before the point
    // moves to (10, 10).
    for (bool stillTracking : {true, false}) {
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", 0, 10, 10, 300, 100, nullptr, nullptr, nullptr, nullptr);
        char text[] = "Tracked";
        // Under TTF_IDISHWND the uId is the window handle itself, here m_parent.
        TOOLINFOA tool = Tool(reinterpret_cast<UINT_PTR>(m_parent), RECT{}, text);
        tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
        SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(200, 200));
        SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
        if (!stillTracking) {
            tool.uFlags = TTF_IDISHWND | TTF_ABSOLUTE;
            // The flags now lack TTF_TRACK while the tip stays activated.
            SendMessageA(tip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool));
        }
        SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(10, 10));
        RECT r{};
        GetWindowRect(tip, &r);
        if (stillTracking) {
            // Within 5 pixels of (10, 10) rather than exactly on it.
            EXPECT_NEAR(r.left, 10, 5);
            EXPECT_NEAR(r.top, 10, 5);
        } else {
            // Not near (10, 10) means the second TTM_TRACKPOSITION left the tip where it was.
            EXPECT_FALSE(std::abs(r.left - 10) <= 5 && std::abs(r.top - 10) <= 5) << "it stayed where it was";
        }
        DestroyWindow(tip);
    }
}

TEST_F(ToolTipTest, ASubclassedToolStaysSubclassedWhenTheFlagIsTakenAway) {
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", 0, 10, 10, 300, 100, nullptr, nullptr, nullptr, nullptr);
    HWND window = Create("Static", "", 0, RECT{0, 0, 50, 50}, 77);
    // The procedure before the add, to tell whether TTF_SUBCLASS replaced it.
    LONG_PTR before = GetWindowLongPtrA(window, GWLP_WNDPROC);
    char text[] = "tip";
    TOOLINFOA tool = Tool(1, RECT{0, 0, 50, 50}, text);
    tool.hwnd = window;
    // TTF_SUBCLASS makes the tip hook the tool window's procedure and see its mouse messages
    // without TTM_RELAYEVENT.
    tool.uFlags = TTF_SUBCLASS;
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    TOOLINFOA info = Tool(1, RECT{}, nullptr);
    info.hwnd = window;
    SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_TRUE(info.uFlags & TTF_SUBCLASS);
    EXPECT_NE(GetWindowLongPtrA(window, GWLP_WNDPROC), before) << "the window's procedure was replaced";
    // Clearing every flag through TTM_SETTOOLINFOA changes what reads back but does not restore
    // the procedure.
    tool.uFlags = 0;
    SendMessageA(tip, TTM_SETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_FALSE(info.uFlags & TTF_SUBCLASS);
    EXPECT_NE(GetWindowLongPtrA(window, GWLP_WNDPROC), before) << "still subclassed";
    DestroyWindow(tip);
    DestroyWindow(window);
}

// Shown by the pointer entering a subclassed tool whose text was given: the owner hears
// TTN_SHOW alone (custom draw aside), once the tip was placed, and the current tool reads
// back as added with the first form of the record.
TEST_F(ToolTipTest, EnteringAToolShowsTheTipWithOneNotificationAfterItWasPlaced) {
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", 0, 10, 10, 300, 100, nullptr, nullptr, nullptr, nullptr);
    RECT client{};
    GetClientRect(m_parent, &client);
    char text[] = "Shown";
    // The tool covers all of m_parent's client area, so both injected moves fall inside it.
    // Together with TTF_SUBCLASS this means the tip sees the moves with no relay, and the record
    // is in the first form.
    TOOLINFOA tool = Tool(0x1234ABCD, client, text);
    tool.cbSize = kToolInfoV1Size;
    tool.uFlags = TTF_SUBCLASS;
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    std::vector<UINT> codes;
    RECT placedAtShow{};
    // Returns false so every message keeps its usual handling; codes gets each notification but
    // custom draw, and the tip's rectangle is taken at TTN_SHOW to compare with where it ends up.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY)
            return false;
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code != NM_CUSTOMDRAW)
            codes.push_back(header->code);
        if (header->code == TTN_SHOW)
            GetWindowRect(tip, &placedAtShow);
        return false;
    };
    user::InjectMouseMove(user::ScreenPointOf(m_parent, POINT{40, 40}));
    Pump();
    user::InjectMouseMove(user::ScreenPointOf(m_parent, POINT{45, 45}));
    Pump();
    // Two separate waits, each advancing and pumping, so a timer started during the first pump is
    // also past due in the second.
    Wait(5);
    Wait(5);
    ASSERT_TRUE(IsWindowVisible(tip)) << codes.size();
    // One notification besides custom draw: the text was given, so none asks for it, and nothing
    // has popped yet.
    EXPECT_EQ(codes, std::vector<UINT>{TTN_SHOW});
    RECT shown{};
    GetWindowRect(tip, &shown);
    // Same left, top and width as at TTN_SHOW: the tip was already placed and sized when the owner
    // was told.
    EXPECT_EQ(placedAtShow.left, shown.left) << "placed before TTN_SHOW";
    EXPECT_EQ(placedAtShow.top, shown.top);
    EXPECT_EQ(placedAtShow.right - placedAtShow.left, shown.right - shown.left);
    // With lParam 0 the message only answers whether there is a current tool.
    EXPECT_NE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, 0), 0);
    // lParam 0x55 and the lpReserved marker show which fields get written: lParam is cleared
    // because the tool was added in the first form, lpReserved is left alone.
    TOOLINFOA current = Tool(0, RECT{}, nullptr);
    current.hwnd = nullptr;
    current.lParam = 0x55;
    current.lpReserved = reinterpret_cast<void*>(0xDEADBEEF);
    EXPECT_NE(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&current)), 0);
    EXPECT_EQ(current.hwnd, m_parent);
    EXPECT_EQ(current.uId, 0x1234ABCDu);
    EXPECT_EQ(current.lParam, 0) << "not kept for the first form";
    EXPECT_EQ(current.lpReserved, reinterpret_cast<void*>(0xDEADBEEF));
    s_handler = nullptr;
    DestroyWindow(tip);
}

// Where tools overlap, the tool added first is the one found, by TTM_HITTEST and by the
// relayed pointer alike; a tool over a rectangle is found before a tool that is the whole
// window, whichever was added first.
TEST_F(ToolTipTest, OverlappingToolsFindTheFirstAddedAndRectanglesBeforeWholeWindows) {
    // added lists tool ids in adding order, at a client point of m_parent, found the tool expected
    // there.
    struct Case {
        const char* what;
        std::vector<UINT_PTR> added;  // in order; 0 = the whole window (TTF_IDISHWND)
        POINT at;
        UINT_PTR found;  // 0 = the whole-window tool, -1 = none
    };
    // All bits set, matching no tool id in the table.
    const UINT_PTR none = static_cast<UINT_PTR>(-1);
    // Tool 1 covers (0,0)-(100,100), tool 2 (10,10)-(40,40), tool 3 (20,20)-(60,60).
    const RECT rects[] = {{}, {0, 0, 100, 100}, {10, 10, 40, 40}, {20, 20, 60, 60}};
    // For {2, 1} at (70, 70), tool 2 spans 10..40 and misses, so tool 1, spanning 0..100, is
    // found. At (15, 15), the window tool in {0, 2} was added first, yet tool 2 wins.
    const Case cases[] = {
        {"big first, inside the small", {1, 2}, {15, 15}, 1},
        {"small first, inside the small", {2, 1}, {15, 15}, 2},
        {"small first, outside it", {2, 1}, {70, 70}, 1},
        {"two small ones over each other", {3, 2}, {30, 30}, 3},
        {"the window first, then a rectangle", {0, 2}, {15, 15}, 2},
        {"a rectangle first, then the window", {2, 0}, {15, 15}, 2},
        {"the window outside the rectangle", {0, 2}, {70, 70}, 0},
        {"outside every rectangle", {2, 3}, {80, 80}, none},
    };
    for (const Case& c : cases) {
        // Each row runs twice on a new tip, once through TTM_HITTESTA and once through a relayed
        // move, and both must agree.
        for (bool relayed : {false, true}) {
            HWND tip = Tip();
            // A 1 ms initial delay, so the 20 ms wait in the relayed run lets the tip show and
            // take a current tool.
            SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
            char text[] = "tip";
            for (UINT_PTR id : c.added) {
                // id 0 becomes the whole-window tool: under TTF_IDISHWND its uId is replaced by
                // m_parent's handle and its rectangle does not count.
                TOOLINFOA tool = Tool(static_cast<UINT>(id), id ? rects[id] : RECT{}, text);
                if (!id) {
                    tool.uFlags = TTF_IDISHWND;
                    tool.uId = reinterpret_cast<UINT_PTR>(m_parent);
                }
                ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) << c.what;
            }
            // A whole-window tool reports its window handle as uId, so found 0 is compared as
            // m_parent.
            UINT_PTR want = c.found == 0 ? reinterpret_cast<UINT_PTR>(m_parent) : c.found;
            if (!relayed) {
                TTHITTESTINFOA hit{};
                hit.hwnd = m_parent;
                hit.pt = c.at;
                // cbSize in the embedded record lets the tip fill ti with the tool it found.
                hit.ti.cbSize = kToolInfoSize;
                LRESULT found = SendMessageA(tip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit));
                // TRUE exactly when some tool contains the point.
                EXPECT_EQ(found, c.found != none) << c.what;
                if (found) {
                    EXPECT_EQ(hit.ti.uId, want) << c.what;
                }
            } else {
                Hover(tip, c.at);
                Wait(20);
                TOOLINFOA current = Tool(0, RECT{}, nullptr);
                // After the wait the current tool is the one shown for the point; a zero answer
                // means nothing showed.
                LRESULT shown = SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&current));
                EXPECT_EQ(shown != 0, c.found != none) << c.what << " (relayed)";
                if (shown) {
                    EXPECT_EQ(current.uId, want) << c.what << " (relayed)";
                }
            }
            DestroyWindow(tip);
        }
    }
}

// What the tool messages answer for a tool the tip does not have, and what the Set
// messages leave to read back.
TEST_F(ToolTipTest, LookupsOfAnUnknownToolFailAndSetsReadBack) {
    HWND tip = Tip();
    char text[] = "Known";
    TOOLINFOA known = Tool(1, RECT{0, 0, 50, 50}, text);
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&known));
    char buffer[32] = "untouched";
    // Tool 2 was never added; its buffer holds known text to prove the lookups below write nothing
    // into it.
    TOOLINFOA unknown = Tool(2, RECT{}, buffer);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&unknown)), FALSE);
    // wParam is the index, and 1 is one past the only tool at index 0.
    EXPECT_EQ(SendMessageA(tip, TTM_ENUMTOOLSA, 1, reinterpret_cast<LPARAM>(&unknown)), FALSE) << "past the last";
    // With a null lParam there is no record to fill, and the answer is FALSE.
    EXPECT_EQ(SendMessageA(tip, TTM_HITTESTA, 0, 0), FALSE) << "no record";
    SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&unknown));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "deleting an unknown tool deletes nothing";
    SendMessageA(tip, TTM_GETTEXTA, sizeof(buffer), reinterpret_cast<LPARAM>(&unknown));
    EXPECT_STREQ(buffer, "untouched");

    // A new text and a new rectangle read back, and the hit test follows the rectangle.
    char changed[] = "Changed";
    known.lpszText = changed;
    // Found by m_parent and id 1; the text read next overwrites buffer.
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&known));
    TOOLINFOA query = Tool(1, RECT{}, buffer);
    SendMessageA(tip, TTM_GETTEXTA, sizeof(buffer), reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(buffer, "Changed");
    known.rect = RECT{100, 100, 150, 150};
    // Moves tool 1 to (100, 100)-(150, 150), so (10, 10), inside the old square, must now miss.
    SendMessageA(tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&known));
    TTHITTESTINFOA hit{};
    hit.hwnd = m_parent;
    hit.pt = POINT{10, 10};
    hit.ti.cbSize = kToolInfoSize;
    EXPECT_EQ(SendMessageA(tip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)), FALSE) << "the old rectangle";
    hit.pt = POINT{120, 120};
    EXPECT_EQ(SendMessageA(tip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)), TRUE) << "the new rectangle";
    EXPECT_EQ(hit.ti.uId, 1u);

    // The maximum width starts unset (-1) and each set answers the one before; colours
    // start as the system's tip colours.
    EXPECT_EQ(SendMessageA(tip, TTM_GETMAXTIPWIDTH, 0, 0), -1);
    EXPECT_EQ(SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 200), -1);
    EXPECT_EQ(SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 300), 200);
    EXPECT_EQ(SendMessageA(tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    // Read before the sets below, so the defaults are compared with the system's COLOR_INFOBK and
    // COLOR_INFOTEXT at run time.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPBKCOLOR, 0, 0)), GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPTEXTCOLOR, 0, 0)), GetSysColor(COLOR_INFOTEXT));
    // The colour goes in wParam; each reads back as set.
    SendMessageA(tip, TTM_SETTIPBKCOLOR, RGB(1, 2, 3), 0);
    SendMessageA(tip, TTM_SETTIPTEXTCOLOR, RGB(4, 5, 6), 0);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPBKCOLOR, 0, 0)), RGB(1, 2, 3));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPTEXTCOLOR, 0, 0)), RGB(4, 5, 6));
    DestroyWindow(tip);
}

// A tip that was never shown has no current tool; once the pointer leaves the shown tool
// the owner hears TTN_POP for it and the tip is gone.
TEST_F(ToolTipTest, LeavingAShownToolTellsTheOwnerItPopped) {
    HWND tip = Tip();
    char text[] = "Pop";
    TOOLINFOA tool = Tool(0x1234ABCD, RECT{0, 0, 50, 50}, text);
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // Before anything was shown there is no current tool, so the answer is 0.
    EXPECT_EQ(SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, 0), 0);
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 1);
    Hover(tip, POINT{10, 10});
    // Far past the 1 ms initial delay set above.
    Wait(20);
    ASSERT_TRUE(IsWindowVisible(tip));
    // Headers are copied so they stay readable after each notification returns.
    std::vector<NMHDR> heard;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code != NM_CUSTOMDRAW)
            heard.push_back(*reinterpret_cast<const NMHDR*>(lParam));
        return false;
    };
    // (80, 80) is outside the 0..50 tool; the handler sees only what this move causes and is
    // cleared before heard leaves scope.
    Hover(tip, POINT{80, 80});
    s_handler = nullptr;
    EXPECT_FALSE(IsWindowVisible(tip));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].code, TTN_POP);
    EXPECT_EQ(heard[0].hwndFrom, tip);
    EXPECT_EQ(heard[0].idFrom, 0x1234ABCDu);
    DestroyWindow(tip);
}

// The bubble size is that of the text the tool shows, wherever the text comes from; a
// maximum width wraps a long text onto more lines.
TEST_F(ToolTipTest, TheBubbleSizeIsThatOfTheTextShown) {
    const UINT id = 30021;
    // Registers the same text the other two tools show, keeping the block until it is unregistered
    // at the end.
    const std::vector<BYTE> block = RegisterString(id, "Open the file");
    HWND tip = Tip();
    char own[] = "Open the file";
    TOOLINFOA given = Tool(1, RECT{0, 0, 50, 50}, own);
    // One tool per text source on the same rectangle: a given string, a string id, and the owner's
    // callback, ids 1 to 3.
    TOOLINFOA resource = Tool(2, RECT{0, 0, 50, 50}, MAKEINTRESOURCEA(id));
    TOOLINFOA asked = Tool(3, RECT{0, 0, 50, 50}, LPSTR_TEXTCALLBACK);
    for (TOOLINFOA* tool : {&given, &resource, &asked})
        SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(tool));
    // Answers the callback tool with the same text, returning true without setting a result.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TTN_NEEDTEXTA)
            return false;
        std::strcpy(reinterpret_cast<NMTTDISPINFOA*>(lParam)->szText, "Open the file");
        return true;
    };
    // Width in the low word, height in the high word; wider than 20 pixels shows real text was
    // measured.
    LRESULT size = SendMessageA(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&given));
    EXPECT_GT(LOWORD(size), 20);
    // The whole LRESULT is compared, so width and height must both match.
    EXPECT_EQ(SendMessageA(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&resource)), size) << "a string id";
    EXPECT_EQ(SendMessageA(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&asked)), size) << "asked of the owner";
    // Cleared before the wrap check, which measures only the given-text tool.
    s_handler = nullptr;
    // A 40-pixel limit, expected to force the text narrower and onto more lines.
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 40);
    LRESULT wrapped = SendMessageA(tip, TTM_GETBUBBLESIZE, 0, reinterpret_cast<LPARAM>(&given));
    EXPECT_LT(LOWORD(wrapped), LOWORD(size)) << "narrower";
    EXPECT_GT(HIWORD(wrapped), HIWORD(size)) << "on more lines";
    DestroyWindow(tip);
    user::UnregisterResource({6, nullptr}, {static_cast<WORD>(id / 16 + 1), nullptr});
}

// Adding a tool asks its window which form of notification it takes (WM_NOTIFYFORMAT, the
// tip in wParam, NF_QUERY); a window that answers NFR_UNICODE is asked for its text with
// TTN_GETDISPINFOW, one that answers NFR_ANSI with TTN_GETDISPINFOA.
TEST_F(ToolTipTest, TheToolsWindowIsAskedWhichFormItsNotificationsTake) {
    // Once with an owner answering NFR_ANSI, once with NFR_UNICODE, on a new tip each time.
    for (bool wide : {false, true}) {
        HWND tip = Tip();
        std::vector<std::pair<WPARAM, LPARAM>> asked;
        std::vector<UINT> codes;
        // Format queries are recorded with their parameters and answered with this run's form; a
        // text request in either form is answered and recorded, and everything else is declined.
        s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            if (msg == WM_NOTIFYFORMAT) {
                asked.emplace_back(wParam, lParam);
                *result = wide ? NFR_UNICODE : NFR_ANSI;
                return true;
            }
            if (msg != WM_NOTIFY)
                return false;
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == TTN_GETDISPINFOW) {
                codes.push_back(header->code);
                NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                const char16_t text[] = u"Wide";
                // Copies the terminator too, since the char16_t array's range includes it.
                std::copy(std::begin(text), std::end(text), info->szText);
                return true;
            }
            if (header->code == TTN_GETDISPINFOA) {
                codes.push_back(header->code);
                std::strcpy(reinterpret_cast<NMTTDISPINFOA*>(lParam)->szText, "Narrow");
                return true;
            }
            return false;
        };
        TOOLINFOA tool = Tool(4, RECT{0, 0, 50, 50}, LPSTR_TEXTCALLBACK);
        SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        // Exactly one query, made during TTM_ADDTOOLA itself, before any text is asked for.
        ASSERT_EQ(asked.size(), 1u) << wide;
        EXPECT_EQ(asked[0].first, reinterpret_cast<WPARAM>(tip));
        EXPECT_EQ(asked[0].second, NF_QUERY);
        char buffer[32] = {};
        TOOLINFOA query = Tool(4, RECT{}, buffer);
        // The owner is asked in the form it chose; a wide answer comes back converted into the
        // ANSI buffer.
        SendMessageA(tip, TTM_GETTEXTA, sizeof(buffer), reinterpret_cast<LPARAM>(&query));
        s_handler = nullptr;
        EXPECT_STREQ(buffer, wide ? "Wide" : "Narrow");
        // Only the request of the answered form is sent, never both.
        EXPECT_EQ(codes, std::vector<UINT>{wide ? TTN_GETDISPINFOW : TTN_GETDISPINFOA});
        DestroyWindow(tip);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
