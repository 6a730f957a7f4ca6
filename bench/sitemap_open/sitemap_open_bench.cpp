// Open from XML of a sitemap file of many short url elements (5,000,000 by default,
// CORVALE_BENCH_URLS asks for another count), in the program itself (headless): the
// edit page's Open, from the file dialog's answer to the filled grid. It reports the
// time, the process's peak memory over what it held before, that peak per URL read and
// per byte of the file, and the longest stretch the window went without a pass through
// its message queue. One run: a second would start on the first one's heap.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "afxwin.h"
#include "platform/registry/registry_store.h"
#include "platform/user/queue_stretch.h"
#include "platform/user/test_answers.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "tests/e2e/program_end.h"
#include "tests/support/temp_home.h"
#include "bench/program_heap.h"

namespace {

constexpr long kDefaultUrls = 5000000;

long UrlCount() {
    const char* text = std::getenv("CORVALE_BENCH_URLS");
    const long asked = text != nullptr ? std::atol(text) : 0;
    return asked > 0 ? asked : kDefaultUrls;
}

// The peak of the process's resident memory so far, in bytes.
double PeakResidentBytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// A sitemap of `count` url elements holding only a short address each, one a line, as
// a generator that writes the least gives it: about 44 bytes a URL.
std::uintmax_t WriteShortSitemap(const std::string& path, long count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (long i = 0; i < count; ++i)
        out << "<url><loc>http://s.test/p" << i << "</loc></url>\n";
    out << "</urlset>\n";
    out.close();
    return std::filesystem::file_size(path);
}

void SeedProfile(const char* section, const char* key, int value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileInt(section, key, value);
}

}  // namespace

int main(int, char** argv) {
    bench::RunWithTheProgramsHeap(argv);
    const long count = UrlCount();
    corvale::test::TempHome home;
    const std::string folder = corvale::test::MakeTempFolder("corvale-bench-sitemap-open");
    const std::string path = folder + "/site.xml";
    const std::uintmax_t bytes = WriteShortSitemap(path, count);

    SeedProfile("Tip", "StartUp", 1);
    // Off-screen: the program starts on the headless display.
    setenv("CORVALE_DISPLAY", "headless", 1);
    auto app = std::make_unique<CCorvaleApp>();
    static char name[] = "corvale";
    char* args[] = {name};
    if (!AfxWinInit(1, args) || !app->InitInstance() || !g_pEditPage || !g_pCorvaleView) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    g_pCorvaleView->ChooseTab(CCorvaleView::kEditTab);
    const double before = PeakResidentBytes();

    corvale::user::QueueAnswer(corvale::user::ModalKind::FileDialog, {IDOK, path});
    corvale::user::ResetLongestQueueStretch();
    const auto begin = std::chrono::steady_clock::now();
    g_pEditPage->OnOpen();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double stretchMs = corvale::user::LongestQueueStretchMs();
    const double peak = PeakResidentBytes();
    const INT_PTR read = g_pCorvaleDoc->m_arrLinks.GetSize();

    std::printf("file: %ld url elements, %.1f MB\n", count, static_cast<double>(bytes) / 1e6);
    std::printf("open: %.2f s, %ld URLs read, longest stretch without the message queue %.0f ms\n", seconds,
                static_cast<long>(read), stretchMs);
    std::printf("peak memory: %.0f MB over %.0f MB at start (%.1f times the file), %.0f bytes a URL\n",
                (peak - before) / 1e6, before / 1e6, (peak - before) / static_cast<double>(bytes),
                read > 0 ? (peak - before) / static_cast<double>(read) : 0.0);

    corvale::test::EndProgram(app);
    corvale::registry::RegistryStore::Instance().Forget();
    std::filesystem::remove_all(folder);
    return read == count ? 0 : 1;
}
