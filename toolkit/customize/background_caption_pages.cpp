/*
 * Provides two customize-dialog pages: one paints a background picture and colour behind the main
 * frame or its MDI document area, the other paints window captions. Each page keeps edited values
 * in members that DoDataExchange binds to its controls, plus a snapshot of what was last applied
 * and an optional profile section that ReadProfile reads and OnCloseManager writes. Background: an
 * InitializeBackground overload runs ReadProfile, then ApplyBackground re-attaches the organizer
 * to the painted window and to the preview; the control handlers only change the preview until
 * ApplyChanges. Captions: InitializeCaption runs ApplyCaptions, ShowInfo and TakeInfo move the
 * active or inactive caption info to and from the controls, OK applies and saves, and cancel
 * restores the applied flags and reapplies.
 */
#include "toolkit/customize/background_caption_pages.h"

#include <cstdlib>
#include <initializer_list>

namespace {

// Entry names under m_sProfileName, read in ReadProfile and written in OnCloseManager; renaming
// one leaves values stored under the old name unread.
constexpr const char* kPaintBackgroundValue = "PaintBackground";
constexpr const char* kOnlyClientAreaValue = "OnlyClientArea";
constexpr const char* kImageFileNameValue = "ImageFileName";
constexpr const char* kPaintTypeValue = "PaintType";
constexpr const char* kBackgroundColorValue = "BackgroundColor";
constexpr const char* kUseDefaultImageValue = "UseDefaultImage";

// ChosenPaintType accepts only 0 to 10; any other stored or exchanged value, such as 11 or -1,
// falls back to Tile.
constexpr int kPaintTypeCount = 11;
// Registry key for the file combo's remembered entries, handed to SetAutoPersistent in
// InitializePage.
constexpr const char* kHistoryName = "CustomizeBackgroundPainter_ImageFileName";
// The file box keeps add, delete and browse of its tools.
constexpr int kFirstHiddenTool = 4;
// Both bounds are inclusive, so InitializePage hides six tools, 4 through 9.
constexpr int kLastHiddenTool = 9;
// The edit inside a drop-down combo box.
constexpr int kComboEditId = 1001;

// Skips ids that have no child in the dialog, so the EnableControls lists may name controls a
// template lacks.
void EnableChild(CWnd* pParent, UINT nID, BOOL bEnable) {
    if (CWnd* pControl = pParent->GetDlgItem(static_cast<int>(nID)))
        pControl->EnableWindow(bEnable);
}

}  // namespace

// Lets the customize manager create the page from its runtime class.
IMPLEMENT_DYNCREATE(COXCustomizeBackgroundPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeBackgroundPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_CHECK_BACKGROUND_PAINT, &COXCustomizeBackgroundPage::OnPaintBackground)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_OX_RADIO_PAINTTYPE_FIRST, IDC_OX_RADIO_PAINTTYPE_LAST,
                     &COXCustomizeBackgroundPage::OnPaintType)
    ON_BN_CLICKED(IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE, &COXCustomizeBackgroundPage::OnDefaultImage)
    ON_BN_CLICKED(IDC_OX_RADIO_BACKGROUND_IMAGEFILE, &COXCustomizeBackgroundPage::OnImageFile)
    ON_CBN_EDITCHANGE(IDC_OX_COMBO_BACKGROUND_IMAGEFILE, &COXCustomizeBackgroundPage::OnFileNameChanged)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_BACKGROUND_IMAGEFILE, &COXCustomizeBackgroundPage::OnFileChosen)
    ON_MESSAGE(WM_KICKIDLE, &COXCustomizeBackgroundPage::OnKickIdle)
    ON_MESSAGE(WM_POPUPBAR_CHANGED, &COXCustomizeBackgroundPage::OnColorChanged)
    ON_MESSAGE(WM_PALETTECHANGED, &COXCustomizeBackgroundPage::OnPaletteChanged)
    ON_MESSAGE(WM_QUERYNEWPALETTE, &COXCustomizeBackgroundPage::OnQueryNewPalette)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXCustomizeBackgroundPage::COXCustomizeBackgroundPage()
    : m_comboImageFile(IDS_OX_BMP_FILE_PICKER_FILTER),
      m_btnBackColor(40, 4, OX_NO_COLOR, 18, 18, 26536, 26537),
      m_clrBackground(::GetSysColor(COLOR_WINDOW)) {
    // Selects the dialog template the page is built from.
    m_nDialogID = IDD_OX_PAGE_BACKGROUND;
    // The given colour is ReadProfile's fallback when no colour is stored; it stays the system
    // window colour until InitializeBackground replaces it.
    m_clrBackgroundGiven = m_clrBackground;
}

// Detaches every painter the organizer holds, passing FALSE where ApplyBackground passes TRUE. It
// then releases the borrowed MDI client wrapper. IsAttachedToThread picks DetachAll for windows
// attached through AttachAllInThread, and Detach(nullptr) otherwise.
COXCustomizeBackgroundPage::~COXCustomizeBackgroundPage() {
    // The painters let go of their windows before the document area's wrapper goes.
    if (m_backgroundOrganizer.IsAttachedToThread())
        m_backgroundOrganizer.DetachAll(FALSE);
    else
        m_backgroundOrganizer.Detach(nullptr, FALSE);
    // Detach drops the borrowed client handle before the wrapper is deleted, so only the wrapper
    // goes and the document area window stays.
    if (m_pMDIClientWnd != nullptr) {
        m_pMDIClientWnd->Detach();
        COXHelperWnd::Delete(m_pMDIClientWnd);
        m_pMDIClientWnd = nullptr;
    }
}

// Sets both the edited values and the given fallbacks. A named profile then overrides them, the
// default image is copied, the result is applied to the frame, and the controls are refreshed if
// the page is already shown.
BOOL COXCustomizeBackgroundPage::InitializeBackground(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                      const COXDIB* pDefaultImage, int nPaintType,
                                                      COLORREF crBackground, LPCTSTR lpszProfileName) {
    m_bPaintBackground = bPaintBackground;
    m_bOnlyClientArea = bOnlyClientArea;
    // Reset before ReadProfile, so without a profile the default image is used; a stored
    // UseDefaultImage of 0 switches to the file.
    m_bUseDefaultImage = TRUE;
    // The given values are what ReadProfile falls back to for paint type and colour, so a profile
    // lacking those entries yields the caller's arguments.
    m_nPaintType = m_nPaintTypeGiven = nPaintType;
    m_clrBackground = m_clrBackgroundGiven = crBackground;
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        ReadProfile();
    }
    // Radio index 0 is the default-image button and 1 the image-file button, in the order
    // DDX_Radio counts from IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE.
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
    // A null image empties the default, so ChosenImage can return an empty picture when no file
    // loads either.
    if (pDefaultImage != nullptr)
        m_dibDefault = *pDefaultImage;
    else
        m_dibDefault.Empty();
    // RefreshControls returns early until InitializePage has run, so initializing before the
    // dialog exists only applies to the frame.
    ApplyBackground();
    RefreshControls();
    // Always succeeds; only the resource and file overloads can return FALSE.
    return TRUE;
}

BOOL COXCustomizeBackgroundPage::InitializeBackground(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                      UINT nImageResourceID, int nPaintType, COLORREF crBackground,
                                                      LPCTSTR lpszProfileName) {
    // The numeric id is wrapped with MAKEINTRESOURCE and handled like a named resource.
    return InitializeBackgroundFromResource(bPaintBackground, bOnlyClientArea, MAKEINTRESOURCE(nImageResourceID),
                                            nPaintType, crBackground, lpszProfileName);
}

BOOL COXCustomizeBackgroundPage::InitializeBackgroundFromResource(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                                  LPCTSTR lpszImageResource, int nPaintType,
                                                                  COLORREF crBackground, LPCTSTR lpszProfileName) {
    // The temporary picture only needs to live for this call, since InitializeBackground copies it
    // into m_dibDefault.
    COXDIB dib;
    // A resource that does not load returns FALSE before any member is changed.
    if (!dib.LoadFromResource(lpszImageResource))
        return FALSE;
    return InitializeBackground(bPaintBackground, bOnlyClientArea, &dib, nPaintType, crBackground, lpszProfileName);
}

BOOL COXCustomizeBackgroundPage::InitializeBackgroundFromFile(BOOL bPaintBackground, BOOL bOnlyClientArea,
                                                              LPCTSTR lpszImageFile, int nPaintType,
                                                              COLORREF crBackground, LPCTSTR lpszProfileName) {
    COXDIB dib;
    // A null or unreadable path returns FALSE with the page unchanged.
    if (lpszImageFile == nullptr || !dib.ReadFromFile(lpszImageFile))
        return FALSE;
    // The loaded file becomes the default image, and its name is kept as ReadProfile's fallback,
    // so a profile without an ImageFileName entry keeps it.
    m_sImageFileName = lpszImageFile;
    return InitializeBackground(bPaintBackground, bOnlyClientArea, &dib, nPaintType, crBackground, lpszProfileName);
}

// Does nothing without an application object or a profile name. Each entry falls back to a value
// that stays when it is missing: the current flags and file name, the given paint type and colour,
// and TRUE for the default image.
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
    // The colour is stored as an int and cast back, matching the cast in OnCloseManager; the round
    // trip keeps all 32 bits.
    m_clrBackground = static_cast<COLORREF>(readInt(kBackgroundColorValue, static_cast<int>(m_clrBackgroundGiven)));
    m_bUseDefaultImage = readInt(kUseDefaultImageValue, TRUE);
    // Keeps the radio index in step with the flag just read.
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
}

CMDIFrameWnd* COXCustomizeBackgroundPage::GetMDIFrame() const {
    // DYNAMIC_DOWNCAST yields null when the main window is missing or is not an MDI frame.
    return DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
}

CWnd* COXCustomizeBackgroundPage::GetPaintedWnd() {
    CMDIFrameWnd* pMDIFrame = GetMDIFrame();
    // A non-MDI main window, or painting the whole frame, paints the main window itself.
    if (pMDIFrame == nullptr || !m_bOnlyClientArea)
        return AfxGetMainWnd();
    const HWND hClient = pMDIFrame->m_hWndMDIClient;
    // Only a permanent framework object is returned here; a temporary one from FromHandle may be
    // freed at idle time while the painter still holds it.
    if (CWnd* pClient = CWnd::FromHandlePermanent(hClient))
        return pClient;
    // The document area has no framework object of its own: the painter needs one.
    if (m_pMDIClientWnd == nullptr)
        m_pMDIClientWnd = new COXHelperWnd;
    // The wrapper is re-attached only when the client handle changed, such as after the frame was
    // recreated; attaching an already-wrapped handle again is avoided.
    if (m_pMDIClientWnd->m_hWnd != hClient) {
        if (m_pMDIClientWnd->m_hWnd != nullptr)
            m_pMDIClientWnd->Detach();
        m_pMDIClientWnd->Attach(hClient);
    }
    // The wrapper stays owned by the page until the destructor detaches and deletes it.
    return m_pMDIClientWnd;
}

PaintType COXCustomizeBackgroundPage::ChosenPaintType() const {
    // Example: m_nPaintType 3 gives PaintType 3; -1, which DDX_Radio stores when no placement
    // radio is checked, gives Tile.
    return m_nPaintType >= 0 && m_nPaintType < kPaintTypeCount ? static_cast<PaintType>(m_nPaintType) : Tile;
}

// Returns a reference to a member, so the painters may keep pointing at it between calls. The last
// file read is cached by name, so repeated preview updates do not re-read an unchanged file.
const COXDIB& COXCustomizeBackgroundPage::ChosenImage(BOOL bUseFile) {
    // The default picture serves when the file is not wanted or no name is set.
    if (!bUseFile || m_sImageFileName.IsEmpty())
        return m_dibDefault;
    if (m_sLoadedFileName != m_sImageFileName) {
        // A file that does not load leaves the picture there was.
        COXDIB dib;
        // On failure neither the cached picture nor its name changes, so the next call tries the
        // file again.
        if (dib.ReadFromFile(m_sImageFileName)) {
            m_dibFile = dib;
            m_sLoadedFileName = m_sImageFileName;
        }
    }
    // When no file has ever loaded, the default picture is used instead of an empty one.
    return m_dibFile.IsEmpty() ? m_dibDefault : m_dibFile;
}

void COXCustomizeBackgroundPage::ApplyBackground() {
    CWnd* pMain = AfxGetMainWnd();
    // Asks the frame and all its children to erase and repaint; the main window may not exist yet
    // during early initialization.
    if (pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd()))
        pMain->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    // Uses the applied flag, not the radio index, so an unapplied radio change never reaches the
    // frame.
    const COXDIB& image = ChosenImage(!m_bUseDefaultImage);
    const PaintType paintType = ChosenPaintType();

    // Start afresh: the painted window may have moved between the frame and its
    // document area, and painting may have been switched off.
    if (m_backgroundOrganizer.IsAttachedToThread())
        m_backgroundOrganizer.DetachAll(TRUE);
    else
        m_backgroundOrganizer.Detach(nullptr, TRUE);
    // With painting switched off, nothing is re-attached to the frame after the reset, leaving
    // only the preview painted.
    if (m_bPaintBackground && pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd())) {
        CWnd* pPainted = GetPaintedWnd();
        // Whole-frame painting attaches every window in the thread through the main window;
        // otherwise only the MDI client wrapper is attached.
        if (pPainted == pMain)
            m_backgroundOrganizer.AttachAllInThread(pMain, &image, paintType, m_clrBackground);
        else
            m_backgroundOrganizer.Attach(pPainted, &image, paintType, m_clrBackground);
    }
    // The reset above also dropped the preview, so it is attached again while the page's dialog
    // exists.
    if (::IsWindow(m_preview.GetSafeHwnd()))
        m_backgroundOrganizer.Attach(&m_preview, &image, paintType, m_clrBackground);
    // nullptr addresses every attached painter; only the last of these three calls passes TRUE.
    m_backgroundOrganizer.SetWallpaper(nullptr, &image, FALSE);
    m_backgroundOrganizer.SetBackgroundColor(nullptr, m_clrBackground, FALSE);
    m_backgroundOrganizer.SetPaintType(nullptr, paintType, TRUE);
    // Snapshot that a cancel in OnCloseManager restores.
    m_applied = CurrentSettings();
}

// Copies the six applied fields; the radio index is left out because TakeSettings rebuilds it from
// bUseDefaultImage.
COXCustomizeBackgroundPage::Settings COXCustomizeBackgroundPage::CurrentSettings() const {
    return Settings{m_bPaintBackground, m_bOnlyClientArea, m_sImageFileName,
                    m_nPaintType,       m_clrBackground,   m_bUseDefaultImage};
}

// Copies a snapshot back into the members without applying it or touching the controls.
void COXCustomizeBackgroundPage::TakeSettings(const Settings& settings) {
    m_bPaintBackground = settings.bPaintBackground;
    m_bOnlyClientArea = settings.bOnlyClientArea;
    m_sImageFileName = settings.sImageFileName;
    m_nPaintType = settings.nPaintType;
    m_clrBackground = settings.clrBackground;
    m_bUseDefaultImage = settings.bUseDefaultImage;
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
}

void COXCustomizeBackgroundPage::RefreshControls() {
    // Returns before InitializePage finishes, and after the window is gone, so it may be called
    // from the initialize methods at any time.
    if (!m_bInitialized || !::IsWindow(GetSafeHwnd()))
        return;
    // Pushes the members to the controls; the combo's shown text is then set through its own
    // setter as well.
    UpdateData(FALSE);
    m_comboImageFile.SetCurrentText(m_sImageFileName);
    EnableControls();
    UpdatePreview();
}

// Follows the radio index, not the applied flag, so the preview shows the unapplied choice. Does
// nothing unless the preview window was attached in InitializePage.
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
    // DDX_Radio numbers the radios from the first of the group, so m_nPaintType is the position of
    // the checked placement button.
    DDX_Radio(pDX, IDC_OX_RADIO_PAINTTYPE_FIRST, m_nPaintType);
    DDX_CBString(pDX, IDC_OX_COMBO_BACKGROUND_IMAGEFILE, m_sImageFileName);
    DDX_Check(pDX, IDC_OX_CHECK_BACKGROUND_ONLYCLIENT, m_bOnlyClientArea);
    DDX_Check(pDX, IDC_OX_CHECK_BACKGROUND_PAINT, m_bPaintBackground);
    // 0 for the default-image radio, 1 for the image-file radio.
    DDX_Radio(pDX, IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE, m_nImageSource);
    DDX_ColorPicker(pDX, IDC_OX_BUTTON_BACKGROUND_COLOR, m_clrBackground);
}

BOOL COXCustomizeBackgroundPage::InitializePage() {
    // Rebuilds the radio index from the applied flag before the first push to the controls.
    m_nImageSource = m_bUseDefaultImage ? 0 : 1;
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);
    // The file is chosen from the history or through the browse button, never typed.
    m_comboImageFile.SetAutoPersistent(kHistoryName);
    for (int nTool = kFirstHiddenTool; nTool <= kLastHiddenTool; ++nTool)
        m_comboImageFile.ShowButton(nTool, FALSE);
    // kComboEditId identifies the combo's inner edit, which is made read-only.
    if (CWnd* pEdit = m_comboImageFile.GetDlgItem(kComboEditId))
        pEdit->SendMessage(EM_SETREADONLY, TRUE);
    m_comboImageFile.RefreshToolbar();
    m_comboImageFile.SetCurrentText(m_sImageFileName);
    // The colour picker's default entry is the button-face colour.
    m_btnBackColor.GetColorPickerCtrl().SetDefaultData(::GetSysColor(COLOR_BTNFACE));

    // The preview takes the place of its placeholder in the template.
    CRect rectPreview(0, 0, 0, 0);
    if (CWnd* pPlaceholder = GetDlgItem(static_cast<int>(IDC_OX_STATIC_BACKGROUND_PREVIEW))) {
        pPlaceholder->GetWindowRect(rectPreview);
        ScreenToClient(rectPreview);
        // The placeholder is destroyed so the preview can reuse its id, which the layout tie below
        // refers to.
        pPlaceholder->DestroyWindow();
    }
    // The preview is attached only if it was created; UpdatePreview checks that attachment and
    // does nothing otherwise.
    if (m_preview.CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0), _T(""), WS_CHILD | WS_VISIBLE, rectPreview, this,
                           IDC_OX_STATIC_BACKGROUND_PREVIEW))
        m_backgroundOrganizer.Attach(&m_preview, &ChosenImage(m_nImageSource == 1), ChosenPaintType(),
                                     m_clrBackground);

    // These controls stretch with the page's width.
    for (UINT nID : {IDC_OX_SEPARATOR_BACKGROUND_PICTURE, IDC_OX_SEPARATOR_BACKGROUND_PLACEMENT,
                     IDC_OX_COMBO_BACKGROUND_IMAGEFILE, IDC_OX_GROUP_BACKGROUND_PAINTTYPE})
        m_LayoutManager.TieChild(nID, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    // These controls keep their distance to the page's right edge without stretching.
    for (UINT nID : {IDC_OX_RADIO_PAINTTYPE_FIRST + 1, IDC_OX_RADIO_PAINTTYPE_FIRST + 4,
                     IDC_OX_RADIO_PAINTTYPE_FIRST + 7, IDC_OX_RADIO_PAINTTYPE_LAST, IDC_OX_STATIC_BACKGROUND_COLOR,
                     IDC_OX_BUTTON_BACKGROUND_COLOR})
        m_LayoutManager.TieChild(nID, LM_SIDE_RIGHT, LM_TYPE_SAME);
    // The preview stretches in both directions with the page.
    m_LayoutManager.TieChild(IDC_OX_STATIC_BACKGROUND_PREVIEW, LM_SIDE_LEFT | LM_SIDE_RIGHT | LM_SIDE_TOP | LM_SIDE_BOTTOM,
                             LM_TYPE_SAME);

    EnableControls();
    // Set last, so RefreshControls calls made during setup still return early.
    m_bInitialized = TRUE;
    return TRUE;
}

// Everything but the paint checkbox follows m_bPaintBackground; the file combo also needs the
// image-file radio.
void COXCustomizeBackgroundPage::EnableControls() {
    for (UINT nID = IDC_OX_RADIO_PAINTTYPE_FIRST; nID <= IDC_OX_RADIO_PAINTTYPE_LAST; ++nID)
        EnableChild(this, nID, m_bPaintBackground);
    for (UINT nID : {IDC_OX_GROUP_BACKGROUND_PAINTTYPE, IDC_OX_CHECK_BACKGROUND_ONLYCLIENT,
                     IDC_OX_BUTTON_BACKGROUND_COLOR, IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE,
                     IDC_OX_RADIO_BACKGROUND_IMAGEFILE, IDC_OX_STATIC_BACKGROUND_COLOR,
                     IDC_OX_SEPARATOR_BACKGROUND_PICTURE, IDC_OX_SEPARATOR_BACKGROUND_PLACEMENT,
                     IDC_OX_STATIC_BACKGROUND_PREVIEW})
        EnableChild(this, nID, m_bPaintBackground);
    // Example: painting on with index 0 disables the combo; painting on with index 1 enables it.
    EnableChild(this, IDC_OX_COMBO_BACKGROUND_IMAGEFILE, m_bPaintBackground && m_nImageSource == 1);
}

void COXCustomizeBackgroundPage::OnPaintBackground() {
    // A failed exchange leaves the controls' enabled state as it was.
    if (!UpdateData(TRUE))
        return;
    // The preview is not updated here; only the enabled state follows the checkbox.
    EnableControls();
}

// The button id is not needed: DDX_Radio reads the checked placement into m_nPaintType.
void COXCustomizeBackgroundPage::OnPaintType(UINT /*nID*/) {
    if (!UpdateData(TRUE))
        return;
    UpdatePreview();
}

void COXCustomizeBackgroundPage::OnDefaultImage() {
    if (!UpdateData(TRUE))
        return;
    // Choosing the default image forgets the file name, so an OK then stores an empty
    // ImageFileName.
    m_sImageFileName.Empty();
    UpdateData(FALSE);
    m_comboImageFile.SetCurrentText(m_sImageFileName);
    EnableControls();
    UpdatePreview();
}

void COXCustomizeBackgroundPage::OnImageFile() {
    if (!UpdateData(TRUE))
        return;
    EnableControls();
    // Refreshes the combo's tools after its enabled state changed.
    m_comboImageFile.RefreshToolbar();
    UpdatePreview();
}

void COXCustomizeBackgroundPage::OnFileChosen() {
    // A choice from the list is not yet the combo's text while the selection changes.
    const int nSelected = m_comboImageFile.GetCurSel();
    // CB_ERR arrives when the selection is cleared; the name stays as it was.
    if (nSelected == CB_ERR)
        return;
    m_comboImageFile.GetLBText(nSelected, m_sImageFileName);
    UpdatePreview();
}

void COXCustomizeBackgroundPage::OnFileNameChanged() {
    // A typed or browsed name is the text, whatever entry was selected before.
    m_comboImageFile.GetWindowText(m_sImageFileName);
    UpdatePreview();
}

LRESULT COXCustomizeBackgroundPage::OnKickIdle(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // Forwarded to the combo's idle handler only while its window exists.
    if (::IsWindow(m_comboImageFile.m_hWnd))
        m_comboImageFile.OnIdle();
    return 0;
}

// The colour picker reports a new colour; only the preview changes until it is applied.
LRESULT COXCustomizeBackgroundPage::OnColorChanged(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (UpdateData(TRUE))
        UpdatePreview();
    return 0;
}

LRESULT COXCustomizeBackgroundPage::OnPaletteChanged(WPARAM wParam, LPARAM lParam) {
    // Default handling runs first, then every descendant is told of the palette change.
    const LRESULT lResult = Default();
    SendMessageToDescendants(WM_PALETTECHANGED, wParam, lParam, TRUE, TRUE);
    return lResult;
}

LRESULT COXCustomizeBackgroundPage::OnQueryNewPalette(WPARAM wParam, LPARAM lParam) {
    // Descendants get the chance to realize their palettes before default handling runs.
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
    // Without a page window the members are applied as they stand; a failed exchange returns FALSE
    // and applies nothing.
    if (::IsWindow(GetSafeHwnd()) && !UpdateData(TRUE))
        return FALSE;
    // Only here does the radio choice become the applied image source.
    m_bUseDefaultImage = m_nImageSource == 0;
    ApplyBackground();
    return TRUE;
}

BOOL COXCustomizeBackgroundPage::OnCloseManager(BOOL bIsOk) {
    CWinApp* pApp = AfxGetApp();
    if (bIsOk) {
        // A failed exchange returns FALSE before anything is written to the profile.
        if (!ApplyChanges())
            return FALSE;
        // Nothing is stored without an application object or a profile name; the colour goes in as
        // an int.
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
    RefreshControls();
    return TRUE;
}

// The page's title, image and tooltip for the customize manager come from the toolkit's resources.
CString COXCustomizeBackgroundPage::GetTitle() const { return LoadPageString(IDS_OX_CSTMZEBACKGROUNDTITLE); }

UINT COXCustomizeBackgroundPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_BACKGROUND; }

CString COXCustomizeBackgroundPage::GetTooltip() const { return LoadPageString(IDS_OX_CSTMZEBACKGROUNDTOOLTIP); }

namespace {

// Only these two flags are written by the page; the caption details are stored through the
// painter's SaveState and read with LoadState under the same section.
constexpr const char* kPaintCaptionValue = "PaintCaption";
constexpr const char* kOnlyMainWindowValue = "OnlyMainWindow";

// The colour picker's default entry in ShowInfo: this one for the active state, the next for the
// inactive state.
constexpr COLORREF kActiveCaptionDefault = RGB(0, 0, 128);
constexpr COLORREF kInactiveCaptionDefault = RGB(128, 128, 128);

// The rows and columns of a text placement.
constexpr UINT kAlignmentFlags[9] = {0,          DT_CENTER,  DT_RIGHT,  DT_VCENTER,
                                     DT_VCENTER | DT_CENTER, DT_VCENTER | DT_RIGHT, DT_BOTTOM,
                                     DT_BOTTOM | DT_CENTER,  DT_BOTTOM | DT_RIGHT};

// The texts of each combo box, by string id.
constexpr UINT kStateTexts[] = {26860, 26861};
constexpr UINT kGradientTypeTexts[] = {26862, 26863, 26864};
constexpr UINT kShadingTexts[] = {26865, 26866};
// Combo index matches kAlignmentFlags position, top row first, left column first within a row.
constexpr UINT kAlignmentTexts[] = {26867, 26868, 26869, 26870, 26863, 26872, 26873, 26874, 26875};
// Combo index matches TextFormat: 0 is no ellipsis, 1 end ellipsis, 2 path ellipsis.
constexpr UINT kEllipsisTexts[] = {26876, 26877, 26878};

// Clears the combo and adds the strings in array order, so a string's position is its DDX_CBIndex
// value; a sorted combo style would break that mapping.
template <size_t N>
void FillCombo(CComboBox& combo, const UINT (&texts)[N]) {
    combo.ResetContent();
    for (UINT nID : texts) {
        CString sText;
        sText.LoadString(nID);
        combo.AddString(sText);
    }
}

}  // namespace

// Builds a DrawText single-line format from combo indices. Example: alignment 5 with ellipsis 1
// gives DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS. An out-of-range alignment adds no
// flag, which means top left, and any ellipsis value other than 1 or 2 adds none.
UINT COXCustomizeCaptionPage::TextFormat(int nAlignment, int nEllipsis) {
    UINT nFormat = DT_SINGLELINE;
    if (nAlignment >= 0 && nAlignment < 9)
        nFormat |= kAlignmentFlags[nAlignment];
    if (nEllipsis == 1)
        nFormat |= DT_END_ELLIPSIS;
    else if (nEllipsis == 2)
        nFormat |= DT_PATH_ELLIPSIS;
    return nFormat;
}

// Reverses TextFormat. DT_TOP and DT_LEFT are zero, so their absence reads as row 0 and column 0.
// Example: DT_BOTTOM | DT_CENTER gives row 2, column 1, alignment 7. When both ellipsis flags are
// set, end ellipsis wins as 1.
void COXCustomizeCaptionPage::TextPlacement(UINT nFormat, int& nAlignment, int& nEllipsis) {
    const int nRow = (nFormat & DT_BOTTOM) != 0 ? 2 : (nFormat & DT_VCENTER) != 0 ? 1 : 0;
    const int nColumn = (nFormat & DT_RIGHT) != 0 ? 2 : (nFormat & DT_CENTER) != 0 ? 1 : 0;
    nAlignment = nRow * 3 + nColumn;
    nEllipsis = (nFormat & DT_END_ELLIPSIS) != 0 ? 1 : (nFormat & DT_PATH_ELLIPSIS) != 0 ? 2 : 0;
}

IMPLEMENT_DYNCREATE(COXCustomizeCaptionPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeCaptionPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_CHECK_CAPTION_PAINT, &COXCustomizeCaptionPage::OnPaintCaption)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_CAPTION_STATE, &COXCustomizeCaptionPage::OnStateChanged)
    ON_BN_CLICKED(IDC_OX_CHECK_CAPTION_GRADIENT, &COXCustomizeCaptionPage::OnCaptionEdited)
    ON_BN_CLICKED(IDC_OX_BUTTON_CAPTION_FONT, &COXCustomizeCaptionPage::OnCaptionEdited)
    ON_BN_CLICKED(IDC_OX_BUTTON_CAPTION_SMALLFONT, &COXCustomizeCaptionPage::OnCaptionEdited)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_CAPTION_GRADIENTTYPE, &COXCustomizeCaptionPage::OnCaptionEdited)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_CAPTION_SHADING, &COXCustomizeCaptionPage::OnCaptionEdited)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_CAPTION_ALIGNMENT, &COXCustomizeCaptionPage::OnCaptionEdited)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_CAPTION_ELLIPSIS, &COXCustomizeCaptionPage::OnCaptionEdited)
    ON_EN_CHANGE(IDC_OX_EDIT_CAPTION_STEPS, &COXCustomizeCaptionPage::OnStepsChanged)
    ON_MESSAGE(WM_POPUPBAR_CHANGED, &COXCustomizeCaptionPage::OnColorChanged)
END_MESSAGE_MAP()

COXCustomizeCaptionPage::COXCustomizeCaptionPage() : m_btnCaptionColor(40, 4, kActiveCaptionDefault, 18, 18, 26536, 26537) {
    // Selects the dialog template the page is built from.
    m_nDialogID = IDD_OX_PAGE_CAPTION;
}

COXCustomizeCaptionPage::~COXCustomizeCaptionPage() = default;

// Reads only the two flags, falling back to their current values; nothing happens without an
// application object or a profile name.
void COXCustomizeCaptionPage::ReadProfile() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_sProfileName.IsEmpty())
        return;
    m_bPaintCaption = static_cast<BOOL>(pApp->GetProfileInt(m_sProfileName, kPaintCaptionValue, m_bPaintCaption));
    m_bOnlyMainWindow =
        static_cast<BOOL>(pApp->GetProfileInt(m_sProfileName, kOnlyMainWindowValue, m_bOnlyMainWindow));
}

BOOL COXCustomizeCaptionPage::InitializeCaption(BOOL bPaintCaption, LPCTSTR lpszProfileName, BOOL bOnlyMainWindow) {
    m_bPaintCaption = bPaintCaption;
    m_bOnlyMainWindow = bOnlyMainWindow;
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        ReadProfile();
    }
    ApplyCaptions();
    // After applying, the main window's painter supplies the baseline captions that later
    // ApplyCaptions calls start from; with no painter on the main window nothing new is kept.
    if (COXCaptionPainter* pPainter = m_organizer.GetPainter(AfxGetMainWnd()))
        KeepCaptions(pPainter->GetCaptionInfo(TRUE), pPainter->GetCaptionInfo(FALSE));
    return TRUE;
}

// Copies both captions and marks them as present for ApplyCaptions.
void COXCustomizeCaptionPage::KeepCaptions(const COXCaptionInfo& active, const COXCaptionInfo& inactive) {
    m_infoKeptActive = active;
    m_infoKeptInactive = inactive;
    m_bHaveKept = TRUE;
}

void COXCustomizeCaptionPage::ApplyCaptions() {
    // Every earlier attachment is dropped first, since the flags may have moved painting from all
    // windows to the main window only, or switched it off.
    if (m_organizer.IsAttachedToThread())
        m_organizer.DetachAll(TRUE);
    else
        m_organizer.Detach(nullptr, TRUE);
    // With caption painting off, every painter stays detached after the reset.
    if (m_bPaintCaption) {
        if (m_bOnlyMainWindow) {
            if (CWnd* pMain = AfxGetMainWnd())
                m_organizer.Attach(pMain);
        } else {
            // Attaches every window of the calling thread.
            m_organizer.AttachAllInThread(::GetCurrentThreadId());
        }
        // A painter may come back with what it showed for the last Apply: it starts from
        // the captions last kept, which the stored state then replaces.
        if (m_bHaveKept) {
            m_organizer.SetCaptionInfo(nullptr, &m_infoKeptActive, TRUE, FALSE);
            m_organizer.SetCaptionInfo(nullptr, &m_infoKeptInactive, FALSE, FALSE);
        }
        // The stored state is loaded after the kept captions so it replaces them wherever it has
        // entries.
        if (!m_sProfileName.IsEmpty())
            m_organizer.LoadState(nullptr, m_sProfileName, TRUE);
    }
    // Snapshot of the flags that a cancel in OnCloseManager restores.
    m_bAppliedPaintCaption = m_bPaintCaption;
    m_bAppliedOnlyMainWindow = m_bOnlyMainWindow;
}

void COXCustomizeCaptionPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_COMBO_CAPTION_STATE, m_comboState);
    DDX_Control(pDX, IDC_OX_COMBO_CAPTION_SHADING, m_comboShading);
    DDX_Control(pDX, IDC_OX_COMBO_CAPTION_GRADIENTTYPE, m_comboGradientType);
    DDX_Control(pDX, IDC_OX_COMBO_CAPTION_ALIGNMENT, m_comboAlignment);
    DDX_Control(pDX, IDC_OX_COMBO_CAPTION_ELLIPSIS, m_comboEllipsis);
    DDX_Control(pDX, IDC_OX_SPIN_CAPTION_STEPS, m_spinSteps);
    DDX_Control(pDX, IDC_OX_SEPARATOR_CAPTION, m_sepCaption);
    DDX_Control(pDX, IDC_OX_BUTTON_CAPTION_COLOR, m_btnCaptionColor);
    DDX_Control(pDX, IDC_OX_BUTTON_CAPTION_FONT, m_btnTextFont);
    DDX_Control(pDX, IDC_OX_BUTTON_CAPTION_SMALLFONT, m_btnSmallFont);
    DDX_Control(pDX, IDC_OX_STATIC_CAPTION_PREVIEW, m_preview);
    DDX_Check(pDX, IDC_OX_CHECK_CAPTION_GRADIENT, m_bGradient);
    // Each index is a position in the combo's filled list, so the arrays in FillCombo fix their
    // meaning.
    DDX_CBIndex(pDX, IDC_OX_COMBO_CAPTION_STATE, m_nState);
    DDX_CBIndex(pDX, IDC_OX_COMBO_CAPTION_SHADING, m_nShading);
    DDX_CBIndex(pDX, IDC_OX_COMBO_CAPTION_GRADIENTTYPE, m_nGradientType);
    DDX_CBIndex(pDX, IDC_OX_COMBO_CAPTION_ALIGNMENT, m_nAlignment);
    DDX_CBIndex(pDX, IDC_OX_COMBO_CAPTION_ELLIPSIS, m_nEllipsis);
    DDX_Text(pDX, IDC_OX_EDIT_CAPTION_STEPS, m_nSteps);
    // An out-of-range value makes UpdateData(TRUE) fail, which TakeInfo and OnCloseManager pass on
    // as FALSE.
    DDV_MinMaxInt(pDX, m_nSteps, kMinSteps, kMaxSteps);
    DDX_Check(pDX, IDC_OX_CHECK_CAPTION_PAINT, m_bPaintCaption);
    DDX_ColorPicker(pDX, IDC_OX_BUTTON_CAPTION_COLOR, m_clrCaption);
}

BOOL COXCustomizeCaptionPage::InitializePage() {
    // Raised while the controls are filled, so selection and edit notifications sent during setup
    // do not write into the caption info.
    m_bShowing = TRUE;
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);

    m_btnTextFont.SetWindowText(LoadPageString(IDS_OX_CAPTION_FONT));
    m_btnSmallFont.SetWindowText(LoadPageString(IDS_OX_CAPTION_SMALLFONT));
    // Each font button shows its sample on a static label with this id.
    m_btnTextFont.SetBuddy(IDC_OX_STATIC_CAPTION_FONT);
    m_btnSmallFont.SetBuddy(IDC_OX_STATIC_CAPTION_SMALLFONT);

    FillCombo(m_comboState, kStateTexts);
    FillCombo(m_comboGradientType, kGradientTypeTexts);
    FillCombo(m_comboShading, kShadingTexts);
    FillCombo(m_comboAlignment, kAlignmentTexts);
    FillCombo(m_comboEllipsis, kEllipsisTexts);

    // The page edits what the main window's caption shows now.
    m_nState = 0;
    // Without a painter on the main window, the page keeps the caption info it already held.
    if (COXCaptionPainter* pPainter = m_organizer.GetPainter(AfxGetMainWnd())) {
        m_infoActive = pPainter->GetCaptionInfo(TRUE);
        m_infoInactive = pPainter->GetCaptionInfo(FALSE);
    }
    m_spinSteps.SetRange32(kMinSteps, kMaxSteps);

    for (UINT nID : {IDC_OX_COMBO_CAPTION_STATE, IDC_OX_SEPARATOR_CAPTION, IDC_OX_STATIC_CAPTION_FONT,
                     IDC_OX_STATIC_CAPTION_SMALLFONT, IDC_OX_STATIC_CAPTION_TEXT, IDC_OX_COMBO_CAPTION_GRADIENTTYPE,
                     IDC_OX_COMBO_CAPTION_SHADING})
        m_LayoutManager.TieChild(nID, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID : {IDC_OX_GROUP_CAPTION_PREVIEW, IDC_OX_STATIC_CAPTION_PREVIEW})
        m_LayoutManager.TieChild(nID, LM_SIDE_LEFT | LM_SIDE_RIGHT | LM_SIDE_BOTTOM, LM_TYPE_SAME);
    // Cleared before ShowInfo, which raises it again around its own updates.
    m_bShowing = FALSE;

    ShowInfo();
    EnableControls();
    m_bInitialized = TRUE;
    return TRUE;
}

// Copies the caption info of the selected state into the members and controls, guarded by
// m_bShowing so the resulting notifications are ignored, then updates the preview.
void COXCustomizeCaptionPage::ShowInfo() {
    m_bShowing = TRUE;
    // State index 0 shows the active caption, any other the inactive one.
    const BOOL bActive = m_nState == 0;
    const COXCaptionInfo& info = ShownInfo();
    m_bGradient = info.GetGradient();
    // Any non-zero gradient algorithm shows as the second shading entry.
    m_nShading = info.GetGradientAlgorithm() != 0 ? 1 : 0;
    m_nGradientType = info.GetGradientAlignment();
    TextPlacement(info.GetTextFormat(), m_nAlignment, m_nEllipsis);
    m_btnCaptionColor.GetColorPickerCtrl().SetDefaultData(bActive ? kActiveCaptionDefault : kInactiveCaptionDefault);
    m_clrCaption = info.GetBackgroundColor(bActive);
    m_nSteps = info.GetNumberShade();
    LOGFONT lf{};
    if (info.GetCaptionFont(&lf))
        m_btnTextFont.SetBuddyLogFont(&lf, FALSE);
    if (info.GetSmallCaptionFont(&lf))
        m_btnSmallFont.SetBuddyLogFont(&lf, FALSE);
    m_btnTextFont.SetBuddyTextColor(info.GetTextColor(bActive));
    // Both labels show the state's text colour, since the info holds one text colour per state.
    m_btnSmallFont.SetBuddyTextColor(info.GetTextColor(bActive));
    UpdateData(FALSE);
    // Cleared before UpdatePreview, which does not trigger edit handling.
    m_bShowing = FALSE;
    UpdatePreview();
}

// Reads the controls and writes them into the info shown for the selected state; a failed
// exchange, such as steps out of range, returns FALSE and leaves the info unchanged.
BOOL COXCustomizeCaptionPage::TakeInfo() {
    if (!UpdateData(TRUE))
        return FALSE;
    COXCaptionInfo& info = ShownInfo();
    info.SetGradient(m_bGradient);
    // Shading index 0 stores algorithm 0, any other index stores 1, reversing ShowInfo.
    info.SetGradientAlgorithm(m_nShading != 0 ? 1 : 0);
    info.SetGradientAlignment(m_nGradientType);
    info.SetTextFormat(TextFormat(m_nAlignment, m_nEllipsis));
    info.SetBackgroundColor(m_clrCaption);
    info.SetNumberShade(m_nSteps);
    // Only the caption font's label colour is taken back; the small font's label shows the same
    // colour.
    info.SetTextColor(m_btnTextFont.GetBuddyTextColor());
    LOGFONT lf{};
    if (m_btnTextFont.GetBuddyLogFont(&lf))
        info.SetCaptionFont(&lf);
    if (m_btnSmallFont.GetBuddyLogFont(&lf))
        info.SetSmallCaptionFont(&lf);
    UpdatePreview();
    return TRUE;
}

void COXCustomizeCaptionPage::UpdatePreview() {
    // Colours are taken for the selected state, matching the info ShownInfo returns.
    const BOOL bActive = m_nState == 0;
    const COXCaptionInfo& info = ShownInfo();
    // The font labels show the caption's text colour, so they stand on the caption's own
    // colour: the caption's white text on the dialog's grey could not be read.
    for (COXFontPickerButton* pButton : {&m_btnTextFont, &m_btnSmallFont}) {
        COXStatic* pLabel = pButton->GetBuddy();
        if (pLabel != nullptr && ::IsWindow(pLabel->GetSafeHwnd()))
            pLabel->SetBkColor(info.GetBackgroundColor(bActive), TRUE);
    }
    // The preview is optional; without its window only the font labels are recoloured.
    if (!::IsWindow(m_preview.GetSafeHwnd()))
        return;
    // Each setter passes FALSE, and the single Invalidate below repaints once.
    m_preview.SetBkColor(info.GetBackgroundColor(bActive), FALSE);
    m_preview.SetTextColor(info.GetTextColor(bActive), FALSE);
    LOGFONT lf{};
    if (info.GetCaptionFont(&lf))
        m_preview.SetTextLogFont(&lf, FALSE);
    m_preview.Invalidate();
}

// Disables every editing control when caption painting is off; the paint checkbox itself stays
// enabled so it can be turned back on.
void COXCustomizeCaptionPage::EnableControls() {
    for (UINT nID : {IDC_OX_BUTTON_CAPTION_FONT, IDC_OX_BUTTON_CAPTION_SMALLFONT, IDC_OX_BUTTON_CAPTION_COLOR,
                     IDC_OX_COMBO_CAPTION_STATE, IDC_OX_COMBO_CAPTION_GRADIENTTYPE, IDC_OX_COMBO_CAPTION_SHADING,
                     IDC_OX_COMBO_CAPTION_ALIGNMENT, IDC_OX_COMBO_CAPTION_ELLIPSIS, IDC_OX_SPIN_CAPTION_STEPS,
                     IDC_OX_EDIT_CAPTION_STEPS, IDC_OX_CHECK_CAPTION_GRADIENT})
        EnableChild(this, nID, m_bPaintCaption);
}

void COXCustomizeCaptionPage::OnPaintCaption() {
    // A failed exchange leaves the enabled state unchanged.
    if (!UpdateData(TRUE))
        return;
    EnableControls();
}

void COXCustomizeCaptionPage::OnStateChanged() {
    // Ignores the selection change that ShowInfo's own push causes.
    if (m_bShowing)
        return;
    // Any index but 1, including CB_ERR, selects the active state.
    m_nState = m_comboState.GetCurSel() == 1 ? 1 : 0;
    // Edits to the other state already went into its info through OnCaptionEdited, so switching
    // only shows the stored info.
    ShowInfo();
}

void COXCustomizeCaptionPage::OnCaptionEdited() {
    // Every caption control funnels here; edits made while values are being shown are ignored.
    if (!m_bShowing)
        TakeInfo();
}

void COXCustomizeCaptionPage::OnStepsChanged() {
    // Also ignores text set before the page finished InitializePage.
    if (m_bShowing || !m_bInitialized)
        return;
    // Half-typed numbers are not refused while typing; OK checks the range.
    CString sSteps;
    GetDlgItemText(static_cast<int>(IDC_OX_EDIT_CAPTION_STEPS), sSteps);
    // Text that is not a number gives 0, which is stored only if it lies within kMinSteps and
    // kMaxSteps.
    const int nSteps = std::atoi(sSteps);
    if (nSteps >= kMinSteps && nSteps <= kMaxSteps)
        ShownInfo().SetNumberShade(nSteps);
}

LRESULT COXCustomizeCaptionPage::OnColorChanged(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // A colour picked in the popup is taken like any other caption edit.
    OnCaptionEdited();
    return 0;
}

BOOL COXCustomizeCaptionPage::OnCloseManager(BOOL bIsOk) {
    CWinApp* pApp = AfxGetApp();
    if (bIsOk) {
        // Writing needs both an application object and a profile name.
        const BOOL bWrite = pApp != nullptr && !m_sProfileName.IsEmpty();
        // The exchange runs before anything is written, so out-of-range steps keep the dialog open
        // with nothing stored.
        if (::IsWindow(GetSafeHwnd()) && m_bInitialized && !UpdateData(TRUE))
            return FALSE;
        if (bWrite) {
            // The flags are written before applying; ApplyCaptions does not read them back.
            pApp->WriteProfileInt(m_sProfileName, kPaintCaptionValue, m_bPaintCaption);
            pApp->WriteProfileInt(m_sProfileName, kOnlyMainWindowValue, m_bOnlyMainWindow);
        }
        if (!ApplyChanges())
            return FALSE;
        // The applied captions become the baseline that later ApplyCaptions calls restore before
        // loading stored state.
        KeepCaptions(m_infoActive, m_infoInactive);
        if (bWrite) {
            // Only the main window painter's state is saved, under the same section as the flags.
            if (COXCaptionPainter* pPainter = m_organizer.GetPainter(AfxGetMainWnd()))
                pPainter->SaveState(m_sProfileName);
        }
        return TRUE;
    }
    // Cancel restores the applied flags, lets stored flags override them, and reattaches painters
    // from the kept captions and stored state.
    m_bPaintCaption = m_bAppliedPaintCaption;
    m_bOnlyMainWindow = m_bAppliedOnlyMainWindow;
    ReadProfile();
    ApplyCaptions();
    return TRUE;
}

BOOL COXCustomizeCaptionPage::ApplyChanges() {
    // Without an initialized page window the caption info is applied as it stands; a failed
    // TakeInfo returns FALSE and applies nothing.
    if (::IsWindow(GetSafeHwnd()) && m_bInitialized && !TakeInfo())
        return FALSE;
    ApplyCaptions();
    // The painters loaded the stored details above; the page's edits win.
    m_organizer.SetCaptionInfo(nullptr, &m_infoActive, TRUE, TRUE);
    // Both states are set on every attached painter; only this last call passes TRUE.
    m_organizer.SetCaptionInfo(nullptr, &m_infoInactive, FALSE, TRUE);
    return TRUE;
}

CString COXCustomizeCaptionPage::GetTitle() const { return LoadPageString(IDS_OX_CSTMZECAPTIONTITLE); }

UINT COXCustomizeCaptionPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_CAPTION; }

CString COXCustomizeCaptionPage::GetTooltip() const { return LoadPageString(IDS_OX_CSTMZECAPTIONTOOLTIP); }
