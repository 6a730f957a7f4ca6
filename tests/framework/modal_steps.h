// Runs a test's steps inside the next modal loop: a hidden window gets a posted message
// before the loop starts, and when the loop delivers it the steps act on the dialog as
// a person would. Steps pump the dialog's messages themselves between actions.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>

namespace corvale::framework::testing {

class ModalSteps {
public:
    ModalSteps() {
        WNDCLASS wc{};
        if (!::GetClassInfo(nullptr, kClass, &wc)) {
            wc.lpfnWndProc = &Proc;
            wc.lpszClassName = kClass;
            ::RegisterClass(&wc);
        }
        m_hwnd = ::CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ::SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ModalSteps() { ::DestroyWindow(m_hwnd); }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // `steps` get the dialog with the caption (NULL when none is open).
    void WhenOpen(const std::string& caption, std::function<void(HWND)> steps) {
        m_caption = caption;
        m_steps = std::move(steps);
        ::PostMessage(m_hwnd, WM_APP, 0, 0);
    }
    bool Ran() const { return m_ran; }

    // Delivers what is queued, the dialog's keys through its dialog manager.
    static void Pump(HWND dialog) {
        MSG msg;
        for (int i = 0; i < 5000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (dialog && ::IsWindow(dialog) && ::IsDialogMessage(dialog, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }

private:
    static constexpr const char* kClass = "FrameworkTestModalSteps";
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_APP) {
            auto* self = reinterpret_cast<ModalSteps*>(::GetWindowLongPtr(hwnd, GWLP_USERDATA));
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

inline std::string ItemText(HWND dialog, int id) {
    char buffer[1024] = {};
    ::GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

// A control's rectangle in its dialog's client coordinates.
inline CRect ItemRect(HWND dialog, int id) {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace corvale::framework::testing
