#include "platform/controls/toolbar_standard_images.h"

#include <algorithm>

#include "platform/controls/classic_look.h"
#include "platform/controls/toolbar.h"
#include "platform/gdi/shell_pictures.h"

namespace corvale::controls::look {

namespace {

struct StripKind {
    UINT_PTR id;
    int count;
    int side;
};

constexpr StripKind kStrips[] = {
    {IDB_STD_SMALL_COLOR, 15, 16},  {IDB_STD_LARGE_COLOR, 15, 24},  {IDB_VIEW_SMALL_COLOR, 12, 16},
    {IDB_VIEW_LARGE_COLOR, 12, 24}, {IDB_HIST_SMALL_COLOR, 5, 16},  {IDB_HIST_LARGE_COLOR, 5, 24},
    {IDB_HIST_NORMAL, 5, 24},       {IDB_HIST_HOT, 5, 24},          {IDB_HIST_DISABLED, 5, 24},
    {IDB_HIST_PRESSED, 5, 24},
};

// The pictures of the folder buttons a file dialog shows: one level up (an arrow out of
// the folder) and a new folder (a spark at its corner). False for the other pictures.
bool DrawFolderPicture(HDC dc, RECT cell, int index) {
    if (index != VIEW_PARENTFOLDER && index != VIEW_NEWFOLDER)
        return false;
    const int side = cell.right - cell.left;
    const RECT body = gdi::DrawClosedFolder(dc, cell);
    if (index == VIEW_PARENTFOLDER) {
        // An arrow from inside the folder up past its top edge.
        const int size = side / 4;
        const POINT centre{cell.left + side * 10 / 16, cell.top + side / 8 + size - 1 - size / 2};
        ArrowGlyph(dc, centre, size, Arrow::Up, RGB(0, 0, 0));
        const int halfStem = side / 24;
        FillSolid(dc, RECT{centre.x - halfStem, centre.y + size / 2 + 1, centre.x + halfStem + 1, body.bottom - 2},
                  RGB(0, 0, 0));
    } else {
        const int arm = std::max(2, side / 6);
        const POINT spark{cell.right - arm - 1, cell.top + arm};
        const COLORREF gold = RGB(255, 255, 0), dark = RGB(160, 120, 0);
        FillSolid(dc, RECT{spark.x - arm, spark.y, spark.x + arm + 1, spark.y + 1}, dark);
        FillSolid(dc, RECT{spark.x, spark.y - arm, spark.x + 1, spark.y + arm + 1}, dark);
        FillSolid(dc, RECT{spark.x - arm / 2, spark.y - arm / 2, spark.x + arm / 2 + 1, spark.y + arm / 2 + 1}, gold);
    }
    return true;
}

// Each picture is a page or frame with a mark of its own colour and shape, so that
// neighbouring images tell apart at a glance.
void DrawPicture(HDC dc, RECT cell, int index, bool history) {
    static constexpr COLORREF kColors[] = {RGB(0, 0, 128), RGB(0, 128, 0),   RGB(128, 0, 0),
                                           RGB(0, 128, 128), RGB(128, 0, 128), RGB(128, 128, 0)};
    int side = cell.right - cell.left;
    int inset = side / 8;
    RECT page{cell.left + inset, cell.top + inset, cell.right - inset, cell.bottom - inset};
    COLORREF mark = kColors[index % 6];
    if (history) {
        // Arrows and folders: a filled triangle pointing by the image's purpose.
        Arrow arrow = index == 1 ? Arrow::Right : index == 0 ? Arrow::Left : Arrow::Down;
        ArrowGlyph(dc, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2}, side / 3, arrow, mark);
        return;
    }
    FillSolid(dc, page, RGB(255, 255, 255));
    FillSolid(dc, RECT{page.left, page.top, page.right, page.top + 1}, RGB(0, 0, 0));
    FillSolid(dc, RECT{page.left, page.bottom - 1, page.right, page.bottom}, RGB(0, 0, 0));
    FillSolid(dc, RECT{page.left, page.top, page.left + 1, page.bottom}, RGB(0, 0, 0));
    FillSolid(dc, RECT{page.right - 1, page.top, page.right, page.bottom}, RGB(0, 0, 0));
    // Bars whose number and length follow the index.
    int bars = 1 + index % 4;
    int barHeight = std::max(1, side / 12);
    for (int i = 0; i < bars; ++i) {
        int top = page.top + 2 + i * (barHeight + 1) * 2;
        int right = page.right - 2 - (index / 4 + i) % 3 * (side / 8);
        if (top + barHeight < page.bottom - 1 && right > page.left + 2)
            FillSolid(dc, RECT{page.left + 2, top, right, top + barHeight}, mark);
    }
}

}  // namespace

HBITMAP StandardToolbarStrip(UINT_PTR id, int* count, SIZE* imageSize) {
    const StripKind* kind = nullptr;
    for (const StripKind& k : kStrips)
        if (k.id == id)
            kind = &k;
    if (!kind)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, kind->count * kind->side, kind->side);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, strip);
    FillSolid(dc, RECT{0, 0, kind->count * kind->side, kind->side}, kStandardStripMask);
    bool history = id >= IDB_HIST_SMALL_COLOR;
    bool view = id == IDB_VIEW_SMALL_COLOR || id == IDB_VIEW_LARGE_COLOR;
    for (int i = 0; i < kind->count; ++i) {
        RECT cell{i * kind->side, 0, (i + 1) * kind->side, kind->side};
        if (!(view && DrawFolderPicture(dc, cell, i)))
            DrawPicture(dc, cell, i, history);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    if (count)
        *count = kind->count;
    if (imageSize)
        *imageSize = SIZE{kind->side, kind->side};
    return strip;
}

}  // namespace corvale::controls::look
