/*
 * Draws GDI lines, shapes, region fills, single pixels and blits in software onto a DC's canvas of
 * 32-bit pixels, with colour in the low 24 bits and the canvas alpha ORed into the top byte. Each
 * entry point resolves its HDC, opens a Drawing whose CanvasAccess holds the canvas for the call,
 * and converts logical coordinates to canvas pixels through the DC's mapping plus its origin.
 * Shapes and wide pens become Regions that PaintRegion or FillCanvasRegion write through
 * ApplyRop3, with BrushPainter supplying the pattern operand; thin pens plot pixel by pixel, and
 * the DC's style position carries dash patterns across calls. Every write is limited to the DC's
 * clip through ForClipped or ClipContains. Blits go through Blit, which reads sources with
 * SourceReader, samples with SampleMap and snapshots the canvas when source and destination share
 * pixels. The alpha blending, transparent copy and gradient functions are also registered as an
 * emulated Msimg32.dll module.
 */
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>

#include "platform/core/module_api.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/pixel_rows.h"

namespace corvale::gdi {

// Evaluates a ternary raster code bitwise on 24-bit colours. Bit i of the code is the result for
// pattern bit (i & 4), source bit (i & 2) and destination bit (i & 1). The listed cases are fast
// paths for frequent codes, and the default loop ORs in the term of every set bit. For 0xCC the
// set bits are 2, 3, 6 and 7, each with i & 2 set, so the loop would also give plain S. The final
// mask keeps the top byte zero so callers can OR in the canvas alpha.
std::uint32_t ApplyRop3(BYTE rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    std::uint32_t r;
    switch (rop) {
        case 0x00: r = 0; break;
        case 0xFF: r = 0xFFFFFF; break;
        case 0xCC: r = s; break;
        case 0xF0: r = p; break;
        case 0xAA: r = d; break;
        case 0x55: r = ~d; break;
        case 0x33: r = ~s; break;
        case 0x0F: r = ~p; break;
        case 0x88: r = s & d; break;
        case 0xEE: r = s | d; break;
        case 0x66: r = s ^ d; break;
        case 0x44: r = s & ~d; break;
        case 0x11: r = ~(s | d); break;
        case 0xC0: r = p & s; break;
        case 0xBB: r = ~s | d; break;
        case 0xFB: r = p | ~s | d; break;
        case 0x5A: r = p ^ d; break;
        case 0xA0: r = p & d; break;
        case 0xFA: r = p | d; break;
        case 0xB8: r = (s & d) | (~s & p); break;
        case 0xE2: r = (s & p) | (~s & d); break;
        default: {
            r = 0;
            for (int i = 0; i < 8; ++i) {
                if (!(rop & (1 << i))) continue;
                r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
            }
            break;
        }
    }
    return r & 0xFFFFFFu;
}

// Turns a binary raster mode into the ternary code that ignores the source. The mode minus one is
// a 4-bit table whose bit (P << 1 | D) is the result, and each of the 8 ternary bits copies the
// table entry for its own P and D bits, so S never matters. Example: mode 13 gives table 12, which
// has bits 2 and 3 set (P set), so ternary bits 4 to 7 are set. That is 0xF0, the pattern-copy
// code the fill fast paths look for.
BYTE Rop3FromRop2(int rop2) {
    int table = (rop2 - 1) & 0xF;  // bit (P << 1 | D) gives the result
    BYTE rop3 = 0;
    for (int i = 0; i < 8; ++i) {
        int p = (i >> 2) & 1, d = i & 1;
        if ((table >> ((p << 1) | d)) & 1) rop3 |= static_cast<BYTE>(1 << i);
    }
    return rop3;
}

namespace {

// Whether pixel (x, y) of the 8 by 8 hatch cell is drawn. Row 7, column 7, the diagonal x == y and
// the anti-diagonal x + y == 7 combine according to the hatch style. An unknown style draws no
// lines, leaving only the background.
bool HatchBit(int hatch, int x, int y) {
    bool horizontal = y == 7, vertical = x == 7, forward = x == y, backward = x + y == 7;
    switch (hatch) {
        case HS_HORIZONTAL: return horizontal;
        case HS_VERTICAL: return vertical;
        case HS_FDIAGONAL: return forward;
        case HS_BDIAGONAL: return backward;
        case HS_CROSS: return horizontal || vertical;
        case HS_DIAGCROSS: return forward || backward;
        default: return false;
    }
}

// Remainder in [0, m) even for negative a, so patterns tile to the left of and above the brush
// origin: Mod(-3, 8) is 5 where % alone gives -3.
int Mod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

// True when the code's result depends on S. It compares each bit with the bit two places up, which
// has the same P and D with S flipped; mask 0x33 selects the bits with S clear. For 0xF0 the
// shifted XOR is 0xCC, masked to 0, so no source is read; for 0xCC it is 0x33.
bool UsesSource(BYTE rop) { return (((rop >> 2) ^ rop) & 0x33) != 0; }
// The same test for P, on bits four apart. 0x55 gives 0x50 & 0x0F = 0, so inverting needs no
// brush, while 0xF0 gives 0x0F.
bool UsesPattern(BYTE rop) { return (((rop >> 4) ^ rop) & 0x0F) != 0; }

}  // namespace

// Resolves a brush once per drawing call into canvas colours and a pattern origin, so that Sample
// is cheap per pixel. A missing or BS_NULL brush sets null and leaves every other member at its
// default. The origin adds the DC's canvas origin to the brush origin, so patterns line up in
// canvas pixels.
BrushPainter::BrushPainter(DCObject* dc, BrushObject* b, const Canvas& canvas) : brush(b) {
    mono = canvas.mono;
    if (!b || b->style == BS_NULL) {
        null = true;
        return;
    }
    const DCState& s = dc->state;
    orgX = dc->origin.x + s.brushOrigin.x;
    orgY = dc->origin.y + s.brushOrigin.y;
    COLORREF color = b->Color();
    // The stock DC brush paints with the DC's current brush colour instead of its own stored
    // colour.
    if (b == Lookup<BrushObject>(StockObject(DC_BRUSH), ObjectKind::Brush)) color = s.dcBrushColor;
    switch (b->style) {
        case BS_SOLID:
            solid = true;
            solidRgb = CanvasColor(canvas, color);
            break;
        // Hatch lines take the brush colour. The gaps take the background colour, unless the
        // background mode is transparent, in which case Sample leaves them untouched.
        case BS_HATCHED:
            fore = CanvasColor(canvas, color);
            back = CanvasColor(canvas, s.bkColor);
            backTransparent = s.bkMode == TRANSPARENT;
            break;
        // Pattern brushes: monochrome patterns use the DC's text colour for 0 bits and its
        // background colour for 1 bits, as Sample applies them. A pattern with no width or height
        // behaves like a null brush.
        default:
            fore = CanvasColor(canvas, s.textColor);
            back = CanvasColor(canvas, s.bkColor);
            if (b->patternWidth <= 0 || b->patternHeight <= 0) null = true;
            break;
    }
}

// Gives the brush colour at canvas pixel (x, y) in *rgb. It returns false when the pixel should be
// left alone: a null brush or a transparent hatch gap. Hatches repeat every 8 pixels and patterns
// every patternWidth by patternHeight, both counted from the brush origin.
bool BrushPainter::Sample(int x, int y, std::uint32_t* rgb) const {
    if (null) return false;
    if (solid) {
        *rgb = solidRgb;
        return true;
    }
    if (brush->style == BS_HATCHED) {
        if (HatchBit(brush->hatch, Mod(x - orgX, 8), Mod(y - orgY, 8))) {
            *rgb = fore;
            return true;
        }
        if (backTransparent) return false;
        *rgb = back;
        return true;
    }
    int px = Mod(x - orgX, brush->patternWidth), py = Mod(y - orgY, brush->patternHeight);
    // Row-major index into the pattern. px and py are already wrapped into range by Mod, so the
    // index stays below width times height.
    std::size_t index = static_cast<std::size_t>(py) * brush->patternWidth + px;
    if (brush->monoPattern) {
        *rgb = brush->monoBits[index] ? back : fore;
    } else {
        // On a monochrome canvas a colour pattern pixel goes through MonoPixel, like other colours
        // written there.
        std::uint32_t p = brush->pattern[index];
        *rgb = mono ? MonoPixel(p) : p;
    }
    return true;
}

namespace {

// Calls f(a, b) for each piece [a, b) of the span [x0, x1) on row y that lies inside a clip
// rectangle. It binary-searches for the first rectangle whose bottom is below y, then walks on
// while tops are at or above y. This relies on the region keeping its rectangles in rows ordered
// by y. An empty or inverted span calls nothing.
template <typename F>
void ForClipped(const Region& clip, int y, int x0, int x1, F&& f) {
    const auto& rects = clip.Rects();
    auto it = std::lower_bound(rects.begin(), rects.end(), y, [](const RECT& r, int yy) { return r.bottom <= yy; });
    for (; it != rects.end() && it->top <= y; ++it) {
        int a = std::max<int>(x0, it->left), b = std::min<int>(x1, it->right);
        if (a < b) f(a, b);
    }
}

// One-pixel clip test through ForClipped, used by the per-pixel writers PlotPixel, SetPixel,
// GetPixel and GradientFill.
bool ClipContains(const Region& clip, int x, int y) {
    bool inside = false;
    ForClipped(clip, y, x, x + 1, [&](int, int) { inside = true; });
    return inside;
}

}  // namespace

// Applies rop3 to pixels [x0, x1) of canvas row y inside the clip, with the brush as P. S is
// always 0 here, so codes that read the source see black. Rows outside the canvas are skipped;
// columns are limited only by the clip.
void PaintSpan(DCObject* dc, const Canvas& canvas, int y, int x0, int x1, const BrushPainter& painter, BYTE rop3) {
    // A null brush can still take part when the code ignores P, as inversion does.
    if (painter.null && UsesPattern(rop3)) return;
    if (y < 0 || y >= canvas.height) return;
    const Region& clip = ClipOf(dc, canvas);
    std::uint32_t* row = canvas.Row(y);
    ForClipped(clip, y, x0, x1, [&](int a, int b) {
        // Pattern copy with a solid brush is a plain fill of the clipped piece.
        if (painter.solid && rop3 == 0xF0) {
            FillPixels(row + a, static_cast<std::size_t>(b - a), painter.solidRgb | canvas.alpha);
            return;
        }
        for (int x = a; x < b; ++x) {
            std::uint32_t p = 0;
            // Pixels where Sample declines, such as transparent hatch gaps, keep their old value.
            if (UsesPattern(rop3) && !painter.Sample(x, y, &p)) continue;
            row[x] = ApplyRop3(rop3, p, 0, row[x] & 0xFFFFFFu) | canvas.alpha;
        }
    });
}

// Fills every row of a region with the brush, clamping rows to the canvas. The painter is built
// once and shared by all rows.
void PaintRegion(DCObject* dc, const Canvas& canvas, const Region& area, BrushObject* brush, BYTE rop3) {
    BrushPainter painter(dc, brush, canvas);
    if (painter.null && UsesPattern(rop3)) return;
    for (const RECT& r : area.Rects()) {
        for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, canvas.height); ++y)
            PaintSpan(dc, canvas, y, r.left, r.right, painter, rop3);
    }
}

}  // namespace corvale::gdi

using namespace corvale::gdi;

namespace {

// One drawing call's view of its DC: the canvas, kept in step with DIB bits.
struct Drawing {
    // The CanvasAccess lives as long as the Drawing, so each entry point holds the canvas for the
    // whole call.
    explicit Drawing(DCObject* d) : dc(d), access(d) {}
    DCObject* dc;
    CanvasAccess access;
    const Canvas& canvas() const { return access.canvas(); }
    bool Valid() const { return access.Valid(); }
    // Logical point to canvas pixel: the DC's mapping gives device units, then the DC's origin
    // within the canvas is added.
    POINT ToCanvas(POINT logical) const {
        POINT p = ToDevice(dc->state, logical);
        return POINT{p.x + dc->origin.x, p.y + dc->origin.y};
    }
    // The same for rectangles; the origin is added to the corners exactly as RectToDevice returns
    // them.
    RECT RectToCanvas(const RECT& logical) const {
        RECT r = RectToDevice(dc->state, logical);
        return RECT{r.left + dc->origin.x, r.top + dc->origin.y, r.right + dc->origin.x, r.bottom + dc->origin.y};
    }
    const Region& Clip() const { return ClipOf(dc, canvas()); }
};

// A solid painter for pens and plain colours.
struct SolidBrush {
    BrushObject object;
    // A brush object held by value, so a plain colour can go through PaintRegion. Pointers to
    // object are valid only while this value lives.
    SolidBrush(COLORREF color) {
        object.style = BS_SOLID;
        object.color = color;
    }
};

// ---- Pens ----

struct PenTraits {
    // The defaults describe the null pen; PenOf fills in the rest only for a real pen.
    bool null = true;
    // True when the pen is more than one pixel wide after scaling. A wide pen selects the
    // region-based stroke paths.
    bool wide = false;
    // Set for PS_INSIDEFRAME, which keeps a wide pen within the shape's bounding box in DrawShape.
    bool insideFrame = false;
    // Width in device pixels, never below 1.
    int width = 1;
    COLORREF color = 0;
    UINT kind = PS_SOLID;
    UINT endcap = PS_ENDCAP_ROUND;
    bool geometricStyled = false;  // an extended geometric pen with a dash style
};

// Reads the selected pen into device terms. Cosmetic extended pens are always one pixel wide. Any
// other pen's width is scaled through the mapping and raised to at least 1, so a width of 0 draws
// one pixel.
PenTraits PenOf(DCObject* dc) {
    PenTraits traits;
    PenObject* pen = SelectedPen(dc);
    if (!pen || pen->Kind() == PS_NULL) return traits;
    traits.null = false;
    traits.kind = pen->Kind();
    traits.color = pen->color;
    // The stock DC pen draws with the DC's pen colour.
    if (pen == Lookup<PenObject>(StockObject(DC_PEN), ObjectKind::Pen)) traits.color = dc->state.dcPenColor;
    traits.insideFrame = traits.kind == PS_INSIDEFRAME;
    traits.endcap = pen->style & PS_ENDCAP_MASK;
    bool cosmetic = pen->extended && !pen->Geometric();
    traits.width = cosmetic ? 1 : std::max(1, ScaleX(dc->state, pen->width));
    traits.wide = traits.width > 1;
    traits.geometricStyled = pen->extended && pen->Geometric() &&
                             (traits.kind == PS_DASH || traits.kind == PS_DOT || traits.kind == PS_DASHDOT ||
                              traits.kind == PS_DASHDOTDOT);
    return traits;
}

// Dash patterns of styled cosmetic pens in pixels: on, off, on, off...
const std::vector<int>& DashPattern(UINT kind) {
    // DashOn needs a non-empty pattern, so StrokePolyline checks for this empty solid one before
    // calling it.
    static const std::vector<int> solid{};
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    static const std::vector<int> alternate{1, 1};
    switch (kind) {
        case PS_DASH: return dash;
        case PS_DOT: return dot;
        case PS_DASHDOT: return dashDot;
        case PS_DASHDOTDOT: return dashDotDot;
        case PS_ALTERNATE: return alternate;
        default: return solid;
    }
}

// Whether pixel number position along a styled line is drawn. The position wraps around the
// pattern's total length and falls into an on piece (even index) or an off piece (odd index). With
// {18, 6}, position 20 passes the 18 on pixels and lands 2 into the off piece, so it is off.
// Position 25 wraps to 1 and is on.
bool DashOn(const std::vector<int>& pattern, int position) {
    int total = 0;
    for (int v : pattern) total += v;
    int at = position % total;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (at < pattern[i]) return i % 2 == 0;
        at -= pattern[i];
    }
    return true;
}

// Writes one pen pixel through the raster code, with rgb as P, after checking the canvas bounds
// and the clip. Each pixel costs a clip search.
void PlotPixel(const Drawing& d, int x, int y, std::uint32_t rgb, BYTE rop3) {
    const Canvas& c = d.canvas();
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) return;
    if (!ClipContains(d.Clip(), x, y)) return;
    std::uint32_t& px = c.Row(y)[x];
    px = ApplyRop3(rop3, rgb, 0, px & 0xFFFFFFu) | c.alpha;
}

// The pixels of a line from a to b, without b, Bresenham's way.
template <typename F>
void WalkLine(POINT a, POINT b, F&& plot) {
    // Error-term Bresenham: err tracks dx + dy with dy negative, and each step moves in x, y or
    // both depending on 2 * err. When a == b nothing is plotted. Leaving out b lets joined
    // segments share their meeting point without drawing it twice, which matters for XOR modes.
    // From (0,0) to (3,1) it plots (0,0), (1,0) and (2,1).
    int x = a.x, y = a.y;
    int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    while (x != b.x || y != b.y) {
        plot(x, y);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Rows of a convex or concave polygon given in floating point, sampling pixel centres.
Region PolygonRegionF(const std::vector<std::pair<double, double>>& pts) {
    // Fewer than three points give an empty region.
    if (pts.size() < 3) return Region();
    double minY = pts[0].second, maxY = pts[0].second;
    for (auto& p : pts) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    LONG top = static_cast<LONG>(std::floor(minY));
    LONG bottom = static_cast<LONG>(std::ceil(maxY));
    std::vector<Region::Spans> rows;
    for (LONG y = top; y < bottom; ++y) {
        // Each row is sampled at its pixel centre.
        double sy = y + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            auto p = pts[i], q = pts[(i + 1) % pts.size()];
            if (p.second == q.second) continue;
            double y0 = std::min(p.second, q.second), y1 = std::max(p.second, q.second);
            // Edges are half-open in y, [low, high), so a vertex shared by two edges counts once.
            // Horizontal edges, skipped above, add no crossings.
            if (sy < y0 || sy >= y1) continue;
            xs.push_back(p.first + (sy - p.second) * (q.first - p.first) / (q.second - p.second));
        }
        // Sorted crossings pair up into inside spans, which is even-odd filling.
        std::sort(xs.begin(), xs.end());
        Region::Spans spans;
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // A pixel is inside when its centre lies at or right of the left crossing and left of
            // the right crossing. A left crossing of 2.3 gives ceil(1.8) = 2, whose centre is 2.5.
            // A right crossing of 5.5 gives an end of 5, so pixel 5, with its centre exactly on
            // the edge, is left out.
            LONG x0 = static_cast<LONG>(std::ceil(xs[i] - 0.5));
            LONG x1 = static_cast<LONG>(std::ceil(xs[i + 1] - 0.5));
            if (x1 > x0) spans.emplace_back(x0, x1);
        }
        rows.push_back(std::move(spans));
    }
    return Region::FromRows(top, rows);
}

// A width-by-width circle whose box starts width / 2 left of and above the centre: width 5 at x 10
// spans columns 8 to 12.
Region Disc(POINT centre, int width) {
    LONG left = centre.x - width / 2, top = centre.y - width / 2;
    return Region::FromRows(top, EllipseRows(left, top, left + width, top + width));
}

// The pixels a wide pen covers along a segment, caps included.
Region ThickSegment(POINT a, POINT b, int width, UINT endcap) {
    // Works on pixel centres. The quadrilateral is the segment widened by half the width on each
    // side along the normal (nx, ny), and also lengthened by half the width at both ends for
    // square caps. Example: (0,0) to (10,0) at width 4 with flat caps gives centres y from -1.5 to
    // 2.5, which PolygonRegionF turns into rows -2 to 1 and columns 0 to 9.
    double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
    double len = std::hypot(bx - ax, by - ay);
    double half = width / 2.0;
    Region result;
    if (len > 0) {
        double ux = (bx - ax) / len, uy = (by - ay) / len;
        double ext = endcap == PS_ENDCAP_SQUARE ? half : 0.0;
        double sx = ax - ux * ext, sy = ay - uy * ext, ex = bx + ux * ext, ey = by + uy * ext;
        double nx = -uy * half, ny = ux * half;
        result = PolygonRegionF({{sx + nx, sy + ny}, {ex + nx, ey + ny}, {ex - nx, ey - ny}, {sx - nx, sy - ny}});
    }
    // Round caps add a disc at each end. A zero-length segment has no quadrilateral, so discs
    // alone make it visible whatever the cap.
    if (endcap == PS_ENDCAP_ROUND || len == 0) {
        result = Region::Combine(result, Disc(a, width), RGN_OR);
        result = Region::Combine(result, Disc(b, width), RGN_OR);
    }
    return result;
}

// Fills a canvas region with one colour through the raster code, the colour acting as P.
void FillCanvasRegion(const Drawing& d, const Region& area, COLORREF color, BYTE rop3) {
    SolidBrush brush(color);
    PaintRegion(d.dc, d.canvas(), area, &brush.object, rop3);
}

// Dashes of a wide geometric pen, in pen widths: on, off, on, off...
const std::vector<int>& GeometricDashPattern(UINT kind) {
    static const std::vector<int> dash{3, 1};
    static const std::vector<int> dot{1, 1};
    static const std::vector<int> dashDot{3, 1, 1, 1};
    static const std::vector<int> dashDotDot{3, 1, 1, 1, 1, 1};
    switch (kind) {
        case PS_DASH: return dash;
        case PS_DOT: return dot;
        case PS_DASHDOT: return dashDot;
        default: return dashDotDot;
    }
}

// The pixels of the "on" pieces along the whole polyline, the pattern running on
// across corners; every dash gets the pen's end caps.
Region DashedThickPolyline(const std::vector<POINT>& pts, std::size_t segments, const PenTraits& pen) {
    // part indexes the pattern, and left is the length still to run in that part, in pixels
    // (pattern entry times pen width).
    const std::vector<int>& pattern = GeometricDashPattern(pen.kind);
    std::size_t part = 0;
    double left = pattern[0] * static_cast<double>(pen.width);  // of the current part
    Region area;
    for (std::size_t i = 0; i < segments; ++i) {
        POINT a = pts[i], b = pts[(i + 1) % pts.size()];
        double len = std::hypot(double(b.x - a.x), double(b.y - a.y));
        double at = 0;
        // Each segment is cut at pattern boundaries, and each on piece (even part) becomes its own
        // capped thick segment. With width 3 and PS_DASH the pieces run 9 pixels on and 3 off.
        while (at < len) {
            double step = std::min(left, len - at);
            if (part % 2 == 0) {
                // Maps a distance along the segment to the nearest pixel.
                auto point = [&](double t) {
                    return POINT{static_cast<LONG>(std::lround(a.x + (b.x - a.x) * t / len)),
                                 static_cast<LONG>(std::lround(a.y + (b.y - a.y) * t / len))};
                };
                area = Region::Combine(area, ThickSegment(point(at), point(at + step), pen.width, pen.endcap), RGN_OR);
            }
            at += step;
            left -= step;
            // The tolerance absorbs floating-point rounding, so a part that is used up exactly
            // advances instead of leaving a tiny leftover piece.
            if (left <= 1e-9) {
                part = (part + 1) % pattern.size();
                left = pattern[part] * static_cast<double>(pen.width);
            }
        }
    }
    return area;
}

// Draws the segments of a polyline (canvas points) with the DC's pen.
void StrokePolyline(Drawing& d, const std::vector<POINT>& pts, bool closed) {
    PenTraits pen = PenOf(d.dc);
    if (pen.null || pts.size() < 2) return;
    BYTE rop = Rop3FromRop2(d.dc->state.rop2);
    const Canvas& c = d.canvas();
    // Closed polylines add the segment from the last point back to the first.
    std::size_t segments = closed ? pts.size() : pts.size() - 1;
    // Wide pens build one region for the whole polyline and fill it once, so overlapping corners
    // are painted a single time. With an XOR mode, painting them twice would cancel out.
    if (pen.wide && pen.geometricStyled) {
        FillCanvasRegion(d, DashedThickPolyline(pts, segments, pen), pen.color, rop);
        return;
    }
    if (pen.wide) {
        Region area;
        for (std::size_t i = 0; i < segments; ++i)
            area = Region::Combine(area, ThickSegment(pts[i], pts[(i + 1) % pts.size()], pen.width, pen.endcap), RGN_OR);
        FillCanvasRegion(d, area, pen.color, rop);
        return;
    }
    // Thin pens plot pixel by pixel with the cosmetic dash pattern. Gaps get the background colour
    // only in opaque background mode.
    std::uint32_t fore = CanvasColor(c, pen.color);
    std::uint32_t back = CanvasColor(c, d.dc->state.bkColor);
    bool opaqueGaps = d.dc->state.bkMode == OPAQUE;
    const std::vector<int>& pattern = DashPattern(pen.kind);
    // The style position lives in the DC, so consecutive LineTo calls continue one dash pattern.
    // MoveToEx, Polyline and PolyPolygon reset it to 0.
    int& position = d.dc->stylePosition;
    for (std::size_t i = 0; i < segments; ++i) {
        WalkLine(pts[i], pts[(i + 1) % pts.size()], [&](int x, int y) {
            bool on = pattern.empty() || DashOn(pattern, position);
            ++position;
            if (on) PlotPixel(d, x, y, fore, rop);
            else if (opaqueGaps) PlotPixel(d, x, y, back, rop);
        });
    }
}

}  // namespace

// Sets the current point in logical units without drawing. The old point is returned through
// previous when given.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.current;
    dc->state.current = POINT{x, y};
    dc->stylePosition = 0;
    return TRUE;
}

// Draws from the current point to (x, y), leaving out the end pixel, then makes (x, y) current
// even when the canvas is not valid.
BOOL LineTo(HDC hdc, int x, int y) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    {
        Drawing d(dc);
        if (d.Valid()) StrokePolyline(d, {d.ToCanvas(dc->state.current), d.ToCanvas(POINT{x, y})}, false);
    }
    dc->state.current = POINT{x, y};
    return TRUE;
}

// Needs at least two points. All points are converted to canvas pixels first and stroked as one
// open polyline, so wide pens join without overlap and the dash pattern starts over. It neither
// uses nor moves the current point.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !points || count < 2) return FALSE;
    Drawing d(dc);
    if (!d.Valid()) return TRUE;
    std::vector<POINT> pts;
    for (int i = 0; i < count; ++i) pts.push_back(d.ToCanvas(points[i]));
    dc->stylePosition = 0;
    StrokePolyline(d, pts, false);
    return TRUE;
}

// Chains LineTo from the current point through each point in turn, so the dash pattern runs on and
// the current point ends at the last point. Zero points succeed without drawing. Each segment is
// stroked separately, so corners of wide pens are painted once per segment.
BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !points) return FALSE;
    for (DWORD i = 0; i < count; ++i) LineTo(hdc, points[i].x, points[i].y);
    return TRUE;
}

// Draws each polyline in turn from consecutive runs of points. It stops with FALSE at the first
// run Polyline rejects, such as one with fewer than two points, and runs drawn before it stay
// drawn.
BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
    if (!points || !counts) return FALSE;
    for (DWORD i = 0; i < polylines; ++i) {
        if (!Polyline(hdc, points, static_cast<int>(counts[i]))) return FALSE;
        points += counts[i];
    }
    return TRUE;
}

namespace {

// Outline and interior of a shape whose rows come from `rowsOf(l, t, r, b)`, with the
// pen inside the bounding box the way the shape calls draw it.
template <typename RowsOf>
BOOL DrawShape(HDC hdc, int left, int top, int right, int bottom, RowsOf&& rowsOf) {
    // Fills the shape's interior with the selected brush and its outline ring with the pen colour,
    // both through the DC's binary raster mode.
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    Drawing d(dc);
    if (!d.Valid()) return TRUE;
    RECT r = d.RectToCanvas(RECT{left, top, right, bottom});
    PenTraits pen = PenOf(dc);
    BYTE rop = Rop3FromRop2(dc->state.rop2);
    // Returns an empty region for a box with no width or height, so rowsOf never sees an empty
    // box.
    auto shape = [&](LONG l, LONG t, LONG rr, LONG b) {
        if (rr <= l || b <= t) return Region();
        return Region::FromRows(t, rowsOf(l, t, rr, b));
    };
    if (pen.null) {
        // Without a pen the filled area loses its right column and bottom row.
        Region inside = shape(r.left, r.top, r.right - 1, r.bottom - 1);
        PaintRegion(dc, d.canvas(), inside, SelectedBrush(dc), rop);
        return TRUE;
    }
    // A wide pen that is not inside-frame grows the box around the nominal edge, with the extra
    // pixel at the top-left for even widths. Width 5 extends 2 each way; width 4 extends 2 left
    // and up and 1 right and down.
    int w = pen.width;
    RECT outer = r;
    if (w > 1 && !pen.insideFrame) {
        outer = RECT{r.left - w / 2, r.top - w / 2, r.right + (w - 1) / 2, r.bottom + (w - 1) / 2};
    }
    Region outerArea = shape(outer.left, outer.top, outer.right, outer.bottom);
    // The interior is the same shape shrunk by the pen width on every side, and the ring outerArea
    // minus inner gets the pen. Rectangle(0, 0, 10, 10) with a 1-pixel pen fills pixels 1 to 8
    // with the brush and draws the border on pixels 0 and 9.
    Region inner = shape(outer.left + w, outer.top + w, outer.right - w, outer.bottom - w);
    // A null brush paints nothing here when the raster code reads the pattern.
    PaintRegion(dc, d.canvas(), inner, SelectedBrush(dc), rop);
    FillCanvasRegion(d, Region::Combine(outerArea, inner, RGN_DIFF), pen.color, rop);
    return TRUE;
}

// b - t identical rows of the single span [l, r). Callers pass non-empty boxes.
std::vector<Region::Spans> RectRows(LONG l, LONG t, LONG r, LONG b) {
    return std::vector<Region::Spans>(static_cast<std::size_t>(b - t), Region::Spans{{l, r}});
}

}  // namespace

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return DrawShape(hdc, left, top, right, bottom, RectRows);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return DrawShape(hdc, left, top, right, bottom, EllipseRows);
}

// The corner ellipse sizes are scaled to device units here, because DrawShape converts only the
// bounding box.
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    int ew = ScaleX(dc->state, ellipseWidth), eh = ScaleY(dc->state, ellipseHeight);
    return DrawShape(hdc, left, top, right, bottom,
                     [&](LONG l, LONG t, LONG r, LONG b) { return RoundRectRows(l, t, r, b, ew, eh); });
}

namespace {

// The part of an ellipse's rows between two radial directions, counter-clockwise on
// the screen from start to end; `mode` 0 arc, 1 pie, 2 chord.
BOOL DrawArcShape(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, int mode) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    Drawing d(dc);
    if (!d.Valid()) return TRUE;
    RECT r = d.RectToCanvas(RECT{left, top, right, bottom});
    // Boxes under 2 pixels in either direction draw nothing and still succeed.
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
    POINT ps = d.ToCanvas(POINT{xs, ys}), pe = d.ToCanvas(POINT{xe, ye});
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // Angles are measured from the box centre to the centre of each given pixel, with y flipped so
    // that a positive angle turns counter-clockwise on the screen. The points only set directions
    // and need not lie on the ellipse.
    double a0 = std::atan2(cy - (ps.y + 0.5), (ps.x + 0.5) - cx);
    double a1 = std::atan2(cy - (pe.y + 0.5), (pe.x + 0.5) - cx);
    bool clockwise = dc->state.arcDirection == AD_CLOCKWISE;
    // Tells whether a point's angle falls in the swept range. Clockwise mode swaps the ends, so
    // the sweep still runs counter-clockwise from from to to. Adding 4π before fmod keeps both
    // differences positive. Equal start and end directions give a span of 0, which counts as the
    // whole ellipse.
    auto inRange = [&](double x, double y) {
        double a = std::atan2(cy - y, x - cx);
        double from = clockwise ? a1 : a0, to = clockwise ? a0 : a1;
        double span = std::fmod(to - from + 4 * M_PI, 2 * M_PI);
        double at = std::fmod(a - from + 4 * M_PI, 2 * M_PI);
        if (span == 0) return true;
        return at <= span;
    };
    // Chords keep the side of the chord line that holds the arc.
    double ex0 = cx + std::cos(a0) * (r.right - r.left), ey0 = cy - std::sin(a0) * (r.bottom - r.top);
    double ex1 = cx + std::cos(a1) * (r.right - r.left), ey1 = cy - std::sin(a1) * (r.bottom - r.top);
    // Rebuilds a region pixel by pixel over its bounding box, keeping pixels inside the angle
    // range or on one side of the line through the two far points. Runs of kept pixels merge into
    // spans. The cost grows with the area of the box.
    auto filter = [&](const Region& area, bool chordSide) {
        std::vector<Region::Spans> rows;
        RECT box = area.Box();
        for (LONG y = box.top; y < box.bottom; ++y) {
            Region::Spans spans;
            for (LONG x = box.left; x < box.right; ++x) {
                if (!area.Contains(x, y)) continue;
                bool keep;
                if (chordSide) {
                    double side = (ex1 - ex0) * (y + 0.5 - ey0) - (ey1 - ey0) * (x + 0.5 - ex0);
                    // The sign of the cross product picks a side. Clockwise arcs keep the opposite
                    // side because their sweep runs the other way.
                    keep = clockwise ? side <= 0 : side >= 0;
                } else {
                    keep = inRange(x + 0.5, y + 0.5);
                }
                if (!keep) continue;
                if (!spans.empty() && spans.back().second == x) spans.back().second = x + 1;
                else spans.emplace_back(x, x + 1);
            }
            rows.push_back(std::move(spans));
        }
        return Region::FromRows(box.top, rows);
    };
    PenTraits pen = PenOf(dc);
    BYTE rop = Rop3FromRop2(dc->state.rop2);
    // With no pen the ring is empty, because inner equals outer.
    int w = pen.null ? 0 : pen.width;
    Region outer = Region::FromRows(r.top, EllipseRows(r.left, r.top, r.right, r.bottom));
    Region inner = w ? Region::FromRows(r.top + w, EllipseRows(r.left + w, r.top + w, r.right - w, r.bottom - w)) : outer;
    // Pies fill the angle range and chords fill one side of the line; a plain arc fills nothing.
    if (mode != 0) PaintRegion(dc, d.canvas(), filter(inner, mode == 2), SelectedBrush(dc), rop);
    if (pen.null) return TRUE;
    // The pen ring is always cut by angle, so the outline follows only the swept part of the
    // ellipse.
    FillCanvasRegion(d, filter(Region::Combine(outer, inner, RGN_DIFF), false), pen.color, rop);
    POINT centre{static_cast<LONG>(cx), static_cast<LONG>(cy)};
    // Maps a direction to the pixel on the ellipse edge. The radius reaches the centre of the last
    // pixel, and subtracting half a pixel turns that centre back into a pixel index.
    auto rim = [&](double a) {
        return POINT{static_cast<LONG>(std::lround(cx + std::cos(a) * (r.right - r.left - 1) / 2.0 - 0.5)),
                     static_cast<LONG>(std::lround(cy - std::sin(a) * (r.bottom - r.top - 1) / 2.0 - 0.5))};
    };
    // A pie adds the two radii as one open polyline and a chord adds the straight edge, both drawn
    // with the full pen.
    if (mode == 1) StrokePolyline(d, {rim(a0), centre, rim(a1)}, false);
    if (mode == 2) StrokePolyline(d, {rim(a0), rim(a1)}, false);
    return TRUE;
}

}  // namespace

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawArcShape(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, 0);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawArcShape(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, 1);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawArcShape(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, 2);
}

// The single-polygon form of PolyPolygon. Fewer than two points fail.
BOOL Polygon(HDC hdc, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    INT counts[1] = {count};
    return PolyPolygon(hdc, points, counts, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !points || !counts || polygons <= 0) return FALSE;
    Drawing d(dc);
    if (!d.Valid()) return TRUE;
    std::vector<std::vector<POINT>> polys;
    // All points are converted before anything is drawn, so a run of fewer than two points fails
    // without painting anything.
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2) return FALSE;
        std::vector<POINT> poly;
        for (int k = 0; k < counts[i]; ++k) poly.push_back(d.ToCanvas(points[k]));
        points += counts[i];
        polys.push_back(std::move(poly));
    }
    LONG top = 0;
    // One fill covers all polygons, so the DC's polygon fill mode decides how overlaps between
    // them fill.
    auto rows = PolygonRows(polys, dc->state.polyFillMode, &top);
    BYTE rop = Rop3FromRop2(dc->state.rop2);
    PaintRegion(dc, d.canvas(), Region::FromRows(top, rows), SelectedBrush(dc), rop);
    // Each outline is drawn over the fill as a closed polyline, with its own dash pattern start.
    for (auto& poly : polys) {
        dc->stylePosition = 0;
        StrokePolyline(d, poly, true);
    }
    return TRUE;
}

namespace {

// Resolves a brush handle for the fill calls. Any other value is looked up as a brush object, and
// a failed lookup yields null.
BrushObject* BrushFromHandle(HBRUSH brush, SolidBrush& sysColor) {
    // Small values stand for a system colour plus one, as window classes give them.
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(brush);
    // A handle value of 6, for instance, paints system colour 5. The returned pointer then points
    // into the caller's sysColor and is valid only while that lives.
    if (value > 0 && value <= 64) {
        sysColor.object.color = SysColor(static_cast<int>(value) - 1);
        return &sysColor.object;
    }
    return Lookup<BrushObject>(brush, ObjectKind::Brush);
}

// A rectangle in logical units to canvas pixels, without reordering in the text mode:
// an inverted rectangle fills nothing there.
bool CanvasRect(const Drawing& d, const RECT* rect, RECT* out) {
    // Converts a logical rectangle to canvas pixels; callers skip drawing when it returns false
    // but still report success.
    if (!rect) return false;
    if (d.dc->state.mapMode == MM_TEXT) {
        *out = RECT{rect->left, rect->top, rect->right, rect->bottom};
        POINT shift = d.ToCanvas(POINT{0, 0});
        out->left += shift.x;
        out->right += shift.x;
        out->top += shift.y;
        out->bottom += shift.y;
    } else {
        *out = d.RectToCanvas(*rect);
    }
    return out->left < out->right && out->top < out->bottom;
}

// Paints a canvas rectangle with a brush and a raster code, limited to the clip. The paint lambda
// applies the same per-pixel rule as PaintSpan, over whole rectangles.
void FillWithBrush(Drawing& d, const RECT& r, BrushObject* brush, BYTE rop) {
    BrushPainter painter(d.dc, brush, d.canvas());
    if (painter.null && UsesPattern(rop)) return;
    const Canvas& c = d.canvas();
    auto paint = [&](const RECT& part) {
        for (LONG y = part.top; y < part.bottom; ++y) {
            std::uint32_t* row = c.Row(y);
            if (painter.solid && rop == 0xF0) {
                FillPixels(row + part.left, static_cast<std::size_t>(part.right - part.left), painter.solidRgb | c.alpha);
                continue;
            }
            for (LONG x = part.left; x < part.right; ++x) {
                std::uint32_t p = 0;
                if (UsesPattern(rop) && !painter.Sample(x, y, &p)) continue;
                row[x] = ApplyRop3(rop, p, 0, row[x] & 0xFFFFFFu) | c.alpha;
            }
        }
    };
    const std::vector<RECT>& clip = d.Clip().Rects();
    if (clip.size() == 1) {
        // The usual clip, one rectangle: no region is built for the intersection.
        RECT part{std::max(r.left, clip[0].left), std::max(r.top, clip[0].top), std::min(r.right, clip[0].right),
                  std::min(r.bottom, clip[0].bottom)};
        if (part.left < part.right && part.top < part.bottom) paint(part);
        return;
    }
    // With a clip of several rectangles, the intersection is built once and each resulting
    // rectangle is painted.
    Region area = d.Clip().Intersect(r);
    for (const RECT& part : area.Rects()) paint(part);
}

}  // namespace

// Always uses pattern copy, whatever the DC's raster mode. Returns success even when nothing lands
// on the canvas.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brushHandle) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !rect) return FALSE;
    SolidBrush sysColor(0);
    BrushObject* brush = BrushFromHandle(brushHandle, sysColor);
    if (!brush) return FALSE;
    Drawing d(dc);
    RECT r;
    if (d.Valid() && CanvasRect(d, rect, &r)) FillWithBrush(d, r, brush, 0xF0);
    return TRUE;
}

// Draws a border one logical unit thick, at least one pixel in each direction, as the rectangle
// minus its inset.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brushHandle) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !rect) return FALSE;
    SolidBrush sysColor(0);
    BrushObject* brush = BrushFromHandle(brushHandle, sysColor);
    if (!brush) return FALSE;
    Drawing d(dc);
    RECT r;
    if (!d.Valid() || !CanvasRect(d, rect, &r)) return TRUE;
    int wx = std::max(1, ScaleX(dc->state, 1)), wy = std::max(1, ScaleY(dc->state, 1));
    Region frame = Region::Combine(Region(r), Region(RECT{r.left + wx, r.top + wy, r.right - wx, r.bottom - wy}), RGN_DIFF);
    for (const RECT& part : frame.Rects()) FillWithBrush(d, part, brush, 0xF0);
    return TRUE;
}

// Code 0x55 is NOT D. It reads no pattern, so no brush is needed.
BOOL InvertRect(HDC hdc, const RECT* rect) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !rect) return FALSE;
    Drawing d(dc);
    RECT r;
    if (d.Valid() && CanvasRect(d, rect, &r)) FillWithBrush(d, r, nullptr, 0x55);
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !rect) return FALSE;
    Drawing d(dc);
    RECT r;
    if (!d.Valid() || !CanvasRect(d, rect, &r)) return TRUE;
    // Every other pixel of the one-pixel frame is inverted, so drawing twice restores it.
    auto dot = [&](int x, int y) {
        // 0x5A XORs the pattern with the destination, so white as P flips every bit.
        if (((x + y) & 1) == 0) PlotPixel(d, x, y, 0xFFFFFF, 0x5A);
    };
    // The top and bottom rows cover the full width, and the side loops skip those rows so corners
    // are not flipped twice. A rectangle one pixel high or wide draws its single row or column
    // once.
    for (LONG x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
}

// Writes the colour directly, ignoring the raster mode, and only inside the canvas and the clip.
// Returns the colour as stored after CanvasColor, or CLR_INVALID when nothing is written.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return CLR_INVALID;
    Drawing d(dc);
    if (!d.Valid()) return CLR_INVALID;
    POINT p = d.ToCanvas(POINT{x, y});
    const Canvas& c = d.canvas();
    if (p.x < 0 || p.y < 0 || p.x >= c.width || p.y >= c.height || !ClipContains(d.Clip(), p.x, p.y)) return CLR_INVALID;
    std::uint32_t rgb = CanvasColor(c, color);
    c.Row(p.y)[p.x] = rgb | c.alpha;
    return ColorFromPixel(rgb);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

// Pixels outside the canvas or the clip read as CLR_INVALID.
COLORREF GetPixel(HDC hdc, int x, int y) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return CLR_INVALID;
    Drawing d(dc);
    // The access is marked read-only before the canvas is first used, since this call only reads.
    d.access.ReadOnly();
    if (!d.Valid()) return CLR_INVALID;
    POINT p = d.ToCanvas(POINT{x, y});
    const Canvas& c = d.canvas();
    if (p.x < 0 || p.y < 0 || p.x >= c.width || p.y >= c.height || !ClipContains(d.Clip(), p.x, p.y)) return CLR_INVALID;
    return ColorFromPixel(c.Row(p.y)[p.x]);
}

// The ternary code is bits 16 to 23 of rop. Codes that read a source fail because there is none.
// The converted rectangle is checked for being non-empty before filling.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    BYTE code = static_cast<BYTE>(rop >> 16);
    if (UsesSource(code)) return FALSE;
    Drawing d(dc);
    if (!d.Valid()) return TRUE;
    RECT r = d.RectToCanvas(RECT{x, y, x + width, y + height});
    if (r.left < r.right && r.top < r.bottom) FillWithBrush(d, r, SelectedBrush(dc), code);
    return TRUE;
}

namespace {

// Reads source pixels in the destination's terms: monochrome sources take the
// destination's text (0) and background (1) colours; colour sources going to a
// monochrome destination become white where they match the source's background colour.
struct SourceReader {
    // text and back are destination canvas colours. sourceBack is the source DC's background as a
    // raw pixel, for comparison with raw source pixels.
    SourceReader(DCObject* dstDc, const Canvas& dst, DCObject* srcDc, const Canvas& src) : source(src) {
        toColour = src.mono && !dst.mono;
        toMono = !src.mono && dst.mono;
        text = CanvasColor(dst, dstDc->state.textColor);
        back = CanvasColor(dst, dstDc->state.bkColor);
        sourceBack = PixelFromColor(srcDc->state.bkColor) & 0xFFFFFFu;
    }
    // A nonzero monochrome pixel takes the destination's background colour and zero takes its text
    // colour. On a monochrome destination only an exact match with the source background becomes
    // white; everything else becomes black.
    std::uint32_t Convert(std::uint32_t raw) const {
        std::uint32_t rgb = raw & 0xFFFFFFu;
        if (toColour) return rgb ? back : text;
        if (toMono) return rgb == sourceBack ? 0xFFFFFFu : 0u;
        return rgb;
    }
    bool Converts() const { return toColour || toMono; }
    Canvas source;
    bool toColour = false;
    bool toMono = false;
    std::uint32_t text = 0, back = 0, sourceBack = 0;
};

// A copy of part of a canvas, so that a blit within one canvas reads unchanged pixels.
struct CanvasCopy {
    std::vector<std::uint32_t> pixels;
    Canvas canvas;
    // Copies every row into a packed buffer whose stride equals the width. A copy of the canvas
    // description then points at that buffer, keeping size, mono and alpha.
    CanvasCopy(const Canvas& from) {
        pixels.resize(static_cast<std::size_t>(from.width) * from.height);
        for (int y = 0; y < from.height; ++y)
            std::copy_n(from.Row(y), from.width, pixels.data() + static_cast<std::size_t>(y) * from.width);
        canvas = from;
        canvas.base = pixels.data();
        canvas.stride = from.width;
    }
};

struct BlitGeometry {
    RECT dest;          // canvas pixels, ordered
    // Set when source and destination run in opposite directions along x, so columns are read in
    // reverse; mirrorY does the same for rows.
    bool mirrorX = false;
    bool mirrorY = false;
    RECT src;           // source canvas pixels, ordered
};

// Where each destination column or row reads in the source, for nearest sampling.
std::vector<int> SampleMap(int destLength, int srcStart, int srcLength, bool mirror) {
    std::vector<int> map(static_cast<std::size_t>(destLength));
    for (int i = 0; i < destLength; ++i) {
        int k = static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * srcLength) / (2 * destLength));
        if (mirror) k = srcLength - 1 - k;
        map[i] = srcStart + k;
    }
    return map;
}

// The general blit: every destination pixel in the clip takes rop(P, S, D), with S
// sampled nearest from the source rectangle (or averaged when halftoning a shrink),
// and an optional monochrome mask choosing between two codes.
BOOL Blit(DCObject* dst, const RECT& destLogical, DCObject* src, const RECT& srcLogical, DWORD rop, const Canvas* mask,
          POINT maskOrigin, BYTE backgroundRop) {
    // The ternary code is bits 16 to 23 of rop. A mask whose background code reads the source
    // needs a source as well.
    BYTE code = static_cast<BYTE>(rop >> 16);
    bool needSource = UsesSource(code) || (mask && UsesSource(backgroundRop));
    if (needSource && !src) return FALSE;
    Drawing d(dst);
    if (!d.Valid()) return TRUE;
    POINT a = d.ToCanvas(POINT{destLogical.left, destLogical.top});
    POINT b = d.ToCanvas(POINT{destLogical.right, destLogical.bottom});
    BlitGeometry geometry;
    // The destination is ordered from its converted corners. A flip on one rectangle but not the
    // other mirrors the copy.
    geometry.dest = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    bool destFlipX = b.x < a.x, destFlipY = b.y < a.y;
    const Canvas& dc = d.canvas();
    // Without a source, the blit is a brush fill of the destination rectangle.
    if (!needSource) {
        FillWithBrush(d, geometry.dest, SelectedBrush(dst), code);
        return TRUE;
    }
    std::optional<CanvasAccess> srcAccess;
    Canvas sc;
    // A blit within one DC reuses the destination canvas instead of opening a second access.
    if (src == dst) {
        sc = dc;
    } else {
        srcAccess.emplace(src);
        srcAccess->ReadOnly();
        sc = srcAccess->canvas();
    }
    if (!sc.Valid()) return FALSE;
    // The source corners use the source DC's own mapping and origin.
    POINT sa = ToDevice(src->state, POINT{srcLogical.left, srcLogical.top});
    POINT sb = ToDevice(src->state, POINT{srcLogical.right, srcLogical.bottom});
    sa.x += src->origin.x;
    sa.y += src->origin.y;
    sb.x += src->origin.x;
    sb.y += src->origin.y;
    geometry.src = RECT{std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::max(sa.x, sb.x), std::max(sa.y, sb.y)};
    geometry.mirrorX = destFlipX != (sb.x < sa.x);
    geometry.mirrorY = destFlipY != (sb.y < sa.y);
    int dw = geometry.dest.right - geometry.dest.left, dh = geometry.dest.bottom - geometry.dest.top;
    int sw = geometry.src.right - geometry.src.left, sh = geometry.src.bottom - geometry.src.top;
    // Empty rectangles succeed without drawing.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;

    std::optional<CanvasCopy> copy;
    // When both canvases share pixels, the source is snapshotted, so overlapping copies read
    // pixels as they were before the call.
    if (sc.base == dc.base) {
        copy.emplace(sc);
        sc = copy->canvas;
    }
    SourceReader reader(dst, dc, src, sc);
    bool stretch = dw != sw || dh != sh;
    if (!stretch && !mask && code == 0xCC && !reader.Converts() && !geometry.mirrorX && !geometry.mirrorY) {
        const Region& clip = d.Clip();
        // Plain copies: whole spans at once.
        for (int j = 0; j < dh; ++j) {
            int y = geometry.dest.top + j, sy = geometry.src.top + j;
            if (y < 0 || y >= dc.height || sy < 0 || sy >= sc.height) continue;
            std::uint32_t* row = dc.Row(y);
            const std::uint32_t* srow = sc.Row(sy);
            // shift maps a destination column to its source column, and x0 and x1 keep source
            // columns within [0, sc.width). With src.left 5 and dest.left 0, shift is 5 and
            // columns stop at sc.width - 5. Rows outside either canvas are skipped.
            int shift = geometry.src.left - geometry.dest.left;
            int x0 = std::max<int>(geometry.dest.left, -shift), x1 = std::min<int>(geometry.dest.right, sc.width - shift);
            ForClipped(clip, y, x0, x1, [&](int a, int b) {
                CopyPixels(row + a, srow + a + shift, static_cast<std::size_t>(b - a), dc.alpha);
            });
        }
        return TRUE;
    }
    BrushPainter painter(dst, SelectedBrush(dst), dc);
    std::vector<int> xs = SampleMap(dw, geometry.src.left, sw, geometry.mirrorX);
    std::vector<int> ys = SampleMap(dh, geometry.src.top, sh, geometry.mirrorY);
    int mode = dst->state.stretchMode;
    // Cell sampling applies only when shrinking along some axis and the stretch mode is not
    // COLORONCOLOR. Otherwise each destination pixel takes its nearest source pixel.
    bool combine = stretch && (sw > dw || sh > dh) && mode != COLORONCOLOR;
    // rawCopy copies source pixels unchanged, top byte included, and is taken only when the
    // destination has no fixed alpha.
    bool rawCopy = code == 0xCC && !mask && !reader.Converts() && dc.alpha == 0 && !combine;

    auto sourceAt = [&](int i, int j) -> std::uint32_t {
        int sx = xs[i], sy = ys[j];
        if (!combine) return reader.Convert(sc.Row(sy)[sx]);
        // Shrinking: several source pixels meet in one destination pixel.
        int x0 = geometry.src.left + static_cast<int>(std::int64_t(i) * sw / dw);
        int x1 = std::max(x0 + 1, geometry.src.left + static_cast<int>(std::int64_t(i + 1) * sw / dw));
        int y0 = geometry.src.top + static_cast<int>(std::int64_t(j) * sh / dh);
        int y1 = std::max(y0 + 1, geometry.src.top + static_cast<int>(std::int64_t(j + 1) * sh / dh));
        if (geometry.mirrorX) std::tie(x0, x1) = std::pair(2 * geometry.src.left + sw - x1, 2 * geometry.src.left + sw - x0);
        if (geometry.mirrorY) std::tie(y0, y1) = std::pair(2 * geometry.src.top + sh - y1, 2 * geometry.src.top + sh - y0);
        std::uint32_t andAll = 0xFFFFFF, orAll = 0;
        unsigned sumR = 0, sumG = 0, sumB = 0, n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (x < 0 || y < 0 || x >= sc.width || y >= sc.height) continue;
                std::uint32_t v = reader.Convert(sc.Row(y)[x]);
                andAll &= v;
                orAll |= v;
                sumR += (v >> 16) & 0xFF;
                sumG += (v >> 8) & 0xFF;
                sumB += v & 0xFF;
                ++n;
            }
        }
        // BLACKONWHITE ANDs the cell and WHITEONBLACK ORs it; other modes average each channel. A
        // cell entirely outside the source gives black.
        if (mode == BLACKONWHITE) return andAll;
        if (mode == WHITEONBLACK) return orAll;
        if (!n) return 0;
        return ((sumR / n) << 16) | ((sumG / n) << 8) | (sumB / n);
    };

    const Region& clip = d.Clip();
    for (int j = 0; j < dh; ++j) {
        int y = geometry.dest.top + j;
        if (y < 0 || y >= dc.height) continue;
        int sy = ys[j];
        if (sy < 0 || sy >= sc.height) continue;
        std::uint32_t* row = dc.Row(y);
        ForClipped(clip, y, geometry.dest.left, geometry.dest.right, [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
                int i = x - geometry.dest.left;
                int sx = xs[i];
                if (sx < 0 || sx >= sc.width) continue;
                if (rawCopy) {
                    row[x] = sc.Row(sy)[sx];
                    continue;
                }
                BYTE useRop = code;
                if (mask) {
                    // Mask pixels line up with destination offsets, starting from the mask origin
                    // in mask bitmap pixels. A point outside the mask counts as background and
                    // uses backgroundRop.
                    int mx = maskOrigin.x + i, my = maskOrigin.y + j;
                    bool fore = mx >= 0 && my >= 0 && mx < mask->width && my < mask->height &&
                                (mask->Row(my)[mx] & 0xFFFFFFu) != 0;
                    useRop = fore ? code : backgroundRop;
                }
                std::uint32_t s = sourceAt(i, j);
                std::uint32_t p = 0;
                // Pixels the brush declines are left alone, as in the fills. Source rows or
                // columns outside the source also leave the destination unchanged.
                if (UsesPattern(useRop) && !painter.Sample(x, y, &p)) continue;
                // A plain source copy writes the converted source pixel with the canvas alpha.
                if (useRop == 0xCC) row[x] = s | dc.alpha;
                else row[x] = ApplyRop3(useRop, p, s, row[x] & 0xFFFFFFu) | dc.alpha;
            }
        });
    }
    return TRUE;
}

}  // namespace

// A source handle that does not resolve to a DC fails. A null source is allowed, and Blit rejects
// it only for codes that read a source.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    DCObject* dst = DCOf(dest);
    if (!dst) return FALSE;
    DCObject* source = src ? DCOf(src) : nullptr;
    if (src && !source) return FALSE;
    // Both rectangles are in their own DC's logical units; when the two mappings
    // differ the copy stretches, as documented.
    RECT destRect{x, y, x + width, y + height};
    RECT srcRect{xSrc, ySrc, xSrc + width, ySrc + height};
    return Blit(dst, destRect, source, srcRect, rop, nullptr, POINT{0, 0}, 0);
}

// Negative sizes on either side mirror the copy through Blit's flip handling.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    DCObject* dst = DCOf(dest);
    if (!dst) return FALSE;
    DCObject* source = src ? DCOf(src) : nullptr;
    if (src && !source) return FALSE;
    return Blit(dst, RECT{x, y, x + width, y + height}, source, RECT{xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight},
                rop, nullptr, POINT{0, 0}, 0);
}

// The low three bytes of rop4 form the foreground raster operation, from which Blit takes bits 16
// to 23. The top byte is the background code, used where mask pixels are zero. Without a mask this
// is a plain BitBlt with the foreground operation. Only one-bit bitmaps are accepted as masks.
BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP maskHandle,
             int xMask, int yMask, DWORD rop4) {
    DCObject* dst = DCOf(dest);
    if (!dst) return FALSE;
    DCObject* source = src ? DCOf(src) : nullptr;
    DWORD foreground = rop4 & 0x00FFFFFFu;
    BYTE background = static_cast<BYTE>(rop4 >> 24);
    if (!maskHandle) return BitBlt(dest, x, y, width, height, src, xSrc, ySrc, foreground);
    BitmapObject* mask = Lookup<BitmapObject>(maskHandle, ObjectKind::Bitmap);
    if (!mask || mask->bitsPixel != 1) return FALSE;
    Canvas maskCanvas = mask->GetCanvas();
    return Blit(dst, RECT{x, y, x + width, y + height}, source, RECT{xSrc, ySrc, xSrc + width, ySrc + height},
                foreground, &maskCanvas, POINT{xMask, yMask}, background);
}

// Blends a source rectangle over the destination with nearest sampling. It uses either one
// constant alpha or per-pixel premultiplied alpha scaled by the constant. Negative sizes fail
// instead of mirroring, and only source-over is supported.
BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    DCObject* dst = DCOf(dest);
    DCObject* source = DCOf(src);
    if (!dst || !source || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
    if (blend.BlendOp != AC_SRC_OVER) return FALSE;
    Drawing d(dst);
    if (!d.Valid()) return TRUE;
    std::optional<CanvasAccess> srcAccess;
    Canvas sc;
    if (source == dst) {
        sc = d.canvas();
    } else {
        srcAccess.emplace(source);
        srcAccess->ReadOnly();
        sc = srcAccess->canvas();
    }
    if (!sc.Valid()) return FALSE;
    RECT dr = d.RectToCanvas(RECT{x, y, x + width, y + height});
    POINT s0 = ToDevice(source->state, POINT{xSrc, ySrc});
    POINT s1 = ToDevice(source->state, POINT{xSrc + srcWidth, ySrc + srcHeight});
    RECT sr{s0.x + source->origin.x, s0.y + source->origin.y, s1.x + source->origin.x, s1.y + source->origin.y};
    // A source rectangle outside the source bitmap is an error, as documented.
    if (sr.left < 0 || sr.top < 0 || sr.right > sc.width || sr.bottom > sc.height) return FALSE;
    int dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
    std::optional<CanvasCopy> copy;
    if (sc.base == d.canvas().base) {
        copy.emplace(sc);
        sc = copy->canvas;
    }
    // Because the source rectangle lies inside the bitmap, every mapped row and column is a valid
    // source pixel.
    std::vector<int> xs = SampleMap(dw, sr.left, sw, false), ys = SampleMap(dh, sr.top, sh, false);
    const Canvas& c = d.canvas();
    unsigned constant = blend.SourceConstantAlpha;
    bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    for (int j = 0; j < dh; ++j) {
        int yy = dr.top + j;
        if (yy < 0 || yy >= c.height) continue;
        std::uint32_t* row = c.Row(yy);
        const std::uint32_t* srow = sc.Row(ys[j]);
        ForClipped(d.Clip(), yy, dr.left, dr.right, [&](int x0, int x1) {
            for (int xx = x0; xx < x1; ++xx) {
                std::uint32_t s = srow[xs[xx - dr.left]], t = row[xx];
                std::uint32_t out = 0;
                if (perPixel) {
                    // Source colours are premultiplied by their alpha.
                    unsigned sa = ((s >> 24) * constant + 127) / 255;
                    for (int shift = 0; shift < 32; shift += 8) {
                        unsigned sv = ((s >> shift) & 0xFF) * constant / 255;
                        unsigned dv = (t >> shift) & 0xFF;
                        unsigned v = sv + (dv * (255 - sa) + 127) / 255;
                        out |= std::min(v, 255u) << shift;
                    }
                } else {
                    // Without per-pixel alpha, each byte is a rounded weighted mean of source and
                    // destination by the constant. Constant 128 with source 255 and destination 0
                    // gives (32640 + 127) / 255 = 128.
                    for (int shift = 0; shift < 32; shift += 8) {
                        unsigned sv = (s >> shift) & 0xFF, dv = (t >> shift) & 0xFF;
                        unsigned v = (sv * constant + dv * (255 - constant) + 127) / 255;
                        out |= v << shift;
                    }
                }
                // A canvas with fixed alpha keeps its alpha byte opaque. Monochrome canvases pass
                // the result through MonoPixel.
                if (c.alpha) out |= 0xFF000000u;
                row[xx] = c.mono ? MonoPixel(out & 0xFFFFFFu) | c.alpha : out;
            }
        });
    }
    return TRUE;
}

// Copies with nearest sampling, skipping source pixels equal to the transparent colour. The
// comparison uses the raw source pixel before SourceReader converts it. Non-positive sizes fail.
// The source rectangle need not fit the bitmap, because samples outside it are skipped.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent) {
    DCObject* dst = DCOf(dest);
    DCObject* source = DCOf(src);
    if (!dst || !source || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    Drawing d(dst);
    if (!d.Valid()) return TRUE;
    std::optional<CanvasAccess> srcAccess;
    Canvas sc;
    if (source == dst) {
        sc = d.canvas();
    } else {
        srcAccess.emplace(source);
        srcAccess->ReadOnly();
        sc = srcAccess->canvas();
    }
    if (!sc.Valid()) return FALSE;
    std::optional<CanvasCopy> copy;
    if (sc.base == d.canvas().base) {
        copy.emplace(sc);
        sc = copy->canvas;
    }
    RECT dr = d.RectToCanvas(RECT{x, y, x + width, y + height});
    POINT s0 = ToDevice(source->state, POINT{xSrc, ySrc});
    POINT s1 = ToDevice(source->state, POINT{xSrc + srcWidth, ySrc + srcHeight});
    RECT sr{s0.x + source->origin.x, s0.y + source->origin.y, s1.x + source->origin.x, s1.y + source->origin.y};
    int dw = dr.right - dr.left, dh = dr.bottom - dr.top, sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return TRUE;
    SourceReader reader(dst, d.canvas(), source, sc);
    std::uint32_t key = PixelFromColor(transparent) & 0xFFFFFFu;
    std::vector<int> xs = SampleMap(dw, sr.left, sw, false), ys = SampleMap(dh, sr.top, sh, false);
    const Canvas& c = d.canvas();
    for (int j = 0; j < dh; ++j) {
        int yy = dr.top + j;
        if (yy < 0 || yy >= c.height || ys[j] < 0 || ys[j] >= sc.height) continue;
        std::uint32_t* row = c.Row(yy);
        const std::uint32_t* srow = sc.Row(ys[j]);
        ForClipped(d.Clip(), yy, dr.left, dr.right, [&](int x0, int x1) {
            for (int xx = x0; xx < x1; ++xx) {
                int sx = xs[xx - dr.left];
                if (sx < 0 || sx >= sc.width) continue;
                std::uint32_t raw = srow[sx] & 0xFFFFFFu;
                if (raw == key) continue;
                row[xx] = reader.Convert(raw) | c.alpha;
            }
        });
    }
    return TRUE;
}

BOOL GradientFill(HDC hdc, PTRIVERTEX vertices, ULONG vertexCount, PVOID mesh, ULONG meshCount, ULONG mode) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !vertices || !mesh) return FALSE;
    Drawing d(dc);
    if (!d.Valid()) return TRUE;
    const Canvas& c = d.canvas();
    // Only the high byte of each 16-bit channel counts: 0xFF00 gives 255.
    auto channel = [](COLOR16 v) { return static_cast<double>(v >> 8); };
    // Writes one pixel inside the canvas and the clip, ignoring the raster mode. Alpha comes from
    // the gradient unless the canvas has fixed alpha.
    auto put = [&](int x, int y, double r, double g, double b, double a) {
        if (x < 0 || y < 0 || x >= c.width || y >= c.height || !ClipContains(d.Clip(), x, y)) return;
        std::uint32_t rgb = (static_cast<std::uint32_t>(std::lround(r)) << 16) |
                            (static_cast<std::uint32_t>(std::lround(g)) << 8) | static_cast<std::uint32_t>(std::lround(b));
        std::uint32_t alpha = c.alpha ? c.alpha : static_cast<std::uint32_t>(std::lround(a)) << 24;
        c.Row(y)[x] = (c.mono ? MonoPixel(rgb) : rgb) | alpha;
    };
    if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
        auto* rects = static_cast<GRADIENT_RECT*>(mesh);
        for (ULONG m = 0; m < meshCount; ++m) {
            // Vertex indices are checked per mesh, so a bad one fails after earlier meshes have
            // already been drawn.
            if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) return FALSE;
            TRIVERTEX v0 = vertices[rects[m].UpperLeft], v1 = vertices[rects[m].LowerRight];
            POINT p0 = d.ToCanvas(POINT{v0.x, v0.y}), p1 = d.ToCanvas(POINT{v1.x, v1.y});
            // Corners are put in order, but colours swap only along the gradient's own axis, so
            // the colour given for the left or top edge stays there.
            if (p1.x < p0.x) {
                std::swap(p0.x, p1.x);
                if (mode == GRADIENT_FILL_RECT_H) std::swap(v0, v1);
            }
            if (p1.y < p0.y) {
                std::swap(p0.y, p1.y);
                if (mode == GRADIENT_FILL_RECT_V) std::swap(v0, v1);
            }
            bool horizontal = mode == GRADIENT_FILL_RECT_H;
            int steps = horizontal ? p1.x - p0.x : p1.y - p0.y;
            for (int y = p0.y; y < p1.y; ++y) {
                for (int x = p0.x; x < p1.x; ++x) {
                    // t runs from 0 to (steps - 1) / steps. A gradient 4 pixels wide uses 0, 0.25,
                    // 0.5 and 0.75, so the far colour is approached but never reached.
                    double t = steps > 0 ? double(horizontal ? x - p0.x : y - p0.y) / steps : 0;
                    put(x, y, channel(v0.Red) + t * (channel(v1.Red) - channel(v0.Red)),
                        channel(v0.Green) + t * (channel(v1.Green) - channel(v0.Green)),
                        channel(v0.Blue) + t * (channel(v1.Blue) - channel(v0.Blue)),
                        channel(v0.Alpha) + t * (channel(v1.Alpha) - channel(v0.Alpha)));
                }
            }
        }
        return TRUE;
    }
    if (mode == GRADIENT_FILL_TRIANGLE) {
        auto* tris = static_cast<GRADIENT_TRIANGLE*>(mesh);
        for (ULONG m = 0; m < meshCount; ++m) {
            ULONG idx[3] = {tris[m].Vertex1, tris[m].Vertex2, tris[m].Vertex3};
            TRIVERTEX v[3];
            POINT p[3];
            for (int k = 0; k < 3; ++k) {
                if (idx[k] >= vertexCount) return FALSE;
                v[k] = vertices[idx[k]];
                p[k] = d.ToCanvas(POINT{v[k].x, v[k].y});
            }
            double area = double(p[1].x - p[0].x) * (p[2].y - p[0].y) - double(p[2].x - p[0].x) * (p[1].y - p[0].y);
            // Degenerate triangles are skipped. area also divides the weights below.
            if (area == 0) continue;
            LONG top = 0;
            auto rows = PolygonRows({{p[0], p[1], p[2]}}, ALTERNATE, &top);
            for (std::size_t j = 0; j < rows.size(); ++j) {
                int y = top + static_cast<int>(j);
                for (auto& span : rows[j]) {
                    for (int x = span.first; x < span.second; ++x) {
                        // Weights are taken at the pixel's top-left corner, since the two
                        // half-pixel terms cancel.
                        double px = x + 0.5 - 0.5, py = y + 0.5 - 0.5;
                        // w1 is the first vertex's weight: the signed area of the triangle
                        // opposite it divided by the whole area. w3 follows because the weights
                        // sum to 1.
                        double w1 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
                        double w2 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
                        double w3 = 1 - w1 - w2;
                        auto mix = [&](COLOR16 TRIVERTEX::*f) {
                            // Pixels from the row scan can lie slightly outside the exact
                            // triangle, giving weights outside [0, 1]. Clamping keeps each channel
                            // in byte range.
                            return std::clamp(w1 * channel(v[0].*f) + w2 * channel(v[1].*f) + w3 * channel(v[2].*f), 0.0, 255.0);
                        };
                        put(x, y, mix(&TRIVERTEX::Red), mix(&TRIVERTEX::Green), mix(&TRIVERTEX::Blue), mix(&TRIVERTEX::Alpha));
                    }
                }
            }
        }
        return TRUE;
    }
    // Any other mode fails.
    return FALSE;
}

// ---- Regions drawn on a DC ----

namespace {
// Shifts a region by the DC's canvas origin only; the mapping mode is not applied.
Region RegionToCanvas(DCObject* dc, const Region& logical) {
    // Region coordinates are device units.
    Region r = logical;
    r.Offset(dc->origin.x, dc->origin.y);
    return r;
}
}  // namespace

// Pattern copy with the given brush or system colour, whatever the DC's raster mode.
BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brushHandle) {
    DCObject* dc = DCOf(hdc);
    const Region* region = RegionOf(rgn);
    SolidBrush sysColor(0);
    BrushObject* brush = BrushFromHandle(brushHandle, sysColor);
    if (!dc || !region || !brush) return FALSE;
    Drawing d(dc);
    if (d.Valid()) PaintRegion(dc, d.canvas(), RegionToCanvas(dc, *region), brush, 0xF0);
    return TRUE;
}

// Uses the selected brush and the DC's binary raster mode.
BOOL PaintRgn(HDC hdc, HRGN rgn) {
    DCObject* dc = DCOf(hdc);
    const Region* region = RegionOf(rgn);
    if (!dc || !region) return FALSE;
    Drawing d(dc);
    if (d.Valid()) PaintRegion(dc, d.canvas(), RegionToCanvas(dc, *region), SelectedBrush(dc), Rop3FromRop2(dc->state.rop2));
    return TRUE;
}

// Code 0x55 inverts the destination and needs no brush.
BOOL InvertRgn(HDC hdc, HRGN rgn) {
    DCObject* dc = DCOf(hdc);
    const Region* region = RegionOf(rgn);
    if (!dc || !region) return FALSE;
    Drawing d(dc);
    if (d.Valid()) PaintRegion(dc, d.canvas(), RegionToCanvas(dc, *region), nullptr, 0x55);
    return TRUE;
}

// Width and height are in region units, with no mapping applied. The work grows with width plus
// height, one region combine per shift.
BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brushHandle, int width, int height) {
    DCObject* dc = DCOf(hdc);
    const Region* region = RegionOf(rgn);
    SolidBrush sysColor(0);
    BrushObject* brush = BrushFromHandle(brushHandle, sysColor);
    if (!dc || !region || !brush || width <= 0 || height <= 0) return FALSE;
    // The frame is the region minus the region shrunk by the frame's width and height:
    // a pixel stays inside only if its neighbours that far away are inside too.
    Region shrunk = *region;
    // Example: a rectangle over columns 0 to 9 with width 2 is intersected with shifts of ±1 and
    // ±2 and keeps columns 2 to 7. The frame is then columns 0, 1, 8 and 9.
    for (int k = 1; k <= width; ++k) {
        for (int dx : {-k, k}) {
            Region moved = *region;
            moved.Offset(dx, 0);
            shrunk = Region::Combine(shrunk, moved, RGN_AND);
        }
    }
    for (int k = 1; k <= height; ++k) {
        for (int dy : {-k, k}) {
            Region moved = *region;
            moved.Offset(0, dy);
            shrunk = Region::Combine(shrunk, moved, RGN_AND);
        }
    }
    Region frame = Region::Combine(*region, shrunk, RGN_DIFF);
    Drawing d(dc);
    if (d.Valid()) PaintRegion(dc, d.canvas(), RegionToCanvas(dc, frame), brush, 0xF0);
    return TRUE;
}

namespace {

// "Msimg32.dll" as the program loads it at run time for its blending and gradients.
const bool g_msimg32Registered = [] {
    // Runs during static initialisation; the bool exists only to make this lambda run once. Each
    // function is registered under its exported name.
    std::map<std::string, FARPROC> exports{
        {"GradientFill", reinterpret_cast<FARPROC>(&GradientFill)},
        {"AlphaBlend", reinterpret_cast<FARPROC>(&AlphaBlend)},
        {"TransparentBlt", reinterpret_cast<FARPROC>(&TransparentBlt)},
    };
    corvale::RegisterEmulatedModule("Msimg32.dll", std::move(exports), {});
    return true;
}();

}  // namespace
