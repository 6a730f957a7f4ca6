// The file open and save dialog with a preview pane: a check button on the dialog's own
// toolbar shows a pane right of the file list, with a splitter between the two that the
// user drags. What the pane shows is decided by a chain of file viewers the caller adds;
// when none of them draws, the pane says so. Whether the pane is shown and where the
// splitter was left are kept in the application's profile.
#pragma once

#include "afxdlgs.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"

class COXPreviewDialog;
class COXPreviewWnd;

// One viewer of the chain. The viewers belong to the caller and must outlive the dialog.
class COXFileViewer {
public:
    virtual ~COXFileViewer() = default;
    // Asked, in chain order, whenever the previewed file changes ("" when there is none or
    // the preview is off); bTaken tells whether an earlier viewer already took the file.
    // TRUE when this viewer will show it.
    virtual BOOL OnNewFileSelect(LPCTSTR lpszPath, BOOL bTaken) = 0;
    // TRUE when it painted; the first viewer that paints ends the chain.
    virtual BOOL OnPaintPreview(CDC* pDC, const CRect& rect) = 0;
    virtual BOOL OnDoRealizePalette(CWnd* pFocusWnd) = 0;
    virtual void OnChangeSize() {}
    virtual void OnPreviewStateChange(BOOL /*bPreview*/) {}
    virtual void OnPreviewWndCreate(COXPreviewWnd* /*pPreviewWnd*/) {}
    virtual void OnPreviewWndDestroy(COXPreviewWnd* /*pPreviewWnd*/) {}
};

// The pane; it asks its dialog to paint it.
class COXPreviewWnd : public CWnd {
    DECLARE_DYNAMIC(COXPreviewWnd)
public:
    COXPreviewWnd() = default;
    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParentWnd, const CRect& rect, UINT nID);
    AFX_HIDES_BASE_CREATE_END

protected:
    friend class COXPreviewDialog;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    COXPreviewDialog* m_pPreviewDialog = nullptr;
};

// The toolbar command of the preview button.
constexpr UINT ID_OX_PREVIEW_BUTTON = 41216;
// Posted to the dialog once it is laid out, to apply the stored splitter place.
constexpr UINT WM_OX_APPLY_PREVIEW_OFFSET = WM_APP + 0x14;
// The button's image, text and tip, and the splitter's cursor.
constexpr UINT IDB_OX_PREVIEW_BUTTON = 27261;
constexpr UINT IDS_OX_PREVIEW_BUTTON_TEXT = 26973;
constexpr UINT IDS_OX_PREVIEW_BUTTON_TIP = 26974;
constexpr UINT IDC_OX_PREVIEW_SPLITTER = 30980;

class COXPreviewDialog : public CFileDialog {
    DECLARE_DYNAMIC(COXPreviewDialog)
public:
    // Only the Explorer-style dialog has the toolbar and list the pane is fitted to.
    explicit COXPreviewDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                              LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
    ~COXPreviewDialog() override;

    static constexpr const char* kSettingsSection = "COXPreviewDialog Settings";
    // The file list and the pane each keep at least this width while the splitter moves.
    static constexpr int kMinimumPartWidth = 50;
    // The gap between the file list and the pane that the user drags.
    static constexpr int kSplitterWidth = 5;

    void ShowPreview(BOOL bShow);
    BOOL IsPreviewOn() const { return m_bPreview; }
    BOOL IsFlatToolbar() const { return m_bFlatToolbar; }
    void SetFlatToolbar(BOOL bFlat);
    int GetPreviewWndOffset() const { return m_nPreviewOffset; }
    void SetPreviewWndOffset(int nOffset);

    int AddFileViewer(COXFileViewer* pViewer) { return static_cast<int>(m_arrFileViewers.Add(pViewer)); }
    int GetFileViewerCount() const { return static_cast<int>(m_arrFileViewers.GetSize()); }
    COXFileViewer* GetFileViewer(int nIndex) const;
    void RemoveFileViewer(int nIndex);

    void LoadState(LPCTSTR lpszSection);
    void LoadOffsetState(LPCTSTR lpszSection);
    void SaveState(LPCTSTR lpszSection);

    // For viewers: rcImage shrunk, never grown, to fit rcArea with its aspect kept,
    // centred in the room left.
    static CRect GetFitRect(const CRect& rcImage, const CRect& rcArea);

    COXPreviewWnd* GetPreviewWnd() { return &m_previewWnd; }
    // The splitter's place in the common dialog's client coordinates; empty without a pane.
    CRect GetSplitterRect() const { return m_rectSplitter; }

    virtual LRESULT HandleDialogMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void AdjustControls();
    virtual void SetupToolbar();
    virtual void InitializePreview();
    virtual void OnNewFileSelect(const CString& sFileName);
    virtual BOOL OnPaintPreview(CDC* pDC, const CRect& paintRect);
    virtual BOOL OnDoRealizePalette(CWnd* pFocusWnd);
    virtual void UpdatePreview();
    virtual void OnPaintNoPreview(CDC* pDC, const CRect& paintRect);

protected:
    BOOL OnInitDialog() override;
    void OnInitDone() override;
    void OnFileNameChange() override;
    void OnFolderChange() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static LRESULT CALLBACK SharedDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    // The running common dialog (this dialog's template window is its child) and the
    // pieces of it the pane is fitted to; null when missing.
    HWND CommonDialog() const;
    HWND FileList() const;
    HWND Toolbar() const;
    HWND FolderCombo() const;
    // A child's window rectangle in the common dialog's client coordinates.
    CRect ChildRect(HWND hChild) const;
    void MoveChild(HWND hChild, const CRect& rect) const;
    void RememberListSize();
    BOOL PaneShown() const;
    // The file list ends here while the pane is shown.
    int NarrowedListRight() const;
    void ForgetDialogWindow();

    BOOL m_bPreview = TRUE;
    BOOL m_bPrevPreview = TRUE;
    CString m_sCurrentFile;
    CString m_sPreviewedFile;
    CStatic m_staticCtrl;
    CArray<COXFileViewer*, COXFileViewer*> m_arrFileViewers;
    COXPreviewWnd m_previewWnd;
    BOOL m_bInitialized = FALSE;
    BOOL m_bFlatToolbar = TRUE;
    CRect m_rectPreview;
    CRect m_rectSplitter;
    CRect m_rectDragBounds;
    BOOL m_bDragging = FALSE;
    CPoint m_ptLastMouse;
    int m_nListWidth = -1;
    int m_nListHeight = -1;
    int m_nPreviewOffset = 0;
    WNDPROC m_pfnOldDialogProc = nullptr;

    // Our dialog lays the list out anew at every size change, so sizes are followed by
    // the common dialog's client area; and the toolbar keeps the width it was given.
    CSize m_sizeClient{-1, -1};
    int m_nToolbarWidth = 0;
    CImageList m_toolbarImages;
};
