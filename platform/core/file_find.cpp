#include "platform/core/file_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/core/file_api.h"
#include "platform/core/linux_path.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

// Seconds since 1970 to a FILETIME (100-ns units since 1601).
FILETIME ToFileTime(LONGLONG seconds) {
    ULONGLONG ticks = static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

bool LessNoCase(const CString& a, const CString& b) {
    int n = a.CompareNoCase(b);
    return n != 0 ? n < 0 : a.Compare(b) < 0;
}

} // namespace

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    m_entries.clear();
    m_strRoot.Empty();
    m_nNext = 0;
    m_bFound = false;
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD dwUnused) {
    (void)dwUnused;
    Close();
    CString pattern = pstrName == nullptr || *pstrName == '\0' ? CString("*.*") : CString(pstrName);
    int nameStart = 0;
    for (int i = pattern.GetLength() - 1; i >= 0; --i) {
        if (corvale::IsPathSeparator(pattern[i]) || (i == 1 && pattern[i] == ':')) {
            nameStart = i + 1;
            break;
        }
    }
    CString root = pattern.Left(nameStart);
    CString namePattern = pattern.Mid(nameStart);
    if (namePattern.IsEmpty())
        return FALSE;
    if (root.IsEmpty()) {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) == nullptr)
            return FALSE;
        std::string folder(cwd);
        if (folder.empty() || folder.back() != '/')
            folder.push_back('/');
        root = CString(folder.c_str());
    }
    std::string linuxRoot = corvale::ToLinuxPath(std::string(root.GetString(), root.GetLength()));
    DIR* dir = opendir(linuxRoot.empty() ? "." : linuxRoot.c_str());
    if (dir == nullptr)
        return FALSE;
    int dirFd = dirfd(dir);
    while (struct dirent* ent = readdir(dir)) {
        if (!corvale::MatchesFilePattern(ent->d_name, std::string(namePattern.GetString())))
            continue;
        struct stat st;
        if (fstatat(dirFd, ent->d_name, &st, 0) != 0 &&
            fstatat(dirFd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        Entry entry;
        entry.name = ent->d_name;
        bool dots = std::strcmp(ent->d_name, ".") == 0 || std::strcmp(ent->d_name, "..") == 0;
        if (S_ISDIR(st.st_mode))
            entry.attributes |= kDirectory;
        else
            entry.size = static_cast<ULONGLONG>(st.st_size);
        if (!(st.st_mode & S_IWUSR))
            entry.attributes |= kReadOnly;
        if (ent->d_name[0] == '.' && !dots)
            entry.attributes |= kHidden;
        if (entry.attributes == 0)
            entry.attributes = kNormal;
        entry.writeTime = st.st_mtime;
        entry.accessTime = st.st_atime;
        entry.creationTime = st.st_ctime;
        m_entries.push_back(entry);
    }
    closedir(dir);
    if (m_entries.empty())
        return FALSE;
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return LessNoCase(a.name, b.name); });
    m_strRoot = root;
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (m_nNext >= m_entries.size())
        return FALSE;
    ++m_nNext;
    m_bFound = true;
    return m_nNext < m_entries.size();
}

const CFileFind::Entry* CFileFind::Current() const {
    if (!m_bFound || m_nNext == 0 || m_nNext > m_entries.size())
        return nullptr;
    return &m_entries[m_nNext - 1];
}

ULONGLONG CFileFind::GetLength() const {
    const Entry* entry = Current();
    return entry == nullptr ? 0 : entry->size;
}

CString CFileFind::GetFileName() const {
    const Entry* entry = Current();
    return entry == nullptr ? CString() : entry->name;
}

CString CFileFind::GetFilePath() const {
    const Entry* entry = Current();
    return entry == nullptr ? CString() : m_strRoot + entry->name;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetRoot() const {
    return m_strRoot;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
    const Entry* entry = Current();
    if (entry == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = ToFileTime(entry->writeTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const {
    const Entry* entry = Current();
    if (entry == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = ToFileTime(entry->accessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const {
    const Entry* entry = Current();
    if (entry == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = ToFileTime(entry->creationTime);
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
    const Entry* entry = Current();
    if (entry == nullptr)
        return FALSE;
    refTime = CTime(static_cast<__time64_t>(entry->writeTime));
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const {
    const Entry* entry = Current();
    if (entry == nullptr)
        return FALSE;
    refTime = CTime(static_cast<__time64_t>(entry->accessTime));
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const {
    const Entry* entry = Current();
    if (entry == nullptr)
        return FALSE;
    refTime = CTime(static_cast<__time64_t>(entry->creationTime));
    return TRUE;
}

BOOL CFileFind::IsDots() const {
    const Entry* entry = Current();
    return entry != nullptr && (entry->name == "." || entry->name == "..");
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
    const Entry* entry = Current();
    return entry != nullptr && (entry->attributes & dwMask) != 0;
}
