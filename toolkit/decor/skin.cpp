/*
 * Defines the classic, XP and 2003 colour schemes. Each scheme constructor fills the nine
 * element-skin slots with new objects that the base destructor deletes. XP colours are blends of
 * system colours; 2003 colours come from the visual-style theme when its data opens, else from
 * system-colour blends. A 2003 scheme opens theme data on its first colour query and joins a list
 * watched by one thread hook; a theme or setting message drops the data so the next query reopens
 * it. Gradients use GradientFill from Msimg32 when it loads, else one pen line per row or column.
 */
#include "toolkit/decor/skin.h"

#include <algorithm>
#include <vector>

#include "toolkit/decor/shortcut_bar_skins.h"
#include "toolkit/decor/skin_colors.h"
#include "toolkit/decor/tab_skins.h"

namespace {

COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// The XP separator rule, which the 2003 scheme also takes for a few colours.
COLORREF ShadowPlus38() { return AdjustColor(Sys(COLOR_BTNSHADOW), 38); }

// Theme and setting changes reach the 2003 schemes through one hook on the calls of the
// thread's window procedures: WM_THEMECHANGED and WM_SETTINGCHANGE are sent to every
// top-level window, so the hook sees them whatever window the program has.
// Never destroyed: a static application object deletes its schemes after the function
// statics of this file are gone.
std::vector<COXSkin2003*>& LiveSchemes() {
    static auto* schemes = new std::vector<COXSkin2003*>;
    return *schemes;
}
HHOOK g_hThemeHook = nullptr;

LRESULT CALLBACK ThemeChangeHook(int nCode, WPARAM wParam, LPARAM lParam) {
    // Only HC_ACTION promises a CWPSTRUCT in lParam; every code is still passed on to the next
    // hook.
    if (nCode == HC_ACTION) {
        const auto* pCall = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (pCall->message == WM_THEMECHANGED || pCall->message == WM_SETTINGCHANGE)
            for (COXSkin2003* pScheme : LiveSchemes())
                pScheme->OnThemeChanged();
    }
    return ::CallNextHookEx(g_hThemeHook, nCode, wParam, lParam);
}

// Called each time a scheme reopens its theme data; the duplicate check keeps one entry per
// scheme, and the hook is installed only when none exists, for the calling thread.
void WatchThemeChanges(COXSkin2003* pScheme) {
    auto& schemes = LiveSchemes();
    if (std::find(schemes.begin(), schemes.end(), pScheme) != schemes.end())
        return;
    schemes.push_back(pScheme);
    if (g_hThemeHook == nullptr)
        g_hThemeHook = ::SetWindowsHookEx(WH_CALLWNDPROC, &ThemeChangeHook, nullptr, ::GetCurrentThreadId());
}

void StopWatchingThemeChanges(COXSkin2003* pScheme) {
    auto& schemes = LiveSchemes();
    schemes.erase(std::remove(schemes.begin(), schemes.end(), pScheme), schemes.end());
    // The last scheme to leave removes the hook, so a later scheme installs it anew.
    if (schemes.empty() && g_hThemeHook != nullptr) {
        ::UnhookWindowsHookEx(g_hThemeHook);
        g_hThemeHook = nullptr;
    }
}

// Copies the pixels of the source that are not the key colour.
void DrawGlyph(CDC* pDest, int x, int y, int cx, int cy, CDC* pSource, COLORREF clrKey) {
    ::TransparentBlt(pDest->GetSafeHdc(), x, y, cx, cy, pSource->GetSafeHdc(), 0, 0, cx, cy, clrKey);
}

// Per-channel inverse, e.g. RGB(212,208,200) becomes RGB(43,47,55), matching a bitmap after
// DSTINVERT so an inverted glyph's key colour is still found.
COLORREF Complement(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

}  // namespace

// ---------------------------------------------------------------------------------------

COXSkin::~COXSkin() {
    // All nine element-skin pointers are deleted with the scheme.
    delete m_pToolbarSkin;
    delete m_pMenuSkin;
    delete m_pSecondToolbarSkin;
    delete m_pDockbarSkin;
    delete m_pTabSkin;
    delete m_pShortcutBarSkin;
    delete m_pMiniFrameSkin;
    delete m_pStatusbarSkin;
    delete m_pFrameSkin;
}

CString COXSkin::GetProperty(LPCTSTR lpszKey) const {
    CString strValue;
    // A missing key gives an empty string.
    if (!m_mapProperties.Lookup(lpszKey, strValue))
        return CString();
    return strValue;
}

COXSkinClassic::COXSkinClassic() {
    m_strName = "Classic";
    SetToolbarSkin(new COXToolbarSkinClassic);
    SetMenuSkin(new COXMenuSkinClassic);
    SetSecondToolbarSkin(new COXToolbarSkinClassic);
    SetDockbarSkin(new COXDockbarSkinClassic);
    SetTabSkin(new COXTabSkinClassic);
    SetShortcutBarSkin(new COXShortcutBarSkinClassic);
    SetMiniFrameSkin(new COXMiniFrameSkinClassic);
    SetStatusbarSkin(new COXStatusbarSkinClassic);
    SetFrameSkin(new COXFrameSkinClassic);
}

// ---------------------------------------------------------------------------------------

COXSkinXP::COXSkinXP() {
    m_strName = "Office XP";
    SetToolbarSkin(new COXToolbarSkinXP(this));
    SetMenuSkin(new COXMenuSkinXP(this));
    SetSecondToolbarSkin(new COXToolbarSkinXP(this));
    SetDockbarSkin(new COXDockbarSkinXP(this));
    SetTabSkin(new COXTabSkinXP(this));
    SetShortcutBarSkin(new COXShortcutBarSkinXP(this));
    SetMiniFrameSkin(new COXMiniFrameSkinXP(this));
    SetStatusbarSkin(new COXStatusbarSkinXP(this));
    SetFrameSkin(new COXFrameSkinXP(this));
}

// Builds no element skins, leaving every slot to the derived constructor.
COXSkinXP::COXSkinXP(NoElements) {}

// XP item colours mix the window colour with the highlight or face colour; the weights of each
// blend here add up to 1.
COLORREF COXSkinXP::GetHotItemColor() { return Blend(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0.7f, 0.3f); }
COLORREF COXSkinXP::GetCheckedItemColor() {
    return Blend(Sys(COLOR_BTNFACE), Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0.42f, 0.48f, 0.1f);
}
COLORREF COXSkinXP::GetPressedItemColor() { return Blend(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0.5f, 0.5f); }
COLORREF COXSkinXP::GetHighlightBorderColor() { return Sys(COLOR_HIGHLIGHT); }
COLORREF COXSkinXP::GetMenuBackgroundColor() { return Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.86f, 0.14f); }
COLORREF COXSkinXP::GetMenuBorderColor() { return Sys(COLOR_BTNSHADOW); }
COLORREF COXSkinXP::GetBackgroundColor() { return Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.16f, 0.84f); }
COLORREF COXSkinXP::GetFaceColor() { return Sys(COLOR_BTNFACE); }
COLORREF COXSkinXP::GetTabBackgroundColor() { return ShiftColor(Sys(COLOR_GRAYTEXT), -8, -12, -22); }
COLORREF COXSkinXP::GetSeparatorColor() { return ShadowPlus38(); }
COLORREF COXSkinXP::GetFrameBorderColor() { return Sys(COLOR_BTNSHADOW); }
COLORREF COXSkinXP::GetGripperColor() { return AdjustColor(Sys(COLOR_BTNSHADOW), 32); }
COLORREF COXSkinXP::GetShadowColor() { return Sys(COLOR_BTNSHADOW); }
COLORREF COXSkinXP::GetCaptionTextColor() { return Sys(COLOR_CAPTIONTEXT); }
COLORREF COXSkinXP::GetCaptionColor() { return AdjustColor(Sys(COLOR_BTNSHADOW), -9); }
COLORREF COXSkinXP::GetAlternateBackgroundColor() { return GetBackgroundColor(); }
COLORREF COXSkinXP::GetDisabledTextColor() { return Sys(COLOR_GRAYTEXT); }
COLORREF COXSkinXP::GetDisabledColor() { return GetSeparatorColor(); }

void COXSkinXP::FillFrameButtonBackground(CDC* pDC, const CRect& rect, COLORREF clrBackground, CWnd* /*pWnd*/,
                                          const CRect& /*rectInWnd*/) {
    pDC->FillSolidRect(&rect, clrBackground);
}

void COXSkinXP::DrawFrameButton(CDC* pDC, const CRect& rect, UINT nButtonType, BOOL bDisabled, BOOL bHighlightGlyph,
                                COLORREF clrBackground, CWnd* pWnd) {
    // An empty rectangle would give zero-size bitmaps below, so nothing is drawn.
    if (rect.IsRectEmpty())
        return;
    COLORREF clrDisabled = 0;
    // Disabled: the glyph colour is the background passed through ShiftColor by 64 when a
    // highlighted glyph was asked for, else by -96; the flag is then cleared so the glyph is not
    // inverted.
    if (bDisabled) {
        clrDisabled = bHighlightGlyph ? ShiftColor(clrBackground, 64, 64, 64) : ShiftColor(clrBackground, -96, -96, -96);
        bHighlightGlyph = FALSE;
    }

    // The cursor is moved into window coordinates, the space rect is given in; without a window it
    // stays in screen coordinates.
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) {
        CRect rectWindow;
        pWnd->GetWindowRect(&rectWindow);
        ptCursor -= rectWindow.TopLeft();
    }
    const BOOL bInside = rect.PtInRect(ptCursor);
    // Pressed means the cursor is over the button while GetCapture reports a capture window.
    const BOOL bPressed = bInside && ::GetCapture() != nullptr;
    BOOL bFill = bInside;
    const COLORREF clrFill = bPressed ? GetPressedItemColor() : GetHotItemColor();

    const int cx = rect.Width(), cy = rect.Height();
    CDC dcButton;
    dcButton.CreateCompatibleDC(pDC);
    CBitmap bmpButton;
    bmpButton.CreateCompatibleBitmap(pDC, cx, cy);
    CBitmap* pOldButton = dcButton.SelectObject(&bmpButton);
    const CRect rectButton(0, 0, cx, cy);
    // Only an enabled button under the cursor gets the framed hot or pressed fill; any other takes
    // the virtual background fill, which the 2003 scheme overrides.
    if (bFill && !bDisabled) {
        CPen pen(PS_SOLID, 1, GetHighlightBorderColor());
        CBrush brush(clrFill);
        CPen* pOldPen = dcButton.SelectObject(&pen);
        CBrush* pOldBrush = dcButton.SelectObject(&brush);
        dcButton.Rectangle(&rectButton);
        dcButton.SelectObject(pOldBrush);
        dcButton.SelectObject(pOldPen);
    } else {
        FillFrameButtonBackground(&dcButton, rectButton, clrBackground, pWnd, rect);
    }

    // The glyph alone: the frame control's own edges fall outside the bitmap.
    const int gx = std::max(cx - 4, 1), gy = std::max(cy - 4, 1);
    CDC dcGlyph;
    dcGlyph.CreateCompatibleDC(pDC);
    CBitmap bmpGlyph;
    bmpGlyph.CreateCompatibleBitmap(pDC, gx, gy);
    CBitmap* pOldGlyph = dcGlyph.SelectObject(&bmpGlyph);
    CRect rectControl(-2, -2, gx + 2, gy + 2);
    dcGlyph.FillSolidRect(&rectControl, Sys(COLOR_BTNFACE));
    dcGlyph.DrawFrameControl(&rectControl, DFC_CAPTION, nButtonType | DFCS_FLAT);
    COLORREF clrGlyphKey = Sys(COLOR_BTNFACE);
    // A pressed button, or a highlighted one not under the cursor, shows its glyph inverted; the
    // key colour is inverted with it so the transparent copy still drops the face colour.
    if (bPressed || (bHighlightGlyph && !bInside)) {
        dcGlyph.PatBlt(0, 0, gx, gy, DSTINVERT);
        clrGlyphKey = Complement(clrGlyphKey);
    }
    DrawGlyph(&dcButton, 2, 2, gx, gy, &dcGlyph, clrGlyphKey);
    dcGlyph.SelectObject(pOldGlyph);

    if (bDisabled) {
        // The glyph's black pixels let the disabled colour through.
        CDC dcDisabled;
        dcDisabled.CreateCompatibleDC(pDC);
        CBitmap bmpDisabled;
        bmpDisabled.CreateCompatibleBitmap(pDC, cx, cy);
        CBitmap* pOldDisabled = dcDisabled.SelectObject(&bmpDisabled);
        dcDisabled.FillSolidRect(&rectButton, clrDisabled);
        DrawGlyph(&dcDisabled, 0, 0, cx, cy, &dcButton, RGB(0, 0, 0));
        pDC->BitBlt(rect.left, rect.top, cx, cy, &dcDisabled, 0, 0, SRCCOPY);
        dcDisabled.SelectObject(pOldDisabled);
    } else {
        pDC->BitBlt(rect.left, rect.top, cx, cy, &dcButton, 0, 0, SRCCOPY);
    }
    dcButton.SelectObject(pOldButton);
}

// ---------------------------------------------------------------------------------------

COXSkin2003::COXSkin2003() : COXSkinXP(NoElements{}) {
    // The base was built with NoElements, so each slot is filled once here; the second toolbar and
    // the mini frame use the XP element skins.
    m_strName = "Office 2003";
    SetToolbarSkin(new COXToolbarSkin2003(this));
    SetMenuSkin(new COXMenuSkin2003(this));
    SetSecondToolbarSkin(new COXToolbarSkinXP(this));
    SetDockbarSkin(new COXDockbarSkin2003(this));
    SetTabSkin(new COXTabSkin2003(this));
    SetShortcutBarSkin(new COXShortcutBarSkin2003(this));
    SetMiniFrameSkin(new COXMiniFrameSkinXP(this));
    SetStatusbarSkin(new COXStatusbarSkin2003(this));
    SetFrameSkin(new COXFrameSkin2003(this));
    // GradientFill is looked up at run time; when the library or the export is missing the fill
    // functions draw lines instead.
    m_hMsimg32 = ::LoadLibrary("Msimg32.dll");
    if (m_hMsimg32 != nullptr)
        m_pfnGradientFill = reinterpret_cast<GradientFillProc>(::GetProcAddress(m_hMsimg32, "GradientFill"));
}

COXSkin2003::~COXSkin2003() {
    // Leaving the hook's list first keeps a theme message from reaching a scheme being destroyed.
    StopWatchingThemeChanges(this);
    CloseTheme();
    if (m_hMsimg32 != nullptr)
        ::FreeLibrary(m_hMsimg32);
}

HTHEME COXSkin2003::GetTheme() {
    // m_bThemeOpened makes a failed open stick: with no visual style the null handle is kept and
    // not retried until a theme message calls CloseTheme.
    if (!m_bThemeOpened) {
        m_bThemeOpened = true;
        // Theme data for the button class with no window, used only as a source of theme system
        // colours.
        m_hTheme = m_UxTheme.OpenThemeData(nullptr, "button");
        WatchThemeChanges(this);
    }
    return m_hTheme;
}

void COXSkin2003::CloseTheme() {
    if (m_hTheme != nullptr)
        m_UxTheme.CloseThemeData(m_hTheme);
    m_hTheme = nullptr;
    m_bThemeOpened = false;
}

void COXSkin2003::OnThemeChanged() { CloseTheme(); }

// The 2003 colours below take their themed branch only when the theme data opened.
BOOL COXSkin2003::IsThemeActive() { return GetTheme() != nullptr; }

COLORREF COXSkin2003::ThemeHighlight() { return m_UxTheme.GetThemeSysColor(GetTheme(), COLOR_HIGHLIGHT); }
COLORREF COXSkin2003::ThemeCaption() { return m_UxTheme.GetThemeSysColor(GetTheme(), COLOR_ACTIVECAPTION); }

COLORREF COXSkin2003::GetHotItemColor() { return IsThemeActive() ? RGB(255, 238, 194) : COXSkinXP::GetHotItemColor(); }
COLORREF COXSkin2003::GetCheckedItemColor() {
    return IsThemeActive() ? RGB(255, 192, 111) : COXSkinXP::GetCheckedItemColor();
}
COLORREF COXSkin2003::GetPressedItemColor() {
    return IsThemeActive() ? RGB(254, 128, 62) : COXSkinXP::GetPressedItemColor();
}
COLORREF COXSkin2003::GetHighlightBorderColor() {
    return IsThemeActive() ? ShiftColor(ThemeCaption(), 0, -84, -99) : Sys(COLOR_HIGHLIGHT);
}
COLORREF COXSkin2003::GetMenuBackgroundColor() {
    return IsThemeActive() ? RGB(246, 246, 246) : COXSkinXP::GetMenuBackgroundColor();
}
COLORREF COXSkin2003::GetMenuBorderColor() {
    return IsThemeActive() ? Blend(ThemeCaption(), 0, 0.55f, 0.45f) : Sys(COLOR_BTNSHADOW);
}
// Themed, the face colour is the light bar gradient colour, and GetAlternateBackgroundColor
// follows it.
COLORREF COXSkin2003::GetFaceColor() { return IsThemeActive() ? GetBarGradientLightColor() : Sys(COLOR_BTNFACE); }
COLORREF COXSkin2003::GetTabBackgroundColor() { return Sys(COLOR_BTNTEXT); }
COLORREF COXSkin2003::GetSeparatorColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.2f, 0.8f) : COXSkinXP::GetSeparatorColor();
}
COLORREF COXSkin2003::GetFrameBorderColor() {
    return IsThemeActive() ? Blend(ThemeHighlight(), 0, 0.5f, 0.5f) : ShadowPlus38();
}
COLORREF COXSkin2003::GetGripperColor() {
    return IsThemeActive() ? Blend(ThemeHighlight(), 0, 0.7f, 0.3f) : COXSkinXP::GetGripperColor();
}
COLORREF COXSkin2003::GetShadowColor() { return IsThemeActive() ? ThemeHighlight() : Sys(COLOR_BTNSHADOW); }
COLORREF COXSkin2003::GetCaptionColor() { return IsThemeActive() ? ThemeHighlight() : COXSkinXP::GetCaptionColor(); }
COLORREF COXSkin2003::GetAlternateBackgroundColor() { return GetFaceColor(); }
COLORREF COXSkin2003::GetDisabledTextColor() { return IsThemeActive() ? RGB(141, 141, 141) : Sys(COLOR_GRAYTEXT); }
COLORREF COXSkin2003::GetDisabledColor() { return IsThemeActive() ? RGB(141, 141, 141) : GetSeparatorColor(); }

COLORREF COXSkin2003::GetMenuDarkColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.2f, 0.8f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.08f, 0.92f);
}
COLORREF COXSkin2003::GetCaptionGradientDarkColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.2f, 0.8f) : Sys(COLOR_BTNFACE);
}
COLORREF COXSkin2003::GetBarGradientDarkColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.5f, 0.5f) : Sys(COLOR_BTNFACE);
}
COLORREF COXSkin2003::GetBarGradientLightColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.7f, 0.3f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.8f, 0.2f);
}
COLORREF COXSkin2003::GetToolbarGradientLightColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.95f, 0.05f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.78f, 0.22f);
}
COLORREF COXSkin2003::GetToolbarGradientDarkColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.2f, 0.8f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.04f, 0.96f);
}
COLORREF COXSkin2003::GetCaptionGradientLightColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.95f, 0.05f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.73f, 0.27f);
}
COLORREF COXSkin2003::GetMenuGradientLightColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.95f, 0.05f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.86f, 0.14f);
}
COLORREF COXSkin2003::GetMenuGradientDarkColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.2f, 0.8f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.58f, 0.42f);
}
COLORREF COXSkin2003::GetBarMiddleColor() {
    // Unthemed, the middle colour falls back to the XP background colour, which the 2003 shortcut
    // bar then fills with.
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.5f, 0.5f) : GetBackgroundColor();
}
COLORREF COXSkin2003::GetBarMiddleOrSeparatorColor() {
    return IsThemeActive() ? GetBarMiddleColor() : ShadowPlus38();
}
COLORREF COXSkin2003::GetTabGradientDarkColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0, 0.3f, 0.3f, 0.4f) : Sys(COLOR_BTNSHADOW);
}
COLORREF COXSkin2003::GetTabGradientMiddleColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.6f, 0.4f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.5f, 0.5f);
}
COLORREF COXSkin2003::GetTabGradientLightColor() {
    return IsThemeActive() ? Blend(Sys(COLOR_WINDOW), ThemeHighlight(), 0.3f, 0.7f)
                           : Blend(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0.2f, 0.8f);
}
COLORREF COXSkin2003::GetHotLightColor() { return IsThemeActive() ? RGB(255, 244, 204) : COXSkinXP::GetHotItemColor(); }
COLORREF COXSkin2003::GetHotDarkColor() { return IsThemeActive() ? RGB(255, 208, 145) : COXSkinXP::GetHotItemColor(); }
COLORREF COXSkin2003::GetCheckedLightColor() {
    return IsThemeActive() ? RGB(255, 213, 140) : COXSkinXP::GetCheckedItemColor();
}
COLORREF COXSkin2003::GetCheckedDarkColor() {
    return IsThemeActive() ? RGB(255, 173, 85) : COXSkinXP::GetCheckedItemColor();
}
COLORREF COXSkin2003::GetPressedDarkColor() {
    return IsThemeActive() ? RGB(254, 145, 78) : COXSkinXP::GetPressedItemColor();
}
COLORREF COXSkin2003::GetPressedLightColor() {
    return IsThemeActive() ? RGB(255, 211, 142) : COXSkinXP::GetPressedItemColor();
}

namespace {

// A vertex's 16-bit channel carries the 8-bit channel in its high byte.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
    // Example: a channel of 255 becomes 0xFF00 and 128 becomes 0x8000; Alpha is left 0.
    TRIVERTEX v{};
    v.x = x;
    v.y = y;
    v.Red = static_cast<COLOR16>(GetRValue(c) << 8);
    v.Green = static_cast<COLOR16>(GetGValue(c) << 8);
    v.Blue = static_cast<COLOR16>(GetBValue(c) << 8);
    v.Alpha = 0;
    return v;
}

}  // namespace

void COXSkin2003::FillGradient(CDC* pDC, const CRect& rect, COLORREF clrFrom, COLORREF clrTo, ULONG nMode) {
    if (m_pfnGradientFill != nullptr) {
        // Two corner vertices with one GRADIENT_RECT spanning them; nMode picks a left-to-right or
        // top-to-bottom blend.
        TRIVERTEX vertices[2] = {Vertex(rect.left, rect.top, clrFrom), Vertex(rect.right, rect.bottom, clrTo)};
        GRADIENT_RECT mesh{0, 1};
        m_pfnGradientFill(pDC->GetSafeHdc(), vertices, 2, &mesh, 1, nMode);
        return;
    }
    // Any mode but GRADIENT_FILL_RECT_H draws rows, so the colour runs top to bottom as in the
    // vertical mode.
    DrawGradientLines(pDC, rect, clrFrom, clrTo, nMode != GRADIENT_FILL_RECT_H);
}

void COXSkin2003::FillGradient4(CDC* pDC, const CRect& rect, COLORREF clrTopLeft, COLORREF clrTopRight,
                                COLORREF clrBottomLeft, COLORREF clrBottomRight) {
    if (m_pfnGradientFill != nullptr) {
        // Two triangles split along the top-right to bottom-left diagonal; the shared corners are
        // listed twice, once for each triangle.
        TRIVERTEX vertices[6] = {
            Vertex(rect.left, rect.top, clrTopLeft),     Vertex(rect.right, rect.top, clrTopRight),
            Vertex(rect.left, rect.bottom, clrBottomLeft), Vertex(rect.right, rect.top, clrTopRight),
            Vertex(rect.left, rect.bottom, clrBottomLeft), Vertex(rect.right, rect.bottom, clrBottomRight),
        };
        GRADIENT_TRIANGLE mesh[2] = {{0, 1, 2}, {3, 4, 5}};
        m_pfnGradientFill(pDC->GetSafeHdc(), vertices, 6, mesh, 2, GRADIENT_FILL_TRIANGLE);
        return;
    }
    // Without GradientFill only two corners count: a wide rectangle blends top-left to bottom-left
    // down its rows, a tall one top-left to top-right across its columns.
    if (rect.Width() >= rect.Height())
        DrawGradientLines(pDC, rect, clrTopLeft, clrBottomLeft, TRUE);
    else
        DrawGradientLines(pDC, rect, clrTopLeft, clrTopRight, FALSE);
}

BOOL COXSkin2003::DrawGradientLines(CDC* pDC, const CRect& rect, COLORREF clrFrom, COLORREF clrTo, BOOL bVertical) {
    const int nSteps = bVertical ? rect.Height() : rect.Width();
    // An empty rectangle returns before the loop; otherwise nSteps is at least 1, so step never
    // divides by zero.
    if (rect.IsRectEmpty())
        return TRUE;
    // Truncating steps: from 0 to 200 over 4 rows gives 0, 50, 100, 150, so the last row stops
    // short of clrTo.
    auto step = [nSteps](int from, int to, int i) { return from + (to - from) * i / nSteps; };
    for (int i = 0; i < nSteps; ++i) {
        // One pen per line; it is deselected before it is destroyed at the end of the iteration.
        CPen pen(PS_SOLID, 1,
                 RGB(step(GetRValue(clrFrom), GetRValue(clrTo), i), step(GetGValue(clrFrom), GetGValue(clrTo), i),
                     step(GetBValue(clrFrom), GetBValue(clrTo), i)));
        CPen* pOldPen = pDC->SelectObject(&pen);
        if (bVertical) {
            pDC->MoveTo(rect.left, rect.top + i);
            pDC->LineTo(rect.right, rect.top + i);
        } else {
            pDC->MoveTo(rect.left + i, rect.top);
            pDC->LineTo(rect.left + i, rect.bottom);
        }
        pDC->SelectObject(pOldPen);
    }
    return TRUE;
}

void COXSkin2003::DrawGripperDots(CDC* pDC, const CRect& rect, BOOL bHorizontalBar) {
    CPen penDark(PS_SOLID, 1, GetGripperColor());
    CPen penLight(PS_SOLID, 1, Sys(COLOR_WINDOW));
    CPen* pOldPen = pDC->SelectObject(&penDark);
    auto line = [pDC](int x1, int y1, int x2, int y2) {
        pDC->MoveTo(x1, y1);
        pDC->LineTo(x2, y2);
    };
    if (bHorizontalBar) {
        // Every 4 pixels a dark 2-pixel band, then a window-colour pair drawn one pixel right and
        // down, which covers most of the second dark line.
        for (int y = rect.top; y <= rect.bottom; y += 4) {
            pDC->SelectObject(&penDark);
            line(rect.left, y, rect.right, y);
            line(rect.left, y + 1, rect.right, y + 1);
            pDC->SelectObject(&penLight);
            line(rect.left + 1, y + 1, rect.right + 1, y + 1);
            line(rect.left + 1, y + 2, rect.right + 1, y + 2);
        }
    } else {
        // The same pattern turned for a vertical bar.
        for (int x = rect.left; x <= rect.right; x += 4) {
            pDC->SelectObject(&penDark);
            line(x, rect.top, x, rect.bottom);
            line(x + 1, rect.top, x + 1, rect.bottom);
            pDC->SelectObject(&penLight);
            line(x + 1, rect.top + 1, x + 1, rect.bottom + 1);
            line(x + 2, rect.top + 1, x + 2, rect.bottom + 1);
        }
    }
    pDC->SelectObject(pOldPen);
}

void COXSkin2003::FillFrameButtonBackground(CDC* pDC, const CRect& rect, COLORREF clrBackground, CWnd* pWnd,
                                            const CRect& rectInWnd) {
    // Menu-bar clients: the fill repeats the bar band across the whole parent, a dark-to-light
    // gradient over the left half of its width and the light colour over the right half.
    if (pWnd != nullptr && dynamic_cast<COXMenuBarSkinClient*>(pWnd) != nullptr) {
        // The dock-area band of the frame, lined up with the bar's own background.
        CRect rectBar;
        pWnd->GetWindowRect(&rectBar);
        CRect rectParent = rectBar;
        if (CWnd* pParent = pWnd->GetParent())
            pParent->GetWindowRect(&rectParent);
        // The band spans at least the screen width, e.g. a 1920-pixel screen and a 1200-pixel
        // parent give 1920, with the gradient ending 960 pixels from nLeft.
        const int nWidth = std::max(::GetSystemMetrics(SM_CXSCREEN), rectParent.Width());
        // nLeft is the parent's left edge in this DC: rect.left minus rectInWnd.left is the
        // window's origin, less the bar's offset in the parent. Example: rect.left 0,
        // rectInWnd.left 300 and a bar 10 pixels into the parent give -310.
        const int nLeft = rect.left - rectInWnd.left - (rectBar.left - rectParent.left);
        CRect rectHalf(nLeft, rect.top, nLeft + nWidth / 2, rect.bottom);
        FillGradient(pDC, rectHalf, GetBarGradientDarkColor(), GetBarGradientLightColor(), GRADIENT_FILL_RECT_H);
        pDC->FillSolidRect(CRect(rectHalf.right, rect.top, nLeft + nWidth, rect.bottom), GetBarGradientLightColor());
        return;
    }
    if (pWnd != nullptr && dynamic_cast<COXSizeControlBarSkinClient*>(pWnd) != nullptr) {
        // Size-control-bar clients get a top-to-bottom gradient from the caption light to the
        // caption dark colour; anything else fills the given background.
        FillGradient(pDC, rect, GetCaptionGradientLightColor(), GetCaptionGradientDarkColor(), GRADIENT_FILL_RECT_V);
        return;
    }
    pDC->FillSolidRect(&rect, clrBackground);
}
