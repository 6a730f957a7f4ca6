/*
 * Tests the hash map classes. Iteration with GetStartPosition and GetNextAssoc follows insertion
 * order whatever the bucket count. InitHashTable sets the starting table size and rehashes pairs
 * already stored, and the table grows as the map fills and returns to its starting size once
 * emptied. Lookup, SetAt, RemoveKey, operator[] and PLookup are checked on hits and misses, and
 * string keys compare case-sensitively.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/map.h"

namespace {

// GetNextAssoc copies out the pair at pos and advances pos, which becomes null after the last
// pair.
std::vector<std::string> KeysInOrder(const CMapStringToString& map) {
    std::vector<std::string> keys;
    POSITION pos = map.GetStartPosition();
    while (pos != nullptr) {
        CString key, value;
        map.GetNextAssoc(pos, key, value);
        keys.emplace_back(key.GetString());
    }
    return keys;
}

} // namespace

TEST(Map, IterationFollowsInsertionOrderWhateverTheHashSize) {
    const char* inserted[] = {"zeta", "alpha", "Mid", "beta", "omega", "delta", "a", "b"};
    // With one bucket every key shares a chain, and with 1031 most keys sit alone. Equal orders
    // across these sizes show that order is kept apart from the buckets.
    for (UINT hashSize : {1u, 2u, 7u, 17u, 1031u}) {
        CMapStringToString map;
        map.InitHashTable(hashSize);
        for (const char* key : inserted)
            map.SetAt(key, "v");
        map.SetAt("alpha", "changed"); // setting again keeps the place
        EXPECT_EQ(std::vector<std::string>(std::begin(inserted), std::end(inserted)), KeysInOrder(map))
            << "hash size " << hashSize;
        map.RemoveKey("Mid");
        map.SetAt("Mid", "again"); // removed and added again: now last
        std::vector<std::string> expected = {"zeta", "alpha", "beta", "omega", "delta", "a", "b", "Mid"};
        EXPECT_EQ(expected, KeysInOrder(map)) << "hash size " << hashSize;
    }
}

TEST(Map, RehashKeepsPairsAndOrder) {
    CMap<DWORD, DWORD, int, int> map;
    map.InitHashTable(17);
    for (DWORD i = 0; i < 100; ++i)
        map[i * 65536 + 3] = static_cast<int>(i);
    map.InitHashTable(10007);
    EXPECT_EQ(10007u, map.GetHashTableSize());
    EXPECT_EQ(100, map.GetCount());
    POSITION pos = map.GetStartPosition();
    for (DWORD i = 0; i < 100; ++i) {
        DWORD key = 0;
        int value = -1;
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(i * 65536 + 3, key);
        EXPECT_EQ(static_cast<int>(i), value);
    }
    EXPECT_EQ(nullptr, pos);
}

TEST(Map, LookupSetRemove) {
    CMapStringToPtr map;
    int a = 1, b = 2;
    void* found = nullptr;
    EXPECT_FALSE(map.Lookup("a", found));
    map.SetAt("a", &a);
    map["b"] = &b;
    EXPECT_TRUE(map.Lookup("a", found));
    EXPECT_EQ(&a, found);
    EXPECT_TRUE(map.Lookup(CString("b"), found));
    EXPECT_EQ(&b, found);
    EXPECT_FALSE(map.Lookup("A", found)) << "keys are case-sensitive";
    EXPECT_TRUE(map.RemoveKey("a"));
    EXPECT_FALSE(map.RemoveKey("a"));
    EXPECT_FALSE(map.Lookup("a", found));
    EXPECT_EQ(1, map.GetCount());
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(nullptr, map.GetStartPosition());
}

TEST(Map, OperatorBracketCreatesADefaultValue) {
    CMapWordToPtr map;
    // operator[] on a missing key inserts a default value, a null pointer here and 0 for a WORD.
    // That makes the count 1 and lets += 3 then += 4 give 7.
    EXPECT_EQ(nullptr, map[7]);
    EXPECT_EQ(1, map.GetCount());
    CMapStringToWord words;
    words["x"] += 3;
    words["x"] += 4;
    WORD value = 0;
    EXPECT_TRUE(words.Lookup("x", value));
    EXPECT_EQ(7, value);
}

TEST(Map, PointerKeysAndPLookup) {
    CMapPtrToPtr map;
    int x = 0, y = 0;
    map.SetAt(&x, &y);
    // PLookup returns a pointer to the stored pair, or null for an absent key; &y is only stored
    // as a value, never as a key.
    auto* pair = map.PLookup(&x);
    ASSERT_NE(nullptr, pair);
    EXPECT_EQ(&y, pair->value);
    EXPECT_EQ(nullptr, map.PLookup(&y));
}

TEST(Map, GetNextAssocFromNullThrows) {
    CMapStringToString map;
    POSITION pos = nullptr;
    CString key, value;
    bool thrown = false;
    try {
        // A null position throws CInvalidArgException by pointer, which the handler must free with
        // Delete.
        map.GetNextAssoc(pos, key, value);
    } catch (CInvalidArgException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}

TEST(Map, TableGrowsAsTheMapFillsAndLookupsStayRight) {
    const DWORD count = 1000000;
    CMap<ULONGLONG, ULONGLONG, DWORD, DWORD> map;
    map.InitHashTable(17);
    EXPECT_EQ(17u, map.GetHashTableSize()) << "InitHashTable sets the starting size";
    for (DWORD i = 0; i < 1000; ++i)
        map[i] = i;
    // After 1000 inserts into a 17-bucket table the table must have grown to at least 500 buckets.
    ASSERT_GE(map.GetHashTableSize(), 500u) << "a table that never grows makes every lookup a walk";
    map.RemoveAll();
    // Keys spread like the grid's cell keys: column in the high half, row in the low.
    const auto key = [](DWORD i) { return static_cast<ULONGLONG>(i % 5) << 32 | (i / 5); };
    for (DWORD i = 0; i < count; ++i)
        map[key(i)] = i;
    EXPECT_EQ(static_cast<INT_PTR>(count), map.GetCount());
    EXPECT_GE(map.GetHashTableSize(), count / 2) << "the table grows with the map";
    for (DWORD i = 0; i < count; ++i) {
        DWORD value = 0;
        ASSERT_TRUE(map.Lookup(key(i), value)) << i;
        ASSERT_EQ(i, value);
    }
    // Removing every even i leaves the 500000 odd ones, which the walk below must return in their
    // original order with no gaps.
    for (DWORD i = 0; i < count; i += 2)
        ASSERT_TRUE(map.RemoveKey(key(i))) << i;
    EXPECT_EQ(static_cast<INT_PTR>(count / 2), map.GetCount());
    POSITION pos = map.GetStartPosition();
    for (DWORD i = 1; i < count; i += 2) {
        ULONGLONG k = 0;
        DWORD value = 0;
        map.GetNextAssoc(pos, k, value);
        ASSERT_EQ(key(i), k) << "iteration keeps insertion order across growth";
        ASSERT_EQ(i, value);
    }
    EXPECT_EQ(nullptr, pos);
    for (DWORD i = 0; i < count; ++i) {
        DWORD value = 0;
        // Each odd i must still be found and each even i must not.
        ASSERT_EQ(i % 2 == 1, map.Lookup(key(i), value) == TRUE) << i;
    }
    map.RemoveAll();
    // RemoveAll brings the table back to the 17 given to InitHashTable, not to the grown size.
    EXPECT_EQ(17u, map.GetHashTableSize()) << "an emptied map starts again from its starting size";
    map[5] = 6;
    DWORD value = 0;
    EXPECT_TRUE(map.Lookup(5, value));
    EXPECT_EQ(6u, value);
}
