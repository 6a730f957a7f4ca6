// A site of 100,000 and of 1,000,000 generated URLs through the steps a crawl ends with
// and those a user then takes, in the program itself (headless): the filter pass, the
// sort, the sitemap text, the grid's fill, selecting half the rows, Delete, Add one, Set
// Priority on a selection, and the ".qxm" save and open. Both sizes run in turn in each
// repetition. The summary gives each step's time at both sizes and how it grew (n log n
// is 12x from the smaller to the larger): as the ratio of the medians, and as the median
// of each repetition's own ratio, which the machine's speed, changing from one
// repetition to the next on a shared host, moves less. Then the save beside one write of the same bytes
// with the same flush, and the open beside one read() of the file into a fresh buffer:
// memory the process has never touched, as when the program starts with a file to open.
// A read() into a buffer the heap recycles from the list just freed is printed beside
// it; that memory is already mapped and costs no page faults, so it is not the floor.
// Beside each step's time stands the longest stretch the step left the window without a
// pass through its message queue (no painting, no input): the window answers when every
// stretch is short.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "afxwin.h"
#include "foundation/message_pump.h"
#include "foundation/text_files.h"
#include "framework/windows/input_dlgs.h"
#include "platform/registry/registry_store.h"
#include "platform/user/queue_stretch.h"
#include "platform/user/test_answers.h"
#include "resources/resource.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/sitemap_reader.h"
#include "tests/platform/mfc/modal_driver.h"
#include "tests/e2e/program_end.h"
#include "tests/support/temp_home.h"
#include "bench/crawled_urls.h"
#include "bench/program_heap.h"
#include "bench/spread.h"

namespace {

constexpr int kSizes[] = {100000, 1000000};
// Seven rather than five: the medians of the smaller list's short steps move with the
// machine's other load, and the growth is read from them.
constexpr int kDefaultRepetitions = 7;
// CORVALE_BENCH_REPETITIONS asks for fewer (or more), for a quick look.
int Repetitions() {
    const char* text = std::getenv("CORVALE_BENCH_REPETITIONS");
    const int asked = text != nullptr ? std::atoi(text) : 0;
    return asked > 0 ? asked : kDefaultRepetitions;
}
const int kRepetitions = Repetitions();
// One URL in fifty holds a word of the program's filter list.
constexpr int kFilteredShare = 50;

using Clock = std::chrono::steady_clock;
using corvale::mfc::testing::ModalDriver;
using corvale::mfc::testing::Press;

// Milliseconds of each step, per size, one value per repetition; the same for the
// longest stretch without a pass through the message queue.
std::map<int, std::map<std::string, std::vector<double>>> g_results;
std::map<int, std::map<std::string, std::vector<double>>> g_stretches;
double g_lastStretchMs = 0;
std::vector<std::string> g_steps;

void Record(int size, const std::string& step, double ms) {
    if (std::find(g_steps.begin(), g_steps.end(), step) == g_steps.end())
        g_steps.push_back(step);
    g_results[size][step].push_back(ms);
    g_stretches[size][step].push_back(g_lastStretchMs);
}

double Time(const std::function<void()>& step) {
    corvale::user::ResetLongestQueueStretch();
    const auto begin = Clock::now();
    step();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    g_lastStretchMs = corvale::user::LongestQueueStretchMs();
    return ms;
}

// A click on the grid's header cell of `column`, as the mouse gives it.
void ClickHeader(CGridCtrl& grid, int column) {
    CRect cell;
    if (!grid.GetCellRect(0, column, &cell))
        return;
    const LPARAM at = MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    grid.SendMessage(WM_LBUTTONUP, 0, at);
}

void SeedProfile(const char* section, const char* key, int value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileInt(section, key, value);
}


void PumpBetweenSteps() { PumpMessages(); }

double WriteAndFlush(const std::string& path, std::size_t bytes) {
    std::vector<char> data(bytes, 'x');
    return Time([&] {
        const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        if (fd < 0)
            return;
        if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) || ::fsync(fd) != 0)
            std::fprintf(stderr, "the raw write failed\n");
        ::close(fd);
    });
}

bool ReadWhole(const std::string& path, char* buffer, std::size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool read = ::read(fd, buffer, size) == static_cast<ssize_t>(size);
    ::close(fd);
    benchmark::DoNotOptimize(buffer);
    return read;
}

// The floor of the open: a new anonymous mapping, advised onto huge pages exactly when
// the heap advises its own fresh memory, so that both sides get their memory the same
// way; mapping it is part of the time, giving it back is not.
double ReadIntoFreshMapping(const std::string& path) {
    const std::size_t size = static_cast<std::size_t>(std::filesystem::file_size(path));
    void* mapping = MAP_FAILED;
    const double ms = Time([&] {
        mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            return;
        if (bench::HeapAdvisesHugePages())
            ::madvise(mapping, size, MADV_HUGEPAGE);
        if (!ReadWhole(path, static_cast<char*>(mapping), size))
            std::fprintf(stderr, "the raw read failed\n");
    });
    if (mapping != MAP_FAILED)
        ::munmap(mapping, size);
    return ms;
}

// The same read into a buffer from the heap, which since the list was freed hands back
// memory that is already mapped.
double ReadIntoRecycledHeap(const std::string& path) {
    const std::size_t size = static_cast<std::size_t>(std::filesystem::file_size(path));
    return Time([&] {
        std::unique_ptr<char[]> buffer(new char[size]);
        if (!ReadWhole(path, buffer.get(), size))
            std::fprintf(stderr, "the raw read failed\n");
    });
}

// One pass of every step over a document of `count` URLs.
void RunSteps(const CCorvaleApp& app, int count, const std::string& folder) {
    CCorvaleDoc& doc = *g_pCorvaleDoc;
    CDlgPageEditXML& page = *g_pEditPage;
    CGridCtrl& grid = page.m_Grid;
    // A fresh home may hold no filter list: the pass then gets a few words of its own.
    CStringArray words;
    words.Copy(app.m_arrFilterWords);
    if (words.IsEmpty())
        for (const char* word : {"login", "logout", "cart/", "print=", "sessionid"})
            words.Add(word);
    doc.DeleteAllLinks();
    page.RefreshGrid();
    bench::AddCrawledUrls(doc, count, &words, kFilteredShare);

    Record(count, "filter", Time([&] {
               doc.RemoveLinksIf(
                   [&](const CLinkEntry& entry) {
                       for (INT_PTR w = 0; w < words.GetSize(); ++w)
                           if (entry.m_sUrl.Find(words[w]) >= 0)
                               return true;
                       return false;
                   },
                   PumpBetweenSteps);
           }));
    Record(count, "sort", Time([&] { doc.SortLinksByUrl(PumpBetweenSteps); }));
    CString text;
    // As the program builds and reads it: serving the window between steps.
    Record(count, "sitemap text", Time([&] { text = doc.BuildSitemapXml(PumpBetweenSteps); }));
    // The crawl page's editor takes the text at the end of a crawl and lets it go when
    // the next crawl starts.
    Record(count, "editor text", Time([&] { g_pCrawlPage->SetSitemapText(text); }));
    Record(count, "editor clear", Time([&] { g_pCrawlPage->SetSitemapText(""); }));
    INT_PTR read = 0;
    Record(count, "sitemap read", Time([&] {
               CSitemapReading reading(text, [] { return PumpMessages() != 0; });
               read = reading.GetCount();
               // As the program lets go of records it does not take.
               reading.DeleteRecords(PumpBetweenSteps);
           }));
    if (read != doc.m_arrLinks.GetSize())
        std::fprintf(stderr, "the sitemap read gave %d of %d records\n", static_cast<int>(read),
                     static_cast<int>(doc.m_arrLinks.GetSize()));
    Record(count, "grid fill", Time([&] { page.RefreshGrid(); }));
    // The edit page's Paste: read the text, replace the list, refill the grid.
    CopyTextToClipboard(text);
    Record(count, "paste sitemap", Time([&] { page.OnPaste(); }));
    ::OpenClipboard(nullptr);
    ::EmptyClipboard();
    ::CloseClipboard();
    // Open from XML: read the file, then as Paste.
    const std::string xmlPath = folder + "/site.xml";
    {
        CFile xml(xmlPath.c_str(), CFile::modeCreate | CFile::modeWrite);
        xml.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    }
    text.Empty();
    corvale::user::QueueAnswer(corvale::user::ModalKind::FileDialog, {IDOK, xmlPath});
    Record(count, "open xml", Time([&] { page.OnOpen(); }));
    std::filesystem::remove(xmlPath);
    if (doc.m_arrLinks.GetSize() != read)
        std::fprintf(stderr, "the sitemap pasted and opened gave %d of %d records\n",
                     static_cast<int>(doc.m_arrLinks.GetSize()), static_cast<int>(read));
    // The grid's own sorts: a click on the URL column's header, then a second one.
    Record(count, "header sort", Time([&] { ClickHeader(grid, 1); }));
    Record(count, "header sort 2", Time([&] { ClickHeader(grid, 1); }));
    const int rows = grid.GetRowCount() - 1;
    Record(count, "select half", Time([&] { grid.SetSelectedRange(1, 0, rows / 2, grid.GetColumnCount() - 1, TRUE); }));
    Record(count, "delete", Time([&] { page.OnDelete(); }));

    ModalDriver driver;
    driver.WhenOpen("Add URLs to Site Map", [](HWND dialog) {
        ::SetDlgItemText(dialog, IDC_URL, "https://www.example.org/added");
        Press(dialog, IDOK);
    });
    Record(count, "add one", Time([&] { page.OnAdd(); }));
    grid.SetSelectedRange(1, 0, (grid.GetRowCount() - 1) / 2, grid.GetColumnCount() - 1, TRUE);
    driver.WhenOpen("Set Priority For selected Item(s)", [](HWND dialog) {
        ::SetDlgItemText(dialog, IDC_INPUT_STRING, "0.8");
        Press(dialog, IDOK);
    });
    Record(count, "set priority", Time([&] { page.OnSetPriority(); }));
    if (!driver.Ran())
        std::fprintf(stderr, "a dialog was not answered\n");

    const std::string path = folder + "/site.qxm";
    Record(count, "save", Time([&] { doc.OnSaveDocument(path.c_str()); }));
    const std::size_t bytes = static_cast<std::size_t>(std::filesystem::file_size(path));
    Record(count, "write+fsync", WriteAndFlush(folder + "/raw.bin", bytes));
    const INT_PTR saved = doc.m_arrLinks.GetSize();
    doc.DeleteAllLinks();
    Record(count, "open", Time([&] {
               CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
               CArchive ar(&file, CArchive::load);
               doc.Serialize(ar);
           }));
    Record(count, "read() recycled", ReadIntoRecycledHeap(path));
    Record(count, "read()", ReadIntoFreshMapping(path));
    if (doc.m_arrLinks.GetSize() != saved)
        std::fprintf(stderr, "the open read %d of %d records\n", static_cast<int>(doc.m_arrLinks.GetSize()),
                     static_cast<int>(saved));
    doc.DeleteAllLinks();
    page.RefreshGrid();
    doc.SetModifiedFlag(FALSE);
}

void BM_LargeSite(benchmark::State& state) {
    corvale::test::TempHome home;
    SeedProfile("Tip", "StartUp", 1);
    // Off-screen: the program starts on the headless display.
    setenv("CORVALE_DISPLAY", "headless", 1);
    auto app = std::make_unique<CCorvaleApp>();
    static char name[] = "corvale";
    char* argv[] = {name};
    if (!AfxWinInit(1, argv) || !app->InitInstance() || !g_pEditPage || !g_pCorvaleView) {
        state.SkipWithError("the program did not start");
        return;
    }
    g_pCorvaleView->ChooseTab(CCorvaleView::kEditTab);
    const std::string folder = corvale::test::MakeTempFolder("corvale-bench-large-site");
    for (auto _ : state) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition)
            for (int count : kSizes)
                RunSteps(*app, count, folder);
    }
    corvale::test::EndProgram(app);
    corvale::registry::RegistryStore::Instance().Forget();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LargeSite)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

using bench::Median;
using bench::Spread;

// Each repetition's ratio of two steps at one size, as min/median/max.
std::string RatioSpread(int size, const std::string& step, const std::string& floor) {
    const auto& a = g_results[size][step];
    const auto& b = g_results[size][floor];
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ratios.push_back(b[i] > 0 ? a[i] / b[i] : 0);
    char text[96];
    if (ratios.empty())
        return "-";
    std::snprintf(text, sizeof text, "%.2f/%.2f/%.2f", *std::min_element(ratios.begin(), ratios.end()),
                  Median(ratios), *std::max_element(ratios.begin(), ratios.end()));
    return text;
}

void PrintSummary() {
    const int small = kSizes[0], large = kSizes[1];
    const double nLogN = (large * std::log(large)) / (small * std::log(small));
    std::printf("\nms min/median/max of %d repetitions; growth is the ratio of the medians, paired the median\n"
                "of each repetition's own ratio, whose two sizes ran seconds apart (n log n: %.1f)\n",
                kRepetitions, nLogN);
    std::printf("%-16s %24s %24s %8s %8s\n", "step", "100k URLs", "1M URLs", "growth", "paired");
    for (const std::string& step : g_steps) {
        const auto& smaller = g_results[small][step];
        const auto& larger = g_results[large][step];
        const double a = Median(smaller);
        const double b = Median(larger);
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(smaller.size(), larger.size()); ++i)
            if (smaller[i] > 0)
                ratios.push_back(larger[i] / smaller[i]);
        std::printf("%-16s %24s %24s %8.1f %8.1f\n", step.c_str(), Spread(smaller).c_str(), Spread(larger).c_str(),
                    a > 0 ? b / a : 0, ratios.empty() ? 0 : Median(ratios));
    }
    std::printf("\nlongest stretch without a pass through the message queue, ms min/median/max\n");
    std::printf("%-16s %24s %24s\n", "step", "100k URLs", "1M URLs");
    double worst = 0;
    std::string worstStep;
    for (const std::string& step : g_steps) {
        const auto& smaller = g_stretches[small][step];
        const auto& larger = g_stretches[large][step];
        // The floors are the system's calls, not the program's steps.
        if (step == "write+fsync" || step.rfind("read()", 0) == 0)
            continue;
        std::printf("%-16s %24s %24s\n", step.c_str(), Spread(smaller).c_str(), Spread(larger).c_str());
        if (!larger.empty() && Median(larger) > worst) {
            worst = Median(larger);
            worstStep = step;
        }
    }
    std::printf("worst median stretch at %d URLs: %.0f ms (%s)\n\n", large, worst, worstStep.c_str());
    for (int size : kSizes)
        std::printf("at %7d URLs: save / write+fsync %s, open / read() %s\n", size,
                    RatioSpread(size, "save", "write+fsync").c_str(), RatioSpread(size, "open", "read()").c_str());
    std::printf("read() into fresh memory%s; beside a read() into recycled heap (not the floor):\n",
                bench::HeapAdvisesHugePages() ? " advised onto huge pages, as the heap's" : "");
    for (int size : kSizes)
        std::printf("at %7d URLs: open / read() recycled %s\n", size,
                    RatioSpread(size, "open", "read() recycled").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    bench::RunWithTheProgramsHeap(argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    PrintSummary();
    return 0;
}
