// An owner-drawn list box whose items each carry a font, colours, an image, an indent and
// a tooltip text, and whose first items can form a most-recently-used block kept at the
// top, drawn with a line under it and saved to and restored from the profile.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

// One item's attributes; an item without one is drawn with the defaults.
struct _tagOXLISTBOXITEM {
    _tagOXLISTBOXITEM();
    _tagOXLISTBOXITEM(const _tagOXLISTBOXITEM&) = default;
    _tagOXLISTBOXITEM& operator=(const _tagOXLISTBOXITEM&) = default;

    CFont* pFont = nullptr;
    COLORREF clrText;
    COLORREF clrHighlightText;
    COLORREF clrBackground;
    COLORREF clrHighlight;
    CString sTooltipText;
    int nImageIndex = -1;
    int nIndent = 0;
    RECT rectItem{};
    RECT rectImage{};
    RECT rectText{};
    int nMRUPosition = -1;
};
using OXLISTBOXITEM = _tagOXLISTBOXITEM;

// Which attributes SetItemInfo and the adding operations apply.
enum : UINT {
    OXLBI_FONT = 0x01,
    OXLBI_TEXTCOLOR = 0x02,
    OXLBI_BKCOLOR = 0x04,
    OXLBI_TOOLTIP = 0x08,
    OXLBI_IMAGE = 0x10,
    OXLBI_INDENT = 0x20,
    OXLBI_HIGHLIGHTTEXTCOLOR = 0x40,
    OXLBI_HIGHLIGHTCOLOR = 0x80,
    OXLBI_ALL = 0xFF,
};

class COXListBoxEx : public CListBox {
    DECLARE_DYNAMIC(COXListBoxEx)
public:
    COXListBoxEx();
    ~COXListBoxEx() override;

    BOOL SetItemInfo(int nIndex, UINT nMask, CFont* pFont = nullptr, COLORREF clrText = ::GetSysColor(COLOR_WINDOWTEXT),
                     COLORREF clrBackground = ::GetSysColor(COLOR_WINDOW), LPCTSTR lpszTooltip = "", int nImage = -1,
                     int nIndent = 0, COLORREF clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT),
                     COLORREF clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT));
    BOOL SetItemFont(int nIndex, CFont* pFont) { return SetItemInfo(nIndex, OXLBI_FONT, pFont); }
    BOOL SetItemTextColor(int nIndex, COLORREF clr) { return SetItemInfo(nIndex, OXLBI_TEXTCOLOR, nullptr, clr); }
    BOOL SetItemBkColor(int nIndex, COLORREF clr);
    BOOL SetItemTooltipText(int nIndex, LPCTSTR lpszText);
    BOOL SetItemImage(int nIndex, int nImage);
    BOOL SetItemIndent(int nIndex, int nIndent);
    BOOL SetItemHighlightTextColor(int nIndex, COLORREF clr);
    BOOL SetItemHighlightColor(int nIndex, COLORREF clr);

    CFont* GetItemFont(int nIndex) const;
    COLORREF GetItemTextColor(int nIndex) const;
    COLORREF GetItemHighlightTextColor(int nIndex) const;
    COLORREF GetItemBkColor(int nIndex) const;
    COLORREF GetItemHighlightColor(int nIndex) const;
    int GetItemImage(int nIndex) const;
    int GetItemIndent(int nIndex) const;
    CFont* GetSelectedItemFont() const;
    // The item's rectangles as laid out, relative to its top-left corner.
    BOOL GetItemRects(int nIndex, CRect& rectItem, CRect& rectImage, CRect& rectText) const;
    int GetMRUPosition(int nIndex) const;

    int AddString(LPCTSTR lpszText, UINT nMask = 0, CFont* pFont = nullptr,
                  COLORREF clrText = ::GetSysColor(COLOR_WINDOWTEXT), COLORREF clrBackground = ::GetSysColor(COLOR_WINDOW),
                  LPCTSTR lpszTooltip = "", int nImage = -1, int nIndent = 0,
                  COLORREF clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT),
                  COLORREF clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT));
    int InsertString(int nIndex, LPCTSTR lpszText, UINT nMask = 0, CFont* pFont = nullptr,
                     COLORREF clrText = ::GetSysColor(COLOR_WINDOWTEXT),
                     COLORREF clrBackground = ::GetSysColor(COLOR_WINDOW), LPCTSTR lpszTooltip = "", int nImage = -1,
                     int nIndent = 0, COLORREF clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT),
                     COLORREF clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT));
    virtual int AddItem(LPCTSTR lpszText, UINT nMask, const OXLISTBOXITEM& record);

    void SetImageList(CImageList* pImageList);
    virtual CImageList* GetImageList() const { return m_pImageList; }
    void RefreshItems();

    void SetMaxMRU(int nMax);
    int GetMaxMRU() const { return m_nMaxMRU; }
    int GetLastMRUIndex() const { return m_nLastMRUItem; }
    virtual int MoveItemToMRU(int nIndex, int nMRUPos, BOOL bForce = FALSE);
    virtual int RemoveItemFromMRU(int nIndex);
    virtual BOOL SaveMRUState(LPCTSTR lpszSection);
    virtual BOOL LoadMRUState(LPCTSTR lpszSection);

    // With the flag set the block is saved when the window is destroyed (and the font list
    // loads it when it starts), under the control's own section.
    void SetSaveMRU(BOOL bSave) { m_bSaveMRU = bSave; }
    BOOL GetSaveMRU() const { return m_bSaveMRU; }
    // The section the block is kept under: the shared name with the dialog's and the
    // control's ids, so that two lists do not overwrite each other.
    CString GetMRUSection() const;
    static constexpr LPCTSTR kSharedMRUSection = "OXLISTBOXEX_MRU";

    // The tooltip of the whole control, and the one each item with a tooltip text adds
    // over its row.
    static constexpr UINT_PTR kControlToolId = 0xFFF0;
    virtual CString GetToolTipText() const { return m_sToolTipText; }
    void SetToolTipText(LPCTSTR lpszText);
    virtual CToolTipCtrl* GetToolTip() { return &m_toolTip; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

    virtual COLORREF GetBkColor() const { return m_clrBackground; }
    void SetBkColor(COLORREF clr) { m_clrBackground = clr; }
    virtual BOOL IsHighlightOnlyText() const { return m_bHighlightOnlyText; }
    void SetHighlightOnlyText(BOOL bOnlyText) { m_bHighlightOnlyText = bOnlyText; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL InitListBox();
    virtual void CalcItemRects(int nIndex, OXLISTBOXITEM* pRecord);
    virtual CSize GetImageSize() const;
    virtual CSize GetTextSize(int nIndex);
    virtual void DrawMRUSeparator(CDC* pDC, const OXLISTBOXITEM* pRecord, CRect& rectItem);
    virtual void DrawItemImage(CDC* pDC, const OXLISTBOXITEM* pRecord, UINT nState);
    virtual void DrawItemText(CDC* pDC, LPCTSTR lpszText, LPCRECT pRect, COLORREF clrText, CFont* pFont);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CMap<int, int, OXLISTBOXITEM*, OXLISTBOXITEM*> m_mapItems;
    CImageList* m_pImageList = nullptr;
    int m_nMaxMRU = 0;
    int m_nLastMRUItem = -1;
    int m_nWidestItem = -1;
    COLORREF m_clrBackground;
    BOOL m_bHighlightOnlyText = FALSE;
    BOOL m_bSaveMRU = FALSE;
    // The brush an empty list is painted with; each list has its own.
    CBrush m_brushBackground;
    BOOL m_bCreating = FALSE;
    // Set while the list empties itself: the records go all at once afterwards.
    BOOL m_bResetting = FALSE;

    // Lays the item out and gives the list its height (index -1: every item).
    void MeasureItems(int nIndex = -1);
    // One tool a visible item with a tooltip text, over its row, then the whole control's.
    void RebuildItemTools();
    // The whole control's tool: the client area, at least one pixel.
    CRect ControlToolRect() const;
    void KeepToolTipTopmost();

    CToolTipCtrl m_toolTip;
    CString m_sToolTipText;
    int m_nToolTopIndex = -1;
    int m_nItemTools = 0;

private:
    void DeleteAllRecords();
    OXLISTBOXITEM* Record(int nIndex) const;
    void RedrawIfVisible(int nIndex);
    // An item taken out of the list with everything that goes back in with it.
    struct TakenItem {
        CString sText;
        DWORD_PTR dwData = 0;
        OXLISTBOXITEM record;
        bool bSelected = false;
        bool bCaret = false;
    };
    TakenItem TakeItem(int nIndex);
    void RestoreItem(int nIndex, const TakenItem& item);
    void MoveRecords(int nFrom, int nDelta);
};
