/*
 * Gives ExtractIcon and ExtractIconEx their icons in two steps: OpenIconSource decides from the
 * file name, or from the file's bytes, where the icons come from, and the resulting IconSource
 * answers Count and Extract by index. The system library's name maps to a fixed table of system
 * image list entries. The running program's own path maps to its icon group resource names. Any
 * other file is read whole and kept only if its header is an icon file's. Each public call opens
 * its source afresh, so nothing is shared between calls.
 */
#include "platform/shell/icons.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/file_api.h"
#include "platform/core/linux_path.h"
#include "platform/core/module_api.h"
#include "platform/core/program_paths.h"
#include "platform/gdi/icon.h"
#include "platform/shell/file_info.h"
#include "platform/user/resource_enum.h"
#include "platform/user/system_params.h"

namespace {

// Icon files larger than this are not icon files anyone made.
constexpr DWORD kMaxIconFileSize = 16u << 20;

// The system library's own icons that programs ask for by index, drawn from the
// system image list: a document, a closed and an open folder, a drive and the desktop.
struct SystemLibraryIcon {
    // The index a program asks the system library for.
    UINT index;
    // The entry in the system image list that stands in for it.
    int systemIcon;
};
// Only these five indexes give an icon; any other index up to the reported count extracts as NULL.
constexpr SystemLibraryIcon kSystemLibraryIcons[] = {
    {0, corvale::shell::kSystemIconFile},   {3, corvale::shell::kSystemIconFolder},
    {4, corvale::shell::kSystemIconOpenFolder}, {8, corvale::shell::kSystemIconDrive},
    {34, corvale::shell::kSystemIconDesktop},
};
// One past the highest index in the table (34), so the gaps between entries are counted but
// extract nothing.
constexpr UINT kSystemLibraryIconCount = 35;

// Only the part after the last character corvale::IsPathSeparator accepts is compared, ignoring
// case, so a full path to the library and the bare "shell32" both match.
bool IsSystemLibrary(LPCSTR fileName) {
    const char* base = fileName;
    for (const char* at = fileName; *at; ++at)
        if (corvale::IsPathSeparator(*at))
            base = at + 1;
    return strcasecmp(base, "shell32.dll") == 0 || strcasecmp(base, "shell32") == 0;
}

// A size below the SM_CXICON metric draws from the small list, any other size from the large one.
HICON SystemLibraryIcon(UINT index, int size) {
    for (const auto& icon : kSystemLibraryIcons)
        if (icon.index == index)
            return ImageList_GetIcon(corvale::shell::SystemImageList(size < GetSystemMetrics(SM_CXICON)),
                                     icon.systemIcon, ILD_NORMAL);
    return nullptr;
}

// Where a file's icons come from: the program's own icon groups, the one icon of an
// .ico file, the system library's icons, or nothing.
struct IconSource {
    std::vector<std::string> groupNames;  // the program's icon groups ("#id" for numbers)
    // The whole file's bytes; emptied unless isIcoFile is set.
    std::vector<BYTE> icoFile;
    bool isIcoFile = false;
    bool isSystemLibrary = false;

    UINT Count() const {
        if (isSystemLibrary)
            return kSystemLibraryIconCount;
        return isIcoFile ? 1 : static_cast<UINT>(groupNames.size());
    }

    // Number-named groups ("#5") are turned back into integer resources by parsing the text after
    // '#'. Groups always load from this process's own module, because only the running program's
    // groups are ever collected.
    HICON Extract(UINT index, int size) const {
        if (isSystemLibrary)
            return SystemLibraryIcon(index, size);
        if (isIcoFile)
            return index == 0 ? corvale::gdi::IconFromIcoFile(icoFile.data(), icoFile.size(), size, size, true) : nullptr;
        if (index >= groupNames.size())
            return nullptr;
        const std::string& name = groupNames[index];
        LPCSTR resource = name[0] == '#'
                              ? MAKEINTRESOURCE(static_cast<WORD>(std::stoul(name.substr(1))))
                              : name.c_str();
        return corvale::gdi::LoadIconResource(GetModuleHandle(nullptr), resource, size, size, true);
    }
};

// Callback for EnumResourceNamesA: integer IDs are stored as '#' plus decimal so Extract can
// rebuild them. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectGroupName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    auto* names = reinterpret_cast<std::vector<std::string>*>(param);
    if (IS_INTRESOURCE(name))
        names->push_back("#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)));
    else
        names->push_back(name);
    return TRUE;
}

// An exact byte match with the module's path; any other spelling of the same file falls through
// and is read as an ordinary file.
bool IsOwnProgram(LPCSTR fileName) {
    char own[MAX_PATH] = {};
    return GetModuleFileNameA(nullptr, own, MAX_PATH) > 0 && std::strcmp(own, fileName) == 0;
}

// Checked in this order: an empty name gives an empty source (count 0), then the system library by
// name without touching the disk, then the own program, then the file's contents.
IconSource OpenIconSource(LPCSTR fileName) {
    IconSource source;
    if (fileName == nullptr || *fileName == '\0')
        return source;
    if (IsSystemLibrary(fileName)) {
        source.isSystemLibrary = true;
        return source;
    }
    if (IsOwnProgram(fileName)) {
        EnumResourceNamesA(GetModuleHandle(nullptr), MAKEINTRESOURCE(14), &CollectGroupName,
                           reinterpret_cast<LONG_PTR>(&source.groupNames));
        return source;
    }
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return source;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    // Reads only files whose size fits in 32 bits and lies between the 6-byte header and
    // kMaxIconFileSize (16 MiB). A short read empties the buffer, so the header test below fails.
    if (high == 0 && size >= 6 && size <= kMaxIconFileSize) {
        source.icoFile.resize(size);
        DWORD read = 0;
        if (!ReadFile(file, source.icoFile.data(), size, &read, nullptr) || read != size)
            source.icoFile.clear();
    }
    CloseHandle(file);
    // An icon file: reserved 0, type 1 (icons), at least one image.
    const std::vector<BYTE>& b = source.icoFile;
    source.isIcoFile = b.size() >= 6 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0 && (b[4] | b[5]) != 0;
    if (!source.isIcoFile)
        source.icoFile.clear();
    return source;
}

}  // namespace

// The instance argument is not used; for (UINT)-1 the count itself is cast to an HICON.
HICON ExtractIcon(HINSTANCE, LPCSTR fileName, UINT index) {
    const IconSource source = OpenIconSource(fileName);
    if (index == static_cast<UINT>(-1))
        return reinterpret_cast<HICON>(static_cast<ULONG_PTR>(source.Count()));
    return source.Extract(index, GetSystemMetrics(SM_CXICON));
}

UINT ExtractIconEx(LPCSTR fileName, int index, HICON* large, HICON* small, UINT count) {
    const IconSource source = OpenIconSource(fileName);
    // Index -1 asks for the file's icon count; the arrays are not touched then.
    if (index == -1)
        return source.Count();
    UINT extracted = 0;
    for (UINT i = 0; i < count; ++i) {
        // A negative index other than -1 maps every slot to (UINT)-1, which no source can extract,
        // so the arrays are filled with NULL and 0 is returned.
        const UINT at = index < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(index) + i;
        HICON largeIcon = large ? source.Extract(at, GetSystemMetrics(SM_CXICON)) : nullptr;
        HICON smallIcon = small ? source.Extract(at, GetSystemMetrics(SM_CXSMICON)) : nullptr;
        // Every one of the first `count` slots of a given array is written, NULL included. A slot
        // counts as extracted when either size was found.
        if (large)
            large[i] = largeIcon;
        if (small)
            small[i] = smallIcon;
        if (largeIcon || smallIcon)
            ++extracted;
    }
    return extracted;
}
