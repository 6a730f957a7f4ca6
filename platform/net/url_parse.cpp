/*
 * Splits an absolute URL into scheme, service, server, port, credentials and object for
 * AfxParseURL and AfxParseURLEx. ParseUrl trims whitespace and looks the scheme up in a fixed
 * table, which gives the service and the default port. For the four schemes marked as not
 * server-based it takes everything after the colon as the object; for the rest it splits off the
 * authority (user, password, host, port) and the path. The path loses its dot segments and is then
 * percent-decoded or escaped according to the flags, and the query and fragment are appended after
 * it. AfxParseURLEx copies the result into CStrings and empties every output on failure.
 */
#include "platform/net/url_parse.h"

#include <cctype>
#include <string_view>
#include <vector>

namespace corvale::net {
namespace {

// One known scheme: its service constant, the port used when the URL names none (0 where the table
// gives none), and whether a //server part must follow the colon.
struct Scheme {
    const char* name;
    DWORD service;
    INTERNET_PORT defaultPort;
    bool hierarchical;  // "scheme://server/object"; the others are "scheme:object"
};

constexpr Scheme kSchemes[] = {
    {"http", AFX_INET_SERVICE_HTTP, INTERNET_DEFAULT_HTTP_PORT, true},
    {"https", AFX_INET_SERVICE_HTTPS, INTERNET_DEFAULT_HTTPS_PORT, true},
    {"ftp", AFX_INET_SERVICE_FTP, INTERNET_DEFAULT_FTP_PORT, true},
    {"gopher", AFX_INET_SERVICE_GOPHER, INTERNET_DEFAULT_GOPHER_PORT, true},
    {"file", AFX_INET_SERVICE_FILE, 0, true},
    {"telnet", AFX_INET_SERVICE_TELNET, 0, true},
    {"wais", AFX_INET_SERVICE_WAIS, 0, true},
    {"prospero", AFX_INET_SERVICE_PROSPERO, 0, true},
    {"nntp", AFX_INET_SERVICE_NNTP, 0, true},
    {"afs", AFX_INET_SERVICE_AFS, 0, true},
    {"mailto", AFX_INET_SERVICE_MAILTO, 0, false},
    {"news", AFX_INET_SERVICE_NEWS, 0, false},
    {"mid", AFX_INET_SERVICE_MID, 0, false},
    {"cid", AFX_INET_SERVICE_CID, 0, false},
};

constexpr unsigned kLargestPort = 65535;

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Value of one hex digit in either case, or -1 so the caller copies the percent sign literally.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes %XX escapes; a percent sign not followed by two hex digits is copied as it stands, so
// "a%20b" gives "a b" while "100%" and "%zz" stay unchanged.
std::string Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Removes "." and ".." segments of a path, as a browser does before asking for it.
std::string RemoveDotSegments(std::string_view path) {
    // Kept segments act as a stack: ".." pops the last one, or does nothing at the root. Tracing
    // "/a/b/../c/./" keeps a, c and an empty final segment, so the result is "/a/c/".
    std::vector<std::string_view> kept;
    std::size_t start = 1;  // the path begins with "/"
    bool endsInFolder = false;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        // A final "." or ".." means the path names a folder, so the result keeps a trailing slash:
        // "/a/b/.." becomes "/a/".
        const bool last = end == path.size();
        if (segment == ".") {
            endsInFolder = last;
        } else if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
            endsInFolder = last;
        } else {
            kept.push_back(segment);
            endsInFolder = false;
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view segment : kept) {
        out += '/';
        out += segment;
    }
    // An empty stack still yields the root, so "/a/.." becomes "/".
    if (out.empty() || endsInFolder) out += '/';
    return out;
}

}  // namespace

// Escapes spaces, control bytes, bytes of 127 and above and the listed punctuation as upper-case
// hex, so a space becomes "%20". A percent sign is not escaped, so escapes already in the text
// survive.
std::string EscapeUnsafe(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

bool ParseUrl(const std::string& url, DWORD flags, ParsedUrl& parsed) {
    // The result is reset first so nothing from an earlier parse remains.
    parsed = ParsedUrl{};
    std::string_view text = url;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);

    // The scheme is everything before the first colon; it must be non-empty and made only of
    // letters, digits, "+", "-" and ".", and it is lower-cased before lookup, so "HTTP:" matches
    // "http".
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme;
    for (char c : text.substr(0, colon)) {
        if (!IsSchemeChar(c)) return false;
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const Scheme* known = nullptr;
    for (const Scheme& candidate : kSchemes)
        if (scheme == candidate.name) known = &candidate;
    // An unknown scheme returns with the service still AFX_INET_SERVICE_UNK from the reset.
    if (known == nullptr) return false;
    text.remove_prefix(colon + 1);

    const bool decode = (flags & ICU_DECODE) != 0;
    const bool encode = (flags & ICU_NO_ENCODE) == 0;
    // Failures after the scheme is known go through here so the service reads AFX_INET_SERVICE_UNK
    // again even though the scheme field was already filled.
    auto fail = [&parsed] {
        parsed.service = AFX_INET_SERVICE_UNK;
        return false;
    };
    parsed.scheme = scheme;
    parsed.service = known->service;
    parsed.port = known->defaultPort;

    // For mailto, news, mid and cid the whole remainder is the object; it is decoded on ICU_DECODE
    // but not escaped, and the server stays empty and the port 0.
    if (!known->hierarchical) {
        parsed.object = decode ? Decode(text) : std::string(text);
        return true;
    }
    if (text.substr(0, 2) != "//") return fail();
    text.remove_prefix(2);

    // The authority ends at the first "/", "?" or "#"; rest keeps that character, so rest starts
    // with the path or the query.
    const std::size_t authorityEnd = text.find_first_of("/?#");
    std::string_view authority = text.substr(0, authorityEnd);
    std::string_view rest = authorityEnd == std::string_view::npos ? std::string_view() : text.substr(authorityEnd);

    // The last "@" ends the credentials, so a user part that contains "@" stays whole; the first
    // ":" in it splits user from password, and with no ":" the password stays empty.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        std::string_view user = authority.substr(0, at);
        authority.remove_prefix(at + 1);
        const std::size_t split = user.find(':');
        parsed.userName = std::string(user.substr(0, split));
        if (split != std::string_view::npos) parsed.password = std::string(user.substr(split + 1));
        if (decode) {
            parsed.userName = Decode(parsed.userName);
            parsed.password = Decode(parsed.password);
        }
    }

    std::string_view host = authority;
    std::string_view portText;
    // A bracketed host keeps its brackets in the server name; anything after "]" must be ":" and
    // the port, otherwise the parse fails.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return fail();
        portText = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!portText.empty()) {
            if (portText.front() != ':') return fail();
            portText.remove_prefix(1);
        }
    } else if (const std::size_t portColon = host.rfind(':'); portColon != std::string_view::npos) {
        portText = host.substr(portColon + 1);
        host = host.substr(0, portColon);
    }
    // The port is checked digit by digit and fails as soon as it passes 65535, so the value cannot
    // overflow; "a:8080" gives 8080, while "a:" keeps the scheme's default.
    if (!portText.empty()) {
        unsigned port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return fail();
            port = port * 10 + static_cast<unsigned>(c - '0');
            if (port > kLargestPort) return fail();
        }
        parsed.port = static_cast<INTERNET_PORT>(port);
    }
    if (host.empty() && known->service != AFX_INET_SERVICE_FILE) return fail();
    parsed.server = std::string(host);

    // The path is tidied and made safe to send; the query and fragment are left as the
    // page wrote them.
    const std::size_t pathEnd = rest.find_first_of("?#");
    std::string_view rawPath = rest.substr(0, pathEnd);
    std::string extra = pathEnd == std::string_view::npos ? std::string() : std::string(rest.substr(pathEnd));
    // A URL with no path, or one whose rest starts at "?" or "#", gets "/" as its path.
    std::string path = RemoveDotSegments(rawPath.empty() ? std::string_view("/") : rawPath);
    // Dot segments are removed before any decoding or escaping. ICU_DECODE takes precedence over
    // escaping; ICU_BROWSER_MODE leaves the query and fragment as written either way, and
    // ICU_NO_ENCODE without ICU_DECODE leaves the whole object as written.
    if (decode) {
        path = Decode(path);
        if ((flags & ICU_BROWSER_MODE) == 0) extra = Decode(extra);
    } else if (encode) {
        path = EscapeUnsafe(path);
        if ((flags & ICU_BROWSER_MODE) == 0) extra = EscapeUnsafe(extra);
    }
    parsed.object = path + extra;
    return true;
}

}  // namespace corvale::net

BOOL AfxParseURLEx(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject, INTERNET_PORT& nPort,
                   CString& strUsername, CString& strPassword, DWORD dwFlags) {
    corvale::net::ParsedUrl parsed;
    // A null URL fails the same way as one that does not parse.
    const bool ok = pstrURL != nullptr && corvale::net::ParseUrl(pstrURL, dwFlags, parsed);
    dwServiceType = ok ? parsed.service : AFX_INET_SERVICE_UNK;
    if (!ok) {
        strServer.Empty();
        strObject.Empty();
        strUsername.Empty();
        strPassword.Empty();
        nPort = 0;
        return FALSE;
    }
    strServer = parsed.server.c_str();
    strObject = parsed.object.c_str();
    strUsername = parsed.userName.c_str();
    strPassword = parsed.password.c_str();
    nPort = parsed.port;
    return TRUE;
}

// Credentials are parsed and then dropped; ICU_BROWSER_MODE escapes the path but leaves the query
// and fragment as written.
BOOL AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject, INTERNET_PORT& nPort) {
    CString userName;
    CString password;
    return AfxParseURLEx(pstrURL, dwServiceType, strServer, strObject, nPort, userName, password, ICU_BROWSER_MODE);
}
