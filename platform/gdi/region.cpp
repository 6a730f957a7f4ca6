/*
 * Keeps a region as a banded list of rectangles: ordered top to bottom, where a band is a run of
 * rectangles sharing one top and bottom, its spans run left to right, and a band identical to the
 * one directly above is merged into it. Shapes are built as one span list per pixel row and turned
 * into bands by FromRows; set operations cut both operands at every distinct top and bottom, then
 * combine each slab's spans with a sweep over x. The free functions at the end map region handles
 * to these objects through Lookup and AddHandle and report results as region complexity codes.
 */
#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_object.h"

namespace corvale::gdi {

namespace {

// A rectangle with zero or negative width or height is empty, which keeps degenerate rectangles
// out of every list.
bool RectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The spans of the band [y0, y1) of a banded rectangle list; `cursor` walks forward.
Region::Spans SpansInBand(const std::vector<RECT>& rects, std::size_t& cursor, LONG y0) {
    while (cursor < rects.size() && rects[cursor].bottom <= y0) ++cursor;
    // Rectangles ending at or above y0 are skipped for good, which holds only because Combine asks
    // for bands in increasing y0; a rectangle counts when top <= y0 < bottom.
    Region::Spans spans;
    // Stops at the first rectangle starting below y0, relying on rectangles being sorted by top.
    for (std::size_t i = cursor; i < rects.size() && rects[i].top <= y0; ++i) {
        if (rects[i].bottom > y0) spans.emplace_back(rects[i].left, rects[i].right);
    }
    return spans;
}

// Both inputs are sorted, non-overlapping spans of one band. For a = {(0,10)}, b = {(5,15)} and
// RGN_AND, the edges are {0,5,10,15}, and only [5,10) lies in both, giving {(5,10)}; RGN_OR yields
// (0,15).
Region::Spans CombineSpans(const Region::Spans& a, const Region::Spans& b, int mode) {
    // Sweep over every span edge; a point is in the result by the mode's truth table.
    std::vector<LONG> xs;
    for (auto& s : a) xs.insert(xs.end(), {s.first, s.second});
    for (auto& s : b) xs.insert(xs.end(), {s.first, s.second});
    std::sort(xs.begin(), xs.end());
    // Removing duplicates makes every interval [xs[k], xs[k+1]) non-empty, and no span edge lies
    // inside one, so testing its left end decides the whole interval.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Region::Spans out;
    std::size_t ia = 0, ib = 0;
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        LONG x = xs[k];
        while (ia < a.size() && a[ia].second <= x) ++ia;
        while (ib < b.size() && b[ib].second <= x) ++ib;
        bool inA = ia < a.size() && a[ia].first <= x;
        bool inB = ib < b.size() && b[ib].first <= x;
        bool in = false;
        switch (mode) {
            case RGN_AND: in = inA && inB; break;
            case RGN_OR: in = inA || inB; break;
            case RGN_XOR: in = inA != inB; break;
            case RGN_DIFF: in = inA && !inB; break;
            // Any other mode keeps a as it is.
            default: in = inA; break;
        }
        if (!in) continue;
        // An interval touching the previous output span extends it, so the output spans are
        // maximal.
        if (!out.empty() && out.back().second == x) out.back().second = xs[k + 1];
        else out.emplace_back(x, xs[k + 1]);
    }
    return out;
}

// Appends one band to a list, merging it into the band above when it continues it.
void AppendBand(std::vector<RECT>& rects, std::size_t& lastBandStart, LONG y0, LONG y1,
                const Region::Spans& spans) {
    // An empty band adds nothing; lastBandStart stays put, and the bottom == y0 test stops the
    // next band from merging across the gap.
    if (spans.empty()) return;
    // lastBandStart indexes the first rectangle of the latest band, so this is that band's
    // rectangle count (0 on an empty list).
    std::size_t lastCount = rects.size() - lastBandStart;
    // Merges only with a band that ends exactly at y0 and has the same spans; rows 0 and 1 both
    // {(2,8)} become one rectangle (2,0,8,2).
    if (lastCount == spans.size() && lastCount > 0 && rects[lastBandStart].bottom == y0) {
        bool same = true;
        for (std::size_t i = 0; i < lastCount && same; ++i) {
            same = rects[lastBandStart + i].left == spans[i].first && rects[lastBandStart + i].right == spans[i].second;
        }
        if (same) {
            for (std::size_t i = 0; i < lastCount; ++i) rects[lastBandStart + i].bottom = y1;
            return;
        }
    }
    lastBandStart = rects.size();
    for (auto& s : spans) rects.push_back(RECT{s.first, y0, s.second, y1});
}

}  // namespace

// An empty rectangle gives an empty region, not a zero-area rectangle.
Region::Region(const RECT& rect) {
    if (!RectEmpty(rect)) m_rects.push_back(rect);
}

// Row i covers [top+i, top+i+1); three equal rows {(0,4)} collapse into the single rectangle (0,
// top, 4, top+3).
Region Region::FromRows(LONG top, const std::vector<Spans>& rows) {
    Region result;
    std::size_t lastBandStart = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        AppendBand(result.m_rects, lastBandStart, top + static_cast<LONG>(i), top + static_cast<LONG>(i) + 1, rows[i]);
    }
    return result;
}

// The first rectangle already has the smallest top because bands are ordered, so only left, right
// and bottom are widened; an empty region gives an all-zero box.
RECT Region::Box() const {
    if (m_rects.empty()) return RECT{0, 0, 0, 0};
    RECT box = m_rects.front();
    for (const RECT& r : m_rects) {
        box.left = std::min(box.left, r.left);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

int Region::Complexity() const {
    if (m_rects.empty()) return NULLREGION;
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(LONG x, LONG y) const {
    // Bands are in order, so the first rectangle ending below y starts y's band.
    auto it = std::lower_bound(m_rects.begin(), m_rects.end(), y, [](const RECT& r, LONG yy) { return r.bottom <= yy; });
    // The scan ends once a rectangle starts below y; x is tested half-open, [left, right).
    for (; it != m_rects.end() && it->top <= y; ++it) {
        if (x >= it->left && x < it->right) return true;
    }
    return false;
}

bool Region::Intersects(const RECT& rect) const {
    if (RectEmpty(rect)) return false;
    for (const RECT& r : m_rects) {
        // Bands are ordered by top, so no later rectangle can reach into rect; touching edges do
        // not count as intersecting.
        if (r.top >= rect.bottom) break;
        if (r.bottom > rect.top && r.left < rect.right && r.right > rect.left) return true;
    }
    return false;
}

// Every rectangle moves by the same amount, so band order and merging stay intact.
void Region::Offset(LONG dx, LONG dy) {
    for (RECT& r : m_rects) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
    // Shortcuts for empty operands return an operand unchanged; for RGN_DIFF an empty a is already
    // the answer, and subtracting an empty b leaves a.
    if (mode == RGN_AND && (a.IsEmpty() || b.IsEmpty())) return Region();
    if ((mode == RGN_OR || mode == RGN_XOR) && b.IsEmpty()) return a;
    if ((mode == RGN_OR || mode == RGN_XOR) && a.IsEmpty()) return b;
    if (mode == RGN_DIFF && (a.IsEmpty() || b.IsEmpty())) return a;

    // Between two consecutive distinct tops and bottoms no rectangle edge occurs, so each slab is
    // one uniform band in both operands.
    std::vector<LONG> ys;
    ys.reserve((a.m_rects.size() + b.m_rects.size()) * 2);
    for (const RECT& r : a.m_rects) ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b.m_rects) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    std::size_t cursorA = 0, cursorB = 0, lastBandStart = 0;
    // For a = (0,0,10,10) and b = (5,5,15,15) with RGN_OR, ys = {0,5,10,15} gives bands (0,10),
    // (0,15) and (5,15).
    for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
        Spans sa = SpansInBand(a.m_rects, cursorA, ys[k]);
        Spans sb = SpansInBand(b.m_rects, cursorB, ys[k]);
        if (sa.empty() && sb.empty()) continue;
        // CombineSpans may return nothing, for example RGN_AND on disjoint spans, and AppendBand
        // then drops the slab.
        AppendBand(result.m_rects, lastBandStart, ys[k], ys[k + 1], CombineSpans(sa, sb, mode));
    }
    return result;
}

// Equal only when the rectangle lists match element by element.
bool Region::operator==(const Region& other) const {
    if (m_rects.size() != other.m_rects.size()) return false;
    return std::equal(m_rects.begin(), m_rects.end(), other.m_rects.begin(), [](const RECT& x, const RECT& y) {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    });
}

// A null from Lookup yields null, so every caller must check.
const Region* RegionOf(HRGN rgn) {
    RegionObject* object = Lookup<RegionObject>(rgn, ObjectKind::Region);
    return object ? &object->region : nullptr;
}

// Takes the region by value and moves it into a new object, which passes to the handle table
// through AddHandle.
HRGN CreateRegionObject(Region region) {
    auto object = std::make_unique<RegionObject>();
    object->region = std::move(region);
    return AddHandle<HRGN>(std::move(object));
}

// Rows of an ellipse inscribed in [left, right) x [top, bottom): a pixel belongs to it
// when its centre lies inside. Shared by elliptic and rounded-rectangle regions and the
// shape drawing code.
std::vector<Region::Spans> EllipseRows(LONG left, LONG top, LONG right, LONG bottom) {
    std::vector<Region::Spans> rows;
    // An empty or inverted box yields no rows.
    if (right <= left || bottom <= top) return rows;
    double a = (right - left) / 2.0, b = (bottom - top) / 2.0;
    double cx = left + a, cy = top + b;
    for (LONG y = top; y < bottom; ++y) {
        double dy = (y + 0.5 - cy) / b;
        double t = 1.0 - dy * dy;
        Region::Spans spans;
        if (t > 0) {
            double half = a * std::sqrt(t);
            // Pixel x is inside when its centre x+0.5 is within half of cx; ceil gives the first
            // such x, and floor(...)+1 the exclusive end. For box (0,0,4,4), row 0 has half ≈
            // 1.32, giving (1,3); row 1 has half ≈ 1.94, giving (0,4).
            LONG x0 = static_cast<LONG>(std::ceil(cx - half - 0.5));
            LONG x1 = static_cast<LONG>(std::floor(cx + half - 0.5)) + 1;
            x0 = std::max(x0, left);
            x1 = std::min(x1, right);
            if (x1 > x0) spans.emplace_back(x0, x1);
        }
        rows.push_back(std::move(spans));
    }
    // A row of a very flat ellipse may miss every centre; keep the middle row whole.
    bool any = false;
    for (auto& r : rows) any = any || !r.empty();
    // rows has at least one entry here because bottom > top.
    if (!any) rows[rows.size() / 2].emplace_back(left, right);
    return rows;
}

std::vector<Region::Spans> RoundRectRows(LONG left, LONG top, LONG right, LONG bottom, LONG ew, LONG eh) {
    // Negative sizes count by magnitude, and a corner ellipse larger than the box is clamped to
    // it.
    ew = std::min<LONG>(std::abs(ew), right - left);
    eh = std::min<LONG>(std::abs(eh), bottom - top);
    // A corner under two pixels in either direction gives plain rectangle rows.
    if (ew < 2 || eh < 2) {
        std::vector<Region::Spans> rows;
        for (LONG y = top; y < bottom; ++y) rows.push_back({{left, right}});
        return rows;
    }
    // One ew by eh ellipse at the top-left corner supplies the insets for all four corners by
    // symmetry.
    auto corner = EllipseRows(left, top, left + ew, top + eh);
    std::vector<Region::Spans> rows;
    // With eh = 4, the top rows use corner[0] and corner[1], and the bottom two rows use corner[2]
    // and corner[3]; an odd eh gives the middle row to the bottom half.
    LONG halfTop = eh / 2, halfBottom = eh - eh / 2;
    for (LONG y = top; y < bottom; ++y) {
        LONG fromTop = y - top, fromBottom = bottom - 1 - y;
        LONG x0 = left, x1 = right;
        const Region::Spans* cornerRow = nullptr;
        if (fromTop < halfTop) cornerRow = &corner[fromTop];
        else if (fromBottom < halfBottom) cornerRow = &corner[eh - 1 - fromBottom];
        if (cornerRow) {
            if (cornerRow->empty()) {
                // An empty corner row leaves a gap row in the region.
                rows.emplace_back();
                continue;
            }
            // The inset is the ellipse span's offset from the left edge, mirrored at the right
            // edge; insets that meet give an empty row.
            LONG inset = (*cornerRow)[0].first - left;
            x0 = left + inset;
            x1 = right - inset;
        }
        rows.push_back(x1 > x0 ? Region::Spans{{x0, x1}} : Region::Spans{});
    }
    return rows;
}

// Rows of polygons by the fill mode, sampling pixel centres.
std::vector<Region::Spans> PolygonRows(const std::vector<std::vector<POINT>>& polygons, int fillMode, LONG* top) {
    // Bounds span every point of every polygon; *top is set to 0 when there are no points.
    LONG minY = 0, maxY = 0;
    bool first = true;
    for (auto& poly : polygons) {
        for (auto& p : poly) {
            if (first || p.y < minY) minY = p.y;
            if (first || p.y > maxY) maxY = p.y;
            first = false;
        }
    }
    *top = minY;
    std::vector<Region::Spans> rows;
    if (first) return rows;
    // Like the display, a row is sampled on its top edge and a pixel belongs to a span
    // when its left edge lies in it: a polygon on integer corners covers whole pixels.
    for (LONG y = minY; y < maxY; ++y) {
        double sy = y;
        std::vector<std::pair<double, int>> crossings;
        for (auto& poly : polygons) {
            std::size_t n = poly.size();
            for (std::size_t i = 0; i < n; ++i) {
                POINT p = poly[i], q = poly[(i + 1) % n];
                // Horizontal edges never cross a sample line at a single x, so they are skipped.
                if (p.y == q.y) continue;
                // dir is +1 for downward edges and -1 for upward ones, summed into the winding
                // number.
                int dir = q.y > p.y ? 1 : -1;
                double y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
                // Half-open [y0, y1), so a vertex shared by two edges is crossed only once.
                if (sy < y0 || sy >= y1) continue;
                double x = p.x + (sy - p.y) * (q.x - p.x) / double(q.y - p.y);
                crossings.emplace_back(x, dir);
            }
        }
        // For the square (0,0),(4,0),(4,4),(0,4), each row y from 0 to 3 has crossings at x = 0
        // and 4, giving span (0,4) and the region (0,0,4,4).
        std::sort(crossings.begin(), crossings.end());
        Region::Spans spans;
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            // Alternate mode is inside between crossings i and i+1 for even i; winding mode is
            // inside where the running sum is nonzero.
            bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside) continue;
            // ceil keeps pixels whose left edge is at or after the crossing: crossings 1.5 and 4.0
            // give [2,4).
            LONG x0 = static_cast<LONG>(std::ceil(crossings[i].first));
            LONG x1 = static_cast<LONG>(std::ceil(crossings[i + 1].first));
            if (x1 <= x0) continue;
            // Inside intervals that overlap or touch, as adjacent winding intervals can, are
            // merged into one span.
            if (!spans.empty() && spans.back().second >= x0) spans.back().second = std::max(spans.back().second, x1);
            else spans.emplace_back(x0, x1);
        }
        rows.push_back(std::move(spans));
    }
    return rows;
}

}  // namespace corvale::gdi

using namespace corvale::gdi;

namespace {
Region* MutableRegion(HRGN rgn) {
    RegionObject* object = Lookup<RegionObject>(rgn, ObjectKind::Region);
    return object ? &object->region : nullptr;
}
// Swaps corners so that left <= right and top <= bottom: (10,5,2,1) becomes (2,1,10,5).
RECT Ordered(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return CreateRegionObject(Region(Ordered(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    // A null rect creates nothing.
    if (!rect) return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    RECT r = Ordered(left, top, right, bottom);
    return CreateRegionObject(Region::FromRows(r.top, EllipseRows(r.left, r.top, r.right, r.bottom)));
}

HRGN CreateEllipticRgnIndirect(const RECT* rect) {
    if (!rect) return nullptr;
    return CreateEllipticRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    RECT r = Ordered(left, top, right, bottom);
    return CreateRegionObject(
        Region::FromRows(r.top, RoundRectRows(r.left, r.top, r.right, r.bottom, ellipseWidth, ellipseHeight)));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    // Fewer than two points creates nothing; one polygon is forwarded with a one-entry count
    // array.
    if (!points || count < 2) return nullptr;
    INT counts[1] = {count};
    return CreatePolyPolygonRgn(points, counts, 1, fillMode);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0) return nullptr;
    std::vector<std::vector<POINT>> polys;
    for (int i = 0; i < polygons; ++i) {
        // A polygon with fewer than two points rejects the whole call; polygons are read back to
        // back from one array.
        if (counts[i] < 2) return nullptr;
        polys.emplace_back(points, points + counts[i]);
        points += counts[i];
    }
    LONG top = 0;
    auto rows = PolygonRows(polys, fillMode, &top);
    return CreateRegionObject(Region::FromRows(top, rows));
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    Region* region = MutableRegion(rgn);
    if (!region) return FALSE;
    *region = Region(Ordered(left, top, right, bottom));
    return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    Region* out = MutableRegion(dest);
    const Region* a = RegionOf(src1);
    // The range test treats RGN_AND through RGN_COPY as consecutive values.
    if (!out || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    // RGN_COPY never reads src2, so src2 may be any handle.
    if (mode == RGN_COPY) {
        *out = *a;
        return out->Complexity();
    }
    const Region* b = RegionOf(src2);
    if (!b) return ERROR;
    *out = Region::Combine(*a, *b, mode);
    return out->Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    Region* region = MutableRegion(rgn);
    if (!region) return ERROR;
    region->Offset(dx, dy);
    return region->Complexity();
}

int GetRgnBox(HRGN rgn, LPRECT rect) {
    const Region* region = RegionOf(rgn);
    if (!region || !rect) return ERROR;
    *rect = region->Box();
    return region->Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    const Region* region = RegionOf(rgn);
    return region && region->Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
    const Region* region = RegionOf(rgn);
    if (!region || !rect) return FALSE;
    // An inverted rect is tested as its reordered box.
    return region->Intersects(Ordered(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    const Region* ra = RegionOf(a);
    const Region* rb = RegionOf(b);
    if (!ra || !rb) return ERROR;
    return *ra == *rb ? TRUE : FALSE;
}

DWORD GetRegionData(HRGN rgn, DWORD bufferSize, LPRGNDATA data) {
    const Region* region = RegionOf(rgn);
    if (!region) return 0;
    DWORD rectBytes = static_cast<DWORD>(region->Rects().size() * sizeof(RECT));
    DWORD needed = kRgnDataHeaderSize + rectBytes;
    // A null buffer asks for the size only; a buffer too small gets 0 and nothing is written.
    if (!data) return needed;
    if (bufferSize < needed) return 0;
    data->rdh.dwSize = kRgnDataHeaderSize;
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(region->Rects().size());
    data->rdh.nRgnSize = rectBytes;
    data->rdh.rcBound = region->Box();
    // Rectangles are copied as stored, in band order.
    if (rectBytes) std::memcpy(data->Buffer, region->Rects().data(), rectBytes);
    return needed;
}

HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data) {
    // Transforms are not used by the program; a region with one would be wrong, so refuse.
    if (xform || !data || size < kRgnDataHeaderSize) return nullptr;
    if (data->rdh.dwSize < kRgnDataHeaderSize || data->rdh.iType != RDH_RECTANGLES) return nullptr;
    // 64-bit arithmetic keeps a huge nCount from wrapping the size check.
    std::uint64_t needed = data->rdh.dwSize + std::uint64_t(data->rdh.nCount) * sizeof(RECT);
    if (needed > size) return nullptr;
    Region result;
    // Rectangles start at dwSize, not at a fixed header size.
    const char* bytes = reinterpret_cast<const char*>(data) + data->rdh.dwSize;
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        RECT r;
        // memcpy reads each rectangle without assuming alignment.
        std::memcpy(&r, bytes + i * sizeof(RECT), sizeof(RECT));
        // ORing each rectangle in turns input in any order, overlapping or empty, into a merged
        // banded region.
        result = Region::Combine(result, Region(r), RGN_OR);
    }
    return CreateRegionObject(std::move(result));
}
