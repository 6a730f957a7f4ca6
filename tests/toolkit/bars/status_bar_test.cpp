/*
 * Tests a status bar whose panes can carry extras: a progress control with optional percentage
 * text, stretch panes that share spare width, double-click reports to the frame, colours and fonts
 * that make a pane owner-drawn, bitmaps that are scaled, cropped or aligned, tool tips with hit
 * testing, per-pane cursors, and repainting on resize. The fixture makes a recording frame and a
 * bar with four panes, a separator followed by ids 201 to 203, and sizes the bar to 400 by 22.
 * Tests then change pane info and read back rectangles, text, styles or pixels. Pixel tests draw
 * into a memory bitmap filled with green, so the strip's red (200, 0, 0) and blue (0, 0, 200)
 * stand out. Tests that inject mouse input release the button and reset the input state at the
 * end.
 */
#include "toolkit/bars/status_bar.h"

#include "toolkit/decor/skinned_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"

namespace {

// A frame that records the bar's double-click reports.
class RecordingFrame : public CFrameWnd {
public:
    // The wParam of each WM_OX_STATUSBAR_DBLCLK, in the order it arrived.
    std::vector<WPARAM> m_doubleClicks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_OX_STATUSBAR_DBLCLK)
            m_doubleClicks.push_back(wParam);
        // Every message, recorded or not, is passed on so the frame behaves as usual.
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        m_pFrame = new RecordingFrame;
        // The frame is registered with a class that has CS_DBLCLKS.
        ASSERT_TRUE(m_pFrame->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       50, 50, 500, 200, nullptr, nullptr));
        ASSERT_TRUE(m_bar.Create(m_pFrame));
        const UINT ids[] = {ID_SEPARATOR, 201, 202, 203};
        // Four panes: the separator at index 0, then ids 201, 202 and 203 at indexes 1 to 3.
        ASSERT_TRUE(m_bar.SetIndicators(ids, 4));
        // A fixed 400-pixel width, which the layout tests below compute from.
        m_bar.MoveWindow(0, 0, 400, 22);
    }
    void TearDown() override {
        // The bar's window goes first, then the frame. An MFC frame deletes its own object when
        // its window is destroyed, which is why m_pFrame, made with new, is never deleted here.
        m_bar.DestroyWindow();
        m_pFrame->DestroyWindow();
    }
    RecordingFrame* m_pFrame = nullptr;
    COXStatusBar m_bar;
};

// Here 30000000 * 100 does not fit in a 32-bit int, yet the result must be 50, so the calculation
// needs a wider type. A range of 0 gives 0 for any position, including 7.
TEST(ProgressPercentTest, IsComputedWideEnoughForAnyRange) {
    const struct {
        int nPos, nRange, nPercent;
    } cases[] = {
        {50, 200, 25}, {0, 0, 0}, {30000000, 60000000, 50}, {60000000, 60000000, 100}, {7, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPercent(c.nPos, c.nRange), c.nPercent) << c.nPos << " of " << c.nRange;
}

TEST_F(StatusBarTest, AProgressPaneShowsItsPercentage) {
    m_bar.SetPaneInfo(2, 202, SBPS_NORMAL, 120);
    // The third argument turns on the percentage text.
    ASSERT_TRUE(m_bar.SetUpProgress(2, FALSE, TRUE));
    // Position 50 of a range from 0 to 200 shows "25%" while the control's own position is 50. An
    // empty range then shows "0%".
    m_bar.SetProgress(2, 0, 200, 50);
    EXPECT_EQ(m_bar.GetPaneText(2), "25%");
    ASSERT_NE(m_bar.GetProgressCtrl(2), nullptr);
    EXPECT_EQ(m_bar.GetProgressCtrl(2)->GetPos(), 50);
    m_bar.SetProgress(2, 0, 60000000, 30000000);
    EXPECT_EQ(m_bar.GetPaneText(2), "50%");
    m_bar.SetProgress(2, 0, 0, 10);
    EXPECT_EQ(m_bar.GetPaneText(2), "0%");
}

TEST_F(StatusBarTest, TwoStretchPanesShareTheSurplus) {
    m_bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 10);
    m_bar.SetPaneInfo(1, 201, SBPS_STRETCH, 10);
    // Each share is the pane's width less 16 pixels.
    auto shares = [this] { return std::make_pair(m_bar.GetPaneRect(0).Width() - 16, m_bar.GetPaneRect(1).Width() - 16); };
    // Size the bar so that 7 pixels are left over.
    auto [first, second] = shares();
    // Sizes the bar so that the two shares add up to exactly 7. If they currently sum to 20, for
    // example, the width becomes 387. The odd pixel must go to the second pane, giving 3 and 4.
    m_bar.MoveWindow(0, 0, 400 + 7 - (first + second), 22);
    std::tie(first, second) = shares();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 4);
}

TEST_F(StatusBarTest, ADoubleClickReportsThePane) {
    const CRect rect = m_bar.GetPaneRect(2);
    // A double-click inside pane 2 must reach the frame with that pane's id, 202, as wParam.
    m_bar.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(rect.left + 2, rect.top + 2));
    EXPECT_EQ(m_pFrame->m_doubleClicks, std::vector<WPARAM>{202});
}

TEST_F(StatusBarTest, OnlyAColourOtherThanTheDefaultTextOrAFontMakesAPaneOwnerDrawn) {
    auto ownerDrawn = [this](int nIndex) {
        UINT nID = 0, nStyle = 0;
        int cxWidth = 0;
        m_bar.GetPaneInfo(nIndex, nID, nStyle, cxWidth);
        return (nStyle & SBPS_OWNERDRAW) != 0;
    };
    const COLORREF clrDefault = ::GetSysColor(COLOR_BTNTEXT);
    // Any colour other than COLOR_BTNTEXT sets SBPS_OWNERDRAW. Setting the default colour again
    // clears it while keeping the text.
    ASSERT_TRUE(m_bar.SetPaneText(1, "red", RGB(255, 0, 0), TRUE));
    EXPECT_TRUE(ownerDrawn(1)) << "a coloured pane draws itself";
    ASSERT_TRUE(m_bar.SetPaneText(1, "plain", clrDefault, TRUE));
    EXPECT_FALSE(ownerDrawn(1)) << "the default text colour gives the pane back to the bar";
    EXPECT_EQ(m_bar.GetPaneText(1), "plain");

    // A pane with a font of its own stays owner-drawn whatever its colour, until the
    // font goes while the colour is the default.
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, "Arial"));
    ASSERT_TRUE(m_bar.SetPaneFont(2, &font));
    ASSERT_TRUE(m_bar.SetPaneText(2, "fonted", RGB(0, 0, 255), TRUE));
    ASSERT_TRUE(m_bar.SetPaneText(2, "fonted", clrDefault, TRUE));
    EXPECT_TRUE(ownerDrawn(2)) << "the pane's font keeps it owner-drawn";
    m_bar.SetPaneFont(2, nullptr);
    EXPECT_FALSE(ownerDrawn(2)) << "without its font and in the default colour";
}

TEST_F(StatusBarTest, EveryPaneHasItsEntriesOnceTheIndicatorsAreSet) {
    EXPECT_EQ(m_bar.GetPaneBitmapCount(), 4);
    m_bar.SetPaneTooltip(3, "last");
    const UINT more[] = {ID_SEPARATOR, 201, 202, 203, 204, 205};
    ASSERT_TRUE(m_bar.SetIndicators(more, 6));
    EXPECT_EQ(m_bar.GetPaneBitmapCount(), 6);
    // Index 5 is valid only because SetIndicators grew the per-pane tables to six entries.
    EXPECT_TRUE(m_bar.SetPaneBitmap(5, 41500, 2));
    m_bar.UpdateWindow();
    bool bThrown = false;
    try {
        m_bar.SetPaneTooltip(6, "none");
    } catch (CInvalidArgException* e) {
        e->Delete();
        bThrown = true;
    }
    EXPECT_TRUE(bThrown) << "past the panes is still a bad index";
}

// The strip is 40 pixels: red, a transparent column at 20, then blue.
TEST_F(StatusBarTest, ANarrowPaneScalesOrCropsItsBitmap) {
    m_bar.SetPaneInfo(1, 201, SBPS_NORMAL, 14);
    m_bar.SetPaneInfo(2, 202, SBPS_NORMAL, 14);
    // Magenta is the bitmap's transparent colour. In a 14-pixel pane, code 2 must show both red
    // and blue, meaning the strip is scaled, while code 5 shows only red, meaning it is cropped.
    ASSERT_TRUE(m_bar.SetPaneBitmap(1, 41500, 2, RGB(255, 0, 255)));
    ASSERT_TRUE(m_bar.SetPaneBitmap(2, 41500, 5, RGB(255, 0, 255)));
    for (int nIndex : {1, 2}) {
        const CRect pane = m_bar.GetPaneRect(nIndex);
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap canvas;
        canvas.CreateCompatibleBitmap(&screen, 400, 22);
        CBitmap* pOld = dc.SelectObject(&canvas);
        dc.FillSolidRect(0, 0, 400, 22, RGB(0, 255, 0));
        // Drawn into the green memory bitmap, so each pixel read below comes only from the pane's
        // bitmap.
        m_bar.DrawPaneBitmap(&dc, nIndex, SBPS_NORMAL);
        bool bRed = false, bBlue = false;
        for (int x = pane.left; x < pane.right; ++x) {
            const COLORREF clr = dc.GetPixel(x, pane.top + pane.Height() / 2);
            bRed = bRed || clr == RGB(200, 0, 0);
            bBlue = bBlue || clr == RGB(0, 0, 200);
        }
        dc.SelectObject(pOld);
        EXPECT_TRUE(bRed) << "pane " << nIndex;
        EXPECT_EQ(bBlue, nIndex == 1) << (nIndex == 1 ? "scaled: the whole strip" : "cropped: its left part only");
    }
}

}  // namespace

namespace {

TEST_F(StatusBarTest, APaintedBarShowsItsBitmapPane) {
    // A skinned application object exists for the length of this test, while the bar paints.
    COXSkinnedApp app;
    m_bar.SetPaneInfo(1, 201, SBPS_NORMAL, 50);
    ASSERT_TRUE(m_bar.SetPaneBitmap(1, 41500, 3, RGB(255, 0, 255)));
    // RDW_UPDATENOW paints before returning, so the pixels read below are already on screen.
    m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    const CRect pane = m_bar.GetPaneRect(1);
    CClientDC dc(&m_bar);
    int nRed = 0;
    for (int x = pane.left; x < pane.right; ++x)
        for (int y = pane.top; y < pane.bottom; ++y)
            nRed += dc.GetPixel(x, y) == RGB(200, 0, 0) ? 1 : 0;
    EXPECT_GT(nRed, 0) << "the strip's red half in pane 1";
}

}  // namespace

namespace {

constexpr UINT kCursorId = 28008;
// The strip's two colours as they appear on screen, not the values written in the bitmap.
constexpr COLORREF kStripRed = RGB(200, 0, 0);
constexpr COLORREF kStripBlue = RGB(0, 0, 200);

// The tool the bar names at a point: the hit test's result, and the text of a pane's tool.
struct ToolHit {
    // The hit test's result: a pane's id or a child's number, or -1 when nothing is hit.
    INT_PTR result;
    std::string text;
    HWND hwnd;
};

// Calls OnToolHitTest with a zeroed TOOLINFO and copies out the text. The text is freed with
// std::free because the hit test hands over an allocated copy; the callback marker is not a
// buffer, so it is not freed.
ToolHit HitAt(const COXStatusBar& bar, CPoint point) {
    TOOLINFO info{};
    info.cbSize = sizeof info;
    const INT_PTR result = bar.OnToolHitTest(point, &info);
    ToolHit hit{result, "", info.hwnd};
    if (info.lpszText != nullptr && info.lpszText != LPSTR_TEXTCALLBACK) {
        hit.text = info.lpszText;
        std::free(info.lpszText);
    }
    return hit;
}

// A pane names itself with its id and its tool-tip text; the progress control in a pane
// is a tool of its own, numbered after the panes; nothing is named outside the panes or
// while the left button is down.
TEST_F(StatusBarTest, TheToolHitTestNamesThePaneOrTheChildAfterThePanes) {
    // A progress control in pane 2 becomes its own tool. With four panes, its number is 4, which
    // is its control id 0 plus the pane count.
    m_bar.SetPaneInfo(2, 202, SBPS_NORMAL, 120);
    ASSERT_TRUE(m_bar.SetUpProgress(2, FALSE, TRUE));
    EXPECT_TRUE(m_bar.EnablePaneTooltips(TRUE));
    m_bar.SetPaneTooltip(0, "Ready");
    m_bar.SetPaneTooltip(1, "Caps");
    // After the reset, pane 1 still answers with its id, 201, but with empty text.
    m_bar.ResetPaneTooltip(1);
    CRect progress;
    m_bar.GetProgressCtrl(2)->GetWindowRect(&progress);
    m_bar.ScreenToClient(&progress);
    const struct {
        const char* what;
        CPoint point;
        INT_PTR result;
        const char* text;
    } cases[] = {
        {"the separator pane (id 0) with a tool tip", m_bar.GetPaneRect(0).CenterPoint(), 0, "Ready"},
        {"a pane whose tool tip was reset", m_bar.GetPaneRect(1).CenterPoint(), 201, ""},
        {"the progress control: its id 0, after the 4 panes", progress.CenterPoint(), 4, ""},
        {"left of the panes", CPoint(-5, 5), -1, ""},
    };
    for (const auto& c : cases) {
        const ToolHit hit = HitAt(m_bar, c.point);
        EXPECT_EQ(hit.result, c.result) << c.what;
        EXPECT_EQ(hit.text, c.text) << c.what;
        // Every hit, whether a pane or the progress control, names the bar's own window.
        if (hit.result != -1) {
            EXPECT_EQ(hit.hwnd, m_bar.GetSafeHwnd()) << c.what;
        }
    }
    // The user holds the left button down over a pane.
    const POINT screen = corvale::user::ScreenPointOf(m_bar.GetSafeHwnd(), m_bar.GetPaneRect(1).CenterPoint());
    corvale::user::InjectMouseMove(screen);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, screen);
    corvale::user::PumpPending();
    // While the left button is down, no tool is named, so the result is -1 even over a pane.
    EXPECT_EQ(HitAt(m_bar, m_bar.GetPaneRect(1).CenterPoint()).result, -1) << "the left button is down";
    corvale::user::InjectMouseButton(WM_LBUTTONUP, screen);
    corvale::user::PumpPending();
    // Clears the injected input state so that no pressed button carries into later tests.
    corvale::user::ResetInputState();
}

// A pane shows its own cursor while the mouse is over it; a pane without one shows the
// bar's.
TEST_F(StatusBarTest, TheMouseOverAPaneShowsThePanesCursor) {
    // An application object is needed so that LoadCursor can find the cursor resource.
    CWinApp app("status-bar-cursors");
    ASSERT_TRUE(m_bar.SetPaneCursor(1, kCursorId));
    const HCURSOR hPaneCursor = app.LoadCursor(kCursorId);
    ASSERT_NE(hPaneCursor, nullptr);
    const struct {
        int pane;
        bool own;
    } cases[] = {{1, true}, {2, false}, {1, true}, {3, false}};
    for (const auto& c : cases) {
        corvale::user::InjectMouseMove(
            corvale::user::ScreenPointOf(m_bar.GetSafeHwnd(), m_bar.GetPaneRect(c.pane).CenterPoint()));
        corvale::user::PumpPending();
        EXPECT_EQ(::GetCursor() == hPaneCursor, c.own) << "over pane " << c.pane;
    }
    // Cursor id 0 removes the pane's cursor. The mouse moves over pane 2 and then back to pane 1,
    // so the cursor is set again over pane 1.
    ASSERT_TRUE(m_bar.SetPaneCursor(1, 0));
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(m_bar.GetSafeHwnd(), m_bar.GetPaneRect(2).CenterPoint()));
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(m_bar.GetSafeHwnd(), m_bar.GetPaneRect(1).CenterPoint()));
    corvale::user::PumpPending();
    EXPECT_NE(::GetCursor(), hPaneCursor) << "the cursor removed with id 0";
    corvale::user::ResetInputState();
}

// What a pane cannot have is refused and leaves the pane plain; a bad pane index raises.
TEST_F(StatusBarTest, PaneExtrasThatCannotBeHadAreRefused) {
    CWinApp app("status-bar-extras");
    auto ownerDrawn = [this](int nIndex) { return (m_bar.GetPaneStyle(nIndex) & SBPS_OWNERDRAW) != 0; };
    const struct {
        const char* what;
        std::function<BOOL()> action;
        BOOL result;
        std::function<bool()> after;
    } cases[] = {
        {"a bitmap", [&] { return m_bar.SetPaneBitmap(1, 41500, 2); }, TRUE, [&] { return m_bar.HasPaneBitmap(1) != FALSE; }},
        {"bitmap id 0 removes it", [&] { return m_bar.SetPaneBitmap(1, 0); }, TRUE,
         [&] { return m_bar.HasPaneBitmap(1) == FALSE; }},
        {"a bitmap that does not load removes the old", [&] {
             m_bar.SetPaneBitmap(1, 41500, 2);
             // A bitmap that fails to load returns FALSE and also removes the bitmap loaded just
             // before.
             return m_bar.SetPaneBitmap(1, 41599, 2);
         },
         FALSE, [&] { return m_bar.HasPaneBitmap(1) == FALSE; }},
        {"a cursor that does not load", [&] { return m_bar.SetPaneCursor(2, 41599); }, FALSE, [] { return true; }},
        {"cursor id 0", [&] { return m_bar.SetPaneCursor(2, 0); }, TRUE, [] { return true; }},
        {"a font without a face to copy", [&] {
             CFont none;
             // A CFont with no font object behind it has no face to copy, so the pane must refuse
             // it and stay not owner-drawn.
             return m_bar.SetPaneFont(3, &none);
         },
         FALSE, [&] { return !ownerDrawn(3); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.action(), c.result) << c.what;
        EXPECT_TRUE(c.after()) << c.what;
    }
    // With four panes, -1 and 4 both lie outside the valid indexes 0 to 3 and must throw.
    for (int nIndex : {-1, 4}) {
        bool bThrown = false;
        try {
            m_bar.SetUpProgress(nIndex, FALSE, TRUE);
        } catch (CInvalidArgException* e) {
            e->Delete();
            bThrown = true;
        }
        EXPECT_TRUE(bThrown) << "a progress in pane " << nIndex;
    }
}

// The progress control stands in its pane, right of the widest percentage ("999%") when
// it shows one; a reset keeps it at 0 of 100 or takes it away with the pane's text.
TEST_F(StatusBarTest, AProgressStandsBesideItsPercentageAndResetsEitherWay) {
    CClientDC screen(nullptr);
    CFont* pOld = screen.SelectObject(m_bar.GetFont());
    // "999%" is the widest percentage the pane can show, so its text width sets the room left of
    // the control.
    const int cxPercent = screen.GetTextExtent("999%").cx;
    screen.SelectObject(pOld);
    int borders[3] = {};
    // SB_GETBORDERS fills in the horizontal border width, the vertical border width and the
    // spacing between panes, in that order.
    m_bar.SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    for (const BOOL bShowPercent : {TRUE, FALSE}) {
        m_bar.SetPaneInfo(2, 202, SBPS_NORMAL, 120);
        // Setting up the progress again on the second pass is required, because the first pass
        // ended with ResetProgress(TRUE), which removed the control.
        ASSERT_TRUE(m_bar.SetUpProgress(2, FALSE, bShowPercent));
        // A new size lays the panes and their progress out again.
        m_bar.MoveWindow(0, 0, 420, 22);
        const CRect pane = m_bar.GetPaneRect(2);
        CRect placed;
        m_bar.GetProgressCtrl(2)->GetWindowRect(&placed);
        m_bar.ScreenToClient(&placed);
        // Horizontally, the control is inset by the spacing value on each side, and on the left
        // also by the percentage width when one is shown. Vertically, it is inset by the
        // horizontal border plus 1 at the top and plus 2 at the bottom.
        EXPECT_EQ(placed.left, pane.left + borders[2] + (bShowPercent ? cxPercent : 0)) << bShowPercent;
        EXPECT_EQ(placed.right, pane.right - borders[2]) << bShowPercent;
        EXPECT_EQ(placed.top, pane.top + borders[0] + 1) << bShowPercent;
        EXPECT_EQ(placed.bottom, pane.bottom - borders[0] - 2) << bShowPercent;

        m_bar.SetProgress(2, 0, 10, 7);
        // FALSE keeps the control at 0 of 100 and shows "0%" only when percentages are on. TRUE
        // removes the control, the pane's text and the SBPS_OXPROGRESS style.
        m_bar.ResetProgress(2, FALSE);
        ASSERT_NE(m_bar.GetProgressCtrl(2), nullptr) << "kept";
        EXPECT_EQ(m_bar.GetProgressCtrl(2)->GetPos(), 0);
        int nLower = -1, nUpper = -1;
        m_bar.GetProgressCtrl(2)->GetRange(nLower, nUpper);
        EXPECT_EQ(nUpper, 100);
        EXPECT_EQ(m_bar.GetPaneText(2), bShowPercent ? "0%" : "");
        m_bar.ResetProgress(2, TRUE);
        EXPECT_EQ(m_bar.GetProgressCtrl(2), nullptr) << "taken away";
        EXPECT_EQ(m_bar.GetPaneText(2), "");
        EXPECT_EQ(m_bar.GetPaneStyle(2) & SBPS_OXPROGRESS, 0u);
    }
}

// Each alignment code puts the 40-pixel strip (red, then blue) in a pane of 120.
TEST_F(StatusBarTest, TheAlignmentCodePlacesThePanesBitmap) {
    m_bar.SetPaneInfo(1, 201, SBPS_NORMAL, 120);
    const struct {
        int code;
        const char* what;
        // The value -2 stands for half the free width, used for the centred cases.
        int firstRed;  // from the inner rectangle's left; -1: the free width
        bool stretched;
    } cases[] = {
        {1, "stretched", 0, true},   {2, "left", 0, false},     {3, "centred", -2, false}, {4, "right", -1, false},
        {5, "left", 0, false},       {6, "centred", -2, false}, {7, "right", -1, false},   {9, "as left", 0, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_bar.SetPaneBitmap(1, 41500, c.code, RGB(255, 0, 255)));
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap canvas;
        canvas.CreateCompatibleBitmap(&screen, 420, 22);
        CBitmap* pOld = dc.SelectObject(&canvas);
        dc.FillSolidRect(0, 0, 420, 22, RGB(0, 255, 0));
        m_bar.DrawPaneBitmap(&dc, 1, SBPS_NORMAL);
        int borders[3] = {};
        m_bar.SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        CRect inner = m_bar.GetPaneRect(1);
        // The inner rectangle is the pane inset by the spacing value horizontally and by the
        // horizontal border plus 1 vertically. Pixels are sampled along its middle row.
        inner.DeflateRect(borders[2], borders[0] + 1);
        const int y = inner.CenterPoint().y;
        int firstRed = -1, lastBlue = -1;
        for (int x = inner.left; x < inner.right; ++x) {
            const COLORREF clr = dc.GetPixel(x, y);
            if (clr == kStripRed && firstRed < 0)
                firstRed = x - inner.left;
            if (clr == kStripBlue)
                lastBlue = x - inner.left;
        }
        dc.SelectObject(pOld);
        const int free = inner.Width() - 40;
        // For example, with an inner width of 116, the free width is 76. Right alignment puts the
        // first red pixel at 76 and centring puts it at 38, with the last blue 39 pixels later.
        // The stretched strip ends at 115.
        const int expected = c.firstRed == -1 ? free : c.firstRed == -2 ? free / 2 : c.firstRed;
        EXPECT_EQ(firstRed, expected) << "code " << c.code << ", " << c.what;
        EXPECT_EQ(lastBlue, c.stretched ? inner.Width() - 1 : expected + 39) << "code " << c.code << ", " << c.what;
    }
}

// A new size re-lays the panes and invalidates each of them (without erasing).
TEST_F(StatusBarTest, ANewSizeInvalidatesEveryPane) {
    m_bar.UpdateWindow();
    // Validating the whole bar means that any update region found afterwards comes only from the
    // size change.
    m_bar.ValidateRect(nullptr);
    // The size message is sent directly, so the layout and invalidation run before the update
    // region is read.
    m_bar.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 22));
    CRgn update;
    update.CreateRectRgn(0, 0, 0, 0);
    // FALSE asks only for the region, not for erasing it. Both corners of each pane must lie
    // inside that region.
    ASSERT_NE(::GetUpdateRgn(m_bar.GetSafeHwnd(), static_cast<HRGN>(update.GetSafeHandle()), FALSE), ERROR);
    for (int i = 0; i < m_bar.GetCount(); ++i) {
        const CRect pane = m_bar.GetPaneRect(i);
        EXPECT_TRUE(update.PtInRegion(pane.left, pane.top)) << "pane " << i;
        EXPECT_TRUE(update.PtInRegion(pane.right - 1, pane.bottom - 1)) << "pane " << i;
    }
}

}  // namespace
