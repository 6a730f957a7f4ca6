/*
 * Checks how the window layer creates, relates, names and destroys windows, and in what order it
 * sends their messages. Each test builds windows through the WindowTest helpers CreateTopLevel and
 * CreateChild or directly with CreateWindowExA. It records the traffic with a MessageSpy started
 * just before the action under test and compares it with an expected list through CompareMessages,
 * which yields an empty string on a match. Expected entries give the message, then spy flags,
 * wParam, lParam and the receiving window, with std::nullopt where a field is not checked. The
 * geometry checks rely on a 1280 by 1024 screen and on the frame and caption sizes that the
 * client-rectangle table spells out.
 */
#include "platform/user/window.h"

#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

using Expected = std::vector<ExpectedMessage>;

// Adds nothing to WindowTest; it only names the group of lifetime tests.
class WindowLifeTest : public WindowTest {};

TEST_F(WindowLifeTest, TopLevelCreationSendsMessagesInSystemOrder) {
    MessageSpy spy;
    spy.WatchAll();
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(h);
    // A top-level window hears its size and place when first shown, not at creation.
    Expected expected = {{WM_GETMINMAXINFO}, {WM_NCCREATE}, {WM_NCCALCSIZE, kSpySent, FALSE}, {WM_CREATE}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(WindowLifeTest, VisibleChildCreationNotifiesParentThenShows) {
    HWND top = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    MessageSpy spy;
    spy.WatchAll();
    // The child rectangle 10,10 to 60,40 yields a WM_SIZE of 50 by 30 and a WM_MOVE to 10,10.
    // Control id 7 goes in the high word of WM_PARENTNOTIFY's wParam, with WM_CREATE in the low
    // word.
    HWND child = CreateChild(top, RECT{10, 10, 60, 40}, WS_CHILD | WS_VISIBLE, 7);
    ASSERT_TRUE(child);
    Expected expected = {{WM_NCCREATE},
                         {WM_NCCALCSIZE},
                         {WM_CREATE},
                         {WM_SIZE, kSpySent, SIZE_RESTORED, MAKELPARAM(50, 30)},
                         {WM_MOVE, kSpySent, 0, MAKELPARAM(10, 10)},
                         {WM_PARENTNOTIFY, kSpySent, MAKEWPARAM(WM_CREATE, 7), reinterpret_cast<LPARAM>(child), top},
                         // The parent is hidden: the child is only marked shown.
                         {WM_SHOWWINDOW, kSpySent, TRUE}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

// WM_DESTROY goes down the tree (top, child, grandchild), while WM_NCDESTROY comes back up,
// grandchild first; destroying the top also destroys both descendants.
TEST_F(WindowLifeTest, DestructionSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
    HWND top = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    HWND child = CreateChild(top, RECT{0, 0, 10, 10}, WS_CHILD);
    HWND grandchild = CreateChild(child, RECT{0, 0, 5, 5}, WS_CHILD);
    MessageSpy spy;
    spy.WatchAll();
    ASSERT_TRUE(DestroyWindow(top));
    Expected expected = {{WM_DESTROY, kSpySent, std::nullopt, std::nullopt, top},
                         {WM_DESTROY, kSpySent, std::nullopt, std::nullopt, child},
                         {WM_DESTROY, kSpySent, std::nullopt, std::nullopt, grandchild},
                         {WM_NCDESTROY, kSpySent, std::nullopt, std::nullopt, grandchild},
                         {WM_NCDESTROY, kSpySent, std::nullopt, std::nullopt, child},
                         {WM_NCDESTROY, kSpySent, std::nullopt, std::nullopt, top}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
}

// The parent hears of the child's destruction first, through WM_PARENTNOTIFY with WM_DESTROY and
// id 9 in wParam and the child in lParam; only then does the child get WM_DESTROY.
TEST_F(WindowLifeTest, DestroyingAChildNotifiesTheParentFirst) {
    HWND top = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    HWND child = CreateChild(top, RECT{0, 0, 10, 10}, WS_CHILD, 9);
    MessageSpy spy;
    spy.WatchAll();
    DestroyWindow(child);
    Expected expected = {{WM_PARENTNOTIFY, kSpySent, MAKEWPARAM(WM_DESTROY, 9), reinterpret_cast<LPARAM>(child), top},
                         {WM_DESTROY, kSpySent, std::nullopt, std::nullopt, child},
                         {WM_NCDESTROY, kSpySent, std::nullopt, std::nullopt, child}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

// Answers WM_CREATE with -1, which makes creation fail; every other message goes to the default
// procedure.
LRESULT CALLBACK RefuseCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE)
        return -1;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(WindowLifeTest, CreateAnsweredMinusOneFailsAndDestroysTheWindow) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RefuseCreate;
    wc.lpszClassName = "CorvaleRefuseCreate";
    RegisterClassA(&wc);
    MessageSpy spy;
    spy.WatchAll();
    HWND h = CreateWindowExA(0, "CorvaleRefuseCreate", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(h, nullptr);
    // The size check guards the indexing below; only the last two recorded messages are examined,
    // and they must be WM_DESTROY then WM_NCDESTROY.
    ASSERT_GE(spy.Messages().size(), 2u);
    EXPECT_EQ(spy.Messages()[spy.Messages().size() - 2].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(spy.Messages().back().message, static_cast<UINT>(WM_NCDESTROY));
}

TEST_F(WindowLifeTest, ClientRectFollowsStyles) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT expectedInsets;  // left, top, right, bottom thickness
    } cases[] = {
        {WS_POPUP, 0, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_OVERLAPPEDWINDOW, 0, {4, 4 + 19, 4, 4}},
        {WS_POPUP | WS_CAPTION, 0, {3, 3 + 19, 3, 3}},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {3, 3 + 15, 3, 3}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
        {WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 16, 16}},
    };
    // Insets per style: 1 for WS_BORDER; a 4 frame plus a 19 caption for WS_OVERLAPPEDWINDOW; 3
    // plus 19 for a captioned pop-up, with 15 for a tool window; 2 for WS_EX_CLIENTEDGE; and 16 on
    // the right and bottom for scroll bars.
    for (const Case& c : cases) {
        HWND h = CreateWindowExA(c.exStyle, kPlainClass, "", c.style, 10, 20, 300, 200, nullptr, nullptr, nullptr,
                                 nullptr);
        RECT client, window;
        GetClientRect(h, &client);
        GetWindowRect(h, &window);
        // The client origin in screen coordinates gives the left and top insets, and adding the
        // client size to it gives the right and bottom. For WS_OVERLAPPEDWINDOW at 10,20 sized 300
        // by 200, the origin is 14,43 and the client is 292 by 173.
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        EXPECT_EQ(origin.x - window.left, c.expectedInsets.left) << "style " << std::hex << c.style;
        EXPECT_EQ(origin.y - window.top, c.expectedInsets.top) << "style " << std::hex << c.style;
        EXPECT_EQ(window.right - (origin.x + client.right), c.expectedInsets.right) << "style " << std::hex << c.style;
        EXPECT_EQ(window.bottom - (origin.y + client.bottom), c.expectedInsets.bottom) << "style " << std::hex << c.style;
        // Feeding the client size back through AdjustWindowRectEx must rebuild the 300 width; the
        // height is not compared.
        RECT adjusted = {0, 0, client.right, client.bottom};
        AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
        EXPECT_EQ(adjusted.right - adjusted.left, 300);
        DestroyWindow(h);
    }
}

// CW_USEDEFAULT places and sizes only overlapped windows; a pop-up or child window
// given it starts at (0, 0) with no size.
TEST_F(WindowLifeTest, DefaultPlaceAndSizeAreForOverlappedWindowsOnly) {
    HWND parent = CreateTopLevel();
    struct Case {
        DWORD style;
        bool child;
        bool sized;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, false, true},
        {WS_POPUP, false, false},
        {WS_POPUP | WS_BORDER, false, false},
        {WS_CHILD, true, false},
    };
    for (const Case& c : cases) {
        HWND h = CreateWindowExA(0, kPlainClass, "", c.style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, c.child ? parent : nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        RECT r;
        GetWindowRect(h, &r);
        // A child's rectangle is mapped into its parent's client coordinates; only its size is
        // checked, since the 0,0 place is asserted just for pop-ups.
        if (c.child)
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        if (c.sized) {
            EXPECT_GT(r.right - r.left, 0) << std::hex << c.style;
            EXPECT_GT(r.bottom - r.top, 0) << std::hex << c.style;
        } else {
            EXPECT_EQ(r.right - r.left, 0) << std::hex << c.style;
            EXPECT_EQ(r.bottom - r.top, 0) << std::hex << c.style;
            if (!c.child) {
                EXPECT_EQ(r.left, 0) << std::hex << c.style;
                EXPECT_EQ(r.top, 0) << std::hex << c.style;
            }
        }
        DestroyWindow(h);
    }
}

TEST_F(WindowLifeTest, TreeRelationsAndZOrder) {
    HWND top = CreateTopLevel();
    HWND a = CreateChild(top, RECT{0, 0, 10, 10}, WS_CHILD, 1);
    HWND b = CreateChild(top, RECT{0, 0, 10, 10}, WS_CHILD, 2);
    EXPECT_EQ(GetParent(a), top);
    EXPECT_EQ(GetWindow(top, GW_CHILD), a) << "children stack in creation order: the newest at the bottom";
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetDlgItem(top, 1), a);
    EXPECT_EQ(GetDlgCtrlID(b), 2);
    EXPECT_TRUE(IsChild(top, a));
    // Moving b to HWND_TOP makes it the first child, ahead of a.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(top, GW_CHILD), b);
    EXPECT_EQ(GetAncestor(a, GA_ROOT), top);
}

TEST_F(WindowLifeTest, OwnedPopupReportsOwnerAsParentAndDiesWithIt) {
    HWND owner = CreateTopLevel();
    HWND popup = CreateWindowExA(0, kPlainClass, "", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
    // GetParent of an owned pop-up returns its owner even though the pop-up is not a child.
    EXPECT_EQ(GetParent(popup), owner);
    DestroyWindow(owner);
    EXPECT_FALSE(IsWindow(popup));
}

// The default procedure refuses a resource id where WM_SETTEXT expects text (FALSE, the
// old text kept) instead of reading the small number as a pointer; NULL empties the text.
TEST_F(WindowLifeTest, DefaultSetTextRefusesAResourceIdAndTakesNullAsEmpty) {
    HWND h = CreateTopLevel();
    ASSERT_TRUE(SetWindowTextA(h, "kept"));
    EXPECT_EQ(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEA(42))), FALSE);
    EXPECT_EQ(GetWindowTextLengthA(h), 4) << "a refused text leaves the old one";
    EXPECT_EQ(SendMessageA(h, WM_SETTEXT, 0, 0), TRUE);
    EXPECT_EQ(GetWindowTextLengthA(h), 0);
}

TEST_F(WindowLifeTest, TextThroughMessagesAndFindWindow) {
    HWND h = CreateTopLevel();
    SetWindowTextA(h, "Sitemap Gravisk test");
    // An 8-byte buffer takes 7 characters plus the terminator, so the copy is cut to "Sitemap"
    // while the full length stays 20.
    char buffer[8];
    EXPECT_EQ(GetWindowTextA(h, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Sitemap");
    EXPECT_EQ(GetWindowTextLengthA(h), 20);
    // The title matches without regard to case; the match also shows that h is of class
    // kPlainClass, whose name length GetClassNameA must return below.
    EXPECT_EQ(FindWindowA(kPlainClass, "sitemap gravisk test"), h);
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
    char cls[256];
    EXPECT_EQ(GetClassNameA(h, cls, 256), static_cast<int>(std::string(kPlainClass).size()));
}

TEST_F(WindowLifeTest, StyleChangesAreAnnounced) {
    HWND h = CreateTopLevel(WS_POPUP);
    MessageSpy spy;
    spy.Watch(h);
    // Changing GWL_STYLE is announced before and after, with GWL_STYLE as wParam, and the new
    // style is then read back.
    SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
    Expected expected = {{WM_STYLECHANGING, kSpySent, static_cast<WPARAM>(GWL_STYLE)},
                         {WM_STYLECHANGED, kSpySent, static_cast<WPARAM>(GWL_STYLE)}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_BORDER));
}

TEST_F(WindowLifeTest, PropertiesAreKeptInOrderAndRemoved) {
    HWND h = CreateTopLevel();
    SetPropA(h, "One", reinterpret_cast<HANDLE>(1));
    SetPropA(h, "two", reinterpret_cast<HANDLE>(2));
    // Property names match regardless of case, so "ONE" finds the value set under "One";
    // RemovePropA returns the removed value, after which the name finds nothing.
    EXPECT_EQ(GetPropA(h, "ONE"), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(RemovePropA(h, "two"), reinterpret_cast<HANDLE>(2));
    EXPECT_EQ(GetPropA(h, "two"), nullptr);
}

TEST_F(WindowLifeTest, PlacementIsClampedToTheWorkArea) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    WINDOWPLACEMENT wp{};
    wp.length = kWindowPlacementSize;
    wp.showCmd = SW_SHOWNORMAL;
    // The 400 by 300 rectangle lies past the screen and is moved back, keeping its size, so it
    // ends at 1280,1024 with left 880 and top 724.
    wp.rcNormalPosition = RECT{2500, 1800, 2900, 2100};  // saved on a larger screen
    ShowWindow(h, SW_SHOW);
    ASSERT_TRUE(SetWindowPlacement(h, &wp));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 1024);
    EXPECT_EQ(r.right - r.left, 400);
}

TEST_F(WindowLifeTest, MaximizeAndRestoreKeepTheNormalRectangle) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 60, 450, 360});
    // Maximizing spans -4 to 1284, 1288 wide, with the 4-pixel frame past each edge of the 1280
    // screen; the placement keeps the normal left at 50 for SW_RESTORE.
    ShowWindow(h, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(h));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.right, 1284);
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(h, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(wp.rcNormalPosition.left, 50);
    ShowWindow(h, SW_RESTORE);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.bottom, 360);
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
}

TEST_F(WindowLifeTest, RegisteredNamesShareOneTableFrom0xC000) {
    // The first two names differ only in case and share one number. The third, new, name gets the
    // next number, which holds only if nothing registers a new name between these calls. An empty
    // name is refused with 0.
    UINT a = RegisterWindowMessageA("UWM_TRACE_CHANGE-{44E678F1-DA79-11d3-9FE9-006067718D04}");
    UINT b = RegisterWindowMessageA("uwm_trace_change-{44E678F1-DA79-11d3-9FE9-006067718D04}");
    UINT c = RegisterWindowMessageA("_POPUPBAR_OK_");
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(c, a + 1);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

TEST_F(WindowLifeTest, SetParentKeepsTheScreenPositionAndMovesThePixels) {
    HWND a = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND b = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{50, 60, 100, 100});
    // SetParent returns the old parent, the desktop window for a top-level window.
    EXPECT_EQ(SetParent(b, a), GetDesktopWindow());
    // The style becomes WS_CHILD after the reparenting; the window keeps its screen place at 50,60
    // and is found at the point 60,70 inside it.
    SetWindowLongA(b, GWL_STYLE, WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(GetParent(b), a);
    RECT r;
    GetWindowRect(b, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(WindowFromPoint(POINT{60, 70}), b);
    DestroyWindow(a);
    EXPECT_FALSE(IsWindow(b)) << "a child dies with its new parent";
}

// The desktop window spans the 1280 by 1024 screen, has a fixed class name and cannot be
// destroyed.
TEST_F(WindowLifeTest, DesktopWindowCoversTheScreen) {
    RECT r;
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 1024);
    char name[16];
    GetClassNameA(GetDesktopWindow(), name, sizeof name);
    EXPECT_STREQ(name, "#32769");
    EXPECT_FALSE(DestroyWindow(GetDesktopWindow()));
}

TEST_F(WindowLifeTest, MessageOnlyWindowsAreNeitherShownNorListed) {
    // Created under HWND_MESSAGE, the window stays invisible despite WS_VISIBLE, is skipped by
    // FindWindowA and is found only by FindWindowExA with HWND_MESSAGE as parent; posting to it
    // still succeeds.
    HWND h = CreateWindowExA(0, kPlainClass, "hidden tray", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, HWND_MESSAGE,
                             nullptr, nullptr, nullptr);
    ASSERT_TRUE(h);
    m_created.push_back(h);
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(FindWindowA(nullptr, "hidden tray"), nullptr);
    EXPECT_EQ(FindWindowExA(HWND_MESSAGE, nullptr, nullptr, "hidden tray"), h);
    EXPECT_TRUE(PostMessageA(h, WM_USER, 0, 0));
    Pump();
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

TEST_F(WindowLifeTest, ResizingSendsTheSizingMessagesInSystemOrder) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    Pump();
    MessageSpy spy;
    spy.Watch(h);
    // The resize recomputes the frame with WM_NCCALCSIZE wParam TRUE and repaints it; then WM_SIZE
    // reports the new client size and is also seen by the default procedure.
    SetWindowPos(h, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(h, &client);
    std::vector<ExpectedMessage> expected = {
        {WM_WINDOWPOSCHANGING},
        {WM_GETMINMAXINFO, kSpySent | kSpyDefWindowProc},
        {WM_NCCALCSIZE, kSpySent, TRUE},
        // The frame moved with the new size and is drawn again at once.
        {WM_NCPAINT, kSpySent, 1},
        {WM_WINDOWPOSCHANGED},
        {WM_SIZE, kSpySent | kSpyDefWindowProc, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom)},
    };
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    // 300 less the 4-pixel frame on each side gives a client width of 292.
    EXPECT_EQ(client.right, 300 - 8);
    spy.Clear();
    // WM_MOVE reports the client origin, frame and caption included: 150 + 4 and 160 + 4 + 19,
    // that is 154,183.
    SetWindowPos(h, nullptr, 150, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A plain move keeps the frame: no WM_NCCALCSIZE.
    std::vector<ExpectedMessage> moved = {
        {WM_WINDOWPOSCHANGING},
        {WM_WINDOWPOSCHANGED},
        {WM_MOVE, kSpySent | kSpyDefWindowProc, 0, MAKELPARAM(150 + 4, 160 + 4 + 19)},
    };
    EXPECT_EQ(CompareMessages(spy.Messages(), moved), "");
}

}  // namespace
}  // namespace corvale::user::testing
