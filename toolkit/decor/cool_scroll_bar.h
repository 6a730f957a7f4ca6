// A scroll bar control with the flat look: arrow boxes and thumb painted over the
// platform's own while the bar is neither hovered nor focused.
#pragma once

#include "toolkit/decor/cool_ctrl.h"

class COXCoolScrollBar : public COXCoolCtrl<CScrollBar> {
public:
    COXCoolScrollBar() = default;

    void SetHot(BOOL bHot) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
