// The status bar and the toolbar on their real controls: panes, prompts from the frame,
// idle updates and the bars' places in the frame; a toolbar loaded from a compiled
// resource script.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/api.h"
#include "platform/core/clock.h"
#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "tests/platform/mfc/test_app.h"

namespace {


// Tests MFC status bars and toolbars against the platform's real common controls. Each test
// registers the controls first, then builds a visible frame and a bar in it, and compares what the
// bar's methods report with what the control answers to its own messages. The bars in the fixtures
// set m_bAutoDelete, so destroying the frame in TearDown also frees them. The status tests cover
// indicator panes, prompts routed through the frame, idle command-UI updates and the size grip.
// The toolbar tests load resource 300, then use a derived bar to drive the protected wrap and size
// steps and the dynamic layouts for docked and floating bars.
constexpr UINT kPaneId = 0xE8A0;

// Frame whose update handler drives only pane 1. On each idle update it enables or disables the
// pane from paneEnabled and sets its text to "Busy".
class CIndicatorFrame : public CFrameWnd {
public:
    // Starts FALSE, so the first idle update leaves the pane disabled; a test sets it to TRUE to
    // check that the disabled style clears.
    BOOL paneEnabled = FALSE;
    afx_msg void OnUpdatePane(CCmdUI* pCmdUI) {
        pCmdUI->Enable(paneEnabled);
        pCmdUI->SetText("Busy");
    }
    DECLARE_MESSAGE_MAP()
};

// The update handler is mapped to kPaneId alone. The CAP pane gets no handler here and keeps its
// own indicator text.
BEGIN_MESSAGE_MAP(CIndicatorFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(kPaneId, &CIndicatorFrame::OnUpdatePane)
END_MESSAGE_MAP()

class StatusBarTest : public ::testing::Test {
protected:
    // The frame must exist before the bar's Create. The indicators are set before RecalcLayout, so
    // the layout sizes a bar that already has its panes. The tests depend on the array order: pane
    // 0 is the separator (the message pane), pane 1 is kPaneId and pane 2 is CAP.
    void SetUp() override {
        corvale::controls::RegisterAllControls();
        m_frame = new CIndicatorFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Status", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
        m_bar = new CStatusBar;
        // The bar deletes itself when the frame's destruction takes it down, so TearDown frees
        // nothing by hand.
        m_bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_bar->Create(m_frame));
        static const UINT indicators[] = {ID_SEPARATOR, kPaneId, ID_INDICATOR_CAPS};
        ASSERT_TRUE(m_bar->SetIndicators(indicators, 3));
        m_frame->RecalcLayout();
    }
    // Destroying the frame destroys the child bar with it; the frame object then frees itself.
    void TearDown() override { m_frame->DestroyWindow(); }
    CIndicatorFrame* m_frame = nullptr;
    CStatusBar* m_bar = nullptr;
};

// After SetUp's RecalcLayout the bar must sit flush with the client area's bottom and span its
// full width. It must also be registered both as the frame's message bar and under the status bar
// id.
TEST_F(StatusBarTest, BarLiesAlongTheBottomAndIsTheFramesMessageBar) {
    CRect client;
    m_frame->GetClientRect(&client);
    CRect bar;
    m_bar->GetWindowRect(&bar);
    // The window rect is in screen coordinates; it is converted so it can be compared with the
    // client rect.
    m_frame->ScreenToClient(&bar);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.left, client.left);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_GT(bar.Height(), 0);
    EXPECT_EQ(m_frame->GetMessageBar(), m_bar);
    EXPECT_EQ(m_frame->GetControlBar(AFX_IDW_STATUS_BAR), m_bar);
}

// The bar is the common control's window: its panes show their frames (and texts), not
// a plain face painted over them.
TEST_F(StatusBarTest, ThePanesArePaintedByTheControl) {
    // Paints now, so the pixels read back come from a finished paint.
    m_frame->UpdateWindow();
    RECT pane{};
    // Part 2 is the CAP pane; a FALSE reply would mean the control has no such part.
    ASSERT_TRUE(m_bar->SendMessage(SB_GETRECT, 2, reinterpret_cast<LPARAM>(&pane)));
    CClientDC dc(m_bar);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    int framed = 0;
    // Two pixels are skipped at the top and bottom. Any pixel down the pane's left column that
    // differs from the button face counts as drawn frame.
    for (int y = pane.top + 2; y < pane.bottom - 2; ++y)
        framed += dc.GetPixel(pane.left, y) != face;
    EXPECT_GT(framed, 0) << "the CAP pane's left edge is drawn";
}

// SetMessageText writes pane 0. Sending the idle-message id puts back the idle prompt, "Ready".
// Pane 2 still shows its indicator text.
TEST_F(StatusBarTest, PromptsGoToTheFirstPaneAndIdleMessageIsReady) {
    m_frame->SetMessageText("Crawling...");
    EXPECT_EQ(m_bar->GetPaneText(0), "Crawling...");
    m_frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(m_bar->GetPaneText(0), "Ready");
    EXPECT_EQ(m_bar->GetPaneText(2), "CAP");
}

TEST_F(StatusBarTest, IdleUpdateSetsPaneTextAndDisablesPanes) {
    // wParam TRUE asks the bar to disable panes whose commands have no enabled handler. The two
    // trailing TRUEs reach all descendants, but only permanent MFC windows.
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    int index = m_bar->CommandToIndex(kPaneId);
    // Index 1 follows from the indicator order set in SetUp.
    ASSERT_EQ(index, 1);
    EXPECT_EQ(m_bar->GetPaneText(index), "Busy");
    EXPECT_TRUE(m_bar->GetPaneStyle(index) & SBPS_DISABLED);
    m_frame->paneEnabled = TRUE;
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_FALSE(m_bar->GetPaneStyle(index) & SBPS_DISABLED);
}

TEST_F(StatusBarTest, ViewMenuCommandHidesAndShowsTheBar) {
    // The frame's handler toggles the bar with the status bar id, so two sends hide the bar and
    // then show it again.
    m_frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(m_bar->IsWindowVisible());
    m_frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(m_bar->IsWindowVisible());
}

// Checks that SetPaneText reaches the control itself, read back through SB_GETTEXT into a buffer
// large enough for the text.
TEST_F(StatusBarTest, PaneTextsReachTheControl) {
    m_bar->SetPaneText(0, "Crawling example.com");
    char text[64] = {};
    m_bar->SendMessage(SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("Crawling example.com", text);
}

// The pane rectangles are the control's parts: after parts set on the control itself the
// class answers what SB_GETRECT answers, as it did for its own layout.
TEST_F(StatusBarTest, ItemRectanglesAreTheControlsParts) {
    // A case's rights list holds each part's right edge for SB_SETPARTS; -1 runs the last part to
    // the bar's end.
    struct Case {
        const char* what;
        std::vector<int> rights;  // empty: the panes' own layout
    };
    // The cases run in order on one bar, so the first one sees SetUp's own layout. In the last
    // case only two parts exist for three panes, so pane 2 must come back as an empty rect.
    const Case cases[] = {
        {"the panes' layout", {}},
        {"parts set on the control", {120, 260, -1}},
        {"fewer parts than panes", {200, -1}},
    };
    for (const Case& c : cases) {
        if (!c.rights.empty())
            m_bar->SendMessage(SB_SETPARTS, c.rights.size(), reinterpret_cast<LPARAM>(c.rights.data()));
        // Each pane is checked against this count of the control's parts: a pane past it has no
        // part.
        int parts = static_cast<int>(m_bar->SendMessage(SB_GETPARTS, 0, 0));
        for (int i = 0; i < 3; ++i) {
            CRect rect;
            m_bar->GetItemRect(i, &rect);
            RECT part{};
            BOOL known = static_cast<BOOL>(m_bar->SendMessage(SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&part)));
            // SB_GETRECT answers TRUE only for an index below the number of parts.
            EXPECT_EQ(known, i < parts) << c.what << ", pane " << i;
            EXPECT_EQ(rect, known ? CRect(part) : CRect()) << c.what << ", pane " << i;
        }
        if (!c.rights.empty()) {
            CRect first;
            m_bar->GetItemRect(0, &first);
            // The first pane's right edge equals the first edge that was set: 120, and then 200.
            EXPECT_EQ(first.right, c.rights[0]) << c.what;
        }
    }
}

// A bar made in a window the user can size has the size grip, and its panes end left of
// it with their full widths; a bar in a window without a sizing border (a panel, a fixed
// frame) has none and its last pane reaches its right end.
TEST(StatusBarGripTest, ABarInASizeableWindowHasTheGripAndItsPanesEndBeforeIt) {
    // Only a bar whose direct parent is a frame with a sizing border gets the grip. The same bar
    // placed in a child panel of such a frame gets none.
    corvale::controls::RegisterAllControls();
    struct Case {
        const char* what;
        DWORD frameStyle;
        bool inPanel;
        bool grip;
    };
    const Case cases[] = {
        {"a sizeable frame", WS_OVERLAPPEDWINDOW, false, true},
        {"a frame without a sizing border", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, false, false},
        {"a panel inside a sizeable frame", WS_OVERLAPPEDWINDOW, true, false},
    };
    for (const Case& c : cases) {
        // The frame is allocated on the heap because a CFrameWnd frees itself when it is
        // destroyed; the panel and the bar live on the stack.
        auto* frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Grip", c.frameStyle | WS_VISIBLE, CRect(0, 0, 500, 300)));
        CWnd panel;
        if (c.inPanel) {
            // The panel exists only in the panel case and then becomes the bar's parent.
            ASSERT_TRUE(panel.Create(AfxRegisterWndClass(0), "panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 200),
                                     frame, 1));
        }
        CStatusBar bar;
        ASSERT_TRUE(bar.Create(c.inPanel ? &panel : frame));
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        ASSERT_TRUE(bar.SetIndicators(indicators, 3));
        // A fixed width of 400 gives known ends. Without a grip the last pane must end at 400;
        // with a grip it must end at or before 400 minus the SM_CXVSCROLL width.
        bar.MoveWindow(0, 0, 400, 22);
        EXPECT_EQ((bar.GetStyle() & SBARS_SIZEGRIP) != 0, c.grip) << c.what;
        UINT id = 0, style = 0;
        int width = 0;
        // GetPaneInfo gives pane 2's text width, which its rectangle must hold whole.
        bar.GetPaneInfo(2, id, style, width);
        CRect last;
        bar.GetItemRect(2, &last);
        EXPECT_GE(last.Width(), width) << c.what << ": the last pane holds its text";
        if (c.grip) {
            EXPECT_LE(last.right, 400 - ::GetSystemMetrics(SM_CXVSCROLL)) << c.what << ": the pane ends before the grip";
        }
        else
            EXPECT_EQ(last.right, 400) << c.what << ": the pane reaches the bar's end";
        // The windows are destroyed child first, before the stack objects go out of scope.
        bar.DestroyWindow();
        if (c.inPanel)
            panel.DestroyWindow();
        frame->DestroyWindow();
    }
}

// Maximised by a double click on its caption, the frame shows no size grip: the last pane
// reaches the bar's end and holds its whole text; restored, the grip is back and the pane
// ends before it, still whole.
TEST_F(StatusBarTest, TheLastPaneHoldsItsWholeTextMaximisedAndRestored) {
    // Injected clicks are timed by the virtual clock. Advancing it by 1000 after each round keeps
    // the next round's clicks apart from this one's.
    corvale::clock::UseVirtualClock(true);
    // The loop is capped at 10000 messages, so a message that keeps posting itself cannot hang the
    // test.
    auto pump = [] {
        MSG msg;
        for (int handled = 0; handled < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++handled)
            ::DispatchMessage(&msg);
    };
    auto doubleClickCaption = [&] {
        CRect window;
        m_frame->GetWindowRect(&window);
        // The point is centred horizontally and a few pixels below the top sizing border, so it
        // lands in the caption.
        POINT caption{window.CenterPoint().x, window.top + ::GetSystemMetrics(SM_CYFRAME) + 4};
        for (int press = 0; press < 2; ++press) {
            corvale::user::InjectMouseButton(WM_LBUTTONDOWN, caption);
            corvale::user::InjectMouseButton(WM_LBUTTONUP, caption);
        }
        pump();
        corvale::clock::Advance(1000);
    };
    // The frame is activated and its messages drained so the injected clicks reach it.
    m_frame->SetActiveWindow();
    pump();
    struct Step {
        const char* what;
        BOOL zoomed;
        LRESULT cornerHit;
    };
    // The steps run in order: the first double click maximises the frame and the second restores
    // it. Maximised, the bar's corner is plain client area; restored, the grip makes it
    // HTBOTTOMRIGHT.
    const Step steps[] = {{"maximised", TRUE, HTCLIENT}, {"restored", FALSE, HTBOTTOMRIGHT}};
    for (const Step& step : steps) {
        doubleClickCaption();
        ASSERT_EQ(m_frame->IsZoomed(), step.zoomed) << step.what;
        UINT id = 0, style = 0;
        int textWidth = 0;
        m_bar->GetPaneInfo(2, id, style, textWidth);
        ASSERT_GT(textWidth, 0) << "the pane has a text to hold";
        CRect last, bar;
        m_bar->GetItemRect(2, &last);
        m_bar->GetClientRect(&bar);
        EXPECT_GE(last.Width(), textWidth) << step.what << ": the last pane holds its whole text";
        // The grip is taken to be one vertical scroll bar wide, and only while the frame is
        // restored.
        const int gripWidth = step.zoomed ? 0 : ::GetSystemMetrics(SM_CXVSCROLL);
        EXPECT_LE(last.right, bar.right - gripWidth) << step.what;
        CRect window;
        m_bar->GetWindowRect(&window);
        // The hit test lands two pixels inside the bar window's bottom-right corner, on the grip
        // when it shows.
        EXPECT_EQ(m_bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.right - 2, window.bottom - 2)), step.cornerHit)
            << step.what << ": the corner sizes the frame only while the grip shows";
    }
    corvale::clock::UseVirtualClock(false);
}

// Ids of the toolbar in the compiled test resources.
constexpr UINT kBarResource = 300;
// These command ids must match the buttons in the compiled toolbar resource.
constexpr UINT kOpen = 33001;
constexpr UINT kSave = 33002;
constexpr UINT kPrint = 33003;

// Open has a handler, so idle updates enable it. Save is enabled from saveEnabled. Print has no
// handler at all, so an update with wParam TRUE greys it.
class CToolFrame : public CFrameWnd {
public:
    BOOL saveEnabled = FALSE;
    afx_msg void OnOpen() {}
    afx_msg void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(saveEnabled); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CToolFrame, CFrameWnd)
    ON_COMMAND(kOpen, &CToolFrame::OnOpen)
    ON_UPDATE_COMMAND_UI(kSave, &CToolFrame::OnUpdateSave)
END_MESSAGE_MAP()

class ToolBarTest : public ::testing::Test {
protected:
    // SetUp creates an empty bar; each test loads the resource itself, and the last test checks
    // that loading can fail.
    void SetUp() override {
        corvale::controls::RegisterAllControls();
        m_frame = new CToolFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Tools", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
        m_bar = new CToolBar;
        m_bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_bar->Create(m_frame));
    }
    void TearDown() override { m_frame->DestroyWindow(); }
    // Reads the control's own TBBUTTON for an index. The struct stays zeroed if the control does
    // not fill it.
    TBBUTTON ControlButton(int index) {
        TBBUTTON button{};
        m_bar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
        return button;
    }
    CToolFrame* m_frame = nullptr;
    CToolBar* m_bar = nullptr;
};

TEST_F(ToolBarTest, LoadsButtonsAndImagesFromTheResource) {
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    ASSERT_EQ(4, m_bar->GetCount());
    EXPECT_EQ(4, static_cast<int>(m_bar->SendMessage(TB_BUTTONCOUNT)));
    EXPECT_EQ(kOpen, m_bar->GetItemID(0));
    EXPECT_EQ(static_cast<UINT>(ID_SEPARATOR), m_bar->GetItemID(1));
    EXPECT_EQ(3, m_bar->CommandToIndex(kPrint));
    // The image size comes from the resource, 16 by 15.
    EXPECT_EQ(CSize(16, 15), m_bar->m_sizeImage);
    // Separators take no image: the buttons after one use the next images in the well.
    EXPECT_EQ(0, ControlButton(0).iBitmap);
    EXPECT_EQ(1, ControlButton(2).iBitmap);
    EXPECT_EQ(2, ControlButton(3).iBitmap);
    EXPECT_NE(0, ControlButton(1).fsStyle & TBSTYLE_SEP);
    CRect first;
    m_bar->GetItemRect(0, &first);
    EXPECT_GE(first.Width(), 16);
    // There is no toolbar resource 999, so the load must fail.
    EXPECT_FALSE(m_bar->LoadToolBar(999));
}

// As on Windows, the bar places and sizes the toolbar control itself (the control is told
// not to align, size or divide itself), clips its siblings, and the bar's borders are its
// non-client area: the buttons start at the client area's corner and the client area
// holds them whole.
TEST_F(ToolBarTest, TheBordersAreTheNonClientAreaAndTheButtonsFillTheClientArea) {
    constexpr DWORD kBarDecides = CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    EXPECT_EQ(kBarDecides, m_bar->GetStyle() & kBarDecides);
    EXPECT_TRUE(m_bar->GetStyle() & WS_CLIPSIBLINGS) << "a bar never paints over its neighbours";
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    m_frame->RecalcLayout();
    CRect window;
    m_bar->GetWindowRect(&window);
    // Laid out horizontally, the height the bar reports for its fixed layout is the height the
    // frame's RecalcLayout gave its window.
    EXPECT_EQ(m_bar->CalcFixedLayout(FALSE, TRUE).cy, window.Height()) << "the frame's layout sizes the bar";
    CRect inside(0, 0, 0, 0);
    // Applied to an empty rect, CalcInsideRect leaves the border offsets: positive left and top,
    // negative right and bottom. Adding them to the window rect gives the client rect.
    m_bar->CalcInsideRect(inside, TRUE);
    CRect client;
    m_bar->GetClientRect(&client);
    m_bar->ClientToScreen(&client);
    EXPECT_EQ(window.left + inside.left, client.left);
    EXPECT_EQ(window.top + inside.top, client.top);
    EXPECT_EQ(window.right + inside.right, client.right);
    EXPECT_EQ(window.bottom + inside.bottom, client.bottom);
    CRect first;
    m_bar->GetItemRect(0, &first);
    // The first button sits at the client origin with exactly the bar's button size, and the
    // client height is one button high.
    EXPECT_EQ(CRect(CPoint(0, 0), m_bar->m_sizeButton), first);
    EXPECT_EQ(m_bar->m_sizeButton.cy, client.Height());
}

TEST_F(ToolBarTest, IdleUpdateGreysCommandsWithoutHandlers) {
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_TRUE(m_bar->SendMessage(TB_ISBUTTONENABLED, kOpen));
    EXPECT_FALSE(m_bar->SendMessage(TB_ISBUTTONENABLED, kSave));
    EXPECT_FALSE(m_bar->SendMessage(TB_ISBUTTONENABLED, kPrint));
    m_frame->saveEnabled = TRUE;
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_TRUE(m_bar->SendMessage(TB_ISBUTTONENABLED, kSave));
}

TEST_F(ToolBarTest, ButtonInfoAndTextReachTheControl) {
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    // Index 3 gets a new command, image 0 and the checkbox style; the control must show
    // TBSTYLE_CHECK for it.
    m_bar->SetButtonInfo(3, 33010, TBBS_CHECKBOX, 0);
    TBBUTTON changed = ControlButton(3);
    EXPECT_EQ(33010, changed.idCommand);
    EXPECT_EQ(0, changed.iBitmap);
    EXPECT_NE(0, changed.fsStyle & TBSTYLE_CHECK);

    ASSERT_TRUE(m_bar->SetButtonText(0, "Open"));
    char text[32] = {};
    // TB_GETBUTTONTEXT takes a command id rather than an index, so the first button is asked for
    // by kOpen.
    m_bar->SendMessage(TB_GETBUTTONTEXT, kOpen, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("Open", text);
    EXPECT_EQ(CString("Open"), m_bar->GetButtonText(0));
    // The bar has four buttons, so index 9 must fail.
    EXPECT_FALSE(m_bar->SetButtonText(9, "none"));
}

TEST_F(ToolBarTest, TheControlWrapperSeesTheSameButtons) {
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    // GetToolBarCtrl wraps the bar's own HWND. CommandToIndex and EnableButton work on command
    // ids.
    CToolBarCtrl& control = m_bar->GetToolBarCtrl();
    EXPECT_EQ(m_bar->GetSafeHwnd(), control.GetSafeHwnd());
    EXPECT_EQ(4, control.GetButtonCount());
    EXPECT_EQ(3u, control.CommandToIndex(kPrint));
    control.EnableButton(kOpen, FALSE);
    EXPECT_FALSE(control.IsButtonEnabled(kOpen));
    // The wrapper is a view: the bar stays the window's own object.
    EXPECT_EQ(m_bar, CWnd::FromHandlePermanent(m_bar->GetSafeHwnd()));
}

// ---- the toolbar's own layout: rows of buttons for a width or a height ----

// The layout steps are the bar's protected members: a derived bar reaches them, as
// bars that change one step do.
class CLayoutToolBar : public CToolBar {
public:
    using CToolBar::CalcSize;
    using CToolBar::WrapToolBar;
};

// An enabled button with no style and image 0; in the layout tests it is one 24-pixel button wide.
TBBUTTON Plain(int id = 1) {
    TBBUTTON button{};
    button.idCommand = id;
    button.fsState = TBSTATE_ENABLED;
    return button;
}
// For a separator, iBitmap holds its width. A nonzero id marks a separator that holds a window,
// and a row never breaks at one.
TBBUTTON Separator(int width = 8, int id = 0) {
    TBBUTTON button{};
    button.iBitmap = width;
    button.idCommand = id;
    button.fsStyle = TBSTYLE_SEP;
    return button;
}
// A plain button with the hidden state; it must take no room in a row.
TBBUTTON Hidden() {
    TBBUTTON button = Plain();
    button.fsState |= TBSTATE_HIDDEN;
    return button;
}

class ToolBarLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::controls::RegisterAllControls();
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
        m_bar = new CLayoutToolBar;
        m_bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_bar->Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC));
        // With no borders and 24x22 buttons, sizes are whole multiples: six buttons make 144x22 in
        // one row or 24x132 in one column.
        m_bar->SetBorders(0, 0, 0, 0);
        m_bar->SetSizes(CSize(24, 22), CSize(16, 15));
        const UINT six[] = {kOpen, kSave, kPrint, 33004, 33005, 33006};
        // Six buttons with no separators, so any row break falls between buttons.
        ASSERT_TRUE(m_bar->SetButtons(six, 6));
    }
    void TearDown() override { m_frame->DestroyWindow(); }
    // The indexes of the buttons that end a row.
    static std::vector<int> Wraps(const std::vector<TBBUTTON>& buttons) {
        std::vector<int> wraps;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i].fsState & TBSTATE_WRAP)
                wraps.push_back(static_cast<int>(i));
        return wraps;
    }
    // Unlike Wraps, reads the wrap flags from the control, which shows whether a layout reached
    // it.
    std::vector<int> ControlWraps() {
        std::vector<int> wraps;
        for (int i = 0; i < m_bar->GetCount(); ++i) {
            TBBUTTON button{};
            m_bar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
            if (button.fsState & TBSTATE_WRAP)
                wraps.push_back(i);
        }
        return wraps;
    }

    CFrameWnd* m_frame = nullptr;
    CLayoutToolBar* m_bar = nullptr;
};

// Trace for width 60: button and separator take 32, and the next button reaches 56. The one after
// would reach 80, so the break moves back to the separator (wrap 1). The next row holds two
// buttons, 48, before a third would pass 60 (wrap 3). At width 70 the window separator cannot end
// a row: button 0 wraps, then separator and button take 64, and button 2 wraps.
TEST_F(ToolBarLayoutTest, RowsBreakAtSeparatorsFirstAndNeverAtAWindowOrHiddenButton) {
    struct Case {
        const char* name;
        std::vector<TBBUTTON> buttons;
        int width;
        int rows;
        std::vector<int> wraps;
    } cases[] = {
        {"wide enough for all", {Plain(), Plain(), Plain(), Plain()}, 1000, 1, {}},
        {"no width: one button a row", {Plain(), Plain(), Plain(), Plain()}, 0, 4, {0, 1, 2}},
        {"breaks at the separator before the button that does not fit",
         {Plain(), Separator(), Plain(), Plain(), Plain()}, 60, 3, {1, 3}},
        {"exactly as wide as the row", {Plain(), Plain(), Plain()}, 72, 1, {}},
        {"a hidden button takes no room", {Plain(), Hidden(), Plain()}, 50, 1, {}},
        {"a separator holding a window stays in its row",
         {Plain(), Separator(40, 77), Plain(), Plain()}, 70, 3, {0, 2}},
        {"one button wider than the width: the row grows", {Plain()}, 10, 1, {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stale flags from an earlier layout are cleared first.
        for (TBBUTTON& button : c.buttons)
            button.fsState |= TBSTATE_WRAP;
        // WrapToolBar sets the flags in the array and returns the number of rows.
        EXPECT_EQ(m_bar->WrapToolBar(c.buttons.data(), static_cast<int>(c.buttons.size()), c.width), c.rows);
        EXPECT_EQ(Wraps(c.buttons), c.wraps);
    }
}

// Two rows of 22 give a height of 44. The width is the widest row, the hidden button adding
// nothing.
TEST_F(ToolBarLayoutTest, SizeOfWrappedRows) {
    std::vector<TBBUTTON> buttons = {Plain(), Separator(), Plain(), Plain(), Hidden(), Plain()};
    buttons[1].fsState |= TBSTATE_WRAP;
    // Rows: button and separator (32), then three buttons (72).
    EXPECT_EQ(m_bar->CalcSize(buttons.data(), static_cast<int>(buttons.size())), CSize(72, 44));
}

// At width 50, two buttons fit a row, giving 48 by three rows, 66. A height of 70 also gets three
// rows, since four would be 88. At the kept width of 80, three buttons a row give 72 by two rows.
// Stretched, the width is 32767 whatever the buttons.
TEST_F(ToolBarLayoutTest, LayoutForEachWayTheBarIsPlaced) {
    struct Case {
        const char* name;
        int length;
        DWORD mode;
        UINT mruWidth;
        CSize expected;
    } cases[] = {
        {"docked along the top", -1, LM_HORZ | LM_HORZDOCK, 32767, CSize(144, 22)},
        {"docked along a side", -1, LM_VERTDOCK, 32767, CSize(24, 132)},
        {"stretched along the top", -1, LM_HORZ | LM_HORZDOCK | LM_STRETCH, 32767, CSize(32767, 22)},
        {"floating at its last width: as few rows, as narrow as they allow", -1, LM_HORZ | LM_MRUWIDTH, 80,
         CSize(72, 44)},
        {"a width asked", 50, LM_HORZ, 32767, CSize(48, 66)},
        {"a height asked: the tallest layout that fits", 70, LM_HORZ | LM_LENGTHY, 32767, CSize(48, 66)},
        {"a height below one row: one row", 10, LM_HORZ | LM_LENGTHY, 32767, CSize(144, 22)},
        {"a height above one button a row: one column", 500, LM_HORZ | LM_LENGTHY, 32767, CSize(24, 132)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the width kept. None commits its layout, so the width and the control's
        // flags must stay as they were.
        m_bar->m_nMRUWidth = c.mruWidth;
        EXPECT_EQ(m_bar->CalcDynamicLayout(c.length, c.mode), c.expected);
        EXPECT_EQ(m_bar->m_nMRUWidth, c.mruWidth) << "only a committed layout changes the width kept";
        EXPECT_TRUE(ControlWraps().empty()) << "only a committed layout reaches the control";
    }
}

TEST_F(ToolBarLayoutTest, CommittedLayoutReachesTheControlAndIsKeptWhileFloating) {
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    m_bar->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->FloatControlBar(m_bar, CPoint(200, 200));
    ASSERT_TRUE(m_bar->IsFloating());
    // LM_COMMIT with width 50 commits the layout: it keeps 48 as the width, and the control gets
    // rows of two, breaking after buttons 1 and 3.
    EXPECT_EQ(m_bar->CalcDynamicLayout(50, LM_HORZ | LM_COMMIT), CSize(48, 66));
    EXPECT_EQ(m_bar->m_nMRUWidth, 48u);
    EXPECT_EQ(ControlWraps(), (std::vector<int>{1, 3}));
    // The control draws the rows: the third button starts the second row.
    CRect third;
    m_bar->GetItemRect(2, &third);
    CRect first;
    m_bar->GetItemRect(0, &first);
    EXPECT_EQ(third.left, first.left);
    EXPECT_EQ(third.top, first.bottom);

    // The floating frame lays the bar out at the width it kept.
    static_cast<CFrameWnd*>(m_bar->m_pDockBar->GetParent())->RecalcLayout();
    CRect bar;
    m_bar->GetWindowRect(&bar);
    EXPECT_EQ(bar.Size(), CSize(48, 66));

    // Docked along the top again it is one row, in the control too.
    m_frame->DockControlBar(m_bar, AFX_IDW_DOCKBAR_TOP);
    m_bar->GetWindowRect(&bar);
    EXPECT_EQ(bar.Size(), CSize(144, 22));
    EXPECT_TRUE(ControlWraps().empty());
}

}  // namespace
