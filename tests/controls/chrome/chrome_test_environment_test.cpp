// Registers the chrome tests' environment with the test program.
#include "tests/controls/chrome/chrome_test_environment.h"

namespace {

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new corvale::chrome::testing::ChromeEnvironment);

}  // namespace
