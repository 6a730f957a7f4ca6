/*
 * Turns a standard button into an owner-drawn one that paints its own face, border, caption, icon
 * or bitmap, and hover look, and that can also act as a check box, open a web or mail address, or
 * drop down a menu when clicked. The setters only store state and invalidate. DrawItem then reads
 * that state, works out pressed, focused and disabled from the item state, and paints the
 * background, border, image and text in that order. The hover flag is shared by the paint routines
 * and the mouse, focus and enable handlers. Those handlers set it on entry and clear it through
 * CancelHover. Images given to the button are kept in two slots, where slot 0 shows while hovered
 * or pressed and slot 1 shows otherwise, and FreeResources resets both slots.
 */
#include "controls/chrome/button_st.h"

#include <algorithm>
#include <cstring>

#include "controls/chrome/bounded_copy.h"
#include "mmsystem.h"
#include "shellapi.h"

IMPLEMENT_DYNAMIC(CButtonST, CButton)

BEGIN_MESSAGE_MAP(CButtonST, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_SETCURSOR()
    ON_WM_GETDLGCODE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &CButtonST::OnClicked)
    ON_MESSAGE(BM_SETSTYLE, &CButtonST::OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, &CButtonST::OnSetCheckMessage)
    ON_MESSAGE(BM_GETCHECK, &CButtonST::OnGetCheckMessage)
END_MESSAGE_MAP()

namespace {

// TPM_RETURNCMD makes the call return the chosen command id instead of sending it, and
// TPM_NONOTIFY keeps menu notifications from reaching this window during tracking.
constexpr UINT kMenuTrackFlags = TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD;  // 0x182
constexpr int kFocusInset = 3;
// Giving the tooltip a maximum width lets long texts wrap onto several lines.
constexpr int kTooltipWidth = 400;
constexpr UINT_PTR kToolId = 1;

bool StartsWithNoCase(const char* text, const char* prefix) { return _strnicmp(text, prefix, strlen(prefix)) == 0; }

// Only web and mail addresses are opened: a program path or any other scheme would
// start something the user never asked for.
bool IsOpenableUrl(const char* url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "mailto:");
}

COLORREF Darker(COLORREF c) {
    auto quarterOff = [](BYTE v) { return static_cast<BYTE>(v - v * 0.25); };
    return RGB(quarterOff(GetRValue(c)), quarterOff(GetGValue(c)), quarterOff(GetBValue(c)));
}

COLORREF Grey(COLORREF c) {
    // Weighted luminance: pure red (255,0,0) gives 0.299 * 255 = 76.2, stored as 76, so the pixel
    // becomes (76,76,76).
    BYTE luminance = static_cast<BYTE>(0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c));
    return RGB(luminance, luminance, luminance);
}

// A null handle or a failed query yields 0 x 0, and the callers treat a zero width as an invalid
// resource.
CSize BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !::GetObject(bitmap, sizeof(info), &info))
        return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

}  // namespace

CButtonST::CButtonST() { SetDefaultColors(FALSE); }

CButtonST::~CButtonST() {
    // The saved bitmap is put back into the background DC before the members are destroyed, so the
    // captured bitmap is no longer selected when it is deleted.
    if (backgroundDC.GetSafeHdc() && backgroundOldBitmap)
        backgroundDC.SelectObject(backgroundOldBitmap);
    FreeResources();
    if (hoverCursor)
        ::DestroyCursor(hoverCursor);
    menu.DestroyMenu();
    if (toolTip.GetSafeHwnd())
        toolTip.DestroyWindow();
}

void CButtonST::PreSubclassWindow() {
    // The original button type is read here because the next steps overwrite it with BS_OWNERDRAW,
    // after which check-box and default-button kinds can no longer be told apart.
    UINT style = GetButtonStyle();
    UINT type = style & BS_TYPEMASK;
    if (type & BS_CHECKBOX)
        checkBox = TRUE;
    if (type == BS_DEFPUSHBUTTON)
        defaultButton = TRUE;
    // Owner draw is what makes the system send WM_DRAWITEM, routed to DrawItem below, for every
    // paint.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL CButtonST::PreTranslateMessage(MSG* pMsg) {
    // The tooltip sees mouse messages only when they are relayed to it, so it can show and hide
    // its tip.
    if (toolTip.GetSafeHwnd())
        toolTip.RelayEvent(pMsg);
    // Owner-drawn buttons report a double click on their own: two clicks are wanted.
    if (pMsg->message == WM_LBUTTONDBLCLK)
        pMsg->message = WM_LBUTTONDOWN;
    return CButton::PreTranslateMessage(pMsg);
}

void CButtonST::Repaint(BOOL repaint) {
    if (repaint && GetSafeHwnd())
        Invalidate();
}

// ---- images ----

void CButtonST::FreeResources(BOOL checkForNull) {
    // Only when asked are the handles destroyed, which means the button owns every icon and bitmap
    // it has been given; the slots are then zeroed either way.
    if (checkForNull) {
        for (Icon& icon : icons)
            if (icon.handle)
                ::DestroyIcon(icon.handle);
        for (Bitmap& bitmap : bitmaps) {
            if (bitmap.handle)
                ::DeleteObject(bitmap.handle);
            if (bitmap.mask)
                ::DeleteObject(bitmap.mask);
        }
    }
    for (Icon& icon : icons)
        icon = Icon();
    for (Bitmap& bitmap : bitmaps)
        bitmap = Bitmap();
}

// GetIconInfo hands back copies of the icon's colour and mask bitmaps. Those copies are
// recoloured, a new icon is built from them, and then they are deleted, so the source icon is left
// untouched.
HICON CButtonST::CreateTransformedIcon(HICON source, bool grey) {
    ICONINFO info{};
    if (!::GetIconInfo(source, &info))
        return nullptr;
    CSize size = BitmapSize(info.hbmColor);
    HDC screen = ::GetDC(nullptr);
    HDC colourDC = ::CreateCompatibleDC(screen);
    HDC maskDC = ::CreateCompatibleDC(screen);
    // Only the colour bitmap is changed; the mask is read so that transparent pixels keep their
    // colour.
    HGDIOBJ oldColour = ::SelectObject(colourDC, info.hbmColor);
    HGDIOBJ oldMask = ::SelectObject(maskDC, info.hbmMask);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            // Pixels the mask leaves transparent stay as they are.
            if (info.hbmMask && ::GetPixel(maskDC, x, y) != RGB(0, 0, 0))
                continue;
            COLORREF c = ::GetPixel(colourDC, x, y);
            ::SetPixel(colourDC, x, y, grey ? Grey(c) : Darker(c));
        }
    ::SelectObject(colourDC, oldColour);
    ::SelectObject(maskDC, oldMask);
    ::DeleteDC(colourDC);
    ::DeleteDC(maskDC);
    ::ReleaseDC(nullptr, screen);
    // CreateIconIndirect copies the bitmaps, which is why both can be deleted right after it.
    HICON result = ::CreateIconIndirect(&info);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return result;
}

DWORD CButtonST::SetIcon(HICON iconIn, DWORD widthIn, DWORD heightIn, HICON iconOut, DWORD widthOut,
                         DWORD heightOut) {
    FreeResources();
    if (iconIn) {
        icons[0].handle = iconIn;
        ICONINFO info{};
        if (!::GetIconInfo(iconIn, &info)) {
            FreeResources();
            return BTNST_INVALIDRESOURCE;
        }
        // Without an explicit size, the size is taken as twice the hotspot. For an icon whose
        // hotspot is at its centre, a hotspot of (16,16) gives 32 x 32.
        icons[0].width = (widthIn != kNoSize) ? widthIn : info.xHotspot * 2;
        icons[0].height = (heightIn != kNoSize) ? heightIn : info.yHotspot * 2;
        ::DeleteObject(info.hbmMask);
        ::DeleteObject(info.hbmColor);

        // The "out" argument may carry one of the BTNST_AUTO_* codes in place of a real handle. In
        // that case slot 1 gets a darkened or greyed copy of the "in" icon, at the same size.
        INT_PTR out = reinterpret_cast<INT_PTR>(iconOut);
        if (out == BTNST_AUTO_DARKER || out == BTNST_AUTO_GRAY) {
            icons[1].handle = CreateTransformedIcon(iconIn, out == BTNST_AUTO_GRAY);
            icons[1].width = icons[0].width;
            icons[1].height = icons[0].height;
        } else if (iconOut) {
            icons[1].handle = iconOut;
            ICONINFO outInfo{};
            if (!::GetIconInfo(iconOut, &outInfo)) {
                FreeResources();
                return BTNST_INVALIDRESOURCE;
            }
            icons[1].width = (widthOut != kNoSize) ? widthOut : outInfo.xHotspot * 2;
            icons[1].height = (heightOut != kNoSize) ? heightOut : outInfo.yHotspot * 2;
            ::DeleteObject(outInfo.hbmMask);
            ::DeleteObject(outInfo.hbmColor);
        }
    }
    Repaint(TRUE);
    return BTNST_OK;
}

DWORD CButtonST::SetIcon(int iconInId, int widthIn, int heightIn, int iconOutId, int widthOut, int heightOut) {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(iconInId), RT_GROUP_ICON);
    auto in = static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(iconInId), IMAGE_ICON, widthIn, heightIn, 0));
    HICON out = nullptr;
    // Auto codes are passed through as pseudo handles so that the handle overload recognises them.
    // Any other non-zero id is loaded from the same module as the "in" icon.
    if (iconOutId == BTNST_AUTO_DARKER || iconOutId == BTNST_AUTO_GRAY)
        out = reinterpret_cast<HICON>(static_cast<INT_PTR>(iconOutId));
    else if (iconOutId)
        out = static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(iconOutId), IMAGE_ICON, widthOut, heightOut, 0));
    // kNoSize makes the handle overload size each icon from its hotspot, whatever sizes were used
    // to load it.
    return SetIcon(in, kNoSize, kNoSize, out, kNoSize, kNoSize);
}

// The mask is a 1-bit bitmap of the given size. The source bitmap is changed in place, since its
// transparent pixels are set to black.
HBITMAP CButtonST::CreateBitmapMask(HBITMAP source, DWORD width, DWORD height, COLORREF transparent) {
    HBITMAP mask = ::CreateBitmap(static_cast<int>(width), static_cast<int>(height), 1, 1, nullptr);
    if (!mask)
        return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC sourceDC = ::CreateCompatibleDC(screen);
    HDC maskDC = ::CreateCompatibleDC(screen);
    HGDIOBJ oldSource = ::SelectObject(sourceDC, source);
    HGDIOBJ oldMask = ::SelectObject(maskDC, mask);
    // White where the bitmap has its transparent colour, black elsewhere; the colour
    // bitmap keeps black there so that the two blits of the paint combine.
    for (DWORD y = 0; y < height; ++y)
        for (DWORD x = 0; x < width; ++x) {
            bool clear = ::GetPixel(sourceDC, static_cast<int>(x), static_cast<int>(y)) == transparent;
            ::SetPixel(maskDC, static_cast<int>(x), static_cast<int>(y), clear ? RGB(255, 255, 255) : RGB(0, 0, 0));
            if (clear)
                ::SetPixel(sourceDC, static_cast<int>(x), static_cast<int>(y), RGB(0, 0, 0));
        }
    ::SelectObject(sourceDC, oldSource);
    ::SelectObject(maskDC, oldMask);
    ::DeleteDC(sourceDC);
    ::DeleteDC(maskDC);
    ::ReleaseDC(nullptr, screen);
    return mask;
}

// A pixel-by-pixel copy in which only non-transparent pixels are darkened or greyed, so the
// transparent colour survives for the copy's own mask.
HBITMAP CButtonST::CreateTransformedBitmap(HBITMAP source, DWORD width, DWORD height, COLORREF transparent,
                                           bool grey) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP copy = ::CreateCompatibleBitmap(screen, static_cast<int>(width), static_cast<int>(height));
    HDC sourceDC = ::CreateCompatibleDC(screen);
    HDC copyDC = ::CreateCompatibleDC(screen);
    HGDIOBJ oldSource = ::SelectObject(sourceDC, source);
    HGDIOBJ oldCopy = ::SelectObject(copyDC, copy);
    for (DWORD y = 0; y < height; ++y)
        for (DWORD x = 0; x < width; ++x) {
            COLORREF c = ::GetPixel(sourceDC, static_cast<int>(x), static_cast<int>(y));
            if (c != transparent)
                c = grey ? Grey(c) : Darker(c);
            ::SetPixel(copyDC, static_cast<int>(x), static_cast<int>(y), c);
        }
    ::SelectObject(sourceDC, oldSource);
    ::SelectObject(copyDC, oldCopy);
    ::DeleteDC(sourceDC);
    ::DeleteDC(copyDC);
    ::ReleaseDC(nullptr, screen);
    return copy;
}

// Any bitmaps held before are released first, and every failure path releases again, so a failed
// call leaves the button with no image at all.
DWORD CButtonST::SetBitmaps(HBITMAP bitmapIn, COLORREF transparentIn, HBITMAP bitmapOut, COLORREF transparentOut) {
    FreeResources();
    if (bitmapIn) {
        CSize size = BitmapSize(bitmapIn);
        if (size.cx == 0) {
            FreeResources();
            return BTNST_INVALIDRESOURCE;
        }
        bitmaps[0].handle = bitmapIn;
        bitmaps[0].width = static_cast<DWORD>(size.cx);
        bitmaps[0].height = static_cast<DWORD>(size.cy);

        // The automatic "out" bitmap must be made before the "in" mask, because CreateBitmapMask
        // blackens the transparent pixels of bitmapIn and the copy compares against transparentIn.
        // The copy reuses transparentIn as its own transparent colour.
        INT_PTR out = reinterpret_cast<INT_PTR>(bitmapOut);
        if (out == BTNST_AUTO_DARKER || out == BTNST_AUTO_GRAY) {
            bitmapOut = CreateTransformedBitmap(bitmapIn, bitmaps[0].width, bitmaps[0].height, transparentIn,
                                                out == BTNST_AUTO_GRAY);
            transparentOut = transparentIn;
        }
        bitmaps[0].mask = CreateBitmapMask(bitmapIn, bitmaps[0].width, bitmaps[0].height, transparentIn);
        if (!bitmaps[0].mask) {
            FreeResources();
            return BTNST_FAILEDMASK;
        }
        if (bitmapOut) {
            CSize outSize = BitmapSize(bitmapOut);
            if (outSize.cx == 0) {
                FreeResources();
                return BTNST_INVALIDRESOURCE;
            }
            bitmaps[1].handle = bitmapOut;
            bitmaps[1].width = static_cast<DWORD>(outSize.cx);
            bitmaps[1].height = static_cast<DWORD>(outSize.cy);
            bitmaps[1].mask = CreateBitmapMask(bitmapOut, bitmaps[1].width, bitmaps[1].height, transparentOut);
            if (!bitmaps[1].mask) {
                FreeResources();
                return BTNST_FAILEDMASK;
            }
        }
    }
    Repaint(TRUE);
    return BTNST_OK;
}

// Both bitmaps are loaded at their own size from the module that holds the "in" resource, and auto
// codes are forwarded as pseudo handles.
DWORD CButtonST::SetBitmaps(int bitmapInId, COLORREF transparentIn, int bitmapOutId, COLORREF transparentOut) {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(bitmapInId), RT_BITMAP);
    auto in = static_cast<HBITMAP>(::LoadImage(module, MAKEINTRESOURCE(bitmapInId), IMAGE_BITMAP, 0, 0, 0));
    HBITMAP out = nullptr;
    if (bitmapOutId == BTNST_AUTO_DARKER || bitmapOutId == BTNST_AUTO_GRAY)
        out = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(bitmapOutId));
    else if (bitmapOutId)
        out = static_cast<HBITMAP>(::LoadImage(module, MAKEINTRESOURCE(bitmapOutId), IMAGE_BITMAP, 0, 0, 0));
    return SetBitmaps(in, transparentIn, out, transparentOut);
}

// ---- look ----

DWORD CButtonST::SetAlign(BYTE align, BOOL repaint) {
    // Alignments run from 0 up to ST_ALIGN_OVERLAP, so anything above it is rejected and the
    // current alignment is kept.
    if (align > ST_ALIGN_OVERLAP)
        return BTNST_INVALIDALIGN;
    imageAlignment = align;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CButtonST::SetFlat(BOOL value, BOOL repaint) {
    flat = value;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CButtonST::DrawBorder(BOOL enable, BOOL repaint) {
    drawBorder = enable;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CButtonST::DrawFlatFocus(BOOL value, BOOL repaint) {
    drawFlatFocus = value;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CButtonST::SetAlwaysTrack(BOOL value) {
    alwaysTrack = value;
    return BTNST_OK;
}

DWORD CButtonST::SetCheck(int check, BOOL repaint) {
    // On a button that is not a check box this call does nothing. Any non-zero value counts as
    // checked, so 5 is stored as 1.
    if (checkBox) {
        checked = check ? 1 : 0;
        Repaint(repaint);
    }
    return BTNST_OK;
}

DWORD CButtonST::SetColor(BYTE index, COLORREF colour, BOOL repaint) {
    if (index >= BTNST_MAX_COLORS)
        return BTNST_INVALIDINDEX;
    colours[index] = colour;
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CButtonST::GetColor(BYTE index, COLORREF* colour) const {
    if (index >= BTNST_MAX_COLORS)
        return BTNST_INVALIDINDEX;
    *colour = colours[index];
    return BTNST_OK;
}

DWORD CButtonST::SetDefaultColors(BOOL repaint) {
    // Colour indices come in pairs of background and foreground, so each even slot gets the button
    // face colour and each odd slot gets the button text colour.
    for (int i = 0; i < BTNST_MAX_COLORS; i += 2) {
        colours[i] = ::GetSysColor(COLOR_BTNFACE);
        colours[i + 1] = ::GetSysColor(COLOR_BTNTEXT);
    }
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CButtonST::OffsetColor(BYTE index, short shade, BOOL repaint) {
    if (index >= BTNST_MAX_COLORS)
        return BTNST_INVALIDINDEX;
    if (shade < -255 || shade > 255)
        return BTNST_BADPARAM;
    COLORREF c = colours[index];
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // The same shift is applied to all three channels, so hue is kept. For example, (200,100,50)
    // with shade +100 is cut to +55 (255 - 200), giving (255,155,105); with shade -80 it is cut to
    // -50, giving (150,50,0).
    int amount = shade;
    // Reduced so that no channel leaves 0..255.
    if (amount > 0)
        amount = std::min(amount, 255 - std::max({r, g, b}));
    else
        amount = std::max(amount, -std::min({r, g, b}));
    colours[index] = RGB(r + amount, g + amount, b + amount);
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CButtonST::SetBtnCursor(int cursorId, BOOL repaint) {
    // The previous cursor is destroyed even when the new one fails to load, and in that case the
    // button falls back to the class cursor.
    if (hoverCursor)
        ::DestroyCursor(hoverCursor);
    hoverCursor = nullptr;
    if (cursorId) {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(cursorId), RT_GROUP_CURSOR);
        hoverCursor = static_cast<HCURSOR>(::LoadImage(module, MAKEINTRESOURCE(cursorId), IMAGE_CURSOR, 0, 0, 0));
        if (!hoverCursor)
            return BTNST_INVALIDRESOURCE;
    }
    Repaint(repaint);
    return BTNST_OK;
}

DWORD CButtonST::DrawTransparent(BOOL repaint) {
    // Transparent mode cannot be turned off again through this call.
    drawTransparent = TRUE;
    // The parent's background is taken again at the next paint.
    if (backgroundDC.GetSafeHdc()) {
        backgroundDC.SelectObject(backgroundOldBitmap);
        backgroundDC.DeleteDC();
        backgroundBitmap.DeleteObject();
        backgroundOldBitmap = nullptr;
    }
    Repaint(repaint);
    return BTNST_OK;
}

// Copies the part of the given DC that lies under the button into a bitmap of the client size. The
// window rectangle, turned into parent-client coordinates, supplies the source offset, so the DC
// is expected to be the parent's client DC.
DWORD CButtonST::SetBk(CDC* dc) {
    if (!drawTransparent || !dc)
        return BTNST_BADPARAM;
    CRect client, window;
    GetClientRect(&client);
    GetWindowRect(&window);
    GetParent()->ScreenToClient(&window);
    if (backgroundDC.GetSafeHdc()) {
        backgroundDC.SelectObject(backgroundOldBitmap);
        backgroundDC.DeleteDC();
        backgroundBitmap.DeleteObject();
    }
    backgroundDC.CreateCompatibleDC(dc);
    backgroundBitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height());
    backgroundOldBitmap = backgroundDC.SelectObject(&backgroundBitmap);
    backgroundDC.BitBlt(0, 0, client.Width(), client.Height(), dc, window.left, window.top, SRCCOPY);
    return BTNST_OK;
}

void CButtonST::PaintTransparentBackground(CDC* dc) {
    // The parent's background is captured once, at the first paint after transparency was switched
    // on or the cache was dropped, and every later paint reuses the copy.
    if (!backgroundDC.GetSafeHdc()) {
        CClientDC parentDC(GetParent());
        SetBk(&parentDC);
    }
    CRect client;
    GetClientRect(&client);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &backgroundDC, 0, 0, SRCCOPY);
}

DWORD CButtonST::SetPressedStyle(int offsetX, int offsetY, BOOL repaint) {
    pressedOffsetX = offsetX;
    pressedOffsetY = offsetY;
    Repaint(repaint);
    return BTNST_OK;
}

// ---- actions ----

DWORD CButtonST::SetURL(LPCTSTR text) {
    // The text is kept in the button's own fixed buffer, cut to fit if it is longer.
    CopyTextBounded(url, sizeof(url), text);
    return BTNST_OK;
}

DWORD CButtonST::SetMenu(UINT menuId, HWND target, BOOL xpLook, UINT toolbarId, COLORREF toolbarMask, BOOL repaint) {
    // The old menu goes away even if the new one fails to load. The target window is stored before
    // loading.
    menu.DestroyMenu();
    menuTarget = target;
    if (menuId) {
        // The draw style is set before LoadMenu so that the loaded items take the chosen look.
        BCMenu::SetDrawStyle(xpLook ? 1 : 0);
        if (!menu.LoadMenu(menuId))
            return BTNST_INVALIDRESOURCE;
        if (toolbarId) {
            menu.SetMaskColour(toolbarMask);
            if (!menu.AddToolbarImages(toolbarId))
                return BTNST_INVALIDRESOURCE;
        }
    }
    Repaint(repaint);
    return BTNST_OK;
}

// The callback receives the popup's menu handle as wParam just before the popup is tracked, which
// lets the owner change items first.
DWORD CButtonST::SetMenuCallback(HWND window, UINT message, LPARAM lParam) {
    callbackWindow = window;
    callbackMessage = message;
    callbackLParam = lParam;
    return BTNST_OK;
}

DWORD CButtonST::SetSound(LPCTSTR sound, HMODULE module, BOOL byHovering) {
    // Hover and click sounds are separate slots, and each call resets the chosen slot completely.
    Sound& target = byHovering ? hoverSound : clickSound;
    target = Sound();
    // A null sound stores a purge request, so playing this slot stops sounds that are already
    // playing instead of starting one.
    if (!sound) {
        target.flags = SND_PURGE;
        return BTNST_OK;
    }
    if (IS_INTRESOURCE(sound)) {
        target.pointer = sound;
        target.module = module;
        target.flags = SND_ASYNC | SND_NODEFAULT | SND_RESOURCE;
    } else {
        // A name is copied into the slot so the caller's string need not outlive this call. It
        // names a resource in the given module, or a file when no module is given.
        CopyTextBounded(target.name, sizeof(target.name), sound);
        target.pointer = target.name;
        target.module = module;
        // SND_ASYNC returns at once, so the UI does not wait, and SND_NODEFAULT stays silent when
        // the sound cannot be found.
        target.flags = SND_ASYNC | SND_NODEFAULT | (module ? SND_RESOURCE : SND_FILENAME);
    }
    return BTNST_OK;
}

DWORD CButtonST::SetSound(UINT soundId, HMODULE module, BOOL byHovering) {
    return SetSound(MAKEINTRESOURCE(soundId), module, byHovering);
}

void CButtonST::PlaySoundOf(const Sound& sound) {
    // An empty slot plays nothing. A purge slot still calls PlaySound, with a null sound, to stop
    // playback.
    if (sound.pointer || (sound.flags & SND_PURGE))
        ::PlaySound(sound.pointer, sound.module, sound.flags);
}

// ---- tooltip ----

void CButtonST::SetTooltipText(LPCTSTR text, BOOL activate) {
    if (!text)
        return;
    // The tooltip is created on first use, using the style at that moment, so EnableBalloonTooltip
    // only has an effect if it is called before the first text is set.
    if (!toolTip.GetSafeHwnd()) {
        toolTip.Create(this, toolTipStyle);
        toolTip.Activate(FALSE);
        toolTip.SetMaxTipWidth(kTooltipWidth);
    }
    // A single tool, covering the client rectangle at the time it is added, is registered under
    // kToolId, and later calls only replace its text.
    if (toolTip.GetToolCount() == 0) {
        CRect client;
        GetClientRect(&client);
        toolTip.AddTool(this, text, &client, kToolId);
    }
    toolTip.UpdateTipText(text, this, kToolId);
    toolTip.Activate(activate);
}

void CButtonST::SetTooltipText(int textId, BOOL activate) {
    CString text;
    text.LoadString(static_cast<UINT>(textId));
    // A missing string resource loads as empty, so nothing is changed.
    if (!text.IsEmpty())
        SetTooltipText(static_cast<LPCTSTR>(text), activate);
}

void CButtonST::ActivateTooltip(BOOL activate) {
    if (toolTip.GetSafeHwnd() && toolTip.GetToolCount() > 0)
        toolTip.Activate(activate);
}

DWORD CButtonST::EnableBalloonTooltip() {
    toolTipStyle |= TTS_BALLOON;
    return BTNST_OK;
}

// ---- hover tracking and states ----

void CButtonST::CancelHover() {
    // The repaint happens only on a real change, so repeated cancels from several handlers cost
    // nothing.
    if (hovering) {
        hovering = FALSE;
        Invalidate();
    }
}

void CButtonST::OnMouseMove(UINT flags, CPoint point) {
    CButton::OnMouseMove(flags, point);
    // With the left button held, a button that is not already lit is not lit when the mouse is
    // dragged onto it.
    if ((flags & MK_LBUTTON) && !hovering)
        return;
    // Only flat buttons track hover; raised buttons never set the flag.
    if (!flat)
        return;
    ClientToScreen(&point);
    CWnd* under = WindowFromPoint(point);
    // GetActiveWindow is null while another application is active, so hover shows only in the
    // active application unless alwaysTrack is set.
    bool applicationActive = alwaysTrack || GetActiveWindow() != nullptr;
    if (under && under->GetSafeHwnd() == GetSafeHwnd() && applicationActive) {
        if (!hovering) {
            hovering = TRUE;
            Invalidate();
            PlaySoundOf(hoverSound);
            // TME_LEAVE fires once, so tracking is asked for again each time hovering begins, and
            // WM_MOUSELEAVE then clears the flag.
            TRACKMOUSEEVENT track{};
            track.cbSize = kTrackMouseEventSize;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = GetSafeHwnd();
            ::_TrackMouseEvent(&track);
        }
    } else {
        CancelHover();
    }
}

void CButtonST::OnMouseLeave() {
    CancelHover();
    Default();
}

void CButtonST::OnSetFocus(CWnd* oldWnd) {
    // Focus counts as keyboard focus only when neither mouse button is down (the high bit makes
    // GetKeyState negative while a button is pressed). This decides whether a flat button draws
    // its focus rectangle.
    keyboardFocus = ::GetKeyState(VK_LBUTTON) >= 0 && ::GetKeyState(VK_RBUTTON) >= 0;
    CButton::OnSetFocus(oldWnd);
}

void CButtonST::OnKillFocus(CWnd* newWnd) {
    keyboardFocus = FALSE;
    // Recorded here because losing the focus while already disabled is how OnEnable tells that the
    // system took the focus away when disabling.
    focusTakenByDisabling = !IsWindowEnabled();
    CButton::OnKillFocus(newWnd);
    CancelHover();
}

void CButtonST::OnCancelMode() {
    CButton::OnCancelMode();
    CancelHover();
}

void CButtonST::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CButton::OnActivate(state, other, minimized);
    if (state == WA_INACTIVE)
        CancelHover();
}

void CButtonST::OnEnable(BOOL enable) {
    CButton::OnEnable(enable);
    if (!enable) {
        // Only a button that held the focus hands it on (the system took the focus from
        // it as it was disabled); a button disabled while the user types elsewhere (an
        // edit whose text empties disables OK) leaves the focus where it is.
        CWnd* parent = focusTakenByDisabling ? GetParent() : nullptr;
        focusTakenByDisabling = FALSE;
        if (parent) {
            // The next tab stop after this button gets the focus. If there is none other than the
            // button itself, the parent gets it.
            HWND next = ::GetNextDlgTabItem(parent->GetSafeHwnd(), GetSafeHwnd(), FALSE);
            if (next && next != GetSafeHwnd())
                ::SetFocus(next);
            else
                parent->SetFocus();
        }
        CancelHover();
    }
}

BOOL CButtonST::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    if (hoverCursor) {
        ::SetCursor(hoverCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(wnd, hitTest, message);
}

UINT CButtonST::OnGetDlgCode() {
    UINT code = CButton::OnGetDlgCode();
    // The owner-draw style hid the push-button type from the dialog manager, so this code reports
    // whether the button is the default, which the dialog needs for Enter handling and default
    // moves.
    return code | (defaultButton ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void CButtonST::OnSysColorChange() {
    CButton::OnSysColorChange();
    // The cached parent background no longer matches the new system colours, so it is dropped and
    // captured again at the next paint. All custom colours are reset to the system defaults.
    if (backgroundDC.GetSafeHdc()) {
        backgroundDC.SelectObject(backgroundOldBitmap);
        backgroundDC.DeleteDC();
        backgroundBitmap.DeleteObject();
        backgroundOldBitmap = nullptr;
    }
    SetDefaultColors();
}

// The reflected colour message returns a hollow brush because DrawItem paints the whole background
// itself.
HBRUSH CButtonST::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

// The dialog manager sends this message to move the default-button look. The new type is read into
// defaultButton, and BS_OWNERDRAW is forced back in, since a plain push-button type would end
// owner drawing.
LRESULT CButtonST::OnSetStyle(WPARAM wParam, LPARAM lParam) {
    defaultButton = (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lParam);
}

LRESULT CButtonST::OnSetCheckMessage(WPARAM wParam, LPARAM) {
    if (checkBox) {
        // Only BST_CHECKED counts as checked; BST_INDETERMINATE is stored as unchecked.
        checked = wParam == BST_CHECKED ? 1 : 0;
        Invalidate();
    }
    return 0;
}

LRESULT CButtonST::OnGetCheckMessage(WPARAM, LPARAM) { return checkBox ? checked : 0; }

// ---- the click ----

BOOL CButtonST::OnClicked() {
    // Taking the focus first gives the button the keyboard state that the paint routines read. The
    // click sound plays for every kind of button.
    SetFocus();
    PlaySoundOf(clickSound);
    if (checkBox) {
        checked = !checked;
        Invalidate();
    } else if (!menu.GetSafeHmenu()) {
        if (url[0] && IsOpenableUrl(url)) {
            SHELLEXECUTEINFO info{};
            info.cbSize = kShellExecuteInfoSize;
            // SEE_MASK_FLAG_NO_UI keeps the shell from showing error dialogs when the address
            // cannot be opened.
            info.fMask = SEE_MASK_FLAG_NO_UI;
            info.lpVerb = "open";
            info.lpFile = url;
            info.nShow = SW_SHOWMAXIMIZED;
            ::ShellExecuteEx(&info);
        }
    } else {
        CMenu* popup = menu.GetSubMenu(static_cast<int>(0));
        if (popup) {
            // menuPushed keeps the button drawn pressed while the menu is open. UpdateWindow
            // paints that look before the modal menu loop starts.
            menuPushed = TRUE;
            Invalidate();
            UpdateWindow();
            if (callbackWindow)
                ::SendMessage(callbackWindow, callbackMessage, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()),
                              callbackLParam);
            CRect window;
            GetWindowRect(&window);
            // Tracked through the class library, whose owner-draw routing finds the menu.
            int command = popup->TrackPopupMenuEx(kMenuTrackFlags, window.left, window.bottom, this, nullptr);
            menuPushed = FALSE;
            Invalidate();
            // A cancelled menu returns 0 and posts nothing. A chosen command reaches the target
            // through WM_COMMAND, with a zero notification code and no control handle, as a menu
            // command would.
            if (command > 0 && menuTarget)
                ::PostMessage(menuTarget, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        }
    }
    return FALSE;  // the parent still gets the click
}

// ---- drawing ----

void CButtonST::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    // A check box stays drawn pressed while checked, and a menu button stays drawn pressed while
    // its menu is open.
    if (checkBox)
        pressed = (lpDIS->itemState & ODS_SELECTED) || checked;
    else
        pressed = (lpDIS->itemState & ODS_SELECTED) || menuPushed;
    focused = (lpDIS->itemState & ODS_FOCUS) != 0;
    disabled = (lpDIS->itemState & ODS_DISABLED) != 0;

    CRect item(lpDIS->rcItem);
    dc->SetBkMode(TRANSPARENT);
    // PaintBackground may shrink the item rectangle by one pixel for the black frame, and
    // PaintBorder then draws inside that smaller rectangle.
    if (drawTransparent)
        PaintTransparentBackground(dc);
    else
        PaintBackground(dc, &item);
    PaintBorder(dc, &item);

    CString title;
    GetWindowText(title);
    // The caption rectangle starts as the whole item, and the image routines move its edges to
    // leave room for the image before the text is centred in what remains.
    CRect caption(lpDIS->rcItem);
    BOOL hasTitle = !title.IsEmpty();
    if (icons[0].handle)
        PaintIcon(dc, hasTitle, &lpDIS->rcItem, &caption, pressed, disabled);
    if (bitmaps[0].handle) {
        // A white background colour makes the white bits of the monochrome mask blit as white,
        // which the SRCAND step in PaintBitmap depends on.
        dc->SetBkColor(RGB(255, 255, 255));
        PaintBitmap(dc, hasTitle, &lpDIS->rcItem, &caption, pressed, disabled);
    }
    if (hasTitle)
        PaintText(dc, static_cast<LPCTSTR>(title), &lpDIS->rcItem, &caption, pressed, disabled);

    // Raised buttons always draw focus. Flat buttons draw it only when asked to or when the focus
    // came from the keyboard.
    if ((!flat || drawFlatFocus || keyboardFocus) && focused) {
        CRect focus(lpDIS->rcItem);
        focus.DeflateRect(kFocusInset, kFocusInset);
        dc->DrawFocusRect(&focus);
    }
}

DWORD CButtonST::PaintBackground(CDC* dc, CRect* rect) {
    // A raised button that is focused or the default gets a one-pixel black frame, and the
    // rectangle shrinks so the fill and border stay inside it.
    if (!flat && (focused || defaultButton)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(rect, &black);
        rect->DeflateRect(1, 1);
    }
    COLORREF fill = colours[BTNST_COLOR_BK_OUT];
    // Hovering or pressed outranks focus, so a focused button under the mouse uses the "in"
    // background.
    if (hovering || pressed)
        fill = colours[BTNST_COLOR_BK_IN];
    else if (focused)
        fill = colours[BTNST_COLOR_BK_FOCUS];
    dc->FillSolidRect(rect, fill);
    return BTNST_OK;
}

DWORD CButtonST::PaintBorder(CDC* dc, CRect* rect) {
    // Raised and unpressed draws a two-step 3D edge, and raised and pressed draws a flat shadow
    // frame. A flat button draws a thin raised edge while hovered, or a sunken edge while pressed,
    // and only when drawBorder is set.
    if (!pressed) {
        if (!flat) {
            CRect r = *rect;
            dc->Draw3dRect(&r, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
            r.DeflateRect(1, 1);
            dc->Draw3dRect(&r, ::GetSysColor(COLOR_3DLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        } else if (hovering && drawBorder) {
            dc->Draw3dRect(rect, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        }
    } else if (!flat) {
        CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
        dc->FrameRect(rect, &shadow);
    } else if (drawBorder) {
        dc->Draw3dRect(rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
    }
    return BTNST_OK;
}

void CButtonST::PrepareImageRect(BOOL hasTitle, RECT* item, CRect* title, BOOL isPressed, DWORD width, DWORD height,
                                 CRect* image) const {
    CRect button(*item);
    image->CopyRect(&button);
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // The image is centred in the button when there is no title. For example, a 32-pixel image in
    // a 100-pixel-wide button gets left += 34. With a title, the image sits at the margin and the
    // title rectangle gives up the image width plus the margin.
    switch (imageAlignment) {
    case ST_ALIGN_HORIZ:
        if (!hasTitle) {
            image->left += (button.Width() - w) / 2;
        } else {
            image->left += xMargin;
            title->left += w + xMargin;
        }
        image->top += (button.Height() - h) / 2;
        break;
    case ST_ALIGN_HORIZ_RIGHT:
        if (!hasTitle) {
            image->left += (button.Width() - w) / 2;
        } else {
            // With the image on the right, the title is rebuilt from the left margin and ends
            // before the image, which is placed a margin in from the button's right edge.
            title->right = title->Width() - w - xMargin;
            title->left = xMargin;
            image->left = button.right - w - xMargin;
        }
        image->top += (button.Height() - h) / 2;
        break;
    case ST_ALIGN_VERT:
        image->left += (button.Width() - w) / 2;
        if (!hasTitle) {
            image->top += (button.Height() - h) / 2;
        } else {
            image->top = yMargin;
            title->top += h;
        }
        break;
    // Overlap leaves both rectangles as the full button, so the text is drawn over the image.
    case ST_ALIGN_OVERLAP:
    default:
        break;
    }
    // A pressed push button shifts its image by the pressed offset to suggest depth, while a check
    // box keeps its image in place.
    if (isPressed && !checkBox)
        image->OffsetRect(pressedOffsetX, pressedOffsetY);
}

void CButtonST::PaintIcon(CDC* dc, BOOL hasTitle, RECT* item, CRect* title, BOOL isPressed, BOOL isDisabled) {
    // Slot 1 (the "out" image) shows only when the button is neither pressed nor hovered; for a
    // check box, hover does not count. Otherwise slot 0 shows.
    int index = (icons[1].handle && !isPressed && !(hovering && !checkBox)) ? 1 : 0;
    CRect image;
    PrepareImageRect(hasTitle, item, title, isPressed, icons[0].width, icons[0].height, &image);
    ::DrawState(dc->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icons[index].handle), 0, image.left,
                image.top, image.Width(), image.Height(), DST_ICON | (isDisabled ? DSS_DISABLED : DSS_NORMAL));
}

// Transparency comes from two blits. First the mask is ANDed in, clearing the opaque area to black
// and keeping the background where the mask is white. Then the colour bitmap, black where
// transparent, is ORed over it.
void CButtonST::PaintBitmap(CDC* dc, BOOL hasTitle, RECT* item, CRect* title, BOOL isPressed, BOOL isDisabled) {
    int index = (bitmaps[1].handle && !isPressed && !(hovering && !checkBox)) ? 1 : 0;
    const Bitmap& bitmap = bitmaps[index];
    CRect image;
    // Placement always uses the size of slot 0, while the blits use the size of the slot being
    // drawn.
    PrepareImageRect(hasTitle, item, title, isPressed, bitmaps[0].width, bitmaps[0].height, &image);
    const int w = static_cast<int>(bitmap.width);
    const int h = static_cast<int>(bitmap.height);

    CDC source;
    source.CreateCompatibleDC(dc);
    HGDIOBJ oldSource = ::SelectObject(source.GetSafeHdc(), bitmap.mask);
    // A disabled bitmap is composed on white and then handed to DrawState, which draws it in the
    // system's embossed disabled style instead of blitting it directly.
    if (isDisabled && embossDisabledBitmaps) {
        // The two blits go into a white bitmap, which is then drawn embossed.
        CDC temporary;
        temporary.CreateCompatibleDC(dc);
        CBitmap white;
        white.CreateCompatibleBitmap(dc, w, h);
        CBitmap* oldWhite = temporary.SelectObject(&white);
        temporary.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        temporary.SetBkColor(RGB(255, 255, 255));
        temporary.SetTextColor(RGB(0, 0, 0));
        temporary.BitBlt(0, 0, w, h, &source, 0, 0, SRCAND);
        ::SelectObject(source.GetSafeHdc(), bitmap.handle);
        temporary.BitBlt(0, 0, w, h, &source, 0, 0, SRCPAINT);
        temporary.SelectObject(oldWhite);
        ::DrawState(dc->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(white.GetSafeHandle()), 0, image.left,
                    image.top, w, h, DST_BITMAP | DSS_DISABLED);
    } else {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->BitBlt(image.left, image.top, w, h, &source, 0, 0, SRCAND);
        ::SelectObject(source.GetSafeHdc(), bitmap.handle);
        dc->BitBlt(image.left, image.top, w, h, &source, 0, 0, SRCPAINT);
    }
    ::SelectObject(source.GetSafeHdc(), oldSource);
}

void CButtonST::PaintText(CDC* dc, const char* title, RECT*, CRect* titleRect, BOOL isPressed, BOOL isDisabled) {
    if (isPressed && !checkBox)
        titleRect->OffsetRect(pressedOffsetX, pressedOffsetY);
    CRect centre = *titleRect;
    // DT_CALCRECT only measures the wrapped text without drawing it. The measured block is then
    // centred: a 60 x 16 text in a 100 x 30 rectangle moves by (20,7).
    dc->DrawText(title, -1, &centre, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    centre.OffsetRect((titleRect->Width() - centre.Width()) / 2, (titleRect->Height() - centre.Height()) / 2);
    dc->SetBkMode(TRANSPARENT);
    // Disabled text is drawn twice, first in highlight one pixel down and right and then in shadow
    // at its place, which gives the etched look.
    if (isDisabled) {
        centre.OffsetRect(1, 1);
        dc->SetTextColor(::GetSysColor(COLOR_3DHILIGHT));
        dc->DrawText(title, -1, &centre, DT_WORDBREAK | DT_CENTER);
        centre.OffsetRect(-1, -1);
        dc->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
        dc->DrawText(title, -1, &centre, DT_WORDBREAK | DT_CENTER);
        return;
    }
    int fg = BTNST_COLOR_FG_OUT, bk = BTNST_COLOR_BK_OUT;
    // The text colours follow the same priority as the background, with hover or pressed first,
    // then focus, then the normal "out" colours.
    if (hovering || isPressed) {
        fg = BTNST_COLOR_FG_IN;
        bk = BTNST_COLOR_BK_IN;
    } else if (focused) {
        fg = BTNST_COLOR_FG_FOCUS;
        bk = BTNST_COLOR_BK_FOCUS;
    }
    dc->SetTextColor(colours[fg]);
    dc->SetBkColor(colours[bk]);
    dc->DrawText(title, -1, &centre, DT_WORDBREAK | DT_CENTER);
}
