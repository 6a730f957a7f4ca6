/*
 * Keeps one registry value's bytes in a growable memory buffer: Open reads the whole value into
 * the buffer and rewinds, an archive reads and writes the buffer, and Flush writes the whole
 * buffer back as REG_BINARY. Write and SetLength set a dirty flag that Flush, Close and the
 * destructor test, so loading goes through the CMemFile base calls to leave the flag clear. The
 * key handle stays open from Open until Unbind; for a missing key it stays null until the first
 * dirty Flush creates it.
 */
#include "toolkit/decor/registry_val_file.h"

#include <vector>

IMPLEMENT_DYNAMIC(COXRegistryValFile, CMemFile)

COXRegistryValFile::COXRegistryValFile() : CMemFile(1024) {}

COXRegistryValFile::COXRegistryValFile(HKEY hKeyRoot, LPCTSTR lpszKey, LPCTSTR lpszValue) : CMemFile(1024) {
    LONG nError = 0;
    if (!Open(hKeyRoot, lpszKey, lpszValue, &nError))
        AfxThrowFileException(CFileException::accessDenied, nError, lpszKey);
}

COXRegistryValFile::~COXRegistryValFile() {
    if (m_bBound) {
        Flush();
        Unbind();
    }
}

BOOL COXRegistryValFile::Open(HKEY hKeyRoot, LPCTSTR lpszKey, LPCTSTR lpszValue, LONG* pError) {
    LONG nIgnored = 0;
    // nError aliases *pError when one is given, so every exit below reports through one name.
    LONG& nError = pError != nullptr ? *pError : nIgnored;
    // Reopening a bound file writes back the earlier value first.
    if (m_bBound)
        Close();
    m_strValueName = lpszValue != nullptr ? lpszValue : "";

    // The key is only opened here: it is created when something is written.
    HKEY hKey = nullptr;
    LSTATUS nStatus = RegOpenKeyExA(hKeyRoot, lpszKey, 0, KEY_READ | KEY_WRITE, &hKey);
    // A missing key is not an error: hKey stays null and the file opens empty.
    if (nStatus != ERROR_SUCCESS && nStatus != ERROR_FILE_NOT_FOUND) {
        nError = nStatus;
        return FALSE;
    }

    std::vector<BYTE> bytes;
    if (hKey != nullptr) {
        DWORD nType = 0;
        DWORD nSize = 0;
        // The first query asks only for the size; a missing value skips the read and leaves the
        // file empty.
        if (RegQueryValueExA(hKey, m_strValueName, nullptr, &nType, nullptr, &nSize) == ERROR_SUCCESS) {
            if (nType != REG_BINARY) {
                RegCloseKey(hKey);
                nError = 0;
                return FALSE;
            }
            bytes.resize(nSize);
            nStatus = RegQueryValueExA(hKey, m_strValueName, nullptr, &nType, bytes.data(), &nSize);
            if (nStatus != ERROR_SUCCESS) {
                RegCloseKey(hKey);
                nError = nStatus;
                return FALSE;
            }
            // The second query can report fewer bytes than the first, so the vector is cut to that
            // count.
            bytes.resize(nSize);
        }
    }

    // Base calls rather than this class's overrides, so the load leaves m_bDirty clear.
    CMemFile::SetLength(0);
    if (!bytes.empty())
        CMemFile::Write(bytes.data(), static_cast<UINT>(bytes.size()));
    CMemFile::SeekToBegin();
    m_hKeyRoot = hKeyRoot;
    m_hKey = hKey;
    m_strKey = lpszKey != nullptr ? lpszKey : "";
    m_bBound = TRUE;
    m_bDirty = FALSE;
    nError = 0;
    return TRUE;
}

void COXRegistryValFile::Write(const void* lpBuf, UINT nCount) {
    CMemFile::Write(lpBuf, nCount);
    m_bDirty = TRUE;
}

void COXRegistryValFile::SetLength(ULONGLONG dwNewLen) {
    CMemFile::SetLength(dwNewLen);
    m_bDirty = TRUE;
}

void COXRegistryValFile::SetFilePath(LPCTSTR lpszNewName) {
    if (lpszNewName == nullptr)
        AfxThrowInvalidArgException();
    m_strFileName = lpszNewName;
}

void COXRegistryValFile::Flush() {
    if (!m_bBound || !m_bDirty)
        return;
    // On a failed create m_bDirty stays set, so a later Flush tries again.
    if (m_hKey == nullptr && RegCreateKeyA(m_hKeyRoot, m_strKey, &m_hKey) != ERROR_SUCCESS) {
        m_hKey = nullptr;
        return;
    }
    // Errors while writing back are not reported: the caller has no way to react.
    RegSetValueExA(m_hKey, m_strValueName, 0, REG_BINARY, m_lpBuffer, static_cast<DWORD>(m_nFileSize));
    m_bDirty = FALSE;
}

void COXRegistryValFile::Close() {
    Flush();
    Unbind();
}

void COXRegistryValFile::Abort() {
    m_bDirty = FALSE;
    Unbind();
}

void COXRegistryValFile::Unbind() {
    if (m_hKey != nullptr)
        RegCloseKey(m_hKey);
    m_hKey = nullptr;
    m_hKeyRoot = nullptr;
    m_strKey.Empty();
    m_strValueName.Empty();
    m_bBound = FALSE;
    m_bDirty = FALSE;
}
