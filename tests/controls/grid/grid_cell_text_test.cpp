/*
 * Checks that CGridCellText keeps its text across lengths on both sides of what it stores in
 * place. It covers assigning, copying, self-assigning and assigning from a pointer into its own or
 * a temporary buffer. It also covers null input, and moving between in-place and separate-block
 * storage in both directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/grid_cell_text.h"

namespace {

// Lengths on each side of what fits in place.
class GridCellTextLengthTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(GridCellTextLengthTest, KeepsTheTextWhateverItsLength) {
    const std::string text(GetParam(), 'x');
    CGridCellText cell;
    cell.Assign(text.c_str());
    EXPECT_EQ(text, cell.Get());
    EXPECT_EQ(text.empty(), cell.IsEmpty());
    // The copy is taken before the source is reassigned, so the check below fails if copy and
    // source share storage.
    CGridCellText copy(cell);
    cell.Assign("other");
    EXPECT_EQ(text, copy.Get()) << "a copy keeps its own text";
    // Assigned to itself (through a reference, as a caller's code reaches it).
    const CGridCellText& same = copy;
    copy = same;
    EXPECT_EQ(text, copy.Get());
    // Assign gets the very pointer Get returned, so the text must still be readable while it
    // replaces itself.
    copy.Assign(copy.Get());
    EXPECT_EQ(text, copy.Get()) << "assigning its own text keeps it";
    // A pointer one character into a longer temporary: for length 3, "xxxy" read from offset 1
    // gives "xxy", which the expectation builds as "xx" plus "y". For length 0, "y" from offset 1
    // is "".
    copy.Assign((text + "y").c_str() + 1);
    EXPECT_EQ(text.substr(text.empty() ? 0 : 1) + (text.empty() ? "" : "y"), copy.Get());
}

INSTANTIATE_TEST_SUITE_P(AroundTheInPlaceLimit, GridCellTextLengthTest,
                         ::testing::Values(0u, 1u, 14u, 15u, 16u, 17u, 200u));

TEST(GridCellTextTest, NullIsTheEmptyTextAndGetIsNeverNull) {
    CGridCellText text;
    ASSERT_NE(nullptr, text.Get());
    EXPECT_STREQ("", text.Get());
    text.Assign("a long text that lives in a block of its own");
    // Null after a long, block-held text must leave an empty string rather than a null pointer.
    text.Assign(nullptr);
    ASSERT_NE(nullptr, text.Get());
    EXPECT_TRUE(text.IsEmpty());
}

TEST(GridCellTextTest, MovesBetweenInPlaceAndBlockBothWays) {
    CGridCellText text;
    const std::string longText = "http://127.0.0.1:8080/folder/page.html";
    text.Assign("short");
    text.Assign(longText.c_str());
    EXPECT_EQ(longText, text.Get());
    text.Assign("0.5");
    EXPECT_STREQ("0.5", text.Get());
    text.Assign(longText.c_str());
    CGridCellText other;
    other.Assign("2026-12-13");
    // other held a short text before taking a long one. Emptying the source afterwards must leave
    // the copy's text untouched.
    other = text;
    EXPECT_EQ(longText, other.Get());
    text.Empty();
    EXPECT_EQ(longText, other.Get());
}

}  // namespace
