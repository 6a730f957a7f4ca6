// Shared pieces of the masked, IP and calendar tests: the edit tests' parent window, the
// locale profile put back after each test, beeps counted, and characters sent as
// WM_CHAR messages one byte each, as the keyboard delivers them.
#pragma once

#include <string>

#include "platform/core/locale_api.h"
#include "tests/toolkit/edits/edit_test_support.h"

namespace entry_testing {

class EntryTest : public edit_testing::EditTest {
protected:
    void SetUp() override {
        m_profile = corvale::CurrentLocaleProfile();
        EditTest::SetUp();
    }
    void TearDown() override {
        EditTest::TearDown();
        corvale::SetLocaleProfile(m_profile);
    }
    static size_t Beeps() { return corvale::user::RecordedBeeps().size(); }
    static CString TextOf(CWnd& wnd) {
        CString text;
        wnd.GetWindowText(text);
        return text;
    }
    static int Caret(CEdit& edit) { return Sel(edit).first; }
    static void Type(CWnd& wnd, const std::string& text) {
        for (char c : text)
            wnd.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    static void Key(CWnd& wnd, UINT vk) { wnd.SendMessage(WM_KEYDOWN, vk, 1); }

    corvale::LocaleProfile m_profile;
};

}  // namespace entry_testing
