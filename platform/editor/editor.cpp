/*
 * Implements the editor control's window procedure: Scintilla-style messages and ordinary window
 * messages arrive at WndProc and are turned into edits, selection moves, searches, style settings
 * and fold changes on the one Document the editor owns. Text changes always go through the
 * Document, which calls back into OnTextChanged; that callback shifts the anchor and caret, sends
 * SCN_MODIFIED and schedules redrawing. Styling is lazy: EnsureStyled runs a lexer over whole
 * lines only up to the position some caller needs, and EndStyled records how far that has got.
 * Selection changes set a flag that WndProc turns into a single SCN_UPDATEUI once the outermost
 * message returns.
 */
#include "platform/editor/editor.h"

#include <algorithm>
#include <cstring>

#include "platform/editor/markup_lexer.h"
#include "platform/user/cursor.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/input.h"
#include "platform/user/window_pos.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"

namespace corvale::editor {
namespace {

// WPARAM is unsigned, so it is cast through LONG_PTR first; a -1 sent by a caller then comes back
// as -1 rather than as a huge positive position.
Sci_Position PositionArg(WPARAM value) { return static_cast<Sci_Position>(static_cast<LONG_PTR>(value)); }
Sci_Position PositionArg(LPARAM value) { return static_cast<Sci_Position>(value); }

// Text handed in with an explicit length, where -1 means "up to the NUL".
std::string TextArg(WPARAM length, LPARAM text) {
    // A null pointer gives an empty string; a negative length reads up to the terminating NUL; any
    // other length copies exactly that many bytes, NULs included.
    const char* bytes = reinterpret_cast<const char*>(text);
    if (!bytes) return std::string();
    auto count = static_cast<LONG_PTR>(length);
    if (count < 0) return std::string(bytes);
    return std::string(bytes, static_cast<std::size_t>(count));
}

// Any mode other than SC_EOL_CR and SC_EOL_LF, unknown values included, gives CR LF.
const char* EolText(int mode) {
    switch (mode) {
    case SC_EOL_CR: return "\r";
    case SC_EOL_LF: return "\n";
    default: return "\r\n";
    }
}

// Brace pairs, with the direction in which the partner lies.
bool BracePartner(char brace, char* partner, int* direction) {
    // Openers sit at even indexes with their closer right after them, so '[' at index 2 pairs with
    // ']' and searches forwards (+1), while '}' at index 5 pairs with '{' and searches backwards
    // (-1).
    static const char kPairs[] = "()[]{}<>";
    // The NUL check is needed because strchr also matches the string's terminating NUL, which
    // would give a pair that does not exist.
    const char* found = brace ? std::strchr(kPairs, brace) : nullptr;
    if (!found) return false;
    const auto index = found - kPairs;
    *partner = (index % 2 == 0) ? kPairs[index + 1] : kPairs[index - 1];
    *direction = (index % 2 == 0) ? 1 : -1;
    return true;
}

}  // namespace

// Margin 0 shows line numbers; margin 1 is 16 pixels wide and takes every marker except the fold
// symbols. The onChange hook captures this, and it is safe only because the Document is a member
// that dies together with the editor.
Editor::Editor(HWND hwnd) : m_hwnd(hwnd) {
    m_margins[0].numbers = true;
    m_margins[1].width = 16;
    m_margins[1].mask = ~static_cast<DWORD>(SC_MASK_FOLDERS);
    m_styles[STYLE_LINENUMBER].back = RGB(0xC0, 0xC0, 0xC0);
    m_styles[STYLE_INDENTGUIDE].fore = RGB(0x80, 0x80, 0x80);
    m_document.onChange = [this](const TextChange& change) { OnTextChanged(change); };
}

// m_depth counts nested calls, since handlers may send messages that come back here, for example
// from the parent's notification handler.
LRESULT Editor::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    ++m_depth;
    bool handled = true;
    // Editor messages are tried first; only messages none of them claim fall through to the window
    // messages below.
    LRESULT result = HandleSciMessage(message, wParam, lParam, &handled);
    if (!handled) {
        handled = true;
        switch (message) {
        case WM_PAINT:
            OnPaint();
            break;
        case WM_ERASEBKGND:
            result = 1;  // painting covers every pixel
            break;
        case WM_SIZE:
            EnsureCaretVisible();
            UpdateScrollBars();
            Redraw();
            break;
        case WM_GETDLGCODE:
            result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            Redraw();
            break;
        case WM_KEYDOWN:
            // Keys the editor does not use go to the default procedure, so system keys keep
            // working.
            if (!OnKeyDown(wParam)) result = DefWindowProcA(m_hwnd, message, wParam, lParam);
            break;
        case WM_CHAR:
            OnChar(wParam);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            OnLeftButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0,
                             message == WM_LBUTTONDBLCLK);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            break;
        case WM_LBUTTONUP:
            OnLeftButtonUp();
            break;
        case WM_SETCURSOR:
            // Only the client area of this window gets the editor's own cursor; anywhere else the
            // default procedure chooses, which keeps the border resize cursors.
            if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == m_hwnd) {
                // An I-beam over the text, the arrow over the margins.
                POINT point{};
                GetCursorPos(&point);
                ScreenToClient(m_hwnd, &point);
                // MarginAt gives a non-negative margin index when x lies over a margin.
                SetCursor(LoadCursorA(nullptr, MarginAt(point.x) >= 0 ? IDC_ARROW : IDC_IBEAM));
                result = TRUE;
            } else {
                result = DefWindowProcA(m_hwnd, message, wParam, lParam);
            }
            break;
        case WM_CAPTURECHANGED:
            // Losing the mouse capture ends any drag selection, so a later mouse move does not
            // keep extending it.
            m_selecting = false;
            break;
        case WM_VSCROLL:
        case WM_HSCROLL:
            OnScroll(message == WM_VSCROLL, wParam);
            break;
        case WM_MOUSEWHEEL: {
            // Three lines a notch, upwards for a positive delta.
            const int notches = static_cast<SHORT>(HIWORD(wParam)) / WHEEL_DELTA;
            ScrollLines(-3 * notches);
            break;
        }
        default:
            result = DefWindowProcA(m_hwnd, message, wParam, lParam);
            break;
        }
    }
    // SCN_UPDATEUI goes out only when the outermost call returns, so a selection changed several
    // times during nested messages is reported once, after the state has settled.
    if (--m_depth == 0 && m_updateUIPending) {
        m_updateUIPending = false;
        SCNotification notification{};
        notification.nmhdr.code = SCN_UPDATEUI;
        NotifyParent(notification);
    }
    return result;
}

// Each handler clears *handled only in its default case, so the flag is set to true again before
// the next handler is asked.
LRESULT Editor::HandleSciMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    LRESULT result = HandleTextMessage(message, wParam, lParam, handled);
    if (*handled) return result;
    *handled = true;
    result = HandleSelectionMessage(message, wParam, lParam, handled);
    if (*handled) return result;
    *handled = true;
    result = HandleSearchMessage(message, wParam, lParam, handled);
    if (*handled) return result;
    *handled = true;
    result = HandleStyleMessage(message, wParam, lParam, handled);
    if (*handled) return result;
    *handled = true;
    return HandleMarginAndFoldMessage(message, wParam, lParam, handled);
}

LRESULT Editor::HandleTextMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    switch (message) {
    case SCI_SETTEXT:
        // A read-only document refuses SCI_SETTEXT here, before SetText removes anything.
        if (m_document.ReadOnly()) return FALSE;
        SetText(reinterpret_cast<const char*>(lParam));
        return TRUE;
    case SCI_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        // With no buffer the caller is asking for the size it needs, NUL included.
        if (!buffer) return m_document.Length() + 1;
        if (wParam == 0) return 0;
        // wParam is the buffer size including the NUL. With wParam 10 and a 25-byte text, 9 bytes
        // are copied, the NUL goes at index 9 and 9 is returned.
        const Sci_Position count = std::min<Sci_Position>(static_cast<Sci_Position>(std::min<WPARAM>(wParam - 1, 0x7FFFFFFF)),
                                                          m_document.Length());
        m_document.CopyRange(0, count, buffer);
        buffer[count] = '\0';
        return count;
    }
    case SCI_GETLENGTH:
    case SCI_GETTEXTLENGTH:
        return m_document.Length();
    case SCI_GETCHARAT:
        return m_document.CharAt(PositionArg(wParam));
    case SCI_GETSTYLEAT: {
        const Sci_Position position = PositionArg(wParam);
        if (position < 0 || position >= m_document.Length()) return 0;
        // Styles are produced lazily, so the lexer must have reached this position before its
        // style byte is read.
        EnsureStyled(position + 1);
        return m_document.StyleAt(position);
    }
    case SCI_GOTOLINE: {
        const int line = std::clamp(static_cast<int>(PositionArg(wParam)), 0, m_document.LineCount() - 1);
        SetSelection(m_document.LineStart(line), m_document.LineStart(line));
        return 0;
    }
    case SCI_GOTOPOS:
        SetSelection(PositionArg(wParam), PositionArg(wParam));
        return 0;
    case SCI_DOCUMENTSTART:
        MoveCaret(0, false);
        return 0;
    case SCI_DOCUMENTEND:
        MoveCaret(m_document.Length(), false);
        return 0;
    case SCI_CONVERTEOLS:
        ConvertEols(static_cast<int>(wParam));
        return 0;
    case SCI_SETEOLMODE:
        // WPARAM is unsigned, so a single upper bound rejects every invalid mode and leaves the
        // current mode unchanged.
        if (wParam <= SC_EOL_LF) m_eolMode = static_cast<int>(wParam);
        return 0;
    case SCI_GETEOLMODE:
        return m_eolMode;
    case SCI_GETCOLUMN:
        return Column(m_document.ClampPosition(PositionArg(wParam)));
    case SCI_GETLINEENDPOSITION: {
        const int line = static_cast<int>(PositionArg(wParam));
        if (line < 0 || line >= m_document.LineCount()) return m_document.Length();
        return m_document.LineEnd(line);
    }
    case SCI_GETLINECOUNT:
        return m_document.LineCount();
    case SCI_LINEFROMPOSITION:
        return m_document.LineFromPosition(std::min(PositionArg(wParam), m_document.Length()));
    case SCI_POSITIONFROMLINE: {
        int line = static_cast<int>(PositionArg(wParam));
        // A negative line means the caret's line.
        if (line < 0) line = m_document.LineFromPosition(m_caret);
        if (line >= m_document.LineCount()) return INVALID_POSITION;
        return m_document.LineStart(line);
    }
    case SCI_LINESCROLL:
        ScrollLines(static_cast<int>(PositionArg(lParam)));
        // wParam counts columns and lParam counts lines; columns become pixels through the
        // character width, which is taken as at least 1.
        SetXOffset(m_xOffset + static_cast<int>(PositionArg(wParam)) * std::max(1, m_charWidth));
        return 0;
    case SCI_GETFIRSTVISIBLELINE: {
        int visible = 0;
        for (int line = 0; line < m_firstLine; ++line)
            if (m_document.LineVisible(line)) ++visible;
        return visible;
    }
    case SCI_SETREADONLY:
        m_document.SetReadOnly(wParam != 0);
        return 0;
    case SCI_GETREADONLY:
        return m_document.ReadOnly() ? TRUE : FALSE;
    case SCI_SETOVERTYPE:
        m_overtype = wParam != 0;
        return 0;
    case SCI_GETOVERTYPE:
        return m_overtype ? TRUE : FALSE;
    case SCI_SETWRAPMODE:
        // Any mode other than SC_WRAP_WORD means no wrapping; wrapped text never scrolls sideways,
        // so the horizontal offset is reset.
        m_wrapMode = wParam == SC_WRAP_WORD ? SC_WRAP_WORD : SC_WRAP_NONE;
        if (m_wrapMode == SC_WRAP_WORD) m_xOffset = 0;
        UpdateScrollBars();
        Redraw();
        return 0;
    case SCI_GETWRAPMODE:
        return m_wrapMode;
    case SCI_SETXOFFSET:
        SetXOffset(static_cast<int>(PositionArg(wParam)));
        return 0;
    case SCI_GETXOFFSET:
        return m_xOffset;
    case SCI_UNDO:
        Undo();
        return 0;
    case SCI_REDO:
        Redo();
        return 0;
    case SCI_CANUNDO:
        return m_document.CanUndo() ? TRUE : FALSE;
    case SCI_CANREDO:
        return m_document.CanRedo() ? TRUE : FALSE;
    case SCI_EMPTYUNDOBUFFER:
        m_document.EmptyUndoBuffer();
        return 0;
    case SCI_ALLOCATE:
        m_document.Allocate(PositionArg(wParam));
        return 0;
    case SCI_CANPASTE:
        return CanPaste() ? TRUE : FALSE;
    case SCI_CUT:
        Cut();
        return 0;
    case SCI_COPY:
        Copy();
        return 0;
    case SCI_PASTE:
        Paste();
        return 0;
    case SCI_CLEAR:
        // Forward direction: with an empty selection this deletes the character after the caret.
        DeleteSelectionOr(1);
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

LRESULT Editor::HandleSelectionMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    switch (message) {
    case SCI_GETCURRENTPOS:
        return m_caret;
    case SCI_GETANCHOR:
        return m_anchor;
    case SCI_SELECTALL:
        SetSelection(0, m_document.Length(), false);
        return 0;
    case SCI_SETSELECTIONSTART: {
        const Sci_Position start = m_document.ClampPosition(PositionArg(wParam));
        // The new start becomes the anchor, and the caret is pushed forwards if needed so that
        // start is never after end.
        SetSelection(start, std::max(m_caret, start), false);
        return 0;
    }
    case SCI_SETSELECTIONEND: {
        const Sci_Position end = m_document.ClampPosition(PositionArg(wParam));
        // The anchor is pulled back if needed, so the new end is never before the start.
        SetSelection(std::min(m_anchor, end), end, false);
        return 0;
    }
    case SCI_GETSELECTIONSTART:
        return SelectionStart();
    case SCI_GETSELECTIONEND:
        return SelectionEnd();
    case SCI_SETSEL: {
        Sci_Position caret = PositionArg(lParam);
        // A negative caret means the end of the document; both positions are clamped by
        // SetSelection.
        if (caret < 0) caret = m_document.Length();
        SetSelection(PositionArg(wParam), caret);
        return 0;
    }
    case SCI_GETSELTEXT: {
        const Sci_Position length = SelectionEnd() - SelectionStart();
        if (char* buffer = reinterpret_cast<char*>(lParam)) {
            m_document.CopyRange(SelectionStart(), SelectionEnd(), buffer);
            buffer[length] = '\0';
        }
        // The returned size counts the NUL, so a caller can call first with a null buffer to learn
        // how much room to allocate.
        return length + 1;
    }
    case SCI_REPLACESEL:
        // A null text is ignored rather than treated as an empty replacement.
        if (lParam) ReplaceSelection(reinterpret_cast<const char*>(lParam));
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

LRESULT Editor::HandleSearchMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    switch (message) {
    case SCI_FINDTEXT: {
        auto* find = reinterpret_cast<Sci_TextToFind*>(lParam);
        if (!find || !find->lpstrText) return INVALID_POSITION;
        SearchResult found;
        // The flags come from wParam and the range from chrg; a match is written to chrgText, and
        // its groups are kept for a later SCI_REPLACETARGETRE.
        if (!FindText(m_document, find->lpstrText, static_cast<int>(wParam), find->chrg.cpMin, find->chrg.cpMax, &found))
            return INVALID_POSITION;
        find->chrgText.cpMin = found.start;
        find->chrgText.cpMax = found.end;
        m_lastGroups = std::move(found.groups);
        return found.start;
    }
    case SCI_SETTARGETSTART:
        m_targetStart = PositionArg(wParam);
        return 0;
    case SCI_GETTARGETSTART:
        return m_targetStart;
    case SCI_SETTARGETEND:
        m_targetEnd = PositionArg(wParam);
        return 0;
    case SCI_GETTARGETEND:
        return m_targetEnd;
    case SCI_TARGETFROMSELECTION:
        m_targetStart = SelectionStart();
        m_targetEnd = SelectionEnd();
        return 0;
    case SCI_SETSEARCHFLAGS:
        m_searchFlags = static_cast<int>(wParam);
        return 0;
    case SCI_GETSEARCHFLAGS:
        return m_searchFlags;
    case SCI_SEARCHINTARGET: {
        if (!lParam) return INVALID_POSITION;
        SearchResult found;
        // This search uses the stored flags and the target range, and on a match narrows the
        // target to the match, so SCI_REPLACETARGET then replaces exactly what was found.
        if (!FindText(m_document, TextArg(wParam, lParam), m_searchFlags, m_targetStart, m_targetEnd, &found))
            return INVALID_POSITION;
        m_targetStart = found.start;
        m_targetEnd = found.end;
        m_lastGroups = std::move(found.groups);
        return found.start;
    }
    case SCI_REPLACETARGET:
        return ReplaceTarget(TextArg(wParam, lParam));
    case SCI_REPLACETARGETRE:
        // Group references in the replacement text are expanded from the groups of the most recent
        // successful search.
        return ReplaceTarget(ExpandReplacement(TextArg(wParam, lParam), m_lastGroups));
    default:
        *handled = false;
        return 0;
    }
}

// A colour set through SCI_STYLESETFORE always wins; only XML and HTML styles that were never
// given one fall back to this built-in palette.
COLORREF Editor::TextColourOf(int style) const {
    const EditorStyle& look = m_styles[static_cast<std::size_t>(style)];
    if (look.foreSet || (m_lexer != SCLEX_XML && m_lexer != SCLEX_HTML))
        return look.fore;
    switch (style) {
    case SCE_H_TAG:
    case SCE_H_TAGUNKNOWN:
    case SCE_H_TAGEND:
    case SCE_H_XMLSTART:
    case SCE_H_XMLEND: return RGB(0x00, 0x00, 0x80);
    case SCE_H_ATTRIBUTE:
    case SCE_H_ATTRIBUTEUNKNOWN: return RGB(0x80, 0x00, 0x80);
    case SCE_H_DOUBLESTRING:
    case SCE_H_SINGLESTRING:
    case SCE_H_VALUE: return RGB(0x00, 0x00, 0xFF);
    case SCE_H_NUMBER: return RGB(0x00, 0x80, 0x80);
    case SCE_H_COMMENT: return RGB(0x00, 0x80, 0x00);
    case SCE_H_ENTITY: return RGB(0x80, 0x00, 0x00);
    case SCE_H_CDATA: return RGB(0x80, 0x40, 0x00);
    default: return look.fore;
    }
}

LRESULT Editor::HandleStyleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    // These messages are identified by range, which relies on the style-setting message numbers
    // lying between SCI_STYLESETFORE and SCI_STYLESETUNDERLINE; numbers in the range that are not
    // listed fall to the default case and count as unhandled.
    if (message >= SCI_STYLESETFORE && message <= SCI_STYLESETUNDERLINE) {
        // A style number beyond STYLE_MAX is claimed but changes nothing.
        if (wParam > STYLE_MAX) return 0;
        EditorStyle& style = m_styles[wParam];
        switch (message) {
        case SCI_STYLESETFORE:
            style.fore = static_cast<COLORREF>(lParam);
            style.foreSet = true;
            break;
        case SCI_STYLESETBACK: style.back = static_cast<COLORREF>(lParam); break;
        case SCI_STYLESETBOLD: style.bold = lParam != 0; break;
        case SCI_STYLESETITALIC: style.italic = lParam != 0; break;
        // Sizes below 1 become 1.
        case SCI_STYLESETSIZE: style.size = std::max(1, static_cast<int>(lParam)); break;
        case SCI_STYLESETFONT:
            if (lParam) style.font = reinterpret_cast<const char*>(lParam);
            break;
        case SCI_STYLESETUNDERLINE: style.underline = lParam != 0; break;
        default: *handled = false; return 0;
        }
        // Font, size and weight change how wide and tall text is, so the metrics are worked out
        // again after any style change.
        UpdateMetrics();
        Redraw();
        return 0;
    }
    switch (message) {
    case SCI_CLEARDOCUMENTSTYLE:
        m_document.ClearStyles();
        Redraw();
        return 0;
    case SCI_SETTABWIDTH:
        // Non-positive widths are ignored; Column divides by the tab width, so it must stay
        // positive.
        if (PositionArg(wParam) > 0) m_tabWidth = static_cast<int>(PositionArg(wParam));
        Redraw();
        return 0;
    case SCI_GETTABWIDTH:
        return m_tabWidth;
    case SCI_SETINDENT:
        m_indent = std::max(0, static_cast<int>(PositionArg(wParam)));
        return 0;
    case SCI_SETINDENTATIONGUIDES:
        m_indentationGuides = wParam != 0;
        Redraw();
        return 0;
    case SCI_SETCARETPERIOD:
        m_caretPeriod = static_cast<int>(PositionArg(wParam));
        return 0;
    case SCI_SETSTYLEBITS:
        // Only 5 to 8 style bits are accepted; other values leave the setting unchanged.
        if (wParam >= 5 && wParam <= 8) m_styleBits = static_cast<int>(wParam);
        return 0;
    case SCI_TEXTWIDTH:
        if (wParam > STYLE_MAX || !lParam) return 0;
        return TextWidth(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
    case SCI_TEXTHEIGHT:
        return LineHeight();
    case SCI_BRACEHIGHLIGHT:
        m_braceA = PositionArg(wParam);
        m_braceB = PositionArg(lParam);
        Redraw();
        return 0;
    case SCI_BRACEMATCH:
        return BraceMatch(PositionArg(wParam));
    case SCI_SETMODEVENTMASK:
        m_modEventMask = static_cast<int>(wParam);
        return 0;
    case SCI_SETLEXER:
        m_lexer = static_cast<int>(wParam);
        // The lexer change makes every existing style stale; EndStyled goes back to 0 and the next
        // EnsureStyled relexes from the start.
        InvalidateStyles();
        return 0;
    case SCI_GETLEXER:
        return m_lexer;
    case SCI_COLOURISE:
        Colourise(PositionArg(wParam), PositionArg(lParam));
        return 0;
    case SCI_SETPROPERTY:
        if (!wParam) return 0;
        // A null value is stored as an empty string; a property such as "fold" changes how lexing
        // turns out, so all styles are invalidated.
        m_properties[reinterpret_cast<const char*>(wParam)] = lParam ? reinterpret_cast<const char*>(lParam) : "";
        InvalidateStyles();
        return 0;
    case SCI_GETPROPERTY: {
        if (!wParam) return 0;
        auto found = m_properties.find(reinterpret_cast<const char*>(wParam));
        const std::string value = found == m_properties.end() ? std::string() : found->second;
        if (char* buffer = reinterpret_cast<char*>(lParam)) std::memcpy(buffer, value.c_str(), value.size() + 1);
        // The returned length leaves out the NUL, although the copy includes it.
        return static_cast<LRESULT>(value.size());
    }
    default:
        *handled = false;
        return 0;
    }
}

LRESULT Editor::HandleMarginAndFoldMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    // Read for every message, but only the marker cases use it.
    const auto markerNumber = static_cast<int>(PositionArg(lParam));
    switch (message) {
    case SCI_MARKERDEFINE:
        if (wParam > MARKER_MAX) return 0;
        m_markers[wParam].symbol = static_cast<int>(lParam);
        Redraw();
        return 0;
    case SCI_MARKERADD: {
        const int line = static_cast<int>(PositionArg(wParam));
        if (line < 0 || line >= m_document.LineCount() || markerNumber < 0 || markerNumber > MARKER_MAX) return -1;
        // Markers are a bit set per line: adding marker 3 ORs in 1u << 3 and keeps the line's
        // other markers.
        m_document.SetMarkers(line, m_document.Markers(line) | (1u << markerNumber));
        Redraw();
        // Returns the line on success and -1 when the line or the marker number is out of range.
        return line;
    }
    case SCI_MARKERDELETE: {
        const int line = static_cast<int>(PositionArg(wParam));
        // Marker number -1 clears every marker on the line.
        if (markerNumber == -1) m_document.SetMarkers(line, 0);
        else if (markerNumber >= 0 && markerNumber <= MARKER_MAX)
            m_document.SetMarkers(line, m_document.Markers(line) & ~(1u << markerNumber));
        Redraw();
        return 0;
    }
    case SCI_MARKERGET:
        return static_cast<LRESULT>(m_document.Markers(static_cast<int>(PositionArg(wParam))));
    case SCI_MARKERNEXT: {
        const auto mask = static_cast<std::uint32_t>(lParam);
        // Finds the first line at or after the start whose markers share a bit with the mask; a
        // negative start is treated as 0.
        for (int line = std::max(0, static_cast<int>(PositionArg(wParam))); line < m_document.LineCount(); ++line)
            if (m_document.Markers(line) & mask) return line;
        return -1;
    }
    case SCI_MARKERPREVIOUS: {
        const auto mask = static_cast<std::uint32_t>(lParam);
        // Searches backwards from the start, which is clamped to the last line; -1 means that no
        // line matched.
        for (int line = std::min(static_cast<int>(PositionArg(wParam)), m_document.LineCount() - 1); line >= 0; --line)
            if (m_document.Markers(line) & mask) return line;
        return -1;
    }
    case SCI_SETMARGINWIDTHN:
        if (wParam < kMarginCount) m_margins[wParam].width = std::max(0, static_cast<int>(PositionArg(lParam)));
        UpdateScrollBars();
        Redraw();
        return 0;
    case SCI_GETMARGINWIDTHN:
        return wParam < kMarginCount ? m_margins[wParam].width : 0;
    case SCI_SETMARGINMASKN:
        if (wParam < kMarginCount) m_margins[wParam].mask = static_cast<DWORD>(lParam);
        Redraw();
        return 0;
    case SCI_GETMARGINMASKN:
        return wParam < kMarginCount ? static_cast<LRESULT>(m_margins[wParam].mask) : 0;
    case SCI_SETMARGINSENSITIVEN:
        if (wParam < kMarginCount) m_margins[wParam].sensitive = lParam != 0;
        return 0;
    case SCI_GETMARGINSENSITIVEN:
        return wParam < kMarginCount && m_margins[wParam].sensitive ? TRUE : FALSE;
    case SCI_GETFOLDLEVEL: {
        const int line = static_cast<int>(PositionArg(wParam));
        if (line < 0 || line >= m_document.LineCount()) return SC_FOLDLEVELBASE;
        // Styling through the end of the line makes sure the lexer has set this line's fold level
        // before it is read.
        EnsureStyled(m_document.LineStart(line + 1));
        return m_document.FoldLevel(line);
    }
    case SCI_GETLINEVISIBLE:
        return m_document.LineVisible(static_cast<int>(PositionArg(wParam))) ? TRUE : FALSE;
    case SCI_GETFOLDEXPANDED:
        return m_document.FoldExpanded(static_cast<int>(PositionArg(wParam))) ? TRUE : FALSE;
    case SCI_TOGGLEFOLD:
        ToggleFold(static_cast<int>(PositionArg(wParam)));
        return 0;
    case SCI_SETFOLDFLAGS:
        m_foldFlags = static_cast<int>(wParam);
        Redraw();
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

// The delete and the insert form one undo group, so a single undo brings back the previous text; a
// null text empties the document.
void Editor::SetText(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    m_document.BeginUndoGroup();
    m_document.DeleteText(0, m_document.Length());
    m_document.InsertText(0, text ? text : "", static_cast<Sci_Position>(length));
    m_document.EndUndoGroup();
    SetSelection(0, 0);
    Redraw();
}

void Editor::SetSelection(Sci_Position anchor, Sci_Position caret, bool scrollToCaret) {
    anchor = m_document.ClampPosition(anchor);
    caret = m_document.ClampPosition(caret);
    // Only a real change sets the UI notification and redraws; clamping first means two
    // out-of-range requests that clamp to the same place count as no change.
    if (anchor != m_anchor || caret != m_caret) {
        m_anchor = anchor;
        m_caret = caret;
        m_updateUIPending = true;
        Redraw();
    }
    // Coalescing is broken even when nothing moved, so typing after any explicit selection call
    // starts a fresh undo step.
    m_document.BreakUndoCoalescing();
    if (scrollToCaret) EnsureCaretVisible();
}

void Editor::MoveCaret(Sci_Position position, bool extend) {
    // Extending keeps the anchor where it is; otherwise the selection collapses to the new
    // position.
    SetSelection(extend ? m_anchor : position, position);
}

bool Editor::ReplaceSelection(const std::string& text) {
    if (m_document.ReadOnly()) return false;
    const Sci_Position start = SelectionStart();
    m_document.BeginUndoGroup();
    // An empty selection deletes nothing and so turns this into a plain insertion; the delete and
    // the insert are undone as one step.
    m_document.DeleteText(start, SelectionEnd() - start);
    m_document.InsertText(start, text.data(), static_cast<Sci_Position>(text.size()));
    m_document.EndUndoGroup();
    const Sci_Position caret = start + static_cast<Sci_Position>(text.size());
    SetSelection(caret, caret);
    return true;
}

void Editor::TypeCharacter(const std::string& character) {
    if (m_document.ReadOnly()) return;
    // true lets consecutive characters that each start where the last one ended join a single undo
    // step.
    m_document.BeginUndoGroup(true);
    if (m_overtype && m_anchor == m_caret) {
        const int line = m_document.LineFromPosition(m_caret);
        // Overtype replaces the whole next character, CR LF or a UTF-8 sequence included, but
        // never the line end: at the line end it simply inserts.
        if (m_caret < m_document.LineEnd(line)) m_document.DeleteText(m_caret, NextPosition(m_caret) - m_caret);
    }
    const Sci_Position start = SelectionStart();
    m_document.DeleteText(start, SelectionEnd() - start);
    m_document.InsertText(start, character.data(), static_cast<Sci_Position>(character.size()));
    m_document.EndUndoGroup();
    const Sci_Position caret = start + static_cast<Sci_Position>(character.size());
    // The caret is set directly rather than through SetSelection, because SetSelection would break
    // coalescing and every character typed would become an undo step of its own.
    m_anchor = m_caret = caret;
    m_updateUIPending = true;
    EnsureCaretVisible();
    Redraw();
}

void Editor::DeleteSelectionOr(int direction) {
    if (m_document.ReadOnly()) return;
    Sci_Position start = SelectionStart();
    Sci_Position end = SelectionEnd();
    // With no selection the range grows by one character backwards or forwards; at the document's
    // start or end it stays empty and nothing happens.
    if (start == end) {
        if (direction < 0) start = PreviousPosition(start);
        else end = NextPosition(end);
    }
    if (start == end) return;
    m_document.BeginUndoGroup();
    m_document.DeleteText(start, end - start);
    m_document.EndUndoGroup();
    SetSelection(start, start);
}

void Editor::InsertNewLine() { ReplaceSelection(EolText(m_eolMode)); }

Sci_Position Editor::ReplaceTarget(const std::string& text) {
    // A read-only document is left untouched, but the length of the text is still returned.
    if (m_document.ReadOnly()) return static_cast<Sci_Position>(text.size());
    // The target ends may come in either order and out of range. With a target of 10..4 in an
    // 8-byte document, start becomes 4 and end becomes 8.
    const Sci_Position start = std::clamp<Sci_Position>(std::min(m_targetStart, m_targetEnd), 0, m_document.Length());
    const Sci_Position end = std::clamp<Sci_Position>(std::max(m_targetStart, m_targetEnd), start, m_document.Length());
    m_document.BeginUndoGroup();
    m_document.DeleteText(start, end - start);
    m_document.InsertText(start, text.data(), static_cast<Sci_Position>(text.size()));
    m_document.EndUndoGroup();
    // Afterwards the target covers the inserted text, ready for a search that carries on from
    // there.
    m_targetStart = start;
    m_targetEnd = start + static_cast<Sci_Position>(text.size());
    return static_cast<Sci_Position>(text.size());
}

int Editor::Column(Sci_Position position) const {
    const int line = m_document.LineFromPosition(position);
    int column = 0;
    for (Sci_Position i = m_document.LineStart(line); i < position; ++i) {
        const auto c = static_cast<unsigned char>(m_document.CharAt(i));
        // A tab advances to the next multiple of the tab width: from column 5 with width 4, it
        // goes to column 8.
        if (c == '\t') column = (column / m_tabWidth + 1) * m_tabWidth;
        else if ((c & 0xC0) != 0x80) ++column;  // continuation bytes belong to the character before
    }
    return column;
}

Sci_Position Editor::BraceMatch(Sci_Position position) {
    if (position < 0 || position >= m_document.Length()) return INVALID_POSITION;
    char partner = 0;
    int direction = 0;
    const char brace = m_document.CharAt(position);
    if (!BracePartner(brace, &partner, &direction)) return INVALID_POSITION;
    EnsureStyled(position + 1);
    const unsigned char style = m_document.StyleAt(position);
    int depth = 1;
    // Only braces with the same style as the starting one count, so a brace inside a string or
    // comment is not matched against code; styles are produced lazily as the scan passes
    // EndStyled.
    for (Sci_Position at = position + direction; at >= 0 && at < m_document.Length(); at += direction) {
        if (at >= m_document.EndStyled()) EnsureStyled(at + 1);
        const char c = m_document.CharAt(at);
        if ((c != brace && c != partner) || m_document.StyleAt(at) != style) continue;
        // Depth goes up for another brace like the start and down for its partner. In "(a(b))"
        // from 0, the '(' at 2 gives depth 2, the ')' at 4 gives 1 and the ')' at 5 gives 0, so 5
        // is returned.
        depth += (c == brace) ? 1 : -1;
        if (depth == 0) return at;
    }
    return INVALID_POSITION;
}

void Editor::Undo() {
    const Sci_Position caret = m_document.Undo();
    // Document returns -1 when there was nothing to undo, and the selection is then left alone.
    if (caret >= 0) SetSelection(caret, caret);
}

void Editor::Redo() {
    const Sci_Position caret = m_document.Redo();
    if (caret >= 0) SetSelection(caret, caret);
}

void Editor::ConvertEols(int mode) {
    if (m_document.ReadOnly()) return;
    const std::string eol = EolText(mode);
    const std::string text = m_document.TextRange(0, m_document.Length());
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF counts as one line end; a lone CR or a lone LF each count as one too, and every
        // one of them is replaced by the new ending.
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            converted += eol;
        } else if (text[i] == '\n') {
            converted += eol;
        } else {
            converted += text[i];
        }
    }
    // An unchanged text returns here, so converting text that already uses the mode adds no undo
    // step.
    if (converted == text) return;
    // Saved first because deleting the whole text moves both positions to 0; the old numbers are
    // then restored and clamped to the new length.
    const Sci_Position anchor = m_anchor, caret = m_caret;
    m_document.BeginUndoGroup();
    m_document.DeleteText(0, m_document.Length());
    m_document.InsertText(0, converted.data(), static_cast<Sci_Position>(converted.size()));
    m_document.EndUndoGroup();
    SetSelection(anchor, caret);
}

Sci_Position Editor::NextPosition(Sci_Position position) const {
    const Sci_Position length = m_document.Length();
    if (position >= length) return length;
    // CR LF is one step, so the caret never lands between the two bytes.
    if (m_document.CharAt(position) == '\r' && m_document.CharAt(position + 1) == '\n') return position + 2;
    ++position;
    while (position < length && (static_cast<unsigned char>(m_document.CharAt(position)) & 0xC0) == 0x80) ++position;
    return position;
}

Sci_Position Editor::PreviousPosition(Sci_Position position) const {
    if (position <= 0) return 0;
    if (position >= 2 && m_document.CharAt(position - 1) == '\n' && m_document.CharAt(position - 2) == '\r')
        return position - 2;
    --position;
    // Back over continuation bytes to the lead byte, but never more than a sequence holds.
    for (int i = 0; i < 3 && position > 0 && (static_cast<unsigned char>(m_document.CharAt(position)) & 0xC0) == 0x80; ++i)
        --position;
    return position;
}

Sci_Position Editor::WordLeft(Sci_Position position) const {
    // First skips non-word bytes leftwards, stopping just after a line feed.
    while (position > 0 && !IsWordByte(m_document.CharAt(position - 1)) && m_document.CharAt(position - 1) != '\n')
        --position;
    // When the move reaches a line start, the next step goes back over the line end (CR LF as one)
    // rather than into the previous line's words.
    if (position > 0 && m_document.CharAt(position - 1) == '\n') return PreviousPosition(position);
    while (position > 0 && IsWordByte(m_document.CharAt(position - 1))) --position;
    return position;
}

Sci_Position Editor::WordRight(Sci_Position position) const {
    const Sci_Position length = m_document.Length();
    // At a line end the move steps only over the line end itself.
    if (position < length && (m_document.CharAt(position) == '\r' || m_document.CharAt(position) == '\n'))
        return NextPosition(position);
    while (position < length && IsWordByte(m_document.CharAt(position))) ++position;
    // After the word, the move skips separators up to the next word, but stops before a line end
    // so that the line end is a stop of its own.
    while (position < length && !IsWordByte(m_document.CharAt(position)) && m_document.CharAt(position) != '\r' &&
           m_document.CharAt(position) != '\n')
        ++position;
    return position;
}

// When the position touches no word bytes, start and end both stay at the position.
void Editor::WordAt(Sci_Position position, Sci_Position* start, Sci_Position* end) const {
    *start = *end = position;
    while (*start > 0 && IsWordByte(m_document.CharAt(*start - 1))) --*start;
    while (*end < m_document.Length() && IsWordByte(m_document.CharAt(*end))) ++*end;
}

bool Editor::FoldingOn() const {
    auto found = m_properties.find("fold");
    // atoi gives 0 for text that is not a number, so only a non-zero number turns folding on.
    return found != m_properties.end() && std::atoi(found->second.c_str()) != 0;
}

void Editor::EnsureStyled(Sci_Position upTo) {
    upTo = std::min(upTo, m_document.Length());
    if (upTo <= m_document.EndStyled()) return;
    // Lexing always restarts at the start of the line holding EndStyled, since a lexer carries on
    // from the previous line's state.
    const int firstLine = m_document.LineFromPosition(m_document.EndStyled());
    // Styling that reaches the end takes in an empty last line too, so it has a level.
    const int lastLine = upTo >= m_document.Length() ? m_document.LineCount() - 1 : m_document.LineFromPosition(upTo - 1);
    if (m_lexer == SCLEX_XML || m_lexer == SCLEX_HTML) {
        MarkupOptions options;
        options.html = m_lexer == SCLEX_HTML;
        options.fold = FoldingOn();
        LexMarkup(m_document, firstLine, lastLine, options);
    } else {
        LexNull(m_document, firstLine, lastLine);
    }
    m_document.SetEndStyled(m_document.LineStart(lastLine + 1));
}

void Editor::Colourise(Sci_Position start, Sci_Position end) {
    // A negative end means the end of the document.
    if (end < 0) end = m_document.Length();
    start = std::clamp<Sci_Position>(start, 0, m_document.Length());
    // Rewinding EndStyled to the start of the line holding `start` makes EnsureStyled relex from
    // there; a start at or past EndStyled needs no rewind.
    if (start < m_document.EndStyled()) m_document.SetEndStyled(m_document.LineStart(m_document.LineFromPosition(start)));
    EnsureStyled(end);
    Redraw();
}

void Editor::InvalidateStyles() {
    m_document.SetEndStyled(0);
    Redraw();
}

int Editor::LastChild(int headerLine) {
    // The fold level number is compared without the header and whitespace flags.
    const int headerLevel = m_document.FoldLevel(headerLine) & SC_FOLDLEVELNUMBERMASK;
    int line = headerLine + 1;
    for (; line < m_document.LineCount(); ++line) {
        EnsureStyled(m_document.LineStart(line + 1));
        const int level = m_document.FoldLevel(line);
        // The fold ends before the first line at or above the header's level; blank lines flagged
        // as whitespace stay inside the fold whatever their level.
        if ((level & SC_FOLDLEVELNUMBERMASK) <= headerLevel && !(level & SC_FOLDLEVELWHITEFLAG)) break;
    }
    // When no such line exists the fold runs to the last line of the document.
    return line - 1;
}

void Editor::ToggleFold(int line) {
    if (line < 0 || line >= m_document.LineCount()) return;
    EnsureStyled(m_document.LineStart(line + 1));
    // Only header lines can be folded; toggling any other line does nothing.
    if (!(m_document.FoldLevel(line) & SC_FOLDLEVELHEADERFLAG)) return;
    const int last = LastChild(line);
    if (m_document.FoldExpanded(line)) {
        m_document.SetFoldExpanded(line, false);
        m_linesHidden = true;
        for (int child = line + 1; child <= last; ++child) m_document.SetLineVisible(child, false);
        // The caret never stays on a hidden line.
        const int caretLine = m_document.LineFromPosition(m_caret);
        if (caretLine > line && caretLine <= last) SetSelection(m_document.LineStart(line), m_document.LineStart(line));
    } else {
        m_document.SetFoldExpanded(line, true);
        for (int child = line + 1; child <= last; ++child) {
            m_document.SetLineVisible(child, true);
            // When expanding, the lines of an inner fold that is still contracted are skipped so
            // that they stay hidden.
            if ((m_document.FoldLevel(child) & SC_FOLDLEVELHEADERFLAG) && !m_document.FoldExpanded(child))
                child = LastChild(child);  // a contracted inner fold stays contracted
        }
    }
    // If the top line has just become hidden, the view moves to a visible line before it.
    if (!m_document.LineVisible(m_firstLine)) ScrollTo(VisibleLineBefore(m_firstLine, 0));
    UpdateScrollBars();
    Redraw();
}

void Editor::OnTextChanged(const TextChange& change) {
    auto adjust = [&change](Sci_Position& position) {
        if (change.insertion) {
            // An insertion exactly at a position leaves it in place; only positions after it move.
            // Inserting 3 bytes at 10 takes a caret at 12 to 15 and leaves one at 10.
            if (position > change.position) position += change.length;
        } else if (position > change.position) {
            // A position inside the deleted range moves to its start. Deleting 5 bytes at 10 takes
            // a caret at 12 to 10 and one at 20 to 15.
            position = position > change.position + change.length ? position - change.length : change.position;
        }
    };
    adjust(m_anchor);
    adjust(m_caret);
    // Brace highlighting is cleared because the highlighted positions may no longer hold those
    // braces.
    m_braceA = m_braceB = INVALID_POSITION;
    if (m_firstLine >= m_document.LineCount()) m_firstLine = m_document.LineCount() - 1;
    // Lines that appear inside a contracted fold stay visible until it is styled again.
    m_updateUIPending = true;
    // The insert or delete bit is combined with the performedBy bit (user, undo or redo) so that
    // the parent can tell them apart.
    const int type = (change.insertion ? SC_MOD_INSERTTEXT : SC_MOD_DELETETEXT) | change.performedBy;
    // A notification is sent only when the event mask includes this change's insert or delete bit.
    if (type & m_modEventMask & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
        SCNotification notification{};
        notification.nmhdr.code = SCN_MODIFIED;
        notification.position = change.position;
        notification.modificationType = type;
        notification.text = change.text;
        notification.length = change.length;
        notification.linesAdded = change.linesAdded;
        notification.line = m_document.LineFromPosition(change.position);
        NotifyParent(notification);
    }
    UpdateScrollBars();
    Redraw();
}

void Editor::NotifyParent(SCNotification& notification) {
    // Without a parent there is nobody to notify.
    HWND parent = GetParent(m_hwnd);
    if (!parent) return;
    notification.nmhdr.hwndFrom = m_hwnd;
    notification.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd));
    // SendMessage runs the parent's handler before returning, so it may send messages back into
    // the editor while this change is still being handled.
    SendMessageA(parent, WM_NOTIFY, notification.nmhdr.idFrom, reinterpret_cast<LPARAM>(&notification));
}

void Editor::NotifyMarginClick(int margin, Sci_Position position, int modifiers) {
    SCNotification notification{};
    notification.nmhdr.code = SCN_MARGINCLICK;
    notification.margin = margin;
    notification.position = position;
    notification.modifiers = modifiers;
    NotifyParent(notification);
}

}  // namespace corvale::editor
