// The drawing toolbox of the HTML tooltip: colour arithmetic, background effects
// (solid, gradients and palette textures), lines and frames, image effects, transparent
// bitmaps and icons with soft or hard shadows, alpha blending and tiling. Pixel work is
// done on 32-bit DIB sections read and written with one blit each way.
#pragma once

#include <vector>

#include "afxwin.h"
#include "controls/tooltip/cexdib.h"

class CPPDrawManager {
public:
    // Image effect flags.
    enum : DWORD {
        IMAGE_EFFECT_GRAYEN = 0x1,
        IMAGE_EFFECT_DARKEN = 0x2,
        IMAGE_EFFECT_LIGHTEN = 0x4,
        IMAGE_EFFECT_MONOCHROME = 0x8,
        IMAGE_EFFECT_SHADOW = 0x100,
        IMAGE_EFFECT_GRADIENT_SHADOW = 0x200,
        IMAGE_EFFECT_INVERT = 0x8000,
        IMAGE_EFFECT_ANY_SHADOW = IMAGE_EFFECT_SHADOW | IMAGE_EFFECT_GRADIENT_SHADOW,
    };
    // Line and frame styles.
    enum { PEN_NULL = 0, PEN_SOLID, PEN_DASH, PEN_DOT, PEN_DASHDOT, PEN_DASHDOTDOT, PEN_DOUBLE };
    // Background effects; "transparent" is -1 and is the callers' business.
    enum {
        EFFECT_SOLID = 0,
        EFFECT_HGRADIENT,
        EFFECT_VGRADIENT,
        EFFECT_HCGRADIENT,
        EFFECT_VCGRADIENT,
        EFFECT_3HGRADIENT,
        EFFECT_3VGRADIENT,
        EFFECT_NOISE,
        EFFECT_DIAGSHADE,
        EFFECT_HSHADE,
        EFFECT_VSHADE,
        EFFECT_HBUMP,
        EFFECT_VBUMP,
        EFFECT_SOFTBUMP,
        EFFECT_HARDBUMP,
        EFFECT_METAL,
    };

    CPPDrawManager() = default;
    virtual ~CPPDrawManager() = default;

    static COLORREF GetGreyColor(COLORREF color);
    static COLORREF DarkenColor(COLORREF color, double factor);
    static COLORREF LightenColor(COLORREF color, double factor);
    static COLORREF MixColors(COLORREF a, double fa, COLORREF b, double fb);

    void FillEffect(HDC hdc, DWORD effect, const RECT* rect, COLORREF begin, COLORREF middle, COLORREF end,
                    BYTE granularity, BYTE blendPercent);
    void DrawLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF color, int style, int width);
    void DrawRectangle(HDC hdc, int left, int top, int right, int bottom, COLORREF topLeft, COLORREF bottomRight,
                       int style, int width);
    void DrawRectangle(HDC hdc, const RECT* rect, COLORREF topLeft, COLORREF bottomRight, int style, int width);
    void AlphaBitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int percent);
    // A new 32-bit DIB section of the bitmap at cx by cy with the effects applied; the
    // caller deletes it.
    HBITMAP CreateImageEffect(HBITMAP bitmap, int cx, int cy, DWORD flags, BOOL useMask, COLORREF maskColor,
                              COLORREF color);
    void DrawBitmap(HDC hdc, int x, int y, int cx, int cy, HBITMAP bitmap, BOOL useMask, COLORREF maskColor,
                    DWORD flags, BOOL shadow, int shadowDx, int shadowDy, int depthX, int depthY,
                    COLORREF shadowColor);
    void DrawIcon(HDC hdc, int x, int y, int cx, int cy, HICON icon, DWORD flags, BOOL shadow, int shadowDx,
                  int shadowDy, int depthX, int depthY, COLORREF shadowColor);
    // Darkens the destination by the mask's grey levels (white leaves it, black blackens).
    void DrawShadow(HDC hdc, int x, int y, int cx, int cy, HBITMAP mask, BOOL gradient, int depthX, int depthY);
    void TileBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int tileCx, int tileCy);

    static SIZE GetIconSize(HICON icon);
    static SIZE GetBitmapSize(HBITMAP bitmap);
    HICON StretchIcon(HICON icon, int cx, int cy);

    // One factor (0 to 1) per pixel of a cx by cy region, row by row from the top.
    std::vector<double> ShadowFactors(HBITMAP mask, int cx, int cy, BOOL gradient, int depthX, int depthY);
    void DarkenRegion(HDC hdc, int x, int y, int cx, int cy, const std::vector<double>& factors);

private:
    void FillGradient(HDC hdc, const RECT& rect, bool horizontal, COLORREF from, COLORREF to);
    void FillTexture(HDC hdc, DWORD effect, const RECT& rect, COLORREF begin, COLORREF middle, COLORREF end,
                     BYTE granularity, BYTE blendPercent);
    void DrawTransparent(HDC hdc, int x, int y, int cx, int cy, const std::vector<std::uint32_t>& pixels,
                         const std::vector<bool>& transparent, DWORD flags, BOOL shadow, int shadowDx, int shadowDy,
                         int depthX, int depthY, COLORREF shadowColor);

    CCeXDib m_dib;
};
