// The display back end a start chooses: the headless one only when asked for; a start
// with no display to open installs nothing and says why.
#include "platform/display/display_start.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/display/headless_display.h"
#include "platform/user/display_driver.h"

namespace corvale::display {
namespace {

// Sets or clears an environment variable for one test, putting back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DisplayStartTest, WithNoDisplayToOpenNothingIsInstalledAndTheStartSaysWhy) {
    struct Case {
        const char* what;
        const char* forced;   // CORVALE_DISPLAY
        const char* display;  // DISPLAY
        const char* said;     // a part of what the standard error is told
    };
    const Case cases[] = {
        {"no DISPLAY", nullptr, nullptr, "DISPLAY is not set"},
        {"an empty DISPLAY", nullptr, "", "DISPLAY is not set"},
        {"another back end named", "x11", nullptr, "DISPLAY is not set"},
        // No server listens on this display number.
        {"a DISPLAY nobody answers on", nullptr, ":64999", "cannot start"},
    };
    for (const Case& c : cases) {
        ScopedVariable forced("CORVALE_DISPLAY", c.forced);
        ScopedVariable display("DISPLAY", c.display);
        user::InstallDisplayDriver(nullptr);
        testing::internal::CaptureStderr();
        const user::DisplayDriver* driver = StartDisplay();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(nullptr, driver) << c.what << ": the program would run unseen";
        EXPECT_EQ(nullptr, user::CurrentDisplayDriver()) << c.what;
        EXPECT_NE(std::string::npos, said.find(c.said)) << c.what << ": " << said;
    }
}

TEST(DisplayStartTest, TheHeadlessDisplayServesThoseThatAskForIt) {
    ScopedVariable forced("CORVALE_DISPLAY", "headless");
    ScopedVariable display("DISPLAY", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(&HeadlessDriver(), StartDisplay());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    user::InstallDisplayDriver(nullptr);
}

}  // namespace
}  // namespace corvale::display
