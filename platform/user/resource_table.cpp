/*
 * Keeps the program's resources in one process-wide table of type/name keys that point at bytes
 * owned by the registering code. The Win32 find, load, lock and string calls are served from this
 * table. A handle is an entry's index plus one, and entries are only marked dead, never erased, so
 * indices never shift. Re-registering a key retires the old entry and appends a new one. The table
 * also installs itself as the string loader for CString and as the resource finder for the drawing
 * layer.
 */
#include "platform/user/resource_table.h"
#include "platform/user/resource_enum.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/cstring.h"
#include "platform/core/program_paths.h"
#include "platform/core/version_api.h"
#include "platform/core/win_error.h"
#include "platform/gdi/dib.h"

namespace corvale::user {
namespace {

struct Key {
    WORD id = 0;
    // Exactly one of id and name is set, so a numbered key never equals a named one.
    std::string name;  // upper case; empty for numbered keys
    bool operator==(const Key&) const = default;
};

struct Entry {
    Key type;
    Key name;
    const BYTE* data = nullptr;
    std::size_t size = 0;
    // Becomes false once the entry is replaced or unregistered; lookups then skip it and its
    // handle no longer resolves.
    bool live = true;
};

struct Table {
    std::mutex mutex;
    std::vector<Entry> entries;  // a handle is the index + 1, so handles stay valid
};

Table& TheTable() {
    // Generated sources register from their static initialisers, possibly before
    // this file's own statics exist: the table is built on first use and never freed.
    static Table* table = new Table;
    return *table;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

Key KeyOf(ResourceKey key) { return key.name ? Key{0, Upper(key.name)} : Key{key.id, {}}; }

bool KeyFromPointer(LPCSTR text, Key* key) {
    if (IS_INTRESOURCE(text)) {
        *key = Key{static_cast<WORD>(reinterpret_cast<ULONG_PTR>(text)), {}};
        // MAKEINTRESOURCE(0) is not a valid key.
        return key->id != 0;
    }
    if (text[0] == '#') {
        // "#123" names resource 123.
        unsigned long value = 0;
        const char* p = text + 1;
        if (*p == '\0') return false;
        for (; *p; ++p) {
            // The bound is checked before multiplying, so the value cannot wrap. "#65535" passes,
            // while "#65536", "#0", a lone "#" and any non-digit fail.
            if (*p < '0' || *p > '9' || value > 0xFFFF) return false;
            value = value * 10 + static_cast<unsigned long>(*p - '0');
        }
        if (value == 0 || value > 0xFFFF) return false;
        *key = Key{static_cast<WORD>(value), {}};
        return true;
    }
    *key = Key{0, Upper(text)};
    return !key->name.empty();
}

// Index of a live entry, or -1; the table's mutex is held.
int FindLocked(Table& table, const Key& type, const Key& name) {
    for (std::size_t i = 0; i < table.entries.size(); ++i) {
        const Entry& e = table.entries[i];
        // A linear scan. At most one live entry matches a key, since registering retires the
        // previous one.
        if (e.live && e.type == type && e.name == name) return static_cast<int>(i);
    }
    return -1;
}

const Entry* EntryOf(HRSRC resource) {
    std::uint32_t index = IndexFromHandle(resource);
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    // Handle 0, an index past the end and a retired entry all give null.
    if (index == 0 || index > table.entries.size() || !table.entries[index - 1].live) return nullptr;
    return &table.entries[index - 1];
}

// Loader handed to SetStringResourceLoader; it fails when the string is missing or empty.
BOOL StringLoader(UINT id, CString& text) {
    std::string value;
    if (!LoadStringResource(id, &value)) return FALSE;
    text = value.c_str();
    return TRUE;
}

// Lets the drawing layer read the same bytes; the instance is ignored, as there is one module.
bool GdiFinder(HINSTANCE, LPCSTR name, LPCSTR type, const void** data, std::size_t* size) {
    const BYTE* bytes = nullptr;
    if (!FindResourceData(type, name, &bytes, size)) return false;
    *data = bytes;
    return true;
}

void InstallLoaders() {
    SetStringResourceLoader(&StringLoader);
    corvale::gdi::SetResourceFinder(&GdiFinder);
}

// The loaders are in place whether or not the program registers any resource.
[[maybe_unused]] const bool g_loadersInstalled = (InstallLoaders(), true);

}  // namespace

void RegisterResource(ResourceKey type, ResourceKey name, const void* data, std::size_t size) {
    // Also called here because generated sources may register from their own static initialisers
    // before g_loadersInstalled is set.
    InstallLoaders();
    Key typeKey = KeyOf(type);
    Key nameKey = KeyOf(name);
    {
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        int existing = FindLocked(table, typeKey, nameKey);
        // The replaced entry stays in the vector, dead, so an earlier handle still names the same
        // slot but no longer resolves.
        if (existing >= 0) table.entries[existing].live = false;
        table.entries.push_back(Entry{typeKey, nameKey, static_cast<const BYTE*>(data), size, true});
    }
    // Type 16 is RT_VERSION. Its bytes are copied into a vector and registered under the program's
    // own file name.
    if (typeKey.name.empty() && typeKey.id == 16) {
        char path[MAX_PATH * 4];
        DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
        // A zero length, or one that fills the whole buffer, registers no version block.
        if (length > 0 && length < sizeof(path)) {
            const BYTE* bytes = static_cast<const BYTE*>(data);
            corvale::RegisterVersionBlock(path, std::vector<BYTE>(bytes, bytes + size));
        }
    }
}

void UnregisterResource(ResourceKey type, ResourceKey name) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    int index = FindLocked(table, KeyOf(type), KeyOf(name));
    if (index >= 0) table.entries[index].live = false;
}

bool FindResourceData(LPCSTR type, LPCSTR name, const BYTE** data, std::size_t* size) {
    Key typeKey, nameKey;
    if (!type || !name || !KeyFromPointer(type, &typeKey) || !KeyFromPointer(name, &nameKey)) return false;
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    int index = FindLocked(table, typeKey, nameKey);
    if (index < 0) return false;
    *data = table.entries[index].data;
    *size = table.entries[index].size;
    return true;
}

bool LoadStringResource(UINT id, std::string* text) {
    // Strings are stored sixteen to a block; block n holds ids (n-1)*16 to n*16-1,
    // each as a length word and that many UTF-16 units.
    const BYTE* data = nullptr;
    std::size_t size = 0;
    // Example: id 37 is in block (37>>4)+1 = 3, which holds ids 32 to 47, at slot 37&15 = 5, so
    // the loop walks past slots 0 to 4 first. Ids above 0xFFFF cannot form a block number.
    if (id > 0xFFFF || !FindResourceData(RT_STRING, MAKEINTRESOURCE((id >> 4) + 1), &data, &size)) return false;
    std::size_t offset = 0;
    for (UINT slot = 0; slot <= (id & 15); ++slot) {
        // Each length and its text are checked against the block size, so a short block gives
        // false instead of reading past its end.
        if (offset + 2 > size) return false;
        WORD length;
        std::memcpy(&length, data + offset, 2);
        offset += 2;
        if (offset + length * 2u > size) return false;
        if (slot == (id & 15)) {
            // An empty slot counts as no string.
            if (length == 0) return false;
            std::u16string wide(length, u'\0');
            std::memcpy(wide.data(), data + offset, length * 2u);
            *text = corvale::text::Utf16ToUtf8(wide);
            return true;
        }
        offset += length * 2u;
    }
    return false;
}

}  // namespace corvale::user

using namespace corvale::user;

HRSRC FindResourceExA(HMODULE, LPCSTR type, LPCSTR name, WORD) {
    Key typeKey, nameKey;
    if (!type || !name || !KeyFromPointer(type, &typeKey) || !KeyFromPointer(name, &nameKey)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    int index = FindLocked(table, typeKey, nameKey);
    if (index < 0) {
        // Picks the error: a live entry of this type with another name means only the name is
        // missing; otherwise the whole type is unknown.
        bool typeKnown = std::any_of(table.entries.begin(), table.entries.end(),
                                     [&](const Entry& e) { return e.live && e.type == typeKey; });
        SetLastError(typeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    return HandleFromIndex<HRSRC>(static_cast<std::uint32_t>(index) + 1);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) { return FindResourceExA(module, type, name, 0); }

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    // A loaded resource is its resource handle under another type: the bytes are
    // already in memory and never move.
    if (!EntryOf(resource)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The same index serves both handle types, so LockResource and SizeofResource resolve it the
    // same way EntryOf does.
    return reinterpret_cast<HGLOBAL>(resource);
}

LPVOID LockResource(HGLOBAL loaded) {
    const Entry* e = EntryOf(reinterpret_cast<HRSRC>(loaded));
    return e ? const_cast<BYTE*>(e->data) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    const Entry* e = EntryOf(resource);
    return e ? static_cast<DWORD>(e->size) : 0;
}

// Nothing is released; the bytes belong to the registering code.
BOOL FreeResource(HGLOBAL) { return FALSE; }

// ERROR_RESOURCE_ENUM_USER_STOP: the callback asked to stop.
constexpr DWORD kEnumStoppedByCaller = 15106;

BOOL EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param) {
    Key wanted;
    if (!proc || !KeyFromPointer(type, &wanted)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The names are copied first: the callback may load resources, which takes the lock.
    std::vector<Key> names;
    {
        Table& table = TheTable();
        std::lock_guard lock(table.mutex);
        for (const Entry& e : table.entries)
            if (e.live && e.type == wanted) names.push_back(e.name);
    }
    // A type with no live names fails as an unknown type.
    if (names.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    for (Key& name : names) {
        // Numbered names reach the callback as MAKEINTRESOURCE values. Named ones point into the
        // copied list, upper-cased, and are valid only during the enumeration.
        LPSTR text = name.name.empty() ? const_cast<LPSTR>(MAKEINTRESOURCE(name.id)) : name.name.data();
        if (!proc(module, type, text, param)) {
            SetLastError(kEnumStoppedByCaller);
            return FALSE;
        }
    }
    return TRUE;
}

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int bufferMax) {
    // A null buffer or a size of zero or less returns 0 without writing anything.
    if (!buffer || bufferMax <= 0) return 0;
    std::string text;
    if (!LoadStringResource(id, &text)) {
        buffer[0] = '\0';
        return 0;
    }
    // Example: "é" is two UTF-8 bytes, C3 A9. With bufferMax 2 the room is 1, and text[1] is a
    // continuation byte, so length backs off to 0 and an empty string is returned.
    std::size_t room = static_cast<std::size_t>(bufferMax - 1);
    std::size_t length = text.size();
    if (length > room) {
        length = room;
        // Never leave half a character at the end.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
