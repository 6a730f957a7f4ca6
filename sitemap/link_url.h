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

// The form a link is stored and requested in: the scheme and host in lower case (the
// path keeps its case), and every byte a URL may not hold as it stands (blanks,
// controls, quotes, angle brackets, bytes above 127, a "%" that starts no escape)
// written as %XX. Escapes already there are kept, so escaping twice changes nothing.
std::string EscapeLinkUrl(const std::string& url);

// `text` without the white space HTML allows around an attribute's URL.
std::string TrimHtmlSpace(const std::string& text);

// True when `text` holds a control character (below 0x20, or 0x7F).
bool HasControlCharacter(const std::string& text);

// `url` without one trailing slash of its path; the slashes before a host are kept.
std::string CutTrailingSlash(const std::string& url);

// The part of a site that a crawl started at `start` keeps to: the start address
// without its query, one trailing slash cut, and, when its last segment names a file
// ("index.html"), without that segment.
std::string SiteScopeOf(const std::string& start);

// The address a crawl typed as `start` begins at: blanks around it dropped, "\" read
// as "/", escaped as above.
std::string NormalizeStartAddress(const std::string& start);

// True when the text after a link's last "." names a file the crawl does not list
// (compared case-sensitively).
bool IsExcludedLinkExtension(const std::string& extension);

// The crawl's rule for one link found on a page: `found` resolved against `base`, the
// address that answered for the page, escaped, and kept when it lies inside `scope`
// and names no excluded file. Gives the URL to list (one trailing slash and the query
// cut) and, in `fetchUrl`, the address to request for it (with that slash); empty when
// the link is not kept. A link holding a control character is never kept.
std::string KeepCrawlLink(const std::string& found, const std::string& base, const std::string& scope,
                          std::string& fetchUrl);

// KeepCrawlLink for the many links of a crawl: the scope is split once, and the address
// that answered for a page once for all of that page's links.
class CrawlLinkFilter {
public:
    explicit CrawlLinkFilter(const std::string& scope);
    // The address that answered for the page whose links are kept next.
    void SetBase(const std::string& base);
    // KeepCrawlLink(found, base, scope, fetchUrl) for the base and scope set.
    std::string Keep(const std::string& found, std::string& fetchUrl) const;

private:
    LinkUrlParts m_scope;
    bool m_bScopeSplit;
    LinkUrlParts m_base;
    bool m_bBaseSplit = false;
};

// True when `url` is inside `site`: the same scheme and host (either case), the same
// port, and a path equal to the site's or below it by whole segments.
bool IsLinkInSite(const std::string& url, const std::string& site);
