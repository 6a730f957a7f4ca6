/*
 * Implements the extended combo box as a window that wraps an owner-drawn inner combo, plus that
 * combo's edit for the simple and drop-down styles. It keeps its own item list in step, index for
 * index, with the inner combo's empty slots. `ComboBoxExProc` handles the `CBEM_` messages and
 * part of the `CB_` range itself, forwards the rest of that range to the inner combo, and draws
 * every item on `WM_DRAWITEM`. The inner combo and its edit are subclassed: the edit is shifted
 * right to leave room for the selected item's image, that room is painted and can start a drag,
 * and Return or Escape ends an edit. Fields marked as callbacks are asked of the parent through
 * `CBEN_GETDISPINFO` each time they are needed. An edit is bracketed by `CBEN_BEGINEDIT` and
 * `CBEN_ENDEDIT`, driven by the inner combo's focus, edit and drop-down notifications.
 */
#include "platform/controls/combo_box_ex.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/edit.h"
#include "platform/controls/unicode_format.h"
#include "platform/core/codepage.h"
#include "platform/core/tchar_funcs.h"

namespace corvale::controls {

namespace {

// `DrawItem` starts an item at `row.left` plus 2 px, and `FieldImageRoom` counts these 2 px before
// the image.
constexpr int kItemPadding = 2;       // left of an item's image, and around its text
constexpr int kImageTextGap = 2;      // between an item's image and its text
constexpr int kItemExtraHeight = 2;   // an item is this much taller than its text or image
// `Resolve` compares `image`, `selectedImage`, `overlay` and `indent` against this value to decide
// which fields to ask the parent for.
constexpr int kCallback = -1;         // I_IMAGECALLBACK, and the same for overlay and indent
// The set `FillItem` reports and `DrawItem` resolves.
constexpr UINT kAllItemFields =
    CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;

// One per slot of the inner combo, at the same index. The inner combo's slot carries no text, so
// this is the only copy of an item's text and images.
struct Item {
    std::string text;
    // When true, `text` stays empty and the parent is asked for the text each time it is shown.
    bool textCallback = false;
    // `DrawImage` skips any negative image, so an item with none leaves a blank space where its
    // image would be.
    int image = I_IMAGENONE;
    int selectedImage = I_IMAGENONE;
    int overlay = 0;  // one-based; 0 draws none
    int indent = 0;
    LPARAM param = 0;
};

// Attached to the extended window. `comboProc` and `editProc` are the procedures that the
// subclassed inner combo and edit chain to. `edit` and `editProc` stay null for the drop-down-list
// style.
struct ComboExState {
    HWND combo = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
    WNDPROC comboProc = nullptr;
    WNDPROC editProc = nullptr;
    // Not destroyed here: `SetImageList` only swaps the handle and returns the old one.
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    DWORD exStyle = 0;
    // `InsertItem` and `DeleteItem` change this vector and the inner combo together. If the combo
    // rejects an insert, the vector insert is rolled back.
    std::vector<Item> items;
    bool editing = false;     // between CBEN_BEGINEDIT and CBEN_ENDEDIT
    bool changed = false;     // the user changed the edit's text since the last selection
    // While set, `ComboCommand` drops `CBN_EDITUPDATE` and `CBN_EDITCHANGE`. The control's own
    // text writes therefore neither mark `changed` nor reach the parent.
    bool settingText = false; // the control itself writes the edit's text
    bool dragArmed = false;   // the button went down on the image beside the edit
    POINT dragStart{};
};

ComboExState* ExOf(HWND hwnd) { return StateOf<ComboExState>(hwnd); }
// 1 is simple, 2 drop-down, 3 drop-down list. Unlike `Create`, this does not map 0 to drop-down,
// so a window created with 0 counts as neither simple nor list-only here.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 3; }

// Takes `INT_PTR` so that -1 (no selection, or the selection field) and wrapped `WPARAM`s fail.
// For example, with 3 items, -1 and 3 give false and 2 gives true.
bool ValidIndex(const ComboExState* s, INT_PTR index) {
    return index >= 0 && static_cast<size_t>(index) < s->items.size();
}

// Zero by zero without an image list, so `ItemHeight` and `FieldImageRoom` then depend on the font
// alone.
SIZE ImageSize(const ComboExState* s) {
    int cx = 0;
    int cy = 0;
    if (s->images)
        ImageList_GetIconSize(s->images, &cx, &cy);
    return SIZE{cx, cy};
}

// Example: a 13 px font and 16 px images give max(13, 16) + 2 = 18 px per item.
int ItemHeight(const ComboExState* s) {
    return std::max(FontHeight(s->font), static_cast<int>(ImageSize(s).cy)) + kItemExtraHeight;
}

// The room kept left of the text in the selection field for the selected item's image.
int FieldImageRoom(const ComboExState* s) {
    if (!s->images || (s->exStyle & CBES_EX_NOEDITIMAGEINDENT))
        return 0;
    return kItemPadding + ImageSize(s).cx + kImageTextGap;
}

// `CBES_EX_NOEDITIMAGE` keeps the room beside the edit but leaves it blank.
bool FieldShowsImage(const ComboExState* s) {
    return s->images && !(s->exStyle & (CBES_EX_NOEDITIMAGE | CBES_EX_NOEDITIMAGEINDENT));
}

// The inner combo owns the selection; this is `CB_ERR` (-1) when nothing is selected.
int Selection(const ComboExState* s) { return static_cast<int>(SendMessageA(s->combo, CB_GETCURSEL, 0, 0)); }

// What an item shows, with every field the owner answers for asked through CBEN_GETDISPINFO.
// The owner sees the item's images as they are kept (callbacks included) and writes the
// text into the buffer of the caller that asked, if it gave one.
Item Resolve(HWND hwnd, ComboExState* s, int index, UINT wanted, const COMBOBOXEXITEMA* caller = nullptr) {
    // A copy, so the parent's answers reach the stored item only when it sets `CBEIF_DI_SETITEM`.
    Item shown = s->items[static_cast<size_t>(index)];
    UINT ask = 0;
    if ((wanted & CBEIF_TEXT) && shown.textCallback)
        ask |= CBEIF_TEXT;
    if ((wanted & CBEIF_IMAGE) && shown.image == kCallback)
        ask |= CBEIF_IMAGE;
    if ((wanted & CBEIF_SELECTEDIMAGE) && shown.selectedImage == kCallback)
        ask |= CBEIF_SELECTEDIMAGE;
    if ((wanted & CBEIF_OVERLAY) && shown.overlay == kCallback)
        ask |= CBEIF_OVERLAY;
    if ((wanted & CBEIF_INDENT) && shown.indent == kCallback)
        ask |= CBEIF_INDENT;
    if (ask == 0)
        return shown;
    // Used when the caller passed no buffer or passed the text-callback marker as its buffer.
    char own[CBEMAXSTRLEN] = {};
    bool callerBuffer = caller && caller->pszText && caller->pszText != LPSTR_TEXTCALLBACKA;
    LPSTR buffer = callerBuffer ? caller->pszText : own;
    // A negative `cchTextMax` becomes 0. The buffer is then never written, and text the owner
    // leaves in it reads back as empty through the `strnlen` below.
    size_t capacity = callerBuffer ? static_cast<size_t>(std::max(0, caller->cchTextMax)) : sizeof(own);
    if (capacity > 0)
        buffer[0] = '\0';
    NMCOMBOBOXEXA info{};
    info.ceItem.mask = ask;
    info.ceItem.iItem = index;
    info.ceItem.pszText = buffer;
    info.ceItem.cchTextMax = static_cast<int>(capacity);
    // Image fields are passed as stored, so the owner can see which of them are still callbacks.
    info.ceItem.iImage = shown.image;
    info.ceItem.iSelectedImage = shown.selectedImage;
    info.ceItem.iOverlay = shown.overlay;
    info.ceItem.lParam = shown.param;
    // The parent's handler runs here and may insert or delete items, so `s->items` is not touched
    // again without re-checking the index.
    NotifyParent(hwnd, &info.hdr, CBEN_GETDISPINFOA);
    const COMBOBOXEXITEMA& answer = info.ceItem;
    if (ask & CBEIF_TEXT) {
        shown.textCallback = false;
        // Three outcomes. If the owner filled the buffer, at most `capacity` bytes are read, even
        // without a terminator. If it pointed elsewhere, that string is copied. If it pointed
        // nowhere, or back at the marker, the text is empty.
        if (answer.pszText == buffer)
            shown.text.assign(buffer, strnlen(buffer, capacity));
        else if (answer.pszText && answer.pszText != LPSTR_TEXTCALLBACKA)
            shown.text = answer.pszText;
        else
            shown.text.clear();
    }
    if (ask & CBEIF_IMAGE)
        shown.image = answer.iImage;
    if (ask & CBEIF_SELECTEDIMAGE)
        shown.selectedImage = answer.iSelectedImage;
    if (ask & CBEIF_OVERLAY)
        shown.overlay = answer.iOverlay;
    if (ask & CBEIF_INDENT)
        shown.indent = answer.iIndent;
    // The owner may ask to be asked no more; the handler may also have removed the item.
    if ((answer.mask & CBEIF_DI_SETITEM) && ValidIndex(s, index)) {
        // Only the fields that were asked for are stored; a stored text stops being a callback.
        Item& kept = s->items[static_cast<size_t>(index)];
        if (ask & CBEIF_TEXT) {
            kept.text = shown.text;
            kept.textCallback = false;
        }
        if (ask & CBEIF_IMAGE)
            kept.image = shown.image;
        if (ask & CBEIF_SELECTEDIMAGE)
            kept.selectedImage = shown.selectedImage;
        if (ask & CBEIF_OVERLAY)
            kept.overlay = shown.overlay;
        if (ask & CBEIF_INDENT)
            kept.indent = shown.indent;
    }
    return shown;
}

// Returns only the text; any other callback fields are not asked for.
std::string TextOf(HWND hwnd, ComboExState* s, int index) { return Resolve(hwnd, s, index, CBEIF_TEXT).text; }

std::string EditText(const ComboExState* s) {
    int length = GetWindowTextLengthA(s->edit);
    // Sized one past the reported length for the terminator, then cut at the first NUL, since the
    // copy can be shorter than the length reported.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(s->edit, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

void SetEditText(ComboExState* s, const std::string& text) {
    if (!s->edit)
        return;
    // Keeps the edit's change notifications from this write out of `changed` and away from the
    // parent.
    s->settingText = true;
    SetWindowTextA(s->edit, text.c_str());
    // The text is selected only when the user is in the edit; otherwise the selection is left as
    // the edit sets it.
    if (GetFocus() == s->edit)
        SendMessageA(s->edit, EM_SETSEL, 0, -1);
    s->settingText = false;
}

// The edit shows the selected item's text; what the user typed there is dropped.
void ShowSelection(HWND hwnd, ComboExState* s) {
    int selection = Selection(s);
    SetEditText(s, ValidIndex(s, selection) ? TextOf(hwnd, s, selection) : std::string());
    // Cleared so `CBEM_HASEDITCHANGED` reports false and `EndEdit` does not search for the old
    // typed text.
    s->changed = false;
    InvalidateRect(s->combo, nullptr, FALSE);
}

// Searches the items circularly from the one after `after`. A non-exact match compares only the
// first `strlen(wanted)` characters. Example: with 5 items and `after` 3, items 4, 0, 1, 2 and 3
// are tried in that order. An empty `wanted` matches the first item tried when not exact.
int FindText(HWND hwnd, ComboExState* s, int after, const char* wanted, bool exact) {
    int count = static_cast<int>(s->items.size());
    if (count == 0 || !wanted)
        return CB_ERR;
    bool caseSensitive = (s->exStyle & CBES_EX_CASESENSITIVE) != 0;
    size_t wantedLength = std::strlen(wanted);
    // Any `after` below -1 or past the last item becomes -1, so the search starts at item 0.
    int start = (after < -1 || after >= count) ? -1 : after;
    for (int k = 1; k <= count; ++k) {
        int i = (start + k) % count;
        // An owner answering for a text may have removed items meanwhile.
        if (!ValidIndex(s, i))
            return CB_ERR;
        std::string text = TextOf(hwnd, s, i);
        // Requiring equal lengths first makes the prefix comparison below a whole-string
        // comparison.
        if (exact && text.size() != wantedLength)
            continue;
        if (!exact && text.size() < wantedLength)
            continue;
        // Case is ignored unless `CBES_EX_CASESENSITIVE` is set.
        int order = caseSensitive ? std::strncmp(text.c_str(), wanted, wantedLength)
                                  : _strnicmp(text.c_str(), wanted, wantedLength);
        if (order == 0)
            return i;
    }
    return CB_ERR;
}

// Sends `CBEN_BEGINEDIT` once per edit, and only for styles that have an edit.
void BeginEdit(HWND hwnd, ComboExState* s) {
    if (!s->edit || s->editing)
        return;
    s->editing = true;
    NotifySimple(hwnd, CBEN_BEGINEDIT);
}

// Ends the user's edit of the text: the owner learns the text and the item it names; a
// zero answer lets the control act on it (Escape brings the selected item's text back,
// the other endings select the item the text names).
void EndEdit(HWND hwnd, ComboExState* s, int why) {
    if (!s->edit || !s->editing)
        return;
    // Cleared before the parent is notified, so a focus change caused by the parent's handler
    // cannot send a second `CBEN_ENDEDIT`.
    s->editing = false;
    bool changed = s->changed;
    s->changed = false;
    std::string text = EditText(s);
    int selection = Selection(s);
    int chosen = selection;
    // Escape and unchanged text report the current selection. Otherwise the exact-match search
    // gives the new index, or -1 when no item has that text.
    if (why != CBENF_ESCAPE && changed)
        chosen = FindText(hwnd, s, -1, text.c_str(), true);
    NMCBEENDEDITA info{};
    info.fChanged = changed;
    info.iNewSelection = chosen;
    // The text is cut to fit `szText` with its terminator.
    size_t n = std::min(text.size(), sizeof(info.szText) - 1);
    text.copy(info.szText, n);
    info.szText[n] = '\0';
    info.iWhy = why;
    LRESULT refused = NotifyParent(hwnd, &info.hdr, CBEN_ENDEDITA);
    // A nonzero answer refuses the default action. The handler may also have destroyed the window
    // or replaced its state, so `s` is not used after that.
    if (refused || !IsWindow(hwnd) || ExOf(hwnd) != s)
        return;
    if (why == CBENF_ESCAPE) {
        ShowSelection(hwnd, s);
    } else if (chosen != selection && ValidIndex(s, chosen)) {
        SendMessageA(s->combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
        ShowSelection(hwnd, s);
        NotifyCommand(hwnd, CBN_SELCHANGE);
    }
}

// `pszText` points into `item.text`, so the result is valid only while that `Item` lives. A
// callback item reports the marker, with `cchTextMax` 1.
void FillItem(const Item& item, int index, COMBOBOXEXITEMA* out) {
    out->mask = kAllItemFields;
    out->iItem = index;
    out->pszText = item.textCallback ? LPSTR_TEXTCALLBACKA : const_cast<LPSTR>(item.text.c_str());
    out->cchTextMax = static_cast<int>(item.text.size()) + 1;
    out->iImage = item.image;
    out->iSelectedImage = item.selectedImage;
    out->iOverlay = item.overlay;
    out->iIndent = item.indent;
    out->lParam = item.param;
}

// Copies only the fields named in `mask`. A null text becomes an empty, non-callback text.
void ApplyFields(Item& item, const COMBOBOXEXITEMA& from) {
    if (from.mask & CBEIF_TEXT) {
        item.textCallback = from.pszText == LPSTR_TEXTCALLBACKA;
        item.text = item.textCallback || !from.pszText ? std::string() : std::string(from.pszText);
    }
    if (from.mask & CBEIF_IMAGE)
        item.image = from.iImage;
    if (from.mask & CBEIF_SELECTEDIMAGE)
        item.selectedImage = from.iSelectedImage;
    if (from.mask & CBEIF_OVERLAY)
        item.overlay = from.iOverlay;
    if (from.mask & CBEIF_INDENT)
        item.indent = from.iIndent;
    if (from.mask & CBEIF_LPARAM)
        item.param = from.lParam;
}

// `iItem` -1 appends. Example: with 3 items, `iItem` 3 also appends, while 4 returns -1.
LRESULT InsertItem(HWND hwnd, ComboExState* s, const COMBOBOXEXITEMA* request) {
    if (!request)
        return -1;
    INT_PTR index = request->iItem;
    if (index == -1)
        index = static_cast<INT_PTR>(s->items.size());
    if (index < 0 || static_cast<size_t>(index) > s->items.size())
        return -1;
    Item item;
    ApplyFields(item, *request);
    // An item given only its image shows that image when selected too.
    if ((request->mask & CBEIF_IMAGE) && !(request->mask & CBEIF_SELECTEDIMAGE))
        item.selectedImage = item.image;
    // The item goes in first, then the inner slot is made. If the combo places the slot at any
    // other index, such as `CB_ERRSPACE`, the item is removed so both lists stay the same length.
    s->items.insert(s->items.begin() + index, item);
    // The slot's data is 0 and it has no string, because drawing and text come from `s->items`.
    LRESULT placed = SendMessageA(s->combo, CB_INSERTSTRING, static_cast<WPARAM>(index), 0);
    if (placed != index) {
        s->items.erase(s->items.begin() + index);
        return -1;
    }
    NMCOMBOBOXEXA info{};
    // The parent sees the request as given, except that `iItem` now holds the index where the item
    // landed.
    info.ceItem = *request;
    info.ceItem.iItem = index;
    NotifyParent(hwnd, &info.hdr, CBEN_INSERTITEM);
    return index;
}

LRESULT DeleteItem(HWND hwnd, ComboExState* s, INT_PTR index) {
    if (!ValidIndex(s, index))
        return CB_ERR;
    // Copied before the erase, so the `CBEN_DELETEITEM` notification can describe the removed
    // item, its text pointer included.
    Item gone = s->items[static_cast<size_t>(index)];
    s->items.erase(s->items.begin() + index);
    LRESULT left = SendMessageA(s->combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    NMCOMBOBOXEXA info{};
    FillItem(gone, static_cast<int>(index), &info.ceItem);
    NotifyParent(hwnd, &info.hdr, CBEN_DELETEITEM);
    // The inner combo's answer to `CB_DELETESTRING`: the count of items left.
    return left;
}

// Deletes from the last item, so the indices of the remaining items never shift. Each one gets its
// own notification. It stops if a handler destroys the window.
void DeleteAll(HWND hwnd, ComboExState* s) {
    while (!s->items.empty() && IsWindow(hwnd))
        DeleteItem(hwnd, s, static_cast<INT_PTR>(s->items.size()) - 1);
}

LRESULT GetItem(HWND hwnd, ComboExState* s, COMBOBOXEXITEMA* request) {
    if (!request)
        return FALSE;
    // `iItem` -1 asks for the selection field rather than a list item.
    bool editItem = request->iItem == -1;
    if (!editItem && !ValidIndex(s, request->iItem))
        return FALSE;
    int index = static_cast<int>(request->iItem);
    if (editItem) {
        // The item of the selection field: the edit's text beside the selected item.
        index = Selection(s);
        // With an edit, the field always answers, even with nothing selected. Its text then comes
        // from the edit, and the other fields are an empty `Item`'s, such as `I_IMAGENONE`.
        if (!s->edit && !ValidIndex(s, index))
            return FALSE;
    }
    // Passing the request lets the owner write a callback text straight into the caller's buffer.
    // That buffer is then overwritten again from `shown.text`.
    Item shown = ValidIndex(s, index) ? Resolve(hwnd, s, index, request->mask, request) : Item{};
    // The field's text is whatever is in the edit, typed or not, and not the selected item's text.
    if (editItem && s->edit)
        shown.text = EditText(s);
    if ((request->mask & CBEIF_TEXT) && request->pszText && request->pszText != LPSTR_TEXTCALLBACKA &&
        request->cchTextMax > 0) {
        // Truncates. Example: with `cchTextMax` 5 and text "abcdefg", the caller gets "abcd" and a
        // NUL.
        size_t n = std::min(shown.text.size(), static_cast<size_t>(request->cchTextMax) - 1);
        shown.text.copy(request->pszText, n);
        request->pszText[n] = '\0';
    }
    if (request->mask & CBEIF_IMAGE)
        request->iImage = shown.image;
    if (request->mask & CBEIF_SELECTEDIMAGE)
        request->iSelectedImage = shown.selectedImage;
    if (request->mask & CBEIF_OVERLAY)
        request->iOverlay = shown.overlay;
    if (request->mask & CBEIF_INDENT)
        request->iIndent = shown.indent;
    if (request->mask & CBEIF_LPARAM)
        request->lParam = shown.param;
    return TRUE;
}

LRESULT SetItem(HWND hwnd, ComboExState* s, const COMBOBOXEXITEMA* request) {
    if (!request)
        return FALSE;
    if (request->iItem == -1) {
        // Only the edit's text belongs to the selection field itself.
        if (!s->edit)
            return FALSE;
        // The new text is put in, the caret to its start, then all of it selected.
        if ((request->mask & CBEIF_TEXT) && request->pszText != LPSTR_TEXTCALLBACKA) {
            // Keeps these `SetWindowTextA` notifications from marking `changed` or reaching the
            // parent.
            s->settingText = true;
            SetWindowTextA(s->edit, request->pszText ? request->pszText : "");
            SendMessageA(s->edit, EM_SETSEL, 0, 0);
            SendMessageA(s->edit, EM_SETSEL, 0, -1);
            s->settingText = false;
        }
        return TRUE;
    }
    if (!ValidIndex(s, request->iItem))
        return FALSE;
    ApplyFields(s->items[static_cast<size_t>(request->iItem)], *request);
    // The edit takes the new text only if the item is selected and the user has not typed since.
    // Typed text is never overwritten this way.
    if ((request->mask & CBEIF_TEXT) && request->iItem == Selection(s) && !s->changed)
        ShowSelection(hwnd, s);
    InvalidateRect(s->combo, nullptr, FALSE);
    if (s->list)
        InvalidateRect(s->list, nullptr, FALSE);
    return TRUE;
}

static_assert(sizeof(COMBOBOXEXITEMA) == sizeof(COMBOBOXEXITEMW), "the two forms differ only in the text's type");

// The wide forms of the item messages go through the narrow ones with converted text.
COMBOBOXEXITEMA Narrow(const COMBOBOXEXITEMW& wide, std::string& storage) {
    COMBOBOXEXITEMA narrow{};
    std::memcpy(&narrow, &wide, sizeof(narrow));
    if ((wide.mask & CBEIF_TEXT) && wide.pszText == LPSTR_TEXTCALLBACKW) {
        narrow.pszText = LPSTR_TEXTCALLBACKA;
    } else if ((wide.mask & CBEIF_TEXT) && wide.pszText) {
        storage = text::Utf16ToUtf8(std::u16string_view(wide.pszText));
        narrow.pszText = storage.data();
    } else {
        // Without `CBEIF_TEXT` the narrow copy carries no pointer at all.
        narrow.pszText = nullptr;
    }
    return narrow;
}

// The narrow call gets its own 4096-byte buffer. Longer UTF-8 text is cut to 4095 bytes before
// conversion, and an owner answering a text callback writes into this narrow buffer.
LRESULT GetItemWide(HWND hwnd, ComboExState* s, COMBOBOXEXITEMW* request) {
    if (!request)
        return FALSE;
    // The caller's buffer holds no text yet: only the other fields are taken over.
    COMBOBOXEXITEMA narrow{};
    std::memcpy(&narrow, request, sizeof(narrow));
    std::vector<char> buffer(4096, '\0');
    narrow.pszText = buffer.data();
    narrow.cchTextMax = static_cast<int>(buffer.size());
    if (!GetItem(hwnd, s, &narrow))
        return FALSE;
    LPWSTR target = request->pszText;
    int capacity = request->cchTextMax;
    // All answered fields are copied back, then the caller's own pointer and capacity are restored
    // over the narrow buffer's.
    std::memcpy(request, &narrow, sizeof(narrow));
    request->pszText = target;
    request->cchTextMax = capacity;
    if ((request->mask & CBEIF_TEXT) && target && target != LPSTR_TEXTCALLBACKW && capacity > 0) {
        std::u16string wideText = text::Utf8ToUtf16(buffer.data());
        // Cut to `capacity - 1` UTF-16 units, leaving room for the terminator.
        size_t n = std::min(wideText.size(), static_cast<size_t>(capacity) - 1);
        wideText.copy(target, n);
        target[n] = u'\0';
    }
    return TRUE;
}

// --- drawing ---------------------------------------------------------------------------

void DrawImage(const ComboExState* s, HDC dc, const Item& item, bool selected, int x, const RECT& row) {
    // The selected image is used for highlighted rows and for the field while it has focus. A
    // negative image, whether none or an unanswered callback, draws nothing.
    int image = selected ? item.selectedImage : item.image;
    if (image < 0)
        return;
    SIZE size = ImageSize(s);
    UINT style = ILD_TRANSPARENT;
    // A one-based overlay goes into the image list's overlay bits; 0 and negative values draw no
    // overlay.
    if (item.overlay > 0)
        style |= INDEXTOOVERLAYMASK(static_cast<UINT>(item.overlay));
    // Centred vertically. Example: a 20 px row with a 16 px image draws at `row.top + 2`.
    ImageList_Draw(s->images, image, dc, x, row.top + (row.bottom - row.top - size.cy) / 2, style);
}

// Draws both the list's rows and the selection field, which has `ODS_COMBOBOXEDIT` set.
void DrawItem(HWND hwnd, ComboExState* s, const DRAWITEMSTRUCT* d) {
    HDC dc = d->hDC;
    RECT row = d->rcItem;
    bool field = (d->itemState & ODS_COMBOBOXEDIT) != 0;
    bool selected = (d->itemState & ODS_SELECTED) != 0;
    bool disabled = (d->itemState & ODS_DISABLED) != 0;
    look::FillSysColor(dc, row, COLOR_WINDOW);
    int index = static_cast<int>(d->itemID);
    // For example `itemID` -1, an empty selection field: only the background and any focus frame
    // are drawn.
    if (!ValidIndex(s, index)) {
        if (d->itemState & ODS_FOCUS)
            look::FocusFrame(dc, row);
        return;
    }
    Item item = Resolve(hwnd, s, index, kAllItemFields);
    // The owner's `CBEN_GETDISPINFO` handler may have removed items, so the index is checked
    // again.
    if (!ValidIndex(s, index))
        return;
    int x = row.left + kItemPadding;
    // Indents apply only in the list, at `kComboExIndentWidth` pixels per level. Negative values,
    // an unanswered callback among them, count as 0.
    if (!field)
        x += std::max(0, item.indent) * kComboExIndentWidth;
    // In the field, image space is taken only when the edit room is kept. With
    // `CBES_EX_NOEDITIMAGE` the gap stays but nothing is drawn in it.
    if (s->images && (!field || FieldImageRoom(s) > 0)) {
        if (!field || FieldShowsImage(s))
            DrawImage(s, dc, item, selected, x, row);
        x += ImageSize(s).cx + kImageTextGap;
    }
    DcFont font(dc, s->font);
    SIZE extent = TextSize(dc, item.text.c_str(), static_cast<int>(item.text.size()));
    // The highlight covers only the text and its padding, clipped to the row's right edge, not the
    // whole row.
    RECT label{x, row.top, std::min(static_cast<LONG>(x + extent.cx + 2 * kItemPadding), row.right), row.bottom};
    if (selected)
        look::FillSysColor(dc, label, COLOR_HIGHLIGHT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT textRect = label;
    textRect.left += kItemPadding;
    look::LabelText(dc, item.text.c_str(), static_cast<int>(item.text.size()), textRect,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, disabled && !selected);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    if (d->itemState & ODS_FOCUS)
        look::FocusFrame(dc, label);
}

// Beside the edit, where the combo leaves room, the selected item's image.
RECT FieldImageRect(const ComboExState* s) {
    RECT edit{};
    GetWindowRect(s->edit, &edit);
    // The edit's screen rectangle in combo client coordinates. The room is the strip left of the
    // edit that `ChildEditProc` moved it off.
    MapWindowPoints(nullptr, s->combo, reinterpret_cast<POINT*>(&edit), 2);
    return RECT{edit.left - FieldImageRoom(s), edit.top, edit.left, edit.bottom};
}

// Runs after the inner combo has painted, so the image lands over the combo's own drawing. The
// strip is cleared with the brush the combo's `WM_CTLCOLOREDIT` answer gives.
void PaintFieldImage(HWND hwnd, ComboExState* s, HDC dc) {
    if (!s->edit || FieldImageRoom(s) == 0)
        return;
    RECT room = FieldImageRect(s);
    HBRUSH background = ControlColors(s->combo, WM_CTLCOLOREDIT, dc);
    FillRect(dc, &room, background);
    int selection = Selection(s);
    if (!FieldShowsImage(s) || !ValidIndex(s, selection))
        return;
    Item item = Resolve(hwnd, s, selection, CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY);
    HWND focus = GetFocus();
    // The selected image shows while focus is in the inner combo or any of its children.
    bool focused = focus && (focus == s->combo || IsChild(s->combo, focus));
    DrawImage(s, dc, item, focused, room.left + kItemPadding, room);
}

// --- the child combo and its edit --------------------------------------------------------

HWND ExtendedOfCombo(HWND combo) { return combo ? GetParent(combo) : nullptr; }

void SendDragBegin(HWND hwnd, ComboExState* s) {
    NMCBEDRAGBEGINA info{};
    // The drag carries the current selection's index and the edit's text, cut to fit `szText`.
    info.iItemid = Selection(s);
    std::string text = EditText(s);
    size_t n = std::min(text.size(), sizeof(info.szText) - 1);
    text.copy(info.szText, n);
    info.szText[n] = '\0';
    NotifyParent(hwnd, &info.hdr, CBEN_DRAGBEGINA);
}

LRESULT CALLBACK ChildComboProc(HWND combo, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = ExtendedOfCombo(combo);
    ComboExState* s = hwnd ? ExOf(hwnd) : nullptr;
    // Uses the saved procedure when there is one, otherwise `ComboBoxProc`.
    WNDPROC next = s && s->comboProc ? s->comboProc : ComboBoxProc;
    // Combo windows that do not belong to this state pass through unchanged.
    if (!s || s->combo != combo)
        return CallWindowProcA(next, combo, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT:
        // Only styles with an edit are painted here. The inner combo draws into this paint DC
        // through `WM_PRINTCLIENT`, then the image strip is drawn over it.
        if (s->edit) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(combo, &ps);
            CallWindowProcA(next, combo, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
            PaintFieldImage(hwnd, s, dc);
            EndPaint(combo, &ps);
            return 0;
        }
        break;
    case WM_PRINTCLIENT: {
        LRESULT result = CallWindowProcA(next, combo, msg, wParam, lParam);
        PaintFieldImage(hwnd, s, reinterpret_cast<HDC>(wParam));
        return result;
    }
    case WM_LBUTTONDOWN:
        // A press on the image strip arms a drag, captures the mouse so later moves are seen even
        // outside, and moves focus to the edit. The press is not passed to the combo.
        if (s->edit && FieldImageRoom(s) > 0) {
            POINT p = PointFromLParam(lParam);
            RECT room = FieldImageRect(s);
            if (PtInRect(&room, p)) {
                s->dragArmed = true;
                s->dragStart = p;
                SetCapture(combo);
                SetFocus(s->edit);
                return 0;
            }
        }
        break;
    case WM_MOUSEMOVE:
        if (s->dragArmed) {
            POINT p = PointFromLParam(lParam);
            // The drag starts once the pointer moves past the system drag distance on either axis.
            // Capture is released before the parent is told.
            if (std::abs(p.x - s->dragStart.x) > GetSystemMetrics(SM_CXDRAG) ||
                std::abs(p.y - s->dragStart.y) > GetSystemMetrics(SM_CYDRAG)) {
                s->dragArmed = false;
                ReleaseCapture();
                SendDragBegin(hwnd, s);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (s->dragArmed) {
            s->dragArmed = false;
            ReleaseCapture();
            return 0;
        }
        break;
    // Losing capture, whether to `ReleaseCapture` or to another window, disarms the drag.
    case WM_CAPTURECHANGED: s->dragArmed = false; break;
    case WM_CHAR:
        // A list-only combo selects the next item that starts with the typed character.
        if (!s->edit && wParam >= 0x20) {
            char typed[2] = {static_cast<char>(wParam), 0};
            int found = FindText(hwnd, s, Selection(s), typed, false);
            if (found >= 0 && found != Selection(s)) {
                // Selects through the saved procedure directly, then sends the `CBN_SELCHANGE`
                // itself.
                CallWindowProcA(next, combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
                NotifyCommand(hwnd, CBN_SELCHANGE);
            }
            return 0;
        }
        break;
    default: break;
    }
    return CallWindowProcA(next, combo, msg, wParam, lParam);
}

LRESULT CALLBACK ChildEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The edit's parent is the inner combo, whose parent is the extended window.
    HWND hwnd = ExtendedOfCombo(GetParent(edit));
    ComboExState* s = hwnd ? ExOf(hwnd) : nullptr;
    WNDPROC next = s && s->editProc ? s->editProc : EditProc;
    if (!s || s->edit != edit)
        return CallWindowProcA(next, edit, msg, wParam, lParam);
    // While the list is open, Return and Escape go to the combo unchanged.
    auto dropped = [s] { return SendMessageA(s->combo, CB_GETDROPPEDSTATE, 0, 0) != 0; };
    switch (msg) {
    case WM_WINDOWPOSCHANGING: {
        // Wherever the combo lays its edit out, the image's room stays free on its left.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Skipped when either flag is set. Example: with 20 px of room and the combo placing the
        // edit at x 3, width 100, it ends up at x 23, width 80. The room is capped at the width,
        // so the width never drops below 0.
        if (!(pos->flags & (SWP_NOMOVE | SWP_NOSIZE))) {
            int room = std::min(FieldImageRoom(s), pos->cx);
            pos->x += room;
            pos->cx -= room;
        }
        break;
    }
    case WM_KEYDOWN:
        // Ends the current edit and keeps the key from the edit, but only while an edit is in
        // progress.
        if ((wParam == VK_RETURN || wParam == VK_ESCAPE) && s->editing && !dropped()) {
            EndEdit(hwnd, s, wParam == VK_RETURN ? CBENF_RETURN : CBENF_ESCAPE);
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters matching those keys are also withheld, so the edit never receives them
        // while the list is closed.
        if ((wParam == '\r' || wParam == 0x1B) && !dropped())
            return 0;
        break;
    default: break;
    }
    return CallWindowProcA(next, edit, msg, wParam, lParam);
}

// The selection field grows with the images; the extended combo is as high as its combo.
void FitToCombo(HWND hwnd, ComboExState* s) {
    // A simple combo's height is set by its owner, through `WM_SIZE`.
    if (Kind(hwnd) == CBS_SIMPLE)
        return;
    RECT combo{};
    GetWindowRect(s->combo, &combo);
    RECT client = ClientRectOf(hwnd);
    // Only the height is changed; the width is kept.
    if (client.bottom != combo.bottom - combo.top)
        SetWindowPos(hwnd, nullptr, 0, 0, client.right, combo.bottom - combo.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void UpdateItemHeights(HWND hwnd, ComboExState* s) {
    int height = ItemHeight(s);
    // -1 sets the height of the selection field and 0 the height of the list items, so both follow
    // the font and images.
    SendMessageA(s->combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    SendMessageA(s->combo, CB_SETITEMHEIGHT, 0, height);
    FitToCombo(hwnd, s);
}

// Lets the combo lay out its edit again, so that the image's room is taken anew.
void RelayoutEdit(ComboExState* s) {
    if (!s->edit)
        return;
    RECT client = ClientRectOf(s->combo);
    // A `WM_SIZE` at the current size makes the inner combo place its edit again. The new position
    // passes through `ChildEditProc` and takes the current image room.
    SendMessageA(s->combo, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(s->combo, nullptr, FALSE);
}

// Item heights, the edit's room and the painting all follow the new list. The old list is returned
// to the caller as is.
LRESULT SetImageList(HWND hwnd, ComboExState* s, HIMAGELIST images) {
    HIMAGELIST old = s->images;
    s->images = images;
    UpdateItemHeights(hwnd, s);
    RelayoutEdit(s);
    InvalidateRect(s->combo, nullptr, FALSE);
    return reinterpret_cast<LRESULT>(old);
}

// A zero mask means every bit, so `CBEM_SETEXSTYLE` replaces the whole style. Example: old 0x3,
// mask 0x1, style 0 gives 0x2.
DWORD SetExStyle(HWND hwnd, ComboExState* s, DWORD mask, DWORD style) {
    DWORD old = s->exStyle;
    if (mask == 0)
        mask = 0xFFFFFFFF;
    s->exStyle = (old & ~mask) | (style & mask);
    if (s->exStyle != old) {
        RelayoutEdit(s);
        InvalidateRect(s->combo, nullptr, FALSE);
        FitToCombo(hwnd, s);
    }
    return old;
}

void Create(HWND hwnd, ComboExState* s, const CREATESTRUCTA* cs) {
    DWORD kind = cs->style & 3;
    // A window created with the low bits 0 gets a drop-down inner combo.
    if (kind == 0)
        kind = CBS_DROPDOWN;
    // The inner combo is always owner-draw with fixed heights and no strings. Only the scroll and
    // integral-height style bits are copied through.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_OWNERDRAWFIXED | kind |
                  (cs->style & (CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT | CBS_DISABLENOSCROLL));
    // The inner combo gets the extended window's control id.
    s->combo = CreateWindowExA(0, WC_COMBOBOX, "", style, 0, 0, cs->cx, cs->cy, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(hwnd))), cs->hInstance, nullptr);
    if (!s->combo)
        return;
    // Subclassed right away, so every later message passes through `ChildComboProc`.
    s->comboProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s->combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChildComboProc)));
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    SendMessageA(s->combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
    s->list = info.hwndList;
    // Only simple and drop-down combos have an edit to find and subclass.
    if (kind != CBS_DROPDOWNLIST) {
        s->edit = GetDlgItem(s->combo, kComboEditId);
        if (s->edit)
            s->editProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChildEditProc)));
    }
    FitToCombo(hwnd, s);
}

// Handles notifications from the inner combo and passes each of them on to the parent as the
// extended window's own.
LRESULT ComboCommand(HWND hwnd, ComboExState* s, WORD code) {
    switch (code) {
    // The parent hears of the focus first, then the edit begins.
    case CBN_SETFOCUS:
        NotifyCommand(hwnd, code);
        BeginEdit(hwnd, s);
        InvalidateRect(s->combo, nullptr, FALSE);
        return 0;
    case CBN_KILLFOCUS:
        // The edit ends before the parent hears of the lost focus. If a handler destroyed the
        // window, nothing more is done.
        EndEdit(hwnd, s, CBENF_KILLFOCUS);
        if (IsWindow(hwnd)) {
            InvalidateRect(s->combo, nullptr, FALSE);
            NotifyCommand(hwnd, code);
        }
        return 0;
    case CBN_EDITUPDATE:
    case CBN_EDITCHANGE:
        // Changes the control makes itself are hidden from the parent.
        if (s->settingText)
            return 0;
        if (code == CBN_EDITCHANGE) {
            // Typing after an edit ended begins the next one.
            if (GetFocus() == s->edit)
                BeginEdit(hwnd, s);
            s->changed = true;
        }
        NotifyCommand(hwnd, code);
        return 0;
    case CBN_DROPDOWN:
        // Opening the list ends any edit in progress, with `CBENF_DROPDOWN` as the reason.
        EndEdit(hwnd, s, CBENF_DROPDOWN);
        if (IsWindow(hwnd))
            NotifyCommand(hwnd, code);
        return 0;
    case CBN_SELCHANGE:
        // The field shows the new item before the parent is told.
        ShowSelection(hwnd, s);
        NotifyCommand(hwnd, code);
        return 0;
    default: NotifyCommand(hwnd, code); return 0;
    }
}

// Returns the text's length without the terminator. With a null buffer, only the length is
// returned. With a buffer, the whole text and its NUL are written.
LRESULT CopyItemText(HWND hwnd, ComboExState* s, int index, LPSTR buffer) {
    if (!ValidIndex(s, index))
        return CB_ERR;
    std::string text = TextOf(hwnd, s, index);
    if (buffer) {
        text.copy(buffer, text.size());
        buffer[text.size()] = '\0';
    }
    return static_cast<LRESULT>(text.size());
}

// Returns the number of characters copied; it is 0 for a null buffer or a zero size.
LRESULT FieldText(HWND hwnd, ComboExState* s, WPARAM size, LPSTR buffer) {
    std::string text;
    if (s->edit)
        text = EditText(s);
    else if (int selection = Selection(s); ValidIndex(s, selection))
        text = TextOf(hwnd, s, selection);
    if (!buffer || size == 0)
        return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

// The range in which unhandled messages are forwarded to the inner combo.
bool IsComboMessage(UINT msg) { return msg >= CB_GETEDITSEL && msg <= CB_INITSTORAGE; }

}  // namespace

LRESULT CALLBACK ComboBoxExProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboExState* s = AttachedState<ComboExState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Before the inner combo exists, or when making it failed, only creation and destruction are
    // handled here.
    if (!s->combo && msg != WM_NCCREATE && msg != WM_CREATE && msg != WM_NCDESTROY)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        // The scroll-bar styles are meant for the combo's list, not for this window.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(StyleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE:
        Create(hwnd, s, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        // Returning -1 makes the window's creation fail when the inner combo could not be made.
        return s->combo ? 0 : -1;
    case WM_DESTROY:
        // The owner frees what it hung on the items.
        DeleteAll(hwnd, s);
        return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<ComboExState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Non-simple windows are held to the inner combo's height. With `CBES_EX_NOSIZELIMIT`,
        // only taller requests are cut. Example: with a 24 px combo, a request for 100 becomes 24,
        // and with the flag a request for 18 stays 18.
        if (Kind(hwnd) != CBS_SIMPLE && !(pos->flags & SWP_NOSIZE)) {
            RECT combo{};
            GetWindowRect(s->combo, &combo);
            int height = combo.bottom - combo.top;
            if (!(s->exStyle & CBES_EX_NOSIZELIMIT) || pos->cy > height)
                pos->cy = height;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE: {
        RECT client = ClientRectOf(hwnd);
        RECT combo{};
        GetWindowRect(s->combo, &combo);
        // A simple combo fills the client height. The other styles keep the combo's own height and
        // are stretched only in width.
        int height = Kind(hwnd) == CBS_SIMPLE ? static_cast<int>(client.bottom) : static_cast<int>(combo.bottom - combo.top);
        SetWindowPos(s->combo, nullptr, 0, 0, client.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    // The inner combo covers the client area, so nothing is erased or painted here.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFOCUS: SetFocus(s->combo); return 0;
    case WM_ENABLE: EnableWindow(s->combo, static_cast<BOOL>(wParam)); return 0;
    case WM_SETFONT:
        // Kept for measuring and drawing items, then the heights and the edit's layout follow the
        // new font.
        s->font = reinterpret_cast<HFONT>(wParam);
        SendMessageA(s->combo, WM_SETFONT, wParam, lParam);
        UpdateItemHeights(hwnd, s);
        RelayoutEdit(s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        // With an edit, the text goes straight into it. Otherwise the item with exactly that text
        // is selected, and `CB_ERR` is returned when none has it.
        if (s->edit) {
            SetEditText(s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            return TRUE;
        } else {
            int found = FindText(hwnd, s, -1, reinterpret_cast<LPCSTR>(lParam), true);
            if (found < 0)
                return CB_ERR;
            SendMessageA(s->combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
            return TRUE;
        }
    case WM_GETTEXT: return FieldText(hwnd, s, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: {
        if (s->edit)
            return GetWindowTextLengthA(s->edit);
        int selection = Selection(s);
        return ValidIndex(s, selection) ? static_cast<LRESULT>(TextOf(hwnd, s, selection).size()) : 0;
    }
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure->CtlType != ODT_COMBOBOX)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        // Every item gets the same height, from the font and images.
        measure->itemHeight = static_cast<UINT>(ItemHeight(s));
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (draw->CtlType != ODT_COMBOBOX || draw->hwndItem != s->combo)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        DrawItem(hwnd, s, draw);
        return TRUE;
    }
    case WM_COMMAND:
        // Commands from any other child are dropped.
        if (reinterpret_cast<HWND>(lParam) == s->combo)
            return ComboCommand(hwnd, s, HIWORD(wParam));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: return ForwardChildColorRequest(hwnd, msg, wParam, lParam);

    case CBEM_INSERTITEMA: return InsertItem(hwnd, s, reinterpret_cast<const COMBOBOXEXITEMA*>(lParam));
    case CBEM_INSERTITEMW: {
        if (!lParam)
            return -1;
        std::string text;
        // `text` holds the converted string through `InsertItem`. The parent's `CBEN_INSERTITEM`
        // then sees the narrow copy.
        COMBOBOXEXITEMA narrow = Narrow(*reinterpret_cast<const COMBOBOXEXITEMW*>(lParam), text);
        return InsertItem(hwnd, s, &narrow);
    }
    case CBEM_GETITEMA: return GetItem(hwnd, s, reinterpret_cast<COMBOBOXEXITEMA*>(lParam));
    case CBEM_GETITEMW: return GetItemWide(hwnd, s, reinterpret_cast<COMBOBOXEXITEMW*>(lParam));
    case CBEM_SETITEMA: return SetItem(hwnd, s, reinterpret_cast<const COMBOBOXEXITEMA*>(lParam));
    case CBEM_SETITEMW: {
        if (!lParam)
            return FALSE;
        std::string text;
        COMBOBOXEXITEMA narrow = Narrow(*reinterpret_cast<const COMBOBOXEXITEMW*>(lParam), text);
        return SetItem(hwnd, s, &narrow);
    }
    case CBEM_DELETEITEM: return DeleteItem(hwnd, s, static_cast<INT_PTR>(wParam));
    case CBEM_SETIMAGELIST: return SetImageList(hwnd, s, reinterpret_cast<HIMAGELIST>(lParam));
    case CBEM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case CBEM_GETCOMBOCONTROL: return reinterpret_cast<LRESULT>(s->combo);
    case CBEM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->edit);
    // The mask is 0 here, so every bit of the style is replaced.
    case CBEM_SETEXSTYLE: return static_cast<LRESULT>(SetExStyle(hwnd, s, 0, static_cast<DWORD>(lParam)));
    case CBEM_SETEXTENDEDSTYLE:
        return static_cast<LRESULT>(SetExStyle(hwnd, s, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam)));
    case CBEM_GETEXTENDEDSTYLE: return static_cast<LRESULT>(s->exStyle);
    // True only while the user's typing has not yet been acted on.
    case CBEM_HASEDITCHANGED: return s->changed;

    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_DIR: return CB_ERR;  // items come only with CBEM_INSERTITEM
    case CB_RESETCONTENT:
        // Each item is removed with its own notification before the inner combo is emptied and the
        // field cleared.
        DeleteAll(hwnd, s);
        if (IsWindow(hwnd)) {
            SendMessageA(s->combo, CB_RESETCONTENT, 0, 0);
            ShowSelection(hwnd, s);
        }
        return CB_OKAY;
    case CB_SETCURSEL: {
        LRESULT result = SendMessageA(s->combo, CB_SETCURSEL, wParam, 0);
        // The field shows the new item, or empties when the index was out of range.
        ShowSelection(hwnd, s);
        return result;
    }
    case CB_GETITEMDATA:
        // A `wParam` that casts to a negative value fails here.
        if (!ValidIndex(s, static_cast<INT_PTR>(wParam)))
            return CB_ERR;
        return s->items[wParam].param;
    case CB_SETITEMDATA:
        if (!ValidIndex(s, static_cast<INT_PTR>(wParam)))
            return CB_ERR;
        s->items[wParam].param = lParam;
        return TRUE;
    case CB_GETLBTEXT: return CopyItemText(hwnd, s, static_cast<int>(wParam), reinterpret_cast<LPSTR>(lParam));
    case CB_GETLBTEXTLEN: return CopyItemText(hwnd, s, static_cast<int>(wParam), nullptr);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return FindText(hwnd, s, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        // A prefix search starting after `wParam` that also selects and shows the match.
        int found = FindText(hwnd, s, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam), false);
        if (found < 0)
            return CB_ERR;
        SendMessageA(s->combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        ShowSelection(hwnd, s);
        return found;
    }
    case CB_SETITEMHEIGHT: {
        LRESULT result = SendMessageA(s->combo, msg, wParam, lParam);
        // The window follows the inner combo's new height.
        FitToCombo(hwnd, s);
        return result;
    }
    default:
        // For example, `CB_GETCOUNT` or `CB_SHOWDROPDOWN` goes straight to the inner combo.
        if (IsComboMessage(msg))
            return SendMessageA(s->combo, msg, wParam, lParam);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Registered with `CS_DBLCLKS` so the window receives double-click messages.
void RegisterComboBoxExClass() { RegisterControlClass(WC_COMBOBOXEX, ComboBoxExProc, CS_DBLCLKS); }

}  // namespace corvale::controls
