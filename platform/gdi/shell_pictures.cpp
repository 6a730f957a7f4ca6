/*
 * Draws the folder and page pictures through the DC's fill and polygon calls, placing every shape
 * with a Grid that turns sixteenths of the cell's width into pixels. Fill and Shape each create
 * their GDI objects, use them and delete them before returning, so nothing they make stays
 * selected in the caller's DC. DrawOpenFolder first draws the closed folder, then lays the lighter
 * front over the body that call returns.
 */
#include "platform/gdi/shell_pictures.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace corvale::gdi {
namespace {

constexpr COLORREF kOpenFolderFront = RGB(255, 236, 160);
constexpr COLORREF kPage = RGB(255, 255, 255);
constexpr COLORREF kPageOutline = RGB(128, 128, 128);
constexpr COLORREF kPageFold = RGB(192, 192, 192);

// The pictures are laid out on a 16-pixel grid and scaled to the cell.
struct Grid {
    const RECT& cell;
    // Both axes scale by the width alone, so the pictures assume a square cell.
    int side() const { return cell.right - cell.left; }
    // Integer division truncates: in a 24-pixel cell, x(3) is left + 72 / 16, that is left + 4.
    int x(int sixteenths) const { return cell.left + side() * sixteenths / 16; }
    int y(int sixteenths) const { return cell.top + side() * sixteenths / 16; }
    POINT at(int sx, int sy) const { return POINT{x(sx), y(sy)}; }
};

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A filled shape with a one-pixel outline, the outline's pixels included.
void Shape(HDC dc, const POINT* points, int count, COLORREF face, COLORREF outline) {
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HBRUSH brush = CreateSolidBrush(face);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, points, count);
    // The old objects go back in before the new ones are deleted, so the DC never holds a deleted
    // pen or brush.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

}  // namespace

RECT DrawClosedFolder(HDC dc, const RECT& cell) {
    const Grid g{cell};
    const RECT tab{g.x(1), g.y(3), g.x(7), g.y(6)};
    const RECT body{g.x(1), g.y(5), g.x(15), g.y(14)};
    Fill(dc, tab, kFolderOutline);
    // The inner fill keeps the tab's bottom row because the body, drawn next from y(5), covers the
    // tab's lower rows anyway.
    Fill(dc, RECT{tab.left + 1, tab.top + 1, tab.right - 1, tab.bottom}, kFolderFace);
    Fill(dc, body, kFolderOutline);
    Fill(dc, RECT{body.left + 1, body.top + 1, body.right - 1, body.bottom - 1}, kFolderFace);
    // The body includes its outline; FillRect leaves out right and bottom, so back.bottom - 1 is
    // the outline's last row.
    return body;
}

void DrawOpenFolder(HDC dc, const RECT& cell) {
    const RECT back = DrawClosedFolder(dc, cell);
    const Grid g{cell};
    // The front's bottom edge is the back's, so the folder stands on one line.
    const int bottom = back.bottom - 1;
    // In a 16-pixel cell the front runs from (left+4, top+8) to the cell's last column, down to
    // (left+13, top+13), and back to the body's left edge.
    const POINT front[] = {g.at(4, 8), POINT{cell.right - 1, g.y(8)}, POINT{g.x(13), bottom}, POINT{back.left, bottom}};
    Shape(dc, front, 4, kOpenFolderFront, kFolderOutline);
}

void DrawDocument(HDC dc, const RECT& cell) {
    const Grid g{cell};
    const int left = g.x(3), top = g.y(1), right = g.x(13) - 1, bottom = g.y(15) - 1;
    const int fold = g.side() * 3 / 16;
    const POINT page[] = {POINT{left, top}, POINT{right - fold, top}, POINT{right, top + fold}, POINT{right, bottom},
                          POINT{left, bottom}};
    Shape(dc, page, 5, kPage, kPageOutline);
    const POINT corner[] = {POINT{right - fold, top}, POINT{right - fold, top + fold}, POINT{right, top + fold}};
    Shape(dc, corner, 3, kPageFold, kPageOutline);
}

}  // namespace corvale::gdi
