#include "framework/layout/dynamic_form_view.h"

IMPLEMENT_DYNAMIC(cdxCDynamicFormView, CFormView)

BEGIN_MESSAGE_MAP(cdxCDynamicFormView, CFormView)
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_WM_PARENTNOTIFY()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

cdxCDynamicFormView::cdxCDynamicFormView(UINT nIDTemplate, int freedom, UINT flags)
    : CFormView(nIDTemplate), cdxCDynamicWnd(freedom, flags) {
    m_useScrollPos = true;
}

cdxCDynamicFormView::cdxCDynamicFormView(LPCTSTR lpszTemplateName, int freedom, UINT flags)
    : CFormView(lpszTemplateName), cdxCDynamicWnd(freedom, flags) {
    m_useScrollPos = true;
}

cdxCDynamicFormView::~cdxCDynamicFormView() { DoOnDestroy(); }

void cdxCDynamicFormView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    // A document's second initial update must not register the controls again.
    if (!IsWindow())
        DoOnCreate(this, GetTemplateSize());
}

BOOL cdxCDynamicFormView::DestroyWindow() {
    DoOnDestroy();
    return CFormView::DestroyWindow();
}

void cdxCDynamicFormView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    DoOnSize(nType, cx, cy);
}

void cdxCDynamicFormView::OnSizing(UINT fwSide, LPRECT pRect) {
    CFormView::OnSizing(fwSide, pRect);
    DoOnSizing(fwSide, pRect);
}

void cdxCDynamicFormView::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CFormView::OnGetMinMaxInfo(lpMMI);
    DoOnGetMinMaxInfo(lpMMI);
}

void cdxCDynamicFormView::OnTimer(UINT_PTR nIDEvent) {
    CFormView::OnTimer(nIDEvent);
    DoOnTimer(nIDEvent);
}

void cdxCDynamicFormView::OnParentNotify(UINT message, LPARAM lParam) {
    CFormView::OnParentNotify(message, lParam);
    DoOnParentNotify(message, lParam);
}

void cdxCDynamicFormView::OnDestroy() {
    DoOnDestroy();
    CFormView::OnDestroy();
}
