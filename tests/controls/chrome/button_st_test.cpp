// The owner-drawn button on a parent window: clicks of push buttons and check boxes, a
// double click, hover tracking with its border and sound, the menu it drops down, the
// web address it opens, and the setters' results.
#include "controls/chrome/button_st.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mmsystem.h"
#include "platform/shell/launcher.h"
#include "platform/shell/sound.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/controls/chrome/data/chrome_ids.h"

namespace {

// Drives CButtonST on a real popup parent with injected mouse and keyboard input, then checks what
// reaches the parent, the screen and the shell services. CButtonParent counts BN_CLICKED from the
// button, records other commands and records the button's menu callback message. The fixture
// replaces the launcher and sound service with recorders and clears the queued modal answers. Each
// test makes a native button through Make, which subclasses it into m_button, then acts and pumps
// messages through CWinApp::PreTranslateMessage before dispatching them. kButtonId is the child id
// the parent matches in notifications.
constexpr UINT kButtonId = 1001;

class CButtonParent : public CWnd {
public:
    int m_clicks = 0;
    std::vector<UINT> m_commands;
    std::vector<WPARAM> m_callbacks;
    // The base handler runs first, so the message map still sees every command. BN_CLICKED from
    // the button is only counted, and commands with lParam 0 come from menus or accelerators, not
    // from controls, so they are recorded.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        BOOL handled = CWnd::OnCommand(wParam, lParam);
        if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED)
            ++m_clicks;
        else if (lParam == 0)
            m_commands.push_back(LOWORD(wParam));
        return handled;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // WM_APP + 1 is the message the menu test passes to SetMenuCallback. Its wParam is
        // recorded and the message goes no further.
        if (message == WM_APP + 1) {
            m_callbacks.push_back(wParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ButtonSTTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetInputState();
        corvale::user::ResetAnswers();
        corvale::shell::SetLauncherRecorder(&m_launches);
        corvale::shell::SetSoundService(&m_sounds);
        // The parent's class brush is the window colour, given as a system colour index plus one.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)),
                                      "Buttons", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
        m_app.m_pMainWnd = &m_parent;
    }
    void TearDown() override {
        // Not the main window any more, or its end would post the quit message.
        m_app.m_pMainWnd = nullptr;
        // The button has a window only if the test called Make.
        if (m_button.GetSafeHwnd())
            m_button.DestroyWindow();
        m_parent.DestroyWindow();
        corvale::shell::SetLauncherRecorder(nullptr);
        corvale::shell::SetSoundService(nullptr);
        corvale::user::ResetAnswers();
        CWnd::DeleteTempMap();
    }
    void Make(DWORD style, const char* caption = "Go") {
        // A stock button is created with the test's style and only then subclassed, so CButtonST
        // can see the original kind, default or check box, before it turns the button owner-drawn.
        HWND hwnd = ::CreateWindowEx(0, "Button", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 20, 20, 100, 30,
                                     m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)),
                                     nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_TRUE(m_button.SubclassWindow(hwnd));
        Pump();
    }
    // Messages go through the application's pre-translation, as in its message loop.
    void Pump() {
        MSG msg;
        // The cap of 10000 messages keeps a queue that keeps refilling itself from hanging the
        // test.
        for (int i = 0; i < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (!m_app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
    void Click() {
        corvale::user::ClickWindow(m_button.GetSafeHwnd());
        Pump();
    }
    COLORREF ButtonPixel(int x, int y) {
        // Maps a point in the button's client area to the screen and reads the composed screen
        // pixel there.
        POINT p = corvale::user::ScreenPointOf(m_button.GetSafeHwnd(), POINT{x, y});
        return corvale::user::ScreenPixel(p.x, p.y);
    }

    CWinApp m_app{"ButtonTest"};
    CButtonParent m_parent;
    CButtonST m_button;
    corvale::shell::LaunchRecorder m_launches;
    corvale::shell::RecordingSoundService m_sounds;
};

TEST_F(ButtonSTTest, AttachingMakesTheButtonOwnerDrawnAndKeepsItsKind) {
    Make(BS_DEFPUSHBUTTON);
    EXPECT_EQ(m_button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    // The default state survives even though the type bits are now BS_OWNERDRAW, and WM_GETDLGCODE
    // reports it so dialog navigation treats the button as the default.
    EXPECT_TRUE(m_button.IsDefaultButton());
    EXPECT_FALSE(m_button.checkBox);
    EXPECT_TRUE(m_button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    // BM_SETSTYLE with a plain push button clears the default state, and the answer to
    // WM_GETDLGCODE follows it.
    m_button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(m_button.IsDefaultButton());
    EXPECT_TRUE(m_button.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(m_button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW)) << "BM_SETSTYLE keeps it owner-drawn";
}

TEST_F(ButtonSTTest, ACheckBoxTogglesOnEveryClickAndIgnoresItsUrlAndMenu) {
    Make(BS_AUTOCHECKBOX);
    ASSERT_TRUE(m_button.checkBox);
    m_button.SetURL("http://127.0.0.1/");
    // SetMenu returns 0 as it does in the menu test, yet a check box drops no menu on a click.
    EXPECT_EQ(m_button.SetMenu(IDR_BUTTON_MENU, m_parent.GetSafeHwnd()), 0u);
    // Worked: starting unchecked, three clicks give 1, 0 and 1, and BM_GETCHECK agrees with
    // GetCheck every time.
    for (int expected : {1, 0, 1}) {
        Click();
        EXPECT_EQ(m_button.GetCheck(), expected);
        EXPECT_EQ(m_button.SendMessage(BM_GETCHECK), expected);
    }
    EXPECT_EQ(m_parent.m_clicks, 3);
    EXPECT_TRUE(m_launches.launches.empty());
    EXPECT_TRUE(corvale::user::ModalRecords().empty()) << "no menu dropped down";
}

// Disabled from code, the button hands the focus on only when it held it: an edit whose
// text empties disables OK while the user goes on typing in the edit.
TEST_F(ButtonSTTest, DisablingMovesTheFocusOnlyFromTheButtonItself) {
    Make(BS_PUSHBUTTON);
    HWND edit = ::CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 60, 100, 20,
                                 m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(UINT_PTR{1002}), nullptr, nullptr);
    HWND next = ::CreateWindowEx(0, "Button", "Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 90, 100, 20,
                                 m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(UINT_PTR{1003}), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(next, nullptr);
    // Tab order: the edit, the button, then the next button.
    ::SetWindowPos(edit, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    struct Case {
        const char* name;
        HWND focusBefore;
        HWND focusAfter;
    } cases[] = {
        {"focus in the edit", edit, edit},
        {"focus on the button", m_button.GetSafeHwnd(), next},
    };
    for (const Case& c : cases) {
        // Each case starts with the button enabled and the focus placed, then disables the button
        // from code.
        m_button.EnableWindow(TRUE);
        ::SetFocus(c.focusBefore);
        Pump();
        m_button.EnableWindow(FALSE);
        Pump();
        EXPECT_EQ(::GetFocus(), c.focusAfter) << c.name;
    }
    ::DestroyWindow(next);
    ::DestroyWindow(edit);
}

// A flat button shows the focus rectangle (3 pixels inside its edge) when the keyboard
// brought the focus, and keeps its plain face when a click did.
TEST_F(ButtonSTTest, AFlatButtonShowsTheFocusRectangleWhenReachedByTheKeyboard) {
    // An empty caption leaves (50, 15) on the plain face, so that pixel serves as the reference
    // colour.
    Make(BS_PUSHBUTTON, "");
    ASSERT_TRUE(m_button.flat);
    // Counts the pixels of row 3, x 4 to 95, that differ from the face; the focus rectangle lies 3
    // pixels inside the edge, so this row crosses it.
    auto focusLinePixels = [&] {
        m_button.RedrawWindow();
        const COLORREF face = ButtonPixel(50, 15);
        int count = 0;
        for (int x = 4; x < 96; ++x)
            count += ButtonPixel(x, 3) != face ? 1 : 0;
        return count;
    };
    m_parent.SetFocus();
    Pump();
    m_button.SetFocus();  // as Tab does
    Pump();
    EXPECT_GT(focusLinePixels(), 10) << "the keyboard's focus is not shown";
    m_parent.SetFocus();
    Pump();
    EXPECT_EQ(focusLinePixels(), 0) << "the focus rectangle stayed after the focus left";
    // The click also gives the button the focus, as the next assertion checks, but the mouse
    // brought it there.
    Click();
    ASSERT_EQ(::GetFocus(), m_button.GetSafeHwnd());
    EXPECT_EQ(focusLinePixels(), 0) << "a click shows the focus rectangle on a flat button";
}

TEST_F(ButtonSTTest, ADoubleClickCountsAsTwoClicks) {
    Make(BS_PUSHBUTTON);
    // Both clicks of a double click reach the parent as BN_CLICKED.
    corvale::user::DoubleClickAt(m_button.GetSafeHwnd(), POINT{50, 15});
    Pump();
    EXPECT_EQ(m_parent.m_clicks, 2);
}

TEST_F(ButtonSTTest, HoveringAFlatButtonRaisesItsBorderAndPlaysTheHoverSound) {
    // A small file beginning with the RIFF tag is written to the temporary folder and set as the
    // hover sound. The recording sound service from SetUp reports which file was played.
    char wave[MAX_PATH] = {};
    ::GetTempPath(MAX_PATH, wave);
    std::string wavePath = std::string(wave) + "hover.wav";
    FILE* file = fopen(wavePath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("RIFF", file);
    fclose(file);
    Make(BS_PUSHBUTTON);
    m_button.SetSound(wavePath.c_str(), nullptr, TRUE);
    Pump();
    EXPECT_EQ(ButtonPixel(0, 0), ::GetSysColor(COLOR_BTNFACE)) << "flat and not hovered: no border";

    // Moving onto the button starts hovering. The border shows light at the top-left corner and
    // dark at (99, 29), the last pixel of the 100 by 30 button, and the sound plays once.
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(m_button.GetSafeHwnd(), POINT{50, 15}));
    Pump();
    EXPECT_TRUE(m_button.IsHovering());
    EXPECT_EQ(ButtonPixel(0, 0), ::GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(ButtonPixel(99, 29), ::GetSysColor(COLOR_BTNSHADOW));
    ASSERT_EQ(m_sounds.played.size(), 1u);
    EXPECT_EQ(m_sounds.played[0].file.substr(m_sounds.played[0].file.size() - 9), "hover.wav");

    // Moving onto the parent ends hovering and flattens the border again without another sound.
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(m_parent.GetSafeHwnd(), POINT{250, 150}));
    Pump();
    EXPECT_FALSE(m_button.IsHovering());
    EXPECT_EQ(ButtonPixel(0, 0), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(m_sounds.played.size(), 1u);
}

TEST_F(ButtonSTTest, SettersReportBadArguments) {
    Make(BS_PUSHBUTTON);
    // The background colour is read first so the test can show that the bad calls leave it
    // unchanged.
    COLORREF before = 0;
    m_button.GetColor(CButtonST::BTNST_COLOR_BK_IN, &before);
    // Nonzero results report the bad argument. An index out of range gives 3 from SetColor and
    // OffsetColor alike, an alignment of 4 gives 4 while 3 is accepted, and a shade of 300 gives
    // 5.
    EXPECT_EQ(m_button.SetColor(6, RGB(1, 2, 3)), 3u);
    EXPECT_EQ(m_button.SetAlign(4), 4u);
    EXPECT_EQ(m_button.SetAlign(3), 0u);
    EXPECT_EQ(m_button.OffsetColor(0, 300), 5u);
    EXPECT_EQ(m_button.OffsetColor(9, 10), 3u);
    COLORREF after = 0;
    m_button.GetColor(CButtonST::BTNST_COLOR_BK_IN, &after);
    EXPECT_EQ(after, before);
    m_button.SetColor(0, RGB(250, 100, 10));
    // Worked: shading (250, 100, 10) by 20 would take red past 255, so the shade is cut to 255 -
    // 250 = 5 for every channel, giving (255, 105, 15).
    EXPECT_EQ(m_button.OffsetColor(0, 20), 0u);
    m_button.GetColor(0, &after);
    EXPECT_EQ(after, RGB(255, 105, 15)) << "the shade is cut so that no channel passes 255";
    // Worked: shading (255, 105, 15) by -255 is cut to -15 so that blue stops at 0, giving (240,
    // 90, 0).
    m_button.OffsetColor(0, -255);
    m_button.GetColor(0, &after);
    EXPECT_EQ(after, RGB(240, 90, 0));
    // A missing cursor resource gives 1.
    EXPECT_EQ(m_button.SetBtnCursor(999), 1u);
    EXPECT_EQ(m_button.EnableBalloonTooltip(), 0u);
}

TEST_F(ButtonSTTest, AMenuButtonTracksItsPopupAndPostsTheChosenCommand) {
    Make(BS_PUSHBUTTON);
    ASSERT_EQ(m_button.SetMenu(IDR_BUTTON_MENU, m_parent.GetSafeHwnd()), 0u);
    m_button.SetMenuCallback(m_parent.GetSafeHwnd(), WM_APP + 1);
    // The queued answer makes the tracked popup return ID_BUTTON_BETA as if it had been picked,
    // and the modal record shows the answer was used.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {ID_BUTTON_BETA, ""});
    Click();
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    EXPECT_TRUE(corvale::user::ModalRecords()[0].answered);
    // The chosen command reaches the parent with lParam 0. The callback's wParam is the handle of
    // the loaded menu's first submenu, which is the popup that was shown.
    EXPECT_EQ(m_parent.m_commands, std::vector<UINT>{ID_BUTTON_BETA});
    ASSERT_EQ(m_parent.m_callbacks.size(), 1u);
    EXPECT_EQ(m_parent.m_callbacks[0], reinterpret_cast<WPARAM>(::GetSubMenu(m_button.GetMenu(), 0)));
    EXPECT_EQ(m_parent.m_clicks, 1) << "the parent still gets the click";
    EXPECT_TRUE(m_launches.launches.empty());
}

TEST_F(ButtonSTTest, OnlyWebAndMailAddressesAreOpened) {
    Make(BS_PUSHBUTTON);
    // Only web schemes, in any letter case, and mail addresses are opened; file URLs, bare paths
    // and script URLs are not. Each opening passes the whole address, query string included, as
    // the last argument.
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"http://127.0.0.1/page?a=1&b=2", true},
        {"HTTPS://127.0.0.1/", true},
        {"mailto:someone@example.invalid", true},
        {"file:///bin/sh", false},
        {"/bin/sh", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        m_launches.launches.clear();
        m_button.SetURL(c.url);
        Click();
        if (c.opens) {
            ASSERT_EQ(m_launches.launches.size(), 1u) << c.url;
            EXPECT_EQ(m_launches.launches[0].argv.back(), c.url) << "the address is one argument";
        } else {
            EXPECT_TRUE(m_launches.launches.empty()) << c.url;
        }
    }
}

TEST_F(ButtonSTTest, ALongUrlIsCutToTheBuffer) {
    Make(BS_PUSHBUTTON);
    // Worked: the 17 characters before the letters plus 400 letters make 417, of which only the
    // first 259 reach the launcher.
    std::string url = "http://127.0.0.1/" + std::string(400, 'a');
    m_button.SetURL(url.c_str());
    Click();
    ASSERT_EQ(m_launches.launches.size(), 1u);
    EXPECT_EQ(m_launches.launches[0].argv.back(), url.substr(0, 259));
}

TEST_F(ButtonSTTest, TheTooltipGetsOneToolWithTheText) {
    Make(BS_PUSHBUTTON);
    // The first SetTooltipText creates the tooltip control with one tool of id 1 for the button.
    m_button.SetTooltipText("Starts the crawl");
    ASSERT_TRUE(m_button.GetToolTip().GetSafeHwnd());
    EXPECT_EQ(m_button.GetToolTip().GetToolCount(), 1);
    CString text;
    m_button.GetToolTip().GetText(text, &m_button, 1);
    EXPECT_EQ(std::string(text), "Starts the crawl");
    // A second text replaces the tool's text instead of adding another tool.
    m_button.SetTooltipText("Stops it");
    EXPECT_EQ(m_button.GetToolTip().GetToolCount(), 1);
    // A null text leaves the previous text in place.
    m_button.SetTooltipText(static_cast<LPCTSTR>(nullptr));
    m_button.GetToolTip().GetText(text, &m_button, 1);
    EXPECT_EQ(std::string(text), "Stops it");
}

}  // namespace
