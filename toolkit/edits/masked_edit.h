// An edit whose text follows an input mask: some mask characters are positions where
// the user types a digit, a letter or any printable character, all others are literal
// text that can never be typed over or deleted. The typed characters live in one
// CMaskData per mask character and the window text is rebuilt from them after every
// edit.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/list.h"

// One position of the mask: its type and the character it shows. The character is kept
// as text because a character of several bytes (UTF-8) fills one position whole.
class CMaskData : public CObject {
    DECLARE_DYNCREATE(CMaskData)
public:
    CMaskData() = default;
    CMaskData(const CMaskData& other) : CObject(), m_eType(other.m_eType), m_chValue(other.m_chValue) {}
    CMaskData& operator=(const CMaskData& other) {
        m_eType = other.m_eType;
        m_chValue = other.m_chValue;
        return *this;
    }
    ~CMaskData() override = default;

    enum : int {
        MaskDecimal = 0,
        MaskThousands,
        MaskTimeSeparator,
        MaskDateSeparator,
        MaskDigit,
        MaskAlphaNumeric,
        MaskAlphabetic,
        MaskAlphaUpper,
        MaskAlphaLower,
        MaskCharacter,
        MaskEscaped,
        MaskLiteral,
    };

    BOOL IsInputData() const { return static_cast<unsigned>(m_eType - MaskDigit) < 6u; }
    // Whether the character (one whole character, in the system code page) fits here.
    BOOL IsValidInput(const CString& ch) const;
    // The character as stored: upper or lower case for the case-converting types.
    CString PreProcessChar(const CString& ch) const;

    int m_eType = MaskLiteral;
    CString m_chValue = CString('\0', 1);
};

// The record sent to the parent with MASKEDEDIT_VALIDATE when the focus leaves.
constexpr UINT MASKEDEDIT_VALIDATE = 0x808C;
struct MENMHDR {
    NMHDR hdr;
    BOOL bValid;
    BOOL bDefaultValidation;
    int nNewPos;
};

class COXMaskedEdit : public CEdit {
    DECLARE_DYNAMIC(COXMaskedEdit)
public:
    explicit COXMaskedEdit(LPCTSTR lpszMask = _T(""));
    ~COXMaskedEdit() override;

    using CEdit::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetMask(LPCTSTR lpszMask);
    CString GetMask() const;
    void SetPromptSymbol(TCHAR chNewPrompt);
    TCHAR GetPromptSymbol() const { return m_chPromptSymbol; }
    BOOL GetInsertMode() const { return m_bInsertMode; }
    void SetInsertMode(BOOL bInsertMode) { m_bInsertMode = bInsertMode; }
    BOOL GetAutoTab() const { return m_bAutoTab; }
    void SetAutoTab(BOOL bAutoTab) { m_bAutoTab = bAutoTab; }

    CString GetInputData() const;
    BOOL SetInputData(LPCTSTR pszInputData, int nBeginPos = 0, BOOL bAllowPrompt = TRUE);
    void EmptyData(BOOL bOnlyInput = FALSE);
    void ClearMaskData();
    BOOL IsInputEmpty() const;
    int RawToInputIndex(int nRawPos) const;
    int InputToRawIndex(int nInputIndex) const;
    int GetMaskLength() const { return static_cast<int>(m_listData.GetCount()); }

    virtual CString GetText() const;
    virtual void SetText(LPCTSTR pszText);
    virtual void OnInvalidInput();
    virtual BOOL ValidateInput();

protected:
    void PreSubclassWindow() override;

    CMaskData* DataAt(int nPos) const;
    BOOL IsInputPosition(int nPos) const;
    BOOL IsPrompt(const CString& ch) const { return ch == CString(m_chPromptSymbol); }
    void RefreshText(int nPos);
    int GetNextInputPosition(int nPos) const;
    int GetPreviousInputPosition(int nPos) const;
    int GetEmptyInputPosition(int nPos) const;
    void UpdateInsertionPointForward(int nPos);
    void UpdateInsertionPointBackward(int nPos);
    int DeleteRange(int nStart, int nEnd);
    int InsertAt(int nPos, const CString& ch);
    int StoreInputChar(int nPos, const CString& ch);
    CString StripLiterals(const CString& sText) const;

    // Edit positions are byte offsets; mask positions count whole characters.
    int ByteOffsetOf(int nPos) const;
    int PositionOfByte(int nByte) const;
    void GetMaskSel(int& nStart, int& nEnd) const;
    void SetMaskSel(int nPos);
    BOOL IsMaskActive() const { return GetMaskLength() > 0 && !(GetStyle() & ES_READONLY); }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnKillFocus();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnCut(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCopy(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClear(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CTypedPtrList<CObList, CMaskData*> m_listData{10};
    BOOL m_bInsertMode = TRUE;
    TCHAR m_chPromptSymbol = _T(' ');
    TCHAR m_chIntlDecimal = _T('.');
    TCHAR m_chIntlThousands = _T(',');
    TCHAR m_chIntlTime = _T(':');
    TCHAR m_chIntlDate = _T('/');
    BOOL m_bAutoTab = FALSE;
    int m_nSetTextSemaphor = 0;
    // The bytes of a character of several bytes while its WM_CHAR messages arrive.
    CString m_sPendingChar;
};
