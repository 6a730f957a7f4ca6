/*
 * Checks a dynamic array template and its typed forms: int and DWORD arrays, string arrays, and
 * typed pointer arrays. Each area is covered by one test. Most tests are tables of cases, where
 * each case pairs a label with an operation held in std::function. Two helpers sit underneath:
 * ThrowsInvalidArg turns a thrown CInvalidArgException pointer into a bool, and Contents renders
 * an int array as comma-joined text so a whole result is compared at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/array.h"

namespace {

// Runs an operation and reports whether it threw the invalid-argument exception.
bool ThrowsInvalidArg(const std::function<void()>& operation) {
    // The exception is thrown as a pointer, so it is caught by pointer and released with Delete.
    // Any other exception type escapes and fails the test, rather than returning false.
    try {
        operation();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// Puts no comma before the first element, so an empty array yields "", which the emptying cases
// expect.
std::string Contents(const CArray<int, int>& a) {
    std::string text;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        text += (i ? "," : "") + std::to_string(a[i]);
    return text;
}

} // namespace

TEST(Array, IndexOutOfRangeThrowsInvalidArgument) {
    CArray<int, int> a;
    a.Add(1);
    a.Add(2);
    // The const alias makes the const operator[] overload run as its own case, separate from the
    // non-const one.
    const CArray<int, int>& ca = a;
    struct Case {
        const char* what;
        std::function<void()> operation;
    };
    // With size 2, index 2 is the first invalid one. RemoveAt(1, 2) would span indexes 1 and 2,
    // running one past the end.
    const Case cases[] = {
        {"GetAt(-1)", [&] { a.GetAt(-1); }},
        {"GetAt(size)", [&] { a.GetAt(2); }},
        {"const operator[](size)", [&] { (void)ca[2]; }},
        {"operator[](size)", [&] { a[2] = 5; }},
        {"ElementAt(size)", [&] { a.ElementAt(7); }},
        {"SetAt(size)", [&] { a.SetAt(2, 9); }},
        {"RemoveAt(size)", [&] { a.RemoveAt(2); }},
        {"RemoveAt(1, 2)", [&] { a.RemoveAt(1, 2); }},
        {"RemoveAt(-1)", [&] { a.RemoveAt(-1); }},
        {"InsertAt(-1)", [&] { a.InsertAt(-1, 3); }},
        {"SetAtGrow(-1)", [&] { a.SetAtGrow(-1, 3); }},
        {"SetSize(-1)", [&] { a.SetSize(-1); }},
    };
    for (const Case& k : cases)
        EXPECT_TRUE(ThrowsInvalidArg(k.operation)) << k.what << " must throw CInvalidArgException";
    // All twelve cases share one array, so this single check proves that no failed call changed
    // it.
    EXPECT_EQ("1,2", Contents(a)) << "a failed call must leave the array as it was";
}

TEST(Array, EmptyArrayHasNoValidIndex) {
    CStringArray a;
    EXPECT_TRUE(ThrowsInvalidArg([&] { a.GetAt(0); }));
    // The upper bound is size minus one, so an empty array gives -1.
    EXPECT_EQ(-1, a.GetUpperBound());
    EXPECT_TRUE(a.IsEmpty());
}

TEST(Array, InsertRemoveAndGrow) {
    struct Case {
        const char* what;
        std::function<void(CArray<int, int>&)> operation;
        const char* expected;
    };
    const Case cases[] = {
        {"Add appends", [](auto& a) { a.Add(4); }, "1,2,3,4"},
        {"InsertAt front", [](auto& a) { a.InsertAt(0, 9); }, "9,1,2,3"},
        {"InsertAt middle, count 2", [](auto& a) { a.InsertAt(1, 7, 2); }, "1,7,7,2,3"},
        {"InsertAt past the end grows with zeros", [](auto& a) { a.InsertAt(5, 8); }, "1,2,3,0,0,8"},
        {"RemoveAt middle", [](auto& a) { a.RemoveAt(1); }, "1,3"},
        {"RemoveAt range", [](auto& a) { a.RemoveAt(0, 2); }, "3"},
        {"RemoveAt nothing", [](auto& a) { a.RemoveAt(3, 0); }, "1,2,3"},
        {"SetAtGrow beyond the end", [](auto& a) { a.SetAtGrow(4, 5); }, "1,2,3,0,5"},
        {"SetSize shrinks", [](auto& a) { a.SetSize(1); }, "1"},
        {"SetSize grows with zeros", [](auto& a) { a.SetSize(5, 2); }, "1,2,3,0,0"},
        {"SetSize(0, 0) empties", [](auto& a) { a.SetSize(0, 0); }, ""},
        {"RemoveAll", [](auto& a) { a.RemoveAll(); }, ""},
        {"Add of an element of the same array",
         [](auto& a) {
             // FreeExtra leaves no spare capacity, so this Add must reallocate while its argument
             // still refers to a[0]. The result "1,2,3,1" shows the value survived that move.
             a.FreeExtra();
             a.Add(a[0]);
         },
         "1,2,3,1"},
        {"Append itself", [](auto& a) { a.Append(a); }, "1,2,3,1,2,3"},
        {"InsertAt of itself", [](auto& a) { a.InsertAt(1, &a); }, "1,1,2,3,2,3"},
        {"FreeExtra keeps elements",
         [](auto& a) {
             // SetSize(3, 100) keeps size 3 but sets the grow-by value to 100. FreeExtra must then
             // drop only spare capacity, not elements.
             a.SetSize(3, 100);
             a.FreeExtra();
         },
         "1,2,3"},
    };
    // Each case gets a fresh 1,2,3 array, so no case sees another's changes.
    for (const Case& k : cases) {
        CArray<int, int> a;
        a.Add(1);
        a.Add(2);
        a.Add(3);
        k.operation(a);
        EXPECT_EQ(k.expected, Contents(a)) << k.what;
    }
}

TEST(Array, CopyAppendAndData) {
    CDWordArray a, b;
    a.Add(10);
    a.Add(20);
    b.Add(1);
    // b already held one element, so a's first element lands at index 1.
    EXPECT_EQ(1, b.Append(a)) << "Append returns the index of the first appended element";
    ASSERT_EQ(3, b.GetSize());
    EXPECT_EQ(20u, b.GetData()[2]);
    // Copy replaces b's contents rather than appending, which takes the size from 3 down to 2.
    b.Copy(a);
    ASSERT_EQ(2, b.GetCount());
    EXPECT_EQ(10u, b[0]);
    // ElementAt returns a reference, so this assignment writes into the array.
    b.ElementAt(1) = 99;
    EXPECT_EQ(99u, b.GetAt(1));
    EXPECT_EQ(20u, a.GetAt(1)) << "Copy must not share storage";
}

TEST(Array, StringElementsSurviveGrowth) {
    CStringArray a;
    for (int i = 0; i < 1000; ++i)
        a.Add(CString("item ") + CString(std::to_string(i).c_str()));
    a.InsertAt(500, CString("middle"));
    a.RemoveAt(0, 10);
    // 1000 items plus "middle" make 1001, and removing 10 leaves 991. "middle" moves from index
    // 500 to 490, and "item 999" ends up at 990.
    ASSERT_EQ(991, a.GetSize());
    EXPECT_STREQ("item 10", a[0]);
    EXPECT_STREQ("middle", a[490]);
    EXPECT_STREQ("item 999", a[990]);
}

TEST(Array, RemovingNothingLeavesStringsAlone) {
    // Moving elements onto themselves would empty strings that own their text.
    for (INT_PTR index : {0, 1, 2}) {
        CStringArray a;
        a.Add(CString("first"));
        a.Add(CString("second"));
        // Index 2 equals the size, so a zero-count removal at the end position must also succeed
        // and change nothing.
        a.RemoveAt(index, 0);
        ASSERT_EQ(2, a.GetSize()) << index;
        EXPECT_STREQ("first", a[0]) << index;
        EXPECT_STREQ("second", a[1]) << index;
    }
}

TEST(Array, TypedPointerArray) {
    // Item derives from CObject so that it can be held by the CObArray-based typed array.
    struct Item : CObject {
        int value = 0;
    };
    Item one, two;
    one.value = 1;
    two.value = 2;
    CTypedPtrArray<CObArray, Item*> items;
    items.Add(&one);
    items.Add(&two);
    EXPECT_EQ(2, items.GetAt(1)->value);
    EXPECT_EQ(1, items[0]->value);
    items[0] = &two;
    EXPECT_EQ(2, items.GetAt(0)->value);
    CTypedPtrArray<CPtrArray, int*> ints;
    int x = 5;
    // SetAtGrow(2) on an empty array grows it to three elements. The two new slots read as null.
    ints.SetAtGrow(2, &x);
    EXPECT_EQ(nullptr, ints[0]);
    EXPECT_EQ(5, *ints[2]);
}

TEST(Array, AddingOneAtATimeMovesTheBlockRarely) {
    // Each move copies the whole array: a million Adds must cost a few dozen moves, not
    // one per thousand elements.
    CDWordArray array;
    // A change in the GetData pointer counts as one move of the storage block.
    int moves = 0;
    const DWORD* block = array.GetData();
    for (DWORD i = 0; i < 1000000; ++i) {
        array.Add(i);
        if (array.GetData() != block) {
            ++moves;
            block = array.GetData();
        }
    }
    EXPECT_LE(moves, 40);
    EXPECT_EQ(999999u, array[999999]);
    // A grow-by the caller set is kept.
    CDWordArray stepped;
    // This sets the grow-by value to 100 without adding elements. Add(1) then allocates room for
    // 100 before the baseline pointer is taken. The 1000 further Adds reach 1001 elements and move
    // the block at sizes 101, 201, up to 1001, which is 10 moves.
    stepped.SetSize(0, 100);
    stepped.Add(1);
    moves = 0;
    block = stepped.GetData();
    for (DWORD i = 0; i < 1000; ++i) {
        stepped.Add(i);
        if (stepped.GetData() != block) {
            ++moves;
            block = stepped.GetData();
        }
    }
    EXPECT_EQ(10, moves);
}
