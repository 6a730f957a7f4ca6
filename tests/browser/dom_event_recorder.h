// A page-event sink that records the dispatch ids of the events an element sends.
#pragma once

#include <vector>

#include "browser/dom_lookup.h"

namespace corvale::browser::testing {

// Appends the dispatch id of every Invoke to ids, in the order the events arrive.
class EventRecorder : public IDispatch {
public:
    std::vector<DISPID> ids;

    // Connects to the element's events; false when it has none.
    bool Connect(IUnknown* element) {
        // The container is released below once the connection point has been found.
        IConnectionPointContainer* container = QueryAs<IConnectionPointContainer>(element, IID_IConnectionPointContainer);
        if (!container)
            return false;
        // Advise runs only when a connection point is found; m_point is kept whenever it was
        // found, for the destructor to release.
        bool connected = SUCCEEDED(container->FindConnectionPoint(DIID_HTMLElementEvents2, &m_point)) && m_point &&
                         SUCCEEDED(m_point->Advise(this, &m_cookie));
        container->Release();
        return connected;
    }
    // Disconnects from the element before the recorder goes away, so events stop arriving at it.
    ~EventRecorder() {
        if (m_point) {
            m_point->Unadvise(m_cookie);
            m_point->Release();
        }
    }
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, DIID_HTMLElementEvents2)) {
            *object = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the test's stack.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // No type information is offered, and GetIDsOfNames is not implemented, so callers must
    // dispatch by id.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Arguments are ignored; only the id is kept, and every call succeeds.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        ids.push_back(id);
        return S_OK;
    }

private:
    IConnectionPoint* m_point = nullptr;
    DWORD m_cookie = 0;
};

}  // namespace corvale::browser::testing
