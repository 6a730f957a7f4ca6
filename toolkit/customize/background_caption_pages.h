// Two customize pages that decorate the program's windows. The background page paints
// the main frame (or only its document area) with a picture placed by one of eleven
// paint types over a colour; the picture is the program's own or a bitmap file. The
// caption page paints the captions of the main window, or of every top-level window, with
// a gradient, fonts, colours and a text placement of their own, for the active and the
// inactive state. Both
// pages show the user's edits at once in a preview, keep the choice in the profile and
// go back to the stored one on Cancel.
#pragma once

#include "afxcmn.h"
#include "controls/pickers/ox_color_picker.h"
#include "toolkit/customize/bmp_file_picker_combo.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/customize/font_picker_button.h"
#include "toolkit/decor/background_painter.h"
#include "toolkit/decor/caption_info.h"
#include "toolkit/decor/caption_organizer.h"
#include "toolkit/decor/dib.h"
#include "toolkit/decor/helper_wnd.h"
#include "toolkit/decor/static_label.h"
#include "toolkit/edits/separator.h"

// Template, texts and icon of the background page.
constexpr UINT IDD_OX_PAGE_BACKGROUND = 26012;
constexpr UINT IDB_OX_CUSTOMIZE_BACKGROUND = 26033;
constexpr UINT IDS_OX_CSTMZEBACKGROUNDTITLE = 26614;
constexpr UINT IDS_OX_CSTMZEBACKGROUNDTOOLTIP = 26615;
// Its controls.
constexpr UINT IDC_OX_BUTTON_BACKGROUND_COLOR = 26119;
constexpr UINT IDC_OX_RADIO_PAINTTYPE_FIRST = 26121;
constexpr UINT IDC_OX_RADIO_PAINTTYPE_LAST = 26131;
constexpr UINT IDC_OX_SEPARATOR_BACKGROUND_PLACEMENT = 26132;
constexpr UINT IDC_OX_COMBO_BACKGROUND_IMAGEFILE = 26133;
constexpr UINT IDC_OX_SEPARATOR_BACKGROUND_PICTURE = 26134;
constexpr UINT IDC_OX_STATIC_BACKGROUND_PREVIEW = 26135;
constexpr UINT IDC_OX_GROUP_BACKGROUND_PAINTTYPE = 26136;
constexpr UINT IDC_OX_CHECK_BACKGROUND_ONLYCLIENT = 26137;
constexpr UINT IDC_OX_CHECK_BACKGROUND_PAINT = 26139;
constexpr UINT IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE = 26216;
constexpr UINT IDC_OX_RADIO_BACKGROUND_IMAGEFILE = 26217;
constexpr UINT IDC_OX_STATIC_BACKGROUND_COLOR = 26218;

class COXCustomizeBackgroundPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeBackgroundPage)
public:
    COXCustomizeBackgroundPage();
    ~COXCustomizeBackgroundPage() override;

    // The program's set-up: the switches, the program's own picture, paint type and
    // colour are the defaults the profile's stored values replace; then the frame is
    // painted as chosen.
    virtual BOOL InitializeBackground(BOOL bPaintBackground = TRUE, BOOL bOnlyClientArea = TRUE,
                                      const COXDIB* pDefaultImage = nullptr, int nPaintType = Tile,
                                      COLORREF crBackground = ::GetSysColor(COLOR_WINDOW),
                                      LPCTSTR lpszProfileName = _T("CustomizeBackgroundPainter"));
    // The same with the program's picture from a bitmap resource; FALSE, with nothing
    // changed, when it does not load.
    BOOL InitializeBackground(BOOL bPaintBackground, BOOL bOnlyClientArea, UINT nImageResourceID, int nPaintType,
                              COLORREF crBackground, LPCTSTR lpszProfileName);
    BOOL InitializeBackgroundFromResource(BOOL bPaintBackground, BOOL bOnlyClientArea, LPCTSTR lpszImageResource,
                                          int nPaintType, COLORREF crBackground, LPCTSTR lpszProfileName);
    // The picture from a file, which also becomes the page's file name.
    BOOL InitializeBackgroundFromFile(BOOL bPaintBackground, BOOL bOnlyClientArea, LPCTSTR lpszImageFile,
                                      int nPaintType, COLORREF crBackground, LPCTSTR lpszProfileName);

    COXBackgroundPainterOrganizer& GetOrganizer() { return m_backgroundOrganizer; }
    CWnd& GetPreviewWnd() { return m_preview; }
    // The window the frame's background is painted on: the document area or the frame.
    CWnd* GetPaintedWnd();

    BOOL ApplyChanges() override;
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

protected:
    // What the frame shows, to go back to when the dialog is cancelled.
    struct Settings {
        BOOL bPaintBackground = TRUE;
        BOOL bOnlyClientArea = TRUE;
        CString sImageFileName;
        int nPaintType = Tile;
        COLORREF clrBackground = 0;
        BOOL bUseDefaultImage = TRUE;
    };

    void DoDataExchange(CDataExchange* pDX) override;
    void ReadProfile();
    void ApplyBackground();
    void EnableControls();
    // The picture the settings give: the file's when it is used and loads, else the
    // program's own.
    const COXDIB& ChosenImage(BOOL bUseFile);
    void UpdatePreview();
    // The settings shown again in the page's controls, when it has them.
    void RefreshControls();
    PaintType ChosenPaintType() const;
    CMDIFrameWnd* GetMDIFrame() const;
    void TakeSettings(const Settings& settings);
    Settings CurrentSettings() const;

    afx_msg void OnPaintBackground();
    afx_msg void OnPaintType(UINT nID);
    afx_msg void OnDefaultImage();
    afx_msg void OnImageFile();
    afx_msg void OnFileChosen();
    afx_msg void OnFileNameChanged();
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    COXBMPFilePickerCombo m_comboImageFile;
    COXColorPickerButton m_btnBackColor;
    COXSeparator m_sepPicture;
    COXSeparator m_sepPlacement;

    int m_nPaintType = -1;
    CString m_sImageFileName;
    BOOL m_bOnlyClientArea = TRUE;
    BOOL m_bPaintBackground = TRUE;
    int m_nImageSource = 0;
    COLORREF m_clrBackground;
    COXBackgroundPainterOrganizer m_backgroundOrganizer;
    COXDIB m_dibDefault;
    BOOL m_bUseDefaultImage = TRUE;
    CWnd m_preview;
    COXHelperWnd* m_pMDIClientWnd = nullptr;

    // The picture of the file last loaded, and its name.
    COXDIB m_dibFile;
    CString m_sLoadedFileName;
    // The paint type and colour the program gave, the defaults of the stored ones.
    int m_nPaintTypeGiven = Tile;
    COLORREF m_clrBackgroundGiven = 0;
    Settings m_applied;
};

// Template, texts and icon of the caption page.
constexpr UINT IDD_OX_PAGE_CAPTION = 26003;
constexpr UINT IDB_OX_CUSTOMIZE_CAPTION = 26005;
constexpr UINT IDS_OX_CSTMZECAPTIONTITLE = 26604;
constexpr UINT IDS_OX_CSTMZECAPTIONTOOLTIP = 26605;
constexpr UINT IDS_OX_CAPTION_FONT = 26061;
constexpr UINT IDS_OX_CAPTION_SMALLFONT = 26075;
constexpr UINT IDS_OX_CAPTION_ACTIVE = 26860;
constexpr UINT IDS_OX_CAPTION_GRADIENT_LEFT = 26862;
constexpr UINT IDS_OX_CAPTION_SHADE_LINEAR = 26865;
constexpr UINT IDS_OX_CAPTION_ALIGN_TOPLEFT = 26867;
constexpr UINT IDS_OX_CAPTION_ELLIPSIS_NONE = 26876;
// Its controls.
constexpr UINT IDC_OX_SEPARATOR_CAPTION = 26044;
constexpr UINT IDC_OX_COMBO_CAPTION_STATE = 26048;
constexpr UINT IDC_OX_BUTTON_CAPTION_COLOR = 26049;
constexpr UINT IDC_OX_BUTTON_CAPTION_FONT = 26060;
constexpr UINT IDC_OX_STATIC_CAPTION_FONT = 26061;
constexpr UINT IDC_OX_CHECK_CAPTION_GRADIENT = 26062;
constexpr UINT IDC_OX_STATIC_CAPTION_TEXT = 26064;
constexpr UINT IDC_OX_COMBO_CAPTION_GRADIENTTYPE = 26065;
constexpr UINT IDC_OX_COMBO_CAPTION_SHADING = 26066;
constexpr UINT IDC_OX_BUTTON_CAPTION_SMALLFONT = 26067;
constexpr UINT IDC_OX_EDIT_CAPTION_STEPS = 26068;
constexpr UINT IDC_OX_SPIN_CAPTION_STEPS = 26069;
constexpr UINT IDC_OX_COMBO_CAPTION_ALIGNMENT = 26071;
constexpr UINT IDC_OX_COMBO_CAPTION_ELLIPSIS = 26072;
constexpr UINT IDC_OX_GROUP_CAPTION_PREVIEW = 26073;
constexpr UINT IDC_OX_STATIC_CAPTION_PREVIEW = 26074;
constexpr UINT IDC_OX_STATIC_CAPTION_SMALLFONT = 26075;
constexpr UINT IDC_OX_CHECK_CAPTION_PAINT = 26219;

class COXCustomizeCaptionPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeCaptionPage)
public:
    static constexpr int kMinSteps = 1;
    static constexpr int kMaxSteps = 128;
    // The draw-text flags of a text placement (0 to 8: top, middle, bottom rows of left,
    // centre and right) and ellipsis (0 none, 1 at the end, 2 in a path), and back.
    static UINT TextFormat(int nAlignment, int nEllipsis);
    static void TextPlacement(UINT nFormat, int& nAlignment, int& nEllipsis);

    COXCustomizeCaptionPage();
    ~COXCustomizeCaptionPage() override;

    // The program's set-up: the switches are the defaults the stored ones replace; then
    // the captions are painted as chosen.
    virtual BOOL InitializeCaption(BOOL bPaintCaption = TRUE, LPCTSTR lpszProfileName = _T("CustomizeCaptionPainter"),
                                   BOOL bOnlyMainWindow = FALSE);

    COXCaptionPainterOrganizer& GetOrganizer() { return m_organizer; }
    const COXCaptionInfo& GetCaptionInfo(BOOL bActive) const { return bActive ? m_infoActive : m_infoInactive; }

    // Paints the captions as edited, without storing them.
    BOOL ApplyChanges() override;
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadProfile();
    void ApplyCaptions();
    void EnableControls();
    COXCaptionInfo& ShownInfo() { return m_nState == 0 ? m_infoActive : m_infoInactive; }
    // Puts the shown state's settings into the controls, and the controls' into it.
    void ShowInfo();
    BOOL TakeInfo();
    void UpdatePreview();
    // The captions the windows go back to on Cancel when nothing is stored.
    void KeepCaptions(const COXCaptionInfo& active, const COXCaptionInfo& inactive);

    afx_msg void OnPaintCaption();
    afx_msg void OnStateChanged();
    afx_msg void OnCaptionEdited();
    afx_msg void OnStepsChanged();
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CComboBox m_comboState;
    CComboBox m_comboShading;
    CComboBox m_comboGradientType;
    CComboBox m_comboAlignment;
    CComboBox m_comboEllipsis;
    CSpinButtonCtrl m_spinSteps;
    COXSeparator m_sepCaption;
    COXColorPickerButton m_btnCaptionColor;
    COXFontPickerButton m_btnTextFont;
    COXFontPickerButton m_btnSmallFont;
    COXStatic m_preview;

    BOOL m_bGradient = TRUE;
    int m_nState = 0;
    int m_nShading = 1;
    int m_nGradientType = 0;
    int m_nAlignment = 0;
    int m_nEllipsis = 0;
    int m_nSteps = 64;
    BOOL m_bPaintCaption = TRUE;
    COLORREF m_clrCaption = 0;
    COXCaptionInfo m_infoActive;
    COXCaptionInfo m_infoInactive;
    COXCaptionPainterOrganizer m_organizer;
    BOOL m_bOnlyMainWindow = FALSE;
    // The switches the windows show, to go back to on Cancel.
    BOOL m_bAppliedPaintCaption = TRUE;
    BOOL m_bAppliedOnlyMainWindow = FALSE;
    COXCaptionInfo m_infoKeptActive;
    COXCaptionInfo m_infoKeptInactive;
    BOOL m_bHaveKept = FALSE;
    // Set while the controls are being filled: their notifications are not edits.
    BOOL m_bShowing = FALSE;
};
