/*
 * Checks the mini-frame skin's non-client painting in the Office XP and Office 2003 looks, and the
 * frame border adjustment in all three looks. StandInMiniFrame sends WM_NCPAINT, WM_NCACTIVATE and
 * the non-client mouse messages to the skin. The parameterised fixture picks a look through
 * COXSkinnedApp, creates the frame at (kLeft, kTop), and derives the caption and close-button
 * rectangles from the real window and client positions. Tests then read screen pixels through At,
 * relative to the window's top-left, after Repaint or after injected mouse input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

namespace {

using namespace skin_test;
using corvale::user::ScreenPixel;

// A floating frame whose non-client area the mini-frame skin paints.
class StandInMiniFrame : public CWnd {
public:
    // Not owned: the skin belongs to the app's current skin, which is why TearDown destroys the
    // window before resetting the app.
    explicit StandInMiniFrame(COXMiniFrameSkin* pSkin) : m_pSkin(pSkin) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Returning without calling CWnd::WindowProc keeps the default non-client painting from
        // drawing over the skin's.
        if (message == WM_NCPAINT) {
            m_pSkin->OnNcPaint(this);
            return 0;
        }
        // The skin's return value becomes the message result; ActivationLeavesTheCaptionAlone
        // expects TRUE for both states.
        if (message == WM_NCACTIVATE)
            return m_pSkin->OnNcActivate(static_cast<BOOL>(wParam), this);
        // As the floating frame does: the button follows the mouse, and a press on the
        // caption starts no move loop here.
        if (message == WM_NCMOUSEMOVE || message == WM_NCLBUTTONDOWN) {
            m_pSkin->DrawCloseButton(this);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    COXMiniFrameSkin* m_pSkin;
};

class MiniFrameSkinTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
        m_pApp = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_pApp->SetCurrentSkin(GetParam()));
        // Both looks are read through COXSkinXP colour getters, so the tests rely on this cast
        // giving a non-null pointer.
        m_pSkin = dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin());
        m_frame = std::make_unique<StandInMiniFrame>(m_pApp->GetCurrentSkin()->GetMiniFrameSkin());
        ASSERT_TRUE(m_frame->CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "Bars",
                                      WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, kLeft, kTop,
                                      200, 120, nullptr, nullptr));
        Pump();
        CRect window;
        m_frame->GetWindowRect(&window);
        CPoint client(0, 0);
        m_frame->ClientToScreen(&client);
        // client.y - window.top is the height of the top non-client area. The caption is inset 3
        // from the left, top and right and stops 2 above the client area; for example, with the
        // client area 25 below the window top, the caption spans rows 3 to 22.
        m_caption.SetRect(3, 3, window.Width() - 3, client.y - window.top - 2);
        // The close button is the square at the caption's right end, its side equal to the caption
        // height.
        m_button.SetRect(m_caption.right - m_caption.Height(), m_caption.top, m_caption.right, m_caption.bottom);
    }
    void TearDown() override {
        m_frame->DestroyWindow();
        m_pApp.reset();
        corvale::user::ResetInputState();
        corvale::user::ResetSystemParameters();
    }
    // Converts window-relative to screen coordinates; this holds because the frame was created at
    // kLeft, kTop.
    COLORREF At(int x, int y) { return ScreenPixel(kLeft + x, kTop + y); }
    void Repaint() {
        // wParam 1 asks for the whole non-client area to be repainted.
        m_frame->SendMessage(WM_NCPAINT, 1);
        Pump();
    }

    static constexpr int kLeft = 100, kTop = 100;
    std::unique_ptr<COXSkinnedApp> m_pApp;
    COXSkinXP* m_pSkin = nullptr;
    std::unique_ptr<StandInMiniFrame> m_frame;
    CRect m_caption, m_button;
};

TEST_P(MiniFrameSkinTest, TheFrameHasRoundedInnerCornersAndADarkCaption) {
    ASSERT_GT(m_caption.Height(), 8);
    // No title, so no text covers the caption pixel checked at the end.
    m_frame->SetWindowText("");
    Repaint();
    const COLORREF border = m_pSkin->GetCaptionColor(), body = m_pSkin->GetAlternateBackgroundColor();
    EXPECT_EQ(Describe(border), Describe(At(0, 0)));
    EXPECT_EQ(Describe(border), Describe(At(1, 50)));
    EXPECT_EQ(Describe(border), Describe(At(2, 2))) << "the rounded corner";
    EXPECT_EQ(Describe(body), Describe(At(3, 2)));
    EXPECT_EQ(Describe(body), Describe(At(2, m_caption.bottom + 1)));
    // Inside the caption, 2 in from its corner, the background is the shadow colour.
    EXPECT_EQ(Describe(m_pSkin->GetShadowColor()), Describe(At(m_caption.left + 2, m_caption.top + 2)));
}

TEST_P(MiniFrameSkinTest, TheCloseButtonFollowsTheMouse) {
    const int w = m_button.Width(), h = m_button.Height();
    // Start of the close cross, 4 pixels in from the button's top-left corner.
    const CPoint crossStart(m_button.left + 4, m_button.top + 4);
    struct State {
        const char* name;
        COLORREF corner, inside, cross;
    };
    const State normal{"normal", m_pSkin->GetShadowColor(), m_pSkin->GetShadowColor(), m_pSkin->GetCaptionTextColor()};
    const State hot{"hot", m_pSkin->GetHighlightBorderColor(), m_pSkin->GetHotItemColor(),
                    ::GetSysColor(COLOR_BTNTEXT)};
    const State pressed{"pressed", m_pSkin->GetHighlightBorderColor(), m_pSkin->GetPressedItemColor(),
                        ::GetSysColor(COLOR_HIGHLIGHTTEXT)};
    auto expect = [&](const State& s) {
        EXPECT_EQ(Describe(s.corner), Describe(At(m_button.left, m_button.top))) << s.name;
        EXPECT_EQ(Describe(s.inside), Describe(At(m_button.left + 2, m_button.top + h / 2))) << s.name;
        EXPECT_EQ(Describe(s.cross), Describe(At(crossStart.x, crossStart.y))) << s.name;
        EXPECT_EQ(Describe(s.cross), Describe(At(crossStart.x + 1, crossStart.y))) << s.name << ": two pixels thick";
    };
    Repaint();
    expect(normal);
    const CPoint centre(kLeft + m_button.left + w / 2, kTop + m_button.top + h / 2);
    corvale::user::InjectMouseMove(centre);
    Pump();
    // Redrawn after the move so the button shows the new cursor position, and below, the pressed
    // button.
    m_pApp->GetCurrentSkin()->GetMiniFrameSkin()->DrawCloseButton(m_frame.get());
    Pump();
    expect(hot);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, centre);
    Pump();
    m_pApp->GetCurrentSkin()->GetMiniFrameSkin()->DrawCloseButton(m_frame.get());
    Pump();
    expect(pressed);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, centre);
    // The last row and column of the square are not part of the button.
    corvale::user::InjectMouseMove(CPoint(kLeft + m_button.right - 1, kTop + m_button.bottom - 1));
    Pump();
    m_pApp->GetCurrentSkin()->GetMiniFrameSkin()->DrawCloseButton(m_frame.get());
    Pump();
    expect(normal);
}

TEST_P(MiniFrameSkinTest, AnEmptySystemMenuShowsNoCloseButton) {
    const HMENU hMenu = ::GetSystemMenu(m_frame->GetSafeHwnd(), FALSE);
    ASSERT_NE(nullptr, hMenu);
    ASSERT_GT(::GetMenuItemCount(hMenu), 0);
    // Empties the menu completely; a close button shows only while the menu has items.
    while (::GetMenuItemCount(hMenu) > 0)
        ::DeleteMenu(hMenu, 0, MF_BYPOSITION);
    m_frame->SetWindowText("");
    Repaint();
    // The cross's starting pixel keeps the caption colour, so no cross was drawn, yet
    // DrawCloseButton still reports TRUE.
    EXPECT_EQ(Describe(m_pSkin->GetShadowColor()), Describe(At(m_button.left + 4, m_button.top + 4)));
    EXPECT_TRUE(m_pApp->GetCurrentSkin()->GetMiniFrameSkin()->DrawCloseButton(m_frame.get()));
}

TEST_P(MiniFrameSkinTest, ActivationLeavesTheCaptionAlone) {
    Repaint();
    {
        CWindowDC dc(m_frame.get());
        // A marker pixel painted through a window DC; if activation repainted the caption, it
        // would be overwritten.
        dc.SetPixel(m_caption.left + 1, m_caption.top + 1, RGB(9, 8, 7));
    }
    Pump();
    for (BOOL bActive : {FALSE, TRUE}) {
        EXPECT_EQ(TRUE, m_frame->SendMessage(WM_NCACTIVATE, bActive));
        Pump();
        EXPECT_EQ(Describe(RGB(9, 8, 7)), Describe(At(m_caption.left + 1, m_caption.top + 1)))
            << "not repainted on activation " << bActive;
    }
}

TEST_P(MiniFrameSkinTest, ALongTitleIsCutAtTheCaption) {
    m_frame->SetWindowText("Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww");
    Repaint();
    const COLORREF border = m_pSkin->GetCaptionColor(), body = m_pSkin->GetAlternateBackgroundColor();
    // Row by row, the column just right of the caption is body colour and the column two further
    // right is border, so the title never spilled past the caption.
    for (int y = m_caption.top; y < m_caption.bottom; ++y) {
        EXPECT_EQ(Describe(body), Describe(At(m_caption.right, y))) << "right of the caption, row " << y;
        EXPECT_EQ(Describe(border), Describe(At(m_caption.right + 2, y))) << "the border, row " << y;
    }
    int nText = 0;
    // Counts the pixels on the caption's middle row, from 3 in up to the button, that differ from
    // the caption background.
    for (int x = m_caption.left + 3; x < m_button.left; ++x)
        nText += At(x, m_caption.CenterPoint().y) != m_pSkin->GetShadowColor() ? 1 : 0;
    EXPECT_GT(nText, 10) << "the title fills the caption up to the button";
}

// The name comes from param[7], just past "Office ": 'X' for Office XP, '2' for Office 2003.
INSTANTIATE_TEST_SUITE_P(Looks, MiniFrameSkinTest, ::testing::Values("Office XP", "Office 2003"),
                         [](const auto& info) { return std::string(info.param[7] == 'X' ? "XP" : "Office2003"); });

TEST(FrameSkinTest, TheBorderGrowsTheRectangleInTheFlatLooks) {
    UseFixedSystemColours();
    auto pApp = std::make_unique<COXSkinnedApp>();
    for (const char* look : {"Classic", "Office XP", "Office 2003"}) {
        ASSERT_TRUE(pApp->SetCurrentSkin(look));
        CRect rect(10, 10, 50, 40);
        // A fresh rect on each pass: Classic leaves it at (10, 10, 50, 40), and the flat looks
        // grow it by one on each side.
        pApp->GetCurrentSkin()->GetFrameSkin()->AdjustBorderRect(&rect, nullptr);
        EXPECT_EQ(std::string(look) == "Classic" ? CRect(10, 10, 50, 40) : CRect(9, 9, 51, 41), rect) << look;
    }
}

}  // namespace
