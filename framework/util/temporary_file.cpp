#include "framework/util/temporary_file.h"

#include "framework/util/file_utils.h"

namespace {

// A new, empty file in the folder of `path`; empty when none can be made.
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

}  // namespace

bool WriteTextFileReplacing(const CString& path, const std::function<void(CStdioFile& file)>& write) {
    const CString temporary = TemporaryBeside(path);
    if (temporary.IsEmpty())
        return false;
    CStdioFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        ::DeleteFile(temporary);
        return false;
    }
    try {
        write(file);
        file.Flush();
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        ::DeleteFile(temporary);
        return false;
    }
    if (::MoveFileEx(temporary, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    ::DeleteFile(temporary);
    return false;
}
