/*
 * Implements the drawing manager's fills, lines, frames and bitmap effects with plain GDI.
 * Gradients are painted as 64 solid strips. Textures are rendered into the 8-bit member m_dib,
 * whose palette spans the end, middle and begin colours, and are drawn through it. Bitmap and icon
 * drawing read the source into a 32-bit pixel vector with ReadScaled, mark transparent pixels, and
 * build a mask and an image with EffectBitmap, which are combined with AND and then OR. Shadows
 * darken the destination by per-pixel factors from ShadowFactors. Temporary DIB sections live in
 * Dib32, which frees its GDI objects when it leaves scope.
 */
#include "controls/tooltip/draw_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "controls/chrome/gradient_progress.h"

namespace {

using Pixel = std::uint32_t;

// Textures are computed on a 15-bit random sequence, whatever the C library's range.
int Rand15() { return std::rand() & 0x7FFF; }

// Textures and shadows work on bitmaps no larger than this on a side.
constexpr int kMaxTextureSide = 32767;
// Larger textures are filled with their begin colour, and larger regions are not
// processed pixel by pixel: the work would take seconds and hundreds of megabytes.
constexpr long long kMaxTexturePixels = 1LL << 22;
// Caps the pixel count of Dib32 and ShadowFactors work at 16,777,216 pixels.
constexpr long long kMaxPixelWork = 1LL << 24;
constexpr int kGradientStrips = 64;

// A Pixel is DIB memory order, with blue in the low byte, while COLORREF has red there. These two
// swap red and blue, and PixelOf also sets the top byte. Example: red 0x0000FF becomes 0xFFFF0000.
COLORREF ColorOf(Pixel p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }
Pixel PixelOf(COLORREF c) { return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

// A top-down 32-bit DIB section selected into its own memory DC.
class Dib32 {
public:
    // Negative sizes clamp to zero. An empty or oversized request creates nothing, and ok() then
    // reports false.
    Dib32(HDC like, int cx, int cy) : m_cx(std::max(cx, 0)), m_cy(std::max(cy, 0)) {
        if (m_cx == 0 || m_cy == 0 || static_cast<long long>(m_cx) * m_cy > kMaxPixelWork)
            return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = m_cx;
        // A negative height makes the rows top-down, so bits()[y*cx + x] is pixel (x, y) as seen
        // on screen.
        info.bmiHeader.biHeight = -m_cy;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(like, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!m_bitmap || !bits) {
            if (m_bitmap)
                DeleteObject(m_bitmap);
            m_bitmap = nullptr;
            return;
        }
        m_bits = static_cast<Pixel*>(bits);
        m_dc = CreateCompatibleDC(like);
        // The bitmap stays selected into m_dc for the object's lifetime, so dc() can be blitted to
        // and from directly.
        m_old = SelectObject(m_dc, m_bitmap);
    }
    // The original object is put back before the DC is deleted, so the bitmap is no longer
    // selected when it is freed.
    ~Dib32() {
        if (m_dc) {
            SelectObject(m_dc, m_old);
            DeleteDC(m_dc);
        }
        if (m_bitmap)
            DeleteObject(m_bitmap);
    }
    Dib32(const Dib32&) = delete;
    Dib32& operator=(const Dib32&) = delete;

    bool ok() const { return m_bits != nullptr; }
    HDC dc() const { return m_dc; }
    Pixel* bits() const { return m_bits; }
    std::size_t count() const { return static_cast<std::size_t>(m_cx) * m_cy; }
    // Gives the bitmap to the caller, deselected.
    HBITMAP Release() {
        // After this, the destructor finds nothing to free, and the caller owns the returned
        // HBITMAP.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        m_dc = nullptr;
        HBITMAP bitmap = m_bitmap;
        m_bitmap = nullptr;
        m_bits = nullptr;
        return bitmap;
    }

private:
    int m_cx;
    int m_cy;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
    Pixel* m_bits = nullptr;
};

// The bitmap's pixels at cx by cy, stretched when its own size differs.
std::vector<Pixel> ReadScaled(HBITMAP bitmap, int cx, int cy) {
    std::vector<Pixel> pixels;
    // Returns an empty vector for a missing or empty bitmap or a non-positive target size.
    SIZE size = CPPDrawManager::GetBitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0 || cx <= 0 || cy <= 0)
        return pixels;
    // The screen DC is needed only as a model for the compatible objects, so it is released
    // straight away.
    HDC screen = GetDC(nullptr);
    Dib32 target(screen, cx, cy);
    HDC source = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!target.ok() || !source) {
        if (source)
            DeleteDC(source);
        return pixels;
    }
    HGDIOBJ old = SelectObject(source, bitmap);
    // Copies directly when the sizes match; otherwise the image is stretched to cx by cy.
    if (size.cx == cx && size.cy == cy)
        BitBlt(target.dc(), 0, 0, cx, cy, source, 0, 0, SRCCOPY);
    else
        StretchBlt(target.dc(), 0, 0, cx, cy, source, 0, 0, size.cx, size.cy, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    // The pixels are copied out before target is destroyed.
    pixels.assign(target.bits(), target.bits() + target.count());
    return pixels;
}

// A new DIB section holding the pixels with the effects of the flags; transparent
// pixels become black before the inversion.
HBITMAP EffectBitmap(int cx, int cy, const std::vector<Pixel>& pixels, const std::vector<bool>& transparent,
                     DWORD flags, COLORREF color) {
    // Effects apply in a fixed order: grey, darken to 75%, lighten by 25%, and then monochrome,
    // which replaces the result outright. Inversion applies to transparent pixels too. With
    // MONOCHROME|INVERT and white, opaque pixels become black and transparent ones white, which
    // forms a mask.
    HDC screen = GetDC(nullptr);
    Dib32 result(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    // Returns null when the section cannot be made or the pixel vector does not match the size.
    if (!result.ok() || pixels.size() != result.count())
        return nullptr;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        COLORREF c = 0;
        if (!transparent[i]) {
            c = ColorOf(pixels[i]);
            if (flags & CPPDrawManager::IMAGE_EFFECT_GRAYEN)
                c = CPPDrawManager::GetGreyColor(c);
            if (flags & CPPDrawManager::IMAGE_EFFECT_DARKEN)
                c = CPPDrawManager::DarkenColor(c, 0.75);
            if (flags & CPPDrawManager::IMAGE_EFFECT_LIGHTEN)
                c = CPPDrawManager::LightenColor(c, 0.25);
            if (flags & CPPDrawManager::IMAGE_EFFECT_MONOCHROME)
                c = color;
        }
        if (flags & CPPDrawManager::IMAGE_EFFECT_INVERT)
            c = InvertColor(c);
        result.bits()[i] = PixelOf(c);
    }
    return result.Release();
}

// Clamping before the cast keeps, for example, 300 at 255 instead of wrapping.
BYTE Channel(double value) { return static_cast<BYTE>(std::clamp(value, 0.0, 255.0)); }

// Any style not listed, including PEN_DOUBLE, maps to a solid pen.
int PenStyleOf(int style) {
    switch (style) {
    case CPPDrawManager::PEN_DASH:
        return PS_DASH;
    case CPPDrawManager::PEN_DOT:
        return PS_DOT;
    case CPPDrawManager::PEN_DASHDOT:
        return PS_DASHDOT;
    case CPPDrawManager::PEN_DASHDOTDOT:
        return PS_DASHDOTDOT;
    default:
        return PS_SOLID;
    }
}

// The cubic bump term of the textures: t from -127 to 128.
int Cubic(int t) { return t * t * t / 128 / 128; }

}  // namespace

// Luma weights. Example: pure red 255 gives 255*0.299 = 76.
COLORREF CPPDrawManager::GetGreyColor(COLORREF color) {
    BYTE g = static_cast<BYTE>(GetRValue(color) * 0.299 + GetGValue(color) * 0.587 + GetBValue(color) * 0.114);
    return RGB(g, g, g);
}

// Factors outside [0, 1) return the colour unchanged, so 1.0 means no darkening. Otherwise each
// channel is multiplied; 0.75 keeps three quarters.
COLORREF CPPDrawManager::DarkenColor(COLORREF color, double factor) {
    if (factor < 0.0 || factor >= 1.0)
        return color;
    return RGB(Channel(GetRValue(color) * factor), Channel(GetGValue(color) * factor),
               Channel(GetBValue(color) * factor));
}

// Scales the channels by 1 + factor with clamping. Example: factor 0.25 takes 200 to 250 and 220
// to 255.
COLORREF CPPDrawManager::LightenColor(COLORREF color, double factor) {
    if (factor <= 0.0 || factor > 1.0)
        return color;
    const double scale = 1.0 + factor;
    return RGB(Channel(GetRValue(color) * scale), Channel(GetGValue(color) * scale),
               Channel(GetBValue(color) * scale));
}

// Weights are not normalised here. AlphaBitBlt passes fa and 1 - fa, so each channel stays within
// 0 to 255.
COLORREF CPPDrawManager::MixColors(COLORREF a, double fa, COLORREF b, double fb) {
    auto mix = [&](BYTE ca, BYTE cb) { return static_cast<BYTE>(static_cast<int>(ca * fa + cb * fb)); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// Does nothing without a DC or rectangle, or when the rectangle is empty. split is the midpoint
// along the gradient axis. Example: left 10 and width 101 give split 60, halves 10..60 and
// 60..111.
void CPPDrawManager::FillEffect(HDC hdc, DWORD effect, const RECT* rect, COLORREF begin, COLORREF middle,
                                COLORREF end, BYTE granularity, BYTE blendPercent) {
    if (!hdc || !rect || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    const RECT& r = *rect;
    const bool horizontal = effect == EFFECT_HGRADIENT || effect == EFFECT_HCGRADIENT || effect == EFFECT_3HGRADIENT;
    const int start = horizontal ? r.left : r.top;
    const int split = start + ((horizontal ? r.right - r.left : r.bottom - r.top) / 2);
    RECT first = r;
    RECT second = r;
    (horizontal ? first.right : first.bottom) = split;
    (horizontal ? second.left : second.top) = split;
    // Centre gradients run begin to end to begin, and three-colour ones run begin to middle to
    // end. Unknown effects fill solid with begin.
    switch (static_cast<int>(effect)) {
    case EFFECT_HGRADIENT:
    case EFFECT_VGRADIENT:
        FillGradient(hdc, r, horizontal, begin, end);
        break;
    case EFFECT_HCGRADIENT:
    case EFFECT_VCGRADIENT:
        FillGradient(hdc, first, horizontal, begin, end);
        FillGradient(hdc, second, horizontal, end, begin);
        break;
    case EFFECT_3HGRADIENT:
    case EFFECT_3VGRADIENT:
        FillGradient(hdc, first, horizontal, begin, middle);
        FillGradient(hdc, second, horizontal, middle, end);
        break;
    case EFFECT_NOISE:
    case EFFECT_DIAGSHADE:
    case EFFECT_HSHADE:
    case EFFECT_VSHADE:
    case EFFECT_HBUMP:
    case EFFECT_VBUMP:
    case EFFECT_SOFTBUMP:
    case EFFECT_HARDBUMP:
    case EFFECT_METAL:
        FillTexture(hdc, effect, r, begin, middle, end, granularity, blendPercent);
        break;
    default: {
        HBRUSH brush = CreateSolidBrush(begin);
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
        break;
    }
    }
}

// Strip i spans length*i/64 to length*(i+1)/64, and empty strips are skipped. With a length of 32,
// only odd i are drawn. Strip i weights `to` by i/64, so the last strip is 63/64 of the way to
// `to`.
void CPPDrawManager::FillGradient(HDC hdc, const RECT& rect, bool horizontal, COLORREF from, COLORREF to) {
    const int start = horizontal ? rect.left : rect.top;
    const int length = horizontal ? rect.right - rect.left : rect.bottom - rect.top;
    for (int i = 0; i < kGradientStrips; ++i) {
        const int a = start + static_cast<int>(static_cast<long long>(length) * i / kGradientStrips);
        const int b = start + static_cast<int>(static_cast<long long>(length) * (i + 1) / kGradientStrips);
        if (a >= b)
            continue;
        auto channel = [&](BYTE c0, BYTE c1) {
            return static_cast<BYTE>((c0 * (kGradientStrips - i) + c1 * i) / kGradientStrips);
        };
        COLORREF color = RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
                             channel(GetBValue(from), GetBValue(to)));
        RECT strip = rect;
        if (horizontal) {
            strip.left = a;
            strip.right = b;
        } else {
            strip.top = a;
            strip.bottom = b;
        }
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(hdc, &strip, brush);
        DeleteObject(brush);
    }
}

// Oversized regions get a solid fill of begin. Every other call recreates the shared m_dib at the
// rectangle's size, writes palette indices into its rows, and draws it at the rectangle's
// top-left.
void CPPDrawManager::FillTexture(HDC hdc, DWORD effect, const RECT& rect, COLORREF begin, COLORREF middle,
                                 COLORREF end, BYTE granularity, BYTE blendPercent) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
        return;
    if (w > kMaxTextureSide || h > kMaxTextureSide || static_cast<long long>(w) * h > kMaxTexturePixels) {
        HBRUSH brush = CreateSolidBrush(begin);
        FillRect(hdc, &rect, brush);
        DeleteObject(brush);
        return;
    }
    if (!m_dib.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 8))
        return;
    // The palette runs from the end colour (0) over the middle colour (128) to the begin
    // colour (255).
    for (int i = 0; i <= 128; ++i) {
        // Index 0 gives end, and index 128 gives exactly middle.
        auto channel = [&](BYTE e, BYTE m) { return static_cast<BYTE>((e * (128 - i) + m * i) / 128); };
        m_dib.SetPaletteIndex(static_cast<BYTE>(i), channel(GetRValue(end), GetRValue(middle)),
                              channel(GetGValue(end), GetGValue(middle)), channel(GetBValue(end), GetBValue(middle)));
    }
    for (int i = 129; i < 256; ++i) {
        const int j = i - 128;
        // j runs 1 to 127, so index 255 gives exactly begin.
        auto channel = [&](BYTE m, BYTE b) { return static_cast<BYTE>((m * (127 - j) + b * j) / 127); };
        m_dib.SetPaletteIndex(static_cast<BYTE>(i), channel(GetRValue(middle), GetRValue(begin)),
                              channel(GetGValue(middle), GetGValue(begin)),
                              channel(GetBValue(middle), GetBValue(begin)));
    }
    // Then the whole palette is pulled toward begin by blendPercent.
    m_dib.BlendPalette(begin, blendPercent);

    const int g = granularity;
    // d is chosen so Rand15()/d spans about 0 to 2g, which makes noise about -g to +g. Example: g
    // 10 gives d 1638 and noise -10 to 10. With g 0, noise is 0, except 1 when Rand15 returns
    // 32767.
    const int d = std::max(1, kMaxTextureSide / std::max(1, 2 * g));
    auto noise = [&] { return Rand15() / d - g; };
    BYTE* bits = m_dib.GetBits();
    const DWORD line = m_dib.GetLineWidth();
    // put addresses rows as stored, so y 0 is the bottom row on screen, unlike SetPixelIndex. The
    // index is cast to a byte.
    auto put = [&](int x, int y, int index) { bits[static_cast<std::size_t>(y) * line + x] = static_cast<BYTE>(index); };

    switch (static_cast<int>(effect)) {
    case EFFECT_NOISE:
        // The middle colour with noise.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, 128 + noise());
        break;
    case EFFECT_DIAGSHADE: {
        // k is half the range, so the two ramps together stay near g to 255 - g. Example: g 0
        // gives k 127 and about 254 at x 0 on the last row.
        const int k = (255 - 2 * g) / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, k * (w - x) / w + k * y / h + g + noise());
        break;
    }
    case EFFECT_HSHADE: {
        // The ramp runs along y from g to nearly 255 - g.
        const int k = 255 - 2 * g;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, g + k * y / h + noise());
        break;
    }
    case EFFECT_VSHADE: {
        // The ramp runs along x, highest at x 0.
        const int k = 255 - 2 * g;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, g + k * (w - x) / w + noise());
        break;
    }
    case EFFECT_HBUMP:
        for (int y = 0; y < h; ++y) {
            // The row term runs from Cubic(-127) = -125 to near +127 and is scaled by (128 -
            // g)/128.
            const int term = Cubic(255 * y / h - 127);
            for (int x = 0; x < w; ++x)
                put(x, y, 128 + (term * (128 - g)) / 128 + noise());
        }
        break;
    case EFFECT_VBUMP:
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, 128 + (Cubic(255 * (w - x) / w - 127) * (128 - g)) / 128 + noise());
        break;
    case EFFECT_SOFTBUMP:
        for (int y = 0; y < h; ++y) {
            const int row = Cubic(255 * y / h - 127);
            for (int x = 0; x < w; ++x) {
                // The sum of both terms can leave the range, so it is clamped to g..255-g; min and
                // max keep the bounds ordered when g exceeds 127.
                int value = (row + Cubic(255 * (w - x) / w - 127)) * (128 - g) / 128 + 128;
                value = std::clamp(value, std::min(g, 255 - g), std::max(g, 255 - g));
                put(x, y, value + noise());
            }
        }
        break;
    case EFFECT_HARDBUMP: {
        for (int y = 0; y < h; ++y) {
            const int term = Cubic(255 * y / h - 127);
            for (int x = 0; x < w; ++x)
                put(x, y, 128 + (term * (64 - g) * 2) / 128);
        }
        // The bevel needs a few pixels of width and more than one row.
        const int r = std::min(w / 6, 16);
        const long long quarterH2 = static_cast<long long>(h) * h / 4;
        if (r > 0 && quarterH2 > 0) {
            for (int y = 0; y < h; ++y) {
                const long long dy = y - h / 2;
                // b is the parabola's half-width: w/2 - r on the middle row and w/2 on the first
                // row. Pixels right of +b get a ramp from (128*(w-x))/r + g, and those left of -b
                // get 255 - g - (128*x)/r.
                const long long b = r * dy * dy / quarterH2 + w / 2 - r;
                for (int x = 0; x < w; ++x) {
                    const long long dx = x - w / 2;
                    if (dx > b)
                        put(x, y, (128 * (w - x)) / r + g);
                    else if (dx + b < 0)
                        put(x, y, 255 - g - (128 * x) / r);
                }
            }
        }
        // Noise is added in a final pass so the bevel gets it too.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, bits[static_cast<std::size_t>(y) * line + x] + noise());
        break;
    }
    case EFFECT_METAL: {
        // Draws 200 random diagonal streaks, each with a horizontally mirrored twin. SetPixelIndex
        // checks bounds, so points off the image, including negative values cast to DWORD, are
        // dropped.
        m_dib.Clear(0);
        const int shortest = std::min(w, h);
        for (int streak = 0; streak < 200; ++streak) {
            const int sx = Rand15() / std::max(1, kMaxTextureSide / w);
            const int sy = Rand15() / std::max(1, kMaxTextureSide / h);
            const int length = Rand15() / std::max(1, kMaxTextureSide / shortest) / 2;
            // Streak indices range from 0 to 32767/819 = 40.
            const BYTE c = static_cast<BYTE>(Rand15() / 819);
            for (int i = 0; i < length; ++i) {
                m_dib.SetPixelIndex(static_cast<DWORD>(sx - i), static_cast<DWORD>(sy + i), c);
                m_dib.SetPixelIndex(static_cast<DWORD>(w - sx + i), static_cast<DWORD>(sy - i), c);
            }
        }
        // A diagonal shade with k = (215 - 2g)/2 is added on top, with noise that is only
        // positive.
        const int k = (215 - 2 * g) / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, bits[static_cast<std::size_t>(y) * line + x] + k * (w - x) / w + k * y / h + Rand15() / d);
        break;
    }
    default:
        break;
    }
    m_dib.Draw(hdc, static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top));
}

void CPPDrawManager::DrawLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color, int style, int width) {
    // Draws nothing for PEN_NULL or a width below 1.
    if (!hdc || style == PEN_NULL || width < 1)
        return;
    HPEN pen = CreatePen(PenStyleOf(style), width, color);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, x1, y1, nullptr);
    LineTo(hdc, x2, y2);
    if (style == PEN_DOUBLE) {
        // The second line of a double pen is offset by 2*width: a vertical line shifts in x, a
        // horizontal one in y, and a diagonal in both.
        const int dx = x1 == x2 || y1 != y2 ? 2 * width : 0;
        const int dy = y1 == y2 || x1 != x2 ? 2 * width : 0;
        MoveToEx(hdc, x1 + dx, y1 + dy, nullptr);
        LineTo(hdc, x2 + dx, y2 + dy);
    }
    SelectObject(hdc, old);
    DeleteObject(pen);
}

void CPPDrawManager::DrawRectangle(HDC hdc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight, int style,
                                   int width) {
    // A null rectangle is ignored.
    if (rect)
        DrawRectangle(hdc, rect->left, rect->top, rect->right, rect->bottom, topLeft, bottomRight, style, width);
}

void CPPDrawManager::DrawRectangle(HDC hdc, int left, int top, int right, int bottom, COLORREF topLeft,
                                   COLORREF bottomRight, int style, int width) {
    if (!hdc || style == PEN_NULL || width < 1)
        return;
    const int penStyle = PenStyleOf(style);
    // The left and top edges use topLeft, and the right and bottom use bottomRight. right and
    // bottom are exclusive, hence the -1, and the inset of width/2 keeps a wide pen inside. The
    // pen is swapped only when the colours differ.
    auto frame = [&](int inset) {
        const int l = left + inset;
        const int t = top + inset;
        const int r = right - 1 - inset;
        const int b = bottom - 1 - inset;
        HPEN pen = CreatePen(penStyle, width, topLeft);
        HGDIOBJ old = SelectObject(hdc, pen);
        MoveToEx(hdc, l, b, nullptr);
        LineTo(hdc, l, t);
        LineTo(hdc, r, t);
        if (bottomRight != topLeft) {
            SelectObject(hdc, old);
            DeleteObject(pen);
            pen = CreatePen(penStyle, width, bottomRight);
            old = SelectObject(hdc, pen);
        }
        LineTo(hdc, r, b);
        LineTo(hdc, l, b);
        SelectObject(hdc, old);
        DeleteObject(pen);
    };
    // A double frame adds a second outline 2*width further in.
    frame(width / 2);
    if (style == PEN_DOUBLE)
        frame(width / 2 + 2 * width);
}

void CPPDrawManager::AlphaBitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int percent) {
    if (!dst || !src || cx <= 0 || cy <= 0)
        return;
    // At 100 or more the source is copied; at 0 or less nothing is drawn. Otherwise 30, for
    // example, gives 0.3 of the source plus 0.7 of what is already there.
    if (percent >= 100) {
        BitBlt(dst, x, y, cx, cy, src, sx, sy, SRCCOPY);
        return;
    }
    if (percent <= 0)
        return;
    // Both scratch bitmaps are made compatible with the destination DC.
    Dib32 source(dst, cx, cy);
    Dib32 target(dst, cx, cy);
    if (!source.ok() || !target.ok())
        return;
    BitBlt(source.dc(), 0, 0, cx, cy, src, sx, sy, SRCCOPY);
    BitBlt(target.dc(), 0, 0, cx, cy, dst, x, y, SRCCOPY);
    const double fa = percent / 100.0;
    for (std::size_t i = 0; i < target.count(); ++i)
        target.bits()[i] = PixelOf(MixColors(ColorOf(source.bits()[i]), fa, ColorOf(target.bits()[i]), 1.0 - fa));
    BitBlt(dst, x, y, cx, cy, target.dc(), 0, 0, SRCCOPY);
}

HBITMAP CPPDrawManager::CreateImageEffect(HBITMAP bitmap, int cx, int cy, DWORD flags, BOOL useMask,
                                          COLORREF maskColor, COLORREF color) {
    // Returns a new HBITMAP owned by the caller, or null when the bitmap cannot be read.
    std::vector<Pixel> pixels = ReadScaled(bitmap, cx, cy);
    if (pixels.empty())
        return nullptr;
    std::vector<bool> transparent(pixels.size(), false);
    // Only the low 24 bits of maskColor are compared, so its top byte does not matter.
    if (useMask)
        for (std::size_t i = 0; i < pixels.size(); ++i)
            transparent[i] = ColorOf(pixels[i]) == (maskColor & 0xFFFFFFu);
    return EffectBitmap(cx, cy, pixels, transparent, flags, color);
}

void CPPDrawManager::DrawBitmap(HDC hdc, int x, int y, int cx, int cy, HBITMAP bitmap, BOOL useMask,
                                COLORREF maskColor, DWORD flags, BOOL shadow, int shadowDx, int shadowDy, int depthX,
                                int depthY, COLORREF shadowColor) {
    std::vector<Pixel> pixels = ReadScaled(bitmap, cx, cy);
    if (pixels.empty())
        return;
    std::vector<bool> transparent(pixels.size(), false);
    if (useMask)
        for (std::size_t i = 0; i < pixels.size(); ++i)
            transparent[i] = ColorOf(pixels[i]) == (maskColor & 0xFFFFFFu);
    DrawTransparent(hdc, x, y, cx, cy, pixels, transparent, flags, shadow, shadowDx, shadowDy, depthX, depthY,
                    shadowColor);
}

void CPPDrawManager::DrawIcon(HDC hdc, int x, int y, int cx, int cy, HICON icon, DWORD flags, BOOL shadow,
                              int shadowDx, int shadowDy, int depthX, int depthY, COLORREF shadowColor) {
    // A stretched copy is made only when the size differs, and it is destroyed once its bitmaps
    // are read. The bitmaps GetIconInfo returns belong to the caller and are deleted here. An icon
    // without a colour bitmap draws nothing.
    if (!icon || cx <= 0 || cy <= 0)
        return;
    SIZE size = GetIconSize(icon);
    HICON sized = icon;
    if (size.cx != cx || size.cy != cy)
        sized = StretchIcon(icon, cx, cy);
    ICONINFO info{};
    if (!sized || !GetIconInfo(sized, &info)) {
        if (sized && sized != icon)
            DestroyIcon(sized);
        return;
    }
    std::vector<Pixel> pixels = info.hbmColor ? ReadScaled(info.hbmColor, cx, cy) : std::vector<Pixel>{};
    std::vector<Pixel> mask = info.hbmMask ? ReadScaled(info.hbmMask, cx, cy) : std::vector<Pixel>{};
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (sized != icon)
        DestroyIcon(sized);
    if (pixels.empty())
        return;
    // The icon's own mask is white where the icon is transparent.
    std::vector<bool> transparent(pixels.size(), false);
    // The mask is used only when it read back at the same size.
    if (mask.size() == pixels.size())
        for (std::size_t i = 0; i < pixels.size(); ++i)
            transparent[i] = (mask[i] & 0xFFu) != 0;
    COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    DrawTransparent(hdc, x, y, cx, cy, pixels, transparent, flags, shadow, shadowDx, shadowDy, depthX, depthY,
                    shadowColor);
    SetTextColor(hdc, oldText);
}

// Opaque pixels give black in the mask and the effect colour in the image; transparent ones give
// white and black. AND keeps the destination under white, and OR adds the image. The shadow mask
// uses the inverted shadowColor, so after inversion opaque pixels carry shadowColor and
// transparent ones white.
void CPPDrawManager::DrawTransparent(HDC hdc, int x, int y, int cx, int cy, const std::vector<Pixel>& pixels,
                                     const std::vector<bool>& transparent, DWORD flags, BOOL shadow, int shadowDx,
                                     int shadowDy, int depthX, int depthY, COLORREF shadowColor) {
    if (!hdc)
        return;
    const DWORD maskFlags = IMAGE_EFFECT_MONOCHROME | IMAGE_EFFECT_INVERT;
    HBITMAP mask = EffectBitmap(cx, cy, pixels, transparent, maskFlags, RGB(255, 255, 255));
    HBITMAP image = EffectBitmap(cx, cy, pixels, transparent, flags, RGB(0, 0, 0));
    if (shadow) {
        if (flags & IMAGE_EFFECT_ANY_SHADOW) {
            HBITMAP shadowMask = EffectBitmap(cx, cy, pixels, transparent, maskFlags, InvertColor(shadowColor));
            if (shadowMask) {
                DrawShadow(hdc, x + shadowDx, y + shadowDy, cx, cy, shadowMask,
                           (flags & IMAGE_EFFECT_GRADIENT_SHADOW) != 0, depthX, depthY);
                DeleteObject(shadowMask);
            }
        } else {
            // A shadow requested without a shadow flag only moves the image by the offset.
            x += shadowDx;
            y += shadowDy;
        }
    }
    HDC memory = CreateCompatibleDC(hdc);
    // If any object is missing, nothing is drawn, but whatever was created is still freed below.
    if (memory && mask && image) {
        HGDIOBJ old = SelectObject(memory, mask);
        BitBlt(hdc, x, y, cx, cy, memory, 0, 0, SRCAND);
        SelectObject(memory, image);
        BitBlt(hdc, x, y, cx, cy, memory, 0, 0, SRCPAINT);
        SelectObject(memory, old);
    }
    if (memory)
        DeleteDC(memory);
    if (mask)
        DeleteObject(mask);
    if (image)
        DeleteObject(image);
}

std::vector<double> CPPDrawManager::ShadowFactors(HBITMAP mask, int cx, int cy, BOOL gradient, int depthX,
                                                  int depthY) {
    // Returns empty for an empty or oversized area, and DarkenRegion then does nothing. Factors
    // come from the mask's low byte: white gives 1.0, which leaves pixels untouched.
    std::vector<double> factors;
    if (cx <= 0 || cy <= 0 || static_cast<long long>(cx) * cy > kMaxPixelWork)
        return factors;
    depthX = std::max(depthX, 1);
    depthY = std::max(depthY, 1);
    // Depths are made odd so the box is centred. Example: 4 becomes 5.
    if (depthX % 2 == 0)
        ++depthX;
    if (depthY % 2 == 0)
        ++depthY;
    // A shadow no larger than its blur cannot be shrunk: it is drawn hard.
    if (gradient && (cx <= depthX || cy <= depthY))
        gradient = FALSE;
    std::vector<Pixel> levels;
    if (!gradient) {
        levels = ReadScaled(mask, cx, cy);
        if (levels.empty())
            return factors;
        // The hard shadow uses each mask pixel's low byte divided by 255 as its factor.
        factors.resize(levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i)
            factors[i] = (levels[i] & 0xFFu) / 255.0;
        return factors;
    }
    // The mask shrunk into a white field, so that the blur fades inside the region.
    std::vector<Pixel> shrunk = ReadScaled(mask, cx - depthX, cy - depthY);
    if (shrunk.empty())
        return factors;
    const int innerW = cx - depthX;
    const int offX = depthX / 2;
    const int offY = depthY / 2;
    std::vector<int> grey(static_cast<std::size_t>(cx) * cy, 255);
    for (int y = 0; y < cy - depthY; ++y)
        for (int x = 0; x < innerW; ++x)
            grey[static_cast<std::size_t>(y + offY) * cx + x + offX] =
                static_cast<int>(shrunk[static_cast<std::size_t>(y) * innerW + x] & 0xFFu);
    // Box filter by running sums: rows first, then columns; outside counts as white.
    const int rx = depthX / 2;
    const int ry = depthY / 2;
    // rows holds, for each pixel, the sum over the depthX window centred on it.
    std::vector<long long> rows(grey.size());
    for (int y = 0; y < cy; ++y) {
        const int* line = &grey[static_cast<std::size_t>(y) * cx];
        long long sum = 0;
        // This is the window sum for x 0, with positions outside the image counted as 255.
        for (int x = -rx; x <= rx; ++x)
            sum += (x < 0 || x >= cx) ? 255 : line[x];
        for (int x = 0; x < cx; ++x) {
            rows[static_cast<std::size_t>(y) * cx + x] = sum;
            // The window slides by dropping its leftmost value and adding the next one.
            const int leaving = x - rx;
            const int entering = x + rx + 1;
            sum -= (leaving < 0 || leaving >= cx) ? 255 : line[leaving];
            sum += (entering < 0 || entering >= cx) ? 255 : line[entering];
        }
    }
    // Rows outside the image count as a full white row sum.
    const long long outsideRow = 255LL * depthX;
    // Dividing by the window area times 255 maps the sums to 0..1.
    const double scale = 1.0 / (static_cast<double>(depthX) * depthY * 255.0);
    factors.resize(grey.size());
    for (int x = 0; x < cx; ++x) {
        auto at = [&](int y) { return (y < 0 || y >= cy) ? outsideRow : rows[static_cast<std::size_t>(y) * cx + x]; };
        long long sum = 0;
        for (int y = -ry; y <= ry; ++y)
            sum += at(y);
        for (int y = 0; y < cy; ++y) {
            factors[static_cast<std::size_t>(y) * cx + x] = sum * scale;
            // The column window slides the same way as the rows.
            sum += at(y + ry + 1) - at(y - ry);
        }
    }
    return factors;
}

void CPPDrawManager::DarkenRegion(HDC hdc, int x, int y, int cx, int cy, const std::vector<double>& factors) {
    // The factors must match cx*cy. The region is read back, each pixel is darkened by its factor,
    // and it is written back in place.
    if (!hdc || cx <= 0 || cy <= 0 || factors.size() != static_cast<std::size_t>(cx) * cy)
        return;
    Dib32 region(hdc, cx, cy);
    if (!region.ok())
        return;
    BitBlt(region.dc(), 0, 0, cx, cy, hdc, x, y, SRCCOPY);
    for (std::size_t i = 0; i < region.count(); ++i)
        region.bits()[i] = PixelOf(DarkenColor(ColorOf(region.bits()[i]), factors[i]));
    BitBlt(hdc, x, y, cx, cy, region.dc(), 0, 0, SRCCOPY);
}

void CPPDrawManager::DrawShadow(HDC hdc, int x, int y, int cx, int cy, HBITMAP mask, BOOL gradient, int depthX,
                                int depthY) {
    DarkenRegion(hdc, x, y, cx, cy, ShadowFactors(mask, cx, cy, gradient, depthX, depthY));
}

// Every tile copies from the same source origin. Edge tiles are clipped to the area, and a
// non-positive cx or cy draws nothing.
void CPPDrawManager::TileBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int tileCx, int tileCy) {
    if (!dst || !src || tileCx <= 0 || tileCy <= 0)
        return;
    for (int top = 0; top < cy; top += tileCy)
        for (int left = 0; left < cx; left += tileCx)
            BitBlt(dst, x + left, y + top, std::min(tileCx, cx - left), std::min(tileCy, cy - top), src, sx, sy,
                   SRCCOPY);
}

SIZE CPPDrawManager::GetIconSize(HICON icon) {
    SIZE size{0, 0};
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return size;
    // The size is taken as twice the hotspot. A missing icon or a failed query gives 0 by 0.
    size.cx = static_cast<LONG>(info.xHotspot * 2);
    size.cy = static_cast<LONG>(info.yHotspot * 2);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return size;
}

SIZE CPPDrawManager::GetBitmapSize(HBITMAP bitmap) {
    SIZE size{0, 0};
    BITMAP info{};
    // A missing bitmap or a failed query gives 0 by 0.
    if (bitmap && GetObject(bitmap, sizeof(info), &info)) {
        size.cx = info.bmWidth;
        size.cy = info.bmHeight;
    }
    return size;
}

HICON CPPDrawManager::StretchIcon(HICON icon, int cx, int cy) {
    ICONINFO info{};
    if (!icon || cx <= 0 || cy <= 0 || !GetIconInfo(icon, &info))
        return nullptr;
    const int sourceCx = static_cast<int>(info.xHotspot * 2);
    const int sourceCy = static_cast<int>(info.yHotspot * 2);
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    ICONINFO stretched = info;
    // New colour and mask bitmaps are made at cx by cy. The colour bitmap is made only if the icon
    // has one.
    stretched.hbmColor = info.hbmColor ? CreateCompatibleBitmap(screen, cx, cy) : nullptr;
    stretched.hbmMask = CreateCompatibleBitmap(screen, cx, cy);
    ReleaseDC(nullptr, screen);
    auto copy = [&](HBITMAP from, HBITMAP to) {
        if (!from || !to)
            return;
        HGDIOBJ oldSource = SelectObject(source, from);
        HGDIOBJ oldTarget = SelectObject(target, to);
        StretchBlt(target, 0, 0, cx, cy, source, 0, 0, sourceCx, sourceCy, SRCCOPY);
        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
    };
    copy(info.hbmColor, stretched.hbmColor);
    copy(info.hbmMask, stretched.hbmMask);
    // The hotspot is placed at the centre of the new size.
    stretched.xHotspot = static_cast<DWORD>(cx / 2);
    stretched.yHotspot = static_cast<DWORD>(cy / 2);
    HICON result = CreateIconIndirect(&stretched);
    DeleteDC(source);
    DeleteDC(target);
    // CreateIconIndirect keeps copies of the bitmaps, so all four are deleted. The caller owns the
    // returned icon.
    for (HBITMAP b : {info.hbmColor, info.hbmMask, stretched.hbmColor, stretched.hbmMask})
        if (b)
            DeleteObject(b);
    return result;
}
