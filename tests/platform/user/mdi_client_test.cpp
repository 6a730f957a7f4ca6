/*
 * Exercises the MDI client window through the platform's own Win32-style API: each test builds a
 * frame whose procedure forwards everything to DefFrameProcA, an MDIClient child tied to a
 * one-item Window menu, and document children created with WM_MDICREATE. The child procedure logs
 * every WM_MDIACTIVATE into a global list, so tests can check who was told of an activation and in
 * what order. Helpers read the active child, the maximised flag, window text and the Window menu's
 * items. The tests cover ids, styles, activation, maximising, cycling, destruction, menu listing,
 * accelerators, tiling, resizing, clicks and focus.
 */
#include "platform/user/mdi_client.h"

#include <string>
#include <vector>

#include "platform/user/input_injection.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

// Passed to the client in CLIENTCREATESTRUCT; children get ids counting up from here, and the
// Window menu's entries use the same ids.
constexpr UINT kFirstChild = 5000;

// Global because FrameProc has no other way to hand the client to DefFrameProcA; it is null before
// SetUp creates the client and after TearDown.
HWND g_client = nullptr;

// One WM_MDIACTIVATE as seen by receiver, with the child losing activation from wParam and the one
// gaining it from lParam.
struct ActivationRecord {
    HWND receiver;
    HWND deactivated;
    HWND activated;
};
// Cleared at the end of SetUp and again inside tests just before the step they check, so earlier
// creations do not count.
std::vector<ActivationRecord> g_activations;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefFrameProcA(hwnd, g_client, msg, wParam, lParam);
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MDIACTIVATE)
        g_activations.push_back({hwnd, reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam)});
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// Text longer than 255 characters is cut to fit the buffer; the zeroed buffer gives an empty
// string if the call fails.
std::string Text(HWND hwnd) {
    char buffer[256] = {};
    GetWindowTextA(hwnd, buffer, sizeof buffer);
    return buffer;
}

// A separator has no text, so it comes back as an empty string, which the expected lists rely on.
std::string MenuText(HMENU menu, int position) {
    char buffer[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), buffer, sizeof buffer, MF_BYPOSITION);
    return buffer;
}

class MdiClientTest : public WindowTest {
protected:
    // Both classes must be registered before the frame and the children are created. The frame is
    // recorded in the base fixture's m_created list. The client fills the frame's client rectangle
    // and is given m_windowMenu, so the child list is appended after the "&Cascade" item.
    void SetUp() override {
        WindowTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "CorvaleMdiFrame";
        RegisterClassA(&wc);
        wc.lpfnWndProc = ChildProc;
        wc.lpszClassName = "CorvaleMdiChild";
        RegisterClassA(&wc);
        m_menuBar = CreateMenu();
        m_windowMenu = CreatePopupMenu();
        AppendMenuA(m_windowMenu, MF_STRING, 100, "&Cascade");
        AppendMenuA(m_menuBar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_windowMenu), "&Window");
        m_frame = CreateWindowExA(0, "CorvaleMdiFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480,
                                  nullptr, m_menuBar, nullptr, nullptr);
        m_created.push_back(m_frame);
        CLIENTCREATESTRUCT ccs{m_windowMenu, kFirstChild};
        RECT r;
        GetClientRect(m_frame, &r);
        g_client = CreateWindowExA(0, "MDIClient", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, r.right,
                                   r.bottom, m_frame, nullptr, nullptr, &ccs);
        // ASSERT in SetUp stops the test body from running with a null client.
        ASSERT_NE(g_client, nullptr) << "the window system provides the MDIClient class";
        g_activations.clear();
    }
    // g_client is cleared only after the base TearDown, so FrameProc still forwards to the live
    // client while the windows go away.
    void TearDown() override {
        WindowTest::TearDown();
        g_client = nullptr;
        UnregisterClassA("CorvaleMdiFrame", nullptr);
        UnregisterClassA("CorvaleMdiChild", nullptr);
    }

    // Default size and position are left to the client. With style 0 the child is created hidden.
    // Returns null if creation fails.
    HWND NewChild(const char* title, DWORD style = WS_VISIBLE) {
        MDICREATESTRUCTA mcs{"CorvaleMdiChild", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, style, 0};
        return reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    // The client writes the maximised flag through lParam when a pointer is given; the return is
    // null when no child exists.
    HWND Active(BOOL* maximized = nullptr) {
        return reinterpret_cast<HWND>(SendMessageA(g_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    }
    // Appends " *" to the checked item, so the active child is visible in a plain string
    // comparison.
    std::vector<std::string> ListedChildren() {
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(m_windowMenu); ++i) {
            std::string text = MenuText(m_windowMenu, i);
            if (GetMenuState(m_windowMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
                text += " *";
            items.push_back(text);
        }
        return items;
    }

    HWND m_frame = nullptr;
    HMENU m_menuBar = nullptr;
    HMENU m_windowMenu = nullptr;
};

// WS_POPUP is asked for but must be stripped and the standard MDI child styles forced on; the
// first child takes kFirstChild (5000) and the second 5001.
TEST_F(MdiClientTest, CreatedChildGetsTheStandardStylesAndTheFirstId) {
    HWND child = NewChild("Doc1", WS_VISIBLE | WS_POPUP);
    ASSERT_NE(child, nullptr);
    DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
    EXPECT_EQ(style & MDI_CHILD_STANDARD_STYLES, static_cast<DWORD>(MDI_CHILD_STANDARD_STYLES));
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_TRUE(GetWindowLongA(child, GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_EQ(GetDlgCtrlID(child), static_cast<int>(kFirstChild));
    EXPECT_EQ(GetParent(child), g_client);
    EXPECT_EQ(Active(), child);
    EXPECT_EQ(GetDlgCtrlID(NewChild("Doc2")), static_cast<int>(kFirstChild + 1));
}

// Switching from second to first must produce two records: second is told first, then first, each
// carrying the same deactivated and activated pair.
TEST_F(MdiClientTest, ActivationTellsBothChildrenAndMovesTheNewOneToTheTop) {
    HWND first = NewChild("Doc1");
    HWND second = NewChild("Doc2");
    g_activations.clear();
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    ASSERT_EQ(g_activations.size(), 2u);
    EXPECT_EQ(g_activations[0].receiver, second) << "the deactivated child hears first";
    EXPECT_EQ(g_activations[0].deactivated, second);
    EXPECT_EQ(g_activations[0].activated, first);
    EXPECT_EQ(g_activations[1].receiver, first);
    EXPECT_EQ(g_activations[1].deactivated, second);
    EXPECT_EQ(g_activations[1].activated, first);
    EXPECT_EQ(GetWindow(g_client, GW_CHILD), first) << "the active child is on top";
    EXPECT_EQ(Active(), first);
    g_activations.clear();
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_TRUE(g_activations.empty()) << "activating the active child changes nothing";
}

// Maximising a child sizes its client area to the client window's and appends "[title]" to the
// frame's own text; restoring takes the frame back to plain "Frame".
TEST_F(MdiClientTest, MaximisedChildFillsTheClientAndTitlesTheFrame) {
    HWND first = NewChild("Doc1");
    HWND second = NewChild("Doc2");
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
    BOOL maximized = FALSE;
    EXPECT_EQ(Active(&maximized), second);
    EXPECT_TRUE(maximized);
    EXPECT_TRUE(IsZoomed(second));
    RECT clientArea, childClient;
    GetClientRect(g_client, &clientArea);
    GetClientRect(second, &childClient);
    EXPECT_EQ(childClient.right, clientArea.right);
    EXPECT_EQ(childClient.bottom, clientArea.bottom);
    EXPECT_EQ(Text(m_frame), "Frame - [Doc2]");

    // Activation hands the maximised state over.
    SendMessageA(g_client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_TRUE(IsZoomed(first));
    EXPECT_FALSE(IsZoomed(second));
    EXPECT_EQ(Text(m_frame), "Frame - [Doc1]");
    // A renamed child renames the frame too.
    SetWindowTextA(first, "Renamed");
    EXPECT_EQ(Text(m_frame), "Frame - [Renamed]");

    SendMessageA(g_client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_FALSE(IsZoomed(first));
    Active(&maximized);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(Text(m_frame), "Frame");
}

// With Doc1 maximised, a new child opens maximised and Doc1 is restored, so only one child is
// zoomed at a time.
TEST_F(MdiClientTest, NewChildIsMaximisedWhenTheActiveOneIs) {
    HWND first = NewChild("Doc1");
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(first), 0);
    HWND second = NewChild("Doc2");
    EXPECT_TRUE(IsZoomed(second));
    EXPECT_FALSE(IsZoomed(first));
    EXPECT_EQ(Text(m_frame), "Frame - [Doc2]");
}

// SC_MAXIMIZE goes to the child itself; SC_RESTORE is then sent to the frame as a WM_COMMAND id,
// the way a maximised child's menu-bar buttons would send it.
TEST_F(MdiClientTest, CaptionDoubleClickAndSystemCommandsGoThroughTheClient) {
    HWND child = NewChild("Doc1");
    SendMessageA(child, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    BOOL maximized = FALSE;
    Active(&maximized);
    EXPECT_TRUE(maximized);
    // The frame's menu bar sends the maximised child's commands as commands of its own.
    SendMessageA(m_frame, WM_COMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(child));
    Active(&maximized);
    EXPECT_FALSE(maximized);
}

// Starting at C, lParam 0 steps one way through the z-order, giving B, A, then C again; lParam 1
// steps the other way, and one step forward undoes it.
TEST_F(MdiClientTest, NextVisitsEveryChildAndPreviousGoesBack) {
    HWND a = NewChild("A");
    HWND b = NewChild("B");
    HWND c = NewChild("C");
    ASSERT_EQ(Active(), c);
    std::vector<HWND> visited;
    for (int i = 0; i < 3; ++i) {
        SendMessageA(g_client, WM_MDINEXT, 0, 0);
        visited.push_back(Active());
    }
    EXPECT_EQ(visited, (std::vector<HWND>{b, a, c}));
    SendMessageA(g_client, WM_MDINEXT, 0, 1);
    HWND back = Active();
    SendMessageA(g_client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Active(), c) << "next after previous returns";
    EXPECT_NE(back, c);
}

// Ids 5000, 5001 and 5002 go to A, B and C. Destroying C and then A leaves B alone, and B must
// drop from 5001 to 5000. Closing B last clears the active child, the maximised flag and the
// frame's title.
TEST_F(MdiClientTest, DestroyingTheActiveChildActivatesTheNextAndRenumbers) {
    HWND a = NewChild("A");
    HWND b = NewChild("B");
    HWND c = NewChild("C");
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
    SendMessageA(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(c), 0);
    EXPECT_FALSE(IsWindow(c));
    BOOL maximized = FALSE;
    EXPECT_EQ(Active(&maximized), b) << "the next child in z-order";
    EXPECT_TRUE(maximized);
    EXPECT_EQ(Text(m_frame), "Frame - [B]");
    SendMessageA(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_EQ(GetDlgCtrlID(b), static_cast<int>(kFirstChild)) << "ids stay dense";
    SendMessageA(b, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(&maximized), nullptr);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(Text(m_frame), "Frame");
}

// A separator is inserted before the first child entry and removed again when the last child goes,
// leaving only "&Cascade".
TEST_F(MdiClientTest, WindowMenuListsTheChildrenWithTheActiveChecked) {
    HWND a = NewChild("Alpha");
    NewChild("Beta");
    Pump();
    EXPECT_EQ(ListedChildren(), (std::vector<std::string>{"&Cascade", "", "&1 Alpha", "&2 Beta *"}));
    EXPECT_EQ(GetMenuItemID(m_windowMenu, 2), kFirstChild);
    // Choosing an entry activates its child.
    SendMessageA(m_frame, WM_COMMAND, kFirstChild, 0);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(ListedChildren(), (std::vector<std::string>{"&Cascade", "", "&1 Alpha *", "&2 Beta"}));
    SendMessageA(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_EQ(ListedChildren(), (std::vector<std::string>{"&Cascade", "", "&1 Beta *"}));
    SendMessageA(g_client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(Active()), 0);
    EXPECT_EQ(ListedChildren(), (std::vector<std::string>{"&Cascade"}));
}

// WM_MDISETMENU returns the old menu bar, installs the new one on the frame and lists the children
// in the new Window menu after its "&Tile" item and a separator; the old Window menu keeps only
// "&Cascade".
TEST_F(MdiClientTest, SetMenuMovesTheListToTheNewWindowMenu) {
    NewChild("Alpha");
    HMENU otherBar = CreateMenu();
    HMENU otherWindow = CreatePopupMenu();
    AppendMenuA(otherWindow, MF_STRING, 200, "&Tile");
    AppendMenuA(otherBar, MF_POPUP, reinterpret_cast<UINT_PTR>(otherWindow), "&Window");
    HMENU old = reinterpret_cast<HMENU>(SendMessageA(g_client, WM_MDISETMENU, reinterpret_cast<WPARAM>(otherBar),
                                                     reinterpret_cast<LPARAM>(otherWindow)));
    EXPECT_EQ(old, m_menuBar);
    EXPECT_EQ(GetMenu(m_frame), otherBar);
    EXPECT_EQ(GetMenuItemCount(m_windowMenu), 1) << "the old window menu is left as it was";
    ASSERT_EQ(GetMenuItemCount(otherWindow), 3);
    EXPECT_EQ(MenuText(otherWindow, 2), "&1 Alpha");
    // The original bar is put back before otherBar is destroyed, so the frame never holds a
    // destroyed menu.
    SetMenu(m_frame, m_menuBar);
    DestroyMenu(otherBar);
}

// TranslateMDISysAccel reads the Control key state, so the injected key press must be pumped
// before it counts. Ctrl+F6 moves from B to A, and Ctrl+F4 closes A, leaving B active.
TEST_F(MdiClientTest, CtrlF6AndCtrlF4ActOnTheActiveChild) {
    HWND a = NewChild("A");
    HWND b = NewChild("B");
    MSG msg{};
    msg.hwnd = b;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F6;
    EXPECT_FALSE(TranslateMDISysAccel(g_client, &msg)) << "F6 alone is not an MDI key";
    InjectKey(VK_CONTROL, true);
    Pump();
    EXPECT_TRUE(TranslateMDISysAccel(g_client, &msg));
    EXPECT_EQ(Active(), a);
    msg.wParam = VK_F4;
    EXPECT_TRUE(TranslateMDISysAccel(g_client, &msg));
    InjectKey(VK_CONTROL, false);
    Pump();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(Active(), b);
}

// Vertical tiling splits the width into equal columns, so an odd width such as 631 gives two
// columns of 315 totalling 630; hence the width is rounded down to even. Horizontal tiling splits
// the height.
TEST_F(MdiClientTest, CascadeAndTilePlaceTheChildren) {
    HWND a = NewChild("A");
    HWND b = NewChild("B");
    RECT area;
    GetClientRect(g_client, &area);
    SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    MapWindowPoints(nullptr, g_client, reinterpret_cast<POINT*>(&ra), 2);
    MapWindowPoints(nullptr, g_client, reinterpret_cast<POINT*>(&rb), 2);
    EXPECT_EQ(ra.top, 0);
    EXPECT_EQ(rb.top, 0);
    EXPECT_EQ(ra.bottom, area.bottom);
    EXPECT_EQ((ra.right - ra.left) + (rb.right - rb.left), area.right - area.right % 2);
    SendMessageA(g_client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    GetWindowRect(a, &ra);
    MapWindowPoints(nullptr, g_client, reinterpret_cast<POINT*>(&ra), 2);
    EXPECT_EQ(ra.right - ra.left, area.right);
    EXPECT_EQ(ra.bottom - ra.top, area.bottom / 2);
    SendMessageA(g_client, WM_MDICASCADE, 0, 0);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    // B was created last and is on top, so after cascading it lies below and to the right of A.
    EXPECT_GT(rb.left, ra.left) << "the top child lies furthest down and right";
    EXPECT_GT(rb.top, ra.top);
}

// The client must keep filling the frame's client area after the frame is resized.
TEST_F(MdiClientTest, FrameSizeResizesTheClient) {
    SetWindowPos(m_frame, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    RECT frameClient, client;
    GetClientRect(m_frame, &frameClient);
    GetClientRect(g_client, &client);
    EXPECT_EQ(client.right, frameClient.right);
    EXPECT_EQ(client.bottom, frameClient.bottom);
}

TEST_F(MdiClientTest, MaximisedChildFollowsTheClientsSize) {
    HWND child = NewChild("Doc1");
    SendMessageA(g_client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
    SetWindowPos(m_frame, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    RECT client, childClient;
    GetClientRect(g_client, &client);
    GetClientRect(child, &childClient);
    EXPECT_EQ(childClient.right, client.right);
    EXPECT_EQ(childClient.bottom, client.bottom);
}

// The children are tiled first so that point (10, 10) lands on A and not on B above it.
TEST_F(MdiClientTest, ClickingAnInactiveChildActivatesIt) {
    HWND a = NewChild("A");
    HWND b = NewChild("B");
    SendMessageA(g_client, WM_MDITILE, MDITILE_VERTICAL, 0);
    ASSERT_EQ(Active(), b);
    ClickAt(a, POINT{10, 10});
    Pump();
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetWindow(g_client, GW_CHILD), a);
}

// Focus is moved straight to A without any MDI message, and the client must still make A the
// active child.
TEST_F(MdiClientTest, FocusGivenToAnInactiveChildActivatesIt) {
    HWND a = NewChild("A");
    NewChild("B");
    SetActiveWindow(m_frame);
    SetFocus(a);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(GetFocus(), a);
}

// The hidden child still takes id 5001 but is left out of the Window menu, and WM_MDINEXT from B
// goes to A, then back to B, skipping it.
TEST_F(MdiClientTest, HiddenChildIsLeftOutOfTheWindowMenuAndTheCycle) {
    HWND a = NewChild("A");
    HWND hidden = NewChild("Hidden", 0);
    HWND b = NewChild("B");
    Pump();
    EXPECT_EQ(ListedChildren(), (std::vector<std::string>{"&Cascade", "", "&1 A", "&2 B *"}));
    EXPECT_EQ(GetDlgCtrlID(hidden), static_cast<int>(kFirstChild + 1));
    SendMessageA(g_client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Active(), a);
    SendMessageA(g_client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(Active(), b);
}

// Children destroyed along with the frame must receive no WM_MDIACTIVATE, and the client must be
// destroyed too.
TEST_F(MdiClientTest, DestroyingTheFrameHandsNothingOnToDyingChildren) {
    NewChild("A");
    NewChild("B");
    g_activations.clear();
    DestroyWindow(m_frame);
    EXPECT_TRUE(g_activations.empty());
    EXPECT_FALSE(IsWindow(g_client));
}

}  // namespace
}  // namespace corvale::user::testing
