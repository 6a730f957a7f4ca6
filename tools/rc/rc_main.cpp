// corvale_rc: compiles resource scripts into a C++ source that embeds them.
// Usage: corvale_rc [-I folder]... -o output.cpp script.rc...
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/rc/rc_compiler.h"
#include "tools/rc/rc_error.h"

// Exits with 2 for bad arguments, 1 for compile or write failures, and 0 otherwise, including when
// the output is left untouched.
int main(int argc, char** argv) {
    corvale::rc::CompileOptions options;
    std::string output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A -I or -o with nothing after it falls through to the unknown-option branch, because the
        // attached -Ifolder form needs more than two characters.
        if (arg == "-I" && i + 1 < argc) options.includeDirs.push_back(argv[++i]);
        else if (arg.rfind("-I", 0) == 0 && arg.size() > 2) options.includeDirs.push_back(arg.substr(2));
        else if (arg == "-o" && i + 1 < argc) output = argv[++i];
        else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "corvale_rc: unknown option " << arg << "\n";
            return 2;
        } else inputs.push_back(arg);
    }
    if (output.empty() || inputs.empty()) {
        std::cerr << "usage: corvale_rc [-I folder]... -o output.cpp script.rc...\n";
        return 2;
    }
    std::vector<corvale::rc::CompiledResource> all;
    try {
        // The counters live across the whole loop and go to NumberImagesAfter for each script in
        // input order, so numbering from one script follows on from the scripts before it.
        std::uint16_t nextIcon = 0, nextCursor = 0;
        for (const std::string& input : inputs) {
            auto compiled = corvale::rc::CompileFile(input, options);
            corvale::rc::NumberImagesAfter(compiled, nextIcon, nextCursor);
            all.insert(all.end(), compiled.begin(), compiled.end());
        }
        // Runs once, over the combined resources of every script.
        corvale::rc::MergeStringBlocks(all);
    } catch (const corvale::rc::CompileError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::string source = corvale::rc::GenerateSource(all);
    // Rewriting an unchanged source would rebuild everything that links it.
    std::ifstream existing(output, std::ios::binary);
    std::ostringstream old;
    old << existing.rdbuf();
    // A missing or unreadable output leaves existing false, so the file is written.
    if (existing && old.str() == source) return 0;
    existing.close();
    // Writing under a side name and renaming it afterwards keeps a half-written file from
    // appearing under the output's name when a write fails.
    std::string temporary = output + ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << source;
        if (!out) {
            std::cerr << "corvale_rc: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        std::cerr << "corvale_rc: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
