/*
 * Forwards OLE drag events to one grid control. Register ties the target to a CGridCtrl window,
 * and each drag callback first checks that the window is that grid before calling the grid's
 * matching method; for any other window it refuses the drop. Register also fails while registered
 * or during any other registration.
 */
#include "controls/grid/grid_drop_target.h"

#include "controls/grid/grid_ctrl.h"

namespace {

// A registration under way: the OLE call may size the window, which registers again.
bool g_registering = false;

} // namespace

CGridDropTarget::CGridDropTarget() = default;

CGridDropTarget::~CGridDropTarget() = default;

BOOL CGridDropTarget::Register(CGridCtrl* pGridCtrl) {
    // Both a repeat call and a nested call made inside the OLE registration return FALSE and leave
    // the state unchanged.
    if (m_bRegistered || g_registering)
        return FALSE;
    if (!pGridCtrl || !pGridCtrl->IsKindOf(RUNTIME_CLASS(CGridCtrl)))
        return FALSE;
    g_registering = true;
    m_pGridCtrl = pGridCtrl;
    m_bRegistered = COleDropTarget::Register(pGridCtrl);
    g_registering = false;
    return m_bRegistered;
}

void CGridDropTarget::Revoke() {
    m_bRegistered = FALSE;
    COleDropTarget::Revoke();
}

BOOL CGridDropTarget::IsOurGrid(const CWnd* pWnd) const {
    // Handles are compared, not pointers, so another CWnd wrapping the same grid window still
    // matches.
    return m_pGridCtrl && pWnd && pWnd->GetSafeHwnd() == m_pGridCtrl->GetSafeHwnd();
}

DROPEFFECT CGridDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                        CPoint point) {
    return IsOurGrid(pWnd) ? m_pGridCtrl->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT CGridDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                       CPoint point) {
    return IsOurGrid(pWnd) ? m_pGridCtrl->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

BOOL CGridDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
    return IsOurGrid(pWnd) ? m_pGridCtrl->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

void CGridDropTarget::OnDragLeave(CWnd* pWnd) {
    if (IsOurGrid(pWnd))
        m_pGridCtrl->OnDragLeave();
}

DROPEFFECT CGridDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint /*point*/) {
    if (!IsOurGrid(pWnd))
        return DROPEFFECT_NONE;
    // Holding Ctrl gives copy, otherwise move.
    return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}
