/*
 * Fetches an address's bytes and resolves references against a base address. Fetch sends http and
 * https to FetchHttp, which goes through the network transfer with the stored cookies and the
 * URL's proxy. It reads file: URLs and absolute paths from disk, and treats "about:blank" as an
 * empty page. Both the network path and the file path stop at request.maxBytes and leave no body
 * when the cap is passed. On the network path, Set-Cookie headers go back to the cookie store
 * against the address reached and Last-Modified becomes "MM/DD/YYYY". ResolveUrl builds on Scheme
 * and RemoveDotSegments.
 */
#include "platform/web/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "platform/net/http_transfer.h"
#include "platform/web/web_browser.h"
#include "platform/web/web_stores.h"

namespace corvale::web {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Turns each "%XY" with two hex digits into its byte, so "a%20b" becomes "a b". A '%' without two
// hex digits after it, as in "%zz" or a trailing "%4", is copied as it stands.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Formats in UTC. tm_mon counts from 0 and tm_year from 1900, so both are adjusted: tm_mon 0 and
// tm_year 124 print as "01/../2024".
std::string DateText(time_t when) {
    struct tm parts {};
    gmtime_r(&when, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900);
    return text;
}

// "Wed, 21 Oct 2015 07:28:00 GMT" as "10/21/2015"; empty when it does not read.
std::string HttpDateText(const std::string& value) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int day = 0, year = 0;
    char month[4] = {};
    // The weekday before the comma is skipped. Without a comma the whole value is scanned from its
    // start.
    std::size_t comma = value.find(',');
    const char* start = value.c_str() + (comma == std::string::npos ? 0 : comma + 1);
    // Needs a day, a month of at most three letters and a year: " 21 Oct 2015 07:28:00 GMT" gives
    // 21, "Oct" and 2015, and the time after it is ignored.
    if (std::sscanf(start, " %d %3s %d", &day, month, &year) != 3)
        return {};
    for (int m = 0; m < 12; ++m) {
        // The match is case-sensitive, so "oct" finds no month and the value reads as empty. "Oct"
        // is index 9, which prints as month 10.
        if (std::string(month) == kMonths[m]) {
            char text[40];
            std::snprintf(text, sizeof text, "%02d/%02d/%04d", m + 1, day, year);
            return text;
        }
    }
    return {};
}

// The header's values in the raw header block, each one.
std::vector<std::string> HeaderValues(const std::string& raw, const char* name) {
    std::vector<std::string> values;
    std::istringstream lines(raw);
    std::string line;
    std::size_t length = std::char_traits<char>::length(name);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The colon must follow the name at once, and the name is compared without case, so
        // "Set-Cookie: a=1" matches "set-cookie". Each matching line is its own value, so several
        // Set-Cookie lines are all kept.
        if (line.size() > length && line[length] == ':' && StartsWithNoCase(line, name)) {
            std::string value = line.substr(length + 1);
            std::size_t first = value.find_first_not_of(" \t");
            values.push_back(first == std::string::npos ? std::string() : value.substr(first));
        }
    }
    return values;
}

bool FetchHttp(const FetchRequest& request, FetchResult& result) {
    net::TransferSettings settings;
    settings.agent = request.userAgent;
    // Stored cookies go ahead of the request's own header lines; both are CR LF terminated and
    // joined into one block.
    std::string cookies = stores::CookieHeaderFor(request.url);
    if (!cookies.empty())
        settings.extraHeaders += "Cookie: " + cookies + "\r\n";
    settings.extraHeaders += request.headers;
    settings.proxy = stores::ProxyForUrl(request.url);
    // When the store names no proxy for this URL, the transfer is told to connect directly.
    settings.directOnly = settings.proxy.empty();
    // A non-empty postData alone turns the request into a POST.
    net::HttpTransfer transfer(request.url, request.postData.empty() ? "GET" : "POST", settings);
    if (!transfer.Send(request.postData.data(), request.postData.size())) {
        result.status = INET_E_RESOURCE_NOT_FOUND;
        return false;
    }
    // Cookies are stored before the body is read and against the address after redirects, so they
    // belong to the host that set them.
    for (const std::string& cookie : HeaderValues(transfer.RawHeaders(), "set-cookie"))
        stores::StoreResponseCookie(transfer.EffectiveUrl(), cookie);
    char buffer[16384];
    std::size_t got = 0;
    while (transfer.Read(buffer, sizeof buffer, got) && got > 0) {
        // Written as a subtraction so it cannot overflow, since body.size() never passes maxBytes.
        // With maxBytes 100, 90 bytes kept and 16 more read, 16 > 10 and the fetch fails.
        if (got > request.maxBytes - result.body.size()) {
            // An endless or oversized body: the connection is dropped, nothing is kept.
            transfer.Close();
            result.body.clear();
            result.body.shrink_to_fit();
            result.finalUrl = transfer.EffectiveUrl();
            result.status = INET_E_DOWNLOAD_FAILURE;
            return false;
        }
        result.body.append(buffer, got);
    }
    result.finalUrl = transfer.EffectiveUrl();
    std::vector<std::string> modified = HeaderValues(transfer.RawHeaders(), "last-modified");
    if (!modified.empty())
        result.lastModified = HttpDateText(modified.front());
    // Recorded before the status check, so a page answered with an error status is recorded too.
    stores::RecordFetchedUrl(request.url);
    // A status of 400 or more fails the fetch with the status number itself as the HRESULT, and
    // the error page's body stays in the result.
    if (transfer.StatusCode() >= 400) {
        result.status = static_cast<HRESULT>(transfer.StatusCode());
        return false;
    }
    return true;
}

std::string Scheme(const std::string& url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        char c = url[i];
        if (c == ':')
            return i > 0 ? url.substr(0, i) : std::string();
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

// Resolves "." and ".." segments: "/a/b/../c/./" gives segments a, b, .., c, ., "" and leaves a,
// c, "", which joins to "/a/c/". A ".." at the top has nothing to pop and is dropped.
std::string RemoveDotSegments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    bool absolute = !path.empty() && path[0] == '/';
    if (absolute)
        start = 1;
    bool trailing = false;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        trailing = false;
        if (segment == ".") {
            trailing = true;
        } else if (segment == "..") {
            if (!out.empty())
                out.pop_back();
            trailing = true;
        } else {
            out.push_back(segment);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < out.size(); ++i)
        result += (i ? "/" : "") + out[i];
    // A path ending in "." or ".." keeps a closing slash: "/a/b/.." becomes "/a/".
    if (trailing && (result.empty() || result.back() != '/'))
        result += '/';
    return result;
}

// The file's bytes into `body`: false when it holds more than `cap` (it may have grown
// since its size was read) or cannot be read.
bool ReadAtMost(int fd, std::size_t cap, std::string& body) {
    // Read failures other than EINTR fail the read. A zero read is the end of the file.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        // Checked before appending, so the body never holds more than `cap`, even when the file
        // grew after its size was taken.
        if (static_cast<std::size_t>(got) > cap - body.size())
            return false;
        body.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::string LocalPathOfUrl(const std::string& url) {
    if (StartsWithNoCase(url, "file:")) {
        std::string rest = url.substr(5);
        if (rest.rfind("//", 0) == 0) {
            rest = rest.substr(2);
            std::size_t slash = rest.find('/');
            if (slash == std::string::npos)
                return {};
            rest = rest.substr(slash);  // the host part ("localhost" or nothing) is dropped
        }
        // The query and fragment are cut off before decoding, so an encoded "%3F" stays part of
        // the file name.
        std::size_t cut = rest.find_first_of("?#");
        if (cut != std::string::npos)
            rest.resize(cut);
        return PercentDecoded(rest);
    }
    if (!url.empty() && url[0] == '/')
        return url;
    return {};
}

bool Fetch(const FetchRequest& request, FetchResult& result) {
    result = FetchResult{};
    result.finalUrl = request.url;
    // Only the exact eleven characters, in any case, count as the blank page; it succeeds with an
    // empty body and no dates.
    if (StartsWithNoCase(request.url, "about:blank") && request.url.size() == 11)
        return true;
    if (StartsWithNoCase(request.url, "http://") || StartsWithNoCase(request.url, "https://"))
        return FetchHttp(request, result);
    std::string path = LocalPathOfUrl(request.url);
    if (path.empty()) {
        result.status = INET_E_UNKNOWN_PROTOCOL;
        return false;
    }
    // Only a regular file is read: a device, a pipe or a folder named by a page would
    // block or never end. The file is opened first and its own size checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    // The type and size come from the opened descriptor, so the file checked is the one read even
    // if the path is replaced in between.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        result.status = INET_E_RESOURCE_NOT_FOUND;
        return false;
    }
    // A file already over the cap is never read. ReadAtMost still guards against growth during the
    // read.
    const bool read = static_cast<std::uint64_t>(info.st_size) <= request.maxBytes &&
                      ReadAtMost(fd, request.maxBytes, result.body);
    ::close(fd);
    if (!read) {
        result.body.clear();
        result.body.shrink_to_fit();
        result.status = INET_E_DOWNLOAD_FAILURE;
        return false;
    }
    // Both dates are formatted in UTC; "created" comes from the change time st_ctime.
    result.lastModified = DateText(info.st_mtime);
    result.created = DateText(info.st_ctime);
    return true;
}

// Leading and trailing spaces, tabs, CRs and LFs are trimmed off the reference first.
std::string ResolveUrl(const std::string& base, const std::string& reference) {
    std::string ref = reference;
    // Markup often pads its addresses.
    std::size_t first = ref.find_first_not_of(" \t\r\n");
    std::size_t last = ref.find_last_not_of(" \t\r\n");
    ref = first == std::string::npos ? std::string() : ref.substr(first, last - first + 1);
    if (!Scheme(ref).empty()) {
        std::string scheme = Scheme(ref);
        std::size_t rest = scheme.size() + 1;
        // A reference with a scheme but no "//" is returned unchanged.
        if (ref.compare(rest, 2, "//") != 0)
            return ref;  // "app:..", "mailto:.." and the like stay as they are
        std::size_t pathStart = ref.find_first_of("/?#", rest + 2);
        if (pathStart == std::string::npos)
            return ref;
        std::size_t pathEnd = ref.find_first_of("?#", pathStart);
        std::string path = ref.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
        return ref.substr(0, pathStart) + RemoveDotSegments(path) +
               (pathEnd == std::string::npos ? std::string() : ref.substr(pathEnd));
    }
    if (base.empty())
        return ref;
    std::string baseScheme = Scheme(base);
    std::string b = base;
    std::size_t fragment = b.find('#');
    if (fragment != std::string::npos)
        b.resize(fragment);
    // The base's fragment is dropped first: an empty reference gives the base without it, and "#x"
    // gives that base plus "#x".
    if (ref.empty())
        return b;
    if (ref[0] == '#')
        return b + ref;
    std::size_t authorityEnd = baseScheme.size() + 1;
    if (b.compare(authorityEnd, 2, "//") == 0) {
        std::size_t slash = b.find_first_of("/?", authorityEnd + 2);
        authorityEnd = slash == std::string::npos ? b.size() : slash;
    }
    // A scheme-relative reference such as "//cdn/x.js" takes the base's scheme.
    if (ref.rfind("//", 0) == 0)
        return baseScheme + ":" + ref;
    std::string origin = b.substr(0, authorityEnd);
    std::string basePath = b.substr(authorityEnd);
    std::size_t query = basePath.find('?');
    std::string baseQueryless = query == std::string::npos ? basePath : basePath.substr(0, query);
    // A query-only reference keeps the base's path and replaces its query.
    if (ref[0] == '?')
        return origin + baseQueryless + ref;
    std::string refPath = ref;
    std::string refTail;
    std::size_t cut = ref.find_first_of("?#");
    if (cut != std::string::npos) {
        refPath = ref.substr(0, cut);
        refTail = ref.substr(cut);
    }
    std::string merged;
    if (!refPath.empty() && refPath[0] == '/') {
        merged = refPath;
    } else {
        std::size_t lastSlash = baseQueryless.rfind('/');
        merged = (lastSlash == std::string::npos ? std::string("/") : baseQueryless.substr(0, lastSlash + 1)) + refPath;
    }
    return origin + RemoveDotSegments(merged) + refTail;
}

}  // namespace corvale::web
