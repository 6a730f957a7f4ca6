// A pocket calculator as a child dialog (display, 38 keys, the extended keys switch and the
// number base); a borderless popup that shows one under an edit with OK and Cancel and runs
// until the user accepts or leaves; and a numeric edit whose drop button opens that popup.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "controls/pickers/ox_bitmap_button.h"
#include "toolkit/decor/static_label.h"
#include "toolkit/edits/drop_edit.h"
#include "toolkit/edits/numeric_edit.h"

class COXCalculatorCtrl : public CDialog {
public:
    enum { IDD = 26450 };
    static constexpr int kButtonCount = 38;

    enum Base { BaseDecimal = 0, BaseHexadecimal = 1, BaseOctal = 2, BaseBinary = 3 };
    enum Operation {
        OpNone = 0, OpAdd, OpSubtract, OpMultiply, OpDivide, OpModulo, OpPower,
        OpSine, OpCosine, OpTangent, OpHyperbolicTangent, OpFactorial, OpLog10, OpLn, OpReciprocal, OpSquareRoot,
    };
    // What the display shows instead of a number.
    enum Error { ErrorNone = 0, ErrorDivideByZero = 1, ErrorInvalidInput = 2 };

    explicit COXCalculatorCtrl(CWnd* pParent = nullptr, double dValue = 0);
    ~COXCalculatorCtrl() override;

    using CDialog::Create;
    virtual BOOL Create(CWnd* pParent);

    void SetValue(double dValue);
    double GetValue() const { return m_dValue; }
    void SetEntry(double dEntry, BOOL bCountDecimals);
    double GetEntry() const { return m_dEntry; }
    BOOL IsEntering() const { return m_bEntering; }
    int GetBase() const { return m_nBase; }
    void SetBase(int nBase);
    char GetDecimalSeparator() const { return m_chDecimalSeparator; }
    void SetDecimalSeparator(char ch);
    int GetErrorState() const { return m_nErrorState; }
    int GetPendingOperation() const { return m_nPendingOperation; }
    int GetLastOperation() const { return m_nLastOperation; }
    void ResetOperations() { m_nPendingOperation = m_nLastOperation = OpNone; }
    BOOL IsExtended() const { return m_nExtended != 0; }
    void SetExtended(BOOL bExtended);
    // The display's text as it stands.
    const CString& GetDisplayText() const { return m_sDisplay; }

    void Compute();
    void UpdateDisplay();
    // Applies what is pending, as equals would, so that the number shown is the result;
    // the popup's Enter and OK do this before they accept.
    void FinishEntry();
    // One key, by its command id, as a click or the keyboard gives it.
    void PressKey(UINT nID);

    // A number as the display writes it in a base.
    static CString FormatNumber(double x, int nDecimals, int nBase, char chSeparator);
    // Decimals of x worth showing: at most 12, trailing zeros not counted.
    static int SignificantDecimals(double x);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    void Digit(int nDigit);
    void DecimalPoint();
    void Backspace();
    void ChangeSign();
    void Clear();
    void ClearEntry();
    void BinaryOperation(int nOperation);
    void UnaryOperation(int nOperation);
    void Equals();
    void EnableKeys();

    CComboBox m_comboBase;
    COXBitmapButton m_buttons[kButtonCount];
    COXStatic m_display;
    int m_nExtended = 0;
    int m_nBase = BaseDecimal;
    CString m_sDisplay;
    double m_dValue = 0;
    double m_dEntry = 0;
    BOOL m_bEntering = FALSE;
    BOOL m_bDecimalPoint = FALSE;
    int m_nPendingOperation = OpNone;
    int m_nLastOperation = OpNone;
    int m_nErrorState = ErrorNone;
    char m_chDecimalSeparator = '.';
    int m_nDecimals = 0;
    HACCEL m_hAccel = nullptr;
};

class COXCalculatorPopup : public CWnd {
public:
    enum Result { Running = 0, Accepted = 1, Cancelled = 2 };

    COXCalculatorPopup();
    ~COXCalculatorPopup() override;

    using CWnd::Create;
    BOOL Create(CWnd* pOwner, HBRUSH hbrBackground = nullptr);
    // Shows the calculator at a placement code (0-7) around rectParent (the owner's window
    // when empty) and runs until the user accepts (TRUE) or leaves.
    BOOL Pick(double dValue, UINT nPlacement, CRect rectParent = CRect(), CSize offset = CSize(0, 0));
    double GetValue() const { return m_calculator.GetValue(); }
    // Where Pick would put the popup, or FALSE when it cannot be placed.
    BOOL PlacePopup(UINT nPlacement, CRect rectParent, CSize offset, CRect& rectPopup);

    COXCalculatorCtrl m_calculator;
    COXBitmapButton m_btnOK;
    COXBitmapButton m_btnCancel;

protected:
    void Layout();
    BOOL IsInside(HWND hWnd) const;

    afx_msg void OnOK();
    afx_msg void OnCancel();
    DECLARE_MESSAGE_MAP()

    int m_nResult = Running;
    CWnd* m_pOwner = nullptr;
    CRect m_rectPopup;
    CRect m_rectCalculator;
    CRect m_rectOK;
    CRect m_rectCancel;
};

class COXCalculatorEdit : public COXDropEdit<COXNumericEdit> {
    DECLARE_DYNCREATE(COXCalculatorEdit)
public:
    COXCalculatorEdit();
    ~COXCalculatorEdit() override;

    BOOL InitializeDropEdit() override;
    void OnDropButton() override;

    COXCalculatorPopup m_popup;
};
