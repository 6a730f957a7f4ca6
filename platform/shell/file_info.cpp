/*
 * Answers SHGetFileInfo from the Linux file system. An item, named by a path or by an item id
 * list, is described through stat. Its type name comes from the shared MIME database's globs2 and
 * per-type XML files. Its icon is an index into two process-wide image lists, one of 16 and one of
 * 32 pixels. The lists open with five fixed pictures, taken from the Tango theme or drawn here,
 * and gain one theme picture per MIME type the first time that type is asked for. One mutex in the
 * shared SystemImages guards the lists, the icon cache and the MIME database.
 */
#include "platform/shell/file_info.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/file_api.h"
#include "platform/core/linux_path.h"
#include "platform/core/win_error.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/shell_pictures.h"

namespace corvale::shell {
namespace {

// Theme pictures are read from <theme>/<side>x<side>/<relative>, so the drive at 16 pixels is
// found under 16x16/devices/drive-harddisk.png.
constexpr const char* kIconTheme = "/usr/share/icons/Tango";
constexpr const char* kMimeFolder = "/usr/share/mime";

// Where each fixed kind's picture is found in the icon theme. The file and the folders
// are the system's own pictures instead, the ones its toolbars' folder buttons show:
// a list of files and folders reads by the yellow folders among the pages.
constexpr const char* kThemeIcons[] = {
    nullptr,                      // file
    nullptr,                      // folder
    nullptr,                      // open folder
    "devices/drive-harddisk.png", // drive
    "places/user-desktop.png",    // desktop
};

// Gives an empty string both for a missing or unreadable file and for an empty one, and callers
// treat either as absent.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An icon from 0xAARRGGBB pixels, through the icon-image form (a 32-bit DIB of doubled
// height with its AND mask below), where transparent pixels make the mask.
HICON IconFromPixels(int side, const std::vector<std::uint32_t>& pixels) {
    // Each mask row is padded to a multiple of 32 bits: a side of 16 or 32 needs 4 bytes per row,
    // and 33 would need 8.
    const std::size_t maskStride = ((static_cast<std::size_t>(side) + 31) / 32) * 4;
    // Header, colour rows and mask share one zero-filled buffer, so every mask bit starts clear,
    // which means opaque.
    std::vector<std::uint8_t> image(sizeof(BITMAPINFOHEADER) + pixels.size() * 4 + maskStride * side, 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = side;
    // The doubled height counts the colour rows and the AND mask rows together, as the icon-image
    // form expects.
    header.biHeight = 2 * side;
    header.biPlanes = 1;
    header.biBitCount = 32;
    std::memcpy(image.data(), &header, sizeof(header));
    std::uint8_t* colors = image.data() + sizeof(header);
    std::uint8_t* mask = colors + pixels.size() * 4;
    for (int row = 0; row < side; ++row) {
        const int sourceRow = side - 1 - row; // rows are stored bottom-up
        std::memcpy(colors + static_cast<std::size_t>(row) * side * 4, &pixels[static_cast<std::size_t>(sourceRow) * side],
                    static_cast<std::size_t>(side) * 4);
        for (int x = 0; x < side; ++x) {
            // A pixel whose alpha byte is 0 sets its mask bit, most significant bit first: x = 9
            // sets bit 0x40 of the row's second byte.
            if ((pixels[static_cast<std::size_t>(sourceRow) * side + x] >> 24) == 0)
                mask[row * maskStride + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return gdi::IconFromIconImage(image.data(), image.size(), true, POINT{0, 0});
}

// The system's picture of a file or folder, drawn on a key colour that becomes its
// transparent part.
HICON SystemPictureIcon(int kind, int side) {
    // Every pixel left in exactly this colour after drawing becomes transparent, so the drawings
    // themselves cannot show it.
    constexpr COLORREF kKey = RGB(255, 0, 255);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = side;
    format.bmiHeader.biHeight = -side; // top-down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // A 32-bit DIB section gives direct access to the drawn pixels through bits; if it cannot be
    // made, no icon is returned.
    HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT cell{0, 0, side, side};
    HBRUSH key = CreateSolidBrush(kKey);
    FillRect(dc, &cell, key);
    DeleteObject(key);
    if (kind == kSystemIconFolder)
        gdi::DrawClosedFolder(dc, cell);
    else if (kind == kSystemIconOpenFolder)
        gdi::DrawOpenFolder(dc, cell);
    else
        gdi::DrawDocument(dc, cell);
    // Drawing must be finished before the pixels are copied out of bits.
    GdiFlush();
    // The pixels are copied out before the bitmap is deleted, because deleting the DIB section
    // frees bits.
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(side) * side);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // This is the key as it appears in a pixel's low 24 bits: RGB(255, 0, 255) reads 0xFF00FF.
    const std::uint32_t keyPixel = static_cast<std::uint32_t>(GetRValue(kKey)) << 16 |
                                   static_cast<std::uint32_t>(GetGValue(kKey)) << 8 | GetBValue(kKey);
    for (std::uint32_t& pixel : pixels)
        pixel = (pixel & 0xFFFFFFu) == keyPixel ? 0u : (pixel | 0xFF000000u);
    return IconFromPixels(side, pixels);
}

// The picture of a fixed kind drawn here: the system's own for files and folders, a
// plain one for the drive and the desktop where the icon theme is missing.
HICON DrawnIcon(int kind, int side) {
    // Files and folders always use the system picture, which is why their kThemeIcons entries are
    // null.
    if (kind == kSystemIconFile || kind == kSystemIconFolder || kind == kSystemIconOpenFolder)
        return SystemPictureIcon(kind, side);
    // The pixels start fully transparent, so a kind with no case below yields an empty,
    // transparent icon.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side, 0);
    // Clamps the rectangle to the picture; right and bottom are excluded.
    auto fill = [&](int left, int top, int right, int bottom, std::uint32_t color) {
        for (int y = std::max(0, top); y < std::min(side, bottom); ++y)
            for (int x = std::max(0, left); x < std::min(side, right); ++x)
                pixels[static_cast<std::size_t>(y) * side + x] = color;
    };
    // At side 32, u is 2, so the drive's outer body fills x from 2 up to 30 and y from 10 up to
    // 24, ends excluded.
    const int u = side / 16; // one sixteenth of the side
    switch (kind) {
    case kSystemIconDrive:
        fill(u, 5 * u, 15 * u, 12 * u, 0xFF808080);
        fill(2 * u, 6 * u, 14 * u, 11 * u, 0xFFC0C0C0);
        fill(11 * u, 9 * u, 13 * u, 10 * u, 0xFF20C020); // the light
        break;
    case kSystemIconDesktop:
        fill(u, 2 * u, 15 * u, 12 * u, 0xFF404040);
        fill(2 * u, 3 * u, 14 * u, 11 * u, 0xFF3A6EA5);
        fill(6 * u, 12 * u, 10 * u, 14 * u, 0xFF404040);
        break;
    default:
        break;
    }
    return IconFromPixels(side, pixels);
}

// Returns null when the theme file is missing, so the caller can fall back to a drawn picture.
HICON ThemeIcon(const std::string& relative, int side) {
    const std::string path = std::string(kIconTheme) + "/" + std::to_string(side) + "x" + std::to_string(side) + "/" +
                             relative;
    const std::string bytes = ReadWholeFile(path);
    if (bytes.empty())
        return nullptr;
    HICON icon = gdi::IconFromIconImage(bytes.data(), bytes.size(), true, POINT{0, 0});
    // A picture decoded at another size is replaced by a copy sized side by side, and the decoded
    // one is destroyed.
    if (icon && gdi::IconSize(icon).cx != side) {
        HICON sized = gdi::CopyIconSized(icon, side, side);
        DestroyIcon(icon);
        icon = sized;
    }
    return icon;
}

// What the shared MIME database tells about file-name extensions: the type, its
// description and the name of its generic icon.
struct MimeType {
    // This is the <comment> text; it stays empty when the XML file or the element is missing.
    std::string description;
    // This is the generic-icon name; it stays empty when the element is absent.
    std::string genericIcon;
};

// Reads globs2 on the first TypeOf and each type's XML on its first Describe, then keeps both for
// the life of the process. It has no lock of its own; in this file it is reached only through
// SystemImages while its lock is held.
class MimeDatabase {
  public:
    // The type of a lower-case extension, or empty.
    std::string TypeOf(const std::string& extension) {
        Load();
        auto it = m_byExtension.find(extension);
        return it == m_byExtension.end() ? std::string() : it->second;
    }

    MimeType Describe(const std::string& type) {
        // Results are cached even when empty, so a type without an XML file is looked for on disk
        // only once.
        auto it = m_types.find(type);
        if (it != m_types.end())
            return it->second;
        MimeType described;
        const std::string xml = ReadWholeFile(std::string(kMimeFolder) + "/" + type + ".xml");
        // The untranslated description is the <comment> element without a language.
        const std::string open = "<comment>";
        // Searching for the exact text "<comment>" passes over elements that carry attributes, so
        // the first bare element wins.
        if (auto start = xml.find(open); start != std::string::npos) {
            start += open.size();
            auto end = xml.find("</comment>", start);
            if (end != std::string::npos)
                described.description = xml.substr(start, end - start);
        }
        const std::string generic = "<generic-icon name=\"";
        // The name is the text between the attribute's quotes; an unterminated value leaves it
        // empty.
        if (auto start = xml.find(generic); start != std::string::npos) {
            start += generic.size();
            auto end = xml.find('"', start);
            if (end != std::string::npos)
                described.genericIcon = xml.substr(start, end - start);
        }
        m_types.emplace(type, described);
        return described;
    }

  private:
    void Load() {
        if (m_loaded)
            return;
        // The flag is set before reading, so a missing globs2 leaves the map empty and is not read
        // again.
        m_loaded = true;
        std::istringstream globs(ReadWholeFile(std::string(kMimeFolder) + "/globs2"));
        std::string line;
        // Lines are weight:type:pattern[:flags], heaviest first: the first type of an
        // extension wins. Only plain "*.ext" patterns name extensions.
        while (std::getline(globs, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            auto first = line.find(':');
            // With no colon at all, first + 1 wraps to 0 and second finds nothing, so the check
            // below drops the line.
            auto second = line.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                continue;
            // For "50:text/plain:*.txt" the type is text/plain and the pattern is *.txt, which
            // gives the extension "txt".
            std::string type = line.substr(first + 1, second - first - 1);
            std::string pattern = line.substr(second + 1);
            if (auto flags = pattern.find(':'); flags != std::string::npos)
                pattern.erase(flags);
            // Patterns with further wildcards, such as "*.[ch]", are skipped, while "*.tar.gz"
            // passes and is keyed as "tar.gz".
            if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 ||
                pattern.find_first_of("*?[", 2) != std::string::npos)
                continue;
            std::string extension = pattern.substr(2);
            // The extension is lower-cased to match Extension's lower-cased result, whatever case
            // the file uses.
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            m_byExtension.emplace(extension, type);
        }
    }

    bool m_loaded = false;
    std::map<std::string, std::string> m_byExtension;
    std::map<std::string, MimeType> m_types;
};

// The two system image lists and the kinds they hold.
struct SystemImages {
    // Guards lists, indexByIcon and mime; SystemImageList and SHGetFileInfo take it before
    // touching them.
    std::mutex lock;
    // The two lists are kept in step, so one index names the same picture in both.
    HIMAGELIST lists[2] = {nullptr, nullptr}; // small, large
    // Failures are recorded too, as kSystemIconFile, so a missing theme picture is searched for
    // only once.
    std::map<std::string, int> indexByIcon;   // a theme icon's name -> its index
    MimeDatabase mime;

    // Must be called with the lock held. A non-null lists[0] serves as the flag that both lists
    // exist.
    void EnsureCreated() {
        if (lists[0])
            return;
        for (int which = 0; which < 2; ++which) {
            const int side = which == 0 ? 16 : 32;
            lists[which] = ImageList_Create(side, side, ILC_COLOR32 | ILC_MASK, 8, 8);
            // Kinds are added in table order, so a kind's position in kThemeIcons is its index in
            // both lists. That index is what IconIndex returns for the kind.
            for (int kind = 0; kind < static_cast<int>(std::size(kThemeIcons)); ++kind) {
                HICON icon = kThemeIcons[kind] ? ThemeIcon(kThemeIcons[kind], side) : nullptr;
                if (!icon)
                    icon = DrawnIcon(kind, side);
                ImageList_AddIcon(lists[which], icon);
                // The list keeps its own copy of the picture, so the icon can be destroyed here.
                DestroyIcon(icon);
            }
        }
    }

    // The index of a file type's icon, added to both lists the first time; the plain
    // file's when the theme has no picture for it.
    int IndexForThemeIcon(const std::string& name) {
        // An empty name comes from a type whose XML names no generic icon.
        if (name.empty())
            return kSystemIconFile;
        if (auto it = indexByIcon.find(name); it != indexByIcon.end())
            return it->second;
        HICON small = ThemeIcon("mimetypes/" + name + ".png", 16);
        // The large size is tried only when the small one loaded. Entries are added only when both
        // load, so the two lists grow in pairs.
        HICON large = small ? ThemeIcon("mimetypes/" + name + ".png", 32) : nullptr;
        int index = kSystemIconFile;
        if (small && large) {
            // The small list's index is returned for both lists, since adding in pairs keeps their
            // counts equal.
            index = ImageList_AddIcon(lists[0], small);
            ImageList_AddIcon(lists[1], large);
        }
        if (small)
            DestroyIcon(small);
        if (large)
            DestroyIcon(large);
        indexByIcon.emplace(name, index);
        return index;
    }
};

SystemImages& Images() {
    // Created on first use and never deleted.
    static SystemImages* images = new SystemImages;
    return *images;
}

// What is known about the item asked for.
struct Item {
    bool desktop = false;
    bool root = false;
    bool folder = false;
    bool readOnly = false;
    bool hidden = false;
    bool hasSubfolder = false;
    std::string name; // the last part of the path
};

// Trailing separators are trimmed except for a lone one: "/home/a/" gives "a", and "/" gives "",
// which DescribeItem replaces with "/".
std::string LastPart(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    auto slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Stops at the first directory it finds. stat follows links, so a link to a folder counts as a
// subfolder.
bool HasSubfolder(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info {};
        if (stat((folder + "/" + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Returns the lower-cased text after the last dot: "Photo.JPG" gives "jpg" and "a.tar.gz" gives
// "gz", while ".bashrc" and "name." give nothing.
std::string Extension(const std::string& name) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The desktop, the root and folders get fixed names. A file takes its MIME description with a
// capital first letter; failing that, it takes its upper-cased extension, so "pdf" gives "PDF
// File".
std::string TypeName(const Item& item, SystemImages& images) {
    if (item.desktop)
        return "System Folder";
    if (item.root)
        return "Local Disk";
    if (item.folder)
        return "File Folder";
    const std::string extension = Extension(item.name);
    if (extension.empty())
        return "File";
    const std::string type = images.mime.TypeOf(extension);
    if (!type.empty()) {
        std::string description = images.mime.Describe(type).description;
        if (!description.empty()) {
            description[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(description[0])));
            return description;
        }
    }
    std::string upper = extension;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper + " File";
}

// Must be called with images.lock held, because it may load the MIME database and add icons to the
// lists.
int IconIndex(const Item& item, bool open, SystemImages& images) {
    if (item.desktop)
        return kSystemIconDesktop;
    if (item.root)
        return kSystemIconDrive;
    if (item.folder)
        return open ? kSystemIconOpenFolder : kSystemIconFolder;
    const std::string extension = Extension(item.name);
    if (extension.empty())
        return kSystemIconFile;
    const std::string type = images.mime.TypeOf(extension);
    if (type.empty())
        return kSystemIconFile;
    // A type's own picture when the theme has one, else its generic family's.
    std::string own = type;
    // The type's slash becomes a dash, so application/pdf looks for mimetypes/application-pdf.png.
    std::replace(own.begin(), own.end(), '/', '-');
    int index = images.IndexForThemeIcon(own);
    if (index == kSystemIconFile)
        index = images.IndexForThemeIcon(images.mime.Describe(type).genericIcon);
    return index;
}

// The desktop is a folder outside the file system. The root cannot be moved, deleted or renamed.
DWORD Attributes(const Item& item) {
    if (item.desktop)
        return SFGAO_FOLDER | SFGAO_FILESYSANCESTOR | SFGAO_HASSUBFOLDER | SFGAO_HASPROPSHEET;
    DWORD attributes = SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANLINK | SFGAO_HASPROPSHEET;
    if (!item.root)
        attributes |= SFGAO_CANMOVE | SFGAO_CANDELETE | SFGAO_CANRENAME;
    if (item.folder)
        attributes |= SFGAO_FOLDER | SFGAO_FILESYSANCESTOR;
    if (item.hasSubfolder)
        attributes |= SFGAO_HASSUBFOLDER;
    if (item.readOnly)
        attributes |= SFGAO_READONLY;
    if (item.hidden)
        attributes |= SFGAO_HIDDEN;
    return attributes;
}

// Truncates to capacity - 1 characters and always writes the terminating null.
void CopyBounded(const std::string& text, char* out, std::size_t capacity) {
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

// Fills `item` from the path or list; false when the item does not exist.
bool DescribeItem(LPCSTR path, DWORD fileAttributes, UINT flags, Item* item) {
    std::string linuxPath;
    if (flags & SHGFI_PIDL) {
        // With SHGFI_PIDL, the path argument carries an item id list.
        auto list = reinterpret_cast<LPCITEMIDLIST>(path);
        if (!list)
            return false;
        WORD first = 0;
        std::memcpy(&first, list, sizeof(first));
        // A leading size of 0 marks the empty list, which names the desktop itself.
        if (first == 0) {
            item->desktop = item->folder = true;
            item->name = "Desktop";
            return true;
        }
        if (!PathFromItemIdList(list, &linuxPath))
            return false;
    } else {
        if (!path || !*path)
            return false;
        // With SHGFI_USEFILEATTRIBUTES the text is kept as given, and the item need not exist:
        // below, the caller's attributes are used instead of stat.
        linuxPath = flags & SHGFI_USEFILEATTRIBUTES ? std::string(path) : ToLinuxPath(path);
    }
    item->name = LastPart(linuxPath);
    if (flags & SHGFI_USEFILEATTRIBUTES) {
        item->folder = (fileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        item->readOnly = (fileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        item->hidden = (fileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        return true;
    }
    struct stat info {};
    if (stat(linuxPath.c_str(), &info) != 0)
        return false;
    // Only a path made entirely of slashes is the root, so root is never set when
    // SHGFI_USEFILEATTRIBUTES returned early.
    item->root = linuxPath.find_first_not_of('/') == std::string::npos;
    if (item->root)
        item->name = "/";
    item->folder = S_ISDIR(info.st_mode);
    // Read-only here means this process cannot write the item, whatever its mode bits say.
    item->readOnly = access(linuxPath.c_str(), W_OK) != 0;
    item->hidden = !item->name.empty() && item->name[0] == '.' && item->name != "." && item->name != "..";
    // Reading the folder is only worth it when its attributes are asked for: icons and
    // names of a big folder's children come without reading each child.
    item->hasSubfolder = item->folder && (flags & SHGFI_ATTRIBUTES) && HasSubfolder(linuxPath);
    return true;
}

} // namespace

// Takes the lock itself, so it must not be called while images.lock is held.
HIMAGELIST SystemImageList(bool small) {
    SystemImages& images = Images();
    std::lock_guard<std::mutex> guard(images.lock);
    images.EnsureCreated();
    return images.lists[small ? 0 : 1];
}

} // namespace corvale::shell

DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD fileAttributes, SHFILEINFOA* info, UINT infoSize, UINT flags) {
    using namespace corvale::shell;
    const bool small = (flags & SHGFI_SMALLICON) != 0;
    const bool wantsItem = (flags & (SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_ATTRIBUTES)) != 0;
    // Only a path can be empty; an item id list is checked later, in DescribeItem.
    const bool emptyPath = !(flags & SHGFI_PIDL) && (!path || !*path);
    // This case is tested before info is validated, so this call may pass no buffer at all.
    if (emptyPath && (flags & SHGFI_SYSICONINDEX) && !wantsItem) {
        // Asking about nothing gives the image list itself.
        if (info && infoSize >= sizeof(SHFILEINFOA))
            info->iIcon = 0;
        return reinterpret_cast<DWORD_PTR>(SystemImageList(small));
    }
    // Any flag that writes into info needs a complete SHFILEINFOA.
    if ((flags & (SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_ATTRIBUTES)) &&
        (!info || infoSize < sizeof(SHFILEINFOA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Item item;
    if (!DescribeItem(path, fileAttributes, flags, &item)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // Without a buffer, the call only reports that the item exists.
    if (!info)
        return 1;

    // Called before the guard is taken, because it locks images.lock itself and std::mutex is not
    // recursive.
    corvale::shell::SystemImageList(small); // makes both lists
    auto& images = corvale::shell::Images();
    std::lock_guard<std::mutex> guard(images.lock);
    // The index is computed on every call that has a buffer, which may read the MIME database even
    // when only attributes are asked for.
    const int index = IconIndex(item, (flags & SHGFI_OPENICON) != 0, images);
    if (flags & SHGFI_ATTRIBUTES) {
        DWORD attributes = Attributes(item);
        // With SHGFI_ATTR_SPECIFIED the caller names the attributes it asks about.
        if (flags & SHGFI_ATTR_SPECIFIED)
            attributes &= info->dwAttributes;
        info->dwAttributes = attributes;
    }
    if (flags & SHGFI_DISPLAYNAME)
        CopyBounded(item.name, info->szDisplayName, sizeof(info->szDisplayName));
    if (flags & SHGFI_TYPENAME)
        CopyBounded(TypeName(item, images), info->szTypeName, sizeof(info->szTypeName));
    if (flags & (SHGFI_ICON | SHGFI_SYSICONINDEX))
        info->iIcon = index;
    if (flags & SHGFI_ICON)
        info->hIcon = ImageList_GetIcon(images.lists[small ? 0 : 1], index, ILD_NORMAL);
    // With SHGFI_SYSICONINDEX, the result is the list the index belongs to, chosen by
    // SHGFI_SMALLICON.
    if (flags & SHGFI_SYSICONINDEX)
        return reinterpret_cast<DWORD_PTR>(images.lists[small ? 0 : 1]);
    return 1;
}
