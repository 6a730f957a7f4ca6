#include "framework/app/url_download.h"

#include <random>
#include <functional>
#include <memory>
#include <string>

namespace {

// The body is read in pieces of this size; the bound is checked before each is kept.
constexpr UINT kReadChunk = 1000;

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

// Steps 1 to 9 of the download: open a session, split the URL, connect, GET, check the
// status, read the body in chunks until the end or the bound. False on every failure.
bool FetchBody(LPCTSTR url, LPCTSTR agent, LPCTSTR referrer, const UrlDownloadTimeouts& timeouts, DWORD bound,
               const BodySink& sink) {
    CInternetSession session(agent, 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, timeouts.connectMs);
    session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, timeouts.receiveMs);
    session.SetOption(INTERNET_OPTION_TOTAL_TIMEOUT, timeouts.totalMs);
    std::unique_ptr<CHttpConnection> connection;
    std::unique_ptr<CHttpFile> file;
    bool ok = false;
    try {
        DWORD service = 0;
        CString server;
        CString object;
        INTERNET_PORT port = 0;
        if (url == nullptr || !AfxParseURL(url, service, server, object, port) ||
            (service != AFX_INET_SERVICE_HTTP && service != AFX_INET_SERVICE_HTTPS))
            return false;

        connection.reset(session.GetHttpConnection(server, port, nullptr, nullptr));
        // Secure transport follows the URL's own scheme, not a mention of one elsewhere in it.
        // Moving up to https is followed; falling back from https to http fails the request.
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS;
        if (service == AFX_INET_SERVICE_HTTPS) flags |= INTERNET_FLAG_SECURE;
        file.reset(connection->OpenRequest("GET", object, referrer, 1, nullptr, nullptr, flags));
        file->SendRequest();

        // Only 404 counts as failed: any other answer's body is what the server sent.
        DWORD status = 0;
        ok = file->QueryInfoStatusCode(status) && status != HTTP_STATUS_NOT_FOUND && ReadBody(*file, bound, sink);
    } catch (CInternetException* e) {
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

}  // namespace

CString DownloadUrlText(LPCTSTR url, LPCTSTR agent, LPCTSTR referrer, const UrlDownloadTimeouts& timeouts) {
    std::string body;
    const bool ok = FetchBody(url, agent, referrer, timeouts, kUrlTextLimit - kReadChunk, [&body](const char* data, UINT length) {
        body.append(data, length);
        return true;
    });
    if (!ok) return CString();
    // The text ends at the first NUL byte, as a C string made of the body would.
    const std::size_t end = body.find('\0');
    return CString(body.data(), static_cast<int>(end == std::string::npos ? body.size() : end));
}

HANDLE CreateDownloadTemporary(LPCTSTR fileName, CString& temporary) {
    if (fileName == nullptr || *fileName == '\0') return INVALID_HANDLE_VALUE;
    std::random_device source;
    // A name taken meanwhile (or a link planted under it) only costs another draw.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const unsigned long long high = source(), low = source();
        temporary.Format("%s.%08llx%08llx.download", fileName, high & 0xFFFFFFFFull, low & 0xFFFFFFFFull);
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

    const bool fetched = FetchBody(url, agent, referrer, timeouts, kUrlFileLimit - kReadChunk, [handle](const char* data, UINT length) {
        DWORD written = 0;
        return WriteFile(handle, data, length, &written, nullptr) && written == length;
    });
    const bool flushed = fetched && FlushFileBuffers(handle);
    CloseHandle(handle);
    if (flushed && MoveFileEx(temporary, fileName, MOVEFILE_REPLACE_EXISTING)) return TRUE;
    DeleteFile(temporary);
    return FALSE;
}
