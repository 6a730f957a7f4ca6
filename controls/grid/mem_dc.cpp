#include "controls/grid/mem_dc.h"

CMemDC::CMemDC(CDC* pDC) {
    Build(pDC, nullptr);
    if (m_bMemDC)
        FillSolidRect(m_rect, pDC->GetBkColor());
}

CMemDC::CMemDC(CDC* pDC, const CRect* pRect, BOOL bCopyFirst, BOOL /*bUnused*/) {
    Build(pDC, pRect);
    if (m_bMemDC && bCopyFirst)
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top, SRCCOPY);
}

void CMemDC::Build(CDC* pDC, const CRect* pRect) {
    m_pDC = pDC;
    m_bMemDC = !pDC->IsPrinting();
    if (pRect)
        m_rect = *pRect;
    else
        pDC->GetClipBox(&m_rect);

    if (!m_bMemDC) {
        // Printing: share the printer's handles; nothing is copied at the end.
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
        return;
    }
    CreateCompatibleDC(pDC);
    m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
    m_oldBitmap = SelectObject(&m_bitmap);
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC() {
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
        SelectObject(m_oldBitmap);
    } else {
        // The handles belong to the printer DC: forget them so ~CDC does not delete them.
        m_hDC = m_hAttribDC = nullptr;
    }
}
