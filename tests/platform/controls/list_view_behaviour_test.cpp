// The list view item by item as Windows documents it: the header child, inserting and
// reading items (callback fields included), check boxes, columns and the header's news,
// selection and the selection mark, virtual lists, rectangles and hit tests, painting,
// ids, finding and label editing. Each case states the return values, the state read
// back and the notifications the parent gets, in order.
#include "platform/controls/list_view.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/header.h"
#include "platform/user/message_spy.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// This is the child id of every list the fixture creates. Sent() reads the notification codes
// logged under it.
constexpr int kId = 1000;

// Fixture for list view tests. Its parent handler records list notifications in the logs below,
// and each test can answer chosen notifications through owner and customDraw.
class ListBehaviourTest : public ControlTest {
protected:
    // Installs the parent's handler after the base set-up. A test that assigns s_handler itself
    // replaces this routing for the rest of that test.
    void SetUp() override {
        ControlTest::SetUp();
        s_handler = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            // WM_NOTIFYFORMAT is answered only when a test has set notifyFormat to a non-zero
            // value. Otherwise it is left unhandled.
            if (msg == WM_NOTIFYFORMAT && notifyFormat) {
                *result = notifyFormat;
                return true;
            }
            if (msg != WM_NOTIFY)
                return false;
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            // Unless logCustomDraw is set, custom draw is answered here and never logged. The
            // answer comes from customDraw, or is CDRF_DODEFAULT when no customDraw is installed.
            if (header->code == NM_CUSTOMDRAW && !logCustomDraw) {
                *result = customDraw ? customDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)) : CDRF_DODEFAULT;
                return true;
            }
            // With logging on, custom draw is recorded with the sender's id and answered by
            // customDraw. Logging with no customDraw falls through to the checks below.
            if (header->code == NM_CUSTOMDRAW && customDraw) {
                s_notices.push_back(Notice{WM_NOTIFY, static_cast<int>(wParam), header->code});
                *result = customDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
                return true;
            }
            // The requested item is copied before owner runs, so dispInfo holds what the list
            // asked for, not what the owner filled in.
            if (header->code == LVN_GETDISPINFO)
                dispInfo.push_back(reinterpret_cast<const NMLVDISPINFO*>(lParam)->item);
            // Both halves of each item change are kept in arrival order, so a CHANGING and its
            // CHANGED sit next to each other in changes.
            if (header->code == LVN_ITEMCHANGED || header->code == LVN_ITEMCHANGING)
                changes.push_back(*reinterpret_cast<const NMLISTVIEW*>(lParam));
            // A notification the owner claims is logged to s_notices with the id from wParam, and
            // its result is returned as handled. Anything unclaimed is reported unhandled.
            if (owner && owner(header, result)) {
                s_notices.push_back(Notice{WM_NOTIFY, static_cast<int>(wParam), header->code});
                return true;
            }
            return false;
        };
    }
    // Creates a visible, bordered list view titled "foo" with id kId, 300 by 200 pixels unless
    // another rectangle is given.
    HWND List(DWORD style, RECT r = RECT{0, 0, 300, 200}) {
        return Create(WC_LISTVIEW, "foo", style | WS_BORDER | WS_VISIBLE, r, kId);
    }
    void Column(HWND list, int at, int width, const char* text = "c") {
        InsertListColumn(list, at, width, text);
    }
    // Inserts one item with the given mask, state, state mask and data. It returns what
    // LVM_INSERTITEM returns: the new index, or -1. The text is cast from const because LVITEM
    // holds an LPSTR.
    LRESULT Insert(HWND list, int at, const char* text = "item", UINT mask = LVIF_TEXT, UINT state = 0,
                   UINT stateMask = 0, LPARAM param = 0) {
        LVITEM item{};
        item.mask = mask;
        item.iItem = at;
        item.pszText = const_cast<LPSTR>(text);
        item.state = state;
        item.stateMask = stateMask;
        item.lParam = param;
        return SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Sets state bits through LVM_SETITEMSTATE. Only bits in mask change, and index -1 addresses
    // every item at once.
    LRESULT SetState(HWND list, int index, UINT state, UINT mask) {
        LVITEM item{};
        item.state = state;
        item.stateMask = mask;
        return SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    // Returns the list's header child, or null while the list has none.
    HWND HeaderOf(HWND list) { return reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)); }
    // Returns the notification codes collected under the list's id kId.
    std::vector<UINT> Sent() const { return CodesFrom(kId); }
    LRESULT Count(HWND list, UINT msg = LVM_GETITEMCOUNT) { return SendMessageA(list, msg, 0, 0); }
    // Clears all three logs. Call it right before the action whose notifications a test checks,
    // since inserts and set-up leave entries of their own.
    void Forget() {
        s_notices.clear();
        dispInfo.clear();
        changes.clear();
    }

    // Optional answer for any notification other than unlogged custom draw. Returning true with
    // *result set claims it.
    std::function<bool(const NMHDR*, LRESULT*)> owner;
    // Optional custom draw answer. Without it, custom draw gets CDRF_DODEFAULT.
    std::function<LRESULT(NMLVCUSTOMDRAW*)> customDraw;
    // When true, custom draw notices also go to s_notices, as long as customDraw is set.
    bool logCustomDraw = false;
    // The value used to answer WM_NOTIFYFORMAT. 0 leaves the question unanswered.
    LRESULT notifyFormat = 0;
    // Each LVN_GETDISPINFO request's item, as the list sent it.
    std::vector<LVITEM> dispInfo;
    // Every LVN_ITEMCHANGING and LVN_ITEMCHANGED, copied in arrival order.
    std::vector<NMLISTVIEW> changes;
};

using Codes = std::vector<UINT>;

// --- Creation and the header child --------------------------------------------------

TEST_F(ListBehaviourTest, AReportHasItsHeaderAtOnceAsItemZeroOtherViewsOnlyWhenTheyBecomeReports) {
    // A report creates its header at once, as a child with id 0 and no columns yet.
    HWND report = List(LVS_REPORT);
    HWND header = HeaderOf(report);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(GetDlgItem(report, 0), header);
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 0);

    // Icon, small icon and list views start with no header. Switching the view bits to LVS_REPORT
    // creates one, and switching back keeps that same window alive.
    for (DWORD view : {LVS_ICON, LVS_SMALLICON, LVS_LIST}) {
        HWND list = List(view);
        EXPECT_EQ(HeaderOf(list), nullptr) << view;
        SetWindowLongPtrA(list, GWL_STYLE, (GetWindowLongPtrA(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT);
        HWND made = HeaderOf(list);
        EXPECT_NE(made, nullptr) << view << ": the style change makes it";
        SetWindowLongPtrA(list, GWL_STYLE, (GetWindowLongPtrA(list, GWL_STYLE) & ~LVS_TYPEMASK) | view);
        EXPECT_EQ(HeaderOf(list), made) << view << ": and it stays";
        EXPECT_TRUE(IsWindow(made));
    }
    // Headings in every view, when asked for.
    for (DWORD view : {LVS_ICON, LVS_SMALLICON, LVS_LIST}) {
        HWND list = List(view);
        // LVS_EX_HEADERINALLVIEWS creates the header without the view leaving its own mode.
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERINALLVIEWS, LVS_EX_HEADERINALLVIEWS);
        EXPECT_NE(HeaderOf(list), nullptr) << view;
    }
}

TEST_F(ListBehaviourTest, TheHeadersStyleIsSettledWhenItIsMade) {
    struct Case {
        const char* what;
        DWORD style;
        bool buttons;
    };
    // The header always gets HDS_DRAGDROP. HDS_BUTTONS, which makes titles clickable, is left out
    // only under LVS_NOSORTHEADER. LVS_NOCOLUMNHEADER still yields a header window.
    const Case cases[] = {
        {"plain report", LVS_REPORT, true},
        {"no column header", LVS_REPORT | LVS_NOCOLUMNHEADER, true},
        {"no sort header", LVS_REPORT | LVS_NOSORTHEADER, false},
    };
    for (const Case& c : cases) {
        HWND list = List(c.style);
        HWND header = HeaderOf(list);
        ASSERT_NE(header, nullptr) << c.what;
        LONG_PTR style = GetWindowLongPtrA(header, GWL_STYLE);
        EXPECT_TRUE(style & HDS_DRAGDROP) << c.what;
        EXPECT_EQ((style & HDS_BUTTONS) != 0, c.buttons) << c.what;
        // Toggling LVS_NOSORTHEADER later leaves the header's style as it is.
        SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) ^ LVS_NOSORTHEADER);
        EXPECT_EQ((GetWindowLongPtrA(header, GWL_STYLE) & HDS_BUTTONS) != 0, c.buttons) << c.what;
        DestroyWindow(list);
    }
}

TEST_F(ListBehaviourTest, WithoutColumnHeadingsTheHeaderIsHiddenAndTheRowsStartAtTheTop) {
    HWND list = List(LVS_REPORT | LVS_NOCOLUMNHEADER);
    Column(list, 0, 100);
    Insert(list, 0);
    HWND header = HeaderOf(list);
    ASSERT_NE(header, nullptr);
    // Under LVS_NOCOLUMNHEADER the header exists but is hidden, and the first row sits at y 0.
    EXPECT_FALSE(IsWindowVisible(header));
    EXPECT_EQ(ListItemRect(list, 0).top, 0);
    // The style may come and go later.
    SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) & ~LVS_NOCOLUMNHEADER);
    EXPECT_TRUE(IsWindowVisible(header));
    RECT bar{};
    GetClientRect(header, &bar);
    EXPECT_GT(bar.bottom, 0);
    // Clearing the style shows the header and moves the rows down by its height, for example to y
    // 24 for a 24-pixel header. Setting the style again hides the header and lifts the rows back
    // to 0.
    EXPECT_EQ(ListItemRect(list, 0).top, bar.bottom) << "the rows start below the headings";
    SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_NOCOLUMNHEADER);
    EXPECT_FALSE(IsWindowVisible(header));
    EXPECT_EQ(ListItemRect(list, 0).top, 0);
}

TEST_F(ListBehaviourTest, AnOwnerDrawnReportAsksFormatThenMeasureThenTellsItsCreation) {
    // This test's handler replaces the fixture's routing. It only records which parent messages
    // arrive and leaves each one unanswered.
    s_parentMessages.clear();
    std::vector<UINT> seen;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg == WM_NOTIFYFORMAT || msg == WM_MEASUREITEM || msg == WM_PARENTNOTIFY || msg == WM_NOTIFY)
            seen.push_back(msg);
        return false;
    };
    List(LVS_REPORT | LVS_OWNERDRAWFIXED);
    // An owner-drawn report first asks the notification format, then measures its fixed item
    // height, and only then announces its creation with WM_PARENTNOTIFY. No WM_NOTIFY arrives
    // during creation.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NOTIFYFORMAT, WM_MEASUREITEM, WM_PARENTNOTIFY}));
}

TEST_F(ListBehaviourTest, OwnerDataCannotBeToggledAfterCreation) {
    // Both directions are tried: adding LVS_OWNERDATA to a normal list and removing it from a
    // virtual one.
    for (DWORD start : {DWORD{LVS_REPORT}, DWORD{LVS_REPORT | LVS_OWNERDATA}}) {
        HWND list = List(start);
        user::MessageSpy spy;
        spy.Watch(list);
        LONG_PTR old = GetWindowLongPtrA(list, GWL_STYLE);
        // SetWindowLongPtr returns the old style and both style-change messages are sent, yet the
        // owner-data bit reads back as it was at creation.
        EXPECT_EQ(SetWindowLongPtrA(list, GWL_STYLE, old ^ LVS_OWNERDATA), old);
        std::vector<UINT> got;
        for (const user::SpyMessage& m : spy.Messages())
            if (m.message == WM_STYLECHANGING || m.message == WM_STYLECHANGED)
                got.push_back(m.message);
        EXPECT_EQ(got, (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
        EXPECT_EQ(GetWindowLongPtrA(list, GWL_STYLE) & LVS_OWNERDATA, old & LVS_OWNERDATA);
    }
}

// --- Inserting, reading and changing items -------------------------------------------

TEST_F(ListBehaviourTest, CountingInsertingAndDeleting) {
    HWND list = List(LVS_REPORT);
    EXPECT_EQ(Count(list), 0);
    // Appending at index i returns i. Deleting one item and deleting all both return TRUE, and the
    // count follows.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Insert(list, i), i);
    EXPECT_EQ(Count(list), 3);
    EXPECT_EQ(SendMessageA(list, LVM_DELETEITEM, 2, 0), TRUE);
    EXPECT_EQ(Count(list), 2);
    EXPECT_EQ(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0), TRUE);
    EXPECT_EQ(Count(list), 0);
}

TEST_F(ListBehaviourTest, AnItemIsInsertedWithExactlyTheStateItIsGiven) {
    struct Case {
        UINT state;
        UINT stateMask;
        Codes notices;
    };
    // When focus or selection is among the given bits, the insert raises CHANGING and CHANGED
    // before LVN_INSERTITEM. Otherwise it raises only LVN_INSERTITEM.
    const Codes changed{LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM};
    // The state is stored exactly as given, even where stateMask leaves bits out: {LVIS_SELECTED,
    // 0} still reads back as selected. Cut, drop highlight and activating on their own, or a zero
    // state, give no change notices.
    const Case cases[] = {
        {LVIS_FOCUSED, LVIS_FOCUSED, changed},
        {LVIS_SELECTED, 0, changed},
        {LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT, 0, changed},
        {LVIS_CUT | LVIS_DROPHILITED | LVIS_ACTIVATING, LVIS_CUT, {LVN_INSERTITEM}},
        {0, LVIS_FOCUSED, {LVN_INSERTITEM}},
    };
    for (const Case& c : cases) {
        HWND list = List(LVS_REPORT);
        Forget();
        EXPECT_EQ(Insert(list, 0, "a", LVIF_TEXT | LVIF_STATE, c.state, c.stateMask), 0);
        // The state is read through a mask of 0xFFFF so that every stored bit shows.
        EXPECT_EQ(ListItemState(list, 0, 0xFFFF), c.state) << "state " << c.state << " mask " << c.stateMask;
        EXPECT_EQ(Sent(), c.notices) << "state " << c.state;
        // The change notice names the new item's index and reports only LVIF_STATE as changed.
        if (!changes.empty()) {
            EXPECT_EQ(changes[0].iItem, 0);
            EXPECT_EQ(changes[0].uChanged, static_cast<UINT>(LVIF_STATE));
        }
        DestroyWindow(list);
    }
    HWND list = List(LVS_REPORT);
    // An item selected on insert reads back as selected. An insert without LVIF_STATE leaves state
    // 0.
    Insert(list, 0, "a", LVIF_TEXT | LVIF_STATE, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(ListItemState(list, 0), 0u + LVIS_SELECTED);
    Insert(list, 1, "b", LVIF_TEXT);
    EXPECT_EQ(ListItemState(list, 1), 0u) << "no LVIF_STATE: no state";
}

TEST_F(ListBehaviourTest, InsertingBesideAFocusedItemKeepsItsFocus) {
    HWND list = List(LVS_REPORT);
    Insert(list, 0);
    // Item 1 holds the focus before the further inserts.
    Insert(list, 1, "b", LVIF_TEXT | LVIF_STATE, LVIS_FOCUSED, LVIS_FOCUSED);
    Forget();
    // A zero state under LVIS_FOCUSED, a data-only insert and a zero mask each raise only
    // LVN_INSERTITEM. Selecting item 3 raises its CHANGING and CHANGED ahead of its
    // LVN_INSERTITEM. The focus stays on item 1 throughout.
    EXPECT_EQ(Insert(list, 2, "c", LVIF_TEXT | LVIF_STATE, 0, LVIS_FOCUSED), 2);
    EXPECT_EQ(Insert(list, 3, "d", LVIF_TEXT | LVIF_STATE, LVIS_SELECTED, LVIS_SELECTED), 3);
    EXPECT_EQ(Insert(list, 4, nullptr, LVIF_PARAM), 4);
    EXPECT_EQ(Insert(list, 5, "f", LVIF_TEXT | LVIF_STATE, 0, 0), 5);
    EXPECT_EQ(Sent(), (Codes{LVN_INSERTITEM, LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM, LVN_INSERTITEM,
                              LVN_INSERTITEM}));
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
}

TEST_F(ListBehaviourTest, SubItemsReadTheItemsDataAndHaveNoStateOfTheirOwn) {
    // The same answers are expected in all four views.
    for (DWORD view : {LVS_ICON, LVS_REPORT, LVS_SMALLICON, LVS_LIST}) {
        HWND list = List(view);
        Column(list, 0, 100);
        Column(list, 1, 100);
        Insert(list, 0, "a", LVIF_TEXT | LVIF_PARAM, 0, 0, 123456);
        LVITEM set{};
        set.mask = LVIF_STATE;
        // This is state image 1 shifted into bits 12 to 15, plus selection and focus, set under a
        // full 16-bit mask.
        set.state = INDEXTOSTATEIMAGEMASK(1) | LVIS_SELECTED | LVIS_FOCUSED;
        set.stateMask = 0xFFFF;
        EXPECT_TRUE(SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set)));
        LVITEM got{};
        got.mask = LVIF_STATE | LVIF_PARAM;
        // A state mask of ~0u asks for every state bit.
        got.stateMask = ~0u;
        EXPECT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got)));
        EXPECT_EQ(got.state, set.state) << view;
        EXPECT_EQ(got.lParam, 123456) << view;

        // Reading sub-item 1 with mask 0 succeeds and leaves the caller's state field holding the
        // marker 0x55.
        LVITEM sub{};
        sub.iSubItem = 1;
        sub.state = 0x55;
        EXPECT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&sub)));
        EXPECT_EQ(sub.state, 0x55u) << "mask 0 leaves the fields alone";
        // Asking sub-item 1 for state and data returns state 0 but the item's lParam, 123456. The
        // data belongs to the item, and no sub-item has state.
        sub.mask = LVIF_STATE | LVIF_PARAM;
        sub.stateMask = ~0u;
        EXPECT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&sub)));
        EXPECT_EQ(sub.state, 0u) << view;
        EXPECT_EQ(sub.lParam, 123456) << view;
        // Even with 7 already in the field and a narrower mask, a sub-item's state comes back
        // cleared to 0. Sub-item 2, past the two columns, gives the same answer and still
        // succeeds.
        sub.mask = LVIF_STATE;
        sub.stateMask = LVIS_FOCUSED;
        sub.state = 7;
        EXPECT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&sub)));
        EXPECT_EQ(sub.state, 0u);
        sub.iSubItem = 2;
        sub.state = 7;
        EXPECT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&sub)));
        EXPECT_EQ(sub.state, 0u) << "no such column";

        // Setting lParam on a sub-item fails.
        LVITEM param{};
        param.mask = LVIF_PARAM;
        param.iSubItem = 1;
        param.lParam = 5;
        EXPECT_FALSE(SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&param))) << "a sub-item has no data";
        LVITEM only{};
        // A mask of just LVIF_NORECOMPUTE or just LVIF_DI_SETITEM asks for no field, and
        // LVM_GETITEM still succeeds.
        for (UINT mask : {UINT{LVIF_NORECOMPUTE}, UINT{LVIF_DI_SETITEM}}) {
            only.mask = mask;
            EXPECT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&only))) << mask;
        }
        DestroyWindow(list);
    }
}

TEST_F(ListBehaviourTest, CallbackFieldsAreAskedOfTheOwnerOnlyForTheItemThatHasThem) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Column(list, 1, 100);
    // The owner fills every field it is asked for: text "asked", image 7, indent 2 and the focus
    // state. It returns false, so the notice stays unclaimed, yet the list still reads the text
    // filled in.
    owner = [](const NMHDR* header, LRESULT*) {
        if (header->code != LVN_GETDISPINFO)
            return false;
        auto* info = const_cast<NMLVDISPINFO*>(reinterpret_cast<const NMLVDISPINFO*>(header));
        if (info->item.mask & LVIF_TEXT)
            std::strcpy(info->item.pszText, "asked");
        info->item.iImage = 7;
        info->item.iIndent = 2;
        info->item.state = LVIS_FOCUSED;
        return false;
    };
    Insert(list, 0);
    // Item 1's text is the callback marker. Item 0 gets a callback image and a callback indent
    // just below.
    Insert(list, 1, LPSTR_TEXTCALLBACK);
    LVITEM item{};
    item.mask = LVIF_IMAGE | LVIF_INDENT;
    item.iItem = 0;
    item.iImage = I_IMAGECALLBACK;
    item.iIndent = I_INDENTCALLBACK;
    SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));

    // The callback mark itself, without asking.
    Forget();
    char buffer[16] = {};
    LVITEM text{};
    // LVIF_NORECOMPUTE returns the stored LPSTR_TEXTCALLBACK marker itself, with no
    // LVN_GETDISPINFO. A plain text read afterwards gets the owner's "asked".
    text.mask = LVIF_TEXT | LVIF_NORECOMPUTE;
    text.iItem = 1;
    text.pszText = buffer;
    text.cchTextMax = sizeof(buffer);
    EXPECT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&text)));
    EXPECT_EQ(text.pszText, LPSTR_TEXTCALLBACK);
    EXPECT_TRUE(dispInfo.empty());
    EXPECT_EQ(ListItemText(list, 1), "asked");

    struct Case {
        const char* what;
        UINT mask;
        int sub;
        UINT stateMask;
        size_t asked;
    };
    // Focus becomes a callback state, so the owner is asked for it whenever state is read.
    SendMessageA(list, LVM_SETCALLBACKMASK, LVIS_FOCUSED, 0);
    // Item 0's image and indent callbacks are asked for only when item 0 itself is read, never for
    // its sub-items. A callback state is asked for even on a sub-item, with the request's
    // stateMask narrowed to the callback bits: LVIS_FOCUSED out of FOCUSED|SELECTED. A state
    // outside the callback mask asks nothing.
    const Case cases[] = {
        {"image of the item", LVIF_IMAGE, 0, 0, 1},
        {"image of a sub-item", LVIF_IMAGE, 1, 0, 0},
        {"indent of the item", LVIF_INDENT, 0, 0, 1},
        {"indent of a sub-item", LVIF_INDENT, 1, 0, 0},
        {"callback state of a sub-item", LVIF_STATE, 1, LVIS_FOCUSED | LVIS_SELECTED, 1},
        {"state outside the callback mask", LVIF_STATE, 0, LVIS_SELECTED, 0},
    };
    for (const Case& c : cases) {
        Forget();
        LVITEM got{};
        got.mask = c.mask;
        got.iSubItem = c.sub;
        got.stateMask = c.stateMask;
        EXPECT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got))) << c.what;
        ASSERT_EQ(dispInfo.size(), c.asked) << c.what;
        if (c.asked) {
            EXPECT_EQ(dispInfo[0].iSubItem, c.sub) << c.what;
            if (c.mask == LVIF_STATE) {
                EXPECT_EQ(dispInfo[0].stateMask, static_cast<UINT>(LVIS_FOCUSED)) << c.what;
            }
        }
    }
    // Setting a callback text again is a change.
    Forget();
    LVITEM again{};
    again.mask = LVIF_TEXT;
    again.iItem = 1;
    again.pszText = LPSTR_TEXTCALLBACK;
    SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&again));
    // Setting the same lParam twice raises nothing. Assigning LPSTR_TEXTCALLBACK to an item that
    // already has it is different: it raises both change notices.
    EXPECT_EQ(Sent(), (Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
}

TEST_F(ListBehaviourTest, ChangesOfAnItemAreToldWithWhatChanged) {
    HWND list = List(LVS_REPORT);
    Insert(list, 0, "a", LVIF_TEXT | LVIF_STATE, LVIS_SELECTED, LVIS_SELECTED);
    Forget();
    // Deselecting item 0. changes[1] is the LVN_ITEMCHANGED, whose old and new states show the
    // selection bit going from set to clear.
    SetState(list, 0, 0, LVIS_SELECTED);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].uNewState, 0u);
    EXPECT_EQ(changes[1].uOldState, static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(changes[1].uChanged, static_cast<UINT>(LVIF_STATE));

    Forget();
    LVITEM param{};
    param.mask = LVIF_PARAM;
    param.lParam = 11;
    // A data change reports LVIF_PARAM as the changed field, both states as 0 and the new lParam
    // 11.
    EXPECT_TRUE(SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&param)));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].uChanged, static_cast<UINT>(LVIF_PARAM));
    EXPECT_EQ(changes[1].uNewState, 0u);
    EXPECT_EQ(changes[1].uOldState, 0u);
    EXPECT_EQ(changes[1].lParam, 11);

    Forget();
    // Setting lParam 11 a second time changes nothing and raises neither notice.
    SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&param));
    EXPECT_TRUE(changes.empty()) << "the same data again changes nothing";
}

TEST_F(ListBehaviourTest, DeletingTheLastFocusedItemFocusesTheNewLast) {
    HWND list = List(LVS_REPORT);
    for (int i = 0; i < 4; ++i)
        Insert(list, i);
    // The focus is on the last of four items. Deleting that item moves the focus to item 2, the
    // new last item.
    SetState(list, 3, LVIS_FOCUSED, LVIS_FOCUSED);
    SendMessageA(list, LVM_DELETEITEM, 3, 0);
    EXPECT_EQ(ListItemState(list, 2, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));
}

TEST_F(ListBehaviourTest, NextItemAboveAndBelowInAReport) {
    HWND list = List(LVS_REPORT);
    Insert(list, 0);
    Insert(list, 1);
    struct Case {
        int start;
        UINT flags;
        LRESULT next;
    };
    // In a report, LVNI_ABOVE and LVNI_BELOW step one row at a time, and left and right find
    // nothing. Starting from -1 with LVNI_ALL gives item 0.
    const Case cases[] = {{0, LVNI_ABOVE, -1}, {0, LVNI_BELOW, 1}, {1, LVNI_ABOVE, 0},   {1, LVNI_BELOW, -1},
                          {0, LVNI_TOLEFT, -1}, {0, LVNI_TORIGHT, -1}, {-1, LVNI_ALL, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(c.start), c.flags), c.next)
            << c.start << " " << c.flags;
    // LVM_REDRAWITEMS returns TRUE for any range, including -1, a reversed range and ranges far
    // past the two items.
    for (auto [first, last] : {std::pair{-1, -1}, std::pair{0, 100}, std::pair{5, 2}, std::pair{0, 0x7FFFFFFF}})
        EXPECT_EQ(SendMessageA(list, LVM_REDRAWITEMS, static_cast<WPARAM>(first), last), TRUE);
}

TEST_F(ListBehaviourTest, AutosizeMakesRoomForCheckBoxesAndSetExtendedStyleAnswersThePrevious) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 10);
    Column(list, 1, 10);
    Insert(list, 0, "some item text");
    // Auto-sizes column 0 and reads its width back.
    auto autosized = [&] {
        SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE, 0));
        return SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0);
    };
    LRESULT plain = autosized();
    EXPECT_GT(plain, 0);
    // LVM_SETEXTENDEDLISTVIEWSTYLE returns the previous extended styles: 0 when check boxes are
    // turned on, and LVS_EX_CHECKBOXES when they are turned off again.
    EXPECT_EQ(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES), 0);
    LRESULT boxed = autosized();
    // The room for a check box widens the auto-sized column. Without check boxes the width shrinks
    // again.
    EXPECT_GT(boxed, plain);
    EXPECT_EQ(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0), LVS_EX_CHECKBOXES);
    EXPECT_LT(autosized(), boxed);
}

// --- Check boxes --------------------------------------------------------------------

TEST_F(ListBehaviourTest, CheckBoxStatesAreKeptWhenTurnedOffAndResetWhenTurnedOn) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Insert(list, 0);
    LVITEM set{};
    set.mask = LVIF_STATE;
    // 0x1aaa puts state image 1 in bits 12 to 15 and other bits below them. This state is set
    // before check boxes are turned on.
    set.state = 0x1aaa;
    set.stateMask = 0xFFFF;
    SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES), 0);
    // Under mask 0xF000 only the state image changes, to image 2, so 0x1aaa becomes 0x2aaa.
    set.state = 0x2000;
    set.stateMask = 0xF000;
    SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(ListItemState(list, 0, 0xFFFF), 0x2aaau);
    EXPECT_EQ(ListItemState(list, 0, 0xF000), 0x2000u);
    // Turning check boxes off keeps 0x2aaa. Turning them on again resets the image bits to 1
    // (unchecked) and keeps the low bits, giving 0x1aaa.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0);
    EXPECT_EQ(ListItemState(list, 0, 0xFFFF), 0x2aaau) << "kept when cleared";
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    EXPECT_EQ(ListItemState(list, 0, 0xFFFF), 0x1aaau) << "reset to unchecked when set again";
}

// --- Columns and the header's news ---------------------------------------------------

TEST_F(ListBehaviourTest, ColumnsWithoutColumns) {
    HWND list = List(LVS_REPORT);
    // With no columns, deleting column -1 or column 0 fails, and an icon view reports a column
    // width of 0.
    EXPECT_FALSE(SendMessageA(list, LVM_DELETECOLUMN, static_cast<WPARAM>(-1), 0));
    EXPECT_FALSE(SendMessageA(list, LVM_DELETECOLUMN, 0, 0));
    HWND icons = List(LVS_ICON);
    EXPECT_EQ(SendMessageA(icons, LVM_GETCOLUMNWIDTH, 0, 0), 0);
}

TEST_F(ListBehaviourTest, ColumnOrderGoesToTheHeaderAsItIs) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 50);
    Column(list, 1, 50);
    HWND header = HeaderOf(list);
    user::MessageSpy spy;
    spy.Watch(header);
    // The order array is passed to the header as HDM_SETORDERARRAY together with its count. An
    // empty call with count 0 is passed on as well and returns 0, so the spy sees counts 2 and 0.
    int order[] = {0, 1};
    EXPECT_EQ(SendMessageA(list, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order)), 1);
    EXPECT_EQ(SendMessageA(list, LVM_SETCOLUMNORDERARRAY, 0, 0), 0);
    std::vector<WPARAM> forwarded;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == HDM_SETORDERARRAY)
            forwarded.push_back(m.wParam);
    EXPECT_EQ(forwarded, (std::vector<WPARAM>{2, 0}));
}

TEST_F(ListBehaviourTest, ChangingAColumnIsBetweenTheListAndItsHeader) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 50);
    user::MessageSpy spy;
    spy.Watch(list);
    Forget();
    LVCOLUMN column{};
    column.mask = LVCF_TEXT;
    column.pszText = const_cast<LPSTR>("new");
    // Changing a column's text makes two WM_NOTIFY messages arrive at the list itself. None of
    // them is passed on to the parent under kId.
    SendMessageA(list, LVM_SETCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    size_t notices = 0;
    for (const user::SpyMessage& m : spy.Messages())
        notices += m.message == WM_NOTIFY;
    EXPECT_EQ(notices, 2u);
    EXPECT_TRUE(Sent().empty()) << Describe(s_notices);
}

TEST_F(ListBehaviourTest, TheHeaderShowsTheSmallImagesAndTalksUnicodeToTheList) {
    HWND list = List(LVS_ICON);
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    // The small image list was set before any header existed. The header receives it when the view
    // becomes a report.
    SetWindowLongPtrA(list, GWL_STYLE, (GetWindowLongPtrA(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT);
    HWND header = HeaderOf(list);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(header, HDM_GETIMAGELIST, 0, 0)), small);
    // The header uses Unicode even though the list itself reports ANSI.
    EXPECT_EQ(SendMessageA(header, HDM_GETUNICODEFORMAT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETUNICODEFORMAT, 0, 0), 0);
    DestroyWindow(list);
    ImageList_Destroy(small);
    // An owner that answers the format question with 0 gets ANSI.
    notifyFormat = 0;
    // This handler replaces the fixture's routing and answers WM_NOTIFYFORMAT with 0 itself,
    // because a notifyFormat of 0 would leave the question unanswered.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_NOTIFYFORMAT)
            return false;
        *result = 0;
        return true;
    };
    HWND asked = List(LVS_REPORT);
    EXPECT_EQ(SendMessageA(asked, LVM_GETUNICODEFORMAT, 0, 0), 0);
    // After the owner answers 0, the list reports ANSI and its header still reports Unicode.
    EXPECT_EQ(SendMessageA(HeaderOf(asked), HDM_GETUNICODEFORMAT, 0, 0), 1);
}

TEST_F(ListBehaviourTest, TheHeadersNewsReachesAnAnsiParentTranslatedOrNotAtAll) {
    struct Case {
        const char* what;
        UINT code;
        Codes parent;
    };
    // Each Unicode header notification is sent straight to the list, as if from its header. A
    // click becomes LVN_COLUMNCLICK followed by the ANSI HDN_ITEMCLICKA. A divider double click
    // auto-sizes the column, so the width change is reported before the ANSI double click. End
    // drag and filter change pass on as they are. The remaining notifications never reach the
    // parent.
    const Case cases[] = {
        {"item click", HDN_ITEMCLICKW, {LVN_COLUMNCLICK, HDN_ITEMCLICKA}},
        {"divider double click", HDN_DIVIDERDBLCLICKW, {HDN_ITEMCHANGINGA, HDN_ITEMCHANGEDA, HDN_DIVIDERDBLCLICKA}},
        {"end drag", HDN_ENDDRAG, {HDN_ENDDRAG}},
        {"filter change", HDN_FILTERCHANGE, {HDN_FILTERCHANGE}},
        {"item double click", HDN_ITEMDBLCLICKW, {}},
        {"begin track", HDN_BEGINTRACKW, {}},
        {"begin filter edit", HDN_BEGINFILTEREDIT, {}},
        {"end filter edit", HDN_ENDFILTEREDIT, {}},
        {"state icon click", HDN_ITEMSTATEICONCLICK, {}},
        {"key down", HDN_ITEMKEYDOWN, {}},
    };
    HWND list = List(LVS_REPORT);
    Column(list, 0, 10);
    Insert(list, 0, "a long text for the column");
    HWND header = HeaderOf(list);
    for (const Case& c : cases) {
        Forget();
        NMHEADERW info{};
        info.hdr.hwndFrom = header;
        info.hdr.idFrom = 0;
        info.hdr.code = c.code;
        info.iItem = 0;
        EXPECT_EQ(SendMessageA(list, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), 0) << c.what;
        // The codes logged under id 0 and under kId together must match the expected count. The
        // check below then compares the codes in order, whatever their id, leaving out custom
        // draw.
        EXPECT_EQ(CodesFrom(0).size() + Sent().size(), c.parent.size()) << c.what << ": " << Describe(s_notices);
        std::vector<UINT> all;
        for (const Notice& n : s_notices)
            if (n.code != NM_CUSTOMDRAW)
                all.push_back(n.code);
        EXPECT_EQ(all, c.parent) << c.what;
    }
    EXPECT_GT(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 10) << "the divider's double click auto-sized it";
}

// --- Selection, focus and the selection mark ----------------------------------------

TEST_F(ListBehaviourTest, SelectingAllTellsEachItemThatChanges) {
    HWND list = List(LVS_REPORT);
    for (int i = 0; i < 5; ++i)
        Insert(list, i);
    Forget();
    // Selecting all five items raises CHANGING and CHANGED for each one, 10 notices in all.
    // Deselecting all raises 10 again, and a second deselect changes nothing and raises none.
    EXPECT_TRUE(SetState(list, -1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(Sent().size(), 10u);
    Forget();
    SetState(list, -1, 0, LVIS_SELECTED);
    EXPECT_EQ(Sent().size(), 10u);
    Forget();
    SetState(list, -1, 0, LVIS_SELECTED);
    EXPECT_TRUE(Sent().empty());
    // Focus cannot be given to every item at once: setting it on -1 fails and raises no notice.
    EXPECT_FALSE(SetState(list, -1, LVIS_FOCUSED, LVIS_FOCUSED)) << "no list focuses every item";
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ListBehaviourTest, TheSelectionMarkMovesOnlyWhenToldOrOnTheFirstFocus) {
    HWND list = List(LVS_REPORT);
    for (int i = 0; i < 5; ++i)
        Insert(list, i);
    // LVM_SETSELECTIONMARK returns the previous mark: -1 at first, then 0 once it has been set to
    // 0.
    EXPECT_EQ(SendMessageA(list, LVM_SETSELECTIONMARK, 0, -1), -1);
    EXPECT_EQ(SendMessageA(list, LVM_SETSELECTIONMARK, 0, 0), -1);
    EXPECT_EQ(SendMessageA(list, LVM_SETSELECTIONMARK, 0, 0), 0);
    SendMessageA(list, LVM_SETSELECTIONMARK, 0, -1);
    // Selecting items 0 to 2 through state changes leaves the mark at -1.
    for (int i = 0; i < 3; ++i)
        SetState(list, i, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 3);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), -1) << "selecting leaves the mark";
    // Adding LVS_SINGLESEL later keeps all three selections until the next selection, which leaves
    // only item 3 selected. The mark still stays at -1.
    SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SINGLESEL);
    EXPECT_TRUE(GetWindowLongPtrA(list, GWL_STYLE) & LVS_SINGLESEL);
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 3);
    SetState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 1);
    EXPECT_EQ(ListItemState(list, 3, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), -1);

    HWND multi = List(LVS_REPORT);
    for (int i = 0; i < 5; ++i)
        Insert(multi, i);
    // In a fresh list the first focused item becomes the mark. Moving the focus to item 1
    // afterwards keeps the mark at 0.
    EXPECT_TRUE(SetState(multi, 0, LVIS_FOCUSED, LVIS_FOCUSED));
    EXPECT_EQ(SendMessageA(multi, LVM_GETSELECTIONMARK, 0, 0), 0) << "the first focus sets it";
    EXPECT_TRUE(SetState(multi, 1, LVIS_FOCUSED, LVIS_FOCUSED));
    EXPECT_EQ(SendMessageA(multi, LVM_GETSELECTIONMARK, 0, 0), 0) << "later focus does not";
}

TEST_F(ListBehaviourTest, ShiftWithArrowsHomeAndEndSelectsFromTheMark) {
    struct Case {
        const char* what;
        int from;
        WPARAM key;
        int presses;
    };
    // Going down or to End from item 0, or up or to Home from item 4, Shift extends the selection
    // to all five items. Five arrow presses are enough to reach the far end.
    const Case cases[] = {
        {"down", 0, VK_DOWN, 5}, {"up", 4, VK_UP, 5}, {"end", 0, VK_END, 1}, {"home", 4, VK_HOME, 1}};
    for (const Case& c : cases) {
        HWND list = List(LVS_REPORT);
        for (int i = 0; i < 5; ++i)
            Insert(list, i);
        SetFocus(list);
        SetState(list, c.from, LVIS_SELECTED, LVIS_SELECTED);
        // The mark is the anchor that the Shift range grows from.
        SendMessageA(list, LVM_SETSELECTIONMARK, 0, c.from);
        // The real Shift key is held through injected input, and Pump processes it before the
        // arrow keys are sent directly to the list.
        user::InjectKey(VK_SHIFT, true);
        Pump();
        for (int k = 0; k < c.presses; ++k) {
            EXPECT_EQ(SendMessageA(list, WM_KEYDOWN, c.key, 0), 0) << c.what;
            EXPECT_EQ(SendMessageA(list, WM_KEYUP, c.key, 0), 0) << c.what;
        }
        user::InjectKey(VK_SHIFT, false);
        EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 5) << c.what;
        DestroyWindow(list);
    }
}

TEST_F(ListBehaviourTest, SortingCarriesTheSelectionWithTheItems) {
    HWND list = List(LVS_REPORT);
    // The items carry data 3, 2 and 4, and the first and third are selected.
    Insert(list, 0, "a", LVIF_TEXT | LVIF_PARAM | LVIF_STATE, LVIS_SELECTED, LVIS_SELECTED, 3);
    Insert(list, 1, "b", LVIF_TEXT | LVIF_PARAM, 0, 0, 2);
    Insert(list, 2, "c", LVIF_TEXT | LVIF_PARAM | LVIF_STATE, LVIS_SELECTED, LVIS_SELECTED, 4);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), -1);
    // Sorting by ascending data reorders the items to 2, 3, 4. The selection moves with its items
    // to indexes 1 and 2, item 0 (data 2) is unselected, and the mark, never set, stays at -1.
    PFNLVCOMPARE ascending = [](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); };
    EXPECT_TRUE(SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(ascending)));
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 2);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), -1);
    EXPECT_EQ(ListItemState(list, 0, LVIS_SELECTED), 0u);
    EXPECT_EQ(ListItemState(list, 1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(ListItemState(list, 2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
}

TEST_F(ListBehaviourTest, ASortStyleAddedLaterPlacesOnlyNewItems) {
    HWND list = List(LVS_REPORT);
    Insert(list, 0, "B");
    Insert(list, 1, "C");
    Insert(list, 2, "A");
    // LVS_SORTASCENDING added afterwards leaves "B", "C", "A" where they are. The new "D" follows
    // the last item and lands at 3, while "0" sorts before "B" and lands at 0.
    SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SORTASCENDING);
    EXPECT_EQ(ListItemText(list, 0) + ListItemText(list, 1) + ListItemText(list, 2), "BCA");
    EXPECT_EQ(Insert(list, 3, "D"), 3);
    EXPECT_EQ(Insert(list, 4, "0"), 0);
}

// --- Virtual lists ------------------------------------------------------------------

TEST_F(ListBehaviourTest, AVirtualListsItemsAreTheOwnersAndItsStatesChangeAsAWhole) {
    HWND list = List(LVS_REPORT | LVS_OWNERDATA);
    // A virtual list's items cannot be set one at a time: LVM_SETITEM and LVM_SETITEMTEXT both
    // fail.
    SendMessageA(list, LVM_SETITEMCOUNT, 1, 0);
    LVITEM item{};
    item.mask = LVIF_STATE;
    item.state = LVIS_SELECTED;
    item.stateMask = LVIS_SELECTED;
    EXPECT_FALSE(SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    item.pszText = const_cast<LPSTR>("x");
    EXPECT_FALSE(SendMessageA(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&item)));

    // Deselecting all five items of a virtual list sends one cache hint and a single
    // LVN_ITEMCHANGED with iItem -1 for the whole list. No LVN_ITEMCHANGING is sent.
    SendMessageA(list, LVM_SETITEMCOUNT, 5, 0);
    SetState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
    Forget();
    EXPECT_TRUE(SetState(list, -1, 0, LVIS_SELECTED));
    EXPECT_EQ(Sent(), (Codes{LVN_ODCACHEHINT, LVN_ITEMCHANGED}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].iItem, -1);
    EXPECT_EQ(changes[0].uNewState, 0u);
    EXPECT_EQ(changes[0].uOldState, static_cast<UINT>(LVIS_SELECTED));

    Forget();
    // Focusing every item fails silently. Setting LVIS_CUT on every item succeeds twice, each time
    // with a single changed notice for -1 with old state 0, even the second time.
    EXPECT_FALSE(SetState(list, -1, LVIS_FOCUSED, LVIS_FOCUSED));
    EXPECT_TRUE(Sent().empty());
    for (int k = 0; k < 2; ++k) {
        Forget();
        EXPECT_TRUE(SetState(list, -1, LVIS_CUT, LVIS_CUT));
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].iItem, -1);
        EXPECT_EQ(changes[0].uNewState, static_cast<UINT>(LVIS_CUT));
        EXPECT_EQ(changes[0].uOldState, 0u);
    }
    Forget();
    // Deleting all items of a virtual list raises only LVN_DELETEALLITEMS.
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(Sent(), (Codes{LVN_DELETEALLITEMS}));
}

TEST_F(ListBehaviourTest, AVirtualListAsksOnlyForCallbackStatesAndTakesTheFocusAsMark) {
    HWND list = List(LVS_REPORT | LVS_OWNERDATA);
    SendMessageA(list, LVM_SETITEMCOUNT, 1, 0);
    // The overlay bits become callback states. Reading only the selection bit asks the owner
    // nothing, while reading the overlay bits asks once.
    SendMessageA(list, LVM_SETCALLBACKMASK, LVIS_OVERLAYMASK, 0);
    Forget();
    LVITEM got{};
    got.mask = LVIF_STATE;
    got.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_TRUE(dispInfo.empty());
    got.stateMask = LVIS_OVERLAYMASK;
    SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(dispInfo.size(), 1u);

    // With no callback states left, focusing item 0 also makes it the selection mark.
    SendMessageA(list, LVM_SETCALLBACKMASK, 0, 0);
    EXPECT_TRUE(SetState(list, 0, LVIS_FOCUSED, LVIS_FOCUSED));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
}

TEST_F(ListBehaviourTest, ShiftArrowInAVirtualListDropsTheOldSelectionThenTellsTheRange) {
    HWND list = List(LVS_REPORT | LVS_OWNERDATA);
    SendMessageA(list, LVM_SETITEMCOUNT, 20, 0);
    SetFocus(list);
    SetState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Item 0 is selected, focused and the selection mark.
    SendMessageA(list, LVM_SETSELECTIONMARK, 0, 0);
    Forget();
    user::InjectKey(VK_SHIFT, true);
    Pump();
    // The logs are cleared again after the pump, so only the arrow's notices remain.
    Forget();
    EXPECT_EQ(SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0), 0);
    user::InjectKey(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 2);
    std::vector<std::pair<UINT, int>> got;
    // changes holds CHANGING and CHANGED in arrival order, so change counts both kinds to stay
    // aligned with the notice being read.
    size_t change = 0;
    for (const Notice& n : s_notices) {
        if (n.code == LVN_ITEMCHANGED)
            got.emplace_back(n.code, changes[change].iItem);
        if (n.code == LVN_ODSTATECHANGED)
            got.emplace_back(n.code, 0);
        if (n.code == LVN_ITEMCHANGED || n.code == LVN_ITEMCHANGING)
            ++change;
    }
    // Shift+Down first clears the old selection with one LVN_ITEMCHANGED for -1, then reports the
    // new range as LVN_ODSTATECHANGED, and then sends an LVN_ITEMCHANGED for item 0 and one for
    // item 1.
    EXPECT_EQ(got, (std::vector<std::pair<UINT, int>>{
                       {LVN_ITEMCHANGED, -1}, {LVN_ODSTATECHANGED, 0}, {LVN_ITEMCHANGED, 0}, {LVN_ITEMCHANGED, 1}}));

    Forget();
    // Only item 1 is selected before Ctrl+Down.
    SetState(list, -1, 0, LVIS_SELECTED);
    SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    Forget();
    user::InjectKey(VK_CONTROL, true);
    Pump();
    Forget();
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    user::InjectKey(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 1);
    // Ctrl+Down keeps the single selection on item 1. Changes are reported for item 1 and then
    // item 2, each as a CHANGING and CHANGED pair.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[1].iItem, 1);
    EXPECT_EQ(changes[3].iItem, 2);
}

// --- Rectangles, positions and hit tests --------------------------------------------

TEST_F(ListBehaviourTest, SubItemRectanglesNeedAColumnNotAnItem) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Column(list, 1, 150);
    Column(list, 2, 200);
    // For LVM_GETSUBITEMRECT the RECT's top carries the sub-item index and its left the part
    // wanted. With no items, item -1 fails.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    EXPECT_EQ(SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&r)), 0);
    Insert(list, 0);
    Insert(list, 1);
    struct Case {
        int part;
        LONG left;
        LONG right;
    };
    // Column 1 spans 100 to 250. Its icon part has zero width at the left edge, and its label
    // fills the column.
    for (const Case& c : {Case{LVIR_BOUNDS, 100, 250}, Case{LVIR_ICON, 100, 100}, Case{LVIR_LABEL, 100, 250}}) {
        RECT sub{c.part, 1, 0, 0};
        EXPECT_TRUE(SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&sub))) << c.part;
        EXPECT_EQ(sub.left, c.left) << c.part;
        EXPECT_EQ(sub.right, c.right) << c.part;
    }
    RECT missing{LVIR_BOUNDS, 0, 0, 0};
    // Sub-item 0 of the missing item 2 fails. Sub-item 1 of items 1 and 2 both succeed, sharing
    // left and right, with item 2's row starting where item 1's ends, as if item 2 existed.
    EXPECT_FALSE(SendMessageA(list, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&missing)));
    RECT one{LVIR_BOUNDS, 1, 0, 0};
    RECT two{LVIR_BOUNDS, 1, 0, 0};
    EXPECT_TRUE(SendMessageA(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&one)));
    EXPECT_TRUE(SendMessageA(list, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&two)));
    EXPECT_EQ(one.left, two.left);
    EXPECT_EQ(one.right, two.right);
    EXPECT_EQ(two.top, one.bottom);

    // Each is answered by the header's rectangle of the column.
    user::MessageSpy spy;
    spy.Watch(HeaderOf(list));
    // For a sub-item above 0, any index succeeds, whether negative or far past the end, and the
    // only message sent to the header is HDM_GETITEMRECT.
    for (int index : {-1, 0, -10, 20}) {
        spy.Clear();
        RECT any{LVIR_BOUNDS, 1, 0, 0};
        EXPECT_EQ(SendMessageA(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&any)), 1)
            << index;
        std::vector<UINT> asked;
        for (const user::SpyMessage& m : spy.Messages())
            asked.push_back(m.message);
        EXPECT_EQ(asked, (std::vector<UINT>{HDM_GETITEMRECT})) << index;
    }

    // An icon view has no sub-item rectangles: the call fails and leaves the RECT exactly as it
    // was passed.
    HWND icons = List(LVS_ICON);
    RECT untouched{LVIR_BOUNDS, 1, -10, -10};
    EXPECT_EQ(SendMessageA(icons, LVM_GETSUBITEMRECT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&untouched)), 0);
    EXPECT_EQ(untouched.left, LVIR_BOUNDS);
    EXPECT_EQ(untouched.top, 1);
    EXPECT_EQ(untouched.right, -10);
}

TEST_F(ListBehaviourTest, TheItemsPartsLieAfterTheMarginIndentStateImageAndIcon) {
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 2, 1);
    struct Case {
        const char* what;
        bool stateImages;
        bool smallImages;
        int indent;
        RECT bounds, select, label, icon;  // left and right only
    };
    // Column 0 is 50 wide and column 1 is 100, so the bounds run from 0 to 150. A 2-pixel margin
    // starts the item. A 16-pixel state image moves select, label and icon to 18. A small icon
    // occupies 2 to 18 and pushes the label to 18. Indent 1 shifts everything by one 16-pixel
    // icon, putting the icon at 18 to 34 and the label at 34. Select and label both end at column
    // 0's right edge, 50.
    const Case cases[] = {
        {"plain", false, false, 0, {0, 0, 150, 0}, {2, 0, 50, 0}, {2, 0, 50, 0}, {2, 0, 2, 0}},
        {"state image", true, false, 0, {0, 0, 150, 0}, {18, 0, 50, 0}, {18, 0, 50, 0}, {18, 0, 18, 0}},
        {"small icon", false, true, 0, {0, 0, 150, 0}, {2, 0, 50, 0}, {18, 0, 50, 0}, {2, 0, 18, 0}},
        {"indent", false, true, 1, {0, 0, 150, 0}, {18, 0, 50, 0}, {34, 0, 50, 0}, {18, 0, 34, 0}},
    };
    for (const Case& c : cases) {
        HWND list = List(LVS_REPORT | LVS_SHAREIMAGELISTS);  // the cases share one image list
        Column(list, 0, 50);
        Column(list, 1, 100);
        if (c.stateImages)
            SendMessageA(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(images));
        if (c.smallImages)
            SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT | LVIF_STATE;
        item.pszText = const_cast<LPSTR>("a");
        item.iImage = 1;
        item.iIndent = c.indent;
        // State image 1 is set only in the cases that give the list state images.
        item.state = c.stateImages ? INDEXTOSTATEIMAGEMASK(1) : 0;
        item.stateMask = LVIS_STATEIMAGEMASK;
        SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        const std::pair<int, RECT> parts[] = {
            {LVIR_BOUNDS, c.bounds}, {LVIR_SELECTBOUNDS, c.select}, {LVIR_LABEL, c.label}, {LVIR_ICON, c.icon}};
        for (const auto& [part, want] : parts) {
            RECT got = ListItemRect(list, 0, part);
            EXPECT_EQ(got.left, want.left) << c.what << " part " << part;
            EXPECT_EQ(got.right, want.right) << c.what << " part " << part;
        }
        DestroyWindow(list);
    }
    // With no columns, an item's bounds have zero width.
    HWND bare = List(LVS_REPORT);
    Insert(bare, 0);
    RECT bounds = ListItemRect(bare, 0, LVIR_BOUNDS);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 0) << "no columns, no width";
    // The test destroys the image list itself, since every case used LVS_SHAREIMAGELISTS.
    ImageList_Destroy(images);
}

TEST_F(ListBehaviourTest, PositionsAndOrigin) {
    HWND report = List(LVS_REPORT);
    Insert(report, 0);
    user::MessageSpy spy;
    spy.Watch(HeaderOf(report));
    POINT p{};
    // Reading a report item's position sends nothing to the header.
    EXPECT_TRUE(SendMessageA(report, LVM_GETITEMPOSITION, 0, reinterpret_cast<LPARAM>(&p)));
    EXPECT_TRUE(spy.Messages().empty()) << "the header is not asked";

    HWND icons = List(LVS_ICON, RECT{0, 0, 100, 100});
    for (int i = 0; i < 10; ++i)
        Insert(icons, i);
    // In an icon view each position set through LVM_SETITEMPOSITION reads back unchanged.
    for (auto [index, x, y] : {std::tuple{1, 10, 5}, std::tuple{2, 0, 0}, std::tuple{0, 20, 20}}) {
        EXPECT_TRUE(SendMessageA(icons, LVM_SETITEMPOSITION, static_cast<WPARAM>(index), MAKELPARAM(x, y)));
        POINT at{};
        EXPECT_TRUE(SendMessageA(icons, LVM_GETITEMPOSITION, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&at)));
        EXPECT_EQ(at.x, x) << index;
        EXPECT_EQ(at.y, y) << index;
    }
    // Scrolling the icon view down by 50 pixels moves its origin to y 50.
    EXPECT_NE(SendMessageA(icons, LVM_SCROLL, 0, 50), 0);
    POINT origin{};
    EXPECT_TRUE(SendMessageA(icons, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
    EXPECT_EQ(origin.y, 50);
}

TEST_F(ListBehaviourTest, HitTestsBesideAndInTheColumns) {
    // The window is 100 pixels wide while the two columns span 200, so x 150 lies in column 1 but
    // beyond the client area.
    HWND list = List(LVS_REPORT, RECT{0, 0, 100, 100});
    Column(list, 0, 100);
    Column(list, 1, 100);
    Insert(list, 0, "a rather long text of the first item");
    RECT row = ListItemRect(list, 0, LVIR_BOUNDS);
    LONG y = (row.top + row.bottom) / 2;
    struct Case {
        const char* what;
        UINT msg;
        LONG x;
        LONG y;
        int item;
        int sub;
        UINT flags;
    };
    // LVM_HITTEST reports points left or right of the window as TOLEFT or TORIGHT with no item.
    // LVM_SUBITEMHITTEST reports LVHT_NOWHERE instead: with sub-item -1 left of the columns, and
    // with the column found but no item above the rows.
    const Case cases[] = {
        {"left of the window", LVM_HITTEST, -1, y, -1, 0, LVHT_TOLEFT},
        {"on the label", LVM_HITTEST, 50, y, 0, 0, LVHT_ONITEMLABEL},
        {"right of the window", LVM_HITTEST, 150, y, -1, 0, LVHT_TORIGHT},
        {"sub: left of the columns", LVM_SUBITEMHITTEST, -1, y, -1, -1, LVHT_NOWHERE},
        {"sub: on the label", LVM_SUBITEMHITTEST, 50, y, 0, 0, LVHT_ONITEMLABEL},
        {"sub: second column", LVM_SUBITEMHITTEST, 150, y, 0, 1, LVHT_ONITEMLABEL},
        {"sub: above the rows", LVM_SUBITEMHITTEST, 150, row.top - (row.bottom - row.top), -1, 1, LVHT_NOWHERE},
    };
    for (const Case& c : cases) {
        LVHITTESTINFO info{};
        info.pt = POINT{c.x, c.y};
        EXPECT_EQ(SendMessageA(list, c.msg, 0, reinterpret_cast<LPARAM>(&info)), c.item) << c.what;
        EXPECT_EQ(info.iItem, c.item) << c.what;
        if (c.msg == LVM_SUBITEMHITTEST) {
            EXPECT_EQ(info.iSubItem, c.sub) << c.what;
        }
        EXPECT_EQ(info.flags, c.flags) << c.what;
    }
    // Widened to 300, x 150 is inside the window but past the label, which gives no item and
    // LVHT_NOWHERE. Full-row select then makes the whole row count, as LVHT_ONITEM.
    MoveWindow(list, 0, 0, 300, 100, TRUE);
    LVHITTESTINFO beside{};
    beside.pt = POINT{150, y};
    EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&beside)), -1);
    EXPECT_EQ(beside.flags, static_cast<UINT>(LVHT_NOWHERE));
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&beside)), 0);
    EXPECT_EQ(beside.flags, static_cast<UINT>(LVHT_ONITEM));
}

// --- Painting, colours and the rest --------------------------------------------------

TEST_F(ListBehaviourTest, WithRedrawOffAPaintOnlyValidates) {
    HWND list = List(LVS_REPORT);
    Insert(list, 0);
    UpdateWindow(list);
    // With redraw off, a paint validates the window without drawing. No custom draw is asked for,
    // yet the update region is empty afterwards.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_SETBKCOLOR, 0, CLR_NONE);
    // Custom draw is logged, so any drawing attempt would show up in Sent().
    logCustomDraw = true;
    customDraw = [](NMLVCUSTOMDRAW*) -> LRESULT { return CDRF_DODEFAULT; };
    Forget();
    InvalidateRect(list, nullptr, TRUE);
    RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(list, &update, FALSE));
    UpdateWindow(list);
    EXPECT_TRUE(Sent().empty()) << Describe(s_notices);
    HDC dc = GetDC(list);
    // Even with a CLR_NONE background, WM_ERASEBKGND returns TRUE.
    EXPECT_EQ(SendMessageA(list, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), TRUE);
    ReleaseDC(list, dc);
}

TEST_F(ListBehaviourTest, AReportPaintsItselfThenItsHeaderWhichTellsTheList) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 50);
    HWND header = HeaderOf(list);
    UpdateWindow(list);
    user::MessageSpy spy;
    spy.Watch(list);
    spy.Watch(header);
    // After a full invalidation the list paints first and its header second. The header's paint
    // then sends a WM_NOTIFY to the list.
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    std::vector<std::pair<HWND, UINT>> got;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == WM_PAINT || m.message == WM_NCPAINT || m.message == WM_NOTIFY)
            got.emplace_back(m.hwnd, m.message);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(list, static_cast<UINT>(WM_PAINT)));
    EXPECT_EQ(got[1], std::make_pair(header, static_cast<UINT>(WM_PAINT)));
    EXPECT_NE(std::find(got.begin() + 2, got.end(), std::make_pair(list, static_cast<UINT>(WM_NOTIFY))), got.end())
        << "the header's custom draw question reaches the list";
}

TEST_F(ListBehaviourTest, ColoursAndStylesAloneDoNotReachTheParent) {
    HWND list = List(LVS_REPORT);
    UpdateWindow(list);
    s_parentMessages.clear();
    // Erasing with the default colour and with a set colour sends no WM_ERASEBKGND to the parent.
    for (COLORREF colour : {COLORREF{CLR_DEFAULT}, COLORREF{RGB(10, 20, 30)}}) {
        SendMessageA(list, LVM_SETBKCOLOR, 0, colour);
        HDC dc = GetDC(list);
        SendMessageA(list, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(list, dc);
    }
    EXPECT_EQ(std::count(s_parentMessages.begin(), s_parentMessages.end(), static_cast<UINT>(WM_ERASEBKGND)), 0);
    UpdateWindow(list);
    // Writing back the same style leaves no update region.
    SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE));
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(list, &update, FALSE)) << "the same style again invalidates nothing";
}

// A selection kept on show in an unfocused list lies under its sub-items as one band of the
// face colour: each sub-item's cell is filled from edge to edge, no gap between them.
TEST_F(ListBehaviourTest, AnUnfocusedSelectionFillsItsSubItemsWithoutGaps) {
    HWND list = List(LVS_REPORT | LVS_SHOWSELALWAYS);
    Column(list, 0, 60);
    Column(list, 1, 50);
    Column(list, 2, 50);
    Insert(list, 0, "a", LVIF_TEXT | LVIF_STATE, LVIS_SELECTED, LVIS_SELECTED);
    // Moving the focus to the parent leaves the selection on show in its unfocused colour, because
    // of LVS_SHOWSELALWAYS.
    SetFocus(m_parent);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    RECT row{};
    row.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const int y = (row.top + row.bottom) / 2;
    HDC dc = GetDC(list);
    int notFace = 0;
    // Scans x from 60 to 159 across the middle of the row, covering the cells of columns 1 and 2,
    // each 50 pixels wide.
    for (int x = row.left + 60; x < row.left + 160; ++x)
        notFace += GetPixel(dc, x, y) != GetSysColor(COLOR_3DFACE);
    ReleaseDC(list, dc);
    EXPECT_EQ(notFace, 0) << "pixels of the two sub-items' cells that are not the face colour";
}

TEST_F(ListBehaviourTest, CustomDrawStagesAndColoursOfSubItems) {
    HWND list = List(LVS_REPORT | LVS_SHOWSELALWAYS);
    Column(list, 0, 100);
    Column(list, 1, 100);
    Insert(list, 0, "a", LVIF_TEXT | LVIF_STATE, LVIS_SELECTED, LVIS_SELECTED);
    std::vector<DWORD> stages;
    std::vector<COLORREF> texts;
    std::vector<COLORREF> backs;
    // Prepaint asks for the item and post-paint stages. Each item prepaint sets green text on blue
    // and asks for the sub-item stages.
    customDraw = [&](NMLVCUSTOMDRAW* draw) -> LRESULT {
        stages.push_back(draw->nmcd.dwDrawStage);
        switch (draw->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT:
            draw->clrText = RGB(0, 255, 0);
            draw->clrTextBk = RGB(0, 0, 255);
            return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            texts.push_back(draw->clrText);
            backs.push_back(draw->clrTextBk);
            return CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM: backs.push_back(draw->clrTextBk); return CDRF_DODEFAULT;
        default: return CDRF_DODEFAULT;
        }
    };
    SetFocus(m_parent);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    const DWORD sub = CDDS_SUBITEM;
    // One item with two columns gives a pre and post stage for each sub-item. These are nested
    // inside the item's pre and post stages, which sit inside those of the whole paint.
    EXPECT_EQ(stages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT | sub,
                                          CDDS_ITEMPOSTPAINT | sub, CDDS_ITEMPREPAINT | sub, CDDS_ITEMPOSTPAINT | sub,
                                          CDDS_ITEMPOSTPAINT, CDDS_POSTPAINT}));
    // Both sub-items receive the text colour set at item prepaint.
    EXPECT_EQ(texts, (std::vector<COLORREF>{RGB(0, 255, 0), RGB(0, 255, 0)}));
    // backs holds the prepaint and postpaint of sub-item 0, then those of sub-item 1. After
    // sub-item 0 the text background is back to CLR_DEFAULT, and sub-item 1's prepaint sees the
    // face colour instead of the blue set at item prepaint.
    ASSERT_EQ(backs.size(), 4u);
    EXPECT_EQ(backs[1], CLR_DEFAULT) << "after a sub-item";
    EXPECT_EQ(backs[2], GetSysColor(COLOR_3DFACE)) << "a selection shown in an unfocused list";
    EXPECT_EQ(backs[3], CLR_DEFAULT);
}

TEST_F(ListBehaviourTest, PrintClientPaintsTheItemsNotTheBackground) {
    // The same result is expected whether the list is shown or hidden.
    for (bool shown : {true, false}) {
        HWND list = List(LVS_LIST, RECT{0, 0, 200, 200});
        Insert(list, 0, "item");
        SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(255, 0, 0));
        SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, RGB(0, 0, 255));
        if (!shown)
            ShowWindow(list, SW_HIDE);
        RECT label = ListItemRect(list, 0, LVIR_LABEL);
        // A memory bitmap the size of the list, filled with white, receives the print.
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all{0, 0, 200, 200};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_EQ(SendMessageA(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT), 0);
        // The blue text background is painted inside the label. The white at (150, 150), far from
        // the item, stays, so the red list background is not painted.
        EXPECT_EQ(GetPixel(dc, label.right - 3, (label.top + label.bottom) / 2), RGB(0, 0, 255)) << shown;
        EXPECT_EQ(GetPixel(dc, 150, 150), RGB(255, 255, 255)) << shown << ": outside the items untouched";
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        DestroyWindow(list);
    }
}

TEST_F(ListBehaviourTest, ViewsFollowTheStyle) {
    HWND list = List(LVS_REPORT);
    EXPECT_EQ(SendMessageA(list, LVM_GETVIEW, 0, 0), LV_VIEW_DETAILS);
    // Each view style maps to its LV_VIEW value.
    for (auto [style, view] : {std::pair{LVS_ICON, LV_VIEW_ICON}, std::pair{LVS_SMALLICON, LV_VIEW_SMALLICON},
                               std::pair{LVS_LIST, LV_VIEW_LIST}}) {
        SetWindowLongPtrA(list, GWL_STYLE, (GetWindowLongPtrA(list, GWL_STYLE) & ~LVS_TYPEMASK) | style);
        EXPECT_EQ(SendMessageA(list, LVM_GETVIEW, 0, 0), view);
    }
}

TEST_F(ListBehaviourTest, IdsStayWithTheirItemsAndAreNotReused) {
    HWND empty = List(LVS_REPORT);
    // An empty list and a virtual list both map index 0 to no id, which is -1.
    EXPECT_EQ(SendMessageA(empty, LVM_MAPINDEXTOID, 0, 0), -1);
    HWND virtualList = List(LVS_REPORT | LVS_OWNERDATA);
    SendMessageA(virtualList, LVM_SETITEMCOUNT, 3, 0);
    EXPECT_EQ(SendMessageA(virtualList, LVM_MAPINDEXTOID, 0, 0), -1);

    HWND list = List(LVS_REPORT);
    Insert(list, 0);
    Insert(list, 1);
    // Ids start at 0 in insertion order. Index -1 and indexes past the end give -1.
    const std::pair<WPARAM, LRESULT> before[] = {{static_cast<WPARAM>(-1), -1}, {2, -1}, {0, 0}, {1, 1}};
    for (const auto& [index, id] : before)
        EXPECT_EQ(SendMessageA(list, LVM_MAPINDEXTOID, index, 0), id) << index;
    // Deleting item 0 moves the item with id 1 to index 0. The next insert gets id 2, not the
    // freed id 0.
    SendMessageA(list, LVM_DELETEITEM, 0, 0);
    EXPECT_EQ(SendMessageA(list, LVM_MAPINDEXTOID, 0, 0), 1);
    Insert(list, 1);
    EXPECT_EQ(SendMessageA(list, LVM_MAPINDEXTOID, 1, 0), 2);
    // Mapping ids back: id 0 is gone, so it gives -1. Id 1 is at index 0 and id 2 at index 1.
    const std::pair<WPARAM, LRESULT> back[] = {{static_cast<WPARAM>(-1), -1}, {0, -1}, {1, 0}, {2, 1}};
    for (const auto& [id, index] : back)
        EXPECT_EQ(SendMessageA(list, LVM_MAPIDTOINDEX, id, 0), index) << id;
}

TEST_F(ListBehaviourTest, HoveringSelectsWithOneClickActivation) {
    HWND list = List(LVS_LIST, RECT{0, 0, 100, 200});
    // A mask of 0 sets the extended styles to exactly LVS_EX_ONECLICKACTIVATE. The return value,
    // 0, is the previous set.
    EXPECT_EQ(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_ONECLICKACTIVATE), 0);
    Insert(list, 0);
    RECT r = ListItemRect(list, 0, LVIR_LABEL);
    POINT p{r.left + 2, (r.top + r.bottom) / 2};
    // The cursor is moved over the label for real, and the list then gets the move directly.
    // Afterwards the list is tracking the mouse for a leave.
    user::InjectMouseMove(user::ScreenPointOf(list, p));
    Pump();
    SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    TRACKMOUSEEVENT track{};
    track.cbSize = kTrackMouseEventSize;
    track.dwFlags = TME_QUERY;
    track.hwndTrack = list;
    TrackMouseEvent(&track);
    EXPECT_TRUE(track.dwFlags & TME_LEAVE);
    EXPECT_EQ(track.hwndTrack, list);
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 0);
    // The move alone selected nothing; the hover selects the item.
    SendMessageA(list, WM_MOUSEHOVER, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 1);
}

TEST_F(ListBehaviourTest, FindingByTextIsAPrefixMatchInAnyCase) {
    HWND list = List(LVS_REPORT);
    Insert(list, 0, "foo");
    struct Case {
        const char* text;
        UINT flags;
        LRESULT found;
    };
    // With LVFI_PARTIAL the text only needs to be a prefix. Without it, as with "fo" under
    // LVFI_STRING alone, the whole text must match. Case is ignored, "oo" is not a prefix, and
    // LVFI_SUBSTRING also matches "F" here.
    const Case cases[] = {
        {"foo", LVFI_STRING, 0}, {"foo", LVFI_STRING | LVFI_PARTIAL, 0}, {"foo", LVFI_PARTIAL, 0},
        {"fo", LVFI_STRING | LVFI_PARTIAL, 0}, {"fo", LVFI_STRING, -1}, {"fo", LVFI_PARTIAL, 0},
        {"oo", LVFI_STRING | LVFI_PARTIAL, -1}, {"Foo", LVFI_STRING, 0}, {"F", LVFI_SUBSTRING, 0},
    };
    for (const Case& c : cases) {
        LVFINDINFO find{};
        find.flags = c.flags;
        find.psz = c.text;
        EXPECT_EQ(SendMessageA(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), c.found)
            << c.text << " " << c.flags;
    }
}

TEST_F(ListBehaviourTest, ATransparentBackgroundIsNoColourUntilOneIsSet) {
    HWND list = List(LVS_REPORT);
    SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(0, 0, 0));
    // Turning on the transparent background makes LVM_GETBKCOLOR report CLR_NONE. Setting a colour
    // afterwards succeeds and clears LVS_EX_TRANSPARENTBKGND.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_TRANSPARENTBKGND, LVS_EX_TRANSPARENTBKGND);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(list, LVM_GETBKCOLOR, 0, 0)), CLR_NONE);
    EXPECT_TRUE(SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(0, 0, 0)));
    EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_TRANSPARENTBKGND, 0);
}

TEST_F(ListBehaviourTest, ItemSpacingWithoutImagesIsTheSystemsSpacingBeyondAnIcon) {
    // For example, icon spacing of 75 by 75 with 32-pixel icons gives MAKELONG(43, 43). The same
    // value is expected in every view.
    LRESULT expected = MAKELONG(GetSystemMetrics(SM_CXICONSPACING) - GetSystemMetrics(SM_CXICON),
                                GetSystemMetrics(SM_CYICONSPACING) - GetSystemMetrics(SM_CYICON));
    for (DWORD view : {LVS_ICON, LVS_SMALLICON, LVS_REPORT, LVS_LIST}) {
        HWND list = List(view);
        EXPECT_EQ(SendMessageA(list, LVM_GETITEMSPACING, FALSE, 0), expected) << view;
        DestroyWindow(list);
    }
}

// --- Label editing --------------------------------------------------------------------

class ListEditTest : public ListBehaviourTest {
protected:
    HWND EditableList() {
        // During LVN_BEGINLABELEDIT the owner records the list's editor and that editor's text
        // limit. At LVN_ENDLABELEDIT it records the text, with "(null)" standing for none, and
        // whether an editor window still exists, then accepts the text by answering TRUE.
        owner = [this](const NMHDR* header, LRESULT* result) {
            if (header->code == LVN_BEGINLABELEDIT) {
                HWND edit = reinterpret_cast<HWND>(SendMessageA(header->hwndFrom, LVM_GETEDITCONTROL, 0, 0));
                editDuringBegin = edit;
                limitDuringBegin = edit ? SendMessageA(edit, EM_GETLIMITTEXT, 0, 0) : 0;
            }
            if (header->code == LVN_ENDLABELEDIT) {
                auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
                endText = info->item.pszText ? info->item.pszText : "(null)";
                // IsWindow(lastEdit) also counts the editor Begin returned, even if the list no
                // longer reports it at this point.
                editAliveAtEnd = IsWindow(reinterpret_cast<HWND>(SendMessageA(header->hwndFrom, LVM_GETEDITCONTROL, 0, 0))) ||
                                 IsWindow(lastEdit);
                *result = TRUE;
                return true;
            }
            return false;
        };
        // An editable report with one column and the item "test" at index 0.
        HWND list = List(LVS_REPORT | LVS_EDITLABELS);
        Column(list, 0, 100);
        Insert(list, 0, "test");
        return list;
    }
    // Focuses the list, since editing needs the focus, then starts editing item 0 and keeps the
    // editor's handle.
    HWND Begin(HWND list) {
        SetFocus(list);
        lastEdit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABEL, 0, 0));
        return lastEdit;
    }
    // Collects codes from the list's own id only, leaving out custom draw.
    std::vector<UINT> Notices() const {
        std::vector<UINT> codes;
        for (const Notice& n : s_notices)
            if (n.id == kId && n.code != NM_CUSTOMDRAW)
                codes.push_back(n.code);
        return codes;
    }
    // The editor the list reported while the owner handled LVN_BEGINLABELEDIT.
    HWND editDuringBegin = nullptr;
    // That editor's text limit, or 0 when there was no editor.
    LRESULT limitDuringBegin = 0;
    // The text LVN_ENDLABELEDIT carried, or "(null)".
    std::string endText;
    // Whether an editor window still existed when the end was reported.
    bool editAliveAtEnd = false;
    // The editor handle returned by the latest Begin.
    HWND lastEdit = nullptr;
};

TEST_F(ListEditTest, TheEditorExistsInsideBeginAndLiesBelowTheHeader) {
    HWND list = EditableList();
    HWND edit = Begin(list);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(editDuringBegin, edit);
    // The editor already exists when the owner hears LVN_BEGINLABELEDIT. It is limited to 259
    // characters, is single-line, and comes right after the header in the list's child order.
    EXPECT_EQ(limitDuringBegin, 259);
    EXPECT_FALSE(GetWindowLongPtrA(edit, GWL_STYLE) & ES_MULTILINE);
    EXPECT_EQ(GetWindow(list, GW_CHILD), HeaderOf(list));
    EXPECT_EQ(GetWindow(HeaderOf(list), GW_HWNDNEXT), edit);
}

TEST_F(ListEditTest, EditingNeedsTheFocusAndAnItem) {
    HWND list = EditableList();
    SetFocus(nullptr);
    // Without the focus, LVM_EDITLABEL returns no editor. With the focus, item -1 gets none
    // either.
    EXPECT_EQ(SendMessageA(list, LVM_EDITLABEL, 0, 0), 0);
    SetFocus(list);
    EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LVM_EDITLABEL, static_cast<WPARAM>(-1), 0), 0);
    Forget();
    // Cancelling while nothing is being edited succeeds and reports nothing.
    EXPECT_TRUE(SendMessageA(list, LVM_CANCELEDITLABEL, 0, 0));
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ListEditTest, TheWaysAnEditEndsAndWhatTheParentHears) {
    struct Case {
        const char* what;
        const char* typed;
        int how;  // 0: EN_KILLFOCUS to the list, 1: Enter to the edit, 2: LVM_CANCELEDITLABEL
        const char* after;
    };
    // Losing the focus and pressing Enter both commit the editor's text. Cancelling here also
    // keeps the typed "test1". In every case the owner receives a text at LVN_ENDLABELEDIT.
    const Case cases[] = {
        {"lost focus, case changed", "TEST", 0, "TEST"},
        {"enter, unchanged", nullptr, 1, "test"},
        {"enter, changed", "new", 1, "new"},
        {"cancel keeps what was typed", "test1", 2, "test1"},
    };
    for (const Case& c : cases) {
        HWND list = EditableList();
        HWND edit = Begin(list);
        ASSERT_NE(edit, nullptr) << c.what;
        if (c.typed)
            SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
        Forget();
        s_parentMessages.clear();
        LRESULT answer = 0;
        // EN_KILLFOCUS is sent to the list as if from its editor, Enter goes to the editor, and
        // cancel goes to the list. Only cancel answers TRUE.
        if (c.how == 0)
            answer = SendMessageA(list, WM_COMMAND, MAKEWPARAM(0, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
        else if (c.how == 1)
            answer = SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        else
            answer = SendMessageA(list, LVM_CANCELEDITLABEL, 0, 0);
        EXPECT_EQ(answer, c.how == 2 ? TRUE : 0) << c.what;
        EXPECT_NE(endText, "(null)") << c.what;
        EXPECT_TRUE(editAliveAtEnd) << c.what;
        // Every way ends with the end notice, the item's change and NM_SETFOCUS. The editor is
        // alive when the owner hears the end and destroyed afterwards, and no WM_COMMAND reaches
        // the parent.
        EXPECT_EQ(Notices(), (Codes{LVN_ENDLABELEDIT, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_SETFOCUS})) << c.what;
        EXPECT_EQ(ListItemText(list, 0), c.after) << c.what;
        EXPECT_FALSE(IsWindow(edit)) << c.what;
        EXPECT_EQ(std::count(s_parentMessages.begin(), s_parentMessages.end(), static_cast<UINT>(WM_COMMAND)), 0);
        DestroyWindow(list);
    }
}

// The image lists a program gives a list are the list's to destroy, unless it was made to
// share them; a list replaced by another is handed back and stays the program's.
TEST_F(ListBehaviourTest, AListDestroysItsImageListsUnlessItSharesThem) {
    struct Case {
        const char* what;
        DWORD style;
        bool destroyed;
    };
    const Case cases[] = {
        {"own", LVS_REPORT, true},
        {"shared", LVS_REPORT | LVS_SHAREIMAGELISTS, false},
    };
    for (const Case& c : cases) {
        HWND list = List(c.style);
        Column(list, 0, 100);
        HIMAGELIST normal = ImageList_Create(32, 32, ILC_COLOR32, 1, 1);
        HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
        HIMAGELIST state = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
        HIMAGELIST replaced = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
        // replaced is first set as the small image list, then displaced by small. The second call
        // hands it back.
        SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(normal));
        SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(replaced));
        EXPECT_EQ(SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small)),
                  reinterpret_cast<LRESULT>(replaced));
        SendMessageA(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(state));
        DestroyWindow(list);
        // ImageList_Destroy returns FALSE for a list already destroyed along with the list view.
        // FALSE therefore means destroyed, and TRUE means the list was still the program's.
        for (HIMAGELIST images : {normal, small, state})
            EXPECT_EQ(ImageList_Destroy(images), c.destroyed ? FALSE : TRUE) << c.what << ": destroyed with the list";
        EXPECT_TRUE(ImageList_Destroy(replaced)) << c.what << ": the replaced list is the program's";
    }
}

TEST_F(ListBehaviourTest, DestroyingAVirtualListTellsNoDeletion) {
    HWND list = List(LVS_REPORT | LVS_OWNERDATA);
    SendMessageA(list, LVM_SETITEMCOUNT, 3, 0);
    Forget();
    // Destroying a virtual list reports neither LVN_DELETEALLITEMS nor LVN_DELETEITEM.
    DestroyWindow(list);
    Codes codes = Sent();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(LVN_DELETEALLITEMS)), 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(LVN_DELETEITEM)), 0);
}

TEST_F(ListBehaviourTest, AListNeverSetUpShowsNoRowsPerPage) {
    // Static, so that the lambda, which captures nothing, can reach the list view's window
    // procedure.
    static WNDPROC original = nullptr;
    WNDCLASSA info{};
    ASSERT_TRUE(GetClassInfoA(nullptr, WC_LISTVIEW, &info));
    original = info.lpfnWndProc;
    WNDCLASSA skipping = info;
    skipping.lpszClassName = "ListSkippingCreate";
    // Swallowing WM_CREATE leaves the list view's own creation handling undone. Every other
    // message goes on to its procedure.
    skipping.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_CREATE)
            return 0;
        return CallWindowProcA(original, hwnd, msg, wParam, lParam);
    };
    RegisterClassA(&skipping);
    HWND list = Create("ListSkippingCreate", "", LVS_REPORT | WS_VISIBLE, RECT{0, 0, 200, 200}, 5);
    ASSERT_NE(list, nullptr);
    // A list never set up this way reports zero rows per page.
    EXPECT_EQ(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0), 0);
    DestroyWindow(list);
    UnregisterClassA("ListSkippingCreate", nullptr);
}


// --- Items that are not there, and changes that change nothing ------------------------

TEST_F(ListBehaviourTest, ItemsOutsideTheListAreRefused) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Column(list, 1, 100);
    for (int i = 0; i < 2; ++i)
        Insert(list, i, "ab");
    struct Case {
        const char* what;
        UINT msg;
        int index;
        LRESULT expected;
    };
    const Case cases[] = {
        {"DELETEITEM -1", LVM_DELETEITEM, -1, FALSE},
        {"DELETEITEM past the end", LVM_DELETEITEM, 2, FALSE},
        {"GETITEMRECT past the end", LVM_GETITEMRECT, 2, FALSE},
        {"GETITEMRECT -1", LVM_GETITEMRECT, -1, FALSE},
        {"GETITEMPOSITION past the end", LVM_GETITEMPOSITION, 2, FALSE},
        {"GETITEMSTATE past the end", LVM_GETITEMSTATE, 2, 0},
        {"GETITEMTEXT past the end", LVM_GETITEMTEXT, 2, 0},
        {"SETITEMSTATE past the end", LVM_SETITEMSTATE, 2, FALSE},
        {"SETITEMTEXT past the end", LVM_SETITEMTEXT, 2, FALSE},
    };
    for (const Case& c : cases) {
        char text[16] = "new";
        LVITEM item{};
        item.state = LVIS_SELECTED;
        item.stateMask = LVIS_SELECTED;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        RECT r{LVIR_BOUNDS, 0, 0, 0};
        // The lParam fits each message: a RECT for the rectangle and position calls, a state mask
        // for LVM_GETITEMSTATE, and an LVITEM otherwise.
        LPARAM lParam = c.msg == LVM_GETITEMRECT || c.msg == LVM_GETITEMPOSITION ? reinterpret_cast<LPARAM>(&r)
                        : c.msg == LVM_GETITEMSTATE                             ? LVIS_SELECTED | LVIS_FOCUSED
                                                                                : reinterpret_cast<LPARAM>(&item);
        Forget();
        // Every case fails, the count stays at 2, and no notice is raised.
        EXPECT_EQ(SendMessageA(list, c.msg, static_cast<WPARAM>(c.index), lParam), c.expected) << c.what;
        EXPECT_EQ(Count(list), 2) << c.what;
        EXPECT_TRUE(Sent().empty()) << c.what << ": " << Describe(s_notices);
    }
    // LVM_GETITEM and LVM_SETITEM both fail for -1 and for any index from 2 up.
    for (int index : {-1, 2, 100}) {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_STATE;
        item.iItem = index;
        EXPECT_FALSE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) << "GETITEM " << index;
        EXPECT_FALSE(SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item))) << "SETITEM " << index;
    }
    // An index past the end appends.
    EXPECT_EQ(Insert(list, 100, "last"), 2);
    EXPECT_EQ(ListItemText(list, 2), "last");
    char text[8] = {};
    LVITEM item{};
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    // LVM_GETITEMTEXT returns the copied length, 4 for "last". Sub-item 1 has no text and returns
    // 0.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMTEXT, 2, reinterpret_cast<LPARAM>(&item)), 4) << "the text's length";
    item.iSubItem = 1;
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMTEXT, 2, reinterpret_cast<LPARAM>(&item)), 0) << "a sub-item with no text";
}

TEST_F(ListBehaviourTest, AStateChangeIsToldOnlyWhenSomethingChanges) {
    HWND list = List(LVS_REPORT);
    for (int i = 0; i < 3; ++i)
        Insert(list, i);
    struct Step {
        const char* what;
        int index;
        UINT state;
        UINT mask;
        LRESULT answer;
        Codes notices;
    };
    const Codes pair{LVN_ITEMCHANGING, LVN_ITEMCHANGED};
    // Once item 0 is selected, selecting all notifies only items 1 and 2. A zero mask and the
    // repeats change nothing and notify nothing, yet return TRUE. Focusing all returns FALSE.
    const Step steps[] = {
        {"select 0", 0, LVIS_SELECTED, LVIS_SELECTED, TRUE, pair},
        {"select 0 again", 0, LVIS_SELECTED, LVIS_SELECTED, TRUE, {}},
        {"a mask of nothing", 0, LVIS_CUT, 0, TRUE, {}},
        {"select all: items 1 and 2 change", -1, LVIS_SELECTED, LVIS_SELECTED, TRUE,
         {LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGED}},
        {"select all again", -1, LVIS_SELECTED, LVIS_SELECTED, TRUE, {}},
        {"focus all", -1, LVIS_FOCUSED, LVIS_FOCUSED, FALSE, {}},
    };
    for (const Step& step : steps) {
        Forget();
        EXPECT_EQ(SetState(list, step.index, step.state, step.mask), step.answer) << step.what;
        EXPECT_EQ(Sent(), step.notices) << step.what;
    }
    Forget();
    // Both notices of a deselect carry the same item, changed field, old state and new state.
    SetState(list, 1, 0, LVIS_SELECTED);
    ASSERT_EQ(changes.size(), 2u);
    for (const NMLISTVIEW& change : changes) {
        EXPECT_EQ(change.iItem, 1);
        EXPECT_EQ(change.uChanged, static_cast<UINT>(LVIF_STATE));
        EXPECT_EQ(change.uOldState, static_cast<UINT>(LVIS_SELECTED));
        EXPECT_EQ(change.uNewState, 0u);
    }
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), -1) << "no item focused";
}

TEST_F(ListBehaviourTest, OneItemHasTheFocusAndStatesAreReadThroughTheMask) {
    HWND list = List(LVS_REPORT);
    for (int i = 0; i < 3; ++i)
        Insert(list, i);
    SetState(list, 0, LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT, LVIS_FOCUSED | LVIS_SELECTED | LVIS_CUT);
    // LVM_GETITEMSTATE answers only bits inside its mask: selection alone, cut but not the unset
    // drop highlight, and nothing for mask 0.
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_CUT | LVIS_DROPHILITED), LVIS_CUT);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, 0), 0);
    Forget();
    // Moving the focus to item 2 first takes it from item 0, which keeps its selection. So
    // changes[1] is item 0's CHANGED and changes[3] is item 2's.
    EXPECT_TRUE(SetState(list, 2, LVIS_FOCUSED, LVIS_FOCUSED));
    EXPECT_EQ(ListItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED))
        << "the focus left item 0, its selection stayed";
    EXPECT_EQ(ListItemState(list, 2, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);
    ASSERT_EQ(Sent(), (Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    EXPECT_EQ(changes[1].iItem, 0) << "the old focus goes first";
    EXPECT_EQ(changes[3].iItem, 2);
}

TEST_F(ListBehaviourTest, TheNextItemIsSearchedAfterTheOneGiven) {
    HWND list = List(LVS_REPORT);
    for (int i = 0; i < 3; ++i)
        Insert(list, i);
    // Only item 2 is selected.
    SetState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
    struct Case {
        int start;
        UINT flags;
        LRESULT expected;
    };
    // The search starts after the given index, or at 0 for -1. Nothing is found after the last
    // match, and no item is cut.
    const Case cases[] = {
        {-1, LVNI_ALL, 0},      {0, LVNI_ALL, 1},      {2, LVNI_ALL, -1},
        {-1, LVNI_SELECTED, 2}, {2, LVNI_SELECTED, -1}, {0, LVNI_SELECTED, 2},
        {-1, LVNI_CUT, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(c.start), c.flags), c.expected)
            << "from " << c.start << " flags " << c.flags;
}

TEST_F(ListBehaviourTest, RedrawingAnyRangeOfItemsIsAccepted) {
    HWND list = List(LVS_REPORT);
    Insert(list, 0);
    // Reversed and negative ranges on a one-item list still return TRUE.
    const std::pair<int, int> ranges[] = {{1, 0}, {5, 2}, {0, -1}, {-1, -5}};
    for (auto [first, last] : ranges)
        EXPECT_TRUE(SendMessageA(list, LVM_REDRAWITEMS, static_cast<WPARAM>(first), last)) << first << ".." << last;
}

// --- Check boxes ----------------------------------------------------------------------

TEST_F(ListBehaviourTest, CheckBoxesStartUncheckedAndAChecksChangeIsAStateChange) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    EXPECT_EQ(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES), 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_CHECKBOXES);
    Insert(list, 0);
    // With check boxes on, a new item starts with state image 1, unchecked. Changing it to image 2
    // is reported as an ordinary state change.
    EXPECT_EQ(ListItemState(list, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1)) << "a new item is unchecked";
    Forget();
    EXPECT_TRUE(SetState(list, 0, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK));
    EXPECT_EQ(Sent(), (Codes{LVN_ITEMCHANGING, LVN_ITEMCHANGED}));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].uNewState, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(changes[1].uOldState, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changes[1].uChanged, static_cast<UINT>(LVIF_STATE));
    // A mask of zero sets all the extended styles to those given.
    EXPECT_EQ(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT), LVS_EX_CHECKBOXES);
    EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
    // A mask keeps the styles outside it.
    EXPECT_EQ(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES),
              LVS_EX_FULLROWSELECT);
    // Mask GRIDLINES with value GRIDLINES|CHECKBOXES adds only the grid lines. Check boxes lie
    // outside the mask and stay off.
    EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

// --- Columns ----------------------------------------------------------------------------

TEST_F(ListBehaviourTest, ColumnsOutsideTheHeaderAreRefusedAndWidthsReadBack) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Column(list, 1, 50);
    HWND header = HeaderOf(list);
    // Column 2 does not exist when there are two columns: deleting it fails, its width reads 0 and
    // LVM_GETCOLUMN fails.
    EXPECT_FALSE(SendMessageA(list, LVM_DELETECOLUMN, 2, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 5, 0), 0);
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMN, 5, reinterpret_cast<LPARAM>(&column)));
    // A width set directly reads back through both LVM_GETCOLUMNWIDTH and the cx field of
    // LVM_GETCOLUMN.
    EXPECT_TRUE(SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, 77));
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 77);
    EXPECT_TRUE(SendMessageA(list, LVM_GETCOLUMN, 0, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(column.cx, 77);

    user::MessageSpy spy;
    spy.Watch(header);
    int order[2] = {-1, -1};
    // The order comes from the header, through HDM_GETORDERARRAY with the same count.
    EXPECT_TRUE(SendMessageA(list, LVM_GETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 1);
    bool asked = false;
    for (const user::SpyMessage& m : spy.Messages())
        asked = asked || (m.message == HDM_GETORDERARRAY && m.wParam == 2);
    EXPECT_TRUE(asked) << "the order is the header's";

    // Deleting column 1 also removes it from the header.
    EXPECT_TRUE(SendMessageA(list, LVM_DELETECOLUMN, 1, 0));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(ListBehaviourTest, TheLastColumnSizedToItsHeaderFillsTheRestOfTheList) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 60, "one");
    Column(list, 1, 40, "two");
    Insert(list, 0, "a");
    RECT client{};
    GetClientRect(list, &client);
    // On the last column, LVSCW_AUTOSIZE_USEHEADER stretches it to the client's right edge. For
    // example, a 296-pixel client area minus column 0's 60 gives 236.
    EXPECT_TRUE(SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), client.right - 60);
    // Any other column fits its title.
    EXPECT_TRUE(SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER));
    // Column 0 then shrinks from 60 to fit its short title "one".
    LRESULT fitted = SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0);
    EXPECT_GT(fitted, 0);
    EXPECT_LT(fitted, 60);
}

TEST_F(ListBehaviourTest, AClickOnAnyColumnsHeadingTellsThatColumn) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 60);
    Column(list, 1, 60);
    int clicked = -1;
    owner = [&](const NMHDR* header, LRESULT*) {
        if (header->code == LVN_COLUMNCLICK)
            clicked = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
        return false;
    };
    // A Unicode click notice for header item 1 is sent to the list as if from its header. The
    // parent's LVN_COLUMNCLICK names column 1 in iSubItem.
    NMHEADERW info{};
    info.hdr.hwndFrom = HeaderOf(list);
    info.hdr.code = HDN_ITEMCLICKW;
    info.iItem = 1;
    SendMessageA(list, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(clicked, 1);
}

// The mouse on the headings: a click on a title is a column click; a dragged divider is
// the column's new width.
TEST_F(ListBehaviourTest, TheMouseOnTheHeadingsClicksAndSizesColumns) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 60);
    Column(list, 1, 60);
    Insert(list, 0);
    int clicked = -1;
    owner = [&](const NMHDR* header, LRESULT*) {
        if (header->code == LVN_COLUMNCLICK)
            clicked = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
        return false;
    };
    HWND header = HeaderOf(list);
    RECT bar{};
    GetClientRect(header, &bar);
    // The mouse messages go to the header at half its client height.
    int middle = bar.bottom / 2;
    // x 90 lies in column 1, which spans 60 to 120, so the press and release there make a click on
    // it.
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, middle));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(90, middle));
    EXPECT_EQ(clicked, 1);
    // Pressing on the divider at x 60 and dragging to x 100 widens column 0 to 100, and column 1
    // then starts at 100.
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, middle));
    SendMessageA(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, middle));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(100, middle));
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 100);
    RECT cell{LVIR_BOUNDS, 1, 0, 0};
    SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
    EXPECT_EQ(cell.left, 100) << "the next column moved along";
}

TEST_F(ListBehaviourTest, TheOwnerMayRefuseAChangeOfAnItem) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Insert(list, 0, "kept");
    // The owner refuses every change by answering TRUE to LVN_ITEMCHANGING.
    owner = [](const NMHDR* header, LRESULT* result) {
        if (header->code != LVN_ITEMCHANGING)
            return false;
        *result = TRUE;
        return true;
    };
    Forget();
    // The refused state change leaves the item with no state. The refused LVM_SETITEM fails and
    // keeps the text "kept".
    SetState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(ListItemState(list, 0), 0u);
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.pszText = const_cast<LPSTR>("changed");
    item.lParam = 5;
    EXPECT_FALSE(SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(ListItemText(list, 0), "kept");
    // Only CHANGING notices were raised; no CHANGED followed any of them.
    for (const NMLISTVIEW& change : changes)
        EXPECT_EQ(change.hdr.code, static_cast<UINT>(LVN_ITEMCHANGING)) << "no change was made, none is told";
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 0);
}

// --- Hit tests, rectangles ---------------------------------------------------------------

TEST_F(ListBehaviourTest, PointsOutsideTheClientAreaAreAboveOrBelow) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Column(list, 1, 100);
    Insert(list, 0);
    RECT client{};
    GetClientRect(list, &client);
    RECT row = ListItemRect(list, 0);
    struct Case {
        const char* what;
        POINT p;
        int item;
        UINT flags;
    };
    // A point above the client area gives LVHT_ABOVE and one below it gives LVHT_BELOW. A point
    // inside the client area but below the only row gives LVHT_NOWHERE. Only those three flags are
    // compared.
    const Case cases[] = {
        {"above the client", {50, -5}, -1, LVHT_ABOVE},
        {"below the client", {50, client.bottom + 5}, -1, LVHT_BELOW},
        {"below the last item", {50, row.bottom + 5}, -1, LVHT_NOWHERE},
    };
    for (const Case& c : cases) {
        LVHITTESTINFO info{};
        info.pt = c.p;
        EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item) << c.what;
        EXPECT_EQ(info.iItem, c.item) << c.what;
        EXPECT_EQ(info.flags & (LVHT_ABOVE | LVHT_BELOW | LVHT_NOWHERE), c.flags) << c.what;
    }
}

TEST_F(ListBehaviourTest, EachSubItemRectangleIsItsColumnAndNoMore) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Column(list, 1, 150);
    Column(list, 2, 200);
    Insert(list, 0);
    // Column 2 of item 0 spans from 100 + 150 = 250 to 250 + 200 = 450, past the width of the
    // window.
    RECT r{LVIR_BOUNDS, 2, 0, 0};
    ASSERT_TRUE(SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 250);
    EXPECT_EQ(r.right, 450);
    RECT none{LVIR_BOUNDS, 3, 0, 0};
    EXPECT_FALSE(SendMessageA(list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&none))) << "no fourth column";
}

// --- Colours, character set, views ----------------------------------------------------

TEST_F(ListBehaviourTest, AnIconViewsPageIsAllItsItemsAndItsTopIsZero) {
    for (DWORD view : {LVS_ICON, LVS_SMALLICON}) {
        HWND list = List(view);
        for (int i = 0; i < 7; ++i)
            Insert(list, i);
        // In icon and small icon views the count per page is the item count, 7, and the top index
        // is 0.
        EXPECT_EQ(Count(list, LVM_GETCOUNTPERPAGE), 7) << view;
        EXPECT_EQ(Count(list, LVM_GETTOPINDEX), 0) << view;
        DestroyWindow(list);
    }
    // Other lists keep their items when told to make room for more.
    HWND list = List(LVS_REPORT);
    Insert(list, 0);
    EXPECT_TRUE(SendMessageA(list, LVM_SETITEMCOUNT, 100, 0));
    EXPECT_EQ(Count(list), 1);
}

TEST_F(ListBehaviourTest, ColoursReadBackAsTheyWereSet) {
    HWND list = List(LVS_REPORT);
    struct Case {
        UINT set;
        UINT get;
        COLORREF colour;
    };
    // Both the background and the text background accept CLR_NONE and read it back as it was set.
    const Case cases[] = {
        {LVM_SETBKCOLOR, LVM_GETBKCOLOR, RGB(1, 2, 3)},
        {LVM_SETBKCOLOR, LVM_GETBKCOLOR, CLR_NONE},
        {LVM_SETTEXTCOLOR, LVM_GETTEXTCOLOR, RGB(4, 5, 6)},
        {LVM_SETTEXTBKCOLOR, LVM_GETTEXTBKCOLOR, RGB(7, 8, 9)},
        {LVM_SETTEXTBKCOLOR, LVM_GETTEXTBKCOLOR, CLR_NONE},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SendMessageA(list, c.set, 0, static_cast<LPARAM>(c.colour))) << c.set;
        EXPECT_EQ(static_cast<COLORREF>(SendMessageA(list, c.get, 0, 0)), c.colour) << c.get;
    }
}

TEST_F(ListBehaviourTest, TheCharacterSetAnswersThePreviousOne) {
    HWND list = List(LVS_REPORT);
    // A list made by this fixture starts in ANSI. Each LVM_SETUNICODEFORMAT returns the previous
    // format.
    EXPECT_EQ(SendMessageA(list, LVM_GETUNICODEFORMAT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LVM_SETUNICODEFORMAT, TRUE, 0), 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETUNICODEFORMAT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LVM_SETUNICODEFORMAT, FALSE, 0), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETUNICODEFORMAT, 0, 0), 0);
}

TEST_F(ListBehaviourTest, SetViewTakesTheFourViewsAndRefusesOthers) {
    HWND list = List(LVS_REPORT);
    for (DWORD view : {LV_VIEW_ICON, LV_VIEW_SMALLICON, LV_VIEW_LIST, LV_VIEW_DETAILS}) {
        EXPECT_EQ(SendMessageA(list, LVM_SETVIEW, view, 0), 1) << view;
        EXPECT_EQ(SendMessageA(list, LVM_GETVIEW, 0, 0), static_cast<LRESULT>(view)) << view;
    }
    // An unknown view, 99, returns -1 and leaves the details view in place.
    EXPECT_EQ(SendMessageA(list, LVM_SETVIEW, 99, 0), -1);
    EXPECT_EQ(SendMessageA(list, LVM_GETVIEW, 0, 0), LV_VIEW_DETAILS) << "unchanged";
}

// --- Custom draw ------------------------------------------------------------------------

TEST_F(ListBehaviourTest, CustomDrawStopsOrGoesOnAsThePrePaintAnswerSays) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    Insert(list, 0);
    Insert(list, 1);
    struct Case {
        const char* what;
        LRESULT answer;
        std::vector<DWORD> stages;
    };
    // CDRF_SKIPDEFAULT at prepaint ends the paint with no further stage. CDRF_NOTIFYPOSTPAINT adds
    // only the post stage. CDRF_NOTIFYITEMDRAW adds one item prepaint for each of the two items,
    // and nothing after them, since items answer CDRF_DODEFAULT.
    const Case cases[] = {
        {"skip default", CDRF_SKIPDEFAULT, {CDDS_PREPAINT}},
        {"post paint only", CDRF_NOTIFYPOSTPAINT, {CDDS_PREPAINT, CDDS_POSTPAINT}},
        {"items", CDRF_NOTIFYITEMDRAW, {CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}},
    };
    for (const Case& c : cases) {
        std::vector<DWORD> stages;
        // The lambda captures the loop's stages and case by reference. It is replaced in each
        // round.
        customDraw = [&](NMLVCUSTOMDRAW* draw) {
            stages.push_back(draw->nmcd.dwDrawStage);
            return draw->nmcd.dwDrawStage == CDDS_PREPAINT ? c.answer : CDRF_DODEFAULT;
        };
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        EXPECT_EQ(stages, c.stages) << c.what;
    }
    // Cleared so that later custom draw stops calling into locals that have gone out of scope.
    customDraw = nullptr;
}

// --- Sorted insertion, single selection ------------------------------------------------

TEST_F(ListBehaviourTest, ASortedListPlacesEachNewItemByItsText) {
    struct Case {
        DWORD style;
        std::vector<LRESULT> places;
        std::vector<std::string> order;
    };
    // Each text is inserted at index 0, and the sort decides the real place. Ascending: B goes to
    // 0, C after it to 1, A before both to 0. Descending: B goes to 0, C ahead of it to 0, A last
    // to 2.
    const Case cases[] = {
        {LVS_SORTASCENDING, {0, 1, 0}, {"A", "B", "C"}},
        {LVS_SORTDESCENDING, {0, 0, 2}, {"C", "B", "A"}},
    };
    for (const Case& c : cases) {
        HWND list = List(LVS_REPORT | c.style);
        Column(list, 0, 100);
        std::vector<LRESULT> places;
        for (const char* text : {"B", "C", "A"})
            places.push_back(Insert(list, 0, text));
        EXPECT_EQ(places, c.places) << c.style;
        std::vector<std::string> order;
        for (int i = 0; i < 3; ++i)
            order.push_back(ListItemText(list, i));
        EXPECT_EQ(order, c.order) << c.style;
        DestroyWindow(list);
    }
}

TEST_F(ListBehaviourTest, ASingleSelectionListMadeSoKeepsOneSelected) {
    HWND list = List(LVS_REPORT | LVS_SINGLESEL);
    for (int i = 0; i < 3; ++i)
        Insert(list, i);
    // Selecting item 2 in a single-selection list deselects item 0.
    SetState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
    SetState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(ListItemState(list, 0, LVIS_SELECTED), 0u);
    EXPECT_EQ(ListItemState(list, 2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), 1);
}

// --- Finding ----------------------------------------------------------------------------

TEST_F(ListBehaviourTest, FindingStartsAfterTheItemGivenAndWrapsOnlyWhenAsked) {
    HWND list = List(LVS_REPORT);
    Insert(list, 0, "foo", LVIF_TEXT | LVIF_PARAM, 0, 0, 10);
    Insert(list, 1, "bar", LVIF_TEXT | LVIF_PARAM, 0, 0, 20);
    Insert(list, 2, "foo", LVIF_TEXT | LVIF_PARAM, 0, 0, 30);
    struct Case {
        int start;
        UINT flags;
        const char* text;
        LPARAM param;
        LRESULT expected;
    };
    // From -1 the first "foo" is item 0, and from 0 the next is item 2. From 2 nothing follows
    // unless LVFI_WRAP wraps round to 0. Data 20 is found at 1 when searching from -1, but not
    // from 1, since the search starts after the given index.
    const Case cases[] = {
        {-1, LVFI_STRING, "foo", 0, 0}, {0, LVFI_STRING, "foo", 0, 2},
        {2, LVFI_STRING, "foo", 0, -1}, {2, LVFI_STRING | LVFI_WRAP, "foo", 0, 0},
        {-1, LVFI_PARAM, nullptr, 20, 1}, {-1, LVFI_PARAM, nullptr, 40, -1},
        {1, LVFI_PARAM, nullptr, 20, -1},
    };
    for (const Case& c : cases) {
        LVFINDINFO find{};
        find.flags = c.flags;
        find.psz = c.text;
        find.lParam = c.param;
        EXPECT_EQ(SendMessageA(list, LVM_FINDITEM, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(&find)),
                  c.expected)
            << "from " << c.start << " flags " << c.flags;
    }
}

// --- Deleting ---------------------------------------------------------------------------

TEST_F(ListBehaviourTest, DeletingTellsEachItemUnlessTheOwnerDeclines) {
    struct Case {
        const char* what;
        LRESULT answer;  // to LVN_DELETEALLITEMS
        Codes notices;
    };
    // Answering FALSE to LVN_DELETEALLITEMS brings one LVN_DELETEITEM per item. Answering TRUE
    // suppresses them.
    const Case cases[] = {
        {"owner wants each item", FALSE, {LVN_DELETEALLITEMS, LVN_DELETEITEM, LVN_DELETEITEM}},
        {"owner declines", TRUE, {LVN_DELETEALLITEMS}},
    };
    for (const Case& c : cases) {
        HWND list = List(LVS_REPORT);
        Insert(list, 0);
        Insert(list, 1);
        owner = [&](const NMHDR* header, LRESULT* result) {
            if (header->code != LVN_DELETEALLITEMS)
                return false;
            *result = c.answer;
            return true;
        };
        Forget();
        EXPECT_TRUE(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0)) << c.what;
        EXPECT_EQ(Sent(), c.notices) << c.what;
        // With owner cleared, deleting one item reports LVN_DELETEITEM. Destroying a list that
        // still holds an item reports LVN_DELETEALLITEMS once.
        owner = nullptr;
        Insert(list, 0);
        Forget();
        EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 0, 0));
        EXPECT_EQ(Sent(), Codes{LVN_DELETEITEM}) << "one item deleted";
        Insert(list, 0);
        Forget();
        DestroyWindow(list);
        Codes codes = Sent();
        EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(LVN_DELETEALLITEMS)), 1)
            << "a list destroyed with its items tells it";
    }
}

// --- Keyboard -------------------------------------------------------------------------

TEST_F(ListBehaviourTest, EnterIsToldAndActivatesTheFocusedItem) {
    HWND list = List(LVS_REPORT);
    for (int i = 0; i < 3; ++i)
        Insert(list, i);
    // Item 1 holds the focus and the selection.
    SetState(list, 1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    int activated = -1;
    owner = [&](const NMHDR* header, LRESULT*) {
        if (header->code == LVN_ITEMACTIVATE)
            activated = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
        return false;
    };
    SetFocus(list);
    Forget();
    // Enter is first reported as LVN_KEYDOWN, then once as NM_RETURN and once as LVN_ITEMACTIVATE
    // naming the focused item 1.
    EXPECT_EQ(SendMessageA(list, WM_KEYDOWN, VK_RETURN, 0), 0);
    Codes codes = Sent();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes[0], static_cast<UINT>(LVN_KEYDOWN));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(NM_RETURN)), 1) << Describe(s_notices);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(LVN_ITEMACTIVATE)), 1) << Describe(s_notices);
    EXPECT_EQ(activated, 1);
}

TEST_F(ListBehaviourTest, SpaceFlipsTheFocusedItemsCheckBox) {
    HWND list = List(LVS_REPORT);
    Column(list, 0, 100);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    Insert(list, 0);
    Insert(list, 1);
    SetState(list, 1, LVIS_FOCUSED, LVIS_FOCUSED);
    SetFocus(list);
    // Space flips the focused item 1 from unchecked (image 1) to checked (image 2) and back. Each
    // press gives a key-down notice and one state change, and item 0 stays unchecked.
    for (int check : {2, 1}) {
        Forget();
        EXPECT_EQ(SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0), 0);
        EXPECT_EQ(ListItemState(list, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(check));
        EXPECT_EQ(ListItemState(list, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1)) << "the other item stays";
        EXPECT_EQ(Sent(), (Codes{LVN_KEYDOWN, LVN_ITEMCHANGING, LVN_ITEMCHANGED})) << check;
    }
}

TEST_F(ListBehaviourTest, TypedLettersMoveToTheItemTheyBegin) {
    struct Case {
        const char* what;
        const char* typed;
        std::vector<int> focus;  // the focused (and only selected) item after each letter
    };
    // The items are apple, banana, cherry, citrus and date. "ci" extends the prefix from cherry to
    // citrus. Typing "c" again steps to the next item starting with c. Case is ignored, and a
    // third "C" wraps from citrus back to cherry. "x" matches nothing, leaving no focus and
    // nothing selected.
    const Case cases[] = {
        {"a prefix", "ci", {2, 3}},
        {"one letter again steps on", "cc", {2, 3}},
        {"in any case, wrapping", "CCC", {2, 3, 2}},
        {"nothing begins so", "x", {-1}},
    };
    for (const Case& c : cases) {
        HWND list = List(LVS_REPORT);
        Column(list, 0, 100);
        // The count is read before each insert, so every item is appended in order.
        for (const char* text : {"apple", "banana", "cherry", "citrus", "date"})
            Insert(list, static_cast<int>(Count(list)), text);
        SetFocus(list);
        std::vector<int> focus;
        for (const char* letter = c.typed; *letter; ++letter) {
            EXPECT_EQ(SendMessageA(list, WM_CHAR, static_cast<WPARAM>(*letter), 0), 0);
            focus.push_back(static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)));
        }
        EXPECT_EQ(focus, c.focus) << c.what;
        EXPECT_EQ(Count(list, LVM_GETSELECTEDCOUNT), c.focus.back() < 0 ? 0 : 1) << c.what;
        if (c.focus.back() >= 0) {
            EXPECT_EQ(ListItemState(list, c.focus.back(), LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED)) << c.what;
        }
        DestroyWindow(list);
    }
}

// --- Label editing ----------------------------------------------------------------------

TEST_F(ListEditTest, EditingSelectsAndFocusesTheItem) {
    HWND list = EditableList();
    Insert(list, 1, "other");
    SetFocus(list);
    // Only items 0 and 1 exist, so item 2 gets no editor.
    EXPECT_EQ(SendMessageA(list, LVM_EDITLABEL, 2, 0), 0) << "no item 2";
    HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABEL, 1, 0));
    ASSERT_NE(edit, nullptr);
    // Editing item 1 selects and focuses it, and the editor is the one LVM_GETEDITCONTROL reports.
    EXPECT_EQ(ListItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0)), edit);
}

TEST_F(ListEditTest, TheOwnerMayRefuseTheEditOrItsText) {
    HWND list = EditableList();
    bool refuseBegin = true;
    LRESULT endAnswer = FALSE;
    std::vector<bool> endTexts;  // whether LVN_ENDLABELEDIT carried a text
    // Replaces EditableList's owner. Begin is refused while refuseBegin is true, and the end is
    // answered with endAnswer, FALSE, which declines the text.
    owner = [&](const NMHDR* header, LRESULT* result) {
        if (header->code == LVN_BEGINLABELEDIT) {
            *result = refuseBegin;
            return true;
        }
        if (header->code == LVN_ENDLABELEDIT) {
            endTexts.push_back(reinterpret_cast<const NMLVDISPINFO*>(header)->item.pszText != nullptr);
            *result = endAnswer;
            return true;
        }
        return false;
    };
    SetFocus(list);
    // A refused begin returns no editor and leaves none behind.
    EXPECT_EQ(SendMessageA(list, LVM_EDITLABEL, 0, 0), 0) << "refused at the beginning";
    EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), 0);
    refuseBegin = false;
    struct Case {
        const char* what;
        WPARAM key;
        bool textCarried;
    };
    // Escape ends the edit with no text. Enter carries the typed text, which the owner declines.
    // Either way the item keeps "test" and the editor is destroyed.
    const Case cases[] = {
        {"escape cancels: no text", VK_ESCAPE, false},
        {"enter, owner declines the text", VK_RETURN, true},
    };
    for (const Case& c : cases) {
        endTexts.clear();
        SetFocus(list);
        HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABEL, 0, 0));
        ASSERT_NE(edit, nullptr) << c.what;
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed"));
        SendMessageA(edit, WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(endTexts, std::vector<bool>{c.textCarried}) << c.what;
        EXPECT_EQ(ListItemText(list, 0), "test") << c.what;
        EXPECT_FALSE(IsWindow(edit)) << c.what;
    }
}

}  // namespace
}  // namespace corvale::controls::testing
