/*
 * Tests how keystrokes become commands through an accelerator table. The fixture builds a table of
 * five entries and a top-level frame. Commands injects input while a spy watches the frame, then
 * drains the queue the way a frame's loop does, giving each message to TranslateAccelerator before
 * TranslateMessage and DispatchMessage. It returns the wParam of each WM_COMMAND and keeps every
 * spied message in m_seen, so a test can then look for menu initialisation or WM_SYSCOMMAND.
 */
#include "platform/user/accelerator.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/user/input_injection.h"
#include "platform/user/menu.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user {
namespace {

using testing::WindowTest;

class AcceleratorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Entries: Ctrl+O gives 100, Ctrl+Shift+O gives 101, Alt+F4 gives 102, the character '?'
        // gives 103 (no FVIRTKEY), and F5 alone gives 104.
        ACCEL entries[] = {
            {FVIRTKEY | FCONTROL, 'O', 100},
            {FVIRTKEY | FCONTROL | FSHIFT, 'O', 101},
            {FVIRTKEY | FALT, VK_F4, 102},
            {0, '?', 103},
            {FVIRTKEY, VK_F5, 104},
        };
        // The count must match the array length.
        m_table = CreateAcceleratorTable(entries, 5);
        ASSERT_NE(m_table, nullptr);
        m_frame = CreateTopLevel();
    }
    void TearDown() override {
        // A test that replaces m_table must leave a live table here, because this call destroys
        // whatever m_table holds.
        DestroyAcceleratorTable(m_table);
        WindowTest::TearDown();
    }
    // Runs the message loop the way a frame does and returns the commands it got.
    std::vector<WPARAM> Commands(const std::function<void()>& input) {
        // The spy starts watching before the input, so messages sent while the input is injected
        // are recorded too.
        MessageSpy spy;
        spy.Watch(m_frame);
        input();
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A key the table turns into a command is neither translated nor dispatched, so it
            // reaches the frame only as the command.
            if (TranslateAccelerator(m_frame, m_table, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        m_seen = spy.Messages();
        std::vector<WPARAM> commands;
        // An accelerator command carries 1 in the high word of wParam, hence MAKEWPARAM(id, 1) in
        // the expectations.
        for (const SpyMessage& m : spy.Messages())
            if (m.message == WM_COMMAND) commands.push_back(m.wParam);
        return commands;
    }
    std::vector<SpyMessage> m_seen;
    HACCEL m_table = nullptr;
    HWND m_frame = nullptr;
};

TEST_F(AcceleratorTest, KeysWithExactlyTheirModifiers) {
    // With the focus on the frame, injected keys are queued for it.
    SetFocus(m_frame);
    struct Case {
        BYTE vk;
        unsigned modifiers;
        std::vector<WPARAM> expected;
    } cases[] = {
        {'O', kCtrl, {MAKEWPARAM(100, 1)}},
        {'O', kCtrl | kShift, {MAKEWPARAM(101, 1)}},
        {'O', kNoModifier, {}},
        {'O', kCtrl | kAlt, {}},
        {VK_F5, kNoModifier, {MAKEWPARAM(104, 1)}},
        {VK_F5, kShift, {}},
        {VK_OEM_2, kShift, {MAKEWPARAM(103, 1)}},  // '?' as a character
    };
    for (const Case& c : cases) {
        // Modifiers must match an entry exactly. Ctrl+Alt+O matches neither 100 nor 101, and
        // Shift+F5 misses 104, which has no modifier flags.
        EXPECT_EQ(Commands([&] { PressKey(c.vk, c.modifiers); }), c.expected)
            << "key " << int(c.vk) << " modifiers " << c.modifiers;
    }
}

TEST_F(AcceleratorTest, DisabledMenuItemsEatTheKeyWithoutACommand) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING | MF_GRAYED, 100, "&Open");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    SetMenu(m_frame, bar);
    SetFocus(m_frame);
    // While item 100 is greyed, Ctrl+O yields no WM_COMMAND.
    EXPECT_TRUE(Commands([] { PressKey('O', kCtrl); }).empty());
    EnableMenuItem(file, 100, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_EQ(Commands([] { PressKey('O', kCtrl); }), std::vector<WPARAM>{MAKEWPARAM(100, 1)});
    // m_seen holds only the second, enabled press. The frame must get WM_INITMENU for the bar and
    // WM_INITMENUPOPUP for the File popup during that press.
    bool initMenu = false, initPopup = false;
    for (const SpyMessage& m : m_seen) {
        initMenu |= m.message == WM_INITMENU && m.wParam == reinterpret_cast<WPARAM>(bar);
        initPopup |= m.message == WM_INITMENUPOPUP && m.wParam == reinterpret_cast<WPARAM>(file);
    }
    EXPECT_TRUE(initMenu && initPopup) << "the program updates its menu before the command";
    // The bar is detached before it is destroyed, so the frame is not left holding a destroyed
    // menu.
    SetMenu(m_frame, nullptr);
    DestroyMenu(bar);
}

// A window-menu command from an accelerator goes out only when the window menu,
// prepared for the window's present state, offers it: Maximize is greyed while the
// window is maximised, and offered again once it is restored.
TEST_F(AcceleratorTest, WindowMenuCommandsFollowTheWindowsState) {
    // The command is SC_MAXIMIZE, so a hit shows up as WM_SYSCOMMAND rather than WM_COMMAND.
    ACCEL maximise{FVIRTKEY | FCONTROL, 'M', SC_MAXIMIZE};
    // The fixture's table is freed here; TearDown frees the one-entry table that replaces it.
    DestroyAcceleratorTable(m_table);
    m_table = CreateAcceleratorTable(&maximise, 1);
    ASSERT_NE(m_table, nullptr);
    struct Step {
        const char* name;
        int show;
        std::vector<WPARAM> systemCommands;
        bool zoomedAfter;
    };
    // Order matters. Maximised, Maximize is greyed and nothing is sent. Restored, the key sends
    // SC_MAXIMIZE, which maximises the window again, so zoomedAfter is true in both steps.
    const Step steps[] = {
        {"maximised", SW_MAXIMIZE, {}, true},
        {"restored", SW_RESTORE, {SC_MAXIMIZE}, true},
    };
    for (const Step& step : steps) {
        ShowWindow(m_frame, step.show);
        SetFocus(m_frame);
        Commands([] { PressKey('M', kCtrl); });
        std::vector<WPARAM> systemCommands;
        for (const SpyMessage& m : m_seen)
            if (m.message == WM_SYSCOMMAND) systemCommands.push_back(m.wParam);
        EXPECT_EQ(systemCommands, step.systemCommands) << step.name;
        EXPECT_EQ(IsZoomed(m_frame) != FALSE, step.zoomedAfter) << step.name;
    }
}

TEST_F(AcceleratorTest, CopyGivesCountAndEntries) {
    // A null buffer with count 0 returns the number of entries, 5.
    EXPECT_EQ(CopyAcceleratorTable(m_table, nullptr, 0), 5);
    ACCEL copy[2];
    // Only the first two entries are copied and 2 is returned; copy[1] is the Ctrl+Shift+O entry.
    EXPECT_EQ(CopyAcceleratorTable(m_table, copy, 2), 2);
    EXPECT_EQ(copy[1].key, 'O');
    EXPECT_EQ(copy[1].cmd, 101);
    EXPECT_EQ(copy[1].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
    // A count of zero creates no table.
    EXPECT_EQ(CreateAcceleratorTable(copy, 0), nullptr);
}

TEST_F(AcceleratorTest, DestroyedTablesTranslateNothing) {
    ACCEL one{FVIRTKEY, VK_F2, 1};
    HACCEL table = CreateAcceleratorTable(&one, 1);
    ASSERT_TRUE(DestroyAcceleratorTable(table));
    // A second destroy of the same handle fails.
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    // A bare F2 key-down for the frame, which the destroyed table's only entry would have matched.
    MSG msg{m_frame, WM_KEYDOWN, VK_F2, 0, 0, {}};
    EXPECT_EQ(TranslateAccelerator(m_frame, table, &msg), 0);
}

}  // namespace
}  // namespace corvale::user
