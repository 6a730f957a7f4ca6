/*
 * Exercises COXListBoxEx through a live child window: the most-recently-used block at the top of
 * the list (its maximum, forced and refused moves, trimming, deletion and the profile round trip),
 * item layout around an image, background painting and the per-item tooltip tools. Each test
 * builds its list with Make, reads the item order back with Texts and compares it with Expect.
 * Each test also destroys the window itself before the list object goes out of scope. Layout and
 * tooltip tests use FixedTextList so that every measured rectangle is the same on any machine.
 */
#include "toolkit/edits/list_box_ex.h"

#include <vector>

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

// Every text measures 40 x 13, whatever the fonts on this machine.
class FixedTextList : public COXListBoxEx {
protected:
    CSize GetTextSize(int) override { return CSize(40, 13); }
};

class ListBoxExTest : public CoolTest {
protected:
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY;

    // ASSERT_TRUE inside a void helper only leaves the helper, so a failed Create or AddString
    // still lets the calling test run. The six default texts give the MRU tests room to move items
    // across the whole list.
    void Make(COXListBoxEx& list, std::initializer_list<LPCTSTR> texts = {"A", "B", "C", "D", "E", "F"}) {
        ASSERT_TRUE(list.Create(kStyle, CRect(20, 20, 220, 300), &m_parent, 11));
        for (LPCTSTR text : texts)
            ASSERT_GE(list.AddString(text), 0);
    }
    static std::vector<CString> Texts(COXListBoxEx& list) {
        std::vector<CString> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString s;
            list.GetText(i, s);
            texts.push_back(s);
        }
        return texts;
    }
    static std::vector<CString> Expect(std::initializer_list<LPCTSTR> texts) {
        return std::vector<CString>(texts.begin(), texts.end());
    }
};

// A fresh list has a maximum of 0, so a move is refused with -1 even when forced. The block stays
// empty, with a last index of -1, and nothing is reordered.
TEST_F(ListBoxExTest, WithTheDefaultMaximumNoItemJoinsTheBlockEvenForced) {
    COXListBoxEx list;
    Make(list);
    EXPECT_EQ(0, list.GetMaxMRU());
    EXPECT_EQ(-1, list.MoveItemToMRU(3, 0, FALSE));
    EXPECT_EQ(-1, list.MoveItemToMRU(3, 0, TRUE));
    EXPECT_EQ(-1, list.GetLastMRUIndex());
    EXPECT_EQ(Expect({"A", "B", "C", "D", "E", "F"}), Texts(list));
    list.DestroyWindow();
}

// With -1 as the maximum, every move succeeds. Moving index 5 to 0 five times gives F A B C D E,
// then E F A B C D, and so on down to B C D E F A. That leaves a block of five ending at index 4.
// Setting -1 again leaves it untouched.
TEST_F(ListBoxExTest, AnUnlimitedBlockGrowsAndIsNotTrimmed) {
    COXListBoxEx list;
    Make(list);
    list.SetMaxMRU(-1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0, list.MoveItemToMRU(5, 0)) << "the last item to the top, " << i;
    EXPECT_EQ(4, list.GetLastMRUIndex());
    list.SetMaxMRU(-1);
    EXPECT_EQ(4, list.GetLastMRUIndex());
    EXPECT_EQ(Expect({"B", "C", "D", "E", "F", "A"}), Texts(list));
    EXPECT_EQ(0, list.GetMRUPosition(0));
    EXPECT_EQ(4, list.GetMRUPosition(4));
    EXPECT_EQ(-1, list.GetMRUPosition(5));
    list.DestroyWindow();
}

// With a maximum of 2, the block holds C and E after two moves. A third, unforced move is refused.
// A forced one puts F on top and sends E, the block's last, to the end of the list: F C A B D E.
TEST_F(ListBoxExTest, AFullBlockTakesANewItemOnlyForcedAndDropsItsLast) {
    COXListBoxEx list;
    Make(list);
    list.SetMaxMRU(2);
    EXPECT_EQ(0, list.MoveItemToMRU(2, 0));  // C
    EXPECT_EQ(1, list.MoveItemToMRU(4, 1));  // E
    EXPECT_EQ(Expect({"C", "E", "A", "B", "D", "F"}), Texts(list));
    EXPECT_EQ(-1, list.MoveItemToMRU(5, 0)) << "full, not forced";
    EXPECT_EQ(0, list.MoveItemToMRU(5, 0, TRUE));
    EXPECT_EQ(Expect({"F", "C", "A", "B", "D", "E"}), Texts(list)) << "E went out to the end";
    EXPECT_EQ(1, list.GetLastMRUIndex());
    list.DestroyWindow();
}

// Lowering the maximum from 4 to 2 moves B out first and then E, each to the end. So C A E B D F
// becomes C A D F B E, and the block ends at index 1.
TEST_F(ListBoxExTest, LoweringTheMaximumMovesTheLastItemsOutLastFirst) {
    COXListBoxEx list;
    Make(list);
    list.SetMaxMRU(4);
    list.MoveItemToMRU(2, 0);  // C
    list.MoveItemToMRU(1, 1);  // A
    list.MoveItemToMRU(4, 2);  // E
    list.MoveItemToMRU(3, 3);  // B, already in place
    ASSERT_EQ(Expect({"C", "A", "E", "B", "D", "F"}), Texts(list));
    list.SetMaxMRU(2);
    EXPECT_EQ(1, list.GetLastMRUIndex());
    EXPECT_EQ(Expect({"C", "A", "D", "F", "B", "E"}), Texts(list));
    EXPECT_EQ(-1, list.GetMRUPosition(4));
    list.DestroyWindow();
}

// After the two moves the list is D E A B C F, and C, at index 4, gets a red text colour. Deleting
// D shifts everything up one, so the block is E alone at 0 and C's colour record is at 3. Index 4
// (F) has no red, and index 5, past the end, reports -1.
TEST_F(ListBoxExTest, RecordsAndTheBlockFollowDeletedItems) {
    COXListBoxEx list;
    Make(list);
    list.SetMaxMRU(3);
    list.MoveItemToMRU(3, 0);  // D
    list.MoveItemToMRU(4, 1);  // E
    list.SetItemTextColor(4, RGB(200, 0, 0));
    CString s;
    list.GetText(4, s);
    ASSERT_EQ("C", s);
    list.DeleteString(0);
    EXPECT_EQ(0, list.GetLastMRUIndex());
    EXPECT_EQ(0, list.GetMRUPosition(0));
    EXPECT_EQ(RGB(200, 0, 0), list.GetItemTextColor(3)) << "C's colour moved with it";
    EXPECT_NE(RGB(200, 0, 0), list.GetItemTextColor(4));
    EXPECT_EQ(static_cast<COLORREF>(-1), list.GetItemTextColor(5)) << "no item, no record";
    list.DestroyWindow();
}

TEST_F(ListBoxExTest, TheMRUBlockGoesToTheProfileAndBack) {
    CWinApp app("ListBoxExTest");
    app.SetRegistryKey("Corvale Tests");
    {
        COXListBoxEx list;
        Make(list);
        list.SetMaxMRU(3);
        list.MoveItemToMRU(4, 0);  // E
        list.MoveItemToMRU(3, 1);  // C
        EXPECT_TRUE(list.SaveMRUState("Lists"));
        list.DestroyWindow();
    }
    EXPECT_EQ(3u, app.GetProfileInt("Lists", "MRU_MaxNumber", 0));
    EXPECT_EQ(2u, app.GetProfileInt("Lists", "MRU_Count", 0));
    EXPECT_EQ("C", app.GetProfileString("Lists", "MRU_Entry_1"));
    COXListBoxEx list;
    Make(list);
    EXPECT_TRUE(list.LoadMRUState("Lists"));
    EXPECT_EQ(3, list.GetMaxMRU());
    EXPECT_EQ(Expect({"E", "C", "A", "B", "D", "F"}), Texts(list));

    // An entry no longer listed is skipped; an empty one ends the block.
    app.WriteProfileInt("Lists", "MRU_Count", 4);
    app.WriteProfileString("Lists", "MRU_Entry_0", "F");
    app.WriteProfileString("Lists", "MRU_Entry_1", "Gone");
    app.WriteProfileString("Lists", "MRU_Entry_2", "");
    app.WriteProfileString("Lists", "MRU_Entry_3", "B");
    // The load leaves F alone at index 0, and B, listed after the empty entry, stays where it was.
    EXPECT_TRUE(list.LoadMRUState("Lists"));
    EXPECT_EQ(0, list.GetLastMRUIndex());
    CString s;
    list.GetText(0, s);
    EXPECT_EQ("F", s);
    list.DestroyWindow();
}

// With text of 40 x 13 and a 16 x 16 image, the row is 20 high, with the image inset by 2. The
// text starts 2 past the image, at 20, and runs from 3 to 16 inside the row. The item reaches 2
// past the text's right edge, to 62.
TEST_F(ListBoxExTest, AnItemIsLaidOutAroundItsImageAndText) {
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 1, 1));
    CBitmap bitmap;
    CClientDC dcScreen(nullptr);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dcScreen, 16, 16));
    ASSERT_EQ(0, images.Add(&bitmap, RGB(0, 0, 0)));
    FixedTextList list;
    Make(list, {"one", "two"});
    list.SetImageList(&images);
    ASSERT_TRUE(list.SetItemImage(0, 0));
    CRect rectItem, rectImage, rectText;
    ASSERT_TRUE(list.GetItemRects(0, rectItem, rectImage, rectText));
    EXPECT_EQ(CRect(0, 0, 62, 20), rectItem);
    EXPECT_EQ(CRect(2, 2, 18, 18), rectImage);
    EXPECT_EQ(CRect(20, 3, 60, 16), rectText);
    EXPECT_EQ(20, list.GetItemHeight(0));

    // Once item 0 is the block's only member, its row grows from 20 to 24 to leave room for the
    // line under the block. The image keeps its place.
    list.SetMaxMRU(1);
    ASSERT_EQ(0, list.MoveItemToMRU(0, 0));
    ASSERT_TRUE(list.GetItemRects(0, rectItem, rectImage, rectText));
    EXPECT_EQ(CRect(0, 0, 62, 24), rectItem) << "room for the line under the block";
    EXPECT_EQ(CRect(2, 2, 18, 18), rectImage);
    EXPECT_EQ(24, list.GetItemHeight(0));
    // With two items, index 2 is past the end and -2 is no item, so both calls fail.
    EXPECT_FALSE(list.SetItemInfo(2, OXLBI_TEXTCOLOR));
    EXPECT_FALSE(list.SetItemInfo(-2, OXLBI_TEXTCOLOR));
    list.DestroyWindow();
}

TEST_F(ListBoxExTest, SettingEveryItemOfAnEmptyListDoesNothing) {
    COXListBoxEx list;
    Make(list, {});
    EXPECT_TRUE(list.SetItemInfo(-1, OXLBI_ALL));
    EXPECT_EQ(0, list.GetCount());
    list.DestroyWindow();
}

}  // namespace

namespace {

class ListBoxExPaintTest : public ListBoxExTest {
protected:
    static COLORREF ListAt(COXListBoxEx& list, int x, int y) {
        CPoint pt(x, y);
        list.ClientToScreen(&pt);
        return At(pt.x, pt.y);
    }
};

// Two lists with different background colours are created side by side, so a colour shared between
// the instances would show wrong in one of them. Once an item exists, its row is painted in the
// system window colour, not the list's own.
TEST_F(ListBoxExPaintTest, EachEmptyListPaintsItsOwnBackground) {
    COXListBoxEx red, blue;
    red.SetBkColor(RGB(200, 0, 0));
    blue.SetBkColor(RGB(0, 0, 200));
    ASSERT_TRUE(red.Create(kStyle, CRect(20, 20, 150, 200), &m_parent, 12));
    ASSERT_TRUE(blue.Create(kStyle, CRect(200, 20, 330, 200), &m_parent, 13));
    red.Invalidate();
    blue.Invalidate();
    EXPECT_EQ(RGB(200, 0, 0), ListAt(red, 60, 100)) << "an empty list";
    EXPECT_EQ(RGB(0, 0, 200), ListAt(blue, 60, 100));
    red.AddString("One");
    red.Invalidate();
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), ListAt(red, 100, 2)) << "the item's own background";
    red.DestroyWindow();
    blue.DestroyWindow();
}

}  // namespace

namespace {

using namespace cool_testing;

class ListBoxExToolTest : public ListBoxExTest {
protected:
    static CRect ToolRect(COXListBoxEx& list, UINT_PTR id) {
        TOOLINFO info{};
        info.cbSize = kToolInfoSize;
        if (!list.GetToolTip()->GetToolInfo(&info, &list, id))
            return CRect(-1, -1, -1, -1);
        return CRect(info.rect);
    }
    static CString ToolText(COXListBoxEx& list, UINT_PTR id) {
        CString text;
        list.GetToolTip()->GetText(text, &list, id);
        return text;
    }
};

// Twenty rows are more than the client area shows. Item tools are numbered from 1 in row order
// among the items that have a tip, so the tip on row 3 is tool 2. Each item tool spans its row
// across the full client width, beside the control's tool covering the whole client area.
TEST_F(ListBoxExToolTest, EachVisibleItemWithATooltipHasAToolOverItsRow) {
    FixedTextList list;
    Make(list, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"});
    list.SetToolTipText("Fonts");
    ASSERT_TRUE(::IsWindow(list.GetToolTip()->m_hWnd));
    EXPECT_EQ(1, list.GetToolTip()->GetToolCount()) << "the whole control's tool";
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(client, ToolRect(list, COXListBoxEx::kControlToolId));
    EXPECT_EQ(CString("Fonts"), ToolText(list, COXListBoxEx::kControlToolId));

    ASSERT_TRUE(list.SetItemTooltipText(1, "Second"));
    ASSERT_TRUE(list.SetItemTooltipText(3, "Fourth"));
    EXPECT_EQ(3, list.GetToolTip()->GetToolCount());
    const int h = list.GetItemHeight(0);
    EXPECT_EQ(CRect(0, h, client.right, 2 * h), ToolRect(list, 1));
    EXPECT_EQ(CString("Second"), ToolText(list, 1));
    EXPECT_EQ(CRect(0, 3 * h, client.right, 4 * h), ToolRect(list, 2));

    // Scrolled by one row, the tools follow once the list looks at a message.
    list.SetTopIndex(1);
    // A bare mouse-move message is enough for PreTranslateMessage to move the tools to their rows
    // one higher.
    MSG msg{list.m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
    list.PreTranslateMessage(&msg);
    EXPECT_EQ(CRect(0, 0, client.right, h), ToolRect(list, 1));
    EXPECT_EQ(CRect(0, 2 * h, client.right, 3 * h), ToolRect(list, 2));

    list.SetTopIndex(0);
    // Deleting row 1 removes its tip, so Fourth moves up to row 2. Once the list handles a message
    // again, Fourth becomes tool 1 over that row.
    list.DeleteString(1);
    list.PreTranslateMessage(&msg);
    EXPECT_EQ(2, list.GetToolTip()->GetToolCount()) << "the deleted item's tool is gone";
    EXPECT_EQ(CString("Fourth"), ToolText(list, 1));
    EXPECT_EQ(CRect(0, 2 * h, client.right, 3 * h), ToolRect(list, 1));

    list.ResetContent();
    EXPECT_EQ(1, list.GetToolTip()->GetToolCount());
    list.DestroyWindow();
}

// The tooltip finds the tool added first where tools overlap: over an item with a tip it
// must find the item's tool, not the whole control's, also after the tools were rebuilt.
TEST_F(ListBoxExToolTest, TheTipOverAnItemIsTheItemsAndElsewhereTheControls) {
    FixedTextList list;
    Make(list, {"A", "B", "C", "D"});
    list.SetToolTipText("Fonts");
    ASSERT_TRUE(list.SetItemTooltipText(1, "Second"));
    const int h = list.GetItemHeight(0);
    auto toolAt = [&](int y) -> UINT_PTR {
        TTHITTESTINFO hit{};
        hit.hwnd = list.m_hWnd;
        hit.pt = POINT{5, y};
        hit.ti.cbSize = kToolInfoSize;
        if (!list.GetToolTip()->SendMessage(TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)))
            return 0;
        return hit.ti.uId;
    };
    EXPECT_EQ(1u, toolAt(h + h / 2)) << "over the second item";
    EXPECT_EQ(COXListBoxEx::kControlToolId, toolAt(h / 2)) << "over the first item, which has no tip";
    // Resizing the list rebuilds its tools. The item tool must still win over the control's tool,
    // and row 3, which has no tip, falls to the control's.
    list.SetWindowPos(nullptr, 0, 0, 200, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(1u, toolAt(h + h / 2)) << "after a new size";
    EXPECT_EQ(COXListBoxEx::kControlToolId, toolAt(3 * h + h / 2));
    list.DestroyWindow();
}

// With only the text highlighted, an indent of 10 and no image, the item's tool starts at the
// text's left edge past the indent and ends at the text's right edge.
TEST_F(ListBoxExToolTest, WithOnlyTheTextHighlightedTheToolCoversTheImageAndTheText) {
    FixedTextList list;
    list.SetHighlightOnlyText(TRUE);
    Make(list);
    ASSERT_TRUE(list.SetItemInfo(0, OXLBI_TOOLTIP | OXLBI_INDENT, nullptr, ::GetSysColor(COLOR_WINDOWTEXT),
                                 ::GetSysColor(COLOR_WINDOW), "Indented", -1, 10));
    CRect item, image, text;
    ASSERT_TRUE(list.GetItemRects(0, item, image, text));
    // Without an image the tool starts where the text does, past the indent.
    ASSERT_TRUE(image.IsRectEmpty());
    const CRect tool = ToolRect(list, 1);
    EXPECT_EQ(text.left, tool.left);
    EXPECT_GT(tool.left, 10);
    EXPECT_EQ(text.right, tool.right);
    list.DestroyWindow();
}

}  // namespace
