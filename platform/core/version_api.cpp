/*
 * Builds, stores and reads version information blocks in the Windows binary node layout, and
 * supplies GetFileVersionInfoSize, GetFileVersionInfo and VerQueryValue on top of them.
 * BuildVersionBlock nests nodes through AppendNode, then BlockWithTextArea appends a marker-tagged
 * area holding every text value, converted with text::Utf16ToUtf8, in one fixed tree order.
 * Registered blocks sit in a mutex-guarded map keyed by upper-cased path or name, and FindBlock
 * copies one out by exact key or else by file name. VerQueryValue walks the path components
 * through ParseNode and ForEachChild. For a string value it counts the value's place in that same
 * tree order to pick the matching entry of the text area.
 */
#include "platform/core/version_api.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/core/codepage.h"
#include "platform/core/linux_path.h"
#include "platform/core/module_api.h"
#include "platform/core/win_error.h"

namespace corvale {
namespace {

// The node type decides how wValueLength is read: text nodes count UTF-16 units, binary nodes
// count bytes (see ParseNode).
constexpr WORD kBinaryNode = 0;
constexpr WORD kTextNode = 1;
constexpr std::size_t kNodeHeaderSize = 6;  // wLength, wValueLength, wType
// After the UTF-16 block, GetFileVersionInfo appends the text values in the system
// code page, so that VerQueryValue can hand out char strings from the caller's buffer.
constexpr char kTextAreaMarker[4] = {'C', 'V', 'T', '8'};
// The stored count is a host-order DWORD covering the whole area, from the marker through the last
// string's NUL.
constexpr std::size_t kTextAreaHeaderSize = 8;  // marker and the area's byte count

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8.
std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// Little-endian read byte by byte, so it is independent of host byte order and needs no alignment.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

void WriteWord(std::vector<BYTE>& out, std::size_t at, WORD value) {
    out[at] = static_cast<BYTE>(value & 0xFF);
    out[at + 1] = static_cast<BYTE>(value >> 8);
}

void AppendWord(std::vector<BYTE>& out, WORD value) {
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>(value >> 8));
}

void PadTo4(std::vector<BYTE>& out) { out.resize(Align4(out.size()), 0); }

// Writes one node; `children` appends the child nodes. Returns nothing: the node's
// length is patched in once its children are written.
template <typename Children>
void AppendNode(std::vector<BYTE>& out, const std::u16string& key, WORD type, const BYTE* value,
                std::size_t valueBytes, WORD valueLength, Children children) {
    // Padding before the header puts each node's start on a 4-byte boundary from the start of out.
    // The length word is written as 0 and patched by the final WriteWord once the size is known.
    PadTo4(out);
    const std::size_t start = out.size();
    AppendWord(out, 0);
    AppendWord(out, valueLength);
    AppendWord(out, type);
    for (char16_t ch : key) AppendWord(out, static_cast<WORD>(ch));
    // The key's NUL terminator, then padding so the value starts on a 4-byte boundary, as
    // ParseNode expects.
    AppendWord(out, 0);
    PadTo4(out);
    out.insert(out.end(), value, value + valueBytes);
    children(out);
    // The length covers header, key, padding, value and all children. It excludes padding after
    // the last child, because that padding is added by the next node's PadTo4.
    WriteWord(out, start, static_cast<WORD>(out.size() - start));
}

void NoChildren(std::vector<BYTE>&) {}

// One parsed node of a block; offsets are from the start of the block.
struct Node {
    std::size_t start = 0;
    // One past the node's last byte: start plus wLength.
    std::size_t end = 0;
    WORD type = 0;
    WORD valueLength = 0;
    std::u16string key;
    // Aligned offset just past the key's NUL, clamped to end.
    std::size_t valueOffset = 0;
    // valueLength doubled for text nodes, taken as is for binary ones.
    std::size_t valueBytes = 0;
    // Aligned offset just past the value, where the first child would begin.
    std::size_t childrenOffset = 0;
};

// Fails on any header, length, key or value that would run past limit or past the node's own
// length. Example: a text node at 0 with a 14-character key and wValueLength 3 has its key end at
// 6+30=36, 6 value bytes at 36, and children at 44.
bool ParseNode(const BYTE* block, std::size_t at, std::size_t limit, Node* node) {
    if (at + kNodeHeaderSize > limit) return false;
    const WORD length = ReadWord(block + at);
    // A length below the header size would put end inside the header itself.
    if (length < kNodeHeaderSize || at + length > limit) return false;
    node->start = at;
    node->end = at + length;
    node->valueLength = ReadWord(block + at + 2);
    node->type = ReadWord(block + at + 4);
    node->key.clear();
    std::size_t pos = at + kNodeHeaderSize;
    for (;;) {
        // The key must be NUL-terminated inside the node.
        if (pos + 2 > node->end) return false;
        char16_t ch = static_cast<char16_t>(ReadWord(block + pos));
        pos += 2;
        if (ch == 0) break;
        node->key.push_back(ch);
    }
    node->valueOffset = Align4(pos);
    node->valueBytes = node->type == kTextNode ? std::size_t{node->valueLength} * 2 : node->valueLength;
    // A node ending right after its key with no padding would align past end. Clamping lets such a
    // node parse with a zero-length value.
    if (node->valueOffset > node->end) node->valueOffset = node->end;
    if (node->valueOffset + node->valueBytes > node->end) return false;
    node->childrenOffset = Align4(node->valueOffset + node->valueBytes);
    return true;
}

// Calls visit on each sibling in order. It stops at the first child that fails to parse, at the
// parent's end, or when visit returns false.
template <typename Visit>
void ForEachChild(const BYTE* block, const Node& parent, Visit visit) {
    std::size_t at = parent.childrenOffset;
    Node child;
    while (at < parent.end && ParseNode(block, at, parent.end, &child)) {
        if (!visit(child)) return;
        // Align4 skips the padding between siblings, which a child's own length does not include.
        at = Align4(child.end);
    }
}

// Folds ASCII a-z only, and the two sizes must match. Each byte of b is compared as unsigned, so a
// byte above 0x7F matches only the UTF-16 unit of the same number.
bool KeysEqual(const std::u16string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char y = b[i];
        if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - u'a' + u'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != static_cast<unsigned char>(y)) return false;
    }
    return true;
}

// A text value in the order GetFileVersionInfo lays out the system-code-page copies.
template <typename Visit>
void ForEachTextValue(const BYTE* block, const Node& node, Visit& visit) {
    // Pre-order and depth first: a node's own value comes before its children's. BlockWithTextArea
    // and VerQueryValue both rely on this single order, so the k-th visited value is the k-th
    // string of the area. Container text nodes with valueLength 0 are skipped.
    if (node.type == kTextNode && node.valueLength > 0) visit(node);
    ForEachChild(block, node, [&](const Node& child) {
        ForEachTextValue(block, child, visit);
        return true;
    });
}

// Stops at the first NUL, so the terminator that BuildVersionBlock stores is dropped, and a value
// with an embedded NUL is cut there.
std::u16string TextValue(const BYTE* block, const Node& node) {
    std::u16string text;
    for (std::size_t i = 0; i < node.valueLength; ++i) {
        char16_t ch = static_cast<char16_t>(ReadWord(block + node.valueOffset + 2 * i));
        if (ch == 0) break;
        text.push_back(ch);
    }
    return text;
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::vector<BYTE>> blocks;  // key: upper-cased path or name
};

// A function-local static, created on first use and shared by all threads; every access takes its
// mutex.
Registry& Blocks() {
    static Registry registry;
    return registry;
}

// ASCII upper-casing only, so Foo.DLL and foo.dll land on the same key.
std::string RegistryKey(const std::string& pathOrName) {
    std::string key = pathOrName;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// Everything after the last separator as IsPathSeparator judges it. A name without separators
// comes back whole, and a trailing separator gives the empty string.
std::string FileNamePart(const std::string& path) {
    std::size_t pos = path.size();
    while (pos > 0 && !IsPathSeparator(path[pos - 1])) --pos;
    return path.substr(pos);
}

// The exact path or name first, then any block registered under the same file name.
bool FindBlock(const std::string& fileName, std::vector<BYTE>* block) {
    RegisterSystemModules();
    Registry& registry = Blocks();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto exact = registry.blocks.find(RegistryKey(fileName));
    if (exact != registry.blocks.end()) {
        *block = exact->second;
        return true;
    }
    // The fallback scans the map in key order, so when several keys share a file name the first
    // upper-cased key wins. Example: C:\x\Foo.dll finds a block registered as foo.dll.
    const std::string wantedName = RegistryKey(FileNamePart(fileName));
    for (const auto& [key, bytes] : registry.blocks) {
        if (FileNamePart(key) == wantedName) {
            *block = bytes;
            return true;
        }
    }
    return false;
}

// The block followed by its text values in the system code page.
// A block that already carries the area (one made by BuildVersionBlock) is kept as is.
std::vector<BYTE> BlockWithTextArea(const std::vector<BYTE>& block) {
    std::vector<BYTE> result = block;
    Node root;
    // A block that does not parse is returned unchanged, without a text area.
    if (!ParseNode(block.data(), 0, block.size(), &root)) return result;
    // An existing area is recognized by the marker at the aligned end of the root and a stored
    // size that fits. Anything beyond that area is trimmed off.
    const std::size_t existingArea = Align4(root.end);
    if (block.size() >= existingArea + kTextAreaHeaderSize &&
        std::memcmp(block.data() + existingArea, kTextAreaMarker, 4) == 0) {
        DWORD areaSize = 0;
        std::memcpy(&areaSize, block.data() + existingArea + 4, sizeof(areaSize));
        if (areaSize >= kTextAreaHeaderSize && existingArea + areaSize <= block.size()) {
            result.resize(existingArea + areaSize);
            return result;
        }
    }
    // Any bytes past the root are dropped, or zero padding is added, before a fresh area is
    // appended.
    result.resize(Align4(root.end), 0);
    const std::size_t areaStart = result.size();
    result.insert(result.end(), kTextAreaMarker, kTextAreaMarker + 4);
    // Placeholder for the area size, filled once every string is in.
    result.resize(result.size() + 4, 0);
    auto collect = [&](const Node& node) {
        std::string text = text::Utf16ToUtf8(TextValue(block.data(), node));
        result.insert(result.end(), text.begin(), text.end());
        // An empty value still has valueLength 1 from its terminator, so it is visited and takes
        // one NUL byte here. This keeps the string count in step with the node count.
        result.push_back(0);
    };
    ForEachTextValue(block.data(), root, collect);
    // Example: values x and yz give 8 + 2 + 3 = 13.
    const DWORD areaSize = static_cast<DWORD>(result.size() - areaStart);
    std::memcpy(result.data() + areaStart + 4, &areaSize, sizeof(areaSize));
    return result;
}

// Only checks whether stat succeeds on the translated path; the callers use it to choose between
// two error codes.
bool FileExists(const std::string& fileName) {
    struct stat info {};
    return stat(ToLinuxPath(fileName).c_str(), &info) == 0;
}

}  // namespace

VS_FIXEDFILEINFO MakeFixedFileInfo(WORD major, WORD minor, WORD build, WORD revision, DWORD fileType) {
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = VS_FFI_SIGNATURE;
    fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
    fixed.dwFileVersionMS = MAKELONG(minor, major);
    fixed.dwFileVersionLS = MAKELONG(revision, build);
    fixed.dwProductVersionMS = fixed.dwFileVersionMS;
    fixed.dwProductVersionLS = fixed.dwFileVersionLS;
    fixed.dwFileFlagsMask = VS_FFI_FILEFLAGSMASK;
    fixed.dwFileOS = VOS_NT_WINDOWS32;
    fixed.dwFileType = fileType;
    return fixed;
}

std::vector<BYTE> BuildVersionBlock(const VS_FIXEDFILEINFO& fixed,
                                    const std::vector<std::pair<std::string, std::string>>& strings) {
    VersionBlockContent content;
    content.fixed = fixed;
    content.strings = strings;
    return BuildVersionBlock(content);
}

std::vector<BYTE> BuildVersionBlock(const VersionBlockContent& content) {
    char tableName[9];
    // Four hex digits each: 0x0409 and 1200 (0x04b0) give 040904b0. Nine bytes leave room for the
    // NUL.
    std::snprintf(tableName, sizeof(tableName), "%04x%04x", content.language, content.codePage);
    // Language goes in the low word and code page in the high word; memcpy keeps host byte order.
    const DWORD translation = MAKELONG(content.language, content.codePage);
    BYTE translationBytes[4];
    std::memcpy(translationBytes, &translation, sizeof(translation));

    std::vector<BYTE> out;
    // The fixed struct is copied raw as the root's binary value, 52 bytes.
    AppendNode(out, u"VS_VERSION_INFO", kBinaryNode, reinterpret_cast<const BYTE*>(&content.fixed),
               kFixedFileInfoSize, static_cast<WORD>(kFixedFileInfoSize), [&](std::vector<BYTE>& root) {
                   // Container nodes carry no value. Their wValueLength of 0 keeps
                   // ForEachTextValue from counting them as strings.
                   AppendNode(root, u"StringFileInfo", kTextNode, nullptr, 0, 0, [&](std::vector<BYTE>& info) {
                       AppendNode(info, text::Utf8ToUtf16(tableName), kTextNode, nullptr, 0, 0,
                                  [&](std::vector<BYTE>& table) {
                                      for (const auto& [name, value] : content.strings) {
                                          std::u16string wide = text::Utf8ToUtf16(value);
                                          // The terminator is part of the value and of
                                          // wValueLength, so yz is written with length 3 and 6
                                          // value bytes.
                                          wide.push_back(0);
                                          std::vector<BYTE> bytes;
                                          for (char16_t ch : wide) AppendWord(bytes, static_cast<WORD>(ch));
                                          AppendNode(table, text::Utf8ToUtf16(name), kTextNode, bytes.data(),
                                                     bytes.size(), static_cast<WORD>(wide.size()), NoChildren);
                                      }
                                  });
                   });
                   AppendNode(root, u"VarFileInfo", kTextNode, nullptr, 0, 0, [&](std::vector<BYTE>& info) {
                       AppendNode(info, u"Translation", kBinaryNode, translationBytes, sizeof(translationBytes),
                                  sizeof(translationBytes), NoChildren);
                   });
               });
    // out has no area yet, so a fresh one is appended here.
    return BlockWithTextArea(out);
}

// Replaces any block already stored under the same upper-cased key.
void RegisterVersionBlock(const std::string& pathOrModuleName, std::vector<BYTE> block) {
    Registry& registry = Blocks();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.blocks[RegistryKey(pathOrModuleName)] = std::move(block);
}

// Erases the exact key only; an absent key is left as is.
void UnregisterVersionBlock(const std::string& pathOrModuleName) {
    Registry& registry = Blocks();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.blocks.erase(RegistryKey(pathOrModuleName));
}

}  // namespace corvale

// handle is zeroed first, on failure as well.
DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle) {
    if (handle) *handle = 0;
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<BYTE> block;
    if (!corvale::FindBlock(fileName, &block)) {
        // An existing file without a block reports a missing resource type; a missing file reports
        // file not found.
        SetLastError(corvale::FileExists(fileName) ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // Counts the block plus its text area, the same bytes GetFileVersionInfo copies, so a buffer
    // of this size is accepted.
    return static_cast<DWORD>(corvale::BlockWithTextArea(block).size());
}

// A buffer smaller than GetFileVersionInfoSize asked for is refused rather than filled
// with a cut block whose lengths would point past its end.
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD size, LPVOID data) {
    if (!fileName || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<BYTE> block;
    if (!corvale::FindBlock(fileName, &block)) {
        SetLastError(corvale::FileExists(fileName) ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::vector<BYTE> full = corvale::BlockWithTextArea(block);
    if (size < full.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Writes only the block's own bytes; a larger buffer keeps its tail untouched.
    std::memcpy(data, full.data(), full.size());
    return TRUE;
}

// Returned pointers point into the caller's block, so they stay valid only as long as it does.
BOOL VerQueryValue(LPCVOID blockPointer, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
    using corvale::Node;
    if (!blockPointer || !subBlock || !buffer) return FALSE;
    const BYTE* block = static_cast<const BYTE*>(blockPointer);
    // The root's own length bounds all parsing, so the text area beyond it is reached only through
    // areaStart below.
    const std::size_t blockLength = corvale::ReadWord(block);
    Node node;
    if (!corvale::ParseNode(block, 0, blockLength, &node)) return FALSE;
    const Node root = node;

    std::string path = subBlock;
    std::size_t pos = 0;
    // Each component, after skipping repeated separators, must match a direct child's key. A lone
    // backslash or an empty string leaves node at the root. Example:
    // \StringFileInfo\040904B0\CompanyName descends three levels regardless of case.
    while (pos < path.size()) {
        while (pos < path.size() && corvale::IsPathSeparator(path[pos])) ++pos;
        std::size_t next = pos;
        while (next < path.size() && !corvale::IsPathSeparator(path[next])) ++next;
        // Reached only when nothing but separators remained.
        if (next == pos) break;
        const std::string component = path.substr(pos, next - pos);
        bool found = false;
        corvale::ForEachChild(block, node, [&](const Node& child) {
            if (!corvale::KeysEqual(child.key, component)) return true;
            node = child;
            found = true;
            return false;
        });
        if (!found) return FALSE;
        pos = next;
    }

    // Binary nodes and the root return their raw value: the root gives the VS_FIXEDFILEINFO, and
    // Translation gives its 4 bytes.
    if (node.type != corvale::kTextNode || node.start == root.start) {
        if (node.valueBytes == 0) return FALSE;
        *buffer = const_cast<BYTE*>(block + node.valueOffset);
        if (length) *length = static_cast<UINT>(node.valueBytes);
        return TRUE;
    }
    // A container text node such as StringFileInfo has no value of its own.
    if (node.valueLength == 0) return FALSE;

    // The k-th text value of the block is the k-th string of the text area.
    std::size_t index = 0;
    bool counted = false;
    // index counts the text values met before the target. Once the target's start is seen, counted
    // freezes it, so values after the target are not added.
    auto count = [&](const Node& text) {
        if (text.start == node.start) counted = true;
        if (!counted) ++index;
    };
    corvale::ForEachTextValue(block, root, count);
    const std::size_t areaStart = corvale::Align4(root.end);
    // Without the marker no text can be found, so a block not made by GetFileVersionInfo or
    // BuildVersionBlock yields FALSE here.
    if (std::memcmp(block + areaStart, corvale::kTextAreaMarker, 4) != 0) return FALSE;
    DWORD areaSize = 0;
    std::memcpy(&areaSize, block + areaStart + 4, sizeof(areaSize));
    const BYTE* text = block + areaStart + corvale::kTextAreaHeaderSize;
    const BYTE* areaEnd = block + areaStart + areaSize;
    // Skips index NUL-terminated strings. Example: for the second value, index is 1, so x and its
    // NUL are passed and text lands on yz.
    for (std::size_t i = 0; i < index && text < areaEnd; ++i) text += std::strlen(reinterpret_cast<const char*>(text)) + 1;
    // An index beyond the strings present fails instead of reading past areaEnd.
    if (text >= areaEnd) return FALSE;
    *buffer = const_cast<BYTE*>(text);
    // The count includes the terminating NUL.
    if (length) *length = static_cast<UINT>(std::strlen(reinterpret_cast<const char*>(text)) + 1);
    return TRUE;
}
