/*
 * Keeps the browser's cookie jar in a store index file and answers which cookies go with an
 * address. Each change takes the jar lock, loads the whole index with LoadJar, works on the vector
 * and writes it all back with SaveJar. LoadJar drops expired cookies and the session cookies of
 * earlier processes. Store turns the URL into a CookieSite, parses the cookie text against it,
 * replaces the cookie with the same name, domain, path and host-only flag, then evicts the oldest
 * cookies past the limits. CookieHeaderFor, CookieGroups and DeleteCookieGroup match, group or
 * remove the loaded cookies by domain and path.
 */
#include "platform/web/cookie_jar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "platform/core/process_api.h"
#include "platform/net/url_parse.h"
#include "platform/web/store_index.h"

namespace corvale::web {
namespace {

// The index file is resolved through StoreIndexPath by both LoadJar and SaveJar, so reads and
// writes always meet in the same file.
constexpr const char* kCookieIndex = "\\Cookies\\index.dat";
// Longer cookies are refused rather than stored: the size every browser keeps.
constexpr std::size_t kMaxCookieBytes = 4096;
// A site cannot grow the jar without end: past these counts the oldest cookies of the
// domain (or of the whole jar) make room, as browsers do.
constexpr std::size_t kMaxCookiesPerDomain = 50;
// Applied after the per-domain limit in EvictOldest, by erasing from the front of the jar once it
// is sorted oldest first.
constexpr std::size_t kMaxCookies = 3000;

// The field order here is the record layout: ToRecord writes the fields at positions 0 to 10 and
// FromRecord reads them back from the same positions, so a new field has to be added to both at
// the same index.
struct Cookie {
    std::string name;
    std::string value;
    std::string domain;
    // True: sent only to the exact host in domain; false: sent to that domain and to every
    // sub-domain of it.
    bool hostOnly = true;
    std::string path;
    bool secure = false;
    bool httpOnly = false;
    std::int64_t expiresUs = 0;  // 0: lasts for the session
    // Kept when a cookie is replaced, so replacing it does not move it in the Cookie header order.
    std::int64_t createdUs = 0;
    // Set on every store; EvictOldest removes the smallest values first.
    std::int64_t changedUs = 0;
    std::string session;  // the process that set a session cookie
};

// A function-local static, so the mutex exists before its first use. It serializes the load,
// change and save steps among the threads of this process.
std::mutex& JarLock() {
    static std::mutex lock;
    return lock;
}

// Tells this process's session cookies from those a process before it left behind.
const std::string& SessionId() {
    // Built once per process from the process id and the start time, so a later process that gets
    // the same id still has a different value.
    static const std::string id =
        StoreNumber(static_cast<std::int64_t>(GetCurrentProcessId())) + "-" + StoreNumber(StoreNowUs());
    return id;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Booleans become "1" or "0" and times go through StoreNumber, at the positions FromRecord
// expects.
StoreRecord ToRecord(const Cookie& cookie) {
    return {cookie.name,
            cookie.value,
            cookie.domain,
            cookie.hostOnly ? "1" : "0",
            cookie.path,
            cookie.secure ? "1" : "0",
            cookie.httpOnly ? "1" : "0",
            StoreNumber(cookie.expiresUs),
            StoreNumber(cookie.createdUs),
            StoreNumber(cookie.changedUs),
            cookie.session};
}

bool FromRecord(const StoreRecord& record, Cookie& cookie) {
    // Records with fewer than 11 fields are skipped by LoadJar; any extra fields are ignored.
    if (record.size() < 11) return false;
    cookie.name = record[0];
    cookie.value = record[1];
    cookie.domain = record[2];
    cookie.hostOnly = record[3] == "1";
    cookie.path = record[4];
    cookie.secure = record[5] == "1";
    cookie.httpOnly = record[6] == "1";
    cookie.expiresUs = StoreNumberValue(record[7]);
    cookie.createdUs = StoreNumberValue(record[8]);
    cookie.changedUs = StoreNumberValue(record[9]);
    cookie.session = record[10];
    // A record with an empty domain counts as unreadable and is dropped on the next save.
    return !cookie.domain.empty();
}

// The live cookies of the index: expired ones and other sessions' are left out.
std::vector<Cookie> LoadJar() {
    std::vector<Cookie> jar;
    const std::int64_t now = StoreNowUs();
    for (const StoreRecord& record : ReadStoreIndex(StoreIndexPath(kCookieIndex))) {
        Cookie cookie;
        if (!FromRecord(record, cookie)) continue;
        // A cookie stored with expiresUs 1 (Max-Age 0, or a past date) is always at or before now,
        // so it disappears on the first load after it is written.
        if (cookie.expiresUs != 0 && cookie.expiresUs <= now) continue;
        // Session cookies (expiresUs 0) survive only for the process whose SessionId they carry.
        if (cookie.expiresUs == 0 && cookie.session != SessionId()) continue;
        jar.push_back(std::move(cookie));
    }
    return jar;
}

void SaveJar(const std::vector<Cookie>& jar) {
    std::vector<StoreRecord> records;
    records.reserve(jar.size());
    for (const Cookie& cookie : jar) records.push_back(ToRecord(cookie));
    // The whole index is rewritten, so its content is exactly the vector passed in, in that order.
    WriteStoreIndex(StoreIndexPath(kCookieIndex), records);
}

// The parts of an address a cookie is matched against.
struct CookieSite {
    std::string host;  // lower case
    std::string path;  // starts with "/"
    bool secure = false;
};

// Only http and https addresses take cookies. The query and fragment are cut from the path: an
// object of "/a/b?x=1" gives the path "/a/b", and one that does not start with "/" gives "/".
bool SiteOf(const std::string& url, CookieSite& site) {
    net::ParsedUrl parsed;
    if (!net::ParseUrl(url, 0, parsed)) return false;
    if (parsed.scheme != "http" && parsed.scheme != "https") return false;
    site.host = Lower(parsed.server);
    if (site.host.empty()) return false;
    std::string path = parsed.object.substr(0, parsed.object.find_first_of("?#"));
    site.path = (path.empty() || path[0] != '/') ? "/" : path;
    site.secure = parsed.scheme == "https";
    return true;
}

// A literal address has no parent domains to share cookies with.
bool IsAddressLiteral(const std::string& host) {
    // A colon or a leading '[' marks an IPv6 form, and a name made only of digits and dots marks
    // an IPv4 form. An empty host is not a literal.
    if (host.find(':') != std::string::npos || (!host.empty() && host[0] == '[')) return true;
    return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

bool DomainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) return true;
    return !IsAddressLiteral(host) && EndsWith(host, "." + domain);
}

// Cookie path "/a" matches "/a" and "/a/b" but not "/ab"; "/a/" also matches "/a/b".
bool PathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath) return true;
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    // The index is in range: the paths differ and cookiePath is a prefix of requestPath, so
    // requestPath is longer.
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// The folder of the address's path: where a cookie without a Path attribute applies.
std::string DefaultPath(const std::string& requestPath) {
    std::size_t slash = requestPath.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return requestPath.substr(0, slash);
}

// Only the first three letters count, compared without case, so "June" and "JUN" both give 6. A
// result of 0 means the token is not a month, and ParseCookieDate also uses 0 for a month not yet
// seen.
int MonthNumber(const std::string& token) {
    static const std::array<const char*, 12> months = {"jan", "feb", "mar", "apr", "may", "jun",
                                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    if (token.size() < 3) return 0;
    std::string head = Lower(token.substr(0, 3));
    for (std::size_t i = 0; i < months.size(); ++i)
        if (head == months[i]) return static_cast<int>(i) + 1;
    return 0;
}

// Tab, space and the ASCII punctuation ranges split tokens. Digits, letters and ':' do not, so
// "10:18:14" stays one token.
bool IsDateDelimiter(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u == 0x09 || (u >= 0x20 && u <= 0x2F) || (u >= 0x3B && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

// A cookie date in any of the forms servers send ("Wed, 09 Jun 2021 10:18:14 GMT",
// "Wednesday, 09-Jun-21 10:18:14 GMT", ...), as microseconds since 1970; false when
// it does not read as a date.
bool ParseCookieDate(const std::string& text, std::int64_t& us) {
    // -1 (0 for the month) marks a field not yet seen; each field takes the first token that fits
    // it, and tokens that fit no field, such as "Wed" or "GMT", are skipped.
    int hour = -1, minute = 0, second = 0, day = -1, month = 0, year = -1;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsDateDelimiter(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsDateDelimiter(text[i])) ++i;
        std::string token = text.substr(start, i - start);
        if (token.empty()) continue;
        int h, m, s;
        char tail;
        // A result of 3 means three numbers and nothing after them: "10:18:14" reads as 10, 18,
        // 14, while "10:18:14x" matches 4 and is not taken as the time.
        if (hour < 0 && std::sscanf(token.c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) == 3) {
            hour = h, minute = m, second = s;
        } else if (day < 0 && std::isdigit(static_cast<unsigned char>(token[0])) && token.size() <= 2) {
            day = std::atoi(token.c_str());
        } else if (month == 0 && MonthNumber(token) != 0) {
            month = MonthNumber(token);
        } else if (year < 0 && std::isdigit(static_cast<unsigned char>(token[0])) && token.size() >= 2 &&
                   token.size() <= 4) {
            year = std::atoi(token.c_str());
        }
    }
    // Two-digit years are windowed: 70 to 99 become 1970 to 1999, and 0 to 69 become 2000 to 2069.
    // A three-digit year such as 100 stays as it is and fails the 1601 check below.
    if (year >= 70 && year <= 99) year += 1900;
    if (year >= 0 && year <= 69) year += 2000;
    // The day is only checked to lie between 1 and 31, not against the length of the month.
    if (hour < 0 || day < 1 || day > 31 || month == 0 || year < 1601 || hour > 23 || minute > 59 || second > 59)
        return false;
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the fields as UTC; its seconds are scaled to microseconds to match StoreNowUs.
    us = static_cast<std::int64_t>(::timegm(&parts)) * 1000000;
    return true;
}

// Reads one cookie text (the name=value pair, then attributes) for the site; false
// when it must be refused.
bool ParseCookie(const CookieSite& site, const std::string& text, bool fromResponse, Cookie& cookie) {
    // The text before the first ';' is the name=value pair; a pair without '=' is refused.
    std::size_t semicolon = text.find(';');
    std::string pair = text.substr(0, semicolon);
    std::size_t equals = pair.find('=');
    if (equals == std::string::npos) return false;
    cookie.name = Trim(pair.substr(0, equals));
    cookie.value = Trim(pair.substr(equals + 1));
    // Name and value together may hold at most kMaxCookieBytes bytes, and any control character
    // other than tab refuses the cookie.
    if (cookie.name.empty() || cookie.name.size() + cookie.value.size() > kMaxCookieBytes) return false;
    for (char c : cookie.name + cookie.value)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;

    const std::int64_t now = StoreNowUs();
    bool haveMaxAge = false;
    std::string domainAttribute;
    std::string pathAttribute;
    // Each later segment is key or key=value. Keys are compared without case, unknown keys are
    // ignored, and a later attribute with the same key overrides an earlier one.
    while (semicolon != std::string::npos) {
        std::size_t next = text.find(';', semicolon + 1);
        std::string attribute = text.substr(semicolon + 1, next == std::string::npos ? std::string::npos
                                                                                     : next - semicolon - 1);
        semicolon = next;
        std::size_t eq = attribute.find('=');
        std::string key = Lower(Trim(attribute.substr(0, eq)));
        std::string value = eq == std::string::npos ? std::string() : Trim(attribute.substr(eq + 1));
        // Once Max-Age is seen, any later Expires is skipped. A date at or before 1970 is stored
        // as 1 rather than 0, so it counts as expired rather than as a session cookie.
        if (key == "expires" && !haveMaxAge) {
            std::int64_t when;
            if (ParseCookieDate(value, when)) cookie.expiresUs = when <= 0 ? 1 : when;
        } else if (key == "max-age") {
            // A Max-Age holding anything other than digits and '-' is ignored, as if it were
            // absent.
            if (value.empty() || value.find_first_not_of("-0123456789") != std::string::npos) continue;
            long long seconds = std::atoll(value.c_str());
            haveMaxAge = true;
            // Max-Age=3600 gives now plus 3,600,000,000 µs. Zero or a negative value gives 1,
            // already expired, so Store deletes the matching cookie. The 2^40-second cap keeps the
            // product near 1.1e18, inside int64.
            cookie.expiresUs = seconds <= 0 ? 1 : now + std::min<long long>(seconds, 1LL << 40) * 1000000;
        } else if (key == "domain") {
            // The leading dot is dropped, so ".example.com" and "example.com" name the same
            // domain.
            domainAttribute = Lower(value);
            if (!domainAttribute.empty() && domainAttribute[0] == '.') domainAttribute.erase(0, 1);
        } else if (key == "path") {
            pathAttribute = value;
        } else if (key == "secure") {
            cookie.secure = true;
        } else if (key == "httponly") {
            // HttpOnly can only come from a response; a document.cookie put cannot set it.
            cookie.httpOnly = fromResponse;
        }
    }

    if (domainAttribute.empty()) {
        cookie.domain = site.host;
        cookie.hostOnly = true;
    } else {
        // The Domain must be the host itself or a parent domain of it.
        if (!DomainMatches(site.host, domainAttribute)) return false;
        // A public suffix is accepted only when it is the host itself, and the cookie then stays
        // host-only.
        if (IsPublicSuffix(domainAttribute)) {
            if (domainAttribute != site.host) return false;
            cookie.hostOnly = true;
        } else {
            // A Domain attribute shares the cookie with sub-domains, even when it equals the host.
            // The one exception is an address literal, which DomainMatches only lets through when
            // it equals the host.
            cookie.hostOnly = domainAttribute == site.host && IsAddressLiteral(site.host);
        }
        cookie.domain = domainAttribute;
    }
    // A Path that is missing or does not start with '/' falls back to the folder of the request
    // path.
    cookie.path = (pathAttribute.empty() || pathAttribute[0] != '/') ? DefaultPath(site.path) : pathAttribute;
    // A Secure cookie is accepted only from an https address.
    if (cookie.secure && !site.secure) return false;
    return true;
}

// Drops the oldest cookies of `domain` past the per-domain count, then the oldest of the
// jar past its count.
void EvictOldest(std::vector<Cookie>& jar, const std::string& domain) {
    // The stable sort puts the whole jar oldest first by changedUs, and SaveJar keeps that order.
    // The cookie just pushed has the newest time, so it is among the last to go.
    auto older = [](const Cookie& a, const Cookie& b) { return a.changedUs < b.changedUs; };
    std::stable_sort(jar.begin(), jar.end(), older);
    std::size_t ofDomain = std::count_if(jar.begin(), jar.end(), [&](const Cookie& c) { return c.domain == domain; });
    // Example: with 52 cookies of the domain, the loop erases the two oldest of them.
    for (auto it = jar.begin(); it != jar.end() && ofDomain > kMaxCookiesPerDomain;) {
        if (it->domain == domain) {
            it = jar.erase(it);
            --ofDomain;
        } else {
            ++it;
        }
    }
    if (jar.size() > kMaxCookies) jar.erase(jar.begin(), jar.begin() + (jar.size() - kMaxCookies));
}

// The identity used for replacement; value, flags and expiry take no part in it.
bool SameCookie(const Cookie& a, const Cookie& b) {
    return a.name == b.name && a.domain == b.domain && a.path == b.path && a.hostOnly == b.hostOnly;
}

void Store(const std::string& url, const std::string& text, bool fromResponse) {
    CookieSite site;
    // Addresses other than http and https, and refused cookie texts, return without touching the
    // index.
    if (!SiteOf(url, site)) return;
    Cookie cookie;
    if (!ParseCookie(site, text, fromResponse, cookie)) return;
    // The lock is held across load, change and save, so two stores in this process cannot
    // overwrite each other's result.
    std::lock_guard<std::mutex> hold(JarLock());
    std::vector<Cookie> jar = LoadJar();
    const std::int64_t now = StoreNowUs();
    cookie.createdUs = now;
    cookie.changedUs = now;
    // Session cookies carry this process's id; cookies with an expiry carry none.
    cookie.session = cookie.expiresUs == 0 ? SessionId() : std::string();
    auto same = std::find_if(jar.begin(), jar.end(), [&](const Cookie& held) { return SameCookie(held, cookie); });
    if (same != jar.end()) {
        // A page's script may not replace what the server marked as its own.
        if (same->httpOnly && !fromResponse) return;
        cookie.createdUs = same->createdUs;
        jar.erase(same);
    }
    // An already expired cookie is not added back, so storing it only removes its match. The jar
    // is saved either way, which also writes out whatever LoadJar dropped.
    if (cookie.expiresUs == 0 || cookie.expiresUs > now) {
        const std::string domain = cookie.domain;
        jar.push_back(std::move(cookie));
        EvictOldest(jar, domain);
    }
    SaveJar(jar);
}

}  // namespace

// The response path: it may set HttpOnly and replace HttpOnly cookies.
void StoreResponseCookie(const std::string& url, const std::string& setCookie) { Store(url, setCookie, true); }

void StoreDocumentCookie(const std::string& url, const std::string& cookie) { Store(url, cookie, false); }

// The lock covers only the load; matching then runs on this call's own copy of the jar.
std::string CookieHeaderFor(const std::string& url, bool forPage) {
    CookieSite site;
    if (!SiteOf(url, site)) return {};
    std::vector<Cookie> jar;
    {
        std::lock_guard<std::mutex> hold(JarLock());
        jar = LoadJar();
    }
    std::vector<const Cookie*> chosen;
    for (const Cookie& cookie : jar) {
        // A host-only cookie needs the exact host; any other cookie also goes to sub-domains of
        // its domain.
        bool hostMatches = cookie.hostOnly ? site.host == cookie.domain : DomainMatches(site.host, cookie.domain);
        if (!hostMatches || !PathMatches(site.path, cookie.path)) continue;
        if (cookie.secure && !site.secure) continue;
        if (cookie.httpOnly && forPage) continue;
        chosen.push_back(&cookie);
    }
    // Longer paths first, then the older cookie first.
    std::stable_sort(chosen.begin(), chosen.end(), [](const Cookie* a, const Cookie* b) {
        // Example: a cookie with path "/a/b" comes before one with "/"; with equal path lengths,
        // the smaller createdUs comes first.
        if (a->path.size() != b->path.size()) return a->path.size() > b->path.size();
        return a->createdUs < b->createdUs;
    });
    std::string header;
    for (const Cookie* cookie : chosen) {
        if (!header.empty()) header += "; ";
        // The pointers in chosen point into the local jar, which is not changed after they are
        // taken.
        header += cookie->name + "=" + cookie->value;
    }
    return header;
}

// Groups are keyed by the exact domain and path pair; the lookup is linear, so building them costs
// quadratic time in the jar size.
std::vector<CookieGroup> CookieGroups() {
    std::vector<Cookie> jar;
    {
        std::lock_guard<std::mutex> hold(JarLock());
        jar = LoadJar();
    }
    std::vector<CookieGroup> groups;
    for (const Cookie& cookie : jar) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const CookieGroup& g) {
            return g.domain == cookie.domain && g.path == cookie.path;
        });
        if (group == groups.end()) {
            CookieGroup added;
            added.domain = cookie.domain;
            added.path = cookie.path;
            // createdUs starts from the first cookie of the group so the std::min below is right;
            // lastChangedUs and expiresUs start at 0, which std::max handles.
            added.createdUs = cookie.createdUs;
            groups.push_back(added);
            group = groups.end() - 1;
        }
        group->createdUs = std::min(group->createdUs, cookie.createdUs);
        group->lastChangedUs = std::max(group->lastChangedUs, cookie.changedUs);
        // Session cookies contribute 0, so the group reports the latest expiry of its expiring
        // cookies, and 0 only when every cookie is a session cookie.
        group->expiresUs = std::max(group->expiresUs, cookie.expiresUs);
        group->bytes += cookie.name.size() + cookie.value.size();
    }
    return groups;
}

bool DeleteCookieGroup(const std::string& domain, const std::string& path) {
    std::lock_guard<std::mutex> hold(JarLock());
    std::vector<Cookie> jar = LoadJar();
    // Stored domains are lower case, so the domain is lowered before the compare; the path is
    // compared exactly, case included.
    const std::string lowerDomain = Lower(domain);
    auto kept = std::remove_if(jar.begin(), jar.end(), [&](const Cookie& cookie) {
        return cookie.domain == lowerDomain && cookie.path == path;
    });
    // When nothing matches, the index is not rewritten.
    if (kept == jar.end()) return false;
    jar.erase(kept, jar.end());
    SaveJar(jar);
    return true;
}

bool IsPublicSuffix(const std::string& domain) {
    const std::string name = Lower(domain);
    // Empty and single-label names count as suffixes, so "Domain=com" or "Domain=localhost" is
    // only accepted from that exact host, as a host-only cookie.
    if (name.empty()) return true;
    if (name.find('.') == std::string::npos) return true;
    // Second-level names under which registries hand out names to the public.
    static const std::array<const char*, 40> secondLevel = {
        "co.uk",  "org.uk", "ac.uk",  "gov.uk", "me.uk",  "net.uk", "ltd.uk", "plc.uk", "com.au", "net.au",
        "org.au", "edu.au", "gov.au", "co.nz",  "org.nz", "net.nz", "co.jp",  "ne.jp",  "or.jp",  "ac.jp",
        "go.jp",  "co.kr",  "or.kr",  "com.cn", "net.cn", "org.cn", "com.br", "net.br", "org.br", "co.in",
        "net.in", "org.in", "co.za",  "org.za", "com.mx", "com.tr", "com.tw", "com.hk", "com.sg", "co.il"};
    // Only an exact match counts: "co.uk" is a suffix but "example.co.uk" is not.
    for (const char* suffix : secondLevel)
        if (name == suffix) return true;
    return false;
}

}  // namespace corvale::web
