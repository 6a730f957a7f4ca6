// Fetching a page or a picture: http and https through the network layer (with the
// host's user agent, the cookies, and the default connection's proxy), file: URLs,
// local paths and "about:blank"; and resolving a reference against a base address.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/wintypes.h"

namespace corvale::web {

// The most bytes a page may have: the crawl's own download cap. A longer page, like a
// picture past its cap, fails to load rather than fill the memory.
constexpr std::size_t kMaxDocumentBytes = 9999000;

struct FetchRequest {
    std::string url;
    std::string userAgent;
    std::string postData;     // sent as a POST when not empty
    std::string headers;      // extra "Name: value" lines, each ending in CR LF
    std::size_t maxBytes = kMaxDocumentBytes;  // a longer body fails the fetch
};

struct FetchResult {
    HRESULT status = S_OK;    // the failure's status when the fetch failed
    std::string body;
    std::string finalUrl;
    std::string lastModified; // the Last-Modified header or the file's time, "MM/DD/YYYY"
    std::string created;      // the file's change time, "MM/DD/YYYY"; empty over HTTP
};

// Fetches the address; false with result.status set when it could not. A file: URL
// reads a regular file only; a body over the request's cap fails with
// INET_E_DOWNLOAD_FAILURE and no body.
bool Fetch(const FetchRequest& request, FetchResult& result);

// The reference resolved against the base (RFC 3986, with dot segments removed).
std::string ResolveUrl(const std::string& base, const std::string& reference);

// The local path a file: URL or an absolute path names; empty for anything else.
std::string LocalPathOfUrl(const std::string& url);

}  // namespace corvale::web
