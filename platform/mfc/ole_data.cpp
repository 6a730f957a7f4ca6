/*
 * Carries OLE data transfer for the class library. COleDataSource keeps data in an in-memory data
 * object and offers it on the clipboard or through a drag loop. COleDataObject reads from any data
 * object by clipboard format. COleDropTarget registers a window and receives drags through a
 * private Sink that turns screen points into client coordinates. COleDropSource decides when a
 * drag really starts and how it ends, and a bridge on the stack forwards the drag loop's questions
 * to it. One data source at a time is kept as clipboard owner and deleted when replaced, flushed,
 * or found no longer on the clipboard.
 */
#include "platform/mfc/ole_data.h"

#include <cstring>

#include "platform/core/global_memory.h"
#include "platform/core/time_api.h"

namespace {

// The data source last put on the clipboard; it is owned here and deleted by this file's code.
COleDataSource* g_clipboardOwner = nullptr;

// A FORMATETC from the caller is used as it is and cf is then ignored; otherwise this builds the
// whole-content HGLOBAL form of cf, where lindex -1 means all of the data.
FORMATETC GlobalFormat(CLIPFORMAT cf, LPFORMATETC given) {
    if (given)
        return *given;
    FORMATETC format{};
    format.cfFormat = cf;
    format.dwAspect = DVASPECT_CONTENT;
    format.lindex = -1;
    format.tymed = TYMED_HGLOBAL;
    return format;
}

// The drag loop reports screen coordinates; the library's handlers get them relative to hwnd's
// client area.
CPoint ClientPoint(HWND hwnd, POINTL screen) {
    POINT point{screen.x, screen.y};
    ScreenToClient(hwnd, &point);
    return CPoint(point.x, point.y);
}

}  // namespace

BOOL AfxOleInit() { return SUCCEEDED(OleInitialize(nullptr)); }

// ---- COleDropSource ----

int COleDropSource::nDragMinDist = 2;
// nDragDelay is in milliseconds: how long OnBeginDrag waits without movement before starting the
// drag. nDragMinDist is how far a one-point start rectangle grows on each side.
int COleDropSource::nDragDelay = 200;

COleDropSource::COleDropSource()
    : m_dwButtonDrop(MK_LBUTTON), m_dwButtonCancel(MK_RBUTTON), m_bDragStarted(FALSE) {}
COleDropSource::~COleDropSource() = default;

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
    // Escape or the cancel button ends the drag at any moment, even after it started.
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel)) {
        m_bDragStarted = FALSE;
        return DRAGDROP_S_CANCEL;
    }
    // Letting go of the drop button drops only when the drag really started; before that it
    // cancels.
    if (!(dwKeyState & m_dwButtonDrop))
        return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// Waits until the mouse leaves m_rectStartDrag or the delay runs out, or until a click, a release
// or Escape cancels. Capture keeps the mouse messages coming to this thread while it waits.
BOOL COleDropSource::OnBeginDrag(CWnd* pWnd) {
    m_bDragStarted = FALSE;
    HWND hwnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    if (hwnd)
        ::SetCapture(hwnd);
    // A thread timer wakes the wait when the delay runs out with nothing moving.
    const DWORD start = GetTickCount();
    // A null window asks for a new thread timer id; a zero result only skips the KillTimer below.
    UINT_PTR timer = SetTimer(nullptr, 0, static_cast<UINT>(nDragDelay), nullptr);
    bool cancelled = false;
    while (!m_bDragStarted && !cancelled) {
        // Something else took the mouse away: no drag.
        if (hwnd && ::GetCapture() != hwnd)
            break;
        MSG msg;
        // Only mouse and key messages are taken out of the queue; every other message stays queued
        // for the normal loop.
        if (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE | PM_NOYIELD) ||
            PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE | PM_NOYIELD)) {
            // Any button press or release, or Escape, before the drag starts cancels it, so
            // letting go of the left button inside the rectangle stays a plain click.
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_LBUTTONDOWN ||
                msg.message == WM_RBUTTONDOWN || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) {
                cancelled = true;
                continue;
            }
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
                m_bDragStarted = !m_rectStartDrag.PtInRect(msg.pt);
            continue;
        }
        // The unsigned subtraction stays right when the tick count wraps around.
        if (GetTickCount() - start >= static_cast<DWORD>(nDragDelay)) {
            m_bDragStarted = TRUE;
            continue;
        }
        WaitMessage();
        // The timer's message only wakes the wait.
        PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE);
    }
    if (timer)
        KillTimer(nullptr, timer);
    // Capture is released only while it is still this window's; if another window took it, that
    // window keeps it.
    if (hwnd && ::GetCapture() == hwnd)
        ::ReleaseCapture();
    return m_bDragStarted;
}

namespace {

// The drop source the drag loop talks to, forwarding to the class library's object.
class DropSourceBridge : public IDropSource {
public:
    // The bridge lives on DoDragDrop's stack, so its count only mirrors the references and never
    // deletes it.
    explicit DropSourceBridge(COleDropSource* source) : m_source(source) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDropSource)) {
            *object = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override { return --m_references; }
    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
        return m_source->QueryContinueDrag(escapePressed, keyState);
    }
    STDMETHODIMP GiveFeedback(DWORD effect) override { return m_source->GiveFeedback(effect); }

private:
    COleDropSource* m_source;
    ULONG m_references = 1;
};

}  // namespace

// ---- COleDataSource ----

COleDataSource::COleDataSource() : m_pData(new corvale::com::MemoryDataObject) {}

// Clearing the owner pointer first keeps GetClipboardOwner and FlushClipboard from deleting this
// object a second time.
COleDataSource::~COleDataSource() {
    if (g_clipboardOwner == this)
        g_clipboardOwner = nullptr;
    m_pData->Release();
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc) {
    FORMATETC format = GlobalFormat(cfFormat, lpFormatEtc);
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = hGlobal;
    // TRUE hands hGlobal to the data object, so the caller must not free it afterwards.
    m_pData->SetData(&format, &medium, TRUE);
}

void COleDataSource::Empty() {
    // A new object replaces the old one rather than clearing it, so whoever still holds the old
    // object, the clipboard for instance, keeps that data.
    m_pData->Release();
    m_pData = new corvale::com::MemoryDataObject;
}

// The caller hands the source over here: on failure it deletes itself, and on success it becomes
// the clipboard owner and a different previous owner is deleted.
void COleDataSource::SetClipboard() {
    if (FAILED(OleSetClipboard(m_pData))) {
        delete this;
        return;
    }
    if (g_clipboardOwner && g_clipboardOwner != this)
        delete g_clipboardOwner;
    g_clipboardOwner = this;
}

COleDataSource* COleDataSource::GetClipboardOwner() {
    // OleIsCurrentClipboard answers S_OK only while this source's data object is still the one on
    // the clipboard.
    if (g_clipboardOwner && OleIsCurrentClipboard(g_clipboardOwner->m_pData) != S_OK) {
        // Someone else took the clipboard since: the source is no longer needed.
        delete g_clipboardOwner;
        g_clipboardOwner = nullptr;
    }
    return g_clipboardOwner;
}

void COleDataSource::FlushClipboard() {
    if (GetClipboardOwner()) {
        // After the flush the clipboard keeps its own copy of the data, so the source is no longer
        // needed and is deleted.
        OleFlushClipboard();
        delete g_clipboardOwner;
        g_clipboardOwner = nullptr;
    }
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
    // With no source given, a default one on the stack is used, and its settings last only for
    // this drag.
    COleDropSource defaultSource;
    COleDropSource* source = pDropSource ? pDropSource : &defaultSource;
    source->m_bDragStarted = FALSE;
    if (lpRectStartDrag) {
        source->m_rectStartDrag = *lpRectStartDrag;
    } else {
        // Around where the mouse was for the message being handled (the press that
        // begins the drag), not where it has got to since.
        const DWORD at = GetMessagePos();
        // The signed casts keep positions left of or above the primary monitor negative.
        const int x = static_cast<short>(LOWORD(at)), y = static_cast<short>(HIWORD(at));
        source->m_rectStartDrag = CRect(x, y, x, y);
    }
    // An all-zero rectangle starts the drag at once. A one-point rectangle grows by nDragMinDist
    // on each side, so (100,100) becomes (98,98)-(102,102) with the default of 2.
    if (source->m_rectStartDrag.IsRectNull())
        source->m_bDragStarted = TRUE;  // no wait for the mouse to move
    else if (source->m_rectStartDrag.IsRectEmpty())
        source->m_rectStartDrag.InflateRect(COleDropSource::nDragMinDist, COleDropSource::nDragMinDist);
    // The button held now drops; the other one cancels.
    if (GetKeyState(VK_LBUTTON) < 0) {
        source->m_dwButtonDrop = MK_LBUTTON;
        source->m_dwButtonCancel = MK_RBUTTON;
    } else if (GetKeyState(VK_RBUTTON) < 0) {
        source->m_dwButtonDrop = MK_RBUTTON;
        source->m_dwButtonCancel = MK_LBUTTON;
    }
    // The wait runs with the focus window taking the capture; when it ends without a drag, the
    // data is never offered to a target.
    if (!source->m_bDragStarted && !source->OnBeginDrag(CWnd::GetFocus()))
        return DROPEFFECT_NONE;
    DropSourceBridge bridge(source);
    DWORD effect = DROPEFFECT_NONE;
    // Only DRAGDROP_S_DROP reports an effect; a cancel or an error gives DROPEFFECT_NONE even when
    // the target chose one.
    HRESULT result = ::DoDragDrop(m_pData, &bridge, dwEffects, &effect);
    return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

// Without bAddRef the pointer stays valid only while this source keeps the object; Empty or
// destruction can release it.
LPDATAOBJECT COleDataSource::GetDataObject(BOOL bAddRef) {
    if (bAddRef)
        m_pData->AddRef();
    return m_pData;
}

// ---- COleDataObject ----

COleDataObject::COleDataObject() : m_lpDataObject(nullptr), m_bAutoRelease(TRUE), m_lpEnumerator(nullptr) {}

COleDataObject::~COleDataObject() { Release(); }

// The previous object is released first. With bAutoRelease FALSE the caller keeps ownership, and
// Release then does not call Release on it.
void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease) {
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

// Ends any format enumeration and gives the pointer back unreleased, whatever m_bAutoRelease says.
LPDATAOBJECT COleDataObject::Detach() {
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    LPDATAOBJECT data = m_lpDataObject;
    m_lpDataObject = nullptr;
    return data;
}

void COleDataObject::Release() {
    LPDATAOBJECT data = Detach();
    if (data && m_bAutoRelease)
        data->Release();
}

BOOL COleDataObject::AttachClipboard() {
    LPDATAOBJECT data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || !data)
        return FALSE;
    // OleGetClipboard already added a reference, which Attach takes over.
    Attach(data, TRUE);
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC format = GlobalFormat(cfFormat, lpFormatEtc);
    return m_lpDataObject->QueryGetData(&format) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc) {
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC format = GlobalFormat(cfFormat, lpFormatEtc);
    return SUCCEEDED(m_lpDataObject->GetData(&format, lpStgMedium));
}

// The returned block belongs to the caller, who must free it.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    STGMEDIUM medium{};
    if (!GetData(cfFormat, &medium, lpFormatEtc))
        return nullptr;
    if (medium.tymed != TYMED_HGLOBAL) {
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    // With no pUnkForRelease the medium's block already belongs to the caller, so it is returned
    // without ReleaseStgMedium, which would free it.
    if (!medium.pUnkForRelease)
        return medium.hGlobal;
    // The block belongs to someone else: the caller gets its own copy.
    SIZE_T size = GlobalSize(medium.hGlobal);
    // When the allocation fails the result is null, and the original medium is still released.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy) {
        void* to = GlobalLock(copy);
        void* from = GlobalLock(medium.hGlobal);
        if (to && from)
            std::memcpy(to, from, size);
        GlobalUnlock(medium.hGlobal);
        GlobalUnlock(copy);
    }
    ReleaseStgMedium(&medium);
    return copy;
}

void COleDataObject::BeginEnumFormats() {
    if (m_lpEnumerator) {
        m_lpEnumerator->Release();
        m_lpEnumerator = nullptr;
    }
    // With no attached object, or when enumeration fails, m_lpEnumerator stays null and
    // GetNextFormat answers FALSE.
    if (m_lpDataObject)
        m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator);
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc) {
    if (!m_lpEnumerator)
        return FALSE;
    ULONG fetched = 0;
    // Fetches one format per call and answers FALSE after the last one.
    return m_lpEnumerator->Next(1, lpFormatEtc, &fetched) == S_OK && fetched == 1;
}

// ---- COleDropTarget ----

int COleDropTarget::nScrollInset = 11;
int COleDropTarget::nScrollDelay = 50;
int COleDropTarget::nScrollInterval = 50;

// What the drag loop sees of a registered target: it keeps the data object of the
// drag that entered and hands the class library's calls client coordinates.
class COleDropTarget::Sink final : public IDropTarget {
public:
    explicit Sink(COleDropTarget* owner) : m_owner(owner) {}
    virtual ~Sink() = default;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDropTarget)) {
            *object = static_cast<IDropTarget*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
        // The sink keeps its own reference to the entering drag's data, because DragOver is given
        // none; DragLeave or Drop lets it go.
        if (data)
            data->AddRef();
        m_data.Attach(data, TRUE);
        *effect &= Owner() ? m_owner->OnDragEnter(Window(), &m_data, keyState, ClientPoint(m_owner->m_hWnd, point))
                           : DROPEFFECT_NONE;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD keyState, POINTL point, DWORD* effect) override {
        if (!Owner()) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        CPoint client = ClientPoint(m_owner->m_hWnd, point);
        // A scroll effect from OnDragScroll takes the place of OnDragOver for that move. In both
        // cases *effect is narrowed to what the source allowed.
        DROPEFFECT scroll = m_owner->OnDragScroll(Window(), keyState, client);
        *effect &= (scroll & DROPEFFECT_SCROLL) ? scroll : m_owner->OnDragOver(Window(), &m_data, keyState, client);
        return S_OK;
    }
    STDMETHODIMP DragLeave() override {
        if (Owner())
            m_owner->OnDragLeave(Window());
        m_data.Release();
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override {
        if (!Owner()) {
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        // Drop may pass the data again; a null pointer keeps the data taken at DragEnter.
        if (data != nullptr) {
            data->AddRef();
            m_data.Attach(data, TRUE);
        }
        CPoint client = ClientPoint(m_owner->m_hWnd, point);
        DROPEFFECT allowed = *effect;
        // OnDragOver runs once more at the drop point, so OnDrop gets the effect that would show
        // there.
        DROPEFFECT chosen = m_owner->OnDragOver(Window(), &m_data, keyState, client) & allowed;
        DROPEFFECT result = m_owner->OnDropEx(Window(), &m_data, chosen, allowed, client);
        // -1, the default OnDropEx answer, means not handled, and OnDrop decides. For example,
        // with COPY|MOVE allowed, OnDragOver answering MOVE and OnDrop returning TRUE, the result
        // is MOVE; a FALSE from OnDrop gives DROPEFFECT_NONE.
        if (result == static_cast<DROPEFFECT>(-1))
            result = (chosen != DROPEFFECT_NONE && m_owner->OnDrop(Window(), &m_data, chosen, client))
                         ? chosen
                         : DROPEFFECT_NONE;
        else
            result &= allowed;
        *effect = result;
        m_data.Release();
        return S_OK;
    }

    // Revoke calls this so a drag loop still holding the sink reaches no deleted target; callbacks
    // after it do nothing or answer DROPEFFECT_NONE.
    void Forget() { m_owner = nullptr; }

private:
    bool Owner() const { return m_owner != nullptr; }
    // The window object is looked up from the handle at each call rather than stored.
    CWnd* Window() const { return CWnd::FromHandle(m_owner->m_hWnd); }

    COleDropTarget* m_owner;
    COleDataObject m_data;
    ULONG m_references = 1;
};

COleDropTarget::COleDropTarget() : m_hWnd(nullptr), m_pSink(nullptr) {}

COleDropTarget::~COleDropTarget() { Revoke(); }

// A target registers only once; Register again without Revoke fails. The sink's first reference
// stays with this object, and RegisterDragDrop takes its own.
BOOL COleDropTarget::Register(CWnd* pWnd) {
    if (!pWnd || !pWnd->GetSafeHwnd() || m_hWnd)
        return FALSE;
    m_pSink = new Sink(this);
    if (FAILED(RegisterDragDrop(pWnd->GetSafeHwnd(), m_pSink))) {
        // Dropping the only reference deletes the sink.
        m_pSink->Release();
        m_pSink = nullptr;
        return FALSE;
    }
    m_hWnd = pWnd->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (!m_pSink)
        return;
    // The registration is revoked before the sink forgets its owner, so no new drag reaches this
    // target through it.
    if (m_hWnd)
        RevokeDragDrop(m_hWnd);
    m_pSink->Forget();
    m_pSink->Release();
    m_pSink = nullptr;
    m_hWnd = nullptr;
}

// The defaults refuse every drop; a derived target overrides them to accept data.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
    return static_cast<DROPEFFECT>(-1);
}
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }
