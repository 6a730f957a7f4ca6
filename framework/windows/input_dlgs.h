// The two small input dialogs of the framework: one line of text, and a date and time.
// On OK their result members hold the entered value; on Cancel they stay as made.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "controls/chrome/button_st.h"
#include "framework/windows/base_dlg.h"

constexpr UINT IDD_INPUT_DATE = 231;
constexpr UINT IDC_INPUT_STRING = 1208;
constexpr UINT IDC_INPUT_DATE = 1179;
constexpr UINT IDI_CLOSE_CANCEL = 160;
constexpr UINT IDI_SAVE_OK = 161;

class CBaseInputStringDlg : public CBaseDlg {
public:
    CBaseInputStringDlg(const CString& value, const CString& caption, UINT nIDTemplate, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { CBaseDlg::OnCancel(); }

    CString m_strCaption;
    CString m_strValue;
    CString m_strResult;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CButtonST m_btnOk;
    CButtonST m_btnCancel;
    CEdit m_edit;
};

class CBaseInputDateDlg : public CBaseDlg {
public:
    CBaseInputDateDlg(const COleDateTime& value, const CString& caption, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    COleDateTime m_dtValue;
    COleDateTime m_dtResult;
    CTime m_timeResult;
    CString m_strCaption;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CDateTimeCtrl m_picker;
    CButtonST m_btnOk;
    CButtonST m_btnCancel;
};

// A button of the framework's dialogs: a 16 x 16 icon, flat, with a tooltip.
void SetUpIconButton(CButtonST& button, UINT iconId, LPCTSTR tooltip);
// The OK and Cancel buttons of the small input dialogs.
void SetUpOkCancelButtons(CButtonST& ok, CButtonST& cancel);
