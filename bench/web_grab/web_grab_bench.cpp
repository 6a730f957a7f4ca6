// Bytes per second of one 50 MB body fetched from a loopback server by the web page
// grabber, beside the curl tool fetching the same URL. The grabber should reach at
// least 80% of curl's rate: its 4095-byte appends must not turn quadratic.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "sitemap/web_grab.h"
#include "tests/support/net/test_http_server.h"

// The curl child started by posix_spawnp gets this process's environment through this variable.
extern char** environ;

namespace {

// 50 × 1024 × 1024 = 52,428,800 bytes. Both benchmarks count this many bytes for each iteration.
constexpr std::size_t kBodySize = 50u * 1024u * 1024u;

// The function-local static runs the lambda once, so both benchmarks share one server that is
// never deleted. Loopback proxies are bypassed before the server is built.
corvale::test::TestHttpServer& Server() {
    static corvale::test::TestHttpServer* server = [] {
        corvale::test::TestHttpServer::BypassProxiesForLoopback();
        return new corvale::test::TestHttpServer();
    }();
    return *server;
}

std::string BodyUrl() { return Server().url("/bytes/" + std::to_string(kBodySize)); }

void BM_WebGrabDownload(benchmark::State& state) {
    const std::string url = BodyUrl();
    for (auto _ : state) {
        CWebGrab grab;
        CString body;
        DWORD got = grab.Download(url.c_str(), body, "Bench");
        // Any length other than the exact body size ends the run with an error, so a partial body
        // is never reported as a rate.
        if (got != kBodySize) {
            state.SkipWithError("the download was short");
            return;
        }
        benchmark::DoNotOptimize(body.GetLength());
    }
    // The byte count is iterations × 52,428,800, which the library reports as bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
// Wall-clock time is used because the curl benchmark does its work in a child process, which this
// process's CPU time would miss.
BENCHMARK(BM_WebGrabDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

bool RunCurl(const std::string& url) {
    std::vector<std::string> arguments = {"curl", "--silent", "--fail", "-o", "/dev/null", url};
    std::vector<char*> argv;
    // The argv pointers point into the strings of arguments, so those strings must stay alive
    // until the spawn returns.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    // Only a normal exit with status 0 counts as success, so a signal or an HTTP error (--fail)
    // fails the run.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CurlDownload(benchmark::State& state) {
    const std::string url = BodyUrl();
    for (auto _ : state) {
        if (!RunCurl(url)) {
            state.SkipWithError("the curl tool is not installed or failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
