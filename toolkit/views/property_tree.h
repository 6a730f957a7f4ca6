// The two children of the properties window below its toolbar: the property list, a
// multi-column tree that closes the window's in-place editor at the right moments, and
// the description pane that shows the selected property's name in bold and its text.
#pragma once

#include <memory>

#include "afxwin.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/views/tree_ctrl.h"

// What the property list needs of the window that owns it: ending the in-place edit of a
// value, keeping it (TRUE) or dropping it (FALSE).
class COXPropertyEditOwner {
public:
    virtual ~COXPropertyEditOwner() = default;
    virtual void FinishEdit(BOOL bSave) = 0;
};

// The frame skin of the application's current skin; without one, the classic skin, made
// on first need and kept in pClassicSkin.
COXFrameSkin* OXCurrentFrameSkin(std::unique_ptr<COXFrameSkin>& pClassicSkin);

class COXPropertyTree : public COXTreeCtrl {
    DECLARE_DYNAMIC(COXPropertyTree)
public:
    explicit COXPropertyTree(COXPropertyEditOwner* pOwner);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    COXPropertyEditOwner* m_pPropertiesWnd;
};

class COXPropertyDescriptionPane : public CWnd {
    DECLARE_DYNAMIC(COXPropertyDescriptionPane)
public:
    COXPropertyDescriptionPane();
    ~COXPropertyDescriptionPane() override;

    void SetDescription(LPCTSTR lpszName, LPCTSTR lpszDescription);
    const CString& GetName() const { return m_strName; }
    const CString& GetDescription() const { return m_strDescription; }
    CFont& GetTitleFont() { return m_fontTitle; }
    // The frame colours of the properties window it sits in; outside one, the
    // application's current skin, else the classic look.
    COXFrameSkin* GetFrameSkin();

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CFont m_fontTitle;
    CFont m_fontText;
    CString m_strDescription;
    CString m_strName;
    std::unique_ptr<COXFrameSkin> m_pClassicSkin;
};
