// The URL-history object: created through the class registry, visits added, listed,
// queried and cleared, and its index file.
#include "platform/web/url_history.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/com/class_registry.h"
#include "platform/com/com_init.h"
#include "platform/com/task_memory.h"
#include "platform/core/codepage.h"
#include "platform/web/store_index.h"
#include "tests/support/temp_home.h"

namespace {

// Turns a UTF-16 string from the history object into UTF-8; a null pointer gives an empty string,
// so a missing title compares as "".
std::string Narrow(LPCWSTR text) { return text ? corvale::text::Utf16ToUtf8(std::u16string_view(text)) : ""; }

class UrlHistory : public ::testing::Test {
protected:
    // COM is initialised before the object is created. If an ASSERT fails here, gtest still runs
    // TearDown, which is why TearDown checks m_history for null.
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUrlHistoryStg2,
                                   reinterpret_cast<void**>(&m_history)),
                  S_OK);
        ASSERT_NE(m_history, nullptr);
    }
    void TearDown() override {
        if (m_history) {
            // A release count of zero shows that every other reference the test took was given
            // back.
            EXPECT_EQ(m_history->Release(), 0u);
        }
        CoUninitialize();
    }

    // Lists each address by fetching one STATURL at a time; the loop stops on any answer other
    // than S_OK with exactly one record fetched.
    std::vector<std::string> Urls() {
        std::vector<std::string> urls;
        IEnumSTATURL* walk = nullptr;
        EXPECT_EQ(m_history->EnumUrls(&walk), S_OK);
        STATURL stat{};
        stat.cbSize = sizeof stat;
        ULONG fetched = 0;
        while (walk->Next(1, &stat, &fetched) == S_OK && fetched == 1) {
            urls.push_back(Narrow(stat.pwcsUrl));
            // After each Next the caller owns both strings, so they are freed before `stat` is
            // reused.
            CoTaskMemFree(stat.pwcsUrl);
            CoTaskMemFree(stat.pwcsTitle);
        }
        walk->Release();
        return urls;
    }

    corvale::test::TempHome m_home;
    IUrlHistoryStg2* m_history = nullptr;
};

// Visits added through the COM interface and through the program's own call land in one history,
// and are listed in the order they were added.
TEST_F(UrlHistory, VisitsAreListedAndQueried) {
    EXPECT_EQ(m_history->AddUrl(u"http://www.example.test/", u"Example", ADDURL_ADDTOHISTORYANDCACHE), S_OK);
    corvale::web::RecordVisitedUrl("http://www.example.test/second", "Second");
    EXPECT_EQ(Urls(), (std::vector<std::string>{"http://www.example.test/", "http://www.example.test/second"}));

    STATURL stat{};
    stat.cbSize = sizeof stat;
    ASSERT_EQ(m_history->QueryUrl(u"http://www.example.test/second", 0, &stat), S_OK);
    EXPECT_EQ(Narrow(stat.pwcsTitle), "Second");
    CoTaskMemFree(stat.pwcsUrl);
    CoTaskMemFree(stat.pwcsTitle);
    EXPECT_EQ(m_history->QueryUrl(u"http://never.test/", 0, &stat), E_FAIL);
}

TEST_F(UrlHistory, ClearHistoryEmptiesIt) {
    corvale::web::RecordVisitedUrl("http://www.example.test/", "Example");
    IUrlHistoryStg* plain = nullptr;
    ASSERT_EQ(m_history->QueryInterface(IID_IUrlHistoryStg, reinterpret_cast<void**>(&plain)), S_OK);
    // Asking for the older interface must give back the same object, compared here through
    // IUnknown.
    EXPECT_EQ(static_cast<IUnknown*>(plain), static_cast<IUnknown*>(m_history)) << "one object, one identity";
    plain->Release();
    EXPECT_EQ(m_history->ClearHistory(), S_OK);
    EXPECT_TRUE(Urls().empty());
}

// Removing the history's index file leaves the object with no visits to list.
TEST_F(UrlHistory, DeletedIndexFileEmptiesIt) {
    corvale::web::RecordVisitedUrl("http://www.example.test/", "Example");
    const std::string index = corvale::web::StoreIndexPath("\\Local Settings\\History\\History.IE5\\index.dat");
    ASSERT_EQ(std::remove(index.c_str()), 0);
    EXPECT_TRUE(Urls().empty());
}

TEST_F(UrlHistory, DeleteUrlRemovesOneVisit) {
    corvale::web::RecordVisitedUrl("http://a.test/", "");
    corvale::web::RecordVisitedUrl("http://b.test/", "");
    EXPECT_EQ(m_history->DeleteUrl(u"http://a.test/", 0), S_OK);
    // Deleting an address that is already gone answers E_FAIL and leaves the other visit in place.
    EXPECT_EQ(m_history->DeleteUrl(u"http://a.test/", 0), E_FAIL);
    EXPECT_EQ(Urls(), std::vector<std::string>{"http://b.test/"});
}

}  // namespace
