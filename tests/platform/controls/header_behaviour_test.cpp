// The header item by item as Windows documents it: what the parent hears while it is made,
// items inserted, read, changed and deleted, the format bits it adds, the display order,
// hit tests, the filter timeout, the character set of its notifications, and custom and
// owner draw.
#include "platform/controls/header.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/user/message_spy.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// One notification as the parent received it, reduced to what the tests compare, whether it came
// in the ANSI form or the wide form.
struct Heard {
    UINT code;
    int item;
    // Left at 0, like text left empty, when the notification carries no HDITEM.
    UINT mask;
    std::string text;  // the item's text, made narrow for comparing
};

class HeaderBehaviourTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Stays installed as the parent's handler for the whole test. It logs the two parent
        // messages seen at creation, answers custom draw, and turns every other WM_NOTIFY into a
        // Heard before owner may give the answer.
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg == WM_NOTIFYFORMAT || msg == WM_PARENTNOTIFY)
                parentMessages.push_back(msg);
            if (msg != WM_NOTIFY)
                return false;
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            // Custom draw goes into draws and never into heardList, so painting adds nothing to
            // the notification checks. With no customDraw set, the header is told to draw as it
            // would by default.
            if (header->code == NM_CUSTOMDRAW) {
                auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
                draws.push_back(*draw);
                *result = customDraw ? customDraw(draw) : CDRF_DODEFAULT;
                return true;
            }
            Heard heard{header->code, 0, 0, {}};
            // As unsigned values, the wide header codes run from HDN_TRACKW up to
            // HDN_ITEMCHANGINGW. This range picks them out, and every other code, NM_ codes
            // included, is read through NMHEADERA.
            bool wide = header->code <= HDN_ITEMCHANGINGW && header->code >= HDN_TRACKW;
            if (wide) {
                auto* info = reinterpret_cast<const NMHEADERW*>(lParam);
                heard.item = info->iItem;
                if (info->pitem) {
                    heard.mask = info->pitem->mask;
                    // Each WCHAR is cut to a char. The tests use ASCII text, so the result
                    // compares equal to the narrow string that was set.
                    for (const WCHAR* c = info->pitem->pszText; c && *c; ++c)
                        heard.text.push_back(static_cast<char>(*c));
                }
            } else {
                auto* info = reinterpret_cast<const NMHEADERA*>(lParam);
                heard.item = info->iItem;
                if (info->pitem) {
                    heard.mask = info->pitem->mask;
                    if (info->pitem->pszText)
                        heard.text = info->pitem->pszText;
                }
            }
            heardList.push_back(heard);
            // With no owner, or an owner that returns false, the message counts as unhandled and
            // the default answer stands.
            return owner && owner(header, result);
        };
    }
    // Made at 0,0,0,0 and laid out over the parent's client area, as a header usually is.
    HWND Header(DWORD style = HDS_BUTTONS | HDS_HORZ, int id = 77) {
        // The zero rect does not last: HDM_LAYOUT fills pos with the place and height the header
        // wants at the top of the parent's client area, and SetWindowPos applies exactly that.
        HWND header = Create(WC_HEADER, "", style | WS_BORDER | WS_VISIBLE, RECT{0, 0, 0, 0}, id);
        RECT client{};
        GetClientRect(m_parent, &client);
        WINDOWPOS pos{};
        HDLAYOUT layout{&client, &pos};
        SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        SetWindowPos(header, pos.hwndInsertAfter, pos.x, pos.y, pos.cx, pos.cy, pos.flags);
        return header;
    }
    LRESULT Insert(HWND header, int at, const char* text, int width = 80, UINT mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT,
                   LPARAM param = 0) {
        // fmt is always HDF_LEFT, but the default mask includes HDI_FORMAT. The return is the new
        // item's index, or -1.
        HDITEM item{};
        item.mask = mask;
        item.pszText = const_cast<LPSTR>(text);
        item.cxy = width;
        item.fmt = HDF_LEFT;
        item.lParam = param;
        return SendMessageA(header, HDM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    }
    HWND TwoItems() {
        HWND header = Header();
        Insert(header, 0, "Size");
        Insert(header, 1, "Name");
        return header;
    }
    // The client top is 0, so bottom is the header's height.
    int Height(HWND header) {
        RECT r{};
        GetClientRect(header, &r);
        return r.bottom;
    }
    // pszText in the result points into buffer, so it holds only until the next Get. lastGet keeps
    // the HDM_GETITEM return for tests that check failures.
    HDITEM Get(HWND header, int index, UINT mask) {
        HDITEM item{};
        item.mask = mask;
        item.pszText = buffer;
        // cchTextMax is 64 here, because buffer holds chars.
        item.cchTextMax = sizeof(buffer);
        lastGet = SendMessageA(header, HDM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return item;
    }
    // Element i is the display position of item i. OrderArray gives the reverse view: indexes
    // listed in display order.
    std::vector<int> Orders(HWND header) {
        std::vector<int> out;
        for (int i = 0; i < SendMessageA(header, HDM_GETITEMCOUNT, 0, 0); ++i)
            out.push_back(Get(header, i, HDI_ORDER).iOrder);
        return out;
    }
    std::vector<LPARAM> Params(HWND header) {
        std::vector<LPARAM> out;
        for (int i = 0; i < SendMessageA(header, HDM_GETITEMCOUNT, 0, 0); ++i)
            out.push_back(Get(header, i, HDI_LPARAM).lParam);
        return out;
    }
    std::vector<int> OrderArray(HWND header, int count) {
        // Zero-filled, so a failed HDM_GETORDERARRAY reads back as all zeros.
        std::vector<int> order(static_cast<size_t>(count));
        SendMessageA(header, HDM_GETORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data()));
        return order;
    }
    std::vector<UINT> SpyMessages(const user::MessageSpy& spy) {
        std::vector<UINT> out;
        for (const user::SpyMessage& m : spy.Messages())
            out.push_back(m.message);
        return out;
    }

    char buffer[64] = {};
    LRESULT lastGet = 0;
    // Holds only WM_NOTIFYFORMAT and WM_PARENTNOTIFY, in the order they came.
    std::vector<UINT> parentMessages;
    std::vector<Heard> heardList;
    std::vector<NMCUSTOMDRAW> draws;
    // Answers each NM_CUSTOMDRAW stage; when it is empty, the answer is CDRF_DODEFAULT.
    std::function<LRESULT(NMCUSTOMDRAW*)> customDraw;
    // Answers a notification other than custom draw when it returns true (after it is heard).
    std::function<bool(const NMHDR*, LRESULT*)> owner;
};

// --- Items ----------------------------------------------------------------------------

TEST_F(HeaderBehaviourTest, TheParentHearsOnlyTheFormatQuestionAndTheCreation) {
    // Cleared, so that only what making and filling this header sends is compared.
    parentMessages.clear();
    HWND header = TwoItems();
    // The header asks the parent which character set its notifications should use, and the parent
    // is told of the new child. Inserting two items and laying out add nothing.
    EXPECT_EQ(parentMessages, (std::vector<UINT>{WM_NOTIFYFORMAT, WM_PARENTNOTIFY}));
    EXPECT_TRUE(heardList.empty()) << "inserting and laying out tell nothing";
    EXPECT_GT(Height(header), 0);
}

TEST_F(HeaderBehaviourTest, InsertingSendsTheHeaderNothingButTheInserts) {
    HWND header = Header();
    user::MessageSpy spy;
    spy.Watch(header);
    // Each insert at i, the current count, appends, so the index returned is i.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Insert(header, i, "x"), i);
    // While inserting, the header sends itself no other message.
    EXPECT_EQ(SpyMessages(spy), (std::vector<UINT>(4, HDM_INSERTITEMA)));
}

TEST_F(HeaderBehaviourTest, ReadingItemsThatDoNotExist) {
    HWND header = Header();
    for (int i = 0; i < 6; ++i)
        Insert(header, i, "x");
    // With six items, 5 is the last valid index and answers 1; 99 and -2 answer 0.
    for (auto [index, answer] : {std::pair{99, 0}, std::pair{5, 1}, std::pair{-2, 0}}) {
        Get(header, index, HDI_WIDTH);
        EXPECT_EQ(lastGet, answer) << index;
    }
}

TEST_F(HeaderBehaviourTest, ChangingATextIsToldWithTheNewTextInTheOwnersCharacterSet) {
    HWND header = Header();
    for (int i = 0; i < 6; ++i)
        Insert(header, i, "x");
    for (int i = 0; i < 6; ++i) {
        heardList.clear();
        std::string text = "text " + std::to_string(i);
        HDITEM item{};
        item.mask = HDI_TEXT;
        item.pszText = text.data();
        // Both notifications carry the new text, the one before the change and the one after it.
        EXPECT_NE(SendMessageA(header, HDM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)), 0);
        ASSERT_EQ(heardList.size(), 2u);
        EXPECT_EQ(heardList[0].code, HDN_ITEMCHANGINGA);
        EXPECT_EQ(heardList[1].code, HDN_ITEMCHANGEDA);
        for (const Heard& h : heardList) {
            EXPECT_EQ(h.mask, static_cast<UINT>(HDI_TEXT));
            EXPECT_EQ(h.text, text);
            EXPECT_EQ(h.item, i);
        }
        EXPECT_EQ(std::string(Get(header, i, HDI_TEXT).pszText), text);
    }
    // The return is the previous setting: 0, for ANSI.
    EXPECT_EQ(SendMessageA(header, HDM_SETUNICODEFORMAT, TRUE, 0), 0);
    EXPECT_EQ(SendMessageA(header, HDM_GETUNICODEFORMAT, 0, 0), 1);
    heardList.clear();
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = const_cast<LPSTR>("TST");
    SendMessageA(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    ASSERT_EQ(heardList.size(), 2u);
    // After HDM_SETUNICODEFORMAT the notifications come wide although the parent is ANSI. The
    // handler narrows the text, so it still compares equal to "TST".
    EXPECT_EQ(heardList[0].code, HDN_ITEMCHANGINGW);
    EXPECT_EQ(heardList[1].code, HDN_ITEMCHANGEDW);
    EXPECT_EQ(heardList[0].text, "TST");
    // Asked again, the ANSI parent says ANSI.
    EXPECT_EQ(SendMessageA(header, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(m_parent), NF_REQUERY), NFR_ANSI);
    // The requery has set the format back to ANSI, as this next change shows.
    heardList.clear();
    SendMessageA(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    ASSERT_EQ(heardList.size(), 2u);
    EXPECT_EQ(heardList[0].code, HDN_ITEMCHANGINGA);
    EXPECT_EQ(heardList[1].code, HDN_ITEMCHANGEDA);
}

TEST_F(HeaderBehaviourTest, ANewItemKeepsItsFieldsWhateverTheMaskButNeedsAMask) {
    HWND header = Header();
    // Only HDI_TEXT is in the mask, yet width, lParam and format are stored too, as the reads
    // below show.
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = const_cast<LPSTR>("t");
    item.cxy = 100;
    item.lParam = 0x12345678;
    item.fmt = HDF_STRING | HDF_CENTER;
    ASSERT_EQ(SendMessageA(header, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(Get(header, 0, HDI_WIDTH).cxy, 100);
    EXPECT_EQ(Get(header, 0, HDI_LPARAM).lParam, 0x12345678);
    EXPECT_EQ(Get(header, 0, HDI_FORMAT).fmt, HDF_STRING | HDF_CENTER);

    HDITEM none{};
    // A zero mask is refused with -1, and no item is added.
    EXPECT_EQ(SendMessageA(header, HDM_INSERTITEM, 1, reinterpret_cast<LPARAM>(&none)), -1);
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 1);

    HDITEM odd{};
    // The mask carries an extra bit as well as HDI_LPARAM and HDI_IMAGE, and the insert still
    // stores both fields.
    odd.mask = 0x08000000 | HDI_LPARAM | HDI_IMAGE;
    odd.lParam = 133;
    odd.iImage = 17;
    ASSERT_EQ(SendMessageA(header, HDM_INSERTITEM, 1, reinterpret_cast<LPARAM>(&odd)), 1);
    HDITEM read = Get(header, 1, HDI_LPARAM | HDI_IMAGE);
    EXPECT_EQ(read.lParam, 133);
    EXPECT_EQ(read.iImage, 17);
    // old starts zeroed, so an iImage of 0 means the read left that field alone.
    HDITEM old{};
    old.mask = 0x08000000 | HDI_LPARAM | HDI_IMAGE;
    EXPECT_TRUE(SendMessageA(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&old)));
    EXPECT_EQ(old.lParam, 133);
    EXPECT_EQ(old.iImage, 0) << "an unknown bit reads only the first fields";
}

TEST_F(HeaderBehaviourTest, DeletingItems) {
    HWND header = Header();
    for (int i = 0; i < 5; ++i)
        Insert(header, i, "x");
    // Items close up after each deletion, so deleting 3 and then 0 three times from five items
    // leaves 4, 3, 2, then 1. count-- compares before it decrements.
    int count = 4;
    for (int index : {3, 0, 0, 0}) {
        EXPECT_NE(SendMessageA(header, HDM_DELETEITEM, static_cast<WPARAM>(index), 0), 0);
        EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), count--);
    }

    HWND four = Header();
    Insert(four, 0, "Size");
    Insert(four, 1, "Name");
    Insert(four, 2, "Date");
    Insert(four, 3, "Type");
    user::MessageSpy spy;
    spy.Watch(four);
    EXPECT_TRUE(SendMessageA(four, HDM_DELETEITEM, 3, 0));
    EXPECT_EQ(SendMessageA(four, HDM_GETITEMCOUNT, 0, 0), 3);
    // Index 3 is gone after the first delete, so deleting it again fails and the count stays 3.
    EXPECT_FALSE(SendMessageA(four, HDM_DELETEITEM, 3, 0));
    EXPECT_EQ(SendMessageA(four, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_TRUE(SendMessageA(four, HDM_DELETEITEM, 2, 0));
    EXPECT_EQ(SendMessageA(four, HDM_GETITEMCOUNT, 0, 0), 2);
    // Deleting sends the header no other message.
    EXPECT_EQ(SpyMessages(spy), (std::vector<UINT>{HDM_DELETEITEM, HDM_GETITEMCOUNT, HDM_DELETEITEM, HDM_GETITEMCOUNT,
                                                   HDM_DELETEITEM, HDM_GETITEMCOUNT}));
    Get(four, 3, HDI_TEXT);
    EXPECT_FALSE(lastGet);
    // With Date and Type deleted, index 1 is still "Name", at Insert's default width of 80.
    HDITEM first = Get(four, 1, HDI_TEXT | HDI_WIDTH);
    EXPECT_TRUE(lastGet);
    EXPECT_STREQ(first.pszText, "Name");
    EXPECT_EQ(first.cxy, 80);
}

// --- Format bits ------------------------------------------------------------------------

TEST_F(HeaderBehaviourTest, TheFormatShowsWhatANewItemBrings) {
    // One 8x8 bitmap that matches the screen serves every case. It is deleted only after the
    // headers that used it are gone.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    struct Case {
        const char* what;
        UINT mask;
        int format;
    };
    // Each case fills every field but masks only one of text, bitmap or image. The stored format
    // gains the flag for that one on top of HDF_CENTER.
    const Case cases[] = {
        {"text", HDI_TEXT | HDI_WIDTH | HDI_FORMAT, HDF_STRING | HDF_CENTER},
        {"bitmap", HDI_BITMAP | HDI_WIDTH | HDI_FORMAT, HDF_BITMAP | HDF_CENTER},
        {"image", HDI_IMAGE | HDI_WIDTH | HDI_FORMAT, HDF_IMAGE | HDF_CENTER},
    };
    for (const Case& c : cases) {
        HWND header = Header();
        HDITEM item{};
        item.mask = c.mask;
        item.pszText = const_cast<LPSTR>("Test");
        item.hbm = bitmap;
        item.iImage = 17;
        item.cxy = 50;
        item.fmt = HDF_CENTER;
        SendMessageA(header, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(Get(header, 0, HDI_FORMAT).fmt, c.format) << c.what;
        DestroyWindow(header);
    }
    DeleteObject(bitmap);
}

// --- Order --------------------------------------------------------------------------------

TEST_F(HeaderBehaviourTest, OrdersStayAPermutationThroughInsertsAndChanges) {
    HWND header = Header();
    // Traced by lParam, the items by index go [0], [0,1], [0,2,1], [3,0,2,1], [3,0,2,1,4]. With no
    // HDI_ORDER given, each order equals its index.
    const int at[] = {0, 1, 1, 0, 4};
    for (int i = 0; i < 5; ++i)
        Insert(header, at[i], "x", 80, HDI_TEXT | HDI_LPARAM, i);
    EXPECT_EQ(Params(header), (std::vector<LPARAM>{3, 0, 2, 1, 4}));
    EXPECT_EQ(Orders(header), (std::vector<int>{0, 1, 2, 3, 4}));

    // An item inserted with an order takes that display position, and every item at that order or
    // above moves up one. For example, the first one, at index 5 with order 4, puts lParam 5 at
    // order 4 and moves lParam 4 from order 4 to 5.
    const std::pair<int, int> ordered[] = {{5, 4}, {5, 5}, {1, 6}, {6, 7}, {1, 4}};  // (index, order)
    for (int i = 0; i < 5; ++i) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_LPARAM | HDI_ORDER;
        item.pszText = const_cast<LPSTR>("y");
        item.lParam = 5 + i;
        item.iOrder = ordered[i].second;
        SendMessageA(header, HDM_INSERTITEM, static_cast<WPARAM>(ordered[i].first), reinterpret_cast<LPARAM>(&item));
    }
    // The lParams show that the given orders do not change where the items go by index.
    EXPECT_EQ(Params(header), (std::vector<LPARAM>{3, 9, 7, 0, 2, 1, 4, 8, 6, 5}));
    EXPECT_EQ(Orders(header), (std::vector<int>{0, 4, 7, 1, 2, 3, 9, 8, 6, 5}));

    // Changing an order moves only display positions. The first change, index 1 from order 4 to 7,
    // moves the items at orders 5, 6 and 7 down to 4, 5 and 6. The last two ask for order 10, past
    // the highest order of 9, and the orders read back still hold each of 0 to 9 once.
    const std::pair<int, int> changes[] = {{1, 7}, {5, 8}, {2, 5}, {7, 6}, {6, 7},
                                           {1, 2}, {4, 1}, {2, 9}, {3, 10}, {2, 10}};
    for (const auto& [index, order] : changes) {
        HDITEM item{};
        item.mask = HDI_ORDER;
        item.iOrder = order;
        SendMessageA(header, HDM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(Params(header), (std::vector<LPARAM>{3, 9, 7, 0, 2, 1, 4, 8, 6, 5}));
    EXPECT_EQ(Orders(header), (std::vector<int>{0, 3, 9, 2, 1, 8, 7, 6, 5, 4}));
}

TEST_F(HeaderBehaviourTest, OrderArraysAreRepairedAndTakeEffectAtOnce) {
    HWND three = Header();
    for (int i = 0; i < 3; ++i)
        Insert(three, i, "x");
    EXPECT_EQ(OrderArray(three, 3), (std::vector<int>{0, 1, 2}));
    // Holds an index 3 that does not exist. The header puts the missing 2 in its place and still
    // reports success.
    int given[] = {1, 0, 3};
    EXPECT_TRUE(SendMessageA(three, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(given)));
    EXPECT_EQ(OrderArray(three, 3), (std::vector<int>{1, 0, 2}));

    HWND four = Header();
    for (int i = 0; i < 4; ++i)
        Insert(four, i, "x");
    // Each array holds a duplicate or an index past 3, and each result reads back with every index
    // 0 to 3 once.
    const std::pair<std::vector<int>, std::vector<int>> steps[] = {
        {{0, 1, 2, 2}, {0, 1, 3, 2}}, {{0, 1, 3, 3}, {0, 1, 2, 3}}, {{0, 4, 2, 3}, {0, 1, 2, 3}},
        {{0, 1, 4, 2}, {0, 1, 3, 2}}, {{4, 4, 4, 4}, {0, 1, 2, 3}}, {{1, 4, 4, 4}, {1, 0, 2, 3}},
        {{4, 2, 4, 1}, {0, 2, 3, 1}},
    };
    for (const auto& [set, read] : steps) {
        SendMessageA(four, HDM_SETORDERARRAY, 4, reinterpret_cast<LPARAM>(set.data()));
        EXPECT_EQ(OrderArray(four, 4), read);
    }

    HWND hidden = TwoItems();
    // Hidden, so no painting runs between setting the order and reading the rect.
    ShowWindow(hidden, SW_HIDE);
    int swap[] = {1, 0};
    EXPECT_TRUE(SendMessageA(hidden, HDM_SETORDERARRAY, 2, reinterpret_cast<LPARAM>(swap)));
    RECT r{};
    SendMessageA(hidden, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // Item 0 has moved to the right of item 1 at once.
    EXPECT_NE(r.left, 0);
    HWND two = TwoItems();
    // A fresh header with no order set maps position 1 to index 1.
    EXPECT_EQ(SendMessageA(two, HDM_ORDERTOINDEX, 1, 0), 1);
}

// --- Geometry and the rest ------------------------------------------------------------------

TEST_F(HeaderBehaviourTest, LayoutAndHitTest) {
    HWND header = TwoItems();
    user::MessageSpy spy;
    spy.Watch(header);
    RECT area{0, 0, 670, 300};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    EXPECT_TRUE(SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
    // HDM_LAYOUT only computes: it sends the header nothing else.
    EXPECT_EQ(SpyMessages(spy), (std::vector<UINT>{HDM_LAYOUT}));
    HDHITTESTINFO hit{};
    // With both items 80 wide, item 1 spans 80 to 160, so x 159 sits at its right edge and counts
    // as its divider. Height - 1 is the bottom row, still inside. The return value is the item
    // index.
    hit.pt = POINT{159, Height(header) - 1};
    EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iItem, 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(HHT_ONDIVIDER));
}

TEST_F(HeaderBehaviourTest, TheFilterTimeoutAnswersThePreviousOne) {
    HWND header = TwoItems();
    // Starting from 1000, the answers show that an lParam of 0 leaves the timeout alone and any
    // other value, negative ones included, replaces it, whatever wParam is. The -100 sent with
    // wParam 0 is what the next call returns.
    const std::tuple<WPARAM, LPARAM, LRESULT> steps[] = {{0, 0, 1000}, {0, 0, 1000}, {0, -100, 1000},
                                                        {1, 100, -100}, {1, -100, 100}, {1, 100, -100}};
    for (const auto& [w, l, previous] : steps)
        EXPECT_EQ(SendMessageA(header, HDM_SETFILTERCHANGETIMEOUT, w, l), previous) << w << " " << l;
}

TEST_F(HeaderBehaviourTest, FixedWidthAndNoSizingLockTheDividerNotTheMessage) {
    struct Case {
        const char* what;
        bool fixedWidth;
        bool noSizing;
    };
    // The lock is either HDF_FIXEDWIDTH in the item's format or HDS_NOSIZING added to the style
    // after the insert.
    for (const Case& c : {Case{"fixed width", true, false}, Case{"no sizing", false, true}}) {
        HWND header = Header();
        HDITEM item{};
        item.mask = HDI_WIDTH | HDI_FORMAT;
        item.cxy = 80;
        item.fmt = c.fixedWidth ? HDF_FIXEDWIDTH : 0;
        SendMessageA(header, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        if (c.noSizing)
            SetWindowLongPtrA(header, GWL_STYLE, GetWindowLongPtrA(header, GWL_STYLE) | HDS_NOSIZING);
        int middle = Height(header) / 2;
        // A press on the divider at 80, a move to 100 and a release would widen item 0 to 100 if
        // dragging were allowed, as the unlocked drag test shows.
        SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, middle));
        SendMessageA(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, middle));
        SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(100, middle));
        EXPECT_EQ(Get(header, 0, HDI_WIDTH).cxy, 80) << c.what;
        EXPECT_EQ(Get(header, 0, HDI_FORMAT).fmt & HDF_FIXEDWIDTH, c.fixedWidth ? HDF_FIXEDWIDTH : 0) << c.what;
        item.mask = HDI_WIDTH;
        item.cxy = 90;
        // HDM_SETITEM still changes the width despite the lock.
        EXPECT_TRUE(SendMessageA(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
        RECT r{};
        SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.right, 90) << c.what;
        HDHITTESTINFO hit{};
        // 89 is just inside the new right edge of 90. With the lock it reports HHT_ONHEADER rather
        // than the divider.
        hit.pt = POINT{89, middle};
        SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        EXPECT_EQ(hit.flags, static_cast<UINT>(HHT_ONHEADER)) << c.what;
        // Unlocked again, the divider is there.
        if (c.fixedWidth) {
            item.mask = HDI_FORMAT;
            item.fmt = 0;
            SendMessageA(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
        } else {
            SetWindowLongPtrA(header, GWL_STYLE, GetWindowLongPtrA(header, GWL_STYLE) & ~HDS_NOSIZING);
        }
        hit.pt = POINT{90, middle};
        SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        EXPECT_EQ(hit.flags, static_cast<UINT>(HHT_ONDIVIDER)) << c.what;
        DestroyWindow(header);
    }
}

// --- Custom and owner draw ----------------------------------------------------------------

TEST_F(HeaderBehaviourTest, CustomDrawAsksForEachItemButTheOwnerDrawnOnes) {
    std::vector<DRAWITEMSTRUCT> drawn;
    // The fixture's handler is kept and called for every message but WM_DRAWITEM. It is put back
    // at the end because the replacement refers to the local vector drawn.
    auto notify = s_handler;
    s_handler = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (msg == WM_DRAWITEM) {
            drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            *result = TRUE;
            return true;
        }
        return notify(hwnd, msg, wParam, lParam, result);
    };
    for (bool ownerDrawn : {false, true}) {
        // ID 0, so CtlID in WM_DRAWITEM is expected to be 0.
        HWND header = Header(HDS_BUTTONS | HDS_HORZ, 0);
        const int widths[] = {50, 100, 150};
        for (int i = 0; i < 3; ++i)
            Insert(header, i, "x", widths[i], HDI_TEXT | HDI_WIDTH | HDI_LPARAM, 5 * i);
        if (ownerDrawn) {
            HDITEM item{};
            item.mask = HDI_FORMAT;
            item.fmt = HDF_OWNERDRAW;
            SendMessageA(header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&item));
        }
        customDraw = [&](NMCUSTOMDRAW* draw) -> LRESULT {
            // Item stages come only when the prepaint answer has CDRF_NOTIFYITEMDRAW; the
            // owner-drawn pass also asks for the post-paint stage.
            if (draw->dwDrawStage == CDDS_PREPAINT)
                return CDRF_NOTIFYITEMDRAW | (ownerDrawn ? CDRF_NOTIFYPOSTPAINT : 0);
            return CDRF_DODEFAULT;
        };
        // This first UpdateWindow flushes the paint pending since creation, so the cleared logs
        // hold just the repaint forced below.
        UpdateWindow(header);
        draws.clear();
        drawn.clear();
        InvalidateRect(header, nullptr, TRUE);
        UpdateWindow(header);
        int h = Height(header);
        if (!ownerDrawn) {
            ASSERT_EQ(draws.size(), 4u);
            EXPECT_EQ(draws[0].dwDrawStage, static_cast<DWORD>(CDDS_PREPAINT));
            // Widths of 50, 100 and 150 give the spans 0-50, 50-150 and 150-300, each the full
            // header height.
            const RECT rects[] = {{0, 0, 50, h}, {50, 0, 150, h}, {150, 0, 300, h}};
            for (int i = 0; i < 3; ++i) {
                const NMCUSTOMDRAW& d = draws[static_cast<size_t>(i + 1)];
                EXPECT_EQ(d.dwDrawStage, static_cast<DWORD>(CDDS_ITEMPREPAINT));
                EXPECT_EQ(d.dwItemSpec, static_cast<DWORD_PTR>(i));
                EXPECT_EQ(d.lItemlParam, 5 * i);
                EXPECT_EQ(std::vector<LONG>({d.rc.left, d.rc.top, d.rc.right, d.rc.bottom}),
                          std::vector<LONG>({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom}));
            }
        } else {
            std::vector<std::pair<DWORD, DWORD_PTR>> stages;
            for (const NMCUSTOMDRAW& d : draws)
                stages.emplace_back(d.dwDrawStage, d.dwDrawStage == CDDS_ITEMPREPAINT ? d.dwItemSpec : 0);
            // Item 1, set to HDF_OWNERDRAW, gets no item custom draw. It is drawn instead through
            // one WM_DRAWITEM to the parent.
            EXPECT_EQ(stages, (std::vector<std::pair<DWORD, DWORD_PTR>>{
                                  {CDDS_PREPAINT, 0}, {CDDS_ITEMPREPAINT, 0}, {CDDS_ITEMPREPAINT, 2}, {CDDS_POSTPAINT, 0}}));
            ASSERT_EQ(drawn.size(), 1u);
            EXPECT_EQ(drawn[0].CtlType, static_cast<UINT>(ODT_HEADER));
            EXPECT_EQ(drawn[0].CtlID, 0u);
            EXPECT_EQ(drawn[0].hwndItem, header);
            EXPECT_EQ(drawn[0].itemID, 1u);
            EXPECT_EQ(drawn[0].itemState, 0u);
            RECT r{};
            SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
            EXPECT_TRUE(EqualRect(&drawn[0].rcItem, &r));
        }
        DestroyWindow(header);
    }
    s_handler = notify;
}


// --- Items that are not there, and changes the owner refuses -----------------------------

TEST_F(HeaderBehaviourTest, ItemsOutsideTheHeaderAreRefused) {
    HWND header = TwoItems();
    heardList.clear();
    // With two items, index 2 is one past the end.
    Get(header, 2, HDI_TEXT);
    EXPECT_FALSE(lastGet) << "GETITEM past the end";
    Get(header, -1, HDI_TEXT);
    EXPECT_FALSE(lastGet) << "GETITEM -1";
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = const_cast<LPSTR>("x");
    EXPECT_FALSE(SendMessageA(header, HDM_SETITEM, 2, reinterpret_cast<LPARAM>(&item)));
    EXPECT_FALSE(SendMessageA(header, HDM_SETITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item)));
    EXPECT_TRUE(heardList.empty()) << "nothing changed, nothing told";
    EXPECT_FALSE(SendMessageA(header, HDM_DELETEITEM, static_cast<WPARAM>(-1), 0));
    RECT r{};
    EXPECT_FALSE(SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 2);
    // An index past the end appends.
    EXPECT_EQ(Insert(header, 100, "Date"), 2);
    EXPECT_STREQ(Get(header, 2, HDI_TEXT).pszText, "Date");
}

TEST_F(HeaderBehaviourTest, TheOwnerMayRefuseAChangeOrADividerDrag) {
    HWND header = TwoItems();
    // Returning TRUE to HDN_ITEMCHANGINGA or HDN_BEGINTRACKA refuses the change; every other
    // notification gets the default answer.
    owner = [](const NMHDR* notice, LRESULT* result) {
        if (notice->code != HDN_ITEMCHANGINGA && notice->code != HDN_BEGINTRACKA)
            return false;
        *result = TRUE;
        return true;
    };
    heardList.clear();
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = const_cast<LPSTR>("Kept out");
    EXPECT_FALSE(SendMessageA(header, HDM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    ASSERT_EQ(heardList.size(), 1u);
    EXPECT_EQ(heardList[0].code, static_cast<UINT>(HDN_ITEMCHANGINGA)) << "no HDN_ITEMCHANGED after a refusal";
    EXPECT_STREQ(Get(header, 0, HDI_TEXT).pszText, "Size");

    heardList.clear();
    int middle = Height(header) / 2;
    // The press is on item 0's divider at x 80, so the refusal comes at HDN_BEGINTRACKA and no
    // drag follows.
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, middle));
    SendMessageA(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, middle));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(100, middle));
    EXPECT_EQ(Get(header, 0, HDI_WIDTH).cxy, 80) << "the drag was refused at its start";
    ASSERT_FALSE(heardList.empty());
    EXPECT_EQ(heardList[0].code, static_cast<UINT>(HDN_BEGINTRACKA));
    for (const Heard& h : heardList)
        EXPECT_NE(h.code, static_cast<UINT>(HDN_ENDTRACKA));
}

TEST_F(HeaderBehaviourTest, ADividerDragIsToldFromItsBeginningToTheChange) {
    HWND header = TwoItems();
    heardList.clear();
    int middle = Height(header) / 2;
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, middle));
    SendMessageA(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, middle));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(100, middle));
    std::vector<UINT> codes;
    // NM_RELEASEDCAPTURE is left out of both the order check and the item check.
    for (const Heard& h : heardList)
        if (h.code != NM_RELEASEDCAPTURE)
            codes.push_back(h.code);
    EXPECT_EQ(codes, (std::vector<UINT>{HDN_BEGINTRACKA, HDN_TRACKA, HDN_ENDTRACKA, HDN_ITEMCHANGINGA,
                                        HDN_ITEMCHANGEDA}));
    for (const Heard& h : heardList)
        if (h.code != NM_RELEASEDCAPTURE) {
            EXPECT_EQ(h.item, 0) << h.code;
        }
    // Item 0 starts at 0, so ending the drag at x 100 makes its width 100.
    EXPECT_EQ(Get(header, 0, HDI_WIDTH).cxy, 100);
}

TEST_F(HeaderBehaviourTest, AClickOnAButtonItemIsTold) {
    HWND header = TwoItems();
    heardList.clear();
    int middle = Height(header) / 2;
    // x 120 lies inside item 1, which spans 80 to 160; with HDS_BUTTONS, a press and release there
    // is a click.
    SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, middle));
    SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(120, middle));
    std::vector<Heard> clicks;
    for (const Heard& h : heardList)
        if (h.code == HDN_ITEMCLICKA)
            clicks.push_back(h);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].item, 1);
}

TEST_F(HeaderBehaviourTest, ADoubleClickIsOnTheItemOrOnItsDivider) {
    HWND header = TwoItems();
    int middle = Height(header) / 2;
    struct Case {
        const char* what;
        int x;
        UINT code;
        int item;
    };
    // The divider at x 80 is the end of item 0, so the double click on it names item 0.
    const Case cases[] = {
        {"on the first title", 40, HDN_ITEMDBLCLICKA, 0},
        {"on the first divider", 80, HDN_DIVIDERDBLCLICKA, 0},
        {"on the second title", 120, HDN_ITEMDBLCLICKA, 1},
    };
    for (const Case& c : cases) {
        heardList.clear();
        SendMessageA(header, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(c.x, middle));
        std::vector<Heard> doubles;
        for (const Heard& h : heardList)
            if (h.code == HDN_ITEMDBLCLICKA || h.code == HDN_DIVIDERDBLCLICKA)
                doubles.push_back(h);
        ASSERT_EQ(doubles.size(), 1u) << c.what;
        EXPECT_EQ(doubles[0].code, c.code) << c.what;
        EXPECT_EQ(doubles[0].item, c.item) << c.what;
        // The release ends whatever the double click began before the next case starts.
        SendMessageA(header, WM_LBUTTONUP, 0, MAKELPARAM(c.x, middle));
    }
}

// --- Layout, hit tests, order ---------------------------------------------------------------

TEST_F(HeaderBehaviourTest, AHiddenHeaderLaysItselfOutWithNoHeight) {
    HWND header = Header(HDS_BUTTONS | HDS_HORZ | HDS_HIDDEN);
    RECT area{0, 10, 670, 300};
    WINDOWPOS pos{};
    HDLAYOUT layout{&area, &pos};
    EXPECT_TRUE(SendMessageA(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
    // An HDS_HIDDEN header asks for no height at all.
    EXPECT_EQ(pos.cy, 0);
    EXPECT_EQ(area.top, 10) << "the area left for the rest is all of it";
    EXPECT_TRUE(IsWindowVisible(header)) << "the style hides nothing by itself";
}

TEST_F(HeaderBehaviourTest, PointsBesideTheItemsHitNothingAndSayWhere) {
    HWND header = TwoItems();
    int middle = Height(header) / 2;
    struct Case {
        const char* what;
        POINT p;
        int item;
        UINT flags;
    };
    // x 400 is past the items' end at 160 and, as the expected flags show, still inside the
    // header; 700 lies beyond its right side.
    const Case cases[] = {
        {"on the first item", {40, middle}, 0, HHT_ONHEADER},
        {"on the second item", {120, middle}, 1, HHT_ONHEADER},
        {"after the items", {400, middle}, -1, HHT_NOWHERE},
        {"above", {40, -1}, -1, HHT_ABOVE},
        {"below", {40, Height(header) + 5}, -1, HHT_BELOW},
        {"to the left", {-5, middle}, -1, HHT_TOLEFT},
        {"to the right", {700, middle}, -1, HHT_TORIGHT},
    };
    for (const Case& c : cases) {
        HDHITTESTINFO hit{};
        hit.pt = c.p;
        EXPECT_EQ(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.what;
        EXPECT_EQ(hit.iItem, c.item) << c.what;
        EXPECT_EQ(hit.flags, c.flags) << c.what;
    }
}

TEST_F(HeaderBehaviourTest, OrdersFollowTheArrayAndCloseUpOnDeletion) {
    HWND header = Header();
    for (int i = 0; i < 3; ++i)
        Insert(header, i, "x");
    // Two slots for three items make the call fail.
    std::vector<int> small(2);
    EXPECT_FALSE(SendMessageA(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(small.data())))
        << "an array too small for the items";
    // The display shows item 2, then 0, then 1. HDM_ORDERTOINDEX maps a position back to an index.
    const int order[] = {2, 0, 1};
    EXPECT_TRUE(SendMessageA(header, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(SendMessageA(header, HDM_ORDERTOINDEX, 0, 0), 2);
    EXPECT_EQ(SendMessageA(header, HDM_ORDERTOINDEX, 1, 0), 0);
    EXPECT_EQ(SendMessageA(header, HDM_ORDERTOINDEX, 2, 0), 1);
    RECT r{};
    SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 0) << "item 2 is shown first";
    // Item 0 was shown second. Old items 1 and 2 become 0 and 1, and the display order 2, 1
    // becomes 1, 0.
    EXPECT_TRUE(SendMessageA(header, HDM_DELETEITEM, 0, 0));
    EXPECT_EQ(OrderArray(header, 2), (std::vector<int>{1, 0})) << "the others keep their places, renumbered";
    EXPECT_EQ(Orders(header), (std::vector<int>{1, 0}));
}

// --- Images, character set, custom draw ------------------------------------------------------

TEST_F(HeaderBehaviourTest, TheImageListAndCharacterSetAnswerThePreviousOnes) {
    HWND header = TwoItems();
    HIMAGELIST first = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    HIMAGELIST second = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    // HDM_SETIMAGELIST returns the previous list, which is none at first.
    EXPECT_EQ(SendMessageA(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessageA(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessageA(header, HDM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(second));
    EXPECT_EQ(SendMessageA(header, HDM_SETUNICODEFORMAT, TRUE, 0), 0);
    EXPECT_EQ(SendMessageA(header, HDM_SETUNICODEFORMAT, FALSE, 0), 1);
    EXPECT_EQ(SendMessageA(header, HDM_GETUNICODEFORMAT, 0, 0), 0);
    // The header goes first, so it never holds a list that has been destroyed.
    DestroyWindow(header);
    ImageList_Destroy(first);
    ImageList_Destroy(second);
}

TEST_F(HeaderBehaviourTest, TheFormatShowsTheTextWhateverItsAlignment) {
    HWND header = Header();
    // Each item is inserted at 0, so the index returned is 0 each time. HDF_LEFT is 0, so the
    // first expectation is HDF_STRING alone.
    for (int fmt : {HDF_LEFT, HDF_RIGHT, HDF_CENTER}) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<LPSTR>("Test");
        item.cxy = 50;
        item.fmt = fmt;
        LRESULT at = SendMessageA(header, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(Get(header, static_cast<int>(at), HDI_FORMAT).fmt, HDF_STRING | fmt) << fmt;
    }
}

TEST_F(HeaderBehaviourTest, CustomDrawStopsOrGoesOnAsThePrePaintAnswerSays) {
    HWND header = TwoItems();
    struct Case {
        const char* what;
        LRESULT answer;
        std::vector<DWORD> stages;
    };
    // None of the answers has CDRF_NOTIFYITEMDRAW, so no item stages appear. Skip and default
    // alike stop after the pre-paint stage; only CDRF_NOTIFYPOSTPAINT adds the final stage.
    const Case cases[] = {
        {"skip default", CDRF_SKIPDEFAULT, {CDDS_PREPAINT}},
        {"post paint only", CDRF_NOTIFYPOSTPAINT, {CDDS_PREPAINT, CDDS_POSTPAINT}},
        {"default", CDRF_DODEFAULT, {CDDS_PREPAINT}},
    };
    for (const Case& c : cases) {
        // c is captured by reference, and the lambda is called only during this iteration's
        // UpdateWindow.
        customDraw = [&](NMCUSTOMDRAW* draw) { return draw->dwDrawStage == CDDS_PREPAINT ? c.answer : CDRF_DODEFAULT; };
        draws.clear();
        InvalidateRect(header, nullptr, TRUE);
        UpdateWindow(header);
        std::vector<DWORD> stages;
        for (const NMCUSTOMDRAW& d : draws)
            stages.push_back(d.dwDrawStage);
        EXPECT_EQ(stages, c.stages) << c.what;
    }
}

}  // namespace
}  // namespace corvale::controls::testing
