// The cells of the grid: the abstract base every cell class derives from, the grid's
// ordinary cell, and the default cell from which cells take whatever they leave at
// "default" (one per kind: normal, fixed row, fixed column, fixed in both).
#pragma once

#include <memory>

#include "afxwin.h"
#include "controls/grid/cell_range.h"
#include "controls/grid/grid_cell_text.h"

class CGridCtrl;
class CGridDefaultCell;

// Cell state bits.
#define GVIS_FOCUSED 0x0001
#define GVIS_SELECTED 0x0002
#define GVIS_DROPHILITED 0x0004
#define GVIS_READONLY 0x0008
#define GVIS_FIXED 0x0010
#define GVIS_FIXEDROW 0x0020
#define GVIS_FIXEDCOL 0x0040
#define GVIS_MODIFIED 0x0080

// Item mask bits of the display-information record.
#define GVIF_TEXT 0x0001
#define GVIF_IMAGE 0x0002
#define GVIF_PARAM 0x0004
#define GVIF_STATE 0x0008
#define GVIF_BKCLR (GVIF_STATE << 1)
#define GVIF_FGCLR (GVIF_STATE << 2)
#define GVIF_FORMAT (GVIF_STATE << 3)
#define GVIF_FONT (GVIF_STATE << 4)
#define GVIF_MARGIN (GVIF_STATE << 5)
#define GVIF_ALL                                                                                             \
    (GVIF_TEXT | GVIF_IMAGE | GVIF_PARAM | GVIF_STATE | GVIF_BKCLR | GVIF_FGCLR | GVIF_FORMAT | GVIF_FONT |  \
     GVIF_MARGIN)

// "Take the default cell's value" for formats and margins.
constexpr DWORD kGridDefaultFormat = 0xFFFFFFFF;
constexpr UINT kGridDefaultMargin = 0xFFFFFFFF;
// The fill of a selected cell, and its text.
constexpr COLORREF kGridSelectionBack = 0xCC9966;
constexpr COLORREF kGridSelectionText = 0xFFFFFF;

class CGridCellBase : public CObject {
    DECLARE_DYNAMIC(CGridCellBase)
  public:
    CGridCellBase();
    ~CGridCellBase() override;

    virtual void SetText(LPCTSTR szText) = 0;
    virtual void SetImage(int nImage) = 0;
    virtual void SetData(LPARAM lParam) = 0;
    virtual void SetState(DWORD nState) { m_nState = nState; }
    virtual void SetFormat(DWORD nFormat) = 0;
    virtual void SetTextClr(COLORREF clr) = 0;
    virtual void SetBackClr(COLORREF clr) = 0;
    virtual void SetFont(const LOGFONT* plf) = 0;
    virtual void SetMargin(UINT nMargin) = 0;
    virtual void SetGrid(CGridCtrl* pGrid) = 0;
    virtual void SetCoords(int nRow, int nCol);

    virtual LPCTSTR GetText() const = 0;
    virtual LPCTSTR GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual LPARAM GetData() const = 0;
    virtual DWORD GetState() const { return m_nState; }
    virtual DWORD GetFormat() const = 0;
    virtual COLORREF GetTextClr() const = 0;
    virtual COLORREF GetBackClr() const = 0;
    virtual LOGFONT* GetFont() const = 0;
    virtual CFont* GetFontObject() const = 0;
    virtual CGridCtrl* GetGrid() const = 0;
    virtual CWnd* GetEditWnd() const = 0;
    virtual UINT GetMargin() const = 0;
    virtual CGridCellBase* GetDefaultCell() const;

    virtual BOOL IsDefaultFont() const = 0;
    virtual BOOL IsEditing() const = 0;
    virtual BOOL IsFocused() const { return m_nState & GVIS_FOCUSED; }
    virtual BOOL IsFixed() const { return m_nState & GVIS_FIXED; }
    virtual BOOL IsFixedCol() const { return m_nState & GVIS_FIXEDCOL; }
    virtual BOOL IsFixedRow() const { return m_nState & GVIS_FIXEDROW; }
    virtual BOOL IsSelected() const { return m_nState & GVIS_SELECTED; }
    virtual BOOL IsReadOnly() const { return m_nState & GVIS_READONLY; }
    virtual BOOL IsModified() const { return m_nState & GVIS_MODIFIED; }
    virtual BOOL IsDropHighlighted() const { return m_nState & GVIS_DROPHILITED; }

    virtual CGridCellBase& operator=(const CGridCellBase& cell);
    virtual void Reset() { m_nState = 0; }

    virtual BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE);
    virtual BOOL GetTextRect(LPRECT pRect);
    virtual BOOL GetTipTextRect(LPRECT pRect) { return GetTextRect(pRect); }
    virtual CSize GetTextExtent(LPCTSTR str, CDC* pDC = nullptr);
    virtual CSize GetCellExtent(CDC* pDC);

    virtual BOOL Edit(int /*nRow*/, int /*nCol*/, CRect /*rect*/, CPoint /*point*/, UINT /*nID*/,
                      UINT /*nChar*/) {
        return FALSE;
    }
    virtual BOOL ValidateEdit(LPCTSTR /*str*/) { return TRUE; }
    virtual void EndEdit() {}
    virtual BOOL PrintCell(CDC* pDC, int nRow, int nCol, CRect rect);
    virtual void OnEndEdit() {}

    // Mouse hooks for derived cell classes; the grid calls OnMouseOver, OnRClick and
    // OnSetCursor, and the press, click and double-click hooks with the point in the cell.
    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(CPoint /*pointCellRelative*/) {}
    virtual void OnClickDown(CPoint /*pointCellRelative*/) {}
    virtual void OnRClick(CPoint /*pointCellRelative*/) {}
    virtual void OnDblClick(CPoint /*pointCellRelative*/) {}
    virtual BOOL OnSetCursor();

    LRESULT SendMessageToParent(int nRow, int nCol, int nMessage);

    // A cell owns its font and edit window, so it is never copied member by member:
    // a copy is a new cell of the same class given this one's contents by operator=.
    CGridCellBase(const CGridCellBase&) = delete;

  protected:
    DWORD m_nState = 0;
};

class CGridCell : public CGridCellBase {
    DECLARE_DYNCREATE(CGridCell)
  public:
    CGridCell();
    ~CGridCell() override;
    CGridCell& operator=(const CGridCell& cell) {
        CGridCellBase::operator=(cell);
        return *this;
    }
    using CGridCellBase::operator=;

    void SetText(LPCTSTR szText) override { m_text.Assign(szText); }
    void SetImage(int nImage) override;
    void SetData(LPARAM lParam) override { m_lParam = lParam; }
    void SetFormat(DWORD nFormat) override { m_nFormat = nFormat; }
    void SetTextClr(COLORREF clr) override;
    void SetBackClr(COLORREF clr) override;
    void SetFont(const LOGFONT* plf) override;
    void SetMargin(UINT nMargin) override;
    void SetGrid(CGridCtrl* pGrid) override { m_pGrid = pGrid; }
    void SetCoords(int /*nRow*/, int /*nCol*/) override {}

    LPCTSTR GetText() const override { return m_text.Get(); }
    int GetImage() const override { return m_pExtras ? m_pExtras->image : -1; }
    LPARAM GetData() const override { return m_lParam; }
    DWORD GetFormat() const override;
    COLORREF GetTextClr() const override { return m_pExtras ? m_pExtras->textClr : CLR_DEFAULT; }
    COLORREF GetBackClr() const override { return m_pExtras ? m_pExtras->backClr : CLR_DEFAULT; }
    LOGFONT* GetFont() const override;
    CFont* GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_pGrid; }
    CWnd* GetEditWnd() const override { return m_pExtras ? m_pExtras->pEditWnd : nullptr; }
    UINT GetMargin() const override;

    BOOL IsDefaultFont() const override { return OwnFont() == nullptr; }
    BOOL IsEditing() const override { return m_pExtras && m_pExtras->bEditing; }
    void Reset() override;

    BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
    void EndEdit() override;
    void OnEndEdit() override;

  protected:
    // What few cells have: an image, colours, a font or a margin of their own, an edit
    // in progress. Made when the first of them is set, so that a cell holding only its
    // text and data stays small.
    struct CExtras {
        int image = -1;
        COLORREF textClr = CLR_DEFAULT;
        COLORREF backClr = CLR_DEFAULT;
        UINT margin = kGridDefaultMargin;
        BOOL bEditing = FALSE;
        CWnd* pEditWnd = nullptr;
        std::unique_ptr<LOGFONT> font;
    };
    CExtras& Extras();
    LOGFONT* OwnFont() const { return m_pExtras ? m_pExtras->font.get() : nullptr; }

    DWORD m_nFormat = kGridDefaultFormat;
    CGridCellText m_text;
    LPARAM m_lParam = 0;
    CGridCtrl* m_pGrid = nullptr;
    std::unique_ptr<CExtras> m_pExtras;
};

class CGridDefaultCell : public CGridCell {
    DECLARE_DYNCREATE(CGridDefaultCell)
  public:
    CGridDefaultCell();
    ~CGridDefaultCell() override;
    using CGridCell::operator=;

    void SetData(LPARAM /*lParam*/) override {}
    void SetState(DWORD /*nState*/) override {}
    DWORD GetState() const override { return CGridCell::GetState() | GVIS_READONLY; }
    void SetFont(const LOGFONT* plf) override;
    LOGFONT* GetFont() const override { return OwnFont(); }
    CFont* GetFontObject() const override;

    DWORD GetExtraValue() const { return m_dwExtra; }
    void SetExtraValue(DWORD dwExtra) { m_dwExtra = dwExtra; }
    int GetWidth() const { return m_Size.cx; }
    int GetHeight() const { return m_Size.cy; }
    void SetWidth(int nWidth) { m_Size.cx = nWidth; }
    void SetHeight(int nHeight) { m_Size.cy = nHeight; }

  protected:
    CSize m_Size{30, 10};
    CFont m_Font;
    DWORD m_dwExtra = 0;
};
