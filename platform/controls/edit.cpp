#include "platform/controls/edit.h"

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/core/codepage.h"
#include "platform/core/global_memory.h"

namespace corvale::controls {

namespace {

constexpr int kWheelLines = 3;
// What EM_LIMITTEXT(0) sets: the most a single-line box takes, and no limit at all for a
// multi-line one.
constexpr UINT kNoLimitSingleLine = 0x7FFFFFFE;
constexpr UINT kNoLimitMultiLine = 0xFFFFFFFF;

// The lines of the text: a line ends at CR LF, and in a multi-line box that does not
// scroll sideways, also where the next word would not fit (the text keeps no mark there).
struct LineTable {
    std::vector<size_t> starts;
    std::vector<size_t> ends;
    size_t size() const { return starts.size(); }
    size_t operator[](size_t line) const { return starts[line]; }
};

struct EditState {
    std::string text;
    size_t anchor = 0;  // the fixed end of the selection
    size_t caret = 0;   // the moving end, where the caret stands
    HFONT font = nullptr;
    UINT limit = kDefaultEditLimit;
    bool modified = false;
    bool canUndo = false;
    std::string undoText;
    size_t undoAnchor = 0;
    size_t undoCaret = 0;
    int firstLine = 0;
    int xOffset = 0;
    bool customRect = false;
    RECT formatRect{};
    // The box lays its text out once WM_CREATE has been handled: before that it has no
    // format rectangle.
    bool created = false;
    // WS_BORDER: the box draws its one-pixel frame inside its client area and keeps the
    // text clear of it.
    bool ownBorder = false;
    // What the program told the input method to do with its composition (EM_SETIMESTATUS).
    WORD imeStatus = 0;
    // A box without a font has no margins; WM_SETFONT gives it the font's.
    int leftMargin = 0;
    int rightMargin = 0;
    char passwordChar = 0;
    bool focused = false;
    bool selecting = false;
    // A dialog manager asked for the box's keys (WM_GETDLGCODE with a message): a
    // multi-line box then moves the focus on Tab and hands Enter and Escape to the dialog.
    bool dialogMode = false;
    // The local-memory block a multi-line box hands out through EM_GETHANDLE or was given
    // through EM_SETHANDLE; the box owns it and frees it when it goes.
    HLOCAL handle = nullptr;
    // The program's rule for where words begin (EM_SETWORDBREAKPROC), or none.
    EDITWORDBREAKPROCA wordBreak = nullptr;
    // Whether the box asked for a vertical bar: hiding an unneeded bar clears the style bit.
    bool verticalBar = false;
    // A character arrives as the bytes of the code page, one WM_CHAR each.
    std::string pendingBytes;
    // The lines as last laid out, and what they were laid out for.
    unsigned textVersion = 0;
    LineTable lines;
    bool linesValid = false;
    unsigned linesVersion = 0;
    int linesWidth = 0;
    DWORD linesStyle = 0;
    HFONT linesFont = nullptr;
    // The grey hint an empty single-line box shows (EM_SETCUEBANNER), and whether it stays
    // while the box has the focus.
    std::u16string cueBanner;
    bool cueWhileFocused = false;
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }
bool IsMultiLine(HWND hwnd) { return (Style(hwnd) & ES_MULTILINE) != 0; }
bool IsReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

size_t SelStart(const EditState* s) { return std::min(s->anchor, s->caret); }
size_t SelEnd(const EditState* s) { return std::max(s->anchor, s->caret); }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t NextChar(const std::string& t, size_t pos) {
    if (pos >= t.size())
        return t.size();
    if (t.compare(pos, 2, "\r\n") == 0)
        return pos + 2;
    ++pos;
    while (pos < t.size() && IsContinuation(t[pos]))
        ++pos;
    return pos;
}

size_t PrevChar(const std::string& t, size_t pos) {
    if (pos == 0)
        return 0;
    if (pos >= 2 && t.compare(pos - 2, 2, "\r\n") == 0)
        return pos - 2;
    --pos;
    while (pos > 0 && IsContinuation(t[pos]))
        --pos;
    return pos;
}

LineTable LineStarts(HWND hwnd, const std::string& t);

size_t LineEnd(const std::string&, const LineTable& lines, size_t line) { return lines.ends[line]; }

size_t LineOf(const LineTable& lines, size_t pos) {
    return static_cast<size_t>(std::upper_bound(lines.starts.begin(), lines.starts.end(), pos) - lines.starts.begin()) -
           1;
}

// What the box shows of text[from, to): the text, or one password character per character.
std::string Shown(const EditState* s, size_t from, size_t to) {
    if (!s->passwordChar)
        return s->text.substr(from, to - from);
    std::string shown;
    for (size_t p = from; p < to; p = NextChar(s->text, p))
        shown += s->passwordChar;
    return shown;
}

int LineHeight(const EditState* s) { return FontHeight(s->font); }

// How far the text keeps from the frame a bordered box draws inside its client area.
int BorderRoom() { return GetSystemMetrics(SM_CYBORDER) + 1; }

// The rectangle the text is laid out in: the client area inside the margins (and inside
// the frame of a bordered box, whose text also keeps off the top edge when there is room
// for it above and below a line), or what the program set. A single-line box keeps one
// line of it, cut by the client area; a multi-line box all of it.
RECT FormatRect(HWND hwnd, const EditState* s) {
    if (!s->created)
        return RECT{0, 0, 0, 0};
    bool multiLine = (Style(hwnd) & ES_MULTILINE) != 0;
    RECT client = ClientRectOf(hwnd);
    RECT r = s->formatRect;
    int line = std::max(1, LineHeight(s));
    if (!s->customRect) {
        r = client;
        int border = s->ownBorder ? BorderRoom() : 0;
        r.left += s->leftMargin + border;
        r.right -= s->rightMargin + border;
        if (s->ownBorder && client.bottom - client.top >= line + 2 * border) {
            r.top += border;
            if (multiLine)
                r.bottom -= border;
        }
    }
    if (!multiLine)
        r.bottom = std::min<LONG>(r.top + line, std::max(client.bottom, r.top));
    return r;
}

// The margin EC_USEFONTINFO asks for: half the font's average character, none without a
// font.
int FontInfoMargin(HFONT font) { return font ? FontMetrics(font).tmAveCharWidth / 2 : 0; }

// Sets the margins the flags name (EC_USEFONTINFO for the font's own); a rectangle the
// program set moves its edges by the change.
void SetMargins(HWND hwnd, EditState* s, WPARAM which, int left, int right) {
    if (which & EC_LEFTMARGIN) {
        int margin = left == EC_USEFONTINFO ? FontInfoMargin(s->font) : left;
        if (s->customRect)
            s->formatRect.left += margin - s->leftMargin;
        s->leftMargin = margin;
    }
    if (which & EC_RIGHTMARGIN) {
        int margin = right == EC_USEFONTINFO ? FontInfoMargin(s->font) : right;
        if (s->customRect)
            s->formatRect.right -= margin - s->rightMargin;
        s->rightMargin = margin;
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

bool Wraps(HWND hwnd) {
    DWORD style = Style(hwnd);
    return (style & ES_MULTILINE) && !(style & (ES_AUTOHSCROLL | WS_HSCROLL));
}

// Splits [from, to) into the pieces that fit `width` pixels, breaking after spaces.
void WrapInto(HDC dc, const std::string& t, size_t from, size_t to, int width, LineTable* lines,
              EDITWORDBREAKPROCA wordBreak) {
    size_t pos = from;
    while (true) {
        int fit = 0;
        SIZE size{};
        int length = static_cast<int>(to - pos);
        GetTextExtentExPoint(dc, t.data() + pos, length, std::max(1, width), &fit, nullptr, &size);
        if (fit >= length || length == 0) {
            lines->starts.push_back(pos);
            lines->ends.push_back(to);
            return;
        }
        size_t limit = pos + static_cast<size_t>(std::max(fit, 1));
        while (limit < to && IsContinuation(t[limit]))
            ++limit;
        size_t cut = limit;
        if (wordBreak) {
            // The program's rule: the line ends where the word that does not fit begins.
            std::string line(t, from, to - from);
            int start = wordBreak(line.data(), static_cast<int>(limit - from), static_cast<int>(line.size()), WB_LEFT);
            if (start > 0 && from + static_cast<size_t>(start) > pos && from + static_cast<size_t>(start) <= limit)
                cut = from + static_cast<size_t>(start);
        } else {
            // Break after the last space that fits; a word longer than the line is cut.
            size_t space = t.rfind(' ', limit);
            if (space != std::string::npos && space >= pos && space + 1 > pos && space < limit)
                cut = space + 1;
        }
        while (cut < to && t[cut] == ' ')
            ++cut;
        lines->starts.push_back(pos);
        lines->ends.push_back(std::min(cut, to));
        if (cut >= to)
            return;
        pos = cut;
    }
}

LineTable LineStarts(HWND hwnd, const std::string& t) {
    LineTable lines;
    if (!IsMultiLine(hwnd)) {
        lines.starts.push_back(0);
        lines.ends.push_back(t.size());
        return lines;
    }
    EditState* s = StateOf<EditState>(hwnd);
    bool wraps = s && Wraps(hwnd);
    int cachedWidth = 0;
    if (s) {
        RECT r = FormatRect(hwnd, s);
        cachedWidth = r.right - r.left;
        if (s->linesValid && &t == &s->text && s->linesVersion == s->textVersion && s->linesWidth == cachedWidth &&
            s->linesStyle == Style(hwnd) && s->linesFont == s->font)
            return s->lines;
    }
    std::unique_ptr<ClientDc> client;
    std::unique_ptr<DcFont> font;
    int width = 0;
    if (wraps) {
        client = std::make_unique<ClientDc>(hwnd);
        font = std::make_unique<DcFont>(client->dc(), s->font);
        RECT r = FormatRect(hwnd, s);
        width = r.right - r.left;
    }
    size_t from = 0;
    while (true) {
        size_t lineBreak = t.find("\r\n", from);
        size_t to = lineBreak == std::string::npos ? t.size() : lineBreak;
        if (wraps && width > 0)
            WrapInto(client->dc(), t, from, to, width, &lines, s->wordBreak);
        else {
            lines.starts.push_back(from);
            lines.ends.push_back(to);
        }
        if (lineBreak == std::string::npos)
            break;
        from = lineBreak + 2;
    }
    if (s && &t == &s->text) {
        s->lines = lines;
        s->linesValid = true;
        s->linesVersion = s->textVersion;
        s->linesWidth = cachedWidth;
        s->linesStyle = Style(hwnd);
        s->linesFont = s->font;
    }
    return lines;
}

int VisibleLines(HWND hwnd, const EditState* s) {
    RECT r = FormatRect(hwnd, s);
    return std::max(1, static_cast<int>((r.bottom - r.top) / std::max(1, LineHeight(s))));
}

int ShownWidth(HWND hwnd, const EditState* s, size_t from, size_t to) {
    ClientDc client(hwnd);
    DcFont font(client.dc(), s->font);
    std::string shown = Shown(s, from, to);
    return TextSize(client.dc(), shown.c_str(), static_cast<int>(shown.size())).cx;
}

// The first character of a single-line box not scrolled out on the left.
size_t FirstVisibleCharacter(HWND hwnd, const EditState* s) {
    size_t low = 0;
    size_t high = s->text.size();
    while (low < high) {
        size_t mid = (low + high) / 2;
        while (mid > low && IsContinuation(s->text[mid]))
            --mid;
        if (ShownWidth(hwnd, s, 0, mid) < s->xOffset)
            low = NextChar(s->text, mid);
        else
            high = mid;
    }
    return low;
}

// Where a line's text starts horizontally in the format rectangle, before scrolling.
int LineIndent(HWND hwnd, const EditState* s, size_t lineStart, size_t lineEnd) {
    DWORD align = Style(hwnd) & (ES_CENTER | ES_RIGHT);
    if (align == ES_LEFT)
        return 0;
    RECT r = FormatRect(hwnd, s);
    int room = (r.right - r.left) - ShownWidth(hwnd, s, lineStart, lineEnd);
    if (room <= 0)
        return 0;
    return align == ES_RIGHT ? room : room / 2;
}

POINT PositionOf(HWND hwnd, const EditState* s, size_t pos) {
    LineTable starts = LineStarts(hwnd, s->text);
    size_t line = LineOf(starts, pos);
    RECT r = FormatRect(hwnd, s);
    size_t lineEnd = LineEnd(s->text, starts, line);
    int x = r.left + LineIndent(hwnd, s, starts[line], lineEnd) + ShownWidth(hwnd, s, starts[line], pos) -
            s->xOffset;
    int y = r.top + (static_cast<int>(line) - s->firstLine) * LineHeight(s);
    return POINT{x, y};
}

// The character boundary of a line nearest to x (format-rectangle coordinates).
size_t PositionInLine(HWND hwnd, const EditState* s, size_t lineStart, size_t lineEnd, int x) {
    int target = x + s->xOffset - LineIndent(hwnd, s, lineStart, lineEnd);
    size_t best = lineStart;
    int previousWidth = 0;
    for (size_t p = lineStart; p < lineEnd;) {
        size_t next = NextChar(s->text, p);
        int width = ShownWidth(hwnd, s, lineStart, next);
        if (target < (previousWidth + width + 1) / 2)
            return p;
        best = next;
        previousWidth = width;
        p = next;
    }
    return best;
}

size_t PositionFromPoint(HWND hwnd, const EditState* s, POINT pt) {
    LineTable starts = LineStarts(hwnd, s->text);
    RECT r = FormatRect(hwnd, s);
    int line = s->firstLine + (pt.y - r.top) / std::max(1, LineHeight(s));
    if (pt.y < r.top)
        line = s->firstLine - 1;
    line = std::clamp(line, 0, static_cast<int>(starts.size()) - 1);
    size_t lineIndex = static_cast<size_t>(line);
    return PositionInLine(hwnd, s, starts[lineIndex], LineEnd(s->text, starts, lineIndex), pt.x - r.left);
}

void UpdateScrollBars(HWND hwnd, const EditState* s) {
    if (!s->verticalBar)
        return;
    SCROLLINFO info{};
    info.cbSize = kScrollInfoSize;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = static_cast<int>(LineStarts(hwnd, s->text).size()) - 1;
    info.nPage = static_cast<UINT>(VisibleLines(hwnd, s));
    info.nPos = s->firstLine;
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void PlaceCaret(HWND hwnd, const EditState* s) {
    if (!s->focused)
        return;
    POINT p = PositionOf(hwnd, s, s->caret);
    SetCaretPos(p.x, p.y);
}

// Scrolls so that the caret is in view: lines for a multi-line box, pixels sideways.
void ScrollCaretIntoView(HWND hwnd, EditState* s) {
    LineTable starts = LineStarts(hwnd, s->text);
    int line = static_cast<int>(LineOf(starts, s->caret));
    int visible = VisibleLines(hwnd, s);
    int first = s->firstLine;
    if (line < first)
        first = line;
    else if (line >= first + visible)
        first = line - visible + 1;
    RECT r = FormatRect(hwnd, s);
    int width = r.right - r.left;
    size_t lineStart = starts[static_cast<size_t>(line)];
    int caretX = LineIndent(hwnd, s, lineStart, LineEnd(s->text, starts, static_cast<size_t>(line))) +
                 ShownWidth(hwnd, s, lineStart, s->caret);
    int xOffset = s->xOffset;
    if (caretX < xOffset)
        xOffset = std::max(0, caretX - width / 3);
    else if (caretX >= xOffset + width)
        xOffset = caretX - width + std::max(1, width / 3);
    if (first != s->firstLine || xOffset != s->xOffset) {
        bool vertical = first != s->firstLine;
        s->firstLine = first;
        s->xOffset = xOffset;
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateScrollBars(hwnd, s);
        NotifyCommand(hwnd, vertical ? EN_VSCROLL : EN_HSCROLL);
    }
    PlaceCaret(hwnd, s);
}

void SelectionChanged(HWND hwnd, EditState* s) {
    InvalidateRect(hwnd, nullptr, TRUE);
    ScrollCaretIntoView(hwnd, s);
}

void SetSelection(HWND hwnd, EditState* s, size_t anchor, size_t caret) {
    anchor = std::min(anchor, s->text.size());
    caret = std::min(caret, s->text.size());
    if (anchor == s->anchor && caret == s->caret)
        return;
    s->anchor = anchor;
    s->caret = caret;
    SelectionChanged(hwnd, s);
}

void MoveCaret(HWND hwnd, EditState* s, size_t to, bool extend) {
    SetSelection(hwnd, s, extend ? s->anchor : to, to);
}

void SendChangeNotifications(HWND hwnd) {
    NotifyCommand(hwnd, EN_UPDATE);
    NotifyCommand(hwnd, EN_CHANGE);
    if (IsWindow(hwnd))
        NotifyClientEvent(hwnd, EVENT_OBJECT_VALUECHANGE);
}

void SaveUndo(EditState* s) {
    s->undoText = s->text;
    s->undoAnchor = s->anchor;
    s->undoCaret = s->caret;
    s->canUndo = true;
}

// Replaces the selection within the limit; `typed` marks changes from the user, which the
// read-only rule and the width of a box that does not scroll apply to. False when nothing
// could be inserted.
bool ReplaceSelection(HWND hwnd, EditState* s, std::string inserted, bool canUndo, bool typed) {
    DWORD style = Style(hwnd);
    if (typed && (style & ES_READONLY))
        return false;
    if (style & (ES_UPPERCASE | ES_LOWERCASE))
        ToOneCase(inserted, (style & ES_UPPERCASE) != 0);
    size_t start = SelStart(s);
    size_t end = SelEnd(s);
    size_t remaining = s->text.size() - (end - start);
    bool truncated = false;
    if (remaining + inserted.size() > s->limit) {
        size_t room = s->limit > remaining ? s->limit - remaining : 0;
        size_t cut = std::min(room, inserted.size());
        while (cut > 0 && cut < inserted.size() && IsContinuation(inserted[cut]))
            --cut;
        inserted.resize(cut);
        truncated = true;
    }
    if (inserted.empty() && start == end) {
        if (truncated)
            NotifyCommand(hwnd, EN_MAXTEXT);
        return false;
    }
    std::string before = s->text;
    bool growsDown = (style & ES_MULTILINE) && !(style & (ES_AUTOVSCROLL | WS_VSCROLL)) && s->created;
    size_t linesBefore = growsDown ? LineStarts(hwnd, s->text).size() : 0;
    if (canUndo)
        SaveUndo(s);
    s->text.replace(start, end - start, inserted);
    ++s->textVersion;
    // A multi-line box that does not scroll up and down takes nothing that would run past
    // its last visible line; it still reports the attempt as a change.
    if (growsDown) {
        size_t linesAfter = LineStarts(hwnd, s->text).size();
        if (linesAfter > linesBefore && linesAfter > static_cast<size_t>(VisibleLines(hwnd, s))) {
            s->text = before;
            ++s->textVersion;
            SendChangeNotifications(hwnd);
            NotifyCommand(hwnd, EN_MAXTEXT);
            return false;
        }
    }
    // A single-line box that does not scroll takes only what fits.
    if (typed && !(style & (ES_MULTILINE | ES_AUTOHSCROLL))) {
        RECT r = FormatRect(hwnd, s);
        if (ShownWidth(hwnd, s, 0, s->text.size()) > r.right - r.left) {
            s->text = before;
            ++s->textVersion;
            NotifyCommand(hwnd, EN_MAXTEXT);
            return false;
        }
    }
    s->anchor = s->caret = start + inserted.size();
    s->modified = true;
    UpdateScrollBars(hwnd, s);
    SelectionChanged(hwnd, s);
    SendChangeNotifications(hwnd);
    if (truncated)
        NotifyCommand(hwnd, EN_MAXTEXT);
    return true;
}

std::string Selected(const EditState* s) { return s->text.substr(SelStart(s), SelEnd(s) - SelStart(s)); }

void Copy(HWND hwnd, EditState* s) {
    if (s->passwordChar || SelStart(s) == SelEnd(s))
        return;
    std::string selected = Selected(s);
    if (!OpenClipboard(hwnd))
        return;
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, selected.size() + 1);
    if (block) {
        char* bytes = static_cast<char*>(GlobalLock(block));
        std::memcpy(bytes, selected.c_str(), selected.size() + 1);
        GlobalUnlock(block);
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    }
    CloseClipboard();
}

void Clear(HWND hwnd, EditState* s) {
    if (SelStart(s) != SelEnd(s))
        ReplaceSelection(hwnd, s, std::string(), true, true);
}

void Cut(HWND hwnd, EditState* s) {
    if (s->passwordChar || IsReadOnly(hwnd))
        return;
    Copy(hwnd, s);
    Clear(hwnd, s);
}

void Paste(HWND hwnd, EditState* s) {
    if (!OpenClipboard(hwnd))
        return;
    std::string pasted;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            pasted.assign(bytes, strnlen(bytes, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    // A single-line box takes the first line only.
    if (!IsMultiLine(hwnd)) {
        size_t lineBreak = pasted.find_first_of("\r\n");
        if (lineBreak != std::string::npos)
            pasted.resize(lineBreak);
    }
    if (!pasted.empty())
        ReplaceSelection(hwnd, s, pasted, true, true);
}

void Undo(HWND hwnd, EditState* s) {
    if (!s->canUndo)
        return;
    // Undoing twice gives the text back: the saved state and the current one swap.
    std::swap(s->text, s->undoText);
    ++s->textVersion;
    std::swap(s->anchor, s->undoAnchor);
    std::swap(s->caret, s->undoCaret);
    s->anchor = std::min(s->anchor, s->text.size());
    s->caret = std::min(s->caret, s->text.size());
    s->modified = true;
    UpdateScrollBars(hwnd, s);
    SelectionChanged(hwnd, s);
    SendChangeNotifications(hwnd);
}

// The box's own context menu: its commands are the messages that do them, so a choice is
// sent back to the box as that message (Select All as EM_SETSEL over the whole text).
struct EditMenuItem {
    UINT command;  // 0: a separator
    const char* text;
};
constexpr EditMenuItem kEditMenu[] = {
    {WM_UNDO, "&Undo"}, {0, nullptr},         {WM_CUT, "Cu&t"},          {WM_COPY, "&Copy"},
    {WM_PASTE, "&Paste"}, {WM_CLEAR, "&Delete"}, {0, nullptr}, {EM_SETSEL, "Select &All"},
};

bool ClipboardHasText() {
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
}

bool EditCommandEnabled(HWND hwnd, const EditState* s, UINT command) {
    bool selection = SelStart(s) != SelEnd(s);
    bool writable = !IsReadOnly(hwnd);
    switch (command) {
    case WM_UNDO: return s->canUndo && writable;
    case WM_CUT: return selection && writable && !s->passwordChar;
    case WM_COPY: return selection && !s->passwordChar;
    case WM_PASTE: return writable && ClipboardHasText();
    case WM_CLEAR: return selection && writable;
    case EM_SETSEL: return !s->text.empty() && !(SelStart(s) == 0 && SelEnd(s) == s->text.size());
    default: return false;
    }
}

// Shows the menu at `at` (screen; -1,-1 from the keyboard: the middle of the box) with each
// command greyed where it would do nothing, and does the one chosen.
void ShowContextMenu(HWND hwnd, EditState* s, LPARAM at) {
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // The menu takes the mouse: whoever held it (a parent dragging, say) loses it first.
    if (GetCapture())
        ReleaseCapture();
    HMENU menu = CreatePopupMenu();
    for (const EditMenuItem& item : kEditMenu) {
        if (!item.command) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        UINT flags = MF_STRING | (EditCommandEnabled(hwnd, s, item.command) ? MF_ENABLED : MF_GRAYED);
        AppendMenuA(menu, flags, item.command, item.text);
    }
    POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    if (at == -1) {
        RECT client = ClientRectOf(hwnd);
        p = POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
        ClientToScreen(hwnd, &p);
    }
    UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, p.x, p.y, 0, hwnd, nullptr));
    // A greyed command does nothing, however it was chosen.
    bool enabled = command && !(GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(menu);
    if (!enabled || !IsWindow(hwnd))
        return;
    if (command == EM_SETSEL)
        SendMessageA(hwnd, EM_SETSEL, 0, -1);
    else
        SendMessageA(hwnd, command, 0, 0);
}

bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

size_t WordRight(const std::string& t, size_t pos) {
    while (pos < t.size() && IsWordChar(t[pos]))
        ++pos;
    while (pos < t.size() && !IsWordChar(t[pos]) && t.compare(pos, 2, "\r\n") != 0)
        ++pos;
    if (pos < t.size() && t.compare(pos, 2, "\r\n") == 0 && pos == 0)
        pos += 2;
    return pos;
}

size_t WordLeft(const std::string& t, size_t pos) {
    while (pos > 0 && !IsWordChar(t[pos - 1]))
        --pos;
    while (pos > 0 && IsWordChar(t[pos - 1]))
        --pos;
    return pos;
}

// A word's start to the left or right of `pos` by the program's rule when it set one;
// the procedure gets its own copy of the text, and an answer outside it is held to it.
size_t WordBoundary(const EditState* s, size_t pos, int code) {
    if (!s->wordBreak)
        return code == WB_LEFT ? WordLeft(s->text, pos) : WordRight(s->text, pos);
    std::string copy = s->text;
    int found = s->wordBreak(copy.data(), static_cast<int>(pos), static_cast<int>(copy.size()), code);
    return static_cast<size_t>(std::clamp(found, 0, static_cast<int>(s->text.size())));
}

// Enter in a dialog's box that does not want it: the focus moves to the default button
// and the key follows it there, so the dialog manager presses the button as its own
// Enter would.
void PassEnterToDefaultButton(HWND dialog) {
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) != DC_HASDEFID)
        return;
    HWND button = GetDlgItem(dialog, LOWORD(def));
    if (!button || !IsWindowEnabled(button))
        return;
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
    PostMessageA(button, WM_KEYDOWN, VK_RETURN, 0);
}

// Tab, Enter and Escape in a multi-line box of a dialog: true when the dialog took the key.
bool DialogKey(HWND hwnd, EditState* s, WPARAM key, bool shift, bool ctrl) {
    HWND dialog = GetParent(hwnd);
    if (!s->dialogMode || !IsMultiLine(hwnd) || !dialog)
        return false;
    switch (key) {
    case VK_TAB:
        if (ctrl) {
            // Ctrl+Tab types a tab: the keyboard makes no character of it.
            if (!IsReadOnly(hwnd))
                ReplaceSelection(hwnd, s, "\t", true, true);
            return true;
        }
        SendMessageA(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return true;
    case VK_RETURN:
        if ((Style(hwnd) & ES_WANTRETURN) || ctrl)
            return false;
        PassEnterToDefaultButton(dialog);
        return true;
    case VK_ESCAPE: PostMessageA(dialog, WM_CLOSE, 0, 0); return true;
    default: return false;
    }
}

void KeyPressed(HWND hwnd, EditState* s, WPARAM key) {
    bool shift = controls::KeyDown(VK_SHIFT);
    bool ctrl = controls::KeyDown(VK_CONTROL);
    if (DialogKey(hwnd, s, key, shift, ctrl))
        return;
    LineTable starts = LineStarts(hwnd, s->text);
    size_t line = LineOf(starts, s->caret);
    auto moveVertically = [&](int lines) {
        int target = std::clamp(static_cast<int>(line) + lines, 0, static_cast<int>(starts.size()) - 1);
        size_t t = static_cast<size_t>(target);
        POINT p = PositionOf(hwnd, s, s->caret);
        RECT r = FormatRect(hwnd, s);
        MoveCaret(hwnd, s, PositionInLine(hwnd, s, starts[t], LineEnd(s->text, starts, t), p.x - r.left), shift);
    };
    switch (key) {
    case VK_LEFT:
        if (!shift && SelStart(s) != SelEnd(s) && !ctrl)
            MoveCaret(hwnd, s, SelStart(s), false);
        else
            MoveCaret(hwnd, s, ctrl ? WordBoundary(s, s->caret, WB_LEFT) : PrevChar(s->text, s->caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && SelStart(s) != SelEnd(s) && !ctrl)
            MoveCaret(hwnd, s, SelEnd(s), false);
        else
            MoveCaret(hwnd, s, ctrl ? WordBoundary(s, s->caret, WB_RIGHT) : NextChar(s->text, s->caret), shift);
        break;
    case VK_HOME: MoveCaret(hwnd, s, ctrl ? 0 : starts[line], shift); break;
    case VK_END: MoveCaret(hwnd, s, ctrl ? s->text.size() : LineEnd(s->text, starts, line), shift); break;
    case VK_UP:
        if (IsMultiLine(hwnd))
            moveVertically(-1);
        else
            MoveCaret(hwnd, s, PrevChar(s->text, s->caret), shift);
        break;
    case VK_DOWN:
        if (IsMultiLine(hwnd))
            moveVertically(1);
        else
            MoveCaret(hwnd, s, NextChar(s->text, s->caret), shift);
        break;
    case VK_PRIOR:
        if (IsMultiLine(hwnd))
            moveVertically(-VisibleLines(hwnd, s));
        break;
    case VK_NEXT:
        if (IsMultiLine(hwnd))
            moveVertically(VisibleLines(hwnd, s));
        break;
    case VK_DELETE:
        if (IsReadOnly(hwnd))
            break;
        if (shift) {
            Cut(hwnd, s);
        } else if (SelStart(s) != SelEnd(s)) {
            Clear(hwnd, s);
        } else if (s->caret < s->text.size()) {
            s->anchor = NextChar(s->text, s->caret);
            Clear(hwnd, s);
        }
        break;
    case VK_INSERT:
        if (shift)
            Paste(hwnd, s);
        else if (ctrl)
            Copy(hwnd, s);
        break;
    default: break;
    }
}

std::string Utf8Of(UINT code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

constexpr WPARAM kCtrlC = 0x03;
constexpr WPARAM kCtrlV = 0x16;
constexpr WPARAM kCtrlX = 0x18;
constexpr WPARAM kCtrlZ = 0x1A;

void Char(HWND hwnd, EditState* s, WPARAM code) {
    switch (code) {
    case kCtrlC: Copy(hwnd, s); return;
    case kCtrlV: Paste(hwnd, s); return;
    case kCtrlX: Cut(hwnd, s); return;
    case kCtrlZ:
        if (!IsReadOnly(hwnd))
            Undo(hwnd, s);
        return;
    case VK_BACK:
        if (IsReadOnly(hwnd))
            return;
        if (SelStart(s) == SelEnd(s)) {
            if (s->caret == 0)
                return;
            s->anchor = PrevChar(s->text, s->caret);
        }
        Clear(hwnd, s);
        return;
    case '\r':
        // In a dialog, Enter belongs to the default button unless the box wants it.
        if (IsMultiLine(hwnd) && !IsReadOnly(hwnd) && (!s->dialogMode || (Style(hwnd) & ES_WANTRETURN)))
            ReplaceSelection(hwnd, s, "\r\n", true, true);
        return;
    case '\n':  // Ctrl+Enter breaks the line even where Enter does not
        if (IsMultiLine(hwnd) && !IsReadOnly(hwnd))
            ReplaceSelection(hwnd, s, "\r\n", true, true);
        return;
    case '\t':
        if (IsMultiLine(hwnd) && !IsReadOnly(hwnd) && !s->dialogMode)
            ReplaceSelection(hwnd, s, "\t", true, true);
        return;
    default:
        if (code < 0x20)
            return;
        // A number box refuses other characters typed; what is pasted goes in whole.
        if ((Style(hwnd) & ES_NUMBER) && !(code >= '0' && code <= '9'))
            return;
        if (code >= 0x80 && code <= 0xFF) {
            unsigned char byte = static_cast<unsigned char>(code);
            if ((byte & 0xC0) != 0x80)
                s->pendingBytes.clear();  // a lead byte starts a new character
            s->pendingBytes += static_cast<char>(byte);
            unsigned char lead = static_cast<unsigned char>(s->pendingBytes[0]);
            size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (s->pendingBytes.size() < length)
                return;
            std::string character = std::move(s->pendingBytes);
            s->pendingBytes.clear();
            ReplaceSelection(hwnd, s, character, true, true);
            return;
        }
        ReplaceSelection(hwnd, s, Utf8Of(static_cast<UINT>(code)), true, true);
        return;
    }
}

void Paint(HWND hwnd, HDC dc, EditState* s) {
    RECT client = ClientRectOf(hwnd);
    bool grey = !IsWindowEnabled(hwnd) || IsReadOnly(hwnd);
    HBRUSH background = ControlColors(hwnd, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc);
    FillRect(dc, &client, background);
    if (s->ownBorder)
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DcFont font(dc, s->font);
    RECT r = FormatRect(hwnd, s);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    LineTable starts = LineStarts(hwnd, s->text);
    int height = LineHeight(s);
    bool showSelection = s->focused || (Style(hwnd) & ES_NOHIDESEL);
    size_t selStart = SelStart(s);
    size_t selEnd = SelEnd(s);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (size_t line = static_cast<size_t>(s->firstLine); line < starts.size(); ++line) {
        int y = r.top + (static_cast<int>(line) - s->firstLine) * height;
        if (y >= r.bottom)
            break;
        size_t from = starts[line];
        size_t to = LineEnd(s->text, starts, line);
        int x = r.left + LineIndent(hwnd, s, from, to) - s->xOffset;
        std::string shown = Shown(s, from, to);
        TextOut(dc, x, y, shown.c_str(), static_cast<int>(shown.size()));
        size_t a = std::max(selStart, from);
        size_t b = std::min(selEnd, to);
        if (showSelection && a < b) {
            int left = x + ShownWidth(hwnd, s, from, a);
            int right = x + ShownWidth(hwnd, s, from, b);
            RECT band{left, y, right, y + height};
            FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
            COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            std::string part = Shown(s, a, b);
            TextOut(dc, left, y, part.c_str(), static_cast<int>(part.size()));
            SetTextColor(dc, oldText);
        }
    }
    if (s->text.empty() && !s->cueBanner.empty() && (!s->focused || s->cueWhileFocused)) {
        std::string cue = text::Utf16ToUtf8(s->cueBanner);
        COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        TextOut(dc, r.left, r.top, cue.c_str(), static_cast<int>(cue.size()));
        SetTextColor(dc, oldText);
    }
    SetBkMode(dc, oldMode);
}

void SetAllText(HWND hwnd, EditState* s, const char* text) {
    s->text = text ? text : "";
    ++s->textVersion;
    s->anchor = s->caret = 0;
    s->firstLine = 0;
    s->xOffset = 0;
    s->canUndo = false;
    s->modified = false;
    UpdateScrollBars(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceCaret(hwnd, s);
}

void ScrollLines(HWND hwnd, EditState* s, int lines) {
    int count = static_cast<int>(LineStarts(hwnd, s->text).size());
    int first = std::clamp(s->firstLine + lines, 0, std::max(0, count - 1));
    if (first == s->firstLine)
        return;
    s->firstLine = first;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateScrollBars(hwnd, s);
    PlaceCaret(hwnd, s);
}

LRESULT VerticalScroll(HWND hwnd, EditState* s, int request) {
    int page = VisibleLines(hwnd, s);
    int before = s->firstLine;
    // Scrolling down stops once the last line shows at the bottom.
    int lastFirst = std::max(0, static_cast<int>(LineStarts(hwnd, s->text).size()) - page);
    auto down = [&](int lines) { ScrollLines(hwnd, s, std::clamp(lastFirst - s->firstLine, 0, lines)); };
    switch (request) {
    case SB_LINEUP: ScrollLines(hwnd, s, -1); break;
    case SB_LINEDOWN: down(1); break;
    case SB_PAGEUP: ScrollLines(hwnd, s, -page); break;
    case SB_PAGEDOWN: down(page); break;
    case SB_TOP: ScrollLines(hwnd, s, -s->firstLine); break;
    case SB_BOTTOM: down(1 << 20); break;
    default: break;
    }
    int moved = s->firstLine - before;
    if (moved != 0)
        NotifyCommand(hwnd, EN_VSCROLL);
    return MAKELRESULT(static_cast<WORD>(moved), TRUE);
}

// A multi-line box wants every key; it deals with Tab, Enter and Escape itself once a
// dialog manager has asked (see DialogKey).
LRESULT DialogCode(HWND hwnd, EditState* s, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (IsMultiLine(hwnd))
        code |= DLGC_WANTALLKEYS;
    if (PointerArgument<const MSG>(lParam))
        s->dialogMode = true;
    return code;
}

// The program may change the block it got through EM_GETHANDLE directly: the box edits
// what the block holds.
void ReadTextHandle(EditState* s) {
    const char* bytes = s->handle ? static_cast<const char*>(LocalLock(s->handle)) : nullptr;
    if (!bytes)
        return;
    size_t length = strnlen(bytes, LocalSize(s->handle));
    if (s->text.size() != length || s->text.compare(0, length, bytes, length) != 0) {
        s->text.assign(bytes, length);
        ++s->textVersion;
        s->anchor = std::min(s->anchor, s->text.size());
        s->caret = std::min(s->caret, s->text.size());
    }
    LocalUnlock(s->handle);
}

HLOCAL TextHandle(EditState* s);

// After a change the block holds the box's text again.
void WriteTextHandle(EditState* s) {
    const char* bytes = s->handle ? static_cast<const char*>(LocalLock(s->handle)) : nullptr;
    if (!bytes)
        return;
    size_t length = strnlen(bytes, LocalSize(s->handle));
    bool same = s->text.size() == length && s->text.compare(0, length, bytes, length) == 0;
    LocalUnlock(s->handle);
    if (!same)
        TextHandle(s);
}

// The box's text in its local-memory block, ended with a zero.
HLOCAL TextHandle(EditState* s) {
    SIZE_T size = s->text.size() + 1;
    HLOCAL block = s->handle ? LocalReAlloc(s->handle, size, LMEM_MOVEABLE) : LocalAlloc(LMEM_MOVEABLE, size);
    if (!block)
        return s->handle;
    s->handle = block;
    if (char* bytes = static_cast<char*>(LocalLock(block))) {
        std::memcpy(bytes, s->text.c_str(), size);
        LocalUnlock(block);
    }
    return block;
}

// The program hands the box a block of text to edit; the block it had before is the
// program's to free.
void TakeTextHandle(HWND hwnd, EditState* s, HLOCAL block) {
    const char* bytes = block ? static_cast<const char*>(LocalLock(block)) : nullptr;
    if (!bytes)
        return;
    std::string text(bytes, strnlen(bytes, LocalSize(block)));
    LocalUnlock(block);
    s->handle = block;
    SetAllText(hwnd, s, text.c_str());
    s->modified = false;
}

LRESULT CopyOut(const std::string& text, LPSTR buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT HandleEditMessage(HWND hwnd, EditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE: {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (cs->style & ES_PASSWORD)
            s->passwordChar = '*';
        s->verticalBar = (cs->style & WS_VSCROLL) != 0;
        // A bordered box draws its frame itself, inside the client area (a sunken edge
        // replaces it): the window keeps no border of its own.
        if (cs->style & WS_BORDER) {
            s->ownBorder = !(cs->dwExStyle & WS_EX_CLIENTEDGE);
            SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(StyleOf(hwnd) & ~static_cast<DWORD>(WS_BORDER)));
        }
        LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            SetAllText(hwnd, s, cs->lpszName);
        return r;
    }
    case WM_CREATE:
        s->created = true;
        UpdateScrollBars(hwnd, s);
        return 0;
    case WM_NCDESTROY:
        if (s->handle)
            LocalFree(s->handle);
        DetachState<EditState>(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DialogCode(hwnd, s, lParam);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // A new font brings its own margins and lays the text out in the client area again.
        s->customRect = false;
        SetMargins(hwnd, s, EC_LEFTMARGIN | EC_RIGHTMARGIN, EC_USEFONTINFO, EC_USEFONTINFO);
        if (s->focused) {
            CreateCaret(hwnd, nullptr, 1, LineHeight(s));
            ShowCaret(hwnd);
        }
        PlaceCaret(hwnd, s);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        LPCSTR text = TextArgument(lParam);
        if (!text && lParam)
            return FALSE;
        DefWindowProcA(hwnd, msg, wParam, reinterpret_cast<LPARAM>(text));
        SetAllText(hwnd, s, text);
        // A multi-line box reports no change for text set by a message.
        if (!IsMultiLine(hwnd))
            SendChangeNotifications(hwnd);
        return TRUE;
    }
    case WM_GETTEXT: return CopyOut(s->text, PointerArgument<char>(lParam), wParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.size());
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, s);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wParam), s); return 0;
    case WM_SIZE:
        // A new size lays the text out in the new client area: a rectangle the program set
        // is forgotten.
        s->customRect = false;
        UpdateScrollBars(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 1;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
        s->focused = true;
        CreateCaret(hwnd, nullptr, 1, LineHeight(s));
        PlaceCaret(hwnd, s);
        ShowCaret(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyCommand(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        s->selecting = false;
        DestroyCaret();
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyCommand(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        size_t pos = PositionFromPoint(hwnd, s, PointFromLParam(lParam));
        MoveCaret(hwnd, s, pos, (wParam & MK_SHIFT) != 0);
        s->selecting = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        size_t pos = PositionFromPoint(hwnd, s, PointFromLParam(lParam));
        SetSelection(hwnd, s, WordBoundary(s, pos, WB_LEFT), std::max(pos, WordBoundary(s, pos, WB_RIGHT)));
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->selecting && GetCapture() == hwnd)
            MoveCaret(hwnd, s, PositionFromPoint(hwnd, s, PointFromLParam(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (s->selecting) {
            s->selecting = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: s->selecting = false; return 0;
    case WM_MOUSEWHEEL:
        if (IsMultiLine(hwnd)) {
            int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            int before = s->firstLine;
            ScrollLines(hwnd, s, -notches * kWheelLines);
            if (before != s->firstLine)
                NotifyCommand(hwnd, EN_VSCROLL);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_VSCROLL:
        if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
            SCROLLINFO info{};
            info.cbSize = kScrollInfoSize;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(hwnd, SB_VERT, &info);
            ScrollLines(hwnd, s, info.nTrackPos - s->firstLine);
            return 0;
        }
        VerticalScroll(hwnd, s, LOWORD(wParam));
        return 0;
    case WM_KEYDOWN:
        // F1 is no editing key: the default procedure turns it into the request for help.
        if (wParam == VK_F1)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        KeyPressed(hwnd, s, wParam);
        // Windows answers 1 for the keys a dialog may take from the box, 0 for the others.
        return (wParam == VK_RETURN || wParam == VK_TAB || wParam == VK_ESCAPE) ? 1 : 0;
    case WM_CHAR: Char(hwnd, s, wParam); return 1;
    case WM_CONTEXTMENU: ShowContextMenu(hwnd, s, lParam); return 0;
    case WM_CUT: Cut(hwnd, s); return 0;
    case WM_COPY: Copy(hwnd, s); return 0;
    case WM_PASTE:
        if (!IsReadOnly(hwnd))
            Paste(hwnd, s);
        return 0;
    case WM_CLEAR:
        if (!IsReadOnly(hwnd))
            Clear(hwnd, s);
        return 0;
    case WM_UNDO:
    case EM_UNDO:
        // A single-line box answers TRUE whether or not there was anything to undo.
        if (!s->canUndo)
            return IsMultiLine(hwnd) ? FALSE : TRUE;
        Undo(hwnd, s);
        return TRUE;
    case EM_CANUNDO: return s->canUndo;
    case EM_EMPTYUNDOBUFFER: s->canUndo = false; return 0;
    case EM_GETSEL: {
        DWORD start = static_cast<DWORD>(SelStart(s));
        DWORD end = static_cast<DWORD>(SelEnd(s));
        if (DWORD* out = PointerArgument<DWORD>(static_cast<LPARAM>(wParam)))
            *out = start;
        if (DWORD* out = PointerArgument<DWORD>(lParam))
            *out = end;
        // Positions past what a word holds make the packed answer -1.
        if (start > 0xFFFF || end > 0xFFFF)
            return -1;
        return MAKELRESULT(start, end);
    }
    case EM_SETSEL: {
        int start = static_cast<int>(wParam);
        int end = static_cast<int>(lParam);
        size_t size = s->text.size();
        if (start == -1) {
            // -1 deselects and leaves the caret where it is.
            SetSelection(hwnd, s, s->caret, s->caret);
            return 1;
        }
        size_t a = start < 0 ? size : std::min(static_cast<size_t>(start), size);
        size_t b = end < 0 ? size : std::min(static_cast<size_t>(end), size);
        SetSelection(hwnd, s, a, b);
        return 1;
    }
    case EM_REPLACESEL: {
        LPCSTR text = TextArgument(lParam);
        ReplaceSelection(hwnd, s, text ? text : "", wParam != 0, false);
        return 0;
    }
    case EM_SCROLLCARET: ScrollCaretIntoView(hwnd, s); return TRUE;
    case EM_GETMODIFY: return s->modified;
    case EM_SETMODIFY: s->modified = wParam != 0; return 0;
    case EM_LIMITTEXT:
        s->limit = wParam ? static_cast<UINT>(wParam) : IsMultiLine(hwnd) ? kNoLimitMultiLine : kNoLimitSingleLine;
        return 0;
    case EM_GETLIMITTEXT: return s->limit;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        // A multi-line box has no password form; in a single-line one the character
        // switches the ES_PASSWORD style on, none switches it off.
        if (IsMultiLine(hwnd))
            return 0;
        s->passwordChar = static_cast<char>(wParam);
        DWORD style = StyleOf(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(s->passwordChar);
    case EM_GETLINECOUNT: return static_cast<LRESULT>(LineStarts(hwnd, s->text).size());
    case EM_LINEINDEX: {
        LineTable starts = LineStarts(hwnd, s->text);
        int line = static_cast<int>(wParam);
        if (line == -1)
            return static_cast<LRESULT>(starts[LineOf(starts, s->caret)]);
        if (line < 0 || static_cast<size_t>(line) >= starts.size())
            return -1;
        return static_cast<LRESULT>(starts[static_cast<size_t>(line)]);
    }
    // For the line messages -1 names the selection: where it starts, or the caret when
    // nothing is selected.
    case EM_LINEFROMCHAR: {
        LineTable starts = LineStarts(hwnd, s->text);
        int pos = static_cast<int>(wParam);
        size_t at = pos == -1 ? SelStart(s) : std::min(static_cast<size_t>(static_cast<UINT>(pos)), s->text.size());
        return static_cast<LRESULT>(LineOf(starts, at));
    }
    case EM_LINELENGTH: {
        LineTable starts = LineStarts(hwnd, s->text);
        int pos = static_cast<int>(wParam);
        if (pos == -1) {
            // What is left unselected on the lines the selection touches.
            size_t first = LineOf(starts, SelStart(s));
            size_t last = LineOf(starts, SelEnd(s));
            return static_cast<LRESULT>((SelStart(s) - starts[first]) + (LineEnd(s->text, starts, last) - SelEnd(s)));
        }
        // An index past the text is on no line.
        if (static_cast<size_t>(static_cast<UINT>(pos)) > s->text.size())
            return 0;
        size_t line = LineOf(starts, static_cast<size_t>(pos));
        return static_cast<LRESULT>(LineEnd(s->text, starts, line) - starts[line]);
    }
    case EM_GETLINE: {
        LineTable starts = LineStarts(hwnd, s->text);
        size_t line = IsMultiLine(hwnd) ? static_cast<size_t>(wParam) : 0;  // one line: the index is not read
        LPSTR buffer = PointerArgument<char>(lParam);
        if (line >= starts.size() || !buffer)
            return 0;
        // The buffer's first word holds its size; the line is copied without a terminator.
        WORD capacity = 0;
        std::memcpy(&capacity, buffer, sizeof(capacity));
        std::string text = s->text.substr(starts[line], LineEnd(s->text, starts, line) - starts[line]);
        size_t n = std::min<size_t>(text.size(), capacity);
        std::memcpy(buffer, text.data(), n);
        return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
        return IsMultiLine(hwnd) ? s->firstLine : static_cast<LRESULT>(FirstVisibleCharacter(hwnd, s));
    case EM_LINESCROLL:
        if (!IsMultiLine(hwnd))
            return FALSE;
        ScrollLines(hwnd, s, static_cast<int>(lParam));
        return TRUE;
    case EM_SCROLL:
        // Only lines and pages: SB_TOP, SB_BOTTOM and the thumb are no EM_SCROLL requests.
        if (!IsMultiLine(hwnd) || wParam > SB_PAGEDOWN)
            return FALSE;
        {
            LRESULT scrolled = VerticalScroll(hwnd, s, static_cast<int>(wParam));
            // Nothing below to scroll to is no scrolling at all.
            if (LOWORD(scrolled) == 0 && (wParam == SB_LINEDOWN || wParam == SB_PAGEDOWN))
                return FALSE;
            return scrolled;
        }
    case EM_GETRECT:
        if (RECT* out = PointerArgument<RECT>(lParam))
            *out = FormatRect(hwnd, s);
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // Only a multi-line box takes a rectangle; none gives back the client area.
        if (!IsMultiLine(hwnd))
            return 0;
        if (const RECT* in = PointerArgument<const RECT>(lParam)) {
            // A rectangle too narrow for a couple of characters or too short for a line
            // is ignored: the text keeps the place it had.
            TEXTMETRICA metrics = FontMetrics(s->font);
            if (in->right - in->left < 2 * metrics.tmAveCharWidth || in->bottom - in->top < LineHeight(s))
                return 0;
            s->formatRect = *in;
            s->customRect = true;
        } else {
            s->customRect = false;
        }
        UpdateScrollBars(hwnd, s);
        if (msg == EM_SETRECT)
            InvalidateRect(hwnd, nullptr, TRUE);
        PlaceCaret(hwnd, s);
        return 0;
    case EM_SETMARGINS: SetMargins(hwnd, s, wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    case EM_GETMARGINS: return MAKELRESULT(s->leftMargin, s->rightMargin);
    case EM_POSFROMCHAR: {
        // Only a character has a position: the end of the text has none.
        size_t pos = static_cast<size_t>(wParam);
        if (pos >= s->text.size())
            return -1;
        POINT p = PositionOf(hwnd, s, pos);
        return MAKELRESULT(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        size_t pos = PositionFromPoint(hwnd, s, p);
        LineTable starts = LineStarts(hwnd, s->text);
        return MAKELRESULT(static_cast<WORD>(pos), static_cast<WORD>(LineOf(starts, pos)));
    }
    case EM_SETTABSTOPS: return TRUE;
    case EM_FMTLINES: return wParam != 0;
    case EM_GETHANDLE: return IsMultiLine(hwnd) ? reinterpret_cast<LRESULT>(TextHandle(s)) : 0;
    case EM_SETHANDLE:
        if (IsMultiLine(hwnd))
            TakeTextHandle(hwnd, s, reinterpret_cast<HLOCAL>(wParam));
        return 0;
    case EM_SETCUEBANNER: {
        // A multi-line box shows no hint.
        if (IsMultiLine(hwnd))
            return FALSE;
        const WCHAR* cue = reinterpret_cast<const WCHAR*>(lParam);
        s->cueBanner = IsCallerText(reinterpret_cast<LPCSTR>(cue)) ? std::u16string(cue) : std::u16string();
        s->cueWhileFocused = wParam != 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETCUEBANNER: {
        // Without a hint the buffer is emptied and the answer is FALSE; with one it is
        // TRUE, even when there is no buffer to copy it to.
        WCHAR* out = reinterpret_cast<WCHAR*>(wParam);
        int room = static_cast<int>(lParam);
        if (IsMultiLine(hwnd))
            return FALSE;
        if (s->cueBanner.empty()) {
            if (out && room > 0)
                out[0] = 0;
            return FALSE;
        }
        if (!out || room <= 0)
            return TRUE;
        size_t copied = std::min(s->cueBanner.size(), static_cast<size_t>(room - 1));
        std::copy_n(s->cueBanner.begin(), copied, out);
        out[copied] = 0;
        return TRUE;
    }
    case EM_GETTHUMB: return 0;
    case EM_SETWORDBREAKPROC:
        s->wordBreak = reinterpret_cast<EDITWORDBREAKPROCA>(lParam);
        s->linesValid = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case EM_GETWORDBREAKPROC: return reinterpret_cast<LRESULT>(s->wordBreak);
    case EM_SETIMESTATUS:
        if (wParam == EMSIS_COMPOSITIONSTRING)
            s->imeStatus = LOWORD(lParam);
        return 1;
    case EM_GETIMESTATUS: return wParam == EMSIS_COMPOSITIONSTRING ? s->imeStatus : 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    EditState* s = AttachedState<EditState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // A program that took the text's block may have changed it behind the box's back.
    bool shared = s->handle && msg != WM_NCDESTROY;
    if (shared)
        ReadTextHandle(s);
    LRESULT result = HandleEditMessage(hwnd, s, msg, wParam, lParam);
    if (msg != WM_NCDESTROY && StateOf<EditState>(hwnd) == s && s->handle)
        WriteTextHandle(s);
    return result;
}

void RegisterEditClass() {
    RegisterControlClass(WC_EDIT, EditProc, CS_DBLCLKS | CS_PARENTDC, nullptr, IDC_IBEAM);
}

}  // namespace corvale::controls
