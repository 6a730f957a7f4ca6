// A tab control that hosts one child window per tab, typically views of a document: only
// the page of the selected tab shows, filling the tab control's page area.
#pragma once

#include "afxcmn.h"
#include "afxext.h"
#include "afxwin.h"
#include "platform/core/array.h"
#include "platform/mfc/hides_base_create.h"
#include "platform/mfc/ole_data.h"
#include "toolkit/decor/skin_clients.h"
#include "toolkit/decor/skinned_controls.h"

class COX3DTabViewContainer;

// Activates the tab under the pointer while something is dragged over the container.
class COX3DTabViewDropTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    // The tab activated last during the current drag; -1 when there is none.
    int m_nLastTab = -1;
};

// Keeps one page per tab. GetPageCount leaves out the placeholder tab that OXFitSingleTab may add
// at the end, so every page index is also that page's tab index.
class COX3DTabViewContainer : public COXSkinnedTabCtrl, public COX3DTabViewSkinClient {
    DECLARE_DYNAMIC(COX3DTabViewContainer)
public:
    // WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_MULTILINE | TCS_HOTTRACK | TCS_BOTTOM
    static constexpr DWORD kDefaultStyle = 0x50008242;

    COX3DTabViewContainer();
    ~COX3DTabViewContainer() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParentWnd, const RECT& rect = CFrameWnd::rectDefault, DWORD dwStyle = kDefaultStyle,
                        UINT nID = AFX_IDW_PANE_FIRST);
    // A tab control's class makes the control as asked; any other class (or none) makes it
    // with the default style and the window name as its text.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    AFX_HIDES_BASE_CREATE_END

    virtual BOOL InsertPage(int nIndex, CWnd* pWnd, LPCTSTR lpszTitle, int nImage = -1, DWORD dwExStyle = 0,
                            BOOL bActivate = TRUE);
    virtual BOOL InsertViewPage(int nIndex, CRuntimeClass* pViewClass, CCreateContext* pContext, LPCTSTR lpszTitle,
                                int nImage = -1, DWORD dwExStyle = 0, BOOL bActivate = TRUE);
    virtual BOOL DeletePage(int nIndex, BOOL bDestroy = TRUE);
    virtual BOOL DeletePage(CWnd* pWnd, BOOL bDestroy = TRUE);
    virtual BOOL SetActivePage(int nIndex);
    virtual int GetUniqueId();
    virtual void RecalcLayout();

    // Appends at the page count, an index InsertPage still accepts after it has taken away any
    // placeholder.
    BOOL AddPage(CWnd* pWnd, LPCTSTR lpszTitle, int nImage = -1, DWORD dwExStyle = 0, BOOL bActivate = TRUE) {
        return InsertPage(GetPageCount(), pWnd, lpszTitle, nImage, dwExStyle, bActivate);
    }

    CWnd* GetPage(int nIndex) const;
    BOOL FindPage(HWND hWnd, int& nIndex) const;
    BOOL FindPage(CWnd* pWnd, int& nIndex) const { return FindPage(pWnd->GetSafeHwnd(), nIndex); }
    // NULL while no page is active, that is while the index is -1.
    CWnd* GetActivePage() const { return GetPage(m_nActivePage); }
    int GetActivePageIndex() const { return m_nActivePage; }
    // The placeholder tab beside a single wide tab is no page.
    int GetPageCount() const { return GetItemCount() - m_nDummyTab; }
    BOOL IsPage(CWnd* pWnd) const;

    int GetOffset() const { return m_nOffset; }
    void SetOffset(int nOffset) { m_nOffset = nOffset; }
    int GetPageOffset() const { return m_nPageOffset; }
    void SetPageOffset(int nPageOffset) { m_nPageOffset = nPageOffset; }
    BOOL GetActivateOnDragOver() const { return m_bActivateOnDragOver; }
    void SetActivateOnDragOver(BOOL bActivate) { m_bActivateOnDragOver = bActivate; }
    // In the container's client coordinates, as CalcPageRect last worked it out.
    CRect GetPageRect() const { return m_rectPage; }
    int GetDummyTabCount() const { return m_nDummyTab; }

    CRect GetViewRect() override { return m_rectPage; }

protected:
    void CalcPageRect();
    void RemovePlaceholder();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSelChange(NMHDR* pNotifyStruct, LRESULT* pResult);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

    COX3DTabViewDropTarget m_dropTarget;
    BOOL m_bActivateOnDragOver;
    // Element 0 is the next unused dialog id for created views; later elements are ids freed by
    // DeletePage, and the one freed last is reused first.
    CArray<int, int> m_arrFreeIds;
    // 0, or the number of placeholder tabs at the end of the row.
    int m_nDummyTab;
    // The margin OnNcCalcSize takes around the client area.
    int m_nOffset;
    // The extra inset of a page within the tab control's display area.
    int m_nPageOffset;
    // Index of the shown page, or -1 for none; InsertPage and DeletePage shift it as tabs before
    // it come and go.
    int m_nActivePage;
    // TRUE only while OnNcPaint erases the non-client area.
    BOOL m_bInNcPaint;
    // The rectangle that the shown page is moved to.
    CRect m_rectPage;
};
