// Choosing the display back end once at start-up: CORVALE_DISPLAY=headless forces the
// headless one; otherwise a set DISPLAY asks for the X11 one, and without it (or while
// that back end is not built) the headless one serves.
#pragma once

#include "platform/user/display_driver.h"

namespace corvale::display {

// Installs the chosen back end in the window system and returns it.
const user::DisplayDriver* StartDisplay();

}  // namespace corvale::display
