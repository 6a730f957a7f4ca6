// The application's HTTP download: one GET of a URL, its body as text or into a file.
// The application object's GetUrlContent and DownloadToFile are built on these.
#pragma once

#include <afx.h>

#include <functional>

// The most body a text download keeps, and a file download writes: reading stops once
// more than the bound (the limit less one read) has been kept.
constexpr DWORD kUrlTextLimit = 9999000;
constexpr DWORD kUrlFileLimit = 99999000;

// How long a download waits to connect, and for each piece of the answer, and how long
// the whole download may take however steadily the server trickles it.
struct UrlDownloadTimeouts {
    DWORD connectMs = 30000;
    DWORD receiveMs = 30000;
    DWORD totalMs = 120000;
};

// The body of the URL (http or https) up to kUrlTextLimit bytes and its first NUL byte.
// Every failure gives the empty text and tells no one: a server that cannot be reached
// or does not answer in time, a failed certificate check, a 404 answer. Any other
// status gives the body the server sent with it. A redirect from http to https is
// followed; one from https to plain http is not, and fails the download: a page asked
// for over a secure connection is never read in the clear. `agent` names the program to the
// server (for example "Corvale/1.0"); `referrer` may be null or empty.
CString DownloadUrlText(LPCTSTR url, LPCTSTR agent, LPCTSTR referrer, const UrlDownloadTimeouts& timeouts = {});

// What a download brought back, for callers that must tell a missing page from an
// empty one and need the address that answered.
struct UrlDownloadResult {
    CString text;         // the body, as DownloadUrlText gives it
    DWORD status = 0;     // the HTTP status of the last answer; 0 when none came
    DWORD error = 0;      // the internet error that ended the exchange; 0 when none did
    CString finalUrl;     // the address that answered, after the redirects followed
    CString contentType;  // the last answer's Content-Type, as sent
    CString contentEncoding;  // its Content-Encoding, as sent: the body is as it came, not decoded
    CString refusedRedirect;  // the target of a redirect not followed; the status is then the redirect's
};

struct UrlDownloadOptions {
    // Given the address that redirected and its Location as sent, gives the absolute
    // address to follow, or the empty text to follow none: the download then ends with
    // the redirect's status. Without it redirects are followed as DownloadUrlText does.
    std::function<CString(const CString& from, const CString& location)> redirectTarget;
    // Called about every 100 ms while the download waits on the network; false cancels
    // it (ERROR_INTERNET_OPERATION_CANCELLED).
    std::function<bool()> keepWaiting;
};

// The download of DownloadUrlText, telling what happened.
UrlDownloadResult DownloadUrl(LPCTSTR url, LPCTSTR agent, LPCTSTR referrer, const UrlDownloadOptions& options,
                              const UrlDownloadTimeouts& timeouts = {});

// Writes the body of the URL, byte for byte and up to kUrlFileLimit bytes, to the file.
// The file is replaced only when the whole download succeeded; failures (as for
// DownloadUrlText, and a file that cannot be written) give FALSE and leave it alone.
BOOL DownloadUrlToFile(LPCTSTR url, LPCTSTR fileName, LPCTSTR agent, LPCTSTR referrer,
                       const UrlDownloadTimeouts& timeouts = {});

// Creates a new, empty file beside `fileName` for a download to write into, under a name
// no one can guess, and never through a link someone placed there. Its name goes to
// `temporary`; INVALID_HANDLE_VALUE when no such file can be made.
HANDLE CreateDownloadTemporary(LPCTSTR fileName, CString& temporary);
