/*
 * Registers three resources of one test-only type, two by number and one by name, then checks how
 * EnumResourceNamesA reports them to a callback. It covers the order of the names, stopping with a
 * user-stop error when the callback returns FALSE, and failing with a type-not-found error for a
 * type with nothing registered. The fixture registers the three keys in SetUp and unregisters the
 * same keys in TearDown.
 */
#include "platform/user/resource_enum.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/win_error.h"

namespace corvale::user {
namespace {

constexpr WORD kType = 0x7F01;  // a type of this test's own
const BYTE kBytes[] = {1, 2, 3};

// Collects what the callback sees; stopAfter is the count at which the callback returns FALSE, and
// its default of 100 is far above the three names registered, so a full run never stops early.
struct Listed {
    std::vector<std::string> names;
    std::size_t stopAfter = 100;
};

BOOL CALLBACK ListName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    auto* listed = reinterpret_cast<Listed*>(param);
    // Integer identifiers are written as "#" plus the number, so id 12 becomes "#12"; string names
    // are copied as they come back.
    listed->names.push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : name);
    // Returns TRUE while fewer than stopAfter names are held: with stopAfter 1, the first push
    // makes the size 1 and the callback returns FALSE.
    return listed->names.size() < listed->stopAfter;
}

class ResourceNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterResource({kType, nullptr}, {12, nullptr}, kBytes, sizeof kBytes);
        RegisterResource({kType, nullptr}, {0, "Named"}, kBytes, sizeof kBytes);
        RegisterResource({kType, nullptr}, {7, nullptr}, kBytes, sizeof kBytes);
    }
    void TearDown() override {
        UnregisterResource({kType, nullptr}, {12, nullptr});
        UnregisterResource({kType, nullptr}, {0, "Named"});
        UnregisterResource({kType, nullptr}, {7, nullptr});
    }
};

TEST_F(ResourceNamesTest, EveryNameOfTheTypeIsListedUntilTheCallbackStops) {
    Listed all;
    EXPECT_TRUE(EnumResourceNamesA(nullptr, MAKEINTRESOURCE(kType), ListName, reinterpret_cast<LONG_PTR>(&all)));
    // The name registered as "Named" comes back upper-cased, and the order follows registration
    // rather than numeric value, so 12 comes before 7.
    EXPECT_EQ(all.names, (std::vector<std::string>{"#12", "NAMED", "#7"}));

    Listed first;
    first.stopAfter = 1;
    EXPECT_FALSE(EnumResourceNamesA(nullptr, MAKEINTRESOURCE(kType), ListName, reinterpret_cast<LONG_PTR>(&first)));
    EXPECT_EQ(first.names.size(), 1u);
    EXPECT_EQ(GetLastError(), 15106u) << "ERROR_RESOURCE_ENUM_USER_STOP";

    Listed none;
    // kType + 1 has nothing registered, so the callback must never run.
    EXPECT_FALSE(EnumResourceNamesA(nullptr, MAKEINTRESOURCE(kType + 1), ListName, reinterpret_cast<LONG_PTR>(&none)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_TRUE(none.names.empty());
}

}  // namespace
}  // namespace corvale::user
