#include "toolkit/customize/background_caption_pages.h"

#include <initializer_list>

namespace {

constexpr const char* kPaintBackgroundValue = "PaintBackground";
constexpr const char* kOnlyClientAreaValue = "OnlyClientArea";
constexpr const char* kImageFileNameValue = "ImageFileName";
constexpr const char* kPaintTypeValue = "PaintType";
constexpr const char* kBackgroundColorValue = "BackgroundColor";
constexpr const char* kUseDefaultImageValue = "UseDefaultImage";

constexpr int kPaintTypeCount = 11;

void EnableChild(CWnd* pParent, UINT nID, BOOL bEnable) {
    if (CWnd* pControl = pParent->GetDlgItem(static_cast<int>(nID)))
        pControl->EnableWindow(bEnable);
}

}  // namespace

IMPLEMENT_DYNCREATE(COXCustomizeBackgroundPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeBackgroundPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_CHECK_BACKGROUND_PAINT, &COXCustomizeBackgroundPage::OnPaintBackground)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_OX_RADIO_PAINTTYPE_FIRST, IDC_OX_RADIO_PAINTTYPE_LAST,
                     &COXCustomizeBackgroundPage::OnPaintType)
    ON_BN_CLICKED(IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE, &COXCustomizeBackgroundPage::OnDefaultImage)
    ON_BN_CLICKED(IDC_OX_RADIO_BACKGROUND_IMAGEFILE, &COXCustomizeBackgroundPage::OnImageFile)
    ON_CBN_EDITCHANGE(IDC_OX_COMBO_BACKGROUND_IMAGEFILE, &COXCustomizeBackgroundPage::OnFileNameChanged)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_BACKGROUND_IMAGEFILE, &COXCustomizeBackgroundPage::OnFileNameChanged)
    ON_MESSAGE(WM_POPUPBAR_CHANGED, &COXCustomizeBackgroundPage::OnColorChanged)
    ON_MESSAGE(WM_PALETTECHANGED, &COXCustomizeBackgroundPage::OnPaletteChanged)
    ON_MESSAGE(WM_QUERYNEWPALETTE, &COXCustomizeBackgroundPage::OnQueryNewPalette)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXCustomizeBackgroundPage::COXCustomizeBackgroundPage()
    : m_btnBackColor(40, 4, OX_NO_COLOR, 18, 18, 26536, 26537), m_clrBackground(::GetSysColor(COLOR_WINDOW)) {
    m_nDialogID = IDD_OX_PAGE_BACKGROUND;
    m_clrBackgroundGiven = m_clrBackground;
}

COXCustomizeBackgroundPage::~COXCustomizeBackgroundPage() {
    // The painters let go of their windows before the document area's wrapper goes.
    if (m_backgroundOrganizer.IsAttachedToThread())
        m_backgroundOrganizer.DetachAll(FALSE);
    else
        m_backgroundOrganizer.Detach(nullptr, FALSE);
    if (m_pMDIClientWnd != nullptr) {
        m_pMDIClientWnd->Detach();
        COXHelperWnd::Delete(m_pMDIClientWnd);
        m_pMDIClientWnd = nullptr;
    }
}

BOOL COXCustomizeBackgroundPage::InitializeBackground(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                      const COXDIB* pDefaultImage, int nPaintType,
                                                      COLORREF crBackground, LPCTSTR lpszProfileName) {
    m_bPaintBackground = bPaintBackground;
    m_bOnlyClientArea = bOnlyClientArea;
    m_bUseDefaultImage = TRUE;
    m_nPaintType = m_nPaintTypeGiven = nPaintType;
    m_clrBackground = m_clrBackgroundGiven = crBackground;
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        ReadProfile();
    }
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
    if (pDefaultImage != nullptr)
        m_dibDefault = *pDefaultImage;
    else
        m_dibDefault.Empty();
    ApplyBackground();
    if (m_bInitialized && ::IsWindow(GetSafeHwnd())) {
        UpdateData(FALSE);
        EnableControls();
        UpdatePreview();
    }
    return TRUE;
}

BOOL COXCustomizeBackgroundPage::InitializeBackground(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                      UINT nImageResourceID, int nPaintType, COLORREF crBackground,
                                                      LPCTSTR lpszProfileName) {
    return InitializeBackgroundFromResource(bPaintBackground, bOnlyClientArea, MAKEINTRESOURCE(nImageResourceID),
                                            nPaintType, crBackground, lpszProfileName);
}

BOOL COXCustomizeBackgroundPage::InitializeBackgroundFromResource(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                                  LPCTSTR lpszImageResource, int nPaintType,
                                                                  COLORREF crBackground, LPCTSTR lpszProfileName) {
    COXDIB dib;
    if (!dib.LoadFromResource(lpszImageResource))
        return FALSE;
    return InitializeBackground(bPaintBackground, bOnlyClientArea, &dib, nPaintType, crBackground, lpszProfileName);
}

BOOL COXCustomizeBackgroundPage::InitializeBackgroundFromFile(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                              LPCTSTR lpszImageFile, int nPaintType,
                                                              COLORREF crBackground, LPCTSTR lpszProfileName) {
    COXDIB dib;
    if (lpszImageFile == nullptr || !dib.ReadFromFile(lpszImageFile))
        return FALSE;
    m_sImageFileName = lpszImageFile;
    return InitializeBackground(bPaintBackground, bOnlyClientArea, &dib, nPaintType, crBackground, lpszProfileName);
}

void COXCustomizeBackgroundPage::ReadProfile() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_sProfileName.IsEmpty())
        return;
    auto readInt = [&](const char* lpszEntry, int nDefault) {
        return static_cast<int>(pApp->GetProfileInt(m_sProfileName, lpszEntry, nDefault));
    };
    m_bPaintBackground = readInt(kPaintBackgroundValue, m_bPaintBackground);
    m_bOnlyClientArea = readInt(kOnlyClientAreaValue, m_bOnlyClientArea);
    m_sImageFileName = pApp->GetProfileString(m_sProfileName, kImageFileNameValue, m_sImageFileName);
    m_nPaintType = readInt(kPaintTypeValue, m_nPaintTypeGiven);
    m_clrBackground = static_cast<COLORREF>(readInt(kBackgroundColorValue, static_cast<int>(m_clrBackgroundGiven)));
    m_bUseDefaultImage = readInt(kUseDefaultImageValue, TRUE);
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
}

CMDIFrameWnd* COXCustomizeBackgroundPage::GetMDIFrame() const {
    return DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
}

CWnd* COXCustomizeBackgroundPage::GetPaintedWnd() {
    CMDIFrameWnd* pMDIFrame = GetMDIFrame();
    if (pMDIFrame == nullptr || !m_bOnlyClientArea)
        return AfxGetMainWnd();
    const HWND hClient = pMDIFrame->m_hWndMDIClient;
    if (CWnd* pClient = CWnd::FromHandlePermanent(hClient))
        return pClient;
    // The document area has no framework object of its own: the painter needs one.
    if (m_pMDIClientWnd == nullptr)
        m_pMDIClientWnd = new COXHelperWnd;
    if (m_pMDIClientWnd->m_hWnd != hClient) {
        if (m_pMDIClientWnd->m_hWnd != nullptr)
            m_pMDIClientWnd->Detach();
        m_pMDIClientWnd->Attach(hClient);
    }
    return m_pMDIClientWnd;
}

PaintType COXCustomizeBackgroundPage::ChosenPaintType() const {
    return m_nPaintType >= 0 && m_nPaintType < kPaintTypeCount ? static_cast<PaintType>(m_nPaintType) : Tile;
}

const COXDIB& COXCustomizeBackgroundPage::ChosenImage(BOOL bUseFile) {
    if (!bUseFile || m_sImageFileName.IsEmpty())
        return m_dibDefault;
    if (m_sLoadedFileName != m_sImageFileName) {
        // A file that does not load leaves the picture there was.
        COXDIB dib;
        if (dib.ReadFromFile(m_sImageFileName)) {
            m_dibFile = dib;
            m_sLoadedFileName = m_sImageFileName;
        }
    }
    return m_dibFile.IsEmpty() ? m_dibDefault : m_dibFile;
}

void COXCustomizeBackgroundPage::ApplyBackground() {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd()))
        pMain->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    const COXDIB& image = ChosenImage(!m_bUseDefaultImage);
    const PaintType paintType = ChosenPaintType();

    // Start afresh: the painted window may have moved between the frame and its
    // document area, and painting may have been switched off.
    if (m_backgroundOrganizer.IsAttachedToThread())
        m_backgroundOrganizer.DetachAll(TRUE);
    else
        m_backgroundOrganizer.Detach(nullptr, TRUE);
    if (m_bPaintBackground && pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd())) {
        CWnd* pPainted = GetPaintedWnd();
        if (pPainted == pMain)
            m_backgroundOrganizer.AttachAllInThread(pMain, &image, paintType, m_clrBackground);
        else
            m_backgroundOrganizer.Attach(pPainted, &image, paintType, m_clrBackground);
    }
    if (::IsWindow(m_preview.GetSafeHwnd()))
        m_backgroundOrganizer.Attach(&m_preview, &image, paintType, m_clrBackground);
    m_backgroundOrganizer.SetWallpaper(nullptr, &image, FALSE);
    m_backgroundOrganizer.SetBackgroundColor(nullptr, m_clrBackground, FALSE);
    m_backgroundOrganizer.SetPaintType(nullptr, paintType, TRUE);
    m_applied = CurrentSettings();
}

COXCustomizeBackgroundPage::Settings COXCustomizeBackgroundPage::CurrentSettings() const {
    return Settings{m_bPaintBackground, m_bOnlyClientArea, m_sImageFileName,
                    m_nPaintType,       m_clrBackground,   m_bUseDefaultImage};
}

void COXCustomizeBackgroundPage::TakeSettings(const Settings& settings) {
    m_bPaintBackground = settings.bPaintBackground;
    m_bOnlyClientArea = settings.bOnlyClientArea;
    m_sImageFileName = settings.sImageFileName;
    m_nPaintType = settings.nPaintType;
    m_clrBackground = settings.clrBackground;
    m_bUseDefaultImage = settings.bUseDefaultImage;
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
}

void COXCustomizeBackgroundPage::UpdatePreview() {
    if (!m_backgroundOrganizer.IsAttached(&m_preview))
        return;
    const COXDIB& image = ChosenImage(m_nImageSource == 1);
    m_backgroundOrganizer.SetWallpaper(&m_preview, &image, FALSE);
    m_backgroundOrganizer.SetBackgroundColor(&m_preview, m_clrBackground, FALSE);
    m_backgroundOrganizer.SetPaintType(&m_preview, ChosenPaintType(), TRUE);
}

void COXCustomizeBackgroundPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_COMBO_BACKGROUND_IMAGEFILE, m_comboImageFile);
    DDX_Control(pDX, IDC_OX_BUTTON_BACKGROUND_COLOR, m_btnBackColor);
    DDX_Control(pDX, IDC_OX_SEPARATOR_BACKGROUND_PICTURE, m_sepPicture);
    DDX_Control(pDX, IDC_OX_SEPARATOR_BACKGROUND_PLACEMENT, m_sepPlacement);
    DDX_Radio(pDX, IDC_OX_RADIO_PAINTTYPE_FIRST, m_nPaintType);
    DDX_CBString(pDX, IDC_OX_COMBO_BACKGROUND_IMAGEFILE, m_sImageFileName);
    DDX_Check(pDX, IDC_OX_CHECK_BACKGROUND_ONLYCLIENT, m_bOnlyClientArea);
    DDX_Check(pDX, IDC_OX_CHECK_BACKGROUND_PAINT, m_bPaintBackground);
    DDX_Radio(pDX, IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE, m_nImageSource);
    DDX_ColorPicker(pDX, IDC_OX_BUTTON_BACKGROUND_COLOR, m_clrBackground);
}

BOOL COXCustomizeBackgroundPage::InitializePage() {
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);
    m_btnBackColor.GetColorPickerCtrl().SetDefaultData(::GetSysColor(COLOR_BTNFACE));

    // The preview takes the place of its placeholder in the template.
    CRect rectPreview(0, 0, 0, 0);
    if (CWnd* pPlaceholder = GetDlgItem(static_cast<int>(IDC_OX_STATIC_BACKGROUND_PREVIEW))) {
        pPlaceholder->GetWindowRect(rectPreview);
        ScreenToClient(rectPreview);
        pPlaceholder->DestroyWindow();
    }
    if (m_preview.CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0), _T(""), WS_CHILD | WS_VISIBLE, rectPreview, this,
                           IDC_OX_STATIC_BACKGROUND_PREVIEW))
        m_backgroundOrganizer.Attach(&m_preview, &ChosenImage(m_nImageSource == 1), ChosenPaintType(),
                                     m_clrBackground);

    for (UINT nID : {IDC_OX_SEPARATOR_BACKGROUND_PICTURE, IDC_OX_SEPARATOR_BACKGROUND_PLACEMENT,
                     IDC_OX_COMBO_BACKGROUND_IMAGEFILE, IDC_OX_GROUP_BACKGROUND_PAINTTYPE})
        m_LayoutManager.TieChild(nID, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID : {IDC_OX_RADIO_PAINTTYPE_FIRST + 1, IDC_OX_RADIO_PAINTTYPE_FIRST + 4,
                     IDC_OX_RADIO_PAINTTYPE_FIRST + 7, IDC_OX_RADIO_PAINTTYPE_LAST, IDC_OX_STATIC_BACKGROUND_COLOR,
                     IDC_OX_BUTTON_BACKGROUND_COLOR})
        m_LayoutManager.TieChild(nID, LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_STATIC_BACKGROUND_PREVIEW, LM_SIDE_LEFT | LM_SIDE_RIGHT | LM_SIDE_TOP | LM_SIDE_BOTTOM,
                             LM_TYPE_SAME);

    EnableControls();
    m_bInitialized = TRUE;
    return TRUE;
}

void COXCustomizeBackgroundPage::EnableControls() {
    for (UINT nID = IDC_OX_RADIO_PAINTTYPE_FIRST; nID <= IDC_OX_RADIO_PAINTTYPE_LAST; ++nID)
        EnableChild(this, nID, m_bPaintBackground);
    for (UINT nID : {IDC_OX_GROUP_BACKGROUND_PAINTTYPE, IDC_OX_CHECK_BACKGROUND_ONLYCLIENT,
                     IDC_OX_BUTTON_BACKGROUND_COLOR, IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE,
                     IDC_OX_RADIO_BACKGROUND_IMAGEFILE, IDC_OX_STATIC_BACKGROUND_COLOR,
                     IDC_OX_SEPARATOR_BACKGROUND_PICTURE, IDC_OX_SEPARATOR_BACKGROUND_PLACEMENT,
                     IDC_OX_STATIC_BACKGROUND_PREVIEW})
        EnableChild(this, nID, m_bPaintBackground);
    EnableChild(this, IDC_OX_COMBO_BACKGROUND_IMAGEFILE, m_bPaintBackground && m_nImageSource == 1);
}

void COXCustomizeBackgroundPage::OnPaintBackground() {
    if (!UpdateData(TRUE))
        return;
    EnableControls();
}

void COXCustomizeBackgroundPage::OnPaintType(UINT /*nID*/) {
    if (!UpdateData(TRUE))
        return;
    UpdatePreview();
}

void COXCustomizeBackgroundPage::OnDefaultImage() {
    if (!UpdateData(TRUE))
        return;
    m_sImageFileName.Empty();
    UpdateData(FALSE);
    EnableControls();
    UpdatePreview();
}

void COXCustomizeBackgroundPage::OnImageFile() {
    if (!UpdateData(TRUE))
        return;
    EnableControls();
    UpdatePreview();
}

void COXCustomizeBackgroundPage::OnFileNameChanged() {
    // A choice from the list is not yet the combo's text while the selection changes.
    const int nSelected = m_comboImageFile.GetCurSel();
    if (nSelected != CB_ERR)
        m_comboImageFile.GetLBText(nSelected, m_sImageFileName);
    else
        m_comboImageFile.GetWindowText(m_sImageFileName);
    UpdatePreview();
}

LRESULT COXCustomizeBackgroundPage::OnColorChanged(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (UpdateData(TRUE))
        UpdatePreview();
    return 0;
}

LRESULT COXCustomizeBackgroundPage::OnPaletteChanged(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = Default();
    SendMessageToDescendants(WM_PALETTECHANGED, wParam, lParam, TRUE, TRUE);
    return lResult;
}

LRESULT COXCustomizeBackgroundPage::OnQueryNewPalette(WPARAM wParam, LPARAM lParam) {
    SendMessageToDescendants(WM_QUERYNEWPALETTE, wParam, lParam, TRUE, TRUE);
    return Default();
}

void COXCustomizeBackgroundPage::OnDestroy() {
    // The preview's handle may come back for another window: its painter must not stay
    // filed under it.
    m_backgroundOrganizer.Detach(&m_preview, FALSE);
    COXCustomizePage::OnDestroy();
}

BOOL COXCustomizeBackgroundPage::ApplyChanges() {
    if (::IsWindow(GetSafeHwnd()) && !UpdateData(TRUE))
        return FALSE;
    m_bUseDefaultImage = m_nImageSource == 0;
    ApplyBackground();
    return TRUE;
}

BOOL COXCustomizeBackgroundPage::OnCloseManager(BOOL bIsOk) {
    CWinApp* pApp = AfxGetApp();
    if (bIsOk) {
        if (!ApplyChanges())
            return FALSE;
        if (pApp != nullptr && !m_sProfileName.IsEmpty()) {
            pApp->WriteProfileInt(m_sProfileName, kPaintBackgroundValue, m_bPaintBackground);
            pApp->WriteProfileInt(m_sProfileName, kOnlyClientAreaValue, m_bOnlyClientArea);
            pApp->WriteProfileString(m_sProfileName, kImageFileNameValue, m_sImageFileName);
            pApp->WriteProfileInt(m_sProfileName, kPaintTypeValue, m_nPaintType);
            pApp->WriteProfileInt(m_sProfileName, kBackgroundColorValue, static_cast<int>(m_clrBackground));
            pApp->WriteProfileInt(m_sProfileName, kUseDefaultImageValue, m_bUseDefaultImage);
        }
        return TRUE;
    }
    // The edits only reached the preview; the frame goes back to what it showed, or to
    // what is stored.
    TakeSettings(m_applied);
    ReadProfile();
    ApplyBackground();
    if (m_bInitialized && ::IsWindow(GetSafeHwnd())) {
        UpdateData(FALSE);
        EnableControls();
        UpdatePreview();
    }
    return TRUE;
}

CString COXCustomizeBackgroundPage::GetTitle() const { return LoadPageString(IDS_OX_CSTMZEBACKGROUNDTITLE); }

UINT COXCustomizeBackgroundPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_BACKGROUND; }

CString COXCustomizeBackgroundPage::GetTooltip() const { return LoadPageString(IDS_OX_CSTMZEBACKGROUNDTOOLTIP); }
