// The in-place editors of the multi-column tree: the list's own label edit, resized and
// aligned to the cell; a drop-down list of the cell's choices; a date field with a
// drop-down month. Each reports its end to the tree as LVN_ENDLABELEDIT, once.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "toolkit/edits/calendar.h"

class COXTreeItem;

class COXTreeEdit : public CEdit {
    DECLARE_DYNAMIC(COXTreeEdit)
public:
    COXTreeEdit();

    void SetPosition(int x, int y, int nAlignment);
    void LimitToClient(int nWidth, int nHeight);
    void FixToCell(int nRight, int nBottom);
    void Reset();
    void SetAutoSize(BOOL bAutoSize) { m_bAutoSize = bAutoSize; }
    // Where the first character of the text stands, from the window's top-left corner.
    CPoint GetTextOrigin() const;

protected:
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnPaint();
    afx_msg void OnNcDestroy();
    DECLARE_MESSAGE_MAP()

    int m_nHMargin = 6;
    int m_nWidthMargin = 14;
    BOOL m_bAutoSize = TRUE;
    int m_nMaxWidth = 0;
    int m_nMaxHeight = 0;
    BOOL m_bLimitToClient = FALSE;
    BOOL m_bFixToCell = FALSE;
    int m_nAlignment = 0;
    int m_nX = 0;
    int m_nY = 0;
    BOOL m_bPositioned = FALSE;
};

// The end of an in-place edit, sent to the tree's parent as the tree's own notification.
void SendEndLabelEdit(CWnd* pEditor, int nRow, int nCol, const CString& text);

class COXTreeCombo : public CComboBox {
    DECLARE_DYNAMIC(COXTreeCombo)
public:
    void Init(COXTreeItem* pItem, int nRow, int nCol);
    void EndEdit(BOOL bSave);

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

    BOOL m_bFinished = TRUE;
    int m_nCol = 0;
    int m_nRow = -1;
};

class COXTreeCal : public COXCalendar {
public:
    using COXCalendar::Create;
    void Init(COXTreeItem* pItem, int nRow, int nCol);
    void EndEdit(BOOL bSave);
    BOOL IsEditing() const { return !m_bFinished; }

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    BOOL m_bFinished = TRUE;
    BOOL m_bPicking = FALSE;
    int m_nCol = 0;
    int m_nRow = -1;
};
