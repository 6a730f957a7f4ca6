/*
 * Checks an edit that shows a value in one unit of a table and converts it when another unit is
 * chosen, whether through unit commands sent as WM_COMMAND, through the drop button's menu or
 * through direct calls. The test support answers menus and message boxes from a queue, so the drop
 * button and the error box run without a user. SetUp fixes the US profile, so the expected texts
 * use its separators.
 */
#include "toolkit/edits/physical_edit.h"

#include "platform/user/test_answers.h"
#include "tests/toolkit/edits/entry_test_support.h"

namespace {

using namespace entry_testing;

LPCTSTR const kLengthNames[] = {"mm", "m", "in"};
// The middle entries act as factors to metres: 1000 mm is 1.00 m, and 1 in at 0.0254 is 25.40 mm,
// as the cases below expect.
const PhysicalUnitConversion kLengths[] = {{0, 0.001, 0}, {0, 1, 0}, {0, 0.0254, 0}};
// The message's %1 takes the text given to ShowError, as the last test checks.
const PhysicalUnitTable kLengthTable = {3, 1, kLengthNames, kLengths, "Not a length: %1"};

LPCTSTR const kTemperatureNames[] = {"\xc2\xb0" "C", "\xc2\xb0" "F"};
const PhysicalUnitConversion kTemperatures[] = {{0, 1, 273.15}, {-32, 5.0 / 9.0, 273.15}};
const PhysicalUnitTable kTemperatureTable = {2, 0, kTemperatureNames, kTemperatures, nullptr};

// The second unit's factor of 0 makes the table unusable: the edit reports no units and refuses
// values.
const PhysicalUnitConversion kBroken[] = {{0, 1, 0}, {0, 0, 0}};
const PhysicalUnitTable kBrokenTable = {2, 0, kLengthNames, kBroken, nullptr};

class PhysicalEditTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        corvale::SetLocaleProfile(corvale::EnglishUnitedStatesProfile());
    }
    void Make(COXPhysicalEdit& edit) {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 220, 34), &m_parent, 21));
        Pump();
    }
    // Sends the command a unit's menu item would send: kFirstUnitCommand plus the unit's index.
    static void Choose(COXPhysicalEdit& edit, int nUnit) {
        edit.SendMessage(WM_COMMAND, COXPhysicalEdit::kFirstUnitCommand + static_cast<UINT>(nUnit), 0);
    }
};

// Each case sets the value in its first unit, switches units, and checks the converted text with
// two decimals. It then reads the value back in the first unit within 0.01, because the shown
// 39.37 in is rounded.
TEST_F(PhysicalEditTest, ChoosingAUnitConvertsTheShownValue) {
    struct Case {
        const PhysicalUnitTable* table;
        int from;
        double value;
        int to;
        const char* shown;
    } cases[] = {
        {&kLengthTable, 0, 1000, 1, "1.00"},
        {&kLengthTable, 0, 1000, 2, "39.37"},
        {&kLengthTable, 2, 1, 0, "25.40"},
        {&kTemperatureTable, 0, 100, 1, "212.00"},
        {&kTemperatureTable, 1, 32, 0, "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        COXPhysicalEdit edit(c.table, c.from);
        Make(edit);
        ASSERT_TRUE(edit.SetValue(c.value, c.from));
        Choose(edit, c.to);
        EXPECT_EQ(c.to, edit.GetUnit());
        EXPECT_EQ(CString(c.shown), TextOf(edit));
        EXPECT_NEAR(c.value, edit.GetValue(c.from), 0.01) << "read back in the first unit";
        edit.DestroyWindow();
    }
}

// With the unit shown, the name stays after the number when '-' is typed and when mm replaces m,
// so 12.5 m becomes 12,500.00 mm. Hiding or showing the unit twice in a row succeeds and leaves
// exactly one name, over both rounds.
TEST_F(PhysicalEditTest, TheUnitNameFollowsTheNumberThroughSignAndUnitChanges) {
    COXPhysicalEdit edit(&kLengthTable, 1, TRUE);
    Make(edit);
    ASSERT_TRUE(edit.SetValue(12.5, 1));
    EXPECT_EQ(CString("12.50 m"), TextOf(edit));
    Focus(edit);
    Type(edit, "-");
    EXPECT_EQ(CString("-12.50 m"), TextOf(edit));
    Choose(edit, 0);
    EXPECT_EQ(CString("-12,500.00 mm"), TextOf(edit));

    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(edit.ShowUnit(FALSE));
        EXPECT_TRUE(edit.ShowUnit(FALSE));
        EXPECT_EQ(CString("-12,500.00"), TextOf(edit));
        EXPECT_TRUE(edit.ShowUnit(TRUE));
        EXPECT_TRUE(edit.ShowUnit(TRUE));
        EXPECT_EQ(CString("-12,500.00 mm"), TextOf(edit)) << "one unit text";
    }
    edit.DestroyWindow();
}

TEST_F(PhysicalEditTest, TheDropButtonOffersTheUnitsInAMenu) {
    COXPhysicalEdit edit(&kLengthTable, 0, TRUE);
    Make(edit);
    ASSERT_TRUE(edit.SetValue(2540, 0));
    corvale::user::ResetAnswers();
    // The queued answer picks the third unit's command, so the drop button converts 2540 mm to
    // 100.00 in.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {COXPhysicalEdit::kFirstUnitCommand + 2, ""});
    edit.OnDropButton();
    Pump();
    EXPECT_EQ(CString("100.00 in"), TextOf(edit));
    edit.DestroyWindow();
}

// A default edit has no table: SetValue and ShowUnit fail, ConvertValue returns its input, and a
// unit command leaves '0.00'. A unit past the table or below 0 is refused and leaves the unit and
// the text unchanged. GetValue for a unit past the table still gives the value in the current
// unit.
TEST_F(PhysicalEditTest, WithoutAUsableTableNothingConverts) {
    COXPhysicalEdit plain;
    Make(plain);
    EXPECT_FALSE(plain.SetValue(5));
    EXPECT_FALSE(plain.ShowUnit(TRUE));
    EXPECT_DOUBLE_EQ(7.0, plain.ConvertValue(7.0, 0, 1));
    Choose(plain, 1);
    EXPECT_EQ(CString("0.00"), TextOf(plain));
    plain.DestroyWindow();

    COXPhysicalEdit broken(&kBrokenTable);
    EXPECT_EQ(0, broken.GetUnitCount()) << "a factor of 0 cannot convert back";
    Make(broken);
    EXPECT_FALSE(broken.SetValue(5, 0));
    broken.DestroyWindow();

    COXPhysicalEdit lengths(&kLengthTable, 1, TRUE);
    Make(lengths);
    ASSERT_TRUE(lengths.SetValue(2, 1));
    EXPECT_FALSE(lengths.SetValue(9, 3)) << "a unit past the table";
    EXPECT_FALSE(lengths.ChooseUnit(-2));
    Choose(lengths, 3);
    EXPECT_EQ(1, lengths.GetUnit());
    EXPECT_EQ(CString("2.00 m"), TextOf(lengths));
    EXPECT_DOUBLE_EQ(2.0, lengths.GetValue(7));
    lengths.DestroyWindow();
}

TEST_F(PhysicalEditTest, TheErrorTextNamesTheInput) {
    COXPhysicalEdit edit(&kLengthTable);
    Make(edit);
    corvale::user::ResetAnswers();
    // The box is answered IDOK from the queue. The recorded text shows %1 replaced by the input,
    // and focus returns to the edit afterwards.
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    edit.ShowError("12 parsecs");
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ(std::string("Not a length: 12 parsecs"), corvale::user::ModalRecords().back().text);
    EXPECT_EQ(edit.m_hWnd, ::GetFocus());
    edit.DestroyWindow();
}

}  // namespace
