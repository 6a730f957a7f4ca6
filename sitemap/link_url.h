// The URL arithmetic of the crawl: turning a link found on a page into the absolute
// URL it names, and telling whether that URL lies inside the site being mapped.
#pragma once

#include <string>

// The parts of an absolute URL. The scheme and host are kept as written; `port` is the
// explicit port or the scheme's usual one (80 for http, 443 for https, 0 otherwise).
struct LinkUrlParts {
    std::string scheme;
    std::string authority;  // empty when the URL has none
    std::string host;
    int port = 0;
    std::string path;
    std::string query;     // with its "?" when present
    std::string fragment;  // with its "#" when present
    bool hasAuthority = false;
};

// Splits `url` into its parts; false when it has no scheme (a relative reference).
bool SplitLinkUrl(const std::string& url, LinkUrlParts& parts);

// The absolute URL that `reference` names on the page at `base`, resolved the standard
// way (a full URL, "//host/x", "/x", "x", "../x", "?q", "#f"), without its fragment.
// A base without a scheme gives `reference` without its fragment.
std::string ResolveLinkUrl(const std::string& base, const std::string& reference);

// True when `url` is inside `site`: the same scheme and host (either case), the same
// port, and a path equal to the site's or below it by whole segments.
bool IsLinkInSite(const std::string& url, const std::string& site);
