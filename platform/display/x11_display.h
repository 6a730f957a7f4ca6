// The X11 display: each top-level window of the window system is an X window showing
// the pixels of its surface, and X events come back as the window system's input. The
// CLIPBOARD and PRIMARY selections carry the clipboard's text to and from other
// programs, and the tray icons dock in a system tray when one is running.
#pragma once

#include "platform/shell/tray.h"
#include "platform/user/display_driver.h"

namespace corvale::display {

// Opens the connection to the X server named by DISPLAY and returns the driver, or
// null when no server answers (the caller falls back to the headless display).
const user::DisplayDriver* OpenX11Display();

// The tray service that docks icons in the desktop's system tray (needs the display open).
shell::TrayService* X11TrayService();

}  // namespace corvale::display
