/*
 * Exercises the four-field IP address control: the address macros, setting, clearing and reading
 * the address, typing into its child edit fields, per-field ranges, focus moves, and the notices
 * its parent gets. SetUp creates the control and a plain edit whose only job is to take the focus
 * away. Taking the focus away ends editing of the current field, and that is when the control
 * clamps the field and reports it. The handler in s_handler captures nothing, so it records each
 * IPN_FIELDCHANGED through the static members, which SetUp resets for every test. When s_answer is
 * set, the handler writes it back into the notification so the control takes it as the field's new
 * value.
 */
#include "platform/controls/ip_address.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

constexpr int kId = 12;
// The id of the plain edit that the tests focus to end editing of the IP control.
constexpr int kOtherId = 13;

// One IPN_FIELDCHANGED as recorded: the field index (0 to 3) and the value reported. The defaulted
// == lets a whole recorded sequence be compared in one expectation.
struct FieldChange {
    int field;
    int value;
    bool operator==(const FieldChange&) const = default;
};

class IpAddressTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        s_changes.clear();
        s_answer = kNoAnswer;
        // Only IPN_FIELDCHANGED is recorded. A test that sets s_answer has it written into iValue,
        // and the control reads that value back after the notice to set the field.
        s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            // The header is checked first because only IPN_FIELDCHANGED carries an NMIPADDRESS
            // behind its NMHDR.
            if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == IPN_FIELDCHANGED) {
                NMIPADDRESS* info = reinterpret_cast<NMIPADDRESS*>(lParam);
                s_changes.push_back(FieldChange{info->iField, info->iValue});
                if (s_answer != kNoAnswer)
                    info->iValue = s_answer;
            }
            return false;
        };
        m_ip = Create(WC_IPADDRESS, "", WS_TABSTOP, RECT{10, 10, 170, 34}, kId, WS_EX_CLIENTEDGE);
        m_other = Create(WC_EDIT, "", WS_TABSTOP, RECT{10, 50, 170, 74}, kOtherId);
    }

    // The fields are the control's child windows with ids 1 to 4, so index 0 is the leftmost
    // field.
    HWND Field(int index) const { return GetDlgItem(m_ip, index + 1); }
    // Joins the four field texts with '|'. A cleared control reads "|||", and a partly typed one
    // shows which fields are still empty.
    std::string Fields() const {
        return Text(Field(0)) + "|" + Text(Field(1)) + "|" + Text(Field(2)) + "|" + Text(Field(3));
    }
    // The sentinel shows whether IPM_GETADDRESS wrote the address. The message's result, the
    // number of non-blank fields, goes to filled when the caller asks for it.
    DWORD Address(LRESULT* filled = nullptr) const {
        DWORD address = 0xDEADBEEF;
        LRESULT count = SendMessageA(m_ip, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address));
        if (filled)
            *filled = count;
        return address;
    }
    // Focuses the control so the typed characters reach one of its fields. It pumps messages
    // before and after, so the focus change and every keystroke are handled before the test reads
    // any state.
    void TypeInto(const std::string& text) {
        SetFocus(m_ip);
        Pump();
        user::TypeText(text);
        Pump();
    }

    HWND m_ip = nullptr;
    HWND m_other = nullptr;
    // -100 is outside the 0 to 255 field values and differs from -1, which a test uses to blank a
    // field. It therefore marks "leave the value alone".
    static constexpr int kNoAnswer = -100;
    static std::vector<FieldChange> s_changes;
    static int s_answer;
};

std::vector<FieldChange> IpAddressTest::s_changes;
int IpAddressTest::s_answer = IpAddressTest::kNoAnswer;

TEST_F(IpAddressTest, AddressMacrosPackTheFirstFieldHighest) {
    LPARAM address = MAKEIPADDRESS(192, 168, 1, 20);
    // 192 = 0xC0 goes in the top byte, then 168 = 0xA8, 1 = 0x01 and 20 = 0x14, giving 0xC0A80114.
    EXPECT_EQ(static_cast<DWORD>(address), 0xC0A80114u);
    EXPECT_EQ(FIRST_IPADDRESS(address), 192u);
    EXPECT_EQ(SECOND_IPADDRESS(address), 168u);
    EXPECT_EQ(THIRD_IPADDRESS(address), 1u);
    EXPECT_EQ(FOURTH_IPADDRESS(address), 20u);
    // MAKEIPRANGE puts the low bound in the low byte and the high bound above it: 10 = 0x0A and
    // 200 = 0xC8 give 0xC80A.
    EXPECT_EQ(MAKEIPRANGE(10, 200), 0xC80A);
}

TEST_F(IpAddressTest, SetAndGetAddressRoundTrip) {
    const DWORD cases[] = {0xC0A80114u, 0u, 0xFFFFFFFFu, 0x0A000001u};
    for (DWORD address : cases) {
        SendMessageA(m_ip, IPM_SETADDRESS, 0, static_cast<LPARAM>(address));
        LRESULT filled = 0;
        EXPECT_EQ(Address(&filled), address);
        EXPECT_EQ(filled, 4) << "every field is set";
        EXPECT_FALSE(SendMessageA(m_ip, IPM_ISBLANK, 0, 0));
    }
    SendMessageA(m_ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 20));
    EXPECT_EQ(Fields(), "192|168|1|20");
}

TEST_F(IpAddressTest, ClearedAddressIsBlankAndCountsNoFields) {
    SendMessageA(m_ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(1, 2, 3, 4));
    SendMessageA(m_ip, IPM_CLEARADDRESS, 0, 0);
    EXPECT_TRUE(SendMessageA(m_ip, IPM_ISBLANK, 0, 0));
    LRESULT filled = -1;
    EXPECT_EQ(Address(&filled), 0u);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(Fields(), "|||");
}

TEST_F(IpAddressTest, TypingDotsAndDigitsFillsTheFields) {
    struct Case {
        const char* typed;
        const char* fields;
        int filled;
    };
    // A dot moves to the next field, and a third digit moves on by itself, so "192168001002" gives
    // 192, 168, 1 and 2, with the leading zeros dropped. A dot typed in a still-empty field is
    // ignored ("1..2"), letters are dropped, and 300 becomes 255.
    const Case cases[] = {
        {"10.0.0.1", "10|0|0|1", 4},
        {"192168001002", "192|168|1|2", 4},
        {"1..2", "1|2||", 2},
        {"7", "7|||", 1},
        {"1a2", "12|||", 1},
        {"300.1", "255|1||", 2},
    };
    for (const Case& c : cases) {
        SendMessageA(m_ip, IPM_CLEARADDRESS, 0, 0);
        TypeInto(c.typed);
        // Leaving the control lets it clamp and tidy the field still being edited before the
        // fields are read.
        SetFocus(m_other);
        Pump();
        LRESULT filled = 0;
        // Only the count of filled fields is used here; the returned address is not checked.
        Address(&filled);
        EXPECT_EQ(Fields(), c.fields) << "typed " << c.typed;
        EXPECT_EQ(filled, c.filled) << "typed " << c.typed;
    }
}

// Three digits fill field 0 and move the focus to field 1. Leaving field 0 is what clamps 300 to
// 255 and sends the single IPN_FIELDCHANGED {0, 255}.
TEST_F(IpAddressTest, LeavingAnEditedFieldClampsItAndTellsTheParent) {
    TypeInto("300");
    std::vector<FieldChange> expected{{0, 255}};
    EXPECT_EQ(s_changes, expected) << "three digits move on, and the field left is reported";
    EXPECT_EQ(GetFocus(), Field(1));
    EXPECT_EQ(Text(Field(0)), "255");
}

TEST_F(IpAddressTest, FieldRangesBoundTheValues) {
    // IPM_SETRANGE takes the field index (0 to 3) in wParam and a MAKEIPRANGE pair in lParam.
    // Index 4 and a low bound above the high one are refused, and the refused range is not
    // applied: field 2 later accepts 2.
    EXPECT_TRUE(SendMessageA(m_ip, IPM_SETRANGE, 1, MAKEIPRANGE(10, 20)));
    EXPECT_FALSE(SendMessageA(m_ip, IPM_SETRANGE, 4, MAKEIPRANGE(10, 20))) << "there are four fields";
    EXPECT_FALSE(SendMessageA(m_ip, IPM_SETRANGE, 2, MAKEIPRANGE(20, 10))) << "low above high";
    // Field 1 gets 5, below its range of 10 to 20, so it is raised to 10 when left. The last dot
    // moves into field 3, which is left blank, so it is neither filled nor reported.
    TypeInto("1.5.2.");
    SetFocus(m_other);
    Pump();
    EXPECT_EQ(Fields(), "1|10|2|");
    std::vector<FieldChange> expected{{0, 1}, {1, 10}, {2, 2}};
    EXPECT_EQ(s_changes, expected);
}

TEST_F(IpAddressTest, ParentMayChangeTheValueOfAFieldLeft) {
    // The parent's answer replaces the value of the field being left, so 99 becomes 7.
    s_answer = 7;
    TypeInto("99.");
    EXPECT_EQ(Text(Field(0)), "7");
    // An answer of -1 asks the control to blank the field instead.
    s_answer = -1;
    TypeInto("5.");
    EXPECT_EQ(Text(Field(0)), "") << "-1 leaves the field blank";
}

TEST_F(IpAddressTest, BackspaceAndLeftArrowAtAFieldStartGoBack) {
    TypeInto("12.");
    EXPECT_EQ(GetFocus(), Field(1));
    // Backspace in the still-empty field 1 moves back to field 0 instead of deleting anything.
    user::PressKey(VK_BACK);
    Pump();
    EXPECT_EQ(GetFocus(), Field(0));
    // This Backspace deletes the 2 of "12". That only works because the caret was placed at the
    // end of field 0 when the field got the focus back.
    user::PressKey(VK_BACK);
    Pump();
    EXPECT_EQ(Text(Field(0)), "1") << "the caret was put at the end";
    // "3" makes "13". The right arrow at the end of field 0 moves to field 1, and the left arrow
    // at the start of field 1 comes back.
    user::TypeText("3");
    user::PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(GetFocus(), Field(1)) << "right arrow at the end moves on";
    user::PressKey(VK_LEFT);
    Pump();
    EXPECT_EQ(GetFocus(), Field(0));
    EXPECT_EQ(Text(Field(0)), "13");
}

// IPM_SETFOCUS with 0 to 3 focuses that field. With 4, past the last field, it picks the first
// blank field, or field 0 when none is blank.
TEST_F(IpAddressTest, SetFocusPicksTheFieldOrTheFirstBlankOne) {
    SendMessageA(m_ip, IPM_SETFOCUS, 2, 0);
    EXPECT_EQ(GetFocus(), Field(2));
    SendMessageA(m_ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(1, 2, 3, 4));
    // Emptying a field's edit window directly, without any IPM_ message, is enough for the control
    // to treat that field as blank.
    SetWindowTextA(Field(1), "");
    SendMessageA(m_ip, IPM_SETFOCUS, 4, 0);
    EXPECT_EQ(GetFocus(), Field(1));
    SetWindowTextA(Field(1), "2");
    SendMessageA(m_ip, IPM_SETFOCUS, 4, 0);
    EXPECT_EQ(GetFocus(), Field(0)) << "no blank field: the first";
}

TEST_F(IpAddressTest, ReportsFocusAndChangesAsItsOwn) {
    SendMessageA(m_ip, IPM_SETADDRESS, 0, MAKEIPADDRESS(1, 2, 3, 4));
    EXPECT_TRUE(CodesFrom(kId).empty()) << "setting the address is no user's change";
    TypeInto("5.6");
    SetFocus(m_other);
    Pump();
    // The control reports its fields' EN_ notices under its own id. There is one EN_SETFOCUS when
    // the focus enters, an EN_CHANGE for each field edited, and an IPN_FIELDCHANGED as each edited
    // field is left: field 0 by the dot, field 1 by the focus leaving. Last comes one
    // EN_KILLFOCUS.
    std::vector<UINT> expected{EN_SETFOCUS,      EN_CHANGE, IPN_FIELDCHANGED, EN_CHANGE,
                               IPN_FIELDCHANGED, EN_KILLFOCUS};
    EXPECT_EQ(CodesFrom(kId), expected) << Describe(s_notices);
}

TEST_F(IpAddressTest, FocusMovingWithinTheControlIsNotReported) {
    // The first call brings the focus in from outside and gives the one EN_SETFOCUS. Refocusing
    // the control and jumping to field 1 stay inside it and are not reported.
    SendMessageA(m_ip, IPM_SETFOCUS, 3, 0);
    SetFocus(m_ip);
    SendMessageA(m_ip, IPM_SETFOCUS, 1, 0);
    Pump();
    std::vector<UINT> expected{EN_SETFOCUS};
    EXPECT_EQ(CodesFrom(kId), expected) << Describe(s_notices);
    EXPECT_EQ(GetFocus(), Field(1));
}

// IPM_GETADDRESS reads each field's leading digits: "12x" counts as 12. "x" has no digits and
// counts as blank, so only one field is filled.
TEST_F(IpAddressTest, PastedTextCountsOnlyItsLeadingDigits) {
    SetWindowTextA(Field(0), "12x");
    SetWindowTextA(Field(1), "x");
    LRESULT filled = 0;
    DWORD address = Address(&filled);
    EXPECT_EQ(FIRST_IPADDRESS(address), 12u);
    EXPECT_EQ(filled, 1) << "a field without digits holds no value";
    // With field 0 emptied as well, all four fields are blank again.
    SetWindowTextA(Field(0), "");
    EXPECT_TRUE(SendMessageA(m_ip, IPM_ISBLANK, 0, 0));
}

// Disabling the control disables its fields too. The top-left pixel, sampled after UpdateWindow
// finishes painting, shows the button-face colour while disabled and the window colour once
// enabled.
TEST_F(IpAddressTest, DisabledControlDisablesItsFields) {
    EnableWindow(m_ip, FALSE);
    EXPECT_FALSE(IsWindowEnabled(Field(3)));
    UpdateWindow(m_ip);
    HDC dc = GetDC(m_ip);
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(m_ip, dc);
    EnableWindow(m_ip, TRUE);
    EXPECT_TRUE(IsWindowEnabled(Field(3)));
    UpdateWindow(m_ip);
    dc = GetDC(m_ip);
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_WINDOW));
    ReleaseDC(m_ip, dc);
}

}  // namespace
}  // namespace corvale::controls::testing
