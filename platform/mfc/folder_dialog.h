// The folder browser: a tree of the file system's folders (the root and the home
// folder, filled as the user opens them), with the caller's title, an optional path
// box and status line, and the browse callback told of every step.
#pragma once

#include <string>

#include "platform/shell/pickers.h"

namespace corvale::mfc {

// Control ids of the dialog, for whoever drives it as a person would.
constexpr WORD kFolderTitleId = 14145;
constexpr WORD kFolderStatusId = 14146;
constexpr WORD kFolderTreeId = 14147;
constexpr WORD kFolderEditId = 14148;
constexpr WORD kFolderNewFolderId = 14150;

// Runs the browser for `info`, modal to its owner: true with the chosen folder's
// absolute path, false when the user cancelled. A scripted answer (ModalKind::
// FolderDialog, IDOK and the path) stands in for the user.
bool BrowseForFolder(LPBROWSEINFO info, std::string* folder);

// True when the path names a folder that exists (following links).
bool FolderExists(const std::string& path);

// Makes the browser the shell's folder picker (SHBrowseForFolder).
void InstallFolderPicker();

}  // namespace corvale::mfc
