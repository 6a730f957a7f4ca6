// The pixels a window draws into, and the device contexts the window system makes on
// them. Every top-level window owns one surface; its children draw into their part of
// it through a DC whose origin and clip the window system sets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/wintypes.h"

namespace corvale::gdi {

// Pixel blocks of a window's size (megabytes) come on large pages: a fresh block is
// otherwise one page fault per 4 KiB at its first touch, a few thousand for a main
// window, and those were a large share of the time before the program's first paint.
// Smaller blocks come from the heap as usual.
void* AllocatePixelBlock(std::size_t bytes);
void FreePixelBlock(void* block, std::size_t bytes) noexcept;

template <typename T>
struct PixelBlockAllocator {
    using value_type = T;
    PixelBlockAllocator() = default;
    template <typename U>
    PixelBlockAllocator(const PixelBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocatePixelBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreePixelBlock(p, n * sizeof(T)); }
    friend bool operator==(const PixelBlockAllocator&, const PixelBlockAllocator&) { return true; }
};
using PixelBlock = std::vector<std::uint32_t, PixelBlockAllocator<std::uint32_t>>;

// 32-bit pixels, 0xAARRGGBB in memory order B, G, R, A, rows top-down.
class Surface {
public:
    Surface(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Changes the size; keeps the pixels of the part that stays, fills the rest with 0.
    void Resize(int width, int height);

    std::uint32_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    const std::uint32_t* Row(int y) const { return m_pixels.data() + static_cast<std::size_t>(y) * m_width; }
    std::uint32_t Pixel(int x, int y) const { return Row(y)[x]; }
    void SetPixel(int x, int y, std::uint32_t value) { Row(y)[x] = value; }

    // Pixels made only when first needed: `make` runs once, before a DC on the surface
    // next reads or draws, unless the owner makes them first and says so with
    // `ForgetPending`. The composed screen is one: most screen DCs are taken only to
    // measure text or to make compatible DCs and bitmaps, and never touch a pixel.
    void MakeWhenNeeded(std::function<void()> make) { m_pending = std::move(make); }
    void ForgetPending() { m_pending = nullptr; }
    bool HasPending() const { return static_cast<bool>(m_pending); }
    void MakePending() {
        if (!m_pending) return;
        std::function<void()> make = std::move(m_pending);
        m_pending = nullptr;
        make();
    }

private:
    int m_width;
    int m_height;
    PixelBlock m_pixels;
    std::function<void()> m_pending;
};

using SurfacePtr = std::shared_ptr<Surface>;

// A BGRA pixel from a COLORREF (0x00BBGGRR) and back.
inline std::uint32_t PixelFromColor(COLORREF c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF ColorFromPixel(std::uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// A DC drawing into `surface`: device point (0,0) is `origin` in surface pixels, and
// nothing is drawn outside `clip` (surface pixels). The window system makes these for
// GetDC, GetWindowDC and BeginPaint; DeleteDC or ReleaseSurfaceDC ends one.
HDC CreateSurfaceDC(SurfacePtr surface, POINT origin, const RECT& clip);

// Narrows what a surface DC may touch to a region in surface pixels (the window
// system excludes child windows and windows above). The region is copied.
void SetSurfaceDCVisibleRegion(HDC hdc, HRGN visibleInSurfacePixels);

// The surface and origin behind a surface DC (null surface for other DCs).
SurfacePtr GetSurfaceOfDC(HDC hdc, POINT* origin);

BOOL ReleaseSurfaceDC(HDC hdc);

// Points a surface DC at a (possibly other) surface, origin and clip, keeping every
// other part of its state (selected objects, mapping mode, colours): the window
// system does this each time it hands out a window's own DC again.
BOOL RetargetSurfaceDC(HDC hdc, SurfacePtr surface, POINT origin, const RECT& clip);

}  // namespace corvale::gdi
