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

    DECLARE_DYNAMIC_LAYOUT_HANDLERS()
    DECLARE_MESSAGE_MAP()
};
