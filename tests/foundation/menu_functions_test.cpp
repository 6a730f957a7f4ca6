/*
 * Tests that SyncMenuWithDialog sets each menu item's check and gray state from the dialog control
 * with the same ID. Controls of a test class report a check value kept in their user data, and
 * three are made with values 1, 0 and 2 and differing enabled states. A fourth menu item has no
 * control, and its state must stay as it was.
 */
#include "foundation/menu_functions.h"

#include <gtest/gtest.h>

#include "platform/user/def_window_proc.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/menu_types.h"
#include "platform/user/message_queue.h"
#include "platform/user/user_constants.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"

namespace {

// The message a CheckableProc window answers with the value in its user data.
constexpr UINT kGetCheck = 0x00F0;

// A control that reports the check state kept in its user data.
LRESULT CALLBACK CheckableProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kGetCheck)
        return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(SyncMenuWithDialog, ItemsFollowTheirControls) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CheckableProc;
    wc.lpszClassName = "CorvaleCheckable";
    RegisterClassA(&wc);
    HWND dialog = CreateWindowExA(0, "CorvaleCheckable", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                                  nullptr);
    ASSERT_NE(dialog, nullptr);
    struct {
        int id;
        LONG_PTR check;
        bool enabled;
    } controls[] = {{101, 1, true}, {102, 0, false}, {103, 2, true}};
    for (const auto& c : controls) {
        // A child window's ID goes in the menu parameter; here it is the command ID of the menu
        // item it mirrors.
        HWND control = CreateWindowExA(0, "CorvaleCheckable", "", WS_CHILD, 0, 0, 10, 10, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), nullptr, nullptr);
        ASSERT_NE(control, nullptr);
        SetWindowLongPtrA(control, GWLP_USERDATA, c.check);
        EnableWindow(control, c.enabled);
    }

    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_CHECKED | MF_GRAYED, 101, "checked control");
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 102, "unchecked, disabled control");
    AppendMenuA(menu, MF_STRING, 103, "indeterminate control");
    AppendMenuA(menu, MF_STRING | MF_CHECKED | MF_GRAYED, 104, "no control");
    SyncMenuWithDialog(menu, dialog);

    struct {
        UINT id;
        bool checked;
        bool grayed;
    } expected[] = {{101, true, false}, {102, false, true}, {103, false, false}, {104, true, true}};
    // Only a check value of 1 leaves an item checked, and 2 clears it like 0. A disabled control
    // grays its item and an enabled one ungrays it, while item 104 keeps both of its flags.
    for (const auto& e : expected) {
        const UINT state = GetMenuState(menu, e.id, MF_BYCOMMAND);
        EXPECT_EQ((state & MF_CHECKED) != 0, e.checked) << e.id;
        EXPECT_EQ((state & MF_GRAYED) != 0, e.grayed) << e.id;
    }
    DestroyMenu(menu);
    DestroyWindow(dialog);
}

} // namespace
