/*
 * Implements the file context menu as a reference-counted COM object over one path.
 * QueryContextMenu inserts the commands into the host's menu at fixed offsets from the host's
 * first id, GetCommandString answers a command's verb or help text by offset, and InvokeCommand
 * maps an offset or verb name back to a command and carries it out on the file system. The object
 * starts with one reference, owned by the caller of CreateFileContextMenu, and deletes itself when
 * Release brings the count to zero.
 */
#include "platform/shell/context_menu.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/com/com_error.h"
#include "platform/com/guid.h"
#include "platform/shell/launcher.h"
#include "platform/user/dialog_types.h"
#include "platform/user/menu.h"
#include "platform/user/message_box.h"

const IID IID_IContextMenu = {0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace corvale::shell {
namespace {

struct MenuCommand {
    UINT offset;
    const char* verb;
    const char* text;
    const char* help;
};

constexpr MenuCommand kCommands[] = {
    {kContextOpen, "open", "&Open", "Opens the item with its program."},
    {kContextDelete, "delete", "&Delete", "Deletes the item."},
    {kContextRename, "rename", "Rena&me", "Renames the item."},
    {kContextRefresh, "refresh", "Re&fresh", "Shows the item's contents again."},
};

const MenuCommand* FindCommand(LPCSTR verb) {
    for (const MenuCommand& command : kCommands) {
        // A verb whose pointer value fits in 16 bits is a command offset and matches by number;
        // anything else is a name compared exactly, case included, and a null name matches
        // nothing.
        if (IS_INTRESOURCE(verb) ? reinterpret_cast<UINT_PTR>(verb) == command.offset
                                 : (verb && std::strcmp(verb, command.verb) == 0))
            return &command;
    }
    return nullptr;
}

std::string NameOfObject(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // "/home/u/notes.txt" gives "notes.txt"; "/" and a path without a slash are kept whole.
    return slash == std::string::npos || path == "/" ? path : path.substr(slash + 1);
}

class FileContextMenu final : public IContextMenu {
  public:
    explicit FileContextMenu(std::string path) : m_path(std::move(path)) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IContextMenu))
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IContextMenu*>(this);
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT first, UINT last, UINT flags) override {
        if (!IsMenu(menu))
            return E_INVALIDARG;
        UINT used = 0;
        UINT position = index;
        auto add = [&](const MenuCommand& command) {
            // A command whose id would pass `last` is left out together with its separator.
            if (first + command.offset > last)
                return;
            // A separator goes before every item but the first, except rename, which joins
            // delete's group. With CMF_CANRENAME, index 0 and first 1 the menu reads Open (1),
            // separator, Delete (18), Rename (19), separator, Refresh (27), and the answer's code
            // is 27.
            if (position > index && command.offset != kContextRename)
                InsertMenuA(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
            InsertMenuA(menu, position++, MF_BYPOSITION | MF_STRING, first + command.offset, command.text);
            // Commands are added in rising offset order, so the last one added holds the largest
            // offset.
            used = command.offset + 1;
        };
        add(kCommands[0]);
        // Open becomes the default only when it was actually inserted.
        if (!(flags & CMF_NODEFAULT) && first + kContextOpen <= last)
            SetMenuDefaultItem(menu, first + kContextOpen, FALSE);
        if (!(flags & CMF_DEFAULTONLY)) {
            add(kCommands[1]);
            if (flags & CMF_CANRENAME)
                add(kCommands[2]);
            add(kCommands[3]);
        }
        return MAKE_HRESULT(0, 0, used);
    }

    STDMETHODIMP InvokeCommand(LPCMINVOKECOMMANDINFO info) override {
        if (!info || info->cbSize < sizeof(CMINVOKECOMMANDINFO))
            return E_INVALIDARG;
        const MenuCommand* command = FindCommand(info->lpVerb);
        if (!command)
            return E_INVALIDARG;
        struct stat status {};
        // lstat does not follow a symbolic link, so a link to a folder counts as a file; a missing
        // path fails every command, refresh included.
        if (lstat(m_path.c_str(), &status) != 0)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        switch (command->offset) {
        case kContextOpen: {
            const INT_PTR opened = reinterpret_cast<INT_PTR>(
                ShellExecuteA(info->hwnd, "open", m_path.c_str(), nullptr, nullptr, info->nShow));
            // ShellExecuteA signals success with a value above 32; any lower value is reported as
            // a missing association, whatever its cause.
            return opened > 32 ? S_OK : HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION);
        }
        case kContextDelete:
            return Delete(info, S_ISDIR(status.st_mode));
        case kContextRefresh:
            return S_OK; // the object itself has nothing to refresh
        default:
            return E_NOTIMPL; // renaming is the host's label editing
        }
    }

    STDMETHODIMP GetCommandString(UINT_PTR offset, UINT type, UINT*, LPSTR name, UINT size) override {
        // Only offsets fitting in 16 bits are looked up; MAKEINTRESOURCEA turns one into the
        // integer form FindCommand tests for.
        const MenuCommand* command = (offset >> 16) == 0 ? FindCommand(MAKEINTRESOURCEA(offset)) : nullptr;
        if (!command)
            return E_INVALIDARG;
        if (type == GCS_VALIDATEA)
            return S_OK;
        if ((type != GCS_VERBA && type != GCS_HELPTEXTA) || !name || size == 0)
            return E_INVALIDARG;
        const char* text = type == GCS_VERBA ? command->verb : command->help;
        // The text is cut to fit and always terminated: with size 4, the verb "delete" comes back
        // as "del".
        const std::size_t length = std::min<std::size_t>(std::strlen(text), size - 1);
        std::memcpy(name, text, length);
        name[length] = '\0';
        return S_OK;
    }

  private:
    // Private, so the object is destroyed only through Release.
    ~FileContextMenu() = default;

    HRESULT Delete(LPCMINVOKECOMMANDINFO info, bool folder) {
        if (!(info->fMask & CMIC_MASK_FLAG_NO_UI)) {
            const std::string question = (folder ? "Are you sure you want to permanently delete the folder '"
                                                 : "Are you sure you want to permanently delete '") +
                                         NameOfObject(m_path) + (folder ? "' and all its contents?" : "'?");
            if (MessageBoxA(info->hwnd, question.c_str(),
                            folder ? "Confirm Folder Delete" : "Confirm File Delete",
                            MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return HRESULT_FROM_WIN32(ERROR_CANCELLED);
        }
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
        // remove_all deletes a folder with all it holds; any error comes back as access denied,
        // and part of the tree may already be gone by then.
        return error ? HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) : S_OK;
    }

    std::atomic<ULONG> m_references{1};
    std::string m_path;
};

} // namespace

IContextMenu* CreateFileContextMenu(const std::string& path) {
    return new FileContextMenu(path);
}

} // namespace corvale::shell
