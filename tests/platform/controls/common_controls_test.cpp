/*
 * Checks the registry of built-in control classes. Each listed class creates a window that reports
 * its name, InitCommonControlsEx rejects a bad record, registering the standard controls twice is
 * harmless, and a program's own class of the same name takes precedence. Common controls also keep
 * a Unicode-format flag. Every window is a WS_CHILD of the fixture's parent and is destroyed after
 * its check.
 */
#include "platform/controls/common_controls.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class CommonControlsTest : public ControlTest {};

TEST_F(CommonControlsTest, EveryClassAnswersItsName) {
    const char* const names[] = {"Button",          "Static",           "Edit",
                                 "ListBox",         "ComboBox",         "ComboLBox",
                                 "ScrollBar",       "msctls_progress32", "tooltips_class32",
                                 "msctls_statusbar32", "ToolbarWindow32", "ReBarWindow32",
                                 "SysTabControl32", "msctls_updown32",  "SysTreeView32",
                                 "SysListView32",   "SysHeader32",      "msctls_hotkey32",
                                 "SysDateTimePick32", "SysAnimate32",   "RichEdit20A",
                                 "RICHEDIT"};
    // GetClassNameA must give back each name exactly as spelled, including "RICHEDIT" in capitals.
    for (const char* name : names) {
        HWND hwnd = CreateWindowExA(0, name, "", WS_CHILD, 0, 0, 50, 20, m_parent, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr) << name;
        char got[64] = {};
        GetClassNameA(hwnd, got, sizeof(got));
        EXPECT_STREQ(got, name);
        DestroyWindow(hwnd);
    }
}

TEST_F(CommonControlsTest, InitCommonControlsExChecksItsRecord) {
    // The record must carry kInitCommonControlsExSize in dwSize; a size of 4 and a null pointer
    // are both refused.
    INITCOMMONCONTROLSEX init{kInitCommonControlsExSize, ICC_DATE_CLASSES | ICC_INTERNET_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&init));
    init.dwSize = 4;
    EXPECT_FALSE(InitCommonControlsEx(&init));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

TEST_F(CommonControlsTest, StandardRegistrationCanBeCalledAgain) {
    RegisterStandardControls();
    // The second call must not undo or break the first, so "Button" is still registered
    // afterwards.
    RegisterStandardControls();
    WNDCLASSA info{};
    EXPECT_TRUE(GetClassInfoA(nullptr, "Button", &info));
}

TEST_F(CommonControlsTest, ProgramClassOfTheSameNameWins) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Button";
    // Registering "Button" from the program makes CreateWindowExA use the program's class, whose
    // procedure is DefWindowProcA.
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND hwnd = CreateWindowExA(0, "Button", "", WS_CHILD, 0, 0, 10, 10, m_parent, nullptr, nullptr, nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)), &DefWindowProcA);
    DestroyWindow(hwnd);
    // Removes the program's "Button" class again.
    UnregisterClassA("Button", nullptr);
}

// Every common control keeps the character set its owner asks for: CCM_SETUNICODEFORMAT
// answers the format before, CCM_GETUNICODEFORMAT the current one; each starts in ANSI.
TEST_F(CommonControlsTest, EveryCommonControlRoundTripsItsUnicodeFormat) {
    // This list adds trackbar, extended combo, month calendar and IP address controls to those of
    // the first test.
    const char* const names[] = {"SysListView32",   "SysHeader32",      "ToolbarWindow32",   "SysTreeView32",
                                 "SysTabControl32", "msctls_statusbar32", "msctls_updown32", "msctls_progress32",
                                 "tooltips_class32", "msctls_trackbar32", "ReBarWindow32",   "ComboBoxEx32",
                                 "msctls_hotkey32", "SysAnimate32",     "SysDateTimePick32", "SysMonthCal32",
                                 "SysIPAddress32"};
    for (const char* name : names) {
        HWND hwnd = CreateWindowExA(0, name, "", WS_CHILD, 0, 0, 100, 24, m_parent, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr) << name;
        EXPECT_EQ(SendMessageA(hwnd, CCM_GETUNICODEFORMAT, 0, 0), FALSE) << name;
        // Setting the format returns the previous one, FALSE on the first switch, and the get that
        // follows confirms TRUE before switching back.
        EXPECT_EQ(SendMessageA(hwnd, CCM_SETUNICODEFORMAT, TRUE, 0), FALSE) << name;
        EXPECT_EQ(SendMessageA(hwnd, CCM_GETUNICODEFORMAT, 0, 0), TRUE) << name;
        EXPECT_EQ(SendMessageA(hwnd, CCM_SETUNICODEFORMAT, FALSE, 0), TRUE) << name;
        EXPECT_EQ(SendMessageA(hwnd, CCM_GETUNICODEFORMAT, 0, 0), FALSE) << name;
        DestroyWindow(hwnd);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
