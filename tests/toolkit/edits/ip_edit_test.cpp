/*
 * Checks the IP address edit: under both locale profiles SetText either parses a four-field dotted
 * address or blanks the form, the shown text right-aligns each field in three places, and GetText
 * returns the address or an empty string. Typed input is then checked key by key. Letters are
 * refused with a beep. GetText reports a marker when any field is empty or above 255.
 */
#include "toolkit/edits/ip_edit.h"

#include "tests/toolkit/edits/entry_test_support.h"

namespace {

using namespace entry_testing;

class IPEditTest : public EntryTest {};

TEST_F(IPEditTest, AddressesReadAndWriteInBothLocales) {
    struct Case {
        const char* set;
        const char* shown;
        const char* read;
    } cases[] = {
        {"", "   .   .   .   ", ""},
        {"   .   .   .   ", "   .   .   .   ", ""},
        {"1.2.3.4", "  1.  2.  3.  4", "1.2.3.4"},
        {"192.168.0.255", "192.168.  0.255", "192.168.0.255"},
        {"256.1.1.1", "   .   .   .   ", ""},
        {"1.2.3", "   .   .   .   ", ""},
        {"1.2.3.4.5", "   .   .   .   ", ""},
        {"1.2.x.4", "   .   .   .   ", ""},
        {"1..3.4", "   .   .   .   ", ""},
        {"1.2.3.0004", "   .   .   .   ", ""},
    };
    // Each profile gets a fresh control created after the profile is set, so the mask and parsing
    // are checked as each locale sees them.
    for (bool german : {false, true}) {
        corvale::SetLocaleProfile(german ? corvale::GermanProfile() : corvale::EnglishUnitedStatesProfile());
        COXIPEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 7));
        EXPECT_EQ(CString("###\\.###\\.###\\.###"), edit.GetMask());
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (german ? "German " : "English ") << '"' << c.set << '"');
            // Setting a valid address first shows that a refused value clears the earlier text
            // rather than leaving it in place.
            edit.SetText("9.9.9.9");
            edit.SetText(c.set);
            EXPECT_EQ(CString(c.shown), TextOf(edit));
            EXPECT_EQ(CString(c.read), edit.GetText());
            // Even the blank form passes IsValidAddress, so that check accepts the shape of the
            // text, not just complete addresses.
            EXPECT_TRUE(edit.IsValidAddress(TextOf(edit)));
        }
        edit.DestroyWindow();
    }
}

TEST_F(IPEditTest, TypedFieldsAreCheckedWhenRead) {
    COXIPEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 7));
    edit.SetFocus();
    // The x beeps and is dropped; the nine digits fill three-place fields in turn, 100, 000 and
    // 001, leaving the last field empty.
    Type(edit, "10x0000001");
    EXPECT_EQ(1u, Beeps()) << "a letter is refused";
    EXPECT_EQ(CString("100.000.001.   "), TextOf(edit));
    EXPECT_EQ(CString("<bad address>"), edit.GetText()) << "an empty field is no address";
    Type(edit, "2");
    EXPECT_EQ(CString("100.000.001.2"), edit.GetText());
    // With the caret at the start, the typed 9 pushes the first field's digits right within its
    // three places, so 100 becomes 910.
    edit.SetSel(0, 0);
    Type(edit, "9");
    EXPECT_EQ(CString("<bad address>"), edit.GetText()) << "910 is above 255";
}

}  // namespace
