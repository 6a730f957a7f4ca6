/*
 * Picks one display back end at start-up from the environment, installs it in the window system
 * and returns it; each failure path prints a reason with the program's short name and returns null
 * before anything is installed.
 */
#include "platform/display/display_start.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/headless_display.h"
#ifdef CORVALE_HAVE_X11
#include "platform/display/x11_display.h"
#endif

namespace corvale::display {
namespace {

bool ForcedHeadless() {
    // Only the exact value headless forces it; any other value falls through to the DISPLAY check.
    const char* forced = std::getenv("CORVALE_DISPLAY");
    return forced && std::strcmp(forced, "headless") == 0;
}

}  // namespace

const user::DisplayDriver* StartDisplay() {
    const user::DisplayDriver* driver = nullptr;
    if (ForcedHeadless()) {
        driver = &HeadlessDriver();
    } else {
        const char* name = std::getenv("DISPLAY");
        // An empty DISPLAY is treated as unset.
        if (!name || !*name) {
            std::fprintf(stderr, "%s: cannot start: no display to show the windows on (DISPLAY is not set).\n",
                         program_invocation_short_name);
            return nullptr;
        }
#ifdef CORVALE_HAVE_X11
        driver = OpenX11Display();
        if (!driver) {
            std::fprintf(stderr, "%s: cannot start: the display %s cannot be opened.\n", program_invocation_short_name,
                         name);
            return nullptr;
        }
        // Only the X11 path sets a tray service; the headless driver answers tray calls through
        // its own table.
        shell::SetTrayService(X11TrayService());
#else
        std::fprintf(stderr, "%s: cannot start: this build has no X11 display back end.\n",
                     program_invocation_short_name);
        return nullptr;
#endif
    }
    user::InstallDisplayDriver(driver);
    return driver;
}

}  // namespace corvale::display
