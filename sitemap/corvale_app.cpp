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
#include "sitemap/url_dialogs.h"

// Last: the socket header defines names the browser interfaces use as member names.
#include <winsock2.h>

namespace {

const int kMaxHistory = 100;
const char kHelpFile[] = "help\\index.html";

// The about box's text; "***" is replaced by the version.
const char kAboutText[] =
    "\tCorvale\n"
    "***\n"
    "A sitemap builder: crawl a site, edit its URLs, write sitemap XML.\n"
    "Made by the Corvale developers.\n"
    "Release version.\n"
    "Press Esc to close this dialog";

// Before the sitemap text is built the user may untick URLs (when the defaults ask).
class CSelectUrlsStep : public CUrlSelection {
public:
    void SelectUrls(CCorvaleDoc& doc) override {
        CSelectUrlsDlg dialog;
        dialog.SelectUrls(doc);
    }
};

CSelectUrlsStep g_selectUrlsStep;

}  // namespace

BEGIN_MESSAGE_MAP(CCorvaleApp, CBasedApp)
    ON_COMMAND(ID_FILE_CLOSE_DOCUMENT, &CCorvaleApp::OnFileClose)
    ON_COMMAND(ID_APP_ABOUT, &CCorvaleApp::OnAppAbout)
    ON_COMMAND(ID_TIP_OF_THE_DAY, &CCorvaleApp::OnTipOfTheDay)
END_MESSAGE_MAP()

CCorvaleApp::CCorvaleApp() : CBasedApp("Corvale") {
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
    RegisterShortcutCommands();
    ShowMainWindow(state);
    ShowStartupTip();
    return TRUE;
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

void CCorvaleApp::ShowMainWindow(int state) {
    if (!m_pMainWnd)
        return;
    if (state == 1) {
        m_pMainWnd->ShowWindow(SW_HIDE);
    } else {
        m_pMainWnd->ShowWindow(state == 2 ? SW_MAXIMIZE : SW_SHOW);
        m_pMainWnd->UpdateWindow();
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
