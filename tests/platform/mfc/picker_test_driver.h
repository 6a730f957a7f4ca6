// Driving a picker dialog as a person would while its modal loop runs: a hidden
// window gets a posted message before the dialog opens; when the loop delivers it,
// the test's script finds the dialog and works it with injected clicks and keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/controls/api.h"
#include "platform/gdi/api.h"
#include "platform/core/clock.h"
#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"

namespace corvale::mfc::testing {

class PickerDriver {
public:
    using Script = std::function<void(HWND dialog)>;

    // Runs `script` inside the next modal loop, on the dialog captioned `caption`.
    PickerDriver(const char* caption, Script script) : m_caption(caption), m_script(std::move(script)) {
        WNDCLASSA wc{};
        if (!GetClassInfoA(nullptr, kClass, &wc)) {
            wc.lpfnWndProc = &PickerDriver::Proc;
            wc.lpszClassName = kClass;
            RegisterClassA(&wc);
        }
        m_window = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        PostMessageA(m_window, WM_APP, 0, 0);
    }
    ~PickerDriver() { DestroyWindow(m_window); }
    PickerDriver(const PickerDriver&) = delete;
    PickerDriver& operator=(const PickerDriver&) = delete;

    bool Ran() const { return m_ran; }

private:
    static constexpr const char* kClass = "PickerTestDriver";
    static constexpr int kMaxTries = 8;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<PickerDriver*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (msg != WM_APP || !self)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        HWND dialog = FindWindowA("#32770", self->m_caption.c_str());
        if (!dialog) {
            // The loop may deliver this before the dialog shows: look again, a bounded
            // number of times.
            if (++self->m_tries < kMaxTries)
                PostMessageA(hwnd, WM_APP, 0, 0);
            else
                ADD_FAILURE() << "no dialog captioned " << self->m_caption;
            return 0;
        }
        self->m_ran = true;
        self->m_script(dialog);
        // A script that failed half-way must not leave the test waiting on the dialog.
        if (IsWindow(dialog) && IsWindowVisible(dialog))
            EndDialog(dialog, IDABORT);
        return 0;
    }

    std::string m_caption;
    Script m_script;
    HWND m_window = nullptr;
    int m_tries = 0;
    bool m_ran = false;
};

// Hands on everything waiting, keys going through the dialog's own navigation.
inline void PumpDialog(HWND dialog) {
    MSG msg;
    for (int guard = 0; guard < 20000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

inline void Click(HWND dialog, HWND control, POINT at) {
    corvale::user::ClickAt(control, at);
    PumpDialog(dialog);
}

inline void ClickControl(HWND dialog, HWND control) {
    corvale::user::ClickWindow(control);
    PumpDialog(dialog);
}

inline void Press(HWND dialog, BYTE key, unsigned modifiers = corvale::user::kNoModifier) {
    corvale::user::PressKey(key, modifiers);
    PumpDialog(dialog);
}

// Puts the focus in a field with its text selected, then types over it.
inline void TypeInto(HWND dialog, HWND field, const std::string& text) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    SendMessageA(field, EM_SETSEL, 0, -1);
    corvale::user::TypeText(text);
    PumpDialog(dialog);
}

inline std::string TextOf(HWND hwnd) {
    char text[256] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// What a hook procedure was shown: how often WM_INITDIALOG came, with which record,
// and how many commands followed.
struct HookSeen {
    int initDialogs = 0;
    LPARAM initParam = 0;
    int commands = 0;
};
inline HookSeen g_hookSeen;

inline UINT_PTR CALLBACK RecordingHook(HWND, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        ++g_hookSeen.initDialogs;
        g_hookSeen.initParam = lParam;
        return TRUE;
    }
    if (msg == WM_COMMAND)
        ++g_hookSeen.commands;
    return 0;
}

// Every test starts with no input held, no answers queued and the clock standing.
class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetInputState();
        corvale::user::ResetAnswers();
    }
    void TearDown() override {
        corvale::user::ResetAnswers();
        corvale::clock::UseVirtualClock(false);
    }
};

}  // namespace corvale::mfc::testing
