/*
 * Draws the about box and the splash. When the credits control is subclassed it builds memory DCs
 * for the text canvas, the background picture, an overlay and a back buffer, and draws the text
 * into the canvas once. A timer every kFramePeriod ms moves the background and the text, advances
 * two wave angles and calls DrawFrame, which composes a frame in the buffer and copies it to the
 * screen in one blit. CAboutDlg serves as the modal box or the modeless splash, and the free
 * functions keep one splash in a global and remove it on a key or click.
 */
#include "framework/windows/about_dlg.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/app/based_app.h"
#include "framework/exceptions/se_exception.h"

namespace {

// Set by ShowSplash, and cleared by the dialog's destructor when it is that dialog.
CAboutDlg* g_pSplash = nullptr;
// When FALSE, ShowSplash creates nothing.
BOOL g_bSplashEnabled = TRUE;
CString g_strSplashText;
CString g_strAboutText;

constexpr COLORREF kHeadingColour = 0xE78C10;
constexpr int kStillTextY = 5;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

void MakeFont(CFont& font, int height, int weight) {
    font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    PROOF_QUALITY, 6, "Arial");
}

// Paints the main window at once, if it exists, so the area the splash covered is not left stale.
void UpdateMainWindow() {
    if (CWinApp* app = AfxGetApp())
        if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd))
            app->m_pMainWnd->UpdateWindow();
}

}  // namespace

CString PrepareAboutText(const CString& text) {
    CString prepared = text;
    prepared.Replace("***", GetVersionText(false));
    return prepared;
}

// ---- the credits ----

BEGIN_MESSAGE_MAP(CAboutCtrl, CStatic)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAboutCtrl::CAboutCtrl() = default;

// The original bitmaps are selected back, so no member bitmap is still selected when the members'
// destructors delete the bitmaps and then the DCs.
CAboutCtrl::~CAboutCtrl() {
    if (m_pOldText)
        ::SelectObject(m_dcText.GetSafeHdc(), m_pOldText);
    if (m_pOldBackground)
        ::SelectObject(m_dcBackground.GetSafeHdc(), m_pOldBackground);
    if (m_pOldOverlay)
        ::SelectObject(m_dcOverlay.GetSafeHdc(), m_pOldOverlay);
    if (m_pOldBuffer)
        ::SelectObject(m_dcBuffer.GetSafeHdc(), m_pOldBuffer);
}

void CAboutCtrl::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    // SS_NOTIFY lets the static control receive clicks, which OnLButtonDown turns into closing the
    // dialog.
    ModifyStyle(0, SS_NOTIFY);
    m_nAngle1 = 180;
    m_nAngle2 = 60;
    m_nAngleStep = 6;
    m_sizeCanvas = CSize(kCanvasWidth, kCanvasHeight);
    CClientDC dc(this);
    // The text is rendered once here; each frame only copies it.
    DrawCanvas();
    m_dcBackground.CreateCompatibleDC(&dc);
    if (m_bmpBackground.LoadBitmap(IDB_ABOUT_BACKGROUND)) {
        BITMAP info{};
        m_bmpBackground.GetBitmap(&info);
        m_sizeBackground = CSize(info.bmWidth, info.bmHeight);
    } else {
        // Without the picture the credits scroll over plain white.
        m_sizeBackground = m_sizeCanvas;
        m_bmpBackground.CreateCompatibleBitmap(&dc, m_sizeBackground.cx, m_sizeBackground.cy);
    }
    m_pOldBackground = ::SelectObject(m_dcBackground.GetSafeHdc(), m_bmpBackground.GetSafeHandle());
    // The fallback bitmap is recognised by having the canvas's size, and it is filled white.
    if (!m_bmpBackground.GetSafeHandle() || m_sizeBackground == m_sizeCanvas)
        m_dcBackground.PatBlt(0, 0, m_sizeBackground.cx, m_sizeBackground.cy, WHITENESS);
    m_dcOverlay.CreateCompatibleDC(&dc);
    // Without the overlay resource nothing is selected and m_pOldOverlay stays null, so the
    // destructor skips it.
    if (m_bmpOverlay.LoadBitmap(IDB_ABOUT_OVERLAY))
        m_pOldOverlay = ::SelectObject(m_dcOverlay.GetSafeHdc(), m_bmpOverlay.GetSafeHandle());
    CRect client;
    GetClientRect(&client);
    m_dcBuffer.CreateCompatibleDC(&dc);
    // The bitmap is at least 1 by 1, so one exists even for an empty client area.
    m_bmpBuffer.CreateCompatibleBitmap(&dc, std::max(1, client.Width()), std::max(1, client.Height()));
    m_pOldBuffer = ::SelectObject(m_dcBuffer.GetSafeHdc(), m_bmpBuffer.GetSafeHandle());
    // Scrolling text starts just below the bottom edge and rises; still text stays near the top.
    m_nTextY = m_bScrolling ? client.Height() : kStillTextY;
    // DrawFrame does nothing until this is set, so paints that arrive earlier are skipped.
    m_bPrepared = true;
    DrawFrame();
    SetTimer(kTimerId, kFramePeriod, nullptr);
}

void CAboutCtrl::DrawCanvas() {
    CClientDC dc(this);
    m_dcText.CreateCompatibleDC(&dc);
    m_bmpText.CreateCompatibleBitmap(&dc, m_sizeCanvas.cx, m_sizeCanvas.cy);
    m_pOldText = ::SelectObject(m_dcText.GetSafeHdc(), m_bmpText.GetSafeHandle());
    m_dcText.PatBlt(0, 0, m_sizeCanvas.cx, m_sizeCanvas.cy, WHITENESS);
    m_dcText.SetBkMode(TRANSPARENT);
    CFont heading, bold, normal;
    MakeFont(heading, 20, FW_BOLD);
    MakeFont(bold, 14, FW_BOLD);
    MakeFont(normal, 14, FW_NORMAL);
    CFont* old = m_dcText.SelectObject(&normal);
    int y = 0;
    int start = 0;
    // Each line between '\n' characters becomes one centred row as tall as its font. A leading tab
    // makes a larger bold heading in kHeadingColour and a leading '\r' makes bold text, and both
    // marks are dropped. The default "\tCAboutCtrl\n\n" gives a heading and two empty rows; rows
    // past the canvas height are clipped.
    while (start <= m_strText.GetLength()) {
        int end = m_strText.Find('\n', start);
        if (end < 0)
            end = m_strText.GetLength();
        CString line = m_strText.Mid(start, end - start);
        start = end + 1;
        CFont* font = &normal;
        COLORREF colour = RGB(0, 0, 0);
        if (!line.IsEmpty() && line[0] == '\t') {
            line = line.Mid(1);
            font = &heading;
            colour = kHeadingColour;
        } else if (!line.IsEmpty() && line[0] == '\r') {
            line = line.Mid(1);
            font = &bold;
        }
        m_dcText.SelectObject(font);
        m_dcText.SetTextColor(colour);
        TEXTMETRIC metrics{};
        m_dcText.GetTextMetrics(&metrics);
        CRect row(0, y, m_sizeCanvas.cx, y + metrics.tmHeight);
        m_dcText.DrawText(line, row, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER);
        y += metrics.tmHeight;
        if (end >= m_strText.GetLength())
            break;
    }
    // The first font goes back in before the local fonts are destroyed at return.
    m_dcText.SelectObject(old);
}

void CAboutCtrl::DrawFrame() {
    if (!m_bPrepared)
        return;
    CRect client;
    GetClientRect(&client);
    // Each frame starts from the whole background, so nothing of the previous frame remains.
    m_dcBuffer.BitBlt(0, 0, client.Width(), client.Height(), &m_dcBackground, 0, 0, SRCCOPY);
    if (m_bScrolling) {
        // The background waves row by row, driven by the two angles.
        const double a1 = m_nAngle1 * 0.0174, a2 = m_nAngle2 * 0.0174;
        for (int row = 1; row < std::min<int>(m_sizeBackground.cy, client.Height()); ++row) {
            const int shift = static_cast<int>(4 * std::sin(a1 + row * 0.05) + 3 * std::sin(a2 + row * 0.03));
            // Each shifted row is ANDed into the buffer, which darkens wherever either copy is
            // dark; that gives the wave.
            m_dcBuffer.BitBlt(m_nBackX + shift, m_nBackY + row, m_sizeBackground.cx, 1, &m_dcBackground, 0, row,
                              SRCAND);
        }
    }
    // The canvas is centred: a client 400 wide puts the 320-wide canvas at x 40.
    const int x = (client.Width() - m_sizeCanvas.cx) / 2;
    // The canvas is ANDed in, so its white leaves the background showing and only the text
    // appears.
    m_dcBuffer.BitBlt(x, m_nTextY, m_sizeCanvas.cx, m_sizeCanvas.cy, &m_dcText, 0, 0, SRCAND);
    CClientDC dc(this);
    // The whole frame reaches the screen in one blit, and background erasing is suppressed, so the
    // control does not flicker.
    dc.BitBlt(0, 0, client.Width(), client.Height(), &m_dcBuffer, 0, 0, SRCCOPY);
}

void CAboutCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerId) {
        CStatic::OnTimer(nIDEvent);
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The background drifts 2 pixels right and 1 down each tick, and re-enters from the left or
    // top once past the edge.
    m_nBackX += 2;
    if (m_nBackX > client.Width())
        m_nBackX = -m_sizeBackground.cx / 2;
    m_nBackY += 1;
    if (m_nBackY > client.Height())
        m_nBackY = -m_sizeBackground.cy;
    if (!m_bScrolling) {
        m_nTextY = kStillTextY;
    } else if (--m_nTextY < -m_sizeCanvas.cy) {
        --m_nPassesLeft;
        m_nTextY = client.Height();
    }
    DrawFrame();
    m_nAngle1 += m_nAngleStep;
    m_nAngle2 += 2 * m_nAngleStep;
    if (m_nAngle1 > 359)
        m_nAngle1 = 0;
    if (m_nAngle2 > 359)
        m_nAngle2 = 0;
    if (m_nAngle1 < -179)
        m_nAngleStep = -m_nAngleStep;
    // The count goes 2, 1, 0, -1, so the close is posted when the third pass ends, and -2 keeps it
    // from being posted again. Still text never counts passes, so it never closes itself.
    if (m_nPassesLeft == -1) {
        m_nPassesLeft = -2;  // one close is enough
        if (CWnd* parent = GetParent())
            parent->PostMessage(WM_CLOSE);
    }
}

void CAboutCtrl::OnPaint() {
    // The paint DC validates the update region; the drawing goes through DrawFrame's own client
    // DC.
    CPaintDC dc(this);
    DrawFrame();
}

void CAboutCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_CLOSE);
    CStatic::OnLButtonDown(nFlags, point);
}

void CAboutCtrl::OnDestroy() {
    // The timer is stopped with the window, so no tick reaches a destroyed control.
    KillTimer(kTimerId);
    CStatic::OnDestroy();
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(const CString& text, int number, BOOL flag, BOOL aboutBox, CWnd* pParent)
    : CDialog(IDD_ABOUTBOX, pParent), m_nNumber(number), m_bFlag(flag), m_bAboutBox(aboutBox) {
    // The text must reach the credits before the window exists, because the control draws it when
    // it is subclassed. Only a dialog made with aboutBox TRUE scrolls.
    g_strAboutText = PrepareAboutText(text);
    m_ctrlCredits.SetText(g_strAboutText);
    m_ctrlCredits.SetScrolling(aboutBox != FALSE);
}

CAboutDlg::~CAboutDlg() {
    if (g_pSplash == this)
        g_pSplash = nullptr;
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The control is attached only when the template holds it, and only once.
    if (GetDlgItem(IDC_ABOUT_CREDITS) && !m_ctrlCredits.m_hWnd)
        DDX_Control(pDX, IDC_ABOUT_CREDITS, m_ctrlCredits);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    if (m_ctrlCredits.m_hWnd)
        m_ctrlCredits.RedrawWindow(nullptr, nullptr, kRedrawNow);
    return TRUE;
}

int CAboutDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    CenterWindow();
    ShowWindow(SW_SHOW);
    if (!m_bAboutBox)
        SetTimer(1, 1000, nullptr);
    return 0;
}

BOOL CAboutDlg::Create(CWnd* pParent) {
    // This is set before the window exists, so OnCancel destroys the window rather than ending a
    // modal loop.
    m_bModeless = true;
    if (!CDialog::Create(IDD_ABOUTBOX, pParent))
        return FALSE;
    if (CWnd* progress = GetDlgItem(IDC_ABOUT_PROGRESS)) {
        // A progress control in the template is taken over once and reset to 0 of a range of 100.
        if (!m_progress.m_hWnd)
            m_progress.SubclassWindow(progress->m_hWnd);
        m_progress.SetRange(0, 100);
        m_progress.SetPos(0);
        m_progress.Invalidate();
        m_progress.SetTextColor(RGB(255, 255, 255), RGB(255, 255, 255));
    }
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CAboutDlg::PostNcDestroy() {
    CDialog::PostNcDestroy();
    // Only dialogs made without aboutBox delete themselves here.
    if (!m_bAboutBox)
        delete this;
}

void CAboutDlg::OnLButtonDown(UINT, CPoint) { OnCancel(); }

void CAboutDlg::OnCancel() {
    // A modeless dialog has no modal loop to end, so its window is destroyed.
    if (m_bModeless)
        DestroyWindow();
    else
        CDialog::OnCancel();
}

// ---- the splash ----

CAboutDlg* GetSplash() { return g_pSplash; }
void SetSplashEnabled(BOOL enabled) { g_bSplashEnabled = enabled; }
void SetSplashText(const CString& text) { g_strSplashText = text; }

void ShowSplash(const CString& text) {
    // There is at most one splash: a call while one exists, or while splashes are disabled, does
    // nothing.
    if (!g_bSplashEnabled || g_pSplash)
        return;
    g_pSplash = new CAboutDlg(text, 0, 1, 1, nullptr);
    // A failed Create deletes the dialog here and clears the global.
    if (!g_pSplash->Create(nullptr)) {
        delete g_pSplash;
        g_pSplash = nullptr;
    }
}

void HideSplash() {
    if (g_pSplash && g_pSplash->m_hWnd)
        g_pSplash->DestroyWindow();
    UpdateMainWindow();
}

BOOL PreTranslateSplashMessage(MSG* pMsg) {
    CWnd* splash = g_pSplash;
    if (!splash) {
        // The application's own splash counts as well.
        CBasedApp* app = GetBasedApp();
        splash = app ? app->m_pSplash : nullptr;
    }
    // With no splash, a splash without a window, or no message, the message goes on as usual.
    if (!splash || !splash->m_hWnd || !pMsg)
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        // Any key or mouse press removes the splash, and TRUE stops the message from being
        // dispatched.
        splash->DestroyWindow();
        UpdateMainWindow();
        return TRUE;
    default:
        return FALSE;
    }
}

void InstallAboutSplash() {
    SplashHooks hooks;
    // A nonzero mode makes an about box, which scrolls and does not delete itself when its window
    // goes.
    hooks.make = [](const CString& text, int number, BOOL flag, int mode) -> CDialog* {
        return new CAboutDlg(text, number, flag, mode != 0, nullptr);
    };
    // The cast holds only for dialogs that `make` created.
    hooks.createWindow = [](CDialog* splash) -> BOOL { return static_cast<CAboutDlg*>(splash)->Create(nullptr); };
    SetSplashHooks(hooks);
}
