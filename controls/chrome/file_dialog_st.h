// The system's open and save dialogs and its folder browser, called directly: the
// object fills the file-name record itself and hands the chosen path back as text.
#pragma once

#include "afxdlgs.h"
#include "afxwin.h"
#include "shlobj.h"

class CFileDialogST {
public:
    enum { kBufferSize = 260 };

    CFileDialogST(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                  DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                  CWnd* pParentWnd = nullptr);
    // For SelectFolder alone.
    CFileDialogST();
    virtual ~CFileDialogST();
    CFileDialogST(const CFileDialogST&) = delete;
    CFileDialogST& operator=(const CFileDialogST&) = delete;

    // IDOK when the user chose a file, IDCANCEL otherwise (a failed dialog included).
    virtual int DoModal();

    CString GetPathName() const { return CString(m_szFile); }
    CString GetFileName() const { return CString(m_szFileTitle); }
    CString GetFileTitle() const;
    CString GetFileExt() const;
    CString GetFileDir() const;
    CString GetFileDrive() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Walks the names of a multiple selection from GetStartPosition.
    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(const_cast<char*>(m_szFile)); }
    CString GetNextPathName(POSITION& pos) const;

    // The system folder browser, opening at lpszStartFolder when one is given.
    int SelectFolder(LPCTSTR lpszTitle = nullptr, LPCTSTR lpszStartFolder = nullptr,
                     UINT ulFlags = BIF_RETURNONLYFSDIRS, CWnd* pParentWnd = nullptr);
    CString GetSelectedFolder() const { return CString(m_szSelectedFolder); }

    OPENFILENAME& GetOFN() { return m_ofn; }

private:
    static int CALLBACK BrowseCallback(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    CString m_strTitle;
    OPENFILENAME m_ofn;
    BOOL m_bOpenFileDialog;
    char m_szFile[kBufferSize];
    char m_szFileTitle[kBufferSize];
    char m_szSelectedFolder[kBufferSize];
};
