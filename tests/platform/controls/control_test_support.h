// Shared pieces of the control tests: a parent window that records the notifications
// its controls send (WM_COMMAND and WM_NOTIFY, in order) and a fixture that leaves no
// window behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/api.h"
#include "platform/gdi/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_spy.h"

namespace corvale::controls::testing {

struct Notice {
    UINT message;  // WM_COMMAND or WM_NOTIFY
    int id;
    UINT code;
    bool operator==(const Notice&) const = default;
};

std::string Describe(const std::vector<Notice>& notices);

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Create(const char* cls, const char* text, DWORD style, RECT r, int id, DWORD exStyle = 0);
    // Answers the controls' NM_CUSTOMDRAW questions with the default, unrecorded, for tests
    // that do not look at painting.
    static void AnswerCustomDrawByDefault();
    void Pump();
    // The notifications one control sent, by code.
    std::vector<UINT> CodesFrom(int id) const;
    // Only its WM_COMMAND codes: buttons also send NM_CUSTOMDRAW whenever they paint.
    std::vector<UINT> CommandCodesFrom(int id) const;
    std::string Text(HWND hwnd) const;
    std::string ClipboardText() const;
    void SetClipboardText(const std::string& text) const;

    HWND m_parent = nullptr;

public:
    static std::vector<Notice> s_notices;
    // Messages other than WM_COMMAND/WM_NOTIFY the parent saw (for colour and draw requests).
    static std::vector<UINT> s_parentMessages;
    // Lets a test answer a parent message itself; returning true stops the default.
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> s_handler;
};

}  // namespace corvale::controls::testing
