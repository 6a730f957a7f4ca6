// The URL cache: entries for fetched addresses and cookie groups, the walk with its
// buffer-size answers, deletion, and the index file behind it.
#include "platform/web/url_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/program_paths.h"
#include "platform/core/win_error.h"
#include "platform/web/cookie_jar.h"
#include "platform/web/store_index.h"
#include "tests/support/temp_home.h"

namespace {

using namespace corvale::web;

// One entry seen during a walk, copied out of the walk buffer: its source address and its
// entry-type bits, which the tests mask with COOKIE_CACHE_ENTRY.
struct Listed {
    std::string url;
    DWORD type;
};

// Walks the cache as the browser's clean-up code does: a 4096-byte buffer whose first
// word is its size, grown to the size a 122 answer names.
std::vector<Listed> ListEntries(const char* pattern) {
    std::vector<Listed> listed;
    std::vector<char> buffer(4096);
    // The header view points into the vector's storage, so it must be taken again after every
    // assign, which may move that storage.
    auto* info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOA>(buffer.data());
    DWORD size = static_cast<DWORD>(buffer.size());
    info->dwStructSize = size;
    // When the buffer is too small, the call fails and writes the size it needs into `size`; the
    // retry below uses exactly that size.
    HANDLE walk = FindFirstUrlCacheEntryA(pattern, info, &size);
    if (!walk && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buffer.assign(size, 0);
        info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOA>(buffer.data());
        info->dwStructSize = size;
        walk = FindFirstUrlCacheEntryA(pattern, info, &size);
    }
    // A null walk here means no entry matched; ERROR_NO_MORE_ITEMS is the only failure the tests
    // accept, and there is no handle to close.
    if (!walk) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
        return listed;
    }
    while (true) {
        // The address is copied into a std::string now, since it lives inside the buffer that the
        // next call overwrites.
        listed.push_back({info->lpszSourceUrlName, info->CacheEntryType});
        // The previous call may have changed `size`, so each round passes the full capacity again.
        size = static_cast<DWORD>(buffer.size());
        info->dwStructSize = size;
        if (FindNextUrlCacheEntryA(walk, info, &size)) continue;
        // A too-small buffer leaves the walk on the same entry (see the test below), so this retry
        // returns that entry and nothing is skipped.
        if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            buffer.assign(size, 0);
            info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOA>(buffer.data());
            info->dwStructSize = size;
            if (FindNextUrlCacheEntryA(walk, info, &size)) continue;
        }
        // Any other failure also ends the walk, but the EXPECT records it as a test failure rather
        // than a normal end.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
        break;
    }
    EXPECT_TRUE(FindCloseUrlCache(walk));
    return listed;
}

// Cookie entries carry the user's name, so the expected name is built from it; if GetUserNameA
// fails, this returns an empty string.
std::string UserName() {
    char name[256];
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? name : "";
}

// gtest builds a new fixture for each test, so each test gets its own TempHome member for its
// whole run.
class UrlCache : public ::testing::Test {
protected:
    corvale::test::TempHome m_home;
};

// Three entries: a repeated address adds nothing new, and the fragment is cut off. The assertions
// also expect the cookie group after both pages, although it was stored before the second page.
TEST_F(UrlCache, TwoPagesAndOneCookieGiveThreeEntries) {
    RecordFetchedUrl("http://127.0.0.1:8080/first.html");
    StoreResponseCookie("http://127.0.0.1:8080/first.html", "visit=1; Path=/");
    RecordFetchedUrl("http://127.0.0.1:8080/second.html#part");
    RecordFetchedUrl("http://127.0.0.1:8080/first.html");

    std::vector<Listed> all = ListEntries(nullptr);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].url, "http://127.0.0.1:8080/first.html");
    EXPECT_EQ(all[1].url, "http://127.0.0.1:8080/second.html") << "the fragment never reaches the server";
    EXPECT_EQ(all[0].type & COOKIE_CACHE_ENTRY, 0u);
    EXPECT_EQ(all[2].url, "Cookie:" + UserName() + "@127.0.0.1/");
    EXPECT_EQ(all[2].type & COOKIE_CACHE_ENTRY, static_cast<DWORD>(COOKIE_CACHE_ENTRY));

    // A lower-case "cookie:" pattern matches the "Cookie:" entry, so the tests expect the prefix
    // to match without regard to case.
    std::vector<Listed> cookies = ListEntries("cookie:");
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].url, all[2].url);
}

// file: and about: addresses are not recorded; an https address is.
TEST_F(UrlCache, OnlyHttpAddressesAreCached) {
    RecordFetchedUrl("file:///C:/pages/local.html");
    RecordFetchedUrl("about:blank");
    RecordFetchedUrl("https://secure.example.test/");
    std::vector<Listed> all = ListEntries(nullptr);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].url, "https://secure.example.test/");
}

TEST_F(UrlCache, EmptyCacheAnswersNoMoreItems) {
    INTERNET_CACHE_ENTRY_INFOA info{};
    DWORD size = sizeof info;
    // The error code is cleared first, so the check proves the call set ERROR_NO_MORE_ITEMS and
    // did not just leave an old value.
    SetLastError(0);
    EXPECT_EQ(FindFirstUrlCacheEntryA(nullptr, &info, &size), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
}

TEST_F(UrlCache, SmallBufferAnswers122ThenSucceedsWithThatSize) {
    const std::string url = "http://www.example.test/" + std::string(300, 'x');
    RecordFetchedUrl(url);
    RecordFetchedUrl("http://www.example.test/" + std::string(600, 'y'));

    std::vector<char> buffer(sizeof(INTERNET_CACHE_ENTRY_INFOA));
    DWORD size = static_cast<DWORD>(buffer.size());
    auto* info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOA>(buffer.data());
    EXPECT_EQ(FindFirstUrlCacheEntryA(nullptr, info, &size), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The answered size has to cover the header plus the 300-character address that is stored
    // after it in the same buffer.
    EXPECT_GT(size, sizeof(INTERNET_CACHE_ENTRY_INFOA) + url.size());

    buffer.assign(size, 0);
    info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOA>(buffer.data());
    HANDLE walk = FindFirstUrlCacheEntryA(nullptr, info, &size);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(std::string(info->lpszSourceUrlName), url);
    // After a successful call, `size` equals the buffer just sized from the earlier answer, so
    // that answer was exact.
    EXPECT_EQ(size, buffer.size());

    // The next entry is longer: the walk stays on it until a buffer fits.
    EXPECT_FALSE(FindNextUrlCacheEntryA(walk, info, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    buffer.assign(size, 0);
    info = reinterpret_cast<LPINTERNET_CACHE_ENTRY_INFOA>(buffer.data());
    ASSERT_TRUE(FindNextUrlCacheEntryA(walk, info, &size));
    EXPECT_EQ(std::string(info->lpszSourceUrlName), "http://www.example.test/" + std::string(600, 'y'));
    // After the last entry the walk answers ERROR_NO_MORE_ITEMS; closing the handle a second time
    // fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(FindNextUrlCacheEntryA(walk, info, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_TRUE(FindCloseUrlCache(walk));
    EXPECT_FALSE(FindCloseUrlCache(walk));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A response cookie and a script cookie for one host share a single cookie entry, so deleting that
// one entry clears both. Deleting it again answers ERROR_FILE_NOT_FOUND.
TEST_F(UrlCache, DeletingTheCookieEntryEmptiesTheCookies) {
    const std::string page = "http://127.0.0.1:8080/page.html";
    StoreResponseCookie(page, "a=1; Path=/");
    StoreDocumentCookie(page, "b=2; path=/");
    ASSERT_EQ(CookieHeaderFor(page), "a=1; b=2");
    std::vector<Listed> cookies = ListEntries("cookie:");
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_TRUE(DeleteUrlCacheEntryA(cookies[0].url.c_str()));
    EXPECT_EQ(CookieHeaderFor(page), "");
    EXPECT_FALSE(DeleteUrlCacheEntryA(cookies[0].url.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(UrlCache, ClearingPagesKeepsCookieEntries) {
    RecordFetchedUrl("http://www.example.test/a");
    RecordFetchedUrl("http://www.example.test/b");
    StoreResponseCookie("http://www.example.test/a", "keep=1; Path=/");
    // ListEntries has already closed its walk and returned a copy, so deleting entries inside this
    // loop cannot upset the walk.
    for (const Listed& entry : ListEntries(nullptr))
        if (!(entry.type & COOKIE_CACHE_ENTRY)) {
            EXPECT_TRUE(DeleteUrlCacheEntry(entry.url.c_str()));
        }
    std::vector<Listed> left = ListEntries(nullptr);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left[0].type & COOKIE_CACHE_ENTRY, 0u);
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/a"), "keep=1");
}

// Removing the index file makes the cache read as empty, not fail, and the next recorded address
// starts a new store that holds only itself.
TEST_F(UrlCache, DeletedIndexFileEmptiesTheCache) {
    RecordFetchedUrl("http://www.example.test/a");
    const std::string index = StoreIndexPath("\\Local Settings\\Temporary Internet Files\\Content.IE5\\index.dat");
    ASSERT_EQ(ListEntries(nullptr).size(), 1u);
    ASSERT_EQ(std::remove(index.c_str()), 0);
    EXPECT_TRUE(ListEntries(nullptr).empty());
    RecordFetchedUrl("http://www.example.test/b");
    ASSERT_EQ(ListEntries(nullptr).size(), 1u) << "the store starts again from nothing";
}

// The "visited:" pattern matches nothing here although a page entry exists; a handle the cache
// never issued is refused, and so is an address it never recorded.
TEST_F(UrlCache, OtherPatternsAndBadHandlesFindNothing) {
    RecordFetchedUrl("http://www.example.test/a");
    INTERNET_CACHE_ENTRY_INFOA info{};
    DWORD size = sizeof info;
    EXPECT_EQ(FindFirstUrlCacheEntryA("visited:", &info, &size), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    EXPECT_FALSE(FindNextUrlCacheEntryA(reinterpret_cast<HANDLE>(0x1234), &info, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(DeleteUrlCacheEntryA("http://www.example.test/never"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
