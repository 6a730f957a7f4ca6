// The rebar as a control bar of the frame: bands that each hold another bar or window,
// laid out by the rebar control along the frame's top.
#pragma once

#include "platform/mfc/control_bar.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/hides_base_create.h"
#include "platform/mfc/rebar_ctrl.h"

class CReBar : public CControlBar {
    DECLARE_DYNAMIC(CReBar)
public:
    CReBar();
    ~CReBar() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle = RBS_BANDBORDERS,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_TOP,
                        UINT nID = AFX_IDW_REBAR);
    AFX_HIDES_BASE_CREATE_END
    // Puts pBar into a new band at the end; the band is at least as large as the bar
    // wants to be and remembers the bar's full width as its ideal size.
    BOOL AddBar(CWnd* pBar, LPCTSTR pszText = nullptr, CBitmap* pbmp = nullptr,
                DWORD dwStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    BOOL AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText = nullptr,
                DWORD dwStyle = RBBS_GRIPPERALWAYS);
    // The same window seen through the control's own wrapper.
    CReBarCtrl& GetReBarCtrl() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    // The bars in the bands take part in the frame's idle update themselves.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    BOOL AddBand(CWnd* pBar, REBARBANDINFO* pBand);
    mutable CReBarCtrl m_ctrlView;
};
