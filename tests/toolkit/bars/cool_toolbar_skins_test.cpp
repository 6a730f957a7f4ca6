// The cool toolbar painted through each look's toolbar skin: button states, the
// drop-down arrow, the insertion mark, the customisation frame, the frame's say before
// each stage, and the borders of hosted edits and combo boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "tests/toolkit/bars/cool_toolbar_fixture.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

namespace {

using namespace bars_test;

// Formats a colour as its three channels, so a failed comparison reads like RGB(10,200,30) rather
// than one packed number such as 0x1EC80A.
std::string Describe(COLORREF c) {
    return "RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c)) + ")";
}

// A frame that may take a custom-draw stage over from the skin.
class SayingFrame : public CFrameWnd {
public:
    // Only the skin's custom-draw query is caught here; everything else goes on to CFrameWnd. The
    // answer travels in the query itself: bDoDefault and lResult are changed only when m_bTakeOver
    // is set, while the returned 0 carries nothing.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == OXTBSN_CUSTOMDRAW) {
            auto* pQuery = reinterpret_cast<OXTBSKINCUSTOMDRAW*>(lParam);
            ++m_nAsked;
            m_nLastStage = pQuery->nmcd.nmcd.dwDrawStage;
            if (m_bTakeOver) {
                pQuery->bDoDefault = FALSE;
                pQuery->lResult = kAnswer;
            }
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // The value is only compared with the result the skin hands back in TheFrameMayTakeAStageOver.
    static constexpr LRESULT kAnswer = 0x1234;
    BOOL m_bTakeOver = FALSE;
    int m_nAsked = 0;
    DWORD m_nLastStage = 0;
};

class CoolToolBarSkinsTest : public ::testing::TestWithParam<const char*> {
protected:
    // The skin named by the test parameter is chosen before the frame and the bar are made, so the
    // bar is created and laid out under that look.
    void SetUp() override {
        ::InitCommonControls();
        m_pApp = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_pApp->SetCurrentSkin(GetParam()));
        m_pFrame = new SayingFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Skins", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 300)));
        m_pApp->m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_bar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, kBarId));
        ASSERT_TRUE(m_bar.LoadToolBar(kToolBarId));
        m_pFrame->RecalcLayout();
    }
    // The bar is destroyed before its parent frame, and the skinned application is released only
    // after both windows are gone.
    void TearDown() override {
        m_bar.DestroyWindow();
        m_pFrame->DestroyWindow();
        m_pApp->m_pMainWnd = nullptr;
        m_pApp.reset();
        CWnd::DeleteTempMap();
    }
    std::string Look() const { return GetParam(); }
    bool IsClassic() const { return Look() == "Classic"; }
    // Yields nullptr for a skin not derived from COXSkinXP; the tests call it only on the Office
    // XP and Office 2003 looks.
    COXSkinXP* XP() { return dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin()); }
    COXSkin2003* Skin2003() { return dynamic_cast<COXSkin2003*>(m_pApp->GetCurrentSkin()); }
    CRect Item(int nIndex) {
        CRect rect;
        m_bar.GetItemRect(nIndex, &rect);
        return rect;
    }
    // The bar's pixels as the screen shows them after it painted.
    COLORREF At(int x, int y) {
        // The repaint is forced to finish before the pixel is read, and reading through a client
        // DC means x and y are in the bar's client coordinates.
        m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CClientDC dc(&m_bar);
        return dc.GetPixel(x, y);
    }
    bool AnyIn(const CRect& rect, COLORREF clr) {
        // The bar is repainted once, then the rectangle is scanned row by row until the first
        // match; an empty rectangle gives false.
        m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CClientDC dc(&m_bar);
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (dc.GetPixel(x, y) == clr)
                    return true;
        return false;
    }

    std::unique_ptr<COXSkinnedApp> m_pApp;
    SayingFrame* m_pFrame = nullptr;
    TestBar m_bar;
};

// The fill inside a button for each state, first match of the look's table.
TEST_P(CoolToolBarSkinsTest, ButtonStatesHaveTheirFills) {
    // In the Classic look only the hot button uses the bar's own hot colour; button 1 is not hot
    // and keeps the system button face.
    if (IsClassic()) {
        m_bar.SetHotBkColor(RGB(10, 200, 30));
        m_bar.SendMessage(TB_SETHOTITEM, 0);
        const CRect hot = Item(0);
        EXPECT_EQ(RGB(10, 200, 30), At(hot.left + 2, hot.top + 2)) << "the bar's hot colour";
        const CRect plain = Item(1);
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), At(plain.left + 2, plain.top + 2))
            << "a colour not set is the control's";
        return;
    }
    // Button 0 is made hot, Save is checked and Print is disabled. By the fixture's order (open,
    // save, separator, print, history), that makes index 0 hot, index 1 checked and index 3
    // disabled.
    m_bar.SendMessage(TB_SETHOTITEM, 0);
    m_bar.SendMessage(TB_CHECKBUTTON, kSaveId, TRUE);
    m_bar.SendMessage(TB_ENABLEBUTTON, kPrintId, FALSE);
    const bool is2003 = Look() == "Office 2003";
    struct Case {
        int nIndex;
        COLORREF clrInside;
        const char* name;
    };
    // Office 2003 takes its light colours and Office XP takes its item colours; the border colour
    // is always read from the XP interface.
    const Case cases[] = {
        {0, is2003 ? Skin2003()->GetHotLightColor() : XP()->GetHotItemColor(), "hot"},
        {1, is2003 ? Skin2003()->GetCheckedLightColor() : XP()->GetCheckedItemColor(), "checked"},
    };
    for (const Case& c : cases) {
        const CRect rect = Item(c.nIndex);
        // The fill is sampled one pixel in from the top-left corner, and the frame on the left
        // edge four pixels down.
        EXPECT_EQ(Describe(c.clrInside), Describe(At(rect.left + 1, rect.top + 1))) << c.name;
        EXPECT_EQ(Describe(XP()->GetHighlightBorderColor()), Describe(At(rect.left, rect.top + 4)))
            << c.name << ": framed in the highlight border";
    }
    const CRect disabled = Item(3);
    EXPECT_NE(Describe(XP()->GetHighlightBorderColor()), Describe(At(disabled.left, disabled.top + 4)))
        << "a disabled button has no frame";
    // Making the checked button hot as well should switch its fill to the pressed colour.
    m_bar.SendMessage(TB_SETHOTITEM, 1);
    const CRect checkedHot = Item(1);
    const COLORREF clrPressed = is2003 ? Skin2003()->GetPressedLightColor() : XP()->GetPressedItemColor();
    EXPECT_EQ(Describe(clrPressed), Describe(At(checkedHot.left + 1, checkedHot.top + 1))) << "checked and hot";
}

TEST_P(CoolToolBarSkinsTest, TheFrameMayTakeAStageOver) {
    // The stage is painted into a memory bitmap covered with an unusual colour, so whether the
    // skin drew anything shows as pixel (5,5) differing from kPaper.
    CClientDC dcBar(&m_bar);
    CDC dc;
    dc.CreateCompatibleDC(&dcBar);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dcBar, 200, 40);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    constexpr COLORREF kPaper = RGB(1, 2, 3);
    NMTBCUSTOMDRAW draw{};
    draw.nmcd.hdr = {m_bar.m_hWnd, kBarId, static_cast<UINT>(NM_CUSTOMDRAW)};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    draw.nmcd.hdc = dc.GetSafeHdc();
    COXToolbarSkin* pSkin = m_pApp->GetCurrentSkin()->GetToolbarSkin();
    struct Case {
        BOOL bTakeOver;
        bool bPainted;
    };
    // If the frame takes over, nothing is painted and the frame's lResult comes back. If it does
    // not, the skin paints and answers with its own flags: item and post-paint notifications in
    // Classic, skip-default in the other looks.
    for (const Case& c : {Case{TRUE, false}, Case{FALSE, true}}) {
        dc.FillSolidRect(0, 0, 200, 40, kPaper);
        m_pFrame->m_bTakeOver = c.bTakeOver;
        m_pFrame->m_nAsked = 0;
        // The result starts at -1, so a stage that sets no result would be noticed.
        LRESULT lResult = -1;
        pSkin->OnCustomDraw(&draw.nmcd.hdr, &lResult, &m_bar);
        EXPECT_EQ(1, m_pFrame->m_nAsked);
        EXPECT_EQ(static_cast<DWORD>(CDDS_PREPAINT), m_pFrame->m_nLastStage);
        if (c.bTakeOver) {
            EXPECT_EQ(SayingFrame::kAnswer, lResult) << "the frame's answer is the stage's result";
        } else {
            EXPECT_EQ(IsClassic() ? CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT : CDRF_SKIPDEFAULT, lResult);
        }
        EXPECT_EQ(c.bPainted, dc.GetPixel(5, 5) != kPaper) << "take over " << c.bTakeOver;
    }
    // The original bitmap goes back into the DC before the DC and the bitmap are destroyed.
    dc.SelectObject(pOld);
}

TEST_P(CoolToolBarSkinsTest, TheInsertMarkStandsOnTheButtonsEdge) {
    if (IsClassic())
        GTEST_SKIP() << "the Classic look leaves the mark to the control";
    const COLORREF clrMark = ::GetSysColor(COLOR_BTNTEXT);
    const CRect rect = Item(1);
    const int y = rect.top + rect.Height() / 2;
    m_bar.SetInsertMark(1, 0);
    EXPECT_EQ(Describe(clrMark), Describe(At(rect.left, y)));
    EXPECT_EQ(Describe(clrMark), Describe(At(rect.left + 1, y)));
    EXPECT_NE(Describe(clrMark), Describe(At(rect.left + 2, y)));
    m_bar.SetInsertMark(1, TBIMHT_AFTER);
    EXPECT_EQ(Describe(clrMark), Describe(At(rect.right, y)));
    EXPECT_NE(Describe(clrMark), Describe(At(rect.left, y)));
    m_bar.SetInsertMark(-1, 0);
    EXPECT_NE(Describe(clrMark), Describe(At(rect.right, y)));
}

TEST_P(CoolToolBarSkinsTest, TheCustomizedButtonIsFramed) {
    const UINT ids[] = {kOpenId, kSaveId};
    // Only Open and Save may be customised; the framed button is Save, index 1.
    m_bar.SetCustomizable(ids, 2);
    m_bar.SetCustomizeMode(TRUE, m_pFrame);
    const CRect rect = Item(1);
    const COLORREF clrBefore = At(rect.left + 1, rect.top + rect.Height() / 2);
    m_bar.SetCustomizedButton(1);
    const COLORREF clrAfter = At(rect.left + 1, rect.top + rect.Height() / 2);
    if (IsClassic()) {
        EXPECT_NE(clrBefore, clrAfter) << "the drag rectangle inverts the frame";
    }
    else
        EXPECT_EQ(Describe(::GetSysColor(COLOR_BTNTEXT)), Describe(clrAfter)) << "two rings in the text colour";
    m_bar.SetCustomizeMode(FALSE, m_pFrame);
}

// Clicked in customise mode, a button gets its frame on all four edges where the user
// sees the bar: the button lies whole inside the bar's client area.
TEST_P(CoolToolBarSkinsTest, AButtonClickedInCustomizeModeIsFramedAllRound) {
    const UINT ids[] = {kOpenId, kSaveId};
    m_bar.SetCustomizable(ids, 2);
    m_bar.SetCustomizeMode(TRUE, m_pFrame);
    const CRect rect = Item(1);
    const CPoint middle = rect.CenterPoint();
    // Two neighbouring pixels of each edge: the Classic drag rectangle inverts through a
    // halftone, every other pixel.
    struct Edge {
        const char* name;
        POINT point;
        SIZE along;
    };
    const Edge edges[] = {{"top", {middle.x, rect.top}, {1, 0}},
                          {"bottom", {middle.x, rect.bottom - 1}, {1, 0}},
                          {"left", {rect.left, middle.y}, {0, 1}},
                          {"right", {rect.right - 1, middle.y}, {0, 1}}};
    auto onScreen = [&](const Edge& edge) {
        m_bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        HDC hdc = ::GetDC(nullptr);
        std::pair<COLORREF, COLORREF> pixels;
        for (COLORREF* pixel : {&pixels.first, &pixels.second}) {
            const POINT point{edge.point.x + (pixel == &pixels.second ? edge.along.cx : 0),
                              edge.point.y + (pixel == &pixels.second ? edge.along.cy : 0)};
            // The edge points are in the bar's client coordinates and are turned into screen
            // coordinates for the screen DC.
            const POINT screen = corvale::user::ScreenPointOf(m_bar.m_hWnd, point);
            *pixel = ::GetPixel(hdc, screen.x, screen.y);
        }
        ::ReleaseDC(nullptr, hdc);
        return pixels;
    };
    std::pair<COLORREF, COLORREF> before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = onScreen(edges[i]);
    corvale::user::ClickAt(m_bar.m_hWnd, middle);
    // The click goes through the message queue, so the test pumps until Save becomes the
    // customised button or the 1000 limit runs out.
    corvale::user::PumpUntil([&] { return m_bar.GetCustomizedButton() == 1; }, 1000);
    ASSERT_EQ(1, m_bar.GetCustomizedButton());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(edges[i].name);
        const std::pair<COLORREF, COLORREF> after = onScreen(edges[i]);
        if (IsClassic())
            EXPECT_NE(before[i], after) << "the drag rectangle inverts the edge";
        else
            EXPECT_EQ(Describe(::GetSysColor(COLOR_BTNTEXT)), Describe(after.first)) << "the frame in the text colour";
    }
    m_bar.SetCustomizeMode(FALSE, m_pFrame);
    // The synthetic click's input state is cleared so it cannot reach the next test.
    corvale::user::ResetInputState();
}

TEST_P(CoolToolBarSkinsTest, ADropDownButtonShowsItsArrowAtTheRight) {
    // The history button, index 4, is addressed by command ID and turned into a drop-down.
    // RecalcLayout then lets the bar resize it before its rectangle is read.
    TBBUTTONINFO info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_STYLE;
    info.fsStyle = TBSTYLE_DROPDOWN;
    m_bar.SendMessage(TB_SETBUTTONINFO, kHistoryId, reinterpret_cast<LPARAM>(&info));
    m_pFrame->RecalcLayout();
    const CRect rect = Item(4);
    const COLORREF clrText = ::GetSysColor(COLOR_BTNTEXT);
    // Scans a strip 11 pixels wide at the button's right, leaving out three rows at the top and
    // bottom, for any pixel in the text colour.
    EXPECT_TRUE(AnyIn(CRect(rect.right - 12, rect.top + 3, rect.right - 1, rect.bottom - 3), clrText))
        << "the arrow in the right part of " << rect.Width() << " pixels";
}

TEST_P(CoolToolBarSkinsTest, HostedEditsAreFramedWhenFocused) {
    if (IsClassic())
        GTEST_SKIP() << "the Classic look leaves the frame to the control";
    // The skin paints the edit's non-client frame: a sunken edge's. A bordered edit draws
    // its one-pixel frame inside its client area and has none.
    CEdit edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "Edit", nullptr, WS_CHILD | WS_VISIBLE, CRect(300, 2, 380, 22), &m_bar,
                              41060));
    COXToolbarSkin* pSkin = m_pApp->GetCurrentSkin()->GetToolbarSkin();
    ::SetCursorPos(0, 0);
    m_pFrame->SetFocus();
    pSkin->DrawEditBorder(&edit);
    CWindowDC dc(&edit);
    // Through the window DC, column 0 is the outer ring of the non-client frame and column 1 is
    // already the edit's window-coloured interior.
    EXPECT_NE(Describe(XP()->GetHighlightBorderColor()), Describe(dc.GetPixel(0, 10)));
    EXPECT_EQ(Describe(::GetSysColor(COLOR_WINDOW)), Describe(dc.GetPixel(1, 10)));
    edit.SetFocus();
    pSkin->DrawEditBorder(&edit);
    EXPECT_EQ(Describe(XP()->GetHighlightBorderColor()), Describe(dc.GetPixel(0, 10)));
    edit.DestroyWindow();
}

TEST_P(CoolToolBarSkinsTest, HostedComboBoxesAreHighlightedWhenFocused) {
    if (IsClassic())
        GTEST_SKIP() << "the Classic look leaves the combo box to the control";
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(300, 1, 400, 120), &m_bar, 41061));
    COXToolbarSkin* pSkin = m_pApp->GetCurrentSkin()->GetToolbarSkin();
    ::SetCursorPos(0, 0);
    m_pFrame->SetFocus();
    CRect rect;
    // Sampled one pixel inside the client area's left edge, at half height.
    combo.GetClientRect(&rect);
    // The frame of the edit field, left of the drop-down button.
    const CPoint ptField(rect.left + 1, rect.top + rect.Height() / 2);
    pSkin->DrawComboBox(&combo);
    CClientDC dc(&combo);
    EXPECT_NE(Describe(XP()->GetHighlightBorderColor()), Describe(dc.GetPixel(ptField.x, ptField.y)));
    combo.SetFocus();
    pSkin->DrawComboBox(&combo);
    EXPECT_EQ(Describe(XP()->GetHighlightBorderColor()), Describe(dc.GetPixel(ptField.x, ptField.y)));
    combo.DestroyWindow();
}

// A docked 2003 bar stands on the dock area's band; its body has the bar's gradient and
// rounded corners that show the band.
TEST_P(CoolToolBarSkinsTest, The2003BodyLiesOnTheDockArea) {
    if (Look() != "Office 2003")
        GTEST_SKIP() << "a 2003 rule";
    m_bar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    // The 2003 dock look applies only to a docked bar, so the bar and the frame both enable
    // docking before the bar is docked. WM_NCPAINT with 1 repaints the whole non-client area.
    m_pFrame->DockControlBar(&m_bar);
    m_pFrame->RecalcLayout();
    m_bar.SendMessage(WM_NCPAINT, 1, 0);
    CWindowDC dc(&m_bar);
    CRect rectWindow;
    m_bar.GetWindowRect(&rectWindow);
    // Pixel (2,2) is in the rounded corner and should match the band pixel just above it, while
    // (3,2) is already the body's light gradient colour.
    const COLORREF clrCorner = dc.GetPixel(2, 2);
    EXPECT_EQ(Describe(dc.GetPixel(2, 1)), Describe(clrCorner)) << "the corner shows the band above it";
    EXPECT_NE(Describe(dc.GetPixel(3, 2)), Describe(clrCorner)) << "beside it the body's gradient";
    EXPECT_EQ(Describe(Skin2003()->GetToolbarGradientLightColor()), Describe(dc.GetPixel(3, 2)));
}

TEST_P(CoolToolBarSkinsTest, AWideClassicSeparatorDrawsNothing) {
    if (!IsClassic())
        GTEST_SKIP() << "a Classic rule";
    CClientDC dcBar(&m_bar);
    CDC dc;
    dc.CreateCompatibleDC(&dcBar);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dcBar, 40, 30);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    constexpr COLORREF kPaper = RGB(1, 2, 3);
    COXToolbarSkin* pSkin = m_pApp->GetCurrentSkin()->GetToolbarSkin();
    // A separator 8 pixels wide is drawn and one 9 wide is not. Both are sampled at x = nWidth / 2
    // - 1, which is 3 in each case, on row 10.
    for (int nWidth : {8, 9}) {
        dc.FillSolidRect(0, 0, 40, 30, kPaper);
        pSkin->DrawSeparator(&dc, CRect(0, 0, nWidth, 22), &m_bar);
        const bool bDrawn = dc.GetPixel(nWidth / 2 - 1, 10) != kPaper;
        EXPECT_EQ(nWidth <= 8, bDrawn) << nWidth;
    }
    dc.SelectObject(pOld);
}

INSTANTIATE_TEST_SUITE_P(Looks, CoolToolBarSkinsTest, ::testing::Values("Classic", "Office XP", "Office 2003"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

}  // namespace
