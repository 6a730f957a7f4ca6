// The questions the browser asks its host through the host's site: how to show the
// page (IDocHostUIHandler), how to show messages and help (IDocHostShowUI), which
// services and commands it offers, and how to log on to a server.
#pragma once

#include "platform/com/data_object.h"
#include "platform/com/drag_drop.h"
#include "platform/com/ole_control.h"
// The accelerator call is a macro of the window system; the member takes the same name.
#include "platform/user/accelerator.h"
#include "platform/user/user_types.h"

// {BD3F23C0-D43E-11CF-893B-00AA00BDCE1A}
extern const IID IID_IDocHostUIHandler;
// {C4D244B0-D43E-11CF-893B-00AA00BDCE1A}
extern const IID IID_IDocHostShowUI;
// {6D5140C1-7436-11CE-8034-00AA006009FA}
extern const IID IID_IServiceProvider;
// {79EAC9D0-BAF9-11CE-8C82-00AA004BA90B}
extern const IID IID_IAuthenticate;
// {B722BCCB-4E68-101B-A2BC-00AA00404770}
extern const IID IID_IOleCommandTarget;

// Bits of DOCHOSTUIINFO.dwFlags, combined with OR.
#define DOCHOSTUIFLAG_DIALOG 0x1
#define DOCHOSTUIFLAG_DISABLE_HELP_MENU 0x2
#define DOCHOSTUIFLAG_NO3DBORDER 0x4
#define DOCHOSTUIFLAG_SCROLL_NO 0x8
#define DOCHOSTUIFLAG_THEME 0x40000
// Values of DOCHOSTUIINFO.dwDoubleClick; exactly one of them is chosen, not combined.
#define DOCHOSTUIDBLCLK_DEFAULT 0
#define DOCHOSTUIDBLCLK_SHOWPROPERTIES 1
#define DOCHOSTUIDBLCLK_SHOWCODE 2

// Values of the id argument of ShowContextMenu, naming the kind of element that was clicked.
#define CONTEXT_MENU_DEFAULT 0
#define CONTEXT_MENU_IMAGE 1
#define CONTEXT_MENU_CONTROL 2
#define CONTEXT_MENU_TABLE 3
#define CONTEXT_MENU_TEXTSELECT 4
#define CONTEXT_MENU_ANCHOR 5
#define CONTEXT_MENU_UNKNOWN 6
#define CONTEXT_MENU_IMGDYNSRC 7

// Download-control flags of the DLCONTROL ambient property.
#define DLCTL_DLIMAGES 0x10
// Like DLCTL_DLIMAGES, these bits combine with OR into the one value that is returned.
#define DLCTL_VIDEOS 0x20
#define DLCTL_BGSOUNDS 0x40
#define DLCTL_NO_SCRIPTS 0x80
#define DLCTL_NO_DLACTIVEXCTLS 0x400
#define DLCTL_PRAGMA_NO_CACHE 0x4000
#define DLCTL_SILENT 0x40000000

// The browser fills cbSize before GetHostInfo. By the COM convention for returned strings,
// pchHostCss and pchHostNS are allocated with the task allocator and freed by the caller.
typedef struct _DOCHOSTUIINFO {
    ULONG cbSize;
    DWORD dwFlags;
    DWORD dwDoubleClick;
    OLECHAR* pchHostCss;
    OLECHAR* pchHostNS;
} DOCHOSTUIINFO;

// The caller fills cmdID; QueryStatus returns the command's state bits in cmdf.
typedef struct _tagOLECMD {
    ULONG cmdID;
    DWORD cmdf;
} OLECMD;

// rgwz is declared with one element but holds cwBuf characters, so the block is allocated larger
// than the struct; cwActual reports how many the text needs.
typedef struct _tagOLECMDTEXT {
    DWORD cmdtextf;
    ULONG cwActual;
    ULONG cwBuf;
    WCHAR rgwz[1];
} OLECMDTEXT;

// The order of the methods sets the vtable slots the browser calls, so methods must not be
// reordered or inserted. The protected destructor means objects end through Release, never by
// delete through this interface.
interface IDocHostUIHandler : public IUnknown {
    STDMETHOD(ShowContextMenu)(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* element) PURE;
    STDMETHOD(GetHostInfo)(DOCHOSTUIINFO* info) PURE;
    STDMETHOD(ShowUI)(DWORD id, IUnknown* activeObject, IUnknown* commandTarget, IUnknown* frame,
                      IUnknown* document) PURE;
    STDMETHOD(HideUI)() PURE;
    STDMETHOD(UpdateUI)() PURE;
    STDMETHOD(EnableModeless)(BOOL enable) PURE;
    STDMETHOD(OnDocWindowActivate)(BOOL activate) PURE;
    STDMETHOD(OnFrameWindowActivate)(BOOL activate) PURE;
    STDMETHOD(ResizeBorder)(LPCRECT border, IUnknown* window, BOOL frameWindow) PURE;
    STDMETHOD(TranslateAccelerator)(LPMSG message, const GUID* group, DWORD command) PURE;
    STDMETHOD(GetOptionKeyPath)(LPOLESTR* key, DWORD reserved) PURE;
    STDMETHOD(GetDropTarget)(IDropTarget* dropTarget, IDropTarget** replacement) PURE;
    STDMETHOD(GetExternal)(IDispatch** external) PURE;
    STDMETHOD(TranslateUrl)(DWORD translate, OLECHAR* urlIn, OLECHAR** urlOut) PURE;
    STDMETHOD(FilterDataObject)(IDataObject* dataObject, IDataObject** filtered) PURE;

protected:
    ~IDocHostUIHandler() = default;
};

interface IDocHostShowUI : public IUnknown {
    STDMETHOD(ShowMessage)(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                           DWORD helpContext, LRESULT* result) PURE;
    STDMETHOD(ShowHelp)(HWND window, LPOLESTR helpFile, UINT command, DWORD data, POINT point,
                        IDispatch* hit) PURE;

protected:
    ~IDocHostShowUI() = default;
};

// Returns in object the riid interface of the service named by service.
interface IServiceProvider : public IUnknown {
    STDMETHOD(QueryService)(REFGUID service, REFIID riid, void** object) PURE;

protected:
    ~IServiceProvider() = default;
};

// On success, userName and password come back as allocated strings that the caller frees.
interface IAuthenticate : public IUnknown {
    STDMETHOD(Authenticate)(HWND* window, LPWSTR* userName, LPWSTR* password) PURE;

protected:
    ~IAuthenticate() = default;
};

// QueryStatus fills count entries of commands; text is optional.
interface IOleCommandTarget : public IUnknown {
    STDMETHOD(QueryStatus)(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) PURE;
    STDMETHOD(Exec)(const GUID* group, DWORD id, DWORD options, VARIANT* in, VARIANT* out) PURE;

protected:
    ~IOleCommandTarget() = default;
};
