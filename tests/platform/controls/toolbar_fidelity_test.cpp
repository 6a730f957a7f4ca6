// The toolbar against documented Windows behaviour: the standard images, the hot item and
// its notification, style messages, strings and check groups, CreateToolbarEx.
#include "platform/controls/toolbar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/tooltip.h"
#include "platform/user/resource_table.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Fixture for the fidelity tests. Its notice callback records every hot item change the bar
// reports. A test can refuse the next change by setting refuseHot before it sends the message that
// would move the hot item.
class ToolbarFidelityTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // NM_CUSTOMDRAW is answered CDRF_DODEFAULT, so painting takes the default path. A
        // TBN_HOTITEMCHANGE is recorded and answered 1 when refuseHot is set, and the hot item
        // tests expect the bar to treat that answer as a refusal. Any other notice returns false
        // and gets no answer from this callback.
        AnswerNotices([this](const NMHDR* header, LPARAM lParam, LRESULT* result) {
            if (header->code == NM_CUSTOMDRAW) {
                *result = CDRF_DODEFAULT;
                return true;
            }
            if (header->code == TBN_HOTITEMCHANGE) {
                // The record is copied by value so it outlives the notification whose lParam
                // pointed at it.
                hotChanges.push_back(*reinterpret_cast<const NMTBHOTITEM*>(lParam));
                *result = refuseHot ? 1 : 0;
                return true;
            }
            return false;
        });
    }
    // Builds the bar most tests here use: a zero-sized child with id 0xE800 and five entries.
    // Index 0 is command 100, index 1 a separator, index 2 command 101, index 3 command 102
    // disabled (state 0), and index 4 command 103. The hot item and arrow key tests rely on these
    // indices: only 0, 2 and 4 are enabled buttons.
    HWND Bar(DWORD style = TBSTYLE_FLAT) {
        HWND bar = Create(TOOLBARCLASSNAME, "", style, RECT{0, 0, 0, 0}, 0xE800);
        // The record size is told before TB_ADDBUTTONS, which reads the array as records of that
        // size.
        SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBBUTTON buttons[] = {
            {0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},
            {1, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {2, 102, 0, BTNS_BUTTON, {}, 0, -1},
            {3, 103, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
        };
        SendMessageA(bar, TB_ADDBUTTONS, 5, reinterpret_cast<LPARAM>(buttons));
        return bar;
    }
    // Centre of the item at index, in the bar's client coordinates, as WM_MOUSEMOVE's lParam wants
    // it.
    POINT Centre(HWND bar, int index) { return CentreOf(ToolbarItemRect(bar, index)); }
    // Filled by the notice callback in the order the bar sends its notifications; tests clear it
    // before each step whose notices they count.
    std::vector<NMTBHOTITEM> hotChanges;
    bool refuseHot = false;
};

// One standard strip: its resource id under HINST_COMMCTRL, how many images it holds and the side
// of each square image.
struct StandardStrip {
    UINT_PTR id;
    int count;
    int side;
};

// Each strip gets a fresh bar, so the list starts empty, the first index answered is 0 and the
// image count is the strip's alone. Example: IDB_VIEW_LARGE_COLOR must give 12 images of 24 by 24.
TEST_F(ToolbarFidelityTest, StandardBitmapsAddTheirImagesToTheDefaultList) {
    const StandardStrip strips[] = {
        {IDB_STD_SMALL_COLOR, 15, 16}, {IDB_STD_LARGE_COLOR, 15, 24}, {IDB_VIEW_SMALL_COLOR, 12, 16},
        {IDB_VIEW_LARGE_COLOR, 12, 24}, {IDB_HIST_SMALL_COLOR, 5, 16}, {IDB_HIST_LARGE_COLOR, 5, 24},
    };
    for (const StandardStrip& strip : strips) {
        HWND bar = Bar();
        // A bar with buttons but no bitmap has no image list yet; the list appears with the first
        // TB_ADDBITMAP.
        EXPECT_EQ(SendMessageA(bar, TB_GETIMAGELIST, 0, 0), 0) << "no list before an image is added";
        TBADDBITMAP add{HINST_COMMCTRL, strip.id};
        // The answer is the index of the first image added, 0 on the empty list.
        EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add)), 0) << strip.id;
        HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessageA(bar, TB_GETIMAGELIST, 0, 0));
        ASSERT_NE(list, nullptr) << strip.id;
        EXPECT_EQ(ImageList_GetImageCount(list), strip.count) << strip.id;
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(list, &cx, &cy);
        EXPECT_EQ(cx, strip.side) << strip.id;
        EXPECT_EQ(cy, strip.side) << strip.id;
        DestroyWindow(bar);
    }
}

// Worked: the standard strip takes indices 0 to 14 and the view strip starts at 15 with 12 images,
// so the list ends at 27. Adding either strip again answers its first index, 0 or 15, and the
// count stays 27.
TEST_F(ToolbarFidelityTest, AddingABitmapAgainGivesItsFirstIndexAndAddsNothing) {
    HWND bar = Bar();
    TBADDBITMAP standard{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    TBADDBITMAP view{HINST_COMMCTRL, IDB_VIEW_SMALL_COLOR};
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard)), 0);
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&view)), 15);
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard)), 0);
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&view)), 15);
    HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessageA(bar, TB_GETIMAGELIST, 0, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 27);
    // An id under HINST_COMMCTRL that names no standard strip fails with -1, and so does a null
    // TBADDBITMAP.
    TBADDBITMAP unknown{HINST_COMMCTRL, 77};
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&unknown)), -1);
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, 0), -1);
}

// Bitmaps added after TB_SETIMAGELIST go into the program's own list rather than a list the bar
// makes, and that list survives the bar's destruction.
TEST_F(ToolbarFidelityTest, AddedBitmapAppendsToTheListTheProgramSet) {
    HWND bar = Bar();
    HIMAGELIST own = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, 4, 4);
    // Three images are already in the list before the bar sees it, so a count of 5 afterwards
    // means the strip added exactly two.
    ImageList_SetImageCount(own, 3);
    SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(own));
    HDC screen = GetDC(nullptr);
    // A 32 by 15 strip holds two images of the list's 16-pixel width, matching the count of 2
    // passed in wParam.
    HBITMAP strip = CreateCompatibleBitmap(screen, 32, 15);
    ReleaseDC(nullptr, screen);
    // With hInst null, nID carries the bitmap handle itself rather than a resource id.
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
    // The answer counts the images the bar added itself, not those the program's list held.
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&add)), 0);
    // TB_GETIMAGELIST still hands back the program's list, so adding did not replace it.
    EXPECT_EQ(SendMessageA(bar, TB_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(own));
    EXPECT_EQ(ImageList_GetImageCount(own), 5);
    DestroyWindow(bar);
    EXPECT_EQ(ImageList_GetImageCount(own), 5) << "the program's list outlives the bar";
    // The list and the strip belong to the test, so the test frees them, after the bar is gone.
    ImageList_Destroy(own);
    DeleteObject(strip);
}

// One hot item step. The cases run in order on one bar, so each starts from the hot item the case
// before left.
struct HotCase {
    const char* what;
    int set;         // TB_SETHOTITEM's index
    bool refuse;     // the owner's answer
    // The index TB_GETHOTITEM should answer after the step.
    int hotAfter;
    // idOld and idNew are the command ids the notification should carry, with 0 where there is no
    // item on that side.
    int idOld;
    int idNew;
    // The dwFlags the notification should carry.
    DWORD flags;
};

// Trace: from none, index 2 becomes hot and the notice names command 101 with idOld 0 and
// HICF_ENTERING. Index 4 (command 103) follows with HICF_OTHER alone. Asking for index 0 while the
// owner answers 1 still sends a notice naming 100, but 4 stays hot. Then -1 clears the hot item,
// with HICF_LEAVING and idNew 0.
TEST_F(ToolbarFidelityTest, SetHotItemAsksTheOwnerWhoMayRefuse) {
    const HotCase cases[] = {
        {"from none", 2, false, 2, 0, 101, HICF_OTHER | HICF_ENTERING},
        {"to another", 4, false, 4, 101, 103, HICF_OTHER},
        {"refused", 0, true, 4, 103, 100, HICF_OTHER},
        {"to none", -1, false, -1, 103, 0, HICF_OTHER | HICF_LEAVING},
    };
    HWND bar = Bar();
    for (const HotCase& c : cases) {
        hotChanges.clear();
        refuseHot = c.refuse;
        int before = static_cast<int>(SendMessageA(bar, TB_GETHOTITEM, 0, 0));
        // TB_SETHOTITEM answers the hot index from before the call, read just above. This holds on
        // the refused step too, where the hot item does not move.
        EXPECT_EQ(SendMessageA(bar, TB_SETHOTITEM, static_cast<WPARAM>(c.set), 0), before) << c.what;
        EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), c.hotAfter) << c.what;
        // Exactly one notification per step, whether it is refused or not.
        ASSERT_EQ(hotChanges.size(), 1u) << c.what;
        EXPECT_EQ(hotChanges[0].idOld, c.idOld) << c.what;
        EXPECT_EQ(hotChanges[0].idNew, c.idNew) << c.what;
        EXPECT_EQ(hotChanges[0].dwFlags, c.flags) << c.what;
    }
    // The last case left no hot item, so asking for none again is no change.
    hotChanges.clear();
    SendMessageA(bar, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
    EXPECT_TRUE(hotChanges.empty()) << "no change, no notification";
}

// A bar that is not flat has no hot item: TB_GETHOTITEM answers -1 and the owner hears
// nothing, however the item would have become hot on a flat bar.
TEST_F(ToolbarFidelityTest, OnlyAFlatBarHasAHotItem) {
    // The three ways an item can be made hot: the message, a mouse move over its centre, or an
    // arrow key.
    enum class Way { Message, Mouse, Key };
    struct Case {
        const char* what;
        DWORD style;
        Way way;
        int hot;
        size_t notices;
    };
    // hot is the index expected afterwards and notices the number of TBN_HOTITEMCHANGE sent. On a
    // flat bar with nothing hot, the right arrow lands on index 0, the first enabled button. The
    // message and the mouse pick index 2.
    const Case cases[] = {
        {"flat, TB_SETHOTITEM", TBSTYLE_FLAT, Way::Message, 2, 1},
        {"flat, mouse", TBSTYLE_FLAT, Way::Mouse, 2, 1},
        {"flat, arrow key", TBSTYLE_FLAT, Way::Key, 0, 1},
        {"raised, TB_SETHOTITEM", 0, Way::Message, -1, 0},
        {"raised, mouse", 0, Way::Mouse, -1, 0},
        {"raised, arrow key", 0, Way::Key, -1, 0},
        {"list, mouse", TBSTYLE_LIST, Way::Mouse, -1, 0},
    };
    for (const Case& c : cases) {
        HWND bar = Bar(c.style);
        hotChanges.clear();
        if (c.way == Way::Message) {
            // Every bar here is new, so the previous hot item answered is -1 whether the bar is
            // flat or not.
            EXPECT_EQ(SendMessageA(bar, TB_SETHOTITEM, 2, 0), -1) << c.what << ": the previous hot item";
        }
        else if (c.way == Way::Mouse)
            SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(Centre(bar, 2).x, Centre(bar, 2).y));
        else
            SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), c.hot) << c.what;
        EXPECT_EQ(hotChanges.size(), c.notices) << c.what;
        // A flat bar made raised loses its hot item with the style.
        SetWindowLongA(bar, GWL_STYLE, GetWindowLongA(bar, GWL_STYLE) & ~TBSTYLE_FLAT);
        // This holds in every case: on a raised bar -1 was already the answer, and on a flat one
        // the hot item goes when TBSTYLE_FLAT is cleared.
        EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), -1) << c.what << " once raised";
        DestroyWindow(bar);
    }
}

// TB_SETBUTTONSIZE puts the usual 24 by 22 in place of a zero width or height, and the size
// set is what TB_GETBUTTONSIZE reads back and the buttons take.
TEST_F(ToolbarFidelityTest, ButtonSizeReadsBackWhatWasSetWithZeroAsTheUsualSize) {
    // cx and cy are sent to TB_SETBUTTONSIZE; wantCx and wantCy are what TB_GETBUTTONSIZE and item
    // 0's rectangle should then give.
    struct Case {
        int cx, cy;
        int wantCx, wantCy;
    };
    // A zero dimension is replaced on its own: 36 by 0 reads back 36 by 22, and 0 by 28 reads back
    // 24 by 28.
    const Case cases[] = {
        {40, 30, 40, 30}, {0, 0, 24, 22}, {36, 0, 36, 22}, {0, 28, 24, 28},
    };
    for (const Case& c : cases) {
        HWND bar = Bar();
        // MAKELPARAM puts the width in the low word and the height in the high word, the same
        // order LOWORD and HIWORD read back.
        EXPECT_TRUE(SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(c.cx, c.cy))) << c.cx << "x" << c.cy;
        LRESULT size = SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0);
        EXPECT_EQ(LOWORD(size), c.wantCx) << c.cx << "x" << c.cy;
        EXPECT_EQ(HIWORD(size), c.wantCy) << c.cx << "x" << c.cy;
        RECT r{};
        // Item 0 is a button, so its rectangle shows the size the buttons took.
        SendMessageA(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.right - r.left, c.wantCx) << c.cx << "x" << c.cy;
        EXPECT_EQ(r.bottom - r.top, c.wantCy) << c.cx << "x" << c.cy;
        DestroyWindow(bar);
    }
}

// TB_AUTOSIZE on a wrapping bar counts the rows at the width the bar takes along its
// parent, so the bar is exactly as tall as the rows it shows.
TEST_F(ToolbarFidelityTest, AutoSizeOfAWrappingBarCountsRowsAtItsNewWidth) {
    // The bar's own five entries are four buttons and one separator.
    HWND bar = Bar(TBSTYLE_FLAT | TBSTYLE_WRAPABLE | CCS_NODIVIDER);
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(30, 20));
    // The parent is made 400 wide, enough for every entry on one row: four 30-pixel buttons and
    // the 8-pixel separator take 128.
    SetWindowPos(m_parent, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    // Starting this narrow means a row count taken at the old width would give more than the one
    // row expected.
    SetWindowPos(bar, nullptr, 0, 0, 40, 20, SWP_NOMOVE | SWP_NOZORDER);  // one button a row
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    RECT parent{};
    GetClientRect(m_parent, &parent);
    RECT r{};
    GetClientRect(bar, &r);
    // The bar's client right edge equals the parent's client width, so TB_AUTOSIZE stretched the
    // bar along its parent.
    EXPECT_EQ(r.right, parent.right);
    EXPECT_EQ(SendMessageA(bar, TB_GETROWS, 0, 0), 1) << "five buttons fit one row of the parent's width";
    // 20 high was asked; no button is lower than its bitmap and padding (22).
    EXPECT_EQ(r.bottom, HIWORD(SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0)));
    EXPECT_EQ(r.bottom, 22);
}

// Here the mouse move goes through the input queue as a screen point and Pump dispatches it,
// instead of being sent straight to the bar. Nothing was hot, so the flags are HICF_MOUSE with
// HICF_ENTERING.
TEST_F(ToolbarFidelityTest, MouseAndArrowKeysMoveTheHotItemWithTheirFlags) {
    HWND bar = Bar();
    user::InjectMouseMove(user::ScreenPointOf(bar, Centre(bar, 2)));
    Pump();
    ASSERT_EQ(hotChanges.size(), 1u);
    EXPECT_EQ(hotChanges[0].idNew, 101);
    EXPECT_EQ(hotChanges[0].dwFlags, static_cast<DWORD>(HICF_MOUSE | HICF_ENTERING));
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 2);

    // The arrows skip the disabled button and the separator, and wrap round.
    hotChanges.clear();
    // Worked: from index 2, the right arrow skips disabled index 3 and lands on 4. Right again
    // wraps to 0, and left from 0 wraps back to 4: three moves and three notices.
    SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 4);
    SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 0);
    SendMessageA(bar, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 4);
    ASSERT_EQ(hotChanges.size(), 3u);
    for (const NMTBHOTITEM& change : hotChanges)
        EXPECT_EQ(change.dwFlags, static_cast<DWORD>(HICF_ARROWKEYS));

    // WM_MOUSELEAVE asks to clear the hot item. The first request is refused and the item stays;
    // the second is allowed. Both are notified.
    hotChanges.clear();
    refuseHot = true;
    SendMessageA(bar, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 4) << "the owner kept it";
    refuseHot = false;
    SendMessageA(bar, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), -1);
    ASSERT_EQ(hotChanges.size(), 2u);
    EXPECT_EQ(hotChanges[1].dwFlags, static_cast<DWORD>(HICF_MOUSE | HICF_LEAVING));
}

// One TB_SETEXTENDEDSTYLE case: the styles put in place first, the mask and styles sent, and the
// styles expected after.
struct ExtendedStyleCase {
    DWORD before;
    WPARAM mask;
    DWORD set;
    DWORD after;
};

// Each case first installs before with a mask of 0, which the first and last cases show replaces
// every extended style. Then only the bits in mask take their value from set. Worked: with mask
// TBSTYLE_EX_HIDECLIPPEDBUTTONS, setting TBSTYLE_EX_DRAWDDARROWS changes nothing because that bit
// is outside the mask, so TBSTYLE_EX_MIXEDBUTTONS alone remains.
TEST_F(ToolbarFidelityTest, SetExtendedStyleChangesOnlyTheMaskedStyles) {
    const ExtendedStyleCase cases[] = {
        {0, 0, TBSTYLE_EX_DRAWDDARROWS, TBSTYLE_EX_DRAWDDARROWS},
        {TBSTYLE_EX_DRAWDDARROWS, TBSTYLE_EX_MIXEDBUTTONS, TBSTYLE_EX_MIXEDBUTTONS,
         TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS},
        {TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_MIXEDBUTTONS, TBSTYLE_EX_DRAWDDARROWS, 0, TBSTYLE_EX_MIXEDBUTTONS},
        {TBSTYLE_EX_MIXEDBUTTONS, TBSTYLE_EX_HIDECLIPPEDBUTTONS, TBSTYLE_EX_DRAWDDARROWS, TBSTYLE_EX_MIXEDBUTTONS},
        {TBSTYLE_EX_MIXEDBUTTONS, 0, 0, 0},
    };
    HWND bar = Bar();
    for (const ExtendedStyleCase& c : cases) {
        SendMessageA(bar, TB_SETEXTENDEDSTYLE, 0, c.before);
        // The answer is the extended style from before the call, which the first send just set to
        // before.
        EXPECT_EQ(SendMessageA(bar, TB_SETEXTENDEDSTYLE, c.mask, c.set), static_cast<LRESULT>(c.before));
        EXPECT_EQ(SendMessageA(bar, TB_GETEXTENDEDSTYLE, 0, 0), static_cast<LRESULT>(c.after)) << c.mask;
    }
}

// A bar made without a vertical placement (CCS_TOP, CCS_NOMOVEY, CCS_BOTTOM) reads back as
// placed along the top; one made with a placement keeps it.
TEST_F(ToolbarFidelityTest, ABarWithoutAPlacementReadsBackAsPlacedAlongTheTop) {
    // made is the style the bar is created with.
    struct Case {
        const char* what;
        DWORD made;
        DWORD placement;  // the CCS_TOP and CCS_NOMOVEY bits read back
    };
    // CCS_BOTTOM is the value of CCS_TOP and CCS_NOMOVEY together, so masking with it reads both
    // placement bits at once. A bar made with CCS_BOTTOM reads it back unchanged.
    const Case cases[] = {
        {"none", TBSTYLE_FLAT, CCS_TOP},
        {"CCS_TOP", TBSTYLE_FLAT | CCS_TOP, CCS_TOP},
        {"CCS_NOMOVEY", TBSTYLE_FLAT | CCS_NOMOVEY, CCS_NOMOVEY},
        {"CCS_BOTTOM", TBSTYLE_FLAT | CCS_BOTTOM, CCS_BOTTOM},
        {"CCS_NORESIZE alone", CCS_NORESIZE | CCS_NOPARENTALIGN, CCS_TOP},
    };
    for (const Case& c : cases) {
        HWND bar = Bar(c.made);
        DWORD style = static_cast<DWORD>(SendMessageA(bar, TB_GETSTYLE, 0, 0));
        EXPECT_EQ(style & CCS_BOTTOM, c.placement) << c.what;
        // A flat bar is also transparent.
        const DWORD added = (c.made & TBSTYLE_FLAT) ? TBSTYLE_TRANSPARENT : 0;
        // Only the low word, the control styles, is compared, with the placement bits taken out.
        // Window styles in the high word, such as WS_CHILD, are left out of this comparison.
        EXPECT_EQ(style & ~static_cast<DWORD>(CCS_BOTTOM) & 0xFFFF,
                  (c.made | added) & ~static_cast<DWORD>(CCS_BOTTOM) & 0xFFFF)
            << c.what << ": the other styles as made";
        // TB_GETSTYLE agrees with GWL_STYLE, so the added placement and transparency are in the
        // window style too.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(bar, GWL_STYLE)), style) << c.what;
        DestroyWindow(bar);
    }
}

// The whole DWORD is checked here: TB_GETSTYLE includes window styles such as WS_CHILD, and a
// TB_SETSTYLE that adds TBSTYLE_LIST reads back in full.
TEST_F(ToolbarFidelityTest, GetStyleReturnsTheWholeWindowStyle) {
    HWND bar = Bar(TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER);
    DWORD style = static_cast<DWORD>(GetWindowLongA(bar, GWL_STYLE));
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETSTYLE, 0, 0)), style);
    EXPECT_TRUE(style & WS_CHILD);
    SendMessageA(bar, TB_SETSTYLE, 0, static_cast<LPARAM>(style | TBSTYLE_LIST));
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETSTYLE, 0, 0)), style | TBSTYLE_LIST);
}

// The pool holds Open at 0 and Save as at 1. MAKEWPARAM puts the buffer size in the low word and
// the string index in the high word. Worked: a 4-byte buffer takes three characters and the
// terminator, answers 3, and leaves the fifth byte as it was.
TEST_F(ToolbarFidelityTest, GetStringCopiesAPoolStringCutToTheBuffer) {
    HWND bar = Bar();
    EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("Open\0Save as\0")), 0);
    char text[32] = {};
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(sizeof(text), 1), reinterpret_cast<LPARAM>(text)), 7);
    EXPECT_STREQ(text, "Save as");
    char shortBuffer[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(4, 1), reinterpret_cast<LPARAM>(shortBuffer)), 3);
    EXPECT_STREQ(shortBuffer, "Sav");
    EXPECT_EQ(shortBuffer[4], 'x') << "nothing past the buffer";
    // Index 2 is past the two strings and fails with -1.
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(sizeof(text), 2), reinterpret_cast<LPARAM>(text)), -1);
    // With a size of 0 and no buffer, the answer is the length of string 0, Open.
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(0, 0), 0), 4) << "the length without a buffer";
}

// Checking 101 unchecks 100 across the BTNS_SEP | BTNS_GROUP separator. Command 102, past a plain
// separator, keeps the check it was created with.
TEST_F(ToolbarFidelityTest, AGroupSeparatorDoesNotSplitACheckGroup) {
    HWND bar = Create(TOOLBARCLASSNAME, "", TBSTYLE_FLAT, RECT{0, 0, 0, 0}, 0xE800);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Both 100 and 102 start checked, so only a shared group lets checking 101 clear one of them.
    TBBUTTON buttons[] = {
        {0, 100, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP, {}, 0, -1},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP | BTNS_GROUP, {}, 0, -1},
        {1, 101, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, -1},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},
        {2, 102, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECKGROUP, {}, 0, -1},
    };
    SendMessageA(bar, TB_ADDBUTTONS, 5, reinterpret_cast<LPARAM>(buttons));
    SendMessageA(bar, TB_CHECKBUTTON, 101, TRUE);
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 100, 0)) << "same group across the group separator";
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 102, 0)) << "a plain separator ends the group";
}

// With a bitmap count of 0, the standard small strip still gives its 15 images. The two buttons
// are added to a bar with id 0xE801 under the given parent.
TEST_F(ToolbarFidelityTest, CreateToolbarExMakesTheBarWithItsBitmapAndButtons) {
    TBBUTTON buttons[] = {
        {STD_FILENEW, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
        {STD_FILEOPEN, 101, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
    };
    HWND bar = CreateToolbarEx(m_parent, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, 0xE801, 0, HINST_COMMCTRL,
                               IDB_STD_SMALL_COLOR, buttons, 2, 0, 0, 0, 0, sizeof(TBBUTTON));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetDlgCtrlID(bar), 0xE801);
    EXPECT_EQ(GetParent(bar), m_parent);
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 2);
    HIMAGELIST list = reinterpret_cast<HIMAGELIST>(SendMessageA(bar, TB_GETIMAGELIST, 0, 0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 15);
}

// A string table block as the resource compiler writes it: sixteen counted UTF-16 strings,
// the one for `id` holding `text` (ASCII here), the others empty.
std::vector<BYTE> StringBlock(UINT id, const std::string& text) {
    std::vector<BYTE> block;
    for (UINT i = 0; i < 16; ++i) {
        const bool ours = i == id % 16;
        // Every other slot gets only a zero count and no characters.
        const WORD length = ours ? static_cast<WORD>(text.size()) : 0;
        // Low byte first, then high byte.
        block.push_back(static_cast<BYTE>(length & 0xFF));
        block.push_back(static_cast<BYTE>(length >> 8));
        if (ours)
            for (char c : text) {
                block.push_back(static_cast<BYTE>(c));
                block.push_back(0);
            }
    }
    return block;
}

// TB_ADDSTRING with a module reads a string resource whose first character separates the
// strings that follow; a string counts when a separator follows it before the resource's
// last character, which is not looked at. The answer is the index adding started at.
TEST_F(ToolbarFidelityTest, AddStringFromAResourceSplitsItAtItsFirstCharacter) {
    // resource is the raw text of the string resource; strings is what TB_GETSTRING should read
    // from index 1 on.
    struct Case {
        const char* what;
        UINT id;
        const char* resource;
        std::vector<std::string> strings;
    };
    // Traces: in "|New|Open|Save||", the empty string between the last two bars is dropped because
    // the final bar is never looked at. In "#Cut#Paste", Paste has no separator after it. In
    // ";One;;Two;", the empty string counts because the next ';' follows it, while Two's only
    // separator is the last character.
    const Case cases[] = {
        {"ended by the separator", 30001, "|New|Open|Save||", {"New", "Open", "Save"}},
        {"the last string has no separator after it", 30002, "#Cut#Paste", {"Cut"}},
        {"an empty string counts", 30003, ";One;;Two;", {"One", ""}},
    };
    // The program's one module: any handle names it.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(1));
    for (const Case& c : cases) {
        std::vector<BYTE> block = StringBlock(c.id, c.resource);
        // All three ids fall in block 1876, and each case's block holds only its own string. That
        // is why the block is unregistered at the end of each case, before the next case registers
        // its own.
        user::RegisterResource({6, nullptr}, {static_cast<WORD>(c.id / 16 + 1), nullptr}, block.data(), block.size());
        HWND bar = Bar();
        // One string from memory fills index 0 first, so the resource strings must start at 1, and
        // the answer, the index adding began at, is 1.
        ASSERT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("First\0")), 0) << c.what;
        EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, reinterpret_cast<WPARAM>(module), static_cast<LPARAM>(c.id)), 1)
            << c.what;
        std::vector<std::string> read;
        // Reads from index 1 until TB_GETSTRING answers negative past the last string.
        for (int i = 1;; ++i) {
            char text[32] = {};
            if (SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(sizeof(text), i), reinterpret_cast<LPARAM>(text)) < 0)
                break;
            read.emplace_back(text);
        }
        EXPECT_EQ(read, c.strings) << c.what;
        user::UnregisterResource({6, nullptr}, {static_cast<WORD>(c.id / 16 + 1), nullptr});
        DestroyWindow(bar);
    }
    HWND bar = Bar();
    // No block holding 30999 was ever registered, so the lookup fails with -1.
    EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, reinterpret_cast<WPARAM>(module), 30999), -1) << "no such string";
}

// The toolbar as the documented cases rebuild it: a 0 by 0 child, id 5, told the record size,
// sized and given the system font; "five buttons" are commands 1, 3, a separator (5), 7 and
// a disabled 9.
class ToolbarBehaviourTest : public ControlTest {
protected:
    // Every notice except NM_CUSTOMDRAW is added to heard, so tests can check the exact sequence
    // of codes the bar sends. The callback returns true for all of them.
    void SetUp() override {
        ControlTest::SetUp();
        AnswerNotices([this](const NMHDR* header, LPARAM lParam, LRESULT* result) {
            if (header->code == NM_CUSTOMDRAW) {
                *result = CDRF_DODEFAULT;
                return true;
            }
            heard.push_back(header->code);
            if (header->code == TBN_HOTITEMCHANGE) {
                hot.push_back(*reinterpret_cast<const NMTBHOTITEM*>(lParam));
                *result = refuseHot ? 1 : 0;
            }
            // Keeps the tooltip window the bar reports creating, to compare with TB_GETTOOLTIPS.
            if (header->code == NM_TOOLTIPSCREATED)
                createdTips = reinterpret_cast<const NMTOOLTIPSCREATED*>(lParam)->hwndToolTips;
            // Keeps the mask and text pointer of the last wide display info request.
            if (header->code == TBN_GETDISPINFOW) {
                const NMTBDISPINFOW* info = reinterpret_cast<const NMTBDISPINFOW*>(lParam);
                dispMask = info->dwMask;
                dispText = info->pszText;
            }
            *result = header->code == TBN_HOTITEMCHANGE && refuseHot ? 1 : 0;
            return true;
        });
    }
    // Makes a zero-sized child with id 5. It then sends the record size, TB_AUTOSIZE and the
    // system font, and keeps each answer in order in answers.
    HWND Rebuilt(DWORD style = 0) {
        HWND bar = Create(TOOLBARCLASSNAME, "", style, RECT{0, 0, 0, 0}, 5);
        answers.clear();
        answers.push_back(SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0));
        answers.push_back(SendMessageA(bar, TB_AUTOSIZE, 0, 0));
        answers.push_back(SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), 0));
        return bar;
    }
    // Indices 0 and 1 hold commands 1 and 3, index 2 a separator carrying command 5, index 3
    // command 7 and index 4 the disabled command 9. Messages that take a command (TB_HIDEBUTTON,
    // TB_GETSTATE) and those that take an index (TB_GETITEMRECT, TB_DELETEBUTTON, TB_SETHOTITEM)
    // name different buttons for the same number.
    HWND FiveButtons(DWORD style = 0) {
        HWND bar = Rebuilt(style);
        TBBUTTON buttons[] = {
            {0, 1, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1}, {0, 3, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {0, 5, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},    {0, 7, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {0, 9, 0, BTNS_BUTTON, {}, 0, -1},
        };
        addAnswer = SendMessageA(bar, TB_ADDBUTTONS, 5, reinterpret_cast<LPARAM>(buttons));
        return bar;
    }
    // TB_GETBUTTONSIZE packs the width in the low word and the height in the high word.
    static SIZE Size(HWND bar) {
        LRESULT size = SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0);
        return SIZE{LOWORD(size), HIWORD(size)};
    }
    // A screen-compatible bitmap of the given size. The tests use only its size, and the caller
    // deletes it.
    static HBITMAP Strip(int width, int height) {
        HDC screen = GetDC(nullptr);
        HBITMAP strip = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
        return strip;
    }
    // hInst null makes nID the bitmap handle. count goes in wParam as the number of images the
    // caller says the strip holds.
    static int AddStrip(HWND bar, HBITMAP strip, WPARAM count) {
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
        return static_cast<int>(SendMessageA(bar, TB_ADDBITMAP, count, reinterpret_cast<LPARAM>(&add)));
    }
    static HIMAGELIST List(HWND bar) { return reinterpret_cast<HIMAGELIST>(SendMessageA(bar, TB_GETIMAGELIST, 0, 0)); }
    static SIZE IconSize(HIMAGELIST list) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(list, &cx, &cy);
        return SIZE{cx, cy};
    }

    std::vector<LRESULT> answers;
    LRESULT addAnswer = 0;
    std::vector<UINT> heard;
    std::vector<NMTBHOTITEM> hot;
    bool refuseHot = false;
    DWORD dispMask = 0;
    // Starts as a non-null value, so reading nullptr afterwards shows that a TBN_GETDISPINFOW
    // really arrived with a null text pointer.
    LPWSTR dispText = reinterpret_cast<LPWSTR>(1);
    HWND createdTips = nullptr;
};

// The do/while(0) makes the macro a single statement. It calls the fixture's Size, so it is usable
// only inside ToolbarBehaviourTest tests.
#define EXPECT_SIZE(bar, width, height, what) \
    do {                                       \
        SIZE got = Size(bar);                  \
        EXPECT_EQ(got.cx, width) << (what);    \
        EXPECT_EQ(got.cy, height) << (what);   \
    } while (0)

TEST_F(ToolbarBehaviourTest, ARebuiltBarAnswersItsSetUpAndReadsBackItsButtons) {
    HWND bar = FiveButtons();
    // The set-up answers are 0 for the record size, 0 for TB_AUTOSIZE and 1 for WM_SETFONT. Adding
    // the five buttons answers TRUE.
    EXPECT_EQ(answers, (std::vector<LRESULT>{0, 0, 1})) << "TB_BUTTONSTRUCTSIZE, TB_AUTOSIZE, WM_SETFONT";
    EXPECT_EQ(addAnswer, TRUE);
    EXPECT_EQ(SendMessageA(bar, TB_AUTOSIZE, 0, 0), 0);
    // Made with style 0, the bar reads back as a visible child with the top placement added.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(bar, GWL_STYLE)), static_cast<DWORD>(WS_CHILD | WS_VISIBLE | CCS_TOP));
    // 23 by 22 is what a 16 by 16 bitmap gives with the 7 by 6 padding.
    EXPECT_SIZE(bar, 23, 22, "the default button");
    for (UINT msg : {TB_ISBUTTONCHECKED, TB_ISBUTTONPRESSED, TB_ISBUTTONENABLED, TB_ISBUTTONINDETERMINATE,
                     TB_ISBUTTONHIGHLIGHTED, TB_ISBUTTONHIDDEN})
        EXPECT_EQ(SendMessageA(bar, msg, 0xDEADBEEF, 0), -1) << msg;
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_COMMAND | TBIF_TEXT;
    // Asked with TBIF_BYINDEX, TB_GETBUTTONINFO answers index 1 even when TBIF_TEXT is requested
    // and no text buffer is given.
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONINFOA, 1, reinterpret_cast<LPARAM>(&info)), 1) << "no text buffer";
}

// A separator's iBitmap is its width; none or a negative one reads back as the usual 8.
TEST_F(ToolbarBehaviourTest, ASeparatorKeepsTheWidthItWasGiven) {
    struct Case {
        int given;
        int read;
    };
    // Widths 2 and 32 are kept; 0 and -3 become 8.
    const Case cases[] = {{2, 2}, {32, 32}, {0, 8}, {-3, 8}};
    for (const Case& c : cases) {
        HWND bar = Rebuilt();
        TBBUTTON separator{c.given, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1};
        EXPECT_EQ(SendMessageA(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&separator)), 1);
        // TB_AUTOSIZE runs between adding and reading, so the layout pass leaves the stored width
        // alone.
        EXPECT_EQ(SendMessageA(bar, TB_AUTOSIZE, 0, 0), 0);
        TBBUTTON got{};
        EXPECT_EQ(SendMessageA(bar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&got)), 1);
        EXPECT_EQ(got.iBitmap, c.read) << c.given;
        DestroyWindow(bar);
    }
}

// A message, TB_SETBITMAPSIZE or TB_SETBUTTONSIZE, the size it carries, and the button size
// TB_GETBUTTONSIZE should then give.
struct SizeStep {
    const char* what;
    UINT msg;
    int cx, cy;
    SIZE button;
};

// A button is its bitmap and padding (7 by 6) unless TB_SETBUTTONSIZE asks for more; a new
// bitmap size (-1 keeps a dimension, 0 is 1) measures the buttons again.
TEST_F(ToolbarBehaviourTest, ButtonSizesFollowTheBitmapPaddingAndSetSize) {
    // The steps run in order on one bar. Worked: 16 by 15 gives 23 by 21, and 0 by 0 counts as 1
    // by 1 and gives 8 by 7. After 16 by 15, "14, keep" gives 21 by 21 and "keep, 12" gives 21 by
    // 18. TB_SETBUTTONSIZE only raises: 22 by 21 stays 23 by 22, 5 by 100 gives 23 by 100, and 3
    // by 3 afterwards falls back to 23 by 22, so the 100 was not kept.
    const SizeStep steps[] = {
        {"16x15", TB_SETBITMAPSIZE, 16, 15, {23, 21}},  {"16x16", TB_SETBITMAPSIZE, 16, 16, {23, 22}},
        {"24x24", TB_SETBITMAPSIZE, 24, 24, {31, 30}},  {"14x12", TB_SETBITMAPSIZE, 14, 12, {21, 18}},
        {"8x8", TB_SETBITMAPSIZE, 8, 8, {15, 14}},      {"0x0", TB_SETBITMAPSIZE, 0, 0, {8, 7}},
        {"0x5", TB_SETBITMAPSIZE, 0, 5, {8, 11}},       {"5x0", TB_SETBITMAPSIZE, 5, 0, {12, 7}},
        {"16x15 again", TB_SETBITMAPSIZE, 16, 15, {23, 21}}, {"14, keep", TB_SETBITMAPSIZE, 14, -1, {21, 21}},
        {"keep, 12", TB_SETBITMAPSIZE, -1, 12, {21, 18}}, {"keep both", TB_SETBITMAPSIZE, -1, -1, {21, 18}},
        {"16x16 once more", TB_SETBITMAPSIZE, 16, 16, {23, 22}},
        {"button 22x21", TB_SETBUTTONSIZE, 22, 21, {23, 22}}, {"button 5x100", TB_SETBUTTONSIZE, 5, 100, {23, 100}},
        {"button 3x3", TB_SETBUTTONSIZE, 3, 3, {23, 22}},
    };
    HWND bar = FiveButtons(TBSTYLE_FLAT);
    for (const SizeStep& step : steps) {
        EXPECT_EQ(SendMessageA(bar, step.msg, 0, MAKELPARAM(step.cx, step.cy)), TRUE) << step.what;
        EXPECT_SIZE(bar, step.button.cx, step.button.cy, step.what);
    }
    // TB_SETPADDING answers the padding from before, 7 by 6, and sets 1 by 1.
    EXPECT_EQ(SendMessageA(bar, TB_SETPADDING, 0, MAKELPARAM(1, 1)), MAKELPARAM(7, 6)) << "the default padding";
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(3, 3));
    // With padding 1, the 16 by 16 bitmap gives 17 by 17, and the 3 by 3 asked is below that.
    EXPECT_SIZE(bar, 17, 17, "bitmap 16 and padding 1");
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(3, 3));
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(3, 3));
    // A 3 by 3 bitmap with padding 1 gives 4 by 4.
    EXPECT_SIZE(bar, 4, 4, "bitmap 3 and padding 1");

    // Adding a standard strip sets the bitmap size: the small strip's 16-pixel images give 23 by
    // 22, and the large strip's 24-pixel images give 31 by 30.
    for (UINT_PTR id : {IDB_STD_SMALL_COLOR, IDB_STD_LARGE_COLOR}) {
        HWND standard = Rebuilt();
        TBADDBITMAP add{HINST_COMMCTRL, id};
        SendMessageA(standard, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add));
        EXPECT_SIZE(standard, id == IDB_STD_SMALL_COLOR ? 23 : 31, id == IDB_STD_SMALL_COLOR ? 22 : 30, id);
        DestroyWindow(standard);
    }
}

// Moving or hiding a button keeps a size that was set; showing or hiding it through
// TB_SETSTATE measures the buttons again.
TEST_F(ToolbarBehaviourTest, OnlyTbSetStateMeasuresTheButtonsAgain) {
    HWND bar = FiveButtons();
    // 100 by 100 is above the measured 23 by 22, so the buttons take it until something measures
    // them again.
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(100, 100));
    EXPECT_SIZE(bar, 100, 100, "forced");
    // TB_MOVEBUTTON takes indices. TB_HIDEBUTTON and TB_SETSTATE below take command 7, which is at
    // index 3.
    SendMessageA(bar, TB_MOVEBUTTON, 0, 1);
    EXPECT_SIZE(bar, 100, 100, "moved");
    SendMessageA(bar, TB_HIDEBUTTON, 7, TRUE);
    SendMessageA(bar, TB_HIDEBUTTON, 7, FALSE);
    EXPECT_SIZE(bar, 100, 100, "hidden and shown");
    // TBSTATE_ENABLED is passed on both calls because TB_SETSTATE replaces the whole state.
    SendMessageA(bar, TB_SETSTATE, 7, MAKELPARAM(TBSTATE_ENABLED | TBSTATE_HIDDEN, 0));
    SendMessageA(bar, TB_SETSTATE, 7, MAKELPARAM(TBSTATE_ENABLED, 0));
    // Measuring again drops the forced 100 by 100 back to the measured 23 by 22.
    EXPECT_SIZE(bar, 23, 22, "shown through TB_SETSTATE");
}

// Buttons 11 and 13 land at indices 5 and 6. While the bar is not wrapable, TBSTATE_WRAP on index
// 5 puts index 6 on a new row: left 0, 24 down, 23 by 22. Once the bar is wrapable the stored wrap
// is cleared, and index 6 returns to the first row, after 23 + 23 + 8 + 23 + 23 + 23 = 123, at top
// 2.
TEST_F(ToolbarBehaviourTest, AWrapStartsARowUntilTheBarWrapsByItself) {
    HWND bar = FiveButtons();
    TBBUTTON more[] = {{0, 11, TBSTATE_ENABLED | TBSTATE_WRAP, BTNS_BUTTON, {}, 0, -1},
                       {0, 13, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1}};
    SendMessageA(bar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(more));
    RECT r = ToolbarItemRect(bar, 6);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 24);
    EXPECT_EQ(r.right, 23);
    EXPECT_EQ(r.bottom, 46);
    TBBUTTON got{};
    SendMessageA(bar, TB_GETBUTTON, 5, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.fsState, TBSTATE_WRAP | TBSTATE_ENABLED);
    // Changing the style through SetWindowLongA is enough; no further message is sent before the
    // wrap reads back cleared.
    SetWindowLongA(bar, GWL_STYLE, GetWindowLongA(bar, GWL_STYLE) | TBSTYLE_WRAPABLE);
    SendMessageA(bar, TB_GETBUTTON, 5, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.fsState, TBSTATE_ENABLED) << "the wrap is forgotten";
    r = ToolbarItemRect(bar, 6);
    EXPECT_EQ(r.left, 123);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 146);
    EXPECT_EQ(r.bottom, 24);
}

// Nine entries, commands 1000 to 1008: 1003 is a group separator, 1006 a plain separator, and the
// rest are check group buttons. Worked: checking 1004 unchecks 1000 across 1003, checking 1005
// unchecks 1004, and checking 1007, past 1006, leaves 1005 checked.
TEST_F(ToolbarBehaviourTest, CreateToolbarExMakesCheckGroupsAcrossGroupSeparators) {
    std::vector<TBBUTTON> buttons;
    for (int id = 1000; id <= 1008; ++id) {
        BYTE style = id == 1003 ? (BTNS_SEP | BTNS_GROUP) : id == 1006 ? BTNS_SEP : TBSTYLE_CHECKGROUP;
        buttons.push_back(TBBUTTON{0, id, TBSTATE_ENABLED, style, {}, 0, -1});
    }
    // No bitmap module and bitmap id 0, so only the buttons are added.
    HWND bar = CreateToolbarEx(m_parent, WS_VISIBLE | WS_CLIPCHILDREN | CCS_TOP | WS_CHILD | TBSTYLE_LIST, 100, 0,
                               nullptr, 0, buttons.data(), 9, 0, 0, 0, 0, sizeof(TBBUTTON));
    ASSERT_NE(bar, nullptr);
    auto checked = [&](int id) { return SendMessageA(bar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(id), 0); };
    SendMessageA(bar, TB_CHECKBUTTON, 1000, TRUE);
    EXPECT_EQ(checked(1000), TRUE);
    EXPECT_EQ(checked(1001), FALSE);
    SendMessageA(bar, TB_CHECKBUTTON, 1004, TRUE);
    EXPECT_EQ(checked(1004), TRUE);
    EXPECT_EQ(checked(1000), FALSE) << "the group separator does not split the group";
    SendMessageA(bar, TB_CHECKBUTTON, 1005, TRUE);
    EXPECT_EQ(checked(1004), FALSE);
    SendMessageA(bar, TB_CHECKBUTTON, 1007, TRUE);
    EXPECT_EQ(checked(1007), TRUE);
    EXPECT_EQ(checked(1005), TRUE) << "a plain separator starts a new group";

    // Before any TB_SETSTYLE, the bar's style and the window's agree. TB_SETSTYLE then answers 0
    // and changes what TB_GETSTYLE reads without reaching GWL_STYLE.
    DWORD style = static_cast<DWORD>(GetWindowLongA(bar, GWL_STYLE));
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETSTYLE, 0, 0)), style);
    EXPECT_EQ(SendMessageA(bar, TB_SETSTYLE, 0, static_cast<LPARAM>(style | WS_BORDER)), 0);
    EXPECT_TRUE(SendMessageA(bar, TB_GETSTYLE, 0, 0) & WS_BORDER) << "the bar's own copy";
    EXPECT_FALSE(GetWindowLongA(bar, GWL_STYLE) & WS_BORDER) << "not the window's";
}

// The tooltip window the bar makes has the bar's parent as its parent, not the bar.
// TBSTYLE_TRANSPARENT is added to the window style of the flat bar only.
TEST_F(ToolbarBehaviourTest, TooltipsBelongToTheParentAndAFlatBarIsTransparent) {
    HWND bar = Rebuilt(TBSTYLE_TOOLTIPS);
    HWND tips = reinterpret_cast<HWND>(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(GetParent(tips), m_parent);
    HWND flat = Rebuilt(TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | TBSTYLE_GROUP | WS_CLIPSIBLINGS);
    EXPECT_TRUE(GetWindowLongA(flat, GWL_STYLE) & TBSTYLE_TRANSPARENT);
    EXPECT_TRUE(SendMessageA(flat, TB_GETSTYLE, 0, 0) & TBSTYLE_TRANSPARENT);
    EXPECT_FALSE(GetWindowLongA(bar, GWL_STYLE) & TBSTYLE_TRANSPARENT);
}

// The mask and styles sent to TB_SETEXTENDEDSTYLE, and the styles expected afterwards.
struct ExtendedStep {
    WPARAM mask;
    DWORD style;
    DWORD after;
};

TEST_F(ToolbarBehaviourTest, ExtendedStylesAnswerThePreviousAndAVerticalBarIsCcsVert) {
    const DWORD three = TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_HIDECLIPPEDBUTTONS | TBSTYLE_EX_DOUBLEBUFFER;
    // The steps run in order, and previous tracks what each call should answer. Worked: a mask of
    // 0 replaces everything, so after three plus MIXEDBUTTONS, mask 0 with MIXEDBUTTONS leaves
    // MIXEDBUTTONS alone.
    const ExtendedStep steps[] = {
        {three, three, three},
        {TBSTYLE_EX_MIXEDBUTTONS, TBSTYLE_EX_MIXEDBUTTONS, three | TBSTYLE_EX_MIXEDBUTTONS},
        {0, TBSTYLE_EX_MIXEDBUTTONS, TBSTYLE_EX_MIXEDBUTTONS},
        {0, 0, 0},
        {0, TBSTYLE_EX_DRAWDDARROWS, TBSTYLE_EX_DRAWDDARROWS},
    };
    HWND bar = Rebuilt();
    DWORD previous = 0;
    for (const ExtendedStep& step : steps) {
        EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_SETEXTENDEDSTYLE, step.mask, step.style)), previous);
        EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETEXTENDEDSTYLE, 0, 0)), step.after);
        previous = step.after;
    }
    // TBSTYLE_EX_VERTICAL in the extended style shows up as CCS_VERT in TB_GETSTYLE.
    SendMessageA(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_VERTICAL);
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETEXTENDEDSTYLE, 0, 0)), static_cast<DWORD>(TBSTYLE_EX_VERTICAL));
    EXPECT_TRUE(SendMessageA(bar, TB_GETSTYLE, 0, 0) & CCS_VERT);
}

// Nine buttons with n per row make ceil(9 / n) rows: 9, 5, 3, 3, 2 and so on down to 1. Eight is
// not among these, so asking for 8 or fewer gives 5 and 8 or more gives 9, while 1, 2 and 3 are
// reachable and kept.
TEST_F(ToolbarBehaviourTest, SetRowsTakesTheNearestRowsItCanMake) {
    struct Case {
        int rows;
        bool larger;
        int got;
    };
    const Case cases[] = {{1, true, 1}, {2, true, 2}, {3, false, 3}, {8, false, 5}, {8, true, 9}, {1, true, 1}};
    HWND bar = Rebuilt(CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NOMOVEY);
    std::vector<TBBUTTON> buttons;
    for (int i = 0; i < 9; ++i)
        buttons.push_back(TBBUTTON{0, 100 + i, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1});
    SendMessageA(bar, TB_ADDBUTTONS, 9, reinterpret_cast<LPARAM>(buttons.data()));
    for (const Case& c : cases) {
        RECT r{};
        // wParam packs the row count in the low word and the larger flag in the high word. The
        // rectangle receives the bar's bounds, which are not checked here.
        SendMessageA(bar, TB_SETROWS, MAKEWPARAM(c.rows, c.larger), reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(SendMessageA(bar, TB_GETROWS, 0, 0), c.got) << c.rows << (c.larger ? " or more" : " or fewer");
    }
}

struct HotStep {
    const char* what;
    UINT msg;
    WPARAM wParam;
    bool refuse;
    LRESULT answer;
    int hotAfter;
    size_t notices;
};

// The hot item: past the buttons changes nothing, any negative index clears it, the owner may
// refuse; disabling or deleting it tells nobody.
TEST_F(ToolbarBehaviourTest, TheHotItemMovesAsAskedAndAllowed) {
    const HotStep steps[] = {
        {"hot 2", TB_SETHOTITEM, 2, false, -1, 2, 1},
        {"past the buttons", TB_SETHOTITEM, 0xBEEF, false, 2, 2, 0},
        {"negative", TB_SETHOTITEM, static_cast<WPARAM>(-0xBEEF), false, 2, -1, 1},
        {"hot 3", TB_SETHOTITEM, 3, false, -1, 3, 1},
        {"refused", TB_SETHOTITEM, 2, true, 3, 3, 1},
        {"disabling the hot button", TB_ENABLEBUTTON, 7, false, TRUE, 3, 0},
        {"cleared", TB_SETHOTITEM, static_cast<WPARAM>(-1), false, 3, -1, 1},
        {"hot 0", TB_SETHOTITEM, 0, false, -1, 0, 1},
        {"deleting a button", TB_DELETEBUTTON, 1, false, TRUE, -1, 0},
    };
    HWND bar = FiveButtons(TBSTYLE_FLAT);
    for (const HotStep& step : steps) {
        hot.clear();
        refuseHot = step.refuse;
        // For TB_ENABLEBUTTON an lParam of FALSE disables the button; the other messages take 0.
        LPARAM lParam = step.msg == TB_ENABLEBUTTON ? FALSE : 0;
        EXPECT_EQ(SendMessageA(bar, step.msg, step.wParam, lParam), step.answer) << step.what;
        EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), step.hotAfter) << step.what;
        EXPECT_EQ(hot.size(), step.notices) << step.what;
        // The cleared step must name command 7 as the old item and 0 for no new one.
        if (std::string(step.what) == "cleared") {
            ASSERT_EQ(hot.size(), 1u);
            EXPECT_EQ(hot[0].idOld, 7);
            EXPECT_EQ(hot[0].idNew, 0);
        }
    }
}

struct BitmapStep {
    const char* what;
    int width;        // of the strip added; 0: a standard strip
    WPARAM count;
    int answer;
    int listCount;
};

// TB_ADDBITMAP answers the number of images the bar added before; a bitmap adds as many
// images as its width holds and at least the count given, one for a count of 0; adding a
// bitmap again gives its first index back.
TEST_F(ToolbarBehaviourTest, AddedBitmapsAreCountedAndCutAtTheBitmapSize) {
    // Strips 128 and 80 wide and 15 high; at 16-pixel images they hold 8 and 5.
    HBITMAP wide = Strip(128, 15);
    HBITMAP narrow = Strip(80, 15);
    {
        HWND bar = Rebuilt();
        // Count 8 matches the width, giving indices 0 to 7 in a list of 16 by 16 images.
        EXPECT_EQ(AddStrip(bar, wide, 8), 0);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 8);
        EXPECT_EQ(IconSize(List(bar)).cx, 16);
        EXPECT_EQ(IconSize(List(bar)).cy, 16);
        // The narrow strip's five images start at 8 and end the list at 13. Adding either strip
        // again answers its first index and adds nothing, whatever count is given.
        EXPECT_EQ(AddStrip(bar, narrow, 5), 8);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 13);
        EXPECT_EQ(AddStrip(bar, wide, 55), 0) << "already there";
        EXPECT_EQ(AddStrip(bar, narrow, 5), 8);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 13);
        DestroyWindow(bar);
    }
    {
        HWND bar = Rebuilt();
        // On a fresh bar, count 0 adds exactly one image.
        EXPECT_EQ(AddStrip(bar, narrow, 0), 0);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 1) << "a count of 0 adds one image";
        DestroyWindow(bar);
    }
    {
        HWND bar = Rebuilt();
        // An 80 by 16 strip of five, then the standard strip's 15 after it: they answer 0 and 5,
        // and the list reaches 20.
        HBITMAP five = Strip(80, 16);
        EXPECT_EQ(AddStrip(bar, five, 5), 0);
        TBADDBITMAP standard{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
        // wParam is 0 here, and the standard strip still adds all 15.
        EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard)), 5) << "count ignored";
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 20);
        // The wide strip holds 8 images, more than the count of 5, so it adds 8 starting at index
        // 20, for 28.
        EXPECT_EQ(AddStrip(bar, wide, 5), 20);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 28);
        DestroyWindow(bar);
        DeleteObject(five);
    }
    {
        HWND bar = Rebuilt();
        // With 20 by 20 bitmaps, the wide strip holds 128 / 20 = 6 and the narrow one 80 / 20 = 4,
        // each more than the count of 1, so the list holds 6, then 10.
        EXPECT_EQ(SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(20, 20)), TRUE);
        EXPECT_EQ(AddStrip(bar, wide, 1), 0);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 6);
        EXPECT_EQ(IconSize(List(bar)).cx, 20);
        EXPECT_EQ(AddStrip(bar, narrow, 1), 6);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 10);
        // After an 8 by 8 bitmap size and a paint, both strips are cut again at 8 pixels: 128 / 8
        // + 80 / 8 = 16 + 10 = 26.
        SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(8, 8));
        // The repaint is forced because the list is cut again at the next paint, not at
        // TB_SETBITMAPSIZE.
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 26) << "cut again at the next paint";
        EXPECT_EQ(IconSize(List(bar)).cx, 8);
        EXPECT_EQ(IconSize(List(bar)).cy, 8);
        DestroyWindow(bar);
    }
    {
        HWND bar = Rebuilt();
        SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 15));
        // 16 images are asked of a strip that holds 8 at 16 pixels; the count wins, giving 16.
        // After the size becomes 14 by 12 and a paint, the count stays 16 rather than 128 / 14 =
        // 9, and the images take the new size.
        EXPECT_EQ(AddStrip(bar, wide, 16), 0);
        SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(14, 12));
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
        EXPECT_EQ(ImageList_GetImageCount(List(bar)), 16);
        EXPECT_EQ(IconSize(List(bar)).cx, 14);
        EXPECT_EQ(IconSize(List(bar)).cy, 12);
        DestroyWindow(bar);
    }
    {
        HWND bar = Rebuilt();
        // A program list of 20 by 15 images with 4 already in it. The wide strip is cut at the
        // list's 20 pixels: 128 / 20 = 6 images, so 10 in all.
        HIMAGELIST own = ImageList_Create(20, 15, ILC_COLOR24 | ILC_MASK, 4, 4);
        ImageList_SetImageCount(own, 4);
        EXPECT_EQ(SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(own)), 0);
        EXPECT_EQ(AddStrip(bar, wide, 1), 0);
        EXPECT_EQ(ImageList_GetImageCount(own), 10);
        SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(8, 8));
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
        EXPECT_EQ(IconSize(own).cx, 20) << "the program's list keeps its size";
        EXPECT_EQ(IconSize(own).cy, 15);
        // The list keeps 20 by 15, yet the buttons are measured from the 8 by 8 bitmap size: 8 + 7
        // by 8 + 6.
        EXPECT_SIZE(bar, 15, 14, "the buttons follow the bitmap size");
        DestroyWindow(bar);
        ImageList_Destroy(own);
    }
    // The strips belong to the test and outlive every bar that used them.
    DeleteObject(wide);
    DeleteObject(narrow);
}

// Strings from memory are stored as they come, one per terminator, with no first-character
// splitting. Worked: "a" and "b" take 0 and 1, and "|a|b||" is kept whole at 2, six characters
// long.
TEST_F(ToolbarBehaviourTest, StringsInMemoryAreNotParsed) {
    HWND bar = Rebuilt();
    EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("a\0b\0")), 0);
    char text[260] = {};
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(260, 0), reinterpret_cast<LPARAM>(text)), 1);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(260, 1), reinterpret_cast<LPARAM>(text)), 1);
    EXPECT_STREQ(text, "b");
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(260, 2), reinterpret_cast<LPARAM>(text)), -1);
    EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("|a|b||\0")), 2);
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(260, 2), reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, "|a|b||");
    // A bare number with no module in wParam is not looked up as a resource and fails with -1.
    EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, 30001), -1) << "a string id without a module";
    // The button's iString points at its text, and the button is given to both TB_ADDBUTTONS and
    // TB_INSERTBUTTONA; the pool still ends at index 2.
    TBBUTTON button{0, 1, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>("pointer")};
    SendMessageA(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
    SendMessageA(bar, TB_INSERTBUTTONA, 0, reinterpret_cast<LPARAM>(&button));
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(260, 3), reinterpret_cast<LPARAM>(text)), -1)
        << "a text given by pointer is not added to the strings";
    HWND other = Rebuilt();
    EXPECT_EQ(SendMessageA(other, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("STR\0")), 0);
    // On a fresh bar, a null buffer answers the length 3, and a real buffer gets the same three
    // characters and the same count.
    EXPECT_EQ(SendMessageA(other, TB_GETSTRINGA, MAKEWPARAM(0, 0), 0), 3);
    EXPECT_EQ(SendMessageA(other, TB_GETSTRINGA, MAKEWPARAM(260, 0), reinterpret_cast<LPARAM>(text)), 3);
    EXPECT_STREQ(text, "STR");
}

// A button whose image is a callback is asked for in the wide form, whatever the bar's own
// character set.
TEST_F(ToolbarBehaviourTest, ACallbackImageIsAskedForInTheWideForm) {
    HWND bar = Rebuilt();
    // CCM_GETUNICODEFORMAT answers 0, so the bar is in ANSI form, yet the request below arrives as
    // TBN_GETDISPINFOW.
    EXPECT_EQ(SendMessageA(bar, CCM_GETUNICODEFORMAT, 0, 0), 0);
    TBADDBITMAP standard{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
    SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard));
    TBBUTTON button{I_IMAGECALLBACK, 1, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
    SendMessageA(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
    heard.clear();
    // The forced paint makes the bar ask for the image. One paint gives exactly one request,
    // asking only for the image and carrying no text buffer.
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), static_cast<UINT>(TBN_GETDISPINFOW)), 1);
    EXPECT_EQ(dispMask, static_cast<DWORD>(TBNF_IMAGE));
    EXPECT_EQ(dispText, nullptr);
}

// A tooltip's question about a button reaches the owner as TBN_GETINFOTIP first and then
// as the ANSI tooltip question, even when it was asked in the wide form.
TEST_F(ToolbarBehaviourTest, ATooltipQuestionAsksForTheInfoTipFirst) {
    HWND bar = FiveButtons();
    heard.clear();
    NMTTDISPINFOW question{};
    // The question names no source window and carries idFrom 20. It is sent straight to the bar as
    // WM_NOTIFY.
    question.hdr.hwndFrom = nullptr;
    question.hdr.idFrom = 20;
    question.hdr.code = TTN_GETDISPINFOW;
    SendMessageA(bar, WM_NOTIFY, 20, reinterpret_cast<LPARAM>(&question));
    // The bar asks its owner two things, in this order, both in the A form, although the question
    // came as TTN_GETDISPINFOW.
    EXPECT_EQ(heard, (std::vector<UINT>{TBN_GETINFOTIPA, TTN_GETDISPINFOA}));
}

// A resource's first character separates; a string counts only when a separator follows it
// before the last character, which is never looked at. Each answer is where adding began.
TEST_F(ToolbarBehaviourTest, ResourceStringsNeedASeparatorAfterThem) {
    struct Case {
        const char* resource;
        int answer;
        std::vector<std::string> added;
    };
    const Case cases[] = {
        {"abc", 3, {}},
        {"|p|q|r", 3, {"p", "q"}},
        {"*p*q*", 5, {"p"}},
        {"#p#q##", 6, {"p", "q"}},
        {"|p||q|r|", 8, {"p", "", "q"}},
        {"abracadabra", 11, {"br", "c", "d"}},
    };
    HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(1));
    HWND bar = Rebuilt();
    SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("a\0b\0"));
    SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("|a|b||\0"));
    // Ids 30040 onward all share block 1878. Each case registers that block holding only its own
    // string and removes it before the next case.
    UINT id = 30040;
    for (const Case& c : cases) {
        std::vector<BYTE> block = StringBlock(id, c.resource);
        user::RegisterResource({6, nullptr}, {static_cast<WORD>(id / 16 + 1), nullptr}, block.data(), block.size());
        EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, reinterpret_cast<WPARAM>(module), static_cast<LPARAM>(id)), c.answer)
            << c.resource;
        std::vector<std::string> added;
        // Reading starts at the answer, so only the strings added by this case are compared.
        for (int i = c.answer;; ++i) {
            char text[32] = {};
            if (SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(sizeof(text), i), reinterpret_cast<LPARAM>(text)) < 0)
                break;
            added.emplace_back(text);
        }
        EXPECT_EQ(added, c.added) << c.resource;
        user::UnregisterResource({6, nullptr}, {static_cast<WORD>(id / 16 + 1), nullptr});
        ++id;
    }
}

// A message, the wParam naming a missing button, and the failure value it should answer.
struct FailedLookup {
    const char* what;
    UINT msg;
    WPARAM wParam;
    LRESULT answer;
};

// A message about a command the bar does not have, or an index past its buttons, fails with
// the message's own failure value and changes nothing.
TEST_F(ToolbarBehaviourTest, MessagesAboutAMissingButtonFailWithTheirOwnValue) {
    // After each message the bar must still have five buttons and must have sent no notice.
    HWND bar = FiveButtons();
    TBBUTTON button{};
    RECT rect{};
    char text[16] = {};
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_COMMAND | TBIF_STATE;
    const LPARAM noLParam = 0;
    struct Case {
        FailedLookup lookup;
        LPARAM lParam;
    };
    // 0xDEAD is no command of the bar. Index 5 is one past the last button, and -1 is before the
    // first. Messages that answer a value fail with -1; the others fail with FALSE.
    const Case cases[] = {
        {{"TB_COMMANDTOINDEX", TB_COMMANDTOINDEX, 0xDEAD, -1}, noLParam},
        {{"TB_GETSTATE", TB_GETSTATE, 0xDEAD, -1}, noLParam},
        {{"TB_SETSTATE", TB_SETSTATE, 0xDEAD, FALSE}, MAKELPARAM(TBSTATE_CHECKED, 0)},
        {{"TB_CHECKBUTTON", TB_CHECKBUTTON, 0xDEAD, FALSE}, TRUE},
        {{"TB_ENABLEBUTTON", TB_ENABLEBUTTON, 0xDEAD, FALSE}, TRUE},
        {{"TB_PRESSBUTTON", TB_PRESSBUTTON, 0xDEAD, FALSE}, TRUE},
        {{"TB_HIDEBUTTON", TB_HIDEBUTTON, 0xDEAD, FALSE}, TRUE},
        {{"TB_INDETERMINATE", TB_INDETERMINATE, 0xDEAD, FALSE}, TRUE},
        {{"TB_MARKBUTTON", TB_MARKBUTTON, 0xDEAD, FALSE}, TRUE},
        {{"TB_GETRECT", TB_GETRECT, 0xDEAD, FALSE}, reinterpret_cast<LPARAM>(&rect)},
        {{"TB_GETBUTTONTEXTA", TB_GETBUTTONTEXTA, 0xDEAD, -1}, reinterpret_cast<LPARAM>(text)},
        {{"TB_GETBUTTONINFOA", TB_GETBUTTONINFOA, 0xDEAD, -1}, reinterpret_cast<LPARAM>(&info)},
        {{"TB_SETBUTTONINFOA", TB_SETBUTTONINFOA, 0xDEAD, FALSE}, reinterpret_cast<LPARAM>(&info)},
        {{"TB_GETBUTTON past the end", TB_GETBUTTON, 5, FALSE}, reinterpret_cast<LPARAM>(&button)},
        {{"TB_GETBUTTON -1", TB_GETBUTTON, static_cast<WPARAM>(-1), FALSE}, reinterpret_cast<LPARAM>(&button)},
        {{"TB_GETITEMRECT past the end", TB_GETITEMRECT, 5, FALSE}, reinterpret_cast<LPARAM>(&rect)},
        {{"TB_DELETEBUTTON past the end", TB_DELETEBUTTON, 5, FALSE}, noLParam},
        {{"TB_DELETEBUTTON -1", TB_DELETEBUTTON, static_cast<WPARAM>(-1), FALSE}, noLParam},
        {{"TB_SETCMDID past the end", TB_SETCMDID, 5, FALSE}, 42},
        {{"TB_MOVEBUTTON from past the end", TB_MOVEBUTTON, 5, FALSE}, 0},
    };
    for (const Case& c : cases) {
        heard.clear();
        EXPECT_EQ(SendMessageA(bar, c.lookup.msg, c.lookup.wParam, c.lParam), c.lookup.answer) << c.lookup.what;
        EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 5) << c.lookup.what;
        EXPECT_TRUE(heard.empty()) << c.lookup.what << ": nobody is told";
    }
    // A record of a size the bar does not know fails the same way.
    info.cbSize = 8;
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONINFOA, 1, reinterpret_cast<LPARAM>(&info)), -1) << "small record";
    EXPECT_EQ(SendMessageA(bar, TB_SETBUTTONINFOA, 1, reinterpret_cast<LPARAM>(&info)), FALSE) << "small record";
    EXPECT_EQ(SendMessageA(bar, TB_SETBUTTONINFOA, 1, 0), FALSE) << "no record";
}

// A state message with its parameters and expected answer, then the button read back and the state
// expected for it.
struct SetThenGet {
    const char* what;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
    int command;   // the button read back afterwards
    BYTE state;    // its state as TB_GETSTATE gives it
};

// Each state message answers TRUE and its change reads back from TB_GETSTATE and the
// matching TB_IS* message.
TEST_F(ToolbarBehaviourTest, StatesSetReadBackThroughGetStateAndTheIsMessages) {
    const SetThenGet steps[] = {
        {"check 7", TB_CHECKBUTTON, 7, TRUE, TRUE, 7, TBSTATE_ENABLED | TBSTATE_CHECKED},
        {"uncheck 7", TB_CHECKBUTTON, 7, FALSE, TRUE, 7, TBSTATE_ENABLED},
        {"enable 9", TB_ENABLEBUTTON, 9, TRUE, TRUE, 9, TBSTATE_ENABLED},
        {"disable 9", TB_ENABLEBUTTON, 9, FALSE, TRUE, 9, 0},
        {"press 1", TB_PRESSBUTTON, 1, TRUE, TRUE, 1, TBSTATE_ENABLED | TBSTATE_PRESSED},
        {"indeterminate 3", TB_INDETERMINATE, 3, TRUE, TRUE, 3, TBSTATE_ENABLED | TBSTATE_INDETERMINATE},
        {"mark 3", TB_MARKBUTTON, 3, TRUE, TRUE, 3, TBSTATE_ENABLED | TBSTATE_INDETERMINATE | TBSTATE_MARKED},
        {"set 1's state", TB_SETSTATE, 1, MAKELPARAM(TBSTATE_CHECKED, 0), TRUE, 1, TBSTATE_CHECKED},
        {"hide 7", TB_HIDEBUTTON, 7, TRUE, TRUE, 7, TBSTATE_ENABLED | TBSTATE_HIDDEN},
        {"show 7", TB_HIDEBUTTON, 7, FALSE, TRUE, 7, TBSTATE_ENABLED},
    };
    struct IsMessage {
        UINT msg;
        BYTE bit;
    };
    // TB_ISBUTTONHIGHLIGHTED is paired with TBSTATE_MARKED, the bit TB_MARKBUTTON sets.
    const IsMessage isMessages[] = {
        {TB_ISBUTTONCHECKED, TBSTATE_CHECKED},         {TB_ISBUTTONENABLED, TBSTATE_ENABLED},
        {TB_ISBUTTONPRESSED, TBSTATE_PRESSED},         {TB_ISBUTTONHIDDEN, TBSTATE_HIDDEN},
        {TB_ISBUTTONINDETERMINATE, TBSTATE_INDETERMINATE}, {TB_ISBUTTONHIGHLIGHTED, TBSTATE_MARKED},
    };
    HWND bar = FiveButtons();
    for (const SetThenGet& step : steps) {
        EXPECT_EQ(SendMessageA(bar, step.msg, step.wParam, step.lParam), step.answer) << step.what;
        EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, step.command, 0), step.state) << step.what;
        for (const IsMessage& is : isMessages)
            EXPECT_EQ(SendMessageA(bar, is.msg, step.command, 0) != 0, (step.state & is.bit) != 0)
                << step.what << ", message " << std::hex << is.msg;
    }
}

// The other Set messages read back: a new command id, a moved button, the padding (7 by 6 at
// first; each set answers the one before), the notified window and the button information.
TEST_F(ToolbarBehaviourTest, SetMessagesAnswerAndReadBack) {
    HWND bar = FiveButtons();
    // TB_SETCMDID takes an index, so button 0 changes from command 1 to command 42.
    EXPECT_EQ(SendMessageA(bar, TB_SETCMDID, 0, 42), TRUE);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 42, 0), 0);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 1, 0), -1) << "the old id is gone";

    // Worked: [42, 3, 5, 7, 9] with index 0 moved to index 3 becomes [3, 5, 7, 42, 9].
    EXPECT_EQ(SendMessageA(bar, TB_MOVEBUTTON, 0, 3), TRUE);
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        TBBUTTON b{};
        ASSERT_TRUE(SendMessageA(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&b)));
        order.push_back(b.idCommand);
    }
    EXPECT_EQ(order, (std::vector<int>{3, 5, 7, 42, 9}));

    // Each TB_SETPADDING answers the padding from before it.
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETPADDING, 0, 0)), MAKELONG(7, 6));
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_SETPADDING, 0, MAKELPARAM(10, 4))), MAKELONG(7, 6));
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETPADDING, 0, 0)), MAKELONG(10, 4));
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETEXTENDEDSTYLE, 0, 0)), 0u) << "no extended style at first";

    // A Static child, used only as a second window for the bar to notify.
    HWND other = Create("Static", "", 0, RECT{0, 0, 10, 10}, 6);
    // TB_SETPARENT answers the window notified until now: first the test's parent, then the Static
    // window the first call set.
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(bar, TB_SETPARENT, reinterpret_cast<WPARAM>(other), 0)), m_parent);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(bar, TB_SETPARENT, reinterpret_cast<WPARAM>(m_parent), 0)), other);

    // TB_SETBUTTONINFO answers non-zero; TB_GETBUTTONINFO answers the button's index.
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    // wParam 7 is a command id here, since TBIF_BYINDEX is not in the mask.
    info.dwMask = TBIF_STATE | TBIF_LPARAM;
    info.fsState = TBSTATE_ENABLED | TBSTATE_CHECKED;
    info.lParam = 0x1234;
    EXPECT_NE(SendMessageA(bar, TB_SETBUTTONINFOA, 7, reinterpret_cast<LPARAM>(&info)), 0);
    TBBUTTONINFOA read{};
    read.cbSize = sizeof(read);
    read.dwMask = TBIF_STATE | TBIF_LPARAM | TBIF_COMMAND;
    // After the move, command 7 sits at index 2.
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONINFOA, 7, reinterpret_cast<LPARAM>(&read)), 2) << "7 is now third";
    EXPECT_EQ(read.fsState, TBSTATE_ENABLED | TBSTATE_CHECKED);
    EXPECT_EQ(read.lParam, 0x1234);
    EXPECT_EQ(read.idCommand, 7);
    // The state set through TB_SETBUTTONINFO also reads back through TB_GETSTATE.
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, 7, 0), TBSTATE_ENABLED | TBSTATE_CHECKED);

    // A button inserted at an index goes before the one there; TB_DELETEBUTTON takes it away.
    TBBUTTON inserted{0, 11, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
    // Index 1 held command 5, which moves to index 2.
    EXPECT_EQ(SendMessageA(bar, TB_INSERTBUTTONA, 1, reinterpret_cast<LPARAM>(&inserted)), TRUE);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 11, 0), 1);
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 6);
    // TB_DELETEBUTTON takes the index, 1, where command 11 was put.
    EXPECT_EQ(SendMessageA(bar, TB_DELETEBUTTON, 1, 0), TRUE);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 11, 0), -1);
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 5);
}

// Without TBSTYLE_TOOLTIPS the bar has no tooltip window until it is given one; with it
// the bar makes one as it is created and tells its owner with NM_TOOLTIPSCREATED.
TEST_F(ToolbarBehaviourTest, ABarWithoutTheTooltipsStyleHasNoneUntilGivenOne) {
    // Cleared first so the count covers only the making of this bar.
    heard.clear();
    HWND withTips = Rebuilt(TBSTYLE_TOOLTIPS);
    HWND made = reinterpret_cast<HWND>(SendMessageA(withTips, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), static_cast<UINT>(NM_TOOLTIPSCREATED)), 1);
    EXPECT_EQ(createdTips, made);
    DestroyWindow(withTips);
    // Once the bar's window is destroyed, the tooltip window it made is gone too.
    EXPECT_FALSE(IsWindow(made)) << "the bar's own tooltip window goes with it";
    heard.clear();
    HWND bar = FiveButtons();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), static_cast<UINT>(NM_TOOLTIPSCREATED)), 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0), 0);
    // A tooltip window made by the test is given to the bar. The bar reports it back, and the test
    // destroys it itself.
    HWND tips = CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, m_parent, nullptr, nullptr, nullptr);
    SendMessageA(bar, TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(tips), 0);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0)), tips);
    DestroyWindow(tips);
}

// Making the hot button hot again asks nobody; deleting the hot button itself clears it
// without a notification.
TEST_F(ToolbarBehaviourTest, TheSameHotItemAgainOrItsDeletionTellsNobody) {
    // On FiveButtons index 3 is command 7. Nothing is hot at first, so the notice carries idOld 0.
    HWND bar = FiveButtons(TBSTYLE_FLAT);
    EXPECT_EQ(SendMessageA(bar, TB_SETHOTITEM, 3, 0), -1);
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0].idOld, 0);
    EXPECT_EQ(hot[0].idNew, 7);
    hot.clear();
    // The answer is the previous hot index, which is 3 itself.
    EXPECT_EQ(SendMessageA(bar, TB_SETHOTITEM, 3, 0), 3);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 3);
    EXPECT_TRUE(hot.empty()) << "the same hot item again";
    // TB_DELETEBUTTON takes an index, so this deletes command 7, the hot button.
    EXPECT_EQ(SendMessageA(bar, TB_DELETEBUTTON, 3, 0), TRUE);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), -1);
    EXPECT_TRUE(hot.empty()) << "the hot button deleted";
}

// Buttons sit side by side, a separator as wide as its iBitmap; a hidden button takes no
// room, so the ones after it move up and TB_GETMAXSIZE counts only what is shown.
TEST_F(ToolbarBehaviourTest, AHiddenButtonTakesNoRoomAndASeparatorItsWidth) {
    // Worked: index 0 sits at 0, index 1 at 23, and the 8-wide separator at 46, so index 3 is at
    // 54 and index 4 at 77. The widest point is 77 + 23 = 100.
    HWND bar = FiveButtons();
    auto left = [&](int index) {
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r.left;
    };
    EXPECT_EQ(left(1), 23);
    EXPECT_EQ(left(2), 46);
    EXPECT_EQ(left(3), 54) << "after the 8-pixel separator";
    SIZE max{};
    EXPECT_EQ(SendMessageA(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&max)), TRUE);
    EXPECT_EQ(max.cx, 100);
    // TB_HIDEBUTTON takes a command, and command 3 is at index 1. With it hidden, every later
    // entry moves 23 to the left and the width falls to 77.
    EXPECT_EQ(SendMessageA(bar, TB_HIDEBUTTON, 3, TRUE), TRUE);
    EXPECT_EQ(left(2), 23) << "the separator moved into the hidden button's place";
    EXPECT_EQ(left(3), 31);
    EXPECT_EQ(SendMessageA(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&max)), TRUE);
    EXPECT_EQ(max.cx, 77);
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 5) << "still counted";

    HWND wide = Rebuilt();
    // A 32-pixel separator first, then a button.
    TBBUTTON buttons[] = {{32, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1}, {0, 1, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1}};
    SendMessageA(wide, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(buttons));
    RECT r{};
    SendMessageA(wide, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 32) << "room left for a window over the separator";
    // lParam 0 gives no TBADDBITMAP, so adding fails with -1 whatever the count.
    EXPECT_EQ(SendMessageA(wide, TB_ADDBITMAP, 1, 0), -1) << "no bitmap given";
}

// A click on an enabled button sends the command and NM_CLICK naming the button's command;
// a click on a disabled button sends neither.
TEST_F(ToolbarBehaviourTest, AClickIsToldAsTheCommandAndAsNmClick) {
    HWND bar = FiveButtons();
    std::vector<DWORD_PTR> clicked;
    std::vector<UINT> commands;
    // The fixture's handler is saved so the one installed here can pass every message on to it and
    // be replaced by it afterwards.
    const auto answers = s_handler;
    // WM_COMMAND carries the command id in the low word of wParam. NM_CLICK's NMMOUSE is expected
    // to carry the command id as dwItemSpec.
    s_handler = [&](HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
        if (msg == WM_COMMAND)
            commands.push_back(LOWORD(wp));
        if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == NM_CLICK)
            clicked.push_back(reinterpret_cast<const NMMOUSE*>(lp)->dwItemSpec);
        return answers ? answers(w, msg, wp, lp, result) : false;
    };
    // Index 1 is command 3; index 4 is the disabled command 9.
    for (int index : {1, 4}) {
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        // Each click goes in as real input, and Pump delivers it before the next click.
        user::ClickAt(bar, CentreOf(r));
        Pump();
    }
    // The installed handler captures the local vectors by reference, so the saved one is put back
    // before they go out of scope.
    s_handler = answers;
    // Only command 3 appears, once in each list.
    EXPECT_EQ(commands, std::vector<UINT>{3});
    EXPECT_EQ(clicked, std::vector<DWORD_PTR>{3}) << "the disabled button 9 tells nothing";
}

}  // namespace
}  // namespace corvale::controls::testing
