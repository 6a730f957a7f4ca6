#include "sitemap/main_frame.h"

#include "framework/app/based_app.h"
#include "resources/resource.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/site_crawler.h"

CMainFrame* g_pMainFrame = nullptr;

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_COMMAND(ID_GENERATE_START, &CMainFrame::OnGenerateStart)
    ON_COMMAND(ID_GENERATE_STOP, &CMainFrame::OnGenerateStop)
    ON_COMMAND(ID_GENERATE_COPY, &CMainFrame::OnGenerateCopy)
    ON_COMMAND(ID_GENERATE_SAVE, &CMainFrame::OnGenerateSave)
    ON_COMMAND(ID_EDITMAP_ADD, &CMainFrame::OnEditMapAdd)
    ON_COMMAND(ID_EDITMAP_EDIT, &CMainFrame::OnEditMapEdit)
    ON_COMMAND(ID_EDITMAP_DELETE, &CMainFrame::OnEditMapDelete)
    ON_COMMAND(ID_EDITMAP_DELETE_ALL, &CMainFrame::OnEditMapDeleteAll)
    ON_COMMAND(ID_EDITMAP_SET_DATE, &CMainFrame::OnEditMapSetDate)
    ON_COMMAND(ID_EDITMAP_SET_PRIORITY, &CMainFrame::OnEditMapSetPriority)
    ON_COMMAND(ID_EDITMAP_SET_PERIOD, &CMainFrame::OnEditMapSetPeriod)
    ON_COMMAND(ID_EDITMAP_PASTE, &CMainFrame::OnEditMapPaste)
    ON_COMMAND(ID_EDITMAP_COPY, &CMainFrame::OnEditMapCopy)
    ON_COMMAND(ID_EDITMAP_OPEN, &CMainFrame::OnEditMapOpen)
    ON_COMMAND(ID_EDITMAP_SAVE, &CMainFrame::OnEditMapSave)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GENERATE_START, ID_GENERATE_SAVE, &CMainFrame::OnUpdateGenerateCommand)
    ON_UPDATE_COMMAND_UI(ID_GENERATE_STOP, &CMainFrame::OnUpdateGenerateCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDITMAP_ADD, ID_EDITMAP_SAVE, &CMainFrame::OnUpdateEditMapCommand)
    ON_UPDATE_COMMAND_UI(ID_EDITMAP_DELETE_ALL, &CMainFrame::OnUpdateEditMapCommand)
END_MESSAGE_MAP()

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The current tab of the view, or -1 when there is no tab control window.
int CurrentTab() {
    if (!g_pCorvaleView || !g_pCorvaleView->m_TabCtrl.GetSafeHwnd())
        return -1;
    return g_pCorvaleView->m_TabCtrl.GetCurrentPage();
}

}  // namespace

CMainFrame::CMainFrame() { g_pMainFrame = this; }

CMainFrame::~CMainFrame() {
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | WS_MAXIMIZE;
    cs.lpszName = "Corvale";
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    StartAutoSaveTimer();
    return 0;
}

void CMainFrame::StartAutoSaveTimer() {
    CBasedApp* pApp = GetBasedApp();
    if (pApp && pApp->m_bAutoSaveEnable && pApp->m_iSaveTime > 0)
        SetTimer(kAutoSaveTimer, static_cast<UINT>(pApp->m_iSaveTime) * 60u * 1000u, nullptr);
}

void CMainFrame::OnClose() {
    // A close during a crawl stops it without a question; the close itself runs once
    // the crawl's command has returned.
    if (CSiteCrawler::IsRunning()) {
        g_bStopCrawl = 1;
        m_bCloseAfterCrawl = true;
        return;
    }
    KillTimer(kAutoSaveTimer);
    // A frame that really closes deletes itself inside the call: remember only its handle.
    const HWND hwnd = m_hWnd;
    CFrameWnd::OnClose();
    // The user kept the window (cancelled the save question): automatic saving goes on.
    if (::IsWindow(hwnd))
        StartAutoSaveTimer();
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kAutoSaveTimer)
        AutoSave();
    CFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::AutoSave() {
    CCorvaleDoc* pDoc = g_pCorvaleDoc;
    if (!pDoc || !pDoc->IsModified() || CSiteCrawler::IsRunning())
        return;
    const CString path = pDoc->GetPathName();
    if (path.IsEmpty())
        return;
    if (!pDoc->DoSave(path, TRUE)) {
        if (CBasedApp* pApp = GetBasedApp())
            pApp->AppendLog("Automatic save of \"" + path + "\" failed: the file could not be written", "log.txt");
    }
}

bool CMainFrame::ChangesDocument(UINT nID) {
    return nID == 57600 || nID == 57601 || nID == ID_FILE_CLOSE_DOCUMENT || (nID >= 57616 && nID <= 57631) ||
           (nID >= ID_EDITMAP_ADD && nID <= ID_EDITMAP_SAVE) || nID == ID_EDITMAP_DELETE_ALL;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CSiteCrawler::IsRunning() && ChangesDocument(nID) && !pHandlerInfo) {
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
            return TRUE;
        }
        if (nCode == CN_COMMAND)
            return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::OnGenerateStart() {
    if (g_pCrawlPage)
        g_pCrawlPage->OnStart();
}

void CMainFrame::CloseIfAsked() {
    if (m_bCloseAfterCrawl) {
        m_bCloseAfterCrawl = false;
        PostMessage(WM_CLOSE);
    }
}

void CMainFrame::OnGenerateStop() {
    if (g_pCrawlPage)
        g_pCrawlPage->OnStop();
}

void CMainFrame::OnGenerateCopy() {
    if (g_pCrawlPage)
        g_pCrawlPage->OnCopy();
}

void CMainFrame::OnGenerateSave() {
    if (g_pCrawlPage)
        g_pCrawlPage->OnSave();
}

// Each Edit Map command is the edit page's button of the same name.
#define EDIT_MAP_COMMAND(Handler, PageHandler) \
    void CMainFrame::Handler() {               \
        if (g_pEditPage)                       \
            g_pEditPage->PageHandler();        \
    }
EDIT_MAP_COMMAND(OnEditMapAdd, OnAdd)
EDIT_MAP_COMMAND(OnEditMapEdit, OnEdit)
EDIT_MAP_COMMAND(OnEditMapDelete, OnDelete)
EDIT_MAP_COMMAND(OnEditMapDeleteAll, OnDeleteAll)
EDIT_MAP_COMMAND(OnEditMapSetDate, OnSetDate)
EDIT_MAP_COMMAND(OnEditMapSetPriority, OnSetPriority)
EDIT_MAP_COMMAND(OnEditMapSetPeriod, OnSetPeriod)
EDIT_MAP_COMMAND(OnEditMapPaste, OnPaste)
EDIT_MAP_COMMAND(OnEditMapCopy, OnCopy)
EDIT_MAP_COMMAND(OnEditMapOpen, OnOpen)
EDIT_MAP_COMMAND(OnEditMapSave, OnSave)
#undef EDIT_MAP_COMMAND

void CMainFrame::OnUpdateGenerateCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(CurrentTab() == 0); }

void CMainFrame::OnUpdateEditMapCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(CurrentTab() == 1); }
