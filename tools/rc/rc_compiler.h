// The resource compiler: a script's statements turned into the binary resource
// formats (menu and dialog templates in UTF-16, DIBs, icon groups, string blocks,
// accelerator and toolbar records, version blocks) and into a C++ source that
// registers them with the program's resource table at start-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/rc/rc_tokens.h"

namespace corvale::rc {

// A resource type or name: a number, or an upper-case name.
struct ResourceId {
    std::uint16_t id = 0;
    std::string name;
    bool operator==(const ResourceId&) const = default;
};

struct CompiledResource {
    ResourceId type;
    ResourceId name;
    std::vector<std::uint8_t> data;
};

struct CompileOptions {
    std::vector<std::string> includeDirs;
};

// Both throw CompileError on the first fault.
std::vector<CompiledResource> CompileFile(const std::string& path, const CompileOptions& options);
std::vector<CompiledResource> CompileText(const std::string& text, const std::string& fileName,
                                          const CompileOptions& options);

// Each script writes the string blocks of its own strings; strings that several scripts
// put in one block of 16 are joined into that one block, as a program's resources hold
// each block once. Throws CompileError when two scripts define the same string.
void MergeStringBlocks(std::vector<CompiledResource>& resources);

// Each script numbers the images of its icons and cursors from 1; the images of a later
// script are numbered after those taken by the scripts before it (and its groups follow),
// so that one program's resources hold every image once. nextIcon and nextCursor are the
// last numbers taken so far and are advanced past the script's own.
void NumberImagesAfter(std::vector<CompiledResource>& script, std::uint16_t& nextIcon, std::uint16_t& nextCursor);

// The C++ source that embeds the resources and registers them when the program starts.
std::string GenerateSource(const std::vector<CompiledResource>& resources);

// The value of a name the system's headers define (WS_CHILD, IDOK, VK_F1...).
bool LookupSystemConstant(const std::string& name, std::uint32_t* value);

}  // namespace corvale::rc
