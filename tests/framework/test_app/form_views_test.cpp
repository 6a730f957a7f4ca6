// The resizable form views in a frame: controls follow a view larger than its design
// size and stay (the view scrolls) below it; the tab form view reopens on the tab that
// was current at the last close, and its pages take the keys as a dialog's pages do.
#include <gtest/gtest.h>

#include "framework/windows/base_dlg.h"
#include "framework/windows/base_form_view.h"
#include "platform/user/message_queue.h"
#include "tests/framework/test_app/test_application.h"
#include "tests/support/app_messages.h"
#include "tests/framework/test_app/view_frame.h"

namespace {

using corvale::framework::testing::TestAppRun;

// The ids of the test application's resource script.
constexpr UINT IDD_TEST_FORM = 140;
constexpr UINT IDD_TEST_PAGE_ONE = 141;
constexpr UINT IDD_TEST_PAGE_TWO = 142;
constexpr UINT IDC_TEST_FORM_EDIT = 1101;
constexpr UINT IDC_TEST_FORM_BUTTON = 1102;

class CTestTabView : public CBaseTabCtrlFormView {
    DECLARE_DYNCREATE(CTestTabView)
public:
    CTestTabView() : CBaseTabCtrlFormView(IDD_TEST_FORM) {
        m_strSection = "CTestTabView";
        AddTab("One", new CBaseDlg(IDD_TEST_PAGE_ONE));
        AddTab("Two", new CBaseDlg(IDD_TEST_PAGE_TWO));
    }
    const ControlEntry* GetControlTable(const ControlEntry* previous) const override {
        static const ControlEntry table[] = {
            {2, IDC_TEST_FORM_EDIT, mdResize, mdNone, 0, 0},
            {2, IDC_TEST_FORM_BUTTON, mdRepos, mdRepos, 0, 0},
            {0, 0, 0, 0, 0, 0},
        };
        return previous == table ? nullptr : table;
    }
};
IMPLEMENT_DYNCREATE(CTestTabView, CBaseTabCtrlFormView)

// A page that counts the Enter and Escape it is given, with an edit to type in.
class CCountingPage : public CBaseDlg {
public:
    explicit CCountingPage(UINT nIDTemplate) : CBaseDlg(nIDTemplate) {}
    BOOL OnInitDialog() override {
        CBaseDlg::OnInitDialog();
        ::CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 4, 20, 80, 14, m_hWnd,
                          reinterpret_cast<HMENU>(kEdit), nullptr, nullptr);
        return TRUE;
    }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
    HWND Edit() const { return ::GetDlgItem(m_hWnd, kEdit); }
    static constexpr int kEdit = 1200;
    int oks = 0;
    int cancels = 0;
};

class CKeysTabView : public CBaseTabCtrlFormView {
    DECLARE_DYNCREATE(CKeysTabView)
public:
    CKeysTabView() : CBaseTabCtrlFormView(IDD_TEST_FORM) {
        m_strSection = "CKeysTabView";
        AddTab("One", new CCountingPage(IDD_TEST_PAGE_ONE));
        AddTab("Two", new CCountingPage(IDD_TEST_PAGE_TWO));
    }
    CCountingPage& Page(int index) { return *static_cast<CCountingPage*>(m_arrTabPages[index]); }
};
IMPLEMENT_DYNCREATE(CKeysTabView, CBaseTabCtrlFormView)

class FormViewsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_run.Start()); }
    void TearDown() override {
        Close();
        m_run.Stop();
    }
    void Open() { ASSERT_TRUE(m_view.Open(RUNTIME_CLASS(CTestTabView), "Forms")); }
    void Close() { m_view.Close(); }
    CTestTabView* View() { return static_cast<CTestTabView*>(m_view.View()); }
    CRect ItemRect(int id) {
        CRect rect;
        View()->GetDlgItem(id)->GetWindowRect(&rect);
        View()->ScreenToClient(&rect);
        return rect;
    }
    // Sizes the frame so that the view's client area is cx by cy (or as near as the
    // scroll bars of a smaller view allow).
    void SizeView(int cx, int cy) {
        for (int i = 0; i < 2; ++i) {
            CRect client, frame;
            View()->GetClientRect(&client);
            m_view.Frame()->GetWindowRect(&frame);
            m_view.Frame()->SetWindowPos(nullptr, 0, 0, frame.Width() + cx - client.Width(),
                                  frame.Height() + cy - client.Height(), SWP_NOMOVE | SWP_NOZORDER);
            m_view.Frame()->RecalcLayout();
            corvale::user::PumpPending();
        }
    }
    TestAppRun m_run;
    corvale::framework::testing::ViewFrame m_view;
};

TEST_F(FormViewsTest, ControlsFollowALargerViewAndStayInASmallerOne) {
    Open();
    const CSize design = View()->GetTemplateSize();
    SizeView(design.cx, design.cy);
    const CRect edit = ItemRect(IDC_TEST_FORM_EDIT), button = ItemRect(IDC_TEST_FORM_BUTTON);
    SizeView(design.cx + 60, design.cy + 30);
    EXPECT_EQ(ItemRect(IDC_TEST_FORM_EDIT), CRect(edit.left, edit.top, edit.right + 60, edit.bottom));
    EXPECT_EQ(ItemRect(IDC_TEST_FORM_BUTTON), button + CPoint(60, 30));
    SizeView(design.cx - 50, design.cy - 40);
    EXPECT_EQ(ItemRect(IDC_TEST_FORM_EDIT).Width(), edit.Width()) << "below the design size nothing is squeezed";
    EXPECT_EQ(ItemRect(IDC_TEST_FORM_BUTTON).TopLeft(), button.TopLeft());
}

TEST_F(FormViewsTest, TheTabViewReopensOnTheTabCurrentAtTheLastClose) {
    Open();
    EXPECT_EQ(View()->m_TabCtrl.GetItemCount(), 2);
    EXPECT_EQ(View()->m_TabCtrl.GetCurSel(), 0);
    EXPECT_TRUE(View()->m_arrTabPages[0]->IsWindowVisible());
    View()->m_TabCtrl.SetActiveTab(1);
    Close();
    EXPECT_EQ(static_cast<int>(AfxGetApp()->GetProfileInt("CTestTabView", "CurrentTab", -1)), 1);
    Open();
    EXPECT_EQ(View()->m_TabCtrl.GetCurSel(), 1);
    EXPECT_EQ(View()->m_TabCtrl.GetCurrentPage(), 1);
    EXPECT_TRUE(View()->m_arrTabPages[1]->IsWindowVisible());
    EXPECT_FALSE(View()->m_arrTabPages[0]->IsWindowVisible());
}

TEST_F(FormViewsTest, AStoredTabBeyondThePagesKeepsTheFirst) {
    AfxGetApp()->WriteProfileInt("CTestTabView", "CurrentTab", 5);
    Open();
    EXPECT_EQ(View()->m_TabCtrl.GetCurSel(), 0);
    EXPECT_EQ(View()->m_TabCtrl.GetCurrentPage(), 0);
    EXPECT_TRUE(View()->m_arrTabPages[0]->IsWindowVisible());
}

// Enter and Escape in a page are the page's, now that its keys navigate in the view
// around it; Ctrl+Tab shows the next page with the keyboard on its first control.
TEST_F(FormViewsTest, APageOfTheTabViewTakesItsKeys) {
    ASSERT_TRUE(m_view.Open(RUNTIME_CLASS(CKeysTabView), "Keys"));
    auto* view = static_cast<CKeysTabView*>(m_view.View());
    auto press = [](BYTE key, unsigned modifiers) { corvale::test::PressAppKey(key, modifiers); };
    ::SetFocus(view->Page(0).Edit());
    press(VK_RETURN, corvale::user::kNoModifier);
    press(VK_ESCAPE, corvale::user::kNoModifier);
    EXPECT_EQ(view->Page(0).oks, 1) << "Enter reaches the page";
    EXPECT_EQ(view->Page(0).cancels, 1) << "Escape reaches the page";
    press(VK_TAB, corvale::user::kCtrl);
    EXPECT_EQ(view->m_TabCtrl.GetCurSel(), 1);
    EXPECT_TRUE(view->Page(1).IsWindowVisible());
    EXPECT_FALSE(view->Page(0).IsWindowVisible());
    EXPECT_EQ(::GetFocus(), view->Page(1).Edit());
    press(VK_RETURN, corvale::user::kNoModifier);
    EXPECT_EQ(view->Page(1).oks, 1) << "Enter reaches the page shown";
    EXPECT_EQ(view->Page(0).oks, 1);
}

}  // namespace
