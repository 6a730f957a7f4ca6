/*
 * Tests the doubly linked list classes through their POSITION cursors. Each case builds a
 * three-item list, applies one operation, then walks the list forward with GetNext and backward
 * with GetPrev, so a broken next or prev link shows up as a mismatch. Other tests cover Find and
 * FindIndex, the exceptions thrown on an empty list or a null position, positions that stay valid
 * while other nodes are removed, and the typed pointer wrapper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/list.h"

namespace {

// GetNext returns the item at pos and moves pos to the next node; pos becomes null after the tail.
// Joining with ";" turns a, b, c into "a;b;c;".
std::string Forward(const CStringList& list) {
    std::string text;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        text += std::string(list.GetNext(pos)) + ";";
    return text;
}

std::string Backward(const CStringList& list) {
    std::string text;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
        text += std::string(list.GetPrev(pos)) + ";";
    return text;
}

// The list throws CInvalidArgException by pointer, so the handler frees it with Delete. Any other
// exception type passes out of the helper.
bool ThrowsInvalidArg(const std::function<void()>& operation) {
    try {
        operation();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

} // namespace

TEST(List, AddInsertRemoveKeepBothDirectionsInStep) {
    struct Case {
        const char* what;
        std::function<void(CStringList&)> operation;
        const char* expected;
    };
    // Every case starts from a;b;c. InsertBefore with a null position inserts at the head. Adding
    // the list to itself copies only the three items it held at the call, giving six.
    const Case cases[] = {
        {"AddTail", [](CStringList& l) { l.AddTail("d"); }, "a;b;c;d;"},
        {"AddHead", [](CStringList& l) { l.AddHead("z"); }, "z;a;b;c;"},
        {"RemoveHead", [](CStringList& l) { EXPECT_STREQ("a", l.RemoveHead()); }, "b;c;"},
        {"RemoveTail", [](CStringList& l) { EXPECT_STREQ("c", l.RemoveTail()); }, "a;b;"},
        {"RemoveAt middle", [](CStringList& l) { l.RemoveAt(l.FindIndex(1)); }, "a;c;"},
        {"RemoveAt head", [](CStringList& l) { l.RemoveAt(l.GetHeadPosition()); }, "b;c;"},
        {"InsertBefore middle", [](CStringList& l) { l.InsertBefore(l.Find("b"), "x"); }, "a;x;b;c;"},
        {"InsertAfter tail", [](CStringList& l) { l.InsertAfter(l.GetTailPosition(), "x"); }, "a;b;c;x;"},
        {"InsertBefore NULL is the head", [](CStringList& l) { l.InsertBefore(nullptr, "x"); }, "x;a;b;c;"},
        {"SetAt", [](CStringList& l) { l.SetAt(l.Find("c"), "C"); }, "a;b;C;"},
        {"AddTail of itself", [](CStringList& l) { l.AddTail(&l); }, "a;b;c;a;b;c;"},
        {"AddHead of itself", [](CStringList& l) { l.AddHead(&l); }, "a;b;c;a;b;c;"},
        {"RemoveAll", [](CStringList& l) { l.RemoveAll(); }, ""},
    };
    for (const Case& k : cases) {
        CStringList list;
        list.AddTail("a");
        list.AddTail("b");
        list.AddTail("c");
        k.operation(list);
        std::string forward = Forward(list);
        EXPECT_EQ(k.expected, forward) << k.what;
        std::string reversed;
        // Prepending each item while walking from the tail rebuilds the forward order. The result
        // equals forward only when every prev link mirrors its next link.
        for (POSITION pos = list.GetTailPosition(); pos != nullptr;)
            reversed = std::string(list.GetPrev(pos)) + ";" + reversed;
        EXPECT_EQ(forward, reversed) << k.what << ": the backward links disagree";
        // The number of ";" is the number of items, so GetCount must agree with what the links
        // reach.
        EXPECT_EQ(static_cast<INT_PTR>(std::count(forward.begin(), forward.end(), ';')), list.GetCount())
            << k.what;
    }
}

TEST(List, FindAndFindIndex) {
    CStringList list;
    list.AddTail("a");
    list.AddTail("b");
    list.AddTail("a");
    POSITION first = list.Find("a");
    // The second argument is the position to search after, so this finds the third item; searching
    // after that item finds nothing.
    POSITION second = list.Find("a", first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.FindIndex(2), second);
    EXPECT_EQ(nullptr, list.Find("a", second));
    EXPECT_EQ(nullptr, list.Find("q"));
    EXPECT_EQ(nullptr, list.FindIndex(3));
    // FindIndex returns null for an index past the end and for a negative one.
    EXPECT_EQ(nullptr, list.FindIndex(-1));
    EXPECT_EQ("a;b;a;", Forward(list));
    EXPECT_EQ("a;b;a;", Backward(list));
}

TEST(List, EmptyListAndNullPositionThrow) {
    CPtrList list;
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetHead(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetTail(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveHead(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveTail(); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveAt(nullptr); }));
    POSITION pos = nullptr;
    // A null position throws instead of being dereferenced, and none of these failures changes the
    // list, which stays empty.
    EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetNext(pos); }));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(List, PositionsSurviveOtherRemovals) {
    CList<int, int> list;
    POSITION keep = nullptr;
    for (int i = 0; i < 10; ++i) {
        POSITION pos = list.AddTail(i);
        if (i == 5)
            keep = pos;
    }
    // current is saved before GetNext advances pos, so removing current leaves the cursor on a
    // live node. Removing 0, 2, 4, 6 and 8 leaves 1, 3, 5, 7, 9: five items, head 1, tail 9, and
    // keep still reads 5.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        POSITION current = pos;
        int value = list.GetNext(pos);
        if (value % 2 == 0)
            list.RemoveAt(current);
    }
    EXPECT_EQ(5, list.GetAt(keep));
    EXPECT_EQ(5, list.GetCount());
    EXPECT_EQ(1, list.GetHead());
    EXPECT_EQ(9, list.GetTail());
}

TEST(List, TypedPointerList) {
    struct Item : CObject {
        explicit Item(int v) : value(v) {}
        int value;
    };
    Item a(1), b(2);
    // The typed wrapper over CObList returns Item* directly, with no cast. AddHead puts b (2)
    // ahead of a (1), and after the second GetNext the position is null.
    CTypedPtrList<CObList, Item*> list;
    list.AddTail(&a);
    list.AddHead(&b);
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(2, list.GetNext(pos)->value);
    EXPECT_EQ(1, list.GetNext(pos)->value);
    EXPECT_EQ(nullptr, pos);
    EXPECT_EQ(1, list.RemoveTail()->value);
}
