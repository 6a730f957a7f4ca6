/*
 * Builds and runs the modeless Find and Replace dialogs. FindTextA and ReplaceTextA check the
 * caller's record, build an in-memory template whose controls follow the record's flags, and
 * create the dialog with FindReplaceProc. The procedure keeps a heap FindDialogState in a window
 * property from WM_INITDIALOG until WM_DESTROY. Each button press copies the fields into the
 * record and sends it to the owner as the registered FINDMSGSTRING message. CFindReplaceDialog
 * wraps this, holds its record and buffers inside itself, and maps the record's address back to
 * the object so that GetNotifier can find it from that message's lParam.
 */
#include "platform/mfc/find_replace_dialog.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/api.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/mfc/win_app.h"
#include "platform/user/api.h"

using namespace corvale::mfc;

namespace {

// The window property that holds the dialog's FindDialogState pointer; StateOf reads it and
// WM_DESTROY removes it.
constexpr const char* kStateProperty = "CorvaleFindReplace";
// Registered message sent to the owner when Help is pressed, with the dialog in wParam and the
// record in lParam.
constexpr const char* kHelpMessage = "commdlg_help";
constexpr WORD kDirectionGroupId = 1072;
// Every label shares this id; no code looks a label up, so they need no distinct ids.
constexpr WORD kLabelId = 0xFFFF;
// The flags that say what the user asked for; each message carries exactly one.
constexpr DWORD kActionFlags = FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM;
// The option flags that TellOwner rebuilds from the check boxes and radio buttons before each
// request.
constexpr DWORD kChoiceFlags = FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE;

// Per-window state, made on the heap by RunFindReplace and deleted in WM_DESTROY.
struct FindDialogState {
    LPFINDREPLACE fr = nullptr;
    // True for the Replace dialog; it decides which template is built and whether the replacement
    // text is read and written.
    bool replace = false;
    bool* taken = nullptr;  // set once the dialog owns the state
};

// Registered by name, so each call returns the same id and the owner can get the same id to
// recognise the message.
UINT FindMessage() { return ::RegisterWindowMessageA(FINDMSGSTRING); }

// Example: with FR_HIDEMATCHCASE set this gives 0, so the check box is made without WS_VISIBLE and
// stays hidden; the FR_NO* flags instead only disable a shown control in InitControls.
DWORD Shown(DWORD flags, DWORD hideFlag) { return (flags & hideFlag) ? 0 : WS_VISIBLE; }

// Sizes are in dialog units; the Help button, added only with FR_SHOWHELP, spans y 40 to 54 within
// the fixed height of 62.
std::vector<BYTE> FindTemplate(const FINDREPLACE& fr) {
    const DWORD flags = fr.Flags;
    const bool help = (flags & FR_SHOWHELP) != 0;
    DialogTemplateBuilder w("Find", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE, 248,
                           62);
    w.Add("Static", "Fi&nd what:", kLabelId, WS_VISIBLE | SS_LEFT, 6, 9, 44, 8);
    w.Add("Edit", "", kFindWhatId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 52, 7, 126,
              12);
    w.Add("Button", "Match &whole word only", kFindWholeWordId,
              Shown(flags, FR_HIDEWHOLEWORD) | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 6, 30, 102, 10);
    w.Add("Button", "Match &case", kFindMatchCaseId,
              Shown(flags, FR_HIDEMATCHCASE) | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 6, 44, 102, 10);
    // One visibility value is used for the group box and both radio buttons, so FR_HIDEUPDOWN
    // hides the whole direction choice.
    DWORD direction = Shown(flags, FR_HIDEUPDOWN);
    w.Add("Button", "Direction", kDirectionGroupId, direction | BS_GROUPBOX, 110, 24, 68, 30);
    w.Add("Button", "&Up", kFindUpId, direction | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 114, 37, 24, 10);
    w.Add("Button", "&Down", kFindDownId, direction | BS_AUTORADIOBUTTON, 140, 37, 36, 10);
    w.Add("Button", "&Find Next", kFindNextId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 186, 6, 56,
              14);
    w.Add("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 186, 23, 56, 14);
    if (help)
        w.Add("Button", "&Help", kFindHelpId, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 186, 40, 56, 14);
    return w.Bytes();
}

// Like FindTemplate, but with a second edit and the Replace buttons and no direction group, since
// TellOwner always sends FR_DOWN for replacing.
std::vector<BYTE> ReplaceTemplate(const FINDREPLACE& fr) {
    const DWORD flags = fr.Flags;
    const bool help = (flags & FR_SHOWHELP) != 0;
    // The dialog grows from 78 to 94 units high when it has a Help button, which sits below Cancel
    // at y 74.
    DialogTemplateBuilder w("Replace", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE,
                           248, help ? 94 : 78);
    w.Add("Static", "Fi&nd what:", kLabelId, WS_VISIBLE | SS_LEFT, 6, 9, 56, 8);
    w.Add("Edit", "", kFindWhatId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 64, 7, 114,
              12);
    w.Add("Static", "Re&place with:", kLabelId, WS_VISIBLE | SS_LEFT, 6, 26, 56, 8);
    w.Add("Edit", "", kReplaceWithId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 64, 24,
              114, 12);
    w.Add("Button", "Match &whole word only", kFindWholeWordId,
              Shown(flags, FR_HIDEWHOLEWORD) | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 6, 46, 102, 10);
    w.Add("Button", "Match &case", kFindMatchCaseId,
              Shown(flags, FR_HIDEMATCHCASE) | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 6, 60, 102, 10);
    w.Add("Button", "&Find Next", kFindNextId, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 186, 6, 56,
              14);
    w.Add("Button", "&Replace", kReplaceId, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 186, 23, 56, 14);
    w.Add("Button", "Replace &All", kReplaceAllId, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 186, 40, 56, 14);
    w.Add("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 186, 57, 56, 14);
    if (help)
        w.Add("Button", "&Help", kFindHelpId, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 186, 74, 56, 14);
    return w.Bytes();
}

// Null until WM_INITDIALOG has stored the pointer, and null again once WM_DESTROY has removed it.
FindDialogState* StateOf(HWND dialog) { return static_cast<FindDialogState*>(::GetPropA(dialog, kStateProperty)); }

// A missing control is skipped, such as the direction group, which the Replace template does not
// have.
void EnableItem(HWND dialog, int id, bool enable) {
    if (HWND item = ::GetDlgItem(dialog, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}

// Used both to enable the buttons and to ignore a Find Next or Replace command that arrives while
// the field is empty.
bool FindTextEmpty(HWND dialog) { return ::GetWindowTextLengthA(::GetDlgItem(dialog, kFindWhatId)) == 0; }

// Nothing can be found or replaced until there is something to look for.
void UpdateButtons(HWND dialog) {
    bool any = !FindTextEmpty(dialog);
    for (int id : {static_cast<int>(kFindNextId), static_cast<int>(kReplaceId), static_cast<int>(kReplaceAllId)})
        EnableItem(dialog, id, any);
}

// A field's text into the caller's buffer, cut to fit and always terminated.
void ReadInto(HWND dialog, int id, LPSTR buffer, WORD capacity) {
    // A null buffer or a zero capacity leaves the caller's record untouched.
    if (!buffer || capacity == 0)
        return;
    // One byte more than the text length, for the terminator.
    std::vector<char> text(static_cast<size_t>(::GetWindowTextLengthA(::GetDlgItem(dialog, id))) + 1, '\0');
    ::GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size()));
    // Example: with a capacity of 128 and 200 characters typed, 127 are copied and byte 127
    // becomes the terminator.
    size_t length = std::min<size_t>(std::strlen(text.data()), capacity - 1u);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Fills the record from the controls and sends it to the owner synchronously, so the owner reads
// the fields during the call and the next request overwrites them.
void TellOwner(HWND dialog, FindDialogState& state, DWORD action) {
    LPFINDREPLACE fr = state.fr;
    // When the dialog closes, the text and options stay as last sent and only the action changes.
    if (action != FR_DIALOGTERM) {
        ReadInto(dialog, kFindWhatId, fr->lpstrFindWhat, fr->wFindWhatLen);
        if (state.replace)
            ReadInto(dialog, kReplaceWithId, fr->lpstrReplaceWith, fr->wReplaceWithLen);
        // Clears the options first so that an unchecked box turns its flag off.
        fr->Flags &= ~kChoiceFlags;
        if (Checked(dialog, kFindWholeWordId))
            fr->Flags |= FR_WHOLEWORD;
        if (Checked(dialog, kFindMatchCaseId))
            fr->Flags |= FR_MATCHCASE;
        // Replacing always goes down the text.
        if (state.replace || Checked(dialog, kFindDownId))
            fr->Flags |= FR_DOWN;
    }
    // Exactly one action bit is left, replacing the previous request's: Flags 0x0D (down, match
    // case, find next) with FR_REPLACE becomes 0x15.
    fr->Flags = (fr->Flags & ~kActionFlags) | action;
    ::SendMessageA(fr->hwndOwner, FindMessage(), 0, reinterpret_cast<LPARAM>(fr));
}

// Loads the controls from the record as the caller left it; RunFindReplace has already terminated
// both buffers.
void InitControls(HWND dialog, const FindDialogState& state) {
    const FINDREPLACE& fr = *state.fr;
    ::SetDlgItemTextA(dialog, kFindWhatId, fr.lpstrFindWhat);
    if (state.replace)
        ::SetDlgItemTextA(dialog, kReplaceWithId, fr.lpstrReplaceWith ? fr.lpstrReplaceWith : "");
    ::CheckDlgButton(dialog, kFindWholeWordId, (fr.Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(dialog, kFindMatchCaseId, (fr.Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    // Only the Find template has the direction radio buttons.
    if (!state.replace)
        ::CheckRadioButton(dialog, kFindUpId, kFindDownId, (fr.Flags & FR_DOWN) ? kFindDownId : kFindUpId);
    // The FR_NO* flags leave a control visible but disabled.
    if (fr.Flags & FR_NOWHOLEWORD)
        EnableItem(dialog, kFindWholeWordId, false);
    if (fr.Flags & FR_NOMATCHCASE)
        EnableItem(dialog, kFindMatchCaseId, false);
    if (fr.Flags & FR_NOUPDOWN) {
        for (int id : {static_cast<int>(kDirectionGroupId), static_cast<int>(kFindUpId),
                       static_cast<int>(kFindDownId)})
            EnableItem(dialog, id, false);
    }
    // The buttons start disabled when the initial find text is empty.
    UpdateButtons(dialog);
    ::SendDlgItemMessageA(dialog, kFindWhatId, EM_SETSEL, 0, -1);
}

// Shared by Cancel and WM_CLOSE, so the owner hears FR_DIALOGTERM before the window goes.
void Close(HWND dialog, FindDialogState& state) {
    TellOwner(dialog, state, FR_DIALOGTERM);
    // The owner may have closed the dialog itself when it was told.
    if (::IsWindow(dialog))
        ::DestroyWindow(dialog);
}

INT_PTR CALLBACK FindReplaceProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before the switch, so it is null for any message that comes before WM_INITDIALOG.
    FindDialogState* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        state = reinterpret_cast<FindDialogState*>(lParam);
        ::SetPropA(dialog, kStateProperty, state);
        *state->taken = true;
        InitControls(dialog, *state);
        // TRUE lets the dialog manager focus the first tab stop, the find edit, whose text
        // InitControls has selected.
        return TRUE;
    case WM_COMMAND: {
        if (!state)
            return FALSE;
        WORD id = LOWORD(wParam);
        switch (id) {
        case kFindWhatId:
            if (HIWORD(wParam) == EN_CHANGE)
                UpdateButtons(dialog);
            return TRUE;
        case kFindNextId:
            // Repeats the disabled-button rule for a command that is sent while the text is empty.
            if (!FindTextEmpty(dialog))
                TellOwner(dialog, *state, FR_FINDNEXT);
            return TRUE;
        case kReplaceId:
        case kReplaceAllId:
            // The Find template has no Replace buttons, so a command with their ids is ignored
            // there.
            if (state->replace && !FindTextEmpty(dialog))
                TellOwner(dialog, *state, id == kReplaceId ? FR_REPLACE : FR_REPLACEALL);
            return TRUE;
        // Escape also arrives as IDCANCEL when the owner routes keys through IsDialogMessage.
        case IDCANCEL: Close(dialog, *state); return TRUE;
        case kFindHelpId:
            ::SendMessageA(state->fr->hwndOwner, ::RegisterWindowMessageA(kHelpMessage),
                           reinterpret_cast<WPARAM>(dialog), reinterpret_cast<LPARAM>(state->fr));
            return TRUE;
        default: return FALSE;
        }
    }
    case WM_CLOSE:
        if (state)
            Close(dialog, *state);
        return TRUE;
    case WM_DESTROY:
        ::RemovePropA(dialog, kStateProperty);
        // Every way the window can end passes through here, so the state is freed once; any later
        // message finds no property.
        delete state;
        return TRUE;
    default: return FALSE;
    }
}

// The record must name its owner and give room for the text it asks for.
bool CheckRecord(LPFINDREPLACE fr, bool replace) {
    // The first rule that fails decides the error; on success 0 is stored.
    DWORD error = 0;
    if (!fr)
        error = CDERR_INITIALIZATION;
    else if (fr->lStructSize != kFindReplaceSize)
        error = CDERR_STRUCTSIZE;
    else if (!fr->hwndOwner || !::IsWindow(fr->hwndOwner))
        error = CDERR_DIALOGFAILURE;
    else if (!fr->lpstrFindWhat || fr->wFindWhatLen == 0 ||
             (replace && (!fr->lpstrReplaceWith || fr->wReplaceWithLen == 0)))
        error = FRERR_BUFFERLENGTHZERO;
    SetCommonDialogError(error);
    return error == 0;
}

HWND RunFindReplace(LPFINDREPLACE fr, bool replace) {
    if (!CheckRecord(fr, replace))
        return nullptr;
    corvale::controls::RegisterStandardControls();
    // What the caller gave may not be terminated within its length.
    fr->lpstrFindWhat[fr->wFindWhatLen - 1] = '\0';
    if (replace)
        fr->lpstrReplaceWith[fr->wReplaceWithLen - 1] = '\0';
    std::vector<BYTE> bytes = replace ? ReplaceTemplate(*fr) : FindTemplate(*fr);
    // WM_INITDIALOG sets this, which tells which side must free the state if creation fails.
    bool taken = false;
    auto* state = new FindDialogState{fr, replace, &taken};
    HWND dialog = corvale::user::CreateDialogFromTemplate(nullptr, bytes.data(), bytes.size(), fr->hwndOwner,
                                                          &FindReplaceProc, reinterpret_cast<LPARAM>(state));
    if (!dialog) {
        // A dialog that got as far as its initialisation took the state with it.
        if (!taken)
            delete state;
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return nullptr;
    }
    return dialog;
}

// A function-local static, so the map exists on first use; it is keyed by the record's address,
// which is what the FINDMSGSTRING lParam carries.
std::unordered_map<const FINDREPLACE*, CFindReplaceDialog*>& Notifiers() {
    static std::unordered_map<const FINDREPLACE*, CFindReplaceDialog*> notifiers;
    return notifiers;
}

}  // namespace

// Both entry points share one path and differ only in the template and in the replace checks.
HWND FindTextA(LPFINDREPLACEA lpfr) { return RunFindReplace(lpfr, false); }
HWND ReplaceTextA(LPFINDREPLACEA lpfr) { return RunFindReplace(lpfr, true); }

IMPLEMENT_DYNAMIC(CFindReplaceDialog, CCommonDialog)

CFindReplaceDialog::CFindReplaceDialog() : CCommonDialog(nullptr), m_fr{}, m_szFindWhat{}, m_szReplaceWith{} {
    // The record points at the object's own 128-byte buffers, so the lengths are 128 and text
    // longer than 127 characters is cut.
    m_fr.lStructSize = kFindReplaceSize;
    m_fr.lpstrFindWhat = m_szFindWhat;
    m_fr.wFindWhatLen = sizeof m_szFindWhat;
    m_fr.lpstrReplaceWith = m_szReplaceWith;
    m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith, DWORD dwFlags,
                                CWnd* pParentWnd) {
    // Added to whatever Flags already holds; m_fr starts zeroed, so by default only FR_DOWN is
    // set.
    m_fr.Flags |= dwFlags;
    if (lpszFindWhat)
        std::strncpy(m_szFindWhat, lpszFindWhat, sizeof m_szFindWhat - 1);
    if (lpszReplaceWith)
        std::strncpy(m_szReplaceWith, lpszReplaceWith, sizeof m_szReplaceWith - 1);
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    HWND owner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // Messages go to the parent's top-level window; with no parent and no main window this is null
    // and the call fails with CDERR_DIALOGFAILURE.
    m_fr.hwndOwner = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
    // Registered before creation and removed again if creation fails.
    Notifiers()[&m_fr] = this;
    // The MFC creation hook attaches the window made during the call to this object; it is undone
    // on both paths.
    AfxHookWindowCreate(this);
    HWND hWnd = bFindDialogOnly ? ::FindTextA(&m_fr) : ::ReplaceTextA(&m_fr);
    AfxUnhookWindowCreate();
    if (!hWnd) {
        Notifiers().erase(&m_fr);
        // A window attached before creation failed is detached so that the object holds no handle.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    return TRUE;
}

// Returns null for an lParam that is not the record of a live dialog object.
CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
    auto it = Notifiers().find(reinterpret_cast<const FINDREPLACE*>(lParam));
    return it == Notifiers().end() ? nullptr : it->second;
}

// The dialog procedure answers its own buttons and closes the dialog.
void CFindReplaceDialog::OnOK() { Default(); }
void CFindReplaceDialog::OnCancel() { Default(); }

// The object is made with new and lives as long as its window: its map entry is removed first,
// then the object.
void CFindReplaceDialog::PostNcDestroy() {
    Notifiers().erase(&m_fr);
    delete this;
}
