// Script elements counted apart from the rest of the page, found by number or source,
// read and changed.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// Fixture whose page puts paragraphs and an input before the scripts and nests one script in a
// div, so script numbers count scripts alone: 0 is the external lib.js one, 1 the nested inline
// one, 2 the one with for and event.
class DomScriptsTest : public DomPageTest {
protected:
    // lib.js is written before Load, so the file the first script names is on disk when the page
    // is loaded.
    void LoadScripts() {
        WriteFile("lib.js", "var loaded = 1;");
        Load("<p>a</p><p>b</p><input name='x'><script src='lib.js' type='text/javascript' defer></script>"
             "<div><script type='text/plain'>var inline = 2;</script></div>"
             "<script for='window' event='onload'>start();</script>");
    }
};

TEST_F(DomScriptsTest, NumbersCountScriptsOnlyAndSourcesCompareExactly) {
    LoadScripts();
    // The preset shows whether a call wrote its out argument; the checks after a failing call
    // expect it unchanged.
    CString text = "untouched";
    EXPECT_TRUE(m_ctrl.GetScriptTextByNumber(1, text));
    EXPECT_EQ(text, "var inline = 2;");
    CString src;
    // The source comes back as the attribute's text, "lib.js", not as a full URL.
    EXPECT_TRUE(m_ctrl.GetScriptSrcByNumber(0, src));
    EXPECT_EQ(src, "lib.js");
    CString type;
    EXPECT_TRUE(m_ctrl.GetScriptTypeBySrc("lib.js", type));
    EXPECT_EQ(type, "text/javascript");
    type = "untouched";
    // Sources compare case by case, so "LIB.JS" misses and the failed call leaves type as it was.
    EXPECT_FALSE(m_ctrl.GetScriptTypeBySrc("LIB.JS", type));
    EXPECT_EQ(type, "untouched");
    struct Case {
        const char* src;
        bool found;
        int number;
    } cases[] = {{"lib.js", true, 0}, {"other.js", false, -1}, {"LIB.JS", false, -1}};
    for (const Case& c : cases) {
        // Starting at 6 shows the call writes the number on both paths: 0 for lib.js, and -1 when
        // no source matches.
        int number = 6;
        EXPECT_EQ(m_ctrl.GetScriptNumberBySrc(c.src, number), c.found) << c.src;
        EXPECT_EQ(number, c.number) << c.src;
    }
    CString htmlFor, event;
    // Script 2 is the one with for='window' and event='onload'; its htmlFor property carries the
    // for attribute.
    EXPECT_TRUE(m_ctrl.GetScriptHtmlForByNumber(2, htmlFor));
    EXPECT_TRUE(m_ctrl.GetScriptEventByNumber(2, event));
    EXPECT_EQ(htmlFor, "window");
    EXPECT_EQ(event, "onload");
    text = "untouched";
    // Only three scripts exist, so number 3 fails and text keeps its preset.
    EXPECT_FALSE(m_ctrl.GetScriptTextByNumber(3, text));
    EXPECT_EQ(text, "untouched");
    CString state;
    // Only success is checked for the ready state; its text is not compared.
    EXPECT_TRUE(m_ctrl.GetScriptReadyStateByNumber(0, state));
    EXPECT_TRUE(m_ctrl.GetScriptReadyStateBySrc("lib.js", state));
}

TEST_F(DomScriptsTest, PropertiesAreChangedAndReadBack) {
    LoadScripts();
    bool defer = false;
    // The external script carries defer, so reading it by source turns false into true.
    EXPECT_TRUE(m_ctrl.GetScriptDeferBySrc("lib.js", defer));
    EXPECT_TRUE(defer);
    // Script 1 had no defer attribute; it is set by number and then read back by number.
    EXPECT_TRUE(m_ctrl.SetScriptDeferByNumber(1, true));
    EXPECT_TRUE(m_ctrl.GetScriptDeferByNumber(1, defer));
    EXPECT_TRUE(defer);
    // Clearing by source and reading by number 0 shows both ways reach the same script.
    EXPECT_TRUE(m_ctrl.SetScriptDeferBySrc("lib.js", false));
    EXPECT_TRUE(m_ctrl.GetScriptDeferByNumber(0, defer));
    EXPECT_FALSE(defer);
    defer = true;
    // Number 4 is past the last script, so the call fails and defer keeps the true it was set to.
    EXPECT_FALSE(m_ctrl.GetScriptDeferByNumber(4, defer));
    EXPECT_TRUE(defer);

    EXPECT_TRUE(m_ctrl.SetScriptTextByNumber(1, "var changed = 3;"));
    EXPECT_TRUE(m_ctrl.SetScriptTypeBySrc("lib.js", "module"));
    EXPECT_TRUE(m_ctrl.SetScriptHtmlForBySrc("lib.js", "doc"));
    EXPECT_TRUE(m_ctrl.SetScriptEventBySrc("lib.js", "onclick"));
    EXPECT_TRUE(m_ctrl.SetScriptTextBySrc("lib.js", "x();"));
    EXPECT_TRUE(m_ctrl.SetScriptTypeByNumber(2, "text/other"));
    EXPECT_TRUE(m_ctrl.SetScriptHtmlForByNumber(2, "button"));
    EXPECT_TRUE(m_ctrl.SetScriptEventByNumber(2, "onfocus"));
    // The setters above already reported success, so these reads ignore their results and compare
    // only the text.
    CString value;
    m_ctrl.GetScriptTextByNumber(1, value);
    EXPECT_EQ(value, "var changed = 3;");
    m_ctrl.GetScriptTypeByNumber(0, value);
    EXPECT_EQ(value, "module");
    m_ctrl.GetScriptHtmlForBySrc("lib.js", value);
    EXPECT_EQ(value, "doc");
    m_ctrl.GetScriptEventBySrc("lib.js", value);
    EXPECT_EQ(value, "onclick");
    m_ctrl.GetScriptTextBySrc("lib.js", value);
    EXPECT_EQ(value, "x();");
    m_ctrl.GetScriptTypeByNumber(2, value);
    EXPECT_EQ(value, "text/other");
    // Once script 2's source is changed, the source lookup finds it at number 2; the preset -5
    // shows the number was written.
    EXPECT_TRUE(m_ctrl.SetScriptSrcByNumber(2, "new.js"));
    int number = -5;
    EXPECT_TRUE(m_ctrl.GetScriptNumberBySrc("new.js", number));
    EXPECT_EQ(number, 2);
    // A source that no script has makes the setter fail.
    EXPECT_FALSE(m_ctrl.SetScriptTextBySrc("missing.js", "y"));
}

}  // namespace
}  // namespace corvale::browser::testing
