#include "platform/display/display_start.h"

#include <cstdlib>
#include <cstring>

#include "platform/display/headless_display.h"

namespace corvale::display {

const user::DisplayDriver* StartDisplay() {
    // The X11 back end joins here when it is built; until then every run is headless.
    const user::DisplayDriver* driver = &HeadlessDriver();
    user::InstallDisplayDriver(driver);
    return driver;
}

}  // namespace corvale::display
