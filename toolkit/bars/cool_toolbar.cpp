/*
 * Implements a toolbar on the common toolbar control, keeping two copies of the buttons in step:
 * the control's, read through DefWindowProc, and CToolBar's array (m_pData, m_nCount). CMFCToolBar
 * forces top alignment and reports style changes. COXCoolToolBar does layout and row wrapping, and
 * draws borders, gripper, icon and skin in the non-client area. It lets a docked bar be dragged
 * onto size dock bars or floated, and in customise mode takes command records dropped from the
 * drag format into a toolbar or a menu bar's menu. The common controls' version is read once per
 * process and picks old or new behaviour. Position changes set m_nPendingUpdates, which the idle
 * update acts on.
 */
#include "toolkit/bars/cool_toolbar.h"

#include <algorithm>
#include <map>
#include <vector>

#include "controls/pickers/ox_bitmap_button.h"
#include "toolkit/bars/command_drag.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/bars/size_dock_bar.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skinned_app.h"

// ---- CMFCToolBar ----

IMPLEMENT_DYNAMIC(CMFCToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CMFCToolBar, CToolBar)
END_MESSAGE_MAP()

BOOL CMFCToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
    // Whatever side was asked for, the bar is created aligned to the top.
    dwStyle &= ~static_cast<DWORD>(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM);
    dwStyle |= CBRS_ALIGN_TOP;
    return CToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID);
}

void CMFCToolBar::SetBarStyle(DWORD dwStyle) {
    // Tooltips follow CBRS_TOOLTIPS on every call, but OnBarStyleChange runs only when the style
    // really changes.
    EnableToolTips((dwStyle & CBRS_TOOLTIPS) != 0);
    const DWORD dwOldStyle = m_dwStyle;
    m_dwStyle = dwStyle;
    if (dwOldStyle != dwStyle)
        OnBarStyleChange(dwOldStyle, dwStyle);
}

// ---- the common-controls version ----

namespace {

// One cache for every bar in the process, filled on first use.
DWORD g_dwComCtlVersion = 0;
bool g_bComCtlVersionRead = false;

BOOL IsWindowsNT() {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // True for the NT platform from version 4 on.
    return ::GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 4;
}

// Evaluated once, when the module's statics are initialised.
const BOOL g_bWindowsNT = IsWindowsNT();

// Put in every slot of m_colors by the constructor to mean that no colour was chosen.
constexpr COLORREF kColorNotSet = 0xFF000000;
// The strip a gripper takes at the start of a docked bar.
constexpr int kGripperSpace = 8;
// An icon at the head of a bar stands this far in, or only kIconNearInset when the
// bar is away from the frame's edge or floats.
constexpr int kIconEdgeInset = 10;
constexpr int kIconNearInset = 3;

}  // namespace

HRESULT COXCoolToolBar::GetComCtlVersion(LPDWORD pdwMajor, LPDWORD pdwMinor) {
    if (pdwMajor == nullptr || pdwMinor == nullptr)
        return E_INVALIDARG;
    // A module already loaded is used as it is; else it is loaded for the question only.
    HMODULE hModule = ::GetModuleHandle("comctl32.dll");
    // bLoaded is true only when this call had to load the module itself, and only then is it freed
    // at the end.
    const bool bLoaded = hModule == nullptr;
    if (bLoaded)
        hModule = ::LoadLibrary("comctl32.dll");
    if (hModule == nullptr)
        return E_FAIL;
    HRESULT hr = S_OK;
    auto pGetVersion = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(hModule, "DllGetVersion"));
    // Without DllGetVersion the version counts as 4.0, and the call still succeeds.
    if (pGetVersion == nullptr) {
        *pdwMajor = 4;
        *pdwMinor = 0;
    } else {
        DLLVERSIONINFO info{};
        info.cbSize = kDllVersionInfoSize;
        hr = pGetVersion(&info);
        if (SUCCEEDED(hr)) {
            *pdwMajor = info.dwMajorVersion;
            *pdwMinor = info.dwMinorVersion;
        } else {
            // A failed version query returns E_FAIL and leaves both outputs untouched.
            hr = E_FAIL;
        }
    }
    if (bLoaded)
        ::FreeLibrary(hModule);
    return hr;
}

// The major version goes in the high word and the minor in the low one. Example: 5.81 gives
// MAKELONG(81, 5) = 0x00050051, and a failed query gives 4.0, which is 0x00040000.
DWORD COXCoolToolBar::GetComCtlVersionNumber() {
    if (!g_bComCtlVersionRead) {
        DWORD dwMajor = 4;
        DWORD dwMinor = 0;
        if (FAILED(GetComCtlVersion(&dwMajor, &dwMinor))) {
            dwMajor = 4;
            dwMinor = 0;
        }
        g_dwComCtlVersion = MAKELONG(dwMinor, dwMajor);
        g_bComCtlVersionRead = true;
    }
    return g_dwComCtlVersion;
}

void COXCoolToolBar::RefreshComCtlVersion() {
    // Forces the next query to read the DLL again, and reads it at once.
    g_bComCtlVersionRead = false;
    GetComCtlVersionNumber();
}

// ---- COXCoolToolBarCmdUI ----

void COXCoolToolBarCmdUI::SetState(BYTE nState) {
    // The button is read and set through the control itself, by index then by command id, and the
    // state is set only when it changes. CToolBar's copy of the button is then brought in line.
    auto* pBar = static_cast<COXCoolToolBar*>(m_pOther);
    TBBUTTON button{};
    pBar->DefWindowProc(TB_GETBUTTON, m_nIndex, reinterpret_cast<LPARAM>(&button));
    if (button.fsState == nState)
        return;
    pBar->DefWindowProc(TB_SETSTATE, static_cast<WPARAM>(button.idCommand), MAKELONG(nState, 0));
    pBar->SyncButtonStyleFromControl(static_cast<int>(m_nIndex));
}

void COXCoolToolBarCmdUI::Enable(BOOL bOn) {
    // Setting m_bEnableChanged tells DoUpdate that a handler ruled on enabling, so the button is
    // not disabled for lack of one.
    m_bEnableChanged = TRUE;
    auto* pBar = static_cast<COXCoolToolBar*>(m_pOther);
    TBBUTTON button{};
    pBar->DefWindowProc(TB_GETBUTTON, m_nIndex, reinterpret_cast<LPARAM>(&button));
    BYTE nState = button.fsState;
    if (bOn)
        nState |= TBSTATE_ENABLED;
    else
        nState &= static_cast<BYTE>(~TBSTATE_ENABLED);
    SetState(nState);
}

void COXCoolToolBarCmdUI::SetCheck(int nCheck) {
    auto* pBar = static_cast<COXCoolToolBar*>(m_pOther);
    TBBUTTON button{};
    pBar->DefWindowProc(TB_GETBUTTON, m_nIndex, reinterpret_cast<LPARAM>(&button));
    // Both check bits are cleared first: 1 gives checked, 2 indeterminate, and any other value
    // neither.
    BYTE nState = button.fsState & static_cast<BYTE>(~(TBSTATE_CHECKED | TBSTATE_INDETERMINATE));
    if (nCheck == 1)
        nState |= TBSTATE_CHECKED;
    else if (nCheck == 2)
        nState |= TBSTATE_INDETERMINATE;
    SetState(nState);
}

// ---- COXCoolToolBar ----

IMPLEMENT_DYNAMIC(COXCoolToolBar, CMFCToolBar)

BEGIN_MESSAGE_MAP(COXCoolToolBar, CMFCToolBar)
    ON_MESSAGE(WM_NCCREATE, &COXCoolToolBar::OnNcCreateMsg)
    ON_MESSAGE(WM_NCPAINT, &COXCoolToolBar::OnNcPaintMsg)
    ON_MESSAGE(WM_PAINT, &COXCoolToolBar::OnPaintMsg)
    ON_MESSAGE(WM_ERASEBKGND, &COXCoolToolBar::OnEraseBkgndMsg)
    ON_MESSAGE(WM_NCCALCSIZE, &COXCoolToolBar::OnNcCalcSizeMsg)
    ON_MESSAGE(WM_WINDOWPOSCHANGING, &COXCoolToolBar::OnWindowPosChangingMsg)
    ON_MESSAGE(WM_WINDOWPOSCHANGED, &COXCoolToolBar::OnWindowPosChangedMsg)
    ON_MESSAGE(WM_SETTINGCHANGE, &COXCoolToolBar::OnSettingChangeMsg)
    ON_MESSAGE(WM_LBUTTONDOWN, &COXCoolToolBar::OnLButtonDownMsg)
    ON_MESSAGE(WM_LBUTTONUP, &COXCoolToolBar::OnLButtonUpMsg)
    ON_MESSAGE(WM_MBUTTONDOWN, &COXCoolToolBar::OnOtherButtonDownMsg)
    ON_MESSAGE(WM_RBUTTONDOWN, &COXCoolToolBar::OnOtherButtonDownMsg)
    ON_MESSAGE(WM_RBUTTONUP, &COXCoolToolBar::OnRButtonUpMsg)
    ON_MESSAGE(WM_MOUSEMOVE, &COXCoolToolBar::OnMouseMoveMsg)
    ON_MESSAGE(WM_LBUTTONDBLCLK, &COXCoolToolBar::OnLButtonDblClkMsg)
    ON_MESSAGE(TB_INSERTBUTTON, &COXCoolToolBar::OnInsertButton)
    ON_MESSAGE(TB_DELETEBUTTON, &COXCoolToolBar::OnDeleteButton)
    ON_MESSAGE(TB_MOVEBUTTON, &COXCoolToolBar::OnMoveButton)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &COXCoolToolBar::OnIdleUpdateCmdUIMsg)
    ON_NOTIFY_REFLECT_EX(TBN_BEGINDRAG, &COXCoolToolBar::OnTbnBeginDrag)
    ON_NOTIFY_REFLECT_EX(TBN_ENDDRAG, &COXCoolToolBar::OnTbnEndDrag)
    ON_NOTIFY_REFLECT_EX(TBN_QUERYINSERT, &COXCoolToolBar::OnTbnQueryInsert)
    ON_NOTIFY_REFLECT_EX(TBN_QUERYDELETE, &COXCoolToolBar::OnTbnQueryDelete)
    ON_NOTIFY_REFLECT_EX(TBN_TOOLBARCHANGE, &COXCoolToolBar::OnTbnToolBarChange)
    ON_NOTIFY_REFLECT_EX(TBN_GETBUTTONINFO, &COXCoolToolBar::OnTbnGetButtonInfo)
    ON_MESSAGE(SHBDTM_DRAGENTER, &COXCoolToolBar::OnDragEnterMsg)
    ON_MESSAGE(SHBDTM_DRAGLEAVE, &COXCoolToolBar::OnDragLeaveMsg)
    ON_MESSAGE(SHBDTM_DRAGOVER, &COXCoolToolBar::OnDragOverMsg)
    ON_MESSAGE(SHBDTM_DROP, &COXCoolToolBar::OnDropMsg)
    ON_COMMAND_RANGE(ID_OXCUSTTB_DELETE, ID_OXCUSTTB_SEPARATOR_AFTER, &COXCoolToolBar::OnCustomizeCommand)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &COXCoolToolBar::OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, &COXCoolToolBar::OnTbnDropDown)
END_MESSAGE_MAP()

COXCoolToolBar::COXCoolToolBar() : m_nDropDownArrowWidth(ArrowGlyphWidth()), m_bWindowsNT(g_bWindowsNT) {
    std::fill(std::begin(m_colors), std::end(m_colors), kColorNotSet);
    // Each cache's hash table starts with 17 buckets.
    m_mapBitmaps.InitHashTable(17);
    m_mapImageLists.InitHashTable(17);
    m_mapHiddenTexts.InitHashTable(17);
    m_mapCustomButtons.InitHashTable(17);
    // The version is cached before anything asks IsOldComCtl.
    GetComCtlVersionNumber();
}

COXCoolToolBar::~COXCoolToolBar() {
    // The cached bitmaps and image lists belong to the bar and are destroyed with it. The owned
    // skin is deleted and the drop target revoked.
    POSITION pos = m_mapBitmaps.GetStartPosition();
    while (pos != nullptr) {
        UINT nID = 0;
        HBITMAP hBitmap = nullptr;
        m_mapBitmaps.GetNextAssoc(pos, nID, hBitmap);
        ::DeleteObject(hBitmap);
    }
    pos = m_mapImageLists.GetStartPosition();
    while (pos != nullptr) {
        CString strName;
        HIMAGELIST hImageList = nullptr;
        m_mapImageLists.GetNextAssoc(pos, strName, hImageList);
        ImageList_Destroy(hImageList);
    }
    delete m_pOwnedSkin;
    m_mapBitmaps.RemoveAll();
    m_mapImageLists.RemoveAll();
    m_mapHiddenTexts.RemoveAll();
    m_mapCustomButtons.RemoveAll();
    m_dropTarget.Revoke();
}

int COXCoolToolBar::ArrowGlyphWidth() {
    // The width comes from a temporary bitmap button, so it follows that button's measuring.
    COXBitmapButton button;
    return button.GetArrowGlyphWidth();
}

BOOL COXCoolToolBar::ControlCreate(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The bar may be the first user of the common controls' bar classes.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    return CToolBar::Create(pParentWnd, dwStyle, nID);
}

BOOL COXCoolToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // The old control gets only the flat style. The new one also clips children, is transparent
    // and borderless, and draws drop-down arrows, except that in an MDI child window it is not
    // transparent.
    if (IsOldComCtl()) {
        if (!ControlCreate(pParentWnd, dwStyle, nID))
            return FALSE;
        ModifyStyle(0, TBSTYLE_FLAT);
    } else {
        if (!ControlCreate(pParentWnd, dwStyle | WS_CLIPCHILDREN, nID))
            return FALSE;
        ModifyStyle(0, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT);
        SetBorders(0, 0, 0, 0);
        SetToolBarExtendedStyle(GetToolBarExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
        m_bDropDownArrow = TRUE;
        if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
            ModifyStyle(TBSTYLE_TRANSPARENT, 0);
    }
    // The bar becomes a drop target as soon as it is created.
    GetDropTarget()->Register(this);
    static const char kEmptyString[2] = {'\0', '\0'};
    // TB_ADDSTRING reads a list of strings that ends at a double zero, so this adds one empty
    // string to the control's string pool.
    DefWindowProc(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kEmptyString));
    return TRUE;
}

void COXCoolToolBar::EnableDocking(DWORD dwDockStyle, DWORD dwExtra) {
    m_dwDockStyle = dwDockStyle;
    // The dock context is made only once; the owner defaults to the parent when none was set.
    if (m_pDockContext == nullptr)
        m_pDockContext = new CDockContext(this);
    if (m_hWndOwner == nullptr)
        SetOwner(GetParent());
    m_dwDockExtra = dwExtra;
}

void COXCoolToolBar::DockBarNextTo(CControlBar* pLeftOf) {
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == nullptr)
        return;
    // The layout is recalculated first, so that pLeftOf's window rectangle is current.
    pFrame->RecalcLayout(TRUE);
    if (pLeftOf == nullptr) {
        pFrame->DockControlBar(this);
        return;
    }
    CRect rect;
    pLeftOf->GetWindowRect(&rect);
    // A rectangle one pixel right of pLeftOf gives DockControlBar a place in pLeftOf's row, right
    // after it. The dock bar follows pLeftOf's alignment; with no alignment bit the id stays 0.
    rect.OffsetRect(1, 0);
    const DWORD dwStyle = pLeftOf->GetBarStyle();
    UINT nDockBarID = 0;
    if (dwStyle & CBRS_ALIGN_TOP)
        nDockBarID = AFX_IDW_DOCKBAR_TOP;
    else if (dwStyle & CBRS_ALIGN_BOTTOM)
        nDockBarID = AFX_IDW_DOCKBAR_BOTTOM;
    else if (dwStyle & CBRS_ALIGN_LEFT)
        nDockBarID = AFX_IDW_DOCKBAR_LEFT;
    else if (dwStyle & CBRS_ALIGN_RIGHT)
        nDockBarID = AFX_IDW_DOCKBAR_RIGHT;
    pFrame->DockControlBar(this, nDockBarID, &rect);
}

// ---- properties ----

DWORD COXCoolToolBar::GetToolBarStyle() const {
    // These queries give 0 while the bar has no window.
    return m_hWnd ? static_cast<DWORD>(::SendMessage(m_hWnd, TB_GETSTYLE, 0, 0)) : 0;
}

DWORD COXCoolToolBar::GetToolBarExtendedStyle() const {
    return m_hWnd ? static_cast<DWORD>(::SendMessage(m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0)) : 0;
}

void COXCoolToolBar::SetToolBarExtendedStyle(DWORD dwExStyle) {
    if (m_hWnd)
        ::SendMessage(m_hWnd, TB_SETEXTENDEDSTYLE, 0, dwExStyle);
}

void COXCoolToolBar::SetDropDownArrow(BOOL bDropDownArrow) {
    // The old control has no extended style, so only the flag is kept; IsDropDownArrow then reads
    // that flag.
    if (!IsOldComCtl()) {
        DWORD dwExStyle = GetToolBarExtendedStyle();
        if (bDropDownArrow)
            dwExStyle |= TBSTYLE_EX_DRAWDDARROWS;
        else
            dwExStyle &= ~static_cast<DWORD>(TBSTYLE_EX_DRAWDDARROWS);
        SetToolBarExtendedStyle(dwExStyle);
    }
    m_bDropDownArrow = bDropDownArrow;
}

BOOL COXCoolToolBar::IsDropDownArrow() const {
    if (IsOldComCtl())
        return m_bDropDownArrow;
    return (GetToolBarExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS) != 0;
}

BOOL COXCoolToolBar::SetIndent(int nIndent) {
    // The cached indent and widths change only when the control accepts the value.
    const BOOL bResult = static_cast<BOOL>(SendMessage(TB_SETINDENT, static_cast<WPARAM>(nIndent), 0));
    if (bResult)
        m_nIndent = nIndent;
    return bResult;
}

BOOL COXCoolToolBar::SetButtonsMinMaxWidth(int nMin, int nMax) {
    const BOOL bResult = static_cast<BOOL>(SendMessage(TB_SETBUTTONWIDTH, 0, MAKELONG(nMin, nMax)));
    if (bResult) {
        m_nMinButtonsWidth = nMin;
        m_nMaxButtonsWidth = nMax;
    }
    return bResult;
}

BOOL COXCoolToolBar::SetMaxTextRows(int nRows) {
    return static_cast<BOOL>(SendMessage(TB_SETMAXTEXTROWS, static_cast<WPARAM>(nRows), 0));
}

int COXCoolToolBar::GetTextRows() const {
    return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, TB_GETTEXTROWS, 0, 0)) : 0;
}

BOOL COXCoolToolBar::SetPadding(int cx, int cy) {
    // The control's own padding message: the number the old form sent reaches no
    // toolbar message at all.
    SendMessage(TB_SETPADDING, 0, MAKELONG(cx, cy));
    return TRUE;
}

void COXCoolToolBar::SetInsertMark(int nIndex, DWORD dwFlags) {
    // An index of -1 removes the mark, as the drag handlers do.
    TBINSERTMARK mark{nIndex, dwFlags};
    SendMessage(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
}

void COXCoolToolBar::UpdateSizes() {
    // The control's current button size goes to CToolBar with the image size kept, then the
    // control sizes itself again.
    const DWORD dwSize = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE, 0, 0));
    SetSizes(CSize(LOWORD(dwSize), HIWORD(dwSize)), m_sizeImage);
    SendMessage(TB_AUTOSIZE, 0, 0);
}

COXToolbarSkin* COXCoolToolBar::GetToolbarSkin() {
    return GetElementSkin<COXToolbarSkin, COXToolbarSkinClassic>(&COXSkin::GetToolbarSkin, m_pOwnedSkin);
}

// ---- button texts ----

CString COXCoolToolBar::StringPart(UINT nID, BOOL bAfterNewline, BOOL* pbFound) {
    // The string resource is split at its first newline. For "Open\nOpen file", FALSE gives "Open"
    // and TRUE "Open file". Without a newline, FALSE gives the whole string and TRUE gives an
    // empty one. An id of 0 is never looked up and counts as not found.
    CString strString;
    const BOOL bFound = nID != 0 && strString.LoadString(nID);
    if (pbFound)
        *pbFound = bFound;
    const int nNewline = strString.Find('\n');
    if (!bAfterNewline)
        return nNewline < 0 ? strString : strString.Left(nNewline);
    return nNewline < 0 ? CString() : strString.Mid(nNewline + 1);
}

void COXCoolToolBar::SetButtonTextFromID(UINT nFirstID, UINT nLastID, int nTextType) {
    // Text types: 0 the resource's first part, 1 its second, 2 the main menu's text up to a tab, 3
    // leave texts as they are, and 4 clear them. Any other value counts as 4.
    if (nTextType < 0 || nTextType > 4)
        nTextType = 4;
    m_nTextType = nTextType;
    if (nTextType == 3)
        return;
    CMenu* pMenu = nullptr;
    if (nTextType == 2 && AfxGetMainWnd() != nullptr)
        pMenu = AfxGetMainWnd()->GetMenu();
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
        TBBUTTON button{};
        DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        const UINT nID = static_cast<UINT>(button.idCommand);
        if (nID < nFirstID || nID > nLastID)
            continue;
        // A button the user set to show its image only keeps it so.
        CString strHidden;
        // Type 4 clears a text the user hid as well; the other types skip such buttons.
        if (nTextType != 4 && m_mapHiddenTexts.Lookup(nID, strHidden))
            continue;
        CString strText;
        switch (nTextType) {
        case 0: {
            BOOL bFound = FALSE;
            strText = StringPart(nID, FALSE, &bFound);
            // A button with no string resource keeps its present text under type 0.
            if (!bFound)
                continue;
            break;
        }
        case 1:
            strText = StringPart(nID, TRUE);
            break;
        case 2:
            if (pMenu != nullptr) {
                pMenu->GetMenuString(nID, strText, MF_BYCOMMAND);
                const int nTab = strText.Find('\t');
                if (nTab >= 0)
                    strText = strText.Left(nTab);
            }
            break;
        default:
            break;
        }
        CToolBar::SetButtonText(i, strText);
    }
}

CString COXCoolToolBar::GetButtonText(UINT nID) const {
    // Only the texts the bar holds back are returned; a shown text gives an empty string here.
    CString strText;
    m_mapHiddenTexts.Lookup(nID, strText);
    return strText;
}

// ---- redraw ----

void COXCoolToolBar::RedrawButton(int nIndex) {
    CRect rect;
    // A negative index or one the control rejects redraws nothing.
    if (nIndex >= 0 && SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rect)))
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void COXCoolToolBar::RedrawToolBar(BOOL bRecalcLayout, BOOL bFrameChanged) {
    // Nothing is done while the buttons are being rebuilt or before the window exists. Custom
    // buttons are updated even for a hidden bar.
    if (m_bRebuildingButtons || m_hWnd == nullptr)
        return;
    UpdateCustomButtons();
    if (!IsWindowVisible())
        return;
    if (bRecalcLayout) {
        // Set only while the frame lays the bars out again.
        m_bRecalcLayout = TRUE;
        if (CFrameWnd* pFrame = GetDockingFrame())
            pFrame->RecalcLayout(TRUE);
        m_bRecalcLayout = FALSE;
        const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < nCount; ++i) {
            CRect rect;
            DefWindowProc(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect));
            // Each button is painted at once, then removed from the update region so the next
            // paint does not draw it again.
            RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            if (CWnd* pWnd = GetCustomButtonWnd(i))
                pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
            ValidateRect(&rect);
        }
    } else if (!bFrameChanged) {
        // With no layout and no frame change, the whole window, frame and children are simply
        // invalidated.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return;
    }
    // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE again, so the gripper, icon and margins
    // are measured anew.
    if (bFrameChanged)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// ---- cached resources ----

HBITMAP COXCoolToolBar::GetBitmap(UINT nResourceID) {
    // Bitmaps are cached by resource id and owned by the bar, which deletes them in its
    // destructor. A failed load is not cached and is tried again next time.
    HBITMAP hBitmap = nullptr;
    if (m_mapBitmaps.Lookup(nResourceID, hBitmap))
        return hBitmap;
    hBitmap = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nResourceID));
    if (hBitmap != nullptr)
        m_mapBitmaps.SetAt(nResourceID, hBitmap);
    return hBitmap;
}

HIMAGELIST COXCoolToolBar::GetImageList(LPCTSTR lpszResource, int cx, COLORREF crMask, UINT nFlags, int nInitial,
                                        int nGrow) {
    // Names and ids share one key: an id is kept under its "#n" form.
    CString strKey;
    // Example: id 130 is kept under "#130", the same key as the name "#130", which LoadBitmap also
    // reads as that id.
    if (IS_INTRESOURCE(lpszResource))
        strKey.Format("#%u", static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszResource)));
    else
        strKey = lpszResource;
    HIMAGELIST hImageList = nullptr;
    if (m_mapImageLists.Lookup(strKey, hImageList))
        return hImageList;
    HBITMAP hBitmap = ::LoadBitmap(AfxGetResourceHandle(), lpszResource);
    if (hBitmap == nullptr)
        return nullptr;
    BITMAP bm{};
    ::GetObject(hBitmap, sizeof(bm), &bm);
    // The strip is cut into images cx wide and as tall as the bitmap.
    hImageList = ImageList_Create(cx, bm.bmHeight, nFlags, nInitial, nGrow);
    // When the images cannot be added, the list is destroyed and nothing is cached.
    if (hImageList != nullptr && ImageList_AddMasked(hImageList, hBitmap, crMask) == -1) {
        ImageList_Destroy(hImageList);
        hImageList = nullptr;
    }
    ::DeleteObject(hBitmap);
    if (hImageList != nullptr)
        m_mapImageLists.SetAt(strKey, hImageList);
    return hImageList;
}

COXSHBDropSource* COXCoolToolBar::GetDropSource() {
    // The owner is set again on every call, so the source always refers to this bar.
    m_dropSource.SetOwnerWnd(this);
    return &m_dropSource;
}

// ---- keeping the platform bar's copy of the buttons ----

namespace {

// The platform bar's record of a button, from the control: the style word keeps the
// state above the style, with enabled turned round.
void ReadButtonRecord(CWnd* pBar, int nIndex, UINT& nID, UINT& nStyle, int& iImage) {
    TBBUTTON button{};
    pBar->DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
    nID = static_cast<UINT>(button.idCommand);
    // The low byte is the control's style and the high byte its state with the enabled bit
    // flipped. An enabled button (state 0x04) gives 0 there, and a disabled one (state 0) gives
    // 0x0400.
    nStyle = button.fsStyle | (static_cast<UINT>(button.fsState ^ TBSTATE_ENABLED) << 8);
    iImage = button.iBitmap;
}

}  // namespace

void COXCoolToolBar::SyncButtonStyleFromControl(int nIndex) {
    // The index is checked against CToolBar's count, not the control's.
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    Button* pButton = ButtonAt(nIndex);
    ReadButtonRecord(this, nIndex, pButton->nID, pButton->nStyle, pButton->iImage);
}

void COXCoolToolBar::SyncButtonsFromControl() {
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    // At least one Button is allocated, even for an empty bar.
    auto* pButtons = new Button[static_cast<size_t>(std::max(nCount, 1))];
    for (int i = 0; i < nCount; ++i) {
        ReadButtonRecord(this, i, pButtons[i].nID, pButtons[i].nStyle, pButtons[i].iImage);
        if (!(pButtons[i].nStyle & TBSTYLE_SEP)) {
            TBBUTTONINFO info{};
            char szText[256] = {};
            info.cbSize = sizeof(info);
            info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
            info.pszText = szText;
            // Texts are read into 256 bytes, so longer ones are cut.
            info.cchText = static_cast<int>(sizeof(szText));
            DefWindowProc(TB_GETBUTTONINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
            pButtons[i].strText = szText;
        }
    }
    // CToolBar's array is replaced whole; m_pData is untyped, hence the cast before delete[].
    delete[] static_cast<Button*>(m_pData);
    m_pData = pButtons;
    m_nCount = nCount;
}

// ---- layout ----

int COXCoolToolBar::ButtonExtent(const TBBUTTON& button, int nIndex) {
    // Hidden buttons take no room, and a separator's width is kept in iBitmap. An autosized button
    // takes the width the control gave it. Others take the common button width, plus the arrow for
    // a drop-down button when arrows are on, except on a flat bar of the old control. With the old
    // control the arrow width is measured again each time.
    if (button.fsState & TBSTATE_HIDDEN)
        return 0;
    if (button.fsStyle & TBSTYLE_SEP)
        return button.iBitmap;
    if (button.fsStyle & TBSTYLE_AUTOSIZE) {
        CRect rect;
        DefWindowProc(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rect));
        return rect.Width();
    }
    int cx = m_sizeButton.cx;
    if ((button.fsStyle & TBSTYLE_DROPDOWN) && IsDropDownArrow()) {
        const BOOL bOld = IsOldComCtl();
        const BOOL bFlat = IsFlat();
        // A flat bar of the old controls counts the arrow itself.
        if (!(bFlat && bOld)) {
            if (bOld)
                m_nDropDownArrowWidth = ArrowGlyphWidth();
            cx += m_nDropDownArrowWidth;
        }
    }
    return cx;
}

CSize COXCoolToolBar::CalcSize(TBBUTTON* pData, int nCount) {
    // A separator that ends a row adds two thirds of its width as height, except on a flat bar of
    // the new control, where it adds its full width. Example: a separator 6 wide adds 4.
    const BOOL bSeparatorHeightTrimmed = !(IsFlat() && !IsOldComCtl());
    CPoint cur(0, 0);
    CSize size(0, 0);
    for (int i = 0; i < nCount; ++i) {
        const TBBUTTON& button = pData[i];
        if (button.fsState & TBSTATE_HIDDEN)
            continue;
        const BOOL bSeparator = (button.fsStyle & TBSTYLE_SEP) != 0;
        const int cx = ButtonExtent(button, i);
        int cySeparator = 0;
        if (bSeparator) {
            cySeparator = bSeparatorHeightTrimmed ? button.iBitmap * 2 / 3 : button.iBitmap;
            // A separator is a width in its row, or a height where it ends a row.
            if (button.fsState & TBSTATE_WRAP)
                size.cy = std::max<LONG>(size.cy, cur.y + m_sizeButton.cy + cySeparator);
            else
                size.cx = std::max<LONG>(size.cx, cur.x + cx);
        } else {
            size.cx = std::max<LONG>(size.cx, cur.x + cx);
            size.cy = std::max<LONG>(size.cy, cur.y + m_sizeButton.cy);
        }
        cur.x += cx;
        // A wrap starts the next row below the button height plus that separator height.
        if (button.fsState & TBSTATE_WRAP) {
            cur.x = 0;
            cur.y += m_sizeButton.cy + cySeparator;
        }
    }
    // The indent widens the bar, not its height.
    size.cx += m_nIndent;
    return size;
}

int COXCoolToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth) {
    // Old wraps are cleared, so the rows are worked out from scratch.
    for (int i = 0; i < nCount; ++i)
        pData[i].fsState &= static_cast<BYTE>(~TBSTATE_WRAP);
    int nRows = 1;
    int x = 0;
    for (int i = 0; i < nCount; ++i) {
        if (pData[i].fsState & TBSTATE_HIDDEN)
            continue;
        const int dx = ButtonExtent(pData[i], i);
        // Buttons are added to the row while the row still fits.
        if (x + dx <= nWidth) {
            x += dx;
            continue;
        }
        int nWrapAt = -1;
        // The search for a row break stays in the current row: the last button of the row before
        // carries the wrap flag, which stops it. A visible separator with no id, starting at the
        // button that does not fit, is taken first.
        for (int j = i; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j) {
            if ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand == 0 && !(pData[j].fsState & TBSTATE_HIDDEN)) {
                nWrapAt = j;
                break;
            }
        }
        if (nWrapAt < 0) {
            // Failing that, the row breaks after the nearest visible button before this one.
            for (int j = i - 1; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j) {
                // A separator with an id holds a window: the row is not broken after it.
                if ((pData[j].fsState & TBSTATE_HIDDEN) || ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand != 0))
                    continue;
                nWrapAt = j;
                break;
            }
        }
        // With no place to break, as with one wide button at the start of a row, the row runs over
        // nWidth.
        if (nWrapAt < 0) {
            x += dx;
            continue;
        }
        pData[nWrapAt].fsState |= TBSTATE_WRAP;
        ++nRows;
        x = 0;
        // The loop goes on after the break. Example: width 100 with buttons 40, 40, a plain
        // separator 8 and 40: the fourth does not fit, the wrap goes on the separator, and the
        // last button starts the second row at x = 40.
        i = nWrapAt;
    }
    return nRows;
}

void COXCoolToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert) {
    CToolBar::SizeToolBar(pData, nCount, nLength, bVert);
}

CSize COXCoolToolBar::CalcLayout(DWORD dwMode, int nLength) {
    // A custom button hidden in this orientation takes the room of a plain button for
    // the pass; the platform bar's copies are put back afterwards.
    const BOOL bHorz = (dwMode & LM_HORZ) != 0;
    // Bit 2 of a custom button's flags shows it in horizontal layouts and bit 1 in vertical ones.
    // A custom button hidden in this orientation is measured as a plain button with the
    // descriptor's image, instead of its separator.
    const int nShowBit = bHorz ? 2 : 1;
    std::map<int, Button> saved;
    POSITION pos = m_mapCustomButtons.GetStartPosition();
    while (pos != nullptr) {
        int nIndex = 0;
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        m_mapCustomButtons.GetNextAssoc(pos, nIndex, descriptor);
        if (nIndex < 0 || nIndex >= m_nCount || (descriptor.m_nFlags & nShowBit))
            continue;
        Button* pButton = ButtonAt(nIndex);
        saved[nIndex] = *pButton;
        pButton->nStyle &= ~static_cast<UINT>(TBBS_SEPARATOR);
        pButton->iImage = descriptor.m_nImageIndex;
    }
    const CSize size = CToolBar::CalcLayout(dwMode, nLength);
    for (const auto& [nIndex, button] : saved)
        *ButtonAt(nIndex) = button;
    return size;
}

CSize COXCoolToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // The fixed layout is the dynamic one with no length, stretched and horizontal as asked.
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
}

CSize COXCoolToolBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
    // A docked bar asking only for its size, without the MRU width or a commit, gets its fixed
    // layout.
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayout(dwMode, nLength);
}

void COXCoolToolBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    CControlBar::CalcInsideRect(rect, bHorz);
    // These insets must match the ones OnNcCalcSizeMsg adds, or the layout and the client area
    // would not agree. The gripper strip counts only on a docked bar that is not cool.
    if ((m_dwStyle & CBRS_GRIPPER) && !(m_dwStyle & CBRS_FLOATING) && !m_bCool) {
        if (bHorz)
            rect.left += kGripperSpace;
        else
            rect.top += kGripperSpace;
    }
    if (m_hIcon != nullptr) {
        if (bHorz)
            rect.left += ::GetSystemMetrics(SM_CXSMICON) + 2;
        else
            rect.top += ::GetSystemMetrics(SM_CYSMICON) + 2;
    }
    CRect margins(0, 0, 0, 0);
    // GetExtraMargins is a virtual hook that is not const and leaves the margins at 0 by default;
    // the cast lets this const method call it.
    const_cast<COXCoolToolBar*>(this)->GetExtraMargins(margins, bHorz ? LM_HORZ : 0);
    rect.left += margins.left;
    rect.top += margins.top;
    rect.right -= margins.right;
    rect.bottom -= margins.bottom;
}

// ---- command update ----

void COXCoolToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // COXCoolToolBarCmdUI applies each state through the control and copies it back into
    // CToolBar's record.
    COXCoolToolBarCmdUI state;
    state.m_pOther = this;
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    state.m_nIndexMax = static_cast<UINT>(nCount);
    if (nCount > 0) {
        for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
            TBBUTTON button{};
            DefWindowProc(TB_GETBUTTON, state.m_nIndex, reinterpret_cast<LPARAM>(&button));
            // Separators are skipped, except those that carry custom buttons.
            if ((button.fsStyle & TBSTYLE_SEP) && !IsCustomButton(static_cast<int>(state.m_nIndex)))
                continue;
            state.m_nID = static_cast<UINT>(button.idCommand);
            // The bar's own handlers come first. Only a button they leave goes to the target, and
            // with bDisableIfNoHndler a button no one handles is disabled.
            if (OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
                continue;
            state.DoUpdate(pTarget, bDisableIfNoHndler);
        }
    }
    // Controls on the bar are updated as dialog controls.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// ---- painting ----

void COXCoolToolBar::DrawBorders(CDC* pDC, CRect& rect) {
    const DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // Each border is a shadow line, with a highlight line inside it on a 3D bar.
    const BOOL b3D = (dwStyle & CBRS_BORDER_3D) != 0;
    CRect r = rect;
    // Vertical lines run between the top and bottom borders.
    const int nTop = r.top + ((dwStyle & CBRS_BORDER_TOP) ? (b3D ? 2 : 1) : 0);
    const int nBottom = r.bottom - ((dwStyle & CBRS_BORDER_BOTTOM) ? (b3D ? 2 : 1) : 0);
    if (dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(r.left, r.top, r.Width(), 1, clrShadow);
        if (b3D)
            pDC->FillSolidRect(r.left, r.top + 1, r.Width(), 1, clrHighlight);
    }
    if (dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, clrShadow);
        if (b3D)
            pDC->FillSolidRect(r.left, r.bottom - 2, r.Width(), 1, clrHighlight);
    }
    if (dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(r.left, nTop, 1, nBottom - nTop, clrShadow);
        if (b3D)
            pDC->FillSolidRect(r.left + 1, nTop, 1, nBottom - nTop, clrHighlight);
    }
    if (dwStyle & CBRS_BORDER_RIGHT) {
        pDC->FillSolidRect(r.right - 1, nTop, 1, nBottom - nTop, clrShadow);
        if (b3D)
            pDC->FillSolidRect(r.right - 2, nTop, 1, nBottom - nTop, clrHighlight);
    }
    // The rectangle then shrinks by twice the system border on each bordered side, 3D or not.
    const int cxBorder2 = ::GetSystemMetrics(SM_CXBORDER) * 2;
    const int cyBorder2 = ::GetSystemMetrics(SM_CYBORDER) * 2;
    if (dwStyle & CBRS_BORDER_LEFT)
        rect.left += cxBorder2;
    if (dwStyle & CBRS_BORDER_TOP)
        rect.top += cyBorder2;
    if (dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= cxBorder2;
    if (dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= cyBorder2;
}

// The gripper, separator and customise frame are drawn by the skin.
void COXCoolToolBar::DrawGripper(CDC* pDC, CRect& rect) { GetToolbarSkin()->DrawGripper(pDC, rect, this); }

void COXCoolToolBar::DrawSeparator(CDC* pDC, CRect& rect) { GetToolbarSkin()->DrawSeparator(pDC, rect, this); }

void COXCoolToolBar::DrawCustomizeFrame(CDC* pDC, CRect& rect) {
    GetToolbarSkin()->DrawCustomizeFrame(pDC, rect, this);
}

void COXCoolToolBar::DrawIcon(CDC* pDC, CRect& rect) {
    if (m_hIcon == nullptr)
        return;
    const int cx = ::GetSystemMetrics(SM_CXSMICON);
    const int cy = ::GetSystemMetrics(SM_CYSMICON);
    const BOOL bFloating = IsBarFloating();
    CRect rectIcon;
    // The icon is centred across the bar and placed at its head. The rectangle then starts past
    // it, and m_rectIcon keeps where it went.
    if (IsHorizontal()) {
        const int nLeft = rect.left + ((rect.left != 0 || bFloating) ? kIconNearInset : kIconEdgeInset);
        const int nTop = rect.top + (rect.Height() - cy) / 2;
        rectIcon.SetRect(nLeft, nTop, nLeft + cx, nTop + cy);
        rect.left = rectIcon.right + 1;
    } else {
        const int nTop = rect.top + ((rect.top != 0 || bFloating) ? kIconNearInset : kIconEdgeInset);
        const int nLeft = rect.left + (rect.Width() - cx) / 2;
        rectIcon.SetRect(nLeft, nTop, nLeft + cx, nTop + cy);
        rect.top = rectIcon.bottom + 1;
    }
    ::DrawIconEx(pDC->GetSafeHdc(), rectIcon.left, rectIcon.top, m_hIcon, cx, cy, 0, nullptr, DI_NORMAL);
    m_rectIcon = rectIcon;
}

// Hooks for derived bars: no extra margins and nothing extra drawn by default.
void COXCoolToolBar::GetExtraMargins(CRect& /*rect*/, DWORD /*dwMode*/) {}

void COXCoolToolBar::DrawExtraNonClient(CDC* /*pDC*/, CRect& /*rect*/) {}

void COXCoolToolBar::OnFloatingChanged(BOOL /*bFloating*/) {
    // A change of floating redraws custom buttons at once; a change of dock side is left to the
    // idle update.
    if (!m_mapCustomButtons.IsEmpty())
        RedrawToolBar(TRUE, TRUE);
}

void COXCoolToolBar::OnDockSideChanged(DWORD /*dwDockSide*/) {
    if (!m_mapCustomButtons.IsEmpty())
        m_nPendingUpdates |= pendingRedraw;
}

void COXCoolToolBar::EraseNonClient() {
    // Everything is in window coordinates, with the window's top-left at 0,0.
    CWindowDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    ScreenToClient(&rectWindow);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    // A bar that is not cool draws its borders first; without 3D borders, the area to erase is one
    // pixel larger each way.
    if (!m_bCool) {
        DrawBorders(&dc, rectWindow);
        if (!(m_dwStyle & CBRS_BORDER_3D))
            rectWindow.InflateRect(1, 1);
    }
    // Clipping to the window minus the client leaves only the non-client strip, which
    // WM_ERASEBKGND then erases with this DC.
    dc.IntersectClipRect(&rectWindow);
    dc.ExcludeClipRect(&rectClient);
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
}

void COXCoolToolBar::DeleteButton(int nIndex) { SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0); }

// ---- message handlers ----

LRESULT COXCoolToolBar::OnNcCreateMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) { return Default(); }

LRESULT COXCoolToolBar::OnNcPaintMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // Drawn in window coordinates, with the client area clipped out, so only the frame is painted.
    CWindowDC dc(this);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    CRect rectClient;
    GetClientRect(&rectClient);
    ClientToScreen(&rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    GetToolbarSkin()->DrawNonClientArea(&dc, rectWindow, this);
    // A cool bar is left to the default painting. Otherwise a flat bar draws its gripper after the
    // skin.
    if (m_bCool)
        Default();
    else if (IsFlat() && IsGripper())
        DrawGripper(&dc, rectWindow);
    if (m_hIcon != nullptr)
        DrawIcon(&dc, rectWindow);
    DrawExtraNonClient(&dc, rectWindow);
    return 0;
}

LRESULT COXCoolToolBar::OnPaintMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (!IsOldComCtl()) {
        // The control paints itself, its buttons through the skin's custom draw.
        return Default();
    }
    CRect rectUpdate;
    ::GetUpdateRect(m_hWnd, &rectUpdate, FALSE);
    if (m_bCool)
        return Default();
    if (!IsBarFloating()) {
        Default();
        if (!IsFlat())
            InvalidateRect(&rectUpdate);
    }
    return Default();
}

LRESULT COXCoolToolBar::OnEraseBkgndMsg(WPARAM wParam, LPARAM /*lParam*/) {
    (void)wParam;
    // When the skin erases the background itself, 0 reports that nothing was erased here.
    if (!GetToolbarSkin()->IsDefaultEraseBackground())
        return 0;
    return Default();
}

LRESULT COXCoolToolBar::OnNcCalcSizeMsg(WPARAM wParam, LPARAM lParam) {
    // lParam starts with the rectangle to be made the client area, with or without wParam, so it
    // is read as a RECT.
    auto* pRect = reinterpret_cast<RECT*>(lParam);
    const BOOL bHorz = IsHorizontal();
    if (m_bCool) {
        // A flat cool bar moves its client area 2 pixels across the bar, without shrinking it.
        Default();
        if (IsFlat()) {
            if (bHorz) {
                pRect->top += 2;
                pRect->bottom += 2;
            } else {
                pRect->left += 2;
                pRect->right += 2;
            }
        }
    } else {
        // The bar's borders and gripper are its non-client area.
        CToolBar::OnNcCalcSize(static_cast<BOOL>(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        // A docked bar's gripper strip is outside the client area, as in CalcInsideRect.
        if ((m_dwStyle & CBRS_GRIPPER) && !IsBarFloating()) {
            if (bHorz)
                pRect->left += kGripperSpace;
            else
                pRect->top += kGripperSpace;
        }
    }
    // The icon's space, small icon width or height plus 2, matches what CalcInsideRect takes.
    if (m_hIcon != nullptr) {
        if (bHorz)
            pRect->left += ::GetSystemMetrics(SM_CXSMICON) + 2;
        else
            pRect->top += ::GetSystemMetrics(SM_CYSMICON) + 2;
    }
    CRect margins(0, 0, 0, 0);
    GetExtraMargins(margins, bHorz ? LM_HORZ : 0);
    pRect->left += margins.left;
    pRect->top += margins.top;
    pRect->right -= margins.right;
    pRect->bottom -= margins.bottom;
    return 0;
}

LRESULT COXCoolToolBar::OnWindowPosChangingMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) { return Default(); }

LRESULT COXCoolToolBar::OnWindowPosChangedMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // Any change of position ends the dock context's dragging flag.
    if (m_pDockContext != nullptr)
        m_pDockContext->m_bDragging = FALSE;
    Default();
    // A change of floating is reported first; a change of dock side only while the floating state
    // stays the same.
    const int bFloating = IsBarFloating() ? 1 : 0;
    const DWORD dwDockSide = m_dwStyle & CBRS_ALIGN_ANY;
    if (bFloating != m_bWasFloating) {
        m_bWasFloating = bFloating;
        OnFloatingChanged(bFloating);
    } else if (dwDockSide != m_dwLastDockSide) {
        m_dwLastDockSide = dwDockSide;
        OnDockSideChanged(dwDockSide);
    }
    // Custom buttons are brought up to date at the next idle update. WM_NCPAINT with 1 repaints
    // the whole frame.
    m_nPendingUpdates |= pendingCustomButtons;
    SendMessage(WM_NCPAINT, 1, 0);
    return 0;
}

LRESULT COXCoolToolBar::OnSettingChangeMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // A settings change can change the arrow glyph, so its width is measured again.
    m_nDropDownArrowWidth = ArrowGlyphWidth();
    RedrawToolBar(TRUE, FALSE);
    return Default();
}

LRESULT COXCoolToolBar::OnLButtonDownMsg(WPARAM wParam, LPARAM lParam) {
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // In customise mode a press selects the button under it and lets the control see the press.
    // The capture and the pressed state the control set are then undone.
    if (m_bCustomizeMode && IsCustomizable(TRUE)) {
        SelectButtonAt(point);
        Default();
        // The press only selects: the control must not keep the mouse for a release
        // that customise mode never passes on.
        if (GetCapture() == this)
            ReleaseCapture();
        if (m_nCustomizedButton >= 0) {
            const int nState = static_cast<int>(
                DefWindowProc(TB_GETSTATE, static_cast<WPARAM>(GetItemID(m_nCustomizedButton)), 0));
            if (nState & TBSTATE_PRESSED)
                DefWindowProc(TB_SETSTATE, static_cast<WPARAM>(GetItemID(m_nCustomizedButton)),
                              MAKELONG(nState & ~TBSTATE_PRESSED, 0));
        }
        return 0;
    }
    CPoint ptHit = point;
    // TB_HITTEST is negative off any button; such clicks are dropped unless
    // m_bAllowClickOffButtons is set.
    const int nHit = static_cast<int>(DefWindowProc(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&ptHit)));
    if (!m_bAllowClickOffButtons && nHit < 0)
        return 0;
    CWnd* pMainWnd = AfxGetMainWnd();
    // When the main window answers 0, or there is none, CControlBar's press handling applies.
    const LRESULT lMode = pMainWnd != nullptr ? pMainWnd->SendMessage(WM_OX_QUERYDOCKINGMODE, 0, 0) : 0;
    if (lMode == 0) {
        CControlBar::OnLButtonDown(static_cast<UINT>(wParam), point);
        return 0;
    }
    // A press on a docked bar, off any tool, starts the bar's own drag. The offset is measured
    // from the window's top-left in screen coordinates; the mouse is captured and the cursor shows
    // moving.
    if (!IsBarFloating() && OnToolHitTest(point, nullptr) == -1) {
        m_ptDragOffset = point;
        // The offset is within the window, which starts before the client area.
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        m_ptDragOffset = ptScreen - rectWindow.TopLeft();
        m_ptLastDrag = ptScreen;
        m_bDraggingBar = TRUE;
        SetCapture();
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
        return 0;
    }
    return Default();
}

// Returns 0 so the message handlers can return its result.
int COXCoolToolBar::EndBarDrag() {
    m_bDraggingBar = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    return 0;
}

LRESULT COXCoolToolBar::OnMouseMoveMsg(WPARAM wParam, LPARAM lParam) {
    // In customise mode moves are swallowed.
    if (m_bCustomizeMode && IsCustomizable(TRUE))
        return 0;
    if (!m_bDraggingBar)
        return Default();
    // When the left button is no longer down, the drag ends here even without a button-up.
    if (!(wParam & MK_LBUTTON))
        return EndBarDrag();
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    ClientToScreen(&point);
    // Docking the bar moves windows under the still cursor, and the system reports that
    // as a mouse move of its own: placing the bar again for it would never end.
    if (point == m_ptLastDrag)
        return 0;
    m_ptLastDrag = point;
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (pFrame == nullptr)
        return EndBarDrag();
    // Pending paints first, so the frame is drawn where the bar leaves it.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            return EndBarDrag();
        ::DispatchMessage(&msg);
    }
    // Over a size dock bar that takes it the bar docks there as it moves; elsewhere it
    // floats.
    if (m_pDockContext != nullptr) {
        // The window keeps the same offset from the cursor as at the press. Example: offset (5, 4)
        // and cursor (300, 200) put its top-left at (295, 196).
        if (COXSizeDockBar* pDockBar = COXSizeDockBar::FindDockBarAtPoint(point, this)) {
            CRect rectWindow;
            GetWindowRect(&rectWindow);
            rectWindow.OffsetRect(point - m_ptDragOffset - rectWindow.TopLeft());
            pDockBar->DockControlBar(this, &rectWindow);
            pFrame->RecalcLayout();
            return 0;
        }
    }
    // With no dock context the floating bar is placed at the cursor itself.
    if (m_pDockContext != nullptr)
        pFrame->FloatControlBar(this, point - m_ptDragOffset, CBRS_ALIGN_TOP);
    else
        pFrame->FloatControlBar(this, point, CBRS_ALIGN_TOP);
    return 0;
}

LRESULT COXCoolToolBar::OnLButtonUpMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (m_bCustomizeMode && IsCustomizable(TRUE))
        return 0;
    if (m_bDraggingBar)
        return EndBarDrag();
    // The click's command can destroy the bar, so the handle is checked before button states are
    // refreshed at once with WM_IDLEUPDATECMDUI.
    const HWND hWnd = m_hWnd;
    const LRESULT lResult = Default();
    if (::IsWindow(hWnd))
        SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    return lResult;
}

LRESULT COXCoolToolBar::OnLButtonDblClkMsg(WPARAM wParam, LPARAM lParam) {
    if (m_bCustomizeMode && IsCustomizable(TRUE))
        return 0;
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    CPoint ptHit = point;
    const int nHit = static_cast<int>(DefWindowProc(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&ptHit)));
    // A double click off the buttons is dropped unless allowed; otherwise CControlBar's handler
    // takes it, and the control never sees it.
    if (!m_bAllowClickOffButtons && nHit < 0)
        return 0;
    CControlBar::OnLButtonDblClk(static_cast<UINT>(wParam), point);
    return 0;
}

LRESULT COXCoolToolBar::OnIdleUpdateCmdUIMsg(WPARAM wParam, LPARAM lParam) {
    // Deferred work runs only while the bar is visible; a hidden bar keeps its flags for later.
    if (IsWindowVisible()) {
        if (m_nPendingUpdates & pendingRedraw)
            RedrawToolBar(TRUE, TRUE);
        if (m_nPendingUpdates & pendingCustomButtons)
            UpdateCustomButtons();
        m_nPendingUpdates = 0;
    }
    return CControlBar::OnIdleUpdateCmdUI(wParam, lParam);
}

void COXCoolToolBar::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    GetToolbarSkin()->OnCustomDraw(pNMHDR, pResult, this);
}

BOOL COXCoolToolBar::OnTbnDropDown(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pToolBar = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
    // The drop-down button's index is remembered; returning FALSE lets the parent handle the
    // notification too.
    m_nDropDownItem = pToolBar->iItem;
    m_nDropDownItemLast = pToolBar->iItem;
    *pResult = 0;
    return FALSE;
}

BOOL COXCoolToolBar::OnTbnBeginDrag(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    return FALSE;
}

BOOL COXCoolToolBar::OnTbnEndDrag(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    return FALSE;
}

// ---- drag messages: a customisable bar takes the command records dragged onto it ----

namespace {

// Where a drop at a point inserts: before the first button whose middle lies past the
// point along the bar (a wrapped bar reads row by row), else after the last.
int DropIndexAt(COXCoolToolBar* pBar, CPoint point) {
    // A floating bar counts as horizontal. Example: a horizontal row with buttons over x 0..23 and
    // 23..46, and a point at (30, 10): the first button's middle, 11, is passed, the second's, 34,
    // is not, so index 1.
    const BOOL bHorz = (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0 || (pBar->GetBarStyle() & CBRS_FLOATING) != 0;
    const int nCount = static_cast<int>(pBar->SendMessage(TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
        CRect rect;
        if (!pBar->SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect)) ||
            rect.IsRectEmpty())
            continue;
        const CPoint center = rect.CenterPoint();
        if (bHorz ? (point.y < rect.top || (point.y < rect.bottom && point.x < center.x))
                  : (point.x < rect.left || (point.x < rect.right && point.y < center.y)))
            return i;
    }
    return nCount;
}

// Shows where the drop goes: before the button, or after the last one.
void MarkDropIndex(COXCoolToolBar* pBar, int nIndex) {
    const int nCount = static_cast<int>(pBar->SendMessage(TB_BUTTONCOUNT, 0, 0));
    if (nIndex < nCount)
        pBar->SetInsertMark(nIndex);
    else
        pBar->SetInsertMark(nCount - 1, TBIMHT_AFTER);
}

}  // namespace

LRESULT COXCoolToolBar::OnDragEnter(WPARAM wParam, LPARAM lParam) {
    if (!IsCustomizable(TRUE))
        return FALSE;
    // Only a customisable bar takes drags; entering is then handled as a move over the bar.
    m_bDragOver = TRUE;
    return OnDragOver(wParam, lParam);
}

LRESULT COXCoolToolBar::OnDragOver(WPARAM /*wParam*/, LPARAM lParam) {
    if (!IsCustomizable(TRUE))
        return FALSE;
    auto* pAction = reinterpret_cast<SHBDROPTARGETACTION*>(lParam);
    // Data without the command format is refused with DROPEFFECT_NONE, though the message counts
    // as handled.
    if (pAction->pDataObject == nullptr || !pAction->pDataObject->IsDataAvailable(GetCommandButtonClipboardFormat())) {
        pAction->result = DROPEFFECT_NONE;
        return TRUE;
    }
    m_nDropPosition = DropIndexAt(this, CPoint(pAction->x, pAction->y));
    MarkDropIndex(this, m_nDropPosition);
    // Drops onto the bar always copy.
    pAction->result = DROPEFFECT_COPY;
    return TRUE;
}

LRESULT COXCoolToolBar::OnDragLeave(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (IsCustomizable(TRUE)) {
        SetInsertMark(-1);
        m_nDropPosition = -1;
        // A bar that started the drag itself keeps its drag-over flag.
        if (!m_bDragSource)
            m_bDragOver = FALSE;
    }
    return TRUE;
}

LRESULT COXCoolToolBar::OnDrop(WPARAM /*wParam*/, LPARAM lParam) {
    if (!IsCustomizable(TRUE))
        return FALSE;
    auto* pAction = reinterpret_cast<SHBDROPTARGETACTION*>(lParam);
    SetInsertMark(-1);
    m_bDragOver = FALSE;
    m_nDropPosition = -1;
    // The drop counts as failed until a button or menu item is inserted.
    pAction->result = FALSE;
    std::vector<COXCommandRecord> records;
    if (!COXCommandDrag::ReadRecords(pAction->pDataObject, records) || records.empty())
        return TRUE;
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    // The insertion index is worked out again at the drop point and kept within 0..count.
    const int nIndex = std::clamp(DropIndexAt(this, CPoint(pAction->x, pAction->y)), 0, nCount);

    // A menu bar's buttons are its menu's items: the records go into the menu.
    if (auto* pMenuBar = DYNAMIC_DOWNCAST(COXMenuBar, this)) {
        // GetGlobalData gives the caller its own copy of the block, so it is freed on every path
        // below.
        HGLOBAL hGlobal = pAction->pDataObject->GetGlobalData(GetCommandButtonClipboardFormat());
        if (hGlobal == nullptr || pMenuBar->GetMenu() == nullptr) {
            if (hGlobal != nullptr)
                ::GlobalFree(hGlobal);
            return TRUE;
        }
        const int nItems = ::GetMenuItemCount(pMenuBar->GetMenu());
        // The records go into the menu at the drop index, but never past its last item. The
        // buttons are then rebuilt from the menu.
        const BOOL bBuilt = pMenuBar->BuildMenu(static_cast<const BYTE*>(::GlobalLock(hGlobal)),
                                                static_cast<UINT>(::GlobalSize(hGlobal)), pMenuBar->GetMenu(),
                                                std::min(nIndex, nItems));
        ::GlobalUnlock(hGlobal);
        ::GlobalFree(hGlobal);
        if (bBuilt) {
            pMenuBar->RebuildButtons(TRUE);
            pAction->result = TRUE;
        }
        return TRUE;
    }

    // A toolbar takes the top record: a button, a separator or a drop-down button.
    const COXCommandRecord& record = records.front();
    // Only the first record is used; a popup's items are left out.
    TBBUTTON button{};
    button.idCommand = static_cast<int>(record.nID);
    button.fsState = TBSTATE_ENABLED;
    button.iString = -1;
    // A separator carries neither an id nor an image. Other buttons gain TBSTYLE_AUTOSIZE, so
    // their width follows their text.
    if (record.nStyle & TBSTYLE_SEP) {
        button.iBitmap = -1;
        button.fsStyle = TBSTYLE_SEP;
        button.idCommand = 0;
    } else {
        button.iBitmap = record.nImage;
        button.fsStyle = static_cast<BYTE>(record.nStyle | TBSTYLE_AUTOSIZE);
    }
    // Sent through the window, so the bar's own TB_INSERTBUTTON handler sees it as well.
    if (!SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button)))
        return TRUE;
    if (!(button.fsStyle & TBSTYLE_SEP) && !record.strText.IsEmpty()) {
        // The text shows where the bar shows texts or the button has no image; else the
        // bar keeps it for showing later.
        BOOL bBarShowsTexts = FALSE;
        // The bar shows texts if any other button of CToolBar's copy has one. Without that, a
        // button that has an image keeps its text in m_mapHiddenTexts under its id, and
        // GetButtonText returns it from there.
        for (int i = 0; i < m_nCount && !bBarShowsTexts; ++i)
            bBarShowsTexts = i != nIndex && !CToolBar::GetButtonText(i).IsEmpty();
        if (bBarShowsTexts || record.nImage < 0)
            CToolBar::SetButtonText(nIndex, record.strText);
        else
            m_mapHiddenTexts.SetAt(record.nID, record.strText);
    }
    // The layout and the frame are redone, since the bar has grown.
    RedrawToolBar(TRUE, TRUE);
    // The new button is the one being edited, which tells the customizing window.
    if (m_bCustomizeMode)
        SetCustomizedButton(nIndex);
    pAction->result = TRUE;
    return TRUE;
}
