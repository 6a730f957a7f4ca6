// The about box and the start-up splash: one dialog whose credits control draws the
// application's about text once into a canvas and scrolls it upwards over a moving
// background every 40 ms, closing its dialog after two passes and a third start.
#pragma once

#include <afxwin.h>

#include "controls/chrome/gradient_progress.h"
#include "platform/mfc/hides_base_create.h"

constexpr UINT IDD_ABOUTBOX = 201;
constexpr UINT IDC_ABOUT_CREDITS = 1008;
constexpr UINT IDC_ABOUT_PROGRESS = 1009;
constexpr UINT IDB_ABOUT_BACKGROUND = 114;
constexpr UINT IDB_ABOUT_OVERLAY = 179;

class CAboutCtrl : public CStatic {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kFramePeriod = 40;
    static constexpr int kCanvasWidth = 320;
    static constexpr int kCanvasHeight = 300;

    CAboutCtrl();
    ~CAboutCtrl() override;
    void SetText(const CString& text) { m_strText = text; }
    void SetScrolling(bool scrolling) { m_bScrolling = scrolling; }
    int GetPassesLeft() const { return m_nPassesLeft; }
    int GetTextPosition() const { return m_nTextY; }
    const CString& GetText() const { return m_strText; }

protected:
    void PreSubclassWindow() override;
    void DrawCanvas();
    void DrawFrame();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strText = "\tCAboutCtrl\n\n";
    bool m_bScrolling = true;
    CDC m_dcText, m_dcBackground, m_dcOverlay, m_dcBuffer;
    CBitmap m_bmpText, m_bmpBackground, m_bmpOverlay, m_bmpBuffer;
    // The bitmaps the memory DCs held first, by handle: the objects SelectObject hands
    // back are temporary and go at the next idle time.
    HGDIOBJ m_pOldText = nullptr;
    HGDIOBJ m_pOldBackground = nullptr;
    HGDIOBJ m_pOldOverlay = nullptr;
    HGDIOBJ m_pOldBuffer = nullptr;
    int m_nPassesLeft = 2;
    int m_nBackX = 0, m_nBackY = 0;
    int m_nAngle1 = 180, m_nAngle2 = 60, m_nAngleStep = 6;
    CSize m_sizeCanvas{kCanvasWidth, kCanvasHeight};
    CSize m_sizeBackground{0, 0};
    int m_nTextY = 0;
    bool m_bPrepared = false;
};

class CAboutDlg : public CDialog {
public:
    CAboutDlg(const CString& text, int number, BOOL flag, BOOL aboutBox, CWnd* pParent = nullptr);
    ~CAboutDlg() override;
    // The modeless splash window; FALSE when it cannot be made (the creator deletes it).
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParent = nullptr);
    AFX_HIDES_BASE_CREATE_END
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    // The modal box ends with IDCANCEL; the modeless splash's window goes.
    void OnCancel() override;
    CAboutCtrl& Credits() { return m_ctrlCredits; }
    int m_nNumber;
    BOOL m_bFlag;
    BOOL m_bAboutBox;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR) {}
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CAboutCtrl m_ctrlCredits;
    CProgressCtrlX m_progress;
    bool m_bModeless = false;
};

// The about text as prepared for the credits: every "***" replaced by the version text.
CString PrepareAboutText(const CString& text);
// The splash while it exists, else null.
CAboutDlg* GetSplash();
void SetSplashEnabled(BOOL enabled);
void SetSplashText(const CString& text);
void ShowSplash(const CString& text);
void HideSplash();
// Called for every message of the application's loop: a key or a click removes the
// splash and is consumed.
BOOL PreTranslateSplashMessage(MSG* pMsg);
// Fills the application's splash seam with this dialog.
void InstallAboutSplash();
