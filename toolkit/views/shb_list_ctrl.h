// The list inside a shortcut-bar group: the native list view keeps the items, this class
// lays them out in one column and draws them itself (icon over label for large icons,
// icon beside label for small ones), scrolls them with two small buttons, tracks the hot
// item and edits labels in place. It also works alone, taking its settings from its own
// styles and the native control's colours.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "toolkit/bars/shb_drop.h"
#include "toolkit/decor/skin_clients.h"
#include "toolkit/views/shb_edit.h"
#include "toolkit/views/shortcut_bar.h"

// Hit-test answers for the two scroll buttons.
#define SHBLC_ONUPBUTTON (-3)
#define SHBLC_ONDOWNBUTTON (-4)
// Inside the item's image-and-label rectangle but on neither; elsewhere in the item.
#define SHBLC_ONIMAGEANDTEXT (-2)
#define SHBLC_ONITEM (-1)

// Timers of the list.
#define SHBLC_IDT_SCROLL 1
#define SHBLC_IDT_CHECKHOT 275

class COXSHBListCtrl : public CListCtrl, public COXSHBListSkinClient {
    DECLARE_DYNCREATE(COXSHBListCtrl)
  public:
    COXSHBListCtrl();
    ~COXSHBListCtrl() override;

    using CListCtrl::Create;

    // COXSHBListSkinClient
    CWnd* GetShortcutBar() override { return m_pShortcutBar; }
    COLORREF GetListBackgroundColor() override { return GetBkColor(); }

    COXShortcutBar* GetBar() const { return m_pShortcutBar; }
    HSHBGROUP GetGroup() const { return m_hGroup; }

    virtual int SetPressedItem(int nItem);
    int GetPressedItem() const { return m_nActiveItem; }
    int SelectItem(int nItem);
    int GetSelectedItem() const { return m_nSelectedItem; }
    int SetHotItem(int nItem);
    int GetHotItem() const { return m_nHotItem; }
    // The item that was hot last, kept after the cursor left it.
    int GetLastHotItem() const { return m_nLastHotItem; }
    int GetEditedItem() const { return m_nEditItem; }
    int GetInsertIndex() const { return m_nInsertItemBefore; }
    BOOL EditItemLabel(int nItem);
    COLORREF GetBkColor();
    COLORREF GetTextColor();
    int HitTest(CPoint point, UINT* pFlags, BOOL bIgnoreScrollButtons = FALSE) const;
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL Scroll(int dx, int dy);
    void UpdateItem(int nItem);
    void UpdateItems(int nFirst, int nLast);
    int GetView() const;
    int GetItemImage(int nItem) const;
    // The effective style: the bar's, or one made from the list's own styles.
    DWORD GetBarStyle() const;
    CPoint GetScrollOffset() const { return m_ptOrigin; }
    CRect GetScrollUpRect() const { return m_rectTopScrollButton; }
    CRect GetScrollDownRect() const { return m_rectBottomScrollButton; }
    // Rectangles in client coordinates; empty when the item has none.
    BOOL GetItemRects(int nItem, CRect* pItem, CRect* pImage, CRect* pText) const;
    COXSHBEdit* GetEditControl() { return &m_edit; }
    CFont* GetTextFont();
    LRESULT SendSHBNotification(UINT nCode, int nItem, LPARAM lParam);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

  protected:
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DrawScrollButtons(CDC* pDC);
    virtual void DrawPlaceHolder(CDC* pDC);
    virtual BOOL CreateEditControl();
    virtual void CalculateBoundRects();
    virtual void CalculateScrollRects();
    virtual COleDropSource* GetDropSource();
    virtual COleDropTarget* GetDropTarget();
    virtual void DragItem(int nItem, COleDataSource* pDataSource);
    virtual LRESULT OnDragEnter(SHBDROPTARGETACTION* pAction);
    virtual LRESULT OnDragOver(SHBDROPTARGETACTION* pAction);
    virtual LRESULT OnDragLeave(SHBDROPTARGETACTION* pAction);
    virtual LRESULT OnDrop(SHBDROPTARGETACTION* pAction);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg BOOL OnItemToolTip(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndItemEdit(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    COXShortcutBar* m_pShortcutBar = nullptr;
    HSHBGROUP m_hGroup = nullptr;
    int m_nActiveItem = -1;
    int m_nHotItem = -1;
    int m_nLastHotItem = -1;
    int m_nSelectedItem = -1;
    int m_nDragItem = -1;
    int m_nEditItem = -1;
    COXSHBEdit m_edit;
    CMap<int, int, CRect, CRect&> m_mapItemToBoundRect;
    CMap<int, int, CRect, CRect&> m_mapItemToImageRect;
    CMap<int, int, CRect, CRect&> m_mapItemToTextRect;
    CRect m_rectTopScrollButton;
    CRect m_rectBottomScrollButton;
    CPoint m_ptOrigin;
    COXSHBDropSource m_dropSource;
    COXSHBDropTarget m_dropTarget;
    CImageList m_ilNormal;
    CImageList m_ilSmall;
    BOOL m_bMouseIsOver = FALSE;
    BOOL m_bScrollingUp = FALSE;
    BOOL m_bScrollingDown = FALSE;
    BOOL m_bAutoScrolling = FALSE;
    BOOL m_bCreatingDragImage = FALSE;
    CImageList* m_pDragImage = nullptr;
    CPoint m_ptDragImage;
    CPoint m_ptClickedLButton;
    int m_nPossibleDragItem = -1;
    BOOL m_bDragSource = FALSE;
    BOOL m_bDragOver = FALSE;
    UINT_PTR m_nScrollTimerID = 0;
    UINT_PTR m_nCheckMouseTimerID = 0;
    int m_nInsertItemBefore = -1;
    static DWORD s_dwComCtlVersion;

  private:
    void SetUp();
    // Moves one of the item states to nItem when the parent lets it; the previous item.
    int ChangeItem(int& nState, UINT nCode, int nItem);
    CSize GetScrollButtonSize() const;
    UINT GetScrollingDelay() const;
    UINT GetAutoScrollingDelay() const;
    CRect GetUsableRect() const;
    CRect ContentBottomRect() const;
    void RedrawItem(int nItem);
    // The item drawn through DrawItem at the origin of pDC.
    void DrawItemInto(CDC* pDC, int nItem, CSize size);
    void StartScrolling(BOOL bUp, BOOL bAuto);
    void StopScrolling();
    BOOL ScrollStep(BOOL bUp);
    void CheckHotItem();
    void RelayoutAndRedraw();
    void AddContextMenuItems(SHBCONTEXTMENU* pMenuInfo);
    LRESULT OnAttachToBar(LPARAM lParam);
    LRESULT OnSettingChanged(LPARAM lParam);
    LRESULT OnGroupInfoChanged(LPARAM lParam);
    void PrepareItemDrag(int nItem);
    CImageList* CreateItemDragImage(int nItem);
    int InsertIndexAt(CPoint point) const;
    CRect PlaceHolderRect(int nIndex) const;
    void SetInsertIndex(int nIndex);
    void AutoScrollDuringDrag(CPoint point);
    BOOL m_bSetUp = FALSE;
    // A drop of this list's own dragged item inserted its copy.
    BOOL m_bInsertedOwnDrop = FALSE;
    // The drop target registered for the list: its own or the parent's.
    COleDropTarget* m_pRegisteredTarget = nullptr;
    // The group's text font when its descriptor names one.
    CFont m_fontText;
};
