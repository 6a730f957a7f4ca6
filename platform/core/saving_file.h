// The temporary file a save writes before one rename puts it in place of the file it
// replaces. Every save has a file of its own, so two copies of the program saving one
// document never write into one file or delete each other's: the name holds the
// process and a number ("<target>.<process id>-<n>.saving") and the file is created
// exclusively. What a save killed midway left behind is removed by the next save of
// that target once the process that wrote it has ended, never while it runs.
#pragma once

#include <string>

namespace corvale {

// Creates the save's own empty temporary file beside `target` (a path as the program
// writes it; the result is in the same form) after removing the leftovers of ended
// saves. Empty, with the last error set, when no file can be made there.
std::string ReserveSavingFile(const std::string& target);

// True when `name` (a file name without its folder) is a temporary file that a save
// of the file named `targetName` left and whose process is gone.
bool IsAbandonedSavingFile(const std::string& name, const std::string& targetName);

}  // namespace corvale
