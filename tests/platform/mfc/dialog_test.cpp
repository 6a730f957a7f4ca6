// Dialogs from in-memory templates on the window system's dialog manager: data goes
// into the controls when the dialog opens, a failed check on OK keeps the dialog open
// with the focus on the field, and a good value ends it with the member set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/input.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/dialog_template_bytes.h"

namespace {

constexpr int kDepthId = 1101;
using corvale::mfc::testing::kFieldClass;
using corvale::mfc::testing::kPushClass;
using corvale::mfc::testing::RegisterStandIns;
using corvale::mfc::testing::TemplateBytes;

class CDepthDialog : public CDialog {
public:
    int m_depth = 3;
    int initDialogCalls = 0;
    BOOL OnInitDialog() override {
        ++initDialogCalls;
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kDepthId, m_depth);
        DDV_MinMaxInt(pDX, m_depth, 1, 9);
    }
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandIns();
        corvale::user::ResetAnswers();
        m_template.Item(kFieldClass, "", kDepthId, WS_TABSTOP | WS_BORDER, 10, 10, 60, 12);
        m_template.Item(kPushClass, "OK", IDOK, WS_TABSTOP, 10, 40, 50, 14);
    }
    void TearDown() override { corvale::user::ResetAnswers(); }
    CString Field(CDialog& dlg) {
        CString text;
        dlg.GetDlgItemText(kDepthId, text);
        return text;
    }
    TemplateBytes m_template{"Depth", 2, WS_POPUP | WS_CAPTION | WS_SYSMENU};
};

TEST_F(DialogTest, OpeningFillsTheControlsFromTheMembers) {
    CDepthDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Data()));
    EXPECT_EQ(dlg.initDialogCalls, 1);
    EXPECT_EQ(Field(dlg), "3");
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, "Depth");
    dlg.DestroyWindow();
}

TEST_F(DialogTest, FailedCheckKeepsTheDialogOpenWithTheFocusOnTheField) {
    CDepthDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(m_template.Data()));
    dlg.SetDlgItemText(kDepthId, "12");
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    EXPECT_EQ(corvale::user::ModalRecords()[0].text, "Please enter an integer between 1 and 9.");
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, kDepthId));
    EXPECT_EQ(dlg.m_depth, 12) << "the exchanged value stays for the program to see";
    dlg.DestroyWindow();
}

TEST_F(DialogTest, ModalDialogAnsweredOkEndsWithTheMemberSet) {
    CDepthDialog dlg;
    dlg.InitModalIndirect(m_template.Data());
    dlg.m_depth = 7;
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDOK, ""});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_depth, 7);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the modal dialog's window stayed";
}

TEST_F(DialogTest, ModalDialogAnsweredCancelEndsWithCancel) {
    CDepthDialog dlg;
    dlg.InitModalIndirect(m_template.Data());
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDCANCEL, ""});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
