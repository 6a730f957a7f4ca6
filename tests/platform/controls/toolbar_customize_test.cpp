// The toolbar's rearranging side: moving buttons, the insert mark, custom draw and
// saving the buttons in the registry.
#include <vector>

#include "platform/controls/toolbar.h"
#include "platform/registry/api.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ToolbarCustomizeTest : public ControlTest {
protected:
    HWND Bar(DWORD style = TBSTYLE_FLAT) {
        HWND bar = Create(TOOLBARCLASSNAME, "", style, RECT{0, 0, 0, 0}, 0xE800);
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
    static RECT ItemRect(HWND bar, int index) {
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
};

TEST_F(ToolbarCustomizeTest, MoveButtonShiftsTheButtonsBetween) {
    struct Case {
        int from;
        int to;
        std::vector<int> expected;
    };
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
    EXPECT_FALSE(SendMessageA(bar, TB_MOVEBUTTON, 5, 0)) << "no such button";
    EXPECT_FALSE(SendMessageA(bar, TB_MOVEBUTTON, 0, 5)) << "no such place";
    EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103}));
}

TEST_F(ToolbarCustomizeTest, MovedButtonsAreLaidOutAgain) {
    HWND bar = Bar();
    RECT firstBefore = ItemRect(bar, 0);
    SendMessageA(bar, TB_MOVEBUTTON, 0, 4);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 100, 0), 4);
    EXPECT_EQ(ItemRect(bar, 0).left, firstBefore.left) << "the next button takes the first place";
    EXPECT_GT(ItemRect(bar, 4).left, ItemRect(bar, 3).left);
}

TEST_F(ToolbarCustomizeTest, InsertMarkIsKeptAndClearedWithMinusOne) {
    HWND bar = Bar();
    TBINSERTMARK mark{};
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, -1) << "none at first";
    TBINSERTMARK set{3, TBIMHT_AFTER};
    SendMessageA(bar, TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&set));
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, 3);
    EXPECT_EQ(mark.dwFlags, static_cast<DWORD>(TBIMHT_AFTER));
    TBINSERTMARK none{-1, 0};
    SendMessageA(bar, TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, -1);
    TBINSERTMARK outside{9, 0};
    SendMessageA(bar, TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&outside));
    SendMessageA(bar, TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    EXPECT_EQ(mark.iButton, -1) << "a mark on no button shows none";
}

TEST_F(ToolbarCustomizeTest, InsertMarkHitTestNamesTheSideOfTheNearestButton) {
    HWND bar = Bar();
    RECT r = ItemRect(bar, 3);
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
        {{ItemRect(bar, 4).right + 30, y}, FALSE, 4, TBIMHT_AFTER | TBIMHT_BACKGROUND},
    };
    for (const Case& c : cases) {
        POINT p = c.p;
        TBINSERTMARK mark{};
        EXPECT_EQ(SendMessageA(bar, TB_INSERTMARKHITTEST, reinterpret_cast<WPARAM>(&p), reinterpret_cast<LPARAM>(&mark)),
                  c.onMark)
            << p.x;
        EXPECT_EQ(mark.iButton, c.button) << p.x;
        EXPECT_EQ(mark.dwFlags, c.flags) << p.x;
    }
}

TEST_F(ToolbarCustomizeTest, InsertMarkIsDrawnInItsColourAtTheButtonsEdge) {
    HWND bar = Bar();
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, TB_GETINSERTMARKCOLOR, 0, 0)), GetSysColor(COLOR_BTNTEXT));
    SendMessageA(bar, TB_SETINSERTMARKCOLOR, 0, RGB(255, 0, 0));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, TB_GETINSERTMARKCOLOR, 0, 0)), RGB(255, 0, 0));
    TBINSERTMARK set{3, TBIMHT_AFTER};
    SendMessageA(bar, TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&set));
    UpdateWindow(bar);
    RECT r = ItemRect(bar, 3);
    HDC dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, r.right, (r.top + r.bottom) / 2), RGB(255, 0, 0));
    EXPECT_NE(GetPixel(dc, r.left, (r.top + r.bottom) / 2), RGB(255, 0, 0)) << "not before the button";
    ReleaseDC(bar, dc);
}

// Records the custom-draw stages the parent is asked about and answers from a table.
struct DrawRecorder {
    struct Stage {
        DWORD stage;
        DWORD_PTR item;
        UINT state;
        bool operator==(const Stage&) const = default;
    };
    std::vector<Stage> stages;
    LRESULT prePaint = CDRF_DODEFAULT;
    LRESULT itemPrePaint = CDRF_DODEFAULT;
    COLORREF itemText = CLR_NONE;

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
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            return m_recorder.Handle(msg, lParam, result);
        };
    }
    // Paints the bar now into its own DC.
    void PaintNow(HWND bar) {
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
    ASSERT_EQ(m_recorder.stages.size(), 1u);
    EXPECT_EQ(m_recorder.stages[0].stage, static_cast<DWORD>(CDDS_PREPAINT));
}

TEST_F(ToolbarCustomDrawTest, ItemStagesComeForEachButtonButNotForSeparators) {
    HWND bar = Bar();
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
    HDC dc = GetDC(bar);
    RECT client{};
    GetClientRect(bar, &client);
    HBRUSH marker = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &client, marker);
    m_recorder.prePaint = CDRF_SKIPDEFAULT | CDRF_NOTIFYITEMDRAW;
    PaintNow(bar);
    RECT checked = ItemRect(bar, 1);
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
    RECT r = ItemRect(bar, 1);
    // A checked button is painted with a light face; a skipped one keeps the bar colour.
    EXPECT_EQ(GetPixel(dc, (r.left + r.right) / 2, r.top + 3), GetSysColor(COLOR_BTNFACE));
    m_recorder.itemPrePaint = CDRF_DODEFAULT;
    PaintNow(bar);
    EXPECT_EQ(GetPixel(dc, (r.left + r.right) / 2, r.top + 3), GetSysColor(COLOR_BTNHIGHLIGHT));
    ReleaseDC(bar, dc);
}

TEST_F(ToolbarCustomDrawTest, NoEdgesAnswerDropsTheCheckedButtonsFrame) {
    HWND bar = Bar();
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    RECT r = ItemRect(bar, 1);
    HDC dc = GetDC(bar);
    m_recorder.prePaint = CDRF_NOTIFYITEMDRAW;
    PaintNow(bar);
    COLORREF framed = GetPixel(dc, r.left, (r.top + r.bottom) / 2);
    EXPECT_NE(framed, GetSysColor(COLOR_BTNHIGHLIGHT)) << "a sunken edge on the left";
    m_recorder.itemPrePaint = TBCDRF_NOEDGES;
    PaintNow(bar);
    EXPECT_EQ(GetPixel(dc, r.left, (r.top + r.bottom) / 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    ReleaseDC(bar, dc);
}

TEST_F(ToolbarCustomDrawTest, ItemTextColourComesFromTheAnswer) {
    HWND bar = Create(TOOLBARCLASSNAME, "", TBSTYLE_FLAT, RECT{0, 0, 0, 0}, 0xE800);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    int first = static_cast<int>(SendMessageA(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>("WWWW\0")));
    TBBUTTON button{-1, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first};
    SendMessageA(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    m_recorder.prePaint = CDRF_NOTIFYITEMDRAW;
    m_recorder.itemText = RGB(0, 200, 0);
    PaintNow(bar);
    RECT r = ItemRect(bar, 0);
    HDC dc = GetDC(bar);
    // The label's edges are blended with the face, so count greenish pixels.
    int green = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            green += GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40 ? 1 : 0;
        }
    ReleaseDC(bar, dc);
    EXPECT_GT(green, 5) << "the label is drawn in the colour the owner chose";
}

class ToolbarSaveRestoreTest : public ToolbarCustomizeTest {
protected:
    TBSAVEPARAMSA Where(const char* value = "Buttons") {
        return TBSAVEPARAMSA{HKEY_CURRENT_USER, "Software\\Corvale Tests\\Toolbar", value};
    }
};

TEST_F(ToolbarSaveRestoreTest, RestoredBarHasTheSavedButtonsInOrder) {
    HWND bar = Bar();
    SendMessageA(bar, TB_MOVEBUTTON, 4, 0);
    SendMessageA(bar, TB_DELETEBUTTON, 3, 0);
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    TBSAVEPARAMSA where = Where();
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&where)));
    DestroyWindow(bar);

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
    EXPECT_EQ(RegQueryValueExA(key, "Buttons", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY)) << "one binary value";
    RegCloseKey(key);
}

TEST_F(ToolbarSaveRestoreTest, MissingOrDamagedValueLeavesTheBarAsItIs) {
    HWND bar = Bar();
    TBSAVEPARAMSA missing = Where("Nothing saved here");
    EXPECT_FALSE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&missing)));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Corvale Tests\\Toolbar", &key), ERROR_SUCCESS);
    const BYTE odd[7] = {1, 2, 3, 4, 5, 6, 7};
    RegSetValueExA(key, "Damaged", 0, REG_BINARY, odd, sizeof(odd));
    RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4);
    RegCloseKey(key);
    for (const char* name : {"Damaged", "Text"}) {
        TBSAVEPARAMSA where = Where(name);
        EXPECT_FALSE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where))) << name;
        EXPECT_EQ(Commands(bar), (std::vector<int>{100, 101, 0, 102, 103})) << name;
    }
    EXPECT_FALSE(SendMessageA(bar, TB_SAVERESTORE, TRUE, 0)) << "no parameters";
}

TEST_F(ToolbarSaveRestoreTest, TextsFromTheStringPoolSurviveARestore) {
    HWND bar = Create(TOOLBARCLASSNAME, "", TBSTYLE_FLAT, RECT{0, 0, 0, 0}, 0xE800);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    int first = static_cast<int>(SendMessageA(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Open\0Save\0")));
    TBBUTTON buttons[] = {
        {0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first},
        {1, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first + 1},
    };
    SendMessageA(bar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(bar, TB_MOVEBUTTON, 1, 0);
    TBSAVEPARAMSA where = Where("Texts");
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&where)));
    SendMessageA(bar, TB_MOVEBUTTON, 1, 0);
    ASSERT_TRUE(SendMessageA(bar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&where)));
    char text[32] = {};
    SendMessageA(bar, TB_GETBUTTONTEXT, 101, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Save");
    EXPECT_EQ(Commands(bar), (std::vector<int>{101, 100}));
}

}  // namespace
}  // namespace corvale::controls::testing
