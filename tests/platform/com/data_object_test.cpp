/*
 * Tests the in-memory data object: bytes stored per clipboard format with SetBytes or SetData come
 * back through GetData as a fresh HGLOBAL on each call, QueryGetData checks a request, and the
 * format enumerator lists formats in the order they were added. Each test creates the object with
 * new and ends with Release. Read copies a whole block, GlobalSize bytes, into a string, so stored
 * lengths are compared exactly, terminators included.
 */
#include "platform/com/data_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/global_memory.h"

namespace {

constexpr CLIPFORMAT kText = 1;
constexpr CLIPFORMAT kGridRows = 0xC123;

FORMATETC Format(CLIPFORMAT format, DWORD tymed = TYMED_HGLOBAL) {
    return {format, nullptr, DVASPECT_CONTENT, -1, tymed};
}

std::string Read(HGLOBAL block) {
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    std::string text(bytes, GlobalSize(block));
    GlobalUnlock(block);
    return text;
}

TEST(DataObject, EachFormatReadsBackAsACopy) {
    auto* data = new corvale::com::MemoryDataObject();
    // The length 8 stores the terminating zero too, so Read yields 8 bytes and the comparison
    // below builds its string with length 8 instead of from the literal.
    ASSERT_TRUE(data->SetBytes(kText, "Sitemap", 8));
    ASSERT_TRUE(data->SetBytes(kGridRows, "\x01\x02\x03", 3));
    FORMATETC text = Format(kText);
    STGMEDIUM first = {}, second = {};
    ASSERT_EQ(data->GetData(&text, &first), S_OK);
    ASSERT_EQ(data->GetData(&text, &second), S_OK);
    EXPECT_NE(first.hGlobal, second.hGlobal) << "every reader gets a block of its own";
    EXPECT_EQ(Read(first.hGlobal), std::string("Sitemap", 8));
    ReleaseStgMedium(&first);
    ReleaseStgMedium(&second);
    // ReleaseStgMedium is expected to clear the handle after freeing the block.
    EXPECT_EQ(first.hGlobal, nullptr);
    FORMATETC rows = Format(kGridRows);
    EXPECT_EQ(data->QueryGetData(&rows), S_OK);
    data->Release();
}

TEST(DataObject, QueriesTellWhatIsWrong) {
    auto* data = new corvale::com::MemoryDataObject();
    data->SetBytes(kText, "x", 1);
    struct Case {
        FORMATETC format;
        HRESULT expected;
    };
    FORMATETC wrongAspect = Format(kText);
    wrongAspect.dwAspect = DVASPECT_ICON;
    FORMATETC wrongIndex = Format(kText);
    wrongIndex.lindex = 3;
    // Each case changes one field of a valid text request, so each error code is tied to that
    // field: a format never stored, a stream medium, the icon aspect, or an index other than -1.
    const Case cases[] = {
        {Format(kText), S_OK},
        {Format(kGridRows), DV_E_FORMATETC},
        {Format(kText, TYMED_ISTREAM), DV_E_TYMED},
        {wrongAspect, DV_E_DVASPECT},
        {wrongIndex, DV_E_LINDEX},
    };
    for (const Case& c : cases) {
        // QueryGetData takes a non-const pointer, so each case is copied out of the const table
        // first.
        FORMATETC format = c.format;
        EXPECT_EQ(data->QueryGetData(&format), c.expected) << format.cfFormat << "/" << format.tymed;
    }
    data->Release();
}

TEST(DataObject, SetDataTakesOrCopiesTheBlock) {
    auto* data = new corvale::com::MemoryDataObject();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(block), "abc", 3);
    GlobalUnlock(block);
    FORMATETC format = Format(kText);
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    // With release FALSE the object has to copy the bytes, because the caller frees its block next
    // and the GetData below still reads abc.
    ASSERT_EQ(data->SetData(&format, &medium, FALSE), S_OK);
    EXPECT_EQ(Read(block), "abc") << "without release the caller keeps its block";
    GlobalFree(block);
    STGMEDIUM read = {};
    ASSERT_EQ(data->GetData(&format, &read), S_OK);
    EXPECT_EQ(Read(read.hGlobal), "abc");
    ReleaseStgMedium(&read);
    data->Release();
}

TEST(DataObject, EnumeratesItsFormats) {
    auto* data = new corvale::com::MemoryDataObject();
    data->SetBytes(kText, "x", 1);
    data->SetBytes(kGridRows, "y", 1);
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got[3];
    ULONG fetched = 0;
    // Asking for three when only two formats exist gives S_FALSE with fetched set to 2, in
    // insertion order.
    EXPECT_EQ(formats->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].cfFormat, kText);
    EXPECT_EQ(got[1].cfFormat, kGridRows);
    formats->Reset();
    EXPECT_EQ(formats->Skip(1), S_OK);
    EXPECT_EQ(formats->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, kGridRows);
    formats->Release();
    // No enumerator is given for the set direction; it answers E_NOTIMPL.
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    data->Release();
}

}  // namespace
