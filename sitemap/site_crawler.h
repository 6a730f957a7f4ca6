// The crawl: turns a site address into the document's list of URLs. It fetches the
// site's pages one after another on the user-interface thread, keeps the links of each
// page that stay inside the site, and at the end drops the URLs holding a filter word
// and sorts the list. Between steps it dispatches pending messages itself, so the
// window answers and Stop can be pressed.
#pragma once

#include <functional>
#include <string>
#include <unordered_set>

#include "afx.h"
#include "afxtempl.h"
#include "framework/app/url_download.h"

class CCorvaleDoc;
class CLinkEntry;

// The stop request: set by Stop (or by a quit message met while pumping), read by the
// crawl at each link, before each fetch and between pages; cleared by Start.
extern BYTE g_bStopCrawl;

// What the crawl shows while it runs: the page's status line and progress bar.
class CCrawlMonitor {
public:
    virtual ~CCrawlMonitor() = default;
    // One status text; the line is redrawn at once.
    virtual void ShowCrawlStatus(const CString& text) = 0;
    // A page's status: the text CSiteCrawler::PageStatus makes of these. A monitor that
    // shows only some of the texts it is given can make the text only for those; the
    // crawl's prefixes are texts that live as long as the program.
    virtual void ShowCrawlPageStatus(LPCTSTR prefix, const CString& url, INT_PTR index, INT_PTR count);
    virtual void ShowCrawlProgress(int percent) = 0;
    virtual void BeginCrawlWait() {}
    virtual void EndCrawlWait() {}
};

// One page as the crawl fetched it: its text and what the server answered.
struct CCrawlPage : UrlDownloadResult {
    CCrawlPage() = default;
    CCrawlPage(const UrlDownloadResult& result) : UrlDownloadResult(result) {}
    // A page known only by its text: answered 200 when there is one, not at all otherwise.
    CCrawlPage(const CString& body) {
        text = body;
        status = body.IsEmpty() ? 0 : 200;
    }
};

class CSiteCrawler {
public:
    // Fetches one URL.
    using Download = std::function<CCrawlPage(const CString& url)>;

    CSiteCrawler(CCorvaleDoc& doc, const CStringArray& filterWords, CCrawlMonitor& monitor);

    // Replaces the document's list by the URLs of the site whose start page is `start`.
    // The start page is fetched and listed as given; the crawl keeps to its folder when
    // it names a file. Ends at the last page, on a stop
    // request, or at an exception (the list then stays as it was at that moment).
    void CrawlSite(const CString& start);

    // Why the start page gave the crawl nothing to go on (it could not be fetched, the
    // server refused it, or it is not HTML), naming its address; empty when it did.
    const CString& GetStartFailure() const { return m_sStartFailure; }

    // The download the crawl uses; by default DownloadPage.
    void SetDownload(Download download) { m_download = std::move(download); }

    // Records found but not yet fetched during a crawl.
    int m_nPending = 0;

    // True from the start of a crawl command to its end: commands that change the
    // document, and a second Start, are refused meanwhile.
    static bool IsRunning() { return s_nRunning > 0; }
    // Marks a crawl command as running for its lifetime.
    class RunningScope {
    public:
        RunningScope() { ++s_nRunning; }
        ~RunningScope() { --s_nRunning; }
        RunningScope(const RunningScope&) = delete;
        RunningScope& operator=(const RunningScope&) = delete;
    };

    // Stop: asks "Are you sure ?" and on Yes sets the stop request.
    static void AskStop();

    // The excluded file extensions, compared case-sensitively with the text after a
    // link's last ".".
    static bool IsExcludedExtension(const CString& extension);

    // The crawl's status texts.
    static CString PageStatus(LPCTSTR prefix, const CString& url, INT_PTR index, INT_PTR count);
    static CString CompleteStatus(INT_PTR count, double seconds);

private:
    // Pumps pending messages; a quit message met there becomes a stop request.
    static void Pump();
    bool StopRequested();
    // The download the crawl uses unless told otherwise: the application's, following
    // redirects inside the site only and answering the window while it waits.
    CCrawlPage DownloadPage(const CString& url) const;
    // Notes a page that failed in the trace log; a page the server says does not exist
    // is kept aside for removal.
    void NoteFailure(const CString& url, const CCrawlPage& page);
    // Why a start page that answered so gives the crawl nothing to go on; empty when it does.
    static CString StartFailure(const CString& url, const CCrawlPage& page);
    // A page that was redirected inside the site and answered 200 is listed at the
    // address that answered; one that answered at another record's address is put
    // aside for removal.
    void ListAtAnsweringAddress(CLinkEntry& entry, const CCrawlPage& page);
    // Removes the pages the server said do not exist, and the repeats.
    void RemoveMissingPages();
    void ApplyFilters();
    // The pause of 1 ms for each link examined. A sleep often lasts longer than asked on
    // a busy machine; what it overran is taken off the next pauses, so that the crawl
    // pauses 1 ms per link in all rather than 1 ms plus the scheduler's delay.
    void PauseForLink();

    CCorvaleDoc& m_doc;
    const CStringArray& m_filterWords;
    CCrawlMonitor& m_monitor;
    Download m_download;
    std::unordered_set<std::string> m_known;
    // The part of the site the crawl keeps to.
    std::string m_sScope;
    // What every request of a crawl sends as its agent and referrer, looked up once:
    // the agent's version is read from the program's file.
    CString m_sUserAgent;
    CString m_sReferrer;
    // Pages that must not be listed: the server says they do not exist, or they answered
    // at the address of another record.
    std::unordered_set<std::string> m_missing;
    CString m_sStartFailure;
    bool m_bStopped = false;
    // Microseconds of pause still owed (negative: paused ahead by an overrun).
    LONGLONG m_nPauseOwedUs = 0;

    static int s_nRunning;
};
