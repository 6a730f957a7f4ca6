/*
 * Checks ToLinuxPath on a table of inputs. Backslashes become slashes, repeated separators
 * collapse to one, a drive prefix is replaced by the CORVALE_HOME folder, and a trailing separator
 * is kept. Empty and already-Linux paths pass through unchanged.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/linux_path.h"

TEST(LinuxPath, MapsWindowsPathsAtTheBoundary) {
    const std::string home = std::getenv("CORVALE_HOME");
    struct Case { const char* in; std::string expected; };
    const Case cases[] = {
        {"dir\\sub\\file.txt", "dir/sub/file.txt"},
        {"dir//sub\\\\file", "dir/sub/file"},
        {"/already/linux", "/already/linux"},
        {"C:\\dir\\file.txt", home + "/dir/file.txt"},
        {"c:file.txt", home + "/file.txt"},
        {"C:\\", home + "/"},
        {"", ""},
        {"Temp\\", "Temp/"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, corvale::ToLinuxPath(k.in)) << k.in;
}
