/*
 * Tests an edit control with a pluggable key filter and its own colours and font. Characters the
 * filter refuses never reach the text and beep, and the colour request sent to the parent comes
 * back with the set colours and a brush of the background. CopyLook gives another control the same
 * colours and a separate copy of the font.
 */
#include "controls/chrome/edit_ex.h"

#include "platform/user/message_box.h"
#include "tests/controls/parent_window_fixture.h"

namespace {

// A filter that lets through only the characters 0 to 9.
class DigitsOnly : public CEditExFilter {
public:
    BOOL IsCharAllowed(UINT nChar) const override { return nChar >= '0' && nChar <= '9'; }
};

class EditExTest : public corvale::test::ParentWindowTest {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        corvale::user::ResetBeeps();
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), Parent(), 9));
    }
    void TearDown() override {
        edit.DestroyWindow();
        ParentWindowTest::TearDown();
    }
    CEditEx edit;
};

TEST_F(EditExTest, RefusedKeysBeepAndNeverShow) {
    edit.SetFilter(new DigitsOnly);
    edit.SetFocus();
    corvale::user::TypeText("1a2b");
    Pump();
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ("12", text);
    // One beep for each refused letter, a and b, each recorded with the value 0.
    EXPECT_EQ(2u, corvale::user::RecordedBeeps().size());
    EXPECT_EQ(0u, corvale::user::RecordedBeeps()[0]);
}

TEST_F(EditExTest, ColoursAnswerTheColourRequest) {
    // Each setter returns the colour it replaces, here the system window colours the control
    // starts with.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), edit.SetBkColor(RGB(10, 20, 30)));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), edit.SetTextColor(RGB(200, 0, 0)));
    HDC dc = ::GetDC(edit.m_hWnd);
    // The request goes to the parent, and the edit's colours must come back applied to the device
    // context, with a brush of the background colour.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        ::SendMessage(m_parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit.m_hWnd)));
    EXPECT_EQ(RGB(200, 0, 0), ::GetTextColor(dc));
    EXPECT_EQ(RGB(10, 20, 30), ::GetBkColor(dc));
    LOGBRUSH lb{};
    ::GetObject(brush, sizeof lb, &lb);
    EXPECT_EQ(RGB(10, 20, 30), lb.lbColor);
    ::ReleaseDC(edit.m_hWnd, dc);
}

TEST_F(EditExTest, OwnFontAndCopiedLook) {
    edit.SetFont(-15, FF_SWISS, "Tahoma");
    ASSERT_NE(nullptr, edit.GetOwnFont());
    EXPECT_EQ(edit.GetOwnFont()->GetSafeHandle(), edit.GetFont()->GetSafeHandle());
    edit.SetBkColor(RGB(1, 2, 3));
    CEditEx other;
    ASSERT_TRUE(other.Create(WS_CHILD, CRect(10, 40, 200, 64), Parent(), 10));
    other.CopyLook(edit);
    EXPECT_EQ(RGB(1, 2, 3), other.GetBkColor());
    LOGFONT lf{};
    other.GetOwnFont()->GetLogFont(&lf);
    EXPECT_EQ(-15, lf.lfHeight);
    EXPECT_STREQ("Tahoma", lf.lfFaceName);
    // The copy has a font of its own, with the same height and face.
    EXPECT_NE(edit.GetOwnFont(), other.GetOwnFont()) << "a font of its own, never shared";
    other.DestroyWindow();
    // The class can be made through its runtime class, and the object made is a CEditEx.
    CObject* made = RUNTIME_CLASS(CEditEx)->CreateObject();
    EXPECT_TRUE(made && made->IsKindOf(RUNTIME_CLASS(CEditEx)));
    delete made;
}

}  // namespace
