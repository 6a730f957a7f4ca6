/*
 * Answers the Windows debug-help and memory-query calls on Linux from what the running process can
 * see about itself. ReadMappedModules parses /proc/self/maps into MappedModule records, and
 * VirtualQuery turns those records into MEMORY_BASIC_INFORMATION. CaptureStack uses backtrace, and
 * SymbolForAddress and SymFromAddr name addresses through dladdr. LogicalAddress reads the ELF
 * section headers of the module that holds an address to give a section and an offset. The symbol
 * set-up calls succeed without doing any work, and line lookup, StackWalk and MiniDumpWriteDump
 * always fail with an error code.
 */
#include "platform/shell/debug_help.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/win_error.h"

namespace corvale::shell {
namespace {

// Only SymGetOptions and SymSetOptions touch this value; nothing here changes its behaviour
// because of it.
std::atomic<DWORD> g_symbolOptions{SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS};

// True only when all size bytes were read; a short read at the end of the file gives false.
bool ReadAt(std::ifstream& file, std::uint64_t offset, void* out, size_t size) {
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(static_cast<char*>(out), static_cast<std::streamsize>(size));
    return static_cast<size_t>(file.gcount()) == size;
}

}  // namespace

// A maps line reads "start-end perms offset dev inode path". For example, "7f00-7f10 r-xp 00001000
// ..." gives start 0x7f00, end 0x7f10 and fileOffset 0x1000, readable and executable but not
// shared. A line without a dash is skipped.
std::vector<MappedModule> ReadMappedModules() {
    std::vector<MappedModule> modules;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode;
        fields >> range >> permissions >> offset >> device >> inode;
        MappedModule module;
        size_t dash = range.find('-');
        if (dash == std::string::npos) continue;
        module.start = std::stoull(range.substr(0, dash), nullptr, 16);
        module.end = std::stoull(range.substr(dash + 1), nullptr, 16);
        module.fileOffset = std::stoull(offset, nullptr, 16);
        module.readable = permissions.size() > 0 && permissions[0] == 'r';
        module.writable = permissions.size() > 1 && permissions[1] == 'w';
        module.executable = permissions.size() > 2 && permissions[2] == 'x';
        module.shared = permissions.size() > 3 && permissions[3] == 's';
        // The path is the rest of the line, spaces included. It is empty for anonymous mappings.
        std::getline(fields >> std::ws, module.path);
        modules.push_back(std::move(module));
    }
    return modules;
}

// skip drops that many further frames of the callers, on top of this function's own frame.
std::vector<void*> CaptureStack(int skip) {
    constexpr int kMaxFrames = 128;
    void* frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    // This function's own frame is never wanted.
    int first = skip + 1;
    // A skip larger than the stack yields an empty vector. For example, count 5 and skip 10 give
    // first 11, clamped to 5.
    if (first > count) first = count;
    return std::vector<void*>(frames + first, frames + count);
}

// The displacement is the address minus the start of the nearest exported symbol. The call is
// false when dladdr finds no named symbol.
bool SymbolForAddress(const void* address, std::string* name, std::uint64_t* displacement) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_sname || !info.dli_saddr) return false;
    *name = info.dli_sname;
    *displacement = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    return true;
}

// Gives the module path, the 1-based section index and the offset inside that section. Only 64-bit
// ELF files whose section headers have the standard size are read.
bool LogicalAddress(const void* address, std::string* module, DWORD* section, std::uint64_t* offset) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return false;
    std::ifstream file(info.dli_fname, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file || !ReadAt(file, 0, &header, sizeof(header))) return false;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    // Executables that are not position-independent carry their load addresses.
    std::uint64_t base = header.e_type == ET_EXEC ? 0 : reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    // For example, a load base of 0x7f0000000000 and an address of 0x7f0000001234 give 0x1234,
    // which is comparable to sh_addr.
    std::uint64_t relative = reinterpret_cast<std::uintptr_t>(address) - base;
    // Index 0 is the ELF null section, so the loop starts at 1.
    for (DWORD index = 1; index < header.e_shnum; ++index) {
        Elf64_Shdr entry{};
        if (!ReadAt(file, header.e_shoff + static_cast<std::uint64_t>(index) * sizeof(Elf64_Shdr), &entry,
                    sizeof(entry)))
            return false;
        // Only sections loaded into memory can contain a running address.
        if (!(entry.sh_flags & SHF_ALLOC)) continue;
        if (relative >= entry.sh_addr && relative <= entry.sh_addr + entry.sh_size) {
            *module = info.dli_fname;
            *section = index;
            *offset = relative - entry.sh_addr;
            return true;
        }
    }
    return false;
}

}  // namespace corvale::shell

namespace corvale::shell {
namespace {

// A writable private mapping becomes write-copy and a writable shared one becomes read-write. A
// writable executable mapping is PAGE_EXECUTE_READWRITE whatever its read bit.
DWORD ProtectionOf(const MappedModule& region) {
    if (!region.readable && !region.writable && !region.executable) return PAGE_NOACCESS;
    if (region.executable) {
        if (region.writable) return PAGE_EXECUTE_READWRITE;
        return region.readable ? PAGE_EXECUTE_READ : PAGE_EXECUTE;
    }
    if (region.writable) return region.shared ? PAGE_READWRITE : PAGE_WRITECOPY;
    return PAGE_READONLY;
}

// Anonymous regions and pseudo-mappings such as "[heap]" have no leading '/' and so do not count
// as files.
bool IsFileMapping(const MappedModule& region) { return !region.path.empty() && region.path[0] == '/'; }

}  // namespace
}  // namespace corvale::shell

// Rereads the maps on every call and walks the regions in the kernel's ascending order. An address
// past the last region fails.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
    using namespace corvale::shell;
    if (!info || length < sizeof(MEMORY_BASIC_INFORMATION)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::uint64_t at = reinterpret_cast<std::uintptr_t>(address);
    std::vector<MappedModule> regions = ReadMappedModules();
    std::uint64_t previousEnd = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        const MappedModule& region = regions[i];
        if (at < region.start) {
            // In the gap before this region: free memory.
            std::memset(info, 0, sizeof(*info));
            // For example, previousEnd 0x1000, a next start of 0x3000 and an address of 0x2000
            // give a free block at 0x1000 of size 0x2000.
            info->BaseAddress = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(previousEnd));
            info->RegionSize = static_cast<SIZE_T>(region.start - previousEnd);
            info->State = MEM_FREE;
            info->Protect = PAGE_NOACCESS;
            return sizeof(*info);
        }
        // This is set before the end check, so a gap found later begins at this region's end.
        previousEnd = region.end;
        if (at >= region.end) continue;
        std::uint64_t base = region.start;
        if (IsFileMapping(region)) {
            // A file's mappings form one allocation from its first one on.
            for (size_t j = i; j > 0 && regions[j - 1].path == region.path && regions[j - 1].end == regions[j].start;
                 --j)
                base = regions[j - 1].start;
        }
        info->BaseAddress = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(region.start));
        info->AllocationBase = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(base));
        info->AllocationProtect = ProtectionOf(region);
        info->RegionSize = static_cast<SIZE_T>(region.end - region.start);
        info->State = MEM_COMMIT;
        info->Protect = ProtectionOf(region);
        // A file counts as an image when any of its mappings is executable, so the data and
        // read-only segments of a library are also MEM_IMAGE.
        bool image = IsFileMapping(region) && std::any_of(regions.begin(), regions.end(), [&](const MappedModule& m) {
            return m.path == region.path && m.executable;
        });
        info->Type = image ? MEM_IMAGE : IsFileMapping(region) ? MEM_MAPPED : MEM_PRIVATE;
        return sizeof(*info);
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// dladdr needs no set-up, so these succeed and do nothing.
BOOL SymInitialize(HANDLE, PCSTR, BOOL) { return TRUE; }
BOOL SymCleanup(HANDLE) { return TRUE; }
DWORD SymGetOptions() { return corvale::shell::g_symbolOptions.load(); }
DWORD SymSetOptions(DWORD options) {
    corvale::shell::g_symbolOptions.store(options);
    return options;
}

// NameLen keeps the full length while Name is cut to MaxNameLen - 1 characters plus a terminator.
// For example, "render_frame" (12 characters) with MaxNameLen 8 stores "render_" and NameLen 12. A
// MaxNameLen of 0 leaves Name untouched.
BOOL SymFromAddr(HANDLE, DWORD64 address, PDWORD64 displacement, PSYMBOL_INFO symbol) {
    if (!symbol || symbol->SizeOfStruct < kSymbolInfoSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Dl_info info{};
    const void* pointer = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address));
    if (!dladdr(pointer, &info) || !info.dli_sname || !info.dli_saddr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    std::uint64_t start = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
    size_t nameLength = std::strlen(info.dli_sname);
    symbol->Address = start;
    symbol->ModBase = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    symbol->NameLen = static_cast<ULONG>(nameLength);
    if (symbol->MaxNameLen > 0) {
        size_t copied = nameLength < symbol->MaxNameLen - 1 ? nameLength : symbol->MaxNameLen - 1;
        std::memcpy(symbol->Name, info.dli_sname, copied);
        symbol->Name[copied] = '\0';
    }
    if (displacement) *displacement = address - start;
    return TRUE;
}

// No line information is available, so this always fails with ERROR_NOT_FOUND.
BOOL SymGetLineFromAddr(HANDLE, DWORD, PDWORD, PIMAGEHLP_LINE) {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
}

// Always fails with ERROR_NOT_SUPPORTED.
BOOL StackWalk(DWORD, HANDLE, HANDLE, LPSTACKFRAME, PVOID, PREAD_PROCESS_MEMORY_ROUTINE, PFUNCTION_TABLE_ACCESS_ROUTINE,
               PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// There are no function tables or module bases to report, so these return null and 0.
PVOID SymFunctionTableAccess(HANDLE, DWORD) { return nullptr; }
DWORD SymGetModuleBase(HANDLE, DWORD) { return 0; }

// No dump is written; the call always fails with ERROR_NOT_SUPPORTED.
BOOL MiniDumpWriteDump(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION, PVOID, PVOID) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
