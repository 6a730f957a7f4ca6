// A form view made from dialog template 101 inside a frame loaded from resources:
// its controls where the template puts them, the template's font, data exchange both
// ways, the dialog keyboard, notifications from its controls, scrolling over the
// template's size, and one initial update per document.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/dialog_template_bytes.h"
#include "tests/platform/mfc/frame_test_app.h"
#include "tests/platform/mfc/modal_owner.h"

using namespace corvale::mfc::testing;

namespace {

// Dialog units to pixels with the fixed base units of 6 by 13 pixels per 4 by 8 units.
int DluX(int x) { return ::MulDiv(x, 6, 4); }
// For example, the 300 by 200 unit template is DluX(300) = 450 by DluY(200) = 325 pixels.
int DluY(int y) { return ::MulDiv(y, 13, 8); }

// DYNCREATE lets RUNTIME_CLASS create this view inside CreateView. Its template, IDD_BROKEN_FORM,
// is the one the last test expects to fail.
class CBrokenFormView : public CFormView {
    DECLARE_DYNCREATE(CBrokenFormView)
public:
    CBrokenFormView() : CFormView(IDD_BROKEN_FORM) {}
};
IMPLEMENT_DYNCREATE(CBrokenFormView, CFormView)

class FormViewTest : public FrameAppTest {
protected:
    void SetUp() override {
        FrameAppTest::SetUp();
        // Large enough for the whole form.
        Frame()->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        // Pumping lets the resize and the view's layout finish before a test reads positions.
        PumpApp();
    }
    // The form's controls are children of the view's window, looked up by their template ids.
    HWND Item(int id) { return ::GetDlgItem(View()->m_hWnd, id); }
    // A control's rectangle in the view's client coordinates.
    CRect RectInView(int id) {
        CRect rect;
        ::GetWindowRect(Item(id), &rect);
        // Both corners are converted, so the rectangle keeps its size.
        View()->ScreenToClient(&rect);
        return rect;
    }
};

TEST_F(FormViewTest, ControlsSitWhereTheTemplatePutsThem) {
    ASSERT_NE(View(), nullptr);
    // The view is the frame's first pane.
    EXPECT_EQ(View()->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    struct Case {
        int id;
        const char* className;
        int x, y, cx, cy;
    };
    const Case cases[] = {
        {IDC_FORM_TABS, "SysTabControl32", 4, 4, 292, 16}, {IDC_FORM_NAME, "Edit", 10, 30, 120, 14},
        {IDC_FORM_DEEP, "Button", 10, 50, 80, 10},         {IDC_FORM_PAGES, "ListBox", 10, 66, 160, 80},
        {IDC_FORM_START, "Button", 240, 180, 50, 14},
    };
    for (const Case& c : cases) {
        HWND hWnd = Item(c.id);
        ASSERT_NE(hWnd, nullptr) << "control " << c.id << " is missing";
        char className[64] = {};
        ::GetClassName(hWnd, className, sizeof className);
        EXPECT_STRCASEEQ(className, c.className) << "control " << c.id;
        // The size is converted on its own and added to the converted origin. The name edit at x
        // 10, width 120 gives 15 + 180, so it spans 15 to 195.
        CRect expected(DluX(c.x), DluY(c.y), DluX(c.x) + DluX(c.cx), DluY(c.y) + DluY(c.cy));
        EXPECT_EQ(RectInView(c.id), expected) << "control " << c.id;
    }
    // The template size is 450 by 325 pixels.
    EXPECT_EQ(View()->GetTemplateSize(), CSize(DluX(300), DluY(200)));
}

TEST_F(FormViewTest, ControlsUseTheTemplatesFont) {
    for (int id : {IDC_FORM_NAME, IDC_FORM_DEEP, IDC_FORM_START}) {
        HFONT hFont = reinterpret_cast<HFONT>(::SendMessage(Item(id), WM_GETFONT, 0, 0));
        ASSERT_NE(hFont, nullptr) << "control " << id << " has the system font";
        LOGFONT lf{};
        ASSERT_NE(::GetObject(hFont, sizeof lf, &lf), 0);
        EXPECT_STREQ(lf.lfFaceName, "MS Shell Dlg") << "control " << id;
        // An 8-point face is -MulDiv(8,96,72) = -11 pixels.
        EXPECT_EQ(lf.lfHeight, -::MulDiv(8, 96, 72)) << "control " << id;
    }
}

TEST_F(FormViewTest, DataExchangeGoesBothWays) {
    CSiteFormView* pView = View();
    pView->m_strName = "example.org";
    pView->m_bDeep = TRUE;
    // FALSE copies the members into the controls, and TRUE below copies the controls back into the
    // members.
    ASSERT_TRUE(pView->UpdateData(FALSE));
    char text[64] = {};
    ::GetWindowText(Item(IDC_FORM_NAME), text, sizeof text);
    EXPECT_STREQ(text, "example.org");
    EXPECT_EQ(::SendMessage(Item(IDC_FORM_DEEP), BM_GETCHECK, 0, 0), BST_CHECKED);

    ::SetWindowText(Item(IDC_FORM_NAME), "corvale.test");
    ::SendMessage(Item(IDC_FORM_DEEP), BM_SETCHECK, BST_UNCHECKED, 0);
    ASSERT_TRUE(pView->UpdateData(TRUE));
    EXPECT_EQ(pView->m_strName, "corvale.test");
    EXPECT_FALSE(pView->m_bDeep);
}

TEST_F(FormViewTest, TabMovesTheFocusThroughTheFormsControls) {
    ::SetFocus(Item(IDC_FORM_NAME));
    // In template order, from the edit round to the tab control and back.
    const int order[] = {IDC_FORM_DEEP, IDC_FORM_PAGES, IDC_FORM_START, IDC_FORM_TABS, IDC_FORM_NAME};
    // Each Tab goes through the queue, so the pump must run before the focus is read; after the
    // start button the order wraps to the tab control.
    for (int id : order) {
        corvale::user::PressKey(VK_TAB);
        PumpApp();
        EXPECT_EQ(::GetFocus(), Item(id)) << "Tab should reach control " << id;
    }
    // From the name edit, Shift+Tab goes back one step to the tab control.
    corvale::user::PressKey(VK_TAB, corvale::user::kShift);
    PumpApp();
    EXPECT_EQ(::GetFocus(), Item(IDC_FORM_TABS)) << "Shift+Tab goes back";
}

// The frame keeps the keyboard's place while it is inactive: the control the user left
// has the keyboard again when a modal dialog over the frame ends, and when the user comes
// back from another program by a click on the frame's caption, not the form's first
// control (its tab control).
TEST_F(FormViewTest, TheKeyboardReturnsToTheControlThatHadItWhenTheFrameIsActiveAgain) {
    corvale::mfc::testing::RegisterStandIns();
    // The in-memory template is a captioned popup with a single OK button.
    corvale::mfc::testing::TemplateBytes dialogTemplate("Depth", 1, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dialogTemplate.Item(corvale::mfc::testing::kPushClass, "OK", IDOK, WS_TABSTOP, 10, 40, 50, 14);
    Frame()->SetForegroundWindow();
    // Clicking the list puts the keyboard somewhere other than the form's first control, so its
    // return can be checked.
    corvale::user::ClickWindow(Item(IDC_FORM_PAGES));
    PumpApp();
    ASSERT_EQ(::GetFocus(), Item(IDC_FORM_PAGES)) << "the click gave the list the keyboard";
    struct Case {
        const char* what;
        std::function<void()> leaveAndComeBack;
    };
    const Case cases[] = {
        {"after a dialog closed with Escape",
         [&] {
             CDialog dialog;
             dialog.InitModalIndirect(dialogTemplate.Data(), Frame());
             // Escape is arranged for the dialog's modal loop, so DoModal returns IDCANCEL.
             ASSERT_TRUE(corvale::mfc::testing::ModalOwner::PressEscapeInTheNextLoop());
             EXPECT_EQ(dialog.DoModal(), IDCANCEL);
         }},
        {"after another program and a click on the caption",
         [&] {
             corvale::user::SwitchToAnotherProgram();
             PumpApp();
             // While the other program is active, no window of this program is active.
             EXPECT_EQ(::GetActiveWindow(), nullptr);
             CRect frame;
             Frame()->GetWindowRect(&frame);
             // The click lands at the centre of the frame's width, just inside its top border, on
             // the caption.
             const POINT caption{frame.CenterPoint().x, frame.top + ::GetSystemMetrics(SM_CYFRAME) + 4};
             corvale::user::InjectMouseButton(WM_LBUTTONDOWN, caption);
             corvale::user::InjectMouseButton(WM_LBUTTONUP, caption);
         }},
    };
    // The cases run in order, so the second starts from the state the first left behind.
    for (const Case& c : cases) {
        c.leaveAndComeBack();
        PumpApp();
        EXPECT_EQ(::GetActiveWindow(), Frame()->m_hWnd) << c.what;
        EXPECT_EQ(::GetFocus(), Item(IDC_FORM_PAGES)) << c.what;
    }
}

TEST_F(FormViewTest, ClickingATabNotifiesTheViewsMap) {
    CRect item;
    // Tab 2's rectangle is in the tab control's own coordinates, where the click is made.
    ASSERT_TRUE(View()->m_tabs.GetItemRect(2, &item));
    corvale::user::ClickAt(Item(IDC_FORM_TABS), item.CenterPoint());
    PumpApp();
    // Exactly one notification must reach the view, carrying index 2.
    EXPECT_EQ(View()->m_tabSelections, std::vector<int>{2});
}

TEST_F(FormViewTest, SmallerFrameScrollsTheForm) {
    // 300 by 250 is smaller than the 450 by 325 form.
    Frame()->SetWindowPos(nullptr, 0, 0, 300, 250, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpApp();
    CSiteFormView* pView = View();
    CRect client;
    pView->GetClientRect(&client);
    ASSERT_LT(client.Width(), DluX(300));
    ASSERT_LT(client.Height(), DluY(200));
    EXPECT_TRUE(pView->GetStyle() & WS_VSCROLL) << "no vertical scroll bar over a taller form";
    EXPECT_TRUE(pView->GetStyle() & WS_HSCROLL) << "no horizontal scroll bar over a wider form";

    CRect before = RectInView(IDC_FORM_START);
    pView->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    pView->SendMessage(WM_HSCROLL, SB_LINEDOWN);
    CPoint scrolled = pView->GetScrollPosition();
    EXPECT_GT(scrolled.y, 0);
    EXPECT_GT(scrolled.x, 0);
    CRect after = RectInView(IDC_FORM_START);
    // Each control must shift by exactly the scroll amount.
    EXPECT_EQ(after.TopLeft(), CPoint(before.left - scrolled.x, before.top - scrolled.y)) << "the controls did not move with the scroll";

    // At the far end the form's bottom-right corner meets the view's.
    pView->SendMessage(WM_VSCROLL, SB_BOTTOM);
    pView->SendMessage(WM_HSCROLL, SB_BOTTOM);
    CPoint end = pView->GetScrollPosition();
    // At the end, the position is the form size minus the client size; a client 280 pixels wide
    // ends at x 170.
    EXPECT_EQ(end, CPoint(DluX(300) - client.Width(), DluY(200) - client.Height()));

    // A frame large enough again shows the whole form without bars.
    Frame()->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpApp();
    // Once the form fits, the position returns to 0 and both bars go away.
    EXPECT_EQ(pView->GetScrollPosition(), CPoint(0, 0));
    EXPECT_FALSE(pView->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
    EXPECT_EQ(RectInView(IDC_FORM_START).TopLeft(), before.TopLeft());
}

TEST_F(FormViewTest, InitialUpdateRunsOncePerDocument) {
    CSiteFormView* pView = View();
    EXPECT_EQ(pView->m_nInitialUpdates, 1);
    m_app->OnFileNew();  // a single-document program reuses its view
    PumpApp();
    ASSERT_EQ(View(), pView);
    EXPECT_EQ(pView->m_nInitialUpdates, 2);
    // The tab count stays 3, so the second initial update did not add the tabs again.
    EXPECT_EQ(pView->m_tabs.GetItemCount(), 3) << "the form's controls were set up twice";

    // Opening a file is another document for the same view.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("form-view-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string path = (folder / "site.qxm").string();
    // The temporary stream creates an empty file and closes it at the end of the statement.
    std::ofstream(path, std::ios::binary).flush();
    ASSERT_NE(m_app->OpenDocumentFile(path.c_str()), nullptr);
    PumpApp();
    ASSERT_EQ(View(), pView);
    EXPECT_EQ(pView->m_nInitialUpdates, 3);
    CString caption;
    Frame()->GetWindowText(caption);
    // The caption is the file name, " - ", then the program's title.
    EXPECT_EQ(caption, "site.qxm - Corvale");
    std::filesystem::remove_all(folder);
}

TEST_F(FormViewTest, FormWhoseTemplateCannotBeBuiltFailsCleanly) {
    CFormDoc* pDoc = static_cast<CFormDoc*>(View()->GetDocument());
    int viewsBefore = 0;
    // The views are counted by walking the document's list, so a view left behind by a failed
    // creation would show up in the count.
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos; pDoc->GetNextView(pos))
        ++viewsBefore;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CBrokenFormView);
    context.m_pCurrentDoc = pDoc;
    // A view whose template cannot be built makes CreateView return null.
    EXPECT_EQ(Frame()->CreateView(&context, AFX_IDW_PANE_FIRST + 1), nullptr);
    int viewsAfter = 0;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos; pDoc->GetNextView(pos))
        ++viewsAfter;
    EXPECT_EQ(viewsAfter, viewsBefore) << "the failed view stayed in its document's list";
    // No window with the failed pane's id may remain under the frame.
    EXPECT_EQ(Frame()->GetDescendantWindow(AFX_IDW_PANE_FIRST + 1), nullptr);
}

}  // namespace
