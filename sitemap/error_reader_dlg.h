// The viewer of the newest exception report of the user's temporary folder: its whole
// text, read once when the viewer opens, or "No file" when there is none.
#pragma once

#include <afxwin.h>

#include "controls/chrome/button_st.h"
#include "framework/windows/base_dlg.h"

class CErrorReaderDlg : public CBaseDlg {
public:
    explicit CErrorReaderDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    // The newest report's path, or empty when the folder holds none.
    static CString FindNewestReport();

    CButtonST m_btnClose;
    CEdit m_editReport;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
