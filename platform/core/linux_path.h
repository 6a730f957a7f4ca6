// Paths at the file-system boundary. The program writes Windows paths ("C:\dir\x.txt",
// "Temp\", "dir/sub"); the platform turns them into Linux paths only where it calls
// the operating system. Code that splits paths uses IsPathSeparator, never a bare '\\'.
#pragma once

#include <string>

namespace corvale {

// The one separator test: both '\\' and '/' separate path components.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// "\" becomes "/", doubled separators collapse (a leading "\\server" UNC prefix keeps
// one "/"), and a drive-letter prefix "X:" maps to the user's home folder
// ($CORVALE_HOME while testing, else $HOME).
std::string ToLinuxPath(const std::string& windowsPath);

}  // namespace corvale
