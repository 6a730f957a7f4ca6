/*
 * Set operations on a region held as disjoint rectangles, all built on one difference step that
 * splits a rectangle around a cut into at most four bands. Add subtracts every held rectangle from
 * the newcomer before appending what is left. Subtract and Intersect rebuild the vector in one
 * pass. The queries scan it linearly, so results stay exact while lists may grow with
 * fragmentation.
 */
#include "platform/user/rect_list.h"

#include <algorithm>

namespace corvale::user {

// Rectangles are half-open, so a zero width or height counts as empty, as does an inverted
// rectangle.
bool IsRectEmptyValue(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool IntersectRects(RECT* out, const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // When there is no overlap, the zero rectangle is written so callers never read a stale value.
    if (IsRectEmptyValue(r)) {
        *out = RECT{0, 0, 0, 0};
        return false;
    }
    *out = r;
    return true;
}

RECT OffsetRectValue(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

namespace {

// The parts of `r` outside `cut`, as up to four disjoint rectangles.
void AppendDifference(std::vector<RECT>& out, const RECT& r, const RECT& cut) {
    RECT inner;
    if (!IntersectRects(&inner, r, cut)) {
        out.push_back(r);
        return;
    }
    // The full-width bands above and below the cut come first, and the side strips span only the
    // cut's rows, so no two pieces overlap. Example: {0,0,10,10} minus {3,3,6,6} gives {0,0,10,3},
    // {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
    if (inner.top > r.top)
        out.push_back(RECT{r.left, r.top, r.right, inner.top});
    if (inner.bottom < r.bottom)
        out.push_back(RECT{r.left, inner.bottom, r.right, r.bottom});
    if (inner.left > r.left)
        out.push_back(RECT{r.left, inner.top, inner.left, inner.bottom});
    if (inner.right < r.right)
        out.push_back(RECT{inner.right, inner.top, r.right, inner.bottom});
}

}  // namespace

void RectList::Add(const RECT& r) {
    if (IsRectEmptyValue(r))
        return;
    // Only the parts not yet covered are added, so the list stays disjoint.
    std::vector<RECT> pieces{r};
    for (const RECT& have : m_rects) {
        std::vector<RECT> next;
        for (const RECT& p : pieces)
            AppendDifference(next, p, have);
        pieces.swap(next);
        // The new rectangle is already fully covered, so nothing is appended.
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

void RectList::Add(const RectList& other) {
    for (const RECT& r : other.m_rects)
        Add(r);
}

void RectList::Subtract(const RECT& r) {
    if (IsRectEmptyValue(r))
        return;
    std::vector<RECT> next;
    for (const RECT& have : m_rects)
        AppendDifference(next, have, r);
    m_rects.swap(next);
}

void RectList::Subtract(const RectList& other) {
    for (const RECT& r : other.m_rects)
        Subtract(r);
}

void RectList::Intersect(const RECT& r) {
    std::vector<RECT> next;
    for (const RECT& have : m_rects) {
        RECT inner;
        if (IntersectRects(&inner, have, r))
            next.push_back(inner);
    }
    m_rects.swap(next);
}

// Both lists are disjoint, so their pairwise intersections are disjoint too.
void RectList::Intersect(const RectList& other) {
    std::vector<RECT> next;
    for (const RECT& have : m_rects)
        for (const RECT& r : other.m_rects) {
            RECT inner;
            if (IntersectRects(&inner, have, r))
                next.push_back(inner);
        }
    m_rects.swap(next);
}

void RectList::Offset(int dx, int dy) {
    for (RECT& r : m_rects)
        r = OffsetRectValue(r, dx, dy);
}

bool RectList::Contains(POINT pt) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& r) {
        // Right and bottom edges are outside the rectangle, matching the half-open rule.
        return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
    });
}

bool RectList::Intersects(const RECT& r) const {
    RECT ignored;
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& have) { return IntersectRects(&ignored, have, r); });
}

RECT RectList::Bounds() const {
    if (m_rects.empty())
        return RECT{0, 0, 0, 0};
    // Seeded from the first rectangle rather than from zero, so a region away from the origin is
    // not stretched to include it.
    RECT b = m_rects.front();
    for (const RECT& r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

long long RectList::Area() const {
    long long area = 0;
    for (const RECT& r : m_rects)
        area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return area;
}

}  // namespace corvale::user
