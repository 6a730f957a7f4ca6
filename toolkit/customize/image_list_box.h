// An owner-drawn, multi-column list box that shows the images of its image list as a
// grid of cells, one item per image, so the user can pick one; it can load every icon of
// a program or icon file. Items carry no text: the item data of each item is the index
// of its image.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

class COXImageListBox : public CListBox {
    DECLARE_DYNAMIC(COXImageListBox)
public:
    COXImageListBox(int cx = 32, int cy = 32, UINT nFlags = ILC_COLOR24 | ILC_MASK);
    ~COXImageListBox() override;

    virtual COLORREF GetHighlightColor() const { return m_clrHighlight; }
    virtual BOOL UpdateCellSize();

    int SetImageList(CImageList* pImageList);
    int AddImageList(CImageList* pImageList);
    int AddImage(CBitmap* pBitmap, CBitmap* pMask);
    int AddImage(CBitmap* pBitmap, COLORREF crMask);
    int AddIcon(HICON hIcon);
    BOOL ReplaceImage(int nIndex, CBitmap* pBitmap, CBitmap* pMask);
    BOOL ReplaceIcon(int nIndex, HICON hIcon);
    BOOL GetImageInfo(int nIndex, IMAGEINFO* pImageInfo) const;
    HICON GetIcon(int nIndex) const;
    HICON GetSelectedIcon() const;
    BOOL LoadIconsFromFile(LPCTSTR lpszFileName = nullptr, BOOL bSmallIcons = FALSE);

    CImageList* GetImageList() { return &m_imageList; }
    COLORREF GetBackgroundColor() const { return m_clrBackground; }
    void SetBackgroundColor(COLORREF clrBackground, BOOL bRedraw = TRUE);

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
    virtual void DeleteItem(LPDELETEITEMSTRUCT) {}

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // The box's own painting fills its empty part with the brush its parent gives.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    BOOL IsValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetCount(); }
    // Appends an item for image nImage; the item's index.
    int AddItem(int nImage);
    static DWORD ForcedStyle(DWORD dwStyle);

    CImageList m_imageList;
    int m_cx;
    int m_cy;
    COLORREF m_clrBackground;
    CBrush m_brushBackground;
    COLORREF m_clrHighlight;
    BOOL m_bCreating = FALSE;
};
