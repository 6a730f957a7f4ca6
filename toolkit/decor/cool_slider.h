// A trackbar with the flat look: its thumb outline and channel frame painted over the
// platform's own while the slider is neither hovered nor focused.
#pragma once

#include "toolkit/decor/cool_ctrl.h"

class COXCoolSliderCtrl : public COXCoolCtrl<CSliderCtrl> {
public:
    COXCoolSliderCtrl() = default;

    void SetHot(BOOL bHot) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
