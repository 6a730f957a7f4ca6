// Source files and lines of addresses of the program's code, read from the debug
// information of the modules that hold them. A module built without it (a stripped
// build) has none to give; its addresses then keep their function names only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvale::shell {

struct SourceLine {
    std::string file;  // empty: no line information covers the address
    int line = 0;
    std::uint64_t lineAddress = 0;  // where the line's code starts
};

// One answer for each address, in order. Reads the process's modules afresh on every
// call, so libraries loaded at run time are found too; it allocates and may take a
// while on a large program, so a signal handler calls it in a child process only.
std::vector<SourceLine> SourceLinesOf(const std::vector<std::uint64_t>& addresses);

}  // namespace corvale::shell
