// A main frame made by LoadFrame from compiled resources through a single-document
// template: its menu bar, title, icon and accelerators, and the status line's prompts
// while a menu is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "platform/user/window_class.h"
#include "tests/platform/mfc/frame_test_app.h"

using namespace corvale::mfc::testing;

namespace {

class FrameResourcesTest : public FrameAppTest {
protected:
    std::string MenuText(CMenu* pMenu, UINT position) {
        CString text;
        pMenu->GetMenuString(position, text, MF_BYPOSITION);
        return text.GetString();
    }

};

TEST_F(FrameResourcesTest, MenuBarComesFromMenu128) {
    CMenu* pBar = Frame()->GetMenu();
    ASSERT_NE(pBar, nullptr) << "the frame has no menu bar";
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
    EXPECT_NE(::GetClassLongPtr(Frame()->m_hWnd, GCLP_HICON), 0u) << "icon 128 did not become the frame's icon";
    EXPECT_NE(Frame()->m_hAccelTable, nullptr);

    CString docName;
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
    for (const Case& c : cases) {
        FrameCommandLog().clear();
        View()->SetFocus();
        corvale::user::PressKey(c.key, c.modifiers);
        PumpApp();
        EXPECT_EQ(FrameCommandLog(), std::vector<std::string>{c.handledBy}) << "key " << int(c.key);
    }
}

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

TEST_F(FrameResourcesTest, MenuItemShowsItsPromptThenTheIdleMessage) {
    // Alt+F opens File with its first item selected; two steps down is Save.
    corvale::user::PressKey('F', corvale::user::kAlt);
    corvale::user::PressKey(VK_DOWN);
    corvale::user::PressKey(VK_DOWN);
    PumpApp();
    ASSERT_FALSE(Frame()->m_statusWhileMenuOpen.empty()) << "the menu never waited for the user";
    EXPECT_EQ(Frame()->m_statusWhileMenuOpen.front(), "Saves the site map");
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), "Ready to crawl") << "the program's own idle message";
}

TEST_F(FrameResourcesTest, PromptOfEachCommandIsTheTextBeforeItsTip) {
    const std::pair<UINT, const char*> cases[] = {
        {ID_FILE_NEW, "Creates a new site map"},
        {ID_FILE_SAVE_AS, "Saves the site map under a new name"},
        {ID_VIEW_REFRESH, "Crawls the site again"},
        {ID_EDIT_COPY, ""},  // no string: an empty line rather than a stale prompt
    };
    HMENU hFile = ::GetSubMenu(Frame()->GetMenu()->m_hMenu, 0);
    for (const auto& [id, prompt] : cases) {
        Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(id, MF_STRING), reinterpret_cast<LPARAM>(hFile));
        EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), prompt) << "command " << id;
    }
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(0), "Ready to crawl") << "the program's own idle message";
}

}  // namespace
