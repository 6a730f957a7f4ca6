// Layout, scrolling and painting: fonts per style, character widths, the margins with
// line numbers, markers and fold symbols, the text with its styles, the selection,
// the brace highlight and the caret.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/editor/editor.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/scrollbar.h"
#include "platform/user/system_params.h"
#include "platform/user/window_pos.h"

namespace corvale::editor {
namespace {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr COLORREF kSelectionBack = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kCaretColour = RGB(0, 0, 0);
constexpr int kCaretWidth = 1;
// Markers are drawn this many pixels in from each side of their box.
constexpr int kMarkerInset = 2;

// Shares the byte counts used for typing. Stray and continuation bytes count as one, so
// MeasureLine always advances.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Does nothing for an empty or inverted rectangle. The brush is made and deleted on each call.
void FillSolid(HDC hdc, const RECT& rect, COLORREF colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace

// Every cached font and the measuring DC belong to the editor and are freed here.
Editor::~Editor() {
    for (auto& [key, font] : m_fonts) DeleteObject(font);
    if (m_measureDC) DeleteDC(m_measureDC);
}

// Fonts are cached by their look, not by style number, so styles with the same face, size and
// flags share one handle owned by the cache. Height is rounded to the nearest pixel: 10 points
// gives -(960 + 36) / 72 = -13, and the negative sign asks GDI for character height rather than
// cell height.
HFONT Editor::StyleFont(int style) {
    const EditorStyle& s = m_styles[static_cast<std::size_t>(style)];
    const std::string key = s.font + "|" + std::to_string(s.size) + "|" + (s.bold ? "b" : "") + (s.italic ? "i" : "") +
                            (s.underline ? "u" : "");
    auto found = m_fonts.find(key);
    if (found != m_fonts.end()) return found->second;
    LOGFONTA logfont{};
    logfont.lfHeight = -(s.size * kScreenDpi + kPointsPerInch / 2) / kPointsPerInch;
    logfont.lfWeight = s.bold ? FW_BOLD : FW_NORMAL;
    logfont.lfItalic = s.italic ? 1 : 0;
    logfont.lfUnderline = s.underline ? 1 : 0;
    // Copies at most one byte less than the face buffer, leaving its zeroed last byte as
    // terminator. Longer names are cut.
    std::strncpy(logfont.lfFaceName, s.font.c_str(), sizeof(logfont.lfFaceName) - 1);
    HFONT font = CreateFontIndirect(&logfont);
    m_fonts[key] = font;
    return font;
}

// Drops the cached line height and widths so the next LineHeight and CharWidth measure again. The
// font cache stays, since it is keyed by look.
void Editor::UpdateMetrics() {
    m_lineHeight = 0;
    m_asciiWidths.clear();
    m_otherWidths.clear();
}

// The tallest font among the styles in use sets one height for every line.
int Editor::LineHeight() {
    if (m_lineHeight > 0) return m_lineHeight;
    // A memory DC compatible with the screen, made on first use, serves all measuring.
    if (!m_measureDC) m_measureDC = CreateCompatibleDC(nullptr);
    // Starting ascent at 1 keeps the height above zero even if no metrics can be read.
    int ascent = 1, descent = 0;
    // Measures the default, line-number and brace styles plus every style number the style bits
    // can reach, up to STYLE_MAX. A font already measured is skipped.
    std::vector<int> styles{STYLE_DEFAULT, STYLE_LINENUMBER, STYLE_BRACELIGHT};
    for (int style = 0; style < (1 << m_styleBits) && style <= STYLE_MAX; ++style) styles.push_back(style);
    std::vector<HFONT> measured;
    for (int style : styles) {
        HFONT font = StyleFont(style);
        if (std::find(measured.begin(), measured.end(), font) != measured.end()) continue;
        measured.push_back(font);
        HGDIOBJ old = SelectObject(m_measureDC, font);
        TEXTMETRICA metrics{};
        if (GetTextMetrics(m_measureDC, &metrics)) {
            ascent = std::max<int>(ascent, metrics.tmAscent);
            descent = std::max<int>(descent, metrics.tmDescent);
            // When the default style's metrics are read, its average width, at least 1, becomes
            // the one-character width used for scroll steps, the overtype caret and wrap limits.
            if (style == STYLE_DEFAULT) m_charWidth = std::max<int>(1, metrics.tmAveCharWidth);
        }
        SelectObject(m_measureDC, old);
    }
    // m_ascent is the shared baseline offset PaintLine draws at, so runs in mixed fonts line up.
    m_ascent = ascent;
    m_lineHeight = ascent + descent;
    return m_lineHeight;
}

// Widths are cached per style. ASCII widths go in an array indexed by byte, where -1 means not yet
// measured. Other characters go in a map keyed by style, a colon and the character's bytes, so
// length must be its full byte count.
int Editor::CharWidth(int style, const char* character, std::size_t length) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (lead < 0x80) {
        auto [entry, added] = m_asciiWidths.try_emplace(style);
        if (added) entry->second.fill(-1);
        if (entry->second[lead] >= 0) return entry->second[lead];
    } else {
        auto found = m_otherWidths.find(std::to_string(style) + ":" + std::string(character, length));
        if (found != m_otherWidths.end()) return found->second;
    }
    if (!m_measureDC) m_measureDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(m_measureDC, StyleFont(style));
    SIZE size{};
    GetTextExtentPoint32(m_measureDC, character, static_cast<int>(length), &size);
    SelectObject(m_measureDC, old);
    if (lead < 0x80) m_asciiWidths[style][lead] = size.cx;
    else m_otherWidths[std::to_string(style) + ":" + std::string(character, length)] = size.cx;
    return size.cx;
}

// Tab stops are m_tabWidth spaces of the default style: 4 spaces of 7 pixels give 28. The minimum
// of 1 keeps the modulo in MeasureLine from dividing by zero.
int Editor::TabStopWidth() { return std::max(1, m_tabWidth * CharWidth(STYLE_DEFAULT, " ", 1)); }

// Measures a whole string at once without caching, as for line numbers.
int Editor::TextWidth(int style, const std::string& text) {
    if (!m_measureDC) m_measureDC = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(m_measureDC, StyleFont(style));
    SIZE size{};
    GetTextExtentPoint32(m_measureDC, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(m_measureDC, old);
    return size.cx;
}

// Fills xs with one x per byte of the line: every byte of a character gets that character's left
// edge, and one last entry gives the right edge of the last measured character. Measuring stops
// once x passes limitX, so xs may cover only a prefix. A full line yields length + 1 entries.
void Editor::MeasureLine(int line, int limitX, std::vector<int>* xs) {
    xs->clear();
    const Sci_Position start = m_document.LineStart(line);
    const Sci_Position end = m_document.LineEnd(line);
    // Styles must be current before they are read to choose widths.
    EnsureStyled(end);
    const int tab = TabStopWidth();
    const char* text = m_document.RangePointer(start, end - start);
    std::vector<unsigned char> styles(static_cast<std::size_t>(end - start));
    for (Sci_Position i = 0; i < end - start; ++i) styles[static_cast<std::size_t>(i)] = m_document.StyleAt(start + i);
    int x = 0;
    Sci_Position i = 0;
    while (i < end - start && x <= limitX) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Clipped to the line end so a truncated sequence never reads past it.
        const auto length = std::min<Sci_Position>(static_cast<Sci_Position>(SequenceLength(lead)), end - start - i);
        // A tab runs to the next stop. With stops of 28, a tab at x 10 is 18 wide and one at x 28
        // is a full 28.
        const int width = lead == '\t' ? tab - x % tab
                                       : CharWidth(styles[static_cast<std::size_t>(i)], text + i, static_cast<std::size_t>(length));
        for (Sci_Position k = 0; k < length; ++k) xs->push_back(x);
        x += width;
        i += length;
    }
    xs->push_back(x);
}

// Measures the whole line, so x counts from its start even when a wrapped row shows it further
// left. A position past the measured bytes gets the line's right edge.
int Editor::XFromPosition(Sci_Position position) {
    const int line = m_document.LineFromPosition(position);
    std::vector<int> xs;
    MeasureLine(line, INT_MAX, &xs);
    const auto index = static_cast<std::size_t>(position - m_document.LineStart(line));
    return index < xs.size() ? xs[index] : xs.back();
}

// Rows are counted down from m_firstLine through each visible line's wrapped rows. A point below
// the last line lands on that line's last row.
Sci_Position Editor::PositionFromPoint(POINT point) {
    int row = std::max(0, static_cast<int>(point.y) / LineHeight());
    int line = m_firstLine;
    std::vector<int> xs;
    std::vector<std::size_t> rows;
    for (;;) {
        rows = LayoutLine(line, INT_MAX, &xs);
        if (row < static_cast<int>(rows.size())) break;
        const int next = VisibleLineAfter(line, 1);
        if (next == line) {
            row = static_cast<int>(rows.size()) - 1;
            break;
        }
        row -= static_cast<int>(rows.size());
        line = next;
    }
    const auto rowIndex = static_cast<std::size_t>(row);
    const std::size_t from = rows[rowIndex];
    const bool lastRow = rowIndex + 1 == rows.size();
    const std::size_t to = lastRow ? xs.size() - 1 : rows[rowIndex + 1];
    // Converts to line coordinates by undoing PaintLine's origin, which adds the row's own start
    // xs[from] back.
    const int x = static_cast<int>(point.x) - TextLeft() + m_xOffset + xs[from];
    const Sci_Position start = m_document.LineStart(line);
    for (std::size_t i = from; i < to; ++i) {
        if (i > from && xs[i] == xs[i - 1]) continue;  // inside a multi-byte character
        std::size_t next = i + 1;
        while (next < to && xs[next] == xs[i]) ++next;
        // The caret goes before the first character whose midpoint is right of x. For a character
        // spanning 16 to 24, x 19 lands before it and x 21 after it.
        if (x < (xs[i] + xs[next]) / 2) return start + static_cast<Sci_Position>(i);
    }
    // Past the end of a wrapped row the caret goes before the next row's first character.
    const Sci_Position end = start + static_cast<Sci_Position>(lastRow ? to : std::max(from, to - 1));
    // On a wrapped row spanning bytes 10 to 20 this is byte 19. On the last row it is the measured
    // end. It is never beyond the line end.
    return std::min(end, m_document.LineEnd(line));
}

RECT Editor::ClientRect() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    return client;
}

// The text area starts after all margins together, where zero-width ones add nothing.
int Editor::TextLeft() const {
    int left = 0;
    for (const EditorMargin& margin : m_margins) left += margin.width;
    return left;
}

// Whole lines that fit in the client height, at least 1: 400 pixels at 16 per line gives 25.
int Editor::LinesOnScreen() {
    const RECT client = ClientRect();
    return std::max(1, static_cast<int>(client.bottom - client.top) / LineHeight());
}

// Moves down count visible lines, clamped to the document, and backs up to a visible line if it
// ends on a hidden one. When nothing visible follows, it returns line itself, which callers test
// to detect the end.
int Editor::VisibleLineAfter(int line, int count) const {
    const int last = m_document.LineCount() - 1;
    line = std::clamp(line, 0, last);
    while (count > 0 && line < last) {
        ++line;
        if (m_document.LineVisible(line)) --count;
    }
    while (line > 0 && !m_document.LineVisible(line)) --line;
    return line;
}

int Editor::VisibleLineBefore(int line, int count) const {
    line = std::clamp(line, 0, m_document.LineCount() - 1);
    while (line > 0 && (count > 0 || !m_document.LineVisible(line))) {
        --line;
        if (m_document.LineVisible(line) && count > 0) --count;
    }
    return line;
}

void Editor::ScrollTo(int firstLine) {
    const int lastLine = VisibleLineBefore(m_document.LineCount() - 1, 0);
    const int highest = VisibleLineBefore(lastLine, LinesOnScreen() - 1);
    firstLine = VisibleLineBefore(std::clamp(firstLine, 0, std::max(0, highest)), 0);
    if (firstLine == m_firstLine) return;
    m_firstLine = firstLine;
    m_updateUIPending = true;
    UpdateScrollBars();
    Redraw();
}

void Editor::ScrollLines(int lines) {
    ScrollTo(lines >= 0 ? VisibleLineAfter(m_firstLine, lines) : VisibleLineBefore(m_firstLine, -lines));
}

// Word wrap pins the offset to 0. The offset is never negative, but it has no upper bound here.
void Editor::SetXOffset(int x) {
    if (m_wrapMode == SC_WRAP_WORD) x = 0;
    x = std::max(0, x);
    if (x == m_xOffset) return;
    m_xOffset = x;
    m_updateUIPending = true;
    UpdateScrollBars();
    Redraw();
}

// Vertically, the caret line becomes the first line when it is above the view, or the last line
// when it is below it.
void Editor::EnsureCaretVisible() {
    const int caretLine = m_document.LineFromPosition(m_caret);
    const int lines = LinesOnScreen();
    if (caretLine < m_firstLine) ScrollTo(caretLine);
    else if (caretLine > VisibleLineAfter(m_firstLine, lines - 1)) ScrollTo(VisibleLineBefore(caretLine, lines - 1));
    if (m_wrapMode == SC_WRAP_WORD) {
        // Wrapped lines take several rows: move down a line at a time until the caret's
        // row is on the screen.
        std::vector<int> xs;
        const std::vector<std::size_t> caretRows = LayoutLine(caretLine, INT_MAX, &xs);
        const auto offset = static_cast<std::size_t>(m_caret - m_document.LineStart(caretLine));
        int caretRow = 0;
        while (caretRow + 1 < static_cast<int>(caretRows.size()) && caretRows[static_cast<std::size_t>(caretRow) + 1] <= offset)
            ++caretRow;
        // Runs at most one step per screen line. Each step counts rows from the first line down to
        // the caret's row and scrolls one line while they still fill the screen.
        for (int guard = 0; guard < lines && m_firstLine < caretLine; ++guard) {
            int rowsAbove = caretRow;
            for (int line = m_firstLine; line < caretLine && rowsAbove < lines; line = VisibleLineAfter(line, 1)) rowsAbove += RowsOf(line);
            if (rowsAbove < lines) break;
            ScrollTo(VisibleLineAfter(m_firstLine, 1));
        }
        return;
    }
    const RECT client = ClientRect();
    const int width = static_cast<int>(client.right - client.left) - TextLeft();
    if (width <= 0) return;
    const int x = XFromPosition(m_caret);
    // Jumps rather than creeps: a caret left of the view is placed a third of the way in, and one
    // at the right edge two thirds in. With 600 pixels of text area and x 1000 the offset becomes
    // 600. With x 50 it becomes -150, clamped to 0.
    if (x < m_xOffset) SetXOffset(x - width / 3);
    else if (x >= m_xOffset + width - kCaretWidth) SetXOffset(x - width * 2 / 3);
}

// FALSE skips erasing the background, because OnPaint fills every pixel itself.
void Editor::Redraw() { InvalidateRect(m_hwnd, nullptr, FALSE); }

// The vertical range counts visible lines; the horizontal one is the widest line
// painted so far, so it never shrinks while the user scrolls.
void Editor::UpdateScrollBars() {
    // Without hidden lines, line numbers serve directly. Otherwise range and position count only
    // visible lines, matching the thumb conversion in OnScroll.
    int visibleLines = m_document.LineCount();
    int firstVisible = m_firstLine;
    if (m_linesHidden) {
        visibleLines = firstVisible = 0;
        for (int line = 0; line < m_document.LineCount(); ++line) {
            if (!m_document.LineVisible(line)) continue;
            ++visibleLines;
            if (line < m_firstLine) ++firstVisible;
        }
    }
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof(vertical);
    vertical.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    vertical.nMax = std::max(0, visibleLines - 1);
    vertical.nPage = static_cast<UINT>(LinesOnScreen());
    vertical.nPos = firstVisible;
    SetScrollInfo(m_hwnd, SB_VERT, &vertical, TRUE);
    const RECT client = ClientRect();
    const int textWidth = std::max(1, static_cast<int>(client.right - client.left) - TextLeft());
    SCROLLINFO horizontal{};
    horizontal.cbSize = sizeof(horizontal);
    horizontal.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range reaches at least the current offset plus a page, so the thumb can sit where the
    // view is. With word wrap there is nothing to scroll.
    horizontal.nMax = m_wrapMode == SC_WRAP_WORD ? 0 : std::max(m_scrollWidth, m_xOffset + textWidth) - 1;
    horizontal.nPage = static_cast<UINT>(textWidth);
    horizontal.nPos = m_xOffset;
    SetScrollInfo(m_hwnd, SB_HORZ, &horizontal, TRUE);
}

// Reads the live thumb position as a full int rather than the 16-bit value packed in the scroll
// message.
int Editor::TrackPosition(bool vertical) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(m_hwnd, vertical ? SB_VERT : SB_HORZ, &info);
    return info.nTrackPos;
}

void Editor::OnScroll(bool vertical, WPARAM request) {
    const int code = LOWORD(request);
    if (vertical) {
        switch (code) {
        case SB_LINEUP: ScrollLines(-1); break;
        case SB_LINEDOWN: ScrollLines(1); break;
        // A page keeps one line of overlap, as the Page keys do.
        case SB_PAGEUP: ScrollLines(-std::max(1, LinesOnScreen() - 1)); break;
        case SB_PAGEDOWN: ScrollLines(std::max(1, LinesOnScreen() - 1)); break;
        case SB_TOP: ScrollTo(0); break;
        // ScrollTo clamps this so the last line ends at the bottom of the view.
        case SB_BOTTOM: ScrollTo(m_document.LineCount() - 1); break;
        case SB_THUMBPOSITION:
        // The thumb position counts visible lines, so it is turned back into a line by stepping
        // that many visible lines from the top.
        case SB_THUMBTRACK: ScrollTo(VisibleLineAfter(0, TrackPosition(true))); break;
        default: break;
        }
        return;
    }
    // A page is the text area's width and a step is the average character width.
    const int page = std::max(1, static_cast<int>(ClientRect().right) - TextLeft());
    const int step = std::max(1, m_charWidth);
    switch (code) {
    case SB_LINELEFT: SetXOffset(m_xOffset - step); break;
    case SB_LINERIGHT: SetXOffset(m_xOffset + step); break;
    case SB_PAGELEFT: SetXOffset(m_xOffset - page); break;
    case SB_PAGERIGHT: SetXOffset(m_xOffset + page); break;
    case SB_LEFT: SetXOffset(0); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetXOffset(TrackPosition(false)); break;
    default: break;
    }
}

// Draws a square, centred in the box, whose side is the box's smaller dimension less twice the
// inset: a 16 by 16 box gives 12 pixels starting 2 in. The outline uses fore and the fill uses
// back. Symbols not listed are a plain square.
void Editor::PaintMarker(HDC hdc, int symbol, const MarkerDefinition& marker, RECT box) {
    if (symbol == SC_MARK_EMPTY) return;
    const int size = std::min(box.right - box.left, box.bottom - box.top) - 2 * kMarkerInset;
    if (size <= 0) return;
    const int left = (box.left + box.right - size) / 2;
    const int top = (box.top + box.bottom - size) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, marker.fore);
    HBRUSH brush = CreateSolidBrush(marker.back);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    const int middleX = left + size / 2;
    const int middleY = top + size / 2;
    switch (symbol) {
    case SC_MARK_CIRCLE:
        Ellipse(hdc, left, top, left + size, top + size);
        break;
    case SC_MARK_MINUS:
    case SC_MARK_PLUS:
        Rectangle(hdc, left, top, left + size, top + size);
        // The bars stop 2 pixels inside the square.
        MoveToEx(hdc, left + 2, middleY, nullptr);
        LineTo(hdc, left + size - 2, middleY);
        if (symbol == SC_MARK_PLUS) {
            MoveToEx(hdc, middleX, top + 2, nullptr);
            LineTo(hdc, middleX, top + size - 2);
        }
        break;
    case SC_MARK_SMALLRECT:
        // A square half the size, inset a quarter from each side.
        Rectangle(hdc, left + size / 4, top + size / 4, left + size - size / 4, top + size - size / 4);
        break;
    default:
        Rectangle(hdc, left, top, left + size, top + size);
        break;
    }
    // The pen and brush are deselected before they are deleted.
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Uses the same left-to-right layout as MarginAt. A line of -1 stands for a wrapped row's
// continuation or the space below the text, and gets background only.
void Editor::PaintMargins(HDC hdc, int line, int top) {
    const int height = LineHeight();
    int left = 0;
    for (int index = 0; index < kMarginCount; ++index) {
        const EditorMargin& margin = m_margins[static_cast<std::size_t>(index)];
        const RECT box{left, top, left + margin.width, top + height};
        left += margin.width;
        if (margin.width <= 0) continue;
        if (margin.numbers) {
            const EditorStyle& style = m_styles[STYLE_LINENUMBER];
            FillSolid(hdc, box, style.back);
            if (line < 0) continue;
            const std::string number = std::to_string(line + 1);
            HGDIOBJ old = SelectObject(hdc, StyleFont(STYLE_LINENUMBER));
            SetTextColor(hdc, style.fore);
            SetBkMode(hdc, TRANSPARENT);
            const int width = TextWidth(STYLE_LINENUMBER, number);
            // Right-aligned 2 pixels from the margin's edge and clipped to its box.
            ExtTextOut(hdc, box.right - width - 2, top, ETO_CLIPPED, &box, number.c_str(),
                       static_cast<UINT>(number.size()), nullptr);
            SelectObject(hdc, old);
            continue;
        }
        FillSolid(hdc, box, GetSysColor(COLOR_BTNFACE));
        if (line < 0) continue;
        std::uint32_t markers = m_document.Markers(line);
        // A fold header gets the open or closed folder marker, by whether it is expanded, before
        // the margin's mask filters all markers.
        if (margin.mask & SC_MASK_FOLDERS) {
            const int level = m_document.FoldLevel(line);
            if (level & SC_FOLDLEVELHEADERFLAG)
                markers |= 1u << (m_document.FoldExpanded(line) ? SC_MARKNUM_FOLDEROPEN : SC_MARKNUM_FOLDER);
        }
        markers &= margin.mask;
        // Markers paint in number order, so a higher number draws over a lower one in the same
        // box.
        for (int number = 0; number <= MARKER_MAX; ++number)
            if (markers & (1u << number))
                PaintMarker(hdc, m_markers[static_cast<std::size_t>(number)].symbol,
                            m_markers[static_cast<std::size_t>(number)], box);
    }
}

// Returns the byte offsets where each row of a line starts, and without word wrap the whole line
// is one row. It reads characters from m_wrapLineStart, so it must run after LayoutLine has set
// that for the same line.
std::vector<std::size_t> Editor::RowStarts(const std::vector<int>& xs) {
    std::vector<std::size_t> rows{0};
    if (m_wrapMode != SC_WRAP_WORD) return rows;
    // At least two average characters wide, so a narrow window still lays out rows.
    const int width = std::max(static_cast<int>(ClientRect().right) - TextLeft(), 2 * std::max(1, m_charWidth));
    std::size_t rowStart = 0;
    const std::size_t end = xs.size() - 1;
    // Breaks until the rest fits. fit ends on the first byte whose character ends past the width,
    // so every row holds at least one byte and the loop always progresses. With 10-pixel
    // characters and width 100, fit is 10.
    while (xs[end] - xs[rowStart] > width) {
        // The furthest character that still fits, then back to just after a blank.
        std::size_t fit = rowStart + 1;
        while (fit < end && xs[fit + 1] - xs[rowStart] <= width) ++fit;
        while (fit < end && xs[fit] == xs[fit - 1]) ++fit;  // never inside a character
        std::size_t breakAt = fit;
        // Looks back for a blank and breaks just after it: with a space at byte 4, the next row
        // begins at 5. With no blank, the break stays at fit, inside the word.
        for (std::size_t at = fit; at > rowStart + 1; --at) {
            if (m_document.CharAt(m_wrapLineStart + static_cast<Sci_Position>(at) - 1) == ' ' ||
                m_document.CharAt(m_wrapLineStart + static_cast<Sci_Position>(at) - 1) == '\t') {
                breakAt = at;
                break;
            }
        }
        rows.push_back(breakAt);
        rowStart = breakAt;
    }
    return rows;
}

std::vector<std::size_t> Editor::LayoutLine(int line, int limitX, std::vector<int>* xs) {
    // Wrapping needs the whole line's widths, so the limit applies only without word wrap.
    MeasureLine(line, m_wrapMode == SC_WRAP_WORD ? INT_MAX : limitX, xs);
    m_wrapLineStart = m_document.LineStart(line);
    return RowStarts(*xs);
}

// Without wrap, a limit of 0 keeps MeasureLine to one character, and the answer is one row.
int Editor::RowsOf(int line) {
    std::vector<int> xs;
    return static_cast<int>(LayoutLine(line, 0, &xs).size());
}

// Paints bytes rowFrom to rowTo of one line at top. origin maps line x to the client and shifts
// each row left by its own start, so wrapped rows begin at the text edge.
void Editor::PaintLine(HDC hdc, int line, int top, const RECT& client, const std::vector<int>& xs, std::size_t rowFrom,
                       std::size_t rowTo, bool lastRow) {
    const int height = LineHeight();
    const int textLeft = TextLeft();
    const int origin = textLeft - m_xOffset - xs[rowFrom];
    const Sci_Position start = m_document.LineStart(line);
    // Without wrap this is where measuring stopped, so text beyond the right of the view is never
    // drawn.
    const Sci_Position measured = start + static_cast<Sci_Position>(rowTo);
    const Sci_Position selectionStart = SelectionStart(), selectionEnd = SelectionEnd();
    FillSolid(hdc, RECT{textLeft, top, client.right, top + height}, m_styles[STYLE_DEFAULT].back);
    SetBkMode(hdc, OPAQUE);
    SetTextAlign(hdc, TA_BASELINE | TA_LEFT);
    const char* text = m_document.RangePointer(start, measured - start);
    Sci_Position position = start + static_cast<Sci_Position>(rowFrom);
    while (position < measured) {
        // Brace highlight positions override the stored style.
        auto effectiveStyle = [&](Sci_Position at) {
            return (at == m_braceA || at == m_braceB) ? STYLE_BRACELIGHT : m_document.StyleAt(at);
        };
        const int style = effectiveStyle(position);
        const bool selected = position >= selectionStart && position < selectionEnd;
        const bool tab = text[position - start] == '\t';
        // A run extends over bytes that share style and selection state. Each tab is a run of its
        // own, filled rather than drawn.
        Sci_Position end = position + 1;
        while (end < measured && !tab && text[end - start] != '\t' && effectiveStyle(end) == style &&
               (end >= selectionStart && end < selectionEnd) == selected)
            ++end;
        const int left = origin + xs[static_cast<std::size_t>(position - start)];
        const int right = origin + xs[static_cast<std::size_t>(end - start)];
        // Runs wholly outside the text area are skipped. The box's left side is clipped to the
        // text edge so text never spills over the margins.
        if (right > textLeft && left < client.right) {
            const EditorStyle& look = m_styles[static_cast<std::size_t>(style)];
            const COLORREF back = selected ? kSelectionBack : look.back;
            const RECT box{std::max(left, textLeft), top, right, top + height};
            if (tab) {
                FillSolid(hdc, box, back);
            } else {
                HGDIOBJ old = SelectObject(hdc, StyleFont(style));
                SetTextColor(hdc, TextColourOf(style));
                SetBkColor(hdc, back);
                ExtTextOut(hdc, left, top + m_ascent, ETO_OPAQUE | ETO_CLIPPED, &box, text + (position - start),
                           static_cast<UINT>(end - position), nullptr);
                SelectObject(hdc, old);
            }
        }
        position = end;
    }
    // Guides go only on a line's first row, where its leading blanks are.
    if (m_indentationGuides && rowFrom == 0) PaintIndentGuides(hdc, line, top, origin, xs);
    // Under a folded header's last row, a 1-pixel line in the default foreground marks the hidden
    // lines.
    if ((m_foldFlags & SC_FOLDFLAG_LINEAFTER_CONTRACTED) && lastRow &&
        (m_document.FoldLevel(line) & SC_FOLDLEVELHEADERFLAG) && !m_document.FoldExpanded(line))
        FillSolid(hdc, RECT{textLeft, top + height - 1, client.right, top + height}, m_styles[STYLE_DEFAULT].fore);
    // A selection that runs over the line end shows one character's width past it.
    const Sci_Position lineEnd = m_document.LineEnd(line);
    // Applies only when the row reaches the real line end, which an unwrapped line cut at the
    // view's edge does not.
    if (lastRow && measured == lineEnd && selectionStart <= lineEnd && selectionEnd > lineEnd) {
        const int x = origin + xs[rowTo];
        FillSolid(hdc, RECT{std::max(x, textLeft), top, x + std::max(1, m_charWidth), top + height}, kSelectionBack);
    }
    const Sci_Position rowStart = start + static_cast<Sci_Position>(rowFrom);
    // Only the last row accepts the caret at its end, so a caret at a wrap boundary is drawn at
    // the start of the next row. Nothing is drawn without focus, or when the caret is scrolled
    // left of the text edge.
    if (GetFocus() == m_hwnd && m_caret >= rowStart && (m_caret < measured || (lastRow && m_caret == measured))) {
        const int x = origin + xs[static_cast<std::size_t>(m_caret - start)];
        if (x >= textLeft) {
            // Overtype shows a 2-pixel bar under one character's width, and insert mode a thin
            // vertical bar.
            const RECT caret = m_overtype ? RECT{x, top + height - 2, x + std::max(1, m_charWidth), top + height}
                                          : RECT{x, top, x + kCaretWidth, top + height};
            FillSolid(hdc, caret, kCaretColour);
        }
    }
}

// Dotted lines at each indentation level inside a line's leading blanks.
void Editor::PaintIndentGuides(HDC hdc, int line, int top, int origin, const std::vector<int>& xs) {
    const Sci_Position start = m_document.LineStart(line);
    std::size_t blanks = 0;
    // Counts leading blanks, staying within the measured bytes.
    while (blanks + 1 < xs.size() && (m_document.CharAt(start + static_cast<Sci_Position>(blanks)) == ' ' ||
                                      m_document.CharAt(start + static_cast<Sci_Position>(blanks)) == '\t'))
        ++blanks;
    // A level is m_indent spaces wide, or the tab width when m_indent is 0. With 28-pixel levels
    // and text starting at 84, guides fall at 28 and 56.
    const int step = (m_indent > 0 ? m_indent : m_tabWidth) * CharWidth(STYLE_DEFAULT, " ", 1);
    if (step <= 0) return;
    const COLORREF colour = m_styles[STYLE_INDENTGUIDE].fore;
    for (int x = step; x < xs[blanks]; x += step) {
        if (origin + x < TextLeft()) continue;
        // Dots go on even rows only, so guides on adjacent lines join into one dotted line.
        for (int y = top + (top & 1); y < top + LineHeight(); y += 2) SetPixelV(hdc, origin + x, y, colour);
    }
}

void Editor::OnPaint() {
    PAINTSTRUCT paint{};
    HDC hdc = BeginPaint(m_hwnd, &paint);
    if (!hdc) return;
    const RECT client = ClientRect();
    const int height = LineHeight();
    std::vector<int> lines;
    // Gathers one visible line per line height. Each line takes at least one row, so this gives
    // enough lines to fill the screen even with wrapping.
    for (int line = m_firstLine, top = 0; top < client.bottom && line < m_document.LineCount(); top += height) {
        lines.push_back(line);
        const int next = VisibleLineAfter(line, 1);
        if (next == line) break;
        line = next;
    }
    // Styles everything up to the start of the line after the last one to paint.
    if (!lines.empty()) EnsureStyled(m_document.LineStart(lines.back() + 1));
    std::vector<int> xs;
    int top = 0;
    bool scrollWidthGrew = false;
    for (int line : lines) {
        if (top >= client.bottom) break;
        // Without wrap, measures only as far as the right edge of the view.
        const std::vector<std::size_t> rows = LayoutLine(line, m_xOffset + client.right, &xs);
        // The scroll width grows only from lines measured to their end, when xs holds length + 1
        // entries. It never shrinks.
        if (m_wrapMode != SC_WRAP_WORD &&
            xs.size() == static_cast<std::size_t>(m_document.LineEnd(line) - m_document.LineStart(line) + 1) &&
            xs.back() > m_scrollWidth) {
            m_scrollWidth = xs.back();
            scrollWidthGrew = true;
        }
        for (std::size_t row = 0; row < rows.size() && top < client.bottom; ++row) {
            const bool lastRow = row + 1 == rows.size();
            PaintLine(hdc, line, top, client, xs, rows[row], lastRow ? xs.size() - 1 : rows[row + 1], lastRow);
            // Only a line's first row shows its number and markers.
            PaintMargins(hdc, row == 0 ? line : -1, top);
            top += height;
        }
    }
    // Space below the text gets the default background and empty margins.
    if (top < client.bottom) {
        FillSolid(hdc, RECT{TextLeft(), top, client.right, client.bottom}, m_styles[STYLE_DEFAULT].back);
        for (int row = top; row < client.bottom; row += height) PaintMargins(hdc, -1, row);
    }
    EndPaint(m_hwnd, &paint);
    // The scroll bars are reset only when a painted line widened the range.
    if (scrollWidthGrew) UpdateScrollBars();
}

}  // namespace corvale::editor
