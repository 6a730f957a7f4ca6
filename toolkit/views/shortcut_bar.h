// The shortcut bar: a child window with a vertical stack of group headers, one group
// expanded at a time; below the expanded header the space the headers leave holds that
// group's child window, by default a list of large or small icons (COXSHBListCtrl).
// Every change a user can make is first offered to the parent, which may refuse it.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "toolkit/bars/shb_drop.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/views/shb_edit.h"

class COXSHBListCtrl;
class COXShortcutBar;

// An opaque group handle, never 0 for a real group.
struct SHBGroupTag {};
using HSHBGROUP = SHBGroupTag*;

// Bar styles.
#define SHBSTYLE_NOITEMDRAG 0x0001
#define SHBSTYLE_NODROP 0x0002
#define SHBSTYLE_EDITHEADERS 0x0004
#define SHBSTYLE_EDITITEMS 0x0008
#define SHBSTYLE_TOOLTIPS 0x0010
#define SHBSTYLE_NOSCROLL 0x0020
#define SHBSTYLE_BOLDEXPANDED 0x0040
#define SHBSTYLE_HOTITEM 0x0080
#define SHBSTYLE_SHOWSELECTION 0x0100
#define SHBSTYLE_NOHEADERDRAG 0x0200
#define SHBSTYLE_HEADERDRAGIMAGE 0x0400
#define SHBSTYLE_ITEMDRAGIMAGE 0x0800
#define SHBSTYLE_AUTOSCROLL 0x1000
#define SHBSTYLE_ANIMATEEXPAND 0x2000
#define SHBSTYLE_HOVEREXPAND 0x4000
#define SHBSTYLE_HOTHEADERS 0x8000
// The style of a bar attached to a window that exists already.
#define SHBSTYLE_DEFAULT 0x020F

// Fields of a group record.
#define SHBGI_TEXT 0x010000
#define SHBGI_IMAGE 0x020000
#define SHBGI_IMAGEEXPANDED 0x040000
#define SHBGI_DATA 0x080000
#define SHBGI_ORDER 0x100000
#define SHBGI_VIEW 0x200000
#define SHBGI_DESCRIPTOR 0x400000
#define SHBGI_CHILDWND 0x800000
#define SHBGI_ALL 0xFF0000

// Fields of a group descriptor.
#define SHBD_BKCOLOR 0x01
#define SHBD_TEXTCOLOR 0x02
#define SHBD_HEADERBKCOLOR 0x04
#define SHBD_HEADERTEXTCOLOR 0x08
#define SHBD_HEADERTEXTFORMAT 0x10
#define SHBD_TEXTFONT 0x20
#define SHBD_HEADERTEXTFONT 0x40
#define SHBD_HEADERHEIGHT 0x80

// Group views.
#define SHB_LARGEICON 1
#define SHB_SMALLICON 2

// Orders with a meaning of their own when a group is inserted.
#define SHBGO_FIRST (-1)
#define SHBGO_LAST (-2)
#define SHBGO_SORTED (-3)

// Where HitTest found the point.
#define SHB_ONHEADER 1
#define SHB_ONCHILD 2
#define SHB_NOWHERE 3

// Notifications to the parent (the record is NMSHORTCUTBAR).
#define SHBN_DRAGENTER 0x80A4
#define SHBN_DRAGLEAVE 0x80A5
#define SHBN_DRAGOVER 0x80A6
#define SHBN_DROP 0x80A8
#define SHBN_BEGINDRAGHEADER 0x80D0
#define SHBN_BEGINHEADEREDIT 0x80D1
#define SHBN_DELETEGROUP 0x80D2
#define SHBN_ENDHEADEREDIT 0x80D3
#define SHBN_GETHEADERINFOTIP 0x80D4
#define SHBN_GROUPEXPANDED 0x80D5
#define SHBN_GROUPEXPANDING 0x80D7
#define SHBN_DRAWHEADER 0x80D8
#define SHBN_DROPGROUP 0x80D9
#define SHBN_INSERTGROUP 0x80DA
#define SHBN_BEGINDRAGITEM 0x80DB
#define SHBN_BEGINITEMEDIT 0x80DC
#define SHBN_DELETEALLITEMS 0x80DD
#define SHBN_DELETEITEM 0x80DE
#define SHBN_ENDITEMEDIT 0x80DF
#define SHBN_GETITEMINFOTIP 0x80E0
#define SHBN_INSERTITEM 0x80E1
#define SHBN_ACTIVATEITEM 0x80E2
#define SHBN_SELECTITEM 0x80E3
#define SHBN_HOTITEM 0x80E4
#define SHBN_DRAWITEM 0x80E5
#define SHBN_GETDROPTARGET 0x80E6
#define SHBN_GETDROPSOURCE 0x80E7
#define SHBN_BEGINDRAGITEMNOW 0x80E8
#define SHBN_GETADDITIONALDRAGDATA 0x80E9
#define SHBN_SETADDITIONALDROPDATA 0x80EA
#define SHBN_ENDDRAGITEM 0x80EB
#define SHBN_CONTEXTMENU 0x80EC

// Private messages between the bar and its child windows.
#define SHBM_POPULATECONTEXTMENU 0x80EE
#define SHBM_SETSHBGROUP 0x80EF
#define SHBM_GROUPINFOCHANGED 0x80F0
#define SHBM_SHBINFOCHANGED 0x80F1
#define SHBM_DELETESHBGROUP 0x80F2
#define SHBM_CHECKHOTITEM 0x80F3
#define SHBM_STARTDRAGITEM 0x80F4

// What SHBM_SHBINFOCHANGED says changed.
#define SHBIF_SCRLBTNSIZE 1
#define SHBIF_SCRLDELAY 2
#define SHBIF_AUTOSCRLDELAY 4
#define SHBIF_GROUPMARGIN 8
#define SHBIF_CHILDMARGINS 16
#define SHBIF_SHBSTYLE 32
#define SHBIF_AUTOEXPANDDELAY 64

// The commands of the bar's context menu, and the strings that name them.
#define ID_SHB_LARGEICON 33014
#define ID_SHB_SMALLICON 33015
#define ID_SHB_ADDNEWGROUP 33016
#define ID_SHB_REMOVEGROUP 33017
#define ID_SHB_RENAMEGROUP 33018
#define ID_SHBLC_REMOVEITEM 33019
#define ID_SHBLC_RENAMEITEM 33020
#define IDS_SHB_LARGEICON 26840
#define IDS_SHB_SMALLICON 26841
#define IDS_SHB_ADDNEWGROUP 26842
#define IDS_SHB_REMOVEGROUP 26843
#define IDS_SHB_RENAMEGROUP 26844
#define IDS_SHBLC_REMOVEITEM 26845
#define IDS_SHBLC_RENAMEITEM 26846

// The header editor's control id.
#define SHB_IDCEDIT 0xFFFF

// Timers of the bar.
#define SHB_IDT_DRAGHEADER 2
#define SHB_IDT_AUTOEXPAND 3
#define SHB_IDT_HOTTRACK 4

typedef struct _tagSHB_DESCRIPTOR {
    COLORREF clrBackground = 0;
    COLORREF clrText = 0;
    COLORREF clrHeaderBackground = 0;
    COLORREF clrHeaderText = 0;
    UINT nHeaderTextFormat = 0;
    LOGFONT lfText{};
    LOGFONT lfHeader{};
    int nHeaderHeight = 0;
    UINT nMask = 0;
} SHB_DESCRIPTOR, *LPSHB_DESCRIPTOR;

typedef struct _tagSHB_GROUPINFO {
    LPSTR pszText = nullptr;
    int nTextMax = 0;
    int nImage = -1;
    int nImageExpanded = -1;
    DWORD lParam = 0;
    int nOrder = -1;
    int nView = SHB_LARGEICON;
    LPSHB_DESCRIPTOR pDescriptor = nullptr;
    HWND hwndChild = nullptr;
    UINT nMask = 0;
    BOOL bOwnsText = FALSE;
} SHB_GROUPINFO, *LPSHB_GROUPINFO;

// The record of every notification: which group, which item (-1 when none), and one
// parameter whose meaning the code gives.
struct NMSHORTCUTBAR {
    NMHDR hdr;
    HSHBGROUP hGroup;
    int nItem;
    LPARAM lParam;
};

// A request for a tooltip's text: the parent sets lpszText or fills szText.
struct SHBINFOTIP {
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
};

// Sends a notification from the bar or a list to its owner (its parent when no owner
// is set); the owner's reply.
LRESULT SendSHBNotify(CWnd* pFrom, UINT nCode, HSHBGROUP hGroup, int nItem, LPARAM lParam);

// Puts the text the parent gave (its pointer, else its buffer) into a tooltip's
// TTN_NEEDTEXTA or TTN_NEEDTEXTW record, at most 80 characters.
void AnswerSHBToolTip(NMHDR* pNMHDR, SHBINFOTIP& infoTip);

// What the context-menu notification and the child's menu message carry.
struct SHBCONTEXTMENU {
    CMenu* pMenu;
    COXShortcutBar* pShortcutBar;
    HSHBGROUP hGroup;
    CPoint point;
};

// Extra bytes a parent gives a dragged item, and receives with a dropped one.
struct SHBADDITIONALDROPINFO {
    DWORD nBufferLength;
    void* lpBuffer;
};

class COXShortcutBar : public CWnd {
    DECLARE_DYNCREATE(COXShortcutBar)
  public:
    COXShortcutBar();
    ~COXShortcutBar() override;

    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, const RECT& rect, DWORD dwBarStyle = SHBSTYLE_DEFAULT, UINT nID = 0xFFFF,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE, DWORD dwExStyle = 0);

    // Settings.
    BOOL SetBarStyle(DWORD dwBarStyle);
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const { return m_pImageList; }
    CSize SetScrollButtonSize(CSize size);
    CSize GetScrollButtonSize() const { return m_sizeScrollButton; }
    UINT SetScrollingDelay(UINT nDelay);
    UINT GetScrollingDelay() const { return m_nScrollingDelay; }
    UINT SetAutoScrollingDelay(UINT nDelay);
    UINT GetAutoScrollingDelay() const { return m_nAutoScrollingDelay; }
    int SetGroupMargin(int nMargin);
    int GetGroupMargin() const { return m_nGroupMargin; }
    CRect SetChildWndMargins(CRect rectMargins);
    CRect GetChildWndMargins() const { return m_rectChildWndMargins; }
    UINT SetAutoExpandDelay(UINT nDelay);
    UINT GetAutoExpandDelay() const { return m_nAutoExpandDelay; }

    // Groups.
    HSHBGROUP InsertGroup(const SHB_GROUPINFO* pGroupInfo);
    HSHBGROUP InsertGroup(LPCTSTR pszText, int nOrder = -1, int nImage = -1, int nImageExpanded = -1,
                          DWORD lParam = 0, int nView = -1, const SHB_DESCRIPTOR* pDescriptor = nullptr,
                          HWND hwndChild = nullptr);
    BOOL DeleteGroup(HSHBGROUP hGroup);
    BOOL DeleteAllGroups();
    int GetGroupCount() const { return static_cast<int>(m_mapHandleToInfo.GetCount()); }
    BOOL SetGroupInfo(HSHBGROUP hGroup, const SHB_GROUPINFO* pGroupInfo, BOOL bReplace = FALSE);
    BOOL GetGroupInfo(HSHBGROUP hGroup, SHB_GROUPINFO* pGroupInfo) const;

    BOOL SetGroupText(HSHBGROUP hGroup, LPCTSTR pszText);
    BOOL SetGroupText(HSHBGROUP hGroup, LPCTSTR pszText, int nTextLength);
    BOOL SetGroupImage(HSHBGROUP hGroup, int nImage);
    BOOL SetGroupImageExpanded(HSHBGROUP hGroup, int nImage);
    BOOL SetGroupData(HSHBGROUP hGroup, DWORD lParam);
    BOOL SetGroupOrder(HSHBGROUP hGroup, int nOrder);
    BOOL SetGroupView(HSHBGROUP hGroup, int nView);
    BOOL SetGroupDescriptor(HSHBGROUP hGroup, const SHB_DESCRIPTOR* pDescriptor);
    BOOL SetGroupChildWnd(HSHBGROUP hGroup, HWND hwndChild);

    BOOL SetGroupBkColor(HSHBGROUP hGroup, COLORREF clr);
    BOOL SetGroupTextColor(HSHBGROUP hGroup, COLORREF clr);
    BOOL SetGroupHeaderBkColor(HSHBGROUP hGroup, COLORREF clr);
    BOOL SetGroupHeaderTextColor(HSHBGROUP hGroup, COLORREF clr);
    BOOL SetGroupHeaderTextFormat(HSHBGROUP hGroup, UINT nFormat);
    BOOL SetGroupTextFont(HSHBGROUP hGroup, const LOGFONT* pLogFont);
    BOOL SetGroupTextFont(HSHBGROUP hGroup, CFont* pFont);
    BOOL SetGroupHeaderTextFont(HSHBGROUP hGroup, const LOGFONT* pLogFont);
    BOOL SetGroupHeaderTextFont(HSHBGROUP hGroup, CFont* pFont);
    BOOL SetGroupHeaderHeight(HSHBGROUP hGroup, int nHeight);

    CString GetGroupText(HSHBGROUP hGroup) const;
    int GetGroupImage(HSHBGROUP hGroup) const;
    int GetGroupImageExpanded(HSHBGROUP hGroup) const;
    DWORD GetGroupData(HSHBGROUP hGroup) const;
    int GetGroupOrder(HSHBGROUP hGroup) const;
    int GetGroupView(HSHBGROUP hGroup) const;
    LPSHB_DESCRIPTOR GetGroupDescriptor(HSHBGROUP hGroup) const;
    HWND GetGroupChildWnd(HSHBGROUP hGroup) const;
    COLORREF GetGroupBkColor(HSHBGROUP hGroup);
    COLORREF GetGroupTextColor(HSHBGROUP hGroup);
    COLORREF GetGroupHeaderBkColor(HSHBGROUP hGroup) const;
    COLORREF GetGroupHeaderTextColor(HSHBGROUP hGroup) const;
    UINT GetGroupHeaderTextFormat(HSHBGROUP hGroup) const;
    // The font's description, in a buffer the bar keeps until the next call; NULL when
    // there is none.
    LPLOGFONT GetGroupTextFont(HSHBGROUP hGroup);
    LPLOGFONT GetGroupHeaderTextFont(HSHBGROUP hGroup);
    int GetGroupHeaderHeight(HSHBGROUP hGroup) const;
    BOOL HasGroupBkColor(HSHBGROUP hGroup) const;
    CWnd* GetGroupChildWindow(HSHBGROUP hGroup) const;

    HSHBGROUP FindGroup(const SHB_GROUPINFO* pProbe);
    HSHBGROUP FindGroupByOrder(int nOrder);
    HSHBGROUP FindGroupByParam(DWORD lParam);
    HSHBGROUP FindGroupByTitle(LPCTSTR pszTitle);

    HSHBGROUP ExpandGroup(HSHBGROUP hGroup);
    HSHBGROUP GetExpandedGroup() const { return m_hExpandedGroup; }
    BOOL EditGroupHeader(HSHBGROUP hGroup);
    HSHBGROUP GetEditedGroup() const { return m_hEditGroup; }
    BOOL SortGroups(int nSortOrder);
    HSHBGROUP HitTest(CPoint point, UINT* pFlags) const;
    BOOL GetGroupHeaderRect(HSHBGROUP hGroup, LPRECT lpRect) const;
    void UpdateHeader(HSHBGROUP hGroup);
    CRect GetChildWndRect() const { return m_rectChildWnd; }
    HSHBGROUP GetHotGroup() const { return m_hHotHandle; }
    HSHBGROUP GetPressedGroup() const { return m_hPressedHandle; }
    HSHBGROUP GetDragGroup() const { return m_hDragHandle; }
    HSHBGROUP GetDropTargetGroup() const { return m_hDropTargetHandle; }
    COXSHBEdit* GetEditControl() { return &m_edit; }
    // The skin the bar and its lists paint with.
    COXShortcutBarSkin* GetShortcutBarSkin();

    // The group's list, NULL for a group with a custom child window.
    COXSHBListCtrl* GetGroupListCtrl(HSHBGROUP hGroup) const;
    CImageList* SetLCImageList(HSHBGROUP hGroup, CImageList* pImageList, int nImageList);
    CImageList* GetLCImageList(HSHBGROUP hGroup, int nImageList) const;
    BOOL GetLCItem(HSHBGROUP hGroup, LVITEM* pItem) const;
    BOOL SetLCItem(HSHBGROUP hGroup, const LVITEM* pItem);
    int GetLCItemCount(HSHBGROUP hGroup) const;
    int InsertLCItem(HSHBGROUP hGroup, const LVITEM* pItem);
    int InsertLCItem(HSHBGROUP hGroup, int nItem, LPCTSTR pszText, int nImage = -1, LPARAM lParam = 0);
    BOOL DeleteLCItem(HSHBGROUP hGroup, int nItem);
    BOOL SortLCItems(HSHBGROUP hGroup);

    // Sends a notification to the parent (the owner when set); the parent's reply.
    LRESULT SendSHBNotification(UINT nCode, HSHBGROUP hGroup, int nItem, LPARAM lParam);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

  protected:
    // Overridables.
    virtual CImageList* CreateGroupDragImage(HSHBGROUP hGroup);
    virtual void DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void FillBackground(CDC* pDC);
    virtual BOOL CreateEditControl();
    virtual BOOL CreateListControl(HSHBGROUP hGroup);
    virtual COXSHBListCtrl* NewSHBListCtrl();
    virtual void CalculateBoundRects();
    virtual HSHBGROUP GetUniqueGroupHandle();
    virtual BOOL CompareGroups(const SHB_GROUPINFO* pProbe, const SHB_GROUPINFO* pGroupInfo) const;
    virtual COleDropTarget* GetDropTarget();
    virtual LRESULT OnDragOver(SHBDROPTARGETACTION* pAction);
    virtual LRESULT OnDragLeave(SHBDROPTARGETACTION* pAction);

    void PreSubclassWindow() override;
    void PostNcDestroy() override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnHeaderToolTip(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndHeaderEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLargeIcon();
    afx_msg void OnSmallIcon();
    afx_msg void OnAddNewGroup();
    afx_msg void OnRemoveGroup();
    afx_msg void OnRenameGroup();
    afx_msg void OnRemoveLCItem();
    afx_msg void OnRenameLCItem();
    afx_msg void OnUpdateLargeIcon(CCmdUI* pCmdUI);
    afx_msg void OnUpdateSmallIcon(CCmdUI* pCmdUI);
    afx_msg LRESULT OnDragOverMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragLeaveMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CImageList* m_pImageList = nullptr;
    HSHBGROUP m_hDropTargetHandle = nullptr;
    HSHBGROUP m_hExpandedGroup = nullptr;
    HSHBGROUP m_hEditGroup = nullptr;
    HSHBGROUP m_hContextGroup = nullptr;
    HSHBGROUP m_hDragHandle = nullptr;
    HSHBGROUP m_hPressedHandle = nullptr;
    int m_nSortOrder = 0;
    DWORD m_dwBarStyle = 0;
    COXSHBEdit m_edit;
    CMap<HSHBGROUP, HSHBGROUP, LPSHB_GROUPINFO, LPSHB_GROUPINFO> m_mapHandleToInfo;
    CMap<LPSHB_DESCRIPTOR, LPSHB_DESCRIPTOR, int, int> m_mapDescriptors;
    CMap<HSHBGROUP, HSHBGROUP, COXSHBListCtrl*, COXSHBListCtrl*> m_mapHandleToListCtrl;
    CMap<HSHBGROUP, HSHBGROUP, CRect, CRect&> m_mapHandleToBoundRect;
    CRect m_rectChildWnd;
    int m_nGroupMargin = 0;
    CRect m_rectChildWndMargins{5, 5, 5, 5};
    CSize m_sizeScrollButton{16, 16};
    UINT m_nScrollingDelay = 200;
    UINT m_nAutoScrollingDelay = 400;
    UINT m_nAutoExpandDelay = 800;
    COXSHBDropTarget m_dropTarget;
    // The target registered for the bar: its own or the parent's.
    COleDropTarget* m_pRegisteredTarget = nullptr;
    UINT_PTR m_nLastHandle = 0;
    CFont m_font;
    BOOL m_bCreatingDragImage = FALSE;
    CImageList* m_pDragImage = nullptr;
    CPoint m_ptDragImage;
    UINT_PTR m_nWaitForDragHeaderID = 0;
    HSHBGROUP m_hWaitForDragHeaderGroup = nullptr;
    UINT_PTR m_nWaitForAutoExpandID = 0;
    HSHBGROUP m_hWaitForAutoExpandGroup = nullptr;
    UINT_PTR m_nCheckMouseIsOverGroupID = 0;
    HSHBGROUP m_hHotHandle = nullptr;
    COXShortcutBarSkin* m_pShortcutBarSkin = nullptr;

  private:
    void SetUp();
    LPSHB_GROUPINFO LookupGroup(HSHBGROUP hGroup) const;
    BOOL IsValidGroupInfo(const SHB_GROUPINFO* pInfo, HSHBGROUP hGroup) const;
    BOOL CopyGroupInfo(LPSHB_GROUPINFO pDest, const SHB_GROUPINFO* pSource, HSHBGROUP hGroup);
    void CopyDescriptor(LPSHB_DESCRIPTOR pDest, const SHB_DESCRIPTOR* pSource) const;
    void FreeGroupInfo(LPSHB_GROUPINFO pInfo);
    void FreeDescriptor(LPSHB_DESCRIPTOR pDescriptor);
    BOOL ApplyToGroups(HSHBGROUP hGroup, const SHB_GROUPINFO& info);
    BOOL SetDescriptorField(HSHBGROUP hGroup, const SHB_DESCRIPTOR& descriptor);
    BOOL SetDescriptorFont(HSHBGROUP hGroup, LOGFONT SHB_DESCRIPTOR::*field, const LOGFONT* pLogFont,
                           UINT nMask);
    LRESULT NotifySettingChanged(LPARAM lSetting);
    // Replaces one of the bar's settings and returns the old value; the bar and its lists
    // hear of it only when the value changed.
    template <class T> T ReplaceSetting(T& setting, T value, LPARAM lSetting) {
        const T old = setting;
        setting = value;
        if (old != value)
            NotifySettingChanged(lSetting);
        return old;
    }
    void RepositionChild(HSHBGROUP hGroup, BOOL bShow);
    void KillAutoExpandTimer();
    void StartAutoExpandTimer(HSHBGROUP hGroup, UINT nDelay);
    void UpdateHotGroup(CPoint point);
    void ReleasePressedGroupIfUp();
    void AnimateExpansion(HSHBGROUP hOldGroup, HSHBGROUP hNewGroup);
    void DrawDropMarker(CDC* pDC, const CRect& rect, HSHBGROUP hGroup);
    // The header drawn through the draw-header operation at the origin of pDC.
    void DrawHeaderInto(CDC* pDC, HSHBGROUP hGroup, CSize size);
    void EndHeaderDrag(CPoint point);
    void UpdateDragTarget(CPoint point);
    LOGFONT m_lfBuffer{};
    CPoint m_ptDragHotSpot;
};
