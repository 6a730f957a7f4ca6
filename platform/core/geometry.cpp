/*
 * Implements the free rectangle calls that CRect's members forward to, plus CRect::NormalizeRect.
 * Each call that writes a destination returns FALSE and touches nothing when that pointer is null.
 * IntersectRect, UnionRect and SubtractRect decide emptiness only through IsRectEmpty, so a null
 * or inverted source counts as empty there.
 */
#include "platform/core/geometry.h"

#include <algorithm>

// No ordering is enforced: SetRect(&r, 10, 0, 5, 5) stores the inverted edges as given, and
// IsRectEmpty then reports r empty.
BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (lprc == nullptr)
        return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
    if (lprcDst == nullptr || lprcSrc == nullptr)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

// A negative amount shrinks the rectangle with no clamping: {0,0,10,10} with dx = -6 becomes left
// 6, right 4, which IsRectEmpty treats as empty.
BOOL InflateRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr)
        return FALSE;
    lprc->left -= dx;
    lprc->top -= dy;
    lprc->right += dx;
    lprc->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
    if (lprc == nullptr)
        return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* lprc) {
    // Zero width or height is empty as well as inverted edges, so {5,0,5,10} is empty.
    return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL PtInRect(const RECT* lprc, POINT pt) {
    // The right and bottom edges are excluded: {0,0,10,10} contains (9,9) but not (10,0).
    return lprc != nullptr && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL EqualRect(const RECT* lprc1, const RECT* lprc2) {
    if (lprc1 == nullptr || lprc2 == nullptr)
        return FALSE;
    return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
           lprc1->bottom == lprc2->bottom;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr)
        return FALSE;
    if (IsRectEmpty(lprcSrc1) || IsRectEmpty(lprcSrc2)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // Computed into a local first: the destination may be one of the sources.
    RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
           std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
    // Touching rectangles meet only on an edge: {0,0,5,5} and {5,0,10,5} give {5,0,5,5}, which is
    // empty, so the destination is zeroed.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr)
        return FALSE;
    bool empty1 = IsRectEmpty(lprcSrc1);
    bool empty2 = IsRectEmpty(lprcSrc2);
    if (empty1 && empty2) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // The non-empty source is copied as is, so the union of {0,0,0,0} and {10,10,20,20} is
    // {10,10,20,20}, not {0,0,20,20}.
    if (empty1) {
        *lprcDst = *lprcSrc2;
        return TRUE;
    }
    if (empty2) {
        *lprcDst = *lprcSrc1;
        return TRUE;
    }
    RECT r{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
           std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    *lprcDst = r;
    return TRUE;
}

BOOL SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
    if (lprcDst == nullptr || lprcSrc1 == nullptr)
        return FALSE;
    RECT r = *lprcSrc1;
    RECT overlap;
    if (IsRectEmpty(&r)) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // A null or empty second rectangle makes IntersectRect fail, so the first is returned
    // unchanged with TRUE.
    if (IntersectRect(&overlap, &r, lprcSrc2)) {
        if (EqualRect(&overlap, &r)) {
            SetRectEmpty(lprcDst);
            return FALSE;
        }
        bool fullWidth = overlap.left == r.left && overlap.right == r.right;
        bool fullHeight = overlap.top == r.top && overlap.bottom == r.bottom;
        // With r {0,0,10,10} and overlap {0,0,10,4} the first branch sets r.top to 4, giving
        // {0,4,10,10}. A middle band such as {0,3,10,6} matches no branch and leaves r whole.
        if (fullWidth && overlap.top == r.top)
            r.top = overlap.bottom;
        else if (fullWidth && overlap.bottom == r.bottom)
            r.bottom = overlap.top;
        else if (fullHeight && overlap.left == r.left)
            r.left = overlap.right;
        else if (fullHeight && overlap.right == r.right)
            r.right = overlap.left;
    }
    *lprcDst = r;
    return TRUE;
}

// For example {10,5,0,0} becomes {0,0,10,5}.
void CRect::NormalizeRect() {
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}
