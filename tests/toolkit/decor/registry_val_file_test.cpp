/*
 * Tests that COXRegistryValFile treats one registry value under HKEY_CURRENT_USER as a file.
 * Reading a missing value yields nothing and creates no key. Written bytes are stored as a
 * REG_BINARY value when the file is destroyed or flushed, Abort drops unflushed writes, and a
 * value of another type is refused. The helpers ReadValue, KeyExists and StoreValue call the
 * registry API directly, so each check is independent of the class under test. The first test
 * expects kKey to be absent when it starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/decor/registry_val_file.h"

namespace {

// Every helper and test works under this one key of HKEY_CURRENT_USER.
constexpr const char* kKey = "Software\\Brackwen\\Test\\Blobs";

using Bytes = std::vector<BYTE>;

// The value's type and bytes, or false when the key or value is missing.
bool ReadValue(const char* value, DWORD* type, Bytes* bytes) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    // The first query passes a null buffer, so only the type and the size in bytes come back; the
    // buffer is then resized to that size and filled by the second query.
    bool found = RegQueryValueExA(key, value, nullptr, type, nullptr, &size) == ERROR_SUCCESS;
    if (found) {
        bytes->resize(size);
        RegQueryValueExA(key, value, nullptr, type, bytes->data(), &size);
    }
    // The key is closed whether or not the value was found.
    RegCloseKey(key);
    return found;
}

// Used after reads and opens to show that they left no key behind.
bool KeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// RegCreateKeyA opens kKey if it already exists and creates it otherwise. A failing ASSERT_EQ
// returns only from this helper, not from the calling test.
void StoreValue(const char* value, DWORD type, const Bytes& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key));
    RegSetValueExA(key, value, 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

TEST(COXRegistryValFileTest, AMissingValueOnlyReadCreatesNothing) {
    {
        // Binding to a value that does not exist gives a length of 0, and a one-byte Read returns
        // 0 bytes.
        COXRegistryValFile file(HKEY_CURRENT_USER, kKey, "Active");
        EXPECT_EQ(0u, file.GetLength());
        BYTE byte = 0;
        EXPECT_EQ(0u, file.Read(&byte, 1));
    }
    EXPECT_FALSE(KeyExists());
    COXRegistryValFile file;
    LONG error = -1;
    // Open succeeds on the missing value and sets the error out-parameter to 0, replacing the -1.
    ASSERT_TRUE(file.Open(HKEY_CURRENT_USER, kKey, "Active", &error));
    EXPECT_EQ(0, error);
    file.Close();
    EXPECT_FALSE(KeyExists());

    // With the key present, a missing value read and closed stays missing.
    StoreValue("Other", REG_BINARY, {1});
    {
        // Destroyed at once without any write: even with kKey now present, "Active" must not be
        // created.
        COXRegistryValFile read(HKEY_CURRENT_USER, kKey, "Active");
    }
    DWORD type = 0;
    Bytes bytes;
    EXPECT_FALSE(ReadValue("Active", &type, &bytes));
}

TEST(COXRegistryValFileTest, WrittenBytesBecomeTheBinaryValue) {
    // The zero and 0xFF bytes check that low and high bytes come back unchanged.
    const Bytes written = {0, 1, 2, 0xFF, 7};
    {
        COXRegistryValFile file(HKEY_CURRENT_USER, kKey, "Active");
        file.Write(written.data(), static_cast<UINT>(written.size()));
    }
    DWORD type = 0;
    Bytes bytes;
    ASSERT_TRUE(ReadValue("Active", &type, &bytes));
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
    EXPECT_EQ(written, bytes);

    // Through an archive, as callers use it, and back.
    {
        COXRegistryValFile file(HKEY_CURRENT_USER, kKey, "Archived");
        // ar.Close flushes the archive's buffer into the file before the file's scope ends; the
        // destructor then stores the value.
        CArchive ar(&file, CArchive::store);
        ar << CString("caption") << 42;
        ar.Close();
    }
    // A second file on the same value loads back exactly what the archive stored.
    COXRegistryValFile file(HKEY_CURRENT_USER, kKey, "Archived");
    CArchive ar(&file, CArchive::load);
    CString text;
    int number = 0;
    ar >> text >> number;
    EXPECT_STREQ("caption", text);
    EXPECT_EQ(42, number);
}

TEST(COXRegistryValFileTest, ReadingLeavesTheValueAndAbortDropsWrites) {
    const Bytes old = {9, 8, 7};
    StoreValue("Active", REG_BINARY, old);
    {
        // Reading the three stored bytes and closing without a write must leave the value as it
        // was.
        COXRegistryValFile file(HKEY_CURRENT_USER, kKey, "Active");
        Bytes read(3);
        EXPECT_EQ(3u, file.Read(read.data(), 3));
        EXPECT_EQ(old, read);
    }
    DWORD type = 0;
    Bytes bytes;
    ASSERT_TRUE(ReadValue("Active", &type, &bytes));
    EXPECT_EQ(old, bytes);

    {
        COXRegistryValFile file(HKEY_CURRENT_USER, kKey, "Active");
        // The truncation and the one-byte write exist only in the open file; Abort discards both,
        // so the stored bytes stay {9, 8, 7}.
        file.SetLength(0);
        BYTE one = 1;
        file.Write(&one, 1);
        file.Abort();
    }
    ASSERT_TRUE(ReadValue("Active", &type, &bytes));
    EXPECT_EQ(old, bytes);

    // A flush writes what was written so far; a later abort keeps that.
    {
        COXRegistryValFile file(HKEY_CURRENT_USER, kKey, "Active");
        // SeekToEnd places the position after the three stored bytes, so the write appends. Flush
        // stores {9, 8, 7, 6}, and the second 6, written after the flush, is lost to Abort.
        file.SeekToEnd();
        BYTE six = 6;
        file.Write(&six, 1);
        file.Flush();
        file.Write(&six, 1);
        file.Abort();
    }
    ASSERT_TRUE(ReadValue("Active", &type, &bytes));
    EXPECT_EQ((Bytes{9, 8, 7, 6}), bytes);
}

TEST(COXRegistryValFileTest, AValueOfAnotherTypeIsRefused) {
    // A REG_SZ string value, 'a' 'b' and its terminating zero, stands where the file expects
    // binary data.
    StoreValue("Active", REG_SZ, {'a', 'b', 0});
    COXRegistryValFile file;
    LONG error = -1;
    // The refusal is not an OS error: Open returns false but still reports 0, and the file stays
    // unbound.
    EXPECT_FALSE(file.Open(HKEY_CURRENT_USER, kKey, "Active", &error));
    EXPECT_EQ(0, error);
    EXPECT_FALSE(file.IsBound());

    bool thrown = false;
    // The binding constructor reports the same refusal by throwing a CFileException pointer. Its
    // cause is accessDenied, its OS error is 0, and its file name is the key path.
    try {
        COXRegistryValFile bound(HKEY_CURRENT_USER, kKey, "Active");
    } catch (CFileException* e) {
        // MFC exceptions thrown by pointer are released with Delete, not delete.
        thrown = true;
        EXPECT_EQ(CFileException::accessDenied, e->m_cause);
        EXPECT_EQ(0, e->m_lOsError);
        EXPECT_STREQ(kKey, e->m_strFileName);
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    DWORD type = 0;
    Bytes bytes;
    // The refused value keeps its REG_SZ type, so nothing was written over it.
    ASSERT_TRUE(ReadValue("Active", &type, &bytes));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
}

}  // namespace
