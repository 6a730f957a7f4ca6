// The application's small file services: whole text files, appended lines, the log
// beside the program, the backup copy of the document and the folder picker.
#include <afxwin.h>

#include <algorithm>

#include "foundation/file_handle.h"
#include "foundation/text_files.h"
#include "framework/app/based_app.h"
#include "framework/app/folder_picker.h"
#include "framework/util/temporary_file.h"
#include "framework/util/file_utils.h"

namespace {

constexpr UINT kBrowseFlags = 0x49;  // file-system folders only, their ancestors, new dialog style
constexpr int kFolderNumberWidth = 5;

}  // namespace

// Two ways to read: through CFileHandle, which takes the whole text at once, or through CStdioFile
// in text mode, line by line. Every line, the last included, gets "\r\n", so a file holding "a\nb"
// reads as "a\r\nb\r\n". Any failure on either path returns an empty string, so a failed read and
// an empty file look the same to the caller.
CString CBasedApp::ReadTextFile(LPCTSTR path, bool throughHandle) {
    if (throughHandle) {
        CFileHandle file(path);
        try {
            file.OpenRead();
            CString text = file.ReadText();
            file.Close();
            return text;
        } catch (const CString&) {
            return CString();
        }
    }
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return CString();
    CString text;
    try {
        CString line;
        while (file.ReadString(line))
            text += line + "\r\n";
        file.Close();
    } catch (CException* e) {
        e->Delete();
        return CString();
    }
    return text;
}

bool CBasedApp::WriteTextFile(LPCTSTR path, LPCTSTR text, bool throughHandle) {
    // Either way the text goes to a file beside the old one first, so that a failed
    // write leaves the old file as it was.
    if (throughHandle)
        return WriteTextFileAtomically(path, text);
    return WriteTextFileReplacing(path, [text](CStdioFile& file) { file.WriteString(text); });
}

bool CBasedApp::AppendToFile(LPCTSTR path, LPCTSTR text) {
    // modeNoTruncate together with modeCreate makes a missing file but keeps the content of an
    // existing one, and SeekToEnd below puts the text after it.
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary))
        return false;
    try {
        file.SeekToEnd();
        // Writes lstrlen bytes, so no terminating NUL is written; each call adds exactly the given
        // text.
        file.Write(text, static_cast<UINT>(lstrlen(text)));
        file.Close();
    } catch (CException* e) {
        e->Delete();
        // Abort closes the file without throwing again, which Close inside the try block could do.
        file.Abort();
        return false;
    }
    return true;
}

void CBasedApp::AppendLog(LPCTSTR text, LPCTSTR fileName) {
    // Each log line is the local time in the locale's "%c" form, then "> ", the text and a line
    // break; the file is in the folder GetAppFolder returns.
    CString line = CTime::GetCurrentTime().Format("%c") + "> " + text + "\r\n";
    try {
        CFileHandle file(GetAppFolder() + fileName);
        file.OpenAppend();
        file.WriteString(line);
        file.Close();
    } catch (const CString&) {
        // A log line that cannot be written is dropped.
    }
}

void CBasedApp::OnBackup() {
    CFrameWnd* frame = m_pMainWnd ? dynamic_cast<CFrameWnd*>(m_pMainWnd) : nullptr;
    CDocument* document = frame ? frame->GetActiveDocument() : nullptr;
    if (!document)
        return;
    // A new document that was never saved has no file to copy, so no folder is asked for.
    if (document->GetPathName().IsEmpty()) {
        WarningMessage("Now document not saved to disk.", "Warning");
        return;
    }
    CString folder = GetProfileString("CommonSettings", "BackupFolder", GetAppFolder());
    if (!BrowseForFolder(folder, "", "Select backup folder"))
        return;
    WriteProfileString("CommonSettings", "BackupFolder", folder);
    // Cancel stops the backup; No copies the file as it was last saved.
    if (!document->SaveModified())
        return;
    CString source = document->GetPathName();
    CString name = source;
    // Keeps what follows the last separator. A path with no separator stays whole.
    for (int i = name.GetLength() - 1; i >= 0; --i) {
        if (corvale::IsPathSeparator(name[i])) {
            name = name.Mid(i + 1);
            break;
        }
    }
    CString target = folder;
    if (target.IsEmpty() || !corvale::IsPathSeparator(target[target.GetLength() - 1]))
        target += '\\';
    target += name;
    // FALSE lets the copy overwrite an earlier backup of the same name in that folder.
    if (!::CopyFile(source, target, FALSE))
        ErrorMessage(CString("Can't copy the document to \"") + target + "\"");
}

bool CBasedApp::BrowseForFolder(CString& folder, LPCTSTR key, LPCTSTR title) {
    CString start = folder;
    // A null or empty key means the choice is neither read from nor written to the "SettingsPath"
    // section. "C:\\" is used only when there is neither a given folder nor a stored one.
    const bool hasKey = key && *key;
    if (start.IsEmpty() && hasKey)
        start = GetProfileString("SettingsPath", key, "C:\\");
    CString chosen;
    // On cancel the caller's folder is left as it was.
    if (!PickFolder(nullptr, title, start, kBrowseFlags, chosen))
        return false;
    folder = chosen;
    if (hasKey)
        WriteProfileString("SettingsPath", key, folder);
    return true;
}

CString CBasedApp::GetNextNumberedFolderName(LPCTSTR folder) {
    FileStatus status;
    // A missing path or a plain file gives an empty name, not "00000".
    if (!GetFileStatus(folder, status) || !(status.m_attribute & FILE_ATTRIBUTE_DIRECTORY))
        return CString();
    // The highest number + 1: the system lists folders in no fixed order.
    long highest = -1;
    try {
        CString pattern = folder;
        if (!pattern.IsEmpty() && !corvale::IsPathSeparator(pattern[pattern.GetLength() - 1]))
            pattern += '\\';
        pattern += "*.*";
        CFileFind finder;
        BOOL more = finder.FindFile(pattern);
        while (more) {
            // CFileFind needs FindNextFile before the first entry can be read, so the call comes
            // before the checks.
            more = finder.FindNextFile();
            if (!finder.IsDirectory() || finder.IsDots())
                continue;
            // strtol reads the leading digits. A folder named "abc" counts as 0, so with "00003",
            // "00007" and "abc" present the result is "00008".
            highest = std::max(highest, std::strtol(finder.GetFileName(), nullptr, 10));
        }
    } catch (CException* e) {
        e->Delete();
        ::MessageBox(nullptr, "The folder could not be read.", "catch", MB_OK | MB_ICONERROR);
    }
    CString name;
    // Zero-padded to at least five digits, so a folder with no numbered subfolders gives "00000",
    // and numbers past 99999 just grow wider.
    name.Format("%0*ld", kFolderNumberWidth, highest + 1);
    return name;
}
