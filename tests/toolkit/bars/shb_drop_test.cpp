/*
 * Tests COXSHBDropTarget and COXSHBDropSource, which relay OLE drag-and-drop callbacks to a window
 * as SHBDTM_ and SHBDSM_ messages whose lParam points at an action record. RelayWindow logs every
 * such record and, for the messages it was told to answer, writes a result into the record and
 * returns 1. The fixture initialises OLE and switches to a virtual clock, so the scroll delay and
 * interval pass only through Advance calls. The cases cover the defaults when nothing is answered
 * and how arguments reach the window. They also cover auto-scroll timing by zone, horizontal-only
 * scrolling, and a real DoDragDrop into a registered window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "afxole.h"
#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "toolkit/bars/shb_drop.h"

namespace {

// A window that records every relay message and scroll message it gets and answers
// the relay messages it was told to handle.
class RelayWindow : public CWnd {
public:
    // Only one of target or source is filled, chosen by which block the message falls in.
    struct Seen {
        UINT message;
        WPARAM wParam;
        SHBDROPTARGETACTION target;
        SHBDROPSOURCEACTION source;
    };
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The code assumes the target messages run from SHBDTM_DRAGENTER to SHBDTM_DROPEX and the
        // source messages follow up to SHBDSM_QUERYCONTINUEDRAG; the split at SHBDTM_DROPEX relies
        // on that order.
        if (message >= SHBDTM_DRAGENTER && message <= SHBDSM_QUERYCONTINUEDRAG) {
            // The record is copied before the answer is written, so checks later read the
            // arguments as the relay passed them.
            Seen seen{message, wParam, {}, {}};
            if (message <= SHBDTM_DROPEX)
                seen.target = *reinterpret_cast<SHBDROPTARGETACTION*>(lParam);
            else
                seen.source = *reinterpret_cast<SHBDROPSOURCEACTION*>(lParam);
            seen_.push_back(seen);
            // An unanswered message returns 0 and leaves the record's result untouched, which is
            // how the tests reach the relay's defaults.
            auto answer = answers.find(message);
            if (answer == answers.end())
                return 0;
            if (message <= SHBDTM_DROPEX)
                reinterpret_cast<SHBDROPTARGETACTION*>(lParam)->result = answer->second;
            else
                reinterpret_cast<SHBDROPSOURCEACTION*>(lParam)->result = static_cast<LONG>(answer->second);
            return 1;
        }
        // Scroll messages are logged and not passed on, so the window never actually scrolls; the
        // tests read their wParam codes.
        if (message == WM_VSCROLL || message == WM_HSCROLL) {
            seen_.push_back({message, wParam, {}, {}});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> Messages() const {
        std::vector<UINT> messages;
        for (const Seen& seen : seen_)
            messages.push_back(seen.message);
        return messages;
    }
    // The relay messages' answers: message to the result written into the record.
    std::map<UINT, DWORD> answers;
    // Public so tests can clear it between phases and index records directly.
    std::vector<Seen> seen_;
};

class DragRelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxOleInit());
        // From here on time moves only when a test calls Advance, which makes the delay boundaries
        // exact.
        corvale::clock::UseVirtualClock(true);
        ASSERT_TRUE(m_window.CreateEx(0, AfxRegisterWndClass(0), "relay", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100,
                                      nullptr, nullptr));
    }
    void TearDown() override {
        // The window goes first, then the clock is restored and OLE uninitialised, the reverse of
        // SetUp.
        m_window.DestroyWindow();
        corvale::clock::UseVirtualClock(false);
        OleUninitialize();
    }
    // A scroll bar with a range past its page: the relay may scroll that way.
    void GiveScrollBar(int nBar) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMax = 200;
        // A range of 0 to 200 with a page of 50 leaves room to scroll; the min stays 0 from the
        // zero initialisation.
        info.nPage = 50;
        ::SetScrollInfo(m_window.GetSafeHwnd(), nBar, &info, FALSE);
    }
    RelayWindow m_window;
    // Registered only in the last test; the other tests call its On methods directly with
    // m_window.
    COXSHBDropTarget m_target;
    COleDataObject m_data;
};

TEST_F(DragRelayTest, AWindowThatHandlesNothingGetsTheDefaults) {
    const CPoint at(10, 20);
    EXPECT_EQ(DROPEFFECT_NONE, m_target.OnDragEnter(&m_window, &m_data, MK_LBUTTON, at));
    EXPECT_EQ(DROPEFFECT_NONE, m_target.OnDragOver(&m_window, &m_data, MK_LBUTTON, at));
    EXPECT_FALSE(m_target.OnDrop(&m_window, &m_data, DROPEFFECT_COPY, at));
    // The -1 is the expected result when no window answers the extended drop.
    EXPECT_EQ(static_cast<DROPEFFECT>(-1), m_target.OnDropEx(&m_window, &m_data, DROPEFFECT_COPY, DROPEFFECT_COPY, at))
        << "an unhandled extended drop lets the plain drop decide";
    EXPECT_EQ(DROPEFFECT_NONE, m_target.OnDragScroll(&m_window, MK_LBUTTON, CPoint(50, 95)))
        << "a window that leaves the scroll question alone does not scroll";
    m_target.OnDragLeave(&m_window);
    EXPECT_EQ((std::vector<UINT>{SHBDTM_DRAGENTER, SHBDTM_DRAGOVER, SHBDTM_DROP, SHBDTM_DROPEX, SHBDTM_DRAGSCROLL,
                                 SHBDTM_DRAGLEAVE}),
              m_window.Messages());

    COXSHBDropSource source;
    // SetOwnerWnd returns the previous owner: none at first, then m_window when it is cleared.
    EXPECT_EQ(nullptr, source.SetOwnerWnd(&m_window));
    // With an owner that answers nothing, an escape cancels the drag and otherwise the drag goes
    // on.
    EXPECT_EQ(DRAGDROP_S_CANCEL, source.QueryContinueDrag(TRUE, MK_LBUTTON));
    EXPECT_EQ(S_OK, source.QueryContinueDrag(FALSE, MK_LBUTTON));
    EXPECT_EQ(DRAGDROP_S_USEDEFAULTCURSORS, source.GiveFeedback(DROPEFFECT_MOVE));
    EXPECT_EQ(&m_window, source.SetOwnerWnd(nullptr));
}

TEST_F(DragRelayTest, TheWindowsAnswerIsTheResultAndTheRecordCarriesTheArguments) {
    struct Case {
        DWORD answer;
        DROPEFFECT enter;
        BOOL drop;
        const char* name;
    };
    const Case cases[] = {
        {DROPEFFECT_NONE, DROPEFFECT_NONE, FALSE, "a handled refusal refuses"},
        {DROPEFFECT_COPY, DROPEFFECT_COPY, TRUE, "a handled copy copies"},
    };
    for (const Case& c : cases) {
        m_window.seen_.clear();
        // Reassigned and cleared per case, so after the loop seen_ holds only the second case's
        // three records.
        m_window.answers = {{SHBDTM_DRAGENTER, c.answer}, {SHBDTM_DROP, c.answer}, {SHBDTM_DROPEX, c.answer}};
        EXPECT_EQ(c.enter, m_target.OnDragEnter(&m_window, &m_data, MK_CONTROL, CPoint(7, 8))) << c.name;
        EXPECT_EQ(c.drop, m_target.OnDrop(&m_window, &m_data, DROPEFFECT_MOVE, CPoint(9, 10))) << c.name;
        EXPECT_EQ(c.answer, m_target.OnDropEx(&m_window, &m_data, DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE,
                                              CPoint(1, 2)))
            << c.name;
    }
    ASSERT_EQ(3u, m_window.seen_.size());
    const SHBDROPTARGETACTION& enter = m_window.seen_[0].target;
    EXPECT_EQ(0u, m_window.seen_[0].wParam);
    EXPECT_EQ(&m_window, enter.pWnd);
    EXPECT_EQ(&m_data, enter.pDataObject);
    EXPECT_EQ(static_cast<DWORD>(MK_CONTROL), enter.dwKeyState);
    EXPECT_EQ(7, enter.x);
    EXPECT_EQ(8, enter.y);
    const SHBDROPTARGETACTION& drop = m_window.seen_[1].target;
    EXPECT_EQ(DROPEFFECT_MOVE, drop.dropEffect);
    // OnDrop takes no key state, so the drop record is expected to carry 0.
    EXPECT_EQ(0u, drop.dwKeyState);
    EXPECT_EQ(9, drop.x);
    const SHBDROPTARGETACTION& dropEx = m_window.seen_[2].target;
    EXPECT_EQ(DROPEFFECT_MOVE, dropEx.dropEffect);
    EXPECT_EQ(DROPEFFECT_COPY | DROPEFFECT_MOVE, dropEx.dropList);

    COXSHBDropSource source;
    source.SetOwnerWnd(&m_window);
    // DRAGDROP_S_DROP answers an escape press, so the test can show the owner's answer replaces
    // the default cancel.
    m_window.answers = {{SHBDSM_QUERYCONTINUEDRAG, static_cast<DWORD>(DRAGDROP_S_DROP)},
                        {SHBDSM_GIVEFEEDBACK, S_OK},
                        {SHBDSM_BEGINDRAG, FALSE}};
    m_window.seen_.clear();
    EXPECT_EQ(DRAGDROP_S_DROP, source.QueryContinueDrag(TRUE, MK_RBUTTON)) << "the owner overrides the escape";
    EXPECT_EQ(S_OK, source.GiveFeedback(DROPEFFECT_LINK));
    EXPECT_FALSE(source.OnBeginDrag(&m_window)) << "the owner refuses the drag";
    ASSERT_EQ(3u, m_window.seen_.size());
    EXPECT_TRUE(m_window.seen_[0].source.bEscapePressed);
    EXPECT_EQ(static_cast<DWORD>(MK_RBUTTON), m_window.seen_[0].source.dwKeyState);
    EXPECT_EQ(DROPEFFECT_LINK, m_window.seen_[1].source.dropEffect);
    EXPECT_EQ(&m_window, m_window.seen_[2].source.pWnd);
}

// A window that asks for scrolling: the relay scrolls it after the delay, then at the
// interval, in the direction of the zone the point is in.
TEST_F(DragRelayTest, AutoScrollWaitsForTheDelayThenRepeatsAtTheInterval) {
    // The style and scroll range together make vertical scrolling possible.
    m_window.ModifyStyle(0, WS_VSCROLL);
    GiveScrollBar(SB_VERT);
    m_window.answers = {{SHBDTM_DRAGSCROLL, DROPEFFECT_SCROLL}};
    CRect client;
    m_window.GetClientRect(&client);
    // Two pixels above the client bottom, inside the bottom scroll zone; the centre point lies
    // outside every zone.
    const CPoint bottomZone(client.Width() / 2, client.bottom - 2);
    const CPoint middle = client.CenterPoint();
    auto scrolls = [&] {
        std::vector<WPARAM> codes;
        for (const auto& seen : m_window.seen_)
            if (seen.message == WM_VSCROLL)
                codes.push_back(seen.wParam);
        return codes;
    };

    m_target.OnDragEnter(&m_window, &m_data, MK_LBUTTON, middle);
    // With MK_CONTROL the scroll effect comes with a copy; with no keys it is the scroll alone,
    // and with MK_ALT a move.
    EXPECT_EQ(DROPEFFECT_SCROLL | DROPEFFECT_COPY, m_target.OnDragScroll(&m_window, MK_CONTROL, bottomZone));
    EXPECT_TRUE(scrolls().empty()) << "nothing scrolls before the delay";
    EXPECT_EQ(SHBDTM_DRAGLEAVE, m_window.seen_.back().message) << "entering the zone leaves the window's feedback";

    // At exactly the delay nothing scrolls; one more tick is needed.
    corvale::clock::Advance(COleDropTarget::nScrollDelay);
    m_target.OnDragScroll(&m_window, 0, bottomZone);
    EXPECT_TRUE(scrolls().empty()) << "the delay must be exceeded";
    corvale::clock::Advance(1);
    EXPECT_EQ(DROPEFFECT_SCROLL, m_target.OnDragScroll(&m_window, 0, bottomZone));
    EXPECT_EQ((std::vector<WPARAM>{SB_LINEDOWN}), scrolls());
    corvale::clock::Advance(COleDropTarget::nScrollInterval + 1);
    m_target.OnDragScroll(&m_window, 0, bottomZone);
    EXPECT_EQ((std::vector<WPARAM>{SB_LINEDOWN, SB_LINEDOWN}), scrolls()) << "then it repeats at the interval";

    const CPoint topZone(client.Width() / 2, 1);
    // The first call in a new zone restarts the wait, so the up scroll comes only after another
    // delay plus one.
    m_target.OnDragScroll(&m_window, 0, topZone);
    corvale::clock::Advance(COleDropTarget::nScrollDelay + 1);
    m_target.OnDragScroll(&m_window, 0, topZone);
    EXPECT_EQ((std::vector<WPARAM>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP}), scrolls())
        << "a new zone waits for the delay again and scrolls its own way";

    m_window.seen_.clear();
    EXPECT_EQ(DROPEFFECT_NONE, m_target.OnDragScroll(&m_window, MK_SHIFT, middle));
    // The second of the two records is a fresh DRAGENTER carrying the data object from the earlier
    // OnDragEnter and the key state of this call.
    ASSERT_EQ(2u, m_window.seen_.size());
    EXPECT_EQ(SHBDTM_DRAGENTER, m_window.seen_[1].message) << "leaving the zone enters the window again";
    EXPECT_EQ(&m_data, m_window.seen_[1].target.pDataObject);
    EXPECT_EQ(static_cast<DWORD>(MK_SHIFT), m_window.seen_[1].target.dwKeyState);
}

// A window that scrolls only sideways gets WM_HSCROLL in the side zones and never a
// WM_VSCROLL with a code that means nothing.
TEST_F(DragRelayTest, SideZonesScrollHorizontallyOnly) {
    m_window.ModifyStyle(0, WS_HSCROLL);
    GiveScrollBar(SB_HORZ);
    m_window.answers = {{SHBDTM_DRAGSCROLL, DROPEFFECT_SCROLL}};
    CRect client;
    m_window.GetClientRect(&client);
    struct Case {
        CPoint at;
        WPARAM code;
    };
    // Points two pixels inside the right edge and one inside the left edge, expected to give
    // SB_LINERIGHT and SB_LINELEFT.
    const Case cases[] = {{{client.right - 2, 40}, SB_LINERIGHT}, {{1, 40}, SB_LINELEFT}};
    for (const Case& c : cases) {
        m_window.seen_.clear();
        // The first call starts the zone's wait; the call after the delay scrolls.
        m_target.OnDragScroll(&m_window, 0, c.at);
        corvale::clock::Advance(COleDropTarget::nScrollDelay + 1);
        EXPECT_EQ(DROPEFFECT_SCROLL | DROPEFFECT_MOVE, m_target.OnDragScroll(&m_window, MK_ALT, c.at));
        std::vector<std::pair<UINT, WPARAM>> scrolls;
        for (const auto& seen : m_window.seen_)
            if (seen.message == WM_VSCROLL || seen.message == WM_HSCROLL)
                scrolls.emplace_back(seen.message, seen.wParam);
        EXPECT_EQ((std::vector<std::pair<UINT, WPARAM>>{{WM_HSCROLL, c.code}}), scrolls) << c.code;
    }
    m_window.seen_.clear();
    m_target.OnDragScroll(&m_window, 0, CPoint(50, client.bottom - 2));
    corvale::clock::Advance(COleDropTarget::nScrollDelay + 1);
    EXPECT_EQ(DROPEFFECT_NONE, m_target.OnDragScroll(&m_window, 0, CPoint(50, client.bottom - 2)))
        << "the bottom zone of a window without a vertical bar does not scroll";
}

// Allocates a moveable block holding the text and its terminator; CacheGlobalData takes the block.
HGLOBAL TextBlock(const char* text) {
    const SIZE_T size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    return block;
}

// The relay registered for a window takes part in a real drag: the window's answers
// decide the drop.
TEST_F(DragRelayTest, ARegisteredWindowDecidesARealDrop) {
    // Registering lets OLE route drags over the window through the relay.
    ASSERT_TRUE(m_target.Register(&m_window));
    CWnd source;
    ASSERT_TRUE(source.CreateEx(0, AfxRegisterWndClass(0), "source", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr));
    struct Case {
        DWORD answer;
        DROPEFFECT expected;
    };
    for (const Case& c : {Case{DROPEFFECT_NONE, DROPEFFECT_NONE}, Case{DROPEFFECT_COPY, DROPEFFECT_COPY}}) {
        m_window.answers = {{SHBDTM_DRAGENTER, c.answer}, {SHBDTM_DRAGOVER, c.answer}, {SHBDTM_DROP, TRUE}};
        m_window.seen_.clear();
        COleDataSource data;
        data.CacheGlobalData(CF_TEXT, TextBlock("item"));
        // The press at 50,50 lands on the source window and is dispatched before the drag starts.
        corvale::user::InjectMouseMove({50, 50});
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, {50, 50});
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // The moves and release are queued before DoDragDrop, and its modal loop reads them;
        // 320,30 and 330,40 lie over the relay window at screen x 300 to 400.
        corvale::user::InjectMouseMove({320, 30});
        corvale::user::InjectMouseMove({330, 40});
        corvale::user::InjectMouseButton(WM_LBUTTONUP, {330, 40});
        // The window's answer to enter and over decides the effect: a NONE answer refuses the
        // drop, a COPY answer gives a copy.
        EXPECT_EQ(c.expected, data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE)) << c.answer;
        const std::vector<UINT> messages = m_window.Messages();
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), SHBDTM_DRAGENTER));
    }
    // Revoked while the window still exists, before the source window is destroyed.
    m_target.Revoke();
    source.DestroyWindow();
}

}  // namespace
