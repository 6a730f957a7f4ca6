// The framework's command map sends About and Tip of the Day to the handlers the
// program supplies.
#include <gtest/gtest.h>

#include "framework/app/based_app.h"

namespace {

// Overrides both handlers to count calls, so a test can tell which handler the command map
// reached.
class CountingApp : public CBasedApp {
public:
    CountingApp() : CBasedApp("Corvale") {}
    void OnAppAbout() override { ++m_nAbout; }
    void OnTipOfTheDay() override { ++m_nTip; }
    int m_nAbout = 0;
    int m_nTip = 0;
};

TEST(BasedAppCommandsTest, AboutAndTipReachTheProgramsHandlers) {
    struct Case {
        UINT command;
        int about;
        int tip;
    };
    // Each command must raise only its own counter, by one; a fresh app per case keeps the counts
    // apart.
    const Case cases[] = {{ID_APP_ABOUT, 1, 0}, {ID_HELP_TIP_OF_THE_DAY, 0, 1}};
    for (const Case& c : cases) {
        CountingApp app;
        EXPECT_TRUE(app.OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr)) << c.command;
        EXPECT_EQ(app.m_nAbout, c.about) << c.command;
        EXPECT_EQ(app.m_nTip, c.tip) << c.command;
    }
}

// With no overrides, the base still reports both commands as handled, and a bare app has no
// accelerator manager.
TEST(BasedAppCommandsTest, TheBaseAloneHandlesBothQuietly) {
    CBasedApp app("Corvale");
    EXPECT_TRUE(app.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(app.OnCmdMsg(ID_HELP_TIP_OF_THE_DAY, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.m_pAcceleratorManager, nullptr);
}

}  // namespace
