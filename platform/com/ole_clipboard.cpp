/*
 * Puts a data object on the window system clipboard and reads the clipboard back as a data object.
 * OleSetClipboard opens the clipboard for a hidden popup window, empties it and copies each
 * global-memory format of the object onto it. It then keeps one reference to the object in
 * g_current. The window's WM_DESTROYCLIPBOARD handler drops that reference when the clipboard is
 * emptied. OleGetClipboard returns a new object that opens the clipboard on each call and copies
 * blocks out of it.
 */
#include "platform/com/ole_clipboard.h"

#include <cstring>
#include <vector>

#include "platform/com/com_init.h"
#include "platform/com/guid.h"
#include "platform/core/global_memory.h"
#include "platform/user/api.h"

namespace corvale::com {
namespace {

const char kWindowClass[] = "CorvaleOleClipboard";

// The hidden window that owns the clipboard while our object is on it; EnsureWindow creates it
// again after it is destroyed.
HWND g_window = nullptr;
// Holds one reference to the object last set, or NULL.
IDataObject* g_current = nullptr;

void ForgetCurrent() {
    if (!g_current) return;
    // g_current is cleared before Release, so anything run during the release already sees no
    // current object.
    IDataObject* current = g_current;
    g_current = nullptr;
    current->Release();
}

LRESULT CALLBACK ClipboardWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Another owner emptied the clipboard: our object is no longer on it.
    if (message == WM_DESTROYCLIPBOARD) ForgetCurrent();
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND EnsureWindow() {
    if (g_window && IsWindow(g_window)) return g_window;
    // The class is registered once per process, while the window may be created more than once.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ClipboardWindowProc;
        wc.lpszClassName = kWindowClass;
        RegisterClassA(&wc);
        registered = true;
    }
    g_window = CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return g_window;
}

// Ownership is checked as well as g_current, so an object counts as current only while our window
// still owns the clipboard.
bool IsOnClipboard() { return g_current && g_window && GetClipboardOwner() == g_window; }

// Reads what the clipboard holds at the time of each call.
class ClipboardDataObject final : public IDataObject {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
            *object = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        // Aspect, lindex, tymed and availability are all checked before the clipboard is opened.
        HRESULT hr = QueryGetData(format);
        if (FAILED(hr)) return hr;
        if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
        HANDLE block = GetClipboardData(format->cfFormat);
        HGLOBAL copy = nullptr;
        if (block) {
            // The copy takes the source block's full GlobalSize, which can exceed the size first
            // asked for that block.
            SIZE_T size = GlobalSize(block);
            copy = GlobalAlloc(GMEM_MOVEABLE, size);
            const void* from = GlobalLock(block);
            void* to = copy ? GlobalLock(copy) : nullptr;
            if (from && to) std::memcpy(to, from, size);
            if (from) GlobalUnlock(block);
            if (to) GlobalUnlock(copy);
            // A failed allocation or lock discards the copy, so the caller gets a full copy or
            // none.
            if (!from || !to) {
                if (copy) GlobalFree(copy);
                copy = nullptr;
            }
        }
        CloseClipboard();
        // Having no copy of an existing block means allocation or locking failed; having no block
        // means the format was gone by the time of the read.
        if (!copy) return block ? E_OUTOFMEMORY : DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
        if (format->lindex != -1) return DV_E_LINDEX;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        return IsClipboardFormatAvailable(format->cfFormat) ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (!out) return E_INVALIDARG;
        // Only ptd is written; the other fields of out keep what the caller put there.
        out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override {
        if (!enumerator) return E_POINTER;
        *enumerator = nullptr;
        if (direction != DATADIR_GET) return E_NOTIMPL;
        if (!OpenClipboard(nullptr)) return CLIPBRD_E_CANT_OPEN;
        std::vector<FORMATETC> formats;
        // EnumClipboardFormats(0) starts the walk and returns 0 after the last format. Each format
        // is offered as content in global memory.
        for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format))
            formats.push_back({static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
        // The clipboard is closed before the enumerator is built from the gathered list.
        CloseClipboard();
        return CreateFormatEnumerator(formats, enumerator);
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ~ClipboardDataObject() = default;
    std::atomic<ULONG> m_references{1};
};

// Copies every global-memory format of the object onto the open clipboard.
HRESULT PutFormats(IDataObject* data) {
    IEnumFORMATETC* formats = nullptr;
    HRESULT hr = data->EnumFormatEtc(DATADIR_GET, &formats);
    if (FAILED(hr) || !formats) return FAILED(hr) ? hr : E_FAIL;
    FORMATETC format;
    ULONG fetched = 0;
    while (formats->Next(1, &format, &fetched) == S_OK && fetched == 1) {
        // Only content in global memory is copied; other media and aspects are skipped.
        if (!(format.tymed & TYMED_HGLOBAL) || format.dwAspect != DVASPECT_CONTENT) continue;
        // Narrowed to TYMED_HGLOBAL, so GetData is asked for that medium alone.
        format.tymed = TYMED_HGLOBAL;
        STGMEDIUM medium = {};
        // A format whose GetData fails is skipped, and the remaining formats are still copied.
        if (FAILED(data->GetData(&format, &medium))) continue;
        if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal && !medium.pUnkForRelease) {
            // The clipboard takes the block.
            if (!SetClipboardData(format.cfFormat, medium.hGlobal)) GlobalFree(medium.hGlobal);
        } else {
            // A medium of another type, or one with a pUnkForRelease, is not handed to the
            // clipboard and is released here.
            ReleaseStgMedium(&medium);
        }
    }
    formats->Release();
    // Answers S_OK even when no format was copied.
    return S_OK;
}

}  // namespace

HWND OleClipboardWindow() { return g_window; }

void ShutDownOleClipboard() {
    // Lets go of the object first, then destroys the window; the next OleSetClipboard creates a
    // new one.
    OleFlushClipboard();
    if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
    g_window = nullptr;
}

}  // namespace corvale::com

HRESULT OleSetClipboard(LPDATAOBJECT data) {
    using namespace corvale::com;
    if (!IsOleInitialized()) return CO_E_NOTINITIALIZED;
    HWND window = EnsureWindow();
    if (!window || !OpenClipboard(window)) return CLIPBRD_E_CANT_OPEN;
    // If our window owned the clipboard, EmptyClipboard sends it WM_DESTROYCLIPBOARD, which
    // releases the old object. The ForgetCurrent call after this covers the case where no such
    // message came.
    if (!EmptyClipboard()) {
        CloseClipboard();
        return CLIPBRD_E_CANT_EMPTY;
    }
    ForgetCurrent();
    HRESULT hr = S_OK;
    // A NULL object leaves the clipboard empty and no object current.
    if (data) {
        hr = PutFormats(data);
        // The reference is kept only when copying the formats succeeded.
        if (SUCCEEDED(hr)) {
            data->AddRef();
            g_current = data;
        }
    }
    // A close failure is returned even though the data is on the clipboard and the reference is
    // kept.
    if (!CloseClipboard()) return CLIPBRD_E_CANT_CLOSE;
    return hr;
}

HRESULT OleGetClipboard(LPDATAOBJECT* data) {
    if (!data) return E_INVALIDARG;
    *data = new corvale::com::ClipboardDataObject();
    return S_OK;
}

HRESULT OleFlushClipboard() {
    // The data already lives on the clipboard; only the object is let go.
    corvale::com::ForgetCurrent();
    return S_OK;
}

HRESULT OleIsCurrentClipboard(LPDATAOBJECT data) {
    if (!data) return S_FALSE;
    // S_OK only for the same pointer that was set, compared by address, and only while our window
    // still owns the clipboard.
    return corvale::com::IsOnClipboard() && corvale::com::g_current == data ? S_OK : S_FALSE;
}
