#include "framework/app/url_download.h"

#include <afxinet.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "foundation/file_handle.h"

namespace {

// The body is read in pieces of this size; the bound is checked before each is kept.
constexpr UINT kReadChunk = 1000;
// The most redirects a download follows, as the internet classes do on their own.
constexpr int kMostRedirects = 10;

// Receives each piece of the body as it is read; false stops the download as failed.
using BodySink = std::function<bool(const char* data, UINT length)>;

// Reads the body in chunks until an empty one, or until more than `bound` bytes are
// kept; the chunk that finds the bound passed is not kept.
bool ReadBody(CHttpFile& file, DWORD bound, const BodySink& sink) {
    char chunk[kReadChunk];
    DWORD count = 0;
    for (;;) {
        const UINT got = file.Read(chunk, kReadChunk);
        if (got == 0 || count > bound) return true;
        if (!sink(chunk, got)) return false;
        count += got;
    }
}

// A session that tells its owner of each wait on the network and is closed, which
// cancels the request, once the owner wants to wait no longer.
class CWaitingSession : public CInternetSession {
public:
    CWaitingSession(LPCTSTR agent, std::function<bool()> keepWaiting)
        : CInternetSession(agent, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0),
          m_keepWaiting(std::move(keepWaiting)) {
        if (m_keepWaiting) {
            SetOption(INTERNET_OPTION_WAITING_NOTICES, 1u);
            EnableStatusCallback(TRUE);
        }
    }
    void OnStatusCallback(DWORD_PTR, DWORD status, LPVOID, DWORD) override {
        if (status == INTERNET_STATUS_WAITING && !m_keepWaiting()) Close();
    }

private:
    std::function<bool()> m_keepWaiting;
};

bool IsRedirectStatus(DWORD status) {
    return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT || status == HTTP_STATUS_REDIRECT_METHOD ||
           status == HTTP_STATUS_REDIRECT_KEEP_VERB || status == HTTP_STATUS_PERMANENT_REDIRECT;
}

bool StartsWithNoCase(const CString& text, LPCTSTR prefix) {
    return text.GetLength() >= static_cast<int>(std::strlen(prefix)) &&
           text.Left(static_cast<int>(std::strlen(prefix))).CompareNoCase(prefix) == 0;
}

// Steps 1 to 9 of the download: open a session, split the URL, connect, GET, check the
// status, read the body in chunks until the end or the bound. False on every failure;
// `result` tells what happened (its text is left alone).
bool FetchBody(LPCTSTR url, LPCTSTR agent, LPCTSTR referrer, const UrlDownloadTimeouts& timeouts, DWORD bound,
               const BodySink& sink, const UrlDownloadOptions& options, UrlDownloadResult& result) {
    CWaitingSession session(agent, options.keepWaiting);
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, timeouts.connectMs);
    session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, timeouts.receiveMs);
    session.SetOption(INTERNET_OPTION_TOTAL_TIMEOUT, timeouts.totalMs);
    std::unique_ptr<CHttpConnection> connection;
    std::unique_ptr<CHttpFile> file;
    bool ok = false;
    try {
        CString current = url != nullptr ? url : "";
        for (int redirects = 0;; ++redirects) {
            DWORD service = 0;
            CString server;
            CString object;
            INTERNET_PORT port = 0;
            if (!AfxParseURL(current, service, server, object, port) ||
                (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS)) {
                result.error = ERROR_INTERNET_INVALID_URL;
                break;
            }
            if (file != nullptr) file->Close();
            if (connection != nullptr) connection->Close();
            connection.reset(session.GetHttpConnection(server, port, nullptr, nullptr));
            // Secure transport follows the URL's own scheme, not a mention of one elsewhere in it.
            // Moving up to https is followed; falling back from https to http fails the request.
            DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
            if (service == AFX_INET_SERVICE_HTTPS) flags |= INTERNET_FLAG_SECURE;
            if (options.redirectTarget) flags |= INTERNET_FLAG_NO_AUTO_REDIRECT;
            file.reset(connection->OpenRequest("GET", object, referrer, 1, nullptr, nullptr, flags));
            file->SendRequest();

            DWORD status = 0;
            file->QueryInfoStatusCode(status);
            result.status = status;
            result.finalUrl = options.redirectTarget ? current : file->GetFileURL();
            CString location;
            if (options.redirectTarget && IsRedirectStatus(status) && file->QueryInfo(HTTP_QUERY_LOCATION, location)) {
                const CString target = options.redirectTarget(current, location);
                if (target.IsEmpty()) {
                    result.refusedRedirect = location;
                    break;
                }
                if (redirects == kMostRedirects) {
                    result.error = ERROR_HTTP_REDIRECT_FAILED;
                    break;
                }
                if (StartsWithNoCase(current, "https:") && !StartsWithNoCase(target, "https:")) {
                    result.error = ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR;
                    break;
                }
                current = target;
                continue;
            }
            file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, result.contentType);
            file->QueryInfo(HTTP_QUERY_CONTENT_ENCODING, result.contentEncoding);
            // Only 404 counts as failed: any other answer's body is what the server sent.
            ok = status != HTTP_STATUS_NOT_FOUND && ReadBody(*file, bound, sink);
            break;
        }
    } catch (CInternetException* e) {
        result.error = e->m_dwError;
        e->Delete();
        ok = false;
    }
    // Closing a request whose body was not read to its end drops the connection, so a
    // body beyond the bound is never transferred.
    if (file != nullptr) file->Close();
    if (connection != nullptr) connection->Close();
    session.Close();
    return ok;
}

CString TextUpToNul(const std::string& body) {
    // The text ends at the first NUL byte, as a C string made of the body would.
    return CString(body.data(), static_cast<int>(std::min(body.find('\0'), body.size())));
}

}  // namespace

UrlDownloadResult DownloadUrl(LPCTSTR url, LPCTSTR agent, LPCTSTR referrer, const UrlDownloadOptions& options,
                              const UrlDownloadTimeouts& timeouts) {
    UrlDownloadResult result;
    std::string body;
    const bool ok = FetchBody(url, agent, referrer, timeouts, kUrlTextLimit - kReadChunk,
                              [&body](const char* data, UINT length) {
                                  body.append(data, length);
                                  return true;
                              },
                              options, result);
    if (ok)
        result.text = TextUpToNul(body);
    return result;
}

CString DownloadUrlText(LPCTSTR url, LPCTSTR agent, LPCTSTR referrer, const UrlDownloadTimeouts& timeouts) {
    return DownloadUrl(url, agent, referrer, {}, timeouts).text;
}

HANDLE CreateDownloadTemporary(LPCTSTR fileName, CString& temporary) {
    if (fileName == nullptr || *fileName == '\0') return INVALID_HANDLE_VALUE;
    // Made beside the file the download replaces: through a link, the file it ends at.
    const CString besides = SavedFilePath(fileName);
    std::random_device source;
    // A name taken meanwhile (or a link planted under it) only costs another draw.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const unsigned long long high = source(), low = source();
        temporary.Format("%s.%08llx%08llx.download", besides.GetString(), high & 0xFFFFFFFFull, low & 0xFFFFFFFFull);
        HANDLE handle = CreateFile(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    return INVALID_HANDLE_VALUE;
}

BOOL DownloadUrlToFile(LPCTSTR url, LPCTSTR fileName, LPCTSTR agent, LPCTSTR referrer,
                       const UrlDownloadTimeouts& timeouts) {
    if (fileName == nullptr || *fileName == '\0') return FALSE;
    CString temporary;
    HANDLE handle = CreateDownloadTemporary(fileName, temporary);
    if (handle == INVALID_HANDLE_VALUE) return FALSE;

    UrlDownloadResult result;
    const bool fetched = FetchBody(
        url, agent, referrer, timeouts, kUrlFileLimit - kReadChunk,
        [handle](const char* data, UINT length) {
            DWORD written = 0;
            return WriteFile(handle, data, length, &written, nullptr) && written == length;
        },
        {}, result);
    const bool flushed = fetched && FlushFileBuffers(handle);
    CloseHandle(handle);
    if (flushed) return ReplaceWithSavingPath(temporary, fileName);
    DeleteFile(temporary);
    return FALSE;
}
