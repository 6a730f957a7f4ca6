/*
 * Tests a button whose buddy label, a sibling under the same parent, shows the chosen font as
 * "size pt, face" and whose click opens a font dialog answered from a queue of test answers. The
 * fixture creates the button and a bare STATIC label under m_parent, and resets the queued answers
 * in both SetUp and TearDown so no answer leaks from one test to the next. The tests cover the
 * label text for several heights, the rules for choosing a buddy, a label that already has a font,
 * the dialog's OK and Cancel, and data exchange of font and colour.
 */
#include "toolkit/customize/font_picker_button.h"

#include "platform/user/test_answers.h"
#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;
using corvale::user::ModalKind;

// Both controls are children of m_parent, which the buddy checks require.
constexpr UINT kButtonId = 200, kLabelId = 201;

class FontPickerButtonTest : public CoolTest {
protected:
    void SetUp() override {
        CoolTest::SetUp();
        corvale::user::ResetAnswers();
        ASSERT_TRUE(m_button.Create("Font...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &m_parent,
                                    kButtonId));
        // A plain static control, as a dialog template makes it.
        m_hLabel = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 100, 10, 200, 30, m_parent.m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kLabelId)), nullptr, nullptr);
        ASSERT_NE(nullptr, m_hLabel);
    }
    void TearDown() override {
        corvale::user::ResetAnswers();
        CoolTest::TearDown();
    }
    CString LabelText() const {
        // Reads at most 127 characters; the expected labels are well within that.
        char text[128] = {};
        ::GetWindowTextA(m_hLabel, text, sizeof text);
        return text;
    }
    // Fills only the height, a normal weight and the face; lstrcpynA keeps the face within
    // LF_FACESIZE, terminator included.
    static LOGFONT Font(const char* face, int height) {
        LOGFONT lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
        return lf;
    }

    COXFontPickerButton m_button;
    HWND m_hLabel = nullptr;
};

// Heights of -16 and 16 give the same label, so the sign is ignored; 16 maps to 12 pt, 13 to 10 pt
// and 11 to 8 pt. GetFontHeight turns 120 tenths of a point back into -16.
TEST_F(FontPickerButtonTest, TheLabelReadsThePointSizeAndFace) {
    ASSERT_TRUE(m_button.SetBuddy(kLabelId));
    struct Case {
        int height;
        const char* text;
    } const cases[] = {{-16, "12 pt, Arial"}, {16, "12 pt, Arial"}, {-13, "10 pt, Arial"}, {-11, "8 pt, Arial"}};
    for (const Case& c : cases) {
        LOGFONT lf = Font("Arial", c.height);
        ASSERT_TRUE(m_button.SetBuddyLogFont(&lf));
        EXPECT_EQ(CString(c.text), LabelText()) << "height " << c.height;
    }
    EXPECT_EQ(-16, COXFontPickerButton::GetFontHeight(120));
    LOGFONT back{};
    ASSERT_TRUE(m_button.GetBuddyLogFont(&back));
    EXPECT_STREQ("Arial", back.lfFaceName);
}

// A control under another parent is rejected whether given by id or by window, and so is an id
// with no control; with no buddy set, the getters return nullptr and -1 and the setters fail.
TEST_F(FontPickerButtonTest, ABuddyMustShareTheButtonsParent) {
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_CHILD | WS_VISIBLE, CRect(0, 100, 200, 200),
                               &m_parent, 300));
    CStatic foreign;
    ASSERT_TRUE(foreign.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &other, 301));
    EXPECT_FALSE(m_button.SetBuddy(301u)) << "an id under another parent";
    EXPECT_FALSE(m_button.SetBuddy(&foreign)) << "a window under another parent";
    EXPECT_FALSE(m_button.SetBuddy(999u)) << "no such control";
    EXPECT_EQ(nullptr, m_button.GetBuddyFont());
    EXPECT_EQ(static_cast<COLORREF>(-1), m_button.GetBuddyTextColor());
    LOGFONT lf = Font("Arial", -16);
    EXPECT_FALSE(m_button.SetBuddyLogFont(&lf)) << "no buddy window";
    EXPECT_FALSE(m_button.SetBuddyTextColor(RGB(1, 2, 3)));
    foreign.DestroyWindow();
    other.DestroyWindow();
}

// A label that already has a font is described as soon as it becomes the buddy, before any font is
// set through the button.
TEST_F(FontPickerButtonTest, AControlWithAFontFillsTheLabelAtOnce) {
    LOGFONT lf = Font("Courier New", -16);
    CFont font;
    font.CreateFontIndirect(&lf);
    ::SendMessage(m_hLabel, WM_SETFONT, reinterpret_cast<WPARAM>(font.GetSafeHandle()), FALSE);
    ASSERT_TRUE(m_button.SetBuddy(kLabelId));
    EXPECT_EQ(CString("12 pt, Courier New"), LabelText());
}

TEST_F(FontPickerButtonTest, TheDialogsChoiceReachesTheLabelAndACancelChangesNothing) {
    ASSERT_TRUE(m_button.SetBuddy(kLabelId));
    LOGFONT lf = Font("Arial", -16);
    m_button.SetBuddyLogFont(&lf);
    m_button.SetBuddyTextColor(RGB(0, 0, 255));

    // A cancelled dialog still opens with the buddy's face, but the label, the colour and the font
    // stay as they were.
    corvale::user::QueueAnswer(ModalKind::FontDialog, {IDCANCEL, ""});
    corvale::user::ClickWindow(m_button.m_hWnd);
    Pump();
    ASSERT_FALSE(corvale::user::ModalRecords().empty()) << "the dialog opened";
    EXPECT_EQ("Arial", corvale::user::ModalRecords().back().text) << "it starts from the buddy's font";
    EXPECT_EQ(CString("12 pt, Arial"), LabelText());
    EXPECT_EQ(RGB(0, 0, 255), m_button.GetBuddyTextColor());
    LOGFONT now{};
    m_button.GetBuddyLogFont(&now);
    EXPECT_STREQ("Arial", now.lfFaceName);

    // The queued OK answer gives face, size, weight and colour, and all of them reach the label
    // and the button's getters.
    corvale::user::QueueAnswer(ModalKind::FontDialog, {IDOK, "Times New Roman,18,bold,#C00000"});
    corvale::user::ClickWindow(m_button.m_hWnd);
    Pump();
    EXPECT_EQ(CString("18 pt, Times New Roman"), LabelText());
    EXPECT_EQ(RGB(0xC0, 0, 0), m_button.GetBuddyTextColor());
    m_button.GetBuddyLogFont(&now);
    EXPECT_EQ(FW_BOLD, now.lfWeight);
}

TEST_F(FontPickerButtonTest, DataExchangeMovesFontAndColour) {
    ASSERT_TRUE(m_button.SetBuddy(kLabelId));
    LOGFONT lf = Font("Arial", -13);
    CFont font;
    font.CreateFontIndirect(&lf);
    COLORREF color = RGB(10, 20, 30);
    // Loading (FALSE) pushes the CFont and the colour into the button, which rewrites the label.
    CDataExchange load(&m_parent, FALSE);
    DDX_FontPickerFont(&load, kButtonId, font);
    DDX_FontPickerColor(&load, kButtonId, color);
    EXPECT_EQ(CString("10 pt, Arial"), LabelText());

    LOGFONT other = Font("Courier New", -20);
    m_button.SetBuddyLogFont(&other);
    m_button.SetBuddyTextColor(RGB(5, 6, 7));
    // Saving (TRUE) copies the buddy's current font and colour back into the CFont and the
    // COLORREF, replacing the values loaded earlier.
    CDataExchange save(&m_parent, TRUE);
    DDX_FontPickerFont(&save, kButtonId, font);
    DDX_FontPickerColor(&save, kButtonId, color);
    LOGFONT saved{};
    font.GetLogFont(&saved);
    EXPECT_STREQ("Courier New", saved.lfFaceName);
    EXPECT_EQ(-20, saved.lfHeight);
    EXPECT_EQ(RGB(5, 6, 7), color);
}

}  // namespace
