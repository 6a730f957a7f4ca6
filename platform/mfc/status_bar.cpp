#include "platform/mfc/status_bar.h"

#include <cstring>
#include <functional>
#include <vector>

#include "platform/controls/status_bar.h"
#include "platform/controls/toolbar.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/objects.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/defer_register.h"
#include "platform/mfc/frame.h"
#include "platform/user/resource_table.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// The text of a key indicator pane when the program's strings do not give one.
CString IndicatorText(UINT nID) {
    CString text;
    if (text.LoadString(nID))
        return text;
    switch (nID) {
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_SCRL: return "SCRL";
    case ID_INDICATOR_OVR: return "OVR";
    case ID_INDICATOR_REC: return "REC";
    case ID_INDICATOR_EXT: return "EXT";
    default: return CString();
    }
}

// An item of a status bar or toolbar that the command handlers update.
class CBarCmdUI : public CCmdUI {
public:
    std::function<void(BOOL)> enable;
    std::function<void(int)> check;
    std::function<void(LPCTSTR)> text;
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        if (enable)
            enable(bOn);
    }
    void SetCheck(int nCheck) override {
        if (check)
            check(nCheck);
    }
    void SetText(LPCTSTR lpszText) override {
        if (text)
            text(lpszText);
    }
};

}  // namespace

// ---- CStatusBar ----

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
    ON_MESSAGE(WM_GETTEXT, &CStatusBar::OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength)
END_MESSAGE_MAP()

CStatusBar::CStatusBar() : m_nMinHeight(0) {
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 2;
}

CStatusBar::~CStatusBar() {
    for (int i = 0; i < m_nCount; ++i)
        Pane(i)->~AFX_STATUSPANE();
    ::operator delete(m_pData);
    m_pData = nullptr;
}

AFX_STATUSPANE* CStatusBar::Pane(int nIndex) const { return static_cast<AFX_STATUSPANE*>(m_pData) + nIndex; }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    m_dwStyle = dwStyle & CBRS_ALL;
    // The frame's layout places the bar: the control is told not to place itself. A bar in
    // a window the user can size gets the size grip in its corner.
    DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | dwCtrlStyle | WS_CHILD | CCS_NOPARENTALIGN |
                        CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (pParentWnd != nullptr && (pParentWnd->GetStyle() & WS_THICKFRAME) != 0)
        windowStyle |= SBARS_SIZEGRIP;
    return CWnd::Create("msctls_statusbar32", nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    for (int i = 0; i < m_nCount; ++i)
        Pane(i)->~AFX_STATUSPANE();
    ::operator delete(m_pData);
    m_pData = ::operator new(sizeof(AFX_STATUSPANE) * static_cast<size_t>(std::max(nIDCount, 1)));
    m_nCount = nIDCount;
    // The panes are measured in the font the control draws them in.
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(GetFont());
    for (int i = 0; i < nIDCount; ++i) {
        AFX_STATUSPANE* pPane = new (Pane(i)) AFX_STATUSPANE{lpIDArray ? lpIDArray[i] : 0, 0, SBPS_NORMAL, 0, CString()};
        if (pPane->nID != ID_SEPARATOR) {
            pPane->strText = IndicatorText(pPane->nID);
            pPane->cxText = dc.GetTextExtent(pPane->strText).cx;
        }
    }
    dc.SelectObject(pOldFont);
    if (nIDCount > 0) {
        // The first pane takes what the others leave.
        Pane(0)->nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
    }
    UpdateAllPanes(TRUE, TRUE);
    return TRUE;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < m_nCount; ++i)
        if (Pane(i)->nID == nIDFind)
            return i;
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const { return nIndex >= 0 && nIndex < m_nCount ? Pane(nIndex)->nID : 0; }

// The control keeps the parts, however they were set (the panes' layout or SB_SETPARTS
// through the control's own interface): their rectangles are its answer.
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    ::SetRectEmpty(lpRect);
    if (nIndex < 0 || nIndex >= m_nCount || !m_hWnd)
        return;
    const_cast<CStatusBar*>(this)->DefWindowProc(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

void CStatusBar::GetPaneText(int nIndex, CString& rString) const {
    rString = nIndex >= 0 && nIndex < m_nCount ? Pane(nIndex)->strText : CString();
}

CString CStatusBar::GetPaneText(int nIndex) const {
    CString text;
    GetPaneText(nIndex, text);
    return text;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    AFX_STATUSPANE* pPane = Pane(nIndex);
    CString text = lpszNewText ? lpszNewText : "";
    if (pPane->strText == text && !(pPane->nFlags & 1))
        return TRUE;
    pPane->strText = text;
    pPane->nFlags |= 1;
    if (bUpdate)
        UpdateAllPanes(FALSE, TRUE);
    return TRUE;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    AFX_STATUSPANE* pPane = Pane(nIndex);
    nID = pPane->nID;
    nStyle = pPane->nStyle;
    cxWidth = pPane->cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    AFX_STATUSPANE* pPane = Pane(nIndex);
    pPane->nID = nID;
    pPane->nStyle = nStyle;
    pPane->cxText = cxWidth;
    UpdateAllPanes(TRUE, TRUE);
}

UINT CStatusBar::GetPaneStyle(int nIndex) const { return Pane(nIndex)->nStyle; }

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (Pane(nIndex)->nStyle == nStyle)
        return;
    Pane(nIndex)->nStyle = nStyle;
    UpdateAllPanes(FALSE, TRUE);
}

void CStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
    if (!m_hWnd)
        return;
    if (bUpdateRects) {
        // Panes from the right: fixed widths with a gap between, the stretching one takes
        // what the panes after it leave.
        constexpr int kGap = 2;
        constexpr int kPaneBorder = 6;
        CRect client;
        GetClientRect(&client);
        std::vector<int> rights(static_cast<size_t>(m_nCount));
        // The panes end left of the size grip, while the grip shows.
        int right = client.right;
        if ((GetStyle() & SBARS_SIZEGRIP) != 0 && !::IsZoomed(::GetParent(m_hWnd)))
            right -= ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXBORDER);
        for (int i = m_nCount - 1; i >= 0; --i) {
            AFX_STATUSPANE* pPane = Pane(i);
            rights[static_cast<size_t>(i)] = i == m_nCount - 1 ? -1 : right;
            int left = (pPane->nStyle & SBPS_STRETCH) ? client.left : right - (pPane->cxText + kPaneBorder);
            right = left - kGap;
        }
        SendMessage(SB_SETPARTS, static_cast<WPARAM>(m_nCount), reinterpret_cast<LPARAM>(rights.data()));
    }
    if (bUpdateText) {
        for (int i = 0; i < m_nCount; ++i) {
            AFX_STATUSPANE* pPane = Pane(i);
            UINT flags = 0;
            if (pPane->nStyle & SBPS_NOBORDERS)
                flags |= SBT_NOBORDERS;
            if (pPane->nStyle & SBPS_POPOUT)
                flags |= SBT_POPOUT;
            // A disabled pane shows nothing.
            LPCTSTR text = (pPane->nStyle & SBPS_DISABLED) ? "" : static_cast<LPCTSTR>(pPane->strText);
            DefWindowProc(SB_SETTEXT, static_cast<WPARAM>(i) | flags, reinterpret_cast<LPARAM>(text));
            pPane->nFlags &= ~1u;
        }
    }
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOldFont);
    int height = std::max<int>(tm.tmHeight + m_cyTopBorder + m_cyBottomBorder + 2, m_nMinHeight);
    return CSize(bHorz ? 32767 : 0, height);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    UpdateAllPanes(TRUE, FALSE);
}

LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    // The bar's own text is its first pane: the menu prompts and "Ready".
    int index = CommandToIndex(0);
    if (index < 0)
        return -1;
    return SetPaneText(index, reinterpret_cast<LPCTSTR>(lParam)) ? TRUE : -1;
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    int index = CommandToIndex(0);
    CString text = index < 0 ? CString() : Pane(index)->strText;
    int count = static_cast<int>(wParam);
    if (count <= 0 || !lParam)
        return 0;
    int length = std::min(text.GetLength(), count - 1);
    std::memcpy(reinterpret_cast<char*>(lParam), static_cast<LPCTSTR>(text), static_cast<size_t>(length));
    reinterpret_cast<char*>(lParam)[length] = '\0';
    return length;
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
    int index = CommandToIndex(0);
    return index < 0 ? 0 : Pane(index)->strText.GetLength();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CBarCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_nCount);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        int index = static_cast<int>(state.m_nIndex);
        state.m_nID = Pane(index)->nID;
        // The prompt pane belongs to the frame, not to a command.
        if (Pane(index)->nStyle & SBPS_STRETCH && state.m_nID == 0)
            continue;
        state.enable = [this, index](BOOL bOn) {
            UINT style = Pane(index)->nStyle & ~static_cast<UINT>(SBPS_DISABLED);
            SetPaneStyle(index, bOn ? style : style | SBPS_DISABLED);
        };
        state.check = [this, index](int nCheck) {
            UINT style = Pane(index)->nStyle & ~static_cast<UINT>(SBPS_POPOUT);
            SetPaneStyle(index, nCheck ? style | SBPS_POPOUT : style);
        };
        state.text = [this, index](LPCTSTR text) { SetPaneText(index, text); };
        state.DoUpdate(pTarget, bDisableIfNoHndler && state.m_nID != 0);
    }
}

// ---- CToolBar ----

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

CToolBar::CToolBar() : m_sizeButton(23, 22), m_sizeImage(16, 15), m_hbmImageWell(nullptr) {
    m_cxLeftBorder = m_cxRightBorder = 4;
    m_cyTopBorder = m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() {
    m_ctrlView.m_hWnd = nullptr;
    delete[] static_cast<Button*>(m_pData);
    m_pData = nullptr;
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
}

CToolBar::Button* CToolBar::ButtonAt(int nIndex) const { return static_cast<Button*>(m_pData) + nIndex; }

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    SetBorders(rcBorders);
    m_dwStyle = dwStyle & CBRS_ALL;
    // The bar, not the control, decides where it stands and how tall it is (the frame's
    // layout places it), and its own borders frame the buttons: the control neither
    // moves nor sizes itself and draws no divider line above them.
    DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | dwCtrlStyle | WS_CHILD | CCS_NOPARENTALIGN |
                        CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create("ToolbarWindow32", nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    DefWindowProc(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

void CToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    // The borders around the buttons are the bar's non-client area: the control lays its
    // buttons out from the client area's corner.
    CRect inside(0, 0, 0, 0);
    CControlBar::CalcInsideRect(inside, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    RECT& rect = lpncsp->rgrc[0];
    rect.left += inside.left;
    rect.top += inside.top;
    rect.right += inside.right;
    rect.bottom += inside.bottom;
}

void CToolBar::OnNcPaint() { EraseNonClient(); }

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd) {
        DefWindowProc(TB_SETBITMAPSIZE, 0, MAKELONG(sizeImage.cx, sizeImage.cy));
        DefWindowProc(TB_SETBUTTONSIZE, 0, MAKELONG(sizeButton.cx, sizeButton.cy));
        Invalidate();
    }
}

void CToolBar::SetHeight(int cyHeight) {
    int border = std::max(0, cyHeight - m_sizeButton.cy);
    m_cyTopBorder = border / 2;
    m_cyBottomBorder = border - m_cyTopBorder;
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    HRSRC hRsrc = ::FindResource(hInst, lpszResourceName, RT_TOOLBAR);
    if (!hRsrc)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    auto* data = static_cast<const WORD*>(::LockResource(hGlobal));
    DWORD size = ::SizeofResource(hInst, hRsrc);
    // version, image width, image height, count, then one command per button.
    if (!data || size < 4 * sizeof(WORD) || data[0] != 1)
        return FALSE;
    WORD count = data[3];
    if (size < (4u + count) * sizeof(WORD))
        return FALSE;
    std::vector<UINT> ids(data + 4, data + 4 + count);
    if (!SetButtons(ids.data(), count))
        return FALSE;
    CSize sizeImage(data[1], data[2]);
    // A button is its image with the frame around it.
    SetSizes(CSize(sizeImage.cx + 7, sizeImage.cy + 7), sizeImage);
    return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
    HBITMAP hBitmap = ::LoadBitmap(AfxGetResourceHandle(), lpszResourceName);
    return hBitmap ? SetBitmap(hBitmap) : FALSE;
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
    if (m_hbmImageWell && m_hbmImageWell != hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmImageWell;
    struct {
        HINSTANCE hInst;
        UINT_PTR nID;
    } addBitmap{nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
    BITMAP bm{};
    ::GetObject(hbmImageWell, sizeof bm, &bm);
    int images = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
    return DefWindowProc(TB_ADDBITMAP, static_cast<WPARAM>(images), reinterpret_cast<LPARAM>(&addBitmap)) != -1;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    while (DefWindowProc(TB_BUTTONCOUNT, 0, 0) > 0)
        DefWindowProc(TB_DELETEBUTTON, 0, 0);
    delete[] static_cast<Button*>(m_pData);
    m_pData = new Button[static_cast<size_t>(std::max(nIDCount, 1))];
    m_nCount = nIDCount;
    int image = 0;
    std::vector<TBBUTTON> records(static_cast<size_t>(nIDCount));
    for (int i = 0; i < nIDCount; ++i) {
        Button* pButton = ButtonAt(i);
        UINT id = lpIDArray ? lpIDArray[i] : 0;
        pButton->nID = id;
        // Without ids every button starts as a separator to be set up later.
        pButton->nStyle = (id == ID_SEPARATOR) ? TBBS_SEPARATOR : TBBS_BUTTON;
        pButton->iImage = (id == ID_SEPARATOR) ? 0 : image++;
        TBBUTTON& record = records[static_cast<size_t>(i)];
        record = {};
        record.iBitmap = pButton->iImage;
        record.idCommand = static_cast<int>(id);
        record.fsState = TBSTATE_ENABLED;
        record.fsStyle = (id == ID_SEPARATOR) ? TBSTYLE_SEP : 0;
        record.iString = -1;
    }
    if (m_hWnd && nIDCount > 0)
        DefWindowProc(TB_ADDBUTTONS, static_cast<WPARAM>(nIDCount), reinterpret_cast<LPARAM>(records.data()));
    return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < m_nCount; ++i)
        if (ButtonAt(i)->nID == nIDFind)
            return i;
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const { return nIndex >= 0 && nIndex < m_nCount ? ButtonAt(nIndex)->nID : 0; }

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    ::SetRectEmpty(lpRect);
    if (m_hWnd && ::SendMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        return;
    // Without the control's answer: buttons in a row from the client area's corner (the
    // borders are the non-client area).
    int x = 0;
    for (int i = 0; i < nIndex && i < m_nCount; ++i)
        x += (ButtonAt(i)->nStyle & TBBS_SEPARATOR) ? 8 : m_sizeButton.cx;
    *lpRect = CRect(x, 0, x + m_sizeButton.cx, m_sizeButton.cy);
}

UINT CToolBar::GetButtonStyle(int nIndex) const { return ButtonAt(nIndex)->nStyle; }

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    ButtonAt(nIndex)->nStyle = nStyle;
    SyncButtonToControl(nIndex);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
    Button* pButton = ButtonAt(nIndex);
    nID = pButton->nID;
    nStyle = pButton->nStyle;
    iImage = pButton->iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
    Button* pButton = ButtonAt(nIndex);
    pButton->nID = nID;
    pButton->nStyle = nStyle;
    pButton->iImage = iImage;
    SyncButtonToControl(nIndex);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
    if (nIndex < 0 || nIndex >= m_nCount)
        return FALSE;
    ButtonAt(nIndex)->strText = lpszText;
    SyncButtonToControl(nIndex, true);
    return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const {
    return nIndex >= 0 && nIndex < m_nCount ? ButtonAt(nIndex)->strText : CString();
}

void CToolBar::SyncButtonToControl(int nIndex, bool bWithText) {
    Button* pButton = ButtonAt(nIndex);
    if (!m_hWnd)
        return;
    // The bar's style word carries the control's button style in its low byte and the
    // state in the bits above; the whole button goes over, so a changed id, image or
    // text reaches the control and not only the state.
    BYTE state = (pButton->nStyle & TBBS_DISABLED) ? 0 : TBSTATE_ENABLED;
    if (pButton->nStyle & TBBS_CHECKED)
        state |= TBSTATE_CHECKED;
    if (pButton->nStyle & TBBS_PRESSED)
        state |= TBSTATE_PRESSED;
    if (pButton->nStyle & TBBS_INDETERMINATE)
        state |= TBSTATE_INDETERMINATE;
    if (pButton->nStyle & TBBS_WRAPPED)
        state |= TBSTATE_WRAP;
    if (pButton->nStyle & TBBS_HIDDEN)
        state |= TBSTATE_HIDDEN;
    TBBUTTONINFO info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE | TBIF_STATE | TBIF_STYLE;
    // Each text given to the control joins its string pool: send it only when it changed.
    if (bWithText)
        info.dwMask |= TBIF_TEXT;
    info.idCommand = static_cast<int>(pButton->nID);
    info.iImage = pButton->iImage;
    info.fsState = state;
    info.fsStyle = static_cast<BYTE>(pButton->nStyle & 0xFF);
    info.pszText = const_cast<LPSTR>(pButton->strText.GetString());
    DefWindowProc(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
    Invalidate();
}

void CToolBar::SetButtonState(int nIndex, UINT nState) {
    if (m_hWnd)
        DefWindowProc(TB_SETSTATE, ButtonAt(nIndex)->nID, MAKELONG(nState, 0));
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode) {
    // A docked bar asked for its size only is laid out as a fixed one.
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayout(dwMode, nLength);
}

namespace {

constexpr int kDefaultSeparatorWidth = 8;

bool IsHidden(const TBBUTTON& button) { return (button.fsState & TBSTATE_HIDDEN) != 0; }
bool IsSeparator(const TBBUTTON& button) { return (button.fsStyle & TBSTYLE_SEP) != 0; }

}  // namespace

void CToolBar::GetButtonRecords(TBBUTTON* pData) const {
    for (int i = 0; i < m_nCount; ++i) {
        const Button* pButton = ButtonAt(i);
        TBBUTTON& record = pData[i];
        record = {};
        record.idCommand = static_cast<int>(pButton->nID);
        record.fsStyle = static_cast<BYTE>(pButton->nStyle & 0xFF);
        // The style word keeps the state above the style, with enabled turned round.
        record.fsState = static_cast<BYTE>(((pButton->nStyle >> 8) & 0xFF) ^ TBSTATE_ENABLED);
        record.iBitmap = IsSeparator(record) ? (pButton->iImage > 0 ? pButton->iImage : kDefaultSeparatorWidth)
                                             : pButton->iImage;
        record.iString = -1;
    }
}

void CToolBar::CommitWrapFlags(const TBBUTTON* pData) {
    for (int i = 0; i < m_nCount; ++i) {
        Button* pButton = ButtonAt(i);
        UINT nStyle = pButton->nStyle & ~static_cast<UINT>(TBBS_WRAPPED);
        if (pData[i].fsState & TBSTATE_WRAP)
            nStyle |= TBBS_WRAPPED;
        if (nStyle != pButton->nStyle) {
            pButton->nStyle = nStyle;
            SyncButtonToControl(i);
        }
    }
}

int CToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth) {
    int rows = 1;
    int x = 0;
    for (int i = 0; i < nCount; ++i)
        pData[i].fsState &= static_cast<BYTE>(~TBSTATE_WRAP);
    for (int i = 0; i < nCount; ++i) {
        if (IsHidden(pData[i]))
            continue;
        int dx = IsSeparator(pData[i]) ? pData[i].iBitmap : m_sizeButton.cx;
        if (x + dx <= nWidth) {
            x += dx;
            continue;
        }
        // Too wide: break the row at the nearest plain separator at or before this
        // button, else after the nearest earlier button, never past the last break.
        int wrapAt = -1;
        for (int j = i; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j) {
            if (IsSeparator(pData[j]) && pData[j].idCommand == 0 && !IsHidden(pData[j])) {
                wrapAt = j;
                break;
            }
        }
        if (wrapAt < 0) {
            for (int j = i - 1; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j) {
                // A separator with an id holds a window and stays in its row.
                if (IsHidden(pData[j]) || (IsSeparator(pData[j]) && pData[j].idCommand != 0))
                    continue;
                wrapAt = j;
                break;
            }
        }
        if (wrapAt < 0) {
            // Nothing to break at: the row grows.
            x += dx;
            continue;
        }
        pData[wrapAt].fsState |= TBSTATE_WRAP;
        ++rows;
        x = 0;
        i = wrapAt;
    }
    return rows;
}

CSize CToolBar::CalcSize(TBBUTTON* pData, int nCount) {
    // As the control lays its buttons out: each row left to right, a wrapped button
    // ends its row, every row as high as a button.
    CSize size(0, 0);
    int x = 0;
    int y = 0;
    for (int i = 0; i < nCount; ++i) {
        if (IsHidden(pData[i]))
            continue;
        x += IsSeparator(pData[i]) ? pData[i].iBitmap : m_sizeButton.cx;
        size.cx = std::max<LONG>(size.cx, x);
        size.cy = std::max<LONG>(size.cy, y + m_sizeButton.cy);
        if (pData[i].fsState & TBSTATE_WRAP) {
            x = 0;
            y += m_sizeButton.cy;
        }
    }
    return size;
}

void CToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert) {
    if (!bVert) {
        // The rows nLength allows, then the narrowest width that keeps to them.
        int target = WrapToolBar(pData, nCount, nLength);
        int narrow = 0;
        int wide = nLength;
        if (WrapToolBar(pData, nCount, narrow) != target) {
            while (narrow + 1 < wide) {
                int mid = narrow + (wide - narrow) / 2;
                if (WrapToolBar(pData, nCount, mid) <= target)
                    wide = mid;
                else
                    narrow = mid;
            }
        } else {
            wide = narrow;
        }
        WrapToolBar(pData, nCount, wide);
        // Rewrapped at its own width, so that the flags match the size.
        WrapToolBar(pData, nCount, CalcSize(pData, nCount).cx);
        return;
    }
    // A height asked: the tallest layout that fits in it, or one row when none does.
    WrapToolBar(pData, nCount, 0);
    CSize sizeNarrow = CalcSize(pData, nCount);
    if (sizeNarrow.cy <= nLength)
        return;
    WrapToolBar(pData, nCount, 32767);
    CSize sizeWide = CalcSize(pData, nCount);
    if (sizeWide.cy > nLength)
        return;
    // Heights fall as widths grow: the narrowest width whose height fits.
    int narrow = sizeNarrow.cx;
    int wide = sizeWide.cx;
    while (narrow + 1 < wide) {
        int mid = narrow + (wide - narrow) / 2;
        WrapToolBar(pData, nCount, mid);
        if (CalcSize(pData, nCount).cy <= nLength)
            wide = mid;
        else
            narrow = mid;
    }
    WrapToolBar(pData, nCount, wide);
}

CSize CToolBar::CalcLayout(DWORD dwMode, int nLength) {
    CSize size(0, 0);
    if (m_nCount > 0) {
        std::vector<TBBUTTON> buttons(static_cast<size_t>(m_nCount));
        TBBUTTON* pData = buttons.data();
        GetButtonRecords(pData);
        bool bDynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
        bool bHorz = (dwMode & LM_HORZ) != 0;
        if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
            if (bDynamic && (dwMode & LM_MRUWIDTH)) {
                SizeToolBar(pData, m_nCount, static_cast<int>(m_nMRUWidth));
            } else if (bDynamic && (dwMode & LM_HORZDOCK)) {
                SizeToolBar(pData, m_nCount, 32767);
            } else if (bDynamic && (dwMode & LM_VERTDOCK)) {
                SizeToolBar(pData, m_nCount, 0);
            } else if (bDynamic && nLength != -1) {
                // A length asked of a floating bar is its outer size: the borders come off.
                CRect rect(0, 0, 0, 0);
                CalcInsideRect(rect, bHorz);
                bool bVert = (dwMode & LM_LENGTHY) != 0;
                SizeToolBar(pData, m_nCount, nLength + (bVert ? rect.Height() : rect.Width()), bVert);
            } else if (bDynamic && (m_dwStyle & CBRS_FLOATING)) {
                SizeToolBar(pData, m_nCount, static_cast<int>(m_nMRUWidth));
            } else {
                SizeToolBar(pData, m_nCount, bHorz ? 32767 : 0);
            }
        }
        // A fixed-size bar keeps the rows its buttons were given.
        size = CalcSize(pData, m_nCount);
        if (dwMode & LM_COMMIT) {
            CommitWrapFlags(pData);
            if ((m_dwStyle & CBRS_FLOATING) && bDynamic)
                m_nMRUWidth = static_cast<UINT>(size.cx);
        }
    }
    // The borders go around the buttons; a stretched bar spans its edge.
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, (dwMode & LM_HORZ) != 0);
    size.cx -= rect.Width();
    size.cy -= rect.Height();
    CSize sizeFixed = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    size.cx = std::max(size.cx, sizeFixed.cx);
    size.cy = std::max(size.cy, sizeFixed.cy);
    return size;
}

INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    INT_PTR nHit = CWnd::OnToolHitTest(point, pTI);
    if (nHit != -1)
        return nHit;
    for (int i = 0; i < m_nCount; ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        if (!rect.PtInRect(point))
            continue;
        const Button* pButton = ButtonAt(i);
        if (pButton->nStyle & TBBS_SEPARATOR)
            return -1;
        nHit = static_cast<INT_PTR>(pButton->nID);
        if (pTI && pTI->cbSize >= kToolInfoV1Size) {
            pTI->hwnd = m_hWnd;
            pTI->rect = rect;
            pTI->uId = static_cast<UINT_PTR>(nHit);
            pTI->lpszText = LPSTR_TEXTCALLBACK;
        }
        return nHit;
    }
    return -1;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CBarCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_nCount);
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        int index = static_cast<int>(state.m_nIndex);
        Button* pButton = ButtonAt(index);
        if (pButton->nStyle & TBBS_SEPARATOR)
            continue;
        state.m_nID = pButton->nID;
        state.enable = [this, index](BOOL bOn) {
            UINT style = ButtonAt(index)->nStyle & ~static_cast<UINT>(TBBS_DISABLED);
            if (!bOn)
                style |= TBBS_DISABLED;
            if (style != ButtonAt(index)->nStyle)
                SetButtonStyle(index, style);
        };
        state.check = [this, index](int nCheck) {
            UINT style = ButtonAt(index)->nStyle & ~static_cast<UINT>(TBBS_CHECKED | TBBS_INDETERMINATE);
            if (nCheck == 1)
                style |= TBBS_CHECKED;
            else if (nCheck == 2)
                style |= TBBS_INDETERMINATE;
            if (style != ButtonAt(index)->nStyle)
                SetButtonStyle(index, style | TBBS_CHECKBOX);
        };
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}
