// The menus the menu bar keeps in the profile, and the menus it builds from item streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/toolkit/bars/menu_bar_fixture.h"

namespace {

using namespace menubar_test;

// Builds stored menus value by value, as the bar's archive lays them out.
class StoredMenuBuilder {
public:
    // Writes four bytes, least significant first, so Int(3) gives 03 00 00 00 and Int(-1) gives
    // four 0xFF bytes.
    StoredMenuBuilder& Int(int n) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<BYTE>(static_cast<unsigned>(n) >> (8 * i)));
        return *this;
    }
    // One length byte, then the characters with no terminator. A string of 256 or more characters
    // would have its length byte wrapped.
    StoredMenuBuilder& Text(const char* psz) {
        m_bytes.push_back(static_cast<BYTE>(std::strlen(psz)));
        m_bytes.insert(m_bytes.end(), psz, psz + std::strlen(psz));
        return *this;
    }
    // For a popup the id written is always -1 and the nID argument is ignored; the has-submenu
    // flag is stored as 1 or 0.
    StoredMenuBuilder& Item(int nType, bool bPopup, int nID, const char* pszText) {
        return Int(nType).Int(bPopup ? 1 : 0).Int(bPopup ? -1 : nID).Text(pszText);
    }
    std::vector<BYTE> m_bytes;
};

class MenuBarStateTest : public MenuBarTest {
protected:
    // GetProfileBinary allocates the buffer with new[], so the caller frees it with delete[]. When
    // the value is missing, the result is an empty vector.
    std::vector<BYTE> StoredBytes(const CString& strSection) {
        LPBYTE pData = nullptr;
        UINT nBytes = 0;
        std::vector<BYTE> bytes;
        if (m_app.GetProfileBinary(strSection, "MenuItems", &pData, &nBytes))
            bytes.assign(pData, pData + nBytes);
        delete[] pData;
        return bytes;
    }
    // The size is written next to the bytes, and the save test checks that the two agree.
    void Store(const CString& strSection, const std::vector<BYTE>& bytes) {
        m_app.WriteProfileBinary(strSection, "MenuItems", const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
        m_app.WriteProfileInt(strSection, "MenuDataSize", static_cast<int>(bytes.size()));
    }
    // Reads each item's text by position into a 64-byte buffer. Separators and items without text
    // come back as "".
    static std::vector<std::string> Texts(HMENU hMenu) {
        std::vector<std::string> texts;
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
            char sz[64] = {};
            ::GetMenuString(hMenu, static_cast<UINT>(i), sz, sizeof(sz), MF_BYPOSITION);
            texts.emplace_back(sz);
        }
        return texts;
    }
};

TEST_F(MenuBarStateTest, SectionNames) {
    // Both null and an empty name fall back to the default section; any other name is prefixed
    // with "Menu_".
    EXPECT_EQ("Menu_Default~!@#$#$%^", COXMenuBar::MenuSection(nullptr));
    EXPECT_EQ("Menu_Default~!@#$#$%^", COXMenuBar::MenuSection(""));
    EXPECT_EQ("Menu_CReport", COXMenuBar::MenuSection("CReport"));
}

TEST_F(MenuBarStateTest, ACustomisedMenuComesBackFromTheProfile) {
    // Deleting the File button also deletes the File item, so three top-level items are saved, and
    // the first of them is the "&view" popup.
    m_bar.DeleteButton(kFile);
    EXPECT_TRUE(m_bar.SaveBarState(nullptr, nullptr));
    const CString strSection = COXMenuBar::MenuSection(nullptr);
    const std::vector<BYTE> bytes = StoredBytes(strSection);
    EXPECT_EQ(static_cast<int>(bytes.size()), static_cast<int>(m_app.GetProfileInt(strSection, "MenuDataSize", -1)));
    // The expected prefix: count 3, then type MFT_STRING, popup flag 1, id -1 and the
    // length-prefixed "&view".
    const std::vector<BYTE> head = StoredMenuBuilder().Int(3).Item(MFT_STRING, true, -1, "&view").m_bytes;
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(head, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())))
        << "the count, then the first item: type, has-submenu, -1, its text";
    // The frame hears about the save once, with the bar's menu handle as wParam.
    EXPECT_EQ((std::vector<FrameMessage>{{WM_OX_MENUSTATESAVED, reinterpret_cast<WPARAM>(m_menu.GetSafeHmenu())}}),
              m_pFrame->Menus(WM_OX_MENUSTATESAVED));

    CMenu fresh;
    ASSERT_TRUE(fresh.LoadMenu(kMenuId));
    // Loading into a fresh copy of the resource replaces its items with the stored ones. File
    // disappears, the nested popups View, Zoom, In and Out come back at their depths, and About
    // keeps its command id.
    EXPECT_TRUE(m_bar.LoadMenuState(fresh.GetSafeHmenu(), nullptr));
    EXPECT_EQ((std::vector<std::string>{"&view", "&Window", "&About"}), Texts(fresh.GetSafeHmenu()));
    HMENU hView = ::GetSubMenu(fresh.GetSafeHmenu(), 0);
    ASSERT_NE(nullptr, hView);
    EXPECT_EQ((std::vector<std::string>{"&History", "&Zoom"}), Texts(hView));
    EXPECT_EQ((std::vector<std::string>{"&In", "&Out"}), Texts(::GetSubMenu(hView, 1)));
    EXPECT_EQ(kAboutId, fresh.GetMenuItemID(2));
    EXPECT_EQ(1U, m_pFrame->Menus(WM_OX_MENUSTATELOADED).size());
    fresh.DestroyMenu();
}

TEST_F(MenuBarStateTest, WindowListEntriesAreNeverRestored) {
    CMenu menu;
    menu.CreateMenu();
    CMenu window;
    window.CreatePopupMenu();
    window.AppendMenu(MF_STRING, 45012, "&Cascade");
    window.AppendMenu(MF_SEPARATOR);
    // Numbered window-list entries of the kind an MDI frame appends under Window. Cascade and the
    // separator are the only items the test expects to come back.
    window.AppendMenu(MF_STRING, 0xFF00, "&1 Report");
    window.AppendMenu(MF_STRING, 0xFF01, "&2 Notes");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(window.Detach()), "&Window");
    ASSERT_TRUE(m_bar.SaveMenuState(menu.GetSafeHmenu(), "CReport"));
    EXPECT_FALSE(StoredBytes("Menu_CReport").empty());

    CMenu loaded;
    loaded.CreateMenu();
    ASSERT_TRUE(m_bar.LoadMenuState(loaded.GetSafeHmenu(), "CReport"));
    ASSERT_EQ(1, loaded.GetMenuItemCount());
    HMENU hWindow = ::GetSubMenu(loaded.GetSafeHmenu(), 0);
    EXPECT_EQ((std::vector<std::string>{"&Cascade", ""}), Texts(hWindow)) << "no window entries";
    menu.DestroyMenu();
    loaded.DestroyMenu();
}

// Damaged stored menus, one table: the menu stays as it was, the frame still hears
// that the state was read, and nothing escapes.
TEST_F(MenuBarStateTest, DamagedStoredMenusLeaveTheMenuAsItWas) {
    // good is a valid two-item menu. deep nests 100 single-item popups and closes with an empty
    // one. many declares 1,001 items and writes all of them.
    const std::vector<BYTE> good = StoredMenuBuilder()
                                       .Int(2)
                                       .Item(MFT_STRING, false, 41001, "&Open")
                                       .Item(MFT_STRING, false, 41002, "&Save")
                                       .m_bytes;
    StoredMenuBuilder deep;
    for (int i = 0; i < 100; ++i)
        deep.Int(1).Item(MFT_STRING, true, -1, "x");
    deep.Int(0);
    StoredMenuBuilder many;
    many.Int(1001);
    for (int i = 0; i < 1001; ++i)
        many.Item(MFT_STRING, false, 100 + i, "");
    StoredMenuBuilder hugeText;
    // Count 1, type 0, popup flag 0 and id 41001, followed by the bytes that make the case the
    // table calls a text longer than the value.
    hugeText.Int(1).Int(0).Int(0).Int(41001);
    for (BYTE b : {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F})
        hugeText.m_bytes.push_back(b);
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"truncated", std::vector<BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"count 2^31", StoredMenuBuilder().Int(static_cast<int>(0x80000000U)).m_bytes},
        {"count past the bytes", StoredMenuBuilder().Int(0x7FFFFFFF).Item(MFT_STRING, false, 1, "a").m_bytes},
        {"nested 100 deep", deep.m_bytes},
        {"1,001 items", many.m_bytes},
        {"a text longer than the value", hugeText.m_bytes},
        {"empty", {}},
    };
    const CString strSection = COXMenuBar::MenuSection("CReport");
    for (const auto& c : cases) {
        Store(strSection, c.bytes);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(kMenuId));
        m_pFrame->m_messages.clear();
        // Every damaged value still has to make LoadMenuState return TRUE without throwing, leave
        // all four resource items in place and send exactly one WM_OX_MENUSTATELOADED.
        EXPECT_NO_THROW(EXPECT_TRUE(m_bar.LoadMenuState(menu.GetSafeHmenu(), "CReport"))) << c.name;
        EXPECT_EQ((std::vector<std::string>{"&File", "&view", "&Window", "&About"}), Texts(menu.GetSafeHmenu()))
            << c.name;
        EXPECT_EQ(1U, m_pFrame->Menus(WM_OX_MENUSTATELOADED).size()) << c.name;
        menu.DestroyMenu();
    }
    // The same bytes undamaged are read.
    Store(strSection, good);
    CMenu menu;
    menu.CreatePopupMenu();
    m_bar.LoadMenuState(menu.GetSafeHmenu(), "CReport");
    EXPECT_EQ((std::vector<std::string>{"&Open", "&Save"}), Texts(menu.GetSafeHmenu()));
    menu.DestroyMenu();
}

// Builds item streams record by record: id, text, five unused bytes, follow word.
std::vector<BYTE>& Record(std::vector<BYTE>& bytes, UINT nID, const char* pszText, UINT nFollow) {
    // The id takes four bytes, least significant first. The text is followed by its NUL, then five
    // zero bytes, then the follow word in four bytes.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(nID >> (8 * i)));
    bytes.insert(bytes.end(), pszText, pszText + std::strlen(pszText) + 1);
    bytes.insert(bytes.end(), 5, 0);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(nFollow >> (8 * i)));
    return bytes;
}

TEST_F(MenuBarStateTest, AnItemStreamBuildsMenusAndADamagedOneNothing) {
    std::vector<BYTE> stream;
    // Traced through BuildMenu at position 0, this stream yields a Tools popup holding Cut and an
    // empty entry, then Last beside it. Both go ahead of the Open that is already there.
    Record(stream, 0xFFFFFFFF, "&Tools", 1);
    Record(stream, 101, "Cut", 1);
    Record(stream, 0, "", 2);
    Record(stream, 102, "Last", 0);
    CMenu menu;
    menu.CreateMenu();
    menu.AppendMenu(MF_STRING, 100, "&Open");
    ASSERT_TRUE(m_bar.BuildMenu(stream.data(), static_cast<UINT>(stream.size()), menu.GetSafeHmenu(), 0));
    EXPECT_EQ((std::vector<std::string>{"&Tools", "Last", "&Open"}), Texts(menu.GetSafeHmenu()));
    HMENU hTools = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    ASSERT_NE(nullptr, hTools);
    EXPECT_EQ((std::vector<std::string>{"Cut", ""}), Texts(hTools));

    // No record in this stream has a follow word of 0. BuildMenu fails, and the menu keeps the
    // three items of the first build, so nothing is added partway.
    std::vector<BYTE> endless;
    Record(endless, 101, "Cut", 1);
    Record(endless, 102, "Copy", 1);
    EXPECT_FALSE(m_bar.BuildMenu(endless.data(), static_cast<UINT>(endless.size()), menu.GetSafeHmenu(), 0))
        << "no terminator";
    EXPECT_EQ(3, menu.GetMenuItemCount()) << "nothing went in";
    menu.DestroyMenu();
}

}  // namespace
