#include "foundation/text_files.h"

#include "foundation/file_handle.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "afxwin.h"
#include "shlobj.h"

namespace {

inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

int LastSeparator(const CString& path) {
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (IsSeparator(path[i]))
            return i;
    return -1;
}

}  // namespace

namespace {

// The clipboard is opened for the application's main window.
HWND ClipboardOwner() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

// The application's wait cursor for the length of one call.
class WaitCursor {
public:
    WaitCursor() : m_app(AfxGetApp()) {
        if (m_app)
            m_app->BeginWaitCursor();
    }
    ~WaitCursor() {
        if (m_app)
            m_app->EndWaitCursor();
    }

private:
    CWinApp* m_app;
};

}  // namespace

bool CopyTextToClipboard(LPCTSTR text) {
    if (!text || !*text)
        return false;
    WaitCursor wait;
    // The block is filled before the clipboard is touched, so a failure leaves it as it was.
    const SIZE_T size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (!block)
        return false;
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(bytes, text, size);
    GlobalUnlock(block);
    if (!OpenClipboard(ClipboardOwner())) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    bool placed = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!placed)
        GlobalFree(block);
    CloseClipboard();
    return placed;
}

bool GetClipboardText(CString& text, const std::function<void()>& betweenPieces) {
    // A piece takes a few milliseconds to copy into fresh memory.
    constexpr std::size_t kPieceBytes = std::size_t{4} << 20;
    if (!OpenClipboard(ClipboardOwner()))
        return false;
    bool copied = false;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
            // The block may come from anywhere: read no further than its size.
            const std::size_t length = strnlen(bytes, GlobalSize(block));
            if (!betweenPieces || length <= kPieceBytes) {
                text = CString(bytes, static_cast<int>(length));
            } else {
                CString whole;
                whole.Preallocate(static_cast<int>(length));
                for (std::size_t at = 0; at < length; at += kPieceBytes) {
                    if (at > 0)
                        betweenPieces();
                    whole.Append(bytes + at, static_cast<int>(std::min(kPieceBytes, length - at)));
                }
                text = std::move(whole);
            }
            GlobalUnlock(block);
            copied = true;
        }
    }
    CloseClipboard();
    return copied;
}

CString ReadTextFile(const CString& path, bool* failed) {
    if (failed)
        *failed = false;
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText | CFile::shareDenyWrite)) {
        if (failed)
            *failed = true;
        return "No file";
    }
    CString text;
    CString line;
    try {
        while (file.ReadString(line))
            text += line + "\r\n";
    } catch (CException* e) {
        e->Delete();
        if (failed)
            *failed = true;
    }
    file.Close();
    return text;
}

void SplitTextToArray(CStringArray& list, CString text, CString separator) {
    // Words keep their commas and brackets: a stop word such as "c++ (old)" stays whole.
    text.Trim();
    if (text.IsEmpty() || separator.IsEmpty())
        return;
    // One pass over the text: a file of a million lines must not copy the rest of the
    // text once per line. The list grows once, to as many items as the separator could
    // make, and each item is written where it stays.
    static const char kWhiteSpace[] = " \t\n\v\f\r";
    const char* const whole = text.GetString();
    const std::string_view all(whole, static_cast<std::size_t>(text.GetLength()));
    const std::string_view mark(separator.GetString());
    std::size_t most = 1;
    for (std::size_t at = all.find(mark); at != std::string_view::npos; at = all.find(mark, at + 1))
        ++most;
    const INT_PTR first = list.GetSize();
    INT_PTR next = first;
    try {
        list.SetSize(first + static_cast<INT_PTR>(most));
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = all.find(mark, start);
            if (at == std::string_view::npos)
                break;
            CString& item = list[next++];
            item.SetString(whole + start, static_cast<int>(at - start));
            item.TrimRight("\r\n");
            item.TrimRight();
            // Only the separator's first character is passed over; white space then is.
            start = at + 1;
            start += std::strspn(whole + start, kWhiteSpace);
        }
        list[next++].SetString(whole + start, static_cast<int>(all.size() - start));
    } catch (...) {
        list.SetSize(first);  // a failure leaves the list as it was
        throw;
    }
    list.SetSize(next);
}
namespace {

// Writes `size` bytes in one write to a temporary file beside `path`, which replaces the
// file only when the whole block is in it; failures are told in a message box.
bool WriteWholeBlock(const void* bytes, SIZE_T size, const CString& path) {
    std::unique_ptr<CFileHandle> file;
    try {
        file = std::make_unique<CFileHandle>(path);
        file->Create();
    } catch (const CString&) {
        MessageBox(nullptr, "Unable to create file", nullptr, MB_OK);
        return false;
    }
    try {
        if (size > 0xFFFFFFFFu)  // more than one write can take
            throw CString("Error writing to file");
        file->WriteBlock(bytes, static_cast<DWORD>(size));
        file->Close();
        return true;
    } catch (const CString& error) {
        MessageBox(nullptr, error, nullptr, MB_OK | MB_ICONERROR);
        return false;  // the temporary file goes with the handle; the old file stays
    }
}

}  // namespace

bool WriteMemoryToFile(HGLOBAL block, const CString& path) {
    if (!block)
        return false;
    const SIZE_T size = GlobalSize(block);
    const void* bytes = GlobalLock(block);
    if (!bytes && size != 0)
        return false;
    const bool written = WriteWholeBlock(bytes, size, path);
    if (bytes)
        GlobalUnlock(block);
    return written;
}

int ExtractHtmlList(CStringArray& list, const CString& page, const CString& startMarker,
                    const CString& endMarker, int startPosition, const CString& textToRemove,
                    const CString& itemSeparator) {
    int start = page.Find(startMarker, startPosition);
    if (start < 0)
        return -1;
    int blockStart = start + startMarker.GetLength();
    int end = page.Find(endMarker, blockStart);
    if (end < 0)
        return -1;
    CString block = page.Mid(blockStart, end - blockStart);
    if (!textToRemove.IsEmpty())
        block.Replace(textToRemove, "");
    block.Replace(" ", "@@@");
    if (!itemSeparator.IsEmpty())
        block.Replace(itemSeparator, " ");
    // Numbers in these lists come with thousands commas and bracketed negatives.
    block.Remove(',');
    block.Replace('(', '-');
    block.Remove(')');
    SplitTextToArray(list, block, " ");
    static const char* const kDropped[] = {"<font color=#FF0000>", "</font>", "<small>", "</small>",
                                           "</span>", "<span class=\"s5\">"};
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CString item = list[i];
        for (const char* dropped : kDropped)
            item.Replace(dropped, "");
        item.Replace("@@@", " ");
        item.Replace("&nbsp;", " ");
        item.Replace("&amp;", "&");
        list[i] = item;
    }
    return end;
}

namespace {

constexpr int kTableRowCells = 10;
const char kCellEnd[] = "</td>";

// One cell's text as a number: "1,234" and "(5)" become "1234" and "-5".
CString CleanNumber(CString value) {
    value.Remove(',');
    value.Remove(' ');
    value.Replace('(', '-');
    value.Remove(')');
    return value;
}

}  // namespace

bool ParseTableRowNumbers(CStringArray& list, const CString& page, const CString& anchor, const CString& blockEnd,
                          const CString& cellStart, const CString& name, const CString& secondBlockEnd) {
    auto fail = [&name] {
        MessageBox(nullptr, "Error of parsing file for " + name, "Error", MB_OK | MB_ICONERROR);
        return false;
    };
    // Every search stays inside the page: the page comes from outside and may hold anything.
    const int anchorAt = anchor.IsEmpty() ? -1 : page.Find(anchor);
    if (anchorAt < 0 || cellStart.IsEmpty())
        return fail();
    const int blockStart = page.Find(cellStart, anchorAt);
    if (blockStart < 0)
        return fail();
    int blockStop = blockEnd.IsEmpty() ? -1 : page.Find(blockEnd, blockStart);
    if (blockStop < 0)
        blockStop = secondBlockEnd.IsEmpty() ? -1 : page.Find(secondBlockEnd, blockStart);
    if (blockStop < 0)
        return fail();
    const CString block = page.Mid(blockStart, blockStop - blockStart);
    const int startLength = cellStart.GetLength();
    int from = 0;
    for (int cell = 0; cell < kTableRowCells; ++cell) {
        const int at = block.Find(cellStart, from);
        if (at < 0)
            return fail();
        const int contentStart = at + startLength;
        const int contentEnd = block.Find(kCellEnd, contentStart);
        if (contentEnd < 0)
            return fail();
        CString value;
        if (block[contentStart + 1] == '\n') {
            // A cell laid out over lines: two characters of line break on either side.
            const int first = contentStart + 2;
            value = block.Mid(first, std::max(0, contentEnd - 2 - first));
        } else {
            value = block.Mid(contentStart, contentEnd - contentStart);
        }
        list.Add(CleanNumber(value));
        from = contentEnd;
    }
    return true;
}

void SortStringArray(CStringArray& list) {
    const INT_PTR count = list.GetSize();
    for (INT_PTR i = 0; i < count; ++i)
        for (INT_PTR j = i + 1; j < count; ++j)
            if (list[j].Compare(list[i]) < 0) {
                CString swap = list[i];
                list[i] = list[j];
                list[j] = swap;
            }
}

CString GetProgramFolder() {
    CString folder = corvale::ProgramFolder().c_str();
    if (folder.IsEmpty() || !IsSeparator(folder[folder.GetLength() - 1]))
        folder += "/";
    return folder;
}

CString GetFolderFromPath(CString path) {
    int at = LastSeparator(path);
    return at < 0 ? CString() : path.Left(at + 1);
}

CString GetFileNameFromPath(const CString& path) {
    if (path.IsEmpty())
        return CString();
    int at = LastSeparator(path);
    if (at < 0 || at == path.GetLength() - 1)
        return path;
    return path.Mid(at + 1);
}

CString GetFileExtension(CString name) {
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString GetTempFolderPath() {
    char buffer[256] = {};
    DWORD length = GetTempPath(255, buffer);
    return (length == 0 || length > 255) ? CString() : CString(buffer);
}

CString GetSpecialFolderPath(int csidl) {
    LPITEMIDLIST items = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &items)) || !items)
        return CString();
    char path[MAX_PATH] = {};
    const BOOL resolved = SHGetPathFromIDList(items, path);
    LPMALLOC shellAllocator = nullptr;
    if (SUCCEEDED(SHGetMalloc(&shellAllocator))) {
        shellAllocator->Free(items);
        shellAllocator->Release();
    }
    return resolved ? CString(path) : CString();
}

CString GetComputerNameText() {
    char buffer[256] = {};
    DWORD size = 255;
    if (!GetComputerName(buffer, &size))
        return "Unknown";
    return buffer;
}

namespace {

bool WriteThroughSavingFile(const CString& path, const std::function<void(CFileHandle& file)>& write) {
    try {
        CFileHandle file(path);
        file.Create();
        write(file);
        file.Close();
        return true;
    } catch (const CString&) {
        return false;
    }
}

}  // namespace

bool WriteTextFileAtomically(const CString& path, const CString& text) {
    return WriteThroughSavingFile(path, [&](CFileHandle& file) { file.WriteString(text); });
}

bool WriteFileAtomically(const CString& path, const void* bytes, DWORD count) {
    return WriteThroughSavingFile(path, [&](CFileHandle& file) { file.WriteBlock(bytes, count); });
}
