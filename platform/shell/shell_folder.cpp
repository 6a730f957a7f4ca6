/*
 * Presents the file system as a shell namespace: SHGetDesktopFolder hands out a root folder with
 * an empty path whose one child is "/", and binding an item yields a folder for that absolute
 * directory. Items travel as item ID lists, each item a WORD byte count including itself followed
 * by a NUL-terminated name, the list ended by a zero WORD; ChildList and ItemNames write and read
 * this layout and PathOf turns a list into a path. Folders and enumerators delete themselves on
 * their last Release, and every list handed out comes from the task allocator for the caller to
 * free.
 */
#include "platform/shell/shell_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/task_memory.h"
#include "platform/core/codepage.h"
#include "platform/shell/context_menu.h"
#include "platform/shell/file_info.h"

const IID IID_IShellFolder = {0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumIDList = {0x000214F2, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace corvale::shell {
namespace {

// One-item list of a name, from the task allocator.
LPITEMIDLIST ChildList(const std::string& name) {
    // cb counts the length WORD, the name and its NUL: "abc" gives 2+3+1 = 6, plus 2 bytes for the
    // terminating zero WORD, 8 allocated. A cb over 0xFFFF cannot be stored in the WORD, so such
    // names get no list.
    const std::size_t cb = sizeof(WORD) + name.size() + 1;
    if (cb > 0xFFFF)
        return nullptr;
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(cb + sizeof(WORD)));
    if (!bytes)
        return nullptr;
    const WORD size = static_cast<WORD>(cb);
    const WORD end = 0;
    std::memcpy(bytes, &size, sizeof(size));
    std::memcpy(bytes + sizeof(WORD), name.c_str(), name.size() + 1);
    std::memcpy(bytes + cb, &end, sizeof(end));
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

// The names of a list's items; false for a malformed list.
bool ItemNames(LPCITEMIDLIST list, std::vector<std::string>* names) {
    if (!list)
        return false;
    const BYTE* at = reinterpret_cast<const BYTE*>(list);
    WORD cb = 0;
    std::memcpy(&cb, at, sizeof(cb));
    while (cb != 0) {
        // An item must hold at least a NUL after its count and end in one, so the name read next
        // stays inside the item.
        if (cb <= sizeof(WORD) || at[cb - 1] != '\0')
            return false;
        names->emplace_back(reinterpret_cast<const char*>(at + sizeof(WORD)));
        at += cb;
        std::memcpy(&cb, at, sizeof(cb));
    }
    return true;
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string Narrow(LPCWSTR wide) {
    if (!wide)
        return {};
    // The first call measures the UTF-8 length including the terminator (input length -1); the
    // resize after the second call drops that terminator.
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

bool IsFolderPath(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a directory counts as a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Hands out the names it was built with, in order, each as a fresh one-item list the caller owns;
// m_next is the position shared by Next, Skip and Reset.
class ItemEnumerator final : public IEnumIDList {
  public:
    explicit ItemEnumerator(std::vector<std::string> names) : m_names(std::move(names)) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IEnumIDList))
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IEnumIDList*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    STDMETHODIMP Next(ULONG count, LPITEMIDLIST* items, ULONG* fetched) override {
        // Without a fetched out-parameter only a single item may be asked for, since the caller
        // could not tell how many arrived.
        if (!items || (count > 1 && !fetched))
            return E_INVALIDARG;
        ULONG done = 0;
        while (done < count && m_next < m_names.size()) {
            LPITEMIDLIST item = ChildList(m_names[m_next]);
            // An allocation failure ends the batch early; the names not yet handed out stay for
            // the next call.
            if (!item)
                break;
            items[done++] = item;
            ++m_next;
        }
        if (fetched)
            *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        // Skipping past the end parks at the end and answers S_FALSE: with 3 names at position 1,
        // Skip(5) moves to 3.
        const std::size_t left = m_names.size() - m_next;
        m_next += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        m_next = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumIDList** copy) override {
        if (!copy)
            return E_POINTER;
        // The copy has its own names, the same position and one reference for the caller.
        auto* clone = new ItemEnumerator(m_names);
        clone->m_next = m_next;
        *copy = clone;
        return S_OK;
    }

  private:
    ~ItemEnumerator() = default;
    // Counted atomically so references may be taken and dropped on several threads; the creator
    // holds the first one.
    std::atomic<ULONG> m_references{1};
    std::vector<std::string> m_names;
    std::size_t m_next = 0;
};

// A folder of the namespace: the desktop (empty path) or a file-system folder.
class FileSystemFolder final : public IShellFolder {
  public:
    explicit FileSystemFolder(std::string path) : m_path(std::move(path)) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IShellFolder))
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IShellFolder*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // The desktop takes only absolute paths, any other folder only names relative to itself; the
    // path must exist, and eaten is set to the whole input's length.
    STDMETHODIMP ParseDisplayName(HWND, LPBC, LPWSTR displayName, ULONG* eaten, LPITEMIDLIST* list,
                                  ULONG* attributes) override {
        if (!list || !displayName)
            return E_INVALIDARG;
        *list = nullptr;
        const std::string text = Narrow(displayName);
        std::string path;
        if (IsDesktop()) {
            if (text.empty() || text[0] != '/')
                return E_INVALIDARG;
            path = text;
        } else {
            if (text.empty() || text[0] == '/')
                return E_INVALIDARG;
            path = m_path + (m_path == "/" ? "" : "/") + text;
        }
        struct stat info {};
        if (stat(path.c_str(), &info) != 0)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        if (IsDesktop()) {
            *list = ItemIdListFromPath(path);
        } else {
            // A relative name may reach down several folders: one item per part.
            std::vector<std::string> parts;
            std::size_t start = 0;
            // Splits on slashes, dropping empty parts, so "a//b/" yields a and b; running while
            // start <= size still takes a last part with no trailing slash.
            while (start <= text.size()) {
                std::size_t end = text.find('/', start);
                if (end == std::string::npos)
                    end = text.size();
                if (end > start)
                    parts.push_back(text.substr(start, end - start));
                start = end + 1;
            }
            // The list's size is the zero WORD plus, per part, a count, the name and its NUL:
            // "a/b" gives 2 + 4 + 4 = 10 bytes.
            std::size_t total = sizeof(WORD);
            for (const std::string& part : parts)
                total += sizeof(WORD) + part.size() + 1;
            auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(total));
            if (bytes) {
                BYTE* at = bytes;
                for (const std::string& part : parts) {
                    const WORD cb = static_cast<WORD>(sizeof(WORD) + part.size() + 1);
                    std::memcpy(at, &cb, sizeof(cb));
                    std::memcpy(at + sizeof(WORD), part.c_str(), part.size() + 1);
                    at += cb;
                }
                const WORD end = 0;
                std::memcpy(at, &end, sizeof(end));
            }
            *list = reinterpret_cast<LPITEMIDLIST>(bytes);
        }
        if (!*list)
            return E_OUTOFMEMORY;
        if (eaten)
            *eaten = static_cast<ULONG>(lstrlenW(displayName));
        // Attributes are looked up only when the caller asked for some, and GetAttributesOf
        // narrows them to the asked-for bits.
        if (attributes && *attributes) {
            LPCITEMIDLIST item = *list;
            GetAttributesOf(1, &item, attributes);
        }
        return S_OK;
    }

    STDMETHODIMP EnumObjects(HWND, DWORD flags, IEnumIDList** enumerator) override {
        if (!enumerator)
            return E_INVALIDARG;
        *enumerator = nullptr;
        std::vector<std::string> names;
        if (IsDesktop()) {
            if (flags & SHCONTF_FOLDERS)
                names.push_back("/");
        } else {
            DIR* dir = opendir(m_path.c_str());
            if (!dir)
                return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name == "." || name == "..")
                    continue;
                if (name[0] == '.' && !(flags & SHCONTF_INCLUDEHIDDEN))
                    continue;
                const bool folder = IsFolderPath(Join(name));
                if ((folder && (flags & SHCONTF_FOLDERS)) || (!folder && (flags & SHCONTF_NONFOLDERS)))
                    names.push_back(name);
            }
            closedir(dir);
            // readdir order is unspecified; sorting by byte value gives a stable listing.
            std::sort(names.begin(), names.end());
        }
        *enumerator = new ItemEnumerator(std::move(names));
        return S_OK;
    }

    STDMETHODIMP BindToObject(LPCITEMIDLIST list, LPBC, REFIID riid, void** object) override {
        if (!object)
            return E_INVALIDARG;
        *object = nullptr;
        std::string path;
        if (!PathOf(list, &path))
            return E_INVALIDARG;
        if (!IsFolderPath(path))
            return E_FAIL;
        // The new folder starts with one reference; QueryInterface adds the caller's and Release
        // drops the creation's, so on E_NOINTERFACE the folder is deleted.
        auto* folder = new FileSystemFolder(path);
        HRESULT result = folder->QueryInterface(riid, object);
        folder->Release();
        return result;
    }

    STDMETHODIMP BindToStorage(LPCITEMIDLIST, LPBC, REFIID, void** object) override {
        if (object)
            *object = nullptr;
        return E_NOTIMPL;
    }

    STDMETHODIMP CompareIDs(LPARAM, LPCITEMIDLIST first, LPCITEMIDLIST second) override {
        std::string a;
        std::string b;
        if (!PathOf(first, &a) || !PathOf(second, &b))
            return E_INVALIDARG;
        const bool aFolder = IsFolderPath(a);
        const bool bFolder = IsFolderPath(b);
        int order = 0;
        // Folders sort before files; within a kind, names compare case-insensitively with a
        // case-sensitive tie-break, so distinct paths never compare equal.
        if (aFolder != bFolder) {
            order = aFolder ? -1 : 1;
        } else {
            order = strcasecmp(a.c_str(), b.c_str());
            if (order == 0)
                order = std::strcmp(a.c_str(), b.c_str());
            order = order < 0 ? -1 : (order > 0 ? 1 : 0);
        }
        // The order goes in the low WORD of a success HRESULT: "/a/B" against "/a/b" ties without
        // case, then 'B' < 'b' gives -1, returned as 0x0000FFFF.
        return static_cast<HRESULT>(static_cast<WORD>(static_cast<short>(order)));
    }

    STDMETHODIMP CreateViewObject(HWND, REFIID, void** object) override {
        if (object)
            *object = nullptr;
        return E_NOTIMPL;
    }

    STDMETHODIMP GetAttributesOf(UINT count, LPCITEMIDLIST* lists, ULONG* attributes) override {
        if (!attributes || (count > 0 && !lists))
            return E_INVALIDARG;
        // Starting from the requested mask and ANDing each item's attributes leaves only bits
        // asked for and held by every item; with count 0 the mask comes back unchanged.
        ULONG common = *attributes;
        for (UINT i = 0; i < count; ++i) {
            std::string path;
            if (!PathOf(lists[i], &path))
                return E_INVALIDARG;
            SHFILEINFOA info{};
            if (!SHGetFileInfo(path.c_str(), 0, &info, sizeof(info), SHGFI_ATTRIBUTES))
                return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            common &= info.dwAttributes;
        }
        *attributes = common;
        return S_OK;
    }

    // Only the context menu of one object is offered.
    STDMETHODIMP GetUIObjectOf(HWND, UINT count, LPCITEMIDLIST* lists, REFIID riid, UINT*, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IContextMenu))
            return E_NOINTERFACE;
        std::string path;
        if (count != 1 || !lists || !PathOf(lists[0], &path))
            return E_INVALIDARG;
        struct stat info {};
        // The root shown by the desktop gets no menu.
        if (IsDesktop() && path == "/")
            return E_INVALIDARG;
        // lstat does not follow links, so a link whose target is gone still gets a menu.
        if (lstat(path.c_str(), &info) != 0)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        *object = CreateFileContextMenu(path);
        return S_OK;
    }

    STDMETHODIMP GetDisplayNameOf(LPCITEMIDLIST list, DWORD flags, LPSTRRET name) override {
        if (!name)
            return E_INVALIDARG;
        std::string path;
        if (!PathOf(list, &path))
            return E_INVALIDARG;
        std::string text = path;
        // The full path is kept only for SHGDN_FORPARSING without SHGDN_INFOLDER; otherwise
        // "/home/x/notes.txt" shows as notes.txt, and "/" stays "/".
        if (!(flags & SHGDN_FORPARSING) || (flags & SHGDN_INFOLDER)) {
            auto slash = path.find_last_of('/');
            text = path == "/" ? path : path.substr(slash + 1);
        }
        // Text that fits the MAX_PATH inline buffer with its NUL is copied there; longer text goes
        // out as UTF-16 from the task allocator, which the caller frees.
        if (text.size() < MAX_PATH) {
            name->uType = STRRET_CSTR;
            std::memcpy(name->cStr, text.c_str(), text.size() + 1);
            return S_OK;
        }
        const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
        auto* wide = static_cast<LPWSTR>(CoTaskMemAlloc(static_cast<std::size_t>(length) * sizeof(WCHAR)));
        if (!wide)
            return E_OUTOFMEMORY;
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide, length);
        name->uType = STRRET_WSTR;
        name->pOleStr = wide;
        return S_OK;
    }

    STDMETHODIMP SetNameOf(HWND, LPCITEMIDLIST list, LPCWSTR newName, DWORD, LPITEMIDLIST* newList) override {
        if (newList)
            *newList = nullptr;
        std::vector<std::string> names;
        // Only a direct child of a file-system folder can be renamed, and both names must be plain
        // (no slash, not "." or "..") so the rename stays inside this folder.
        if (IsDesktop() || !ItemNames(list, &names) || names.size() != 1)
            return E_INVALIDARG;
        const std::string target = Narrow(newName);
        if (!IsPlainName(target) || !IsPlainName(names[0]))
            return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
        struct stat info {};
        // An existing target, even a dangling link, is refused rather than replaced by rename.
        if (lstat(Join(target).c_str(), &info) == 0)
            return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
        if (std::rename(Join(names[0]).c_str(), Join(target).c_str()) != 0)
            return HRESULT_FROM_WIN32(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        if (newList) {
            *newList = ChildList(target);
            if (!*newList)
                return E_OUTOFMEMORY;
        }
        return S_OK;
    }

  private:
    ~FileSystemFolder() = default;

    bool IsDesktop() const { return m_path.empty(); }
    std::string Join(const std::string& name) const { return m_path + (m_path == "/" ? "" : "/") + name; }

    // The path a list relative to this folder names.
    bool PathOf(LPCITEMIDLIST list, std::string* path) const {
        if (IsDesktop())
            return PathFromItemIdList(list, path);
        std::vector<std::string> names;
        // Each item is one plain name appended in turn, so {"etc","hosts"} under "/" gives
        // "/etc/hosts"; an empty list or a ".", ".." or slashed item is refused.
        if (!ItemNames(list, &names) || names.empty())
            return false;
        std::string result = m_path;
        for (const std::string& name : names) {
            if (!IsPlainName(name))
                return false;
            result += (result == "/" ? "" : "/") + name;
        }
        *path = result;
        return true;
    }

    std::atomic<ULONG> m_references{1};
    std::string m_path;
};

} // namespace
} // namespace corvale::shell

// Each call makes a new desktop folder whose one reference goes to the caller to release.
HRESULT SHGetDesktopFolder(IShellFolder** folder) {
    if (!folder)
        return E_INVALIDARG;
    *folder = new corvale::shell::FileSystemFolder(std::string());
    return S_OK;
}
