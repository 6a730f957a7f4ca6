// A main frame made by LoadFrame from compiled resources through a single-document
// template: its menu bar, title, icon and accelerators, and the status line's prompts
// while a menu is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_spy.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "platform/user/window_class.h"
#include "tests/platform/mfc/frame_test_app.h"

using namespace corvale::mfc::testing;

namespace {

class FrameResourcesTest : public FrameAppTest {
protected:
    // Reads by position, so items with no command ID to look up can be read too. A separator reads
    // as an empty string.
    std::string MenuText(CMenu* pMenu, UINT position) {
        CString text;
        pMenu->GetMenuString(position, text, MF_BYPOSITION);
        return text.GetString();
    }

};

TEST_F(FrameResourcesTest, MenuBarComesFromMenu128) {
    CMenu* pBar = Frame()->GetMenu();
    ASSERT_NE(pBar, nullptr) << "the frame has no menu bar";
    // The menu on screen must be the frame's default menu handle, not a copy.
    EXPECT_EQ(Frame()->m_hMenuDefault, pBar->m_hMenu);
    ASSERT_EQ(pBar->GetMenuItemCount(), 3);
    EXPECT_EQ(MenuText(pBar, 0), "&File");
    EXPECT_EQ(MenuText(pBar, 1), "&Edit");
    EXPECT_EQ(MenuText(pBar, 2), "&View");

    CMenu* pFile = pBar->GetSubMenu(0);
    ASSERT_NE(pFile, nullptr);
    struct Item {
        UINT id;
        const char* text;
    };
    // Eight rows in menu order. ID 0 with empty text marks a separator, which the loop also checks
    // through its MF_SEPARATOR state.
    const Item expected[] = {
        {ID_FILE_NEW, "&New\tCtrl+N"}, {ID_FILE_OPEN, "&Open..."},   {ID_FILE_SAVE, "&Save\tCtrl+S"},
        {ID_FILE_SAVE_AS, "Save &As..."}, {0, ""},                   {ID_FILE_MRU_FILE1, "Recent File"},
        {0, ""},                        {ID_APP_EXIT, "E&xit"},
    };
    ASSERT_EQ(pFile->GetMenuItemCount(), 8);
    for (UINT i = 0; i < 8; ++i) {
        EXPECT_EQ(pFile->GetMenuItemID(static_cast<int>(i)), expected[i].id) << "File item " << i;
        EXPECT_EQ(MenuText(pFile, i), expected[i].text) << "File item " << i;
        if (expected[i].id == 0) {
            EXPECT_TRUE(pFile->GetMenuState(i, MF_BYPOSITION) & MF_SEPARATOR) << "File item " << i;
        }
    }
}

TEST_F(FrameResourcesTest, TitleIconAndAcceleratorsComeFromTheResources) {
    CString caption;
    Frame()->GetWindowText(caption);
    EXPECT_EQ(caption, "Untitled - Corvale");
    EXPECT_TRUE(Frame()->GetStyle() & FWS_ADDTOTITLE);
    // A zero class icon means the icon resource was never attached to the frame's window class.
    EXPECT_NE(::GetClassLongPtr(Frame()->m_hWnd, GCLP_HICON), 0u) << "icon 128 did not become the frame's icon";
    EXPECT_NE(Frame()->m_hAccelTable, nullptr);

    CString docName;
    // filterExt is one substring of the template's document string. InitInstance gives no strings,
    // so this value can only come from the string resource.
    m_app->m_pTemplate->GetDocString(docName, CDocTemplate::filterExt);
    EXPECT_EQ(docName, ".qxm") << "the template did not read string 128";
}

TEST_F(FrameResourcesTest, AcceleratorsReachTheirHandlers) {
    struct Case {
        BYTE key;
        unsigned modifiers;
        const char* handledBy;
    };
    const Case cases[] = {
        {'S', corvale::user::kCtrl, "view:save"},
        {VK_F5, corvale::user::kNoModifier, "frame:refresh"},
        {VK_RETURN, corvale::user::kAlt, "frame:fullscreen"},
    };
    // Each key starts from an empty log with focus on the view, so the log then holds only the
    // handler that this one accelerator reached.
    for (const Case& c : cases) {
        FrameCommandLog().clear();
        View()->SetFocus();
        corvale::user::PressKey(c.key, c.modifiers);
        // PumpApp sends each queued message through PreTranslateMessage, where accelerators are
        // translated into commands.
        PumpApp();
        EXPECT_EQ(FrameCommandLog(), std::vector<std::string>{c.handledBy}) << "key " << int(c.key);
    }
}

// With the form's edit focused, Ctrl+S must become the save command before the edit sees it. The
// edit then gets no typed character and keeps the focus.
TEST_F(FrameResourcesTest, CtrlSInTheFormsEditStillSaves) {
    CWnd* pEdit = View()->GetDlgItem(IDC_FORM_NAME);
    ASSERT_NE(pEdit, nullptr);
    pEdit->SetFocus();
    corvale::user::PressKey('S', corvale::user::kCtrl);
    PumpApp();
    EXPECT_EQ(FrameCommandLog(), std::vector<std::string>{"view:save"});
    CString text;
    pEdit->GetWindowText(text);
    EXPECT_EQ(text, "") << "the accelerator's key also reached the edit";
    EXPECT_EQ(::GetFocus(), pEdit->m_hWnd);
}

// A child dialog (a page inside the form) takes every key it is given for its own
// keyboard, so the frames it sits in translate their accelerators first: the key comes
// to the frame as the accelerator's command and never reaches the page's edit.
TEST_F(FrameResourcesTest, AcceleratorsWorkWhileAPageHasTheKeyboard) {
    // A modeless child dialog placed inside the view; its edit takes the focus in each case below.
    CDialog page;
    ASSERT_TRUE(page.Create(IDD_PAGE, View()));
    page.ShowWindow(SW_SHOW);
    HWND edit = ::GetDlgItem(page.m_hWnd, IDC_PAGE_NAME);
    ASSERT_NE(edit, nullptr);
    struct Case {
        BYTE key;
        unsigned modifiers;
        UINT command;
        const char* handledBy;
    };
    const Case cases[] = {
        {'S', corvale::user::kCtrl, ID_FILE_SAVE, "view:save"},
        {VK_F5, corvale::user::kNoModifier, ID_VIEW_REFRESH, "frame:refresh"},
        {VK_RETURN, corvale::user::kAlt, ID_VIEW_FULLSCREEN, "frame:fullscreen"},
    };
    // Focus is set and the queue pumped before the log is cleared and the spy attached, so the
    // messages of the focus change itself are never counted.
    for (const Case& c : cases) {
        ::SetFocus(edit);
        PumpApp();
        FrameCommandLog().clear();
        corvale::user::MessageSpy spy;
        spy.Watch(Frame()->m_hWnd);
        spy.Watch(edit);
        corvale::user::PressKey(c.key, c.modifiers);
        PumpApp();
        // The frame's commands, and whatever of the key (not its modifiers) the edit got.
        std::vector<corvale::user::SpyMessage> got;
        for (const corvale::user::SpyMessage& m : spy.Messages()) {
            // For the edit, only the key itself counts, so Ctrl or Alt keydowns are ignored. Any
            // WM_CHAR or WM_SYSCHAR counts, because that is how the key would arrive if it were
            // typed into the edit.
            const bool key = (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == c.key;
            const bool character = m.message == WM_CHAR || m.message == WM_SYSCHAR;
            if (m.message == WM_COMMAND || (m.hwnd == edit && (key || character)))
                got.push_back(m);
        }
        // The only message allowed is one WM_COMMAND sent to the frame, with 1 in the high word as
        // accelerators give. Nothing may reach the edit.
        const std::vector<corvale::user::ExpectedMessage> expected = {
            {WM_COMMAND, corvale::user::kSpySent, MAKEWPARAM(c.command, 1), 0, Frame()->m_hWnd}};
        EXPECT_EQ(corvale::user::CompareMessages(got, expected), "") << "key " << int(c.key);
        EXPECT_EQ(FrameCommandLog(), std::vector<std::string>{c.handledBy}) << "key " << int(c.key);
        EXPECT_EQ(::GetFocus(), edit) << "key " << int(c.key);
    }
    // Keys that are no accelerator stay the page's own: Tab moves to its button.
    ::SetFocus(edit);
    corvale::user::PressKey(VK_TAB);
    PumpApp();
    // Tab is no accelerator, so the page's dialog handling moves the focus to its button.
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, IDC_PAGE_GO));
    page.DestroyWindow();
}

TEST_F(FrameResourcesTest, MenuItemShowsItsPromptThenTheIdleMessage) {
    // Alt+F opens File with its first item selected; two steps down is Save.
    corvale::user::PressKey('F', corvale::user::kAlt);
    corvale::user::PressKey(VK_DOWN);
    corvale::user::PressKey(VK_DOWN);
    // All three keys are queued before PumpApp, so the menu handles them before it first goes idle
    // and front() holds Save's prompt. The two Escapes pressed in OnEnterIdle then close the menu,
    // so the idle text comes back.
    PumpApp();
    ASSERT_FALSE(Frame()->m_statusWhileMenuOpen.empty()) << "the menu never waited for the user";
    EXPECT_EQ(Frame()->m_statusWhileMenuOpen.front(), "Saves the site map");
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), "Ready to crawl") << "the program's own idle message";
}

TEST_F(FrameResourcesTest, PromptOfEachCommandIsTheTextBeforeItsTip) {
    // Each pair is a command and the status text its highlighted menu item must show.
    const std::pair<UINT, const char*> cases[] = {
        {ID_FILE_NEW, "Creates a new site map"},
        {ID_FILE_SAVE_AS, "Saves the site map under a new name"},
        {ID_VIEW_REFRESH, "Crawls the site again"},
        {ID_EDIT_COPY, ""},  // no string: an empty line rather than a stale prompt
    };
    HMENU hFile = ::GetSubMenu(Frame()->GetMenu()->m_hMenu, 0);
    for (const auto& [id, prompt] : cases) {
        // Sent straight to the frame with a command ID and the File popup, as the menu loop does
        // when an item is highlighted.
        Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(id, MF_STRING), reinterpret_cast<LPARAM>(hFile));
        EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), prompt) << "command " << id;
    }
    // Flags of 0xFFFF with a null menu is the Win32 notice that the menu has closed, which returns
    // the frame to its idle text.
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), "Ready to crawl") << "the program's own idle message";
}

}  // namespace
