// The toolbar's rearranging side: moving buttons, the insert mark, custom draw and
// saving the buttons in the registry.
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/toolbar.h"
#include "platform/controls/toolbar_customize.h"
#include "platform/registry/api.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ToolbarCustomizeTest : public ControlTest {
protected:
    // Creates a toolbar with id 0xE800 and a zero rectangle and adds five buttons, commands 100,
    // 101 (a check button), a separator, 102 and 103, all without text. Most tests compare against
    // this starting order, {100, 101, 0, 102, 103}.
    HWND Bar(DWORD style = TBSTYLE_FLAT) {
        HWND bar = Create(TOOLBARCLASSNAME, "", style, RECT{0, 0, 0, 0}, 0xE800);
        // The struct size has to be set before TB_ADDBUTTONS, since the bar reads the button array
        // with it.
        SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBBUTTON buttons[] = {
            {0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {1, 101, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, -1},
            {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},
            {2, 102, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {3, 103, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
        };
        SendMessageA(bar, TB_ADDBUTTONS, 5, reinterpret_cast<LPARAM>(buttons));
        return bar;
    }
    // Reads idCommand of every button in display order; separators report 0.
    static std::vector<int> Commands(HWND bar) {
        std::vector<int> commands;
        int count = static_cast<int>(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            TBBUTTON b{};
            SendMessageA(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
            commands.push_back(b.idCommand);
        }
        return commands;
    }
};

TEST_F(ToolbarCustomizeTest, MoveButtonShiftsTheButtonsBetween) {
    struct Case {
        int from;
        int to;
        std::vector<int> expected;
    };
    // TB_MOVEBUTTON takes the button out and inserts it at the new index of the shorter list:
    // moving 0 to 3 lifts 100 out of {100,101,0,102,103} and puts it before 103. Moving 2 to 2
    // changes nothing but still succeeds.
    const Case cases[] = {
        {0, 3, {101, 0, 102, 100, 103}},
        {4, 0, {103, 100, 101, 0, 102}},
        {1, 2, {100, 0, 101, 102, 103}},
        {2, 2, {100, 101, 0, 102, 103}},
    };
    for (const Case& c : cases) {
        HWND bar = Bar();
        EXPECT_TRUE(SendMessageA(bar, TB_MOVEBUTTON, static_cast<WPARAM>(c.from), c.to));
        EXPECT_EQ(Commands(bar), c.expected) << c.from << " -> " << c.to;
        DestroyWindow(bar);
    }
    HWND bar = Bar();
    // With five buttons, index 5 is past the end both as source and as target; both are refused
    // and the order stays as it was.
    EXPECT_FALSE(SendMessageA(bar, TB_MOVEBUTTON, 5, 0)) << "no such button";
    EXPECT_FALSE(SendMessageA(bar, TB_MOVEBUTTON, 0, 5)) << "no such place";
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
}

TEST_F(ToolbarCustomizeTest, MovedButtonsAreLaidOutAgain) {
    HWND bar = Bar();
    RECT firstBefore = ToolbarItemRect(bar, 0);
    // The test sends no Pump after the move, so the layout has to be recomputed during
    // TB_MOVEBUTTON itself: 101 takes the first place and 100 lands right of index 3.
    SendMessageA(bar, TB_MOVEBUTTON, 0, 4);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 100, 0), 4);
    EXPECT_EQ(ToolbarItemRect(bar, 0).left, firstBefore.left) << "the next button takes the first place";
    EXPECT_GT(ToolbarItemRect(bar, 4).left, ToolbarItemRect(bar, 3).left);
}

TEST_F(ToolbarCustomizeTest, InsertMarkIsKeptAndClearedWithMinusOne) {
    HWND bar = Bar();
    TBINSERTMARK mark{};
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, -1) << "none at first";
    // The fields are the button index and the side; TBIMHT_AFTER puts the mark after button 3.
    TBINSERTMARK set{3, TBIMHT_AFTER};
    SendMessageA(bar, TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&set));
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, 3);
    EXPECT_EQ(mark.dwFlags, static_cast<DWORD>(TBIMHT_AFTER));
    TBINSERTMARK none{-1, 0};
    SendMessageA(bar, TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, -1);
    // Index 9 names no button among the five, so the bar keeps no mark and reads back -1.
    TBINSERTMARK outside{9, 0};
    SendMessageA(bar, TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&outside));
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, -1) << "a mark on no button shows none";
}

TEST_F(ToolbarCustomizeTest, InsertMarkHitTestNamesTheSideOfTheNearestButton) {
    HWND bar = Bar();
    // The cases probe row y across button 3. Points near its left or right edge lie on a mark
    // before or after it. Points just left or right of its middle return FALSE but still name
    // button 3 and the nearer side. A point 30 pixels past the last button names button 4 with
    // TBIMHT_AFTER and TBIMHT_BACKGROUND.
    RECT r = ToolbarItemRect(bar, 3);
    int y = (r.top + r.bottom) / 2;
    struct Case {
        POINT p;
        BOOL onMark;
        int button;
        DWORD flags;
    };
    const Case cases[] = {
        {{r.left + 1, y}, TRUE, 3, 0},
        {{r.right - 2, y}, TRUE, 3, TBIMHT_AFTER},
        {{(r.left + r.right) / 2 - 1, y}, FALSE, 3, 0},
        {{(r.left + r.right) / 2 + 1, y}, FALSE, 3, TBIMHT_AFTER},
        {{ToolbarItemRect(bar, 4).right + 30, y}, FALSE, 4, TBIMHT_AFTER | TBIMHT_BACKGROUND},
    };
    for (const Case& c : cases) {
        POINT p = c.p;
        TBINSERTMARK mark{};
        // The point goes in wParam and the found mark comes back through lParam; the result says
        // whether the point lies on a mark.
        EXPECT_EQ(SendMessageA(bar, TB_INSERTMARKHITTEST, reinterpret_cast<WPARAM>(&p), reinterpret_cast<LPARAM>(&mark)),
                  c.onMark)
            << p.x;
        EXPECT_EQ(mark.iButton, c.button) << p.x;
        EXPECT_EQ(mark.dwFlags, c.flags) << p.x;
    }
}

TEST_F(ToolbarCustomizeTest, InsertMarkIsDrawnInItsColourAtTheButtonsEdge) {
    HWND bar = Bar();
    // By default the mark takes the button text colour.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, TB_GETINSERTMARKCOLOR, 0, 0)), GetSysColor(COLOR_BTNTEXT));
    SendMessageA(bar, TB_SETINSERTMARKCOLOR, 0, RGB(255, 0, 0));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, TB_GETINSERTMARKCOLOR, 0, 0)), RGB(255, 0, 0));
    TBINSERTMARK set{3, TBIMHT_AFTER};
    SendMessageA(bar, TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&set));
    // UpdateWindow paints the mark at once; with TBIMHT_AFTER it sits in the column at r.right,
    // just past button 3, and not at its left edge.
    UpdateWindow(bar);
    RECT r = ToolbarItemRect(bar, 3);
    HDC dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, r.right, (r.top + r.bottom) / 2), RGB(255, 0, 0));
    EXPECT_NE(GetPixel(dc, r.left, (r.top + r.bottom) / 2), RGB(255, 0, 0)) << "not before the button";
    ReleaseDC(bar, dc);
}

// Records the custom-draw stages the parent is asked about and answers from a table.
struct DrawRecorder {
    // One recorded question: the draw stage, dwItemSpec (the button's command) and the item state;
    // == is defaulted so whole sequences compare.
    struct Stage {
        DWORD stage;
        DWORD_PTR item;
        UINT state;
        bool operator==(const Stage&) const = default;
    };
    std::vector<Stage> stages;
    // The answers given at CDDS_PREPAINT and CDDS_ITEMPREPAINT; itemText left at CLR_NONE keeps
    // the bar's own text colour.
    LRESULT prePaint = CDRF_DODEFAULT;
    LRESULT itemPrePaint = CDRF_DODEFAULT;
    COLORREF itemText = CLR_NONE;

    // Answers only NM_CUSTOMDRAW, recording every stage; stages other than the two pre-paints get
    // 0.
    bool Handle(UINT msg, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != NM_CUSTOMDRAW)
            return false;
        auto* draw = reinterpret_cast<NMTBCUSTOMDRAW*>(lParam);
        stages.push_back({draw->nmcd.dwDrawStage, draw->nmcd.dwItemSpec, draw->nmcd.uItemState});
        *result = 0;
        if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
            *result = prePaint;
        if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            *result = itemPrePaint;
            if (itemText != CLR_NONE)
                draw->clrText = itemText;
        }
        return true;
    }
};

class ToolbarCustomDrawTest : public ToolbarCustomizeTest {
protected:
    void SetUp() override {
        ToolbarCustomizeTest::SetUp();
        // The handler captures this, so the recorder lives as long as the fixture and every test
        // reads m_recorder.
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            return m_recorder.Handle(msg, lParam, result);
        };
    }
    // Paints the bar now into its own DC.
    void PaintNow(HWND bar) {
        // Pumping first lets the paints left from creation run before the record is cleared; the
        // invalidation with erase and UpdateWindow then paint once at once, so the record holds a
        // single paint.
        Pump();
        m_recorder.stages.clear();
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
    }
    DrawRecorder m_recorder;
};

TEST_F(ToolbarCustomDrawTest, WithoutAnItemRequestOnlyThePrePaintIsAsked) {
    HWND bar = Bar();
    PaintNow(bar);
    // With CDRF_DODEFAULT at pre-paint the bar asks nothing per item.
    ASSERT_EQ(m_recorder.stages.size(), 1u);
    EXPECT_EQ(m_recorder.stages[0].stage, static_cast<DWORD>(CDDS_PREPAINT));
}

TEST_F(ToolbarCustomDrawTest, ItemStagesComeForEachButtonButNotForSeparators) {
    HWND bar = Bar();
    // 101 is checked and 103 disabled, so their stages carry CDIS_CHECKED and CDIS_DISABLED; the
    // separator (command 0) gets no item stages. Asking for post-paint at both levels adds the
    // item post-paints and the final CDDS_POSTPAINT.
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    SendMessageA(bar, TB_ENABLEBUTTON, 103, FALSE);
    m_recorder.prePaint = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    m_recorder.itemPrePaint = CDRF_NOTIFYPOSTPAINT;
    PaintNow(bar);
    using S = DrawRecorder::Stage;
    std::vector<S> expected{
        {CDDS_PREPAINT, 0, 0},
        {CDDS_ITEMPREPAINT, 100, 0},           {CDDS_ITEMPOSTPAINT, 100, 0},
        {CDDS_ITEMPREPAINT, 101, CDIS_CHECKED}, {CDDS_ITEMPOSTPAINT, 101, CDIS_CHECKED},
        {CDDS_ITEMPREPAINT, 102, 0},           {CDDS_ITEMPOSTPAINT, 102, 0},
        {CDDS_ITEMPREPAINT, 103, CDIS_DISABLED}, {CDDS_ITEMPOSTPAINT, 103, CDIS_DISABLED},
        {CDDS_POSTPAINT, 0, 0},
    };
    EXPECT_EQ(m_recorder.stages, expected);
}

TEST_F(ToolbarCustomDrawTest, SkipDefaultAtPrePaintLeavesTheWholeBarToTheOwner) {
    HWND bar = Bar();
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    // The client area is filled blue through a DC before painting; pixels left blue afterwards
    // show that the bar drew nothing there.
    HDC dc = GetDC(bar);
    RECT client{};
    GetClientRect(bar, &client);
    HBRUSH marker = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &client, marker);
    // CDRF_NOTIFYITEMDRAW is also set, yet with CDRF_SKIPDEFAULT the bar asks about no item.
    m_recorder.prePaint = CDRF_SKIPDEFAULT | CDRF_NOTIFYITEMDRAW;
    PaintNow(bar);
    RECT checked = ToolbarItemRect(bar, 1);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 255)) << "no background painted";
    EXPECT_EQ(GetPixel(dc, (checked.left + checked.right) / 2, checked.top + 2), RGB(0, 0, 255)) << "no button painted";
    ASSERT_EQ(m_recorder.stages.size(), 1u) << "and no item asked about";
    m_recorder.prePaint = CDRF_DODEFAULT;
    PaintNow(bar);
    EXPECT_EQ(GetPixel(dc, 5, 5), GetSysColor(COLOR_BTNFACE)) << "by default the bar paints its face";
    ReleaseDC(bar, dc);
    DeleteObject(marker);
}

TEST_F(ToolbarCustomDrawTest, SkipDefaultForAnItemLeavesOnlyThatButtonUndrawn) {
    HWND bar = Bar();
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    SendMessageA(bar, TB_CHECKBUTTON, 100, TRUE);
    m_recorder.prePaint = CDRF_NOTIFYITEMDRAW;
    m_recorder.itemPrePaint = CDRF_SKIPDEFAULT;
    PaintNow(bar);
    HDC dc = GetDC(bar);
    // The band is a one-pixel row just inside the top of button 1, where a checked button shows
    // the checkered face.
    RECT r = ToolbarItemRect(bar, 1);
    // A checked button is painted with a checkered light face; a skipped one keeps the bar
    // colour.
    const RECT band{r.left + 2, r.top + 2, r.right - 2, r.top + 3};
    // Button 1's middle keeps the plain face colour while its default drawing is skipped.
    EXPECT_EQ(GetPixel(dc, (r.left + r.right) / 2, r.top + 3), GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(IsCheckered(bar, band));
    m_recorder.itemPrePaint = CDRF_DODEFAULT;
    PaintNow(bar);
    EXPECT_TRUE(IsCheckered(bar, band));
    ReleaseDC(bar, dc);
}

TEST_F(ToolbarCustomDrawTest, NoEdgesAnswerDropsTheCheckedButtonsFrame) {
    HWND bar = Bar();
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    RECT r = ToolbarItemRect(bar, 1);
    HDC dc = GetDC(bar);
    m_recorder.prePaint = CDRF_NOTIFYITEMDRAW;
    PaintNow(bar);
    // With default item drawing the checked button has a sunken frame, so its left column is not
    // the highlight colour.
    COLORREF framed = GetPixel(dc, r.left, (r.top + r.bottom) / 2);
    EXPECT_NE(framed, GetSysColor(COLOR_BTNHIGHLIGHT)) << "a sunken edge on the left";
    // TBCDRF_NOEDGES drops the frame, so the checkered face reaches the first two columns of the
    // button.
    m_recorder.itemPrePaint = TBCDRF_NOEDGES;
    PaintNow(bar);
    // The checkered face runs to the button's left edge.
    const int middle = (r.top + r.bottom) / 2;
    EXPECT_TRUE(IsCheckered(bar, RECT{r.left, middle, r.left + 2, middle + 1}));
    ReleaseDC(bar, dc);
}

TEST_F(ToolbarCustomDrawTest, ItemTextColourComesFromTheAnswer) {
    HWND bar = Create(TOOLBARCLASSNAME, "", TBSTYLE_FLAT, RECT{0, 0, 0, 0}, 0xE800);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // TB_ADDSTRING takes a list of strings ended by an empty one and returns the index of the
    // first; the button uses it as its label, with iBitmap -1 for no image, and TB_AUTOSIZE sizes
    // the bar to it.
    int first = static_cast<int>(SendMessageA(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>("WWWW\0")));
    TBBUTTON button{-1, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first};
    SendMessageA(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    m_recorder.prePaint = CDRF_NOTIFYITEMDRAW;
    m_recorder.itemText = RGB(0, 200, 0);
    PaintNow(bar);
    RECT r = ToolbarItemRect(bar, 0);
    HDC dc = GetDC(bar);
    // The label's edges are blended with the face, so count greenish pixels.
    int green = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            // A pixel counts when its green exceeds both red and blue by more than 40; more than 5
            // such pixels show the label took the owner's colour.
            green += GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40 ? 1 : 0;
        }
    ReleaseDC(bar, dc);
    EXPECT_GT(green, 5) << "the label is drawn in the colour the owner chose";
}

class ToolbarSaveRestoreTest : public ToolbarCustomizeTest {
protected:
    // Save parameters under HKEY_CURRENT_USER; tests pass their own value names so their records
    // stay apart.
    TBSAVEPARAMSA Where(const char* value = "Buttons") {
        return TBSAVEPARAMSA{HKEY_CURRENT_USER, "Software\\Corvale Tests\\Toolbar", value};
    }
};

TEST_F(ToolbarSaveRestoreTest, RestoredBarHasTheSavedButtonsInOrder) {
    HWND bar = Bar();
    // Moving 103 to the front gives {103,100,101,0,102}; deleting index 3 then drops the
    // separator, leaving {103,100,101,102}.
    SendMessageA(bar, TB_MOVEBUTTON, 4, 0);
    SendMessageA(bar, TB_DELETEBUTTON, 3, 0);
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    TBSAVEPARAMSA where = Where();
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&where)));
    DestroyWindow(bar);

    // A new bar starts with the five default buttons; the restore has to replace them with the
    // saved four, the checked state of 101, and 103's bitmap 3 and style.
    HWND fresh = Bar();
    ASSERT_TRUE(SendMessageA(fresh, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
    EXPECT_EQ(Commands(fresh), (std::vector<int>{103, 100, 101, 102}));
    EXPECT_TRUE(SendMessageA(fresh, TB_ISBUTTONCHECKED, 101, 0));
    TBBUTTON moved{};
    SendMessageA(fresh, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&moved));
    EXPECT_EQ(moved.iBitmap, 3);
    EXPECT_EQ(moved.fsStyle, BTNS_BUTTON);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, where.pszSubKey, &key), ERROR_SUCCESS);
    DWORD type = 0;
    DWORD size = 0;
    // A null buffer asks only for the type and size of the stored value.
    EXPECT_EQ(RegQueryValueExA(key, "Buttons", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY)) << "one binary value";
    RegCloseKey(key);
}

TEST_F(ToolbarSaveRestoreTest, MissingOrDamagedValueLeavesTheBarAsItIs) {
    HWND bar = Bar();
    TBSAVEPARAMSA missing = Where("Nothing saved here");
    // A value that was never written makes the restore fail.
    EXPECT_FALSE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&missing)));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Corvale Tests\\Toolbar", &key), ERROR_SUCCESS);
    // Seven bytes cannot hold whole button records, and "Text" has the wrong type; both restores
    // must fail and leave the default order.
    const BYTE odd[7] = {1, 2, 3, 4, 5, 6, 7};
    RegSetValueExA(key, "Damaged", 0, REG_BINARY, odd, sizeof(odd));
    RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4);
    RegCloseKey(key);
    for (const char* name : {"Damaged", "Text"}) {
        TBSAVEPARAMSA where = Where(name);
        EXPECT_FALSE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where))) << name;
        EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103})) << name;
    }
    // A null lParam gives no parameters, and the save fails.
    EXPECT_FALSE(SendMessageA(bar, TB_SAVERESTORE, TRUE, 0)) << "no parameters";
}

// Saving tells the owner once for the whole and once per button; restoring does the
// same between the begin and end of an adjustment, and the owner may change a record.
TEST_F(ToolbarSaveRestoreTest, SaveAndRestoreTellTheOwnerInWindowsOrder) {
    HWND bar = Bar();
    std::vector<int> items;
    // The handler returns false, so the fixture's own handling still runs; s_notices is checked
    // below.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY)
            return false;
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TBN_SAVE) {
            auto* save = reinterpret_cast<NMTBSAVE*>(lParam);
            items.push_back(save->iItem);
            EXPECT_EQ(save->cButtons, 5);
            if (save->iItem >= 0) {
                // Each saved button record is 5 DWORDs (20 bytes) and pCurrent points at DWORDs,
                // so after button i it lies (i+1)*5 DWORDs past pData, e.g. pData + 15 for button
                // 2.
                EXPECT_EQ(save->pCurrent, save->pData + (save->iItem + 1) * 5) << "just behind the button's record";
            }
        }
        if (header->code == TBN_RESTORE) {
            auto* restore = reinterpret_cast<NMTBRESTORE*>(lParam);
            items.push_back(restore->iItem);
            // The owner changes 103's record during the restore; the last button must come back
            // with bitmap 9.
            if (restore->tbButton.idCommand == 103)
                restore->tbButton.iBitmap = 9;
        }
        return false;
    };
    TBSAVEPARAMSA where = Where("Order");
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&where)));
    EXPECT_EQ(items, (std::vector<int>{-1, 0, 1, 2, 3, 4}));
    // One TBN_SAVE for the whole, then one for each of the five buttons.
    std::vector<Notice> saved(5 + 1, Notice{WM_NOTIFY, 0xE800, TBN_SAVE});
    EXPECT_EQ(s_notices, saved) << Describe(s_notices);

    items.clear();
    s_notices.clear();
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
    EXPECT_EQ(items, (std::vector<int>{-1, 0, 1, 2, 3, 4}));
    std::vector<Notice> restored{{WM_NOTIFY, 0xE800, TBN_BEGINADJUST}};
    restored.insert(restored.end(), 6, Notice{WM_NOTIFY, 0xE800, TBN_RESTORE});
    restored.push_back({WM_NOTIFY, 0xE800, TBN_ENDADJUST});
    EXPECT_EQ(s_notices, restored) << Describe(s_notices);
    TBBUTTON last{};
    SendMessageA(bar, TB_GETBUTTON, 4, reinterpret_cast<LPARAM>(&last));
    EXPECT_EQ(last.iBitmap, 9) << "the owner's change to the record holds";

    // A non-zero answer for the whole keeps the bar as it is.
    SendMessageA(bar, TB_DELETEBUTTON, 0, 0);
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != TBN_RESTORE)
            return false;
        *result = 1;
        return true;
    };
    // Answering 1 to TBN_RESTORE (first sent for the whole) refuses the restore, so the four
    // remaining buttons stay.
    EXPECT_FALSE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 4);
}

// The owner keeps data of its own in the stream: room asked for with cbData on the first
// TBN_SAVE, a value stored at pCurrent behind each button's record; on restore it names its
// record size on the first TBN_RESTORE and reads its value back at pCurrent for each button.
TEST_F(ToolbarSaveRestoreTest, TheOwnersDataTravelsBehindEachButton) {
    HWND bar = Bar();
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != TBN_SAVE)
            return false;
        auto* save = reinterpret_cast<NMTBSAVE*>(lParam);
        if (save->iItem < 0) {
            EXPECT_EQ(save->pCurrent, save->pData);
            // 5 buttons * 20 bytes = 100 bytes of records; the owner adds 4 bytes for its header
            // and 4 per button, 124 in all.
            EXPECT_EQ(save->cbData, 5u * 20u);
            save->cbData += 4 + 5 * 4;
            *save->pCurrent++ = 0xC0FFEE;  // a header of the owner's
        } else {
            *save->pCurrent++ = static_cast<DWORD>(save->tbButton.idCommand) * 10;
        }
        return false;
    };
    TBSAVEPARAMSA where = Where("Owner");
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&where)));
    // The first button is removed, so a successful restore has to bring all five back.
    SendMessageA(bar, TB_DELETEBUTTON, 0, 0);

    std::vector<DWORD> read;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != TBN_RESTORE)
            return false;
        auto* restore = reinterpret_cast<NMTBRESTORE*>(lParam);
        if (restore->iItem < 0) {
            // The stream holds 124 bytes: the owner's 4-byte header, then 5 records of 20 + 4
            // bytes. The owner reads its header, names the 24-byte record and the count of 5, and
            // then reads one DWORD behind each record.
            EXPECT_EQ(restore->cbBytesPerRecord, 20);
            EXPECT_EQ(restore->cbData, 4u + 5u * 24u);
            read.push_back(*restore->pCurrent++);
            restore->cbBytesPerRecord += 4;
            restore->cButtons = 5;
        } else {
            read.push_back(*restore->pCurrent++);
        }
        return false;
    };
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
    // The header value first, then the per-button values in saved order, 0 for the separator.
    EXPECT_EQ(read, (std::vector<DWORD>{0xC0FFEE, 1000, 1010, 0, 1020, 1030}));
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
}

TEST_F(ToolbarSaveRestoreTest, TextsFromTheStringPoolSurviveARestore) {
    HWND bar = Create(TOOLBARCLASSNAME, "", TBSTYLE_FLAT, RECT{0, 0, 0, 0}, 0xE800);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Two strings in the pool, "Open" at first and "Save" at first + 1, used as the labels of 100
    // and 101.
    int first = static_cast<int>(SendMessageA(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Open\0Save\0")));
    TBBUTTON buttons[] = {
        {0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first},
        {1, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first + 1},
    };
    SendMessageA(bar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(bar, TB_MOVEBUTTON, 1, 0);
    TBSAVEPARAMSA where = Where("Texts");
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&where)));
    // The move after the save puts the bar back as {100,101}, so the restore has to reorder it to
    // {101,100} and 101 must keep "Save".
    SendMessageA(bar, TB_MOVEBUTTON, 1, 0);
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
    char text[32] = {};
    SendMessageA(bar, TB_GETBUTTONTEXT, 101, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Save");
    EXPECT_EQ(Commands(bar), (std::vector<int>{101, 100}));
}

}  // namespace
}  // namespace corvale::controls::testing

namespace corvale::controls::testing {
namespace {

// Runs steps against a modal dialog from inside its own loop: a hidden window gets a
// posted message once the dialog is up, and the dialog's loop delivers it.
class ModalSteps {
public:
    // Registers the window class only when it is not registered yet, so every fixture can build
    // its own instance; the popup stores this in GWLP_USERDATA for Proc to find.
    ModalSteps() {
        WNDCLASSA wc{};
        if (!GetClassInfoA(nullptr, kClass, &wc)) {
            wc.lpfnWndProc = &Proc;
            wc.lpszClassName = kClass;
            RegisterClassA(&wc);
        }
        m_hwnd = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Copying is deleted because the window holds a raw pointer to this object.
    ~ModalSteps() { DestroyWindow(m_hwnd); }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // The steps wait until Post() is called from inside the dialog's loop (the owner
    // hears of the dialog first): a message posted earlier would come before input that
    // opens it.
    void WhenPosted(std::function<void(HWND)> steps) {
        m_steps = std::move(steps);
        m_ran = false;
    }
    // Posts nothing when no steps are waiting, so calls while no test has set steps stay harmless.
    void Post() {
        if (m_steps)
            PostMessageA(m_hwnd, WM_APP, 0, 0);
    }
    bool Ran() const { return m_ran; }

private:
    static constexpr const char* kClass = "ToolbarTestModalSteps";
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        // Messages sent during CreateWindowExA arrive before the user data is set, so self can
        // still be null here.
        auto* self = reinterpret_cast<ModalSteps*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (msg != WM_APP || !self || !self->m_steps)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        // The dialog is found by the standard dialog class and its title; steps get null when it
        // is not open.
        HWND dialog = FindWindowA("#32770", "Customize Toolbar");
        self->m_ran = true;
        // The steps are moved out and cleared before they run, so a second WM_APP, or a Post made
        // while they run, cannot run them twice.
        auto steps = std::move(self->m_steps);
        self->m_steps = nullptr;
        steps(dialog);
        return 0;
    }
    HWND m_hwnd = nullptr;
    std::function<void(HWND)> m_steps;
    bool m_ran = false;
};

// Returns the strings of a list box in order, each read into a 256-character buffer.
std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

// An owner that offers six buttons for customising and records what the bar tells it.
class ToolbarDialogTest : public ToolbarCustomizeTest {
protected:
    void SetUp() override {
        ToolbarCustomizeTest::SetUp();
        // Answers every WM_NOTIFY itself and keeps each code it does not skip in m_codes.
        // TBN_GETBUTTONINFOA offers kOffered[i] as command 100 + i with image i, and leaves the
        // answer 0 past the sixth, which ends the dialog's list. Insert, delete, init and reset
        // questions take their answers from the m_ fields, so a test sets those before opening the
        // dialog.
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY)
                return false;
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            *result = 0;
            // Paint, tip and hot-item questions are not what the drags look at.
            if (header->code == NM_CUSTOMDRAW || header->code == TTN_NEEDTEXTA || header->code == TBN_HOTITEMCHANGE)
                return true;
            m_codes.push_back(header->code);
            auto* info = reinterpret_cast<NMTOOLBARA*>(lParam);
            switch (header->code) {
            case TBN_GETBUTTONINFOA:
                if (info->iItem >= 0 && info->iItem < static_cast<int>(std::size(kOffered))) {
                    info->tbButton = TBBUTTON{info->iItem, 100 + info->iItem, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
                    CopyTextOut(kOffered[info->iItem], info->pszText, info->cchText);
                    *result = TRUE;
                }
                break;
            case TBN_QUERYINSERT:
                m_queries.push_back({header->code, info->iItem, info->tbButton.idCommand});
                *result = m_allowInsert;
                break;
            case TBN_QUERYDELETE:
                m_queries.push_back({header->code, info->iItem, info->tbButton.idCommand});
                *result = m_allowDelete;
                break;
            case TBN_BEGINDRAG:
            case TBN_ENDDRAG: m_dragItems.push_back(info->iItem); break;
            case TBN_INITCUSTOMIZE:
                *result = m_initAnswer;
                // TBN_INITCUSTOMIZE comes while the dialog is set up, so the posted message is
                // delivered by the dialog's own loop once it runs.
                m_modal.Post();
                break;
            case TBN_RESET: *result = m_resetAnswer; break;
            default: break;
            }
            return true;
        };
    }
    // The codes since the last call, without the button-information questions.
    std::vector<UINT> TakeCodes(bool keepButtonInfo = false) {
        // Drops TBN_GETBUTTONINFOA unless asked to keep it, and clears the record, so each call
        // sees only what came since the last.
        std::vector<UINT> codes;
        for (UINT code : m_codes)
            if (keepButtonInfo || code != TBN_GETBUTTONINFOA)
                codes.push_back(code);
        m_codes.clear();
        return codes;
    }
    // Opens the dialog on `bar`, runs `steps` in it, and reports whether they ran.
    void Customize(HWND bar, std::function<void(HWND)> steps) {
        // TB_CUSTOMIZE runs the dialog modally and returns only once it is closed, so the steps
        // run inside it and the checks after it see the dialog gone. The ASSERT_NE leaves only the
        // lambda.
        m_modal.WhenPosted([steps = std::move(steps)](HWND dialog) {
            ASSERT_NE(dialog, nullptr) << "the Customize Toolbar dialog is open";
            steps(dialog);
        });
        SendMessageA(bar, TB_CUSTOMIZE, 0, 0);
        EXPECT_TRUE(m_modal.Ran());
        EXPECT_EQ(FindWindowA("#32770", "Customize Toolbar"), nullptr) << "closed again";
    }
    static void Select(HWND dialog, int list, int index) {
        // LB_SETCURSEL does not notify the owner, so the LBN_SELCHANGE is sent by hand to let the
        // dialog update its buttons.
        SendDlgItemMessageA(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, list)));
    }
    // Clicks a dialog button as a person would, and lets the click arrive.
    void Click(HWND dialog, int id) {
        user::ClickWindow(GetDlgItem(dialog, id));
        Pump();
    }

    struct Query {
        UINT code;
        int item;
        int command;
        bool operator==(const Query&) const = default;
    };
    // The bar holds commands 100 to 103, so "Five" (104) and "Six" (105) are what the dialog still
    // offers.
    static constexpr const char* kOffered[] = {"One", "Two", "Three", "Four", "Five", "Six"};
    std::vector<UINT> m_codes;
    std::vector<Query> m_queries;
    std::vector<int> m_dragItems;
    LRESULT m_allowInsert = TRUE;
    LRESULT m_allowDelete = TRUE;
    LRESULT m_initAnswer = 0;
    LRESULT m_resetAnswer = 0;
    ModalSteps m_modal;
};

TEST_F(ToolbarDialogTest, OpeningAndClosingTellsTheOwnerInOrder) {
    HWND bar = Bar();
    std::vector<std::string> available;
    std::vector<std::string> current;
    Customize(bar, [&](HWND dialog) {
        available = ListTexts(GetDlgItem(dialog, kCustomizeAvailableList));
        current = ListTexts(GetDlgItem(dialog, kCustomizeCurrentList));
        EXPECT_NE(user::FindChildByText(dialog, "Available toolbar buttons:"), nullptr);
        EXPECT_NE(user::FindChildByText(dialog, "Current toolbar buttons:"), nullptr);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kCustomizeHelp)));
        Click(dialog, IDCANCEL);
    });
    // "Separator" always heads the available list; the current list ends with an empty entry after
    // the last button, which lets a button be added at the end.
    EXPECT_EQ(available, (std::vector<std::string>{"Separator", "Five", "Six"})) << "what is not on the bar yet";
    EXPECT_EQ(current, (std::vector<std::string>{"One", "Two", "Separator", "Three", "Four", ""}));
    std::vector<UINT> expected{TBN_BEGINADJUST, TBN_INITCUSTOMIZE};
    // Questions for indexes 0 to 5 are answered; the seventh, for index 6, is refused.
    expected.insert(expected.end(), 7, TBN_GETBUTTONINFOA);  // six offered, then the refusal ends the list
    expected.push_back(TBN_ENDADJUST);
    EXPECT_EQ(TakeCodes(true), expected);
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103})) << "nothing changed";
}

TEST_F(ToolbarDialogTest, HelpButtonIsHiddenWhenTheOwnerAsks) {
    HWND bar = Bar();
    m_initAnswer = TBNRF_HIDEHELP;
    Customize(bar, [&](HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kCustomizeHelp)));
        Click(dialog, IDCANCEL);
    });
}

TEST_F(ToolbarDialogTest, AddPutsTheChosenButtonBeforeTheSelectedOne) {
    HWND bar = Bar();
    Customize(bar, [&](HWND dialog) {
        Select(dialog, kCustomizeAvailableList, 1);  // "Five"
        Select(dialog, kCustomizeCurrentList, 1);    // before "Two"
        // Discards the codes from opening and the selections, so only those of the two additions
        // remain.
        TakeCodes();
        Click(dialog, kCustomizeAdd);
        EXPECT_EQ(ListTexts(GetDlgItem(dialog, kCustomizeAvailableList)), (std::vector<std::string>{"Separator", "Six"}));
        Select(dialog, kCustomizeAvailableList, 0);  // a separator, at the end
        // Index 6 is the empty entry at the end, so the separator goes after 103; both queries
        // name the place and the command, 0 for a separator.
        Select(dialog, kCustomizeCurrentList, 6);
        Click(dialog, kCustomizeAdd);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 104, 101, 0, 102, 103, 0}));
    EXPECT_EQ(m_queries, (std::vector<Query>{{TBN_QUERYINSERT, 1, 104}, {TBN_QUERYINSERT, 6, 0}}));
    EXPECT_EQ(TakeCodes(), (std::vector<UINT>{TBN_QUERYINSERT, TBN_TOOLBARCHANGE, TBN_QUERYINSERT, TBN_TOOLBARCHANGE,
                                              TBN_ENDADJUST}));
}

TEST_F(ToolbarDialogTest, RemoveTakesTheButtonOffAndOffersItAgain) {
    HWND bar = Bar();
    Customize(bar, [&](HWND dialog) {
        // Index 3 is "Three", command 102; once removed it returns to the available list in
        // offered order.
        Select(dialog, kCustomizeCurrentList, 3);  // "Three"
        TakeCodes();
        Click(dialog, kCustomizeRemove);
        EXPECT_EQ(ListTexts(GetDlgItem(dialog, kCustomizeAvailableList)),
                  (std::vector<std::string>{"Separator", "Three", "Five", "Six"}));
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 103}));
    EXPECT_EQ(m_queries, (std::vector<Query>{{TBN_QUERYDELETE, 3, 102}}));
    EXPECT_EQ(TakeCodes(), (std::vector<UINT>{TBN_QUERYDELETE, TBN_TOOLBARCHANGE, TBN_ENDADJUST}));
}

TEST_F(ToolbarDialogTest, OwnerRefusalsLeaveTheBarAlone) {
    HWND bar = Bar();
    m_allowInsert = FALSE;
    m_allowDelete = FALSE;
    Customize(bar, [&](HWND dialog) {
        // "Five" before "One" and then the removal of "One"; the owner refuses both, so the bar
        // stays unchanged and the available list keeps its three entries.
        Select(dialog, kCustomizeAvailableList, 1);
        Select(dialog, kCustomizeCurrentList, 0);
        TakeCodes();
        Click(dialog, kCustomizeAdd);
        Click(dialog, kCustomizeRemove);
        EXPECT_EQ(ListTexts(GetDlgItem(dialog, kCustomizeAvailableList)).size(), 3u);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
    EXPECT_EQ(TakeCodes(), (std::vector<UINT>{TBN_QUERYINSERT, TBN_QUERYDELETE, TBN_ENDADJUST})) << "no change announced";
}

TEST_F(ToolbarDialogTest, MoveUpAndDownFollowTheSelection) {
    HWND bar = Bar();
    Customize(bar, [&](HWND dialog) {
        Select(dialog, kCustomizeCurrentList, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kCustomizeMoveUp))) << "the first cannot go up";
        // Two moves down carry 100 from index 0 to index 2, {101,0,100,102,103}, and the selection
        // follows it; moving 102, then last, up swaps it with 103.
        Click(dialog, kCustomizeMoveDown);
        Click(dialog, kCustomizeMoveDown);
        EXPECT_EQ(SendDlgItemMessageA(dialog, kCustomizeCurrentList, LB_GETCURSEL, 0, 0), 2);
        Select(dialog, kCustomizeCurrentList, 4);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kCustomizeMoveDown))) << "the last cannot go down";
        Click(dialog, kCustomizeMoveUp);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(Commands(bar), (std::vector<int>{101, 0, 100, 103, 102}));
}

TEST_F(ToolbarDialogTest, ResetPutsBackTheButtonsTheBarOpenedWith) {
    HWND bar = Bar();
    Customize(bar, [&](HWND dialog) {
        Select(dialog, kCustomizeCurrentList, 0);
        Click(dialog, kCustomizeRemove);
        Click(dialog, kCustomizeMoveDown);
        TakeCodes();
        // Reset restores the buttons the bar had when the dialog opened, before the removal and
        // the move.
        Click(dialog, kCustomizeReset);
        EXPECT_EQ(ListTexts(GetDlgItem(dialog, kCustomizeCurrentList)),
                  (std::vector<std::string>{"One", "Two", "Separator", "Three", "Four", ""}));
        m_resetAnswer = TBNRF_ENDCUSTOMIZE;
        Click(dialog, kCustomizeReset);  // this time the owner closes the dialog
    });
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
    EXPECT_EQ(TakeCodes(), (std::vector<UINT>{TBN_RESET, TBN_TOOLBARCHANGE, TBN_RESET, TBN_TOOLBARCHANGE, TBN_ENDADJUST}));
}

TEST_F(ToolbarDialogTest, DoubleClickOnAnAdjustableBarOpensTheDialogAndEscapeClosesIt) {
    HWND bar = Bar(TBSTYLE_FLAT | CCS_ADJUSTABLE);
    RECT last = ToolbarItemRect(bar, 4);
    bool opened = false;
    bool escapeClosed = false;
    // Uses WhenPosted directly because the dialog is opened by the double-click, not by Customize.
    m_modal.WhenPosted([&](HWND dialog) {
        opened = dialog != nullptr;
        user::PressKey(VK_ESCAPE);
        // Deliver the key as the dialog's own loop does.
        MSG m{};
        // At most 1000 queued messages are handled, so a loop that keeps posting cannot hang the
        // test; if Escape did not close the dialog, EndDialog closes it so the double-click
        // returns.
        for (int i = 0; i < 1000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (!IsDialogMessageA(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        escapeClosed = !IsWindowVisible(dialog);
        if (!escapeClosed)
            EndDialog(dialog, IDCANCEL);
    });
    // The double-click lands 20 pixels right of the last button, on the bar's empty background.
    user::DoubleClickAt(bar, POINT{last.right + 20, (last.top + last.bottom) / 2});
    Pump();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(escapeClosed);
    EXPECT_EQ(FindWindowA("#32770", "Customize Toolbar"), nullptr);
    std::vector<UINT> codes = TakeCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), TBN_BEGINADJUST);
    EXPECT_EQ(codes.back(), TBN_ENDADJUST);
}

TEST_F(ToolbarDialogTest, DoubleClickOnAPlainBarOpensNothing) {
    HWND bar = Bar();
    RECT last = ToolbarItemRect(bar, 4);
    // Without CCS_ADJUSTABLE the same double-click opens no dialog and tells the owner nothing.
    user::DoubleClickAt(bar, POINT{last.right + 20, (last.top + last.bottom) / 2});
    Pump();
    EXPECT_TRUE(TakeCodes().empty());
}

class ToolbarDragTest : public ToolbarDialogTest {
protected:
    POINT Middle(HWND bar, int index) {
        RECT r = ToolbarItemRect(bar, index);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The modifier is held down for the whole drag and released before the Pump that lets the bar
    // finish.
    void Drag(HWND bar, POINT from, POINT to, BYTE modifier) {
        user::InjectKey(modifier, true);
        user::DragFromTo(bar, from, to);
        user::InjectKey(modifier, false);
        Pump();
    }
};

TEST_F(ToolbarDragTest, ShiftDragMovesAButtonToWhereItIsDropped) {
    HWND bar = Bar(TBSTYLE_FLAT | CCS_ADJUSTABLE);
    RECT target = ToolbarItemRect(bar, 4);
    // Button 0 is dropped near the right edge of button 4, on its after side, so 100 moves to the
    // end.
    Drag(bar, Middle(bar, 0), POINT{target.right - 2, (target.top + target.bottom) / 2}, VK_SHIFT);
    EXPECT_EQ(Commands(bar), (std::vector<int>{101, 0, 102, 103, 100}));
    EXPECT_EQ(TakeCodes(), (std::vector<UINT>{TBN_BEGINDRAG, TBN_ENDDRAG, TBN_TOOLBARCHANGE}));
    EXPECT_EQ(m_dragItems, (std::vector<int>{100, 100})) << "the notifications name the command";
    TBINSERTMARK mark{};
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, -1) << "the insert mark goes with the drag";
    EXPECT_TRUE(s_notices.empty()) << "no command was sent";

    RECT first = ToolbarItemRect(bar, 0);
    // Button 3 (103) dropped at the left edge of the first button goes to the front.
    Drag(bar, Middle(bar, 3), POINT{first.left + 1, (first.top + first.bottom) / 2}, VK_SHIFT);
    EXPECT_EQ(Commands(bar), (std::vector<int>{103, 101, 0, 102, 100}));
}

TEST_F(ToolbarDragTest, InsertMarkFollowsTheMouseUntilADragIsCancelled) {
    HWND bar = Bar(TBSTYLE_FLAT | CCS_ADJUSTABLE);
    RECT target = ToolbarItemRect(bar, 3);
    user::InjectKey(VK_SHIFT, true);
    user::InjectMouseMove(user::ScreenPointOf(bar, Middle(bar, 0)));
    user::InjectMouseButton(WM_LBUTTONDOWN, user::ScreenPointOf(bar, Middle(bar, 0)));
    // The mouse is still down, so the bar is mid-drag and shows the mark before button 3, under
    // the pointer.
    user::InjectMouseMove(user::ScreenPointOf(bar, POINT{target.left + 1, (target.top + target.bottom) / 2}));
    Pump();
    TBINSERTMARK mark{};
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, 3);
    EXPECT_EQ(mark.dwFlags, 0u) << "before the button under the mouse";
    user::InjectMouseMove(user::ScreenPointOf(bar, POINT{target.left, target.bottom + 40}));
    Pump();
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, -1) << "off the bar there is no place to show";

    ReleaseCapture();  // another window takes the mouse: the drag ends where it began
    Pump();
    user::InjectMouseButton(WM_LBUTTONUP, user::ScreenPointOf(bar, POINT{target.left, target.bottom + 40}));
    user::InjectKey(VK_SHIFT, false);
    Pump();
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
    EXPECT_EQ(TakeCodes(), (std::vector<UINT>{TBN_BEGINDRAG, TBN_ENDDRAG})) << "no query, no change";
}

TEST_F(ToolbarDragTest, ShiftDragOffTheBarRemovesTheButtonWhenTheOwnerAgrees) {
    HWND bar = Bar(TBSTYLE_FLAT | CCS_ADJUSTABLE);
    // A point 60 pixels below button 1, off the bar.
    POINT below{Middle(bar, 1).x, ToolbarItemRect(bar, 1).bottom + 60};
    m_allowDelete = FALSE;
    Drag(bar, Middle(bar, 1), below, VK_SHIFT);
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
    // The first drop is refused, so 101 stays; the second is agreed and removes it, and the query
    // names index 1 and command 101.
    EXPECT_EQ(TakeCodes(), (std::vector<UINT>{TBN_BEGINDRAG, TBN_ENDDRAG, TBN_QUERYDELETE}));
    m_allowDelete = TRUE;
    Drag(bar, Middle(bar, 1), below, VK_SHIFT);
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 0, 102, 103}));
    EXPECT_EQ(TakeCodes(), (std::vector<UINT>{TBN_BEGINDRAG, TBN_ENDDRAG, TBN_QUERYDELETE, TBN_TOOLBARCHANGE}));
    EXPECT_EQ(m_queries.back(), (Query{TBN_QUERYDELETE, 1, 101}));
}

TEST_F(ToolbarDragTest, ShiftDragOnABarThatIsNotAdjustableIsAnOrdinaryPress) {
    HWND bar = Bar();
    RECT target = ToolbarItemRect(bar, 4);
    // Without CCS_ADJUSTABLE the shift-drag moves nothing and the bar sends the owner nothing.
    Drag(bar, Middle(bar, 0), POINT{target.right - 2, (target.top + target.bottom) / 2}, VK_SHIFT);
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
    EXPECT_TRUE(TakeCodes().empty());
}

TEST_F(ToolbarDragTest, AltDragBarsMoveWithAltAndNotWithShift) {
    // With TBSTYLE_ALTDRAG a drag with Shift moves nothing, and the same drag with Alt (VK_MENU)
    // moves 100 to the end.
    HWND bar = Bar(TBSTYLE_FLAT | CCS_ADJUSTABLE | TBSTYLE_ALTDRAG);
    RECT target = ToolbarItemRect(bar, 4);
    POINT drop{target.right - 2, (target.top + target.bottom) / 2};
    Drag(bar, Middle(bar, 0), drop, VK_SHIFT);
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
    Drag(bar, Middle(bar, 0), drop, VK_MENU);
    EXPECT_EQ(Commands(bar), (std::vector<int>{101, 0, 102, 103, 100}));
}

}  // namespace
}  // namespace corvale::controls::testing
