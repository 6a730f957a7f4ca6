/*
 * Exercises the trace list control inside a test trace window that counts the list's change
 * notices. The tests cover the style bits, the limit rules relative to the head, and the
 * deleted-entries notice that replaces overflowed rows. They also cover the logger dropping events
 * when no window is set, saving and disk mode, clipboard copy and cut, error navigation, row
 * colours and trimming when the limit is switched on. Modal dialogs are not shown; their answers
 * are queued ahead and their calls are recorded, and the queue is cleared before and after each
 * test so one test's leftovers never reach the next.
 */
#include "framework/tracelog/trace_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/tracelog/logger.h"
#include "platform/user/test_answers.h"
#include "tests/framework/trace_window.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::user::ModalKind;

using corvale::framework::testing::TestTraceWindow;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Reads back the text of the entry at this index.
std::string Text(CTraceList& list, int index) { return std::string(list.GetEntry(index)->GetText()); }

class TraceListTest : public ::testing::Test {
protected:
    void SetUp() override { corvale::user::ResetAnswers(); }
    void TearDown() override { corvale::user::ResetAnswers(); }
    // The counter runs across calls within a test, so entry numbers keep rising and show which
    // entries overflow removed.
    void AddComments(int count) {
        for (int i = 0; i < count; ++i)
            window.list.AddEntry(new TraceComment(-1, CString("entry ") + CString(std::to_string(m_next++).c_str())));
    }
    TestTraceWindow window;
    int m_next = 0;
};

TEST_F(TraceListTest, StyleIsOwnerDrawnVariableWithMultipleSelection) {
    DWORD style = window.list.GetStyle();
    // The first mask's bits must all be clear and the second's all set.
    EXPECT_EQ(style & 0x4A52, 0u);
    EXPECT_EQ(style & 0x129, 0x129u);
}

TEST_F(TraceListTest, LimitsFollowTheHead) {
    struct Case {
        int head;
        int asked;
        int limit;
    } cases[] = {{0, 5, 20}, {0, 35, 35}, {40, 30, 60}};
    for (const Case& c : cases) {
        // -1 switches the limit off, so Clear and the adds below are not trimmed while the case is
        // set up.
        window.list.SetLimit(-1);
        window.list.Clear();
        AddComments(c.head);
        // The head is set only when entries exist; with none it stays 0.
        if (c.head)
            window.list.SetHead();
        EXPECT_EQ(window.list.GetHead(), c.head);
        window.list.SetLimit(c.asked);
        EXPECT_EQ(window.list.GetLimit(), c.limit) << "head " << c.head << ", asked " << c.asked;
        EXPECT_TRUE(window.list.IsLimitEnabled());
    }
    window.list.SetLimit(-1);
    EXPECT_FALSE(window.list.IsLimitEnabled());
}

TEST_F(TraceListTest, TheTwentyFirstEntryLeavesTwentyWithTheNotice) {
    window.list.SetLimit(20);
    AddComments(20);
    ASSERT_EQ(window.list.GetCount(), 20);
    AddComments(1);
    ASSERT_EQ(window.list.GetCount(), 20);
    EXPECT_EQ(Text(window.list, 0), "entry 0");
    // The 21st entry removed entries 1 and 2 and put the notice in their place: 21 - 2 + 1 = 20
    // rows, with entry 0 kept at the top.
    EXPECT_EQ(Text(window.list, 1), "Entries have been deleted from log (2)");
    EXPECT_EQ(Text(window.list, 2), "entry 3");
    EXPECT_EQ(Text(window.list, 19), "entry 20");

    // The next overflow replaces the notice and counts only real entries.
    AddComments(1);
    ASSERT_EQ(window.list.GetCount(), 20);
    // The old notice is removed along with entry 3, and the count goes on from 2 to 3.
    EXPECT_EQ(Text(window.list, 1), "Entries have been deleted from log (3)");
    EXPECT_EQ(Text(window.list, 2), "entry 4");
    EXPECT_EQ(Text(window.list, 19), "entry 21");
}

TEST_F(TraceListTest, AfterSetHeadTheNoticeGoesBelowTheHead) {
    AddComments(3);
    window.list.SetHead();
    ASSERT_EQ(window.list.GetHead(), 3);
    window.list.SetLimit(20);
    ASSERT_EQ(window.list.GetLimit(), 20);
    // SetHead added a separator row at index 3, so 3 entries, the separator and 16 more make 20.
    AddComments(16);  // 20 items: the limit is reached
    ASSERT_EQ(window.list.GetCount(), 20);
    AddComments(1);
    ASSERT_EQ(window.list.GetCount(), 20);
    EXPECT_EQ(Text(window.list, 3), CString('=', 64).GetString());
    EXPECT_EQ(Text(window.list, 4), "Entries have been deleted from log (2)");
    EXPECT_EQ(Text(window.list, 5), "entry 5");
    // Deleting the notice leaves a real entry at head + 1, which the next overflow
    // counts as removed.
    window.list.DeleteEntry(4);
    AddComments(2);
    // The total carries over from the deleted notice: entries 3 and 4 earlier, then entries 5 and
    // 6 now, make 4, and entry 7 is next.
    EXPECT_EQ(Text(window.list, 4), "Entries have been deleted from log (4)");
    EXPECT_EQ(Text(window.list, 5), "entry 7");
    EXPECT_EQ(window.list.GetCount(), 20);
}

TEST_F(TraceListTest, NoLimitLetsEntriesAccumulate) {
    window.list.SetLimit(-1);
    AddComments(60);
    EXPECT_EQ(window.list.GetCount(), 60);
}

TEST_F(TraceListTest, TheLoggerDiscardsEventsWithoutAWindow) {
    CLogger logger;
    // Returns -1 for a dropped event and the new row's index for a kept one.
    EXPECT_EQ(logger.AddEntry(new TraceComment(-1, "lost")), -1);
    logger.SetWindow(&window);
    EXPECT_EQ(logger.AddEntry(new TraceComment(-1, "kept")), 0);
    EXPECT_EQ(window.list.GetCount(), 1);
    window.list.DestroyWindow();
    window.host.DestroyWindow();
    // Once the list and host windows are destroyed, the logger drops events again, and a list
    // never created drops them too.
    EXPECT_EQ(logger.AddEntry(new TraceComment(-1, "lost again")), -1);
    CTraceList bare;
    EXPECT_EQ(bare.AddEntry(new TraceComment(-1, "no window")), -1);
}

TEST_F(TraceListTest, EveryChangeIsToldToTheParent) {
    int before = window.host.changes;
    AddComments(2);
    // Each added entry sends one notice to the parent, and Clear sends one more.
    EXPECT_EQ(window.host.changes, before + 2);
    window.list.Clear();
    EXPECT_EQ(window.host.changes, before + 3);
}

TEST_F(TraceListTest, SaveWritesEveryLineAndDiskAppendsEachNewOne) {
    std::string folder = corvale::test::MakeTempFolder("tracelog-");
    std::string path = folder + "/run.log";
    TraceEvent::SetNextSequence(1);
    window.list.AddEntry(new TraceComment(-1, "first"));
    window.list.AddEntry(new TraceError(2, "second"));
    EXPECT_TRUE(window.list.IsModified());
    // The file dialog that SetDisk opens takes this queued answer instead of waiting for the user.
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
    ASSERT_TRUE(window.list.SetDisk(true));
    EXPECT_FALSE(window.list.IsModified());
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ(corvale::user::ModalRecords().back().kind, ModalKind::FileDialog);

    char thread[16];
    snprintf(thread, sizeof thread, "%08x ", static_cast<unsigned>(::GetCurrentThreadId()));
    // Saving writes each existing line with CR LF; the error's level 2 shows as "0002  ".
    std::string expected = std::string("000001|       ") + thread + "first\r\n" + "000002| 0002  " + thread + "second\r\n";
    EXPECT_EQ(ReadFile(path), expected);

    window.list.AddEntry(new TraceNote(-1, "third"));
    // While disk mode is on, each new entry is appended to the file at once.
    expected += std::string("000003|       ") + thread + "third\r\n";
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_TRUE(window.list.SetDisk(false));
    window.list.AddEntry(new TraceNote(-1, "not on disk"));
    EXPECT_EQ(ReadFile(path), expected);
    std::filesystem::remove_all(folder);
}

TEST_F(TraceListTest, AFailedSaveTellsTheUserAndLogsTheError) {
    AddComments(1);
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, "/nonexistent-folder-xyz/sub/run.log"});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
    // The unreachable path makes the open fail; the queued answer closes the error box.
    EXPECT_FALSE(window.list.Save(false));
    const auto& records = corvale::user::ModalRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].text, "Trace Log file open failed");
    EXPECT_EQ(records[1].style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    ASSERT_EQ(window.list.GetCount(), 2);
    // Besides the message box, the failure is logged as a new system-error entry after the
    // existing one.
    EXPECT_TRUE(window.list.GetEntry(1)->IsKindOf(RUNTIME_CLASS(TraceFormatMessage)));
    EXPECT_FALSE(window.list.GetEntry(1)->GetText().IsEmpty());
}

TEST_F(TraceListTest, CancelledSaveWritesNothing) {
    AddComments(1);
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDCANCEL, ""});
    EXPECT_FALSE(window.list.Save(true));
    // SetDisk(false) returns false when disk mode was never on.
    EXPECT_FALSE(window.list.SetDisk(false)) << "off stays off";
}

TEST_F(TraceListTest, CopyPutsTheSelectedLinesOnTheClipboard) {
    TraceEvent::SetNextSequence(7);
    window.list.AddEntry(new TraceComment(-1, "one"));
    window.list.AddEntry(new TraceComment(-1, "two"));
    window.list.AddEntry(new TraceComment(-1, "three"));
    window.list.SetSel(0);
    window.list.SetSel(2);
    ASSERT_TRUE(window.list.Copy());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    std::string text = static_cast<const char*>(::GlobalLock(data));
    ::GlobalUnlock(data);
    ::CloseClipboard();
    char thread[16];
    snprintf(thread, sizeof thread, "%08x ", static_cast<unsigned>(::GetCurrentThreadId()));
    // Only selected rows are copied: sequences 7 and 9, with the middle row (8) left out, each
    // ending in CR LF.
    EXPECT_EQ(text, std::string("000007|       ") + thread + "one\r\n000009|       " + thread + "three\r\n");
    // Cut removes the rows it copied and leaves the unselected one.
    window.list.Cut();
    ASSERT_EQ(window.list.GetCount(), 1);
    EXPECT_EQ(Text(window.list, 0), "two");
}

TEST_F(TraceListTest, ErrorNavigation) {
    window.list.AddEntry(new TraceComment(-1, "a"));
    window.list.AddEntry(new TraceError(-1, "e1"));
    window.list.AddEntry(new TraceComment(-1, "b"));
    window.list.AddEntry(new TraceFormatMessage(-1, 1234));
    window.list.GoFirst();
    EXPECT_TRUE(window.list.HasNextError());
    EXPECT_FALSE(window.list.HasPreviousError());
    // Only the error kinds count, here TraceError at index 1 and TraceFormatMessage at index 3;
    // each step selects the error it lands on.
    EXPECT_TRUE(window.list.GoNextError());
    EXPECT_EQ(window.list.GetSel(1), 1);
    EXPECT_TRUE(window.list.GoNextError());
    EXPECT_EQ(window.list.GetSel(3), 1);
    EXPECT_FALSE(window.list.GoNextError()) << "no error after the last one";
    EXPECT_EQ(window.list.GetSel(3), 1) << "the selection stays";
    EXPECT_TRUE(window.list.GoPreviousError());
    EXPECT_EQ(window.list.GetSel(1), 1);
    // Moving back leaves only the new error selected.
    EXPECT_EQ(window.list.GetSelCount(), 1);
    window.list.SelectAll();
    EXPECT_EQ(window.list.GetSelCount(), 4);
    window.list.DeleteSelected();
    EXPECT_FALSE(window.list.HasEntries());
    // Deleting every row leaves the list unmodified, so there is nothing to save.
    EXPECT_FALSE(window.list.IsModified()) << "an empty list has nothing to save";
}

}  // namespace

namespace {

// Reads one pixel of the window's client area as it is on screen.
COLORREF PixelOf(CWnd& window, int x, int y) {
    CClientDC dc(&window);
    return dc.GetPixel(x, y);
}

TEST_F(TraceListTest, RowsAreDrawnInTheirColours) {
    window.list.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    window.list.AddEntry(new TraceComment(-1, "plain"));
    window.list.AddEntry(new TraceError(-1, "picked"));
    window.list.SetFocus();
    window.list.SetSel(1);
    window.list.UpdateWindow();
    CRect plain;
    CRect picked;
    window.list.GetItemRect(0, &plain);
    window.list.GetItemRect(1, &picked);
    ASSERT_GT(plain.Height(), 0);
    EXPECT_EQ(picked.top, plain.bottom);
    // Far right of each row, where no text reaches.
    const int x = plain.right - 2;
    EXPECT_EQ(PixelOf(window.list, x, plain.top + plain.Height() / 2), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PixelOf(window.list, x, picked.top + picked.Height() / 2), ::GetSysColor(COLOR_HIGHLIGHT))
        << "the selected row of the focused list";

    window.host.SetFocus();
    window.list.UpdateWindow();
    // Invalidating forces a repaint now that the list has lost focus, so the selected row is drawn
    // with the unfocused colour.
    window.list.Invalidate();
    window.list.UpdateWindow();
    EXPECT_EQ(PixelOf(window.list, x, picked.top + picked.Height() / 2), ::GetSysColor(COLOR_BTNFACE))
        << "the selected row without focus";

    // The column separator 3 pixels before the end of the time column, in the row's colour.
    CClientDC dc(&window.list);
    CFont* font = window.list.GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    // The time column's width is measured with the list's own font, so the separator's place
    // matches the drawn column.
    const int timeWidth = dc.GetTextExtent(CString("00/00/0000 00:00:00")).cx;
    if (old)
        dc.SelectObject(old);
    // The plain row is a comment, so the separator is drawn in the comment colour checked in the
    // trace event tests.
    EXPECT_EQ(PixelOf(window.list, plain.left + timeWidth - 3, plain.top + 1), 0x008000u);
}

}  // namespace

namespace {

TEST_F(TraceListTest, EnablingTheLimitTrimsFromTheTop) {
    window.list.SetLimit(-1);
    AddComments(25);
    window.list.SetLimit(20);
    // SetLimit only stores the value; trimming happens when the limit is enabled.
    EXPECT_EQ(window.list.GetCount(), 25) << "setting the limit removes nothing";
    const int before = window.host.changes;
    window.list.EnableLimit(true);
    // Enabling the limit removed entries 0 to 5 from the top, 25 - 6 = 19 rows, and told the
    // parent.
    EXPECT_EQ(window.list.GetCount(), 19);
    EXPECT_EQ(Text(window.list, 0), "entry 6");
    EXPECT_GT(window.host.changes, before);
    window.list.EnableLimit(false);
    AddComments(5);
    // With the limit off again, the 5 new entries simply add up: 19 + 5 = 24.
    EXPECT_EQ(window.list.GetCount(), 24);
}

}  // namespace
