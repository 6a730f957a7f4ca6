/*
 * Tests two tooltip helpers: one shows the whole text of an edit whose text is cut off, and the
 * other gives a combo either an edit tip or a combo tip depending on the combo's style. The
 * fixture pumps messages through MFC's pre-translate chain as the program's loop does, so a tip
 * that watches input in PreTranslateMessage sees the injected mouse moves. Each test creates a
 * control on m_parent, hooks or attaches a tip, gives the control focus, pumps, then hovers over
 * its text. It then checks the tip window's visibility and placement, and unhooks before
 * destroying the control.
 */
#include "toolkit/edits/edit_tip.h"

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

class EditTipTest : public CoolTest {
  protected:
    // The program's loop: the tip takes the input that reaches it in PreTranslateMessage.
    static void PumpAsTheProgram() {
        MSG msg;
        // The cap of 2000 messages bounds the loop, so a message that keeps posting itself cannot
        // hang the test; PM_REMOVE takes each message off the queue.
        for (int i = 0; i < 2000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            // A true result means a window in the chain consumed the message, so it is neither
            // translated nor dispatched, just as the program's pump skips it.
            if (CWnd::WalkPreTranslateTree(nullptr, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    static void HoverAt(HWND hWnd, CPoint client) {
        // The client point is turned into screen coordinates for the injected move, and the pump
        // that follows lets the move reach the tip.
        corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(hWnd, client));
        PumpAsTheProgram();
    }
    static void UseGuiFont(CWnd& wnd) {
        // Whether a text is cut depends on its measured width, so each control gets the stock GUI
        // font; FALSE skips the redraw.
        wnd.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
};

// A cut-off text gets a tip starting where the field's text starts and as wide as the
// text; a text that fits, or a password, gets none.
TEST_F(EditTipTest, AnEditWhoseTextIsCutShowsItWhole) {
    struct Case {
        DWORD style;
        const char* text;
        bool tip;
    };
    // The field is 100 pixels wide (10 to 110). The short text fits and needs no tip. The long one
    // only overflows because ES_AUTOHSCROLL lets it run past the edge. The password case overflows
    // too, but must still show nothing.
    const Case cases[] = {
        {0, "short", false},
        {ES_AUTOHSCROLL, "a text far too long for the narrow field", true},
        {ES_AUTOHSCROLL | ES_PASSWORD, "a secret far too long for the narrow field", false},
    };
    for (const Case& c : cases) {
        CEdit edit;
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, CRect(10, 10, 110, 32), &m_parent, 40));
        UseGuiFont(edit);
        edit.SetWindowText(c.text);
        COXEditTip tip;
        ASSERT_TRUE(tip.Hook(&edit));
        edit.SetFocus(); // tips show only for the window the user works in
        PumpAsTheProgram();
        CRect field;
        // EM_GETRECT gives the formatting rectangle in client coordinates, where the text starts,
        // so hovering 10 pixels inside it lands on the text itself.
        edit.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&field)));
        HoverAt(edit.m_hWnd, CPoint(field.left + 10, field.CenterPoint().y));
        EXPECT_EQ(tip.GetTipWnd().IsWindowVisible() != FALSE, c.tip) << c.text;
        if (c.tip) {
            const CRect shown = WindowRect(tip.GetTipWnd().m_hWnd);
            CRect screenField = field;
            edit.ClientToScreen(screenField);
            // The tip's window starts 2 pixels left of the field's text in screen coordinates, so
            // its text lines up with the text under it.
            EXPECT_EQ(shown.left, screenField.left - 2);
            // The tip is measured from its text rather than from the field, so for the long string
            // it reaches more than 40 pixels past the edit's right edge.
            EXPECT_GT(shown.right, WindowRect(edit.m_hWnd).right + 40) << "as wide as the text";
        }
        // The tip is unhooked while the edit still exists, and only then is the edit destroyed.
        tip.Unhook();
        edit.DestroyWindow();
    }
}

// The helper gives a drop-down combo its edit's tip and a drop-down list its field's;
// a simple combo has neither.
TEST_F(EditTipTest, TheHelperPicksTheTipOfTheCombosKind) {
    CComboBox dropDown;
    ASSERT_TRUE(dropDown.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                CRect(10, 10, 110, 120), &m_parent, 41));
    UseGuiFont(dropDown);
    dropDown.SetWindowText("an address far wider than the field");
    COXComboBoxTipHelper helper;
    ASSERT_TRUE(helper.Attach(&dropDown));
    // A drop-down combo has an edit of its own, so the edit tip is hooked and the combo tip stays
    // unhooked.
    EXPECT_TRUE(helper.GetEditTip().IsHooked());
    EXPECT_FALSE(helper.GetComboTip().IsHooked());
    dropDown.SetFocus();
    PumpAsTheProgram();
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    // CB_GETCOMBOBOXINFO yields hwndItem, the combo's child edit, which is the window the edit tip
    // watches and where the hover must land.
    ASSERT_TRUE(::SendMessage(dropDown.m_hWnd, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    HoverAt(info.hwndItem, CPoint(8, 6));
    EXPECT_TRUE(helper.GetEditTip().GetTipWnd().IsWindowVisible());
    helper.Detach();
    // Once the helper detaches, no permanent MFC object stays attached to the edit's handle.
    EXPECT_EQ(CWnd::FromHandlePermanent(info.hwndItem), nullptr) << "the edit is given back";

    CComboBox dropList;
    ASSERT_TRUE(dropList.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                                CRect(10, 150, 110, 260), &m_parent, 42));
    // The same helper is attached to a second combo after Detach; a drop-down list has no edit, so
    // its field gets the combo tip.
    ASSERT_TRUE(helper.Attach(&dropList));
    EXPECT_TRUE(helper.GetComboTip().IsHooked());
    EXPECT_FALSE(helper.GetEditTip().IsHooked());

    CComboBox simple;
    ASSERT_TRUE(simple.Create(WS_CHILD | WS_VISIBLE | CBS_SIMPLE, CRect(150, 10, 250, 120), &m_parent, 43));
    // A simple combo is refused, and the helper is left with nothing attached.
    EXPECT_FALSE(helper.Attach(&simple));
    EXPECT_FALSE(helper.IsAttached());
    dropDown.DestroyWindow();
    dropList.DestroyWindow();
    simple.DestroyWindow();
}

} // namespace
