// Driving a modal dialog from inside its own loop: a hidden window gets a posted
// message before the dialog starts, and when the dialog's loop delivers it the test's
// steps run against the dialog as a person's would.
#pragma once

#include <functional>
#include <string>

#include "platform/mfc/api.h"

namespace corvale::mfc::testing {

class ModalDriver {
public:
    ModalDriver() {
        WNDCLASS wc{};
        if (!::GetClassInfo(nullptr, kClass, &wc)) {
            wc.lpfnWndProc = &Proc;
            wc.lpszClassName = kClass;
            ::RegisterClass(&wc);
        }
        m_hwnd = ::CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ::SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ModalDriver() { ::DestroyWindow(m_hwnd); }
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // `steps` run once the next modal loop is running; they get the dialog with the
    // caption, or NULL when none is open.
    void WhenOpen(const std::string& caption, std::function<void(HWND)> steps) {
        m_caption = caption;
        m_steps = std::move(steps);
        ::PostMessage(m_hwnd, WM_APP, 0, 0);
    }
    bool Ran() const { return m_ran; }
    HWND Window() const { return m_hwnd; }

private:
    static constexpr const char* kClass = "MfcTestModalDriver";
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_APP) {
            auto* self = reinterpret_cast<ModalDriver*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
            if (self && self->m_steps) {
                self->m_ran = true;
                auto steps = std::move(self->m_steps);
                self->m_steps = nullptr;
                HWND dialog = ::FindWindow("#32770", self->m_caption.c_str());
                steps(dialog);
                // A dialog that is not the expected one is closed, so a failing test ends.
                if (!dialog)
                    ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
            }
            return 0;
        }
        return ::DefWindowProc(hwnd, msg, wParam, lParam);
    }
    HWND m_hwnd = nullptr;
    std::string m_caption;
    std::function<void(HWND)> m_steps;
    bool m_ran = false;
};

// Presses a dialog's button as a click would.
inline void Press(HWND dialog, int id) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

inline std::string ItemText(HWND dialog, int id) {
    char buffer[1024] = {};
    ::GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

}  // namespace corvale::mfc::testing
