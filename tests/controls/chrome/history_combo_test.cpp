#include "controls/chrome/history_combo.h"

#include <string>
#include <vector>

#include "tests/controls/parent_window_fixture.h"

namespace {

class HistoryComboTest : public corvale::test::ParentWindowTest {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        app.SetRegistryKey("Corvale Tests");
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_SORT, CRect(10, 10, 200, 200), Parent(), 5));
    }
    void TearDown() override {
        combo.DestroyWindow();
        ParentWindowTest::TearDown();
    }
    std::vector<std::string> Items() { return corvale::test::ParentWindowTest::ComboItems(combo); }
    std::string Profile(const char* key) {
        return static_cast<LPCTSTR>(app.GetProfileString("History", key, "<none>"));
    }

    CWinApp app{"HistoryComboTest"};
    CHistoryCombo combo;
};

TEST_F(HistoryComboTest, NewestFirstWithoutDuplicatesOrBlanks) {
    EXPECT_FALSE(combo.GetStyle() & CBS_SORT) << "entries keep their order";
    combo.AddString("alpha");
    combo.AddString("  beta  ");
    combo.AddString("gamma");
    combo.AddString("alpha");
    // The blanks around "  beta  " are trimmed, and adding "alpha" again moves it to the top
    // without making a copy, giving alpha, gamma, beta.
    EXPECT_EQ((std::vector<std::string>{"alpha", "gamma", "beta"}), Items());
    EXPECT_EQ(0, combo.GetCurSel());
    for (int i = 0; i < 10; ++i)
        combo.AddString(("item " + std::to_string(i)).c_str());
    EXPECT_EQ(10, combo.GetCount());
    EXPECT_EQ("item 9", Items().front());
    EXPECT_EQ("item 0", Items().back()) << "the eleventh entry dropped the oldest";
    // Lowering the limit drops the oldest entries at once.
    combo.SetMaxHistoryItems(3);
    EXPECT_EQ((std::vector<std::string>{"item 9", "item 8", "item 7"}), Items());
}

TEST_F(HistoryComboTest, SaveHistoryStopsAtAGap) {
    app.WriteProfileString("History", "url4", "old four");
    app.WriteProfileString("History", "url6", "old six");
    combo.SetHistoryProfile("History", "url");
    combo.AddString("b");
    combo.AddString("a");
    combo.SetWindowText("typed");
    // Entries are written as the prefix plus an index from 0, and the removal of indexed keys
    // after them stops at the first missing index; url2 was missing, so url4 and url6 remain.
    combo.SaveHistory(FALSE);
    EXPECT_EQ("a", Profile("url0"));
    EXPECT_EQ("b", Profile("url1"));
    EXPECT_EQ("<none>", Profile("url2"));
    EXPECT_EQ("old four", Profile("url4")) << "values after a gap stay";
    EXPECT_EQ("typed", Profile("url")) << "the current text under the key prefix";

    app.WriteProfileString("History", "url2", "two");
    // With url2 written, the clear removes url0 to url2, stops at the missing url3, and also
    // removes the bare prefix key.
    combo.ClearHistory(TRUE);
    EXPECT_EQ(0, combo.GetCount());
    EXPECT_EQ("<none>", Profile("url0"));
    EXPECT_EQ("<none>", Profile("url2"));
    EXPECT_EQ("old four", Profile("url4"));
    EXPECT_EQ("old six", Profile("url6"));
    EXPECT_EQ("<none>", Profile("url"));
}

TEST_F(HistoryComboTest, CurrentValueKeyFallsBackToLast) {
    combo.SetHistoryProfile("History", "");
    combo.SetWindowText("now");
    // With an empty prefix, entries are named by index alone and the current text goes under
    // "Last"; saving with TRUE also stored the edit text as entry 0.
    combo.SaveHistory(TRUE);
    EXPECT_EQ("now", Profile("0"));
    EXPECT_EQ("now", Profile("Last"));
}

TEST_F(HistoryComboTest, SerializeWritesAndReadsTheLayout) {
    combo.AddString("two");
    combo.AddString("one");
    combo.SetWindowText("cur");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        combo.Serialize(ar);
    }
    // The archive holds a two-byte count of 3, the entries newest first with the edit text "cur"
    // at the top, and then the edit text again; each string is a one-byte length followed by its
    // characters.
    const std::vector<BYTE> expected = {3, 0, 3, 'c', 'u', 'r', 3, 'o', 'n', 'e', 3, 't', 'w', 'o', 3, 'c', 'u', 'r'};
    const UINT length = static_cast<UINT>(file.GetLength());
    ASSERT_EQ(expected.size(), length);
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), length);
    EXPECT_EQ(expected, bytes);

    combo.ResetContent();
    combo.SetWindowText("");
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        combo.Serialize(ar);
    }
    // Loading restores the entries in their stored order and selects the first one.
    EXPECT_EQ((std::vector<std::string>{"cur", "one", "two"}), Items());
    EXPECT_EQ(0, combo.GetCurSel());
}

TEST_F(HistoryComboTest, HistoryFromAndToText) {
    // The empty piece between the two delimiters is skipped, and "b" becomes the selection.
    combo.LoadHistory("a|b||c", "b", "|");
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Items());
    EXPECT_EQ(1, combo.GetCurSel());
    EXPECT_STREQ("a, b, c", combo.GetHistoryString(FALSE, ", "));
    combo.LoadHistory("x\r\ny", "zzz");
    CString text;
    combo.GetWindowText(text);
    EXPECT_STREQ("zzz", text) << "a text not in the list is shown in the edit";
    CStringArray array;
    array.Add("p");
    array.Add("q");
    EXPECT_STREQ("p", combo.LoadHistory(array, TRUE));
    combo.LoadHistory("");
    // The two entries loaded from the array are still there.
    EXPECT_EQ(2, combo.GetCount()) << "an empty text changes nothing";
}

}  // namespace
