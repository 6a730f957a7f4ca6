#include "platform/core/version_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/win_error.h"

namespace {

// Asks for the size first and then fetches that many bytes; an empty vector means there was no
// block or the fetch failed. The handle is preset to 99 so that the check shows the size call sets
// it to zero.
std::vector<BYTE> ReadBack(const char* fileName) {
    DWORD handle = 99;
    DWORD size = GetFileVersionInfoSize(fileName, &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> data(size);
    if (size == 0 || !GetFileVersionInfo(fileName, 0, size, data.data())) return {};
    return data;
}

std::string QueryText(const std::vector<BYTE>& data, const char* path) {
    LPVOID value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(data.data(), path, &value, &length)) return "<none>";
    const char* text = static_cast<const char*>(value);
    EXPECT_EQ(length, std::strlen(text) + 1) << path;
    return text;
}

class VersionBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::VersionBlockContent content;
        content.fixed = corvale::MakeFixedFileInfo(1, 2, 3, 4);
        content.strings = {{"ProductName", "Corvale"},
                           {"FileVersion", "1, 2, 3, 4"},
                           {"CompanyName", "Brackwen"},
                           {"LegalCopyright", "\xC2\xA9 Brackwen \xF0\x9F\x90\xA6"},
                           {"Comments", ""}};
        corvale::RegisterVersionBlock("/opt/corvale/bin/corvale", corvale::BuildVersionBlock(content));
    }
    void TearDown() override { corvale::UnregisterVersionBlock("/opt/corvale/bin/corvale"); }
};

TEST_F(VersionBlockTest, FixedInfoReadsBack) {
    std::vector<BYTE> data = ReadBack("/opt/corvale/bin/corvale");
    ASSERT_FALSE(data.empty());
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(data.data(), "\\", &value, &length));
    EXPECT_EQ(length, kFixedFileInfoSize);
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 1);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 2);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), 3);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 4);
}

TEST_F(VersionBlockTest, BlockStartsWithTheRootNode) {
    std::vector<BYTE> data = ReadBack("/opt/corvale/bin/corvale");
    // The block is little-endian, and the total length in bytes 0 and 1 is not checked here.
    ASSERT_GE(data.size(), 40u);
    // wValueLength 52 and wType 0, then the key "VS_VERSION_INFO" in UTF-16.
    EXPECT_EQ(data[2] | (data[3] << 8), 52);
    EXPECT_EQ(data[4] | (data[5] << 8), 0);
    EXPECT_EQ(data[6], 'V');
    EXPECT_EQ(data[7], 0);
    EXPECT_EQ(data[8], 'S');
    // The fixed info starts on the 4-byte boundary after the key's NUL: 6 + 32 = 38 -> 40.
    EXPECT_EQ(data[40] | (data[41] << 8) | (data[42] << 16) | (data[43] << 24), static_cast<int>(0xFEEF04BD));
}

TEST_F(VersionBlockTest, StringsAndTranslation) {
    std::vector<BYTE> data = ReadBack("/opt/corvale/bin/corvale");
    ASSERT_FALSE(data.empty());
    struct Case {
        const char* path;
        std::string expected;
    } cases[] = {
        {"\\StringFileInfo\\040904b0\\ProductName", "Corvale"},
        {"\\StringFileInfo\\040904B0\\productname", "Corvale"},
        {"\\StringFileInfo\\040904b0\\FileVersion", "1, 2, 3, 4"},
        {"\\StringFileInfo\\040904b0\\CompanyName", "Brackwen"},
        {"\\StringFileInfo\\040904b0\\LegalCopyright", "\xC2\xA9 Brackwen \xF0\x9F\x90\xA6"},
        {"\\StringFileInfo\\040904b0\\Comments", ""},
        {"\\StringFileInfo\\040904b0\\Missing", "<none>"},
        {"\\StringFileInfo\\040704b0\\ProductName", "<none>"},
        {"\\StringFileInfo", "<none>"},
    };
    for (const auto& c : cases) EXPECT_EQ(QueryText(data, c.path), c.expected) << c.path;

    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(data.data(), "\\VarFileInfo\\Translation", &value, &length));
    // The value is one language and code-page pair of two WORDs. 0x0409 with 1200 (0x04b0) is the
    // same pair that the string paths spell as 040904b0.
    ASSERT_EQ(length, 4u);
    const WORD* pair = static_cast<const WORD*>(value);
    EXPECT_EQ(pair[0], 0x0409);
    EXPECT_EQ(pair[1], 1200);
}

TEST_F(VersionBlockTest, FoundByFileNameWithoutRegardToCase) {
    // The block registered under a POSIX path is found through a Windows-style path whose
    // directories differ and whose name differs only in case.
    EXPECT_FALSE(ReadBack("C:\\Program Files\\Corvale\\CORVALE").empty());
}

TEST_F(VersionBlockTest, SmallBufferIsRefused) {
    DWORD size = GetFileVersionInfoSize("/opt/corvale/bin/corvale", nullptr);
    std::vector<BYTE> data(size);
    // A buffer one byte short is enough for the copy to be refused and the last error to be set.
    EXPECT_FALSE(GetFileVersionInfo("/opt/corvale/bin/corvale", 0, size - 1, data.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(VersionInfoTest, MissingBlockOrFile) {
    // A missing file and an existing file with no registered block both report size zero but leave
    // different last errors.
    EXPECT_EQ(GetFileVersionInfoSize("/no/such/file.exe", nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileVersionInfoSize("/bin/sh", nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST(VersionInfoTest, DamagedBlockIsNotReadPastItsEnd) {
    std::vector<BYTE> block = corvale::BuildVersionBlock(corvale::MakeFixedFileInfo(1, 0, 0, 0), {{"A", "B"}});
    // A child that claims to be longer than its parent.
    std::vector<BYTE> damaged = block;
    // Writes the little-endian length 0x7FFF into bytes 92 and 93. The lookup must then fail
    // instead of reading beyond the block.
    damaged[92] = 0xFF;
    damaged[93] = 0x7F;
    LPVOID value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValue(damaged.data(), "\\StringFileInfo\\040904b0\\A", &value, &length));
    // A root length of zero.
    damaged = block;
    // Zeroing the root's length word makes even the root query fail.
    damaged[0] = damaged[1] = 0;
    EXPECT_FALSE(VerQueryValue(damaged.data(), "\\", &value, &length));
}

}  // namespace

namespace {

TEST(VersionInfoTest, BuiltBlockIsReadableDirectlyAndRegistersUnchanged) {
    std::vector<BYTE> block =
        corvale::BuildVersionBlock(corvale::MakeFixedFileInfo(2, 5, 0, 0), {{"ProductName", "Editor"}});
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904b0\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "Editor");

    corvale::RegisterVersionBlock("editor.dll", block);
    // The registered size equals the built block's size, so registration stores the block as
    // given.
    EXPECT_EQ(GetFileVersionInfoSize("editor.dll", nullptr), block.size()) << "no second copy of the texts";
    corvale::UnregisterVersionBlock("editor.dll");
}

}  // namespace
