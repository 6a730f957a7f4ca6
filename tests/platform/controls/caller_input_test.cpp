// What the common controls answer to a caller's bad pointers, string ids and indexes: the
// documented failure value (or the value Windows gives), never a crash or a write past a buffer.
#include <cstring>
#include <string>

#include "platform/controls/tooltip.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Writable text used by the item setups, and the records below point into it, so it needs static
// storage.
char g_itemText[] = "item";
// Tab record whose pszText is a resource id, not a pointer. Inserting it is expected to return
// index 0, not failure.
TCITEMA g_tabWithStringId{TCIF_TEXT, 0, 0, MAKEINTRESOURCEA(7), 0, -1, 0};
TCITEMA g_tabItem{TCIF_TEXT, 0, 0, g_itemText, 0, -1, 0};
// Record for the bad-index cases: LVIS_SELECTED in both state and stateMask, and no text pointer.
LVITEMA g_listItemBadIndex{LVIF_STATE, 0, 0, LVIS_SELECTED, LVIS_SELECTED, nullptr, 0, 0, 0, 0};
LVFINDINFOA g_findItem{LVFI_STRING, g_itemText, 0, {}, 0};
// Asks for index 5 with a string-id text. Since Prepared adds one item at 0, the expected result
// is 1, appended at the end.
LVITEMA g_listItemStringId{LVIF_TEXT, 5, 0, 0, 0, MAKEINTRESOURCEA(9), 0, 0, 0, 0};
// Width 50 and a string-id text. Inserted at 5 after the one prepared column, it is expected to
// land at index 1.
HDITEMA g_headerItem{HDI_TEXT | HDI_WIDTH, 50, MAKEINTRESOURCEA(3), nullptr, 0, 0, 0, 0, 0};
// Two equal entries: a repeated column for HDM_SETORDERARRAY, and a target for HDM_GETORDERARRAY
// read with a count of 0.
INT g_order[2] = {0, 0};
// Right edges for SB_SETPARTS, where -1 extends the last part to the window's right border.
INT g_rights[2] = {50, -1};
POINT g_origin{0, 0};

// One row per call: the class to create, the message and its arguments, and the exact LRESULT
// expected.
struct BadInputCase {
    const char* what;
    const char* cls;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
};

// Shortens the pointer-to-LPARAM casts in the table.
LPARAM P(const void* p) { return reinterpret_cast<LPARAM>(p); }

// Small integers passed where a string pointer goes act as string ids, as MAKEINTRESOURCEA makes
// them. Some rows expect success, such as 0, 1 or TRUE, where the control accepts the id.
const BadInputCase kBadInputCases[] = {
    {"TB_ADDSTRINGA with no module and a string id", TOOLBARCLASSNAME, TB_ADDSTRINGA, 0, 100, -1},
    {"TB_ADDSTRINGA with no strings", TOOLBARCLASSNAME, TB_ADDSTRINGA, 0, 0, -1},
    {"TB_DELETEBUTTON at -1", TOOLBARCLASSNAME, TB_DELETEBUTTON, static_cast<WPARAM>(-1), 0, FALSE},
    {"TB_DELETEBUTTON past the end", TOOLBARCLASSNAME, TB_DELETEBUTTON, 1000, 0, FALSE},
    {"TB_GETBUTTON at -1", TOOLBARCLASSNAME, TB_GETBUTTON, static_cast<WPARAM>(-1), 0, FALSE},
    {"TB_GETITEMRECT without a rectangle", TOOLBARCLASSNAME, TB_GETITEMRECT, 0, 0, FALSE},
    {"TB_HITTEST without a point", TOOLBARCLASSNAME, TB_HITTEST, 0, 0, -1},
    {"TB_GETBUTTONINFOA without a record", TOOLBARCLASSNAME, TB_GETBUTTONINFOA, 100, 0, -1},
    {"TB_MOVEBUTTON to a huge index", TOOLBARCLASSNAME, TB_MOVEBUTTON, 0, 100000, FALSE},
    {"TB_SETCMDID at -1", TOOLBARCLASSNAME, TB_SETCMDID, static_cast<WPARAM>(-1), 5, FALSE},
    {"TCM_INSERTITEMA at -1", WC_TABCONTROLA, TCM_INSERTITEMA, static_cast<WPARAM>(-1), P(&g_tabItem), -1},
    {"TCM_INSERTITEMA without a record", WC_TABCONTROLA, TCM_INSERTITEMA, 0, 0, -1},
    {"TCM_INSERTITEMA whose text is a string id", WC_TABCONTROLA, TCM_INSERTITEMA, 0, P(&g_tabWithStringId), 0},
    {"TCM_GETITEMA at -1", WC_TABCONTROLA, TCM_GETITEMA, static_cast<WPARAM>(-1), P(&g_tabItem), FALSE},
    {"TCM_GETITEMRECT without a rectangle", WC_TABCONTROLA, TCM_GETITEMRECT, 0, 0, FALSE},
    {"TCM_DELETEITEM past the end", WC_TABCONTROLA, TCM_DELETEITEM, 1000, 0, FALSE},
    {"TCM_HITTEST without a record", WC_TABCONTROLA, TCM_HITTEST, 0, 0, -1},
    {"SB_SETTEXTA with a string id", STATUSCLASSNAMEA, SB_SETTEXTA, 0, 5, TRUE},
    {"SB_SETTEXTA past the last part", STATUSCLASSNAMEA, SB_SETTEXTA, 200, P(g_itemText), FALSE},
    {"SB_GETTEXTA into a string id", STATUSCLASSNAMEA, SB_GETTEXTA, 0, 5, 0},
    {"SB_SETPARTS without the edges", STATUSCLASSNAMEA, SB_SETPARTS, 2, 0, FALSE},
    {"SB_SETPARTS with no part", STATUSCLASSNAMEA, SB_SETPARTS, 0, P(g_rights), FALSE},
    {"SB_GETRECT at -1", STATUSCLASSNAMEA, SB_GETRECT, static_cast<WPARAM>(-1), P(&g_origin), FALSE},
    {"SB_GETBORDERS without an array", STATUSCLASSNAMEA, SB_GETBORDERS, 0, 0, FALSE},
    {"TVM_INSERTITEMA without a record", WC_TREEVIEWA, TVM_INSERTITEMA, 0, 0, 0},
    {"TVM_GETITEMRECT without a rectangle", WC_TREEVIEWA, TVM_GETITEMRECT, TRUE, 0, FALSE},
    {"TVM_EXPAND on a handle that is no item", WC_TREEVIEWA, TVM_EXPAND, TVE_EXPAND, 0x4242, FALSE},
    {"TVM_DELETEITEM on a handle that is no item", WC_TREEVIEWA, TVM_DELETEITEM, 0, 0x4242, FALSE},
    {"TVM_GETITEMA without a record", WC_TREEVIEWA, TVM_GETITEMA, 0, 0, FALSE},
    {"LVM_INSERTITEMA without a record", WC_LISTVIEWA, LVM_INSERTITEMA, 0, 0, -1},
    {"LVM_INSERTITEMA whose text is a string id", WC_LISTVIEWA, LVM_INSERTITEMA, 0, P(&g_listItemStringId), 1},
    {"LVM_GETITEMA without a record", WC_LISTVIEWA, LVM_GETITEMA, 0, 0, FALSE},
    {"LVM_SETITEMSTATE past the end", WC_LISTVIEWA, LVM_SETITEMSTATE, 99, P(&g_listItemBadIndex), FALSE},
    {"LVM_GETITEMTEXTA at -5", WC_LISTVIEWA, LVM_GETITEMTEXTA, static_cast<WPARAM>(-5), P(&g_listItemBadIndex), 0},
    {"LVM_FINDITEMA after a huge start", WC_LISTVIEWA, LVM_FINDITEMA, 1000, P(&g_findItem), -1},
    {"LVM_FINDITEMA from the top", WC_LISTVIEWA, LVM_FINDITEMA, static_cast<WPARAM>(-1), P(&g_findItem), 0},
    {"LVM_GETSTRINGWIDTHA of a string id", WC_LISTVIEWA, LVM_GETSTRINGWIDTHA, 0, 12, 0},
    {"LVM_DELETEITEM at -1", WC_LISTVIEWA, LVM_DELETEITEM, static_cast<WPARAM>(-1), 0, FALSE},
    {"HDM_INSERTITEMA without a record", WC_HEADERA, HDM_INSERTITEMA, 0, 0, -1},
    {"HDM_INSERTITEMA whose text is a string id", WC_HEADERA, HDM_INSERTITEMA, 5, P(&g_headerItem), 1},
    {"HDM_GETITEMA at -1", WC_HEADERA, HDM_GETITEMA, static_cast<WPARAM>(-1), P(&g_headerItem), FALSE},
    {"HDM_DELETEITEM past the end", WC_HEADERA, HDM_DELETEITEM, 1000, 0, FALSE},
    {"HDM_GETITEMRECT without a rectangle", WC_HEADERA, HDM_GETITEMRECT, 0, 0, FALSE},
    {"HDM_GETORDERARRAY into too short an array", WC_HEADERA, HDM_GETORDERARRAY, 0, P(g_order), FALSE},
    {"HDM_SETORDERARRAY with a repeated column", WC_HEADERA, HDM_SETORDERARRAY, 2, P(g_order), FALSE},
    {"HDM_LAYOUT without a record", WC_HEADERA, HDM_LAYOUT, 0, 0, FALSE},
};

class CallerInputTest : public ControlTest {
protected:
    // Every control gets one item before the case runs (the list view and header two), so
    // an index past the end is a real one.
    HWND Prepared(const char* cls) {
        // The list view gets LVS_REPORT so it can hold a column; other classes get only
        // WS_VISIBLE.
        HWND control = Create(cls, "", WS_VISIBLE | (std::strcmp(cls, WC_LISTVIEWA) == 0 ? LVS_REPORT : 0),
                              RECT{0, 0, 300, 100}, 77);
        // Held as std::string because the class names are C strings, and == on two pointers would
        // compare addresses.
        std::string name = cls;
        if (name == TOOLBARCLASSNAME) {
            // Sent before adding, so the toolbar reads the TBBUTTON array with this size.
            SendMessageA(control, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
            // One enabled button with command id 100, the id the toolbar cases and the string-id
            // test use.
            TBBUTTON button{0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
            SendMessageA(control, TB_ADDBUTTONSA, 1, P(&button));
        } else if (name == WC_TABCONTROLA) {
            SendMessageA(control, TCM_INSERTITEMA, 0, P(&g_tabItem));
        } else if (name == WC_TREEVIEWA) {
            TVINSERTSTRUCTA in{};
            in.hParent = TVI_ROOT;
            in.hInsertAfter = TVI_LAST;
            in.item.mask = TVIF_TEXT;
            in.item.pszText = g_itemText;
            SendMessageA(control, TVM_INSERTITEMA, 0, P(&in));
        } else if (name == WC_LISTVIEWA) {
            // A column must exist before the report-view item is inserted at index 0.
            LVCOLUMNA column{LVCF_TEXT | LVCF_WIDTH, 0, 80, g_itemText, 0, 0, 0, 0};
            SendMessageA(control, LVM_INSERTCOLUMNA, 0, P(&column));
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.pszText = g_itemText;
            SendMessageA(control, LVM_INSERTITEMA, 0, P(&item));
        } else if (name == WC_HEADERA) {
            HDITEMA item{};
            item.mask = HDI_TEXT | HDI_WIDTH;
            item.pszText = g_itemText;
            item.cxy = 40;
            SendMessageA(control, HDM_INSERTITEMA, 0, P(&item));
        }
        return control;
    }
};

// Each case gets a freshly prepared control, so an earlier case's inserts or deletes cannot shift
// the indexes the next case relies on.
TEST_F(CallerInputTest, BadPointersIdsAndIndexesGetTheFailureValue) {
    for (const BadInputCase& c : kBadInputCases) {
        HWND control = Prepared(c.cls);
        // ASSERT stops the test at the first class that cannot be created.
        ASSERT_TRUE(control) << c.what;
        EXPECT_EQ(SendMessageA(control, c.msg, c.wParam, c.lParam), c.expected) << c.what;
        DestroyWindow(control);
    }
}

// A string-id text set through TB_SETBUTTONINFOA is accepted. TB_GETBUTTONTEXTA then returns
// length 0 and writes an empty string over "unchanged".
TEST_F(CallerInputTest, ToolbarButtonTextIsNeverReadFromAStringId) {
    HWND bar = Prepared(TOOLBARCLASSNAME);
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_TEXT;
    info.pszText = MAKEINTRESOURCEA(4);
    EXPECT_TRUE(SendMessageA(bar, TB_SETBUTTONINFOA, 100, P(&info)));
    char out[16] = "unchanged";
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONTEXTA, 100, P(out)), 0);
    EXPECT_STREQ(out, "");
}

class ToolTextTest : public ControlTest {
protected:
    // An owned popup with no size, made with TTS_ALWAYSTIP.
    HWND Tip() {
        return CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_parent, nullptr,
                               nullptr, nullptr);
    }
    // Builds a record of size kToolInfoSize for a 40 by 40 rectangle on the parent. The caller's
    // pointer goes in lpszText, as input text or as the output buffer.
    TOOLINFOA Tool(UINT id, LPSTR text) {
        TOOLINFOA info{};
        info.cbSize = kToolInfoSize;
        info.hwnd = m_parent;
        info.uId = id;
        info.rect = RECT{0, 0, 40, 40};
        info.lpszText = text;
        return info;
    }
};

// A string-id text with no module is accepted by TTM_ADDTOOLA. TTM_GETTOOLINFOA gives back the
// same id, and TTM_SETTITLEA with string id 12 fails.
TEST_F(ToolTextTest, AStringIdWithoutAModuleIsAcceptedAndNotRead) {
    HWND tip = Tip();
    TOOLINFOA tool = Tool(1, MAKEINTRESOURCEA(42));
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, P(&tool)));
    char buffer[80] = "unchanged";
    TOOLINFOA out = Tool(1, buffer);
    EXPECT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, P(&out)));
    // out.lpszText is replaced by the stored id; no text is copied into buffer.
    EXPECT_EQ(out.lpszText, MAKEINTRESOURCEA(42)) << "the id comes back as it was given";
    tool.lpszText = MAKEINTRESOURCEA(43);
    // The result is not checked: the update only has to run without reading the id.
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, P(&tool));
    EXPECT_EQ(SendMessageA(tip, TTM_SETTITLEA, 1, 12), FALSE);
    DestroyWindow(tip);
}

struct CopyCase {
    const char* what;
    UINT msg;
    WPARAM wParam;
};

// The classic buffer of 80 characters is filled to its end: a longer text leaves no
// terminator, and nothing is written past it.
TEST_F(ToolTextTest, ATextIsCopiedOutAtMostEightyCharacters) {
    // The three copying calls that receive no buffer size.
    const CopyCase cases[] = {
        {"TTM_ENUMTOOLSA", TTM_ENUMTOOLSA, 0},
        {"TTM_GETTOOLINFOA", TTM_GETTOOLINFOA, 0},
        {"TTM_GETTEXTA without a size", TTM_GETTEXTA, 0},
    };
    HWND tip = Tip();
    // 200 characters, well past the 80 that are copied out.
    std::string longText(200, 'x');
    TOOLINFOA tool = Tool(1, longText.data());
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, P(&tool)));
    for (const CopyCase& c : cases) {
        char buffer[100];
        // Filled with '#' so an unwritten byte can be seen: index 80 must still hold '#'.
        std::memset(buffer, '#', sizeof(buffer));
        TOOLINFOA out = Tool(1, buffer);
        SendMessageA(tip, c.msg, c.wParam, P(&out));
        EXPECT_EQ(std::string(buffer, 80), std::string(80, 'x')) << c.what;
        EXPECT_EQ(buffer[80], '#') << c.what << " wrote past the 80 characters";
    }
    char small[10];
    std::memset(small, '#', sizeof(small));
    TOOLINFOA out = Tool(1, small);
    // A size of 5 leaves room for 4 characters and a terminator, hence the result 4. small[5] is
    // the first byte past the size.
    EXPECT_EQ(SendMessageA(tip, TTM_GETTEXTA, 5, P(&out)), 4) << "TTM_GETTEXTA keeps to the size given";
    EXPECT_EQ(small[5], '#');
    DestroyWindow(tip);
}

}  // namespace
}  // namespace corvale::controls::testing
