// Tip of the day: one tip at a time from "tips.txt" beside the program, the reading
// place kept between runs (and reset when the file changes), and the choice whether
// tips open at start-up.
#pragma once

#include <afxwin.h>

#include <memory>

#include "controls/chrome/button_st.h"
#include "framework/windows/base_dlg.h"

constexpr UINT IDD_TIP = 202;
constexpr UINT IDC_TIP_AREA = 1001;
constexpr UINT IDC_TIP_STARTUP = 1003;
constexpr UINT IDC_TIP_NEXT = 1011;
constexpr UINT IDC_TIP_TEXT = 1020;
constexpr UINT IDB_TIP_LIGHT = 110;
constexpr UINT IDI_NEXT = 504;

class CTipDlg : public CBaseDlg {
public:
    explicit CTipDlg(CWnd* pParent = nullptr);
    ~CTipDlg() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void GetNextTipString(CString& strNext);

    std::unique_ptr<CStdioFile> m_pStream;
    BOOL m_bStartup;
    CString m_strTip;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnNextTip();
    afx_msg void OnPaint();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    CButtonST m_btnClose;
    CButtonST m_btnNext;
};
