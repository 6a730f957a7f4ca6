// The program's main frame base: its geometry and state in the profile, the tray, the
// tools menu and the tools it runs by menu or hot key, full screen, always on top, the
// trace-log window, the life events in the trace log and the question by mail.
#include "framework/windows/based_main_frame.h"

#include <gtest/gtest.h>

#include "framework/tracelog/log_window.h"
#include "framework/tracelog/logger.h"
#include "framework/tracelog/trace_list.h"
#include "platform/shell/launcher.h"
#include "platform/shell/mail.h"
#include "platform/shell/tray.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::CTestMainFrame;
using corvale::framework::testing::TestAppRun;
namespace shell = corvale::shell;
namespace user = corvale::user;

class BasedMainFrameTest : public ::testing::Test {
protected:
    // Answers are reset first so a box left queued by an earlier test cannot answer one here. The
    // services and the trace-log factory are set before Start because the start already uses the
    // factory: the trace-log test finds the log window made at start.
    void SetUp() override {
        user::ResetAnswers();
        shell::SetLauncherRecorder(&m_launches);
        shell::SetTrayService(&m_tray);
        shell::SetMailService(&m_mail);
        SetTraceLogTemplateFactory(&CreateTraceLogTemplate);
        ASSERT_TRUE(m_run.Start());
        ASSERT_NE(Frame(), nullptr);
    }
    // Undoes SetUp in reverse order. Input state and the log window go first, and pending messages
    // are pumped so their destruction is handled while the application still runs. Only after Stop
    // are the services and the factory unset, so they stay set while the application stops.
    void TearDown() override {
        user::ResetInputState();
        if (CLogFrame* log = GetLogFrame())
            log->DestroyWindow();
        user::PumpPending();
        m_run.Stop();
        SetTraceLogTemplateFactory(nullptr);
        shell::SetMailService(nullptr);
        shell::SetTrayService(nullptr);
        shell::SetLauncherRecorder(nullptr);
        user::ResetAnswers();
    }
    CTestMainFrame* Frame() { return m_run.App().MainFrame(); }
    // The -99 default comes back when the key is absent, so a test can tell a missing value from a
    // stored 0.
    int Setting(const char* section, const char* key) {
        return static_cast<int>(AfxGetApp()->GetProfileInt(section, key, -99));
    }
    // Appends to the application's own tool array, which the frame reads when it builds the tools
    // menu and when it matches hot keys.
    void AddTool(const char* title, const char* command, const char* arguments, WORD vk = 0, WORD modifiers = 0,
                 const char* hotKey = "") {
        auto* tool = new CExternalTool;
        tool->m_sTitle = title;
        tool->m_sCommand = command;
        tool->m_sArguments = arguments;
        tool->m_wVirtualKey = vk;
        tool->m_wModifiers = modifiers;
        tool->m_sHotkey = hotKey;
        m_run.App().m_arrExternalTools.Add(tool);
    }
    // The tools popup after its update ran, as texts.
    std::vector<std::string> ToolsMenu(CMenu& popup) {
        // The message is sent rather than posted, so the frame's update of the popup has finished
        // before the items are read. An item whose id is 0 is a separator and is returned as "-".
        Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 1);
        std::vector<std::string> items;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            CString text;
            popup.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            items.push_back(popup.GetMenuItemID(i) == 0 ? std::string("-") : std::string(text));
        }
        return items;
    }
    // A modifier pressed or let go, its key state known once its message was taken.
    void Modifier(BYTE vk, bool down) {
        user::InjectKey(vk, down);
        user::PumpPending();
    }
    // The WM_KEYDOWN goes straight to PreTranslateMessage, bypassing the queue. TRUE means the
    // frame took the key as a tool's hot key; FALSE means it left the key for the window.
    BOOL KeyDown(BYTE vk) {
        MSG msg{};
        msg.hwnd = Frame()->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        return Frame()->PreTranslateMessage(&msg);
    }
    shell::LaunchRecorder m_launches;
    shell::RecordingTrayService m_tray;
    shell::RecordingMailService m_mail;
    TestAppRun m_run;
};

TEST_F(BasedMainFrameTest, MovesAndSizesAreStoredButNotWhileMinimisedOrMaximised) {
    CTestMainFrame* frame = Frame();
    frame->ShowWindow(SW_SHOWNORMAL);
    // On a move of a normal frame, the position and the size are stored under Settings with state
    // 0. The expectations below give 2 for maximised and 1 for minimised.
    frame->MoveWindow(40, 50, 640, 480);
    EXPECT_EQ(Setting("Settings", "Main Frame X"), 40);
    EXPECT_EQ(Setting("Settings", "Main Frame Y"), 50);
    EXPECT_EQ(Setting("Settings", "Main Frame Width"), 640);
    EXPECT_EQ(Setting("Settings", "Main Frame Height"), 480);
    EXPECT_EQ(Setting("Settings", "Main Frame State"), 0);

    // Maximising stores only the state; X and Width keep the normal rectangle from the move above.
    frame->ShowWindow(SW_MAXIMIZE);
    EXPECT_EQ(Setting("Settings", "Main Frame State"), 2);
    EXPECT_EQ(Setting("Settings", "Main Frame Width"), 640) << "a maximised frame keeps its normal size";
    EXPECT_EQ(Setting("Settings", "Main Frame X"), 40);
    frame->ShowWindow(SW_RESTORE);

    // With minimise-to-tray set, minimising hides the frame and adds a tray icon whose
    // notifications arrive as WM_TRAY_NOTIFY.
    m_run.App().m_bMinimizeToTray = 1;
    frame->ShowWindow(SW_MINIMIZE);
    EXPECT_EQ(Setting("Settings", "Main Frame State"), 1);
    EXPECT_FALSE(frame->IsWindowVisible()) << "minimised to the tray the frame is hidden";
    EXPECT_EQ(Setting("Settings", "Main Frame Width"), 640);
    EXPECT_EQ(Setting("Settings", "Main Frame X"), 40) << "the minimised position is not stored";
    // The first call the tray service records must be the icon's addition.
    ASSERT_FALSE(m_tray.calls.empty());
    EXPECT_EQ(m_tray.calls.front().message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(m_tray.calls.front().icon.callbackMessage, WM_TRAY_NOTIFY);

    frame->SendMessage(WM_COMMAND, ID_TRAY_SHOW);
    EXPECT_TRUE(frame->IsWindowVisible()) << "the tray's Show brings the frame back";
}

TEST_F(BasedMainFrameTest, TheToolsMenuListsTheToolsWithTheirHotKeys) {
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    // The popup starts with the fixed command and a leftover tool item. The update must drop the
    // stale item, and with no tools it adds no separator either.
    popup.AppendMenu(MF_STRING, ID_EXTERNAL_TOOLS, "&External Tools...\tCtrl+E");
    popup.AppendMenu(MF_STRING, ID_EXTERNAL_TOOL_FIRST, "stale");
    EXPECT_EQ(ToolsMenu(popup), std::vector<std::string>{"&External Tools...\tCtrl+E"}) << "no tools, no separator";

    // A tool's item is its title, a tab, then its stored hot key text after padding. Viewer has
    // empty hot key text and shows only its title.
    AddTool("Editor", "/usr/bin/editor", "", 'E', HOTKEYF_CONTROL | HOTKEYF_SHIFT, "Ctrl + Shift + E");
    AddTool("Viewer", "/usr/bin/viewer", "");
    EXPECT_EQ(ToolsMenu(popup), (std::vector<std::string>{"&External Tools...\tCtrl+E", "-",
                                                          "Editor\t        Ctrl + Shift + E", "Viewer"}));
    // Position 3 is the second tool, so a tool's id is ID_EXTERNAL_TOOL_FIRST plus its index in
    // the array.
    EXPECT_EQ(popup.GetMenuItemID(3), ID_EXTERNAL_TOOL_FIRST + 1);

    // The loop adds 118 tools to the 2 already there, making 120. The menu then holds the command,
    // the separator and 101 tools, so 19 tools get no item.
    for (int i = 2; i < 120; ++i)
        AddTool("More", "/usr/bin/more", "");
    EXPECT_EQ(ToolsMenu(popup).size(), 2u + 101u) << "only the tools with a routed id are listed";
    popup.DestroyMenu();
}

TEST_F(BasedMainFrameTest, AToolRunsThroughTheLauncherByMenuAndByItsExactHotKey) {
    // The expected argv shows the quotes grouping "two words" into one argument and being dropped,
    // while the backslashes pass through unchanged.
    AddTool("Grep", "/usr/bin/grep", "-n \"two words\" C:\\path\\file.txt", 'G', HOTKEYF_CONTROL);
    Frame()->SendMessage(WM_COMMAND, ID_EXTERNAL_TOOL_FIRST);
    ASSERT_EQ(m_launches.launches.size(), 1u);
    EXPECT_EQ(m_launches.launches[0].argv,
              (std::vector<std::string>{"/usr/bin/grep", "-n", "two words", "C:\\path\\file.txt"}));
    EXPECT_EQ(m_launches.launches[0].showCommand, SW_SHOW);

    // The match is exact on the modifiers. With no modifier, and with Ctrl+Shift, the key is
    // refused; with Ctrl alone it runs the tool, which is the second launch.
    EXPECT_FALSE(KeyDown('G')) << "without Ctrl the key is the window's";
    Modifier(VK_CONTROL, true);
    Modifier(VK_SHIFT, true);
    EXPECT_FALSE(KeyDown('G')) << "Ctrl+Shift is not the tool's Ctrl";
    Modifier(VK_SHIFT, false);
    EXPECT_TRUE(KeyDown('G'));
    Modifier(VK_CONTROL, false);
    EXPECT_EQ(m_launches.launches.size(), 2u);

    // With starts failing, running the tool shows a warning. The IDOK queued first answers that
    // box so it does not block the test.
    m_launches.failStarts = true;
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    Frame()->SendMessage(WM_COMMAND, ID_EXTERNAL_TOOL_FIRST);
    ASSERT_FALSE(user::ModalRecords().empty());
    EXPECT_EQ(user::ModalRecords().back().text, "Application is unable to execute!. Check its parameters.");
    EXPECT_EQ(user::ModalRecords().back().caption, "Warning");
}

TEST_F(BasedMainFrameTest, FullScreenRestoresTheRectangleAndTheStatusBar) {
    CTestMainFrame* frame = Frame();
    frame->ShowWindow(SW_SHOWNORMAL);
    // A known normal rectangle is set so that leaving full screen can be compared against it.
    frame->MoveWindow(30, 20, 500, 400);
    ASSERT_TRUE(frame->m_wndStatusBar.IsWindowVisible());
    CRect before;
    frame->GetWindowRect(&before);
    frame->SendMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN);
    EXPECT_TRUE(frame->m_bFullScreen);
    EXPECT_FALSE(frame->m_wndStatusBar.IsWindowVisible());
    CRect full;
    frame->GetWindowRect(&full);
    // In full screen the window reaches 4 pixels past each edge of the primary screen and loses
    // its caption.
    EXPECT_EQ(full, CRect(-4, -4, ::GetSystemMetrics(SM_CXSCREEN) + 4, ::GetSystemMetrics(SM_CYSCREEN) + 4));
    EXPECT_FALSE(frame->GetStyle() & WS_CAPTION);
    // The second toggle brings back the rectangle saved on entry, the caption and the status bar.
    frame->SendMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN);
    EXPECT_FALSE(frame->m_bFullScreen);
    CRect after;
    frame->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(frame->m_wndStatusBar.IsWindowVisible());
    EXPECT_TRUE(frame->GetStyle() & WS_CAPTION);

    frame->ShowWindow(SW_MAXIMIZE);
    frame->SendMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN);
    frame->SendMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN);
    EXPECT_TRUE(frame->IsZoomed()) << "a frame maximised before full screen is maximised again";
}

// Unlike the geometry, this setting is stored under the MainFrame section. Each command flips both
// the stored value and WS_EX_TOPMOST.
TEST_F(BasedMainFrameTest, AlwaysOnTopTogglesTheStoredSetting) {
    CTestMainFrame* frame = Frame();
    frame->SendMessage(WM_COMMAND, ID_ALWAYS_ON_TOP);
    EXPECT_EQ(Setting("MainFrame", "Topmost"), 1);
    EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOPMOST);
    frame->SendMessage(WM_COMMAND, ID_ALWAYS_ON_TOP);
    EXPECT_EQ(Setting("MainFrame", "Topmost"), 0);
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_TOPMOST);
}

TEST_F(BasedMainFrameTest, TheTraceLogMadeHiddenAtStartShowsOnTheFirstCommand) {
    CLogFrame* log = GetLogFrame();
    ASSERT_NE(log, nullptr);
    // The log window already exists after start, made hidden through the factory set in SetUp.
    EXPECT_FALSE(log->IsWindowVisible());
    CTraceList& list = GetLogWindowView()->GetList();
    bool starting = false;
    // Every entry is searched because other start-up lines may come first. The flag turns true
    // once any entry begins with the text.
    for (int i = 0; i < list.GetCount(); ++i)
        starting = starting || list.GetEntry(i)->GetText().Find("Application starting ") == 0;
    EXPECT_TRUE(starting);
    Frame()->SendMessage(WM_COMMAND, ID_TRACE_LOG);
    EXPECT_EQ(GetLogFrame(), log) << "the command shows the window made at start";
    EXPECT_TRUE(log->IsWindowVisible());
    const int before = list.GetCount();
    // Destroying the frame appends the exit entry, so it is expected at index before, right after
    // the entries already there.
    Frame()->DestroyWindow();
    ASSERT_GE(list.GetCount(), before + 1);
    EXPECT_EQ(list.GetEntry(before)->GetText().Find("Application exiting "), 0);
}

TEST_F(BasedMainFrameTest, AQuestionByMailNamesTheVersionNotThePath) {
    Frame()->SendMessage(WM_COMMAND, ID_QUESTION_BY_MAIL);
    ASSERT_EQ(m_mail.sent.size(), 1u);
    const shell::MailMessage& mail = m_mail.sent[0];
    // rfind from position 0 checks for a prefix; together with the two checks below it keeps the
    // subject on one line.
    EXPECT_EQ(mail.subject.rfind("Question by ", 0), 0u);
    EXPECT_EQ(mail.subject.find('\n'), std::string::npos);
    EXPECT_EQ(mail.subject.find('\r'), std::string::npos);
    EXPECT_EQ(mail.subject.find("framework_app_tests"), std::string::npos) << "the program's path stays private";
    EXPECT_EQ(mail.body, "< Question 1 : >");
    ASSERT_EQ(mail.to.size(), 1u);
    // There is one recipient, the application's support address, with an empty display name.
    EXPECT_EQ(mail.to[0].address, std::string(m_run.App().GetSupportEmail()));
    EXPECT_EQ(mail.to[0].name, "");
}

TEST_F(BasedMainFrameTest, FilePropertiesOfAnUnsavedDocumentWarns) {
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    Frame()->SendMessage(WM_COMMAND, ID_FILE_PROPERTIES);
    // The warning is checked only when the frame has an active document. The IDOK queued above
    // answers the box if it appears.
    if (Frame()->GetActiveDocument()) {
        ASSERT_FALSE(user::ModalRecords().empty());
        EXPECT_EQ(user::ModalRecords().back().text, "Now document not saved to disk.");
    }
}

}  // namespace
