// The one main of every test program: nothing a test does may touch the user's real
// settings, so the whole run gets its own home folder and the headless display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_home.h"

// Fontconfig keeps what it parsed of its configuration until the process ends; that is
// not a leak of ours, and every test that draws text would otherwise fail under the
// leak checker.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
    setenv("CORVALE_DISPLAY", "headless", 1);
    unsetenv("DISPLAY");
    corvale::test::TempHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
