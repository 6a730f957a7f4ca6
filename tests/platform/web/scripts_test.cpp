// Page scripts: run in document order as the page loads, called through the script
// object, shown through the host's boxes, and held to their limits.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/web/cookie_jar.h"
#include "platform/user/test_answers.h"
#include "tests/platform/web/script_fixture.h"
#include "tests/platform/web/page_server.h"

namespace corvale::web::testing {
namespace {

// Arguments arrive as text, so the page converts them with Number; 3/2 comes back as a double, and
// an unknown name gives the boolean false CallScript uses for any failed lookup or call.
TEST_F(ScriptsTest, ThePagesFunctionsAreCalledByName) {
    ASSERT_TRUE(Load("<script>function add(a,b){return Number(a)+Number(b)}\n"
                     "function half(a){return Number(a)/2}\nfunction hello(who){return 'hello ' + who}</script>"));
    EXPECT_EQ(CallNumber("add", {"2", "3"}), 5);
    EXPECT_EQ(CallText("hello", {"world"}), "hello world");
    VARIANT half = CallScript("half", {"3"});
    ASSERT_EQ(half.vt, VT_R8);
    EXPECT_EQ(half.dblVal, 1.5);
    VARIANT missing = CallScript("subtract", {"2", "3"});
    EXPECT_EQ(missing.vt, VT_BOOL);
    EXPECT_EQ(missing.boolVal, VARIANT_FALSE);
}

TEST_F(ScriptsTest, InlineScriptsRunInDocumentOrderAndSeeTheHostsFunctions) {
    // Registered before Load so the page's scripts can call it as they run; it refuses any call
    // but one integer argument.
    RegisterScriptFunction("hostTwice", [](const std::vector<VARIANT>& arguments, VARIANT* result) -> HRESULT {
        if (arguments.size() != 1 || arguments[0].vt != VT_I4)
            return DISP_E_BADPARAMCOUNT;
        result->vt = VT_I4;
        result->lVal = arguments[0].lVal * 2;
        return S_OK;
    });
    // The second script uses the array the first made, so "first,second" proves they ran in
    // document order.
    ASSERT_TRUE(Load("<script>var order = ['first'];</script><p>text</p>"
                     "<script>order.push('second'); var doubled = hostTwice(21);\n"
                     "function seen(){return order.join(',') + ':' + doubled}</script>"));
    EXPECT_EQ(CallText("seen"), "first,second:42");
    // With no argument the callback's error fails Invoke, CallScript returns false and CallNumber
    // turns that into -1.
    EXPECT_EQ(CallNumber("hostTwice", {}), -1) << "the host's function refuses a call without its argument";
    RegisterScriptFunction("hostTwice", nullptr);
}

TEST_F(ScriptsTest, AlertAndConfirmAskTheHost) {
    ASSERT_TRUE(Load("<script>function ask(){ return confirm('sure?') ? 'yes' : 'no'; }\n"
                     "function tell(){ alert('hi'); }</script>"));
    // IDOK makes confirm true; IDCANCEL below makes it false.
    m_site.answer = IDOK;
    CallScript("tell", {});
    EXPECT_EQ(CallText("ask"), "yes");
    ASSERT_EQ(m_site.boxes.size(), 2u);
    EXPECT_EQ(m_site.boxes[0].text, "hi");
    // The low four bits of the box type are the button set: MB_OK for alert, MB_OKCANCEL for
    // confirm.
    EXPECT_EQ(m_site.boxes[0].type & 0xF, static_cast<DWORD>(MB_OK));
    EXPECT_EQ(m_site.boxes[1].text, "sure?");
    EXPECT_EQ(m_site.boxes[1].type & 0xF, static_cast<DWORD>(MB_OKCANCEL));
    m_site.answer = IDCANCEL;
    EXPECT_EQ(CallText("ask"), "no");
}

TEST_F(ScriptsTest, FromTheSecondBoxOfARunTheBoxOffersToStopThePagesScripts) {
    ASSERT_TRUE(Load("<script>var shown = 0;\n"
                     "function pester(){ for (;;) { ++shown; alert('x'); } }\n"
                     "function twice(){ var first = confirm('one?'), second = confirm('two?');\n"
                     "  return first + ' ' + second; }\n"
                     "function count(){ return shown; }</script>"));
    // The host shows the first box; the browser's own box the second (Cancel) and the
    // third, closed with the offer ticked.
    corvale::user::ResetAnswers();
    // Answers for the browser's own dialogs, used in order: the second confirm gets Cancel, so
    // twice returns "true false".
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDCANCEL, ""});
    m_site.answer = IDOK;
    EXPECT_EQ(CallText("twice"), "true false");
    ASSERT_EQ(m_site.boxes.size(), 1u);
    EXPECT_EQ(m_site.boxes[0].text, "one?");
    // For pester: the host shows the first alert, the browser's dialog the second (OK) and the
    // third, closed with the prevent-more id, which stops the run.
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDOK, ""});
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {kPreventMoreMessagesId, ""});
    VARIANT stopped = CallScript("pester", {});
    // The endless loop ends only by being stopped, and a stopped call gives CallScript's false.
    EXPECT_EQ(stopped.vt, VT_BOOL) << "the loop ended";
    EXPECT_EQ(m_site.boxes.size(), 2u) << "the first box of the run went to the host";
    const auto& records = corvale::user::ModalRecords();
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records)
        EXPECT_EQ(record.caption, "Message from the page");
    // Every queued answer was used, so no box went unasked.
    EXPECT_FALSE(corvale::user::HasAnswers(corvale::user::ModalKind::Dialog));
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back().message, "The script was stopped");
    // Nothing of the page runs any more, and its boxes stay away.
    EXPECT_EQ(CallScript("count", {}).vt, VT_BOOL);
    // The boxes stayed at two after the stop: count did not run, and no box reached the host.
    EXPECT_EQ(m_site.boxes.size(), 2u);
}

TEST_F(ScriptsTest, AScriptErrorIsReportedWithItsLineAndThePageGoesOn) {
    ASSERT_TRUE(Load("<p>before</p>\n<script>\nvar a = 1;\nnoSuchFunction();\n</script>\n"
                     "<script>function after(){return 7}</script>"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].message.find("noSuchFunction"), std::string::npos) << Errors()[0].message;
    EXPECT_EQ(Errors()[0].line, 4u);
    // A failing script does not keep the later script from running.
    EXPECT_EQ(CallNumber("after"), 7);
}

TEST_F(ScriptsTest, ARunawayScriptIsStoppedAndThePageStillAnswers) {
    // A time limit of 200 and a 64 MB memory cap (64 << 20 = 67,108,864 bytes).
    SetScriptLimits({200, 64u << 20});
    // Yes to the slow-script question stops the script.
    m_site.slowAnswer = IDYES;
    ASSERT_TRUE(Load("<script>while (true) {}</script><script>function spin(){ for (;;) {} }\n"
                     "function after(){return 7}</script>"));
    // Only the first script's endless loop asks; the second only defines functions.
    ASSERT_EQ(m_site.boxes.size(), 1u);
    EXPECT_EQ(m_site.boxes[0].text, kSlowScriptQuestion);
    EXPECT_EQ(m_site.boxes[0].type & 0xF, static_cast<DWORD>(MB_YESNO));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].message, "The script was stopped");
    EXPECT_EQ(CallNumber("after"), 7);
    // Each runaway run asks again, so spin brings the host's boxes to two.
    VARIANT spun = CallScript("spin", {});
    EXPECT_EQ(spun.vt, VT_BOOL);
    EXPECT_EQ(m_site.boxes.size(), 2u);
    EXPECT_EQ(CallNumber("after"), 7);
}

TEST_F(ScriptsTest, AScriptThatRecursesAndCatchesItsOwnErrorsIsStoppedAtItsLimit) {
    // Every call at the stack's end throws, and every frame below catches it and calls
    // again: the script spends its time throwing and unwinding, never in a loop.
    SetScriptLimits({200, 64u << 20});
    m_site.slowAnswer = IDYES;
    ASSERT_TRUE(Load("<title>0</title><script>var calls = 0;\n"
                     "function r(){ document.title = ++calls; try { r(); } catch (e) { r(); } }\n"
                     "function after(){return 7}</script>"));
    // onSlowQuestion runs before the answer, so it reads the call count reached when the limit was
    // hit, from the title the page writes on every call.
    std::string callsAtQuestion;
    m_site.onSlowQuestion = [&] {
        BSTR title = nullptr;
        if (SUCCEEDED(m_document->get_title(&title)))
            callsAtQuestion = TextOfBstr(title);
        SysFreeString(title);
    };
    const auto began = std::chrono::steady_clock::now();
    VARIANT result = CallScript("r", {});
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(result.vt, VT_BOOL);
    ASSERT_EQ(m_site.boxes.size(), 1u);
    EXPECT_EQ(m_site.boxes[0].text, kSlowScriptQuestion);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back().message, "The script was stopped");
    // Once stopped, none of its catch blocks ran again: the count the page showed at the
    // question is the last it reached. (The engine could take the stop for its own
    // over-recursion error, which the script caught, and go on until asked again.)
    ASSERT_NE(callsAtQuestion, "");
    const long shown = std::stol(callsAtQuestion);
    const long made = std::stol(Eval("calls"));
    // Any catch block run after the stop would push calls past the count read at the question.
    EXPECT_EQ(made - shown, 0) << "calls made after the script was stopped";
    // Only a guard against the run going on far past its limit (it went on for seconds
    // while the engine unwound its optimized frames without looking at the time).
    EXPECT_LT(took, std::chrono::seconds(2)) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                             << " ms";
    EXPECT_EQ(CallNumber("after"), 7);
}

TEST_F(ScriptsTest, TheUserMayLetASlowScriptFinish) {
    // With a limit of 50, the 300-long busy loop is asked about at least once; No lets it run on
    // and return 1.
    SetScriptLimits({50, 64u << 20});
    m_site.slowAnswer = IDNO;
    ASSERT_TRUE(Load("<script>function slow(){ var end = Date.now() + 300; var n = 0;\n"
                     "while (Date.now() < end) ++n; return 1; }</script>"));
    EXPECT_EQ(CallNumber("slow"), 1);
    EXPECT_GE(m_site.boxes.size(), 1u);
}

TEST_F(ScriptsTest, DeepRecursionAndEndlessAllocationAreScriptErrors) {
    // The time limit well past the cap: the cap must end the hoarding.
    SetScriptLimits({60000, 8u << 20});
    // The cap is 8 MB (8u << 20); deep tests the stack, hoard the memory cap, and after and
    // deep(100) show the page still works.
    ASSERT_TRUE(Load("<script>function deep(n){ return n == 0 ? 0 : 1 + deep(n - 1); }\n"
                     "function hoard(){ var kept = []; for (;;) kept.push({n: kept.length, more: [1, 2, 3]}); }\n"
                     "function after(){return 7}</script>"));
    // A million nested calls exceed the engine's stack, reported as a recursion error rather than
    // a box.
    VARIANT result = CallScript("deep", {"1000000"});
    EXPECT_EQ(result.vt, VT_BOOL) << "a million levels";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].message.find("recursion"), std::string::npos) << Errors()[0].message;
    result = CallScript("hoard", {});
    EXPECT_EQ(result.vt, VT_BOOL);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[1].message.find("memory"), std::string::npos) << Errors()[1].message;
    ASSERT_EQ(m_site.boxes.size(), 1u) << "the cap, not the time limit, ends it";
    // Only the memory stop shows a box to the host; the recursion error does not.
    EXPECT_EQ(m_site.boxes[0].text, kTooMuchMemory);
    EXPECT_EQ(CallNumber("after"), 7);
    EXPECT_EQ(CallNumber("deep", {"100"}), 100) << Errors().back().message;
}

TEST_F(ScriptsTest, ArrayContentsAndWorkSpreadOverTimeoutsCountAgainstThePagesMemory) {
    // The time limit well past what the cases take: only the memory cap may stop them.
    SetScriptLimits({60000, 16u << 20});
    struct Case {
        const char* what;
        const char* call;
    };
    // Four ways to pass the 16 MB cap: 512 one-megabyte Uint8Arrays, 512 timeouts of 1 << 17
    // doubles (1 MB each), endless 4 MB ArrayBuffers, and 5,000,000 open then close brackets,
    // since joining 5,000,001 empty slots gives 5,000,000 separators.
    const Case cases[] = {
        {"typed arrays in one run", "function go(){ for (var i = 0; i < 512; ++i) kept.push(new Uint8Array(1 << 20).fill(1)); }"},
        {"a megabyte a timeout", "function step(){ kept.push(new Float64Array(1 << 17).fill(1)); if (kept.length < 512) "
                                 "setTimeout(step, 0); }\nfunction go(){ step(); }"},
        {"array buffers in one run", "function go(){ for (;;) kept.push(new ArrayBuffer(1 << 22)); }"},
        // The parser's work for the open brackets, before any array is made.
        {"JSON nested five million deep",
         "function go(){ var s = ''; try { s = new Array(5000001).join('[') + new Array(5000001).join(']'); } "
         "catch (e) { return; } kept.push(JSON.parse(s)); }"},
    };
    for (const Case& c : cases) {
        // Each case starts with no boxes so it checks its own single box; Load gives it a fresh
        // document, and Errors reads that document's list.
        m_site.boxes.clear();
        ASSERT_TRUE(Load(std::string("<p>shown</p><script>var kept = [];\n") + c.call +
                         "\nfunction after(){ return 7 }</script>"))
            << c.what;
        CallScript("go", {});
        // The timeout case keeps allocating after CallScript returns, from the message loop, so
        // the test pumps instead of checking at once.
        ASSERT_TRUE(PumpUntil([&] { return !m_site.boxes.empty(); })) << c.what << ": never stopped";
        EXPECT_EQ(m_site.boxes[0].text, kTooMuchMemory) << c.what;
        EXPECT_EQ(m_site.boxes.size(), 1u) << c.what;
        ASSERT_FALSE(Errors().empty()) << c.what;
        EXPECT_EQ(Errors().back().message, "out of memory") << c.what;
        // The page is shown still; when its scripts go past the limit again they stop for
        // good (at once when what they keep is past it even once collected), and the user
        // is not told twice.
        Ptr<IHTMLElement> body;
        ASSERT_TRUE(SUCCEEDED(m_document->get_body(body.Out())) && body) << c.what;
        const std::size_t errors = Errors().size();
        auto* page = static_cast<HtmlDocument*>(m_document.Get());
        // Read before the second go: if the first stop already left the scripts not ready, the
        // second call cannot run and there is nothing to wait for.
        const bool stoppedForGood = !page->Scripts()->Ready();
        CallScript("go", {});
        ASSERT_TRUE(PumpUntil([&] { return stoppedForGood || Errors().size() > errors; }))
            << c.what << ": never stopped again";
        // Either way the page's functions no longer run and Eval no longer gives "1".
        EXPECT_EQ(CallScript("after", {}).vt, VT_BOOL) << c.what;
        EXPECT_NE(Eval("1"), "1") << c.what;
        // The second stop shows no new box.
        EXPECT_EQ(m_site.boxes.size(), 1u) << c.what;
    }
}

TEST_F(ScriptsTest, JsonNestedPastWhatThePageMayHoldIsStoppedBeforeItIsParsed) {
    // The parser's work for 300,000 open brackets is past 64 MB, the arrays it would
    // make are not: only counting that work stops it.
    SetScriptLimits({60000, 64u << 20});
    ASSERT_TRUE(Load("<script>function parse(text){ return JSON.stringify(JSON.parse(text, function (k, v) {\n"
                     "  return typeof v == 'number' ? v * 2 : v; })); }\n"
                     "function deep(){ var s = new Array(300001).join('[') + new Array(300001).join(']');\n"
                     "  try { JSON.parse(s); } catch (e) {} return 1; }\n"
                     "function after(){return 7}</script>"));
    // Brackets inside a string are not nesting, numbers pass through the reviver doubled, and no
    // error is recorded.
    EXPECT_EQ(CallText("parse", {R"({"a":[1,"[[[",{"b":2}]})"}), R"({"a":[2,"[[[",{"b":4}]})");
    EXPECT_TRUE(Errors().empty()) << Errors().front().message;
    VARIANT result = CallScript("deep", {});
    // The stop ends the call before the catch block could return 1.
    EXPECT_EQ(result.vt, VT_BOOL) << "stopped, its catch block not run";
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].message, "out of memory");
    ASSERT_EQ(m_site.boxes.size(), 1u);
    EXPECT_EQ(m_site.boxes[0].text, kTooMuchMemory);
    EXPECT_EQ(CallNumber("after"), 7) << "the page runs on: what it keeps is within its memory";
}

// Mouse down and up at the button's centre reach the page as a click, so the inline handler runs
// with this bound to the button.
TEST_F(ScriptsTest, AClickRunsTheElementsHandlerOnThePage) {
    ASSERT_TRUE(Load("<title>Handlers</title><button id='b' onclick=\"document.getElementById('out').innerText = "
                     "this.id + ' ' + this.tagName + ' in ' + document.title\">Press</button>"
                     "<p id='out'>before</p>"));
    Ptr<IHTMLElement> button(Element("b"));
    ASSERT_TRUE(button);
    LPARAM at = CenterOf(button.Get());
    SendMessage(m_browser->Window(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(m_browser->Window(), WM_LBUTTONUP, 0, at);
    Ptr<IHTMLElement> out(Element("out"));
    BSTR text = nullptr;
    out->get_innerText(&text);
    EXPECT_EQ(Text(text), "b BUTTON in Handlers");
    // A handler that threw would have left an error here.
    EXPECT_TRUE(Errors().empty()) << Errors().front().message;
}

// onsubmit returns the page variable allowed, so setting it through eval decides whether the
// submit navigates; m_events catches the navigation's before entry.
TEST_F(ScriptsTest, ASubmitHandlerReturningFalseKeepsTheFormHere) {
    ASSERT_TRUE(Load("<form id='f' action='next.html' onsubmit='return allowed'>"
                     "<input type='submit' id='go'></form><script>var allowed = false;</script>"));
    m_events.events.clear();
    Ptr<IHTMLElement> go(Element("go"));
    go->click();
    // Nothing was recorded, not even a cancelled BeforeNavigate2: the refused submit never started
    // a navigation.
    EXPECT_TRUE(m_events.events.empty()) << "refused by the page";
    VARIANT ignored = CallScript("eval", {"allowed = true"});
    VariantClear(&ignored);
    go->click();
    ASSERT_FALSE(m_events.events.empty());
    EXPECT_NE(m_events.events.front().find("before:"), std::string::npos);
    EXPECT_NE(m_events.events.front().find("next.html"), std::string::npos);
}

TEST_F(ScriptsTest, AssigningTheLocationNavigatesOnceTheScriptHasReturned) {
    WriteFile("x.html", "<p>next</p>");
    ASSERT_TRUE(Load("<script>function go(){ location.href = 'x.html'; return location.href; }</script>"));
    std::string here = m_folder + "/page.html";
    m_events.events.clear();
    // location.href still reads the old page while go runs, and no navigation event has come yet.
    EXPECT_NE(CallText("go").find(here), std::string::npos) << "still this page while the script runs";
    EXPECT_TRUE(m_events.events.empty());
    MSG message;
    // The navigation starts from the message loop after the call returns; up to 100 rounds of
    // pumping wait for its before and complete entries.
    for (int i = 0; i < 100 && m_events.events.size() < 2; ++i) {
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&message);
    }
    ASSERT_EQ(m_events.events.size(), 2u);
    EXPECT_EQ(m_events.events[0], "before:file://" + m_folder + "/x.html");
    EXPECT_EQ(m_events.events[1], "complete:file://" + m_folder + "/x.html");
}

TEST_F(ScriptsTest, ThePageSeesAndSetsOnlyTheCookiesTheServerLetItHave) {
    PageServer server;
    // /login sets sid as HttpOnly, so the page may neither read nor replace it, though it still
    // goes to the server.
    server.Serve("/login", "<p>in</p>", "text/html", {{"Set-Cookie", "sid=server; Path=/; HttpOnly"}});
    server.Serve("/page.html",
                 "<script>function cookies(){ return document.cookie; }\n"
                 "function replace(){ document.cookie = 'sid=page; path=/'; document.cookie = 'note=1; path=/'; }"
                 "</script>",
                 "text/html", {{"Set-Cookie", "theme=dark; Path=/"}});
    ASSERT_TRUE(Navigate(server.Url("/login")));
    ASSERT_TRUE(Navigate(server.Url("/page.html")));
    EXPECT_EQ(CallText("cookies"), "theme=dark");
    VARIANT ignored = CallScript("replace", {});
    VariantClear(&ignored);
    // The page's own note cookie is kept; its sid=page was not.
    EXPECT_EQ(CallText("cookies"), "theme=dark; note=1");
    // The jar sends sid from the server's cookie alongside both cookies the page could see.
    EXPECT_EQ(CookieHeaderFor(server.Url("/page.html")), "sid=server; theme=dark; note=1");
}

TEST_F(ScriptsTest, AScriptFileFromTheServerRunsInItsPlace) {
    PageServer server;
    server.Serve("/lib.js", "var order = ['first', 'lib'];\nfunction twice(a){ return Number(a) * 2; }",
                 "text/javascript");
    // missing.js gets the server's 404 and the file: source is refused; both become errors, and
    // the other scripts run in order, lib replacing order with its two entries before last is
    // pushed.
    server.Serve("/page.html",
                 "<script>var order = ['first'];</script><script src='lib.js'></script>"
                 "<script src='missing.js'></script><script src='file:///etc/hostname'></script>"
                 "<script>order.push('last'); function seen(){ return order.join(','); }</script>");
    ASSERT_TRUE(Navigate(server.Url("/page.html")));
    EXPECT_EQ(CallText("seen"), "first,lib,last");
    EXPECT_EQ(CallNumber("twice", {"21"}), 42);
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_NE(Errors()[0].message.find("missing.js"), std::string::npos) << Errors()[0].message;
    EXPECT_NE(Errors()[1].message.find("not a web address"), std::string::npos) << Errors()[1].message;
}

TEST_F(ScriptsTest, NoScriptRunsWhenTheHostTurnsThemOff) {
    // The change is announced before Load, so the next page loads with scripts off: alert never
    // reaches the host and add is never defined.
    m_site.downloadControl = DLCTL_NO_SCRIPTS;
    Ptr<IOleControl> control;
    ASSERT_EQ(m_browser->QueryInterface(IID_IOleControl, control.Void()), S_OK);
    control->OnAmbientPropertyChange(DISPID_AMBIENT_DLCONTROL);
    ASSERT_TRUE(Load("<script>alert('ran'); function add(a,b){return Number(a)+Number(b)}</script>"));
    EXPECT_TRUE(m_site.boxes.empty());
    VARIANT result = CallScript("add", {"2", "3"});
    EXPECT_EQ(result.vt, VT_BOOL);
    EXPECT_EQ(result.boolVal, VARIANT_FALSE);
}

}  // namespace
}  // namespace corvale::web::testing
