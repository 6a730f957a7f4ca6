// The markup interpreter: output preparation, fragments, lines, tags, rules, images.
#include "controls/tooltip/html_drawer.h"

#include <algorithm>

#include "controls/tooltip/markup_limits.h"

// Sets up the colour names, the hand cursor for links and the built-in style sheet, so a drawer
// can render markup as soon as it is constructed.
CPPHtmlDrawer::CPPHtmlDrawer() {
    InitNamedColors();
    LoadDefaultLinkCursor();
    SetDefaultCssStyles();
}

// The link cursor is destroyed only when the drawer owns it, and the default cursor is never
// owned.
CPPHtmlDrawer::~CPPHtmlDrawer() {
    FreeResourceModule();
    if (m_bOwnLinkCursor && m_hLinkCursor)
        ::DestroyCursor(m_hLinkCursor);
}

// Doubles every '<' and copies every other character unchanged, so "a<b" becomes "a<<b". A null
// text gives an empty string.
CString CPPHtmlDrawer::MarkupLiteral(LPCTSTR text) {
    CString literal;
    for (const char* p = text ? text : ""; *p; ++p) {
        literal += *p;
        if (*p == '<')
            literal += '<';
    }
    return literal;
}

// The link cursor is the system's hand; it is shared, so the drawer never destroys it.
void CPPHtmlDrawer::LoadDefaultLinkCursor() {
    m_hLinkCursor = ::LoadCursor(nullptr, IDC_HAND);
    m_bOwnLinkCursor = FALSE;
}

void CPPHtmlDrawer::FreeResourceModule() {
    // The library is freed only when the drawer loaded it itself. Both members are then reset, so
    // calling this again, as the destructor does, changes nothing.
    if (m_bFreeInstDll && m_hInstDll)
        ::FreeLibrary(m_hInstDll);
    m_hInstDll = nullptr;
    m_bFreeInstDll = FALSE;
}

namespace {

// Tab stops lie every 32 pixels, counted from the left edge of the current area.
constexpr int kTabStop = 32;

// The names under which tags push the style; tags not listed push nothing.
struct PushedName {
    const char* tag;
    const char* pushed;
};

// Closing tags look up the same name the opening tag pushed, so StoreRestoreStyle(TRUE) can find
// it. "i" and "em" share "italic", "middle" pushes "vcenter" and "a" pushes "link".
const PushedName kPushedNames[] = {
    {"b", "bold"},         {"i", "italic"},     {"em", "italic"},        {"u", "underline"},  {"s", "strikeout"},
    {"strike", "strikeout"}, {"font", "font"},   {"left", "left"},       {"center", "center"}, {"right", "right"},
    {"top", "top"},        {"middle", "vcenter"}, {"vcenter", "vcenter"}, {"bottom", "bottom"}, {"baseline", "baseline"},
    {"body", "body"},      {"h1", "h1"},        {"h2", "h2"},            {"h3", "h3"},        {"h4", "h4"},
    {"h5", "h5"},          {"h6", "h6"},        {"code", "code"},        {"pre", "pre"},      {"big", "big"},
    {"small", "small"},    {"sub", "sub"},      {"sup", "sup"},          {"span", "span"},    {"a", "link"},
};

// A linear search; a tag that is not in the table returns nullptr, and then nothing is pushed or
// popped.
const char* PushedNameOf(const CString& tag) {
    for (const PushedName& entry : kPushedNames)
        if (tag == entry.tag)
            return entry.pushed;
    return nullptr;
}

// These tags take their style from the style-sheet rule of the same name (see ApplyCssStyle in
// InterpretTag).
bool IsSheetTag(const CString& tag) {
    static const char* const kSheetTags[] = {"body", "h1",  "h2",  "h3",    "h4",    "h5",  "h6",
                                             "code", "pre", "big", "small", "sub", "sup"};
    for (const char* name : kSheetTags)
        if (tag == name)
            return true;
    return false;
}

int AddCoordinate(int position, long long delta) {
    // Adds in 64 bits and pins the sum at plus or minus kMarkupMaxCoordinate, so coordinates never
    // overflow int.
    return static_cast<int>(std::clamp<long long>(position + delta, -kMarkupMaxCoordinate, kMarkupMaxCoordinate));
}

}  // namespace

// ---------------------------------------------------------------- output

CSize CPPHtmlDrawer::MeasureOutput(CDC* pDC, LPCTSTR lpszText) {
    // RenderOutput already adds one pixel to each side, and this adds another. That extra pixel is
    // what DrawOutput takes back when it shrinks the rectangle.
    const CSize size = RenderOutput(pDC, lpszText, CRect(0, 0, 0, 0), TRUE);
    return CSize(size.cx + 1, size.cy + 1);
}

void CPPHtmlDrawer::DrawOutput(CDC* pDC, LPCTSTR lpszText, CRect rect) {
    // The draw pass reads the line records filled by the last measuring pass. Text that was never
    // measured is laid out from empty records.
    rect.right -= 1;
    rect.bottom -= 1;
    RenderOutput(pDC, lpszText, rect, FALSE);
}

void CPPHtmlDrawer::DrawAt(CDC* pDC, LPCTSTR lpszText, CPoint point) {
    // Measures first so that the line records exist, then draws into a rectangle of exactly the
    // measured size at the point.
    CSize size = RenderOutput(pDC, lpszText, CRect(0, 0, 0, 0), TRUE);
    size.cx += 1;
    size.cy += 1;
    if (size.cx != 0 && size.cy != 0)
        DrawOutput(pDC, lpszText, CRect(point, size));
}

CSize CPPHtmlDrawer::RenderOutput(CDC* pDC, LPCTSTR lpszText, CRect rect, BOOL bCalc) {
    if (!pDC || !pDC->GetSafeHdc())
        return CSize(0, 0);
    HDC hdc = pDC->GetSafeHdc();
    m_pDC = pDC;
    // Only the measuring pass discards the line and table records; the draw pass replays them in
    // the same order.
    if (bCalc) {
        m_arrLines.clear();
        m_tables.clear();
    }
    // The areas are those of the last drawing, so repeated paints do not pile them up.
    m_arrLinks.clear();
    // The parse state is reset on every pass. The link index starts at -1, so the first <a> gets
    // index 0.
    m_arrStack.clear();
    m_nCurLine = 0;
    m_nCurIndexLink = -1;
    m_nCurTable = -1;
    m_nTableDepth = 0;

    // Each pass starts from the default style with the "body" rule applied on top.
    SetDefaultStyle();
    ApplyCssStyle("body", m_defStyle);
    // The DC's background mode and colours are saved here and restored after rendering, together
    // with the original font.
    const int oldBkMode = ::GetBkMode(hdc);
    const COLORREF oldText = ::GetTextColor(hdc);
    const COLORREF oldBk = ::GetBkColor(hdc);
    // The font description starts empty apart from its character set before the first style font
    // is selected.
    m_lfDefault = LOGFONT{};
    m_lfDefault.lfCharSet = DEFAULT_CHARSET;
    m_hOldFont = nullptr;
    SelectStyleFont(pDC);

    const CString text = lpszText ? lpszText : "";
    long long width = 0;
    long long height = 0;
    // Parts are stacked vertically: the width is the widest part and the height is the running
    // sum, capped at each step. When drawing, each part moves the top of the rectangle down by its
    // height, so the next part starts below it.
    auto add = [&](CSize part) {
        width = std::max<long long>(width, part.cx);
        height = std::min<long long>(height + part.cy, kMarkupMaxCoordinate);
        if (!bCalc)
            rect.top = AddCoordinate(rect.top, part.cy);
    };
    int index = 0;
    // Text is split at each "<table". The text before a table goes through DrawFragment, and the
    // table itself goes through DrawTable, which continues from just behind the tag name.
    while (index < text.GetLength()) {
        int tag = index;
        const BOOL found = FindTag(text, "table", tag);
        if (tag > index)
            add(DrawFragment(pDC, text.Mid(index, tag - index), rect, bCalc));
        if (!found)
            break;
        index = tag + 6;  // behind "<table"
        CSize table;
        DrawTable(table, pDC, text, index, rect, bCalc);
        add(table);
    }

    if (m_hOldFont)
        ::SelectObject(hdc, m_hOldFont);
    m_hOldFont = nullptr;
    ::SetBkMode(hdc, oldBkMode);
    ::SetTextColor(hdc, oldText);
    ::SetBkColor(hdc, oldBk);
    m_arrStack.clear();
    m_font.DeleteObject();
    m_pDC = nullptr;
    // Adds one pixel to each side and caps both values at kMarkupMaxCoordinate.
    return CSize(static_cast<int>(std::min<long long>(width + 1, kMarkupMaxCoordinate)),
                 static_cast<int>(std::min<long long>(height + 1, kMarkupMaxCoordinate)));
}

// ---------------------------------------------------------------- fragments and lines

CSize CPPHtmlDrawer::DrawFragment(CDC* pDC, const CString& str, CRect rect, BOOL bCalc) {
    // The area and the fragment width are set even for empty text, which then measures as 0 by 0.
    m_rect = rect;
    m_nFragmentWidth = 0;
    if (str.IsEmpty())
        return CSize(0, 0);
    // Wrapping the text in body tags pushes the body style for the fragment and pops it at the
    // end.
    const CString text = "<body>" + str + "</body>";
    // Line indices run on across all fragments of one render, so this fragment's lines start at
    // firstLine.
    const int firstLine = m_nCurLine;
    m_ptCur = rect.TopLeft();
    NewLine(bCalc);
    int index = 0;
    while (index < text.GetLength()) {
        CString tag;
        const CString run = ReadTextRun(text, index, tag);
        if (!run.IsEmpty())
            DrawTextRun(pDC, run, bCalc, TRUE);
        if (!tag.IsEmpty())
            InterpretTag(pDC, tag, bCalc);
    }
    EndLine(1, bCalc);
    // The height is how far the line walk moved down from the top, clamped to 0 and the limit.
    const int height = static_cast<int>(std::clamp<long long>(static_cast<long long>(m_ptCur.y) - rect.top, 0,
                                                              kMarkupMaxCoordinate));
    int width = m_nFragmentWidth;
    // A line's percentage width is taken from the widest width so far. Example: running width 200,
    // line width 40 at 100% gives 40 + 200 = 240, which becomes the new width.
    for (int i = firstLine; i < m_nCurLine && i < static_cast<int>(m_arrLines.size()); ++i) {
        const LineRecord& line = m_arrLines[static_cast<std::size_t>(i)];
        width = std::max<int>(width, static_cast<int>(std::min<long long>(
                                         line.nWidthLine + MulDiv64(width, line.nAddPercentWidth, 100),
                                         kMarkupMaxCoordinate)));
    }
    return CSize(width, height);
}

void CPPHtmlDrawer::NewLine(BOOL bCalc) {
    // In measuring, a line gets a fresh record with the current horizontal alignment. In drawing,
    // it uses its stored record to align the pen.
    m_ptCur.x = m_rect.left;
    if (bCalc) {
        m_line = LineRecord{};
        m_line.nHorzAlign = m_defStyle.nHorzAlign;
        return;
    }
    m_line = m_nCurLine < static_cast<int>(m_arrLines.size()) ? m_arrLines[static_cast<std::size_t>(m_nCurLine)]
                                                              : LineRecord{};
    // Example with left 0, right 100 and a line width of 40: centred starts at (100 - 40) / 2 =
    // 30, and right-aligned starts at 100 - 40 = 60.
    long long width = m_line.nWidthLine;
    if (m_line.nAddPercentWidth)
        width += MulDiv64(m_rect.Width(), m_line.nAddPercentWidth, 100);
    if (m_line.nHorzAlign == HtmlStyle::ALIGN_CENTER)
        m_ptCur.x = AddCoordinate(m_rect.left, (m_rect.right - width - m_rect.left) / 2);
    else if (m_line.nHorzAlign == HtmlStyle::ALIGN_RIGHT)
        m_ptCur.x = AddCoordinate(m_rect.right, -width);
}

void CPPHtmlDrawer::EndLine(int nCount, BOOL bCalc) {
    if (bCalc) {
        // A line with no text or objects gets the font height. Otherwise the tallest ascent
        // collected so far gets the deepest descent added to it.
        if (m_line.nHeightLine == 0)
            m_line.nHeightLine = m_tm.tmHeight;
        m_nFragmentWidth = std::max(m_nFragmentWidth, m_ptCur.x - m_rect.left);
        m_line.nHeightLine = AddCoordinate(m_line.nHeightLine, m_line.nDescentLine);
        m_line.nWidthLine = m_ptCur.x - m_rect.left;
        // The record goes into slot m_nCurLine, replacing an earlier measurement or appending a
        // new one.
        if (m_nCurLine < static_cast<int>(m_arrLines.size()))
            m_arrLines[static_cast<std::size_t>(m_nCurLine)] = m_line;
        else
            m_arrLines.push_back(m_line);
    }
    // Moves down by the line height times the repeat count, so <br> with a count leaves that many
    // line heights. When drawing, the height comes from the stored record.
    m_ptCur.y = AddCoordinate(m_ptCur.y, static_cast<long long>(m_line.nHeightLine) * HoldRepeat(nCount));
    ++m_nCurLine;
    NewLine(bCalc);
}

// While measuring, text sits at the line top. When drawing, it is aligned inside the measured line
// height. Example for bottom alignment: a line height of 20 and an ascent of 12 place the text 8
// pixels down, so its baseline meets the bottom of the line.
int CPPHtmlDrawer::PlaceText(int nHeight, BOOL bCalc) const {
    if (bCalc)
        return m_ptCur.y;
    const int lineHeight = m_line.nHeightLine;
    switch (m_defStyle.nVertAlign) {
    case HtmlStyle::ALIGN_VCENTER:
        return m_ptCur.y + (lineHeight - m_tm.tmHeight) / 2;
    case HtmlStyle::ALIGN_BOTTOM:
        return m_ptCur.y + lineHeight - m_tm.tmAscent;
    case HtmlStyle::ALIGN_BASELINE:
        return m_ptCur.y + lineHeight - m_tm.tmAscent - m_line.nDescentLine;
    default:
        (void)nHeight;
        return m_ptCur.y;
    }
}

// While measuring, an object only raises the line height to its own height. When drawing, its top
// is placed by the vertical alignment; baseline alignment puts its bottom on the line's baseline.
int CPPHtmlDrawer::PlaceObject(int nHeight, BOOL bCalc) {
    if (bCalc) {
        m_line.nHeightLine = std::max(m_line.nHeightLine, nHeight);
        return m_ptCur.y;
    }
    const int lineHeight = m_line.nHeightLine;
    switch (m_defStyle.nVertAlign) {
    case HtmlStyle::ALIGN_VCENTER:
        return m_ptCur.y + (lineHeight - nHeight) / 2;
    case HtmlStyle::ALIGN_BOTTOM:
        return m_ptCur.y + lineHeight - nHeight;
    case HtmlStyle::ALIGN_BASELINE:
        return m_ptCur.y + lineHeight - m_line.nDescentLine - nHeight;
    default:
        return m_ptCur.y;
    }
}

void CPPHtmlDrawer::DrawTextRun(CDC* pDC, CString text, BOOL bCalc, BOOL bTransform) {
    if (bTransform) {
        switch (m_defStyle.nTextTransform) {
        case HtmlStyle::TEXT_TRANSFORM_UPPERCASE:
            text.MakeUpper();
            break;
        case HtmlStyle::TEXT_TRANSFORM_LOWERCASE:
            text.MakeLower();
            break;
        // Lowercases everything, then raises ASCII letters at the start or after a space, so
        // "hELLO world" becomes "Hello World".
        case HtmlStyle::TEXT_TRANSFORM_CAPITALIZE:
            text.MakeLower();
            for (int i = 0; i < text.GetLength(); ++i)
                if (text[i] >= 'a' && text[i] <= 'z' && (i == 0 || text[i - 1] == ' '))
                    text.SetAt(i, static_cast<char>(text[i] - 'a' + 'A'));
            break;
        default:
            break;
        }
    }
    HDC hdc = pDC->GetSafeHdc();
    SIZE size{0, 0};
    ::GetTextExtentPoint32(hdc, text, text.GetLength(), &size);
    if (bCalc) {
        // The descent is the part of the text extent below the ascent. EndLine adds it to the
        // tallest ascent.
        m_line.nDescentLine = std::max<int>(m_line.nDescentLine, size.cy - m_tm.tmAscent);
        m_line.nHeightLine = std::max<int>(m_line.nHeightLine, m_tm.tmAscent);
        m_line.nHorzAlign = m_defStyle.nHorzAlign;
    } else {
        const int y = PlaceText(size.cy, FALSE);
        // The text box is recorded as the area of the current link before it is drawn.
        StoreHyperlinkArea(m_ptCur.x, y, m_ptCur.x + size.cx, y + size.cy);
        pDC->TextOut(m_ptCur.x, y, text);
        // The overline is drawn by hand along the top of the text, 2 pixels thick for bold and 1
        // otherwise.
        if (bTransform && m_defStyle.bOverlineFont)
            m_drawManager.DrawLine(hdc, m_ptCur.x, y, m_ptCur.x + size.cx, y, m_defStyle.crText,
                                   CPPDrawManager::PEN_SOLID, m_defStyle.nWeightFont >= FW_BOLD ? 2 : 1);
    }
    m_ptCur.x = AddCoordinate(m_ptCur.x, size.cx);
}

// ---------------------------------------------------------------- tags

void CPPHtmlDrawer::InterpretTag(CDC* pDC, const CString& strTag, BOOL bCalc) {
    CString tag = strTag;
    tag.MakeLower();
    // The style's tag name is cleared at the start of every tag, so only a push or pop sets it.
    m_defStyle.strTag.Empty();
    int index = 0;
    bool closing = false;
    if (tag[0] == '/') {
        closing = true;
        index = 1;
    }
    const int begin = index;
    // The tag name ends at the first space or '='. Everything after that is the attribute text.
    SeekToChars(tag, index, " =");
    const CString name = tag.Mid(begin, index - begin);
    const CString attributes = tag.Mid(index);
    if (name.IsEmpty())
        return;

    if (closing) {
        if (const char* pushed = PushedNameOf(name)) {
            m_defStyle.strTag = pushed;
            if (StoreRestoreStyle(TRUE))
                SelectStyleFont(pDC);
        }
        return;
    }

    // Saves the current style under the pushed name before the tag changes it; the matching
    // closing tag restores it.
    auto push = [&](const char* pushedName) {
        m_defStyle.strTag = pushedName;
        StoreRestoreStyle(FALSE);
        m_defStyle.strTag.Empty();
    };
    // The first value in the attribute text is used as a repeat count, with 1 as the fallback.
    auto count = [&] {
        int at = 0;
        return HoldRepeat(ParseLength(ReadValue(attributes, at, " ", '='), 1, FALSE));
    };

    if (name == "b") {
        push("bold");
        // Each nested <b> doubles the weight up to FW_HEAVY: 400 becomes 800, and then 900.
        m_defStyle.nWeightFont = std::min(m_defStyle.nWeightFont * 2, static_cast<int>(FW_HEAVY));
    } else if (name == "i" || name == "em") {
        push("italic");
        // These styles toggle, so an italic tag nested inside another switches italics back off.
        m_defStyle.bItalicFont = !m_defStyle.bItalicFont;
    } else if (name == "u") {
        push("underline");
        m_defStyle.bUnderlineFont = !m_defStyle.bUnderlineFont;
    } else if (name == "s" || name == "strike") {
        push("strikeout");
        m_defStyle.bStrikeOutFont = !m_defStyle.bStrikeOutFont;
    } else if (name == "font") {
        push("font");
        ApplyFontTag(attributes);
    } else if (name == "hr") {
        DrawHorzRule(pDC, attributes, bCalc);
        return;
    } else if (name == "br") {
        EndLine(count(), bCalc);
        return;
    } else if (name == "\n") {
        EndLine(1, bCalc);
        return;
    } else if (name == "t" || name == "\t") {
        const int n = name == "t" ? count() : 1;
        // Moves to the next tab stop, plus one stop for each further count. Example: an offset of
        // 40 with a count of 2 goes to 64 + 32 = 96. An offset of exactly 64 goes to 96 for one
        // tab.
        const long long offset = static_cast<long long>(m_ptCur.x) - m_rect.left;
        if (offset % kTabStop != 0)
            m_ptCur.x = AddCoordinate(m_rect.left, (offset / kTabStop + 1) * kTabStop + (n - 1LL) * kTabStop);
        else
            m_ptCur.x = AddCoordinate(m_ptCur.x, static_cast<long long>(kTabStop) * n);
        return;
    } else if (name == "left" || name == "center" || name == "right") {
        push(PushedNameOf(name));
        m_defStyle.nHorzAlign = ParseHorzAlign(name, m_defStyle.nHorzAlign);
    } else if (name == "top" || name == "middle" || name == "vcenter" || name == "bottom" || name == "baseline") {
        push(PushedNameOf(name));
        m_defStyle.nVertAlign = ParseVertAlign(name, m_defStyle.nVertAlign);
    } else if (name == "bmp" || name == "icon" || name == "ilst") {
        DrawImage(pDC, name, attributes, bCalc);
        return;
    } else if (name == "string") {
        DrawStringTag(pDC, attributes, bCalc);
        return;
    } else if (IsSheetTag(name)) {
        push(PushedNameOf(name));
        ApplyCssStyle(name, m_defStyle);
    } else if (name == "span") {
        int at = 0;
        // A span without a class attribute is ignored and pushes nothing. A span with a class
        // applies the rule "." plus the class value.
        if (ReadWord(attributes, at) != "class")
            return;
        const CString value = ReadValue(attributes, at, " ", '=');
        push("span");
        ApplyCssStyle("." + value, m_defStyle);
    } else if (name == "a") {
        push("link");
        ApplyLinkTag(attributes);
    } else {
        // Unknown tags change neither the style nor the font. Tags that draw something return
        // early, before the font is reselected.
        return;
    }
    SelectStyleFont(pDC);
}

void CPPHtmlDrawer::ApplyFontTag(const CString& attributes) {
    ForEachAttribute(attributes, [&](const CString& name, const CString& value) {
        if (name == "face") {
            // An empty face is ignored. The size, colour and weight fall back to their current
            // values when parsing fails.
            if (!value.IsEmpty())
                m_defStyle.sFaceFont = value;
        } else if (name == "size") {
            m_defStyle.nSizeFont = HoldFontSize(ParseLength(value, m_defStyle.nSizeFont, TRUE));
        } else if (name == "color") {
            m_defStyle.crText = ParseColor(value, m_defStyle.crText);
        } else if (name == "style") {
            ApplyFontStyleLetters(value);
        } else if (name == "weight") {
            m_defStyle.nWeightFont = ParseFontWeight(value, m_defStyle.nWeightFont);
        } else if (name == "bkgnd") {
            // "transparent" switches the background mode off; any other value makes the background
            // opaque in the parsed colour.
            if (value == "transparent") {
                m_defStyle.nBkMode = TRANSPARENT;
            } else {
                m_defStyle.nBkMode = OPAQUE;
                m_defStyle.crBkgnd = ParseColor(value, m_defStyle.crBkgnd);
            }
        }
        return true;
    });
}

void CPPHtmlDrawer::ApplyLinkTag(const CString& attributes) {
    // A link with neither href nor msg becomes a message link with an empty target. Of several
    // attributes, the last one wins.
    m_defStyle.nTypeLink = HtmlStyle::LINK_MESSAGE;
    m_defStyle.sHyperlink.Empty();
    ForEachAttribute(attributes, [&](const CString& name, const CString& value) {
        if (name == "href") {
            m_defStyle.nTypeLink = HtmlStyle::LINK_HREF;
            m_defStyle.sHyperlink = value;
        } else if (name == "msg") {
            m_defStyle.nTypeLink = HtmlStyle::LINK_MESSAGE;
            m_defStyle.sHyperlink = value;
        }
        return true;
    });
    // Links are numbered in document order within one render. The link whose number equals the
    // hover index gets the "a:hover" rule, and every other link gets "a:link".
    if (m_nCurIndexLink < kMarkupMaxCoordinate)
        ++m_nCurIndexLink;
    ApplyCssStyle(m_nCurIndexLink == m_nHoverIndexLink ? "a:hover" : "a:link", m_defStyle);
}

void CPPHtmlDrawer::DrawHorzRule(CDC* pDC, const CString& attributes, BOOL bCalc) {
    // The rule's look is built on a copy, so the "hr" sheet rule does not leak into the text
    // style.
    HtmlStyle rule = m_defStyle;
    ApplyCssStyle("hr", rule);
    bool percent = true;
    int width = 100;
    int size = rule.nBorderWidth;
    COLORREF color = rule.crText;
    ForEachAttribute(attributes, [&](const CString& name, const CString& value) {
        if (name == "width") {
            // A width ending in '%' is a percentage clamped to 0 through 100. Any other width is
            // in pixels.
            percent = !value.IsEmpty() && value[value.GetLength() - 1] == '%';
            width = percent ? std::clamp(ParseLength(value, 100, FALSE), 0, 100) : HoldLength(ParseLength(value, 0, FALSE));
        } else if (name == "size") {
            size = HoldLength(ParseLength(value, size, FALSE));
        } else if (name == "color") {
            color = ParseColor(value, color);
        }
        return true;
    });
    // While measuring, a percentage rule only adds its percentage to the line, which NewLine and
    // DrawFragment resolve later. A fixed rule moves the pen at once, and the line is at least 8
    // pixels taller than the rule.
    if (bCalc) {
        if (percent)
            m_line.nAddPercentWidth = std::min(m_line.nAddPercentWidth + width, 100 * kMarkupMaxRepeat);
        m_line.nHeightLine = std::max(m_line.nHeightLine, size + 8);
        m_line.nHorzAlign = m_defStyle.nHorzAlign;
        if (!percent)
            m_ptCur.x = AddCoordinate(m_ptCur.x, width);
        return;
    }
    // Example: a 50% rule in an area 300 pixels wide is 150 pixels long, drawn across the middle
    // of the line height.
    const int pixels = percent ? static_cast<int>(MulDiv64(m_rect.Width(), width, 100)) : width;
    const int y = m_ptCur.y + m_line.nHeightLine / 2;
    m_drawManager.DrawLine(pDC->GetSafeHdc(), m_ptCur.x, y, m_ptCur.x + pixels, y, color, CPPDrawManager::PEN_SOLID,
                           size);
    m_ptCur.x = AddCoordinate(m_ptCur.x, pixels);
}
