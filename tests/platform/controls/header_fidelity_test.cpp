// The header and the tree view's painting against documented Windows behaviour: column
// order on insert and delete, formats that follow the item's fields, locked sizing and
// custom draw.
#include "platform/controls/header.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/tree_view.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

struct Stage {
    DWORD stage;
    DWORD_PTR item;
    bool operator==(const Stage&) const = default;
};

class HeaderFidelityTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Answers only NM_CUSTOMDRAW notifications, with whatever customDraw returns or
        // CDRF_DODEFAULT while no customDraw is set; every other message is left unclaimed by
        // returning false.
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != NM_CUSTOMDRAW)
                return false;
            *result = customDraw ? customDraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam)) : CDRF_DODEFAULT;
            return true;
        };
    }
    // Each header gets id 77, which is the id the tests later pass to CodesFrom to read its
    // notifications.
    HWND Header(DWORD style = HDS_BUTTONS) { return Create(WC_HEADER, "", style, RECT{10, 10, 410, 32}, 77); }
    // With order at its default of -1, HDI_ORDER stays out of the mask, so the control chooses the
    // place itself; any order of zero or more is sent with the item.
    int InsertAt(HWND header, int index, int width, int order = -1) {
        HDITEM item{};
        item.mask = HDI_WIDTH | (order >= 0 ? HDI_ORDER : 0);
        item.cxy = width;
        item.iOrder = order;
        return static_cast<int>(SendMessageA(header, HDM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
    }
    std::vector<int> Order(HWND header) {
        // The array is sized from the current item count, because HDM_GETORDERARRAY takes the
        // number of slots in wParam.
        std::vector<int> order(static_cast<size_t>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)));
        SendMessageA(header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
        return order;
    }
    std::function<LRESULT(NMCUSTOMDRAW*)> customDraw;
};

TEST_F(HeaderFidelityTest, ANewColumnTakesThePlaceOfItsIndexUnlessGivenAnOrder) {
    HWND header = Header();
    InsertAt(header, 0, 50);
    InsertAt(header, 1, 50);
    InsertAt(header, 2, 50);
    EXPECT_EQ(Order(header), (std::vector<int>{0, 1, 2}));
    // Inserted at index 1 it shows second; the columns after it move on.
    InsertAt(header, 1, 50);
    EXPECT_EQ(Order(header), (std::vector<int>{0, 1, 2, 3}));
    // With an order of its own it shows where it is told, and an order past the end is held to it.
    InsertAt(header, 4, 50, 0);
    EXPECT_EQ(Order(header), (std::vector<int>{4, 0, 1, 2, 3}));
    // Inserting at index 0 shifts every old index up by one ({4,0,1,2,3} becomes {5,1,2,3,4}), and
    // place 99 is cut to the last place, where the new column 0 lands.
    InsertAt(header, 0, 50, 99);
    EXPECT_EQ(Order(header), (std::vector<int>{5, 1, 2, 3, 4, 0}));
    // Deleting a column closes the gap in the order.
    SendMessageA(header, HDM_DELETEITEM, 5, 0);
    EXPECT_EQ(Order(header), (std::vector<int>{1, 2, 3, 4, 0}));
}

// An order array with duplicates, gaps or columns that do not exist is repaired, not
// refused: each column is shown once, at its last place in the array, and the places left
// empty take the columns the array leaves out, in their index order. Only an array of the
// wrong length fails.
TEST_F(HeaderFidelityTest, AnOrderArrayWithDuplicatesOrGapsIsRepaired) {
    struct Case {
        const char* what;
        std::vector<int> given;
        BOOL answer;
        std::vector<int> order;
    };
    // Traced against the rule above: in {2,2,1,0} column 2 keeps place 1, leaving place 0 to the
    // missing column 3; in {9,-1,1,0} places 0 and 1 take the missing 2 and 3; in {0,0,0,0} column
    // 0 keeps place 3 and 1, 2, 3 fill the rest; a two-entry array is refused and the order stays
    // as inserted.
    const Case cases[] = {
        {"a permutation", {3, 1, 0, 2}, TRUE, {3, 1, 0, 2}},
        {"a duplicate", {2, 2, 1, 0}, TRUE, {3, 2, 1, 0}},
        {"out of range", {9, -1, 1, 0}, TRUE, {2, 3, 1, 0}},
        {"all the same", {0, 0, 0, 0}, TRUE, {1, 2, 3, 0}},
        {"too short", {1, 0}, FALSE, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        // A fresh header for each case, so an order repaired in one case cannot carry into the
        // next.
        HWND header = Header();
        for (int i = 0; i < 4; ++i)
            InsertAt(header, i, 50);
        EXPECT_EQ(SendMessageA(header, HDM_SETORDERARRAY, c.given.size(), reinterpret_cast<LPARAM>(c.given.data())),
                  c.answer)
            << c.what;
        EXPECT_EQ(Order(header), c.order) << c.what;
        DestroyWindow(header);
    }
}

// HDM_SETHOTDIVIDER marks where a dragged column would drop: by point, the divider nearest
// it (the left edge of each shown column, then the end), or by index.
TEST_F(HeaderFidelityTest, SetHotDividerAnswersTheDividerItMarks) {
    HWND header = Header();
    // The first column spans x 0 to 100 and the second 100 to 160, so the dividers sit at 0, 100
    // and 160.
    InsertAt(header, 0, 100);
    InsertAt(header, 1, 60);
    struct Case {
        const char* what;
        BOOL byPoint;
        LPARAM where;
        LRESULT divider;
    };
    // x 10 lies nearer divider 0 than 100, x 60 is past the first column's midpoint of 50, x 120
    // is before the second's midpoint of 130, x 150 is past it, and x 300 is past both columns, so
    // it takes the end divider 2; with wParam FALSE, lParam is taken as the index itself, and -1
    // is answered as -1.
    const Case cases[] = {
        {"left half of the first column", TRUE, MAKELPARAM(10, 5), 0},
        {"right half of the first column", TRUE, MAKELPARAM(60, 5), 1},
        {"left half of the second", TRUE, MAKELPARAM(120, 5), 1},
        {"right half of the second", TRUE, MAKELPARAM(150, 5), 2},
        {"beyond the columns", TRUE, MAKELPARAM(300, 5), 2},
        {"by index", FALSE, 1, 1},
        {"none", FALSE, -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(header, HDM_SETHOTDIVIDER, static_cast<WPARAM>(c.byPoint), c.where), c.divider) << c.what;
}

// One insertion case: the mask and fields sent with the item, and the format HDM_GETITEM should
// report for it afterwards.
struct FormatCase {
    const char* what;
    UINT mask;
    const char* text;
    int image;
    bool bitmap;
    int formatAfter;
};

// A new item keeps the format it brings whatever its mask, and shows the text, image and
// bitmap it is given on top of it.
TEST_F(HeaderFidelityTest, TheFormatFollowsTheFieldsAnItemIsGiven) {
    // HDF_RIGHT is set in every case, even where HDI_FORMAT is not in the mask, and each expected
    // format keeps it; HDF_STRING and HDF_IMAGE only show up when the text is non-null or the
    // image is not I_IMAGENONE.
    const FormatCase cases[] = {
        {"text", HDI_TEXT, "URL", 0, false, HDF_STRING | HDF_RIGHT},
        {"no text", HDI_TEXT, nullptr, 0, false, HDF_RIGHT},
        {"image", HDI_IMAGE, nullptr, 2, false, HDF_IMAGE | HDF_RIGHT},
        {"no image", HDI_IMAGE, nullptr, I_IMAGENONE, false, HDF_RIGHT},
        {"bitmap", HDI_BITMAP, nullptr, 0, true, HDF_BITMAP | HDF_RIGHT},
        {"text and image", HDI_TEXT | HDI_IMAGE, "URL", 1, false, HDF_STRING | HDF_IMAGE | HDF_RIGHT},
        {"format given", HDI_TEXT | HDI_FORMAT, "URL", 0, false, HDF_STRING | HDF_RIGHT},
    };
    HDC screen = GetDC(nullptr);
    // One 8 by 8 bitmap, compatible with the screen, is shared by every case and deleted only once
    // the loop has destroyed every header.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    for (const FormatCase& c : cases) {
        HWND header = Header();
        HDITEM item{};
        item.mask = c.mask;
        item.pszText = const_cast<LPSTR>(c.text);
        item.iImage = c.image;
        item.hbm = c.bitmap ? bitmap : nullptr;
        item.fmt = HDF_RIGHT;
        SendMessageA(header, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        HDITEM got{};
        got.mask = HDI_FORMAT;
        SendMessageA(header, HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
        EXPECT_EQ(got.fmt, c.formatAfter) << c.what;
        DestroyWindow(header);
    }
    DeleteObject(bitmap);
}

TEST_F(HeaderFidelityTest, NoSizingAndFixedWidthLockTheDivider) {
    struct LockCase {
        const char* what;
        DWORD style;
        int format;
        int widthAfter;
    };
    // The drag starts at x 100, the right edge of the 100-wide column, and ends at 130; only the
    // free case may widen the column to 130.
    const LockCase cases[] = {
        {"free", HDS_BUTTONS, 0, 130},
        {"HDS_NOSIZING", HDS_BUTTONS | HDS_NOSIZING, 0, 100},
        {"HDF_FIXEDWIDTH", HDS_BUTTONS, HDF_FIXEDWIDTH, 100},
    };
    for (const LockCase& c : cases) {
        HWND header = Header(c.style);
        HDITEM item{};
        item.mask = HDI_WIDTH | HDI_FORMAT | HDI_TEXT;
        item.cxy = 100;
        item.fmt = HDF_STRING | c.format;
        item.pszText = const_cast<LPSTR>("URL");
        SendMessageA(header, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        // Notices are cleared after the insert so that CodesFrom sees only the ones the drag
        // caused.
        s_notices.clear();
        user::DragFromTo(header, POINT{100, 10}, POINT{130, 10});
        Pump();
        HDITEM got{};
        got.mask = HDI_WIDTH;
        SendMessageA(header, HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&got));
        EXPECT_EQ(got.cxy, c.widthAfter) << c.what;
        std::vector<UINT> codes = CodesFrom(77);
        bool tracked = std::find(codes.begin(), codes.end(), static_cast<UINT>(HDN_BEGINTRACKA)) != codes.end();
        // A column that stayed at 100 must also never have been sent HDN_BEGINTRACKA, so a lock
        // has to refuse the drag at its start and not only undo it afterwards.
        EXPECT_EQ(tracked, c.widthAfter != 100) << c.what;
        DestroyWindow(header);
    }
}

TEST_F(HeaderFidelityTest, CustomDrawAsksForEachColumnInDisplayOrder) {
    HWND header = Header();
    InsertAt(header, 0, 100);
    InsertAt(header, 1, 100);
    // Index 2 is given place 0, so the columns are shown as 2, 0, 1, and custom draw has to follow
    // that order instead of the index order.
    InsertAt(header, 2, 100, 0);
    std::vector<Stage> stages;
    // Asking for CDRF_NOTIFYPOSTPAINT on each item is what brings a CDDS_ITEMPOSTPAINT after every
    // CDDS_ITEMPREPAINT in the expected list.
    LRESULT itemAnswer = CDRF_NOTIFYPOSTPAINT;
    customDraw = [&](NMCUSTOMDRAW* draw) -> LRESULT {
        stages.push_back({draw->dwDrawStage, draw->dwItemSpec});
        if (draw->dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
            RECT r{};
            // The rectangle handed to custom draw has to be the column's shown place, so its left
            // edge is checked against HDM_GETITEMRECT for the same item.
            SendMessageA(header, HDM_GETITEMRECT, draw->dwItemSpec, reinterpret_cast<LPARAM>(&r));
            EXPECT_EQ(draw->rc.left, r.left);
            return itemAnswer;
        }
        return CDRF_DODEFAULT;
    };
    // The first paint clears whatever was pending from creation, so after clearing the record, the
    // forced repaint yields exactly one full drawing cycle.
    UpdateWindow(header);
    stages.clear();
    InvalidateRect(header, nullptr, TRUE);
    UpdateWindow(header);
    std::vector<Stage> expected{{CDDS_PREPAINT, 0},      {CDDS_ITEMPREPAINT, 2}, {CDDS_ITEMPOSTPAINT, 2},
                                {CDDS_ITEMPREPAINT, 0},  {CDDS_ITEMPOSTPAINT, 0}, {CDDS_ITEMPREPAINT, 1},
                                {CDDS_ITEMPOSTPAINT, 1}, {CDDS_POSTPAINT, 0}};
    EXPECT_TRUE(stages == expected);
}

TEST_F(HeaderFidelityTest, ALockedDividerHitsTheColumnItLiesIn) {
    struct HitCase {
        const char* what;
        DWORD style;
        int firstFormat;
        int x;  // the first divider is at 100, the second at 200
        UINT flags;
        int item;
    };
    // The columns span 0 to 100 and 100 to 200. A free divider hits the column on its left from
    // either side. With HDS_NOSIZING there is no divider to hit, so each point falls in the column
    // that contains it. HDF_FIXEDWIDTH on column 0 locks only the divider at 100, and the one at
    // 200 still belongs to column 1.
    const HitCase cases[] = {
        {"free, left of the divider", 0, 0, 98, HHT_ONDIVIDER, 0},
        {"free, right of the divider", 0, 0, 102, HHT_ONDIVIDER, 0},
        {"free, inside", 0, 0, 90, HHT_ONHEADER, 0},
        {"no sizing, left of the divider", HDS_NOSIZING, 0, 98, HHT_ONHEADER, 0},
        {"no sizing, right of the divider", HDS_NOSIZING, 0, 102, HHT_ONHEADER, 1},
        {"no sizing, the last divider", HDS_NOSIZING, 0, 199, HHT_ONHEADER, 1},
        {"fixed width, left of its divider", 0, HDF_FIXEDWIDTH, 98, HHT_ONHEADER, 0},
        {"fixed width, right of its divider", 0, HDF_FIXEDWIDTH, 102, HHT_ONHEADER, 1},
        {"fixed width leaves the next divider free", 0, HDF_FIXEDWIDTH, 199, HHT_ONDIVIDER, 1},
    };
    for (const HitCase& c : cases) {
        HWND header = Header(HDS_BUTTONS | c.style);
        for (int i = 0; i < 2; ++i) {
            HDITEM item{};
            item.mask = HDI_WIDTH | HDI_FORMAT;
            item.cxy = 100;
            item.fmt = HDF_LEFT | (i == 0 ? c.firstFormat : 0);
            SendMessageA(header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        HDHITTESTINFO hit{};
        hit.pt = POINT{c.x, 10};
        // The return value and hit.iItem must both name the same column.
        EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.what;
        EXPECT_EQ(hit.flags, c.flags) << c.what;
        EXPECT_EQ(hit.iItem, c.item) << c.what;
        DestroyWindow(header);
    }
}

// Adds nothing to ControlTest beyond a separate suite name for the tree tests.
class TreeCustomDrawTest : public ControlTest {};

TEST_F(TreeCustomDrawTest, TheTreeAsksForEachItemShownAndTakesItsColours) {
    HWND tree = Create(WC_TREEVIEW, "", TVS_HASBUTTONS | TVS_LINESATROOT, RECT{10, 10, 210, 210}, 1016);
    HTREEITEM items[2] = {};
    const char* texts[] = {"first", "second"};
    for (int i = 0; i < 2; ++i) {
        TVINSERTSTRUCT in{};
        in.hParent = TVI_ROOT;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT | TVIF_PARAM;
        in.item.pszText = const_cast<LPSTR>(texts[i]);
        // The two items carry lParam 500 and 501 so that custom draw can be checked to pass each
        // item's own lParam.
        in.item.lParam = 500 + i;
        items[i] = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    std::vector<Stage> stages;
    std::vector<LPARAM> params;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != NM_CUSTOMDRAW)
            return false;
        auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
        stages.push_back({draw->nmcd.dwDrawStage, draw->nmcd.dwItemSpec});
        *result = CDRF_DODEFAULT;
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
            *result = CDRF_NOTIFYITEMDRAW;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            params.push_back(draw->nmcd.lItemlParam);
            // Both items sit at the root, so each one drawn must report level 0.
            EXPECT_EQ(draw->iLevel, 0);
            // Only the second item gets a green text background; the pixel check further down
            // depends on it.
            if (draw->nmcd.dwItemSpec == reinterpret_cast<DWORD_PTR>(items[1]))
                draw->clrTextBk = RGB(0, 255, 0);
        }
        return true;
    };
    UpdateWindow(tree);
    stages.clear();
    params.clear();
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    std::vector<Stage> expected{{CDDS_PREPAINT, 0},
                                {CDDS_ITEMPREPAINT, reinterpret_cast<DWORD_PTR>(items[0])},
                                {CDDS_ITEMPREPAINT, reinterpret_cast<DWORD_PTR>(items[1])}};
    EXPECT_TRUE(stages == expected);
    EXPECT_EQ(params, (std::vector<LPARAM>{500, 501}));
    RECT label{};
    // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it fills, so the handle
    // is copied there before the call; wParam TRUE asks for the label's rectangle only.
    std::memcpy(&label, &items[1], sizeof(items[1]));
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    HDC dc = GetDC(tree);
    // The point two pixels inside the label's right edge and one below its top must show the green
    // set in custom draw.
    EXPECT_EQ(GetPixel(dc, label.right - 2, label.top + 1), RGB(0, 255, 0));
    ReleaseDC(tree, dc);
}

}  // namespace
}  // namespace corvale::controls::testing
