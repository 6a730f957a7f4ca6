// Resources compiled into a library reach the program that links it, even though
// the program references nothing of the library by name.
#include <gtest/gtest.h>

#include "platform/user/resource_table.h"

namespace {

TEST(RcLibrary, ResourcesOfALinkedLibraryAreRegistered) {
    char text[64];
    EXPECT_EQ(LoadString(nullptr, 4321, text, sizeof(text)), 16);
    EXPECT_STREQ(text, "From the library");
}

}  // namespace
