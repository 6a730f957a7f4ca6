/*
 * Implements the framework's helper functions on top of the platform's window, resource and
 * message-box layers. Window classes are registered once per attribute set and cached by a
 * generated "Afx:..." name, so callers can keep the returned pointer. Message boxes go to the
 * application object when one exists, otherwise straight to the box or to a scripted answer.
 * String helpers load text from the program's string table, fall back to built-in framework text,
 * and substitute "%1".."%9". The wait cursor only forwards to the application object.
 */
#include "platform/mfc/afx_helpers.h"

#include "platform/controls/common_controls.h"

#include <map>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/module_api.h"
#include "platform/gdi/objects.h"
#include "platform/mfc/afx_ids.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"
#include "platform/user/cursor.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/system_params.h"
#include "platform/user/test_answers.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#if __has_include("platform/user/message_box.h")
#include "platform/user/message_box.h"
#endif

using namespace corvale::mfc;

// Borders start at 1 and scroll bars at 16, with every colour 0, until UpdateSysMetrics and
// UpdateSysColors are called.
AUX_DATA afxData = {1, 1, 16, 16, 0, 0, 0, 0, 0};

void AUX_DATA::UpdateSysMetrics() {
    // Any border of at least 1 pixel gives 2 (1*2 > 1); a zero border gives 1, so this value is
    // never 0.
    cxBorder2 = GetSystemMetrics(SM_CXBORDER) * 2 > 1 ? 2 : 1;
    cyBorder2 = GetSystemMetrics(SM_CYBORDER) * 2 > 1 ? 2 : 1;
    cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
    cyHScroll = GetSystemMetrics(SM_CYHSCROLL);
}

void AUX_DATA::UpdateSysColors() {
    clrBtnFace = GetSysColor(COLOR_BTNFACE);
    clrBtnShadow = GetSysColor(COLOR_BTNSHADOW);
    clrBtnHilite = GetSysColor(COLOR_BTNHIGHLIGHT);
    clrBtnText = GetSysColor(COLOR_BTNTEXT);
    clrWindowFrame = GetSysColor(COLOR_WINDOWFRAME);
}

namespace {

// While null, resources come from the program module; AfxSetResourceHandle(nullptr) restores that
// fallback.
HINSTANCE g_resourceHandle = nullptr;

// Exceptions the class library reports (CException::ReportError) show in its message box.
int ReportThroughMessageBox(LPCTSTR text, UINT type) { return AfxMessageBox(text, type); }
// The comma expression makes static initialisation install the report handler before main, with no
// explicit call.
const bool g_reportHandlerInstalled = (SetReportErrorHandler(ReportThroughMessageBox), true);
AFX_MODULE_STATE g_moduleState{nullptr, nullptr};

}  // namespace

HINSTANCE AfxGetInstanceHandle() {
    return reinterpret_cast<HINSTANCE>(corvale::ProgramModuleHandle());
}
HINSTANCE AfxGetResourceHandle() { return g_resourceHandle ? g_resourceHandle : AfxGetInstanceHandle(); }
void AfxSetResourceHandle(HINSTANCE hInstResource) { g_resourceHandle = hInstResource; }
// The name and type are ignored: every lookup resolves to the single resource handle.
HINSTANCE AfxFindResourceHandle(LPCTSTR, LPCTSTR) { return AfxGetResourceHandle(); }

AFX_MODULE_STATE* AfxGetAppModuleState() {
    // Both handles are refreshed on every call, so the returned state follows later
    // AfxSetResourceHandle calls.
    g_moduleState.m_hCurrentInstanceHandle = AfxGetInstanceHandle();
    g_moduleState.m_hCurrentResourceHandle = AfxGetResourceHandle();
    return &g_moduleState;
}
AFX_MODULE_STATE* AfxGetModuleState() { return AfxGetAppModuleState(); }

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    // One name per attribute set, kept for the life of the program.
    static std::map<std::string, std::string> names;
    CString name;
    // With no cursor, brush or icon the name holds only the instance and the style in hex.
    // Otherwise all five values are included, so differing attributes give distinct class names.
    if (!hCursor && !hbrBackground && !hIcon)
        name.Format("Afx:%p:%x", static_cast<void*>(AfxGetInstanceHandle()), nClassStyle);
    else
        name.Format("Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()), nClassStyle,
                    static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    std::string key(static_cast<LPCTSTR>(name));
    auto it = names.find(key);
    if (it != names.end())
        return it->second.c_str();
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    // The map node owns the name string. Map nodes do not move when others are inserted, so the
    // class name and the returned c_str stay valid until the entry is erased.
    auto& stored = names[key];
    stored = key;
    wc.lpszClassName = stored.c_str();
    // On failure the cache entry is dropped before the throw, so a later call with the same
    // attributes tries to register again.
    if (!AfxRegisterClass(&wc)) {
        names.erase(key);
        AfxThrowResourceException();
    }
    return names[key].c_str();
}

BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
    WNDCLASS existing{};
    // A class already registered under this name and instance counts as success; its attributes
    // are not compared with lpWndClass.
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClass(lpWndClass) != 0;
}

int AfxShowMessageBox(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
#if __has_include("platform/user/message_box.h")
    return ::MessageBox(hWndOwner, lpszText, lpszCaption, nType);
#else
    (void)hWndOwner;
    corvale::user::ScriptedAnswer answer;
    // A queued scripted answer for this text, caption and type is consumed first and returned as
    // the box's result.
    if (corvale::user::TakeAnswer(corvale::user::ModalKind::MessageBox, lpszText ? lpszText : "",
                                  lpszCaption ? lpszCaption : "", nType, &answer))
        return static_cast<int>(answer.result);
    // No box to show yet: the first button answers.
    switch (nType & 0xF) {
    case kMbYesNo:
    case kMbYesNoCancel:
        return kIdYes;
    default:
        return kIdOk;
    }
#endif
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    // The application object decides how the box is shown; only without one is the box shown
    // directly, with an empty caption.
    if (CWinApp* pApp = AfxGetApp())
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return AfxShowMessageBox(nullptr, lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // The default of -1 makes the help id follow the prompt id.
    if (nIDHelp == static_cast<UINT>(-1))
        nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}

void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString) {
    CString result;
    for (LPCTSTR p = lpszFormat; p && *p; ++p) {
        // Only "%1".."%9" are replaced. A '%' followed by anything else, including the terminator,
        // is copied literally. For example, "Save %1?" with {"a.txt"} gives "Save a.txt?", while
        // an index past nString or a null entry drops the placeholder.
        if (*p == '%' && p[1] >= '1' && p[1] <= '9') {
            int index = p[1] - '1';
            if (index < nString && rglpsz[index])
                result += rglpsz[index];
            // Skips the digit so the loop's increment moves past the whole placeholder.
            ++p;
        } else {
            result += *p;
        }
    }
    rString = result;
}

void AfxFormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nString) {
    CString format;
    format.LoadString(nIDS);
    AfxFormatStrings(rString, format, rglpsz, nString);
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) { AfxFormatStrings(rString, nIDS, &lpsz1, 1); }
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
    LPCTSTR strings[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, nIDS, strings, 2);
}

CString AfxLoadFrameworkString(UINT nID) {
    CString text;
    // Text from the program's string table overrides the built-in text; an id found in neither
    // place gives an empty string.
    if (text.LoadString(nID))
        return text;
    static const std::map<UINT, const char*> builtIn = {
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDS_HIDE, "Hide"},
        {AFX_IDP_INVALID_FILENAME, "Invalid filename."},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
        {AFX_IDP_FILE_TOO_LARGE, "The file is too large to open."},
        {AFX_IDP_FAILED_TO_START_PRINT, "Could not start print job."},
        {AFX_IDP_INTERNAL_FAILURE, "An unsupported operation was attempted."},
        {AFX_IDP_COMMAND_FAILURE, "Command failed."},
        {AFX_IDP_PARSE_INT, "Please enter an integer."},
        {AFX_IDP_PARSE_REAL, "Please enter a number."},
        {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
        {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
        {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
        {AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button."},
        {AFX_IDP_PARSE_BYTE, "Please enter an integer between 0 and 255."},
        {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
        {AFX_IDS_PRINTONPORT, "on %1"},
        {AFX_IDS_PRINTPAGENUM, "Page %u"},
    };
    auto it = builtIn.find(nID);
    return it == builtIn.end() ? CString() : CString(it->second);
}

BOOL AfxInitRichEdit() {
    // Registers every control class, rich edit included, so this always reports success.
    corvale::controls::RegisterAllControls();
    return TRUE;
}
BOOL AfxInitRichEdit2() { return AfxInitRichEdit(); }

CWaitCursor::CWaitCursor() {
    // Passes 1 on construction, -1 on destruction and 0 from Restore; with no application object,
    // each of these does nothing.
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(1);
}
CWaitCursor::~CWaitCursor() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(-1);
}
void CWaitCursor::Restore() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(0);
}
