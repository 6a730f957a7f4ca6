// Cut, copy and paste through the window system's clipboard, as CF_TEXT.
#include <cstring>

#include "platform/core/global_memory.h"
#include "platform/editor/editor.h"
#include "platform/user/clipboard.h"
#include "platform/user/user_constants.h"

namespace corvale::editor {

// Moves text between the selection and the window system's clipboard as CF_TEXT. Copy places the
// selected bytes and a closing NUL in a movable global block; Cut copies, then replaces the
// selection with nothing; Paste replaces the selection with the clipboard's text; CanPaste tells
// whether Paste could act.
void Editor::Copy() {
    if (SelectionStart() == SelectionEnd()) return;
    const std::string text = m_document.TextRange(SelectionStart(), SelectionEnd());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (!block) return;
    char* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (!OpenClipboard(m_hwnd)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // On success the clipboard owns the block; on failure it is still ours and must be freed.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
    CloseClipboard();
}

void Editor::Cut() {
    if (m_document.ReadOnly() || SelectionStart() == SelectionEnd()) return;
    Copy();
    ReplaceSelection(std::string());
}

void Editor::Paste() {
    if (m_document.ReadOnly() || !OpenClipboard(m_hwnd)) return;
    std::string text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            // A block need not hold a NUL: read no further than its size.
            const SIZE_T size = GlobalSize(block);
            text.assign(bytes, strnlen(bytes, size));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    // An empty or absent clipboard text leaves the selection as it was instead of deleting it.
    if (!text.empty()) ReplaceSelection(text);
}

bool Editor::CanPaste() const { return !m_document.ReadOnly() && IsClipboardFormatAvailable(CF_TEXT); }

}  // namespace corvale::editor
