// Debugging help: the running program's stack frames (backtrace), symbol names
// (dladdr), loaded modules (/proc/self/maps) and the ELF section an address lies in.
// The calls under the debug-help library's names answer from these where a 64-bit
// address fits what they return; a stack walk from a saved x86 context and a mini
// dump cannot be had here and give their documented failure values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/shell/exception_codes.h"

typedef std::uint64_t ULONG64;
typedef DWORD64* PDWORD64;
typedef CHAR* PCHAR;

#define SYMOPT_CASE_INSENSITIVE 0x00000001
#define SYMOPT_UNDNAME 0x00000002
#define SYMOPT_DEFERRED_LOADS 0x00000004
#define SYMOPT_NO_CPP 0x00000008
#define SYMOPT_LOAD_LINES 0x00000010

#define IMAGE_FILE_MACHINE_I386 0x014c
#define IMAGE_FILE_MACHINE_AMD64 0x8664

typedef struct _SYMBOL_INFO {
    ULONG SizeOfStruct;
    ULONG TypeIndex;
    ULONG64 Reserved[2];
    ULONG Index;
    ULONG Size;
    ULONG64 ModBase;
    ULONG Flags;
    ULONG64 Value;
    ULONG64 Address;
    ULONG Register;
    ULONG Scope;
    ULONG Tag;
    ULONG NameLen;
    ULONG MaxNameLen;
    CHAR Name[1];
} SYMBOL_INFO, *PSYMBOL_INFO;
constexpr ULONG kSymbolInfoSize = 88;
static_assert(sizeof(SYMBOL_INFO) == kSymbolInfoSize);

typedef struct _IMAGEHLP_LINE {
    DWORD SizeOfStruct;
    PVOID Key;
    DWORD LineNumber;
    PCHAR FileName;
    DWORD Address;
} IMAGEHLP_LINE, *PIMAGEHLP_LINE;

typedef enum { AddrMode1616, AddrMode1632, AddrModeReal, AddrModeFlat } ADDRESS_MODE;
typedef struct _tagADDRESS {
    DWORD Offset;
    WORD Segment;
    ADDRESS_MODE Mode;
} ADDRESS, *LPADDRESS;

typedef struct _tagSTACKFRAME {
    ADDRESS AddrPC;
    ADDRESS AddrReturn;
    ADDRESS AddrFrame;
    ADDRESS AddrStack;
    PVOID FuncTableEntry;
    DWORD Params[4];
    BOOL Far;
    BOOL Virtual;
    DWORD Reserved[3];
} STACKFRAME, *LPSTACKFRAME;

typedef BOOL(CALLBACK* PREAD_PROCESS_MEMORY_ROUTINE)(HANDLE, DWORD, PVOID, DWORD, PDWORD);
typedef PVOID(CALLBACK* PFUNCTION_TABLE_ACCESS_ROUTINE)(HANDLE, DWORD);
typedef DWORD(CALLBACK* PGET_MODULE_BASE_ROUTINE)(HANDLE, DWORD);
typedef DWORD(CALLBACK* PTRANSLATE_ADDRESS_ROUTINE)(HANDLE, HANDLE, LPADDRESS);

typedef enum _MINIDUMP_TYPE { MiniDumpNormal = 0, MiniDumpWithDataSegs = 1, MiniDumpWithFullMemory = 2 } MINIDUMP_TYPE;
typedef struct _MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;
    PEXCEPTION_POINTERS ExceptionPointers;
    BOOL ClientPointers;
} MINIDUMP_EXCEPTION_INFORMATION, *PMINIDUMP_EXCEPTION_INFORMATION;

#ifndef PAGE_NOACCESS
#define PAGE_NOACCESS 0x01
#endif
#ifndef PAGE_READONLY
#define PAGE_READONLY 0x02
#endif
#ifndef PAGE_READWRITE
#define PAGE_READWRITE 0x04
#endif
#ifndef PAGE_WRITECOPY
#define PAGE_WRITECOPY 0x08
#endif
#ifndef PAGE_EXECUTE
#define PAGE_EXECUTE 0x10
#endif
#ifndef PAGE_EXECUTE_READ
#define PAGE_EXECUTE_READ 0x20
#endif
#ifndef PAGE_EXECUTE_READWRITE
#define PAGE_EXECUTE_READWRITE 0x40
#endif
#ifndef MEM_COMMIT
#define MEM_COMMIT 0x00001000
#endif
#ifndef MEM_FREE
#define MEM_FREE 0x00010000
#endif
#ifndef MEM_PRIVATE
#define MEM_PRIVATE 0x00020000
#endif
#ifndef MEM_MAPPED
#define MEM_MAPPED 0x00040000
#endif
#ifndef MEM_IMAGE
#define MEM_IMAGE 0x01000000
#endif

typedef struct _MEMORY_BASIC_INFORMATION {
    PVOID BaseAddress;
    PVOID AllocationBase;
    DWORD AllocationProtect;
    SIZE_T RegionSize;
    DWORD State;
    DWORD Protect;
    DWORD Type;
} MEMORY_BASIC_INFORMATION, *PMEMORY_BASIC_INFORMATION;

// The region of the process's memory that holds an address, from /proc/self/maps:
// committed regions with their protection, and for a file's mappings the start of
// its first mapping as the allocation base (executable files count as images). An
// address in no mapping answers MEM_FREE up to the next one. Returns the bytes
// written, or 0 (ERROR_INVALID_PARAMETER) when the buffer is too small.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length);

BOOL SymInitialize(HANDLE process, PCSTR searchPath, BOOL invadeProcess);
BOOL SymCleanup(HANDLE process);
DWORD SymGetOptions();
DWORD SymSetOptions(DWORD options);
// The exported symbol that holds the address, through dladdr: its name (cut to
// MaxNameLen), address, module base and the displacement into it.
BOOL SymFromAddr(HANDLE process, DWORD64 address, PDWORD64 displacement, PSYMBOL_INFO symbol);
// No line tables are read: FALSE with ERROR_NOT_FOUND.
BOOL SymGetLineFromAddr(HANDLE process, DWORD address, PDWORD displacement, PIMAGEHLP_LINE line);
// A 32-bit frame cannot name this machine's code: FALSE with ERROR_NOT_SUPPORTED.
BOOL StackWalk(DWORD machineType, HANDLE process, HANDLE thread, LPSTACKFRAME frame, PVOID context,
               PREAD_PROCESS_MEMORY_ROUTINE readMemory, PFUNCTION_TABLE_ACCESS_ROUTINE functionTableAccess,
               PGET_MODULE_BASE_ROUTINE getModuleBase, PTRANSLATE_ADDRESS_ROUTINE translateAddress);
PVOID SymFunctionTableAccess(HANDLE process, DWORD addressBase);
// 0: no module lies below 4 GB that a 32-bit address could name.
DWORD SymGetModuleBase(HANDLE process, DWORD address);
// No mini dump is written: FALSE with ERROR_NOT_SUPPORTED.
BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE dumpType,
                       PMINIDUMP_EXCEPTION_INFORMATION exception, PVOID userStream, PVOID callback);

namespace corvale::shell {

// A mapping of a file into the process.
struct MappedModule {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t fileOffset = 0;
    bool readable = false;
    bool writable = false;
    bool executable = false;
    bool shared = false;
    std::string path;
};
std::vector<MappedModule> ReadMappedModules();

// The return addresses of the calling thread's stack, innermost first, after
// skipping `skip` frames of the caller's own.
std::vector<void*> CaptureStack(int skip = 0);

// The exported symbol that holds the address, with the displacement into it.
bool SymbolForAddress(const void* address, std::string* name, std::uint64_t* displacement);

// The module file, the ELF section (its index in the file's section table) and the
// offset into that section of an address; false when no allocated section holds it.
bool LogicalAddress(const void* address, std::string* module, DWORD* section, std::uint64_t* offset);

}  // namespace corvale::shell
