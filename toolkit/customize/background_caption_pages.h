// Two customize pages that decorate the program's windows. The background page paints
// the main frame (or only its document area) with a picture placed by one of eleven
// paint types over a colour; the picture is the program's own or a bitmap file. Both
// pages show the user's edits at once in a preview, keep the choice in the profile and
// go back to the stored one on Cancel.
#pragma once

#include "controls/pickers/ox_color_picker.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/decor/background_painter.h"
#include "toolkit/decor/dib.h"
#include "toolkit/decor/helper_wnd.h"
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
    PaintType ChosenPaintType() const;
    CMDIFrameWnd* GetMDIFrame() const;
    void TakeSettings(const Settings& settings);
    Settings CurrentSettings() const;

    afx_msg void OnPaintBackground();
    afx_msg void OnPaintType(UINT nID);
    afx_msg void OnDefaultImage();
    afx_msg void OnImageFile();
    afx_msg void OnFileNameChanged();
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CComboBox m_comboImageFile;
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
