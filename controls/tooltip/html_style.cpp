// The style layer of the markup drawer: style sheets, declarations, value grammars,
// named colours, fonts and resource strings.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "controls/tooltip/html_drawer.h"
#include "controls/tooltip/markup_limits.h"

namespace {

// Pairs a colour keyword with its value packed as 0xRRGGBB. InitNamedColors unpacks it into a
// COLORREF, whose bytes run the other way.
struct NamedColor {
    const char* name;
    DWORD rgb;  // 0xRRGGBB as the colour keywords are written
};

// The colour keywords, each once in its "gray" form (and "lightgrey" in its "grey" form).
const NamedColor kColorKeywords[] = {
    {"aliceblue", 0xF0F8FF}, {"antiquewhite", 0xFAEBD7}, {"aqua", 0x00FFFF}, {"aquamarine", 0x7FFFD4},
    {"azure", 0xF0FFFF}, {"beige", 0xF5F5DC}, {"bisque", 0xFFE4C4}, {"black", 0x000000},
    {"blanchedalmond", 0xFFEBCD}, {"blue", 0x0000FF}, {"blueviolet", 0x8A2BE2}, {"brown", 0xA52A2A},
    {"burlywood", 0xDEB887}, {"cadetblue", 0x5F9EA0}, {"chartreuse", 0x7FFF00}, {"chocolate", 0xD2691E},
    {"coral", 0xFF7F50}, {"cornflowerblue", 0x6495ED}, {"cornsilk", 0xFFF8DC}, {"crimson", 0xDC143C},
    {"cyan", 0x00FFFF}, {"darkblue", 0x00008B}, {"darkcyan", 0x008B8B}, {"darkgoldenrod", 0xB8860B},
    {"darkgray", 0xA9A9A9}, {"darkgreen", 0x006400}, {"darkkhaki", 0xBDB76B}, {"darkmagenta", 0x8B008B},
    {"darkolivegreen", 0x556B2F}, {"darkorange", 0xFF8C00}, {"darkorchid", 0x9932CC}, {"darkred", 0x8B0000},
    {"darksalmon", 0xE9967A}, {"darkseagreen", 0x8FBC8F}, {"darkslateblue", 0x483D8B},
    {"darkslategray", 0x2F4F4F}, {"darkturquoise", 0x00CED1}, {"darkviolet", 0x9400D3}, {"deeppink", 0xFF1493},
    {"deepskyblue", 0x00BFFF}, {"dimgray", 0x696969}, {"dodgerblue", 0x1E90FF}, {"firebrick", 0xB22222},
    {"floralwhite", 0xFFFAF0}, {"forestgreen", 0x228B22}, {"fuchsia", 0xFF00FF}, {"gainsboro", 0xDCDCDC},
    {"ghostwhite", 0xF8F8FF}, {"gold", 0xFFD700}, {"goldenrod", 0xDAA520}, {"gray", 0x808080},
    {"green", 0x008000}, {"greenyellow", 0xADFF2F}, {"honeydew", 0xF0FFF0}, {"hotpink", 0xFF69B4},
    {"indianred", 0xCD5C5C}, {"indigo", 0x4B0082}, {"ivory", 0xFFFFF0}, {"khaki", 0xF0E68C},
    {"lavender", 0xE6E6FA}, {"lavenderblush", 0xFFF0F5}, {"lawngreen", 0x7CFC00}, {"lemonchiffon", 0xFFFACD},
    {"lightblue", 0xADD8E6}, {"lightcoral", 0xF08080}, {"lightcyan", 0xE0FFFF},
    {"lightgoldenrodyellow", 0xFAFAD2}, {"lightgreen", 0x90EE90}, {"lightgrey", 0xD3D3D3},
    {"lightpink", 0xFFB6C1}, {"lightsalmon", 0xFFA07A}, {"lightseagreen", 0x20B2AA}, {"lightskyblue", 0x87CEFA},
    {"lightslategray", 0x778899}, {"lightsteelblue", 0xB0C4DE}, {"lightyellow", 0xFFFFE0}, {"lime", 0x00FF00},
    {"limegreen", 0x32CD32}, {"linen", 0xFAF0E6}, {"magenta", 0xFF00FF}, {"maroon", 0x800000},
    {"mediumaquamarine", 0x66CDAA}, {"mediumblue", 0x0000CD}, {"mediumorchid", 0xBA55D3},
    {"mediumpurple", 0x9370DB}, {"mediumseagreen", 0x3CB371}, {"mediumslateblue", 0x7B68EE},
    {"mediumspringgreen", 0x00FA9A}, {"mediumturquoise", 0x48D1CC}, {"mediumvioletred", 0xC71585},
    {"midnightblue", 0x191970}, {"mintcream", 0xF5FFFA}, {"mistyrose", 0xFFE4E1}, {"moccasin", 0xFFE4B5},
    {"navajowhite", 0xFFDEAD}, {"navy", 0x000080}, {"oldlace", 0xFDF5E6}, {"olive", 0x808000},
    {"olivedrab", 0x6B8E23}, {"orange", 0xFFA500}, {"orangered", 0xFF4500}, {"orchid", 0xDA70D6},
    {"palegoldenrod", 0xEEE8AA}, {"palegreen", 0x98FB98}, {"paleturquoise", 0xAFEEEE},
    {"palevioletred", 0xDB7093}, {"papayawhip", 0xFFEFD5}, {"peachpuff", 0xFFDAB9}, {"peru", 0xCD853F},
    {"pink", 0xFFC0CB}, {"plum", 0xDDA0DD}, {"powderblue", 0xB0E0E6}, {"purple", 0x800080},
    {"red", 0xFF0000}, {"rosybrown", 0xBC8F8F}, {"royalblue", 0x4169E1}, {"saddlebrown", 0x8B4513},
    {"salmon", 0xFA8072}, {"sandybrown", 0xF4A460}, {"seagreen", 0x2E8B57}, {"seashell", 0xFFF5EE},
    {"sienna", 0xA0522D}, {"silver", 0xC0C0C0}, {"skyblue", 0x87CEEB}, {"slateblue", 0x6A5ACD},
    {"slategray", 0x708090}, {"snow", 0xFFFAFA}, {"springgreen", 0x00FF7F}, {"steelblue", 0x4682B4},
    {"tan", 0xD2B48C}, {"teal", 0x008080}, {"thistle", 0xD8BFD8}, {"tomato", 0xFF6347},
    {"turquoise", 0x40E0D0}, {"violet", 0xEE82EE}, {"wheat", 0xF5DEB3}, {"white", 0xFFFFFF},
    {"whitesmoke", 0xF5F5F5}, {"yellow", 0xFFFF00}, {"yellowgreen", 0x9ACD32},
};

// Pairs a system colour keyword with a GetSysColor index. The colour is read only when
// InitNamedColors runs, so the map holds the system colours as they were at that moment.
struct SystemColorName {
    const char* name;
    int index;
};

// These names go into the same map as the colour keywords and are added after them, so a name
// found in both tables would end up with its system colour.
const SystemColorName kSystemColors[] = {
    {"activeborder", COLOR_ACTIVEBORDER},
    {"activecaption", COLOR_ACTIVECAPTION},
    {"appworkspace", COLOR_APPWORKSPACE},
    {"background", COLOR_BACKGROUND},
    {"buttonface", COLOR_BTNFACE},
    {"buttonhighlight", COLOR_BTNHIGHLIGHT},
    {"buttonshadow", COLOR_BTNSHADOW},
    {"buttontext", COLOR_BTNTEXT},
    {"captiontext", COLOR_CAPTIONTEXT},
    {"graytext", COLOR_GRAYTEXT},
    {"highlight", COLOR_HIGHLIGHT},
    {"highlighttext", COLOR_HIGHLIGHTTEXT},
    {"inactiveborder", COLOR_INACTIVEBORDER},
    {"inactivecaption", COLOR_INACTIVECAPTION},
    {"inactivecaptiontext", COLOR_INACTIVECAPTIONTEXT},
    {"infobackground", COLOR_INFOBK},
    {"infotext", COLOR_INFOTEXT},
    {"menu", COLOR_MENU},
    {"menutext", COLOR_MENUTEXT},
    {"scrollbar", COLOR_SCROLLBAR},
    {"threeddarkshadow", COLOR_3DDKSHADOW},
    {"threedface", COLOR_3DFACE},
    {"threedhighlight", COLOR_3DHIGHLIGHT},
    {"threedlightshadow", COLOR_3DLIGHT},
    {"threedshadow", COLOR_3DSHADOW},
    {"window", COLOR_WINDOW},
    {"windowframe", COLOR_WINDOWFRAME},
    {"windowtext", COLOR_WINDOWTEXT},
};

// Holds one rule per entry. SetDefaultCssStyles joins them with CRLF and runs them through the
// same parser as any user sheet, so selectors such as "a:link" and ".cpp-comment" are stored as
// written, only lower-cased. Percent sizes (h6, sub, sup, big, small) scale whatever size is
// current when the rule is applied.
const char* const kDefaultCssLines[] = {
    "body {font-size: 10pt; color:black; font-family:Verdana}",
    "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
    "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}",
    "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
    "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}",
    "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
    "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
    "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}",
    "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}",
    "code {color:#990000; font-family:Arial}",
    "a:link {text-decoration:none; color:blue}",
    "a:hover {text-decoration:underline; color:blue}",
    "sub {font-size:65%; vertical-align:bottom}",
    "sup {font-size:65%; vertical-align:top}",
    "big {font-size:125%}",
    "small {font-size:75%}",
    ".cpp-comment {color:green; font-style:italic}",
};

// The HTML font sizes 1 to 7 in pixels.
const int kHtmlFontSizes[] = {8, 10, 12, 14, 18, 24, 36};

// Lower-cases ASCII letters only; other bytes pass through unchanged, and a null pointer gives an
// empty string. Style map keys go through it, so selector lookups ignore ASCII case.
std::string Lower(LPCTSTR text) {
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// strchr finds the terminator too: a NUL byte is in no set.
bool InSet(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

// Letters, digits and '.' start a word. A scan therefore lands on ".cpp-comment" at its dot but
// skips '#', '-', ':', quotes and braces, so a word that begins with '-' loses the hyphen.
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
}

// strtoul of the whole value, held to 32 bits as a COLORREF or a count is.
unsigned long ReadUnsigned(const char* text) {
    // Base 0 lets the text pick its radix: "0x1F" reads as 31, "010" as octal 8 and "255" as
    // decimal. Reading stops at the first character that fits none of these.
    unsigned long value = std::strtoul(text, nullptr, 0);
    return std::min<unsigned long>(value, 0xFFFFFFFFul);
}

// atoi without its overflow: the number read, held to the range of an int.
long long ReadInteger(const char* text) {
    // Reads base 10 and stops at the first non-digit, so "12.5" gives 12 and "abc" gives 0. The
    // result is then clamped to plus or minus kMarkupMaxNumber.
    long long value = std::strtoll(text, nullptr, 10);
    return std::clamp<long long>(value, -kMarkupMaxNumber, kMarkupMaxNumber);
}

}  // namespace

// ---------------------------------------------------------------- style sheets

void CPPHtmlDrawer::SetDefaultCssStyles() {
    CString sheet;
    for (const char* line : kDefaultCssLines) {
        sheet += line;
        sheet += "\r\n";
    }
    // SetCssStyles clears the map first, so the defaults replace any sheet set earlier rather than
    // adding to it.
    SetCssStyles(sheet);
}

void CPPHtmlDrawer::SetCssStyles(LPCTSTR lpszCssStyles) {
    // Clearing first makes every sheet a full replacement; a selector left out of the new text no
    // longer exists. A null pointer loads the defaults, which call back here with a non-null
    // string, so the recursion stops after one level. An empty string leaves the map empty.
    m_mapStyles.clear();
    if (!lpszCssStyles) {
        SetDefaultCssStyles();
        return;
    }
    m_strCssStyles = lpszCssStyles;
    // m_strCssStyles keeps the text the map was last built from. SetCssStyle and RemoveCssStyle
    // change the map without touching that text.
    ParseCssText(m_strCssStyles);
}

// Reads "selector { declarations }" rules in order. For "h1 {font-size: 14pt}": SkipToWord stops
// on 'h', SeekToChars stops on the space after "h1", the next seek stops on '{' and the last on
// '}'. SetCssStyle then gets "h1" with "font-size: 14pt". The index rests on '}', which the next
// SkipToWord passes over.
void CPPHtmlDrawer::ParseCssText(const CString& str) {
    int nIndex = 0;
    const int length = str.GetLength();
    while (nIndex < length) {
        if (!SkipToWord(str, nIndex))
            break;
        const int begin = nIndex;
        TCHAR found = SeekToChars(str, nIndex, " {");
        // When neither a space nor a brace is left, SeekToChars puts the index at the end, so this
        // continue ends the loop.
        if (!found || nIndex == begin)
            continue;
        CString selector = str.Mid(begin, nIndex - begin);
        if (found != ' ')
            --nIndex;
        if (!SeekToChars(str, nIndex, "{"))
            break;
        const int open = nIndex;
        // An empty body "{}" is not stored. A rule with no closing '}' is dropped, because the
        // index is then at the end. A selector that appears twice keeps its last body, since
        // SetCssStyle assigns into the map.
        if (SeekToChars(str, nIndex, "}") && nIndex > open + 1)
            SetCssStyle(selector, str.Mid(open + 1, nIndex - open - 1));
    }
}

// A non-null DLL path, even an empty one, reads the string through GetDllString; a null path reads
// the application's own string table. An unreadable id gives an empty but non-null text, so the
// map ends up empty rather than falling back to the defaults.
void CPPHtmlDrawer::SetCssStylesFromResource(UINT nID, LPCTSTR lpszPathDll) {
    SetCssStyles(lpszPathDll ? GetDllString(nID, lpszPathDll) : GetResString(nID));
}

void CPPHtmlDrawer::SetCssStyle(LPCTSTR lpszSelector, LPCTSTR lpszDeclarations) {
    // The selector is stored lower-cased and a null declaration text is stored as empty. An
    // existing entry with the same selector is overwritten.
    m_mapStyles[Lower(lpszSelector)] = lpszDeclarations ? lpszDeclarations : "";
}

// The returned pointer refers to text held in the map. It stays usable only while that entry is
// not changed or removed and the map is not cleared, as SetCssStyles does.
LPCTSTR CPPHtmlDrawer::GetCssStyle(LPCTSTR lpszSelector) const {
    auto it = m_mapStyles.find(Lower(lpszSelector));
    return it == m_mapStyles.end() ? nullptr : static_cast<LPCTSTR>(it->second);
}

void CPPHtmlDrawer::RemoveCssStyle(LPCTSTR lpszSelector) { m_mapStyles.erase(Lower(lpszSelector)); }

// A selector with no rule leaves the style untouched. When several selectors are applied one after
// another, the later one wins field by field.
void CPPHtmlDrawer::ApplyCssStyle(LPCTSTR lpszSelector, HtmlStyle& style) {
    if (LPCTSTR declarations = GetCssStyle(lpszSelector))
        ParseCssDeclarations(declarations, style);
}

// The whole text is lower-cased first, so names, keywords and colour names match in any case, and
// font faces arrive lower-cased too. Each pass reads a name up to a space or ':', then a value
// after ':' up to ';'. For "font-size: 14pt; color:black", the first pass gives "font-size" and
// "14pt" with the index on ';', and SkipToWord then moves to 'c'. Unknown properties are read and
// ignored. A name with no ':' gets an empty value, which resets keyword properties and keeps
// colours and lengths.
void CPPHtmlDrawer::ParseCssDeclarations(CString str, HtmlStyle& style) {
    str.MakeLower();
    if (str.IsEmpty())
        return;
    int nIndex = 0;
    while (nIndex < str.GetLength()) {
        if (!SkipToWord(str, nIndex))
            break;
        const int begin = nIndex;
        // A property name with neither a space nor a ':' after it ends the parse.
        if (!SeekToChars(str, nIndex, " :"))
            break;
        CString property = str.Mid(begin, nIndex - begin);
        CString value = ReadValue(str, nIndex, ";", ':');
        if (property == "font-size") {
            // TRUE makes a bare 1 to 7 an HTML size, so ParseLength turns "3" into 12 pixels;
            // "65%" of a current 16 gives 10.
            style.nSizeFont = HoldFontSize(ParseLength(value, style.nSizeFont, TRUE));
        } else if (property == "font-family") {
            // An empty value keeps the current face. Quotes around a family name are removed by
            // ReadValue.
            if (!value.IsEmpty())
                style.sFaceFont = value;
        } else if (property == "font-style") {
            style.bItalicFont = ParseFontStyle(value, style.bItalicFont);
        } else if (property == "font-weight") {
            style.nWeightFont = ParseFontWeight(value, style.nWeightFont);
        } else if (property == "text-align") {
            style.nHorzAlign = ParseHorzAlign(value, style.nHorzAlign);
        } else if (property == "text-transform") {
            style.nTextTransform = ParseTextTransform(value, style.nTextTransform);
        } else if (property == "color") {
            style.crText = ParseColor(value, style.crText);
        } else if (property == "background-color") {
            // "transparent" only changes the background mode and keeps the stored colour. Any
            // other value turns the background opaque, and an unrecognised colour then paints with
            // the colour already held.
            if (value == "transparent") {
                style.nBkMode = TRANSPARENT;
            } else {
                style.nBkMode = OPAQUE;
                style.crBkgnd = ParseColor(value, style.crBkgnd);
            }
        } else if (property == "text-decoration") {
            // The value may hold several words. ParseTextDecoration writes the flags straight into
            // the style.
            ParseTextDecoration(value, style);
        } else if (property == "vertical-align") {
            style.nVertAlign = ParseVertAlign(value, style.nVertAlign);
        } else if (property == "border-color") {
            // One colour serves both the light and the dark edges.
            style.crBorderLight = ParseColor(value, style.crBorderLight);
            style.crBorderDark = style.crBorderLight;
        } else if (property == "border-width" || property == "size") {
            // "size" uses the same grammar as "border-width".
            style.nBorderWidth = ParseBorderWidth(value, style.nBorderWidth);
        } else if (property == "border-style") {
            style.nBorderStyle = ParseBorderStyle(value, style.nBorderStyle);
        } else if (property == "margin-left") {
            // FALSE keeps bare numbers as pixels, so "3" means 3 here, for margins and paddings
            // alike. A percentage is taken of the current value.
            style.nMarginLeft = HoldLength(ParseLength(value, style.nMarginLeft, FALSE));
        } else if (property == "margin-right") {
            style.nMarginRight = HoldLength(ParseLength(value, style.nMarginRight, FALSE));
        } else if (property == "margin-top") {
            style.nMarginTop = HoldLength(ParseLength(value, style.nMarginTop, FALSE));
        } else if (property == "margin-bottom") {
            style.nMarginBottom = HoldLength(ParseLength(value, style.nMarginBottom, FALSE));
        } else if (property == "padding-left") {
            style.nPaddingLeft = HoldLength(ParseLength(value, style.nPaddingLeft, FALSE));
        } else if (property == "padding-right") {
            style.nPaddingRight = HoldLength(ParseLength(value, style.nPaddingRight, FALSE));
        } else if (property == "padding-top") {
            style.nPaddingTop = HoldLength(ParseLength(value, style.nPaddingTop, FALSE));
        } else if (property == "padding-bottom") {
            style.nPaddingBottom = HoldLength(ParseLength(value, style.nPaddingBottom, FALSE));
        }
    }
}

// ---------------------------------------------------------------- colours

void CPPHtmlDrawer::InitNamedColors() {
    // Unpacks the 0xRRGGBB value into RGB(). For example, {"red", 0xFF0000} becomes RGB(0xFF, 0,
    // 0), which as a COLORREF is 0x0000FF.
    for (const NamedColor& c : kColorKeywords)
        SetNamedColor(c.name, RGB((c.rgb >> 16) & 0xFF, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF));
    // Each value is read once, here; later system colour changes reach the map only if this runs
    // again.
    for (const SystemColorName& c : kSystemColors)
        SetNamedColor(c.name, ::GetSysColor(c.index));
}

void CPPHtmlDrawer::SetNamedColor(LPCTSTR lpszName, COLORREF color) {
    // A null name is stored under the empty key. Names are not lower-cased here, but declarations
    // are lower-cased before lookup, so a name set with capitals cannot be reached from a style
    // sheet.
    m_mapColors[lpszName ? lpszName : ""] = color;
}

COLORREF CPPHtmlDrawer::GetNamedColor(LPCTSTR lpszName, COLORREF crDefault) const {
    auto it = m_mapColors.find(lpszName ? lpszName : "");
    return it == m_mapColors.end() ? crDefault : it->second;
}

// Accepts three forms: "#rrggbb", a number already in COLORREF order, or a name from the colour
// map. An empty string, a '#' form of any length other than 7, or an unknown name gives crDefault.
COLORREF CPPHtmlDrawer::ParseColor(const CString& str, COLORREF crDefault) const {
    if (str.IsEmpty())
        return crDefault;
    const char* text = str;
    if (text[0] == '#') {
        if (str.GetLength() != 7)
            return crDefault;
        // The pairs reordered to blue, green, red: the COLORREF byte order.
        CString value = CString("0x") + str.Mid(5, 2) + str.Mid(3, 2) + str.Mid(1, 2);
        // "#ff9900" becomes "0x0099ff" and reads as 0x0099FF, which is RGB(0xFF, 0x99, 0x00).
        return static_cast<COLORREF>(ReadUnsigned(value));
    }
    // A value starting with a digit goes through ReadUnsigned, so "255" and "0xff" both give pure
    // red, since the low byte of a COLORREF is red.
    if (text[0] >= '0' && text[0] <= '9')
        return static_cast<COLORREF>(ReadUnsigned(text));
    return GetNamedColor(text, crDefault);
}

// ---------------------------------------------------------------- lengths and keywords

int CPPHtmlDrawer::ParseLength(const CString& str, int nDefault, BOOL bFontSize) const {
    // Tries, in this order, a percentage of nDefault, a number with a two-letter unit, then a bare
    // number. An empty string gives nDefault.
    if (str.IsEmpty())
        return nDefault;
    CString value = str;
    // A percentage keeps its sign through ReadInteger. "150%" of 12 gives 18, and the product is
    // clamped to plus or minus kMarkupMaxNumber.
    if (value[value.GetLength() - 1] == '%') {
        const long long percent = ReadInteger(value.Left(value.GetLength() - 1));
        return static_cast<int>(
            std::clamp<long long>(MulDiv64(nDefault, percent, 100), -kMarkupMaxNumber, kMarkupMaxNumber));
    }
    // Outside percentages a leading sign is dropped, so "-4px" yields 4, and "+2" as a font size
    // yields 10 pixels.
    if (value[0] == '+' || value[0] == '-')
        value = value.Mid(1);
    // The last two characters are the unit and the rest is the number, so "12pt" splits into 12
    // and "pt". The drawing DC gives the resolution when there is one; otherwise the screen DC is
    // borrowed and released below.
    if (value.GetLength() >= 2) {
        const long long number = ReadInteger(value.Left(value.GetLength() - 2));
        const CString unit = value.Right(2);
        HDC hdc = m_pDC ? m_pDC->GetSafeHdc() : nullptr;
        HDC screen = hdc ? nullptr : ::GetDC(nullptr);
        const long long dpi = ::GetDeviceCaps(hdc ? hdc : screen, LOGPIXELSY);
        long long result = 0;
        bool known = true;
        if (unit == "px") {
            result = number;
        } else if (unit == "ex") {
            SIZE x{0, 0};
            if (hdc)
                ::GetTextExtentPoint32(hdc, "x", 1, &x);
            // "ex" uses the height of "x" in the font selected into the drawing DC, and gives 0
            // when there is no DC.
            result = number * x.cy;
        } else if (unit == "em") {
            // "em" uses m_tm, which SelectStyleFont fills, so it follows the font selected most
            // recently.
            result = number * m_tm.tmHeight;
        } else if (unit == "in") {
            result = number * dpi;
        } else if (unit == "cm") {
            // At 96 dots per inch, "2cm" is 2 * 96 / 2.54 = 75.59, truncated to 75, and "12pt" is
            // 12 * 96 / 72 = 16.
            result = static_cast<long long>(number * dpi / 2.54);
        } else if (unit == "mm") {
            result = static_cast<long long>(number * dpi / 25.4);
        } else if (unit == "pt") {
            result = number * dpi / 72;
        } else if (unit == "pc") {
            result = number * dpi / 6;
        } else {
            // An unknown unit falls through to reading the whole value as a bare number. For "14",
            // the number is 0 and the unit "14" is unknown, so ReadUnsigned then gives 14.
            known = false;
        }
        if (screen)
            ::ReleaseDC(nullptr, screen);
        if (known)
            return static_cast<int>(std::clamp<long long>(result, -kMarkupMaxNumber, kMarkupMaxNumber));
    }
    // A one-character value such as "5" skips the unit step altogether. Base 0 applies here, so
    // "0x10" gives 16.
    const unsigned long number = ReadUnsigned(value);
    // Only font sizes map 1 to 7 through kHtmlFontSizes; 0, and 8 or more, stay pixels.
    if (bFontSize && number >= 1 && number <= 7)
        return kHtmlFontSizes[number - 1];
    return static_cast<int>(std::min<unsigned long>(number, kMarkupMaxNumber));
}

// The keyword parsers share one pattern: an empty value or the initial keyword resets, a known
// keyword sets, and anything else keeps nCurrent. "oblique" is drawn as italic.
int CPPHtmlDrawer::ParseFontStyle(const CString& str, int nCurrent) {
    if (str.IsEmpty() || str == "normal")
        return 0;
    if (str == "italic" || str == "oblique")
        return 1;
    return nCurrent;
}

// An unknown word is read as the number 0 rather than keeping the current weight. "600" gives 600,
// clamped to 0..kMarkupMaxWeight. "bolder" and "lighter" jump straight to FW_HEAVY and FW_THIN
// rather than stepping from the current weight.
int CPPHtmlDrawer::ParseFontWeight(const CString& str, int nCurrent) {
    (void)nCurrent;
    if (str.IsEmpty() || str == "normal")
        return FW_NORMAL;
    if (str == "bold")
        return FW_BOLD;
    if (str == "bolder")
        return FW_HEAVY;
    if (str == "lighter")
        return FW_THIN;
    return static_cast<int>(std::clamp<long long>(ReadInteger(str), 0, kMarkupMaxWeight));
}

int CPPHtmlDrawer::ParseHorzAlign(const CString& str, int nCurrent) {
    if (str.IsEmpty() || str == "left")
        return HtmlStyle::ALIGN_LEFT;
    if (str == "center")
        return HtmlStyle::ALIGN_CENTER;
    if (str == "right")
        return HtmlStyle::ALIGN_RIGHT;
    return nCurrent;
}

int CPPHtmlDrawer::ParseVertAlign(const CString& str, int nCurrent) {
    if (str.IsEmpty() || str == "baseline")
        return HtmlStyle::ALIGN_BASELINE;
    // "vcenter" is accepted as a synonym for "middle".
    if (str == "middle" || str == "vcenter")
        return HtmlStyle::ALIGN_VCENTER;
    if (str == "top")
        return HtmlStyle::ALIGN_TOP;
    if (str == "bottom")
        return HtmlStyle::ALIGN_BOTTOM;
    return nCurrent;
}

int CPPHtmlDrawer::ParseTextTransform(const CString& str, int nCurrent) {
    if (str.IsEmpty() || str == "none")
        return HtmlStyle::TEXT_TRANSFORM_NONE;
    if (str == "uppercase")
        return HtmlStyle::TEXT_TRANSFORM_UPPERCASE;
    if (str == "lowercase")
        return HtmlStyle::TEXT_TRANSFORM_LOWERCASE;
    if (str == "capitalize")
        return HtmlStyle::TEXT_TRANSFORM_CAPITALIZE;
    return nCurrent;
}

// Words are split on spaces and commas and handled left to right. "none" clears all three flags
// and every other word only sets one, so "underline none" ends with nothing set, while "none
// underline" ends with underline only. An empty value counts as "none".
void CPPHtmlDrawer::ParseTextDecoration(const CString& str, HtmlStyle& style) {
    const CString text = str.IsEmpty() ? CString("none") : str;
    int nIndex = 0;
    while (nIndex < text.GetLength()) {
        if (!SkipToWord(text, nIndex))
            break;
        const int begin = nIndex;
        // At the last word no stop is found and the index moves to the end, which ends the loop.
        SeekToChars(text, nIndex, " ,");
        const CString word = text.Mid(begin, nIndex - begin);
        if (word == "none") {
            style.bUnderlineFont = 0;
            style.bStrikeOutFont = 0;
            style.bOverlineFont = 0;
        } else if (word == "underline") {
            style.bUnderlineFont = 1;
        } else if (word == "line-through") {
            style.bStrikeOutFont = 1;
        } else if (word == "overline") {
            style.bOverlineFont = 1;
        }
    }
}

// "thin" and "thick" scale the current width: from 4, thin gives 3 and thick gives 5. Other values
// go through ParseLength, with bare numbers read as pixels.
int CPPHtmlDrawer::ParseBorderWidth(const CString& str, int nCurrent) const {
    if (str == "thin")
        return MulDiv(75, nCurrent, 100);
    if (str == "thick")
        return HoldLength(MulDiv(125, nCurrent, 100));
    if (str == "medium")
        return nCurrent;
    return HoldLength(ParseLength(str, nCurrent, FALSE));
}

int CPPHtmlDrawer::ParseBorderStyle(const CString& str, int nCurrent) {
    if (str.IsEmpty() || str == "none")
        return HtmlStyle::BORDER_NONE;
    if (str == "solid")
        return HtmlStyle::BORDER_SOLID;
    if (str == "dotted")
        return HtmlStyle::BORDER_DOTTED;
    if (str == "dashed")
        return HtmlStyle::BORDER_DASHED;
    if (str == "double")
        return HtmlStyle::BORDER_DOUBLE;
    return nCurrent;
}

// The result is an index into kEffects, so the list order fixes each effect's number.
// "transparent" gives -1, the HtmlStyle default for nFillBkgnd. Any other value is read as a
// length, so "3" selects the fourth entry directly.
int CPPHtmlDrawer::ParseBackgroundEffect(const CString& str, int nCurrent) const {
    static const char* const kEffects[] = {"solid",     "hgradient",  "vgradient", "hcgradient", "vcgradient",
                                           "3hgradient", "3vgradient", "noise",     "diagshade",  "hshade",
                                           "vshade",     "hbump",      "vbump",     "softbump",   "hardbump",
                                           "metal"};
    if (str.IsEmpty())
        return nCurrent;
    if (str == "transparent")
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(kEffects)); ++i)
        if (str == kEffects[i])
            return i;
    return ParseLength(str, nCurrent, FALSE);
}

// Each letter sets one flag of m_defStyle. A '+' or '-' affects only the letter right after it, so
// "b-iu" turns bold on, italic off and underline on. Other characters are skipped without
// cancelling a pending '-'. SelectStyleFont must run afterwards for the font to change.
void CPPHtmlDrawer::ApplyFontStyleLetters(const CString& letters) {
    bool on = true;
    for (int i = 0; i < letters.GetLength(); ++i) {
        switch (letters[i]) {
        case '+':
            on = true;
            break;
        case '-':
            on = false;
            break;
        case 'b':
            m_defStyle.nWeightFont = on ? FW_BOLD : FW_NORMAL;
            on = true;
            break;
        case 'i':
            m_defStyle.bItalicFont = on;
            on = true;
            break;
        case 'u':
            m_defStyle.bUnderlineFont = on;
            on = true;
            break;
        case 's':
            m_defStyle.bStrikeOutFont = on;
            on = true;
            break;
        case 'o':
            m_defStyle.bOverlineFont = on;
            on = true;
            break;
        default:
            break;
        }
    }
}

// Drops every change made by letters or declarations, returning to the HtmlStyle member defaults.
void CPPHtmlDrawer::SetDefaultStyle() { m_defStyle = HtmlStyle{}; }

// ---------------------------------------------------------------- fonts

void CPPHtmlDrawer::SelectStyleFont(CDC* pDC) {
    // A null DC does nothing, and m_tm keeps its old metrics.
    if (!pDC)
        return;
    HDC hdc = pDC->GetSafeHdc();
    // The original font goes back into the DC before m_font is deleted, because GDI will not
    // delete a font that is still selected.
    if (m_hOldFont)
        ::SelectObject(hdc, m_hOldFont);
    m_font.DeleteObject();
    // A positive lfHeight asks GDI for that cell height in logical units.
    m_lfDefault.lfHeight = m_defStyle.nSizeFont;
    m_lfDefault.lfWeight = m_defStyle.nWeightFont;
    m_lfDefault.lfItalic = static_cast<BYTE>(m_defStyle.bItalicFont ? 1 : 0);
    m_lfDefault.lfUnderline = static_cast<BYTE>(m_defStyle.bUnderlineFont ? 1 : 0);
    m_lfDefault.lfStrikeOut = static_cast<BYTE>(m_defStyle.bStrikeOutFont ? 1 : 0);
    CopyFaceName(m_lfDefault, m_defStyle.sFaceFont);
    // If creation fails, the original font restored above stays selected, and the text metrics
    // read next describe that font.
    if (m_font.CreateFontIndirect(&m_lfDefault)) {
        HGDIOBJ old = ::SelectObject(hdc, static_cast<HFONT>(m_font));
        // Only the first selection records the DC's font, so m_hOldFont keeps the font the DC had
        // before this drawer changed it.
        if (!m_hOldFont)
            m_hOldFont = static_cast<HFONT>(old);
    }
    ::GetTextMetrics(hdc, &m_tm);
    ::SetBkMode(hdc, m_defStyle.nBkMode);
    ::SetTextColor(hdc, m_defStyle.crText);
    ::SetBkColor(hdc, m_defStyle.crBkgnd);
}

// ---------------------------------------------------------------- resource strings

CString CPPHtmlDrawer::GetResString(UINT nID) const {
    // Id 0 gives an empty string without any lookup, and a failed load also leaves the string
    // empty.
    CString text;
    if (nID != 0)
        text.LoadString(nID);
    return text;
}

// A non-empty path loads that module for this call only and frees it before returning. If loading
// fails the result is empty, with no fallback to m_hInstDll; otherwise m_hInstDll is used.
CString CPPHtmlDrawer::GetDllString(UINT nID, LPCTSTR lpszPathDll) const {
    HINSTANCE module = m_hInstDll;
    HMODULE loaded = nullptr;
    if (lpszPathDll && *lpszPathDll) {
        loaded = ::LoadLibraryEx(lpszPathDll, nullptr, 0);
        module = loaded;
    }
    CString text;
    if (module) {
        std::vector<char> buffer(256);
        for (;;) {
            // LoadStringA truncates to fit the buffer, so a read that leaves at least 3 slots
            // unused is taken as complete. 100 characters in 256 slots end here; 255 characters
            // grow the buffer to 512 and read again. Growth stops once the buffer exceeds
            // kMarkupMaxResourceString, keeping whatever was read. A missing id reads 0 characters
            // and gives an empty text.
            const int read = ::LoadStringA(module, nID, buffer.data(), static_cast<int>(buffer.size()));
            if (static_cast<int>(buffer.size()) - read >= 3 || buffer.size() > kMarkupMaxResourceString) {
                text = CString(buffer.data(), std::max(read, 0));
                break;
            }
            buffer.resize(buffer.size() + 256);
        }
    }
    if (loaded)
        ::FreeLibrary(loaded);
    return text;
}

CString CPPHtmlDrawer::GetResStringLine(UINT nID, int nIndex) const {
    const CString text = GetResString(nID);
    int begin = 0;
    for (int line = 0; line < nIndex; ++line) {
        const int next = text.Find('\n', begin);
        if (next < 0)
            return CString();
        begin = next + 1;
    }
    const int end = text.Find('\n', begin);
    return end < 0 ? text.Mid(begin) : text.Mid(begin, end - begin);
}

// ---------------------------------------------------------------- scanning primitives

BOOL CPPHtmlDrawer::SkipToWord(const CString& str, int& nIndex, BOOL bArithmetic) {
    const char* text = str;
    const int length = str.GetLength();
    while (nIndex < length) {
        const char c = text[nIndex];
        if (IsWordChar(c) || (bArithmetic && InSet("+-*/", c)))
            return TRUE;
        ++nIndex;
    }
    return FALSE;
}

// Stops on the found character without passing it, so callers step over it themselves. On a miss
// it returns 0 with nIndex at least the length. Since InSet excludes NUL, 0 never doubles as a
// found character.
TCHAR CPPHtmlDrawer::SeekToChars(const CString& str, int& nIndex, LPCTSTR lpszSet) {
    const char* text = str;
    const int length = str.GetLength();
    while (nIndex < length) {
        if (InSet(lpszSet, text[nIndex]))
            return text[nIndex];
        ++nIndex;
    }
    nIndex = std::max(nIndex, length);
    return 0;
}

// The opposite scan: it returns the first character outside the set with nIndex on it, or 0 at the
// end.
TCHAR CPPHtmlDrawer::SkipChars(const CString& str, int& nIndex, LPCTSTR lpszSet) {
    const char* text = str;
    const int length = str.GetLength();
    while (nIndex < length) {
        if (!InSet(lpszSet, text[nIndex]))
            return text[nIndex];
        ++nIndex;
    }
    return 0;
}

// Spaces before the separator are skipped. The separator is consumed only when it comes next;
// otherwise nIndex stays on the character found.
BOOL CPPHtmlDrawer::TestSeparator(const CString& str, int& nIndex, TCHAR chSeparator) {
    const TCHAR c = SkipChars(str, nIndex, " ");
    if (c && c == chSeparator) {
        ++nIndex;
        return TRUE;
    }
    return FALSE;
}

// Skips to a word, then reads up to a space or '='. From "img src=..." it gives "img" with the
// index on the space.
CString CPPHtmlDrawer::ReadWord(const CString& str, int& nIndex) {
    if (!SkipToWord(str, nIndex))
        return CString();
    const int begin = nIndex;
    SeekToChars(str, nIndex, " =");
    return str.Mid(begin, nIndex - begin);
}

// Unlike ReadWord it skips only spaces, so a name starting with '/' or '-' keeps that character.
// At the end of the text it gives an empty string.
CString CPPHtmlDrawer::ReadAttributeName(const CString& str, int& nIndex) {
    SkipChars(str, nIndex, " ");
    const int begin = nIndex;
    SeekToChars(str, nIndex, " =");
    return str.Mid(begin, nIndex - begin);
}

// Requires the separator first, then skips spaces and stop characters. A quoted value runs to the
// closing quote, may contain stop characters, and leaves the index after the quote: = "a b"; gives
// a b. An unclosed quote gives an empty string with the index at the end. An unquoted value runs
// to the next stop character, where the index stays.
CString CPPHtmlDrawer::ReadValue(const CString& str, int& nIndex, LPCTSTR lpszStops, TCHAR chSeparator) {
    if (!TestSeparator(str, nIndex, chSeparator))
        return CString();
    const CString skip = CString(" ") + lpszStops;
    const TCHAR first = SkipChars(str, nIndex, skip);
    if (!first)
        return CString();
    if (first == '"') {
        const int begin = ++nIndex;
        if (!SeekToChars(str, nIndex, "\""))
            return CString();
        const CString value = str.Mid(begin, nIndex - begin);
        ++nIndex;
        return value;
    }
    const int begin = nIndex;
    SeekToChars(str, nIndex, lpszStops);
    return str.Mid(begin, nIndex - begin);
}

// Gathers plain text up to the next tag and returns it, putting the tag's inner text in strTag; an
// empty strTag means the end was reached. For "ab<<c<b>d", the first call returns "ab<c" with
// strTag "b" and the index on 'd'.
CString CPPHtmlDrawer::ReadTextRun(const CString& str, int& nIndex, CString& strTag) const {
    strTag.Empty();
    CString text;
    const char* s = str;
    const int length = str.GetLength();
    while (nIndex < length) {
        const char c = s[nIndex];
        // With m_bLineBreakTags set, a line break or tab ends the run and comes back as a
        // one-character tag. Otherwise it is dropped, not turned into a space.
        if (c == '\n' || c == '\r' || c == '\t') {
            ++nIndex;
            if (m_bLineBreakTags) {
                strTag = CString(c);
                return text;
            }
            continue;
        }
        if (c == '<') {
            // "<<" and a '<' at the very end both stand for a literal '<'.
            if (nIndex + 1 >= length || s[nIndex + 1] == '<') {
                text += '<';
                nIndex = std::min(nIndex + 2, length);
                continue;
            }
            const int begin = nIndex + 1;
            int close = str.Find('>', begin);
            // A tag with no '>' takes the rest of the text.
            if (close < 0)
                close = length;
            strTag = str.Mid(begin, close - begin);
            nIndex = std::min(close + 1, length);
            return text;
        }
        const int begin = nIndex;
        while (nIndex < length && !InSet("<\n\r\t", s[nIndex]))
            ++nIndex;
        text.Append(s + begin, nIndex - begin);
    }
    return text;
}
