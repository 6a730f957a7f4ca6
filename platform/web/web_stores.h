// The browser's stores as the loader and the document reach them: the cookies sent
// and kept, the cache entry of each fetched address, and the proxy of a fetch.
#pragma once

#include <string>

#if __has_include("platform/web/cookie_jar.h")
#include "platform/web/connection_options.h"
#include "platform/web/cookie_jar.h"
#include "platform/web/url_cache.h"

namespace corvale::web::stores {
using corvale::web::CookieHeaderFor;
using corvale::web::ProxyForUrl;
using corvale::web::RecordFetchedUrl;
using corvale::web::StoreDocumentCookie;
using corvale::web::StoreResponseCookie;
}  // namespace corvale::web::stores
#else
// Until the stores are part of the build, a fetch keeps nothing and sends nothing.
namespace corvale::web::stores {
inline std::string CookieHeaderFor(const std::string&) { return {}; }
inline std::string ProxyForUrl(const std::string&) { return {}; }
inline void RecordFetchedUrl(const std::string&) {}
inline void StoreDocumentCookie(const std::string&, const std::string&) {}
inline void StoreResponseCookie(const std::string&, const std::string&) {}
}  // namespace corvale::web::stores
#endif
