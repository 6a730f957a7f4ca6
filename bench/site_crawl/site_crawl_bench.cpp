// A crawl of a generated 2,000-page loopback site (about 20 KB and 10 links a page; the
// environment's CORVALE_BENCH_CRAWL_PAGES asks for another number) through the program's own crawl page, headless, beside its floor: 1 ms per link
// examined plus the server's time, the latter measured as the curl tool fetching the
// same pages in one run. The server blocks on its sockets: one that polled an idle
// connection and slept between polls would answer the crawl's request, which comes
// after 10 ms of pauses, late by up to its sleep, and curl's, which come at once, not. The heap the crawl leaves in use (document, grid and editor
// filled) is reported per URL beyond the URL's own text.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <chrono>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "afxwin.h"
#include "framework/app/url_download.h"
#include "platform/registry/registry_store.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/main_frame.h"
#include "tests/support/net/static_site_server.h"
#include "tests/support/net/test_http_server.h"
#include "tests/e2e/program_end.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace {

int PageCount() {
    static const int pages = [] {
        const char* text = std::getenv("CORVALE_BENCH_CRAWL_PAGES");
        const int asked = text != nullptr ? std::atoi(text) : 0;
        return asked > 0 ? asked : 2000;
    }();
    return pages;
}
const int kPages = PageCount();
constexpr int kLinksPerPage = 10;
constexpr std::size_t kPageSize = 20 * 1024;

std::string PageName(int i) { return i == 0 ? std::string("/index.html") : "/p" + std::to_string(i) + ".html"; }

class Site {
public:
    static Site& Instance() {
        static Site site;
        return site;
    }
    std::string root() const { return server_->url(""); }
    std::string url(const std::string& path) const { return server_->url(path); }
    const std::string& curlConfig() const { return curlConfig_; }
    int connections() const { return server_->connectionCount(); }

    // The site's pages (400 MB at 20,000 of them) go with the run.
    ~Site() {
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    Site() {
        corvale::test::TestHttpServer::BypassProxiesForLoopback();
        folder_ = corvale::test::MakeTempFolder("corvale-bench-crawl");
        for (int i = 0; i < kPages; ++i) {
            std::string page = "<html><body>\n";
            for (int k = 1; k <= kLinksPerPage; ++k)
                page += "<a href=\"" + PageName((i * kLinksPerPage + k) % kPages).substr(1) + "\">link</a>\n";
            while (page.size() < kPageSize - 14)
                page += "<p>Lorem ipsum dolor sit amet.</p>\n";
            page.resize(kPageSize - 14);
            std::ofstream(folder_ + PageName(i), std::ios::binary) << page << "</body></html>";
        }
        server_ = std::make_unique<corvale::test::StaticSiteServer>(folder_);
        curlConfig_ = folder_ + "/curl.config";
        std::ofstream config(curlConfig_);
        config << "url = \"" << server_->url("") << "\"\noutput = \"/dev/null\"\n";
        for (int i = 1; i < kPages; ++i)
            config << "url = \"" << server_->url(PageName(i)) << "\"\noutput = \"/dev/null\"\n";
    }

    std::string folder_;
    std::unique_ptr<corvale::test::StaticSiteServer> server_;
    std::string curlConfig_;
};

void SeedProfile(const char* section, const char* key, int value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileInt(section, key, value);
}

// The allocator's count of the heap in use: small blocks and the large blocks it maps
// on their own (a long text's buffer is one of those).
// Processor time the calling thread has used, in milliseconds.
double ThreadCpuMs() {
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_CrawlSite(benchmark::State& state) {
    const Site& site = Site::Instance();
    corvale::test::TempHome home;
    SeedProfile("Tip", "StartUp", 1);
    INT_PTR found = 0;
    int connections = 0;
    double bytesPerUrl = 0;
    double crawlCpuMs = 0;
    double startMs = 0;
    // What each holder of the list gives back when emptied, per URL.
    double editorPerUrl = 0, gridPerUrl = 0, documentPerUrl = 0, restPerUrl = 0;
    // Off-screen: the program starts on the headless display.
    setenv("CORVALE_DISPLAY", "headless", 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<CCorvaleApp>();
        static char name[] = "corvale";
        char* argv[] = {name};
        const auto startBegins = std::chrono::steady_clock::now();
        const bool started = AfxWinInit(1, argv) && app->InitInstance() && g_pCrawlPage;
        startMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startBegins).count();
        if (!started) {
            state.SkipWithError("the program did not start");
            return;
        }
        g_pCrawlPage->m_wndSite.SetWindowText((site.root() + "/").c_str());
        const std::size_t before = HeapInUse();
        const int connectionsBefore = site.connections();
        const double cpuBefore = ThreadCpuMs();
        state.ResumeTiming();
        g_pCrawlPage->OnStart();
        state.PauseTiming();
        crawlCpuMs = ThreadCpuMs() - cpuBefore;
        // What the message loop does once the queue is empty: among other things the
        // temporary objects made while painting during the crawl go.
        for (LONG idle = 0; app->OnIdle(idle); ++idle) {
        }
        connections = site.connections() - connectionsBefore;
        found = g_pCorvaleDoc->m_arrLinks.GetSize();
        std::size_t text = 0;
        for (INT_PTR i = 0; i < found; ++i)
            text += static_cast<std::size_t>(g_pCorvaleDoc->m_arrLinks[i]->m_sUrl.GetLength()) + 1;
        const std::size_t after = HeapInUse();
        if (found > 0) {
            const double urls = static_cast<double>(found);
            bytesPerUrl = (static_cast<double>(after) - static_cast<double>(before) - static_cast<double>(text)) / urls;
            std::size_t level = after;
            const auto released = [&level, urls] {
                const std::size_t now = HeapInUse();
                const double share = (static_cast<double>(level) - static_cast<double>(now)) / urls;
                level = now;
                return share;
            };
            g_pCrawlPage->m_wndEditor.DestroyWindow();
            editorPerUrl = released();
            if (g_pEditPage)
                g_pEditPage->m_Grid.SetRowCount(1);
            gridPerUrl = released();
            g_pCorvaleDoc->DeleteAllLinks();
            // The document's records hold the one copy of the URL text the aim allows.
            documentPerUrl = released() - static_cast<double>(text) / urls;
            restPerUrl = (static_cast<double>(level) - static_cast<double>(before)) / urls;
        }
        g_pCorvaleDoc->SetModifiedFlag(FALSE);
        corvale::test::EndProgram(app);
        // The quit message the main window's end posted would stop the next start's crawl.
        MSG leftover;
        while (::PeekMessage(&leftover, nullptr, 0, 0, PM_REMOVE)) {
        }
        corvale::registry::RegistryStore::Instance().Forget();
        state.ResumeTiming();
    }
    // The root and the index page are both listed.
    if (found != kPages + 1) {
        const std::string error = "the crawl listed " + std::to_string(found) + " URLs, not " + std::to_string(kPages + 1);
        state.SkipWithError(error.c_str());
    }
    state.counters["urls"] = static_cast<double>(found);
    // Idle connections are kept alive between pages: one is enough for the whole crawl.
    state.counters["connections"] = static_cast<double>(connections);
    // The program's start, from nothing to its main window shown.
    state.counters["start_ms"] = startMs;
    // The program's own work: the crawl runs on this thread, the server on others.
    state.counters["crawl_cpu_ms"] = crawlCpuMs;
    state.counters["floor_sleep_ms"] = static_cast<double>(kPages) * kLinksPerPage;
    state.counters["heap_bytes_per_url"] = bytesPerUrl;
    state.counters["editor_bytes_per_url"] = editorPerUrl;
    state.counters["grid_bytes_per_url"] = gridPerUrl;
    state.counters["document_bytes_per_url"] = documentPerUrl;
    state.counters["other_bytes_per_url"] = restPerUrl;
}
BENCHMARK(BM_CrawlSite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

bool RunCurl(const std::string& config) {
    std::vector<std::string> arguments = {"curl", "--silent", "--parallel-max", "1", "-K", config};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The server's share of the floor.
void BM_CurlSameSite(benchmark::State& state) {
    const Site& site = Site::Instance();
    for (auto _ : state) {
        if (!RunCurl(site.curlConfig())) {
            state.SkipWithError("the curl tool is not installed or failed");
            return;
        }
    }
}
BENCHMARK(BM_CurlSameSite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One fetch through the program's download right after the one before, and after a
// pause as long as the crawl's between two pages (ten links of 1 ms); only the fetches
// are timed. Where idle processors sleep, the pause makes each fetch slower, and the
// floor's curl run, which fetches back to back, does not see that.
void BM_FetchAfterPause(benchmark::State& state) {
    const Site& site = Site::Instance();
    const int sample = std::min(kPages, 500);
    const auto pause = std::chrono::milliseconds(state.range(0));
    for (auto _ : state) {
        double seconds = 0;
        for (int i = 0; i < sample; ++i) {
            if (pause.count() > 0)
                std::this_thread::sleep_for(pause);
            const auto begins = std::chrono::steady_clock::now();
            const CString page = DownloadUrlText(site.url(PageName(i)).c_str(), "Corvale/1.0", nullptr);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begins).count();
            if (static_cast<std::size_t>(page.GetLength()) != kPageSize) {
                state.SkipWithError("a page did not arrive whole");
                return;
            }
        }
        state.SetIterationTime(seconds);
        state.counters["ms_per_page"] = seconds * 1e3 / sample;
    }
}
BENCHMARK(BM_FetchAfterPause)->Arg(0)->Arg(kLinksPerPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
