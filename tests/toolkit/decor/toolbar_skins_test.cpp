#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

namespace {

using namespace skin_test;

constexpr COLORREF kPaper = RGB(1, 2, 3);

// A cool toolbar as the skins see it, with a 4-pixel non-client frame.
class StandInToolBar : public CToolBar, public COXCoolToolBarSkinClient {
public:
    CToolBar* GetToolBar() override { return this; }
    BOOL IsCool() override { return FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCCALCSIZE) {
            ::InflateRect(reinterpret_cast<RECT*>(lParam), -4, -4);
            return 0;
        }
        return CToolBar::WindowProc(message, wParam, lParam);
    }
};

class ToolbarSkinTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
        m_pApp = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_pApp->SetCurrentSkin(GetParam()));
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 100, 100, 300, 100,
                                    nullptr, nullptr));
        ASSERT_TRUE(m_bar.Create(&m_host, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        m_bar.MoveWindow(0, 0, 60, 30);
        // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so the 4-pixel frame is in
        // place before any test draws.
        m_bar.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    // The bar is destroyed before its host window, and both before the app whose skin drew them.
    void TearDown() override {
        m_bar.DestroyWindow();
        m_host.DestroyWindow();
        m_pApp.reset();
        corvale::user::ResetSystemParameters();
    }
    COXToolbarSkin* Skin() { return m_pApp->GetCurrentSkin()->GetToolbarSkin(); }
    // Returned as std::string so the comparisons with "Classic" and the other looks compare text,
    // not pointers.
    std::string Look() const { return GetParam(); }

    std::unique_ptr<COXSkinnedApp> m_pApp;
    CWnd m_host;
    StandInToolBar m_bar;
};

TEST_P(ToolbarSkinTest, TheGripperStripSitsAtTheBarsStart) {
    if (Look() == "Classic")
        GTEST_SKIP() << "the Classic gripper is the skin model's";
    auto* pXP = dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin());
    const COLORREF grip = pXP->GetGripperColor();
    const bool is2003 = Look() == "Office 2003";
    struct Case {
        DWORD dwStyle;
        CRect rect;
        CPoint on, off;
        const char* name;
    };
    // XP: lines 2 apart across a 3-pixel strip; 2003: dots in a 2-pixel strip.
    const Case xpCases[] = {
        {CBRS_ALIGN_TOP, {0, 0, 10, 30}, {2, 6}, {2, 7}, "horizontal: from top + 6 at left + 2"},
        {CBRS_ALIGN_TOP, {0, 0, 10, 30}, {4, 24}, {5, 24}, "horizontal: 3 wide, down to bottom - 5"},
        {CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, {0, 0, 10, 30}, {2, 4}, {2, 5}, "a bottom border lifts it by 2"},
        {CBRS_ALIGN_LEFT, {0, 0, 30, 10}, {3, 4}, {4, 4}, "vertical: from left + 3 at top + 4"},
        {CBRS_ALIGN_LEFT, {0, 0, 30, 10}, {25, 6}, {25, 7}, "vertical: 3 tall, to right - 5"},
    };
    const Case cases2003[] = {
        {CBRS_ALIGN_TOP, {0, 0, 10, 30}, {3, 6}, {3, 5}, "horizontal: from top + 6, one further right"},
        {CBRS_ALIGN_LEFT, {0, 0, 30, 10}, {3, 5}, {3, 4}, "vertical: from top + 5"},
    };
    // nCases must match the lengths of the two arrays, since the loop indexes through a plain
    // pointer. In the XP horizontal case the first line runs at row 6 and row 7 is the gap before
    // the next, so (2,6) is gripper and (2,7) paper; a bottom border moves that line up to row 4.
    const Case* cases = is2003 ? cases2003 : xpCases;
    const int nCases = is2003 ? 2 : 5;
    for (int i = 0; i < nCases; ++i) {
        const Case& c = cases[i];
        m_bar.SetBarStyle(c.dwStyle);
        // Each draw gets a fresh canvas filled with kPaper, so any pixel still kPaper was not
        // painted.
        Canvas canvas(40, 40, kPaper);
        Skin()->DrawGripper(canvas.DC(), c.rect, &m_bar);
        EXPECT_EQ(Describe(grip), Describe(canvas.At(c.on.x, c.on.y))) << c.name;
        EXPECT_EQ(Describe(kPaper), Describe(canvas.At(c.off.x, c.off.y))) << c.name;
        // Adding CBRS_FLOATING to the same style must suppress the gripper, checked at the very
        // pixel that was painted above.
        m_bar.SetBarStyle(c.dwStyle | CBRS_FLOATING);
        Canvas floating(40, 40, kPaper);
        Skin()->DrawGripper(floating.DC(), c.rect, &m_bar);
        EXPECT_EQ(Describe(kPaper), Describe(floating.At(c.on.x, c.on.y))) << c.name << ": none when floating";
    }
}

TEST_P(ToolbarSkinTest, TheNonClientFrameIsFlatWithRoundedCorners) {
    m_bar.SetBarStyle(CBRS_ALIGN_TOP);
    // The canvas matches the bar's 60 by 30 window, so rect covers the whole window including its
    // frame.
    Canvas canvas(60, 30, kPaper);
    CRect rect(0, 0, 60, 30);
    Skin()->DrawNonClientArea(canvas.DC(), rect, &m_bar);
    // Pixels outside the clip cannot be read back.
    canvas.DC()->SelectClipRgn(nullptr);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // (10,10) lies inside the client area, which DrawNonClientArea leaves untouched.
    EXPECT_EQ(Describe(kPaper), Describe(canvas.At(10, 10))) << "the client area is left to the bar";
    EXPECT_EQ(Describe(face), Describe(canvas.At(30, 0)));
    // Classic stops here with its frame pixel at (3,2) face coloured, where the other looks paint
    // that pixel in another colour beside a rounded corner.
    if (Look() == "Classic") {
        EXPECT_EQ(Describe(face), Describe(canvas.At(3, 2)));
        return;
    }
    EXPECT_EQ(Describe(face), Describe(canvas.At(30, 1))) << "the second ring";
    EXPECT_EQ(Describe(face), Describe(canvas.At(2, 2))) << "the rounded corner";
    // (3,2) lies in the frame just beside the corner pixel (2,2), so it shows the frame's body
    // colour rather than the outer rings.
    const COLORREF body = canvas.At(3, 2);
    EXPECT_NE(Describe(face), Describe(body));
    if (Look() == "Office XP") {
        EXPECT_EQ(Describe(dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin())->GetBackgroundColor()), Describe(body));
    }
}

// Test names in gtest allow only letters, digits and underscores, so the generator maps each look
// to such a name, for example "Office XP" to "XP".
INSTANTIATE_TEST_SUITE_P(Looks, ToolbarSkinTest, ::testing::Values("Classic", "Office XP", "Office 2003"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             return name == "Classic" ? std::string("Classic")
                                    : name == "Office XP" ? std::string("XP")
                                                          : std::string("Office2003");
                         });

}  // namespace
