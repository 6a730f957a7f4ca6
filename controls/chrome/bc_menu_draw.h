// The painting side of the owner-drawn menu: colour helpers, glyphs, the settings the
// menus of the process share, and the off-screen DC some items are drawn through.
#pragma once

#include "controls/chrome/bc_menu.h"

// Settings every menu of the process shares.
struct BCMenuSettings {
    int imageWidth = 16;
    int imageHeight = 15;
    int drawStyle = 0;    // outside the XP theme: 1 XP look, else classic
    int drawStyleXP = 1;  // under the XP theme
    BOOL derivedImages = TRUE;
    BOOL alignAccelerators = TRUE;
    BOOL alignAcceleratorsXP = TRUE;
    BOOL loadedNon16ColourBitmap = FALSE;
    BOOL disabledAsSelectedClassic = TRUE;
    BOOL disabledAsSelectedXP = FALSE;
};
BCMenuSettings& BCMenuGlobals();
int BCMenuShellClass();

// Each channel moved toward white (lighten) or black (darken) by the factor; a factor
// outside (0, 1] leaves the colour as it is.
COLORREF LightenColor(COLORREF colour, double factor);
COLORREF DarkenColor(COLORREF colour, double factor);

void DrawCheckMark(CDC* dc, int x, int y, COLORREF colour, BOOL narrow);
void DrawRadioDot(CDC* dc, int x, int y, COLORREF colour);

// An icon drawn over the face colour on a bitmap of the menu image size.
void BCMenuImageFromIcon(HICON icon, CBitmap& bitmap);

// The menu font of the non-client metrics selected into the main window's DC (the
// desktop's when there is none), for measuring texts as the menu shows them.
class BCMenuFontDC {
public:
    BCMenuFontDC();
    ~BCMenuFontDC();
    BCMenuFontDC(const BCMenuFontDC&) = delete;
    BCMenuFontDC& operator=(const BCMenuFontDC&) = delete;
    HDC Handle() const { return m_dc; }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
};

// An off-screen DC over one rectangle of a target DC, copied back when it ends; a
// printing target is drawn on directly.
class BCMenuMemDC : public CDC {
public:
    BCMenuMemDC(CDC* target, const CRect& rect);
    ~BCMenuMemDC() override;
    BCMenuMemDC(const BCMenuMemDC&) = delete;
    BCMenuMemDC& operator=(const BCMenuMemDC&) = delete;

private:
    CDC* m_target;
    CRect m_rect;
    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    BOOL m_offScreen;
};
