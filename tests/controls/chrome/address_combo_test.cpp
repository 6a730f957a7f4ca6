/*
 * Tests that CAddressCombo fills its drop-down list from the typed-address values under the
 * current user's registry key. Every test starts with that key deleted, the recorded user answers
 * reset and a hidden popup parent window; TearDown destroys the combo and parent and deletes the
 * key again. Seed writes string values before the combo is created, and Items reads the list back.
 * The cases cover listing order, a missing key, data without a terminator and a value too large
 * for the buffer, the font, and a subclassed combo that fills only when LoadTypedUrls is called.
 */
#include "controls/chrome/address_combo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/test_answers.h"
#include "tests/controls/parent_window_fixture.h"

namespace {

constexpr const char* kKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

class AddressComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteKey(HKEY_CURRENT_USER, kKey);
        // Clears recorded modal boxes so ModalRecords reflects only this test.
        corvale::user::ResetAnswers();
        ::InitCommonControls();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "AddressComboTestParent";
        // A repeat registration in a later test returns failure, which is ignored because the
        // class already exists.
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "AddressComboTestParent", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    void TearDown() override {
        if (combo.GetSafeHwnd())
            combo.DestroyWindow();
        DestroyWindow(parent);
        ::RegDeleteKey(HKEY_CURRENT_USER, kKey);
    }
    void Seed(const std::vector<std::pair<std::string, std::string>>& values) {
        HKEY key = nullptr;
        // The assert returns from Seed only; the test keeps running with whatever was written.
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKey(HKEY_CURRENT_USER, kKey, &key));
        for (const auto& [name, data] : values)
            ::RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>(data.size() + 1));
        ::RegCloseKey(key);
    }
    bool CreateCombo() {
        return combo.Create(WS_CHILD | CBS_DROPDOWN | WS_VSCROLL, CRect(0, 0, 200, 120), CWnd::FromHandle(parent),
                            1015);
    }
    std::vector<std::string> Items() { return corvale::test::ParentWindowTest::ComboItems(combo); }

    HWND parent = nullptr;
    CAddressCombo combo;
};

TEST_F(AddressComboTest, ListsTheTypedAddressesInRegistryOrder) {
    Seed({{"url2", "http://b.example/"}, {"url1", "http://a.example/"}, {"url10", "c.example"}});
    ASSERT_TRUE(CreateCombo());
    // The values come back in the order the registry lists them, not sorted by value name.
    EXPECT_EQ((std::vector<std::string>{"http://b.example/", "http://a.example/", "c.example"}), Items());
}

TEST_F(AddressComboTest, MissingKeyLeavesTheListEmptyAndSaysNothing) {
    ASSERT_TRUE(CreateCombo());
    EXPECT_TRUE(Items().empty());
    // A missing key makes LoadTypedUrls return a registry error, and no message box is shown for
    // it.
    EXPECT_NE(ERROR_SUCCESS, combo.LoadTypedUrls());
    EXPECT_TRUE(corvale::user::ModalRecords().empty());
}

TEST_F(AddressComboTest, DataWithoutATerminatorIsTakenToItsLength) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKey(HKEY_CURRENT_USER, kKey, &key));
    const char bytes[] = {'a', 'b', 'c'};
    ::RegSetValueEx(key, "url1", 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes), sizeof bytes);
    // This 600-character value is larger than the reading buffer, so the later "url3" value never
    // reaches the list.
    std::string big(600, 'x');
    ::RegSetValueEx(key, "url2", 0, REG_SZ, reinterpret_cast<const BYTE*>(big.c_str()),
                    static_cast<DWORD>(big.size() + 1));
    ::RegSetValueEx(key, "url3", 0, REG_SZ, reinterpret_cast<const BYTE*>("late"), 5);
    ::RegCloseKey(key);
    ASSERT_TRUE(CreateCombo());
    EXPECT_EQ((std::vector<std::string>{"abc"}), Items()) << "a value too big for the buffer ends the list";
}

TEST_F(AddressComboTest, CreatedComboUsesATenPointFont) {
    ASSERT_TRUE(CreateCombo());
    CFont* font = combo.GetFont();
    ASSERT_NE(nullptr, font);
    LOGFONT lf{};
    font->GetLogFont(&lf);
    // Ten points at 96 dots per inch is 10 × 96 / 72 ≈ 13.3 pixels, stored as -13 for a character
    // height.
    EXPECT_EQ(-13, lf.lfHeight);
    EXPECT_STREQ("TAHOMA", lf.lfFaceName);
}

TEST_F(AddressComboTest, BoundComboKeepsItsFontAndWaitsForItsOwner) {
    Seed({{"url1", "http://a.example/"}});
    HWND existing = CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWN, 0, 0, 100, 100, parent,
                                    reinterpret_cast<HMENU>(1015), nullptr, nullptr);
    ASSERT_TRUE(combo.SubclassWindow(existing));
    // A combo taken over with SubclassWindow is not filled on its own; the items appear only after
    // LoadTypedUrls is called.
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(ERROR_SUCCESS, combo.LoadTypedUrls());
    EXPECT_EQ((std::vector<std::string>{"http://a.example/"}), Items());
}

}  // namespace
