// SetParent keeps a window's position relative to its parent's client area, so that it
// lands at the same offset inside the new parent, and moves it without hiding it.
#include "platform/user/window_pos.h"

#include <algorithm>

#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class SetParentTest : public WindowTest {};

TEST_F(SetParentTest, WindowKeepsItsOffsetInsideTheNewParent) {
    struct Case {
        const char* name;
        RECT from;  // the first parent, on the screen
        RECT to;    // the second parent, on the screen
        DWORD childStyle;
    } const cases[] = {
        {"visible child, parent to the right", RECT{0, 0, 200, 200}, RECT{300, 100, 600, 400}, WS_CHILD | WS_VISIBLE},
        {"visible child, parent to the left", RECT{500, 300, 800, 600}, RECT{20, 40, 320, 340}, WS_CHILD | WS_VISIBLE},
        {"hidden child", RECT{0, 0, 200, 200}, RECT{300, 100, 600, 400}, WS_CHILD},
    };
    // Each case makes fresh parents and a fresh child; destroying both parents at the end also
    // removes the child, which by then belongs to the second parent.
    for (const Case& c : cases) {
        HWND first = CreateTopLevel(WS_POPUP | WS_VISIBLE, c.from);
        HWND second = CreateTopLevel(WS_POPUP | WS_VISIBLE, c.to);
        // The child sits at (10,20) in the first parent and is 50 wide; the expectations add the
        // same offset directly to the second parent's screen rectangle.
        HWND child = CreateChild(first, RECT{10, 20, 60, 70}, c.childStyle);
        Pump();
        MessageSpy spy;
        spy.Watch(child);
        // SetParent returns the previous parent.
        EXPECT_EQ(SetParent(child, second), first) << c.name;
        EXPECT_EQ(GetParent(child), second) << c.name;
        RECT r;
        GetWindowRect(child, &r);
        EXPECT_EQ(r.left, c.to.left + 10) << c.name;
        EXPECT_EQ(r.top, c.to.top + 20) << c.name;
        EXPECT_EQ(r.right - r.left, 50) << c.name;
        EXPECT_EQ(IsWindowVisible(child) != FALSE, (c.childStyle & WS_VISIBLE) != 0) << c.name;
        // Only placement messages are kept; hiding and showing again would add WM_SHOWWINDOW
        // entries, which the expected list does not allow.
        std::vector<SpyMessage> placing;
        for (const SpyMessage& m : spy.Messages())
            if (m.message == WM_SHOWWINDOW || m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED)
                placing.push_back(m);
        EXPECT_EQ(CompareMessages(placing, {{WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}}), "")
            << c.name << ": moved once, never hidden and shown again";
        if (c.childStyle & WS_VISIBLE) {
            Pump();
            // Hit testing confirms the move on screen: a point 5 pixels inside the child's
            // rectangle now finds the child in the new parent, and the same offset in the old
            // parent finds the old parent itself.
            EXPECT_EQ(WindowFromPoint(POINT{c.to.left + 15, c.to.top + 25}), child) << c.name;
            EXPECT_EQ(WindowFromPoint(POINT{c.from.left + 15, c.from.top + 25}), first) << c.name;
        }
        DestroyWindow(first);
        DestroyWindow(second);
    }
}

}  // namespace
}  // namespace corvale::user::testing
