// The tab control against documented Windows behaviour: item sizes and padding, owner-drawn
// tabs and the focus of a button tab control.
#include "platform/controls/tab_control.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/core/geometry.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class TabFidelityTest : public ControlTest {
protected:
    HWND Tabs(DWORD style, std::initializer_list<const char*> texts) {
        HWND tabs = Create(WC_TABCONTROL, "", style, RECT{10, 10, 510, 210}, 1023);
        int i = 0;
        for (const char* text : texts) {
            TCITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<char*>(text);
            item.lParam = 100 + i;
            SendMessageA(tabs, TCM_INSERTITEM, static_cast<WPARAM>(i++), reinterpret_cast<LPARAM>(&item));
        }
        return tabs;
    }
    RECT ItemRect(HWND tabs, int index) {
        RECT r{};
        SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    int TextWidth(HWND tabs, const char* text) {
        HDC dc = GetDC(tabs);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(tabs, WM_GETFONT, 0, 0)) ?: GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
        SelectObject(dc, old);
        ReleaseDC(tabs, dc);
        return size.cx;
    }
};

TEST_F(TabFidelityTest, TabsAreTheirLabelWithSixPixelsOfPaddingEachSide) {
    HWND tabs = Tabs(0, {"General", "Advanced"});
    RECT first = ItemRect(tabs, 0);
    EXPECT_EQ(first.right - first.left, TextWidth(tabs, "General") + 2 * 6);
    // Padding set with TCM_SETPADDING replaces the default on each side.
    SendMessageA(tabs, TCM_SETPADDING, 0, MAKELPARAM(10, 5));
    RECT padded = ItemRect(tabs, 0);
    EXPECT_EQ(padded.right - padded.left, TextWidth(tabs, "General") + 2 * 10);
    EXPECT_EQ((padded.bottom - padded.top) - (first.bottom - first.top), 2 * (5 - 3));
}

TEST_F(TabFidelityTest, FixedWidthTabsAreNinetySixPixelsUntilSetItemSize) {
    HWND tabs = Tabs(TCS_FIXEDWIDTH, {"A", "A much longer label"});
    RECT first = ItemRect(tabs, 0);
    RECT second = ItemRect(tabs, 1);
    EXPECT_EQ(first.right - first.left, 96);
    EXPECT_EQ(second.right - second.left, 96);
    int height = first.bottom - first.top;

    struct SizeCase {
        int cx;
        int cy;
        int previousCx;
        int previousCy;
    };
    const SizeCase cases[] = {{120, 30, 96, height}, {64, 20, 120, 30}, {80, 25, 64, 20}};
    for (const SizeCase& c : cases) {
        LRESULT previous = SendMessageA(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(c.cx, c.cy));
        EXPECT_EQ(LOWORD(previous), c.previousCx) << c.cx;
        EXPECT_EQ(HIWORD(previous), c.previousCy) << c.cx;
        RECT r = ItemRect(tabs, 1);
        EXPECT_EQ(r.right - r.left, c.cx);
        EXPECT_EQ(r.bottom - r.top, c.cy);
    }
    // The minimum width holds a fixed width up; -1 goes back to none.
    SendMessageA(tabs, TCM_SETMINTABWIDTH, 0, 100);
    EXPECT_EQ(ItemRect(tabs, 0).right - ItemRect(tabs, 0).left, 100);
    EXPECT_EQ(SendMessageA(tabs, TCM_SETMINTABWIDTH, 0, -1), 100);
    EXPECT_EQ(ItemRect(tabs, 0).right - ItemRect(tabs, 0).left, 80);
}

TEST_F(TabFidelityTest, OwnerDrawnTabsAskTheParentToDrawEachTab) {
    std::vector<DRAWITEMSTRUCT> draws;
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        EXPECT_EQ(wParam, 1023u);
        draws.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return true;
    };
    HWND tabs = Tabs(TCS_OWNERDRAWFIXED, {"One", "Two", "Three"});
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    UpdateWindow(tabs);
    draws.clear();
    InvalidateRect(tabs, nullptr, TRUE);
    UpdateWindow(tabs);
    ASSERT_EQ(draws.size(), 3u);
    // The selected tab is drawn last, over its neighbours.
    const UINT order[] = {0, 2, 1};
    for (size_t i = 0; i < draws.size(); ++i) {
        const DRAWITEMSTRUCT& d = draws[i];
        EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_TAB));
        EXPECT_EQ(d.CtlID, 1023u);
        EXPECT_EQ(d.itemID, order[i]);
        EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
        EXPECT_EQ(d.itemState & ODS_SELECTED, d.itemID == 1 ? static_cast<UINT>(ODS_SELECTED) : 0u);
        EXPECT_EQ(d.hwndItem, tabs);
        EXPECT_EQ(d.itemData, 100u + d.itemID) << "the item's lParam";
        RECT r = ItemRect(tabs, static_cast<int>(d.itemID));
        EXPECT_EQ(d.rcItem.left, r.left);
        EXPECT_EQ(d.rcItem.right, r.right);
    }
}

struct FocusCase {
    const char* what;
    int focus;
    int focusAfter;
    int selectedAfter;
    std::vector<UINT> codes;
};

TEST_F(TabFidelityTest, SetCurFocusMovesTheFocusOfButtonsAndSelectsTabs) {
    const FocusCase buttons[] = {
        {"another button", 2, 2, 0, {TCN_FOCUSCHANGE}},
        {"the same button", 2, 2, 0, {}},
        {"none", -1, -1, 0, {TCN_FOCUSCHANGE}},
        {"out of range", 9, -1, 0, {}},
    };
    HWND bar = Tabs(TCS_BUTTONS, {"One", "Two", "Three"});
    for (const FocusCase& c : buttons) {
        s_notices.clear();
        SendMessageA(bar, TCM_SETCURFOCUS, static_cast<WPARAM>(c.focus), 0);
        EXPECT_EQ(SendMessageA(bar, TCM_GETCURFOCUS, 0, 0), c.focusAfter) << c.what;
        EXPECT_EQ(SendMessageA(bar, TCM_GETCURSEL, 0, 0), c.selectedAfter) << c.what;
        EXPECT_EQ(CodesFrom(1023), c.codes) << c.what;
    }
    HWND tabs = Tabs(0, {"One", "Two", "Three"});
    s_notices.clear();
    SendMessageA(tabs, TCM_SETCURFOCUS, 2, 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 2);
    EXPECT_EQ(CodesFrom(1023), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

// TCM_REMOVEIMAGE takes the picture out of the image list and renumbers the tabs' images,
// so that each tab keeps showing the picture it showed.
TEST_F(TabFidelityTest, RemoveImageTakesThePictureOutOfTheListAndKeepsTheOthers) {
    HWND tabs = Tabs(0, {"a", "b", "c"});
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 3, 1);
    HBITMAP picture = CreateBitmap(48, 16, 1, 32, nullptr);
    ImageList_Add(images, picture, nullptr);
    DeleteObject(picture);
    ASSERT_EQ(ImageList_GetImageCount(images), 3);
    SendMessageA(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    for (int i = 0; i < 3; ++i) {
        TCITEM item{};
        item.mask = TCIF_IMAGE;
        item.iImage = 2 - i;
        SendMessageA(tabs, TCM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(tabs, TCM_REMOVEIMAGE, 1, 0);
    EXPECT_EQ(ImageList_GetImageCount(images), 2);
    const int expected[] = {1, -1, 0};
    for (int i = 0; i < 3; ++i) {
        TCITEM item{};
        item.mask = TCIF_IMAGE;
        SendMessageA(tabs, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(item.iImage, expected[i]) << "tab " << i;
    }
    DestroyWindow(tabs);
    ImageList_Destroy(images);
}

struct ButtonKeyCase {
    const char* what;
    UINT message;  // WM_KEYDOWN, or WM_LBUTTONDOWN on the tab `key` names
    WPARAM key;
    int focusAfter;
    int selectedAfter;
    std::vector<UINT> codes;
};

// Open point: Space and Enter select the button that has the focus.
TEST_F(TabFidelityTest, ButtonsMoveTheFocusWithTheArrowsAndSelectWithSpace) {
    const ButtonKeyCase cases[] = {
        {"Right moves the focus", WM_KEYDOWN, VK_RIGHT, 1, 0, {TCN_KEYDOWN, TCN_FOCUSCHANGE}},
        {"Right again", WM_KEYDOWN, VK_RIGHT, 2, 0, {TCN_KEYDOWN, TCN_FOCUSCHANGE}},
        {"Right at the end", WM_KEYDOWN, VK_RIGHT, 2, 0, {TCN_KEYDOWN}},
        {"Space selects the focused button", WM_KEYDOWN, VK_SPACE, 2, 2, {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}},
        {"Home", WM_KEYDOWN, VK_HOME, 0, 2, {TCN_KEYDOWN, TCN_FOCUSCHANGE}},
        {"a click selects and moves the focus", WM_LBUTTONDOWN, 1, 1, 1,
         {TCN_SELCHANGING, TCN_FOCUSCHANGE, TCN_SELCHANGE, NM_CLICK}},
    };
    HWND bar = Tabs(TCS_BUTTONS, {"One", "Two", "Three"});
    SetFocus(bar);
    for (const ButtonKeyCase& c : cases) {
        s_notices.clear();
        if (c.message == WM_KEYDOWN) {
            SendMessageA(bar, WM_KEYDOWN, c.key, 0);
        } else {
            RECT r = ItemRect(bar, static_cast<int>(c.key));
            LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(bar, WM_LBUTTONUP, 0, at);
        }
        EXPECT_EQ(SendMessageA(bar, TCM_GETCURFOCUS, 0, 0), c.focusAfter) << c.what;
        EXPECT_EQ(SendMessageA(bar, TCM_GETCURSEL, 0, 0), c.selectedAfter) << c.what;
        EXPECT_EQ(CodesFrom(1023), c.codes) << c.what;
    }
}

TEST_F(TabFidelityTest, TheSelectedTabAndCtrlClickedButtonsReadBackPressed) {
    auto pressed = [](HWND tabs, int index) {
        TCITEM item{};
        item.mask = TCIF_STATE;
        item.dwStateMask = TCIS_BUTTONPRESSED;
        SendMessageA(tabs, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return item.dwState == TCIS_BUTTONPRESSED;
    };
    HWND tabs = Tabs(0, {"One", "Two"});
    EXPECT_TRUE(pressed(tabs, 0));
    EXPECT_FALSE(pressed(tabs, 1));
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    EXPECT_FALSE(pressed(tabs, 0));
    EXPECT_TRUE(pressed(tabs, 1));

    HWND bar = Tabs(TCS_BUTTONS | TCS_MULTISELECT, {"One", "Two", "Three"});
    RECT r = ItemRect(bar, 2);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
    SendMessageA(bar, WM_LBUTTONUP, MK_CONTROL, at);
    EXPECT_EQ(SendMessageA(bar, TCM_GETCURSEL, 0, 0), 0) << "Ctrl+click presses without selecting";
    EXPECT_TRUE(pressed(bar, 0));
    EXPECT_TRUE(pressed(bar, 2));
    SendMessageA(bar, TCM_DESELECTALL, TRUE, 0);
    EXPECT_TRUE(pressed(bar, 0)) << "the selected button stays";
    EXPECT_FALSE(pressed(bar, 2));
}

// A tab with 16 bytes of the program's data in place of its lParam.
struct TabWithData {
    UINT mask;
    DWORD reserved1;
    DWORD reserved2;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    char data[16];
};
static_assert(offsetof(TabWithData, data) == offsetof(TCITEM, lParam));

TEST_F(TabFidelityTest, ItemExtraSizesTheProgramsDataAndOwnerDrawingGetsIt) {
    HWND full = Tabs(0, {"One"});
    EXPECT_FALSE(SendMessageA(full, TCM_SETITEMEXTRA, 16, 0)) << "only while empty";
    std::vector<ULONG_PTR> drawn;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        drawn.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemData);
        *result = TRUE;
        return true;
    };
    HWND tabs = Create(WC_TABCONTROL, "", TCS_OWNERDRAWFIXED, RECT{10, 10, 510, 210}, 1023);
    ASSERT_TRUE(SendMessageA(tabs, TCM_SETITEMEXTRA, sizeof(TabWithData::data), 0));
    TabWithData in{};
    in.mask = TCIF_TEXT | TCIF_PARAM;
    in.pszText = const_cast<LPSTR>("Pages");
    std::memcpy(in.data, "sixteen bytes!!", 16);
    ASSERT_EQ(SendMessageA(tabs, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)), 0);
    TabWithData out{};
    out.mask = TCIF_PARAM;
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&out)));
    ASSERT_EQ(std::memcmp(out.data, in.data, 16), 0) << "all 16 bytes kept";
    UpdateWindow(tabs);
    InvalidateRect(tabs, nullptr, TRUE);
    UpdateWindow(tabs);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(drawn.back()), in.data, 16), 0)
        << "more than a pointer's worth: the owner gets the data's address";

    // Two bytes fit in itemData itself.
    HWND small = Create(WC_TABCONTROL, "", TCS_OWNERDRAWFIXED, RECT{10, 10, 510, 210}, 1023);
    ASSERT_TRUE(SendMessageA(small, TCM_SETITEMEXTRA, 2, 0));
    TCITEM item{};
    item.mask = TCIF_PARAM;
    item.lParam = 0x12345678;
    SendMessageA(small, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    drawn.clear();
    InvalidateRect(small, nullptr, TRUE);
    UpdateWindow(small);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), 0x5678u);
    TCITEM back{};
    back.mask = TCIF_PARAM;
    SendMessageA(small, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back.lParam, 0x5678);
}

// ---- the documented setup: a control owned by the window but no child of it (so no
// parent hears anything), Arial -12, "Tab 1".."Tab N" with image i on tab i

class TabDocumentedTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        m_font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    }
    void TearDown() override {
        ControlTest::TearDown();
        DeleteObject(m_font);
    }
    HWND Tabs(DWORD style, int count, bool child = false) {
        RECT area{};
        GetClientRect(m_parent, &area);
        DWORD base = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TCS_FOCUSNEVER | style | (child ? WS_CHILD : 0);
        HWND tabs = CreateWindowExA(0, WC_TABCONTROL, "", base, 0, 0, area.right, area.bottom, m_parent,
                                    child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabsId)) : nullptr, nullptr,
                                    nullptr);
        EXPECT_NE(tabs, nullptr);
        SendMessageA(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        for (int i = 0; i < count; ++i)
            Insert(tabs, i);
        return tabs;
    }
    static LRESULT Insert(HWND tabs, int at) {
        std::string text = "Tab " + std::to_string(at + 1);
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text.data();
        item.iImage = at;
        return SendMessageA(tabs, TCM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    }
    static SIZE ItemSize(HWND tabs, int index) {
        RECT r{};
        SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    TEXTMETRICA Metrics(HWND tabs, const char* text, SIZE* extent) const {
        HDC dc = GetDC(tabs);
        HGDIOBJ old = SelectObject(dc, m_font);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), extent);
        SelectObject(dc, old);
        ReleaseDC(tabs, dc);
        return metrics;
    }
    static constexpr int kTabsId = 1024;
    HFONT m_font = nullptr;
};

TEST_F(TabDocumentedTest, FixedWidthTabsAreAnInchWideAndLeaveRoomForTheIcon) {
    for (DWORD style : {DWORD{TCS_FIXEDWIDTH}, DWORD{TCS_FIXEDWIDTH | TCS_BUTTONS}, DWORD{TCS_FIXEDWIDTH | TCS_BOTTOM}}) {
        HWND tabs = Tabs(style, 1);
        EXPECT_EQ(ItemSize(tabs, 0).cx, 96) << "style " << style;
        HIMAGELIST images = ImageList_Create(21, 21, ILC_COLOR24, 1, 0);
        SendMessageA(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
        struct Step {
            WORD cx, cy;
            LONG width, height;
        };
        const Step steps[] = {{50, 30, 50, 30}, {20, 20, 25, 20}, {0, 1, 25, 1}};
        for (const Step& step : steps) {
            SendMessageA(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(step.cx, step.cy));
            SIZE size = ItemSize(tabs, 0);
            EXPECT_EQ(size.cx, step.width) << "style " << style << " asked " << step.cx;
            EXPECT_EQ(size.cy, step.height) << "style " << style << " asked " << step.cx;
        }
        DestroyWindow(tabs);
        ImageList_Destroy(images);
    }
    HWND fresh = Tabs(0, 0);
    EXPECT_EQ(LOWORD(SendMessageA(fresh, TCM_SETITEMSIZE, 0, MAKELPARAM(50, 20))), 96);
    EXPECT_EQ(SendMessageA(fresh, TCM_SETITEMSIZE, 0, MAKELPARAM(0, 1)), MAKELONG(50, 20));
}

TEST_F(TabDocumentedTest, MeasuredTabsHoldTheirLabelAndAMinimumWidth) {
    HWND tabs = Tabs(0, 1);
    SIZE text{};
    TEXTMETRICA metrics = Metrics(tabs, "Tab 1", &text);
    const int defaultMin = 6 * metrics.tmAveCharWidth + 12;
    struct Case {
        const char* what;
        int minWidth;
        int expected;
    };
    const Case cases[] = {
        {"the default minimum", -1, std::max<int>(text.cx + 12, defaultMin)},
        {"any negative minimum is the default", -5, std::max<int>(text.cx + 12, defaultMin)},
        {"no minimum", 0, text.cx + 12},
        {"a wide minimum", 150, 150},
    };
    for (const Case& c : cases) {
        SendMessageA(tabs, TCM_SETMINTABWIDTH, 0, c.minWidth);
        SIZE size = ItemSize(tabs, 0);
        EXPECT_EQ(size.cx, c.expected) << c.what;
        EXPECT_EQ(size.cy, text.cy + 5) << c.what;
    }
}

// Each step: the message, its argument, the answer, then the focus and the selection read
// back.
struct TabStep {
    const char* what;
    UINT message;
    int index;
    LRESULT answer;
    int focus;
    int selected;
};

void RunSteps(HWND tabs, const TabStep* steps, size_t count, const char* setup) {
    for (size_t i = 0; i < count; ++i) {
        const TabStep& step = steps[i];
        EXPECT_EQ(SendMessageA(tabs, step.message, static_cast<WPARAM>(step.index), 0), step.answer)
            << setup << ": " << step.what;
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), step.focus) << setup << ": " << step.what;
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), step.selected) << setup << ": " << step.what;
    }
}

TEST_F(TabDocumentedTest, FocusAndSelectionOfTabsAndButtons) {
    const TabStep tabSteps[] = {
        {"focus on the last tab selects it", TCM_SETCURFOCUS, 4, 0, 4, 4},
        {"a negative focus takes both away", TCM_SETCURFOCUS, -10, 0, -1, -1},
        {"selecting answers the previous selection", TCM_SETCURSEL, 1, -1, 1, 1},
    };
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 5);
    RunSteps(tabs, tabSteps, std::size(tabSteps), "tabs");
    DestroyWindow(tabs);

    const TabStep buttonSteps[] = {
        {"focus moves alone", TCM_SETCURFOCUS, 4, 0, 4, 0},
        {"a negative focus is ignored", TCM_SETCURFOCUS, -10, 0, 4, 0},
        {"selecting leaves the focus", TCM_SETCURSEL, 1, 0, 4, 1},
        {"focus past the end is ignored", TCM_SETCURFOCUS, 6, 0, 4, 1},
    };
    HWND buttons = Tabs(TCS_BUTTONS, 5);
    RunSteps(buttons, buttonSteps, std::size(buttonSteps), "buttons");
    DestroyWindow(buttons);

    const TabStep selectSteps[] = {
        {"the first tab starts selected", TCM_SETCURSEL, 4, 0, 4, 4},
        {"a negative selection takes it away", TCM_SETCURSEL, -10, 4, -1, -1},
        {"select again", TCM_SETCURSEL, 1, -1, 1, 1},
        {"past the end changes nothing", TCM_SETCURSEL, 6, -1, 1, 1},
    };
    HWND selected = Tabs(TCS_FIXEDWIDTH, 5);
    RunSteps(selected, selectSteps, std::size(selectSteps), "selection");
    TCITEM item{};
    item.mask = TCIF_STATE;
    item.dwStateMask = TCIS_BUTTONPRESSED;
    SendMessageA(selected, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.dwState, static_cast<DWORD>(TCIS_BUTTONPRESSED)) << "the selected tab reads back pressed";
    DestroyWindow(selected);
    EXPECT_TRUE(s_notices.empty()) << "no parent hears anything: " << Describe(s_notices);
}

TEST_F(TabDocumentedTest, ExtendedStyleUnicodeFormatTooltipsAndRows) {
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 5);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETEXTENDEDSTYLE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_SETEXTENDEDSTYLE, 0, TCS_EX_FLATSEPARATORS), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETEXTENDEDSTYLE, 0, 0), TCS_EX_FLATSEPARATORS);

    const std::pair<UINT, WPARAM> unicode[] = {{TCM_SETUNICODEFORMAT, TRUE},  {TCM_GETUNICODEFORMAT, 0},
                                               {TCM_SETUNICODEFORMAT, FALSE}, {TCM_GETUNICODEFORMAT, 0},
                                               {TCM_SETUNICODEFORMAT, TRUE}};
    const LRESULT answers[] = {0, 1, 1, 0, 0};
    for (size_t i = 0; i < std::size(unicode); ++i)
        EXPECT_EQ(SendMessageA(tabs, unicode[i].first, unicode[i].second, 0), answers[i]) << "step " << i;

    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageA(tabs, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(tip), 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETTOOLTIPS, 0, 0), reinterpret_cast<LRESULT>(tip));
    EXPECT_EQ(SendMessageA(tabs, TCM_SETTOOLTIPS, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETTOOLTIPS, 0, 0), 0);
    EXPECT_TRUE(IsWindow(tip)) << "the tooltip window is the program's";
    DestroyWindow(tip);

    user::MessageSpy spy;
    spy.Watch(tabs);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 1);
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{TCM_GETROWCOUNT}}), "");
}

TEST_F(TabDocumentedTest, ATabThatIsNotThereReadsAsNothing) {
    HWND tabs = Tabs(0, 5);
    TCITEM item{};
    item.mask = TCIF_PARAM | TCIF_IMAGE | TCIF_STATE;
    item.lParam = 77;
    item.iImage = 78;
    item.dwState = 79;
    item.dwStateMask = 0xFFFFFFFF;
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEM, 5, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 0);
    EXPECT_EQ(item.iImage, 0);
    EXPECT_EQ(item.dwState, 0u);
    char buffer[16] = "untouched";
    TCITEM text{};
    text.mask = TCIF_TEXT;
    text.pszText = buffer;
    text.cchTextMax = sizeof(buffer);
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEM, 5, reinterpret_cast<LPARAM>(&text)));
    EXPECT_STREQ(buffer, "untouched");

    // Setting a label changes that tab only, and the control hears nothing else.
    user::MessageSpy spy;
    spy.Watch(tabs);
    spy.Watch(m_parent);
    TCITEM label{};
    label.mask = TCIF_TEXT;
    label.pszText = const_cast<char*>("New Label");
    EXPECT_TRUE(SendMessageA(tabs, TCM_SETITEM, 0, reinterpret_cast<LPARAM>(&label)));
    char read[32] = {};
    TCITEM got{};
    got.mask = TCIF_TEXT;
    got.pszText = read;
    got.cchTextMax = sizeof(read);
    EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_STREQ(read, "New Label");
    EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&got)));
    EXPECT_STREQ(read, "Tab 2");
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{TCM_SETITEM}, {TCM_GETITEM}, {TCM_GETITEM}}), "");
}

TEST_F(TabDocumentedTest, ItemDataOfAnyWidthKeepsTheCallersOtherBytes) {
    HWND tabs = Tabs(TCS_OWNERDRAWFIXED, 0);
    EXPECT_TRUE(SendMessageA(tabs, TCM_SETITEMEXTRA, sizeof(LPARAM) - 1, 0));
    TCITEM item{};
    item.mask = TCIF_PARAM;
    item.lParam = static_cast<LPARAM>(-1);
    EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 0);
    TCITEM got{};
    got.mask = TCIF_PARAM;
    got.lParam = 0;
    EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&got)));
    LPARAM lowBytes = static_cast<LPARAM>((static_cast<unsigned long long>(1) << (8 * (sizeof(LPARAM) - 1))) - 1);
    EXPECT_EQ(got.lParam, lowBytes) << "only the extra bytes are written";
    EXPECT_FALSE(SendMessageA(tabs, TCM_SETITEMEXTRA, 2, 0)) << "no change once there are tabs";
}

TEST_F(TabDocumentedTest, InsertingAndDeletingKeepTheFocusAndSelection) {
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), -1);
    EXPECT_EQ(Insert(tabs, 1), 0) << "an index past the end appends";
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    EXPECT_EQ(Insert(tabs, 2), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_DELETEITEM, 1, 0), TRUE);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    DestroyWindow(tabs);

    HWND four = Tabs(0, 4);
    EXPECT_EQ(SendMessageA(four, TCM_SETCURSEL, 3, 0), 0);
    EXPECT_EQ(SendMessageA(four, TCM_DELETEITEM, 3, 0), TRUE);
    EXPECT_EQ(SendMessageA(four, TCM_GETCURSEL, 0, 0), -1) << "deleting the selected tab leaves none";
}

TEST_F(TabDocumentedTest, RemovingAnImageRenumbersTheTabs) {
    HWND tabs = Tabs(0, 3);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 3, 0);
    HBITMAP strip = CreateBitmap(48, 16, 1, 32, nullptr);
    ImageList_Add(images, strip, nullptr);
    DeleteObject(strip);
    SendMessageA(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    auto imagesOf = [&] {
        std::vector<int> all;
        for (int i = 0; i < 3; ++i) {
            TCITEM item{};
            item.mask = TCIF_IMAGE;
            SendMessageA(tabs, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            all.push_back(item.iImage);
        }
        return all;
    };
    SendMessageA(tabs, TCM_REMOVEIMAGE, 1, 0);
    EXPECT_EQ(ImageList_GetImageCount(images), 2);
    EXPECT_EQ(imagesOf(), (std::vector<int>{0, -1, 1}));
    SendMessageA(tabs, TCM_REMOVEIMAGE, 0, 0);
    EXPECT_EQ(ImageList_GetImageCount(images), 1);
    EXPECT_EQ(imagesOf(), (std::vector<int>{-1, -1, 0}));
    SendMessageA(tabs, TCM_REMOVEIMAGE, 0, 0);
    EXPECT_EQ(ImageList_GetImageCount(images), 0);
    EXPECT_EQ(imagesOf(), (std::vector<int>{-1, -1, -1}));
    DestroyWindow(tabs);
    ImageList_Destroy(images);
}

TEST_F(TabDocumentedTest, VerticalTabsAreAlwaysMultiLine) {
    for (DWORD style : {DWORD{TCS_BOTTOM | TCS_VERTICAL}, DWORD{TCS_VERTICAL}}) {
        HWND tabs = CreateWindowExA(0, WC_TABCONTROL, "", WS_CHILD | style, 0, 0, 200, 200, m_parent, nullptr, nullptr,
                                    nullptr);
        DWORD read = static_cast<DWORD>(GetWindowLongA(tabs, GWL_STYLE));
        EXPECT_EQ(read, WS_CHILD | style | WS_CLIPSIBLINGS | TCS_MULTILINE) << "style " << style;
        DestroyWindow(tabs);
    }
}

TEST_F(TabDocumentedTest, AChildTellsItsParentAndTheParentMayRefuse) {
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 5, true);
    s_notices.clear();
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURFOCUS, 0, 0), 0);
    EXPECT_TRUE(s_notices.empty()) << "the focus is already there: " << Describe(s_notices);

    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURFOCUS, 4, 0), 0);
    EXPECT_EQ(CodesFrom(kTabsId), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 4);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 4);

    s_notices.clear();
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(TCN_SELCHANGING))
            return false;
        ControlTest::s_notices.push_back(Notice{WM_NOTIFY, kTabsId, static_cast<UINT>(TCN_SELCHANGING)});
        *result = TRUE;
        return true;
    };
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURFOCUS, 0, 0), 0);
    s_handler = nullptr;
    EXPECT_EQ(CodesFrom(kTabsId), (std::vector<UINT>{TCN_SELCHANGING}));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 4) << "the parent refused";
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 4);
}

}  // namespace
}  // namespace corvale::controls::testing
