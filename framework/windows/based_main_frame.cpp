/*
 * Implements the main frame base. Creation restores the geometry from the profile, builds the
 * toolbar inside the rebar, then the tooltip, progress pane and tray icon, applies the stored
 * topmost flag and opens the trace log hidden. The size, move, topmost and full-screen handlers
 * write their state back to the profile as it changes. The application's external tools are listed
 * into the tools menu on every menu update. They are run from their menu ids or from their hot
 * keys in PreTranslateMessage, always through RunExternalTool, which launches them without a
 * shell.
 */
#include "framework/windows/based_main_frame.h"

#include "foundation/bitmap_functions.h"
#include "framework/app/based_app.h"
#include "framework/exceptions/mail_msg.h"
#include "framework/exceptions/se_exception.h"
#include "framework/tracelog/log_window.h"
#include "framework/tracelog/logger.h"
#include "framework/windows/external_tool_dlg.h"
#include "framework/windows/mirrored_context_menu.h"
#include "platform/shell/launcher.h"

IMPLEMENT_DYNCREATE(CBasedMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CBasedMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_CONTEXTMENU()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_MENUCHAR()
    ON_WM_ENTERIDLE()
    ON_MESSAGE(WM_TRAY_NOTIFY, &CBasedMainFrame::OnTrayNotification)
    ON_COMMAND(ID_TRAY_SHOW, &CBasedMainFrame::OnShow)
    ON_COMMAND(ID_MINIMIZE_TO_TRAY, &CBasedMainFrame::OnMinimizeToTray)
    ON_UPDATE_COMMAND_UI(ID_MINIMIZE_TO_TRAY, &CBasedMainFrame::OnUpdateMinimizeToTray)
    ON_COMMAND(ID_ALWAYS_ON_TOP, &CBasedMainFrame::OnAlwaysOnTop)
    ON_UPDATE_COMMAND_UI(ID_ALWAYS_ON_TOP, &CBasedMainFrame::OnUpdateAlwaysOnTop)
    ON_COMMAND(ID_EXTERNAL_TOOLS, &CBasedMainFrame::OnExternalTools)
    ON_UPDATE_COMMAND_UI(ID_EXTERNAL_TOOLS, &CBasedMainFrame::OnUpdateExternalTools)
    ON_COMMAND_RANGE(ID_EXTERNAL_TOOL_FIRST, ID_EXTERNAL_TOOL_LAST, &CBasedMainFrame::OnExternalTool)
    ON_COMMAND(ID_VIEW_FULL_SCREEN, &CBasedMainFrame::OnFullScreen)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FULL_SCREEN, &CBasedMainFrame::OnUpdateFullScreen)
    ON_COMMAND(ID_QUESTION_BY_MAIL, &CBasedMainFrame::OnQuestionByMail)
    ON_COMMAND(ID_FILE_PROPERTIES, &CBasedMainFrame::OnFileProperties)
    ON_UPDATE_COMMAND_UI(ID_FILE_PROPERTIES, &CBasedMainFrame::OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_TRACE_LOG, &CBasedMainFrame::OnTraceLog)
    ON_UPDATE_COMMAND_UI(ID_TRACE_LOG, &CBasedMainFrame::OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_MAIN_FRAME_NOTHING, &CBasedMainFrame::OnNothing)
END_MESSAGE_MAP()

int CBasedMainFrame::s_nMenuImageSize = 32;

namespace {
constexpr const char* kSettings = "Settings";
constexpr const char* kSection = "CBasedMainFrame";
constexpr UINT IDR_MAIN_MENU = 128;
constexpr UINT IDR_MAIN_TOOLBAR = 128;
constexpr UINT kToolBarId = 0xE800;
constexpr UINT kReBarId = 0xE804;
constexpr DWORD kToolBarStyle = 0x50002000;
constexpr DWORD kReBarControlStyle = 0x6400;
constexpr DWORD kReBarStyle = 0x10402874;
constexpr DWORD kFrameStyle = 0xCF8000;
constexpr DWORD kFullScreenCleared = 0x01C00000;  // WS_MAXIMIZE | WS_CAPTION
constexpr int kMinimisedTop = -30000;
constexpr int kShowMaximized = 3;
constexpr DWORD kTraceLogHideDelayMs = 50;
constexpr const char* kLaunchFailed = "Application is unable to execute!. Check its parameters.";
constexpr const char* kHotKeyGap = "\t        ";

CWinApp* App() { return AfxGetApp(); }

bool IsView(CWnd* pWnd) { return pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView)); }
}  // namespace

// GetKeyState is negative while a key is down. For example, with Ctrl and Alt held the result is 2
// | 4 = 6.
WORD HeldHotKeyModifiers() {
    WORD modifiers = 0;
    if (::GetKeyState(VK_SHIFT) < 0)
        modifiers |= HOTKEYF_SHIFT;
    if (::GetKeyState(VK_CONTROL) < 0)
        modifiers |= HOTKEYF_CONTROL;
    if (::GetKeyState(VK_MENU) < 0)
        modifiers |= HOTKEYF_ALT;
    return modifiers;
}

CBasedMainFrame::CBasedMainFrame() {
    // The constructor reads the full-screen flag, and the destructor writes it back under the same
    // section.
    m_bFullScreen = App() && App()->GetProfileInt(kSection, "m_bFullScreen", 0) != 0;
    // Every new frame resets the shared menu image size to 32.
    s_nMenuImageSize = 32;
}

CBasedMainFrame::~CBasedMainFrame() {
    if (App())
        App()->WriteProfileInt(kSection, "m_bFullScreen", m_bFullScreen ? 1 : 0);
    // The frame owns the progress pane it allocated in CreateProgressBar.
    delete m_pProgressBar;
    m_pProgressBar = nullptr;
}

BOOL CBasedMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (CWinApp* app = App()) {
        // Defaults are the origin and 800 by 600 when the profile has no geometry yet.
        cs.x = static_cast<int>(app->GetProfileInt(kSettings, "Main Frame X", 0));
        cs.y = static_cast<int>(app->GetProfileInt(kSettings, "Main Frame Y", 0));
        cs.cx = static_cast<int>(app->GetProfileInt(kSettings, "Main Frame Width", 800));
        cs.cy = static_cast<int>(app->GetProfileInt(kSettings, "Main Frame Height", 600));
    }
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The style is set after the base call so that nothing in the base can change it; it replaces
    // the whole style rather than adding bits.
    cs.style = kFrameStyle;
    return TRUE;
}

bool CBasedMainFrame::CreateBars() {
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), kToolBarId) ||
        !m_wndToolBar.LoadToolBar(IDR_MAIN_TOOLBAR))
        return false;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const UINT flags = ILC_COLOR24 | ILC_MASK;
    // If either bitmap fails to load, the toolbar keeps the images from LoadToolBar for that
    // state. m_clrToolBarMask marks the transparent pixels, and the button face colour is passed
    // with it.
    if (LoadImageListFromBitmap(IDB_FRAME_TOOLBAR, m_ilToolBar, m_nToolBarImageSize, m_nToolBarImageSize, flags, 0,
                                m_clrToolBarMask, face))
        m_wndToolBar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_ilToolBar.GetSafeHandle()));
    if (LoadImageListFromBitmap(IDB_FRAME_TOOLBAR_DISABLED, m_ilToolBarDisabled, m_nToolBarImageSize,
                                m_nToolBarImageSize, flags, 0, m_clrToolBarMask, face))
        m_wndToolBar.SendMessage(TB_SETDISABLEDIMAGELIST, 0,
                                 reinterpret_cast<LPARAM>(m_ilToolBarDisabled.GetSafeHandle()));
    m_wndToolBar.SetWindowText("Main Toolbar");
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);

    // The toolbar goes into a rebar band with a chevron, so buttons that do not fit stay
    // reachable.
    if (!m_wndReBar.Create(this, kReBarControlStyle, kReBarStyle, kReBarId) ||
        !m_wndReBar.AddBar(&m_wndToolBar, 0, nullptr, RBBS_USECHEVRON))
        return false;
    SIZE size{};
    m_wndToolBar.SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    REBARBANDINFO band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE;
    band.cxMinChild = 0;
    // The band's height, width and ideal width come from the toolbar's full size; the chevron
    // shows once the band is narrower than cxIdeal.
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cx = static_cast<UINT>(size.cx);
    band.cxIdeal = static_cast<UINT>(size.cx);
    band.wID = 0;
    m_wndReBar.SendMessage(RB_SETBANDINFO, 0, reinterpret_cast<LPARAM>(&band));
    return true;
}

int CBasedMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Returning -1 makes creation of the frame fail.
    if (!CreateBars())
        return -1;
    m_ToolTip.Create(this, TRUE);
    CreateProgressBar();
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    m_TrayIcon.Create(this, WM_TRAY_NOTIFY, title, AfxGetApp()->LoadIcon(IDI_TRAY_ICON), IDI_TRAY_ICON);
    // The topmost flag is applied from the profile, the same value OnAlwaysOnTop toggles.
    ApplyTopmost(App()->GetProfileInt("MainFrame", "Topmost", 0) != 0);
    OpenTraceLog();
    LogLifeEvent("Application starting ");
    return 0;
}

void CBasedMainFrame::CreateProgressBar() {
    if (m_pProgressBar)
        return;
    auto* bar = new CProgressBar;
    if (!bar->Create("Done", 100, 100, FALSE, 0)) {
        // No status bar yet: the derived frame asks again once it made one.
        delete bar;
        return;
    }
    bar->SetRange(0, 100, 1);
    bar->ShowWindow(SW_HIDE);
    m_pProgressBar = bar;
}

void CBasedMainFrame::LogLifeEvent(LPCTSTR what) {
    if (!g_bEnableLog)
        return;
    // Two entries: a comment with the text and the local date and time, then an empty data entry.
    GetLogger().AddEntry(new TraceComment(-1, CString(what) + CTime::GetCurrentTime().Format("%x %X")));
    GetLogger().AddEntry(new TraceData(-1, CString()));
}

void CBasedMainFrame::OnDestroy() {
    // The tray icon is removed before the window goes, so it does not outlive the program.
    m_TrayIcon.RemoveIcon();
    LogLifeEvent("Application exiting ");
    CFrameWnd::OnDestroy();
}

void CBasedMainFrame::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    CBasedApp* app = GetBasedApp();
    if (!app)
        return;
    // Minimising hides the whole application when minimise-to-tray is on.
    if (nType == SIZE_MINIMIZED && app->m_bMinimizeToTray)
        app->HideApplication();
    app->WriteProfileInt(kSettings, "Main Frame State", static_cast<int>(nType));
    // Minimised and maximised sizes are not stored, so the profile keeps the normal size for the
    // next start.
    if (nType == SIZE_MINIMIZED || nType == SIZE_MAXIMIZED)
        return;
    CRect rect;
    GetWindowRect(&rect);
    if (rect.Width() > 0)
        app->WriteProfileInt(kSettings, "Main Frame Width", rect.Width());
    if (rect.Height() > 0)
        app->WriteProfileInt(kSettings, "Main Frame Height", rect.Height());
}

void CBasedMainFrame::OnMove(int x, int y) {
    CFrameWnd::OnMove(x, y);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(&placement);
    // A maximised placement is not stored, so the profile keeps the normal position.
    if (placement.showCmd == kShowMaximized || !App())
        return;
    CRect rect;
    GetWindowRect(&rect);
    // A minimised window sits far off screen (at about -32000), so such a position is never
    // stored.
    if (rect.top < kMinimisedTop)
        return;
    App()->WriteProfileInt(kSettings, "Main Frame X", rect.left);
    App()->WriteProfileInt(kSettings, "Main Frame Y", rect.top);
}

void CBasedMainFrame::OnContextMenu(CWnd* pWnd, CPoint point) {
    // A view has a menu of its own.
    if (IsView(pWnd) || (pWnd && IsView(pWnd->GetParent())))
        return;
    // The frame menu is loaded for each click, its first popup is shown, and the menu is then
    // destroyed.
    BCMenu menu;
    if (!menu.LoadMenu(IDR_FRAME_CONTEXT_MENU))
        return;
    if (CMenu* popup = menu.GetSubMenu(static_cast<int>(0)))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

HMENU CBasedMainFrame::BuildMenu() {
    // The image size is set for every owner-drawn menu before the toolbar images are added.
    BCMenu::SetImageSize(s_nMenuImageSize, s_nMenuImageSize);
    m_menu.LoadMenu(IDR_MAIN_MENU);
    m_menu.AddToolbarImages(IDR_MAIN_TOOLBAR);
    // Detach hands the handle to the caller, and m_menu no longer owns it.
    return m_menu.Detach();
}

void CBasedMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    OnOwnerDrawnMenuPopup(pPopupMenu, bSysMenu);
}

void CBasedMainFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // A popup's own item names its menu by handle; the class library finds the rest.
    const auto handle = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(lpMeasureItemStruct->itemID));
    // Only handles that BCMenu registered are measured here.
    if (lpMeasureItemStruct->CtlType == ODT_MENU && ::IsMenu(handle) && BCMenu::IsRegisteredHandle(handle)) {
        m_menu.MeasureItem(lpMeasureItemStruct);
        return;
    }
    CFrameWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

LRESULT CBasedMainFrame::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
    LRESULT result = 0;
    if (OwnerDrawnMenuChar(nChar, nFlags, pMenu, result))
        return result;
    return CFrameWnd::OnMenuChar(nChar, nFlags, pMenu);
}

void CBasedMainFrame::OnEnterIdle(UINT nWhy, CWnd* pWho) {
    CFrameWnd::OnEnterIdle(nWhy, pWho);
    // The tooltip also gets the idle notifications of menus and dialogs.
    m_ToolTip.OnEnterIdle(nWhy, pWho);
}

LRESULT CBasedMainFrame::OnTrayNotification(WPARAM wParam, LPARAM lParam) {
    return m_TrayIcon.HandleTrayMessage(wParam, lParam);
}

void CBasedMainFrame::OnShow() {
    // A visible frame only needs restoring.
    if (IsWindowVisible()) {
        ShowWindow(SW_RESTORE);
        return;
    }
    // A frame hidden in the tray is restored, shown, raised and given focus and foreground, in
    // that order.
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    ShowWindow(SW_SHOW);
    BringWindowToTop();
    UpdateWindow();
    SetFocus();
    SetForegroundWindow();
}

void CBasedMainFrame::OnMinimizeToTray() { App()->HideApplication(); }

void CBasedMainFrame::OnUpdateMinimizeToTray(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CBasedMainFrame::ApplyTopmost(bool topmost) {
    ::SetWindowPos(m_hWnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CBasedMainFrame::OnAlwaysOnTop() {
    // The profile, not the window, holds the state: the stored flag is inverted, applied and
    // written back, and the menu check reads the same value.
    const bool wasTopmost = App()->GetProfileInt("MainFrame", "Topmost", 0) != 0;
    ApplyTopmost(!wasTopmost);
    App()->WriteProfileInt("MainFrame", "Topmost", wasTopmost ? 0 : 1);
}

void CBasedMainFrame::OnUpdateAlwaysOnTop(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(App()->GetProfileInt("MainFrame", "Topmost", 0) != 0);
}

void CBasedMainFrame::OnExternalTools() {
    CExternalToolDlg dialog(nullptr);
    dialog.DoModal();
}

void CBasedMainFrame::OnUpdateExternalTools(CCmdUI* pCmdUI) {
    CMenu* menu = pCmdUI->m_pMenu;
    CBasedApp* app = GetBasedApp();
    if (!menu || !app)
        return;
    // Every item from position 1 on is removed; position 0 stays.
    while (menu->DeleteMenu(1, MF_BYPOSITION)) {
    }
    const CExternalToolArray& tools = app->m_arrExternalTools;
    // Only the routed ids are listed, so every listed item runs its tool.
    const int listed = static_cast<int>(
        std::min<INT_PTR>(tools.GetSize(), ID_EXTERNAL_TOOL_LAST - ID_EXTERNAL_TOOL_FIRST + 1));
    // The separator goes to position 1 and the tools to positions 2 and on. For example, 3 tools
    // get ids 32772 to 32774 at positions 2 to 4.
    if (listed > 0)
        menu->InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    for (int i = 0; i < listed; ++i) {
        CString text = tools[i]->m_sTitle;
        if (!tools[i]->m_sHotkey.IsEmpty())
            text += kHotKeyGap + tools[i]->m_sHotkey;
        // A tool with a hot key shows it after a tab, which gives it its own column.
        menu->InsertMenu(static_cast<UINT>(i + 2), MF_BYPOSITION | MF_STRING, ID_EXTERNAL_TOOL_FIRST + i, text);
    }
}

bool CBasedMainFrame::RunExternalTool(int index) {
    CBasedApp* app = GetBasedApp();
    const CExternalTool* tool = app->m_arrExternalTools[index];
    // The program itself with its arguments split as Windows splits them: no shell
    // ever sees the command line.
    corvale::shell::LaunchRecord request;
    request.argv.emplace_back(static_cast<LPCTSTR>(tool->m_sCommand));
    for (std::string& argument : corvale::shell::SplitArguments(static_cast<LPCTSTR>(tool->m_sArguments)))
        request.argv.push_back(std::move(argument));
    request.showCommand = SW_SHOW;
    // An empty command is not launched and gets the same warning as a failed launch.
    if (!tool->m_sCommand.IsEmpty() && corvale::shell::Launch(request))
        return true;
    WarningMessage(kLaunchFailed, "Warning");
    return false;
}

// The command id gives the tool index; for example, 32774 gives tool 2.
void CBasedMainFrame::OnExternalTool(UINT nID) { RunExternalTool(static_cast<int>(nID - ID_EXTERNAL_TOOL_FIRST)); }

BOOL CBasedMainFrame::PreTranslateMessage(MSG* pMsg) {
    // The tooltip is created here if OnCreate has not made it yet, since every message is relayed
    // to it.
    if (!m_ToolTip.GetSafeHwnd())
        m_ToolTip.Create(this, TRUE);
    m_ToolTip.RelayEvent(pMsg);
    // Alt held turns a key-down into a system key-down; tools with Alt run on it too.
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        if (CBasedApp* app = GetBasedApp()) {
            const WORD held = HeldHotKeyModifiers();
            const CExternalToolArray& tools = app->m_arrExternalTools;
            for (int i = 0; i < static_cast<int>(tools.GetSize()); ++i) {
                const CExternalTool* tool = tools[i];
                // A tool matches only when its key is set and equals the message's key, and its
                // modifiers equal exactly those held now. The first match in array order runs, and
                // the key is consumed.
                if (tool->m_wVirtualKey != 0 && tool->m_wVirtualKey == pMsg->wParam && tool->m_wModifiers == held) {
                    RunExternalTool(i);
                    return TRUE;
                }
            }
        }
    }
    return CFrameWnd::PreTranslateMessage(pMsg);
}

void CBasedMainFrame::EnterFullScreen() {
    // The status bar's visibility, the maximised state and the window rectangle are saved so that
    // LeaveFullScreen can restore them.
    m_bStatusBarWasVisible = m_wndStatusBar.GetSafeHwnd() && m_wndStatusBar.IsWindowVisible();
    if (m_bStatusBarWasVisible)
        m_wndStatusBar.ShowWindow(SW_HIDE);
    m_bWasMaximized = IsZoomed() != FALSE;
    GetWindowRect(&m_rcBeforeFullScreen);
    ModifyStyle(kFullScreenCleared, 0);
    // The frame is placed 4 pixels past each screen edge so that its borders fall outside. For
    // example, on a 1920 by 1080 screen it becomes 1928 by 1088 at (-4, -4).
    SetWindowPos(nullptr, -4, -4, ::GetSystemMetrics(SM_CXSCREEN) + 8, ::GetSystemMetrics(SM_CYSCREEN) + 8,
                 SWP_NOZORDER);
    RecalcLayout();
    m_bFullScreen = true;
}

void CBasedMainFrame::LeaveFullScreen() {
    // The caption comes back first, then the status bar and the saved rectangle. The window is
    // maximised again only after the move, so the saved rectangle becomes its normal size.
    ModifyStyle(0, WS_CAPTION);
    if (m_bStatusBarWasVisible && m_wndStatusBar.GetSafeHwnd())
        m_wndStatusBar.ShowWindow(SW_SHOW);
    MoveWindow(&m_rcBeforeFullScreen, TRUE);
    RecalcLayout();
    if (m_bWasMaximized)
        ShowWindow(SW_MAXIMIZE);
    m_bFullScreen = false;
}

void CBasedMainFrame::OnFullScreen() {
    if (m_bFullScreen)
        LeaveFullScreen();
    else
        EnterFullScreen();
}

void CBasedMainFrame::OnUpdateFullScreen(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bFullScreen); }

void CBasedMainFrame::OnQuestionByMail() {
    CBasedApp* app = GetBasedApp();
    if (!app)
        return;
    CMailMsg mail;
    // A subject is one header line: the version names the program, its path is private.
    mail.SetSubject("Question by " + GetVersionText(false));
    mail.SetMessage("< Question 1 : >");
    // The support address comes from the application, and the message body is a template for the
    // user to fill in.
    mail.AddTo(app->GetSupportEmail(), "");
    mail.Send();
}

void CBasedMainFrame::OnFileProperties() {
    CDocument* document = GetActiveDocument();
    if (!document)
        return;
    const CString path = document->GetPathName();
    // A document that was never saved has no path to show properties for.
    if (path.IsEmpty()) {
        WarningMessage("Now document not saved to disk.", "Warning");
        return;
    }
    CWnd* main = AfxGetMainWnd();
    SHELLEXECUTEINFO info{};
    info.cbSize = kShellExecuteInfoSize;
    // SEE_MASK_INVOKEIDLIST is needed for the shell's properties verb.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.hwnd = main ? main->GetSafeHwnd() : nullptr;
    info.lpVerb = "properties";
    info.lpFile = path;
    info.nShow = SW_SHOW;
    ::ShellExecuteEx(&info);
}

void CBasedMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CBasedMainFrame::OpenTraceLog() {
    CBasedApp* app = GetBasedApp();
    CMultiDocTemplate* tmpl = app ? app->m_pLogTemplate : nullptr;
    if (!tmpl)
        return;
    CDocument* document = tmpl->CreateNewDocument();
    if (!document)
        return;
    CFrameWnd* frame = tmpl->CreateNewFrame(document, nullptr);
    // The document is deleted when no frame can be made for it, since nothing else holds it.
    if (!frame) {
        delete document;
        return;
    }
    // The initial update shows the log frame; it is hidden again 50 ms later.
    tmpl->InitialUpdateFrame(frame, document, TRUE);
    ::Sleep(kTraceLogHideDelayMs);
    if (::IsWindow(frame->m_hWnd))
        frame->ShowWindow(SW_HIDE);
}

void CBasedMainFrame::OnTraceLog() {
    CLogFrame* frame = GetLogFrame();
    // An existing log frame is activated and restored from an icon; only when none exists is a new
    // one opened.
    if (frame && ::IsWindow(frame->m_hWnd)) {
        frame->ActivateFrame(-1);
        if (frame->IsIconic())
            frame->ShowWindow(SW_RESTORE);
        return;
    }
    OpenTraceLog();
}

void CBasedMainFrame::EnableMenuCommand(UINT nID, BOOL bEnable) {
    if (CMenu* menu = GetMenu())
        menu->EnableMenuItem(nID, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

// A null or destroyed window counts as not iconic.
BOOL CBasedMainFrame::IsChildIconic(CWnd* pWnd) { return pWnd && ::IsWindow(pWnd->m_hWnd) && pWnd->IsIconic(); }
