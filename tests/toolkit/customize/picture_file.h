// Picture files the page tests choose: a small one-coloured 24-bit bitmap written to the
// temporary folder, and the customize pages' file picker as the user works it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afxwin.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "toolkit/customize/bmp_file_picker_combo.h"

namespace customize_test {

// Writes the bitmap under the temporary folder with the given file name; its path.
inline std::string WriteBitmapFile(const char* lpszName, int width, int height) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::vector<BYTE> bytes(54 + static_cast<size_t>(rowBytes) * height, 0x80);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(bytes.size());
    file.bfOffBits = 54;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::memcpy(bytes.data(), &file, 14);
    std::memcpy(bytes.data() + 14, &info, 40);
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + lpszName;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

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
