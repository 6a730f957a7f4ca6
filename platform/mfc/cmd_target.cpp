/*
 * Routes commands and update requests through static message-map tables. OnCmdMsg splits nCode
 * into a message and a notification code. It then walks this object's map and each base class's
 * map, asking FindMessageEntry for matching entries and calling each entry's thunk until one
 * accepts. CCmdUI carries one menu item or control through DoUpdate. DoUpdate offers
 * CN_UPDATE_COMMAND_UI to a target and, when no handler called Enable, enables the item only if a
 * command handler exists.
 */
#include "platform/mfc/cmd_target.h"

#include "platform/mfc/menu.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"
#include "platform/user/input.h"
#include "platform/user/window.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

namespace {

// Notification codes are 16 bits on the way in; the update code keeps its full value.
UINT CanonicalCode(UINT nCode) { return nCode == CN_UPDATE_COMMAND_UI ? nCode : LOWORD(nCode); }

}  // namespace

// Scans one table up to its null-thunk terminator and returns the first entry for nMsg whose code
// matches and whose id range holds nID, or null. Entries for registered messages are never matched
// here. Codes are compared by their low word, so a code packed with a message in its high word
// still matches; CN_UPDATE_COMMAND_UI is compared whole.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP_ENTRY* entries, UINT nMsg, UINT nCode, UINT nID) {
    for (const AFX_MSGMAP_ENTRY* e = entries; e->pfn; ++e) {
        if (e->pnRegistered || e->nMessage != nMsg)
            continue;
        if (CanonicalCode(e->nCode) == CanonicalCode(nCode) && nID >= e->nID && nID <= e->nLastID)
            return e;
    }
    return nullptr;
}

// nCode packs the message in its high word and the notification code in its low word. A high word
// of 0 means WM_COMMAND, so a plain CN_COMMAND or BN_CLICKED routes as a command. MAKELONG(code,
// WM_NOTIFY) routes to ON_NOTIFY entries.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    UINT code = static_cast<UINT>(nCode);
    UINT nMsg = WM_COMMAND;
    if (code != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(code);
        code = LOWORD(code);
        if (nMsg == 0)
            nMsg = WM_COMMAND;
    }
    // The update code of a reflected command keeps its full value too.
    if (nMsg == WM_COMMAND + WM_REFLECT_BASE && code == 0xFFFF)
        code = CN_UPDATE_COMMAND_UI;
    // Derived maps are searched first, so a class's own entry is tried before its base's;
    // CCmdTarget's map has no base and ends the walk.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // An "_EX" handler that declines leaves the message to the entries after it,
        // in this map and in the base classes' maps.
        for (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(map->lpEntries, nMsg, code, nID); e;
             e = FindMessageEntry(e + 1, nMsg, code, nID)) {
            // A query stops at the first matching entry and calls nothing; DoUpdate relies on this
            // to learn whether a command has a handler.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pfn = e->pfn;
                return TRUE;
            }
            AFX_MSGCALL call;
            call.nID = nID;
            call.nCode = code;
            call.pExtra = pExtra;
            // A thunk returns FALSE only for an _EX handler that declined; the search then moves
            // on to the next entry.
            if (e->pfn(this, call))
                return TRUE;
        }
        if (!map->pfnGetBaseMap)
            break;
    }
    // Reached when no entry matched or every matching handler declined.
    return FALSE;
}

// Each forwards to the application's DoWaitCursor with 1, -1 or 0; with no application object they
// do nothing.
void CCmdTarget::BeginWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(1) : void(); }
void CCmdTarget::EndWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(-1) : void(); }
void CCmdTarget::RestoreWaitCursor() { AfxGetApp() ? AfxGetApp()->DoWaitCursor(0) : void(); }

CCmdUI::CCmdUI()
    : m_nID(0),
      m_nIndex(0),
      m_pMenu(nullptr),
      m_pSubMenu(nullptr),
      m_pParentMenu(nullptr),
      m_pOther(nullptr),
      m_bEnableChanged(FALSE),
      m_bContinueRouting(FALSE),
      m_nIndexMax(0) {}

void CCmdUI::Enable(BOOL bOn) {
    // A menu item is changed by position, and an item that opens a submenu is left as it is.
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther) {
        // Disabling the control that has the focus would strand the keyboard: move on first.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
            HWND parent = ::GetParent(m_pOther->m_hWnd);
            ::SendMessage(parent, WM_NEXTDLGCTL, 0, FALSE);
        }
        m_pOther->EnableWindow(bOn);
    }
    // Set even when nothing was changed, so that DoUpdate sees that a handler answered.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther) {
        constexpr UINT kButtonSetCheck = 0x00F1;
        // Only a control that reports itself a button receives the check message.
        if (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)
            m_pOther->SendMessage(kButtonSetCheck, static_cast<WPARAM>(nCheck));
    }
}

void CCmdUI::SetRadio(BOOL bOn) {
    // For a plain menu item, the radio form puts a bullet on that one item; in every other case
    // the call falls back to SetCheck.
    if (m_pMenu && !m_pSubMenu) {
        if (bOn)
            m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
        return;
    }
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        // Type bits that cannot stand beside MF_STRING are dropped; the item's other state flags
        // are passed back unchanged.
        state &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | MF_HILITE);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    } else if (m_pOther) {
        CString current;
        m_pOther->GetWindowText(current);
        // Setting the same text would only make the control flicker.
        if (current != lpszText)
            m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    // Id 0 and ids whose low word is 0xFFFF are not updated and count as handled.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    // Cleared before the handler runs, so only a call to Enable during this update counts.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    // System commands keep their state: they are the system's, not the program's.
    if (bDisableIfNoHndler && !m_bEnableChanged && m_nID < 0xF000) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        // Asked with handler info, OnCmdMsg only reports whether a CN_COMMAND handler exists, and
        // the item is enabled exactly when one does.
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}
