/*
 * Implements a font-picker button tied to a sibling label, its buddy, which shows the chosen
 * font's size and face in that font and color. SetBuddy subclasses a sibling into the button's own
 * COXStatic, first taking it from any other permanent MFC object. Every font setter refreshes the
 * label text. NotifyDropDown opens the common font dialog seeded from the buddy and writes the
 * choice back. The DDX functions exchange a CFont or COLORREF with a dialog member through the
 * button found by control id.
 */
#include "toolkit/customize/font_picker_button.h"

#include "afxdlgs.h"

IMPLEMENT_DYNAMIC(COXFontPickerButton, COXBitmapButton)

namespace {

// The device context a conversion runs on: the given one, else the screen's.
class ConversionDC {
public:
    // Only a DC borrowed from the screen is released in the destructor; a caller's DC stays the
    // caller's.
    explicit ConversionDC(CDC* pDC) : m_pDC(pDC) {
        if (m_pDC == nullptr) {
            m_hScreen = ::GetDC(nullptr);
            m_pDC = CDC::FromHandle(m_hScreen);
        }
    }
    ~ConversionDC() {
        if (m_hScreen != nullptr)
            ::ReleaseDC(nullptr, m_hScreen);
    }
    CDC* operator->() const { return m_pDC; }

private:
    CDC* m_pDC;
    HDC m_hScreen = nullptr;
};

// Tenths of a point per inch: 72 points times 10.
constexpr int kTenthsPerInch = 720;

}  // namespace

// The button owns the buddy object for its whole life; only the window it subclasses changes.
COXFontPickerButton::COXFontPickerButton() : m_pBuddy(new COXStatic) {}

COXFontPickerButton::~COXFontPickerButton() {
    // Detaches the buddy from its window before deleting it, so the window is not left mapped to a
    // deleted object.
    ReleaseBuddy();
    delete m_pBuddy;
}

void COXFontPickerButton::ReleaseBuddy() {
    if (m_pBuddy->GetSafeHwnd() != nullptr)
        m_pBuddy->UnsubclassWindow();
}

int COXFontPickerButton::GetPointSize(int nHeight, CDC* pDC) {
    ConversionDC dc(pDC);
    // |h| in device units: the length of a logical distance from the origin.
    CPoint points[2] = {CPoint(0, 0), CPoint(0, nHeight < 0 ? -nHeight : nHeight)};
    dc->LPtoDP(points, 2);
    const int nDevice = points[1].y - points[0].y;
    const int nTenths = (nDevice < 0 ? -nDevice : nDevice) * kTenthsPerInch / dc->GetDeviceCaps(LOGPIXELSY);
    return (nTenths + 5) / 10;
}

int COXFontPickerButton::GetFontHeight(int nTenthsOfPoint, CDC* pDC) {
    ConversionDC dc(pDC);
    // For example, 120 tenths at 96 dpi gives 120*96/720 = 16 device units, which map back to
    // logical units.
    CPoint points[2] = {CPoint(0, 0), CPoint(0, nTenthsOfPoint * dc->GetDeviceCaps(LOGPIXELSY) / kTenthsPerInch)};
    dc->DPtoLP(points, 2);
    const int nLogical = points[1].y - points[0].y;
    // Negative, so the LOGFONT height means character height rather than cell height.
    return -(nLogical < 0 ? -nLogical : nLogical);
}

BOOL COXFontPickerButton::SetBuddy(UINT nCtrlID) {
    CWnd* pParent = GetParent();
    // The buddy must be a sibling under the same parent and must not be the button itself.
    HWND hSibling = pParent != nullptr ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nCtrlID)) : nullptr;
    if (hSibling == nullptr || hSibling == m_hWnd)
        return FALSE;
    // A sibling already held by another permanent MFC object goes through SetBuddy(CWnd*), which
    // unsubclasses it first, because subclassing cannot attach a window that already has a
    // permanent object.
    if (CWnd* pPermanent = CWnd::FromHandlePermanent(hSibling); pPermanent != nullptr && pPermanent != m_pBuddy)
        return SetBuddy(pPermanent);
    ReleaseBuddy();
    if (!m_pBuddy->SubclassWindow(hSibling))
        return FALSE;
    // The label's current font becomes the buddy font, which also writes the size and face text.
    if (HFONT hFont = reinterpret_cast<HFONT>(m_pBuddy->SendMessage(WM_GETFONT)); hFont != nullptr)
        SetBuddyFont(CFont::FromHandle(hFont));
    return TRUE;
}

BOOL COXFontPickerButton::SetBuddy(CWnd* pWnd) {
    if (pWnd == nullptr || !::IsWindow(pWnd->GetSafeHwnd()) || m_hWnd == nullptr ||
        ::GetParent(pWnd->m_hWnd) != ::GetParent(m_hWnd))
        return FALSE;
    // The label takes the window over from the object that held it.
    const UINT nID = static_cast<UINT>(pWnd->GetDlgCtrlID());
    // Unsubclasses only when pWnd is the permanent object of its handle; a temporary CWnd has
    // nothing to release.
    if (pWnd != m_pBuddy && CWnd::FromHandlePermanent(pWnd->m_hWnd) == pWnd)
        pWnd->UnsubclassWindow();
    return SetBuddy(nID);
}

void COXFontPickerButton::UpdateBuddyText(const LOGFONT& lf) {
    CString text;
    // Sizes are converted on the screen DC, giving text such as "12 pt, " followed by the face
    // name.
    text.Format("%d pt, %s", GetPointSize(lf.lfHeight), lf.lfFaceName);
    m_pBuddy->SetWindowText(text);
}

BOOL COXFontPickerButton::SetBuddyFont(CFont* pFont, BOOL bRedraw) {
    LOGFONT lf{};
    if (!HasBuddyWindow() || pFont == nullptr || !pFont->GetLogFont(&lf))
        return FALSE;
    UpdateBuddyText(lf);
    return m_pBuddy->SetTextFont(pFont, bRedraw);
}

BOOL COXFontPickerButton::SetBuddyLogFont(LOGFONT* pLogFont, BOOL bRedraw) {
    if (!HasBuddyWindow() || pLogFont == nullptr)
        return FALSE;
    UpdateBuddyText(*pLogFont);
    return m_pBuddy->SetTextLogFont(pLogFont, bRedraw);
}

CFont* COXFontPickerButton::GetBuddyFont() const { return HasBuddyWindow() ? m_pBuddy->GetTextFont() : nullptr; }

BOOL COXFontPickerButton::GetBuddyLogFont(LOGFONT* pLogFont) const {
    return HasBuddyWindow() && pLogFont != nullptr && m_pBuddy->GetLogFont(pLogFont);
}

BOOL COXFontPickerButton::SetBuddyTextColor(COLORREF color, BOOL bRedraw) {
    if (!HasBuddyWindow())
        return FALSE;
    m_pBuddy->SetTextColor(color, bRedraw);
    return TRUE;
}

COLORREF COXFontPickerButton::GetBuddyTextColor() const {
    // -1 sets every bit, which is CLR_INVALID, and marks the absence of a buddy.
    return HasBuddyWindow() ? m_pBuddy->GetTextColor() : static_cast<COLORREF>(-1);
}

LRESULT COXFontPickerButton::NotifyDropDown() {
    LOGFONT lf{};
    const BOOL bHasFont = GetBuddyLogFont(&lf);
    // Without a buddy font the dialog opens on its own defaults; CF_EFFECTS adds the color and
    // effect controls.
    CFontDialog dialog(bHasFont ? &lf : nullptr, CF_SCREENFONTS | CF_EFFECTS);
    dialog.m_cf.rgbColors = GetBuddyTextColor();
    if (dialog.DoModal() == IDOK && HasBuddyWindow()) {
        LOGFONT chosen{};
        dialog.GetCurrentFont(&chosen);
        // The font is set without redraw and the color with it, so the label repaints once.
        SetBuddyLogFont(&chosen, FALSE);
        SetBuddyTextColor(dialog.GetColor(), TRUE);
    }
    return 0;
}

namespace {

COXFontPickerButton* FontPickerOf(CDataExchange* pDX, int nIDC) {
    // PrepareCtrl records the control for DDX failure handling; a button is found only if a
    // COXFontPickerButton object is subclassed on that control.
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    return DYNAMIC_DOWNCAST(COXFontPickerButton, CWnd::FromHandlePermanent(hWnd));
}

}  // namespace

void DDX_FontPickerFont(CDataExchange* pDX, int nIDC, CFont& font) {
    COXFontPickerButton* pButton = FontPickerOf(pDX, nIDC);
    if (pButton == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        LOGFONT lf{};
        if (pButton->GetBuddyLogFont(&lf)) {
            // The member font is replaced only when the buddy yields a LOGFONT; otherwise it stays
            // as it was.
            font.DeleteObject();
            font.CreateFontIndirect(&lf);
        }
    } else {
        pButton->SetBuddyFont(&font);
    }
}

void DDX_FontPickerColor(CDataExchange* pDX, int nIDC, COLORREF& color) {
    COXFontPickerButton* pButton = FontPickerOf(pDX, nIDC);
    if (pButton == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        color = pButton->GetBuddyTextColor();
    else
        pButton->SetBuddyTextColor(color);
}
