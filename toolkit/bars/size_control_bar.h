// The sizeable control bar: a bar the user resizes while it is docked (through the
// splitters of its size dock bar), drags out to float and docks again, closes with a
// caption button and maximises inside its dock row with a second one. Its caption,
// gripper and buttons are painted by the current dock-bar skin, which reads the bar
// through COXSizeControlBarSkinClient. It is the base of every resizable bar of the
// toolkit.
#pragma once

#include "afxext.h"
#include "afxwin.h"
#include "toolkit/bars/docking_mode.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin_clients.h"

class COXDockTabCtrl;
class COXSizeDockBar;

// The bar's own style bits (SetSizeBarStyle).
constexpr DWORD SZBARF_DESTROY_ON_CLOSE = 0x0001;   // closing the floating frame deletes the bar
constexpr DWORD SZBARF_AUTOTIDY = 0x0002;           // destroyed and deleted with its top-level frame
constexpr DWORD SZBARF_DLGAUTOSIZE_CONTEXTMENU = 0x0004;  // right-click shows the bar's menu
constexpr DWORD SZBARF_ALLOW_MDI_FLOAT = 0x0010;    // the menu offers floating as an MDI child
constexpr DWORD SZBARF_NOGRIPPER = 0x0020;
constexpr DWORD SZBARF_NOCLOSEBTN = 0x0040;
constexpr DWORD SZBARF_NORESIZEBTN = 0x0080;

// The bar's menu commands and the private messages around it.
constexpr UINT ID_OX_SHOWDOCKING = 26431;   // allow docking
constexpr UINT ID_OX_HIDE = 26432;
constexpr UINT ID_OX_MDIFLOAT = 26433;      // float as an MDI child
constexpr UINT WM_OX_ADDCONTEXTMENUITEMS = 0x80CC;  // lParam: the menu to append to
constexpr UINT WM_OX_FLOATED = 0x80CD;             // sent after the bar was floated

// The caption buttons as the pressed/hot value names them.
constexpr int OX_BUTTON_NONE = -1;
constexpr int OX_BUTTON_RESIZE = -2;
constexpr int OX_BUTTON_CLOSE = -3;

// The profile record of one bar's sizes: "BarSize_<id>", seven 32-bit integers.
struct OXSizeBarRecord {
    INT32 cxFloat, cyFloat, cxHorz, cyHorz, cxVert, cyVert;
    INT32 bMDIFloating;
};
static_assert(sizeof(OXSizeBarRecord) == 28, "the stored record is 28 bytes");

class COXSizeControlBar : public CControlBar, public COXSizeControlBarSkinClient {
    DECLARE_DYNAMIC(COXSizeControlBar)
public:
    explicit COXSizeControlBar(DWORD dwSizeBarStyle = 0);
    ~COXSizeControlBar() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTitle, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, const RECT& rect = CFrameWnd::rectDefault);
    AFX_HIDES_BASE_CREATE_END

    void EnableDocking(DWORD dwDockStyle);
    DWORD GetSizeBarStyle() const override { return m_dwSizeBarStyle; }
    void SetSizeBarStyle(DWORD dwStyle);
    BOOL HasGripper() const { return (m_dwSizeBarStyle & SZBARF_NOGRIPPER) == 0; }
    BOOL HasCloseButton() const { return (m_dwSizeBarStyle & SZBARF_NOCLOSEBTN) == 0; }
    BOOL HasResizeButton() const { return (m_dwSizeBarStyle & SZBARF_NORESIZEBTN) == 0; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void SetActive(BOOL bActive, BOOL bDeactivateOthers = TRUE);
    BOOL IsActive() const override { return m_bActive; }
    void ShowBar(BOOL bShow);
    // The dock bar holding the bar when it is a size dock bar, else NULL.
    COXSizeDockBar* GetSizeDockBar() const;
    // The dock bar's tab strip while the bar is one of its pages, else NULL.
    COXDockTabCtrl* GetDockTabCtrl() const;
    COXDockbarSkin* GetDockbarSkin();

    // Destroys and deletes the frame's bars made with SZBARF_AUTOTIDY, and deletes any such
    // bar whose window is already gone.
    static void DestroyFrameBars(CFrameWnd* pFrame);
    // Bars with SZBARF_AUTOTIDY now alive, for the frame that saves its state.
    static int GetAutoTidyBarCount();

    // The profile record of the bar's sizes.
    OXSizeBarRecord GetSizeRecord() const;
    void SetSizeRecord(const OXSizeBarRecord& record);

    // Starts the bar's live drag from its floating frame's caption, pressed at the point.
    void BeginLiveDragFromFrame(CPoint ptScreen);
    // Starts the bar's live drag from a press elsewhere (its tab), at the screen point.
    void StartLiveDragAt(CPoint ptScreen);

    // Appends the bar's menu items (float as MDI child, allow docking, hide).
    void AppendContextMenuItems(CMenu* pMenu);

    virtual BOOL CanMaximize();
    virtual void DrawNonClient();
    virtual void OnSizedOrDocked(int cx, int cy, BOOL bFloating, int nFlags);
    virtual void DrawGripper(CDC* pDC);
    virtual void DrawCloseButton(CDC* pDC);
    virtual void DrawResizeButton(CDC* pDC);

    // COXSizeControlBarSkinClient
    CControlBar* GetControlBar() override { return this; }
    CRect& CaptionRect() override { return m_rectCaption; }
    CRect& CloseButtonRect() override { return m_rectCloseBtn; }
    CRect& ExpandButtonRect() override { return m_rectResizeBtn; }
    BOOL& LayoutPending() override { return m_bLayoutPending; }
    // The pressed button while the mouse is over it.
    int GetPressedButton() const override;
    int GetExpandedState() const override { return m_bMaximized ? 1 : 0; }
    void DrawBarBorders(CDC* pDC, CRect& rect) override { CControlBar::DrawBorders(pDC, rect); }
    BOOL CanExpand() override { return CanMaximize(); }

    // Sizes: floating, docked horizontally, docked vertically; the size a row maximise
    // saved (restored when the row is restored) and one kept for the bars derived.
    CSize m_FloatSize;
    CSize m_HorzDockSize;
    CSize m_VertDockSize;
    CSize m_sizeBeforeMaximize;
    CSize m_sizeReserved;
    // The CBRS_ALIGN_* bits remembered while docking is switched off.
    DWORD m_dwSavedDockStyle = 0;
    // The saved page index in the dock bar's tab group while hidden (-1 none).
    int m_nSavedTabIndex = -1;
    BOOL m_bMaximized = FALSE;

    // The grab offset of a live drag, for a bar of the given window rectangle (client
    // coordinates) and floating width, from a press at point.
    static CPoint CalcGrabOffset(const CRect& rectWindow, int cxFloat, CPoint point, BOOL bHorzDocked,
                                 BOOL bFloating);

protected:
    int HitTestButton(CPoint point);
    void RedrawButtons();
    void RedrawCaption();
    // The frame whose bar list and active bar this bar belongs to: its parent frame, or
    // that frame's top-level frame while floating.
    CFrameWnd* GetOwningFrame() const;
    void BuildContextMenu(CMenu* pMenu);
    void StartLiveDrag(CPoint point);
    void ContinueLiveDrag(CPoint point);
    void StopLiveDrag();
    BOOL IsInMDIFloatWnd() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnToggleAllowDocking();
    afx_msg void OnHide();
    afx_msg void OnToggleMDIFloating();
    afx_msg LRESULT OnAddContextMenuItems(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFloated(WPARAM wParam, LPARAM lParam);

    DWORD m_dwSizeBarStyle;
    int m_cxLast = 65535;
    int m_cyLast = 65535;
    int m_nLastFloating = 3;
    bool m_bTracking = false;
    bool m_bDragPending = false;
    CRect m_rectCaption;
    CRect m_rectCloseBtn;
    CRect m_rectResizeBtn;
    BOOL m_bLayoutPending = FALSE;
    int m_xGrabOffset = 0;
    int m_yGrabOffset = 0;
    int m_nPressedButton = OX_BUTTON_NONE;
    int m_nHotButton = OX_BUTTON_NONE;
    BOOL m_bActive = FALSE;
    CPoint m_ptButtonDown;
    COXDockbarSkin* m_pOwnSkin = nullptr;

    DECLARE_MESSAGE_MAP()
};
