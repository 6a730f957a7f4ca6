/*
 * Checks the registry tree model. It covers how a backslash path splits into key names, and how
 * subkeys and values match names without regard to case while keeping the spelling first given. It
 * also checks the order they enumerate in and how Find walks a list of names down from a key.
 */
#include "platform/registry/registry_tree.h"

#include <gtest/gtest.h>

namespace corvale::registry {
namespace {

// Leading, trailing or doubled backslashes leave no empty names. A forward slash stays part of the
// name, and text such as "ID=0x0000e900" stays whole.
TEST(RegistryTreeTest, KeyPathsSplitOnBackslashesOnly) {
    struct Case {
        const char* path;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"", {}},
        {"Software", {"Software"}},
        {"Software\\Brackwen\\Corvale", {"Software", "Brackwen", "Corvale"}},
        {"\\Software\\\\Brackwen\\", {"Software", "Brackwen"}},
        {"WindowPositions\\ID=0x0000e900", {"WindowPositions", "ID=0x0000e900"}},
        {"a/b", {"a/b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.names, SplitKeyPath(c.path)) << c.path;
}

TEST(RegistryTreeTest, NamesMatchWithoutCaseAndKeepTheirOwn) {
    RegistryKey root("HKEY_CURRENT_USER", KeyKind::Stored);
    root.AddSubkey("Software", KeyKind::Stored);
    EXPECT_NE(nullptr, root.FindSubkey("SOFTWARE"));
    EXPECT_EQ("Software", root.FindSubkey("software")->Name());
    EXPECT_EQ(nullptr, root.FindSubkey("Softwar"));

    // The second set below differs only in case, so it replaces the data but keeps "Width" as the
    // stored spelling.
    root.SetValue("Width", 4, {1});
    root.SetValue("WIDTH", 4, {2});
    ASSERT_EQ(1u, root.Values().size()) << "a second set with other case replaces the value";
    EXPECT_EQ("Width", root.Values()[0].name);
    EXPECT_EQ(std::vector<BYTE>{2}, root.Values()[0].data);
    EXPECT_TRUE(root.RemoveValue("width"));
    EXPECT_FALSE(root.RemoveValue("width"));
}

// "_x" comes first, which only a lowercase fold gives: '_' is 0x5F, below 'a' at 0x61 but above
// 'C' at 0x43. "b" comes before "B2" because it is B2's prefix.
TEST(RegistryTreeTest, SubkeysEnumerateInCaseInsensitiveOrderAndValuesInOrderOfFirstSet) {
    RegistryKey key("K", KeyKind::Stored);
    for (const char* name : {"b", "C", "a", "B2", "_x"})
        key.AddSubkey(name, KeyKind::Stored);
    std::vector<std::string> order;
    for (const auto& subkey : key.Subkeys())
        order.push_back(subkey->Name());
    EXPECT_EQ((std::vector<std::string>{"_x", "a", "b", "B2", "C"}), order);

    for (const char* name : {"z", "a", "m"})
        key.SetValue(name, 1, {});
    // Setting "a" again changes only its data, so it keeps its place as second.
    key.SetValue("a", 3, {});
    EXPECT_EQ("z", key.Values()[0].name);
    EXPECT_EQ("a", key.Values()[1].name);
    EXPECT_EQ("m", key.Values()[2].name);
}

TEST(RegistryTreeTest, FindFollowsAPathAndStopsAtTheFirstMissingName) {
    RegistryKey root("R", KeyKind::Stored);
    RegistryKey& leaf = root.AddSubkey("a", KeyKind::Stored).AddSubkey("b", KeyKind::Volatile);
    EXPECT_EQ(&leaf, root.Find({"A", "B"}));
    // An empty list of names returns the key itself.
    EXPECT_EQ(&root, root.Find({}));
    EXPECT_EQ(nullptr, root.Find({"a", "c"}));
    EXPECT_FALSE(leaf.IsPersistent());
    EXPECT_TRUE(root.FindSubkey("a")->RemoveSubkey("B"));
    EXPECT_EQ(nullptr, root.Find({"a", "b"}));
}

} // namespace
} // namespace corvale::registry
