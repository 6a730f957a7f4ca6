// Reads a file's version resource: its strings and its fixed file information.
#pragma once

#include <afx.h>

class VersionInfoReader {
public:
    VersionInfoReader() = default;
    ~VersionInfoReader() { Close(); }
    VersionInfoReader(const VersionInfoReader&) = delete;
    VersionInfoReader& operator=(const VersionInfoReader&) = delete;

    // Loads the block and its first translation; false (nothing loaded) without one.
    bool Open(LPCTSTR path);
    // The value of "\StringFileInfo\<translation>\<key>"; 0 takes the loaded translation.
    CString GetStringValue(LPCTSTR key, DWORD translation = 0) const;
    bool GetFixedFileInfo(VS_FIXEDFILEINFO& info) const;
    CString GetFileVersion() const;
    CString GetProductVersion() const;
    void Close();

    DWORD GetTranslation() const { return m_dwTranslation; }

private:
    BYTE* m_pBlock = nullptr;
    DWORD m_dwTranslation = 0;  // language in the high word, code page in the low
};
