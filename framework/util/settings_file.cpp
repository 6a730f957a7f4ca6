/*
 * Guards the files read at start. OpenSettingsFile checks existence, file type and size before
 * handing out a handle. ReadSettingsFile reads the file in chunks under the same byte limit.
 * SetSettingsFileAside renames a rejected file and logs the reason.
 */
#include "framework/util/settings_file.h"

#include <vector>

#include "framework/tracelog/logger.h"

HANDLE OpenSettingsFile(const CString& path, ULONGLONG maxBytes) {
    // A missing file returns at once and is not set aside.
    if (path.IsEmpty() || ::GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        return INVALID_HANDLE_VALUE;
    HANDLE file = ::CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    CString why;
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK)
        why = "it is not a plain file";
    else if (!::GetFileSizeEx(file, &size) || static_cast<ULONGLONG>(size.QuadPart) > maxBytes)
        why.Format("it is larger than %llu bytes", maxBytes);
    if (why.IsEmpty())
        return file;
    ::CloseHandle(file);
    SetSettingsFileAside(path, why);
    return INVALID_HANDLE_VALUE;
}

bool ReadSettingsFile(HANDLE file, ULONGLONG maxBytes, std::vector<BYTE>& bytes) {
    bytes.clear();
    BYTE chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, chunk, sizeof chunk, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        // The check comes before appending, so the result never exceeds maxBytes, even if the file
        // grew after it was opened.
        if (bytes.size() + got > maxBytes)
            return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

void SetSettingsFileAside(const CString& path, const CString& why) {
    const CString kept = path + ".bad";
    CString text;
    // When the move fails, the message leaves out the new name and the file stays where it was.
    if (::MoveFileEx(path, kept, MOVEFILE_REPLACE_EXISTING))
        text.Format("%s was not read because %s; it is kept as %s, and the defaults are used", path.GetString(),
                    why.GetString(), kept.GetString());
    else
        text.Format("%s was not read because %s; the defaults are used", path.GetString(), why.GetString());
    ::OutputDebugString(text + "\n");
    GetLogger().AddEntry(new TraceComment(-1, text));
}

bool IsPlainFile(const CString& path) {
    HANDLE file = ::CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool plain = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return plain;
}
