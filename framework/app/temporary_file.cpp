/*
 * Creates a uniquely named empty file in the target's folder, or in the current folder when the
 * path has none, and moves it over the target; the file is deleted if the move fails.
 */
#include "framework/app/temporary_file.h"

#include "framework/util/file_utils.h"

CString TemporaryBeside(const CString& path) {
    CString folder = path;
    GetFolderPart(folder);
    if (folder.IsEmpty())
        folder = ".";
    char temporary[MAX_PATH * 4] = {};
    if (!::GetTempFileName(folder, "wtf", 0, temporary))
        return CString();
    return temporary;
}

bool ReplaceWith(const CString& temporary, const CString& path) {
    if (::MoveFileEx(temporary, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    ::DeleteFile(temporary);
    return false;
}

