// The browser's stores as the loader and the document reach them: the cookies sent
// and kept, the cache entry of each fetched address, and the proxy of a fetch.
#pragma once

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
