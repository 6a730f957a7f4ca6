/*
 * Builds a header with id 77 whose three columns, "URL", "Priority" and "Changed", are each 100
 * wide, placed at x 0 to 100, 100 to 200 and 200 to 300. The tests check the control's answers
 * against that layout: item rectangles and hit tests, the notification a click sends, and the
 * sequence of notifications around a divider drag. Further tests check that a drag refused at
 * HDN_BEGINTRACKA keeps the width, and that an order array moves a column's rectangle. SetUp has
 * custom draw answered by default, so painting needs no handler in any test here.
 */
#include "platform/controls/header.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class HeaderTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        AnswerCustomDrawByDefault();
    }
    HWND Header(DWORD style = HDS_BUTTONS) {
        HWND header = Create(WC_HEADER, "", style, RECT{10, 10, 410, 32}, 77);
        const char* titles[] = {"URL", "Priority", "Changed"};
        for (int i = 0; i < 3; ++i) {
            HDITEM item{};
            item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            item.pszText = const_cast<LPSTR>(titles[i]);
            item.cxy = 100;
            item.fmt = HDF_STRING | HDF_LEFT;
            SendMessageA(header, HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        return header;
    }
};

TEST_F(HeaderTest, ItemsAreLaidOutSideBySide) {
    HWND header = Header();
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 3);
    RECT r{};
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 200);
    // The braces fill pt, flags and iItem in that order; x 150 lies well inside the second column.
    HDHITTESTINFO hit{POINT{150, 5}, 0, 0};
    EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(HHT_ONHEADER));
    // x 199 is one pixel left of the divider at 200, and close enough to it to count as the
    // divider rather than the column.
    hit.pt = POINT{199, 5};
    EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(HHT_ONDIVIDER));
}

TEST_F(HeaderTest, ClickReportsTheItem) {
    HWND header = Header();
    // x 250 falls in the third column; the test expects HDN_ITEMCLICKA to be the only notification
    // the click sends.
    user::ClickAt(header, POINT{250, 10});
    Pump();
    EXPECT_EQ(CodesFrom(77), std::vector<UINT>{HDN_ITEMCLICKA});
}

TEST_F(HeaderTest, DraggingADividerTracksAndChangesTheWidth) {
    HWND header = Header();
    // Dragging the first divider from 100 to 140 widens column 0 by 40.
    user::DragFromTo(header, POINT{100, 10}, POINT{140, 10});
    Pump();
    HDITEM item{};
    item.mask = HDI_WIDTH;
    SendMessageA(header, HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.cxy, 140);
    std::vector<UINT> codes = CodesFrom(77);
    // Tracking notices between the start and the end can vary in number, so only the first notice
    // and the last three are pinned; the size check keeps that indexing in range.
    ASSERT_GE(codes.size(), 4u);
    EXPECT_EQ(codes.front(), static_cast<UINT>(HDN_BEGINTRACKA));
    EXPECT_EQ(codes[codes.size() - 3], static_cast<UINT>(HDN_ENDTRACKA));
    EXPECT_EQ(codes[codes.size() - 2], static_cast<UINT>(HDN_ITEMCHANGINGA));
    EXPECT_EQ(codes.back(), static_cast<UINT>(HDN_ITEMCHANGEDA));
}

TEST_F(HeaderTest, RefusedTrackLeavesTheWidth) {
    HWND header = Header();
    // Answering TRUE to HDN_BEGINTRACKA refuses the track, so the width must stay at 100.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != HDN_BEGINTRACKA)
            return false;
        *result = TRUE;
        return true;
    };
    user::DragFromTo(header, POINT{100, 10}, POINT{160, 10});
    Pump();
    HDITEM item{};
    item.mask = HDI_WIDTH;
    SendMessageA(header, HDM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.cxy, 100);
}

TEST_F(HeaderTest, OrderArrayPlacesTheColumns) {
    HWND header = Header();
    // Putting column 2 first means place 0 maps back to index 2, and its rectangle now begins at x
    // 0.
    INT good[] = {2, 0, 1};
    EXPECT_TRUE(SendMessageA(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(good)));
    EXPECT_EQ(SendMessageA(header, HDM_ORDERTOINDEX, 0, 0), 2);
    RECT r{};
    SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 0);
}

}  // namespace
}  // namespace corvale::controls::testing
