/*
 * Checks a drop shadow that DrawShadow builds from the screen into a memory bitmap. Around a
 * rectangle it writes a right band and a bottom band, each copied at its start and darkened by
 * factors that fade in and out, and it leaves the middle alone. An empty record array passed to it
 * is filled, and a filled one is replayed without reading the screen. SetUp makes a 200-pixel
 * square bitmap filled with kUntouched, so any pixel the shadow did not write keeps that colour.
 * TearDown selects the old bitmap back. The last test checks that erasing the shadow window
 * returns after one paint of a window below that never validates.
 */
#include "toolkit/edits/shadow_wnd.h"

#include <vector>

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

// A window whose paint never validates: its WM_PAINT stays pending for ever.
class NeverValidated : public CWnd {
public:
    int m_nPaints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            ++m_nPaints;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ShadowWndTest : public CoolTest {
protected:
    void SetUp() override {
        CoolTest::SetUp();
        CClientDC dcScreen(nullptr);
        ASSERT_TRUE(m_dc.CreateCompatibleDC(&dcScreen));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&dcScreen, 200, 200));
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, 200, 200, kUntouched);
    }
    void TearDown() override {
        m_dc.SelectObject(m_pOld);
        CoolTest::TearDown();
    }
    // A rectangle of the screen inside the parent's plain fill.
    static CRect OverParent(int cx, int cy) { return CRect(kLeft + 20, kTop + 20, kLeft + 20 + cx, kTop + 20 + cy); }
    // Keeps f/255 of each channel of the parent fill, rounded by MulDiv, so 255 gives the fill
    // itself.
    static COLORREF Darkened(int f) {
        return RGB(::MulDiv(GetRValue(kParentFill), f, 255), ::MulDiv(GetGValue(kParentFill), f, 255),
                   ::MulDiv(GetBValue(kParentFill), f, 255));
    }
    COLORREF Pixel(int x, int y) { return m_dc.GetPixel(x, y); }

    static constexpr COLORREF kUntouched = RGB(1, 2, 3);
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

TEST_F(ShadowWndTest, TheShadowDarkensTheScreenByItsFactors) {
    Pump();
    COXShdWnd shadow;
    const CRect rect = OverParent(100, 60);
    shadow.DrawShadow(m_dc.GetSafeHdc(), &rect, nullptr);
    // Coordinates are in the bitmap, where the 100 × 60 rectangle starts at (0, 0): the right band
    // is columns 96 to 99 and the bottom band rows 56 to 59.
    struct Case {
        int x, y;
        COLORREF expected;
    } cases[] = {
        {99, 0, kParentFill},     // the top of the right band is copied
        {99, 3, kParentFill},
        {99, 7, Darkened(235)},   // fading in: j = 0 of the outer column
        {99, 4, Darkened(250)},   // j = 3
        {96, 7, Darkened(175)},   // the inner column, k = 3
        {99, 30, Darkened(230)},  // straight parts: 230 outside, 155 inside
        {96, 30, Darkened(155)},
        {99, 59, Darkened(250)},  // the bottom corner fades out
        {96, 56, Darkened(175)},  // k = 3, j = 3: 250 - 15 - 60
        {0, 59, kParentFill},     // the left of the bottom band is copied
        {7, 59, Darkened(235)},
        {50, 59, Darkened(230)},
        {50, 56, Darkened(155)},
        {50, 30, kUntouched},     // the window's middle is left alone
        {95, 30, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(c.expected, Pixel(c.x, c.y));
    }
    // Here the factor is the darkness: 255 gives black, 0 leaves the colour unchanged, and 127
    // keeps about half of each channel, so 200 becomes 100.
    EXPECT_EQ(RGB(0, 0, 0), COXShdWnd::GetShadowColor(255, RGB(200, 100, 50)));
    EXPECT_EQ(RGB(200, 100, 50), COXShdWnd::GetShadowColor(0, RGB(200, 100, 50)));
    EXPECT_EQ(RGB(100, 50, 25), COXShdWnd::GetShadowColor(127, RGB(200, 100, 50)));
}

// For 13 × 13, each part gets one straight pixel: columns of 4 + 4 + 1 + 4 and rows of 4 + 4 + 1.
// A width of 40 lengthens only the bottom rows, to 36 entries each.
TEST_F(ShadowWndTest, ShortRectanglesHaveNoStraightPart) {
    Pump();
    COXShdWnd shadow;
    // 4 copied + 4 fading in + straight + 4 fading out per column, four columns; the bottom
    // rows have 4 copied + 4 fading + straight.
    struct Case {
        int cx, cy;
        INT_PTR expected;
    } cases[] = {
        {12, 12, 4 * 12 + 4 * 8},
        {13, 13, 4 * 13 + 4 * 9},
        {40, 12, 4 * 12 + 4 * 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cx << " x " << c.cy);
        CDWordArray record;
        const CRect rect = OverParent(c.cx, c.cy);
        shadow.DrawShadow(m_dc.GetSafeHdc(), &rect, &record);
        EXPECT_EQ(c.expected, record.GetSize());
    }
}

// The replay writes the same pixels after the parent is repainted almost white, and it leaves the
// record's size alone. A record one entry short makes DrawShadow throw a CInvalidArgException,
// which the handler must Delete because MFC exceptions are heap objects.
TEST_F(ShadowWndTest, AReplayedRecordGivesTheSamePixelsAndAShortOneThrows) {
    Pump();
    COXShdWnd shadow;
    const CRect rect = OverParent(50, 40);
    CDWordArray record;
    shadow.DrawShadow(m_dc.GetSafeHdc(), &rect, &record);
    std::vector<COLORREF> first;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            first.push_back(Pixel(x, y));
    // Refilled so the replay's pixels cannot be left over from the first draw.
    m_dc.FillSolidRect(0, 0, 200, 200, kUntouched);
    // The screen changes; the replay does not look at it.
    CClientDC(&m_parent).FillSolidRect(0, 0, kWidth, kHeight, RGB(250, 250, 250));
    const INT_PTR nRecorded = record.GetSize();
    shadow.DrawShadow(m_dc.GetSafeHdc(), &rect, &record);
    EXPECT_EQ(nRecorded, record.GetSize()) << "a replay records nothing";
    std::vector<COLORREF> second;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            second.push_back(Pixel(x, y));
    EXPECT_EQ(first, second);

    record.SetSize(nRecorded - 1);
    bool thrown = false;
    try {
        shadow.DrawShadow(m_dc.GetSafeHdc(), &rect, &record);
    } catch (CInvalidArgException* e) {
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

// The window below counts its paints but never validates, so its WM_PAINT stays queued. The erase
// must still return FALSE after one paint of that window.
TEST_F(ShadowWndTest, ErasingPaintsTheWindowsBelowOnceEvenWhenOneNeverValidates) {
    NeverValidated below;
    ASSERT_TRUE(below.CreateEx(0, AfxRegisterWndClass(0), "Below", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 200),
                               &m_parent, 3));
    below.Invalidate();
    COXShdWnd shadow;
    ASSERT_TRUE(shadow.CreateEx(0, AfxRegisterWndClass(0), "Shadow", WS_POPUP | WS_VISIBLE,
                                CRect(kLeft + 30, kTop + 30, kLeft + 130, kTop + 90), &m_parent, 0));
    // Reset after both windows exist, so only the paints the erase causes are counted.
    below.m_nPaints = 0;
    CClientDC dc(&shadow);
    EXPECT_FALSE(shadow.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0));
    EXPECT_EQ(1, below.m_nPaints) << "the erase returned after one paint of the window below";
    MSG msg;
    EXPECT_TRUE(::PeekMessage(&msg, below.m_hWnd, WM_PAINT, WM_PAINT, PM_NOREMOVE))
        << "its paint is still pending: dispatching until none is left would never end";
    shadow.DestroyWindow();
    below.DestroyWindow();
}

}  // namespace
