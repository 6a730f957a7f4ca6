#include "platform/user/display_driver.h"

#include "platform/user/compositor.h"
#include "platform/user/queue_sources.h"

namespace corvale::user {
namespace {

const DisplayDriver* g_driver = nullptr;

}  // namespace

void InstallDisplayDriver(const DisplayDriver* driver) { g_driver = driver; }

const DisplayDriver* CurrentDisplayDriver() { return g_driver; }

void PollDisplayInput() {
    // What was drawn on the screen since the loop last looked shows before the next
    // input is read: a drag's outline follows the mouse.
    PublishScreenDrawing();
    if (g_driver && g_driver->readInput)
        g_driver->readInput();
}

void PresentPendingDrawing() {
    if (g_driver && g_driver->presentPending)
        g_driver->presentPending();
}

}  // namespace corvale::user
