// Shared pieces of the editor tests: the library loaded as the program loads it, a
// parent window that keeps every notification it hears, and an editor window inside.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/module_api.h"
#include "platform/editor/scintilla_messages.h"
#include "platform/user/api.h"

namespace corvale::editor::testing {

constexpr int kEditorId = 1095;

// A copy of one SCNotification the parent received (the text pointer is not kept).
struct HeardNotification {
    UINT code;
    HWND from;
    UINT_PTR id;
    Sci_Position position;
    int modificationType;
    Sci_Position length;
    Sci_Position linesAdded;
    int margin;
    std::string text;
};

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageA(m_editor, message, wParam, lParam); }
    LRESULT SendText(UINT message, WPARAM wParam, const char* text) {
        return SendMessageA(m_editor, message, wParam, reinterpret_cast<LPARAM>(text));
    }
    void SetText(const std::string& text) { SendText(SCI_SETTEXT, 0, text.c_str()); }
    std::string Text();
    std::string SelectedText();
    // The notifications heard since the last call, with the given code (0: every one).
    std::vector<HeardNotification> Heard(UINT code = 0);
    void Pump();

    HMODULE m_library = nullptr;
    HWND m_parent = nullptr;
    HWND m_editor = nullptr;
};

// The folder of the built library.
std::string LibraryFolder();

}  // namespace corvale::editor::testing
