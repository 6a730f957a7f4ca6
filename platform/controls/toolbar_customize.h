// The toolbar's own Customize Toolbar dialog: the buttons the owner offers on one side,
// the bar's buttons on the other, and Add, Remove, Move Up, Move Down, Reset and Close.
// Every change goes through the owner's TBN_QUERYINSERT/TBN_QUERYDELETE first and is
// announced with TBN_TOOLBARCHANGE.
#pragma once

#include <functional>

#include "platform/controls/toolbar.h"

namespace corvale::controls {

// What the dialog needs of the bar beyond its messages.
struct ToolbarCustomizer {
    // Sends a notification from the bar to its owner and gives the answer.
    std::function<LRESULT(NMHDR* header, UINT code)> notify;
    // Puts a button at an index whatever record size the program announced.
    std::function<void(int index, const TBBUTTON& button)> insert;
};

// Runs the dialog modally over the bar, between TBN_BEGINADJUST and TBN_ENDADJUST.
void RunToolbarCustomizeDialog(HWND toolbar, const ToolbarCustomizer& customizer);

// The dialog's items, for whoever drives it by its controls.
constexpr int kCustomizeAvailableList = 201;
constexpr int kCustomizeCurrentList = 202;
constexpr int kCustomizeAdd = 203;
constexpr int kCustomizeRemove = 204;
constexpr int kCustomizeReset = 205;
constexpr int kCustomizeHelp = 206;
constexpr int kCustomizeMoveUp = 207;
constexpr int kCustomizeMoveDown = 208;
// "Close" is IDCANCEL, so Escape closes the dialog too.

}  // namespace corvale::controls
