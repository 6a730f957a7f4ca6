// The program's application object: it puts the program together at start-up (the
// framework, the sitemap defaults and filter words, the editor component and its
// search histories, the document template, the start-up document, the first show of
// the main window) and writes the defaults back at the end.
#pragma once

#include "framework/app/based_app.h"
#include "sitemap/sitemap_defaults.h"

class CSingleDocTemplate;

class CCorvaleApp : public CBasedApp {
public:
    CCorvaleApp();
    ~CCorvaleApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Loads the editor component and the editor's search histories.
    void LoadEditorSupport();
    // Reads up to 100 non-blank strings "<prefix>0", "<prefix>1"... of section "EDIT".
    void LoadHistory(LPCTSTR countKey, LPCTSTR prefix, CStringArray& history);
    // Shows the main window as the stored first-show state asks.
    void ShowMainWindow(int state);
    // The start-up's first show of the main window by the stored state, once the start-up
    // document is loaded.
    void ShowMainWindowNow();
    // A dialog that opens while the start-up document loads shows the window first, so
    // that it stands over it; the first show still follows the document.
    void ShowMainWindowEarly();
    // Writes the bundled user's guide into the program folder; its path, or empty.
    CString InstallHelpFile();
    // The user's guide in the program folder.
    CString GetHelpFilePath() const;

    // The owner-drawn main menu in the XP look, each command with its image.
    void SetMenuImages();
    // Attaches the shortcut manager to the main frame and names the commands the
    // shortcut editor lists.
    void RegisterShortcutCommands();
    // The tip of the day, unless the user switched it off or the command line forbids it.
    void ShowStartupTip();
    // The main frame goes back to full screen when the last run ended in it, and the
    // trace-log window stays out of sight.
    void RestoreStartupWindows();

    afx_msg void OnFileClose();
    afx_msg void OnAppAbout() override;
    afx_msg void OnTipOfTheDay() override;

    int m_iLanguage = 1;
    // The first show's state while it is still to come; -1 once it happened.
    int m_nFirstShowState = -1;
    CSitemapDefaults m_SitemapDefaults;
    CStringArray m_arrFilterWords;
    CString m_sSciLexerVersion;
    CString m_sSciLexerPath;
    CString m_sSciLexerProductName;
    HMODULE m_hSciLexer = nullptr;
    CStringArray m_arrFindHistory;
    CStringArray m_arrReplaceHistory;
    CSingleDocTemplate* m_pDocTemplate = nullptr;

    DECLARE_MESSAGE_MAP()
};
