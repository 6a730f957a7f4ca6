// The document: its ".qxm" file byte for byte, reading damaged files through the
// program's own open flow, the URL sort, and what it asks of its pages.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "sitemap/link_entry.h"
#include "tests/sitemap/sitemap_test_support.h"

using namespace sitemap_test;
using corvale::user::ModalKind;

namespace {

// ---- a single-document application around CCorvaleDoc ----

class CPagesView : public CView, public CCorvaleDocObserver {
    DECLARE_DYNCREATE(CPagesView)
public:
    // The observer pointer is cleared so that the document is left holding no pointer to this view
    // once it is destroyed.
    ~CPagesView() override {
        if (CCorvaleDoc* pDoc = static_cast<CCorvaleDoc*>(GetDocument()))
            pDoc->SetObserver(nullptr);
    }
    void OnDraw(CDC*) override {}
    // The view registers itself as the document's observer before the base class update runs.
    void OnInitialUpdate() override {
        static_cast<CCorvaleDoc*>(GetDocument())->SetObserver(this);
        CView::OnInitialUpdate();
    }
    // ClearPages and RefreshPages only log their calls. RefreshPages also logs the link count of
    // the global document at that moment.
    void ClearPages() override { Calls().push_back("ClearPages"); }
    void RefreshPages() override {
        Calls().push_back("RefreshPages " + std::to_string(g_pCorvaleDoc->m_arrLinks.GetSize()));
    }
    // A function-local static keeps the log across views and documents. DocumentFlowTest clears it
    // in SetUp and again before each step it checks.
    static std::vector<std::string>& Calls() {
        static std::vector<std::string> calls;
        return calls;
    }
};
IMPLEMENT_DYNCREATE(CPagesView, CView)

class CDocTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CDocTestFrame)
};
IMPLEMENT_DYNCREATE(CDocTestFrame, CFrameWnd)

class CDocTestApp : public CWinApp {
public:
    CDocTestApp() : CWinApp(UniqueAppName()) {}
    BOOL InitInstance() override {
        SetRegistryKey("Brackwen");
        // A single-document template with resource id 128 ties the document to this frame and
        // view.
        m_pTemplate = new CSingleDocTemplate(128, RUNTIME_CLASS(CCorvaleDoc), RUNTIME_CLASS(CDocTestFrame),
                                             RUNTIME_CLASS(CPagesView));
        // The doc strings are separated by newlines in the platform's order; the fifth, ".qxm", is
        // the file extension.
        m_pTemplate->SetDocStrings("Corvale\n\nCorvale\nCorvale Files (*.qxm)\n.qxm\nQXM.Document\nQXM Document");
        AddDocTemplate(m_pTemplate);
        return TRUE;
    }
    CSingleDocTemplate* m_pTemplate = nullptr;
};

// The archive is closed inside the block so that its buffered bytes reach the memory file before
// the length is read. Detach hands over the buffer, which is freed with free.
std::string Store(CCorvaleDoc& doc) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    ULONGLONG length = file.GetLength();
    BYTE* data = file.Detach();
    std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    std::free(data);
    return bytes;
}

// Loads `bytes` into `doc`; false when the archive threw.
bool Load(CCorvaleDoc& doc, std::string bytes) {
    // bytes is taken by value, so the memory file works over a private copy of the data.
    CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        ar.Close();
        return true;
    } catch (CException* e) {
        e->Delete();
        return false;
    }
}

// Each byte becomes two uppercase hex digits, separated by spaces; for example, "\x01," gives "01
// 2C".
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class DocumentFileTest : public SitemapTest {};

TEST_F(DocumentFileTest, EmptyDocumentAndEmptyRecordBytes) {
    CCorvaleDoc doc;
    // An empty document is the version byte 01 followed by a 4-byte little-endian count of 0.
    EXPECT_EQ("01 00 00 00 00", Hex(Store(doc)));
    CLinkEntry* p = doc.AddLink("");
    p->m_sDate = p->m_sPriority = p->m_sPeriod = "";
    // One record with every text empty takes 15 bytes. They are the version and count (5 bytes),
    // the record version 01, a URL length of 00, 4 bytes for visited, and the 00 lengths of the
    // date, priority, period and page rank.
    EXPECT_EQ("01 01 00 00 00 01 00 00 00 00 00 00 00 00 00", Hex(Store(doc)));
}

TEST_F(DocumentFileTest, StringLengthPrefixes) {
    struct Case {
        int length;
        const char* prefix;
    };
    // Below 255 the length is one byte. Up to 65533 it is FF followed by 16 bits. From 65534 it is
    // FF FF FF followed by 32 bits, so 70000 = 0x00011170 is written as 70 11 01 00.
    const Case cases[] = {
        {254, "FE"},
        {255, "FF FF 00"},
        {300, "FF 2C 01"},
        {65533, "FF FD FF"},
        {65534, "FF FF FF FE FF 00 00"},
        {70000, "FF FF FF 70 11 01 00"},
    };
    for (const Case& c : cases) {
        CCorvaleDoc doc;
        CString url(std::string(static_cast<std::size_t>(c.length), 'u').c_str());
        CLinkEntry* p = doc.AddLink(url);
        p->m_sDate = p->m_sPriority = p->m_sPeriod = "";
        std::string bytes = Store(doc);
        std::string prefixLength = c.prefix;
        // Each hex byte takes 3 characters with its separator, and the last has none: "FF 2C 01"
        // is 8 characters, so (8 + 1) / 3 = 3 bytes.
        std::size_t prefixBytes = (prefixLength.size() + 1) / 3;
        // file version, count, record version, then the URL's prefix
        EXPECT_EQ(c.prefix, Hex(bytes.substr(6, prefixBytes))) << "a URL of " << c.length << " bytes";
        // After the URL come 4 bytes for visited and four one-byte empty lengths. For 300, that is
        // 6 + 3 + 300 + 4 + 4 = 317 bytes.
        EXPECT_EQ(6 + prefixBytes + static_cast<std::size_t>(c.length) + 4 + 4, bytes.size());
        CCorvaleDoc back;
        ASSERT_TRUE(Load(back, bytes)) << c.length;
        ASSERT_EQ(1, back.m_arrLinks.GetSize());
        EXPECT_EQ(c.length, back.m_arrLinks[0]->m_sUrl.GetLength());
        EXPECT_EQ(url, back.m_arrLinks[0]->m_sUrl);
    }
}

TEST_F(DocumentFileTest, Utf16StringReadsAsUtf8) {
    CCorvaleDoc doc;
    // The header reads: version 01, a count of 1, record version 01.
    std::string bytes("\x01\x01\x00\x00\x00\x01", 6);
    bytes += std::string("\xFF\xFE\xFF\x01\xE9\x00", 6);  // the URL "é" in UTF-16
    // Then visited as 1, followed by four empty strings.
    bytes += std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8);
    ASSERT_TRUE(Load(doc, bytes));
    ASSERT_EQ(1, doc.m_arrLinks.GetSize());
    // The UTF-16 text loads converted to UTF-8 bytes, and visited reads back as 1.
    EXPECT_STREQ("\xC3\xA9", doc.m_arrLinks[0]->m_sUrl);
    EXPECT_EQ(1, doc.m_arrLinks[0]->m_bVisited);
}

TEST_F(DocumentFileTest, FullRecordRoundTripsAndSiteIsNotStored) {
    CCorvaleDoc doc;
    doc.m_sSite = "http://site.example/";
    CLinkEntry* p = doc.AddLink("http://site.example/a?x=1&y=\xC3\xA9");
    p->m_bVisited = 1;
    p->m_sDate = "2024-02-29";
    p->m_sPriority = "0.8";
    p->m_sPeriod = "weekly";
    p->m_sPageRank = "5";
    doc.AddLink("http://site.example/b");
    std::string bytes = Store(doc);
    // The site address must not appear in the stored bytes, and a loaded document starts with an
    // empty site.
    EXPECT_EQ(std::string::npos, bytes.find("http://site.example/\x01")) << "the site address went into the file";
    CCorvaleDoc back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(Rows(doc), Rows(back));
    EXPECT_TRUE(back.m_sSite.IsEmpty());
}

// The fixture's default date is set to 1999, but the loaded record must still carry the 2001 date
// from the file.
TEST_F(DocumentFileTest, LoadedRecordsStartFromTheDefaults) {
    // A record read from a file takes every field from the file, never the defaults.
    m_defaults.m_sDate = "1999-01-01";
    CCorvaleDoc doc;
    CLinkEntry* p = doc.AddLink("a");
    p->m_sDate = "2001-01-01";
    std::string bytes = Store(doc);
    CCorvaleDoc back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_STREQ("2001-01-01", back.m_arrLinks[0]->m_sDate);
}

TEST_F(DocumentFileTest, ASavedListIsItsRecordsBytesInListOrder) {
    // Records in no order on the heap, of a count that is no multiple of any block, with
    // URLs that take several cache lines or a longer length prefix: the file holds each
    // record's fields as the archive writes them one by one, in the list's order.
    CCorvaleDoc doc;
    std::mt19937 random(43);
    // 1017 records with random tails of 0 to 299 letters, so some URLs pass 254 bytes and take the
    // 3-byte length prefix.
    for (int i = 0; i < 1000 + 17; ++i) {
        std::string url = "https://www.example.org/" + std::to_string(i) + "/";
        url.append(random() % 300, static_cast<char>('a' + i % 26));
        CLinkEntry* p = doc.AddLink(url.c_str());
        p->m_bVisited = i % 2;
        p->m_sPageRank = i % 3 == 0 ? "7" : "";
    }
    // The pointers are shuffled inside the array's own buffer, so the list order no longer follows
    // the order in which the records were allocated.
    std::shuffle(doc.m_arrLinks.GetData(), doc.m_arrLinks.GetData() + doc.m_arrLinks.GetSize(), random);
    CMemFile expected;
    {
        CArchive ar(&expected, CArchive::store);
        // The expected bytes are written field by field with the same archive types the document
        // uses.
        ar << static_cast<BYTE>(1) << static_cast<int>(doc.m_arrLinks.GetSize());
        for (INT_PTR i = 0; i < doc.m_arrLinks.GetSize(); ++i) {
            const CLinkEntry& p = *doc.m_arrLinks[i];
            ar << static_cast<BYTE>(1) << p.m_sUrl << p.m_bVisited << p.m_sDate << p.m_sPriority << p.m_sPeriod
               << p.m_sPageRank;
        }
        ar.Close();
    }
    const ULONGLONG length = expected.GetLength();
    BYTE* data = expected.Detach();
    const std::string expectedBytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    std::free(data);
    const std::string bytes = Store(doc);
    ASSERT_EQ(expectedBytes.size(), bytes.size());
    // The strings are compared as a boolean, so a failure does not print two long byte strings.
    EXPECT_TRUE(bytes == expectedBytes);
    CCorvaleDoc back;
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(Rows(doc), Rows(back));
}

TEST_F(DocumentFileTest, HugeCountOrLengthFailsWithoutReservingMemory) {
    // The three cases are a count of 0x7FFFFFFF with no records, a URL length of 0x7FFFFFFF after
    // the FF FF FF marker, and a UTF-16 URL of 0x3FFFFFFF characters.
    const std::string cases[] = {
        std::string("\x01\xFF\xFF\xFF\x7F", 5),                                       // 2^31-1 records, none there
        std::string("\x01\x01\x00\x00\x00\x01\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 13),    // a 2 GB URL
        std::string("\x01\x01\x00\x00\x00\x01\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\x3F", 15),  // a 1G-character UTF-16 URL
    };
    for (const std::string& bytes : cases) {
        CCorvaleDoc doc;
        EXPECT_FALSE(Load(doc, bytes)) << Hex(bytes);
        // A failed load leaves the list empty.
        EXPECT_EQ(0, doc.m_arrLinks.GetSize());
    }
}

// The list's room is made from the stored count, bounded by what the rest of the file
// can hold: records with every text empty are the smallest there are, and still load.
TEST_F(DocumentFileTest, RecordsOfTheFewestBytesLoadWhole) {
    CCorvaleDoc doc;
    for (int i = 0; i < 3; ++i) {
        CLinkEntry* p = doc.AddLink("");
        p->m_sDate = p->m_sPriority = p->m_sPeriod = "";
    }
    const std::string bytes = Store(doc);
    // Each all-empty record takes 10 bytes: its version, the URL length, 4 bytes for visited and
    // four empty lengths. With the 5-byte header, that is 35 bytes.
    ASSERT_EQ(5u + 3 * 10, bytes.size());
    CCorvaleDoc back;
    EXPECT_TRUE(Load(back, bytes));
    EXPECT_EQ(3, back.m_arrLinks.GetSize());
    EXPECT_FALSE(Load(back, bytes.substr(0, bytes.size() - 1))) << "one byte short";
}

// Cutting the file at every length from 1 to size - 1 must fail, and the record that was already
// listed must stay the only one.
TEST_F(DocumentFileTest, CutFileAddsNoRecordAtAll) {
    CCorvaleDoc doc;
    for (const char* url : {"one", "two", "three"})
        doc.AddLink(url);
    std::string whole = Store(doc);
    for (std::size_t length = 1; length < whole.size(); ++length) {
        CCorvaleDoc back;
        back.AddLink("present");
        EXPECT_FALSE(Load(back, whole.substr(0, length))) << length;
        EXPECT_EQ((std::vector<std::string>{"present"}), Urls(back)) << "cut at " << length;
    }
}

TEST_F(DocumentFileTest, SortIsCaseSensitiveByBytes) {
    CCorvaleDoc doc;
    for (const char* url : {"b", "A", "a", "B"})
        doc.AddLink(url);
    CLinkEntry* first = doc.m_arrLinks[0];
    doc.SortLinksByUrl();
    // Bytes decide the order: 'A' (0x41) and 'B' come before 'a' (0x61) and 'b'.
    EXPECT_EQ((std::vector<std::string>{"A", "B", "a", "b"}), Urls(doc));
    // The record first added, "b", ends last as the same object.
    EXPECT_EQ(first, doc.m_arrLinks[3]) << "records must move as pointers";
}

// URLs with shared prefixes, both cases, bytes above 0x7F and many duplicates.
std::vector<std::string> RandomUrls(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    // The alphabet holds 14 bytes. Since single bytes are picked, the two bytes of é may also
    // appear apart.
    const std::string letters = "aAbBzZ/._-9\xC3\xA9\x7F";
    std::vector<std::string> distinct;
    // count / 3 distinct URLs are made, and count URLs are then drawn from them with repetition,
    // so most URLs appear several times.
    for (std::size_t i = 0; i < count / 3; ++i) {
        std::string url = random() % 2 ? "https://example.org/" : "https://example.org";
        const std::size_t length = random() % 12;
        for (std::size_t c = 0; c < length; ++c)
            url += letters[random() % letters.size()];
        distinct.push_back(url);
    }
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < count; ++i)
        urls.push_back(distinct[random() % distinct.size()]);
    return urls;
}

// The list's records as a set: a step of a long pass must never lose or repeat one.
std::multiset<const CLinkEntry*> Records(const CCorvaleDoc& doc) {
    return std::multiset<const CLinkEntry*>(doc.m_arrLinks.GetData(),
                                            doc.m_arrLinks.GetData() + doc.m_arrLinks.GetSize());
}

TEST_F(DocumentFileTest, SortOfRandomUrlsGivesTheExchangeSortsOrder) {
    const std::vector<std::string> urls = RandomUrls(10000, 43);
    // The exchange sort: after the pass over i the smallest remaining URL stands at i.
    std::vector<std::string> expected = urls;
    // The expected order comes from the same comparisons and swaps, so it is the order that sort
    // must reproduce.
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t j = i + 1; j < expected.size(); ++j)
            if (expected[j] < expected[i])
                std::swap(expected[i], expected[j]);

    CCorvaleDoc doc;
    for (const std::string& url : urls)
        doc.AddLink(url.c_str());
    const std::multiset<const CLinkEntry*> before = Records(doc);
    int steps = 0;
    // The callback runs between steps of the sort and checks that the pointers there are exactly
    // those from before.
    doc.SortLinksByUrl([&] {
        ++steps;
        ASSERT_EQ(before, Records(doc)) << "between steps the list holds every record once";
    });
    // Only the strings are compared, so equal URLs that swap records still match.
    EXPECT_EQ(expected, Urls(doc)) << "equal URLs may change places, nothing else";
    EXPECT_EQ(before, Records(doc)) << "records must move as pointers";
    EXPECT_GT(steps, 2) << "a list this long is sorted in steps";
}

TEST_F(DocumentFileTest, RemoveLinksIfKeepsTheOthersInOrder) {
    // Longer than one step of the pass, so that several steps run.
    const int count = 140000;
    CCorvaleDoc doc;
    for (int i = 0; i < count; ++i)
        doc.AddLink(std::to_string(i).c_str());
    int steps = 0;
    INT_PTR lastSize = doc.m_arrLinks.GetSize();
    doc.RemoveLinksIf([](const CLinkEntry& entry) { return std::atoi(entry.m_sUrl) % 3 == 1; },
                      [&] {
                          ++steps;
                          // Between steps the list never grows and holds no null pointer.
                          EXPECT_LE(doc.m_arrLinks.GetSize(), lastSize);
                          lastSize = doc.m_arrLinks.GetSize();
                          for (INT_PTR i = 0; i < lastSize; ++i)
                              ASSERT_NE(nullptr, doc.m_arrLinks[i]);
                      });
    std::vector<std::string> expected;
    for (int i = 0; i < count; ++i)
        if (i % 3 != 1)
            expected.push_back(std::to_string(i));
    EXPECT_EQ(expected, Urls(doc));
    EXPECT_GT(steps, 1);
    // A predicate that always returns true empties the list, and no callback is passed.
    doc.RemoveLinksIf([](const CLinkEntry&) { return true; });
    EXPECT_EQ(0, doc.m_arrLinks.GetSize());
}

TEST_F(DocumentFileTest, GlobalPointerFollowsTheDocument) {
    {
        CCorvaleDoc doc;
        // The global pointer follows the document's life: it names the document while it exists
        // and is null once it is destroyed.
        EXPECT_EQ(&doc, g_pCorvaleDoc);
    }
    EXPECT_EQ(nullptr, g_pCorvaleDoc);
}

TEST_F(DocumentFileTest, RemoveLinkMovesTheLaterRecordsDown) {
    CCorvaleDoc doc;
    for (const char* url : {"a", "b", "c"})
        doc.AddLink(url);
    doc.RemoveLink(1);
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), Urls(doc));
    // An index past the end removes nothing, so both remaining records stay.
    doc.RemoveLink(5);
    EXPECT_EQ(2, doc.m_arrLinks.GetSize());
}

// ---- the open and save flow of the application ----

class DocumentFlowTest : public ::testing::Test {
protected:
    // Each test gets a new application with an empty document made by OnFileNew, a temporary
    // folder, and cleared answers and view calls.
    void SetUp() override {
        corvale::user::ResetAnswers();
        CPagesView::Calls().clear();
        m_folder = corvale::test::MakeTempFolder("qxm-");
        m_app = new CDocTestApp;
        ASSERT_TRUE(m_app->InitInstance());
        m_app->OnFileNew();
        ASSERT_NE(nullptr, Doc());
    }
    // The modified flag is cleared before the frame is destroyed and the application deleted;
    // answers are then reset and the folder removed.
    void TearDown() override {
        if (Doc())
            Doc()->SetModifiedFlag(FALSE);
        if (m_app->m_pMainWnd && m_app->m_pMainWnd->m_hWnd)
            m_app->m_pMainWnd->DestroyWindow();
        delete m_app;
        corvale::user::ResetAnswers();
        std::filesystem::remove_all(m_folder);
    }
    // Returns the template's first document, or null when there is none.
    CCorvaleDoc* Doc() {
        POSITION pos = m_app->m_pTemplate->GetFirstDocPosition();
        return pos ? static_cast<CCorvaleDoc*>(m_app->m_pTemplate->GetNextDoc(pos)) : nullptr;
    }
    std::string Path(const char* name) { return m_folder + "/" + name; }
    // Three URLs, each with page rank "3", are saved to three.qxm; the path is returned.
    std::string SaveThree() {
        Doc()->DeleteAllLinks();
        for (const char* url : {"http://s/one", "http://s/two", "http://s/three"})
            Doc()->AddLink(url)->m_sPageRank = "3";
        std::string path = Path("three.qxm");
        EXPECT_TRUE(Doc()->OnSaveDocument(path.c_str()));
        return path;
    }

    CDocTestApp* m_app = nullptr;
    std::string m_folder;
};

TEST_F(DocumentFlowTest, SaveWritesTheSerializedBytes) {
    std::string path = SaveThree();
    EXPECT_EQ(Store(*Doc()), ReadFileBytes(path));
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(DocumentFlowTest, OpenReplacesTheShownListAndTellsThePages) {
    std::string path = SaveThree();
    Doc()->DeleteAllLinks();
    for (const char* url : {"x", "y"})
        Doc()->AddLink(url);
    Doc()->SetModifiedFlag(FALSE);
    CPagesView::Calls().clear();
    // A single-document application reuses its document, so opening a file returns the same
    // object.
    ASSERT_EQ(Doc(), m_app->OpenDocumentFile(path.c_str()));
    EXPECT_EQ((std::vector<std::string>{"http://s/one", "http://s/two", "http://s/three"}), Urls(*Doc()));
    EXPECT_FALSE(Doc()->IsModified());
    ASSERT_GE(CPagesView::Calls().size(), 1u);
    // The first call the pages receive after the open is a refresh holding the three read records.
    EXPECT_EQ("RefreshPages 3", CPagesView::Calls()[0]) << "the pages change once, when the file is read";
}

TEST_F(DocumentFlowTest, NewDocumentEmptiesTheListAndClearsThePages) {
    SaveThree();
    Doc()->SetModifiedFlag(FALSE);
    CPagesView::Calls().clear();
    // With the flag cleared, OnFileNew empties the list without asking; the first call the pages
    // receive is ClearPages.
    m_app->OnFileNew();
    EXPECT_EQ(0, Doc()->m_arrLinks.GetSize());
    ASSERT_FALSE(CPagesView::Calls().empty());
    EXPECT_EQ("ClearPages", CPagesView::Calls()[0]);
}

// A file that is not a whole document is reported as such, and the list that was open
// stays open, unchanged: nothing of the user's work is lost to a wrong choice of file.
TEST_F(DocumentFlowTest, FileCutAtAnyByteFailsAndLeavesTheOpenDocumentAsItWas) {
    std::string whole = ReadFileBytes(SaveThree());
    std::string cut = Path("cut.qxm");
    // Before each try the shown list, its path and a clean flag are restored, and one OK is queued
    // for the error message.
    for (std::size_t length = 1; length < whole.size(); ++length) {
        WriteFileBytes(cut, whole.substr(0, length));
        // Another list is shown while the damaged file is opened.
        Doc()->DeleteAllLinks();
        Doc()->AddLink("shown before");
        Doc()->SetPathName(Path("other.qxm").c_str(), FALSE);
        Doc()->SetModifiedFlag(FALSE);
        corvale::user::ResetAnswers();
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
        EXPECT_EQ(nullptr, m_app->OpenDocumentFile(cut.c_str())) << "cut at " << length;
        ASSERT_NE(nullptr, Doc());
        ASSERT_EQ(1u, corvale::user::ModalRecords().size()) << "the failure must be reported once, cut at " << length;
        // For a cut after the first byte, the message is the path followed by "Unexpected file
        // format."; a 1-byte file is only checked for giving one message.
        if (length > 1) {
            EXPECT_EQ(corvale::user::ModalRecords()[0].text, cut + "\nUnexpected file format.") << length;
        }
        EXPECT_EQ((std::vector<std::string>{"shown before"}), Urls(*Doc())) << "cut at " << length;
        EXPECT_EQ(std::string(Doc()->GetPathName()), Path("other.qxm")) << "cut at " << length;
        EXPECT_FALSE(Doc()->IsModified()) << length;
    }
}

// A count below zero is a damaged file like any other count the file cannot hold: it is
// reported and the open list stays, never shown as an empty list.
TEST_F(DocumentFlowTest, NegativeCountIsReportedAsDamage) {
    const std::string path = Path("negative.qxm");
    // The counts are little-endian: FF FF FF FF is -1, 00 00 00 80 is the lowest int, and FE FF FF
    // FF is -2, followed by one more byte.
    for (const std::string& bytes : {std::string("\x01\xFF\xFF\xFF\xFF", 5), std::string("\x01\x00\x00\x00\x80", 5),
                                     std::string("\x01\xFE\xFF\xFF\xFF\x01", 6)}) {
        WriteFileBytes(path, bytes);
        Doc()->DeleteAllLinks();
        Doc()->AddLink("shown before");
        Doc()->SetPathName(Path("other.qxm").c_str(), FALSE);
        Doc()->SetModifiedFlag(FALSE);
        corvale::user::ResetAnswers();
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
        EXPECT_EQ(nullptr, m_app->OpenDocumentFile(path.c_str())) << Hex(bytes);
        ASSERT_EQ(1u, corvale::user::ModalRecords().size()) << Hex(bytes);
        EXPECT_EQ(corvale::user::ModalRecords()[0].text, path + "\nUnexpected file format.");
        EXPECT_EQ((std::vector<std::string>{"shown before"}), Urls(*Doc()));
        EXPECT_EQ(std::string(Doc()->GetPathName()), Path("other.qxm"));
    }
}

// A file of zero bytes opens without error and gives an empty list.
TEST_F(DocumentFlowTest, EmptyFileOpensAsAnEmptyDocument) {
    std::string path = Path("empty.qxm");
    WriteFileBytes(path, "");
    Doc()->AddLink("shown before");
    Doc()->SetModifiedFlag(FALSE);
    EXPECT_EQ(Doc(), m_app->OpenDocumentFile(path.c_str()));
    EXPECT_EQ(0, Doc()->m_arrLinks.GetSize());
}

// Opening a file that does not exist gives one message and leaves the list, the path and the flag
// as they were.
TEST_F(DocumentFlowTest, MissingFileIsReportedAndLeavesTheOpenDocumentAsItWas) {
    Doc()->AddLink("shown before");
    Doc()->SetPathName(Path("other.qxm").c_str(), FALSE);
    Doc()->SetModifiedFlag(FALSE);
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
    EXPECT_EQ(nullptr, m_app->OpenDocumentFile(Path("missing.qxm").c_str()));
    EXPECT_EQ(1u, corvale::user::ModalRecords().size());
    EXPECT_EQ((std::vector<std::string>{"shown before"}), Urls(*Doc()));
    EXPECT_EQ(std::string(Doc()->GetPathName()), Path("other.qxm"));
    EXPECT_FALSE(Doc()->IsModified());
}

// A long list deleted with a call between steps goes a block at a time from its end: at
// every call the list holds only records still alive, fewer each time, and none at last.
TEST_F(DocumentFileTest, DeletingALongListInStepsKeepsOnlyLiveRecordsBetweenThem) {
    CCorvaleDoc doc;
    const int count = 150000;
    for (int i = 0; i < count; ++i)
        doc.AddLink(CString("http://h.test/p") + CString(std::to_string(i).c_str()));
    std::vector<INT_PTR> sizes;
    // Each call records the list's size and checks that every 997th record still holds its URL, so
    // a freed record would show there.
    doc.DeleteAllLinks([&] {
        sizes.push_back(doc.m_arrLinks.GetSize());
        for (INT_PTR i = 0; i < doc.m_arrLinks.GetSize(); i += 997)
            EXPECT_EQ(doc.m_arrLinks[i]->m_sUrl.Left(14), "http://h.test/") << "record " << i << " at step " << sizes.size();
    });
    EXPECT_EQ(doc.m_arrLinks.GetSize(), 0);
    ASSERT_GE(sizes.size(), 2u) << "a list of " << count << " records must be deleted in more than one step";
    // Sorting the reversed sizes ascending means the sizes as recorded never grow from one call to
    // the next.
    EXPECT_TRUE(std::is_sorted(sizes.rbegin(), sizes.rend())) << "each step leaves fewer records";
    EXPECT_GT(sizes.front(), 0);
}

}  // namespace
