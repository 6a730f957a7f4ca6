/*
 * Two modeless dialogs search, or search and replace, in the CScintillaWnd held in m_pEditor. They
 * share the helpers below and two histories kept for the life of the process. The checkboxes
 * become a flag word through SearchFlags, which is passed to the editor before each search. Every
 * searched text is recorded in the find history and every replacement in the replace history, and
 * the combos are refilled from those histories at init, newest first. Closing destroys the window;
 * PostNcDestroy then clears the owner's pointer and deletes the object, so each dialog must be
 * created with new.
 */
#include "framework/windows/find_replace_dlg.h"

#include "framework/app/based_app.h"
#include "framework/windows/find_replace_resources.h"
#include "framework/windows/input_dlgs.h"

namespace {

constexpr UINT kReplaceAllIcon = 184;
constexpr UINT kReplaceIcon = 185;
constexpr UINT kFindNextIcon = 186;
constexpr UINT kFindPreviousIcon = 187;

// Bits OR'ed together by SearchFlags.
constexpr DWORD kWholeWord = 2;
constexpr DWORD kMatchCase = 4;
constexpr DWORD kRegularExpression = 0x200000;

CString Translate(LPCTSTR text) {
    CBasedApp* app = GetBasedApp();
    // Without an application object the text is shown untranslated.
    return app ? app->TranslateUiText(text) : CString(text);
}

DWORD SearchFlags(int matchCase, int regularExpressions, int wholeWords) {
    // Nonzero arguments set bits: match case plus whole words gives 4 | 2 = 6.
    return (wholeWords ? kWholeWord : 0) | (matchCase ? kMatchCase : 0) | (regularExpressions ? kRegularExpression : 0);
}

// A text already in the history is not added again; a new one goes to the end of the
// history and the top of the list.
void AddToHistory(CStringArray& history, CComboBox& combo, const CString& text) {
    // A linear scan with exact, case-sensitive CString comparison.
    for (INT_PTR i = 0; i < history.GetSize(); ++i)
        if (history[i] == text)
            return;
    history.Add(text);
    // The history grows at its end while the combo gains the item at its top, so both put the
    // newest entry where FillFromHistory expects it.
    combo.InsertString(0, text);
}

void FillFromHistory(CComboBox& combo, const CStringArray& history) {
    combo.ResetContent();
    // Walks from the last entry back, so the newest text comes first in the combo.
    for (INT_PTR i = history.GetSize() - 1; i >= 0; --i)
        combo.AddString(history[i]);
}

// A 16 x 16 icon and a tooltip in the user's language.
void SetUpButton(CButtonST& button, UINT iconId, LPCTSTR tooltip) {
    SetUpIconButton(button, iconId, Translate(tooltip));
}

void SetTexts(CWnd& dialog, std::initializer_list<std::pair<int, LPCTSTR>> texts) {
    // An id with no control in the template is skipped.
    for (const auto& [id, text] : texts)
        if (CWnd* item = dialog.GetDlgItem(id))
            item->SetWindowText(Translate(text));
}

// A one-line selection becomes the text to search for.
void TakeSelection(CScintillaWnd* editor, CComboBox& combo) {
    CString selected = editor->GetSelectedText();
    // A selection with a line break leaves the combo's text unchanged, while an empty selection
    // sets it to empty.
    if (selected.Find('\r') < 0 && selected.Find('\n') < 0)
        combo.SetWindowText(selected);
}

// A closed dialog clears the owner's pointer to it and deletes itself.
template <class Dialog>
void ForgetAndDelete(Dialog* dialog, Dialog** ownerPointer) {
    // Cleared only while the owner still points at this dialog, so a pointer the owner has already
    // changed is left alone.
    if (ownerPointer && *ownerPointer == dialog)
        *ownerPointer = nullptr;
    delete dialog;
}

CString ComboText(CComboBox& combo) {
    CString text;
    combo.GetWindowText(text);
    return text;
}

void Search(CScintillaWnd* editor, CComboBox& combo, DWORD flags, bool forward) {
    // Takes the combo's edit text, which may be typed and need not be an item in the list.
    const CString text = ComboText(combo);
    AddToHistory(GetFindHistory(), combo, text);
    // Flags are set just before the search, so the checkbox state at this click applies.
    editor->SetSearchFlags(flags);
    const BOOL found = forward ? editor->SearchForward(text) : editor->SearchBackward(text);
    if (!found)
        ::MessageBeep(0);
}

}  // namespace

CStringArray& GetFindHistory() {
    // A function-local static built on first use, shared by both dialogs.
    static CStringArray history;
    return history;
}

CStringArray& GetReplaceHistory() {
    static CStringArray history;
    return history;
}

BEGIN_MESSAGE_MAP(CFindDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_FIND_NEXT, &CFindDlg::OnFindNext)
    ON_BN_CLICKED(IDC_FIND_PREVIOUS, &CFindDlg::OnFindPrevious)
END_MESSAGE_MAP()

CFindDlg::CFindDlg(CWnd* parent) : CBaseDlg(IDD_FIND, parent) { m_strName = "CFindDlg"; }

void CFindDlg::DoDataExchange(CDataExchange* dx) {
    CBaseDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_SEARCH_TEXT, m_cSearchText);
    DDX_Control(dx, IDOK, m_btnClose);
    DDX_Control(dx, IDC_FIND_NEXT, m_btnFindNext);
    DDX_Control(dx, IDC_FIND_PREVIOUS, m_btnFindPrevious);
    DDX_Check(dx, IDC_MATCH_CASE, m_bMatchCase);
    DDX_Check(dx, IDC_REGULAR_EXPRESSIONS, m_bRegularExpressions);
    DDX_Check(dx, IDC_WHOLE_WORDS, m_bWholeWords);
}

BOOL CFindDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    // The dialog's init returns InitTexts' result; TRUE leaves the focus to the system.
    return InitTexts();
}

BOOL CFindDlg::InitTexts() {
    SetWindowText(Translate("Search"));
    SetTexts(*this, {{IDOK, "Close"},
                     {IDC_FIND_NEXT, "Find Next"},
                     {IDC_FIND_PREVIOUS, "Find Previous"},
                     {IDC_SEARCH_LABEL, "Search for:"},
                     {IDC_OPTIONS_GROUP, "Options"},
                     {IDC_MATCH_CASE, "Match Case"},
                     {IDC_WHOLE_WORDS, "Match whole words only"},
                     {IDC_REGULAR_EXPRESSIONS, "Regular expressions"}});
    SetUpButton(m_btnClose, IDI_CLOSE_CANCEL, "Close this dialog");
    SetUpButton(m_btnFindNext, kFindNextIcon, "Find Next");
    SetUpButton(m_btnFindPrevious, kFindPreviousIcon, "Find Previous");
    // m_pEditor must be set before the window is created; otherwise the histories and the
    // selection are not loaded.
    if (m_pEditor) {
        FillFromHistory(m_cSearchText, GetFindHistory());
        TakeSelection(m_pEditor, m_cSearchText);
    }
    return TRUE;
}

void CFindDlg::Search(bool forward) {
    // Reads the checkbox states before the editor check.
    UpdateData(TRUE);
    if (!m_pEditor)
        return;
    ::Search(m_pEditor, m_cSearchText, SearchFlags(m_bMatchCase, m_bRegularExpressions, m_bWholeWords), forward);
}

void CFindDlg::OnFindNext() { Search(true); }
void CFindDlg::OnFindPrevious() { Search(false); }
// A modeless dialog is closed by destroying its window, for both Enter and Escape.
void CFindDlg::OnOK() { DestroyWindow(); }
void CFindDlg::OnCancel() { DestroyWindow(); }

void CFindDlg::PostNcDestroy() {
    // The object is deleted last; nothing may touch a member after this call.
    CBaseDlg::PostNcDestroy();
    ForgetAndDelete(this, m_ppOwnerPointer);
}

// IDOK, the Close button, is routed to OnCancel, so it also destroys the modeless window.
BEGIN_MESSAGE_MAP(CReplaceDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_FIND_NEXT, &CReplaceDlg::OnFindNext)
    ON_BN_CLICKED(IDC_FIND_PREVIOUS, &CReplaceDlg::OnFindPrevious)
    ON_BN_CLICKED(IDC_REPLACE, &CReplaceDlg::OnReplace)
    ON_BN_CLICKED(IDC_REPLACE_ALL, &CReplaceDlg::OnReplaceAll)
    ON_BN_CLICKED(IDC_SELECTION_ONLY, &CReplaceDlg::OnSelectionOnly)
    ON_BN_CLICKED(IDOK, &CReplaceDlg::OnCancel)
END_MESSAGE_MAP()

CReplaceDlg::CReplaceDlg(CWnd* parent) : CBaseDlg(IDD_REPLACE, parent) { m_strName = "CReplaceDlg"; }

void CReplaceDlg::DoDataExchange(CDataExchange* dx) {
    CBaseDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_SEARCH_TEXT, m_cSearchText);
    DDX_Control(dx, IDC_REPLACE_TEXT, m_cReplaceText);
    DDX_Check(dx, IDC_MATCH_CASE, m_bMatchCase);
    DDX_Check(dx, IDC_REGULAR_EXPRESSIONS, m_bRegularExpressions);
    DDX_Check(dx, IDC_WHOLE_WORDS, m_bWholeWords);
    DDX_Check(dx, IDC_SELECTION_ONLY, m_bSelectionOnly);
    DDX_Control(dx, IDC_REPLACE, m_btnReplace);
    DDX_Control(dx, IDC_FIND_NEXT, m_btnFindNext);
    DDX_Control(dx, IDC_FIND_PREVIOUS, m_btnFindPrevious);
    DDX_Control(dx, IDC_REPLACE_ALL, m_btnReplaceAll);
    DDX_Control(dx, IDOK, m_btnClose);
}

BOOL CReplaceDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    return InitTexts();
}

BOOL CReplaceDlg::InitTexts() {
    SetWindowText(Translate("Replace"));
    SetTexts(*this, {{IDOK, "Close"},
                     {IDC_REPLACE, "Replace"},
                     {IDC_FIND_NEXT, "Find Next"},
                     {IDC_FIND_PREVIOUS, "Find Previous"},
                     {IDC_REPLACE_ALL, "Replace All"},
                     {IDC_SEARCH_LABEL, "Search for:"},
                     {IDC_REPLACE_LABEL, "Replace with:"},
                     {IDC_OPTIONS_GROUP, "Options"},
                     {IDC_MATCH_CASE, "Match Case"},
                     {IDC_WHOLE_WORDS, "Match whole words only"},
                     {IDC_REGULAR_EXPRESSIONS, "Regular expressions"},
                     {IDC_SELECTION_ONLY, "Replace in selection only"}});
    SetUpButton(m_btnClose, IDI_CLOSE_CANCEL, "Close this dialog");
    SetUpButton(m_btnReplace, kReplaceIcon, "Replace selected");
    SetUpButton(m_btnFindNext, kFindNextIcon, "Find Next");
    SetUpButton(m_btnFindPrevious, kFindPreviousIcon, "Find Previous");
    SetUpButton(m_btnReplaceAll, kReplaceAllIcon, "Replace All");
    if (m_pEditor) {
        FillFromHistory(m_cSearchText, GetFindHistory());
        FillFromHistory(m_cReplaceText, GetReplaceHistory());
        TakeSelection(m_pEditor, m_cSearchText);
    }
    return TRUE;
}

DWORD CReplaceDlg::Flags() const { return SearchFlags(m_bMatchCase, m_bRegularExpressions, m_bWholeWords); }

void CReplaceDlg::Search(bool forward) {
    // Remembers the direction for OnReplace, even when the search itself is skipped.
    m_nDirection = forward ? 1 : 0;
    UpdateData(TRUE);
    // In selection-only mode single-step search is ignored; OnSelectionOnly also disables its
    // buttons.
    if (!m_pEditor || m_bSelectionOnly)
        return;
    ::Search(m_pEditor, m_cSearchText, Flags(), forward);
}

void CReplaceDlg::OnFindNext() { Search(true); }
void CReplaceDlg::OnFindPrevious() { Search(false); }

void CReplaceDlg::OnReplace() {
    UpdateData(TRUE);
    if (!m_pEditor)
        return;
    m_pEditor->SetSearchFlags(Flags());
    // The selection bounds are read before the replacement changes the text.
    const LONG start = m_pEditor->GetSelectionStart();
    const LONG end = m_pEditor->GetSelectionEnd();
    const CString replacement = ComboText(m_cReplaceText);
    m_pEditor->ReplaceSearchedText(replacement);
    AddToHistory(GetReplaceHistory(), m_cReplaceText, replacement);
    // After replacing, the search goes on from the old selection's end when moving forward, or
    // from its start when moving backward.
    if (m_nDirection == 1) {
        m_pEditor->GotoPosition(end);
        // OnFindNext reads the fields again and records the search text.
        OnFindNext();
    } else {
        m_pEditor->GotoPosition(start);
        OnFindPrevious();
    }
}

void CReplaceDlg::OnReplaceAll() {
    UpdateData(TRUE);
    if (!m_pEditor)
        return;
    const CString search = ComboText(m_cSearchText);
    const CString replacement = ComboText(m_cReplaceText);
    // An empty search text would match everywhere without moving on.
    if (search.IsEmpty()) {
        ::MessageBeep(0);
        return;
    }
    m_pEditor->SetSearchFlags(Flags());
    m_pEditor->ReplaceAll(search, replacement, m_bSelectionOnly);
    // Histories are updated only after a replace-all with a non-empty search text.
    AddToHistory(GetFindHistory(), m_cSearchText, search);
    AddToHistory(GetReplaceHistory(), m_cReplaceText, replacement);
}

void CReplaceDlg::OnSelectionOnly() {
    UpdateData(TRUE);
    // Only the step-by-step buttons depend on the mode; Replace All stays enabled.
    const BOOL enable = m_bSelectionOnly ? FALSE : TRUE;
    m_btnFindNext.EnableWindow(enable);
    m_btnFindPrevious.EnableWindow(enable);
    m_btnReplace.EnableWindow(enable);
}

void CReplaceDlg::OnCancel() { DestroyWindow(); }

void CReplaceDlg::PostNcDestroy() {
    CBaseDlg::PostNcDestroy();
    // Same ownership rule as CFindDlg: clear the owner's pointer, then delete.
    ForgetAndDelete(this, m_ppOwnerPointer);
}
