// Shared pieces of the edit tests: a parent window on the headless screen, keystrokes
// delivered as a person types them, and the edit's text and selection read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_box.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"

namespace edit_testing {

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetSystemParameters();
        corvale::user::ResetInputState();
        corvale::user::ResetBeeps();
        ::InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Edits", WS_POPUP | WS_VISIBLE, 40, 40, 400, 300,
                                      nullptr, nullptr));
        Pump();
    }
    void TearDown() override {
        if (::IsWindow(m_parent.m_hWnd))
            m_parent.DestroyWindow();
        Pump();
        corvale::user::ResetInputState();
    }
    static void Pump() { corvale::user::PumpUntil([] { return false; }, 500); }
    static void Focus(CWnd& wnd) {
        wnd.SetFocus();
        Pump();
    }
    static void Type(const std::string& text) {
        corvale::user::TypeText(text);
        Pump();
    }
    static void Press(BYTE vk, unsigned modifiers = corvale::user::kNoModifier) {
        corvale::user::PressKey(vk, modifiers);
        Pump();
    }
    // One character typed into the focused edit; backspace through its key.
    static void Char(CWnd& /*focused*/, unsigned char ch) {
        if (ch == '\b')
            Press(VK_BACK);
        else
            Type(std::string(1, static_cast<char>(ch)));
    }
    static void ClickAt(CWnd& wnd, CPoint client) {
        corvale::user::ClickAt(wnd.m_hWnd, client);
        Pump();
    }
    static std::string Text(const CWnd& wnd) {
        CString text;
        wnd.GetWindowText(text);
        return std::string(text);
    }
    static std::pair<int, int> Sel(const CEdit& edit) {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return {start, end};
    }

    CWnd m_parent;
};

}  // namespace edit_testing
