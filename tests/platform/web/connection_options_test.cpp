// The connection options: per-connection proxy settings set, read back and kept in the
// registry, the process's proxy answer with its size rule, and fetches that follow
// the default connection through a recording loopback proxy or go direct.
#include "platform/web/connection_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/global_memory.h"
#include "platform/core/win_error.h"
#include "platform/net/http_transfer.h"
#include "platform/registry/registry_api.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::web::ProxyForUrl;

class ConnectionOptions : public ::testing::Test {
protected:
    // The process proxy set in ProcessProxyAnswersWithItsSizeRule is cleared after each test, so
    // it cannot override a later test's connection settings.
    void TearDown() override { corvale::web::ResetProcessProxy(); }

    // What the browser's environment helpers do: flags, server and bypass, then the
    // announcements of the change.
    static BOOL SetProxy(LPSTR connection, DWORD flags, const char* server, const char* bypass) {
        // A null connection name addresses the LAN (default) connection, and the three options go
        // in one call.
        std::vector<INTERNET_PER_CONN_OPTIONA> options(3);
        options[0].dwOption = INTERNET_PER_CONN_FLAGS;
        options[0].Value.dwValue = flags;
        options[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
        options[1].Value.pszValue = const_cast<LPSTR>(server);
        options[2].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
        options[2].Value.pszValue = const_cast<LPSTR>(bypass);
        // The returned flag comes from the set call alone; the two announcements are only expected
        // to succeed.
        INTERNET_PER_CONN_OPTION_LISTA list{sizeof list, connection, 3, 0, options.data()};
        BOOL set = InternetSetOptionA(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof list);
        EXPECT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0));
        EXPECT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0));
        return set;
    }

    // Changes the flags only and leaves server and bypass as they were.
    // SetOptionsReadBackPerConnectionFromTheRegistry relies on this when it switches the proxy
    // off.
    static BOOL SetFlags(LPSTR connection, DWORD flags) {
        INTERNET_PER_CONN_OPTIONA option{};
        option.dwOption = INTERNET_PER_CONN_FLAGS;
        option.Value.dwValue = flags;
        INTERNET_PER_CONN_OPTION_LISTA list{sizeof list, connection, 1, 0, &option};
        return InternetSetOptionA(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof list);
    }

    // The five options read the way the proxy lookup reads them; the texts are freed.
    struct ReadBack {
        DWORD flags = 0;
        DWORD autoDetect = 0;
        std::string server, bypass, autoConfig;
        bool serverSet = false, autoConfigSet = false;
    };
    static ReadBack Query(LPSTR connection) {
        // The options are zeroed, so a text the query leaves null shows the option as unset rather
        // than empty.
        INTERNET_PER_CONN_OPTIONA options[5] = {};
        options[0].dwOption = INTERNET_PER_CONN_AUTOCONFIG_URL;
        options[1].dwOption = INTERNET_PER_CONN_AUTODISCOVERY_FLAGS;
        options[2].dwOption = INTERNET_PER_CONN_FLAGS;
        options[3].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
        options[4].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
        INTERNET_PER_CONN_OPTION_LISTA list{sizeof list, connection, 5, 0, options};
        DWORD size = sizeof list;
        ReadBack read;
        EXPECT_TRUE(InternetQueryOptionA(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, &size));
        read.autoConfigSet = options[0].Value.pszValue != nullptr;
        if (options[0].Value.pszValue) read.autoConfig = options[0].Value.pszValue;
        read.autoDetect = options[1].Value.dwValue;
        read.flags = options[2].Value.dwValue;
        if (options[3].Value.pszValue) read.bypass = options[3].Value.pszValue;
        read.serverSet = options[4].Value.pszValue != nullptr;
        if (options[4].Value.pszValue) read.server = options[4].Value.pszValue;
        // Only the three text options (auto-config address, bypass, server) carry allocations, and
        // GlobalFree returns null on success.
        for (int i : {0, 3, 4})
            if (options[i].Value.pszValue) {
                EXPECT_EQ(GlobalFree(options[i].Value.pszValue), nullptr) << "texts are global memory blocks";
            }
        return read;
    }

    corvale::test::TempHome m_home;
};

TEST_F(ConnectionOptions, UnsetConnectionIsDirect) {
    // An untouched connection reads as PROXY_TYPE_DIRECT with no server or auto-config address.
    // ProxyForUrl's empty answer means go direct.
    ReadBack read = Query(nullptr);
    EXPECT_EQ(read.flags, static_cast<DWORD>(PROXY_TYPE_DIRECT));
    EXPECT_FALSE(read.serverSet);
    EXPECT_FALSE(read.autoConfigSet);
    EXPECT_EQ(ProxyForUrl("http://www.example.test/"), "");
}

TEST_F(ConnectionOptions, SetOptionsReadBackPerConnectionFromTheRegistry) {
    ASSERT_TRUE(SetProxy(nullptr, PROXY_TYPE_DIRECT | PROXY_TYPE_PROXY, "proxy.example.test:3128", "<local>"));
    // A writable array because the list takes a non-const LPSTR name.
    char dialUp[] = "Dial-up";
    ASSERT_TRUE(SetFlags(dialUp, PROXY_TYPE_DIRECT));

    ReadBack lan = Query(nullptr);
    // PROXY_TYPE_DIRECT (1) | PROXY_TYPE_PROXY (2) reads back as 3, while the dial-up connection
    // keeps its own flags of 1 and no server.
    EXPECT_EQ(lan.flags, 3u);
    EXPECT_EQ(lan.server, "proxy.example.test:3128");
    EXPECT_EQ(lan.bypass, "<local>");
    EXPECT_EQ(Query(dialUp).flags, 1u);
    EXPECT_FALSE(Query(dialUp).serverSet);

    HKEY key = nullptr;
    // The LAN settings are expected under DefaultConnectionSettings, with the server also readable
    // as a plain ProxyServer value.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections\\"
                            "DefaultConnectionSettings",
                            0, KEY_READ, &key),
              ERROR_SUCCESS);
    // 64 bytes hold the 23-character server and its terminator.
    char server[64] = {};
    DWORD size = sizeof server, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "ProxyServer", nullptr, &type, reinterpret_cast<LPBYTE>(server), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(server, "proxy.example.test:3128");
    RegCloseKey(key);

    ASSERT_TRUE(SetFlags(nullptr, PROXY_TYPE_DIRECT));
    EXPECT_EQ(Query(nullptr).flags, 1u);
    EXPECT_EQ(Query(nullptr).server, "proxy.example.test:3128") << "switching the proxy off keeps its server";
}

struct ProxyCase {
    const char* server;
    const char* bypass;
    const char* url;
    const char* expected;
};

class ProxyRule : public ::testing::TestWithParam<ProxyCase> {
    corvale::test::TempHome m_home;
};

TEST_P(ProxyRule, ChoosesTheProxyForTheAddress) {
    // Sets flags 3 with the case's server and bypass on the LAN connection, then asks for the
    // proxy of the case's address; an empty answer means direct.
    INTERNET_PER_CONN_OPTIONA options[3] = {};
    options[0].dwOption = INTERNET_PER_CONN_FLAGS;
    options[0].Value.dwValue = PROXY_TYPE_DIRECT | PROXY_TYPE_PROXY;
    options[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
    options[1].Value.pszValue = const_cast<LPSTR>(GetParam().server);
    options[2].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
    options[2].Value.pszValue = const_cast<LPSTR>(GetParam().bypass);
    INTERNET_PER_CONN_OPTION_LISTA list{sizeof list, nullptr, 3, 0, options};
    ASSERT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof list));
    EXPECT_EQ(ProxyForUrl(GetParam().url), GetParam().expected) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyRule,
    ::testing::Values(ProxyCase{"p.test:8080", "<local>", "http://www.example.test/a", "p.test:8080"},
                      ProxyCase{"p.test:8080", "<local>", "http://intranet/a", ""},
                      ProxyCase{"p.test:8080", "local", "http://intranet:81/a", ""},
                      ProxyCase{"p.test:8080", "<local>", "http://127.0.0.1:81/a", "p.test:8080"},
                      ProxyCase{"p.test:8080", "*.example.test;<local>", "https://img.example.test/", ""},
                      ProxyCase{"p.test:8080", nullptr, "http://intranet/a", "p.test:8080"},
                      ProxyCase{"http=h.test:1;https=s.test:2", "", "https://www.example.test/", "s.test:2"},
                      ProxyCase{"http=h.test:1;https=s.test:2", "", "http://www.example.test/", "h.test:1"}));

TEST_F(ConnectionOptions, ProcessProxyAnswersWithItsSizeRule) {
    ASSERT_TRUE(SetProxy(nullptr, 3, "proxy.example.test:3128", "<local>"));
    // The buffer first holds just the structure. The call fails with ERROR_INSUFFICIENT_BUFFER and
    // writes the size needed into size.
    std::vector<char> buffer(sizeof(INTERNET_PROXY_INFO));
    DWORD size = static_cast<DWORD>(buffer.size());
    EXPECT_FALSE(InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Grown to that size, the same buffer holds the structure and the texts its pointers refer to.
    buffer.assign(size, 0);
    ASSERT_TRUE(InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &size));
    auto* info = reinterpret_cast<LPINTERNET_PROXY_INFO>(buffer.data());
    // Flags 3 from the connection show up as INTERNET_OPEN_TYPE_PROXY.
    EXPECT_EQ(info->dwAccessType, static_cast<DWORD>(INTERNET_OPEN_TYPE_PROXY));
    EXPECT_STREQ(info->lpszProxy, "proxy.example.test:3128");
    EXPECT_STREQ(info->lpszProxyBypass, "<local>");

    // The process's own proxy goes over the connection's.
    INTERNET_PROXY_INFO direct{INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr};
    ASSERT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_PROXY, &direct, sizeof direct));
    EXPECT_EQ(ProxyForUrl("http://www.example.test/"), "");
    // size was overwritten by the last query, so it is set back to the buffer's length.
    size = static_cast<DWORD>(buffer.size());
    ASSERT_TRUE(InternetQueryOptionA(nullptr, INTERNET_OPTION_PROXY, buffer.data(), &size));
    EXPECT_EQ(info->dwAccessType, static_cast<DWORD>(INTERNET_OPEN_TYPE_DIRECT));
}

TEST_F(ConnectionOptions, BadCallsFail) {
    INTERNET_PER_CONN_OPTIONA option{};
    // An unknown option number fails with ERROR_INVALID_PARAMETER, and dwOptionError points at
    // index 0, the only option.
    option.dwOption = 99;
    INTERNET_PER_CONN_OPTION_LISTA list{sizeof list, nullptr, 1, 0, &option};
    EXPECT_FALSE(InternetSetOptionA(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof list));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(list.dwOptionError, 0u);
    // A list whose dwSize is not the structure's size is refused, even with a valid option.
    list.dwSize = 12;
    option.dwOption = INTERNET_PER_CONN_FLAGS;
    EXPECT_FALSE(InternetSetOptionA(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof list));
    // Setting the user agent on the null handle fails with ERROR_INTERNET_INVALID_OPTION.
    EXPECT_FALSE(InternetSetOptionA(nullptr, INTERNET_OPTION_USER_AGENT, nullptr, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_OPTION));
    DWORD size = 0;
    // A handle value that was never opened is refused with ERROR_INTERNET_INCORRECT_HANDLE_TYPE.
    EXPECT_FALSE(InternetQueryOptionA(reinterpret_cast<HINTERNET>(0x10), INTERNET_OPTION_PROXY, nullptr, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));
}

// Fetches the address the way the browser does: through the default connection's
// proxy, or straight to the server.
DWORD Fetch(const std::string& url) {
    // An empty proxy answer means the transfer must go straight to the server; the status code is
    // returned for the caller to check.
    corvale::net::TransferSettings settings;
    settings.proxy = ProxyForUrl(url);
    settings.directOnly = settings.proxy.empty();
    corvale::net::HttpTransfer transfer(url, "GET", settings);
    EXPECT_TRUE(transfer.Send()) << url;
    return transfer.StatusCode();
}

TEST_F(ConnectionOptions, FetchGoesThroughTheProxyOrDirect) {
    corvale::test::TestHttpServer target;
    corvale::test::TestHttpServer proxy;
    ASSERT_TRUE(target.running() && proxy.running());
    const std::string url = target.url("/status/200");

    const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.port());
    ASSERT_TRUE(SetProxy(nullptr, 3, proxyAddress.c_str(), "<local>"));
    // Only where the request went is checked here, not its status.
    Fetch(url);
    EXPECT_EQ(proxy.requestCount(url), 1) << "the proxy was asked for the whole address";
    EXPECT_EQ(target.requestCount("/status/200"), 0);

    // The flags go back to direct while the server setting stays, so the fetch now reaches the
    // target and answers 200.
    ASSERT_TRUE(SetFlags(nullptr, PROXY_TYPE_DIRECT));
    EXPECT_EQ(Fetch(url), 200u);
    EXPECT_EQ(target.requestCount("/status/200"), 1);
    EXPECT_EQ(proxy.requestCount(url), 1) << "direct fetches pass the proxy by";
}

}  // namespace
