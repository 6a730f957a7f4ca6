// Shared pieces of the masked, IP and calendar tests: a parent window on the headless
// profile put back after each test, and keystrokes sent as the keyboard sends them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/clock.h"
#include "platform/core/locale_api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_box.h"
#include "platform/user/message_queue.h"

namespace entry_testing {

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetInputState();
        corvale::user::ResetBeeps();
        m_profile = corvale::CurrentLocaleProfile();
        ::InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Edits", WS_POPUP | WS_VISIBLE, 40, 40, 400, 200,
                                      nullptr, nullptr));
        Pump();
    }
    void TearDown() override {
        if (::IsWindow(m_parent.m_hWnd))
            m_parent.DestroyWindow();
        Pump();
        corvale::SetLocaleProfile(m_profile);
        corvale::user::ResetInputState();
    }
    static void Pump() { corvale::user::PumpUntil([] { return false; }, 200); }
    static size_t Beeps() { return corvale::user::RecordedBeeps().size(); }
    static CString TextOf(CWnd& wnd) {
        CString text;
        wnd.GetWindowText(text);
        return text;
    }
    static int Caret(CEdit& edit) {
        int start = 0, end = 0;
        edit.GetSel(start, end);
        return start;
    }
    // Characters as WM_CHAR messages, one a byte as the keyboard delivers them.
    static void Type(CWnd& wnd, const std::string& text) {
        for (char c : text)
            wnd.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    static void Key(CWnd& wnd, UINT vk) { wnd.SendMessage(WM_KEYDOWN, vk, 1); }

    CWnd m_parent;
    corvale::LocaleProfile m_profile;
};

}  // namespace entry_testing
