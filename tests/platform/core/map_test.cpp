#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/map.h"

namespace {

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
        map.GetNextAssoc(pos, key, value);
    } catch (CInvalidArgException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
}
