/*
 * Draws an edit control in its own background and text colours and gives it a font that the object
 * owns. It does this by answering the reflected colour message with a brush that is kept in step
 * with the background colour. Typed characters pass through an optional filter object before the
 * edit sees them. A right click shows the first popup of a menu resource when a menu id is set,
 * and the default edit menu otherwise.
 */
#include "controls/chrome/edit_ex.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CEditEx, CEdit)

BEGIN_MESSAGE_MAP(CEditEx, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_CHAR()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CEditEx::CEditEx() : m_clrBack(::GetSysColor(COLOR_WINDOW)), m_clrText(::GetSysColor(COLOR_WINDOWTEXT)) {
    // The brush is made here so CtlColor has a handle before any SetBkColor call; called from the
    // constructor, the virtual CreateBkBrush runs this class's version.
    CreateBkBrush();
}

CEditEx::~CEditEx() {
    // The filter handed to SetFilter belongs to the edit, so it goes with it; a null filter makes
    // this a no-op.
    delete m_pFilter;
    if (m_pFont) {
        m_pFont->DeleteObject();
        delete m_pFont;
    }
}

void CEditEx::CreateBkBrush() {
    // The old brush handle is released before the CBrush takes a new one; on the first call there
    // is none to release.
    m_brBack.DeleteObject();
    m_brBack.CreateSolidBrush(m_clrBack);
}

COLORREF CEditEx::SetBkColor(COLORREF clr) {
    const COLORREF old = m_clrBack;
    m_clrBack = clr;
    CreateBkBrush();
    // Before the window exists only the stored colour changes, and it is used at the first colour
    // message.
    if (GetSafeHwnd())
        Invalidate();
    return old;
}

COLORREF CEditEx::SetTextColor(COLORREF clr) {
    const COLORREF old = m_clrText;
    m_clrText = clr;
    if (GetSafeHwnd())
        Invalidate();
    return old;
}

void CEditEx::SetFont(const LOGFONT* pLogFont) {
    if (!pLogFont)
        return;
    // The edit's font is its own; a new one replaces it.
    auto* font = new CFont;
    if (!font->CreateFontIndirect(pLogFont)) {
        delete font;
        return;
    }
    // The new font reaches the window before the old one is deleted, so the window never holds a
    // deleted handle; TRUE asks for a redraw.
    if (GetSafeHwnd())
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
    if (m_pFont) {
        m_pFont->DeleteObject();
        delete m_pFont;
    }
    m_pFont = font;
}

void CEditEx::SetFont(int nHeight, BYTE byPitchAndFamily, LPCTSTR lpszFaceName) {
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = byPitchAndFamily;
    // A null face name is copied as an empty string, and lstrcpyn cuts longer names to fit
    // LF_FACESIZE with the NUL.
    lstrcpyn(lf.lfFaceName, lpszFaceName ? lpszFaceName : "", LF_FACESIZE);
    SetFont(&lf);
}

void CEditEx::CopyLook(const CEditEx& other) {
    // Nothing is copied from itself or from another object attached to the same window.
    if (&other == this || (other.GetSafeHwnd() && other.GetSafeHwnd() == GetSafeHwnd()))
        return;
    SetBkColor(other.m_clrBack);
    // The text colour is stored directly; the repaint that SetBkColor asked for just above also
    // shows it.
    m_clrText = other.m_clrText;
    if (other.m_pFont) {
        LOGFONT lf{};
        // These values stay only if GetLogFont fails; on success it overwrites the whole record.
        lf.lfHeight = -8;
        lf.lfWeight = FW_NORMAL;
        lstrcpyn(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE);
        other.m_pFont->GetLogFont(&lf);
        // A fresh font is built from the description, so each edit keeps its own CFont rather than
        // sharing the other's.
        SetFont(&lf);
    }
}

void CEditEx::SetFilter(CEditExFilter* pFilter) {
    // Handing over the filter already held must not delete it.
    if (pFilter == m_pFilter)
        return;
    delete m_pFilter;
    m_pFilter = pFilter;
}

HBRUSH CEditEx::CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(m_clrText);
    pDC->SetBkColor(m_clrBack);
    // The DC colours cover the text cells and the returned brush paints the rest of the client
    // area.
    return static_cast<HBRUSH>(m_brBack.GetSafeHandle());
}

void CEditEx::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // A refused key beeps and never reaches CEdit::OnChar, so nothing is inserted; control keys
    // such as backspace pass through the filter too.
    if (m_pFilter && !m_pFilter->IsCharAllowed(nChar)) {
        ::MessageBeep(0);
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CEditEx::OnContextMenu(CWnd* pWnd, CPoint point) {
    CMenu menu;
    // A zero id or a menu that fails to load falls back to the edit's own context menu.
    if (!m_nMenuId || !menu.LoadMenu(m_nMenuId)) {
        CEdit::OnContextMenu(pWnd, point);
        return;
    }
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}
