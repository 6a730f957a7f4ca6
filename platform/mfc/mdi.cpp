/*
 * Implements the MDI frame and its child frames over the system's MDI client window. The frame
 * creates the client in OnCreateClient and keeps its handle in m_hWndMDIClient. It sends most MDI
 * requests, such as activate, tile, cascade and set menu, to that client. Menus are swapped with
 * WM_MDISETMENU: the active child puts up its template's shared menu, and when no child is active
 * the frame's default menu returns. Each time, the popup found by GetWindowMenuPopup becomes the
 * list of windows. Commands and keys reach the active child before the frame, and titles are
 * refreshed from the active child's document when activation or size changes.
 */
#include "platform/mfc/mdi.h"

#include "platform/gdi/icon.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/document.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/view.h"
#include "platform/mfc/win_app.h"
#include "platform/user/accelerator.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

// True when some item of the popup carries a command from ID_WINDOW_NEW through ID_WINDOW_SPLIT.
// This range is what marks a popup as the Window menu.
bool MenuHasWindowCommands(HMENU hMenu) {
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        UINT id = ::GetMenuItemID(hMenu, i);
        if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT)
            return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// CMDIFrameWnd

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
    ON_COMMAND_EX_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_ARRANGE, ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr) {}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // The client was made while the menu was already in place; it lists the children
    // in the default menu's Window popup from now on.
    if (m_hWndMDIClient && m_hMenuDefault)
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(m_hMenuDefault),
                      reinterpret_cast<LPARAM>(GetWindowMenuPopup(m_hMenuDefault)));
    return TRUE;
}

// The Window popup is searched for from the right. A bar with no window commands falls back to the
// second-to-last popup, and a bar with fewer than two items gives null. For File, Edit, Window,
// Help with no window commands, index 2, Window, is chosen.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
    if (!hMenuBar)
        return nullptr;
    int count = ::GetMenuItemCount(hMenuBar);
    for (int i = count - 1; i >= 0; --i) {
        HMENU hPopup = ::GetSubMenu(hMenuBar, i);
        if (hPopup && MenuHasWindowCommands(hPopup))
            return hPopup;
    }
    return count >= 2 ? ::GetSubMenu(hMenuBar, count - 2) : nullptr;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    // The menu given in the creation block takes priority over the one already on the window.
    HMENU hMenu = lpcs && lpcs->hMenu ? lpcs->hMenu : ::GetMenu(m_hWnd);
    HMENU hWindowMenu = GetWindowMenuPopup(hMenu);
    return CreateClient(lpcs, hWindowMenu ? CMenu::FromHandle(hWindowMenu) : nullptr);
}

// The client fills the frame's client area and gets the AFX_IDW_PANE_FIRST id. The children it
// creates get ids starting at AFX_IDM_FIRST_MDICHILD, and those ids are what the Window menu lists
// them by.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu) {
    CLIENTCREATESTRUCT ccs{};
    ccs.hWindowMenu = pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr;
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    CRect client;
    GetClientRect(&client);
    m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, kMdiClientClassName, nullptr,
                                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                       client.Width(), client.Height(), m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                       AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient != nullptr;
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The bars and the client are laid out by RecalcLayout, not by the default sizing.
    if (message == WM_SIZE)
        return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    // Every other message goes through DefFrameProc, which needs the client handle to pass MDI
    // behaviour on. Before the client exists, that handle is null.
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

// The maximised flag is reset first, so callers see FALSE when there is no client or no active
// child. If the active child window has no permanent CMDIChildWnd object, the answer is null even
// though the client has an active child.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    if (pbMaximized)
        *pbMaximized = FALSE;
    if (!m_hWndMDIClient)
        return nullptr;
    HWND hActive = reinterpret_cast<HWND>(
        ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized)));
    CWnd* pWnd = hActive ? CWnd::FromHandlePermanent(hActive) : nullptr;
    return pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) ? static_cast<CMDIChildWnd*>(pWnd) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
// WM_MDINEXT with lParam 1 steps to the previous child instead of the next.
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDICascade() { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDICascade(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, static_cast<WPARAM>(nType), 0); }
void CMDIFrameWnd::MDITile() { ::SendMessage(m_hWndMDIClient, WM_MDITILE, 0, 0); }
void CMDIFrameWnd::MDITile(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0); }
void CMDIFrameWnd::MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

// Both menus are read through GetSafeHmenu. The old frame menu that the client answers comes back
// wrapped by FromHandle, or null if there was none.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
    HMENU hOld = reinterpret_cast<HMENU>(::SendMessage(m_hWndMDIClient, WM_MDISETMENU,
                                                       reinterpret_cast<WPARAM>(pFrameMenu->GetSafeHmenu()),
                                                       reinterpret_cast<LPARAM>(pWindowMenu->GetSafeHmenu())));
    return hOld ? CMenu::FromHandle(hOld) : nullptr;
}

// Routing and updates target the active child when there is one, and otherwise the MDI frame
// itself.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive ? static_cast<CFrameWnd*>(pActive) : this;
}

// Runs only for frames with FWS_ADDTOTITLE. With no active child, no document or a maximised
// child, it passes null instead of the document's title.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActive = MDIGetActive(&bMaximized);
    CDocument* pDocument = pActive ? pActive->GetActiveDocument() : nullptr;
    // A maximised child's own name is shown by the client, in brackets after the frame's.
    if (bAddToTitle && pDocument && !bMaximized)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// An active child decides the menu itself. Without one, the client gets the alternate or the
// default menu; only when there is no client or no menu does the plain frame handling run.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    if (CMDIChildWnd* pActive = MDIGetActive()) {
        pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
        return;
    }
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (m_hWndMDIClient && hMenu)
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                      reinterpret_cast<LPARAM>(GetWindowMenuPopup(hMenu)));
    else
        CFrameWnd::OnUpdateFrameMenu(hMenuAlt);
}

// Only keyboard messages are translated, and anything the window chain has already handled stops
// here.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // The active document's accelerators first, then Ctrl+F4/Ctrl+F6, then the frame's.
    CMDIChildWnd* pActive = MDIGetActive();
    if (pActive && pActive->m_hAccelTable && ::TranslateAccelerator(m_hWnd, pActive->m_hAccelTable, pMsg))
        return TRUE;
    if (m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active child (its view, its document) before the frame itself.
    CMDIChildWnd* pActive = MDIGetActive();
    if (pActive && pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMDIFrameWnd::OnDestroy() {
    // A document's menu on the bar belongs to its template: it must not go with the window.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CFrameWnd::OnDestroy();
}

// Opens a second window on the active child's document through its template. With no active
// document, no template or a failed frame, the user gets the command failure message and nothing
// is created.
void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* pActive = MDIGetActive();
    CDocument* pDocument = pActive ? pActive->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    if (!pTemplate) {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_COMMAND_FAILURE));
        return;
    }
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActive);
    if (!pFrame) {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_COMMAND_FAILURE));
        return;
    }
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

// Any id in the routed range that is not handled answers FALSE, so the command keeps being routed.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
    default: return FALSE;
    }
}

// Arrange, cascade, tile and New Window are enabled only while a child is active.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// ---------------------------------------------------------------------------
// CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivate)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(nullptr) {}

// A child frame lives inside the client, so it is forced to WS_CHILD and cannot be a popup.
BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CHILD;
    cs.style &= ~WS_POPUP;
    return CFrameWnd::PreCreateWindow(cs);
}

// When no parent is given, the main window is used if it is an MDI frame.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    if (!pParentWnd) {
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd && pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
            pParentWnd = static_cast<CMDIFrameWnd*>(pMainWnd);
    }
    // PostNcDestroy is called by hand because no window will ever send WM_NCDESTROY for this
    // object.
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) {
        PostNcDestroy();
        return FALSE;
    }
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(dwStyle | WS_CHILD);
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.hwndParent = pParentWnd->m_hWndMDIClient;
    cs.x = rect.left;
    cs.y = rect.top;
    // CW_USEDEFAULT in left or top is passed through as the default size as well. Otherwise width
    // and height come from the rect; for example, left 10 and right 410 give cx 400.
    cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    cs.cy = rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = pContext;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    MDICREATESTRUCT mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Maximise and visible are taken out of the creation style, so the client creates the child
    // hidden and in normal size; Create applies them itself afterwards.
    mcs.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = reinterpret_cast<LPARAM>(cs.lpCreateParams);
    // The hook attaches this object to the new window as its first messages arrive, so OnCreate
    // runs on it. The hook is removed right after the call, whether or not creation succeeded.
    AfxHookWindowCreate(this);
    HWND hWnd = reinterpret_cast<HWND>(
        ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    AfxUnhookWindowCreate();
    if (!hWnd)
        return FALSE;  // a failed WM_CREATE destroyed the window, and this object with it
    // Shown here, when asked for, so that the client takes it as one of its own first.
    if (cs.style & WS_VISIBLE) {
        // A new child opens maximised if asked to, or if the active child is already maximised, so
        // all children keep the same look.
        BOOL bMaximized = FALSE;
        pParentWnd->MDIGetActive(&bMaximized);
        ::ShowWindow(hWnd, (cs.style & WS_MAXIMIZE) || bMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        MDIActivate();
    }
    return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
    // The creation context travels in the MDI creation block.
    auto* pMcs = static_cast<MDICREATESTRUCT*>(lpcs->lpCreateParams);
    // Create stored the context in mcs.lParam. If the block is missing, OnCreateHelper gets a null
    // context.
    auto* pContext = pMcs ? reinterpret_cast<CCreateContext*>(pMcs->lParam) : nullptr;
    return OnCreateHelper(lpcs, pContext);
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    // Maximising or restoring the active child changes what the frame's title shows.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame && pFrame->MDIGetActive() == this)
        pFrame->OnUpdateFrameTitle(TRUE);
}

// The resource id serves as the help topic, the menu resource and the icon. The window class is
// registered with that icon.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    m_nIDMenuResource = nIDResource;
    CString title;
    // Without a template, the title stays empty.
    if (pContext && pContext->m_pNewDocTemplate)
        pContext->m_pNewDocTemplate->GetDocString(title, CDocTemplate::docName);
    HICON hIcon = corvale::gdi::LoadIconResource(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource), 0, 0, true);
    LPCTSTR lpszClass = AfxRegisterWndClass(kFrameOrViewClassStyle, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), hIcon);
    CMDIFrameWnd* pFrame = nullptr;
    // A parent that is not an MDI frame is dropped, and Create then falls back to the main window.
    if (pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        pFrame = static_cast<CMDIFrameWnd*>(pParentWnd);
    // Created hidden: InitialUpdateFrame shows and activates it once its views are ready.
    if (!Create(lpszClass, title, dwDefaultStyle & ~WS_VISIBLE, rectDefault, pFrame, pContext))
        return FALSE;
    // The document's menu and accelerators are the template's, shared by its children.
    if (pContext && pContext->m_pNewDocTemplate) {
        CDocTemplate* pTemplate = pContext->m_pNewDocTemplate;
        // The menu and the accelerators are handles borrowed from the template, not copies made
        // for this child.
        m_hMenuShared = pTemplate->m_hMenuShared;
        m_hAccelTable = pTemplate->m_hAccelTable;
    }
    return TRUE;
}

// Walks from the child to the client to the frame through the window parents. The answer is null
// when either parent is missing or the frame has no permanent CMDIFrameWnd object.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    HWND hClient = ::GetParent(m_hWnd);
    HWND hFrame = hClient ? ::GetParent(hClient) : nullptr;
    CWnd* pWnd = hFrame ? CWnd::FromHandlePermanent(hFrame) : nullptr;
    return pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) ? static_cast<CMDIFrameWnd*>(pWnd) : nullptr;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActive = pFrame ? pFrame->MDIGetActive(&bMaximized) : nullptr;
    // -1 asks the method to choose. A hidden child opens maximised only when another child is
    // already maximised, an iconic one is restored, and a visible normal one is just activated
    // without ShowWindow.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = bMaximized && pActive != this ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    MDIActivate();
    if (pFrame) {
        // The title and the client's menu are refreshed after activation, because the active child
        // decides both.
        pFrame->OnUpdateFrameTitle(TRUE);
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    // The client forgets the child and hands the activation on before it goes.
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::MDIDestroy() {
    HWND hClient = ::GetParent(m_hWnd);
    ::SendMessage(hClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIActivate() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIMaximize() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIRestore() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// A child's default processing must go through DefMDIChildProc so that the client handles its
// sizing, system menu and activation.
LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
    // A child has no menu bar: its accelerators are translated by the MDI frame.
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CMDIChildWnd::OnMDIActivate(WPARAM wParam, LPARAM lParam) {
    // Default runs first, so the client finishes the switch before the view and the menu are
    // updated.
    Default();
    HWND hActivated = reinterpret_cast<HWND>(lParam);
    HWND hDeactivated = reinterpret_cast<HWND>(wParam);
    // Both children involved receive the message: the one whose handle is in lParam is gaining
    // activation, and the other is losing it. The view is told only when activation actually moves
    // between two windows.
    bool bActivate = hActivated == m_hWnd;
    CView* pView = GetActiveView();
    if (pView && hActivated != hDeactivated)
        pView->OnActivateView(bActivate, pView, pView);
    // The activated child puts up its menu; the last one going puts back the frame's.
    if (bActivate || !hActivated)
        OnUpdateFrameMenu(bActivate, bActivate ? this : nullptr, nullptr);
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
    return 0;
}

// The menu chosen is the alternate menu, else the shared menu while active, else the frame's
// default. Nothing is sent when all of them are null. DrawMenuBar follows because WM_MDISETMENU
// changes the bar without repainting it.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd*, HMENU hMenuAlt) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame || !pFrame->m_hWndMDIClient)
        return;
    HMENU hMenu = hMenuAlt;
    if (bActive && !hMenu)
        hMenu = m_hMenuShared;
    if (!hMenu)
        hMenu = pFrame->m_hMenuDefault;
    if (!hMenu)
        return;
    ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                  reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenu)));
    ::DrawMenuBar(pFrame->m_hWnd);
}

// The frame's title is refreshed first. The child's caption is then set only when its text
// differs. With m_nWindow 2 and a document titled Report, the caption becomes Report:2.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(bAddToTitle);
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    // The child's caption is its document's title, numbered when it has several windows.
    CString text = m_strTitle;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument) {
        text = pDocument->GetTitle();
        if (m_nWindow > 0) {
            CString number;
            number.Format(":%d", m_nWindow);
            text += number;
        }
    }
    CString current;
    GetWindowText(current);
    if (current != text)
        SetWindowText(text);
}
