// A drop-down combo box that remembers the texts entered in it, newest first, with a small
// toolbar of its own beside it (add the text, delete the selected entry, browse for a
// file), and that keeps its list in the registry under the current user.
#pragma once

#include "afxdlgs.h"
#include "afxwin.h"
#include "toolkit/bars/cool_toolbar.h"

// The toolbar's commands; their strings hold a prompt and, after a newline, the tip.
constexpr UINT IDC_HISTORY_ADD = 26391;
constexpr UINT IDC_HISTORY_DELETE = 26392;
constexpr UINT IDC_HISTORY_BROWSE = 26393;
constexpr UINT IDC_HISTORY_RESERVED1 = 26394;
constexpr UINT IDC_HISTORY_RESERVED2 = 26395;
// The combo's own toolbar: add, delete, browse and the two reserved buttons. The pickers
// built on the combo show the same bar.
constexpr UINT IDR_OX_HISTORY_COMBO_TOOLS = 28022;

class COXHistoryCombo : public CComboBox {
    DECLARE_DYNAMIC(COXHistoryCombo)
public:
    enum EToolbarPosition {
        ToolbarDefault = 0,
        ToolbarHidden = 1,
        ToolbarTopLeft = 2,
        ToolbarTopCenter = 3,
        ToolbarTopRight = 4,
        ToolbarBottomLeft = 5,
        ToolbarBottomCenter = 6,
        ToolbarBottomRight = 7,
        ToolbarLeftTop = 8,
        ToolbarLeftCenter = 9,
        ToolbarLeftBottom = 10,
        ToolbarRightTop = 11,
        ToolbarRightCenter = 12,
        ToolbarRightBottom = 13,
    };
    static constexpr int kButtonSlots = 10;
    // The character that joins the entries in the stored value.
    static constexpr char kSeparator = '|';

    explicit COXHistoryCombo(EToolbarPosition eToolbarPosition = ToolbarRightCenter, BOOL bUseGap = FALSE,
                             LPCTSTR lpszToolbarResource = MAKEINTRESOURCE(IDR_OX_HISTORY_COMBO_TOOLS));
    ~COXHistoryCombo() override;

    BOOL SetAutoPersistent(LPCTSTR lpszValueName, LPCTSTR lpszCompany = nullptr, LPCTSTR lpszApplication = nullptr);
    void ResetAutoPersistent() { m_bAutoPersistent = FALSE; }
    BOOL IsAutoPersistent() const { return m_bAutoPersistent; }

    BOOL SaveContents(LPCTSTR lpszValueName, LPCTSTR lpszCompany = nullptr, LPCTSTR lpszApplication = nullptr,
                      HKEY hKeyRoot = HKEY_CURRENT_USER, BOOL bAddCurrentItemToHistory = TRUE);
    BOOL RestoreContents(LPCTSTR lpszValueName, LPCTSTR lpszCompany = nullptr, LPCTSTR lpszApplication = nullptr,
                         HKEY hKeyRoot = HKEY_CURRENT_USER, BOOL bSelectFirst = TRUE);

    void SetMaxHistoryCount(int nMaxHistoryCount);
    int GetMaxHistoryCount() const { return m_nMaxHistoryCount; }

    void ShowButton(int nButtonIndex, BOOL bShow = TRUE);
    BOOL IsButtonShown(int nButtonIndex) const;
    void SetToolbarResource(LPCTSTR lpszResource) { m_lpszToolbarResource = lpszResource; }
    void SetToolbarResource(WORD nResourceID) { m_lpszToolbarResource = MAKEINTRESOURCE(nResourceID); }
    void RefreshToolbar();
    void PositionToolbar(EToolbarPosition eToolbarPosition, BOOL bUseGap = FALSE);
    EToolbarPosition GetToolbarPosition() const { return m_eToolbarPosition; }
    CMFCToolBar* GetToolbar() const { return m_pToolbar; }

    void SetFileDialogParams(BOOL bOpenFileDialog = TRUE, LPCTSTR lpszDefExt = nullptr,
                             LPCTSTR lpszFileName = _T("*.*"), DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                             LPCTSTR lpszFilter = _T("All Files (*.*)| *.* ||"), CWnd* pParentWnd = nullptr,
                             LPCTSTR lpszInitialDir = nullptr);

    BOOL OnIdle(LONG lCount = 0);
    // Shows lpszText in the edit, selecting the entry equal to it when there is one, so a
    // text never stands for a longer entry that merely starts with it.
    void SetCurrentText(LPCTSTR lpszText);

    virtual BOOL CreateToolbar(CWnd* pParentWnd = nullptr);
    virtual BOOL AddNewItem(LPCTSTR lpszItem = nullptr);
    virtual BOOL DeleteHistoryItem(int nIndex = -1);
    virtual BOOL BrowseFile();
    // No empty text, and none holding the separator: it would come back as two entries.
    virtual BOOL CanAddNewItem();
    virtual BOOL CanDeleteItem();
    virtual BOOL CanBrowseFile();

    // Runs the update handlers of the toolbar's buttons: the combo's own commands here,
    // the others at the parent.
    void UpdateToolbarButtons(BOOL bDisableIfNoHandler);

protected:
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void AdjustToolbarButtons();
    // The text the edit holds, or the selected entry's.
    CString CurrentText() const;
    static BOOL HoldsSeparator(const CString& text) { return text.Find(kSeparator) >= 0; }
    // The names completed from the application's profile; FALSE when they stay incomplete.
    static BOOL CompleteNames(LPCTSTR lpszValueName, CString& company, CString& application);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHistoryAdd();
    afx_msg void OnHistoryDelete();
    afx_msg void OnHistoryBrowse();
    afx_msg void OnHistoryReserved();
    afx_msg void OnUpdateHistoryAdd(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHistoryDelete(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHistoryBrowse(CCmdUI* pCmdUI);
    afx_msg void OnUpdateHistoryReserved(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    EToolbarPosition m_eToolbarPosition;
    BOOL m_bUseGap;
    int m_nMaxHistoryCount = 6;
    CMFCToolBar* m_pToolbar;
    BOOL m_abButtonShown[kButtonSlots];
    LPCTSTR m_lpszToolbarResource;
    BOOL m_bAutoPersistent = FALSE;
    CString m_sCompany;
    CString m_sApplication;
    CString m_sValueName;

    BOOL m_bOpenFileDialog = TRUE;
    CString m_sDefExt;
    CString m_sFileName = _T("*.*");
    DWORD m_dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    CString m_sFilter = _T("All Files (*.*)| *.* ||");
    CWnd* m_pFileDialogParent = nullptr;
    CString m_sInitialDir;
};
