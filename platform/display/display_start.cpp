#include "platform/display/display_start.h"

#include <cstdlib>
#include <cstring>

#include "platform/display/headless_display.h"
#ifdef CORVALE_HAVE_X11
#include "platform/display/x11_display.h"
#endif

namespace corvale::display {
namespace {

bool WantsX11() {
    const char* forced = std::getenv("CORVALE_DISPLAY");
    if (forced && std::strcmp(forced, "headless") == 0)
        return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

}  // namespace

const user::DisplayDriver* StartDisplay() {
    const user::DisplayDriver* driver = nullptr;
#ifdef CORVALE_HAVE_X11
    // A DISPLAY nobody answers on is no reason to stop: the run goes on headless.
    if (WantsX11()) {
        driver = OpenX11Display();
        if (driver)
            shell::SetTrayService(X11TrayService());
    }
#else
    (void)WantsX11;
#endif
    if (!driver)
        driver = &HeadlessDriver();
    user::InstallDisplayDriver(driver);
    return driver;
}

}  // namespace corvale::display
