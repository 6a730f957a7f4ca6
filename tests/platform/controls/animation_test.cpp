/*
 * Checks the animation control through a parent that records notifications by id 1400. A clip path
 * that does not exist makes ACM_OPEN and ACM_PLAY answer false and sends no notice. A file written
 * under CORVALE_HOME opens, plays until ACM_STOP, and yields exactly ACN_START then ACN_STOP.
 */
#include "platform/controls/animation.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class AnimationTest : public ControlTest {};

TEST_F(AnimationTest, MissingClipDoesNotOpen) {
    HWND animation = Create(ANIMATE_CLASS, "", ACS_CENTER, RECT{10, 10, 60, 60}, 1400);
    EXPECT_FALSE(SendMessageA(animation, ACM_OPEN, 0, reinterpret_cast<LPARAM>("no-such-clip.avi")));
    EXPECT_FALSE(SendMessageA(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, -1)));
    EXPECT_TRUE(CodesFrom(1400).empty());
}

TEST_F(AnimationTest, OpenedClipReportsStartAndStop) {
    std::string path = std::string(getenv("CORVALE_HOME")) + "/clip.avi";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Only the four bytes RIFF are written, and ACM_OPEN is expected to accept a file that begins
    // with them.
    fputs("RIFF", file);
    fclose(file);
    HWND animation = Create(ANIMATE_CLASS, "", ACS_CENTER, RECT{10, 10, 60, 60}, 1400);
    ASSERT_TRUE(SendMessageA(animation, ACM_OPEN, 0, reinterpret_cast<LPARAM>(path.c_str())));
    EXPECT_TRUE(SendMessageA(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, -1)));
    EXPECT_TRUE(SendMessageA(animation, ACM_ISPLAYING, 0, 0));
    SendMessageA(animation, ACM_STOP, 0, 0);
    EXPECT_FALSE(SendMessageA(animation, ACM_ISPLAYING, 0, 0));
    std::vector<UINT> expected{ACN_START, ACN_STOP};
    EXPECT_EQ(CodesFrom(1400), expected);
}

}  // namespace
}  // namespace corvale::controls::testing
