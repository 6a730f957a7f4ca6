/*
 * Captures and restores an MDI application's workspace: the main window's placement, the docking
 * state of its bars with their grouping in dock tab controls, its splitter rows and columns, and
 * one COXChildFrameState per document child frame. ComputeProperties takes all of this from the
 * live windows, and ApplyProperties puts it back; Serialize writes it to an archive or reads it
 * from one. The file, registry and byte-array entry points wrap that archive. Loading reads every
 * part into locals, with nested objects read through ReadNewObject and ReadArrayOf, and swaps them
 * in only at the end, so a failed load leaves the state as it was. A save needs ComputeProperties
 * first, and ApplyProperties only makes sense after a successful load.
 */
#include "toolkit/bars/workspace_state.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "toolkit/bars/dock_tab_ctrl.h"
#include "toolkit/bars/size_control_bar.h"
#include "toolkit/bars/size_dock_bar.h"
#include "toolkit/bars/size_dock_frames.h"

IMPLEMENT_SERIAL(COXSplitterColRowState, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(COXChildFrameState, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(COXWorkspaceState, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

// The highest object schema LoadedSchema accepts, the same schema the IMPLEMENT_SERIAL lines
// declare.
constexpr UINT kSchema = 1;
constexpr UINT kArchiveBufferSize = 4096;
constexpr UINT kMemoryGrowBytes = 1024;
constexpr LPCTSTR kDefaultValueName = _T("Main");
constexpr LPCTSTR kWorkspaceKey = _T("WorkspaceState");
// The bytes of one raw dock-tab entry: the key and the position.
constexpr ULONGLONG kDockTabEntryBytes = sizeof(UINT) + sizeof(OXDOCKTABPOSITION);
// Dock bars list the ids of the bars they hold; a larger value would stand for a pointer.
constexpr DWORD kFirstNonIdValue = 0x10000;

// AfxThrowArchiveException throws a CArchiveException pointer, and every caller here that catches
// it calls Delete on it; [[noreturn]] lets callers go on without a return.
[[noreturn]] void ThrowArchive(int nCause) { AfxThrowArchiveException(nCause); }

// The schema the object was stored with; a later one than this program writes is refused.
UINT LoadedSchema(CArchive& ar) {
    // MFC hands the schema out once and then resets it to -1, so this must come first in a loading
    // Serialize, once, and only after the reader has set the schema.
    const UINT nSchema = ar.GetObjectSchema();
    if (nSchema > kSchema)
        ThrowArchive(CArchiveException::badSchema);
    return nSchema;
}

// Deletes the elements, so the array must own every one of them.
void EmptyArray(CObArray& array) {
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        delete array.GetAt(i);
    array.RemoveAll();
}

// A null array is accepted and does nothing.
void DeleteArray(CObArray* pArray) {
    if (pArray == nullptr)
        return;
    EmptyArray(*pArray);
    delete pArray;
}

// Lets OwnedArray free the elements along with the array.
struct ArrayDeleter {
    void operator()(CObArray* pArray) const { DeleteArray(pArray); }
};
using OwnedArray = std::unique_ptr<CObArray, ArrayDeleter>;

// Reads one object that must be new in the archive and of exactly the class given: a
// damaged or forged archive can neither make objects of any other class nor hand one
// object to two owners through a reference.
template <class T> std::unique_ptr<T> ReadNewObject(CArchive& ar) {
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClass = ar.ReadClass(nullptr, &nSchema, &obTag);
    // An exact match: derived classes are refused as well, and so is a NULL class.
    if (pClass != T::GetThisClass())
        ThrowArchive(CArchiveException::badClass);
    auto pObject = std::make_unique<T>();
    // Registers the new object in the archive's map as the writer's own map did, so the object
    // numbers that follow stay in step.
    ar.MapObject(pObject.get());
    // Set so the object's Serialize can read it through LoadedSchema; reset afterwards so that it
    // cannot leak into the next object.
    ar.SetObjectSchema(nSchema);
    pObject->Serialize(ar);
    ar.SetObjectSchema(static_cast<UINT>(-1));
    return pObject;
}

// An object array whose elements are all new objects of the one class T.
template <class T> OwnedArray ReadArrayOf(CArchive& ar) {
    UINT nSchema = 0;
    DWORD obTag = 0;
    // The writer stores the array with ar << pointer, that is as an object with its class,
    // followed by CObArray's count and each element in object form; this reads that same layout
    // back.
    if (ar.ReadClass(nullptr, &nSchema, &obTag) != RUNTIME_CLASS(CObArray))
        ThrowArchive(CArchiveException::badClass);
    OwnedArray pArray(new CObArray);
    ar.MapObject(pArray.get());
    const DWORD_PTR nCount = ar.ReadCount();
    // Every element takes at least its class tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount), sizeof(WORD));
    for (DWORD_PTR i = 0; i < nCount; ++i)
        pArray->Add(ReadNewObject<T>(ar).release());
    return pArray;
}

// The placement as stored: everything but its length.
void StorePlacement(CArchive& ar, const WINDOWPLACEMENT& wp) {
    // Fixed-width fields, written in the order LoadPlacement reads them.
    ar << static_cast<DWORD>(wp.flags) << static_cast<DWORD>(wp.showCmd);
    ar << static_cast<int>(wp.ptMinPosition.x) << static_cast<int>(wp.ptMinPosition.y);
    ar << static_cast<int>(wp.ptMaxPosition.x) << static_cast<int>(wp.ptMaxPosition.y);
    ar << static_cast<int>(wp.rcNormalPosition.left) << static_cast<int>(wp.rcNormalPosition.top)
       << static_cast<int>(wp.rcNormalPosition.right) << static_cast<int>(wp.rcNormalPosition.bottom);
}

void LoadPlacement(CArchive& ar, WINDOWPLACEMENT& wp) {
    DWORD dwFlags = 0, dwShowCmd = 0;
    int values[8] = {};
    ar >> dwFlags >> dwShowCmd;
    for (int& value : values)
        ar >> value;
    // length is never stored; it is set here instead.
    wp.length = kWindowPlacementSize;
    wp.flags = dwFlags;
    wp.showCmd = dwShowCmd;
    wp.ptMinPosition = POINT{values[0], values[1]};
    wp.ptMaxPosition = POINT{values[2], values[3]};
    wp.rcNormalPosition = RECT{values[4], values[5], values[6], values[7]};
}

// Moves (and if need be shrinks) the rectangle into the area. Stored coordinates may be
// anything, so the sums are taken wide.
void FitInto(RECT& rect, const RECT& area) {
    auto fit = [](LONG& low, LONG& high, LONG areaLow, LONG areaHigh) {
        // Example: edges 1500 and 1900 in an area from 0 to 1024 give first 1500 and length 400;
        // first is clamped to between 0 and 624, so the result runs from 624 to 1024. A width of
        // 2000 shrinks to 1024 and starts at 0. Reversed edges come out in order, and an inverted
        // area leaves low equal to high.
        long long first = std::min<long long>(low, high), last = std::max<long long>(low, high);
        const long long length = std::min(last - first, static_cast<long long>(areaHigh) - areaLow);
        // The std::max keeps the clamp's bounds in order when the length fills the whole area.
        first = std::clamp<long long>(first, areaLow, std::max<long long>(areaLow, areaHigh - length));
        low = static_cast<LONG>(first);
        high = static_cast<LONG>(first + std::max(length, 0LL));
    };
    fit(rect.left, rect.right, area.left, area.right);
    fit(rect.top, rect.bottom, area.top, area.bottom);
}

MONITORINFO MonitorInfo(HMONITOR hMonitor) {
    MONITORINFO info{};
    info.cbSize = kMonitorInfoSize;
    if (!::GetMonitorInfo(hMonitor, &info))
        info.rcWork = RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    return info;
}

// A top-level placement saved on another screen (larger, or with a monitor no longer
// there) comes back inside the work area of the monitor nearest to where it was. Its
// rectangle counts from the primary monitor's work area.
void FitIntoNearestWorkArea(WINDOWPLACEMENT& wp) {
    // The primary work area's corner, used to turn the stored rectangle into screen coordinates
    // and back.
    const RECT work = MonitorInfo(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)).rcWork;
    RECT rect = wp.rcNormalPosition;
    // The first fit keeps the coordinates within half the LONG range, so that the offsets cannot
    // overflow.
    FitInto(rect, RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2});
    ::OffsetRect(&rect, work.left, work.top);
    FitInto(rect, MonitorInfo(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST)).rcWork);
    ::OffsetRect(&rect, -work.left, -work.top);
    wp.rcNormalPosition = rect;
}

// A window saved minimised comes back normal.
UINT RestoredShowCommand(UINT nShowCmd) { return nShowCmd == SW_SHOWMINIMIZED ? SW_SHOWNORMAL : nShowCmd; }

CFrameWnd* MainFrame() {
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || pMain->m_hWnd == nullptr)
        return nullptr;
    // A main window that is a frame is the frame, even one a host window holds.
    if (pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return static_cast<CFrameWnd*>(pMain);
    // GetTopLevelFrame may itself give NULL, and every caller checks for that.
    return pMain->GetTopLevelFrame();
}

// The splitter that holds the frame's panes: its first permanent child that is one.
CSplitterWnd* FindSplitter(CFrameWnd* pFrame) {
    if (pFrame == nullptr || pFrame->m_hWnd == nullptr)
        return nullptr;
    // Looks only at direct children, and only at those with a permanent MFC object; the first
    // splitter found wins.
    for (HWND hChild = ::GetWindow(pFrame->m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        CWnd* pChild = CWnd::FromHandlePermanent(hChild);
        if (pChild != nullptr && pChild->IsKindOf(RUNTIME_CLASS(CSplitterWnd)))
            return static_cast<CSplitterWnd*>(pChild);
    }
    return nullptr;
}

// One state per row, then one per column, in index order.
BOOL ComputeSplitterStates(CFrameWnd* pFrame, CObArray& splitters) {
    CSplitterWnd* pSplitter = FindSplitter(pFrame);
    if (pSplitter == nullptr)
        return TRUE;
    BOOL bResult = TRUE;
    // A row or column that fails to compute is left out, the others are still taken, and the
    // result turns FALSE.
    auto add = [&](int nIndex, BOOL bRow) {
        auto pState = std::make_unique<COXSplitterColRowState>();
        if (pState->Compute(pSplitter, nIndex, bRow))
            splitters.Add(pState.release());
        else
            bResult = FALSE;
    };
    for (int nRow = 0; nRow < pSplitter->GetRowCount(); ++nRow)
        add(nRow, TRUE);
    for (int nColumn = 0; nColumn < pSplitter->GetColumnCount(); ++nColumn)
        add(nColumn, FALSE);
    return bResult;
}

BOOL ApplySplitterStates(CFrameWnd* pFrame, const CObArray& splitters) {
    CSplitterWnd* pSplitter = FindSplitter(pFrame);
    if (pSplitter == nullptr)
        return TRUE;
    BOOL bResult = TRUE;
    // Every state is applied even after one fails; a single RecalcLayout at the end makes the new
    // sizes show.
    for (INT_PTR i = 0; i < splitters.GetSize(); ++i) {
        if (!static_cast<COXSplitterColRowState*>(splitters.GetAt(i))->Apply(pSplitter))
            bResult = FALSE;
    }
    pSplitter->RecalcLayout();
    return bResult;
}

// The view a child frame shows: its first pane when that is a view, else its active view.
CView* FrameView(CFrameWnd* pFrame) {
    // Looks through all descendants for the first pane's id.
    CWnd* pPane = pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    if (pPane != nullptr && pPane->IsKindOf(RUNTIME_CLASS(CView)))
        return static_cast<CView*>(pPane);
    return pFrame->GetActiveView();
}

BOOL FileExists(const CString& strPath) {
    const DWORD dwAttributes = ::GetFileAttributes(strPath);
    // A directory does not count as an existing file.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// ---------------------------------------------------------------------------------------
// One splitter row or column

BOOL COXSplitterColRowState::Compute(CSplitterWnd* pSplitter, int nIndex, BOOL bRow) {
    // The index must name an existing row or column; nothing is changed when it does not.
    if (pSplitter == nullptr || nIndex < 0 || nIndex >= (bRow ? pSplitter->GetRowCount() : pSplitter->GetColumnCount()))
        return FALSE;
    m_bRow = bRow;
    m_nIndex = nIndex;
    if (bRow)
        pSplitter->GetRowInfo(nIndex, m_nIdeal, m_nMin);
    else
        pSplitter->GetColumnInfo(nIndex, m_nIdeal, m_nMin);
    return TRUE;
}

BOOL COXSplitterColRowState::Apply(CSplitterWnd* pSplitter) {
    // A stored index names a row or column of the splitter the state was taken from; the
    // splitter it is given to now may have fewer.
    if (pSplitter == nullptr || m_nIndex < 0 ||
        m_nIndex >= (m_bRow ? pSplitter->GetRowCount() : pSplitter->GetColumnCount()))
        return FALSE;
    if (m_bRow)
        pSplitter->SetRowInfo(m_nIndex, m_nIdeal, m_nMin);
    else
        pSplitter->SetColumnInfo(m_nIndex, m_nIdeal, m_nMin);
    return TRUE;
}

void COXSplitterColRowState::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // m_bRow is written as an int so that the archive layout does not depend on BOOL.
        ar << static_cast<int>(m_bRow) << m_nIndex << m_nIdeal << m_nMin;
        return;
    }
    const UINT nSchema = LoadedSchema(ar);
    int nRow = 0;
    ar >> nRow >> m_nIndex >> m_nIdeal >> m_nMin;
    m_bRow = nRow;
    // Records which schema was read.
    m_nVersion = static_cast<int>(nSchema);
}

// ---------------------------------------------------------------------------------------
// One MDI child frame

COXChildFrameState::COXChildFrameState() : m_wp{}, m_pSplitters(new CObArray) {}

// Deletes the splitter states along with their array.
COXChildFrameState::~COXChildFrameState() { DeleteArray(m_pSplitters); }

// Back to a placement of zeros, splitters stored and none held, and version -1 for not loaded.
void COXChildFrameState::Reset() {
    m_wp = WINDOWPLACEMENT{};
    m_bStoreSplitters = TRUE;
    EmptyArray(*m_pSplitters);
    m_nVersion = -1;
}

BOOL COXChildFrameState::ComputeProperties(CMDIChildWnd* pFrame) {
    if (pFrame == nullptr || pFrame->m_hWnd == nullptr)
        return FALSE;
    m_wp = WINDOWPLACEMENT{};
    // GetWindowPlacement needs the length set before it is called.
    m_wp.length = kWindowPlacementSize;
    pFrame->GetWindowPlacement(&m_wp);
    if (!pFrame->IsWindowVisible())
        m_wp.showCmd = SW_HIDE;
    CView* pView = FrameView(pFrame);
    // A frame without a view showing a document cannot be reopened, so it fails, and
    // ComputeChildFrames leaves it out.
    if (pView == nullptr || pView->GetDocument() == nullptr)
        return FALSE;
    CDocument* pDoc = pView->GetDocument();
    m_strDocPath = pDoc->GetPathName();
    // Runtime class names are recorded because FindTemplate picks the template through them.
    m_strDocClass = pDoc->GetRuntimeClass()->m_lpszClassName;
    m_strFrameClass = pFrame->GetRuntimeClass()->m_lpszClassName;
    m_strViewClass = pView->GetRuntimeClass()->m_lpszClassName;
    // Emptied even when splitters are not stored, so that old ones are never written.
    EmptyArray(*m_pSplitters);
    if (m_bStoreSplitters)
        ComputeSplitters(pFrame);
    return TRUE;
}

// A template that matches the document, frame and view names wins at once. Otherwise the result is
// the first template that matches with null frame and view names, or NULL.
CDocTemplate* COXChildFrameState::FindTemplate() const {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return nullptr;
    CDocTemplate* pDocClassOnly = nullptr;
    for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        if (COXDocTemplateSpy::MatchClassNames(pTemplate, m_strDocClass, m_strFrameClass, m_strViewClass))
            return pTemplate;
        if (pDocClassOnly == nullptr && COXDocTemplateSpy::MatchClassNames(pTemplate, m_strDocClass, nullptr, nullptr))
            pDocClassOnly = pTemplate;
    }
    return pDocClassOnly;
}

BOOL COXChildFrameState::OpenDocument(CDocTemplate* pTemplate, CFrameWnd*& pFrame) const {
    pFrame = nullptr;
    CDocument* pDoc = nullptr;
    if (!m_strDocPath.IsEmpty()) {
        CWinApp* pApp = AfxGetApp();
        // The first template that reports the path as already open supplies the document.
        for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos && pDoc == nullptr;) {
            CDocument* pOpen = nullptr;
            if (pApp->GetNextDocTemplate(pos)->MatchDocType(m_strDocPath, pOpen) == CDocTemplate::yesAlreadyOpen)
                pDoc = pOpen;
        }
        if (pDoc != nullptr) {
            // An open document gets one more frame from the chosen template instead of being
            // opened a second time.
            pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
            if (pFrame == nullptr)
                return FALSE;
            pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
            return TRUE;
        }
        // The path comes from a file anyone may have written: only an existing file of
        // the template's own type is opened.
        CDocument* pIgnored = nullptr;
        // Accepts only yesAttemptNative or yesAlreadyOpen, the two highest confidences
        // MatchDocType gives.
        if (!FileExists(m_strDocPath) || pTemplate->MatchDocType(m_strDocPath, pIgnored) < CDocTemplate::yesAttemptNative)
            return FALSE;
    }
    // An empty path makes a new untitled document.
    pDoc = pTemplate->OpenDocumentFile(m_strDocPath.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strDocPath), TRUE);
    if (pDoc == nullptr)
        return FALSE;
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    // The frame that OpenDocumentFile made is found through the document's first view; pFrame
    // stays NULL when there is none.
    pFrame = pView ? pView->GetParentFrame() : nullptr;
    return pFrame != nullptr;
}

// Fails when no template fits or the document cannot be opened; in both cases nothing is placed.
BOOL COXChildFrameState::ApplyProperties() {
    CDocTemplate* pTemplate = FindTemplate();
    if (pTemplate == nullptr)
        return FALSE;
    CFrameWnd* pFrame = nullptr;
    if (!OpenDocument(pTemplate, pFrame))
        return FALSE;
    WINDOWPLACEMENT wp = m_wp;
    wp.length = kWindowPlacementSize;
    // A child saved in a larger client area comes back where it can be seen.
    if (CWnd* pClient = pFrame->GetParent()) {
        CRect rectClient;
        pClient->GetClientRect(&rectClient);
        if (!rectClient.IsRectEmpty())
            FitInto(wp.rcNormalPosition, rectClient);
    }
    pFrame->SetWindowPlacement(&wp);
    if (m_bStoreSplitters)
        ApplySplitters(pFrame);
    return TRUE;
}

BOOL COXChildFrameState::ComputeSplitters(CFrameWnd* pFrame) {
    EmptyArray(*m_pSplitters);
    return ComputeSplitterStates(pFrame, *m_pSplitters);
}

BOOL COXChildFrameState::ApplySplitters(CFrameWnd* pFrame) { return ApplySplitterStates(pFrame, *m_pSplitters); }

void COXChildFrameState::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreBody(ar);
        return;
    }
    const UINT nSchema = LoadedSchema(ar);
    LoadBody(ar);
    m_nVersion = static_cast<int>(nSchema);
}

// Writes in the exact order LoadBody reads; ar << m_pSplitters stores the array in the object form
// that ReadArrayOf expects.
void COXChildFrameState::StoreBody(CArchive& ar) {
    StorePlacement(ar, m_wp);
    ar << m_strDocPath << m_strDocClass << m_strFrameClass << m_strViewClass;
    ar << static_cast<int>(m_bStoreSplitters);
    ar << m_pSplitters;
}

void COXChildFrameState::LoadBody(CArchive& ar) {
    WINDOWPLACEMENT wp{};
    CString strDocPath, strDocClass, strFrameClass, strViewClass;
    int nStoreSplitters = 0;
    LoadPlacement(ar, wp);
    ar >> strDocPath >> strDocClass >> strFrameClass >> strViewClass;
    ar >> nStoreSplitters;
    OwnedArray pSplitters = ReadArrayOf<COXSplitterColRowState>(ar);
    // Taken over only once all of it was read.
    m_wp = wp;
    m_strDocPath = strDocPath;
    m_strDocClass = strDocClass;
    m_strFrameClass = strFrameClass;
    m_strViewClass = strViewClass;
    m_bStoreSplitters = nStoreSplitters;
    DeleteArray(m_pSplitters);
    m_pSplitters = pSplitters.release();
}

// ---------------------------------------------------------------------------------------
// The workspace

COXWorkspaceState::COXWorkspaceState() : m_wp{} {
    // InitHashTable must run while the map is still empty.
    m_mapDockTabs.InitHashTable(17);
    Reset();
}

COXWorkspaceState::~COXWorkspaceState() {
    DeleteArray(m_pChildFrames);
    DeleteArray(m_pSplitters);
    delete m_pDockState;
}

void COXWorkspaceState::Reset() {
    // Records the current screen size and turns every part back on for storing.
    m_sizeScreen = CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    m_bStorePlacement = m_bStoreBars = m_bStoreChildFrames = m_bStoreSplitters = TRUE;
    m_wp = WINDOWPLACEMENT{};
    if (m_pDockState == nullptr)
        m_pDockState = new CDockState;
    else
        m_pDockState->Clear();
    m_mapDockTabs.RemoveAll();
    if (m_pChildFrames == nullptr)
        m_pChildFrames = new CObArray;
    else
        EmptyArray(*m_pChildFrames);
    if (m_pSplitters == nullptr)
        m_pSplitters = new CObArray;
    else
        EmptyArray(*m_pSplitters);
    // -1 means that nothing has been loaded yet.
    m_nVersion = -1;
}

BOOL COXWorkspaceState::ComputeProperties() {
    m_wp = WINDOWPLACEMENT{};
    CWnd* pMain = AfxGetMainWnd();
    // With placement storing off, or no main window, a placement of zeros is kept.
    if (m_bStorePlacement && pMain != nullptr && pMain->m_hWnd != nullptr) {
        m_wp.length = kWindowPlacementSize;
        pMain->GetWindowPlacement(&m_wp);
    }
    CFrameWnd* pFrame = MainFrame();
    if (m_bStoreBars && pFrame != nullptr) {
        pFrame->GetDockState(*m_pDockState);
        // The dock tab positions are taken from the same bar list that the dock state has just
        // filled.
        ComputeDockTabs(m_pDockState->m_arrBarInfo);
    }
    // Emptied even when not stored, so that an earlier capture is never written again.
    EmptyArray(*m_pSplitters);
    if (m_bStoreSplitters)
        ComputeSplitters(pFrame);
    EmptyArray(*m_pChildFrames);
    if (m_bStoreChildFrames)
        ComputeChildFrames();
    // Always TRUE: a child frame that cannot be captured is left out without failing the save.
    return TRUE;
}

BOOL COXWorkspaceState::ApplyProperties() {
    CWnd* pMain = AfxGetMainWnd();
    if (m_bStorePlacement && pMain != nullptr && pMain->m_hWnd != nullptr) {
        WINDOWPLACEMENT wp = m_wp;
        wp.length = kWindowPlacementSize;
        // A visible main window takes the saved command, with minimised turned into normal; a
        // hidden one stays hidden.
        wp.showCmd = pMain->IsWindowVisible() ? RestoredShowCommand(m_wp.showCmd) : SW_HIDE;
        FitIntoNearestWorkArea(wp);
        pMain->SetWindowPlacement(&wp);
        if (CWinApp* pApp = AfxGetApp())
            pApp->m_nCmdShow = static_cast<int>(RestoredShowCommand(m_wp.showCmd));
    }
    CFrameWnd* pFrame = MainFrame();
    if (m_bStoreBars && pFrame != nullptr) {
        // Flat toolbars are laid out as plain ones while the state is set, and get their
        // look back afterwards.
        std::vector<CControlBar*> flatBars;
        for (INT_PTR i = 0; i < m_pDockState->m_arrBarInfo.GetSize(); ++i) {
            auto* pInfo = static_cast<CControlBarInfo*>(m_pDockState->m_arrBarInfo[i]);
            CControlBar* pBar = pFrame->GetControlBar(pInfo->m_nBarID);
            // Only CToolBar bars whose style holds TBSTYLE_FLAT are changed, and flatBars records
            // them so that they can be given it back.
            if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CToolBar)) && (pBar->GetStyle() & TBSTYLE_FLAT)) {
                pBar->ModifyStyle(TBSTYLE_FLAT, 0);
                flatBars.push_back(pBar);
            }
        }
        pFrame->SetDockState(*m_pDockState);
        // After SetDockState, so that every bar is already docked where it belongs before it is
        // grouped.
        ApplyDockTabs(m_pDockState->m_arrBarInfo);
        // Growing each floating frame by a pixel makes it lay its bar out anew; it then
        // takes its own size back, so that a layout restored again and again keeps it.
        for (INT_PTR i = 0; i < m_pDockState->m_arrBarInfo.GetSize(); ++i) {
            auto* pInfo = static_cast<CControlBarInfo*>(m_pDockState->m_arrBarInfo[i]);
            CControlBar* pBar = pFrame->GetControlBar(pInfo->m_nBarID);
            if (pBar == nullptr || !pBar->IsFloating())
                continue;
            CFrameWnd* pFloat = pBar->GetParentFrame();
            if (pFloat == nullptr || pFloat == pFrame)
                continue;
            CRect rect;
            pFloat->GetWindowRect(&rect);
            // A bar floating as an MDI child counts from the client, a mini frame from
            // the screen.
            if ((pFloat->GetStyle() & WS_CHILD) && pFloat->GetParent() != nullptr)
                pFloat->GetParent()->ScreenToClient(&rect);
            CRect rectTaller = rect;
            rectTaller.bottom += 1;
            pFloat->MoveWindow(&rectTaller);
            pFloat->MoveWindow(&rect);
        }
        for (CControlBar* pBar : flatBars)
            pBar->ModifyStyle(0, TBSTYLE_FLAT);
    }
    // A NULL frame finds no splitter and does nothing. The splitter and dock tab results are
    // dropped: only the child frames decide what is returned.
    if (m_bStoreSplitters)
        ApplySplitters(pFrame);
    BOOL bResult = TRUE;
    if (m_bStoreChildFrames)
        bResult = ApplyChildFrames();
    return bResult;
}

BOOL COXWorkspaceState::ComputeDockTabs(CPtrArray& arrBarInfo) {
    // Cleared first, so a bar that no longer qualifies drops out of the map.
    m_mapDockTabs.RemoveAll();
    CFrameWnd* pFrame = MainFrame();
    if (pFrame == nullptr)
        return TRUE;
    for (INT_PTR i = 0; i < arrBarInfo.GetSize(); ++i) {
        const auto* pInfo = static_cast<const CControlBarInfo*>(arrBarInfo[i]);
        CControlBar* pBar = pFrame->GetControlBar(pInfo->m_nBarID);
        // Only sizeable bars docked in a sizeable dock bar that has a tab control are recorded.
        if (pBar == nullptr || !pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) || pBar->m_pDockBar == nullptr ||
            !pBar->m_pDockBar->IsKindOf(RUNTIME_CLASS(COXSizeDockBar)))
            continue;
        auto* pDockBar = static_cast<COXSizeDockBar*>(pBar->m_pDockBar);
        COXDockTabCtrl* pTabs = pDockBar->GetDockTabCtrl();
        if (pTabs == nullptr)
            continue;
        OXDOCKTABPOSITION position{};
        position.nBarID = static_cast<int>(pInfo->m_nBarID);
        position.nDockBarID = pDockBar->GetDlgCtrlID();
        // FindTab gives -1 for a bar that is not in its dock bar's group, and ApplyDockTabs reads
        // -1 as not grouped.
        position.nTabIndex = pTabs->FindTab(pBar);
        position.bSelected = position.nTabIndex == pTabs->GetCurSel();
        m_mapDockTabs.SetAt(pInfo->m_nBarID, position);
    }
    return TRUE;
}

BOOL COXWorkspaceState::ApplyDockTabs(CPtrArray& arrBarInfo) {
    CFrameWnd* pFrame = MainFrame();
    if (pFrame == nullptr)
        return TRUE;
    static constexpr UINT kDockBars[] = {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_TOP,
                                         AFX_IDW_DOCKBAR_RIGHT};
    auto tabsOf = [pFrame](UINT nDockBarID) -> COXDockTabCtrl* {
        CControlBar* pDockBar = pFrame->GetControlBar(nDockBarID);
        if (pDockBar == nullptr || !pDockBar->IsKindOf(RUNTIME_CLASS(COXSizeDockBar)))
            return nullptr;
        return static_cast<COXSizeDockBar*>(pDockBar)->GetDockTabCtrl();
    };
    for (INT_PTR i = 0; i < arrBarInfo.GetSize(); ++i) {
        const auto* pInfo = static_cast<const CControlBarInfo*>(arrBarInfo[i]);
        CControlBar* pControlBar = pFrame->GetControlBar(pInfo->m_nBarID);
        if (pControlBar == nullptr || !pControlBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)))
            continue;
        auto* pBar = static_cast<COXSizeControlBar*>(pControlBar);
        OXDOCKTABPOSITION position{};
        // A bar missing from the map, or recorded with index -1, counts as not grouped.
        const BOOL bInGroup = m_mapDockTabs.Lookup(pInfo->m_nBarID, position) && position.nTabIndex != -1;
        for (UINT nDockBarID : kDockBars) {
            COXDockTabCtrl* pTabs = tabsOf(nDockBarID);
            if (pTabs == nullptr)
                continue;
            // A bar that is not grouped is taken out of the tab control of each of the four dock
            // bars. A grouped one is inserted at its recorded index, and only in the tab control
            // of its recorded dock bar, where it is not there yet.
            if (!bInGroup) {
                if (pTabs->FindTab(pBar) >= 0)
                    pTabs->RemoveTab(pBar);
            } else if (static_cast<UINT>(position.nDockBarID) == nDockBarID && pTabs->FindTab(pBar) < 0) {
                pTabs->InsertTab(pBar, position.nTabIndex, TRUE);
            }
        }
    }
    return TRUE;
}

BOOL COXWorkspaceState::ComputeChildFrames() {
    CFrameWnd* pFrame = MainFrame();
    if (pFrame == nullptr || !pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return TRUE;
    // Without an MDI client there are no children to take, and that is no failure.
    HWND hClient = static_cast<CMDIFrameWnd*>(pFrame)->m_hWndMDIClient;
    if (hClient == nullptr)
        return TRUE;
    BOOL bResult = TRUE;
    // GW_CHILD and GW_HWNDNEXT walk from the front of the z-order, so element 0 is the child that
    // was in front.
    for (HWND hChild = ::GetWindow(hClient, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // Only the document windows belong here: a window of another kind, an owned one
        // or a bar floating as an MDI child (the bar state brings that back) is passed
        // over, and the children behind it are still taken.
        CWnd* pWnd = CWnd::FromHandlePermanent(hChild);
        if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) || ::GetWindow(hChild, GW_OWNER) != nullptr ||
            pWnd->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd)))
            continue;
        auto pState = std::make_unique<COXChildFrameState>();
        // Each child state stores splitters exactly when the workspace does.
        pState->m_bStoreSplitters = m_bStoreSplitters;
        if (pState->ComputeProperties(static_cast<CMDIChildWnd*>(pWnd)))
            m_pChildFrames->Add(pState.release());
        else
            bResult = FALSE;
    }
    return bResult;
}

BOOL COXWorkspaceState::ApplyChildFrames() {
    // The last first, so that the window that was in front is made last and ends there.
    BOOL bResult = TRUE;
    // A child that fails to open does not stop the others; it only makes the result FALSE.
    for (INT_PTR i = m_pChildFrames->GetSize() - 1; i >= 0; --i) {
        if (!static_cast<COXChildFrameState*>(m_pChildFrames->GetAt(i))->ApplyProperties())
            bResult = FALSE;
    }
    return bResult;
}

BOOL COXWorkspaceState::ComputeSplitters(CFrameWnd* pFrame) {
    EmptyArray(*m_pSplitters);
    return ComputeSplitterStates(pFrame, *m_pSplitters);
}

BOOL COXWorkspaceState::ApplySplitters(CFrameWnd* pFrame) { return ApplySplitterStates(pFrame, *m_pSplitters); }

void COXWorkspaceState::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // kMagic and kVersion go before the body, and loading checks them before reading any of
        // it.
        ar << kMagic << kVersion;
        StoreBody(ar);
        return;
    }
    // Called only to refuse a newer schema; m_nVersion takes the stored version instead.
    LoadedSchema(ar);
    DWORD dwMagic = 0, dwVersion = 0;
    ar >> dwMagic >> dwVersion;
    // A wrong magic, or a version newer than this program writes, is refused before any of the
    // body is read.
    if (dwMagic != kMagic || dwVersion > kVersion)
        ThrowArchive(CArchiveException::badSchema);
    LoadBody(ar);
    m_nVersion = static_cast<int>(dwVersion);
}

void COXWorkspaceState::StoreBody(CArchive& ar) {
    ar << static_cast<int>(m_sizeScreen.cx) << static_cast<int>(m_sizeScreen.cy);
    ar << static_cast<int>(m_bStorePlacement);
    StorePlacement(ar, m_wp);
    ar << static_cast<int>(m_bStoreBars);
    ar << m_pDockState;
    ar << static_cast<int>(m_bStoreChildFrames);
    ar << static_cast<int>(m_bStoreSplitters);
    ar << m_pChildFrames;
    // Each map entry is written as the raw bytes of its key and its OXDOCKTABPOSITION, in whatever
    // order the map hands them out; loading builds the map anew, so that order does not matter.
    ar.WriteCount(static_cast<DWORD_PTR>(m_mapDockTabs.GetCount()));
    for (POSITION pos = m_mapDockTabs.GetStartPosition(); pos;) {
        UINT nKey = 0;
        OXDOCKTABPOSITION position{};
        m_mapDockTabs.GetNextAssoc(pos, nKey, position);
        ar.Write(&nKey, sizeof nKey);
        ar.Write(&position, sizeof position);
    }
    ar << static_cast<int>(m_bStoreSplitters);
    ar << m_pSplitters;
}

void COXWorkspaceState::LoadBody(CArchive& ar) {
    // Read into parts of its own first: a fault half-way leaves this state as it was.
    int cx = 0, cy = 0, nStorePlacement = 0, nStoreBars = 0, nStoreChildFrames = 0, nStoreSplitters = 0;
    WINDOWPLACEMENT wp{};
    ar >> cx >> cy >> nStorePlacement;
    LoadPlacement(ar, wp);
    ar >> nStoreBars;
    std::unique_ptr<CDockState> pDockState = ReadNewObject<CDockState>(ar);
    // Every id in the dock state's bar lists is checked before any of it is used, so a value at or
    // above kFirstNonIdValue refuses the whole archive.
    for (INT_PTR i = 0; i < pDockState->m_arrBarInfo.GetSize(); ++i) {
        const auto* pInfo = static_cast<const CControlBarInfo*>(pDockState->m_arrBarInfo[i]);
        for (INT_PTR j = 0; j < pInfo->m_arrBarID.GetSize(); ++j) {
            if (pInfo->m_arrBarID[j] >= kFirstNonIdValue)
                ThrowArchive(CArchiveException::badIndex);
        }
    }
    ar >> nStoreChildFrames >> nStoreSplitters;
    OwnedArray pChildFrames = ReadArrayOf<COXChildFrameState>(ar);
    const DWORD_PTR nDockTabs = ar.ReadCount();
    ar.EnsureAvailable(static_cast<ULONGLONG>(nDockTabs), kDockTabEntryBytes);
    std::vector<std::pair<UINT, OXDOCKTABPOSITION>> dockTabs;
    for (DWORD_PTR i = 0; i < nDockTabs; ++i) {
        UINT nKey = 0;
        OXDOCKTABPOSITION position{};
        // A short read of a key or a position counts as the end of the file.
        if (ar.Read(&nKey, sizeof nKey) != sizeof nKey || ar.Read(&position, sizeof position) != sizeof position)
            ThrowArchive(CArchiveException::endOfFile);
        dockTabs.emplace_back(nKey, position);
    }
    // Stored a second time; this one is kept.
    ar >> nStoreSplitters;
    OwnedArray pSplitters = ReadArrayOf<COXSplitterColRowState>(ar);

    // Nothing has been changed until here, and nothing from here on reads the archive.
    m_sizeScreen = CSize(cx, cy);
    m_bStorePlacement = nStorePlacement;
    m_wp = wp;
    m_bStoreBars = nStoreBars;
    delete m_pDockState;
    m_pDockState = pDockState.release();
    m_bStoreChildFrames = nStoreChildFrames;
    DeleteArray(m_pChildFrames);
    m_pChildFrames = pChildFrames.release();
    m_mapDockTabs.RemoveAll();
    for (auto& [nKey, position] : dockTabs)
        m_mapDockTabs.SetAt(nKey, position);
    m_bStoreSplitters = nStoreSplitters;
    DeleteArray(m_pSplitters);
    m_pSplitters = pSplitters.release();
}

// Written as an object, class and all, so that LoadArchive can check the class.
void COXWorkspaceState::StoreArchive(CArchive& ar) { ar << static_cast<const CObject*>(this); }

void COXWorkspaceState::LoadArchive(CArchive& ar) {
    // The archive holds this object in its object form: its class must be this one's.
    UINT nSchema = 0;
    DWORD obTag = 0;
    // The class must be exactly this object's runtime class, so an instance of a derived class
    // expects its own class in the archive.
    if (ar.ReadClass(nullptr, &nSchema, &obTag) != GetRuntimeClass())
        ThrowArchive(CArchiveException::badClass);
    // Takes the map slot that the writer's ar << this took, so that the object numbers that follow
    // match.
    ar.MapObject(this);
    ar.SetObjectSchema(nSchema);
    Serialize(ar);
}

void COXWorkspaceState::SerializeFile(LPCTSTR lpszPath, BOOL bStoring) {
    CFile file;
    // Allocated on the heap because Open fills it in and it is thrown as a pointer on failure; the
    // callers catch it as CException* and Delete it.
    CFileException* pError = new CFileException;
    // Storing creates or truncates the file and locks it against everyone else; loading only locks
    // out writers.
    const UINT nFlags = bStoring ? (CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive)
                                 : (CFile::modeRead | CFile::shareDenyWrite);
    if (!file.Open(lpszPath, nFlags, pError))
        throw pError;
    pError->Delete();
    CArchive ar(&file, bStoring ? CArchive::store : CArchive::load, kArchiveBufferSize);
    if (bStoring)
        StoreArchive(ar);
    else
        LoadArchive(ar);
    // The archive is closed before the file so that its buffered bytes reach the file first.
    ar.Close();
    file.Close();
}

BOOL COXWorkspaceState::LoadFromBytes(CByteArray& data) {
    try {
        // The memory file works directly on the array's buffer.
        CMemFile file(data.GetData(), static_cast<UINT>(data.GetSize()));
        CArchive ar(&file, CArchive::load, kArchiveBufferSize);
        LoadArchive(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL COXWorkspaceState::SaveToBytes(CByteArray& data) {
    try {
        CMemFile file(kMemoryGrowBytes);
        {
            CArchive ar(&file, CArchive::store, kArchiveBufferSize);
            StoreArchive(ar);
            ar.Close();
        }
        const auto nLength = static_cast<INT_PTR>(file.GetLength());
        data.SetSize(nLength);
        // Reads the bytes back into the array from the start of the memory file.
        file.SeekToBegin();
        if (nLength > 0)
            file.Read(data.GetData(), static_cast<UINT>(nLength));
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void COXWorkspaceState::SaveDocuments(BOOL bSaveDocuments, BOOL bMarkSaved) {
    CWinApp* pApp = AfxGetApp();
    if (!bSaveDocuments || pApp == nullptr)
        return;
    // A cancelled save leaves the documents' changes marked, so that they are not lost
    // at the end of the session.
    if (!pApp->SaveAllModified() || !bMarkSaved)
        return;
    for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
        for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc;)
            pTemplate->GetNextDoc(posDoc)->SetModifiedFlag(FALSE);
    }
}

BOOL COXWorkspaceState::SaveToFile(LPCTSTR lpszPath, BOOL bSaveDocuments, BOOL bComputeProperties,
                                   BOOL bMarkSaved) {
    // Documents are saved before the state is computed and written; a FALSE return reports only a
    // failure to write the file.
    SaveDocuments(bSaveDocuments, bMarkSaved);
    // With bComputeProperties FALSE, the state as it stands, computed or loaded earlier, is what
    // gets written.
    if (bComputeProperties)
        ComputeProperties();
    try {
        SerializeFile(lpszPath, TRUE);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL COXWorkspaceState::LoadFromFile(LPCTSTR lpszPath, BOOL bApply) {
    try {
        SerializeFile(lpszPath, FALSE);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Applied only after the whole file has loaded.
    return bApply ? ApplyProperties() : TRUE;
}

namespace {

// The registry defaults: "Main", the application's registry key and its profile name.
void RegistryNames(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication, CString& strValueName,
                   CString& strCompany, CString& strApplication) {
    CWinApp* pApp = AfxGetApp();
    // A null or empty value name becomes kDefaultValueName; empty company and application names
    // fall back to the application's own.
    strValueName = (lpszValueName != nullptr && *lpszValueName) ? lpszValueName : kDefaultValueName;
    strCompany = lpszCompany;
    strApplication = lpszApplication;
    if (strCompany.IsEmpty() && pApp != nullptr && pApp->m_pszRegistryKey != nullptr)
        strCompany = pApp->m_pszRegistryKey;
    if (strApplication.IsEmpty() && pApp != nullptr && pApp->m_pszProfileName != nullptr)
        strApplication = pApp->m_pszProfileName;
}

// Opens (or, saving, creates) one key below another and closes the one above unless it
// is the root the caller gave.
HKEY OpenBelow(HKEY hParent, LPCTSTR lpszName, BOOL bCreate, REGSAM samDesired, HKEY hRoot) {
    HKEY hKey = nullptr;
    LSTATUS nStatus = bCreate ? ::RegCreateKeyEx(hParent, lpszName, 0, nullptr, REG_OPTION_NON_VOLATILE, samDesired,
                                                 nullptr, &hKey, nullptr)
                              : ::RegOpenKeyEx(hParent, lpszName, 0, samDesired, &hKey);
    // The parent is closed even when the step fails, so the chain never holds more than one open
    // key, and the root the caller gave is never closed.
    if (hParent != hRoot)
        ::RegCloseKey(hParent);
    return nStatus == ERROR_SUCCESS ? hKey : nullptr;
}

} // namespace

BOOL COXWorkspaceState::SaveToRegistry(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication,
                                       HKEY hKeyRoot, BOOL bSaveDocuments, BOOL bComputeProperties, BOOL bMarkSaved) {
    SaveDocuments(bSaveDocuments, bMarkSaved);
    if (bComputeProperties)
        ComputeProperties();
    CString strValueName, strCompany, strApplication;
    RegistryNames(lpszValueName, lpszCompany, lpszApplication, strValueName, strCompany, strApplication);
    // Without a company name there is no key to write to. By this point the documents have been
    // saved and the properties computed.
    if (strCompany.IsEmpty())
        return FALSE;
    CByteArray data;
    if (!SaveToBytes(data))
        return FALSE;
    return AccessRegistry(TRUE, strValueName, strCompany, strApplication, hKeyRoot, data);
}

BOOL COXWorkspaceState::LoadFromRegistry(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication,
                                         HKEY hKeyRoot, BOOL bApply) {
    CString strValueName, strCompany, strApplication;
    RegistryNames(lpszValueName, lpszCompany, lpszApplication, strValueName, strCompany, strApplication);
    if (strCompany.IsEmpty())
        return FALSE;
    CByteArray data;
    // Fails when the value cannot be read or does not load; the state changes only when it loads.
    if (!AccessRegistry(FALSE, strValueName, strCompany, strApplication, hKeyRoot, data) || !LoadFromBytes(data))
        return FALSE;
    return bApply ? ApplyProperties() : TRUE;
}

BOOL COXWorkspaceState::AccessRegistry(BOOL bSave, LPCTSTR lpszValueName, LPCTSTR lpszCompany,
                                       LPCTSTR lpszApplication, HKEY hKeyRoot, CByteArray& data) {
    // A failed load leaves data empty.
    if (!bSave)
        data.RemoveAll();
    const REGSAM samDesired = bSave ? (KEY_READ | KEY_WRITE) : KEY_READ;
    // "Software" is only opened, never created, even when saving; the keys below it are created
    // when saving.
    HKEY hKey = OpenBelow(hKeyRoot, _T("Software"), FALSE, samDesired, hKeyRoot);
    // The path is root\Software\company\application\WorkspaceState; a step that fails ends the
    // walk with FALSE.
    for (LPCTSTR lpszName : {lpszCompany, lpszApplication, kWorkspaceKey}) {
        if (hKey == nullptr)
            return FALSE;
        hKey = OpenBelow(hKey, lpszName, bSave, samDesired, hKeyRoot);
    }
    if (hKey == nullptr)
        return FALSE;
    LSTATUS nStatus;
    if (bSave) {
        nStatus = ::RegSetValueEx(hKey, lpszValueName, 0, REG_BINARY, data.GetData(), static_cast<DWORD>(data.GetSize()));
    } else {
        DWORD dwType = 0, dwSize = 0;
        // The first query gives the size and the second the bytes; if the second fails, data is
        // emptied.
        nStatus = ::RegQueryValueEx(hKey, lpszValueName, nullptr, &dwType, nullptr, &dwSize);
        if (nStatus == ERROR_SUCCESS) {
            data.SetSize(static_cast<INT_PTR>(dwSize));
            nStatus = ::RegQueryValueEx(hKey, lpszValueName, nullptr, &dwType, data.GetData(), &dwSize);
            if (nStatus != ERROR_SUCCESS)
                data.RemoveAll();
        }
    }
    ::RegCloseKey(hKey);
    return nStatus == ERROR_SUCCESS;
}
