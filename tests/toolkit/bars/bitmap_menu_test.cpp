/*
 * Tests the bitmap menu and the popup window that shows it. The areas covered are the shared
 * classic skin, the popup window class, building a menu tree from a byte stream of item records,
 * refusing damaged streams, placing popups beside bars, popup sizing, insert marks, customize
 * context menus, press-and-hold dragging, and OLE drag and drop over the popup. Small helpers
 * build record streams or record what the menu is asked to draw and which drag messages the popup
 * gets. Each popup fixture destroys its window and pumps messages before the next test. The drag
 * fixture starts OLE before making any window and stops it after they are gone.
 */
#include "toolkit/bars/bitmap_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "toolkit/bars/bitmap_menu_organizer.h"

namespace {

// Builds item streams record by record.
class StreamBuilder {
public:
    // Each record is a four-byte ID, the text with its terminating NUL, five zero bytes and a
    // four-byte follow word. An ID of 0xFFFFFFFF opens a popup whose items come next. A follow
    // word of 1 means another record follows at this level, and 0 closes the level.
    StreamBuilder& Item(UINT nID, const char* pszText, UINT nFollow) {
        Word(nID);
        m_bytes.insert(m_bytes.end(), pszText, pszText + std::strlen(pszText) + 1);
        m_bytes.insert(m_bytes.end(), 5, 0);
        Word(nFollow);
        return *this;
    }
    // Writes the low byte first: 101 becomes 0x65 0 0 0, and 0xFFFFFFFF becomes four 0xFF bytes.
    void Word(UINT n) {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<BYTE>(n >> (8 * i)));
    }
    std::vector<BYTE> m_bytes;
};

CString ItemString(CMenu& menu, int nPosition) {
    CString str;
    menu.GetMenuString(static_cast<UINT>(nPosition), str, MF_BYPOSITION);
    return str;
}

// A menu that records where the skin was asked to draw insert lines.
class RecordingMenu : public COXBitmapMenu {
public:
    // Records the rectangle and side instead of drawing, so a test can compare them with item
    // rectangles.
    void DrawInsertLine(CDC*, CRect* pRect, BOOL bBefore) override { m_lines.push_back({*pRect, bBefore}); }
    void OnBeginDragItem(int nIndex) override {
        m_dragged.push_back(nIndex);
        // Passes the call on so the drag still starts as in a plain bitmap menu.
        COXBitmapMenu::OnBeginDragItem(nIndex);
    }
    std::vector<int> m_dragged;
    struct Line {
        CRect rect;
        BOOL bBefore;
    };
    std::vector<Line> m_lines;
};

TEST(BitmapMenuTest, TheSharedClassicSkinOutlivesAnyOneMenu) {
    COXBitmapMenu first;
    // The pointer is taken while the first menu lives and is compared after the second is
    // destroyed.
    COXMenuSkin* pSkin = COXBitmapMenu::GetMenuSkin();
    {
        COXBitmapMenu second;
        second.CreatePopupMenu();
    }
    // Open popups keep painting with the skin they were given while another menu goes.
    EXPECT_EQ(COXBitmapMenu::GetMenuSkin(), pSkin);
    EXPECT_EQ(pSkin->GetDimensions()->m_nSeparatorHeight, 8);
}

TEST(BitmapMenuTest, TheProgramsPopupClassPaintsItsOwnShadow) {
    COXBitmapMenu menu;
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    // The menu's popup class is looked up under the system name for menu windows in this module's
    // instance.
    ASSERT_TRUE(::GetClassInfoEx(AfxGetInstanceHandle(), "#32768", &wc));
    EXPECT_EQ(wc.style & CS_DROPSHADOW, 0u) << "the system's shadow is left to the skins";
    EXPECT_NE(wc.style & CS_SAVEBITS, 0u);
}

TEST(BitmapMenuTest, AnItemStreamBuildsTheMenuTree) {
    COXBitmapMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "&Open");
    // Traced: Tools opens a popup, and Cut, a separator (ID 0, empty text) and 41501 go into it.
    // The follow word 0 on 41501 closes Tools. Last then ends the top level, giving Tools, Last
    // and the old Open.
    const auto stream = StreamBuilder()
                            .Item(0xFFFFFFFF, "&Tools", 1)
                            .Item(101, "Cut", 1)
                            .Item(0, "", 1)
                            .Item(41501, "", 0)
                            .Item(102, "Last", 0)
                            .m_bytes;
    // Position 0 puts the new items ahead of the existing Open item.
    ASSERT_TRUE(menu.InsertItems(stream.data(), static_cast<UINT>(stream.size()), &menu, 0));
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    CMenu* pTools = menu.GetSubMenu(0);
    ASSERT_NE(pTools, nullptr);
    EXPECT_EQ(ItemString(menu, 0), "&Tools");
    ASSERT_EQ(pTools->GetMenuItemCount(), 3);
    EXPECT_EQ(pTools->GetMenuItemID(0), 101u);
    EXPECT_NE(pTools->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(ItemString(*pTools, 2), "Paste from the clipboard") << "an empty text takes the command's string";
    EXPECT_EQ(menu.GetMenuItemID(1), 102u);
    EXPECT_EQ(menu.GetMenuItemID(2), 100u) << "the items went in before the old one";
}

TEST(BitmapMenuTest, DamagedItemStreamsLeaveTheMenuAsItWas) {
    StreamBuilder deep;
    for (int i = 0; i < 100; ++i)
        deep.Item(0xFFFFFFFF, "nest", 1);
    deep.Item(5, "bottom", 0);
    StreamBuilder many;
    for (int i = 0; i < 1500; ++i)
        many.Item(200 + static_cast<UINT>(i), "x", 1);
    many.Item(7, "end", 0);
    auto truncated = StreamBuilder().Item(101, "Cut", 1).Item(102, "Copy", 0).m_bytes;
    // Cutting three bytes leaves the follow word of Copy incomplete.
    truncated.resize(truncated.size() - 3);
    auto noText = StreamBuilder().m_bytes;
    // ID 101 followed by text that has no terminating NUL before the data ends.
    noText.insert(noText.end(), {0x65, 0, 0, 0, 'a', 'b', 'c'});
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"no terminator", StreamBuilder().Item(101, "Cut", 1).Item(102, "Copy", 1).m_bytes},
        {"truncated", truncated},
        {"text without its end", noText},
        {"popups nested 100 deep", deep.m_bytes},
        {"too many items", many.m_bytes},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        COXBitmapMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 100, "&Open");
        // Each damaged stream must fail as a whole. The count staying at 1 shows that no partial
        // items from the failed stream were inserted.
        EXPECT_FALSE(menu.InsertItems(c.bytes.data(), static_cast<UINT>(c.bytes.size()), &menu, 0)) << c.name;
        EXPECT_EQ(menu.GetMenuItemCount(), 1) << c.name;
    }
}

TEST(BitmapMenuTest, PopupsOpenBesideAVerticalBarAndStayOnTheMonitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    // The monitor nearest the top-left corner, where most anchors lie, gives the edges the
    // expected points are built from.
    const CRect probe(10, 10, 20, 20);
    ::GetMonitorInfo(::MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST), &mi);
    const CRect monitor = mi.rcMonitor;
    const CSize size(100, 200);
    const struct {
        const char* name;
        CRect anchor;
        DWORD style;
        CPoint point;
        UINT flags;
        int direction;
    } cases[] = {
        {"right of a left bar", CRect(0, 50, 30, 70), CBRS_ALIGN_LEFT, CPoint(30, 51), 0, 2},
        {"left when the right has no room", CRect(monitor.right - 30, 50, monitor.right, 70), CBRS_ALIGN_RIGHT,
         CPoint(monitor.right - 30, 51), TPM_RIGHTALIGN, 4},
        {"moved up at the bottom", CRect(0, monitor.bottom - 40, 30, monitor.bottom - 20), CBRS_ALIGN_LEFT,
         CPoint(30, monitor.bottom - 200 - 1), 0, 2},
        {"below a top bar", CRect(40, 0, 80, 22), CBRS_ALIGN_TOP, CPoint(40, 21), 0, 1},
        {"above at the bottom", CRect(40, monitor.bottom - 22, 80, monitor.bottom), CBRS_ALIGN_BOTTOM,
         CPoint(40, monitor.bottom - 21), TPM_BOTTOMALIGN, 8},
    };
    for (const auto& c : cases) {
        CPoint point;
        UINT nFlags = 0;
        int nDirection = 0;
        // The outputs are zeroed first so each case shows only what this call set.
        COXBitmapMenu::CalcPopupPosition(size, c.anchor, c.style, point, nFlags, nDirection);
        EXPECT_EQ(point, c.point) << c.name;
        EXPECT_EQ(nFlags, c.flags) << c.name;
        EXPECT_EQ(nDirection, c.direction) << c.name;
    }
}

class PopupWndTest : public ::testing::Test {
protected:
    void TearDown() override {
        m_popup.DestroyWindow();
        corvale::user::PumpUntil([] { return false; }, 100);
    }
    COXBitmapMenuPopupWnd m_popup;
};

TEST_F(PopupWndTest, AnEmptyMenuStillGetsABody) {
    COXBitmapMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(m_popup.TrackMenu(&menu, TPM_LEFTALIGN, 100, 100));
    CRect client, window;
    m_popup.GetClientRect(&client);
    m_popup.GetWindowRect(&window);
    // An empty menu still gets a body 18 high, so the window has something to show.
    EXPECT_EQ(client.Height(), 18);
    // The body is 50 wide; the window grows by its frame on both sides once more.
    EXPECT_EQ(client.Width() - 50, window.Width() - client.Width());
    // With TPM_LEFTALIGN the window's top-left is the tracked point itself.
    EXPECT_EQ(window.TopLeft(), CPoint(100, 100));
    bool bThrown = false;
    try {
        m_popup.GetItemRect(0);
    } catch (CInvalidArgException* e) {
        e->Delete();
        bThrown = true;
    }
    EXPECT_TRUE(bThrown) << "a position without an item";
}

TEST_F(PopupWndTest, AnInsertMarkAtTheEndDrawsAfterTheLastItem) {
    RecordingMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "&Open");
    menu.AppendMenu(MF_STRING, 101, "&Save");
    COXBitmapMenuOrganizer organizer;
    // The organizer converts the items before tracking, as in the other popup tests.
    organizer.ConvertMenu(&menu, FALSE);
    ASSERT_TRUE(m_popup.TrackMenu(&menu, TPM_LEFTALIGN, 100, 100));
    // Index 2 is one past the last of the two items.
    menu.SetInsertMark(2);
    // Cleared after setting the mark so only lines from the forced repaint below are counted.
    menu.m_lines.clear();
    m_popup.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(menu.m_lines.size(), 1u);
    // A mark past the end is drawn on the last item's rectangle with bBefore FALSE, while a mark
    // at 1 is drawn on the same rectangle before it.
    EXPECT_EQ(menu.m_lines[0].rect, m_popup.GetItemRect(1));
    EXPECT_FALSE(menu.m_lines[0].bBefore) << "the mark lies below the last item";

    menu.SetInsertMark(1);
    menu.m_lines.clear();
    m_popup.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(menu.m_lines.size(), 1u);
    EXPECT_EQ(menu.m_lines[0].rect, m_popup.GetItemRect(1));
    EXPECT_TRUE(menu.m_lines[0].bBefore);
}

TEST_F(PopupWndTest, RecentFilesGetNoContextMenu) {
    corvale::user::ResetAnswers();
    COXBitmapMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 0xE110, "1 first.qxm");
    menu.AppendMenu(MF_STRING, 0xE11F, "16 last.qxm");
    menu.AppendMenu(MF_STRING, 0xE120, "Other");
    ASSERT_TRUE(m_popup.TrackMenu(&menu, TPM_LEFTALIGN, 100, 100));
    // One queued answer closes the single context menu that is expected, without a user.
    // ModalRecords then shows how many modal menus were opened.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {0, ""});
    menu.ShowCustomizeContextMenu(0, 10, 10);
    menu.ShowCustomizeContextMenu(1, 10, 10);
    EXPECT_TRUE(corvale::user::ModalRecords().empty()) << "no menu for the recent files";
    menu.ShowCustomizeContextMenu(2, 10, 10);
    EXPECT_EQ(corvale::user::ModalRecords().size(), 1u);
    // Clears answers and records so later tests start with none.
    corvale::user::ResetAnswers();
}

}  // namespace

namespace {

TEST_F(PopupWndTest, APressHeldOnAnItemStartsADrag) {
    // On the virtual clock, the drag delay passes only when Advance is called, so the test can
    // check the state before and after it.
    corvale::clock::UseVirtualClock(true);
    RecordingMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 100, "&Open");
    menu.AppendMenu(MF_STRING, 101, "&Save");
    COXBitmapMenuOrganizer organizer;
    organizer.ConvertMenu(&menu, FALSE);
    ASSERT_TRUE(m_popup.TrackMenu(&menu, TPM_LEFTALIGN, 100, 100));
    const CRect item = m_popup.GetItemRect(1);
    const POINT screen = corvale::user::ScreenPointOf(m_popup.m_hWnd, item.CenterPoint());
    corvale::user::InjectMouseMove(screen);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, screen);
    // Pumps until the injected press has been handled, waiting at most 1000 ms.
    corvale::user::PumpUntil([&] { return menu.GetSelectedItem() == 1; }, 1000);
    EXPECT_EQ(menu.GetSelectedItem(), 1) << "the press selects the item";
    EXPECT_TRUE(menu.m_dragged.empty()) << "no drag before the delay";
    corvale::clock::Advance(OXBITMAPMENU_DRAGDELAY);
    corvale::user::PumpUntil([&] { return !menu.m_dragged.empty(); }, 1000);
    EXPECT_EQ(menu.m_dragged, std::vector<int>{1});
    // Releasing and pumping ends the drag before the clock and input state go back to normal.
    corvale::user::InjectMouseButton(WM_LBUTTONUP, screen);
    corvale::user::PumpUntil([] { return false; }, 50);
    corvale::user::ResetInputState();
    corvale::clock::UseVirtualClock(false);
}

}  // namespace

namespace {

HGLOBAL TextBlock(const char* pszText) {
    const SIZE_T nSize = std::strlen(pszText) + 1;
    // A moveable block has to be locked to get a pointer, and it is unlocked before being handed
    // on.
    HGLOBAL hBlock = ::GlobalAlloc(GMEM_MOVEABLE, nSize);
    std::memcpy(::GlobalLock(hBlock), pszText, nSize);
    ::GlobalUnlock(hBlock);
    return hBlock;
}

// A popup window that records the drag messages it receives.
class DragRecordingPopup : public COXBitmapMenuPopupWnd {
public:
    std::vector<UINT> m_messages;
    bool Saw(UINT nMessage) const {
        return std::find(m_messages.begin(), m_messages.end(), nMessage) != m_messages.end();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Every message numbered between the two bounds is recorded, then passed on so the popup
        // still handles it.
        if (message >= SHBDTM_DRAGENTER && message <= SHBDSM_QUERYCONTINUEDRAG)
            m_messages.push_back(message);
        return COXBitmapMenuPopupWnd::WindowProc(message, wParam, lParam);
    }
};

class MenuDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drag and drop and drop-target registration need OLE, so it starts before any window is
        // made.
        ASSERT_TRUE(AfxOleInit());
        corvale::user::ResetInputState();
        // The mouse presses and moves over a window wherever the drag goes.
        ASSERT_TRUE(m_desk.CreateEx(0, AfxRegisterWndClass(0), "desk", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr));
        // Both menus get the same two items through one organizer, so either can be shown in the
        // popup.
        for (COXBitmapMenu* pMenu : {&m_menu, &m_other}) {
            ASSERT_TRUE(pMenu->CreatePopupMenu());
            pMenu->AppendMenu(MF_STRING, 100, "&Open");
            pMenu->AppendMenu(MF_STRING, 101, "&Save");
            m_organizer.ConvertMenu(pMenu, FALSE);
        }
    }
    void TearDown() override {
        m_popup.DestroyWindow();
        m_desk.DestroyWindow();
        corvale::user::ResetInputState();
        corvale::user::PumpUntil([] { return false; }, 100);
        // OLE stops only after the windows that registered targets are destroyed.
        OleUninitialize();
    }
    // Drags text from beside the popup across its second item and lets go at pEnd (on the
    // popup when null); the effect the drag ended with.
    DROPEFFECT DragAcrossThePopup(COleDropSource* pSource = nullptr, const POINT* pEnd = nullptr) {
        m_popup.m_messages.clear();
        // The drag starts 60 pixels left of the second item and moves onto it, then two pixels
        // further. The extra move makes the target get a drag-over after the enter.
        const POINT item = corvale::user::ScreenPointOf(m_popup.m_hWnd, m_popup.GetItemRect(1).CenterPoint());
        const POINT start{item.x - 60, item.y};
        corvale::user::InjectMouseMove(start);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, start);
        corvale::user::PumpUntil([] { return false; }, 100);
        corvale::user::InjectMouseMove(item);
        corvale::user::InjectMouseMove(POINT{item.x + 2, item.y + 1});
        const POINT end = pEnd != nullptr ? *pEnd : POINT{item.x + 2, item.y + 1};
        // The moves and the release are queued before DoDragDrop, whose own loop reads them.
        corvale::user::InjectMouseMove(end);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, end);
        COleDataSource data;
        data.CacheGlobalData(CF_TEXT, TextBlock("item"));
        // An empty start rectangle makes the drag begin at once rather than waiting for the mouse
        // to leave it.
        const CRect rectStartAtOnce(0, 0, 0, 0);
        return data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &rectStartAtOnce, pSource);
    }

    CWnd m_desk;
    COXBitmapMenuOrganizer m_organizer;
    COXBitmapMenu m_menu;
    COXBitmapMenu m_other;
    DragRecordingPopup m_popup;
};

TEST_F(MenuDragTest, TheShownMenuTakesDragsOverItsWindowAndRefusesThem) {
    ASSERT_TRUE(m_popup.TrackMenu(&m_menu, TPM_LEFTALIGN, 300, 200));
    m_menu.SetInsertMark(1);
    // The shown menu takes the drag but answers with no effect.
    EXPECT_EQ(DragAcrossThePopup(), DROPEFFECT_NONE);
    EXPECT_TRUE(m_popup.Saw(SHBDTM_DRAGENTER)) << "the menu's drop target is registered on its window";
    EXPECT_TRUE(m_popup.Saw(SHBDTM_DRAGOVER));
    // The release lies on the popup, yet the mark is gone by the time DoDragDrop returns.
    EXPECT_EQ(m_menu.GetInsertMark(), -1) << "a drag that leaves takes the insert mark away";

    // Hidden, the window no longer takes drops for the menu; showing another menu in it
    // registers that menu's target instead.
    m_popup.HideMenu();
    DragAcrossThePopup();
    // Once the menu is hidden, the popup gets no drag-enter messages.
    EXPECT_FALSE(m_popup.Saw(SHBDTM_DRAGENTER));
    ASSERT_TRUE(m_popup.TrackMenu(&m_other, TPM_LEFTALIGN, 300, 200));
    EXPECT_EQ(DragAcrossThePopup(), DROPEFFECT_NONE);
    EXPECT_TRUE(m_popup.Saw(SHBDTM_DRAGENTER)) << "the second menu's target";
}

TEST_F(MenuDragTest, OutsideCustomizationTheMenuLeavesDropsToTheDefaults) {
    ASSERT_TRUE(m_popup.TrackMenu(&m_menu, TPM_LEFTALIGN, 300, 200));
    // With customize mode off, all four drop messages return 0, and the insert mark set before
    // them stays.
    m_menu.SetCustomizeMode(FALSE);
    m_menu.SetInsertMark(1);
    SHBDROPTARGETACTION action{};
    action.pWnd = &m_popup;
    for (UINT nMessage : {SHBDTM_DRAGENTER, SHBDTM_DRAGOVER, SHBDTM_DRAGLEAVE, SHBDTM_DROP})
        EXPECT_EQ(m_popup.SendMessage(nMessage, 0, reinterpret_cast<LPARAM>(&action)), 0) << nMessage;
    EXPECT_EQ(m_menu.GetInsertMark(), 1) << "a leave outside customization changes nothing";
}

TEST_F(MenuDragTest, AnItemsDragAsksThePopupThatShowsTheMenu) {
    // Before the menu is tracked, its drag source has no owner window.
    EXPECT_EQ(m_menu.GetDragSource()->GetOwnerWnd(), nullptr) << "not shown: nobody to ask";
    ASSERT_TRUE(m_popup.TrackMenu(&m_menu, TPM_LEFTALIGN, 300, 200));
    COXSHBDropSource* pSource = m_menu.GetDragSource();
    EXPECT_EQ(pSource->GetOwnerWnd(), &m_popup);
    const POINT away{20, 20};
    // The drag ends at (20,20) on the desk, away from the popup, and the menu's drag source is
    // passed in. The source's feedback and continue questions are then sent to the owning popup.
    DragAcrossThePopup(pSource, &away);
    EXPECT_TRUE(m_popup.Saw(SHBDSM_QUERYCONTINUEDRAG)) << "the source's questions reach the popup";
    EXPECT_TRUE(m_popup.Saw(SHBDSM_GIVEFEEDBACK));
    // The menu's tooltip object is made without a window of its own.
    EXPECT_EQ(m_menu.GetToolTipCtrl().GetSafeHwnd(), nullptr);
}

}  // namespace
