/*
 * Checks the binary layout and behaviour of CArchive: length prefixes of strings, packed
 * little-endian numbers, collection counts, object tags and schemas, and text lines. It also
 * checks the errors thrown on cut, oversized or malformed input, what a failed load frees, and how
 * buffering uses the file. Stored runs a storing lambda and returns the bytes it wrote to a memory
 * file. LoadCause feeds bytes to a loading lambda and turns a thrown CArchiveException into its
 * cause code. CRecord, COther, CVersioned and CCounted supply objects for the object-graph tests.
 * CCounted's static count lets tests check that a failed load leaves no extra instances alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/array.h"
#include "platform/core/list.h"
#include "platform/core/map.h"
#include "tests/support/temp_home.h"

namespace {

std::vector<BYTE> Bytes(CMemFile& file) {
    // The seeks before and after the read leave the file at its start, so a caller can load from
    // the same file next, as the buffer-boundary test does.
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    return bytes;
}

std::vector<BYTE> Stored(const std::function<void(CArchive&)>& store) {
    CMemFile file;
    {
        // The archive sits in its own scope and is closed before the bytes are taken, because
        // stored data can wait in the archive's buffer until Close writes it to the file.
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    return Bytes(file);
}

// Loads from the given bytes; returns the CArchiveException cause, or -1 when nothing was thrown.
int LoadCause(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& load) {
    CMemFile file;
    // Writing leaves the position at the end, so the file is rewound before the archive starts
    // reading.
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    try {
        load(ar);
    } catch (CArchiveException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

std::vector<BYTE> Prefix(const std::vector<BYTE>& bytes, size_t n) {
    // n is clamped to the size, so a cut past the end returns the whole vector.
    return std::vector<BYTE>(bytes.begin(),
                             bytes.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes.size())));
}

// A serializable record: a name, a number and an optional link to another record.
class CRecord : public CObject {
    DECLARE_SERIAL(CRecord)
  public:
    CString m_name;
    LONG m_value = 0;
    CRecord* m_pNext = nullptr;
    // m_pNext goes through the object operators, not a plain value. A record reached twice, or
    // through a cycle, is written once and later referred back to, as the round-trip test checks.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_name << m_value;
            ar << m_pNext;
        } else {
            ar >> m_name >> m_value;
            ar >> m_pNext;
        }
    }
};
// Schema 1 is fixed, so bytes carrying any other schema fail with badSchema when loaded as a
// CRecord.
IMPLEMENT_SERIAL(CRecord, CObject, 1)

// Another class, to load into the wrong pointer type.
class COther : public CObject {
    DECLARE_SERIAL(COther)
  public:
    // Stores nothing: it only serves as a wrong target type for a stored CRecord.
    void Serialize(CArchive&) override {}
};
IMPLEMENT_SERIAL(COther, CObject, 1)

} // namespace

// Lengths below 255 take one byte. From 255 up to 0xFFFD it is FF and then a little-endian WORD,
// e.g. 300 = 0x012C gives FF 2C 01. From 0xFFFE on it is FF FF FF and then a DWORD, e.g. 70000 =
// 0x00011170 gives FF FF FF 70 11 01 00.
TEST(Archive, StringLengthPrefixes) {
    struct Case {
        int length;
        std::vector<BYTE> prefix;
    };
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& k : cases) {
        // Each text repeats one letter picked by length modulo 26, e.g. length 300 gives 'a' + 14.
        CString text(static_cast<char>('a' + k.length % 26), k.length);
        std::vector<BYTE> bytes = Stored([&](CArchive& ar) { ar << text; });
        // The total must be prefix plus text exactly, so no terminator or padding is written after
        // the characters.
        ASSERT_EQ(k.prefix.size() + static_cast<size_t>(k.length), bytes.size()) << "length " << k.length;
        EXPECT_EQ(k.prefix, Prefix(bytes, k.prefix.size())) << "length " << k.length;
        // The target starts with other text, so a load that appended instead of replacing, or an
        // empty text left as it was, would fail the comparison.
        CString loaded("not this");
        EXPECT_EQ(-1, LoadCause(bytes, [&](CArchive& ar) { ar >> loaded; })) << "length " << k.length;
        EXPECT_EQ(text, loaded) << "length " << k.length;
    }
}

TEST(Archive, TextsMeetingTheBufferEndAnywhereKeepTheirBytes) {
    // Texts of every short length, each followed by a byte, through the smallest buffer:
    // each meets the end of the buffer at some point, whole or cut, writing and reading.
    std::vector<CString> texts;
    std::vector<BYTE> expected;
    // Steps of 1 up to 270 cover every length across the change from a one-byte to a three-byte
    // prefix at 255. After that, steps of 29 give 270, 299, 328, 357 and 386.
    for (int length = 0; length < 400; length += (length < 270 ? 1 : 29)) {
        CString text(static_cast<char>('a' + length % 26), length);
        texts.push_back(text);
        // Mirrors the prefix rule for these lengths, which stay far below the DWORD form.
        if (length < 255) {
            expected.push_back(static_cast<BYTE>(length));
        } else {
            expected.push_back(0xFF);
            expected.push_back(static_cast<BYTE>(length & 0xFF));
            expected.push_back(static_cast<BYTE>(length >> 8));
        }
        expected.insert(expected.end(), text.GetString(), text.GetString() + length);
        // A marker byte after each text shows up any byte lost, doubled or shifted where a text
        // meets the end of the 128-byte buffer.
        expected.push_back(0x5A);
    }
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 128);
        for (const CString& text : texts)
            ar << text << static_cast<BYTE>(0x5A);
        ar.Close();
    }
    ASSERT_EQ(expected, Bytes(file));
    {
        CArchive ar(&file, CArchive::load, 128);
        for (const CString& text : texts) {
            CString loaded("overwritten");
            BYTE after = 0;
            ar >> loaded >> after;
            ASSERT_EQ(text, loaded) << "a text of " << text.GetLength() << " bytes";
            ASSERT_EQ(0x5A, after) << "after a text of " << text.GetLength() << " bytes";
        }
        ar.Close();
    }
    // Reading must have used up exactly every stored byte.
    EXPECT_EQ(file.GetLength(), file.GetPosition());
}

TEST(Archive, StringBytesAreKeptAsTheyAre) {
    // The explicit length of 8 keeps the embedded zero byte. The stored form is 9 bytes, a
    // one-byte prefix plus the 8 unchanged bytes.
    CString text("caf\xC3\xA9\0end", 8);
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(9u, bytes.size());
    CString loaded;
    LoadCause(bytes, [&](CArchive& ar) { ar >> loaded; });
    EXPECT_EQ(8, loaded.GetLength());
    EXPECT_EQ(text, loaded);
}

TEST(Archive, Utf16StringIsConverted) {
    // FF FE FF marks UTF-16; then the character count and the code units.
    std::vector<BYTE> bytes = {0xFF, 0xFE, 0xFF, 0x04, 'c', 0, 'a', 0, 'f', 0, 0xE9, 0};
    CString loaded;
    EXPECT_EQ(-1, LoadCause(bytes, [&](CArchive& ar) { ar >> loaded; }));
    EXPECT_STREQ("caf\xC3\xA9", loaded);
}

TEST(Archive, NumbersAreLittleEndianAndPacked) {
    std::vector<BYTE> bytes = Stored([](CArchive& ar) {
        ar << static_cast<BYTE>(0x01) << static_cast<WORD>(0x0203) << static_cast<LONG>(-2)
           << static_cast<DWORD>(0x04050607) << true << static_cast<LONGLONG>(1) << 1.5f;
    });
    // The 24 bytes are 1 + 2 + 4 + 4 + 1 + 8 + 4, with no alignment padding. The bool takes one
    // byte, and the float is its IEEE bit pattern 0x3FC00000 in little-endian order.
    const std::vector<BYTE> expected = {0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07,
                                        0x06, 0x05, 0x04, 0x01, 0x01, 0,    0,    0,
                                        0,    0,    0,    0,    0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(expected, bytes);
    BYTE by = 0;
    WORD w = 0;
    LONG l = 0;
    DWORD dw = 0;
    bool b = false;
    LONGLONG ll = 0;
    float f = 0;
    EXPECT_EQ(-1, LoadCause(bytes, [&](CArchive& ar) { ar >> by >> w >> l >> dw >> b >> ll >> f; }));
    EXPECT_EQ(1, by);
    EXPECT_EQ(0x0203, w);
    EXPECT_EQ(-2, l);
    EXPECT_EQ(0x04050607u, dw);
    EXPECT_TRUE(b);
    EXPECT_EQ(1, ll);
    EXPECT_EQ(1.5f, f);
}

TEST(Archive, DocumentVectors) {
    // An empty document: a version byte, then a DWORD count of 0.
    EXPECT_EQ((std::vector<BYTE>{0x01, 0x00, 0x00, 0x00, 0x00}),
              Stored([](CArchive& ar) { ar << static_cast<BYTE>(1) << static_cast<DWORD>(0); }));
    // An empty link record: the version byte, an empty URL, a DWORD flag, four empty texts.
    EXPECT_EQ((std::vector<BYTE>{0x01, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00}), Stored([](CArchive& ar) {
                  // Each empty CString is a single zero length byte, so the record is 1 + 1 + 4 +
                  // 4 = 10 bytes.
                  ar << static_cast<BYTE>(1) << CString() << static_cast<DWORD>(0);
                  for (int i = 0; i < 4; ++i)
                      ar << CString();
              }));
}

TEST(Archive, TruncatedStreamsThrowEndOfFile) {
    // The full stream is 4 + 3 + 300 + 2 = 309 bytes.
    std::vector<BYTE> full = Stored(
        [](CArchive& ar) { ar << static_cast<DWORD>(7) << CString('x', 300) << static_cast<WORD>(9); });
    // The cuts are 0 through 10 and then 107, 204 and 301. They land in the DWORD, in the string's
    // three-byte prefix, and deep in its text, and each must end in endOfFile.
    for (size_t cut = 0; cut < full.size(); cut += (cut < 10 ? 1 : 97)) {
        EXPECT_EQ(CArchiveException::endOfFile, LoadCause(Prefix(full, cut),
                                                          [](CArchive& ar) {
                                                              DWORD dw;
                                                              CString s;
                                                              WORD w;
                                                              ar >> dw >> s >> w;
                                                          }))
            << "stream cut at " << cut;
    }
}

TEST(Archive, LengthBeyondTheFileThrowsWithoutAllocating) {
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"DWORD length of 4 GB - 2", {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'}},
        {"QWORD length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x7F}},
        {"WORD length", {0xFF, 0x00, 0x10, 'a', 'b'}},
        {"UTF-16 length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x0F}},
        {"doubled UTF-16 marker", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}},
    };
    for (const Case& k : cases) {
        // Every case declares a length far beyond the bytes that follow. Either cause is accepted,
        // as long as the load throws.
        int cause = LoadCause(k.bytes, [](CArchive& ar) {
            CString s;
            ar >> s;
        });
        EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::genericException)
            << k.what << ": cause " << cause;
    }
    // The same for stored counts of the collections.
    std::vector<BYTE> hugeCount = {0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4};
    EXPECT_EQ(CArchiveException::endOfFile, LoadCause(hugeCount, [](CArchive& ar) {
                  CDWordArray a;
                  a.Serialize(ar);
              }));
    EXPECT_EQ(CArchiveException::endOfFile, LoadCause(hugeCount, [](CArchive& ar) {
                  CStringArray a;
                  a.Serialize(ar);
              }));
    EXPECT_EQ(CArchiveException::endOfFile, LoadCause(hugeCount, [](CArchive& ar) {
                  CObArray a;
                  a.Serialize(ar);
              }));
    // A 64-bit count that wraps around when multiplied by the element size.
    std::vector<BYTE> wrappingCount = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0,
                                       0,    0,    0,    0,    0x40, 1,    2,    3, 4};
    EXPECT_EQ(CArchiveException::endOfFile, LoadCause(wrappingCount, [](CArchive& ar) {
                  CDWordArray a;
                  a.Serialize(ar);
              }));
    EXPECT_EQ(CArchiveException::endOfFile, LoadCause(hugeCount, [](CArchive& ar) {
                  CMapStringToString m;
                  m.Serialize(ar);
              }));
}

TEST(Archive, CountsUseAWordThenADword) {
    // 0xFFFE still fits the WORD form. 0xFFFF is the escape value itself, so it is written as FF
    // FF followed by a DWORD.
    EXPECT_EQ((std::vector<BYTE>{0xFE, 0xFF}), Stored([](CArchive& ar) { ar.WriteCount(0xFFFE); }));
    EXPECT_EQ((std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}),
              Stored([](CArchive& ar) { ar.WriteCount(0xFFFF); }));
    DWORD_PTR count = 0;
    // FF FF, then the DWORD 0x00011170, reads back as 70000.
    LoadCause({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}, [&](CArchive& ar) { count = ar.ReadCount(); });
    EXPECT_EQ(70000u, count);
}

TEST(Archive, RectangleAsDwordArrayIs22Bytes) {
    CDWordArray rect;
    for (DWORD v : {10u, 20u, 30u, 40u, 0u})
        rect.Add(v);
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) { rect.Serialize(ar); });
    // 22 bytes = a 2-byte count plus five 4-byte elements.
    EXPECT_EQ(22u, bytes.size());
    EXPECT_EQ((std::vector<BYTE>{0x05, 0x00, 10, 0, 0, 0}), Prefix(bytes, 6));
    CDWordArray loaded;
    LoadCause(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(5, loaded.GetSize());
    EXPECT_EQ(40u, loaded[3]);
}

TEST(Archive, CollectionsRoundTrip) {
    CStringArray strings;
    strings.Add("one");
    // A 400-character element needs the three-byte string prefix inside the array.
    strings.Add(CString('z', 400));
    CByteArray bytes;
    bytes.Add(0xAB);
    CWordArray words;
    words.Add(0x1234);
    CStringList list;
    list.AddTail("x");
    list.AddTail("y");
    CMapStringToString map;
    map.SetAt("k2", "v2");
    map.SetAt("k1", "v1");
    // Five collections share one archive back to back, so each load must take exactly its own
    // bytes for the next one to line up.
    std::vector<BYTE> stored = Stored([&](CArchive& ar) {
        strings.Serialize(ar);
        bytes.Serialize(ar);
        words.Serialize(ar);
        list.Serialize(ar);
        map.Serialize(ar);
    });
    CStringArray strings2;
    CByteArray bytes2;
    CWordArray words2;
    CStringList list2;
    CMapStringToString map2;
    EXPECT_EQ(-1, LoadCause(stored, [&](CArchive& ar) {
        strings2.Serialize(ar);
        bytes2.Serialize(ar);
        words2.Serialize(ar);
        list2.Serialize(ar);
        map2.Serialize(ar);
    }));
    ASSERT_EQ(2, strings2.GetSize());
    EXPECT_EQ(400, strings2[1].GetLength());
    EXPECT_EQ(0xAB, bytes2[0]);
    EXPECT_EQ(0x1234, words2[0]);
    EXPECT_STREQ("y", list2.GetTail());
    POSITION pos = map2.GetStartPosition();
    CString key, value;
    map2.GetNextAssoc(pos, key, value);
    EXPECT_STREQ("k2", key) << "a map comes back in its stored order";
}

TEST(Archive, ObjectsRoundTripWithSharedReferences) {
    CRecord first, second;
    first.m_name = "first";
    first.m_value = 1;
    first.m_pNext = &second;
    second.m_name = "second";
    second.m_value = 2;
    second.m_pNext = &first; // a cycle: the second reference must be a back-reference
    CObArray array;
    array.Add(&first);
    array.Add(&second);
    array.Add(nullptr);
    // The third element is null and must come back as null.
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) { array.Serialize(ar); });

    // count 3; new class tag, schema 1, name; the record; ...
    const std::vector<BYTE> head = {0x03, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00,
                                    'C',  'R',  'e',  'c',  'o',  'r',  'd'};
    EXPECT_EQ(head, Prefix(bytes, head.size()));

    CObArray loaded;
    // The loaded records are new heap objects that the array does not free, so the test deletes
    // them at the end.
    ASSERT_EQ(-1, LoadCause(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    ASSERT_EQ(3, loaded.GetSize());
    auto* a = dynamic_cast<CRecord*>(loaded[0]);
    auto* b = dynamic_cast<CRecord*>(loaded[1]);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_STREQ("first", a->m_name);
    EXPECT_EQ(2, b->m_value);
    // The cycle must come back as the two loaded objects pointing at each other, not as extra
    // copies.
    EXPECT_EQ(b, a->m_pNext);
    EXPECT_EQ(a, b->m_pNext);
    EXPECT_EQ(nullptr, loaded[2]);
    delete a;
    delete b;
}

TEST(Archive, BadTagsAndClassesThrow) {
    CRecord record;
    record.m_name = "r";
    // Following the layout in the round-trip test, the schema's low byte is at index 2 and the
    // class name starts at index 6, which is where the spoiled copies below differ.
    std::vector<BYTE> good = Stored([&](CArchive& ar) { ar << &record; });
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        int cause;
    };
    std::vector<BYTE> wrongSchema = good;
    wrongSchema[2] = 7;
    std::vector<BYTE> unknownName = good;
    unknownName[6] = 'X';
    const Case cases[] = {
        {"a back-reference to nothing", {0x05, 0x00}, CArchiveException::badClass},
        {"a class reference to nothing", {0x03, 0x80}, CArchiveException::badClass},
        {"an unknown class name", unknownName, CArchiveException::badClass},
        {"a class name of length 0", {0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00}, CArchiveException::badClass},
        {"a class name too long", {0xFF, 0xFF, 0x01, 0x00, 0xFF, 0x7F, 'C'}, CArchiveException::badClass},
        {"another schema", wrongSchema, CArchiveException::badSchema},
        {"a truncated class name", Prefix(good, 9), CArchiveException::endOfFile},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.cause, LoadCause(k.bytes,
                                     [](CArchive& ar) {
                                         CObject* p = nullptr;
                                         ar >> p;
                                         // The delete only cleans up if a load wrongly succeeds.
                                         delete p;
                                     }))
            << k.what;
    }
    EXPECT_EQ(CArchiveException::badClass, LoadCause(good,
                                                     [](CArchive& ar) {
                                                         COther* p = nullptr;
                                                         // A stored CRecord read into a COther pointer, or
                                                         // through ReadObject with COther as the expected
                                                         // class, must fail instead of handing back the wrong
                                                         // type.
                                                         ar >> p;
                                                     }))
        << "a record loaded as another class";
    EXPECT_EQ(CArchiveException::badClass,
              LoadCause(good, [](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(COther)); }));
}

TEST(Archive, TextLinesAndModeChecks) {
    // WriteString writes the raw characters with no length prefix. ReadString splits at both CRLF
    // and LF, returns the final line without a terminator, and returns false once the bytes run
    // out.
    std::vector<BYTE> bytes = Stored([](CArchive& ar) { ar.WriteString("one\r\ntwo\nlast"); });
    std::vector<std::string> lines;
    LoadCause(bytes, [&](CArchive& ar) {
        CString line;
        while (ar.ReadString(line))
            lines.emplace_back(line.GetString());
    });
    EXPECT_EQ((std::vector<std::string>{"one", "two", "last"}), lines);
    EXPECT_EQ(CArchiveException::writeOnly, LoadCause({}, [](CArchive& ar) {
                  // LoadCause's own archive is unused here: reading through an archive opened to
                  // store must throw writeOnly.
                  CMemFile other;
                  CArchive storing(&other, CArchive::store);
                  BYTE b;
                  storing >> b;
                  (void)ar;
              }));
    // Writing to an archive opened to load must throw readOnly.
    EXPECT_EQ(CArchiveException::readOnly, LoadCause({1}, [](CArchive& ar) { ar << static_cast<BYTE>(1); }));
}

TEST(Archive, LoadingGivesBackWhatItReadAhead) {
    CMemFile file;
    file.Write("\x02\x00"
               "abcdef",
               8);
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        WORD w = 0;
        // Reading two bytes fills the buffer from the file, as the non-empty buffer shows. Close
        // must then move the file back to just after the bytes actually used.
        ar >> w;
        EXPECT_EQ(2, w);
        EXPECT_FALSE(ar.IsBufferEmpty());
        ar.Close();
    }
    EXPECT_EQ(2u, file.GetPosition()) << "the file stands where the archive stopped";
}

TEST(Archive, StoringOnAFileReachesTheDisk) {
    std::string folder = corvale::test::MakeTempFolder("archive_test");
    std::string path = folder + "/doc.bin";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // The 16-byte buffer makes the 100 records flush many times along the way.
        CArchive ar(&file, CArchive::store, 16);
        for (int i = 0; i < 100; ++i)
            ar << CString("line") << static_cast<DWORD>(i);
    } // the archive's destructor stores what is buffered
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load, 16);
    for (int i = 0; i < 100; ++i) {
        CString s;
        DWORD dw = 0;
        ar >> s >> dw;
        ASSERT_STREQ("line", s);
        ASSERT_EQ(static_cast<DWORD>(i), dw);
    }
    BYTE extra;
    // A read of 0 bytes shows that nothing was written beyond the 100 records.
    EXPECT_EQ(0u, ar.Read(&extra, 1));
}

TEST(Archive, TemplateCollectionsSerializeTheirElements) {
    CArray<POINT, const POINT&> points;
    points.Add(POINT{1, -2});
    points.Add(POINT{3, 4});
    CList<CString, const CString&> names;
    names.AddTail("a");
    names.AddTail("bc");
    CMap<DWORD, DWORD, WORD, WORD> codes;
    codes.SetAt(7, 70);
    codes.SetAt(3, 30);
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) {
        points.Serialize(ar);
        names.Serialize(ar);
        codes.Serialize(ar);
    });
    // The array writes its count and then each POINT's raw LONG x and y. The list writes its count
    // and then each string with its prefix. The map writes its count and then key/value pairs in
    // insertion order, 7 before 3.
    const std::vector<BYTE> expected = {
        0x02, 0x00, 1,    0,   0,    0,   0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0,  0, 4, 0, 0, 0, // two POINTs
        0x02, 0x00, 0x01, 'a', 0x02, 'b', 'c',                                             // two strings
        0x02, 0x00, 7,    0,   0,    0,   70,   0,    3,    0,    0, 0, 30, 0, // two pairs, in order
    };
    EXPECT_EQ(expected, bytes);

    CArray<POINT, const POINT&> points2;
    CList<CString, const CString&> names2;
    CMap<DWORD, DWORD, WORD, WORD> codes2;
    ASSERT_EQ(-1, LoadCause(bytes, [&](CArchive& ar) {
        points2.Serialize(ar);
        names2.Serialize(ar);
        codes2.Serialize(ar);
    }));
    ASSERT_EQ(2, points2.GetSize());
    EXPECT_EQ(-2, points2[0].y);
    EXPECT_STREQ("bc", names2.GetTail());
    WORD code = 0;
    EXPECT_TRUE(codes2.Lookup(3, code));
    EXPECT_EQ(30, code);
    // Ten bytes hold the count and the first POINT only, so the second POINT hits the end of the
    // file.
    EXPECT_EQ(CArchiveException::endOfFile, LoadCause(Prefix(bytes, 10), [](CArchive& ar) {
                  CArray<POINT, const POINT&> a;
                  a.Serialize(ar);
              }));
} // A class that reads its older versions: version 2 adds a number to version 1's name.
class CVersioned : public CObject {
    DECLARE_SERIAL(CVersioned)
  public:
    CString m_name;
    int m_added = -1;
    UINT m_loadedSchema = 0;
    // Storing always writes both fields. Loading asks GetObjectSchema for the schema recorded in
    // the stream and reads m_added only from schema 2 on, so a version-1 object keeps its -1.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_name << m_added;
            return;
        }
        m_loadedSchema = ar.GetObjectSchema();
        ar >> m_name;
        if (m_loadedSchema >= 2)
            ar >> m_added;
    }
};
// VERSIONABLE_SCHEMA makes an older stored schema load through Serialize instead of throwing
// badSchema, as the fixed schema of CRecord would.
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

TEST(Archive, VersionableClassesReadOlderSchemas) {
    // A version-1 object as an older program wrote it.
    std::vector<BYTE> older = {0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C',  'V', 'e', 'r',
                               's',  'i',  'o',  'n',  'e',  'd',  0x03, 'o', 'l', 'd'};
    // The bytes hold a new-class tag, schema 1, the 10-letter class name, and then the name "old"
    // with its one-byte length.
    CVersioned* loaded = nullptr;
    ASSERT_EQ(-1, LoadCause(older, [&](CArchive& ar) { ar >> loaded; }));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(1u, loaded->m_loadedSchema);
    EXPECT_STREQ("old", loaded->m_name);
    EXPECT_EQ(-1, loaded->m_added);
    delete loaded;

    CVersioned current;
    current.m_name = "new";
    current.m_added = 5;
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) { ar << &current; });
    EXPECT_EQ(0x02, bytes[2]) << "the schema is stored without the versionable flag";
    // The same pointer is reused, since the first object was already deleted.
    ASSERT_EQ(-1, LoadCause(bytes, [&](CArchive& ar) { ar >> loaded; }));
    EXPECT_EQ(2u, loaded->m_loadedSchema);
    EXPECT_EQ(5, loaded->m_added);
    delete loaded;
}

TEST(Archive, ObjectListsShareObjectsWithinOneArchive) {
    CRecord shared;
    shared.m_name = "shared";
    CObList first, second;
    first.AddTail(&shared);
    second.AddTail(&shared);
    second.AddTail(static_cast<CObject*>(nullptr));
    // Both lists go through one archive, so the second list's element is stored as a reference
    // back to the object the first list wrote.
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) {
        first.Serialize(ar);
        second.Serialize(ar);
    });
    CObList first2, second2;
    ASSERT_EQ(-1, LoadCause(bytes, [&](CArchive& ar) {
        first2.Serialize(ar);
        second2.Serialize(ar);
    }));
    ASSERT_EQ(1, first2.GetCount());
    ASSERT_EQ(2, second2.GetCount());
    EXPECT_EQ(first2.GetHead(), second2.GetHead()) << "one object stored twice loads as one object";
    EXPECT_EQ(nullptr, second2.GetTail());
    // There is only one loaded object, so it is deleted once.
    delete first2.GetHead();
}

namespace {

// A record that counts its living instances, to see what a failed load leaves behind.
class CCounted : public CObject {
    DECLARE_SERIAL(CCounted)
  public:
    // s_living counts constructed minus destroyed instances of every kind, stack ones included, so
    // tests compare it against a snapshot taken before loading.
    CCounted() { ++s_living; }
    ~CCounted() override { --s_living; }
    LONG m_value = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    static int s_living;
};
IMPLEMENT_SERIAL(CCounted, CObject, 1)
int CCounted::s_living = 0;

// Three counted objects, then the bytes of the third replaced by an unknown class.
std::vector<BYTE> WithBadThirdElement(const std::function<void(CArchive&, CObject**)>& store) {
    // a, b and bad are destroyed when this returns, so only instances created by a later load can
    // change the count.
    CCounted a, b;
    CRecord bad;
    CObject* objects[3] = {&a, &b, &bad};
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) { store(ar, objects); });
    // The record's class name comes after the counted ones; spoil its first letter.
    static const char kName[] = "CRecord";
    // CCounted's class name is written first and does not contain this text, so the first match is
    // the record's class name. Changing its first letter makes the third element an unknown class.
    auto at = std::search(bytes.begin(), bytes.end(), kName, kName + 7);
    EXPECT_NE(bytes.end(), at);
    *at = 'X';
    return bytes;
}

} // namespace

TEST(Archive, ObjectsReadBeforeABadElementAreDeleted) {
    // Snapshot taken before the helper runs; its stack objects are gone again by the time of the
    // check.
    const int living = CCounted::s_living;
    std::vector<BYTE> list = WithBadThirdElement([](CArchive& ar, CObject** objects) {
        CObList l;
        for (int i = 0; i < 3; ++i)
            l.AddTail(objects[i]);
        l.Serialize(ar);
    });
    CObList loadedList;
    // The list already holds one null entry, to show that a failed load keeps what was there.
    loadedList.AddTail(static_cast<CObject*>(nullptr));
    EXPECT_EQ(CArchiveException::badClass, LoadCause(list, [&](CArchive& ar) { loadedList.Serialize(ar); }));
    // The two counted objects read before the bad element must have been deleted.
    EXPECT_EQ(living, CCounted::s_living);
    EXPECT_EQ(1, loadedList.GetCount()) << "what the list held before stays";

    struct Case {
        const char* what;
        std::function<void(CArchive&, CObject**)> store;
        std::function<INT_PTR(CArchive&)> load;  // the count left after the failed load
    } cases[] = {
        {"array",
         [](CArchive& ar, CObject** objects) {
             CObArray a;
             for (int i = 0; i < 3; ++i)
                 a.Add(objects[i]);
             a.Serialize(ar);
         },
         [](CArchive& ar) {
             CObArray a;
             try {
                 a.Serialize(ar);
             } catch (CArchiveException*) {
                 // A failed load leaves the collection empty. The exception is thrown again so
                 // that LoadCause still reports its cause.
                 EXPECT_EQ(0, a.GetSize());
                 throw;
             }
             return a.GetSize();
         }},
        {"map",
         [](CArchive& ar, CObject** objects) {
             CMapWordToOb m;
             for (WORD i = 0; i < 3; ++i)
                 m.SetAt(i, objects[i]);
             m.Serialize(ar);
         },
         [](CArchive& ar) {
             CMapWordToOb m;
             try {
                 m.Serialize(ar);
             } catch (CArchiveException*) {
                 EXPECT_EQ(0, m.GetCount());
                 throw;
             }
             return m.GetCount();
         }},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes = WithBadThirdElement(c.store);
        EXPECT_EQ(CArchiveException::badClass, LoadCause(bytes, [&](CArchive& ar) { c.load(ar); })) << c.what;
        EXPECT_EQ(living, CCounted::s_living) << c.what;
    }

    // Read through a pointer, the list itself goes too.
    std::vector<BYTE> owned = WithBadThirdElement([](CArchive& ar, CObject** objects) {
        CObList l;
        for (int i = 0; i < 3; ++i)
            l.AddTail(objects[i]);
        ar << &l;
    });
    EXPECT_EQ(CArchiveException::badClass, LoadCause(owned, [](CArchive& ar) {
        CObject* p = nullptr;
        ar >> p;
        delete p;
    }));
    EXPECT_EQ(living, CCounted::s_living);
}

TEST(Archive, ObjectsOwnedByAnEarlierCollectionSurviveALaterFailure) {
    CCounted shared;
    CRecord bad;
    CObList first, second;
    first.AddTail(&shared);
    second.AddTail(&shared);
    second.AddTail(&bad);
    std::vector<BYTE> bytes = Stored([&](CArchive& ar) {
        first.Serialize(ar);
        second.Serialize(ar);
    });
    static const char kName[] = "CRecord";
    *std::search(bytes.begin(), bytes.end(), kName, kName + 7) = 'X';
    const int living = CCounted::s_living;
    CObList first2, second2;
    EXPECT_EQ(CArchiveException::badClass, LoadCause(bytes, [&](CArchive& ar) {
        first2.Serialize(ar);
        second2.Serialize(ar);
    }));
    ASSERT_EQ(1, first2.GetCount());
    // The load fails in the second list, but the object loaded by the first list stays alive.
    EXPECT_EQ(living + 1, CCounted::s_living) << "the first list's object is still its own";
    EXPECT_EQ(0, second2.GetCount());
    delete first2.GetHead();
}

TEST(Archive, ObjectsInsideANestedCollectionGoWhenTheOuterLoadFails) {
    // A collection does not own its objects: when the load of the list around it fails,
    // what was first loaded into the inner collection is given back with it, once, even
    // when the inner one is named twice or holds the outer list.
    using Owned = std::vector<std::unique_ptr<CObject>>;
    struct Case {
        const char* what;
        std::function<CObject*(CObject* counted, CObList* outer, Owned& owned)> inner;
    };
    const Case cases[] = {
        {"list", [](CObject* counted, CObList*, Owned& owned) {
             auto* l = new CObList;
             owned.emplace_back(l);
             l->AddTail(counted);
             return static_cast<CObject*>(l);
         }},
        {"array", [](CObject* counted, CObList*, Owned& owned) {
             auto* a = new CObArray;
             owned.emplace_back(a);
             a->Add(counted);
             a->Add(counted);
             return static_cast<CObject*>(a);
         }},
        {"map", [](CObject* counted, CObList*, Owned& owned) {
             auto* m = new CMapStringToOb;
             owned.emplace_back(m);
             m->SetAt("counted", counted);
             return static_cast<CObject*>(m);
         }},
        {"list in a list", [](CObject* counted, CObList*, Owned& owned) {
             auto* deepest = new CObList;
             owned.emplace_back(deepest);
             deepest->AddTail(counted);
             auto* l = new CObList;
             owned.emplace_back(l);
             l->AddTail(deepest);
             return static_cast<CObject*>(l);
         }},
        {"list holding the outer one", [](CObject* counted, CObList* outer, Owned& owned) {
             auto* l = new CObList;
             owned.emplace_back(l);
             l->AddTail(counted);
             l->AddTail(outer);
             return static_cast<CObject*>(l);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> bytes;
        {
            CCounted counted;
            CRecord bad;
            CObList outer;
            Owned owned;
            // Each case builds the inner collection, which the outer list holds twice so that the
            // second entry is a back-reference, and then the bad record follows.
            CObject* inner = c.inner(&counted, &outer, owned);
            outer.AddTail(inner);
            outer.AddTail(inner);
            outer.AddTail(&bad);
            bytes = Stored([&](CArchive& ar) { ar << &outer; });
        }
        static const char kName[] = "CRecord";
        auto at = std::search(bytes.begin(), bytes.end(), kName, kName + 7);
        ASSERT_NE(bytes.end(), at);
        *at = 'X';
        const int living = CCounted::s_living;
        EXPECT_EQ(CArchiveException::badClass, LoadCause(bytes, [](CArchive& ar) {
            CObject* p = nullptr;
            ar >> p;
            delete p;
        }));
        // Each loaded counted object and inner collection must be freed exactly once, even when it
        // was reached more than once.
        EXPECT_EQ(living, CCounted::s_living);
    }
}

TEST(Archive, ACollectionNeverLoadsAsItsOwnElement) {
    const int living = CCounted::s_living;
    CObList list;
    list.AddTail(new CCounted);
    // The list, the array and the map each hold themselves, so loading each one meets a reference
    // back to the collection still being read.
    list.AddTail(static_cast<CObject*>(&list));
    CObArray array;
    array.Add(&array);
    CMapStringToOb map;
    map.SetAt("me", &map);
    std::vector<std::vector<BYTE>> stored = {
        Stored([&](CArchive& ar) { ar << &list; }),
        Stored([&](CArchive& ar) { ar << &array; }),
        Stored([&](CArchive& ar) { ar << &map; }),
    };
    // The counted object the list held is deleted once all three are stored, so the check after
    // the loads measures only loaded instances.
    delete list.GetHead();
    for (const auto& bytes : stored) {
        // Every self-reference must fail with badIndex, and the counted object loaded before it
        // must be freed.
        EXPECT_EQ(CArchiveException::badIndex, LoadCause(bytes, [](CArchive& ar) {
            CObject* p = nullptr;
            ar >> p;
            delete p;
        }));
    }
    EXPECT_EQ(living, CCounted::s_living);
}

namespace {

// A memory file that counts the calls the archive makes on it.
class CCountingMemFile : public CMemFile {
public:
    // The CMemFile argument is its grow size of 1 MB, so the file enlarges in large steps while
    // the archive's calls are counted.
    CCountingMemFile() : CMemFile(1 << 20) {}
    UINT Read(void* lpBuf, UINT nCount) override {
        ++m_nReads;
        return CMemFile::Read(lpBuf, nCount);
    }
    void Write(const void* lpBuf, UINT nCount) override {
        ++m_nWrites;
        CMemFile::Write(lpBuf, nCount);
    }
    int m_nReads = 0;
    int m_nWrites = 0;
};

}  // namespace

TEST(Archive, ALongStreamGoesToAndFromTheFileInFewLargeBlocks) {
    // 200,000 records of a small number and a short string, about 5 MB: through the
    // default 4 KB buffer that was over a thousand calls each way.
    constexpr DWORD kRecords = 200000;
    const CString text("https://www.example.org/a/page");
    CCountingMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (DWORD i = 0; i < kRecords; ++i)
            ar << i << text;
        ar.Close();
    }
    // Fewer than 40 Write calls for about 5 MB means the archive hands the file large blocks
    // instead of one per buffer's worth.
    EXPECT_LT(file.m_nWrites, 40) << "writes of a " << file.GetLength() << "-byte stream";
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        for (DWORD i = 0; i < kRecords; ++i) {
            DWORD number = 0;
            CString read;
            ar >> number >> read;
            ASSERT_EQ(i, number);
            ASSERT_EQ(text, read);
        }
        ar.Close();
    }
    EXPECT_LT(file.m_nReads, 40) << "reads of a " << file.GetLength() << "-byte stream";
    // Position equal to length shows the load consumed the stream exactly, with no read-ahead left
    // over after Close.
    EXPECT_EQ(file.GetLength(), file.GetPosition());
}

TEST(Archive, AClosedLoadingArchiveGivesBackWhatItReadAheadOfALongStream) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (DWORD i = 0; i < 100000; ++i)
            ar << i;
        ar.Close();
    }
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        DWORD number = 0;
        for (DWORD i = 0; i < 60000; ++i)
            ar >> number;
        ar.Close();
    }
    // The archive read ahead past the 60,000th DWORD. After Close the file must stand at exactly
    // 240,000 bytes, so the next DWORD read straight from the file is 60000.
    EXPECT_EQ(60000u * sizeof(DWORD), file.GetPosition());
    DWORD next = 0;
    file.Read(&next, sizeof next);
    EXPECT_EQ(60000u, next);
}
