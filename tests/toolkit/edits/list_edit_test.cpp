/*
 * Drives COXListEdit's drop-down list with injected keys and mouse input. The tests check how many
 * rows the list shows, where it opens, how an entry is picked, and that every other way out leaves
 * the typed text. Each test fills the edit through Make, then calls Drop, which queues the test's
 * input on the form, opens the list and returns the edit's text afterwards. SetUp gives each test
 * an active popup form as parent, and TearDown destroys whichever of the three windows exist.
 */
#include "toolkit/edits/list_edit.h"

#include <functional>

#include "tests/toolkit/edits/entry_test_support.h"
#include "tests/toolkit/edits/popup_probe.h"

namespace {

using namespace entry_testing;

class ListEditTest : public EntryTest {
public:
    void SetUp() override {
        EntryTest::SetUp();
        ASSERT_TRUE(m_form.CreateEx(0, AfxRegisterWndClass(0), "Form", WS_POPUP | WS_VISIBLE, 100, 60, 300, 120, nullptr,
                                    nullptr));
        m_form.SetActiveWindow();
    }
    void TearDown() override {
        if (::IsWindow(m_edit.m_hWnd))
            m_edit.DestroyWindow();
        if (::IsWindow(m_form.m_hWnd))
            m_form.DestroyWindow();
        if (::IsWindow(m_other.m_hWnd))
            m_other.DestroyWindow();
        EntryTest::TearDown();
    }
    // Entries are named Entry 0 upwards and the edit starts with the text typed, so any other
    // result shows that a pick was made.
    void Make(int entries, CRect rect = CRect(10, 10, 200, 34)) {
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, &m_form, 5));
        Pump();
        CStringArray items;
        for (int i = 0; i < entries; ++i) {
            CString item;
            item.Format("Entry %d", i);
            items.Add(item);
        }
        m_edit.SetItems(items, &m_form);
        m_edit.SetWindowText("typed");
        Pump();
    }
    static void Keys(std::initializer_list<BYTE> keys) {
        for (BYTE vk : keys) {
            corvale::user::InjectKey(vk, true);
            corvale::user::InjectKey(vk, false);
        }
    }
    // The step is posted before OnDropButton runs so that it is handled while the list is open.
    // The text is read after OnDropButton returns.
    CString Drop(std::function<void()> step) {
        m_form.Post(std::move(step));
        m_edit.OnDropButton();
        return TextOf(m_edit);
    }

    popup_testing::PopupProbe m_form;
    CWnd m_other;
    COXListEdit m_edit;
};

// Twenty-five entries exceed kMostRows, so the height is capped at kMostRows rows of an item
// height plus one pixel each. More Down presses than there are entries stop at Entry 24.
TEST_F(ListEditTest, TheListShowsAtMostTwentyRowsAndTheKeyboardWalksIt) {
    Make(25);
    const int itemHeight = m_edit.m_list.GetItemHeight(0);
    CRect shown;
    EXPECT_EQ(CString("Entry 24"), Drop([&] {
                  m_edit.m_list.GetWindowRect(shown);
                  Keys({VK_DOWN});
                  for (int i = 0; i < 30; ++i)
                      Keys({VK_DOWN});
                  Keys({VK_RETURN});
              }))
        << "Down at the last entry stays there";
    EXPECT_EQ((itemHeight + 1) * COXListEdit::kMostRows, m_edit.GetListRect().Height());
    CRect edit;
    m_edit.GetWindowRect(edit);
    EXPECT_GE(shown.top, edit.bottom - 2) << "the list opens under the edit";
    EXPECT_FALSE(m_edit.m_list.IsWindowVisible());
    EXPECT_NE(m_edit.m_list.m_hWnd, ::GetCapture());

    // The list reopens with Entry 24 still selected, so two Up presses give Entry 22. With the
    // selection cleared, Up selects the first entry and stays there.
    EXPECT_EQ(CString("Entry 22"), Drop([] { Keys({VK_UP, VK_UP, VK_RETURN}); })) << "the list keeps its place";
    m_edit.m_list.SetCurSel(-1);
    EXPECT_EQ(CString("Entry 0"), Drop([] { Keys({VK_UP, VK_UP, VK_RETURN}); })) << "Up with nothing selected";
}

TEST_F(ListEditTest, OneEntryIsOneRowAndAPixel) {
    Make(1);
    EXPECT_EQ(m_edit.m_list.GetItemHeight(0) + 2, m_edit.GetListRect().Height());
}

TEST_F(ListEditTest, AReleaseOverAnEntryPicksIt) {
    Make(5);
    EXPECT_EQ(CString("Entry 2"), Drop([&] {
                  CRect item;
                  m_edit.m_list.GetItemRect(2, item);
                  const POINT at = corvale::user::ScreenPointOf(m_edit.m_list.m_hWnd, item.CenterPoint());
                  corvale::user::InjectMouseMove(at);
                  corvale::user::InjectMouseButton(WM_LBUTTONUP, at);
              }));
}

// Each way of closing runs with nothing selected, so the text must stay typed and the list must be
// hidden. A quit posted while the list was open must reach the queue again with exit code 4.
TEST_F(ListEditTest, EveryWayOutButAChoiceLeavesTheText) {
    ASSERT_TRUE(m_other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_VISIBLE, 500, 300, 100, 100,
                                 nullptr, nullptr));
    Make(5);
    struct Case {
        const char* name;
        std::function<void()> act;
        bool quit;
    } cases[] = {
        {"escape", [] { Keys({VK_DOWN, VK_ESCAPE}); }, false},
        {"enter with nothing selected", [] { Keys({VK_RETURN}); }, false},
        {"release outside",
         [] {
             corvale::user::InjectMouseMove(POINT{5, 5});
             corvale::user::InjectMouseButton(WM_LBUTTONUP, POINT{5, 5});
         },
         false},
        {"cancel mode", [this] { m_edit.m_list.PostMessage(WM_CANCELMODE); }, false},
        {"capture lost", [] { ::ReleaseCapture(); }, false},
        {"activation lost", [this] { m_other.SetActiveWindow(); }, false},
        {"quit", [] { ::PostQuitMessage(4); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Input state, activation and selection are reset so that one case cannot leave a held
        // button or lost activation behind for the next.
        corvale::user::ResetInputState();
        m_form.SetActiveWindow();
        m_edit.m_list.SetCurSel(-1);
        EXPECT_EQ(CString("typed"), Drop(c.act));
        EXPECT_FALSE(m_edit.m_list.IsWindowVisible());
        MSG msg{};
        const bool quitQueued = ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.quit, quitQueued) << "a quit request is passed on";
        if (quitQueued) {
            EXPECT_EQ(4u, msg.wParam);
        }
        Pump();
    }
}

// With the form 60 pixels above the screen's bottom, the list must end above the edit and stay on
// screen.
TEST_F(ListEditTest, AtTheScreensBottomTheListOpensAbove) {
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    m_form.MoveWindow(100, screenHeight - 60, 300, 60);
    Make(10);
    CRect shown;
    Drop([&] {
        m_edit.m_list.GetWindowRect(shown);
        Keys({VK_ESCAPE});
    });
    CRect edit;
    m_edit.GetWindowRect(edit);
    EXPECT_LE(shown.bottom, edit.top + 2);
    EXPECT_LE(shown.bottom, screenHeight);
}

}  // namespace

namespace {

// SetItems on an edit without a window creates it as a child of the given parent with kEditId. A
// second call replaces the list's items.
TEST_F(ListEditTest, SettingItemsBeforeTheWindowMakesTheEditUnderTheParent) {
    COXListEdit edit;
    CStringArray items;
    items.Add("one");
    items.Add("two");
    edit.SetItems(items, &m_form);
    ASSERT_TRUE(::IsWindow(edit.m_hWnd));
    EXPECT_EQ(static_cast<int>(COXListEdit::kEditId), edit.GetDlgCtrlID());
    EXPECT_EQ(m_form.m_hWnd, ::GetParent(edit.m_hWnd));
    EXPECT_EQ(2, edit.m_list.GetCount());
    items.RemoveAt(0);
    edit.SetItems(items, &m_form);
    EXPECT_EQ(1, edit.m_list.GetCount()) << "the list is filled anew";
    edit.DestroyWindow();
}

}  // namespace
