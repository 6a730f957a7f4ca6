// An owner-drawn combo box whose rows hold several columns of text. The drop-down list
// shows every column side by side with dotted grid lines; the edit part and the combo's
// own string list hold one column, the master column, by which the combo sorts and
// selects. The application's item data is kept beside each row.
#pragma once

#include "afxwin.h"

class COXMultiComboBox : public CComboBox {
    DECLARE_DYNAMIC(COXMultiComboBox)
public:
    // One row: a text per column and the application's item data.
    class COXRowData {
    public:
        explicit COXRowData(int nColumns) { m_texts.SetSize(nColumns); }
        CStringArray m_texts;
        DWORD_PTR m_dwItemData = 0;
    };

    // The drop-down list, subclassed when the combo lays it out.
    class COXComboLBox : public CListBox {
    public:
        ~COXComboLBox() override;
        BOOL m_bVertScrollBar = FALSE;
        BOOL m_bHorzScrollBar = FALSE;
        COXMultiComboBox* m_pCombo = nullptr;

    protected:
        afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
        afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
        DECLARE_MESSAGE_MAP()
    };

    // The message the drop-down list forwards its horizontal scrolling with.
    static constexpr UINT kHorzScrollMessage = 0x80A1;
    static constexpr int kDefaultColumnWidth = 60;

    COXMultiComboBox();
    ~COXMultiComboBox() override;

    int AddString(LPCTSTR* ppszTexts, int nCount);
    int AddString(LPCTSTR lpszText);
    int InsertString(int nIndex, LPCTSTR lpszText);
    // Copies the cell's text into a buffer of nBufferSize characters (at most
    // nBufferSize - 1 of them, terminated); the cell's full length, or -1.
    int GetLBText(int nIndex, int nColumn, LPTSTR lpszBuffer, int nBufferSize) const;
    void GetLBText(int nIndex, int nColumn, CString& rString) const;
    void GetLBText(int nIndex, CString& rString) const;
    int FindStringExact(int nIndexStart, int nColumn, LPCTSTR lpszText, BOOL bCaseSensitive = FALSE) const;
    int FindString(int nStartAfter, int nColumn, LPCTSTR lpszText, BOOL bCaseSensitive = FALSE) const;
    int SelectString(int nStartAfter, int nColumn, LPCTSTR lpszText);

    BOOL SetColumnCount(int nCount);
    int GetColumnCount() const { return m_nColumnCount; }
    BOOL SetColumnWidth(int nColumn, int nWidth);
    int GetColumnWidth(int nColumn) const;
    BOOL SetMasterColumn(int nColumn);
    int GetMasterColumn() const { return m_nMasterColumn; }
    void SetFitToSize(BOOL bFit);
    BOOL GetFitToSize() const { return m_bFitToSize; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    // Frees the row of an item the list deletes (not while the rows are being re-added).
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);
    virtual void DrawCell(CDC* pDC, int nItem, int nColumn, const CRect& rect, UINT nState);
    virtual void DrawCellGrid(CDC* pDC, const CRect& rect);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnHorzScroll(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nColumnCount = 1;
    int m_nMasterColumn = 0;
    CArray<int, int> m_columnWidths;
    CPen m_penGrid;
    BOOL m_bFitToSize = FALSE;
    COXComboLBox m_listBox;
    BOOL m_bNeedsLayout = TRUE;
    BOOL m_bResetting = FALSE;
    int m_nHorzPage = 0;
    int m_nHorzLine = 0;

private:
    COXRowData* Row(int nIndex) const;
    int TotalWidth() const;
    int ItemsHeight() const;
    void FitDropDownWidth();
    void LayOutList();
    // Fits a new size of the dropped list to whole items within the dropped rectangle
    // and keeps the list inside the screen's right edge.
    void FitDroppedList(WINDOWPOS* lpwndpos) const;
    // Adds the row under its master text (or inserts it at nIndex); the index or -1.
    int AddRow(COXRowData* pRow, int nIndex = -1);
    // Replaces the row pointer the platform keeps by the application's item data.
    DWORD_PTR ApplicationData(UINT nItem, DWORD_PTR dwRow) const;
};
