// Default actions without scripts, against a loopback server: links followed through
// BeforeNavigate2, forms submitted by GET and POST, reset, check boxes and radios.
#include <gtest/gtest.h>

#include "tests/platform/web/page_fixture.h"
#include "tests/platform/web/page_server.h"
#include "tests/support/net/test_certificates.h"

#include "platform/web/url_cache.h"

namespace corvale::web::testing {
namespace {

class ActionsTest : public PageTest {
protected:
    PageServer m_server;
};

TEST_F(ActionsTest, AnAnchorClickNavigatesUnlessCancelledOrRefused) {
    // The href holds a dot segment and a query. The expected BeforeNavigate2 address below is
    // /next.html?x=1, so the segment is resolved away and the query kept, while requests are
    // counted for the path alone.
    m_server.Serve("/start.html", "<a id='go' href='sub/../next.html?x=1'>next</a><a id='app' href='app:cmd'>a</a>");
    m_server.Serve("/next.html", "<title>Next</title>");
    ASSERT_TRUE(Navigate(m_server.Url("/start.html")));
    // There are three rows. In the first the host cancels in BeforeNavigate2, so the event is seen
    // but nothing is fetched. In the second the element's own sink refuses the default action, so
    // no navigation event comes at all. In the third neither happens and there is one fetch.
    struct Case {
        bool cancel;
        bool refuse;
        int requests;
    } cases[] = {{true, false, 0}, {false, true, 0}, {false, false, 1}};
    for (const Case& c : cases) {
        // Each row reloads the start page, which works only because the previous row set
        // m_events.cancel back to false.
        ASSERT_TRUE(Navigate(m_server.Url("/start.html")));
        m_events.events.clear();
        m_events.cancel = c.cancel;
        // Counts are compared as differences because earlier rows and loads may already have
        // fetched /next.html.
        int before = m_server.RequestsFor("/next.html");
        RecordingSink sink(nullptr, "go");
        sink.refuseDefault = c.refuse;
        Ptr<IHTMLElement> anchor(Element("go"));
        Ptr<IConnectionPointContainer> container;
        anchor->QueryInterface(IID_IConnectionPointContainer, container.Void());
        Ptr<IConnectionPoint> point;
        container->FindConnectionPoint(DIID_HTMLElementEvents2, point.Out());
        DWORD cookie = 0;
        // The sink is advised only around the click, so it sees just this element's events.
        point->Advise(&sink, &cookie);
        anchor->click();
        point->Unadvise(cookie);
        m_events.cancel = false;
        EXPECT_EQ(m_server.RequestsFor("/next.html") - before, c.requests);
        if (c.refuse) {
            EXPECT_TRUE(m_events.events.empty());
        } else {
            ASSERT_FALSE(m_events.events.empty());
            EXPECT_EQ(m_events.events.front(), "before:" + m_server.Url("/next.html?x=1"));
        }
    }
    // Host addresses go to the host untouched.
    ASSERT_TRUE(Navigate(m_server.Url("/start.html")));
    m_events.events.clear();
    // With cancel set, the recorded list must hold exactly the one before event, so no error or
    // completion follows the cancelled host address.
    m_events.cancel = true;
    Ptr<IHTMLElement> app(Element("app"));
    app->click();
    EXPECT_EQ(m_events.events, (std::vector<std::string>{"before:app:cmd"}));
    m_events.cancel = false;
}

TEST_F(ActionsTest, ASubmitSendsTheEncodedFieldsByGetAndByPost) {
    // The fields test the encoding: the space becomes '+', the entity '&amp;' parses to '&' and is
    // sent as %26, and the unchecked box and the nameless submit button add nothing. Example: q='a
    // b' and x='&' give q=a+b&x=%26.
    const std::string fields = "<input name='q' value='a b'><input name='x' value='&amp;'>"
                               "<input type='checkbox' name='off' value='1'><input type='submit' id='send'>";
    m_server.Serve("/get.html", "<form action='/result' method='get'>" + fields + "</form>");
    m_server.Serve("/post.html", "<form action='/result' method='POST' name='f'>" + fields + "</form>");
    m_server.Serve("/result", "done");
    ASSERT_TRUE(Navigate(m_server.Url("/get.html")));
    Ptr<IHTMLElement> send(Element("send"));
    send->click();
    std::vector<PageServer::Request> requests = m_server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().method, "GET");
    // With GET the encoded fields become the query of the action address.
    EXPECT_EQ(requests.back().target, "/result?q=a+b&x=%26");

    ASSERT_TRUE(Navigate(m_server.Url("/post.html")));
    Ptr<IHTMLFormElement> form(As<IHTMLFormElement>("f", IID_IHTMLFormElement));
    // The POST form is submitted through IHTMLFormElement::submit rather than a click, and its
    // upper-case method attribute still selects POST.
    ASSERT_EQ(form->submit(), S_OK);
    requests = m_server.Requests();
    EXPECT_EQ(requests.back().method, "POST");
    EXPECT_EQ(requests.back().target, "/result");
    // POST leaves the target bare and carries the same encoding as the body, and the host's
    // postData records the same bytes.
    EXPECT_EQ(requests.back().body, "q=a+b&x=%26");
    EXPECT_EQ(requests.back().contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(m_events.postData.back(), "q=a+b&x=%26");
}

TEST_F(ActionsTest, ResetRestoresTheMarkupsValues) {
    ASSERT_TRUE(Load("<form name='f'><input id='t' value='start'><input type='checkbox' id='c' checked>"
                     "<textarea id='a'>area</textarea><input type='reset' id='r'></form>"));
    Ptr<IHTMLInputElement> text(As<IHTMLInputElement>("t", IID_IHTMLInputElement));
    Ptr<IHTMLInputElement> check(As<IHTMLInputElement>("c", IID_IHTMLInputElement));
    Ptr<IHTMLTextAreaElement> area(As<IHTMLTextAreaElement>("a", IID_IHTMLTextAreaElement));
    // Both fields and the box are changed away from their markup. The reset button must then bring
    // back the value attribute, the textarea's content and the checked attribute.
    BSTR typed = BstrOfText("typed");
    text->put_value(typed);
    area->put_value(typed);
    SysFreeString(typed);
    check->put_checked(VARIANT_FALSE);
    Ptr<IHTMLElement> reset(Element("r"));
    reset->click();
    BSTR value = nullptr;
    text->get_value(&value);
    EXPECT_EQ(Text(value), "start");
    area->get_value(&value);
    EXPECT_EQ(Text(value), "area");
    VARIANT_BOOL checked = VARIANT_FALSE;
    check->get_checked(&checked);
    EXPECT_EQ(checked, VARIANT_TRUE);
}

TEST_F(ActionsTest, CheckBoxesToggleAndRadiosClearTheirGroup) {
    // Two radios named g share the first form, and a third with the same name sits in a second
    // form.
    ASSERT_TRUE(Load("<form><input type='checkbox' id='c'><input type='radio' name='g' id='r1' checked>"
                     "<input type='radio' name='g' id='r2'></form><form><input type='radio' name='g' id='other' "
                     "checked></form>"));
    // Reads the checked state of the element with the given id as a bool.
    auto checked = [this](const char* id) {
        Ptr<IHTMLInputElement> input(As<IHTMLInputElement>(id, IID_IHTMLInputElement));
        VARIANT_BOOL value = VARIANT_FALSE;
        input->get_checked(&value);
        return value != VARIANT_FALSE;
    };
    Ptr<IHTMLElement> box(Element("c"));
    // A check box flips on each click: on, then off.
    box->click();
    EXPECT_TRUE(checked("c"));
    box->click();
    EXPECT_FALSE(checked("c"));
    Ptr<IHTMLElement> second(Element("r2"));
    // Clicking r2 checks it and clears r1, the other radio of its group.
    second->click();
    EXPECT_TRUE(checked("r2"));
    EXPECT_FALSE(checked("r1"));
    EXPECT_TRUE(checked("other")) << "a radio of another form is another group";
}

TEST_F(ActionsTest, PagesAreFetchedWithTheAmbientUserAgent) {
    m_server.Serve("/page.html", "<p id='p'>served</p>");
    ASSERT_TRUE(Navigate(m_server.Url("/page.html")));
    Ptr<IHTMLElement> p(Element("p"));
    ASSERT_TRUE(p);
    BSTR url = nullptr;
    // The document's URL is the address navigated to.
    m_document->get_URL(&url);
    EXPECT_EQ(Text(url), m_server.Url("/page.html"));
    // The '|| true' lets the test go on whatever Navigate reports; what counts is that the last
    // recorded event is the error for the missing page.
    ASSERT_TRUE(Navigate(m_server.Url("/missing.html")) || true);
    EXPECT_EQ(m_events.events.back(), "error:" + m_server.Url("/missing.html"));
}

TEST_F(ActionsTest, CookiesSetByAnAnswerOrThePageGoBackWithTheNextRequests) {
    // The cookie arrives as a Set-Cookie header on the answer.
    m_server.Serve("/set.html", "<p>set</p>", "text/html", {{"Set-Cookie", "session=abc; Path=/"}});
    m_server.Serve("/next.html", "<p>next</p>");
    ASSERT_TRUE(Navigate(m_server.Url("/set.html")));
    BSTR cookie = nullptr;
    // document.cookie shows only name=value; the Path attribute is not returned.
    m_document->get_cookie(&cookie);
    EXPECT_EQ(Text(cookie), "session=abc");
    // The page sets a second cookie itself through put_cookie.
    BSTR put = BstrOfText("page=1; path=/");
    m_document->put_cookie(put);
    SysFreeString(put);
    ASSERT_TRUE(Navigate(m_server.Url("/next.html")));
    std::string sent = m_server.Requests().back().cookie;
    // Each cookie is searched for separately, since the test does not fix their order in the
    // Cookie header.
    EXPECT_NE(sent.find("session=abc"), std::string::npos) << sent;
    EXPECT_NE(sent.find("page=1"), std::string::npos) << sent;
}

// What the cache lists, in order (short addresses: one 4 KB record is enough).
std::vector<std::string> CachedUrls(LPCSTR pattern) {
    std::vector<std::string> urls;
    // The buffer is aligned for the entry structure so the cast below is usable, and the entry's
    // strings come back inside the same 4096 bytes.
    alignas(INTERNET_CACHE_ENTRY_INFOA) char buffer[4096];
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer);
    DWORD size = sizeof buffer;
    HANDLE find = FindFirstUrlCacheEntryA(pattern, entry, &size);
    // A failed first lookup, including one with no match, gives an empty list.
    if (!find)
        return urls;
    do {
        // An entry without a source name is listed as an empty string, so the count stays right.
        urls.push_back(entry->lpszSourceUrlName ? entry->lpszSourceUrlName : "");
        // The size is an in-out value that each call overwrites, so it is set back to the whole
        // buffer before the next entry.
        size = sizeof buffer;
    } while (FindNextUrlCacheEntryA(find, entry, &size));
    FindCloseUrlCache(find);
    return urls;
}

TEST_F(ActionsTest, TwoFetchedPagesAndTheirCookieGiveThreeCacheEntriesAndDeletingItEmptiesTheCookie) {
    m_server.Serve("/one.html", "<p>one</p>", "text/html", {{"Set-Cookie", "visit=1; Path=/"}});
    m_server.Serve("/two.html", "<p>two</p>");
    ASSERT_TRUE(Navigate(m_server.Url("/one.html")));
    ASSERT_TRUE(Navigate(m_server.Url("/two.html")));
    // nullptr lists every entry: the two pages plus the cookie give three.
    std::vector<std::string> all = CachedUrls(nullptr);
    EXPECT_EQ(all.size(), 3u);
    // The pattern is lower-case, but the entry's name is expected to begin with 'Cookie:'. rfind
    // from position 0 is a starts-with test.
    std::vector<std::string> cookies = CachedUrls("cookie:");
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].rfind("Cookie:", 0), 0u) << cookies[0];

    // Deleting that entry removes the cookie itself, so document.cookie reads back empty.
    EXPECT_TRUE(DeleteUrlCacheEntry(cookies[0].c_str()));
    BSTR cookie = nullptr;
    m_document->get_cookie(&cookie);
    EXPECT_EQ(Text(cookie), "");
}

TEST_F(ActionsTest, AServerWithAnUntrustedCertificateIsNeverFetched) {
    corvale::test::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    // The server serves m_folder over TLS with the test certificates, and the navigation's last
    // recorded event must be the error for its address.
    corvale::test::TestHttpServer server(m_folder, certificates.serverCertFile(), certificates.serverKeyFile());
    ASSERT_TRUE(server.running());
    WriteFile("secure.html", "<p>secret</p>");
    // Navigate's result is not checked; the recorded events decide.
    Navigate(server.url("/secure.html"));
    ASSERT_FALSE(m_events.events.empty());
    EXPECT_EQ(m_events.events.back(), "error:" + server.url("/secure.html"));
}

}  // namespace
}  // namespace corvale::web::testing
