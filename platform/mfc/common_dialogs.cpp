/*
 * Implements the common dialogs for files, colours, fonts and printing, as C-style functions and
 * as class wrappers over them. Each function first asks TakeAnswer for a scripted answer and
 * applies it to the caller's structure; only when there is none does it show a real dialog window.
 * Every outcome is recorded in one file-level error value that CommDlgExtendedError reads back.
 * Each wrapper fills its structure in the constructor, and DoModal brackets the C call with
 * PreModal and PostModal. CFileDialog passes itself to its hook procedure through a thread-local
 * pointer so it can take over the hook window, then reads single or multiple selections from the
 * returned buffer.
 */
#include "platform/mfc/common_dialogs.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/file_api.h"
#include "platform/core/user_folders.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/printing.h"
#include "platform/mfc/dc.h"
#include "platform/core/linux_path.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/print_dialog_window.h"
#include "platform/mfc/color_dialog_window.h"
#include "platform/mfc/font_dialog_window.h"
#include "platform/mfc/file_dialog_window.h"
#include "platform/user/test_answers.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace {

// Shared by every dialog function in this file and by SetCommonDialogError; it is one value for
// the whole process, not one per thread.
DWORD g_lastCommonDialogError = 0;

// Only attributes are checked, so an existing folder also counts as existing.
bool FileExists(const CString& path) { return ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// Position of the file name in a path, after its last separator.
int NameOffset(const std::string& path) {
    // Scans from the end so the last separator wins; "docs/a.txt" gives 5, and a bare "a.txt"
    // gives 0.
    for (int i = static_cast<int>(path.size()) - 1; i >= 0; --i)
        if (corvale::IsPathSeparator(path[static_cast<size_t>(i)]))
            return i + 1;
    return 0;
}

// Position of the extension (after the dot) in a path, or the path's length when none.
int ExtensionOffset(const std::string& path) {
    // A dot before the name's start belongs to a folder and is ignored: "my.dir/file" gives 11
    // (its length), while "a/b.txt" gives 4.
    int name = NameOffset(path);
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || static_cast<int>(dot) < name)
        return static_cast<int>(path.size());
    return static_cast<int>(dot) + 1;
}

}  // namespace

DWORD CommDlgExtendedError() { return g_lastCommonDialogError; }
void corvale::mfc::SetCommonDialogError(DWORD error) { g_lastCommonDialogError = error; }

// Fills the caller's OPENFILENAME from a newline-separated list of paths, applying the same size
// checks and prompts a dialog would; nothing is written to lpstrFile until every check has passed.
BOOL corvale::mfc::ApplyFileDialogAnswer(LPOPENFILENAME lpofn, BOOL bOpen, const CString& answer) {
    g_lastCommonDialogError = 0;
    std::vector<std::string> names;
    std::string all(static_cast<LPCTSTR>(answer));
    size_t start = 0;
    // The `<=` lets a final line without a newline be read; empty lines are dropped, so "a\n\nb\n"
    // yields the two names a and b.
    while (start <= all.size()) {
        size_t newline = all.find('\n', start);
        std::string one = all.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
        if (!one.empty())
            names.push_back(one);
        if (newline == std::string::npos)
            break;
        start = newline + 1;
    }
    // An answer holding only newlines or nothing chooses no file and is refused as an invalid
    // name.
    if (names.empty()) {
        g_lastCommonDialogError = FNERR_INVALIDFILENAME;
        return FALSE;
    }
    // Only an open dialog chooses several files; a save dialog names one.
    if (names.size() > 1 && (!(lpofn->Flags & OFN_ALLOWMULTISELECT) || !bOpen))
        names.resize(1);
    for (std::string& name : names) {
        // A name typed without an extension gets the default one.
        if (lpofn->lpstrDefExt && *lpofn->lpstrDefExt && ExtensionOffset(name) == static_cast<int>(name.size())) {
            std::string ext = lpofn->lpstrDefExt;
            if (ext.rfind("*.", 0) == 0)
                ext = ext.substr(2);
            if (!ext.empty() && ext[0] == '.')
                ext = ext.substr(1);
            if (!ext.empty() && ext.find('*') == std::string::npos)
                name += "." + ext;
        }
    }

    std::string result;
    bool explorer = (lpofn->Flags & OFN_EXPLORER) != 0;
    if (names.size() == 1) {
        result = names[0];
        result.push_back('\0');
    } else {
        // The folder of the first file, then every name; explorer style separates with
        // NULs and ends with two, the old style with blanks.
        std::string folder = names[0].substr(0, static_cast<size_t>(std::max(NameOffset(names[0]) - 1, 0)));
        result = folder;
        for (const std::string& name : names) {
            result.push_back(explorer ? '\0' : ' ');
            result += name.substr(static_cast<size_t>(NameOffset(name)));
        }
        result.push_back('\0');
        if (explorer)
            result.push_back('\0');
    }
    // A choice the caller's buffer cannot hold is refused before any question about it.
    if (!lpofn->lpstrFile || result.size() > lpofn->nMaxFile) {
        g_lastCommonDialogError = FNERR_BUFFERTOOSMALL;
        // The first two bytes tell the size needed, as the system's dialog does.
        if (lpofn->lpstrFile && lpofn->nMaxFile >= 2) {
            // The size is capped at 0xFFFF because only one WORD is written.
            WORD needed = static_cast<WORD>(std::min<size_t>(result.size(), 0xFFFF));
            std::memcpy(lpofn->lpstrFile, &needed, sizeof needed);
        }
        return FALSE;
    }
    // The first missing file, or the first replacement the user declines, refuses the whole choice
    // and leaves the error value at 0, as a cancel would.
    for (const std::string& name : names) {
        if (bOpen && (lpofn->Flags & OFN_FILEMUSTEXIST) && !FileExists(name.c_str())) {
            CString prompt;
            prompt.Format("%s\nFile not found.\nCheck the file name and try again.", name.c_str());
            AfxShowMessageBox(lpofn->hwndOwner, prompt, lpofn->lpstrTitle ? lpofn->lpstrTitle : "Open",
                              kMbOk | kMbIconExclamation);
            return FALSE;
        }
        if (!bOpen && (lpofn->Flags & OFN_OVERWRITEPROMPT) && FileExists(name.c_str())) {
            CString prompt;
            prompt.Format("%s already exists.\nDo you want to replace it?", name.c_str());
            if (AfxShowMessageBox(lpofn->hwndOwner, prompt, lpofn->lpstrTitle ? lpofn->lpstrTitle : "Save As",
                                  kMbYesNo | kMbIconExclamation) != kIdYes)
                return FALSE;
        }
    }
    std::memcpy(lpofn->lpstrFile, result.data(), result.size());
    if (names.size() == 1) {
        // For "docs/a.txt" these are 5 and 7; a name without an extension gets its own length,
        // which points at the terminating NUL.
        lpofn->nFileOffset = static_cast<WORD>(NameOffset(names[0]));
        lpofn->nFileExtension = static_cast<WORD>(ExtensionOffset(names[0]));
        if (lpofn->lpstrFileTitle && lpofn->nMaxFileTitle > 0) {
            std::string title = names[0].substr(lpofn->nFileOffset);
            // The title is cut to fit, leaving room for its terminator.
            size_t n = std::min<size_t>(title.size(), lpofn->nMaxFileTitle - 1);
            std::memcpy(lpofn->lpstrFileTitle, title.data(), n);
            lpofn->lpstrFileTitle[n] = '\0';
        }
    } else {
        // When the first name has a folder, this equals the folder's length plus one, where the
        // first name begins in the buffer: 4 for "c/d/x.txt". No single extension applies to
        // several files, so nFileExtension is 0.
        lpofn->nFileOffset = static_cast<WORD>(NameOffset(names[0]));
        lpofn->nFileExtension = 0;
    }
    return TRUE;
}

namespace {

// The caller's current file name is offered as the initial text, and the title falls back to
// "Open" or "Save As".
BOOL RunFileDialog(LPOPENFILENAME lpofn, BOOL bOpen) {
    corvale::user::ScriptedAnswer answer;
    std::string title = lpofn->lpstrTitle ? lpofn->lpstrTitle : (bOpen ? "Open" : "Save As");
    if (corvale::user::TakeAnswer(corvale::user::ModalKind::FileDialog, lpofn->lpstrFile ? lpofn->lpstrFile : "",
                                  title, lpofn->Flags, &answer)) {
        // A scripted answer other than IDOK acts as a cancel, so the error value is cleared.
        if (answer.result != IDOK) {
            g_lastCommonDialogError = 0;
            return FALSE;
        }
        return ApplyFileDialogAnswer(lpofn, bOpen, answer.text.c_str());
    }
    switch (ShowFileDialog(lpofn, bOpen)) {
    case FileDialogOutcome::Chosen: return TRUE;
    case FileDialogOutcome::Cancelled: g_lastCommonDialogError = 0; return FALSE;
    case FileDialogOutcome::Refused: return FALSE;  // the rules told why
    case FileDialogOutcome::NotShown: break;
    }
    // Reached only when no dialog could be shown.
    g_lastCommonDialogError = CDERR_DIALOGFAILURE;
    return FALSE;
}

}  // namespace

// Both entry points share RunFileDialog; the flag alone chooses open or save behaviour.
BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn) { return RunFileDialog(lpofn, TRUE); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn) { return RunFileDialog(lpofn, FALSE); }

// Template ID 0 gives no dialog resource; the windows come from the C-style functions.
CCommonDialog::CCommonDialog(CWnd* pParentWnd) : CDialog(static_cast<UINT>(0), pParentWnd) {}

// The trailing DWORD is accepted and ignored. OFN_EXPLORER is always added, so several chosen
// files come back NUL-separated, and OFN_ENABLEHOOK makes DoModal install HookProc.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD)
    : CCommonDialog(pParentWnd), m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_szFileTitle{}, m_szFileName{} {
    m_ofn.lStructSize = kOpenFileNameSize;
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = sizeof m_szFileName;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
    m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
    if (lpszDefExt) {
        m_strDefExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFileName) {
        // A longer initial name is cut to the buffer's size minus one, and the terminator is
        // written explicitly because strncpy omits it when it truncates.
        std::strncpy(m_szFileName, lpszFileName, sizeof m_szFileName - 1);
        m_szFileName[sizeof m_szFileName - 1] = '\0';
    }
    if (lpszFilter) {
        // "Name|*.ext|...||" becomes the NUL-separated list the dialog reads.
        m_strFilter = lpszFilter;
        std::string filter(static_cast<LPCTSTR>(m_strFilter));
        for (char& c : filter)
            if (c == '|')
                c = '\0';
        // The length is passed explicitly because the filter now holds embedded NULs;
        // "Text|*.txt||" becomes "Text\0*.txt\0\0", which a NUL-terminated copy would cut after
        // "Text".
        m_strFilter = CString(filter.data(), static_cast<int>(filter.size()));
        m_ofn.lpstrFilter = m_strFilter;
    }
}

CFileDialog::~CFileDialog() = default;

namespace {
// The file dialog whose hook window is about to be made on this thread.
thread_local CFileDialog* t_fileDialogStarting = nullptr;

// Asks the running dialog (the hook window's parent) for a path.
CString AskRunningDialog(HWND hookWindow, UINT message) {
    // The first message, with a zero size, returns the length needed; the second fills a buffer of
    // that length. A result of zero or less gives an empty string.
    HWND dialog = ::GetParent(hookWindow);
    LRESULT needed = dialog ? ::SendMessage(dialog, message, 0, 0) : 0;
    if (needed <= 0)
        return CString();
    std::string text(static_cast<size_t>(needed), '\0');
    ::SendMessage(dialog, message, static_cast<WPARAM>(needed), reinterpret_cast<LPARAM>(text.data()));
    return CString(text.c_str());
}
}  // namespace

// Only WM_INITDIALOG is handled; returning 0 for every other message leaves it to the dialog.
UINT_PTR CALLBACK CFileDialog::HookProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG)
        return 0;
    // The object takes over the hook window, whose parent is the dialog itself.
    CFileDialog* pDlg = t_fileDialogStarting;
    // The pointer is cleared once it is taken, so a later hook window on this thread is not bound
    // to the same object.
    t_fileDialogStarting = nullptr;
    if (!pDlg)
        return TRUE;
    pDlg->SubclassWindow(hWnd);
    return pDlg->OnInitDialog();
}

INT_PTR CFileDialog::DoModal() {
    // Without a parent the dialog is owned, as any dialog, by the main window, which it
    // disables while it runs.
    m_ofn.hwndOwner = PreModal();
    // A caller's own hook is kept; HookProc is installed only when none was given.
    if ((m_ofn.Flags & OFN_ENABLEHOOK) && !m_ofn.lpfnHook)
        m_ofn.lpfnHook = &CFileDialog::HookProc;
    // The outer value is saved and restored so a file dialog opened while another is starting on
    // this thread does not lose that one's pointer.
    CFileDialog* pOuter = t_fileDialogStarting;
    // When another hook is in use, HookProc never runs, so no object is left waiting to be picked
    // up.
    t_fileDialogStarting = m_ofn.lpfnHook == &CFileDialog::HookProc ? this : nullptr;
    BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    t_fileDialogStarting = pOuter;
    PostModal();
    // The hook window went with the dialog; the object lets go of its handle.
    if (m_hWnd)
        Detach();
    // Only IDOK or IDCANCEL comes back; why a call failed is read from CommDlgExtendedError.
    return ok ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pNotify = reinterpret_cast<OFNOTIFY*>(lParam);
    UINT code = pNotify->hdr.code;
    // CDN codes count downward, so CDN_FIRST is the larger; any code outside CDN_LAST through
    // CDN_FIRST goes to the base class.
    if (code > CDN_FIRST || code < CDN_LAST)
        return CCommonDialog::OnNotify(wParam, lParam, pResult);
    // A handler in the message map answers before the overridables.
    AFX_NOTIFY notify{pResult, &pNotify->hdr};
    *pResult = 0;
    // The notification is routed as a command made of the code and WM_NOTIFY, so a message-map
    // entry for it takes precedence over the virtual calls below.
    if (OnCmdMsg(static_cast<UINT>(pNotify->hdr.idFrom), MAKELONG(code, WM_NOTIFY), &notify, nullptr))
        return TRUE;
    switch (code) {
    case CDN_INITDONE: OnInitDone(); break;
    case CDN_SELCHANGE: OnFileNameChange(); break;
    case CDN_FOLDERCHANGE: OnFolderChange(); break;
    case CDN_FILEOK:
        *pResult = OnFileNameOK();
        ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, *pResult);
        break;
    default: break;
    }
    return TRUE;
}

// While a single-selection explorer dialog runs, its current text is asked for live; with multiple
// selection this always returns the first path from the buffer; otherwise it returns the buffer
// unchanged.
CString CFileDialog::GetPathName() const {
    // While the dialog runs, the name is the one it shows.
    if (m_hWnd && (m_ofn.Flags & OFN_EXPLORER) && !(m_ofn.Flags & OFN_ALLOWMULTISELECT))
        return AskRunningDialog(m_hWnd, CDM_GETFILEPATH);
    if (m_ofn.Flags & OFN_ALLOWMULTISELECT) {
        POSITION pos = GetStartPosition();
        return pos ? GetNextPathName(pos) : CString();
    }
    return m_ofn.lpstrFile;
}

CString CFileDialog::GetFileName() const {
    CString path = GetPathName();
    // For "docs/a.txt" this gives "a.txt".
    return path.Mid(NameOffset(static_cast<LPCTSTR>(path)));
}

CString CFileDialog::GetFileExt() const {
    std::string path(static_cast<LPCTSTR>(GetPathName()));
    int ext = ExtensionOffset(path);
    // The extension has no dot: "docs/a.txt" gives "txt", and a name without a dot gives an empty
    // string.
    return ext >= static_cast<int>(path.size()) ? CString() : CString(path.c_str() + ext);
}

CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    // Only the last dot is cut: "a.tar.gz" gives "a.tar".
    int dot = name.ReverseFind('.');
    return dot == -1 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const {
    if (m_hWnd && (m_ofn.Flags & OFN_EXPLORER))
        return AskRunningDialog(m_hWnd, CDM_GETFOLDERPATH);
    CString path = GetPathName();
    int offset = NameOffset(static_cast<LPCTSTR>(path));
    // "docs/a.txt" gives "docs"; a path with no separator gives an empty folder.
    return offset > 0 ? path.Left(offset - 1) : CString();
}

POSITION CFileDialog::GetStartPosition() const {
    // The position is a pointer into lpstrFile itself, and it is null when the buffer is empty.
    return m_ofn.lpstrFile && m_ofn.lpstrFile[0] ? reinterpret_cast<POSITION>(m_ofn.lpstrFile) : nullptr;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const char* base = m_ofn.lpstrFile;
    const char* p = reinterpret_cast<const char*>(pos);
    bool explorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
    char separator = explorer ? '\0' : ' ';
    // A single file: the whole buffer is its path.
    const char* endFirst = base;
    // This finds where the first entry ends, which is the folder when several files were chosen.
    while (*endFirst && *endFirst != separator)
        ++endFirst;
    // In explorer style a single path ends with a NUL that no other name follows; for several
    // files the byte after the folder's NUL starts a name.
    if (p == base && (*endFirst == '\0' && (!explorer || endFirst[1] == '\0'))) {
        pos = nullptr;
        return CString(base);
    }
    CString folder(base, static_cast<int>(endFirst - base));
    // The first call starts at the buffer and moves past the folder to the first name.
    if (p == base)
        p = endFirst + 1;
    const char* end = p;
    while (*end && *end != separator)
        ++end;
    CString name(p, static_cast<int>(end - p));
    // Tracing "c/d\0x\0y\0\0": the first call returns "c/d/x" and points at "y", and the second
    // returns "c/d/y" and sets the position to null at the double NUL.
    if (*end == '\0' && (!explorer || end[1] == '\0'))
        pos = nullptr;
    else if (explorer)
        pos = reinterpret_cast<POSITION>(const_cast<char*>(end + 1));
    else
        pos = *end ? reinterpret_cast<POSITION>(const_cast<char*>(end + 1)) : nullptr;
    // Folder and name are always joined with a forward slash.
    return folder + "/" + name;
}

void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
// Returning FALSE accepts the chosen name.
BOOL CFileDialog::OnFileNameOK() { return FALSE; }

// ---- colours, fonts and printers ----

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {

// Only the exact form "#RRGGBB" is taken, and any trailing non-hex character fails through end:
// "#FF8000" gives RGB(255, 128, 0).
bool ParseHexColor(const std::string& text, COLORREF* color) {
    if (text.size() != 7 || text[0] != '#')
        return false;
    char* end = nullptr;
    unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end)
        return false;
    *color = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}

// Empty fields are kept: "a,,b" gives three parts, and an empty text gives one empty part.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

}  // namespace

BOOL ChooseColorA(LPCHOOSECOLOR lpcc) {
    g_lastCommonDialogError = 0;
    corvale::user::ScriptedAnswer answer;
    if (!corvale::user::TakeAnswer(corvale::user::ModalKind::ColorDialog, "", "Color", lpcc->Flags, &answer)) {
        // No scripted answer: the person chooses in the dialog.
        INT_PTR result = corvale::mfc::RunColorDialog(lpcc);
        // The real dialog reports a failure to run as -1, which is kept apart from a cancel so
        // that only the failure sets an error.
        if (result == -1)
            g_lastCommonDialogError = CDERR_DIALOGFAILURE;
        return result == IDOK;
    }
    // A cancelled scripted answer returns FALSE with the error value still 0.
    if (answer.result != IDOK)
        return FALSE;
    COLORREF color = 0;
    if (!ParseHexColor(answer.text, &color)) {
        g_lastCommonDialogError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    lpcc->rgbResult = color;
    return TRUE;
}

namespace {

// The class library's hook for the colour and font dialogs: it leaves every message
// to the dialog, so the flag it sets never names a missing procedure.
UINT_PTR CALLBACK CommonDialogHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // namespace

// A hook is always enabled; the hook returns 0 for every message, leaving each one to the dialog.
CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_cc{} {
    m_cc.lStructSize = kChooseColorSize;
    m_cc.lpCustColors = GetSavedCustomColors();
    m_cc.Flags = dwFlags | CC_ENABLEHOOK;
    m_cc.lpfnHook = &CommonDialogHook;
    // An initial colour of 0 (black) is stored but not flagged, so it is treated the same as no
    // initial colour.
    if ((m_cc.rgbResult = clrInit) != 0)
        m_cc.Flags |= CC_RGBINIT;
}

COLORREF* CColorDialog::GetSavedCustomColors() {
    // The sixteen custom colours last the program's life, as the dialog's own do.
    static COLORREF custom[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    return custom;
}

// The colour, font and print dialogs, like the file dialog, belong to the main window
// when they have no parent, and disable it while they run.
INT_PTR CColorDialog::DoModal() {
    m_cc.hwndOwner = PreModal();
    INT_PTR result = ::ChooseColor(&m_cc) ? IDOK : IDCANCEL;
    PostModal();
    return result;
}

// A scripted answer has the form "Face,points" followed by optional "bold", "italic" or "#RRGGBB"
// fields; any other field is ignored.
BOOL ChooseFontA(LPCHOOSEFONT lpcf) {
    g_lastCommonDialogError = 0;
    corvale::user::ScriptedAnswer answer;
    // A caller may fill all 32 bytes of the face name without a terminator.
    std::string initial = lpcf->lpLogFont ? std::string(lpcf->lpLogFont->lfFaceName,
                                                        strnlen(lpcf->lpLogFont->lfFaceName, LF_FACESIZE))
                                          : std::string();
    if (!corvale::user::TakeAnswer(corvale::user::ModalKind::FontDialog, initial, "Font", lpcf->Flags, &answer)) {
        // No scripted answer: the person chooses in the dialog, which needs a LOGFONT
        // to fill.
        INT_PTR result = lpcf->lpLogFont ? corvale::mfc::RunFontDialog(lpcf) : -1;
        if (result == -1)
            g_lastCommonDialogError = CDERR_DIALOGFAILURE;
        return result == IDOK;
    }
    if (answer.result != IDOK)
        return FALSE;
    std::vector<std::string> parts = SplitCommas(answer.text);
    // The face name must fit in LF_FACESIZE with its terminator, so at most 31 characters.
    if (parts.size() < 2 || parts[0].empty() || parts[0].size() >= LF_FACESIZE || !lpcf->lpLogFont) {
        g_lastCommonDialogError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // atoi reads a leading number, so "12pt" gives 12, while "abc" gives 0 and is refused.
    int points = std::atoi(parts[1].c_str());
    if (points <= 0) {
        g_lastCommonDialogError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    LOGFONT& lf = *lpcf->lpLogFont;
    // Zeroing first both terminates and pads the face name, since the copy below never writes a
    // NUL.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, parts[0].data(), parts[0].size());
    // A negative height selects by character height in pixels at 96 dots per inch: 12 points gives
    // -MulDiv(12, 96, 72) = -16.
    lf.lfHeight = -::MulDiv(points, 96, 72);
    // Weight and italic are reset so that only the fields in this answer set them; other LOGFONT
    // fields keep their earlier values.
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = FALSE;
    for (size_t i = 2; i < parts.size(); ++i) {
        COLORREF color;
        if (parts[i] == "bold")
            lf.lfWeight = FW_BOLD;
        else if (parts[i] == "italic")
            lf.lfItalic = TRUE;
        else if ((lpcf->Flags & CF_EFFECTS) && ParseHexColor(parts[i], &color))
            lpcf->rgbColors = color;
    }
    // iPointSize is in tenths of a point, so 12 points stores 120.
    lpcf->iPointSize = points * 10;
    return TRUE;
}

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_cf{}, m_lf{} {
    m_cf.lStructSize = kChooseFontSize;
    m_cf.lpLogFont = &m_lf;
    m_cf.Flags = dwFlags | CF_ENABLEHOOK;
    m_cf.lpfnHook = &CommonDialogHook;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        // The structure reads the initial font only when this flag is set.
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    if (pdcPrinter) {
        // With a printer DC given, the dialog lists that printer's fonts.
        m_cf.hDC = pdcPrinter->m_hDC;
        m_cf.Flags |= CF_PRINTERFONTS;
    }
}

INT_PTR CFontDialog::DoModal() {
    m_cf.hwndOwner = PreModal();
    INT_PTR result = ::ChooseFont(&m_cf) ? IDOK : IDCANCEL;
    PostModal();
    return result;
}

// After a successful DoModal this copies out the font the dialog chose.
void CFontDialog::GetCurrentFont(LPLOGFONT lplf) { *lplf = m_lf; }

BOOL PrintDlgA(LPPRINTDLG lppd) {
    g_lastCommonDialogError = 0;
    // The printer as the user last set it up; without asking, documents go there.
    corvale::gdi::PrinterSettings settings = corvale::mfc::CurrentPrinterSettings();
    // With PD_RETURNDEFAULT nothing is asked, and the current settings are used as they are.
    if (!(lppd->Flags & PD_RETURNDEFAULT)) {
        corvale::user::ScriptedAnswer answer;
        const char* caption = (lppd->Flags & PD_PRINTSETUP) ? "Print Setup" : "Print";
        if (corvale::user::TakeAnswer(corvale::user::ModalKind::PrintDialog, "", caption, lppd->Flags, &answer)) {
            if (answer.result != IDOK)
                return FALSE;
            // A non-empty scripted text replaces the output folder; an empty one keeps the current
            // settings.
            if (!answer.text.empty())
                settings.outputFolder = answer.text;
        } else if (!corvale::mfc::RunPrintDialog(lppd, &settings)) {
            return FALSE;
        }
    }
    // Zero copies is read as one.
    if (lppd->nCopies == 0)
        lppd->nCopies = 1;
    if (lppd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        // PD_RETURNDC and PD_RETURNIC are served the same way, both with a full printer DC built
        // from the settings.
        lppd->hDC = corvale::gdi::CreatePrinterDC(settings);
        if (!lppd->hDC) {
            g_lastCommonDialogError = CDERR_DIALOGFAILURE;
            return FALSE;
        }
    }
    return TRUE;
}

// m_pd is a reference to m_pdActual, so both name one structure. PD_RETURNDC is always set, so
// every successful run leaves a DC in m_pd.hDC, which the destructor deletes.
CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pd(m_pdActual), m_pdActual{} {
    m_pd.lStructSize = kPrintDlgSize;
    m_pd.Flags = dwFlags | PD_RETURNDC;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    m_pd.nCopies = 1;
    m_pd.nFromPage = 1;
    m_pd.nToPage = 0xFFFF;
    m_pd.nMinPage = 1;
    // The page range starts at 1 through 0xFFFF, the full range of a WORD.
    m_pd.nMaxPage = 0xFFFF;
}

CPrintDialog::~CPrintDialog() {
    if (m_pd.hDC)
        ::DeleteDC(m_pd.hDC);
}

INT_PTR CPrintDialog::DoModal() {
    m_pd.hwndOwner = PreModal();
    if (m_pd.hDC) {
        ::DeleteDC(m_pd.hDC);
        m_pd.hDC = nullptr;
    }
    INT_PTR result = ::PrintDlg(&m_pd) ? IDOK : IDCANCEL;
    PostModal();
    return result;
}

BOOL CPrintDialog::GetDefaults() {
    // The flag is set only for this call and cleared again, so a later DoModal still asks.
    m_pd.Flags |= PD_RETURNDEFAULT;
    BOOL ok = ::PrintDlg(&m_pd);
    m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNDEFAULT);
    return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
    // The DC is stored in m_pd.hDC, so the destructor deletes it.
    return m_pd.hDC = corvale::gdi::CreatePrinterDC(corvale::mfc::CurrentPrinterSettings());
}

// The name is always the same PDF printer name, whatever the settings.
CString CPrintDialog::GetDeviceName() const { return corvale::gdi::kPdfPrinterName; }
