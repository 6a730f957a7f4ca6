// The customize page that puts the program's icon into the notification area and lets
// the user choose its tooltip, whether it shows, which mouse button opens its menu, and
// whether the icon is the program's own or one taken from a file.
#pragma once

#include "toolkit/customize/customize_page.h"
#include "toolkit/customize/image_list_box.h"
#include "toolkit/customize/taskbar_icon.h"
#include "toolkit/edits/history_combo.h"
#include "toolkit/edits/separator.h"

// Template, texts and icon of the page.
constexpr UINT IDD_OX_PAGE_TRAYICON = 26016;
constexpr UINT IDS_OX_CSTMZETRAYICONTITLE = 26618;
constexpr UINT IDS_OX_CSTMZETRAYICONTOOLTIP = 26619;
constexpr UINT IDB_OX_CUSTOMIZE_TRAYICON = 26036;
// Its controls.
constexpr UINT IDC_OX_CHECK_SHOWTRAYICON = 26142;
constexpr UINT IDC_OX_SEPARATOR_TRAYICON_SOURCE = 26143;
constexpr UINT IDC_OX_LIST_TRAYICONS = 26144;
constexpr UINT IDC_OX_EDIT_TRAYICON_TOOLTIP = 26145;
constexpr UINT IDC_OX_COMBO_TRAYICON_SOURCEFILE = 26146;
constexpr UINT IDC_OX_RADIO_TRAYICON_DEFAULT = 26147;
constexpr UINT IDC_OX_RADIO_TRAYICON_FROMFILE = 26148;
constexpr UINT IDC_OX_STATIC_TRAYICON_DEFAULT = 26149;
constexpr UINT IDC_OX_SEPARATOR_TRAYICON_MOUSE = 26174;
constexpr UINT IDC_OX_RADIO_TRAYICON_LEFTBUTTON = 26194;

class COXCustomizeTrayIconPage;

// The page's tray icon: opens the icon's menu on the button the page chooses.
class COXCustomizeTaskbarIcon : public COXTaskbarIcon {
public:
    COXCustomizeTrayIconPage* m_pCustomizePage = nullptr;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class COXCustomizeTrayIconPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeTrayIconPage)
public:
    COXCustomizeTrayIconPage();
    ~COXCustomizeTrayIconPage() override;

    // The owner's set-up before the dialog shows the page: the default icon, the menu
    // resource whose first popup the icon shows, and the defaults the profile's stored
    // values replace. An empty file name stands for the program's own file.
    virtual BOOL LoadFromProfile(HICON hDefaultIcon, UINT nMenuID, LPCTSTR lpszTooltip, BOOL bShowTrayIcon,
                                 BOOL bUseRightClick, LPCTSTR lpszIconSourceFileName, LPCTSTR lpszProfileName);
    void ShowTrayMenu();
    void ApplyTrayIcon();
    COXCustomizeTaskbarIcon* GetTaskbarIcon() { return &m_taskbarIcon; }
    // The mouse button that opens the menu: 0 the left, 1 the right.
    int GetMouseButton() const { return m_nMouseButton; }

    BOOL ApplyChanges() override;
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void ReadProfile();
    // The stored values over the current ones, an empty file standing for the program's
    // own, shown at once.
    void ApplyProfile();
    // The settings as loaded or last kept by OK, which Cancel brings back.
    void KeepSettings();
    void RestoreSettings();
    void WriteProfile();
    void EnableFileControls(BOOL bEnable);
    void LoadIconsOfFile(const CString& sFileName);

    afx_msg void OnDefaultIcon();
    afx_msg void OnIconFromFile();
    afx_msg void OnSourceFileSelChange();
    afx_msg void OnSourceFileEditChange();
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CStatic m_staticDefaultIcon;
    COXSeparator m_sepSource;
    COXSeparator m_sepMouse;
    COXImageListBox m_listIcons;
    COXHistoryCombo m_comboSourceFile;
    BOOL m_bShowTrayIcon = TRUE;
    CString m_sTooltip;
    int m_nMouseButton = 1;
    int m_nIconSource = 0;
    CString m_sIconSourceFileName;
    COXCustomizeTaskbarIcon m_taskbarIcon;
    CMenu m_menu;
    HICON m_hDefaultIcon = nullptr;
    HICON m_hExtractedIcon = nullptr;
    int m_nIconIndex = -1;
    BOOL m_bUseRightClick = TRUE;
    BOOL m_bUseDefaultIcon = TRUE;
    struct Settings {
        CString sTooltip;
        BOOL bShowTrayIcon = TRUE;
        BOOL bUseRightClick = TRUE;
        BOOL bUseDefaultIcon = TRUE;
        CString sIconSourceFileName;
        int nIconIndex = -1;
    } m_kept;
};
