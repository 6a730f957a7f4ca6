/*
 * Tests the registry calls the program makes through windows.h, as answered by a registry kept in
 * hive files under a temporary home folder. Stored keys are written to a hive file and volatile
 * keys stay in memory. System keys answer reads with fixed or machine data but refuse writes. The
 * fixture gives each test a fresh home folder. ForgetMemoryState drops the in-memory state so
 * reads come from the file as in a new process, and SeedString and SeedDword put values in place
 * as setup. The tests check return codes, buffer sizes, access rights, handle checks, case rules,
 * and how the file is written and re-read.
 */
#include "platform/registry/registry_api.h"
#include "windows.h" // the program reaches the registry through this name

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/registry_seed.h"
#include "tests/support/temp_home.h"

namespace corvale::registry {
namespace {

// Short names for the shared error codes that the calls return.
constexpr LSTATUS kSuccess = ERROR_SUCCESS, kFileNotFound = ERROR_FILE_NOT_FOUND,
                  kAccessDenied = ERROR_ACCESS_DENIED, kInvalidHandle = ERROR_INVALID_HANDLE,
                  kInvalidParameter = ERROR_INVALID_PARAMETER, kMoreData = ERROR_MORE_DATA,
                  kNoMoreItems = ERROR_NO_MORE_ITEMS;
// Registry-only codes with their documented numbers.
constexpr LSTATUS kKeyDeleted = 1018, kChildMustBeVolatile = 1021;

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RegistryApiTest : public ::testing::Test {
  protected:
    // Uses EXPECT instead of ASSERT so the helper can return a value; on failure the test goes on
    // with a null handle and fails later.
    HKEY Create(HKEY parent, const char* path, DWORD options = REG_OPTION_NON_VOLATILE) {
        HKEY key = nullptr;
        EXPECT_EQ(kSuccess,
                  RegCreateKeyEx(parent, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr))
            << path;
        return key;
    }

    // First asks for the size with a null buffer, then reads into a buffer of that size and trims
    // it to the size reported. The caller's type pointer is filled by both calls. A missing value
    // fails both EXPECTs and gives an empty vector.
    std::vector<BYTE> Query(HKEY key, const char* name, DWORD* type = nullptr) {
        DWORD size = 0;
        EXPECT_EQ(kSuccess, RegQueryValueEx(key, name, nullptr, type, nullptr, &size));
        std::vector<BYTE> data(size);
        EXPECT_EQ(kSuccess, RegQueryValueEx(key, name, nullptr, type, data.data(), &size));
        data.resize(size);
        return data;
    }

    test::TempHome m_home;
};

TEST_F(RegistryApiTest, EveryValueTypeRoundTripsThroughTheFile) {
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    };
    const std::vector<Case> cases = {
        {"Text", REG_SZ, {'a', 'b', 0}},
        {"Expand", REG_EXPAND_SZ, {'%', 'X', '%', 0}},
        {"Multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
        {"Dword", REG_DWORD, {0x0a, 0, 0, 0}},
        {"Binary", REG_BINARY, {0, 0xff, 0x10}},
        {"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"None", REG_NONE, {}},
        {"", REG_SZ, {'d', 0}},
    };
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Types");
    for (const Case& c : cases)
        ASSERT_EQ(kSuccess, RegSetValueEx(key, c.name, 0, c.type, c.data.data(), DWORD(c.data.size())))
            << c.name;
    RegCloseKey(key);

    ForgetMemoryState(); // as a new process: everything comes from the file
    ASSERT_EQ(kSuccess,
              RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Types", 0, KEY_READ, &key));
    for (const Case& c : cases) {
        // None of the cases uses 0xFFFF as a type, so a type the query left unwritten would show
        // up.
        DWORD type = 0xFFFF;
        EXPECT_EQ(c.data, Query(key, c.name, &type)) << c.name;
        EXPECT_EQ(c.type, type) << c.name;
    }
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, SizeQueriesAndShortBuffers) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
    const char text[] = "hello";
    ASSERT_EQ(kSuccess,
              RegSetValueEx(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text));

    DWORD size = 0, type = 0;
    EXPECT_EQ(kSuccess, RegQueryValueEx(key, "Text", nullptr, &type, nullptr, &size));
    // "hello" has 5 characters and is stored with its NUL, since sizeof text is 6.
    EXPECT_EQ(6u, size) << "the size of a text includes its NUL";
    EXPECT_EQ(DWORD(REG_SZ), type);

    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // A 3-byte buffer is too short for the 6 stored bytes.
    size = 3;
    EXPECT_EQ(kMoreData,
              RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size));
    EXPECT_EQ(6u, size) << "a short buffer learns the size it needs";
    EXPECT_EQ('x', buffer[0]) << "a short buffer is left untouched";

    size = sizeof buffer;
    EXPECT_EQ(kSuccess,
              RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size));
    EXPECT_EQ(6u, size);
    EXPECT_STREQ("hello", buffer);

    // With both data and size null, the call only reports whether the value exists; a data buffer
    // without a size pointer is refused.
    EXPECT_EQ(kSuccess, RegQueryValueEx(key, "Text", nullptr, nullptr, nullptr, nullptr))
        << "existence check";
    EXPECT_EQ(kInvalidParameter,
              RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr));
    EXPECT_EQ(kFileNotFound, RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size));
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, StringStoredWithoutNulComesBackTerminated) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\History");
    ASSERT_EQ(kSuccess, RegSetValueEx(key, "url1", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3));

    DWORD size = 0;
    ASSERT_EQ(kSuccess, RegQueryValueEx(key, "url1", nullptr, nullptr, nullptr, &size));
    // The size is 3 + 1, counting the NUL that the read adds.
    EXPECT_EQ(4u, size) << "room for the missing NUL is asked for";
    std::vector<char> buffer(size, 'x');
    ASSERT_EQ(kSuccess,
              RegQueryValueEx(key, "url1", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size));
    EXPECT_STREQ("abc", buffer.data());

    // Exactly the stored bytes still succeed, without a terminator to add.
    char exact[3];
    // A buffer of exactly the 3 stored bytes is enough, and the result comes back without a NUL.
    size = 3;
    EXPECT_EQ(kSuccess,
              RegQueryValueEx(key, "url1", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size));
    EXPECT_EQ(3u, size);
    EXPECT_EQ(0, std::memcmp(exact, "abc", 3));
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, OpenCreateAndDisposition) {
    HKEY key = nullptr;
    EXPECT_EQ(kFileNotFound, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key));
    // A failed open sets the out handle to null instead of leaving its old value.
    EXPECT_EQ(nullptr, key);
    // Software exists in a new hive without ever being created.
    EXPECT_EQ(kSuccess, RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key)) << "pre-created";
    RegCloseKey(key);

    DWORD disposition = 0;
    ASSERT_EQ(kSuccess, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS,
                                       nullptr, &key, &disposition));
    EXPECT_EQ(DWORD(REG_CREATED_NEW_KEY), disposition);
    RegCloseKey(key);
    ASSERT_EQ(kSuccess, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\A\\B\\C", 0, nullptr, 0, KEY_ALL_ACCESS,
                                       nullptr, &key, &disposition));
    EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
    RegCloseKey(key);

    // A line break in a name would put a line of its own into the hive file, so the name is
    // refused and no such key appears.
    EXPECT_EQ(kInvalidParameter,
              RegCreateKey(HKEY_CURRENT_USER, "Software\\Bar\n[HKEY_CURRENT_USER\\Software\\Injected]", &key))
        << "a line break would split the key's section line in the file";
    EXPECT_EQ(kFileNotFound, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Injected", 0, KEY_READ, &key));
    EXPECT_EQ(kSuccess, RegCreateKey(HKEY_CLASSES_ROOT, ".qxm", &key));
    RegCloseKey(key);
    // HKEY_USERS is not served by this registry, so it is an invalid handle.
    EXPECT_EQ(kInvalidHandle, RegOpenKeyEx(HKEY_USERS, "x", 0, KEY_READ, &key));
    EXPECT_EQ(kInvalidParameter, RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, nullptr));
}

TEST_F(RegistryApiTest, AccessRightsOfAHandleAreEnforced) {
    HKEY writable = Create(HKEY_CURRENT_USER, "Software\\Rights");
    RegCloseKey(writable);
    struct Case {
        REGSAM access;
        bool canRead, canWrite, canEnumerate;
    };
    const Case cases[] = {
        {KEY_READ, true, false, true},      {KEY_QUERY_VALUE, true, false, false},
        {KEY_WRITE, false, true, false},    {KEY_READ | KEY_WRITE, true, true, true},
        {KEY_ALL_ACCESS, true, true, true},
    };
    for (const Case& c : cases) {
        HKEY key = nullptr;
        ASSERT_EQ(kSuccess, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, c.access, &key));
        DWORD one = 1, size = 4;
        LSTATUS set = RegSetValueEx(key, "v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
        EXPECT_EQ(c.canWrite ? kSuccess : kAccessDenied, set) << std::hex << c.access;
        // A permitted read may still find no value, because the cases that cannot write run first,
        // so only a refusal is checked.
        LSTATUS get = RegQueryValueEx(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&one), &size);
        if (c.canRead) {
            EXPECT_NE(kAccessDenied, get) << std::hex << c.access;
        }
        else
            EXPECT_EQ(kAccessDenied, get) << std::hex << c.access;
        char name[32];
        LSTATUS enumerated = RegEnumKey(key, 0, name, sizeof name);
        // Software\Rights has no subkeys, so an allowed enumeration at index 0 ends with no more
        // items.
        EXPECT_EQ(c.canEnumerate ? kNoMoreItems : kAccessDenied, enumerated) << std::hex << c.access;
        // With write access the delete gets as far as looking up the value and finds nothing;
        // without write access the rights check answers first.
        EXPECT_EQ(c.canWrite ? kFileNotFound : kAccessDenied, RegDeleteValue(key, "absent"))
            << std::hex << c.access;
        RegCloseKey(key);
    }
}

TEST_F(RegistryApiTest, KeyNamesCompareWithoutCaseAndKeepTheirCase) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Brackwen\\MixedCase");
    DWORD seven = 7;
    ASSERT_EQ(kSuccess, RegSetValueEx(key, "ValueName", 0, REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4));
    RegCloseKey(key);

    // Every part of the path and the value name differ in case from how they were created, and
    // they still match.
    ASSERT_EQ(kSuccess, RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\brackwen\\MIXEDcase", 0, KEY_READ, &key));
    DWORD value = 0, size = 4;
    EXPECT_EQ(kSuccess,
              RegQueryValueEx(key, "VALUENAME", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(7u, value);
    RegCloseKey(key);

    DWORD disposition = 0;
    ASSERT_EQ(kSuccess, RegCreateKeyEx(HKEY_CURRENT_USER, "software\\BRACKWEN\\mixedcase", 0, nullptr, 0,
                                       KEY_ALL_ACCESS, nullptr, &key, &disposition));
    EXPECT_EQ(DWORD(REG_OPENED_EXISTING_KEY), disposition);
    RegCloseKey(key);

    ASSERT_EQ(kSuccess, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen", 0, KEY_READ, &key));
    char name[32];
    DWORD length = sizeof name;
    ASSERT_EQ(kSuccess, RegEnumKeyEx(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr));
    // Enumeration and the file both keep the case the key was created with.
    EXPECT_STREQ("MixedCase", name);
    RegCloseKey(key);
    EXPECT_NE(
        std::string::npos,
        FileText(HiveFilePath(HKEY_CURRENT_USER)).find("[HKEY_CURRENT_USER\\Software\\Brackwen\\MixedCase]"));
}

TEST_F(RegistryApiTest, DeletingKeysAndValues) {
    HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Del");
    HKEY child = Create(parent, "Child");
    RegCloseKey(Create(child, "Grandchild"));

    // A key with subkeys is refused with access denied, so the tree is removed from the bottom up,
    // here through a nested path given to the parent.
    EXPECT_EQ(kAccessDenied, RegDeleteKey(parent, "Child")) << "a key with subkeys stays";
    EXPECT_EQ(kSuccess, RegDeleteKey(parent, "Child\\Grandchild"));
    EXPECT_EQ(kFileNotFound, RegDeleteKey(parent, "Child\\Grandchild"));
    EXPECT_EQ(kSuccess, RegDeleteKey(parent, "Child"));
    EXPECT_EQ(kInvalidParameter, RegDeleteKey(parent, nullptr));

    DWORD size = 0;
    // The child handle still exists but its key is gone, so calls through it fail with the
    // key-deleted code 1018 instead of invalid handle.
    EXPECT_EQ(kKeyDeleted, RegQueryValueEx(child, "x", nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(kKeyDeleted, RegSetValueEx(child, "x", 0, REG_BINARY, nullptr, 0));
    RegCloseKey(child);

    const BYTE data[] = {1};
    ASSERT_EQ(kSuccess, RegSetValueEx(parent, "v", 0, REG_BINARY, data, 1));
    // Value names also match without regard to case, so "V" deletes "v".
    EXPECT_EQ(kSuccess, RegDeleteValue(parent, "V"));
    EXPECT_EQ(kFileNotFound, RegDeleteValue(parent, "v"));
    // A null value name sets the default value, which the empty name then deletes.
    ASSERT_EQ(kSuccess, RegSetValueEx(parent, nullptr, 0, REG_BINARY, data, 1));
    EXPECT_EQ(kSuccess, RegDeleteValue(parent, ""));
    RegCloseKey(parent);

    EXPECT_EQ(kSuccess, DeleteKeyTree(HKEY_CURRENT_USER, "Software\\Del"));
    HKEY gone = nullptr;
    EXPECT_EQ(kFileNotFound, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Del", 0, KEY_READ, &gone));
    // An empty subkey names the hive's root, and deleting it is refused.
    EXPECT_EQ(kAccessDenied, RegDeleteKey(HKEY_CURRENT_USER, "")) << "a hive's root cannot be deleted";
}

TEST_F(RegistryApiTest, EnumeratingKeys) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Enum");
    for (const char* name : {"beta", "Alpha", "gamma"})
        RegCloseKey(Create(key, name));
    std::vector<std::string> names;
    char name[16];
    DWORD index = 0;
    while (true) {
        DWORD length = sizeof name;
        FILETIME written{};
        LSTATUS result = RegEnumKeyEx(key, index++, name, &length, nullptr, nullptr, nullptr, &written);
        if (result == kNoMoreItems)
            break;
        ASSERT_EQ(kSuccess, result);
        // The returned length counts the characters without the NUL.
        EXPECT_EQ(std::strlen(name), length);
        // Each key carries a last-write time, so the high part must be nonzero.
        EXPECT_NE(0u, written.dwHighDateTime);
        names.push_back(name);
    }
    // The keys were created as beta, Alpha, gamma and are listed sorted without regard to case.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta", "gamma"}), names);

    DWORD shortLength = 5; // "Alpha" needs 6 with its NUL
    EXPECT_EQ(kMoreData, RegEnumKeyEx(key, 0, name, &shortLength, nullptr, nullptr, nullptr, nullptr));
    // The buffer size for RegEnumKey counts the NUL, so 5 is too short for "Alpha" and 6 fits.
    EXPECT_EQ(kMoreData, RegEnumKey(key, 0, name, 5));
    EXPECT_EQ(kSuccess, RegEnumKey(key, 0, name, 6));
    EXPECT_STREQ("Alpha", name);
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, EnumeratingValues) {
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\TypedURLs");
    const char* urls[] = {"http://a.example/", "http://bb.example/"};
    for (int i = 0; i < 2; ++i) {
        std::string name = "url" + std::to_string(i + 1);
        ASSERT_EQ(kSuccess,
                  RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(urls[i]),
                                DWORD(std::strlen(urls[i]) + 1)));
    }
    char name[512];
    BYTE data[512];
    for (DWORD i = 0; i < 2; ++i) {
        DWORD nameLength = sizeof name, dataSize = sizeof data, type = 0;
        ASSERT_EQ(kSuccess, RegEnumValue(key, i, name, &nameLength, nullptr, &type, data, &dataSize));
        EXPECT_EQ("url" + std::to_string(i + 1), std::string(name));
        // The name length for "url1" is 4, without its NUL, while the data size includes the NUL.
        EXPECT_EQ(4u, nameLength);
        EXPECT_EQ(DWORD(REG_SZ), type);
        EXPECT_EQ(std::strlen(urls[i]) + 1, dataSize);
        EXPECT_STREQ(urls[i], reinterpret_cast<char*>(data));
    }
    DWORD nameLength = sizeof name, dataSize = sizeof data;
    EXPECT_EQ(kNoMoreItems, RegEnumValue(key, 2, name, &nameLength, nullptr, nullptr, data, &dataSize));

    nameLength = 4; // "url1" needs 5
    EXPECT_EQ(kMoreData, RegEnumValue(key, 0, name, &nameLength, nullptr, nullptr, data, &dataSize));
    nameLength = sizeof name;
    dataSize = 4;
    // A 4-byte data buffer is too short, so the call reports more data and sets dataSize to the
    // size needed: the first URL's 17 characters plus the NUL is 18.
    EXPECT_EQ(kMoreData, RegEnumValue(key, 0, name, &nameLength, nullptr, nullptr, data, &dataSize));
    EXPECT_EQ(std::strlen(urls[0]) + 1, dataSize);
    nameLength = sizeof name;
    EXPECT_EQ(kSuccess, RegEnumValue(key, 1, name, &nameLength, nullptr, nullptr, nullptr, &dataSize));
    EXPECT_EQ(std::strlen(urls[1]) + 1, dataSize) << "no data buffer: the size";

    // subkeys and longestSubkey start at 9 so the test can see them overwritten with 0.
    DWORD subkeys = 9, values = 0, longestName = 0, largestData = 0, longestSubkey = 9;
    ASSERT_EQ(kSuccess, RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr,
                                        &values, &longestName, &largestData, nullptr, nullptr));
    EXPECT_EQ(0u, subkeys);
    EXPECT_EQ(0u, longestSubkey);
    EXPECT_EQ(2u, values);
    EXPECT_EQ(4u, longestName);
    // The largest data is the longer URL with its NUL: 18 characters plus 1 is 19 bytes.
    EXPECT_EQ(std::strlen(urls[1]) + 1, largestData);
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, ClosingKeys) {
    // Predefined keys close with success and stay usable.
    EXPECT_EQ(kSuccess, RegCloseKey(HKEY_CURRENT_USER)) << "predefined keys ignore closing";
    EXPECT_EQ(kSuccess, RegCloseKey(HKEY_LOCAL_MACHINE));
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Close");
    EXPECT_EQ(kSuccess, RegFlushKey(key));
    EXPECT_EQ(kSuccess, RegCloseKey(key));
    // Once closed, the handle is refused by every later call, including another close or a flush.
    EXPECT_EQ(kInvalidHandle, RegCloseKey(key));
    EXPECT_EQ(kInvalidHandle, RegFlushKey(key));
    EXPECT_EQ(kInvalidHandle, RegCloseKey(nullptr));
    HKEY live = Create(HKEY_CURRENT_USER, "Software\\Close");
    // farAway has the same low 32 bits as live, but with bit 40 set it must still be refused.
    HKEY farAway = reinterpret_cast<HKEY>(reinterpret_cast<std::uintptr_t>(live) | (std::uintptr_t{1} << 40));
    EXPECT_EQ(kInvalidHandle, RegFlushKey(farAway)) << "only the handle's whole value names a key";
    RegCloseKey(live);
    DWORD size = 0;
    // key was closed above, so a query through it is an invalid handle, not a missing value.
    EXPECT_EQ(kInvalidHandle, RegQueryValueEx(key, "x", nullptr, nullptr, nullptr, &size));
}

TEST_F(RegistryApiTest, HandlesAreSmallDistinctNumbers) {
    HKEY first = Create(HKEY_CURRENT_USER, "Software\\H1");
    HKEY second = Create(HKEY_CURRENT_USER, "Software\\H2");
    EXPECT_NE(first, second);
    // Handles the layer creates stay below 0x80000000, below the predefined keys;
    // HKEY_CURRENT_USER is 0x80000001 sign-extended to 64 bits.
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(first), 0x80000000u);
    EXPECT_EQ(0xFFFFFFFF80000001ull, reinterpret_cast<std::uintptr_t>(HKEY_CURRENT_USER));
    RegCloseKey(first);
    RegCloseKey(second);
}

TEST_F(RegistryApiTest, VolatileKeysLiveInMemoryOnly) {
    SeedDword(HKEY_CURRENT_USER, "Software\\Brackwen", "Stored", 1);
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Brackwen\\Session", REG_OPTION_VOLATILE);
    DWORD five = 5;
    ASSERT_EQ(kSuccess, RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&five), 4));
    HKEY child = nullptr;
    // A key under a volatile key must also be volatile, so a stored child is refused with 1021.
    EXPECT_EQ(kChildMustBeVolatile,
              RegCreateKeyEx(key, "Stored", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr));
    RegCloseKey(Create(key, "Inner", REG_OPTION_VOLATILE));
    RegCloseKey(key);
    // A stored change re-reads the file: the volatile key must survive it.
    SeedDword(HKEY_CURRENT_USER, "Software\\Brackwen", "Stored", 2);
    // Every key a volatile create makes is volatile, the missing parents included.
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Transient\\Leaf", REG_OPTION_VOLATILE));

    // The hive file has been rewritten by the later stored change, and it holds no trace of the
    // volatile key.
    EXPECT_EQ(std::string::npos, FileText(HiveFilePath(HKEY_CURRENT_USER)).find("Session"));
    ASSERT_EQ(kSuccess, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Session", 0, KEY_READ, &key));
    DWORD value = 0, size = 4;
    EXPECT_EQ(kSuccess,
              RegQueryValueEx(key, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(5u, value);
    RegCloseKey(key);

    ForgetMemoryState(); // the next start of the program
    EXPECT_EQ(kFileNotFound,
              RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Session", 0, KEY_READ, &key));
    // The parent keys made by the volatile create are gone too, while the stored key with its
    // seeded value remains.
    EXPECT_EQ(kFileNotFound, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Transient", 0, KEY_READ, &key));
    EXPECT_EQ(kSuccess, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen", 0, KEY_READ, &key));
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, SystemKeysAnswerAndRefuseWrites) {
    HKEY key = nullptr;
    ASSERT_EQ(kSuccess, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions",
                                     0, KEY_READ, &key));
    char type[32];
    DWORD size = sizeof type;
    EXPECT_EQ(kSuccess,
              RegQueryValueEx(key, "ProductType", nullptr, nullptr, reinterpret_cast<BYTE*>(type), &size));
    // ProductType is a fixed answer from the system keys.
    EXPECT_STREQ("WINNT", type);
    EXPECT_EQ(kAccessDenied,
              RegSetValueEx(key, "ProductType", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2));
    RegCloseKey(key);
    // Asking for write rights on a system key is refused when the key is opened, not only when a
    // write is tried.
    EXPECT_EQ(kAccessDenied,
              RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                           KEY_ALL_ACCESS, &key));
    EXPECT_EQ(kAccessDenied, RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &key, nullptr));
    EXPECT_EQ(kAccessDenied, DeleteKeyTree(HKEY_LOCAL_MACHINE, "SYSTEM"));

    // The processor's description comes from the machine's own.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, vendor;
    while (vendor.empty() && std::getline(cpuinfo, line)) {
        // Takes the text two characters past the colon, skipping the colon and the space after it.
        if (line.rfind("vendor_id", 0) == 0)
            vendor = line.substr(line.find(':') + 2);
    }
    // On a machine whose /proc/cpuinfo has no vendor_id line, the processor check is skipped.
    if (!vendor.empty()) {
        ASSERT_EQ(kSuccess,
                  RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Hardware\\Description\\System\\CentralProcessor\\0", 0,
                               KEY_READ, &key));
        char identifier[64];
        size = sizeof identifier;
        EXPECT_EQ(kSuccess, RegQueryValueEx(key, "VendorIdentifier", nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(identifier), &size));
        EXPECT_EQ(vendor, identifier);
        RegCloseKey(key);
    }

    // Keys the platform has no answer for are absent.
    EXPECT_EQ(kFileNotFound, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0,
                                          KEY_QUERY_VALUE, &key));
    EXPECT_EQ(kFileNotFound, RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key));
    EXPECT_EQ(kFileNotFound, RegOpenKeyEx(HKEY_CLASSES_ROOT, ".htm", 0, KEY_QUERY_VALUE, &key));

    // Seeding a value causes the machine hive to be written, and the system keys must not appear
    // in it.
    SeedDword(HKEY_LOCAL_MACHINE, "Software\\Brackwen", "x", 1);
    EXPECT_EQ(std::string::npos, FileText(HiveFilePath(HKEY_LOCAL_MACHINE)).find("ProductOptions"));
}

TEST_F(RegistryApiTest, LegacyDefaultValueCalls) {
    // RegSetValue creates .qxm if needed and sets its default value.
    ASSERT_EQ(kSuccess, RegSetValue(HKEY_CLASSES_ROOT, ".qxm", REG_SZ, "QXM.Document", 0));
    char text[260];
    LONG size = sizeof text;
    ASSERT_EQ(kSuccess, RegQueryValue(HKEY_CLASSES_ROOT, ".qxm", text, &size));
    EXPECT_STREQ("QXM.Document", text);
    // "QXM.Document" has 12 characters, so 13 with the NUL.
    EXPECT_EQ(13, size);

    // Sizes of 4, 0 and even -1 all count as too small; each call reports 13 and leaves the buffer
    // unchanged.
    for (LONG small : {4, 0, -1}) {
        text[0] = 'x';
        LONG given = small;
        EXPECT_EQ(kMoreData, RegQueryValue(HKEY_CLASSES_ROOT, ".qxm", text, &given)) << small;
        EXPECT_EQ(13, given);
        EXPECT_EQ('x', text[0]) << "a short buffer stays untouched";
    }

    HKEY key = Create(HKEY_CLASSES_ROOT, "QXM.Document\\shell\\open\\command");
    RegCloseKey(key);
    size = sizeof text;
    EXPECT_EQ(kSuccess, RegQueryValue(HKEY_CLASSES_ROOT, "QXM.Document\\shell\\open\\command", text, &size))
        << "a key without a default value reads as empty";
    EXPECT_STREQ("", text);
    // The empty default reads as a single NUL with size 1.
    EXPECT_EQ(1, size);
    EXPECT_EQ(kFileNotFound, RegQueryValue(HKEY_CLASSES_ROOT, ".none", text, &size));
    // RegSetValue refuses any type other than REG_SZ with invalid parameter.
    EXPECT_EQ(kInvalidParameter, RegSetValue(HKEY_CLASSES_ROOT, ".qxm", REG_DWORD, "x", 2));
}

TEST_F(RegistryApiTest, HiveFileWithADamagedLineKeepsEveryOtherValue) {
    {
        // The file is written by hand with a FilePos line whose DWORD is not hex. The inner scope
        // closes the stream, so the file is flushed before the registry reads it.
        std::ofstream out(HiveFilePath(HKEY_CURRENT_USER));
        out << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale\\Tip]\n"
               "\"StartUp\"=dword:00000000\n"
               "\"FilePos\"=dword:zz\n"
               "\"TimeStamp\"=hex:01,02,03,04,05,06,07,08\n";
    }
    ForgetMemoryState();
    HKEY key = nullptr;
    ASSERT_EQ(kSuccess,
              RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Tip", 0, KEY_READ, &key));
    DWORD startUp = 1, size = 4;
    EXPECT_EQ(kSuccess,
              RegQueryValueEx(key, "StartUp", nullptr, nullptr, reinterpret_cast<BYTE*>(&startUp), &size));
    EXPECT_EQ(0u, startUp);
    // The damaged line drops only FilePos; the values before and after it still load.
    EXPECT_EQ(kFileNotFound, RegQueryValueEx(key, "FilePos", nullptr, nullptr, nullptr, &size));
    EXPECT_EQ(8u, Query(key, "TimeStamp").size());
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, ChangesByAnotherWriterAreSeenOnTheNextRead) {
    SeedDword(HKEY_CURRENT_USER, "Software\\Shared", "v", 1);
    HKEY key = nullptr;
    ASSERT_EQ(kSuccess, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &key));
    {
        // Writes a new file next to the hive and renames it over the hive, replacing the file
        // whole. The open handle is not reopened, yet the next query must return the new value 2.
        std::ofstream out(HiveFilePath(HKEY_CURRENT_USER) + ".new");
        out << "Windows Registry Editor Version "
               "5.00\n[HKEY_CURRENT_USER\\Software\\Shared]\n\"v\"=dword:00000002\n";
    }
    std::rename((HiveFilePath(HKEY_CURRENT_USER) + ".new").c_str(), HiveFilePath(HKEY_CURRENT_USER).c_str());
    DWORD value = 0, size = 4;
    EXPECT_EQ(kSuccess, RegQueryValueEx(key, "v", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size));
    EXPECT_EQ(2u, value);
    RegCloseKey(key);
}

TEST_F(RegistryApiTest, ANewHomeFolderIsANewRegistry) {
    SeedDword(HKEY_CURRENT_USER, "Software\\Home", "v", 1);
    HKEY key = nullptr;
    {
        // The inner TempHome points to a fresh folder, so the key seeded in the first folder is
        // not there; once it ends, the first folder and its key are back.
        test::TempHome other;
        EXPECT_EQ(kFileNotFound, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Home", 0, KEY_READ, &key));
    }
    EXPECT_EQ(kSuccess, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Home", 0, KEY_READ, &key));
    RegCloseKey(key);
}

} // namespace
} // namespace corvale::registry
