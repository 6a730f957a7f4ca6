// Choosing the display back end once at start-up: CORVALE_DISPLAY=headless forces the
// headless one (the tests and benchmarks ask for it); otherwise a set DISPLAY asks for the
// X11 one. A program started with no display to show its windows on cannot be used: it
// is told why rather than run unseen.
#pragma once

#include "platform/user/display_driver.h"

namespace corvale::display {

// Installs the chosen back end in the window system and returns it; with no display to
// open, writes why to the standard error and returns null (nothing is installed).
const user::DisplayDriver* StartDisplay();

}  // namespace corvale::display
