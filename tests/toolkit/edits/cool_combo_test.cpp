/*
 * Tests the flat combo box by reading painted pixels from the composed headless screen. Those
 * pixels show the frame, the drop button's arrow and edges, and how the selection is drawn. The
 * hot state follows the mouse position and the focus, and is re-checked on a timer, so tests
 * advance the clock by two periods before checking. Make creates each combo with the given style
 * and fills it with three strings.
 */
#include "toolkit/edits/cool_combo.h"

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

class CoolComboTest : public CoolTest {
protected:
    void Make(COXCoolComboBox& combo, DWORD kind, CRect rect = CRect(20, 20, 220, 200), UINT id = 7) {
        // WS_VSCROLL gives the dropped list a scroll bar, and the three items give it something to
        // draw.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | kind, rect, &m_parent, id));
        for (LPCTSTR text : {"alpha", "beta", "gamma"})
            combo.AddString(text);
        // The first paint must land before any pixel is read.
        Pump();
    }
    // A pixel of a window's client area as the screen shows it.
    static COLORREF ClientPixel(CWnd& wnd, int x, int y) {
        // The client point is turned into a screen point, because At reads the composed screen.
        const POINT screen = corvale::user::ScreenPointOf(wnd.m_hWnd, POINT{x, y});
        return At(screen.x, screen.y);
    }
    // Counts pixels of exactly this colour in a rectangle given in client coordinates. Pending
    // paints are pumped first, and the screen is composed once for the whole rectangle.
    static int CountColour(CWnd& wnd, CRect area, COLORREF colour) {
        Pump();
        const corvale::gdi::SurfacePtr screen = corvale::user::ComposeScreen();
        const POINT origin = corvale::user::ScreenPointOf(wnd.m_hWnd, POINT{0, 0});
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += corvale::gdi::ColorFromPixel(screen->Pixel(origin.x + x, origin.y + y)) == colour ? 1 : 0;
        return count;
    }
    // Over the drop button: the part of a drop-down combo that is the combo's own window.
    static void MoveMouseOntoButton(COXCoolComboBox& combo) {
        MoveMouseTo(corvale::user::ScreenPointOf(combo.m_hWnd, combo.GetButtonRect().CenterPoint()));
    }
};

TEST_F(CoolComboTest, ASimpleComboHasNoDropButton) {
    COXCoolComboBox simple, dropDown;
    Make(simple, CBS_SIMPLE, CRect(20, 20, 220, 200), 7);
    Make(dropDown, CBS_DROPDOWN, CRect(240, 20, 440, 200), 8);
    EXPECT_TRUE(simple.GetButtonRect().IsRectEmpty());
    CRect client;
    dropDown.GetClientRect(client);
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);
    // The button is a scroll bar's width, inset 2 pixels from the right, top and bottom. With a
    // 200-pixel client and a 17-pixel scroll bar it spans x 181 to 198.
    const CRect buttonArea(client.right - w - 2, 2, client.right - 2, client.bottom - 2);
    EXPECT_EQ(buttonArea, dropDown.GetButtonRect());
    // More than three dark-shadow pixels are taken as the arrow being drawn.
    EXPECT_GT(CountColour(dropDown, buttonArea, DarkShadow()), 3) << "the drop-down combo's arrow";
    EXPECT_EQ(0, CountColour(simple, CRect(buttonArea.left, 2, buttonArea.right, 18), DarkShadow()))
        << "no arrow in the simple combo";
}

TEST_F(CoolComboTest, HotOnHoverAndWhileItsEditHasTheFocus) {
    COXCoolComboBox combo;
    Make(combo, CBS_DROPDOWN);
    COXCoolComboBox other;
    Make(other, CBS_DROPDOWNLIST, CRect(20, 240, 220, 400), 9);
    MoveMouseAway();
    // Two timer periods give the hover check time to notice that the mouse left.
    Tick(ID_OX_COOL_TIMER_PERIOD * 2);
    ASSERT_FALSE(combo.IsHot());
    EXPECT_EQ(Face(), ClientPixel(combo, 0, 0)) << "flat: the frame in the face colour";

    MoveMouseOntoButton(combo);
    EXPECT_TRUE(combo.IsHot()) << "the mouse over it";
    EXPECT_EQ(Shadow(), ClientPixel(combo, 0, 0)) << "hot: a sunken edge";
    const CRect button = combo.GetButtonRect();
    // A highlight pixel just inside the button's top-left corner marks its raised edge.
    EXPECT_EQ(Highlight(), ClientPixel(combo, button.left + 1, button.top + 2)) << "a raised drop button";

    ASSERT_TRUE(::IsWindow(combo.m_edit.m_hWnd)) << "the edit field is a cool edit";
    combo.m_edit.SetFocus();
    Pump();
    MoveMouseAway();
    Tick(ID_OX_COOL_TIMER_PERIOD * 2);
    // With the mouse gone, only the edit's focus keeps the combo hot after the ticks.
    EXPECT_TRUE(combo.IsHot()) << "the edit has the focus";
    EXPECT_EQ(Shadow(), ClientPixel(combo, 0, 0));

    other.SetFocus();
    Pump();
    Tick(ID_OX_COOL_TIMER_PERIOD * 2);
    EXPECT_FALSE(combo.IsHot()) << "the focus went elsewhere";
    EXPECT_EQ(Face(), ClientPixel(combo, 0, 0));
}

TEST_F(CoolComboTest, AFontChangeSizesTheFieldToTheFontsHeightAndOne) {
    COXCoolComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(160, "Arial"));
    combo.SetFont(&font);
    Pump();
    CClientDC dc(&combo);
    CFont* pOld = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    EXPECT_EQ(tm.tmHeight, combo.GetTextHeight());
    // Index -1 is the selection field, one pixel taller than the text.
    EXPECT_EQ(tm.tmHeight + 1, combo.GetItemHeight(-1));
    combo.DestroyWindow();
}

TEST_F(CoolComboTest, ADropDownListDrawsItsSelectionWithTheFocusOnlyWhileFocusedAndClosed) {
    COXCoolComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    COXCoolComboBox other;
    Make(other, CBS_DROPDOWNLIST, CRect(20, 240, 220, 400), 9);
    combo.SetCurSel(1);
    other.SetFocus();
    Pump();
    CRect client;
    combo.GetClientRect(client);
    // Right of the item's short text, inside its rectangle.
    const CPoint free(combo.GetButtonRect().left - 6, client.Height() / 2);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ClientPixel(combo, free.x, free.y)) << "unfocused: the window colour";
    combo.SetFocus();
    Pump();
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), ClientPixel(combo, free.x, free.y)) << "focused: the highlight";
    EXPECT_GT(CountColour(combo, CRect(4, 4, free.x, client.bottom - 4), ::GetSysColor(COLOR_HIGHLIGHTTEXT)), 0)
        << "the selected text";

    // With no selection the field still fills with the highlight while focused, but no
    // highlight-text pixels appear.
    combo.SetCurSel(-1);
    combo.Invalidate();
    Pump();
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), ClientPixel(combo, free.x, free.y)) << "an empty text: its background";
    EXPECT_EQ(0, CountColour(combo, CRect(4, 4, client.right - 30, client.bottom - 4), ::GetSysColor(COLOR_HIGHLIGHTTEXT)));
}

TEST_F(CoolComboTest, ClosingTheListIsTheCombosOwnBusiness) {
    COXCoolComboBox combo;
    Make(combo, CBS_DROPDOWNLIST);
    combo.ShowDropDown(TRUE);
    Pump();
    // The combo itself must report the list as open and, after ShowDropDown(FALSE), as closed.
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_TRUE(::IsWindow(combo.m_list.m_hWnd)) << "the dropped list asked for its colours and became cool";
    combo.ShowDropDown(FALSE);
    Pump();
    EXPECT_FALSE(combo.GetDroppedState());
}

}  // namespace
