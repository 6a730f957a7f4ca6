// A popup tooltip whose texts are written in the tooltip markup: tools are rectangles of
// windows with a text; the owner relays its messages, and the tip shows after a delay
// with an optional fade, shaped as a balloon or rounded rectangle with an anchor at the
// cursor, with a shadow, blended with the screen behind it, and hides on a timer, a
// click, a key or leaving the tool. It also gives toolbar and menu tips from command
// strings, tips at a point, and a diagnostic description of the window under the cursor.
//
// Texts are markup: a caller that shows text taken from data passes it through
// CPPHtmlDrawer::MarkupLiteral first.
#pragma once

#include <map>
#include <vector>

#include "afxext.h"
#include "afxwin.h"
#include "controls/tooltip/html_drawer.h"
#include "platform/mfc/hides_base_create.h"

// One tool, copied by value.
struct ToolInfo {
    // Zero unless the AddTool call gives an identifier, since every AddTool overload defaults
    // nIDTool to 0.
    UINT nIDTool = 0;
    CRect rectBounds;  // client coordinates of the window; empty: the whole window
    CString sTooltip;
    UINT nMask = 0;
    UINT nStyles = 0;
    UINT nDirection = 0;
    UINT nEffect = 0;
    UINT nBehaviour = 0;
    BYTE nGranularity = 0;
    BYTE nTransparency = 0;
    COLORREF crBegin = 0;
    COLORREF crMid = 0;
    COLORREF crEnd = 0;
};

// What the notification window receives before a tip is prepared; it may change the tool.
struct NM_PPTOOLTIP_DISPLAY {
    // The header comes first, so a handler given the notification's NMHDR pointer can cast it to
    // this structure.
    NMHDR hdr;
    HWND hwndTool;
    LPPOINT pt;
    ToolInfo* ti;
};

class CPPToolTip : public CWnd {
public:
    // Which tool fields override the tip's defaults.
    enum : UINT {
        // Each mask value is a single bit, so a tool combines them with OR; for example
        // PPTOOLTIP_MASK_STYLES | PPTOOLTIP_MASK_COLORS is 0x5.
        PPTOOLTIP_MASK_STYLES = 0x1,
        PPTOOLTIP_MASK_EFFECT = 0x2,
        PPTOOLTIP_MASK_COLORS = 0x4,
        PPTOOLTIP_MASK_DIRECTION = 0x8,
        PPTOOLTIP_MASK_BEHAVIOUR = 0x10,
        PPTOOLTIP_MASK_TRANSPARENCY = 0x20,
    };
    enum : UINT {
        // Behaviour flags, also single bits, kept in ToolInfo::nBehaviour and, through
        // SetBehaviour, in m_defaults.
        PPTOOLTIP_MULTIPLE_SHOW = 0x1,
        PPTOOLTIP_TRACKING_MOUSE = 0x2,
        PPTOOLTIP_CLOSE_LEAVEWND = 0x4,
        PPTOOLTIP_NOCLOSE_OVER = 0x8,
        PPTOOLTIP_DISABLE_AUTOPOP = 0x10,
    };
    enum : UINT {
        // Each direction puts the edge in multiples of 16 (top 0, bottom 16, left 32, right 48)
        // and the place along that edge in the low bits (0, 1 or 2); PPTOOLTIP_RIGHTEDGE_VCENTER
        // is 48 + 2 = 50.
        PPTOOLTIP_TOPEDGE_LEFT = 0,
        PPTOOLTIP_TOPEDGE_RIGHT = 1,
        PPTOOLTIP_TOPEDGE_CENTER = 2,
        PPTOOLTIP_BOTTOMEDGE_LEFT = 16,
        PPTOOLTIP_BOTTOMEDGE_RIGHT = 17,
        PPTOOLTIP_BOTTOMEDGE_CENTER = 18,
        PPTOOLTIP_LEFTEDGE_TOP = 32,
        PPTOOLTIP_LEFTEDGE_BOTTOM = 33,
        PPTOOLTIP_LEFTEDGE_VCENTER = 34,
        PPTOOLTIP_RIGHTEDGE_TOP = 48,
        PPTOOLTIP_RIGHTEDGE_BOTTOM = 49,
        PPTOOLTIP_RIGHTEDGE_VCENTER = 50,
    };
    enum {
        // Indices into m_nSizes for SetSize and GetSize; PPTTSZ_MAX_SIZES counts them, nine in
        // all, and sizes the array.
        PPTTSZ_ROUNDED_CX = 0,
        PPTTSZ_ROUNDED_CY,
        PPTTSZ_MARGIN_CX,
        PPTTSZ_MARGIN_CY,
        PPTTSZ_WIDTH_ANCHOR,
        PPTTSZ_HEIGHT_ANCHOR,
        PPTTSZ_MARGIN_ANCHOR,
        PPTTSZ_BORDEX_CX,
        PPTTSZ_BORDEX_CY,
        PPTTSZ_MAX_SIZES
    };
    // The four delay kinds, one for each of m_nTimeAutoPop, m_nTimeInitial, m_nTimeFadeIn and
    // m_nTimeFadeOut.
    enum { PPTOOLTIP_TIME_AUTOPOP = 2, PPTOOLTIP_TIME_INITIAL = 3, PPTOOLTIP_TIME_FADEIN = 4, PPTOOLTIP_TIME_FADEOUT = 5 };
    // Four distinct identifiers, one per delay or fade, so OnTimer can tell them apart by
    // nIDEvent.
    enum : UINT_PTR { TIMER_TOOLTIP_SHOW = 256, TIMER_TOOLTIP_HIDE = 257, TIMER_TOOLTIP_FADEIN = 258,
                      TIMER_TOOLTIP_FADEOUT = 259 };
    // Both lie above WM_USER, the range Windows leaves to a window class's own messages.
    enum : UINT { UDM_TOOLTIP_DISPLAY = WM_USER + 100, UDM_TOOLTIP_REPAINT = WM_USER + 101 };
    // TIP_NONE is -1, so it differs from every real kind; m_nTooltipType and m_nNextTooltipType
    // both start there.
    enum { TIP_NONE = -1, TIP_TOOL = 0, TIP_AT_POINT = 1, TIP_MENU = 2 };
    // Values of m_nTooltipState, read back through GetShowState; a new tooltip starts
    // STATE_HIDDEN.
    enum { STATE_HIDDEN = 0, STATE_FADING_IN = 1, STATE_SHOWN = 2, STATE_FADING_OUT = 3 };

    CPPToolTip();
    ~CPPToolTip() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParentWnd, BOOL bBalloon = TRUE);
    AFX_HIDES_BASE_CREATE_END
    void RelayEvent(MSG* pMsg);
    void OnEnterIdle(UINT nWhy, CWnd* pWho);
    void Pop();

    // Tools.
    void AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRect = nullptr, UINT nIDTool = 0);
    void AddTool(CWnd* pWnd, UINT nIdText, LPCRECT lpRect = nullptr, UINT nIDTool = 0);
    void AddTool(CWnd* pWnd, LPCTSTR lpszText, HICON hIcon, LPCRECT lpRect = nullptr, UINT nIDTool = 0);
    void AddTool(CWnd* pWnd, LPCTSTR lpszText, UINT nIdIcon, CSize szIcon, LPCRECT lpRect = nullptr,
                 UINT nIDTool = 0);
    void AddTool(CWnd* pWnd, const ToolInfo& ti);
    void DelTool(CWnd* pWnd, LPCRECT lpRect = nullptr);
    void RemoveAllTools();
    void AddToolBar(CToolBar* pBar);

    // Tips at a point (screen coordinates); they do not autopop.
    void ShowAtPoint(CPoint pt, LPCTSTR lpszText);
    void ShowAtPoint(CPoint pt, UINT nIdText);
    void ShowAtPoint(CPoint pt, LPCTSTR lpszText, HICON hIcon);
    void ShowAtPoint(CPoint pt, LPCTSTR lpszText, UINT nIdIcon, CSize szIcon);
    void ShowMenuTip(UINT nItemID, UINT nFlags, HMENU hMenu);

    // Settings.
    void SetSize(int nIndex, int nValue);
    int GetSize(int nIndex) const;
    void SetNotify(HWND hWnd) { m_hNotifyWnd = hWnd; }
    // Reads m_hParentWnd at the moment of the call, and that field starts null, so the window
    // chosen is whatever the field holds then.
    void SetNotify(BOOL bParentNotify) { m_hNotifyWnd = bParentNotify ? m_hParentWnd : nullptr; }
    HWND GetNotify() const { return m_hNotifyWnd; }
    // The one- and two-colour forms forward to the three-colour one: a single colour fills all
    // three places, and two colours repeat the first as the middle.
    void SetColorBk(COLORREF color) { SetColorBk(color, color, color); }
    void SetColorBk(COLORREF begin, COLORREF end) { SetColorBk(begin, begin, end); }
    void SetColorBk(COLORREF begin, COLORREF mid, COLORREF end);
    void SetEffectBk(UINT nEffect, BYTE nGranularity = 5);
    // These setters change m_defaults; Behaviour() further down reads m_tiDisplayed instead, which
    // can differ from the default set here.
    void SetBehaviour(UINT nBehaviour) { m_defaults.nBehaviour = nBehaviour; }
    UINT GetBehaviour() const { return m_defaults.nBehaviour; }
    void SetDirection(UINT nDirection) { m_defaults.nDirection = nDirection; }
    UINT GetDirection() const { return m_defaults.nDirection; }
    void SetDelayTime(DWORD dwDuration, UINT nTime);
    UINT GetDelayTime(DWORD dwDuration) const;
    void SetTransparency(BYTE nTransparency);
    BYTE GetTransparency() const { return m_defaults.nTransparency; }
    // The defaulted arguments match the members' starting values (depth 7 by 7, darkness 50,
    // gradient on); the offsets have no default here but start at 6 by 6.
    void SetTooltipShadow(int nOffsetX, int nOffsetY, BYTE nDarkenPercent = 50, BOOL bGradient = TRUE,
                          int nDepthX = 7, int nDepthY = 7);
    // The one-pixel defaults match the starting m_nBorderWidth and m_nBorderHeight.
    void SetBorder(HBRUSH hbr, int nWidth = 1, int nHeight = 1);
    void SetBorder(COLORREF color, int nWidth = 1, int nHeight = 1);
    void HideBorder() { SetBorder(static_cast<HBRUSH>(nullptr), 0, 0); }
    void SetMenuTipPosition(UINT nFlags) { m_nMenuTipPosition = nFlags; }
    void SetDebugMode(BOOL bDebug = TRUE) { m_bDebugMode = bDebug; }
    void SetRedrawOnLink(BOOL bRedraw) { m_bNeedRedrawOnLink = bRedraw; }
    // These forward straight to m_drawer, so CSS styles, images, image shadows and link callbacks
    // are settings of the drawer that renders the markup.
    void SetCssStyles(LPCTSTR lpszCssStyles = nullptr) { m_drawer.SetCssStyles(lpszCssStyles); }
    CString GetCssStyles() const { return m_drawer.GetCssStyles(); }
    void EnableEscapeSequences(BOOL bEnable) { m_drawer.SetControlCharsAsTags(bEnable); }
    // Both image-list overloads share the same default mask colour.
    void SetImageList(HBITMAP hBitmap, int cx, int cy, int nCount, COLORREF crMask = RGB(255, 0, 255)) {
        m_drawer.SetImageList(hBitmap, cx, cy, nCount, crMask);
    }
    void SetImageList(UINT nIdBitmap, int cx, int cy, int nCount, COLORREF crMask = RGB(255, 0, 255)) {
        m_drawer.SetImageListFromResource(nIdBitmap, cx, cy, nCount, crMask);
    }
    void SetImageShadow(int nOffsetX, int nOffsetY, BYTE nDarkenPercent = 50, BOOL bGradient = TRUE,
                        int nDepthX = 7, int nDepthY = 7) {
        m_drawer.SetImageShadow(nOffsetX, nOffsetY, nDarkenPercent, bGradient, nDepthX, nDepthY);
    }
    void SetCallbackHyperlink(HWND hWnd, UINT nMessage, LPARAM lParam = 0) {
        m_drawer.SetLinkNotify(hWnd, nMessage, lParam);
    }
    CPPHtmlDrawer* GetHtmlDrawer() { return &m_drawer; }

    // State, for the owner and tests.
    int GetShowState() const { return m_nTooltipState; }
    int GetTransparencyNow() const { return m_nTransparency; }
    UINT GetFinalDirection() const { return m_dwCurDirection; }
    CPoint GetAnchorPoint() const { return m_ptAnchor; }
    // A reference into the tooltip itself: it stays valid as long as the tooltip does and follows
    // every later change to m_tiDisplayed.
    const ToolInfo& GetDisplayedTool() const { return m_tiDisplayed; }
    // Returns the handle held in m_hrgnTooltip, not a copy of the region.
    HRGN GetTipRegion() const { return m_hrgnTooltip; }
    // The text diagnostic mode shows for a point in the owner's client coordinates.
    CString DescribeWindow(CPoint ptClient) const;

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // Virtual, so a subclass can draw its own border into the region it is given.
    virtual void OnDrawBorder(CDC* pDC, HRGN hRgn);

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg LRESULT OnRepaintWindow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool FindTool(CPoint ptClient, HWND& hwndTool, ToolInfo& ti) const;
    bool FindToolInWindow(HWND hwnd, CPoint ptClient, ToolInfo& ti) const;
    bool FindToolBarItem(HWND hwnd, CPoint ptScreen, ToolInfo& ti) const;
    HWND ChildUnderPoint(CPoint ptClient, bool skipDisabled) const;
    void SetNewToolTip(HWND hwnd, const ToolInfo& ti, BOOL bDelay, int nType);
    void StartShowing(BOOL bDelay);
    void HideTooltip();
    void ShowTip();
    void FadeIn();
    void FadeOut();
    bool PrepareTooltip();
    void ApplyDefaults(ToolInfo& ti) const;
    void PlaceTooltip(CPoint pt, CSize body);
    HRGN BuildTipRegion() const;
    void FillBackground();
    void SaveScreenUnder();
    void Render(CDC* pDC);
    void Redraw();
    void FreeBitmaps();
    void StartAutoPop();
    UINT Behaviour() const { return m_tiDisplayed.nBehaviour; }
    CString IconTable(LPCTSTR lpszText, HICON hIcon);
    static CString ResourceIconTable(LPCTSTR lpszText, UINT nIdIcon, CSize szIcon);

    CPPHtmlDrawer m_drawer;
    HWND m_hParentWnd = nullptr;
    HWND m_hNotifyWnd = nullptr;
    BOOL m_bNeedRedrawOnLink = TRUE;
    BOOL m_bDebugMode = FALSE;
    CPoint m_ptOriginal{-1000000, -1000000};
    int m_nTooltipType = TIP_NONE;
    int m_nNextTooltipType = TIP_NONE;
    HWND m_hwndDisplayedTool = nullptr;
    HWND m_hwndNextTool = nullptr;
    // The tool on show and the one queued behind it; each pairs with the window handle and tip
    // kind in the matching fields above.
    ToolInfo m_tiDisplayed;
    ToolInfo m_tiNext;
    int m_nTooltipState = STATE_HIDDEN;
    BOOL m_bNextTooltip = FALSE;
    BOOL m_bDelayNextTooltip = FALSE;
    int m_nTransparency = 0;
    UINT m_dwCurDirection = 0;
    CPoint m_ptAnchor;
    CRect m_rcTipArea;
    CRect m_rcTooltip;
    CRect m_rcBoundsTooltip;
    HBITMAP m_hBitmapBk = nullptr;
    HBITMAP m_hUnderTooltipBk = nullptr;
    HRGN m_hrgnTooltip = nullptr;
    HBRUSH m_hbrBorder = nullptr;
    int m_nBorderWidth = 1;
    int m_nBorderHeight = 1;

    ToolInfo m_defaults;  // style, effect, granularity, colours, direction, behaviour, transparency
    // Starting delays: 5000 for autopop, 500 initial, and 0 for both fades.
    UINT m_nTimeAutoPop = 5000;
    UINT m_nTimeInitial = 500;
    UINT m_nTimeFadeIn = 0;
    UINT m_nTimeFadeOut = 0;
    BOOL m_bFadeInOn = TRUE;
    BOOL m_bFadeOutOn = TRUE;
    BOOL m_bShadow = TRUE;
    // The shadow starts offset 6 by 6 with depth 7 by 7 and darkness 50.
    int m_nShadowOffsetX = 6;
    int m_nShadowOffsetY = 6;
    int m_nShadowDepthX = 7;
    int m_nShadowDepthY = 7;
    BYTE m_nShadowDarkness = 50;
    BOOL m_bGradientShadow = TRUE;
    UINT m_nMenuTipPosition = 0;
    // Zero-initialised, with one slot per PPTTSZ_* index.
    int m_nSizes[PPTTSZ_MAX_SIZES] = {};

    // Tools grouped by window handle, each window keeping its tools in a vector; ToolInfo is held
    // by value, so a caller's later edits to its own copy never reach these.
    std::map<HWND, std::vector<ToolInfo>> m_tools;
    // Toolbar window handles, kept apart from the per-window tools in m_tools.
    std::vector<HWND> m_toolbars;
};
