// Printing from a view onto the PDF printer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/test_answers.h"

namespace {

// Before DoPreparePrinting runs the dialog, OnPreparePrinting writes the page count, copies and
// collation into the dialog record, so a test sets these members first.
class CPagedView : public CView {
public:
    UINT pages = 2;
    WORD copies = 1;
    bool collate = false;
    std::vector<UINT> printed;
    // Starts true and is ANDed on every page, so a single page with an empty m_rectDraw or a DC
    // that is not printing leaves it false.
    bool rectWasSet = true;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        pInfo->SetMaxPage(pages);
        pInfo->m_pPD->m_pd.nCopies = copies;
        if (collate)
            pInfo->m_pPD->m_pd.Flags |= PD_COLLATE;
        return DoPreparePrinting(pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        printed.push_back(pInfo->m_nCurPage);
        rectWasSet = rectWasSet && pInfo->m_rectDraw.Width() > 0 && pInfo->m_rectDraw.Height() > 0 && pDC->IsPrinting();
    }
    void OnDraw(CDC*) override {}
    using CView::OnFilePrint;
};

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        m_folder = std::filesystem::temp_directory_path() / ("mfc-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
        m_view = new CPagedView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &m_host, 1));
    }
    void TearDown() override {
        m_host.DestroyWindow();
        std::filesystem::remove_all(m_folder);
        corvale::user::ResetAnswers();
    }
    // Counts only .pdf entries directly in the folder.
    int PdfFiles() {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            count += entry.path().extension() == ".pdf";
        return count;
    }
    std::filesystem::path m_folder;
    CWnd m_host;
    CPagedView* m_view = nullptr;
};

TEST_F(PrintTest, EveryPageOfTheRangeIsPrintedIntoOneDocument) {
    // The queued answer presses OK on the Print dialog with the fixture's folder as the output
    // place.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PrintDialog, {IDOK, m_folder.string()});
    m_view->OnFilePrint();
    // The range defaults to every page, so the two pages are printed.
    EXPECT_EQ(m_view->printed, (std::vector<UINT>{1, 2}));
    EXPECT_TRUE(m_view->rectWasSet);
    // Both pages go into a single PDF file.
    EXPECT_EQ(PdfFiles(), 1);
}

TEST_F(PrintTest, CopiesRepeatTheRangeWhenCollatedAndEachPageWhenNot) {
    struct Case {
        bool collate;
        std::vector<UINT> pages;
    };
    // Three copies of two pages: collated repeats the whole range three times (1,2,1,2,1,2), while
    // uncollated repeats each page three times before the next (1,1,1,2,2,2).
    const Case cases[] = {{true, {1, 2, 1, 2, 1, 2}}, {false, {1, 1, 1, 2, 2, 2}}};
    for (const Case& c : cases) {
        // The same view serves both cases, so its record is emptied before each print.
        m_view->printed.clear();
        m_view->copies = 3;
        m_view->collate = c.collate;
        corvale::user::QueueAnswer(corvale::user::ModalKind::PrintDialog, {IDOK, m_folder.string()});
        m_view->OnFilePrint();
        EXPECT_EQ(m_view->printed, c.pages) << "collate " << c.collate;
    }
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothing) {
    // Cancel means neither OnPrint nor a file.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PrintDialog, {IDCANCEL, ""});
    m_view->OnFilePrint();
    EXPECT_TRUE(m_view->printed.empty());
    EXPECT_EQ(PdfFiles(), 0);
}

}  // namespace
