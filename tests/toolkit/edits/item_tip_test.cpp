/*
 * Tests item tips on a report list, a list box, combo boxes and edits: hovering a cell whose text
 * is cut lays a tip window over it, after the list's parent gets a notification and any hook
 * callback has its say. Input goes through a virtual clock and injected mouse and keys, and every
 * message is pumped through PreTranslateMessage as in the program's loop. AskAt calls the hit test
 * directly with a record preset to show, so its result, row, column, text, alignment, rectangle
 * and colours can be checked without moving the mouse.
 */
#include "toolkit/edits/item_tip.h"

#include <vector>

#include "tests/toolkit/decor/cool_test_support.h"
#include "toolkit/edits/edit_tip.h"

namespace {

using namespace cool_testing;

constexpr int kListId = 31;
// Narrow enough that the long amount and note are cut, while short texts such as the names fit.
constexpr int kNameWidth = 90, kAmountWidth = 60, kNoteWidth = 120;
const char* const kLongAmount = "1,234,567,890.00 EUR";
const char* const kLongNote = "A note far too long for its narrow column";

// The list's parent: counts the tip notifications and may refuse the tip.
class TipParent : public CWnd {
public:
    int notifications = 0;
    bool refuse = false;
    // A copy of the record taken before any refusal is written, so tests see what the tip itself
    // decided.
    ItemTipRecord last{};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == OXITN_NEEDITEMTIP) {
            auto* notify = reinterpret_cast<NMITEMTIP*>(lParam);
            ++notifications;
            last = notify->record;
            // The refusal is written into the notification's own record, the one the tip reads
            // back after the send.
            if (refuse)
                notify->record.result = TipNotHandled;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A report list that notes the mouse messages reaching it, and keeps non-client clicks
// from starting the scroll bar's own loop.
class WatchedList : public CListCtrl {
public:
    // Button-down messages in arrival order, so a test can check which message a click on the tip
    // became and at which coordinates.
    std::vector<MSG> mouse;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Non-client clicks are recorded here, before they are swallowed below, so a click
        // forwarded to the scroll bar still shows up.
        if (message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN)
            mouse.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {}});
        if (message == WM_NCLBUTTONDOWN)
            return 0;
        return CListCtrl::WindowProc(message, wParam, lParam);
    }
};

class ItemTipTest : public CoolTest {
protected:
    void SetUp() override {
        // With the virtual clock, Run moves time on so timers fire without real waits; the resets
        // keep one test's system parameters and input state from reaching the next.
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetSystemParameters();
        corvale::user::ResetInputState();
        ::InitCommonControls();
        // The parent is a visible popup at kLeft, kTop, so its far corner gives a screen point
        // away from the list and the tip.
        ASSERT_TRUE(m_tipParent.CreateEx(0, AfxRegisterWndClass(0), "Tips", WS_POPUP | WS_VISIBLE, kLeft, kTop,
                                         kWidth, kHeight, nullptr, nullptr));
        PumpAsTheProgram();
    }
    void TearDown() override {
        // The tip is unhooked first, while the list it hooks still exists.
        m_tip.Unhook();
        if (::IsWindow(m_list.m_hWnd))
            m_list.DestroyWindow();
        if (::IsWindow(m_tipParent.m_hWnd))
            m_tipParent.DestroyWindow();
        PumpAsTheProgram();
        corvale::user::ResetInputState();
    }

    // The program's loop: every message passes the windows' PreTranslateMessage, which is
    // where the tip takes the input that reaches it.
    static void PumpAsTheProgram() {
        MSG msg;
        // At most 2000 messages per call; a true from WalkPreTranslateTree means a window took the
        // message, and it is then neither translated nor dispatched.
        for (int i = 0; i < 2000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (CWnd::WalkPreTranslateTree(nullptr, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    static void Run(int ms) {
        // Messages that come due by the new time are then delivered by the pump.
        corvale::clock::Advance(static_cast<std::uint64_t>(ms));
        PumpAsTheProgram();
    }

    void MakeList(DWORD view = LVS_REPORT, CRect rect = CRect(10, 10, 400, 200)) {
        // The list is a child of TipParent, so its tip notifications reach that window's counter.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | view, rect, &m_tipParent, kListId));
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, kNameWidth);
        m_list.InsertColumn(1, "Amount", LVCFMT_RIGHT, kAmountWidth);
        m_list.InsertColumn(2, "Note", LVCFMT_LEFT, kNoteWidth);
        // Row 1 holds both cut texts; rows 0 and 2 fit, and row 2's note is empty.
        const char* rows[][3] = {{"Ann", "12.00", "ok"}, {"Bert", kLongAmount, kLongNote}, {"Cy", "3.50", ""}};
        for (int i = 0; i < 3; ++i) {
            m_list.InsertItem(i, rows[i][0]);
            m_list.SetItemText(i, 1, rows[i][1]);
            m_list.SetItemText(i, 2, rows[i][2]);
        }
        // Focus goes to the list because tips show only for the focused window, as
        // NoTipWhileAnotherWindowHasTheFocus checks.
        ASSERT_TRUE(m_tip.Hook(&m_list));
        m_list.SetFocus();
        PumpAsTheProgram();
    }
    CRect CellOnScreen(int row, int column) {
        CRect cell;
        m_list.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        // For subitem 0, the bounds rectangle spans the whole row, so the first column uses the
        // item's label rectangle.
        if (column == 0)
            m_list.GetItemRect(row, cell, LVIR_LABEL);
        m_list.ClientToScreen(cell);
        return cell;
    }
    // dx lets a later hover over the same cell land on a new point, so it counts as a fresh move.
    void HoverCell(int row, int column, int dx = 0) {
        CRect cell = CellOnScreen(row, column);
        corvale::user::InjectMouseMove(CPoint(cell.CenterPoint().x + dx, cell.CenterPoint().y));
        PumpAsTheProgram();
    }
    bool TipShown() { return ::IsWindow(m_tip.GetTipWnd().m_hWnd) && m_tip.GetTipWnd().IsWindowVisible(); }
    CRect TipRect() { return WindowRect(m_tip.GetTipWnd().m_hWnd); }
    // The record starts at the client point with row and column unknown, the text limit, offset 6,
    // default colours and TipShow, so any other value comes from GetItemTipInfo.
    ItemTipRecord AskAt(CPoint client) {
        ItemTipRecord record{};
        record.x = client.x;
        record.y = client.y;
        record.row = record.column = -1;
        record.textLimit = kItemTipTextLimit;
        record.offset = 6;
        record.textColor = record.backColor = kItemTipDefaultColor;
        record.result = TipShow;
        m_tip.GetItemTipInfo(&record);
        return record;
    }

    TipParent m_tipParent;
    WatchedList m_list;
    COXItemTip m_tip;
};

TEST_F(ItemTipTest, IconAndListViewsNeverTip) {
    // Each view gets a fresh list from MakeList, which is unhooked and destroyed before the next
    // view, and the recorded clicks are cleared.
    for (DWORD view : {static_cast<DWORD>(LVS_ICON), static_cast<DWORD>(LVS_LIST), static_cast<DWORD>(LVS_SMALLICON)}) {
        MakeList(view);
        CRect item;
        m_list.GetItemRect(1, item, LVIR_LABEL);
        EXPECT_EQ(TipNotHandled, AskAt(item.CenterPoint()).result) << "view " << view;
        HoverCell(1, 0);
        EXPECT_FALSE(TipShown()) << "view " << view;
        m_tip.Unhook();
        m_list.DestroyWindow();
        m_list.mouse.clear();
    }
}

TEST_F(ItemTipTest, TheHitTestFindsTheCellAndWhetherItsTextIsCut) {
    MakeList();
    CRect name, amount, empty;
    m_list.GetItemRect(0, name, LVIR_LABEL);
    m_list.GetSubItemRect(1, 1, LVIR_BOUNDS, amount);
    m_list.GetSubItemRect(2, 2, LVIR_BOUNDS, empty);
    CRect row;
    m_list.GetItemRect(2, row, LVIR_BOUNDS);

    ItemTipRecord fits = AskAt(name.CenterPoint());
    EXPECT_EQ(TipNotNeeded, fits.result) << "a whole text needs no tip";
    EXPECT_EQ(0, fits.row);
    EXPECT_EQ(0, fits.column);

    ItemTipRecord cut = AskAt(amount.CenterPoint());
    EXPECT_EQ(TipShow, cut.result);
    EXPECT_EQ(1, cut.row);
    EXPECT_EQ(1, cut.column);
    EXPECT_STREQ(kLongAmount, cut.text);
    EXPECT_EQ(TipAlignRight, cut.alignment);
    EXPECT_EQ(amount.right, cut.rect.right) << "a right-aligned tip ends at the cell's right edge";
    EXPECT_LT(cut.rect.left, amount.left) << "and grows to the left";
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), cut.textColor);
    EXPECT_EQ(kItemTipDefaultColor, cut.backColor);

    EXPECT_EQ(TipNotNeeded, AskAt(empty.CenterPoint()).result) << "an empty cell";
    // 40 pixels below the last row's bottom edge, where no item lies.
    EXPECT_EQ(TipNoItem, AskAt(CPoint(row.left + 5, row.bottom + 40)).result) << "below the last row";
    // The columns end at 90 + 60 + 120 = 270, so x = 290 is past the last one.
    EXPECT_EQ(TipNoItem, AskAt(CPoint(kNameWidth + kAmountWidth + kNoteWidth + 20, row.top + 2)).result)
        << "right of the last column";

    // Once the row is selected, the tip takes the highlight colours instead of the window text and
    // the default background.
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ItemTipRecord selected = AskAt(amount.CenterPoint());
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHTTEXT), selected.textColor);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), selected.backColor);
}

TEST_F(ItemTipTest, ColumnsAreFoundInTheOrderTheyShow) {
    MakeList();
    // Column 2 shows first, so a point 60 pixels into the row, half the note's width, hits the
    // note even though its index is 2.
    int order[] = {2, 0, 1};
    ASSERT_TRUE(m_list.GetHeaderCtrl()->SetOrderArray(3, order));
    CRect row;
    m_list.GetItemRect(1, row, LVIR_BOUNDS);
    // The note column now shows first.
    ItemTipRecord record = AskAt(CPoint(row.left + kNoteWidth / 2, row.CenterPoint().y));
    EXPECT_EQ(2, record.column);
    EXPECT_EQ(TipShow, record.result);
    EXPECT_STREQ(kLongNote, record.text);
}

TEST_F(ItemTipTest, HoveringACutCellLaysTheTipOverIt) {
    MakeList();
    HoverCell(1, 1);
    ASSERT_TRUE(TipShown());
    const CRect cell = CellOnScreen(1, 1);
    const CRect tip = TipRect();
    // The amount column is right-aligned, so the tip ends at the cell's right edge and spans the
    // cell's full height.
    EXPECT_EQ(cell.right, tip.right);
    EXPECT_EQ(cell.top, tip.top);
    EXPECT_EQ(cell.bottom, tip.bottom);
    EXPECT_EQ(1, m_tipParent.notifications);
    EXPECT_EQ(m_list.GetDlgCtrlID(), kListId);
    EXPECT_EQ(TipShow, m_tipParent.last.result) << "the parent sees the record before the tip shows";
    // The tip's own background, the info colour, shows inside its border.
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK), At(tip.right - 3, tip.top + 2));
}

TEST_F(ItemTipTest, AFittingCellOrARefusingParentGetsNoTip) {
    MakeList();
    HoverCell(0, 0);
    EXPECT_FALSE(TipShown()) << "a whole text";
    m_tipParent.refuse = true;
    HoverCell(1, 1);
    EXPECT_FALSE(TipShown()) << "the parent answered 2";
    m_tipParent.refuse = false;
    // dx of 1 makes this a new move over the cell the refused hover used.
    HoverCell(1, 1, 1);
    EXPECT_TRUE(TipShown());
}

TEST_F(ItemTipTest, AWholeCellPartlyOffTheWorkAreaGetsATip) {
    MakeList();
    const CRect cell = CellOnScreen(0, 0);
    // The work area ends 8 pixels right of the first cell's centre. The name fits its cell, but
    // part of the cell lies off the area.
    corvale::user::SetWorkArea(CRect(0, 0, cell.CenterPoint().x + 8, 700));
    CRect label;
    m_list.GetItemRect(0, label, LVIR_LABEL);
    ItemTipRecord record = AskAt(CPoint(label.left + 4, label.CenterPoint().y));
    EXPECT_EQ(TipShow, record.result);
}

TEST_F(ItemTipTest, ATipNearTheScreensRightEdgeMovesLeft) {
    MakeList();
    const CRect cell = CellOnScreen(1, 2);
    // The work area ends a little right of the note's cell: its long text cannot fit there.
    const int areaRight = cell.right + 10;
    corvale::user::SetWorkArea(CRect(0, 0, areaRight, 700));
    HoverCell(1, 2);
    ASSERT_TRUE(TipShown());
    const CRect tip = TipRect();
    // The tip is shifted left until its right edge meets the work area's right edge.
    EXPECT_EQ(areaRight, tip.right);
    EXPECT_LT(tip.left, cell.left);
}

TEST_F(ItemTipTest, AClickOnTheTipReachesTheListAtThatPoint) {
    MakeList();
    // With full-row selection, a click on any subitem selects the whole row, so the selection
    // shows the click reached the list.
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    HoverCell(1, 1);
    ASSERT_TRUE(TipShown());
    // 4 pixels inside the tip's right edge, a point that lies over the amount cell.
    const CPoint screen(TipRect().right - 4, TipRect().CenterPoint().y);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, screen);
    PumpAsTheProgram();
    corvale::user::InjectMouseButton(WM_LBUTTONUP, screen);
    PumpAsTheProgram();
    ASSERT_FALSE(m_list.mouse.empty());
    const MSG& click = m_list.mouse.front();
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), click.message);
    CPoint client = screen;
    m_list.ScreenToClient(&client);
    // The list receives the button-down in its own client coordinates, at the point under the tip.
    EXPECT_EQ(client.x, GET_X_LPARAM(click.lParam));
    EXPECT_EQ(client.y, GET_Y_LPARAM(click.lParam));
    EXPECT_EQ(1, m_list.GetNextItem(-1, LVNI_SELECTED)) << "the click selected the row under the tip";
}

TEST_F(ItemTipTest, AClickOverTheScrollBarArrivesAsTheNonClientMessage) {
    // A list whose last column passes its right edge, beside a vertical scroll bar.
    MakeList(LVS_REPORT, CRect(10, 10, 10 + kNameWidth + kAmountWidth + 60, 80));
    for (int i = 3; i < 20; ++i)
        m_list.InsertItem(i, "More");
    PumpAsTheProgram();
    ASSERT_TRUE(m_list.GetStyle() & WS_VSCROLL);
    CRect client;
    m_list.GetClientRect(client);
    m_list.ClientToScreen(client);
    HoverCell(1, 1);
    ASSERT_TRUE(TipShown());
    // The amount's tip is hidden first, so hovering the note shows a new tip.
    m_tip.GetTipWnd().Hide(nullptr, nullptr);
    // The note's tip covers the scroll bar.
    CRect note = CellOnScreen(1, 2);
    corvale::user::InjectMouseMove(CPoint(note.left + 10, note.CenterPoint().y));
    PumpAsTheProgram();
    ASSERT_TRUE(TipShown());
    ASSERT_GT(TipRect().right, client.right + 4);
    // 4 pixels right of the client area, on the scroll bar under the tip.
    const CPoint screen(client.right + 4, TipRect().CenterPoint().y);
    m_list.mouse.clear();
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, screen);
    PumpAsTheProgram();
    ASSERT_FALSE(m_list.mouse.empty());
    const MSG& click = m_list.mouse.front();
    // Over the scroll bar, the click reaches the list as a non-client button-down with the
    // HTVSCROLL hit code and screen coordinates. The tip is hidden by it.
    EXPECT_EQ(static_cast<UINT>(WM_NCLBUTTONDOWN), click.message);
    EXPECT_EQ(static_cast<WPARAM>(HTVSCROLL), click.wParam);
    EXPECT_EQ(screen.x, GET_X_LPARAM(click.lParam));
    EXPECT_EQ(screen.y, GET_Y_LPARAM(click.lParam));
    EXPECT_FALSE(TipShown());
    // The button is released so no pressed state is left for TearDown.
    corvale::user::InjectMouseButton(WM_LBUTTONUP, screen);
    PumpAsTheProgram();
}

TEST_F(ItemTipTest, AKeyOrLeavingTheTipHidesIt) {
    MakeList();
    HoverCell(1, 1);
    ASSERT_TRUE(TipShown());
    corvale::user::PressKey(VK_DOWN);
    PumpAsTheProgram();
    EXPECT_FALSE(TipShown()) << "a key";
    // A key hides the tip, and it stays hidden for a full show period while the mouse does not
    // move.
    Run(COXItemTipWnd::kShowTimerPeriod);
    EXPECT_FALSE(TipShown()) << "the tip stays away while the mouse rests";

    HoverCell(1, 1, 1);
    ASSERT_TRUE(TipShown());
    // The parent's far corner, away from the tip; after one show period the tip is gone.
    corvale::user::InjectMouseMove(CPoint(kLeft + kWidth - 5, kTop + kHeight - 5));
    PumpAsTheProgram();
    Run(COXItemTipWnd::kShowTimerPeriod);
    EXPECT_FALSE(TipShown()) << "the mouse left the tip";

    HoverCell(1, 1, 2);
    ASSERT_TRUE(TipShown());
    // While the mouse rests on the tip, it outlasts three show periods.
    Run(3 * COXItemTipWnd::kShowTimerPeriod);
    EXPECT_TRUE(TipShown()) << "the mouse rests on the tip";
}

TEST_F(ItemTipTest, NoTipWhileAnotherWindowHasTheFocus) {
    MakeList();
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 250, 200, 270), &m_tipParent, 40));
    // With the edit holding focus, hovering a cut cell on the list shows nothing.
    other.SetFocus();
    HoverCell(1, 1);
    EXPECT_FALSE(TipShown());
}

TEST_F(ItemTipTest, ACallbackOrTheListItselfHasTheLastWordBeforeTheParent) {
    MakeList();
    // Static, so the captureless lambda can count its calls; it is reset because its value
    // persists between runs.
    static int calls = 0;
    calls = 0;
    m_tip.Hook(&m_list, [](CWnd*, ItemTipRecord* record) {
        ++calls;
        record->result = TipNotNeeded;
    });
    HoverCell(1, 1);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(TipShown());
    // The parent's record already says TipNotNeeded, so the callback ran before the notification
    // went out.
    EXPECT_EQ(TipNotNeeded, m_tipParent.last.result);

    // Reset brings the offset back to 6 and clears the font.
    m_tip.Reset();
    EXPECT_EQ(6, m_tip.GetOffset());
    EXPECT_EQ(nullptr, m_tip.GetFont());
    m_tip.Unhook();
    HoverCell(1, 1, 1);
    EXPECT_FALSE(TipShown()) << "an unhooked list";
}

TEST_F(ItemTipTest, TextsLongerThanTheRecordAreCutOnAWholeCharacter) {
    MakeList();
    CString longText;
    // 200 two-byte characters, 400 bytes in all.
    for (int i = 0; i < 200; ++i)
        longText += "\xc3\xa9";  // two bytes a character
    m_list.SetItemText(1, 2, longText);
    CRect note;
    m_list.GetSubItemRect(1, 2, LVIR_BOUNDS, note);
    ItemTipRecord record = AskAt(note.CenterPoint());
    EXPECT_EQ(TipShow, record.result);
    // The text comes back as 298 bytes, an even count, so the cut falls between two-byte
    // characters.
    EXPECT_EQ(298u, strlen(record.text));
}

}  // namespace

namespace {

// Reuses the fixture's pump and parent window; MakeList is never called, and TearDown destroys the
// list only if it exists.
class ListBoxTipTest : public ItemTipTest {};

TEST_F(ListBoxTipTest, AListBoxEntryWiderThanItsRowGetsATip) {
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, CRect(10, 10, 110, 120), &m_tipParent, 32));
    // The list box uses the GUI font, the font its entry widths are measured in.
    list.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    list.AddString("short");
    list.AddString("an entry far wider than the list");
    COXListBoxTip tip;
    ASSERT_TRUE(tip.Hook(&list));
    list.SetFocus();
    PumpAsTheProgram();

    CRect entry;
    list.GetItemRect(0, entry);
    list.ClientToScreen(entry);
    corvale::user::InjectMouseMove(entry.CenterPoint());
    PumpAsTheProgram();
    EXPECT_FALSE(tip.GetTipWnd().IsWindowVisible()) << "a text that fits";

    list.GetItemRect(1, entry);
    list.ClientToScreen(entry);
    corvale::user::InjectMouseMove(CPoint(entry.left + 10, entry.CenterPoint().y));
    PumpAsTheProgram();
    ASSERT_TRUE(tip.GetTipWnd().IsWindowVisible());
    const CRect shown = WindowRect(tip.GetTipWnd().m_hWnd);
    // The tip starts at the entry's top-left corner and is more than 20 pixels wider than the
    // entry.
    EXPECT_EQ(entry.left, shown.left);
    EXPECT_EQ(entry.top, shown.top);
    EXPECT_GT(shown.right, entry.right + 20) << "as wide as the text";
    tip.Unhook();
    list.DestroyWindow();
}

TEST_F(ListBoxTipTest, ADropDownListComboShowsItsCutOffSelection) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 10, 110, 120),
                             &m_tipParent, 33));
    combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    combo.AddString("a choice far wider than the field");
    combo.SetCurSel(0);
    COXComboBoxTip tip;
    ASSERT_TRUE(tip.Hook(&combo));
    combo.SetFocus();
    PumpAsTheProgram();

    CRect client;
    combo.GetClientRect(client);
    // 4 pixels left of the client's right edge, on the drop button.
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(combo.m_hWnd, CPoint(client.right - 4, 6)));
    PumpAsTheProgram();
    EXPECT_FALSE(tip.GetTipWnd().IsWindowVisible()) << "over the drop button";

    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(combo.m_hWnd, CPoint(10, 6)));
    PumpAsTheProgram();
    ASSERT_TRUE(tip.GetTipWnd().IsWindowVisible());
    // Over the field, the tip shows the whole selection and is wider than the combo's client area.
    EXPECT_GT(WindowRect(tip.GetTipWnd().m_hWnd).Width(), client.Width());
    tip.Unhook();
    combo.DestroyWindow();
}

// Edits and combo boxes, hovered at a point of a window's client area.
class EditTipTest : public ItemTipTest {
protected:
    // Converts the window's client point to screen coordinates, moves the mouse there, and pumps.
    static void HoverAt(HWND hWnd, CPoint client) {
        corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(hWnd, client));
        PumpAsTheProgram();
    }
    static void UseGuiFont(CWnd& wnd) {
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
    // A short text fits and gets no tip; a long text gets one unless the field is a password.
    const Case cases[] = {
        {0, "short", false},
        {ES_AUTOHSCROLL, "a text far too long for the narrow field", true},
        {ES_AUTOHSCROLL | ES_PASSWORD, "a secret far too long for the narrow field", false},
    };
    for (const Case& c : cases) {
        CEdit edit;
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, CRect(10, 10, 110, 32), &m_tipParent, 40));
        UseGuiFont(edit);
        edit.SetWindowText(c.text);
        COXEditTip tip;
        ASSERT_TRUE(tip.Hook(&edit));
        edit.SetFocus(); // tips show only for the window the user works in
        PumpAsTheProgram();
        CRect field;
        // EM_GETRECT returns the edit's formatting rectangle, where its text starts.
        edit.SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&field)));
        HoverAt(edit.m_hWnd, CPoint(field.left + 10, field.CenterPoint().y));
        EXPECT_EQ(tip.GetTipWnd().IsWindowVisible() != FALSE, c.tip) << c.text;
        if (c.tip) {
            const CRect shown = WindowRect(tip.GetTipWnd().m_hWnd);
            CRect screenField = field;
            edit.ClientToScreen(screenField);
            // The tip begins 2 pixels left of the formatting rectangle and runs well past the
            // edit's window.
            EXPECT_EQ(shown.left, screenField.left - 2);
            EXPECT_GT(shown.right, WindowRect(edit.m_hWnd).right + 40) << "as wide as the text";
        }
        tip.Unhook();
        edit.DestroyWindow();
    }
}

// The helper gives a drop-down combo its edit's tip and a drop-down list its field's;
// a simple combo has neither.
TEST_F(EditTipTest, TheHelperPicksTheTipOfTheCombosKind) {
    CComboBox dropDown;
    ASSERT_TRUE(dropDown.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                CRect(10, 10, 110, 120), &m_tipParent, 41));
    UseGuiFont(dropDown);
    dropDown.SetWindowText("an address far wider than the field");
    COXComboBoxTipHelper helper;
    ASSERT_TRUE(helper.Attach(&dropDown));
    // A drop-down combo gets the tip on its edit, not the combo's own tip.
    EXPECT_TRUE(helper.GetEditTip().IsHooked());
    EXPECT_FALSE(helper.GetComboTip().IsHooked());
    dropDown.SetFocus();
    PumpAsTheProgram();
    // CB_GETCOMBOBOXINFO gives the handle of the combo's edit child, which the hover targets.
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::SendMessage(dropDown.m_hWnd, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    HoverAt(info.hwndItem, CPoint(8, 6));
    EXPECT_TRUE(helper.GetEditTip().GetTipWnd().IsWindowVisible());
    helper.Detach();
    // After Detach, no MFC object stays permanently attached to the edit's handle.
    EXPECT_EQ(CWnd::FromHandlePermanent(info.hwndItem), nullptr) << "the edit is given back";

    CComboBox dropList;
    ASSERT_TRUE(dropList.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                                CRect(10, 150, 110, 260), &m_tipParent, 42));
    // The same helper, reattached to a drop-down list, now uses the combo tip and leaves the edit
    // tip unhooked.
    ASSERT_TRUE(helper.Attach(&dropList));
    EXPECT_TRUE(helper.GetComboTip().IsHooked());
    EXPECT_FALSE(helper.GetEditTip().IsHooked());

    CComboBox simple;
    ASSERT_TRUE(simple.Create(WS_CHILD | WS_VISIBLE | CBS_SIMPLE, CRect(150, 10, 250, 120), &m_tipParent, 43));
    // A simple combo is refused, and the helper is left unattached.
    EXPECT_FALSE(helper.Attach(&simple));
    EXPECT_FALSE(helper.IsAttached());
    dropDown.DestroyWindow();
    dropList.DestroyWindow();
    simple.DestroyWindow();
}

}  // namespace
