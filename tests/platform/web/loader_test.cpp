// The loader's limits: a page or picture body past its cap, over HTTP or from a file,
// fails the fetch without keeping the bytes; a file: URL reads regular files only.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/web/loader.h"
#include "platform/web/web_browser.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/temp_home.h"

namespace corvale::web {
namespace {

// Gathers Fetch's return value, the status it reports and how many body bytes it kept, so each
// case can be checked on all three.
struct Outcome {
    bool fetched = false;
    HRESULT status = S_OK;
    std::size_t bytes = 0;
};

Outcome FetchWithCap(const std::string& url, std::size_t cap) {
    FetchRequest request;
    request.url = url;
    // The cap is the most body bytes a fetch may keep. A body one byte longer fails.
    request.maxBytes = cap;
    FetchResult result;
    Outcome outcome;
    outcome.fetched = Fetch(request, result);
    outcome.status = result.status;
    outcome.bytes = result.body.size();
    return outcome;
}

TEST(Loader, AnHttpBodyPastTheCapFailsAndIsDropped) {
    corvale::test::TestHttpServer server;
    ASSERT_TRUE(server.running());
    corvale::test::TestHttpServer::BypassProxiesForLoopback();
    struct Case {
        std::string path;
        std::size_t cap;
        bool fetched;
    } cases[] = {
        {"/bytes/1000", 1000, true},
        {"/bytes/1001", 1000, false},
        {"/bytes/9999000", kMaxDocumentBytes, true},
        {"/bytes/9999001", kMaxDocumentBytes, false},
        {"/endless", kMaxDocumentBytes, false},
    };
    for (const Case& c : cases) {
        const Outcome outcome = FetchWithCap(server.url(c.path), c.cap);
        EXPECT_EQ(outcome.fetched, c.fetched) << c.path << " with a cap of " << c.cap;
        EXPECT_EQ(outcome.status, c.fetched ? S_OK : INET_E_DOWNLOAD_FAILURE) << c.path;
        // A failed fetch keeps nothing, so its byte count is zero rather than the cap.
        EXPECT_EQ(outcome.bytes, c.fetched ? c.cap : 0u) << c.path;
    }
    // A page fetched without naming a cap gets the document's.
    FetchRequest request;
    request.url = server.url("/bytes/9999001");
    FetchResult result;
    // The request leaves maxBytes unset, and a body one byte past the document cap still fails.
    EXPECT_FALSE(Fetch(request, result));
    EXPECT_EQ(result.status, INET_E_DOWNLOAD_FAILURE);
}

TEST(Loader, AFileUrlReadsARegularFileWithinTheCapOnly) {
    const std::string folder = corvale::test::MakeTempFolder("loader-");
    const std::string atCap = folder + "/at-cap.html";
    const std::string pastCap = folder + "/past-cap.html";
    const std::string pipe = folder + "/pipe";
    // Sparse files: the test costs no disk.
    std::ofstream(atCap).close();
    std::ofstream(pastCap).close();
    std::filesystem::resize_file(atCap, kMaxDocumentBytes);
    std::filesystem::resize_file(pastCap, kMaxDocumentBytes + 1);
    // A named pipe. Opening it for reading would wait for a writer, so the case passes only if the
    // loader refuses it before reading.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string url;
        bool fetched;
        HRESULT status;
    } cases[] = {
        {"file://" + atCap, true, S_OK},
        {"file://" + pastCap, false, INET_E_DOWNLOAD_FAILURE},
        {"file:///dev/null", false, INET_E_RESOURCE_NOT_FOUND},
        {"file:///dev/zero", false, INET_E_RESOURCE_NOT_FOUND},
        {"file://" + pipe, false, INET_E_RESOURCE_NOT_FOUND},
        {"file://" + folder, false, INET_E_RESOURCE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        const Outcome outcome = FetchWithCap(c.url, kMaxDocumentBytes);
        EXPECT_EQ(outcome.fetched, c.fetched) << c.url;
        EXPECT_EQ(outcome.status, c.status) << c.url;
        EXPECT_EQ(outcome.bytes, c.fetched ? kMaxDocumentBytes : 0u) << c.url;
    }
    // Removes the sparse files, the pipe and the folder itself.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvale::web
