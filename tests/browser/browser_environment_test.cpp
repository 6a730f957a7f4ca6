// The environment around the browser: history, cache and typed addresses cleared, the
// version and its name, the connection's proxy, and the page-wide members.
#include "browser/browser_environment.h"

#include <gtest/gtest.h>

#include "platform/core/module_api.h"
#include "tests/browser/dom_page_fixture.h"

#include <urlhist.h>

namespace corvale::browser::testing {
namespace {

// Adds to the page fixture helpers that plant files under the profile and read back the URL cache,
// so each clearing function is judged by what is left afterwards.
class BrowserEnvironmentTest : public DomPageTest {
protected:
    // Creates the file at a profile path, with its folders.
    static CString MakeProfileFile(const char* tail) {
        CString path;
        EXPECT_TRUE(ProfilePath(tail, path));
        // Creates every folder on the way: for C:\a\b\index.dat it tries C:, C:\a and C:\a\b in
        // turn, and the result of each call is ignored, so folders that already exist do no harm.
        for (int at = path.Find('\\', 1); at > 0; at = path.Find('\\', at + 1))
            CreateDirectory(path.Left(at), nullptr);
        // CREATE_ALWAYS empties a file that is already there; the test needs only that the file
        // exists, so the handle is closed at once.
        HANDLE file = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        return path;
    }
    static bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }
    // Collects the source address of each entry WalkUrlCache visits; an entry without one still
    // counts, as an empty string.
    static std::vector<std::string> CacheUrls() {
        std::vector<std::string> urls;
        WalkUrlCache(nullptr, [&](const INTERNET_CACHE_ENTRY_INFOA& entry) {
            urls.push_back(entry.lpszSourceUrlName ? entry.lpszSourceUrlName : "");
        });
        return urls;
    }
};

// With the first flag false and the second true, the call must still answer S_OK and remove the
// planted index file.
TEST_F(BrowserEnvironmentTest, HistoryIndexAloneIsDeletedWithoutTheHistoryObject) {
    CString index = MakeProfileFile("\\Local Settings\\History\\History.IE5\\index.dat");
    ASSERT_TRUE(Exists(index));
    EXPECT_EQ(ClearBrowserHistory(false, true), S_OK);
    EXPECT_FALSE(Exists(index));
}

TEST_F(BrowserEnvironmentTest, HistoryItemsAreClearedThroughTheHistoryObject) {
    // A visit is recorded first so that clearing has something to remove.
    corvale::web::RecordVisitedUrl("http://127.0.0.1/seen.html", "Seen");
    EXPECT_EQ(ClearBrowserHistory(true, false), S_OK);
    // SUCCEEDED also accepts S_FALSE, the answer when COM is already started on this thread;
    // either way the call is matched by the CoUninitialize below.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))) << "the page fixture may have started COM already";
    IUrlHistoryStg2* history = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2,
                               reinterpret_cast<void**>(&history)),
              S_OK);
    STATURL stat{};
    stat.cbSize = sizeof stat;
    // E_FAIL from QueryUrl means the history store no longer holds the address.
    EXPECT_EQ(history->QueryUrl(u"http://127.0.0.1/seen.html", 0, &stat), E_FAIL) << "the visit is gone";
    history->Release();
    CoUninitialize();
}

TEST_F(BrowserEnvironmentTest, CacheEntriesGoCookiesStay) {
    corvale::web::RecordFetchedUrl("http://127.0.0.1/page.html");
    corvale::web::RecordFetchedUrl("http://127.0.0.1/other.html");
    Load("<p>cookie page</p>");
    ASSERT_TRUE(m_ctrl.SetCookie("kept=1"));
    std::vector<std::string> before = CacheUrls();
    // At least the two fetched pages must be cached beforehand, or the check after clearing would
    // prove nothing.
    ASSERT_GE(before.size(), 2u);
    EXPECT_TRUE(ClearBrowserCache(true, false));
    // rfind with position 0 tests only the start, so every entry left must be a cookie entry.
    for (const std::string& url : CacheUrls())
        EXPECT_EQ(url.rfind("Cookie:", 0), 0u) << url;
}

TEST_F(BrowserEnvironmentTest, VersionAndItsName) {
    // Starting at 9 shows that a successful call overwrites all three parts.
    DWORD major = 9, minor = 9, build = 9;
    EXPECT_EQ(GetBrowserVersion(&major, &minor, &build), S_OK);
    EXPECT_EQ(major, 6u);
    EXPECT_EQ(minor, 0u);
    EXPECT_EQ(build, 2900u);
    // A null pointer for the major part is refused with E_INVALIDARG.
    EXPECT_EQ(GetBrowserVersion(nullptr, &minor, &build), E_INVALIDARG);
    EXPECT_EQ(m_ctrl.GetBrowserVersionName(), "6.0.2900");
    // Each case sets the version the control reports and checks the name it maps to.
    struct Case {
        DWORD major, minor, build;
        const char* name;
    } cases[] = {
        {4, 71, 544, "Internet Explorer 4.0 Platform Preview 1.0 (PP1)"},
        {4, 40, 308, "Internet Explorer 1.0 (Plus!)"},
        // The table writes this one with padded parts, which a version read as numbers
        // never gives back: the version text stands.
        {6, 0, 2600, "6.0.2600"},
    };
    for (const Case& c : cases) {
        corvale::SetBrowserControlVersion(c.major, c.minor, c.build);
        EXPECT_EQ(m_ctrl.GetBrowserVersionName(), c.name);
    }
    // Puts back the default version so later tests see 6.0.2900 again.
    corvale::SetBrowserControlVersion(6, 0, 2900);
}

TEST_F(BrowserEnvironmentTest, ProxyOfTheDefaultConnection) {
    // The default connection starts without a proxy; setting one and then disabling it brings the
    // empty text back.
    EXPECT_EQ(GetConnectionProxy(), "");
    EXPECT_TRUE(SetConnectionOptions(nullptr, "proxy.test:8080"));
    EXPECT_EQ(GetConnectionProxy(), "proxy.test:8080");
    EXPECT_TRUE(DisableConnectionProxy(nullptr));
    EXPECT_EQ(GetConnectionProxy(), "");
}

TEST_F(BrowserEnvironmentTest, TypedUrlsAreClearedUpToTheFirstGap) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\TypedURLs", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const char* name : {"url1", "url2", "url3", "url5"})
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("http://x/"), 10);
    // Only the values before the first missing number are removed: url1 to url3 go, url5 stays.
    EXPECT_EQ(ClearTypedUrls(), ERROR_SUCCESS);
    for (const char* name : {"url1", "url2", "url3"})
        EXPECT_NE(RegQueryValueEx(key, name, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS) << name;
    EXPECT_EQ(RegQueryValueEx(key, "url5", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(BrowserEnvironmentTest, PageMembers) {
    VARIANT out;
    VariantInit(&out);
    // Before any page is loaded the command is expected to fill the VARIANT with VARIANT_TRUE, and
    // the title and body read as empty texts.
    EXPECT_EQ(m_ctrl.ExecFormsCommand(40, nullptr, &out), S_OK);
    EXPECT_EQ(out.vt, VT_BOOL);
    EXPECT_EQ(out.boolVal, VARIANT_TRUE);
    EXPECT_EQ(m_ctrl.GetDocumentTitle(), "");
    EXPECT_EQ(m_ctrl.GetBodyHtml(), "");
    // The user agent reads back as set.
    m_ctrl.SetUserAgent("Agent/1");
    EXPECT_EQ(m_ctrl.GetUserAgent(), "Agent/1");
    Load("<title>Hello</title><body><a id='a' href='#x'>link</a><b>bold</b></body>");
    EXPECT_EQ(m_ctrl.GetDocumentTitle(), "Hello");
    EXPECT_NE(m_ctrl.GetBodyHtml().Find("<b>bold</b>"), -1);
    IHTMLDocument2* document = GetDomDocument(m_ctrl, nullptr);
    // The element count of the whole page bounds the click index checked below.
    IHTMLElementCollection* all = GetAllCollection(document, true);
    LONG length = 0;
    all->get_length(&length);
    all->Release();
    // The index equal to the count is one past the last element, so the click fails, while length
    // - 2 is in range and succeeds.
    EXPECT_FALSE(m_ctrl.ClickElementByIndex(length));
    EXPECT_TRUE(m_ctrl.ClickElementByIndex(length - 2));
}

}  // namespace
}  // namespace corvale::browser::testing
