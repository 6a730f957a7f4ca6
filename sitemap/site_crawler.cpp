#include "sitemap/site_crawler.h"

#include <ctime>
#include <exception>

#include "foundation/file_parser.h"
#include "foundation/message_pump.h"
#include "framework/app/based_app.h"
#include "framework/app/url_download.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/link_url.h"

BYTE g_bStopCrawl = 0;
int CSiteCrawler::s_nRunning = 0;

namespace {

const char* const kExcludedExtensions[] = {"rar", "exe", "zip", "gif", "jpg", "jpeg", "txt"};
const char kStoppedStatus[] = "User stoped generate process !";

CString DefaultDownload(const CString& url) {
    if (CBasedApp* pApp = GetBasedApp())
        return pApp->GetUrlContent(url, "");
    return DownloadUrlText(url, "Corvale/1.0", nullptr);
}

}  // namespace

CSiteCrawler::CSiteCrawler(CCorvaleDoc& doc, const CStringArray& filterWords, CCrawlMonitor& monitor)
    : m_doc(doc), m_filterWords(filterWords), m_monitor(monitor), m_download(DefaultDownload) {}

void CSiteCrawler::AskStop() {
    if (QuestionMessage("Are you sure ?") == IDYES)
        g_bStopCrawl = 1;
}

bool CSiteCrawler::IsExcludedExtension(const CString& extension) {
    for (const char* excluded : kExcludedExtensions) {
        if (extension == excluded)
            return true;
    }
    return false;
}

CString CSiteCrawler::PageStatus(LPCTSTR prefix, const CString& url, INT_PTR index, INT_PTR count) {
    CString text;
    text.Format("%s%s       [%d/%d]", prefix, url.GetString(), static_cast<int>(index), static_cast<int>(count));
    return text;
}

CString CSiteCrawler::CompleteStatus(INT_PTR count, double seconds) {
    CString text;
    text.Format("Complete. Total %d. Parse at %.2f s.", static_cast<int>(count), seconds);
    return text;
}

void CSiteCrawler::Pump() {
    if (PumpMessages() == 0)
        g_bStopCrawl = 1;
}

bool CSiteCrawler::StopRequested() {
    if (!g_bStopCrawl)
        return false;
    m_monitor.ShowCrawlStatus(kStoppedStatus);
    return true;
}

CString CSiteCrawler::KeepLink(CString link, const CString& pageUrl, const CString& site) const {
    if (link.IsEmpty())
        return CString();
    link.Replace('\\', '/');
    link = ResolveLinkUrl(pageUrl.GetString(), link.GetString()).c_str();
    if (!link.IsEmpty() && link[link.GetLength() - 1] == '/')
        link = link.Left(link.GetLength() - 1);
    const int dot = link.ReverseFind('.');
    if (dot >= 0) {
        if (IsExcludedExtension(link.Mid(dot + 1)))
            return CString();
        if (link.Find('@') >= 0)
            return CString();
    }
    if (!IsLinkInSite(link.GetString(), site.GetString()))
        return CString();
    const int question = link.ReverseFind('?');
    if (question >= 0)
        link = link.Left(question);
    return link;
}

void CSiteCrawler::CrawlSite(const CString& site) {
    RunningScope running;
    const std::clock_t started = std::clock();
    m_doc.DeleteAllLinks();
    m_doc.AddLink(site);
    m_known.clear();
    m_known.insert(site.GetString());
    m_nPauseOwedUs = 0;
    m_monitor.BeginCrawlWait();
    m_monitor.ShowCrawlProgress(0);

    try {
        INT_PTR index = 0;
        m_nPending = 1;
        while (m_nPending != 0) {
            if (StopRequested())
                break;
            // Another command may have shortened the list between steps.
            if (index >= m_doc.m_arrLinks.GetSize())
                break;
            const CString url = m_doc.m_arrLinks[index]->m_sUrl;
            m_monitor.ShowCrawlStatus(PageStatus("Loading page : ", url, index, m_doc.m_arrLinks.GetSize()));
            m_monitor.ShowCrawlProgress(static_cast<int>(index * 100.0 / m_doc.m_arrLinks.GetSize()));
            const CString text = m_download(url);
            m_doc.m_arrLinks[index]->m_bVisited = 1;
            ++index;
            --m_nPending;
            m_monitor.ShowCrawlStatus(PageStatus("Finding links on : ", url, index, m_doc.m_arrLinks.GetSize()));
            CStringList_t links;
            CFileParser parser;
            parser.GetLinks(text, links);
            m_monitor.ShowCrawlStatus(
                PageStatus("Finding internal links on : ", url, index, m_doc.m_arrLinks.GetSize()));
            for (INT_PTR l = 0; l < links.GetSize(); ++l) {
                Pump();
                PauseForLink();
                if (StopRequested())
                    break;
                const CString link = KeepLink(links[l], url, site);
                if (link.IsEmpty())
                    continue;
                // A URL already listed (fetched or waiting) is not listed again: the first
                // occurrence keeps its place.
                if (!m_known.insert(link.GetString()).second)
                    continue;
                m_doc.AddLink(link);
                ++m_nPending;
            }
            m_monitor.ShowCrawlStatus("Dedupe founded links ... ");
            Pump();
        }
        m_monitor.ShowCrawlStatus("Apply Filters... ");
        ApplyFilters();
        m_doc.SortLinksByUrl(&CSiteCrawler::Pump);
        const double seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
        m_monitor.ShowCrawlStatus(CompleteStatus(m_doc.m_arrLinks.GetSize(), seconds));
    } catch (CException* e) {
        e->Delete();
        m_monitor.EndCrawlWait();
        return;
    } catch (const std::exception&) {
        m_monitor.EndCrawlWait();
        return;
    }
    m_monitor.EndCrawlWait();
    m_monitor.ShowCrawlProgress(100);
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
