// A site decides the pages a crawl reads: whatever their bytes and whatever address the
// user typed, every link the crawl keeps must lie on the site's own scheme, host and
// port, and be plain ASCII without a control character, fit to stand in a sitemap and
// a request line. The input is the typed address, a NUL byte, then the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/file_parser.h"
#include "sitemap/link_url.h"

namespace {

bool IsPlainAscii(const std::string& text) {
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F)
            return false;
    }
    return true;
}

bool SameServer(const LinkUrlParts& a, const LinkUrlParts& b) {
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string::npos)
        return 0;
    const std::string start = NormalizeStartAddress(input.substr(0, split));
    const std::string scope = SiteScopeOf(start);
    LinkUrlParts site;
    const bool siteParses = SplitLinkUrl(scope, site);

    CFileParser parser;
    CArray<CString, CString> links;
    parser.GetLinks(CString(input.c_str() + split + 1), links);
    for (INT_PTR i = 0; i < links.GetSize(); ++i) {
        std::string fetchUrl;
        const std::string kept = KeepCrawlLink(links[i].GetString(), start, scope, fetchUrl);
        if (kept.empty())
            continue;
        LinkUrlParts link, fetch;
        if (!siteParses || !SplitLinkUrl(kept, link) || !SplitLinkUrl(fetchUrl, fetch))
            std::abort();
        if (!SameServer(link, site) || !SameServer(fetch, site))
            std::abort();
        if (!IsPlainAscii(kept) || !IsPlainAscii(fetchUrl))
            std::abort();
    }
    return 0;
}
