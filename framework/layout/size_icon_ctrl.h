// The size grip in the lower-right corner of a resizable window: a size-box scroll bar
// that paints the shared grip image and shows the diagonal sizing cursor, both hidden
// while its parent is maximised.
#pragma once

#include <afxwin.h>

#include "platform/mfc/hides_base_create.h"

class cdxCSizeIconCtrl : public CScrollBar {
    DECLARE_DYNAMIC(cdxCSizeIconCtrl)
public:
    // The one grip image of the program, made from a system bitmap with a mask colour.
    class AutoOEMImageList : public CImageList {
    public:
        AutoOEMImageList(UINT nBitmapId, COLORREF mask);
        CSize m_size{0, 0};
    };

    explicit cdxCSizeIconCtrl(bool hideIfMaximized = true) : m_hideIfMaximized(hideIfMaximized) {}
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParent, UINT id);
    AFX_HIDES_BASE_CREATE_END

    // The grip image and the sizing cursor, built once for the whole program (at
    // start-up, or by the first grip made).
    static void InitSharedResources();
    static void FreeSharedResources();
    static AutoOEMImageList* SharedImageList() { return s_pImageList; }
    static HCURSOR SharedCursor() { return s_hCursor; }

protected:
    bool IsHidden() const;
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    bool m_hideIfMaximized;
    static inline AutoOEMImageList* s_pImageList = nullptr;
    static inline HCURSOR s_hCursor = nullptr;
};
