/*
 * Sets up the framework's flat icon buttons and runs two small modal inputs, a text field and a
 * date-time picker. Each dialog takes its caption and starting value in its constructor and shows
 * them in OnInitDialog. It copies the entered value into its result members only in OnOK, so the
 * members holding the starting value are left as given.
 */
#include "framework/windows/input_dlgs.h"

namespace {
// Date-time picker format: the full weekday and month names, then a 24-hour time with seconds.
constexpr const char* kDateFormat = "dddd : dd - MMMM - yyyy  ---  (HH : mm : ss)";
}

void SetUpIconButton(CButtonST& button, UINT iconId, LPCTSTR tooltip) {
    button.SetIcon(static_cast<int>(iconId), 16, 16, 0, 0, 0);
    button.SetFlat(TRUE);
    button.SetTooltipText(tooltip);
}

// Gives the OK and Cancel buttons their save and close icons and tooltips.
void SetUpOkCancelButtons(CButtonST& ok, CButtonST& cancel) {
    SetUpIconButton(ok, IDI_SAVE_OK, "Save and Close");
    SetUpIconButton(cancel, IDI_CLOSE_CANCEL, "Close without saving");
}

// ---- one line of text ----

CBaseInputStringDlg::CBaseInputStringDlg(const CString& value, const CString& caption, UINT nIDTemplate,
                                         CWnd* pParent)
    : CBaseDlg(nIDTemplate, pParent), m_strCaption(caption), m_strValue(value) {}

void CBaseInputStringDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_INPUT_STRING, m_edit);
}

BOOL CBaseInputStringDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    SetUpOkCancelButtons(m_btnOk, m_btnCancel);
    SetWindowText(m_strCaption);
    m_edit.SetWindowText(m_strValue);
    m_edit.SetFocus();
    return TRUE;
}

void CBaseInputStringDlg::OnOK() {
    // The text is read straight from the edit control rather than through data exchange;
    // m_strValue keeps the starting text.
    m_edit.GetWindowText(m_strResult);
    CBaseDlg::OnOK();
}

// ---- a date and time ----

CBaseInputDateDlg::CBaseInputDateDlg(const COleDateTime& value, const CString& caption, CWnd* pParent)
    : CBaseDlg(IDD_INPUT_DATE, pParent), m_dtValue(value), m_dtResult(0.0), m_strCaption(caption) {}

void CBaseInputDateDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_INPUT_DATE, m_picker);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CBaseInputDateDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    SetUpOkCancelButtons(m_btnOk, m_btnCancel);
    SetWindowText(m_strCaption);
    m_picker.SetFormat(kDateFormat);
    SYSTEMTIME time{};
    // A date that cannot be turned into a SYSTEMTIME leaves the picker at its own starting time.
    if (m_dtValue.GetAsSystemTime(time))
        m_picker.SetTime(&time);
    m_picker.SetFocus();
    return TRUE;
}

void CBaseInputDateDlg::OnOK() {
    SYSTEMTIME time{};
    // Both results change only when the picker holds a valid time, so a picker set to no date
    // leaves them as constructed, with m_dtResult at 0.0.
    if (m_picker.GetTime(&time) == GDT_VALID) {
        m_dtResult = COleDateTime(time);
        m_timeResult = CTime(time);
    }
    CBaseDlg::OnOK();
}
