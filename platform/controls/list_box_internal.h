// How a combo box and its list talk: messages of the system's own, never sent by a program.
#pragma once

#include "platform/user/api.h"

namespace corvale::controls {

// The list of a combo box learns its combo (wParam), to which it sends its notifications
// and on whose behalf it asks the combo's parent for drawing, and the font the combo
// measures with until it is given one (lParam).
constexpr UINT kListSetCombo = 0x01AF;
// The dropped list of a combo box tracks the mouse until a click ends it (wParam TRUE)
// or stops (FALSE).
constexpr UINT kListTrack = 0x01AE;
// Letters typed closer together than this (ms) extend one search prefix, in a sorted list
// box and in the field of a sorted drop-down list alike.
constexpr DWORD kTypeAheadPause = 2000;

}  // namespace corvale::controls

namespace corvale::controls {
// What the dropped list of a combo box tells its combo: an item was chosen with the
// mouse, or the list was left without a choice.
constexpr WORD kListChosen = 0x7F01;
constexpr WORD kListCancelled = 0x7F02;
}  // namespace corvale::controls
