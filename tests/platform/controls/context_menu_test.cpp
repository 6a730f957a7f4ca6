// A right click on a status bar, tab control, tree or list view: NM_RCLICK to the parent and,
// when the parent leaves it unanswered, WM_CONTEXTMENU from the control passed on to the parent.
#include <string>
#include <vector>

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// One case: a control class, the style added to it, what the parent answers to NM_RCLICK, and the
// parent messages expected in that order.
struct RightClickCase {
    const char* cls;
    DWORD style;
    LRESULT answer;  // what the parent returns for NM_RCLICK
    std::vector<std::string> expected;
};

// Each class is tried twice: answer 0 leaves the right click unanswered, so WM_CONTEXTMENU should
// follow; answer 1 should stop it. The list view needs LVS_REPORT.
const RightClickCase kRightClickCases[] = {
    {STATUSCLASSNAMEA, 0, 0, {"NM_RCLICK", "WM_CONTEXTMENU"}},
    {STATUSCLASSNAMEA, 0, 1, {"NM_RCLICK"}},
    {WC_TABCONTROLA, 0, 0, {"NM_RCLICK", "WM_CONTEXTMENU"}},
    {WC_TABCONTROLA, 0, 1, {"NM_RCLICK"}},
    {WC_TREEVIEWA, 0, 0, {"NM_RCLICK", "WM_CONTEXTMENU"}},
    {WC_TREEVIEWA, 0, 1, {"NM_RCLICK"}},
    {WC_LISTVIEWA, LVS_REPORT, 0, {"NM_RCLICK", "WM_CONTEXTMENU"}},
    {WC_LISTVIEWA, LVS_REPORT, 1, {"NM_RCLICK"}},
};

class ContextMenuTest : public ControlTest {};

TEST_F(ContextMenuTest, UnansweredRightClickAsksTheParentForAContextMenu) {
    for (const RightClickCase& c : kRightClickCases) {
        HWND control = Create(c.cls, "", WS_VISIBLE | c.style, RECT{10, 10, 210, 110}, 31);
        std::vector<std::string> seen;
        HWND menuFor = nullptr;
        POINT menuAt{};
        // The lambda captures this iteration's locals by reference, so it is cleared at the end of
        // the iteration, before they go out of scope and before DestroyWindow sends the parent
        // more messages.
        s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_RCLICK) {
                seen.push_back("NM_RCLICK");
                *result = c.answer;
                return true;
            }
            if (msg == WM_CONTEXTMENU) {
                seen.push_back("WM_CONTEXTMENU");
                menuFor = reinterpret_cast<HWND>(wParam);
                // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so screen points left of or above
                // the origin compare correctly.
                menuAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                return true;
            }
            return false;
        };
        POINT click{20, 15};
        // Both messages are sent, not posted, so the handler has run before it is cleared below.
        SendMessageA(control, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(click.x, click.y));
        SendMessageA(control, WM_RBUTTONUP, 0, MAKELPARAM(click.x, click.y));
        s_handler = nullptr;
        EXPECT_EQ(seen, c.expected) << c.cls << " answered " << c.answer;
        if (menuFor) {
            EXPECT_EQ(menuFor, control) << c.cls << ": WM_CONTEXTMENU names the control";
            if (std::string(c.cls) != WC_TREEVIEWA) {
                POINT screen = click;
                // The click (20, 15) is in the control's client coordinates; WM_CONTEXTMENU
                // carries screen coordinates, so the point is converted before comparing.
                ClientToScreen(control, &screen);
                EXPECT_EQ(menuAt.x, screen.x) << c.cls;
                EXPECT_EQ(menuAt.y, screen.y) << c.cls;
            }
        }
        DestroyWindow(control);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
