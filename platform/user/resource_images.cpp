/*
 * Draws the system icons in code as 32-by-32 ARGB pictures and turns each into an icon whose mask
 * comes from its transparent pixels. Program icons come from the drawing layer's resource loader
 * instead. LoadIconA keeps every icon it finds under its instance and name, so later calls return
 * the same handle.
 */
#include "platform/user/resource_images.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/win_error.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/user/system_params.h"

namespace {

constexpr int kSize = 32;

// Glyphs of the system icons, 5 x 7, drawn three times their size.
constexpr const char* kExclamation[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
constexpr const char* kQuestion[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
constexpr const char* kInformation[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
constexpr const char* kCross[7] = {".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "....."};

constexpr std::uint32_t Argb(std::uint32_t rgb) { return 0xFF000000u | rgb; }

void DrawGlyph(std::vector<std::uint32_t>& pixels, const char* const glyph[7], std::uint32_t colour) {
    constexpr int kScale = 3;
    // Centres the 15-by-21 glyph: left is (32-15)/2 = 8 and top is (32-21)/2+1 = 6, so it covers
    // columns 8 to 22 and rows 6 to 26.
    int left = (kSize - 5 * kScale) / 2, top = (kSize - 7 * kScale) / 2 + 1;
    for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
            if (glyph[gy][gx] == '#')
                for (int dy = 0; dy < kScale; ++dy)
                    for (int dx = 0; dx < kScale; ++dx)
                        pixels[static_cast<std::size_t>((top + gy * kScale + dy) * kSize + left + gx * kScale + dx)] = colour;
}

std::vector<std::uint32_t> Disc(std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Doubled coordinates keep the centre, 15.5, in whole numbers. The test dx*dx+dy*dy <=
            // 30*30 is then a circle of radius 15 pixels, and the corners stay transparent.
            int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;
            if (dx * dx + dy * dy <= (kSize - 2) * (kSize - 2)) pixels[static_cast<std::size_t>(y * kSize + x)] = colour;
        }
    return pixels;
}

std::vector<std::uint32_t> Triangle(std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(kSize * kSize, 0);
    for (int y = 2; y < kSize - 1; ++y) {
        // The row widens by one pixel on each side every two rows. Row 2 has half 1 (columns 15
        // and 16); row 30 has half 15 (columns 1 to 30).
        int half = (y - 2) / 2 + 1;
        for (int x = kSize / 2 - half; x < kSize / 2 + half; ++x) pixels[static_cast<std::size_t>(y * kSize + x)] = colour;
    }
    return pixels;
}

std::vector<std::uint32_t> WindowPicture() {
    std::vector<std::uint32_t> pixels(kSize * kSize, 0);
    for (int y = 4; y < 28; ++y)
        for (int x = 2; x < 30; ++x) {
            // A one-pixel frame around rows 4 to 27 and columns 2 to 29, with rows 5 to 9 inside
            // it as the title bar.
            bool edge = y == 4 || y == 27 || x == 2 || x == 29;
            bool title = y < 10;
            pixels[static_cast<std::size_t>(y * kSize + x)] =
                edge ? Argb(0x000000) : title ? Argb(0x000080) : Argb(0xFFFFFF);
        }
    return pixels;
}

HICON IconFromPixels(const std::vector<std::uint32_t>& pixels) {
    // The mask is set where the picture is transparent.
    std::vector<BYTE> mask(kSize * kSize / 8, 0);
    for (int i = 0; i < kSize * kSize; ++i)
        if ((pixels[static_cast<std::size_t>(i)] >> 24) == 0) mask[static_cast<std::size_t>(i / 8)] |= static_cast<BYTE>(0x80 >> (i % 8));
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = CreateBitmap(kSize, kSize, 1, 1, mask.data());
    info.hbmColor = corvale::gdi::CreateBitmapFromPixels(kSize, kSize, pixels.data());
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return icon;
}

HICON MakeSystemIcon(WORD id) {
    switch (id) {
    // The ids are those of the IDI_ macros in resource_images.h. IDI_APPLICATION and IDI_WINLOGO
    // share one picture, and any other id gives no icon.
    case 32513: {
        auto p = Disc(Argb(0xE00000));
        DrawGlyph(p, kCross, Argb(0xFFFFFF));
        return IconFromPixels(p);
    }
    case 32514: {
        auto p = Disc(Argb(0x0050C0));
        DrawGlyph(p, kQuestion, Argb(0xFFFFFF));
        return IconFromPixels(p);
    }
    case 32515: {
        auto p = Triangle(Argb(0xFFD800));
        DrawGlyph(p, kExclamation, Argb(0x000000));
        return IconFromPixels(p);
    }
    case 32516: {
        auto p = Disc(Argb(0x0050C0));
        DrawGlyph(p, kInformation, Argb(0xFFFFFF));
        return IconFromPixels(p);
    }
    case 32512:
    case 32517: return IconFromPixels(WindowPicture());
    default: return nullptr;
    }
}

struct Cache {
    std::mutex mutex;
    std::map<std::pair<HINSTANCE, std::string>, HICON> icons;
};
Cache& TheCache() {
    // Allocated once and never freed, so the cache is never destroyed during static destruction.
    static auto* cache = new Cache;
    return *cache;
}

std::string KeyOf(LPCSTR name) {
    // Numbered names become "#n" and text names are upper-cased, so lookups ignore case. A text
    // name "#5" shares a key with MAKEINTRESOURCE(5).
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    auto key = std::make_pair(instance, KeyOf(name));
    // The lock is held from this lookup to the insertion below, so two threads asking for the same
    // icon get the same handle.
    if (auto it = cache.icons.find(key); it != cache.icons.end()) return it->second;
    HICON icon;
    if (!instance) {
        // A null instance reaches only the drawn system icons; a text name there finds nothing.
        icon = IS_INTRESOURCE(name) ? MakeSystemIcon(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name))) : nullptr;
    } else {
        icon = corvale::gdi::LoadIconResource(instance, name, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), true);
    }
    // Failures are not cached, so each later call tries again and sets the error again.
    if (!icon) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    cache.icons[key] = icon;
    return icon;
}
