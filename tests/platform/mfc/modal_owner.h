// A modal window's owner for tests: a top-level window, the application's main window
// and active, so modal loops run as in the program; and Escape pressed once the next
// modal loop runs, when the keyboard is with the modal window.
#pragma once

#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"

namespace corvale::mfc::testing {

class ModalOwner {
public:
    explicit ModalOwner(const char* appName) : m_app(appName) {
        m_window.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr,
                          0);
        m_app.m_pMainWnd = &m_window;
        m_window.SetForegroundWindow();
    }
    ~ModalOwner() {
        m_app.m_pMainWnd = nullptr;
        m_window.DestroyWindow();
    }
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

    CWnd& Window() { return m_window; }

    // False when no timer could be set.
    static bool PressEscapeInTheNextLoop() {
        return ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
                   ::KillTimer(nullptr, id);
                   corvale::user::PressKey(VK_ESCAPE);
               }) != 0;
    }

private:
    CWinApp m_app;
    CWnd m_window;
};

}  // namespace corvale::mfc::testing
