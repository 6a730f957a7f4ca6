#include "sitemap/main_frame.h"

#include "framework/app/based_app.h"
#include "framework/app/message_boxes.h"
#include "framework/shortcuts/accel_map_dlg.h"
#include "framework/shortcuts/accelerator_manager.h"
#include "sitemap/corvale_app.h"
#include "sitemap/error_reader_dlg.h"
#include "sitemap/settings_dialog.h"
#include "resources/resource.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/site_crawler.h"

CMainFrame* g_pMainFrame = nullptr;

IMPLEMENT_DYNCREATE(CMainFrame, CBasedMainFrame)

BEGIN_MESSAGE_MAP(CMainFrame, CBasedMainFrame)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_SETTINGS, &CMainFrame::OnSettings)
    ON_COMMAND(ID_ERROR_REPORTS, &CMainFrame::OnErrorReports)
    ON_COMMAND(ID_EDIT_ACCELS, &CMainFrame::OnEditAccels)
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
int CurrentTab() { return g_pCorvaleView ? g_pCorvaleView->GetCurrentTab() : -1; }

}  // namespace

namespace {

// A pane goes with its dialog's window first, then its own.
template <class Bar>
void DeletePane(Bar*& pBar) {
    if (!pBar)
        return;
    if (pBar->m_dialog.GetSafeHwnd())
        pBar->m_dialog.DestroyWindow();
    if (pBar->GetSafeHwnd())
        pBar->DestroyWindow();
    delete pBar;
    pBar = nullptr;
}

}  // namespace

CMainFrame::CMainFrame()
    : m_wndLeftTop(new cdxCDynamicBarT<CLeftTopDlg>),
      m_wndLeftBottom(new cdxCDynamicBarT<CLeftBottomDlg>),
      m_wndBottomLeft(new cdxCDynamicBarT<CBottomLeftDlg>),
      m_wndBottomRight(new cdxCDynamicBarT<CBottomRightDlg>) {
    // The program's toolbar and menu images are 16 pixels.
    m_nToolBarImageSize = 16;
    CBasedMainFrame::s_nMenuImageSize = 16;
    g_pMainFrame = this;
}

CMainFrame::~CMainFrame() {
    // A frame whose window was never made still owns its pane bars.
    DeletePane(m_wndLeftTop);
    DeletePane(m_wndLeftBottom);
    DeletePane(m_wndBottomLeft);
    DeletePane(m_wndBottomRight);
    SetAutoSaveTimerHook(nullptr);
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

std::array<CMainFrame::Pane, 4> CMainFrame::Panes() const {
    return {Pane{m_wndLeftTop, "m_wndLeftTop"}, Pane{m_wndLeftBottom, "m_wndLeftBottom"},
            Pane{m_wndBottomLeft, "m_wndBottomLeft"}, Pane{m_wndBottomRight, "m_wndBottomRight"}};
}

bool CMainFrame::CreatePanes() {
    struct Creation {
        cdxCDynamicBar* bar;
        const char* title;
        CSize size;
        UINT id;
        UINT dockBar;
        cdxCDynamicBar* beside;  // docked in the same row, at this bar's place
        const char* created;
        const char* docked;
    };
    const Creation panes[] = {
        {m_wndBottomRight, "Tools", CSize(240, 100), 0xE821, AFX_IDW_DOCKBAR_BOTTOM, nullptr,
         "CMainFrame::OnCreate() create tools dialog", "CMainFrame::OnCreate() dock tools dialog"},
        {m_wndBottomLeft, "Properties", CSize(640, 100), 0xE822, AFX_IDW_DOCKBAR_BOTTOM, m_wndBottomRight,
         "CMainFrame::OnCreate() create propertiers dialog", "CMainFrame::OnCreate() dock propertiers dialog"},
        {m_wndLeftBottom, "Extended Information panel", CSize(240, 100), 0xE823, AFX_IDW_DOCKBAR_LEFT, nullptr,
         "CMainFrame::OnCreate() create Extended Inforamtion dialog",
         "CMainFrame::OnCreate() dock Extended Inforamtion dialog"},
        {m_wndLeftTop, "Sites", CSize(240, 500), 0xE824, AFX_IDW_DOCKBAR_LEFT, m_wndLeftBottom,
         "CMainFrame::OnCreate() create Sites dialog", "CMainFrame::OnCreate() dock Sites dialog"},
    };
    CBasedApp* pApp = GetBasedApp();
    const DWORD kPaneStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    const DWORD kPaneBarStyle = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    for (const Creation& pane : panes) {
        if (!pane.bar->Create(pane.title, this, pane.size, TRUE, pane.id, kPaneStyle))
            return false;
        if (pApp)
            pApp->AppendLog(pane.created, "log.txt");
        pane.bar->SetBarStyle(pane.bar->GetBarStyle() | kPaneBarStyle);
        pane.bar->EnableDocking(CBRS_ALIGN_ANY);
        if (pane.beside) {
            // The place of the bar docked before it is known only after a layout.
            RecalcLayout();
            CRect place;
            pane.beside->GetWindowRect(&place);
            DockControlBar(pane.bar, pane.dockBar, &place);
        } else {
            DockControlBar(pane.bar, pane.dockBar);
            RecalcLayout();
        }
        if (pApp)
            pApp->AppendLog(pane.docked, "log.txt");
    }
    return true;
}

void CMainFrame::LoadPaneState(const CString& prefix) {
    for (const Pane& pane : Panes())
        ShowControlBar(pane.bar, AfxGetApp()->GetProfileInt(prefix + pane.name, "IsWindowVisible", 0) != 0, TRUE);
    for (const Pane& pane : Panes())
        pane.bar->LoadState(prefix + pane.name);
}

void CMainFrame::SavePaneState(const CString&) {
    for (const Pane& pane : Panes()) {
        if (!pane.bar->GetSafeHwnd())
            continue;
        AfxGetApp()->WriteProfileInt(pane.name, "IsWindowVisible", pane.bar->IsWindowVisible() ? 1 : 0);
        pane.bar->SaveState(pane.name);
    }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CBasedMainFrame::PreCreateWindow(cs))
        return FALSE;
    cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | WS_MAXIMIZE;
    cs.lpszName = "Corvale";
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The base makes the window, the toolbar in its rebar, the tooltip, the tray icon
    // and the trace log.
    if (CBasedMainFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    // The progress pane needs the status bar, which exists only now.
    CreateProgressBar();
    // The toolbar starts hidden (its band with it): View/Toolbar shows it.
    if (m_wndToolBar.GetSafeHwnd())
        ShowControlBar(&m_wndToolBar, FALSE, FALSE);
    EnableDocking(CBRS_ALIGN_ANY);
    if (!CreatePanes())
        return -1;
    LoadPaneState("");
    StartAutoSaveTimer();
    // The settings dialog restarts automatic saving with the period the user chose.
    const HWND hwnd = m_hWnd;
    SetAutoSaveTimerHook([hwnd](int minutes) {
        if (::IsWindow(hwnd) && minutes > 0)
            ::SetTimer(hwnd, kAutoSaveTimer, static_cast<UINT>(minutes) * 60u * 1000u, nullptr);
    });
    return 0;
}

void CMainFrame::InstallMenuBar(HMENU hMenu) {
    if (!hMenu || hMenu == m_hMenuBar)
        return;
    const HMENU hOld = m_hMenuDefault;
    m_hMenuDefault = hMenu;
    m_hMenuBar = hMenu;
    OnUpdateFrameMenu(hMenu);
    if (hOld && hOld != hMenu)
        ::DestroyMenu(hOld);
}

void CMainFrame::ReleaseMenuBar() {
    if (!m_hMenuBar)
        return;
    if (GetSafeHwnd() && ::GetMenu(m_hWnd) == m_hMenuBar)
        ::SetMenu(m_hWnd, nullptr);
    if (m_hMenuDefault == m_hMenuBar)
        m_hMenuDefault = nullptr;
    if (!m_menu.GetSafeHmenu())
        m_menu.Attach(m_hMenuBar);
    m_hMenuBar = nullptr;
}

void CMainFrame::TrackMainMenuPopup(int index, CPoint point) {
    CMenu* pMenu = m_menuMain.GetSafeHmenu() ? &m_menuMain : GetMenu();
    CMenu* pPopup = pMenu ? pMenu->GetSubMenu(index) : nullptr;
    if (pPopup)
        pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CMainFrame::ReturnToFullScreen() {
    if (!m_bFullScreen)
        return;
    m_bFullScreen = false;
    OnFullScreen();
}

void CMainFrame::OnDestroy() {
    ReleaseMenuBar();
    SetAutoSaveTimerHook(nullptr);
    DeletePane(m_wndLeftTop);
    DeletePane(m_wndLeftBottom);
    DeletePane(m_wndBottomLeft);
    DeletePane(m_wndBottomRight);
    CBasedMainFrame::OnDestroy();
}

void CMainFrame::OnSettings() {
    CSettingsDialog dialog;
    dialog.DoModal();
}

void CMainFrame::OnErrorReports() {
    CErrorReaderDlg dialog;
    dialog.DoModal();
}

void CMainFrame::OnEditAccels() {
    CCorvaleApp* pApp = dynamic_cast<CCorvaleApp*>(AfxGetApp());
    if (!pApp || !pApp->m_pAcceleratorManager)
        return;
    // The editor works on a copy: Cancel leaves the shortcuts as they were.
    CAcceleratorManager copy;
    copy = *pApp->m_pAcceleratorManager;
    CAccelMapDlg dialog(&copy, nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    *pApp->m_pAcceleratorManager = copy;
    pApp->m_pAcceleratorManager->UpdateWndTable();
    // Kept at once, so the user's chords come back at the next start.
    if (!pApp->m_pAcceleratorManager->Write())
        ErrorMessage("Can't save the shortcuts to \"" + pApp->m_pAcceleratorManager->ShortcutFilePath() + "\"");
}

// Set whether automatic saving is on or not: a tick with it off stops the timer. A
// period under a minute would tick without pause, so none is set then.
void CMainFrame::StartAutoSaveTimer() {
    CBasedApp* pApp = GetBasedApp();
    if (pApp && pApp->m_iSaveTime > 0)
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
    // Work on the list that serves the window between its steps closes it once the
    // list is whole again.
    if (CCorvaleDoc::IsListBusy()) {
        m_bCloseAfterCrawl = true;
        return;
    }
    SavePaneState("");
    KillTimer(kAutoSaveTimer);
    // A frame that really closes deletes itself inside the call: remember only its handle.
    const HWND hwnd = m_hWnd;
    CBasedMainFrame::OnClose();
    // The user kept the window (cancelled the save question): automatic saving goes on.
    if (::IsWindow(hwnd))
        StartAutoSaveTimer();
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kAutoSaveTimer)
        AutoSave();
    CBasedMainFrame::OnTimer(nIDEvent);
}

void CMainFrame::AutoSave() {
    // Switched off (at start-up or since, in the settings): the timer stops until the
    // settings switch it on again or the next start.
    CBasedApp* pApp = GetBasedApp();
    if (!pApp || !pApp->m_bAutoSaveEnable) {
        KillTimer(kAutoSaveTimer);
        return;
    }
    CCorvaleDoc* pDoc = g_pCorvaleDoc;
    if (!pDoc || !pDoc->IsModified() || CSiteCrawler::IsRunning() || CCorvaleDoc::IsListBusy())
        return;
    const CString path = pDoc->GetPathName();
    if (path.IsEmpty())
        return;
    if (!pDoc->DoSave(path, TRUE)) {
        pApp->AppendLog("Automatic save of \"" + path + "\" failed: the file could not be written", "log.txt");
    }
}

bool CMainFrame::ChangesDocument(UINT nID) {
    return nID == 57600 || nID == 57601 || nID == ID_FILE_CLOSE_DOCUMENT || (nID >= 57616 && nID <= 57631) ||
           (nID >= ID_EDITMAP_ADD && nID <= ID_EDITMAP_SAVE) || nID == ID_EDITMAP_DELETE_ALL;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if ((CSiteCrawler::IsRunning() || CCorvaleDoc::IsListBusy()) && ChangesDocument(nID) && !pHandlerInfo) {
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
            static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
            return TRUE;
        }
        if (nCode == CN_COMMAND)
            return TRUE;
    }
    return CBasedMainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::OnGenerateStart() {
    if (g_pCrawlPage)
        g_pCrawlPage->OnStart();
}

void CMainFrame::CloseIfAsked() {
    if (m_bCloseAfterCrawl && !CSiteCrawler::IsRunning() && !CCorvaleDoc::IsListBusy()) {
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
