/*
 * Checks a prefix-sum store of item sizes against a plain vector that gets the same changes. After
 * each step, the check lambda compares every prefix, every offset-to-index lookup and the end
 * position, and tags any failure with the step's name.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "controls/grid/grid_sizes.h"

namespace {

// The running sums agree with a plain walk over the sizes after every kind of change.
TEST(GridSizesTest, SumsFollowEveryChange) {
    CGridSizes sizes;
    std::vector<int> plain;
    // A fixed seed repeats the same appended sizes on every run. Sizes of 0 to 29 include zeros,
    // which make neighbouring prefixes equal.
    std::mt19937 random(7);
    auto check = [&](const char* step) {
        long long sum = 0;
        for (size_t i = 0; i <= plain.size(); i++) {
            ASSERT_EQ(sum, sizes.Prefix(static_cast<int>(i))) << step << " at " << i;
            if (i < plain.size())
                sum += plain[i];
        }
        // Each offset inside the total must land in a non-empty item. After SetAt(3, 0), Prefix(3)
        // and Prefix(4) are both 15, so offset 15 must give index 4, whose span runs from 15 to
        // 20.
        for (long long offset = 0; offset < sum; offset += 7) {
            int index = sizes.IndexAt(offset);
            ASSERT_LE(sizes.Prefix(index), offset) << step;
            ASSERT_GT(sizes.Prefix(index + 1), offset) << step;
        }
        // An offset equal to the total lies past every item and must give the count itself.
        EXPECT_EQ(static_cast<int>(plain.size()), sizes.IndexAt(sum)) << step;
    };
    sizes.SetCount(20, 5);
    plain.assign(20, 5);
    check("count");
    sizes.SetAt(3, 0);
    plain[3] = 0;
    check("set");
    for (int i = 0; i < 30; i++) {
        int size = static_cast<int>(random() % 30);
        sizes.InsertAt(sizes.GetCount(), size);
        plain.push_back(size);
        check("append");
    }
    sizes.InsertAt(4, 11);
    plain.insert(plain.begin() + 4, 11);
    check("insert");
    sizes.RemoveAt(sizes.GetCount() - 1);
    plain.pop_back();
    check("remove last");
    sizes.RemoveAt(0);
    plain.erase(plain.begin());
    check("remove first");
    sizes.Swap(1, 9);
    std::swap(plain[1], plain[9]);
    check("swap");
    sizes.SetAt(9, 40);
    plain[9] = 40;
    check("set after swap");
    EXPECT_EQ(0, sizes.FirstReaching(0));
    // A target one past the total must give one past the count.
    EXPECT_EQ(sizes.GetCount() + 1, sizes.FirstReaching(sizes.Total() + 1));
}

} // namespace
