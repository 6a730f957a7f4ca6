#include "platform/controls/tooltip.h"

#include <cstring>

#include "platform/core/clock.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ToolTipTest : public ControlTest {
protected:
    HWND Tip(DWORD style = TTS_ALWAYSTIP) {
        return CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP | style, 0, 0, 0, 0, m_parent, nullptr, nullptr,
                               nullptr);
    }
    TOOLINFOA Tool(UINT id, RECT r, LPSTR text) {
        TOOLINFOA info{};
        info.cbSize = kToolInfoSize;
        info.hwnd = m_parent;
        info.uId = id;
        info.rect = r;
        info.lpszText = text;
        return info;
    }
    void Hover(HWND tip, POINT client) {
        MSG relayed{m_parent, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, {}};
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    void Wait(UINT ms) {
        clock::Advance(ms);
        Pump();
    }
};

// The delays start from the double-click time (500: 500, 5000 and 100 ms); zero is a delay
// like any other, a negative one gives the default back, and TTDT_AUTOMATIC sets all three
// in proportion to the initial delay.
TEST_F(ToolTipTest, DelayTimesAsSetAndTheirDefaults) {
    struct Case {
        const char* what;
        WPARAM which;
        int value;
        UINT initial, autopop, reshow;  // what TTM_GETDELAYTIME answers after
    };
    const UINT click = GetDoubleClickTime();
    const Case cases[] = {
        {"initial 0", TTDT_INITIAL, 0, 0, click * 10, click / 5},
        {"autopop 0", TTDT_AUTOPOP, 0, click, 0, click / 5},
        {"reshow 0", TTDT_RESHOW, 0, click, click * 10, 0},
        {"initial 300", TTDT_INITIAL, 300, 300, click * 10, click / 5},
        {"automatic 1000", TTDT_AUTOMATIC, 1000, 1000, 10000, 200},
        {"automatic 0", TTDT_AUTOMATIC, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        HWND tip = Tip();
        EXPECT_EQ(SendMessageA(tip, TTM_SETDELAYTIME, c.which, MAKELPARAM(c.value, 0)), 0) << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0)), c.initial) << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0)), c.autopop) << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0)), c.reshow) << c.what;
        // -1 gives the default back, one delay or all three.
        SendMessageA(tip, TTM_SETDELAYTIME, c.which, -1);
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
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    Hover(tip, POINT{10, 10});
    Wait(USER_TIMER_MINIMUM);
    EXPECT_TRUE(IsWindowVisible(tip));
}

TEST_F(ToolTipTest, ToolsAreAddedCountedAndRemoved) {
    HWND tip = Tip();
    char text[] = "Hello";
    TOOLINFOA one = Tool(1, RECT{0, 0, 50, 50}, text);
    TOOLINFOA two = Tool(2, RECT{50, 0, 100, 50}, LPSTR_TEXTCALLBACK);
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&one)));
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&two)));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    TOOLINFOA old = one;
    old.cbSize = 8;
    EXPECT_FALSE(SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&old))) << "a record too short is refused";
    SendMessageA(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&one));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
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
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip)) << "not before the initial delay";
    Wait(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0) + 1);
    EXPECT_TRUE(IsWindowVisible(tip));
    char shown[64] = {};
    TOOLINFOA query = Tool(7, RECT{}, shown);
    SendMessageA(tip, TTM_GETTEXT, sizeof(shown), reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(shown, "Save the document");
    Wait(SendMessageA(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0) + 1);
    EXPECT_FALSE(IsWindowVisible(tip));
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
    ASSERT_TRUE(IsWindowVisible(tip));
    Hover(tip, POINT{200, 200});
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, NeedTextIsReadNoFurtherThanItsBuffer) {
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
    EXPECT_EQ(ToolTipTextOf(tip, tool), std::string(kToolTipTextBuffer, 'x'));
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, NeedTextAnswersWithAPointerOrTheBuffer) {
    static char longText[] = "A text longer than eighty characters, given by pointer, which the buffer could not hold";
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TTN_NEEDTEXTA)
            return false;
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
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
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(300, 200));
    SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    EXPECT_TRUE(IsWindowVisible(tip));
    RECT r{};
    GetWindowRect(tip, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 200);
    SendMessageA(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, BalloonTipTakesItsRoundedShape) {
    HWND tip = Tip(TTS_ALWAYSTIP | TTS_BALLOON);
    char text[] = "Balloon";
    TOOLINFOA tool = Tool(5, RECT{}, text);
    tool.uFlags = TTF_TRACK;
    SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(tip, shape), ERROR);
    RECT r{};
    GetWindowRect(tip, &r);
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
    SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
    Hover(tip, POINT{10, 10});
    Wait(5000);
    EXPECT_FALSE(IsWindowVisible(tip));
    DestroyWindow(tip);
}

TEST_F(ToolTipTest, TheTipIsABarePopupWhateverItWasCreatedWith) {
    const DWORD asked[] = {0, WS_POPUP, WS_POPUP | WS_CAPTION, WS_OVERLAPPEDWINDOW};
    for (DWORD style : asked) {
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", style, 0, 0, 0, 0, m_parent, nullptr, nullptr, nullptr);
        DWORD got = static_cast<DWORD>(GetWindowLongA(tip, GWL_STYLE));
        EXPECT_TRUE(got & WS_POPUP) << std::hex << style;
        EXPECT_NE(got & WS_CAPTION, static_cast<DWORD>(WS_CAPTION)) << std::hex << style << ": no caption";
        EXPECT_TRUE(GetWindowLongA(tip, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << std::hex << style;
        DestroyWindow(tip);
    }
}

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
    for (const TipDrawCase& c : cases) {
        HWND tip = Tip();
        char text[] = "Open";
        TOOLINFOA tool = Tool(9, RECT{0, 0, 50, 50}, text);
        SendMessageA(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
        std::vector<DWORD> stages;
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
        UpdateWindow(tip);
        s_handler = nullptr;
        EXPECT_EQ(stages, c.stages) << "answer " << c.prePaintAnswer;
        DestroyWindow(tip);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
