// Docking: the dock bars along a frame's edges that hold control bars in rows, the
// small floating frames that hold a bar away from the frame, the drag that moves a
// bar between them, and the saved state of where every bar was.
//
// A dock bar's m_arrBars lists its bars row by row: a NULL separates rows (and starts
// the list), and a value below 0x10000 is the id of a hidden bar keeping its place.
#pragma once

#include "platform/core/array.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/hides_base_create.h"

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    AFX_HIDES_BASE_CREATE_END
    BOOL IsDockBar() const override { return TRUE; }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    // Puts the bar into this dock bar: at the place of lpRect (screen) when given,
    // else at the end of the last row.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes a bar out; with nAddPlaceHolder its id keeps its place.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;
    int FindBar(CControlBar* pBar, int nPosExclude = -1);
    // The index in m_arrBars where a bar dropped at the point (client coordinates) goes.
    int Insert(CControlBar* pBarIns, CRect rect, CPoint ptMid);
    static BOOL IsPlaceHolder(void* p) { return p != nullptr && reinterpret_cast<UINT_PTR>(p) < 0x10000; }

    CPtrArray m_arrBars;
    BOOL m_bFloating;
    CRect m_rectLayout;

protected:
    BOOL m_bLayoutQuery;
    int PrevRowStart(int nPos) const;
};

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd = nullptr, UINT nID = 0);
};

#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    AFX_HIDES_BASE_CREATE_END
    void RecalcLayout(BOOL bNotify = TRUE) override;
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    // The frame is as small as its bar: no window minimum holds it larger.
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

    // The one bar the frame holds, or NULL when it holds none or several.
    CControlBar* GetSingleBar();

    CDockBar m_wndDockBar;

    DECLARE_MESSAGE_MAP()
};

// The drag of a bar by its gripper: docked where the dragged outline meets a dock bar
// that takes the bar's alignment, floating elsewhere. While the mouse moves, the
// outline of where the bar would go is drawn over the whole screen: thin at the bar's
// docked size over a dock bar, thick at its floating frame's size elsewhere.
class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    virtual void StartDrag(CPoint pt);
    // Resizes a floating bar by the edge of its frame that nHitTest names (HTLEFT..
    // HTBOTTOMRIGHT; a corner sizes by its top or bottom edge): the outline follows the
    // mouse at the size the bar's CalcDynamicLayout gives for the length asked, and the
    // release commits it.
    virtual void StartResize(int nHitTest, CPoint pt);
    virtual void Stretch(CPoint pt);
    virtual void EndResize();
    virtual void Move(CPoint pt);
    virtual void EndDrag();
    virtual void OnKey(int nChar, BOOL bDown);
    virtual void CancelLoop();
    virtual void ToggleDocking();
    // Draws the outline for the current state, erasing the one drawn before; with
    // bRemoveRect only erases.
    virtual void DrawFocusRect(BOOL bRemoveRect = FALSE);

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle;
    DWORD m_dwOverDockStyle;
    DWORD m_dwStyle;
    BOOL m_bFlip;
    BOOL m_bForceFrame;
    // TRUE while a drag (not a resize) runs.
    BOOL m_bDragging;
    // The frame edge a resize moves.
    int m_nHitTest;
    // The outline on the screen now: its rectangle, border size and whether it was
    // drawn with the halftone brush.
    CRect m_rectLast;
    CSize m_sizeLast;
    BOOL m_bDitherLast;
    CPoint m_ptLast;
    CPoint m_ptStart;
    // Where the bar would go, following the mouse: docked horizontally or vertically,
    // or floating in a frame laid out horizontally or vertically (screen coordinates).
    CRect m_rectDragHorz;
    CRect m_rectDragVert;
    CRect m_rectFrameDragHorz;
    CRect m_rectFrameDragVert;
    // Where the bar was docked and floated last, for ToggleDocking.
    UINT m_uMRUDockID;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle;
    CPoint m_ptMRUFloatPos;

protected:
    // The screen DC the outline is drawn on during a drag.
    CDC* m_pDC;
    BOOL m_bLockedUpdate;
    // TRUE while the drag's or the resize's own message loop runs.
    BOOL m_bTracking;
    // During a resize: the frame as it was, and the length and mode last asked of the bar.
    CRect m_rectResizeStart;
    int m_nResizeLength;
    DWORD m_dwResizeMode;

    void InitLoop();
    BOOL Track();
    DWORD CanDock();
    CDockBar* GetDockBar(DWORD dwOverDockStyle);
    // The floating frame's window rectangle around a bar of the given size whose top-left
    // corner is at `barTopLeft`.
    CRect FloatingFrameRect(CPoint barTopLeft, CSize sizeBar) const;
    // Ends the loop the way it ended: TRUE when the mouse was released.
    void EndLoop(BOOL bReleased);
};

// What is saved of one bar. In the profile, bar n of a layout named P is the section
// "P-Bar<n>" with the values "BarID", "Visible", "Horz", "Floating", "XPos", "YPos",
// "MRUWidth" and "Docking"; a bar that docks adds "MRUDockID", "MRUDockLeftPos",
// "MRUDockTopPos", "MRUDockRightPos", "MRUDockBottomPos", "MRUFloatStyle",
// "MRUFloatXPos" and "MRUFloatYPos"; a dock bar adds "Bars" and "Bar#<i>" for each
// entry of its rows (0 ends a row). "P-Summary" holds "Bars", the number of sections,
// and "ScreenCX"/"ScreenCY", the screen the positions were taken on.
// In an archive: DWORD id, the BOOLs visible, floating, horizontal and dock bar, the
// position, the MRU width, the docking BOOL, the MRU dock id, rectangle, float style and
// float position, then the count of entries and each entry's id as a DWORD.
class CControlBarInfo {
public:
    CControlBarInfo();
    UINT m_nBarID;
    BOOL m_bVisible;
    BOOL m_bFloating;
    BOOL m_bHorz;
    BOOL m_bDockBar;
    CPoint m_pointPos;
    UINT m_nMRUWidth;
    BOOL m_bDocking;
    UINT m_uMRUDockID;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle;
    CPoint m_ptMRUFloatPos;
    CDWordArray m_arrBarID;
    CControlBar* m_pBar;

    BOOL SaveState(LPCTSTR lpszProfileName, int nIndex);
    BOOL LoadState(LPCTSTR lpszProfileName, int nIndex, class CDockState* pDockState);
    void Serialize(CArchive& ar, class CDockState* pDockState);
};

// The layout of a frame's bars. Its archive form: the version DWORD, the screen size
// the positions were taken on (two LONGs), the number of bars, then each bar.
class CDockState : public CObject {
    DECLARE_SERIAL(CDockState)
public:
    CDockState();
    ~CDockState() override;

    CPtrArray m_arrBarInfo;
    void SaveState(LPCTSTR lpszProfileName);
    void LoadState(LPCTSTR lpszProfileName);
    void Clear();
    DWORD GetVersion();
    void Serialize(CArchive& ar) override;

    // Moves a saved position to where it lies on the present screen when it was saved
    // on a screen of m_sizeDevice.
    void ScalePoint(CPoint& pt) const;
    void ScaleRectPos(CRect& rect) const;
    static CSize GetScreenSize();

    // The screen size the positions were saved on; the present one once loaded.
    CSize m_sizeDevice;

protected:
    void ScaleToScreen();
};
