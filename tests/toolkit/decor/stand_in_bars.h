// Stand-in bars for the element-skin tests: plain windows that implement the small
// interfaces through which the skins read a bar, with every field open to the test.
#pragma once

#include <vector>

#include "afxext.h"
#include "afxwin.h"
#include "toolkit/decor/skin_clients.h"

namespace skin_test {

// A control bar window: registered class, child of the given parent.
template <typename Base>
BOOL CreateBarWindow(Base& bar, CWnd* pParent, const CRect& rect, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                     DWORD dwExStyle = 0) {
    // Uses a default class from AfxRegisterWndClass(0); rect is in the parent's client
    // coordinates, and the parent is passed by its handle.
    return bar.CreateEx(dwExStyle, AfxRegisterWndClass(0), "bar", dwStyle, rect.left, rect.top, rect.Width(),
                        rect.Height(), pParent->GetSafeHwnd(), nullptr);
}

// Serves COXSizeControlBarSkinClient from public fields, so a test sets the caption, button,
// pressed and expanded state directly and reads back what the skin writes.
class StandInSizeBar : public CControlBar, public COXSizeControlBarSkinClient {
public:
    // CControlBar declares this pure virtual, so the empty override lets the class be
    // instantiated.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    CControlBar* GetControlBar() override { return this; }
    DWORD GetSizeBarStyle() const override { return m_dwSizeStyle; }
    // These return references, so a skin can lay out the caption and button rectangles, and clear
    // LayoutPending, in the fields themselves.
    CRect& CaptionRect() override { return m_rectCaption; }
    CRect& CloseButtonRect() override { return m_rectClose; }
    CRect& ExpandButtonRect() override { return m_rectExpand; }
    BOOL& LayoutPending() override { return m_bLayoutPending; }
    int GetPressedButton() const override { return m_nPressed; }
    int GetExpandedState() const override { return m_nExpanded; }
    BOOL IsActive() const override { return m_bActive; }
    // Only counts the calls; nothing is drawn.
    void DrawBarBorders(CDC* /*pDC*/, CRect& /*rect*/) override { ++m_nBorderCalls; }
    BOOL CanExpand() override { return m_bCanExpand; }

    DWORD m_dwSizeStyle = 0;
    CRect m_rectCaption, m_rectClose, m_rectExpand;
    BOOL m_bLayoutPending = FALSE;
    int m_nPressed = 0;
    int m_nExpanded = 0;
    BOOL m_bActive = TRUE;
    BOOL m_bCanExpand = TRUE;
    int m_nBorderCalls = 0;
};

class StandInDockBar : public CWnd, public COXSizeDockBarSkinClient {
public:
    CWnd* GetDockBarWnd() override { return this; }
    BOOL HasSizeControlBars() override { return m_bHasSizeBars; }
    BOOL m_bHasSizeBars = FALSE;
};

// Not a window: the rectangle and kind are fixed at construction.
class StandInSplitter : public COXSplitterSkinClient {
public:
    StandInSplitter(const CRect& rect, int nKind) : m_rect(rect), m_nKind(nKind) {}
    CRect GetRect() const override { return m_rect; }
    int GetKind() const override { return m_nKind; }

private:
    CRect m_rect;
    int m_nKind;
};

}  // namespace skin_test
