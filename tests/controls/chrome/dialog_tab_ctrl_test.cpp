/*
 * Tests a tab control in which each tab owns a child dialog page. Clicking or selecting a tab
 * shows that page alone, and every page is sized to the area beside the tab row: below it, or
 * above it for bottom tabs. The tab image list draws silver as the button face, and keys move
 * between pages. The first fixture builds template pages on a bare popup parent. The second puts
 * the control in an owner dialog that logs, and can refuse, selection notices, and feeds keys
 * through TranslatePageKey and then the owner's pre-translation chain, in the program's order.
 */
#include "controls/chrome/dialog_tab_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/dialog_template_builder.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/resource_table.h"

namespace {

class DialogTabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        // A parent with DefWindowProcA only, so no notice from the tabs is handled by it;
        // RegisterClassA's result is unchecked, so a later SetUp goes on with the class registered
        // by the first.
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "DialogTabCtrlTestParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "DialogTabCtrlTestParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        if (tabs.GetSafeHwnd())
            tabs.DestroyWindow();
        DestroyWindow(parent);
    }
    // Each page is a new CDialog made from the same template as a child of the tab control; the
    // names repeat every three pages, and page i gets image i.
    void MakeTabs(DWORD style, int pages) {
        ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 300, 200), CWnd::FromHandle(parent), 1001));
        corvale::mfc::DialogTemplateBuilder page("", WS_CHILD | DS_CONTROL, 50, 50);
        for (int i = 0; i < pages; ++i) {
            auto* dialog = new CDialog;
            ASSERT_TRUE(dialog->CreateIndirect(page.Bytes().data(), &tabs));
            const char* names[] = {"First", "Second", "Third"};
            tabs.AddTab(i, names[i % 3], i, dialog);
        }
        // Shows page 0, so every test starts with only the first page visible.
        tabs.ShowFirstTab();
    }
    // One entry per page, true where that page is visible.
    std::vector<bool> Visible() {
        std::vector<bool> v;
        for (int i = 0; i < tabs.GetPageCount(); ++i)
            v.push_back(tabs.GetPage(i)->IsWindowVisible() != FALSE);
        return v;
    }
    void ClickTab(int index) {
        CRect r;
        tabs.GetItemRect(index, &r);
        corvale::user::ClickAt(tabs.m_hWnd, r.CenterPoint());
        corvale::user::PumpPending();
    }
    // The page's window rect in the tab control's client coordinates, the frame the expected rects
    // are written in.
    CRect PageRect(int index) {
        CRect r;
        tabs.GetPage(index)->GetWindowRect(&r);
        tabs.ScreenToClient(&r);
        return r;
    }

    HWND parent = nullptr;
    CDialogTabCtrl tabs;
};

TEST_F(DialogTabCtrlTest, ClickOnATabShowsAndFocusesItsPage) {
    MakeTabs(0, 3);
    EXPECT_EQ((std::vector<bool>{true, false, false}), Visible());
    ClickTab(2);
    EXPECT_EQ(2, tabs.GetCurrentPage());
    EXPECT_EQ((std::vector<bool>{false, false, true}), Visible());
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == tabs.GetPage(2)->m_hWnd || ::IsChild(tabs.GetPage(2)->m_hWnd, focus));
    ClickTab(2);
    EXPECT_EQ((std::vector<bool>{false, false, true}), Visible()) << "the current tab changes nothing";
}

TEST_F(DialogTabCtrlTest, PagesFillTheAreaBelowTheTabs) {
    MakeTabs(0, 3);
    CRect tab, client;
    tabs.GetItemRect(0, &tab);
    tabs.GetClientRect(&client);
    // The page starts at the first tab's left edge, one pixel below the tab row, and stops one
    // pixel short of the client's right and bottom edges.
    EXPECT_EQ(CRect(tab.left, tab.bottom + 1, client.right - 1, client.bottom - 1), PageRect(0));
    tabs.SetWindowPos(nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER);
    tabs.GetItemRect(0, &tab);
    tabs.GetClientRect(&client);
    const int width = client.right - tab.left - 1;
    // Page 1 is hidden, yet it has the new size too, so a resize lays out every page and not only
    // the shown one.
    EXPECT_EQ(CRect(2, tab.bottom + 1, 2 + width, client.bottom - 1), PageRect(1));
    EXPECT_EQ((std::vector<bool>{true, false, false}), Visible()) << "the current page stays the one shown";
}

TEST_F(DialogTabCtrlTest, BottomTabsPutThePagesAboveThem) {
    MakeTabs(TCS_BOTTOM, 2);
    tabs.SetWindowPos(nullptr, 0, 0, 310, 210, SWP_NOMOVE | SWP_NOZORDER);
    CRect tab, client;
    tabs.GetItemRect(0, &tab);
    tabs.GetClientRect(&client);
    // A tab at least 8 pixels down shows the tabs went to the bottom; the page then starts at 0,0
    // and ends one pixel above the tab row.
    ASSERT_GE(tab.top, 8);
    EXPECT_EQ(CRect(0, 0, client.right - tab.left - 1, client.bottom - tab.Height() - 1), PageRect(0));
}

TEST_F(DialogTabCtrlTest, SetActiveTabShowsTheLastPage) {
    MakeTabs(0, 3);
    tabs.SetActiveTab(2);
    EXPECT_EQ(2, tabs.GetCurSel());
    EXPECT_EQ((std::vector<bool>{false, false, true}), Visible());
    tabs.SetActiveTab(-1);
    // Selecting -1 leaves no tab current and hides every page; a click on tab 0 afterwards shows
    // its page again.
    EXPECT_EQ((std::vector<bool>{false, false, false}), Visible()) << "-1 only selects";
    ClickTab(0);
    EXPECT_EQ((std::vector<bool>{true, false, false}), Visible());
    // GetPage past the last page throws a heap CInvalidArgException pointer, which the catch must
    // free with Delete.
    bool threw = false;
    try {
        tabs.GetPage(3);
    } catch (CInvalidArgException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw) << "an index past the pages is an invalid argument";
}

TEST_F(DialogTabCtrlTest, ControlWithoutPagesOnlyRedraws) {
    // With no pages, a resize and SetActiveTab(0) must run without failing and add no page.
    MakeTabs(0, 0);
    tabs.SetWindowPos(nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
    tabs.SetActiveTab(0);
    EXPECT_EQ(0, tabs.GetPageCount());
}

// A 32 x 16 24-bit bitmap: silver on the left image, red on the right one.
std::vector<BYTE> TwoImageBitmap() {
    // A stride of 32 * 3 = 96 bytes is already a multiple of four, so rows need no padding; every
    // row is alike, so the bottom-up row order does not matter.
    const int width = 32, height = 16, stride = width * 3;
    // The vector starts zeroed, so the header fields left unset are zero, and the red pixels keep
    // blue and green at zero.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + stride * height);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    BYTE* bits = dib.data() + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = bits + y * stride + x * 3;
            if (x < 16)
                p[0] = p[1] = p[2] = 192;
            else
                p[2] = 255;  // red: bytes are blue, green, red
        }
    return dib;
}

TEST_F(DialogTabCtrlTest, TabImagesTurnSilverIntoTheButtonFace) {
    static const std::vector<BYTE> bitmap = TwoImageBitmap();
    // Registers the bitmap under resource type 2, the standard bitmap type, with id 4711, so
    // LoadTabImages can find it; the test unregisters it at the end.
    corvale::user::RegisterResource({2, nullptr}, {4711, nullptr}, bitmap.data(), bitmap.size());
    MakeTabs(0, 1);
    ASSERT_TRUE(tabs.LoadTabImages(4711));
    // The 32-pixel-wide bitmap splits into two 16-pixel images.
    EXPECT_EQ(2, tabs.GetTabImages().GetImageCount());
    EXPECT_EQ(&tabs.GetTabImages(), tabs.GetImageList());
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(32, 16, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&target);
    // A blue background shows whether silver was masked out: a masked pixel would stay blue, while
    // the test expects the button face colour drawn in its place.
    dc.FillSolidRect(0, 0, 32, 16, RGB(0, 0, 255));
    tabs.GetTabImages().Draw(&dc, 0, CPoint(0, 0), ILD_NORMAL);
    tabs.GetTabImages().Draw(&dc, 1, CPoint(16, 0), ILD_NORMAL);
    // Pixel 5,5 lies in the silver image; pixel 21,5 lies in the red one drawn at x 16, whose
    // colour must stay as loaded.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), dc.GetPixel(5, 5));
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(21, 5));
    dc.SelectObject(old);
    corvale::user::UnregisterResource({2, nullptr}, {4711, nullptr});
}

// The keyboard: a dialog with a tab control, then its own OK button in the Tab order;
// the tab control holds three pages with an edit and a button each. The keys pass the
// pre-translation as the program's windows give them: the page keys first, then the
// dialog keys of the innermost dialog (a page's own dialog manager).
constexpr int kPageEdit = 300, kPageButton = 301, kEveryKey = 310, kGrid = 311, kOwnerOk = IDOK, kTabsId = 1025;

// An owner dialog that logs each selection notice from the tab control with the page visible at
// that moment, and can refuse a change.
class KeyOwner : public CDialog {
public:
    struct Heard {
        UINT code;
        int shownPage;  // the page visible when the owner heard it, -1 for none
    };
    std::vector<Heard> heard;
    // When set, TCN_SELCHANGING is answered with TRUE, the answer that refuses the change.
    bool veto = false;
    CDialogTabCtrl* tabs = nullptr;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        const BOOL handled = CDialog::OnNotify(wParam, lParam, pResult);
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == kTabsId && (header->code == TCN_SELCHANGING || header->code == TCN_SELCHANGE)) {
            int shown = -1;
            // Takes the last visible page, -1 when none shows; the loop runs only once tabs has
            // been set.
            for (int i = 0; tabs && i < tabs->GetPageCount(); ++i)
                if (tabs->GetPage(i)->IsWindowVisible())
                    shown = i;
            heard.push_back({header->code, shown});
            if (header->code == TCN_SELCHANGING && veto) {
                *pResult = TRUE;
                return TRUE;
            }
        }
        // Outside the refusal, the base class's own answer is passed on.
        return handled;
    }
};

class DialogTabCtrlKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        corvale::user::ResetInputState();
        corvale::mfc::DialogTemplateBuilder owner("Keys", WS_POPUP | WS_VISIBLE | WS_CAPTION, 220, 160);
        owner.Add("Button", "OK", kOwnerOk, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 160, 140, 50, 14);
        ASSERT_TRUE(m_owner.CreateIndirect(owner.Bytes().data(), nullptr));
        // Set before any tab is added, since OnNotify reads it for each notice.
        m_owner.tabs = &m_tabs;
        ASSERT_TRUE(m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 305, 205), &m_owner, kTabsId));
        // The tabs come first in the Tab order, the dialog's OK after them.
        ::SetWindowPos(m_tabs.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // Pages as the program's are: plain child dialogs, not marked as control parents.
        corvale::mfc::DialogTemplateBuilder page("", WS_CHILD, 120, 60);
        page.Add("Edit", "", kPageEdit, WS_TABSTOP | WS_BORDER | WS_VISIBLE, 5, 5, 60, 12);
        page.Add("Button", "Go", kPageButton, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 70, 5, 40, 14);
        const char* names[] = {"First", "Second", "Third"};
        for (int i = 0; i < 3; ++i) {
            auto* dialog = new CDialog;
            ASSERT_TRUE(dialog->CreateIndirect(page.Bytes().data(), &m_tabs));
            m_tabs.AddTab(i, names[i], i, dialog);
        }
        m_tabs.ShowFirstTab();
        corvale::user::PumpPending();
    }
    void TearDown() override {
        m_tabs.DestroyWindow();
        m_owner.DestroyWindow();
        corvale::user::ResetInputState();
    }

    // A key pressed where the keyboard is, through the owner's and the pages'
    // pre-translation.
    void Press(BYTE key, unsigned modifiers = corvale::user::kNoModifier) {
        corvale::user::PressKey(key, modifiers);
        MSG msg;
        // Drains the queue, capped at 1000 messages so a steady stream of posted messages cannot
        // hang the test. Key messages go first to TranslatePageKey, then to the owner's
        // pre-translation chain, and only keys neither takes are translated and dispatched.
        for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
                if (m_tabs.TranslatePageKey(&msg))
                    continue;
                if (CWnd::WalkPreTranslateTree(m_owner.m_hWnd, &msg))
                    continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Returns the single visible page, -1 when none shows, and -2 when two or more show at once,
    // so a page left visible fails the checks.
    int ShownPage() {
        int shown = -1, count = 0;
        for (int i = 0; i < m_tabs.GetPageCount(); ++i)
            if (m_tabs.GetPage(i)->IsWindowVisible()) {
                shown = i;
                ++count;
            }
        return count == 1 ? shown : -2;
    }
    HWND PageItem(int page, int id) { return ::GetDlgItem(m_tabs.GetPage(page)->m_hWnd, id); }
    // Names the focus window, so a failed check reads as a place in the dialog rather than a
    // handle.
    std::string FocusName() {
        const HWND focus = ::GetFocus();
        if (focus == m_tabs.m_hWnd)
            return "tabs";
        if (focus == ::GetDlgItem(m_owner.m_hWnd, kOwnerOk))
            return "OK";
        for (int i = 0; i < m_tabs.GetPageCount(); ++i) {
            if (focus == PageItem(i, kPageEdit))
                return "edit " + std::to_string(i);
            if (focus == PageItem(i, kPageButton))
                return "button " + std::to_string(i);
        }
        return "elsewhere";
    }

    KeyOwner m_owner;
    CDialogTabCtrl m_tabs;
};

TEST_F(DialogTabCtrlKeysTest, ArrowsOnTheTabsShowTheirPageBeforeTheOwnerHears) {
    m_tabs.SetFocus();
    Press(VK_RIGHT);
    EXPECT_EQ(1, m_tabs.GetCurSel());
    EXPECT_EQ(1, ShownPage()) << "the page of the tab the arrow selected is shown";
    EXPECT_EQ(1, m_tabs.GetCurrentPage());
    EXPECT_EQ("tabs", FocusName()) << "the keyboard stays on the tabs for the next arrow";
    // Exactly two notices: the changing notice while page 0 is still shown, then the change notice
    // once page 1 is shown.
    ASSERT_EQ(2u, m_owner.heard.size());
    EXPECT_EQ(static_cast<UINT>(TCN_SELCHANGING), m_owner.heard[0].code);
    EXPECT_EQ(0, m_owner.heard[0].shownPage);
    EXPECT_EQ(static_cast<UINT>(TCN_SELCHANGE), m_owner.heard[1].code);
    EXPECT_EQ(1, m_owner.heard[1].shownPage) << "the owner hears the change with the page shown";
    Press(VK_END);
    EXPECT_EQ(2, ShownPage());
    Press(VK_HOME);
    EXPECT_EQ(0, ShownPage());
}

TEST_F(DialogTabCtrlKeysTest, CtrlTabAndCtrlPageKeysSwitchPagesWithTheKeyboardOnTheFirstControl) {
    struct Case {
        const char* what;
        BYTE key;
        unsigned modifiers;
        int page;
    };
    using corvale::user::kCtrl;
    using corvale::user::kShift;
    // The cases run in order, each from the page the last one left: 0 to 1, 1 to 2, 2 wraps to 0,
    // 0 wraps back to 2, then 2 to 1.
    const Case cases[] = {
        {"Ctrl+Tab", VK_TAB, kCtrl, 1},
        {"Ctrl+Page Down", VK_NEXT, kCtrl, 2},
        {"Ctrl+Tab on the last page wraps", VK_TAB, kCtrl, 0},
        {"Ctrl+Shift+Tab on the first page wraps", VK_TAB, kCtrl | kShift, 2},
        {"Ctrl+Page Up", VK_PRIOR, kCtrl, 1},
    };
    for (const Case& c : cases) {
        ::SetFocus(PageItem(m_tabs.GetCurrentPage(), kPageButton));
        // Cleared for each case, so each key must give exactly one changing and one change notice.
        m_owner.heard.clear();
        Press(c.key, c.modifiers);
        EXPECT_EQ(c.page, m_tabs.GetCurSel()) << c.what;
        EXPECT_EQ(c.page, ShownPage()) << c.what;
        EXPECT_EQ("edit " + std::to_string(c.page), FocusName()) << c.what << ": the page shown gets the keyboard";
        std::vector<UINT> codes;
        for (const auto& h : m_owner.heard)
            codes.push_back(h.code);
        EXPECT_EQ((std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}), codes) << c.what;
    }
    ::SetFocus(::GetDlgItem(m_owner.m_hWnd, kOwnerOk));
    // The last case left page 1, so Ctrl+Page Down from the owner's OK button goes to page 2.
    Press(VK_NEXT, kCtrl);
    EXPECT_EQ(2, ShownPage()) << "from the dialog's own button too";
    EXPECT_EQ("OK", FocusName()) << "a keyboard outside the pages stays where it is";
}

TEST_F(DialogTabCtrlKeysTest, AnOwnerThatRefusesTheChangeKeepsThePage) {
    // With the refusal on, only the changing notice arrives, the page stays, and the focus does
    // not move on the way a plain Tab would.
    m_owner.veto = true;
    ::SetFocus(PageItem(0, kPageEdit));
    Press(VK_TAB, corvale::user::kCtrl);
    EXPECT_EQ(0, m_tabs.GetCurSel());
    EXPECT_EQ(0, ShownPage());
    EXPECT_EQ("edit 0", FocusName()) << "the refused Ctrl+Tab is not a Tab either";
    ASSERT_EQ(1u, m_owner.heard.size());
    EXPECT_EQ(static_cast<UINT>(TCN_SELCHANGING), m_owner.heard[0].code);
}

TEST_F(DialogTabCtrlKeysTest, TabGoesFromTheTabsThroughTheShownPageAndOn) {
    m_tabs.SetActiveTab(1);
    m_tabs.SetFocus();
    // Page 1's controls follow the tabs, then the owner's OK button, and the order wraps back to
    // the tabs; Shift+Tab walks the same ring backwards.
    const std::vector<std::string> forward = {"edit 1", "button 1", "OK", "tabs"};
    for (const std::string& expected : forward) {
        Press(VK_TAB);
        EXPECT_EQ(expected, FocusName()) << "Tab";
    }
    const std::vector<std::string> back = {"OK", "button 1", "edit 1", "tabs"};
    for (const std::string& expected : back) {
        Press(VK_TAB, corvale::user::kShift);
        EXPECT_EQ(expected, FocusName()) << "Shift+Tab";
    }
}

// A control that takes every key keeps the page keys; one that keeps a plain Tab for
// itself and gives it up with Ctrl held (a grid moving between its cells) lets the
// keyboard out with Ctrl+Tab, and the page keys work there with Page Down and Page Up.
LRESULT CALLBACK KeyTakerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETDLGCODE) {
        if (GetWindowLongA(hwnd, GWL_ID) == kEveryKey)
            return DLGC_WANTALLKEYS;
        // The high bit of GetKeyState means Ctrl is down; the control then stops asking for Tab,
        // so Ctrl+Tab leaves it while a plain Tab stays.
        return (GetKeyState(VK_CONTROL) & 0x8000) ? DLGC_WANTARROWS : DLGC_WANTARROWS | DLGC_WANTTAB;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(DialogTabCtrlKeysTest, ControlsThatKeepTheirKeys) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = KeyTakerProc;
    wc.lpszClassName = "DialogTabCtrlKeyTaker";
    RegisterClassA(&wc);
    const HWND page = m_tabs.GetPage(0)->m_hWnd;
    // Both key takers sit on page 0 behind its edit and button in the Tab order, so the next stop
    // after the grid is the owner's OK.
    const HWND everyKey = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 40, 50,
                                          20, page, reinterpret_cast<HMENU>(kEveryKey), nullptr, nullptr);
    const HWND grid = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 60, 40, 50, 20,
                                      page, reinterpret_cast<HMENU>(kGrid), nullptr, nullptr);
    ::SetFocus(everyKey);
    // Pressed on the control that takes every key, neither key may switch the page or move the
    // focus.
    Press(VK_TAB, corvale::user::kCtrl);
    Press(VK_NEXT, corvale::user::kCtrl);
    EXPECT_EQ(0, ShownPage()) << "a control that takes every key keeps Ctrl+Tab and Ctrl+Page Down";
    EXPECT_EQ(everyKey, ::GetFocus());
    ::SetFocus(grid);
    Press(VK_TAB);
    EXPECT_EQ(grid, ::GetFocus()) << "the grid keeps a plain Tab";
    Press(VK_TAB, corvale::user::kCtrl);
    EXPECT_EQ(0, ShownPage()) << "Ctrl+Tab leaves the grid rather than its page";
    // Ctrl+Tab out of the grid acts as a Tab, reaching the OK button, not as a page switch.
    EXPECT_EQ("OK", FocusName()) << "to the next control of the Tab order";
    ::SetFocus(grid);
    // From the grid, Ctrl+Page Down still switches to page 1 and gives its edit the keyboard.
    Press(VK_NEXT, corvale::user::kCtrl);
    EXPECT_EQ(1, ShownPage()) << "Ctrl+Page Down switches the page from the grid";
    EXPECT_EQ("edit 1", FocusName());
}

}  // namespace
