#include "platform/shell/source_lines.h"

#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>

namespace corvale::shell {
namespace {

// The process's own modules, with their debug information from the module file itself
// or from the system's separate debug files.
Dwfl* OpenOwnProcess() {
    static char* debugInfoPath = nullptr;
    static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr,
                                             &debugInfoPath};
    Dwfl* session = dwfl_begin(&callbacks);
    if (!session) return nullptr;
    dwfl_report_begin(session);
    if (dwfl_linux_proc_report(session, ::getpid()) != 0 || dwfl_report_end(session, nullptr, nullptr) != 0) {
        dwfl_end(session);
        return nullptr;
    }
    return session;
}

// The line of an address found through the units' own address ranges. The library
// looks a unit up by the address table (.debug_aranges) alone, which GCC writes and
// clang does not (asked for one, clang's line-table-only units leave out their main
// text section).
bool LineByUnitRanges(Dwfl_Module* module, Dwarf_Addr address, SourceLine* found) {
    Dwarf_Die* unit = nullptr;
    Dwarf_Addr bias = 0;
    while ((unit = dwfl_module_nextcu(module, unit, &bias))) {
        if (dwarf_haspc(unit, address - bias) != 1) continue;
        Dwarf_Line* line = dwarf_getsrc_die(unit, address - bias);
        const char* file = line ? dwarf_linesrc(line, nullptr, nullptr) : nullptr;
        Dwarf_Addr lineAddress = 0;
        if (!file || dwarf_lineno(line, &found->line) != 0 || found->line <= 0 ||
            dwarf_lineaddr(line, &lineAddress) != 0)
            return false;
        found->file = file;
        found->lineAddress = lineAddress + bias;
        return true;
    }
    return false;
}

}  // namespace

std::vector<SourceLine> SourceLinesOf(const std::vector<std::uint64_t>& addresses) {
    std::vector<SourceLine> lines(addresses.size());
    Dwfl* session = OpenOwnProcess();
    if (!session) return lines;
    for (size_t i = 0; i < addresses.size(); ++i) {
        const Dwarf_Addr address = addresses[i];
        Dwfl_Module* module = dwfl_addrmodule(session, address);
        Dwfl_Line* found = module ? dwfl_module_getsrc(module, address) : nullptr;
        if (!found) {
            SourceLine byRanges;
            if (module && LineByUnitRanges(module, address, &byRanges)) lines[i] = byRanges;
            continue;
        }
        Dwarf_Addr lineAddress = 0;
        int line = 0;
        const char* file = dwfl_lineinfo(found, &lineAddress, &line, nullptr, nullptr, nullptr);
        if (!file || line <= 0) continue;
        lines[i].file = file;
        lines[i].line = line;
        lines[i].lineAddress = lineAddress;
    }
    dwfl_end(session);
    return lines;
}

}  // namespace corvale::shell
