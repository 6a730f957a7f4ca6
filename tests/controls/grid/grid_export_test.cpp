/*
 * Checks the export helpers. ExportGridToHtml and ExportGridToCsv write a grid's texts to a file
 * and can open the result, and SelectGridRow moves focus and selection to a data row. Around each
 * test the fixture routes launch requests into m_launches and resets the scripted modal answers,
 * so QueueAnswer can answer a save dialog and the dialog's record can be read back. HTML output is
 * parsed with gumbo to confirm that cell texts arrive as text. CSV is checked by substring and,
 * when GRID_TEST_PYTHON is defined, through Python's csv reader.
 */
#include <gtest/gtest.h>

#include <gumbo.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_export.h"
#include "platform/shell/launcher.h"
#include "platform/user/test_answers.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

using corvale::grid_testing::GridTest;
using namespace corvale::user;

// Holds markup, an ampersand and both quote characters, which both exports must keep as literal
// text.
constexpr const char* kHostile = "<script>alert(1)</script>&\"'";

class GridExportTest : public GridTest {
  protected:
    void SetUp() override {
        GridTest::SetUp();
        // Launch requests are recorded in m_launches; TearDown unsets the recorder before the base
        // teardown.
        corvale::shell::SetLauncherRecorder(&m_launches);
        ResetAnswers();
    }
    void TearDown() override {
        corvale::shell::SetLauncherRecorder(nullptr);
        ResetAnswers();
        GridTest::TearDown();
    }
    // GetTempPathA returns the folder with a trailing backslash, so the name is appended directly.
    std::string TempPath(const char* name) {
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        return std::string(folder) + name;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Four rows of three columns built over FillTexts' positional texts. Row 0 is the header, and
    // the data rows hold the hostile text, an empty cell, a formula, a field with a comma, quotes
    // and a line break, and a negative number.
    std::unique_ptr<CGridCtrl> TableGrid() {
        auto grid = MakeGrid(4, 3);
        FillTexts(*grid);
        grid->SetItemText(0, 0, "URL");
        grid->SetItemText(1, 0, kHostile);
        grid->SetItemText(2, 1, "");
        grid->SetItemText(2, 2, "=SUM(A1:A2)");
        grid->SetItemText(3, 1, "a, \"quoted\"\r\nsecond line");
        grid->SetItemText(3, 2, "-12.5");
        return grid;
    }
    corvale::shell::LaunchRecorder m_launches;
};

// The texts of every element of a given tag, in document order.
void CollectTexts(const GumboNode* node, GumboTag tag, std::vector<std::string>& out, int& scripts) {
    // Non-element nodes end the walk. Script elements are counted on every call, so with three
    // walks one script element would add three.
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    if (node->v.element.tag == GUMBO_TAG_SCRIPT)
        scripts++;
    const GumboVector& children = node->v.element.children;
    // Only direct text children are joined, so text inside tags nested in a matching element is
    // left out.
    if (node->v.element.tag == tag) {
        std::string text;
        for (unsigned i = 0; i < children.length; i++) {
            const GumboNode* child = static_cast<const GumboNode*>(children.data[i]);
            if (child->type == GUMBO_NODE_TEXT)
                text += child->v.text.text;
        }
        out.push_back(text);
    }
    for (unsigned i = 0; i < children.length; i++)
        CollectTexts(static_cast<const GumboNode*>(children.data[i]), tag, out, scripts);
}

TEST_F(GridExportTest, HtmlReportHoldsTheTextsAsTextAndDeclaresUtf8) {
    auto grid = TableGrid();
    std::string path = TempPath("grid_report.html");
    ExportGridToHtml(path.c_str(), "Site <map>", grid.get(), nullptr, TRUE);
    std::string html = ReadFile(path);
    EXPECT_NE(std::string::npos, html.find("<meta charset=\"utf-8\">"));
    GumboOutput* output = gumbo_parse(html.c_str());
    std::vector<std::string> cells, headings, titles;
    int scripts = 0;
    CollectTexts(output->root, GUMBO_TAG_TD, cells, scripts);
    CollectTexts(output->root, GUMBO_TAG_TH, headings, scripts);
    CollectTexts(output->root, GUMBO_TAG_H3, titles, scripts);
    // The vectors hold their own string copies, so the parse tree can be freed before the checks.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    EXPECT_EQ(0, scripts) << "no script element";
    // Three data rows times three columns give nine td cells. cells[0] is row 1's first column,
    // the hostile text, and cells[4] is (2,1), which TableGrid emptied and the report fills with
    // underscores.
    ASSERT_EQ(9u, cells.size());
    EXPECT_EQ(kHostile, cells[0]);
    EXPECT_EQ("___________", cells[4]) << "an empty cell";
    // There are four th elements with URL second, the title keeps its angle brackets as text, and
    // the single launch has the report path as its last argument.
    ASSERT_EQ(4u, headings.size());
    EXPECT_EQ("URL", headings[1]);
    ASSERT_EQ(1u, titles.size());
    EXPECT_EQ("Site <map>", titles[0]);
    ASSERT_EQ(1u, m_launches.launches.size());
    const std::vector<std::string>& argv = m_launches.launches[0].argv;
    ASSERT_GE(argv.size(), 2u);
    EXPECT_EQ(path, argv.back()) << "the file is one argument";
}

TEST_F(GridExportTest, AHeaderOnlyGridGivesEmpty) {
    auto grid = MakeGrid(1, 3);
    std::string html = TempPath("grid_empty.html");
    ExportGridToHtml(html.c_str(), "t", grid.get(), nullptr, FALSE);
    // A grid with only a header row produces exactly this text, with CRLF after the charset line,
    // and its CSV holds just the word Empty.
    EXPECT_EQ("<meta charset=\"utf-8\">\r\n<center><h3>t</h3><p>Empty</center>", ReadFile(html));
    EXPECT_TRUE(m_launches.launches.empty()) << "not opened when not asked";
    std::string csv = TempPath("grid_empty.csv");
    ExportGridToCsv(csv.c_str(), grid.get());
    EXPECT_EQ("Empty", ReadFile(csv));
}

TEST_F(GridExportTest, TheProgressBarFollowsTheRows) {
    auto grid = TableGrid();
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD, CRect(0, 400, 200, 420), &m_parentWnd, 77));
    progress.SetRange(0, 100);
    ExportGridToHtml(TempPath("grid_progress.html").c_str(), "t", grid.get(), &progress, FALSE);
    CString text;
    progress.GetWindowText(text);
    EXPECT_STREQ("Done", text);
    // With four rows on a 0..100 range, the last row index 3 leaves the bar at 3 x 100 / 4 = 75;
    // after that the bar reads Done and is hidden.
    EXPECT_EQ(75, progress.GetPos()) << "the last row: 3 x 100 / 4";
    EXPECT_FALSE(progress.IsWindowVisible());
}

TEST_F(GridExportTest, CsvQuotesFieldsAndKeepsFormulasAsText) {
    auto grid = TableGrid();
    std::string path = TempPath("grid_table.csv");
    ExportGridToCsv(path.c_str(), grid.get());
    std::string csv = ReadFile(path);
    // An empty line follows the header. The formula gains a leading apostrophe so it is taken as
    // text, while -12.5 passes through unchanged.
    EXPECT_EQ(0u, csv.find("URL,r0c1,r0c2\r\n\r\n")) << "the header and an empty line";
    EXPECT_NE(std::string::npos, csv.find(",'=SUM(A1:A2)\r\n"));
    EXPECT_NE(std::string::npos, csv.find(",-12.5\r\n")) << "a plain number stays a number";
    ASSERT_EQ(1u, m_launches.launches.size());
    EXPECT_EQ(path, m_launches.launches[0].argv.back());
#ifdef GRID_TEST_PYTHON
    // Python's reader gives back every cell.
    std::string out = TempPath("grid_table.txt");
    // The script parses the CSV with csv.reader, then joins rows with the ASCII record separator
    // and fields with the unit separator, neither of which appears in the cell texts.
    std::string script = TempPath("grid_read.py");
    std::ofstream(script) << "import csv,sys\n"
                             "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                             "open(sys.argv[2],'w',encoding='utf-8',newline='').write("
                             "'\\x1e'.join('\\x1f'.join(r) for r in rows))\n";
    // Each path is wrapped in single quotes so it stays one argument if it contains spaces.
    std::string command = std::string(GRID_TEST_PYTHON) + " '" + script + "' '" + path + "' '" + out + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::vector<std::vector<std::string>> rows;
    std::stringstream all(ReadFile(out));
    std::string row;
    while (std::getline(all, row, '\x1e')) {
        std::vector<std::string> fields;
        std::stringstream cells(row);
        std::string field;
        while (std::getline(cells, field, '\x1f'))
            fields.push_back(field);
        // getline drops a trailing empty field, so a row that ends in a separator gets that field
        // back here.
        if (!row.empty() && row.back() == '\x1f')
            fields.push_back("");
        rows.push_back(fields);
    }
    // The reader must give back the hostile text, the empty cell, the prefixed formula and the
    // multi-line quoted field exactly.
    ASSERT_EQ(5u, rows.size()) << "header, empty line and three rows";
    EXPECT_EQ(kHostile, rows[2][0]);
    EXPECT_EQ("", rows[3][1]);
    EXPECT_EQ("'=SUM(A1:A2)", rows[3][2]);
    EXPECT_EQ("a, \"quoted\"\r\nsecond line", rows[4][1]);
#endif
}

TEST_F(GridExportTest, AnEmptyNameAsksThroughASaveDialogThatOnlyPromptsBeforeOverwriting) {
    auto grid = TableGrid();
    std::string chosen = TempPath("chosen");
    // The scripted answer picks a path without an extension. The record must show a Save As dialog
    // that prompts before overwriting and allows one file, and the written file gains .csv.
    QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDOK, chosen});
    ExportGridToCsv("", grid.get());
    ASSERT_FALSE(ModalRecords().empty());
    const ModalRecord& record = ModalRecords().back();
    EXPECT_EQ(ModalKind::FileDialog, record.kind);
    EXPECT_EQ("Save As", record.caption) << "a save dialog";
    EXPECT_TRUE(record.style & OFN_OVERWRITEPROMPT);
    EXPECT_FALSE(record.style & OFN_ALLOWMULTISELECT);
    EXPECT_FALSE(ReadFile(chosen + ".csv").empty()) << "the default extension is csv";

    // The launch list is cleared first so that only this cancelled call is checked; it must launch
    // nothing.
    QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDCANCEL, ""});
    m_launches.launches.clear();
    ExportGridToCsv("", grid.get());
    EXPECT_TRUE(m_launches.launches.empty()) << "a cancelled question does nothing";
}

TEST_F(GridExportTest, SelectGridRowClampsToTheDataRows) {
    auto grid = MakeGrid(6, 3, 2, 0);
    // With two fixed rows among six, row 40 clamps to the last row 5 and row 0 to the first data
    // row 2. Each call focuses column 0, selects the row and drops the earlier selection.
    SelectGridRow(40, grid.get());
    EXPECT_EQ(CCellID(5, 0), grid->GetFocusCell());
    EXPECT_TRUE(grid->IsCellSelected(5, 2));
    SelectGridRow(0, grid.get());
    EXPECT_EQ(CCellID(2, 0), grid->GetFocusCell()) << "inside the fixed rows: the first data row";
    EXPECT_TRUE(grid->IsCellSelected(2, 1));
    EXPECT_FALSE(grid->IsCellSelected(5, 2));
    auto empty = MakeGrid(2, 3, 2, 0);
    // A grid made only of fixed rows has no data row, so the focus stays invalid.
    SelectGridRow(1, empty.get());
    EXPECT_FALSE(empty->GetFocusCell().IsValid()) << "no data rows, nothing to select";
}

} // namespace
