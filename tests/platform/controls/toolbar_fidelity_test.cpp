// The toolbar against documented Windows behaviour: the standard images, the hot item and
// its notification, style messages, strings and check groups, CreateToolbarEx.
#include "platform/controls/toolbar.h"

#include <string>
#include <vector>

#include "platform/user/resource_table.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ToolbarFidelityTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY)
                return false;
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == NM_CUSTOMDRAW) {
                *result = CDRF_DODEFAULT;
                return true;
            }
            if (header->code == TBN_HOTITEMCHANGE) {
                hotChanges.push_back(*reinterpret_cast<const NMTBHOTITEM*>(lParam));
                *result = refuseHot ? 1 : 0;
                return true;
            }
            return false;
        };
    }
    HWND Bar(DWORD style = TBSTYLE_FLAT) {
        HWND bar = Create(TOOLBARCLASSNAME, "", style, RECT{0, 0, 0, 0}, 0xE800);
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
    POINT Centre(HWND bar, int index) {
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    std::vector<NMTBHOTITEM> hotChanges;
    bool refuseHot = false;
};

struct StandardStrip {
    UINT_PTR id;
    int count;
    int side;
};

TEST_F(ToolbarFidelityTest, StandardBitmapsAddTheirImagesToTheDefaultList) {
    const StandardStrip strips[] = {
        {IDB_STD_SMALL_COLOR, 15, 16}, {IDB_STD_LARGE_COLOR, 15, 24}, {IDB_VIEW_SMALL_COLOR, 12, 16},
        {IDB_VIEW_LARGE_COLOR, 12, 24}, {IDB_HIST_SMALL_COLOR, 5, 16}, {IDB_HIST_LARGE_COLOR, 5, 24},
    };
    for (const StandardStrip& strip : strips) {
        HWND bar = Bar();
        EXPECT_EQ(SendMessageA(bar, TB_GETIMAGELIST, 0, 0), 0) << "no list before an image is added";
        TBADDBITMAP add{HINST_COMMCTRL, strip.id};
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
    TBADDBITMAP unknown{HINST_COMMCTRL, 77};
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&unknown)), -1);
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 0, 0), -1);
}

TEST_F(ToolbarFidelityTest, AddedBitmapAppendsToTheListTheProgramSet) {
    HWND bar = Bar();
    HIMAGELIST own = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, 4, 4);
    ImageList_SetImageCount(own, 3);
    SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(own));
    HDC screen = GetDC(nullptr);
    HBITMAP strip = CreateCompatibleBitmap(screen, 32, 15);
    ReleaseDC(nullptr, screen);
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(strip)};
    // The answer counts the images the bar added itself, not those the program's list held.
    EXPECT_EQ(SendMessageA(bar, TB_ADDBITMAP, 2, reinterpret_cast<LPARAM>(&add)), 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(own));
    EXPECT_EQ(ImageList_GetImageCount(own), 5);
    DestroyWindow(bar);
    EXPECT_EQ(ImageList_GetImageCount(own), 5) << "the program's list outlives the bar";
    ImageList_Destroy(own);
    DeleteObject(strip);
}

struct HotCase {
    const char* what;
    int set;         // TB_SETHOTITEM's index
    bool refuse;     // the owner's answer
    int hotAfter;
    int idOld;
    int idNew;
    DWORD flags;
};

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
        EXPECT_EQ(SendMessageA(bar, TB_SETHOTITEM, static_cast<WPARAM>(c.set), 0), before) << c.what;
        EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), c.hotAfter) << c.what;
        ASSERT_EQ(hotChanges.size(), 1u) << c.what;
        EXPECT_EQ(hotChanges[0].idOld, c.idOld) << c.what;
        EXPECT_EQ(hotChanges[0].idNew, c.idNew) << c.what;
        EXPECT_EQ(hotChanges[0].dwFlags, c.flags) << c.what;
    }
    hotChanges.clear();
    SendMessageA(bar, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
    EXPECT_TRUE(hotChanges.empty()) << "no change, no notification";
}

// A bar that is not flat has no hot item: TB_GETHOTITEM answers -1 and the owner hears
// nothing, however the item would have become hot on a flat bar.
TEST_F(ToolbarFidelityTest, OnlyAFlatBarHasAHotItem) {
    enum class Way { Message, Mouse, Key };
    struct Case {
        const char* what;
        DWORD style;
        Way way;
        int hot;
        size_t notices;
    };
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
        if (c.way == Way::Message)
            EXPECT_EQ(SendMessageA(bar, TB_SETHOTITEM, 2, 0), -1) << c.what << ": the previous hot item";
        else if (c.way == Way::Mouse)
            SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(Centre(bar, 2).x, Centre(bar, 2).y));
        else
            SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), c.hot) << c.what;
        EXPECT_EQ(hotChanges.size(), c.notices) << c.what;
        // A flat bar made raised loses its hot item with the style.
        SetWindowLongA(bar, GWL_STYLE, GetWindowLongA(bar, GWL_STYLE) & ~TBSTYLE_FLAT);
        EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), -1) << c.what << " once raised";
        DestroyWindow(bar);
    }
}

// TB_SETBUTTONSIZE puts the usual 24 by 22 in place of a zero width or height, and the size
// set is what TB_GETBUTTONSIZE reads back and the buttons take.
TEST_F(ToolbarFidelityTest, ButtonSizeReadsBackWhatWasSetWithZeroAsTheUsualSize) {
    struct Case {
        int cx, cy;
        int wantCx, wantCy;
    };
    const Case cases[] = {
        {40, 30, 40, 30}, {0, 0, 24, 22}, {36, 0, 36, 22}, {0, 28, 24, 28},
    };
    for (const Case& c : cases) {
        HWND bar = Bar();
        EXPECT_TRUE(SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(c.cx, c.cy))) << c.cx << "x" << c.cy;
        LRESULT size = SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0);
        EXPECT_EQ(LOWORD(size), c.wantCx) << c.cx << "x" << c.cy;
        EXPECT_EQ(HIWORD(size), c.wantCy) << c.cx << "x" << c.cy;
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(r.right - r.left, c.wantCx) << c.cx << "x" << c.cy;
        EXPECT_EQ(r.bottom - r.top, c.wantCy) << c.cx << "x" << c.cy;
        DestroyWindow(bar);
    }
}

// TB_AUTOSIZE on a wrapping bar counts the rows at the width the bar takes along its
// parent, so the bar is exactly as tall as the rows it shows.
TEST_F(ToolbarFidelityTest, AutoSizeOfAWrappingBarCountsRowsAtItsNewWidth) {
    HWND bar = Bar(TBSTYLE_FLAT | TBSTYLE_WRAPABLE | CCS_NODIVIDER);
    SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(30, 20));
    SetWindowPos(m_parent, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(bar, nullptr, 0, 0, 40, 20, SWP_NOMOVE | SWP_NOZORDER);  // one button a row
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    RECT parent{};
    GetClientRect(m_parent, &parent);
    RECT r{};
    GetClientRect(bar, &r);
    EXPECT_EQ(r.right, parent.right);
    EXPECT_EQ(SendMessageA(bar, TB_GETROWS, 0, 0), 1) << "five buttons fit one row of the parent's width";
    // 20 high was asked; no button is lower than its bitmap and padding (22).
    EXPECT_EQ(r.bottom, HIWORD(SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0)));
    EXPECT_EQ(r.bottom, 22);
}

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
    SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 4);
    SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 0);
    SendMessageA(bar, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETHOTITEM, 0, 0), 4);
    ASSERT_EQ(hotChanges.size(), 3u);
    for (const NMTBHOTITEM& change : hotChanges)
        EXPECT_EQ(change.dwFlags, static_cast<DWORD>(HICF_ARROWKEYS));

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

struct ExtendedStyleCase {
    DWORD before;
    WPARAM mask;
    DWORD set;
    DWORD after;
};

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
        EXPECT_EQ(SendMessageA(bar, TB_SETEXTENDEDSTYLE, c.mask, c.set), static_cast<LRESULT>(c.before));
        EXPECT_EQ(SendMessageA(bar, TB_GETEXTENDEDSTYLE, 0, 0), static_cast<LRESULT>(c.after)) << c.mask;
    }
}

// A bar made without a vertical placement (CCS_TOP, CCS_NOMOVEY, CCS_BOTTOM) reads back as
// placed along the top; one made with a placement keeps it.
TEST_F(ToolbarFidelityTest, ABarWithoutAPlacementReadsBackAsPlacedAlongTheTop) {
    struct Case {
        const char* what;
        DWORD made;
        DWORD placement;  // the CCS_TOP and CCS_NOMOVEY bits read back
    };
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
        EXPECT_EQ(style & ~static_cast<DWORD>(CCS_BOTTOM) & 0xFFFF,
                  (c.made | added) & ~static_cast<DWORD>(CCS_BOTTOM) & 0xFFFF)
            << c.what << ": the other styles as made";
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(bar, GWL_STYLE)), style) << c.what;
        DestroyWindow(bar);
    }
}

TEST_F(ToolbarFidelityTest, GetStyleReturnsTheWholeWindowStyle) {
    HWND bar = Bar(TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NODIVIDER);
    DWORD style = static_cast<DWORD>(GetWindowLongA(bar, GWL_STYLE));
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETSTYLE, 0, 0)), style);
    EXPECT_TRUE(style & WS_CHILD);
    SendMessageA(bar, TB_SETSTYLE, 0, static_cast<LPARAM>(style | TBSTYLE_LIST));
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(bar, TB_GETSTYLE, 0, 0)), style | TBSTYLE_LIST);
}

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
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(sizeof(text), 2), reinterpret_cast<LPARAM>(text)), -1);
    EXPECT_EQ(SendMessageA(bar, TB_GETSTRINGA, MAKEWPARAM(0, 0), 0), 4) << "the length without a buffer";
}

TEST_F(ToolbarFidelityTest, AGroupSeparatorDoesNotSplitACheckGroup) {
    HWND bar = Create(TOOLBARCLASSNAME, "", TBSTYLE_FLAT, RECT{0, 0, 0, 0}, 0xE800);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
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
        const WORD length = ours ? static_cast<WORD>(text.size()) : 0;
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
    struct Case {
        const char* what;
        UINT id;
        const char* resource;
        std::vector<std::string> strings;
    };
    const Case cases[] = {
        {"ended by the separator", 30001, "|New|Open|Save||", {"New", "Open", "Save"}},
        {"the last string has no separator after it", 30002, "#Cut#Paste", {"Cut"}},
        {"an empty string counts", 30003, ";One;;Two;", {"One", ""}},
    };
    // The program's one module: any handle names it.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(1));
    for (const Case& c : cases) {
        std::vector<BYTE> block = StringBlock(c.id, c.resource);
        user::RegisterResource({6, nullptr}, {static_cast<WORD>(c.id / 16 + 1), nullptr}, block.data(), block.size());
        HWND bar = Bar();
        ASSERT_EQ(SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>("First\0")), 0) << c.what;
        EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, reinterpret_cast<WPARAM>(module), static_cast<LPARAM>(c.id)), 1)
            << c.what;
        std::vector<std::string> read;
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
    EXPECT_EQ(SendMessageA(bar, TB_ADDSTRINGA, reinterpret_cast<WPARAM>(module), 30999), -1) << "no such string";
}

}  // namespace
}  // namespace corvale::controls::testing
