#include "platform/net/http_transfer.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/core/win_error.h"
#include "platform/net/wininet_defs.h"

namespace corvale::net {
namespace {

// Holding more than this much unread body pauses the transfer until the reader catches
// up, so a large or endless body never piles up in memory.
constexpr std::size_t kBufferHighWater = 64 * 1024;

// The longest single wait on the sockets before the transfer's clocks are checked again.
constexpr int kLongestPollMs = 1000;

// The environment variable naming a file of extra certificate authorities to trust
// besides the system's; certificates are verified either way.
constexpr const char* kCaFileVariable = "CORVALE_CA_FILE";

std::string FileText(const char* path) {
    std::string text;
    if (std::FILE* file = std::fopen(path, "rb")) {
        char piece[16 * 1024];
        std::size_t got = 0;
        while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) text.append(piece, got);
        std::fclose(file);
    }
    return text;
}

// The system's authorities and, when the environment names a file, its authorities too,
// as the PEM text the TLS library reads; empty when the library's own store serves alone.
std::string TrustedAuthorities(CURL* easy, const std::string& systemCaFile) {
    const char* extra = std::getenv(kCaFileVariable);
    if (extra == nullptr || *extra == '\0') return {};
    std::string system = systemCaFile;
    if (system.empty()) {
        char* builtIn = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &builtIn) == CURLE_OK && builtIn != nullptr) system = builtIn;
    }
    std::string bundle = system.empty() ? std::string() : FileText(system.c_str());
    bundle += "\n";
    bundle += FileText(extra);
    return bundle;
}

// libcurl's caches of one thread: connections, DNS answers and TLS sessions, shared by
// every session of the thread, so that a host's connection is kept alive between
// requests and between sessions. libcurl does not support one connection cache used by
// concurrent threads, hence one per thread; each transfer holds it, so it outlives the
// thread while a transfer made there still runs.
class CurlShare {
public:
    static std::shared_ptr<CurlShare> OfThisThread() {
        static std::once_flag initialized;
        std::call_once(initialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        thread_local std::shared_ptr<CurlShare> share = std::make_shared<CurlShare>();
        return share;
    }
    CurlShare() {
        share_ = curl_share_init();
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlShare::Lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlShare::Unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }
    ~CurlShare() {
        for (const SpareHandles& spare : spare_) {
            curl_easy_cleanup(spare.easy);
            curl_multi_cleanup(spare.multi);
        }
        curl_share_cleanup(share_);
    }
    CurlShare(const CurlShare&) = delete;
    CurlShare& operator=(const CurlShare&) = delete;
    CURLSH* Handle() const { return share_; }

    // The handles of a finished transfer, kept for the thread's next one: a new multi
    // handle costs a socket pair and its set-up, a new easy handle a large zeroed block,
    // and a crawl makes one transfer a page. Handed back with no transfer attached.
    bool TakeSpare(CURL** easy, CURLM** multi) {
        std::lock_guard<std::mutex> lock(spareLock_);
        if (spare_.empty()) return false;
        *easy = spare_.back().easy;
        *multi = spare_.back().multi;
        spare_.pop_back();
        return true;
    }
    void GiveBack(CURL* easy, CURLM* multi) {
        // Detached from the caches first, and every option back to its default.
        curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
        curl_easy_reset(easy);
        std::unique_lock<std::mutex> lock(spareLock_);
        if (spare_.size() < kMostSpares) {
            spare_.push_back(SpareHandles{easy, multi});
            return;
        }
        lock.unlock();
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
    }

private:
    struct SpareHandles {
        CURL* easy;
        CURLM* multi;
    };
    // Transfers running at once on one thread are few; more spares than that would
    // only hold sockets and memory.
    static constexpr std::size_t kMostSpares = 4;

    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<CurlShare*>(user)->locks_[static_cast<std::size_t>(data) % kLockCount].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user) {
        static_cast<CurlShare*>(user)->locks_[static_cast<std::size_t>(data) % kLockCount].unlock();
    }
    static constexpr std::size_t kLockCount = CURL_LOCK_DATA_LAST;
    CURLSH* share_ = nullptr;
    std::array<std::mutex, kLockCount> locks_;
    std::mutex spareLock_;
    std::vector<SpareHandles> spare_;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i]) return false;
    }
    return true;
}

bool IsRedirectStatus(DWORD status) {
    return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT || status == HTTP_STATUS_REDIRECT_METHOD ||
           status == HTTP_STATUS_REDIRECT_KEEP_VERB || status == HTTP_STATUS_PERMANENT_REDIRECT;
}

bool HasLocationHeader(std::string_view headers) {
    std::size_t pos = 0;
    while ((pos = headers.find("\r\n", pos)) != std::string_view::npos) {
        pos += 2;
        if (StartsWithNoCase(headers.substr(pos), "location:")) return true;
    }
    return false;
}

// The URL a redirect's Location header leads to, resolved against the URL that answered.
std::string RedirectTarget(std::string_view headers, const std::string& from) {
    std::string location;
    std::size_t pos = 0;
    while ((pos = headers.find("\r\n", pos)) != std::string_view::npos) {
        pos += 2;
        if (!StartsWithNoCase(headers.substr(pos), "location:")) continue;
        std::string_view value = headers.substr(pos + 9);
        value = value.substr(0, value.find("\r\n"));
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        location.assign(value);
        break;
    }
    std::string target;
    CURLU* parsed = curl_url();
    char* text = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, from.c_str(), 0) == CURLUE_OK &&
        curl_url_set(parsed, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK) {
        target = text;
        curl_free(text);
    }
    curl_url_cleanup(parsed);
    return target;
}

bool IsPlainUrl(std::string_view url) { return StartsWithNoCase(url, "http://"); }

// A redirect between a secure and a plain URL is followed only when the request allows it.
DWORD RedirectRefusal(const TransferSettings& settings, const std::string& from, const std::string& to) {
    if (IsSecureUrl(from) && IsPlainUrl(to) && !settings.allowRedirectToHttp) return ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR;
    if (IsPlainUrl(from) && IsSecureUrl(to) && !settings.allowRedirectToHttps) return ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR;
    return 0;
}

DWORD ParseStatusLine(std::string_view line) {
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return 0;
    DWORD code = 0;
    for (std::size_t i = space + 1; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        code = code * 10 + static_cast<DWORD>(line[i] - '0');
    return code;
}

}  // namespace

struct HttpTransfer::State {
    std::string url;
    std::string verb;
    TransferSettings settings;
    StatusObserver observer;
    std::string requestBody;

    std::shared_ptr<CurlShare> share;  // kept while the handles below use it
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headerList = nullptr;

    // The response as it arrives; intermediate responses (redirects, 1xx) are replaced.
    std::string pendingHeaders;
    DWORD pendingStatus = 0;
    std::string rawHeaders;
    DWORD status = 0;
    bool headersFinal = false;
    bool bodyStarted = false;
    std::string effectiveUrl;

    // Body received and not yet read.
    std::string buffer;
    std::size_t bufferPos = 0;
    bool paused = false;

    bool done = false;
    CURLcode result = CURLE_OK;
    bool sent = false;
    bool connected = false;
    bool responseNotified = false;
    std::string serverAddress;
    unsigned long long activity = 0;  // header lines and body pieces seen; a change means progress
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point lastWaitingNotice;
    DWORD redirectRefused = 0;  // the error of a redirect across schemes that was not followed
    DWORD error = 0;

    std::size_t Available() const { return buffer.size() - bufferPos; }

    void Notify(DWORD status, const void* info, DWORD length) {
        if (observer) observer(status, info, length);
    }
    void NotifyText(DWORD status, const std::string& text) {
        Notify(status, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

    void Release() {
        if (multi != nullptr && easy != nullptr) {
            curl_multi_remove_handle(multi, easy);
            share->GiveBack(easy, multi);
        } else {
            if (easy != nullptr) curl_easy_cleanup(easy);
            if (multi != nullptr) curl_multi_cleanup(multi);
        }
        if (headerList != nullptr) curl_slist_free_all(headerList);
        easy = nullptr;
        multi = nullptr;
        headerList = nullptr;
    }

    void ResetResponse() {
        pendingHeaders.clear();
        pendingStatus = 0;
        rawHeaders.clear();
        status = 0;
        headersFinal = false;
        bodyStarted = false;
        buffer.clear();
        bufferPos = 0;
        paused = false;
        done = false;
        result = CURLE_OK;
        sent = false;
        connected = false;
        responseNotified = false;
        activity = 0;
        started = std::chrono::steady_clock::now();
        lastWaitingNotice = started;
        redirectRefused = 0;
        error = 0;
    }

    bool Setup();
    bool Pump(bool (*ready)(const State&));
    DWORD ErrorFromResult(CURLcode code) const;
};

namespace {

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<HttpTransfer::State*>(user);
    const std::size_t length = size * count;
    if (s->Available() >= kBufferHighWater) {
        s->paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (s->bufferPos == s->buffer.size()) {
        s->buffer.clear();
        s->bufferPos = 0;
    }
    // The most the buffer holds is a piece beyond the high-water mark: room for that
    // once, rather than growing it piece by piece.
    if (s->buffer.capacity() < kBufferHighWater)
        s->buffer.reserve(kBufferHighWater + length);
    s->buffer.append(data, length);
    s->bodyStarted = true;
    s->headersFinal = true;
    ++s->activity;
    return length;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<HttpTransfer::State*>(user);
    const std::size_t length = size * count;
    ++s->activity;
    if (s->bodyStarted) return length;  // trailers of a chunked body
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

    if (StartsWithNoCase(line, "http/")) {
        if (!s->responseNotified) {
            s->responseNotified = true;
            s->Notify(INTERNET_STATUS_REQUEST_SENT, nullptr, 0);
            s->Notify(INTERNET_STATUS_RECEIVING_RESPONSE, nullptr, 0);
        }
        s->pendingHeaders.assign(line);
        s->pendingHeaders += "\r\n";
        s->pendingStatus = ParseStatusLine(line);
        return length;
    }
    if (!line.empty()) {
        s->pendingHeaders.append(line);
        s->pendingHeaders += "\r\n";
        return length;
    }

    // The empty line ends one response's headers. Interim answers and redirects that
    // will be followed are not the response the caller reads.
    s->pendingHeaders += "\r\n";
    const bool interim = s->pendingStatus >= HTTP_STATUS_CONTINUE && s->pendingStatus < HTTP_STATUS_OK;
    const bool followed = s->settings.followRedirects && IsRedirectStatus(s->pendingStatus) &&
                          HasLocationHeader(s->pendingHeaders);
    if (followed) {
        char* current = nullptr;
        curl_easy_getinfo(s->easy, CURLINFO_EFFECTIVE_URL, &current);
        const std::string from = current != nullptr ? current : s->url;
        const std::string target = RedirectTarget(s->pendingHeaders, from);
        if (DWORD refusal = RedirectRefusal(s->settings, from, target)) {
            s->redirectRefused = refusal;
            return 0;  // ends the transfer before the redirect is followed
        }
        s->NotifyText(INTERNET_STATUS_REDIRECT, target);
        s->responseNotified = false;
    }
    if (!interim && !followed) {
        s->rawHeaders = s->pendingHeaders;
        s->status = s->pendingStatus;
        s->headersFinal = true;
        DWORD received = static_cast<DWORD>(s->rawHeaders.size());
        s->Notify(INTERNET_STATUS_RESPONSE_RECEIVED, &received, sizeof received);
    }
    return length;
}

curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto* s = static_cast<HttpTransfer::State*>(user);
    char text[INET6_ADDRSTRLEN] = "";
    if (address->family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address->addr)->sin_addr, text, sizeof text);
    } else if (address->family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address->addr)->sin6_addr, text, sizeof text);
    }
    s->serverAddress = text;
    char* host = nullptr;
    char* current = nullptr;
    curl_easy_getinfo(s->easy, CURLINFO_EFFECTIVE_URL, &current);
    CURLU* parsed = curl_url();
    std::string hostName;
    if (curl_url_set(parsed, CURLUPART_URL, current != nullptr ? current : s->url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        hostName = host;
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    s->NotifyText(INTERNET_STATUS_RESOLVING_NAME, hostName);
    s->NotifyText(INTERNET_STATUS_NAME_RESOLVED, s->serverAddress);
    s->NotifyText(INTERNET_STATUS_CONNECTING_TO_SERVER, s->serverAddress);
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

int OnConnected(void* user, char* primaryIp, char*, int, int) {
    auto* s = static_cast<HttpTransfer::State*>(user);
    if (!s->serverAddress.empty()) {
        s->NotifyText(INTERNET_STATUS_CONNECTED_TO_SERVER, s->serverAddress);
        s->serverAddress.clear();
    }
    (void)primaryIp;
    s->connected = true;
    ++s->activity;
    s->Notify(INTERNET_STATUS_SENDING_REQUEST, nullptr, 0);
    return CURL_PREREQFUNC_OK;
}

}  // namespace

bool HttpTransfer::State::Setup() {
    Release();
    ResetResponse();
    effectiveUrl = url;
    if (share == nullptr) share = CurlShare::OfThisThread();
    if (!share->TakeSpare(&easy, &multi)) {
        easy = curl_easy_init();
        multi = curl_multi_init();
    }
    if (easy == nullptr || multi == nullptr) {
        error = ERROR_INTERNET_OUT_OF_HANDLES;
        return false;
    }
    curl_easy_setopt(easy, CURLOPT_SHARE, share->Handle());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, settings.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (std::string authorities = TrustedAuthorities(easy, settings.systemCaFile); !authorities.empty()) {
        curl_blob blob{authorities.data(), authorities.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    } else if (!settings.systemCaFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings.systemCaFile.c_str());
    }
    if (settings.directOnly) {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    } else if (!settings.proxy.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, settings.proxy.c_str());
        // The caller's bypass list replaces the environment's, even when it is empty.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, settings.proxyBypass.c_str());
    }
    if (!settings.agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.agent.c_str());
    if (!settings.referrer.empty()) curl_easy_setopt(easy, CURLOPT_REFERER, settings.referrer.c_str());

    std::string_view extra = settings.extraHeaders;
    while (!extra.empty()) {
        std::size_t end = extra.find_first_of("\r\n");
        std::string header(extra.substr(0, end));
        if (!header.empty()) headerList = curl_slist_append(headerList, header.c_str());
        if (end == std::string_view::npos) break;
        extra.remove_prefix(end);
        while (!extra.empty() && (extra.front() == '\r' || extra.front() == '\n')) extra.remove_prefix(1);
    }
    headerList = curl_slist_append(headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    if (verb.empty() || verb == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (verb == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (verb == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
    }
    if (verb != "GET" && verb != "HEAD" && !verb.empty() && (verb == "POST" || !requestBody.empty())) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody.data());
    }

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);

    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        error = ERROR_INTERNET_INTERNAL_ERROR;
        return false;
    }
    return true;
}

// Drives the transfer until `ready` holds or the transfer ends. Once connected, a wait
// longer than the receive time-out without any progress fails the transfer, and so does
// the whole transfer outlasting its total time, progress or not.
bool HttpTransfer::State::Pump(bool (*ready)(const State&)) {
    using Clock = std::chrono::steady_clock;
    const auto idleLimit = std::chrono::milliseconds(settings.receiveTimeoutMs);
    const auto deadline = started + std::chrono::milliseconds(settings.totalTimeoutMs);
    unsigned long long seen = activity;
    auto lastProgress = Clock::now();
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            error = ERROR_INTERNET_INTERNAL_ERROR;
            return false;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                done = true;
                result = message->data.result;
            }
        }
        const auto now = Clock::now();
        if (settings.waitingNotices &&
            now - lastWaitingNotice >= std::chrono::milliseconds(HttpTransfer::kWaitingNoticeMs)) {
            lastWaitingNotice = now;
            Notify(INTERNET_STATUS_WAITING, nullptr, 0);
            if (settings.cancelled && settings.cancelled()) {
                error = ERROR_INTERNET_OPERATION_CANCELLED;
                return false;
            }
        }
        if (ready(*this) || done) return true;

        if (activity != seen) {
            seen = activity;
            lastProgress = now;
        }
        const auto untilDeadline = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (untilDeadline.count() <= 0) {
            error = ERROR_INTERNET_TIMEOUT;
            return false;
        }
        int waitMs = static_cast<int>(std::min<long long>(untilDeadline.count(), kLongestPollMs));
        if (settings.waitingNotices) waitMs = std::min(waitMs, HttpTransfer::kWaitingNoticeMs);
        if (connected) {
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(lastProgress + idleLimit - now);
            if (remaining.count() <= 0) {
                error = ERROR_INTERNET_TIMEOUT;
                return false;
            }
            waitMs = static_cast<int>(std::min<long long>(remaining.count(), waitMs));
        }
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
    }
}

DWORD HttpTransfer::State::ErrorFromResult(CURLcode code) const {
    TransferEnd end;
    // Reached, and no status line yet of the answer being read (one of a redirect
    // followed stays until the next answer's replaces it).
    end.answerStarted = connected;
    end.statusLineRead = pendingStatus != 0 || headersFinal;
    end.headersRead = headersFinal;
    if (code == CURLE_PEER_FAILED_VERIFICATION) curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &end.verifyResult);
    return InternetErrorOfTransfer(code, end);
}

DWORD InternetErrorOfTransfer(int curlCode, const TransferEnd& end) {
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The server was reached over HTTP and answered without a status line: an
        // HTTP/0.9 answer, which is no longer taken. Otherwise the URL's scheme is unknown.
        return end.answerStarted && !end.statusLineRead ? ERROR_HTTP_DOWNLEVEL_SERVER
                                                        : ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_TOO_MANY_REDIRECTS:
        return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_PEER_FAILED_VERIFICATION:
        // The verification result tells a chain that ends in no trusted authority from
        // a certificate that is out of date or names another host.
        switch (end.verifyResult) {
        case 2: case 18: case 19: case 20: case 21: case 24: case 27: case 28:
            return ERROR_INTERNET_INVALID_CA;
        case 9: case 10: case 13: case 14:
            return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
        case 23:
            return ERROR_INTERNET_SEC_CERT_REVOKED;
        case 0: case 1: case 62: case 63: case 64:
            return ERROR_INTERNET_SEC_CERT_CN_INVALID;
        default:
            return ERROR_INTERNET_SEC_INVALID_CERT;
        }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
        return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_PARTIAL_FILE:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_OUT_OF_MEMORY:
        // While the answer's headers arrive this is a header line over the length libcurl
        // takes: an answer the layer cannot read, not a computer out of memory.
        return end.answerStarted && !end.headersRead ? ERROR_HTTP_INVALID_SERVER_RESPONSE : ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

HttpTransfer::HttpTransfer(std::string url, std::string verb, TransferSettings settings, StatusObserver observer)
    : state_(std::make_unique<State>()) {
    state_->url = std::move(url);
    state_->verb = std::move(verb);
    state_->settings = std::move(settings);
    state_->observer = std::move(observer);
    state_->effectiveUrl = state_->url;
}

HttpTransfer::~HttpTransfer() { Close(); }

bool HttpTransfer::Send(const void* body, std::size_t bodyLength) {
    State& s = *state_;
    s.requestBody.assign(static_cast<const char*>(body != nullptr ? body : ""), body != nullptr ? bodyLength : 0);
    bool ok = s.Setup() && s.Pump([](const State& st) { return st.headersFinal; });
    if (ok && s.done && s.result != CURLE_OK) {
        s.error = s.redirectRefused != 0 ? s.redirectRefused : s.ErrorFromResult(s.result);
        ok = false;
    }
    if (ok && !s.headersFinal) {
        s.error = ERROR_HTTP_INVALID_SERVER_RESPONSE;
        ok = false;
    }
    if (s.easy != nullptr) {
        char* effective = nullptr;
        if (curl_easy_getinfo(s.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr)
            s.effectiveUrl = effective;
    }
    INTERNET_ASYNC_RESULT outcome{static_cast<DWORD_PTR>(ok ? TRUE : FALSE), ok ? 0u : s.error};
    s.Notify(INTERNET_STATUS_REQUEST_COMPLETE, &outcome, sizeof outcome);
    if (!ok) {
        s.Release();
        return false;
    }
    s.sent = true;
    return true;
}

bool HttpTransfer::Read(void* buffer, std::size_t capacity, std::size_t& got) {
    State& s = *state_;
    got = 0;
    if (!s.sent || s.easy == nullptr) {
        s.error = ERROR_INTERNET_INCORRECT_HANDLE_STATE;
        return false;
    }
    if (capacity == 0) return true;
    if (s.Available() == 0 && s.paused) {
        s.paused = false;
        curl_easy_pause(s.easy, CURLPAUSE_CONT);  // may hand over the held piece at once
    }
    if (s.Available() == 0 && !s.done) {
        if (!s.Pump([](const State& st) { return st.Available() > 0; })) return false;
    }
    if (s.Available() == 0 && s.done && s.result != CURLE_OK) {
        s.error = s.ErrorFromResult(s.result);
        return false;
    }
    got = std::min(capacity, s.Available());
    std::memcpy(buffer, s.buffer.data() + s.bufferPos, got);
    s.bufferPos += got;
    return true;
}

void HttpTransfer::Close() {
    if (state_ == nullptr) return;
    // A response still arriving cannot leave its connection fit for another request:
    // libcurl closes it rather than reading the rest.
    const bool dropsConnection = state_->easy != nullptr && state_->sent && !state_->done;
    if (dropsConnection) state_->Notify(INTERNET_STATUS_CLOSING_CONNECTION, nullptr, 0);
    state_->Release();
    if (dropsConnection) state_->Notify(INTERNET_STATUS_CONNECTION_CLOSED, nullptr, 0);
    state_->sent = false;
    state_->buffer.clear();
    state_->buffer.shrink_to_fit();
    state_->bufferPos = 0;
}

bool HttpTransfer::Sent() const { return state_->sent; }
DWORD HttpTransfer::StatusCode() const { return state_->status; }
const std::string& HttpTransfer::RawHeaders() const { return state_->rawHeaders; }
const std::string& HttpTransfer::EffectiveUrl() const { return state_->effectiveUrl; }
DWORD HttpTransfer::LastError() const { return state_->error; }

bool IsSecureUrl(const std::string& url) {
    std::string_view text = url;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return StartsWithNoCase(text, "https://");
}

}  // namespace corvale::net
