// Tooltips of the class library: a dialog's children, areas a window names itself,
// the frame's tips from string resources, and a toolbar whose buttons show tips and
// put their prompts on the status line, all driven by the mouse on the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/api.h"
#include "platform/core/clock.h"
#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "tests/platform/mfc/dialog_template_bytes.h"

namespace {

// Ids of the compiled test resources: the toolbar and its prompts, and the strings
// made for these tests.
constexpr UINT kBarResource = 300;
// Toolbar commands. The string for kOpen or kSave holds a status prompt and, after a newline, the
// tip, as the tests below expect: "Opens a page" and "Open".
constexpr UINT kOpen = 33001;
constexpr UINT kSave = 33002;
constexpr UINT kPrint = 33003;  // a button without a string
// kLongTip's text is longer than the tip buffer, so answers are cut to kToolTipTextBuffer - 1
// characters. kPromptOnly has a prompt but no tip part, so its tip is "".
constexpr UINT kLongTip = 33040;
constexpr UINT kPromptOnly = 33041;
// The resource id of the dialog bar's template and the child id that bar is created with.
constexpr UINT kTipBarDialog = 310;
constexpr UINT kTipBarId = 0xE830;

// Ids of the two push buttons in the dialog template that DialogToolTipsTest builds.
constexpr UINT kGoButton = 101;
constexpr UINT kQuietButton = 102;

class ToolTipsTest : public ::testing::Test {
protected:
    // The virtual clock makes tip delays pass only through Wait. Resetting input keeps a mouse
    // position left by an earlier test from counting as a hover, and registering the controls
    // makes the tooltip class available.
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetInputState();
        corvale::controls::RegisterAllControls();
    }
    void TearDown() override {
        // Messages the test left behind are handled before the clock returns to real time.
        // Subclasses destroy their windows before calling this.
        Pump();
        corvale::clock::UseVirtualClock(false);
    }
    // Dispatches what waits, each message through the application's pre-translate walk
    // as its message loop does.
    void Pump() {
        MSG msg;
        // The cap of 10000 ends the loop even if handlers keep posting new messages.
        for (int handled = 0; handled < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++handled) {
            // A quit is put back with PostQuitMessage and pumping stops, so the quit is not
            // swallowed for a later message loop.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // A message the pre-translate walk consumes, by returning TRUE, is neither translated
            // nor dispatched.
            if (!m_app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
    void Wait(UINT ms) {
        // The clock is advanced before pumping, so timers that fall due in the skipped span fire
        // in this pump.
        corvale::clock::Advance(ms);
        Pump();
    }
    void Hover(const CWnd* pWnd, CPoint client) {
        // The client point is turned into a screen point through the window's handle and injected
        // as a real mouse move.
        corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(pWnd->m_hWnd, client));
        Pump();
    }
    static CToolTipCtrl* Tip() { return AfxGetThreadState()->m_pToolTip; }
    // The control's delay; the same default when no control was made yet.
    static UINT InitialDelay() {
        // Falls back to the double-click time when no tooltip control exists yet.
        return Tip() ? static_cast<UINT>(Tip()->GetDelayTime(TTDT_INITIAL)) : ::GetDoubleClickTime();
    }
    // One millisecond more than the delay, so the advanced time passes the timer instead of
    // landing on it.
    void WaitForTip() { Wait(InitialDelay() + 1); }
    // The tip a person sees: its text, or "" while none shows.
    static std::string ShownTip() {
        CToolTipCtrl* pTip = Tip();
        if (!pTip || !pTip->IsWindowVisible())
            return "";
        TOOLINFO info{};
        info.cbSize = sizeof(info);
        // TTM_GETCURRENTTOOL returns zero when the control has no current tool.
        if (!pTip->SendMessage(TTM_GETCURRENTTOOL, 0, reinterpret_cast<LPARAM>(&info)))
            return "";
        CString text;
        pTip->GetText(text, CWnd::FromHandle(info.hwnd), info.uId);
        return std::string(text.GetString());
    }
    // Returns zeroed info when there is no control or no current tool, so a null hwnd and uId 0
    // mean there is no tool.
    static TOOLINFO CurrentTool() {
        TOOLINFO info{};
        info.cbSize = sizeof(info);
        if (Tip())
            Tip()->SendMessage(TTM_GETCURRENTTOOL, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }

    // The application whose PreTranslateMessage Pump calls. Each test builds a new one.
    CWinApp m_app{"ToolTipsTest"};
};

// ---- a dialog whose children have tips ----

class CTipDialog : public CDialog {
public:
    std::vector<UINT> askedIds;  // the ids the map entry was called with
    // Records every id it is called with. If the tool is named by window handle, it first maps the
    // handle to the control id. It answers only for kGoButton, and returning FALSE for any other
    // control leaves the request unanswered.
    afx_msg BOOL OnNeedText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
        askedIds.push_back(nID);
        auto* pInfo = reinterpret_cast<TOOLTIPTEXT*>(pNMHDR);
        UINT_PTR control = pNMHDR->idFrom;
        if (pInfo->uFlags & TTF_IDISHWND)
            control = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(control)));
        if (control != kGoButton)
            return FALSE;
        std::strcpy(pInfo->szText, "Starts the crawl");
        *pResult = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// The entry for id 0 catches TTN_NEEDTEXT sent by the thread's tooltip, which is not a dialog
// control.
BEGIN_MESSAGE_MAP(CTipDialog, CDialog)
    ON_NOTIFY_EX(TTN_NEEDTEXT, 0, &CTipDialog::OnNeedText)
END_MESSAGE_MAP()

class DialogToolTipsTest : public ToolTipsTest {
protected:
    void SetUp() override {
        ToolTipsTest::SetUp();
        // Two push buttons, Go at (10,10) and Quiet at (10,40), each 50 by 14, so their areas do
        // not overlap.
        corvale::mfc::testing::TemplateBytes bytes("Tips", 2, WS_POPUP | WS_VISIBLE | WS_CAPTION);
        bytes.Item("BUTTON", "Go", kGoButton, BS_PUSHBUTTON, 10, 10, 50, 14);
        bytes.Item("BUTTON", "Quiet", kQuietButton, BS_PUSHBUTTON, 10, 40, 50, 14);
        ASSERT_TRUE(m_dialog.CreateIndirect(bytes.Data()));
        // Tips are enabled only after the dialog exists, on the window they apply to.
        m_dialog.EnableToolTips(TRUE);
    }
    void TearDown() override {
        // Some tests destroy the dialog themselves, so it is destroyed here only if its window
        // still exists.
        if (::IsWindow(m_dialog.m_hWnd))
            m_dialog.DestroyWindow();
        ToolTipsTest::TearDown();
    }
    // The child's rectangle comes in screen coordinates and is turned into dialog client
    // coordinates, because Hover takes client points.
    CPoint MiddleOf(UINT id) {
        CRect rect;
        m_dialog.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
        m_dialog.ScreenToClient(&rect);
        return rect.CenterPoint();
    }
    CTipDialog m_dialog;
};

TEST_F(DialogToolTipsTest, HoveredChildShowsTheTextItsParentGives) {
    Hover(&m_dialog, MiddleOf(kGoButton));
    EXPECT_EQ(ShownTip(), "") << "no tip before the initial delay";
    WaitForTip();
    EXPECT_EQ(ShownTip(), "Starts the crawl");
    TOOLINFO tool = CurrentTool();
    EXPECT_EQ(tool.hwnd, m_dialog.m_hWnd) << "the dialog answers for its children";
    // The tool is the child's window handle, marked with TTF_IDISHWND, and its owner is the
    // dialog.
    EXPECT_NE(tool.uFlags & TTF_IDISHWND, 0u);
    EXPECT_EQ(tool.uId, reinterpret_cast<UINT_PTR>(m_dialog.GetDlgItem(kGoButton)->m_hWnd));
    ASSERT_FALSE(m_dialog.askedIds.empty());
    EXPECT_EQ(m_dialog.askedIds.front(), 0u) << "a tooltip has no control id: the entry for id 0 answers";
}

TEST_F(DialogToolTipsTest, ChildWhoseParentDeclinesShowsNoTip) {
    Hover(&m_dialog, MiddleOf(kGoButton));
    WaitForTip();
    ASSERT_EQ(ShownTip(), "Starts the crawl");
    Hover(&m_dialog, MiddleOf(kQuietButton));
    EXPECT_EQ(ShownTip(), "") << "the old tip goes as the mouse leaves its tool";
    WaitForTip();
    EXPECT_EQ(ShownTip(), "") << "nobody gave a text";
}

TEST_F(DialogToolTipsTest, LeavingTheChildrenTakesTheTipAway) {
    Hover(&m_dialog, MiddleOf(kGoButton));
    WaitForTip();
    ASSERT_EQ(ShownTip(), "Starts the crawl");
    CRect client;
    m_dialog.GetClientRect(&client);
    // The point 3 pixels inside the bottom-right corner lies outside both buttons. A tool count of
    // 0 shows the tool was removed, not just hidden.
    Hover(&m_dialog, CPoint(client.right - 3, client.bottom - 3));
    EXPECT_EQ(ShownTip(), "");
    EXPECT_EQ(Tip()->GetToolCount(), 0);
    WaitForTip();
    EXPECT_EQ(ShownTip(), "");
}

TEST_F(DialogToolTipsTest, DisabledToolTipsShowNothing) {
    m_dialog.EnableToolTips(FALSE);
    Hover(&m_dialog, MiddleOf(kGoButton));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "");
    // askedIds stays empty, showing that no text request was sent at all.
    EXPECT_TRUE(m_dialog.askedIds.empty());
}

TEST_F(DialogToolTipsTest, CancelHidesTheTipUntilTheMouseFindsAnotherTool) {
    Hover(&m_dialog, MiddleOf(kGoButton));
    WaitForTip();
    ASSERT_EQ(ShownTip(), "Starts the crawl");
    CWnd::CancelToolTips();
    EXPECT_EQ(ShownTip(), "");
    // A move of (2,1) stays inside the same button, so it is not a new tool and the cancelled tip
    // stays hidden.
    Hover(&m_dialog, MiddleOf(kGoButton) + CPoint(2, 1));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "") << "the same tool does not show again";
}

TEST_F(DialogToolTipsTest, TheThreadsTooltipGoesWithItsOwnerAndComesBackForTheNext) {
    // A hover without waiting is enough to create the thread's tooltip control.
    Hover(&m_dialog, MiddleOf(kGoButton));
    ASSERT_NE(Tip(), nullptr);
    HWND hWndTip = Tip()->m_hWnd;
    m_dialog.DestroyWindow();
    // Destroying the owner destroys the control and clears the thread's pointer to it. The second
    // dialog then gets a new control.
    EXPECT_EQ(Tip(), nullptr);
    EXPECT_FALSE(::IsWindow(hWndTip));

    CTipDialog second;
    corvale::mfc::testing::TemplateBytes bytes("Again", 1, WS_POPUP | WS_VISIBLE);
    bytes.Item("BUTTON", "Go", kGoButton, BS_PUSHBUTTON, 10, 10, 50, 14);
    ASSERT_TRUE(second.CreateIndirect(bytes.Data()));
    second.EnableToolTips();
    CRect rect;
    second.GetDlgItem(kGoButton)->GetWindowRect(&rect);
    second.ScreenToClient(&rect);
    Hover(&second, rect.CenterPoint());
    WaitForTip();
    EXPECT_EQ(ShownTip(), "Starts the crawl");
    second.DestroyWindow();
}

// ---- areas a window names itself ----

class CAreaWindow : public CWnd {
public:
    // Client-coordinate areas with a gap between them. Points outside both areas are not tools.
    static inline const CRect kDepthArea{10, 10, 60, 40};
    static inline const CRect kPagesArea{100, 10, 150, 40};
    // Returns the tool id, or -1 where there is no tool. The rectangle it fills in bounds the
    // tool, so moving within it keeps the same tool. The depth area gives its text directly, while
    // the pages area asks for it later through TTN_NEEDTEXT.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override {
        if (kDepthArea.PtInRect(point)) {
            pTI->hwnd = m_hWnd;
            pTI->uId = 7;
            pTI->rect = kDepthArea;
            pTI->lpszText = strdup("Crawl depth");  // the library frees it
            return 7;
        }
        if (kPagesArea.PtInRect(point)) {
            pTI->hwnd = m_hWnd;
            pTI->uId = 8;
            pTI->rect = kPagesArea;
            pTI->lpszText = LPSTR_TEXTCALLBACK;
            return 8;
        }
        return -1;
    }
    afx_msg BOOL OnNeedText(UINT, NMHDR* pNMHDR, LRESULT*) {
        std::strcpy(reinterpret_cast<TOOLTIPTEXT*>(pNMHDR)->szText,
                    pNMHDR->idFrom == 8 ? "Pages found" : "asked for the wrong tool");
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAreaWindow, CWnd)
    ON_NOTIFY_EX(TTN_NEEDTEXT, 0, &CAreaWindow::OnNeedText)
END_MESSAGE_MAP()

TEST_F(ToolTipsTest, AreasNamedByTheHitTestShowTheirTips) {
    CAreaWindow area;
    ASSERT_TRUE(area.CreateEx(0, AfxRegisterWndClass(0), "Areas", WS_POPUP | WS_VISIBLE, 40, 40, 300, 100, nullptr,
                              nullptr));
    area.EnableToolTips();
    struct Step {
        CPoint point;
        const char* tip;
        CRect toolRect;
    } steps[] = {
        {CPoint(20, 20), "Crawl depth", CAreaWindow::kDepthArea},
        {CPoint(120, 30), "Pages found", CAreaWindow::kPagesArea},
        {CPoint(30, 35), "Crawl depth", CAreaWindow::kDepthArea},
        {CPoint(250, 50), "", CRect()},
    };
    for (const Step& step : steps) {
        Hover(&area, step.point);
        WaitForTip();
        EXPECT_EQ(ShownTip(), step.tip) << "at " << step.point.x << "," << step.point.y;
        // Tool details are checked only where a tip should show, because otherwise there is no
        // current tool.
        if (*step.tip) {
            TOOLINFO tool = CurrentTool();
            EXPECT_EQ(CRect(tool.rect), step.toolRect);
            EXPECT_EQ(tool.hwnd, area.m_hWnd);
        }
    }
    area.DestroyWindow();
}

// ---- the frame's tips from string resources ----

class CTipFrame : public CFrameWnd {
public:
    int declined = 0;
    afx_msg BOOL OnFirstTry(UINT, NMHDR*, LRESULT*) {
        // The count proves the map entry ran before the frame fell back to its own answer.
        ++declined;
        return FALSE;  // the frame's string resources answer instead
    }
    afx_msg void OnOpen() { opened = true; }
    bool opened = false;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTipFrame, CFrameWnd)
    ON_NOTIFY_EX(TTN_NEEDTEXT, 0, &CTipFrame::OnFirstTry)
    ON_COMMAND(kOpen, &CTipFrame::OnOpen)
END_MESSAGE_MAP()

class FrameToolTipsTest : public ToolTipsTest {
protected:
    void SetUp() override {
        ToolTipsTest::SetUp();
        // The fixture never deletes the frame; TearDown only calls DestroyWindow on it.
        m_frame = new CTipFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Tips", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
        // The frame is made the main window so the application's pre-translate walk reaches it.
        m_app.m_pMainWnd = m_frame;
    }
    void TearDown() override {
        // The pointer is cleared before destruction, so the application never points at a
        // destroyed window.
        m_app.m_pMainWnd = nullptr;
        if (::IsWindow(m_frame->m_hWnd))
            m_frame->DestroyWindow();
        ToolTipsTest::TearDown();
    }
    CButton* AddButton(UINT id, int x) {
        // m_buttons owns each button. Each is a 60 by 30 child of the frame at y 40 to 70.
        auto* pButton = new CButton;
        m_buttons.emplace_back(pButton);
        EXPECT_TRUE(pButton->Create("B", WS_CHILD | WS_VISIBLE, CRect(x, 40, x + 60, 70), m_frame, id));
        return pButton;
    }
    CTipFrame* m_frame = nullptr;
    std::vector<std::unique_ptr<CButton>> m_buttons;
};

TEST_F(FrameToolTipsTest, DeclinedTipIsAnsweredFromTheFramesStrings) {
    m_frame->EnableToolTips();
    AddButton(kOpen, 10);
    AddButton(kPrint, 100);
    // (40,55) lies in kOpen's button, which spans x 10 to 70. (130,55) lies in kPrint's button,
    // which spans x 100 to 160.
    Hover(m_frame, CPoint(40, 55));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "Open") << "the text after the prompt's newline";
    EXPECT_GT(m_frame->declined, 0);
    Hover(m_frame, CPoint(130, 55));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "") << "a control without a string has no tip";
}

// Asks the frame directly through OnToolTipText in the narrow form and through WM_NOTIFY in the
// wide form. The cases cover a plain id, a window handle with TTF_IDISHWND, an id with no string,
// one with only a prompt, id 0, and an over-long text.
TEST_F(FrameToolTipsTest, FrameAnswersBothFormsOfTheQuestion) {
    m_frame->EnableToolTips();
    CButton* pSave = AddButton(kSave, 10);
    struct Case {
        UINT_PTR id;
        UINT flags;
        const char* tip;
    } cases[] = {
        {kOpen, 0, "Open"},
        {reinterpret_cast<UINT_PTR>(pSave->m_hWnd), TTF_IDISHWND, "Save"},
        {kPrint, 0, ""},
        {kPromptOnly, 0, ""},
        {0, 0, ""},
        {kLongTip, 0, "Writes the sitemap of every page found so far to the file chosen in the settings d"},
    };
    // The notifications name the tooltip as sender if one exists, and the frame otherwise.
    HWND hWndFrom = Tip() ? Tip()->m_hWnd : m_frame->m_hWnd;
    for (const Case& c : cases) {
        NMTTDISPINFOA narrow{};
        narrow.hdr = NMHDR{hWndFrom, c.id, TTN_NEEDTEXTA};
        narrow.uFlags = c.flags;
        // szText starts as unterminated 'x' bytes, so an answer that did not write a terminated
        // text would not compare equal.
        std::memset(narrow.szText, 'x', sizeof(narrow.szText));
        LRESULT result = -1;
        EXPECT_TRUE(m_frame->OnToolTipText(0, &narrow.hdr, &result));
        EXPECT_EQ(result, 0);
        // The expected text is cut to the buffer size minus the terminator. For kLongTip the
        // listed string is already that long.
        EXPECT_EQ(std::string(narrow.lpszText), std::string(c.tip).substr(0, kToolTipTextBuffer - 1)) << "id " << c.id;

        NMTTDISPINFOW wide{};
        wide.hdr = NMHDR{hWndFrom, c.id, TTN_NEEDTEXTW};
        wide.uFlags = c.flags;
        EXPECT_EQ(m_frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide)), 0);
        std::u16string expected;
        // The wide expectation widens each character of the narrow text, up to the same limit.
        for (const char* p = c.tip; *p && expected.size() < kToolTipTextBuffer - 1; ++p)
            expected.push_back(static_cast<char16_t>(*p));
        // A null lpszText compares as "(none)", so a missing answer fails the check instead of
        // being dereferenced.
        EXPECT_EQ(std::u16string(wide.lpszText ? wide.lpszText : u"(none)"), expected) << "id " << c.id;
    }
}

// ---- a toolbar with tips and prompts ----

class ToolBarTipsTest : public FrameToolTipsTest {
protected:
    void MakeBars(DWORD barStyle) {
        m_status = new CStatusBar;
        // Both bars are set to auto-delete, so the fixture keeps only plain pointers to them.
        m_status->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_status->Create(m_frame));
        // The status bar has one separator pane, pane 0, which Prompt reads as the prompt line.
        static const UINT indicators[] = {ID_SEPARATOR};
        ASSERT_TRUE(m_status->SetIndicators(indicators, 1));
        m_bar = new CToolBar;
        m_bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_bar->Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | barStyle));
        ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
        // Layout places the bars before any hit test. Sending the idle message id makes the prompt
        // read "Ready" from the start.
        m_frame->RecalcLayout();
        m_frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    }
    CPoint Button(UINT id) {
        CRect rect;
        // The item rectangle is in the bar's client coordinates, which Hover expects when given
        // the bar.
        m_bar->GetItemRect(m_bar->CommandToIndex(id), &rect);
        return rect.CenterPoint();
    }
    CPoint Separator() {
        CRect rect;
        // Item 1 of the loaded bar is the one these tests treat as a separator.
        m_bar->GetItemRect(1, &rect);
        return rect.CenterPoint();
    }
    std::string Prompt() { return std::string(m_status->GetPaneText(0).GetString()); }
    // The centre of the frame's client area is where the tests take the mouse to leave both bars.
    CPoint AwayFromTheBars() {
        CRect client;
        m_frame->GetClientRect(&client);
        return client.CenterPoint();
    }
    CStatusBar* m_status = nullptr;
    CToolBar* m_bar = nullptr;
};

TEST_F(ToolBarTipsTest, FlyByShowsTipAndPromptAndLeavingRestoresTheIdlePrompt) {
    MakeBars(CBRS_TOOLTIPS | CBRS_FLYBY);
    ASSERT_EQ(Prompt(), "Ready");
    Hover(m_bar, Button(kOpen));
    EXPECT_EQ(Prompt(), "Ready") << "the prompt waits until the mouse rests";
    WaitForTip();
    EXPECT_EQ(Prompt(), "Opens a page");
    EXPECT_EQ(ShownTip(), "Open");
    TOOLINFO tool = CurrentTool();
    EXPECT_EQ(tool.hwnd, m_bar->m_hWnd);
    EXPECT_EQ(tool.uId, kOpen);
    CRect buttonRect;
    m_bar->GetItemRect(0, &buttonRect);
    EXPECT_EQ(CRect(tool.rect), buttonRect);

    Hover(m_frame, AwayFromTheBars());
    EXPECT_EQ(ShownTip(), "");
    // Waiting 1000 ms lets the delayed return of the idle prompt happen.
    Wait(1000);
    EXPECT_EQ(Prompt(), "Ready");
}

TEST_F(ToolBarTipsTest, TipAndPromptFollowTheMouseFromButtonToButton) {
    MakeBars(CBRS_TOOLTIPS | CBRS_FLYBY);
    Hover(m_bar, Button(kOpen));
    WaitForTip();
    ASSERT_EQ(ShownTip(), "Open");
    Hover(m_bar, Button(kSave));
    EXPECT_EQ(Prompt(), "Saves the map") << "a prompt already showing changes at once";
    EXPECT_EQ(ShownTip(), "");
    WaitForTip();
    EXPECT_EQ(ShownTip(), "Save");
    Hover(m_bar, Separator());
    WaitForTip();
    EXPECT_EQ(ShownTip(), "") << "a separator is no tool";
    EXPECT_EQ(Prompt(), "Ready");
}

TEST_F(ToolBarTipsTest, ButtonWithoutAStringShowsNoTip) {
    MakeBars(CBRS_TOOLTIPS | CBRS_FLYBY);
    Hover(m_bar, Button(kPrint));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "");
    // With no text there is no current tool, so CurrentTool reports uId 0.
    EXPECT_EQ(CurrentTool().uId, 0u);
}

TEST_F(ToolBarTipsTest, WithoutFlyByThePromptShowsOnlyWhileTheButtonIsDown) {
    MakeBars(CBRS_TOOLTIPS);
    Hover(m_bar, Button(kOpen));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "Open");
    EXPECT_EQ(Prompt(), "Ready");
    POINT screen = corvale::user::ScreenPointOf(m_bar->m_hWnd, Button(kOpen));
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, screen);
    Pump();
    // Without CBRS_FLYBY the prompt appears on the press and goes on the release.
    EXPECT_EQ(Prompt(), "Opens a page");
    EXPECT_EQ(ShownTip(), "") << "a press hides the tip";
    corvale::user::InjectMouseButton(WM_LBUTTONUP, screen);
    Pump();
    EXPECT_EQ(Prompt(), "Ready");
    EXPECT_TRUE(m_frame->opened) << "the click reached the frame";
}

TEST_F(ToolBarTipsTest, WithoutTheTooltipStyleTheBarShowsNoTips) {
    MakeBars(CBRS_FLYBY);
    Hover(m_bar, Button(kOpen));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "");
    EXPECT_EQ(Prompt(), "Opens a page");
    // A style added after creation takes effect from the next hover.
    m_bar->SetBarStyle(m_bar->GetBarStyle() | CBRS_TOOLTIPS);
    Hover(m_bar, Button(kSave));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "Save");
}

TEST_F(ToolBarTipsTest, CancellingWithKeysPutsTheIdlePromptBack) {
    MakeBars(CBRS_TOOLTIPS | CBRS_FLYBY);
    Hover(m_bar, Button(kOpen));
    WaitForTip();
    ASSERT_EQ(Prompt(), "Opens a page");
    // With TRUE, cancelling also puts the idle prompt back.
    CWnd::CancelToolTips(TRUE);
    EXPECT_EQ(ShownTip(), "");
    EXPECT_EQ(Prompt(), "Ready");
}

TEST_F(ToolBarTipsTest, AKeyPressHidesTheTipAndThePrompt) {
    MakeBars(CBRS_TOOLTIPS | CBRS_FLYBY);
    // The frame gets focus so the injected key goes to the frame.
    m_frame->SetFocus();
    Hover(m_bar, Button(kSave));
    WaitForTip();
    ASSERT_EQ(ShownTip(), "Save");
    ASSERT_EQ(Prompt(), "Saves the map");
    corvale::user::PressKey(VK_SHIFT);
    Pump();
    EXPECT_EQ(ShownTip(), "");
    EXPECT_EQ(Prompt(), "Ready");
}

TEST_F(ToolBarTipsTest, DockedBarsButtonsAreClickedNotDraggedAndReachTheFrame) {
    MakeBars(CBRS_TOOLTIPS | CBRS_FLYBY);
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    m_bar->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBar(m_bar);
    m_frame->RecalcLayout();
    ASSERT_NE(m_bar->m_pDockBar, nullptr);
    // A single click on a docked bar's button must run the command instead of starting a drag that
    // floats the bar.
    corvale::user::ClickAt(m_bar->m_hWnd, Button(kOpen));
    Pump();
    EXPECT_TRUE(m_frame->opened);
    EXPECT_FALSE(m_bar->IsFloating());
    Hover(m_bar, Button(kSave));
    WaitForTip();
    EXPECT_EQ(ShownTip(), "Save") << "the dock bar hands the question to the frame";
}

TEST_F(ToolBarTipsTest, DialogBarControlsShowTipsAndPromptsAndTheirCommandsReachTheFrame) {
    MakeBars(CBRS_TOOLTIPS | CBRS_FLYBY);
    // The dialog bar deletes itself. Its template holds a control with id kOpen, whose tip and
    // prompt come from the same string.
    auto* pDialogBar = new CDialogBar;
    pDialogBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pDialogBar->Create(m_frame, kTipBarDialog, WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                                   kTipBarId));
    m_frame->RecalcLayout();
    CWnd* pOpen = pDialogBar->GetDlgItem(kOpen);
    ASSERT_NE(pOpen, nullptr);
    CRect rect;
    pOpen->GetClientRect(&rect);
    Hover(pOpen, rect.CenterPoint());
    WaitForTip();
    EXPECT_EQ(ShownTip(), "Open") << "the bar hands the question to the frame";
    EXPECT_EQ(Prompt(), "Opens a page");
    // The tool belongs to the bar, not to the control under the mouse.
    EXPECT_EQ(CurrentTool().hwnd, pDialogBar->m_hWnd);

    corvale::user::ClickWindow(pOpen->m_hWnd);
    Pump();
    EXPECT_TRUE(m_frame->opened) << "the bar's control commands go on to the frame";
}

TEST_F(ToolBarTipsTest, TheBarControlsOwnTooltipIsSeenThroughItsWrapper) {
    m_bar = new CToolBar;
    m_bar->m_bAutoDelete = TRUE;
    // TBSTYLE_TOOLTIPS gives the bar control its own tooltip. The wrapper must return that same
    // window, and a bar made without the style returns nullptr.
    ASSERT_TRUE(m_bar->CreateEx(m_frame, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS));
    CToolTipCtrl* pTips = m_bar->GetToolBarCtrl().GetToolTips();
    ASSERT_NE(pTips, nullptr);
    EXPECT_EQ(pTips->m_hWnd, reinterpret_cast<HWND>(m_bar->SendMessage(TB_GETTOOLTIPS)));
    CToolBar plain;
    ASSERT_TRUE(plain.Create(m_frame));
    EXPECT_EQ(plain.GetToolBarCtrl().GetToolTips(), nullptr);
    plain.DestroyWindow();
}

}  // namespace
