#include "sitemap/corvale_app.h"

#include "controls/scintilla_wnd.h"
#include "foundation/text_files.h"
#include "framework/app/version_info_reader.h"
#include "framework/shortcuts/accelerator_manager.h"
#include "framework/tracelog/log_window.h"
#include "framework/windows/about_dlg.h"
#include "framework/windows/tip_dlg.h"
#include "resources/resource.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/filter_words.h"
#include "sitemap/main_frame.h"
#include "sitemap/program_registrations.h"
#include "sitemap/url_dialogs.h"

// Last: the socket header defines names the browser interfaces use as member names.
#include <winsock2.h>

namespace {

const int kMaxHistory = 100;
const char kHelpFile[] = "help\\index.html";

// The about box's text; "***" is replaced by the version. Each line fits the credits'
// 320-pixel canvas.
const char kAboutText[] =
    "\tCorvale\n"
    "***\n"
    "A sitemap builder:\n"
    "crawl a site, edit its URLs,\n"
    "write sitemap XML.\n"
    "Made by the Corvale developers.\n"
    "Release version.\n"
    "Press Esc to close this dialog";

// Before the sitemap text is built the user may untick URLs (when the defaults ask).
class CSelectUrlsStep : public CUrlSelection {
public:
    void SelectUrls(CCorvaleDoc& doc) override {
        // At start-up the document's text is built before the main window is shown: the
        // window comes first, so that the dialog it owns stands over it and takes the
        // first input, rather than opening alone on an empty screen.
        CWnd* pOwner = AfxGetMainWnd() ? AfxGetMainWnd() : g_pMainFrame;
        if (CCorvaleApp* pApp = dynamic_cast<CCorvaleApp*>(AfxGetApp()))
            pApp->ShowMainWindowEarly();
        CSelectUrlsDlg dialog(pOwner);
        dialog.SelectUrls(doc);
    }
};

CSelectUrlsStep g_selectUrlsStep;

// The menu commands that carry an image, with their bitmaps, in the order they are given.
struct MenuImage {
    UINT command;
    int bitmap;
};
const MenuImage kMenuImages[] = {
    {ID_FILE_NEW, IDB_MENU_NEW},
    {ID_FILE_OPEN, IDB_MENU_OPEN},
    {ID_FILE_SAVE, IDB_MENU_SAVE},
    {ID_FILE_SAVE_AS, IDB_MENU_SAVE_AS},
    {ID_FILE_CLOSE_DOCUMENT, IDB_MENU_CLOSE},
    {ID_APP_EXIT, IDB_MENU_EXIT},
    {ID_GENERATE_START, IDB_MENU_START},
    {ID_GENERATE_STOP, IDB_MENU_STOP},
    {ID_GENERATE_COPY, IDB_MENU_COPY},
    {ID_GENERATE_SAVE, IDB_MENU_SAVE},
    {ID_EDITMAP_ADD, IDB_MENU_ADD},
    {ID_EDITMAP_COPY, IDB_MENU_COPY},
    {ID_EDITMAP_DELETE, IDB_MENU_DELETE},
    {ID_EDITMAP_DELETE_ALL, IDB_MENU_DELETE_ALL},
    {ID_EDITMAP_EDIT, IDB_MENU_EDIT},
    {ID_EDITMAP_OPEN, IDB_MENU_OPEN},
    {ID_EDITMAP_PASTE, IDB_MENU_PASTE},
    {ID_EDITMAP_SAVE, IDB_MENU_SAVE},
    {ID_EDITMAP_SET_DATE, IDB_MENU_SET_DATE},
    {ID_EDITMAP_SET_PERIOD, IDB_MENU_SET_PERIOD},
    {ID_EDITMAP_SET_PRIORITY, IDB_MENU_SET_PRIORITY},
    {ID_SETTINGS, IDB_MENU_SETTINGS},
    {ID_APP_ABOUT, IDB_MENU_ABOUT},
};

void GiveMenuImages(BCMenu& menu) {
    for (const MenuImage& image : kMenuImages)
        menu.ModifyOwnerDrawItemA(nullptr, image.command, image.bitmap);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCorvaleApp, CBasedApp)
    ON_COMMAND(ID_FILE_CLOSE_DOCUMENT, &CCorvaleApp::OnFileClose)
END_MESSAGE_MAP()

CCorvaleApp::CCorvaleApp() : CBasedApp("Corvale") {
    // The program's registered messages and formats exist before any window.
    GetProgramRegistrations();
    m_sAboutText = kAboutText;
    m_nAboutScroll = 120;
    m_bAboutFlag = 0;
    m_pAcceleratorManager = new CAcceleratorManager;
}

CCorvaleApp::~CCorvaleApp() {
    delete m_pAcceleratorManager;
    SetSitemapDefaults(nullptr);
}

BOOL CCorvaleApp::InitInstance() {
    m_iLanguage = static_cast<int>(GetProfileInt("CGraviskNicheDatabaseApp", "m_iLanguage", 1));
    if (!AfxSocketInit()) {
        AfxMessageBox("Socket initialization failed", MB_OK);
        return FALSE;
    }
    SetTraceLogTemplateFactory(&CreateTraceLogTemplate);
    InstallAboutSplash();
    if (!CBasedApp::InitInstance())
        return FALSE;
    const int state = static_cast<int>(GetProfileInt("Settings", "Main Frame State", 2));
    m_nFirstShowState = state;
    m_SitemapDefaults.Load();
    SetSitemapDefaults(&m_SitemapDefaults);
    CCorvaleDoc::SetUrlSelection(&g_selectUrlsStep);
    LoadFilterWords(m_arrFilterWords);
    LoadEditorSupport();
    InstallHelpFile();

    m_pDocTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CCorvaleDoc), RUNTIME_CLASS(CMainFrame),
                                            RUNTIME_CLASS(CCorvaleView));
    if (!m_pDocTemplate)
        return FALSE;
    AddDocTemplate(m_pDocTemplate);
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);
    if (!OpenStartupDocument("qxm"))
        return FALSE;
    SetMenuImages();
    RegisterShortcutCommands();
    ShowMainWindowNow();
    RestoreStartupWindows();
    ShowStartupTip();
    return TRUE;
}

void CCorvaleApp::SetMenuImages() {
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (!pFrame)
        return;
    pFrame->InstallMenuBar(pFrame->BuildMenu());
    BCMenu::SetDrawStyle(1);
    pFrame->m_menuMain.LoadMenu(IDR_MAINFRAME);
    GiveMenuImages(pFrame->m_menuMain);
    // The menu bar is a menu of its own (its records stay with the base's menu object):
    // it shows the same images.
    if (HMENU hBar = pFrame->GetMenuBar()) {
        pFrame->m_menu.Attach(hBar);
        GiveMenuImages(pFrame->m_menu);
        pFrame->m_menu.Detach();
    }
}

void CCorvaleApp::RestoreStartupWindows() {
    if (CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd))
        pFrame->ReturnToFullScreen();
    CLogFrame* pLog = GetLogFrame();
    if (pLog && ::IsWindow(pLog->m_hWnd))
        pLog->ShowWindow(SW_HIDE);
}

void CCorvaleApp::RegisterShortcutCommands() {
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    if (!m_pAcceleratorManager || !pFrame)
        return;
    m_pAcceleratorManager->Initialize(pFrame, true);
    m_pAcceleratorManager->AddCommandFromTable(ID_FILE_NEW, "File - New", true);
    m_pAcceleratorManager->AddCommandFromTable(ID_FILE_OPEN, "File - Open", true);
    m_pAcceleratorManager->AddCommandFromTable(ID_FILE_SAVE, "File - Save", true);
    m_pAcceleratorManager->AddCommandFromTable(IDM_FILE_PROPERTIES, "File - Properties ...", true);
    m_pAcceleratorManager->AddCommand(ID_FILE_MRU_FILE1, "File - Open Last File");
    m_pAcceleratorManager->AddCommand(ID_APP_EXIT, "File - Exit");
    // The chords the user set in the shortcut editor (kept by OnEditAccels).
    m_pAcceleratorManager->Load(HKEY_CURRENT_USER, "Shortcuts");
}

void CCorvaleApp::ShowStartupTip() {
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!cmdInfo.m_bShowSplash)
        return;
    CTipDlg dialog;
    if (dialog.m_bStartup)
        dialog.DoModal();
}

void CCorvaleApp::OnAppAbout() {
    CAboutDlg dialog(m_sAboutText, m_nAboutScroll, m_bAboutFlag, TRUE, nullptr);
    dialog.DoModal();
}

void CCorvaleApp::OnTipOfTheDay() {
    CTipDlg dialog;
    dialog.DoModal();
}

int CCorvaleApp::ExitInstance() {
    m_SitemapDefaults.Save();
    CCorvaleDoc::SetUrlSelection(nullptr);
    delete m_pAcceleratorManager;
    m_pAcceleratorManager = nullptr;
    if (m_hSciLexer) {
        ::FreeLibrary(m_hSciLexer);
        m_hSciLexer = nullptr;
    }
    return CBasedApp::ExitInstance();
}

void CCorvaleApp::LoadEditorSupport() {
    m_hSciLexer = CScintillaWnd::LoadScintillaDll();
    if (!m_hSciLexer) {
        AfxMessageBox("Can't load SciLexer.dll", MB_OK);
    } else {
        char path[257] = {};
        ::GetModuleFileName(m_hSciLexer, path, 256);
        m_sSciLexerPath = path;
        VersionInfoReader reader;
        if (reader.Open(m_sSciLexerPath)) {
            VS_FIXEDFILEINFO info{};
            if (reader.GetFixedFileInfo(info))
                m_sSciLexerVersion.Format("%u.%u.%u.%u", HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                                          HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS));
            m_sSciLexerProductName = reader.GetStringValue("ProductName");
        }
    }
    LoadHistory("FINDSTRINGCOUNT", "FINDSTRING", m_arrFindHistory);
    LoadHistory("REPLACESTRINGCOUNT", "REPLACESTRING", m_arrReplaceHistory);
}

void CCorvaleApp::LoadHistory(LPCTSTR countKey, LPCTSTR prefix, CStringArray& history) {
    const int count = static_cast<int>(GetProfileInt("EDIT", countKey, 0));
    for (int i = 0; i < count && i < kMaxHistory; ++i) {
        CString key;
        key.Format("%s%d", prefix, i);
        CString text = GetProfileString("EDIT", key, "");
        text.TrimLeft();
        if (!text.IsEmpty())
            history.Add(text);
    }
}

void CCorvaleApp::ShowMainWindowNow() {
    if (m_nFirstShowState < 0)
        return;
    const int state = m_nFirstShowState;
    m_nFirstShowState = -1;
    EndStartupSplash();
    ShowMainWindow(state);
}

void CCorvaleApp::ShowMainWindowEarly() {
    // A program that starts in the tray shows no window for the question.
    if (m_nFirstShowState < 0 || m_nFirstShowState == 1)
        return;
    // The splash stands in for the main window while the first document loads. When the
    // window comes earlier, to own a question the loading asks, the splash would stand
    // over that question and swallow the first key or click meant for it.
    EndStartupSplash();
    // The frame's first activation, which takes the program's show command, comes now
    // rather than after the document: coming after this show, it would restore a
    // maximised window.
    CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(m_pMainWnd ? m_pMainWnd : g_pMainFrame);
    if (pFrame && pFrame->GetSafeHwnd() && m_nCmdShow != -1) {
        pFrame->ActivateFrame(m_nCmdShow);
        m_nCmdShow = -1;
    }
    ShowMainWindow(m_nFirstShowState);
}

void CCorvaleApp::ShowMainWindow(int state) {
    // While a document opens at start-up the frame exists before it is the main window.
    CWnd* pMain = m_pMainWnd ? m_pMainWnd : g_pMainFrame;
    if (!pMain || !pMain->GetSafeHwnd())
        return;
    if (state == 1) {
        // The program lives in the tray.
        HideApplication();
    } else {
        pMain->ShowWindow(state == 2 ? SW_MAXIMIZE : SW_SHOW);
        pMain->UpdateWindow();
    }
}

CString CCorvaleApp::GetHelpFilePath() const {
    const CString folder = GetAppFolder();
    return folder.IsEmpty() ? CString() : folder + kHelpFile;
}

CString CCorvaleApp::InstallHelpFile() {
    const CString path = GetHelpFilePath();
    const CString text = LoadHtmlResourceText(IDR_HELP_GUIDE);
    if (path.IsEmpty() || text.IsEmpty())
        return CString();
    ::CreateDirectory(GetAppFolder() + "help", nullptr);
    // The guide is the program's own: it is written afresh so that it matches this version.
    if (!WriteTextFile(path, text, true))
        return CString();
    return path;
}

void CCorvaleApp::OnFileClose() { OnFileNew(); }
