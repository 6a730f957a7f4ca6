// An up-down control with the flat look; beside its edit it continues the edit's flat or
// hot border around itself.
#pragma once

#include "toolkit/decor/cool_ctrl.h"

class COXCoolSpinButtonCtrl : public COXCoolCtrl<CSpinButtonCtrl> {
public:
    COXCoolSpinButtonCtrl() = default;

    void SetHot(BOOL bHot) override;
    // Aligned to a buddy that is an edit.
    BOOL HasEditBuddy() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
