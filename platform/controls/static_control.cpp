#include "platform/controls/static_control.h"

#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/core/module_api.h"
#include "platform/gdi/dib.h"

#define IMAGE_ENHMETAFILE 3

namespace corvale::controls {

namespace {

struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
    HANDLE metafile = nullptr;
    // The bitmap is the control's own copy of one with an alpha channel.
    bool bitmapCopied = false;
    // The bitmap was loaded by the control from its resource text.
    bool bitmapOwned = false;
    // The icon was loaded at its own size from the resource text: nobody shares it.
    bool iconOwned = false;
};

// True for a 32-bit bitmap with a pixel whose alpha is not zero: such a bitmap is copied
// by the control, as the system's does, and the copy handed back by the next change.
bool HasAlpha(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info) || info.bmBitsPixel != 32 || info.bmWidth <= 0 ||
        info.bmHeight == 0)
        return false;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = info.bmHeight < 0 ? info.bmHeight : -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    LONG rows = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(rows));
    HDC screen = GetDC(nullptr);
    int read = GetDIBits(screen, bitmap, 0, static_cast<UINT>(rows), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (read <= 0)
        return false;
    for (DWORD pixel : pixels)
        if (pixel >> 24)
            return true;
    return false;
}

UINT KindOf(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

// A copy of a bitmap with an alpha channel as a 32-bit DIB section whose colours are
// multiplied by their alpha, the form in which it is blended.
HBITMAP PremultipliedCopy(HBITMAP bitmap) {
    BITMAP info{};
    if (!GetObject(bitmap, sizeof(info), &info))
        return nullptr;
    LONG rows = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = info.bmWidth;
    header.bmiHeader.biHeight = -rows;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(rows));
    HDC screen = GetDC(nullptr);
    int read = GetDIBits(screen, bitmap, 0, static_cast<UINT>(rows), pixels.data(), &header, DIB_RGB_COLORS);
    void* bits = nullptr;
    HBITMAP copy = read > 0 ? CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    ReleaseDC(nullptr, screen);
    if (!copy || !bits)
        return copy;
    auto* out = static_cast<DWORD*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) {
        DWORD p = pixels[i];
        DWORD alpha = p >> 24;
        auto scale = [alpha](DWORD channel) { return (channel * alpha + 127) / 255; };
        out[i] = (alpha << 24) | (scale((p >> 16) & 0xFF) << 16) | (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
    }
    return copy;
}

// Which image types a kind of static holds: a bitmap static bitmaps, an icon static
// icons and cursors, a metafile static metafiles; the others none.
bool HoldsImageType(UINT kind, WPARAM type) {
    switch (kind) {
    case SS_BITMAP: return type == IMAGE_BITMAP;
    case SS_ICON: return type == IMAGE_ICON || type == IMAGE_CURSOR;
    case SS_ENHMETAFILE: return type == IMAGE_ENHMETAFILE;
    default: return false;
    }
}

// Etched lines keep only their edge across: a horizontal one no client height, a
// vertical one no client width.
void TakeEtchedThickness(HWND hwnd) {
    UINT kind = KindOf(hwnd);
    if (kind != SS_ETCHEDHORZ && kind != SS_ETCHEDVERT)
        return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    RECT client = ClientRectOf(hwnd);
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    if (kind == SS_ETCHEDHORZ)
        height -= client.bottom;
    else
        width -= client.right;
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Etched lines and frames, and sunken labels, take the outer half of their edge as a
// static edge outside the client area: a two-pixel etched line has no client area left.
bool TakesStaticEdge(DWORD style) {
    UINT kind = style & SS_TYPEMASK;
    return kind == SS_ETCHEDHORZ || kind == SS_ETCHEDVERT || kind == SS_ETCHEDFRAME || (style & SS_SUNKEN);
}

std::string TextOf(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP:
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
    case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
    case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
    default: break;
    }
    return format;
}

SIZE ImageSize(HICON icon, HBITMAP bitmap) {
    if (icon)
        return gdi::IconSize(icon);
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof(info), &info))
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

// An image is drawn at its own size at the top left, centred with SS_CENTERIMAGE, or
// stretched or shrunk to the client area with SS_REALSIZECONTROL alone.
void PaintImage(HDC dc, const RECT& client, DWORD style, HICON icon, HBITMAP bitmap) {
    SIZE size = ImageSize(icon, bitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    int x = client.left;
    int y = client.top;
    int width = size.cx;
    int height = size.cy;
    if (style & SS_CENTERIMAGE) {
        x = (client.left + client.right - size.cx) / 2;
        y = (client.top + client.bottom - size.cy) / 2;
    } else if (style & SS_REALSIZECONTROL) {
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    if (icon) {
        DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (width == size.cx && height == size.cy) {
        BitBlt(dc, x, y, width, height, memory, 0, 0, SRCCOPY);
    } else {
        int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, width, height, memory, 0, 0, size.cx, size.cy, SRCCOPY);
        SetStretchBltMode(dc, oldMode);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
}

// An icon or bitmap static takes its image's size when the image is set, whatever size
// it was created with: the client area fits the image, the top left corner stays. One
// that scales its image to itself (SS_REALSIZECONTROL) or centres it (SS_CENTERIMAGE)
// keeps its size, and so does one left without an image. A control already of the size
// is not moved at all.
void FitToImage(HWND hwnd, const StaticState* s) {
    UINT kind = KindOf(hwnd);
    if ((kind != SS_ICON && kind != SS_BITMAP) || (StyleOf(hwnd) & (SS_REALSIZECONTROL | SS_CENTERIMAGE)))
        return;
    SIZE size = kind == SS_ICON ? ImageSize(s->icon, nullptr) : ImageSize(nullptr, s->bitmap);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    RECT window{};
    GetWindowRect(hwnd, &window);
    RECT client = ClientRectOf(hwnd);
    int width = size.cx + (window.right - window.left) - (client.right - client.left);
    int height = size.cy + (window.bottom - window.top) - (client.bottom - client.top);
    if (width == window.right - window.left && height == window.bottom - window.top)
        return;
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A parent choosing colours may paint in the DC it is given: the control clips it to its
// own client area while the parent is asked and while it draws, then gives the DC back
// with the clipping it came with.
class ClipToClient {
public:
    ClipToClient(HDC dc, const RECT& client) : m_dc(dc), m_saved(CreateRectRgn(0, 0, 0, 0)) {
        if (GetClipRgn(dc, m_saved) != 1) {
            DeleteObject(m_saved);
            m_saved = nullptr;
        }
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    }
    ~ClipToClient() {
        SelectClipRgn(m_dc, m_saved);
        if (m_saved)
            DeleteObject(m_saved);
    }
    ClipToClient(const ClipToClient&) = delete;
    ClipToClient& operator=(const ClipToClient&) = delete;

private:
    HDC m_dc;
    HRGN m_saved;
};

void Paint(HWND hwnd, HDC dc, StaticState* s) {
    DWORD style = StyleOf(hwnd);
    RECT client = ClientRectOf(hwnd);
    UINT kind = KindOf(hwnd);
    if (kind == SS_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(ControlId(hwnd));
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = client;
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    // The filled and framed rectangles draw in system colours without asking.
    switch (kind) {
    case SS_BLACKRECT: look::FillSysColor(dc, client, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: look::FillSysColor(dc, client, COLOR_BTNSHADOW); return;
    case SS_WHITERECT: look::FillSysColor(dc, client, COLOR_BTNHIGHLIGHT); return;
    case SS_BLACKFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    default: break;
    }
    // The control's font is in the DC before the parent is asked for colours, so that a
    // parent may choose another font there, as it may choose the text colour. Etched
    // lines and frames ask too, though they keep their system colours.
    DcFont font(dc, s->font);
    ClipToClient clip(dc, client);
    HBRUSH background = ControlColors(hwnd, WM_CTLCOLORSTATIC, dc);
    switch (kind) {
    case SS_ETCHEDHORZ: look::EtchedInnerHalf(dc, client, BF_TOP | BF_BOTTOM); return;
    case SS_ETCHEDVERT: look::EtchedInnerHalf(dc, client, BF_LEFT | BF_RIGHT); return;
    case SS_ETCHEDFRAME: look::EtchedInnerHalf(dc, client, BF_RECT); return;
    default: break;
    }
    if (kind == SS_ICON || kind == SS_BITMAP) {
        FillRect(dc, &client, background);
        PaintImage(dc, client, style, s->icon, s->bitmap);
        return;
    }
    if (kind != SS_SIMPLE)
        FillRect(dc, &client, background);
    std::string text = TextOf(hwnd);
    look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), client, TextFormat(style),
                    !IsWindowEnabled(hwnd));
}

// A new image shows before the call returns: the old one is erased and the new one
// drawn at once.
void RepaintNow(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

// Stores an image of the type the control's kind holds and repaints at once, answering
// the image it held; an image of another type is refused, nothing stored or repainted.
LRESULT SetImage(HWND hwnd, StaticState* s, WPARAM type, HANDLE image) {
    if (!HoldsImageType(KindOf(hwnd), type))
        return 0;
    LRESULT old = 0;
    if (type == IMAGE_BITMAP) {
        // A copy the control made goes back to the caller, who deletes it as it deletes
        // the bitmaps it gave.
        old = reinterpret_cast<LRESULT>(s->bitmap);
        s->bitmapOwned = false;
        auto given = static_cast<HBITMAP>(image);
        s->bitmapCopied = HasAlpha(given);
        s->bitmap = s->bitmapCopied ? PremultipliedCopy(given) : given;
        if (!s->bitmap)
            s->bitmapCopied = false;
    } else if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        old = reinterpret_cast<LRESULT>(s->icon);
        s->iconOwned = false;
        s->icon = static_cast<HICON>(image);
    } else {
        old = reinterpret_cast<LRESULT>(s->metafile);
        s->metafile = image;
    }
    FitToImage(hwnd, s);
    RepaintNow(hwnd);
    return old;
}

LRESULT GetImage(HWND hwnd, const StaticState* s, WPARAM type) {
    if (!HoldsImageType(KindOf(hwnd), type))
        return 0;
    if (type == IMAGE_BITMAP)
        return reinterpret_cast<LRESULT>(s->bitmap);
    if (type == IMAGE_ICON || type == IMAGE_CURSOR)
        return reinterpret_cast<LRESULT>(s->icon);
    return reinterpret_cast<LRESULT>(s->metafile);
}

// A bitmap or icon static created with a resource for its text shows that resource:
// "\xFF" and the number in two bytes, or the resource's name.
void LoadImageNamedByText(HWND hwnd, StaticState* s) {
    UINT kind = KindOf(hwnd);
    if (kind != SS_BITMAP && kind != SS_ICON)
        return;
    std::string text = TextOf(hwnd);
    if (text.empty())
        return;
    LPCSTR name = text.c_str();
    if (static_cast<unsigned char>(text[0]) == 0xFF) {
        WORD id = static_cast<WORD>(text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0);
        if (text.size() > 2)
            id = static_cast<WORD>(id | static_cast<unsigned char>(text[2]) << 8);
        name = MAKEINTRESOURCE(id);
    }
    HINSTANCE module = GetModuleHandleA(nullptr);
    if (kind == SS_BITMAP) {
        // Loaded as a DIB section, so that an alpha channel survives.
        if (auto loaded = static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
            SetImage(hwnd, s, IMAGE_BITMAP, loaded);
            // The control keeps its own copy of a bitmap with alpha; the loaded one is its own too.
            if (s->bitmapCopied)
                DeleteObject(loaded);
            else
                s->bitmapOwned = true;
        }
    } else if (StyleOf(hwnd) & SS_REALSIZEIMAGE) {
        // At the size the resource holds, rather than the system's icon size.
        if (auto loaded = static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, 0, 0, 0))) {
            SetImage(hwnd, s, IMAGE_ICON, loaded);
            s->iconOwned = true;
        }
    } else if (HICON icon = LoadIconA(module, name)) {
        SetImage(hwnd, s, IMAGE_ICON, icon);
    }
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    StaticState* s = AttachedState<StaticState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        if (TakesStaticEdge(reinterpret_cast<const CREATESTRUCTA*>(lParam)->style))
            SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_STATICEDGE);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE:
        TakeEtchedThickness(hwnd);
        LoadImageNamedByText(hwnd, s);
        return 0;
    case WM_NCDESTROY:
        // A copy nobody was handed back goes with the control.
        if (s->bitmapCopied || s->bitmapOwned)
            DeleteObject(s->bitmap);
        if (s->iconOwned)
            DestroyIcon(s->icon);
        DetachState<StaticState>(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
        return (StyleOf(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, s);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wParam), s); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY)
            NotifyCommand(hwnd, STN_DBLCLK);
        return 0;
    case STM_SETICON: return SetImage(hwnd, s, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON: return GetImage(hwnd, s, IMAGE_ICON);
    case STM_SETIMAGE: return SetImage(hwnd, s, wParam, reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE: return GetImage(hwnd, s, wParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterStaticClass() { RegisterControlClass(WC_STATIC, StaticProc, CS_DBLCLKS | CS_PARENTDC); }

}  // namespace corvale::controls
