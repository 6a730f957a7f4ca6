// Pages per second of sequential fetches from a loopback server through the
// application's download, beside the curl tool fetching the same pages in one run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/app/url_download.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/temp_home.h"

// Passed to posix_spawnp so that curl runs with this process's environment variables.
extern char** environ;

namespace {

constexpr int kPages = 2000;
constexpr std::size_t kPageSize = 20 * 1024;

// A site of kPages pages of kPageSize bytes, served from loopback for the whole run.
class Site {
public:
    // Built on the first call, outside either timed loop, and shared by both benchmarks.
    static Site& Instance() {
        static Site site;
        return site;
    }
    const std::vector<std::string>& urls() const { return urls_; }
    const std::string& curlConfig() const { return curlConfig_; }

private:
    Site() {
        corvale::test::TestHttpServer::BypassProxiesForLoopback();
        folder_ = corvale::test::MakeTempFolder("corvale-bench-site");
        // 14 is the length of "</body></html>": paragraphs are appended until the text reaches at
        // least 20,466 bytes and then cut to exactly 20,466, so the closing tags bring each body
        // to exactly kPageSize.
        const std::string body = [] {
            std::string page = "<html><body>";
            while (page.size() < kPageSize - 14) page += "<p>Lorem ipsum dolor sit amet.</p>\n";
            page.resize(kPageSize - 14);
            return page + "</body></html>";
        }();
        for (int i = 0; i < kPages; ++i) {
            const std::string name = "/page" + std::to_string(i) + ".html";
            std::ofstream(folder_ + name, std::ios::binary) << body;
        }
        server_ = std::make_unique<corvale::test::TestHttpServer>(folder_);
        curlConfig_ = folder_ + "/curl.config";
        std::ofstream config(curlConfig_);
        for (int i = 0; i < kPages; ++i) {
            urls_.push_back(server_->url("/page" + std::to_string(i) + ".html"));
            // Each url line is paired with its own output line, so curl discards every body
            // instead of printing it.
            config << "url = \"" << urls_.back() << "\"\noutput = \"/dev/null\"\n";
        }
    }

    std::string folder_;
    std::unique_ptr<corvale::test::TestHttpServer> server_;
    std::vector<std::string> urls_;
    std::string curlConfig_;
};

void BM_DownloadUrlText(benchmark::State& state) {
    const Site& site = Site::Instance();
    for (auto _ : state) {
        for (const std::string& url : site.urls()) {
            const CString text = DownloadUrlText(url.c_str(), "Corvale/1.0", nullptr);
            // The bodies are ASCII, so any length other than kPageSize means a page was cut or
            // altered, and that ends the run with an error.
            if (static_cast<std::size_t>(text.GetLength()) != kPageSize) {
                state.SkipWithError("a page did not arrive whole");
                return;
            }
        }
    }
    // kIsRate divides iterations times 2000 by the elapsed time: one iteration taking 2 seconds
    // gives 1000 pages per second.
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DownloadUrlText)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs curl over the config; false when curl could not be started or failed.
bool RunCurl(const std::string& config) {
    std::vector<std::string> arguments = {"curl", "--silent", "--parallel-max", "1", "-K", config};
    std::vector<char*> argv;
    // The pointers point into arguments, which must outlive the spawn; the final null ends the
    // argument list.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // True only when the child is reaped and exited normally with status 0; a signal or a nonzero
    // exit gives false.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CurlTool(benchmark::State& state) {
    const Site& site = Site::Instance();
    for (auto _ : state) {
        // One curl process per iteration fetches all 2000 pages, so its start-up cost is spread
        // over them.
        if (!RunCurl(site.curlConfig())) {
            state.SkipWithError("the curl tool is not installed or failed");
            return;
        }
    }
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kPages, benchmark::Counter::kIsRate);
}
// Real time, because curl's work happens in a child process whose CPU time this process would not
// count.
BENCHMARK(BM_CurlTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
