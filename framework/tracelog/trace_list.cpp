/*
 * An owner-drawn list box of trace events: each item's data is a TraceEvent pointer that the list
 * owns, drawn as a time column, an optional thread column and the event's text. AddEntry is the
 * way in. It copies the event's file line to the "Disk" file when that is on, trims the oldest
 * entries after the head line once the limit is reached and puts one notice in their place, keeps
 * the view following the newest entry, widens the horizontal extent and tells the parent. The
 * reflected delete-item handler frees each event, whether the item goes through RemoveItem,
 * ResetContent or the window's destruction. Line height and column widths are measured once, on
 * the first measure and draw messages.
 */
#include "framework/tracelog/trace_list.h"

#include <afxdlgs.h>

#include <algorithm>
#include <vector>

#include "framework/tracelog/trace_resources.h"
#include "framework/util/temporary_file.h"

namespace {

constexpr DWORD kClearedStyles = 0x4A52;  // sorted, fixed owner-draw, strings, columns, extended, no data
// Notify, multiple selection, variable owner-draw and no integral height: the list
// keeps the height its window gives it.
constexpr DWORD kSetStyles = 0x129;
// The smallest cap SetLimit accepts, and the room kept after the head when a cap would fall below
// it.
constexpr int kMinimumLimit = 20;
constexpr int kHeadWidth = 64;
// Entries left visible above an error that GoNextError or GoPreviousError brings into view.
constexpr int kErrorContextLines = 3;
constexpr int kTimeGap = 8;
// Each column separator is drawn this many pixels left of the column's start.
constexpr int kSeparatorInset = 3;

CString LoadText(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

// The static local means RegisterWindowMessage runs only on the first call, and the system returns
// the same id to every window that registers the same string.
UINT GetTraceChangeMessage() {
    static const UINT message = ::RegisterWindowMessage("UWM_TRACE_CHANGE-{44E678F1-DA79-11d3-9FE9-006067718D04}");
    return message;
}

IMPLEMENT_DYNAMIC(CTraceList, CListBox)

BEGIN_MESSAGE_MAP(CTraceList, CListBox)
    ON_MESSAGE(WM_MEASUREITEM + WM_REFLECT_BASE, &CTraceList::OnReflectedMeasureItem)
    ON_MESSAGE(WM_DRAWITEM + WM_REFLECT_BASE, &CTraceList::OnReflectedDrawItem)
    ON_MESSAGE(WM_DELETEITEM + WM_REFLECT_BASE, &CTraceList::OnReflectedDeleteItem)
END_MESSAGE_MAP()

CTraceList::CTraceList() = default;

// Destroying the window while the object still exists lets the reflected delete-item messages
// reach OnReflectedDeleteItem and free every event.
CTraceList::~CTraceList() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CTraceList::PreCreateWindow(CREATESTRUCT& cs) {
    // With the has-strings style cleared and owner-draw set, AddString and InsertString store the
    // pointer they are given as item data, which GetEntry reads back.
    cs.style = (cs.style & ~kClearedStyles) | kSetStyles;
    return CListBox::PreCreateWindow(cs);
}

TraceEvent* CTraceList::GetEntry(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    // Out of range gives null; otherwise it returns the pointer AddEntry or the overflow notice
    // stored.
    return reinterpret_cast<TraceEvent*>(GetItemData(index));
}

void CTraceList::Notify() {
    if (CWnd* parent = GetParent())
        parent->SendMessage(GetTraceChangeMessage(), 0, 0);
}

// DeleteString raises the reflected delete-item message, so the event is freed and later indices
// shift down by one.
void CTraceList::RemoveItem(int index) {
    DeleteString(static_cast<UINT>(index));
}

void CTraceList::AppendToDisk(const TraceEvent& event) const {
    CFile file;
    // The file is opened, created if needed and not truncated, for each single event; if it cannot
    // be opened, the line is simply not written.
    if (!file.Open(m_sDiskFile, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                    CFile::shareExclusive | CFile::typeBinary))
        return;  // the log goes on without its disk copy
    CString line = event.GetFileLine() + "\r\n";
    try {
        file.SeekToEnd();
        file.Write(static_cast<LPCTSTR>(line), static_cast<UINT>(line.GetLength()));
        file.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
    }
}

// Measures in the list's own font, selected into a client DC and then restored; gives 0 before the
// window exists.
int CTraceList::TextWidth(const CString& text) const {
    if (!m_hWnd)
        return 0;
    CClientDC dc(const_cast<CTraceList*>(this));
    CFont* font = GetFont();
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    int width = dc.GetTextExtent(text).cx;
    if (old)
        dc.SelectObject(old);
    return width;
}

// A full rescan, needed after removals because the widest entry may be gone; each width adds the
// time and thread columns.
void CTraceList::RecomputeWidest() {
    m_nWidest = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (TraceEvent* event = GetEntry(i))
            m_nWidest = std::max(m_nWidest, m_nTimeWidth + m_nThreadWidth + TextWidth(event->GetText()));
    SetHorizontalExtent(m_nWidest);
}

int CTraceList::AddEntry(TraceEvent* event) {
    // The disk copy is written even when there is no window, before the event is deleted.
    if (m_bDisk && !m_sDiskFile.IsEmpty())
        AppendToDisk(*event);
    if (!m_hWnd) {
        delete event;
        return -1;
    }

    bool removed = false;
    // Example with head 0 and limit 20: at 20 entries any old notice at index 1 goes, then entries
    // at index 1 until 18 remain; the new notice makes 19 and the new entry 20.
    if (m_bLimitEnabled && GetCount() > m_nLimit - 1 && GetCount() > m_nHead + 1) {
        const int oldTop = GetTopIndex();
        int removedCount = 0;
        // The notice of an earlier overflow goes first; it is no entry of its own.
        if (m_pNotice && GetEntry(m_nHead + 1) == m_pNotice) {
            RemoveItem(m_nHead + 1);
            ++removedCount;
        }
        // Then the oldest entries, leaving room for the notice and the new entry.
        while (GetCount() > std::max(m_nLimit - 2, m_nHead + 1)) {
            RemoveItem(m_nHead + 1);
            ++m_nDeleted;
            ++removedCount;
        }
        // m_nDeleted is a running total of trimmed entries across every overflow; the old notice's
        // removal already cleared m_pNotice.
        m_pNotice = new TraceFormatComment(-1, static_cast<UINT>(IDS_TRACE_ENTRIES_DELETED), m_nDeleted);
        InsertString(m_nHead + 1, reinterpret_cast<LPCTSTR>(m_pNotice));
        // The first visible entry stays where it was on the screen.
        int top = oldTop > m_nHead ? std::max(m_nHead, oldTop - removedCount + 1) : oldTop;
        SetTopIndex(top);
        removed = true;
    }

    const int count = GetCount();
    // Measured before the add: the list follows new entries only while the last one is fully in
    // view, and an empty list counts as in view.
    bool lastVisible = count == 0;
    CRect client;
    GetClientRect(&client);
    if (count > 0) {
        CRect last;
        GetItemRect(count - 1, &last);
        lastVisible = last.bottom <= client.bottom;
    }

    const int index = AddString(reinterpret_cast<LPCTSTR>(event));
    m_bModified = true;

    if (lastVisible && index >= 0) {
        CRect added;
        GetItemRect(index, &added);
        // Scrolls by a single item when the new entry ends below the client area.
        if (added.bottom > client.bottom && GetTopIndex() + 1 < GetCount())
            SetTopIndex(GetTopIndex() + 1);
    }

    const int width = m_nTimeWidth + m_nThreadWidth + TextWidth(event->GetText());
    if (width > m_nWidest) {
        m_nWidest = width;
        SetHorizontalExtent(m_nWidest);
    } else if (removed) {
        RecomputeWidest();
    }
    Notify();
    return index;
}

void CTraceList::SetLimit(int limit) {
    // A negative limit only turns the cap off and keeps the old number.
    if (limit < 0) {
        m_bLimitEnabled = false;
        return;
    }
    const int wanted = std::max(limit, kMinimumLimit);
    // Example: head 30 and limit 25 give 30 + 20 = 50; limit 35 is kept. Nothing is trimmed until
    // the next AddEntry or EnableLimit(true).
    m_nLimit = wanted >= m_nHead ? wanted : m_nHead + kMinimumLimit;
    m_bLimitEnabled = true;
}

void CTraceList::EnableLimit(bool enable) {
    m_bLimitEnabled = enable;
    if (!enable || !m_hWnd)
        return;
    bool removed = false;
    // Unlike AddEntry, this removes from index 0, the head included, until the count is below the
    // limit; no notice is added and m_nDeleted is not changed.
    while (GetCount() > 0 && GetCount() >= m_nLimit) {
        RemoveItem(0);
        removed = true;
    }
    if (removed) {
        RecomputeWidest();
        Notify();
    }
}

void CTraceList::SetHead() {
    // A line of 64 '=' with level -1; its index becomes the head, and AddEntry never trims it or
    // anything before it.
    const int index = AddEntry(new TraceComment(-1, CString('=', kHeadWidth)));
    if (index < 0)
        return;
    m_nHead = index;
    if (m_nLimit > 0 && m_nLimit < m_nHead + kMinimumLimit)
        m_nLimit = m_nHead + kMinimumLimit;
}

// An out-of-range index is ignored; the horizontal extent is left as it is.
void CTraceList::DeleteEntry(int index) {
    if (index < 0 || index >= GetCount())
        return;
    RemoveItem(index);
    m_bModified = true;
    Notify();
}

void CTraceList::DeleteSelected() {
    const int count = GetSelCount();
    if (count <= 0)
        return;
    std::vector<int> selected(static_cast<size_t>(count));
    GetSelItems(count, selected.data());
    // Removing from the highest index down keeps the remaining indices valid.
    std::sort(selected.rbegin(), selected.rend());
    SetRedraw(FALSE);
    for (int index : selected)
        RemoveItem(index);
    SetRedraw(TRUE);
    m_bModified = true;
    RecomputeWidest();
    Notify();
}

void CTraceList::Clear() {
    // Each event is freed through the delete handler, which also clears m_pNotice; head, limit and
    // m_nDeleted stay as they were.
    ResetContent();
    m_nWidest = 0;
    SetHorizontalExtent(0);
    m_bModified = true;
    Notify();
}

// Each selected entry's file line ends in CR LF; with no selection an empty string is placed.
bool CTraceList::Copy() {
    CString text;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i) > 0)
            text += GetEntry(i)->GetFileLine() + "\r\n";
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(text.GetLength() + 1));
    if (!memory)
        return false;
    if (auto* bytes = static_cast<char*>(::GlobalLock(memory))) {
        memcpy(bytes, static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength() + 1));
        ::GlobalUnlock(memory);
    }
    if (!::OpenClipboard(m_hWnd)) {
        ::GlobalFree(memory);
        return false;
    }
    ::EmptyClipboard();
    const bool placed = ::SetClipboardData(CF_TEXT, memory) != nullptr;
    ::CloseClipboard();
    // Once SetClipboardData succeeds, the clipboard owns the memory, so it is freed only on
    // failure.
    if (!placed)
        ::GlobalFree(memory);
    return placed;
}

void CTraceList::Cut() {
    // Entries are deleted only after the copy succeeded, so a failed copy loses nothing.
    if (Copy())
        DeleteSelected();
}

void CTraceList::SelectAll() {
    SetRedraw(FALSE);
    if (GetCount() > 0)
        SendMessage(LB_SELITEMRANGE, TRUE, MAKELPARAM(0, GetCount() - 1));
    SetRedraw(TRUE);
    Invalidate();
}

// Moving the caret here makes this entry the starting point of the next error search.
void CTraceList::SelectOnly(int index) {
    SetSel(-1, FALSE);
    SetSel(index, TRUE);
    SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index), 0);
}

void CTraceList::GoFirst() {
    if (GetCount() == 0)
        return;
    SetSel(-1, FALSE);
    SetTopIndex(0);
    SelectOnly(0);
}

void CTraceList::GoLast() {
    const int last = GetCount() - 1;
    if (last < 0)
        return;
    SetSel(-1, FALSE);
    SetTopIndex(last);
    SelectOnly(last);
    // Unlike GoFirst, this tells the parent.
    Notify();
}

// The search starts one step past from, so the caret's own entry is skipped. IsKindOf also matches
// TraceFormatError and TraceFormatMessage.
int CTraceList::FindError(int from, int step) const {
    for (int i = from + step; i >= 0 && i < GetCount(); i += step)
        if (TraceEvent* event = GetEntry(i); event && event->IsKindOf(RUNTIME_CLASS(TraceError)))
            return i;
    return -1;
}

bool CTraceList::GoNextError() {
    const int found = FindError(static_cast<int>(SendMessage(LB_GETCARETINDEX)), 1);
    if (found < 0)
        return false;
    // Example: an error at 10 puts 7 at the top; an error at 3 or less is itself the top entry.
    SetTopIndex(found < kErrorContextLines + 1 ? found : found - kErrorContextLines);
    SelectOnly(found);
    return true;
}

bool CTraceList::GoPreviousError() {
    const int found = FindError(static_cast<int>(SendMessage(LB_GETCARETINDEX)), -1);
    if (found < 0)
        return false;
    SetTopIndex(found < kErrorContextLines + 1 ? found : found - kErrorContextLines);
    SelectOnly(found);
    return true;
}

bool CTraceList::CanGoFirst() const {
    // False only when the first entry is at the top and selected, or when the list is empty.
    return GetCount() > 0 && (GetTopIndex() > 0 || GetSel(GetTopIndex()) <= 0);
}

bool CTraceList::CanGoLast() const {
    const int count = GetCount();
    if (count < 2)
        return false;
    CRect client;
    CRect last;
    GetClientRect(&client);
    GetItemRect(count - 1, &last);
    // Needs at least two entries; true while the last one is not fully visible, nothing is
    // selected, or the last one is not selected.
    return last.bottom > client.bottom || GetSelCount() == 0 || GetSel(count - 1) <= 0;
}

bool CTraceList::HasNextError() const {
    // SendMessage is not const, hence the cast.
    return FindError(static_cast<int>(const_cast<CTraceList*>(this)->SendMessage(LB_GETCARETINDEX)), 1) >= 0;
}

bool CTraceList::HasPreviousError() const {
    return FindError(static_cast<int>(const_cast<CTraceList*>(this)->SendMessage(LB_GETCARETINDEX)), -1) >= 0;
}

bool CTraceList::HasSelection() const { return GetSelCount() > 0; }
bool CTraceList::HasEntries() const { return GetCount() > 0; }
// An empty list never counts as modified, even right after Clear.
bool CTraceList::IsModified() const { return GetCount() > 0 && m_bModified; }

bool CTraceList::WriteAll(const CString& path) const {
    // Written whole beside the old file and then renamed over it: a failed save never
    // leaves half a log. Each line ends in CR LF, as the "Disk" file's do.
    return WriteTextFileReplacing(path, [this](CStdioFile& file) {
        for (int i = 0; i < GetCount(); ++i)
            file.WriteString(GetEntry(i)->GetFileLine() + "\n");
    });
}

bool CTraceList::Save(bool useStoredName) {
    CString path = m_sDiskFile;
    if (!useStoredName || path.IsEmpty()) {
        CString filter = LoadText(IDS_TRACE_LOG_FILTER);
        CString title = LoadText(useStoredName ? IDS_TRACE_SAVE_TITLE : IDS_TRACE_SAVE_AS_TITLE);
        CFileDialog dialog(FALSE, ".log", path, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
        dialog.m_ofn.lpstrTitle = title;
        if (dialog.DoModal() != IDOK)
            return false;
        path = dialog.GetPathName();
    }
    // The name is stored before the write, so it is remembered even when the save fails.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString("CTraceList", "name", path);
    if (!WriteAll(path)) {
        // The error is read before the message box runs; zero becomes ERROR_WRITE_FAULT. The added
        // entry sets m_bModified again.
        const DWORD error = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
        AfxMessageBox(IDS_TRACE_OPEN_FAILED, MB_ICONERROR);
        AddEntry(new TraceFormatMessage(-1, error));
        return false;
    }
    m_sDiskFile = path;
    m_bModified = false;
    return true;
}

bool CTraceList::SetDisk(bool on) {
    // Once Disk is on, turning it on or off only sets the flag and succeeds.
    if (m_bDisk) {
        m_bDisk = on;
        return true;
    }
    if (!on)
        return false;
    // Turning Disk on means saving the whole log to a chosen file first; later entries are
    // appended to it. If the save is cancelled or fails, Disk stays off.
    m_bDisk = Save(false);
    return m_bDisk;
}

LRESULT CTraceList::OnReflectedMeasureItem(WPARAM, LPARAM lParam) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    // The line height is taken once from the font's metrics and cached; a later font change does
    // not reset it.
    if (m_nLineHeight == 0) {
        CClientDC dc(this);
        CFont* font = GetFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        TEXTMETRIC metrics{};
        dc.GetTextMetrics(&metrics);
        if (old)
            dc.SelectObject(old);
        m_nLineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    }
    TraceEvent* event = reinterpret_cast<TraceEvent*>(measure->itemData);
    measure->itemHeight = static_cast<UINT>((event ? event->GetLineCount() : 1) * m_nLineHeight);
    return TRUE;
}

LRESULT CTraceList::OnReflectedDrawItem(WPARAM, LPARAM lParam) {
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    CDC* dc = CDC::FromHandle(draw->hDC);
    CRect rect(draw->rcItem);
    // Column widths are fixed at the first draw from sample text in the DC's current font; the
    // thread column is 0 wide if it is hidden at that moment.
    if (m_nTimeWidth == 0) {
        m_nTimeWidth = dc->GetTextExtent(CString("00/00/0000 00:00:00")).cx;
        m_nThreadWidth = m_bShowThread ? dc->GetTextExtent(CString("00000000  ")).cx : 0;
    }
    // An item id of -1 marks an empty list that has focus: only the background and the focus
    // rectangle are painted.
    if (static_cast<int>(draw->itemID) < 0 || draw->itemID >= static_cast<UINT>(GetCount())) {
        dc->FillSolidRect(rect, ::GetSysColor(COLOR_WINDOW));
        if (draw->itemState & ODS_FOCUS)
            dc->DrawFocusRect(rect);
        return TRUE;
    }
    TraceEvent* event = reinterpret_cast<TraceEvent*>(draw->itemData);
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const bool focused = ::GetFocus() == m_hWnd;
    COLORREF text = event ? event->GetTextColor() : 0;
    COLORREF back = ::GetSysColor(COLOR_WINDOW);
    if (selected) {
        // A selected entry uses the highlight colours while the list has focus, and button colours
        // otherwise.
        text = ::GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        back = ::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    }
    dc->FillSolidRect(rect, back);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    if (event) {
        // The locale's date and time, right-aligned so that they end kTimeGap pixels before the
        // next column.
        CString time = CTime(event->GetTime()).Format("%x %X");
        CRect timeRect(rect.left, rect.top, rect.left + m_nTimeWidth - kTimeGap, rect.bottom);
        dc->DrawText(time, timeRect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        if (m_bShowThread)
            dc->TextOut(rect.left + m_nTimeWidth, rect.top, event->GetThreadText());
        CPen pen(PS_SOLID, 1, text);
        CPen* oldPen = dc->SelectObject(&pen);
        for (int x : {m_nTimeWidth - kSeparatorInset, m_nTimeWidth + m_nThreadWidth - kSeparatorInset}) {
            // The separator before the text is drawn only when the thread column is shown.
            if (x == m_nTimeWidth - kSeparatorInset || m_bShowThread) {
                dc->MoveTo(rect.left + x, rect.top);
                dc->LineTo(rect.left + x, rect.bottom);
            }
        }
        dc->SelectObject(oldPen);
        dc->TextOut(rect.left + m_nTimeWidth + m_nThreadWidth, rect.top, event->GetText());
    }
    if (draw->itemState & ODS_FOCUS)
        dc->DrawFocusRect(rect);
    return TRUE;
}

LRESULT CTraceList::OnReflectedDeleteItem(WPARAM, LPARAM lParam) {
    auto* deleted = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
    auto* event = reinterpret_cast<TraceEvent*>(deleted->itemData);
    // Clearing this keeps AddEntry from comparing against a freed notice.
    if (event == m_pNotice)
        m_pNotice = nullptr;
    delete event;
    if (CWnd* parent = GetParent())
        ::PostMessage(parent->m_hWnd, GetTraceChangeMessage(), 0, 0);
    return TRUE;
}
