#include "sitemap/generate_page.h"

#include <algorithm>

#include "controls/chrome/file_dialog_st.h"
#include "foundation/message_pump.h"
#include "foundation/text_files.h"
#include "framework/app/based_app.h"
#include "resources/resource.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/edit_page.h"
#include "sitemap/main_frame.h"

CDlgPageGenerateFromSite* g_pCrawlPage = nullptr;

namespace {

const char kSection[] = "CDlgPageGenerateFromSite";
const char kDefaultSite[] = "http://localhost/";
const int kMargin = 6;
// The "Generate" popup of the main menu.
const int kGenerateMenu = 2;
// Shows the crawl's latest state once its time is up.
const UINT_PTR kShowStateTimer = 0x5C01;

// The lexer the editor colours XML with.
const int kXmlLexer = 3;

const CStringArray& FilterWords() {
    static const CStringArray none;
    if (CCorvaleApp* pApp = dynamic_cast<CCorvaleApp*>(AfxGetApp()))
        return pApp->m_arrFilterWords;
    return none;
}

}  // namespace

void SetButtonLook(CButtonST& button, int iconId, LPCTSTR tooltip) {
    button.SetIcon(iconId, 16, 16, 0, 0, 0);
    button.EnableBalloonTooltip();
    button.SetTooltipText(tooltip);
}

IMPLEMENT_DYNAMIC(CDlgPageGenerateFromSite, CBaseDlg)

BEGIN_MESSAGE_MAP(CDlgPageGenerateFromSite, CBaseDlg)
    ON_BN_CLICKED(IDC_START, &CDlgPageGenerateFromSite::OnStart)
    ON_BN_CLICKED(IDC_STOP, &CDlgPageGenerateFromSite::OnStop)
    ON_BN_CLICKED(IDC_SAVE_XML, &CDlgPageGenerateFromSite::OnSave)
    ON_BN_CLICKED(IDC_COPY_XML, &CDlgPageGenerateFromSite::OnCopy)
    ON_WM_CONTEXTMENU()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgPageGenerateFromSite::CDlgPageGenerateFromSite(CWnd* pParent) : CBaseDlg(IDD_PAGE_GENERATE, pParent) {
    g_pCrawlPage = this;
    g_bStopCrawl = 0;
}

CDlgPageGenerateFromSite::~CDlgPageGenerateFromSite() {
    if (g_pCrawlPage == this)
        g_pCrawlPage = nullptr;
}

void CDlgPageGenerateFromSite::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SITE, m_wndSite);
    DDX_Control(pDX, IDC_START, m_btnStart);
    DDX_Control(pDX, IDC_STOP, m_btnStop);
    DDX_Control(pDX, IDC_SAVE_XML, m_btnSave);
    DDX_Control(pDX, IDC_COPY_XML, m_btnCopy);
    DDX_Control(pDX, IDC_PROGRESS, m_wndProgress);
    DDX_Control(pDX, IDC_STATUS, m_wndStatus);
    DDX_Control(pDX, IDC_URL_COUNT, m_wndCount);
}

BOOL CDlgPageGenerateFromSite::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    // The page may have its restored size already, its controls laid out for it: the
    // editor is made where the design size puts it, as the template's controls were
    // when the layout took them, and then laid out with them.
    CRect editor = EditorRect();
    CRect client;
    GetClientRect(&client);
    const CSize design = InitialClientSize();
    editor.right -= client.Width() - design.cx;
    editor.bottom -= client.Height() - design.cy;
    if (m_wndEditor.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, editor, this, IDC_SITEMAP_EDITOR)) {
        // The editor is made here, after the layout read the table: it joins it now.
        AddControlByMode(m_wndEditor.GetSafeHwnd(), mdResize, mdResize, {0, 0}, false);
        Layout();
        m_wndEditor.Init();
        m_wndEditor.SetDisplayLineNumbers(FALSE);
        m_wndEditor.SetDisplayFolding(FALSE);
        m_wndEditor.SetLexer(kXmlLexer);
        for (int style = 0; style < 100; ++style)
            m_wndEditor.SetBackground(style, ::GetSysColor(COLOR_WINDOW));
    }
    SetButtonLook(m_btnStart, IDI_START, "Start Generate Site Map");
    SetButtonLook(m_btnStop, IDI_STOP, "Stop Generate Site Map");
    SetButtonLook(m_btnSave, IDI_SAVE, "Save Site Map to a file");
    SetButtonLook(m_btnCopy, IDI_COPY, "Copy Site Map to buffer");
    m_wndSite.LoadTypedUrls();
    CString site = AfxGetApp()->GetProfileString(kSection, "m_Site", kDefaultSite);
    if (g_pCorvaleDoc)
        g_pCorvaleDoc->m_sSite = site;
    m_wndSite.SetWindowText(site);
    m_wndProgress.SetRange(0, 100);
    ShowRunning(false);
    ShowUrlCount();
    return TRUE;
}

CRect CDlgPageGenerateFromSite::EditorRect() const {
    auto itemRect = [this](UINT id) {
        CRect rect(0, 0, 0, 0);
        if (CWnd* pItem = GetDlgItem(static_cast<int>(id))) {
            pItem->GetWindowRect(&rect);
            ScreenToClient(&rect);
        }
        return rect;
    };
    const CRect progress = itemRect(IDC_PROGRESS);
    const CRect save = itemRect(IDC_SAVE_XML);
    const CRect count = itemRect(IDC_URL_COUNT);
    const int top = progress.bottom + kMargin;
    return CRect(kMargin, top, std::max(kMargin + 1, save.left - kMargin), std::max(top + 1, count.top - 2));
}

const cdxCDynamicWnd::ControlEntry* CDlgPageGenerateFromSite::GetControlTable(const ControlEntry* previous) const {
    static const ControlEntry table[] = {
        {2, IDC_SITEMAP_EDITOR, mdResize, mdResize, 0, 0}, {2, IDC_COPY_XML, mdRepos, mdRepos, 0, 0},
        {2, IDC_SAVE_XML, mdRepos, mdRepos, 0, 0},         {2, IDC_START, mdRepos, mdNone, 0, 0},
        {2, IDC_STOP, mdRepos, mdNone, 0, 0},              {2, IDC_SITE, mdResize, mdNone, 0, 0},
        {2, IDC_STATUS, mdResize, mdNone, 0, 0},           {2, IDC_PROGRESS, mdResize, mdNone, 0, 0},
        {2, IDC_URL_COUNT, mdNone, mdRepos, 0, 0},         {0, 0, 0, 0, 0, 0},
    };
    return previous == table ? nullptr : table;
}

BOOL CDlgPageGenerateFromSite::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && m_wndEditor.GetSafeHwnd() && pHeader->hwndFrom == m_wndEditor.GetSafeHwnd()) {
        switch (pHeader->code) {
        case SCN_UPDATEUI:
            m_wndEditor.UpdateBraceHighlight();
            return TRUE;
        case SCN_MODIFIED:
            m_bTextModified = 1;
            return TRUE;
        case SCN_MARGINCLICK: {
            const SCNotification* pNotify = reinterpret_cast<const SCNotification*>(lParam);
            m_wndEditor.OnMarginClick(pNotify->margin, static_cast<LONG>(pNotify->position));
            return TRUE;
        }
        default:
            break;
        }
    }
    return CBaseDlg::OnNotify(wParam, lParam, pResult);
}

void CDlgPageGenerateFromSite::OnOK() { OnStart(); }

void CDlgPageGenerateFromSite::ShowRunning(bool running) {
    m_btnStart.EnableWindow(!running);
    m_btnStop.EnableWindow(running);
    if (g_pEditPage)
        g_pEditPage->UpdateButtons();
}

void CDlgPageGenerateFromSite::ShowCrawlStatus(const CString& text) {
    m_sStatusToShow = text;
    m_bStatusToShow = true;
    m_bPageStatusToShow = false;
    ShowCrawlStateWhenDue();
}

void CDlgPageGenerateFromSite::ShowCrawlPageStatus(LPCTSTR prefix, const CString& url, INT_PTR index, INT_PTR count) {
    m_pszStatusPrefix = prefix;
    m_sStatusUrl = url;
    m_nStatusIndex = index;
    m_nStatusCount = count;
    m_bStatusToShow = true;
    m_bPageStatusToShow = true;
    ShowCrawlStateWhenDue();
}

void CDlgPageGenerateFromSite::ShowCrawlProgress(int percent) {
    m_nProgressToShow = percent;
    // The bar's start and end are shown at once.
    if (percent == 0 || percent == 100)
        ShowCrawlState();
    else
        ShowCrawlStateWhenDue();
}

void CDlgPageGenerateFromSite::BeginCrawlWait() {
    BeginWaitCursor();
    m_bStateShownOnce = false;
}

void CDlgPageGenerateFromSite::EndCrawlWait() {
    ShowCrawlState();
    EndWaitCursor();
}

void CDlgPageGenerateFromSite::ShowCrawlStateWhenDue() {
    const DWORD elapsed = ::GetTickCount() - m_dwStateShownAt;
    if (!m_bStateShownOnce || elapsed >= kShowEveryMs) {
        ShowCrawlState();
    } else if (!m_bShowTimerSet && GetSafeHwnd()) {
        m_bShowTimerSet = SetTimer(kShowStateTimer, kShowEveryMs - elapsed, nullptr) != 0;
    }
}

void CDlgPageGenerateFromSite::ShowCrawlState() {
    if (m_bShowTimerSet) {
        KillTimer(kShowStateTimer);
        m_bShowTimerSet = false;
    }
    m_bStateShownOnce = true;
    m_dwStateShownAt = ::GetTickCount();
    if (m_bStatusToShow) {
        m_bStatusToShow = false;
        if (m_bPageStatusToShow) {
            m_bPageStatusToShow = false;
            m_sStatusToShow = CSiteCrawler::PageStatus(m_pszStatusPrefix, m_sStatusUrl, m_nStatusIndex, m_nStatusCount);
        }
        m_wndStatus.SetWindowText(m_sStatusToShow);
        m_wndStatus.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    if (m_nProgressToShow >= 0) {
        const int percent = m_nProgressToShow;
        m_nProgressToShow = -1;
        m_wndProgress.SetPos(percent);
        if (percent == 0)
            m_wndProgress.Invalidate();
    }
}

void CDlgPageGenerateFromSite::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kShowStateTimer) {
        ShowCrawlState();
        return;
    }
    CBaseDlg::OnTimer(nIDEvent);
}

void CDlgPageGenerateFromSite::SetSitemapText(const CString& text) {
    if (!m_wndEditor.GetSafeHwnd())
        return;
    const auto held = static_cast<int>(m_wndEditor.SendMessage(SCI_GETLENGTH));
    if (text.GetLength() <= kTextPieceBytes && held <= kTextPieceBytes) {
        ++m_nTextChanges;
        m_wndEditor.SetText(text);
        return;
    }
    ReplaceSitemapTextInPieces(text);
}

bool CDlgPageGenerateFromSite::ServeWindowDuringText(int change) {
    // Nothing typed or pasted lands in a text half in place.
    m_wndEditor.SendMessage(SCI_SETREADONLY, TRUE);
    PumpMessages();
    if (!m_wndEditor.GetSafeHwnd())
        return false;
    m_wndEditor.SendMessage(SCI_SETREADONLY, FALSE);
    // A text set meanwhile (by a command run from the pump) replaced this one.
    return change == m_nTextChanges;
}

void CDlgPageGenerateFromSite::ReplaceSitemapTextInPieces(const CString& text) {
    // A sitemap of a large site is a text of many megabytes: it goes out of the editor
    // and into it a piece at a time, the window served between the pieces. The program
    // sets the text, the user did not type it: it leaves nothing to undo.
    const int change = ++m_nTextChanges;
    for (;;) {
        const auto held = static_cast<int>(m_wndEditor.SendMessage(SCI_GETLENGTH));
        if (held == 0)
            break;
        const int from = std::max(0, held - kTextPieceBytes);
        m_wndEditor.SendMessage(SCI_SETTARGETSTART, static_cast<WPARAM>(from));
        m_wndEditor.SendMessage(SCI_SETTARGETEND, static_cast<WPARAM>(held));
        m_wndEditor.SendMessage(SCI_REPLACETARGET, 0, reinterpret_cast<LPARAM>(""));
        m_wndEditor.SendMessage(SCI_EMPTYUNDOBUFFER);
        if (!ServeWindowDuringText(change))
            return;
    }
    const int length = text.GetLength();
    // Room for the whole text first: growing by pieces would copy it again and again.
    m_wndEditor.SendMessage(SCI_ALLOCATE, static_cast<WPARAM>(length));
    for (int at = 0; at < length;) {
        // Pieces end at a line's end, so that no line break is split in two.
        int end = std::min(length, at + kTextPieceBytes);
        const char* const whole = text.GetString();
        if (end < length) {
            const char* const first = whole + at;
            const char* lineEnd = whole + end;
            while (lineEnd > first && lineEnd[-1] != '\n')
                --lineEnd;
            if (lineEnd > first)
                end = static_cast<int>(lineEnd - whole);
        }
        // At the end of the text, the caret and the selection left where they are.
        m_wndEditor.SendMessage(SCI_SETTARGETSTART, static_cast<WPARAM>(at));
        m_wndEditor.SendMessage(SCI_SETTARGETEND, static_cast<WPARAM>(at));
        m_wndEditor.SendMessage(SCI_REPLACETARGET, static_cast<WPARAM>(end - at), reinterpret_cast<LPARAM>(whole + at));
        at = end;
        if (at < length && !ServeWindowDuringText(change))
            return;
    }
    m_wndEditor.SendMessage(SCI_EMPTYUNDOBUFFER);
    m_wndEditor.SendMessage(SCI_GOTOPOS, 0);
    m_wndEditor.SetFocus();
}

CString CDlgPageGenerateFromSite::GetSitemapText() {
    CString text;
    if (m_wndEditor.GetSafeHwnd())
        m_wndEditor.GetText(text);
    return text;
}

void CDlgPageGenerateFromSite::ShowUrlCount() {
    CString text;
    text.Format("Urls Count: %d", g_pCorvaleDoc ? static_cast<int>(g_pCorvaleDoc->m_arrLinks.GetSize()) : 0);
    m_wndCount.SetWindowText(text);
}

void CDlgPageGenerateFromSite::OnStart() {
    // One crawl at a time: Enter, the button and the menu command all come here.
    if (CSiteCrawler::IsRunning() || CCorvaleDoc::IsListBusy() || !g_pCorvaleDoc)
        return;
    bool crawled = false;
    {
        CSiteCrawler::RunningScope running;
        crawled = Crawl(*g_pCorvaleDoc);
    }
    // The edit page's buttons come back (and its grid shows the new list) only once the
    // crawl has let go of the list.
    if (g_pEditPage) {
        if (crawled)
            g_pEditPage->RefreshGrid();
        else
            g_pEditPage->UpdateButtons();
    }
    if (g_pMainFrame)
        g_pMainFrame->CloseIfAsked();
}

bool CDlgPageGenerateFromSite::Crawl(CCorvaleDoc& doc) {
    // The crawl replaces the list: unsaved changes are offered for saving first.
    if (doc.IsModified() && !doc.SaveModified())
        return false;
    SetSitemapText("");
    ShowRunning(true);
    g_bStopCrawl = 0;
    CString site;
    m_wndSite.GetWindowText(site);
    // Blanks around an address are no part of it.
    site.Trim();
    doc.m_sSite = site;
    if (site.IsEmpty()) {
        InfoMessage("Please enter a site", this);
        ShowRunning(false);
        return false;
    }
    AfxGetApp()->WriteProfileString(kSection, "m_Site", site);
    // An address typed without its scheme is a web address all the same.
    if (site.Find("://") < 0)
        site = "http://" + site;
    doc.m_sSite = site;
    const TCHAR last = site[site.GetLength() - 1];
    if (last == '\\' || last == '/')
        doc.m_sSite = site.Left(site.GetLength() - 1);
    CSiteCrawler crawler(doc, FilterWords(), *this);
    m_pCrawler = &crawler;
    // The start page is fetched as typed: its links are relative to the address with
    // its slash.
    crawler.CrawlSite(site);
    m_pCrawler = nullptr;
    SetSitemapText(doc.BuildSitemapXml([] { PumpMessages(); }));
    ShowRunning(false);
    ShowUrlCount();
    doc.SetModifiedFlag(TRUE);
    if (!crawler.GetStartFailure().IsEmpty())
        ErrorMessage(crawler.GetStartFailure());
    return true;
}

void CDlgPageGenerateFromSite::OnStop() { CSiteCrawler::AskStop(); }

void CDlgPageGenerateFromSite::OnSave() {
    CFileDialogST dialog(FALSE, "*.xml", nullptr, OFN_OVERWRITEPROMPT, kXmlFileFilter, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return;
    const CString text = GetSitemapText();
    if (text.IsEmpty())
        return;
    const CString path = dialog.GetPathName();
    if (!CBasedApp::WriteTextFile(path, text, true))
        ErrorMessage("Can't save the site map to \"" + path + "\"");
}

void CDlgPageGenerateFromSite::OnCopy() {
    const CString text = GetSitemapText();
    if (text.IsEmpty())
        return;
    if (!CopyTextToClipboard(text))
        ErrorMessage("Can't copy the site map to the clipboard");
}

void CDlgPageGenerateFromSite::OnContextMenu(CWnd*, CPoint point) {
    if (g_pMainFrame)
        g_pMainFrame->TrackMainMenuPopup(kGenerateMenu, point);
}
