// DrawText: lines, word breaks, ellipses, tabs and '&' prefixes laid out in a rectangle.
#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/text.h"
#include "platform/gdi/text_layout.h"

namespace corvale::gdi {
namespace {

const std::u32string kEllipsis = U"...";

struct Line {
    std::u32string text;
    int underline = -1;  // index of the prefixed character in `text`
};

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
std::u32string StripPrefixes(const std::u32string& text, int* underline) {
    std::u32string out;
    *underline = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'&') {
            if (i + 1 >= text.size()) break;
            if (text[i + 1] != U'&') *underline = static_cast<int>(out.size());
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

class Layout {
public:
    Layout(TextContext& t, UINT format, int tabWidth) : m_t(t), m_format(format), m_tabWidth(tabWidth) {}

    // The pen position before `index`, with tabs expanded from the line's start.
    int PenAt(const std::u32string& s, std::size_t index) {
        int pen = 0;
        for (std::size_t i = 0; i < index && i < s.size(); ++i) {
            if (s[i] == U'\t' && (m_format & DT_EXPANDTABS)) pen = (pen / m_tabWidth + 1) * m_tabWidth;
            else pen += m_t.Advance(s[i]);
        }
        return pen;
    }
    int Width(const std::u32string& s) { return PenAt(s, s.size()); }

    // Breaks one paragraph into lines no wider than `limit` at spaces; a word wider
    // than the line stands alone (or is cut by character for edit controls).
    std::vector<std::u32string> Wrap(const std::u32string& paragraph, int limit) {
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
            if (!current.empty() && Width(current + word) > limit) {
                while (!current.empty() && (current.back() == U' ' || current.back() == U'\t')) current.pop_back();
                lines.push_back(current);
                current.clear();
            }
            if (current.empty() && Width(word) > limit && (m_format & DT_EDITCONTROL)) {
                // Cut the word where it overflows.
                std::size_t k = 0;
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
        lines.push_back(current);
        return lines;
    }

    // The longest start of the line that fits with "..." after it.
    std::u32string EndEllipsis(const std::u32string& line, int limit, int* underline) {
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
        if (*underline >= static_cast<int>(keep)) *underline = -1;
        std::u32string shortened;
        shortened.reserve(keep + kEllipsis.size());
        shortened.append(line, 0, keep).append(kEllipsis);
        return shortened;
    }

    // Keeps the end after the last path separator and as much of the start as fits.
    std::u32string PathEllipsis(const std::u32string& line, int limit, int* underline) {
        std::size_t sep = line.find_last_of(U"\\/");
        if (sep == std::u32string::npos) return EndEllipsis(line, limit, underline);
        std::u32string tail = line.substr(sep);
        std::u32string head = line.substr(0, sep);
        *underline = -1;
        for (std::size_t keep = head.size(); keep-- > 0;) {
            std::u32string candidate = head.substr(0, keep) + kEllipsis + tail;
            if (Width(candidate) <= limit) return candidate;
        }
        std::u32string shortest = kEllipsis + tail;
        if (Width(shortest) <= limit) return shortest;
        return EndEllipsis(shortest, limit, underline);
    }

private:
    TextContext& m_t;
    UINT m_format;
    int m_tabWidth;
};

int DrawTextCore(HDC hdc, std::u32string input, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params,
                 std::u32string* modified) {
    if (!rect) return 0;
    TextContext t(hdc);
    if (!t.dc) return 0;
    DCObject* dc = t.dc;
    const TEXTMETRICA& tm = t.Metrics();
    int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    int tabChars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    if (params && params->iTabLength > 0) tabChars = params->iTabLength;
    if (tabChars <= 0) tabChars = 8;
    // With DT_TABSTOP the high byte is the tab size, not flags.
    if (format & DT_TABSTOP) format &= ~0xFF00u;
    int tabWidth = std::max(1, tabChars * static_cast<int>(tm.tmAveCharWidth));
    Layout layout(t, format, tabWidth);

    RECT device = RectToDevice(dc->state, *rect);
    if (params) {
        device.left += t.ToDeviceX(params->iLeftMargin);
        device.right -= t.ToDeviceX(params->iRightMargin);
    }
    int limit = device.right - device.left;
    bool calc = (format & DT_CALCRECT) != 0;

    // Paragraphs, then lines.
    std::vector<Line> lines;
    std::vector<std::u32string> paragraphs;
    if (format & DT_SINGLELINE) {
        paragraphs.push_back(std::move(input));
    } else {
        std::u32string current;
        for (std::size_t i = 0; i < input.size(); ++i) {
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
    bool prefixes = !(format & DT_NOPREFIX);
    for (std::u32string& paragraph : paragraphs) {
        int underline = -1;
        std::u32string text = prefixes ? StripPrefixes(paragraph, &underline) : std::move(paragraph);
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            std::size_t consumed = 0;
            for (std::u32string& wrapped : layout.Wrap(text, limit)) {
                Line line{wrapped, -1};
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
                if (layout.Width(last.text + kEllipsis) <= limit) last.text += kEllipsis;
                else last.text = layout.EndEllipsis(last.text, limit, &last.underline);
            }
        }
    }
    if (!calc) {
        for (Line& line : lines) {
            if (layout.Width(line.text) <= limit) continue;
            if (format & DT_PATH_ELLIPSIS) line.text = layout.PathEllipsis(line.text, limit, &line.underline);
            else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) line.text = layout.EndEllipsis(line.text, limit, &line.underline);
        }
    }
    if (modified && (format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) && lines.size() == 1)
        *modified = lines[0].text;

    int textHeight = static_cast<int>(lines.size()) * lineHeight;
    int top = device.top;
    bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER)) top = device.top + (device.bottom - device.top - textHeight) / 2;
    else if (single && (format & DT_BOTTOM)) top = device.bottom - textHeight;
    int result = t.ToLogicalY(top - device.top + textHeight);

    if (calc) {
        // Only the right and bottom sides move: the rectangle keeps its left and top.
        int width = 0;
        for (Line& line : lines) width = std::max(width, layout.Width(line.text));
        if (params) width += t.ToDeviceX(params->iLeftMargin) + t.ToDeviceX(params->iRightMargin);
        rect->right = rect->left + t.ToLogicalX(width);
        rect->bottom = rect->top + t.ToLogicalY(textHeight);
        return t.ToLogicalY(textHeight);
    }

    CanvasAccess access(dc);
    if (!access.Valid()) return result;
    const Canvas& canvas = access.canvas();
    const Region& clip = ClipOf(dc, canvas);
    RECT clipRect{device.left + dc->origin.x, device.top + dc->origin.y, device.right + dc->origin.x,
                  device.bottom + dc->origin.y};
    if (params) {
        clipRect.left -= t.ToDeviceX(params->iLeftMargin);
        clipRect.right += t.ToDeviceX(params->iRightMargin);
    }
    bool noClip = (format & DT_NOCLIP) != 0;
    bool showUnderline = !(format & DT_HIDEPREFIX);
    bool prefixOnly = (format & DT_PREFIXONLY) != 0;
    int y = top + dc->origin.y;
    std::vector<int> advances;
    for (Line& line : lines) {
        // Expand tabs into per-character advances; where they end is the line's width.
        advances.clear();
        advances.reserve(line.text.size());
        int pen = 0;
        for (char32_t c : line.text) {
            int next = (c == U'\t' && (format & DT_EXPANDTABS)) ? (pen / tabWidth + 1) * tabWidth : pen + t.Advance(c);
            advances.push_back(next - pen);
            pen = next;
        }
        const int width = pen;
        int x = device.left;
        if (format & DT_CENTER) x = device.left + (limit - width) / 2;
        else if (format & DT_RIGHT) x = device.right - width;
        x += dc->origin.x;
        int underlineFrom = 0, underlineTo = 0;
        if (line.underline >= 0 && showUnderline) {
            underlineFrom = layout.PenAt(line.text, static_cast<std::size_t>(line.underline));
            underlineTo = underlineFrom + t.Advance(line.text[static_cast<std::size_t>(line.underline)]);
        }
        if (dc->state.bkMode == OPAQUE && !prefixOnly) {
            BrushObject bk;
            bk.style = BS_SOLID;
            bk.color = dc->state.bkColor;
            Region cell(RECT{x, y, x + width, y + static_cast<LONG>(tm.tmHeight)});
            if (!noClip) cell = cell.Intersect(clipRect);
            PaintRegion(dc, canvas, cell, &bk, 0xF0);
        }
        if (prefixOnly) line.text.assign(line.text.size(), U' ');
        t.DrawRun(canvas, clip, x, y, line.text, &advances, noClip ? nullptr : &clipRect, underlineFrom, underlineTo);
        y += lineHeight;
    }
    return result;
}

}  // namespace
}  // namespace corvale::gdi

using namespace corvale::gdi;

int DrawText(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    if (!text) return 0;
    return DrawTextCore(hdc, DecodeUtf8(text, count, nullptr), rect, format, nullptr, nullptr);
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    if (!text) return 0;
    return DrawTextCore(hdc, DecodeUtf16(text, count), rect, format, nullptr, nullptr);
}

int DrawTextEx(HDC hdc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
    if (!text) return 0;
    std::size_t capacity = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    std::u32string modified;
    int result = DrawTextCore(hdc, DecodeUtf8(text, count, nullptr), rect, format, params, &modified);
    if (!modified.empty()) {
        // The shortened text goes back into the caller's buffer, which has room for
        // four characters more than its text, terminator included.
        std::string utf8 = EncodeUtf8(modified);
        std::size_t room = capacity + 3;
        if (utf8.size() > room) utf8.resize(room);
        std::memcpy(text, utf8.c_str(), utf8.size() + 1);
    }
    if (params) params->uiLengthDrawn = static_cast<UINT>(capacity);
    return result;
}
