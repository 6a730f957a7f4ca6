// Views and bars made from dialog templates: the form view scrolls a dialog's controls
// inside a frame; the dialog bar docks them along an edge. Both exchange data with
// their controls as dialogs do and give the dialog keyboard to their controls.
#pragma once

#include "platform/mfc/control_bar.h"
#include "platform/mfc/hides_base_create.h"
#include "platform/mfc/view.h"

class CFormView : public CScrollView {
    DECLARE_DYNAMIC(CFormView)
protected:
    explicit CFormView(UINT nIDTemplate);
    explicit CFormView(LPCTSTR lpszTemplateName);

public:
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override;
    // The template's size, in pixels, that the view scrolls over.
    CSize GetTemplateSize() const { return m_sizeTemplate; }

    LPCTSTR m_lpszTemplateName;

protected:
    CSize m_sizeTemplate;
    HWND m_hWndFocus;
    BOOL CreateFromTemplate(CWnd* pParentWnd, CCreateContext* pContext);
    // Notes the control of the view that has the keyboard; FALSE when none has it.
    BOOL SaveFocusControl();
    // The noted control, while it can still take the keyboard.
    HWND FocusControlToRestore() const;

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
};

class CDialogBar : public CControlBar {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    ~CDialogBar() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
    virtual BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    AFX_HIDES_BASE_CREATE_END
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CSize m_sizeDefault;
};

namespace corvale::mfc {
// Creates a child dialog window from a template resource for pWnd, bound to it at
// birth; the window keeps the dialog manager's keyboard handling. FALSE without a
// template or a dialog manager; *pbWindowDestroyed then says whether the window was
// made and destroyed again (its object's PostNcDestroy has run).
BOOL CreateDialogChild(CWnd* pWnd, LPCTSTR lpszTemplateName, CWnd* pParentWnd, BOOL* pbWindowDestroyed = nullptr);
}  // namespace corvale::mfc
