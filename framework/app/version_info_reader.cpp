/*
 * Loads a file's version resource into one owned block and remembers its first language and code
 * page. String and fixed-version queries are answered from that block until Close or the next Open
 * frees it.
 */
#include "framework/app/version_info_reader.h"

namespace {

CString FormatVersion(DWORD high, DWORD low) {
    CString text;
    text.Format("%u.%u.%u.%u", HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
    return text;
}

}  // namespace

bool VersionInfoReader::Open(LPCTSTR path) {
    Close();
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSize(path, &handle);
    if (size == 0)
        return false;
    m_pBlock = new BYTE[size];
    WORD* translation = nullptr;
    UINT length = 0;
    if (!::GetFileVersionInfo(path, handle, size, m_pBlock) ||
        !::VerQueryValue(m_pBlock, "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation), &length) ||
        length < 2 * sizeof(WORD)) {
        Close();
        return false;
    }
    // The language goes in the high word and the code page in the low word: 0x0409 and 0x04B0 give
    // 0x040904B0, which is queried as \StringFileInfo\040904b0\key.
    m_dwTranslation = (static_cast<DWORD>(translation[0]) << 16) | translation[1];
    return true;
}

CString VersionInfoReader::GetStringValue(LPCTSTR key, DWORD translation) const {
    if (!m_pBlock)
        return CString();
    CString query;
    // A translation of 0 means the one that Open found.
    query.Format("\\StringFileInfo\\%08lx\\%s", translation ? translation : m_dwTranslation, key);
    LPSTR value = nullptr;
    UINT length = 0;
    if (!::VerQueryValue(m_pBlock, query, reinterpret_cast<LPVOID*>(&value), &length) || !value)
        return CString();
    // The value points into m_pBlock and is copied here, so the result outlives Close.
    return value;
}

bool VersionInfoReader::GetFixedFileInfo(VS_FIXEDFILEINFO& info) const {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!m_pBlock || !::VerQueryValue(m_pBlock, "\\", reinterpret_cast<LPVOID*>(&fixed), &length) || !fixed)
        return false;
    info = *fixed;
    return true;
}

CString VersionInfoReader::GetFileVersion() const {
    VS_FIXEDFILEINFO info;
    return GetFixedFileInfo(info) ? FormatVersion(info.dwFileVersionMS, info.dwFileVersionLS) : CString();
}

CString VersionInfoReader::GetProductVersion() const {
    VS_FIXEDFILEINFO info;
    return GetFixedFileInfo(info) ? FormatVersion(info.dwProductVersionMS, info.dwProductVersionLS) : CString();
}

void VersionInfoReader::Close() {
    delete[] m_pBlock;
    m_pBlock = nullptr;
    m_dwTranslation = 0;
}
