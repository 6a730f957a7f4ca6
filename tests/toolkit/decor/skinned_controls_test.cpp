/*
 * Tests hot tracking and drawing of the skinned combo box, spin and tab controls under the Office
 * XP scheme, which a fresh COXSkinnedApp makes current. SetUp replaces the XP scheme's toolbar
 * skin with CRecordingToolbarSkin, which logs each combo box it redraws in g_redrawn and then
 * draws it as usual. The tests move the injected mouse with MoveTo and read that log. After
 * reaching its starting hover, each hover test clears g_redrawn, so only the move under test is
 * counted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/user/input_injection.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/skinned_app.h"
#include "toolkit/decor/skinned_controls.h"

namespace {

using namespace skin_test;

// Records which combo boxes the skin was asked to redraw.
std::vector<HWND> g_redrawn;
class CRecordingToolbarSkin : public COXToolbarSkinXP {
public:
    using COXToolbarSkinXP::COXToolbarSkinXP;
    // Records the handle first, then draws through the XP skin so the combo box still looks as
    // usual.
    void DrawComboBox(CWnd* pCombo) override {
        g_redrawn.push_back(pCombo->GetSafeHwnd());
        COXToolbarSkinXP::DrawComboBox(pCombo);
    }
};

class SkinnedControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
        // m_app is constructed before SetUp runs, so the XP scheme already exists and is current.
        auto* pXP = dynamic_cast<COXSkinXP*>(m_app.GetSkin("Office XP"));
        pXP->SetToolbarSkin(new CRecordingToolbarSkin(pXP));
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200,
                                    nullptr, nullptr));
        // g_redrawn is global, so entries left by an earlier test are dropped here.
        g_redrawn.clear();
    }
    void TearDown() override {
        m_host.DestroyWindow();
        corvale::user::ResetInputState();
        corvale::user::ResetSystemParameters();
    }
    void CreateCombo(COXSkinnedComboBox& combo, int x, UINT nID) {
        // A CBS_DROPDOWNLIST whose 100-pixel height covers the dropped list; the one string gives
        // that list an item.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(x, 20, x + 100, 120), &m_host, nID));
        combo.AddString("one");
    }
    // Puts the injected cursor at the centre of wnd in screen coordinates, then pumps so the hover
    // messages are handled before g_redrawn is read.
    void MoveTo(CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        corvale::user::InjectMouseMove(rect.CenterPoint());
        Pump();
    }

    COXSkinnedApp m_app;
    CWnd m_host;
};

TEST_F(SkinnedControlsTest, MovingStraightFromOneComboToAnotherRedrawsOnlyTheOneLeft) {
    COXSkinnedComboBox first, second;
    CreateCombo(first, 10, 1);
    CreateCombo(second, 150, 2);
    Pump();
    // first becomes the hot combo box; the log of reaching it is cleared next.
    MoveTo(first);
    g_redrawn.clear();
    // Moving straight onto second logs only first: the combo box that is left is redrawn, not the
    // one entered.
    MoveTo(second);
    ASSERT_EQ(1u, g_redrawn.size());
    EXPECT_EQ(first.GetSafeHwnd(), g_redrawn[0]);
}

TEST_F(SkinnedControlsTest, DestroyingOneComboKeepsTheOthersHotTracking) {
    COXSkinnedComboBox first, second;
    CreateCombo(first, 10, 1);
    CreateCombo(second, 150, 2);
    // first is destroyed before any hover, so hot tracking must not depend on the first combo box
    // staying alive.
    first.DestroyWindow();
    Pump();
    MoveTo(second);
    g_redrawn.clear();
    MoveTo(m_host);
    ASSERT_EQ(1u, g_redrawn.size()) << "the hook outlives the first combo box";
    EXPECT_EQ(second.GetSafeHwnd(), g_redrawn[0]);

    // With every combo box gone, a new one must start tracking again.
    second.DestroyWindow();
    COXSkinnedComboBox third;
    CreateCombo(third, 10, 3);
    MoveTo(third);
    g_redrawn.clear();
    MoveTo(m_host);
    EXPECT_EQ(std::vector<HWND>{third.GetSafeHwnd()}, g_redrawn) << "a new combo box hooks again";
}

TEST_F(SkinnedControlsTest, ASkinnedSpinNeverErasesItsBackground) {
    COXSkinnedSpinCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_HORZ, CRect(10, 10, 50, 30), &m_host, 4));
    Canvas canvas(60, 40, RGB(9, 8, 7));
    // WM_ERASEBKGND gets the canvas DC as wParam; TRUE claims the erase is done, and the canvas
    // pixel keeping its RGB(9, 8, 7) fill shows that nothing was painted.
    EXPECT_EQ(TRUE, spin.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.DC()->GetSafeHdc())));
    EXPECT_EQ(Describe(RGB(9, 8, 7)), Describe(canvas.At(20, 20)));
}

TEST_F(SkinnedControlsTest, TheTabControlsArrowsBecomeItsSkinnedSpinControl) {
    COXSkinnedTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &m_host, 5));
    // Twelve long names overflow the 200-pixel-wide control, so it shows its up-down arrows.
    for (int i = 0; i < 12; ++i)
        tab.InsertItem(i, "A long tab name");
    tab.UpdateWindow();
    Pump();
    HWND hArrows = nullptr;
    // Walks the tab control's direct children and keeps the one whose class is UPDOWN_CLASS.
    for (HWND h = ::GetWindow(tab.GetSafeHwnd(), GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char name[32] = {};
        ::GetClassName(h, name, sizeof name);
        if (lstrcmp(name, UPDOWN_CLASS) == 0)
            hArrows = h;
    }
    ASSERT_NE(nullptr, hArrows) << "twelve tabs do not fit: the control shows arrows";
    EXPECT_EQ(hArrows, tab.GetSpinCtrl()->GetSafeHwnd());
    // FromHandlePermanent finds only windows attached to a CWnd object, so equality shows that the
    // object from GetSpinCtrl is attached to the arrows window itself.
    EXPECT_EQ(tab.GetSpinCtrl(), CWnd::FromHandlePermanent(hArrows));
}

}  // namespace
