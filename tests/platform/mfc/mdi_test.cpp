// An MDI application driven headless: a multiple-document template whose frames are
// document windows inside the main frame's MDI client; File New, the Window menu,
// command routing to the active document's view, closing with the "save changes"
// prompt, Window New and Ctrl+F6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/test_app.h"

using namespace corvale::mfc::testing;
using corvale::user::ModalKind;

namespace {

// An ID that only the child frame handles; its log entry carries the same number.
constexpr UINT kCmdChildOnly = 32810;

class CMdiTestChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CMdiTestChild)
public:
    afx_msg void OnChildOnly() { CommandLog().push_back("child:" + std::to_string(kCmdChildOnly)); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMdiTestChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CMdiTestChild, CMDIChildWnd)
    ON_COMMAND(kCmdChildOnly, &CMdiTestChild::OnChildOnly)
END_MESSAGE_MAP()

class CMdiTestApp : public CWinApp {
public:
    BOOL InitInstance() override {
        // SetDocStrings makes Site the document name, so new documents are titled Site1, Site2 and
        // so on. The shared menu is built by hand here.
        m_pTemplate = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CMdiTestChild),
                                            RUNTIME_CLASS(CTestView));
        m_pTemplate->SetDocStrings("Corvale\nSite\nSite\n\n\n\n");
        // The document's menu: File and Window, Window holding the window commands.
        HMENU bar = ::CreateMenu();
        HMENU file = ::CreatePopupMenu();
        ::AppendMenu(file, MF_STRING, ID_FILE_NEW, "&New");
        HMENU window = ::CreatePopupMenu();
        ::AppendMenu(window, MF_STRING, ID_WINDOW_NEW, "&New Window");
        ::AppendMenu(window, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
        // This menu is shown on the frame while a document window of this template is active. Its
        // Window popup is where the open documents get listed.
        m_pTemplate->m_hMenuShared = bar;
        AddDocTemplate(m_pTemplate);

        auto* pFrame = new CMDIFrameWnd;
        // The frame is made with Create, not LoadFrame, so its default menu is set by hand below.
        if (!pFrame->Create(nullptr, "Corvale", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CRect(0, 0, 640, 480)))
            return FALSE;
        // The frame's own menu, shown when no document is open.
        HMENU frameBar = ::CreateMenu();
        HMENU frameFile = ::CreatePopupMenu();
        ::AppendMenu(frameFile, MF_STRING, ID_FILE_NEW, "&New");
        ::AppendMenu(frameBar, MF_POPUP, reinterpret_cast<UINT_PTR>(frameFile), "&File");
        pFrame->m_hMenuDefault = frameBar;
        // With no active document, this puts m_hMenuDefault on the frame.
        pFrame->OnUpdateFrameMenu(nullptr);
        m_pMainWnd = pFrame;
        pFrame->ShowWindow(SW_SHOW);
        pFrame->SetForegroundWindow();
        return TRUE;
    }
    CMultiDocTemplate* m_pTemplate = nullptr;
};

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        CommandLog().clear();
        m_app = new CMdiTestApp;
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override {
        corvale::user::ResetInputState();
        if (m_app->m_pMainWnd && m_app->m_pMainWnd->m_hWnd) {
            // Every document is marked unmodified first, so WM_CLOSE closes everything without a
            // save prompt that has no queued answer.
            for (POSITION pos = m_app->m_pTemplate->GetFirstDocPosition(); pos;)
                m_app->m_pTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
            m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        }
        // OnIdle with a count of 1 frees temporary objects before the app is deleted.
        m_app->OnIdle(1);
        delete m_app;
        // The main frame's end posted WM_QUIT for a loop that is not running: the next
        // test's modal loop must not take it as its own end.
        MSG quit;
        while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        corvale::user::ResetAnswers();
    }

    CMDIFrameWnd* Frame() { return static_cast<CMDIFrameWnd*>(m_app->m_pMainWnd); }
    CMDIChildWnd* Active(BOOL* maximized = nullptr) { return Frame()->MDIGetActive(maximized); }
    CString Caption(CWnd* pWnd) {
        CString text;
        pWnd->GetWindowText(text);
        return text;
    }
    int DocumentCount() {
        int count = 0;
        for (POSITION pos = m_app->m_pTemplate->GetFirstDocPosition(); pos; m_app->m_pTemplate->GetNextDoc(pos))
            ++count;
        return count;
    }
    std::vector<std::string> WindowMenu() {
        std::vector<std::string> items;
        // Finds the Window popup in the frame's current menu. If there is none, the loop stops at
        // once and the list is empty.
        HMENU popup = Frame()->GetWindowMenuPopup(::GetMenu(Frame()->m_hWnd));
        for (int i = 0; popup && i < ::GetMenuItemCount(popup); ++i) {
            char text[128] = {};
            ::GetMenuString(popup, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            std::string item = text;
            // The checked entry is the active document window, marked with a trailing asterisk.
            if (::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
                item += " *";
            items.push_back(item);
        }
        return items;
    }

    CMdiTestApp* m_app = nullptr;
};

TEST_F(MdiTest, FileNewTwiceMakesTwoDocumentWindowsInTheClient) {
    ASSERT_NE(Frame()->m_hWndMDIClient, nullptr);
    EXPECT_EQ(::GetMenu(Frame()->m_hWnd), Frame()->m_hMenuDefault);
    m_app->OnFileNew();
    CMDIChildWnd* first = Active();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetMDIFrame(), Frame());
    EXPECT_EQ(::GetParent(first->m_hWnd), Frame()->m_hWndMDIClient);
    EXPECT_TRUE(first->IsWindowVisible());
    EXPECT_EQ(::GetMenu(Frame()->m_hWnd), m_app->m_pTemplate->m_hMenuShared) << "the document's menu is up";
    m_app->OnFileNew();
    CMDIChildWnd* second = Active();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(DocumentCount(), 2);
    EXPECT_EQ(Caption(first), "Site1");
    EXPECT_EQ(Caption(second), "Site2");
    EXPECT_EQ(Caption(Frame()), "Site2 - Corvale");
    EXPECT_EQ(Frame()->GetActiveFrame(), second);
    // The two window commands, a separator, then one numbered entry per document window, with the
    // active one checked.
    EXPECT_EQ(WindowMenu(), (std::vector<std::string>{"&New Window", "&Cascade", "", "&1 Site1", "&2 Site2 *"}));

    // Choosing a document from the Window menu activates it.
    Frame()->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD, 0);
    // AFX_IDM_FIRST_MDICHILD is the ID of the entry "&1", so Site1 becomes active.
    EXPECT_EQ(Active(), first);
    EXPECT_EQ(Caption(Frame()), "Site1 - Corvale");
}

TEST_F(MdiTest, MaximisedDocumentShowsItsNameInBracketsOnTheFrame) {
    m_app->OnFileNew();
    Active()->MDIMaximize();
    BOOL maximized = FALSE;
    Active(&maximized);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(Caption(Frame()), "Corvale - [Site1]");
    m_app->OnFileNew();
    EXPECT_TRUE(Active()->IsZoomed()) << "a new document window follows the maximised one";
    EXPECT_EQ(Caption(Frame()), "Corvale - [Site2]");
    Active()->MDIRestore();
    EXPECT_EQ(Caption(Frame()), "Site2 - Corvale");
}

TEST_F(MdiTest, TheClientFillsTheFrameAndTheViewFillsItsDocumentWindow) {
    m_app->OnFileNew();
    Frame()->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    CRect frameClient, client;
    Frame()->GetClientRect(&frameClient);
    ::GetClientRect(Frame()->m_hWndMDIClient, &client);
    EXPECT_EQ(::GetDlgCtrlID(Frame()->m_hWndMDIClient), AFX_IDW_PANE_FIRST);
    // The client has a sunken edge of its own inside the frame's client area.
    EXPECT_GT(client.Width(), frameClient.Width() - 8);
    // Up to 7 pixels in each direction are allowed for the client's border.
    EXPECT_GT(client.Height(), frameClient.Height() - 8);
    CView* pView = Active()->GetActiveView();
    ASSERT_NE(pView, nullptr);
    CRect childClient, viewRect;
    Active()->GetClientRect(&childClient);
    pView->GetWindowRect(&viewRect);
    EXPECT_EQ(viewRect.Width(), childClient.Width());
}

TEST_F(MdiTest, CommandsReachTheActiveDocumentsViewFirst) {
    m_app->OnFileNew();
    // Each command goes to the first handler on the route, so the log shows the view, then the
    // document, then the child frame, each taking one command.
    Frame()->SendMessage(WM_COMMAND, kCmdEverywhere, 0);
    Frame()->SendMessage(WM_COMMAND, kCmdDocAndBelow, 0);
    Frame()->SendMessage(WM_COMMAND, kCmdChildOnly, 0);
    EXPECT_EQ(CommandLog(), (std::vector<std::string>{"view:32800", "doc:32801", "child:32810"}));
}

TEST_F(MdiTest, ClosingAModifiedDocumentAsksAndCancelKeepsIt) {
    m_app->OnFileNew();
    m_app->OnFileNew();
    CMDIChildWnd* second = Active();
    auto* pDoc = static_cast<CTestDoc*>(second->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    // The answer is queued before WM_CLOSE, so the save prompt gets Cancel with no person there.
    // ModalRecords keeps the prompt's text.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDCANCEL, ""});
    second->SendMessage(WM_CLOSE);
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    EXPECT_EQ(corvale::user::ModalRecords()[0].text, "Save changes to Site2?");
    EXPECT_EQ(DocumentCount(), 2) << "cancel keeps the document";
    EXPECT_EQ(Active(), second);

    // No drops the changes, so the second document closes and the first becomes active.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, ""});
    second->SendMessage(WM_CLOSE);
    EXPECT_EQ(DocumentCount(), 1);
    CMDIChildWnd* first = Active();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Caption(first), "Site1");
    EXPECT_EQ(WindowMenu(), (std::vector<std::string>{"&New Window", "&Cascade", "", "&1 Site1 *"}));

    first->SendMessage(WM_CLOSE);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_EQ(::GetMenu(Frame()->m_hWnd), Frame()->m_hMenuDefault) << "the frame's own menu comes back";
    EXPECT_EQ(Caption(Frame()), "Corvale");
}

TEST_F(MdiTest, WindowNewOpensASecondWindowOnTheSameDocument) {
    m_app->OnFileNew();
    CMDIChildWnd* first = Active();
    Frame()->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    CMDIChildWnd* second = Active();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GetActiveDocument(), first->GetActiveDocument());
    EXPECT_EQ(DocumentCount(), 1);
    // When two windows show one document, their captions take the suffixes :1 and :2.
    EXPECT_EQ(Caption(first), "Site1:1");
    EXPECT_EQ(Caption(second), "Site1:2");
}

TEST_F(MdiTest, CtrlF6MovesToTheNextDocumentAndCtrlF4ClosesIt) {
    m_app->OnFileNew();
    CMDIChildWnd* first = Active();
    m_app->OnFileNew();
    CMDIChildWnd* second = Active();
    // Ctrl is held in the input state, so the keydowns built below read as Ctrl+F6 and Ctrl+F4.
    corvale::user::InjectKey(VK_CONTROL, true);
    corvale::user::PumpPending();
    // The message is built by hand and passed straight to PreTranslateMessage, which returns TRUE
    // when it handled the key.
    MSG msg{};
    msg.hwnd = second->GetActiveView()->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F6;
    EXPECT_TRUE(m_app->PreTranslateMessage(&msg));
    // Ctrl+F6 moves to the next document window: with two open, from the second to the first.
    EXPECT_EQ(Active(), first);
    msg.hwnd = first->GetActiveView()->m_hWnd;
    msg.wParam = VK_F4;
    EXPECT_TRUE(m_app->PreTranslateMessage(&msg));
    corvale::user::InjectKey(VK_CONTROL, false);
    // Ctrl+F4 closed the active first window, which leaves the second one active.
    EXPECT_EQ(DocumentCount(), 1);
    EXPECT_EQ(Active(), second);
}

}  // namespace
