/*
 * Drives the shortcut editor dialog through its own modal loop and checks what a user's keys and
 * clicks do to its controls and to the manager it edits. Each fixture test fills a manager with
 * two locked Ctrl chords and one command without chords. Run then opens the dialog, lets the steps
 * inject keys or send commands while it is up, and closes it with a button click so that DoModal
 * returns. Injected keys reach the chord edit only once Pump has delivered them, so every check of
 * a control's text comes after a Pump. Input state and queued answers are reset around each test
 * so one test's leftovers cannot reach the next.
 */
#include "framework/shortcuts/accel_map_dlg.h"

#include <gtest/gtest.h>

#include "framework/shortcuts/accel_resources.h"
#include "platform/controls/common_controls.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/framework/modal_steps.h"

namespace {

namespace user = corvale::user;
using corvale::framework::testing::ItemText;
using corvale::framework::testing::ModalSteps;

// Command ids used as map keys in the tests below: the fixture gives kNew and kOpen locked Ctrl
// chords and gives kExit none.
constexpr WORD kNew = 57600, kOpen = 57601, kExit = 57665;

// Delivers queued input as the modal loop does: the focus window's chain first.
void Pump(HWND dialog) {
    MSG msg;
    for (int i = 0; i < 5000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        // WalkPreTranslateTree offers the message to each class-library window from its target up
        // to the dialog before the dialog manager sees it. A window that takes keys in
        // PreTranslateMessage therefore gets Alt chords and other keys that IsDialogMessage could
        // otherwise consume. The 5000-message cap stops a window that keeps posting from hanging a
        // test.
        if (CWnd::WalkPreTranslateTree(dialog, &msg))
            continue;
        if (::IsDialogMessage(dialog, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// The standard control classes, as a program has them before its first dialog.
class StandardControls : public ::testing::Environment {
public:
    // Runs once before the first test, so the dialog's controls can be created from their classes.
    void SetUp() override { corvale::controls::RegisterStandardControls(); }
};
// Adding the environment during static initialization puts it in place before any test runs; gtest
// takes ownership of it, and the pointer is kept only so the call has somewhere to go.
const auto* const g_standardControls = ::testing::AddGlobalTestEnvironment(new StandardControls);

void Key(HWND dialog, BYTE vk, bool down) {
    // Each key transition is pumped at once, so the chord edit has already shown the change when
    // the caller reads its text.
    user::InjectKey(vk, down);
    Pump(dialog);
}

// The message is sent, not posted, so the dialog's handler has run by the time Click returns; for
// IDOK or IDCANCEL this ends the modal loop.
void Click(HWND dialog, int id) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

void SelectCommand(HWND dialog, const char* name) {
    HWND list = ::GetDlgItem(dialog, IDC_ACCEL_COMMANDS);
    // Searching from -1 covers the whole list; an unknown name gives LB_ERR, and using that as an
    // index clears the selection. Setting the selection by message sends no LBN_SELCHANGE, so the
    // notification is sent by hand so that the dialog refills its list of current keys.
    LRESULT index = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_ACCEL_COMMANDS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::vector<std::string> CurrentKeys(HWND dialog) {
    HWND list = ::GetDlgItem(dialog, IDC_ACCEL_CURRENT_KEYS);
    std::vector<std::string> keys;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Each entry is read into a zeroed 64-byte buffer, which is enough for texts such as
        // "Ctrl+Shift+K".
        char text[64] = {};
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        keys.emplace_back(text);
    }
    return keys;
}

class AccelMapDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        user::ResetInputState();
        user::ResetAnswers();
        // Locked chords are the fixed shortcuts that Remove must refuse; kExit is registered with
        // a name but no chord.
        manager.AddCommandAccel(FVIRTKEY | FCONTROL, kNew, 'N', "File - New", true);
        manager.AddCommandAccel(FVIRTKEY | FCONTROL, kOpen, 'O', "File - Open", true);
        manager.AddCommand(kExit, "File - Exit");
    }
    void TearDown() override {
        user::ResetInputState();
        user::ResetAnswers();
    }
    CCmdAccelOb* Command(WORD id) {
        CCmdAccelOb* command = nullptr;
        // Lookup leaves the pointer null when the id is not registered.
        manager.m_mapAccelTable.Lookup(id, command);
        return command;
    }
    // Opens the editor, runs the steps with the chord edit focused, and ends it with `end`.
    INT_PTR Run(const std::function<void(HWND)>& steps, int end = IDOK) {
        ModalSteps driver;
        // The steps run inside DoModal's loop once a window titled "Accel Editor" exists. Focus
        // goes to the chord edit first because injected keys go to the focus window.
        driver.WhenOpen("Accel Editor", [&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            ::SetFocus(::GetDlgItem(dialog, IDC_ACCEL_NEW_KEY));
            steps(dialog);
            Click(dialog, end);
        });
        // The dialog edits the manager it is given while it is open, so the tests check `manager`
        // after Run.
        CAccelMapDlg dialog(&manager, nullptr);
        INT_PTR result = dialog.DoModal();
        // Fails the test if the dialog never showed up and the steps were skipped.
        EXPECT_TRUE(driver.Ran());
        return result;
    }
    CAcceleratorManager manager;
};

TEST_F(AccelMapDlgTest, TypingAChordShowsItAsItGrows) {
    Run([](HWND dialog) {
        Key(dialog, VK_CONTROL, true);
        EXPECT_EQ(ItemText(dialog, IDC_ACCEL_NEW_KEY), "Ctrl");
        Key(dialog, 'S', true);
        EXPECT_EQ(ItemText(dialog, IDC_ACCEL_NEW_KEY), "Ctrl+S");
        // Holding S down repeats it: the chord stays.
        ::PostMessage(::GetDlgItem(dialog, IDC_ACCEL_NEW_KEY), WM_KEYDOWN, 'S', (1L << 30) | 1);
        // The posted WM_KEYDOWN has bit 30 set, marking the key as already down, and a repeat
        // count of 1, which is how a held key arrives.
        Pump(dialog);
        EXPECT_EQ(ItemText(dialog, IDC_ACCEL_NEW_KEY), "Ctrl+S");
        Key(dialog, 'S', false);
        Key(dialog, VK_CONTROL, false);
        EXPECT_EQ(ItemText(dialog, IDC_ACCEL_NEW_KEY), "Ctrl+S");
        // Once every key is up, the next non-modifier key replaces the shown chord instead of
        // adding to it.
        Key(dialog, 'K', true);
        EXPECT_EQ(ItemText(dialog, IDC_ACCEL_NEW_KEY), "K") << "a new key starts a new chord";
        Key(dialog, 'K', false);
    });
}

TEST_F(AccelMapDlgTest, AltChordsAreCaptured) {
    Run([this](HWND dialog) {
        SelectCommand(dialog, "File - Exit");
        ::SetFocus(::GetDlgItem(dialog, IDC_ACCEL_NEW_KEY));
        Key(dialog, VK_MENU, true);
        Key(dialog, 'F', true);
        Key(dialog, 'F', false);
        Key(dialog, VK_MENU, false);
        EXPECT_EQ(ItemText(dialog, IDC_ACCEL_NEW_KEY), "Alt+F");
        Click(dialog, IDC_ACCEL_ASSIGN);
        EXPECT_EQ(CurrentKeys(dialog), std::vector<std::string>{"Alt+F"});
        ASSERT_EQ(Command(kExit)->m_Accels.GetCount(), 1);
        // Going by the packing shown in the manager tests, 0x02110046 splits into 0x02 for
        // unlocked, 0x11 for FVIRTKEY|FALT and 0x46 for 'F'.
        EXPECT_EQ(Command(kExit)->m_Accels.GetHead()->GetData(), 0x02110046u);
    });
}

TEST_F(AccelMapDlgTest, AChordInUseNamesItsCommandAndIsNotAssigned) {
    Run([this](HWND dialog) {
        SelectCommand(dialog, "File - Exit");
        ::SetFocus(::GetDlgItem(dialog, IDC_ACCEL_NEW_KEY));
        Key(dialog, VK_CONTROL, true);
        Key(dialog, 'N', true);
        Key(dialog, 'N', false);
        Key(dialog, VK_CONTROL, false);
        // Ctrl+N already belongs to File - New, so Assign names that command in the affected-to
        // field and File - Exit stays without chords.
        Click(dialog, IDC_ACCEL_ASSIGN);
        EXPECT_EQ(ItemText(dialog, IDC_ACCEL_AFFECTED_TO), "File - New");
        EXPECT_TRUE(Command(kExit)->m_Accels.IsEmpty());
    });
}

TEST_F(AccelMapDlgTest, LockedChordsCannotBeRemoved) {
    // The message box appears during Remove, inside the modal loop, so its answer has to be queued
    // before Run.
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    Run([](HWND dialog) {
        SelectCommand(dialog, "File - New");
        EXPECT_EQ(CurrentKeys(dialog), std::vector<std::string>{"Ctrl+N"});
        ::SendMessage(::GetDlgItem(dialog, IDC_ACCEL_CURRENT_KEYS), LB_SETCURSEL, 0, 0);
        // Ctrl+N is locked: Remove shows the box recorded below and leaves the list as it was.
        Click(dialog, IDC_ACCEL_REMOVE);
        EXPECT_EQ(CurrentKeys(dialog), std::vector<std::string>{"Ctrl+N"});
    });
    ASSERT_FALSE(user::ModalRecords().empty());
    EXPECT_EQ(user::ModalRecords().back().text, "Unable to remove this\naccelerator (Locked)");
    EXPECT_EQ(Command(kNew)->m_Accels.GetCount(), 1);
}

TEST_F(AccelMapDlgTest, RemoveTakesAnUnlockedChord) {
    // F12 is added unlocked before the dialog opens, so Remove may take it and no message box
    // appears.
    Command(kExit)->Add(FVIRTKEY, VK_F12, false);
    Run([](HWND dialog) {
        SelectCommand(dialog, "File - Exit");
        ::SendMessage(::GetDlgItem(dialog, IDC_ACCEL_CURRENT_KEYS), LB_SETCURSEL, 0, 0);
        Click(dialog, IDC_ACCEL_REMOVE);
        EXPECT_TRUE(CurrentKeys(dialog).empty());
    });
    EXPECT_TRUE(Command(kExit)->m_Accels.IsEmpty());
    for (const auto& record : user::ModalRecords())
        EXPECT_NE(record.kind, user::ModalKind::MessageBox) << record.text;
}

TEST_F(AccelMapDlgTest, ResetAllWaitsForSavedDefaults) {
    Run([](HWND dialog) {
        // Reset All stays disabled until the manager has a saved default table; the second Run,
        // after CreateDefaultTable, finds it enabled.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_ACCEL_RESET_ALL)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_ACCEL_ASSIGN)));
    });
    manager.CreateDefaultTable();
    Run([](HWND dialog) { EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_ACCEL_RESET_ALL))); });
}

TEST(AccelMapDlgEmptyTest, WithoutCommandsTheEditingControlsAreDisabled) {
    CAcceleratorManager empty;
    ModalSteps driver;
    driver.WhenOpen("Accel Editor", [](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // With no commands there is nothing to edit, so every editing control starts disabled and
        // both lists are empty.
        for (int id : {IDC_ACCEL_ASSIGN, IDC_ACCEL_REMOVE, IDC_ACCEL_RESET_ALL, IDC_ACCEL_NEW_KEY})
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, id))) << id;
        EXPECT_EQ(::SendMessage(::GetDlgItem(dialog, IDC_ACCEL_COMMANDS), LB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(::SendMessage(::GetDlgItem(dialog, IDC_ACCEL_CURRENT_KEYS), LB_GETCOUNT, 0, 0), 0);
        Click(dialog, IDCANCEL);
    });
    CAccelMapDlg dialog(&empty, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(AccelMapDlgEditTest, CancelLeavesTheCallersManagerAlone) {
    CAcceleratorManager application;
    application.AddCommand(kOpen, "File - Open");
    CAcceleratorManager copy;
    // The dialog gets the copy; `application` is the manager that Cancel must leave untouched.
    copy = application;
    ModalSteps driver;
    driver.WhenOpen("Accel Editor", [](HWND dialog) {
        ::SetFocus(::GetDlgItem(dialog, IDC_ACCEL_NEW_KEY));
        Key(dialog, VK_CONTROL, true);
        Key(dialog, VK_SHIFT, true);
        Key(dialog, 'K', true);
        Key(dialog, 'K', false);
        Key(dialog, VK_SHIFT, false);
        Key(dialog, VK_CONTROL, false);
        // Assign writes Ctrl+Shift+K into the copy at once, and Cancel does not undo it. A caller
        // that wants Cancel to discard edits must therefore hand over a copy, as done here.
        Click(dialog, IDC_ACCEL_ASSIGN);
        EXPECT_EQ(CurrentKeys(dialog), std::vector<std::string>{"Ctrl+Shift+K"});
        Click(dialog, IDCANCEL);
    });
    CAccelMapDlg dialog(&copy, nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CCmdAccelOb* command = nullptr;
    ASSERT_TRUE(application.m_mapAccelTable.Lookup(kOpen, command));
    EXPECT_TRUE(command->m_Accels.IsEmpty());
    ASSERT_TRUE(copy.m_mapAccelTable.Lookup(kOpen, command));
    EXPECT_EQ(command->m_Accels.GetCount(), 1) << "only the copy took the chord";
    // This test has no fixture, so the injected input state is reset by hand.
    user::ResetInputState();
}

}  // namespace
