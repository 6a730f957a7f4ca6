#include "platform/mfc/frame.h"
#include "platform/mfc/frame_activation.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/gdi/icon.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/doc_template.h"
#include "platform/mfc/document.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/rebar.h"
#include "platform/mfc/view.h"
#include "platform/mfc/doc_manager.h"
#include "platform/mfc/win_app.h"
#include "platform/user/input.h"
#include "platform/user/keyboard.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"
#if __has_include("platform/user/accelerator.h")
#include "platform/user/accelerator.h"
#endif

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_ERASEBKGND()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SIZEPARENT, &CFrameWnd::OnSizeParent)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_REBAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CFrameWnd::OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CFrameWnd::OnToolTipText)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_hMenuDefault(nullptr),
      m_hAccelTable(nullptr),
      m_bAutoMenuEnable(TRUE),
      m_nWindow(-1),
      m_nIDHelp(0),
      m_dwPromptContext(0),
      m_nIdleFlags(0),
      m_pFloatingFrameClass(nullptr),
      m_rectBorder(0, 0, 0, 0),
      m_bInRecalcLayout(FALSE),
      m_nIDTracking(0),
      m_nIDLastMessage(0),
      m_pViewActive(nullptr),
      m_nIDMenuResource(0) {}

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(kFrameOrViewClassStyle, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    // The document's name goes into the title: the caption itself comes from the frame.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        CMenu menu;
        if (menu.LoadMenu(lpszMenuName))
            hMenu = menu.Detach();
    }
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, SpanOf(rect.left, rect.right),
                  SpanOf(rect.top, rect.bottom), pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, hMenu, pContext)) {
        if (hMenu) {
            CMenu menu;
            menu.Attach(hMenu);
        }
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    m_nIDMenuResource = nIDResource;
    // The title is the first field of the resource's string.
    CString strFullString;
    if (strFullString.LoadString(nIDResource)) {
        int newline = strFullString.Find('\n');
        m_strTitle = newline == -1 ? strFullString : strFullString.Left(newline);
    } else if (pContext && pContext->m_pNewDocTemplate) {
        // The template holds the same string when it was given one of its own.
        pContext->m_pNewDocTemplate->GetDocString(m_strTitle, CDocTemplate::windowTitle);
    }
    HICON hIcon = corvale::gdi::LoadIconResource(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource), 0, 0, true);
    LPCTSTR lpszClass = AfxRegisterWndClass(kFrameOrViewClassStyle, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), hIcon);
    CString title = m_strTitle;
    if (!Create(lpszClass, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0, pContext))
        return FALSE;
    m_hMenuDefault = GetMenuHandle();
#if __has_include("platform/user/accelerator.h")
    if (!m_hAccelTable)
        m_hAccelTable = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
#endif
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    return OnCreateHelper(lpcs, pContext);
}

BOOL CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Bars made later still lay out before the first show; the status line says the
    // idle text once it exists.
    DelayRecalcLayout();
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass) {
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST))
            return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = static_cast<CWnd*>(pObject);
    if (!pView)
        return nullptr;
    // Views have no border of their own inside a frame; they fill the client area.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
        return nullptr;  // the view deletes itself when its window fails
    }
    return pView;
}

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld)
        return;
    m_pViewActive = nullptr;
    if (pViewOld && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringWindowToTop();
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* pView = nullptr;
    if (!GetActiveView()) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = static_cast<CView*>(pWnd);
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        // Views are told first, then the frame shows.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView)
            pView->OnActivateView(TRUE, pView, pView);
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        if (pApp && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1;  // only the first frame takes the program's show command
        }
        ActivateFrame(nCmdShow);
        if (pView)
            pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::RecalcLayout(BOOL bNotify) {
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    (void)bNotify;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify) { m_nIdleFlags |= (idleLayout | (bNotify ? idleNotify : 0)); }

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
    CString text;
    if (GetStyle() & FWS_PREFIXTITLE) {
        // "<document> - <application>"
        if (lpszDocName && *lpszDocName) {
            text = lpszDocName;
            if (m_nWindow > 0) {
                CString number;
                number.Format(":%d", m_nWindow);
                text += number;
            }
            text += " - ";
        }
        text += m_strTitle;
    } else {
        text = m_strTitle;
        if (lpszDocName && *lpszDocName) {
            text += " - ";
            text += lpszDocName;
            if (m_nWindow > 0) {
                CString number;
                number.Format(":%d", m_nWindow);
                text += number;
            }
        }
    }
    CString current;
    GetWindowText(current);
    if (current != text)
        SetWindowText(text);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    if (!hMenuAlt)
        hMenuAlt = m_hMenuDefault;
    if (hMenuAlt && GetMenuHandle() != hMenuAlt) {
        CMenu* pMenu = CMenu::FromHandle(hMenuAlt);
        SetMenu(pMenu);
    }
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID); }

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    // The prompt is the part of the command's string before its "\n" (the tip follows).
    rMessage.Empty();
    CString full;
    if (full.LoadString(nID)) {
        int newline = full.Find('\n');
        rMessage = newline == -1 ? full : full.Left(newline);
    }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    UINT nIDLast = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<UINT>(wParam);
    CWnd* pMessageBar = GetMessageBar();
    if (pMessageBar) {
        CString text;
        if (lParam) {
            text = reinterpret_cast<LPCTSTR>(lParam);
        } else if (wParam) {
            // The idle message is the framework's "Ready" unless the program has its own.
            if (wParam == AFX_IDS_IDLEMESSAGE)
                text = AfxLoadFrameworkString(AFX_IDS_IDLEMESSAGE);
            else
                GetMessageString(static_cast<UINT>(wParam), text);
        }
        pMessageBar->SetWindowText(text);
    }
    m_nIDLastMessage = static_cast<UINT>(wParam);
    m_nIDTracking = static_cast<UINT>(wParam);
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
    if (wParam)
        return OnSetMessageString(wParam, lParam);
    return OnSetMessageString(AFX_IDS_IDLEMESSAGE, 0);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    // The status line prompts for the item under the mouse; "Ready" when the menu closes.
    if (nFlags == 0xFFFF && hSysMenu == nullptr) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = 0;
    } else if (nItemID >= 0xF000 && nItemID < 0xF1F0) {
        m_nIDTracking = 0;
    } else {
        m_nIDTracking = nItemID;
        SendMessage(WM_SETMESSAGESTRING, nItemID);
    }
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho) {
    CWnd::OnEnterIdle(nWhy, pWho);
}

void CFrameWnd::UpdateMenuItems(CMenu* pPopupMenu, BOOL bDisableIfNoHndler) {
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    int count = pPopupMenu->GetMenuItemCount();
    state.m_nIndexMax = count < 0 ? 0 : static_cast<UINT>(count);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue;  // a separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A submenu: its first command decides whether the whole popup is usable.
            state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
                state.m_nID == static_cast<UINT>(-1))
                continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, bDisableIfNoHndler && state.m_nID < 0xF000);
        }
        // An update that added or removed items moves the walk along.
        int newCount = pPopupMenu->GetMenuItemCount();
        if (newCount >= 0 && static_cast<UINT>(newCount) < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - static_cast<UINT>(newCount));
            while (state.m_nIndex < static_cast<UINT>(newCount) &&
                   pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = newCount < 0 ? 0 : static_cast<UINT>(newCount);
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pPopupMenu)
        return;
    UpdateMenuItems(pPopupMenu, m_bAutoMenuEnable);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    if (m_nIdleFlags & idleLayout) {
        RecalcLayout(m_nIdleFlags & idleNotify);
        UpdateWindow();
    }
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    m_nIdleFlags = 0;
    // A prompt left over from a command chosen gives way to the idle text.
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
    // The menu bar's commands show their state without the menu being opened.
    HMENU hMenu = GetMenuHandle();
    if (hMenu) {
        CMenu* pMenuBar = CMenu::FromHandle(hMenu);
        int count = pMenuBar->GetMenuItemCount();
        for (int i = 0; i < count; ++i) {
            CMenu* pPopup = pMenuBar->GetSubMenu(i);
            if (pPopup)
                UpdateMenuItems(pPopup, m_bAutoMenuEnable);
        }
    }
    return 0;
}

LRESULT CFrameWnd::OnSizeParent(WPARAM, LPARAM) { return 0; }

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view (which passes on to its document) goes first.
    CView* pView = GetActiveView();
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    UINT nID = LOWORD(wParam);
    // Commands from a menu or accelerator clear the prompt on the status line.
    if (!hWndCtrl && nID != 0)
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
#if __has_include("platform/user/accelerator.h")
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
#endif
    return FALSE;
}

void CFrameWnd::OnClose() {
    CDocument* pDocument = GetActiveDocument();
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;  // the user kept it open
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // The main window closing ends the program: every document is asked first.
        if (!pDocument && !pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        if (!pApp->m_pMainWnd)
            return;  // the documents took their frames, this one included
    }
    if (pDocument && pDocument->m_bAutoDelete) {
        // The last frame of a document closes the document with it.
        bool otherFrame = false;
        POSITION pos = pDocument->GetFirstViewPosition();
        while (pos) {
            CView* pView = pDocument->GetNextView(pos);
            if (pView->GetParentFrame() != this) {
                otherFrame = true;
                break;
            }
        }
        if (!otherFrame) {
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    // The bars go with the frame; the list must not point at them afterwards.
    m_listControlBars.RemoveAll();
    if (m_hMenuDefault && GetMenuHandle() != m_hMenuDefault) {
        CMenu menu;
        menu.Attach(m_hMenuDefault);
    }
    m_hMenuDefault = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::DestroyWindow() {
    // The floating frames this frame owns go first, each with its bars.
    struct Search {
        HWND owner;
        std::vector<HWND> found;
    } search{m_hWnd, {}};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
            if (::GetWindow(hWnd, GW_OWNER) == pSearch->owner && pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
                pSearch->found.push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    for (HWND hMiniFrame : search.found)
        if (::IsWindow(hMiniFrame))
            ::DestroyWindow(hMiniFrame);
    return CWnd::DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CView* pActiveView = GetActiveView();
    if (!pActiveView && GetActiveFrame())
        pActiveView = GetActiveFrame()->GetActiveView();
    if (!pActiveView)
        return;
    // Coming back, the keyboard returns to the view, which gives it to the control that
    // had it when the frame was left; leaving, the view notes that control.
    if (nState != WA_INACTIVE && !bMinimized)
        pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    pActiveView->OnActivateFrame(nState, this);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    // A view covers the client area; erasing under it would only flicker.
    if (m_pViewActive)
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* pBar) { m_listControlBars.AddTail(pBar); }

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    POSITION pos = m_listControlBars.Find(pBar);
    if (pos)
        m_listControlBars.RemoveAt(pos);
}

namespace {

// A bar held in a rebar's band shows and hides with its band, and the rebar takes the
// band's room or gives it back.
void ShowBandOf(CControlBar* pBar, BOOL bShow) {
    CWnd* pParent = pBar->GetParent();
    if (!pParent || !pParent->IsKindOf(RUNTIME_CLASS(CReBar)))
        return;
    const UINT bands = static_cast<UINT>(pParent->SendMessage(RB_GETBANDCOUNT));
    for (UINT i = 0; i < bands; ++i) {
        REBARBANDINFO band{};
        band.cbSize = sizeof band;
        band.fMask = RBBIM_CHILD;
        if (pParent->SendMessage(RB_GETBANDINFO, i, reinterpret_cast<LPARAM>(&band)) &&
            band.hwndChild == pBar->m_hWnd)
            pParent->SendMessage(RB_SHOWBAND, i, bShow);
    }
}

}  // namespace

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
    ShowBandOf(pBar, bShow);
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                           (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    if (pBar->IsFloating() && pBar->m_pDockBar) {
        // A floating bar's frame shows while it holds a visible bar.
        CWnd* pMiniFrame = pBar->m_pDockBar->GetParent();
        auto* pDock = static_cast<CDockBar*>(pBar->m_pDockBar);
        if (pMiniFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
            static_cast<CMiniDockFrameWnd*>(pMiniFrame)->RecalcLayout();
        pMiniFrame->ShowWindow(pDock->GetDockedVisibleCount() > 0 ? SW_SHOWNA : SW_HIDE);
        return;
    }
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* pBar = GetControlBar(nID);
    if (!pBar)
        return FALSE;
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar) {
        pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
        return;
    }
    pCmdUI->ContinueRouting();
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    int key = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    pCmdUI->Enable(::GetKeyState(key) & 1);
}

BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    bool wide = pNMHDR->code == TTN_NEEDTEXTW;
    auto* pTextA = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    auto* pTextW = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
    UINT uFlags = wide ? pTextW->uFlags : pTextA->uFlags;
    UINT_PTR nID = pNMHDR->idFrom;
    if (uFlags & TTF_IDISHWND)
        nID = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(nID)));
    CString tip;
    CString full;
    // Id 0 is a separator's, and ids above 0xFFFF name no string.
    if (nID != 0 && nID <= 0xFFFF && full.LoadString(static_cast<UINT>(nID))) {
        int newline = full.Find('\n');
        if (newline != -1)
            tip = full.Mid(newline + 1);
    }
    // The answer goes into the notification's own buffer, cut to fit.
    if (wide) {
        int needed = ::MultiByteToWideChar(CP_ACP, 0, tip, -1, nullptr, 0);
        std::vector<WCHAR> converted(static_cast<size_t>(std::max(needed, 1)), 0);
        ::MultiByteToWideChar(CP_ACP, 0, tip, -1, converted.data(), needed);
        size_t n = std::min<size_t>(std::char_traits<WCHAR>::length(converted.data()), kToolTipTextBuffer - 1);
        std::memcpy(pTextW->szText, converted.data(), n * sizeof(WCHAR));
        pTextW->szText[n] = 0;
        pTextW->lpszText = pTextW->szText;
    } else {
        int n = std::min(tip.GetLength(), kToolTipTextBuffer - 1);
        std::memcpy(pTextA->szText, tip.GetString(), static_cast<size_t>(n));
        pTextA->szText[n] = '\0';
        pTextA->lpszText = pTextA->szText;
    }
    *pResult = 0;
    return TRUE;
}

namespace corvale::mfc {

namespace {

// Whether a window that becomes active leaves the frame owning it looking active: a
// floating frame that keeps in step with its owner, or a popup without a caption (a
// drop-down or a picker). A dialog box with a caption takes the activation for itself.
bool KeepsOwnerActive(HWND hWnd) {
    if (::SendMessage(hWnd, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0)
        return true;
    const LONG style = ::GetWindowLong(hWnd, GWL_STYLE);
    return (style & WS_POPUP) != 0 && (style & WS_CAPTION) != WS_CAPTION;
}

} // namespace

bool BeforeFrameMessage(CWnd* pWnd, UINT message, WPARAM& wParam, LRESULT* pResult) {
    if (message == WM_FLOATSTATUS && (wParam & FS_SYNCACTIVE) &&
        pWnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) {
        *pResult = (pWnd->GetStyle() & MFS_SYNCACTIVE) != 0;
        return true;
    }
    if (message == WM_NCACTIVATE && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        if (pWnd->m_nFlags & kFrameStaysActive)
            wParam = TRUE;
        if (!pWnd->IsWindowEnabled())
            wParam = FALSE;
    }
    return false;
}

void AfterFrameMessage(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_ACTIVATE || !::IsWindow(pWnd->m_hWnd) || !pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ||
        (pWnd->GetStyle() & WS_CHILD))
        return;
    // The frame at the top of this window's owners is active while it, or one of its
    // windows that keeps it active, is the active window.
    CWnd* pTop = pWnd->GetTopLevelOwner();
    if (pTop == nullptr || !pTop->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return;
    const HWND hActive = LOWORD(wParam) == WA_INACTIVE ? reinterpret_cast<HWND>(lParam) : pWnd->m_hWnd;
    BOOL bStay = FALSE;
    if (hActive != nullptr && ::IsWindow(hActive))
        bStay = hActive == pTop->m_hWnd ||
                (CWnd::FromHandle(hActive)->GetTopLevelOwner() == pTop && KeepsOwnerActive(hActive));
    if (bStay)
        pTop->m_nFlags |= kFrameStaysActive;
    else
        pTop->m_nFlags &= ~kFrameStaysActive;
    // The caption was told of the change before the activation: tell it the outcome.
    if (pTop != pWnd || LOWORD(wParam) == WA_INACTIVE)
        pTop->SendMessage(WM_NCACTIVATE, bStay);
}

} // namespace corvale::mfc
