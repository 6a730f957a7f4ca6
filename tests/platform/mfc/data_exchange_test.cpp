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

TEST(FileDialogAnswerTest, RulesOfTheDialogApplyToTheScriptedName) {
    std::string folder = std::filesystem::temp_directory_path().string();
    std::string existing = folder + "/mfc-existing.xml";
    { std::ofstream(existing) << "x"; }
    struct Case {
        BOOL open;
        DWORD flags;
        const char* defExt;
        std::string answer;
        int messageAnswer;  // 0: no question expected
        BOOL ok;
        std::string result;
    } cases[] = {
        {TRUE, OFN_FILEMUSTEXIST, nullptr, existing, 0, TRUE, existing},
        {TRUE, OFN_FILEMUSTEXIST, nullptr, folder + "/mfc-missing.xml", IDOK, FALSE, ""},
        {FALSE, OFN_OVERWRITEPROMPT, nullptr, existing, IDNO, FALSE, ""},
        {FALSE, OFN_OVERWRITEPROMPT, nullptr, existing, IDYES, TRUE, existing},
        {FALSE, OFN_OVERWRITEPROMPT, "xml", folder + "/mfc-existing", IDYES, TRUE, existing},
        {FALSE, 0, "*.xml", folder + "/mfc-new", 0, TRUE, folder + "/mfc-new.xml"},
        // Open with the overwrite flag asks nothing: only saving replaces files.
        {TRUE, OFN_OVERWRITEPROMPT, nullptr, existing, 0, TRUE, existing},
    };
    for (const Case& c : cases) {
        corvale::user::ResetAnswers();
        if (c.messageAnswer)
            corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {c.messageAnswer, ""});
        char buffer[260] = {};
        OPENFILENAME ofn{};
        ofn.lStructSize = kOpenFileNameSize;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = sizeof buffer;
        ofn.Flags = c.flags;
        ofn.lpstrDefExt = c.defExt;
        EXPECT_EQ(corvale::mfc::ApplyFileDialogAnswer(&ofn, c.open, c.answer.c_str()), c.ok) << c.answer;
        EXPECT_EQ(corvale::user::ModalRecords().size(), c.messageAnswer ? 1u : 0u) << c.answer;
        if (c.ok) {
            EXPECT_EQ(std::string(buffer), c.result);
        }
    }
    std::remove(existing.c_str());
}

TEST(FileDialogAnswerTest, LongNameNeverOverrunsOrLeavesTheBufferUnterminated) {
    char buffer[16];
    std::memset(buffer, 'X', sizeof buffer);
    OPENFILENAME ofn{};
    ofn.lStructSize = kOpenFileNameSize;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 10;
    EXPECT_FALSE(corvale::mfc::ApplyFileDialogAnswer(&ofn, FALSE, "/a/much/longer/name.xml"));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    for (size_t i = 10; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], 'X') << "byte " << i << " past the buffer was written";
    // Exactly fitting: name and terminator.
    char exact[8];
    ofn.lpstrFile = exact;
    ofn.nMaxFile = sizeof exact;
    EXPECT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, FALSE, "/ab.xml"));
    EXPECT_STREQ(exact, "/ab.xml");
}

TEST(FileDialogAnswerTest, MultipleSelectionIsFolderThenNamesInEitherStyle) {
    char buffer[128];
    OPENFILENAME ofn{};
    ofn.lStructSize = kOpenFileNameSize;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, TRUE, "/data/a.csv\n/data/b.csv"));
    EXPECT_EQ(std::string(buffer, 19), std::string("/data\0a.csv\0b.csv\0\0", 19));
    ofn.Flags = OFN_ALLOWMULTISELECT;
    ASSERT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, TRUE, "/data/a.csv\n/data/b.csv"));
    EXPECT_STREQ(buffer, "/data a.csv b.csv");
    // A save dialog names one file even when asked for several.
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, FALSE, "/data/a.csv\n/data/b.csv"));
    EXPECT_STREQ(buffer, "/data/a.csv");
    // Without the flag only the first file is taken.
    ofn.Flags = OFN_EXPLORER;
    ASSERT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, TRUE, "/data/a.csv\n/data/b.csv"));
    EXPECT_STREQ(buffer, "/data/a.csv");
}

TEST(FileDialogAnswerTest, DialogObjectWalksAMultipleSelection) {
    corvale::user::ResetAnswers();
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY, "All Files (*.*)|*.*||");
    corvale::user::QueueAnswer(corvale::user::ModalKind::FileDialog, {IDOK, "/data/a.csv\n/data/b.csv"});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    POSITION pos = dialog.GetStartPosition();
    std::vector<std::string> names;
    while (pos)
        names.push_back(static_cast<LPCTSTR>(dialog.GetNextPathName(pos)));
    EXPECT_EQ(names, (std::vector<std::string>{"/data/a.csv", "/data/b.csv"}));
}

}  // namespace
