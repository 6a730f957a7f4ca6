// The tab control against documented Windows behaviour: item sizes and padding, owner-drawn
// tabs and the focus of a button tab control.
#include "platform/controls/tab_control.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/geometry.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Fixture for the tab controls in this group. Each one is made by Create with control id 1023,
// which is the id the later tests expect in wParam, CtlID and CodesFrom.
class TabFidelityTest : public ControlTest {
protected:
    // Makes a 500 by 200 control at (10, 10) and inserts each label at index i, which always
    // equals the current count, so the labels append in order. Each tab's lParam is 100 + i, so a
    // test can tell which tab a drawing or query concerns.
    HWND Tabs(DWORD style, std::initializer_list<const char*> texts) {
        HWND tabs = Create(WC_TABCONTROL, "", style, RECT{10, 10, 510, 210}, 1023);
        int i = 0;
        for (const char* text : texts) {
            TCITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<char*>(text);
            // The owner-draw test depends on this offset: it expects itemData to be 100 + itemID.
            item.lParam = 100 + i;
            SendMessageA(tabs, TCM_INSERTITEM, static_cast<WPARAM>(i++), reinterpret_cast<LPARAM>(&item));
        }
        return tabs;
    }
    // Measures a label in the font the control itself reports through WM_GETFONT. When that answer
    // is null, DEFAULT_GUI_FONT is used instead, so the expected widths come from the font the
    // control draws with.
    int TextWidth(HWND tabs, const char* text) {
        HDC dc = GetDC(tabs);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(tabs, WM_GETFONT, 0, 0)) ?: GetStockObject(DEFAULT_GUI_FONT));
        SIZE size{};
        GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
        // The previous object is selected back before the DC is released, so the control's DC is
        // returned as it was found.
        SelectObject(dc, old);
        ReleaseDC(tabs, dc);
        return size.cx;
    }
};

// Worked numbers. With the default horizontal padding of 6, a tab is its label width plus 12.
// After TCM_SETPADDING(10, 5) it is the label plus 20. The height grows by 2 * (5 - 3) = 4, which
// implies a default vertical padding of 3 on each side.
TEST_F(TabFidelityTest, TabsAreTheirLabelWithSixPixelsOfPaddingEachSide) {
    HWND tabs = Tabs(0, {"General", "Advanced"});
    RECT first = TabItemRect(tabs, 0);
    EXPECT_EQ(first.right - first.left, TextWidth(tabs, "General") + 2 * 6);
    // Padding set with TCM_SETPADDING replaces the default on each side.
    SendMessageA(tabs, TCM_SETPADDING, 0, MAKELPARAM(10, 5));
    RECT padded = TabItemRect(tabs, 0);
    EXPECT_EQ(padded.right - padded.left, TextWidth(tabs, "General") + 2 * 10);
    // Only the change in height is compared, so the expectation does not depend on the font's
    // height.
    EXPECT_EQ((padded.bottom - padded.top) - (first.bottom - first.top), 2 * (5 - 3));
}

// Under TCS_FIXEDWIDTH both tabs are 96 wide, however long their labels. Each TCM_SETITEMSIZE then
// resizes every tab and answers the size it replaces.
TEST_F(TabFidelityTest, FixedWidthTabsAreNinetySixPixelsUntilSetItemSize) {
    HWND tabs = Tabs(TCS_FIXEDWIDTH, {"A", "A much longer label"});
    RECT first = TabItemRect(tabs, 0);
    RECT second = TabItemRect(tabs, 1);
    EXPECT_EQ(first.right - first.left, 96);
    EXPECT_EQ(second.right - second.left, 96);
    // The height before any TCM_SETITEMSIZE is measured here, because it becomes the previousCy of
    // the first case.
    int height = first.bottom - first.top;

    // One resize step. previousCx and previousCy are the size the message must answer, which is
    // the size set by the step before.
    struct SizeCase {
        int cx;
        int cy;
        int previousCx;
        int previousCy;
    };
    // The steps chain: the previous size in each row is the size the row before asked for, e.g.
    // {64, 20} must answer (120, 30).
    const SizeCase cases[] = {{120, 30, 96, height}, {64, 20, 120, 30}, {80, 25, 64, 20}};
    for (const SizeCase& c : cases) {
        // The old size comes back packed: cx in the low word and cy in the high word.
        LRESULT previous = SendMessageA(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(c.cx, c.cy));
        EXPECT_EQ(LOWORD(previous), c.previousCx) << c.cx;
        EXPECT_EQ(HIWORD(previous), c.previousCy) << c.cx;
        // Tab 1 has the long label, so matching cx shows the label does not widen a fixed-width
        // tab.
        RECT r = TabItemRect(tabs, 1);
        EXPECT_EQ(r.right - r.left, c.cx);
        EXPECT_EQ(r.bottom - r.top, c.cy);
    }
    // The minimum width holds a fixed width up; -1 goes back to none.
    SendMessageA(tabs, TCM_SETMINTABWIDTH, 0, 100);
    // The last step left the width at 80, and a minimum of 100 raises it to 100.
    EXPECT_EQ(TabItemRect(tabs, 0).right - TabItemRect(tabs, 0).left, 100);
    // The message answers the minimum it replaces (100), and -1 drops the width back to the 80 set
    // by TCM_SETITEMSIZE.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETMINTABWIDTH, 0, -1), 100);
    EXPECT_EQ(TabItemRect(tabs, 0).right - TabItemRect(tabs, 0).left, 80);
}

// The parent's handler records every WM_DRAWITEM. One repaint of the whole control must then draw
// each of the three tabs exactly once.
TEST_F(TabFidelityTest, OwnerDrawnTabsAskTheParentToDrawEachTab) {
    std::vector<DRAWITEMSTRUCT> draws;
    // The DRAWITEMSTRUCT is copied by value, so the record outlives the message. Returning true
    // marks the message as handled by this handler.
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        // For WM_DRAWITEM, wParam carries the id the control was created with.
        EXPECT_EQ(wParam, 1023u);
        draws.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return true;
    };
    HWND tabs = Tabs(TCS_OWNERDRAWFIXED, {"One", "Two", "Three"});
    // Tab 1 is selected before the counted paint, so the drawing order and ODS_SELECTED can be
    // checked against it.
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    // This first UpdateWindow flushes the paint left over from creation and selection. The clear
    // that follows drops what it drew, so only the forced repaint is counted.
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
        // Exactly one record carries ODS_SELECTED, and it is the one for tab 1.
        EXPECT_EQ(d.itemState & ODS_SELECTED, d.itemID == 1 ? static_cast<UINT>(ODS_SELECTED) : 0u);
        EXPECT_EQ(d.hwndItem, tabs);
        EXPECT_EQ(d.itemData, 100u + d.itemID) << "the item's lParam";
        // Only left and right are compared with the item rectangle, so a drawing rectangle that
        // differs in height does not fail the test.
        RECT r = TabItemRect(tabs, static_cast<int>(d.itemID));
        EXPECT_EQ(d.rcItem.left, r.left);
        EXPECT_EQ(d.rcItem.right, r.right);
    }
}

// One TCM_SETCURFOCUS step on a button bar. focus is sent as wParam, and the rest is what must
// read back afterwards: the focus, the selection and the notification codes from id 1023, in
// order.
struct FocusCase {
    const char* what;
    int focus;
    int focusAfter;
    int selectedAfter;
    std::vector<UINT> codes;
};

TEST_F(TabFidelityTest, SetCurFocusMovesTheFocusOfButtonsAndSelectsTabs) {
    // The cases run in order on one bar, and each starts from the state the one before left. "The
    // same button" therefore sends 2 when 2 already has the focus, and "out of range" expects -1
    // because "none" has just cleared the focus.
    const FocusCase buttons[] = {
        {"another button", 2, 2, 0, {TCN_FOCUSCHANGE}},
        {"the same button", 2, 2, 0, {}},
        {"none", -1, -1, 0, {TCN_FOCUSCHANGE}},
        {"out of range", 9, -1, 0, {}},
    };
    // On buttons the focus moves without the selection, which stays on button 0 throughout.
    HWND bar = Tabs(TCS_BUTTONS, {"One", "Two", "Three"});
    for (const FocusCase& c : buttons) {
        // Cleared before each step, so CodesFrom sees only the notices that step caused.
        s_notices.clear();
        SendMessageA(bar, TCM_SETCURFOCUS, static_cast<WPARAM>(c.focus), 0);
        EXPECT_EQ(SendMessageA(bar, TCM_GETCURFOCUS, 0, 0), c.focusAfter) << c.what;
        EXPECT_EQ(SendMessageA(bar, TCM_GETCURSEL, 0, 0), c.selectedAfter) << c.what;
        EXPECT_EQ(CodesFrom(1023), c.codes) << c.what;
    }
    // On plain tabs the same message selects the tab as well. It therefore sends the
    // selection-change pair rather than TCN_FOCUSCHANGE.
    HWND tabs = Tabs(0, {"One", "Two", "Three"});
    s_notices.clear();
    SendMessageA(tabs, TCM_SETCURFOCUS, 2, 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 2);
    EXPECT_EQ(CodesFrom(1023), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}

// The parent hears TCN_SELCHANGING while the old tab is still selected (it may refuse the
// change) and TCN_SELCHANGE once the new one is: a handler of the change reads the new
// selection. So does a handler of a keyboard move.
TEST_F(TabFidelityTest, TheChangeIsToldAfterTheSelectionMoved) {
    // The handler reads the selection at the moment each notice arrives. The recorded pairs show
    // that TCN_SELCHANGING still sees the old tab and TCN_SELCHANGE already sees the new one.
    HWND tabs = Tabs(0, {"One", "Two", "Three"});
    std::vector<std::pair<UINT, LRESULT>> seen;
    AnswerNotices([&](const NMHDR* header, LPARAM, LRESULT*) {
        if (header->code == TCN_SELCHANGING || header->code == TCN_SELCHANGE)
            seen.emplace_back(header->code, SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
        return false;
    });
    // A click on the centre of tab 2 moves the selection from 0 to 2. Pump runs before the key is
    // sent, so the Left key starts from tab 2.
    POINT at = CentreOf(TabItemRect(tabs, 2));
    corvale::user::ClickAt(tabs, at);
    Pump();
    // Left from tab 2 moves the selection to tab 1.
    SendMessageA(tabs, WM_KEYDOWN, VK_LEFT, 0);
    // Trace: the click gives (changing, 0) and (change, 2); the key gives (changing, 2) and
    // (change, 1).
    const std::vector<std::pair<UINT, LRESULT>> expected = {
        {TCN_SELCHANGING, 0}, {TCN_SELCHANGE, 2}, {TCN_SELCHANGING, 2}, {TCN_SELCHANGE, 1}};
    EXPECT_EQ(seen, expected);
}

// TCM_REMOVEIMAGE takes the picture out of the image list and renumbers the tabs' images,
// so that each tab keeps showing the picture it showed.
TEST_F(TabFidelityTest, RemoveImageTakesThePictureOutOfTheListAndKeepsTheOthers) {
    HWND tabs = Tabs(0, {"a", "b", "c"});
    // A 48 by 16 bitmap added to a list of 16 by 16 images splits into three images, which the
    // assert confirms.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 3, 1);
    HBITMAP picture = CreateBitmap(48, 16, 1, 32, nullptr);
    ImageList_Add(images, picture, nullptr);
    // ImageList_Add copies the bitmap into the list, so the bitmap can be deleted at once.
    DeleteObject(picture);
    ASSERT_EQ(ImageList_GetImageCount(images), 3);
    SendMessageA(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    for (int i = 0; i < 3; ++i) {
        TCITEM item{};
        item.mask = TCIF_IMAGE;
        // The tabs get the images in reverse, so tabs 0, 1 and 2 show images 2, 1 and 0.
        item.iImage = 2 - i;
        SendMessageA(tabs, TCM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    // Worked trace. Image 1 goes, so tab 1 is left with none (-1), and tab 0's image 2 slides down
    // to 1. Tab 2's image 0 sits below the removed one and keeps its number, which gives {1, -1,
    // 0}.
    SendMessageA(tabs, TCM_REMOVEIMAGE, 1, 0);
    EXPECT_EQ(ImageList_GetImageCount(images), 2);
    const int expected[] = {1, -1, 0};
    for (int i = 0; i < 3; ++i) {
        TCITEM item{};
        item.mask = TCIF_IMAGE;
        SendMessageA(tabs, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(item.iImage, expected[i]) << "tab " << i;
    }
    // The control is destroyed before the image list it was given, and the test destroys the list
    // itself.
    DestroyWindow(tabs);
    ImageList_Destroy(images);
}

// One step on a button bar: a key, or a click on a button. For a click, key holds the button's
// index.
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
    // The steps run in order on one bar. Right moves the focus 0→1→2, and at the end it only
    // reports the key. Space selects the focused button 2. Home moves the focus back to 0 and
    // leaves 2 selected. The click on 1 moves both.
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
    // The bar is given the keyboard focus before any key is sent.
    SetFocus(bar);
    for (const ButtonKeyCase& c : cases) {
        s_notices.clear();
        if (c.message == WM_KEYDOWN) {
            SendMessageA(bar, WM_KEYDOWN, c.key, 0);
        } else {
            // A click is a press and a release at the centre of the named button, with the
            // coordinates packed into lParam.
            RECT r = TabItemRect(bar, static_cast<int>(c.key));
            LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(bar, WM_LBUTTONUP, 0, at);
        }
        EXPECT_EQ(SendMessageA(bar, TCM_GETCURFOCUS, 0, 0), c.focusAfter) << c.what;
        EXPECT_EQ(SendMessageA(bar, TCM_GETCURSEL, 0, 0), c.selectedAfter) << c.what;
        EXPECT_EQ(CodesFrom(1023), c.codes) << c.what;
    }
}

// Tabs move the selection itself with the keys and the mouse; the parent hears of a
// change only when the selection moves, and every key first as TCN_KEYDOWN.
TEST_F(TabFidelityTest, KeysAndClicksOnTabsNotifyOnlyWhenTheSelectionMoves) {
    // One input to a horizontal or vertical tab control, and the selection and codes that must
    // follow it.
    struct Case {
        const char* what;
        DWORD style;
        UINT message;  // WM_KEYDOWN, or WM_LBUTTONDOWN on the tab `key` names
        WPARAM key;
        int selectedAfter;
        std::vector<UINT> codes;
    };
    // The cases chain on one control per style, so each starts from where the case before left the
    // selection. For example, "End" ends on tab 2, so the next Right has nowhere to go and sends
    // only TCN_KEYDOWN.
    const Case cases[] = {
        {"Left on the first tab", 0, WM_KEYDOWN, VK_LEFT, 0, {TCN_KEYDOWN}},
        {"Right", 0, WM_KEYDOWN, VK_RIGHT, 1, {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}},
        {"End", 0, WM_KEYDOWN, VK_END, 2, {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}},
        {"Right on the last tab", 0, WM_KEYDOWN, VK_RIGHT, 2, {TCN_KEYDOWN}},
        {"a click on the selected tab", 0, WM_LBUTTONDOWN, 2, 2, {NM_CLICK}},
        {"a click on another tab", 0, WM_LBUTTONDOWN, 0, 0, {TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}},
        {"Down on vertical tabs", TCS_VERTICAL, WM_KEYDOWN, VK_DOWN, 1,
         {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}},
        {"Up on vertical tabs", TCS_VERTICAL, WM_KEYDOWN, VK_UP, 0, {TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}},
        {"a click on a vertical tab", TCS_VERTICAL, WM_LBUTTONDOWN, 2, 2, {TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}},
    };
    HWND tabs = nullptr;
    // Starts at a value that differs from every case's style, so the first case always makes a
    // control.
    DWORD made = 0xFFFFFFFF;
    for (const Case& c : cases) {
        // A control is made afresh only when the style changes. Consecutive cases with the same
        // style therefore share one control and its state.
        if (c.style != made) {
            if (tabs)
                DestroyWindow(tabs);
            tabs = Tabs(c.style, {"One", "Two", "Three"});
            made = c.style;
        }
        s_notices.clear();
        if (c.message == WM_KEYDOWN) {
            SendMessageA(tabs, WM_KEYDOWN, c.key, 0);
        } else {
            POINT at = CentreOf(TabItemRect(tabs, static_cast<int>(c.key)));
            SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
            SendMessageA(tabs, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        }
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), c.selectedAfter) << c.what;
        // On tabs, unlike buttons, the focus must equal the selection after every input.
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), c.selectedAfter) << c.what << ": the focus follows";
        EXPECT_EQ(CodesFrom(1023), c.codes) << c.what;
    }
}

// A click on a tab gives the control the focus, unless it never takes it; a button bar
// takes it on the press with TCS_FOCUSONBUTTONDOWN.
TEST_F(TabFidelityTest, AClickOnATabTakesTheFocusUnlessItNeverDoes) {
    // Whether a click on tab 1 leaves the keyboard focus on the control, for four combinations of
    // styles.
    struct Case {
        const char* what;
        DWORD style;
        bool focused;
    };
    const Case cases[] = {
        {"tabs", 0, true},
        {"vertical tabs", TCS_VERTICAL, true},
        {"tabs that never take the focus", TCS_FOCUSNEVER, false},
        {"buttons that take it on the press", TCS_BUTTONS | TCS_FOCUSONBUTTONDOWN, true},
    };
    for (const Case& c : cases) {
        HWND tabs = Tabs(c.style, {"One", "Two", "Three"});
        // The parent takes the focus first, so the control can only have it afterwards if the
        // click gave it.
        SetFocus(m_parent);
        POINT at = CentreOf(TabItemRect(tabs, 1));
        SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(tabs, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        EXPECT_EQ(GetFocus() == tabs, c.focused) << c.what;
        // The click selects tab 1 in every case, whether or not the focus moved.
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1) << c.what;
        DestroyWindow(tabs);
    }
}

TEST_F(TabFidelityTest, TheSelectedTabAndCtrlClickedButtonsReadBackPressed) {
    // Reads only the TCIS_BUTTONPRESSED bit through the state mask. The result is true only when
    // exactly that bit comes back.
    auto pressed = [](HWND tabs, int index) {
        TCITEM item{};
        item.mask = TCIF_STATE;
        item.dwStateMask = TCIS_BUTTONPRESSED;
        SendMessageA(tabs, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return item.dwState == TCIS_BUTTONPRESSED;
    };
    HWND tabs = Tabs(0, {"One", "Two"});
    // On plain tabs the pressed state follows the selection, which begins on tab 0.
    EXPECT_TRUE(pressed(tabs, 0));
    EXPECT_FALSE(pressed(tabs, 1));
    SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
    EXPECT_FALSE(pressed(tabs, 0));
    EXPECT_TRUE(pressed(tabs, 1));

    // A multi-select bar: Ctrl plus a click presses another button alongside the selected one.
    HWND bar = Tabs(TCS_BUTTONS | TCS_MULTISELECT, {"One", "Two", "Three"});
    RECT r = TabItemRect(bar, 2);
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // MK_CONTROL in wParam marks the Ctrl key as held during the press and the release.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
    SendMessageA(bar, WM_LBUTTONUP, MK_CONTROL, at);
    EXPECT_EQ(SendMessageA(bar, TCM_GETCURSEL, 0, 0), 0) << "Ctrl+click presses without selecting";
    EXPECT_TRUE(pressed(bar, 0));
    EXPECT_TRUE(pressed(bar, 2));
    // TCM_DESELECTALL with TRUE releases every pressed button except the current selection.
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
    // These 16 bytes sit exactly where TCITEM's lParam begins. Once TCM_SETITEMEXTRA is 16, the
    // control reads and writes the program's data here.
    char data[16];
};
// Compilation fails if the layout ever moves data away from lParam's offset.
static_assert(offsetof(TabWithData, data) == offsetof(TCITEM, lParam));

TEST_F(TabFidelityTest, ItemExtraSizesTheProgramsDataAndOwnerDrawingGetsIt) {
    HWND full = Tabs(0, {"One"});
    // The extra size is refused as soon as the control holds a tab, so it has to be set before the
    // first insert.
    EXPECT_FALSE(SendMessageA(full, TCM_SETITEMEXTRA, 16, 0)) << "only while empty";
    std::vector<ULONG_PTR> drawn;
    // drawn receives values the test reads back as the itemData of drawn tabs.
    RecordDrawnItems(drawn);
    // Made empty, so TCM_SETITEMEXTRA is still accepted.
    HWND tabs = Create(WC_TABCONTROL, "", TCS_OWNERDRAWFIXED, RECT{10, 10, 510, 210}, 1023);
    ASSERT_TRUE(SendMessageA(tabs, TCM_SETITEMEXTRA, sizeof(TabWithData::data), 0));
    TabWithData in{};
    in.mask = TCIF_TEXT | TCIF_PARAM;
    in.pszText = const_cast<LPSTR>("Pages");
    // "sixteen bytes!!" is 15 characters, and with its terminating zero it fills all 16 bytes of
    // data.
    std::memcpy(in.data, "sixteen bytes!!", 16);
    ASSERT_EQ(SendMessageA(tabs, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)), 0);
    TabWithData out{};
    // Only TCIF_PARAM is asked for, so the GETITEM fills just the 16 data bytes.
    out.mask = TCIF_PARAM;
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&out)));
    ASSERT_EQ(std::memcmp(out.data, in.data, 16), 0) << "all 16 bytes kept";
    // The first UpdateWindow flushes the paint left from creation, and the forced repaint after it
    // must draw the tab.
    UpdateWindow(tabs);
    InvalidateRect(tabs, nullptr, TRUE);
    UpdateWindow(tabs);
    ASSERT_FALSE(drawn.empty());
    // Sixteen bytes do not fit in itemData, so the value handed to the owner is read as an
    // address. The bytes found there must match the inserted ones.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(drawn.back()), in.data, 16), 0)
        << "more than a pointer's worth: the owner gets the data's address";

    // Two bytes fit in itemData itself.
    HWND small = Create(WC_TABCONTROL, "", TCS_OWNERDRAWFIXED, RECT{10, 10, 510, 210}, 1023);
    // Two bytes fit inside itemData, so the owner gets the value itself rather than an address.
    ASSERT_TRUE(SendMessageA(small, TCM_SETITEMEXTRA, 2, 0));
    TCITEM item{};
    item.mask = TCIF_PARAM;
    // Only two bytes of this lParam are stored, and they read back as 0x5678. The other bytes are
    // dropped, both when drawing and when reading the tab back.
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
    // Arial at -12 asks for a character height of 12 pixels. Every control this fixture makes is
    // given this font.
    void SetUp() override {
        ControlTest::SetUp();
        m_font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    }
    // The font is deleted only after the base class's TearDown has run.
    void TearDown() override {
        ControlTest::TearDown();
        DeleteObject(m_font);
    }
    // Fills the parent's client area. TCS_FOCUSNEVER is always added. Without child, the window is
    // owned by m_parent, gets no id and sends it no notices. With child, it is a WS_CHILD with id
    // kTabsId.
    HWND Tabs(DWORD style, int count, bool child = false) {
        RECT area{};
        GetClientRect(m_parent, &area);
        DWORD base = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TCS_FOCUSNEVER | style | (child ? WS_CHILD : 0);
        HWND tabs = CreateWindowExA(0, WC_TABCONTROL, "", base, 0, 0, area.right, area.bottom, m_parent,
                                    child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTabsId)) : nullptr, nullptr,
                                    nullptr);
        EXPECT_NE(tabs, nullptr);
        // The font is set before any tab is inserted, so every tab is measured in Arial. FALSE
        // asks for no redraw.
        SendMessageA(tabs, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        for (int i = 0; i < count; ++i)
            Insert(tabs, i);
        return tabs;
    }
    // A child control of the size given, its tabs inserted once it has that size.
    HWND SizedChild(DWORD style, int cx, int cy, int count) {
        // The control starts with no tabs so that they can be inserted only after the resize.
        HWND tabs = Tabs(style, 0, true);
        // SWP_NOMOVE keeps the control at (0, 0), so its client rectangle matches the {0, 0, cx,
        // cy} rectangles the tests build.
        SetWindowPos(tabs, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE);
        for (int i = 0; i < count; ++i)
            Insert(tabs, i);
        return tabs;
    }
    // Inserts "Tab N" with image N - 1 at index at and answers the index the control gives the
    // tab. The string lives until SendMessageA returns.
    static LRESULT Insert(HWND tabs, int at) {
        std::string text = "Tab " + std::to_string(at + 1);
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE;
        item.pszText = text.data();
        item.iImage = at;
        return SendMessageA(tabs, TCM_INSERTITEM, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    }
    static SIZE ItemSize(HWND tabs, int index) {
        const RECT r = TabItemRect(tabs, index);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    // Measures with m_font itself rather than the control's answer to WM_GETFONT. It returns the
    // font's metrics and writes the label's extent through extent.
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
    // A different id from 1023, so notices from these child controls can be told apart in
    // CodesFrom.
    static constexpr int kTabsId = 1024;
    HFONT m_font = nullptr;
};

// For plain, button and bottom styles, a fixed-width tab starts 96 wide. With a 21-pixel image
// list it will not be narrower than 25: asking for 20 or 0 gives 25. The height follows any
// request, even 1.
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
        // Each step is the size asked for and the size read back, e.g. {20, 20} reads back 25 by
        // 20.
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
    // The answer gives the previous size. A fresh control's first answer carries 96 in its low
    // word, and the second answers exactly the 50 by 20 just set.
    HWND fresh = Tabs(0, 0);
    EXPECT_EQ(LOWORD(SendMessageA(fresh, TCM_SETITEMSIZE, 0, MAKELPARAM(50, 20))), 96);
    EXPECT_EQ(SendMessageA(fresh, TCM_SETITEMSIZE, 0, MAKELPARAM(0, 1)), MAKELONG(50, 20));
}

// A measured tab is the label plus 12, but no narrower than the minimum. The default minimum is 6
// * tmAveCharWidth + 12: with an average width of 5 that is 42, so a 25-pixel label gives max(37,
// 42) = 42.
TEST_F(TabDocumentedTest, MeasuredTabsHoldTheirLabelAndAMinimumWidth) {
    HWND tabs = Tabs(0, 1);
    SIZE text{};
    TEXTMETRICA metrics = Metrics(tabs, "Tab 1", &text);
    // This formula is derived from the font's own metrics, so the expectation holds at whatever
    // size the font renders.
    const int defaultMin = 6 * metrics.tmAveCharWidth + 12;
    struct Case {
        const char* what;
        int minWidth;
        int expected;
    };
    // Zero removes the minimum entirely, so the label alone sets the width. 150 is wider than "Tab
    // 1" plus padding, so it wins.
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
        // The height is the text height plus 5 in every case, so the minimum width never touches
        // it.
        EXPECT_EQ(size.cy, text.cy + 5) << c.what;
    }
}

// Each step: the message, its argument, the answer, then the focus and the selection read
// back.
struct TabStep {
    // Describes the step in failure messages. message is sent with index as wParam; answer is its
    // expected result; focus and selected are read back afterwards.
    const char* what;
    UINT message;
    int index;
    LRESULT answer;
    int focus;
    int selected;
};

// Sends each step with lParam 0 and checks its answer, then the focus and the selection. setup
// names the group in every failure message.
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
    // Plain tabs: setting the focus on 4 also selects it. A negative focus clears both, and
    // TCM_SETCURSEL then answers -1 because nothing was selected.
    const TabStep tabSteps[] = {
        {"focus on the last tab selects it", TCM_SETCURFOCUS, 4, 0, 4, 4},
        {"a negative focus takes both away", TCM_SETCURFOCUS, -10, 0, -1, -1},
        {"selecting answers the previous selection", TCM_SETCURSEL, 1, -1, 1, 1},
    };
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 5);
    RunSteps(tabs, tabSteps, std::size(tabSteps), "tabs");
    DestroyWindow(tabs);

    // Buttons keep focus and selection apart. Negative or out-of-range focus is ignored, and
    // TCM_SETCURSEL answers the previous selection 0 while leaving the focus on 4.
    const TabStep buttonSteps[] = {
        {"focus moves alone", TCM_SETCURFOCUS, 4, 0, 4, 0},
        {"a negative focus is ignored", TCM_SETCURFOCUS, -10, 0, 4, 0},
        {"selecting leaves the focus", TCM_SETCURSEL, 1, 0, 4, 1},
        {"focus past the end is ignored", TCM_SETCURFOCUS, 6, 0, 4, 1},
    };
    HWND buttons = Tabs(TCS_BUTTONS, 5);
    RunSteps(buttons, buttonSteps, std::size(buttonSteps), "buttons");
    DestroyWindow(buttons);

    // TCM_SETCURSEL answers the old selection: 0, then 4, then -1. Past the end it fails with -1
    // and leaves 1 selected. On tabs the focus follows each change.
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
    // Pressed state is read through TCIS_BUTTONPRESSED on tab 1, the last selection that took.
    EXPECT_EQ(item.dwState, static_cast<DWORD>(TCIS_BUTTONPRESSED)) << "the selected tab reads back pressed";
    DestroyWindow(selected);
    // None of these controls is a child, so none of them has a parent to notify.
    EXPECT_TRUE(s_notices.empty()) << "no parent hears anything: " << Describe(s_notices);
}

TEST_F(TabDocumentedTest, ExtendedStyleUnicodeFormatTooltipsAndRows) {
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 5);
    // The extended style starts at 0, and TCM_SETEXTENDEDSTYLE answers the style it replaces.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETEXTENDEDSTYLE, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_SETEXTENDEDSTYLE, 0, TCS_EX_FLATSEPARATORS), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETEXTENDEDSTYLE, 0, 0), TCS_EX_FLATSEPARATORS);

    const std::pair<UINT, WPARAM> unicode[] = {{TCM_SETUNICODEFORMAT, TRUE},  {TCM_GETUNICODEFORMAT, 0},
                                               {TCM_SETUNICODEFORMAT, FALSE}, {TCM_GETUNICODEFORMAT, 0},
                                               {TCM_SETUNICODEFORMAT, TRUE}};
    // Trace: SET TRUE answers the old FALSE (0), GET reads 1, SET FALSE answers the old TRUE (1),
    // GET reads 0, and SET TRUE answers 0. A control made by CreateWindowExA starts non-Unicode.
    const LRESULT answers[] = {0, 1, 1, 0, 0};
    for (size_t i = 0; i < std::size(unicode); ++i)
        EXPECT_EQ(SendMessageA(tabs, unicode[i].first, unicode[i].second, 0), answers[i]) << "step " << i;

    // A free-standing tooltip window that the test creates and destroys itself.
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // Handing over or clearing the tooltip answers 0, and TCM_GETTOOLTIPS reads back whichever
    // handle was last set.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(tip), 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETTOOLTIPS, 0, 0), reinterpret_cast<LRESULT>(tip));
    EXPECT_EQ(SendMessageA(tabs, TCM_SETTOOLTIPS, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETTOOLTIPS, 0, 0), 0);
    EXPECT_TRUE(IsWindow(tip)) << "the tooltip window is the program's";
    DestroyWindow(tip);

    user::MessageSpy spy;
    spy.Watch(tabs);
    // Five fixed-width tabs fit on one row. The spy shows that answering this message sends the
    // control no further messages.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 1);
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{TCM_GETROWCOUNT}}), "");
}

TEST_F(TabDocumentedTest, ATabThatIsNotThereReadsAsNothing) {
    HWND tabs = Tabs(0, 5);
    TCITEM item{};
    // The fields are pre-filled with 77, 78 and 79, so zeros afterwards show that the failed query
    // cleared them rather than leaving them.
    item.mask = TCIF_PARAM | TCIF_IMAGE | TCIF_STATE;
    item.lParam = 77;
    item.iImage = 78;
    item.dwState = 79;
    item.dwStateMask = 0xFFFFFFFF;
    // Index 5 is one past the last of five tabs.
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEM, 5, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 0);
    EXPECT_EQ(item.iImage, 0);
    EXPECT_EQ(item.dwState, 0u);
    // A text query on the missing tab must leave the caller's buffer exactly as it was.
    char buffer[16] = "untouched";
    TCITEM text{};
    text.mask = TCIF_TEXT;
    text.pszText = buffer;
    text.cchTextMax = sizeof(buffer);
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEM, 5, reinterpret_cast<LPARAM>(&text)));
    EXPECT_STREQ(buffer, "untouched");

    // Setting a label changes that tab only, and the control hears nothing else.
    user::MessageSpy spy;
    // Both the control and its owner are watched, so any message either receives shows up in the
    // comparison below.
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
    // got still points at read, so the second query overwrites it with tab 1's label.
    EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&got)));
    EXPECT_STREQ(read, "Tab 2");
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{TCM_SETITEM}, {TCM_GETITEM}, {TCM_GETITEM}}), "");
}

TEST_F(TabDocumentedTest, ItemDataOfAnyWidthKeepsTheCallersOtherBytes) {
    HWND tabs = Tabs(TCS_OWNERDRAWFIXED, 0);
    // The extra size is one byte less than an LPARAM. Only that many bytes of lParam are kept.
    EXPECT_TRUE(SendMessageA(tabs, TCM_SETITEMEXTRA, sizeof(LPARAM) - 1, 0));
    TCITEM item{};
    item.mask = TCIF_PARAM;
    // All bits are set going in, and got.lParam is zeroed, so any byte the control does not write
    // stays 0.
    item.lParam = static_cast<LPARAM>(-1);
    EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), 0);
    TCITEM got{};
    got.mask = TCIF_PARAM;
    got.lParam = 0;
    EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&got)));
    // Worked value: (1 << 8n) - 1 for n extra bytes. With an 8-byte LPARAM, n is 7, giving
    // 0x00FFFFFFFFFFFFFF; with a 4-byte LPARAM, n is 3, giving 0x00FFFFFF.
    LPARAM lowBytes = static_cast<LPARAM>((static_cast<unsigned long long>(1) << (8 * (sizeof(LPARAM) - 1))) - 1);
    EXPECT_EQ(got.lParam, lowBytes) << "only the extra bytes are written";
    // With a tab in place, even a smaller extra size is refused.
    EXPECT_FALSE(SendMessageA(tabs, TCM_SETITEMEXTRA, 2, 0)) << "no change once there are tabs";
}

TEST_F(TabDocumentedTest, InsertingAndDeletingKeepTheFocusAndSelection) {
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 0);
    // An empty control has neither a selection nor a focus.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), -1);
    // Insert(tabs, 1) asks for index 1 on an empty control. The tab lands at 0, and the focus
    // moves onto it.
    EXPECT_EQ(Insert(tabs, 1), 0) << "an index past the end appends";
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    // A second append lands at 1, and the focus stays on tab 0.
    EXPECT_EQ(Insert(tabs, 2), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_DELETEITEM, 1, 0), TRUE);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    DestroyWindow(tabs);

    HWND four = Tabs(0, 4);
    // TCM_SETCURSEL answers the old selection 0.
    EXPECT_EQ(SendMessageA(four, TCM_SETCURSEL, 3, 0), 0);
    // The deleted tab was the selected one, and no other tab takes its place.
    EXPECT_EQ(SendMessageA(four, TCM_DELETEITEM, 3, 0), TRUE);
    EXPECT_EQ(SendMessageA(four, TCM_GETCURSEL, 0, 0), -1) << "deleting the selected tab leaves none";
}

TEST_F(TabDocumentedTest, RemovingAnImageRenumbersTheTabs) {
    // Insert gives tab i image i, so the tabs start on {0, 1, 2}.
    HWND tabs = Tabs(0, 3);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 3, 0);
    HBITMAP strip = CreateBitmap(48, 16, 1, 32, nullptr);
    ImageList_Add(images, strip, nullptr);
    DeleteObject(strip);
    SendMessageA(tabs, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // Reads back the image index of each of the three tabs, in order.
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
    // Trace: removing image 1 leaves tab 1 with none and moves tab 2's image down to 1, giving {0,
    // -1, 1}. Removing 0 twice then empties the list one image at a time: {-1, -1, 0}, then all
    // -1.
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
        // Created directly rather than through Tabs, so the style read back has none of the
        // fixture's added bits.
        HWND tabs = CreateWindowExA(0, WC_TABCONTROL, "", WS_CHILD | style, 0, 0, 200, 200, m_parent, nullptr, nullptr,
                                    nullptr);
        DWORD read = static_cast<DWORD>(GetWindowLongA(tabs, GWL_STYLE));
        // The control adds WS_CLIPSIBLINGS and TCS_MULTILINE to the styles it was created with.
        EXPECT_EQ(read, WS_CHILD | style | WS_CLIPSIBLINGS | TCS_MULTILINE) << "style " << style;
        DestroyWindow(tabs);
    }
}

// Vertical tabs run down the left side (or the right with TCS_RIGHT): tall narrow tabs
// one below the other, the display area beside them, and each tab drawn with its label.
TEST_F(TabDocumentedTest, VerticalTabsRunDownTheSideBesideTheDisplayArea) {
    // The left side, the right side and vertical buttons each go through the same checks. right
    // picks which half of the control the tabs must lie in.
    for (DWORD style : {DWORD{TCS_VERTICAL}, DWORD{TCS_VERTICAL | TCS_RIGHT}, DWORD{TCS_VERTICAL | TCS_BUTTONS}}) {
        const bool right = (style & TCS_RIGHT) != 0;
        // A visible child, so that it is actually painted and its pixels can be read later.
        HWND tabs = Tabs(style | WS_VISIBLE, 3, true);
        RECT client{};
        GetClientRect(tabs, &client);
        RECT previous{};
        for (int i = 0; i < 3; ++i) {
            RECT r = TabItemRect(tabs, i);
            EXPECT_GT(r.bottom - r.top, r.right - r.left) << "style " << style << " tab " << i << " is tall and narrow";
            if (right) {
                // Halving the client width separates the two sides without depending on exact tab
                // widths.
                EXPECT_GE(r.left, client.right / 2) << "style " << style << " tab " << i << " on the right side";
            }
            else
                EXPECT_LT(r.right, client.right / 2) << "style " << style << " tab " << i << " on the left side";
            if (i > 0) {
                // Each tab starts where the one above ends, in the same column.
                EXPECT_EQ(r.top, previous.bottom) << "style " << style << " tab " << i << " below the one before";
                EXPECT_EQ(r.left, previous.left) << "style " << style << " tab " << i;
            }
            previous = r;
        }
        EXPECT_EQ(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 1) << "style " << style;
        // The display area lies beside the tabs, as tall as the control less its frame.
        RECT display = client;
        // FALSE turns the control's rectangle into the display area. previous still holds the last
        // tab, which gives the column's inner edge.
        SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
        if (right) {
            EXPECT_LE(display.right, previous.left) << "style " << style;
        }
        else
            EXPECT_GE(display.left, previous.right) << "style " << style;
        // The display area may lose up to 4 pixels at top and bottom to the frame, but no more.
        EXPECT_LE(display.top, 4) << "style " << style;
        EXPECT_GE(display.bottom, client.bottom - 4) << "style " << style;
        RECT window = display;
        // TRUE maps the display area back, and the result must equal the client rectangle exactly.
        SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&window));
        EXPECT_TRUE(::EqualRect(&window, &client)) << "style " << style << ": the way back gives the whole control";
        // A tab shows its label: some of its pixels are in the text colour.
        UpdateWindow(m_parent);
        UpdateWindow(tabs);
        RECT label = TabItemRect(tabs, 1);
        HDC dc = GetDC(tabs);
        int ink = 0;
        // Counts every pixel in tab 1's rectangle that exactly matches the system button-text
        // colour. More than 10 such pixels is taken as the label being drawn.
        for (int y = label.top; y < label.bottom; ++y)
            for (int x = label.left; x < label.right; ++x)
                ink += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT);
        ReleaseDC(tabs, dc);
        EXPECT_GT(ink, 10) << "style " << style << ": the label of tab 2 is drawn";
        DestroyWindow(tabs);
    }
}

// Vertical tabs that do not fit down the side take another column, next to the first.
TEST_F(TabDocumentedTest, VerticalTabsThatDoNotFitTakeAnotherColumn) {
    // Six tabs cannot fit down 120 pixels, so a second column must form.
    HWND tabs = SizedChild(TCS_VERTICAL, 300, 120, 6);
    LRESULT columns = SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0);
    EXPECT_GT(columns, 1);
    RECT first = TabItemRect(tabs, 0);
    RECT last = TabItemRect(tabs, 5);
    EXPECT_NE(first.left, last.left) << "the tabs lie in more than one column";
    // Tabs in every column are the same width.
    EXPECT_EQ(first.right - first.left, last.right - last.left);
    RECT display{0, 0, 300, 120};
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_GE(display.left, std::max(first.right, last.right)) << "the display area is beside every column";
    // The display area starts past all the columns together, at least columns times the width of
    // one tab.
    EXPECT_GE(display.left, static_cast<LONG>(columns * (first.right - first.left)));
}

// Messages naming a tab that is not there fail and change nothing.
TEST_F(TabDocumentedTest, MessagesNamingNoTabFailAndChangeNothing) {
    HWND tabs = Tabs(0, 5);
    // Tab 2 is selected as a baseline that every failed message must leave in place.
    SendMessageA(tabs, TCM_SETCURSEL, 2, 0);
    TCITEM label{};
    label.mask = TCIF_TEXT;
    label.pszText = const_cast<char*>("Other");
    RECT r{};
    struct Case {
        const char* what;
        UINT message;
        WPARAM index;
        LPARAM lParam;
        LRESULT answer;
    };
    // Each message names index -1 or index 5 of five tabs. Inserting answers -1, and the others
    // answer FALSE.
    const Case cases[] = {
        {"inserting before the first", TCM_INSERTITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&label), -1},
        {"deleting past the end", TCM_DELETEITEM, 5, 0, FALSE},
        {"deleting a negative index", TCM_DELETEITEM, static_cast<WPARAM>(-1), 0, FALSE},
        {"setting past the end", TCM_SETITEM, 5, reinterpret_cast<LPARAM>(&label), FALSE},
        {"setting a negative index", TCM_SETITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&label), FALSE},
        {"the rectangle past the end", TCM_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r), FALSE},
        {"the rectangle of a negative index", TCM_GETITEMRECT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&r),
         FALSE},
        {"highlighting past the end", TCM_HIGHLIGHTITEM, 5, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(tabs, c.message, c.index, c.lParam), c.answer) << c.what;
        // After every case, the tab count, the selection and the last tab's label are all checked
        // unchanged.
        EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 5) << c.what;
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2) << c.what;
        char read[16] = {};
        TCITEM got{};
        got.mask = TCIF_TEXT;
        got.pszText = read;
        got.cchTextMax = sizeof(read);
        // Index 4 is the last tab, the one a message past the end would be nearest to touching.
        SendMessageA(tabs, TCM_GETITEM, 4, reinterpret_cast<LPARAM>(&got));
        EXPECT_STREQ(read, "Tab 5") << c.what;
    }
}

// Removing tabs keeps the selected tab selected where it can, and removing them all
// leaves no selection and no focus.
TEST_F(TabDocumentedTest, DeletingKeepsTheSelectedTabAndDeletingAllLeavesNone) {
    HWND tabs = Tabs(0, 5);
    // TCM_SETCURSEL answers the old selection 0, and tab 3 ("Tab 4") becomes selected.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 3, 0), 0);
    // Deleting tab 1, before the selection, shifts "Tab 4" down to index 2, and the selection
    // follows it.
    EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEITEM, 1, 0));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2) << "the same tab, one place on";
    // Index 3 now lies after the selected index 2, so the selection does not move.
    EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEITEM, 3, 0));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2) << "a tab after it leaves it alone";
    EXPECT_EQ(SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0), TRUE);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), -1);
    EXPECT_EQ(SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0), TRUE) << "an empty control answers the same";
    // The first tab of an emptied control is selected again, just as in a newly made one.
    EXPECT_EQ(Insert(tabs, 0), 0);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab of an emptied control is selected again";
}

// A label is copied as far as the caller's buffer holds, with its terminating zero.
TEST_F(TabDocumentedTest, ALabelIsCutToTheCallersBuffer) {
    HWND tabs = Tabs(0, 2);
    struct Case {
        int size;
        const char* expected;
    };
    // Worked cases for "Tab 1": a size of 4 holds "Tab" plus the zero, 6 holds the whole label, 2
    // holds "T", and 1 holds only the zero.
    for (const Case& c : {Case{4, "Tab"}, Case{6, "Tab 1"}, Case{2, "T"}, Case{1, ""}}) {
        char buffer[16];
        // The whole buffer is filled with 'x', so any byte written past cchTextMax would show.
        std::memset(buffer, 'x', sizeof(buffer));
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = c.size;
        EXPECT_TRUE(SendMessageA(tabs, TCM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) << c.size;
        EXPECT_STREQ(buffer, c.expected) << c.size;
        // buffer[size] is the first byte past the buffer the control was told about, and it must
        // still be 'x'.
        EXPECT_EQ(buffer[c.size], 'x') << c.size << ": nothing past the buffer";
    }
}

// TCM_SETEXTENDEDSTYLE changes only the styles its mask names (all of them for a mask
// of 0) and answers the styles before.
TEST_F(TabDocumentedTest, TheExtendedStyleMaskNamesTheStylesThatChange) {
    HWND tabs = Tabs(0, 1);
    // Both extended styles, used to show which bits a given mask lets through.
    const DWORD both = TCS_EX_FLATSEPARATORS | TCS_EX_REGISTERDROP;
    struct Step {
        WPARAM mask;
        LPARAM styles;
        LRESULT previous;
        LRESULT after;
    };
    // Trace: mask 0 sets both. A mask of FLATSEPARATORS with styles 0 clears only that bit. The
    // same mask with both set restores it. A mask of REGISTERDROP with only FLATSEPARATORS clears
    // REGISTERDROP. Mask 0 with styles 0 clears everything. Each step answers the style the one
    // before left.
    const Step steps[] = {
        {0, both, 0, both},
        {TCS_EX_FLATSEPARATORS, 0, both, TCS_EX_REGISTERDROP},
        {TCS_EX_FLATSEPARATORS, both, TCS_EX_REGISTERDROP, both},
        {TCS_EX_REGISTERDROP, TCS_EX_FLATSEPARATORS, both, TCS_EX_FLATSEPARATORS},
        {0, 0, TCS_EX_FLATSEPARATORS, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(SendMessageA(tabs, TCM_SETEXTENDEDSTYLE, step.mask, step.styles), step.previous)
            << "mask " << step.mask << " styles " << step.styles;
        EXPECT_EQ(SendMessageA(tabs, TCM_GETEXTENDEDSTYLE, 0, 0), step.after)
            << "mask " << step.mask << " styles " << step.styles;
    }
}

// TCM_HIGHLIGHTITEM sets and clears the highlight a program reads back in the state;
// the state mask picks the bits that are read and written.
TEST_F(TabDocumentedTest, HighlightAndStateReadBackThroughTheMask) {
    HWND tabs = Tabs(0, 3);
    // dwState starts with a non-zero value that none of the expected answers contain. The exact
    // comparisons therefore show the control replaces dwState rather than leaving bits in it.
    auto state = [&](int index, DWORD mask) {
        TCITEM item{};
        item.mask = TCIF_STATE;
        item.dwStateMask = mask;
        item.dwState = 0xFF00;
        SendMessageA(tabs, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return item.dwState;
    };
    const DWORD all = TCIS_BUTTONPRESSED | TCIS_HIGHLIGHTED;
    // The highlight flag goes in the low word of lParam: TRUE sets it, and the FALSE below clears
    // it.
    EXPECT_TRUE(SendMessageA(tabs, TCM_HIGHLIGHTITEM, 2, MAKELPARAM(TRUE, 0)));
    EXPECT_EQ(state(2, all), static_cast<DWORD>(TCIS_HIGHLIGHTED));
    EXPECT_EQ(state(2, TCIS_BUTTONPRESSED), 0u) << "the mask hides the highlight";
    // The selected tab 0 reads back pressed, and the highlight on tab 2 does not reach it.
    EXPECT_EQ(state(0, all), static_cast<DWORD>(TCIS_BUTTONPRESSED)) << "the selected tab";
    EXPECT_TRUE(SendMessageA(tabs, TCM_HIGHLIGHTITEM, 2, MAKELPARAM(FALSE, 0)));
    EXPECT_EQ(state(2, all), 0u);
    TCITEM set{};
    set.mask = TCIF_STATE;
    set.dwStateMask = TCIS_HIGHLIGHTED;
    set.dwState = TCIS_HIGHLIGHTED | TCIS_BUTTONPRESSED;
    // Only TCIS_HIGHLIGHTED is in the mask, so the TCIS_BUTTONPRESSED bit in dwState is ignored.
    // Tab 1, which is not selected, stays unpressed.
    EXPECT_TRUE(SendMessageA(tabs, TCM_SETITEM, 1, reinterpret_cast<LPARAM>(&set)));
    EXPECT_EQ(state(1, all), static_cast<DWORD>(TCIS_HIGHLIGHTED)) << "only the masked bit is written";
}

// TCM_HITTEST names the tab under a point and where on it; between and beside the tabs
// it answers -1 and TCHT_NOWHERE.
TEST_F(TabDocumentedTest, HitTestingNamesTheTabUnderThePoint) {
    HWND tabs = Tabs(0, 3);
    for (int i = 0; i < 3; ++i) {
        // The centre of each tab must hit that tab with TCHT_ONITEM set.
        TCHITTESTINFO info{CentreOf(TabItemRect(tabs, i)), 0};
        EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), i);
        EXPECT_NE(info.flags & TCHT_ONITEM, 0u) << "tab " << i;
        EXPECT_EQ(info.flags & TCHT_NOWHERE, 0u) << "tab " << i;
    }
    RECT last = TabItemRect(tabs, 2);
    RECT client{};
    GetClientRect(tabs, &client);
    // One point lies 5 pixels past the last tab on the tab row, and the other is the client centre
    // in the display area. Neither is on a tab.
    const POINT nowhere[] = {{last.right + 5, (last.top + last.bottom) / 2}, {client.right / 2, client.bottom / 2}};
    for (POINT p : nowhere) {
        TCHITTESTINFO info{p, 0};
        EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), -1) << p.x << "," << p.y;
        EXPECT_EQ(info.flags, static_cast<UINT>(TCHT_NOWHERE)) << p.x << "," << p.y;
    }
}

// Tabs that do not fit one row take more rows with TCS_MULTILINE, and TCM_GETROWCOUNT
// counts them; a single-line control stays one row.
TEST_F(TabDocumentedTest, MultiLineTabsCountTheirRows) {
    for (DWORD style : {DWORD{TCS_MULTILINE}, DWORD{0}}) {
        // Eight tabs in 150 pixels do not fit one row. The multi-line control wraps them, and the
        // single-line control keeps one row.
        HWND tabs = SizedChild(style, 150, 200, 8);
        LRESULT rows = SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0);
        if (style & TCS_MULTILINE) {
            EXPECT_GT(rows, 1);
            RECT first = TabItemRect(tabs, 0);
            RECT last = TabItemRect(tabs, 7);
            EXPECT_NE(first.top, last.top) << "the last tab lies in another row";
            RECT display{0, 0, 150, 200};
            SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
            // The display area starts below the lower of the first and the last tab's rows.
            EXPECT_GE(display.top, std::max(first.bottom, last.bottom)) << "the display area is below every row";
        } else {
            EXPECT_EQ(rows, 1);
        }
        DestroyWindow(tabs);
    }
}

// Selecting a tab in a row away from the display area brings its row next to the display
// area; the rows of a button bar stay where they are.
TEST_F(TabDocumentedTest, TheSelectedRowMovesNextToTheDisplayArea) {
    // Whether selecting a tab in the row farthest from the display area pulls that row next to it.
    struct Case {
        const char* what;
        DWORD style;
        bool moves;
    };
    const Case cases[] = {
        {"tabs on top", TCS_MULTILINE, true},
        {"tabs at the bottom", TCS_MULTILINE | TCS_BOTTOM, true},
        {"vertical tabs", TCS_VERTICAL, true},
        {"buttons", TCS_MULTILINE | TCS_BUTTONS, false},
    };
    for (const Case& c : cases) {
        // Eight tabs in 160 by 160 give more than one row for every case, as the assert checks.
        HWND tabs = SizedChild(c.style, 160, 160, 8);
        ASSERT_GT(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 1) << c.what;
        RECT display{0, 0, 160, 160};
        SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
        // How far a tab lies from the display area, along the axis the rows stack on.
        auto distance = [&](const RECT& r) {
            // Measured as a gap toward the display area, so a smaller value means a row nearer to
            // it.
            if (c.style & TCS_VERTICAL)
                return display.left - r.right;
            return (c.style & TCS_BOTTOM) ? r.top - display.bottom : display.top - r.bottom;
        };
        RECT first = TabItemRect(tabs, 0);
        RECT last = TabItemRect(tabs, 7);
        ASSERT_NE(distance(first), distance(last)) << c.what << ": the two tabs lie in different rows";
        // nearest is the row beside the display area. farthestTab picks whichever of tabs 0 and 7
        // lies farther out.
        int nearest = std::min(distance(first), distance(last));
        int farthestTab = distance(first) > distance(last) ? 0 : 7;
        RECT before = TabItemRect(tabs, farthestTab);
        SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(farthestTab), 0);
        RECT after = TabItemRect(tabs, farthestTab);
        if (c.moves) {
            // After the selection, the chosen tab sits in the row that was nearest before.
            EXPECT_EQ(distance(after), nearest) << c.what;
        }
        else
            EXPECT_TRUE(::EqualRect(&after, &before)) << c.what;
        // However the rows lie, no two tabs overlap.
        for (int i = 0; i < 8; ++i)
            for (int j = i + 1; j < 8; ++j) {
                // All 28 pairs of the 8 tabs are checked, whether or not their rows moved.
                RECT a = TabItemRect(tabs, i);
                RECT b = TabItemRect(tabs, j);
                RECT both{};
                EXPECT_FALSE(IntersectRect(&both, &a, &b)) << c.what << ": tabs " << i << " and " << j;
            }
        DestroyWindow(tabs);
    }
}

// Tabs in more than one row are widened so that every row fills the control's width
// (its height for vertical tabs); TCS_RAGGEDRIGHT leaves them as measured.
TEST_F(TabDocumentedTest, RowsOfTabsFillTheWidthUnlessRaggedRight) {
    struct Case {
        const char* what;
        DWORD style;
        bool filled;
    };
    const Case cases[] = {
        {"tabs", TCS_MULTILINE, true},
        {"tabs at the bottom", TCS_MULTILINE | TCS_BOTTOM, true},
        {"vertical tabs", TCS_VERTICAL, true},
        {"ragged right", TCS_MULTILINE | TCS_RAGGEDRIGHT, false},
    };
    for (const Case& c : cases) {
        // Seven tabs in 170 pixels give more than one row for each style.
        HWND tabs = SizedChild(c.style, 170, 170, 7);
        ASSERT_GT(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 1) << c.what;
        const bool vertical = (c.style & TCS_VERTICAL) != 0;
        // Each row's far end, by the row's place across the control.
        std::map<LONG, LONG> ends;
        // Each row's nearest start, keyed like ends by the row's place across the control.
        std::map<LONG, LONG> starts;
        for (int i = 0; i < 7; ++i) {
            RECT r = TabItemRect(tabs, i);
            LONG row = vertical ? r.left : r.top;
            LONG start = vertical ? r.top : r.left;
            LONG end = vertical ? r.bottom : r.right;
            // The first tab seen in a row sets its end. Later tabs can only extend it.
            ends[row] = ends.count(row) ? std::max(ends[row], end) : end;
            starts[row] = starts.count(row) ? std::min(starts[row], start) : start;
        }
        std::set<LONG> distinctEnds;
        for (const auto& [row, end] : ends)
            distinctEnds.insert(end);
        if (c.filled) {
            // Filled rows all end at one place, within 4 pixels of the 170-pixel side. Ragged rows
            // end at more than one place.
            EXPECT_EQ(distinctEnds.size(), 1u) << c.what << ": every row ends at the same place";
            EXPECT_GE(*distinctEnds.begin(), 170 - 4) << c.what << ": at the far side";
        } else {
            EXPECT_GT(distinctEnds.size(), 1u) << c.what;
        }
        for (const auto& [row, start] : starts)
            EXPECT_LE(start, 2) << c.what << ": every row starts at the near side";
        DestroyWindow(tabs);
    }
}

// TCM_ADJUSTRECT turns the control's rectangle into its display area and back again for
// every placement of the tabs, and the display area never covers a tab.
TEST_F(TabDocumentedTest, AdjustRectGoesBothWaysForEveryPlacement) {
    // Eight placements: top, bottom, buttons, multi-line top and bottom, and the three vertical
    // ones.
    const DWORD styles[] = {0,
                            TCS_BOTTOM,
                            TCS_BUTTONS,
                            TCS_MULTILINE,
                            TCS_MULTILINE | TCS_BOTTOM,
                            TCS_VERTICAL,
                            TCS_VERTICAL | TCS_RIGHT,
                            TCS_VERTICAL | TCS_BUTTONS};
    for (DWORD style : styles) {
        HWND tabs = SizedChild(style, 200, 160, 6);
        RECT whole{0, 0, 200, 160};
        RECT display = whole;
        // TCM_ADJUSTRECT answers 0 and works on the rectangle in place. The display area must come
        // out smaller than the whole.
        EXPECT_EQ(SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display)), 0);
        EXPECT_LT((display.right - display.left) * (display.bottom - display.top), 200 * 160) << "style " << style;
        RECT back = display;
        SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
        // The round trip must give back {0, 0, 200, 160} exactly, and the failure message prints
        // what came back.
        EXPECT_TRUE(::EqualRect(&back, &whole)) << "style " << style << ": " << back.left << "," << back.top << ","
                                                << back.right << "," << back.bottom;
        for (int i = 0; i < 6; ++i) {
            RECT tab = TabItemRect(tabs, i);
            RECT both{};
            // No tab may overlap the display area, whichever way the tabs are laid out.
            EXPECT_FALSE(IntersectRect(&both, &tab, &display)) << "style " << style << " tab " << i;
        }
        DestroyWindow(tabs);
    }
}

TEST_F(TabDocumentedTest, AChildTellsItsParentAndTheParentMayRefuse) {
    // A child with kTabsId, so its notices reach the parent and CodesFrom can read them.
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 5, true);
    s_notices.clear();
    // Tab 0 already has the focus, so setting it again sends nothing.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURFOCUS, 0, 0), 0);
    EXPECT_TRUE(s_notices.empty()) << "the focus is already there: " << Describe(s_notices);

    // On plain tabs, moving the focus to 4 selects tab 4, and the parent hears the change pair.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURFOCUS, 4, 0), 0);
    EXPECT_EQ(CodesFrom(kTabsId), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 4);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 4);

    s_notices.clear();
    // This handler answers TCN_SELCHANGING with TRUE, which refuses the change. It records the
    // notice in s_notices itself, so CodesFrom still sees it.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(TCN_SELCHANGING))
            return false;
        ControlTest::s_notices.push_back(Notice{WM_NOTIFY, kTabsId, static_cast<UINT>(TCN_SELCHANGING)});
        *result = TRUE;
        return true;
    };
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURFOCUS, 0, 0), 0);
    // The handler is cleared straight after the refused change, so no later message meets it.
    s_handler = nullptr;
    // Only TCN_SELCHANGING is heard: a refused change sends no TCN_SELCHANGE.
    EXPECT_EQ(CodesFrom(kTabsId), (std::vector<UINT>{TCN_SELCHANGING}));
    // The refusal leaves both the focus and the selection on tab 4.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 4) << "the parent refused";
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 4);
}

}  // namespace
}  // namespace corvale::controls::testing
