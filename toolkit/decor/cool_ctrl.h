// The "cool" look for any standard control: flat while neither the mouse nor the focus
// is on it, the platform's sunken 3-D look ("hot") while one of them is. COXCoolCtrl<T>
// derives from the control class T, so a cool edit is used exactly like a plain one;
// each instance also keeps a tooltip with one tool over its client area.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

// The hot-tracking timer and the tooltip's one tool.
constexpr UINT_PTR ID_OX_COOL_TIMER = 210;
constexpr UINT ID_OX_COOL_TIMER_PERIOD = 150;
constexpr UINT_PTR ID_OX_COOL_TOOL = 1000;

// State and drawing every instantiation shares; a spin button reads its buddy edit's
// hot state through it whatever control class the edit was made from.
class COXCoolCtrlState {
public:
    virtual ~COXCoolCtrlState() = default;

    BOOL IsMouseOver() const { return m_bMouseOver; }
    BOOL IsHot() const { return m_bHot; }

    // TRUE when pWnd is pAncestor or lies below it, through owners of framework windows
    // and parents of child windows.
    static BOOL IsAncestorOf(CWnd* pAncestor, CWnd* pWnd);
    // The up-down control aligned to the edit hEdit, or null.
    static HWND FindBuddySpinWindow(HWND hEdit);
    // The cool state behind a window's framework object, or null when it is no cool control.
    static COXCoolCtrlState* FromWindow(HWND hWnd);

protected:
    // Paints the flat or hot frame over the non-client border of pWnd.
    void DrawBorder(CWnd* pWnd, BOOL bCool);
    // Paints a flat scroll bar over the platform's one in rect of pDC.
    void DrawScrollBar(CWnd* pWnd, BOOL bCool, CDC* pDC, CRect rect, BOOL bHorizontal);
    static BOOL HasClassName(HWND hWnd, LPCTSTR lpszClassName);

    BOOL m_bCool = TRUE;
    UINT_PTR m_nTimerID = 0;
    BOOL m_bMouseOver = FALSE;
    BOOL m_bHot = FALSE;
    BOOL m_bInitialized = FALSE;
};

// A raised frame (highlight top-left, shadow bottom-right, face inside) and a sunken one
// (shadow and highlight, dark shadow and face inside); rect ends deflated by 1.
void OXDrawRaisedFrame(CDC* pDC, CRect& rect);
void OXDrawSunkenFrame(CDC* pDC, CRect& rect);

template <class T>
class COXCoolCtrl : public T, public COXCoolCtrlState {
public:
    COXCoolCtrl() = default;
    ~COXCoolCtrl() override {
        if (::IsWindow(m_tooltip.m_hWnd))
            m_tooltip.DestroyWindow();
    }

    virtual BOOL IsCool() const { return m_bCool; }
    virtual void SetCool(BOOL bCool);
    virtual void CheckMousePosition(BOOL bIncludeChildren);
    virtual BOOL InitializeCool();
    virtual void SetHot(BOOL bHot);
    virtual void OnFocusChange(CWnd* pNewFocus, CWnd* pOldFocus);
    virtual BOOL HandleKeyDown(UINT /*nVirtKey*/) { return FALSE; }
    virtual void OnMouseEnter(const CPoint& /*ptCursor*/) {
        if (!m_bHot)
            SetHot(TRUE);
    }
    virtual void OnMouseLeave(const CPoint& /*ptCursor*/) {
        if (m_bHot)
            SetHot(FALSE);
    }
    virtual BOOL OnChangeTooltipText(const CString& /*sNewText*/) { return TRUE; }

    BOOL GetTooltipText(CString& sText) const;
    BOOL SetTooltipText(const CString& sText);
    void DrawBorder() { COXCoolCtrlState::DrawBorder(this, IsCool()); }
    void DrawScrollBar(CDC* pDC, CRect rect, BOOL bHorizontal) {
        COXCoolCtrlState::DrawScrollBar(this, IsCool(), pDC, rect, bHorizontal);
    }
    CToolTipCtrl& GetToolTip() { return m_tooltip; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Redraw(UINT nFlags) { ::RedrawWindow(this->m_hWnd, nullptr, nullptr, nFlags); }
    void AddTool(const CString& sText) {
        CRect rect;
        this->GetClientRect(&rect);
        m_tooltip.AddTool(this, sText, &rect, ID_OX_COOL_TOOL);
    }

    CToolTipCtrl m_tooltip;
};

template <class T>
void COXCoolCtrl<T>::SetCool(BOOL bCool) {
    if (bCool == m_bCool)
        return;
    m_bCool = bCool;
    if (m_bCool) {
        CheckMousePosition(TRUE);
        if (!m_bHot && IsAncestorOf(this, CWnd::GetFocus()))
            SetHot(TRUE);
    }
    Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

template <class T>
void COXCoolCtrl<T>::CheckMousePosition(BOOL bIncludeChildren) {
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    HWND hUnder = ::WindowFromPoint(ptCursor);
    BOOL bOver = hUnder == this->m_hWnd;
    if (!bOver && bIncludeChildren && hUnder != nullptr)
        bOver = IsAncestorOf(this, CWnd::FromHandle(hUnder));
    if (hUnder != nullptr && HasClassName(hUnder, "msctls_updown32")) {
        HWND hBuddy = reinterpret_cast<HWND>(::SendMessage(hUnder, UDM_GETBUDDY, 0, 0));
        if (HasClassName(this->m_hWnd, "Edit") && hBuddy == this->m_hWnd)
            bOver = TRUE;
        // The edit a spin button serves checks the cursor at once, not at its next tick.
        if (HasClassName(this->m_hWnd, "msctls_updown32") && hBuddy != nullptr && HasClassName(hBuddy, "Edit"))
            ::SendMessage(hBuddy, WM_TIMER, ID_OX_COOL_TIMER, 0);
    }
    if (bOver == m_bMouseOver)
        return;
    m_bMouseOver = bOver;
    if (m_bMouseOver)
        OnMouseEnter(ptCursor);
    else
        OnMouseLeave(ptCursor);
    if (m_bMouseOver && m_nTimerID == 0) {
        m_nTimerID = this->SetTimer(ID_OX_COOL_TIMER, ID_OX_COOL_TIMER_PERIOD, nullptr);
    } else if (!m_bMouseOver && m_nTimerID != 0) {
        this->KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }
}

template <class T>
BOOL COXCoolCtrl<T>::InitializeCool() {
    SetHot(IsAncestorOf(this, CWnd::GetFocus()));
    if (!m_tooltip.Create(this, 0))
        return FALSE;
    m_tooltip.Activate(TRUE);
    return TRUE;
}

template <class T>
void COXCoolCtrl<T>::SetHot(BOOL bHot) {
    // A control holding the focus stays hot.
    if (!bHot && IsAncestorOf(this, CWnd::GetFocus()))
        return;
    if (bHot == m_bHot)
        return;
    m_bHot = bHot;
    Redraw(RDW_INVALIDATE | RDW_FRAME);
    if (HWND hSpin = FindBuddySpinWindow(this->m_hWnd))
        ::RedrawWindow(hSpin, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

template <class T>
void COXCoolCtrl<T>::OnFocusChange(CWnd* pNewFocus, CWnd* pOldFocus) {
    const BOOL bGains = pNewFocus == this && !m_bHot;
    const BOOL bLoses = pOldFocus == this && m_bHot;
    if (!bGains && !bLoses)
        return;
    // Focus moving between an edit and its spin button, or into a child of the control,
    // changes nothing. Focus coming from the control's own parent does make it hot.
    if (pNewFocus != nullptr && pOldFocus != nullptr) {
        HWND hSpin = FindBuddySpinWindow(pOldFocus->GetSafeHwnd());
        if (hSpin != nullptr && hSpin == pNewFocus->GetSafeHwnd())
            return;
        if (bLoses && IsAncestorOf(pOldFocus, pNewFocus))
            return;
    }
    SetHot(!m_bHot);
}

template <class T>
BOOL COXCoolCtrl<T>::GetTooltipText(CString& sText) const {
    if (!::IsWindow(m_tooltip.m_hWnd))
        return FALSE;
    sText.Empty();
    m_tooltip.GetText(sText, const_cast<COXCoolCtrl*>(this), ID_OX_COOL_TOOL);
    return TRUE;
}

template <class T>
BOOL COXCoolCtrl<T>::SetTooltipText(const CString& sText) {
    if (!::IsWindow(m_tooltip.m_hWnd) || !OnChangeTooltipText(sText))
        return FALSE;
    if (sText.IsEmpty()) {
        m_tooltip.DelTool(this, ID_OX_COOL_TOOL);
        return TRUE;
    }
    CString sCurrent;
    GetTooltipText(sCurrent);
    if (sCurrent == sText)
        return TRUE;
    m_tooltip.DelTool(this, ID_OX_COOL_TOOL);
    AddTool(sText);
    return TRUE;
}

template <class T>
BOOL COXCoolCtrl<T>::PreTranslateMessage(MSG* pMsg) {
    if (::IsWindow(m_tooltip.m_hWnd)) {
        m_tooltip.Activate(TRUE);
        m_tooltip.RelayEvent(pMsg);
    }
    if (pMsg->message == WM_KEYDOWN && HandleKeyDown(static_cast<UINT>(pMsg->wParam)))
        return TRUE;
    return T::PreTranslateMessage(pMsg);
}

template <class T>
void COXCoolCtrl<T>::PreSubclassWindow() {
    // A window created through the class library is initialised by its WM_CREATE.
    if (AfxGetThreadState()->m_pWndInit == nullptr && !m_bInitialized) {
        m_bInitialized = TRUE;
        InitializeCool();
    }
    T::PreSubclassWindow();
}

template <class T>
LRESULT COXCoolCtrl<T>::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_bInitialized && message == WM_CREATE) {
        m_bInitialized = TRUE;
        InitializeCool();
    }
    switch (message) {
    case WM_DESTROY:
        if (m_nTimerID != 0) {
            this->KillTimer(m_nTimerID);
            m_nTimerID = 0;
        }
        if (::IsWindow(m_tooltip.m_hWnd))
            m_tooltip.DestroyWindow();
        return T::WindowProc(message, wParam, lParam);
    case WM_SIZE: {
        LRESULT result = T::WindowProc(message, wParam, lParam);
        CString sText;
        if (GetTooltipText(sText)) {
            m_tooltip.DelTool(this, ID_OX_COOL_TOOL);
            AddTool(sText);
        }
        return result;
    }
    case WM_SETFOCUS:
        if (IsCool())
            OnFocusChange(this, CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return T::WindowProc(message, wParam, lParam);
    case WM_KILLFOCUS:
        if (IsCool())
            OnFocusChange(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), this);
        return T::WindowProc(message, wParam, lParam);
    case WM_ENABLE: {
        if (!IsCool())
            return T::WindowProc(message, wParam, lParam);
        LRESULT result = T::WindowProc(message, wParam, lParam);
        Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
        return result;
    }
    case WM_NCDESTROY: {
        LRESULT result = T::WindowProc(message, wParam, lParam);
        m_nTimerID = 0;
        m_bMouseOver = FALSE;
        m_bInitialized = FALSE;
        return result;
    }
    case WM_NCPAINT: {
        LRESULT result = T::WindowProc(message, wParam, lParam);
        DrawBorder();
        return result;
    }
    case WM_TIMER:
        if (wParam != ID_OX_COOL_TIMER)
            return T::WindowProc(message, wParam, lParam);
        // Swallowed also while the look is off: the timer is the control's own.
        if (IsCool())
            CheckMousePosition(TRUE);
        return 0;
    default: {
        const bool bMouse = (message >= WM_MOUSEFIRST && message <= WM_MOUSEWHEEL) ||
                            (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
        if (!m_bMouseOver && IsCool() && bMouse)
            CheckMousePosition(TRUE);
        return T::WindowProc(message, wParam, lParam);
    }
    }
}
