/*
 * Fits a preview pane into the running Explorer-style common dialog, which is the parent window of
 * this dialog's template. OnInitDone adds a check button to the common dialog's toolbar and
 * replaces the common dialog's window procedure with SharedDialogProc, which looks the window up
 * in DialogMap and hands each message to HandleDialogMessage. HandleDialogMessage lets the
 * original procedure run first, initializes the preview once the file list exists, then keeps the
 * list, pane, splitter and toolbar in step on resizing and handles the splitter drag. The file
 * viewers are told of file, size and state changes in array order, and painting stops at the first
 * viewer that draws. Both geometry and the splitter offset are in the common dialog's client
 * coordinates.
 */
#include "toolkit/customize/preview_dialog.h"

#include <algorithm>
#include <map>

#include "afxcmn.h"

IMPLEMENT_DYNAMIC(COXPreviewWnd, CWnd)
IMPLEMENT_DYNAMIC(COXPreviewDialog, CFileDialog)

BEGIN_MESSAGE_MAP(COXPreviewWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// Value names under kSettingsSection in the application profile, read by LoadState and
// LoadOffsetState and written by SaveState.
constexpr const char* kPreviewSetting = "Preview";
constexpr const char* kOffsetSetting = "Preview Window Offset";
constexpr const char* kNoPreviewText = "Preview not available.";
constexpr const char* kToolbarClass = "ToolbarWindow32";
// The common dialog's window of the file list, and its controls the pane works around.
constexpr const char* kFileListClass = "SHELLDLL_DefView";
// Items of the common dialog: AdjustControls stretches the first and last by the width change, and
// NarrowedListRight and the toolbar layout work from the folder combo.
constexpr int kFileTypeComboId = 1136;
constexpr int kFolderComboId = 1137;
constexpr int kFileNameEditId = 1152;
constexpr UINT kPaneId = AFX_IDW_PANE_FIRST;
// Pixels of this colour in the button bitmap become transparent when the bitmap is added masked to
// the toolbar's image list.
constexpr COLORREF kButtonMaskColor = RGB(192, 192, 192);
constexpr int kButtonWidth = 24, kButtonHeight = 22;
// How the toolbar grows for the new button, and the gaps the folder combo and the
// toolbar keep on their right.
constexpr int kToolbarGrowRight = 8;
// A resizable dialog gets list-style buttons with text beside the image, so its toolbar is widened
// far more to the left than a fixed one.
constexpr int kToolbarGrowLeftResizable = 72;
constexpr int kToolbarGrowLeftFixed = 6;
constexpr int kToolbarGap = 2;
// The szText array of a tooltip notification holds this many characters, the final null included.
constexpr int kTipBufferSize = 80;

// Each subclassed common dialog window, with the dialog object that handles it.
std::map<HWND, COXPreviewDialog*>& DialogMap() {
    // A function-local static, so the map is built on first use.
    static std::map<HWND, COXPreviewDialog*> map;
    return map;
}

// Names longer than the buffer are cut short; GetClassNameA keeps the result null-terminated.
CString ClassName(HWND hWnd) {
    char name[64] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    return name;
}

// The first child of `hParent` of the given class (case ignored) that `accept` takes.
template <typename Accept>
HWND FindChildOfClass(HWND hParent, const char* className, Accept accept) {
    // A null parent, as when the dialog has no window yet, yields null rather than enumerating the
    // desktop's children.
    if (!hParent)
        return nullptr;
    for (HWND hChild = ::GetWindow(hParent, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (ClassName(hChild).CompareNoCase(className) == 0 && accept(hChild))
            return hChild;
    return nullptr;
}

}  // namespace

// ---- the pane ----

BOOL COXPreviewWnd::Create(CWnd* pParentWnd, const CRect& rect, UINT nID) {
    // The pane's class has a button-face background and an arrow cursor; WS_EX_STATICEDGE gives it
    // a sunken border.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    return CreateEx(WS_EX_STATICEDGE, lpszClass, "", WS_CHILD | WS_VISIBLE, rect, pParentWnd, nID);
}

void COXPreviewWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // A pane without a dialog validates its area through CPaintDC and draws nothing.
    if (m_pPreviewDialog)
        m_pPreviewDialog->OnPaintPreview(&dc, rect);
}

// The viewers or the "not available" text cover the whole pane.
BOOL COXPreviewWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// ---- the dialog ----

COXPreviewDialog::COXPreviewDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                                   LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd) {
    // Non-Explorer dialogs have neither the toolbar nor the file list the pane depends on, so
    // constructing one throws.
    if (!(m_ofn.Flags & OFN_EXPLORER))
        AfxThrowNotSupportedException();
    // Lets the pane route OnPaint to OnPaintPreview.
    m_previewWnd.m_pPreviewDialog = this;
}

// The procedure is restored only for windows that still exist and only when OnInitDone saved one;
// entries are then dropped so SharedDialogProc never reaches a deleted object.
COXPreviewDialog::~COXPreviewDialog() {
    // A dialog object gone before its window must not be reached through it: the window
    // gets its own procedure back.
    for (const auto& [hWnd, pDialog] : DialogMap())
        if (pDialog == this && m_pfnOldDialogProc && ::IsWindow(hWnd))
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldDialogProc));
    ForgetDialogWindow();
}

// The template window is a child of the common dialog, so its parent is the window whose controls
// are moved; null before this dialog has a window.
HWND COXPreviewDialog::CommonDialog() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }

HWND COXPreviewDialog::FileList() const {
    return FindChildOfClass(CommonDialog(), kFileListClass, [](HWND) { return true; });
}

// Of the toolbars in the common dialog, the first one wider than it is tall is taken, so a
// vertical toolbar is passed over.
HWND COXPreviewDialog::Toolbar() const {
    return FindChildOfClass(CommonDialog(), kToolbarClass, [](HWND hWnd) {
        CRect client;
        ::GetClientRect(hWnd, &client);
        return client.Width() > client.Height();
    });
}

HWND COXPreviewDialog::FolderCombo() const {
    HWND hDialog = CommonDialog();
    return hDialog ? ::GetDlgItem(hDialog, kFolderComboId) : nullptr;
}

// GetWindowRect gives screen coordinates; mapping both corners into the common dialog's client
// area makes them usable with MoveWindow on its children. A null child gives an empty rectangle.
CRect COXPreviewDialog::ChildRect(HWND hChild) const {
    CRect rect;
    if (!hChild)
        return rect;
    ::GetWindowRect(hChild, &rect);
    ::MapWindowPoints(nullptr, CommonDialog(), reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

void COXPreviewDialog::MoveChild(HWND hChild, const CRect& rect) const {
    if (hChild)
        ::MoveWindow(hChild, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

// Stores the list's current width and height; callers run it after each move of the list so the
// stored size follows it.
void COXPreviewDialog::RememberListSize() {
    CRect list = ChildRect(FileList());
    m_nListWidth = list.Width();
    m_nListHeight = list.Height();
}

BOOL COXPreviewDialog::PaneShown() const {
    return ::IsWindow(m_previewWnd.m_hWnd) && ::IsWindowVisible(m_previewWnd.m_hWnd);
}

// The offset counts leftward from the folder combo's right edge: combo right 380 and offset 30 put
// the list's right edge at 350.
int COXPreviewDialog::NarrowedListRight() const { return ChildRect(FolderCombo()).right - m_nPreviewOffset; }

BOOL COXPreviewDialog::OnInitDialog() {
    // The base result is ignored; TRUE lets the system set the default focus.
    CFileDialog::OnInitDialog();
    return TRUE;
}

void COXPreviewDialog::OnInitDone() {
    CFileDialog::OnInitDone();
    // The toolbar is set up before subclassing, and SetFlatToolbar now finds a window and applies
    // the style stored while there was none.
    SetupToolbar();
    SetFlatToolbar(m_bFlatToolbar);
    HWND hDialog = CommonDialog();
    if (!hDialog)
        return;
    // SetWindowLongPtr returns the procedure it replaces, which HandleDialogMessage then calls
    // first for every message.
    m_pfnOldDialogProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(hDialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&COXPreviewDialog::SharedDialogProc)));
    // The entry ties the handle to this object for SharedDialogProc.
    DialogMap()[hDialog] = this;
}

LRESULT CALLBACK COXPreviewDialog::SharedDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = DialogMap().find(hWnd);
    // A window with no entry, such as one already forgotten, gets default handling.
    if (it == DialogMap().end())
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    return it->second->HandleDialogMessage(hWnd, message, wParam, lParam);
}

void COXPreviewDialog::ForgetDialogWindow() {
    for (auto it = DialogMap().begin(); it != DialogMap().end();)
        it = it->second == this ? DialogMap().erase(it) : std::next(it);
    m_pfnOldDialogProc = nullptr;
    // Clearing the flag makes the next dialog window run InitializePreview again.
    m_bInitialized = FALSE;
}

LRESULT COXPreviewDialog::HandleDialogMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The common dialog handles the message first, so every adjustment below works from its
    // finished layout and can override it; lResult is its answer unless a case replaces it.
    LRESULT lResult = m_pfnOldDialogProc ? ::CallWindowProc(m_pfnOldDialogProc, hWnd, message, wParam, lParam)
                                         : ::DefWindowProc(hWnd, message, wParam, lParam);
    // Retried on every message until the file list exists, because the list can appear after the
    // dialog is subclassed.
    if (!m_bInitialized && ::IsWindow(hWnd))
        InitializePreview();
    switch (message) {
    case WM_SIZE:
        AdjustControls();
        for (int i = 0; i < GetFileViewerCount(); i++)
            m_arrFileViewers[i]->OnChangeSize();
        break;
    case WM_GETMINMAXINFO:
        // The smallest window width is raised so the list keeps kMinimumPartWidth: a 600-pixel
        // window with a 400-pixel list gives at least 250.
        if (HWND hList = FileList()) {
            CRect window, list;
            ::GetWindowRect(hWnd, &window);
            ::GetWindowRect(hList, &list);
            auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
            pInfo->ptMinTrackSize.x = std::max<LONG>(pInfo->ptMinTrackSize.x,
                                                     window.Width() - list.Width() + kMinimumPartWidth);
        }
        break;
    case WM_SETCURSOR:
        if (m_bPreview) {
            CPoint point;
            ::GetCursorPos(&point);
            ::ScreenToClient(hWnd, &point);
            // The resource cursor is used when present, otherwise the system east-west sizing
            // cursor; TRUE tells the system the cursor is set.
            if (m_rectSplitter.PtInRect(point)) {
                HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_OX_PREVIEW_SPLITTER));
                ::SetCursor(hCursor ? hCursor : ::LoadCursor(nullptr, IDC_SIZEWE));
                lResult = TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN: {
        CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Capture keeps mouse messages coming to this window while the drag leaves it.
        if (m_bPreview && m_rectSplitter.PtInRect(point)) {
            ::SetCapture(hWnd);
            m_ptLastMouse = point;
            m_bDragging = TRUE;
            lResult = 0;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (m_bDragging) {
            CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // Outside the drag bounds, only x is clamped between the bounds' left and right edges;
            // y plays no part in the drag.
            if (!m_rectDragBounds.PtInRect(point))
                point.x = std::clamp<LONG>(point.x, m_rectDragBounds.left, m_rectDragBounds.right);
            // Moving right by 10 pixels lowers the offset by 10, which widens the list and narrows
            // the pane; storing the clamped point keeps the next delta measured from the clamped
            // place.
            if (point.x != m_ptLastMouse.x)
                SetPreviewWndOffset(m_nPreviewOffset - (point.x - m_ptLastMouse.x));
            m_ptLastMouse = point;
            lResult = 0;
        }
        break;
    case WM_LBUTTONUP:
    // WM_CANCELMODE ends a drag as a button release does, so capture is never left held.
    case WM_CANCELMODE:
        if (m_bDragging) {
            if (::GetCapture() == hWnd)
                ::ReleaseCapture();
            m_bDragging = FALSE;
            lResult = 0;
        }
        break;
    // Arrives after the messages queued before InitializePreview posted it, so the stored splitter
    // place is applied to a laid-out dialog.
    case WM_OX_APPLY_PREVIEW_OFFSET: LoadOffsetState(kSettingsSection); break;
    default: break;
    }
    // The window's last message ends its entry: the handle may be given to another
    // window, and the dialog, opened again, starts afresh.
    if (message == WM_NCDESTROY || !::IsWindow(hWnd))
        ForgetDialogWindow();
    return lResult;
}

void COXPreviewDialog::InitializePreview() {
    HWND hList = FileList();
    if (!hList)
        return;
    // Set before LoadState, whose ShowPreview dispatches messages back through
    // HandleDialogMessage; without it those messages would start initialization again.
    m_bInitialized = TRUE;
    RememberListSize();
    CRect client;
    ::GetClientRect(CommonDialog(), &client);
    // The starting size from which AdjustControls measures later size changes.
    m_sizeClient = client.Size();
    // Shows or hides the pane as the profile says, keeping the current wish when nothing is
    // stored.
    LoadState(kSettingsSection);
    ::PostMessage(CommonDialog(), WM_OX_APPLY_PREVIEW_OFFSET, 0, 0);
}

void COXPreviewDialog::SetupToolbar() {
    HWND hToolbar = Toolbar();
    HWND hDialog = CommonDialog();
    if (!hToolbar || !hDialog)
        return;
    // The dialog's thick frame decides the button style and how far the toolbar grows.
    const BOOL bResizable = (::GetWindowLong(hDialog, GWL_STYLE) & WS_THICKFRAME) != 0;
    ::SendMessage(hToolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (bResizable) {
        ::SetWindowLong(hToolbar, GWL_STYLE, ::GetWindowLong(hToolbar, GWL_STYLE) | TBSTYLE_LIST);
        const int nCount = static_cast<int>(::SendMessage(hToolbar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < nCount; i++) {
            TBBUTTON button{};
            ::SendMessage(hToolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
            // Buttons with no command, such as separators, cannot be addressed by
            // TB_GETBUTTONINFO, which takes a command id.
            if (button.idCommand == 0)
                continue;
            TBBUTTONINFO info{};
            info.cbSize = sizeof info;
            info.dwMask = TBIF_STYLE;
            ::SendMessage(hToolbar, TB_GETBUTTONINFO, static_cast<WPARAM>(button.idCommand),
                          reinterpret_cast<LPARAM>(&info));
            info.fsStyle |= BTNS_AUTOSIZE;
            ::SendMessage(hToolbar, TB_SETBUTTONINFO, static_cast<WPARAM>(button.idCommand),
                          reinterpret_cast<LPARAM>(&info));
        }
    }

    // The button's image joins the toolbar's images; a toolbar without any gets ours.
    int nImage = I_IMAGENONE;
    CBitmap bitmap;
    if (bitmap.LoadBitmap(IDB_OX_PREVIEW_BUTTON)) {
        auto hImages = reinterpret_cast<HIMAGELIST>(::SendMessage(hToolbar, TB_GETIMAGELIST, 0, 0));
        if (!hImages) {
            BITMAP info{};
            bitmap.GetBitmap(&info);
            m_toolbarImages.DeleteImageList();
            // The image list is made square at the bitmap's height, with a mask for the masked
            // add; without a bitmap or image list the button shows no image.
            if (m_toolbarImages.Create(info.bmHeight, info.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 1)) {
                hImages = m_toolbarImages.GetSafeHandle();
                ::SendMessage(hToolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hImages));
            }
        }
        if (hImages)
            nImage = ImageList_AddMasked(hImages, static_cast<HBITMAP>(bitmap.GetSafeHandle()), kButtonMaskColor);
    }

    CString sText;
    sText.LoadString(IDS_OX_PREVIEW_BUTTON_TEXT);
    std::string strings(static_cast<LPCTSTR>(sText));
    strings.push_back('\0');  // the list of strings ends with an empty one
    // TB_ADDSTRING with a pointer takes a list of null-terminated strings ending in an empty one
    // and returns the index of the first added.
    const auto nString = ::SendMessage(hToolbar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(strings.c_str()));
    TBBUTTON button{};
    button.iBitmap = nImage;
    button.idCommand = ID_OX_PREVIEW_BUTTON;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = static_cast<BYTE>(BTNS_CHECK | (bResizable ? BTNS_AUTOSIZE : 0));
    button.iString = nString;
    ::SendMessage(hToolbar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
    ::SendMessage(hToolbar, TB_AUTOSIZE, 0, 0);
    ::SendMessage(hToolbar, TB_SETBUTTONSIZE, 0, MAKELONG(kButtonWidth, kButtonHeight));

    CRect rectToolbar = ChildRect(hToolbar);
    rectToolbar.right += kToolbarGrowRight;
    // A resizable toolbar with its left edge at 300 and right at 420 becomes 228 to 428, 200 wide.
    rectToolbar.left -= bResizable ? kToolbarGrowLeftResizable : kToolbarGrowLeftFixed;
    // The buttons are measured here, so the toolbar never cuts the new one off; and it
    // stays inside the dialog.
    CRect rectLast;
    const auto nLast = ::SendMessage(hToolbar, TB_BUTTONCOUNT, 0, 0) - 1;
    ::SendMessage(hToolbar, TB_GETITEMRECT, static_cast<WPARAM>(nLast), reinterpret_cast<LPARAM>(&rectLast));
    CRect client;
    ::GetClientRect(hDialog, &client);
    // With the last button ending at 230 the width becomes max(200, 232) = 232; in a 425-wide
    // client the right edge is pulled to 423 and the left to 191, leaving the folder combo to end
    // at 189.
    m_nToolbarWidth = std::max<int>(rectToolbar.Width(), rectLast.right + kToolbarGap);
    rectToolbar.right = std::min<LONG>(rectToolbar.right, client.right - kToolbarGap);
    rectToolbar.left = rectToolbar.right - m_nToolbarWidth;
    MoveChild(hToolbar, rectToolbar);
    // The folder combo is shortened to end kToolbarGap left of the toolbar.
    if (HWND hCombo = FolderCombo()) {
        CRect rectCombo = ChildRect(hCombo);
        rectCombo.right = rectToolbar.left - kToolbarGap;
        MoveChild(hCombo, rectCombo);
    }
    ::SendMessage(hToolbar, TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void COXPreviewDialog::SetFlatToolbar(BOOL bFlat) {
    m_bFlatToolbar = bFlat;
    HWND hToolbar = Toolbar();
    // Without windows only the wish is stored; OnInitDone applies it.
    if (!m_hWnd || !hToolbar)
        return;
    LONG style = ::GetWindowLong(hToolbar, GWL_STYLE);
    style = bFlat ? (style | TBSTYLE_FLAT) : (style & ~static_cast<LONG>(TBSTYLE_FLAT));
    ::SetWindowLong(hToolbar, GWL_STYLE, style);
    ::InvalidateRect(hToolbar, nullptr, TRUE);
}

void COXPreviewDialog::ShowPreview(BOOL bShow) {
    // Before the window exists only the wish is stored; InitializePreview applies it through
    // LoadState.
    if (!m_hWnd) {
        m_bPreview = bShow;
        return;
    }
    const BOOL bWasOn = m_bPreview;
    HWND hList = FileList();
    if (bShow && !::IsWindow(m_previewWnd.m_hWnd) && hList) {
        // The pane starts from the list's full rectangle; the list is then cut back to
        // NarrowedListRight.
        m_rectPreview = ChildRect(hList);
        CRect rectList = m_rectPreview;
        rectList.right = NarrowedListRight();
        MoveChild(hList, rectList);
        RememberListSize();
        m_bPreview = TRUE;
        // The pane takes what the list gave up, beyond a gap to drag.
        m_rectPreview.left = rectList.right + kSplitterWidth;
        if (HWND hToolbar = Toolbar()) {
            // The button is checked only when it is not, so toggling from the button and calling
            // from code end in the same state.
            if (!::SendMessage(hToolbar, TB_ISBUTTONCHECKED, ID_OX_PREVIEW_BUTTON, 0))
                ::SendMessage(hToolbar, TB_CHECKBUTTON, ID_OX_PREVIEW_BUTTON, MAKELONG(TRUE, 0));
        }
        m_previewWnd.Create(CWnd::FromHandle(CommonDialog()), m_rectPreview, kPaneId);
        CRect rectPane = ChildRect(m_previewWnd.m_hWnd);
        // The splitter spans the gap from the list's right edge to the pane's left, over the
        // pane's height.
        m_rectSplitter.SetRect(rectList.right, rectPane.top, rectPane.left, rectPane.bottom);
        // The drag bounds leave kMinimumPartWidth to the list on the left and to the pane on the
        // right.
        m_rectDragBounds.SetRect(rectList.left + kMinimumPartWidth, rectList.top, rectPane.right - kMinimumPartWidth,
                                 rectList.bottom);
        for (int i = 0; i < GetFileViewerCount(); i++)
            m_arrFileViewers[i]->OnPreviewWndCreate(&m_previewWnd);
    } else if (!bShow && ::IsWindow(m_previewWnd.m_hWnd)) {
        // Viewers are told while the pane window still exists.
        for (int i = 0; i < GetFileViewerCount(); i++)
            m_arrFileViewers[i]->OnPreviewWndDestroy(&m_previewWnd);
        CRect rectPane = ChildRect(m_previewWnd.m_hWnd);
        m_previewWnd.DestroyWindow();
        if (hList) {
            CRect rectList = ChildRect(hList);
            // The list takes back the pane's width by extending to the pane's former right edge.
            rectList.right = rectPane.right;
            MoveChild(hList, rectList);
            RememberListSize();
        }
        m_rectPreview.SetRectEmpty();
        m_rectSplitter.SetRectEmpty();
        if (HWND hToolbar = Toolbar())
            ::SendMessage(hToolbar, TB_CHECKBUTTON, ID_OX_PREVIEW_BUTTON, MAKELONG(FALSE, 0));
    }
    m_bPreview = bShow;
    UpdatePreview();
    // Viewers hear of a state change only when the shown state really changed.
    if (bWasOn != m_bPreview) {
        UpdatePreview();
        for (int i = 0; i < GetFileViewerCount(); i++)
            m_arrFileViewers[i]->OnPreviewStateChange(m_bPreview);
    }
}

void COXPreviewDialog::SetPreviewWndOffset(int nOffset) {
    // A positive delta moves the list's right edge left.
    const int nDelta = nOffset - m_nPreviewOffset;
    HWND hList = FileList();
    if (!PaneShown() || nDelta == 0 || !hList) {
        // Without a shown pane the offset is only stored, to be applied when the pane appears.
        m_nPreviewOffset = nOffset;
        return;
    }
    CRect rectList = ChildRect(hList);
    const int nWanted = rectList.right - nDelta;
    // The new edge stays between list left plus kMinimumPartWidth and pane right minus
    // kMinimumPartWidth; max keeps the range non-empty when the two parts cannot both fit.
    const int nRight = std::clamp<int>(nWanted, rectList.left + kMinimumPartWidth,
                                       std::max<int>(rectList.left + kMinimumPartWidth,
                                                     m_rectPreview.right - kMinimumPartWidth));
    // With the list's right edge at 400 and a delta of 30, the edge goes to 370 and nMoved is 30;
    // when clamped, nMoved is smaller than the delta.
    const int nMoved = rectList.right - nRight;
    if (nMoved != 0) {
        rectList.right = nRight;
        MoveChild(hList, rectList);
        RememberListSize();
        m_rectPreview.left -= nMoved;
        MoveChild(m_previewWnd.m_hWnd, m_rectPreview);
        m_previewWnd.Invalidate();
        m_rectSplitter.OffsetRect(-nMoved, 0);
        for (int i = 0; i < GetFileViewerCount(); i++)
            m_arrFileViewers[i]->OnChangeSize();
    }
    // The stored offset grows by the distance actually moved, not by the delta asked for, so it
    // matches the real layout after clamping.
    m_nPreviewOffset += nMoved;
}

void COXPreviewDialog::AdjustControls() {
    HWND hDialog = CommonDialog();
    HWND hList = FileList();
    if (!hDialog || !hList)
        return;
    CRect client;
    ::GetClientRect(hDialog, &client);
    // The first call, before any size is known, moves nothing.
    const int dx = m_sizeClient.cx < 0 ? 0 : client.Width() - m_sizeClient.cx;
    const int dy = m_sizeClient.cy < 0 ? 0 : client.Height() - m_sizeClient.cy;
    m_sizeClient = client.Size();

    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof version;
    // Only where the system reports major version 4 or lower are OK and Cancel shifted by dx and
    // the file name edit and file type combo stretched by dx here.
    if (::GetVersionEx(&version) && version.dwMajorVersion <= 4) {
        for (int nID : {IDOK, IDCANCEL}) {
            HWND hButton = ::GetDlgItem(hDialog, nID);
            CRect rect = ChildRect(hButton);
            rect.OffsetRect(dx, 0);
            MoveChild(hButton, rect);
        }
        for (int nID : {kFileNameEditId, kFileTypeComboId}) {
            HWND hItem = ::GetDlgItem(hDialog, nID);
            CRect rect = ChildRect(hItem);
            rect.right += dx;
            MoveChild(hItem, rect);
        }
    }
    if (HWND hToolbar = Toolbar()) {
        CRect rectToolbar = ChildRect(hToolbar);
        // The width from SetupToolbar is kept; before it is known the current width is used. The
        // toolbar stays pinned kToolbarGap from the right edge.
        const int nWidth = m_nToolbarWidth > 0 ? m_nToolbarWidth : rectToolbar.Width();
        rectToolbar.right = client.right - kToolbarGap;
        rectToolbar.left = rectToolbar.right - nWidth;
        MoveChild(hToolbar, rectToolbar);
        if (HWND hCombo = FolderCombo()) {
            CRect rectCombo = ChildRect(hCombo);
            rectCombo.right = rectToolbar.left - kToolbarGap;
            MoveChild(hCombo, rectCombo);
        }
    }
    if (PaneShown()) {
        // The pane and splitter shift by the width change and stretch by the height change, so the
        // pane's width stays fixed while the list absorbs resizing.
        m_rectPreview.OffsetRect(dx, 0);
        m_rectPreview.bottom += dy;
        MoveChild(m_previewWnd.m_hWnd, m_rectPreview);
        m_previewWnd.Invalidate();
        m_rectSplitter.OffsetRect(dx, 0);
        m_rectSplitter.bottom += dy;
        m_rectDragBounds.right += dx;
        m_rectDragBounds.bottom += dy;
        // The dialog laid its list out over the whole width: it ends at the splitter.
        CRect rectList = ChildRect(hList);
        // The list ends at the splitter's left edge.
        rectList.right = m_rectSplitter.left;
        MoveChild(hList, rectList);
    }
    RememberListSize();
}

void COXPreviewDialog::UpdatePreview() {
    // Nothing happens when the same file (case ignored) is previewed in the same state.
    if (m_sCurrentFile.CompareNoCase(m_sPreviewedFile) == 0 && m_bPreview == m_bPrevPreview)
        return;
    // With the preview off, viewers are told of an empty name.
    OnNewFileSelect(m_bPreview ? m_sCurrentFile : CString());
    if (m_bPreview && ::IsWindow(m_previewWnd.m_hWnd))
        m_previewWnd.Invalidate();
    m_sPreviewedFile = m_sCurrentFile;
    m_bPrevPreview = m_bPreview;
}

void COXPreviewDialog::OnNewFileSelect(const CString& sFileName) {
    BOOL bTaken = FALSE;
    // Each viewer is asked in order; once one returns TRUE, later viewers learn the file is
    // already taken.
    for (int i = 0; i < GetFileViewerCount(); i++)
        if (m_arrFileViewers[i]->OnNewFileSelect(sFileName, bTaken))
            bTaken = TRUE;
}

BOOL COXPreviewDialog::OnPaintPreview(CDC* pDC, const CRect& paintRect) {
    for (int i = 0; i < GetFileViewerCount(); i++)
        if (m_arrFileViewers[i]->OnPaintPreview(pDC, paintRect))
            return TRUE;
    // When no viewer painted, the pane gets the fallback text.
    OnPaintNoPreview(pDC, paintRect);
    return FALSE;
}

BOOL COXPreviewDialog::OnDoRealizePalette(CWnd* pFocusWnd) {
    for (int i = 0; i < GetFileViewerCount(); i++)
        if (m_arrFileViewers[i]->OnDoRealizePalette(pFocusWnd))
            return TRUE;
    return FALSE;
}

void COXPreviewDialog::OnPaintNoPreview(CDC* pDC, const CRect& paintRect) {
    pDC->FillSolidRect(paintRect, ::GetSysColor(COLOR_BTNFACE));
    // The previous font, background mode and text colour are restored below, leaving the device
    // context as the pane's painter handed it.
    CFont* pOldFont = pDC->SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CRect rect = paintRect;
    pDC->DrawText(kNoPreviewText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
}

COXFileViewer* COXPreviewDialog::GetFileViewer(int nIndex) const {
    // An index outside the array throws rather than reading past it.
    if (nIndex < 0 || nIndex >= GetFileViewerCount())
        AfxThrowInvalidArgException();
    return m_arrFileViewers[nIndex];
}

void COXPreviewDialog::RemoveFileViewer(int nIndex) {
    if (nIndex < 0 || nIndex >= GetFileViewerCount())
        AfxThrowInvalidArgException();
    // Only the pointer is removed; the viewer remains the caller's.
    m_arrFileViewers.RemoveAt(nIndex);
    if (PaneShown())
        m_previewWnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void COXPreviewDialog::LoadState(LPCTSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    // Without an application object the current state is reapplied.
    ShowPreview(pApp ? static_cast<BOOL>(pApp->GetProfileInt(lpszSection, kPreviewSetting, m_bPreview)) : m_bPreview);
}

void COXPreviewDialog::LoadOffsetState(LPCTSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    SetPreviewWndOffset(pApp ? static_cast<int>(pApp->GetProfileInt(lpszSection, kOffsetSetting, m_nPreviewOffset))
                             : m_nPreviewOffset);
}

void COXPreviewDialog::SaveState(LPCTSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Kept in the profile for LoadState and LoadOffsetState to read the next time.
    pApp->WriteProfileInt(lpszSection, kPreviewSetting, m_bPreview);
    pApp->WriteProfileInt(lpszSection, kOffsetSetting, m_nPreviewOffset);
}

CRect COXPreviewDialog::GetFitRect(const CRect& rcImage, const CRect& rcArea) {
    const int cxImage = rcImage.Width(), cyImage = rcImage.Height();
    const int cxArea = rcArea.Width(), cyArea = rcArea.Height();
    // A zero or negative image size gives an empty rectangle at the image's top-left.
    if (cxImage <= 0 || cyImage <= 0)
        return CRect(rcImage.TopLeft(), CSize(0, 0));
    int cx = cxImage, cy = cyImage;
    if (cxImage > cxArea || cyImage > cyArea) {
        // Wider than the area relative to its height: the width decides.
        if (static_cast<long long>(cxImage) * cyArea > static_cast<long long>(cyImage) * cxArea) {
            cx = cxArea;
            cy = static_cast<int>(static_cast<long long>(cyImage) * cxArea / cxImage);
        } else {
            cy = cyArea;
            cx = static_cast<int>(static_cast<long long>(cxImage) * cyArea / cyImage);
        }
    }
    // The origin is rcImage's top-left plus half the unused room: for the 100x50 result in a
    // 100x100 area that is 0 across and 25 down.
    CPoint origin(rcImage.left + (cxArea - cx) / 2, rcImage.top + (cyArea - cy) / 2);
    return CRect(origin, CSize(cx, cy));
}

void COXPreviewDialog::OnFileNameChange() {
    CString sPath = GetPathName();
    CFileStatus status;
    // A folder is no file to preview.
    const BOOL bFile = !sPath.IsEmpty() && CFile::GetStatus(sPath, status) && !(status.m_attribute & CFile::directory);
    m_sCurrentFile = bFile ? sPath : CString();
    UpdatePreview();
}

void COXPreviewDialog::OnFolderChange() {
    CFileDialog::OnFolderChange();
    HWND hList = FileList();
    // When the pane is shown, the list is cut back to NarrowedListRight again after the folder
    // changes.
    if (m_bPreview && PaneShown() && hList) {
        CRect rectList = ChildRect(hList);
        rectList.right = NarrowedListRight();
        MoveChild(hList, rectList);
        RememberListSize();
    }
    // The selection is re-read so the preview follows the new folder.
    OnFileNameChange();
}

BOOL COXPreviewDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == ID_OX_PREVIEW_BUTTON) {
        // The preview button toggles the pane; the command is not passed on.
        ShowPreview(!m_bPreview);
        return TRUE;
    }
    // The toolbar tells this dialog its clicks now; the common dialog acts on them.
    if (HWND hDialog = CommonDialog())
        ::SendMessage(hDialog, WM_COMMAND, wParam, lParam);
    return TRUE;
}

BOOL COXPreviewDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    const UINT code = pHeader->code;
    // Common dialog notifications (CDN_FIRST to CDN_LAST, counting down) go to CFileDialog so its
    // OnFileNameChange and OnFolderChange overrides are called.
    if (code <= CDN_FIRST && code >= CDN_LAST)
        return CFileDialog::OnNotify(wParam, lParam, pResult);
    HWND hDialog = CommonDialog();
    if (code == TTN_NEEDTEXTA || code == TTN_NEEDTEXTW) {
        // idFrom and uFlags sit at the same place in the ANSI and wide structures, so the ANSI
        // view reads both.
        auto* pTipA = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
        UINT_PTR nID = pHeader->idFrom;
        // With TTF_IDISHWND the id is a window handle, mapped here to its control id.
        if (pTipA->uFlags & TTF_IDISHWND)
            nID = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(nID)));
        if (nID == ID_OX_PREVIEW_BUTTON) {
            CString sTip;
            sTip.LoadString(IDS_OX_PREVIEW_BUTTON_TIP);
            if (code == TTN_NEEDTEXTA) {
                lstrcpynA(pTipA->szText, sTip, kTipBufferSize);
            } else {
                auto* pTipW = reinterpret_cast<TOOLTIPTEXTW*>(lParam);
                ::MultiByteToWideChar(CP_ACP, 0, sTip, -1, pTipW->szText, kTipBufferSize);
                // The wide buffer's last character is forced to null.
                pTipW->szText[kTipBufferSize - 1] = 0;
            }
            *pResult = 0;
            ::SetWindowPos(pHeader->hwndFrom, HWND_TOP, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            return TRUE;
        }
    }
    *pResult = hDialog ? ::SendMessage(hDialog, WM_NOTIFY, wParam, lParam) : 0;
    return TRUE;
}

LRESULT COXPreviewDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY)
        SaveState(kSettingsSection);
    LRESULT lResult = CFileDialog::WindowProc(message, wParam, lParam);
    // After WM_PALETTECHANGED, wParam is the window that changed the palette; after activation,
    // lParam is the window losing activation. Viewers get each to realize their palette.
    if (message == WM_PALETTECHANGED)
        OnDoRealizePalette(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
    else if (message == WM_ACTIVATE && (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE))
        OnDoRealizePalette(CWnd::FromHandle(reinterpret_cast<HWND>(lParam)));
    return lResult;
}
