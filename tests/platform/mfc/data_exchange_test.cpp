// Dialog data exchange over plain text windows standing in for edits: values go out to
// the fields and come back parsed; a bad or out-of-range value tells the user with the
// framework's message and leaves the focus on the field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/input.h"
#include "platform/user/test_answers.h"

namespace {

constexpr int kNameId = 1001;
constexpr int kCountId = 1002;
constexpr int kDepthId = 1003;
constexpr int kRatioId = 1004;

class CFormWindow : public CWnd {
public:
    CString m_name = "site";
    int m_count = -3;
    UINT m_depth = 5;
    double m_ratio = 0.25;
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kNameId, m_name);
        DDV_MaxChars(pDX, m_name, 8);
        DDX_Text(pDX, kCountId, m_count);
        DDX_Text(pDX, kDepthId, m_depth);
        DDV_MinMaxUInt(pDX, m_depth, 1, 10);
        DDX_Text(pDX, kRatioId, m_ratio);
        DDV_MinMaxDouble(pDX, m_ratio, 0.0, 1.0);
    }
};

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        ASSERT_TRUE(m_form.CreateEx(0, nullptr, "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                                    nullptr, 0));
        for (int id : {kNameId, kCountId, kDepthId, kRatioId}) {
            HWND field = ::CreateWindowEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, (id - 1000) * 20,
                                          100, 18, m_form.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                          nullptr, nullptr);
            ASSERT_NE(field, nullptr);
        }
    }
    void TearDown() override {
        m_form.DestroyWindow();
        CWnd::DeleteTempMap();
        corvale::user::ResetAnswers();
    }
    void SetField(int id, const char* text) { ::SetWindowText(::GetDlgItem(m_form.m_hWnd, id), text); }
    CString Field(int id) {
        CString text;
        m_form.GetDlgItemText(id, text);
        return text;
    }
    CFormWindow m_form;
};

TEST_F(DataExchangeTest, ValuesGoOutAndComeBackParsed) {
    ASSERT_TRUE(m_form.UpdateData(FALSE));
    EXPECT_EQ(Field(kNameId), "site");
    EXPECT_EQ(Field(kCountId), "-3");
    EXPECT_EQ(Field(kDepthId), "5");
    EXPECT_EQ(Field(kRatioId), "0.25");
    SetField(kNameId, "crawl");
    SetField(kCountId, " 42 ");
    SetField(kDepthId, "10");
    SetField(kRatioId, "1e-1");
    ASSERT_TRUE(m_form.UpdateData(TRUE));
    EXPECT_EQ(m_form.m_name, "crawl");
    EXPECT_EQ(m_form.m_count, 42);
    EXPECT_EQ(m_form.m_depth, 10u);
    EXPECT_DOUBLE_EQ(m_form.m_ratio, 0.1);
    EXPECT_TRUE(corvale::user::ModalRecords().empty());
}

TEST_F(DataExchangeTest, BadValueTellsTheUserAndKeepsTheFocusOnItsField) {
    struct Case {
        int field;
        const char* text;
        const char* message;
    } cases[] = {
        {kNameId, "far-too-long", "Please enter no more than 8 characters."},
        {kCountId, "12abc", "Please enter an integer."},
        {kCountId, "99999999999", "Please enter an integer."},
        {kDepthId, "-1", "Please enter a positive integer."},
        {kDepthId, "11", "Please enter an integer between 1 and 10."},
        {kDepthId, "0", "Please enter an integer between 1 and 10."},
        {kRatioId, "half", "Please enter a number."},
        {kRatioId, "1.5", "Please enter a number between 0 and 1."},
    };
    for (const Case& c : cases) {
        corvale::user::ResetAnswers();
        ASSERT_TRUE(m_form.UpdateData(FALSE));
        UINT depthBefore = m_form.m_depth;
        SetField(c.field, c.text);
        corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
        EXPECT_FALSE(m_form.UpdateData(TRUE)) << c.text;
        ASSERT_EQ(corvale::user::ModalRecords().size(), 1u) << c.text;
        EXPECT_EQ(corvale::user::ModalRecords()[0].text, c.message);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(m_form.m_hWnd, c.field)) << "focus not on the field for " << c.text;
        if (c.field != kDepthId) {
            EXPECT_EQ(m_form.m_depth, depthBefore);
        }
        // Put the field back for the next case.
        m_form.m_name = "site";
        m_form.m_count = -3;
        m_form.m_depth = 5;
        m_form.m_ratio = 0.25;
    }
}

TEST_F(DataExchangeTest, OutOfRangeValueFromTheProgramIsShownNotRefused) {
    m_form.m_depth = 50;
    EXPECT_TRUE(m_form.UpdateData(FALSE));
    EXPECT_EQ(Field(kDepthId), "50");
    EXPECT_TRUE(corvale::user::ModalRecords().empty());
}

}  // namespace
