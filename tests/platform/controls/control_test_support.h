// Shared pieces of the control tests: a parent window that records the notifications
// its controls send (WM_COMMAND and WM_NOTIFY, in order), a fixture that leaves no
// window behind, and what a control answers about one of its items, read as a program
// reads it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/api.h"
#include "platform/gdi/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_spy.h"

namespace corvale::controls::testing {

struct Notice {
    UINT message;  // WM_COMMAND or WM_NOTIFY
    int id;
    UINT code;
    bool operator==(const Notice&) const = default;
};

std::string Describe(const std::vector<Notice>& notices);

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND Create(const char* cls, const char* text, DWORD style, RECT r, int id, DWORD exStyle = 0);
    // Keeps the item data of each WM_DRAWITEM the parent gets, and answers it as drawn.
    static void RecordDrawnItems(std::vector<ULONG_PTR>& drawn);
    // Answers the controls' NM_CUSTOMDRAW questions with the default, unrecorded, for tests
    // that do not look at painting.
    static void AnswerCustomDrawByDefault();
    // Lets a test answer the parent's WM_NOTIFY: `answer` gets the notice's header and the
    // whole notice and returns true when it answered (then `result` is the answer, and the
    // notice is not recorded). Other messages go their usual way.
    static void AnswerNotices(std::function<bool(const NMHDR*, LPARAM, LRESULT*)> answer);
    void Pump();
    // The notifications one control sent, by code.
    std::vector<UINT> CodesFrom(int id) const;
    // Only its WM_COMMAND codes: buttons also send NM_CUSTOMDRAW whenever they paint.
    std::vector<UINT> CommandCodesFrom(int id) const;
    std::string Text(HWND hwnd) const;
    std::string ClipboardText() const;
    void SetClipboardText(const std::string& text) const;

    HWND m_parent = nullptr;

public:
    static std::vector<Notice> s_notices;
    // Messages other than WM_COMMAND/WM_NOTIFY the parent saw (for colour and draw requests).
    static std::vector<UINT> s_parentMessages;
    // Lets a test answer a parent message itself; returning true stops the default.
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> s_handler;
};

// The middle of a rectangle, where a click on it lands.
POINT CentreOf(const RECT& r);

// List views: an item's (or sub-item's) text, its rectangle of the part asked (LVIR_*)
// and its state bits under the mask.
std::string ListItemText(HWND list, int index, int sub = 0);
RECT ListItemRect(HWND list, int index, int part = LVIR_BOUNDS);
UINT ListItemState(HWND list, int index, UINT mask = 0xFFFF);
// A column of that width and heading at `at`; an item with its text and the program's
// value (LVIF_TEXT | LVIF_PARAM) at `at`.
void InsertListColumn(HWND list, int at, int width, const char* text);
void InsertListItem(HWND list, int at, const std::string& text, LPARAM param);

// Trees: an item's text, its rectangle (the label only, or the whole row), and the item
// in the relation asked (TVGN_*) to another.
std::string TreeItemText(HWND tree, HTREEITEM item);
RECT TreeItemRect(HWND tree, HTREEITEM item, bool textOnly);
HTREEITEM TreeNext(HWND tree, UINT relation, HTREEITEM item = nullptr);

// A toolbar's button and a tab control's tab by index.
RECT ToolbarItemRect(HWND bar, int index);
RECT TabItemRect(HWND tabs, int index);

// What CB_GETCOMBOBOXINFO tells of a combo box's parts (and that it answered).
COMBOBOXINFO ComboInfo(HWND combo);

// How many pixels of a window's rectangle are in each of two colours: a disabled
// control's label in grey and none in black, or the other way round once enabled.
struct InkCount {
    int ink = 0;
    int otherInk = 0;
};
InkCount CountInk(HWND window, const RECT& area, COLORREF ink, COLORREF otherInk);

// Whether a window's rectangle shows the checkerboard of the face and highlight colours a
// latched-down button has.
bool IsCheckered(HWND window, const RECT& area);

}  // namespace corvale::controls::testing
