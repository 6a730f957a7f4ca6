// The site-link collector: a breadth-first walk over the site's pages by HTTP that
// lists its internal links; and the event sinks attached to the page's elements.
#include "browser/site_links.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "browser/dom_lookup.h"
#include "browser/html_ctrl.h"
#include "foundation/message_pump.h"
#include "framework/app/based_app.h"
#include "platform/com/connection_point.h"
#include "platform/com/ole_control.h"
#include "platform/web/loader.h"

namespace {

// Parts of an absolute URL as SplitUrl fills them. The port holds the scheme's default when the
// URL names none.
struct UrlParts {
    std::string scheme;
    std::string host;
    int port = 0;
    std::string path;
};

// Scheme, host and port of an absolute URL; the path without query or fragment.
bool SplitUrl(const std::string& url, UrlParts& parts) {
    // The scheme is everything before the first "://". A URL without that marker, or one starting
    // with it, is refused, so relative links never match a site.
    std::size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0)
        return false;
    parts.scheme = url.substr(0, colon);
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(), ::tolower);
    std::size_t hostStart = colon + 3;
    std::size_t pathStart = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos
                                                                                 : pathStart - hostStart);
    // User information up to the last "@" is dropped, leaving "Ex.com:8080".
    if (std::size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    std::size_t portColon = authority.rfind(':');
    // The default is 443 for https, 80 for http and 0 for any other scheme. A non-empty explicit
    // port overrides it; "host:" keeps the default but still loses the colon.
    parts.port = parts.scheme == "https" ? 443 : parts.scheme == "http" ? 80 : 0;
    // A colon followed later by "]" sits inside a bracketed IPv6 address and is not a port
    // separator.
    if (portColon != std::string::npos && authority.find(']', portColon) == std::string::npos) {
        std::string port = authority.substr(portColon + 1);
        authority.resize(portColon);
        if (!port.empty())
            parts.port = std::atoi(port.c_str());
    }
    parts.host = authority;
    std::transform(parts.host.begin(), parts.host.end(), parts.host.begin(), ::tolower);
    parts.path = pathStart == std::string::npos ? std::string() : url.substr(pathStart);
    if (std::size_t end = parts.path.find_first_of("?#"); end != std::string::npos)
        parts.path.resize(end);
    if (parts.path.empty())
        parts.path.push_back('/');
    return true;
}

bool InSite(const std::string& url, const std::string& site) {
    UrlParts link, base;
    if (!SplitUrl(url, link) || !SplitUrl(site, base))
        return false;
    if (link.scheme != base.scheme || link.host != base.host || link.port != base.port)
        return false;
    std::string folder = base.path;
    // SplitUrl never leaves the path empty, so back() always has a character to read.
    if (folder.back() == '/')
        folder.pop_back();
    return link.path.compare(0, folder.size(), folder) == 0 &&
           (link.path.size() == folder.size() || link.path[folder.size()] == '/');
}

// TRUE for the listed extensions, compared case-sensitively, and for any link containing "@",
// which is taken as a mail address. A link with no "." returns FALSE before the "@" test.
bool HasSkippedExtension(const CString& link) {
    int dot = link.ReverseFind('.');
    if (dot < 0)
        return false;
    CString extension = link.Mid(dot + 1);
    for (const char* skipped : {"rar", "exe", "zip", "gif", "jpg", "jpeg", "txt"})
        if (extension == skipped)
            return true;
    return link.Find('@') >= 0;
}

}  // namespace

bool FilterSiteLink(const CString& sPage, const CString& sSite, const CString& sLink, CString& sKept) {
    if (sLink.IsEmpty())
        return false;
    // The link is made absolute against the page it was found on, so relative links can pass the
    // site test.
    CString link = corvale::web::ResolveUrl(static_cast<LPCTSTR>(sPage), static_cast<LPCTSTR>(sLink)).c_str();
    if (!link.IsEmpty() && (link.Right(1) == "/" || link.Right(1) == "\\"))
        link = link.Left(link.GetLength() - 1);
    if (HasSkippedExtension(link))
        return false;
    if (!InSite(static_cast<LPCTSTR>(link), static_cast<LPCTSTR>(sSite)))
        return false;
    // The query is cut only after the site test has passed.
    if (int query = link.ReverseFind('?'); query >= 0)
        link = link.Left(query);
    sKept = link;
    return true;
}

// A breadth-first walk in which m_arrSiteLinks is both the result and the queue: position is the
// queue head, and m_nPendingCount counts the entries after it that are not yet fetched. It returns
// the sorted list with one link per line, or "error" if anything throws.
CString CHtmlCtrl::CollectSiteLinks(const CString& sSite, const CString& sOutputFile) {
    // The stop flag is reset so that a stop from an earlier run does not end this one.
    m_bStopCollecting = false;
    m_arrSiteLinks.RemoveAll();
    try {
        m_arrSiteLinks.Add(sSite);
        // Every address listed so far: a link met again is not listed twice.
        std::unordered_set<std::string> listed{static_cast<LPCTSTR>(sSite)};
        m_nPendingCount = 1;
        INT_PTR position = 0;
        // Without an app of this class every page reads as empty, so only the site address is
        // listed.
        auto* app = dynamic_cast<CBasedApp*>(AfxGetApp());
        bool stopped = false;
        while (m_nPendingCount != 0 && !stopped) {
            CString page = m_arrSiteLinks[position++];
            --m_nPendingCount;
            CString content = app ? app->GetUrlContent(page, "") : CString();
            CStringList_t links;
            m_parser.GetLinks(content, links);
            for (INT_PTR i = 0; i < links.GetSize(); ++i) {
                // A stop request or the program's quit ends the walk with what it has.
                if (PumpMessages() == 0 || m_bStopCollecting) {
                    stopped = true;
                    break;
                }
                // Yields the processor between links so the walk does not hold a core.
                Sleep(1);
                CString kept;
                if (!FilterSiteLink(page, sSite, links[i], kept))
                    continue;
                // A FALSE second member means the link was already listed.
                if (!listed.insert(static_cast<LPCTSTR>(kept)).second)
                    continue;
                m_arrSiteLinks.Add(kept);
                ++m_nPendingCount;
            }
        }
        // The output is in ordinal Compare order, not discovery order.
        std::vector<CString> sorted;
        for (INT_PTR i = 0; i < m_arrSiteLinks.GetSize(); ++i)
            sorted.push_back(m_arrSiteLinks[i]);
        std::sort(sorted.begin(), sorted.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        CString text;
        for (const CString& link : sorted)
            text += link + "\n";
        // A stopped walk still returns its partial list but writes no file.
        if (!stopped && !sOutputFile.IsEmpty())
            CBasedApp::WriteTextFile(sOutputFile, text, false);
        return text;
    } catch (...) {
        // An exception from fetching, parsing, sorting or writing gives the text "error" instead
        // of a list.
        return "error";
    }
}

// Only sets the flag; the walk notices it at its next link, after pumping messages.
void CHtmlCtrl::StopCollectSiteLinks() { m_bStopCollecting = true; }

// Advises a new CDHTMLEventSink on the element's HTMLElementEvents2 connection point and keeps the
// sink in m_arrEventSinks. Returns FALSE when the element has no connection-point container or no
// such point.
bool CHtmlCtrl::AttachElementEventSink(IDispatch* pElement) {
    auto* container = QueryAs<IConnectionPointContainer>(pElement, IID_IConnectionPointContainer);
    if (!container)
        return false;
    IConnectionPoint* point = nullptr;
    if (FAILED(container->FindConnectionPoint(DIID_HTMLElementEvents2, &point)) || !point) {
        container->Release();
        return false;
    }
    auto* sink = new CDHTMLEventSink;
    DWORD cookie = 0;
    point->Advise(sink->GetIDispatch(FALSE), &cookie);
    // Both interfaces are released once Advise is called; the sink pointer remains in
    // m_arrEventSinks.
    point->Release();
    container->Release();
    m_arrEventSinks.Add(sink);
    return true;
}

void CHtmlCtrl::AttachEventSinksToAllElements() {
    IHTMLDocument2* document = GetDomDocument(*this, nullptr);
    IHTMLElementCollection* all = GetAllCollection(document, true);
    // Without the document's all-collection, nothing is attached.
    if (!all)
        return;
    LONG length = 0;
    all->get_length(&length);
    for (LONG i = 0; i < length; ++i) {
        // Only items that answer to IHTMLElement get a sink. Each item and each queried interface
        // is released within its own iteration.
        IDispatch* item = GetCollectionItem(all, static_cast<int>(i), false);
        if (!item)
            continue;
        if (IHTMLElement* element = QueryAs<IHTMLElement>(item, IID_IHTMLElement)) {
            AttachElementEventSink(item);
            element->Release();
        }
        item->Release();
    }
    all->Release();
}

// Tells the browser control that an ambient property changed and then refreshes, so the page
// reloads under the control's current ambient settings. Returns E_FAIL when no browser is
// attached.
HRESULT CHtmlCtrl::ApplyDownloadControl() {
    if (!m_pBrowserApp)
        return E_FAIL;
    if (IOleControl* control = QueryAs<IOleControl>(m_pBrowserApp, IID_IOleControl)) {
        control->OnAmbientPropertyChange(-5512);
        control->Release();
    }
    return m_pBrowserApp->Refresh();
}
