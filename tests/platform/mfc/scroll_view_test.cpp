// A scroll view scrolled through OnScroll, as a drag-scrolling drop target or an
// auto-scrolling mouse does: each byte of the code asks one axis, 0xFF asks nothing of
// it, and without bDoScroll the answer only says whether the view could scroll.
#include <gtest/gtest.h>

#include "platform/mfc/api.h"

namespace {

// Sets up a CScrollView with empty drawing inside a popup parent and drives OnScroll with
// hand-built codes. Each case checks the returned flag, GetScrollPosition and the native scroll
// bar positions together. SetUp gives a 1000-by-800 document with pages of (100, 50) and lines of
// (10, 5), and every expected position is worked from these. The cases show that the low byte of
// the code drives the horizontal bar and the high byte the vertical.
class CPlainScrollView : public CScrollView {
public:
    CPlainScrollView() = default;
    void OnDraw(CDC*) override {}
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Scroll view parent", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 240, 140), nullptr, 0));
        m_view = new CPlainScrollView;
        ASSERT_TRUE(m_view->Create(nullptr, "View", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                   CRect(0, 0, 240, 140), &m_parent, AFX_IDW_PANE_FIRST));
        m_view->SetScrollSizes(MM_TEXT, CSize(1000, 800), CSize(100, 50), CSize(10, 5));
    }
    void TearDown() override {
        m_parent.DestroyWindow();  // the view goes with it and deletes itself
        CWnd::DeleteTempMap();
    }

    CWnd m_parent;
    CPlainScrollView* m_view = nullptr;
};

TEST_F(ScrollViewTest, OnScrollMovesTheAxesItsCodeAsksFor) {
    CRect client;
    m_view->GetClientRect(&client);
    // The farthest horizontal position is the document width less what the client shows; SB_BOTTOM
    // on the horizontal byte reaches it.
    const int right = 1000 - client.Width();
    struct Case {
        const char* name;
        CPoint start;
        UINT code;
        UINT pos;
        BOOL doScroll;
        BOOL scrolled;
        CPoint end;
    } cases[] = {
        {"line right", {0, 0}, MAKEWORD(SB_LINEDOWN, 0xFF), 0, TRUE, TRUE, {10, 0}},
        {"page down", {0, 0}, MAKEWORD(0xFF, SB_PAGEDOWN), 0, TRUE, TRUE, {0, 50}},
        {"both axes", {20, 20}, MAKEWORD(SB_LINEUP, SB_LINEDOWN), 0, TRUE, TRUE, {10, 25}},
        {"thumb", {0, 0}, MAKEWORD(0xFF, SB_THUMBTRACK), 300, TRUE, TRUE, {0, 300}},
        {"to the right end", {0, 40}, MAKEWORD(SB_BOTTOM, 0xFF), 0, TRUE, TRUE, {right, 40}},
        {"nothing asked", {30, 30}, 0xFFFF, 0, TRUE, FALSE, {30, 30}},
        {"already at the top", {0, 0}, MAKEWORD(0xFF, SB_LINEUP), 0, TRUE, FALSE, {0, 0}},
        {"only asking", {0, 0}, MAKEWORD(0xFF, SB_LINEDOWN), 0, FALSE, TRUE, {0, 0}},
        {"only asking at the top", {0, 0}, MAKEWORD(0xFF, SB_LINEUP), 0, FALSE, FALSE, {0, 0}},
    };
    // ScrollToPosition resets the start for each case, so no case depends on another. In "both
    // axes", starting from (20, 20), a line left gives x 10 and a line down gives y 25. "only
    // asking" returns TRUE because the view could scroll down, yet it stays at (0, 0).
    for (const Case& c : cases) {
        m_view->ScrollToPosition(c.start);
        EXPECT_EQ(m_view->OnScroll(c.code, c.pos, c.doScroll), c.scrolled) << c.name;
        EXPECT_EQ(m_view->GetScrollPosition(), c.end) << c.name;
        // The native scroll bars must agree with the view's position, not just its stored offset.
        EXPECT_EQ(::GetScrollPos(m_view->m_hWnd, SB_HORZ), c.end.x) << c.name;
        EXPECT_EQ(::GetScrollPos(m_view->m_hWnd, SB_VERT), c.end.y) << c.name;
    }
}

TEST_F(ScrollViewTest, ScrollBarMessagesGoThroughOnScroll) {
    // Real scroll messages take the same path: a page down moves y by 50 and a line right moves x
    // by 10.
    m_view->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    m_view->SendMessage(WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(m_view->GetScrollPosition(), CPoint(10, 50));
}

}  // namespace
