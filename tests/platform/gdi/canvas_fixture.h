// A memory DC on a white colour bitmap, with pixel readers, for drawing tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/api.h"

namespace corvale::gdi::testing {

// Owns a memory DC with a screen-compatible bitmap selected into it. Copying is deleted because
// two copies would free the same handles twice.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : m_width(width), m_height(height) {
        // The display DC only sets the format of the DC and bitmap, and is freed right after.
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        m_dc = CreateCompatibleDC(screen);
        m_bitmap = CreateCompatibleBitmap(screen, width, height);
        DeleteDC(screen);
        // m_old keeps the DC's first bitmap so the destructor can select it back; a bitmap that is
        // still selected cannot be deleted.
        m_old = SelectObject(m_dc, m_bitmap);
        // The new bitmap is filled after it is selected, so the canvas starts in the fill colour,
        // white by default.
        Fill(fill);
    }
    ~MemoryCanvas() {
        // Order matters: the old object goes back in first, then the bitmap is freed, then the DC.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void Fill(COLORREF color) {
        // The fill goes through m_dc, so any clip region or mapping set on the DC applies to it.
        HBRUSH brush = CreateSolidBrush(color);
        RECT all{0, 0, m_width, m_height};
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }

    // The pixel in device coordinates, read past any clip or mapping.
    COLORREF At(int x, int y) const {
        // Each call reads the whole bitmap again through ReadBitmapPixels. x and y must lie inside
        // the bitmap, because the index y * w + x is not checked.
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;
        ReadBitmapPixels(m_bitmap, &w, &h, &pixels);
        return ColorFromPixel(pixels[static_cast<std::size_t>(y) * w + x]);
    }

    // Every pixel as stored, row by row.
    std::vector<std::uint32_t> Pixels() const {
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;
        ReadBitmapPixels(m_bitmap, &w, &h, &pixels);
        return pixels;
    }

    // Rows of characters: '#' where the pixel has `ink`, '.' elsewhere.
    std::vector<std::string> Map(COLORREF ink) const {
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;
        ReadBitmapPixels(m_bitmap, &w, &h, &pixels);
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            // Pixels are stored row by row from the top, so Map returns h strings of w characters.
            for (int x = 0; x < w; ++x) row += ColorFromPixel(pixels[std::size_t(y) * w + x]) == ink ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    // The bounding box of pixels that differ from `background` (empty when none).
    RECT InkBox(COLORREF background) const {
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;
        ReadBitmapPixels(m_bitmap, &w, &h, &pixels);
        // The box starts inverted, so the first differing pixel sets all four sides. A single
        // pixel at (2,3) gives (2,3)-(3,4). If right is still 0, no pixel differed and the empty
        // rectangle is returned.
        RECT box{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (ColorFromPixel(pixels[std::size_t(y) * w + x]) != background) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        if (box.right == 0) return RECT{0, 0, 0, 0};
        return box;
    }

    int Count(COLORREF color) const {
        int n = 0;
        // Count reuses Map and counts its '#' marks.
        for (auto& row : Map(color))
            for (char c : row) n += c == '#';
        return n;
    }

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Formats a rectangle as "(left,top)-(right,bottom)", so a failed comparison prints readable
// rectangles.
inline std::string RectText(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

}  // namespace corvale::gdi::testing
