// The list box as the system documents it, family by family: the selection state each
// selection style reports, adding and sorting through the owner, reserved storage,
// LB_SETCURSEL / LB_SETSEL / LB_SELITEMRANGE, heights, hit-testing and the horizontal bar,
// virtual lists with drawing switched off, and the keyboard's search.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/controls/list_box.h"
#include "platform/core/process_api.h"
#include "platform/core/program_paths.h"
#include "platform/core/win_error.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Id under which CommandCodesFrom finds a list's notices; tests that need a second or third list
// use kListId + 1 and + 2.
constexpr int kListId = 1;
// 300 characters, so LB_GETTEXT into a 400-byte buffer must give back all of a string longer than
// 256.
const std::string kLongText(300, 'x');

// (LB_GETCURSEL, LB_GETANCHORINDEX, LB_GETCARETINDEX, LB_GETSELCOUNT)
using Query = std::array<LRESULT, 4>;

// Formats a Query as "(cursel, anchor, caret, selcount)", so a failed comparison shows all four
// values side by side.
std::string Show(const Query& q) {
    return "(" + std::to_string(q[0]) + ", " + std::to_string(q[1]) + ", " + std::to_string(q[2]) + ", " +
           std::to_string(q[3]) + ")";
}

class ListBoxFidelityTest : public ControlTest {
protected:
    // The standard list: notifying, with a border and a vertical bar, four strings, the
    // last longer than 256 characters.
    HWND Standard(DWORD style, RECT r = RECT{0, 0, 100, 100}) {
        HWND list = Create(WC_LISTBOX, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | style, r, kListId);
        // Added in this order without LBS_SORT, so the four strings keep indexes 0 to 3.
        for (const char* text : {"First added", "Second added", "Third added", kLongText.c_str()})
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        return list;
    }
    // Sends the four queries in the order Query names them. Lists without a multiple selection
    // answer LB_ERR to LB_GETSELCOUNT, which the tables write as E.
    static Query Ask(HWND list) {
        return Query{SendMessageA(list, LB_GETCURSEL, 0, 0), SendMessageA(list, LB_GETANCHORINDEX, 0, 0),
                     SendMessageA(list, LB_GETCARETINDEX, 0, 0), SendMessageA(list, LB_GETSELCOUNT, 0, 0)};
    }
    // Sends the press and the release straight to the list at the item's top-left corner, taken
    // from LB_GETITEMRECT, so the click lands on that item.
    static void ClickItem(HWND list, int index) {
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left, r.top));
        SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(r.left, r.top));
    }
    // Delivers the key down and up directly to the list, with zero repeat and scan fields in
    // lParam.
    static void Key(HWND list, WPARAM key) {
        SendMessageA(list, WM_KEYDOWN, key, 0);
        SendMessageA(list, WM_KEYUP, key, 0);
    }
    // LB_GETSEL for each item in index order, 1 when selected and 0 when not, so a whole selection
    // compares as one vector.
    static std::vector<int> Selection(HWND list) {
        std::vector<int> out;
        int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<int>(SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0)));
        return out;
    }
    // Reads the current selection's text into 64 bytes, enough for the short strings of the tests
    // that call this. With no selection the index is LB_ERR, which LB_GETTEXT refuses.
    static std::string SelectedText(HWND list) {
        LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
        char buffer[64] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // Reads only the range of the given bar; the expectation fails the test if GetScrollInfo has
    // no information to give.
    static SCROLLINFO Range(HWND list, int bar) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE;
        EXPECT_TRUE(GetScrollInfo(list, bar, &info));
        return info;
    }
    // True only when all the given bits are set, so passing two bits asks for both.
    static bool HasStyle(HWND hwnd, DWORD bits) { return (GetWindowLongA(hwnd, GWL_STYLE) & bits) == bits; }
};

TEST_F(ListBoxFidelityTest, EachSelectionStyleReportsItsStateAfterAClickAndAnArrow) {
    // LB_ERR, written E: single-selection lists, and each LBS_NOSEL kind, answer it to
    // LB_GETSELCOUNT.
    constexpr LRESULT E = LB_ERR;
    struct Case {
        const char* what;
        DWORD style;
        Query fresh;
        Query clicked;
        Query down;
    };
    // Each row gives (cursel, anchor, caret, selcount) fresh, after clicking item 1, and after one
    // Down arrow. In a multiple-selection list a fresh LB_GETCURSEL reports the caret, 0, not -1.
    // There the arrow moves only the caret to 2, while item 1 stays selected and the anchor stays
    // at 1. In an extended list the arrow moves the anchor too and selects item 2 alone, so the
    // count stays 1. LBS_NOSEL answers exactly as a single list does, whatever other selection
    // bits are set.
    const Case cases[] = {
        {"single", 0, {-1, -1, 0, E}, {1, 1, 1, E}, {2, 2, 2, E}},
        {"multiple: the arrow moves the focus only", LBS_MULTIPLESEL, {0, -1, 0, 0}, {1, 1, 1, 1}, {2, 1, 2, 1}},
        {"extended: the selection and anchor follow", LBS_EXTENDEDSEL, {0, -1, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 1}},
        {"extended and multiple", LBS_EXTENDEDSEL | LBS_MULTIPLESEL, {0, -1, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 1}},
        {"no selection", LBS_NOSEL, {-1, -1, 0, E}, {1, 1, 1, E}, {2, 2, 2, E}},
        {"no selection, multiple", LBS_NOSEL | LBS_MULTIPLESEL, {-1, -1, 0, E}, {1, 1, 1, E}, {2, 2, 2, E}},
        {"no selection, extended", LBS_NOSEL | LBS_EXTENDEDSEL, {-1, -1, 0, E}, {1, 1, 1, E}, {2, 2, 2, E}},
        {"no selection, both", LBS_NOSEL | LBS_EXTENDEDSEL | LBS_MULTIPLESEL, {-1, -1, 0, E}, {1, 1, 1, E},
         {2, 2, 2, E}},
    };
    for (const Case& c : cases) {
        HWND list = Standard(c.style);
        EXPECT_EQ(Show(Ask(list)), Show(c.fresh)) << c.what << ": fresh";
        ClickItem(list, 1);
        EXPECT_EQ(Show(Ask(list)), Show(c.clicked)) << c.what << ": after the click";
        Key(list, VK_DOWN);
        EXPECT_EQ(Show(Ask(list)), Show(c.down)) << c.what << ": after VK_DOWN";
        // Each case gets a new list, so one style's state cannot carry into the next case.
        DestroyWindow(list);
    }
}

TEST_F(ListBoxFidelityTest, StringsComeBackWholeAndBadIndexesDeleteNothing) {
    HWND list = Standard(0);
    const std::string added[] = {"First added", "Second added", "Third added", kLongText};
    for (int i = 0; i < 4; ++i) {
        // The 400-byte buffer has room for the 300 characters. The returned length leaves out the
        // terminator, so it equals size().
        std::string text(400, '\0');
        LRESULT length = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        EXPECT_EQ(length, static_cast<LRESULT>(added[i].size())) << i;
        EXPECT_EQ(text.c_str(), added[i]) << i;
    }
    // -1 and the count, 4, both name no item; each is refused with LB_ERR and the count stays 4.
    for (WPARAM bad : {static_cast<WPARAM>(-1), WPARAM{4}})
        EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, bad, 0), LB_ERR) << static_cast<int>(bad);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 4);

    // A list with no parent and style 0, so without LBS_HASSTRINGS or sorting, still takes a
    // string and answers its index, 0.
    HWND plain = CreateWindowExA(0, WC_LISTBOX, "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageA(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("hi")), 0);
    DestroyWindow(plain);
}

TEST_F(ListBoxFidelityTest, ASortedListOfStringsAnswersTheSortedIndexAndTellsTheParentNothing) {
    HWND list = Create(WC_LISTBOX, "", LBS_HASSTRINGS | LBS_SORT, RECT{0, 0, 100, 100}, kListId);
    // The notices and messages caused by creation are cleared, so only what the additions send is
    // checked.
    s_notices.clear();
    s_parentMessages.clear();
    std::vector<LRESULT> got;
    // Sorted as added: "item 2" goes to 0, "item 0" goes before it at 0, and "item 1" lands
    // between them at 1.
    for (const char* text : {"item 2", "item 0", "item 1"})
        got.push_back(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    EXPECT_EQ(got, (std::vector<LRESULT>{0, 0, 1}));
    EXPECT_TRUE(s_notices.empty()) << Describe(s_notices);
    // A list that keeps and compares its own strings asks its parent for neither measuring nor
    // comparing.
    for (UINT msg : s_parentMessages)
        EXPECT_TRUE(msg != WM_MEASUREITEM && msg != WM_COMPAREITEM) << user::MessageName(msg);
}

// The owner measures each new item and compares it, as item 2 with the id -1, with the
// list's items (item 1), from the first one on.
TEST_F(ListBoxFidelityTest, ASortedOwnerDrawnListMeasuresAndComparesInOrder) {
    // One message the owner got: wParam (the list id), the first item's id and data, and for
    // comparisons also the second item's id and data and the list window. The data are the string
    // pointers handed to LB_ADDSTRING, read back as text.
    struct Asked {
        UINT msg;
        WPARAM wParam;
        UINT id1;
        std::string data1;
        UINT id2;
        std::string data2;
        HWND item;
    };
    std::vector<Asked> asked;
    // Answering -1 to each WM_COMPAREITEM ranks the existing item before the new one. Each new
    // item therefore sorts to the end, and the indexes come back as 0, 1, 2.
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            asked.push_back({msg, wParam, m->itemID, reinterpret_cast<const char*>(m->itemData), 0, "", nullptr});
            return false;
        }
        if (msg == WM_COMPAREITEM) {
            auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
            asked.push_back({msg, wParam, c->itemID1, reinterpret_cast<const char*>(c->itemData1), c->itemID2,
                             reinterpret_cast<const char*>(c->itemData2), c->hwndItem});
            *result = -1;
            return true;
        }
        return false;
    };
    HWND list = Create(WC_LISTBOX, "", LBS_OWNERDRAWVARIABLE | LBS_SORT, RECT{0, 0, 100, 100}, kListId);
    static const char* const kItems[] = {"item 0", "item 1", "item 2"};
    std::vector<LRESULT> got;
    for (const char* text : kItems)
        got.push_back(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    EXPECT_EQ(got, (std::vector<LRESULT>{0, 1, 2}));
    // A new item not yet in the list is named -1 in the comparison.
    const UINT kNew = static_cast<UINT>(-1);
    struct Want {
        UINT msg;
        UINT id1;
        std::string data1;
        UINT id2;
        std::string data2;
    };
    // The first add has nothing to compare with, so it is only measured. Each later add compares
    // the new item with each existing item in turn from index 0, then is measured under the index
    // it gets. That is why "item 2" is compared twice before its WM_MEASUREITEM with id 2.
    const Want want[] = {
        {WM_MEASUREITEM, 0, "item 0", 0, ""},           {WM_COMPAREITEM, 0, "item 0", kNew, "item 1"},
        {WM_MEASUREITEM, 1, "item 1", 0, ""},           {WM_COMPAREITEM, 0, "item 0", kNew, "item 2"},
        {WM_COMPAREITEM, 1, "item 1", kNew, "item 2"}, {WM_MEASUREITEM, 2, "item 2", 0, ""},
    };
    ASSERT_EQ(asked.size(), std::size(want));
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(user::MessageName(asked[i].msg), user::MessageName(want[i].msg)) << i;
        EXPECT_EQ(asked[i].wParam, WPARAM{kListId}) << i;
        EXPECT_EQ(asked[i].id1, want[i].id1) << i;
        EXPECT_EQ(asked[i].data1, want[i].data1) << i;
        if (want[i].msg == WM_COMPAREITEM) {
            EXPECT_EQ(asked[i].id2, want[i].id2) << i;
            EXPECT_EQ(asked[i].data2, want[i].data2) << i;
            EXPECT_EQ(asked[i].item, list) << i;
        }
    }
    // With LBS_HASSTRINGS the string is kept as the item's text, and the item's data stays 0.
    s_handler = nullptr;
    HWND strings =
        Create(WC_LISTBOX, "", LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_HASSTRINGS, RECT{0, 0, 100, 100}, kListId + 1);
    SendMessageA(strings, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item 0"));
    EXPECT_EQ(SendMessageA(strings, LB_GETITEMDATA, 0, 0), 0) << "the string is not the item's data";
}

TEST_F(ListBoxFidelityTest, GetListBoxInfoAsksTheListOnceForItsRowsPerColumn) {
    HWND list = Standard(0);
    user::MessageSpy spy;
    spy.Watch(list);
    // The spy counts LB_GETLISTBOXINFO messages: GetListBoxInfo must send exactly one, and this
    // list must answer with a positive value.
    EXPECT_GT(GetListBoxInfo(list), 0u);
    size_t asked = 0;
    for (const user::SpyMessage& m : spy.Messages())
        asked += m.message == LB_GETLISTBOXINFO;
    EXPECT_EQ(asked, 1u);
}

TEST_F(ListBoxFidelityTest, InitStorageReservesSlotsAndGrowsOnlyWhenNoneIsFree) {
    for (DWORD style : {DWORD{LBS_HASSTRINGS}, DWORD{LBS_NODATA | LBS_OWNERDRAWFIXED}}) {
        HWND list = Create(WC_LISTBOX, "", style, RECT{0, 0, 100, 100}, kListId);
        // The answer is the total number of slots reserved, at least the 100 asked for.
        LRESULT n = SendMessageA(list, LB_INITSTORAGE, 100, 0);
        EXPECT_GE(n, 100) << std::hex << style;
        // While free slots remain, asking for 0, n or 42 more answers the same total n, so
        // reserving does not grow storage that is still unused.
        for (WPARAM more : {WPARAM{0}, static_cast<WPARAM>(n), WPARAM{42}})
            EXPECT_EQ(SendMessageA(list, LB_INITSTORAGE, more, 0), n) << std::hex << style << " " << more;
        // Fills all but one slot. A reservation of 1 still fits within n, and the next add takes
        // index n - 1, using the last free slot.
        for (LRESULT i = 0; i < n - 1; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
        EXPECT_EQ(SendMessageA(list, LB_INITSTORAGE, 1, 0), n) << std::hex << style;
        EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x")), n - 1) << std::hex << style;
        EXPECT_EQ(SendMessageA(list, LB_INITSTORAGE, 0, 0), n) << std::hex << style;
        // With no slot free, one more slot grows the total past n. The same holds for a plain list
        // of strings and for a virtual LBS_NODATA list.
        EXPECT_GT(SendMessageA(list, LB_INITSTORAGE, 1, 0), n) << std::hex << style;
        DestroyWindow(list);
    }
}

TEST_F(ListBoxFidelityTest, SetCurSelLeavesTheAnchorAndNoSelectionStillReportsTheItem) {
    // LBS_NOINTEGRALHEIGHT keeps the 100-pixel height. Three 32-pixel rows take 96 pixels, so item
    // 2 is already in view and selecting it needs no scroll.
    HWND tall = Create(WC_LISTBOX, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT,
                       RECT{0, 0, 100, 100}, kListId);
    for (int i = 0; i < 4; ++i)
        SendMessageA(tall, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    SendMessageA(tall, LB_SETITEMHEIGHT, 0, 32);
    // LB_SETCURSEL selects without setting the anchor, which stays at -1 before and after.
    EXPECT_EQ(SendMessageA(tall, LB_GETANCHORINDEX, 0, 0), -1);
    EXPECT_EQ(SendMessageA(tall, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(GetScrollPos(tall, SB_VERT), 0) << "the item was in view already";
    EXPECT_EQ(SendMessageA(tall, LB_GETANCHORINDEX, 0, 0), -1);

    HWND single = Standard(0);
    EXPECT_EQ(SendMessageA(single, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(single, LB_GETANCHORINDEX, 0, 0), -1);

    // An LBS_NOSEL list still lets the program select. LB_SETCURSEL answers the index, and
    // LB_GETSEL and LB_GETCURSEL then report it, though a fresh one reports no selection.
    HWND none = Standard(LBS_NOSEL);
    EXPECT_EQ(SendMessageA(none, LB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageA(none, LB_GETSEL, 0, 0), 0);
    for (int index : {2, 3}) {
        EXPECT_EQ(SendMessageA(none, LB_SETCURSEL, static_cast<WPARAM>(index), 0), index);
        EXPECT_EQ(SendMessageA(none, LB_GETSEL, static_cast<WPARAM>(index), 0), 1) << index;
        EXPECT_EQ(SendMessageA(none, LB_GETCURSEL, 0, 0), index);
    }
}

TEST_F(ListBoxFidelityTest, SetSelMovesAnchorAndCaretAndRangesLeaveThem) {
    for (DWORD style : {DWORD{LBS_EXTENDEDSEL}, DWORD{LBS_MULTIPLESEL}}) {
        HWND list = Standard(style);
        for (int index : {0, 1}) {
            // LB_SETSEL takes the flag in wParam and the index in lParam. In both multiple kinds
            // it moves the anchor and the caret to that index.
            EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, index), 0) << std::hex << style;
            EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), index) << std::hex << style;
            EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), index) << std::hex << style;
        }
        DestroyWindow(list);
    }
    HWND list = Standard(LBS_EXTENDEDSEL);
    // LB_SELITEMRANGE selects items 1 and 2 but leaves cursel, anchor and caret as a fresh list
    // has them: (0, -1, 0), now with a count of 2.
    EXPECT_EQ(SendMessageA(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2)), LB_OKAY);
    EXPECT_EQ(Show(Ask(list)), Show(Query{0, -1, 0, 2}));

    // The words are unsigned, a reversed pair is swapped and the end is clipped to the items.
    struct Range {
        int first;
        int last;
        LRESULT count;
    };
    // Traces against four items: 0..4 clips to 0..3, four selected. 2..10 gives items 2 and 3.
    // 4..10 starts past the end, none. 10..1 swaps to 1..10 and clips to 1..3, three. -1 is the
    // word 0xFFFF, so 1..-1 is 1..0xFFFF, three. -5 is 0xFFFB, above 5, so the pair swaps to
    // 5..0xFFFB, which starts past the end: none.
    const Range ranges[] = {{0, 4, 4}, {2, 10, 2}, {4, 10, 0}, {10, 1, 3}, {1, -1, 3}, {-5, 5, 0}};
    for (const Range& r : ranges) {
        HWND fresh = Standard(LBS_EXTENDEDSEL);
        EXPECT_EQ(SendMessageA(fresh, LB_SELITEMRANGE, TRUE, MAKELPARAM(r.first, r.last)), LB_OKAY);
        EXPECT_EQ(SendMessageA(fresh, LB_GETSELCOUNT, 0, 0), r.count) << r.first << ".." << r.last;
        DestroyWindow(fresh);
    }
}

// The selection kind is taken at creation: flipping the style bits later changes nothing.
TEST_F(ListBoxFidelityTest, TheSelectionKindAnswersItsMessagesAndIsFixedAtCreation) {
    constexpr DWORD kKinds[] = {0, LBS_MULTIPLESEL, LBS_EXTENDEDSEL, LBS_MULTIPLESEL | LBS_EXTENDEDSEL};
    // Each selection kind is tried on a plain list and on a virtual LBS_NODATA owner-drawn one.
    for (DWORD data : {DWORD{0}, DWORD{LBS_NODATA | LBS_OWNERDRAWFIXED}}) {
        for (DWORD kind : kKinds) {
            // Multiple, extended or both count as multi; only style 0 is single.
            bool multi = kind != 0;
            HWND list = Create(WC_LISTBOX, "", kind | data, RECT{0, 0, 100, 100}, kListId);
            for (LRESULT i = 0; i < 3; ++i)
                EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")),
                          i);
            std::string what = "style " + std::to_string(kind | data);
            // A multiple-selection list refuses LB_SETCURSEL, and a single one refuses
            // LB_SELITEMRANGE. The multi list therefore ends with items 0 and 2 selected, and the
            // single one with item 2 only.
            EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 2, 0), multi ? LB_ERR : 2) << what;
            EXPECT_EQ(SendMessageA(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 0)), multi ? LB_OKAY : LB_ERR) << what;
            EXPECT_EQ(SendMessageA(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(2, 2)), multi ? LB_OKAY : LB_ERR) << what;
            EXPECT_EQ(Selection(list), multi ? (std::vector<int>{1, 0, 1}) : (std::vector<int>{0, 0, 1})) << what;

            // Flips to the other kind: a multi list loses both bits, and a single list gains
            // LBS_EXTENDEDSEL.
            DWORD flipped = (GetWindowLongA(list, GWL_STYLE) & ~(LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) |
                            (multi ? 0 : LBS_EXTENDEDSEL);
            SetWindowLongA(list, GWL_STYLE, static_cast<LONG>(flipped));
            // Each answer checked after the flip matches the kind chosen at creation. The multi
            // list still counts 2, refuses LB_SETCURSEL and turns items 1 and 2 to give {1, 1, 0}.
            // The single list still refuses ranges and moves its selection to item 0.
            EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), multi ? 2 : LB_ERR) << what;
            EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), multi ? LB_ERR : 0) << what;
            EXPECT_EQ(SendMessageA(list, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 1)), multi ? LB_OKAY : LB_ERR) << what;
            EXPECT_EQ(SendMessageA(list, LB_SELITEMRANGE, FALSE, MAKELPARAM(2, 2)), multi ? LB_OKAY : LB_ERR) << what;
            EXPECT_EQ(Selection(list), multi ? (std::vector<int>{1, 1, 0}) : (std::vector<int>{1, 0, 0})) << what;
            DestroyWindow(list);
        }
    }
}

TEST_F(ListBoxFidelityTest, ItemHeights) {
    HWND variable = Create(WC_LISTBOX, "", LBS_OWNERDRAWVARIABLE, RECT{0, 0, 100, 100}, kListId);
    // The font's text metrics give an upper bound: an empty variable owner-drawn list answers a
    // positive height no taller than tmHeight, even for indexes 5 and -5 that name no item.
    HDC dc = GetDC(variable);
    TEXTMETRICA metrics{};
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(variable, WM_GETFONT, 0, 0)));
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(variable, dc);
    for (int index : {0, 5, -5}) {
        LRESULT height = SendMessageA(variable, LB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0);
        EXPECT_GT(height, 0) << index;
        EXPECT_LE(height, metrics.tmHeight) << index;
    }

    HWND plain = Create(WC_LISTBOX, "", 0, RECT{0, 0, 100, 100}, kListId + 1);
    SendMessageA(plain, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    // In a list that is not variable owner-drawn, LB_SETITEMHEIGHT sets the one shared height. The
    // height sits in the low word of lParam, so MAKELPARAM(0, 30) is a height of 0, refused with
    // -1, and 20 stays.
    EXPECT_EQ(SendMessageA(plain, LB_SETITEMHEIGHT, 0, 20), 0);
    EXPECT_EQ(SendMessageA(plain, LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(SendMessageA(plain, LB_SETITEMHEIGHT, 0, MAKELPARAM(0, 30)), -1);
    EXPECT_EQ(SendMessageA(plain, LB_GETITEMHEIGHT, 0, 0), 20);

    // Fixed wins over variable: all items share one height.
    HWND both = Create(WC_LISTBOX, "", LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE, RECT{0, 0, 100, 100}, kListId + 2);
    // The LBS_OWNERDRAWVARIABLE bit stays in the style even though the list acts as fixed.
    EXPECT_TRUE(HasStyle(both, LBS_OWNERDRAWVARIABLE));
    EXPECT_EQ(SendMessageA(both, LB_INSERTSTRING, static_cast<WPARAM>(-1), 0), 0);
    EXPECT_EQ(SendMessageA(both, LB_INSERTSTRING, static_cast<WPARAM>(-1), 0), 1);
    EXPECT_EQ(SendMessageA(both, LB_SETITEMHEIGHT, 0, 13), LB_OKAY);
    EXPECT_EQ(SendMessageA(both, LB_GETITEMHEIGHT, 0, 0), 13);
    // Setting item 1's height changes item 0's too, because the list holds one height for all its
    // items.
    EXPECT_EQ(SendMessageA(both, LB_SETITEMHEIGHT, 1, 42), LB_OKAY);
    EXPECT_EQ(SendMessageA(both, LB_GETITEMHEIGHT, 0, 0), 42);
    EXPECT_EQ(SendMessageA(both, LB_GETITEMHEIGHT, 1, 0), 42);
}

TEST_F(ListBoxFidelityTest, AnEmptyListHasNoItemAtAnyPointAndItemRectTellsVisibility) {
    // A parentless 600-by-100 popup with no items.
    HWND empty = CreateWindowExA(0, WC_LISTBOX, "", WS_POPUP | LBS_NOINTEGRALHEIGHT, 0, 0, 600, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    for (POINT p : {POINT{30, 30}, POINT{700, 30}, POINT{30, 300}})
        EXPECT_EQ(SendMessageA(empty, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y)), MAKELONG(0xFFFF, 1)) << p.x << "," << p.y;
    DestroyWindow(empty);

    HWND list = Create(WC_LISTBOX, "", LBS_NOINTEGRALHEIGHT, RECT{0, 0, 100, 100}, kListId);
    for (int i = 0; i < 8; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // Four and a half rows tall; with 16-pixel rows, for example, that is 72 pixels. With the top
    // index at 1, item 5 spans 64 to 80 and is cut off, and item 6 starts at 80, below the bottom.
    SetWindowPos(list, nullptr, 0, 0, 100, height * 9 / 2, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(list, LB_SETTOPINDEX, 1, 0);
    RECT r{};
    // LB_GETITEMRECT answers 1 for an item at least partly in view and 0 for one out of view,
    // rather than LB_ERR.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r)), 1) << "partly visible";
    EXPECT_EQ(SendMessageA(list, LB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&r)), 0) << "hidden";
}

TEST_F(ListBoxFidelityTest, TheHorizontalBarShowsForAnExtentWiderThanTheList) {
    // Even without WS_HSCROLL the horizontal bar answers a range, here 0 to 100, and there is no
    // extent.
    HWND vertical = Create(WC_LISTBOX, "", WS_VSCROLL, RECT{0, 0, 100, 100}, kListId);
    EXPECT_EQ(SendMessageA(vertical, LB_GETHORIZONTALEXTENT, 0, 0), 0);
    SCROLLINFO range = Range(vertical, SB_HORZ);
    EXPECT_EQ(range.nMin, 0);
    EXPECT_EQ(range.nMax, 100);
    EXPECT_FALSE(HasStyle(vertical, WS_HSCROLL));

    // One step: set the extent (or, at -1, check that the fresh extent is 0), then read the bar's
    // range and whether WS_HSCROLL is on.
    struct Step {
        int extent;  // -1: fresh
        int max;
        bool shown;
    };
    struct Case {
        const char* what;
        DWORD style;
        std::vector<Step> steps;
    };
    // Once an extent is set, the range's max is the extent minus 1: 64 gives 63 and 184 gives 183.
    // Without LBS_DISABLENOSCROLL the bar shows only for 184, wider than the list. With it the bar
    // stays on at each step, and a fresh list's max is 0 rather than 100.
    const Case cases[] = {
        {"hidden while it fits", WS_HSCROLL, {{-1, 100, false}, {64, 63, false}, {184, 183, true}}},
        {"disabled rather than hidden",
         WS_HSCROLL | LBS_DISABLENOSCROLL,
         {{-1, 0, true}, {64, 63, true}, {184, 183, true}, {0, 0, true}}},
    };
    for (const Case& c : cases) {
        HWND list = Create(WC_LISTBOX, "", c.style, RECT{0, 0, 100, 100}, kListId + 1);
        for (const Step& step : c.steps) {
            if (step.extent >= 0)
                SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(step.extent), 0);
            else
                EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), 0) << c.what;
            SCROLLINFO info = Range(list, SB_HORZ);
            EXPECT_EQ(info.nMin, 0) << c.what << " " << step.extent;
            EXPECT_EQ(info.nMax, step.max) << c.what << " " << step.extent;
            EXPECT_EQ(HasStyle(list, WS_HSCROLL), step.shown) << c.what << " " << step.extent;
        }
        DestroyWindow(list);
    }
}

TEST_F(ListBoxFidelityTest, AVirtualListTakesACountRepaintsAndStoresNoData) {
    HWND list = Create(WC_LISTBOX, "", LBS_OWNERDRAWFIXED | LBS_NODATA, RECT{0, 0, 100, 100}, kListId);
    // LB_SETCOUNT is meant for a virtual list. It answers 0, sets the count outright, and
    // invalidates the list on each change, whether up to 100 or down to 99.
    SendMessageA(list, LB_SETCOUNT, 4, 0);
    UpdateWindow(list);
    EXPECT_EQ(SendMessageA(list, LB_SETCOUNT, 100, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 100);
    EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE)) << "invalidated";
    // The update region is cleared first, so the second expectation shows that LB_SETCOUNT to 99
    // invalidates by itself.
    ValidateRect(list, nullptr);
    EXPECT_EQ(SendMessageA(list, LB_SETCOUNT, 99, 0), 0);
    EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE)) << "invalidated again";

    for (DWORD style : {DWORD{LBS_OWNERDRAWFIXED}, DWORD{LBS_HASSTRINGS}}) {
        HWND other = Create(WC_LISTBOX, "", style, RECT{0, 0, 100, 100}, kListId + 1);
        // Lists that are not virtual refuse LB_SETCOUNT with LB_ERR and leave the last error as it
        // was set before the call.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(SendMessageA(other, LB_SETCOUNT, 100, 0), LB_ERR) << std::hex << style;
        EXPECT_EQ(GetLastError(), 0xdeadbeefu) << std::hex << style;
        DestroyWindow(other);
    }

    HWND top = CreateWindowExA(0, WC_LISTBOX, "", LBS_NODATA | LBS_OWNERDRAWFIXED, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    // A virtual list also grows by one for each LB_INSERTSTRING, answering the new index.
    EXPECT_EQ(SendMessageA(top, LB_INSERTSTRING, static_cast<WPARAM>(-1), 0), 0);
    EXPECT_EQ(SendMessageA(top, LB_INSERTSTRING, static_cast<WPARAM>(-1), 0), 1);
    EXPECT_EQ(SendMessageA(top, LB_GETCOUNT, 0, 0), 2);
    for (WPARAM index : {WPARAM{0}, WPARAM{1}}) {
        // LB_SETITEMDATA answers TRUE but keeps nothing. LB_GETITEMDATA then gives 0, and
        // LB_GETTEXT writes a pointer-sized zero over 0x1234, answering the size of a pointer.
        EXPECT_EQ(SendMessageA(top, LB_SETITEMDATA, index, 42), TRUE);
        EXPECT_EQ(SendMessageA(top, LB_GETTEXTLEN, index, 0), static_cast<LRESULT>(sizeof(void*)));
        ULONG_PTR text = 0x1234;
        EXPECT_EQ(SendMessageA(top, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text)),
                  static_cast<LRESULT>(sizeof(void*)));
        EXPECT_EQ(text, 0u) << "zeros are written";
        EXPECT_EQ(SendMessageA(top, LB_GETITEMDATA, index, 0), 0) << "the data is not kept";
    }
    // With no data kept there is nothing to match, so each search message fails for both sought
    // values, 0 and 42.
    for (UINT msg : {UINT{LB_FINDSTRING}, UINT{LB_FINDSTRINGEXACT}, UINT{LB_SELECTSTRING}})
        for (LPARAM sought : {LPARAM{0}, LPARAM{42}})
            EXPECT_EQ(SendMessageA(top, msg, 1, sought), LB_ERR) << user::MessageName(msg) << " " << sought;
    DestroyWindow(top);
}

// With drawing off nothing is drawn; when it comes back, only a change of the contents
// leaves a whole repaint pending.
TEST_F(ListBoxFidelityTest, DrawingOffDrawsNothingAndOnRepaintsOnlyChangedContents) {
    // A message sent while drawing is off, its expected answer, and how many items are drawn once
    // drawing is back on.
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int drawnAfter;
    };
    // Messages that leave the contents alone, WM_PAINT included, leave nothing to draw afterwards.
    // A new count, an added item or a deleted item repaints the items then present: 4, then 5
    // after adding to four, then 3 after deleting one.
    const Case cases[] = {
        {"WM_NULL", WM_NULL, 0, 0, 0, 0},
        {"WM_PAINT", WM_PAINT, 0, 0, 0, 0},
        {"LB_GETCOUNT", LB_GETCOUNT, 0, 0, 4, 0},
        {"LB_SETCOUNT", LB_SETCOUNT, 4, 0, 0, 4},
        {"LB_ADDSTRING", LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("foo"), 4, 5},
        {"LB_DELETESTRING", LB_DELETESTRING, 0, 0, 3, 3},
    };
    for (const Case& c : cases) {
        int drawn = 0;
        // Counts WM_DRAWITEM received by the handler and answers it as handled; drawn is reset
        // after the first paint, so only later drawing counts.
        s_handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
            if (msg != WM_DRAWITEM)
                return false;
            ++drawn;
            *result = TRUE;
            return true;
        };
        HWND list = Create(WC_LISTBOX, "", LBS_OWNERDRAWFIXED | LBS_NODATA, RECT{0, 0, 200, 200}, kListId);
        // The four items are painted once while drawing is on, so nothing is pending when it is
        // switched off.
        SendMessageA(list, LB_SETCOUNT, 4, 0);
        UpdateWindow(list);
        // WM_SETREDRAW answers 0 both when turning drawing off and when turning it back on.
        EXPECT_EQ(SendMessageA(list, WM_SETREDRAW, FALSE, 0), 0) << c.what;
        drawn = 0;
        EXPECT_EQ(SendMessageA(list, c.msg, c.wParam, c.lParam), c.result) << c.what;
        // Forces any pending paint at once; while drawing is off, no WM_DRAWITEM may reach the
        // owner.
        RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW);
        EXPECT_EQ(drawn, 0) << c.what << ": drawn while drawing is off";
        EXPECT_EQ(SendMessageA(list, WM_SETREDRAW, TRUE, 0), 0) << c.what;
        RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW);
        EXPECT_EQ(drawn, c.drawnAfter) << c.what;
        s_handler = nullptr;
        DestroyWindow(list);
    }
}

TEST_F(ListBoxFidelityTest, APressTakesTheMouse) {
    HWND list = Standard(0);
    // A press at (10, 10) makes the list capture the mouse. No button-up is sent, so the test
    // releases the capture itself.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(GetCapture(), list);
    ReleaseCapture();
}

// Each character jumps to the next item it starts (going round); no match leaves the
// selection where it was.
TEST_F(ListBoxFidelityTest, TypingInAnUnsortedListJumpsByInitial) {
    HWND list = Create(WC_LISTBOX, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, RECT{0, 0, 100, 100}, kListId);
    for (const char* text : {"b_eta", "a_lpha", "be_ta", "al_pha", "beta", "alpha", "gamma", "epsilon", "le"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // 'a' with nothing selected finds "a_lpha", the first item starting with a. 'l' finds "le",
    // and 'p' matches nothing, so "le" stays. 'b' goes round past the end to "b_eta", 'e' finds
    // "epsilon", and 't' matches nothing.
    const std::pair<char, const char*> steps[] = {{'a', "a_lpha"}, {'l', "le"},      {'p', "le"},
                                                  {'b', "b_eta"},  {'e', "epsilon"}, {'t', "epsilon"}};
    for (const auto& [typed, selected] : steps) {
        SendMessageA(list, WM_CHAR, static_cast<WPARAM>(typed), 0);
        EXPECT_EQ(SelectedText(list), selected) << "after '" << typed << "'";
    }
}

TEST_F(ListBoxFidelityTest, FindStringMatchesAPrefixWithoutCaseAndDirectoryItems) {
    HWND list = Create(WC_LISTBOX, "", LBS_HASSTRINGS | LBS_SORT, RECT{0, 0, 100, 100}, kListId);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("abci"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("zzz"));
    struct Case {
        const char* sought;
        LRESULT prefix;
        LRESULT exact;
    };
    // LB_FINDSTRING matches a prefix and LB_FINDSTRINGEXACT the whole string, both ignoring case;
    // "zzz" never matches.
    const Case cases[] = {{"ab", 0, -1}, {"abc", 0, -1}, {"abci", 0, 0}, {"ABCI", 0, 0}};
    for (const Case& c : cases) {
        LPARAM text = reinterpret_cast<LPARAM>(c.sought);
        EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), text), c.prefix) << c.sought;
        EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text), c.exact) << c.sought;
    }

    HWND directories = Create(WC_LISTBOX, "", LBS_HASSTRINGS | LBS_SORT, RECT{0, 0, 100, 100}, kListId + 1);
    // Each of the three items, bracketed or not, matches the prefix "abc". A search from item k
    // therefore finds item k + 1, and -1 finds item 0.
    for (const char* text : {"abc", "[abc]", "[-abc-]"})
        SendMessageA(directories, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    const std::pair<int, LRESULT> finds[] = {{-1, 0}, {0, 1}, {1, 2}};
    for (const auto& [after, found] : finds)
        EXPECT_EQ(SendMessageA(directories, LB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>("abc")),
                  found)
            << after;
}

// Every message about one item refuses an index that names none (-1, or the count) with
// LB_ERR and changes nothing.
TEST_F(ListBoxFidelityTest, EveryItemMessageRefusesAnIndexThatNamesNoItem) {
    HWND list = Standard(LBS_EXTENDEDSEL);
    char text[400] = {};
    RECT rect{};
    // -1, the count (4) and 100, well past it, are each refused by each item message.
    for (WPARAM bad : {static_cast<WPARAM>(-1), WPARAM{4}, WPARAM{100}}) {
        int shown = static_cast<int>(bad);
        EXPECT_EQ(SendMessageA(list, LB_GETTEXT, bad, reinterpret_cast<LPARAM>(text)), LB_ERR) << shown;
        EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, bad, 0), LB_ERR) << shown;
        EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, bad, 0), LB_ERR) << shown;
        EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, bad, 42), LB_ERR) << shown;
        EXPECT_EQ(SendMessageA(list, LB_GETSEL, bad, 0), LB_ERR) << shown;
        EXPECT_EQ(SendMessageA(list, LB_GETITEMRECT, bad, reinterpret_cast<LPARAM>(&rect)), LB_ERR) << shown;
        EXPECT_EQ(SendMessageA(list, LB_SETCARETINDEX, bad, 0), LB_ERR) << shown;
        EXPECT_EQ(SendMessageA(list, LB_SETTOPINDEX, bad, 0), LB_ERR) << shown;
    }
    // Index 5 is one past the count of four, so the insert is refused.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 5, reinterpret_cast<LPARAM>("late")), LB_ERR)
        << "past the end of the list";
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 4);
    // The refused LB_SETCARETINDEX and LB_SETTOPINDEX calls left the caret and the top at 0.
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ListBoxFidelityTest, InsertingAndDeletingAnswerTheIndexAndTheCountLeft) {
    HWND list = Create(WC_LISTBOX, "", LBS_HASSTRINGS | LBS_SORT, RECT{0, 0, 100, 100}, kListId);
    for (const char* text : {"beta", "Alpha", "gamma"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    char text[32] = {};
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Alpha") << "sorting ignores case";
    // After "zeta" goes in at 0 the count is 4. -1 then appends at 4, and 5, now equal to the
    // count, appends too.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zeta")), 0)
        << "an insert goes where it is told, even in a sorted list";
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("aardvark")), 4)
        << "-1 is the end";
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 5, reinterpret_cast<LPARAM>("omega")), 5) << "the count is the end";
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 0, 0), 4);
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "zeta");
    // LB_DELETESTRING answers the count left: six items less one gives 5, and one more delete
    // gives 4.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 5) << "the count left";
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 4, 0), 4);
    // An added string's data starts at 0, and LB_SETITEMDATA answers TRUE and reads back.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, 1, 0x1234), TRUE);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 0x1234);
    // LB_RESETCONTENT empties the list, leaves no selection and puts the top back at 0.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
}

// The selection stays on its item while items before it come and go, and goes with it.
TEST_F(ListBoxFidelityTest, TheSelectionFollowsItsItemAndGoesWithIt) {
    HWND list = Standard(0);
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    SendMessageA(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "an item before it deleted";
    SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("new first"));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "an item inserted before it";
    SendMessageA(list, LB_DELETESTRING, 2, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR) << "the selected item deleted";

    // Item 3 stays selected in the multiple list and becomes index 2 when item 1 is deleted.
    HWND multi = Standard(LBS_MULTIPLESEL);
    SendMessageA(multi, LB_SETSEL, TRUE, 3);
    SendMessageA(multi, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(Selection(multi), (std::vector<int>{0, 0, 1}));
}

TEST_F(ListBoxFidelityTest, SetCurSelMinusOneClearsAndAnswersLbErr) {
    HWND list = Standard(0);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // -1 clears the selection, yet the answer is LB_ERR because -1 names no item.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(Selection(list), (std::vector<int>{0, 0, 0, 0}));
}

// -1 stands for every item; the list of selected indexes comes in order, cut to the
// room given.
TEST_F(ListBoxFidelityTest, SetSelMinusOneTakesEveryItemAndGetSelItemsListsThem) {
    for (DWORD style : {DWORD{LBS_MULTIPLESEL}, DWORD{LBS_EXTENDEDSEL}}) {
        HWND list = Standard(style);
        // In LB_SETSEL the index sits in lParam, so -1 there takes all four items, both to select
        // and to deselect.
        EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, -1), LB_OKAY);
        EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 4);
        EXPECT_EQ(SendMessageA(list, LB_SETSEL, FALSE, -1), LB_OKAY);
        EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 0);
        SendMessageA(list, LB_SETSEL, TRUE, 3);
        SendMessageA(list, LB_SETSEL, TRUE, 1);
        // -7 marks the slots the list must not write.
        INT items[4] = {-7, -7, -7, -7};
        EXPECT_EQ(SendMessageA(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
        EXPECT_EQ(items[0], 1);
        EXPECT_EQ(items[1], 3);
        EXPECT_EQ(items[2], -7) << "nothing written past the selection";
        // With room for one, only the first selected index, 1, is written, and the answer is 1.
        EXPECT_EQ(SendMessageA(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(items)), 1);
        EXPECT_EQ(SendMessageA(list, LB_SETANCHORINDEX, 2, 0), LB_OKAY);
        EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), 2);
        EXPECT_EQ(SendMessageA(list, LB_SETCARETINDEX, 0, FALSE), LB_OKAY);
        EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 0);
        DestroyWindow(list);
    }
    HWND single = Standard(0);
    INT items[4] = {};
    // A single-selection list refuses both LB_GETSELITEMS and LB_SETSEL.
    EXPECT_EQ(SendMessageA(single, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), LB_ERR);
    EXPECT_EQ(SendMessageA(single, LB_SETSEL, TRUE, 1), LB_ERR);
}

// The search starts after the item given and comes round to it; -1 searches from the top.
TEST_F(ListBoxFidelityTest, SearchesStartAfterTheItemGivenAndComeRound) {
    HWND list = Create(WC_LISTBOX, "", LBS_HASSTRINGS, RECT{0, 0, 100, 100}, kListId);
    for (const char* text : {"apple", "banana", "Apple", "cherry"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    auto find = [&](UINT msg, int from, const char* text) {
        return SendMessageA(list, msg, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(text));
    };
    // From -1 the search starts at item 0, so "apple" is found there. From 0 it starts at 1 and
    // matches "Apple" at 2, and from 2 it goes round past the end to 0.
    EXPECT_EQ(find(LB_FINDSTRINGEXACT, -1, "apple"), 0);
    EXPECT_EQ(find(LB_FINDSTRINGEXACT, 0, "apple"), 2) << "case is ignored";
    EXPECT_EQ(find(LB_FINDSTRINGEXACT, 2, "apple"), 0) << "comes round";
    EXPECT_EQ(find(LB_FINDSTRING, 1, "ch"), 3);
    EXPECT_EQ(find(LB_FINDSTRING, 3, "ban"), 1);
    EXPECT_EQ(find(LB_FINDSTRING, -1, "kiwi"), LB_ERR);
    // "app" is only a prefix, so the exact search fails.
    EXPECT_EQ(find(LB_FINDSTRINGEXACT, -1, "app"), LB_ERR);

    // LB_SELECTSTRING matches a prefix, ignoring case as LB_FINDSTRING does, then selects the
    // match and answers its index: "CH" selects "cherry" at 3. With no match it changes nothing.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    EXPECT_EQ(find(LB_SELECTSTRING, -1, "kiwi"), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "no match leaves the selection";
    EXPECT_EQ(find(LB_SELECTSTRING, -1, "CH"), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
}

// The user's changes are told to a notifying list's parent; the program's own are not.
TEST_F(ListBoxFidelityTest, OnlyTheUsersSelectionChangesAreNotified) {
    HWND list = Standard(0);
    s_notices.clear();
    // Selecting, scrolling and selecting by string from code raise no LBN_ notice.
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    SendMessageA(list, LB_SETTOPINDEX, 1, 0);
    SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("First"));
    EXPECT_TRUE(CommandCodesFrom(kListId).empty()) << Describe(s_notices);
    ClickItem(list, 1);
    EXPECT_EQ(CommandCodesFrom(kListId), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}))
        << "the press takes the focus first";
    s_notices.clear();
    Key(list, VK_DOWN);
    EXPECT_EQ(CommandCodesFrom(kListId), (std::vector<UINT>{LBN_SELCHANGE}));
    s_notices.clear();
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Sent directly, WM_LBUTTONDBLCLK on item 0 stands for the second press of a double click.
    // Only the presence of LBN_DBLCLK is checked, not the whole sequence.
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
    std::vector<UINT> codes = CommandCodesFrom(kListId);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(LBN_DBLCLK)), codes.end()) << "a double click";
}

TEST_F(ListBoxFidelityTest, GeometrySettersReadBack) {
    HWND list = Standard(LBS_NOINTEGRALHEIGHT);
    EXPECT_EQ(SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(256, 0)), LB_ERR) << "taller than a byte";
    EXPECT_EQ(SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(255, 0)), LB_OKAY);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 255);
    SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(16, 0));
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 16);
    // With 16-pixel rows, y = 24 lies in row 1 (16 to 31). The high word is 0 for a point inside
    // the client area, while x = 500 lies outside it and gives 1.
    LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 16 + 8));
    EXPECT_EQ(LOWORD(hit), 1);
    EXPECT_EQ(HIWORD(hit), 0) << "inside the client area";
    EXPECT_EQ(HIWORD(SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(500, 8))), 1) << "outside it";
    // The extent reads back exactly as set.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, 500, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), 500);
    // Ten more items make fourteen, enough to scroll so that a top index of 3 is accepted and
    // kept.
    for (int i = 0; i < 10; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
    EXPECT_EQ(SendMessageA(list, LB_SETTOPINDEX, 3, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 3);
}

// The keys that move a single selection, each told to the parent as a selection change;
// a key that lands where the selection is changes nothing and tells nothing.
TEST_F(ListBoxFidelityTest, EachMovingKeyChoosesAndTellsTheParent) {
    HWND list = Standard(0);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // Starting from item 1, End goes to 3 and is told. End again stays at 3 and tells nothing,
    // Home goes to 0, and Up at 0 stays and tells nothing. Page Down and Page Up land on 3 and 0
    // in this four-item list.
    struct Case {
        WPARAM key;
        int selected;
        bool told;
    } const cases[] = {{VK_END, 3, true}, {VK_END, 3, false}, {VK_HOME, 0, true},
                       {VK_UP, 0, false}, {VK_NEXT, 3, true},  {VK_PRIOR, 0, true}};
    for (const Case& c : cases) {
        s_notices.clear();
        Key(list, c.key);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.selected) << c.key;
        EXPECT_EQ(CommandCodesFrom(kListId), c.told ? std::vector<UINT>{LBN_SELCHANGE} : std::vector<UINT>{})
            << c.key;
    }
}

TEST_F(ListBoxFidelityTest, SpaceTurnsTheCaretsItemInAMultipleSelection) {
    HWND list = Standard(LBS_MULTIPLESEL);
    // LB_SETCARETINDEX moves the caret without selecting. The first Space then selects item 2 and
    // the second deselects it, and each sends LBN_SELCHANGE.
    SendMessageA(list, LB_SETCARETINDEX, 2, 0);
    s_notices.clear();
    Key(list, VK_SPACE);
    EXPECT_EQ(Selection(list), (std::vector<int>{0, 0, 1, 0}));
    Key(list, VK_SPACE);
    EXPECT_EQ(Selection(list), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(CommandCodesFrom(kListId), (std::vector<UINT>{LBN_SELCHANGE, LBN_SELCHANGE}));
}

// A list that wants the keyboard asks its owner about each key first: -2 means the owner
// handled it, -1 (what a window that does not answer gives) leaves the list its own way.
TEST_F(ListBoxFidelityTest, AListWantingTheKeyboardAsksItsOwnerFirst) {
    HWND list = Standard(LBS_WANTKEYBOARDINPUT);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    std::vector<std::pair<WPARAM, LPARAM>> asked;
    LRESULT answer = -2;
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (msg != WM_VKEYTOITEM)
            return false;
        asked.emplace_back(wParam, lParam);
        *result = answer;
        return true;
    };
    Key(list, VK_DOWN);
    ASSERT_EQ(asked.size(), 1u);
    // WM_VKEYTOITEM carries the key in the low word and the caret index, 1, in the high word, with
    // the list's handle in lParam.
    EXPECT_EQ(asked[0].first, MAKEWPARAM(VK_DOWN, 1)) << "the key and the caret";
    EXPECT_EQ(asked[0].second, reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "-2: the owner handled it";
    answer = -1;
    Key(list, VK_DOWN);
    // -1 lets Down take its usual effect, moving the selection from 1 to 2.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "-1: the list's own way";
    s_handler = nullptr;
    Key(list, VK_END);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3) << "an owner that does not answer leaves the list its way";
}

// An owner-drawn list without strings has nothing to search: it asks its owner which
// item a character names.
TEST_F(ListBoxFidelityTest, AnOwnerDrawnListWithoutStringsAsksWhichItemACharacterNames) {
    HWND list = Create(WC_LISTBOX, "", LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT, RECT{0, 0, 100, 100}, kListId);
    // Without LBS_HASSTRINGS each value 100 + i is kept as the item's data, not read as a string.
    for (int i = 0; i < 4; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(100 + i));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    std::vector<WPARAM> asked;
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        // Drawing and measuring are answered as handled, so the owner-drawn items get their
        // answers here.
        if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM) {
            *result = TRUE;
            return true;
        }
        if (msg != WM_CHARTOITEM)
            return false;
        // The owner answers item 2 to each character. The wParam holds the character in its low
        // word and the caret index, 0, in its high word.
        EXPECT_EQ(lParam, reinterpret_cast<LPARAM>(list));
        asked.push_back(wParam);
        *result = 2;
        return true;
    };
    SendMessageA(list, WM_CHAR, 'c', 0);
    EXPECT_EQ(asked, (std::vector<WPARAM>{MAKEWPARAM('c', 0)}));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "the item the owner named";
    s_handler = nullptr;
}

// Without LBS_NOTIFY the parent hears nothing of clicks and double clicks, but still of
// the focus coming and going.
TEST_F(ListBoxFidelityTest, WithoutNotifyOnlyTheFocusIsTold) {
    HWND list = Create(WC_LISTBOX, "", WS_VSCROLL | WS_BORDER, RECT{0, 0, 100, 100}, kListId);
    for (const char* text : {"a", "b", "c"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // A button holds the focus before and after, so the list gains the focus once and loses it
    // once.
    HWND other = Create(WC_BUTTON, "other", BS_PUSHBUTTON, RECT{0, 110, 60, 130}, kListId + 1);
    SetFocus(other);
    s_notices.clear();
    ClickItem(list, 1);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
    SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
    Key(list, VK_UP);
    SetFocus(other);
    // The click chose item 1, the double click item 2, and Up went back to 1. Of all that, only
    // LBN_SETFOCUS and LBN_KILLFOCUS reached the parent.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the clicks and the key still chose";
    EXPECT_EQ(CommandCodesFrom(kListId), (std::vector<UINT>{LBN_SETFOCUS, LBN_KILLFOCUS}));
}

// The bars come and go with the need for them: the horizontal one with an extent wider
// than the list, the vertical one with more items than fit; LBS_DISABLENOSCROLL keeps
// the vertical one, disabled, when nothing scrolls.
TEST_F(ListBoxFidelityTest, EachBarShowsOnlyWhileThereIsSomethingToScroll) {
    HWND wide = Create(WC_LISTBOX, "", WS_HSCROLL, RECT{0, 0, 100, 100}, kListId);
    // 184 is wider than the 100-pixel list, so the bar appears; an extent of 0 fits again.
    SendMessageA(wide, LB_SETHORIZONTALEXTENT, 184, 0);
    EXPECT_TRUE(HasStyle(wide, WS_HSCROLL));
    SendMessageA(wide, LB_SETHORIZONTALEXTENT, 0, 0);
    EXPECT_FALSE(HasStyle(wide, WS_HSCROLL)) << "hidden again once the extent fits";

    struct Case {
        const char* what;
        DWORD style;
        bool shownWhileItFits;
    } const cases[] = {{"hidden", 0, false}, {"disabled", LBS_DISABLENOSCROLL, true}};
    for (const Case& c : cases) {
        // One item fits and 21 do not. Emptying the list returns it to the one-item state, bar
        // hidden or kept disabled by the style.
        HWND list = Create(WC_LISTBOX, "", WS_VSCROLL | LBS_NOINTEGRALHEIGHT | c.style, RECT{0, 0, 100, 100},
                           kListId + 1);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
        EXPECT_EQ(HasStyle(list, WS_VSCROLL), c.shownWhileItFits) << c.what << ": one item";
        for (int i = 0; i < 20; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("more"));
        EXPECT_TRUE(HasStyle(list, WS_VSCROLL)) << c.what << ": more than fit";
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        EXPECT_EQ(HasStyle(list, WS_VSCROLL), c.shownWhileItFits) << c.what << ": emptied";
        DestroyWindow(list);
    }
}

// A selection the program sets out of sight is scrolled into view.
TEST_F(ListBoxFidelityTest, SetCurSelBringsTheItemIntoView) {
    HWND list = Create(WC_LISTBOX, "", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, RECT{0, 0, 100, 100}, kListId);
    for (int i = 0; i < 30; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    // Item 20 of 30 lies below the view, so selecting it must scroll until its whole rectangle is
    // inside the client area.
    SendMessageA(list, LB_SETCURSEL, 20, 0);
    RECT r{};
    EXPECT_EQ(SendMessageA(list, LB_GETITEMRECT, 20, reinterpret_cast<LPARAM>(&r)), TRUE);
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, client.bottom) << "the whole item in view";
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
    // Selecting item 0 scrolls back to the top.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0) << "back up to the first";
}

// A list of strings tells its owner of each item going whose data is not zero, whether
// deleted, emptied away or destroyed with the list.
TEST_F(ListBoxFidelityTest, ItemsWithDataAreToldToTheOwnerAsTheyGo) {
    // One WM_DELETEITEM as received: wParam, control type, control id, item index, list window and
    // item data.
    struct Gone {
        WPARAM id;
        UINT type, ctlId, item;
        HWND from;
        ULONG_PTR data;
        bool operator==(const Gone&) const = default;
    };
    std::vector<Gone> gone;
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DELETEITEM)
            return false;
        auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
        gone.push_back({wParam, d->CtlType, d->CtlID, d->itemID, d->hwndItem, d->itemData});
        *result = TRUE;
        return true;
    };
    HWND list = Create(WC_LISTBOX, "", LBS_HASSTRINGS, RECT{0, 0, 100, 100}, kListId);
    for (const char* text : {"a", "b", "c", "d", "e"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(list, LB_SETITEMDATA, 1, 0x11);
    SendMessageA(list, LB_SETITEMDATA, 3, 0x33);
    SendMessageA(list, LB_SETITEMDATA, 4, 0x44);
    // "a" has data 0 and goes unreported. After it goes, "b" with 0x11 is item 0 and is reported
    // with index 0.
    SendMessageA(list, LB_DELETESTRING, 0, 0);
    EXPECT_TRUE(gone.empty()) << "an item without data goes unmentioned";
    SendMessageA(list, LB_DELETESTRING, 0, 0);
    const UINT id = kListId;
    EXPECT_EQ(gone, (std::vector<Gone>{{id, ODT_LISTBOX, id, 0, list, 0x11}}));
    gone.clear();
    // Items are now c, d, e. Deleting index 2 reports "e" with 0x44, and the reset then reports
    // "d" with 0x33 at index 1, but not "c", whose data is 0.
    SendMessageA(list, LB_DELETESTRING, 2, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(gone, (std::vector<Gone>{{id, ODT_LISTBOX, id, 2, list, 0x44}, {id, ODT_LISTBOX, id, 1, list, 0x33}}));
    gone.clear();
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("f"));
    SendMessageA(list, LB_SETITEMDATA, 0, 0x66);
    // Destroying the list reports "f" with 0x66 at index 0. The handle is compared after
    // destruction only as a value.
    DestroyWindow(list);
    EXPECT_EQ(gone, (std::vector<Gone>{{id, ODT_LISTBOX, id, 0, list, 0x66}}));
    s_handler = nullptr;
}

// An owner-drawn list without strings keeps what it is given as each item's data, and
// hands that back as the item's "text".
TEST_F(ListBoxFidelityTest, AnOwnerDrawnListWithoutStringsKeepsTheValueAsData) {
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_DRAWITEM && msg != WM_MEASUREITEM)
            return false;
        *result = TRUE;
        return true;
    };
    HWND list = Create(WC_LISTBOX, "", LBS_OWNERDRAWFIXED, RECT{0, 0, 100, 100}, kListId);
    // 0x1234 and 0x5678 are stored as data, and the insert at 0 pushes 0x1234 to index 1.
    SendMessageA(list, LB_ADDSTRING, 0, 0x1234);
    SendMessageA(list, LB_INSERTSTRING, 0, 0x5678);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 0x1234);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 0x5678);
    ULONG_PTR value = 0;
    // LB_GETTEXT copies the pointer-sized data into the buffer and answers its size, as
    // LB_GETTEXTLEN does.
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&value)),
              static_cast<LRESULT>(sizeof(ULONG_PTR)));
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 1, 0), static_cast<LRESULT>(sizeof(ULONG_PTR)));
    s_handler = nullptr;
}

// A directory of the test's own to list: two files, one without an extension, and a
// subdirectory.
class ListBoxDirectoryTest : public ListBoxFidelityTest {
protected:
    void SetUp() override {
        ListBoxFidelityTest::SetUp();
        // The directory name carries the process id, so separate test processes get separate
        // directories. SetUp makes it the current directory; TearDown restores the previous one
        // before removing it.
        m_dir = std::filesystem::temp_directory_path() /
                ("list_box_dir_" + std::to_string(static_cast<unsigned long>(GetCurrentProcessId())));
        std::filesystem::create_directories(m_dir / "sub");
        std::ofstream(m_dir / "wine.c") << "x";
        std::ofstream(m_dir / "readme") << "x";
        char previous[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, previous);
        m_previous = previous;
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
        ListBoxFidelityTest::TearDown();
    }
    // The text of each item in index order, read into a MAX_PATH buffer.
    static std::vector<std::string> Items(HWND list) {
        std::vector<std::string> out;
        int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buffer[MAX_PATH] = {};
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            out.push_back(buffer);
        }
        return out;
    }
    std::filesystem::path m_dir;
    std::string m_previous;
};

TEST_F(ListBoxDirectoryTest, ListingAddsFileNamesAndAnswersTheLastIndex) {
    HWND list = CreateWindowExA(0, WC_LISTBOX, "", WS_POPUP | LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100, nullptr,
                                nullptr, nullptr, nullptr);
    // LB_DIR answers the index of the last item added. Files only gives two items, so index 1;
    // with DDL_DIRECTORY, "[..]" and "[sub]" make four, so index 3.
    EXPECT_EQ(SendMessageA(list, LB_DIR, 0, reinterpret_cast<LPARAM>("*")), 1);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"readme", "wine.c"})) << "file names only";
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>("*")), 3);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"[..]", "[sub]", "readme", "wine.c"}));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // "w*.c" matches only wine.c, index 0. The pattern is in a writable array, so any change made
    // to it would show.
    char pattern[] = "w*.c";
    EXPECT_EQ(SendMessageA(list, LB_DIR, 0, reinterpret_cast<LPARAM>(pattern)), 0);
    EXPECT_STREQ(pattern, "w*.c") << "the pattern is left as it was";
    DestroyWindow(list);
}

TEST_F(ListBoxDirectoryTest, TheSelectionNamesADirectoryOrAFile) {
    HWND list = Create(WC_LISTBOX, "", LBS_SORT | LBS_HASSTRINGS, RECT{0, 0, 100, 100}, kListId);
    char spec[MAX_PATH] = "*";
    // Lists the current directory, subdirectories included, into the list with id kListId.
    EXPECT_TRUE(DlgDirListA(m_parent, spec, kListId, 0, DDL_DIRECTORY));
    struct Case {
        const char* item;  // null: nothing selected
        BOOL directory;
        const char* name;
    };
    // DlgDirSelectExA answers TRUE for a directory and gives its name with a trailing backslash. A
    // file without an extension comes back with a dot added. With nothing selected it answers
    // FALSE and an empty name.
    const Case cases[] = {{"[sub]", TRUE, "sub\\"}, {"wine.c", FALSE, "wine.c"}, {"readme", FALSE, "readme."},
                          {nullptr, FALSE, ""}};
    for (const Case& c : cases) {
        if (c.item)
            SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(c.item));
        else
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        char buffer[MAX_PATH] = {};
        // The last error must be left as it was set before the call.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(DlgDirSelectExA(m_parent, buffer, sizeof(buffer), kListId), c.directory) << (c.item ? c.item : "none");
        EXPECT_STREQ(buffer, c.name) << (c.item ? c.item : "none");
        EXPECT_EQ(GetLastError(), 0xdeadbeefu) << (c.item ? c.item : "none");
    }
}

}  // namespace
}  // namespace corvale::controls::testing
