// The crawl's URL arithmetic: resolving a link against the page it was found on, and
// telling whether a URL lies inside the site.
#include <gtest/gtest.h>

#include "sitemap/link_url.h"

namespace {

// One row of the resolution table: a reference and the URL it must resolve to against the fixed
// base used in the test below.
struct ResolveCase {
    const char* reference;
    const char* expected;
};

// The standard examples of reference resolution, fragments dropped.
const ResolveCase kStandardCases[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q"},
    {"g#s", "http://a/b/c/g"},
    {"g?y#s", "http://a/b/c/g?y"},
    {";x", "http://a/b/c/;x"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../g", "http://a/g"},
    {"../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"HTTP://A/B", "HTTP://A/B"},
};

TEST(LinkUrlTest, ResolvesTheStandardExamples) {
    for (const ResolveCase& c : kStandardCases)
        EXPECT_EQ(ResolveLinkUrl("http://a/b/c/d;p?q", c.reference), c.expected) << c.reference;
}

// A base with no path at all: a relative name gets a "/" put before it, "../x" cannot climb above
// the root, and "?q=1" keeps the empty path with no slash added. A reference starting with "//"
// takes the base's scheme, and its fragment is dropped.
TEST(LinkUrlTest, ResolvesAgainstASiteWithoutPath) {
    EXPECT_EQ(ResolveLinkUrl("http://127.0.0.1:8080", "page.html"), "http://127.0.0.1:8080/page.html");
    EXPECT_EQ(ResolveLinkUrl("http://127.0.0.1:8080", "../x"), "http://127.0.0.1:8080/x");
    EXPECT_EQ(ResolveLinkUrl("http://127.0.0.1:8080", "?q=1"), "http://127.0.0.1:8080?q=1");
    EXPECT_EQ(ResolveLinkUrl("https://h", "//other/x#f"), "https://other/x");
}

// One row for IsLinkInSite: a URL, the site it is tested against, and whether it must count as
// inside.
struct ScopeCase {
    const char* url;
    const char* site;
    bool inside;
};

// Scheme and host are compared without case, and port 80 matches an absent port on either side.
// The site's path must be a prefix ending at a segment boundary, so "dirx" is outside "dir". That
// path is compared with case, and a trailing slash on the site is ignored. Userinfo is ignored,
// while a host that only contains the site's host, a non-http scheme and a relative URL are all
// outside.
const ScopeCase kScopeCases[] = {
    {"http://h.test/a", "http://h.test", true},
    {"http://h.test", "http://h.test", true},
    {"HTTP://H.TEST/a", "http://h.test", true},
    {"https://h.test/a", "http://h.test", false},
    {"http://h.test:81/a", "http://h.test", false},
    {"http://h.test:80/a", "http://h.test", true},
    {"http://h.test/a", "http://h.test:80", true},
    {"http://other.test/h.test/a", "http://h.test", false},
    {"http://h.test.evil/a", "http://h.test", false},
    {"http://h.test/dir", "http://h.test/dir", true},
    {"http://h.test/dir/x", "http://h.test/dir", true},
    {"http://h.test/dir/x", "http://h.test/dir/", true},
    {"http://h.test/dirx/y", "http://h.test/dir", false},
    {"http://h.test/other", "http://h.test/dir", false},
    {"http://h.test/Dir/x", "http://h.test/dir", false},
    {"http://user@h.test/a", "http://h.test", true},
    {"mailto:me@h.test", "http://h.test", false},
    {"page.html", "http://h.test", false},
};

TEST(LinkUrlTest, KeepsOnlyLinksInsideTheSite) {
    for (const ScopeCase& c : kScopeCases)
        EXPECT_EQ(IsLinkInSite(c.url, c.site), c.inside) << c.url << " in " << c.site;
}

// One row for EscapeLinkUrl: a URL and the form it must be escaped to.
struct EscapeCase {
    const char* url;
    const char* escaped;
};

// Forbidden characters become %XX with uppercase hex, and an existing escape such as %20 is kept.
// A lone "%" becomes "%25", and each byte of 0x80 or more is escaped on its own, whether or not it
// forms valid UTF-8. Brackets are escaped in a path but kept around an IPv6 host. Scheme and host
// are lowercased while userinfo, path and query keep their case, lowercase escapes are raised to
// uppercase, and reserved punctuation is left alone.
const EscapeCase kEscapeCases[] = {
    {"http://h.test/name-   based.html", "http://h.test/name-%20%20%20based.html"},
    {"http://h.test/a%20b.html", "http://h.test/a%20b.html"},
    {"http://h.test/100%.html", "http://h.test/100%25.html"},
    {"http://h.test/caf\xc3\xa9.html", "http://h.test/caf%C3%A9.html"},
    {"http://h.test/latin\xe9\xff", "http://h.test/latin%E9%FF"},
    {"http://h.test/\xe2\x80\xae\xe2\x80\x8b", "http://h.test/%E2%80%AE%E2%80%8B"},
    {"http://h.test/q\"<>^`{|}", "http://h.test/q%22%3C%3E%5E%60%7B%7C%7D"},
    {"http://h.test/[x]", "http://h.test/%5Bx%5D"},
    {"http://[::1]:8080/x", "http://[::1]:8080/x"},
    {"HTTP://User@Host.TEST:80/Path/A?Q=B", "http://User@host.test:80/Path/A?Q=B"},
    {"http://H\xc3\xa9.test/%c3%a9", "http://h%C3%A9.test/%C3%A9"},
    {"http://h.test/a-._~:@!$&'()*+,;=/?x=1", "http://h.test/a-._~:@!$&'()*+,;=/?x=1"},
};

// The second check requires escaping to be idempotent: passing an already escaped URL through
// again must not turn its "%" into "%25".
TEST(LinkUrlTest, EscapesWhatAUrlMayNotHoldOnce) {
    for (const EscapeCase& c : kEscapeCases) {
        EXPECT_EQ(EscapeLinkUrl(c.url), c.escaped) << c.url;
        EXPECT_EQ(EscapeLinkUrl(c.escaped), c.escaped) << "escaped twice: " << c.url;
    }
}

// Trimming removes space, tab, CR, LF and FF at both ends only, so an all-space string gives ""
// and an inner space stays. Bytes below 0x20 and 0x7F count as control characters, tab, CR and LF
// included, but space and 0xFF do not.
TEST(LinkUrlTest, TrimsHtmlSpaceAndFindsControlCharacters) {
    EXPECT_EQ(TrimHtmlSpace(" \t\r\n\f https://example.org/x \n"), "https://example.org/x");
    EXPECT_EQ(TrimHtmlSpace(" \t "), "");
    EXPECT_EQ(TrimHtmlSpace("a b"), "a b");
    EXPECT_FALSE(HasControlCharacter("http://h.test/a b\xff"));
    for (const char* text : {"a\x01", "a\bb", "a\tb", "a\rb", "a\nb", "a\x7f", "\x1f"})
        EXPECT_TRUE(HasControlCharacter(text)) << text;
}

// One row for SiteScopeOf: a start page and the scope the crawl is held to.
struct ScopeOfCase {
    const char* start;
    const char* scope;
};

// The trailing slash is cut. A last path segment holding a dot is taken as a file name and
// removed, while a dot in an earlier folder or in the query is ignored. So "docs/page.php?id=1.2"
// gives ".../docs", but "python3.11/html/" keeps both folders.
const ScopeOfCase kScopeOfCases[] = {
    {"http://h.test", "http://h.test"},
    {"http://h.test/", "http://h.test"},
    {"http://h.test/python3.11/html/", "http://h.test/python3.11/html"},
    {"http://h.test/docs", "http://h.test/docs"},
    {"http://h.test/docs/index.html", "http://h.test/docs"},
    {"http://h.test/index.html", "http://h.test"},
    {"http://h.test/docs/page.php?id=1.2", "http://h.test/docs"},
    {"http://h.test/docs/?q=a.b", "http://h.test/docs"},
    {"http://127.0.0.1:18200", "http://127.0.0.1:18200"},
    {"http://", "http://"},
};

TEST(LinkUrlTest, AStartPageNamingAFileKeepsTheCrawlToItsFolder) {
    for (const ScopeOfCase& c : kScopeOfCases)
        EXPECT_EQ(SiteScopeOf(c.start), c.scope) << c.start;
}

TEST(LinkUrlTest, CutsTheSlashOfAPathOnly) {
    EXPECT_EQ(CutTrailingSlash("http://h.test/"), "http://h.test");
    EXPECT_EQ(CutTrailingSlash("http://h.test/a/"), "http://h.test/a");
    EXPECT_EQ(CutTrailingSlash("http://h.test/a//"), "http://h.test/a/");
    EXPECT_EQ(CutTrailingSlash("http://h.test/a?b/"), "http://h.test/a?b");
    EXPECT_EQ(CutTrailingSlash("http://h.test"), "http://h.test");
    EXPECT_EQ(CutTrailingSlash("http://"), "http://");
    EXPECT_EQ(CutTrailingSlash("dir/"), "dir");
}

// The host keeps its case and the userinfo is split off it. The port is parsed to a number, and
// query and fragment keep their leading "?" and "#". A URL without a scheme does not split.
TEST(LinkUrlTest, SplitsTheParts) {
    LinkUrlParts parts;
    ASSERT_TRUE(SplitLinkUrl("https://User@Host.test:8443/p/q?x=1#f", parts));
    EXPECT_EQ(parts.scheme, "https");
    EXPECT_EQ(parts.host, "Host.test");
    EXPECT_EQ(parts.port, 8443);
    EXPECT_EQ(parts.path, "/p/q");
    EXPECT_EQ(parts.query, "?x=1");
    EXPECT_EQ(parts.fragment, "#f");
    EXPECT_FALSE(SplitLinkUrl("/relative", parts));
}

// One row of the crawl filter table. The key is what the crawl stores, with trailing slash, query
// and fragment dropped. The fetch address keeps a folder's trailing slash.
struct CrawlLinkCase {
    const char* base;  // the page the link is found on
    const char* found;
    const char* key;    // empty: not kept
    const char* fetch;  // the address requested for it
};

// One filter for the whole table, as a crawl uses it: each row's base is set before its
// link, so a base left from the row before would show as a wrong address.
const CrawlLinkCase kCrawlLinkCases[] = {
    {"http://h.test/docs/a/page.html", "b.html", "http://h.test/docs/a/b.html", "http://h.test/docs/a/b.html"},
    {"http://h.test/docs/a/page.html", " sub/ ", "http://h.test/docs/a/sub", "http://h.test/docs/a/sub/"},
    {"http://h.test/docs/a/page.html", "../", "http://h.test/docs", "http://h.test/docs/"},
    {"http://h.test/docs/a/page.html", "..\\c.html", "http://h.test/docs/c.html", "http://h.test/docs/c.html"},
    {"http://h.test/docs/a/page.html", "x.html?q=1#f", "http://h.test/docs/a/x.html", "http://h.test/docs/a/x.html"},
    {"http://h.test/docs/a/page.html", "HTTP://H.TEST/docs/Up.html", "http://h.test/docs/Up.html",
     "http://h.test/docs/Up.html"},
    {"http://h.test/docs/a/page.html", "/other/x.html", "", ""},
    {"http://h.test/docs/a/page.html", "photo.jpg", "", ""},
    {"http://h.test/docs/a/page.html", "mailto:me@h.test", "", ""},
    {"http://h.test/docs/a/page.html", "a\tb.html", "", ""},
    {"http://h.test/docs/z/", "b.html", "http://h.test/docs/z/b.html", "http://h.test/docs/z/b.html"},
    {"http://h.test/docs/z/", "#top", "http://h.test/docs/z", "http://h.test/docs/z/"},
    {"http://h.test/docs/z/", "?q", "http://h.test/docs/z", "http://h.test/docs/z/"},
    {"http://h.test/docs/a/page.html", "sub/?q=1/", "http://h.test/docs/a/sub", "http://h.test/docs/a/sub/"},
    {"http://h.test/docs/a/page.html", "x.html?a=1?b=2", "http://h.test/docs/a/x.html", "http://h.test/docs/a/x.html"},
    {"no-scheme/page.html", "b.html", "", ""},
    {"no-scheme/page.html", "http://h.test/docs/k.html", "http://h.test/docs/k.html", "http://h.test/docs/k.html"},
};

// Each row is checked through the shared filter and through the one-link form, and the two must
// agree. For example, " sub/ " is trimmed and resolved to ".../a/sub/", giving key ".../a/sub" and
// fetch ".../a/sub/". A backslash acts as a slash. Links outside the scope, a ".jpg" link, mailto,
// a tab inside the link, and a relative link on a page without a scheme are not kept.
TEST(LinkUrlTest, TheCrawlsFilterKeepsEachPagesLinksAgainstThatPage) {
    const std::string scope = "http://h.test/docs";
    CrawlLinkFilter filter(scope);
    for (const CrawlLinkCase& c : kCrawlLinkCases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.found);
        filter.SetBase(c.base);
        // Starts non-empty so that a rejected link is seen to clear the fetch address rather than
        // leave it untouched.
        std::string fetch = "left over";
        EXPECT_EQ(filter.Keep(c.found, fetch), c.key);
        EXPECT_EQ(fetch, c.fetch);
        std::string alone;
        EXPECT_EQ(KeepCrawlLink(c.found, c.base, scope, alone), c.key) << "the one-link form differs";
        EXPECT_EQ(alone, c.fetch);
    }
}

// A scope lacking a scheme matches nothing, even a link whose text begins with the scope, and the
// fetch address comes back empty.
TEST(LinkUrlTest, AScopeWithoutSchemeKeepsNoLink) {
    CrawlLinkFilter filter("h.test/docs");
    filter.SetBase("http://h.test/docs/");
    std::string fetch;
    EXPECT_EQ(filter.Keep("http://h.test/docs/a.html", fetch), "");
    EXPECT_EQ(fetch, "");
}

}  // namespace
