/*
 * Chooses where pixel blocks live and keeps a window's pixels across resizes. AllocatePixelBlock
 * and FreePixelBlock pick heap or large pages from the byte count alone, so a block must be freed
 * with the size it was allocated with. The surface DC calls store the surface, origin and clip in
 * the DC object and set clipDirty after each change. Every call except CreateSurfaceDC refuses a
 * handle that is not a surface DC.
 */
#include "platform/gdi/surface.h"

#include <algorithm>
#include <new>

#include "platform/core/large_page_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_object.h"

namespace corvale::gdi {

namespace {
bool OnLargePages(std::size_t bytes) { return bytes >= kLargePageBytes; }
}  // namespace

void* AllocatePixelBlock(std::size_t bytes) {
    if (!OnLargePages(bytes))
        return ::operator new(bytes);
    if (void* block = AllocateLargePageBlock(bytes))
        return block;
    // A failed large-page block throws like operator new rather than falling back to the heap.
    throw std::bad_alloc();
}

void FreePixelBlock(void* block, std::size_t bytes) noexcept {
    if (!OnLargePages(bytes))
        ::operator delete(block);
    else
        FreeLargePageBlock(block);
}

// Sizes clamp to zero; m_width and m_height are declared before m_pixels, so the pixel count uses
// the clamped values.
Surface::Surface(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * m_height, 0u) {}

void Surface::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height) return;
    // A surface that does not grow (a window maximised to the screen from a little more)
    // keeps its block: each row moves to a place at or before its old one, and no new
    // memory is touched. One that shrinks to under half lets the block go.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // Shrinking 1000x800 (800000 pixels) to 990x790 (782100) keeps the block; shrinking to 600x600
    // (360000, doubled 720000) takes a new one.
    if (width <= m_width && height <= m_height && count * 2 >= m_pixels.size()) {
        if (width < m_width) {
            // Row 0 stays put, and moving rows in ascending order means no row is overwritten
            // before it is read.
            for (int y = 1; y < height; ++y)
                std::copy_n(m_pixels.data() + static_cast<std::size_t>(y) * m_width, width,
                            m_pixels.data() + static_cast<std::size_t>(y) * width);
        }
        m_pixels.resize(count);
        m_width = width;
        m_height = height;
        return;
    }
    // The new block starts zeroed; only the top-left part the two sizes share is copied.
    PixelBlock pixels(static_cast<std::size_t>(width) * height, 0u);
    int keepWidth = std::min(width, m_width);
    int keepHeight = std::min(height, m_height);
    for (int y = 0; y < keepHeight; ++y) {
        std::copy_n(m_pixels.data() + static_cast<std::size_t>(y) * m_width, keepWidth,
                    pixels.data() + static_cast<std::size_t>(y) * width);
    }
    m_pixels = std::move(pixels);
    m_width = width;
    m_height = height;
}

HDC CreateSurfaceDC(SurfacePtr surface, POINT origin, const RECT& clip) {
    if (!surface) return nullptr;
    HDC hdc = NewDeviceContext(DCType::Surface);
    DCObject* dc = DCOf(hdc);
    dc->surface = std::move(surface);
    dc->origin = origin;
    dc->surfaceClip = clip;
    // Drawing starts at the window's origin; brushes line up with it.
    dc->clipDirty = true;
    return hdc;
}

void SetSurfaceDCVisibleRegion(HDC hdc, HRGN visibleInSurfacePixels) {
    DCObject* dc = DCOf(hdc);
    if (!dc || dc->type != DCType::Surface) return;
    // A handle that is not a region clears any visible region set earlier.
    if (const Region* region = RegionOf(visibleInSurfacePixels)) dc->visible = *region;
    else dc->visible.reset();
    dc->clipDirty = true;
}

SurfacePtr GetSurfaceOfDC(HDC hdc, POINT* origin) {
    DCObject* dc = DCOf(hdc);
    if (!dc || dc->type != DCType::Surface) return nullptr;
    if (origin) *origin = dc->origin;
    return dc->surface;
}

BOOL RetargetSurfaceDC(HDC hdc, SurfacePtr surface, POINT origin, const RECT& clip) {
    DCObject* dc = DCOf(hdc);
    if (!dc || dc->type != DCType::Surface || !surface) return FALSE;
    dc->surface = std::move(surface);
    dc->origin = origin;
    dc->surfaceClip = clip;
    // Retargeting drops the visible region, so one must be set again after this call.
    dc->visible.reset();
    dc->clipDirty = true;
    return TRUE;
}

BOOL ReleaseSurfaceDC(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    if (!dc || dc->type != DCType::Surface) return FALSE;
    // Only surface DCs are deleted here; any other handle gets FALSE and stays alive.
    return DeleteDC(hdc);
}

}  // namespace corvale::gdi
