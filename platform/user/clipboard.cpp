/*
 * Keeps one clipboard for the process as a list of per-format entries, each holding a handle or a
 * null promise that the owner window renders on WM_RENDERFORMAT. A thread opens it with
 * OpenClipboard. EmptyClipboard makes the opening window the owner, and SetClipboardData then
 * fills entries. GetClipboardData renders promises on demand and makes a missing text format from
 * a real one, caching the copy as a synthesized entry. Every empty or set bumps the sequence
 * number, and the display driver hears of changes only at CloseClipboard.
 */
#include "platform/user/clipboard.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/global_memory.h"
#include "platform/gdi/objects.h"
#include "platform/user/display_driver.h"
#include "platform/user/registered_names.h"
#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

struct Entry {
    UINT format;
    HANDLE data;        // null: the owner renders it when asked
    bool synthesized;   // made here from another text format
};

// The open, openThread and openWindow fields describe the current opener. The changed flag defers
// the driver notice to close, and sequence starts at 1.
struct ClipboardState {
    HWND openWindow = nullptr;
    DWORD openThread = 0;
    bool open = false;
    bool changed = false;
    HWND owner = nullptr;
    std::vector<Entry> entries;
    DWORD sequence = 1;
};

// Allocated once and never deleted, so the state outlives static destruction.
ClipboardState& State() {
    static auto* s = new ClipboardState;
    return *s;
}

// Only the thread that opened the clipboard passes, whichever of its windows it uses.
bool OpenedByThisThread() { return State().open && State().openThread == CurrentThreadId(); }

bool IsGdiFormat(UINT format) {
    return format == CF_BITMAP || format == CF_PALETTE || format == CF_ENHMETAFILE ||
           (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
}

// A null handle is a promise and frees nothing. GDI formats are deleted as objects, and
// owner-display and private formats are left to their owner. Anything else is treated as global
// memory.
void FreeData(UINT format, HANDLE data) {
    if (!data)
        return;
    if (IsGdiFormat(format))
        DeleteObject(data);
    else if (format != CF_OWNERDISPLAY && !(format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST))
        GlobalFree(data);
}

Entry* Find(UINT format) {
    for (Entry& e : State().entries)
        if (e.format == format)
            return &e;
    return nullptr;
}

bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT; }

// The text format another text format can be made from.
Entry* TextSource() {
    // Unicode is preferred. Synthesized entries are skipped so that a made copy never serves as a
    // source.
    for (UINT f : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
        if (Entry* e = Find(f); e && !e->synthesized)
            return e;
    return nullptr;
}

// Real entries come first in the order they were set, then any text formats not already present.
// For example, entries {CF_UNICODETEXT, CF_BITMAP} give {CF_UNICODETEXT, CF_BITMAP, CF_TEXT,
// CF_OEMTEXT}.
std::vector<UINT> AvailableFormats() {
    std::vector<UINT> formats;
    for (const Entry& e : State().entries)
        formats.push_back(e.format);
    if (TextSource())
        for (UINT f : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT})
            if (std::find(formats.begin(), formats.end(), f) == formats.end())
                formats.push_back(f);
    return formats;
}

// For a promise, the owner is sent WM_RENDERFORMAT and calls SetClipboardData from inside it. The
// entry is then looked up again because that call may grow the vector and leave `e` dangling. With
// no owner, the null is returned as is.
HANDLE RenderIfNeeded(Entry* e) {
    if (e->data || !State().owner)
        return e->data;
    UINT format = e->format;
    if (Window* owner = FromHandle(State().owner))
        SendToWindow(owner, WM_RENDERFORMAT, format, 0);
    Entry* again = Find(format);
    return again ? again->data : nullptr;
}

HANDLE SynthesizeText(UINT format) {
    Entry* source = TextSource();
    if (!source)
        return nullptr;
    HANDLE sourceData = RenderIfNeeded(source);
    if (!sourceData)
        return nullptr;
    // The block size bounds the NUL scan so that text without a terminator is not read past its
    // end.
    SIZE_T size = GlobalSize(sourceData);
    const void* bytes = GlobalLock(sourceData);
    if (!bytes)
        return nullptr;
    std::string utf8;
    if (source->format == CF_UNICODETEXT) {
        const auto* wide = static_cast<const WCHAR*>(bytes);
        size_t units = 0;
        while (units < size / sizeof(WCHAR) && wide[units])
            ++units;
        utf8 = text::Utf16ToUtf8(std::u16string_view(wide, units));
    } else {
        const auto* narrow = static_cast<const char*>(bytes);
        // The narrow result holds the UTF-8 bytes unchanged for both CF_TEXT and CF_OEMTEXT.
        utf8.assign(narrow, strnlen(narrow, size));
    }
    GlobalUnlock(sourceData);
    HGLOBAL made;
    if (format == CF_UNICODETEXT) {
        std::u16string wide = text::Utf8ToUtf16(utf8);
        made = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(WCHAR));
        if (auto* p = static_cast<WCHAR*>(GlobalLock(made))) {
            std::memcpy(p, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
            GlobalUnlock(made);
        }
    } else {
        made = GlobalAlloc(GMEM_MOVEABLE, utf8.size() + 1);
        if (auto* p = static_cast<char*>(GlobalLock(made))) {
            std::memcpy(p, utf8.c_str(), utf8.size() + 1);
            GlobalUnlock(made);
        }
    }
    // Cached so that the next request finds it through Find; setting any text format removes it
    // again.
    State().entries.push_back(Entry{format, made, true});
    return made;
}

}  // namespace

void ClipboardOwnerLeaving(HWND hwnd) {
    ClipboardState& s = State();
    if (s.owner == hwnd) {
        // The owner is asked to render only when at least one entry is still a promise.
        bool promised = std::any_of(s.entries.begin(), s.entries.end(), [](const Entry& e) { return !e.data; });
        if (promised)
            if (Window* w = FromHandle(hwnd))
                SendToWindow(w, WM_RENDERALLFORMATS, 0, 0);
    }
}

// The clipboard stays open for its thread even after its window is forgotten.
void ForgetWindowClipboard(HWND hwnd) {
    ClipboardState& s = State();
    if (s.owner == hwnd) {
        s.owner = nullptr;
        // Promises nobody can keep any more are dropped.
        std::erase_if(s.entries, [](const Entry& e) { return !e.data; });
    }
    if (s.open && s.openWindow == hwnd)
        s.openWindow = nullptr;
}

}  // namespace corvale::user

using namespace corvale::user;

BOOL OpenClipboard(HWND owner) {
    ClipboardState& s = State();
    if (owner && !FromHandle(owner))
        return FALSE;
    // The same thread and window may open it again and get TRUE. Any other opener fails until it
    // is closed.
    if (s.open && !(s.openThread == CurrentThreadId() && s.openWindow == owner))
        return FALSE;
    s.open = true;
    s.openWindow = owner;
    s.openThread = CurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& s = State();
    if (!OpenedByThisThread())
        return FALSE;
    s.open = false;
    s.openWindow = nullptr;
    // The driver is told once per open session, however many changes were made.
    if (s.changed) {
        s.changed = false;
        if (const DisplayDriver* d = CurrentDisplayDriver(); d && d->clipboardChanged)
            d->clipboardChanged();
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& s = State();
    if (!OpenedByThisThread())
        return FALSE;
    // The previous owner hears WM_DESTROYCLIPBOARD before its data is freed. The opener, possibly
    // null, becomes the new owner, and with a null owner later promises are refused.
    if (Window* previous = FromHandle(s.owner))
        SendToWindow(previous, WM_DESTROYCLIPBOARD, 0, 0);
    for (const Entry& e : s.entries)
        FreeData(e.format, e.data);
    s.entries.clear();
    s.owner = s.openWindow;
    s.changed = true;
    ++s.sequence;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    ClipboardState& s = State();
    if (!format)
        return nullptr;
    // Rendering on request (WM_RENDERFORMAT) happens while the clipboard is not open.
    bool rendering = !s.open && s.owner && CurrentThreadId() == (FromHandle(s.owner) ? FromHandle(s.owner)->threadId : 0);
    // Rendering is allowed only on the owner window's thread and only while the clipboard is
    // closed.
    if (!OpenedByThisThread() && !rendering)
        return nullptr;
    if (!data && !s.owner)
        return nullptr;  // a promise needs an owner to keep it
    // A new text format replaces what was made from the old one.
    if (IsTextFormat(format))
        std::erase_if(s.entries, [](const Entry& e) {
            if (e.synthesized)
                FreeData(e.format, e.data);
            return e.synthesized;
        });
    // Each format keeps a single entry. Setting the same handle again does not free it.
    if (Entry* e = Find(format)) {
        if (e->data != data)
            FreeData(e->format, e->data);
        e->data = data;
        e->synthesized = false;
    } else {
        s.entries.push_back(Entry{format, data, false});
    }
    s.changed = true;
    ++s.sequence;
    // For a promise this returns null, the same as failure.
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!OpenedByThisThread())
        return nullptr;
    // Stored entries win; a text format that is absent is made only if some real text entry
    // exists.
    if (Entry* e = Find(format))
        return RenderIfNeeded(e);
    if (IsTextFormat(format))
        return SynthesizeText(format);
    return nullptr;
}

// This works without opening the clipboard and counts text formats that can still be made.
BOOL IsClipboardFormatAvailable(UINT format) {
    std::vector<UINT> formats = AvailableFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end() ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format) {
    if (!OpenedByThisThread())
        return 0;
    std::vector<UINT> formats = AvailableFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    auto it = std::find(formats.begin(), formats.end(), format);
    // With formats [A, B], 0 gives A, A gives B, B gives 0, and an unknown format gives 0.
    if (it == formats.end() || ++it == formats.end())
        return 0;
    return *it;
}

int CountClipboardFormats() { return static_cast<int>(AvailableFormats().size()); }

// A stored owner whose window is gone is reported as null.
HWND GetClipboardOwner() { return FromHandle(State().owner) ? State().owner : nullptr; }

HWND GetOpenClipboardWindow() { return State().open ? State().openWindow : nullptr; }

DWORD GetClipboardSequenceNumber() { return State().sequence; }

UINT RegisterClipboardFormatA(LPCSTR name) { return RegisterName(name); }

int GetClipboardFormatNameA(UINT format, LPSTR buffer, int bufferSize) {
    std::string name;
    if (!buffer || bufferSize <= 0 || !NameOfRegistered(format, &name))
        return 0;
    // The name is truncated to leave room for the NUL. For example, "Rich" with bufferSize 3
    // copies "Ri" and returns 2.
    size_t n = std::min(name.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}
