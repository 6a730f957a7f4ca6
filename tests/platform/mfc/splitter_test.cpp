// Static splitters in a frame: two rows or two columns of views that the document and
// the frame know, laid out from ideal and minimum sizes, sized again by dragging the
// bar with the mouse (Esc leaves everything as it was), with hidden panes where a
// minimum is not met, and the bars and borders painted in the classic look.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"

namespace {

using corvale::user::InjectKey;
using corvale::user::InjectMouseButton;
using corvale::user::InjectMouseMove;
using corvale::user::PumpPending;
using corvale::user::ScreenPointOf;

// Builds a frame whose OnCreateClient fills a static CSplitterWnd with one empty CPaneView per
// cell, attached to a member CDocument through the create context. Each parameterised test runs
// once with two rows and once with two columns. The helpers map everything onto the split axis, so
// Info, SetInfo, PaneRect, At and DragBar read the same in both orientations. Expected geometry is
// worked from a 2-pixel pane border and a 7-pixel bar: the first pane spans its size inside one
// border, and the bar begins after that size plus two borders. Drags are injected and then pumped,
// and CWatchedSplitter logs each inverted shadow so the tests can check it was taken away.
constexpr int kBorder = 2;
constexpr int kBar = 7;
// The ideal size given to every pane at creation; the first pane along the split axis keeps it as
// its current size.
const CSize kInitialPane(150, 100);

class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

// The splitter records the shadows it inverts while a bar is dragged.
class CWatchedSplitter : public CSplitterWnd {
public:
    // Each rectangle passed to OnInvertTracker, in order; inverting the same rectangle twice
    // restores the screen, so a finished drag leaves an even count.
    std::vector<CRect> inverted;
    void OnInvertTracker(const CRect& rect) override {
        inverted.push_back(rect);
        CSplitterWnd::OnInvertTracker(rect);
    }
};

class CSplitFrame : public CFrameWnd {
public:
    CSplitFrame(int rows, int cols) : m_rows(rows), m_cols(cols) {}
    // Creates the static grid and one view per cell; returning FALSE on any failure makes frame
    // creation fail, which SetUp's assertion catches.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        if (!m_splitter.CreateStatic(this, m_rows, m_cols))
            return FALSE;
        for (int row = 0; row < m_rows; ++row)
            for (int col = 0; col < m_cols; ++col)
                if (!m_splitter.CreateView(row, col, RUNTIME_CLASS(CPaneView), kInitialPane, pContext))
                    return FALSE;
        return TRUE;
    }
    int m_rows;
    int m_cols;
    CWatchedSplitter m_splitter;
};

class SplitterTest : public ::testing::TestWithParam<bool> {
protected:
    // Two rows in one column, or (with the parameter) one row of two columns.
    bool Columns() const { return GetParam(); }

    void SetUp() override {
        // The document is a fixture member, so it must not delete itself when its last view goes
        // with the frame.
        m_doc.m_bAutoDelete = FALSE;
        CCreateContext context;
        context.m_pCurrentDoc = &m_doc;
        context.m_pNewViewClass = RUNTIME_CLASS(CPaneView);
        m_frame = Columns() ? new CSplitFrame(1, 2) : new CSplitFrame(2, 1);
        ASSERT_TRUE(m_frame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 600, 500),
                                    nullptr, nullptr, 0, &context));
        // The views get their initial update before the layout and the first paint below.
        m_frame->InitialUpdateFrame(&m_doc, TRUE);
        m_frame->RecalcLayout();
        m_frame->UpdateWindow();
        PumpPending();
    }
    void TearDown() override {
        corvale::user::ResetInputState();
        PumpPending();
        m_frame->DestroyWindow();
        CWnd::DeleteTempMap();
    }

    CSplitterWnd& Splitter() { return m_frame->m_splitter; }
    // The splitter's extent along the axis it splits.
    int Extent() {
        CRect client;
        Splitter().GetClientRect(&client);
        return Columns() ? client.Width() : client.Height();
    }
    // Info of the first or second pane along the split axis.
    std::pair<int, int> Info(int index) {
        int cur = -1, min = -1;
        if (Columns())
            Splitter().GetColumnInfo(index, cur, min);
        else
            Splitter().GetRowInfo(index, cur, min);
        return {cur, min};
    }
    void SetInfo(int index, int ideal, int min) {
        if (Columns())
            Splitter().SetColumnInfo(index, ideal, min);
        else
            Splitter().SetRowInfo(index, ideal, min);
    }
    CWnd* Pane(int index) { return Columns() ? Splitter().GetPane(0, index) : Splitter().GetPane(index, 0); }
    CRect PaneRect(int index) {
        CRect rect;
        Pane(index)->GetWindowRect(&rect);
        Splitter().ScreenToClient(&rect);
        return rect;
    }
    // A point at `along` on the split axis, in the middle across it.
    CPoint At(int along) {
        CRect client;
        Splitter().GetClientRect(&client);
        return Columns() ? CPoint(along, client.Height() / 2) : CPoint(client.Width() / 2, along);
    }
    POINT Screen(CPoint client) { return ScreenPointOf(Splitter().m_hWnd, client); }
    // Presses at `from`, moves through the midpoint to `to`, optionally presses endKey while the
    // button is still held, and releases at `to`; nothing is dispatched until the final pump.
    void DragBar(int from, int to, BYTE endKey = 0) {
        InjectMouseMove(Screen(At(from)));
        InjectMouseButton(WM_LBUTTONDOWN, Screen(At(from)));
        InjectMouseMove(Screen(At((from + to) / 2)));
        InjectMouseMove(Screen(At(to)));
        if (endKey) {
            InjectKey(endKey, true);
            InjectKey(endKey, false);
        }
        InjectMouseButton(WM_LBUTTONUP, Screen(At(to)));
        PumpPending();
    }
    // Samples every third pixel in each direction, which still crosses the 7-pixel bar and the
    // pane borders.
    std::vector<COLORREF> Pixels() {
        CRect client;
        Splitter().GetClientRect(&client);
        CClientDC dc(&Splitter());
        std::vector<COLORREF> pixels;
        for (int y = 0; y < client.bottom; y += 3)
            for (int x = 0; x < client.right; x += 3)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    }
    // Where the first pane's window should be for a first pane `size` long.
    CRect ExpectedFirst(int size) {
        CRect client;
        Splitter().GetClientRect(&client);
        // For columns, the first pane runs from the left border to `size` past it, over the full
        // height less the borders; for rows it is the same turned on its side.
        return Columns() ? CRect(kBorder, kBorder, kBorder + size, client.bottom - kBorder)
                         : CRect(kBorder, kBorder, client.right - kBorder, kBorder + size);
    }

    CDocument m_doc;
    CSplitFrame* m_frame = nullptr;
};

TEST_P(SplitterTest, PanesHaveTheirIdsAndTheDocumentAndFrameSeeTheirViews) {
    EXPECT_EQ(Splitter().GetRowCount(), Columns() ? 1 : 2);
    EXPECT_EQ(Splitter().GetColumnCount(), Columns() ? 2 : 1);
    EXPECT_EQ(Splitter().GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(Splitter().IdFromRowCol(0, 0), 0xE900);
    EXPECT_EQ(Splitter().IdFromRowCol(1, 0), 0xE910);
    EXPECT_EQ(Splitter().IdFromRowCol(0, 1), 0xE901);
    EXPECT_EQ(Splitter().IdFromRowCol(2, 3), 0xE923);
    EXPECT_EQ(Pane(1)->GetDlgCtrlID(), Columns() ? 0xE901 : 0xE910);

    std::vector<CView*> views;
    POSITION pos = m_doc.GetFirstViewPosition();
    while (pos)
        views.push_back(m_doc.GetNextView(pos));
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0], Pane(0));
    EXPECT_EQ(views[1], Pane(1));
    for (CView* view : views) {
        EXPECT_EQ(view->GetParentFrame(), m_frame);
        EXPECT_EQ(view->GetDocument(), &m_doc);
        EXPECT_EQ(view->GetExStyle() & WS_EX_CLIENTEDGE, 0u) << "the splitter draws the pane borders";
    }
    CRect splitter, frameClient;
    Splitter().GetClientRect(&splitter);
    m_frame->GetClientRect(&frameClient);
    EXPECT_EQ(splitter.Size(), frameClient.Size()) << "the splitter fills the frame";
}

// For columns with ideal 150, the second pane starts at 150 + 2*2 + 7 + 2 = 163 and ends one
// border before the extent, so its size is the extent less 150, four borders and the bar.
TEST_P(SplitterTest, FirstPaneTakesItsIdealSizeAndTheLastTheRest) {
    int ideal = Columns() ? kInitialPane.cx : kInitialPane.cy;
    EXPECT_EQ(Info(0), std::make_pair(ideal, 0));
    EXPECT_EQ(Info(1), std::make_pair(Extent() - ideal - 4 * kBorder - kBar, 0));
    EXPECT_EQ(PaneRect(0), ExpectedFirst(ideal));
    CRect second = PaneRect(1);
    int start = ideal + 2 * kBorder + kBar + kBorder;
    EXPECT_EQ(Columns() ? second.left : second.top, start);
    EXPECT_EQ(Columns() ? second.right : second.bottom, Extent() - kBorder);
}

TEST_P(SplitterTest, InfoSetThenLaidOutComesBack) {
    struct Case {
        int ideal0, min0, min1;
        int cur0, cur1;  // -1: the other pane takes all the room (computed from the extent)
    };
    const int all = Extent() - 2 * kBorder - kBar;  // a pane alone, the bar at the far end
    const Case cases[] = {
        {120, 0, 0, 120, Extent() - 120 - 4 * kBorder - kBar},
        {120, 30, 40, 120, Extent() - 120 - 4 * kBorder - kBar},
        // Smaller than its minimum: the first pane hides and the bar goes to the start.
        {20, 30, 0, 0, all},
        // The last pane's rest is below its minimum: it hides and the first takes it.
        {Extent() - 60, 0, 80, all, 0},
        // An ideal past the end leaves no room for the last pane.
        {10000, 0, 0, all, 0},
    };
    // Each case sets both panes and lays out again; the second pane's ideal is 0 because the last
    // pane only gets what is left.
    for (const Case& c : cases) {
        SetInfo(0, c.ideal0, c.min0);
        SetInfo(1, 0, c.min1);
        Splitter().RecalcLayout();
        EXPECT_EQ(Info(0), std::make_pair(c.cur0, c.min0)) << "ideal " << c.ideal0 << " min " << c.min0;
        EXPECT_EQ(Info(1), std::make_pair(c.cur1, c.min1)) << "ideal " << c.ideal0 << " min " << c.min0;
        EXPECT_EQ(Pane(0)->IsWindowVisible() != FALSE, c.cur0 > 0);
        EXPECT_EQ(Pane(1)->IsWindowVisible() != FALSE, c.cur1 > 0);
        // Picks the pane still shown, the first if it kept room, and checks that its window length
        // equals its current size.
        int shown = c.cur0 > 0 ? 0 : 1;
        CRect rect = PaneRect(shown);
        EXPECT_EQ(Columns() ? rect.Width() : rect.Height(), c.cur0 > 0 ? c.cur0 : c.cur1);
    }
}

TEST_P(SplitterTest, DraggingTheBarSizesThePanes) {
    int ideal = Columns() ? kInitialPane.cx : kInitialPane.cy;
    // The bar begins after the first pane and its two borders: at 154 for columns.
    int barStart = ideal + 2 * kBorder;
    // Taken 2 pixels into the bar, let go 100 further on: the bar starts 100 further on.
    DragBar(barStart + 2, barStart + 102);
    EXPECT_EQ(Info(0).first, ideal + 100);
    EXPECT_EQ(Info(1).first, Extent() - ideal - 100 - 4 * kBorder - kBar);
    EXPECT_EQ(PaneRect(0), ExpectedFirst(ideal + 100));
    EXPECT_EQ(::GetCapture(), nullptr);
    auto& inverted = m_frame->m_splitter.inverted;
    ASSERT_FALSE(inverted.empty());
    EXPECT_EQ(inverted.size() % 2, 0u) << "every shadow drawn is taken away again";
    // The last shadow rectangle sits at the bar's new start, 100 past the old one.
    EXPECT_EQ(Columns() ? inverted.back().left : inverted.back().top, barStart + 100);

    // And back, nearer the start.
    DragBar(barStart + 100 + 3, barStart - 40 + 3);
    // Pressed 3 pixels into the moved bar and released 140 pixels back, the first pane shrinks
    // from ideal + 100 to ideal - 40.
    EXPECT_EQ(Info(0).first, ideal - 40);
}

TEST_P(SplitterTest, EscCancelsTheDragAndTakesTheShadowAway) {
    int ideal = Columns() ? kInitialPane.cx : kInitialPane.cy;
    int barStart = ideal + 2 * kBorder;
    std::vector<COLORREF> before = Pixels();
    DragBar(barStart + 2, barStart + 90, VK_ESCAPE);
    EXPECT_EQ(Info(0).first, ideal);
    EXPECT_EQ(PaneRect(0), ExpectedFirst(ideal));
    EXPECT_EQ(::GetCapture(), nullptr);
    // At least one shadow was drawn and then taken away by the cancel.
    EXPECT_GE(m_frame->m_splitter.inverted.size(), 2u);
    // Repaints queued by the cancel are handled before the pixel comparison.
    PumpPending();
    EXPECT_EQ(Pixels(), before) << "the drag left something on the screen";
}

TEST_P(SplitterTest, DraggingBelowAMinimumHidesThePane) {
    int ideal = Columns() ? kInitialPane.cx : kInitialPane.cy;
    int barStart = ideal + 2 * kBorder;
    // Minimums of 30 and 50 pixels make the layout hide a pane that would fall below them.
    SetInfo(0, ideal, 30);
    SetInfo(1, 0, 50);
    Splitter().RecalcLayout();
    // Near the far end the second pane would be smaller than 50: it goes.
    DragBar(barStart + 2, Extent() - 30);
    EXPECT_EQ(Info(1).first, 0);
    EXPECT_FALSE(Pane(1)->IsWindowVisible());
    // With the second pane hidden, the first takes everything but the two borders and the bar,
    // which moves to the far end.
    EXPECT_EQ(Info(0).first, Extent() - 2 * kBorder - kBar);

    // Dragged back to near the start, the first pane goes and the second comes back.
    int farBar = Extent() - kBar;
    DragBar(farBar + 2, 10);
    EXPECT_EQ(Info(0).first, 0);
    EXPECT_FALSE(Pane(0)->IsWindowVisible());
    EXPECT_TRUE(Pane(1)->IsWindowVisible());
    CRect second = PaneRect(1);
    // With the first pane hidden the bar sits at 0, so the second pane starts after the bar and
    // one border, at 9.
    EXPECT_EQ(Columns() ? second.left : second.top, kBar + kBorder);
}

TEST_P(SplitterTest, TheFramesLayoutResizesTheSplitterAndTheLastPaneTakesTheChange) {
    int ideal = Columns() ? kInitialPane.cx : kInitialPane.cy;
    int secondBefore = Info(1).first;
    // The frame grows from 500 by 400 to 600 by 500, so the split axis gains 100 pixels in either
    // orientation, and only the last pane takes them.
    m_frame->SetWindowPos(nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    EXPECT_EQ(Info(0).first, ideal);
    EXPECT_EQ(Info(1).first, secondBefore + 100);
}

TEST_P(SplitterTest, ActivePaneFollowsTheFramesActiveView) {
    // Activating the second pane's row and column must make that pane the frame's active view.
    Splitter().SetActivePane(Columns() ? 0 : 1, Columns() ? 1 : 0);
    EXPECT_EQ(m_frame->GetActiveView(), Pane(1));
    int row = -1, col = -1;
    EXPECT_EQ(Splitter().GetActivePane(&row, &col), Pane(1));
    EXPECT_EQ(row, Columns() ? 0 : 1);
    EXPECT_EQ(col, Columns() ? 1 : 0);
    Splitter().SetActivePane(0, 0);
    EXPECT_EQ(m_frame->GetActiveView(), Pane(0));
    EXPECT_EQ(Splitter().GetActivePane(&row, &col), Pane(0));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);
}

TEST_P(SplitterTest, BarsAndBordersArePaintedInTheClassicLook) {
    int ideal = Columns() ? kInitialPane.cx : kInitialPane.cy;
    int barStart = ideal + 2 * kBorder;
    Splitter().RedrawWindow();
    PumpPending();
    CClientDC dc(&Splitter());
    // A point 3 pixels into the bar.
    CPoint inBar = At(barStart + 3);
    EXPECT_EQ(dc.GetPixel(inBar), ::GetSysColor(COLOR_BTNFACE));
    // The first pane's sunken edge: the outer ring's top in shadow, its bottom in
    // highlight, the inner ring's top darker still.
    CRect first = PaneRect(0);
    CPoint mid = first.CenterPoint();
    EXPECT_EQ(dc.GetPixel(mid.x, first.top - 2), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(dc.GetPixel(mid.x, first.top - 1), ::GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(dc.GetPixel(mid.x, first.bottom + 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Inside the bar the hit is the first vertical bar for columns or the first horizontal bar for
    // rows; 3 pixels before the bar, within the first pane, nothing is hit.
    EXPECT_EQ(Splitter().HitTest(inBar), Columns() ? CSplitterWnd::vSplitterBar1 : CSplitterWnd::hSplitterBar1);
    EXPECT_EQ(Splitter().HitTest(At(barStart - 3)), CSplitterWnd::noHit);
}

// Runs every SplitterTest twice, naming each run after the layout its parameter selects.
INSTANTIATE_TEST_SUITE_P(RowsAndColumns, SplitterTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OneRowTwoColumns") : std::string("TwoRowsOneColumn");
                         });

// A 2-by-2 grid has one horizontal and one vertical bar. A press 3 pixels into both at once grabs
// their crossing, so a single drag of (40, -30) widens the first column by 40 and shortens the
// first row by 30.
TEST(SplitterFourPanesTest, DraggingWhereTheBarsCrossMovesBoth) {
    CDocument doc;
    doc.m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    auto* pFrame = new CSplitFrame(2, 2);
    ASSERT_TRUE(pFrame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 600, 500), nullptr,
                               nullptr, 0, &context));
    pFrame->RecalcLayout();
    PumpPending();
    CSplitterWnd& splitter = pFrame->m_splitter;
    // The bars start after the first pane and its two borders.
    CPoint cross(kInitialPane.cx + 2 * kBorder + 3, kInitialPane.cy + 2 * kBorder + 3);
    EXPECT_GE(splitter.HitTest(cross), static_cast<int>(CSplitterWnd::splitterIntersection1));
    POINT from = ScreenPointOf(splitter.m_hWnd, cross);
    POINT to = ScreenPointOf(splitter.m_hWnd, cross + CPoint(40, -30));
    InjectMouseMove(from);
    InjectMouseButton(WM_LBUTTONDOWN, from);
    InjectMouseMove(to);
    InjectMouseButton(WM_LBUTTONUP, to);
    PumpPending();
    int cx = 0, cy = 0, min = 0;
    splitter.GetColumnInfo(0, cx, min);
    splitter.GetRowInfo(0, cy, min);
    EXPECT_EQ(cx, kInitialPane.cx + 40);
    EXPECT_EQ(cy, kInitialPane.cy - 30);
    CRect pane;
    splitter.GetPane(1, 1)->GetWindowRect(&pane);
    splitter.ScreenToClient(&pane);
    // Pane (1, 1) starts after the first column or row, its two borders, the bar and one more
    // border.
    EXPECT_EQ(pane.TopLeft(), CPoint(cx + 2 * kBorder + kBar + kBorder, cy + 2 * kBorder + kBar + kBorder));
    // The frame deletes itself when destroyed, so pFrame is not deleted here.
    pFrame->DestroyWindow();
    CWnd::DeleteTempMap();
}

// CreateStatic accepts 1 to 16 rows and 1 to 16 columns and refuses 0 or 17; CreateView with a row
// index equal to the row count is refused.
TEST(SplitterCreateTest, RowAndColumnCountsOutsideOneToSixteenAreRefused) {
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    const struct {
        int rows, cols;
        bool ok;
    } cases[] = {{0, 1, false}, {1, 0, false}, {17, 1, false}, {1, 17, false}, {16, 16, true}, {1, 1, true}};
    for (const auto& c : cases) {
        // A fresh splitter for each case, destroyed again after a successful create so the next
        // case can attach to the same frame.
        CSplitterWnd splitter;
        EXPECT_EQ(splitter.CreateStatic(pFrame, c.rows, c.cols) != FALSE, c.ok) << c.rows << "x" << c.cols;
        if (c.ok) {
            EXPECT_EQ(splitter.GetRowCount(), c.rows);
            EXPECT_FALSE(splitter.CreateView(c.rows, 0, RUNTIME_CLASS(CPaneView), CSize(10, 10), nullptr))
                << "a row past the last";
            splitter.DestroyWindow();
        }
    }
    pFrame->DestroyWindow();
    CWnd::DeleteTempMap();
}

}  // namespace
