/*
 * Measures and draws owner-drawn menu items in two looks, a classic 3D one and a flat one with a
 * shaded image column, and supplies the colour, glyph and bitmap helpers both use. MeasureItem and
 * DrawItem get the item's BCMenuData record back from the item data, and DrawItem sends each item
 * to DrawItemXP or DrawItemClassic. ImageOf finds an item's image in the record's own list or in
 * the shared list, together with faded, shadow and disabled copies stored at the three following
 * indices when present. The pixel transforms rewrite a bitmap in place and leave pixels of the
 * device's rendered face colour alone, so that colour stays background. BCMenuFontDC selects the
 * menu font into a window DC for measuring, and BCMenuMemDC buffers drawing off-screen and copies
 * it back when destroyed.
 */
#include "controls/chrome/bc_menu_draw.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Extra space around the image for the image column and item height: 4 in the classic look, 7 in
// the XP look (see Margin).
constexpr int kClassicMargin = 4;
constexpr int kXPMargin = 7;

// Image sizes come from the process-wide settings, so every menu measures and draws its images at
// the same size.
int ImageWidth() { return BCMenuGlobals().imageWidth; }
int ImageHeight() { return BCMenuGlobals().imageHeight; }

// The XP margin is used only when derived images are enabled as well; with 16-pixel images this
// gives a 23-pixel column, otherwise 20.
int Margin() { return (BCMenu::UsesXPLook() && BCMenuGlobals().derivedImages) ? kXPMargin : kClassicMargin; }

// Lightened moves a channel toward 255 by factor of the remaining distance, Darkened toward 0 by
// factor of its value: 100 lightened by 0.3 is 100+155*0.3=146.5, truncated to 146; 100 darkened
// by 0.02 is 98.
BYTE Lightened(BYTE channel, double factor) { return static_cast<BYTE>(channel + (255 - channel) * factor); }
BYTE Darkened(BYTE channel, double factor) { return static_cast<BYTE>(channel - channel * factor); }

// The colour a face-coloured pixel has on this device.
COLORREF FaceRendering(CDC* reference) {
    // Paints the face colour into a 1x1 bitmap compatible with the reference and reads it back, so
    // the result is the value a bitmap on that device actually holds (on low-colour devices it can
    // differ from the system colour) and pixel comparisons against it match.
    CDC dc;
    dc.CreateCompatibleDC(reference);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(reference, 1, 1);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 1, 1, GetSysColor(COLOR_3DFACE));
    COLORREF face = dc.GetPixel(0, 0);
    dc.SelectObject(old);
    return face;
}

// Runs `change` over every pixel of a bitmap, with the rendered face colour.
template <class Change>
void ForEachPixel(CBitmap& bitmap, Change&& change) {
    // Returns quietly for a null or unreadable bitmap; otherwise each pixel is read through a
    // screen-compatible DC and written back only when the callback changes it.
    BITMAP info{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info))
        return;
    // The screen DC serves both the compatible DC and the face-colour probe, and is released only
    // after the bitmap is deselected.
    CWnd* desktop = CWnd::GetDesktopWindow();
    CDC* screen = desktop->GetDC();
    CDC dc;
    dc.CreateCompatibleDC(screen);
    COLORREF face = FaceRendering(screen);
    CBitmap* old = dc.SelectObject(&bitmap);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            COLORREF pixel = dc.GetPixel(x, y);
            COLORREF changed = change(pixel, face);
            if (changed != pixel)
                dc.SetPixel(x, y, changed);
        }
    dc.SelectObject(old);
    desktop->ReleaseDC(screen);
}

// Measuring and both drawing paths take the menu font from the non-client metrics, so measured
// widths match the drawn text.
LOGFONT MenuLogFont() {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0);
    return metrics.lfMenuFont;
}

// A record without text is measured and drawn as an empty string.
std::u16string TextOf(const BCMenuData* record) { return record->text ? std::u16string(record->text) : u""; }

// Where an item's image comes from: its own list, the shared list, or nowhere.
struct ImageSource {
    CImageList* list = nullptr;
    int index = -1;
    int faded = -1, shadow = -1, disabled = -1;  // derived images, -1 when none
};

ImageSource ImageOf(const BCMenuData* record) {
    // The record's own list wins when it has one and a non-negative index; derived copies are
    // assumed at index+1..+3 once the list holds index+4 images, e.g. index 4 in a list of 8 gives
    // faded 5, shadow 6, disabled 7.
    ImageSource source;
    if (record->ownImages && record->ownImageIndex >= 0) {
        source.list = record->ownImages;
        source.index = record->ownImageIndex;
        if (record->ownImages->GetImageCount() >= record->ownImageIndex + 4) {
            source.faded = source.index + 1;
            source.shadow = source.index + 2;
            source.disabled = source.index + 3;
        }
    } else if (record->sharedImageIndex >= 0 && BCMenu::SharedImages()) {
        source.list = BCMenu::SharedImages();
        source.index = record->sharedImageIndex;
        if (BCMenu::HasDerivedImages(source.index) && source.index + 3 < BCMenu::SharedImageCount()) {
            source.faded = source.index + 1;
            source.shadow = source.index + 2;
            source.disabled = source.index + 3;
        }
    }
    return source;
}

void DrawTextPart(CDC* dc, const std::u16string& text, CRect rect, UINT format) {
    // The length is passed explicitly, and the rectangle is a copy, so DrawTextW's changes to it
    // stay local.
    DrawTextW(dc->GetSafeHdc(), text.c_str(), static_cast<int>(text.size()), &rect, format);
}

// The caption before the first tab on the left, the part after the last tab on the right.
void DrawItemText(CDC* dc, const std::u16string& text, CRect rect, int acceleratorInset) {
    // Example: u"Open\tCtrl+O" draws Open on the left and Ctrl+O right-aligned, inset by
    // acceleratorInset; with several tabs only the first and last parts are drawn, and without a
    // tab the whole text goes on the left.
    size_t firstTab = text.find(u'\t');
    DrawTextPart(dc, text.substr(0, firstTab), rect, DT_SINGLELINE | DT_VCENTER);
    if (firstTab != std::u16string::npos) {
        CRect right = rect;
        right.right -= acceleratorInset;
        DrawTextPart(dc, text.substr(text.rfind(u'\t') + 1), right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

void FrameAndFill(CDC* dc, const CRect& rect, COLORREF fill, COLORREF frame) {
    // Fills, then frames one pixel in the frame colour; passing the same colour twice gives a
    // plain fill.
    dc->FillSolidRect(&rect, fill);
    CBrush brush(frame);
    dc->FrameRect(&rect, &brush);
}

void ClassicCheckBox(CDC* dc, CRect rect, BOOL selected, BOOL radio) {
    // Unselected check boxes are lightened 60% toward white, so a checked item looks recessed
    // until selected.
    COLORREF back = GetSysColor(BCMenu::IsXPThemeActive() ? COLOR_3DFACE : COLOR_MENU);
    if (!selected)
        back = LightenColor(back, 0.6);
    dc->FillSolidRect(&rect, back);
    if (BCMenuShellClass() >= kShellWin95)
        dc->DrawEdge(&rect, BDR_SUNKENOUTER, BF_RECT);
    COLORREF ink = GetSysColor(COLOR_MENUTEXT);
    if (radio)
        DrawRadioDot(dc, rect.left + 5, rect.top + 4, ink);
    else
        DrawCheckMark(dc, rect.left + 4, rect.top + 4, ink, FALSE);
}

void XPCheckBox(CDC* dc, CRect rect, COLORREF colour, BOOL selected, BOOL radio) {
    // Centres the glyph's origin: half the cell less 3, clamped at 0; a 21x20 cell gives dx 7 and
    // dy 7.
    int dx = std::max(0, rect.Width() / 2 - 3);
    int dy = std::max(0, rect.Height() / 2 - 3);
    // The well is lightened 55% when selected and 85% otherwise, framed in the unlightened colour.
    FrameAndFill(dc, rect, LightenColor(colour, selected ? 0.55 : 0.85), colour);
    COLORREF ink = GetSysColor(COLOR_MENUTEXT);
    if (radio)
        DrawRadioDot(dc, rect.left + dx, rect.top + dy, ink);
    else
        DrawCheckMark(dc, rect.left + dx, rect.top + dy, ink, TRUE);
}

BOOL IsRadio(LPDRAWITEMSTRUCT dis) {
    MENUITEMINFO info{};
    info.cbSize = 44;
    info.fMask = MIIM_CHECKMARKS | MIIM_FTYPE;
    // Queries the item by command (FALSE); for menu items hwndItem carries the menu handle. A
    // failed query counts as not radio; a radio-check type or a custom checked bitmap draws a dot.
    if (!::GetMenuItemInfo(reinterpret_cast<HMENU>(dis->hwndItem), dis->itemID, FALSE, &info))
        return FALSE;
    return info.hbmpChecked != nullptr || (info.fType & MFT_RADIOCHECK);
}

}  // namespace

// ---- colours and glyphs ----

COLORREF LightenColor(COLORREF colour, double factor) {
    // A factor outside (0, 1], including NaN, leaves the colour as it is; LightenColor(RGB(0,0,0),
    // 0.5) gives 127 in each channel.
    if (!(factor > 0.0 && factor <= 1.0))
        return colour;
    return RGB(Lightened(GetRValue(colour), factor), Lightened(GetGValue(colour), factor),
               Lightened(GetBValue(colour), factor));
}

// Same range rule as LightenColor; a factor of 1 gives black.
COLORREF DarkenColor(COLORREF colour, double factor) {
    if (!(factor > 0.0 && factor <= 1.0))
        return colour;
    return RGB(Darkened(GetRValue(colour), factor), Darkened(GetGValue(colour), factor),
               Darkened(GetBValue(colour), factor));
}

void DrawCheckMark(CDC* dc, int x, int y, COLORREF colour, BOOL narrow) {
    // Each column is a vertical stroke three pixels long, two when narrow; column 2 covers y+4 to
    // y+6, the tip.
    int d = narrow ? 1 : 0;
    // Seven strokes: down to the tip at the third column, then up to the right.
    static const int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    for (int column = 0; column < 7; ++column) {
        dc->MoveTo(x + column, y + kTop[column]);
        dc->LineTo(x + column, y - d + kTop[column] + 3);
    }
    dc->SelectObject(old);
}

void DrawRadioDot(CDC* dc, int x, int y, COLORREF colour) {
    // Pen and brush share the colour so the 6x6 dot is solid; both old objects are restored
    // afterwards.
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Ellipse(x, y, x + 6, y + 6);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// ---- bitmaps and images ----

void BCMenuImageFromIcon(HICON icon, CBitmap& bitmap) {
    // Draws the icon at the image size onto a face-coloured background, so its transparent parts
    // become the face colour the pixel transforms treat as background.
    CWnd* desktop = CWnd::GetDesktopWindow();
    CDC* screen = desktop->GetDC();
    CDC dc;
    dc.CreateCompatibleDC(screen);
    // Any earlier bitmap in the object is deleted first, so one CBitmap can be reused across
    // calls.
    bitmap.DeleteObject();
    bitmap.CreateCompatibleBitmap(screen, ImageWidth(), ImageHeight());
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, ImageWidth(), ImageHeight(), GetSysColor(COLOR_3DFACE));
    DrawIconEx(dc.GetSafeHdc(), 0, 0, icon, ImageWidth(), ImageHeight(), 0, nullptr, DI_NORMAL);
    dc.SelectObject(old);
    desktop->ReleaseDC(screen);
}

void BCMenu::ImageToBitmap(CDC* dc, CImageList* list, int index, CBitmap& bitmap) {
    // Like BCMenuImageFromIcon but from an image list entry, drawn with its mask onto the face
    // colour in a bitmap compatible with dc.
    CDC memory;
    memory.CreateCompatibleDC(dc);
    bitmap.DeleteObject();
    bitmap.CreateCompatibleBitmap(dc, ImageWidth(), ImageHeight());
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, ImageWidth(), ImageHeight(), GetSysColor(COLOR_3DFACE));
    list->Draw(&memory, index, CPoint(0, 0), ILD_TRANSPARENT);
    memory.SelectObject(old);
}

void BCMenu::FadeImage(CBitmap& bitmap) {
    // Non-face pixels are lightened 30%: RGB(0,0,128) becomes RGB(76,76,166).
    ForEachPixel(bitmap, [](COLORREF pixel, COLORREF face) {
        return pixel == face ? pixel : LightenColor(pixel, 0.3);
    });
}

void BCMenu::ShadowImage(CBitmap& bitmap) {
    // Every non-face pixel becomes the button shadow colour, lightened 49% when the XP theme is
    // not active, giving a flat silhouette.
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (!IsXPThemeActive())
        shadow = LightenColor(shadow, 0.49);
    ForEachPixel(bitmap, [shadow](COLORREF pixel, COLORREF face) { return pixel == face ? pixel : shadow; });
}

void BCMenu::DisabledImage(CBitmap& bitmap, COLORREF background) {
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // Face pixels take the background unless it is 0, in which case they stay; other pixels become
    // the shadow colour lightened by their mean brightness, so black stays the shadow colour
    // (factor 0 changes nothing) and white becomes white.
    ForEachPixel(bitmap, [shadow, background](COLORREF pixel, COLORREF face) {
        if (pixel == face)
            return background ? background : pixel;
        int grey = (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel)) / 3;
        return LightenColor(shadow, grey / 255.0);
    });
}

void BCMenu::RemapLightGrey(CBitmap& bitmap) {
    // Pixels equal to the device's rendering of RGB(192,192,192) become the system face colour;
    // the grey is probed through a 1x1 bitmap so the comparison matches the device.
    COLORREF face = GetSysColor(COLOR_3DFACE);
    CWnd* desktop = CWnd::GetDesktopWindow();
    CDC* screen = desktop->GetDC();
    // The device's rendering of light grey, read back like the face colour.
    CDC dc;
    dc.CreateCompatibleDC(screen);
    CBitmap probe;
    probe.CreateCompatibleBitmap(screen, 1, 1);
    CBitmap* old = dc.SelectObject(&probe);
    dc.SetPixel(0, 0, RGB(192, 192, 192));
    COLORREF lightGrey = dc.GetPixel(0, 0);
    dc.SelectObject(old);
    desktop->ReleaseDC(screen);
    ForEachPixel(bitmap, [lightGrey, face](COLORREF pixel, COLORREF) { return pixel == lightGrey ? face : pixel; });
}

// ---- DCs ----

BCMenuFontDC::BCMenuFontDC() {
    CWnd* main = AfxGetMainWnd();
    // Falls back to the desktop window when there is no main window or it has no handle yet.
    m_window = (main && main->GetSafeHwnd()) ? main->GetSafeHwnd() : ::GetDesktopWindow();
    m_dc = ::GetDC(m_window);
    LOGFONT font = MenuLogFont();
    m_font = ::CreateFontIndirect(&font);
    m_old = ::SelectObject(m_dc, m_font);
}

BCMenuFontDC::~BCMenuFontDC() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_font);
    ::ReleaseDC(m_window, m_dc);
}

BCMenuMemDC::BCMenuMemDC(CDC* target, const CRect& rect)
    : m_target(target), m_rect(rect), m_offScreen(!target->IsPrinting()) {
    if (m_offScreen) {
        CreateCompatibleDC(target);
        m_bitmap.CreateCompatibleBitmap(target, rect.Width(), rect.Height());
        m_oldBitmap = SelectObject(&m_bitmap);
        SetWindowOrg(rect.left, rect.top);
    } else {
        m_bPrinting = target->m_bPrinting;
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
    }
}

BCMenuMemDC::~BCMenuMemDC() {
    // Copies the buffer back to the same rectangle; in pass-through mode the borrowed handles are
    // cleared so the CDC base destructor does not release the target's DC.
    if (m_offScreen) {
        m_target->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                         SRCCOPY);
        SelectObject(m_oldBitmap);
    } else {
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
}

// ---- measuring ----

void BCMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    auto* record = reinterpret_cast<BCMenuData*>(lpMIS->itemData);
    // Without a record nothing is set and the platform's values stay.
    if (!record)
        return;
    int margin = Margin();
    if (record->flags & MF_SEPARATOR) {
        lpMIS->itemWidth = 0;
        // Separators: 3 pixels high in the XP look; otherwise half the larger of image height plus
        // margin and the system menu height, e.g. (16+4)/2=10 against SM_CYMENU/2.
        lpMIS->itemHeight = UsesXPLook()
                                ? 3
                                : static_cast<UINT>(std::max((ImageHeight() + margin) / 2,
                                                             GetSystemMetrics(SM_CYMENU) / 2));
        return;
    }
    std::u16string text = TextOf(record);
    SIZE extent{};
    {
        // The scope releases the measuring DC straight after the text is measured.
        BCMenuFontDC dc;
        GetTextExtentPoint32W(dc.Handle(), text.c_str(), static_cast<int>(text.size()), &extent);
    }
    // The XP width matches DrawItemXP's text start of image+margin+8; with a 16-pixel image and
    // 60-pixel text that is 16+60+7+8=91, and the classic width is 60+2*16+1=93.
    if (UsesXPLook())
        lpMIS->itemWidth = static_cast<UINT>(ImageWidth() + extent.cx + margin + 8);
    else
        lpMIS->itemWidth = static_cast<UINT>(extent.cx + 2 * ImageWidth() + 1);
    // Items are never shorter than the system menu height.
    lpMIS->itemHeight = static_cast<UINT>(std::max(GetSystemMetrics(SM_CYMENU), ImageHeight() + margin));
}

// ---- drawing ----

void BCMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    if (!lpDIS || !lpDIS->itemData)
        return;
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    // Palette devices always get the classic look, whatever the style setting.
    if (!(dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) && UsesXPLook())
        DrawItemXP(lpDIS);
    else
        DrawItemClassic(lpDIS);
}

void BCMenu::DrawEmbossedImage(CDC* dc, CImageList* list, int index, CPoint at, COLORREF, int derivedIndex) {
    // A prepared disabled copy replaces embossing only when a non-16-colour bitmap was loaded, the
    // copy exists and the disabled image style is off.
    if (BCMenuGlobals().loadedNon16ColourBitmap && derivedIndex >= 0 && !disabledImageStyle) {
        list->Draw(dc, derivedIndex, at, ILD_TRANSPARENT);
        return;
    }
    // The image's outline in highlight one pixel down and right, and in shadow over it;
    // face-coloured pixels are left out.
    CBitmap image;
    ImageToBitmap(dc, list, index, image);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&image);
    COLORREF face = FaceRendering(dc);
    COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The highlight pass goes first, one pixel down and right, and the shadow pass paints over it,
    // so highlight shows only along the lower-right edges.
    for (int pass = 0; pass < 2; ++pass)
        for (int y = 0; y < ImageHeight(); ++y)
            for (int x = 0; x < ImageWidth(); ++x)
                if (memory.GetPixel(x, y) != face) {
                    if (pass == 0)
                        dc->SetPixel(at.x + x + 1, at.y + y + 1, highlight);
                    else
                        dc->SetPixel(at.x + x, at.y + y, shadow);
                }
    memory.SelectObject(old);
}

void BCMenu::DrawItemClassic(LPDRAWITEMSTRUCT lpDIS) {
    auto* record = reinterpret_cast<BCMenuData*>(lpDIS->itemData);
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    const BOOL xpTheme = IsXPThemeActive();
    COLORREF back = GetSysColor(xpTheme ? COLOR_3DFACE : COLOR_MENU);
    // Separators are a single etched line at half the item's height on the menu background.
    if (record->flags & MF_SEPARATOR) {
        dc->FillSolidRect(&rect, back);
        CRect line = rect;
        line.top += rect.Height() / 2;
        dc->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        return;
    }
    const BOOL disabled = (lpDIS->itemState & ODS_GRAYED) != 0;
    BOOL selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    // Disabled items are not shown selected unless the classic global setting asks for it.
    if (disabled && !BCMenuGlobals().disabledAsSelectedClassic)
        selected = FALSE;
    const BOOL checked = (lpDIS->itemState & ODS_CHECKED) != 0;
    const ImageSource image = ImageOf(record);
    // When an image or check mark shows, the selection starts right of the image column
    // (imageWidth+5) and the column is framed.
    const bool columnShows = image.list || checked;
    const int imageWidth = ImageWidth();
    const int imageHeight = ImageHeight();

    dc->FillSolidRect(&rect, back);
    if (selected) {
        CRect selection = rect;
        if (columnShows)
            selection.left = rect.left + imageWidth + 5;
        dc->FillSolidRect(&selection, GetSysColor(COLOR_HIGHLIGHT));
    }

    // Centres a cell of image size plus 4 vertically: a 24-high item with 16-pixel images gives dy
    // 2, a 20-high one 0.
    int dy = std::max(0, (rect.Height() - imageHeight - 4) / 2);
    CRect cell(rect.left, rect.top + dy, rect.left + imageWidth + 4, rect.top + dy + imageHeight + 4);
    CRect inner = cell;
    inner.DeflateRect(1, 1);
    CPoint imageAt(rect.left + 2, rect.top + dy + 2);
    const bool frames = BCMenuShellClass() >= kShellWin95;
    if (columnShows)
        dc->Draw3dRect(&inner, back, back);
    if (image.list) {
        if (!disabled) {
            dc->FillSolidRect(&inner, (checked && !selected) ? LightenColor(back, 0.6) : back);
            COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
            COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
            // Selected items get a raised frame, or a sunken one when checked; checked unselected
            // items are sunken on a 60%-lightened well.
            if (selected && frames)
                checked ? dc->Draw3dRect(&cell, dark, light) : dc->Draw3dRect(&cell, light, dark);
            else if (checked && frames)
                dc->Draw3dRect(&cell, dark, light);
            else
                dc->Draw3dRect(&cell, back, back);
            image.list->Draw(dc, image.index, imageAt, ILD_TRANSPARENT);
        } else {
            // Disabled images go through the embossed outline or the prepared disabled copy.
            DrawEmbossedImage(dc, image.list, image.index, imageAt, back, image.disabled);
        }
    } else if (checked) {
        if (checkImages) {
            CBrush brush(back);
            dc->FillRect(&inner, &brush);
            dc->Draw3dRect(&cell, back, back);
            // A selected item uses the second check image when there is one; the min keeps a
            // one-image list at index 0.
            checkImages->Draw(dc, selected ? std::min(1, checkImages->GetImageCount() - 1) : 0, imageAt,
                              ILD_TRANSPARENT);
        } else {
            ClassicCheckBox(dc, cell, selected, IsRadio(lpDIS));
        }
    }

    CFont font;
    LOGFONT logFont = MenuLogFont();
    font.CreateFontIndirect(&logFont);
    CFont* oldFont = dc->SelectObject(&font);
    CRect textRect = rect;
    textRect.OffsetRect(0, -1);
    // Text starts at imageWidth+9, past the image column, and sits one pixel higher than the item
    // rectangle.
    textRect.left = rect.left + imageWidth + 9;
    int oldMode = dc->SetBkMode(TRANSPARENT);
    std::u16string text = TextOf(record);
    if (disabled) {
        // An unselected disabled item gets a highlight copy one pixel down and right under the
        // grey text for an engraved look; selected ones get the grey text only.
        if (!selected) {
            dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
            CRect raised = textRect;
            raised.OffsetRect(1, 1);
            DrawItemText(dc, text, raised, imageWidth);
        }
        dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        DrawItemText(dc, text, textRect, imageWidth);
    } else {
        dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        DrawItemText(dc, text, textRect, imageWidth);
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void BCMenu::DrawItemXP(LPDRAWITEMSTRUCT lpDIS) {
    auto* record = reinterpret_cast<BCMenuData*>(lpDIS->itemData);
    CDC* target = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    const BOOL xpTheme = IsXPThemeActive();
    const int imageWidth = ImageWidth();
    const int imageHeight = ImageHeight();
    const int margin = Margin();
    const int columnWidth = imageWidth + margin;
    // The XP look uses the window colour darkened 2% for the background, the face colour for the
    // column (lightened 25% without the XP theme), and the highlight lightened 70% or 85% for
    // selection.
    COLORREF menuBack = DarkenColor(GetSysColor(COLOR_WINDOW), 0.02);
    COLORREF column = GetSysColor(COLOR_3DFACE);
    if (!xpTheme)
        column = LightenColor(column, 0.25);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF selectionFill = LightenColor(highlight, xpTheme ? 0.7 : 0.85);
    CRect columnRect(rect.left, rect.top, rect.left + columnWidth, rect.bottom);

    // Separator lines start after the image column, which keeps its colour.
    if (record->flags & MF_SEPARATOR) {
        target->FillSolidRect(&rect, menuBack);
        FrameAndFill(target, columnRect, column, column);
        CRect line(rect.left + columnWidth, rect.top + rect.Height() / 2, rect.right, rect.bottom);
        target->DrawEdge(&line, EDGE_ETCHED, BF_TOP);
        return;
    }
    const BOOL disabled = (lpDIS->itemState & ODS_GRAYED) != 0;
    BOOL selected = (lpDIS->itemState & ODS_SELECTED) != 0;
    // As in the classic path, disabled items are shown unselected unless the XP global setting
    // asks for it.
    if (disabled && !BCMenuGlobals().disabledAsSelectedXP)
        selected = FALSE;
    const BOOL checked = (lpDIS->itemState & ODS_CHECKED) != 0;
    COLORREF disabledText = GetSysColor(COLOR_GRAYTEXT);
    if (!selected && !xpTheme)
        disabledText = LightenColor(disabledText, 0.4);

    // Disabled items go through an off-screen copy so they never flicker.
    std::unique_ptr<BCMenuMemDC> offScreen;
    CDC* dc = target;
    CFont font;
    LOGFONT logFont = MenuLogFont();
    font.CreateFontIndirect(&logFont);
    if (disabled) {
        // offScreen is declared before font, so it is destroyed last: the buffer is copied to the
        // target when the function returns, after the old font is selected back.
        offScreen = std::make_unique<BCMenuMemDC>(target, rect);
        dc = offScreen.get();
    }
    CFont* oldFont = dc->SelectObject(&font);

    if (selected) {
        // Selection fills the whole row, column included, with a highlight frame; otherwise the
        // column is painted over the background.
        FrameAndFill(dc, rect, selectionFill, highlight);
    } else {
        FrameAndFill(dc, rect, menuBack, menuBack);
        FrameAndFill(dc, columnRect, column, column);
    }

    const ImageSource image = ImageOf(record);
    // Centres the image with rounding: a 23-pixel column and a 16-pixel image give (7*0.5+0.5)=4.
    int offsetX = std::max(0, static_cast<int>((columnWidth - imageWidth) * 0.5 + 0.5));
    int offsetY = std::max(0, static_cast<int>((rect.Height() - imageHeight) * 0.5 + 0.5));
    CPoint imageAt(rect.left + offsetX, rect.top + offsetY);
    CRect checkCell(rect.left + 1, rect.top + 1, rect.left + columnWidth - 1, rect.bottom - 1);
    if (image.list) {
        // Checked images sit in a framed well; selected ones are lifted with their shadow copy at
        // +1,+1 and the image at -1,-1; unselected ones use the faded copy when there is one.
        if (disabled) {
            DrawEmbossedImage(dc, image.list, image.index, imageAt, column, image.disabled);
        } else if (checked) {
            FrameAndFill(dc, checkCell, LightenColor(highlight, selected ? 0.55 : 0.85), highlight);
            image.list->Draw(dc, image.index, CPoint(imageAt.x - 1, imageAt.y - 1), ILD_TRANSPARENT);
        } else if (selected) {
            if (image.shadow >= 0) {
                image.list->Draw(dc, image.shadow, CPoint(imageAt.x + 1, imageAt.y + 1), ILD_TRANSPARENT);
                image.list->Draw(dc, image.index, CPoint(imageAt.x - 1, imageAt.y - 1), ILD_TRANSPARENT);
            } else {
                image.list->Draw(dc, image.index, imageAt, ILD_TRANSPARENT);
            }
        } else {
            image.list->Draw(dc, image.faded >= 0 ? image.faded : image.index, imageAt, ILD_TRANSPARENT);
        }
    } else if (checked) {
        if (checkImages) {
            // The well is one pixel narrower on the right than the check cell used by XPCheckBox.
            CRect well(rect.left + 1, rect.top + 1, rect.left + columnWidth - 2, rect.bottom - 1);
            dc->FillSolidRect(&well, column);
            checkImages->Draw(dc, selected ? std::min(1, checkImages->GetImageCount() - 1) : 0, imageAt,
                              ILD_TRANSPARENT);
        } else {
            XPCheckBox(dc, checkCell, highlight, selected, IsRadio(lpDIS));
        }
    }

    CRect textRect = rect;
    textRect.OffsetRect(0, -1);
    // This text start is the offset MeasureItem adds in the XP look, so measured and drawn widths
    // agree.
    textRect.left = rect.left + imageWidth + margin + 8;
    int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(disabled ? disabledText : GetSysColor(COLOR_MENUTEXT));
    DrawItemText(dc, TextOf(record), textRect, imageWidth);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}
