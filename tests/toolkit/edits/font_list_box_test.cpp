/*
 * Tests COXFontListBox, an owner-drawn list of the screen's font faces with a most-recently-used
 * block at its top that a list can save in the application's profile. Make creates a list with a
 * given control id, optionally saving its block, and requires more than two faces. HasSection
 * tells whether a profile section was written. The tests cover order, symbol faces, separate saved
 * blocks per list, reading the older shared section, and keeping the block when the font type
 * changes. The second namespace checks how OXLBFONTTABLE is serialized.
 */
#include "toolkit/edits/font_list_box.h"

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

// A section name that no profile entry should ever be written under.
constexpr LPCTSTR kScratchSection = "VupoAddsGcz_IUJ_LREEGDA_7084882_Glxs";

// Shows the layout helpers the tests check.
class InspectedFontList : public COXFontListBox {
public:
    using COXFontListBox::GetTextSize;
};

class FontListBoxTest : public CoolTest {
protected:
    void SetUp() override {
        CoolTest::SetUp();
        m_app.SetRegistryKey("Corvale Tests");
    }
    // The saving flag is set before Create, so a list made with it on shows its saved block as
    // soon as it exists.
    void Make(COXFontListBox& list, UINT nID, BOOL bSave = FALSE) {
        list.SetSaveMRU(bSave);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, CRect(20, 20, 220, 300), &m_parent, nID));
        ASSERT_GT(list.GetCount(), 2);
    }
    static CString Text(COXFontListBox& list, int nIndex) {
        CString s;
        list.GetText(nIndex, s);
        return s;
    }
    static bool HasSection(LPCTSTR lpszSection) {
        // 12345 comes back only when MRU_Count is missing, so any other value means the section
        // was written.
        return AfxGetApp()->GetProfileInt(lpszSection, "MRU_Count", 12345) != 12345;
    }
    CWinApp m_app{"FontListTest"};
};

TEST_F(FontListBoxTest, TheScreensFontsAreListedOnceEachInOrderWithSixRecentOnes) {
    COXFontListBox list;
    Make(list, 21);
    EXPECT_EQ(6, list.GetMaxMRU());
    // Of the four style bits, only variable owner-draw with strings may be set; without LBS_SORT,
    // the order of the faces comes from the list itself.
    EXPECT_EQ(LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE,
              list.GetStyle() & (LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE | LBS_OWNERDRAWFIXED | LBS_SORT));
    // A strictly increasing case-insensitive order shows both that the faces are sorted and that
    // no face appears twice.
    for (int i = 1; i < list.GetCount(); ++i)
        EXPECT_LT(Text(list, i - 1).CompareNoCase(Text(list, i)), 0) << i;
    EXPECT_GE(list.SelectFont(Text(list, 1)), 0);
    EXPECT_EQ(1, list.GetCurSel());
    // An empty face name matches nothing, so the selection is cleared to -1.
    list.SelectFont("");
    EXPECT_EQ(-1, list.GetCurSel());
    list.DestroyWindow();
}

TEST_F(FontListBoxTest, ASymbolFaceShowsAsItsNameInBracketsInTheListsFont) {
    InspectedFontList list;
    Make(list, 21);
    int nSymbol = -1;
    for (int i = 0; i < list.GetCount() && nSymbol < 0; ++i)
        if (list.IsSymbolItem(i))
            nSymbol = i;
    ASSERT_GE(nSymbol, 0) << "the screen offers one symbol face";
    CClientDC dc(&list);
    // The bracketed name is measured with the list's own font, which is selected into the DC and
    // put back afterwards.
    CFont* pOld = list.GetFont() != nullptr ? dc.SelectObject(list.GetFont()) : nullptr;
    CRect rect(0, 0, 0, 0);
    // DT_CALCRECT only measures: the rectangle grows to the text's single-line size without
    // anything being drawn.
    dc.DrawText("[" + Text(list, nSymbol) + "]", &rect, DT_CALCRECT | DT_SINGLELINE);
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    EXPECT_EQ(rect.Size(), list.GetTextSize(nSymbol));
    list.DestroyWindow();
}

TEST_F(FontListBoxTest, TwoListsInOneDialogKeepSeparateBlocks) {
    CString sFirst, sSecond;
    {
        COXFontListBox one, two;
        Make(one, 21, TRUE);
        Make(two, 22, TRUE);
        sFirst = Text(one, 1);
        sSecond = Text(two, 2);
        // Moving item 1 into block slot 0 returns its new index, 0.
        ASSERT_EQ(0, one.MoveItemToMRU(1, 0));
        ASSERT_EQ(0, two.MoveItemToMRU(2, 0));
        one.DestroyWindow();
        two.DestroyWindow();
    }
    // Ids 21 and 22 each get their own section, so the shared one stays unwritten.
    EXPECT_FALSE(HasSection(COXListBoxEx::kSharedMRUSection)) << "each list has its own section";
    COXFontListBox one, two;
    Make(one, 21, TRUE);
    Make(two, 22, TRUE);
    EXPECT_EQ(0, one.GetLastMRUIndex());
    EXPECT_EQ(sFirst, Text(one, 0));
    EXPECT_EQ(0, two.GetLastMRUIndex());
    EXPECT_EQ(sSecond, Text(two, 0));
    // Saving is turned off before destroying, so these lists do not write their blocks back.
    one.SetSaveMRU(FALSE);
    two.SetSaveMRU(FALSE);
    one.DestroyWindow();
    two.DestroyWindow();
}

TEST_F(FontListBoxTest, ABlockInTheOldSharedSectionStillLoads) {
    CString sFace;
    {
        COXFontListBox probe;
        Make(probe, 21);
        sFace = Text(probe, 2);
        probe.DestroyWindow();
    }
    // The older layout is written by hand: a maximum of 6, a count of 1 and one entry naming a
    // face.
    m_app.WriteProfileInt(COXListBoxEx::kSharedMRUSection, "MRU_MaxNumber", 6);
    m_app.WriteProfileInt(COXListBoxEx::kSharedMRUSection, "MRU_Count", 1);
    m_app.WriteProfileString(COXListBoxEx::kSharedMRUSection, "MRU_Entry_0", sFace);
    ASSERT_EQ(sFace, m_app.GetProfileString(COXListBoxEx::kSharedMRUSection, "MRU_Entry_0"));
    COXFontListBox list;
    Make(list, 31, TRUE);  // an id whose own section no other test wrote
    EXPECT_EQ(0, list.GetLastMRUIndex());
    EXPECT_EQ(sFace, Text(list, 0));
    list.SetSaveMRU(FALSE);
    list.DestroyWindow();
}

TEST_F(FontListBoxTest, ChangingTheFontTypeKeepsTheBlockWithoutAScratchSection) {
    COXFontListBox list;
    Make(list, 21);
    const CString sA = Text(list, 3), sB = Text(list, 1);
    ASSERT_EQ(0, list.MoveItemToMRU(3, 0));
    // After the first move, the item that was at index 1 sits at 2; moving it to block slot 1 puts
    // sB second.
    ASSERT_EQ(1, list.MoveItemToMRU(2, 1));  // the item that was at 1
    // Changing the font type refills the list, yet the two-entry block stays at the top, and no
    // scratch section is written to carry it across.
    list.SetFontType(1);
    EXPECT_EQ(1, list.GetFontType());
    EXPECT_EQ(1, list.GetLastMRUIndex());
    EXPECT_EQ(sA, Text(list, 0));
    EXPECT_EQ(sB, Text(list, 1));
    EXPECT_FALSE(HasSection(kScratchSection));
    list.DestroyWindow();
}

}  // namespace

namespace {

// A table of two records, one TrueType face and one symbol face, is written to a memory file and
// read back.
TEST(FontTableTest, TheTableStoresAsACountAndTheRawRecords) {
    OXLBFONTTABLE table;
    OXLBFONTINFO first{};
    lstrcpyn(first.lf.lfFaceName, "Arial", LF_FACESIZE);
    first.lf.lfHeight = 20;
    first.dwType = TRUETYPE_FONTTYPE;
    OXLBFONTINFO second{};
    lstrcpyn(second.lf.lfFaceName, "Symbol", LF_FACESIZE);
    second.lf.lfCharSet = SYMBOL_CHARSET;
    second.bSymbol = TRUE;
    table.Add(first);
    table.Add(second);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        table.Serialize(ar);
        // Close flushes the archive's buffer into the file before its length is read.
        ar.Close();
    }
    // Two records make 2 + 2 × 68 = 138 bytes.
    EXPECT_EQ(2u + 2 * 68u, file.GetLength()) << "a 16-bit count, then 68 bytes a record";

    file.SeekToBegin();
    OXLBFONTTABLE loaded;
    {
        // The loading archive is destroyed at the end of the block, after Serialize has read both
        // records.
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    ASSERT_EQ(2, loaded.GetSize());
    EXPECT_STREQ("Arial", loaded[0].lf.lfFaceName);
    EXPECT_EQ(20, loaded[0].lf.lfHeight);
    EXPECT_EQ(static_cast<DWORD>(TRUETYPE_FONTTYPE), loaded[0].dwType);
    EXPECT_STREQ("Symbol", loaded[1].lf.lfFaceName);
    EXPECT_EQ(static_cast<BYTE>(SYMBOL_CHARSET), loaded[1].lf.lfCharSet);
    EXPECT_TRUE(loaded[1].bSymbol);
}

}  // namespace
