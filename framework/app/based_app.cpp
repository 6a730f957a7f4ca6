/*
 * Core of the application object: a global pointer to the live instance, hooks set from outside
 * for the trace-log template and the splash, start-up, shut-down and a few services. InitInstance
 * runs its numbered start-up steps and reads the settings that ExitInstance writes back.
 * OpenStartupDocument then shows the splash, opens the command line's document or the last recent
 * file, and closes the splash through EndStartupSplash. The recent-file menu is rebuilt on each
 * update, and the remaining members download URLs, load HTML resources, translate UI text and pass
 * text to another program's window.
 */
#include "framework/app/based_app.h"

#include <afxole.h>
#include <commctrl.h>
#include <gdiplus.h>

#include <mbstring.h>

#include <cstring>

#include "framework/exceptions/exception_report.h"
#include "framework/exceptions/se_exception.h"
#include "framework/windows/about_dlg.h"
#include "framework/app/url_download.h"
#include "framework/app/message_boxes.h"
#include "foundation/file_handle.h"
#include "foundation/folder_functions.h"
#include "platform/core/program_paths.h"

namespace {

// Set by the constructor and cleared by the destructor only while it still points to that object,
// so destroying some other instance never clears the live one.
CBasedApp* g_pBasedApp = nullptr;
// Null until SetTraceLogTemplateFactory is called; InitInstance then makes no log template, and
// ExitInstance skips closing one.
TraceLogTemplateFactory g_traceLogTemplateFactory = nullptr;
// Either hook may be unset; OpenStartupDocument checks each one before calling it.
SplashHooks g_splashHooks;

constexpr int kRecentFiles = 4;
constexpr int kMaxTitle = 4999;
// The reply to WM_COPYDATA that means a window took the text; any other reply moves the search on
// to the next window.
constexpr LRESULT kGraviskTookText = 5;
constexpr ULONG_PTR kGraviskDataTag = 1;

const char* const kAboutText =
    "\t<Program Name>\n\n\r"
    "***\n\n\r"
    "Copyright (C) Brackwen. All rights reserved.\n\n\r"
    "https://brackwen.example/\n\n\r"
    "Release build";

// The arguments after the program's own name, as Windows keeps them apart.
bool HasCommandLineArguments() { return corvale::CommandLineArgs().size() > 1; }

// False both for a folder and when GetFileAttributes fails, such as for a missing path.
bool FileExists(const CString& path) {
    DWORD attributes = ::GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CBasedApp* GetBasedApp() { return g_pBasedApp; }
void SetTraceLogTemplateFactory(TraceLogTemplateFactory factory) { g_traceLogTemplateFactory = factory; }
void SetSplashHooks(const SplashHooks& hooks) { g_splashHooks = hooks; }

BEGIN_MESSAGE_MAP(CBasedApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CBasedApp::OnAppAbout)
    ON_COMMAND(ID_HELP_TIP_OF_THE_DAY, &CBasedApp::OnTipOfTheDay)
    ON_COMMAND(ID_FILE_NEW, &CBasedApp::OnFileNewCommand)
    ON_COMMAND(ID_FILE_OPEN, &CBasedApp::OnFileOpenCommand)
    ON_COMMAND(ID_FILE_PRINT_SETUP, &CBasedApp::OnFilePrintSetupCommand)
    ON_COMMAND(ID_FILE_BACKUP, &CBasedApp::OnBackup)
    ON_COMMAND(ID_FILE_CLEAR_RECENT, &CBasedApp::ClearRecentFiles)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CBasedApp::OnUpdateRecentFileMenu)
    ON_UPDATE_COMMAND_UI(ID_FILE_CLEAR_RECENT, &CBasedApp::OnUpdateClearRecentFiles)
END_MESSAGE_MAP()

CBasedApp::CBasedApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName), m_sAboutText(kAboutText) {
    g_pBasedApp = this;
    InstallSeTranslator();
}

CBasedApp::~CBasedApp() {
    if (g_pBasedApp == this)
        g_pBasedApp = nullptr;
    m_arrExternalTools.RemoveAll();
}

BOOL CBasedApp::InitInstance() {
    // 1. Common controls.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = kInitCommonControlsExSize;
    controls.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&controls);

    // 2. GDI+.
    Gdiplus::GdiplusStartupInput input;
    input.GdiplusVersion = m_GdiplusStartupInput.version;
    // A failure ends start-up before the platform's own InitInstance runs; the token stays unset.
    if (Gdiplus::GdiplusStartup(&m_GdiplusToken, &input, nullptr) != Gdiplus::Ok) {
        AfxMessageBox("GDI+ initialization failed.", MB_OK);
        return FALSE;
    }

    // 3. The platform's own start-up.
    CWinApp::InitInstance();

    // 4. OLE.
    if (!AfxOleInit()) {
        ErrorMessage("OLE initializtion failed\nTry reinstall your system");
        return FALSE;
    }

    // 5. Rich edit controls and the control container.
    AfxInitRichEdit2();
    AfxEnableControlContainer();

    // 6. Settings under "Brackwen", with four recent files.
    SetRegistryKey(m_sRegistryKey);
    // LoadStdProfileSettings reads from the profile that SetRegistryKey has just redirected to the
    // registry, so this order is needed for the recent list and the settings below.
    LoadStdProfileSettings(kRecentFiles);

    // 7. Faults of this thread go to the exception report; reports of an earlier run
    // are offered now, in a sound process.
    InstallSeTranslator();
    InstallExceptionReport();
    OfferNewExceptionReports();

    // 8. The folders beside the program; failures leave them to be made later.
    ::CreateDirectory(GetTempFolder(), nullptr);
    ::CreateDirectory(GetAppFolder(), nullptr);
    // Logs sits under the program folder; m_sLogFile below takes the folder's trailing backslash
    // for granted.
    m_sLogFolder = GetAppFolder() + "Logs\\";
    ::CreateDirectory(m_sLogFolder, nullptr);
    m_sLogFile = m_sLogFolder + "log.txt";
    m_bLogToDisk = 1;
    TellIfSettingsCannotBeSaved();

    // 9. The logging switch.
    g_bEnableLog = GetProfileInt("CBasedApp", "m_bEnableLog", 1) != 0;

    // 10. The framework settings, in this order.
    m_bAutoSaveEnable = GetProfileInt("Settings", "m_bAutoSaveEnable", 0) != 0;
    // Ten when no value is stored.
    m_iSaveTime = static_cast<int>(GetProfileInt("Settings", "m_iSaveTime", 10));
    // These settings take their current member values as defaults, so whatever the object starts
    // with stays when the registry has no entry.
    m_bMinimizeToTray = GetProfileInt("Settings", "m_bMinimizeToTray", m_bMinimizeToTray) != 0;
    m_bAutoSaveByMinimize = GetProfileInt("Settings", "m_bAutoSaveByMinimize", m_bAutoSaveByMinimize) != 0;
    m_bDontCloseAndMinimize = GetProfileInt("Settings", "m_bDontCloseAndMinimize", m_bDontCloseAndMinimize) != 0;
    m_bAutoSaveBySwitch = GetProfileInt("Settings", "m_bAutoSaveBySwitch", m_bAutoSaveBySwitch) != 0;
    m_bStartWithWindows = GetProfileInt("Settings", "m_bStartWithWindows", m_bStartWithWindows) != 0;

    // 11. The external tools; a missing file is an empty list.
    LoadExternalTools();

    // 12. The trace-log template (not one of the document manager's).
    m_pLogTemplate = g_traceLogTemplateFactory ? g_traceLogTemplateFactory() : nullptr;

    // 13. The hand cursor.
    m_hHandCursor = LoadStandardCursor(IDC_HAND);
    return TRUE;
}

int CBasedApp::ExitInstance() {
    // The token is reset so a second shutdown call has nothing left to shut down.
    Gdiplus::GdiplusShutdown(m_GdiplusToken);
    m_GdiplusToken = 0;
    if (m_pSplash) {
        if (m_pSplash->GetSafeHwnd())
            m_pSplash->DestroyWindow();
        delete m_pSplash;
        m_pSplash = nullptr;
    }
    WriteProfileInt("CBasedApp", "m_bEnableLog", g_bEnableLog ? 1 : 0);
    if (m_pLogTemplate)
        m_pLogTemplate->CloseAllDocuments(TRUE);
    WriteProfileInt("Settings", "m_bMinimizeToTray", m_bMinimizeToTray ? 1 : 0);
    WriteProfileInt("Settings", "m_bAutoSaveByMinimize", m_bAutoSaveByMinimize ? 1 : 0);
    WriteProfileInt("Settings", "m_bDontCloseAndMinimize", m_bDontCloseAndMinimize ? 1 : 0);
    WriteProfileInt("Settings", "m_bAutoSaveBySwitch", m_bAutoSaveBySwitch ? 1 : 0);
    WriteProfileInt("Settings", "m_bStartWithWindows", m_bStartWithWindows ? 1 : 0);
    delete m_pLogTemplate;
    m_pLogTemplate = nullptr;
    // A folder that could not be written at start was told of then, once.
    if (!SaveExternalTools() && !m_bSettingsCannotBeSaved)
        ErrorMessage(CString("Can't save the external tools to \"") + GetAppFolder() + kExternalToolsFile + "\"");
    // The application owns each tool object and deletes it here; the destructor only empties the
    // array.
    for (int i = 0; i < m_arrExternalTools.GetSize(); ++i)
        delete m_arrExternalTools[i];
    m_arrExternalTools.RemoveAll();
    return CWinApp::ExitInstance();
}

// True when a block of 4096 zero bytes can be written to a probe file in the program folder.
// Otherwise it sets m_bSettingsCannotBeSaved, which ExitInstance checks, shows the system's reason
// once and returns false.
bool CBasedApp::TellIfSettingsCannotBeSaved() {
    const CString folder = GetAppFolder();
    DWORD error = ERROR_SUCCESS;
    // A block of data, not an empty file: a full disk still makes empty files.
    const CString probe = ReserveSavingPath(folder + "Settings.probe");
    if (probe.IsEmpty()) {
        error = ::GetLastError();
    } else {
        // TRUNCATE_EXISTING opens only a file that already exists; if the reserved path has none,
        // the open fails and that error is the one reported.
        HANDLE file =
            ::CreateFile(probe, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = ::GetLastError();
        } else {
            static const BYTE block[4096] = {};
            DWORD written = 0;
            // Not flushed: a file system that is full refuses the write itself, and a flush
            // would hold the start on a busy disk.
            if (!::WriteFile(file, block, sizeof block, &written, nullptr) || written != sizeof block)
                error = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
            ::CloseHandle(file);
        }
        ::DeleteFile(probe);
    }
    if (error == ERROR_SUCCESS)
        return true;
    m_bSettingsCannotBeSaved = true;
    char reason[512] = {};
    ::FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reason,
                    sizeof reason, nullptr);
    CString why = reason;
    // System messages end in a line break, which is trimmed so the reason fits inside the
    // sentence. A code with no system text becomes "Error N.".
    why.TrimRight();
    if (why.IsEmpty())
        why.Format("Error %lu.", error);
    CString text;
    text.Format("Settings cannot be saved: the folder \"%s\" cannot be written. %s Changes to the settings "
                "are lost when the program ends.",
                folder.GetString(), why.GetString());
    ErrorMessage(text);
    return false;
}

BOOL CBasedApp::PreTranslateMessage(MSG* pMsg) {
    // A key or a click while the splash is up only removes the splash.
    if (PreTranslateSplashMessage(pMsg))
        return TRUE;
    return CWinThread::PreTranslateMessage(pMsg);
}

CString CBasedApp::GetModuleFilePath() {
    char path[MAX_PATH * 4] = {};
    ::GetModuleFileName(nullptr, path, sizeof path);
    return path;
}

CString CBasedApp::GetHomePageUrl() { return "https://brackwen.example/"; }
CString CBasedApp::GetEnglishHomePageUrl() { return "https://brackwen.example/en/"; }
CString CBasedApp::GetSupportEmail() { return "support@brackwen.example"; }

CString CBasedApp::GetAppFolder() const {
    // The folder part of the help file path, trailing separator kept: "C:\\Tools\\App.chm" gives
    // "C:\\Tools\\". With no help path or no separator the result is empty, and the Temp and Logs
    // folders built on it become relative to the current directory.
    CString help = m_pszHelpFilePath ? m_pszHelpFilePath : "";
    for (int i = help.GetLength() - 1; i >= 0; --i)
        if (corvale::IsPathSeparator(help[i]))
            return help.Left(i + 1);
    return CString();
}

CString CBasedApp::GetTempFolder() const { return GetAppFolder() + "Temp\\"; }

COleDateTime CBasedApp::GetCurrentDateTime() { return COleDateTime::GetCurrentTime(); }

BOOL CBasedApp::OpenStartupDocument(LPCTSTR extension) {
    // The stored name of the last file is used as it is; the extension of the
    // program's documents is part of it already.
    (void)extension;
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);

    if (g_splashHooks.make)
        m_pSplash = g_splashHooks.make(m_sAboutText, m_nAboutScroll, m_bAboutFlag, 1);
    m_bShowSplash = cmdInfo.m_bShowSplash;
    // An embedded start is shown normally; a start that is hidden or minimized shows no splash.
    if (cmdInfo.m_bRunEmbedded)
        m_nCmdShow = SW_SHOWNORMAL;
    else if (m_nCmdShow == SW_HIDE || m_nCmdShow == SW_SHOWMINIMIZED || m_nCmdShow == SW_MINIMIZE ||
             m_nCmdShow == SW_SHOWMINNOACTIVE)
        m_bShowSplash = FALSE;

    if (m_bShowSplash) {
        // A splash that cannot be shown is skipped.
        if (m_pSplash && g_splashHooks.createWindow && g_splashHooks.createWindow(m_pSplash)) {
            m_pSplash->ShowWindow(SW_SHOW);
            m_pSplash->UpdateWindow();
        } else {
            m_bShowSplash = FALSE;
        }
    }

    // Arguments decide the start by themselves. Without them the first recent file, as
    // LoadStdProfileSettings stored it, is opened if it is still a file; otherwise the default
    // command of an empty command line runs.
    if (HasCommandLineArguments()) {
        if (!ProcessShellCommand(cmdInfo))
            return FALSE;
    } else {
        CString last = GetProfileString("Recent File List", "File1", "");
        if (!last.IsEmpty() && FileExists(last)) {
            OpenDocumentFile(last);
        } else if (!ProcessShellCommand(cmdInfo)) {
            return FALSE;
        }
    }
    // A start that still made no main window, for example because the last file could not be
    // opened, runs the command line once more.
    if (!m_pMainWnd && !ProcessShellCommand(cmdInfo))
        return FALSE;

    EndStartupSplash();
    return TRUE;
}

void CBasedApp::EndStartupSplash() {
    if (!m_bShowSplash)
        return;
    // A key or click may have closed it already.
    if (m_pSplash && m_pSplash->GetSafeHwnd())
        m_pSplash->DestroyWindow();
    m_bShowSplash = FALSE;
}

void CBasedApp::ClearRecentFiles() {
    if (!m_pRecentFileList)
        return;
    // Removing from the last entry down means no entry shifts to another index before its turn.
    for (int i = m_pRecentFileList->GetSize() - 1; i >= 0; --i)
        m_pRecentFileList->Remove(i);
}

void CBasedApp::OnUpdateClearRecentFiles(CCmdUI*) {}

// Rebuilds the recent-file items on every update: the old items are deleted, and one item per list
// entry is inserted, named relative to the current directory. When the list is empty, the single
// original item comes back disabled.
void CBasedApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    CRecentFileList* list = m_pRecentFileList;
    if (!list) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CMenu* menu = pCmdUI->m_pMenu;
    // The item's first text is saved once and restored whenever the list is empty.
    if (list->m_strOriginal.IsEmpty() && menu)
        menu->GetMenuString(pCmdUI->m_nID, list->m_strOriginal, MF_BYCOMMAND);
    if ((*list)[0].IsEmpty()) {
        if (!list->m_strOriginal.IsEmpty())
            pCmdUI->SetText(list->m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (!menu)
        return;
    for (int i = 0; i < list->GetSize(); ++i)
        menu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    char currentDir[MAX_PATH + 1] = {};
    const DWORD length = ::GetCurrentDirectory(MAX_PATH, currentDir);
    if (length == 0 || length > MAX_PATH)
        return;
    for (int i = 0; i < list->GetSize(); ++i) {
        CString name;
        // Stops at the first entry that has no name to show, so only the filled entries get items.
        if (!list->GetDisplayName(name, i, currentDir, static_cast<int>(length), TRUE))
            break;
        // Ampersands of the name would be taken for mnemonics: each is doubled, and a
        // multibyte character is copied whole.
        CString escaped;
        for (int at = 0; at < name.GetLength();) {
            const auto* here = reinterpret_cast<const unsigned char*>(static_cast<LPCTSTR>(name)) + at;
            // _mbsinc gives the width of the character at this position, so a lead byte and its
            // trail byte are never split and a trail byte is never checked for '&'.
            const int width = static_cast<int>(_mbsinc(here) - here);
            if (name[at] == '&')
                escaped += '&';
            escaped += name.Mid(at, width);
            at += width;
        }
        // The number shown is the position plus m_nStart, wrapped at 16. Numbers 1 to 9 get "&" as
        // their mnemonic, 10 shows as "1&0", and 11 to 16 have no mnemonic; with m_nStart 0, the
        // tenth entry is "1&0 ".
        const int n = (i + static_cast<int>(list->m_nStart)) % 16 + 1;
        CString text;
        if (n < 10)
            text.Format("&%d ", n);
        else if (n == 10)
            text = "1&0 ";
        else
            text.Format("%d ", n);
        // m_nIndex and m_nID advance with each insert, so each next item goes after the one before
        // with the next command id.
        menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text + escaped);
    }
    // Steps back to the last item inserted, as CCmdUI's menu loop moves past the current item
    // itself. The loop also learns the new item count here, and m_bEnableChanged keeps the new
    // items from being disabled.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

CString CBasedApp::TranslateUiText(LPCTSTR key) const {
    if (m_bTranslateUiText) {
        auto found = m_mapUiText.find(CString(key));
        if (found != m_mapUiText.end())
            return found->second;
    }
    // With translation off or the key missing, the key itself is the text.
    return key;
}

CString CBasedApp::LoadHtmlResourceText(LPCTSTR name) const {
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = ::FindResource(instance, name, RT_HTML);
    if (!resource)
        return CString();
    HGLOBAL loaded = ::LoadResource(instance, resource);
    const DWORD size = ::SizeofResource(instance, resource);
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes)
        return CString();
    // Resource data has no terminating NUL, so the length from SizeofResource bounds the copy.
    return CString(static_cast<LPCTSTR>(bytes), static_cast<int>(size));
}

CString CBasedApp::LoadHtmlResourceText(UINT id) const { return LoadHtmlResourceText(MAKEINTRESOURCE(id)); }

void CBasedApp::SendTextToGravisk(LPCTSTR text) {
    HWND sender = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    // Starts at the first top-level window in Z order and considers only visible windows that have
    // no owner.
    HWND window = sender ? ::GetWindow(sender, GW_HWNDFIRST) : ::GetTopWindow(nullptr);
    for (; window; window = ::GetWindow(window, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(window) || ::GetWindow(window, GW_OWNER))
            continue;
        char title[kMaxTitle + 1] = {};
        ::GetWindowText(window, title, kMaxTitle);
        if (!std::strstr(title, "Gravisk"))
            continue;
        COPYDATASTRUCT data{};
        data.dwData = kGraviskDataTag;
        // The length counts the terminating NUL, so the receiver gets a complete C string.
        data.cbData = static_cast<DWORD>(std::strlen(text) + 1);
        data.lpData = const_cast<LPTSTR>(text);
        // The first window that returns the accepted value ends the search. If no window does, the
        // message box below is shown.
        if (::SendMessage(window, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&data)) ==
            kGraviskTookText)
            return;
    }
    AfxMessageBox("Launch Gravisk first, please.\r\nYou should have Gravisk up and running in order to use this "
                  "feature.",
                  MB_OK);
}

CString CBasedApp::GetUserAgent() {
    CString name = m_pszAppName ? m_pszAppName : "Corvale";
    CString version = GetVersionText(true);
    // When the version text is exactly "Application", the agent is the program name alone;
    // otherwise it is the name, "/" and the version.
    if (version == "Application")
        return name;
    return name + "/" + version;
}

CString CBasedApp::GetUrlContent(LPCTSTR url, LPCTSTR saveFile) {
    CString text = DownloadUrlText(url, GetUserAgent(), GetHomePageUrl());
    // With a save file, the downloaded text is written there and read back through CFileHandle,
    // and the file is deleted. The returned text is the one read back, not the one downloaded.
    if (saveFile && *saveFile) {
        WriteTextFile(saveFile, text, true);
        text = ReadTextFile(saveFile, true);
        DeleteFolderOrFile(saveFile);
    }
    return text;
}

BOOL CBasedApp::DownloadToFile(LPCTSTR url, LPCTSTR fileName) {
    return DownloadUrlToFile(url, fileName, GetUserAgent(), GetHomePageUrl());
}
