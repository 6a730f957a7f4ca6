/*
 * Splits URLs into scheme, authority, host, port, path, query and fragment, and builds the
 * crawler's URL handling on that split. The handling covers resolving references against a base,
 * removing dot segments, escaping and letter case, trimming, and testing whether a link lies
 * inside a site's scope. CrawlLinkFilter splits the scope once and each page's base once. Keep
 * then passes every found link through trimming, resolution, escaping, slash cutting, the
 * extension and "@" checks and the scope test. It returns the form to list and sets the form to
 * fetch. SplitLinkUrl fails only when there is no scheme, and each caller treats that as "no base"
 * or "not in site".
 */
#include "sitemap/link_url.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstring>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A scheme must start with a letter; later characters may also be digits, "+", "-" or ".".
bool IsSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c)))
        return true;
    return !first && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

// The length of the scheme at the start of `url` (before its ":"), or 0.
size_t SchemeLength(const std::string& url) {
    size_t i = 0;
    while (i < url.size() && IsSchemeChar(url[i], i == 0))
        ++i;
    return (i > 0 && i < url.size() && url[i] == ':') ? i : 0;
}

int DefaultPort(const std::string& scheme) {
    const std::string lower = Lower(scheme);
    if (lower == "http")
        return 80;
    if (lower == "https")
        return 443;
    // Other schemes get port 0, so two non-web URLs compare equal on port.
    return 0;
}

// "/a/b/../c/./d" -> "/a/c/d": the standard removal of dot segments.
std::string RemoveDotSegments(std::string input) {
    std::string output;
    while (!input.empty()) {
        // Trace of "/a/b/../c/./d": the output grows "/a", then "/a/b". "/../" drops "/b", then
        // "/c" is added, "/./" collapses, and "/d" is added, giving "/a/c/d".
        if (input.rfind("../", 0) == 0) {
            input.erase(0, 3);
        } else if (input.rfind("./", 0) == 0) {
            input.erase(0, 2);
        } else if (input.rfind("/./", 0) == 0) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input.assign(1, '/');
        } else if (input.rfind("/../", 0) == 0 || input == "/..") {
            // Above the root there is nothing left to drop: "/../x" empties the output, then gives
            // "/x".
            input = input.size() == 3 ? std::string("/") : input.substr(3);
            const size_t cut = output.rfind('/');
            output.erase(cut == std::string::npos ? 0 : cut);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // A segment runs up to the next slash and keeps its own leading slash, which is why
            // the search starts at 1.
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

// Splits a reference into path, query (with "?") and fragment (with "#").
void SplitTail(const std::string& text, std::string& path, std::string& query, std::string& fragment) {
    // The fragment is cut first so that a "?" inside it stays there: "p?q#f?g" gives "p", "?q" and
    // "#f?g".
    const size_t hash = text.find('#');
    const std::string beforeHash = text.substr(0, hash);
    fragment = hash == std::string::npos ? std::string() : text.substr(hash);
    const size_t question = beforeHash.find('?');
    path = beforeHash.substr(0, question);
    query = question == std::string::npos ? std::string() : beforeHash.substr(question);
}

void SplitAuthority(LinkUrlParts& parts) {
    std::string hostPort = parts.authority;
    // Any user information, up to the last "@", is no part of the host.
    const size_t at = hostPort.rfind('@');
    if (at != std::string::npos)
        hostPort.erase(0, at + 1);
    size_t colon = std::string::npos;
    // In a bracketed address only a colon right after "]" starts a port: "[::1]:8080" gives host
    // "[::1]" and port 8080.
    if (!hostPort.empty() && hostPort[0] == '[') {
        const size_t close = hostPort.find(']');
        if (close != std::string::npos && close + 1 < hostPort.size() && hostPort[close + 1] == ':')
            colon = close + 1;
    } else {
        colon = hostPort.rfind(':');
    }
    parts.port = DefaultPort(parts.scheme);
    if (colon != std::string::npos) {
        const std::string digits = hostPort.substr(colon + 1);
        hostPort.erase(colon);
        const bool numeric = std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
        if (!digits.empty() && numeric && digits.size() <= 5)
            parts.port = std::stoi(digits);
        else if (!digits.empty())
            parts.port = -1;  // not a port: matches no site
    }
    parts.host = hostPort;
}

std::string Join(const LinkUrlParts& parts) {
    // The fragment is left out, and the authority is rejoined as written, with any user
    // information and port.
    std::string result = parts.scheme + ":";
    if (parts.hasAuthority)
        result += "//" + parts.authority;
    return result + parts.path + parts.query;
}

}  // namespace

bool SplitLinkUrl(const std::string& url, LinkUrlParts& parts) {
    // The parts are reset first, so a false result leaves them empty.
    parts = LinkUrlParts();
    const size_t schemeLength = SchemeLength(url);
    if (schemeLength == 0)
        return false;
    parts.scheme = url.substr(0, schemeLength);
    std::string rest = url.substr(schemeLength + 1);
    if (rest.rfind("//", 0) == 0) {
        const size_t end = rest.find_first_of("/?#", 2);
        parts.hasAuthority = true;
        parts.authority = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
        rest.erase(0, end == std::string::npos ? rest.size() : end);
        SplitAuthority(parts);
    }
    SplitTail(rest, parts.path, parts.query, parts.fragment);
    return true;
}

namespace {

// ResolveLinkUrl against a base split already; null for a base without a scheme.
std::string ResolveAgainst(const LinkUrlParts* base, const std::string& reference) {
    LinkUrlParts target;
    // A reference with its own scheme is taken whole, less dot segments and fragment.
    if (SplitLinkUrl(reference, target)) {
        target.path = RemoveDotSegments(target.path);
        return Join(target);
    }
    if (base == nullptr)
        return reference.substr(0, reference.find('#'));
    const LinkUrlParts& baseParts = *base;
    // A reference starting with "//" takes only the base's scheme.
    if (reference.rfind("//", 0) == 0) {
        SplitLinkUrl(baseParts.scheme + ":" + reference, target);
        target.path = RemoveDotSegments(target.path);
        return Join(target);
    }
    target.scheme = baseParts.scheme;
    target.hasAuthority = baseParts.hasAuthority;
    target.authority = baseParts.authority;
    std::string path, query, fragment;
    SplitTail(reference, path, query, fragment);
    if (path.empty()) {
        target.path = baseParts.path;
        target.query = query.empty() ? baseParts.query : query;
    } else if (path[0] == '/') {
        target.path = RemoveDotSegments(path);
        target.query = query;
    } else {
        std::string merged;
        if (baseParts.hasAuthority && baseParts.path.empty()) {
            merged = "/" + path;
        } else {
            const size_t slash = baseParts.path.rfind('/');
            merged = (slash == std::string::npos ? std::string() : baseParts.path.substr(0, slash + 1)) + path;
        }
        target.path = RemoveDotSegments(merged);
        target.query = query;
    }
    return Join(target);
}

// IsLinkInSite with the site split already.
bool IsInSite(const std::string& url, const LinkUrlParts& home) {
    LinkUrlParts link;
    if (!SplitLinkUrl(url, link))
        return false;
    // Scheme and host are compared without regard to case; the port is compared exactly.
    if (Lower(link.scheme) != Lower(home.scheme) || Lower(link.host) != Lower(home.host) || link.port != home.port ||
        link.hasAuthority != home.hasAuthority)
        return false;
    std::string sitePath = home.path;
    while (!sitePath.empty() && sitePath.back() == '/')
        sitePath.pop_back();
    if (sitePath.empty())
        return true;
    return link.path == sitePath || link.path.rfind(sitePath + "/", 0) == 0;
}

}  // namespace

std::string ResolveLinkUrl(const std::string& base, const std::string& reference) {
    LinkUrlParts baseParts;
    return ResolveAgainst(SplitLinkUrl(base, baseParts) ? &baseParts : nullptr, reference);
}

bool IsLinkInSite(const std::string& url, const std::string& site) {
    LinkUrlParts home;
    return SplitLinkUrl(site, home) && IsInSite(url, home);
}

namespace {

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The characters a URL holds as they stand, apart from the escapes themselves.
bool IsUrlCharacter(unsigned char c, bool inAuthority) {
    if (std::isalnum(c))
        return true;
    // strchr would match the terminating NUL, so NUL is excluded by hand.
    if (std::strchr("-._~:/?#@!$&'()*+,;=", c) != nullptr && c != '\0')
        return true;
    // Brackets only enclose an address in the host.
    return inAuthority && (c == '[' || c == ']');
}

}  // namespace

std::string EscapeLinkUrl(const std::string& url) {
    static const char kHex[] = "0123456789ABCDEF";
    const size_t schemeLength = SchemeLength(url);
    size_t authorityBegin = std::string::npos;
    size_t authorityEnd = std::string::npos;
    if (schemeLength > 0 && url.compare(schemeLength + 1, 2, "//") == 0) {
        authorityBegin = schemeLength + 3;
        authorityEnd = url.find_first_of("/?#", authorityBegin);
        if (authorityEnd == std::string::npos)
            authorityEnd = url.size();
    }
    // The host is what follows the user name, if any.
    size_t hostBegin = authorityBegin;
    if (authorityBegin != std::string::npos) {
        // The "@" must lie inside the authority; one found before it belongs to the scheme.
        const size_t at = url.rfind('@', authorityEnd - 1);
        if (at != std::string::npos && at >= authorityBegin)
            hostBegin = at + 1;
    }
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        const bool inAuthority = authorityBegin != std::string::npos && i >= authorityBegin && i < authorityEnd;
        const bool lower = i < schemeLength || (inAuthority && i >= hostBegin);
        // A "%" without two hex digits after it becomes "%25".
        if (c == '%' && i + 2 < url.size() && IsHexDigit(url[i + 1]) && IsHexDigit(url[i + 2])) {
            // An escape stays one, in its usual upper-case form.
            out += '%';
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(url[++i])));
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(url[++i])));
        } else if (IsUrlCharacter(c, inAuthority)) {
            out += lower ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string TrimHtmlSpace(const std::string& text) {
    const char* const kSpace = " \t\n\f\r";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return std::string();
    // Text made only of white space gives an empty string.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

std::string CutTrailingSlash(const std::string& url) {
    LinkUrlParts parts;
    if (url.empty() || url.back() != '/' || (SplitLinkUrl(url, parts) && parts.path.empty()))
        return url;
    return url.substr(0, url.size() - 1);
}

std::string SiteScopeOf(const std::string& start) {
    LinkUrlParts parts;
    // The query and fragment take no part in the scope.
    std::string scope = start.substr(0, start.find_first_of("?#"));
    if (!SplitLinkUrl(scope, parts))
        return scope;
    if (!scope.empty() && scope.back() == '/') {
        scope = CutTrailingSlash(scope);
    } else {
        const size_t slash = parts.path.rfind('/');
        const std::string last = slash == std::string::npos ? parts.path : parts.path.substr(slash + 1);
        if (last.find('.') != std::string::npos)
            scope.erase(scope.size() - last.size() - 1);
    }
    return scope;
}

std::string NormalizeStartAddress(const std::string& start) {
    std::string address = TrimHtmlSpace(start);
    std::replace(address.begin(), address.end(), '\\', '/');
    return EscapeLinkUrl(address);
}

bool IsExcludedLinkExtension(const std::string& extension) {
    // Extensions are compared as written, letter case included.
    static const char* const kExcluded[] = {"rar", "exe", "zip", "gif", "jpg", "jpeg", "txt"};
    return std::any_of(std::begin(kExcluded), std::end(kExcluded),
                       [&extension](const char* excluded) { return extension == excluded; });
}

std::string KeepCrawlLink(const std::string& found, const std::string& base, const std::string& scope,
                          std::string& fetchUrl) {
    // The scope is split again on each call; CrawlLinkFilter splits it once for many links.
    CrawlLinkFilter filter(scope);
    filter.SetBase(base);
    return filter.Keep(found, fetchUrl);
}

// When the scope has no scheme, Keep rejects every link.
CrawlLinkFilter::CrawlLinkFilter(const std::string& scope) : m_bScopeSplit(SplitLinkUrl(scope, m_scope)) {}

void CrawlLinkFilter::SetBase(const std::string& base) { m_bBaseSplit = SplitLinkUrl(base, m_base); }

std::string CrawlLinkFilter::Keep(const std::string& found, std::string& fetchUrl) const {
    fetchUrl.clear();
    // White space around a URL is no part of it; a link holding a control character
    // names no page a sitemap could list.
    std::string link = TrimHtmlSpace(found);
    if (link.empty() || HasControlCharacter(link))
        return std::string();
    std::replace(link.begin(), link.end(), '\\', '/');
    const std::string fetch = EscapeLinkUrl(ResolveAgainst(m_bBaseSplit ? &m_base : nullptr, link));
    std::string url = CutTrailingSlash(fetch);
    // The extension is whatever follows the last "." anywhere in the URL. Any URL holding both a
    // dot and an "@" is dropped.
    const size_t dot = url.rfind('.');
    if (dot != std::string::npos) {
        if (IsExcludedLinkExtension(url.substr(dot + 1)))
            return std::string();
        if (url.find('@') != std::string::npos)
            return std::string();
    }
    if (!m_bScopeSplit || !IsInSite(url, m_scope))
        return std::string();
    // Found links are fetched and listed without their query; the page is told apart by
    // the form without its folder's slash, which the query hid from the cut above.
    fetchUrl = fetch.substr(0, fetch.find('?'));
    return CutTrailingSlash(fetchUrl);
}
