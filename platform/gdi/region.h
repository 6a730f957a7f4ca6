// Regions: sets of pixels kept as lists of rectangles in y-x bands (each band a run of
// rows, each rectangle of a band sharing its top and bottom, sorted left to right, and
// touching bands with equal spans merged), so that two equal regions have equal lists.
#pragma once

#include <vector>

#include "platform/gdi/gdi_types.h"

namespace corvale::gdi {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);

    // One row's covered pixels as half-open [left, right) spans, sorted and disjoint.
    using Spans = std::vector<std::pair<LONG, LONG>>;
    // Builds a region from the spans of consecutive rows starting at `top`.
    static Region FromRows(LONG top, const std::vector<Spans>& rows);

    const std::vector<RECT>& Rects() const { return m_rects; }
    bool IsEmpty() const { return m_rects.empty(); }
    RECT Box() const;
    int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION

    bool Contains(LONG x, LONG y) const;
    bool Intersects(const RECT& rect) const;
    void Offset(LONG dx, LONG dy);

    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
    static Region Combine(const Region& a, const Region& b, int mode);
    Region Intersect(const RECT& rect) const { return Combine(*this, Region(rect), RGN_AND); }

    bool operator==(const Region& other) const;

private:
    std::vector<RECT> m_rects;
};

}  // namespace corvale::gdi

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rect);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT rect);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
DWORD GetRegionData(HRGN rgn, DWORD bufferSize, LPRGNDATA data);
HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data);
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC hdc, HRGN rgn);
BOOL InvertRgn(HDC hdc, HRGN rgn);

namespace corvale::gdi {
// The region behind a handle (null when the handle is not a region).
const Region* RegionOf(HRGN rgn);
HRGN CreateRegionObject(Region region);
}  // namespace corvale::gdi
