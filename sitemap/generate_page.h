// The crawl page: the first tab of the main view. The user types a site, starts and
// stops a crawl, watches its progress and gets the sitemap XML in an editor, which can
// be saved to a file or copied to the clipboard.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "controls/chrome/address_combo.h"
#include "controls/chrome/button_st.h"
#include "controls/chrome/gradient_progress.h"
#include "controls/scintilla_wnd.h"
#include "framework/windows/base_dlg.h"
#include "sitemap/site_crawler.h"

class CCorvaleDoc;

// A 16 x 16 icon from the resources and a balloon tooltip for one of the program's buttons.
void SetButtonLook(CButtonST& button, int iconId, LPCTSTR tooltip);

class CDlgPageGenerateFromSite : public CBaseDlg, public CCrawlMonitor {
    DECLARE_DYNAMIC(CDlgPageGenerateFromSite)
public:
    explicit CDlgPageGenerateFromSite(CWnd* pParent = nullptr);
    ~CDlgPageGenerateFromSite() override;

    afx_msg void OnStart();
    afx_msg void OnStop();
    afx_msg void OnSave();
    afx_msg void OnCopy();

    // The crawl's status line and progress bar. A crawl sends several states a page;
    // they are shown at most every kShowEveryMs, always the latest, and the last one
    // when the crawl ends.
    void ShowCrawlStatus(const CString& text) override;
    // Makes the text only when it is shown.
    void ShowCrawlPageStatus(LPCTSTR prefix, const CString& url, INT_PTR index, INT_PTR count) override;
    void ShowCrawlProgress(int percent) override;
    void BeginCrawlWait() override;
    void EndCrawlWait() override;

    // The sitemap text shown in the editor.
    void SetSitemapText(const CString& text);
    CString GetSitemapText();
    // "Urls Count: " and the document's number of URLs.
    void ShowUrlCount();
    // True while Start waits for a crawl to end.
    bool IsCrawling() const { return CSiteCrawler::IsRunning(); }

    int m_bTextModified = 0;
    CScintillaWnd m_wndEditor;
    CAddressCombo m_wndSite;
    CButtonST m_btnStart;
    CButtonST m_btnStop;
    CButtonST m_btnSave;
    CButtonST m_btnCopy;
    CProgressCtrlX m_wndProgress;
    CStatic m_wndStatus;
    CStatic m_wndCount;
    CSiteCrawler* m_pCrawler = nullptr;  // the running crawl, or null

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    // Esc must not close a page of the view.
    void OnCancel() override {}
    const ControlEntry* GetControlTable(const ControlEntry* previous) const override;
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    // Shows the latest status and position when the last showing is kShowEveryMs ago,
    // otherwise once that time is up.
    void ShowCrawlStateWhenDue();
    void ShowCrawlState();
    void ReplaceSitemapTextInPieces(const CString& text);
    // Pumps messages between two pieces of a text; false when the piecing must stop.
    bool ServeWindowDuringText(int change);

    // The most text that goes into or out of the editor without the window served.
    static constexpr int kTextPieceBytes = 4 * 1024 * 1024;
    // Counts the texts set, so that a piecing knows when another text replaced its own.
    int m_nTextChanges = 0;

    static constexpr DWORD kShowEveryMs = 30;
    CString m_sStatusToShow;
    bool m_bStatusToShow = false;
    // The latest status is a page's, made from these when shown.
    bool m_bPageStatusToShow = false;
    LPCTSTR m_pszStatusPrefix = nullptr;
    CString m_sStatusUrl;
    INT_PTR m_nStatusIndex = 0;
    INT_PTR m_nStatusCount = 0;
    int m_nProgressToShow = -1;  // -1: nothing new
    DWORD m_dwStateShownAt = 0;
    bool m_bStateShownOnce = false;
    bool m_bShowTimerSet = false;

    // The crawl of the typed site into `doc`; false when it did not start.
    bool Crawl(CCorvaleDoc& doc);
    // Start and Stop as an idle (or running) page shows them.
    void ShowRunning(bool running);
    // Where the editor goes: below the progress bar, left of Save, above the count line.
    CRect EditorRect() const;
};

// The page while it exists, for the main frame's Generate commands.
extern CDlgPageGenerateFromSite* g_pCrawlPage;
