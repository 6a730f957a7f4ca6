#include "controls/grid/cell_id_set.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

ULONGLONG Key(int row, int col) { return (static_cast<ULONGLONG>(static_cast<UINT>(col)) << 32) | static_cast<UINT>(row); }

// What the set holds, read through its iteration.
std::map<ULONGLONG, CCellID> Contents(const CCellIdSet& set) {
    std::map<ULONGLONG, CCellID> contents;
    for (POSITION pos = set.GetStartPosition(); pos != nullptr;) {
        ULONGLONG key;
        CCellID cell;
        set.GetNextAssoc(pos, key, cell);
        EXPECT_TRUE(contents.emplace(key, cell).second) << "key " << key << " met twice";
    }
    return contents;
}

// Random adds and removals over a small key space (so that removals hit, probe chains
// form and the index grows and wraps) agree with a reference map at every check.
TEST(CellIdSetTest, AddsRemovalsAndGrowthAgreeWithAReferenceMap) {
    std::mt19937 random(61);
    CCellIdSet set;
    std::map<ULONGLONG, CCellID> reference;
    for (int step = 0; step < 200000; ++step) {
        const int row = static_cast<int>(random() % 3000), col = static_cast<int>(random() % 5);
        const ULONGLONG key = Key(row, col);
        if (random() % 3 == 0) {
            EXPECT_EQ(reference.erase(key) == 1, set.RemoveKey(key) != FALSE) << step;
        } else {
            set.SetAt(key, CCellID(row, col));
            reference.emplace(key, CCellID(row, col));
        }
        if (step % 20000 == 0 || step == 199999) {
            ASSERT_EQ(static_cast<INT_PTR>(reference.size()), set.GetCount()) << step;
            const auto contents = Contents(set);
            ASSERT_EQ(reference.size(), contents.size()) << step;
            for (const auto& [k, cell] : reference) {
                ASSERT_TRUE(set.Contains(k)) << step;
                ASSERT_EQ(cell, contents.at(k)) << step;
            }
        }
    }
    for (int row = 0; row < 3000; ++row)
        EXPECT_EQ(reference.count(Key(row, 7)) == 1, set.Contains(Key(row, 7)) != FALSE);
}

TEST(CellIdSetTest, AFullSelectionEmptiesAndFillsAgain) {
    CCellIdSet set;
    set.Reserve(4);
    for (int row = 0; row < 100000; ++row)
        set.SetAt(Key(row, 1), CCellID(row, 1));
    set.SetAt(Key(5, 1), CCellID(5, 1));
    EXPECT_EQ(100000, set.GetCount()) << "a key added twice is held once";
    set.RemoveAll();
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(nullptr, set.GetStartPosition());
    EXPECT_FALSE(set.Contains(Key(5, 1)));
    EXPECT_FALSE(set.RemoveKey(Key(5, 1)));
    set.SetAt(Key(2, 3), CCellID(2, 3));
    EXPECT_TRUE(set.Contains(Key(2, 3)));
    EXPECT_EQ(1u, Contents(set).size());
}

// A few cells in an index made for many: emptying clears their slots alone and leaves
// none behind; a copy holds the same cells and stays whole when the original empties.
TEST(CellIdSetTest, AFewCellsInALargeIndexEmptyWholeAndACopyKeepsThem) {
    CCellIdSet set;
    set.Reserve(100000);
    for (int row = 0; row < 1000; ++row)
        set.SetAt(Key(row, row % 5), CCellID(row, row % 5));
    CCellIdSet copy;
    copy = set;
    EXPECT_EQ(Contents(set), Contents(copy));
    set.RemoveAll();
    EXPECT_TRUE(set.IsEmpty());
    for (int row = 0; row < 1000; ++row) {
        ASSERT_FALSE(set.Contains(Key(row, row % 5))) << row;
        ASSERT_TRUE(copy.Contains(Key(row, row % 5))) << row;
    }
    for (int row = 999; row >= 0; --row)
        set.SetAt(Key(row, row % 5), CCellID(row, row % 5));
    EXPECT_EQ(1000, set.GetCount());
    EXPECT_EQ(Contents(copy), Contents(set));
}

}  // namespace
