// The crawl's URL arithmetic: resolving a link against the page it was found on, and
// telling whether a URL lies inside the site.
#include <gtest/gtest.h>

#include "sitemap/link_url.h"

namespace {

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

TEST(LinkUrlTest, ResolvesAgainstASiteWithoutPath) {
    EXPECT_EQ(ResolveLinkUrl("http://127.0.0.1:8080", "page.html"), "http://127.0.0.1:8080/page.html");
    EXPECT_EQ(ResolveLinkUrl("http://127.0.0.1:8080", "../x"), "http://127.0.0.1:8080/x");
    EXPECT_EQ(ResolveLinkUrl("http://127.0.0.1:8080", "?q=1"), "http://127.0.0.1:8080?q=1");
    EXPECT_EQ(ResolveLinkUrl("https://h", "//other/x#f"), "https://other/x");
}

struct ScopeCase {
    const char* url;
    const char* site;
    bool inside;
};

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

}  // namespace
