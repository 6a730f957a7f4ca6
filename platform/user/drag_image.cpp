/*
 * Implements the image-list drag functions with one process-wide DragState and a topmost popup
 * window that shows the drag image. BeginDrag composes a private one-image copy of the chosen
 * image. DragEnter, DragMove, DragShowNolock and DragLeave change the lock window, position and
 * visibility flags, and each ends in Place, which shows the window only while an image exists and
 * the drag is both entered and shown. SetDragCursorImage merges a second image into that copy.
 * EndDrag destroys the window and image and resets the state.
 */
#include "platform/user/drag_image.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"
#include "platform/user/compositor.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "platform/user/window_pos.h"

namespace corvale::user {
namespace {

constexpr const char* kDragWindowClass = "CorvaleDragImage";

// Reached only through Drag(); EndDrag resets every field at once.
struct DragState {
    HIMAGELIST image = nullptr;  // one image, the drag list's own copy
    POINT hotspot{};             // the drag point inside the image
    HWND lock = nullptr;         // positions are relative to this window
    POINT position{};            // the drag point, relative to `lock`
    // entered holds between DragEnter and DragLeave, shown is the DragShowNolock flag, and Place
    // needs both to show the window.
    bool entered = false;
    bool shown = false;
    // Created lazily by DragWindow and created again if it has been destroyed.
    HWND window = nullptr;
};

DragState& Drag() {
    static DragState state;
    return state;
}

// One image of a list placed at `offset` inside a composed image.
struct Piece {
    HIMAGELIST list;
    int index;
    POINT offset;
};

// A new one-image list of `size` made of the pieces, later ones on top; the mask is
// opaque wherever any piece is.
HIMAGELIST Compose(const std::vector<Piece>& pieces, SIZE size) {
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP color = CreateBitmap(size.cx, size.cy, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    HDC colorDc = CreateCompatibleDC(screen);
    HDC maskDc = CreateCompatibleDC(screen);
    HGDIOBJ oldColor = SelectObject(colorDc, color);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    RECT all{0, 0, size.cx, size.cy};
    // Starts with a black colour plane and an all-white, that is transparent, mask; each piece
    // then punches its opaque black into the mask.
    FillRect(colorDc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(maskDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (const Piece& p : pieces) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(p.list, &cx, &cy);
        HBITMAP pieceMask = CreateBitmap(cx, cy, 1, 1, nullptr);
        HDC pieceDc = CreateCompatibleDC(screen);
        HGDIOBJ oldPiece = SelectObject(pieceDc, pieceMask);
        // Draws the piece's mask, black where opaque and white where transparent, which both
        // BitBlt calls below use.
        ImageList_Draw(p.list, p.index, pieceDc, 0, 0, ILD_MASK);
        // Black (opaque) in either mask stays black.
        BitBlt(maskDc, p.offset.x, p.offset.y, cx, cy, pieceDc, 0, 0, SRCAND);
        // The colour of this piece replaces what lies under its opaque part.
        BitBlt(colorDc, p.offset.x, p.offset.y, cx, cy, pieceDc, 0, 0, SRCAND);
        ImageList_Draw(p.list, p.index, colorDc, p.offset.x, p.offset.y, ILD_TRANSPARENT);
        SelectObject(pieceDc, oldPiece);
        DeleteDC(pieceDc);
        DeleteObject(pieceMask);
    }
    SelectObject(colorDc, oldColor);
    SelectObject(maskDc, oldMask);
    DeleteDC(colorDc);
    DeleteDC(maskDc);
    DeleteDC(screen);
    // The composed bitmaps go into a new one-image list; on failure null is returned, and the
    // bitmaps are deleted either way.
    HIMAGELIST list = ImageList_Create(size.cx, size.cy, ILC_COLOR32 | ILC_MASK, 1, 1);
    if (list && ImageList_Add(list, color, mask) < 0) {
        ImageList_Destroy(list);
        list = nullptr;
    }
    DeleteObject(color);
    DeleteObject(mask);
    return list;
}

SIZE ImageSize(HIMAGELIST list) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    return SIZE{cx, cy};
}

// The window takes the image's shape: only opaque mask pixels show.
HRGN MaskRegion(HIMAGELIST list) {
    SIZE size = ImageSize(list);
    HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    ImageList_Draw(list, 0, dc, 0, 0, ILD_MASK);
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    // Scans each row for runs of black (opaque) mask pixels and ORs each run in as a rectangle one
    // pixel high, e.g. opaque pixels x 2 to 5 on row y add (2, y, 6, y + 1).
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx;) {
            if (GetPixel(dc, x, y) != RGB(0, 0, 0)) {
                ++x;
                continue;
            }
            int start = x;
            while (x < size.cx && GetPixel(dc, x, y) == RGB(0, 0, 0))
                ++x;
            HRGN run = CreateRectRgn(start, y, x, y + 1);
            CombineRgn(shape, shape, run, RGN_OR);
            DeleteObject(run);
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mask);
    return shape;
}

LRESULT CALLBACK DragWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCHITTEST: return HTTRANSPARENT;  // the mouse reaches what lies below
    // A click never activates the window, so focus stays with the window underneath.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Erasing is skipped; WM_PAINT covers the window with the image, and the window region clips
    // away the rest.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (Drag().image)
            ImageList_Draw(Drag().image, 0, dc, 0, 0, ILD_NORMAL);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Returns the existing window while it still exists; otherwise registers the class if needed and
// creates a 1 x 1 popup that Place sizes and positions. May return null when creation fails.
HWND DragWindow() {
    DragState& d = Drag();
    if (d.window && IsWindow(d.window))
        return d.window;
    WNDCLASSA wc{};
    if (!GetClassInfoA(nullptr, kDragWindowClass, &wc)) {
        wc.lpfnWndProc = DragWindowProc;
        wc.lpszClassName = kDragWindowClass;
        RegisterClassA(&wc);
    }
    d.window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE,
                               kDragWindowClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    return d.window;
}

// Puts the window where the drag point and the image's hot spot meet, or hides it.
void Place() {
    DragState& d = Drag();
    bool visible = d.image && d.entered && d.shown;
    if (!visible) {
        if (d.window && IsWindow(d.window))
            ShowWindow(d.window, SW_HIDE);
        return;
    }
    HWND window = DragWindow();
    if (!window)
        return;
    RECT lockRect{};
    // Without a lock window, positions are screen coordinates, measured from the desktop window's
    // rectangle.
    GetWindowRect(d.lock ? d.lock : GetDesktopWindow(), &lockRect);
    SIZE size = ImageSize(d.image);
    // Example: lock at (100, 50), position (10, 20) and hotspot (4, 4) put the window's corner at
    // (106, 66).
    SetWindowPos(window, HWND_TOPMOST, lockRect.left + d.position.x - d.hotspot.x,
                 lockRect.top + d.position.y - d.hotspot.y, size.cx, size.cy,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Repaints now rather than waiting for the message loop, so the image shows at its new place
    // at once.
    UpdateWindow(window);
}

// Takes ownership of image and destroys the previous one; the window's region is rebuilt from the
// new mask before the window is placed.
void ReplaceImage(HIMAGELIST image, POINT hotspot) {
    DragState& d = Drag();
    if (d.image)
        ImageList_Destroy(d.image);
    d.image = image;
    d.hotspot = hotspot;
    if (HWND window = DragWindow()) {
        // The region passes to the window, so it is not deleted here.
        SetWindowRgn(window, MaskRegion(image), FALSE);
        InvalidateRect(window, nullptr, FALSE);
    }
    Place();
}

}  // namespace
}  // namespace corvale::user

using namespace corvale::user;

BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot) {
    // Fails on a null list or an index outside 0 to count - 1.
    if (!track || index < 0 || index >= ImageList_GetImageCount(track))
        return FALSE;
    // Composing one piece at the origin gives the drag state its own one-image list, separate from
    // track.
    HIMAGELIST image = Compose({{track, index, POINT{0, 0}}}, ImageSize(track));
    if (!image)
        return FALSE;
    DragState& d = Drag();
    // A new drag stays hidden until DragEnter.
    d.entered = false;
    d.shown = false;
    ReplaceImage(image, POINT{dxHotspot, dyHotspot});
    return TRUE;
}

void ImageList_EndDrag() {
    DragState& d = Drag();
    if (d.window && IsWindow(d.window))
        DestroyWindow(d.window);
    if (d.image)
        ImageList_Destroy(d.image);
    d = DragState{};
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
    DragState& d = Drag();
    // A null lock means screen coordinates; a handle that is not a window fails.
    if (!d.image || (lock && !IsWindow(lock)))
        return FALSE;
    d.lock = lock;
    d.position = POINT{x, y};
    d.entered = true;
    d.shown = true;
    Place();
    return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
    DragState& d = Drag();
    if (!d.image)
        return FALSE;
    d.entered = false;
    // The argument is ignored; leaving clears entered and lock, so the window stays hidden until
    // the next DragEnter.
    d.lock = nullptr;
    Place();
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
    DragState& d = Drag();
    if (!d.image)
        return FALSE;
    // The position is stored even while hidden; the window moves visibly only while entered and
    // shown.
    d.position = POINT{x, y};
    Place();
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
    DragState& d = Drag();
    if (!d.image)
        return FALSE;
    // Changes visibility without touching entered or lock.
    d.shown = show != FALSE;
    Place();
    return TRUE;
}

BOOL ImageList_SetDragCursorImage(HIMAGELIST drag, int index, int dxHotspot, int dyHotspot) {
    DragState& d = Drag();
    if (!d.image || !drag || index < 0 || index >= ImageList_GetImageCount(drag))
        return FALSE;
    // Both images keep their hot spot on the drag point: the cursor image's at
    // (dxHotspot, dyHotspot), the dragged image's where it was.
    SIZE dragged = ImageSize(d.image), cursor = ImageSize(drag);
    // The bounding box of both images, with the drag point at 0, 0. Example: a dragged 32 x 32
    // image with hotspot (16, 16) and a 16 x 16 cursor with hotspot (0, 0) give left -16, top -16,
    // right 16, bottom 16: a 32 x 32 image with the cursor at (16, 16) and hotspot (16, 16).
    int left = std::min(-d.hotspot.x, -dxHotspot), top = std::min(-d.hotspot.y, -dyHotspot);
    int right = std::max(dragged.cx - d.hotspot.x, cursor.cx - dxHotspot);
    int bottom = std::max(dragged.cy - d.hotspot.y, cursor.cy - dyHotspot);
    HIMAGELIST combined = Compose({{d.image, 0, POINT{-d.hotspot.x - left, -d.hotspot.y - top}},
                                   {drag, index, POINT{-dxHotspot - left, -dyHotspot - top}}},
                                  SIZE{right - left, bottom - top});
    if (!combined)
        return FALSE;
    // ReplaceImage destroys the previous image, so repeated calls merge into the current combined
    // image rather than the one BeginDrag made.
    ReplaceImage(combined, POINT{-left, -top});
    return TRUE;
}

HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot) {
    DragState& d = Drag();
    if (!d.image)
        return nullptr;
    if (position)
        *position = d.position;
    if (hotspot)
        *hotspot = d.hotspot;
    // The list stays owned by the drag state; EndDrag or a later image change destroys it.
    return d.image;
}
