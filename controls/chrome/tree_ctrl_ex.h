// A tree whose items each can have their own text and background colours, font and
// bold, italic, underline and strike-out marks, painted by the tree itself; and a tree
// with check boxes built from an XML element tree.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"

class XMLelement;

// The look of one item; -1 colours stand for the system's window colours.
struct Color_Font {
    COLORREF color = static_cast<COLORREF>(-1);
    COLORREF colorBk = static_cast<COLORREF>(-1);
    LOGFONT logfont{};
    BYTE bItalic = 0;
    BYTE bStrikeOut = 0;
    BYTE bUnderline = 0;
};

class CTreeCtrlEx : public CTreeCtrl {
public:
    CTreeCtrlEx();
    ~CTreeCtrlEx() override;

    void SetItemColor(HTREEITEM hItem, COLORREF color);
    void SetItemBkColor(HTREEITEM hItem, COLORREF color);
    void SetItemFont(HTREEITEM hItem, const LOGFONT& logfont);
    void SetItemItalic(HTREEITEM hItem, BOOL bItalic);
    void SetItemUnderline(HTREEITEM hItem, BOOL bUnderline);
    void SetItemStrikeout(HTREEITEM hItem, BOOL bStrikeout);
    COLORREF GetItemColor(HTREEITEM hItem);
    COLORREF GetItemBkColor(HTREEITEM hItem);
    BOOL GetItemFont(HTREEITEM hItem, LOGFONT* plogfont);
    BOOL IsItemItalic(HTREEITEM hItem);
    BOOL IsItemStrikeout(HTREEITEM hItem);
    BOOL IsItemUnderline(HTREEITEM hItem);
    void SetItemBold(HTREEITEM hItem, BOOL bBold);
    void SetItemGrayed(HTREEITEM hItem, BOOL bGrayed);
    void SetItemHighlighted(HTREEITEM hItem, BOOL bHighlighted);
    BOOL IsItemBold(HTREEITEM hItem);
    BOOL IsItemGrayed(HTREEITEM hItem);
    BOOL IsItemHighlighted(HTREEITEM hItem);
    void RemoveAllItemStyles() { m_mapColorFont.RemoveAll(); }

    // The program-wide default item font from the profile ("Settings", "treeFont"); read
    // once, kept for the program's life. Null when the profile holds none.
    static const LOGFONT* GetDefaultFont();
    // Reads the profile's tree font again (after it was changed).
    static void RefreshDefaultFont();

protected:
    Color_Font StyleOf(HTREEITEM hItem);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CMap<void*, void*, Color_Font, const Color_Font&> m_mapColorFont;
    CMapPtrToPtr m_mapPointers;
};

class CXMLTreeCtrl : public CTreeCtrlEx {
public:
    CXMLTreeCtrl();
    ~CXMLTreeCtrl() override;

    BOOL InitImageLists();
    void ToggleCheck();
    // One item for the element, below hParent, with its "source" children beneath.
    HTREEITEM LoadFromXml(XMLelement* pElement, HTREEITEM hParent = TVI_ROOT, BOOL bCheckBoxes = TRUE,
                          BOOL bShowHidden = FALSE);
    HTREEITEM LoadFilesFromXml(XMLelement* pElement, HTREEITEM hParent = TVI_ROOT);
    BOOL IsItemChecked(HTREEITEM hItem) const;

protected:
    afx_msg void OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CImageList m_images;
    CImageList m_stateImages;
};
