/*
 * Counts COM and OLE initialisations per thread in a thread_local record. One atomic failure
 * result, shared by all threads, can make OleInitialize fail on demand. OleInitialize also counts
 * one COM initialisation, which OleUninitialize balances by calling CoUninitialize.
 */
#include "platform/com/com_init.h"

#include <atomic>

#include "platform/com/ole_clipboard.h"

namespace {

struct ThreadComState {
    int comCount = 0;
    int oleCount = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
};

thread_local ThreadComState t_state;
std::atomic<HRESULT> g_oleFailure{S_OK};

// The threading model is bit 1 of the flags; the others only tune the apartment.
DWORD ModelOf(DWORD coInit) { return coInit & COINIT_APARTMENTTHREADED; }

}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit) {
    if (reserved) return E_INVALIDARG;
    if (t_state.comCount > 0) {
        // Example: COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE gives model 0. A later call on
        // that thread with COINIT_APARTMENTTHREADED then answers RPC_E_CHANGED_MODE and is not
        // counted.
        if (ModelOf(coInit) != t_state.model) return RPC_E_CHANGED_MODE;
        ++t_state.comCount;
        return S_FALSE;
    }
    t_state.model = ModelOf(coInit);
    t_state.comCount = 1;
    return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    // Extra calls are ignored, so the count never goes below zero.
    if (t_state.comCount > 0) --t_state.comCount;
}

HRESULT OleInitialize(LPVOID reserved) {
    HRESULT failure = g_oleFailure.load();
    // The injected failure is checked before COM is initialised, so a failed call changes no count
    // on the thread.
    if (FAILED(failure)) return failure;
    HRESULT hr = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
    if (FAILED(hr)) return hr;
    ++t_state.oleCount;
    return t_state.oleCount == 1 ? S_OK : S_FALSE;
}

void OleUninitialize() {
    // Without a matching OleInitialize nothing happens, not even the CoUninitialize below.
    if (t_state.oleCount == 0) return;
    --t_state.oleCount;
    // The last uninitialisation leaves the clipboard's data where it is.
    if (t_state.oleCount == 0) corvale::com::ShutDownOleClipboard();
    CoUninitialize();
}

namespace corvale::com {

bool IsComInitialized() { return t_state.comCount > 0; }
bool IsOleInitialized() { return t_state.oleCount > 0; }
void SetOleInitializeFailure(HRESULT result) { g_oleFailure.store(result); }

}  // namespace corvale::com
