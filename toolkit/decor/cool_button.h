// A push button, check box or radio button that looks flat until it is hot: the platform
// paints it first, then the flat look is painted over its 3-D parts.
#pragma once

#include "toolkit/decor/cool_ctrl.h"

class COXCoolButton : public COXCoolCtrl<CButton> {
public:
    COXCoolButton() = default;

    void SetHot(BOOL bHot) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    BOOL IsRadioButton() const;
    void Repaint() { Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }
};
