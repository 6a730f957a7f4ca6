// The input dialogs give their value on OK and keep the constructed results on Cancel.
#include "framework/windows/input_dlgs.h"

#include <gtest/gtest.h>

#include "platform/controls/common_controls.h"
#include "platform/core/clock.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/user/message_queue.h"

namespace {

// The string dialog is built from an in-memory template holding the edit with IDC_INPUT_STRING and
// the OK and Cancel buttons. The date dialog uses its resource IDD_INPUT_DATE instead.
class InputDlgsTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::controls::RegisterAllControls();
        m_template.Add("Edit", "", IDC_INPUT_STRING, WS_VISIBLE | WS_BORDER, 7, 7, 150, 14);
        m_template.Add("Button", "", IDOK, WS_VISIBLE, 80, 28, 36, 16);
        m_template.Add("Button", "", IDCANCEL, WS_VISIBLE, 120, 28, 36, 16);
    }
    void TearDown() override {
        corvale::user::PumpPending();
        corvale::clock::UseVirtualClock(false);
    }
    CWinApp m_app{"InputDlgsTest"};
    corvale::mfc::DialogTemplateBuilder m_template{"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 170, 50};
};

// Each pass builds a fresh dialog with "start" in the edit, types 0.8 and presses one button.
// m_strResult takes the edit text on OK and stays empty on Cancel.
TEST_F(InputDlgsTest, TextInputGivesTheEditTextOnOkOnly) {
    for (UINT button : {IDOK, IDCANCEL}) {
        CBaseInputStringDlg dlg("start", "Set Priority", 0);
        ASSERT_TRUE(dlg.CreateIndirect(m_template.Bytes().data()));
        CString caption, text;
        dlg.GetWindowText(caption);
        dlg.GetDlgItemText(IDC_INPUT_STRING, text);
        EXPECT_EQ(caption, "Set Priority");
        EXPECT_EQ(text, "start");
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDC_INPUT_STRING));
        dlg.SetDlgItemText(IDC_INPUT_STRING, "0.8");
        dlg.SendMessage(WM_COMMAND, button);
        EXPECT_EQ(dlg.m_strResult, button == IDOK ? "0.8" : "") << button;
        // The button may already have ended the window, so the dialog is destroyed only if the
        // handle is still set.
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
    }
}

TEST_F(InputDlgsTest, DateInputGivesThePickedTimeOnOkOnly) {
    const COleDateTime start(2024, 5, 17, 10, 30, 0);
    for (UINT button : {IDOK, IDCANCEL}) {
        CBaseInputDateDlg dlg(start, "Set Last Modified");
        ASSERT_TRUE(dlg.Create(IDD_INPUT_DATE));
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_EQ(caption, "Set Last Modified");
        SYSTEMTIME picked{};
        picked.wYear = 2025;
        picked.wMonth = 1;
        picked.wDay = 2;
        picked.wHour = 3;
        picked.wMinute = 4;
        picked.wSecond = 5;
        // GDT_VALID sets the picker to a real time that differs from start in every field, so the
        // results can only come from the picker.
        dlg.SendDlgItemMessage(IDC_INPUT_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&picked));
        dlg.SendMessage(WM_COMMAND, button);
        if (button == IDOK) {
            EXPECT_EQ(dlg.m_dtResult, COleDateTime(2025, 1, 2, 3, 4, 5));
            EXPECT_EQ(dlg.m_timeResult.GetYear(), 2025);
        } else {
            // The result is 0.0 here, not the start value passed to the constructor.
            EXPECT_EQ(dlg.m_dtResult.m_dt, 0.0) << "cancel keeps the constructed result";
        }
        if (dlg.m_hWnd)
            dlg.DestroyWindow();
    }
}

}  // namespace
