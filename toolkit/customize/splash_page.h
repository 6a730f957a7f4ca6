// The customize page of the splash window: whether the program shows one at start, which
// picture (its own bitmap or a bitmap file), how long, whether the user can close it
// early, and which colour of the picture is cut away. The page keeps two splash windows:
// the one shown at start and the one its test button shows.
#pragma once

#include "afxcmn.h"
#include "controls/pickers/ox_color_picker.h"
#include "toolkit/customize/bmp_file_picker_combo.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/customize/splash_wnd.h"
#include "toolkit/edits/separator.h"

// Template, texts and icon of the page.
constexpr UINT IDD_OX_PAGE_SPLASHWINDOW = 26021;
constexpr UINT IDS_OX_CSTMZESPLASHTITLE = 26616;
constexpr UINT IDS_OX_CSTMZESPLASHTOOLTIP = 26617;
constexpr UINT IDB_OX_CUSTOMIZE_SPLASHWINDOW = 26038;
// The buttons beside the picture file box.
constexpr UINT IDR_OX_SPLASH_IMAGEFILE_TOOLS = 26530;
// Its controls.
constexpr UINT IDC_OX_SEPARATOR_SPLASH_IMAGE = 26174;
constexpr UINT IDC_OX_RADIO_SPLASH_DEFAULTIMAGE = 26175;
constexpr UINT IDC_OX_RADIO_SPLASH_IMAGEFILE = 26176;
constexpr UINT IDC_OX_SEPARATOR_SPLASH_DISPLAY = 26177;
constexpr UINT IDC_OX_BUTTON_SPLASH_TEST = 26178;
constexpr UINT IDC_OX_SEPARATOR_SPLASH_TRANSPARENT = 26179;
constexpr UINT IDC_OX_SEPARATOR_SPLASH_TOLERANCE = 26180;
constexpr UINT IDC_OX_RADIO_SPLASH_COLOR = 26181;
constexpr UINT IDC_OX_RADIO_SPLASH_NOCOLOR = 26182;
constexpr UINT IDC_OX_RADIO_SPLASH_POINTCOLOR = 26183;
constexpr UINT IDC_OX_BUTTON_SPLASH_COLOR = 26184;
constexpr UINT IDC_OX_EDIT_SPLASH_POINTX = 26185;
constexpr UINT IDC_OX_EDIT_SPLASH_POINTY = 26186;
constexpr UINT IDC_OX_RADIO_SPLASH_FORDELAY = 26187;
constexpr UINT IDC_OX_RADIO_SPLASH_UNTILCLOSED = 26188;
constexpr UINT IDC_OX_EDIT_SPLASH_DELAY = 26189;
constexpr UINT IDC_OX_SPIN_SPLASH_DELAY = 26190;
constexpr UINT IDC_OX_CHECK_SPLASH_INTERRUPTABLE = 26191;
constexpr UINT IDC_OX_CHECK_SPLASH_DISPLAY = 26192;
constexpr UINT IDC_OX_COMBO_SPLASH_IMAGEFILE = 26193;
constexpr UINT IDC_OX_EDIT_SPLASH_TOLERANCE = 26196;
constexpr UINT IDC_OX_SPIN_SPLASH_TOLERANCE = 26197;

class COXCustomizeSplashWindowPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeSplashWindowPage)
public:
    // How the transparent colour is chosen.
    enum TransparentColorType { kChosenColor = 0, kNoColor = 1, kColorAtPoint = 2 };
    static constexpr int kMaxDelay = 32000;
    static constexpr int kMaxTolerance = 255;

    COXCustomizeSplashWindowPage();
    ~COXCustomizeSplashWindowPage() override;

    // The program's set-up at start: the arguments are the defaults the profile's stored
    // values replace; nDisplayFor -1 keeps the window until it is closed. Shows the
    // start-up splash window when it is switched on.
    virtual BOOL LoadFromProfile(UINT nBitmapResourceID, BOOL bDisplaySplashWindow = TRUE, int nDisplayFor = -1,
                                 BOOL bUserCanCancel = FALSE, COLORREF clrTransparent = CLR_DEFAULT,
                                 LPPOINT pPoint = nullptr, BYTE nTolerance = 0,
                                 LPCTSTR lpszProfileName = _T("CustomizeSplashWindow"));
    // Shows a splash window with the page's settings; bForceInterruptable lets the user
    // close it whatever the setting.
    virtual BOOL ShowSplashWindow(COXSplashWnd& wnd, BOOL bForceInterruptable);

    COXSplashWnd& GetSplashWnd() { return m_splashWnd; }
    COXSplashWnd& GetTestSplashWnd() { return m_splashWndTest; }

    BOOL ApplyChanges() override;
    BOOL IsSupportingApplyChanges() override { return FALSE; }
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateControls();
    // The file name shown in the box as it stands, not as the first entry it begins.
    void ShowImageFileName();
    COLORREF GetSplashColor() const;

    afx_msg void OnButtonTest();
    afx_msg void OnChoiceChanged();
    afx_msg void OnDefaultImage();
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CSpinButtonCtrl m_spinTolerance;
    COXBMPFilePickerCombo m_comboImageFile;
    CSpinButtonCtrl m_spinDelay;
    COXSeparator m_sepTolerance;
    COXSeparator m_sepTransparent;
    COXSeparator m_sepDisplay;
    COXSeparator m_sepImage;
    COXColorPickerButton m_btnTransparentColor;

    BOOL m_bInterruptable = FALSE;
    BOOL m_bDisplaySplashWindow = TRUE;
    UINT m_nDelay = 0;
    UINT m_nPointX = 0;
    UINT m_nPointY = 0;
    int m_nTransparentColorType = kColorAtPoint;
    int m_nImageSource = 0;
    int m_nShowMode = 1;
    CString m_sImageFileName;
    UINT m_nColorTolerance = 0;
    COLORREF m_clrTransparent;
    UINT m_nBitmapResourceID = 0;
    BOOL m_bUseDefaultImage = TRUE;
    BOOL m_bShowInfinitely = TRUE;

    COXSplashWnd m_splashWnd;
    COXSplashWnd m_splashWndTest;
};
