// The customize pages' picture-file picker as the user works it in the page tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/toolkit/customize/picture_file.h"
#include "toolkit/customize/bmp_file_picker_combo.h"

namespace customize_test {

// The picker's browse button pressed, the file dialog answered with the path.
inline void BrowseWithPicker(COXBMPFilePickerCombo& picker, const std::string& path) {
    ASSERT_TRUE(picker.IsButtonShown(2)) << "the browse button shows";
    CMFCToolBar* pToolbar = picker.GetToolbar();
    ASSERT_TRUE(pToolbar != nullptr && pToolbar->IsWindowVisible());
    ASSERT_GE(pToolbar->CommandToIndex(IDC_HISTORY_BROWSE), 0);
    corvale::user::QueueAnswer(corvale::user::ModalKind::FileDialog, corvale::user::ScriptedAnswer{IDOK, path});
    picker.SendMessage(WM_COMMAND, IDC_HISTORY_BROWSE, reinterpret_cast<LPARAM>(pToolbar->m_hWnd));
    corvale::user::PumpPending();
}

// The history a combo shows, newest first.
inline std::vector<std::string> HistoryOf(CComboBox& combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        entries.emplace_back(static_cast<LPCTSTR>(text));
    }
    return entries;
}

}  // namespace customize_test
