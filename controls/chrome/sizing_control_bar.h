// A control bar that docks on any side of a frame or floats, whose docked width or
// height the user changes by dragging its edges, with its own gripper and close button
// in the non-client area; the bars of one dock row share the row's length.
#pragma once

#include <vector>

#include "afxext.h"
#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"

class CSizingControlBar : public CControlBar {
    DECLARE_DYNAMIC(CSizingControlBar)
public:
    static constexpr int kCloseButtonSize = 11;
    static constexpr int kGripperSize = 12;

    CSizingControlBar();
    ~CSizingControlBar() override;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    CSize CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    BOOL DestroyWindow() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(LPCTSTR title, CWnd* parent, CSize size, BOOL hasGripper, UINT id,
                        DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    AFX_HIDES_BASE_CREATE_END
    virtual void LoadState(LPCTSTR profileName);
    virtual void SaveState(LPCTSTR profileName);
    virtual void BeginResizeTracking(UINT hitCode);
    virtual void EndResizeTracking();
    virtual void TrackResizeToPoint(CPoint& point);
    virtual void DrawResizeTracker();
    virtual void PaintGripperAndClose(CDC* dc, CRect client);
    virtual void AdjustBarWindows();

    static void LoadAllStates(LPCTSTR profileName);

    // Reachable to derived bars that handle these messages themselves.
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg LRESULT OnNcHitTest(CPoint point);

    BOOL IsHorzDocked() const;
    BOOL IsVertDocked() const;
    BOOL IsDragging() const { return dragging; }
    DWORD GetEdgeMask() const { return edgeMask; }
    CPoint GetCloseButtonOrigin() const { return closeOrigin; }
    BOOL IsClosePushed() const { return closePushed; }
    BOOL IsCloseHovered() const { return closeHover; }

    CSize sizeDockedHorz{200, 200};
    CSize sizeDockedVert{200, 200};
    CSize sizeFloating{200, 200};
    CSize minSize{33, 32};
    BOOL liveDrag = FALSE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnWindowPosChanging(WINDOWPOS* pos);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    afx_msg void OnSettingChange(UINT flags, LPCTSTR section);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnNcLButtonUp(UINT hitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT hitTest, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The sizing bars of this bar's dock row, in row order, and where the row lies.
    std::vector<CSizingControlBar*> RowSizingBars(int* rowStart = nullptr, int* rowEnd = nullptr) const;
    std::vector<CControlBar*> RowVisibleBars() const;
    CSize& DockedSize();
    const CSize& DockedSize() const;
    CRect EdgeRect(UINT hitCode) const;
    bool EdgeIsAcrossRow(UINT hitCode) const;
    CSizingControlBar* Neighbour(const std::vector<CSizingControlBar*>& row, UINT hitCode) const;
    void FitRow(const std::vector<CSizingControlBar*>& bars, int extent);
    void EndResizeOnRelease();

    DWORD edgeMask = 0;
    UINT dragEdge = 0;
    CSize dragMin{0, 0};
    CSize dragMax{0, 0};
    CSize dragStartSize{0, 0};
    CPoint dragStartPoint{0, 0};
    CRect dragStartEdge{0, 0, 0, 0};
    BOOL dragging = FALSE;
    BOOL shownByDockBar = FALSE;
    BOOL rowRelayoutPending = FALSE;
    UINT dockSideId = 0;
    int edgeWidth = 5;
    int gripperSize = 0;
    BOOL closePushed = FALSE;
    BOOL closeHover = FALSE;
    CPoint closeOrigin{0, 0};
};
