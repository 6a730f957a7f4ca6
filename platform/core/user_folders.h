// Where the per-user files live. CORVALE_HOME, when set, moves all of them at once
// below one folder (every test sets it to a fresh temporary folder).
#pragma once

#include <string>

namespace corvale {

// The registry's hive files: $XDG_CONFIG_HOME/Brackwen (or $CORVALE_HOME/config/Brackwen).
std::string ConfigFolder();

// The program folder the program's code sees: the per-user data folder
// $XDG_DATA_HOME/Brackwen/Corvale (or $CORVALE_HOME/data/Brackwen/Corvale).
std::string ProgramFolder();

// The temporary folder ($TMPDIR or /tmp; $CORVALE_HOME/tmp).
std::string TempFolder();

// Creates a folder and its parents; true when it exists afterwards.
bool EnsureFolder(const std::string& path);

}  // namespace corvale
