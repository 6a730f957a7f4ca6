// The files the program reads its settings from at start (shortcuts, filter words,
// tips) are read only when they are plain files of a sensible size. A link to a device,
// a pipe or a file grown huge would hold start-up (an endless read, an open that never
// returns, a long one); such a file is set aside as "<file>.bad", as a damaged file is,
// the trace log says why, and the caller goes on with its defaults.
#pragma once

#include <afx.h>

#include <vector>

// Opens `path` for reading when it is a plain file of at most `maxBytes`; INVALID_HANDLE_VALUE
// when it is missing, cannot be opened or was set aside.
HANDLE OpenSettingsFile(const CString& path, ULONGLONG maxBytes);

// Reads the open settings file whole, never more than `maxBytes` whatever size the system
// reports; false when a read failed or the file held more.
bool ReadSettingsFile(HANDLE file, ULONGLONG maxBytes, std::vector<BYTE>& bytes);

// Moves `path` aside as "<path>.bad" (replacing an older one) and logs `why`.
void SetSettingsFileAside(const CString& path, const CString& why);

// True when `path` names a plain file on disk (not a device, a pipe or a folder).
bool IsPlainFile(const CString& path);
