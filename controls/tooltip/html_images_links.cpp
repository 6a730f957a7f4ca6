// Images and hyperlinks of the tooltip markup: image attributes and loading, the image
// list and shadow settings, table background images, the "string" tag, and the link
// areas with their hover state, cursor and launching.
//
// Markup comes from anywhere, so it may only name what the program itself provided:
// bitmaps and icons of the program's resources or of the resource module the program
// set, the drawer's image list, and icons the program registered. File names, library
// names and raw handle numbers in markup load and draw nothing.
#include <algorithm>

#include "afxwin.h"
#include "controls/tooltip/html_drawer.h"
#include "controls/tooltip/markup_limits.h"
#include "shellapi.h"

namespace {

// LoadBitmapFromFile passes these to LoadImage: the name is read as a file path, 0 by 0 keeps the
// file's own size, and the result is a DIB section rather than a device-dependent bitmap.
constexpr UINT kModuleImageFlags = LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION;

// True for values such as "50%". ParseImageAttributes records it so DrawImage scales that side
// against the image's own size instead of taking pixels. An empty value is never a percent.
bool EndsWithPercent(const CString& value) { return !value.IsEmpty() && value[value.GetLength() - 1] == '%'; }

// A bitmap of cx by cy copied from the source at (x, y).
HBITMAP CopyBitmapPart(HBITMAP source, int x, int y, int cx, int cy) {
    // Both memory DCs and the new bitmap are made compatible with the screen, so the copy keeps
    // the screen's colour format. The screen DC is released as soon as they exist.
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    HBITMAP part = ::CreateCompatibleBitmap(screen, cx, cy);
    ::ReleaseDC(nullptr, screen);
    // If the part bitmap cannot be created, nullptr is returned, but both memory DCs are still
    // deleted below.
    if (part) {
        // The old selections are restored before DeleteDC, so neither bitmap is still selected
        // into a DC when it is deleted.
        HGDIOBJ oldFrom = ::SelectObject(from, source);
        HGDIOBJ oldTo = ::SelectObject(to, part);
        ::BitBlt(to, 0, 0, cx, cy, from, x, y, SRCCOPY);
        ::SelectObject(from, oldFrom);
        ::SelectObject(to, oldTo);
    }
    ::DeleteDC(from);
    ::DeleteDC(to);
    // The caller owns the new bitmap and the source is left untouched; DrawImage deletes the strip
    // and keeps only this part.
    return part;
}

}  // namespace

// ---------------------------------------------------------------- attributes

int CPPHtmlDrawer::ParseImageStyle(const CString& letters) const {
    // Each letter ORs in one effect flag and unknown letters are ignored, so "gs" means grayed
    // plus shadow and "gg" equals "g".
    int styles = 0;
    for (int i = 0; i < letters.GetLength(); ++i) {
        switch (letters[i]) {
        case 'g':
            styles |= CPPDrawManager::IMAGE_EFFECT_GRAYEN;
            break;
        case 'd':
            styles |= CPPDrawManager::IMAGE_EFFECT_DARKEN;
            break;
        case 'l':
            styles |= CPPDrawManager::IMAGE_EFFECT_LIGHTEN;
            break;
        case 's':
            // With both shadow offsets zero no shadow would show, so 's' then adds nothing.
            // m_bGradientShadow, set by SetImageShadow, picks which of the two shadow flags is
            // used.
            if (m_nShadowXOffset != 0 || m_nShadowYOffset != 0)
                styles |= m_bGradientShadow ? CPPDrawManager::IMAGE_EFFECT_GRADIENT_SHADOW
                                            : CPPDrawManager::IMAGE_EFFECT_SHADOW;
            break;
        default:
            break;
        }
    }
    return styles;
}

// Later attributes override earlier ones of the same name, and unknown names are skipped. Fields
// never named keep what the caller set, which is how DrawImage's icon size and 100 percent
// defaults survive.
void CPPHtmlDrawer::ParseImageAttributes(const CString& str, ImageAttributes& ia) const {
    ForEachAttribute(str, [&](const CString& name, const CString& value) {
        if (name == "index") {
            // Each number falls back to the field's current value when ParseLength cannot read it.
            ia.nIndexImageList = ParseLength(value, ia.nIndexImageList, FALSE);
        } else if (name == "idres") {
            ia.nIdRes = ParseLength(value, ia.nIdRes, FALSE);
        } else if (name == "iddll") {
            ia.nIdDll = ParseLength(value, ia.nIdDll, FALSE);
        } else if (name == "handle") {
            ia.nHandle = ParseLength(value, ia.nHandle, FALSE);
        } else if (name == "cx") {
            // Sizes read from markup pass through HoldLength before they are stored.
            ia.cx = HoldLength(ParseLength(value, ia.cx, FALSE));
        } else if (name == "cy") {
            ia.cy = HoldLength(ParseLength(value, ia.cy, FALSE));
        } else if (name == "width") {
            // The percent flag follows the last width given, so "width=50%" followed by "width=40"
            // ends up in pixels.
            ia.bPercentWidth = EndsWithPercent(value);
            ia.nWidth = HoldLength(ParseLength(value, ia.nWidth, FALSE));
        } else if (name == "height") {
            ia.bPercentHeight = EndsWithPercent(value);
            ia.nHeight = HoldLength(ParseLength(value, ia.nHeight, FALSE));
        } else if (name == "style") {
            // "style" sets both the normal and the hover effects, so "hotstyle" only differs when
            // it comes after "style"; one written before is overwritten.
            ia.nStyles = ia.nHotStyles = ParseImageStyle(value);
        } else if (name == "hotstyle") {
            ia.nHotStyles = ParseImageStyle(value);
        } else if (name == "mask") {
            // Naming a mask turns masking on even if the colour cannot be parsed; the previous
            // crMask then stays.
            ia.bUseMask = 1;
            ia.crMask = ParseColor(value, ia.crMask);
        } else if (name == "file") {
            // "file" and "srcdll" are only recorded. In DrawImage a non-empty one turns off the
            // image-list path, and nothing in this file loads from them.
            ia.strSrcFile = value;
        } else if (name == "srcdll") {
            ia.strPathDll = value;
        }
        return true;
    });
}

// ---------------------------------------------------------------- loading

HICON CPPHtmlDrawer::LoadIconFromResource(UINT nID, int cx, int cy) const {
    // Zero is the "not given" value of the id fields, so it loads nothing.
    if (nID == 0)
        return nullptr;
    // AfxFindResourceHandle picks whichever of the application's resource modules holds this icon
    // group. The icon is requested at cx by cy and belongs to the caller.
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_GROUP_ICON);
    return static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(nID), IMAGE_ICON, cx, cy, 0));
}

// A null or empty path loads nothing. No code in this file calls this with text from markup.
HICON CPPHtmlDrawer::LoadIconFromFile(LPCTSTR lpszPath, int cx, int cy) const {
    if (!lpszPath || !*lpszPath)
        return nullptr;
    return static_cast<HICON>(::LoadImage(nullptr, lpszPath, IMAGE_ICON, cx, cy, LR_LOADFROMFILE));
}

HICON CPPHtmlDrawer::LoadIconFromModule(UINT nID, int cx, int cy, LPCTSTR lpszPathDll) const {
    if (nID == 0)
        return nullptr;
    HMODULE loaded = lpszPathDll && *lpszPathDll ? ::LoadLibraryEx(lpszPathDll, nullptr, 0) : nullptr;
    // If a path is given but fails to load, module stays null and nothing loads; m_hInstDll is
    // used only when no path is given at all.
    HINSTANCE module = loaded ? loaded : (lpszPathDll && *lpszPathDll ? nullptr : m_hInstDll);
    HICON icon = module ? static_cast<HICON>(::LoadImage(module, MAKEINTRESOURCE(nID), IMAGE_ICON, cx, cy, 0))
                        : nullptr;
    // The library is freed only when this call loaded it. m_hInstDll is managed by
    // SetResourceModule and SetResourceModuleHandle.
    if (loaded)
        ::FreeLibrary(loaded);
    return icon;
}

// Size 0 by 0 keeps the bitmap's own size. The caller deletes the result.
HBITMAP CPPHtmlDrawer::LoadBitmapFromResource(UINT nID) const {
    if (nID == 0)
        return nullptr;
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(nID), RT_BITMAP);
    return static_cast<HBITMAP>(::LoadImage(module, MAKEINTRESOURCE(nID), IMAGE_BITMAP, 0, 0, 0));
}

HBITMAP CPPHtmlDrawer::LoadBitmapFromFile(LPCTSTR lpszPath) const {
    if (!lpszPath || !*lpszPath)
        return nullptr;
    return static_cast<HBITMAP>(::LoadImage(nullptr, lpszPath, IMAGE_BITMAP, 0, 0, kModuleImageFlags));
}

// Picks its module the same way as LoadIconFromModule.
HBITMAP CPPHtmlDrawer::LoadBitmapFromModule(UINT nID, LPCTSTR lpszPathDll) const {
    if (nID == 0)
        return nullptr;
    HMODULE loaded = lpszPathDll && *lpszPathDll ? ::LoadLibraryEx(lpszPathDll, nullptr, 0) : nullptr;
    HINSTANCE module = loaded ? loaded : (lpszPathDll && *lpszPathDll ? nullptr : m_hInstDll);
    HBITMAP bitmap =
        module ? static_cast<HBITMAP>(::LoadImage(module, MAKEINTRESOURCE(nID), IMAGE_BITMAP, 0, 0, 0)) : nullptr;
    if (loaded)
        ::FreeLibrary(loaded);
    return bitmap;
}

// A module set by handle can never be replaced here; the call just returns it. Only a module this
// drawer loaded itself, or none, is swapped.
HINSTANCE CPPHtmlDrawer::SetResourceModule(LPCTSTR lpszPathDll, DWORD dwFlags) {
    if (m_hInstDll && !m_bFreeInstDll)
        return m_hInstDll;  // a module given by handle stays
    FreeResourceModule();
    if (lpszPathDll && *lpszPathDll) {
        m_hInstDll = ::LoadLibraryEx(lpszPathDll, nullptr, dwFlags);
        // The flag marks the handle as loaded here, which allows a later call to replace it. A
        // failed load leaves the flag FALSE.
        m_bFreeInstDll = m_hInstDll != nullptr;
    }
    return m_hInstDll;
}

// A handle given here is marked as not loaded by the drawer, and from then on both setters return
// it unchanged.
HINSTANCE CPPHtmlDrawer::SetResourceModuleHandle(HINSTANCE hInstance) {
    if (m_hInstDll && !m_bFreeInstDll)
        return m_hInstDll;
    FreeResourceModule();
    m_hInstDll = hInstance;
    m_bFreeInstDll = FALSE;
    return m_hInstDll;
}

void CPPHtmlDrawer::SetImageList(HBITMAP hBitmap, int cx, int cy, int nCount, COLORREF crMask) {
    // The old list is dropped first, so a rejected or failed call leaves no list and a zero cell
    // size. DrawImage's "ilst" path then finds no handle.
    m_ImageList.DeleteImageList();
    m_szImageList[0] = m_szImageList[1] = 0;
    if (!hBitmap || cx <= 0 || cy <= 0)
        return;
    // nCount is only the initial capacity (a negative count becomes 0), with room growing by one.
    // ImageList_AddMasked cuts the bitmap into cx-wide images, so a 64x16 bitmap with cx 16 gives
    // four images whatever nCount says.
    if (!m_ImageList.Create(cx, cy, ILC_COLOR32 | ILC_MASK, std::max(nCount, 0), 1))
        return;
    ::ImageList_AddMasked(m_ImageList.GetSafeHandle(), hBitmap, crMask);
    // The cell size is kept for DrawImage, which renders one image-list cell at exactly this size.
    m_szImageList[0] = cx;
    m_szImageList[1] = cy;
}

void CPPHtmlDrawer::SetImageListFromResource(UINT nID, int cx, int cy, int nCount, COLORREF crMask) {
    HBITMAP bitmap = LoadBitmapFromResource(nID);
    // The image list holds its own copy of the images, so the loaded bitmap is deleted right
    // after.
    SetImageList(bitmap, cx, cy, nCount, crMask);
    if (bitmap)
        ::DeleteObject(bitmap);
}

void CPPHtmlDrawer::SetImageShadow(int nOffsetX, int nOffsetY, BYTE nDarkenPercent, BOOL bGradient, int nDepthX,
                                   int nDepthY) {
    m_nShadowXOffset = nOffsetX;
    m_nShadowYOffset = nOffsetY;
    m_nShadowXDepth = nDepthX;
    m_nShadowYDepth = nDepthY;
    m_bGradientShadow = bGradient;
    // Darkness is capped at 100, and the shadow grey is 255*(100-d)/100 with MulDiv rounding. For
    // example, 50 gives 128, 0 gives white and 100 black. Offsets and depths are stored as given.
    m_nShadowDarkness = std::min<BYTE>(nDarkenPercent, 100);
    const BYTE grey = static_cast<BYTE>(::MulDiv(255, 100 - m_nShadowDarkness, 100));
    m_crShadow = RGB(grey, grey, grey);
}

void CPPHtmlDrawer::RegisterIcon(HICON hIcon) {
    // Null is never recorded, so IsRegisteredIcon(nullptr) is FALSE. Handles are kept as numbers
    // so DrawImage can look up a number read from markup.
    if (hIcon)
        m_registeredIcons.insert(reinterpret_cast<UINT_PTR>(hIcon));
}

// Erasing a handle that was never registered does nothing.
void CPPHtmlDrawer::UnregisterIcon(HICON hIcon) { m_registeredIcons.erase(reinterpret_cast<UINT_PTR>(hIcon)); }

BOOL CPPHtmlDrawer::IsRegisteredIcon(HICON hIcon) const {
    return hIcon && m_registeredIcons.count(reinterpret_cast<UINT_PTR>(hIcon)) != 0;
}

void CPPHtmlDrawer::DrawBackgroundImage(CDC* pDC, const CString& strSrc, int x, int y, int cx, int cy) {
    // Without a DC, with an empty area or with a source below the minimum length, nothing is
    // drawn.
    if (!pDC || strSrc.GetLength() < 6 || cx <= 0 || cy <= 0)
        return;
    int index = 0;
    // The kind is the text before the first blank or colon that SeekToChars reaches. ReadValue
    // then reads the value with ':' as separator and ';' as stop.
    SeekToChars(strSrc, index, " :");
    const CString kind = strSrc.Left(index);
    const CString value = ReadValue(strSrc, index, ";", ':');
    HBITMAP bitmap = nullptr;
    // "iddll" passes no path, so it only reaches the module the program set. Any other kind leaves
    // bitmap null and returns.
    if (kind == "idres")
        bitmap = LoadBitmapFromResource(static_cast<UINT>(ParseLength(value, 0, FALSE)));
    else if (kind == "iddll")
        bitmap = LoadBitmapFromModule(static_cast<UINT>(ParseLength(value, 0, FALSE)), nullptr);
    // "file:" names a file of the user's disk: markup does not read files.
    if (!bitmap)
        return;
    const SIZE size = CPPDrawManager::GetBitmapSize(bitmap);
    // The loaded bitmap goes into a memory DC compatible with the target and is tiled from its
    // full size. The old selection is then restored, and the DC and bitmap are deleted, since this
    // method owns both.
    HDC memory = ::CreateCompatibleDC(pDC->GetSafeHdc());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    m_drawManager.TileBlt(pDC->GetSafeHdc(), x, y, cx, cy, memory, 0, 0, size.cx, size.cy);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
}

// ---------------------------------------------------------------- image and string tags

void CPPHtmlDrawer::DrawImage(CDC* pDC, const CString& name, const CString& attributes, BOOL bCalc) {
    // "icon" and "ilst" start with the system icon size as cx and cy; any other tag name is drawn
    // as a bitmap.
    const bool isIcon = name == "icon";
    const bool isList = name == "ilst";
    ImageAttributes ia;
    ia.bPercentWidth = ia.bPercentHeight = 1;  // 100 percent of the image's own size
    if (isIcon || isList) {
        ia.cx = ::GetSystemMetrics(SM_CXICON);
        ia.cy = ::GetSystemMetrics(SM_CYICON);
    }
    ParseImageAttributes(attributes, ia);

    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    bool ownIcon = true;
    // Sources are tried in a fixed order (idres, iddll, handle, image list) and only the first one
    // given is used. For example, idres together with handle loads the resource.
    if (ia.nIdRes) {
        if (isIcon)
            icon = LoadIconFromResource(static_cast<UINT>(ia.nIdRes), ia.cx, ia.cy);
        else
            bitmap = LoadBitmapFromResource(static_cast<UINT>(ia.nIdRes));
    } else if (ia.nIdDll) {
        // Only the resource module the program set; a library named in markup is not loaded.
        if (isIcon)
            icon = LoadIconFromModule(static_cast<UINT>(ia.nIdDll), ia.cx, ia.cy, nullptr);
        else
            bitmap = LoadBitmapFromModule(static_cast<UINT>(ia.nIdDll), nullptr);
    } else if (ia.nHandle) {
        // Only an icon the program handed over may be named by its number.
        HICON named = reinterpret_cast<HICON>(static_cast<UINT_PTR>(static_cast<unsigned>(ia.nHandle)));
        // An unregistered number, or a handle on a non-icon tag, leaves both images null. The
        // method then returns without drawing or advancing.
        if (isIcon && IsRegisteredIcon(named)) {
            icon = named;
            // The program keeps ownership of a registered icon, so the end of this method must not
            // destroy it.
            ownIcon = false;
        }
    } else if (isList && ia.strSrcFile.IsEmpty() && ia.strPathDll.IsEmpty() && m_ImageList.GetSafeHandle() &&
               ia.nIndexImageList >= 0 && ia.nIndexImageList < m_ImageList.GetImageCount()) {
        // The cell is drawn onto a magenta background, and that colour becomes the mask. Pixels
        // the list draws as transparent stay transparent in the output.
        const int cx = m_szImageList[0];
        const int cy = m_szImageList[1];
        HDC screen = ::GetDC(nullptr);
        bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
        HDC memory = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        const RECT all{0, 0, cx, cy};
        HBRUSH mask = ::CreateSolidBrush(RGB(255, 0, 255));
        ::FillRect(memory, &all, mask);
        ::DeleteObject(mask);
        ::ImageList_Draw(m_ImageList.GetSafeHandle(), ia.nIndexImageList, memory, 0, 0, ILD_TRANSPARENT);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ia.bUseMask = 1;
        ia.crMask = RGB(255, 0, 255);
    }
    // A strip loaded for "ilst" is read as cx-by-cy cells, left to right then top to bottom. For
    // example, a 64x32 strip with cx=cy=16 has 4 columns and 2 rows, and index 5 cuts the cell at
    // (16, 16).
    if (isList && bitmap && (ia.nIdRes != 0 || ia.nIdDll != 0)) {
        // A strip loaded for "ilst": cut out the cell of the index.
        const SIZE strip = CPPDrawManager::GetBitmapSize(bitmap);
        const int columns = ia.cx > 0 ? strip.cx / ia.cx : 0;
        const int rows = ia.cy > 0 ? strip.cy / ia.cy : 0;
        HBITMAP cell = nullptr;
        // The product is taken in long long so columns*rows cannot overflow. An index outside the
        // strip leaves cell null, and nothing is drawn.
        if (columns > 0 && rows > 0 && ia.nIndexImageList >= 0 &&
            static_cast<long long>(ia.nIndexImageList) < static_cast<long long>(columns) * rows)
            cell = CopyBitmapPart(bitmap, ia.nIndexImageList % columns * ia.cx, ia.nIndexImageList / columns * ia.cy,
                                  ia.cx, ia.cy);
        ::DeleteObject(bitmap);
        bitmap = cell;
    }
    if (!icon && !bitmap)
        return;

    // For "icon" the size attributes only choose which icon size is loaded; the drawn size is the
    // loaded icon's own.
    const SIZE own = icon ? CPPDrawManager::GetIconSize(icon) : CPPDrawManager::GetBitmapSize(bitmap);
    // Percent sizes scale the image's own size. A 32-pixel-wide bitmap with width=50% draws 16
    // wide, and the default 100 percent keeps 32.
    int width = ia.bPercentWidth ? HoldLength(MulDiv64(own.cx, ia.nWidth, 100)) : ia.nWidth;
    int height = ia.bPercentHeight ? HoldLength(MulDiv64(own.cy, ia.nHeight, 100)) : ia.nHeight;
    if (isIcon) {
        width = own.cx;
        height = own.cy;
    }
    // Shadow room is reserved when either state uses a shadow, so the layout does not shift when
    // hovering switches styles.
    const bool shadow = ((ia.nStyles | ia.nHotStyles) & CPPDrawManager::IMAGE_EFFECT_ANY_SHADOW) != 0;
    const int spaceX = width + (shadow ? m_nShadowXOffset : 0);
    const int spaceY = height + (shadow ? m_nShadowYOffset : 0);
    // The measuring pass only records the line's alignment and reserves the height. The drawing
    // pass uses PlaceObject's result as the image's top.
    if (bCalc) {
        m_line.nHorzAlign = m_defStyle.nHorzAlign;
        PlaceObject(spaceY, TRUE);
    } else if (width > 0 && height > 0) {
        const int y = PlaceObject(spaceY, FALSE);
        // The box including the shadow becomes a link area; StoreHyperlinkArea ignores it outside
        // a link.
        StoreHyperlinkArea(m_ptCur.x, y, m_ptCur.x + spaceX, y + spaceY);
        // Hot styles apply only inside a link whose index is the one OnSetCursor marked as
        // hovered.
        const bool hot = m_defStyle.nTypeLink != HtmlStyle::LINK_NONE && m_nCurIndexLink == m_nHoverIndexLink;
        const DWORD styles = static_cast<DWORD>(hot ? ia.nHotStyles : ia.nStyles);
        HDC hdc = pDC->GetSafeHdc();
        if (icon)
            m_drawManager.DrawIcon(hdc, m_ptCur.x, y, width, height, icon, styles, shadow, m_nShadowXOffset,
                                   m_nShadowYOffset, m_nShadowXDepth, m_nShadowYDepth, m_crShadow);
        else
            m_drawManager.DrawBitmap(hdc, m_ptCur.x, y, width, height, bitmap, ia.bUseMask, ia.crMask, styles, shadow,
                                     m_nShadowXOffset, m_nShadowYOffset, m_nShadowXDepth, m_nShadowYDepth,
                                     m_crShadow);
    }
    // Both passes advance x by the same amount, so drawing matches the measured width. The sum is
    // capped at kMarkupMaxCoordinate.
    m_ptCur.x = std::min(m_ptCur.x + spaceX, kMarkupMaxCoordinate);
    // Icons loaded here are destroyed, while registered ones stay with the program. Each bitmap
    // was created or loaded here.
    if (icon && ownIcon)
        ::DestroyIcon(icon);
    if (bitmap)
        ::DeleteObject(bitmap);
}

// idres wins over iddll, and iddll reads only the module the program set. An empty or missing
// string draws nothing; found text is drawn as a run with bTransform FALSE.
void CPPHtmlDrawer::DrawStringTag(CDC* pDC, const CString& attributes, BOOL bCalc) {
    int idRes = 0;
    int idDll = 0;
    ForEachAttribute(attributes, [&](const CString& name, const CString& value) {
        if (name == "idres")
            idRes = ParseLength(value, idRes, FALSE);
        else if (name == "iddll")
            idDll = ParseLength(value, idDll, FALSE);
        // "srcdll" would name a library to load: markup loads none.
        return true;
    });
    CString text;
    if (idRes)
        text = GetResString(static_cast<UINT>(idRes));
    else if (idDll)
        text = GetDllString(static_cast<UINT>(idDll), nullptr);
    if (!text.IsEmpty())
        DrawTextRun(pDC, text, bCalc, FALSE);
}

// ---------------------------------------------------------------- links

void CPPHtmlDrawer::StoreHyperlinkArea(int left, int top, int right, int bottom) {
    // Outside a link nothing is stored, so callers may call this for every object.
    if (m_defStyle.nTypeLink == HtmlStyle::LINK_NONE)
        return;
    HyperlinkArea area;
    area.left = left;
    area.top = top;
    area.right = right;
    area.bottom = bottom;
    area.nTypeLink = m_defStyle.nTypeLink;
    // Several areas can share one nIndexLink, and hover is judged by this link index rather than
    // by the area.
    area.nIndexLink = m_nCurIndexLink;
    area.sHyperlink = m_defStyle.sHyperlink;
    m_arrLinks.push_back(area);
}

// Returns the first stored area that holds the point. Right and bottom edges count as outside.
int CPPHtmlDrawer::FindHyperlinkArea(int x, int y) const {
    for (std::size_t i = 0; i < m_arrLinks.size(); ++i) {
        const HyperlinkArea& a = m_arrLinks[i];
        if (x >= a.left && x < a.right && y >= a.top && y < a.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

BOOL CPPHtmlDrawer::OnSetCursor(CPoint point) {
    const int found = FindHyperlinkArea(point.x, point.y);
    if (found < 0) {
        // -2 means no link is hovered. The hover window is told -2 once, on leaving, not on every
        // move.
        if (m_nHoverIndexLink != -2) {
            m_nHoverIndexLink = -2;
            if (m_hoverNotify.hWnd)
                ::SendMessage(m_hoverNotify.hWnd, m_hoverNotify.nMessage, static_cast<WPARAM>(-2),
                              m_hoverNotify.lParam);
        }
        return FALSE;
    }
    // A copy: the notified window may redraw and record the areas anew.
    const HyperlinkArea area = m_arrLinks[static_cast<std::size_t>(found)];
    // A message goes out only when the link index changes, so moving within one link, even across
    // its areas, sends nothing.
    if (area.nIndexLink != m_nHoverIndexLink) {
        m_nHoverIndexLink = area.nIndexLink;
        if (m_hoverNotify.hWnd)
            ::SendMessage(m_hoverNotify.hWnd, m_hoverNotify.nMessage, static_cast<WPARAM>(area.nIndexLink),
                          m_hoverNotify.lParam);
    }
    // The link cursor is set only for areas that have a target and only when a cursor exists.
    if (!area.sHyperlink.IsEmpty() && m_hLinkCursor) {
        ::SetCursor(m_hLinkCursor);
        return TRUE;
    }
    return FALSE;
}

void CPPHtmlDrawer::OnLButtonDown(CPoint point) {
    const int found = FindHyperlinkArea(point.x, point.y);
    if (found >= 0)
        JumpToHyperlink(found);
}

void CPPHtmlDrawer::JumpToHyperlink(int nArea) {
    if (nArea < 0 || nArea >= static_cast<int>(m_arrLinks.size()))
        return;
    // A copy, as in OnSetCursor, because the notified window may redraw and rebuild m_arrLinks.
    const HyperlinkArea area = m_arrLinks[static_cast<std::size_t>(nArea)];
    if (area.sHyperlink.IsEmpty())
        return;
    // href links open through GotoURL. Message links send a pointer to the copy's text as WPARAM,
    // which lives only until SendMessage returns.
    if (area.nTypeLink == HtmlStyle::LINK_HREF)
        GotoURL(area.sHyperlink, SW_SHOW);
    else if (area.nTypeLink == HtmlStyle::LINK_MESSAGE && m_linkNotify.hWnd && m_linkNotify.nMessage)
        ::SendMessage(m_linkNotify.hWnd, m_linkNotify.nMessage,
                      reinterpret_cast<WPARAM>(static_cast<LPCTSTR>(area.sHyperlink)), m_linkNotify.lParam);
}

HINSTANCE CPPHtmlDrawer::GotoURL(LPCTSTR url, int showcmd) {
    SetHyperlinkCursor(nullptr);
    // Only web and mail addresses, opened by the desktop with the address as one
    // argument: a link never names a program, a file or a command line.
    const std::string address = url ? url : "";
    // A scheme that is not allowed returns SE_ERR_NOASSOC, a value in ShellExecute's own failure
    // range (32 or less), so callers test one way.
    if (!corvale::shell::IsAllowedUrlScheme(corvale::shell::UrlScheme(address)))
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(SE_ERR_NOASSOC));
    return ::ShellExecute(nullptr, "open", address.c_str(), nullptr, nullptr, showcmd);
}

void CPPHtmlDrawer::SetHyperlinkCursor(HCURSOR hCursor) {
    // Passing the current cursor again returns early, so it is not destroyed while still in use.
    if (hCursor && hCursor == m_hLinkCursor)
        return;
    if (m_bOwnLinkCursor && m_hLinkCursor)
        ::DestroyCursor(m_hLinkCursor);
    // A null cursor installs the default one. Any other cursor is marked owned, so the drawer
    // destroys it when it is replaced.
    if (!hCursor) {
        LoadDefaultLinkCursor();
        return;
    }
    m_hLinkCursor = hCursor;
    m_bOwnLinkCursor = TRUE;
}

void CPPHtmlDrawer::SetHoverNotify(HWND hWnd, UINT nMessage, LPARAM lParam) {
    // A null window clears the whole target, and OnSetCursor then sends nothing.
    m_hoverNotify = hWnd ? NotifyTarget{hWnd, nMessage, lParam} : NotifyTarget{};
}

void CPPHtmlDrawer::SetLinkNotify(HWND hWnd, UINT nMessage, LPARAM lParam) {
    // A null window clears the target, and JumpToHyperlink, which needs both a window and a
    // message, then sends nothing.
    m_linkNotify = hWnd ? NotifyTarget{hWnd, nMessage, lParam} : NotifyTarget{};
}
