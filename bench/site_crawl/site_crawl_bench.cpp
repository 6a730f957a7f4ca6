// A crawl of a generated 2,000-page loopback site (about 20 KB and 10 links a page)
// through the crawl engine, beside its floor: 1 ms per link examined plus the server's
// time, the latter measured as the curl tool fetching the same pages in one run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "afxwin.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/site_crawler.h"
#include "sitemap/sitemap_defaults.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/temp_home.h"

extern char** environ;

namespace {

constexpr int kPages = 2000;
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
    const std::string& curlConfig() const { return curlConfig_; }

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
        server_ = std::make_unique<corvale::test::TestHttpServer>(folder_);
        curlConfig_ = folder_ + "/curl.config";
        std::ofstream config(curlConfig_);
        config << "url = \"" << server_->url("") << "\"\noutput = \"/dev/null\"\n";
        for (int i = 1; i < kPages; ++i)
            config << "url = \"" << server_->url(PageName(i)) << "\"\noutput = \"/dev/null\"\n";
    }

    std::string folder_;
    std::unique_ptr<corvale::test::TestHttpServer> server_;
    std::string curlConfig_;
};

class CNoMonitor : public CCrawlMonitor {
public:
    void ShowCrawlStatus(const CString&) override {}
    void ShowCrawlProgress(int) override {}
};

void BM_CrawlSite(benchmark::State& state) {
    const Site& site = Site::Instance();
    CWinApp app("CorvaleBench");
    CSitemapDefaults defaults;
    SetSitemapDefaults(&defaults);
    CStringArray filterWords;
    CNoMonitor monitor;
    INT_PTR found = 0;
    for (auto _ : state) {
        CCorvaleDoc doc;
        CSiteCrawler crawler(doc, filterWords, monitor);
        crawler.CrawlSite(site.root().c_str());
        found = doc.m_arrLinks.GetSize();
        doc.DeleteAllLinks();
    }
    SetSitemapDefaults(nullptr);
    // The root and the index page are both listed.
    if (found != kPages + 1)
        state.SkipWithError("the crawl did not list every page");
    state.counters["urls"] = static_cast<double>(found);
    state.counters["floor_sleep_ms"] = static_cast<double>(kPages) * kLinksPerPage;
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

}  // namespace

BENCHMARK_MAIN();
