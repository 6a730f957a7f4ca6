/*
 * Wraps the system open and save dialogs and the shell folder browser without the MFC dialog
 * class. The constructor points an OPENFILENAME record at fixed buffers inside the object, and
 * DoModal sets the record size and runs the chosen dialog. The getters then split or walk the file
 * buffer. A multiple selection is read by calling GetStartPosition and then GetNextPathName until
 * the position comes back null. SelectFolder works on its own and leaves its result in a separate
 * buffer.
 */
#include "controls/chrome/file_dialog_st.h"

#include <cstring>

CFileDialogST::CFileDialogST(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                             LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_szFile{}, m_szFileTitle{}, m_szSelectedFolder{} {
    // An over-long initial name is cut so the buffer always ends in a NUL.
    if (lpszFileName)
        std::strncpy(m_szFile, lpszFileName, kBufferSize - 1);
    m_ofn.lpstrFile = m_szFile;
    // Sizes count characters; the buffers are char arrays, so this is their full length including
    // the NUL.
    m_ofn.nMaxFile = kBufferSize;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = kBufferSize;
    m_ofn.lpstrDefExt = lpszDefExt;
    m_ofn.lpstrFilter = lpszFilter;
    // OFN_EXPLORER is added, so a multiple selection comes back as NUL-separated names; the flag
    // can still be changed through GetOFN before DoModal.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
    if (pParentWnd)
        m_ofn.hwndOwner = pParentWnd->GetSafeHwnd();
}

CFileDialogST::CFileDialogST() : m_ofn{}, m_bOpenFileDialog(TRUE), m_szFile{}, m_szFileTitle{}, m_szSelectedFolder{} {}

CFileDialogST::~CFileDialogST() = default;

int CFileDialogST::DoModal() {
    m_ofn.lStructSize = kOpenFileNameSize;
    // Both a cancel and a dialog error return FALSE, so both map to IDCANCEL.
    const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

namespace {

struct PathParts {
    char drive[_MAX_DRIVE] = {};
    char dir[_MAX_DIR] = {};
    char fname[_MAX_FNAME] = {};
    char ext[_MAX_EXT] = {};
};

PathParts Split(const char* path) {
    PathParts parts;
    _splitpath(path, parts.drive, parts.dir, parts.fname, parts.ext);
    return parts;
}

}  // namespace

// After a multiple selection the buffer starts with the folder, so these getters split that folder
// path.
CString CFileDialogST::GetFileTitle() const { return CString(Split(m_szFile).fname); }

CString CFileDialogST::GetFileExt() const { return CString(Split(m_szFile).ext); }

CString CFileDialogST::GetFileDir() const {
    PathParts parts = Split(m_szFile);
    // For example, "C:\data\a.txt" gives "C:" plus "\data\", that is "C:\data\".
    return CString(parts.drive) + parts.dir;
}

CString CFileDialogST::GetFileDrive() const { return CString(Split(m_szFile).drive); }

CString CFileDialogST::GetNextPathName(POSITION& pos) const {
    const char* buffer = m_szFile;
    const char* end = buffer + kBufferSize;
    const bool explorer = (m_ofn.Flags & OFN_EXPLORER) != 0;
    // Explorer-style lists separate names with NUL, old-style lists with spaces.
    const char separator = explorer ? '\0' : ' ';
    auto nameEnd = [&](const char* from) {
        while (from < end && *from != '\0' && *from != separator)
            ++from;
        return from;
    };

    const char* folderEnd = nameEnd(buffer);
    // For example, "C:\dir", NUL, "a.txt", NUL, "b.txt", NUL, NUL: folderEnd stops at the first
    // NUL and the next character 'a' is not NUL, so the selection counts as multiple.
    const bool multiple = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && folderEnd + 1 < end && *folderEnd == separator &&
                          folderEnd[1] != '\0';
    if (!multiple) {
        pos = nullptr;
        // A single selection is the whole path up to the first NUL (or the buffer end), and the
        // walk ends at once.
        return CString(buffer, static_cast<int>(strnlen(buffer, kBufferSize)));
    }

    const char* name = reinterpret_cast<const char*>(pos);
    // The start position is the buffer itself, and it moves on to the first name after the folder.
    if (name == buffer)
        name = folderEnd + 1;
    if (name < buffer || name >= end) {
        pos = nullptr;
        return CString();
    }
    const char* stop = nameEnd(name);
    CString path(buffer, static_cast<int>(folderEnd - buffer));
    // A separator is added unless the folder already ends in one, as a root like "C:\" does.
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/')
        path += '\\';
    path += CString(name, static_cast<int>(stop - name));

    // A name followed by two NULs is the last one, so the position becomes null; otherwise it
    // points just past the separator.
    const bool more = stop + 1 < end && *stop == separator && stop[1] != '\0';
    pos = more ? reinterpret_cast<POSITION>(const_cast<char*>(stop + 1)) : nullptr;
    return path;
}

int CALLBACK CFileDialogST::BrowseCallback(HWND hwnd, UINT uMsg, LPARAM, LPARAM lpData) {
    if (uMsg == BFFM_INITIALIZED && lpData)
        ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, lpData);
    return 0;
}

int CFileDialogST::SelectFolder(LPCTSTR lpszTitle, LPCTSTR lpszStartFolder, UINT ulFlags, CWnd* pParentWnd) {
    LPMALLOC pMalloc = nullptr;
    if (FAILED(::SHGetMalloc(&pMalloc)) || !pMalloc)
        return IDCANCEL;

    BROWSEINFO info{};
    info.hwndOwner = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    info.pidlRoot = nullptr;
    // The browser writes only the display name here; on success it is overwritten by the full path
    // below.
    info.pszDisplayName = m_szSelectedFolder;
    info.lpszTitle = lpszTitle;
    info.ulFlags = ulFlags;
    info.lpfn = &CFileDialogST::BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(lpszStartFolder);

    int result = IDCANCEL;
    if (LPITEMIDLIST list = ::SHBrowseForFolder(&info)) {
        // Items with no file-system path give IDCANCEL, and the item list is freed with the shell
        // allocator either way.
        if (::SHGetPathFromIDList(list, m_szSelectedFolder))
            result = IDOK;
        pMalloc->Free(list);
    }
    pMalloc->Release();
    return result;
}
