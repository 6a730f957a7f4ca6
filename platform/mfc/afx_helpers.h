// The framework's helper functions: the instance and resource handles, window classes
// of its own, message boxes with the application's title, "%1" string formatting and
// the wait cursor.
#pragma once

#include "platform/core/cstring.h"
#include "platform/user/user_constants.h"
#include "platform/user/user_types.h"

class CWnd;

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType);

// A window class with these attributes, registered once; the name is the library's
// "Afx:..." form and stays valid for the life of the program.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
BOOL AfxRegisterClass(WNDCLASS* lpWndClass);

// The class style of the library's frames and views: they draw again whole when either
// side of their client area changes, so what they centre or stretch never goes stale.
constexpr UINT kFrameOrViewClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;

// A message box captioned with the application's name; the application object may
// answer it (CWinApp::DoMessageBox).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = 0, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = 0, UINT nIDHelp = static_cast<UINT>(-1));
// The message box itself, without the application object.
int AfxShowMessageBox(HWND hWndOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType);

// "%1".."%9" in the string resource nIDS (or the text) replaced by the given strings.
void AfxFormatStrings(CString& rString, UINT nIDS, LPCTSTR const* rglpsz, int nString);
void AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString);
void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);

// A framework string: the program's string table first, else the framework's own text.
CString AfxLoadFrameworkString(UINT nID);

// Controls the framework initialises on demand; both are always available here.
BOOL AfxInitRichEdit();
BOOL AfxInitRichEdit2();
class COccManager;
// Lets windows host controls; pOccManager makes their sites (NULL: the default).
void AfxEnableControlContainer(COccManager* pOccManager = nullptr);

// The module state of a component; one module here, so this only marks the scope.
struct AFX_MODULE_STATE {
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
};
AFX_MODULE_STATE* AfxGetAppModuleState();
AFX_MODULE_STATE* AfxGetModuleState();
struct AFX_MAINTAIN_STATE2 {
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE*) {}
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

// Metrics the framework's drawing uses.
struct AUX_DATA {
    int cxBorder2;
    int cyBorder2;
    int cxVScroll;
    int cyHScroll;
    COLORREF clrBtnFace;
    COLORREF clrBtnShadow;
    COLORREF clrBtnHilite;
    COLORREF clrBtnText;
    COLORREF clrWindowFrame;
    void UpdateSysMetrics();
    void UpdateSysColors();
};
extern AUX_DATA afxData;

// The wait cursor for the life of the object.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};

// Message-box values the framework itself passes and compares.
namespace corvale::mfc {
constexpr UINT kMbOk = 0x0000;
constexpr UINT kMbOkCancel = 0x0001;
constexpr UINT kMbYesNoCancel = 0x0003;
constexpr UINT kMbYesNo = 0x0004;
constexpr UINT kMbIconExclamation = 0x0030;
constexpr UINT kMbIconQuestion = 0x0020;
constexpr UINT kMbIconStop = 0x0010;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
}  // namespace corvale::mfc
