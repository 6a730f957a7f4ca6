/*
 * Implements DispatchConnectionPoint. It keeps each advised sink as a held IDispatch pointer with
 * its cookie, and calls the sinks through Invoke when its owner fires. The point has no count of
 * its own: AddRef and Release act on the owner, so handing out the point keeps the owner alive.
 * Advise, Unadvise, Fire and Clear all work on one sink list. Fire and Clear are written so that
 * sinks called or released meanwhile may change that list.
 */
#include "platform/com/connection_point.h"

#include "platform/com/guid.h"

const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

namespace corvale::com {

DispatchConnectionPoint::~DispatchConnectionPoint() { Clear(); }

STDMETHODIMP DispatchConnectionPoint::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IConnectionPoint))
        return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) DispatchConnectionPoint::AddRef() { return m_owner->AddRef(); }
STDMETHODIMP_(ULONG) DispatchConnectionPoint::Release() { return m_owner->Release(); }

STDMETHODIMP DispatchConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

STDMETHODIMP DispatchConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
    if (!container)
        return E_POINTER;
    *container = m_owner;
    m_owner->AddRef();
    return S_OK;
}

STDMETHODIMP DispatchConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = 0;
    IDispatch* dispatch = nullptr;
    // The interface's own id is tried first and IDispatch second. The reference returned by the
    // successful query is the one kept in the list, and Unadvise or Clear releases it.
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&dispatch))) || !dispatch) {
        if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))) || !dispatch)
            return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = m_nextCookie++;
    m_sinks.push_back({*cookie, dispatch});
    return S_OK;
}

STDMETHODIMP DispatchConnectionPoint::Unadvise(DWORD cookie) {
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
        if (it->cookie == cookie) {
            IDispatch* sink = it->sink;
            // The entry is erased before the sink is released, so any code run by that Release
            // sees the list without it.
            m_sinks.erase(it);
            sink->Release();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

void DispatchConnectionPoint::Fire(DISPID id, VARIANT* argument) {
    // A sink may unadvise (itself or another) while it is called: call a copy, each held.
    std::vector<Sink> sinks = m_sinks;
    for (auto& s : sinks)
        s.sink->AddRef();
    for (auto& s : sinks) {
        bool stillAdvised = false;
        // A sink unadvised by an earlier sink during this same call is skipped, even though the
        // copy still holds it.
        for (auto& now : m_sinks)
            stillAdvised = stillAdvised || now.cookie == s.cookie;
        if (stillAdvised) {
            DISPPARAMS params{argument, nullptr, argument ? 1u : 0u, 0};
            VARIANT result;
            VariantInit(&result);
            s.sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
            VariantClear(&result);
        }
    }
    for (auto& s : sinks)
        s.sink->Release();
}

void DispatchConnectionPoint::Clear() {
    std::vector<Sink> sinks;
    // Swapping the list out first means releases that call back into this point find it already
    // empty.
    sinks.swap(m_sinks);
    for (auto& s : sinks)
        s.sink->Release();
}

}  // namespace corvale::com
