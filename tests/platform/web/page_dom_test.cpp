// What a page's scripts see of the page and do with it: its own tree (read, changed,
// grown and cut), its events, timeouts, load handler, the host's external object and the
// window's boxes; and what they may not do (place an element inside itself, outgrow the
// memory limit, run after their page has gone).
#include <gtest/gtest.h>

#include "tests/platform/web/script_fixture.h"

namespace corvale::web::testing {
namespace {

constexpr char kForm[] =
    "<title>Form</title><body>"
    "<p id='first' style='color: red' data-x='7'>first</p>"
    "<ul id='list'><li>one</li><li id='two'>two</li><li>three</li></ul>"
    "<form id='f' name='login'><input id='name' name='who' value='Ann'>"
    "<input type='checkbox' id='agree' name='choice'><input type='radio' name='choice'>"
    "<select id='size'><option>S</option><option selected>M</option><option>L</option></select></form>"
    "</body>";

TEST_F(ScriptsTest, ThePagesScriptsReadAndChangeItsOwnTree) {
    ASSERT_TRUE(Load(kForm));
    struct Row {
        const char* code;
        const char* gives;
    };
    const Row rows[] = {
        {"document.getElementsByTagName('li').length", "3"},
        {"document.getElementsByTagName('LI')[1].innerText", "two"},
        {"document.getElementsByTagName('*').length == document.all.length", "true"},
        {"document.getElementById('list').getElementsByTagName('li').length", "3"},
        {"document.getElementsByName('choice').length", "2"},
        {"document.forms.length + ' ' + document.forms.login.id + ' ' + document.forms[0].name", "1 f login"},
        {"document.all.first.tagName + ' ' + document.all.name.value", "P Ann"},
        {"document.body.tagName", "BODY"},
        {"document.getElementById('list').children.length", "3"},
        {"document.getElementById('two').parentNode === document.getElementById('list')", "true"},
        {"document.getElementById('two') === document.getElementsByTagName('li')[1]", "true"},
        {"document.getElementById('list').innerHTML.indexOf('<li id=\"two\">two</li>') >= 0", "true"},
        {"document.getElementById('name').value", "Ann"},
        {"(document.getElementById('name').value = 'Bob', document.getElementById('name').value)", "Bob"},
        {"document.getElementById('agree').checked", "false"},
        {"(document.getElementById('agree').checked = true, document.getElementById('agree').checked)", "true"},
        {"document.getElementById('size').selectedIndex", "1"},
        {"(document.getElementById('size').selectedIndex = 2, document.getElementById('size').value)", "L"},
        {"document.getElementById('first').getAttribute('data-x')", "7"},
        {"document.getElementById('first').getAttribute('missing')", "null"},
        {"(document.all.first.setAttribute('title', 'hi'), document.all.first.getAttribute('TITLE'))", "hi"},
        {"(document.all.first.removeAttribute('title'), document.all.first.getAttribute('title'))", "null"},
        {"document.all.first.style.display", ""},
        {"(document.all.first.style.display = 'none', document.all.first.getAttribute('style'))",
         "color: red; display: none"},
        {"(document.getElementById('list').innerHTML = '<li>only</li>', document.getElementsByTagName('li').length)",
         "1"},
        {"(document.title = 'Changed', document.title)", "Changed"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Eval(row.code), row.gives) << row.code;
    EXPECT_TRUE(Errors().empty()) << Errors().front().message;

    // The host sees the same page: no second copy.
    Ptr<IHTMLInputElement> name(As<IHTMLInputElement>("name", IID_IHTMLInputElement));
    BSTR value = nullptr;
    name->get_value(&value);
    EXPECT_EQ(Text(value), "Bob");
    Ptr<IHTMLElement> first(Element("first"));
    LONG height = -1;
    first->get_offsetHeight(&height);
    EXPECT_EQ(height, 0) << "display: none takes the paragraph out of the layout";
    BSTR title = nullptr;
    m_document->get_title(&title);
    EXPECT_EQ(Text(title), "Changed");
}

TEST_F(ScriptsTest, ElementsAScriptMakesJoinThePageAndLeaveIt) {
    ASSERT_TRUE(Load("<body><ul id='list'><li id='a'>a</li></ul></body>"));
    EXPECT_EQ(Eval("(made = document.createElement('LI'), made.id = 'b', made.innerText = 'bee',"
                   " document.getElementById('list').appendChild(made) === made)"),
              "true");
    Ptr<IHTMLElement> added(Element("b"));
    ASSERT_TRUE(added) << "the host finds the new element";
    LONG height = 0;
    added->get_offsetHeight(&height);
    EXPECT_GT(height, 0) << "laid out with the page";

    EXPECT_EQ(Eval("document.getElementById('list').removeChild(document.getElementById('a')).id"), "a");
    EXPECT_FALSE(Ptr<IHTMLElement>(Element("a"))) << "gone from the page";
    EXPECT_EQ(Eval("made.parentNode.id + ' ' + made.tagName"), "list LI");

    // What the tree cannot hold is refused, and the tree stays as it was.
    const char* refused[] = {
        "made.appendChild(document.getElementById('list'))",
        "made.appendChild(made)",
        "document.body.removeChild(made)",
        "document.createElement('1x')",
        "document.body.appendChild('text')",
    };
    for (const char* code : refused)
        EXPECT_EQ(Eval(std::string("(function(){ try { ") + code + "; return 'done' } catch (e) { return 'refused' } })()"),
                  "refused")
            << code;
    EXPECT_EQ(Eval("document.getElementById('list').children.length + ' ' + made.parentNode.id"), "1 list");
}

TEST_F(ScriptsTest, AHandlerSeesItsEventAndMayStopTheDefaultAndTheBubbling) {
    ASSERT_TRUE(Load("<script>var log = [], kept;</script>"
                     "<div id='outer' onclick=\"log.push('outer')\">"
                     "<a id='link' href='next.html' onclick=\"kept = event; log.push(event.type + ' ' + "
                     "event.srcElement.id + ' ' + (window.event === event)); event.returnValue = false; "
                     "event.cancelBubble = stop\">go</a></div>"));
    m_events.events.clear();
    Ptr<IHTMLElement> link(Element("link"));
    EXPECT_EQ(Eval("(stop = true)"), "true");
    link->click();
    EXPECT_TRUE(m_events.events.empty()) << "returnValue = false keeps the page here";
    EXPECT_EQ(Eval("log.join()"), "click link true");
    EXPECT_EQ(Eval("(stop = false, log = [])"), "");
    link->click();
    EXPECT_EQ(Eval("log.join()"), "click link true,outer") << "without cancelBubble the event goes up";
    EXPECT_EQ(Eval("kept.type + '|' + window.event"), "|undefined") << "an event kept past its handler is empty";
    EXPECT_TRUE(Errors().empty()) << Errors().front().message;
}

TEST_F(ScriptsTest, TheLoadHandlerRunsOnceThePageIsThere) {
    struct Row {
        const char* page;
        const char* title;
    };
    const Row rows[] = {
        {"<title>t</title><body onload=\"document.title = 'loaded ' + document.getElementsByTagName('p').length\">"
         "<p>1</p><p>2</p></body>",
         "loaded 2"},
        {"<title>t</title><script>window.onload = function(){ document.title = 'by the window ' + this.document.body."
         "children.length }</script><body><p>1</p></body>",
         "by the window 1"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(Load(row.page));
        BSTR title = nullptr;
        m_document->get_title(&title);
        EXPECT_EQ(Text(title), row.title) << row.page;
    }
}

int g_timeoutsRun = 0;

TEST_F(ScriptsTest, TimeoutsRunLaterUnlessClearedAndNeverAfterTheirPage) {
    ASSERT_TRUE(Load("<script>var log = []; setTimeout(function(){ log.push('function') }, 0);"
                     "setTimeout(\"log.push('text')\", 20);"
                     "var dropped = setTimeout(function(){ log.push('cleared') }, 0); clearTimeout(dropped);"
                     "setTimeout(function(){ undefinedName() }, 0);</script>"));
    EXPECT_EQ(Eval("log.join()"), "") << "nothing runs before the page's thread is back in its loop";
    EXPECT_TRUE(PumpUntil([&] { return Eval("log.length") == "2"; }));
    EXPECT_EQ(Eval("log.join()"), "function,text");
    ASSERT_EQ(Errors().size(), 1u) << "a timeout's error is the page's, and the others still run";
    EXPECT_NE(Errors().front().message.find("undefinedName"), std::string::npos);

    RegisterScriptFunction("countTimeout", [](const std::vector<VARIANT>&, VARIANT*) -> HRESULT {
        ++g_timeoutsRun;
        return S_OK;
    });
    g_timeoutsRun = 0;
    ASSERT_TRUE(Load("<script>setTimeout(countTimeout, 0); setTimeout(\"countTimeout()\", 0);</script>", "a.html"));
    ASSERT_TRUE(Load("<script>setTimeout(function(){ countTimeout(); done = true }, 30); var done = false;</script>",
                     "b.html"));
    EXPECT_TRUE(PumpUntil([&] { return Eval("done") == "true"; }));
    EXPECT_EQ(g_timeoutsRun, 1) << "the first page's timeouts went with it";
    RegisterScriptFunction("countTimeout", nullptr);
}

// The host's external object: one method that doubles its argument.
class Doubler : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
        if (corvale::text::Utf16ToUtf8(names[0]) != "twice")
            return DISP_E_UNKNOWNNAME;
        ids[0] = 7;
        return S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        if (id != 7 || params->cArgs != 1 || params->rgvarg[0].vt != VT_I4)
            return DISP_E_BADPARAMCOUNT;
        result->vt = VT_I4;
        result->lVal = params->rgvarg[0].lVal * 2;
        return S_OK;
    }
    ULONG references = 1;
};

TEST_F(ScriptsTest, ExternalIsTheHostsObjectOrUndefined) {
    ASSERT_TRUE(Load("<p>no external</p>"));
    EXPECT_EQ(Eval("typeof window.external"), "undefined");
    Doubler doubler;
    m_site.external = &doubler;
    ASSERT_TRUE(Load("<p>external</p>", "with.html"));
    EXPECT_EQ(Eval("external.twice(21)"), "42");
    EXPECT_EQ(Eval("(function(){ try { external.thrice(1) } catch (e) { return 'refused' } })()"), "refused");
    m_site.external = nullptr;
    m_document.Reset();
    ASSERT_TRUE(Load("<p>next</p>", "next.html"));
    EXPECT_EQ(doubler.references, 1u) << "the host's object is let go with its page";
}

// Answers the page's prompt box once it is up: types the text and presses OK, or
// presses Cancel when there is no text.
const char* g_promptAnswer = nullptr;

void CALLBACK AnswerPrompt(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = FindWindow(nullptr, "Message from the page");
    if (!box)
        return;
    KillTimer(nullptr, id);
    if (g_promptAnswer)
        SetDlgItemText(box, 100, g_promptAnswer);
    SendMessage(box, WM_COMMAND, g_promptAnswer ? IDOK : IDCANCEL, 0);
}

TEST_F(ScriptsTest, APromptGivesTheTypedTextOrNull) {
    ASSERT_TRUE(Load("<script>function ask(){ return String(prompt('Your name?', 'nobody')) }</script>"));
    struct Row {
        const char* typed;
        const char* gives;
    };
    const Row rows[] = {{"Ann", "Ann"}, {nullptr, "null"}};
    for (const Row& row : rows) {
        g_promptAnswer = row.typed;
        SetTimer(nullptr, 0, 10, AnswerPrompt);
        EXPECT_EQ(CallText("ask"), row.gives);
    }
}

// What the stopped run built stays in the document, so the page holds its limit even
// once collected: its scripts stop for good, whatever the moment the memory is looked at
// during a later run (every few dozen milliseconds) — at once when what it keeps is past
// the limit, else at the next run that grows it. Which of the two depends on how far past
// the limit the run had gone when it was stopped: the look came as the page crossed it,
// and the run's own frames, gone after it, tipped what the page kept under the limit.
TEST_F(ScriptsTest, AScriptGrowingThePageWithoutEndFailsAtTheLimit) {
    // Time enough that the memory, not a slow machine, stops the run.
    SetScriptLimits(ScriptLimits{60000, 8u << 20});
    ASSERT_TRUE(Load("<body><div id='box'></div><script>function grow(){ var box = document.getElementById('box');"
                     " for (;;) box.appendChild(document.createElement('p')); }"
                     "function count(){ return document.getElementById('box').children.length }</script></body>"));
    VARIANT grown = CallScript("grow", {});
    EXPECT_EQ(grown.vt, VT_BOOL) << "the call fails";
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().message.find("out of memory"), std::string::npos) << Errors().back().message;
    auto* page = static_cast<HtmlDocument*>(m_document.Get());
    if (page->Scripts()->Ready()) {
        const std::size_t errors = Errors().size();
        EXPECT_EQ(CallScript("grow", {}).vt, VT_BOOL) << "the call fails";
        EXPECT_EQ(Errors().size(), errors + 1);
    }
    EXPECT_FALSE(page->Scripts()->Ready()) << "stopped for good";
    Ptr<IHTMLElementCollection> all;
    ASSERT_TRUE(SUCCEEDED(m_document->get_all(all.Out())) && all);
    LONG made = 0;
    ASSERT_TRUE(SUCCEEDED(all->get_length(&made)));
    EXPECT_GT(made, 1000);
    EXPECT_LT(made, 100000) << "the limit counts the document's memory too";
    EXPECT_EQ(CallNumber("count"), -1) << "the page's scripts run no more";
}

TEST_F(ScriptsTest, ATreeGrownDeepPieceByPieceStaysWithinTheDepthLimitAndThePageAnswers) {
    // The rounds walk the whole depth each time: under the sanitizers on a busy machine
    // they took past the default five seconds, and the slow-script question stopped them.
    SetScriptLimits(ScriptLimits{60000, ScriptLimits{}.memoryBytes});
    ASSERT_TRUE(Load("<body><div id='top'></div><script>\n"
                     "function innermost(){ var e = document.getElementById('top');\n"
                     "  while (e.children.length) e = e.children[e.children.length - 1]; return e; }\n"
                     "function depth(){ var n = 0; for (var e = innermost(); e; e = e.parentNode) ++n; return n; }\n"
                     "function grow(){ var level = new Array(251).join('<div>'), refused = 0, said = '';\n"
                     "  for (var round = 0; round < 400; ++round)\n"
                     "    try { innermost().innerHTML = level + 'x'; } catch (error) { ++refused; said = error.message; }\n"
                     "  return refused + ' ' + said + ' ' + document.body.innerHTML.length; }\n"
                     "function chain(){ var e = document.body, made = 0;\n"
                     "  try { for (;;) { var d = document.createElement('div'); e.appendChild(d); e = d; ++made; } }\n"
                     "  catch (error) { return made + ' ' + error.message; } }\n"
                     "function apart(){ var root = document.createElement('div'), e = root, made = 0;\n"
                     "  try { for (;;) { var d = document.createElement('p'); e.appendChild(d); e = d; ++made; } }\n"
                     "  catch (error) { try { document.body.appendChild(root); return 'placed'; }\n"
                     "    catch (again) { return made + ' ' + again.message; } } }\n"
                     "</script></body>"));
    // The first two rounds fill the tree to the limit (what lies deeper is kept at the
    // deepest level, as when a page is read); the innermost element can then hold
    // nothing, and each later round is an error the page catches. The markup of all of
    // it is read whole.
    const std::string grown = CallText("grow");
    EXPECT_EQ(grown.substr(0, grown.rfind(' ')), "398 the elements would be nested too deeply");
    EXPECT_GT(std::atoi(grown.substr(grown.rfind(' ') + 1).c_str()), 2 * 250 * 5) << grown;
    EXPECT_EQ(CallNumber("depth"), kMaxTreeDepth) << "the innermost element and those above it, up to html";
    // Beneath the body (two levels deep) a chain stops at the limit, as an error the page catches.
    EXPECT_EQ(CallText("chain"), std::to_string(kMaxTreeDepth - 2) + " the elements would be nested too deeply");
    EXPECT_EQ(CallText("apart"), std::to_string(kMaxTreeDepth) + " the elements would be nested too deeply")
        << "a tree built apart may not go beneath the body whole";
    EXPECT_EQ(Eval("document.body.innerHTML.length > 5000"), "true");
    EXPECT_EQ(Eval("document.getElementsByTagName('div').length > 500"), "true");
    EXPECT_TRUE(Errors().empty()) << Errors().front().message;
}

}  // namespace
}  // namespace corvale::web::testing
