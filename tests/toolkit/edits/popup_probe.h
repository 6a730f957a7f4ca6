// A window that runs a test's step from inside a picker's own message loop, as the user
// would act there while the picker is open.
#pragma once

#include <functional>
#include <utility>

#include "afxwin.h"

namespace popup_testing {

class PopupProbe : public CWnd {
public:
    static constexpr UINT kStepMessage = WM_APP + 43;

    std::function<void()> m_step;
    void Post(std::function<void()> step) {
        m_step = std::move(step);
        PostMessage(kStepMessage);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kStepMessage) {
            if (m_step)
                m_step();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace popup_testing
