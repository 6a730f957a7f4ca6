/*
 * Draws a static label itself, with its own colours, font, solid or gradient background, 3-D or
 * rotated text, flashing, and link behaviour. Each setter changes a field and returns *this for
 * chaining. The font setters edit m_lf and rebuild m_font through ReconstructFont, and most
 * setters call RedrawLabel, which repaints the label and the parent area under it. OnPaint reads
 * all this state: it paints into a memory bitmap and copies it to the screen, or, when
 * transparent, draws the text straight onto the window. One timer toggles the flash phase, and a
 * left click either notifies the parent or opens the link.
 */
#include "controls/chrome/label.h"

#include <algorithm>
#include <cmath>

#include "shellapi.h"

namespace {

constexpr UINT_PTR kFlashTimer = 1;
constexpr UINT kFlashInterval = 500;
constexpr int kGradientBands = 100;
// Invalidate, erase and repaint before RedrawWindow returns.
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

}  // namespace

BEGIN_MESSAGE_MAP(CLabel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CLabel::CLabel() : m_crText(::GetSysColor(COLOR_WINDOWTEXT)) {
    // A brush in the button-face system colour, used when no brush of its own is set;
    // OnSysColorChange rebuilds it.
    m_hwndBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof m_lf, &m_lf);
    // m_lf starts as the stock system font, which the font setters then adjust.
    m_font.CreateFontIndirect(&m_lf);
}

CLabel::~CLabel() {
    m_font.DeleteObject();
    if (m_hwndBrush)
        ::DeleteObject(m_hwndBrush);
    if (m_hBackBrush)
        ::DeleteObject(m_hBackBrush);
}

void CLabel::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    // The font the control already has, or else the system font, becomes m_lf, so later setters
    // change that font rather than the default.
    CFont* pFont = GetFont();
    HGDIOBJ source = pFont ? pFont->GetSafeHandle() : ::GetStockObject(SYSTEM_FONT);
    ::GetObject(source, sizeof m_lf, &m_lf);
    ReconstructFont();
}

void CLabel::ReconstructFont() {
    // Deleting first lets CreateFontIndirect attach a new handle to the same CFont; every font
    // setter comes through here after changing m_lf.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
}

void CLabel::RedrawLabel() {
    if (!GetSafeHwnd())
        return;
    RedrawWindow(nullptr, nullptr, kRedrawNow);
    // A transparent label shows its parent's pixels, which must be painted again.
    if (CWnd* parent = GetParent()) {
        CRect rc;
        GetWindowRect(&rc);
        parent->ScreenToClient(&rc);
        // TRUE erases that area, so the parent paints again what lies under the label.
        parent->InvalidateRect(&rc, TRUE);
        parent->UpdateWindow();
    }
}

CLabel& CLabel::SetBkColor(COLORREF crBkgnd, COLORREF crBkgndHigh, BOOL bGradient) {
    m_crLoColor = crBkgnd;
    m_crHiColor = crBkgndHigh;
    m_bGradient = bGradient;
    // A gradient keeps any earlier solid brush, but the fill in OnPaint does not use it while
    // m_bGradient is set.
    if (!bGradient) {
        if (m_hBackBrush)
            ::DeleteObject(m_hBackBrush);
        m_hBackBrush = ::CreateSolidBrush(crBkgnd);
    }
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetTextColor(COLORREF crText) {
    m_crText = crText;
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetText(const CString& strText) {
    if (GetSafeHwnd())
        SetWindowText(strText);
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontBold(BOOL bBold) {
    m_lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    ReconstructFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontName(const CString& strFont, BYTE byCharSet) {
    m_lf.lfCharSet = byCharSet;
    lstrcpyn(m_lf.lfFaceName, strFont, LF_FACESIZE);
    ReconstructFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontUnderline(BOOL bSet) {
    m_lf.lfUnderline = static_cast<BYTE>(bSet ? 1 : 0);
    ReconstructFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontItalic(BOOL bSet) {
    m_lf.lfItalic = static_cast<BYTE>(bSet ? 1 : 0);
    ReconstructFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFontSize(int nSize) {
    CFont pointFont;
    // CreatePointFont takes tenths of a point, so 12 becomes 120. Its LOGFONT gives the height in
    // logical units. Only height and width are copied, so the face, weight and the rest of m_lf
    // stay as they were.
    pointFont.CreatePointFont(nSize * 10, m_lf.lfFaceName);
    LOGFONT lf{};
    pointFont.GetLogFont(&lf);
    m_lf.lfHeight = lf.lfHeight;
    m_lf.lfWidth = lf.lfWidth;
    ReconstructFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetSunken(BOOL bSet) {
    if (bSet)
        ModifyStyleEx(0, WS_EX_STATICEDGE, SWP_DRAWFRAME);
    else
        ModifyStyleEx(WS_EX_STATICEDGE, 0, SWP_DRAWFRAME);
    return *this;
}

CLabel& CLabel::SetBorder(BOOL bSet) {
    if (bSet)
        ModifyStyle(0, WS_BORDER, SWP_DRAWFRAME);
    else
        ModifyStyle(WS_BORDER, 0, SWP_DRAWFRAME);
    return *this;
}

CLabel& CLabel::SetTransparent(BOOL bSet) {
    m_bTransparent = bSet;
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    RedrawLabel();
    return *this;
}

void CLabel::StopFlashTimer() {
    if (m_bTimer)
        KillTimer(kFlashTimer);
    m_bTimer = FALSE;
}

CLabel& CLabel::FlashText(BOOL bActivate) {
    StopFlashTimer();
    if (bActivate) {
        // Each start begins in the off phase; OnTimer flips it every 500 ms.
        m_bFlashPhase = FALSE;
        // m_bTimer records whether the timer started, so StopFlashTimer kills only a timer that
        // exists.
        m_bTimer = SetTimer(kFlashTimer, kFlashInterval, nullptr) != 0;
        m_nFlashKind = Text;
    } else {
        m_nFlashKind = None;
    }
    RedrawLabel();
    return *this;
}

CLabel& CLabel::FlashBackground(BOOL bActivate) {
    StopFlashTimer();
    if (bActivate) {
        m_bFlashPhase = FALSE;
        m_bTimer = SetTimer(kFlashTimer, kFlashInterval, nullptr) != 0;
        m_nFlashKind = Background;
    }
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLink(BOOL bLink, BOOL bNotifyParent) {
    m_nLinkKind = bLink ? HyperLink : LinkNone;
    m_bNotifyParent = bNotifyParent;
    if (bLink)
        ModifyStyle(0, SS_NOTIFY);
    else
        ModifyStyle(SS_NOTIFY, 0);
    return *this;
}

CLabel& CLabel::SetMailLink(BOOL bEnable, BOOL bNotifyParent) {
    m_nLinkKind = bEnable ? MailLink : LinkNone;
    m_bNotifyParent = bNotifyParent;
    if (bEnable)
        ModifyStyle(0, SS_NOTIFY);
    else
        ModifyStyle(SS_NOTIFY, 0);
    return *this;
}

CLabel& CLabel::SetLinkCursor(HCURSOR hCursor) {
    m_hCursor = hCursor;
    return *this;
}

CLabel& CLabel::SetLinkAddress(const CString& strLink) {
    m_strLink = strLink;
    return *this;
}

CLabel& CLabel::SetText3D(BOOL bSet, int nSunken) {
    m_bFont3d = bSet;
    m_n3DType = nSunken;
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetRotationAngle(UINT nAngle, BOOL bRotation) {
    // Both angles are in tenths of a degree, so 45 becomes 450.
    m_lf.lfEscapement = m_lf.lfOrientation = static_cast<LONG>(nAngle * 10);
    m_bRotation = bRotation;
    ReconstructFont();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetText3DHiliteColor(COLORREF cr3DHiliteColor) {
    m_cr3DHiliteColor = cr3DHiliteColor;
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetFont(LOGFONT lf) {
    m_lf = lf;
    ReconstructFont();
    RedrawLabel();
    return *this;
}

CString CLabel::WebLinkTarget(const CString& strAddress) {
    std::string address(static_cast<LPCTSTR>(strAddress));
    if (corvale::shell::UrlScheme(address).empty())
        address.insert(0, "http://");
    return CString(address.c_str());
}

CString CLabel::MailLinkTarget(const CString& strText) {
    static const char kHex[] = "0123456789ABCDEF";
    CString target("mailto:");
    const int length = strText.GetLength();
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(strText[i]);
        // Characters that would end or change the address are carried as %XX.
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '&' || c == '?' || c == '#' || c == '%') {
            // A space, 0x20, becomes %20 and '?' becomes %3F, so "a b?c" gives mailto:a%20b%3Fc.
            target += '%';
            target += kHex[c >> 4];
            target += kHex[c & 0xF];
        } else {
            target += static_cast<char>(c);
        }
    }
    return target;
}

void CLabel::OnLButtonDown(UINT nFlags, CPoint point) {
    // Notifying the parent takes precedence: the link is then not opened here.
    if (m_bNotifyParent) {
        NMHDR nm{};
        nm.hwndFrom = GetSafeHwnd();
        nm.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        nm.code = NM_LINKCLICK;
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm));
    } else if (m_nLinkKind == HyperLink) {
        CString address = m_strLink;
        // Without a set address, the label's own text is used as the address.
        if (address.IsEmpty())
            GetWindowText(address);
        ::ShellExecute(nullptr, "open", WebLinkTarget(address), nullptr, nullptr, SW_SHOWNORMAL);
    } else if (m_nLinkKind == MailLink) {
        CString text;
        GetWindowText(text);
        ::ShellExecute(nullptr, "open", MailLinkTarget(text), nullptr, nullptr, SW_SHOWNORMAL);
    }
    CStatic::OnLButtonDown(nFlags, point);
}

BOOL CLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Once set, this cursor is used over the whole label, link or not.
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}

void CLabel::OnSysColorChange() {
    CStatic::OnSysColorChange();
    if (m_hwndBrush)
        ::DeleteObject(m_hwndBrush);
    // Rebuilt so the default background follows the new system colour.
    m_hwndBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    RedrawLabel();
}

void CLabel::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kFlashTimer) {
        CStatic::OnTimer(nIDEvent);
        return;
    }
    // Each tick flips the phase and repaints; OnPaint reads the phase.
    m_bFlashPhase = !m_bFlashPhase;
    RedrawLabel();
}

// Returning TRUE skips erasing. OnPaint fills the whole client area itself, and a transparent
// label relies on the parent's pixels instead.
BOOL CLabel::OnEraseBkgnd(CDC*) { return TRUE; }

void CLabel::PaintGradient(CDC* pDC, const CRect& rc) {
    const int width = rc.Width();
    // One band per pixel on narrow labels, at most 100 and at least 1: width 50 gives fifty
    // 1-pixel bands, and width 300 gives 100 bands of 3 pixels.
    const int bands = std::max(1, std::min(kGradientBands, width));
    const int r1 = GetRValue(m_crLoColor), g1 = GetGValue(m_crLoColor), b1 = GetBValue(m_crLoColor);
    const int r2 = GetRValue(m_crHiColor), g2 = GetGValue(m_crHiColor), b2 = GetBValue(m_crHiColor);
    // Each channel steps in 8-bit fixed point from the first colour to the second.
    const int rStep = ((r2 - r1) << 8) / bands, gStep = ((g2 - g1) << 8) / bands, bStep = ((b2 - b1) << 8) / bands;
    // Red going from 0 to 200 over 100 bands steps by 512, that is 2.0. Band i gets 2i, and the
    // last band gets 198, one step short of the second colour.
    int r = r1 << 8, g = g1 << 8, b = b1 << 8;
    for (int i = 0; i < bands; ++i) {
        const int left = rc.left + i * width / bands;
        // The last band runs to rc.right, so the integer division leaves no unfilled strip.
        const int right = i == bands - 1 ? rc.right : rc.left + (i + 1) * width / bands;
        pDC->FillSolidRect(left, rc.top, right - left, rc.Height(), RGB(r >> 8, g >> 8, b >> 8));
        r += rStep;
        g += gStep;
        b += bStep;
    }
}

UINT CLabel::TextFormat(const CString& strText) const {
    const DWORD style = GetStyle();
    const DWORD kind = style & SS_TYPEMASK;
    UINT format;
    // The static's alignment style picks the horizontal alignment. Every style but
    // SS_LEFTNOWORDWRAP wraps words.
    if (kind == SS_CENTER)
        format = DT_CENTER | DT_WORDBREAK;
    else if (kind == SS_RIGHT)
        format = DT_RIGHT | DT_WORDBREAK;
    else if (kind == SS_LEFTNOWORDWRAP)
        format = DT_LEFT;
    else
        format = DT_LEFT | DT_WORDBREAK;
    if (strText.Find('\t') != -1)
        format |= DT_EXPANDTABS;
    // SS_CENTERIMAGE replaces all the earlier flags, tab expansion included. The text is centred,
    // and also vertically centred on a single line only when it has no CRLF.
    if (style & SS_CENTERIMAGE) {
        format = DT_CENTER;
        if (strText.Find("\r\n") == -1)
            format |= DT_VCENTER | DT_SINGLELINE;
    }
    return format;
}

void CLabel::OnPaint() {
    CPaintDC paintDC(this);
    CRect rc;
    GetClientRect(&rc);
    CDC* pDC = &paintDC;
    CDC memDC;
    CBitmap bitmap;
    CBitmap* pOldBitmap = nullptr;
    // An opaque label is drawn off screen and copied in one BitBlt, so the fill and text appear
    // together. A transparent label draws straight onto the window over what the parent painted.
    if (!m_bTransparent) {
        memDC.CreateCompatibleDC(&paintDC);
        bitmap.CreateCompatibleBitmap(&paintDC, rc.Width(), rc.Height());
        pOldBitmap = memDC.SelectObject(&bitmap);
        pDC = &memDC;
    }
    // Text is drawn without a background of its own, so the fill or the parent shows behind it.
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_crText);
    CFont* pOldFont = pDC->SelectObject(&m_font);

    if (!m_bTransparent) {
        if (m_bGradient)
            PaintGradient(pDC, rc);
        else
            ::FillRect(pDC->GetSafeHdc(), &rc, m_hBackBrush ? m_hBackBrush : m_hwndBrush);
    }

    if (m_nFlashKind == Text && !m_bFlashPhase) {
        // The off phase hides the text in the background's own colour.
        LOGBRUSH brush{};
        if (m_hBackBrush)
            ::GetObject(m_hBackBrush, sizeof brush, &brush);
        // With no solid brush, as under a gradient or the default background, the hidden text is
        // drawn black.
        pDC->SetTextColor(m_hBackBrush ? brush.lbColor : RGB(0, 0, 0));
    }

    CString text;
    GetWindowText(text);
    if (!m_bRotation) {
        const UINT format = TextFormat(text);
        CRect textRect = rc;
        pDC->DrawText(text, &textRect, format);
        if (m_bFont3d) {
            pDC->SetTextColor(m_cr3DHiliteColor);
            // The second pass draws the highlight over the first: one pixel down and right when
            // m_n3DType is non-zero, otherwise one pixel up and left.
            textRect.OffsetRect(m_n3DType ? 1 : -1, m_n3DType ? 1 : -1);
            pDC->DrawText(text, &textRect, format);
        }
    } else {
        pDC->SetTextAlign(TA_BASELINE);
        // The baseline runs along the escapement; the text's middle sits on the centre.
        const CSize size = pDC->GetTextExtent(text);
        // lfEscapement is in tenths of a degree and is turned into radians here.
        const double angle = m_lf.lfEscapement / 10.0 * 3.14159265358979 / 180.0;
        const double along = size.cx / 2.0, across = size.cy / 2.0;
        const CPoint centre = rc.CenterPoint();
        // At 0 degrees this gives x = centre.x - width/2 and y = centre.y + height/2, so the
        // baseline sits half a line below the centre. At 90 degrees it gives x = centre.x +
        // height/2 and y = centre.y + width/2, and the text runs upward through the centre.
        const int x = static_cast<int>(std::lround(centre.x - along * std::cos(angle) + across * std::sin(angle)));
        const int y = static_cast<int>(std::lround(centre.y + along * std::sin(angle) + across * std::cos(angle)));
        pDC->TextOut(x, y, text);
    }
    // The old font goes back before the memory DC is released.
    pDC->SelectObject(pOldFont);

    if (!m_bTransparent) {
        // Copies the finished image, then puts the DC's old bitmap back so the CBitmap can destroy
        // its own bitmap.
        paintDC.BitBlt(0, 0, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(pOldBitmap);
    }
}
