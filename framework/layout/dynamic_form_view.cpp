/*
 * Implements a resizable form view. Layout starts on the first initial update, using the
 * template's design size, and ends in the destructor. The layout follows the view's scroll
 * position.
 */
#include "framework/layout/dynamic_form_view.h"

IMPLEMENT_DYNAMIC(cdxCDynamicFormView, CFormView)

BEGIN_MESSAGE_MAP(cdxCDynamicFormView, CFormView)
    ON_WM_PARENTNOTIFY()
    ON_DYNAMIC_LAYOUT_MESSAGES()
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

IMPLEMENT_DYNAMIC_LAYOUT_HANDLERS(cdxCDynamicFormView, CFormView)
