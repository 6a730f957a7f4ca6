// Version information blocks in the Windows binary layout (VS_VERSIONINFO: nodes of
// length, value length, type, UTF-16 key, value and children, each on 4-byte
// boundaries). Blocks come from the emulated modules, from loaded libraries that carry
// one, and from the program itself (registered by the resource layer).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/wintypes.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VS_FFI_FILEFLAGSMASK 0x0000003FL
#define VS_FF_DEBUG 0x00000001L
#define VS_FF_PRERELEASE 0x00000002L
#define VOS_NT_WINDOWS32 0x00040004L
#define VOS__WINDOWS32 0x00000004L
#define VFT_UNKNOWN 0x00000000L
#define VFT_APP 0x00000001L
#define VFT_DLL 0x00000002L
#define VFT2_UNKNOWN 0x00000000L

typedef struct tagVS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

constexpr DWORD kFixedFileInfoSize = 52;
static_assert(sizeof(VS_FIXEDFILEINFO) == kFixedFileInfoSize);

// The size a caller must allocate for GetFileVersionInfo; 0 with the last error set
// when the file has no block (ERROR_RESOURCE_TYPE_NOT_FOUND) or does not exist
// (ERROR_FILE_NOT_FOUND). *handle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Looks up "\" (the VS_FIXEDFILEINFO), "\VarFileInfo\Translation" (language and code
// page pairs) or "\StringFileInfo\<lang><codepage>\<name>" (text in the system code
// page, *length counting its terminating NUL). Keys match without regard to case.
// The block must come from GetFileVersionInfo or BuildVersionBlock: the text values
// are read from the system-code-page copies these place after the UTF-16 block.
BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);
inline DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
    return GetFileVersionInfoSize(fileName, handle);
}
inline BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data) {
    return GetFileVersionInfo(fileName, handle, size, data);
}
inline BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
    return VerQueryValue(block, subBlock, buffer, length);
}

namespace corvale {

// What a version block says: the fixed part, and the strings of one language.
struct VersionBlockContent {
    VS_FIXEDFILEINFO fixed{};
    WORD language = 0x0409;  // US English
    WORD codePage = 1200;    // UTF-16; the pair is written "040904b0"
    std::vector<std::pair<std::string, std::string>> strings;  // name, value (UTF-8)
};

// A VS_FIXEDFILEINFO with its signature, structure version and the given versions
// (each as major, minor, build, revision).
VS_FIXEDFILEINFO MakeFixedFileInfo(WORD major, WORD minor, WORD build, WORD revision, DWORD fileType = VFT_APP);

// The block bytes in the Windows layout, followed by the system-code-page copies of
// its text values (so that VerQueryValue can read it directly).
std::vector<BYTE> BuildVersionBlock(const VS_FIXEDFILEINFO& fixed,
                                    const std::vector<std::pair<std::string, std::string>>& strings);
std::vector<BYTE> BuildVersionBlock(const VersionBlockContent& content);

// Makes GetFileVersionInfo find a block under a path (the program's own file) or a
// module name ("scilexer.dll"); names and file names match without regard to case.
void RegisterVersionBlock(const std::string& pathOrModuleName, std::vector<BYTE> block);
void UnregisterVersionBlock(const std::string& pathOrModuleName);

}  // namespace corvale
