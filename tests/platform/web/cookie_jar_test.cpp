// The browser's cookies: stored from answers and page puts, sent back only where they
// belong, refused for other hosts and public suffixes, and kept in their index file.
#include "platform/web/cookie_jar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/clock.h"
#include "platform/web/store_index.h"
#include "tests/support/temp_home.h"

namespace {

using namespace corvale::web;

// Cookies stored from this page with no Path get its directory, /shop, as their path. That is why
// theme=dark below reaches /shop/list but not /.
const char* const kSite = "http://www.example.test/shop/cart.html";

// Each test starts with an empty jar in a home of its own.
class CookieJar : public ::testing::Test {
    // gtest builds a new fixture object for each test, so each test gets its own home and an empty
    // jar.
    corvale::test::TempHome m_home;
};

TEST_F(CookieJar, ResponseCookieIsSentBackToItsHost) {
    StoreResponseCookie(kSite, "session=abc123; Path=/");
    StoreResponseCookie(kSite, "theme=dark");
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/"), "session=abc123");
    // Both cookies match /shop/list. Theme's /shop is longer than session's /, so theme comes
    // first even though it was stored second.
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/shop/list"), "theme=dark; session=abc123")
        << "the longer path comes first";
    EXPECT_EQ(CookieHeaderFor("http://other.test/shop/list"), "");
}

TEST_F(CookieJar, DocumentPutReplacesTheSameCookie) {
    StoreDocumentCookie(kSite, "a=1; path=/");
    StoreDocumentCookie(kSite, "a=2; path=/");
    StoreDocumentCookie(kSite, "b=3; path=/");
    // The second put of a, with the same path, replaces its value. The replaced cookie still comes
    // before b=3, which has the same path.
    EXPECT_EQ(CookieHeaderFor(kSite), "a=2; b=3");
}

struct RefusedCase {
    const char* url;
    const char* cookie;
    const char* why;
};

class RefusedCookie : public ::testing::TestWithParam<RefusedCase> {
    corvale::test::TempHome m_home;
};

// A refused cookie must leave no trace: no stored group, nothing sent back to the sending URL, and
// nothing sent to victim.test, the domain named by the first case.
TEST_P(RefusedCookie, NeverStored) {
    StoreResponseCookie(GetParam().url, GetParam().cookie);
    EXPECT_TRUE(CookieGroups().empty()) << GetParam().why;
    EXPECT_EQ(CookieHeaderFor(GetParam().url), "") << GetParam().why;
    EXPECT_EQ(CookieHeaderFor("http://victim.test/"), "") << GetParam().why;
}

// The cases are a Domain naming an unrelated host or a sibling, a Domain that is a one- or
// two-label suffix, the tail of a numeric address, a file URL with no host, text with no '=', and
// Secure over http.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCookie,
    ::testing::Values(RefusedCase{"http://attacker.test/", "x=1; Domain=victim.test", "another host"},
                      RefusedCase{"http://www.example.test/", "x=1; Domain=other.example.test", "a sibling"},
                      RefusedCase{"http://www.example.com/", "x=1; Domain=com", "a top-level suffix"},
                      RefusedCase{"http://shop.example.co.uk/", "x=1; Domain=.co.uk", "a second-level suffix"},
                      RefusedCase{"http://10.0.0.1/", "x=1; Domain=0.0.1", "part of an address"},
                      RefusedCase{"file:///C:/page.html", "x=1", "no host"},
                      RefusedCase{"http://www.example.test/", "novalue", "no name=value pair"},
                      RefusedCase{"http://www.example.test/", "x=1; Secure", "secure from plain http"}));

// A leading dot in Domain still covers example.test itself and every name ending in .example.test.
// A name only ending in that text, or starting with it, does not match.
TEST_F(CookieJar, DomainCookieReachesSubdomainsOnly) {
    StoreResponseCookie("http://www.example.test/", "wide=1; Domain=.example.test; Path=/");
    EXPECT_EQ(CookieHeaderFor("http://example.test/"), "wide=1");
    EXPECT_EQ(CookieHeaderFor("http://img.example.test/x"), "wide=1");
    EXPECT_EQ(CookieHeaderFor("http://badexample.test/"), "") << "a suffix that is not a sub-domain";
    EXPECT_EQ(CookieHeaderFor("http://example.test.evil/"), "");
}

TEST_F(CookieJar, HostOnlyCookieSkipsSubdomains) {
    StoreResponseCookie("http://example.test/", "narrow=1; Path=/");
    EXPECT_EQ(CookieHeaderFor("http://example.test/"), "narrow=1");
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/"), "");
}

TEST_F(CookieJar, PublicSuffixEqualToTheHostStaysWithThatHost) {
    StoreResponseCookie("http://localhost/", "dev=1; Domain=localhost; Path=/");
    EXPECT_EQ(CookieHeaderFor("http://localhost/"), "dev=1");
    EXPECT_EQ(CookieHeaderFor("http://sub.localhost/"), "");
}

TEST_F(CookieJar, SecureCookieGoesOnlyOverHttps) {
    StoreResponseCookie("https://www.example.test/", "token=s; Secure; Path=/");
    EXPECT_EQ(CookieHeaderFor("https://www.example.test/"), "token=s");
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/"), "");
}

// Paths match by whole segments and the query is ignored. So /docs covers /docs and /docs/a, but
// not /docsets or /.
TEST_F(CookieJar, PathMatchesWholeSegments) {
    StoreResponseCookie("http://www.example.test/", "p=1; Path=/docs");
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/docs"), "p=1");
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/docs/a?q=1"), "p=1");
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/docsets"), "");
    EXPECT_EQ(CookieHeaderFor("http://www.example.test/"), "");
}

TEST_F(CookieJar, ExpiryAndMaxAgeFollowTheClock) {
    corvale::clock::UseVirtualClock(true);
    corvale::clock::SetVirtualWallTimeUs(1700000000LL * 1000000);  // 2023-11-14
    StoreResponseCookie(kSite, "old=1; Path=/; Expires=Wed, 09 Jun 2021 10:18:14 GMT");
    // This weekday name and two-digit year must still parse, to a time after the virtual now.
    StoreResponseCookie(kSite, "later=1; Path=/; Expires=Thursday, 01-Jan-37 00:00:00 GMT");
    StoreResponseCookie(kSite, "brief=1; Path=/; Max-Age=60");
    EXPECT_EQ(CookieHeaderFor(kSite), "later=1; brief=1");
    // brief=1 must be gone after this step, so the step has to carry the clock past its 60-second
    // Max-Age.
    corvale::clock::Advance(61 * 1000);
    EXPECT_EQ(CookieHeaderFor(kSite), "later=1");
    // The page deletes a cookie by putting it again with max-age=0. The empty value plays no part.
    StoreDocumentCookie(kSite, "later=; path=/; max-age=0");
    EXPECT_EQ(CookieHeaderFor(kSite), "") << "a past expiry deletes the cookie";
    corvale::clock::UseVirtualClock(false);
}

TEST_F(CookieJar, IndexFileHoldsTheJar) {
    StoreResponseCookie(kSite, "kept=1; Path=/");
    const std::string index = StoreIndexPath("\\Cookies\\index.dat");
    ASSERT_FALSE(ReadStoreIndex(index).empty());
    ASSERT_EQ(std::remove(index.c_str()), 0);
    // Both lookups come back empty once the file is gone, so the jar is read from the index and
    // not kept only in memory.
    EXPECT_EQ(CookieHeaderFor(kSite), "") << "a deleted index reads as an empty jar";
    EXPECT_TRUE(CookieGroups().empty());
}

TEST_F(CookieJar, ServerOnlyCookieCannotBeReplacedByThePage) {
    // A page put with the same name and path must not change an HttpOnly cookie's value.
    StoreResponseCookie(kSite, "sid=server; Path=/; HttpOnly");
    StoreDocumentCookie(kSite, "sid=page; path=/");
    EXPECT_EQ(CookieHeaderFor(kSite), "sid=server");
}

TEST_F(CookieJar, GroupsAreDeletedWhole) {
    StoreResponseCookie(kSite, "a=1; Path=/");
    StoreResponseCookie(kSite, "b=22; Path=/");
    StoreResponseCookie(kSite, "c=3; Path=/shop");
    auto groups = CookieGroups();
    // Cookies group by domain and path. a and b share /, and c sits alone under /shop, so there
    // are two groups with the / group first.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].domain, "www.example.test");
    EXPECT_EQ(groups[0].path, "/");
    // bytes counts names and values without the '='. a and 1 give 2, b and 22 give 3, so the total
    // is 5.
    EXPECT_EQ(groups[0].bytes, 5u);
    EXPECT_TRUE(DeleteCookieGroup("www.example.test", "/"));
    EXPECT_FALSE(DeleteCookieGroup("www.example.test", "/"));
    EXPECT_EQ(CookieHeaderFor(kSite), "c=3");
}

TEST_F(CookieJar, SiteCannotGrowTheJarWithoutEnd) {
    corvale::clock::UseVirtualClock(true);
    for (int i = 0; i < 60; ++i) {
        StoreResponseCookie("http://flood.test/", "c" + std::to_string(i) + "=1; Path=/");
        // Each cookie gets its own creation time, so "oldest" is well defined.
        corvale::clock::Advance(1);
    }
    StoreResponseCookie("http://quiet.test/", "q=1; Path=/");
    const std::string flood = CookieHeaderFor("http://flood.test/");
    EXPECT_EQ(flood.find("c0=1"), std::string::npos) << "the oldest made room";
    EXPECT_NE(flood.find("c10=1"), std::string::npos);
    EXPECT_NE(flood.find("c59=1"), std::string::npos);
    // c0 and c9 are gone while c10 and c59 remain: the earliest stored made way for the newest.
    // quiet.test, stored after the flood, keeps its cookie, so the limit is per site.
    EXPECT_EQ(flood.find("c9=1"), std::string::npos);
    EXPECT_EQ(CookieHeaderFor("http://quiet.test/"), "q=1") << "other sites keep theirs";
    corvale::clock::UseVirtualClock(false);
}

}  // namespace
