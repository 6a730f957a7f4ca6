/*
 * Gives SDI and MDI frames sizeable docking: sizeable dock bars on the four sides, saving and
 * loading bar layouts to the profile, and packing floating frames into a corner. COXSizeDockHelper
 * holds the shared routines, and both frame classes hand their work to it. A layout is stored as a
 * standard CDockState plus one binary size record per sizeable bar, keyed by control ID, under a
 * version value. Loading matches records to the bars the frame holds at that moment, so the bars
 * must exist first. The MDI frame can mark a docked child as the active child; command routing,
 * menu, title and view then follow that child instead of the MDI client's active child.
 * COXMDIFloatWnd is an MDI child that holds one dock bar, so a sizeable bar can float as an MDI
 * child window.
 */
#include "toolkit/bars/size_dock_frames.h"

#include <algorithm>
#include <vector>

#include "toolkit/bars/drag_dock_context.h"
#include "toolkit/bars/size_control_bar.h"
#include "toolkit/bars/size_dock_bar.h"

// Registers runtime class info, so RUNTIME_CLASS and IsKindOf checks against these classes work
// throughout the file.
IMPLEMENT_DYNCREATE(COXFrameWndSizeDock, CFrameWnd)
IMPLEMENT_DYNCREATE(COXMDIFrameWndSizeDock, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(COXMDIFloatWnd, COXMDIChildWndSizeDock)
IMPLEMENT_DYNAMIC(CWndSpaceElt, CObject)

const OXDockBarEntry g_oxDockBarMap[4] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT},
};

namespace {

// Save writes this value and Load accepts nothing else, so raising it makes every layout stored
// earlier get discarded on the next load.
constexpr int kSizeBarStateVersion = 2;
// Name of the profile value that holds the layout version, in the same section as the dock state.
constexpr LPCTSTR kVersionValue = "Version";
// Added to each dock bar's align and border bits from g_oxDockBarMap.
constexpr DWORD kDockBarWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Style of the MDI child that hosts a floating bar; WS_OVERLAPPEDWINDOW gives it a caption, a
// sizing border and a system menu.
constexpr DWORD kMDIFloatStyle = WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
// The style a floating frame made by a drag carries until it is arranged.
constexpr DWORD kDraggedFrameMark = 0x0001;
// Growth step of the span array in ArrangeWindows, which splits spans as windows are placed.
constexpr INT_PTR kSpanGrowth = 10;

// The frame's sizeable bars, in its bar list's order.
std::vector<COXSizeControlBar*> SizeBarsOf(CFrameWnd* pFrame) {
    std::vector<COXSizeControlBar*> bars;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        // The list also holds dock bars, toolbars and status bars; only bars derived from
        // COXSizeControlBar are kept.
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)))
            bars.push_back(static_cast<COXSizeControlBar*>(pBar));
    }
    return bars;
}

// Bars that go with their frame are not part of a layout: they are made anew.
void LeaveOutAutoTidyBars(CFrameWnd* pFrame, CDockState& state) {
    // IDs of the auto-tidy sizeable bars; their entries are removed from the state before it is
    // saved.
    std::vector<UINT> ids;
    for (COXSizeControlBar* pBar : SizeBarsOf(pFrame))
        if (pBar->GetSizeBarStyle() & SZBARF_AUTOTIDY)
            ids.push_back(static_cast<UINT>(pBar->GetDlgCtrlID()));
    if (ids.empty())
        return;
    // Only the low 16 bits of an entry are compared, so an entry carrying bits above its ID still
    // matches, e.g. 0x1E803 matches ID 0xE803.
    auto isLeftOut = [&ids](DWORD id) { return std::find(ids.begin(), ids.end(), id & 0xFFFF) != ids.end(); };
    // Walks backwards so that RemoveAt never shifts an entry that is still to be visited.
    for (INT_PTR i = state.m_arrBarInfo.GetSize() - 1; i >= 0; --i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        // A left-out bar's own entry goes; a dock bar's entry is kept and only its list of docked
        // IDs is pruned.
        if (isLeftOut(pInfo->m_nBarID) && !pInfo->m_bDockBar) {
            // The array holds raw pointers, so the entry is deleted before it is removed.
            delete pInfo;
            state.m_arrBarInfo.RemoveAt(i);
            continue;
        }
        CDWordArray& rows = pInfo->m_arrBarID;
        for (INT_PTR j = rows.GetSize() - 1; j >= 0; --j) {
            // Zeros separate rows and are only removed through the empty-row check below.
            if (rows[j] == 0 || !isLeftOut(rows[j]))
                continue;
            // Example: rows [0, 5, 0] with bar 5 left out; removing index 1 gives [0, 0], and
            // rows[1] and rows[0] are both zero, so one zero goes too and [0] remains.
            rows.RemoveAt(j);
            // A row left empty goes with it.
            if (j < rows.GetSize() && rows[j] == 0 && (j == 0 || rows[j - 1] == 0))
                rows.RemoveAt(j);
        }
    }
}

} // namespace

// ---- shared ----

CString COXSizeDockHelper::BarSizeValueName(UINT nID) {
    // One value per bar, named after its control ID, e.g. ID 59393 gives "BarSize_59393".
    CString strName;
    strName.Format("BarSize_%u", nID);
    return strName;
}

// Sets the floating frame class, so bars floated by a drag get the sizeable mini-frame, then
// creates a sizeable dock bar for each requested side.
void COXSizeDockHelper::EnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle) {
    pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(COXSizableMiniDockFrameWnd);
    for (const OXDockBarEntry& entry : g_oxDockBarMap) {
        // A side is made only if its align bit is in dwDockStyle and no bar with that ID exists
        // yet, so a repeated call adds only the missing sides.
        if ((entry.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) == 0 || pFrame->GetControlBar(entry.nID) != nullptr)
            continue;
        auto* pDockBar = new COXSizeDockBar;
        // On failure, dock bars made earlier in the loop stay in the frame.
        if (!pDockBar->Create(pFrame, entry.dwStyle | kDockBarWindowStyle, entry.nID)) {
            delete pDockBar;
            AfxThrowResourceException();
        }
        // The frame's destruction takes the dock bar with it.
        pDockBar->m_bAutoDelete = TRUE;
    }
}

// Only dock bars that are COXSizeDockBar get their rows equalized; one RecalcLayout at the end
// applies the new sizes.
void COXSizeDockHelper::EqualizeDockBars(CFrameWnd* pFrame, DWORD dwDockStyle) {
    for (const OXDockBarEntry& entry : g_oxDockBarMap) {
        if ((entry.dwStyle & dwDockStyle & CBRS_ALIGN_ANY) == 0)
            continue;
        CControlBar* pBar = pFrame->GetControlBar(entry.nID);
        if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(COXSizeDockBar)))
            static_cast<COXSizeDockBar*>(pBar)->EqualizeAllRows();
    }
    pFrame->RecalcLayout();
}

void COXSizeDockHelper::SaveSizeBarState(CFrameWnd* pFrame, LPCTSTR lpszProfileName) {
    CDockState state;
    pFrame->GetDockState(state);
    // Auto-tidy bars are stripped from the CDockState only; their size records below are still
    // written.
    LeaveOutAutoTidyBars(pFrame, state);
    state.SaveState(lpszProfileName);
    CWinApp* pApp = AfxGetApp();
    for (COXSizeControlBar* pBar : SizeBarsOf(pFrame)) {
        OXSizeBarRecord record = pBar->GetSizeRecord();
        // The record's raw bytes are stored; Load rejects a value of any other byte count.
        pApp->WriteProfileBinary(lpszProfileName, BarSizeValueName(static_cast<UINT>(pBar->GetDlgCtrlID())),
                                 reinterpret_cast<LPBYTE>(&record), sizeof record);
    }
    // Written last; Load reads nothing in the section unless this value matches
    // kSizeBarStateVersion.
    pApp->WriteProfileInt(lpszProfileName, kVersionValue, kSizeBarStateVersion);
}

void COXSizeDockHelper::ApplyDockState(CFrameWnd* pFrame, const CDockState& state) {
    pFrame->SetDockState(state);
    // The bars' last docked and floating places come back with them.
    for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        CControlBar* pBar = pFrame->GetControlBar(pInfo->m_nBarID);
        // Skips IDs the frame no longer has, bars without a dock context and entries not marked as
        // docking-enabled.
        if (pBar == nullptr || pBar->m_pDockContext == nullptr || !pInfo->m_bDocking)
            continue;
        pBar->m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        pBar->m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        pBar->m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        pBar->m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }
}

void COXSizeDockHelper::LoadSizeBarState(CFrameWnd* pFrame, LPCTSTR lpszProfileName) {
    CWinApp* pApp = AfxGetApp();
    // A missing version reads as 0, so a section never saved by this code is treated like a layout
    // of another version.
    if (static_cast<int>(pApp->GetProfileInt(lpszProfileName, kVersionValue, 0)) != kSizeBarStateVersion) {
        // A layout of another version is not ours to read. Its values are dropped; what
        // else the program keeps in the section stays.
        pApp->WriteProfileString(lpszProfileName, kVersionValue, nullptr);
        // Writing a null value deletes that entry; only the BarSize values of bars the frame holds
        // now are removed.
        for (COXSizeControlBar* pBar : SizeBarsOf(pFrame))
            pApp->WriteProfileString(lpszProfileName, BarSizeValueName(static_cast<UINT>(pBar->GetDlgCtrlID())),
                                     nullptr);
        return;
    }

    // Lays out and paints the frame as it stands before any bar is moved by the stored state.
    pFrame->RecalcLayout(TRUE);
    pFrame->Invalidate();
    pFrame->UpdateWindow();
    CDockState state;
    // The standard dock state is read before any size record is applied.
    state.LoadState(lpszProfileName);

    // Flat toolbars are laid out plain while the state goes in, then flat again.
    std::vector<CControlBar*> flatBars;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        // Each bar whose flat style is cleared is remembered, and only those get it back after the
        // state is applied.
        if (pBar->IsKindOf(RUNTIME_CLASS(CToolBar)) && (pBar->GetStyle() & TBSTYLE_FLAT) != 0) {
            pBar->ModifyStyle(TBSTYLE_FLAT, 0);
            flatBars.push_back(pBar);
        }
    }
    ApplyDockState(pFrame, state);
    for (CControlBar* pBar : flatBars)
        pBar->ModifyStyle(0, TBSTYLE_FLAT);

    // Empties the hidden-bar list of every sizeable dock bar; it runs before each RecalcLayout
    // below.
    auto clearHiddenBars = [pFrame] {
        for (const OXDockBarEntry& entry : g_oxDockBarMap) {
            CControlBar* pDock = pFrame->GetControlBar(entry.nID);
            if (pDock != nullptr && pDock->IsKindOf(RUNTIME_CLASS(COXSizeDockBar)))
                static_cast<COXSizeDockBar*>(pDock)->m_arrHiddenBars.RemoveAll();
        }
    };

    // Bars that floated in an MDI window are collected and re-floated only after every record is
    // applied and the frame is laid out.
    std::vector<COXSizeControlBar*> mdiFloating;
    for (COXSizeControlBar* pBar : SizeBarsOf(pFrame)) {
        LPBYTE pData = nullptr;
        UINT nBytes = 0;
        // GetProfileBinary allocates the buffer with new[], and the caller frees it on both paths
        // below.
        const BOOL bRead = pApp->GetProfileBinary(lpszProfileName,
                                                  BarSizeValueName(static_cast<UINT>(pBar->GetDlgCtrlID())), &pData,
                                                  &nBytes);
        // A record of any other size is not one of ours.
        if (!bRead || pData == nullptr || nBytes != sizeof(OXSizeBarRecord)) {
            delete[] pData;
            continue;
        }
        // The record is zeroed first, then copied from the exact number of bytes checked above.
        OXSizeBarRecord record{};
        memcpy(&record, pData, sizeof record);
        delete[] pData;
        pBar->SetSizeRecord(record);
        // The bar is resized to its restored fixed size for its orientation without being moved;
        // orientation comes from CBRS_ORIENT_HORZ in its style.
        const CSize size = pBar->CalcFixedLayout(FALSE, (pBar->m_dwStyle & CBRS_ORIENT_HORZ) != 0);
        pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        // A floating bar not in an MDI window gets its layout at once; MDI-floating ones wait for
        // the list above.
        if (pBar->IsFloating()) {
            if (record.bMDIFloating != 0) {
                mdiFloating.push_back(pBar);
            } else {
                clearHiddenBars();
                pFrame->RecalcLayout();
            }
        }
    }
    clearHiddenBars();
    pFrame->RecalcLayout();
    // Only an MDI frame of this class can float a bar as an MDI child; on any other frame the
    // collected bars stay as ApplyDockState left them.
    if (auto* pMDIFrame = dynamic_cast<COXMDIFrameWndSizeDock*>(pFrame)) {
        for (COXSizeControlBar* pBar : mdiFloating) {
            if (pBar->m_pDockContext == nullptr)
                continue;
            // Re-floated at the position the dock context last recorded; the bar's own WS_VISIBLE
            // decides whether the new window is shown.
            pMDIFrame->FloatAsMDIChild(pBar, pBar->m_pDockContext->m_ptMRUFloatPos, CBRS_ALIGN_TOP,
                                       (pBar->GetStyle() & WS_VISIBLE) != 0);
        }
    }
    // Repaints only a visible frame, so loading before the frame is shown draws nothing.
    if (pFrame->IsWindowVisible()) {
        pFrame->Invalidate();
        pFrame->UpdateWindow();
    }
}

// ---- arranging floating windows ----

std::vector<CWnd*> COXSizeDockHelper::FloatingFrames(CFrameWnd* pFrame) {
    // Collects the frame of each visible floating bar, in bar-list order; a frame holding several
    // bars appears once, and the main frame itself never does.
    std::vector<CWnd*> frames;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (pBar->IsDockBar() || !pBar->IsFloating() || !pBar->IsWindowVisible())
            continue;
        CWnd* pFloating = pBar->GetParentFrame();
        if (pFloating != nullptr && pFloating != pFrame &&
            std::find(frames.begin(), frames.end(), pFloating) == frames.end())
            frames.push_back(pFloating);
    }
    return frames;
}

// Packs windows against one corner of the container's client area, largest area first; windows
// arrives by value, so sorting it leaves the caller's list as it was.
void COXSizeDockHelper::ArrangeWindows(CWnd* pContainer, std::vector<CWnd*> windows, DWORD dwCorner) {
    CRect rectClient;
    pContainer->GetClientRect(&rectClient);
    // A container with no height, or no windows, moves nothing.
    if (rectClient.Height() <= 0 || windows.empty())
        return;
    auto area = [](CWnd* pWnd) {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        return static_cast<long long>(rect.Width()) * rect.Height();
    };
    // stable_sort keeps the given order among windows of equal area.
    std::stable_sort(windows.begin(), windows.end(), [&](CWnd* a, CWnd* b) { return area(a) > area(b); });

    // The spans run down the container, together exactly its height.
    CObArray spans;
    spans.SetSize(0, kSpanGrowth);
    // Starts as one span covering the whole height with nothing filled; lengths and fills are
    // WORDs, so they are capped at 0xFFFF.
    spans.Add(new CWndSpaceElt(static_cast<WORD>(std::min<LONG>(rectClient.Height(), 0xFFFF)), 0));
    auto span = [&spans](INT_PTR i) { return static_cast<CWndSpaceElt*>(spans[i]); };
    // Bit 1 with bit 4 packs from the left and bit 1 with bit 2 from the top; otherwise from the
    // right or bottom, e.g. 7 is top-left, 5 is bottom-left, 0 or 1 is bottom-right.
    const BOOL bFromLeft = (dwCorner & 1) && (dwCorner & 4);
    const BOOL bFromTop = (dwCorner & 1) && (dwCorner & 2);

    // If this returns null, each move falls back to SetWindowPos.
    HDWP hDWP = ::BeginDeferWindowPos(static_cast<int>(windows.size()));
    for (CWnd* pWnd : windows) {
        CRect rectWnd;
        pWnd->GetWindowRect(&rectWnd);
        const int nWidth = rectWnd.Width();
        const int nHeight = rectWnd.Height();
        int nBestX = -1;
        INT_PTR nBestStart = -1;
        int nBestY = 0;
        int yStart = 0;
        // Each start span is tried; x is the furthest fill among the spans needed to cover the
        // window's height, and the start with the smallest x wins, ties going to the earlier
        // start.
        for (INT_PTR nStart = 0; nStart < spans.GetSize(); yStart += span(nStart)->m_nLength, ++nStart) {
            int nLength = 0;
            int x = 0;
            INT_PTR i = nStart;
            // Example: spans (length 100, fill 200) and (length 300, fill 0), window height 250:
            // start 0 needs both spans and gets x 200 at y 0; start 1 alone covers 250 with x 0,
            // so it wins at y 100.
            for (; i < spans.GetSize() && nLength < nHeight; ++i) {
                x = std::max<int>(x, span(i)->m_nFilled);
                if (nBestX >= 0 && x >= nBestX)
                    break;  // no better than the best so far
                nLength += span(i)->m_nLength;
            }
            // Starts too near the bottom to cover the height, or no better than the best, are
            // skipped.
            if (nLength < nHeight || (nBestX >= 0 && x >= nBestX))
                continue;
            nBestX = x;
            nBestStart = nStart;
            nBestY = yStart;
        }
        // A window with no room keeps its place, and the spans are left unchanged for the next
        // window.
        if (nBestStart < 0 || nBestX + nWidth > rectClient.Width())
            continue;  // no room: the window stays where it is

        // From the right or bottom the offset is mirrored, e.g. width 800, window 150, offset 0
        // gives x 650.
        CPoint pt(bFromLeft ? nBestX : rectClient.Width() - nWidth - nBestX,
                  bFromTop ? nBestY : rectClient.Height() - nHeight - nBestY);
        // Popups and windows not parented to the container are positioned in screen coordinates;
        // other children use the container's client coordinates.
        if ((pWnd->GetStyle() & WS_POPUP) || pWnd->GetParent() != pContainer)
            pContainer->ClientToScreen(&pt);
        // The current place is brought into the same coordinates, so a window already in position
        // is not moved.
        CRect rectNow = rectWnd;
        if (!(pWnd->GetStyle() & WS_POPUP) && pWnd->GetParent() != nullptr)
            pWnd->GetParent()->ScreenToClient(&rectNow);
        if (rectNow.TopLeft() != pt) {
            if (hDWP != nullptr)
                hDWP = ::DeferWindowPos(hDWP, pWnd->m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            else
                pWnd->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }

        // The spans the window covers are filled to its far edge; a span it covers
        // only in part is split at the window's end.
        int nLeft = nHeight;
        const WORD nFill = static_cast<WORD>(std::min(nBestX + nWidth, 0xFFFF));
        // Continuing the example with width 150: span 1 (length 300) is split into length 250 with
        // fill 150 and a new span of length 50 with fill 0.
        for (INT_PTR i = nBestStart; i < spans.GetSize() && nLeft > 0; ++i) {
            CWndSpaceElt* pSpan = span(i);
            if (pSpan->m_nLength > nLeft) {
                spans.InsertAt(i + 1, new CWndSpaceElt(static_cast<WORD>(pSpan->m_nLength - nLeft), pSpan->m_nFilled));
                pSpan->m_nLength = static_cast<WORD>(nLeft);
            }
            pSpan->m_nFilled = std::max(pSpan->m_nFilled, nFill);
            nLeft -= pSpan->m_nLength;
        }
    }
    // Applies all deferred moves together.
    if (hDWP != nullptr)
        ::EndDeferWindowPos(hDWP);
    // CObArray does not delete its elements, so each span is freed here.
    for (INT_PTR i = 0; i < spans.GetSize(); ++i)
        delete spans[i];
}

// ---- COXFrameWndSizeDock ----

BEGIN_MESSAGE_MAP(COXFrameWndSizeDock, CFrameWnd)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_OX_QUERYDOCKINGMODE, &COXFrameWndSizeDock::OnQueryDockingMode)
END_MESSAGE_MAP()

void COXFrameWndSizeDock::EnableDocking(DWORD dwDockStyle) {
    COXSizeDockHelper::EnableDocking(this, dwDockStyle);
}

void COXFrameWndSizeDock::EqualizeDockBars(DWORD dwDockStyle) {
    COXSizeDockHelper::EqualizeDockBars(this, dwDockStyle);
}

void COXFrameWndSizeDock::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    CFrameWnd::FloatControlBar(pBar, point, dwStyle);
    // The bar is told after the base class has put it in its floating frame.
    pBar->SendMessage(WM_OX_FLOATED);
}

void COXFrameWndSizeDock::SaveSizeBarState(LPCTSTR lpszProfileName) {
    COXSizeDockHelper::SaveSizeBarState(this, lpszProfileName);
}

void COXFrameWndSizeDock::LoadSizeBarState(LPCTSTR lpszProfileName) {
    COXSizeDockHelper::LoadSizeBarState(this, lpszProfileName);
}

void COXFrameWndSizeDock::ArrangeFloatingFramesInFrame(DWORD dwCorner) {
    COXSizeDockHelper::ArrangeWindows(this, COXSizeDockHelper::FloatingFrames(this), dwCorner);
}

void COXFrameWndSizeDock::OnDestroy() {
    // Only the top-level frame destroys the frame bars; a frame nested in another leaves them.
    if (GetTopLevelFrame() == this)
        COXSizeControlBar::DestroyFrameBars(this);
    CFrameWnd::OnDestroy();
}

LRESULT COXFrameWndSizeDock::OnQueryDockingMode(WPARAM, LPARAM) {
    // Answers WM_OX_QUERYDOCKINGMODE with the frame's m_bDockingMode.
    return m_bDockingMode;
}

// ---- COXMDIFrameWndSizeDock ----

BEGIN_MESSAGE_MAP(COXMDIFrameWndSizeDock, CMDIFrameWnd)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_OX_QUERYDOCKINGMODE, &COXMDIFrameWndSizeDock::OnQueryDockingMode)
    ON_COMMAND(ID_WINDOW_NEW, &COXMDIFrameWndSizeDock::OnWindowNew)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &COXMDIFrameWndSizeDock::OnBarCheck)
END_MESSAGE_MAP()

// ---- the marked active child ----

void COXMDIFrameWndSizeDock::SetActiveChild(CMDIChildWnd* pChild) {
    // A child without a window is ignored and the current mark stays.
    if (pChild != nullptr && pChild->m_hWnd == nullptr)
        return;
    m_pMarkedActiveChild = pChild;
    // Records the MDI client's active child at the time of marking; GetActiveChild drops the mark
    // once that changes. A null child clears the mark.
    m_hMDIActiveAtMark = nullptr;
    if (pChild != nullptr) {
        CMDIChildWnd* pMDIActive = MDIGetActive();
        m_hMDIActiveAtMark = pMDIActive != nullptr ? pMDIActive->m_hWnd : nullptr;
    }
}

CMDIChildWnd* COXMDIFrameWndSizeDock::GetActiveChild(BOOL* pbMaximized) {
    if (pbMaximized != nullptr)
        *pbMaximized = FALSE;
    if (m_hWnd == nullptr)
        return nullptr;
    // With a valid mark, *pbMaximized stays FALSE; only the MDI client path reports maximised.
    if (m_pMarkedActiveChild != nullptr) {
        CMDIChildWnd* pMDIActive = MDIGetActive();
        const HWND hMDIActive = pMDIActive != nullptr ? pMDIActive->m_hWnd : nullptr;
        // The mark holds while its child lives, stays docked and no other child was
        // activated since.
        auto* pDockChild = dynamic_cast<COXMDIChildWndSizeDock*>(m_pMarkedActiveChild);
        if (pDockChild != nullptr && ::IsWindow(pDockChild->m_hWnd) && pDockChild->IsDocked() &&
            hMDIActive == m_hMDIActiveAtMark)
            return m_pMarkedActiveChild;
        // A stale mark is cleared here, so later calls go straight to the MDI client.
        m_pMarkedActiveChild = nullptr;
    }
    return MDIGetActive(pbMaximized);
}

// A docked child is marked without the MDI client activating it; any other child clears the mark
// and is activated through WM_MDIACTIVATE.
void COXMDIFrameWndSizeDock::ActivateChild(CMDIChildWnd* pChild) {
    auto* pDockChild = dynamic_cast<COXMDIChildWndSizeDock*>(pChild);
    if (pDockChild != nullptr && pDockChild->IsDocked()) {
        SetActiveChild(pChild);
    } else {
        SetActiveChild(nullptr);
        if (pChild != nullptr && pChild->m_hWnd != nullptr)
            ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pChild->m_hWnd), 0);
    }
    CMDIChildWnd* pActive = GetActiveChild();
    // Every COXMDIChildWndSizeDock under the MDI client gets WM_NCACTIVATE, TRUE only for the
    // active one, so one caption at most is drawn active.
    for (HWND hWnd = ::GetWindow(m_hWndMDIClient, GW_CHILD); hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(COXMDIChildWndSizeDock)))
            pWnd->SendMessage(WM_NCACTIVATE, pWnd == pActive);
    }
    // A docked child's view sits in the frame's bars: the frame routes to it. Another
    // child's view stays its own, so that the frame never keeps a view that has gone.
    auto* pActiveDock = dynamic_cast<COXMDIChildWndSizeDock*>(pActive);
    if (pActiveDock != nullptr && pActiveDock->IsDocked())
        SetActiveView(pActiveDock->GetActiveView(), FALSE);
    else
        SetActiveView(nullptr, FALSE);
}

// With a marked child, MFC's active-frame lookups return it instead of the MDI client's active
// child.
CFrameWnd* COXMDIFrameWndSizeDock::GetActiveFrame() {
    CMDIChildWnd* pActive = GetActiveChild();
    return pActive != nullptr ? static_cast<CFrameWnd*>(pActive) : this;
}

BOOL COXMDIFrameWndSizeDock::PreTranslateMessage(MSG* pMsg) {
    // Only presses on windows inside the MDI client end the mark; presses in docked children do
    // not.
    if (m_pMarkedActiveChild != nullptr &&
        (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN) &&
        pMsg->hwnd != nullptr && ::IsChild(m_hWndMDIClient, pMsg->hwnd))
        // A press in the MDI client takes the activation back from a docked child.
        ActivateChild(MDIGetActive());
    // The marked child filters messages first, but only while GetActiveChild still returns it.
    CMDIChildWnd* pMarked = GetActiveChild() == m_pMarkedActiveChild ? m_pMarkedActiveChild : nullptr;
    if (pMarked != nullptr && pMarked->PreTranslateMessage(pMsg))
        return TRUE;
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

BOOL COXMDIFrameWndSizeDock::OnCommand(WPARAM wParam, LPARAM lParam) {
    CMDIChildWnd* pActive = GetActiveChild();
    // Commands go to the active child first, docked or not; system commands are the
    // frame's own.
    if (pActive != nullptr && pActive == m_pMarkedActiveChild && LOWORD(wParam) < 0xF000 &&
        pActive->OnCommand(wParam, lParam))
        return TRUE;
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

BOOL COXMDIFrameWndSizeDock::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CMDIChildWnd* pActive = GetActiveChild();
    // The marked child handles first, then CFrameWnd's routing, which skips CMDIFrameWnd's own
    // routing to the MDI client's active child.
    if (pActive != nullptr && pActive == m_pMarkedActiveChild) {
        if (pActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void COXMDIFrameWndSizeDock::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CMDIChildWnd* pActive = GetActiveChild();
    if (pActive != nullptr && pActive == m_pMarkedActiveChild) {
        // The marked child's menu is put in the frame, as an MDI-active child's would be.
        pActive->OnUpdateFrameMenu(TRUE, pActive, hMenuAlt);
        return;
    }
    CMDIFrameWnd::OnUpdateFrameMenu(hMenuAlt);
}

void COXMDIFrameWndSizeDock::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIChildWnd* pActive = GetActiveChild();
    // Uses the base title unless a mark exists and the frame has FWS_ADDTOTITLE.
    if (pActive == nullptr || pActive != m_pMarkedActiveChild || (GetStyle() & FWS_ADDTOTITLE) == 0) {
        CMDIFrameWnd::OnUpdateFrameTitle(bAddToTitle);
        return;
    }
    CDocument* pDocument = pActive->GetActiveDocument();
    UpdateFrameTitleForDocument(bAddToTitle && pDocument != nullptr ? static_cast<LPCTSTR>(pDocument->GetTitle())
                                                                   : nullptr);
}

LRESULT COXMDIFrameWndSizeDock::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        // A docked child is not in the MDI client's view: its name is not put after
        // the frame's as a maximised child's would be.
        auto* pDockChild = dynamic_cast<COXMDIChildWndSizeDock*>(GetActiveChild());
        // The plain window procedure sets the text without the MDI default frame handling.
        if (pDockChild != nullptr && pDockChild->IsDocked())
            return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    }
    return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
}

BOOL COXMDIFrameWndSizeDock::DestroyWindow() {
    // The frame stops referring to any view before destruction begins.
    SetActiveView(nullptr, FALSE);
    return CMDIFrameWnd::DestroyWindow();
}

void COXMDIFrameWndSizeDock::OnClose() {
    // The docked children go back into the MDI client first, so that closing asks for
    // them as for any other child.
    if (m_hWndMDIClient != nullptr) {
        // The docked children are collected first and undocked afterwards, so the sibling walk is
        // not run while windows are moved.
        std::vector<COXMDIChildWndSizeDock*> docked;
        for (HWND hWnd = ::GetWindow(m_hWndMDIClient, GW_CHILD); hWnd != nullptr;
             hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
            auto* pChild = dynamic_cast<COXMDIChildWndSizeDock*>(CWnd::FromHandlePermanent(hWnd));
            if (pChild != nullptr && pChild->IsDocked())
                docked.push_back(pChild);
        }
        for (COXMDIChildWndSizeDock* pChild : docked)
            pChild->UndockAsChild();
    }
    CMDIFrameWnd::OnClose();
}

void COXMDIFrameWndSizeDock::OnWindowNew() {
    // The new window uses the document of GetActiveChild, so a marked docked child's document is
    // the one opened again; any missing step shows the command-failure box.
    CMDIChildWnd* pActive = GetActiveChild();
    CDocument* pDocument = pActive != nullptr ? pActive->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument != nullptr ? pDocument->GetDocTemplate() : nullptr;
    CFrameWnd* pFrame = pTemplate != nullptr ? pTemplate->CreateNewFrame(pDocument, pActive) : nullptr;
    if (pFrame == nullptr) {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

BOOL COXMDIFrameWndSizeDock::OnBarCheck(UINT nID) {
    // The base call toggles the bar; the checks below see the bar after the toggle.
    const BOOL bDone = CFrameWnd::OnBarCheck(nID);
    CControlBar* pBar = GetControlBar(nID);
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) && pBar->m_pDockContext != nullptr &&
        pBar->m_pDockBar != nullptr && !pBar->IsWindowVisible()) {
        // A bar hidden in its floating MDI window takes that window's activation away.
        CFrameWnd* pParentFrame = pBar->GetParentFrame();
        // Activation moves on only when the hidden bar's frame is the MDI client's active child.
        CMDIChildWnd* pActive = MDIGetActive();
        if (pActive != nullptr && pParentFrame == pActive)
            ::SendMessage(m_hWndMDIClient, WM_MDINEXT, reinterpret_cast<WPARAM>(pActive->m_hWnd), 0);
    }
    ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    // The MDI window menu is refreshed on every toggle before the base result is returned.
    return bDone;
}

// ---- COXDocTemplateSpy ----

BOOL COXDocTemplateSpy::MatchClasses(CDocTemplate* pTemplate, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass) {
    // A null class argument matches anything, e.g. three nulls match any non-null template.
    if (pTemplate == nullptr)
        return FALSE;
    return (pDocClass == nullptr || pDocClass == GetDocClass(pTemplate)) &&
           (pFrameClass == nullptr || pFrameClass == GetFrameClass(pTemplate)) &&
           (pViewClass == nullptr || pViewClass == GetViewClass(pTemplate));
}

BOOL COXDocTemplateSpy::MatchClassNames(CDocTemplate* pTemplate, LPCSTR lpszDocClass, LPCSTR lpszFrameClass,
                                        LPCSTR lpszViewClass) {
    if (pTemplate == nullptr)
        return FALSE;
    // A given name fails when the template has no class there; names are compared exactly and
    // case-sensitively.
    auto matches = [](LPCSTR lpszName, CRuntimeClass* pClass) {
        return lpszName == nullptr || (pClass != nullptr && lstrcmpA(lpszName, pClass->m_lpszClassName) == 0);
    };
    return matches(lpszDocClass, GetDocClass(pTemplate)) && matches(lpszFrameClass, GetFrameClass(pTemplate)) &&
           matches(lpszViewClass, GetViewClass(pTemplate));
}

void COXMDIFrameWndSizeDock::EnableDocking(DWORD dwDockStyle) {
    COXSizeDockHelper::EnableDocking(this, dwDockStyle);
}

void COXMDIFrameWndSizeDock::EqualizeDockBars(DWORD dwDockStyle) {
    COXSizeDockHelper::EqualizeDockBars(this, dwDockStyle);
}

void COXMDIFrameWndSizeDock::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    CMDIFrameWnd::FloatControlBar(pBar, point, dwStyle);
    pBar->SendMessage(WM_OX_FLOATED);
}

void COXMDIFrameWndSizeDock::SaveSizeBarState(LPCTSTR lpszProfileName) {
    COXSizeDockHelper::SaveSizeBarState(this, lpszProfileName);
}

void COXMDIFrameWndSizeDock::LoadSizeBarState(LPCTSTR lpszProfileName) {
    COXSizeDockHelper::LoadSizeBarState(this, lpszProfileName);
}

void COXMDIFrameWndSizeDock::ArrangeFloatingFrames(DWORD dwCorner) {
    // Packs into the MDI client, then clears kDraggedFrameMark from each frame found, arranged or
    // not.
    CWnd* pClient = CWnd::FromHandle(m_hWndMDIClient);
    const std::vector<CWnd*> frames = COXSizeDockHelper::FloatingFrames(this);
    COXSizeDockHelper::ArrangeWindows(pClient, frames, dwCorner);
    for (CWnd* pFloating : frames)
        pFloating->ModifyStyle(kDraggedFrameMark, 0);
}

void COXMDIFrameWndSizeDock::ArrangeFloatingFramesInFrame(DWORD dwCorner) {
    COXSizeDockHelper::ArrangeWindows(this, COXSizeDockHelper::FloatingFrames(this), dwCorner);
}

void COXMDIFrameWndSizeDock::OnDestroy() {
    // The flag is set and the mark and view are cleared before any window is torn down.
    m_bBeingDestroyed = TRUE;
    m_pMarkedActiveChild = nullptr;
    SetActiveView(nullptr, FALSE);
    if (GetTopLevelFrame() == this)
        COXSizeControlBar::DestroyFrameBars(this);
    CMDIFrameWnd::OnDestroy();
}

LRESULT COXMDIFrameWndSizeDock::OnQueryDockingMode(WPARAM, LPARAM) {
    return m_bDockingMode;
}

void COXMDIFrameWndSizeDock::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // Only a size bar that still has a window follows the frame's activation.
    if (m_pActiveSizeBar == nullptr || m_pActiveSizeBar->m_hWnd == nullptr)
        return;
    // Deactivation always reaches the bar; click activation does not reactivate it, other
    // activation does.
    if (nState == WA_INACTIVE)
        m_pActiveSizeBar->SetActive(FALSE, FALSE);
    else if (nState != WA_CLICKACTIVE)
        m_pActiveSizeBar->SetActive(TRUE, TRUE);
}

// point arrives in screen coordinates and is turned into MDI client coordinates.
void COXMDIFrameWndSizeDock::FloatAsMDIChild(COXSizeControlBar* pBar, CPoint point, DWORD dwStyle, BOOL bShow) {
    CRect rectClient;
    ::GetClientRect(m_hWndMDIClient, &rectClient);
    ::ScreenToClient(m_hWndMDIClient, &point);
    // The bar's client area stays inside the MDI client.
    const CSize sizeBar = pBar->m_FloatSize;
    // Example: client 800 wide, bar 300 wide: x 700 becomes 500 and x -20 becomes 0.
    point.x = std::max<LONG>(0, std::min<LONG>(point.x, rectClient.right - sizeBar.cx));
    point.y = std::max<LONG>(0, std::min<LONG>(point.y, rectClient.bottom - sizeBar.cy));

    CFrameWnd* pParentFrame = pBar->GetParentFrame();
    if (pParentFrame != nullptr && pParentFrame->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd))) {
        auto* pFloat = static_cast<COXMDIFloatWnd*>(pParentFrame);
        // A bar already alone in an aligned MDI float window is only moved, with no new window.
        if (pFloat->m_wndDockBar.GetDockedCount() == 1 &&
            (pFloat->m_wndDockBar.m_dwStyle & CBRS_ALIGN_ANY) != 0) {
            pFloat->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }

    auto* pFloat = new COXMDIFloatWnd;
    if (!pFloat->Create(this, dwStyle))
        AfxThrowResourceException();  // the window deleted itself
    CRect rectWindow(0, 0, sizeBar.cx, sizeBar.cy);
    // The window is sized from the bar's m_FloatSize plus what CalcWindowRect adds for the frame.
    pFloat->CalcWindowRect(&rectWindow);
    pFloat->SetWindowPos(nullptr, point.x, point.y, rectWindow.Width(), rectWindow.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    // A bar without an owner gets the frame it sits in before docking moves it into the new
    // window.
    if (pBar->GetOwner() == nullptr)
        pBar->SetOwner(pBar->GetParentFrame());
    pFloat->m_wndDockBar.DockControlBar(pBar);
    pFloat->RecalcLayout();
    // The main frame is laid out again because the bar has left its dock bar.
    RecalcLayout();
    if (bShow) {
        pFloat->ShowWindow(SW_SHOWNA);
        pFloat->UpdateWindow();
    }
    ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void COXMDIFrameWndSizeDock::FloatAsMiniFrame(COXSizeControlBar* pBar, CPoint point, DWORD dwStyle) {
    CFrameWnd* pParentFrame = pBar->GetParentFrame();
    // A bar leaving an MDI float window opens its mini frame at that window's screen top-left,
    // ignoring point.
    if (pParentFrame != nullptr && pParentFrame->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd))) {
        CRect rect;
        pParentFrame->GetWindowRect(&rect);
        point = rect.TopLeft();
    }
    CMiniDockFrameWnd* pDockFrame = CreateFloatingFrame(dwStyle);
    pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pDockFrame->m_wndDockBar.DockControlBar(pBar);
    // The mini frame is laid out and shown without activation, and the MDI window menu is
    // refreshed.
    pDockFrame->RecalcLayout(TRUE);
    pDockFrame->ShowWindow(SW_SHOWNA);
    ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

// ---- COXMDIFloatWnd ----

BEGIN_MESSAGE_MAP(COXMDIFloatWnd, COXMDIChildWndSizeDock)
    ON_WM_SIZE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

COXMDIFloatWnd::COXMDIFloatWnd() : m_wndDockBar(TRUE) {}

BOOL COXMDIFloatWnd::Create(CMDIFrameWnd* pMDIFrame, DWORD dwBarStyle) {
    // The window class is registered once per process and kept in this static for every later
    // window.
    static CString s_strClass;
    if (s_strClass.IsEmpty())
        s_strClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
    // m_bCreating stops RecalcLayout from running while the dock bar does not exist yet.
    m_bCreating = TRUE;
    if (!CMDIChildWnd::Create(s_strClass, nullptr, kMDIFloatStyle, CFrameWnd::rectDefault, pMDIFrame))
        return FALSE;
    // Left or right bars get a left-aligned dock bar; all others a top-aligned one.
    const DWORD dwAlign = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0 ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    const BOOL bDock = m_wndDockBar.Create(this, dwAlign | (dwBarStyle & CBRS_FLOAT_MULTI) | WS_CHILD | WS_VISIBLE,
                                           AFX_IDW_DOCKBAR_FLOAT);
    // The MDI frame, not this child, is recorded as the dock bar's dock site.
    m_wndDockBar.m_pDockSite = pMDIFrame;
    m_bCreating = FALSE;
    // A failed dock bar destroys the window, so the caller only has to throw.
    if (!bDock) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL COXMDIFloatWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!COXMDIChildWndSizeDock::PreCreateWindow(cs))
        return FALSE;
    // The MDI child is made without the sunken client edge.
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

CControlBar* COXMDIFloatWnd::GetFirstBar() {
    // Null row separators and placeholders are skipped; the first real bar is returned, or null
    // when the dock bar is empty.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        void* p = m_wndDockBar.m_arrBars[i];
        if (p != nullptr && !CDockBar::IsPlaceHolder(p))
            return static_cast<CControlBar*>(p);
    }
    return nullptr;
}

void COXMDIFloatWnd::RecalcLayout(BOOL bNotify) {
    if (m_bCreating || m_wndDockBar.m_hWnd == nullptr)
        return;
    COXMDIChildWndSizeDock::RecalcLayout(bNotify);
    // The window carries the title of the bar it holds.
    if (CControlBar* pBar = GetFirstBar()) {
        CString strTitle;
        pBar->GetWindowText(strTitle);
        SetWindowText(strTitle);
    }
}

void COXMDIFloatWnd::OnSize(UINT nType, int cx, int cy) {
    CControlBar* pBar = GetFirstBar();
    // The bar's float size follows each non-zero resize, using the rect CalcInsideRect gives for
    // an empty rect, so re-floating reopens at this size.
    if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) && cx > 0 && cy > 0) {
        CRect rectInside(0, 0, cx, cy);
        CRect rectBorders(0, 0, 0, 0);
        pBar->CalcInsideRect(rectBorders, TRUE);
        static_cast<COXSizeControlBar*>(pBar)->m_FloatSize =
            CSize(cx - rectBorders.Width(), cy - rectBorders.Height());
    }
    COXMDIChildWndSizeDock::OnSize(nType, cx, cy);
}

void COXMDIFloatWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    COXMDIChildWndSizeDock::OnWindowPosChanged(lpwndpos);
    CControlBar* pBar = GetFirstBar();
    if (pBar != nullptr && pBar->m_pDockContext != nullptr) {
        CRect rect;
        GetWindowRect(&rect);
        // The dock context keeps the window's screen top-left, which LoadSizeBarState passes to
        // FloatAsMDIChild.
        pBar->m_pDockContext->m_ptMRUFloatPos = rect.TopLeft();
    }
}

void COXMDIFloatWnd::OnClose() {
    CControlBar* pBar = GetFirstBar();
    // An empty window is destroyed at once.
    if (pBar == nullptr) {
        MDIDestroy();
        return;
    }
    if (pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) &&
        (static_cast<COXSizeControlBar*>(pBar)->GetSizeBarStyle() & SZBARF_DESTROY_ON_CLOSE) != 0) {
        // The bar's window leaves the dock bar and the frame's bar list as it goes.
        pBar->DestroyWindow();
        // Both the bar's window and the bar object are freed before the MDI window is destroyed.
        delete pBar;
        MDIDestroy();
        return;
    }
    // Every bar the window holds is hidden; the window goes with the last.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        void* p = m_wndDockBar.m_arrBars[i];
        if (p != nullptr && !CDockBar::IsPlaceHolder(p))
            static_cast<CControlBar*>(p)->SendMessage(WM_COMMAND, ID_OX_HIDE);
    }
    // The window is hidden, not destroyed, so it keeps its bars for showing again.
    ShowWindow(SW_HIDE);
}
