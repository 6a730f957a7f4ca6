// The filter-word editor: the words as one multi-line text. The caller gives the text,
// shows the dialog and takes the text back on OK; the dialog reads and writes no file.
#pragma once

#include <afxwin.h>

#include "controls/chrome/button_st.h"
#include "framework/windows/base_dlg.h"

class CStopWordsDialog : public CBaseDlg {
public:
    explicit CStopWordsDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CString m_sText;
    CButtonST m_btnOk;
    CButtonST m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
