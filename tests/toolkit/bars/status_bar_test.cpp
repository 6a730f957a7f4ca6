#include "toolkit/bars/status_bar.h"

#include "toolkit/decor/skinned_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A frame that records the bar's double-click reports.
class RecordingFrame : public CFrameWnd {
public:
    std::vector<WPARAM> m_doubleClicks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_OX_STATUSBAR_DBLCLK)
            m_doubleClicks.push_back(wParam);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        m_pFrame = new RecordingFrame;
        ASSERT_TRUE(m_pFrame->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                       50, 50, 500, 200, nullptr, nullptr));
        ASSERT_TRUE(m_bar.Create(m_pFrame));
        const UINT ids[] = {ID_SEPARATOR, 201, 202, 203};
        ASSERT_TRUE(m_bar.SetIndicators(ids, 4));
        m_bar.MoveWindow(0, 0, 400, 22);
    }
    void TearDown() override {
        m_bar.DestroyWindow();
        m_pFrame->DestroyWindow();
    }
    RecordingFrame* m_pFrame = nullptr;
    COXStatusBar m_bar;
};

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
    ASSERT_TRUE(m_bar.SetUpProgress(2, FALSE, TRUE));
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
    auto shares = [this] { return std::make_pair(m_bar.GetPaneRect(0).Width() - 16, m_bar.GetPaneRect(1).Width() - 16); };
    // Size the bar so that 7 pixels are left over.
    auto [first, second] = shares();
    m_bar.MoveWindow(0, 0, 400 + 7 - (first + second), 22);
    std::tie(first, second) = shares();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 4);
}

TEST_F(StatusBarTest, ADoubleClickReportsThePane) {
    const CRect rect = m_bar.GetPaneRect(2);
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
    COXSkinnedApp app;
    m_bar.SetPaneInfo(1, 201, SBPS_NORMAL, 50);
    ASSERT_TRUE(m_bar.SetPaneBitmap(1, 41500, 3, RGB(255, 0, 255)));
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
