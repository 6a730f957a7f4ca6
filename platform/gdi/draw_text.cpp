// DrawText: lines, word breaks, ellipses, tabs and '&' prefixes laid out in a rectangle.
#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/gdi/text_layout.h"

namespace corvale::gdi {
namespace {

// The three-dot string appended by both ellipsis styles; its width is measured with the current
// font each time it is used.
const std::u32string kEllipsis = U"...";

// One laid-out line ready for painting, after any prefixes are stripped, wrapping is done and an
// ellipsis is applied.
struct Line {
    std::u32string text;
    // Stays -1 when the line has no prefixed character, or when its prefix was cut away by an
    // ellipsis.
    int underline = -1;  // index of the prefixed character in `text`
};

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
std::u32string StripPrefixes(const std::u32string& text, int* underline) {
    // Each "&" is dropped and the character after it is kept, so "&&" yields "&" and "&F" yields
    // "F"; a lone "&" at the very end is dropped.
    std::u32string out;
    *underline = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&') {
            if (i + 1 >= text.size()) break;
            // When several prefixes occur, the last one wins, since each overwrites the index. The
            // index counts characters already written to `out`, so it points at the kept
            // character.
            if (text[i + 1] != U'&') *underline = static_cast<int>(out.size());
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Measures and shortens lines with one font, one format and one tab width. Every width it gives
// starts from pen 0, so tabs are always measured from the line's start.
class Layout {
public:
    Layout(TextContext& t, UINT format, int tabWidth) : m_t(t), m_format(format), m_tabWidth(tabWidth) {}

    // The pen position before `index`, with tabs expanded from the line's start.
    int PenAt(const std::u32string& s, std::size_t index) {
        int pen = 0;
        for (std::size_t i = 0; i < index && i < s.size(); ++i) {
            // The pen jumps to the next multiple of the tab width, even when it is already on one.
            // With a tab width of 64, a pen at 10 moves to 64, and a pen at 64 moves to 128.
            if (s[i] == U'\t' && (m_format & DT_EXPANDTABS)) pen = (pen / m_tabWidth + 1) * m_tabWidth;
            else pen += m_t.Advance(s[i]);
        }
        return pen;
    }
    int Width(const std::u32string& s) { return PenAt(s, s.size()); }

    // Breaks one paragraph into lines no wider than `limit` at spaces; a word wider
    // than the line stands alone (or is cut by character for edit controls).
    std::vector<std::u32string> Wrap(const std::u32string& paragraph, int limit) {
        // Each step takes one word and the whitespace after it. That whitespace stays in
        // `current`, so it counts toward the width test for the next word, and it is trimmed only
        // when a line is flushed.
        std::vector<std::u32string> lines;
        std::u32string current;
        std::size_t i = 0;
        while (i < paragraph.size()) {
            std::size_t wordEnd = i;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != U' ' && paragraph[wordEnd] != U'\t') ++wordEnd;
            std::size_t spaceEnd = wordEnd;
            while (spaceEnd < paragraph.size() && (paragraph[spaceEnd] == U' ' || paragraph[spaceEnd] == U'\t')) ++spaceEnd;
            std::u32string word = paragraph.substr(i, wordEnd - i);
            std::u32string spaces = paragraph.substr(wordEnd, spaceEnd - wordEnd);
            // The test runs only when `current` is not empty. A first word wider than the limit
            // therefore stays on its own line, unless the edit-control cut below applies.
            if (!current.empty() && Width(current + word) > limit) {
                while (!current.empty() && (current.back() == U' ' || current.back() == U'\t')) current.pop_back();
                lines.push_back(current);
                current.clear();
            }
            if (current.empty() && Width(word) > limit && (m_format & DT_EDITCONTROL)) {
                // Cut the word where it overflows.
                std::size_t k = 0;
                // Each piece keeps at least one character and grows while the next, longer piece
                // still fits. With room for three characters, "abcdefg" gives the lines "abc" and
                // "def", and "g" stays in `current` so the next word can follow it.
                while (k < word.size()) {
                    std::size_t n = 1;
                    while (k + n < word.size() && Width(word.substr(k, n + 1)) <= limit) ++n;
                    if (k + n < word.size()) lines.push_back(word.substr(k, n));
                    else current = word.substr(k, n);
                    k += n;
                }
            } else {
                current += word;
            }
            current += spaces;
            i = spaceEnd;
        }
        while (!current.empty() && (current.back() == U' ' || current.back() == U'\t')) current.pop_back();
        // At least one line is always returned: an empty paragraph gives a single empty line.
        lines.push_back(current);
        return lines;
    }

    // The longest start of the line that fits with "..." after it.
    std::u32string EndEllipsis(const std::u32string& line, int limit, int* underline) {
        // Tabs are expanded just as in PenAt. If not even the ellipsis fits, `keep` stays 0 and
        // the result is "..." alone.
        int ellipsis = Width(kEllipsis);
        std::size_t keep = 0;
        int pen = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            int next = (line[i] == U'\t' && (m_format & DT_EXPANDTABS)) ? (pen / m_tabWidth + 1) * m_tabWidth
                                                                          : pen + m_t.Advance(line[i]);
            if (next + ellipsis > limit) break;
            pen = next;
            keep = i + 1;
        }
        // An underline that falls in the part cut off is dropped, so it never points into the
        // ellipsis.
        if (*underline >= static_cast<int>(keep)) *underline = -1;
        std::u32string shortened;
        shortened.reserve(keep + kEllipsis.size());
        shortened.append(line, 0, keep).append(kEllipsis);
        return shortened;
    }

    // Keeps the end after the last path separator and as much of the start as fits.
    std::u32string PathEllipsis(const std::u32string& line, int limit, int* underline) {
        // The tail includes the separator itself. For "C:\dir\file.txt" the tail is "\file.txt",
        // and characters are removed from the end of "C:\dir" until the text fits.
        std::size_t sep = line.find_last_of(U"\\/");
        if (sep == std::u32string::npos) return EndEllipsis(line, limit, underline);
        std::u32string tail = line.substr(sep);
        std::u32string head = line.substr(0, sep);
        *underline = -1;
        // The first candidate already drops one character of the head. The last candidate keeps
        // none, which gives the same text as `shortest`.
        for (std::size_t keep = head.size(); keep-- > 0;) {
            std::u32string candidate = head.substr(0, keep) + kEllipsis + tail;
            if (Width(candidate) <= limit) return candidate;
        }
        std::u32string shortest = kEllipsis + tail;
        if (Width(shortest) <= limit) return shortest;
        // When even "..." plus the tail is too wide, the tail's own end is cut with an ellipsis
        // after it.
        return EndEllipsis(shortest, limit, underline);
    }

private:
    TextContext& m_t;
    UINT m_format;
    int m_tabWidth;
};

// Per-character advances of a line, tabs expanded from its start; returns its width.
int MeasureLine(TextContext& t, const std::u32string& text, UINT format, int tabWidth,
                std::vector<int>& advances) {
    // Writes exactly one advance per character. A tab's advance is the distance to its tab stop,
    // so summing the advances of any prefix gives that character's pen position, which is what the
    // underline span depends on.
    advances.resize(text.size());
    const bool tabs = (format & DT_EXPANDTABS) != 0;
    // The font's table of letter advances and the extra spacing, held apart from the
    // advances written, which might otherwise be them.
    const int* known = t.asciiAdvances;
    const int extra = t.dc->state.textCharExtra;
    int* out = advances.data();
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        int next;
        if (c == U'\t' && tabs) next = (pen / tabWidth + 1) * tabWidth;
        else if (c < 128 && c != U'\t' && known && known[c] >= 0) next = pen + known[c] + extra;
        else next = pen + t.GlyphAdvance(c);
        out[i] = next - pen;
        pen = next;
    }
    return pen;
}

// Paints measured lines into the DC's pixels.
class LinePainter {
public:
    LinePainter(TextContext& t, const Canvas& canvas, const RECT& device, UINT format,
                LPDRAWTEXTPARAMS params)
        : m_t(t), m_canvas(canvas), m_clip(ClipOf(t.dc, canvas)), m_device(device), m_format(format) {
        const POINT origin = t.dc->origin;
        // Converts to canvas pixels. The margins are added back on because the caller already
        // narrowed `device` by them, so drawing may reach into the margins up to the edges of the
        // caller's rectangle.
        m_clipRect = RECT{device.left + origin.x, device.top + origin.y, device.right + origin.x,
                          device.bottom + origin.y};
        if (params) {
            m_clipRect.left -= t.ToDeviceX(params->iLeftMargin);
            m_clipRect.right += t.ToDeviceX(params->iRightMargin);
        }
    }

    // One line with its cell's top at `top` (device pixels): aligned, its background
    // filled when the DC is opaque, and its prefixed character underlined.
    void Paint(std::u32string& text, int underline, const std::vector<int>& advances, int width, int top) {
        DCObject* dc = m_t.dc;
        const bool noClip = (m_format & DT_NOCLIP) != 0;
        const bool prefixOnly = (m_format & DT_PREFIXONLY) != 0;
        const int limit = m_device.right - m_device.left;
        int x = m_device.left;
        // A line wider than the rectangle gives a negative offset when centred, so it overhangs
        // both sides equally.
        if (m_format & DT_CENTER) x = m_device.left + (limit - width) / 2;
        else if (m_format & DT_RIGHT) x = m_device.right - width;
        x += dc->origin.x;
        const int y = top + dc->origin.y;
        int underlineFrom = 0, underlineTo = 0;
        if (underline >= 0 && !(m_format & DT_HIDEPREFIX)) {
            const auto at = static_cast<std::size_t>(underline);
            // The underline runs from the pen position before the prefixed character to the end of
            // its advance, relative to `x`.
            for (std::size_t i = 0; i < at && i < advances.size(); ++i) underlineFrom += advances[i];
            underlineTo = underlineFrom + m_t.Advance(text[at]);
        }
        if (dc->state.bkMode == OPAQUE && !prefixOnly) {
            BrushObject bk;
            bk.style = BS_SOLID;
            bk.color = dc->state.bkColor;
            // The filled cell is exactly as wide as the text and one font height tall. 0xF0 copies
            // the brush (PATCOPY).
            Region cell(RECT{x, y, x + width, y + static_cast<LONG>(m_t.Metrics().tmHeight)});
            if (!noClip) cell = cell.Intersect(m_clipRect);
            PaintRegion(dc, m_canvas, cell, &bk, 0xF0);
        }
        // Only the underline is to show, so the text is replaced in place with spaces of the same
        // count. The caller's line text is overwritten, and no background is painted.
        if (prefixOnly) text.assign(text.size(), U' ');
        m_t.DrawRun(m_canvas, m_clip, x, y, text, &advances, noClip ? nullptr : &m_clipRect, underlineFrom,
                    underlineTo);
    }

private:
    TextContext& m_t;
    const Canvas& m_canvas;
    const Region& m_clip;
    RECT m_device;
    RECT m_clipRect;
    UINT m_format;
};

// Scratch kept between calls, so that a cell's text is laid out without allocating.
struct LineScratch {
    std::u32string text;
    std::vector<int> advances;
};

LineScratch& Scratch() {
    // Kept per thread, so drawing on two threads never shares these buffers.
    thread_local LineScratch scratch;
    return scratch;
}

// Where a block of `textHeight` pixels starts in the rectangle.
int BlockTop(const RECT& device, UINT format, int textHeight) {
    // Vertical alignment applies only to single-line text. For example, with a top of 10, a bottom
    // of 50, a text height of 16 and DT_VCENTER, the block starts at 10 + (40 − 16) / 2 = 22.
    if (!(format & DT_SINGLELINE)) return device.top;
    if (format & DT_VCENTER) return device.top + (device.bottom - device.top - textHeight) / 2;
    if (format & DT_BOTTOM) return device.bottom - textHeight;
    return device.top;
}

// A single line with no prefixes to strip, as grids and lists draw their cells: the
// advances are found once and serve the ellipsis test, the alignment and the drawing.
int DrawSingleLine(TextContext& t, std::u32string& text, const RECT& device, int lineHeight, int tabWidth,
                   UINT format, LPDRAWTEXTPARAMS params, std::u32string* modified) {
    std::vector<int>& advances = Scratch().advances;
    // The advances are written into the thread's scratch vector, which is overwritten on the next
    // call.
    const int limit = device.right - device.left;
    int width = MeasureLine(t, text, format, tabWidth, advances);
    if (width > limit && (format & (DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) {
        Layout layout(t, format, tabWidth);
        int underline = -1;
        // Word ellipsis is handled as an end ellipsis here, and the line is measured again because
        // its characters changed.
        text = (format & DT_PATH_ELLIPSIS) ? layout.PathEllipsis(text, limit, &underline)
                                           : layout.EndEllipsis(text, limit, &underline);
        width = MeasureLine(t, text, format, tabWidth, advances);
    }
    if (modified && (format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)))
        *modified = text;
    const int top = BlockTop(device, format, lineHeight);
    // Returns, in logical units, the height from the rectangle's top to the bottom of the line, so
    // vertical centring is included.
    const int result = t.ToLogicalY(top - device.top + lineHeight);
    CanvasAccess access(t.dc);
    // When there are no pixels to draw into, the height is still returned.
    if (!access.Valid()) return result;
    LinePainter(t, access.canvas(), device, format, params).Paint(text, -1, advances, width, top);
    return result;
}

// `input` may be consumed.
int DrawTextCore(HDC hdc, std::u32string& input, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params,
                 std::u32string* modified) {
    if (!rect) return 0;
    TextContext t(hdc);
    if (!t.dc) return 0;
    DCObject* dc = t.dc;
    const TEXTMETRICA& tm = t.Metrics();
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    // With DT_TABSTOP, bits 8–15 give the tab size in characters: 0x0400 means 4. A positive
    // iTabLength overrides it, and zero falls back to 8.
    int tabChars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    if (params && params->iTabLength > 0) tabChars = params->iTabLength;
    if (tabChars <= 0) tabChars = 8;
    // With DT_TABSTOP the high byte is the tab size, not flags.
    if (format & DT_TABSTOP) format &= ~0xFF00u;
    // Kept at least 1, because the tab-stop arithmetic divides by it.
    int tabWidth = std::max(1, tabChars * static_cast<int>(tm.tmAveCharWidth));
    Layout layout(t, format, tabWidth);

    RECT device = RectToDevice(dc->state, *rect);
    if (params) {
        // Margins narrow the rectangle used for layout; LinePainter widens its clip back out by
        // the same amounts.
        device.left += t.ToDeviceX(params->iLeftMargin);
        device.right -= t.ToDeviceX(params->iRightMargin);
    }
    int limit = device.right - device.left;
    bool calc = (format & DT_CALCRECT) != 0;
    bool prefixes = !(format & DT_NOPREFIX);

    // Fast path used when nothing needs stripping, measuring or splitting into paragraphs.
    if ((format & DT_SINGLELINE) && !calc && !(format & DT_PREFIXONLY) &&
        (!prefixes || input.find(U'&') == std::u32string::npos))
        return DrawSingleLine(t, input, device, lineHeight, tabWidth, format, params, modified);

    // Paragraphs, then lines.
    std::vector<Line> lines;
    std::vector<std::u32string> paragraphs;
    if (format & DT_SINGLELINE) {
        // In single-line mode, CR and LF are not split and stay part of the line.
        paragraphs.push_back(std::move(input));
    } else {
        std::u32string current;
        for (std::size_t i = 0; i < input.size(); ++i) {
            // CR, LF and CRLF each end a paragraph, so text that ends in a newline gives one more
            // empty paragraph, and therefore an empty last line.
            if (input[i] == U'\r' || input[i] == U'\n') {
                paragraphs.push_back(current);
                current.clear();
                if (input[i] == U'\r' && i + 1 < input.size() && input[i + 1] == U'\n') ++i;
            } else {
                current.push_back(input[i]);
            }
        }
        paragraphs.push_back(current);
    }
    for (std::u32string& paragraph : paragraphs) {
        int underline = -1;
        std::u32string text = prefixes ? StripPrefixes(paragraph, &underline) : std::move(paragraph);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            std::size_t consumed = 0;
            for (std::u32string& wrapped : layout.Wrap(text, limit)) {
                Line line{wrapped, -1};
                // Wrapped lines lose the whitespace trimmed at their ends, so they are not
                // contiguous slices; each one is found again in the stripped text, starting after
                // the previous match, to turn the underline index into an index within that line.
                std::size_t at = text.find(wrapped, consumed);
                if (underline >= 0 && at != std::u32string::npos && underline >= static_cast<int>(at) &&
                    underline < static_cast<int>(at + wrapped.size()))
                    line.underline = underline - static_cast<int>(at);
                if (at != std::u32string::npos) consumed = at + wrapped.size();
                lines.push_back(std::move(line));
            }
        } else {
            lines.push_back(Line{std::move(text), underline});
        }
    }
    if (!calc && (format & DT_EDITCONTROL) && !(format & DT_SINGLELINE)) {
        // Like a multi-line edit control: no partly visible last line; with an ellipsis
        // flag the last whole line says that more text follows.
        std::size_t fit = static_cast<std::size_t>(std::max(1, (device.bottom - device.top) / std::max(1, lineHeight)));
        if (lines.size() > fit) {
            lines.resize(fit);
            if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
                Line& last = lines.back();
                // The ellipsis is appended when it fits; otherwise the last line is cut so that it
                // does, which also keeps it from being shortened again below.
                if (layout.Width(last.text + kEllipsis) <= limit) last.text += kEllipsis;
                else last.text = layout.EndEllipsis(last.text, limit, &last.underline);
            }
        }
    }
    if (!calc) {
        for (Line& line : lines) {
            if (layout.Width(line.text) <= limit) continue;
            // Any line still wider than the rectangle is shortened. Path ellipsis takes priority,
            // and word ellipsis is treated as an end ellipsis.
            if (format & DT_PATH_ELLIPSIS) line.text = layout.PathEllipsis(line.text, limit, &line.underline);
            else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) line.text = layout.EndEllipsis(line.text, limit, &line.underline);
        }
    }
    // The shortened text is handed back only when the layout produced exactly one line.
    if (modified && (format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) && lines.size() == 1)
        *modified = lines[0].text;

    int textHeight = static_cast<int>(lines.size()) * lineHeight;
    int top = BlockTop(device, format, textHeight);
    // Measured, like the single-line result, from the rectangle's top to the bottom of the block,
    // in logical units.
    int result = t.ToLogicalY(top - device.top + textHeight);

    if (calc) {
        // Only the right and bottom sides move: the rectangle keeps its left and top.
        int width = 0;
        for (Line& line : lines) width = std::max(width, layout.Width(line.text));
        // The margins are added back so the rectangle covers them as well as the text.
        if (params) width += t.ToDeviceX(params->iLeftMargin) + t.ToDeviceX(params->iRightMargin);
        rect->right = rect->left + t.ToLogicalX(width);
        rect->bottom = rect->top + t.ToLogicalY(textHeight);
        // In this mode the height of the text alone is returned, without the vertical offset that
        // BlockTop adds.
        return t.ToLogicalY(textHeight);
    }

    CanvasAccess access(dc);
    if (!access.Valid()) return result;
    LinePainter painter(t, access.canvas(), device, format, params);
    // Reused for every line; MeasureLine resizes it to fit each one.
    std::vector<int> advances;
    for (Line& line : lines) {
        const int width = MeasureLine(t, line.text, format, tabWidth, advances);
        painter.Paint(line.text, line.underline, advances, width, top);
        top += lineHeight;
    }
    return result;
}

}  // namespace
}  // namespace corvale::gdi

using namespace corvale::gdi;

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    if (!text) return 0;
    // Decoded into the thread's scratch string to avoid allocating; DrawTextCore may move out of
    // it, and the next call refills it.
    std::u32string& decoded = Scratch().text;
    DecodeUtf8Into(text, count, nullptr, decoded);
    return DrawTextCore(hdc, decoded, rect, format, nullptr, nullptr);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    if (!text) return 0;
    std::u32string decoded = DecodeUtf16(text, count);
    return DrawTextCore(hdc, decoded, rect, format, nullptr, nullptr);
}

int DrawTextEx(HDC hdc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
    if (!text) return 0;
    // The caller's text length in bytes, either given or found from the terminator.
    std::size_t capacity = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    std::u32string modified;
    std::u32string decoded = DecodeUtf8(text, count, nullptr);
    int result = DrawTextCore(hdc, decoded, rect, format, params, &modified);
    // Left empty unless DT_MODIFYSTRING and an end or path ellipsis apply and the layout has a
    // single line, in which case nothing is written back.
    if (!modified.empty()) {
        // The shortened text goes back into the caller's buffer, which has room for
        // four characters more than its text, terminator included.
        std::string utf8 = EncodeUtf8(modified);
        // Up to capacity + 3 bytes of text are copied, plus the terminator, which fills the four
        // extra bytes the buffer must have.
        std::size_t room = capacity + 3;
        if (utf8.size() > room) utf8.resize(room);
        std::memcpy(text, utf8.c_str(), utf8.size() + 1);
    }
    // Reports the caller's length in bytes, whatever part of it was actually drawn.
    if (params) params->uiLengthDrawn = static_cast<UINT>(capacity);
    return result;
}
