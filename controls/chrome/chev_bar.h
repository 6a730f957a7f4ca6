// The main frame's rebar: a toolbar band too narrow for all its buttons shows a
// chevron, and pushing it opens a small popup with the buttons the band hides, whose
// commands reach the frame as if they came from the band.
#pragma once

#include "afxcmn.h"
#include "afxext.h"
#include "afxwin.h"

// The popup of hidden buttons.
class CChevDrop : public CWnd {
    DECLARE_DYNAMIC(CChevDrop)
public:
    static constexpr UINT kToolbarId = 59552;

    CChevDrop();
    ~CChevDrop() override;

    // Fills the popup with the buttons of `source` not wholly inside `visible` (the
    // source toolbar's coordinates) and shows it at `origin` (screen); FALSE, and
    // nothing shown, when no button is hidden.
    BOOL ShowPopup(CWnd* receiver, HWND source, const CRect& visible, CPoint origin);
    void HidePopup();
    CToolBarCtrl& GetToolBar() { return toolbar; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

private:
    CToolBarCtrl toolbar;
    CImageList images;
    HWND receiver = nullptr;
};

class CChevBar : public CReBar {
    DECLARE_DYNAMIC(CChevBar)
public:
    CChevBar();
    ~CChevBar() override;

    // A toolbar with an id other than -1 gets a band with a chevron, sized to the
    // whole toolbar; any other window a plain band.
    BOOL AddBar(CWnd* bar, UINT id, LPCTSTR text = nullptr, DWORD style = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
    CChevDrop* GetDrop() const { return drop; }

protected:
    afx_msg void OnChevronPushed(NMHDR* notify, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CChevDrop* drop = nullptr;
};
