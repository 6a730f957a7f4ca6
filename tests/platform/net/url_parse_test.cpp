#include "platform/net/url_parse.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* url;
    BOOL ok;
    DWORD service;
    const char* server;
    const char* object;
    INTERNET_PORT port;
};

TEST(AfxParseURLTest, SplitsServiceServerObjectAndPort) {
    const UrlCase cases[] = {
        {"http://www.example.com/", TRUE, AFX_INET_SERVICE_HTTP, "www.example.com", "/", 80},
        {"http://www.example.com", TRUE, AFX_INET_SERVICE_HTTP, "www.example.com", "/", 80},
        {"https://www.example.com/a/b.html", TRUE, AFX_INET_SERVICE_HTTPS, "www.example.com", "/a/b.html", 443},
        {"HTTP://Example.COM/Page", TRUE, AFX_INET_SERVICE_HTTP, "Example.COM", "/Page", 80},
        {"http://example.com:8080/x?y=1&z=2", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/x?y=1&z=2", 8080},
        {"http://example.com?q=1", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/?q=1", 80},
        {"http://example.com/a#part", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/a#part", 80},
        {"http://example.com:/a", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/a", 80},
        {"http://user:secret@example.com/a", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/a", 80},
        {"http://[::1]:8000/v6", TRUE, AFX_INET_SERVICE_HTTP, "[::1]", "/v6", 8000},
        {"http://example.com/a/./b/../c", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/a/c", 80},
        {"http://example.com/a/b/..", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/a/", 80},
        {"http://example.com/../x", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/x", 80},
        {"http://example.com/a b.html", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/a%20b.html", 80},
        {"http://example.com/q?a b", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/q?a b", 80},
        {"  http://example.com/trim  ", TRUE, AFX_INET_SERVICE_HTTP, "example.com", "/trim", 80},
        {"ftp://files.example.com/pub", TRUE, AFX_INET_SERVICE_FTP, "files.example.com", "/pub", 21},
        {"gopher://g.example.com/", TRUE, AFX_INET_SERVICE_GOPHER, "g.example.com", "/", 70},
        {"mailto:someone@example.com", TRUE, AFX_INET_SERVICE_MAILTO, "", "someone@example.com", 0},
        {"file:///tmp/page.html", TRUE, AFX_INET_SERVICE_FILE, "", "/tmp/page.html", 0},
        {"", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"www.example.com/page", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"/relative/page.html", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"javascript:void(0)", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http:example.com", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://example.com:99999/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
        {"http://example.com:8o/", FALSE, AFX_INET_SERVICE_UNK, "", "", 0},
    };
    for (const UrlCase& c : cases) {
        DWORD service = 12345;
        CString server = "old";
        CString object = "old";
        INTERNET_PORT port = 1;
        EXPECT_EQ(AfxParseURL(c.url, service, server, object, port), c.ok) << c.url;
        EXPECT_EQ(service, c.service) << c.url;
        if (c.ok) {
            EXPECT_STREQ(server, c.server) << c.url;
            EXPECT_STREQ(object, c.object) << c.url;
            EXPECT_EQ(port, c.port) << c.url;
        }
    }
}

TEST(AfxParseURLTest, NullUrlFails) {
    DWORD service = 0;
    CString server;
    CString object;
    INTERNET_PORT port = 0;
    EXPECT_FALSE(AfxParseURL(nullptr, service, server, object, port));
    EXPECT_EQ(service, static_cast<DWORD>(AFX_INET_SERVICE_UNK));
}

TEST(AfxParseURLExTest, GivesUserNameAndPasswordAndDecodesOnRequest) {
    DWORD service = 0;
    CString server, object, user, password;
    INTERNET_PORT port = 0;
    ASSERT_TRUE(AfxParseURLEx("http://jo%40home:p%3Ass@example.com/a%20b", service, server, object, port, user,
                              password, ICU_DECODE));
    EXPECT_STREQ(user, "jo@home");
    EXPECT_STREQ(password, "p:ss");
    EXPECT_STREQ(object, "/a b");

    ASSERT_TRUE(AfxParseURLEx("http://jo@example.com/a%20b", service, server, object, port, user, password, 0));
    EXPECT_STREQ(user, "jo");
    EXPECT_STREQ(password, "");
    EXPECT_STREQ(object, "/a%20b");
}

TEST(AfxParseURLExTest, NoEncodeKeepsUnsafeCharacters) {
    DWORD service = 0;
    CString server, object, user, password;
    INTERNET_PORT port = 0;
    ASSERT_TRUE(AfxParseURLEx("http://example.com/a b", service, server, object, port, user, password, ICU_NO_ENCODE));
    EXPECT_STREQ(object, "/a b");
}

}  // namespace
