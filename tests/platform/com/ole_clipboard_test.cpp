/*
 * Tests the OLE clipboard built on the Win32 clipboard. OleSetClipboard publishes a data object's
 * formats so plain GetClipboardData reads them, and OleGetClipboard returns a reader that follows
 * whatever the clipboard holds at each call. OleFlushClipboard keeps the bytes but lets the object
 * go, and setting null empties the clipboard. The fixture registers a named format and stores text
 * and grid bytes in one data object. TearDown empties the shared clipboard and checks that ending
 * OLE leaves only the creation reference.
 */
#include "platform/com/ole_clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/com_init.h"
#include "platform/core/global_memory.h"
#include "platform/user/api.h"

namespace {

std::string ClipboardText(UINT format) {
    // The bracketed markers differ from any stored data, so a failed open or a missing format
    // shows up in the comparison.
    if (!OpenClipboard(nullptr)) return "<cannot open>";
    std::string text = "<none>";
    if (HANDLE block = GetClipboardData(format)) {
        // The whole block, GlobalSize bytes, is copied, so the terminating zero stored by SetBytes
        // is part of the text.
        text.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

class OleClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        gridFormat = RegisterClipboardFormatA("Corvale Grid Rows");
        data = new corvale::com::MemoryDataObject();
        data->SetBytes(CF_TEXT, "Sitemap", 8);
        data->SetBytes(static_cast<CLIPFORMAT>(gridFormat), "\x01\x02", 2);
    }
    void TearDown() override {
        // The clipboard outlives the test; what it holds is emptied for the next one.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        OleUninitialize();
        // Release returning 0 needs the clipboard's reference to be gone once OLE has ended.
        EXPECT_EQ(data->Release(), 0u) << "nothing keeps the data object after OLE ends";
    }
    UINT gridFormat = 0;
    corvale::com::MemoryDataObject* data = nullptr;
};

TEST_F(OleClipboard, DataSourceIsReadBackThroughTheWin32Calls) {
    ASSERT_EQ(OleSetClipboard(data), S_OK);
    EXPECT_EQ(ClipboardText(CF_TEXT), std::string("Sitemap", 8));
    EXPECT_EQ(ClipboardText(gridFormat), std::string("\x01\x02", 2));
    EXPECT_TRUE(IsClipboardFormatAvailable(gridFormat));
    // The clipboard is owned by the window the OLE clipboard uses, not by any test window.
    EXPECT_EQ(GetClipboardOwner(), corvale::com::OleClipboardWindow());
    EXPECT_EQ(OleIsCurrentClipboard(data), S_OK);
}

TEST_F(OleClipboard, OleReaderSeesWhatAnyOwnerPut) {
    ASSERT_EQ(OleSetClipboard(data), S_OK);
    IDataObject* reader = nullptr;
    ASSERT_EQ(OleGetClipboard(&reader), S_OK);
    FORMATETC grid = {static_cast<CLIPFORMAT>(gridFormat), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(reader->QueryGetData(&grid), S_OK);
    // Another window takes the clipboard with text of its own.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "CorvaleClipboardTestOwner";
    RegisterClassA(&wc);
    HWND other = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(block), "other", 6);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();

    // Once another owner has taken the clipboard, the data object is no longer current and the
    // reader loses the grid format too.
    EXPECT_EQ(OleIsCurrentClipboard(data), S_FALSE);
    EXPECT_EQ(reader->QueryGetData(&grid), DV_E_FORMATETC);
    FORMATETC text = {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    ASSERT_EQ(reader->GetData(&text, &medium), S_OK);
    // Six bytes were stored, the zero included, so a C-string comparison fits.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(medium.hGlobal)), "other");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    reader->Release();
    DestroyWindow(other);
}

TEST_F(OleClipboard, FlushLeavesTheDataAndLetsTheObjectGo) {
    ASSERT_EQ(OleSetClipboard(data), S_OK);
    // 3 is the creation reference, the clipboard's, and this AddRef.
    EXPECT_EQ(data->AddRef(), 3u);
    data->Release();
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(data), S_FALSE);
    EXPECT_EQ(ClipboardText(CF_TEXT), std::string("Sitemap", 8));
    // After the flush only the creation reference and this AddRef remain.
    EXPECT_EQ(data->AddRef(), 2u) << "the clipboard let go of its reference";
    data->Release();
}

TEST_F(OleClipboard, SettingNothingEmptiesTheClipboard) {
    ASSERT_EQ(OleSetClipboard(data), S_OK);
    ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(OleIsCurrentClipboard(data), S_FALSE);
}

TEST(OleClipboardWithoutOle, NeedsOle) {
    auto* data = new corvale::com::MemoryDataObject();
    EXPECT_EQ(OleSetClipboard(data), CO_E_NOTINITIALIZED);
    data->Release();
}

}  // namespace
