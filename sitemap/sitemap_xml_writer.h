// The sitemap XML text of a list of URLs: what the program is for. Lines end with CR LF,
// every url element holds loc, lastmod, changefreq and priority in that order, and the
// field texts go out as stored, with only the markup characters escaped and the bytes
// XML cannot carry (control characters, bytes of no UTF-8 character) written as %XX:
// the text is well-formed XML whatever the records hold.
#pragma once

#include <functional>

#include "sitemap/link_entry.h"

// The whole text for a list of at least one record. Between blocks of records
// `betweenSteps` (when given) runs, to serve the window; it must not change the list.
CString FormatSitemapXml(const CLinkEntryArray& links, const std::function<void()>& betweenSteps = nullptr);
