// The framework's application class. The program's application object derives from
// it: it starts and stops the platform services every window relies on, keeps the
// framework settings and the logging switch under the registry key "Brackwen", owns
// the external tools and the trace-log template, opens the start-up document and
// offers the file, download and message services to the whole program.
#pragma once

#include <afxwin.h>

#include <map>

#include "framework/app/external_tool.h"
#include "framework/app/message_boxes.h"

class CAcceleratorManager;
class CMultiDocTemplate;

class CBasedApp : public CWinApp {
public:
    explicit CBasedApp(LPCTSTR lpszAppName = nullptr);
    ~CBasedApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    virtual CString GetModuleFilePath();
    virtual CString GetHomePageUrl();
    virtual CString GetEnglishHomePageUrl();
    virtual CString GetSupportEmail();
    virtual BOOL OpenStartupDocument(LPCTSTR extension);
    // Takes the start-up splash off the screen (its object lives on to the end).
    void EndStartupSplash();

    // The program folder, ending with a separator; files beside the program are named
    // by appending a bare file name. Empty before the platform named the help file.
    CString GetAppFolder() const;
    CString GetTempFolder() const;
    static COleDateTime GetCurrentDateTime();

    // About (57664) and Tip of the Day (300) are routed here; the program supplies what
    // they show.
    afx_msg virtual void OnAppAbout() {}
    afx_msg virtual void OnTipOfTheDay() {}

    afx_msg void ClearRecentFiles();
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateClearRecentFiles(CCmdUI* pCmdUI);

    // The dialog text for a key, or the key itself.
    CString TranslateUiText(LPCTSTR key) const;
    std::map<CString, CString> m_mapUiText;
    bool m_bTranslateUiText = false;

    // The bytes of an RT_HTML resource of the program; empty when there is none.
    CString LoadHtmlResourceText(LPCTSTR name) const;
    CString LoadHtmlResourceText(UINT id) const;
    void SendTextToGravisk(LPCTSTR text);

    // The download road: every failure gives the empty text (or FALSE).
    CString GetUrlContent(LPCTSTR url, LPCTSTR saveFile);
    BOOL DownloadToFile(LPCTSTR url, LPCTSTR fileName);
    // The name the program gives web servers: product name and version.
    CString GetUserAgent();

    // The page-rank and citation-index queries.
    CString GetPageRank(LPCTSTR url, bool valueOnly);
    CString GetCitationIndex(LPCTSTR url);

    // Files beside the program, log lines, backup.
    static CString ReadTextFile(LPCTSTR path, bool throughHandle);
    static bool WriteTextFile(LPCTSTR path, LPCTSTR text, bool throughHandle);
    static bool AppendToFile(LPCTSTR path, LPCTSTR text);
    void AppendLog(LPCTSTR text, LPCTSTR fileName);
    afx_msg void OnBackup();
    bool BrowseForFolder(CString& folder, LPCTSTR key, LPCTSTR title);
    CString GetNextNumberedFolderName(LPCTSTR folder);

    // The external tools file.
    bool LoadExternalTools();
    bool SaveExternalTools();

    // Tries a write in the program folder, where the settings files go; when it fails
    // (a read-only or full disk) the user is told once, at start, that settings cannot be
    // saved and why. False then.
    bool TellIfSettingsCannotBeSaved();
    bool m_bSettingsCannotBeSaved = false;

    // GDI+ start-up input and its token.
    struct GdiplusInput {
        UINT32 version = 1;
        UINT32 debugCallback = 0;
        UINT32 suppressBackgroundThread = 0;
        UINT32 suppressExternalCodecs = 0;
    } m_GdiplusStartupInput;
    ULONG_PTR m_GdiplusToken = 0;
    CDialog* m_pSplash = nullptr;
    BOOL m_bShowSplash = 0;
    CString m_sAboutText;
    int m_nAboutScroll = 420;
    BYTE m_bAboutFlag = 1;
    BYTE m_bAutoSaveEnable = 0;
    int m_iSaveTime = 10;
    BYTE m_bMinimizeToTray = 1;
    BYTE m_bAutoSaveByMinimize = 0;
    BYTE m_bAutoSaveBySwitch = 0;
    BYTE m_bStartWithWindows = 0;
    BYTE m_bDontCloseAndMinimize = 0;
    CMultiDocTemplate* m_pLogTemplate = nullptr;
    CString m_sLogFolder;
    BYTE m_bLogToDisk = 0;
    CString m_sLogFile;
    HCURSOR m_hHandCursor = nullptr;
    CString m_sRegistryKey = "Brackwen";
    CExternalToolArray m_arrExternalTools;
    // The keyboard-shortcut model of the main frame; the program creates and deletes it.
    CAcceleratorManager* m_pAcceleratorManager = nullptr;

protected:
    // The platform's handlers of New, Open and Print Setup.
    afx_msg void OnFileNewCommand() { OnFileNew(); }
    afx_msg void OnFileOpenCommand() { OnFileOpen(); }
    afx_msg void OnFilePrintSetupCommand() { OnFilePrintSetup(); }
    DECLARE_MESSAGE_MAP()
};

// The one application object, or null before it is made and after it is gone.
CBasedApp* GetBasedApp();

// Seams that later parts of the framework fill. Each absent one leaves start-up on the
// failure path it would take anyway.
//
// The trace-log document template (resource id 121, the trace-log document, frame and
// view): without it there is no trace window and the logger discards every event.
using TraceLogTemplateFactory = CMultiDocTemplate* (*)();
void SetTraceLogTemplateFactory(TraceLogTemplateFactory factory);

// The splash: `make` builds the about box object (text, scroll, flag, mode 1, no
// parent; no window yet), `createWindow` makes its modeless window without a parent.
// A splash that cannot be made or whose window cannot be created is skipped.
struct SplashHooks {
    CDialog* (*make)(const CString& aboutText, int scroll, BOOL flag, int mode) = nullptr;
    BOOL (*createWindow)(CDialog* splash) = nullptr;
};
void SetSplashHooks(const SplashHooks& hooks);

// Command ids of the framework.
constexpr UINT ID_FILE_BACKUP = 35005;
constexpr UINT ID_FILE_CLEAR_RECENT = 35012;
constexpr UINT ID_HELP_TIP_OF_THE_DAY = 300;
constexpr UINT IDR_TRACE_LOG = 121;
