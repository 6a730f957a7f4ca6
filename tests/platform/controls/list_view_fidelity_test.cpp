// The list view against documented Windows behaviour: virtual (LVS_OWNERDATA) lists,
// check boxes, the notifications of inserting, renaming and deleting, hit tests beside
// column 0, custom draw, and a report wider than its window scrolling sideways.
#include "platform/controls/list_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/controls/header.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ListFidelityTest : public ControlTest {
protected:
    // Each notice from the list is offered to custom draw first, then to `owner`. NM_CUSTOMDRAW is
    // always answered here: with no `customDraw` set it returns CDRF_DODEFAULT, so the list paints
    // as it would alone. Any other code returns false unless `owner` is set and takes it.
    void SetUp() override {
        ControlTest::SetUp();
        AnswerNotices([this](const NMHDR* header, LPARAM lParam, LRESULT* result) {
            if (header->code == NM_CUSTOMDRAW) {
                *result = customDraw ? customDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(lParam)) : CDRF_DODEFAULT;
                return true;
            }
            if (owner)
                return owner(header, result);
            return false;
        });
    }
    // Builds a 400 by 300 list at (10,10) with control id 1000, the id that CodesFrom(1000)
    // filters on. Its two columns are 200 and 100 pixels wide, so column 0 spans x 0 to 200 and
    // column 1 spans 200 to 300. Rows are named "item 0", "item 1" and so on. The notices of
    // creation and filling are cleared, so a test sees only what follows.
    HWND List(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, int rows = 5) {
        HWND list = Create(WC_LISTVIEW, "", style | WS_BORDER, RECT{10, 10, 410, 310}, 1000);
        InsertListColumn(list, 0, 200, "URL");
        InsertListColumn(list, 1, 100, "Priority");
        for (int i = 0; i < rows; ++i) {
            InsertListItem(list, i, "item " + std::to_string(i), 1000 + i);
        }
        s_notices.clear();
        return list;
    }
    // Hook for the notices other than custom draw; it returns true only when it has written
    // `*result`.
    std::function<bool(const NMHDR*, LRESULT*)> owner;
    // Answers NM_CUSTOMDRAW; its return value becomes the notice's result.
    std::function<LRESULT(NMLVCUSTOMDRAW*)> customDraw;
};

// The owner of a virtual list of 100,000 items: texts made on demand from its own order,
// sorted by a click on the column's header.
struct VirtualOwner {
    // Maps a row index to the page number shown for it: row i shows order[i]. It starts as the
    // identity and is reversed in place by a column click.
    std::vector<int> order;
    // Counts every LVN_GETDISPINFO that asks for text, so a test can bound how many rows the list
    // asked about.
    int textQuestions = 0;
    // The (iFrom, iTo) pair of every LVN_ODCACHEHINT, in the order they arrived.
    std::vector<std::pair<int, int>> cacheHints;
    // Copies of each LVN_ODSTATECHANGED, so a test can check that a range selection came as one
    // notice.
    std::vector<NMLVODSTATECHANGE> ranges;
    // Set after the list is made; the column click needs it to force a repaint.
    HWND list = nullptr;

    // Returns true, having set `*result`, only for LVN_GETDISPINFO and LVN_ODFINDITEM. Cache
    // hints, state ranges and column clicks are recorded or acted on but left unanswered.
    bool Answer(const NMHDR* header, LRESULT* result) {
        switch (header->code) {
        case LVN_GETDISPINFO: {
            // The hook receives a const header, but GETDISPINFO is answered by writing into the
            // same structure.
            auto* info = const_cast<NMLVDISPINFO*>(reinterpret_cast<const NMLVDISPINFO*>(header));
            if (info->item.mask & LVIF_TEXT) {
                ++textQuestions;
                // The text is bounded by cchTextMax and built from order[iItem] and the sub-item.
                // For example, item 12345, sub-item 1, unsorted gives "Page 012345.1". iItem must
                // lie inside `order`.
                std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "Page %06d.%d",
                              order[static_cast<size_t>(info->item.iItem)], info->item.iSubItem);
            }
            if (info->item.mask & LVIF_IMAGE)
                info->item.iImage = 0;
            *result = 0;
            return true;
        }
        case LVN_ODCACHEHINT: {
            auto* hint = reinterpret_cast<const NMLVCACHEHINT*>(header);
            cacheHints.emplace_back(hint->iFrom, hint->iTo);
            return false;
        }
        case LVN_ODSTATECHANGED: ranges.push_back(*reinterpret_cast<const NMLVODSTATECHANGE*>(header)); return false;
        // Reversing makes row i show page 99999 - i. Invalidating the list makes it ask again for
        // the rows on screen.
        case LVN_COLUMNCLICK:
            std::reverse(order.begin(), order.end());
            InvalidateRect(list, nullptr, TRUE);
            return false;
        // Reads the number after "Page " and scans `order` linearly from iStart, answering -1 when
        // the text does not parse or no row holds that page. After one reversal, "Page 099990"
        // matches order[9] = 99999 - 9, so the answer is 9.
        case LVN_ODFINDITEM: {
            auto* find = reinterpret_cast<const NMLVFINDITEM*>(header);
            int wanted = 0;
            *result = -1;
            if (std::sscanf(find->lvfi.psz, "Page %d", &wanted) == 1)
                for (size_t i = static_cast<size_t>(find->iStart); i < order.size(); ++i)
                    if (order[i] == wanted) {
                        *result = static_cast<LRESULT>(i);
                        break;
                    }
            return true;
        }
        default: return false;
        }
    }
};

// Checks that a virtual list of 100,000 rows asks only for what it shows, selects a range with one
// notice, sorts and finds through the owner, and shrinks while keeping states.
TEST_F(ListFidelityTest, AHundredThousandVirtualItemsScrollSelectAndSortAsked) {
    constexpr int kItems = 100000;
    VirtualOwner data;
    data.order.resize(kItems);
    for (int i = 0; i < kItems; ++i)
        data.order[static_cast<size_t>(i)] = i;
    // Captures `data` by reference; it lives to the end of the test, as long as the list.
    owner = [&](const NMHDR* header, LRESULT* result) { return data.Answer(header, result); };
    // Zero rows are requested because an LVS_OWNERDATA list holds no items of its own.
    HWND list = List(LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0);
    data.list = list;
    LVITEM none{};
    none.mask = LVIF_TEXT;
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&none)), -1) << "no items of its own";
    // Only the count is set; every text comes from VirtualOwner::Answer on demand.
    ASSERT_TRUE(SendMessageA(list, LVM_SETITEMCOUNT, kItems, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), kItems);
    // Forces the first paint now, so the cache hint and the text questions have happened before
    // they are checked.
    UpdateWindow(list);
    int page = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_FALSE(data.cacheHints.empty());
    EXPECT_EQ(data.cacheHints.back().first, 0);
    // The last hint must start at row 0 and cover at least a full page.
    EXPECT_GE(data.cacheHints.back().second, page - 1);
    // There are two columns per visible row, with slack for partial rows. Anything near 100,000
    // questions would mean the list asked for rows it does not show.
    EXPECT_LT(data.textQuestions, 4 * (page + 2)) << "only the rows shown are asked for";
    // A row far off screen is still answered by the owner when read back.
    EXPECT_EQ(ListItemText(list, 12345, 1), "Page 012345.1");

    // Click the first row, go to the end with the keyboard, and Shift+click a row there.
    RECT first = ListItemRect(list, 0);
    // x = 40 lies inside column 0, on the middle of row 0.
    user::ClickAt(list, POINT{40, (first.top + first.bottom) / 2});
    Pump();
    EXPECT_EQ(ListItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
    user::PressKey(VK_END);
    Pump();
    // After End, the last page is shown, so the top row is the count minus one page.
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), kItems - page);
    EXPECT_EQ(ListItemState(list, kItems - 1, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));
    user::PressKey(VK_HOME);
    Pump();
    // Both records are emptied so the checks below count only what the Shift+click causes.
    data.ranges.clear();
    s_notices.clear();
    // Row 50000 is scrolled into view so that its rectangle is on screen and can be clicked.
    SendMessageA(list, LVM_ENSUREVISIBLE, 50000, FALSE);
    RECT target = ListItemRect(list, 50000);
    // Shift is held down only for the click, so the click extends from the anchor at row 0.
    user::InjectKey(VK_SHIFT, true);
    user::ClickAt(list, POINT{40, (target.top + target.bottom) / 2});
    user::InjectKey(VK_SHIFT, false);
    Pump();
    // Rows 0 through 50000 inclusive make 50001 selected rows.
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 50001);
    ASSERT_EQ(data.ranges.size(), 1u) << "one notice for the range";
    EXPECT_EQ(data.ranges[0].iFrom, 0);
    EXPECT_EQ(data.ranges[0].iTo, 50000);
    EXPECT_EQ(data.ranges[0].uNewState, static_cast<UINT>(LVIS_SELECTED));
    // A notice per row would be tens of thousands; fewer than 20 allows for focus and click
    // notices.
    EXPECT_LT(s_notices.size(), 20u) << "not a notice per item";

    // A click on the column's header sorts through the owner.
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT column{};
    // Rectangle of header item 0; the click lands in its middle.
    SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&column));
    user::ClickAt(header, POINT{(column.left + column.right) / 2, (column.top + column.bottom) / 2});
    Pump();
    std::vector<UINT> codes = CodesFrom(1000);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(LVN_COLUMNCLICK)), codes.end());
    // After the reversal, row 0 shows the last page, 99999.
    EXPECT_EQ(ListItemText(list, 0), "Page 099999.0");
    UpdateWindow(list);
    // The bound is cumulative since the start of the test and covers the repaint after sorting.
    EXPECT_LT(data.textQuestions, 40 * (page + 2));

    // Finding asks the owner.
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = "Page 099990";
    // A start of -1 searches from the beginning; the owner's answer of 9 is returned unchanged.
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 9);

    // Fewer items: those left keep their states, the rest are gone.
    SendMessageA(list, LVM_SETITEMCOUNT, 10, 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 10);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 10);
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 0);
}

// Checks that clicking the state icon toggles the check box without touching the selection, and
// that the notices come in the expected order.
TEST_F(ListFidelityTest, AClickOnTheCheckBoxTogglesItWithChangeNotifications) {
    HWND list = List();
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    // Turning on LVS_EX_CHECKBOXES must create the state image list by itself.
    HIMAGELIST states = reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_STATE, 0));
    ASSERT_NE(states, nullptr) << "check boxes bring their state images";
    EXPECT_EQ(ImageList_GetImageCount(states), 3);
    RECT row = ListItemRect(list, 2);
    // Eight pixels into row 2 falls on its state image.
    POINT box{row.left + 8, (row.top + row.bottom) / 2};
    LVHITTESTINFO hit{};
    hit.pt = box;
    EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMSTATEICON));
    s_notices.clear();
    user::ClickAt(list, box);
    Pump();
    // State image 2 is the checked box. The check reads the state bits through
    // LVIS_STATEIMAGEMASK.
    EXPECT_EQ(ListItemState(list, 2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(ListItemState(list, 2, LVIS_SELECTED), 0u) << "the selection stays";
    // Focus arrives first, the state image change is announced as a change of the item, and the
    // click notice comes last.
    std::vector<UINT> expected{NM_SETFOCUS, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK};
    EXPECT_EQ(CodesFrom(1000), expected) << Describe(s_notices);
    user::ClickAt(list, box);
    Pump();
    // A second click returns the item to state image 1.
    EXPECT_EQ(ListItemState(list, 2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

// One insertion: a label for messages, the state the item is inserted with, and the codes expected
// from control 1000.
struct InsertCase {
    const char* what;
    UINT state;
    std::vector<UINT> codes;
};

// A new item that is selected or focused must announce ITEMCHANGING and ITEMCHANGED before
// LVN_INSERTITEM. A plain item sends only the insert notice. Each case uses its own empty list.
TEST_F(ListFidelityTest, InsertingAFocusedOrSelectedItemTellsTheChange) {
    const InsertCase cases[] = {
        {"plain", 0, {LVN_INSERTITEM}},
        {"selected", LVIS_SELECTED, {LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM}},
        {"focused", LVIS_FOCUSED, {LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_INSERTITEM}},
    };
    for (const InsertCase& c : cases) {
        HWND list = List(LVS_REPORT, 0);
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_STATE;
        item.pszText = const_cast<LPSTR>("new");
        item.state = c.state;
        // The mask covers both bits, so the "plain" case explicitly inserts an item that is
        // neither selected nor focused.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        s_notices.clear();
        // Inserting at 0 into an empty list must return index 0.
        EXPECT_EQ(SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 0) << c.what;
        EXPECT_EQ(CodesFrom(1000), c.codes) << c.what << ": " << Describe(s_notices);
        EXPECT_EQ(ListItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED), c.state) << c.what;
        DestroyWindow(list);
    }
}

TEST_F(ListFidelityTest, AnAcceptedRenameIsAChangeOfTheItem) {
    HWND list = List(LVS_REPORT | LVS_EDITLABELS);
    LRESULT accept = TRUE;
    // The handler adds ENDLABELEDIT to `s_notices` itself, so its place among the list's other
    // codes can be checked. `*result` is the accept flag.
    owner = [&](const NMHDR* header, LRESULT* result) {
        if (header->code != LVN_ENDLABELEDIT)
            return false;
        s_notices.push_back(Notice{WM_NOTIFY, 1000, header->code});
        *result = accept;
        return true;
    };
    SetFocus(list);
    // The edit box exists only while the label is being edited; the list is focused first.
    HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABEL, 1, 0));
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "renamed");
    s_notices.clear();
    SetFocus(m_parent);  // losing the focus ends the edit and keeps the text
    Pump();
    EXPECT_EQ(ListItemText(list, 1), "renamed");
    std::vector<UINT> codes;
    // Focus moves add other codes, so only the three that matter are kept, in order.
    for (UINT code : CodesFrom(1000))
        if (code == LVN_ENDLABELEDIT || code == LVN_ITEMCHANGING || code == LVN_ITEMCHANGED)
            codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<UINT>{LVN_ENDLABELEDIT, LVN_ITEMCHANGING, LVN_ITEMCHANGED}));

    // With the answer now FALSE, the text stays "renamed" and ENDLABELEDIT is still the first
    // code.
    accept = FALSE;
    SetFocus(list);
    edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABEL, 1, 0));
    SetWindowTextA(edit, "refused");
    s_notices.clear();
    SetFocus(m_parent);
    Pump();
    EXPECT_EQ(ListItemText(list, 1), "renamed");
    EXPECT_EQ(CodesFrom(1000).front(), static_cast<UINT>(LVN_ENDLABELEDIT));
}

TEST_F(ListFidelityTest, EnterAndEscapeEndTheEditWithOneEndLabelEdit) {
    // One way to end the edit. `textGiven` is whether ENDLABELEDIT carried a text pointer, and
    // `textAfter` is the label expected afterwards.
    struct KeyCase {
        const char* what;
        BYTE key;
        LRESULT accept;
        std::vector<UINT> codes;
        bool textGiven;
        std::string textAfter;
    };
    // Escape passes a null pszText. The owner's TRUE is then ignored and the label stays "item 1".
    const KeyCase cases[] = {
        {"Enter, accepted", VK_RETURN, TRUE, {LVN_ENDLABELEDIT, LVN_ITEMCHANGING, LVN_ITEMCHANGED}, true, "renamed"},
        {"Enter, refused", VK_RETURN, FALSE, {LVN_ENDLABELEDIT}, true, "item 1"},
        {"Escape: no text, the answer is ignored", VK_ESCAPE, TRUE, {LVN_ENDLABELEDIT}, false, "item 1"},
    };
    for (const KeyCase& c : cases) {
        HWND list = List(LVS_REPORT | LVS_EDITLABELS);
        std::vector<bool> textGiven;
        // Captures `c` and the loop-local `textGiven` by reference. `owner` is reset before the
        // iteration ends, so it never outlives them.
        owner = [&](const NMHDR* header, LRESULT* result) {
            if (header->code != LVN_ENDLABELEDIT)
                return false;
            textGiven.push_back(reinterpret_cast<const NMLVDISPINFO*>(header)->item.pszText != nullptr);
            s_notices.push_back(Notice{WM_NOTIFY, 1000, header->code});
            *result = c.accept;
            return true;
        };
        SetFocus(list);
        HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABEL, 1, 0));
        ASSERT_NE(edit, nullptr) << c.what;
        SetWindowTextA(edit, "renamed");
        s_notices.clear();
        user::PressKey(c.key);
        Pump();
        std::vector<UINT> codes;
        for (UINT code : CodesFrom(1000))
            if (code == LVN_ENDLABELEDIT || code == LVN_ITEMCHANGING || code == LVN_ITEMCHANGED)
                codes.push_back(code);
        EXPECT_EQ(codes, c.codes) << c.what;
        // Exactly one ENDLABELEDIT must be sent, whichever key ended the edit.
        EXPECT_EQ(textGiven, std::vector<bool>{c.textGiven}) << c.what;
        // The edit box is destroyed and the focus returns to the list itself.
        EXPECT_FALSE(IsWindow(edit)) << c.what;
        EXPECT_EQ(GetFocus(), list) << c.what;
        EXPECT_EQ(ListItemText(list, 1), c.textAfter) << c.what;
        owner = nullptr;
        DestroyWindow(list);
    }
}

// Each case is the focused row, the deleted row and the row focused afterwards. Deleting focused
// row 2 focuses the row that slides into index 2. Deleting focused last row 4 falls back to 3.
// Deleting row 3 leaves focus on row 1, whose index does not move.
TEST_F(ListFidelityTest, DeletingTheFocusedItemPassesTheFocusOn) {
    struct DeleteCase {
        int focused;
        int deleted;
        int focusAfter;
    };
    const DeleteCase cases[] = {{2, 2, 2}, {4, 4, 3}, {1, 3, 1}};
    for (const DeleteCase& c : cases) {
        HWND list = List();
        LVITEM state{};
        state.state = LVIS_FOCUSED;
        state.stateMask = LVIS_FOCUSED;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(c.focused), reinterpret_cast<LPARAM>(&state));
        SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(c.deleted), 0);
        // Searching from -1 with LVNI_FOCUSED returns the index of the focused row.
        EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.focusAfter)
            << c.deleted;
        DestroyWindow(list);
    }
}

// Item -1 means every item. A single-selection list refuses this and selects nothing, while a
// multi-selection list selects all 5.
TEST_F(ListFidelityTest, ASingleSelectionListDoesNotSelectAllForItemMinusOne) {
    HWND list = List(LVS_REPORT | LVS_SINGLESEL);
    LVITEM state{};
    state.state = LVIS_SELECTED;
    state.stateMask = LVIS_SELECTED;
    EXPECT_FALSE(SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state)));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    HWND multi = List(LVS_REPORT);
    EXPECT_TRUE(SendMessageA(multi, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state)));
    EXPECT_EQ(SendMessageA(multi, LVM_GETSELECTEDCOUNT, 0, 0), 5);
}

// One hit test. `item` is the expected answer, -1 for a miss; `subItem` is checked only for a
// sub-item test that hits.
struct HitCase {
    const char* what;
    DWORD extendedStyle;
    UINT message;
    int x;
    int item;
    int subItem;
};

// Column 0 spans x 0 to 200 and column 1 spans 200 to 300. At x = 250 a plain hit test finds no
// item unless LVS_EX_FULLROWSELECT is set or LVM_SUBITEMHITTEST is used. At x = 350, past both
// columns, even full-row selection misses.
TEST_F(ListFidelityTest, BesideColumnZeroARowIsAnItemOnlyForWholeRowsOrSubItemTests) {
    const HitCase cases[] = {
        {"column 0", 0, LVM_HITTEST, 50, 1, 0},
        {"column 1", 0, LVM_HITTEST, 250, -1, 0},
        {"column 1, sub-item test", 0, LVM_SUBITEMHITTEST, 250, 1, 1},
        {"column 1, whole rows", LVS_EX_FULLROWSELECT, LVM_HITTEST, 250, 1, 0},
        {"past the columns", LVS_EX_FULLROWSELECT, LVM_SUBITEMHITTEST, 350, -1, 0},
    };
    for (const HitCase& c : cases) {
        HWND list = List();
        // A mask of 0 applies to every extended style bit, so the style becomes exactly
        // `c.extendedStyle`, even 0.
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, c.extendedStyle);
        RECT row = ListItemRect(list, 1);
        LVHITTESTINFO hit{};
        hit.pt = POINT{c.x, (row.top + row.bottom) / 2};
        EXPECT_EQ(SendMessageA(list, c.message, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.what;
        // A miss must say LVHT_NOWHERE, not only return -1.
        if (c.item < 0) {
            EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_NOWHERE)) << c.what;
        }
        if (c.message == LVM_SUBITEMHITTEST && c.item >= 0) {
            EXPECT_EQ(hit.iSubItem, c.subItem) << c.what;
        }
        DestroyWindow(list);
    }
}

// One custom draw call: the stage, the item from dwItemSpec and the sub-item. The defaulted ==
// lets whole sequences be compared.
struct Stage {
    DWORD stage;
    DWORD_PTR item;
    int subItem;
    bool operator==(const Stage&) const = default;
};

// Checks that custom draw is called only at the stages the owner asked for, that a colour chosen
// for one cell is drawn, and that skipping the default drops the per-item stages.
TEST_F(ListFidelityTest, CustomDrawAsksAtTheStagesTheOwnerSignsUpFor) {
    HWND list = List(LVS_REPORT, 2);
    std::vector<Stage> stages;
    // The answer to CDDS_ITEMPREPAINT; the second part of the test changes it to CDRF_SKIPDEFAULT.
    LRESULT itemAnswer = CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    customDraw = [&](NMLVCUSTOMDRAW* draw) -> LRESULT {
        if (draw->nmcd.hdr.hwndFrom != list)
            return CDRF_DODEFAULT;  // the list's own header asks too
        stages.push_back({draw->nmcd.dwDrawStage, draw->nmcd.dwItemSpec, draw->iSubItem});
        switch (draw->nmcd.dwDrawStage) {
        // Asking for item notices and a post-paint makes the list call back for each row and once
        // at the end.
        case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT: return itemAnswer;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            if (draw->iSubItem == 1) {
                // Column 1 gets a red background. CDRF_NEWFONT tells the list to use the colours
                // changed here.
                draw->clrTextBk = RGB(255, 0, 0);
                return CDRF_NEWFONT;
            }
            return CDRF_DODEFAULT;
        default: return CDRF_DODEFAULT;
        }
    };
    // The first paint is flushed and its stages discarded, so `stages` records exactly one full
    // repaint.
    UpdateWindow(list);
    stages.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    const DWORD sub = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    // For each of the 2 rows: the item pre-paint, one sub-item pre-paint for each of the 2
    // columns, then the item post-paint. The whole-list post-paint comes once at the end.
    std::vector<Stage> expected{
        {CDDS_PREPAINT, 0, 0},     {CDDS_ITEMPREPAINT, 0, 0}, {sub, 0, 0}, {sub, 0, 1}, {CDDS_ITEMPOSTPAINT, 0, 0},
        {CDDS_ITEMPREPAINT, 1, 0}, {sub, 1, 0},               {sub, 1, 1}, {CDDS_ITEMPOSTPAINT, 1, 0},
        {CDDS_POSTPAINT, 0, 0},
    };
    EXPECT_EQ(stages.size(), expected.size());
    EXPECT_TRUE(stages == expected);
    // The background the owner chose for the second column shows in its cell.
    RECT row = ListItemRect(list, 0);
    HDC dc = GetDC(list);
    // x = 290 lies in column 1 (200 to 300), which must be red; x = 190 in column 0 must not be.
    EXPECT_EQ(GetPixel(dc, 290, row.top + 1), RGB(255, 0, 0));
    EXPECT_NE(GetPixel(dc, 190, row.top + 1), RGB(255, 0, 0));
    ReleaseDC(list, dc);

    // Skipping the default leaves the items to the owner.
    itemAnswer = CDRF_SKIPDEFAULT;
    stages.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    expected = {{CDDS_PREPAINT, 0, 0}, {CDDS_ITEMPREPAINT, 0, 0}, {CDDS_ITEMPREPAINT, 1, 0}, {CDDS_POSTPAINT, 0, 0}};
    EXPECT_TRUE(stages == expected);
}

// A list without a background colour (CLR_NONE) has its parent erase behind the items, in
// the list's own DC; with a colour it fills the background itself and the parent hears nothing.
TEST_F(ListFidelityTest, WithoutABackgroundColourTheParentErasesBehindTheItems) {
    // The parent paints green, so a green pixel in the list proves the parent did the erasing.
    const COLORREF parentFace = RGB(0, 160, 0);
    struct Case {
        const char* what;
        COLORREF back;
        bool parentErases;
        COLORREF shown;
    };
    // The colour left below the rows: the parent's green with CLR_NONE, the colour itself
    // otherwise, and the window colour by default.
    const Case cases[] = {
        {"CLR_NONE", CLR_NONE, true, parentFace},
        {"a colour", RGB(0, 0, 255), false, RGB(0, 0, 255)},
        {"the default", CLR_DEFAULT, false, GetSysColor(COLOR_WINDOW)},
    };
    for (const Case& c : cases) {
        HWND list = List(LVS_REPORT, 2);
        std::vector<HDC> erased;
        // Hooks the parent's WM_ERASEBKGND, fills the DC's clip box with green and records the DC.
        // Returning 1 tells the caller the background is erased. After five erasures it stops
        // answering.
        s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
            if (msg != WM_ERASEBKGND || erased.size() > 4)
                return false;
            HDC dc = reinterpret_cast<HDC>(wParam);
            RECT r{};
            GetClipBox(dc, &r);
            HBRUSH brush = CreateSolidBrush(parentFace);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
            erased.push_back(dc);
            *result = 1;
            return true;
        };
        // The default case sends nothing; LVM_GETBKCOLOR then reports the system window colour.
        if (c.back != CLR_DEFAULT)
            SendMessageA(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(c.back));
        EXPECT_EQ(static_cast<COLORREF>(SendMessageA(list, LVM_GETBKCOLOR, 0, 0)),
                  c.back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : c.back) << c.what;
        // Pending paints are pumped and their erasures discarded, so only the forced repaint is
        // counted.
        Pump();
        erased.clear();
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        EXPECT_EQ(!erased.empty(), c.parentErases) << c.what;
        HDC dc = GetDC(list);
        // (390, 250) lies right of the 300 pixels of columns and below the two rows: pure
        // background.
        EXPECT_EQ(GetPixel(dc, 390, 250), c.shown) << c.what << ": below the items";
        ReleaseDC(list, dc);
        // The handler captures `erased`, a loop-local, so it is removed before the iteration ends.
        s_handler = nullptr;
        DestroyWindow(list);
    }
}

// A disabled list in the system's colours looks it: the button face behind the rows and
// grey text; enabled again it is the window colour and text. A background colour of the
// program's own stays, disabled or not.
TEST_F(ListFidelityTest, ADisabledListDrawsItsRowsGreyOnTheFace) {
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), black = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
    // The expected look in one state. `back` is the colour below the rows, `ink` must colour the
    // label's letters, and `otherInk` must not appear in the label.
    struct Look {
        const char* what;
        bool setsBack;  // LVM_SETBKCOLOR is sent with `setBack` first
        COLORREF setBack;
        BOOL enabled;
        COLORREF back;
        COLORREF ink;
        COLORREF otherInk;
    };
    // The looks apply in turn to one list. The second re-enables it, and the third sets blue and
    // then disables it, so order matters.
    const Look looks[] = {
        {"disabled", false, 0, FALSE, face, grey, black},
        {"enabled again", false, 0, TRUE, window, black, grey},
        {"a colour of its own, disabled", true, RGB(0, 0, 255), FALSE, RGB(0, 0, 255), grey, black},
    };
    HWND list = List(LVS_REPORT, 2);
    LVITEM upright{};
    upright.pszText = const_cast<LPSTR>("HHHH");  // strokes that fill whole pixels
    // Item 0's label becomes "HHHH". With no mask given, sub-item 0 is the one written.
    SendMessageA(list, LVM_SETITEMTEXT, 0, reinterpret_cast<LPARAM>(&upright));
    for (const Look& look : looks) {
        if (look.setsBack) {
            SendMessageA(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(look.setBack));
            InvalidateRect(list, nullptr, TRUE);
        }
        EnableWindow(list, look.enabled);
        UpdateWindow(list);
        RECT label = ListItemRect(list, 0, LVIR_LABEL);
        HDC dc = GetDC(list);
        // (150, 250) is below both rows, inside column 0's span.
        EXPECT_EQ(GetPixel(dc, 150, 250), look.back) << look.what << ": below the rows";
        ReleaseDC(list, dc);
        // The label rectangle is scanned: more than 10 pixels must be in the expected ink and none
        // in the other state's ink.
        const InkCount inked = CountInk(list, label, look.ink, look.otherInk);
        EXPECT_GT(inked.ink, 10) << look.what << ": the label's letters in the expected ink";
        EXPECT_EQ(inked.otherInk, 0) << look.what << ": label pixels in the other state's ink";
    }
}

// Each message is sent with a memory DC holding a 400 by 300 bitmap. The blue background must
// appear in that bitmap, not only on screen.
TEST_F(ListFidelityTest, PaintAndPrintClientDrawIntoTheDcTheyBring) {
    HWND list = List(LVS_REPORT, 2);
    SendMessageA(list, LVM_SETBKCOLOR, 0, RGB(0, 0, 255));
    for (UINT message : {static_cast<UINT>(WM_PRINTCLIENT), static_cast<UINT>(WM_PAINT)}) {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 300);
        ReleaseDC(nullptr, screen);
        // The previous bitmap is kept so it can be selected back before the new one is deleted.
        HGDIOBJ old = SelectObject(memory, bitmap);
        // WM_PRINTCLIENT paints the items only: the background is WM_ERASEBKGND's.
        if (message == WM_PRINTCLIENT)
            SendMessageA(list, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
        SendMessageA(list, message, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        // (390, 280) is below the two rows and right of the columns, so only the background colour
        // can be there.
        EXPECT_EQ(GetPixel(memory, 390, 280), RGB(0, 0, 255)) << message;
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }
}

// Which views have a header: only a report is made with one (with sortable buttons unless
// LVS_NOSORTHEADER); the others get one when they are given a column or become reports.
TEST_F(ListFidelityTest, OnlyAReportIsMadeWithAHeader) {
    // One view style, whether a header is expected and whether that header should carry
    // HDS_BUTTONS.
    struct Case {
        const char* what;
        DWORD style;
        bool header;
        bool buttons;
    };
    const Case cases[] = {
        {"icon", LVS_ICON, false, false},
        {"small icon", LVS_SMALLICON, false, false},
        {"list", LVS_LIST, false, false},
        {"report", LVS_REPORT, true, true},
        {"report, no sort header", LVS_REPORT | LVS_NOSORTHEADER, true, false},
    };
    for (const Case& c : cases) {
        // Made directly rather than through List(), so no columns exist and the header depends on
        // the style alone.
        HWND list = Create(WC_LISTVIEW, "", c.style, RECT{0, 0, 300, 200}, 1001);
        HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
        EXPECT_EQ(header != nullptr, c.header) << c.what;
        if (header) {
            EXPECT_EQ((GetWindowLongPtrA(header, GWL_STYLE) & HDS_BUTTONS) != 0, c.buttons) << c.what;
        }
        // The LV_VIEW_ numbers equal the LVS_ view style values, so LVM_GETVIEW must return the
        // style's type bits.
        EXPECT_EQ(SendMessageA(list, LVM_GETVIEW, 0, 0), static_cast<LRESULT>(c.style & LVS_TYPEMASK)) << c.what;
        DestroyWindow(list);
    }
    HWND icons = Create(WC_LISTVIEW, "", LVS_ICON, RECT{0, 0, 300, 200}, 1002);
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    column.cx = 80;
    // Inserting a column into an icon view returns its index 0 and creates the header.
    EXPECT_EQ(SendMessageA(icons, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column)), 0);
    EXPECT_NE(SendMessageA(icons, LVM_GETHEADER, 0, 0), 0) << "a column brings the header";
    HWND list = Create(WC_LISTVIEW, "", LVS_LIST, RECT{0, 0, 300, 200}, 1003);
    // LVM_SETVIEW returns 1 on success and must also rewrite the window style's type bits to
    // LVS_REPORT.
    EXPECT_EQ(SendMessageA(list, LVM_SETVIEW, LV_VIEW_DETAILS, 0), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETVIEW, 0, 0), LV_VIEW_DETAILS);
    EXPECT_EQ(GetWindowLongPtrA(list, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_NE(SendMessageA(list, LVM_GETHEADER, 0, 0), 0) << "a report has a header";
    // A view number past LV_VIEW_MAX is refused with -1, and the view stays details.
    EXPECT_EQ(SendMessageA(list, LVM_SETVIEW, LV_VIEW_MAX + 1, 0), -1) << "an unknown view is refused";
    EXPECT_EQ(SendMessageA(list, LVM_GETVIEW, 0, 0), LV_VIEW_DETAILS);
}

TEST_F(ListFidelityTest, WhetherAListIsVirtualIsSettledWhenItIsMade) {
    HWND plain = List(LVS_REPORT);
    // LVS_OWNERDATA added after creation is dropped from the style; the list keeps its 5 items.
    SetWindowLongPtrA(plain, GWL_STYLE, GetWindowLongPtrA(plain, GWL_STYLE) | LVS_OWNERDATA);
    EXPECT_EQ(GetWindowLongPtrA(plain, GWL_STYLE) & LVS_OWNERDATA, 0);
    EXPECT_EQ(SendMessageA(plain, LVM_GETITEMCOUNT, 0, 0), 5) << "the items stay the list's own";
    HWND virtualList = Create(WC_LISTVIEW, "", LVS_REPORT | LVS_OWNERDATA, RECT{0, 0, 300, 200}, 1001);
    // Removing LVS_OWNERDATA from a virtual list is ignored in the same way.
    SetWindowLongPtrA(virtualList, GWL_STYLE, GetWindowLongPtrA(virtualList, GWL_STYLE) & ~LVS_OWNERDATA);
    EXPECT_NE(GetWindowLongPtrA(virtualList, GWL_STYLE) & LVS_OWNERDATA, 0);
}

// The parts of an item in a report: the indent (in small-icon widths), the state image,
// the small icon, then the label to the end of column 0, wherever column 0 is shown.
TEST_F(ListFidelityTest, ItemAndSubItemRectanglesFollowTheColumnOrderAndIndent) {
    HWND list = List(LVS_REPORT);
    // 16 by 16 small icons make the indent step 16 pixels, so an indent of 2 is 32 pixels.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    LVITEM indent{};
    indent.mask = LVIF_INDENT;
    indent.iItem = 1;
    indent.iIndent = 2;
    ASSERT_TRUE(SendMessageA(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&indent)));
    // Column 1 is shown first, at x 0 to 100; column 0 follows, at 100 to 300.
    int order[] = {1, 0};
    ASSERT_TRUE(SendMessageA(list, LVM_SETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(order)));
    int readBack[2] = {};
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(readBack)));
    EXPECT_EQ(readBack[0], 1);
    EXPECT_EQ(readBack[1], 0);
    // Rows differ only in their vertical position, so every expected rectangle takes row 1's top
    // and bottom.
    const int top = ListItemRect(list, 1).top;
    const int bottom = ListItemRect(list, 1).bottom;
    struct Case {
        const char* what;
        int subItem;  // -1: LVM_GETITEMRECT
        int part;
        BOOL answer;
        RECT rect;
    };
    // Column 1 (100 wide) is shown first, column 0 (200 wide) after it; column 0's parts
    // start 2 pixels into it.
    const Case cases[] = {
        {"item bounds", -1, LVIR_BOUNDS, TRUE, {0, top, 300, bottom}},
        {"item icon", -1, LVIR_ICON, TRUE, {100 + 2 + 32, top, 100 + 2 + 48, bottom}},
        {"item label", -1, LVIR_LABEL, TRUE, {100 + 2 + 48, top, 300, bottom}},
        {"item select bounds", -1, LVIR_SELECTBOUNDS, TRUE, {100 + 2 + 32, top, 300, bottom}},
        {"item unknown part", -1, 7, FALSE, {}},
        {"sub-item 0 bounds", 0, LVIR_BOUNDS, TRUE, {0, top, 300, bottom}},
        {"sub-item 0 label", 0, LVIR_LABEL, TRUE, {100 + 2 + 48, top, 300, bottom}},
        {"sub-item 1 bounds", 1, LVIR_BOUNDS, TRUE, {0, top, 100, bottom}},
        {"sub-item 1 label", 1, LVIR_LABEL, TRUE, {0, top, 100, bottom}},
        {"sub-item 1 icon without sub-item images", 1, LVIR_ICON, TRUE, {0, top, 0, bottom}},
        {"sub-item 1 unknown part", 1, 7, FALSE, {}},
        {"sub-item 2 does not exist", 2, LVIR_BOUNDS, FALSE, {}},
    };
    for (const Case& c : cases) {
        // The messages read their input from the rectangle: `left` carries the part code, and
        // `top` the sub-item index for LVM_GETSUBITEMRECT.
        RECT r{c.part, c.subItem, 0, 0};
        UINT message = c.subItem < 0 ? LVM_GETITEMRECT : LVM_GETSUBITEMRECT;
        BOOL answer = static_cast<BOOL>(SendMessageA(list, message, 1, reinterpret_cast<LPARAM>(&r)));
        EXPECT_EQ(answer, c.answer) << c.what;
        // Coordinates are compared only when both the list and the case report success.
        if (answer && c.answer) {
            EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
                      std::vector<LONG>({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}))
                << c.what;
        }
    }
    DestroyWindow(list);
    ImageList_Destroy(images);
}

// Checks that selecting and deselecting all 1000 rows of a virtual list each raise a single
// LVN_ITEMCHANGED for item -1, not one per row.
TEST_F(ListFidelityTest, SettingTheStateOfAllVirtualItemsIsOneChangeOfItemMinusOne) {
    HWND list = Create(WC_LISTVIEW, "", LVS_REPORT | LVS_OWNERDATA, RECT{0, 0, 300, 200}, 1001);
    SendMessageA(list, LVM_SETITEMCOUNT, 1000, 0);
    std::vector<int> changed;
    owner = [&](const NMHDR* header, LRESULT*) {
        if (header->code == LVN_ITEMCHANGED)
            changed.push_back(reinterpret_cast<const NMLISTVIEW*>(header)->iItem);
        return false;
    };
    LVITEM state{};
    state.state = LVIS_SELECTED;
    state.stateMask = LVIS_SELECTED;
    EXPECT_TRUE(SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state)));
    EXPECT_EQ(changed, std::vector<int>{-1});
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1000);
    changed.clear();
    state.state = 0;
    EXPECT_TRUE(SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state)));
    EXPECT_EQ(changed, std::vector<int>{-1});
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(ListFidelityTest, StatesInTheCallbackMaskAreTheOwners) {
    HWND list = List(LVS_REPORT);
    // LVIS_CUT is now the owner's to report: reading it sends LVN_GETDISPINFO with LVIF_STATE.
    SendMessageA(list, LVM_SETCALLBACKMASK, LVIS_CUT, 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETCALLBACKMASK, 0, 0), LVIS_CUT);
    // Marks only item 2 as cut, writing the state in place.
    owner = [](const NMHDR* header, LRESULT*) {
        if (header->code == LVN_GETDISPINFO) {
            auto* info = const_cast<NMLVDISPINFO*>(reinterpret_cast<const NMLVDISPINFO*>(header));
            if ((info->item.mask & LVIF_STATE) && info->item.iItem == 2)
                info->item.state = LVIS_CUT;
        }
        return false;
    };
    EXPECT_EQ(ListItemState(list, 2, LVIS_CUT), static_cast<UINT>(LVIS_CUT));
    EXPECT_EQ(ListItemState(list, 1, LVIS_CUT), 0u);
    LVITEM item{};
    item.mask = LVIF_STATE;
    item.iItem = 2;
    // LVIS_SELECTED comes from the list, where item 2 is not selected, and LVIS_CUT from the
    // owner, so the state is exactly LVIS_CUT.
    item.stateMask = LVIS_CUT | LVIS_SELECTED;
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.state, static_cast<UINT>(LVIS_CUT));
}

// Checks that the label's edit box accepts at most 259 characters and takes the keyboard focus
// when it opens.
TEST_F(ListFidelityTest, TheLabelEditorTakesAtMost259CharactersAndTheFocus) {
    HWND list = List(LVS_REPORT | LVS_EDITLABELS);
    SetFocus(list);
    HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABEL, 1, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 259);
    EXPECT_EQ(GetFocus(), edit);
    // Escape is sent straight to the edit box, so the test ends with no edit open.
    SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
}

// LVM_SORTITEMSEX hands the comparison the items' indexes, by which it may read them.
int CALLBACK ByTextDescending(LPARAM first, LPARAM second, LPARAM list) {
    // Two 32-byte buffers. The same LVITEM reads both rows, only its pszText being switched.
    char a[32] = {};
    char b[32] = {};
    LVITEM item{};
    item.cchTextMax = sizeof(a);
    item.pszText = a;
    SendMessageA(reinterpret_cast<HWND>(list), LVM_GETITEMTEXT, static_cast<WPARAM>(first), reinterpret_cast<LPARAM>(&item));
    item.pszText = b;
    SendMessageA(reinterpret_cast<HWND>(list), LVM_GETITEMTEXT, static_cast<WPARAM>(second), reinterpret_cast<LPARAM>(&item));
    // Negating strcmp sorts descending, so "item 3" comes before "item 0".
    return -std::strcmp(a, b);
}

TEST_F(ListFidelityTest, SortItemsExComparesByIndex) {
    HWND list = List(LVS_REPORT, 4);
    // The wParam of LVM_SORTITEMSEX reaches the callback as its third argument, here the list's
    // handle.
    ASSERT_TRUE(SendMessageA(list, LVM_SORTITEMSEX, reinterpret_cast<WPARAM>(list), reinterpret_cast<LPARAM>(&ByTextDescending)));
    EXPECT_EQ(ListItemText(list, 0), "item 3");
    EXPECT_EQ(ListItemText(list, 3), "item 0");
}

// One step of the mark test. `click` is a row to click, or -1 for a key press. `modifiers` holds
// user::kShift or user::kCtrl, and `selected` and `mark` are the expected selection and selection
// mark after the step.
struct MarkStep {
    const char* what;
    int click;  // a row to click, or -1 for a key
    BYTE key;
    unsigned modifiers;
    std::set<int> selected;
    int mark;
};

// Open point: with no mark yet (the selection set by a program), Shift ranges start at the
// focused item, which becomes the mark.
TEST_F(ListFidelityTest, TheSelectionMarkHoldsTheStartOfShiftRanges) {
    // Traced from a click on row 1: Shift+Down twice grows the selection from 1 to 1..3 with the
    // mark fixed at 1. A plain Down restarts at 4. Shift+Up gives {3, 4}. Ctrl+Up moves only the
    // focus, to 2. Ctrl+Space adds 2 and moves the mark there, so Shift+click on 0 selects 0..2.
    const MarkStep steps[] = {
        {"click", 1, 0, 0, {1}, 1},
        {"Shift+Down", -1, VK_DOWN, user::kShift, {1, 2}, 1},
        {"Shift+Down again", -1, VK_DOWN, user::kShift, {1, 2, 3}, 1},
        {"Down starts again", -1, VK_DOWN, 0, {4}, 4},
        {"Shift+Up", -1, VK_UP, user::kShift, {3, 4}, 4},
        {"Ctrl+Up moves only the focus", -1, VK_UP, user::kCtrl, {3, 4}, 4},
        {"Ctrl+Space chooses and marks", -1, VK_SPACE, user::kCtrl, {2, 3, 4}, 2},
        {"Shift+click from the mark", 0, 0, user::kShift, {0, 1, 2}, 2},
    };
    HWND list = List(LVS_REPORT);
    // Reads the selection of all 5 rows into a set, so it compares regardless of order.
    auto selected = [&]() {
        std::set<int> out;
        for (int i = 0; i < 5; ++i)
            if (ListItemState(list, i, LVIS_SELECTED))
                out.insert(i);
        return out;
    };
    for (const MarkStep& step : steps) {
        if (step.click >= 0) {
            RECT label = ListItemRect(list, step.click, LVIR_LABEL);
            // Shift is held down only for the click, as in the virtual list test.
            if (step.modifiers & user::kShift)
                user::InjectKey(VK_SHIFT, true);
            user::ClickAt(list, POINT{label.left + 4, (label.top + label.bottom) / 2});
            if (step.modifiers & user::kShift)
                user::InjectKey(VK_SHIFT, false);
        } else {
            user::PressKey(step.key, step.modifiers);
        }
        Pump();
        EXPECT_EQ(selected(), step.selected) << step.what;
        EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), step.mark) << step.what;
    }

    // A second list has its selection set by the program, not the user. Shift+Down must then start
    // its range at the focused row 2.
    HWND other = List(LVS_REPORT);
    LVITEM item{};
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(other, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    ASSERT_EQ(SendMessageA(other, LVM_GETSELECTIONMARK, 0, 0), 2) << "the first item focused takes the mark";
    SetFocus(other);
    user::PressKey(VK_DOWN, user::kShift);
    Pump();
    EXPECT_EQ(ListItemState(other, 2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED)) << "the range starts at the focus";
    EXPECT_EQ(ListItemState(other, 3, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(SendMessageA(other, LVM_GETSELECTIONMARK, 0, 0), 2);
}

// Checks that an item inserted with callback text and a callback image is answered by the owner
// when read back, in one question covering both.
TEST_F(ListFidelityTest, CallbackTextAndImagesAreAskedOfTheOwnerWhenReadBack) {
    HWND list = List(LVS_REPORT, 0);
    std::vector<UINT> asked;
    owner = [&](const NMHDR* header, LRESULT*) {
        if (header->code == LVN_GETDISPINFO) {
            auto* info = const_cast<NMLVDISPINFO*>(reinterpret_cast<const NMLVDISPINFO*>(header));
            asked.push_back(info->item.mask);
            if (info->item.mask & LVIF_TEXT)
                std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "from the owner");
            if (info->item.mask & LVIF_IMAGE)
                info->item.iImage = 7;
            return true;
        }
        return false;
    };
    LVITEM in{};
    in.mask = LVIF_TEXT | LVIF_IMAGE;
    in.pszText = LPSTR_TEXTCALLBACK;
    in.iImage = I_IMAGECALLBACK;
    // LPSTR_TEXTCALLBACK and I_IMAGECALLBACK leave both the text and the image to the owner.
    ASSERT_EQ(SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)), 0);
    char text[32] = {};
    LVITEM out{};
    out.mask = LVIF_TEXT | LVIF_IMAGE;
    out.pszText = text;
    out.cchTextMax = sizeof(text);
    // Questions asked during the insert are dropped, so only those of the read-back count.
    asked.clear();
    ASSERT_TRUE(SendMessageA(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&out)));
    EXPECT_STREQ(text, "from the owner");
    EXPECT_EQ(out.iImage, 7);
    // One GETDISPINFO must carry both LVIF_TEXT and LVIF_IMAGE, not one question each.
    EXPECT_EQ(asked, (std::vector<UINT>{LVIF_TEXT | LVIF_IMAGE})) << "one question for both";
}

// LVM_GETORIGIN returns TRUE only in the icon and small icon views, and FALSE for any view when
// given no point.
TEST_F(ListFidelityTest, OnlyIconViewsAnswerTheirOrigin) {
    const std::pair<DWORD, LRESULT> cases[] = {
        {LVS_ICON, TRUE}, {LVS_SMALLICON, TRUE}, {LVS_LIST, FALSE}, {LVS_REPORT, FALSE}};
    for (const auto& [view, answer] : cases) {
        HWND list = List(view);
        POINT origin{-7, -7};
        EXPECT_EQ(SendMessageA(list, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)), answer) << view;
        EXPECT_EQ(SendMessageA(list, LVM_GETORIGIN, 0, 0), FALSE) << view << ": no point to fill";
        DestroyWindow(list);
    }
}

// Columns wider than the window: a horizontal scroll bar over their whole width, and the
// rows, the headings, the rectangles and the hit tests scrolled sideways together, by the
// bar, the arrows across, the wheel (when all rows fit) and LVM_SCROLL.
TEST_F(ListFidelityTest, AReportWiderThanItsWindowScrollsSideways) {
    HWND list = List();
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    // The columns total 300 pixels, inside the 400 pixel window, so no horizontal bar is shown.
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL) << "300 pixels of columns fit";
    // Widening column 0 to 500 makes the columns 600 pixels wide in total.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(500, 0));
    ASSERT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL) << "600 pixels of columns do not";
    RECT client{};
    GetClientRect(list, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
    EXPECT_EQ(info.nMin, 0);
    // The range 0 to 599 covers the 600 pixels of columns, and the page is the client width. The
    // farthest position is 600 minus the client width.
    EXPECT_EQ(info.nMax, 599);
    EXPECT_EQ(info.nPage, static_cast<UINT>(client.right));
    const int farthest = 600 - client.right;
    auto scrolled = [&] { return GetScrollPos(list, SB_HORZ); };
    // The header's window rectangle is mapped into the list's client coordinates to see how far it
    // moved sideways.
    auto headerLeft = [&] {
        RECT r{};
        GetWindowRect(header, &r);
        MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&r), 2);
        return static_cast<int>(r.left);
    };

    // The step of one arrow is measured here rather than assumed; later checks are made in
    // multiples of it.
    SendMessageA(list, WM_HSCROLL, SB_LINERIGHT, 0);
    const int line = scrolled();
    EXPECT_GT(line, 0);
    // Rows move left by the scroll position, so row 0's left edge becomes negative.
    EXPECT_EQ(ListItemRect(list, 0).left, -line);
    EXPECT_EQ(headerLeft(), -line) << "the headings go with the columns";

    SendMessageA(list, WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(scrolled(), farthest);
    // Fully scrolled, the row's right edge lies at 600 minus the farthest position, which is the
    // client width.
    EXPECT_EQ(ListItemRect(list, 0).right, client.right) << "the last column ends at the window's right";
    LVHITTESTINFO hit{};
    // Five pixels from the right edge of row 2, which after scrolling falls inside column 1.
    hit.pt = POINT{client.right - 5, ListItemRect(list, 2).top + 2};
    EXPECT_EQ(SendMessageA(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.iSubItem, 1) << "the point lies in the scrolled second column";

    SendMessageA(list, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(scrolled(), farthest - line);
    SendMessageA(list, WM_HSCROLL, SB_LEFT, 0);
    EXPECT_EQ(scrolled(), 0);
    SendMessageA(list, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(scrolled(), line);
    // All 5 rows fit in the window height, so one notch of the wheel scrolls sideways instead.
    SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_GT(scrolled(), line) << "all rows fit: the wheel turns sideways";
    // A shift of -10000 is clamped to position 0; a shift of 50 then lands exactly at 50.
    SendMessageA(list, LVM_SCROLL, static_cast<WPARAM>(-10000), 0);
    EXPECT_EQ(scrolled(), 0);
    SendMessageA(list, LVM_SCROLL, 50, 0);
    EXPECT_EQ(scrolled(), 50);
    EXPECT_EQ(ListItemRect(list, 0).left, -50);

    // Narrow columns again: back to the start, and the bar goes.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(100, 0));
    EXPECT_EQ(ListItemRect(list, 0).left, 0);
    EXPECT_EQ(headerLeft(), 0);
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL);
}

}  // namespace
}  // namespace corvale::controls::testing
