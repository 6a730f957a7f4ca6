// The rebar control's wrapper: its bands, their rows and colours.
// Like every wrapper it keeps no state beyond the window handle (and views of windows
// it does not own); each call becomes the control's message. CWnd's general Create stays
// callable beside the wrapper's own, which fills in the class name.
#pragma once

#include "platform/controls/rebar.h"
#include "platform/mfc/tooltip_ctrl.h"
#include "platform/mfc/wnd.h"

class CReBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CReBarCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    UINT GetBandCount() const;
    BOOL GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const;
    BOOL SetBandInfo(UINT uBand, REBARBANDINFO* prbbi);
    BOOL InsertBand(UINT uIndex, REBARBANDINFO* prbbi);
    BOOL DeleteBand(UINT uBand);
    BOOL GetBarInfo(REBARINFO* prbi) const;
    BOOL SetBarInfo(REBARINFO* prbi);
    UINT GetBarHeight() const;
    UINT GetRowCount() const;
    UINT GetRowHeight(UINT uRow) const;
    BOOL GetRect(UINT uBand, LPRECT prc) const;
    void GetBandBorders(UINT uBand, LPRECT prc) const;
    int IDToIndex(UINT uBandID) const;
    int HitTest(RBHITTESTINFO* prbht);
    void MinimizeBand(UINT uBand);
    void MaximizeBand(UINT uBand);
    BOOL ShowBand(UINT uBand, BOOL fShow = TRUE);
    BOOL MoveBand(UINT uFrom, UINT uTo);
    BOOL SizeToRect(CRect& rect);
    void PushChevron(UINT uBand, LPARAM lAppValue);
    COLORREF GetBkColor() const;
    COLORREF SetBkColor(COLORREF clr);
    COLORREF GetTextColor() const;
    COLORREF SetTextColor(COLORREF clr);
    CToolTipCtrl* GetToolTips() const;
    void SetToolTips(CToolTipCtrl* pToolTip);
    CWnd* SetOwner(CWnd* pWnd);
    ~CReBarCtrl() override;

private:
    mutable CToolTipCtrl* m_pTipView = nullptr;
};
