// Whole texts between the program and files, lists split from texts, and names cut out
// of paths.
#pragma once

#include "afx.h"
#include "afxtempl.h"

#include <functional>

// Puts `text` on the clipboard as CF_TEXT: true when the clipboard now holds it. The
// clipboard keeps what it held when the text cannot be put there.
bool CopyTextToClipboard(LPCTSTR text);
// The clipboard's CF_TEXT: true when there was one; `text` is unchanged otherwise. With
// `betweenPieces` a long text is copied a few megabytes at a time, the call made between
// pieces to serve the window; the clipboard stays open meanwhile, so nothing changes it.
bool GetClipboardText(CString& text, const std::function<void()>& betweenPieces = nullptr);

// The file's whole text, each line followed by CR LF; "No file" when it cannot be
// opened, with *failed (when given) set so that callers can tell that from a file whose
// text is "No file".
CString ReadTextFile(const CString& path, bool* failed = nullptr);

// Writes the whole global memory block to `path` in one write, through a temporary file
// beside it that replaces the old file only when complete: true on success. A file that
// cannot be created or written is reported in a message box.
bool WriteMemoryToFile(HGLOBAL block, const CString& path);

// Appends the items of `text` separated by `separator` to `list`, each trimmed.
void SplitTextToArray(CStringArray& list, CString text, CString separator);

// Fills `list` with the cleaned items of the block between two markers of a page;
// gives the position of the end marker (-1 when a marker is missing).
int ExtractHtmlList(CStringArray& list, const CString& page, const CString& startMarker,
                    const CString& endMarker, int startPosition, const CString& textToRemove,
                    const CString& itemSeparator);

// Reads the ten cells of a table row that follows `anchor` in a page into `list` as
// numbers (thousands commas and blanks dropped, a bracketed value made negative): true
// when all ten were read. A missing marker or cell is reported in a message box naming
// `name`; the cells read before it stay in the list.
bool ParseTableRowNumbers(CStringArray& list, const CString& page, const CString& anchor, const CString& blockEnd,
                          const CString& cellStart, const CString& name, const CString& secondBlockEnd);

void SortStringArray(CStringArray& list);

// The program's folder, ending with a separator.
CString GetProgramFolder();
// The path up to and including its last separator; empty when it has none.
CString GetFolderFromPath(CString path);
CString GetFileNameFromPath(const CString& path);
CString GetFileExtension(CString name);
CString GetTempFolderPath();
// The path of a shell folder (a CSIDL number); empty for a folder without one.
CString GetSpecialFolderPath(int csidl);
CString GetComputerNameText();

// Writes `text` to `path` through a temporary file that replaces the old one only when
// the whole text is written: true on success.
bool WriteTextFileAtomically(const CString& path, const CString& text);
// The same for bytes written as they are.
bool WriteFileAtomically(const CString& path, const void* bytes, DWORD count);
