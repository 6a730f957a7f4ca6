// Tables of the tooltip markup: analysis, measuring (spans, column widths and row
// heights) and drawing (backgrounds, frames and cell contents). Cells and span parts
// that fall outside the analysed grid are dropped, so nothing outside it is touched.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "controls/tooltip/html_drawer.h"
#include "controls/tooltip/markup_limits.h"

namespace {

// The largest width or height a cell or table may claim.
constexpr long long kMaxExtent = 1000000;

// Clamps a 64-bit sum into 0..kMaxExtent before narrowing to int, so adding many cell sizes can
// never wrap; for example -5 gives 0 and 2,000,000 gives 1,000,000.
int HoldExtent(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, kMaxExtent)); }

// The next tag from nIndex, read as the tokenizer does ("<<" is a literal "<"): its
// name (up to a blank, "=" or ">"), its start and the rest of its text; nIndex moves
// behind its ">". False at the end of the text.
bool NextTag(const CString& str, int& nIndex, int& tagStart, CString& name, CString* rest) {
    const char* s = str;
    const int length = str.GetLength();
    while (nIndex < length) {
        if (s[nIndex] != '<') {
            ++nIndex;
            continue;
        }
        // A "<" that is the last character, or is followed by another "<", starts no tag. Both
        // characters are stepped over, so in "a<<b" no tag is found and scanning resumes at "b".
        if (nIndex + 1 >= length || s[nIndex + 1] == '<') {
            nIndex += 2;
            continue;
        }
        tagStart = nIndex;
        int pos = nIndex + 1;
        const int nameStart = pos;
        // The name stops at the first blank, "=" or ">". Thus "<td colspan=2>" yields the name
        // "td" and the rest " colspan=2", while "<font=x>" yields "font".
        while (pos < length && s[pos] != ' ' && s[pos] != '=' && s[pos] != '>')
            ++pos;
        name = str.Mid(nameStart, pos - nameStart);
        const int restStart = pos;
        while (pos < length && s[pos] != '>')
            ++pos;
        if (rest)
            *rest = str.Mid(restStart, pos - restStart);
        // Without a closing ">", pos equals length here, and nIndex is held at length rather than
        // one past the end.
        nIndex = std::min(pos + 1, length);
        return true;
    }
    // On failure nIndex is left at least at the text's end, so every caller's scanning loop ends.
    nIndex = std::max(nIndex, length);
    return false;
}

// The next tag whose name is one of `names`; returns its place in the list, or -1 at the
// end of the text. Nested tables are not skipped here.
int NextTagOf(const CString& str, int& nIndex, std::initializer_list<const char*> names, int& tagStart,
              CString* rest) {
    CString name;
    // Names are compared with CString equality, which is case-sensitive, so "TD" does not match
    // "td".
    while (NextTag(str, nIndex, tagStart, name, rest)) {
        // The returned value is the position in the list passed in, and callers switch on it, so
        // the order of the names in each call is part of that call's meaning.
        int i = 0;
        for (const char* candidate : names) {
            if (name == candidate)
                return i;
            ++i;
        }
    }
    return -1;
}

// The table's frame thickness is the border width times this: three times for the double style,
// once otherwise.
int BorderFactor(const HtmlStyle& style) { return style.nBorderStyle == HtmlStyle::BORDER_DOUBLE ? 3 : 1; }

// Adds the extra of a spanning cell to its rows or columns, by increasing span.
struct SpanItem {
    // First row or column the cell occupies.
    int start;
    // How many rows or columns the cell covers, already clipped to the grid by DrawTable.
    int span;
    // The cell's required height or width, margins, paddings and frame included.
    int size;
};

// The items are taken by value, so sorting leaves the caller's vectors untouched. Every start plus
// span must lie within sizes.
void DistributeSpans(std::vector<SpanItem> items, std::vector<int>& sizes, bool remainderToFirst) {
    // The stable sort puts single cells first, so they set the base sizes, and wider spans then
    // add only what those sizes fall short of. Cells with equal spans keep document order.
    std::stable_sort(items.begin(), items.end(), [](const SpanItem& a, const SpanItem& b) { return a.span < b.span; });
    for (const SpanItem& item : items) {
        if (item.span <= 1) {
            sizes[item.start] = std::max(sizes[item.start], item.size);
            continue;
        }
        long long sum = 0;
        for (int i = 0; i < item.span; ++i)
            sum += sizes[item.start + i];
        // When the spanned sizes already cover the cell, nothing changes.
        if (sum >= item.size)
            continue;
        // For example, a span of 3 over sizes 10, 10 and 10 with a size of 40 gives diff 10. Each
        // slot gets 3 (13, 13, 13), and the remainder of 1 goes to the first slot (14, 13, 13) or
        // to the last (13, 13, 14).
        const int diff = static_cast<int>(item.size - sum);
        for (int i = 0; i < item.span; ++i)
            sizes[item.start + i] += diff / item.span;
        sizes[remainderToFirst ? item.start : item.start + item.span - 1] += diff % item.span;
    }
}

}  // namespace

BOOL CPPHtmlDrawer::FindTag(const CString& str, LPCTSTR lpszTag, int& nIndex) {
    int tagStart = 0;
    // On success nIndex is moved back to the tag's "<", not past it, so the caller can read the
    // tag itself. On failure nIndex ends at the text's end.
    if (NextTagOf(str, nIndex, {lpszTag}, tagStart, nullptr) < 0)
        return FALSE;
    nIndex = tagStart;
    return TRUE;
}

void CPPHtmlDrawer::SkipTable(const CString& str, int& nIndex) {
    // Expects nIndex just past an opening "table". depth counts nested tables, so the scan stops
    // right after the matching "/table", or at the text's end if none follows.
    int depth = 1;
    int tagStart = 0;
    while (depth > 0) {
        const int found = NextTagOf(str, nIndex, {"table", "/table"}, tagStart, nullptr);
        if (found < 0)
            return;
        depth += found == 0 ? 1 : -1;
    }
}

CString CPPHtmlDrawer::ReadTagAttributes(const CString& str, int& nIndex) {
    // nIndex should be just after the tag name. The text up to ">" is returned and nIndex moves
    // past it; without a ">", the rest of the text is taken.
    const int begin = nIndex;
    int close = str.Find('>', begin);
    if (close < 0)
        close = str.GetLength();
    nIndex = std::min(close + 1, str.GetLength());
    return str.Mid(begin, close - begin);
}

// Moves past a cell's content up to its "/td" without laying anything out.
void CPPHtmlDrawer::SkipCell(const CString& str, int& nIndex) {
    int tagStart = 0;
    for (;;) {
        // A nested "table" is skipped whole, so a "/td" inside it does not end this cell. The loop
        // stops after this cell's "/td" or at the text's end.
        const int found = NextTagOf(str, nIndex, {"/td", "table"}, tagStart, nullptr);
        if (found != 1)
            return;
        SkipTable(str, nIndex);
    }
}

// Counts the rows and the widest row in column positions, with colspans summed and rowspans
// ignored. nIndex is a copy, so the caller's position does not move. For example, "<tr><td
// colspan=2><td></tr><tr><td></tr>" gives 3 columns and 2 rows.
CSize CPPHtmlDrawer::AnalyseTable(const CString& str, int nIndex) const {
    long long rows = 0;
    long long columns = 0;
    long long running = 0;
    int tagStart = 0;
    CString rest;
    for (;;) {
        const int found = NextTagOf(str, nIndex, {"tr", "/tr", "td", "table", "/table"}, tagStart, &rest);
        // Index 4 is this table's own "/table". Nested tables are consumed whole in case 3, so
        // their "/table" never reaches this test.
        if (found < 0 || found == 4)
            break;
        switch (found) {
        case 0:
            ++rows;
            running = 0;
            break;
        case 1:
            // A row's width is taken only when its "/tr" is seen.
            columns = std::max(columns, running);
            break;
        case 2: {
            long long span = 1;
            ForEachAttribute(rest, [&](const CString& name, const CString& value) {
                if (name != "colspan")
                    return true;
                // With a default of 0 passed through HoldRepeat, a missing, unreadable or zero
                // colspan counts as 1, and anything above kMarkupMaxRepeat counts as that limit.
                span = HoldRepeat(ParseLength(value, 0, FALSE));
                return false;  // the first one counts
            });
            // Both running and rows stop at kMarkupMaxTableCells, so no amount of markup can
            // overflow them. DrawTable then rejects a grid whose product exceeds that limit.
            running = std::min<long long>(running + span, kMarkupMaxTableCells);
            break;
        }
        case 3:
            SkipTable(str, nIndex);
            break;
        default:
            break;
        }
        rows = std::min<long long>(rows, kMarkupMaxTableCells);
    }
    return CSize(static_cast<int>(columns), static_cast<int>(rows));
}

// Reads the attributes of a table, tr or td tag into style, in order, so a later attribute
// overrides an earlier one. Each unreadable value keeps the current setting. Returns colspan and
// sets nRowSpan, both 1 when absent.
int CPPHtmlDrawer::ParseTableAttributes(const CString& str, HtmlStyle& style, int& nRowSpan) {
    int nColSpan = 1;
    nRowSpan = 1;
    ForEachAttribute(str, [&](const CString& name, const CString& value) {
        if (name == "rowspan") {
            nRowSpan = HoldRepeat(ParseLength(value, nRowSpan, FALSE));
        } else if (name == "colspan") {
            nColSpan = HoldRepeat(ParseLength(value, nColSpan, FALSE));
        } else if (name == "border") {
            style.nBorderWidth = HoldLength(ParseLength(value, style.nBorderWidth, FALSE));
            // A border of 0 turns the frame off, and a nonzero width with no style yet chooses
            // solid. Because attributes are read in order, a borderstyle placed before border=0 is
            // overridden, while one placed after it wins.
            if (style.nBorderWidth == 0)
                style.nBorderStyle = HtmlStyle::BORDER_NONE;
            else if (style.nBorderStyle == HtmlStyle::BORDER_NONE)
                style.nBorderStyle = HtmlStyle::BORDER_SOLID;
        } else if (name == "borderstyle") {
            style.nBorderStyle = ParseBorderStyle(value, style.nBorderStyle);
        } else if (name == "bordercolor") {
            style.crBorderLight = ParseColor(value, style.crBorderLight);
            // bordercolor sets both edges; a later bordercolorlight or bordercolordark then
            // changes only its own edge.
            style.crBorderDark = style.crBorderLight;
        } else if (name == "bordercolorlight") {
            style.crBorderLight = ParseColor(value, style.crBorderLight);
        } else if (name == "bordercolordark") {
            style.crBorderDark = ParseColor(value, style.crBorderDark);
        } else if (name == "bgcolor") {
            style.crBkgnd = ParseColor(value, style.crBkgnd);
            // A negative fill means no background is filled (see DrawTable). Giving a bgcolor
            // turns on effect 0 unless an effect was already chosen.
            if (style.nFillBkgnd == -1)
                style.nFillBkgnd = 0;
        } else if (name == "bgmidcolor") {
            style.crMidBkgnd = ParseColor(value, style.crMidBkgnd);
        } else if (name == "bgendcolor") {
            style.crEndBkgnd = ParseColor(value, style.crEndBkgnd);
        } else if (name == "bgeffect") {
            style.nFillBkgnd = ParseBackgroundEffect(value, style.nFillBkgnd);
        } else if (name == "align") {
            style.nHorzAlign = ParseHorzAlign(value, style.nHorzAlign);
        } else if (name == "valign") {
            style.nVertAlign = ParseVertAlign(value, style.nVertAlign);
        } else if (name == "cellpadding") {
            // cellpadding sets the four margins and cellspacing the four paddings. When a cell is
            // drawn, padding is taken off the outer box before the background and frame, and
            // margins are taken off inside the frame.
            const int margin = HoldLength(ParseLength(value, style.nMarginLeft, FALSE));
            style.nMarginLeft = style.nMarginRight = style.nMarginTop = style.nMarginBottom = margin;
        } else if (name == "cellspacing") {
            const int padding = HoldLength(ParseLength(value, style.nPaddingLeft, FALSE));
            style.nPaddingLeft = style.nPaddingRight = style.nPaddingTop = style.nPaddingBottom = padding;
        } else if (name == "background") {
            style.strNameResBk = value;
        }
        return true;
    });
    return nColSpan;
}

int CPPHtmlDrawer::GetTableWidth(const CString& str, int nBase, int nContent, BOOL bCalc) const {
    CString value;
    bool found = false;
    ForEachAttribute(str, [&](const CString& name, const CString& candidate) {
        if (name != "width")
            return true;
        value = candidate;
        found = true;
        return false;
    });
    // nBase is the room available and nContent the measured minimum. The result never falls below
    // nContent and never rises above the larger of nContent and kMarkupMaxLength.
    long long width = nBase;
    if (found && !value.IsEmpty() && value[value.GetLength() - 1] == '%') {
        // A width of 0% would divide by nothing: it counts as 1%.
        const long long percent = std::clamp<long long>(std::atoll(value.Left(value.GetLength() - 1)), 1, 10000);
        // When measuring, a percent asks how wide the table must be for its content to fill that
        // share: content 150 at 50% gives 300, and at 200% also gives 300. When drawing, it is a
        // share of nBase: 400 at 50% gives 200, and 100% or more gives 400.
        if (bCalc)
            width = percent <= 100 ? nContent * 100LL / percent : nContent * percent / 100;
        else
            width = percent >= 100 ? nBase : nBase * percent / 100;
    } else if (found) {
        // A plain width is held to 0..kMarkupMaxLength and falls back to nContent when unreadable,
        // so width=50 with content 80 still ends as 80.
        width = HoldLength(ParseLength(value, nContent, FALSE));
    }
    width = std::min<long long>(width, std::max<long long>(nContent, kMarkupMaxLength));
    return static_cast<int>(std::max<long long>(width, nContent));
}

BOOL CPPHtmlDrawer::StoreRestoreStyle(BOOL bRestore) {
    // Pushing stores the current style, tag included. Popping restores only when the top entry
    // carries the same tag as the current style, so a stray closing tag leaves the stack alone.
    // The tag is cleared in both popping outcomes, and the return value tells whether a style was
    // restored.
    if (!bRestore) {
        m_arrStack.push_back(m_defStyle);
        return TRUE;
    }
    BOOL restored = FALSE;
    if (!m_arrStack.empty() && m_arrStack.back().strTag == m_defStyle.strTag) {
        m_defStyle = m_arrStack.back();
        m_arrStack.pop_back();
        restored = TRUE;
    }
    m_defStyle.strTag.Empty();
    return restored;
}

std::size_t CPPHtmlDrawer::BeginTableLevel(LPCTSTR lpszTag, const CString& attributes, BOOL bReset, int* pColSpan,
                                           int* pRowSpan) {
    // The depth before the push is returned, so EndTableLevel can discard whatever the level's
    // content left on the stack.
    const std::size_t depth = m_arrStack.size();
    // The tag is set before the push so the stored entry carries it and the matching EndTableLevel
    // can restore it. Then come an optional reset to defaults, the CSS for the tag, and finally
    // the tag's own attributes, which override the CSS.
    m_defStyle.strTag = lpszTag;
    StoreRestoreStyle(FALSE);
    if (bReset)
        SetDefaultStyle();
    ApplyCssStyle(lpszTag, m_defStyle);
    int rowSpan = 1;
    const int colSpan = ParseTableAttributes(attributes, m_defStyle, rowSpan);
    if (pColSpan)
        *pColSpan = colSpan;
    if (pRowSpan)
        *pRowSpan = rowSpan;
    // The font is selected into the drawer's m_pDC, not into the DC passed to DrawTable.
    SelectStyleFont(m_pDC);
    return depth;
}

void CPPHtmlDrawer::EndTableLevel(LPCTSTR lpszTag, std::size_t depth) {
    // Tags left open inside a cell are closed with it, so the stack stays balanced.
    if (m_arrStack.size() > depth + 1)
        m_arrStack.resize(depth + 1);
    // The entry at depth + 1 is the one BeginTableLevel pushed; with the same tag set,
    // StoreRestoreStyle pops it.
    m_defStyle.strTag = lpszTag;
    if (StoreRestoreStyle(TRUE))
        SelectStyleFont(m_pDC);
}

CSize CPPHtmlDrawer::DrawCellContent(CDC* pDC, const CString& str, int& nIndex, CRect rect, BOOL bCalc) {
    long long width = 0;
    long long height = 0;
    // Parts are stacked vertically: the width is the widest part and the height the sum. When
    // drawing, rect.top moves down by each part's height so the next part lands beneath it.
    auto add = [&](CSize part) {
        width = std::max<long long>(width, part.cx);
        height += part.cy;
        if (!bCalc)
            rect.top = static_cast<int>(std::min<long long>(rect.top + static_cast<long long>(part.cy), kMaxExtent));
    };
    for (;;) {
        // search is a copy, so nIndex stays at the fragment's start for the Mid below.
        int search = nIndex;
        int tagStart = 0;
        const int found = NextTagOf(str, search, {"/td", "table"}, tagStart, nullptr);
        const int stop = found < 0 ? str.GetLength() : tagStart;
        add(DrawFragment(pDC, str.Mid(nIndex, stop - nIndex), rect, bCalc));
        if (found != 1) {
            // search already lies past the "/td", so the cell's content is consumed.
            nIndex = found < 0 ? str.GetLength() : search;
            break;
        }
        // Adding 6 skips "<table", leaving nIndex at the attributes that DrawTable's
        // ReadTagAttributes expects.
        nIndex = tagStart + 6;
        CSize table;
        DrawTable(table, pDC, str, nIndex, rect, bCalc);
        add(table);
    }
    return CSize(HoldExtent(width), HoldExtent(height));
}

// Works in two passes that share m_tables, keyed by table number: with bCalc it measures and
// stores the layout, and without it reads that layout back and draws. Numbers come from
// m_nCurTable in the order tables are met, so both passes must meet the same tables in the same
// order. nIndex enters just after "<table" and leaves after the matching "/table".
void CPPHtmlDrawer::DrawTable(CSize& size, CDC* pDC, const CString& str, int& nIndex, CRect rect, BOOL bCalc) {
    size = CSize(0, 0);
    const CString tableAttributes = ReadTagAttributes(str, nIndex);
    // A table nested too deep is skipped before a number is taken, so it still numbers identically
    // in both passes and contributes a size of 0.
    if (m_nTableDepth >= kMarkupMaxTableDepth) {
        SkipTable(str, nIndex);
        return;
    }
    const CSize grid = AnalyseTable(str, nIndex);
    const int columns = grid.cx;
    const int rows = grid.cy;
    // An empty or oversized grid is skipped in the same way.
    if (columns <= 0 || rows <= 0 || static_cast<long long>(columns) * rows > kMarkupMaxTableCells) {
        SkipTable(str, nIndex);
        return;
    }
    const int table = ++m_nCurTable;
    if (bCalc) {
        if (static_cast<int>(m_tables.size()) <= table)
            m_tables.resize(table + 1);
        HtmlTableLayout& layout = m_tables[table];
        layout.cells.assign(rows, std::vector<HtmlTableCell>(columns));
        layout.columnWidths.assign(columns, 0);
        layout.rowHeights.assign(rows, 0);
    } else if (static_cast<int>(m_tables.size()) <= table) {
        SkipTable(str, nIndex);
        return;
    }

    ++m_nTableDepth;
    // A table starts from the default style (bReset), then its CSS and attributes; rows and cells
    // inherit from it.
    const std::size_t tableDepth = BeginTableLevel("table", tableAttributes, TRUE, nullptr, nullptr);
    const HtmlStyle tableStyle = m_defStyle;
    // For example, border=2 with the double style gives a frame 6 pixels thick on each side.
    const int border = tableStyle.nBorderWidth * BorderFactor(tableStyle);

    // Drawing: the table's place, background and frame, and the column and row edges.
    std::vector<long long> left(columns + 1, 0);
    std::vector<long long> top(rows + 1, 0);
    CRect tableRect;
    if (!bCalc) {
        // widths is a copy, because the spare room is spread into it below while the stored layout
        // stays as measured for the next draw.
        std::vector<int> widths = m_tables[table].columnWidths;
        const std::vector<int>& heights = m_tables[table].rowHeights;
        const long long content = std::accumulate(widths.begin(), widths.end(), 0LL);
        const long long contentHeight = std::accumulate(heights.begin(), heights.end(), 0LL);
        // Without a width attribute, GetTableWidth returns nBase, so a drawn table fills the
        // available width: for a rect 400 wide and content 300, the table is 400 wide.
        const int width = GetTableWidth(tableAttributes, rect.Width(), HoldExtent(content), FALSE);
        int shift = 0;
        if (width < rect.Width()) {
            // The shift applies only when the table is narrower than the rect. For example, a
            // table 200 wide in a rect 400 wide is shifted by (400 - 200) / 2 = 100 when centered.
            if (tableStyle.nHorzAlign == HtmlStyle::ALIGN_CENTER)
                shift = (rect.Width() - width) / 2;
            else if (tableStyle.nHorzAlign == HtmlStyle::ALIGN_RIGHT)
                shift = rect.Width() - width;
        }
        tableRect = CRect(rect.left + shift, rect.top, rect.left + shift + width,
                          rect.top + HoldExtent(contentHeight + 2LL * border));
        if (tableStyle.nFillBkgnd >= 0)
            m_drawManager.FillEffect(pDC->GetSafeHdc(), tableStyle.nFillBkgnd, &tableRect, tableStyle.crBkgnd,
                                     tableStyle.crMidBkgnd, tableStyle.crEndBkgnd, 5, 0);
        else if (!tableStyle.strNameResBk.IsEmpty())
            DrawBackgroundImage(pDC, tableStyle.strNameResBk, tableRect.left, tableRect.top, tableRect.Width(),
                                tableRect.Height());
        m_drawManager.DrawRectangle(pDC->GetSafeHdc(), &tableRect, tableStyle.crBorderLight,
                                    tableStyle.crBorderDark, tableStyle.nBorderStyle, tableStyle.nBorderWidth);
        CRect inner = tableRect;
        inner.DeflateRect(border, border);
        // Spare inner width is shared between the columns, with the remainder going to the first.
        // For example, 3 columns and 100 spare pixels add 33 to each and 1 more to the first.
        if (content < inner.Width()) {
            const int diff = static_cast<int>(inner.Width() - content);
            for (int& w : widths)
                w += diff / columns;
            widths[0] += diff % columns;
        }
        // left and top hold cumulative edges, so a cell spanning columns c to c + n runs from
        // left[c] to left[c + n].
        left[0] = inner.left;
        for (int c = 0; c < columns; ++c)
            left[c + 1] = left[c] + widths[c];
        top[0] = inner.top;
        for (int r = 0; r < rows; ++r)
            top[r + 1] = top[r] + heights[r];
    }

    std::vector<SpanItem> rowItems;
    std::vector<SpanItem> columnItems;
    int row = -1;
    int tagStart = 0;
    CString rest;
    for (;;) {
        // Nested tables met between rows are skipped; the loop ends at this table's "/table" or at
        // the text's end.
        const int found = NextTagOf(str, nIndex, {"tr", "/table", "table"}, tagStart, &rest);
        if (found < 0 || found == 1)
            break;
        if (found == 2) {
            SkipTable(str, nIndex);
            continue;
        }
        // Every "tr" advances row, even beyond the grid; cells of such rows are skipped further
        // down.
        ++row;
        const std::size_t rowDepth = BeginTableLevel("tr", rest, FALSE, nullptr, nullptr);
        int column = 0;
        for (;;) {
            const int beforeCell = nIndex;
            const int cellTag = NextTagOf(str, nIndex, {"td", "/tr", "tr", "/table", "table"}, tagStart, &rest);
            if (cellTag < 0 || cellTag == 1)
                break;
            if (cellTag == 2 || cellTag == 3) {
                // Reaching the next row or the table's end without a "/tr" ends the row. nIndex is
                // rewound so the outer loop sees that tag.
                nIndex = beforeCell;  // the next row or the table's end: the row has ended
                break;
            }
            if (cellTag == 4) {
                SkipTable(str, nIndex);
                continue;
            }
            if (row >= rows) {
                SkipCell(str, nIndex);
                continue;
            }
            std::vector<HtmlTableCell>& cells = m_tables[table].cells[row];
            // Positions marked -1 are covered by a span from an earlier cell, so the cell goes to
            // the next free position; such marks persist into the drawing pass.
            while (column < columns && cells[column].nColSpan == -1)
                ++column;
            // Cells beyond the grid's width are skipped.
            if (column >= columns) {
                SkipCell(str, nIndex);
                continue;
            }
            int colSpan = 1;
            int rowSpan = 1;
            const std::size_t cellDepth = BeginTableLevel("td", rest, FALSE, &colSpan, &rowSpan);
            const HtmlStyle cellStyle = m_defStyle;
            if (bCalc) {
                // Spans are clipped to the grid so that the covering loop and DistributeSpans stay
                // inside it.
                colSpan = std::min(colSpan, columns - column);
                rowSpan = std::min(rowSpan, rows - row);
                HtmlTableLayout& layout = m_tables[table];
                layout.cells[row][column].nColSpan = colSpan;
                layout.cells[row][column].nRowSpan = rowSpan;
                // Covered positions are marked so that later rows skip them, and so that only the
                // origin cell is drawn across the span.
                for (int r = row; r < row + rowSpan; ++r)
                    for (int c = column; c < column + colSpan; ++c)
                        if (r != row || c != column)
                            layout.cells[r][c] = HtmlTableCell{-1, -1, 0, 0, 0, 0};
                // The content is measured on an empty rect.
                const CSize content = DrawCellContent(pDC, str, nIndex, CRect(0, 0, 0, 0), TRUE);
                // The allowance is the frame's width on both sides, matching the inset used when
                // drawing: 1 pixel per side, or 3 for double. For example, content 50 wide with
                // margins 2 and paddings 1 on each side and a single border needs 50 + 4 + 2 + 2 =
                // 58.
                const int allowance = cellStyle.nBorderWidth == 0 ? 0
                                      : cellStyle.nBorderStyle == HtmlStyle::BORDER_DOUBLE ? 6
                                                                                           : 2;
                HtmlTableCell& cell = m_tables[table].cells[row][column];
                cell.nContentWidth = content.cx;
                cell.nContentHeight = content.cy;
                cell.nCellWidth = HoldExtent(static_cast<long long>(content.cx) + cellStyle.nMarginLeft +
                                             cellStyle.nMarginRight + cellStyle.nPaddingLeft +
                                             cellStyle.nPaddingRight + allowance);
                cell.nCellHeight = HoldExtent(static_cast<long long>(content.cy) + cellStyle.nMarginTop +
                                              cellStyle.nMarginBottom + cellStyle.nPaddingTop +
                                              cellStyle.nPaddingBottom + allowance);
                // Heights and widths are distributed only after the whole table is read, because
                // spans need every row and column.
                rowItems.push_back({row, rowSpan, cell.nCellHeight});
                columnItems.push_back({column, colSpan, cell.nCellWidth});
            } else {
                const HtmlTableCell cell = m_tables[table].cells[row][column];
                // Spans come from the measuring pass rather than from the attributes, so the
                // drawing matches the stored layout.
                colSpan = std::max(1, cell.nColSpan);
                rowSpan = std::max(1, cell.nRowSpan);
                const int right = std::min(column + colSpan, columns);
                const int bottom = std::min(row + rowSpan, rows);
                CRect cellRect(static_cast<int>(left[column]), static_cast<int>(top[row]),
                               static_cast<int>(left[right]), static_cast<int>(top[bottom]));
                cellRect.left += cellStyle.nPaddingLeft;
                cellRect.right -= cellStyle.nPaddingRight;
                cellRect.top += cellStyle.nPaddingTop;
                cellRect.bottom -= cellStyle.nPaddingBottom;
                HDC hdc = pDC->GetSafeHdc();
                if (cellStyle.nFillBkgnd >= 0)
                    m_drawManager.FillEffect(hdc, cellStyle.nFillBkgnd, &cellRect, cellStyle.crBkgnd,
                                             cellStyle.crMidBkgnd, cellStyle.crEndBkgnd, 5, 0);
                // The frame is drawn 1 pixel wide on the padded box, whatever the border attribute
                // says; the border width only decides the inset.
                m_drawManager.DrawRectangle(hdc, &cellRect, cellStyle.crBorderLight, cellStyle.crBorderDark,
                                            cellStyle.nBorderStyle, 1);
                if (cellStyle.nBorderWidth != 0) {
                    const int inset = cellStyle.nBorderStyle == HtmlStyle::BORDER_DOUBLE ? 3 : 1;
                    cellRect.DeflateRect(inset, inset);
                }
                cellRect.left += cellStyle.nMarginLeft;
                cellRect.right -= cellStyle.nMarginRight;
                cellRect.top += cellStyle.nMarginTop;
                cellRect.bottom -= cellStyle.nMarginBottom;
                // For example, a box 40 high with content 20 high moves the content down by 10
                // when vertically centered, and by 20 when aligned to the bottom.
                const int free = cellRect.Height() - cell.nContentHeight;
                if (cellStyle.nVertAlign == HtmlStyle::ALIGN_VCENTER)
                    cellRect.top += free / 2;
                else if (cellStyle.nVertAlign == HtmlStyle::ALIGN_BOTTOM)
                    cellRect.top += free;
                DrawCellContent(pDC, str, nIndex, cellRect, FALSE);
            }
            // Restores the style from before the cell, discarding any tags the cell left open.
            EndTableLevel("td", cellDepth);
            // Moving by colSpan puts the next cell after the span.
            column += colSpan;
        }
        EndTableLevel("tr", rowDepth);
    }
    HtmlTableLayout& layout = m_tables[table];
    if (bCalc) {
        // Extra height goes to a span's first row and extra width to its last column.
        DistributeSpans(rowItems, layout.rowHeights, true);
        DistributeSpans(columnItems, layout.columnWidths, false);
    }
    // Both sizes add the frame on both sides.
    const long long width =
        std::accumulate(layout.columnWidths.begin(), layout.columnWidths.end(), 0LL) + 2LL * border;
    const long long height = std::accumulate(layout.rowHeights.begin(), layout.rowHeights.end(), 0LL) + 2LL * border;
    // Measuring applies a percentage width to the measured size, while drawing reports the
    // rectangle it actually used.
    if (bCalc)
        size = CSize(GetTableWidth(tableAttributes, 0, HoldExtent(width), TRUE), HoldExtent(height));
    else
        size = CSize(tableRect.Width(), tableRect.Height());
    EndTableLevel("table", tableDepth);
    --m_nTableDepth;
}
