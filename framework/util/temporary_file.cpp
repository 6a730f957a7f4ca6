/*
 * Has the callback write the text into the path ReserveSavingPath gives, then moves it over `path`
 * with ReplaceWithSavingPath. A failed open, or a CException thrown while writing, deletes that
 * file and returns false.
 */
#include "framework/util/temporary_file.h"

#include "foundation/file_handle.h"

bool WriteTextFileReplacing(const CString& path, const std::function<void(CStdioFile& file)>& write) {
    const CString temporary = ReserveSavingPath(path);
    if (temporary.IsEmpty())
        return false;
    CStdioFile file;
    if (!file.Open(temporary, CFile::modeWrite | CFile::typeText)) {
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
    return ReplaceWithSavingPath(temporary, path) != FALSE;
}
