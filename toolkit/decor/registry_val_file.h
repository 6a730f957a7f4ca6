// A memory file whose contents come from, and go back to, one REG_BINARY registry
// value, so objects serialize into the registry through an archive as into a disk
// file. The value (and its key, when missing) is written back only when the file was
// written to since it was opened or last flushed: a file that was only read leaves the
// registry as it found it, and Abort drops what was written.
#pragma once

#include "afxwin.h"

class COXRegistryValFile : public CMemFile {
    DECLARE_DYNAMIC(COXRegistryValFile)
public:
    COXRegistryValFile();
    // Opens the value; throws CFileException (access denied, the registry's error code,
    // the key path as the file name) when it cannot.
    COXRegistryValFile(HKEY hKeyRoot, LPCTSTR lpszKey, LPCTSTR lpszValue);
    ~COXRegistryValFile() override;

    // Binds the file to the value and loads its bytes. A missing key or value gives an
    // empty file and creates nothing yet. FALSE with *pError set on failure; a value of
    // another type than REG_BINARY fails with error 0. It hides the disk file's Open on
    // purpose: this file is never a disk file.
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Woverloaded-virtual\"")
    BOOL Open(HKEY hKeyRoot, LPCTSTR lpszKey, LPCTSTR lpszValue, LONG* pError = nullptr);
    _Pragma("GCC diagnostic pop")

    void Write(const void* lpBuf, UINT nCount) override;
    void SetLength(ULONGLONG dwNewLen) override;
    void SetFilePath(LPCTSTR lpszNewName) override;
    // Writes the value back when the file was written to.
    void Flush() override;
    // Flushes and unbinds the file.
    void Close() override;
    // Unbinds the file without writing what was written since the last flush.
    void Abort() override;

    BOOL IsBound() const { return m_bBound; }

private:
    void Unbind();

    HKEY m_hKeyRoot = nullptr;
    HKEY m_hKey = nullptr;
    CString m_strKey;
    CString m_strValueName;
    BOOL m_bBound = FALSE;
    BOOL m_bDirty = FALSE;
};

// Runs a step with the application's own registry key (below which the toolkit keeps
// its binary state values); FALSE when the application keeps no registry key or the
// step raises an exception of the class library, else the step's result.
template <class Step>
BOOL WithApplicationRegistryKey(Step step) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || pApp->m_pszRegistryKey == nullptr || pApp->m_pszProfileName == nullptr)
        return FALSE;
    HKEY hKey = pApp->GetSectionKey("");
    if (hKey == nullptr)
        return FALSE;
    BOOL bResult = FALSE;
    try {
        bResult = step(hKey);
    } catch (CException* e) {
        e->Delete();
        bResult = FALSE;
    }
    ::RegCloseKey(hKey);
    return bResult;
}
