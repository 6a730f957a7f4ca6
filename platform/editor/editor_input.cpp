// The keyboard and the mouse: caret movement, typing, selecting and margin clicks.
#include <algorithm>
#include <vector>

#include "platform/editor/editor.h"
#include "platform/user/input.h"
#include "platform/user/user_constants.h"

namespace corvale::editor {
namespace {

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// How many bytes a UTF-8 sequence with this lead byte holds (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    // Lead bytes 0xC0–0xDF give 2, 0xE0–0xEF give 3 and 0xF0–0xF7 give 4. Continuation bytes
    // 0x80–0xBF and leads 0xF8–0xFF give 1, so each is taken alone.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// Returns true when the key was handled, and any Alt combination is left to the caller. Navigation
// keys move the caret, and while Shift is held they extend the selection from the anchor.
bool Editor::OnKeyDown(WPARAM key) {
    const bool shift = KeyDown(VK_SHIFT);
    const bool ctrl = KeyDown(VK_CONTROL);
    if (KeyDown(VK_MENU)) return false;
    const int caretLine = m_document.LineFromPosition(m_caret);
    switch (key) {
    case VK_LEFT:
        // With a selection and neither Shift nor Ctrl, Left collapses to the selection's start
        // instead of moving one character. Right below does the same to its end.
        if (!shift && m_anchor != m_caret && !ctrl) MoveCaret(SelectionStart(), false);
        else MoveCaret(ctrl ? WordLeft(m_caret) : PreviousPosition(m_caret), shift);
        return true;
    case VK_RIGHT:
        if (!shift && m_anchor != m_caret && !ctrl) MoveCaret(SelectionEnd(), false);
        else MoveCaret(ctrl ? WordRight(m_caret) : NextPosition(m_caret), shift);
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // Ctrl+Up and Ctrl+Down scroll the view by one line and leave the caret where it is.
        if (ctrl && (key == VK_UP || key == VK_DOWN)) {
            ScrollLines(key == VK_UP ? -1 : 1);
            return true;
        }
        // A page is one line less than the screen, so one line stays in view: 30 lines on screen
        // move 29. It is never less than one.
        const int count = (key == VK_PRIOR || key == VK_NEXT) ? std::max(1, LinesOnScreen() - 1) : 1;
        const bool up = key == VK_UP || key == VK_PRIOR;
        const int target = up ? VisibleLineBefore(caretLine, count) : VisibleLineAfter(caretLine, count);
        // Keep the caret's pixel column on the new line.
        const int x = XFromPosition(m_caret);
        std::vector<int> xs;
        MeasureLine(target, x, &xs);
        const Sci_Position start = m_document.LineStart(target);
        const Sci_Position end = m_document.LineEnd(target);
        Sci_Position position = start;
        // Advances by characters while the next boundary's x is still at or left of the old caret
        // x. With xs {0,8,16,24,32} and x 25 it stops three bytes in. The size check is needed
        // because MeasureLine stops once past x.
        while (position < end && NextPosition(position) - start < static_cast<Sci_Position>(xs.size()) &&
               xs[static_cast<std::size_t>(NextPosition(position) - start)] <= x)
            position = NextPosition(position);
        // When no visible line lies further that way, at the top or bottom of the document, the
        // caret goes to the start or end of its own line.
        if (target == caretLine) position = up ? start : end;
        MoveCaret(position, shift);
        return true;
    }
    case VK_HOME:
        MoveCaret(ctrl ? 0 : m_document.LineStart(caretLine), shift);
        return true;
    case VK_END:
        MoveCaret(ctrl ? m_document.Length() : m_document.LineEnd(caretLine), shift);
        return true;
    case VK_BACK:
        DeleteSelectionOr(-1);
        return true;
    case VK_DELETE:
        if (shift) Cut();
        else DeleteSelectionOr(1);
        return true;
    case VK_INSERT:
        if (ctrl) Copy();
        else if (shift) Paste();
        else m_overtype = !m_overtype;
        return true;
    case VK_RETURN:
        InsertNewLine();
        return true;
    case VK_TAB:
        // Ctrl+Tab stays unhandled, which also keeps it out of the Ctrl shortcuts below.
        if (ctrl) return false;
        ReplaceSelection("\t");
        return true;
    default:
        break;
    }
    // Without Ctrl, any key not handled above returns false, so letters reach the shortcut table
    // only with Ctrl held.
    if (!ctrl) return false;
    switch (key) {
    case 'A': SetSelection(0, m_document.Length(), false); return true;
    case 'C': Copy(); return true;
    case 'X': Cut(); return true;
    case 'V': Paste(); return true;
    case 'Z': Undo(); return true;
    case 'Y': Redo(); return true;
    default: return false;
    }
}

// Characters arrive one WM_CHAR per byte of their UTF-8 form; a character is typed once
// all its bytes are in. Control characters are keys, handled on WM_KEYDOWN.
void Editor::OnChar(WPARAM byte) {
    const auto c = static_cast<unsigned char>(byte);
    // A control byte also drops any half-gathered sequence, so a later continuation byte cannot
    // join it.
    if (c < 0x20 || c == 0x7F) {
        m_pendingUtf8.clear();
        return;
    }
    if ((c & 0xC0) == 0x80) {
        // A continuation byte with no lead byte before it is dropped.
        if (m_pendingUtf8.empty()) return;
        m_pendingUtf8 += static_cast<char>(c);
    } else {
        // A lead byte starts a new sequence and discards any unfinished one.
        m_pendingUtf8.assign(1, static_cast<char>(c));
    }
    // Types once enough bytes are in: C3 then A9 completes a 2-byte character on the second byte.
    // The swap leaves the pending buffer empty for the next character.
    if (m_pendingUtf8.size() >= SequenceLength(static_cast<unsigned char>(m_pendingUtf8[0]))) {
        std::string character;
        character.swap(m_pendingUtf8);
        TypeCharacter(character);
    }
}

// Margins sit left to right from x = 0, and this returns the index of the one holding x, or -1
// over the text. A zero-width margin never matches: with widths {16, 0, 12}, x = 20 gives 2.
int Editor::MarginAt(int x) const {
    int left = 0;
    for (int margin = 0; margin < kMarginCount; ++margin) {
        if (x >= left && x < left + m_margins[margin].width) return margin;
        left += m_margins[margin].width;
    }
    return -1;
}

void Editor::OnLeftButtonDown(POINT point, bool shift, bool doubleClick) {
    SetFocus(m_hwnd);
    const Sci_Position position = PositionFromPoint(point);
    const int margin = MarginAt(point.x);
    if (margin >= 0) {
        const int line = m_document.LineFromPosition(position);
        // A sensitive margin reports the click with the start of the clicked line and modifier
        // bits 1 for Shift, 2 for Ctrl and 4 for Alt. Any other margin selects the whole line up
        // to the next line's start.
        if (m_margins[margin].sensitive) {
            int modifiers = 0;
            if (shift) modifiers |= 1;
            if (KeyDown(VK_CONTROL)) modifiers |= 2;
            if (KeyDown(VK_MENU)) modifiers |= 4;
            NotifyMarginClick(margin, m_document.LineStart(line), modifiers);
        } else {
            SetSelection(m_document.LineStart(line), m_document.LineStart(line + 1));
        }
        return;
    }
    if (doubleClick) {
        Sci_Position start = 0, end = 0;
        WordAt(position, &start, &end);
        SetSelection(start, end);
        return;
    }
    // A plain click places the caret, extending with Shift, and starts a drag. Capturing the mouse
    // keeps moves arriving after it leaves the window.
    MoveCaret(position, shift);
    m_selecting = true;
    SetCapture(m_hwnd);
}

void Editor::OnMouseMove(POINT point) {
    // Extends only during a drag that this window still captures, so a lost capture stops the
    // selecting.
    if (!m_selecting || GetCapture() != m_hwnd) return;
    MoveCaret(PositionFromPoint(point), true);
}

void Editor::OnLeftButtonUp() {
    if (!m_selecting) return;
    m_selecting = false;
    if (GetCapture() == m_hwnd) ReleaseCapture();
}

}  // namespace corvale::editor
