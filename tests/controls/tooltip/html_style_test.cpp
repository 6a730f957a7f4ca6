/*
 * Checks the tooltip's HTML drawer: its store of CSS rules, the declaration parser that writes
 * sizes, lengths, colours, decorations and boxes into an HtmlStyle, the markup tokenizer and the
 * word and value readers, and the font it selects into a device context. Most tests pass a base
 * style through Declared and compare one field. So each case shows both the value parsed and what
 * an unreadable value leaves untouched. The last test uses a memory canvas because SelectStyleFont
 * works on a real DC.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/tooltip/html_drawer.h"
#include "tests/platform/gdi/canvas_fixture.h"

using corvale::gdi::testing::MemoryCanvas;

namespace {

// The built-in sheet exactly as GetCssStyles returns it after a reset, compared byte for byte with
// its CRLF separators included; it has to change together with the drawer's own default.
const char kDefaultSheet[] =
    "body {font-size: 10pt; color:black; font-family:Verdana}\r\n"
    "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
    "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
    "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
    "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
    "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
    "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
    "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
    "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
    "code {color:#990000; font-family:Arial}\r\n"
    "a:link {text-decoration:none; color:blue}\r\n"
    "a:hover {text-decoration:underline; color:blue}\r\n"
    "sub {font-size:65%; vertical-align:bottom}\r\n"
    "sup {font-size:65%; vertical-align:top}\r\n"
    "big {font-size:125%}\r\n"
    "small {font-size:75%}\r\n"
    ".cpp-comment {color:green; font-style:italic}\r\n";

// Takes the base style by value, so each call starts from its own copy; nested Declared calls
// chain declarations, the inner result becoming the outer base.
HtmlStyle Declared(CPPHtmlDrawer& drawer, const char* declarations, HtmlStyle style = HtmlStyle{}) {
    drawer.ParseCssDeclarations(declarations, style);
    return style;
}

TEST(HtmlStyleTest, DefaultSheetReadsBack) {
    CPPHtmlDrawer drawer;
    drawer.SetCssStyles("x {color:red}");
    // A null sheet restores the default, replacing the one custom rule set just before.
    drawer.SetCssStyles(nullptr);
    EXPECT_STREQ(kDefaultSheet, drawer.GetCssStyles());
    // Selector keys match in any case, so "H1" finds the h1 rule; a missing selector gives null
    // rather than an empty string.
    EXPECT_STREQ("font-size: 14pt; color:black; font-family:Verdana; font-weight:bold", drawer.GetCssStyle("H1"));
    EXPECT_STREQ("color:green; font-style:italic", drawer.GetCssStyle(".cpp-comment"));
    EXPECT_STREQ("text-decoration:underline; color:blue", drawer.GetCssStyle("a:hover"));
    EXPECT_EQ(nullptr, drawer.GetCssStyle("table"));
    HtmlStyle pre;
    // Applying the pre rule lowers the face name and drops its quotes, and its background colour
    // switches the background mode to OPAQUE.
    drawer.ApplyCssStyle("pre", pre);
    EXPECT_STREQ("courier", pre.sFaceFont);
    EXPECT_EQ(OPAQUE, pre.nBkMode);
    EXPECT_EQ(RGB(0xfb, 0xed, 0xbb), pre.crBkgnd);
}

TEST(HtmlStyleTest, SheetRulesAndTheirKeys) {
    CPPHtmlDrawer drawer;
    // A rule's key is the text before the first space, so "h1, h2" is stored under "h1," and
    // neither h1 nor h2 gets a rule; ".Note" is stored lower-cased, and the unclosed "broken" rule
    // and the trailing word leave no entry.
    drawer.SetCssStyles("h1, h2 {color:red}\n.Note{color:blue}\nbroken {color:red\nlast");
    EXPECT_STREQ("color:red", drawer.GetCssStyle("h1,"));
    EXPECT_EQ(nullptr, drawer.GetCssStyle("h1"));
    EXPECT_EQ(nullptr, drawer.GetCssStyle("h2"));
    EXPECT_STREQ("color:blue", drawer.GetCssStyle(".note"));
    EXPECT_EQ(nullptr, drawer.GetCssStyle("broken"));
    // Keys set here are case-insensitive as well: the lower-case "td" that follows replaces this
    // entry, and removing "TD" deletes it.
    drawer.SetCssStyle("Td", "color:green");
    EXPECT_STREQ("color:green", drawer.GetCssStyle("TD"));
    drawer.SetCssStyle("td", "color:white");
    EXPECT_STREQ("color:white", drawer.GetCssStyle("td"));
    drawer.RemoveCssStyle("TD");
    EXPECT_EQ(nullptr, drawer.GetCssStyle("td"));
    HtmlStyle style;
    // An unknown selector leaves the style as constructed, with black text.
    drawer.ApplyCssStyle("nothing", style);
    EXPECT_EQ(RGB(0, 0, 0), style.crText);
}

// From a base of 20, percentages scale it (65% gives 13, 500% gives 100), bare 3 and 7 give 12 and
// 36 while bare 12 stays 12, 10pt becomes 13 by 10 * 96 / 72 = 13.3 truncated, 2pc is 24pt or 32,
// and "0x10" reads as hexadecimal 16. An empty value keeps 20, the sign is dropped (+5px gives 5,
// -3px gives 3), and results stay between 1 and 400.
TEST(HtmlStyleTest, FontSizes) {
    CPPHtmlDrawer drawer;
    HtmlStyle twenty;
    twenty.nSizeFont = 20;
    struct Case {
        const char* declaration;
        int size;
    };
    const Case cases[] = {{"font-size: 65%", 13}, {"font-size: 3", 12},    {"font-size: 12", 12},
                          {"font-size: 10pt", 13}, {"font-size: 1in", 96},  {"font-size: 7", 36},
                          {"font-size: 15px", 15}, {"font-size: 2pc", 32},  {"font-size: 0x10", 16},
                          {"font-size: ", 20},     {"font-size: +5px", 5},  {"font-size: 99999999999999in", 400},
                          {"font-size: 0", 1},     {"font-size: -3px", 3}, {"font-size: 500%", 100}};
    for (const Case& c : cases)
        EXPECT_EQ(c.size, Declared(drawer, c.declaration, twenty).nSizeFont) << c.declaration;
}

// Against a reference of 100: 2cm is 2 / 2.54 * 96 = 75.6 and 10mm is 37.8, both truncated; 72pt
// is 96 and 1pc is 16; "010" reads as octal 8; 50% is half the reference, and an empty value gives
// the reference itself.
TEST(HtmlStyleTest, LengthsInEveryUnit) {
    CPPHtmlDrawer drawer;
    struct Case {
        const char* value;
        int length;
    };
    const Case cases[] = {{"2cm", 75}, {"10mm", 37}, {"72pt", 96}, {"1pc", 16}, {"010", 8}, {"50%", 50}, {"", 100}};
    for (const Case& c : cases)
        EXPECT_EQ(c.length, drawer.ParseLength(c.value, 100, FALSE)) << c.value;
}

// The base text colour is green, so any case that still expects RGB(0, 128, 0) is one the parser
// leaves alone: three-digit "#F00", "lightgray", "grey" and unknown names. A bare number is taken
// as a COLORREF, so 255 and 0x0000ff (255 again) both give red, the low byte. In declarations
// colour names match in any case.
TEST(HtmlStyleTest, Colours) {
    CPPHtmlDrawer drawer;
    HtmlStyle green;
    green.crText = RGB(0, 128, 0);
    struct Case {
        const char* declaration;
        COLORREF color;
    };
    const Case cases[] = {{"color:#FF0000", RGB(255, 0, 0)}, {"color:#F00", RGB(0, 128, 0)},
                          {"color:255", RGB(255, 0, 0)},     {"color:Red", RGB(255, 0, 0)},
                          {"color:darkgray", RGB(169, 169, 169)}, {"color:lightgray", RGB(0, 128, 0)},
                          {"color:lightgrey", RGB(211, 211, 211)}, {"color:grey", RGB(0, 128, 0)},
                          {"color:nosuch", RGB(0, 128, 0)},  {"color:0x0000ff", RGB(255, 0, 0)}};
    for (const Case& c : cases)
        EXPECT_EQ(c.color, Declared(drawer, c.declaration, green).crText) << c.declaration;
    // Tag attributes are looked up as written: only lower-case names are known.
    EXPECT_EQ(RGB(1, 1, 1), drawer.ParseColor("Red", RGB(1, 1, 1)));
    // System colour names resolve through GetSysColor when parsed.
    EXPECT_EQ(::GetSysColor(COLOR_INFOBK), drawer.ParseColor("infobackground", 0));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), drawer.ParseColor("buttonface", 0));
    // Names added by SetNamedColor are looked up case-sensitively: "mine" misses and returns the
    // given default.
    drawer.SetNamedColor("Mine", RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), drawer.GetNamedColor("Mine", 0));
    EXPECT_EQ(RGB(9, 9, 9), drawer.GetNamedColor("mine", RGB(9, 9, 9)));
}

TEST(HtmlStyleTest, BackgroundDecorationsAndKeywords) {
    CPPHtmlDrawer drawer;
    HtmlStyle opaque;
    opaque.nBkMode = OPAQUE;
    opaque.crBkgnd = RGB(1, 2, 3);
    // "transparent" changes only the mode; the earlier colour stays in crBkgnd.
    HtmlStyle transparent = Declared(drawer, "background-color: transparent", opaque);
    EXPECT_EQ(TRANSPARENT, transparent.nBkMode);
    EXPECT_EQ(RGB(1, 2, 3), transparent.crBkgnd);
    // A colour on a default style switches its mode to OPAQUE.
    HtmlStyle white = Declared(drawer, "background-color: white");
    EXPECT_EQ(OPAQUE, white.nBkMode);
    EXPECT_EQ(RGB(255, 255, 255), white.crBkgnd);

    // Comma-separated decorations are each applied, and "none" clears those set before, here
    // line-through.
    HtmlStyle both = Declared(drawer, "text-decoration: underline,overline");
    EXPECT_EQ(1, both.bUnderlineFont);
    EXPECT_EQ(1, both.bOverlineFont);
    EXPECT_EQ(0, both.bStrikeOutFont);
    HtmlStyle none = Declared(drawer, "text-decoration: none", Declared(drawer, "text-decoration: line-through"));
    EXPECT_EQ(0, none.bStrikeOutFont);

    EXPECT_EQ(600, Declared(drawer, "font-weight: 600").nWeightFont);
    // An empty weight resets a bold base to 400; "bolder" gives 900, and a number above 1000 is
    // capped at 1000.
    EXPECT_EQ(400, Declared(drawer, "font-weight: ", Declared(drawer, "font-weight: bold")).nWeightFont);
    EXPECT_EQ(900, Declared(drawer, "font-weight: bolder").nWeightFont);
    EXPECT_EQ(1000, Declared(drawer, "font-weight: 123456").nWeightFont);
    EXPECT_EQ(1, Declared(drawer, "font-style: oblique").bItalicFont);
    EXPECT_EQ(HtmlStyle::ALIGN_CENTER, Declared(drawer, "text-align: center").nHorzAlign);
    EXPECT_EQ(HtmlStyle::ALIGN_VCENTER, Declared(drawer, "vertical-align: middle").nVertAlign);
    EXPECT_EQ(HtmlStyle::TEXT_TRANSFORM_CAPITALIZE, Declared(drawer, "text-transform: capitalize").nTextTransform);
    EXPECT_EQ(HtmlStyle::BORDER_DOUBLE, Declared(drawer, "border-style: double").nBorderStyle);
    HtmlStyle border = Declared(drawer, "border-width: 8px; border-color: #0000ff");
    EXPECT_EQ(8, border.nBorderWidth);
    EXPECT_EQ(RGB(0, 0, 255), border.crBorderDark);
    // From a width of 8, "thin" gives 6, and "thick" given through the size property gives 10.
    EXPECT_EQ(6, Declared(drawer, "border-width: thin", border).nBorderWidth);
    EXPECT_EQ(10, Declared(drawer, "size: thick", border).nBorderWidth);
    HtmlStyle margins = Declared(drawer, "margin-left: 1px; margin-right: 2px; margin-top:3px; margin-bottom:4px;"
                                         "padding-left:5px;padding-right:6px;padding-top:7px;padding-bottom:8px");
    EXPECT_EQ(1, margins.nMarginLeft);
    EXPECT_EQ(4, margins.nMarginBottom);
    EXPECT_EQ(5, margins.nPaddingLeft);
    EXPECT_EQ(8, margins.nPaddingBottom);
    // Margins are capped at 10000.
    EXPECT_EQ(10000, Declared(drawer, "margin-left: 99999999").nMarginLeft);
    // Effect names map to numbers, -1 for transparent; an empty string returns the given default,
    // and a digit string returns its own value.
    EXPECT_EQ(14, drawer.ParseBackgroundEffect("hardbump", 0));
    EXPECT_EQ(-1, drawer.ParseBackgroundEffect("transparent", 0));
    EXPECT_EQ(3, drawer.ParseBackgroundEffect("", 3));
    EXPECT_EQ(9, drawer.ParseBackgroundEffect("9", 3));
}

// Letters: b bold, i italic, u underline, o overline; a minus clears the letters after it and a
// plus sets them, so "-b+i" takes a weight of 700 to 400 and sets italic. In "-xu o" the unknown x
// is skipped, u is still cleared, and o after the space is set.
TEST(HtmlStyleTest, FontStyleLetters) {
    CPPHtmlDrawer drawer;
    drawer.SetDefaultStyle();
    drawer.GetStyle().nWeightFont = 700;
    drawer.ApplyFontStyleLetters("-b+i");
    EXPECT_EQ(400, drawer.GetStyle().nWeightFont);
    EXPECT_EQ(1, drawer.GetStyle().bItalicFont);
    drawer.SetDefaultStyle();
    drawer.ApplyFontStyleLetters("bu");
    EXPECT_EQ(700, drawer.GetStyle().nWeightFont);
    EXPECT_EQ(1, drawer.GetStyle().bUnderlineFont);
    drawer.ApplyFontStyleLetters("-xu o");
    EXPECT_EQ(0, drawer.GetStyle().bUnderlineFont);
    EXPECT_EQ(1, drawer.GetStyle().bOverlineFont);
}

TEST(HtmlStyleTest, TextRunsAndTags) {
    CPPHtmlDrawer drawer;
    struct Token {
        std::string text;
        std::string tag;
    };
    // Splits markup into text and tag pairs by calling ReadTextRun until the index reaches the
    // end; ReadTextRun advances the index itself.
    auto tokens = [&](const char* markup) {
        std::vector<Token> out;
        CString text = markup;
        int index = 0;
        while (index < text.GetLength()) {
            CString tag;
            CString run = drawer.ReadTextRun(text, index, tag);
            out.push_back({std::string(run), std::string(tag)});
        }
        return out;
    };
    // "<<" reads as a literal '<', so the first run is "a<b" and ends at tag i. With control
    // characters as tags, the newline comes back as a tag of its own with empty text, and a '<' at
    // the very end stays in the text.
    auto a = tokens("a<<b<i>c</i>\nd<");
    ASSERT_EQ(4u, a.size());
    EXPECT_EQ("a<b", a[0].text);
    EXPECT_EQ("i", a[0].tag);
    EXPECT_EQ("c", a[1].text);
    EXPECT_EQ("/i", a[1].tag);
    EXPECT_EQ("", a[2].text);
    EXPECT_EQ("\n", a[2].tag);
    EXPECT_EQ("d<", a[3].text);
    EXPECT_EQ("", a[3].tag);
    // With control characters off, tab, CR and LF are dropped from the text, and the unclosed
    // "<font color=red" at the end is returned as the tag.
    drawer.SetControlCharsAsTags(FALSE);
    auto b = tokens("x\ty\r\nz<font color=red");
    ASSERT_EQ(1u, b.size());
    EXPECT_EQ("xyz", b[0].text);
    EXPECT_EQ("font color=red", b[0].tag);
    // MarkupLiteral doubles each '<', which the "<<" reading above turns back into one.
    EXPECT_STREQ("a<<b <<<<", CPPHtmlDrawer::MarkupLiteral("a<b <<"));
}

TEST(HtmlStyleTest, ValuesAndWords) {
    // ReadWord stops at a space or '='. ReadValue skips the separators and the '=' and strips the
    // quotes from a quoted value. It keeps an unquoted value up to the next space, its ';'
    // included. It returns empty for an unclosed quote, or when no '=' follows.
    CString text = "name = \"a b\" next=plain; last=\"open";
    int index = 0;
    EXPECT_STREQ("name", CPPHtmlDrawer::ReadWord(text, index));
    EXPECT_STREQ("a b", CPPHtmlDrawer::ReadValue(text, index, " ", '='));
    EXPECT_STREQ("next", CPPHtmlDrawer::ReadWord(text, index));
    EXPECT_STREQ("plain;", CPPHtmlDrawer::ReadValue(text, index, " ", '='));
    EXPECT_STREQ("last", CPPHtmlDrawer::ReadWord(text, index));
    EXPECT_STREQ("", CPPHtmlDrawer::ReadValue(text, index, " ", '='));
    int none = 0;
    EXPECT_STREQ("", CPPHtmlDrawer::ReadValue("novalue", none, " ", '='));
}

// SelectStyleFont copies size, weight and italic into the LOGFONT (the height positive, as given)
// and sets the text colour on the DC. It cuts the face name to 31 bytes, the LOGFONT's 32 less the
// terminator.
TEST(HtmlStyleTest, SelectedFontFollowsTheStyleAndCutsLongFaceNames) {
    CPPHtmlDrawer drawer;
    MemoryCanvas canvas(10, 10);
    CDC* dc = CDC::FromHandle(canvas.dc());
    drawer.SetDefaultStyle();
    HtmlStyle& style = drawer.GetStyle();
    style.nSizeFont = 20;
    style.nWeightFont = 700;
    style.bItalicFont = 1;
    style.crText = RGB(1, 2, 3);
    // 30 ASCII bytes and then a two-byte character that would straddle the limit.
    style.sFaceFont = CString(std::string(30, 'F').c_str()) + "\xC3\xA9" + "tail";
    drawer.SelectStyleFont(dc);
    const LOGFONT& lf = drawer.GetLogFont();
    EXPECT_EQ(20, lf.lfHeight);
    EXPECT_EQ(700, lf.lfWeight);
    EXPECT_EQ(1, lf.lfItalic);
    // 30 bytes plus the two-byte character make 32, over the limit of 31, so the whole character
    // is dropped rather than half of it, leaving 30.
    EXPECT_EQ(30u, std::string(lf.lfFaceName).size());
    EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(canvas.dc()));
    style.sFaceFont = CString(std::string(40, 'G').c_str());
    drawer.SelectStyleFont(dc);
    // A name of single-byte characters is cut at exactly 31.
    EXPECT_EQ(31u, std::string(drawer.GetLogFont().lfFaceName).size());
}

}  // namespace
