// The program's windows as a user meets them, headless: the real application object in
// a fresh home, checked for what shows on screen (texts that fit their controls,
// controls that do not cover one another, the bars of the frame, the start-up) and for
// the small things a user notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "controls/chrome/button_st.h"
#include "framework/windows/external_tool_dlg.h"
#include "platform/registry/registry_store.h"
#include "platform/user/dialog_template.h"
#include "platform/user/input_injection.h"
#include "platform/user/resource_enum.h"
#include "platform/user/test_answers.h"
#include "resources/resource.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/main_frame.h"
#include "framework/windows/tip_dlg.h"
#include "tests/e2e/program_fixture.h"
#include "tests/framework/modal_steps.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::user::DialogItemTemplate;
using corvale::user::DialogTemplate;

// ---- Texts of every dialog template --------------------------------------------------

std::string WithoutMnemonics(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

bool IsClass(const DialogItemTemplate& item, WORD atom, const char* name) {
    return item.windowClass.isNumber ? item.windowClass.number == atom
                                     : _stricmp(item.windowClass.text.c_str(), name) == 0;
}

// Why a text does not fit its control, or empty when it does. Widths are those of the
// classic look: a push button's caption between its frame and focus margins, a check
// box's or radio button's after its 13-pixel box and gap, a static text wrapped inside
// its rectangle.
std::string Misfit(HDC dc, const DialogItemTemplate& item, const RECT& r) {
    const std::string text = WithoutMnemonics(item.title.text);
    if (item.title.isNumber || text.empty())
        return {};
    const int width = r.right - r.left, height = r.bottom - r.top;
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    if (IsClass(item, 0x80, "Button")) {
        const DWORD kind = item.style & 0xF;
        if (kind == BS_OWNERDRAW)
            return {};
        int room = width - 8;  // frame and focus rectangle on both sides
        if (kind == BS_GROUPBOX)
            room = width - 16;
        else if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON)
            room = width - 13 - 4;
        if ((item.style & BS_MULTILINE) && kind != BS_GROUPBOX) {
            // A multi-line button wraps its text at its width: the lines must fit its height.
            RECT box{0, 0, room, 0};
            ::DrawTextA(dc, text.c_str(), -1, &box, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
            if (box.right > room || box.bottom > height)
                return "needs " + std::to_string(box.right) + " x " + std::to_string(box.bottom) + " pixels, has " +
                       std::to_string(room) + " x " + std::to_string(height);
            return {};
        }
        if (extent.cx > room)
            return "needs " + std::to_string(extent.cx) + " pixels, has " + std::to_string(room);
        return {};
    }
    if (IsClass(item, 0x82, "Static")) {
        const DWORD kind = item.style & 0x1F;
        if (kind > SS_RIGHT && kind != SS_LEFTNOWORDWRAP)
            return {};
        RECT box{0, 0, width, 0};
        const UINT format = kind == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
        ::DrawTextA(dc, text.c_str(), -1, &box, format | DT_CALCRECT | DT_NOPREFIX);
        // A word wider than the control is cut, whatever the height.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            SIZE word{};
            ::GetTextExtentPoint32A(dc, text.c_str() + start, static_cast<int>(end - start), &word);
            if (word.cx > width)
                return "a word needs " + std::to_string(word.cx) + " pixels, has " + std::to_string(width);
            start = end + 1;
        }
        if (box.right > width || box.bottom > height)
            return "needs " + std::to_string(box.right) + " x " + std::to_string(box.bottom) + " pixels, has " +
                   std::to_string(width) + " x " + std::to_string(height);
    }
    return {};
}

BOOL CALLBACK CollectDialog(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    reinterpret_cast<std::vector<LPCSTR>*>(param)->push_back(name);
    return TRUE;
}

// Every button and static text of every dialog the program has holds its text in the
// dialog's own font: no caption is cut or wraps over the control below it.
TEST(ProgramDialogs, EveryTextFitsItsControl) {
    std::vector<LPCSTR> names;
    ASSERT_TRUE(::EnumResourceNames(nullptr, RT_DIALOG, CollectDialog, reinterpret_cast<LONG_PTR>(&names)));
    ASSERT_GT(names.size(), 10u);
    std::string misfits;
    for (LPCSTR name : names) {
        const BYTE* data = nullptr;
        std::size_t size = 0;
        ASSERT_TRUE(corvale::user::FindResourceData(RT_DIALOG, name, &data, &size));
        std::optional<DialogTemplate> t = corvale::user::ParseDialogTemplate(data, size);
        ASSERT_TRUE(t.has_value());
        if (!t->hasFont)
            continue;
        const SIZE units = corvale::user::TemplateDialogBaseUnits(*t);
        LOGFONTA lf{};
        lf.lfHeight = -::MulDiv(t->pointSize, 96, 72);
        lf.lfWeight = t->weight ? t->weight : FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t->face.c_str());
        HFONT font = ::CreateFontIndirectA(&lf);
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, font);
        for (const DialogItemTemplate& item : t->items) {
            const int left = ::MulDiv(item.x, units.cx, 4), top = ::MulDiv(item.y, units.cy, 8);
            const RECT r{left, top, left + ::MulDiv(item.cx, units.cx, 4), top + ::MulDiv(item.cy, units.cy, 8)};
            const std::string why = Misfit(dc, item, r);
            if (!why.empty())
                misfits += "\n  dialog " + std::to_string(reinterpret_cast<ULONG_PTR>(name)) + " \"" + t->title +
                           "\", \"" + item.title.text + "\": " + why;
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
        ::DeleteObject(font);
    }
    EXPECT_TRUE(misfits.empty()) << misfits;
}

// ---- The running program -----------------------------------------------------------

using corvale::test::SeedProfile;

class ProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        corvale::registry::RegistryStore::Instance().Forget();
        SeedProfile("Tip", "StartUp", 1);
        Start();
    }
    void TearDown() override {
        Stop();
        corvale::registry::RegistryStore::Instance().Forget();
        corvale::user::ResetAnswers();
    }
    void Start() {
        m_app = std::make_unique<CCorvaleApp>();
        static char name[] = "corvale";
        char* argv[] = {name};
        ASSERT_TRUE(AfxWinInit(1, argv));
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_NE(g_pMainFrame, nullptr);
        Deliver();
    }
    void Stop() {
        if (!m_app)
            return;
        if (g_pCorvaleDoc)
            g_pCorvaleDoc->SetModifiedFlag(FALSE);
        if (m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd())
            m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        Deliver();
        m_app->m_pMainWnd = nullptr;
        m_app->ExitInstance();
        m_app.reset();
        Deliver();
    }
    static void Deliver() { corvale::test::DeliverMessages(); }
    // The frame restored to a size of its own.
    static void SizeFrame(int width, int height) {
        g_pMainFrame->ShowWindow(SW_RESTORE);
        g_pMainFrame->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        Deliver();
    }
    // The visible children of a window whose rectangles cross, as text.
    static std::string Overlaps(HWND parent) {
        std::vector<std::pair<HWND, CRect>> shown;
        for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            CRect r;
            ::GetWindowRect(child, &r);
            // The size grip sits in the corner over whatever is there, as it does anywhere.
            if (::IsWindowVisible(child) && !r.IsRectEmpty() && ::GetDlgCtrlID(child) != AFX_IDW_SIZE_BOX)
                shown.emplace_back(child, r);
        }
        std::string text;
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                CRect both;
                if (both.IntersectRect(&shown[i].second, &shown[j].second))
                    text += "\n  control " + std::to_string(::GetDlgCtrlID(shown[i].first)) + " and control " +
                            std::to_string(::GetDlgCtrlID(shown[j].first));
            }
        return text;
    }

    corvale::test::TempHome m_home;
    std::unique_ptr<CCorvaleApp> m_app;
};

// A small frame: the page keeps its design size and the view scrolls, so no button of
// the edit page lies over another.
TEST_F(ProgramWindowTest, TheEditPageKeepsItsButtonsApartInASmallFrame) {
    g_pCorvaleView->ChooseTab(CCorvaleView::kEditTab);
    for (const CSize size : {CSize(430, 330), CSize(800, 600)}) {
        SizeFrame(size.cx, size.cy);
        EXPECT_EQ(Overlaps(g_pEditPage->GetSafeHwnd()), "") << size.cx << " x " << size.cy;
    }
}

// The crawl page's layout at the second start, with the stored placements, is the
// first start's for the same window size: the editor stays clear of Save, Copy and
// the URL count.
TEST_F(ProgramWindowTest, TheSecondStartLaysTheCrawlPageOutAsTheFirst) {
    auto layout = [] {
        std::vector<CRect> rects;
        for (CWnd* control : {static_cast<CWnd*>(&g_pCrawlPage->m_wndEditor), static_cast<CWnd*>(&g_pCrawlPage->m_btnSave),
                              static_cast<CWnd*>(&g_pCrawlPage->m_btnCopy), static_cast<CWnd*>(&g_pCrawlPage->m_wndCount)}) {
            CRect r;
            control->GetWindowRect(&r);
            g_pCrawlPage->ScreenToClient(&r);
            rects.push_back(r);
        }
        return rects;
    };
    SizeFrame(900, 700);
    const std::vector<CRect> first = layout();
    EXPECT_EQ(Overlaps(g_pCrawlPage->GetSafeHwnd()), "");
    Stop();
    Start();
    SizeFrame(900, 700);
    const std::vector<CRect> second = layout();
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(second[i], first[i]) << "control " << i;
    EXPECT_EQ(Overlaps(g_pCrawlPage->GetSafeHwnd()), "");
}

// A URL deleted on the edit page: both pages count the same list.
TEST_F(ProgramWindowTest, BothPagesCountTheSameList) {
    for (const char* url : {"http://example.test/a", "http://example.test/b", "http://example.test/c"})
        g_pCorvaleDoc->AddLink(url);
    g_pCorvaleView->RefreshPages();
    g_pCrawlPage->ShowUrlCount();
    g_pCorvaleView->ChooseTab(CCorvaleView::kEditTab);
    g_pEditPage->OnDelete();  // the first row is selected
    Deliver();
    g_pCorvaleView->ChooseTab(CCorvaleView::kCrawlTab);
    Deliver();
    CString crawl, edit;
    g_pCrawlPage->m_wndCount.GetWindowText(crawl);
    g_pEditPage->m_wndCount.GetWindowText(edit);
    EXPECT_EQ(std::string(edit), "Urls Count: 2");
    EXPECT_EQ(std::string(crawl), std::string(edit));
}

// View > Toolbar shows the toolbar in its rebar, taking room at the top of the frame,
// and hides it again.
TEST_F(ProgramWindowTest, ViewToolbarShowsTheToolbarInItsRebar) {
    CToolBar& toolbar = g_pMainFrame->m_wndToolBar;
    CReBar& rebar = g_pMainFrame->m_wndReBar;
    ASSERT_FALSE(toolbar.IsWindowVisible()) << "the toolbar starts hidden";
    CRect viewBefore;
    g_pCorvaleView->GetWindowRect(&viewBefore);
    g_pMainFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    Deliver();
    EXPECT_TRUE(toolbar.IsWindowVisible());
    EXPECT_TRUE(rebar.IsWindowVisible());
    CRect bar, view;
    toolbar.GetWindowRect(&bar);
    g_pCorvaleView->GetWindowRect(&view);
    EXPECT_GT(bar.Height(), 0);
    EXPECT_GT(bar.Width(), 100) << "the toolbar's buttons are shown";
    EXPECT_GE(view.top, bar.bottom) << "the view makes room below the toolbar";
    // The buttons' pictures are on the screen, not only their places.
    for (int i = 0; i < 20; ++i)
        Deliver();
    const int buttons = static_cast<int>(toolbar.SendMessage(TB_BUTTONCOUNT));
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    HDC screen = ::GetDC(nullptr);
    int drawn = 0;
    for (int y = bar.top; y < bar.bottom; ++y)
        for (int x = bar.left; x < bar.right; ++x)
            if (::GetPixel(screen, x, y) != face)
                ++drawn;
    ::ReleaseDC(nullptr, screen);
    EXPECT_GE(drawn, 10 * buttons) << "the toolbar's " << buttons << " buttons show nothing";
    g_pMainFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    Deliver();
    EXPECT_FALSE(toolbar.IsWindowVisible());
    g_pCorvaleView->GetWindowRect(&view);
    EXPECT_EQ(view.top, viewBefore.top) << "the room is given back";
}

// The status line says the idle text, a menu item's prompt while it is selected, and
// the idle text again when the menu closes.
TEST_F(ProgramWindowTest, TheStatusBarShowsTheIdleTextAndMenuPrompts) {
    CStatusBar& status = g_pMainFrame->m_wndStatusBar;
    ASSERT_TRUE(status.IsWindowVisible());
    EXPECT_EQ(std::string(status.GetPaneText(0)), "Ready");
    g_pMainFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_GENERATE_START, MF_STRING), 0);
    EXPECT_EQ(std::string(status.GetPaneText(0)), "Crawl the site in the Start Page box");
    g_pMainFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(std::string(status.GetPaneText(0)), "Ready");
}

// Every button of the external tools editor shows its icon: the program's resources
// hold each icon the framework's dialog asks for.
TEST_F(ProgramWindowTest, TheExternalToolsButtonsShowTheirIcons) {
    corvale::framework::testing::ModalSteps driver;
    driver.WhenOpen("External Tools", [](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        for (const UINT id : {IDC_TOOL_ADD, IDC_TOOL_DELETE, IDC_TOOL_UP, IDC_TOOL_DOWN, IDC_TOOL_BROWSE,
                              IDC_TOOL_DELETE_ALL, static_cast<UINT>(IDCANCEL)}) {
            const auto* button = dynamic_cast<CButtonST*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, static_cast<int>(id))));
            ASSERT_NE(button, nullptr) << "button " << id;
            const SIZE image = button->GetImageSize();
            EXPECT_EQ(image.cx, 16) << "button " << id << " shows no icon";
            EXPECT_EQ(image.cy, 16) << "button " << id;
        }
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    g_pMainFrame->SendMessage(WM_COMMAND, IDM_EXTERNAL_TOOLS);
    EXPECT_TRUE(driver.Ran());
    Deliver();
}

// The tips are installed with the program: the first start has one to show.
TEST_F(ProgramWindowTest, TheFirstStartHasATipToShow) {
    CTipDlg dialog;
    EXPECT_NE(std::string(dialog.m_strTip), "Tips file does not exist in the prescribed directory!");
    EXPECT_FALSE(dialog.m_strTip.IsEmpty());
}

// File > Open of a file that is not a document: the user is told so, and the list that
// was open stays as it was.
TEST_F(ProgramWindowTest, OpeningAFileThatIsNotADocumentKeepsTheOpenList) {
    g_pCorvaleDoc->AddLink("http://example.test/kept");
    g_pCorvaleView->RefreshPages();
    const std::string folder = corvale::test::MakeTempFolder("corvale-not-a-document-");
    const std::string sitemap = folder + "/sitemap.xml";
    {
        CFile file(sitemap.c_str(), CFile::modeCreate | CFile::modeWrite);
        const std::string text = "<?xml version=\"1.0\"?><urlset><url><loc>http://a/</loc></url></urlset>\n";
        file.Write(text.data(), static_cast<UINT>(text.size()));
    }
    corvale::user::QueueAnswer(corvale::user::ModalKind::FileDialog, {IDOK, sitemap});
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    Deliver();
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ(corvale::user::ModalRecords().back().text, sitemap + "\nUnexpected file format.");
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 1);
    EXPECT_EQ(std::string(g_pCorvaleDoc->m_arrLinks[0]->m_sUrl), "http://example.test/kept");
    EXPECT_EQ(g_pEditPage->m_Grid.GetRowCount(), 2) << "the grid still shows the list";
}

// Menu loops the program entered, counted by a hook that leaves each one at once (a loop
// entered by the release of Alt would wait for the next key).
int g_menuLoops = 0;
LRESULT CALLBACK CountMenuLoops(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_ENTERMENULOOP) {
        ++g_menuLoops;
        corvale::user::PressKey(VK_ESCAPE);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// In the Start Page box F4, Alt+Down and Alt+Up drop the list and close it, as in any
// combo box; the Alt of Alt+Down and Alt+Up, once released, leaves the menu bar alone.
TEST_F(ProgramWindowTest, TheStartPageBoxDropsItsListByKeyAndItsAltLeavesTheMenuAlone) {
    g_pCorvaleView->ChooseTab(CCorvaleView::kCrawlTab);
    Deliver();
    HWND box = g_pCrawlPage->m_wndSite.GetSafeHwnd();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(::SendMessage(box, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    corvale::user::ClickWindow(info.hwndItem);
    Deliver();
    ASSERT_EQ(::GetFocus(), info.hwndItem) << "a click in the Start Page box gives it the keyboard";
    struct KeyCase {
        const char* name;
        BYTE key;
        unsigned modifiers;
        bool dropped;  // after the key
    };
    const KeyCase cases[] = {
        {"F4", VK_F4, corvale::user::kNoModifier, true},   {"F4 again", VK_F4, corvale::user::kNoModifier, false},
        {"Alt+Down", VK_DOWN, corvale::user::kAlt, true},  {"Alt+Up", VK_UP, corvale::user::kAlt, false},
        {"Alt+Up", VK_UP, corvale::user::kAlt, true},      {"Alt+Down", VK_DOWN, corvale::user::kAlt, false},
    };
    HHOOK hook = ::SetWindowsHookEx(WH_CALLWNDPROC, CountMenuLoops, nullptr, ::GetCurrentThreadId());
    g_menuLoops = 0;
    for (const KeyCase& c : cases) {
        corvale::user::PressKey(c.key, c.modifiers);
        Deliver();
        EXPECT_EQ(::SendMessage(box, CB_GETDROPPEDSTATE, 0, 0) != 0, c.dropped) << c.name;
        EXPECT_EQ(g_menuLoops, 0) << c.name << ": the release of Alt entered the menu bar";
        g_menuLoops = 0;
    }
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(::GetFocus(), info.hwndItem) << "the keyboard stays in the box";
}

}  // namespace
