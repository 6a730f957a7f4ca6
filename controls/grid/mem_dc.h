// An off-screen device context for one paint: drawing goes to a memory bitmap of the
// painted rectangle, which is copied back whole when the object goes out of scope, so
// the user never sees a half-drawn window. A printer DC is drawn on directly.
#pragma once

#include "afxwin.h"

class CMemDC : public CDC {
public:
    // The rectangle is the target's clip box, filled with the target's background colour.
    explicit CMemDC(CDC* pDC);
    // The given rectangle (the clip box when null); with `bCopyFirst` the target's pixels
    // are copied in first instead of filling. `bUnused` is kept for callers that pass it.
    CMemDC(CDC* pDC, const CRect* pRect, BOOL bCopyFirst = FALSE, BOOL bUnused = FALSE);
    ~CMemDC() override;

    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    CMemDC* operator->() { return this; }
    operator CMemDC*() { return this; }

    const CRect& GetRect() const { return m_rect; }
    BOOL IsMemDC() const { return m_bMemDC; }

private:
    void Build(CDC* pDC, const CRect* pRect);

    CBitmap m_bitmap;
    CBitmap* m_oldBitmap = nullptr;
    CDC* m_pDC = nullptr;
    CRect m_rect;
    BOOL m_bMemDC = FALSE;
};
