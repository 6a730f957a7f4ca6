// Whole texts between the program and files, lists split from texts, and names cut out
// of paths.
#pragma once

#include "afx.h"
#include "afxtempl.h"

// Puts `text` on the clipboard as CF_TEXT: true when the clipboard now holds it. The
// clipboard keeps what it held when the text cannot be put there.
bool CopyTextToClipboard(LPCTSTR text);
// The clipboard's CF_TEXT: true when there was one; `text` is unchanged otherwise.
bool GetClipboardText(CString& text);

// The file's whole text, each line followed by CR LF; "No file" when it cannot be
// opened, with *failed (when given) set so that callers can tell that from a file whose
// text is "No file".
CString ReadTextFile(const CString& path, bool* failed = nullptr);

// Appends the items of `text` separated by `separator` to `list`, each trimmed.
void SplitTextToArray(CStringArray& list, CString text, CString separator);

// Fills `list` with the cleaned items of the block between two markers of a page;
// gives the position of the end marker (-1 when a marker is missing).
int ExtractHtmlList(CStringArray& list, const CString& page, const CString& startMarker,
                    const CString& endMarker, int startPosition, const CString& textToRemove,
                    const CString& itemSeparator);

void SortStringArray(CStringArray& list);

// The program's folder, ending with a separator.
CString GetProgramFolder();
// The path up to and including its last separator; empty when it has none.
CString GetFolderFromPath(CString path);
CString GetFileNameFromPath(const CString& path);
CString GetFileExtension(CString name);
CString GetTempFolderPath();
CString GetComputerNameText();

// Writes `text` to `path` through a temporary file that replaces the old one only when
// the whole text is written: true on success.
bool WriteTextFileAtomically(const CString& path, const CString& text);
