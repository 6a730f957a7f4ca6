#include "platform/shell/source_lines.h"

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

}  // namespace

std::vector<SourceLine> SourceLinesOf(const std::vector<std::uint64_t>& addresses) {
    std::vector<SourceLine> lines(addresses.size());
    Dwfl* session = OpenOwnProcess();
    if (!session) return lines;
    for (size_t i = 0; i < addresses.size(); ++i) {
        const Dwarf_Addr address = addresses[i];
        Dwfl_Module* module = dwfl_addrmodule(session, address);
        Dwfl_Line* found = module ? dwfl_module_getsrc(module, address) : nullptr;
        if (!found) continue;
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
