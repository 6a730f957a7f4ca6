// The edit page in the running program: the buttons' enabling, the selection warning,
// deleting under a sort, Delete All with its ask-once question, the Set commands on a
// multiple selection, in-place edits lost by a refill and kept by Copy and Save, reading
// a sitemap that holds none, and the page's part in a crawl.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/message_pump.h"
#include "foundation/text_files.h"
#include "framework/app/message_box_with_check.h"
#include "platform/core/reported_memory.h"
#include "resources/resource.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/site_crawler.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "tests/platform/mfc/modal_driver.h"
#include "tests/sitemap/corvale_app_fixture.h"
#include "tests/support/xml_text_check.h"

namespace {

using corvale::mfc::testing::ModalDriver;
using corvale::mfc::testing::Press;
using corvale::user::ModalKind;
using sitemap_test::Urls;

class EditPageTest : public sitemap_test::CorvaleAppTest {
protected:
    void SetUp() override {
        CorvaleAppTest::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_NE(g_pEditPage, nullptr);
        g_pCorvaleView->ChooseTab(CCorvaleView::kEditTab);
    }
    // Records "u0".."u<n-1>" with priorities that sort them in the opposite order.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            CLinkEntry* pEntry = g_pCorvaleDoc->AddLink(CString(("http://s.test/u" + std::to_string(i)).c_str()));
            pEntry->m_sPriority = CString(std::to_string(count - i).c_str());
        }
        g_pEditPage->RefreshGrid();
        g_pCorvaleDoc->SetModifiedFlag(FALSE);
    }
    // Saves a document of `count` records to `path`, then shows a list of two: long
    // enough that opening it serves the window between steps.
    void SaveLongDocumentThenShowTwo(const std::string& path, int count) {
        Fill(count);
        ASSERT_TRUE(g_pCorvaleDoc->OnSaveDocument(path.c_str()));
        g_pCorvaleDoc->DeleteAllLinks();
        Fill(2);
    }
    static CGridCtrl& Grid() { return g_pEditPage->m_Grid; }
    static void SelectRows(int first, int last) { Grid().SetSelectedRange(first, 0, last, 4, TRUE); }
    static bool Enabled(CWnd& wnd) { return wnd.IsWindowEnabled() != FALSE; }
    static std::string CountText() {
        CString text;
        g_pEditPage->m_wndCount.GetWindowText(text);
        return text.GetString();
    }
    // A click on the title of tab `index`, as the user picks a page.
    static void ClickTab(int index) {
        CRect rect;
        ASSERT_TRUE(g_pCorvaleView->m_TabCtrl.GetItemRect(index, &rect));
        corvale::user::ClickAt(g_pCorvaleView->m_TabCtrl.GetSafeHwnd(), rect.CenterPoint());
        corvale::user::PumpPending();
        ASSERT_EQ(g_pCorvaleView->m_TabCtrl.GetCurrentPage(), index);
    }
    static int SelectionDialogs() {
        int count = 0;
        for (const auto& record : corvale::user::ModalRecords())
            count += record.kind == ModalKind::Dialog && record.caption == "Select Urls for Site Map" ? 1 : 0;
        return count;
    }
    static std::string LastMessage() {
        const auto& records = corvale::user::ModalRecords();
        return records.empty() ? std::string() : records.back().text;
    }
    ModalDriver m_driver;
};

TEST_F(EditPageTest, AnEmptyListEnablesOnlyAddOpenAndPaste) {
    CDlgPageEditXML& page = *g_pEditPage;
    for (CWnd* pOff : {static_cast<CWnd*>(&page.m_btnEdit), static_cast<CWnd*>(&page.m_btnDelete),
                       static_cast<CWnd*>(&page.m_btnSetPriority), static_cast<CWnd*>(&page.m_btnSetDate),
                       static_cast<CWnd*>(&page.m_btnSetPeriod), static_cast<CWnd*>(&page.m_btnPageRank),
                       static_cast<CWnd*>(&page.m_btnDeleteAll), static_cast<CWnd*>(&page.m_btnCopy),
                       static_cast<CWnd*>(&page.m_btnSave)})
        EXPECT_FALSE(Enabled(*pOff)) << pOff->GetDlgCtrlID();
    for (CWnd* pOn : {&page.m_btnAdd, &page.m_btnOpen, &page.m_btnPaste})
        EXPECT_TRUE(Enabled(*pOn)) << pOn->GetDlgCtrlID();
    EXPECT_EQ(CountText(), "Urls Count: 0");
    EXPECT_EQ(Grid().GetRowCount(), 1) << "the header row only";
    EXPECT_EQ(Grid().GetColumnCount(), 5);
    EXPECT_EQ(std::string(Grid().GetItemText(0, 3)), "Periodicaly");

    Fill(3);
    EXPECT_EQ(Grid().GetRowCount(), 4);
    EXPECT_TRUE(Enabled(page.m_btnEdit));
    EXPECT_TRUE(Enabled(page.m_btnDeleteAll));
    EXPECT_EQ(CountText(), "Urls Count: 3");
}

TEST_F(EditPageTest, EditWithNothingSelectedWarnsAndChangesNothing) {
    Fill(2);
    Grid().SetSelectedRange(-1, -1, -1, -1);
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_EDIT);
    EXPECT_EQ(LastMessage(), "Please select a xml entry");
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());
}

TEST_F(EditPageTest, DeleteUnderASortRemovesExactlyTheSelectedRecords) {
    Fill(5);
    // Sorted by priority the rows show u4, u3, u2, u1, u0.
    Grid().SortItems(1, TRUE);
    ASSERT_EQ(std::string(Grid().GetItemText(2, 0)), "http://s.test/u3");
    Grid().SetSelectedRange(-1, -1, -1, -1);
    SelectRows(2, 4);
    // Row 3 is in the range but not selected: only rows 2 and 4 go.
    for (int column = 0; column < 5; ++column)
        Grid().SetItemState(3, column, Grid().GetItemState(3, column) & ~GVIS_SELECTED);
    g_pEditPage->OnDelete();
    EXPECT_EQ(Urls(*g_pCorvaleDoc),
              (std::vector<std::string>{"http://s.test/u0", "http://s.test/u2", "http://s.test/u4"}));
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    EXPECT_EQ(Grid().GetRowCount(), 4);
}

// What a person could tell apart in the grid: every cell's text, state and item data, the
// focus, the sort and the modified mark.
std::vector<std::string> GridPicture(CGridCtrl& grid) {
    std::vector<std::string> picture;
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int column = 0; column < grid.GetColumnCount(); ++column)
            picture.push_back(std::to_string(row) + "," + std::to_string(column) + " " +
                              grid.GetItemText(row, column).GetString() + " state " +
                              std::to_string(grid.GetItemState(row, column)) + " data " +
                              std::to_string(grid.GetItemData(row, column)));
    const CCellID focus = grid.GetFocusCell();
    picture.push_back("focus " + std::to_string(focus.row) + "," + std::to_string(focus.col) + " sort " +
                      std::to_string(grid.GetSortColumn()) + (grid.GetSortAscending() ? " up" : " down") +
                      " modified " + std::to_string(grid.GetModified()));
    return picture;
}

// Random commands on the page; after each, the picture of the grid.
std::vector<std::vector<std::string>> RunRandomCommands(ModalDriver& driver, unsigned seed) {
    std::mt19937 random(seed);
    CGridCtrl& grid = g_pEditPage->m_Grid;
    const auto pick = [&](int below) { return below <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(below)); };
    const auto text = [&] { return "t" + std::to_string(pick(6)); };
    // A command that opened no dialog leaves the driver's call waiting: it must not
    // answer the next command's dialog.
    const auto dropUnusedCall = [&] {
        MSG msg;
        while (::PeekMessage(&msg, driver.Window(), WM_APP, WM_APP, PM_REMOVE)) {
        }
    };
    std::vector<std::vector<std::string>> pictures;
    for (int step = 0; step < 60; ++step) {
        const int rows = grid.GetRowCount() - 1;
        switch (pick(9)) {
        case 0: {
            const std::string url = "added.test/" + text();
            driver.WhenOpen("Add URLs to Site Map", [url](HWND dialog) {
                ::SetDlgItemText(dialog, IDC_URL, url.c_str());
                Press(dialog, IDOK);
            });
            g_pEditPage->OnAdd();
            break;
        }
        case 1: {
            const std::string url = "edited.test/" + text();
            driver.WhenOpen("Edit Selected Item", [url](HWND dialog) {
                if (dialog) {
                    ::SetDlgItemText(dialog, IDC_URL, url.c_str());
                    Press(dialog, IDOK);
                }
            });
            corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
            g_pEditPage->OnEdit();
            corvale::user::ResetAnswers();
            dropUnusedCall();
            break;
        }
        case 2:
            g_pEditPage->OnDelete();
            break;
        case 3: {
            static const char* const captions[] = {"Set Priority For selected Item(s)", "Set Date For selected Item(s)",
                                                   "Set Period For selected Item(s)"};
            const int which = pick(3);
            const std::string value = text();
            driver.WhenOpen(captions[which], [value](HWND dialog) {
                ::SetDlgItemText(dialog, 1208, value.c_str());
                Press(dialog, IDOK);
            });
            if (which == 0)
                g_pEditPage->OnSetPriority();
            else if (which == 1)
                g_pEditPage->OnSetDate();
            else
                g_pEditPage->OnSetPeriod();
            dropUnusedCall();
            break;
        }
        case 4:  // an in-place edit, which the next refill drops
            if (rows > 0)
                grid.SetItemText(1 + pick(rows), pick(5), text().c_str());
            break;
        case 5:
        case 6:
            if (rows > 0) {
                const int first = 1 + pick(rows);
                grid.SetSelectedRange(first, 0, std::min(rows, first + pick(4)), 4, TRUE);
            }
            break;
        case 7:  // a click on a column's header
            grid.SortItems(pick(5), pick(2) == 0);
            break;
        default:
            g_pEditPage->RefreshGrid();
            break;
        }
        pictures.push_back(GridPicture(grid));
    }
    return pictures;
}

TEST_F(EditPageTest, RefillingInPlaceLeavesTheGridAsAFullRefill) {
    std::vector<std::vector<std::string>> pictures[2];
    for (bool keepRows : {false, true}) {
        g_pEditPage->m_bRefillKeepsRows = keepRows;
        g_pCorvaleDoc->DeleteAllLinks();
        Grid().SetRowCount(1);
        Grid().SetSortColumn(-1);
        Grid().SetSortAscending(TRUE);
        Fill(8);
        SelectRows(2, 3);
        pictures[keepRows] = RunRandomCommands(m_driver, 43);
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    for (std::size_t step = 0; step < pictures[0].size(); ++step)
        ASSERT_EQ(pictures[0][step], pictures[1][step]) << "after command " << step;
}

// A refill of a long list pumps messages between blocks of rows. What arrives meanwhile
// finds the list whole: commands that change it are refused without a question, input
// to the half-filled grid is dropped, a refill asked for runs after this one, and the
// grid ends whole.
TEST_F(EditPageTest, WhatArrivesDuringALongRefillIsRefusedOrWaits) {
    constexpr int kRecords = 40000;
    Fill(kRecords / 2);
    for (int i = kRecords / 2; i < kRecords; ++i)
        g_pCorvaleDoc->AddLink(CString(("http://s.test/v" + std::to_string(i)).c_str()));
    bool ranDuring = false;
    m_driver.WhenOpen("a step in the middle of the refill", [&](HWND) {
        ranDuring = true;
        EXPECT_TRUE(CDlgPageEditXML::IsRefilling());
        EXPECT_LT(Grid().GetRowCount(), kRecords + 1) << "the refill is half done";
        SelectRows(1, 3);
        g_pEditPage->OnDelete();
        g_pEditPage->OnAdd();
        g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_DELETE_ALL);
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords) << "the list stays whole";
        // A cell the refill has passed, put right only by the refill asked for now.
        Grid().SetItemText(1, 1, "stale");
        g_pEditPage->RefreshGrid();
        // A key that would open an editor in the grid.
        ::PostMessage(Grid().m_hWnd, WM_KEYDOWN, VK_F2, 0);
    });
    g_pEditPage->RefreshGrid();
    ASSERT_TRUE(ranDuring);
    EXPECT_FALSE(CDlgPageEditXML::IsRefilling());
    EXPECT_TRUE(corvale::user::ModalRecords().empty()) << "no dialog or question opened";
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
    ASSERT_EQ(Grid().GetRowCount(), kRecords + 1);
    for (int row = 1; row <= kRecords; ++row) {
        const CLinkEntry* pEntry = g_pCorvaleDoc->m_arrLinks[row - 1];
        ASSERT_EQ(Grid().GetItemText(row, 0), pEntry->m_sUrl) << row;
        ASSERT_EQ(Grid().GetItemText(row, 1), pEntry->m_sPriority) << row;
        ASSERT_EQ(Grid().GetItemData(row, 0), row - 1) << row;
    }
    PumpMessages();
    EXPECT_EQ(::GetDlgItem(Grid().m_hWnd, IDC_INPLACE_CONTROL), nullptr) << "the key reached the grid";
    EXPECT_TRUE(Enabled(g_pEditPage->m_btnAdd));
}

// A close that arrives while a long refill pumps waits until the grid is whole, then
// closes the window.
TEST_F(EditPageTest, ACloseDuringALongRefillWaitsForTheGridThenCloses) {
    constexpr int kRecords = 40000;
    Fill(kRecords);
    const HWND frame = g_pMainFrame->GetSafeHwnd();
    bool openAfterClose = false;
    m_driver.WhenOpen("a close in the middle of the refill", [&](HWND) {
        g_pMainFrame->SendMessage(WM_CLOSE);
        openAfterClose = ::IsWindow(frame) != FALSE;
    });
    g_pEditPage->RefreshGrid();
    EXPECT_TRUE(openAfterClose) << "the window stayed while the grid was half filled";
    ASSERT_TRUE(::IsWindow(frame));
    EXPECT_EQ(Grid().GetRowCount(), kRecords + 1);
    for (int i = 0; i < 100 && ::IsWindow(frame); ++i)
        PumpMessages();
    EXPECT_FALSE(::IsWindow(frame)) << "the close came once the grid was whole";
    m_app->m_pMainWnd = nullptr;
}

// Selecting half the rows of a long list serves the window between the grid's steps.
// Meanwhile the list is held: commands are refused without a question, keys to the grid
// are dropped and a close waits; the selection ends as one made in one go.
TEST_F(EditPageTest, ALongSelectionServesTheWindowHoldsTheListAndEndsWhole) {
    constexpr int kRecords = 40000;
    Fill(kRecords);
    const HWND frame = g_pMainFrame->GetSafeHwnd();
    bool ranDuring = false;
    bool openAfterClose = false;
    m_driver.WhenOpen("a step in the middle of the selection", [&](HWND) {
        ranDuring = true;
        EXPECT_TRUE(CCorvaleDoc::IsListBusy());
        EXPECT_TRUE(Grid().IsInLongWork());
        EXPECT_FALSE(Enabled(g_pEditPage->m_btnDelete));
        g_pEditPage->OnDelete();
        g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_DELETE_ALL);
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords) << "the list stays whole";
        ::PostMessage(Grid().m_hWnd, WM_KEYDOWN, VK_F2, 0);
        g_pMainFrame->SendMessage(WM_CLOSE);
        openAfterClose = ::IsWindow(frame) != FALSE;
    });
    SelectRows(1, kRecords / 2);
    ASSERT_TRUE(ranDuring);
    EXPECT_TRUE(openAfterClose) << "the window stayed while the selection was half made";
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    EXPECT_TRUE(corvale::user::ModalRecords().empty()) << "no dialog or question opened";
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
    EXPECT_EQ(Grid().GetSelectedCount(), kRecords / 2 * 5);
    for (int row : {1, kRecords / 2, kRecords / 2 + 1, kRecords})
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(row <= kRecords / 2, Grid().IsCellSelected(row, column) != FALSE) << row << "," << column;
    EXPECT_TRUE(Enabled(g_pEditPage->m_btnDelete));
    ASSERT_TRUE(::IsWindow(frame));
    EXPECT_EQ(::GetDlgItem(Grid().m_hWnd, IDC_INPLACE_CONTROL), nullptr) << "the key reached the grid";
    for (int i = 0; i < 100 && ::IsWindow(frame); ++i)
        PumpMessages();
    EXPECT_FALSE(::IsWindow(frame)) << "the close came once the selection was whole";
    m_app->m_pMainWnd = nullptr;
}

// A file of many URLs is read in steps that serve the window. Meanwhile the list is the
// one before: commands that change it are refused without a question, input to the
// grid is dropped, and the new list replaces it whole once the file is read.
class EditPageLongSitemapTest : public EditPageTest {
protected:
    static constexpr int kRecords = 40000;
    void SetUp() override {
        EditPageTest::SetUp();
        Fill(2);
        m_folder = corvale::test::MakeTempFolder("edit-open-long");
        std::string text = "<urlset>\n";
        for (int i = 0; i < kRecords; ++i)
            text += "<url><loc>http://r.test/" + std::to_string(i) + "</loc></url>\n";
        sitemap_test::WriteFileBytes(m_folder + "/long.xml", text + "</urlset>\n");
        corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, m_folder + "/long.xml"});
    }
    void TearDown() override {
        std::filesystem::remove_all(m_folder);
        EditPageTest::TearDown();
    }
    static std::vector<std::string> OldUrls() { return {"http://s.test/u0", "http://s.test/u1"}; }
    std::string m_folder;
};

TEST_F(EditPageLongSitemapTest, WhatArrivesWhileItIsReadIsRefusedAndTheNewListComesWhole) {
    bool ranDuring = false;
    m_driver.WhenOpen("a step in the middle of the reading", [&](HWND) {
        ranDuring = true;
        EXPECT_TRUE(CCorvaleDoc::IsListBusy());
        EXPECT_FALSE(Enabled(g_pEditPage->m_btnAdd));
        SelectRows(1, 1);
        g_pEditPage->OnDelete();
        g_pEditPage->OnAdd();
        g_pEditPage->OnPaste();
        g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_DELETE_ALL);
        g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_OPEN);
        g_pMainFrame->SendMessage(WM_COMMAND, ID_FILE_NEW);
        EXPECT_EQ(Urls(*g_pCorvaleDoc), OldUrls()) << "the list is the one before";
        ::PostMessage(Grid().m_hWnd, WM_KEYDOWN, VK_F2, 0);
    });
    g_pEditPage->OnOpen();
    ASSERT_TRUE(ranDuring);
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    const auto& records = corvale::user::ModalRecords();
    ASSERT_EQ(records.size(), 1u) << "only the file dialog opened";
    EXPECT_EQ(records[0].kind, ModalKind::FileDialog);
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
    for (int i = 0; i < kRecords; ++i)
        ASSERT_EQ(std::string(g_pCorvaleDoc->m_arrLinks[i]->m_sUrl.GetString()), "http://r.test/" + std::to_string(i));
    EXPECT_EQ(Grid().GetRowCount(), kRecords + 1);
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    PumpMessages();
    EXPECT_EQ(::GetDlgItem(Grid().m_hWnd, IDC_INPLACE_CONTROL), nullptr) << "the key reached the grid";
    EXPECT_TRUE(Enabled(g_pEditPage->m_btnAdd));
}

// A close while the file is read ends the reading: the list is the one before, nothing
// is asked, and the window closes.
TEST_F(EditPageLongSitemapTest, ACloseWhileItIsReadEndsTheReadingAndKeepsTheList) {
    const HWND frame = g_pMainFrame->GetSafeHwnd();
    bool openAfterClose = false;
    m_driver.WhenOpen("a close in the middle of the reading", [&](HWND) {
        g_pMainFrame->SendMessage(WM_CLOSE);
        openAfterClose = ::IsWindow(frame) != FALSE;
    });
    g_pEditPage->OnOpen();
    EXPECT_TRUE(openAfterClose) << "the window stayed while the file was read";
    ASSERT_TRUE(::IsWindow(frame));
    EXPECT_EQ(Urls(*g_pCorvaleDoc), OldUrls());
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());
    EXPECT_EQ(Grid().GetRowCount(), 3);
    EXPECT_EQ(corvale::user::ModalRecords().size(), 1u) << "no question after the file dialog";
    for (int i = 0; i < 100 && ::IsWindow(frame); ++i)
        PumpMessages();
    EXPECT_FALSE(::IsWindow(frame)) << "the close came once the reading had ended";
    m_app->m_pMainWnd = nullptr;
}

// Hears each text the main window's status line is given, as it is given.
class CStatusLineListener {
public:
    explicit CStatusLineListener(std::function<void(const std::string&)> heard)
        : m_hwnd(g_pMainFrame->GetMessageBar()->GetSafeHwnd()) {
        s_heard = std::move(heard);
        s_previous = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Listen)));
    }
    ~CStatusLineListener() {
        ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_previous));
        s_heard = nullptr;
    }
    CStatusLineListener(const CStatusLineListener&) = delete;
    CStatusLineListener& operator=(const CStatusLineListener&) = delete;

private:
    static LRESULT CALLBACK Listen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SETTEXT && s_heard)
            s_heard(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return ::CallWindowProc(s_previous, hwnd, message, wParam, lParam);
    }
    HWND m_hwnd;
    static inline WNDPROC s_previous = nullptr;
    static inline std::function<void(const std::string&)> s_heard;
};

// A long read tells on the main window's status line how far it came, each step's
// text drawn at once (the window is served only between steps); "Ready" comes after.
TEST_F(EditPageLongSitemapTest, TheStatusLineTellsHowFarTheReadingCameAndIsReadyAfter) {
    std::vector<std::string> shown;
    {
        CStatusLineListener listener([&](const std::string& text) { shown.push_back(text); });
        g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_OPEN);
    }
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
    const std::string source = "\"" + m_folder + "/long.xml\"";
    const std::vector<std::string> expected = {
        "Reading the site map from " + source + ": 16384 URLs so far (",
        "Reading the site map from " + source + ": 32768 URLs so far (",
        "Ready",
        "Listing 40000 URLs read from " + source,
        "Listing 40000 URLs read from " + source + " (40%)",
        "Listing 40000 URLs read from " + source + " (81%)",
        "Ready",
    };
    // Each text in turn, others (the menu's prompt) between them.
    std::size_t next = 0;
    for (const std::string& text : shown)
        if (next < expected.size() && text.rfind(expected[next], 0) == 0)
            ++next;
    EXPECT_EQ(next, expected.size()) << ::testing::PrintToString(shown);
    CString after;
    g_pMainFrame->GetMessageBar()->GetWindowText(after);
    EXPECT_STREQ(after, "Ready");
}

// A file the computer has not the memory to read and list is refused before anything
// of it is read, with how much it would take; with the memory it is read.
TEST_F(EditPageLongSitemapTest, AFileThatWouldNotFitInMemoryIsRefusedUpFront) {
    corvale::SetReportedAvailablePhysicalMemory(SIZE_T{16} << 20);
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_OPEN);
    corvale::SetReportedAvailablePhysicalMemory(0);
    const std::string path = m_folder + "/long.xml";
    const std::string message = LastMessage();
    EXPECT_EQ(message.rfind("\"" + path + "\" would need about ", 0), 0u) << message;
    EXPECT_NE(message.find(" MB of memory to read and list, more than the 16 MB this computer has free. Nothing "
                           "was read; the URL list is kept."),
              std::string::npos)
        << message;
    EXPECT_EQ(Urls(*g_pCorvaleDoc), OldUrls());
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());

    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_OPEN);
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
}

// The process's resident memory, and the most it has held since the mark was last set
// back (to what it holds then).
std::size_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return static_cast<std::size_t>(std::strtoull(line.c_str() + std::strlen(field), nullptr, 10));
    return 0;
}
bool SetBackHighestResidentMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.close();
    return !clear.fail();
}

// A sitemap file is read a block at a time: its text is never held whole, so reading a
// file of a few URLs and much else takes far less memory than the file's size.
TEST_F(EditPageTest, ASitemapFileIsReadWithoutHoldingItsTextWhole) {
    Fill(2);
    const std::string folder = corvale::test::MakeTempFolder("edit-open-padded");
    const std::string path = folder + "/padded.xml";
    constexpr std::size_t kPaddingLines = 600000;  // 48 MB of comments between the URLs
    {
        std::ofstream out(path, std::ios::binary);
        out << "<urlset>\n";
        const std::string padding = "<!-- " + std::string(70, '.') + " -->\n";
        for (std::size_t line = 0; line < kPaddingLines; ++line) {
            if (line % 6000 == 0)
                out << "<url><loc>http://r.test/" << line << "</loc></url>\n";
            out << padding;
        }
        out << "</urlset>\n";
    }
    if (!SetBackHighestResidentMemory())
        GTEST_SKIP() << "the system does not let the highest resident memory be set back";
    const std::size_t before = StatusKilobytes("VmRSS:");
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_OPEN);
    const std::size_t most = StatusKilobytes("VmHWM:");
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 100);
    const std::size_t file = static_cast<std::size_t>(std::filesystem::file_size(path)) / 1024;
    EXPECT_LT(most - std::min(most, before), file / 3)
        << "the read took " << most - before << " KB more at its most for a file of " << file << " KB";
    std::filesystem::remove_all(folder);
}

// The crawl page's sitemap text of a long list is built with the window served: a
// command that changes the list is refused meanwhile, a close waits for the text, and
// the text is that of the whole list.
TEST_F(EditPageTest, TheSitemapTextOfALongListServesTheWindowAndHoldsAClose) {
    constexpr int kRecords = 40000;
    Fill(kRecords);
    const HWND frame = g_pMainFrame->GetSafeHwnd();
    bool openAfterClose = false;
    m_driver.WhenOpen("a step in the middle of the sitemap text", [&](HWND) {
        EXPECT_TRUE(CCorvaleDoc::IsListBusy());
        SelectRows(1, 3);
        g_pEditPage->OnDelete();
        g_pMainFrame->SendMessage(WM_COMMAND, ID_FILE_NEW);
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords) << "the list stays whole";
        g_pMainFrame->SendMessage(WM_CLOSE);
        openAfterClose = ::IsWindow(frame) != FALSE;
    });
    g_pCorvaleView->ChooseTab(CCorvaleView::kCrawlTab);
    ASSERT_TRUE(m_driver.Ran());
    EXPECT_TRUE(openAfterClose) << "the window stayed while the text was built";
    ASSERT_TRUE(::IsWindow(frame));
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
    EXPECT_TRUE(g_pCrawlPage->GetSitemapText() == g_pCorvaleDoc->BuildSitemapXml());
    for (int i = 0; i < 100 && ::IsWindow(frame); ++i)
        PumpMessages();
    EXPECT_FALSE(::IsWindow(frame)) << "the close came once the text was built";
    m_app->m_pMainWnd = nullptr;
}

// Opening a long document serves the window: meanwhile the list is the old one, whole
// (a save would still write it), commands that change it are refused and a close waits
// for the open; then the file's list replaces it.
TEST_F(EditPageTest, OpeningALongDocumentServesTheWindowWithTheOldListWhole) {
    constexpr int kRecords = 70000;
    const std::string folder = corvale::test::MakeTempFolder("edit-open-qxm");
    const std::string path = folder + "/long.qxm";
    ASSERT_NO_FATAL_FAILURE(SaveLongDocumentThenShowTwo(path, kRecords));
    const HWND frame = g_pMainFrame->GetSafeHwnd();
    bool ranDuring = false;
    bool openAfterClose = false;
    m_driver.WhenOpen("a step in the middle of the open", [&](HWND) {
        ranDuring = true;
        EXPECT_TRUE(CCorvaleDoc::IsListBusy());
        EXPECT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://s.test/u0", "http://s.test/u1"}));
        SelectRows(1, 1);
        g_pEditPage->OnDelete();
        g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_DELETE_ALL);
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2) << "the list stays whole";
        g_pMainFrame->SendMessage(WM_CLOSE);
        openAfterClose = ::IsWindow(frame) != FALSE;
    });
    EXPECT_TRUE(g_pCorvaleDoc->OnOpenDocument(path.c_str()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(ranDuring) << "the window was served during the open";
    EXPECT_TRUE(openAfterClose) << "the window stayed while the file was read";
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
    EXPECT_EQ(std::string(g_pCorvaleDoc->m_arrLinks[kRecords - 1]->m_sUrl.GetString()),
              "http://s.test/u" + std::to_string(kRecords - 1));
    EXPECT_EQ(Grid().GetRowCount(), kRecords + 1);
    for (int i = 0; i < 100 && ::IsWindow(frame); ++i)
        PumpMessages();
    EXPECT_FALSE(::IsWindow(frame)) << "the close came once the open had ended";
    m_app->m_pMainWnd = nullptr;
}

// Deleting most rows of a long list serves the window while the grid lets go of them,
// with the list busy; as many rows and records are left as were not selected.
TEST_F(EditPageTest, DeletingMostOfALongListServesTheWindowWhileTheRowsGo) {
    constexpr int kRecords = 50000;
    constexpr int kKept = 10000;
    Fill(kRecords);
    SelectRows(1, kRecords - kKept);
    bool ranDuring = false;
    int rowsThen = 0;
    m_driver.WhenOpen("a step in the middle of the delete", [&](HWND) {
        ranDuring = true;
        rowsThen = Grid().GetRowCount();
        EXPECT_TRUE(CCorvaleDoc::IsListBusy());
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kKept) << "the records went first";
    });
    g_pEditPage->OnDelete();
    ASSERT_TRUE(ranDuring) << "the window was served during the delete";
    EXPECT_GT(rowsThen, kKept + 1) << "the first pass through the queue came while the grid's rows went";
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kKept);
    EXPECT_EQ(Grid().GetRowCount(), kKept + 1);
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
}

// Saving a long list serves the window between steps with the list whole: commands that
// would change it are refused, a close waits for the save, and the file holds every record.
TEST_F(EditPageTest, SavingALongDocumentServesTheWindowWithTheListWhole) {
    constexpr int kRecords = 70000;
    const std::string folder = corvale::test::MakeTempFolder("edit-save-qxm");
    const std::string path = folder + "/long.qxm";
    Fill(kRecords);
    g_pCorvaleDoc->SetModifiedFlag(TRUE);
    const HWND frame = g_pMainFrame->GetSafeHwnd();
    bool ranDuring = false;
    bool openAfterClose = false;
    m_driver.WhenOpen("a step in the middle of the save", [&](HWND) {
        ranDuring = true;
        EXPECT_TRUE(CCorvaleDoc::IsListBusy());
        SelectRows(1, 1);
        g_pEditPage->OnDelete();
        g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_DELETE_ALL);
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords) << "the list stays whole";
        g_pMainFrame->SendMessage(WM_CLOSE);
        openAfterClose = ::IsWindow(frame) != FALSE;
    });
    EXPECT_TRUE(g_pCorvaleDoc->OnSaveDocument(path.c_str()));
    ASSERT_TRUE(ranDuring) << "the window was served during the save";
    EXPECT_TRUE(openAfterClose) << "the window stayed while the file was written";
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    EXPECT_FALSE(g_pCorvaleDoc->IsModified()) << "a save that served the window still ends saved";
    // The file holds the whole list, read back as the program opens it.
    {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        g_pCorvaleDoc->DeleteAllLinks();
        g_pCorvaleDoc->Serialize(ar);
    }
    std::filesystem::remove_all(folder);
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
    for (int i : {0, kRecords / 2, kRecords - 1}) {
        EXPECT_EQ(std::string(g_pCorvaleDoc->m_arrLinks[i]->m_sUrl.GetString()), "http://s.test/u" + std::to_string(i));
        EXPECT_EQ(std::string(g_pCorvaleDoc->m_arrLinks[i]->m_sPriority.GetString()), std::to_string(kRecords - i));
    }
    g_pCorvaleDoc->SetModifiedFlag(FALSE);
    for (int i = 0; i < 100 && ::IsWindow(frame); ++i)
        PumpMessages();
    EXPECT_FALSE(::IsWindow(frame)) << "the close came once the save had ended";
    m_app->m_pMainWnd = nullptr;
}

// A long sitemap on the clipboard is copied a piece at a time, the window served between
// pieces with the clipboard still held (nothing can change it meanwhile) and the list
// busy; the list then holds the sitemap's records.
TEST_F(EditPageTest, PastingALongSitemapServesTheWindowWhileTheClipboardIsRead) {
    constexpr int kRecords = 50000;
    Fill(2);
    const std::string padding(80, 'x');
    std::string text = "<urlset>\n";
    for (int i = 0; i < kRecords; ++i)
        text += "<url><loc>http://r.test/" + padding + "/" + std::to_string(i) + "</loc></url>\n";
    text += "</urlset>\n";
    ASSERT_GT(text.size(), std::size_t{5} << 20) << "the text must be long enough to come in pieces";
    ASSERT_TRUE(CopyTextToClipboard(text.c_str()));
    bool ranDuring = false;
    bool clipboardHeld = false;
    m_driver.WhenOpen("a step in the middle of the paste", [&](HWND) {
        ranDuring = true;
        EXPECT_TRUE(CCorvaleDoc::IsListBusy());
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2) << "the list is the one before";
        clipboardHeld = !::OpenClipboard(m_driver.Window());
        if (!clipboardHeld)
            ::CloseClipboard();
    });
    g_pEditPage->OnPaste();
    ASSERT_TRUE(ranDuring) << "the window was served during the paste";
    EXPECT_TRUE(clipboardHeld) << "the first pass through the queue came while the clipboard was read, and held";
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kRecords);
    for (int i : {0, kRecords / 2, kRecords - 1})
        EXPECT_EQ(std::string(g_pCorvaleDoc->m_arrLinks[i]->m_sUrl.GetString()),
                  "http://r.test/" + padding + "/" + std::to_string(i));
    EXPECT_EQ(Grid().GetRowCount(), kRecords + 1);
}

// An open that fails after serving the window keeps the list as it was and lets a close
// that waited for it go on.
TEST_F(EditPageTest, AFailedLongOpenKeepsTheListAndLetsAWaitingCloseGo) {
    const std::string folder = corvale::test::MakeTempFolder("edit-open-qxm-cut");
    const std::string path = folder + "/cut.qxm";
    ASSERT_NO_FATAL_FAILURE(SaveLongDocumentThenShowTwo(path, 70000));
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 100);
    const HWND frame = g_pMainFrame->GetSafeHwnd();
    m_driver.WhenOpen("a close in the middle of the open", [&](HWND) { g_pMainFrame->SendMessage(WM_CLOSE); });
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    EXPECT_FALSE(g_pCorvaleDoc->OnOpenDocument(path.c_str()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(m_driver.Ran());
    EXPECT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://s.test/u0", "http://s.test/u1"}));
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    for (int i = 0; i < 100 && ::IsWindow(frame); ++i)
        PumpMessages();
    EXPECT_FALSE(::IsWindow(frame)) << "the close came once the open had ended";
    m_app->m_pMainWnd = nullptr;
}

TEST_F(EditPageTest, DeleteAllAsksOnceTheBoxIsTicked) {
    Fill(2);
    auto answer = [&](int button, bool tick) {
        m_driver.WhenOpen("Question", [=](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            if (tick)
                ::CheckDlgButton(dialog, kCheckBoxCheckId, BST_CHECKED);
            ::SendMessage(dialog, WM_COMMAND, button, 0);
        });
    };
    answer(IDNO, false);
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_DELETE_ALL);
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2);
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());
    answer(IDYES, true);
    g_pEditPage->OnDeleteAll();
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 0);
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    EXPECT_FALSE(Enabled(g_pEditPage->m_btnDeleteAll));
    ASSERT_EQ(m_app->GetProfileInt("Settings", "Corvale", 0), 1u);
    Fill(1);
    g_pEditPage->OnDeleteAll();  // no box opens: the ticked Yes stands
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 0);
}

TEST_F(EditPageTest, SetDateOnThreeRowsKeepsThemSelected) {
    Fill(4);
    SelectRows(1, 3);
    m_driver.WhenOpen("Set Date For selected Item(s)", [](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        ::SetDlgItemText(dialog, 1208, " 2030-02-03");
        Press(dialog, IDOK);
    });
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_SET_DATE);
    ASSERT_TRUE(m_driver.Ran());
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(g_pCorvaleDoc->m_arrLinks[i]->m_sDate.GetString(), " 2030-02-03") << i;
    EXPECT_STRNE(g_pCorvaleDoc->m_arrLinks[3]->m_sDate.GetString(), " 2030-02-03");
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(Grid().IsCellSelected(row, 0)) << row;
    EXPECT_FALSE(Grid().IsCellSelected(4, 0));
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
}

TEST_F(EditPageTest, AnInPlaceEditIsLostByAddAndKeptByCopy) {
    Fill(2);
    Grid().SetItemText(1, 0, "http://s.test/edited");
    m_driver.WhenOpen("Add URLs to Site Map", [](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        ::SetDlgItemText(dialog, IDC_URL, "added.test");
        Press(dialog, IDOK);
    });
    g_pEditPage->OnAdd();
    EXPECT_EQ(Urls(*g_pCorvaleDoc),
              (std::vector<std::string>{"http://s.test/u0", "http://s.test/u1", "http://added.test"}));
    EXPECT_EQ(std::string(Grid().GetItemText(1, 0)), "http://s.test/u0");

    Grid().SetItemText(1, 0, "http://s.test/edited");
    g_pCorvaleDoc->SetModifiedFlag(FALSE);
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_COPY);
    EXPECT_EQ(Urls(*g_pCorvaleDoc)[0], "http://s.test/edited");
    CString clipboard;
    ASSERT_TRUE(GetClipboardText(clipboard));
    EXPECT_NE(clipboard.Find("<loc>http://s.test/edited</loc>"), -1);
    EXPECT_TRUE(g_pCorvaleDoc->IsModified()) << "a cell that changed a record is a change";
}

TEST_F(EditPageTest, WritingBackUnchangedCellsKeepsTheModifiedFlag) {
    Fill(2);
    g_pEditPage->WriteGridToLinks();
    EXPECT_FALSE(g_pCorvaleDoc->IsModified()) << "nothing changed";
    g_pCorvaleDoc->SetModifiedFlag(TRUE);
    g_pEditPage->WriteGridToLinks();
    EXPECT_TRUE(g_pCorvaleDoc->IsModified()) << "earlier changes are still to be saved";
}

TEST_F(EditPageTest, SaveWritesTheSitemapAndAnEmptyListItsNotice) {
    const std::string folder = corvale::test::MakeTempFolder("edit-save");
    const std::string path = folder + "/map.xml";
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_SAVE);
    EXPECT_EQ(sitemap_test::ReadFileBytes(path), "Not found URLs for Site Maps");

    Fill(2);
    Grid().SetItemText(2, 2, "2031-01-01");
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, {}});  // replace the file
    g_pEditPage->OnSave();
    EXPECT_EQ(sitemap_test::ReadFileBytes(path), std::string(g_pCorvaleDoc->BuildSitemapXml().GetString()));
    EXPECT_NE(sitemap_test::ReadFileBytes(path).find("<lastmod>2031-01-01</lastmod>"), std::string::npos);
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
}

// Fields read from a sitemap or from a document file may hold what XML cannot carry (a
// control character, a reference to one, bytes of no UTF-8 text): the sitemap saved
// from them is XML all the same, each such byte written as a %XX escape.
TEST_F(EditPageTest, ASitemapSavedFromFieldsXmlCannotCarryIsXml) {
    const std::string folder = corvale::test::MakeTempFolder("edit-bad-fields");
    const std::string in = folder + "/in.xml";
    const std::string out = folder + "/out.xml";
    auto saveAndCheck = [&](const std::vector<std::string>& elements) {
        std::filesystem::remove(out);
        corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, out});
        g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_SAVE);
        const std::string saved = sitemap_test::ReadFileBytes(out);
        EXPECT_EQ(corvale::test::FirstByteNotInXml(saved), std::string::npos) << saved;
        for (const std::string& element : elements)
            EXPECT_NE(saved.find(element), std::string::npos) << element << " in\n" << saved;
    };

    sitemap_test::WriteFileBytes(in, "<urlset>\n<url><loc>http://r.test/a</loc><lastmod>2024-01-01\x01</lastmod>"
                                     "<changefreq>da&#x1F;ily</changefreq><priority>0.\xFF" "5</priority></url>\n"
                                     "</urlset>\n");
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, in});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_OPEN);
    ASSERT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://r.test/a"}));
    saveAndCheck({"<lastmod>2024-01-01%01</lastmod>", "<changefreq>da%1Fily</changefreq>",
                  "<priority>0.%FF5</priority>"});

    // A document file made elsewhere, whose address holds a control character.
    g_pCorvaleDoc->DeleteAllLinks();
    g_pCorvaleDoc->AddLink("http://r.test/a\x02" "b");
    const std::string document = folder + "/made.qxm";
    ASSERT_TRUE(g_pCorvaleDoc->OnSaveDocument(document.c_str()));
    g_pCorvaleDoc->DeleteAllLinks();
    g_pCorvaleDoc->SetModifiedFlag(FALSE);
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, document});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_FILE_OPEN);
    ASSERT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://r.test/a\x02" "b"}));
    g_pCorvaleView->ChooseTab(CCorvaleView::kEditTab);
    saveAndCheck({"<loc>http://r.test/a%02b</loc>"});
    std::filesystem::remove_all(folder);
}

TEST_F(EditPageTest, ASaveThatCannotBeWrittenIsReported) {
    Fill(1);
    const std::string path = corvale::test::MakeTempFolder("edit-save-fail") + "/missing/map.xml";
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    g_pEditPage->OnSave();
    EXPECT_NE(LastMessage().find(path), std::string::npos) << LastMessage();
}

TEST_F(EditPageTest, OpenAndPasteWithoutASitemapWarnAndKeepTheList) {
    Fill(2);
    const std::string folder = corvale::test::MakeTempFolder("edit-open");
    const std::string other = folder + "/other.xml";
    sitemap_test::WriteFileBytes(other, "<note>no sitemap here</note>");
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, other});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    g_pMainFrame->SendMessage(WM_COMMAND, ID_EDITMAP_OPEN);
    EXPECT_NE(LastMessage().find(other), std::string::npos) << LastMessage();
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2);
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());

    ASSERT_TRUE(CopyTextToClipboard("just some words"));
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    g_pEditPage->OnPaste();
    EXPECT_NE(LastMessage().find("the clipboard"), std::string::npos) << LastMessage();
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2);

    const std::string map = folder + "/map.xml";
    sitemap_test::WriteFileBytes(map, "<urlset>\n<url><loc>http://r.test/a</loc></url>\n</urlset>\n");
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, map});
    g_pEditPage->OnOpen();
    EXPECT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://r.test/a"}));
    EXPECT_EQ(Grid().GetRowCount(), 2);
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
}

TEST_F(EditPageTest, OpenReadsOnlyPlainFilesAndKeepsTheListForAnythingElse) {
    Fill(2);
    const std::string folder = corvale::test::MakeTempFolder("edit-open-special");
    const std::string endless = folder + "/endless.xml";
    const std::string pipe = folder + "/pipe.xml";
    ASSERT_EQ(0, ::symlink("/dev/zero", endless.c_str()));
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    for (const std::string& path : {endless, pipe}) {
        corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
        g_pEditPage->OnOpen();
        EXPECT_EQ(LastMessage(), "\"" + path +
                                     "\" is not a plain file (it may be a device or a pipe). Nothing was read; the URL "
                                     "list is kept.");
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2) << path;
        EXPECT_FALSE(g_pCorvaleDoc->IsModified()) << path;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(EditPageTest, ASitemapFileOverTheLimitIsRefusedBeforeAnythingIsRead) {
    Fill(2);
    const std::string folder = corvale::test::MakeTempFolder("edit-open-large");
    const std::string huge = folder + "/huge.xml";
    // 2.3 GiB, sparse: the file costs no disk, and reading it would cost gigabytes.
    ASSERT_EQ(std::system(("truncate -s 2469606195 '" + huge + "'").c_str()), 0);
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, huge});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    g_pEditPage->OnOpen();
    EXPECT_EQ(LastMessage(), "\"" + huge +
                                 "\" is 2355 MB (2469606195 bytes), more than the 512 MB a site map file may have. "
                                 "Nothing was read; the URL list is kept.");
    EXPECT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://s.test/u0", "http://s.test/u1"}));
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());
    std::filesystem::remove_all(folder);
}

TEST_F(EditPageTest, AReadingThatStopsEarlyReplacesTheListOnlyWhenTheUserAccepts) {
    Fill(2);
    const std::string folder = corvale::test::MakeTempFolder("edit-open-part");
    const std::string map = folder + "/part.xml";
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<x>";
    sitemap_test::WriteFileBytes(map, "<urlset>\n<url><loc>http://r.test/a</loc></url>\n"
                                      "<url><loc>http://r.test/b</loc></url>\n<url><loc>http://r.test/c</loc>" +
                                          nested + "</url>\n<url><loc>http://r.test/d</loc></url>\n</urlset>\n");
    const std::string question = "Reading \"" + map + "\" stopped at line 4, where the text is no longer a site "
                                 "map the program can read: 2 URLs were read before it.\n\nReplace the URL list "
                                 "with these 2 URLs? No keeps the list as it is.";
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, map});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, {}});
    g_pEditPage->OnOpen();
    EXPECT_EQ(LastMessage(), question);
    EXPECT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://s.test/u0", "http://s.test/u1"}));
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());

    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, map});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, {}});
    g_pEditPage->OnOpen();
    EXPECT_EQ(LastMessage(), question);
    EXPECT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://r.test/a", "http://r.test/b"}));
    EXPECT_EQ(Grid().GetRowCount(), 3);
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    std::filesystem::remove_all(folder);
}

TEST_F(EditPageTest, OneUrlReadBeforeAStopIsCountedInTheSingular) {
    Fill(2);
    const std::string folder = corvale::test::MakeTempFolder("edit-open-one");
    const std::string map = folder + "/one.xml";
    std::string nested;
    for (int i = 0; i < 300; ++i)
        nested += "<x>";
    sitemap_test::WriteFileBytes(map, "<urlset>\n<url><loc>http://r.test/a</loc></url>\n<url><loc>http://r.test/c"
                                      "</loc>" + nested + "</url>\n</urlset>\n");
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, map});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, {}});
    g_pEditPage->OnOpen();
    EXPECT_EQ(LastMessage(), "Reading \"" + map + "\" stopped at line 3, where the text is no longer a site map the "
                             "program can read: 1 URL was read before it.\n\nReplace the URL list with this 1 URL? "
                             "No keeps the list as it is.");
    EXPECT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://s.test/u0", "http://s.test/u1"}));
    std::filesystem::remove_all(folder);
}

TEST_F(EditPageTest, ASitemapInUtf16OrUtf32IsRefusedAsNotUtf8) {
    Fill(2);
    const std::string folder = corvale::test::MakeTempFolder("edit-open-wide");
    const std::string xml = "<urlset><url><loc>http://w.test/a</loc></url></urlset>";
    auto widened = [&](std::size_t width, bool bigEndian, const std::string& mark) {
        std::string text = mark;
        for (char c : xml) {
            std::string unit(width, '\0');
            unit[bigEndian ? width - 1 : 0] = c;
            text += unit;
        }
        return text;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* form;
    } cases[] = {
        {"UTF-16 little-endian with its mark", widened(2, false, "\xFF\xFE"), "UTF-16"},
        {"UTF-16 big-endian without a mark", widened(2, true, ""), "UTF-16"},
        {"UTF-32 little-endian with its mark", widened(4, false, std::string("\xFF\xFE\0\0", 4)), "UTF-32"},
        {"UTF-32 big-endian without a mark", widened(4, true, ""), "UTF-32"},
    };
    for (const Case& c : cases) {
        const std::string map = folder + "/wide.xml";
        sitemap_test::WriteFileBytes(map, c.bytes);
        corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, map});
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
        g_pEditPage->OnOpen();
        EXPECT_EQ(LastMessage(), "\"" + map + "\" is not UTF-8 text: it is written in " + c.form +
                                     ", which the program does not read. Nothing was read; the URL list is kept.")
            << c.name;
        EXPECT_EQ(Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://s.test/u0", "http://s.test/u1"})) << c.name;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(EditPageTest, SaveToXmlRemovesTheTemporaryFileAKilledSaveLeft) {
    Fill(1);
    const std::string folder = corvale::test::MakeTempFolder("edit-save-leftover");
    const std::string path = folder + "/map.xml";
    sitemap_test::WriteFileBytes(path + ".saving", std::string(64 * 1024, 'x'));
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
    g_pEditPage->OnSave();
    EXPECT_EQ(sitemap_test::ReadFileBytes(path), std::string(g_pCorvaleDoc->BuildSitemapXml().GetString()));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"map.xml"}));
    std::filesystem::remove_all(folder);
}

TEST_F(EditPageTest, OpenAsksForAnExistingFileWithoutAnOverwritePrompt) {
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDCANCEL, {}});
    g_pEditPage->OnOpen();
    const auto& records = corvale::user::ModalRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().kind, ModalKind::FileDialog);
    EXPECT_TRUE(records.back().style & OFN_FILEMUSTEXIST);
    EXPECT_FALSE(records.back().style & OFN_OVERWRITEPROMPT);
}

TEST_F(EditPageTest, EnterAndEscapeChangeNothing) {
    Fill(1);
    g_pEditPage->SendMessage(WM_COMMAND, IDOK);
    g_pEditPage->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(::IsWindow(g_pEditPage->GetSafeHwnd()));
    EXPECT_TRUE(g_pEditPage->IsWindowVisible());
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 1);
}

TEST_F(EditPageTest, BackToTheCrawlTabShowsTheEditedUrl) {
    Fill(1);
    Grid().SetItemText(1, 0, "http://s.test/renamed");
    g_pCorvaleView->ChooseTab(CCorvaleView::kCrawlTab);
    EXPECT_NE(g_pCrawlPage->GetSitemapText().Find("<loc>http://s.test/renamed</loc>"), -1);
    g_pCorvaleView->ChooseTab(CCorvaleView::kHelpTab);
    EXPECT_NE(g_pCrawlPage->GetSitemapText().Find("renamed"), -1) << "other tabs leave the text";
}

// The tab control tells the view of a click after it has changed the current tab: the
// page the user comes to is the one refreshed.
TEST_F(EditPageTest, AClickOnTheCrawlTabShowsTheUrlEditedInTheGrid) {
    Fill(1);
    // The user picks the URL's cell (a click on the cell beside it and Left: a click on the
    // focus cell would open its editor on the old text), then types the new URL over it.
    CRect cell;
    ASSERT_TRUE(Grid().GetCellRect(1, 1, &cell));
    corvale::user::ClickAt(Grid().GetSafeHwnd(), cell.CenterPoint());
    corvale::user::PressKey(VK_LEFT);
    corvale::user::PumpPending();
    corvale::user::TypeText("http://s.test/renamed");
    corvale::user::PressKey(VK_RETURN);
    corvale::user::PumpPending();
    ASSERT_EQ(std::string(Grid().GetItemText(1, 0)), "http://s.test/renamed") << "edited in place";
    ClickTab(CCorvaleView::kCrawlTab);
    EXPECT_NE(g_pCrawlPage->GetSitemapText().Find("<loc>http://s.test/renamed</loc>"), -1);
    EXPECT_EQ(g_pCrawlPage->GetSitemapText().Find("/u0<"), -1) << "the old URL is gone from the text";
    EXPECT_TRUE(g_pCorvaleDoc->IsModified()) << "the edit is still to be saved";
    ClickTab(CCorvaleView::kEditTab);
    EXPECT_NE(g_pCrawlPage->GetSitemapText().Find("renamed"), -1) << "leaving the crawl tab leaves its text";
}

// With the selection switched on, the dialog comes when the user goes to the crawl tab,
// never when they go to the edit or help tab.
TEST_F(EditPageTest, TheUrlSelectionComesOnlyOnTheWayToTheCrawlTab) {
    m_app->m_SitemapDefaults.m_bShowSelDlg = 1;
    Fill(2);
    corvale::user::ResetAnswers();
    // An answer stays queued, so that a dialog that comes is answered rather than waited on.
    const auto keepOneAnswer = [] {
        if (!corvale::user::HasAnswers(ModalKind::Dialog))
            corvale::user::QueueAnswer(ModalKind::Dialog, {IDOK, ""});
    };
    const struct {
        int tab;
        int dialogsAfter;
    } clicks[] = {
        {CCorvaleView::kCrawlTab, 1}, {CCorvaleView::kEditTab, 1}, {CCorvaleView::kHelpTab, 1},
        {CCorvaleView::kEditTab, 1},  {CCorvaleView::kCrawlTab, 2},
    };
    for (const auto& click : clicks) {
        keepOneAnswer();
        ClickTab(click.tab);
        EXPECT_EQ(SelectionDialogs(), click.dialogsAfter) << "after the click on tab " << click.tab;
    }
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2) << "the dialog's OK keeps every ticked URL";
}

TEST_F(EditPageTest, DuringACrawlEveryButtonIsOffAndTheHandlersRefuse) {
    Fill(2);
    {
        CSiteCrawler::RunningScope running;
        g_pEditPage->UpdateButtons();
        for (CWnd* pButton : {&g_pEditPage->m_btnAdd, &g_pEditPage->m_btnDelete, &g_pEditPage->m_btnOpen,
                              &g_pEditPage->m_btnPaste})
            EXPECT_FALSE(Enabled(*pButton)) << pButton->GetDlgCtrlID();
        SelectRows(1, 2);
        g_pEditPage->OnDelete();
        g_pEditPage->OnDeleteAll();
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2);
        EXPECT_TRUE(corvale::user::ModalRecords().empty());
    }
    g_pEditPage->UpdateButtons();
    EXPECT_TRUE(Enabled(g_pEditPage->m_btnAdd));
}

}  // namespace

namespace {

// The sitemap file dialogs get their types in the system's form: each description and
// pattern ended by a NUL, the list ended by a second NUL inside the text, so a dialog
// reading it never runs past its end.
TEST(XmlFileFilterTest, DescriptionPatternPairsEndedByTwoNuls) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < sizeof kXmlFileFilter && kXmlFileFilter[at] != '\0') {
        const std::string part(kXmlFileFilter + at);
        parts.push_back(part);
        at += part.size() + 1;
    }
    ASSERT_LT(at, sizeof kXmlFileFilter) << "no closing NUL inside the text";
    EXPECT_EQ(parts, (std::vector<std::string>{"XML files (*.xml)", "*.xml", "All files (*.*)", "*.*"}));
}

}  // namespace
