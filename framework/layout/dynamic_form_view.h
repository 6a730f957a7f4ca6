// A resizable form view: its controls follow the view once it is larger than its
// design size; below it the view scrolls instead of squeezing them.
#pragma once

#include <afxext.h>
#include <afxwin.h>

#include "framework/layout/dynamic_wnd.h"

class cdxCDynamicFormView : public CFormView, public cdxCDynamicWnd {
    DECLARE_DYNAMIC(cdxCDynamicFormView)
public:
    explicit cdxCDynamicFormView(UINT nIDTemplate, int freedom = fdAll, UINT flags = flAntiFlicker);
    explicit cdxCDynamicFormView(LPCTSTR lpszTemplateName, int freedom = fdAll, UINT flags = flAntiFlicker);
    ~cdxCDynamicFormView() override;
    void OnInitialUpdate() override;
    BOOL DestroyWindow() override;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
