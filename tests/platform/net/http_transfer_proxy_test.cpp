// A proxy the caller names is used for every address its own bypass list does not
// exempt, whatever bypass list the environment holds.
#include "platform/net/http_transfer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/net/test_http_server.h"

namespace {

using corvale::net::HttpTransfer;
using corvale::net::TransferSettings;
using corvale::test::TestHttpServer;

TEST(HttpTransferProxy, NamedProxyOverridesTheEnvironmentsBypass) {
    TestHttpServer::BypassProxiesForLoopback();
    TestHttpServer target;
    TestHttpServer proxy;
    const std::string url = target.url("/status/200");

    TransferSettings settings;
    settings.proxy = "127.0.0.1:" + std::to_string(proxy.port());
    HttpTransfer proxied(url, "GET", settings);
    ASSERT_TRUE(proxied.Send());
    EXPECT_EQ(proxy.requestCount(url), 1);
    EXPECT_EQ(target.requestCount("/status/200"), 0);

    settings.proxyBypass = "127.0.0.1";
    HttpTransfer bypassed(url, "GET", settings);
    ASSERT_TRUE(bypassed.Send());
    EXPECT_EQ(bypassed.StatusCode(), 200u);
    EXPECT_EQ(target.requestCount("/status/200"), 1) << "the caller's own bypass list still holds";
    EXPECT_EQ(proxy.requestCount(url), 1);
}

}  // namespace
