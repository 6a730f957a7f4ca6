/*
 * Drives a hot-key control by typed keys and by messages, and checks the packed value it reports:
 * the virtual key in the low byte and the HOTKEYF_ modifier flags in the high byte, as MAKEWORD
 * builds it. It also checks which of these changes the parent hears about, and how HKM_SETRULES
 * replaces forbidden modifiers.
 */
#include "platform/controls/hot_key.h"

#include "platform/controls/edit.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class HotKeyTest : public ControlTest {};

TEST_F(HotKeyTest, TypedCombinationBecomesTheHotKey) {
    HWND hot = Create(HOTKEY_CLASS, "", WS_BORDER, RECT{10, 10, 210, 34}, 1210);
    SetFocus(hot);
    // Ctrl and Shift held while 'K' is pressed must come back as HOTKEYF_CONTROL | HOTKEYF_SHIFT
    // in the high byte, and the last notice from id 1210 must be EN_CHANGE.
    user::PressKey('K', user::kCtrl | user::kShift);
    Pump();
    EXPECT_EQ(SendMessageA(hot, HKM_GETHOTKEY, 0, 0), MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT));
    EXPECT_EQ(CodesFrom(1210).back(), static_cast<UINT>(EN_CHANGE));
    user::PressKey(VK_BACK);
    Pump();
    EXPECT_EQ(SendMessageA(hot, HKM_GETHOTKEY, 0, 0), 0) << "a bare Backspace clears it";
}

TEST_F(HotKeyTest, SetHotKeyIsReadBackAndShownByName) {
    HWND hot = Create(HOTKEY_CLASS, "", WS_BORDER, RECT{10, 10, 210, 34}, 1210);
    SendMessageA(hot, HKM_SETHOTKEY, MAKEWORD(VK_F5, HOTKEYF_ALT), 0);
    EXPECT_EQ(SendMessageA(hot, HKM_GETHOTKEY, 0, 0), MAKEWORD(VK_F5, HOTKEYF_ALT));
    // A key set from code raises no notice, while a typed one raises EN_CHANGE.
    EXPECT_TRUE(CodesFrom(1210).empty());
    EXPECT_EQ(HotKeyText(MAKEWORD(VK_F5, HOTKEYF_ALT)), "Alt + F5");
    EXPECT_EQ(HotKeyText(0), "None");
}

TEST_F(HotKeyTest, RulesReplaceForbiddenModifiers) {
    HWND hot = Create(HOTKEY_CLASS, "", WS_BORDER, RECT{10, 10, 210, 34}, 1210);
    // HKCOMB_NONE | HKCOMB_S forbids an unmodified key and Shift alone. The low word of lParam,
    // Ctrl+Alt, is put in place of a forbidden combination, so a bare 'Q' becomes Ctrl+Alt+Q.
    SendMessageA(hot, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
    SetFocus(hot);
    user::PressKey('Q');
    Pump();
    EXPECT_EQ(SendMessageA(hot, HKM_GETHOTKEY, 0, 0), MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT));
}

}  // namespace
}  // namespace corvale::controls::testing
