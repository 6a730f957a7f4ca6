// A region kept as a list of disjoint rectangles: the update regions of windows and
// the pieces of the screen each window may paint. Small and exact; every operation
// keeps the rectangles disjoint so that areas add up.
#pragma once

#include <vector>

#include "platform/core/wintypes.h"

namespace corvale::user {

bool IsRectEmptyValue(const RECT& r);
bool IntersectRects(RECT* out, const RECT& a, const RECT& b);
RECT OffsetRectValue(RECT r, int dx, int dy);

class RectList {
public:
    RectList() = default;
    explicit RectList(const RECT& r) { Add(r); }

    bool Empty() const { return m_rects.empty(); }
    const std::vector<RECT>& Rects() const { return m_rects; }
    void Clear() { m_rects.clear(); }

    void Add(const RECT& r);
    void Add(const RectList& other);
    void Subtract(const RECT& r);
    void Subtract(const RectList& other);
    void Intersect(const RECT& r);
    void Intersect(const RectList& other);
    void Offset(int dx, int dy);

    bool Contains(POINT pt) const;
    bool Intersects(const RECT& r) const;
    RECT Bounds() const;
    long long Area() const;

private:
    std::vector<RECT> m_rects;
};

}  // namespace corvale::user
