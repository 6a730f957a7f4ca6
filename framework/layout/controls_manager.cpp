/*
 * Keeps child windows anchored inside a resizable host window. Each group (ControlData) holds a
 * doubly linked list of entries, one per window, and is itself a node in the manager's doubly
 * linked list. Each entry's constructor and destructor adjust m_nControls, so the count always
 * equals the number of live entries. DoInitWindow must run first, because it records the host, the
 * design client size and the minimum size; ReorganizeControls and the size handlers do nothing
 * until IsWindow holds. On every resize that is not a minimize, DoOnSize calls ReorganizeControls,
 * which places all members of a group at the group's design rectangle stretched by its
 * percentages.
 */
#include "framework/layout/controls_manager.h"

#include "framework/layout/dynamic_wnd.h"
#include "framework/layout/size_icon_ctrl.h"

namespace {

// Returns the window's restored (normal) rectangle from its placement, so a minimized or maximized
// window still yields its ordinary position. Returns an empty rectangle for a null pointer, a
// destroyed window or a failed call.
CRect NormalRect(CWnd* pWnd) {
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires length to be set before the call.
    placement.length = sizeof placement;
    if (!pWnd || !::IsWindow(pWnd->m_hWnd) || !::GetWindowPlacement(pWnd->m_hWnd, &placement))
        return CRect(0, 0, 0, 0);
    return CRect(placement.rcNormalPosition);
}

}  // namespace

// ---- one window of a group ----

cdxCDynamicControlsManager::ControlData::ControlEntry::ControlEntry(ControlData& group, CWnd& wnd)
    : m_group(group), m_pWnd(&wnd) {
    // Links the new entry at the head of the group's list.
    m_pNext = group.m_pFirst;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    group.m_pFirst = this;
    // The manager's count spans every group, which lets ReorganizeControls size its
    // deferred-position batch.
    ++group.m_manager.m_nControls;
}

// Unlinks itself so the group's list stays whole. A head entry hands m_pFirst on to its successor.
cdxCDynamicControlsManager::ControlData::ControlEntry::~ControlEntry() {
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        m_group.m_pFirst = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    --m_group.m_manager.m_nControls;
}

// ---- one group ----

cdxCDynamicControlsManager::ControlData::ControlData(cdxCDynamicControlsManager& manager, CWnd& wnd,
                                                     const signed char percent[4])
    : m_manager(manager), m_rectInitial(NormalRect(&wnd)) {
    // Copies the percentages before the first window joins the group.
    for (int i = 0; i < 4; ++i)
        m_percent[i] = percent[i];
    // The entry links itself into the group, so it is not stored here. The group deletes it in its
    // destructor.
    new ControlEntry(*this, wnd);
    m_pNext = manager.m_pFirst;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    manager.m_pFirst = this;
}

// Each delete unlinks the head entry and moves m_pFirst forward, so the loop ends when the list is
// empty.
cdxCDynamicControlsManager::ControlData::~ControlData() {
    while (m_pFirst)
        delete m_pFirst;
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        m_manager.m_pFirst = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
}

// Compares window objects by address, not by handle.
bool cdxCDynamicControlsManager::ControlData::IsMember(CWnd& wnd) const {
    for (ControlEntry* entry = m_pFirst; entry; entry = entry->m_pNext)
        if (entry->m_pWnd == &wnd)
            return true;
    return false;
}

cdxCDynamicControlsManager::ControlData::ControlEntry* cdxCDynamicControlsManager::ControlData::Add(CWnd& wnd) {
    return new ControlEntry(*this, wnd);
}

// Only the first matching entry is removed. The group stays in the manager's list even when this
// leaves it with no windows.
bool cdxCDynamicControlsManager::ControlData::Remove(CWnd& wnd) {
    for (ControlEntry* entry = m_pFirst; entry; entry = entry->m_pNext)
        if (entry->m_pWnd == &wnd) {
            delete entry;
            return true;
        }
    return false;
}

// Rejects a rectangle with inverted sides and any pair whose first edge would move more than its
// second. For example, left 60 with right 40 fails, because the control would shrink as the window
// grows. On rejection nothing is changed.
bool cdxCDynamicControlsManager::ControlData::Modify(const CRect& rect, const signed char percent[4]) {
    // percent: left, right, top, bottom
    if (rect.left > rect.right || rect.top > rect.bottom || percent[0] > percent[1] || percent[2] > percent[3])
        return false;
    m_rectInitial = rect;
    for (int i = 0; i < 4; ++i)
        m_percent[i] = percent[i];
    return true;
}

// Reports the restored rectangle of the first member whose window still exists, or an empty
// rectangle if none does.
CRect cdxCDynamicControlsManager::ControlData::GetCurrentPosition() const {
    for (ControlEntry* entry = m_pFirst; entry; entry = entry->m_pNext)
        if (entry->m_pWnd && ::IsWindow(entry->m_pWnd->m_hWnd))
            return NormalRect(entry->m_pWnd);
    return CRect(0, 0, 0, 0);
}

// ---- the manager ----

cdxCDynamicControlsManager::~cdxCDynamicControlsManager() { DoDestroyWindow(); }

// Creates a new group with this window as its only member. The group links itself into the
// manager's list, and the manager deletes it in DoDestroyWindow.
cdxCDynamicControlsManager::ControlData* cdxCDynamicControlsManager::AddSzControl(CWnd& wnd, signed char left,
                                                                                  signed char right, signed char top,
                                                                                  signed char bottom) {
    const signed char percent[4] = {left, right, top, bottom};
    return new ControlData(*this, wnd, percent);
}

// Converts each direction's mode into the pair of edge percentages, then creates the group through
// the overload above.
cdxCDynamicControlsManager::ControlData* cdxCDynamicControlsManager::AddSzControl(CWnd& wnd, int horizontal,
                                                                                  int vertical) {
    signed char percent[4];
    cdxCDynamicWnd::ModeToPercent(horizontal, percent[0], percent[1]);
    cdxCDynamicWnd::ModeToPercent(vertical, percent[2], percent[3]);
    return AddSzControl(wnd, percent[0], percent[1], percent[2], percent[3]);
}

// Records the host and its design sizes. With clientSize, the minimum window size is that client
// size plus the frame. Example: window 320x240, client 300x200, clientSize 280x180 gives a minimum
// of 300x220. A zero maximum means no limit.
void cdxCDynamicControlsManager::DoInitWindow(CWnd& wnd, int freedom, bool sizeIcon, const CSize* clientSize) {
    m_pWnd = &wnd;
    m_freedom = freedom;
    CRect window, client;
    wnd.GetWindowRect(&window);
    wnd.GetClientRect(&client);
    if (clientSize) {
        m_szClientRelative = *clientSize;
        m_szMin = CSize(clientSize->cx + window.Width() - client.Width(), clientSize->cy + window.Height() - client.Height());
    } else {
        m_szClientRelative = client.Size();
        m_szMin = window.Size();
    }
    m_szMax = CSize(0, 0);
    if (sizeIcon) {
        m_pSizeIcon = new cdxCSizeIconCtrl(true);
        // The grip follows the bottom-right corner (all four edges at 100). If it cannot be
        // created it is deleted, so m_pSizeIcon is never left pointing at a control without a
        // window.
        if (m_pSizeIcon->Create(&wnd, m_sizeIconId)) {
            AddSzControl(*m_pSizeIcon, 100, 100, 100, 100);
            m_pSizeIcon->ShowWindow(SW_SHOW);
        } else {
            delete m_pSizeIcon;
            m_pSizeIcon = nullptr;
        }
    }
}

// Deletes every group, and with them their entries, then destroys the grip's window before freeing
// its object. Afterwards IsWindow is false, so the handlers stop acting.
void cdxCDynamicControlsManager::DoDestroyWindow() {
    while (m_pFirst)
        delete m_pFirst;
    if (m_pSizeIcon) {
        if (::IsWindow(m_pSizeIcon->m_hWnd))
            m_pSizeIcon->DestroyWindow();
        delete m_pSizeIcon;
        m_pSizeIcon = nullptr;
    }
    m_pWnd = nullptr;
}

void cdxCDynamicControlsManager::ShowSizeIcon(bool show) {
    if (m_pSizeIcon && ::IsWindow(m_pSizeIcon->m_hWnd))
        m_pSizeIcon->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// A zero maximum on an axis disables that axis's check and limit. Example: a minimum width of 500
// with a maximum of 400 is refused, and nothing is stored.
bool cdxCDynamicControlsManager::SetMinMaxSize(CSize minimum, CSize maximum, bool applyNow) {
    if ((maximum.cx && minimum.cx > maximum.cx) || (maximum.cy && minimum.cy > maximum.cy))
        return false;
    m_szMin = minimum;
    m_szMax = maximum;
    if (applyNow)
        FixWindowSize();
    return true;
}

bool cdxCDynamicControlsManager::FixWindowSize() {
    if (!IsWindow())
        return false;
    CRect window;
    m_pWnd->GetWindowRect(&window);
    // Returns the change that brings size inside its bounds. Example: minimum 300, no maximum,
    // size 250 gives +50; maximum 800, size 900 gives -100. The maximum is tested first, so it
    // wins when the bounds conflict.
    auto fix = [](int size, int minimum, int maximum) {
        if (maximum && size > maximum)
            return maximum - size;
        if (size < minimum)
            return minimum - size;
        return 0;
    };
    CSize delta(fix(window.Width(), m_szMin.cx, m_szMax.cx), fix(window.Height(), m_szMin.cy, m_szMax.cy));
    // Returns false when the window already fits, and then nothing is resized.
    if (!delta.cx && !delta.cy)
        return false;
    StretchWindow(delta);
    return true;
}

bool cdxCDynamicControlsManager::StretchWindow(CSize size) { return StretchWindowBy(m_pWnd, size); }

// Grows the window by a share of its current size. Example: 640x480 at 10 percent grows by 64x48.
// A negative percent shrinks it.
bool cdxCDynamicControlsManager::StretchWindow(int percent) {
    if (!IsWindow())
        return false;
    CRect window;
    m_pWnd->GetWindowRect(&window);
    return StretchWindow(CSize(window.Width() * percent / 100, window.Height() * percent / 100));
}

bool cdxCDynamicControlsManager::StoreWindowPosition(CWnd& wnd, const CString& section) {
    return WriteWindowPlacementRecord(&wnd, section);
}

bool cdxCDynamicControlsManager::RestoreWindowPosition(CWnd& wnd, const CString& section, UINT flags) {
    return ReadWindowPlacementRecord(&wnd, section, flags);
}

// Skips minimize, since a minimized client area would give every control a shrunken target.
void cdxCDynamicControlsManager::DoOnSize(UINT type, int, int) {
    if (type != SIZE_MINIMIZED && IsWindow())
        ReorganizeControls(true);
}

// Bit 1 of the freedom clear pins the tracking width to the minimum, and bit 2 clear pins the
// height. When a direction is free, a zero maximum leaves the system's own limit in place.
void cdxCDynamicControlsManager::DoOnGetMinMaxInfo(MINMAXINFO* mmi) {
    if (!IsWindow() || !mmi)
        return;
    mmi->ptMinTrackSize.x = m_szMin.cx;
    mmi->ptMinTrackSize.y = m_szMin.cy;
    if (!(m_freedom & 1))
        mmi->ptMaxTrackSize.x = m_szMin.cx;
    else if (m_szMax.cx)
        mmi->ptMaxTrackSize.x = m_szMax.cx;
    if (!(m_freedom & 2))
        mmi->ptMaxTrackSize.y = m_szMin.cy;
    else if (m_szMax.cy)
        mmi->ptMaxTrackSize.y = m_szMax.cy;
}

void cdxCDynamicControlsManager::ReorganizeControls(bool redraw) {
    if (!IsWindow())
        return;
    CRect client;
    m_pWnd->GetClientRect(&client);
    // With scroll tracking, targets are worked out in unscrolled design coordinates and then
    // shifted back by the scroll offset, so the controls move with the content.
    CPoint scroll(0, 0);
    if (m_bUseScrollPos) {
        if (auto* view = dynamic_cast<CScrollView*>(m_pWnd))
            scroll = view->GetDeviceScrollPosition();
        else
            scroll = CPoint(::GetScrollPos(m_pWnd->m_hWnd, SB_HORZ), ::GetScrollPos(m_pWnd->m_hWnd, SB_VERT));
        client.OffsetRect(scroll);
    }
    // Below the design size the controls keep their places.
    const int width = client.Width() < m_szClientRelative.cx ? m_szClientRelative.cx : client.Width();
    const int height = client.Height() < m_szClientRelative.cy ? m_szClientRelative.cy : client.Height();
    // Each edge moves by its percent of the growth. Example: design client width 300 and current
    // width 400 give delta.cx 100. A group with left 50 and right 50 shifts 50 to the right; with
    // left 0 and right 100 it widens by 100.
    const CSize delta(width - m_szClientRelative.cx, height - m_szClientRelative.cy);

    auto target = [&](const ControlData& group) {
        CRect rect = group.m_rectInitial;
        rect.left += group.m_percent[0] * delta.cx / 100;
        rect.right += group.m_percent[1] * delta.cx / 100;
        rect.top += group.m_percent[2] * delta.cy / 100;
        rect.bottom += group.m_percent[3] * delta.cy / 100;
        rect.OffsetRect(-scroll.x, -scroll.y);
        return rect;
    };
    // The batch must request at least one position. If DeferWindowPos fails it returns null, which
    // ends both loops.
    HDWP batch = ::BeginDeferWindowPos(m_nControls > 0 ? m_nControls : 1);
    for (ControlData* group = m_pFirst; group && batch; group = group->m_pNext) {
        const CRect rect = target(*group);
        for (auto* entry = group->m_pFirst; entry && batch; entry = entry->m_pNext)
            if (::IsWindow(entry->m_pWnd->m_hWnd))
                batch = ::DeferWindowPos(batch, entry->m_pWnd->m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                         rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
    // When the batch failed or could not be applied, each window is moved individually instead.
    if (!batch || !::EndDeferWindowPos(batch)) {
        for (ControlData* group = m_pFirst; group; group = group->m_pNext) {
            const CRect rect = target(*group);
            for (auto* entry = group->m_pFirst; entry; entry = entry->m_pNext)
                if (::IsWindow(entry->m_pWnd->m_hWnd))
                    ::SetWindowPos(entry->m_pWnd->m_hWnd, HWND_BOTTOM, rect.left, rect.top, rect.Width(),
                                   rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOCOPYBITS);
        }
    }
    // RDW_UPDATENOW paints the moved controls at once; RDW_NOERASE skips erasing the background
    // first.
    if (redraw && m_pWnd->IsWindowVisible())
        m_pWnd->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_NOERASE);
}
