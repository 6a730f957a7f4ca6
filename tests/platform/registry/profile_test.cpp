/*
 * Tests the profile functions, which keep an application's settings as registry values under a key
 * for a company and application name, with one subkey per section. Each test runs with its own
 * temporary home folder from the ProfileTest fixture. ForgetMemoryState drops the in-memory
 * registry, so the reads that follow come from the hive file, as after a restart. Values are
 * written with the ProfileWrite calls and read back with the ProfileGet calls, then checked
 * against the file text or the keys that exist.
 */
#include "platform/registry/profile.h"
#include "afxwin.h" // the class library forwards to these calls

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/registry_api.h"
#include "platform/registry/registry_seed.h"
#include "tests/support/temp_home.h"

namespace corvale::registry {
namespace {

constexpr const char* kCompany = "Brackwen";
constexpr const char* kApp = "Corvale";

// Reads the whole file as text; a file that cannot be opened yields an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Any failure to open counts as missing, not only absence; an opened key is closed at once so no
// handle is kept.
bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != 0)
        return false;
    RegCloseKey(key);
    return true;
}

class ProfileTest : public ::testing::Test {
  protected:
    // Built before each test and destroyed after it, giving each test its own home folder, which
    // is where the hive files are kept.
    test::TempHome m_home;
};

TEST_F(ProfileTest, IntegersRoundTripThroughTheFile) {
    struct Case {
        const char* entry;
        int value;
    };
    // 0x7FFFFFFF is the largest positive int. -1 comes back as the UINT 0xFFFFFFFF because
    // ProfileGetInt returns an unsigned value.
    const Case cases[] = {{"m_iSaveTime", 10}, {"Zero", 0}, {"Negative", -1}, {"Large", 0x7FFFFFFF}};
    for (const Case& c : cases)
        ASSERT_TRUE(ProfileWriteInt(kCompany, kApp, "Settings", c.entry, c.value)) << c.entry;
    ForgetMemoryState();
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<UINT>(c.value), ProfileGetInt(kCompany, kApp, "Settings", c.entry, 77))
            << c.entry;
    // The value 10 is stored as a DWORD and written as dword:0000000a under the section's full key
    // path.
    EXPECT_NE(std::string::npos, FileText(HiveFilePath(HKEY_CURRENT_USER))
                                     .find("[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale\\Settings]\n"
                                           "\"m_iSaveTime\"=dword:0000000a\n"));
}

TEST_F(ProfileTest, MissingValuesGiveTheCallersDefault) {
    EXPECT_EQ(33u, ProfileGetInt(kCompany, kApp, "Settings", "Width", 33));
    EXPECT_EQ(static_cast<UINT>(-2), ProfileGetInt(kCompany, kApp, "Nowhere", "Width", -2));
    EXPECT_EQ(CString("C:\\"), ProfileGetString(kCompany, kApp, "SettingsPath", "Path", "C:\\"));
    EXPECT_EQ(CString(""), ProfileGetString(kCompany, kApp, "SettingsPath", "Path"));
    // The pointer and size start at nonzero values so the test can see a failed read reset them to
    // null and 0.
    LPBYTE data = reinterpret_cast<LPBYTE>(1);
    UINT bytes = 5;
    EXPECT_FALSE(ProfileGetBinary(kCompany, kApp, "Settings", "treeFont", &data, &bytes));
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0u, bytes);
    // None of the reads above may create the company or application key.
    EXPECT_FALSE(KeyExists("Software\\Brackwen")) << "reading creates nothing";
}

TEST_F(ProfileTest, StringsRoundTrip) {
    const char* texts[] = {"", "Mozilla/4.0 (compatible)", "quote \" and back\\slash", "caf\xC3\xA9"};
    int index = 0;
    for (const char* text : texts) {
        std::string entry = "Entry" + std::to_string(index++);
        ASSERT_TRUE(ProfileWriteString(kCompany, kApp, "Settings", entry.c_str(), text));
    }
    ForgetMemoryState();
    index = 0;
    for (const char* text : texts) {
        std::string entry = "Entry" + std::to_string(index++);
        EXPECT_EQ(CString(text), ProfileGetString(kCompany, kApp, "Settings", entry.c_str(), "default"))
            << text;
    }
}

TEST_F(ProfileTest, BinaryRoundTripsInABlockTheCallerDeletes) {
    BYTE font[60];
    for (int i = 0; i < 60; ++i)
        font[i] = static_cast<BYTE>(i * 7);
    ASSERT_TRUE(ProfileWriteBinary(kCompany, kApp, "Settings", "treeFont", font, sizeof font));
    ASSERT_TRUE(ProfileWriteBinary(kCompany, kApp, "Settings", "Empty", font, 0));
    ForgetMemoryState();
    LPBYTE data = nullptr;
    UINT bytes = 0;
    // ProfileGetBinary returns a new block that the caller frees with delete[], even for an empty
    // value of zero bytes.
    ASSERT_TRUE(ProfileGetBinary(kCompany, kApp, "Settings", "treeFont", &data, &bytes));
    ASSERT_EQ(60u, bytes);
    EXPECT_EQ(0, std::memcmp(font, data, 60));
    delete[] data;
    ASSERT_TRUE(ProfileGetBinary(kCompany, kApp, "Settings", "Empty", &data, &bytes));
    EXPECT_EQ(0u, bytes);
    delete[] data;
}

TEST_F(ProfileTest, TypesAreReadAsTheClassLibraryTolerates) {
    SeedString(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Tip", "FilePos", "42");
    SeedString(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Tip", "Word", "abc");
    SeedDword(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Tip", "StartUp", 0);
    // The text "42" is read as the number 42, while text that is not a number gives the default 1.
    EXPECT_EQ(42u, ProfileGetInt(kCompany, kApp, "Tip", "FilePos", 1)) << "a number held as text";
    EXPECT_EQ(1u, ProfileGetInt(kCompany, kApp, "Tip", "Word", 1)) << "text that is no number";
    EXPECT_EQ(0u, ProfileGetInt(kCompany, kApp, "Tip", "StartUp", 1));
    EXPECT_EQ(CString("def"), ProfileGetString(kCompany, kApp, "Tip", "StartUp", "def"))
        << "a DWORD is no text";
    LPBYTE data = nullptr;
    UINT bytes = 0;
    EXPECT_FALSE(ProfileGetBinary(kCompany, kApp, "Tip", "FilePos", &data, &bytes)) << "text is not binary";
    EXPECT_EQ(nullptr, data);
}

TEST_F(ProfileTest, NullEntryDeletesTheWholeSectionAndNullValueOneEntry) {
    ASSERT_TRUE(ProfileWriteInt(kCompany, kApp, "Bars", "Count", 2));
    ASSERT_TRUE(ProfileWriteInt(kCompany, kApp, "Bars\\Bar0", "Id", 5));
    ASSERT_TRUE(ProfileWriteString(kCompany, kApp, "Keep", "A", "a"));
    ASSERT_TRUE(ProfileWriteString(kCompany, kApp, "Keep", "B", "b"));

    // A null entry deletes the section key together with its subkeys, so Bars\Bar0 and its Id go
    // as well; a second delete finds nothing and returns false.
    EXPECT_TRUE(ProfileWriteString(kCompany, kApp, "Bars", nullptr, nullptr));
    EXPECT_FALSE(KeyExists("Software\\Brackwen\\Corvale\\Bars"));
    EXPECT_EQ(9u, ProfileGetInt(kCompany, kApp, "Bars\\Bar0", "Id", 9));
    EXPECT_FALSE(ProfileWriteString(kCompany, kApp, "Bars", nullptr, nullptr)) << "already gone";

    // A null value with an entry removes only that entry; B in the same section stays.
    EXPECT_TRUE(ProfileWriteString(kCompany, kApp, "Keep", "A", nullptr));
    EXPECT_FALSE(ProfileWriteString(kCompany, kApp, "Keep", "A", nullptr)) << "already gone";
    EXPECT_EQ(CString("gone"), ProfileGetString(kCompany, kApp, "Keep", "A", "gone"));
    EXPECT_EQ(CString("b"), ProfileGetString(kCompany, kApp, "Keep", "B", "gone"));

    // An empty section with a null entry is refused, so the application key and its sections
    // remain.
    EXPECT_FALSE(ProfileWriteString(kCompany, kApp, "", nullptr, nullptr)) << "the whole profile stays";
    EXPECT_TRUE(KeyExists("Software\\Brackwen\\Corvale\\Keep"));
}

TEST_F(ProfileTest, AppAndSectionKeys) {
    HKEY app = GetAppRegistryKey(kCompany, kApp);
    ASSERT_NE(nullptr, app);
    DWORD seven = 7;
    EXPECT_EQ(0, RegSetValueEx(app, "Direct", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4));
    RegCloseKey(app);
    // A value set directly on the application key is readable through the empty section.
    EXPECT_EQ(7u, ProfileGetInt(kCompany, kApp, "", "Direct", 0)) << "the empty section is the app key";

    // GetSectionKey creates the whole nested path; the caller owns the returned handle and must
    // close it.
    HKEY section = GetSectionKey(kCompany, kApp, "WindowPositions\\ID=0x0000e900");
    ASSERT_NE(nullptr, section);
    EXPECT_EQ(0, RegSetValueEx(section, "(valid)", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4));
    RegCloseKey(section);
    EXPECT_TRUE(KeyExists("Software\\Brackwen\\Corvale\\WindowPositions\\ID=0x0000e900"));
    EXPECT_EQ(7u, ProfileGetInt(kCompany, kApp, "WindowPositions\\ID=0x0000e900", "(valid)", 0));

    HKEY self = GetSectionKey(kCompany, kApp, "");
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(0, RegQueryValueEx(self, "Direct", nullptr, nullptr, nullptr, nullptr));
    RegCloseKey(self);
}

TEST_F(ProfileTest, WithoutARegistryKeyThereIsNoProfile) {
    // Without a company name no key is opened: writes fail and reads give the default. A write
    // with no entry also fails.
    EXPECT_EQ(nullptr, GetAppRegistryKey(nullptr, kApp));
    EXPECT_EQ(nullptr, GetSectionKey(nullptr, kApp, "Settings"));
    EXPECT_FALSE(ProfileWriteInt(nullptr, kApp, "Settings", "x", 1));
    EXPECT_EQ(5u, ProfileGetInt(nullptr, kApp, "Settings", "x", 5));
    EXPECT_FALSE(ProfileWriteInt(kCompany, kApp, "Settings", nullptr, 1));
}

} // namespace
} // namespace corvale::registry
