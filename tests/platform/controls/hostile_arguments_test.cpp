// Messages that take a pointer, a string or an index from the caller, sent with what a
// careless program may pass: a null pointer, a resource id where text belongs, a negative
// or huge index, a short buffer. Each answers the documented failure value and neither
// reads nor writes what it was not given (the suite runs under the address sanitizer too).
#include <cstring>

#include "platform/controls/combo_box.h"
#include "platform/controls/list_box.h"
#include "platform/controls/progress.h"
#include "platform/controls/up_down.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// A small integer sent where a string or buffer pointer belongs.
constexpr LPARAM kResourceId = 42;  // MAKEINTRESOURCE(42)
// The low 32 bits hold 1, so a control that reads the index as an INT sees 1; "item 1" has six
// characters, hence the expected 6 for LB_GETTEXTLEN, and item 1 was never given data, hence 0.
constexpr WPARAM kHugeIndex = (static_cast<WPARAM>(1) << 32) + 1;  // an INT index of 1 in a wide WPARAM

// One message sent with hostile arguments, and the exact LRESULT it must answer.
struct HostileCase {
    const char* what;
    const char* cls;
    DWORD style;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;
};

// A list box with no stored strings: find and select have nothing to compare, so each of them
// fails whatever lParam holds.
constexpr DWORD kVirtualList = LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOTIFY;
constexpr DWORD kDropDown = CBS_DROPDOWN | WS_VSCROLL;

// Each entry runs as its own test against a new control, filled in by the test body below.
const HostileCase kCases[] = {
    {"find on a virtual list, lParam 42", WC_LISTBOX, kVirtualList, LB_FINDSTRING, static_cast<WPARAM>(-1), kResourceId, LB_ERR},
    {"find on a virtual list, lParam 0", WC_LISTBOX, kVirtualList, LB_FINDSTRING, static_cast<WPARAM>(-1), 0, LB_ERR},
    {"exact find on a virtual list", WC_LISTBOX, kVirtualList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), kResourceId, LB_ERR},
    {"exact find on a virtual list, 0", WC_LISTBOX, kVirtualList, LB_FINDSTRINGEXACT, 0, 0, LB_ERR},
    {"select on a virtual list", WC_LISTBOX, kVirtualList, LB_SELECTSTRING, static_cast<WPARAM>(-1), kResourceId, LB_ERR},
    {"select on a virtual list, 0", WC_LISTBOX, kVirtualList, LB_SELECTSTRING, 0, 0, LB_ERR},
    {"virtual list without owner draw", WC_LISTBOX, LBS_NODATA, LB_FINDSTRING, static_cast<WPARAM>(-1), kResourceId, LB_ERR},
    {"find a null string", WC_LISTBOX, LBS_NOTIFY, LB_FINDSTRING, static_cast<WPARAM>(-1), 0, LB_ERR},
    {"find a resource id", WC_LISTBOX, LBS_NOTIFY, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), kResourceId, LB_ERR},
    {"select a resource id", WC_LISTBOX, LBS_NOTIFY, LB_SELECTSTRING, static_cast<WPARAM>(-1), kResourceId, LB_ERR},
    {"add a resource id", WC_LISTBOX, LBS_NOTIFY, LB_ADDSTRING, 0, kResourceId, LB_ERR},
    {"insert a resource id", WC_LISTBOX, LBS_NOTIFY, LB_INSERTSTRING, 0, kResourceId, LB_ERR},
    {"text length at -5", WC_LISTBOX, LBS_NOTIFY, LB_GETTEXTLEN, static_cast<WPARAM>(-5), 0, LB_ERR},
    {"text length at 1000", WC_LISTBOX, LBS_NOTIFY, LB_GETTEXTLEN, 1000, 0, LB_ERR},
    {"text length at a wide index", WC_LISTBOX, LBS_NOTIFY, LB_GETTEXTLEN, kHugeIndex, 0, 6},
    {"item data at a wide index", WC_LISTBOX, LBS_NOTIFY, LB_GETITEMDATA, kHugeIndex, 0, 0},
    {"set item data at -2", WC_LISTBOX, LBS_NOTIFY, LB_SETITEMDATA, static_cast<WPARAM>(-2), 5, LB_ERR},
    {"text at -1", WC_LISTBOX, LBS_NOTIFY, LB_GETTEXT, static_cast<WPARAM>(-1), 0, LB_ERR},
    {"item rect into null", WC_LISTBOX, LBS_NOTIFY, LB_GETITEMRECT, 0, 0, LB_ERR},
    {"item rect into a resource id", WC_LISTBOX, LBS_NOTIFY, LB_GETITEMRECT, 0, kResourceId, LB_ERR},
    {"selected items into null", WC_LISTBOX, LBS_EXTENDEDSEL, LB_GETSELITEMS, 5, 0, LB_ERR},
    {"storage beyond any list", WC_LISTBOX, LBS_NOTIFY, LB_INITSTORAGE, static_cast<WPARAM>(-1), 0, LB_ERRSPACE},
    {"count of a list with data", WC_LISTBOX, LBS_NOTIFY, LB_SETCOUNT, 10, 0, LB_ERR},
    {"negative count of a virtual list", WC_LISTBOX, kVirtualList, LB_SETCOUNT, static_cast<WPARAM>(-1), 0,
     LB_ERRSPACE},
    {"edit text from a resource id", WC_EDIT, ES_MULTILINE, WM_SETTEXT, 0, kResourceId, FALSE},
    {"edit text from null", WC_EDIT, ES_AUTOHSCROLL, WM_SETTEXT, 0, 0, TRUE},
    {"edit text into null", WC_EDIT, ES_AUTOHSCROLL, WM_GETTEXT, 10, 0, 0},
    {"edit text into a resource id", WC_EDIT, ES_AUTOHSCROLL, WM_GETTEXT, 10, kResourceId, 0},
    {"edit replaces with a resource id", WC_EDIT, ES_AUTOHSCROLL, EM_REPLACESEL, 0, kResourceId, 0},
    {"edit line into null", WC_EDIT, ES_MULTILINE, EM_GETLINE, 0, 0, 0},
    {"edit line past the end", WC_EDIT, ES_MULTILINE, EM_GETLINE, 99, 0, 0},
    {"edit rect into null", WC_EDIT, ES_MULTILINE, EM_GETRECT, 0, 0, 0},
    {"edit rect from a resource id", WC_EDIT, ES_MULTILINE, EM_SETRECT, 0, kResourceId, 0},
    {"edit selection into resource ids", WC_EDIT, ES_AUTOHSCROLL, EM_GETSEL, 7, kResourceId, 0},
    {"combo rect into null", WC_COMBOBOX, kDropDown, CB_GETDROPPEDCONTROLRECT, 0, 0, CB_ERR},
    {"combo finds a resource id", WC_COMBOBOX, kDropDown, CB_FINDSTRING, static_cast<WPARAM>(-1), kResourceId, CB_ERR},
    {"combo selects null", WC_COMBOBOX, CBS_DROPDOWNLIST, CB_SELECTSTRING, static_cast<WPARAM>(-1), 0, CB_ERR},
    {"combo item text at 99", WC_COMBOBOX, kDropDown, CB_GETLBTEXT, 99, 0, CB_ERR},
    {"combo item length at -1", WC_COMBOBOX, kDropDown, CB_GETLBTEXTLEN, static_cast<WPARAM>(-1), 0, CB_ERR},
    {"combo text from a resource id", WC_COMBOBOX, kDropDown, WM_SETTEXT, 0, kResourceId, FALSE},
    {"list combo text from a resource id", WC_COMBOBOX, CBS_DROPDOWNLIST, WM_SETTEXT, 0, kResourceId, CB_ERR},
    {"combo text into a resource id", WC_COMBOBOX, CBS_DROPDOWNLIST, WM_GETTEXT, 10, kResourceId, 0},
    {"button text from a resource id", WC_BUTTON, BS_PUSHBUTTON, WM_SETTEXT, 0, kResourceId, FALSE},
    {"static text from a resource id", WC_STATIC, SS_LEFT, WM_SETTEXT, 0, kResourceId, FALSE},
    {"up-down range into null", UPDOWN_CLASS, 0, UDM_GETRANGE32, 0, 0, 0},
    {"up-down range into resource ids", UPDOWN_CLASS, 0, UDM_GETRANGE32, 7, kResourceId, 0},
    {"up-down position error into a resource id", UPDOWN_CLASS, 0, UDM_GETPOS32, 0, kResourceId, 0},
    {"up-down buddy that is no window", UPDOWN_CLASS, UDS_SETBUDDYINT, UDM_SETBUDDY, 0x1234, 0, 0},
    {"up-down accelerators into a resource id", UPDOWN_CLASS, 0, UDM_GETACCEL, 1, kResourceId, 1},
    {"progress range into a resource id", PROGRESS_CLASS, 0, PBM_GETRANGE, TRUE, kResourceId, 0},
};

class HostileArgumentsTest : public ControlTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArgumentsTest, AnswersTheFailureValueWithoutTouchingMemory) {
    const HostileCase& c = GetParam();
    // WS_VISIBLE is added to every style so the control is shown as well as created.
    HWND control = Create(c.cls, "", c.style | WS_VISIBLE, RECT{10, 10, 210, 110}, 300);
    ASSERT_TRUE(control) << c.what;
    const char* items[] = {"item 0", "item 1", "item 2"};
    // A virtual list gets only a count of 3, ordinary lists and combos the three strings, and an
    // edit the text "hello"; other classes stay empty, so indexes such as 99 or 1000 lie past the
    // end.
    if (std::strcmp(c.cls, WC_LISTBOX) == 0 && (c.style & LBS_NODATA))
        SendMessageA(control, LB_SETCOUNT, 3, 0);
    else if (std::strcmp(c.cls, WC_LISTBOX) == 0)
        for (const char* item : items)
            SendMessageA(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    else if (std::strcmp(c.cls, WC_COMBOBOX) == 0)
        for (const char* item : items)
            SendMessageA(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    else if (std::strcmp(c.cls, WC_EDIT) == 0)
        SetWindowTextA(control, "hello");
    EXPECT_EQ(SendMessageA(control, c.message, c.wParam, c.lParam), c.expected)
        << c.what << ": " << user::MessageName(c.message) << " must answer the failure value";
    // Beyond the answer, the control must still be a window after the message.
    EXPECT_TRUE(IsWindow(control)) << c.what;
}

// Makes one test from each kCases entry under the Controls prefix.
INSTANTIATE_TEST_SUITE_P(Controls, HostileArgumentsTest, ::testing::ValuesIn(kCases));

TEST_F(HostileArgumentsTest, ShortBuffersGetWhatFitsAndNothingPast) {
    HWND edit = Create(WC_EDIT, "", ES_MULTILINE | WS_VISIBLE, RECT{10, 10, 210, 110}, 300);
    SetWindowTextA(edit, "hello\r\nworld");
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    // A 3-char buffer takes two characters and the terminator, and the call returns 2, the count
    // without it.
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_STREQ(buffer, "he") << "cut to the buffer, ended";
    EXPECT_EQ(buffer[3], '#') << "nothing written past the buffer";

    std::memset(buffer, '#', sizeof(buffer));
    // EM_GETLINE reads its capacity from the buffer's first WORD, which the line's text then
    // overwrites.
    WORD capacity = 3;
    std::memcpy(buffer, &capacity, sizeof(capacity));
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), "wor");
    EXPECT_EQ(buffer[3], '#') << "EM_GETLINE ends nothing and writes no more than the first word says";

    HWND combo = Create(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VISIBLE, RECT{10, 120, 210, 300}, 301);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a long item"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    std::memset(buffer, '#', sizeof(buffer));
    // The selected item supplies the list combo's text; a buffer of 4 gets "a l" plus the
    // terminator and leaves buffer[4] untouched.
    EXPECT_EQ(SendMessageA(combo, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, "a l");
    EXPECT_EQ(buffer[4], '#');
}

}  // namespace
}  // namespace corvale::controls::testing
