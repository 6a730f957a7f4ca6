// Page-wide operations: scroll size, selection, the "Elements List" page, script
// functions and calls, cookies, saving and the "app:" posts of the app view.
#include "browser/page_operations.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "browser/browser_environment.h"
#include "browser/html_app_view.h"
#include "platform/web/script_object.h"
#include "tests/browser/dom_page_fixture.h"
#include "tests/platform/web/page_server.h"

namespace corvale::browser::testing {
namespace {

// Gives these tests their own name over DomPageTest, whose m_ctrl, Load, m_folder and DOM helpers
// they use.
class PageOperationsTest : public DomPageTest {};

// The exact text BuildElementsList appends before any rows; on a page with nothing loaded, this is
// all it appends.
const char* const kElementsListHead =
    "<DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.0 Transitional//EN'><html><head><title>Untitled</title><style>"
    "body,table,td{ font-family:arial; font-size:12px; vertical-align:center; }"
    "a{ text-decoration:none; color:navy;}a:hover{ text-decoration:underline; color:red;}"
    "a.a1:hover{ text-decoration:none; color:red;}table.t1{ border:1px solid silver;}\t"
    ".f1{ font-size:20; font-weight:bold; }hr{ height=1;}td.td1{ vertical-align:middle; text-align:center; }"
    "td.td2{ vertical-align:middle; text-align:left; }p.p1{ margin:5px;}</style></head>"
    "<body bgcolor='#FFFFFF' topmargin='10' rightmargin='0' leftmargin='0' rightmargin='0'><center>"
    "<form action='app:dialog' method='post'><br><br><h5> <b>Elements List</b> </h5>"
    "<p><table width=90%><tr><td class=td1 bgcolor=#f0f0ff width=10%><b>NUMBER</b></td>"
    "<td class=td1 bgcolor=#f0f0ff width=10%>&nbsp;&nbsp;&nbsp;<b>TAG</b></td>"
    "<td class=td1 bgcolor=#f0f0ff width=10%>&nbsp;&nbsp;&nbsp;<b>ID</b></td>"
    "<td class=td1 bgcolor=#f0f0ff width=10%>&nbsp;&nbsp;&nbsp;<b>INNERTEXT</b></td>"
    "<td class=td1 bgcolor=#f0f0ff width=10%>&nbsp;&nbsp;&nbsp;<b>WIDTH</b></td>"
    "<td class=td1 bgcolor=#f0f0ff width=10%>&nbsp;&nbsp;&nbsp;<b>HEIGHT</b></td></tr></table>";

TEST_F(PageOperationsTest, ElementsListHeadRowsAndEscapedTexts) {
    // The prefix shows that BuildElementsList appends to the string it is given rather than
    // replacing it.
    CString list = "prefix:";
    m_ctrl.BuildElementsList(list);
    EXPECT_EQ(list, CString("prefix:") + kElementsListHead);

    // The script's body holds characters that must be escaped, plus markup-like text with an
    // "app:" link that must never become a live link in the list.
    Load("<p id='a'>one</p><script id='s'>if (a < b && c) { x = \"<a href='app:1'>\"; }</script>");
    // Emptied so the list starts with the head and the prefix check can compare from the first
    // character.
    list.Empty();
    m_ctrl.BuildElementsList(list);
    ASSERT_EQ(list.Left(static_cast<int>(strlen(kElementsListHead))), kElementsListHead);
    // Once a page is loaded, the list is closed with the end of the body and document, which the
    // empty-page list above lacked.
    EXPECT_EQ(list.Right(14), "</body></html>");
    // The script's text is shown, not run as markup: its link appears once, escaped.
    EXPECT_EQ(list.Find("<a href"), -1);
    const char* const escapedLink = "&lt;a href=&#39;app:1&#39;&gt;";
    const int escaped = list.Find(escapedLink);
    ASSERT_NE(escaped, -1);
    // The first "app:1" in the whole list sits inside the escaped link, just after its escaped
    // opening, so no earlier row leaks it.
    EXPECT_EQ(list.Find("app:1"), escaped + static_cast<int>(strlen("&lt;a href=&#39;")));
    // Searching on from the end of the escaped link finds no second copy, so the script's text is
    // listed once.
    EXPECT_EQ(list.Find("app:1", escaped + static_cast<int>(strlen(escapedLink))), -1);
    EXPECT_NE(list.Find("a &lt; b &amp;&amp; c"), -1);
    // Element numbering starts at zero.
    EXPECT_NE(list.Find("<b>0</b></td>"), -1);
    // No cell in this form holds a bold -1 for any element on this page.
    EXPECT_EQ(list.Find("&nbsp;&nbsp;&nbsp;<b>-1</b>"), -1);
}

TEST_F(PageOperationsTest, EscapeHtmlWritesTheFiveCharacters) {
    // Each of the five characters maps to its entity; the apostrophe uses the numeric form &#39;.
    EXPECT_EQ(EscapeHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
}

TEST_F(PageOperationsTest, ScriptFunctionsAreReadAndCalled) {
    CStringArray params;
    // The commented-out function is skipped and the first real one is read. Parameters are split
    // at commas without trimming, so the second keeps its leading space.
    EXPECT_EQ(CHtmlCtrl::ParseScriptFunction("/* function a(x) */ function b(p, q) { }", params), "b");
    ASSERT_EQ(params.GetSize(), 2);
    EXPECT_EQ(params[0], "p");
    EXPECT_EQ(params[1], " q");
    // With no function in the text, the name is empty and the array left by the previous call is
    // cleared.
    EXPECT_EQ(CHtmlCtrl::ParseScriptFunction("var x = 1;", params), "");
    EXPECT_EQ(params.GetSize(), 0);

    // The handler appends each argument's BSTR in order, so the arguments "left" and "right" give
    // "leftright".
    corvale::web::RegisterScriptFunction("joinTexts", [](const std::vector<VARIANT>& args, VARIANT* result) {
        std::string joined;
        for (const VARIANT& arg : args)
            joined += corvale::web::TextOfBstr(arg.bstrVal);
        result->vt = VT_BSTR;
        result->bstrVal = corvale::web::BstrOfText(joined);
        return S_OK;
    });
    Load("<script>function joinTexts(a, b) { return a + b; }</script><p>x</p>");
    CStringArray args;
    args.Add("left");
    args.Add("right");
    VARIANT result = m_ctrl.CallScript("joinTexts", args);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(TextOfPage(result.bstrVal), "leftright");
    // Frees the returned BSTR before the variable is reused for the next call.
    VariantClear(&result);
    // Calling a name the page does not define yields a VT_BOOL false rather than an error code.
    result = m_ctrl.CallScript("unknownFunction", args);
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
    // Replaces the handler with an empty one before the test ends.
    corvale::web::RegisterScriptFunction("joinTexts", {});
}

TEST_F(PageOperationsTest, ScrollSizeSelectionAndBody) {
    // Before any page is loaded, both dimensions read -1.
    EXPECT_EQ(m_ctrl.GetBodyScrollSize(), CSize(-1, -1));
    Load("<body style='margin:0'><div style='width:100px;height:50px'></div></body>");
    // The body's own scroll size, less the 16 pixels of a scroll bar.
    IHTMLElement* body = nullptr;
    IHTMLDocument2* document = GetDomDocument(m_ctrl, nullptr);
    // Each interface is released as soon as the next one has been obtained; the container holds
    // its own reference to the body.
    document->get_body(&body);
    document->Release();
    IHTMLTextContainer* container = QueryAs<IHTMLTextContainer>(body, IID_IHTMLTextContainer);
    body->Release();
    ASSERT_TRUE(container);
    LONG width = 0, height = 0;
    container->get_scrollWidth(&width);
    container->get_scrollHeight(&height);
    container->Release();
    CSize size = m_ctrl.GetBodyScrollSize();
    EXPECT_EQ(size, CSize(width - 16, height - 16));
    EXPECT_EQ(m_ctrl.GetBodyScrollWidth(), size.cx);
    EXPECT_EQ(m_ctrl.GetBodyScrollHeight(), size.cy);
    // Nothing is selected on a freshly loaded page, so the selection text is empty.
    EXPECT_EQ(m_ctrl.GetSelectionText(false), "");
    // The new body markup must be parsed into elements that can be looked up by id.
    m_ctrl.SetBodyHtml("<b id='new'>fresh</b>");
    EXPECT_EQ(InnerText("new"), "fresh");
}

TEST_F(PageOperationsTest, SavingReportsTheWrite) {
    Load("<p>saved text</p>");
    std::string file = m_folder + "/copy.html";
    EXPECT_TRUE(m_ctrl.SaveDocumentToFile(file.c_str()));
    EXPECT_TRUE(std::filesystem::exists(file));
    std::string nowhere = m_folder + "/no/such/copy.html";
    // A folder that does not exist makes the save report failure; no directories are created on
    // the way.
    EXPECT_FALSE(m_ctrl.SaveDocumentToFile(nowhere.c_str()));
}

TEST_F(PageOperationsTest, CookiesAreSetAndDeletedByFilter) {
    corvale::web::testing::PageServer server;
    server.Serve("/page.html", "<p>cookies</p>");
    m_ctrl.Navigate(server.Url("/page.html").c_str());
    // The cookie is set for the host of the page just navigated to, the loopback server at
    // 127.0.0.1.
    ASSERT_TRUE(m_ctrl.SetCookie("first=1"));
    std::vector<std::string> before;
    // Cookie entries are found by walking the URL cache for names under the "cookie:" prefix.
    WalkUrlCache("cookie:", [&](const INTERNET_CACHE_ENTRY_INFOA& e) { before.push_back(e.lpszSourceUrlName); });
    ASSERT_FALSE(before.empty());
    // A host that matches nothing still counts as success, and the count below shows that no entry
    // was removed.
    EXPECT_TRUE(m_ctrl.DeleteCookies(true, false, "no-such-host"));
    int left = 0;
    WalkUrlCache("cookie:", [&](const INTERNET_CACHE_ENTRY_INFOA&) { ++left; });
    EXPECT_EQ(left, static_cast<int>(before.size()));
    // Filtering by the server's host removes every cookie entry this test created.
    EXPECT_TRUE(m_ctrl.DeleteCookies(true, false, "127.0.0.1"));
    left = 0;
    WalkUrlCache("cookie:", [&](const INTERNET_CACHE_ENTRY_INFOA&) { ++left; });
    EXPECT_EQ(left, 0);
}

// Records each command it is given instead of acting on it, so the test can compare what the view
// dispatched.
class CRecordingAppView : public CHtmlAppView {
public:
    std::vector<std::string> commands;
    void OnAppCommand(LPCTSTR lpszCommand) override { commands.push_back(lpszCommand); }
};

TEST_F(PageOperationsTest, AppViewCommandsAndDialogPosts) {
    // Each row gives the address, the posted body, the commands expected, whether navigation must
    // be cancelled, and the dialog post the view must keep.
    struct Case {
        const char* url;
        const char* post;
        std::vector<std::string> commands;
        BOOL cancelled;
        const char* kept;
    } cases[] = {
        {"app:dialog", "", {}, TRUE, ""},
        {"APP:dialog", "a=1&b=2", {}, TRUE, "a=1&b=2"},
        {"app:open/file", "", {"open/file"}, TRUE, ""},
        {"app:0:back", "", {"0"}, TRUE, ""},
        {"http://127.0.0.1/", "", {}, FALSE, ""},
    };
    for (const Case& c : cases) {
        // A fresh view per row keeps commands and the kept post from carrying over between rows.
        CRecordingAppView view;
        CByteArray post;
        // The body bytes are copied without a terminator, so the kept post compares by length.
        for (const char* p = c.post; *p; ++p)
            post.Add(static_cast<BYTE>(*p));
        BOOL cancel = FALSE;
        view.OnBeforeNavigate2(c.url, 0, "", post, "", &cancel);
        EXPECT_EQ(view.commands, c.commands) << c.url;
        EXPECT_EQ(cancel, c.cancelled) << c.url;
        std::string kept(reinterpret_cast<const char*>(view.GetDialogPost().GetData()),
                         static_cast<size_t>(view.GetDialogPost().GetSize()));
        EXPECT_EQ(kept, c.kept) << c.url;
    }
}

}  // namespace
}  // namespace corvale::browser::testing
