/*
 * Runs the application object. The CWinApp, recorded in a global by its constructor, serves both
 * as the app and as the thread object that AfxGetThread returns. AfxWinMain calls AfxWinInit, then
 * InitApplication and InitInstance, and then Run. Run's loop alternates OnIdle passes with
 * PumpMessage until WM_QUIT arrives, and ends in ExitInstance. Command-line arguments pass through
 * ParseCommandLine into a CCommandLineInfo, which ProcessShellCommand then acts on. Document work
 * goes to a CDocManager created with the first template, and the recent-file list is read from and
 * written to the profile through the app's profile calls.
 */
#include "platform/mfc/win_app.h"

#include "platform/controls/common_controls.h"
#include "platform/shell/shell_modules.h"

#include <cstring>

#include "platform/core/exceptions.h"
#include "platform/core/linux_path.h"
#include "platform/core/path_api.h"
#include "platform/core/program_paths.h"
#include "platform/core/user_folders.h"
#include "platform/display/display_start.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/common_dialogs.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/doc_manager.h"
#include "platform/mfc/folder_dialog.h"
#include "platform/mfc/document.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/wnd.h"
#include "platform/registry/profile.h"
#include "platform/user/cursor.h"
#include "platform/gdi/icon.h"
#include "platform/user/keyboard.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Set by the CWinApp constructor and cleared by its destructor; AfxGetApp and AfxGetThread both
// return it.
CWinApp* g_pApp = nullptr;

// The part of a path after its last separator.
CString FileNameOf(const CString& path) {
    // Whichever separator comes last wins, so mixed paths work: "a/b\c.txt" gives "c.txt"; with
    // neither separator, ReverseFind gives -1 and Mid(0) keeps the whole path.
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

}  // namespace

CWinApp* AfxGetApp() { return g_pApp; }
CWinThread* AfxGetThread() { return g_pApp; }
CWnd* AfxGetMainWnd() {
    CWinThread* pThread = AfxGetThread();
    // GetMainWnd prefers the active window to the main one, so this can be a window other than
    // m_pMainWnd.
    return pThread ? pThread->GetMainWnd() : nullptr;
}

// ---- CWinThread ----

CWinThread::CWinThread()
    : m_pMainWnd(nullptr), m_pActiveWnd(nullptr), m_bAutoDelete(FALSE), m_nThreadID(0), m_msgCur{},
      m_ptCursorLast{-1, -1}, m_nMsgLast(0) {}
CWinThread::~CWinThread() = default;

BOOL CWinThread::InitInstance() { return FALSE; }
// After the loop, m_msgCur is the WM_QUIT that ended it, and its wParam is the code given to
// PostQuitMessage.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }
CWnd* CWinThread::GetMainWnd() { return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd; }
BOOL CWinThread::ProcessMessageFilter(int, LPMSG) { return FALSE; }

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // A mouse move to where the mouse already was, and the caret's blink, are not news.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        // Only the last point and message kind are remembered, so a move to the same place counts
        // again after a move of the other kind.
        if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // Any other message counts as news, so Run restarts its idle passes after it.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* the caret's blink */;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    CWnd* pMainWnd = AfxGetMainWnd();
    // WalkPreTranslateTree gets the first chance, bounded by the main window; TRUE means the
    // message was consumed and is neither translated nor dispatched.
    if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->m_hWnd : nullptr, pMsg))
        return TRUE;
    // A modeless window of its own still gets the main window's accelerators.
    if (pMainWnd && pMainWnd->m_hWnd && pMsg->hwnd) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        // Windows inside the main window's tree are not passed on here.
        if (pWnd && pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage() {
    // GetMessage returns 0 only for WM_QUIT, which ends the loop; m_msgCur then holds the quit
    // message for ExitInstance.
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    // The thread state's copy is the current message while it is being handled.
    AfxGetThreadState()->m_msgCur = m_msgCur;
    // WM_KICKIDLE is never dispatched; Run's IsIdleMessage counts it as news, so it only starts
    // the idle passes again.
    if (m_msgCur.message == WM_KICKIDLE)
        return TRUE;
    // A handler's exception is reported and the loop goes on.
    try {
        if (!PreTranslateMessage(&m_msgCur)) {
            ::TranslateMessage(&m_msgCur);
            ::DispatchMessage(&m_msgCur);
        }
    } catch (CException* e) {
        // Only CException pointers and std::exception are caught; an exception of any other type
        // still leaves the loop.
        e->ReportError();
        e->Delete();
    } catch (const std::exception& e) {
        AfxMessageBox(e.what(), kMbIconStop);
    }
    return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    // Pass 0 sends WM_IDLEUPDATECMDUI to the visible main window and to all its descendants; later
    // passes free the temporary wrappers.
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->IsWindowVisible()) {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else {
        // Temporary objects made for bare handles live until here.
        CWnd::DeleteTempMap();
        CDC::DeleteTempMap();
        CGdiObject::DeleteTempMap();
        CMenu::DeleteTempMap();
        CImageList::DeleteTempMap();
    }
    // TRUE asks for another pass: Run calls with 0 and gets TRUE, then calls with 1, gets FALSE
    // and waits for a message.
    return lCount < 1;
}

int CWinThread::Run() {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG msg;
    for (;;) {
        // Idle passes run only while the queue is empty and until OnIdle returns FALSE; an
        // arriving message stops them at once.
        while (bIdle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        // Every waiting message is pumped before idling again, and IsIdleMessage decides whether
        // the next idle stretch starts over at count 0.
        do {
            // The quit message ends the loop with ExitInstance's code.
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// ---- CCommandLineInfo ----

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE), m_nShellCommand(FileNew) {}

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
    // Called once per argument, with the leading '-' or '/' already stripped from flags; bLast
    // marks the final argument.
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

// Flags are compared whole and without regard to case: "P" means print, while "pr" matches nothing
// and is ignored.
void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
    CString flag(pszParam);
    if (flag.CompareNoCase("pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (flag.CompareNoCase("p") == 0)
        m_nShellCommand = FilePrint;
    else if (flag.CompareNoCase("Register") == 0 || flag.CompareNoCase("Regserver") == 0)
        m_nShellCommand = AppRegister;
    else if (flag.CompareNoCase("Unregister") == 0 || flag.CompareNoCase("Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (flag.CompareNoCase("dde") == 0) {
        // DDE, embedding and automation runs clear m_bShowSplash.
        m_bShowSplash = FALSE;
        m_nShellCommand = FileDDE;
    } else if (flag.CompareNoCase("Embedding") == 0) {
        m_bShowSplash = FALSE;
        m_bRunEmbedded = TRUE;
    } else if (flag.CompareNoCase("Automation") == 0) {
        m_bShowSplash = FALSE;
        m_bRunAutomated = TRUE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const TCHAR* pszParam) {
    // The first plain argument is always the file; only after /pt do the next three fill the
    // printer, driver and port, in that order. Trace: "/pt a.txt P D COM1" sets all four, and
    // further arguments are ignored.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    // A file named without a command is opened: "a.txt" alone becomes FileOpen, while "/p a.txt"
    // stays FilePrint.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

// ---- CRecentFileList ----

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize),
      m_arrNames(new CString[static_cast<size_t>(nSize)]),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen) {}

// The list owns its array of m_nSize names.
CRecentFileList::~CRecentFileList() { delete[] m_arrNames; }

void CRecentFileList::Add(LPCTSTR lpszPathName) {
    CString path(lpszPathName);
    if (path.IsEmpty())
        return;
    // File names are case-sensitive here, so only the very same name is a duplicate.
    int found = m_nSize - 1;
    for (int i = 0; i < m_nSize - 1; ++i) {
        if (m_arrNames[i] == path) {
            found = i;
            break;
        }
    }
    // Trace with 4 slots holding [A, B, C, D]: adding C finds slot 2 and gives [C, A, B, D];
    // adding E gives [E, A, B, C].
    for (int i = found; i > 0; --i)
        m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex) {
    // An index outside the list is ignored.
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    // The later names move up one place and the last slot is emptied.
    for (int i = nIndex; i < m_nSize - 1; ++i)
        m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    const CString& path = m_arrNames[nIndex];
    CString fileName = FileNameOf(path);
    // A file of the current folder shows without its folder.
    if (lpszCurDir && nCurDir > 0 && path.GetLength() > nCurDir &&
        std::strncmp(path, lpszCurDir, static_cast<size_t>(nCurDir)) == 0 &&
        path.GetLength() - nCurDir - 1 == fileName.GetLength() &&
        (path[nCurDir] == '/' || path[nCurDir] == '\\')) {
        // Trace: "/home/u/a.txt" with the folder "/home/u" (7 characters) is longer than 7, the
        // prefix matches, 13 - 7 - 1 = 5 is the length of "a.txt", and the 8th character is '/',
        // so only "a.txt" is shown; a file in a subfolder fails the length test.
        strName = fileName;
        return TRUE;
    }
    // A length limit of 0 or less means no limit at all.
    if (m_nMaxDisplayLength <= 0 || path.GetLength() <= m_nMaxDisplayLength) {
        strName = path;
        return TRUE;
    }
    // Too long: the start of the path, "...", and the file name.
    if (bAtLeastName && fileName.GetLength() + 4 >= m_nMaxDisplayLength) {
        // When even the file name, with room for "..." and a separator, does not fit, bAtLeastName
        // shows the name alone.
        strName = fileName;
        return TRUE;
    }
    // keep is the room left for the start of the path, and at least everything up to the first
    // separator is kept. Trace with a limit of 20 and "/data/projects/alpha/report.txt": keep = 20
    // - 10 - 4 = 6, the head is "/data/", and the result "/data/.../report.txt" is 20 characters
    // long.
    int keep = m_nMaxDisplayLength - fileName.GetLength() - 4;
    int firstSep = path.FindOneOf("/\\");
    CString head = path.Left(std::max(keep, firstSep + 1));
    // The separator before the file name is taken from the path itself, so it stays as written.
    strName = head + "..." + CString(path[path.GetLength() - fileName.GetLength() - 1]) + fileName;
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    CMenu* pMenu = pCmdUI->m_pMenu;
    // The menu item's own text is read once, before it is first replaced, so it can be shown again
    // whenever the list is empty.
    if (m_strOriginal.IsEmpty() && pMenu)
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (!pMenu)
        return;
    // All m_nSize ids from the first one are removed, so entries from the last update do not pile
    // up.
    for (int i = 0; i < m_nSize; ++i)
        pMenu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    // If the current folder cannot be read, the buffer stays empty, nCurDir is 0, and no name is
    // cut down to its file name.
    char curDir[1024] = {};
    ::GetCurrentDirectory(sizeof curDir, curDir);
    int nCurDir = static_cast<int>(std::strlen(curDir));
    for (int i = 0; i < m_nSize; ++i) {
        CString name;
        // The first empty slot ends the menu.
        if (!GetDisplayName(name, i, curDir, nCurDir))
            break;
        // Ampersands in a name would be taken for mnemonics.
        name.Replace("&", "&&");
        CString text;
        // The digit after '&' is the mnemonic, and it wraps at 10: with m_nStart 0 the entries
        // read 1 to 9 and then 0.
        text.Format("&%d %s", (i + 1 + static_cast<int>(m_nStart)) % 10, static_cast<LPCTSTR>(name));
        // m_nIndex and m_nID advance with each inserted item.
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
    }
    // This leaves the command UI on the last inserted item, with an item count that includes the
    // new entries.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
    CWinApp* pApp = AfxGetApp();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        // Entry names come from the format with 1-based numbers: "File%d" gives File1, File2 and
        // so on.
        entry.Format(m_strEntryFormat, i + 1);
        // A missing entry reads as the empty default and so leaves its slot empty.
        m_arrNames[i] = pApp->GetProfileString(m_strSectionName, entry, "");
    }
}

void CRecentFileList::WriteList() {
    CWinApp* pApp = AfxGetApp();
    // The section is written afresh, so removed entries do not linger.
    pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < m_nSize; ++i) {
        // Empty slots are skipped, but the others keep their own numbers, so a gap in the list is
        // a gap in the entries.
        if (m_arrNames[i].IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
    }
}

// ---- CWinApp ----

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_hInstance(nullptr),
      m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(nullptr),
      m_pszRegistryKey(nullptr),
      m_pszProfileName(nullptr),
      m_pszHelpFilePath(nullptr),
      m_pszExeName(nullptr),
      m_pRecentFileList(nullptr),
      m_pDocManager(nullptr),
      m_nWaitCursorCount(0),
      m_hcurWaitCursorRestore(nullptr),
      m_bHelpMode(FALSE),
      m_bShellOpenEnabled(FALSE) {
    if (lpszAppName) {
        m_strAppName = lpszAppName;
        // m_pszAppName points into the member string, which lives as long as the app object.
        m_pszAppName = m_strAppName;
    }
    // Constructing the app object is what makes AfxGetApp return it, and AfxWinMain needs it
    // before it starts.
    g_pApp = this;
}

CWinApp::~CWinApp() {
    // The app owns the document manager and the recent-file list.
    delete m_pDocManager;
    delete m_pRecentFileList;
    // The global is cleared only if no later app object has replaced it.
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
    // The recent-file list, when there is one, is written to the profile before the exit code is
    // returned.
    if (m_pRecentFileList)
        SaveStdProfileSettings();
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
    // With no main window, nothing could end the loop, so a quit is queued and Run returns at once
    // through ExitInstance.
    if (!m_pMainWnd)
        ::PostQuitMessage(0);
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        CWinThread::OnIdle(lCount);
        // Document frames that are not the main window update their bars too.
        if (m_pDocManager)
            m_pDocManager->OnIdle();
    } else if (lCount == 1) {
        CWinThread::OnIdle(lCount);
    }
    // As in the base class, only pass 0 asks for another pass; pass 1 frees the temporary
    // wrappers.
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWinThread::PreTranslateMessage(pMsg); }

BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
    // Boxes without an icon get the one their buttons suggest.
    if ((nType & 0xF0) == 0) {
        // The low four bits pick the buttons and bits 4 to 7 the icon; OK, OK-Cancel, Yes-No and
        // Yes-No-Cancel boxes all get the exclamation icon, and other button sets get none.
        UINT buttons = nType & 0xF;
        if (buttons == kMbOk || buttons == kMbOkCancel)
            nType |= kMbIconExclamation;
        else if (buttons == kMbYesNo || buttons == kMbYesNoCancel)
            nType |= kMbIconExclamation;
    }
    CWnd* pMainWnd = AfxGetMainWnd();
    // With no main window the box has no owner, and its title is the app's name or else empty.
    HWND hWndOwner = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
    return AfxShowMessageBox(hWndOwner, lpszPrompt, m_pszAppName ? m_pszAppName : "", nType);
}

void CWinApp::DoWaitCursor(int nCode) {
    // nCode +1 starts a wait and -1 ends one; the cursor to restore is saved only on the first
    // start. Trace: +1 saves the previous cursor and shows the hourglass, +1 shows it again, -1
    // keeps it, and -1 brings the saved cursor back. A count that would go below zero is reset to
    // 0.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = hcurPrev;
    } else {
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

void CWinApp::WinHelp(DWORD_PTR, UINT) {
    // There is no help viewer; the help file is opened by the program's own code.
}

void CWinApp::HideApplication() {
    // Hidden and sent to the bottom of the z-order, so nothing activates it; showing it
    // again (minimised or not) is the caller's business.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) {
        m_pMainWnd->ShowWindow(SW_HIDE);
        ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

BOOL CWinApp::OnDDECommand(LPTSTR) { return FALSE; }

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // The profile is named after the app, so the app's name must be set before this call; both
    // strings are kept in members so that the stored pointers stay valid.
    m_strProfileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

// Each profile call passes the registry key and profile name set by SetRegistryKey, which are null
// before that call.
HKEY CWinApp::GetAppRegistryKey() { return corvale::registry::GetAppRegistryKey(m_pszRegistryKey, m_pszProfileName); }
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection) {
    return corvale::registry::GetSectionKey(m_pszRegistryKey, m_pszProfileName, lpszSection);
}
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    return corvale::registry::ProfileGetInt(m_pszRegistryKey, m_pszProfileName, lpszSection, lpszEntry, nDefault);
}
BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    return corvale::registry::ProfileWriteInt(m_pszRegistryKey, m_pszProfileName, lpszSection, lpszEntry, nValue);
}
CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    return corvale::registry::ProfileGetString(m_pszRegistryKey, m_pszProfileName, lpszSection, lpszEntry, lpszDefault);
}
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    return corvale::registry::ProfileWriteString(m_pszRegistryKey, m_pszProfileName, lpszSection, lpszEntry, lpszValue);
}
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes) {
    return corvale::registry::ProfileGetBinary(m_pszRegistryKey, m_pszProfileName, lpszSection, lpszEntry, ppData, pBytes);
}
BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes) {
    return corvale::registry::ProfileWriteBinary(m_pszRegistryKey, m_pszProfileName, lpszSection, lpszEntry, pData, nBytes);
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    // Zero keeps whatever list there was; any other value replaces the old list with one of
    // nMaxMRU names, filled from the "Recent File List" section.
    if (nMaxMRU != 0) {
        delete m_pRecentFileList;
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", static_cast<int>(nMaxMRU));
        m_pRecentFileList->ReadList();
    }
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    std::vector<std::string> args = corvale::CommandLineArgs();
    // args[0] is the program itself and is skipped.
    for (size_t i = 1; i < args.size(); ++i) {
        const char* param = args[i].c_str();
        BOOL bFlag = FALSE;
        BOOL bLast = i + 1 == args.size();
        if (param[0] == '-' || param[0] == '/') {
            // A Linux path starting with "/" is a file, not a flag.
            bool looksLikePath = param[0] == '/' && std::strchr(param + 1, '/') != nullptr;
            // Trace: "-p" and "/p" are flags, and "/home/u/a.txt" has a second '/' so it stays a
            // file; "/tmp" has none and is read as the flag "tmp", which matches nothing.
            if (!looksLikePath) {
                bFlag = TRUE;
                ++param;
            }
        }
        rCmdInfo.ParseParam(param, bFlag, bLast);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // ID_FILE_NEW goes through the app's command routing first, so a handler mapped to it runs
        // instead of OnFileNew; success means a main window now exists.
        if (!AfxGetApp()->OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::FilePrint: {
        // Set before the document is opened, for printing without showing the program.
        m_nCmdShow = SW_HIDE;
        CDocument* pDoc = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (!pDoc || !m_pMainWnd)
            return FALSE;
        // Printing runs to its end inside SendMessage before the close, and the result is FALSE
        // whether or not anything was printed.
        m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        m_pMainWnd->SendMessage(WM_CLOSE);
        return FALSE;
    }
    case CCommandLineInfo::FileDDE:
        // DDE runs start hidden and carry on.
        m_nCmdShow = SW_HIDE;
        return TRUE;
    case CCommandLineInfo::AppRegister:
        RegisterShellFileTypes(FALSE);
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        return FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return TRUE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // The document manager is made with the first template and lives until the app is destroyed.
    if (!m_pDocManager)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

// Needs the document manager; GetFirstDocTemplatePosition gives a null position without one, so a
// loop driven by that position never reaches this call.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_pDocManager->GetNextDocTemplate(pos); }

int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    return m_pDocManager ? m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate)
                         : FALSE;
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat) {
    if (m_pDocManager)
        m_pDocManager->RegisterShellFileTypes(bCompat);
}

void CWinApp::UnregisterShellFileTypes() {
    if (m_pDocManager)
        m_pDocManager->UnregisterShellFileTypes();
}

void CWinApp::EnableShellOpen() {
    m_bShellOpenEnabled = TRUE;
    // The flag is static and shared by every CDocManager.
    CDocManager::bStaticShellOpen = TRUE;
}

// Resources come from AfxGetResourceHandle; the standard versions pass a null module to reach the
// system's own cursors and icons.
HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const { return ::LoadCursor(AfxGetResourceHandle(), lpszResourceName); }
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }
HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return corvale::gdi::LoadIconResource(AfxGetResourceHandle(), lpszResourceName, 0, 0, true);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCE(nIDResource)); }
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const {
    return corvale::gdi::LoadIconResource(nullptr, lpszIconName, 0, 0, true);
}

void CWinApp::OnFileNew() {
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager)
        m_pDocManager->OnFileOpen();
}

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) { return pPD->DoModal(); }

void CWinApp::OnFilePrintSetup() {
    CPrintDialog pd(TRUE);
    DoPrintDialog(&pd);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelp() { WinHelp(0, 3 /* HELP_INDEX */); }

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList)
        return FALSE;
    // The command id maps to the slot: ID_FILE_MRU_FILE1 + 2 opens slot 2, the third entry shown.
    int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    // A file that cannot be opened any more leaves the list.
    if (OpenDocumentFile((*m_pRecentFileList)[nIndex]) == nullptr)
        m_pRecentFileList->Remove(nIndex);
    // TRUE even when the open failed, since the command was handled.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (!m_pRecentFileList) {
        // Without a list, the menu item is just disabled.
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

// ---- start-up ----

BOOL AfxWinInit(int argc, char** argv) {
    // The arguments are stored first, because ParseCommandLine later reads them back through
    // CommandLineArgs.
    corvale::SetCommandLineArgs(argc, argv);
    corvale::SeedProgramFolder(corvale::DefaultsFolder());
    // Without a display the program would run unseen: it ends, having said why.
    if (!corvale::display::StartDisplay())
        return FALSE;
    // Dialogs create their controls by class name, and the program loads the shell's
    // modules by name: both must be there before the first window.
    corvale::controls::RegisterStandardControls();
    corvale::shell::RegisterShellModules();
    corvale::mfc::InstallFolderPicker();
    afxData.UpdateSysMetrics();
    afxData.UpdateSysColors();
    // The app object must already exist; without one, start-up fails after the display has been
    // started.
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    pApp->m_hInstance = AfxGetInstanceHandle();
    pApp->m_lpCmdLine = ::GetCommandLine();
    pApp->m_nCmdShow = SW_SHOWNORMAL;

    // The program's name, and the help file kept beside the program.
    char modulePath[4096] = {};
    ::GetModuleFileName(nullptr, modulePath, sizeof modulePath);
    CString exeName = FileNameOf(modulePath);
    int dot = exeName.ReverseFind('.');
    // dot > 0 trims an extension but leaves a name whole when its last dot is its first character:
    // "editor.bin" becomes "editor", while ".hidden" stays as it is.
    if (dot > 0)
        exeName = exeName.Left(dot);
    CWinApp& app = *pApp;
    app.m_pszExeName = nullptr;
    // Static strings keep the pointers stored in the app valid after this function returns.
    static CString s_exeName;
    static CString s_appName;
    static CString s_helpPath;
    s_exeName = exeName;
    app.m_pszExeName = s_exeName;
    // An app name given to the constructor wins; otherwise the AFX_IDS_APP_TITLE string is used,
    // and failing that the executable's name.
    if (!app.m_pszAppName) {
        if (!s_appName.LoadString(AFX_IDS_APP_TITLE))
            s_appName = exeName;
        app.m_pszAppName = s_appName;
    }
    if (!app.m_pszHelpFilePath) {
        // Trace: a program folder of "/opt/app" and an executable named "editor" give
        // "/opt/app/editor.hlp".
        s_helpPath = CString(corvale::ProgramFolder().c_str()) + "/" + exeName + ".hlp";
        app.m_pszHelpFilePath = s_helpPath;
    }
    return TRUE;
}

void AfxWinTerm() {
    // Frees the temporary wrappers left at exit, as OnIdle does while the program runs.
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
}

int AfxWinMain(int argc, char** argv) {
    int nReturnCode = -1;
    CWinApp* pApp = AfxGetApp();
    // -1 is returned when start-up fails before any of the app's own code has run.
    if (!AfxWinInit(argc, argv) || !pApp)
        return nReturnCode;
    try {
        if (!pApp->InitApplication() || !pApp->InitInstance()) {
            // A failed start may already have created the main window, so it is destroyed before
            // ExitInstance runs.
            if (pApp->m_pMainWnd && pApp->m_pMainWnd->m_hWnd)
                pApp->m_pMainWnd->DestroyWindow();
            nReturnCode = pApp->ExitInstance();
        } else {
            nReturnCode = pApp->Run();
        }
    } catch (CException* e) {
        // A CException from start-up or from the loop is reported and deleted, and the return code
        // stays -1.
        e->ReportError();
        e->Delete();
    }
    // Runs on every path that got past AfxWinInit.
    AfxWinTerm();
    return nReturnCode;
}
