// The command records that carry a button, a separator or a popup menu through drag and
// drop, and the toolbars and menu bars that take them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afxole.h"
#include "platform/user/input_injection.h"
#include "tests/toolkit/bars/cool_toolbar_fixture.h"
#include "tests/toolkit/bars/menu_bar_fixture.h"
#include "toolkit/bars/bitmap_menu.h"
#include "toolkit/bars/command_drag.h"

namespace {

// One record as the bytes of a block give it.
struct Bytes {
    UINT nID;
    std::string text;
    int nImage;
    BYTE nStyle;
    DWORD dwContinuation;
    bool operator==(const Bytes&) const = default;
};

DWORD Dword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

// Splits a block into its records, byte by byte; the block must end with the last one.
std::vector<Bytes> Split(HGLOBAL hGlobal) {
    std::vector<Bytes> records;
    const BYTE* p = static_cast<const BYTE*>(::GlobalLock(hGlobal));
    const BYTE* pEnd = p + ::GlobalSize(hGlobal);
    while (p < pEnd) {
        Bytes record{};
        record.nID = Dword(p);
        p += 4;
        record.text = reinterpret_cast<const char*>(p);
        p += record.text.size() + 1;
        record.nImage = static_cast<int>(Dword(p));
        record.nStyle = p[4];
        record.dwContinuation = Dword(p + 5);
        p += 9;
        records.push_back(record);
    }
    EXPECT_EQ(pEnd, p) << "the records end with the block";
    ::GlobalUnlock(hGlobal);
    return records;
}

std::vector<Bytes> BlockOf(LPCTSTR lpszText, int nImage, UINT nID, BYTE nStyle, HMENU hMenu, UINT* pnSize = nullptr) {
    UINT nSize = 0;
    HGLOBAL hGlobal = COXCommandDrag::BuildBlock(lpszText, nImage, nID, nStyle, hMenu, &nSize);
    EXPECT_NE(nullptr, hGlobal);
    if (hGlobal == nullptr)
        return {};
    EXPECT_EQ(nSize, ::GlobalSize(hGlobal));
    if (pnSize != nullptr)
        *pnSize = nSize;
    std::vector<Bytes> records = Split(hGlobal);
    ::GlobalFree(hGlobal);
    return records;
}

class CommandRecordTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (HMENU hMenu : m_menus)
            ::DestroyMenu(hMenu);
    }
    HMENU Popup(std::vector<std::pair<UINT, const char*>> items) {
        HMENU hMenu = ::CreatePopupMenu();
        for (const auto& [nID, lpszText] : items)
            ::AppendMenu(hMenu, MF_STRING, nID, lpszText);
        m_menus.push_back(hMenu);
        return hMenu;
    }
    std::vector<HMENU> m_menus;
};

TEST_F(CommandRecordTest, TheFormatIsRegisteredOnceUnderItsName) {
    const CLIPFORMAT cfFormat = GetCommandButtonClipboardFormat();
    EXPECT_GE(cfFormat, 0xC000u);
    EXPECT_EQ(cfFormat, ::RegisterClipboardFormat("UTB_Command_Button"));
    char szName[64] = {};
    ::GetClipboardFormatName(cfFormat, szName, sizeof szName);
    EXPECT_STREQ("UTB_Command_Button", szName);
}

// Every kind of record, byte for byte.
TEST_F(CommandRecordTest, BlocksHoldTheRecordsDepthFirstAndOnlyTheLastEndsTheBlock) {
    const UINT kPopup = OXCMD_POPUP_ID;
    UINT nSize = 0;
    EXPECT_EQ((std::vector<Bytes>{{0, "", -1, TBSTYLE_SEP, 0}}), BlockOf("", -1, 0, TBSTYLE_SEP, nullptr, &nSize));
    EXPECT_EQ(14u, nSize);

    EXPECT_EQ((std::vector<Bytes>{{45700, "Refresh", 7, 0, 0}}), BlockOf("Refresh", 7, 45700, 0, nullptr));

    HMENU hTwo = Popup({{101, "&Open"}, {102, "&Save\tCtrl+S"}});
    EXPECT_EQ((std::vector<Bytes>{{kPopup, "File", -1, 0x18, 2}, {101, "&Open", -1, 0, 1}, {102, "&Save\tCtrl+S", -1, 0, 0}}),
              BlockOf("File", -1, kPopup, 0x18, hTwo));

    // A popup whose last item is a popup: that item's own items follow it.
    HMENU hZoom = Popup({{201, "&In"}, {202, "&Out"}});
    HMENU hView = Popup({{103, "&History"}});
    ::AppendMenu(hView, MF_POPUP, reinterpret_cast<UINT_PTR>(hZoom), "&Zoom");
    m_menus.pop_back();  // destroyed with its parent
    m_menus.pop_back();
    m_menus.push_back(hView);
    EXPECT_EQ((std::vector<Bytes>{{kPopup, "View", -1, 0x18, 2},
                                  {103, "&History", -1, 0, 1},
                                  {kPopup, "&Zoom", -1, 0, 2},
                                  {201, "&In", -1, 0, 1},
                                  {202, "&Out", -1, 0, 0}}),
              BlockOf("View", -1, kPopup, 0x18, hView));

    // A popup without items is its own record alone.
    EXPECT_EQ((std::vector<Bytes>{{kPopup, "New menu", -1, 0x18, 0}}), BlockOf("New menu", -1, kPopup, 0x18, nullptr));
}

// The size pass and the write pass read one text: an item text longer than the record
// keeps is cut the same in both, and the block ends with what was written.
TEST_F(CommandRecordTest, ALongItemTextIsCutAndTheBlockIsExactlyWhatIsWritten) {
    const std::string strLong(1500, 'x');
    HMENU hMenu = Popup({{101, strLong.c_str()}});
    UINT nSize = 0;
    const std::vector<Bytes> records = BlockOf("Long", -1, OXCMD_POPUP_ID, 0x18, hMenu, &nSize);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(std::string(1023, 'x'), records[1].text);
    EXPECT_EQ(0u, records[1].dwContinuation);
    EXPECT_EQ(4u + 14u + 1023u + 14u, nSize);
}

// An item a bitmap menu draws itself keeps its text in its own record, not in the menu:
// the size pass and the write pass both take that text.
TEST_F(CommandRecordTest, ABitmapMenuItemsOwnTextIsSizedAsItIsWritten) {
    COXBitmapMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    COXItemInfo info(nullptr, "Check every link");
    menu.AppendMenu(MF_OWNERDRAW, 101, reinterpret_cast<LPCTSTR>(&info));
    UINT nSize = 0;
    const std::vector<Bytes> records = BlockOf("Site", -1, OXCMD_POPUP_ID, 0x18, menu.GetSafeHmenu(), &nSize);
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ((Bytes{101, "Check every link", -1, 0, 0}), records[1]);
    EXPECT_EQ(4u + 14u + 16u + 14u, nSize);
    menu.DestroyMenu();
}

TEST_F(CommandRecordTest, ReadingGivesTheTreeBackAndRefusesACutBlock) {
    HMENU hZoom = Popup({{201, "&In"}, {202, "&Out"}});
    HMENU hView = Popup({{103, "&History"}});
    ::AppendMenu(hView, MF_POPUP, reinterpret_cast<UINT_PTR>(hZoom), "&Zoom");
    ::AppendMenu(hView, MF_SEPARATOR, 0, nullptr);
    m_menus = {hView};
    UINT nSize = 0;
    HGLOBAL hGlobal = COXCommandDrag::BuildBlock("View", 4, OXCMD_POPUP_ID, 0x18, hView, &nSize);
    ASSERT_NE(nullptr, hGlobal);
    const BYTE* pData = static_cast<const BYTE*>(::GlobalLock(hGlobal));
    std::vector<COXCommandRecord> records;
    ASSERT_TRUE(COXCommandDrag::ReadRecords(pData, nSize, records));
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("View", std::string(records[0].strText));
    EXPECT_EQ(4, records[0].nImage);
    EXPECT_EQ(0x18, records[0].nStyle);
    ASSERT_EQ(3u, records[0].items.size());
    EXPECT_EQ(103u, records[0].items[0].nID);
    ASSERT_EQ(2u, records[0].items[1].items.size());
    EXPECT_EQ(202u, records[0].items[1].items[1].nID);
    EXPECT_EQ(0u, records[0].items[2].nID);
    for (UINT nCut : {0u, 3u, 10u, nSize - 1})
        EXPECT_FALSE(COXCommandDrag::ReadRecords(pData, nCut, records)) << nCut;
    ::GlobalUnlock(hGlobal);
    ::GlobalFree(hGlobal);
}

// ---- dropping onto bars ----

using bars_test::CoolToolBarTest;

// Drags a data source from a window of its own, away from the bars, to a client point of
// a window, as the mouse does it.
DROPEFFECT DragTo(COleDataSource& data, CWnd* pTarget, CPoint ptClient) {
    CWnd source;
    source.CreateEx(0, AfxRegisterWndClass(0), "source", WS_POPUP | WS_VISIBLE, 0, 600, 60, 60, nullptr, nullptr);
    const POINT ptStart = corvale::user::ScreenPointOf(source.m_hWnd, CPoint(5, 5));
    const POINT ptEnd = corvale::user::ScreenPointOf(pTarget->m_hWnd, ptClient);
    corvale::user::InjectMouseMove(ptStart);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, ptStart);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
    corvale::user::InjectMouseMove({ptEnd.x - 3, ptEnd.y});
    corvale::user::InjectMouseMove(ptEnd);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, ptEnd);
    const DROPEFFECT dropEffect = data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    source.DestroyWindow();
    return dropEffect;
}

class CommandDropTest : public CoolToolBarTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxOleInit());
        CoolToolBarTest::SetUp();
        m_bar.SetCustomizable(kIDs, 2);
        corvale::user::ResetInputState();
    }
    void TearDown() override {
        corvale::user::ResetInputState();
        CoolToolBarTest::TearDown();
        OleUninitialize();
    }
    // A point a little left of a button's middle: the drop goes before it.
    CPoint BeforeButton(int nIndex) {
        CRect rect;
        m_bar.GetItemRect(nIndex, &rect);
        return CPoint(rect.left + 2, rect.CenterPoint().y);
    }
    UINT ButtonStyle(int nIndex) {
        UINT nID = 0, nStyle = 0;
        int nImage = 0;
        m_bar.GetButtonInfo(nIndex, nID, nStyle, nImage);
        return nStyle;
    }
    static constexpr UINT kIDs[2] = {bars_test::kOpenId, 45700};
};

TEST_F(CommandDropTest, ACommandSeparatorOrPopupGoesInWhereItIsDropped) {
    m_bar.SetCustomizeMode(TRUE, m_pFrame);
    struct Case {
        UINT nID;
        const char* text;
        int nImage;
        BYTE nStyle;
        int nAt;
        UINT expectedID;
        UINT expectedStyle;
    };
    const Case cases[] = {
        {45700, "Refresh", 2, 0, 1, 45700, TBSTYLE_AUTOSIZE},
        {0, "", -1, TBSTYLE_SEP, 3, 0, TBSTYLE_SEP},
        {OXCMD_POPUP_ID, "New menu", -1, 0x18, 0, OXCMD_POPUP_ID, 0x18},
    };
    for (const Case& c : cases) {
        const int nBefore = m_bar.GetCount();
        std::unique_ptr<COleDataSource> data(COXCommandDrag::BuildDataSource(c.text, c.nImage, c.nID, c.nStyle));
        ASSERT_NE(nullptr, data);
        m_pFrame->m_events.clear();
        EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), DragTo(*data, &m_bar, BeforeButton(c.nAt)))
            << c.text;
        ASSERT_EQ(nBefore + 1, m_bar.GetCount()) << c.text;
        EXPECT_EQ(c.expectedID, m_bar.GetItemID(c.nAt)) << c.text;
        EXPECT_EQ(c.expectedStyle, ButtonStyle(c.nAt) & (TBSTYLE_SEP | 0x18)) << c.text;
        // The new button is the one being edited, and the customizing window hears of it.
        EXPECT_EQ(c.nAt, m_bar.GetCustomizedButton()) << c.text;
        EXPECT_FALSE(m_pFrame->m_events.empty()) << c.text;
    }
    // A command with no image shows its text; a bar of images only keeps the text of one
    // with an image for showing later.
    EXPECT_EQ("New menu", std::string(ButtonText(0)));
    EXPECT_EQ("", std::string(ButtonText(2)));
    EXPECT_EQ("Refresh", std::string(m_bar.GetButtonText(static_cast<UINT>(45700))));
}

TEST_F(CommandDropTest, OtherDataAndBarsThatCannotBeCustomizedTakeNothing) {
    const int nBefore = m_bar.GetCount();
    COleDataSource text;
    HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, 5);
    std::memcpy(::GlobalLock(hText), "text", 5);
    ::GlobalUnlock(hText);
    text.CacheGlobalData(CF_TEXT, hText);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), DragTo(text, &m_bar, BeforeButton(1)));
    EXPECT_EQ(nBefore, m_bar.GetCount());

    m_bar.SetCustomizable(nullptr, 0);
    std::unique_ptr<COleDataSource> data(COXCommandDrag::BuildDataSource("Refresh", 2, 45700, 0));
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), DragTo(*data, &m_bar, BeforeButton(1)));
    EXPECT_EQ(nBefore, m_bar.GetCount());
}

// The bar registers its drop target when it is made, which needs OLE running.
class MenuBarDropTest : public menubar_test::MenuBarTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxOleInit());
        MenuBarTest::SetUp();
    }
    void TearDown() override {
        corvale::user::ResetInputState();
        MenuBarTest::TearDown();
        OleUninitialize();
    }
};

TEST_F(MenuBarDropTest, APopupDroppedOnTheMenuBarBecomesAMenuThere) {
    HMENU hPopup = ::CreatePopupMenu();
    ::AppendMenu(hPopup, MF_STRING, 45700, "&Refresh");
    ::AppendMenu(hPopup, MF_STRING, 45701, "&Properties");
    std::unique_ptr<COleDataSource> data(COXCommandDrag::BuildDataSource("&Tools", -1, OXCMD_POPUP_ID, 0x18, hPopup));
    ::DestroyMenu(hPopup);
    CRect rect;
    m_bar.GetItemRect(menubar_test::kView, &rect);
    const int nItems = ::GetMenuItemCount(m_menu.GetSafeHmenu());
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY),
              DragTo(*data, &m_bar, CPoint(rect.left + 2, rect.CenterPoint().y)));
    ASSERT_EQ(nItems + 1, ::GetMenuItemCount(m_menu.GetSafeHmenu()));
    EXPECT_EQ("&Tools", std::string(m_bar.GetMenuItemText(menubar_test::kView)));
    HMENU hTools = ::GetSubMenu(m_menu.GetSafeHmenu(), menubar_test::kView);
    ASSERT_NE(nullptr, hTools);
    EXPECT_EQ(2, ::GetMenuItemCount(hTools));
    EXPECT_EQ(45701u, ::GetMenuItemID(hTools, 1));
    EXPECT_EQ(nItems + 1, m_bar.GetCount());
}

}  // namespace
