// Property sheets of pages from in-memory templates: the first page opens, leaving a
// page checks its data, OK tells every opened page, Cancel leaves the data alone.
#include <gtest/gtest.h>

#include "platform/mfc/api.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/dialog_template_bytes.h"

namespace {

using corvale::mfc::testing::kFieldClass;
using corvale::mfc::testing::RegisterStandIns;
using corvale::mfc::testing::TemplateBytes;

constexpr int kValueId = 1201;

class CNumberPage : public CPropertyPage {
public:
    int m_value = 1;
    int okCalls = 0;
    int activations = 0;
    BOOL OnSetActive() override {
        ++activations;
        return CPropertyPage::OnSetActive();
    }
    void OnOK() override {
        ++okCalls;
        CPropertyPage::OnOK();
    }
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kValueId, m_value);
        DDV_MinMaxInt(pDX, m_value, 1, 5);
    }
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandIns();
        corvale::user::ResetAnswers();
        m_page.Item(kFieldClass, "", kValueId, WS_TABSTOP | WS_BORDER, 10, 10, 40, 12);
        m_first.SetTemplate(m_page.Data());
        m_second.SetTemplate(m_page.Data());
        m_sheet.AddPage(&m_first);
        m_sheet.AddPage(&m_second);
    }
    void TearDown() override { corvale::user::ResetAnswers(); }
    TemplateBytes m_page{"Page", 1, WS_CHILD | DS_CONTROL};
    CNumberPage m_first;
    CNumberPage m_second;
    CPropertySheet m_sheet{"Settings"};
};

TEST_F(PropertySheetTest, LeavingAPageWithABadValueKeepsItActive) {
    ASSERT_TRUE(m_sheet.Create());
    EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
    EXPECT_EQ(m_first.activations, 1);
    m_first.SetDlgItemText(kValueId, "9");
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    EXPECT_FALSE(m_sheet.SetActivePage(1));
    EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
    m_first.SetDlgItemText(kValueId, "4");
    EXPECT_TRUE(m_sheet.SetActivePage(1));
    EXPECT_EQ(m_first.m_value, 4);
    EXPECT_TRUE(m_second.IsWindowVisible());
    EXPECT_FALSE(m_first.IsWindowVisible());
    m_sheet.DestroyWindow();
}

TEST_F(PropertySheetTest, OkTellsEveryOpenedPageAndCancelTellsNone) {
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDOK, ""});
    EXPECT_EQ(m_sheet.DoModal(), IDOK);
    EXPECT_EQ(m_first.okCalls, 1);
    EXPECT_EQ(m_second.okCalls, 1) << "every page was made when the sheet opened";
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDCANCEL, ""});
    EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(m_first.okCalls, 1);
}

}  // namespace
