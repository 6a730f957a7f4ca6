// One HTTP(S) exchange on libcurl, read as a stream: the request is sent, the final
// response's headers are awaited, and the body is handed out in the pieces the reader
// asks for. The internet classes of this area stand on it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/wintypes.h"

namespace corvale::net {

// What a transfer takes from its session and request.
struct TransferSettings {
    std::string agent;
    std::string referrer;
    std::string extraHeaders;  // "Name: value" lines separated by CR LF
    std::string proxy;         // "host:port" named by the session; empty: the environment's proxy
    std::string proxyBypass;
    bool directOnly = false;   // no proxy at all, whatever the environment says
    DWORD connectTimeoutMs = 30000;
    DWORD receiveTimeoutMs = 30000;
    DWORD totalTimeoutMs = 120000;  // from the request's sending to the body's end
    bool followRedirects = true;
    // A redirect that leaves https for http fails with ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR,
    // and one from http to https with ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR, unless allowed.
    bool allowRedirectToHttp = false;
    bool allowRedirectToHttps = false;
    // The file of the system's trusted certificate authorities; empty: the TLS library's
    // own. CORVALE_CA_FILE adds its authorities to these, it never replaces them.
    std::string systemCaFile;
    // Tell the observer every kWaitingNoticeMs that the exchange still waits.
    bool waitingNotices = false;
    // Asked at each waiting notice: true ends the exchange with ERROR_INTERNET_OPERATION_CANCELLED.
    std::function<bool()> cancelled;
};

// Told of each step of the exchange with the status codes of the internet callbacks,
// and, when the settings ask, with INTERNET_STATUS_WAITING every kWaitingNoticeMs while
// the exchange goes on.
using StatusObserver = std::function<void(DWORD status, const void* info, DWORD infoLength)>;

class HttpTransfer {
public:
    HttpTransfer(std::string url, std::string verb, TransferSettings settings, StatusObserver observer = {});
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Sends the request and waits for the headers of the final response (redirects
    // followed). False with LastError() set when the exchange failed.
    bool Send(const void* body = nullptr, std::size_t bodyLength = 0);

    // Up to `capacity` bytes of the body into `buffer`; `got` is 0 at the end of the body.
    // False with LastError() set when the exchange failed.
    bool Read(void* buffer, std::size_t capacity, std::size_t& got);

    // Stops the exchange. A body not read to its end is not read any further: its
    // connection is dropped rather than drained.
    void Close();

    bool Sent() const;
    DWORD StatusCode() const;
    // Status line and header lines of the final response, each ending in CR LF, then an empty line.
    const std::string& RawHeaders() const;
    const std::string& EffectiveUrl() const;
    DWORD LastError() const;

    // Maximum number of redirects followed.
    static constexpr long kMaxRedirects = 10;
    // How often a waiting exchange tells its observer so.
    static constexpr int kWaitingNoticeMs = 100;

    // Kept opaque; named here so that libcurl's callbacks can reach it.
    struct State;

private:
    std::unique_ptr<State> state_;
};

// What is known of a transfer when libcurl ends it.
struct TransferEnd {
    bool answerStarted = false;  // the server was reached
    bool statusLineRead = false; // an HTTP/1.x status line came
    bool headersRead = false;    // the whole header of the final answer came
    long verifyResult = 0;       // the certificate check's result
};

// The error the layer reports for a transfer that libcurl ended with `curlCode`. Every
// error it gives has a text (InternetErrorText).
DWORD InternetErrorOfTransfer(int curlCode, const TransferEnd& end);

// The name of an HTTP(S) URL's scheme decides its default port and transport.
bool IsSecureUrl(const std::string& url);

}  // namespace corvale::net
