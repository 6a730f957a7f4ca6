#include "sitemap/site_crawler.h"

#include <ctime>
#include <exception>

#include <afxinet.h>

#include "foundation/file_parser.h"
#include "foundation/message_pump.h"
#include "framework/app/based_app.h"
#include "framework/app/url_download.h"
#include "framework/tracelog/logger.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/link_url.h"

BYTE g_bStopCrawl = 0;
int CSiteCrawler::s_nRunning = 0;

namespace {

const char kStoppedStatus[] = "User stoped generate process !";

const char kCompleteStatus[] = "Complete";
const char kStoppedEndStatus[] = "Stopped";
// The start page could not be crawled: the error box says why, the status must not say
// "Complete" over a list of one.
const char kFailedEndStatus[] = "Failed";

CString EndStatus(const char* outcome, INT_PTR count, double seconds) {
    CString text;
    text.Format("%s. Total %d. Parse at %.2f s.", outcome, static_cast<int>(count), seconds);
    return text;
}

bool IsClientError(DWORD status) { return status >= 400 && status < 500; }

// True when the server sent the body encoded (compressed), which the program never asks
// for: the request gets the body as it came, as the system's HTTP client gives it
// unless told to decode, and no link can be read from it.
bool IsEncoded(const CCrawlPage& page) {
    CString encoding = page.contentEncoding;
    encoding.Trim();
    return !encoding.IsEmpty() && encoding.CompareNoCase("identity") != 0;
}

// A page that brought an answer the crawl can read links from.
bool IsAnswered(const CCrawlPage& page) {
    return page.error == 0 && page.refusedRedirect.IsEmpty() && page.status != 0 && page.status < 400 &&
           !IsEncoded(page);
}

// True unless the answer names a type other than HTML.
bool IsHtml(const CCrawlPage& page) {
    CString type = page.contentType;
    const int semicolon = type.Find(';');
    if (semicolon >= 0)
        type = type.Left(semicolon);
    type.Trim();
    return type.IsEmpty() || type.CompareNoCase("text/html") == 0 || type.CompareNoCase("application/xhtml+xml") == 0;
}

// What went wrong with a page, in words; empty when nothing did.
CString FailureReason(const CCrawlPage& page) {
    CString reason;
    if (!page.refusedRedirect.IsEmpty()) {
        reason = "it redirects outside the site, to " + page.refusedRedirect;
    } else if (page.error != 0) {
        // The text the internet classes give their error, a system error's text included.
        char text[512] = "";
        if (CInternetException(page.error).GetErrorMessage(text, sizeof text))
            reason = text;
        else
            reason.Format("error %u", static_cast<unsigned>(page.error));
    } else if (page.status == 0) {
        reason = "no answer came";
    } else if (page.status >= 400) {
        reason.Format("the server answered with status %u", static_cast<unsigned>(page.status));
    } else if (IsEncoded(page)) {
        reason = "the server sent the page encoded (" + page.contentEncoding +
                 ") though it was not asked to, so no link could be read from it";
    }
    return reason;
}

void Trace(const CString& text) {
    if (g_bEnableLog)
        GetLogger().AddEntry(new TraceError(-1, text));
}

}  // namespace

void CCrawlMonitor::ShowCrawlPageStatus(LPCTSTR prefix, const CString& url, INT_PTR index, INT_PTR count) {
    ShowCrawlStatus(CSiteCrawler::PageStatus(prefix, url, index, count));
}

CSiteCrawler::CSiteCrawler(CCorvaleDoc& doc, const CStringArray& filterWords, CCrawlMonitor& monitor)
    : m_doc(doc), m_filterWords(filterWords), m_monitor(monitor),
      m_download([this](const CString& url) { return DownloadPage(url); }) {}

CCrawlPage CSiteCrawler::DownloadPage(const CString& url) const {
    UrlDownloadOptions options;
    // A redirect is followed only inside the site's scheme, host and port: a site must
    // not send the user's machine to other hosts, nor their pages into its sitemap.
    options.redirectTarget = [this](const CString& from, const CString& location) {
        const std::string target = EscapeLinkUrl(ResolveLinkUrl(from.GetString(), TrimHtmlSpace(location.GetString())));
        LinkUrlParts to, site;
        if (!SplitLinkUrl(target, to) || !SplitLinkUrl(m_sScope, site) || to.scheme != site.scheme ||
            to.host != site.host || to.port != site.port)
            return CString();
        return CString(target.c_str());
    };
    // The window answers while a page downloads, and Stop ends the download.
    options.keepWaiting = [] {
        Pump();
        return !g_bStopCrawl;
    };
    return DownloadUrl(url, m_sUserAgent, m_sReferrer, options);
}

void CSiteCrawler::AskStop() {
    if (QuestionMessage("Are you sure ?") == IDYES)
        g_bStopCrawl = 1;
}

bool CSiteCrawler::IsExcludedExtension(const CString& extension) { return IsExcludedLinkExtension(extension.GetString()); }

CString CSiteCrawler::PageStatus(LPCTSTR prefix, const CString& url, INT_PTR index, INT_PTR count) {
    CString text;
    text.Format("%s%s       [%d/%d]", prefix, url.GetString(), static_cast<int>(index), static_cast<int>(count));
    return text;
}

CString CSiteCrawler::CompleteStatus(INT_PTR count, double seconds) { return EndStatus(kCompleteStatus, count, seconds); }

void CSiteCrawler::Pump() {
    if (PumpMessages() == 0)
        g_bStopCrawl = 1;
}

bool CSiteCrawler::StopRequested() {
    if (!g_bStopCrawl)
        return false;
    m_monitor.ShowCrawlStatus(kStoppedStatus);
    m_bStopped = true;
    return true;
}

CString CSiteCrawler::StartFailure(const CString& url, const CCrawlPage& page) {
    CString reason = FailureReason(page);
    if (reason.IsEmpty() && !IsHtml(page))
        reason = "the page is not HTML (" + page.contentType + ")";
    if (reason.IsEmpty())
        return CString();
    if (reason[reason.GetLength() - 1] != '.')
        reason += ".";
    return "Can't load " + url + "\r\n" + reason;
}

void CSiteCrawler::NoteFailure(const CString& url, const CCrawlPage& page) {
    if (!page.refusedRedirect.IsEmpty()) {
        Trace("Redirected outside the site: " + url + " to " + page.refusedRedirect);
        return;
    }
    if (IsAnswered(page))
        return;
    if (page.error == 0 && page.status >= 400) {
        CString text;
        text.Format("Error %u on %s", static_cast<unsigned>(page.status), url.GetString());
        Trace(text);
        // The site says the page does not exist: a sitemap must not list it.
        if (IsClientError(page.status))
            m_missing.insert(url.GetString());
        return;
    }
    Trace("Can't load " + url + ": " + FailureReason(page));
}

void CSiteCrawler::CrawlSite(const CString& start) {
    RunningScope running;
    const std::clock_t started = corvale::Clock();
    const std::string startUrl = NormalizeStartAddress(start.GetString());
    m_sScope = SiteScopeOf(startUrl);
    CBasedApp* pApp = GetBasedApp();
    m_sUserAgent = pApp ? pApp->GetUserAgent() : CString("Corvale/1.0");
    m_sReferrer = pApp ? pApp->GetHomePageUrl() : CString();
    m_doc.DeleteAllLinks();
    m_doc.AddLink(startUrl.c_str());
    m_known.clear();
    m_known.insert(CutTrailingSlash(startUrl));
    m_missing.clear();
    m_sStartFailure.Empty();
    m_bStopped = false;
    m_nPauseOwedUs = 0;
    m_monitor.BeginCrawlWait();
    m_monitor.ShowCrawlProgress(0);

    try {
        CrawlLinkFilter linkFilter(m_sScope);
        INT_PTR index = 0;
        m_nPending = 1;
        while (m_nPending != 0) {
            if (StopRequested())
                break;
            // Another command may have shortened the list between steps.
            if (index >= m_doc.m_arrLinks.GetSize())
                break;
            const CString url = m_doc.m_arrLinks[index]->m_sUrl;
            m_monitor.ShowCrawlPageStatus("Loading page : ", url, index, m_doc.m_arrLinks.GetSize());
            m_monitor.ShowCrawlProgress(static_cast<int>(index * 100.0 / m_doc.m_arrLinks.GetSize()));
            const CCrawlPage page = m_download(url);
            // A start page the user stopped needs no word of its failure.
            if (index == 0 && !g_bStopCrawl)
                m_sStartFailure = StartFailure(url, page);
            NoteFailure(url, page);
            // Links are relative to the address that answered, as in a browser.
            const std::string base = page.finalUrl.IsEmpty() ? url.GetString() : page.finalUrl.GetString();
            if (index < m_doc.m_arrLinks.GetSize()) {
                m_doc.m_arrLinks[index]->m_bVisited = 1;
                ListAtAnsweringAddress(*m_doc.m_arrLinks[index], page);
            }
            ++index;
            --m_nPending;
            m_monitor.ShowCrawlPageStatus("Finding links on : ", url, index, m_doc.m_arrLinks.GetSize());
            CStringList_t links;
            CFileParser parser;
            parser.GetLinks(page.text, links);
            linkFilter.SetBase(base);
            m_monitor.ShowCrawlPageStatus("Finding internal links on : ", url, index, m_doc.m_arrLinks.GetSize());
            for (INT_PTR l = 0; l < links.GetSize(); ++l) {
                Pump();
                PauseForLink();
                if (StopRequested())
                    break;
                // A page is listed at the address it is requested at (a folder with its
                // slash); the form without the slash tells the pages apart, so that
                // "/a" and "/a/" are one page.
                std::string link;
                const std::string key = linkFilter.Keep(links[l].GetString(), link);
                if (key.empty())
                    continue;
                // A URL already listed (fetched or waiting) is not listed again: the first
                // occurrence keeps its place.
                if (!m_known.insert(key).second)
                    continue;
                m_doc.AddLink(link.c_str());
                ++m_nPending;
            }
            m_monitor.ShowCrawlStatus("Dedupe founded links ... ");
            Pump();
        }
        // A stop that cancelled the last page's download stopped the crawl all the same.
        if (!m_bStopped)
            StopRequested();
        m_monitor.ShowCrawlStatus("Apply Filters... ");
        RemoveMissingPages();
        ApplyFilters();
        m_doc.SortLinksByUrl(&CSiteCrawler::Pump);
        const double seconds = static_cast<double>(corvale::Clock() - started) / CLOCKS_PER_SEC;
        const INT_PTR count = m_doc.m_arrLinks.GetSize();
        const char* outcome = m_bStopped ? kStoppedEndStatus
                              : m_sStartFailure.IsEmpty() ? kCompleteStatus : kFailedEndStatus;
        m_monitor.ShowCrawlStatus(EndStatus(outcome, count, seconds));
    } catch (CException* e) {
        e->Delete();
        m_monitor.EndCrawlWait();
        return;
    } catch (const std::exception&) {
        m_monitor.EndCrawlWait();
        return;
    }
    m_monitor.EndCrawlWait();
    // A stopped crawl's bar stays where the crawl stopped.
    if (!m_bStopped)
        m_monitor.ShowCrawlProgress(100);
}

void CSiteCrawler::ListAtAnsweringAddress(CLinkEntry& entry, const CCrawlPage& page) {
    if (page.status != 200 || !IsAnswered(page) || page.finalUrl.IsEmpty() || page.finalUrl == entry.m_sUrl)
        return;
    std::string answered = EscapeLinkUrl(page.finalUrl.GetString());
    // Found links are listed without their query, whatever address answered for them.
    const size_t question = answered.rfind('?');
    if (question != std::string::npos && entry.m_sUrl.Find('?') < 0)
        answered.erase(question);
    if (answered == entry.m_sUrl.GetString() || !IsLinkInSite(CutTrailingSlash(answered), m_sScope))
        return;
    const std::string key = CutTrailingSlash(answered);
    // A page that answered at an address listed already is that page, listed once.
    if (key != CutTrailingSlash(entry.m_sUrl.GetString()) && !m_known.insert(key).second) {
        m_missing.insert(entry.m_sUrl.GetString());
        return;
    }
    entry.m_sUrl = answered.c_str();
}

void CSiteCrawler::RemoveMissingPages() {
    if (m_missing.empty())
        return;
    m_doc.RemoveLinksIf(
        [this](const CLinkEntry& entry) { return m_missing.count(entry.m_sUrl.GetString()) != 0; },
        &CSiteCrawler::Pump);
}

void CSiteCrawler::PauseForLink() {
    const LONGLONG kPauseUs = 1000;
    m_nPauseOwedUs += kPauseUs;
    if (m_nPauseOwedUs < kPauseUs)
        return;
    LARGE_INTEGER frequency, before, after;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&before);
    ::Sleep(static_cast<DWORD>(m_nPauseOwedUs / kPauseUs));
    ::QueryPerformanceCounter(&after);
    m_nPauseOwedUs -= (after.QuadPart - before.QuadPart) * 1000000 / frequency.QuadPart;
}

void CSiteCrawler::ApplyFilters() {
    m_doc.RemoveLinksIf(
        [this](const CLinkEntry& entry) {
            for (INT_PTR w = 0; w < m_filterWords.GetSize(); ++w) {
                if (entry.m_sUrl.Find(m_filterWords[w]) >= 0)
                    return true;
            }
            return false;
        },
        &CSiteCrawler::Pump);
}
