/*
 * Keeps the settings for the start-up splash window and edits them on a customize page.
 * LoadFromProfile takes the caller's values, lets the values stored under a non-empty profile name
 * override them, and shows the splash window at once when display is on. DoDataExchange ties the
 * members to the controls, and UpdateControls enables controls to match the radio choices. The
 * image-source and show-mode radio indices are derived from the two flags on load and on page
 * set-up. ApplyChanges turns them back into the flags, and OnCloseManager writes everything to the
 * profile on OK.
 */
#include "toolkit/customize/splash_page.h"

#include <algorithm>

namespace {

// Each entry name is read in LoadFromProfile and written in OnCloseManager, so renaming one makes
// the value saved under the old name unreadable.
constexpr const char* kDisplayValue = "DisplaySplashWindow";
constexpr const char* kInterruptableValue = "SplashWindow_Interruptable";
constexpr const char* kDelayValue = "SplashWindowShowDelay";
constexpr const char* kPointXValue = "TransparentColorPoint_CoordX";
constexpr const char* kPointYValue = "TransparentColorPoint_CoordY";
constexpr const char* kColorTypeValue = "TransparentColorType";
constexpr const char* kDefaultImageValue = "UseDefaultImage";
constexpr const char* kInfinitelyValue = "SplashWindowShowInfinitely";
constexpr const char* kFileNameValue = "SplashImageFileName";
constexpr const char* kColorValue = "TransparentColor";
constexpr const char* kToleranceValue = "ColorTolerance";
// History key handed to the file box's SetAutoPersistent in InitializePage.
constexpr const char* kHistoryName = "CustomizeSplashWindow_ImageFileName";
// The file box keeps add, delete and browse of its tools.
constexpr int kFirstHiddenTool = 4;
// Inclusive bounds: InitializePage hides tools 4 through 9, six in all.
constexpr int kLastHiddenTool = 9;

// A stored number that is not a sensible count reads as none.
UINT NonNegative(int nValue) { return nValue < 0 ? 0U : static_cast<UINT>(nValue); }

}  // namespace

IMPLEMENT_DYNCREATE(COXCustomizeSplashWindowPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeSplashWindowPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_BUTTON_SPLASH_TEST, &COXCustomizeSplashWindowPage::OnButtonTest)
    ON_BN_CLICKED(IDC_OX_RADIO_SPLASH_COLOR, &COXCustomizeSplashWindowPage::OnChoiceChanged)
    ON_BN_CLICKED(IDC_OX_RADIO_SPLASH_NOCOLOR, &COXCustomizeSplashWindowPage::OnChoiceChanged)
    ON_BN_CLICKED(IDC_OX_RADIO_SPLASH_POINTCOLOR, &COXCustomizeSplashWindowPage::OnChoiceChanged)
    ON_BN_CLICKED(IDC_OX_RADIO_SPLASH_IMAGEFILE, &COXCustomizeSplashWindowPage::OnChoiceChanged)
    ON_BN_CLICKED(IDC_OX_RADIO_SPLASH_FORDELAY, &COXCustomizeSplashWindowPage::OnChoiceChanged)
    ON_BN_CLICKED(IDC_OX_RADIO_SPLASH_UNTILCLOSED, &COXCustomizeSplashWindowPage::OnChoiceChanged)
    ON_BN_CLICKED(IDC_OX_RADIO_SPLASH_DEFAULTIMAGE, &COXCustomizeSplashWindowPage::OnDefaultImage)
    ON_MESSAGE(WM_KICKIDLE, &COXCustomizeSplashWindowPage::OnKickIdle)
END_MESSAGE_MAP()

COXCustomizeSplashWindowPage::COXCustomizeSplashWindowPage()
    : m_comboImageFile(IDS_OX_BMP_FILE_PICKER_FILTER),
      m_btnTransparentColor(40, 4, OX_NO_COLOR, 18, 18, 26536, 26537),
      m_clrTransparent(::GetSysColor(COLOR_WINDOW)) {
    m_nDialogID = IDD_OX_PAGE_SPLASHWINDOW;
    m_comboImageFile.SetToolbarResource(static_cast<WORD>(IDR_OX_SPLASH_IMAGEFILE_TOOLS));
}

COXCustomizeSplashWindowPage::~COXCustomizeSplashWindowPage() = default;

// The arguments are the defaults. A null profile name leaves the remembered name as it was, and an
// empty name or no application object skips the profile reads.
BOOL COXCustomizeSplashWindowPage::LoadFromProfile(UINT nBitmapResourceID, BOOL bDisplaySplashWindow, int nDisplayFor,
                                                   BOOL bUserCanCancel, COLORREF clrTransparent, LPPOINT pPoint,
                                                   BYTE nTolerance, LPCTSTR lpszProfileName) {
    m_nBitmapResourceID = nBitmapResourceID;
    m_bDisplaySplashWindow = bDisplaySplashWindow;
    m_bInterruptable = bUserCanCancel;
    // The delay still takes nDisplayFor through NonNegative, so a negative sentinel leaves a delay
    // of 0 behind the until-closed choice.
    m_bShowInfinitely = nDisplayFor == COXSplashWnd::kUntilDismissed;
    m_nDelay = NonNegative(nDisplayFor);
    // With no point, or with negative coordinates, the point reads as 0.
    m_nPointX = pPoint != nullptr ? NonNegative(pPoint->x) : 0U;
    m_nPointY = pPoint != nullptr ? NonNegative(pPoint->y) : 0U;
    // Special color values pick the kind of transparency; GetSplashColor turns the kind back into
    // CLR_DEFAULT, CLR_NONE or the chosen color.
    if (clrTransparent == CLR_DEFAULT)
        m_nTransparentColorType = kColorAtPoint;
    else if (clrTransparent == CLR_NONE)
        m_nTransparentColorType = kNoColor;
    else
        m_nTransparentColorType = kChosenColor;
    m_clrTransparent = clrTransparent;
    m_nColorTolerance = nTolerance;
    // Only a profile can select an image file; the arguments always start with the resource bitmap
    // and no file name.
    m_bUseDefaultImage = TRUE;
    m_sImageFileName.Empty();

    CWinApp* pApp = AfxGetApp();
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        if (pApp != nullptr && !m_sProfileName.IsEmpty()) {
            // GetProfileInt returns UINT; casting back to int lets a stored negative such as -5
            // reach NonNegative and become 0 rather than a huge count.
            auto readInt = [&](const char* lpszEntry, int nDefault) {
                return static_cast<int>(pApp->GetProfileInt(m_sProfileName, lpszEntry, nDefault));
            };
            m_bDisplaySplashWindow = readInt(kDisplayValue, m_bDisplaySplashWindow);
            m_bInterruptable = readInt(kInterruptableValue, m_bInterruptable);
            m_nDelay = NonNegative(readInt(kDelayValue, static_cast<int>(m_nDelay)));
            m_nPointX = NonNegative(readInt(kPointXValue, static_cast<int>(m_nPointX)));
            m_nPointY = NonNegative(readInt(kPointYValue, static_cast<int>(m_nPointY)));
            m_nTransparentColorType = readInt(kColorTypeValue, m_nTransparentColorType);
            m_bUseDefaultImage = readInt(kDefaultImageValue, m_bUseDefaultImage);
            m_bShowInfinitely = readInt(kInfinitelyValue, m_bShowInfinitely);
            m_sImageFileName = pApp->GetProfileString(m_sProfileName, kFileNameValue, m_sImageFileName);
            // The color makes the same int round trip as its write in OnCloseManager, so every
            // COLORREF value comes back unchanged.
            m_clrTransparent = static_cast<COLORREF>(readInt(kColorValue, static_cast<int>(m_clrTransparent)));
            m_nColorTolerance = NonNegative(readInt(kToleranceValue, static_cast<int>(m_nColorTolerance)));
        }
    }
    // Radio index 0 is the first button of each group: the default image and the timed display.
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
    m_nShowMode = m_bShowInfinitely ? 1 : 0;
    // Only a page whose window exists gets the new values pushed into its controls.
    if (::IsWindow(GetSafeHwnd()))
        UpdateData(FALSE);

    // The start-up window is shown with the interruptable setting as stored, not forced like the
    // test.
    if (m_bDisplaySplashWindow)
        ShowSplashWindow(m_splashWnd, FALSE);
    return TRUE;
}

// Any stored type other than chosen color or no color, including an out-of-range profile value,
// yields CLR_DEFAULT, the color at the point.
COLORREF COXCustomizeSplashWindowPage::GetSplashColor() const {
    switch (m_nTransparentColorType) {
    case kChosenColor: return m_clrTransparent;
    case kNoColor: return CLR_NONE;
    default: return CLR_DEFAULT;
    }
}

BOOL COXCustomizeSplashWindowPage::ShowSplashWindow(COXSplashWnd& wnd, BOOL bForceInterruptable) {
    const COLORREF clr = GetSplashColor();
    CPoint point(static_cast<int>(m_nPointX), static_cast<int>(m_nPointY));
    // A stored tolerance past the largest one is the largest, not its low byte.
    const BYTE nTolerance = static_cast<BYTE>(std::min<UINT>(m_nColorTolerance, kMaxTolerance));
    // Image source 1 loads the named file; anything else loads the resource bitmap. A failed load
    // returns FALSE without showing anything.
    const BOOL bLoaded = m_nImageSource == 1 ? wnd.LoadBitmapFile(m_sImageFileName, clr, &point, nTolerance)
                                             : wnd.LoadBitmap(m_nBitmapResourceID, clr, &point, nTolerance);
    if (!bLoaded)
        return FALSE;
    wnd.SetUserCancel(m_bInterruptable || bForceInterruptable);
    // Show mode 1 passes the until-dismissed sentinel; mode 0 passes the delay.
    const int nDisplayTime = m_nShowMode == 1 ? COXSplashWnd::kUntilDismissed : static_cast<int>(m_nDelay);
    return wnd.Show(nDisplayTime, nullptr, nullptr);
}

void COXCustomizeSplashWindowPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_SPIN_SPLASH_TOLERANCE, m_spinTolerance);
    DDX_Control(pDX, IDC_OX_COMBO_SPLASH_IMAGEFILE, m_comboImageFile);
    DDX_Control(pDX, IDC_OX_SPIN_SPLASH_DELAY, m_spinDelay);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SPLASH_TOLERANCE, m_sepTolerance);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SPLASH_TRANSPARENT, m_sepTransparent);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SPLASH_DISPLAY, m_sepDisplay);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SPLASH_IMAGE, m_sepImage);
    DDX_Control(pDX, IDC_OX_BUTTON_SPLASH_COLOR, m_btnTransparentColor);
    DDX_Check(pDX, IDC_OX_CHECK_SPLASH_INTERRUPTABLE, m_bInterruptable);
    DDX_Check(pDX, IDC_OX_CHECK_SPLASH_DISPLAY, m_bDisplaySplashWindow);
    DDX_Text(pDX, IDC_OX_EDIT_SPLASH_DELAY, m_nDelay);
    DDX_Text(pDX, IDC_OX_EDIT_SPLASH_POINTX, m_nPointX);
    DDX_Text(pDX, IDC_OX_EDIT_SPLASH_POINTY, m_nPointY);
    // DDX_Radio stores the button's position in its group, so kChosenColor, kNoColor and
    // kColorAtPoint must equal the positions of their buttons in the template.
    DDX_Radio(pDX, IDC_OX_RADIO_SPLASH_COLOR, m_nTransparentColorType);
    DDX_Radio(pDX, IDC_OX_RADIO_SPLASH_DEFAULTIMAGE, m_nImageSource);
    DDX_Radio(pDX, IDC_OX_RADIO_SPLASH_FORDELAY, m_nShowMode);
    DDX_CBString(pDX, IDC_OX_COMBO_SPLASH_IMAGEFILE, m_sImageFileName);
    DDX_Text(pDX, IDC_OX_EDIT_SPLASH_TOLERANCE, m_nColorTolerance);
    // A tolerance outside 0..kMaxTolerance makes UpdateData(TRUE) fail, which stops
    // UpdateControls, the test and ApplyChanges.
    DDV_MinMaxUInt(pDX, m_nColorTolerance, 0, kMaxTolerance);
    DDX_ColorPicker(pDX, IDC_OX_BUTTON_SPLASH_COLOR, m_clrTransparent);
}

BOOL COXCustomizeSplashWindowPage::InitializePage() {
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);

    m_comboImageFile.SetAutoPersistent(kHistoryName);
    for (int nTool = kFirstHiddenTool; nTool <= kLastHiddenTool; ++nTool)
        m_comboImageFile.ShowButton(nTool, FALSE);
    if (CMFCToolBar* pToolbar = m_comboImageFile.GetToolbar())
        pToolbar->ModifyStyle(0, TBSTYLE_FLAT);
    m_comboImageFile.RefreshToolbar();
    m_btnTransparentColor.SetToolTip(TRUE);
    // Recomputed here so the second UpdateData below shows the radio choices matching the flags.
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
    m_nShowMode = m_bShowInfinitely ? 1 : 0;
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, giving a
    // range of 0..kMaxDelay.
    m_spinDelay.SendMessage(UDM_SETRANGE, 0, MAKELPARAM(kMaxDelay, 0));
    m_spinTolerance.SendMessage(UDM_SETRANGE, 0, MAKELPARAM(kMaxTolerance, 0));

    // These controls stretch with the page's width; the test button only keeps its distance from
    // the right edge.
    for (UINT nID : {IDC_OX_SEPARATOR_SPLASH_IMAGE, IDC_OX_SEPARATOR_SPLASH_DISPLAY,
                     IDC_OX_SEPARATOR_SPLASH_TRANSPARENT, IDC_OX_SEPARATOR_SPLASH_TOLERANCE,
                     IDC_OX_COMBO_SPLASH_IMAGEFILE})
        m_LayoutManager.TieChild(nID, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_BUTTON_SPLASH_TEST, LM_SIDE_RIGHT, LM_TYPE_SAME);

    // Must be set before UpdateControls, which does nothing until the page is initialized.
    m_bInitialized = TRUE;
    UpdateData(FALSE);
    ShowImageFileName();
    UpdateControls();
    return TRUE;
}

void COXCustomizeSplashWindowPage::ShowImageFileName() { m_comboImageFile.SetCurrentText(m_sImageFileName); }

void COXCustomizeSplashWindowPage::UpdateControls() {
    // The controls are read first; if validation fails, the enabled state is left as it was.
    if (!m_bInitialized || !UpdateData(TRUE))
        return;
    auto enable = [this](UINT nID, BOOL bEnable) {
        if (CWnd* pControl = GetDlgItem(static_cast<int>(nID)))
            pControl->EnableWindow(bEnable);
    };
    enable(IDC_OX_EDIT_SPLASH_DELAY, m_nShowMode == 0);
    enable(IDC_OX_SPIN_SPLASH_DELAY, m_nShowMode == 0);
    enable(IDC_OX_COMBO_SPLASH_IMAGEFILE, m_nImageSource == 1);
    m_comboImageFile.RefreshToolbar();
    // The picker is only for a chosen color, and the point edits are only for the color taken at a
    // point.
    enable(IDC_OX_BUTTON_SPLASH_COLOR, m_nTransparentColorType == kChosenColor);
    enable(IDC_OX_EDIT_SPLASH_POINTX, m_nTransparentColorType == kColorAtPoint);
    enable(IDC_OX_EDIT_SPLASH_POINTY, m_nTransparentColorType == kColorAtPoint);
    // Tolerance applies to both the chosen color and the color at the point, so only the no-color
    // choice disables it.
    enable(IDC_OX_EDIT_SPLASH_TOLERANCE, m_nTransparentColorType != kNoColor);
    enable(IDC_OX_SPIN_SPLASH_TOLERANCE, m_nTransparentColorType != kNoColor);
}

// Validation must pass before a test. The test uses its own splash object, so the start-up window
// object is not reused.
void COXCustomizeSplashWindowPage::OnButtonTest() {
    if (!UpdateData(TRUE))
        return;
    // The user must be able to end a test whatever the start-up window allows.
    ShowSplashWindow(m_splashWndTest, TRUE);
}

void COXCustomizeSplashWindowPage::OnChoiceChanged() { UpdateControls(); }

// Choosing the default image clears the file name, so an OK afterwards saves an empty name; the
// combo's text is reset to match.
void COXCustomizeSplashWindowPage::OnDefaultImage() {
    UpdateControls();
    m_sImageFileName.Empty();
    UpdateData(FALSE);
    ShowImageFileName();
}

// Lets the file box do its idle processing while the page idles, once its window exists.
LRESULT COXCustomizeSplashWindowPage::OnKickIdle(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (::IsWindow(m_comboImageFile.m_hWnd))
        m_comboImageFile.OnIdle();
    return 0;
}

BOOL COXCustomizeSplashWindowPage::ApplyChanges() {
    // Without a window there are no controls to read, and the members are kept as they are.
    if (::IsWindow(GetSafeHwnd()) && !UpdateData(TRUE))
        return FALSE;
    // Turns the radio indices back into the flags that the profile stores.
    m_bUseDefaultImage = m_nImageSource == 0;
    m_bShowInfinitely = m_nShowMode == 1;
    return TRUE;
}

// Cancel writes nothing and allows closing; failed validation returns FALSE, and without a profile
// name nothing is saved.
BOOL COXCustomizeSplashWindowPage::OnCloseManager(BOOL bIsOk) {
    if (!bIsOk)
        return TRUE;
    if (!ApplyChanges())
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_sProfileName.IsEmpty())
        return TRUE;
    // Each value is written under the entry name it was read from in LoadFromProfile.
    pApp->WriteProfileInt(m_sProfileName, kDisplayValue, m_bDisplaySplashWindow);
    pApp->WriteProfileInt(m_sProfileName, kInterruptableValue, m_bInterruptable);
    pApp->WriteProfileInt(m_sProfileName, kDelayValue, static_cast<int>(m_nDelay));
    pApp->WriteProfileInt(m_sProfileName, kPointXValue, static_cast<int>(m_nPointX));
    pApp->WriteProfileInt(m_sProfileName, kPointYValue, static_cast<int>(m_nPointY));
    pApp->WriteProfileInt(m_sProfileName, kColorTypeValue, m_nTransparentColorType);
    pApp->WriteProfileInt(m_sProfileName, kDefaultImageValue, m_bUseDefaultImage);
    pApp->WriteProfileInt(m_sProfileName, kInfinitelyValue, m_bShowInfinitely);
    pApp->WriteProfileString(m_sProfileName, kFileNameValue, m_sImageFileName);
    pApp->WriteProfileInt(m_sProfileName, kColorValue, static_cast<int>(m_clrTransparent));
    pApp->WriteProfileInt(m_sProfileName, kToleranceValue, static_cast<int>(m_nColorTolerance));
    return TRUE;
}

CString COXCustomizeSplashWindowPage::GetTitle() const { return LoadPageString(IDS_OX_CSTMZESPLASHTITLE); }

UINT COXCustomizeSplashWindowPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_SPLASHWINDOW; }

CString COXCustomizeSplashWindowPage::GetTooltip() const { return LoadPageString(IDS_OX_CSTMZESPLASHTOOLTIP); }
