// Dialog data exchange: values go out to the fields and come back parsed; a bad or
// out-of-range value tells the user with the framework's message and leaves the focus on
// the field; radio groups, lists and combos exchange on the real controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/controls/api.h"
#include "platform/mfc/api.h"
#include "platform/user/input.h"
#include "platform/user/test_answers.h"

namespace {

// The fields are placed at y = (id - 1000) × 20, so they sit at 20, 40, 60 and 80.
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
    // Each range or length check comes right after the exchange of its own member. m_count is
    // parsed but has no range check.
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
            // The fields are plain windows that only hold text, and they are found by their ids,
            // which are passed in the menu argument.
            HWND field = ::CreateWindowEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, (id - 1000) * 20,
                                          100, 18, m_form.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                          nullptr, nullptr);
            ASSERT_NE(field, nullptr);
        }
    }
    void TearDown() override {
        m_form.DestroyWindow();
        // This frees the temporary CWnd wrappers that the id lookups on the form create.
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

// The read-back accepts spaces around " 42 ", the exponent form "1e-1" for 0.1, and "10" at the
// upper bound of 1..10, and asks no question.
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

// "far-too-long" has 12 characters, above the limit of 8; "99999999999" is beyond the range of
// int; "-1" is refused for an unsigned field before any range check; 0 and 11 fall just outside
// 1..10.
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
        // Writing all members out first means only this case's field holds a bad value.
        ASSERT_TRUE(m_form.UpdateData(FALSE));
        UINT depthBefore = m_form.m_depth;
        SetField(c.field, c.text);
        // The failure shows one message box, and this queued OK answers it.
        corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
        EXPECT_FALSE(m_form.UpdateData(TRUE)) << c.text;
        ASSERT_EQ(corvale::user::ModalRecords().size(), 1u) << c.text;
        EXPECT_EQ(corvale::user::ModalRecords()[0].text, c.message);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(m_form.m_hWnd, c.field)) << "focus not on the field for " << c.text;
        // In depth cases the parsed value may already be stored before its range check refuses it,
        // so m_depth is compared only when another field is the bad one.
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

// The range check acts only on read-back, so writing an out-of-range member to its field asks
// nothing.
TEST_F(DataExchangeTest, OutOfRangeValueFromTheProgramIsShownNotRefused) {
    m_form.m_depth = 50;
    EXPECT_TRUE(m_form.UpdateData(FALSE));
    EXPECT_EQ(Field(kDepthId), "50");
    EXPECT_TRUE(corvale::user::ModalRecords().empty());
}

// Choice controls on the real buttons, lists and combos.
class ChoiceExchangeTest : public ::testing::Test {
protected:
    // 2001 to 2003 are the three radio buttons; 2004 is a check box that begins a new group.
    static constexpr int kRadioFirst = 2001;
    static constexpr int kAfterGroup = 2004;
    static constexpr int kList = 2010;
    static constexpr int kDropList = 2011;
    static constexpr int kDropDown = 2012;

    void SetUp() override {
        corvale::controls::RegisterAllControls();
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Choices", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
        const char* radios[] = {"Breadth first", "Depth first", "By priority"};
        for (int i = 0; i < 3; ++i) {
            // WS_GROUP on the first radio starts the group, and WS_GROUP on the check box ends it.
            DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0);
            Child("Button", radios[i], style, CRect(0, 20 * i, 150, 20 * i + 18), kRadioFirst + i);
        }
        // A checked box after the group must not count as a fourth choice.
        HWND box = Child("Button", "Follow links", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_GROUP,
                         CRect(0, 70, 150, 88), kAfterGroup);
        ::SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
        HWND list = Child("ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(200, 0, 350, 100), kList);
        HWND dropList = Child("ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(200, 120, 350, 250),
                              kDropList);
        HWND dropDown = Child("ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(200, 260, 350, 390),
                              kDropDown);
        // Each list gets the items in the same order: daily is 0, weekly is 1 and monthly is 2.
        for (const char* item : {"daily", "weekly", "monthly"}) {
            ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            ::SendMessage(dropList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            ::SendMessage(dropDown, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
    }
    // m_frame is not deleted here because a CFrameWnd deletes itself when its window is destroyed.
    void TearDown() override { m_frame->DestroyWindow(); }
    HWND Child(const char* className, const char* text, DWORD style, const CRect& rect, int id) {
        return ::CreateWindowEx(0, className, text, style, rect.left, rect.top, rect.Width(), rect.Height(),
                                m_frame->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                                nullptr);
    }
    HWND Item(int id) { return ::GetDlgItem(m_frame->GetSafeHwnd(), id); }
    CFrameWnd* m_frame = nullptr;
};

TEST_F(ChoiceExchangeTest, RadioGroupGoesOutAndComesBack) {
    // The read starts at -5, so a read-back that changed nothing would fail; the order 2, 0, 1
    // moves the check to a different button on every pass.
    for (int choice : {2, 0, 1}) {
        CDataExchange out(m_frame, FALSE);
        int value = choice;
        DDX_Radio(&out, kRadioFirst, value);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i == choice ? BST_CHECKED : BST_UNCHECKED, ::SendMessage(Item(kRadioFirst + i), BM_GETCHECK, 0, 0));
        CDataExchange back(m_frame, TRUE);
        int read = -5;
        DDX_Radio(&back, kRadioFirst, read);
        EXPECT_EQ(choice, read);
    }
    // No button checked reads as -1.
    CDataExchange clear(m_frame, FALSE);
    // Writing -1 unchecks all three buttons, and the read-back, started at 7, must give -1.
    int none = -1;
    DDX_Radio(&clear, kRadioFirst, none);
    CDataExchange back(m_frame, TRUE);
    int read = 7;
    DDX_Radio(&back, kRadioFirst, read);
    EXPECT_EQ(-1, read);
}

// Index 2 selects "monthly", and the string "weekly" selects index 1.
TEST_F(ChoiceExchangeTest, ListIndexAndString) {
    CDataExchange out(m_frame, FALSE);
    int index = 2;
    DDX_LBIndex(&out, kList, index);
    CString text;
    CDataExchange back(m_frame, TRUE);
    DDX_LBString(&back, kList, text);
    EXPECT_EQ(CString("monthly"), text);

    CString wanted = "weekly";
    DDX_LBString(&out, kList, wanted);
    int read = -1;
    DDX_LBIndex(&back, kList, read);
    EXPECT_EQ(1, read);

    // Nothing selected: no text, index -1.
    int none = -1;
    DDX_LBIndex(&out, kList, none);
    // "stale" must be replaced by empty text when nothing is selected.
    text = "stale";
    DDX_LBString(&back, kList, text);
    EXPECT_TRUE(text.IsEmpty());
    DDX_LBIndex(&back, kList, read);
    EXPECT_EQ(-1, read);
}

TEST_F(ChoiceExchangeTest, ComboIndexAndStrings) {
    CDataExchange out(m_frame, FALSE);
    CDataExchange back(m_frame, TRUE);
    int index = 1;
    DDX_CBIndex(&out, kDropList, index);
    CString text;
    DDX_CBString(&back, kDropList, text);
    EXPECT_EQ(CString("weekly"), text);

    CString wanted = "monthly";
    DDX_CBString(&out, kDropList, wanted);
    int read = -1;
    DDX_CBIndex(&back, kDropList, read);
    EXPECT_EQ(2, read);

    // A drop-down with an edit keeps a text that is not in its list.
    CString typed = "hourly";
    // Only the CBS_DROPDOWN combo has an edit that can hold "hourly", which is not in its list.
    DDX_CBString(&out, kDropDown, typed);
    CString readTyped;
    DDX_CBString(&back, kDropDown, readTyped);
    EXPECT_EQ(CString("hourly"), readTyped);

    // The exact form does not take "week" for "weekly".
    CString exact = "week";
    // "week" is a prefix of "weekly" but not an exact match, so nothing is selected and the edit
    // keeps the typed text; "daily" does match exactly and selects index 0.
    DDX_CBStringExact(&out, kDropDown, exact);
    CString readExact;
    DDX_CBStringExact(&back, kDropDown, readExact);
    EXPECT_EQ(CString("week"), readExact);
    CString listed = "daily";
    DDX_CBStringExact(&out, kDropDown, listed);
    DDX_CBIndex(&back, kDropDown, read);
    EXPECT_EQ(0, read);
}

}  // namespace
