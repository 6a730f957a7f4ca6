/*
 * Drives menu tracking on a frame window whose procedure, FrameProc, answers every measure request
 * with 80 by 20, swallows one chosen key, and runs per-test hooks held in globals. Each
 * MenuLoopTest builds a bar with File and View popups on that frame. Run attaches a MessageSpy,
 * plays injected keys or mouse input, pumps the queue, and keeps only the menu-protocol messages
 * through MenuMessagesOf. While a modal menu is open, a test can act only through the WM_ENTERIDLE
 * hook g_onIdle, which inspects the open popup and then posts or presses Escape so tracking ends.
 * The globals are shared by every test, so TearDown clears the hooks and some loops reset them per
 * case.
 */
#include "platform/user/menu_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/user/input_injection.h"
#include "platform/user/menu.h"
#include "platform/user/test_answers.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user {
namespace {

using testing::WindowTest;

// Command ids of the fixture's items. In the first test Alt+F highlights kOpen, one Down lands on
// kDrawn, and Enter chooses it.
constexpr UINT kOpen = 100, kDrawn = 101, kExit = 102, kToolbar = 200;
int g_record = 7;  // the record an owner-drawn item points to
// Run by FrameProc only for idle inside a menu. It is the one point where a test can act while a
// modal loop blocks Pump.
std::function<void(HWND)> g_onIdle;
std::function<void(const DRAWITEMSTRUCT&)> g_onDrawItem;
std::function<void(HMENU, LPARAM)> g_onInitMenuPopup;
// Counts idle hooks run, so a hook can act only on the first idle. SetUp resets it to zero.
int g_idleCount = 0;
// Zero means no key is swallowed. Otherwise it is compared with the wParam of key-down and
// system-key-down messages.
BYTE g_keyTheFrameHandles = 0;  // a key the frame answers itself, without the default procedure

// Every message not answered here goes to DefWindowProcA, and that is where the menu loop itself
// runs. The order of the checks matters only in that the swallowed key is tested first.
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Returning 0 keeps the key from the default procedure, so it can never turn into a menu
    // request. The Alt-release cases use this.
    if ((msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) && g_keyTheFrameHandles && wParam == g_keyTheFrameHandles)
        return 0;
    // Every owner-drawn item gets 80 by 20, whether it sits on the bar or in a popup, and whether
    // or not it is a separator. Tests compare measured rects against these numbers.
    if (msg == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        mis->itemWidth = 80;
        mis->itemHeight = 20;
        return TRUE;
    }
    if (msg == WM_DRAWITEM) {
        if (g_onDrawItem) g_onDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    // There is no return here, so WM_INITMENUPOPUP still reaches DefWindowProcA after the hook has
    // seen it.
    if (msg == WM_INITMENUPOPUP && g_onInitMenuPopup)
        g_onInitMenuPopup(reinterpret_cast<HMENU>(wParam), lParam);
    // The count rises only when a hook is set. MSGF_MENU limits this to idle inside a menu loop.
    if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && g_onIdle) {
        ++g_idleCount;
        // The hook is copied before the call so the callable stays alive even if it reassigns
        // g_onIdle while it runs.
        auto action = g_onIdle;
        action(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The messages of the menu protocol, in the order the owner got them.
std::vector<ExpectedMessage> MenuMessagesOf(const std::vector<SpyMessage>& got, bool withDraw = false) {
    // Only these messages, plus WM_DRAWITEM when asked, count as the menu conversation.
    // Activation, paint and the like are dropped, so expectations list just the protocol.
    static const UINT kProtocol[] = {WM_ENTERMENULOOP, WM_EXITMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
                                     WM_MENUSELECT,    WM_MEASUREITEM,  WM_COMMAND,  WM_MENUCHAR,      WM_SYSCOMMAND};
    std::vector<ExpectedMessage> out;
    for (const SpyMessage& m : got) {
        bool keep = std::find(std::begin(kProtocol), std::end(kProtocol), m.message) != std::end(kProtocol) ||
                    (withDraw && m.message == WM_DRAWITEM);
        // The order is kept as the spy saw it. The spy's flags are carried along to tell sent
        // messages from posted ones and to show whether the default procedure was running.
        if (keep) out.push_back(ExpectedMessage{m.message, m.flags, m.wParam, m.lParam});
    }
    return out;
}

// Joins message names, each followed by a space. It is used only for failure output.
std::string Names(const std::vector<ExpectedMessage>& messages) {
    std::string out;
    for (const ExpectedMessage& m : messages) out += MessageName(m.message) + " ";
    return out;
}

// Each test gets a visible, active and focused frame of class MenuLoopFrame. Its bar holds File
// (Open, an owner-drawn item, a separator, Exit) and View (a checked Toolbar).
class MenuLoopTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A later test shows that a queued PopupMenu answer makes TrackPopupMenu return without
        // input. Resetting here keeps such an answer from carrying into the next test.
        ResetAnswers();
        WNDCLASSA wc{};
        wc.lpfnWndProc = FrameProc;
        wc.lpszClassName = "MenuLoopFrame";
        // The return value is not checked.
        RegisterClassA(&wc);
        m_bar = CreateMenu();
        m_file = CreatePopupMenu();
        m_view = CreatePopupMenu();
        // The & marks the mnemonic and the tab starts the shortcut text. E&xit is the item that
        // MnemonicInsideAPopupChooses picks with X.
        AppendMenu(m_file, MF_STRING, kOpen, "&Open\tCtrl+O");
        // For an owner-drawn item the string argument is the item data, here the address of
        // g_record.
        AppendMenu(m_file, MF_OWNERDRAW, kDrawn, reinterpret_cast<LPCSTR>(&g_record));
        // The separator is at position 2, which leaves Exit at position 3. Tests look up both by
        // these indexes.
        AppendMenu(m_file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m_file, MF_STRING, kExit, "E&xit");
        AppendMenu(m_view, MF_STRING | MF_CHECKED, kToolbar, "&Toolbar");
        // File is at bar position 0 and View at 1. Tests fetch their title rects by these
        // positions.
        AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_file), "&File");
        AppendMenu(m_bar, MF_POPUP, reinterpret_cast<UINT_PTR>(m_view), "&View");
        m_frame = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400}, "MenuLoopFrame");
        SetMenu(m_frame, m_bar);
        SetActiveWindow(m_frame);
        SetFocus(m_frame);
        // Drains the messages of creation and activation so that a test's spy starts on a quiet
        // frame.
        Pump();
        // Cleared after pumping, so nothing from setup can run a hook or advance the count.
        g_onIdle = nullptr;
        g_idleCount = 0;
    }
    // The hooks are cleared before the base teardown, so windows destroyed there cannot call
    // lambdas that captured the finished test's locals. Destroying the bar afterwards also
    // destroys File and View, which hang from it.
    void TearDown() override {
        g_onIdle = nullptr;
        g_onDrawItem = nullptr;
        g_onInitMenuPopup = nullptr;
        WindowTest::TearDown();
        DestroyMenu(m_bar);
    }
    // The menu loop runs inside Pump's dispatch of the injected input. That input, or the idle
    // hook, has to end the loop for Run to return.
    std::vector<ExpectedMessage> Run(const std::function<void()>& input, bool withDraw = false) {
        MessageSpy spy;
        spy.Watch(m_frame);
        input();
        Pump();
        return MenuMessagesOf(spy.Messages(), withDraw);
    }
    // Integer midpoint, truncated. For example, {100, 100, 181, 121} gives {140, 110}.
    static POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    HMENU m_bar = nullptr, m_file = nullptr, m_view = nullptr;
    HWND m_frame = nullptr;
};

// These casts let expected wParam and lParam values name a menu handle.
LPARAM L(HMENU m) { return reinterpret_cast<LPARAM>(m); }
WPARAM W(HMENU m) { return reinterpret_cast<WPARAM>(m); }

// Alt+F reaches the default procedure as SC_KEYMENU with the lowercase letter, and the whole loop
// runs inside that handling. The chosen command arrives only after the loop has ended, as a posted
// WM_COMMAND.
TEST_F(MenuLoopTest, AltLetterOpensArrowsMoveEnterChooses) {
    auto got = Run([] {
        PressKey('F', kAlt);
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
    });
    // The loop runs inside the default procedure's handling of SC_KEYMENU.
    constexpr unsigned kInLoop = kSpySent | kSpyDefWindowProc;
    // The owner-drawn item is measured after its popup is initialised. A WM_MENUSELECT with 0xFFFF
    // and no menu marks the menu closing, before WM_EXITMENULOOP.
    std::vector<ExpectedMessage> expected = {
        {WM_SYSCOMMAND, kInLoop, SC_KEYMENU, 'f'},
        {WM_ENTERMENULOOP, kInLoop, FALSE},
        {WM_INITMENU, kInLoop, W(m_bar)},
        {WM_MENUSELECT, kInLoop, MAKEWPARAM(0, MF_POPUP | MF_HILITE), L(m_bar)},
        {WM_INITMENUPOPUP, kInLoop, W(m_file), MAKELPARAM(0, 0)},
        {WM_MEASUREITEM, kInLoop},
        {WM_MENUSELECT, kInLoop, MAKEWPARAM(kOpen, MF_HILITE), L(m_file)},
        {WM_MENUSELECT, kInLoop, MAKEWPARAM(kDrawn, MF_HILITE | MF_OWNERDRAW), L(m_file)},
        {WM_UNINITMENUPOPUP, kInLoop, W(m_file)},
        {WM_MENUSELECT, kInLoop, MAKEWPARAM(0, 0xFFFF), 0},
        {WM_EXITMENULOOP, kInLoop, FALSE},
        {WM_COMMAND, kSpyPosted, MAKEWPARAM(kDrawn, 0), 0},
    };
    // CompareMessages takes SpyMessages, so the filtered list is turned back into them. Every
    // entry of got has wParam and lParam, because MenuMessagesOf copies both from the spy.
    std::vector<SpyMessage> asSpy;
    for (const ExpectedMessage& m : got) asSpy.push_back(SpyMessage{nullptr, m.message, *m.wParam, *m.lParam, m.flags});
    EXPECT_EQ(CompareMessages(asSpy, expected), "") << Names(got);
}

// The first Escape closes File and the second leaves the bar. No command is chosen, so only
// measuring and drawing are examined.
TEST_F(MenuLoopTest, OwnerDrawnItemsAreMeasuredThenDrawnWithTheirRecord) {
    std::vector<DRAWITEMSTRUCT> draws;
    MessageSpy spy;
    spy.Watch(m_frame);
    PressKey('F', kAlt);
    PressKey(VK_DOWN);
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    Pump();
    auto got = MenuMessagesOf(spy.Messages(), true);
    // Gives the index of the first match, or got.size() when there is none.
    auto firstOf = [&](UINT message) {
        return std::find_if(got.begin(), got.end(), [&](const ExpectedMessage& m) { return m.message == message; }) -
               got.begin();
    };
    // Gives the index of the last match, or -1 when there is none.
    auto lastOf = [&](UINT message) {
        long at = -1;
        for (std::size_t i = 0; i < got.size(); ++i)
            if (got[i].message == message) at = static_cast<long>(i);
        return at;
    };
    // This guards the orderings below. Without any WM_DRAWITEM, firstOf would return got.size(),
    // and the checks could pass by accident.
    ASSERT_LT(firstOf(WM_DRAWITEM), static_cast<long>(got.size())) << Names(got);
    EXPECT_LT(firstOf(WM_INITMENUPOPUP), firstOf(WM_MEASUREITEM)) << Names(got);
    EXPECT_LT(firstOf(WM_MEASUREITEM), firstOf(WM_DRAWITEM)) << Names(got);
    // Every draw of an owner-drawn item happens inside the loop, before it ends.
    EXPECT_LT(lastOf(WM_DRAWITEM), firstOf(WM_EXITMENULOOP)) << Names(got);
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const ExpectedMessage& m) { return m.message == WM_COMMAND; }), 0)
        << "Escape chooses nothing";
}

TEST_F(MenuLoopTest, EscapeClosesOneLevel) {
    auto got = Run([] {
        PressKey('F', kAlt);
        PressKey(VK_ESCAPE);  // closes the popup; the bar stays in menu mode
        PressKey(VK_RIGHT);   // so Right moves to View... which stays closed
        PressKey(VK_DOWN);    // and Down opens it
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);  // leaves the bar
    });
    // Maps each opened popup to 1 for File and 2 for any other menu. So {1, 2} means File opened
    // once, then View once, and Right alone did not open View.
    std::vector<UINT> popups;
    for (const ExpectedMessage& m : got)
        if (m.message == WM_INITMENUPOPUP) popups.push_back(static_cast<UINT>(*m.wParam == W(m_file) ? 1 : 2));
    EXPECT_EQ(popups, (std::vector<UINT>{1, 2})) << Names(got);
    EXPECT_EQ(got.back().message, static_cast<UINT>(WM_EXITMENULOOP)) << Names(got);
    // No window of the popup class is left once the loop is over.
    EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr) << "no popup window is left";
}

TEST_F(MenuLoopTest, MouseOpensTheBarAndClicksAnItem) {
    RECT fileRect;
    ASSERT_TRUE(GetMenuItemRect(m_frame, m_bar, 0, &fileRect));
    // The first idle comes once File is open. Popup item rects are looked up with a null window
    // and come back in screen coordinates, which the mouse injection uses.
    g_onIdle = [this](HWND) {
        // The popup is open: click "Exit" where it is shown.
        RECT exitRect;
        // Index 3 is Exit. The count check stops later idles from clicking again.
        if (g_idleCount == 1 && GetMenuItemRect(nullptr, m_file, 3, &exitRect)) {
            InjectMouseMove(Center(exitRect));
            InjectMouseButton(WM_LBUTTONDOWN, Center(exitRect));
            InjectMouseButton(WM_LBUTTONUP, Center(exitRect));
        }
    };
    auto got = Run([&] {
        InjectMouseMove(Center(fileRect));
        InjectMouseButton(WM_LBUTTONDOWN, Center(fileRect));
        InjectMouseButton(WM_LBUTTONUP, Center(fileRect));
    });
    // The last protocol message is the WM_COMMAND for Exit. Nothing menu-related follows it.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().message, static_cast<UINT>(WM_COMMAND)) << Names(got);
    EXPECT_EQ(*got.back().wParam, MAKEWPARAM(kExit, 0));
}

// After Escape has closed the open popup the bar stays in menu mode; the pointer moving
// to another title only highlights it, and the click on it opens its popup (a move that
// opened it would let the click close it again).
TEST_F(MenuLoopTest, AfterEscapeAClickOnAnotherTitleOpensIt) {
    RECT fileRect, viewRect;
    ASSERT_TRUE(GetMenuItemRect(m_frame, m_bar, 0, &fileRect));
    ASSERT_TRUE(GetMenuItemRect(m_frame, m_bar, 1, &viewRect));
    // This hook runs on every idle. While Toolbar has no rect, it presses Escape; once Toolbar has
    // one, the hook clicks it.
    g_onIdle = [this](HWND) {
        // Once the View popup is open, its item is chosen.
        RECT toolbarRect;
        if (GetMenuItemRect(nullptr, m_view, 0, &toolbarRect)) {
            InjectMouseMove(Center(toolbarRect));
            InjectMouseButton(WM_LBUTTONDOWN, Center(toolbarRect));
            InjectMouseButton(WM_LBUTTONUP, Center(toolbarRect));
        } else {
            PressKey(VK_ESCAPE);
        }
    };
    auto got = Run([&] {
        InjectMouseMove(Center(fileRect));
        InjectMouseButton(WM_LBUTTONDOWN, Center(fileRect));
        InjectMouseButton(WM_LBUTTONUP, Center(fileRect));
        PressKey(VK_ESCAPE);
        InjectMouseMove(Center(viewRect));
        InjectMouseButton(WM_LBUTTONDOWN, Center(viewRect));
        InjectMouseButton(WM_LBUTTONUP, Center(viewRect));
    });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().message, static_cast<UINT>(WM_COMMAND)) << Names(got);
    EXPECT_EQ(*got.back().wParam, MAKEWPARAM(kToolbar, 0)) << Names(got);
}

// A lone Alt enters the bar without opening anything, and Down opens the highlighted File. A
// letter then chooses the popup item whose mnemonic matches.
TEST_F(MenuLoopTest, MnemonicInsideAPopupChooses) {
    auto got = Run([] {
        PressKey(VK_MENU);  // a lone Alt enters the bar
        PressKey(VK_DOWN);  // opens File
        PressKey('X');      // E&xit
    });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().message, static_cast<UINT>(WM_COMMAND)) << Names(got);
    EXPECT_EQ(*got.back().wParam, MAKEWPARAM(kExit, 0));
}

// Q matches no item in File, so the owner is asked with WM_MENUCHAR. The letter is in the low
// word, MF_POPUP is in the high word because the open menu is a popup, and that popup is in
// lParam.
TEST_F(MenuLoopTest, UnknownLetterAsksTheOwner) {
    auto got = Run([] {
        PressKey('F', kAlt);
        PressKey('Q');
        PressKey(VK_ESCAPE);
        PressKey(VK_ESCAPE);
    });
    auto menuChar = std::find_if(got.begin(), got.end(), [](const ExpectedMessage& m) { return m.message == WM_MENUCHAR; });
    ASSERT_NE(menuChar, got.end()) << Names(got);
    // The letter is compared in the case it was injected. The two Escapes afterwards close File
    // and then leave the bar.
    EXPECT_EQ(LOWORD(*menuChar->wParam), 'Q');
    EXPECT_EQ(HIWORD(*menuChar->wParam), static_cast<WORD>(MF_POPUP));
    EXPECT_EQ(*menuChar->lParam, L(m_file));
}

// The release of Alt enters the menu bar only when no other key went down while Alt was
// held; Alt with a letter asks for its menu through the letter alone.
struct AltReleaseCase {
    const char* name;
    // These keys are pressed and released one at a time between Alt going down and Alt coming up.
    std::vector<BYTE> keysWhileAltIsDown;
    std::vector<LPARAM> keyMenuRequests;  // lParam of each SC_KEYMENU the frame gets
    BYTE keyTheFrameHandles = 0;
};

// Each case plays Alt down, the listed keys, then Alt up, and collects every SC_KEYMENU the frame
// gets.
TEST_F(MenuLoopTest, TheReleaseOfAltEntersTheMenuOnlyWhenAltWasPressedAlone) {
    const AltReleaseCase cases[] = {
        {"Alt alone", {}, {0}},
        {"Alt+letter of no menu", {'Q'}, {'q'}},
        {"Alt+F5", {VK_F5}, {}},
        {"Alt+Shift", {VK_SHIFT}, {}},
        // The window answers Alt+Down itself, as a combo box drops its list: the default
        // procedure never sees the key, and the release of Alt still does not enter.
        {"Alt+Down the window handles", {VK_DOWN}, {}, VK_DOWN},
        {"Alt+F4 the window handles", {VK_F4}, {}, VK_F4},
    };
    // The swallowed key is set for one case only and reset right after Run, so neither other cases
    // nor other tests see it.
    for (const AltReleaseCase& c : cases) {
        g_keyTheFrameHandles = c.keyTheFrameHandles;
        // Alt is injected as a separate down and up so other keys can fall between them.
        auto got = Run([&] {
            InjectKey(VK_MENU, true);
            for (BYTE key : c.keysWhileAltIsDown) PressKey(key);
            InjectKey(VK_MENU, false);
            PressKey(VK_ESCAPE);  // leaves the bar where the release entered it
        });
        g_keyTheFrameHandles = 0;
        std::vector<LPARAM> requests;
        for (const ExpectedMessage& m : got)
            if (m.message == WM_SYSCOMMAND && *m.wParam == SC_KEYMENU) requests.push_back(*m.lParam);
        EXPECT_EQ(requests, c.keyMenuRequests) << c.name << ": " << Names(got);
    }
}

// Down and Return are queued before the call, and the popup's own loop reads them to choose
// Toolbar. TPM_RETURNCMD makes the call return the id, and TPM_NONOTIFY keeps every protocol
// message from the owner. The spy checks the second point after pumping.
TEST_F(MenuLoopTest, TrackPopupReturnsTheCommandWithoutNotifying) {
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    MessageSpy spy;
    spy.Watch(m_frame);
    UINT command = static_cast<UINT>(TrackPopupMenu(m_view, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD,
                                                    200, 200, 0, m_frame, nullptr));
    EXPECT_EQ(command, kToolbar);
    Pump();
    EXPECT_TRUE(MenuMessagesOf(spy.Messages()).empty()) << Names(MenuMessagesOf(spy.Messages()));
}

// Without flags the popup tracks with notifications. WM_ENTERMENULOOP carries TRUE here, where the
// bar's loop carried FALSE, WM_INITMENU names the popup itself, and the choice is posted as
// WM_COMMAND.
TEST_F(MenuLoopTest, TrackPopupPostsTheCommandAndQueuedAnswersStandIn) {
    auto got = Run([&] {
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        TrackPopupMenu(m_view, 0, 200, 200, 0, m_frame, nullptr);
    });
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.front().message, static_cast<UINT>(WM_ENTERMENULOOP));
    EXPECT_EQ(*got.front().wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(got[1].message, static_cast<UINT>(WM_INITMENU));
    EXPECT_EQ(*got[1].wParam, W(m_view));
    EXPECT_EQ(got.back().message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(*got.back().wParam, MAKEWPARAM(kToolbar, 0));

    // With a PopupMenu answer queued, TrackPopupMenu returns kOpen even though no input is queued
    // for it.
    QueueAnswer(ModalKind::PopupMenu, ScriptedAnswer{kOpen, {}});
    EXPECT_EQ(TrackPopupMenu(m_file, TPM_RETURNCMD, 0, 0, 0, m_frame, nullptr), static_cast<BOOL>(kOpen));
}

// An owner-drawn item appended to the bar takes the 80-pixel width FrameProc gives it. Repainting
// the frame after DrawMenuBar draws the item through WM_DRAWITEM.
TEST_F(MenuLoopTest, OwnerDrawnBarItemsAreMeasuredByTheWindow) {
    AppendMenu(m_bar, MF_OWNERDRAW, 300, reinterpret_cast<LPCSTR>(&g_record));
    DrawMenuBar(m_frame);
    MessageSpy spy;
    spy.Watch(m_frame);
    Pump();
    RECT r;
    // Index 2 is the new item, after File and View.
    ASSERT_TRUE(GetMenuItemRect(m_frame, m_bar, 2, &r));
    EXPECT_EQ(r.right - r.left, 80) << "the width the window gave in WM_MEASUREITEM";
    bool drawn = std::any_of(spy.Messages().begin(), spy.Messages().end(),
                             [](const SpyMessage& m) { return m.message == WM_DRAWITEM; });
    EXPECT_TRUE(drawn) << "painting the frame draws the owner-drawn bar item";
}

TEST_F(MenuLoopTest, SelectedItemsAreHighlighted) {
    COLORREF barPixel = CLR_INVALID, popupPixel = CLR_INVALID, otherPixel = CLR_INVALID;
    // Only the first idle samples. The bar item is read through the window DC, whose origin is the
    // window's top-left corner, so frameRect is subtracted from the screen coordinates.
    g_onIdle = [&](HWND frame) {
        if (g_idleCount != 1) return;
        // The open bar item and the popup's selected item, at their centres.
        RECT bar, open, exitItem;
        GetMenuItemRect(frame, m_bar, 0, &bar);
        GetMenuItemRect(nullptr, m_file, 0, &open);
        GetMenuItemRect(nullptr, m_file, 3, &exitItem);
        RECT frameRect;
        GetWindowRect(frame, &frameRect);
        HDC windowDc = GetWindowDC(frame);
        // Takes the pixel at the horizontal middle of File's title, two pixels below its top.
        barPixel = GetPixel(windowDc, (bar.left + bar.right) / 2 - frameRect.left, bar.top + 2 - frameRect.top);
        ReleaseDC(frame, windowDc);
        HWND popup = FindWindowA("#32768", nullptr);
        HDC popupDc = GetDC(popup);
        // Samples two pixels in from each item's left edge, on its vertical middle. Open, at index
        // 0, is the item Alt+F highlights; Exit, at index 3, is not highlighted.
        POINT inOpen{open.left + 2, (open.top + open.bottom) / 2};
        POINT inExit{exitItem.left + 2, (exitItem.top + exitItem.bottom) / 2};
        ScreenToClient(popup, &inOpen);
        ScreenToClient(popup, &inExit);
        popupPixel = GetPixel(popupDc, inOpen.x, inOpen.y);
        otherPixel = GetPixel(popupDc, inExit.x, inExit.y);
        ReleaseDC(popup, popupDc);
        // The posted Escape closes the popup and the pressed one leaves the bar, so Run's Pump can
        // return.
        PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
        PressKey(VK_ESCAPE);
    };
    Run([] { PressKey('F', kAlt); });
    EXPECT_EQ(barPixel, GetSysColor(COLOR_HIGHLIGHT)) << "the open bar item";
    EXPECT_EQ(popupPixel, GetSysColor(COLOR_HIGHLIGHT)) << "the selected item";
    EXPECT_EQ(otherPixel, GetSysColor(COLOR_MENU)) << "an item not selected";
}

// The classic look embosses a disabled item: its text in the shadow colour over a white
// copy one pixel down and right. A disabled item under the highlight is plain grey.
TEST_F(MenuLoopTest, DisabledItemsAreEmbossedUnlessHighlighted) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 301, "&Open");
    AppendMenu(popup, MF_STRING | MF_GRAYED, 302, "&Gone\tCtrl+G");
    AppendMenu(popup, MF_STRING | MF_GRAYED, 303, "&Kept\tCtrl+K");
    // grey counts shadow-coloured pixels and white counts highlight-coloured ones. embossed counts
    // highlight pixels whose up-left neighbour is shadow, which is the one-pixel offset of the
    // emboss.
    struct Seen {
        int grey = 0, white = 0, embossed = 0;
    } highlighted, plain;
    bool looked = false;
    g_onIdle = [&](HWND) {
        HWND window = FindWindowA("#32768", nullptr);
        // Samples once, on the first idle with a popup window present.
        if (!window || looked) return;
        looked = true;
        HDC dc = GetDC(window);
        // Scans every pixel of the item's rect after shifting the rect into the popup's client
        // coordinates.
        auto look = [&](int index, Seen& seen) {
            RECT r;
            GetMenuItemRect(nullptr, popup, static_cast<UINT>(index), &r);
            POINT corner{r.left, r.top};
            ScreenToClient(window, &corner);
            for (int y = corner.y; y < corner.y + (r.bottom - r.top); ++y)
                for (int x = corner.x; x < corner.x + (r.right - r.left); ++x) {
                    COLORREF pixel = GetPixel(dc, x, y);
                    if (pixel == GetSysColor(COLOR_3DSHADOW)) ++seen.grey;
                    if (pixel == GetSysColor(COLOR_3DHILIGHT)) {
                        ++seen.white;
                        if (GetPixel(dc, x - 1, y - 1) == GetSysColor(COLOR_3DSHADOW)) ++seen.embossed;
                    }
                }
        };
        // Item 1 (Gone) is the one the two Downs highlight. Item 2 (Kept) stays plain.
        look(1, highlighted);
        look(2, plain);
        ReleaseDC(window, dc);
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    // Two Downs: the keyboard highlights the first disabled item.
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, m_frame, nullptr);
    ASSERT_TRUE(looked);
    EXPECT_GT(plain.grey, 10) << "the disabled item's text is grey";
    EXPECT_GT(plain.embossed, 5) << "with its white copy one pixel down and right";
    EXPECT_GT(highlighted.grey, 10) << "the highlighted disabled item's text is grey";
    // No highlight-coloured pixel at all means no white copy under the highlight.
    EXPECT_EQ(highlighted.white, 0) << "without the emboss";
    DestroyMenu(popup);
}

// Holds the system popup procedure copied from the class, so the replacement can pass every
// message on to it.
WNDPROC g_systemPopupProc = nullptr;
int g_replacedCreates = 0;
// Counts creations to show the popup came from the program's class. Each message, WM_CREATE
// included, is passed on unchanged.
LRESULT CALLBACK ReplacedPopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) ++g_replacedCreates;
    return CallWindowProcA(g_systemPopupProc, hwnd, msg, wParam, lParam);
}

TEST_F(MenuLoopTest, ProgramMayReplaceThePopupClassAndFindTheTrackedMenu) {
    WNDCLASSA wc{};
    HMENU shown = nullptr;
    // The system's class is there from the start, before any popup was shown, so a
    // program can copy it while it sets up.
    ASSERT_TRUE(GetClassInfoA(nullptr, "#32768", &wc));
    g_systemPopupProc = wc.lpfnWndProc;
    wc.lpfnWndProc = ReplacedPopupProc;
    // A nonzero instance makes this a registration of the same class name, owned by the program.
    // The same instance is used to unregister it at the end.
    wc.hInstance = reinterpret_cast<HINSTANCE>(1);
    ASSERT_NE(RegisterClassA(&wc), 0);
    g_replacedCreates = 0;
    g_onIdle = [&](HWND) {
        HWND popup = FindWindowA("#32768", nullptr);
        if (!popup) return;
        // MN_GETHMENU asks the popup window which menu it shows. CurrentTrackedMenu must name the
        // same menu while the loop runs and be null once it has ended.
        shown = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
        EXPECT_EQ(CurrentTrackedMenu(), m_file);
        PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    // Escape chooses nothing, so TPM_RETURNCMD yields 0.
    EXPECT_EQ(TrackPopupMenu(m_file, TPM_RETURNCMD, 200, 200, 0, m_frame, nullptr), 0);
    EXPECT_EQ(g_replacedCreates, 1) << "the popup window came from the program's class";
    EXPECT_EQ(shown, m_file);
    EXPECT_EQ(CurrentTrackedMenu(), nullptr);
    UnregisterClassA("#32768", reinterpret_cast<HINSTANCE>(1));
}

TEST_F(MenuLoopTest, AnOwnerDrawnSeparatorIsMeasuredByTheOwner) {
    // Position 2 becomes an owner-drawn separator, so FrameProc's WM_MEASUREITEM sets its height
    // to 20.
    ModifyMenuA(m_file, 2, MF_BYPOSITION | MF_SEPARATOR | MF_OWNERDRAW, 0, nullptr);
    RECT separator{};
    g_onIdle = [&](HWND hwnd) {
        HWND popup = FindWindowA("#32768", nullptr);
        if (!popup) return;
        // The rect is read during the loop, while the popup is shown.
        GetMenuItemRect(hwnd, m_file, 2, &separator);
        PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    TrackPopupMenu(m_file, TPM_RETURNCMD, 200, 200, 0, m_frame, nullptr);
    EXPECT_EQ(separator.bottom - separator.top, 20) << "the height the owner gave, not the system's own";
}

// An owner-drawn item that opens a submenu gets the menu's arrow over what the owner drew,
// unless the owner clips the arrow's place away in the DC it was given.
TEST_F(MenuLoopTest, AnOwnerDrawnItemThatOpensASubmenuGetsTheArrowAfterTheOwnerDrew) {
    const COLORREF kOwnerColour = RGB(0, 128, 0);
    HMENU popup = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, kOpen, "&Open");
    AppendMenu(popup, MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(sub), reinterpret_cast<LPCSTR>(&g_record));
    // Both passes use the same menus. The hooks are replaced on each pass and capture
    // ownerClipsTheArrow by reference.
    for (bool ownerClipsTheArrow : {false, true}) {
        g_onDrawItem = [&](const DRAWITEMSTRUCT& dis) {
            HBRUSH brush = CreateSolidBrush(kOwnerColour);
            FillRect(dis.hDC, &dis.rcItem, brush);
            DeleteObject(brush);
            // Removes the rightmost 16 pixels of the item from the DC's clip region. This is where
            // the arrow goes, so a later draw there leaves the owner's colour alone.
            if (ownerClipsTheArrow)
                ExcludeClipRect(dis.hDC, dis.rcItem.right - 16, dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom);
        };
        // -1 until the item is sampled, so the hook samples once per pass.
        int notTheOwners = -1;
        g_onIdle = [&](HWND) {
            HWND window = FindWindowA("#32768", nullptr);
            if (!window || notTheOwners >= 0) return;
            RECT item, frame;
            GetMenuItemRect(nullptr, popup, 0, &item);
            GetWindowRect(window, &frame);
            // Shifts the screen rect into window-DC coordinates by subtracting the popup's
            // top-left corner.
            item = RECT{item.left - frame.left, item.top - frame.top, item.right - frame.left, item.bottom - frame.top};
            HDC dc = GetWindowDC(window);
            notTheOwners = 0;
            for (int y = item.top; y < item.bottom; ++y)
                for (int x = item.left; x < item.right; ++x)
                    if (GetPixel(dc, x, y) != kOwnerColour) ++notTheOwners;
            ReleaseDC(window, dc);
            PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        };
        TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, m_frame, nullptr);
        if (ownerClipsTheArrow) {
            EXPECT_EQ(notTheOwners, 0) << "the owner clipped the arrow away";
        }
        else
            EXPECT_GT(notTheOwners, 0) << "the arrow is drawn over the owner's item";
    }
    // Destroying popup also destroys sub, which is attached to it.
    DestroyMenu(popup);
}

TEST_F(MenuLoopTest, PrintingThePopupCopiesWhatTheScreenShows) {
    // differing starts at -1, so the hook samples only once. highlighted counts highlight-coloured
    // pixels in the printed copy.
    int differing = -1, highlighted = 0;
    g_onIdle = [&](HWND) {
        HWND popup = FindWindowA("#32768", nullptr);
        if (!popup || differing >= 0) return;
        RECT r;
        GetWindowRect(popup, &r);
        int width = r.right - r.left, height = r.bottom - r.top;
        HDC windowDc = GetWindowDC(popup);
        HDC memory = CreateCompatibleDC(windowDc);
        HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
        HGDIOBJ old = SelectObject(memory, bitmap);
        RECT all{0, 0, width, height};
        // The bitmap is filled black first, so any part that WM_PRINT leaves unpainted shows up as
        // a difference.
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // Asks for frame, background and client in the memory DC. The memory DC is then compared
        // pixel for pixel with the popup's window DC.
        SendMessageA(popup, WM_PRINT, reinterpret_cast<WPARAM>(memory), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
        differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                COLORREF printed = GetPixel(memory, x, y);
                if (printed != GetPixel(windowDc, x, y)) ++differing;
                if (printed == GetSysColor(COLOR_HIGHLIGHT)) ++highlighted;
            }
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(popup, windowDc);
        PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    // The queued Down highlights an item, so the printed copy has to contain the highlight colour.
    PressKey(VK_DOWN);
    TrackPopupMenu(m_file, TPM_RETURNCMD, 200, 200, 0, m_frame, nullptr);
    EXPECT_EQ(differing, 0) << "frame, background and items as on the screen";
    EXPECT_GT(highlighted, 0) << "the selected item is printed selected";
}

// What the window menu offers for each of its state items: absent, greyed or enabled.
enum Offer { kAbsent, kGreyed, kEnabled };

// GetMenuState returns -1 as a UINT for an item not in the menu, which gives kAbsent. Otherwise
// both readings must agree on the grey flag, and that flag decides between kGreyed and kEnabled.
Offer OfferOf(HMENU menu, UINT command) {
    UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1)) return kAbsent;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfoA(menu, command, FALSE, &info)) return kAbsent;
    bool greyedByState = (state & MF_GRAYED) != 0, greyedByInfo = (info.fState & MFS_GRAYED) != 0;
    EXPECT_EQ(greyedByState, greyedByInfo) << "GetMenuState and GetMenuItemInfo agree on item " << command;
    return greyedByState ? kGreyed : kEnabled;
}

// "Restore greyed, Move enabled, ..." for the items in the order of `kStateItems`.
constexpr UINT kStateItems[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
// Pairs the i-th offer with the i-th name and stops after six. Expectations are compared as these
// strings so that a failure reads as words.
std::string Describe(const std::vector<Offer>& offers) {
    static const char* const kItems[] = {"Restore", "Move", "Size", "Minimize", "Maximize", "Close"};
    static const char* const kOffers[] = {"absent", "greyed", "enabled"};
    std::string out;
    for (std::size_t i = 0; i < offers.size() && i < std::size(kItems); ++i)
        out += std::string(i ? ", " : "") + kItems[i] + " " + kOffers[offers[i]];
    return out;
}

// Before the window menu shows, the system greys or enables Restore, Move, Size, Minimize
// and Maximize after the window's state and styles: Restore only for a minimised or
// maximised window, Move not for a maximised one, Size only with a sizing border and in
// the normal state, Minimize and Maximize only with their box and not in their own state.
// A window with neither box (a dialog) has no Restore, Minimize or Maximize at all, nor
// Size without a sizing border. Close keeps what the program made of it.
TEST_F(MenuLoopTest, TheWindowMenuShowsWhatTheWindowCanDo) {
    // The overlapped style without a sizing border.
    constexpr DWORD kNoSizingBorder = WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME;
    // Has a caption and a window menu, but neither a minimise nor a maximise box.
    constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    struct Case {
        const char* name;
        DWORD style;
        int show;
        bool programGreysClose;
        Offer restore, move, size, minimize, maximize, close;
    };
    // The offers: Restore, Move, Size, Minimize, Maximize, Close.
    const Case cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, false,
         kGreyed, kEnabled, kEnabled, kEnabled, kEnabled, kEnabled},
        {"maximised", WS_OVERLAPPEDWINDOW, SW_MAXIMIZE, false,
         kEnabled, kGreyed, kGreyed, kEnabled, kGreyed, kEnabled},
        {"minimised", WS_OVERLAPPEDWINDOW, SW_MINIMIZE, false,
         kEnabled, kEnabled, kGreyed, kGreyed, kEnabled, kEnabled},
        {"no sizing border", kNoSizingBorder, SW_SHOWNORMAL, false,
         kGreyed, kEnabled, kGreyed, kEnabled, kEnabled, kEnabled},
        {"minimise box only", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, SW_SHOWNORMAL, false,
         kGreyed, kEnabled, kEnabled, kEnabled, kGreyed, kEnabled},
        {"minimise box only, maximised", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, SW_MAXIMIZE, false,
         kEnabled, kGreyed, kGreyed, kEnabled, kGreyed, kEnabled},
        {"maximise box only", WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX, SW_SHOWNORMAL, false,
         kGreyed, kEnabled, kEnabled, kGreyed, kEnabled, kEnabled},
        {"dialog", kDialog, SW_SHOWNORMAL, false,
         kAbsent, kEnabled, kAbsent, kAbsent, kAbsent, kEnabled},
        {"sizeable dialog", kDialog | WS_THICKFRAME, SW_SHOWNORMAL, false,
         kAbsent, kEnabled, kEnabled, kAbsent, kAbsent, kEnabled},
        {"program greyed Close", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, true,
         kGreyed, kEnabled, kEnabled, kEnabled, kEnabled, kGreyed},
        {"dialog whose program greyed Close", kDialog, SW_SHOWNORMAL, true,
         kAbsent, kEnabled, kAbsent, kAbsent, kAbsent, kGreyed},
    };
    for (const Case& c : cases) {
        HWND window = CreateTopLevel(c.style | WS_VISIBLE, RECT{150, 150, 450, 350}, "MenuLoopFrame");
        // The window is already visible, so ShowWindow is called only to change the state.
        if (c.show != SW_SHOWNORMAL) ShowWindow(window, c.show);
        SetActiveWindow(window);
        Pump();
        HMENU system = GetSystemMenu(window, FALSE);
        ASSERT_NE(system, nullptr) << c.name;
        // Greyed before the menu opens, to check that the system keeps the program's state for
        // Close.
        if (c.programGreysClose) EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        std::vector<Offer> atInit, whileShown;
        int systemPopups = 0;
        g_onInitMenuPopup = [&](HMENU menu, LPARAM lParam) {
            // Only window-menu popups, flagged by a nonzero high word in lParam, are counted and
            // read.
            if (!HIWORD(lParam)) return;
            ++systemPopups;
            EXPECT_EQ(menu, system) << c.name;
            for (UINT command : kStateItems) atInit.push_back(OfferOf(menu, command));
        };
        // Reads the states on the first idle, while the menu is shown. EndMenu then closes the
        // menu on every idle.
        g_onIdle = [&](HWND) {
            if (whileShown.empty())
                for (UINT command : kStateItems) whileShown.push_back(OfferOf(system, command));
            EndMenu();
        };
        // Sent directly, just as Alt+Space would: SC_KEYMENU with ' ' opens the window menu.
        SendMessageA(window, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        Pump();
        g_onInitMenuPopup = nullptr;
        g_onIdle = nullptr;
        const std::vector<Offer> expected = {c.restore, c.move, c.size, c.minimize, c.maximize, c.close};
        // Exactly one window-menu popup per case. The states are checked both when it is
        // initialised and while it is shown.
        EXPECT_EQ(systemPopups, 1) << c.name;
        EXPECT_EQ(Describe(atInit), Describe(expected)) << c.name << ": states at WM_INITMENUPOPUP";
        EXPECT_EQ(Describe(whileShown), Describe(expected)) << c.name << ": states while the menu shows";
        DestroyWindow(window);
        Pump();
    }
}

// Alt+Space and a click on the window's icon open the same window menu, with the
// notifications of a menu that is not a shortcut menu: WM_ENTERMENULOOP and
// WM_EXITMENULOOP with FALSE, WM_INITMENUPOPUP with TRUE in the high word of lParam,
// WM_UNINITMENUPOPUP with MF_SYSMENU there, every selection marked MF_SYSMENU.
TEST_F(MenuLoopTest, AltSpaceAndAClickOnTheIconOpenTheWindowMenu) {
    HMENU system = GetSystemMenu(m_frame, FALSE);
    ASSERT_NE(system, nullptr);
    RECT frame;
    GetWindowRect(m_frame, &frame);
    // The point lies 4 pixels inside the frame border, on the caption's middle line. The hit test
    // has to report it as the window menu's icon.
    const POINT icon{frame.left + GetSystemMetrics(SM_CXFRAME) + 4,
                     frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    ASSERT_EQ(SendMessageA(m_frame, WM_NCHITTEST, 0, MAKELPARAM(icon.x, icon.y)), HTSYSMENU);
    constexpr unsigned kInLoop = kSpySent | kSpyDefWindowProc;
    struct Case {
        const char* name;
        std::function<void()> open;
        ExpectedMessage request;
    };
    const Case cases[] = {
        {"Alt+Space", [] { PressKey(VK_SPACE, kAlt); }, {WM_SYSCOMMAND, kInLoop, SC_KEYMENU, ' '}},
        {"click on the icon",
         [&] {
             InjectMouseMove(icon);
             InjectMouseButton(WM_LBUTTONDOWN, icon);
             InjectMouseButton(WM_LBUTTONUP, icon);
         },
         {WM_SYSCOMMAND, kInLoop, SC_MOUSEMENU + HTSYSMENU}},
    };
    for (const Case& c : cases) {
        // Each idle presses Escape, so the menu closes on its first idle.
        g_onIdle = [](HWND) { PressKey(VK_ESCAPE); };
        auto got = Run(c.open);
        g_onIdle = nullptr;
        std::vector<SpyMessage> asSpy;
        for (const ExpectedMessage& m : got) {
            // Selections other than the closing one (high word 0xFFFF) depend on what is
            // highlighted. They are only checked for MF_SYSMENU and the system menu handle, then
            // left out of the ordered comparison.
            if (m.message == WM_MENUSELECT && HIWORD(*m.wParam) != 0xFFFF) {
                EXPECT_TRUE(HIWORD(*m.wParam) & MF_SYSMENU) << c.name << ": a selection in the window menu";
                EXPECT_EQ(*m.lParam, L(system)) << c.name;
                continue;
            }
            asSpy.push_back(SpyMessage{nullptr, m.message, *m.wParam, *m.lParam, m.flags});
        }
        std::vector<ExpectedMessage> expected = {
            c.request,
            {WM_ENTERMENULOOP, kInLoop, FALSE},
            {WM_INITMENU, kInLoop, W(system), 0},
            {WM_INITMENUPOPUP, kInLoop, W(system), MAKELPARAM(0, TRUE)},
            {WM_UNINITMENUPOPUP, kInLoop, W(system), MAKELPARAM(0, MF_SYSMENU)},
            {WM_MENUSELECT, kInLoop, MAKEWPARAM(0, 0xFFFF), 0},
            {WM_EXITMENULOOP, kInLoop, FALSE},
        };
        EXPECT_EQ(CompareMessages(asSpy, expected), "") << c.name << ": " << Names(got);
        EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr) << c.name << ": no popup window is left";
    }
}

// Where the window menu opens: Alt+Space and a click anywhere on the caption's icon drop
// it below the icon at the window's left edge; a right click on the caption opens it at
// the mouse.
TEST_F(MenuLoopTest, TheWindowMenuDropsBelowTheIconUnlessRightClickedOnTheCaption) {
    RECT frame;
    GetWindowRect(m_frame, &frame);
    // The caption's top, just inside the sizing frame.
    const int captionTop = frame.top + GetSystemMetrics(SM_CYFRAME);
    // The expected top-left corner of the popup: the frame's inner left edge and the bottom of the
    // caption.
    const POINT belowIcon{frame.left + GetSystemMetrics(SM_CXFRAME), captionTop + GetSystemMetrics(SM_CYCAPTION)};
    // Near the lower right of the small icon, two pixels in from its right end and four up from
    // the caption's bottom, so the test shows the whole icon counts.
    const POINT iconRight{frame.left + GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CXSMICON) - 2,
                          captionTop + GetSystemMetrics(SM_CYCAPTION) - 4};
    const POINT caption{(frame.left + frame.right) / 2, captionTop + GetSystemMetrics(SM_CYCAPTION) / 2};
    ASSERT_EQ(SendMessageA(m_frame, WM_NCHITTEST, 0, MAKELPARAM(iconRight.x, iconRight.y)), HTSYSMENU);
    ASSERT_EQ(SendMessageA(m_frame, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    // Builds an input lambda that moves to the point and presses and releases the given button
    // there.
    auto press = [](POINT at, UINT down, UINT up) {
        return [=] {
            InjectMouseMove(at);
            InjectMouseButton(down, at);
            InjectMouseButton(up, at);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        POINT expected;
    };
    const Case cases[] = {
        {"Alt+Space", [] { PressKey(VK_SPACE, kAlt); }, belowIcon},
        {"click on the icon's lower right", press(iconRight, WM_LBUTTONDOWN, WM_LBUTTONUP), belowIcon},
        {"right click on the caption", press(caption, WM_RBUTTONDOWN, WM_RBUTTONUP), caption},
    };
    for (const Case& c : cases) {
        // -1 in every field marks that no popup was seen.
        RECT shown{-1, -1, -1, -1};
        // Records the popup's rect if one is open, then presses Escape so the loop ends.
        g_onIdle = [&](HWND) {
            if (HWND popup = FindWindowA("#32768", nullptr))
                GetWindowRect(popup, &shown);
            PressKey(VK_ESCAPE);
        };
        Run(c.open);
        g_onIdle = nullptr;
        EXPECT_EQ(shown.left, c.expected.x) << c.name;
        EXPECT_EQ(shown.top, c.expected.y) << c.name;
    }
}

// A double click on the caption asks for the state change the window menu offers, and
// for nothing when the menu has that item greyed or lacks it: a window without a
// maximise box is not maximised, a maximised one is restored, but a maximised dialog,
// whose menu has no Restore, stays so; a double click on the icon closes the window
// unless Close is greyed.
TEST_F(MenuLoopTest, ADoubleClickOnTheCaptionAsksOnlyForWhatTheWindowMenuOffers) {
    constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    struct Case {
        const char* name;
        DWORD style;
        int show;
        bool programGreysClose;
        WPARAM hit;
        std::vector<WPARAM> commands;  // the WM_SYSCOMMANDs the window gets
        bool zoomedAfter;
    };
    const Case cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, false, HTCAPTION, {SC_MAXIMIZE}, true},
        {"maximised", WS_OVERLAPPEDWINDOW, SW_MAXIMIZE, false, HTCAPTION, {SC_RESTORE}, false},
        {"no maximise box", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, SW_SHOWNORMAL, false, HTCAPTION, {},
         false},
        {"no maximise box, maximised", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, SW_MAXIMIZE, false, HTCAPTION,
         {SC_RESTORE}, false},
        {"dialog", kDialog, SW_SHOWNORMAL, false, HTCAPTION, {}, false},
        {"dialog, maximised", kDialog, SW_MAXIMIZE, false, HTCAPTION, {}, true},
        {"icon", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, false, HTSYSMENU, {SC_CLOSE}, false},
        {"icon, program greyed Close", WS_OVERLAPPEDWINDOW, SW_SHOWNORMAL, true, HTSYSMENU, {}, false},
    };
    for (const Case& c : cases) {
        // Uses testing::kPlainClass, so FrameProc and its hooks take no part.
        HWND window = CreateTopLevel(c.style | WS_VISIBLE, RECT{150, 150, 450, 350}, testing::kPlainClass);
        if (c.show != SW_SHOWNORMAL) ShowWindow(window, c.show);
        SetActiveWindow(window);
        Pump();
        if (c.programGreysClose)
            EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        RECT r;
        GetWindowRect(window, &r);
        // The same icon point as the earlier test: 4 pixels in from the frame, on the caption's
        // middle line.
        const int iconX = r.left + GetSystemMetrics(SM_CXFRAME) + 4;
        const POINT at{c.hit == HTSYSMENU ? iconX : (r.left + r.right) / 2,
                       r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
        std::vector<WPARAM> commands;
        {
            // The block ends the spy before the checks and before the window is destroyed.
            MessageSpy spy;
            spy.Watch(window);
            // The double click is sent directly with its hit code rather than injected, so only
            // the window's handling of it decides what is asked for.
            SendMessageA(window, WM_NCLBUTTONDBLCLK, c.hit, MAKELPARAM(at.x, at.y));
            Pump();
            for (const SpyMessage& m : spy.Messages())
                if (m.message == WM_SYSCOMMAND) commands.push_back(m.wParam);
        }
        EXPECT_EQ(commands, c.commands) << c.name;
        // The icon case closes the window, so IsWindow guards the zoom check and the destroy.
        if (IsWindow(window)) { EXPECT_EQ(IsZoomed(window) != FALSE, c.zoomedAfter) << c.name; }
        if (IsWindow(window)) DestroyWindow(window);
        Pump();
    }
}

}  // namespace
}  // namespace corvale::user
