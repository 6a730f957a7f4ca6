// The toolkit's extended edit: the window text is a fixed prefix, the input data the user
// types and a fixed suffix, rebuilt after every change, so editing never reaches the
// literals. It adds its own colours, a tooltip over the control, an overtype mode toggled
// by Insert, and a text limit that undoes any edit making the input too long.
#pragma once

#include <vector>

#include "afxcmn.h"
#include "afxwin.h"

class COXEdit : public CEdit {
    DECLARE_DYNCREATE(COXEdit)
public:
    COXEdit();
    ~COXEdit() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // One '#' stands for the input data; "##" is a literal '#'.
    BOOL SetMask(LPCTSTR pszMask);
    CString GetMask() const { return m_sMask; }

    BOOL SetToolTipText(LPCTSTR pszText);
    CString GetToolTipText() const { return m_sToolTipText; }
    void SetTextColor(COLORREF clr, BOOL bRedraw = TRUE);
    COLORREF GetTextColor() const { return m_clrText; }
    void SetBkColor(COLORREF clr, BOOL bRedraw = TRUE);
    COLORREF GetBkColor() const { return m_clrBack; }
    void SetReadOnlyTextColor(COLORREF clr, BOOL bRedraw = TRUE);
    void SetReadOnlyBkColor(COLORREF clr, BOOL bRedraw = TRUE);
    BOOL GetInsertMode() const { return m_bInsertMode; }
    void SetInsertMode(BOOL bInsert) { m_bInsertMode = bInsert; }

    CString GetFormattedText() const;
    CString GetLeftLiterals() const;
    CString GetRightLiterals() const;
    void Update(int nCaretPos);
    int ValidateInput();
    int GetIndexFromPosition(int nPos) const;
    int GetPositionFromIndex(int nIndex) const;
    void SetCaretToNextInput(int nPos);
    void SetCaretToPreviousInput(int nPos);

    virtual CString GetInputData() const;
    virtual BOOL SetInputData(LPCTSTR pszText, int nBeginIndex = 0);
    virtual void EmptyData(BOOL bOnlyInput = FALSE);
    virtual void OnInvalidInput();
    virtual BOOL LoadLocaleSettings();
    virtual BOOL InitControl();
    // Reworks the input after each change; answers how many characters it grew by.
    virtual int NormalizeInput();
    virtual void DeleteContents();
    virtual BOOL IsInputPosition(int nPos) const;
    virtual BOOL IsInsertPosition(int nPos) const;
    virtual int DeleteRange(int& nStart, int& nEnd);
    virtual int InsertAt(int nPos, TCHAR ch);
    virtual int ReplaceAt(int nPos, TCHAR ch);
    virtual int GetNextInputLocation(int nPos) const;
    virtual int GetPreviousInputLocation(int nPos) const;
    // Called after a derived class rebuilt the literals.
    virtual void AdjustLiterals() {}

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // While set, focusing keeps the selection the edit made instead of moving the caret.
    BOOL m_bKeepFocusSelection = FALSE;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL CopyWindowFont();
    void Redraw(BOOL bRedraw);
    int LeftCount() const { return static_cast<int>(m_arrLeftLiterals.size()); }
    int InputCount() const { return static_cast<int>(m_arrInputData.size()); }
    // Deletes from [nStart, nEnd), moving the range by nStep until something goes.
    BOOL DeleteStepping(int nStart, int nEnd, int nStep);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnCutOrClear(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopy(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    COLORREF m_clrText;
    COLORREF m_clrBack;
    CFont m_font;
    CString m_sMask;
    std::vector<char> m_arrLeftLiterals;
    std::vector<char> m_arrRightLiterals;
    std::vector<char> m_arrInputData;
    BOOL m_bInsertMode = TRUE;
    CString m_sToolTipText;
    CToolTipCtrl m_toolTip;
    int m_nUpdateDepth = 0;
    BOOL m_bNotifyChange = TRUE;
    BOOL m_bSettingFont = FALSE;
    BOOL m_bInitialized = FALSE;
    COLORREF m_clrReadOnlyBack;
    COLORREF m_clrReadOnlyText;
    // The input data the text limit last accepted.
    std::vector<char> m_arrLastAccepted;
};
