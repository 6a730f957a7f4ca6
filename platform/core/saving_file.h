// The temporary file a save writes before one rename puts it in place of the file it
// replaces. Every save has a file of its own, so two copies of the program saving one
// document never write into one file or delete each other's: the name holds the
// process and a number ("<target>.<process id>-<n>.saving") and the file is created
// exclusively. What a save killed midway left behind is removed by the next save of
// that target once the process that wrote it has ended, never while it runs.
//
// A save replaces what the user had, not only its bytes: the new file takes the old one's
// permission bits, owner and group (as far as the process may set them), a save through a
// symbolic link writes the file the links end at and leaves the links, and a file that
// refuses writing is refused as a write to it would be (access denied, old file kept).
#pragma once

#include <sys/stat.h>

#include <string>

namespace corvale {

// Creates the save's own empty temporary file beside the file a save of `target` replaces
// (a path as the program writes it; the result is in the same form, or the Linux path of
// the links' end when `target` is a symbolic link) after removing the leftovers of ended
// saves. `newFileMode` gives the permission bits of a file that does not exist yet (less
// the process's umask); while being written the temporary file is private to its owner.
// Empty, with the last error set, when no file can be made there: ERROR_ACCESS_DENIED
// when the file refuses writing (or is a folder), ERROR_CANT_RESOLVE_FILENAME when its
// links loop.
std::string ReserveSavingFile(const std::string& target, unsigned newFileMode = 0666);

// Puts a written temporary file (of ReserveSavingFile, or any file made beside the file a
// save of `target` replaces) in place of that file, with the permission bits, owner and
// group it had. False, with the last error set and the temporary file removed, when that
// fails (ERROR_ACCESS_DENIED when the file refuses writing); the old file is untouched.
bool ReplaceWithSavingFile(const std::string& temporary, const std::string& target);

// The file a save of `path` (a Linux path) writes: `path` itself, or the end of its chain
// of symbolic links (a relative link is read from the link's own folder). False with
// errno set when the chain cannot be followed (ELOOP when it loops).
bool SavedFileOf(const std::string& path, std::string& saved);

// True when the existing file `info` describes (at Linux path `path`) refuses being
// written by this process: its owner may not write it (the read-only mark, which holds
// for every user), or the bits that apply to this user do not let it write.
bool RefusesWriting(const std::string& path, const struct stat& info);

// True when `name` (a file name without its folder) is a temporary file that a save
// of the file named `targetName` left and whose process is gone.
bool IsAbandonedSavingFile(const std::string& name, const std::string& targetName);

}  // namespace corvale
