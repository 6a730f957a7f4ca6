// Find and replace: a modeless dialog that tells its owner, through the registered
// message FINDMSGSTRING, what to look for and what to do (find the next match,
// replace it, replace all) and when it closes. CFindReplaceDialog is its class-library
// object, made with new and deleted when its window goes.
#pragma once

#include "platform/mfc/common_dialogs.h"
#include "platform/mfc/hides_base_create.h"

#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_SHOWHELP 0x00000080
#define FR_ENABLEHOOK 0x00000100
#define FR_ENABLETEMPLATE 0x00000200
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_ENABLETEMPLATEHANDLE 0x00002000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000

#define FRERR_BUFFERLENGTHZERO 0x4001
#ifndef CDERR_STRUCTSIZE
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#endif

#define FINDMSGSTRINGA "commdlg_FindReplace"
#define FINDMSGSTRING FINDMSGSTRINGA

typedef UINT_PTR(CALLBACK* LPFRHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagFINDREPLACEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    DWORD Flags;
    LPSTR lpstrFindWhat;
    LPSTR lpstrReplaceWith;
    WORD wFindWhatLen;
    WORD wReplaceWithLen;
    LPARAM lCustData;
    LPFRHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
} FINDREPLACEA, FINDREPLACE, *LPFINDREPLACEA, *LPFINDREPLACE;
// The size a caller puts in lStructSize: the record's 32-bit layout.
constexpr DWORD kFindReplaceSize = 40;

// The modeless "Find" and "Replace" dialogs, shown at once; NULL when the record is
// unusable (CommDlgExtendedError tells why). The owner's message loop passes the
// dialog's messages through IsDialogMessage so that its keys work.
HWND FindTextA(LPFINDREPLACEA lpfr);
HWND ReplaceTextA(LPFINDREPLACEA lpfr);
inline HWND FindText(LPFINDREPLACEA lpfr) { return FindTextA(lpfr); }
inline HWND ReplaceText(LPFINDREPLACEA lpfr) { return ReplaceTextA(lpfr); }

class CFindReplaceDialog : public CCommonDialog {
    DECLARE_DYNAMIC(CFindReplaceDialog)
public:
    CFindReplaceDialog();
    // Makes and shows the dialog, owned by the parent's top-level window (the main
    // window without one).
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(BOOL bFindDialogOnly, LPCTSTR lpszFindWhat, LPCTSTR lpszReplaceWith = nullptr,
                DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);
    AFX_HIDES_BASE_CREATE_END

    // The dialog that sent a FINDMSGSTRING message, from its lParam.
    static CFindReplaceDialog* GetNotifier(LPARAM lParam);

    CString GetFindString() const { return m_fr.lpstrFindWhat; }
    CString GetReplaceString() const { return m_fr.lpstrReplaceWith; }
    BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
    BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
    BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
    BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
    BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
    BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
    BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

    FINDREPLACE m_fr;

    // The dialog's own buttons answer these; the object does not end the dialog itself.
    void OnOK() override;
    void OnCancel() override;

protected:
    void PostNcDestroy() override;

    char m_szFindWhat[128];
    char m_szReplaceWith[128];
};

namespace corvale::mfc {
// Control ids of the dialog, for whoever drives it as a person would.
constexpr WORD kFindWhatId = 1152;
constexpr WORD kReplaceWithId = 1153;
constexpr WORD kFindWholeWordId = 1040;
constexpr WORD kFindMatchCaseId = 1041;
constexpr WORD kFindUpId = 1056;
constexpr WORD kFindDownId = 1057;
constexpr WORD kFindNextId = IDOK;
constexpr WORD kReplaceId = 1024;
constexpr WORD kReplaceAllId = 1025;
constexpr WORD kFindHelpId = 1038;
}  // namespace corvale::mfc
