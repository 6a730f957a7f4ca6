/*
 * Tests a toolbar held in a sizing control bar: its default size and image size, loading its
 * bitmap, picking buttons from a command list that sets their images, its width when docked down a
 * side, and the text it returns for button information and tool tips. Other tests check how a
 * press between buttons in docking mode hands the drag to the bar, and how a dock bar lays this
 * toolbar out. SetButtons gives the command list before Create, and AddButtons later draws buttons
 * from that list. COpenSizeToolBar exists only to expose m_bDragPending to the tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/toolkit/bars/docking_fixture.h"
#include "toolkit/bars/size_toolbar.h"

namespace {

using docking_test::DockingFixture;

constexpr UINT kToolBarId = 42150;
constexpr UINT kToolsBitmap = 42300;
constexpr UINT kOpenSite = 42301;
constexpr UINT kCrawl = 42302;
constexpr UINT kPromptOnly = 42303;
// kNoString is used where neither a string nor a bitmap exists, and LoadBitmap of it is expected
// to fail.
constexpr UINT kNoString = 42304;

class COpenSizeToolBar : public COXSizeToolBar {
public:
    using COXSizeToolBar::m_bDragPending;
};

class SizeToolBarTest : public DockingFixture<COXFrameWndSizeDock> {
protected:
    // Two buttons with a separator between them, the bar docked at the frame's top, in
    // docking mode: a press on the separator is the bar's.
    void DockTwoButtonsAroundASeparatorAtTheTop() {
        // Docking mode is set before anything is built, so that the separator press in the tests
        // below goes to the bar.
        m_pFrame->m_bDockingMode = TRUE;
        static const UINT ids[] = {kOpenSite, ID_SEPARATOR, kCrawl};
        MakeToolBar(ids, 3);
        m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
        ASSERT_TRUE(m_toolBar.AddButtons(ids, 3));
        m_pFrame->RecalcLayout();
    }
    COXSizeToolBar* MakeToolBar(const UINT* pIds, int nCount) {
        // The list must be set before Create, because Create makes the control adjustable only
        // when a list was given, as the first two tests show.
        m_toolBar.SetButtons(pIds, nCount);
        EXPECT_TRUE(m_toolBar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kToolBarId));
        return &m_toolBar;
    }
    // The toolbar lives inside the fixture and is created per test by MakeToolBar.
    COpenSizeToolBar m_toolBar;
};

// With no rectangle and no list, the bar is 192 by 33 pixels, uses 16-by-15 images, and its
// control has the id OX_IDC_SIZETOOLBAR without CCS_ADJUSTABLE.
TEST_F(SizeToolBarTest, WithoutARectangleTheBarIs192By33) {
    MakeToolBar(nullptr, 0);
    CRect rect;
    m_toolBar.GetWindowRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(192, 33));
    EXPECT_EQ(m_toolBar.m_sizeImage, CSize(16, 15));
    EXPECT_EQ(m_toolBar.GetToolBarCtrl().GetDlgCtrlID(), static_cast<int>(OX_IDC_SIZETOOLBAR));
    EXPECT_EQ(m_toolBar.GetToolBarCtrl().GetStyle() & CCS_ADJUSTABLE, 0u) << "no button list: not adjustable";
}

TEST_F(SizeToolBarTest, ABitmapOf160PixelsGivesTenImages) {
    MakeToolBar(nullptr, 0);
    // The bitmap is 160 pixels wide, which at 16 pixels per image makes ten images.
    ASSERT_TRUE(m_toolBar.LoadBitmap(kToolsBitmap));
    // The images of a second load follow the first ten.
    CBitmap second;
    ASSERT_TRUE(second.LoadBitmap(kToolsBitmap));
    // AddBitmap returns the index of the first image it adds, so a second copy of the bitmap
    // starts at 10.
    EXPECT_EQ(m_toolBar.GetToolBarCtrl().AddBitmap(10, &second), 10);
    EXPECT_FALSE(m_toolBar.LoadBitmap(kNoString)) << "no such bitmap";
}

TEST_F(SizeToolBarTest, ButtonsTakeTheirImageFromTheListAndTheBarItsWidth) {
    static const UINT ids[] = {kOpenSite, ID_SEPARATOR, kCrawl};
    MakeToolBar(ids, 3);
    EXPECT_EQ(m_toolBar.GetToolBarCtrl().GetStyle() & CCS_ADJUSTABLE, static_cast<DWORD>(CCS_ADJUSTABLE));
    // Indexes follow the list given to SetButtons: kCrawl is at 2, and an id missing from the list
    // gives -1.
    EXPECT_EQ(m_toolBar.CommandToIndex(kCrawl), 2);
    EXPECT_EQ(m_toolBar.CommandToIndex(kNoString), -1);
    const UINT added[] = {kCrawl, kNoString, ID_SEPARATOR, kOpenSite};
    // Of the four ids, kNoString is not in the list and is dropped. That leaves kCrawl, a
    // separator and kOpenSite as buttons 0 to 2.
    ASSERT_TRUE(m_toolBar.AddButtons(added, 4));
    CToolBarCtrl& ctrl = m_toolBar.GetToolBarCtrl();
    ASSERT_EQ(ctrl.GetButtonCount(), 3) << "an id missing from the list is left out";
    TBBUTTON button{};
    ctrl.GetButton(0, &button);
    EXPECT_EQ(button.idCommand, static_cast<int>(kCrawl));
    // A button's image is its id's position in the list: 2 for kCrawl and 0 for kOpenSite.
    EXPECT_EQ(button.iBitmap, 2);
    ctrl.GetButton(2, &button);
    EXPECT_EQ(button.iBitmap, 0);
    CRect first;
    ctrl.GetItemRect(0, &first);
    // The vertical dock width is one button's width plus a 10-pixel margin.
    EXPECT_EQ(m_toolBar.m_VertDockSize.cx, first.Width() + 10);
}

// Docked down either side the bar is as wide as a button and its margin, and every
// button shows whole inside the bar's client area (inside its frame, under its caption).
TEST_F(SizeToolBarTest, DockedDownASideEveryButtonShowsWholeInsideTheBar) {
    static const UINT ids[] = {kOpenSite, ID_SEPARATOR, kCrawl};
    MakeToolBar(ids, 3);
    ASSERT_TRUE(m_toolBar.LoadBitmap(kToolsBitmap));
    ASSERT_TRUE(m_toolBar.AddButtons(ids, 3));
    m_toolBar.m_VertDockSize.cy = 200;
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    // Top comes last, so the bar also returns from a side to a horizontal layout.
    for (UINT nSide : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP}) {
        SCOPED_TRACE(::testing::Message() << "docked on side " << nSide);
        m_pFrame->DockControlBar(&m_toolBar, nSide);
        m_pFrame->RecalcLayout();
        corvale::user::PumpPending();
        CRect client;
        m_toolBar.GetClientRect(&client);
        m_toolBar.ClientToScreen(&client);
        CToolBarCtrl& ctrl = m_toolBar.GetToolBarCtrl();
        for (int nIndex : {0, 2}) {
            CRect button;
            ASSERT_TRUE(ctrl.GetItemRect(nIndex, &button));
            // The button rectangle is converted to screen coordinates, the form the client
            // rectangle already has, so the two can be compared.
            ctrl.ClientToScreen(&button);
            EXPECT_TRUE(docking_test::LiesWholeInside(button, client)) << "button " << nIndex;
        }
    }
}

TEST_F(SizeToolBarTest, ButtonInformationTellsTheTipOrQuestionMarks) {
    static const UINT ids[] = {kOpenSite, kPromptOnly, kNoString};
    MakeToolBar(ids, 3);
    struct Case {
        int item;
        BOOL answer;
        const char* text;
    } const cases[] = {{0, TRUE, "Open Site"}, {1, TRUE, "???"}, {2, TRUE, "???"}, {3, FALSE, ""}};
    for (const Case& c : cases) {
        char text[64] = "";
        NMTOOLBARA info{};
        info.hdr.hwndFrom = m_toolBar.GetToolBarCtrl().m_hWnd;
        info.hdr.idFrom = OX_IDC_SIZETOOLBAR;
        info.hdr.code = TBN_GETBUTTONINFOA;
        info.iItem = c.item;
        info.pszText = text;
        info.cchText = sizeof text;
        EXPECT_EQ(m_toolBar.SendMessage(WM_NOTIFY, OX_IDC_SIZETOOLBAR, reinterpret_cast<LPARAM>(&info)), c.answer)
            << "item " << c.item;
        EXPECT_STREQ(text, c.text) << "item " << c.item;
        if (c.answer) {
            EXPECT_EQ(info.tbButton.iBitmap, c.item);
        }
    }
}

// A tip longer than the notification's buffer used to run past it.
TEST_F(SizeToolBarTest, ALongTipIsCutToTheNotificationsBuffer) {
    MakeToolBar(nullptr, 0);
    struct Case {
        UINT id;
        std::string expected;
    } const cases[] = {
        {kOpenSite, "Open Site"},
        {kCrawl, std::string("Crawl the site from its start page, following every link it finds on the way, one ")
                     .substr(0, kToolTipTextBuffer - 1)},
    };
    for (const Case& c : cases) {
        TOOLTIPTEXTA tip{};
        // The buffer is prefilled with 'x', so a missing terminator or an overrun shows up in the
        // comparison. Each text must be cut to kToolTipTextBuffer - 1 characters and returned in
        // szText itself.
        std::memset(tip.szText, 'x', sizeof tip.szText);
        // As the toolbar control's tooltip sends it.
        HWND hTips = reinterpret_cast<HWND>(m_toolBar.GetToolBarCtrl().SendMessage(TB_GETTOOLTIPS));
        // The notification is sent from the control's tooltip window, or from the control itself
        // when it has none.
        tip.hdr.hwndFrom = hTips != nullptr ? hTips : m_toolBar.GetToolBarCtrl().m_hWnd;
        tip.hdr.code = TTN_NEEDTEXTA;
        tip.hdr.idFrom = c.id;
        m_toolBar.SendMessage(WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&tip));
        ASSERT_EQ(tip.lpszText, tip.szText) << "id " << c.id;
        EXPECT_EQ(std::string(tip.szText), c.expected) << "id " << c.id;
    }
}

TEST_F(SizeToolBarTest, APressBetweenButtonsDragsTheBar) {
    ASSERT_NO_FATAL_FAILURE(DockTwoButtonsAroundASeparatorAtTheTop());
    CToolBarCtrl& ctrl = m_toolBar.GetToolBarCtrl();
    CRect separator;
    ctrl.GetItemRect(1, &separator);
    CRect button;
    ctrl.GetItemRect(0, &button);

    // A press on a button belongs to the button, so the bar must not mark a drag as pending.
    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    EXPECT_FALSE(m_toolBar.m_bDragPending) << "a button press is the button's";
    ctrl.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));

    ctrl.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(separator.CenterPoint().x, separator.CenterPoint().y));
    EXPECT_TRUE(m_toolBar.m_bDragPending) << "between the buttons the bar is pressed";
    // The release goes to the bar, which ends the drag that the separator press left pending.
    m_toolBar.SendMessage(WM_LBUTTONUP, 0, 0);
}

// The moves after a press between the buttons used to stay with the toolbar control, so
// the bar never started its drag.
TEST_F(SizeToolBarTest, PressingBetweenButtonsAndMovingAwayFloatsTheBar) {
    // Presses on the separator, then moves in four steps to the frame point (400, 300), where no
    // dock bar lies. After the release, the bar must be floating and the mouse capture released.
    ASSERT_NO_FATAL_FAILURE(DockTwoButtonsAroundASeparatorAtTheTop());
    corvale::user::PumpPending();
    CToolBarCtrl& ctrl = m_toolBar.GetToolBarCtrl();
    CRect separator;
    ctrl.GetItemRect(1, &separator);
    const POINT press = corvale::user::ScreenPointOf(ctrl.m_hWnd, separator.CenterPoint());

    corvale::user::InjectMouseMove(press);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, press);
    corvale::user::PumpPending();
    // In steps, the first one already off the toolbar, to the middle of the frame where
    // no dock bar lies.
    const POINT middle = corvale::user::ScreenPointOf(m_pFrame->m_hWnd, CPoint(400, 300));
    for (int step = 1; step <= 4; ++step) {
        corvale::user::InjectMouseMove(
            POINT{press.x + (middle.x - press.x) * step / 4, press.y + (middle.y - press.y) * step / 4});
        corvale::user::PumpPending();
    }
    corvale::user::InjectMouseButton(WM_LBUTTONUP, middle);
    corvale::user::PumpPending();

    EXPECT_TRUE(m_toolBar.IsFloating()) << "the bar was dragged off its dock bar";
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "the drag let the mouse go";
}

TEST_F(SizeToolBarTest, TheDockBarLaysItOutAsAToolbar) {
    static const UINT ids[] = {kOpenSite, kCrawl};
    MakeToolBar(ids, 2);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
    COXSizeDockBar* pTop = Dock(AFX_IDW_DOCKBAR_TOP);
    // IsSizeable is false for a size toolbar, so the dock bar treats it as a toolbar: no splitters
    // are placed, and it keeps its own length of 192.
    EXPECT_FALSE(COXSizeDockBar::IsSizeable(&m_toolBar));
    m_pFrame->RecalcLayout();
    EXPECT_EQ(pTop->m_arrSplitters.GetSize(), 0) << "no splitters around a size toolbar";
    CRect rect;
    m_toolBar.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 192) << "it keeps its own length";
}

} // namespace
