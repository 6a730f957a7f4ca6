// The browser's cookies: taken from the Set-Cookie headers of HTTP(S) answers and from
// the pages' document.cookie puts, and sent back with the requests they belong to.
//
// A cookie belongs to the host that set it, or, with a Domain attribute, to that
// domain and its sub-domains; a Domain naming another host, a bare address's
// neighbours or a public suffix ("com", "co.uk", ...) is refused, so a cookie never
// goes to a host it was not set for. The jar lives in its index file
// (%USERPROFILE%\Cookies\index.dat); cookies without an expiry last for this process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvale::web {

// One Set-Cookie header value received in the answer for `url`; refused for another host or a public suffix.
void StoreResponseCookie(const std::string& url, const std::string& setCookie);
// A document.cookie put made by the page at `url` ("name=value; path=/x; expires=...").
void StoreDocumentCookie(const std::string& url, const std::string& cookie);
// "a=1; b=2" for the Cookie request header; "" when none. A page's own read
// (`forPage`, document.cookie) leaves out the cookies the server kept to itself (HttpOnly).
std::string CookieHeaderFor(const std::string& url, bool forPage = false);

// The cookies of one domain and path, the unit the URL cache lists and deletes
// ("Cookie:user@domain/path").
struct CookieGroup {
    std::string domain;  // without a leading dot
    std::string path;
    std::int64_t createdUs = 0;
    std::int64_t lastChangedUs = 0;
    std::int64_t expiresUs = 0;  // the latest expiry of the group; 0 when all last for the session
    std::size_t bytes = 0;       // the names and values together
};
std::vector<CookieGroup> CookieGroups();
// Deletes every cookie of the group; false when it held none.
bool DeleteCookieGroup(const std::string& domain, const std::string& path);

// True for a name that only registries hand out under ("com", "co.uk", ...), where
// no cookie may be set. The built-in rule: every single label, and the second-level
// names of a short list.
bool IsPublicSuffix(const std::string& domain);

}  // namespace corvale::web
