/*
 * Provides a resizable dialog base on cdxCDynamicDialog. Position and size are read from the
 * profile's Settings section under keys prefixed by m_strName, and the size is written back on
 * each resize. The per-dialog profile helpers use m_strName itself as the section. The dialog owns
 * an image list and label windows, and routes tab keys, context menus, owner-drawn menus and a
 * background brush.
 */
#include "framework/windows/base_dlg.h"

#include "controls/chrome/dialog_tab_ctrl.h"
#include "framework/windows/mirrored_context_menu.h"

IMPLEMENT_DYNAMIC(CBaseDlg, cdxCDynamicDialog)

BEGIN_MESSAGE_MAP(CBaseDlg, cdxCDynamicDialog)
    ON_WM_SIZE()
    ON_WM_CONTEXTMENU()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_MENUCHAR()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr const char* kSettings = "Settings";
}

// Without a template the id is -1; neither constructor sets a context menu.
CBaseDlg::CBaseDlg()
    : cdxCDynamicDialog(0, nullptr, fdAll, flSizeIcon | flAntiFlicker), m_pImageList(new CImageList),
      m_nTemplateId(static_cast<UINT>(-1)), m_nContextMenuId(kNoContextMenu) {}

CBaseDlg::CBaseDlg(UINT nIDTemplate, CWnd* pParent)
    : cdxCDynamicDialog(nIDTemplate, pParent, fdAll, flSizeIcon | flAntiFlicker), m_pImageList(new CImageList),
      m_nTemplateId(nIDTemplate), m_nContextMenuId(kNoContextMenu) {}

CBaseDlg::~CBaseDlg() {
    // The labels and the image list belong to the dialog; OnDestroy has already detached the
    // labels from their windows.
    for (INT_PTR i = 0; i < m_arrLabels.GetSize(); ++i)
        delete m_arrLabels[i];
    m_arrLabels.RemoveAll();
    delete m_pImageList;
    m_pImageList = nullptr;
}

int CBaseDlg::GetProfileInt(const CString& key, int nDefault) {
    return static_cast<int>(AfxGetApp()->GetProfileInt(m_strName, key, nDefault));
}

BOOL CBaseDlg::WriteProfileInt(const CString& key, int value) {
    return AfxGetApp()->WriteProfileInt(m_strName, key, value);
}

CString CBaseDlg::GetProfileString(const CString& key, const CString& strDefault) {
    return AfxGetApp()->GetProfileString(m_strName, key, strDefault);
}

BOOL CBaseDlg::WriteProfileString(const CString& key, const CString& value) {
    return AfxGetApp()->WriteProfileString(m_strName, key, value);
}

BOOL CBaseDlg::OnInitDialog() {
    cdxCDynamicDialog::OnInitDialog();
    return TRUE;
}

void CBaseDlg::OnCancel() { CDialog::OnCancel(); }

BOOL CBaseDlg::PreTranslateMessage(MSG* pMsg) {
    // A tab control tied to this dialog sees keys first and consumes the ones it handles.
    if (CDialogTabCtrl* pTabs = CDialogTabCtrl::ForKeysOf(this); pTabs && pTabs->TranslatePageKey(pMsg))
        return TRUE;
    return cdxCDynamicDialog::PreTranslateMessage(pMsg);
}

BOOL CBaseDlg::PreCreateWindow(CREATESTRUCT& cs) {
    if (CWinApp* app = AfxGetApp()) {
        // Each key is the dialog's name plus a suffix, such as "Find Width" for a dialog named
        // Find; an absent key keeps the value already in cs.
        cs.x = static_cast<int>(app->GetProfileInt(kSettings, m_strName + " X", cs.x));
        cs.y = static_cast<int>(app->GetProfileInt(kSettings, m_strName + " Y", cs.y));
        cs.cx = static_cast<int>(app->GetProfileInt(kSettings, m_strName + " Width", cs.cx));
        cs.cy = static_cast<int>(app->GetProfileInt(kSettings, m_strName + " Height", cs.cy));
    }
    return cdxCDynamicDialog::PreCreateWindow(cs);
}

void CBaseDlg::OnSize(UINT nType, int cx, int cy) {
    cdxCDynamicDialog::OnSize(nType, cx, cy);
    CWinApp* app = AfxGetApp();
    // A minimised dialog has no size worth keeping.
    if (!app || nType == SIZE_MINIMIZED)
        return;
    CRect rect;
    GetWindowRect(&rect);
    // The window rectangle, frame included, is stored. A maximised size is written too, because
    // only minimising is skipped.
    if (rect.Width() > 0)
        app->WriteProfileInt(kSettings, m_strName + " Width", rect.Width());
    if (rect.Height() > 0)
        app->WriteProfileInt(kSettings, m_strName + " Height", rect.Height());
}

void CBaseDlg::OnContextMenu(CWnd*, CPoint point) { ShowMirroredContextMenu(this, m_nContextMenuId, point); }

HBRUSH CBaseDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = cdxCDynamicDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The base runs first, so it still sets up the DC; only the brush is replaced, when one is
    // set.
    return m_hBackgroundBrush ? m_hBackgroundBrush : brush;
}

void CBaseDlg::OnDestroy() {
    // Labels let go of their handles before the base destroys the dialog; the objects themselves
    // are deleted in the destructor.
    for (INT_PTR i = 0; i < m_arrLabels.GetSize(); ++i)
        if (m_arrLabels[i]->m_hWnd)
            m_arrLabels[i]->Detach();
    cdxCDynamicDialog::OnDestroy();
}

void CBaseDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    cdxCDynamicDialog::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    // Owner-drawn items are prepared after the base has filled the popup.
    OnOwnerDrawnMenuPopup(pPopupMenu, bSysMenu);
}

void CBaseDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    cdxCDynamicDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

LRESULT CBaseDlg::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
    LRESULT result = 0;
    // Owner-drawn menus pick the item first; otherwise the base handles the key.
    if (OwnerDrawnMenuChar(nChar, nFlags, pMenu, result))
        return result;
    return cdxCDynamicDialog::OnMenuChar(nChar, nFlags, pMenu);
}
