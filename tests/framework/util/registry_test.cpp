/*
 * Exercises CRegistry against the file-backed registry store. Values of every supported type are
 * written under one test key, the store forgets its loaded state, and a fresh wrapper reads them
 * back. Other tests check the raw bytes stored for a rectangle, that large values come back whole,
 * and that failures keep the last error and leave output variables untouched. The fixture deletes
 * the test key before each test, so no values from an earlier run are seen.
 */
#include "framework/util/registry.h"

#include <gtest/gtest.h>

#include "platform/registry/registry_store.h"

namespace {

constexpr const char* kKey = "Software\\Brackwen\\RegistryWrapperTest";

// As a new process would see the registry: read from its file again.
void ReloadRegistry() { corvale::registry::RegistryStore::Instance().Forget(); }

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This wrapper serves only to delete the key. Its result is ignored, since the key is
        // missing on a first run.
        CRegistry cleaner(nullptr);
        cleaner.DeleteKey(HKEY_CURRENT_USER, kKey);
    }
};

TEST_F(RegistryTest, EveryValueTypeSurvivesAReloadFromTheFile) {
    {
        // The inner scope ends this wrapper's life before the reload, so every read below goes
        // through a new wrapper.
        CRegistry registry;
        ASSERT_TRUE(registry.Create(HKEY_CURRENT_USER, kKey)) << registry.GetLastResult();
        EXPECT_TRUE(registry.Write("Number", DWORD{0xDEADBEEF}));
        EXPECT_TRUE(registry.Write("Text", "hello"));
        // GetLastType and GetLastSize describe the most recent Write, here the string.
        EXPECT_EQ(registry.GetLastType(), static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(registry.GetLastSize(), 6u) << "the terminating zero is counted";
        CStringList list;
        list.AddTail("one");
        list.AddTail("two");
        EXPECT_TRUE(registry.Write("List", list));
        CDWordArray dwords;
        dwords.Add(7);
        dwords.Add(0xFFFFFFFF);
        EXPECT_TRUE(registry.Write("Dwords", dwords));
        CByteArray bytes;
        bytes.Add(1);
        bytes.Add(2);
        bytes.Add(3);
        EXPECT_TRUE(registry.Write("Bytes", bytes));
        CWordArray words;
        words.Add(0x1234);
        EXPECT_TRUE(registry.Write("Words", words));
        CStringArray strings;
        strings.Add("alpha");
        // The empty string in the middle must be kept as an element, so three strings come back,
        // not two.
        strings.Add("");
        strings.Add("gamma");
        EXPECT_TRUE(registry.Write("Strings", strings));
        EXPECT_TRUE(registry.Write("Rect", CRect(10, 20, 30, 40)));
        EXPECT_TRUE(registry.Write("Point", CPoint(3, 4)));
    }
    // Dropping the loaded state makes the reads below parse the hive file again, so each type must
    // survive being stored, not just held in memory.
    ReloadRegistry();

    CRegistry registry;
    ASSERT_TRUE(registry.OpenByName(HKEY_CURRENT_USER, kKey));
    EXPECT_EQ(registry.GetKeyName(), kKey);
    DWORD number = 0;
    EXPECT_TRUE(registry.Read("Number", number));
    EXPECT_EQ(number, 0xDEADBEEFu);
    CString text;
    EXPECT_TRUE(registry.Read("Text", text));
    EXPECT_EQ(text, "hello");
    CStringList list;
    // A stale entry goes in first. The read must replace the list's contents and leave exactly the
    // two stored strings.
    list.AddTail("stale");
    EXPECT_TRUE(registry.Read("List", list));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), "one");
    EXPECT_EQ(list.GetTail(), "two");
    CDWordArray dwords;
    EXPECT_TRUE(registry.Read("Dwords", dwords));
    ASSERT_EQ(dwords.GetSize(), 2);
    EXPECT_EQ(dwords[1], 0xFFFFFFFFu);
    CByteArray bytes;
    EXPECT_TRUE(registry.Read("Bytes", bytes));
    ASSERT_EQ(bytes.GetSize(), 3) << "the loaded size stands";
    EXPECT_EQ(bytes[2], 3);
    CWordArray words;
    EXPECT_TRUE(registry.Read("Words", words));
    ASSERT_EQ(words.GetSize(), 1);
    EXPECT_EQ(words[0], 0x1234);
    CStringArray strings;
    EXPECT_TRUE(registry.Read("Strings", strings));
    ASSERT_EQ(strings.GetSize(), 3);
    EXPECT_EQ(strings[2], "gamma");
    CRect rect;
    EXPECT_TRUE(registry.Read("Rect", rect));
    EXPECT_EQ(rect, CRect(10, 20, 30, 40));
    // After reading the rectangle the last size is 16, four coordinates of four bytes each,
    // although the next test shows 22 bytes stored.
    EXPECT_EQ(registry.GetLastSize(), 16u);
    EXPECT_TRUE(registry.ValueExists("Point"));
    EXPECT_FALSE(registry.ValueExists("Nothing"));
    // A failed existence check leaves ERROR_FILE_NOT_FOUND as the last result.
    EXPECT_EQ(registry.GetLastResult(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ARectangleIsStoredAsFiveValuesTopBottomLeftRight) {
    CRegistry registry;
    ASSERT_TRUE(registry.Create(HKEY_CURRENT_USER, kKey));
    ASSERT_TRUE(registry.Write("Rect", CRect(1, 2, 3, 4)));
    BYTE data[64] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    // The raw API reads around the wrapper, so the test sees the exact type and bytes the wrapper
    // stored.
    ASSERT_EQ(::RegQueryValueEx(registry.GetKey(), "Rect", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    const BYTE expected[22] = {5, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    // The 64-byte buffer has room for a longer value, so this size check would catch one.
    ASSERT_EQ(size, sizeof expected);
    EXPECT_EQ(0, memcmp(data, expected, sizeof expected));
}

TEST_F(RegistryTest, LargeValuesAreReadWhole) {
    CRegistry registry;
    ASSERT_TRUE(registry.Create(HKEY_CURRENT_USER, kKey));
    // A 250-character string and a 10000-byte array check that reads return the whole value,
    // compared in full below.
    CString longText(CString('x', 250));
    ASSERT_TRUE(registry.Write("Long", longText));
    CByteArray big;
    big.SetSize(10000);
    // i * 7 wraps when cast to BYTE, so i = 40 gives 280 - 256 = 24, and the data is not one
    // repeated byte.
    for (int i = 0; i < big.GetSize(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    ASSERT_TRUE(registry.Write("Big", big));

    CString text;
    EXPECT_TRUE(registry.Read("Long", text));
    EXPECT_EQ(text, longText);
    CByteArray back;
    EXPECT_TRUE(registry.Read("Big", back));
    ASSERT_EQ(back.GetSize(), 10000);
    EXPECT_EQ(0, memcmp(back.GetData(), big.GetData(), 10000));
}

TEST_F(RegistryTest, FailuresKeepTheErrorAndLeaveOutputsAlone) {
    CRegistry registry;
    // Open does not create the key, so a missing key fails and ERROR_FILE_NOT_FOUND is kept as the
    // last result.
    EXPECT_FALSE(registry.Open(HKEY_CURRENT_USER, "Software\\Brackwen\\NoSuchKeyHere"));
    EXPECT_EQ(registry.GetLastResult(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(registry.Create(HKEY_CURRENT_USER, kKey));
    // 99 is a sentinel that the failed read must leave in place.
    DWORD number = 99;
    EXPECT_FALSE(registry.Read("Missing", number));
    EXPECT_EQ(number, 99u);
    // A value of another type loads nothing into an array, and succeeds.
    ASSERT_TRUE(registry.Write("Text", "not binary"));
    CDWordArray array;
    array.Add(5);
    EXPECT_TRUE(registry.Read("Text", array));
    EXPECT_EQ(array.GetSize(), 1);
    registry.Close();
    // Close resets the held key to null.
    EXPECT_EQ(registry.GetKey(), nullptr);
    // DeleteKey still succeeds on the closed wrapper, because it is given the root and the path
    // itself.
    EXPECT_TRUE(registry.DeleteKey(HKEY_CURRENT_USER, kKey));
}

}  // namespace
