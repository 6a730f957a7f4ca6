/*
 * Tests a query-like text object that splits a dotted name into parts and a '?' tail into
 * key=value pairs, then writes itself back. Each test builds formulas from literal text and checks
 * the parsed name, the pairs and the rewritten text, along with lookups, edits, binary values,
 * comparison and copying. Values come back percent-decoded and go out encoded again, so the
 * written text can differ from the input, as the table shows.
 */
#include "foundation/formula.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Empty parts vanish ("a..b" becomes "a.b"). A segment without '=' is joined to the next one, its
// ampersand written as %26, while a trailing one is dropped. An empty key is dropped but an empty
// value stays, and "%41" is written back decoded as "A" while the space of "two+words" goes out as
// '+'.
TEST(CFormula, ParseAndWriteBack) {
    struct {
        const char* text;
        const char* name;
        int pairs;
        const char* written;
    } cases[] = {
        {"a.b.c", "a.b.c", 0, "a.b.c"},
        {"a..b", "a.b", 0, "a.b"},
        {"a?x=1&y=two+words&x=%41", "a", 3, "a?x=1&y=two+words&x=A"},
        {"a?flag&x=1", "a", 1, "a?flag%26x=1"},
        {"a?x=1&flag", "a", 1, "a?x=1"},
        {"a?=v&k=", "a", 1, "a?k="},
        {"?k=v", "", 1, "?k=v"},
        {"", "", 0, ""},
    };
    for (const auto& c : cases) {
        CFormula formula(c.text);
        EXPECT_STREQ(formula.GetName(), c.name) << c.text;
        EXPECT_EQ(formula.GetPairCount(), c.pairs) << c.text;
        EXPECT_STREQ(formula.ToString(), c.written) << c.text;
    }
}

// Lookups are case-sensitive and take an occurrence index: "x" appears twice, so index 1 is the
// decoded "A" and index 2 is empty. Key names count each distinct key once, so only two exist.
TEST(CFormula, ValuesOfRepeatedKeys) {
    CFormula formula("a?x=1&y=two+words&x=%41");
    EXPECT_STREQ(formula.GetValue("y"), "two words");
    EXPECT_STREQ(formula.GetValue("x", 1), "A");
    EXPECT_STREQ(formula.GetValue("x", 2), "");
    EXPECT_STREQ(formula.GetValue("X"), "");
    CArray<int, int> numbers;
    formula.GetIntValues("x", numbers);
    ASSERT_EQ(numbers.GetSize(), 2);
    EXPECT_EQ(numbers[0], 1);
    // The decoded "A" does not read as a number and becomes 0.
    EXPECT_EQ(numbers[1], 0);
    EXPECT_STREQ(formula.GetKeyName(0), "x");
    EXPECT_STREQ(formula.GetKeyName(1), "y");
    EXPECT_STREQ(formula.GetKeyName(2), "");
}

TEST(CFormula, EditingPartsAndValues) {
    CFormula formula("a");
    // Writing past the end grows the parts and fills index 1 with an empty text; reading past the
    // end gives an empty text.
    formula.PartAt(2) = "c";
    EXPECT_STREQ(formula.GetPart(1), "");
    EXPECT_STREQ(formula.GetPart(2), "c");
    EXPECT_STREQ(formula.GetPart(3), "");
    // An index of -1 yields a spare slot that is emptied again, so a write there is lost.
    formula.PartAt(-1) = "spare";
    EXPECT_STREQ(formula.PartAt(-1), "");

    formula.ValueAt("k") = "v";
    EXPECT_STREQ(formula.GetValue("k"), "v");
    // An empty key is not stored, so the count stays at the single "k" pair.
    formula.ValueAt("") = "ignored";
    EXPECT_EQ(formula.GetPairCount(), 1);

    CStringArray values;
    values.Add("1");
    values.Add("2");
    formula.AddValue("other", "o");
    // SetValues replaces every "k" pair with one pair per array entry, giving "other" plus two "k"
    // pairs, 3 in all.
    formula.SetValues("k", values);
    CStringArray got;
    formula.GetValues("k", got);
    ASSERT_EQ(got.GetSize(), 2);
    EXPECT_STREQ(got[1], "2");
    EXPECT_EQ(formula.GetPairCount(), 3);

    CArray<int, int> numbers;
    numbers.Add(-5);
    formula.SetIntValues("k", numbers);
    // SetIntValues likewise replaces the two "k" pairs with one, leaving 2 pairs.
    EXPECT_STREQ(formula.GetValue("k"), "-5");
    EXPECT_EQ(formula.GetPairCount(), 2);
}

// Each byte, the letter included, is stored as '%' and two uppercase hex digits. GetBinaryValue
// decodes them into a new array that the caller deletes, and a missing key gives null.
TEST(CFormula, BinaryValuesRoundTrip) {
    const unsigned char data[] = {0x00, 0x25, 0xFF, 'a'};
    CFormula formula;
    formula.SetBinaryValue("b", data, sizeof(data));
    EXPECT_STREQ(formula.GetValue("b"), "%00%25%FF%61");
    int length = 0;
    std::unique_ptr<BYTE[]> block(formula.GetBinaryValue("b", &length));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(std::memcmp(block.get(), data, 4), 0);
    EXPECT_EQ(formula.GetBinaryValue("missing"), nullptr);
}

// Names must match part by part in order, while pairs match as a multiset: pair order does not
// matter, but repeats and letter case do. Comparing leaves both texts as written.
TEST(CFormula, EqualsIgnoresPairOrderAndChangesNeither) {
    const CFormula first("a.b?y=2&x=1&x=0");
    const CFormula second("a.b?x=0&y=2&x=1");
    EXPECT_TRUE(first.Equals(second));
    EXPECT_STREQ(first.ToString(), "a.b?y=2&x=1&x=0");
    EXPECT_STREQ(second.ToString(), "a.b?x=0&y=2&x=1");

    struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"a.b", "a.b", true},  {"a.b", "b.a", false},         {"a?x=1", "a?x=2", false},
        {"a?x=1", "a", false}, {"a?x=1&x=1", "a?x=1", false}, {"A", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFormula(c.a).Equals(CFormula(c.b)), c.equal) << c.a << " vs " << c.b;
}

// Counts at or past the three parts leave only the pairs; zero and negative counts keep
// everything.
TEST(CFormula, WithoutFirstParts) {
    const CFormula formula("a.b.c?x=1");
    struct {
        int count;
        const char* expected;
    } cases[] = {{1, "b.c?x=1"}, {5, "?x=1"}, {3, "?x=1"}, {0, "a.b.c?x=1"}, {-2, "a.b.c?x=1"}};
    for (const auto& c : cases)
        EXPECT_STREQ(formula.WithoutFirstParts(c.count).ToString(), c.expected) << c.count;
}

// The copy keeps its own data after the source is reassigned from a CString, which parses the new
// text.
TEST(CFormula, CopiesAndAssignment) {
    CFormula formula("a?k=v");
    CFormula copy(formula);
    formula = CString("z");
    EXPECT_STREQ(copy.ToString(), "a?k=v");
    copy.Assign(formula);
    EXPECT_STREQ(copy.ToString(), "z");
}

TEST(CFormula, PercentDecode) {
    // Decoding runs once ("%2541" gives "%41"), and a '%' without two hex digits after it stays as
    // it is.
    EXPECT_STREQ(CFormula::PercentDecode("%41%62c"), "Abc");
    EXPECT_STREQ(CFormula::PercentDecode("%2541"), "%41");
    EXPECT_STREQ(CFormula::PercentDecode("100%"), "100%");
    EXPECT_STREQ(CFormula::PercentDecode("%zz"), "%zz");
}

} // namespace

// The BSTR holds as many characters as the text and belongs to the caller, who frees it.
TEST(FormulaBstr, TextComesBackAsAWideString) {
    CFormula formula;
    const CString text = formula.ToString();
    BSTR wide = formula.ToBSTR();
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(static_cast<UINT>(text.GetLength()), SysStringLen(wide));
    SysFreeString(wide);
}
