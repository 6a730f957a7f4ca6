// Bar skins: a docked sizeable bar with its caption and buttons, a dock bar with its
// splitters, a status bar and a floating mini frame, each painted by the element skin of
// the current look, under three buttons that switch the look. The bars are small
// stand-ins that answer the skins' questions as the real bars do.
#include <algorithm>
#include <climits>
#include <vector>

#include "afxext.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "tests/toolkit/decor/stand_in_bars.h"
#include "toolkit/decor/skinned_app.h"

namespace corvale::demo {
namespace {

// Command id of the first of the three look buttons; WindowProc takes ids 211 to 213 and turns
// each into an index into kLooks, so button 212 picks kLooks[1].
constexpr UINT kFirstLook = 211;

// The skin is fetched again on every call, so after a look switch each painter below uses the new
// skin without keeping an old pointer.
COXSkin* Scheme() { return GetCurrentSkin(); }

// Where a window's client area starts inside it.
CPoint ClientOffset(CWnd* pWnd) {
    // The client origin in screen coordinates minus the window's top-left corner: a window at
    // (100,50) whose client area starts at (104,72) gives (4,22).
    CRect rectWindow;
    pWnd->GetWindowRect(&rectWindow);
    CPoint pt(0, 0);
    pWnd->ClientToScreen(&pt);
    return pt - rectWindow.TopLeft();
}

class CDemoSizeBar : public skin_test::StandInSizeBar {
public:
    // Set so that the first PaintFrame asks the skin to lay out the caption before anything is
    // drawn.
    CDemoSizeBar() { m_bLayoutPending = TRUE; }

    // Paints only the non-client frame through a window DC. The window rectangle is moved to (0,0)
    // because window-DC coordinates start at the window's corner, and the client area is clipped
    // out so the skin cannot paint over it. Borders go first, then the caption, then the two
    // buttons on top of it.
    void PaintFrame() {
        COXDockbarSkin* pSkin = Scheme()->GetDockbarSkin();
        if (m_bLayoutPending)
            pSkin->LayoutCaption(this);
        CWindowDC dc(this);
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
        CRect rectClient;
        GetClientRect(&rectClient);
        rectClient.OffsetRect(ClientOffset(this));
        dc.ExcludeClipRect(&rectClient);
        pSkin->DrawBorders(&dc, rectWindow, this);
        pSkin->DrawCaption(&dc, this);
        pSkin->DrawCloseButton(&dc, this);
        pSkin->DrawResizeButton(&dc, this);
    }
    // m_rectClose is taken as being in this bar's client coordinates and is carried through screen
    // coordinates into pParent's client coordinates; the panel uses it to mark the close button in
    // frame coordinates.
    CRect CloseInParent(CWnd* pParent) {
        CRect rect = m_rectClose;
        ClientToScreen(&rect);
        pParent->ScreenToClient(&rect);
        return rect;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // lParam points at the proposed window rectangle, or at NCCALCSIZE_PARAMS whose first
        // member is that rectangle, so in both cases the first RECT is read and overwritten with
        // the client rectangle the skin works out.
        case WM_NCCALCSIZE: {
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            CRect rect(pRect);
            Scheme()->GetDockbarSkin()->CalcClientRect(nullptr, &rect, this);
            *pRect = rect;
            return 0;
        }
        case WM_NCPAINT:
            PaintFrame();
            return 0;
        // Everything outside the client area answers HTBORDER, so clicks there come back here as
        // WM_NCLBUTTONDOWN and never trigger the window system's caption or sizing handling.
        case WM_NCHITTEST: {
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ScreenToClient(&pt);
            CRect rect;
            GetClientRect(&rect);
            return rect.PtInRect(pt) ? HTCLIENT : HTBORDER;
        }
        // Repainting on each move lets the skin show the button under the mouse as hot.
        case WM_NCMOUSEMOVE:
            PaintFrame();
            return 0;
        // A press inside the close rectangle sets m_nPressed to -3 and captures the mouse, so the
        // release arrives as WM_LBUTTONUP even if the pointer has left the bar.
        case WM_NCLBUTTONDOWN: {
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ScreenToClient(&pt);
            if (m_rectClose.PtInRect(pt)) {
                m_nPressed = -3;
                SetCapture();
            }
            PaintFrame();
            return 0;
        }
        case WM_MOUSEMOVE:
            if (GetCapture() == this)
                PaintFrame();
            break;
        // Releasing only clears the pressed state and repaints; the bar is not closed.
        case WM_LBUTTONUP:
            if (GetCapture() == this) {
                ReleaseCapture();
                m_nPressed = 0;
                PaintFrame();
            }
            break;
        }
        // Unhandled messages, and those that only break out of the switch, go on to the
        // CControlBar handling.
        return CControlBar::WindowProc(message, wParam, lParam);
    }
};

class CDemoSplitter : public COXSplitterSkinClient {
public:
    // A fixed rectangle and kind that the dock bar skin reads back through GetRect and GetKind
    // when it draws a splitter.
    CDemoSplitter(const CRect& rect, int nKind) : m_rect(rect), m_nKind(nKind) {}
    CRect GetRect() const override { return m_rect; }
    int GetKind() const override { return m_nKind; }

private:
    CRect m_rect;
    int m_nKind;
};

class CDemoDockBar : public CWnd, public COXSizeDockBarSkinClient {
public:
    CWnd* GetDockBarWnd() override { return this; }
    BOOL HasSizeControlBars() override { return FALSE; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_NCPAINT:
            Scheme()->GetDockbarSkin()->OnNcPaint(this);
            return 0;
        case WM_ERASEBKGND: {
            CDC dc;
            // The DC passed in wParam is borrowed. Detaching it before dc goes out of scope stops
            // the CDC destructor from releasing a handle it does not own.
            dc.Attach(reinterpret_cast<HDC>(wParam));
            Scheme()->GetDockbarSkin()->FillClient(&dc, this);
            dc.Detach();
            return TRUE;
        }
        case WM_PAINT: {
            CPaintDC dc(this);
            CRect rect;
            GetClientRect(&rect);
            // Both splitters are 6 pixels thick. For the 258 by 138 client area inside the
            // bordered 260 by 140 window, the vertical one is (126,0,132,69) and the horizontal
            // one is (0,69,258,75).
            const CDemoSplitter vertical(CRect(rect.Width() / 2 - 3, 0, rect.Width() / 2 + 3, rect.Height() / 2), 1);
            const CDemoSplitter horizontal(CRect(0, rect.Height() / 2, rect.Width(), rect.Height() / 2 + 6), 2);
            Scheme()->GetDockbarSkin()->DrawSplitter(&dc, &vertical, this);
            Scheme()->GetDockbarSkin()->DrawSplitter(&dc, &horizontal, this);
            return 0;
        }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CDemoStatusBar : public CStatusBar, public COXStatusBarSkinClient {
public:
    CStatusBar* GetStatusBar() override { return this; }
    void RecalcPaneLayout(BOOL, BOOL) override {}
    // One entry short of the panes: the last pane simply has no bitmap.
    int GetPaneBitmapCount() override { return 2; }
    BOOL HasPaneBitmap(int) override { return FALSE; }
    void DrawPaneBitmap(CDC*, int, UINT) override {}
    // Draws the pane's text on one line, left-aligned and inset by 4 pixels, and puts the
    // background mode and font back afterwards.
    void DrawPaneItem(LPDRAWITEMSTRUCT pDIS) override {
        CDC* pDC = CDC::FromHandle(pDIS->hDC);
        CRect rect(pDIS->rcItem);
        rect.DeflateRect(4, 0);
        const int nMode = pDC->SetBkMode(TRANSPARENT);
        CFont* pOldFont = pDC->SelectObject(GetFont());
        pDC->DrawText(GetPaneText(static_cast<int>(pDIS->itemID)), &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        pDC->SelectObject(pOldFont);
        pDC->SetBkMode(nMode);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The skin paints the whole bar, so the CStatusBar painting never runs.
        if (message == WM_PAINT) {
            Scheme()->GetStatusbarSkin()->OnPaint(this);
            return 0;
        }
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
};

class CDemoMiniFrame : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        COXMiniFrameSkin* pSkin = Scheme()->GetMiniFrameSkin();
        switch (message) {
        case WM_NCPAINT:
            pSkin->OnNcPaint(this);
            return 0;
        case WM_NCACTIVATE:
            // Activation goes to the skin only when it is the XP mini-frame skin; with other skins
            // the default handling draws the active caption.
            if (dynamic_cast<COXMiniFrameSkinXP*>(pSkin) != nullptr)
                return pSkin->OnNcActivate(static_cast<BOOL>(wParam), this);
            break;
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
            // The flat close button follows the mouse; a press starts no move here.
            if (pSkin->DrawCloseButton(this))
                return 0;
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CBarSkinPanel : public CWnd {
public:
    // Must run before the timer or any look button fires, because UpdateMarks goes through
    // m_pFrame and m_pMarks. The panel covers the frame's client area, and every bar is a child of
    // it except the floating window.
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        m_pFrame = &frame;
        m_pMarks = &marks;
        CRect client;
        frame.GetClientRect(&client);
        CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "bar skins",
                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client.left, client.top, client.Width(), client.Height(),
                 frame.GetSafeHwnd(), nullptr);
        m_looks.Create(*this, CPoint(20, 16), kFirstLook, marks);

        m_sizeBar.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "Links",
                           WS_CHILD | WS_VISIBLE, 20, 70, 320, 140, GetSafeHwnd(), nullptr);
        m_sizeBar.SetBarStyle(CBRS_ALIGN_TOP);
        // SWP_FRAMECHANGED forces a WM_NCCALCSIZE, so the skin's caption and borders take effect
        // before the first paint.
        m_sizeBar.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        marks.Mark("sizebar", m_sizeBar);

        m_dockBar.CreateEx(0, AfxRegisterWndClass(0), "dock", WS_CHILD | WS_VISIBLE | WS_BORDER, 360, 70, 260, 140,
                           GetSafeHwnd(), nullptr);
        marks.Mark("dockbar", m_dockBar);

        m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM);
        const UINT ids[] = {ID_SEPARATOR, 0xE701, 0xE702};
        m_statusBar.SetIndicators(ids, 3);
        m_statusBar.SetPaneText(0, "Ready");
        m_statusBar.SetPaneText(1, "CAP");
        m_statusBar.SetPaneText(2, "NUM");
        // Pinned to the bottom 24 pixels of the panel, since no frame layout places this bar.
        m_statusBar.MoveWindow(0, client.Height() - 24, client.Width(), 24);
        marks.Mark("statusbar", m_statusBar);

        CRect rectFrame;
        frame.GetWindowRect(&rectFrame);
        m_miniFrame.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                             "Floating bars", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                             rectFrame.left + 380, rectFrame.top + 280, 220, 120, frame.GetSafeHwnd(), nullptr);
        // Hands activation back to the frame after the floating window has been shown.
        frame.SetActiveWindow();
        // Timer 1 fires every 150 ms; it drives the hot-button cool-down and the mark refresh
        // below.
        SetTimer(1, 150, nullptr);
        UpdateMarks();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) >= kFirstLook &&
            LOWORD(wParam) < kFirstLook + 3) {
            // If the application is not a COXSkinnedApp, the cast yields null and the look stays
            // as it was, but the mini frame is still reframed and the marks are still refreshed.
            if (auto* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp()))
                pApp->SetCurrentSkin(kLooks[LOWORD(wParam) - kFirstLook]);
            // The frame change makes the mini frame recompute its non-client area under the new
            // skin; RDW_FRAME with RDW_UPDATENOW then repaints that frame at once.
            m_miniFrame.SetWindowPos(nullptr, 0, 0, 0, 0,
                                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            m_miniFrame.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
            UpdateMarks();
            return 0;
        }
        if (message == WM_TIMER && wParam == 1) {
            // Hot buttons cool down once the mouse has left them.
            m_sizeBar.PaintFrame();
            Scheme()->GetMiniFrameSkin()->DrawCloseButton(&m_miniFrame);
            UpdateMarks();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    void UpdateMarks() {
        m_pMarks->Mark("sizebar.close", m_sizeBar.CloseInParent(m_pFrame));
        // The mini frame's caption and close button, by the skin's geometry.
        CRect rectWindow;
        m_miniFrame.GetWindowRect(&rectWindow);
        CPoint ptClient(0, 0);
        m_miniFrame.ClientToScreen(&ptClient);
        // The caption is inset 3 pixels from the window's left, top and right edges and ends 2
        // pixels above the client area. For a window at (400,300,620,420) with its client area
        // starting at y 322, that gives (403,303,617,320), and the close button is the square
        // (600,303,617,320) at its right end.
        CRect caption(rectWindow.left + 3, rectWindow.top + 3, rectWindow.right - 3, ptClient.y - 2);
        CRect button(caption.right - caption.Height(), caption.top, caption.right, caption.bottom);
        m_pFrame->ScreenToClient(&caption);
        m_pFrame->ScreenToClient(&button);
        m_pMarks->Mark("mini.caption", caption);
        m_pMarks->Mark("mini.close", button);
        m_pMarks->Mark("mini", m_miniFrame);
        // The close box the window system draws and answers for in the classic look, at the
        // caption's right end.
        CRect box = HitBox(m_miniFrame, rectWindow.right - 32, rectWindow.top, ptClient.y, HTCLOSE);
        m_pFrame->ScreenToClient(&box);
        m_pMarks->Mark("mini.closebox", box);
    }

    // The screen rectangle of the part of a window's frame that hit-tests as `part`, looked
    // for in its rows above `bottom`.
    static CRect HitBox(CWnd& wnd, int left, int top, int bottom, LRESULT part) {
        // Every pixel in the searched area is hit-tested with its own message: 32 columns by 22
        // rows means 704 messages on each timer tick. The found rectangle starts inverted
        // (INT_MAX, INT_MIN), so left <= right holds only after at least one hit; with no hit, an
        // empty rectangle at the origin is returned.
        CRect rectWindow;
        wnd.GetWindowRect(&rectWindow);
        CRect found(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < rectWindow.right; ++x)
                if (wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == part)
                    found = CRect(std::min<int>(found.left, x), std::min<int>(found.top, y),
                                  std::max<int>(found.right, x + 1), std::max<int>(found.bottom, y + 1));
        return found.left <= found.right ? found : CRect(0, 0, 0, 0);
    }

    CFrameWnd* m_pFrame = nullptr;
    SceneMarks* m_pMarks = nullptr;
    CLookButtons m_looks;
    CDemoSizeBar m_sizeBar;
    CDemoDockBar m_dockBar;
    CDemoStatusBar m_statusBar;
    CDemoMiniFrame m_miniFrame;
};

// Registers the scene under "bar_skins" so it can be built by name.
SceneRegistration g_registration("bar_skins", BuildScene<CBarSkinPanel>);

}  // namespace
}  // namespace corvale::demo
