// Loading the component by its module name: the window class it registers, the
// version block the program reads, and a clean failure when the library is missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/module_api.h"
#include "platform/core/program_paths.h"
#include "platform/core/version_api.h"
#include "platform/core/win_error.h"
#include "platform/user/api.h"
#include "tests/platform/editor/editor_test_support.h"
#include "tests/support/temp_home.h"

namespace corvale::editor::testing {
namespace {

// Looks up "Scintilla" in the class table with no instance handle; only whether the lookup
// succeeds matters, and the filled-in class data is thrown away.
bool ClassRegistered() {
    WNDCLASSA wc{};
    return GetClassInfoA(nullptr, "Scintilla", &wc) != FALSE;
}

class EditorModuleTest : public ::testing::Test {
protected:
    // Each test starts with CORVALE_LIBDIR pointing at the library folder from the test support.
    // The final 1 overwrites whatever value an earlier test left, such as the temporary folder set
    // by the moved-away test.
    void SetUp() override { setenv("CORVALE_LIBDIR", LibraryFolder().c_str(), 1); }
};

TEST_F(EditorModuleTest, LoadingRegistersTheClassAndUnloadingRemovesIt) {
    EXPECT_FALSE(ClassRegistered()) << "nothing registers \"Scintilla\" before the library is loaded";
    // The three names differ in case and in whether they carry the .dll suffix, and each must load
    // the same library. Each pass loads and frees it, so the class has to appear and vanish every
    // time.
    for (const char* name : {"scilexer.dll", "SciLexer.dll", "SCILEXER"}) {
        HMODULE module = LoadLibraryA(name);
        ASSERT_NE(module, nullptr) << name << ": error " << GetLastError();
        EXPECT_TRUE(ClassRegistered()) << name;
        // The window is created through the class the library registered, with no parent and no
        // instance.
        HWND editor = CreateWindowExA(0, "Scintilla", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(editor, nullptr) << name;
        // A fresh editor holds no text, so the length it reports through its window procedure is
        // 0.
        EXPECT_EQ(SendMessageA(editor, SCI_GETLENGTH, 0, 0), 0);
        DestroyWindow(editor);
        EXPECT_TRUE(FreeLibrary(module));
        // After FreeLibrary the class has to be gone again, so the next name in the loop starts
        // from an empty class table.
        EXPECT_FALSE(ClassRegistered()) << name << ": the class goes with the library";
    }
}

TEST_F(EditorModuleTest, VersionBlockOfTheLoadedFileGivesVersionAndProductName) {
    HMODULE module = LoadLibraryA("scilexer.dll");
    ASSERT_NE(module, nullptr);
    char path[256] = {};
    // GetModuleFileNameA returns the number of characters copied into the 256-byte buffer, or 0 on
    // failure. The path stays in the buffer after the module is freed, so it is still usable
    // below.
    const DWORD pathLength = GetModuleFileNameA(module, path, sizeof(path));
    FreeLibrary(module);
    ASSERT_GT(pathLength, 0u);
    // The Windows-style name asked for resolves to a file with the shared-library name
    // libscilexer.so.
    EXPECT_EQ(std::filesystem::path(path).filename(), "libscilexer.so");
    // handle starts at 1 so the check below can see that the size query set it to 0.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u) << "error " << GetLastError();
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path "\\" gives the fixed-size VS_FIXEDFILEINFO part. The pointer points into
    // block, so block has to outlive fixed.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    // The major file version is the high word of dwFileVersionMS.
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 1);
    char* product = nullptr;
    // The string-table key in the query path has to match the table name stored in the block, or
    // the query fails.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\ProductName", reinterpret_cast<LPVOID*>(&product),
                               &length));
    EXPECT_STREQ(product, "Scintilla");
}

TEST_F(EditorModuleTest, LibraryMovedAwayFailsWithModuleNotFound) {
    const std::string folder = test::MakeTempFolder("scilexer");
    const std::filesystem::path copy = std::filesystem::path(folder) / "libscilexer.so";
    // A copy under the .so name goes into a fresh temporary folder, and CORVALE_LIBDIR then points
    // there, so this load can only find the copy.
    std::filesystem::copy_file(SCILEXER_FILE, copy);
    setenv("CORVALE_LIBDIR", folder.c_str(), 1);
    HMODULE module = LoadLibraryA("scilexer.dll");
    ASSERT_NE(module, nullptr) << "the copy loads while it is there";
    FreeLibrary(module);

    // Renaming keeps the folder but takes away the file name the loader looks for.
    std::filesystem::rename(copy, std::filesystem::path(folder) / "moved-away.so");
    // The error is cleared first so the check below sees only the code set by the failed load.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("scilexer.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // A failed load registers no class.
    EXPECT_FALSE(ClassRegistered());
    // The temporary folder is removed, but CORVALE_LIBDIR still names it until the next test's
    // SetUp resets it.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvale::editor::testing
