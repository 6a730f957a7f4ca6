/*
 * Tests saving and loading a size-dock frame's layout in an application profile section, plus the
 * MDI frame variant that can float a bar as an MDI child. The round-trip tests record sizes, rows
 * and floating places with SaveSizeBarState, disturb them, and check that LoadSizeBarState puts
 * them back. Other tests check what a load must leave alone: a section written with another
 * version, and a size record of the wrong length. The per-bar record is checked value by value as
 * seven 32-bit integers. Further tests cover auto-tidy bars across a save, flat toolbars, packing
 * floating frames into a corner, the docking-mode query, and closing an MDI-floated bar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/bars/docking_fixture.h"

namespace {

using docking_test::COpenSizeBar;
using docking_test::DockingFixture;

constexpr UINT kPaneA = 42130;
constexpr UINT kPaneB = 42131;
constexpr UINT kPaneC = 42132;
constexpr UINT kPaneTidy = 42133;
// One section name shared by each test's save and load.
constexpr LPCTSTR kSection = "Workspace";

class SizeDockFrameTest : public DockingFixture<COXFrameWndSizeDock> {
protected:
    // The top-left screen corner of the floating frame that holds pBar, returned as a CSize so it
    // compares directly with an expected pair.
    CSize FloatingFramePos(CControlBar* pBar) {
        CRect rect;
        pBar->GetParentFrame()->GetWindowRect(&rect);
        return CSize(rect.left, rect.top);
    }
};

TEST_F(SizeDockFrameTest, SavedBarsComeBackWithTheirSizesRowsAndFloatingPlaces) {
    COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120));
    COpenSizeBar* pB = AddBar(kPaneB, CSize(300, 120));
    COpenSizeBar* pC = AddBar(kPaneC, CSize(180, 200), AFX_IDW_DOCKBAR_LEFT);
    // A and B share the top row and C starts on the left. B's float size is set directly, so the
    // load must also restore a size that was never shown.
    DockBeside(pB, pA);
    pA->m_HorzDockSize = CSize(500, 140);
    pB->m_HorzDockSize = CSize(288, 140);
    pB->m_FloatSize = CSize(260, 170);
    m_pFrame->RecalcLayout();
    m_pFrame->FloatControlBar(pC, CPoint(420, 310));
    // Captured after the layout and the float, because either one may adjust the lengths set
    // above. The load is compared against these captured values.
    const CSize sizeA = pA->m_HorzDockSize, sizeB = pB->m_HorzDockSize, floatC = pC->m_FloatSize;
    m_pFrame->SaveSizeBarState(kSection);

    // Everything elsewhere and of other sizes.
    m_pFrame->DockControlBar(pC, AFX_IDW_DOCKBAR_BOTTOM);
    m_pFrame->DockControlBar(pB, AFX_IDW_DOCKBAR_BOTTOM);
    pA->m_HorzDockSize = pB->m_HorzDockSize = CSize(50, 50);
    m_pFrame->RecalcLayout();

    m_pFrame->LoadSizeBarState(kSection);
    EXPECT_EQ(pA->m_HorzDockSize, sizeA);
    EXPECT_EQ(pB->m_HorzDockSize, sizeB);
    EXPECT_EQ(pB->m_FloatSize, CSize(260, 170));
    EXPECT_EQ(pC->m_FloatSize, floatC);
    COXSizeDockBar* pTop = Dock(AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(pB->m_pDockBar, pTop);
    // Sharing a row shows as B standing immediately after A in the dock bar's bar list.
    EXPECT_EQ(pTop->FindBar(pB), pTop->FindBar(pA) + 1) << "A and B share their row again";
    ASSERT_TRUE(pC->IsFloating());
    EXPECT_EQ(FloatingFramePos(pC), CSize(420, 310));
}

// Rewriting "Version" to 1 after the save makes the section look foreign. The load must change
// neither the bar's size nor its dock bar, must keep the section's unrelated "Recent" value, and
// must remove the version value, which then reads back as the default 0.
TEST_F(SizeDockFrameTest, AStateOfAnotherVersionLeavesTheLayoutAndTheSectionsOtherValues) {
    COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120));
    m_pFrame->SaveSizeBarState(kSection);
    m_app.WriteProfileInt(kSection, "Version", 1);
    m_app.WriteProfileString(kSection, "Recent", "kept");
    pA->m_HorzDockSize = CSize(640, 90);
    m_pFrame->DockControlBar(pA, AFX_IDW_DOCKBAR_BOTTOM);

    m_pFrame->LoadSizeBarState(kSection);
    EXPECT_EQ(pA->m_HorzDockSize, CSize(640, 90));
    EXPECT_EQ(pA->m_pDockBar, Dock(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(m_app.GetProfileString(kSection, "Recent"), CString("kept"));
    EXPECT_EQ(m_app.GetProfileInt(kSection, "Version", 0), 0u) << "the foreign version is dropped";
}

TEST_F(SizeDockFrameTest, ASizeRecordOfAnyOtherLengthIsIgnored) {
    COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120));
    m_pFrame->SaveSizeBarState(kSection);
    // Twenty bytes, not the twenty-eight of a full record, so the load must skip this record and
    // keep the size set just before it.
    BYTE shortRecord[20] = {};
    m_app.WriteProfileBinary(kSection, COXSizeDockHelper::BarSizeValueName(kPaneA), shortRecord, sizeof shortRecord);
    pA->m_HorzDockSize = CSize(333, 111);
    m_pFrame->LoadSizeBarState(kSection);
    EXPECT_EQ(pA->m_HorzDockSize, CSize(333, 111));
}

// Distinct values 1 to 6 show the record's order: float cx and cy, horizontal cx and cy, vertical
// cx and cy, then a seventh value that is 0 here. The value name is "BarSize_" followed by the
// bar's id in decimal, and a save writes "Version" 2.
TEST_F(SizeDockFrameTest, TheRecordIsTwentyEightBytesInItsOrder) {
    COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120));
    pA->m_FloatSize = CSize(1, 2);
    pA->m_HorzDockSize = CSize(3, 4);
    pA->m_VertDockSize = CSize(5, 6);
    m_pFrame->SaveSizeBarState(kSection);
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app.GetProfileBinary(kSection, "BarSize_42130", &pData, &nBytes));
    ASSERT_EQ(nBytes, 28u);
    INT32 values[7];
    // The values are copied out of the profile buffer before it is freed.
    memcpy(values, pData, sizeof values);
    // GetProfileBinary allocates the buffer with new[], so the caller frees it with delete[].
    delete[] pData;
    EXPECT_EQ(std::vector<INT32>(values, values + 7), (std::vector<INT32>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(m_app.GetProfileInt(kSection, "Version", 0), 2u);
}

// Saving used to destroy the bars made to go with the frame.
TEST_F(SizeDockFrameTest, SavingMidSessionLeavesEveryBarOnScreen) {
    AddBar(kPaneA, CSize(300, 120));
    // A bar made with SZBARF_AUTOTIDY is counted by GetAutoTidyBarCount, so the count must be 1
    // once it exists.
    auto* pTidy = new COXSizeControlBar(SZBARF_AUTOTIDY);
    ASSERT_TRUE(pTidy->Create(m_pFrame, "Tidy", kPaneTidy, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 90)));
    pTidy->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(pTidy, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(COXSizeControlBar::GetAutoTidyBarCount(), 1);

    // The save must leave the tidy bar's window alive and visible. The saved dock state must not
    // list its id, either as a bar of its own or inside any row.
    m_pFrame->SaveSizeBarState(kSection);
    EXPECT_TRUE(::IsWindow(pTidy->m_hWnd));
    EXPECT_TRUE(pTidy->IsWindowVisible());
    CDockState state;
    state.LoadState(kSection);
    bool bSaved = false;
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        bSaved = bSaved || pInfo->m_nBarID == kPaneTidy;
        for (INT_PTR j = 0; j < pInfo->m_arrBarID.GetSize(); ++j)
            bSaved = bSaved || (pInfo->m_arrBarID[j] & 0xFFFF) == kPaneTidy;
    }
    EXPECT_FALSE(bSaved) << "a bar made with its frame is not part of the layout";

    // The frame takes it along when it goes; not as the main window, whose end would
    // leave the program's quit in the queue for the next test.
    m_app.m_pMainWnd = nullptr;
    // Destroying the frame must destroy the tidy bar with it, bringing the count back to 0.
    m_pFrame->DestroyWindow();
    EXPECT_EQ(COXSizeControlBar::GetAutoTidyBarCount(), 0);
}

// A flat toolbar is saved at the top and then moved to the bottom. The load must return it to the
// top with TBSTYLE_FLAT still set.
TEST_F(SizeDockFrameTest, FlatToolbarsStayFlatAfterLoading) {
    CToolBar toolBar;
    ASSERT_TRUE(toolBar.CreateEx(m_pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0),
                                 42134));
    toolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&toolBar, AFX_IDW_DOCKBAR_TOP);
    AddBar(kPaneA, CSize(300, 120));
    m_pFrame->SaveSizeBarState(kSection);
    m_pFrame->DockControlBar(&toolBar, AFX_IDW_DOCKBAR_BOTTOM);
    m_pFrame->LoadSizeBarState(kSection);
    EXPECT_EQ(toolBar.m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP));
    EXPECT_TRUE(toolBar.GetStyle() & TBSTYLE_FLAT);
    // The toolbar is a local object, so its window is destroyed here, before the fixture destroys
    // the frame.
    toolBar.DestroyWindow();
}

// The three bars are floated in the order small, big, middle, but arranging must order them by
// size. With OX_ARRANGE_TOPLEFT, the largest goes to (0, 0) and the others stack below it. With 0,
// they pack upward from the client's bottom right.
TEST_F(SizeDockFrameTest, FloatingFramesArePackedAgainstACorner) {
    COpenSizeBar* pBig = AddBar(kPaneA, CSize(300, 120));
    COpenSizeBar* pMiddle = AddBar(kPaneB, CSize(300, 120));
    COpenSizeBar* pSmall = AddBar(kPaneC, CSize(300, 120));
    pBig->m_FloatSize = CSize(300, 200);
    pMiddle->m_FloatSize = CSize(200, 150);
    pSmall->m_FloatSize = CSize(100, 100);
    m_pFrame->FloatControlBar(pSmall, CPoint(500, 420));
    m_pFrame->FloatControlBar(pBig, CPoint(450, 380));
    m_pFrame->FloatControlBar(pMiddle, CPoint(600, 400));
    // Each floating frame's rectangle, converted to the main frame's client coordinates.
    auto rectOf = [this](COpenSizeBar* pBar) {
        CRect rect;
        pBar->GetParentFrame()->GetWindowRect(&rect);
        m_pFrame->ScreenToClient(&rect);
        return rect;
    };
    const CSize big = rectOf(pBig).Size(), middle = rectOf(pMiddle).Size(), small = rectOf(pSmall).Size();
    // Stacking needs the three frame heights, for example 200 + 150 + 100 plus their frame
    // borders, to fit within the client height. Otherwise the expected corners below would not
    // hold.
    ASSERT_LT(big.cy + middle.cy + small.cy, docking_test::kClientHeight) << "the three fit one above the other";

    m_pFrame->ArrangeFloatingFramesInFrame(OX_ARRANGE_TOPLEFT);
    EXPECT_EQ(rectOf(pBig).TopLeft(), CPoint(0, 0)) << "the largest first, in the corner";
    EXPECT_EQ(rectOf(pMiddle).TopLeft(), CPoint(0, big.cy));
    EXPECT_EQ(rectOf(pSmall).TopLeft(), CPoint(0, big.cy + middle.cy));

    m_pFrame->ArrangeFloatingFramesInFrame(0);
    CRect client;
    m_pFrame->GetClientRect(&client);
    EXPECT_EQ(rectOf(pBig).BottomRight(), client.BottomRight()) << "from the bottom right";
    EXPECT_EQ(rectOf(pMiddle).BottomRight(), CPoint(client.right, client.bottom - big.cy));
}

TEST_F(SizeDockFrameTest, TheFrameAnswersItsDockingMode) {
    // The query answers 0 until m_bDockingMode is set, and nonzero after that.
    EXPECT_EQ(m_pFrame->SendMessage(WM_OX_QUERYDOCKINGMODE), 0);
    m_pFrame->m_bDockingMode = TRUE;
    EXPECT_NE(m_pFrame->SendMessage(WM_OX_QUERYDOCKINGMODE), 0);
}

class SizeDockMDIFrameTest : public DockingFixture<COXMDIFrameWndSizeDock> {
protected:
    // Sends an empty popup menu's handle as lParam, then reads back, in order, the item ids the
    // bar added to it.
    std::vector<UINT> MenuIds(CControlBar* pBar) {
        CMenu menu;
        menu.CreatePopupMenu();
        pBar->SendMessage(WM_OX_ADDCONTEXTMENUITEMS, 0, reinterpret_cast<LPARAM>(menu.m_hMenu));
        std::vector<UINT> ids;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            ids.push_back(menu.GetMenuItemID(i));
        return ids;
    }
};

TEST_F(SizeDockMDIFrameTest, ABarFloatsAsAnMDIChildAndComesBackAsOne) {
    // SZBARF_ALLOW_MDI_FLOAT allows this bar to become an MDI child.
    COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120), AFX_IDW_DOCKBAR_TOP, SZBARF_ALLOW_MDI_FLOAT);
    pA->m_FloatSize = CSize(220, 140);
    CPoint ptClient(60, 50);
    ::ClientToScreen(m_pFrame->m_hWndMDIClient, &ptClient);
    m_pFrame->FloatAsMDIChild(pA, ptClient, CBRS_ALIGN_TOP, TRUE);
    corvale::user::PumpPending();
    CFrameWnd* pFloat = pA->GetParentFrame();
    ASSERT_NE(pFloat, nullptr);
    ASSERT_TRUE(pFloat->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd)));
    // The floating window must be a COXMDIFloatWnd whose parent is the MDI client. Its menu must
    // lack the docking item, and its size record must mark it as MDI-floating.
    EXPECT_EQ(::GetParent(pFloat->m_hWnd), m_pFrame->m_hWndMDIClient);
    EXPECT_EQ(MenuIds(pA), (std::vector<UINT>{ID_OX_MDIFLOAT, ID_OX_HIDE})) << "no docking item while an MDI child";
    EXPECT_EQ(pA->GetSizeRecord().bMDIFloating, 1);
    CRect rectFloat;
    pFloat->GetWindowRect(&rectFloat);
    ::ScreenToClient(m_pFrame->m_hWndMDIClient, reinterpret_cast<LPPOINT>(&rectFloat));
    EXPECT_EQ(rectFloat.TopLeft(), CPoint(60, 50));

    // Saved while the bar is an MDI child. Floating it as a mini-frame and then loading must make
    // it an MDI child again, at (60, 50).
    m_pFrame->SaveSizeBarState(kSection);
    // Back as an ordinary floating bar, then the state is loaded.
    m_pFrame->FloatAsMiniFrame(pA, CPoint(300, 300), CBRS_ALIGN_TOP);
    corvale::user::PumpPending();
    ASSERT_FALSE(pA->GetParentFrame()->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd)));
    EXPECT_EQ(MenuIds(pA), (std::vector<UINT>{ID_OX_MDIFLOAT, ID_OX_SHOWDOCKING, ID_OX_HIDE}));

    m_pFrame->LoadSizeBarState(kSection);
    corvale::user::PumpPending();
    pFloat = pA->GetParentFrame();
    ASSERT_TRUE(pFloat->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd)));
    pFloat->GetWindowRect(&rectFloat);
    ::ScreenToClient(m_pFrame->m_hWndMDIClient, reinterpret_cast<LPPOINT>(&rectFloat));
    EXPECT_EQ(rectFloat.TopLeft(), CPoint(60, 50)) << "at its last place";
}

TEST_F(SizeDockMDIFrameTest, ClosingTheMDIChildHidesTheBarOrDeletesIt) {
    COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120));
    m_pFrame->FloatAsMDIChild(pA, CPoint(100, 100), CBRS_ALIGN_TOP, TRUE);
    corvale::user::PumpPending();
    // Closing the MDI float of an ordinary bar must hide the bar but keep its window.
    pA->GetParentFrame()->SendMessage(WM_CLOSE);
    corvale::user::PumpPending();
    EXPECT_TRUE(::IsWindow(pA->m_hWnd));
    EXPECT_FALSE(pA->IsWindowVisible());

    // A bar made with SZBARF_DESTROY_ON_CLOSE is deleted instead of hidden when its MDI float is
    // closed.
    auto* pGone = new COXSizeControlBar(SZBARF_DESTROY_ON_CLOSE);
    ASSERT_TRUE(pGone->Create(m_pFrame, "Gone", kPaneB, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 90)));
    pGone->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(pGone, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->FloatAsMDIChild(pGone, CPoint(120, 120), CBRS_ALIGN_TOP, TRUE);
    corvale::user::PumpPending();
    // The float's handle is kept because pGone must not be touched once the close has deleted it.
    // IsWindow on the handle shows that the float is gone.
    const HWND hFloat = pGone->GetParentFrame()->m_hWnd;
    ::SendMessage(hFloat, WM_CLOSE, 0, 0);
    corvale::user::PumpPending();
    EXPECT_FALSE(::IsWindow(hFloat));
    EXPECT_EQ(m_pFrame->GetControlBar(kPaneB), nullptr) << "the frame no longer lists the deleted bar";
}

} // namespace
