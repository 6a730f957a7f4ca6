// The edit box the grid lays over a cell while the user edits it. It reports the new
// text (and the key that ended the edit) to its owner with one end-of-edit notification,
// closes itself and deletes its own object when its window is gone.
#pragma once

#include "afxwin.h"

class CInPlaceEdit : public CEdit {
  public:
    CInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                 CString sInitText, UINT nFirstChar);
    ~CInPlaceEdit() override;

    void EndEdit();
    BOOL PreTranslateMessage(MSG* pMsg) override;

  protected:
    void PostNcDestroy() override;

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

  private:
    int m_nRow;
    int m_nColumn;
    CString m_sInitText;
    UINT m_nLastChar = 0;
    BOOL m_bExitOnArrows;
    CRect m_Rect;
};
