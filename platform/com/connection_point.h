// Connection points: an object offers outgoing interfaces by id, and each sink that
// advises one is called until it unadvises with the cookie it was given.
#pragma once

#include <vector>

#include "platform/com/dispatch.h"

// {B196B284-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IConnectionPointContainer;
// {B196B286-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IConnectionPoint;

#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200L)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202L)

interface IConnectionPointContainer;

interface IConnectionPoint : public IUnknown {
    STDMETHOD(GetConnectionInterface)(IID* iid) PURE;
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** container) PURE;
    STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) PURE;
    STDMETHOD(Unadvise)(DWORD cookie) PURE;

protected:
    ~IConnectionPoint() = default;
};

interface IConnectionPointContainer : public IUnknown {
    // CONNECT_E_NOCONNECTION for an interface the object does not fire.
    STDMETHOD(FindConnectionPoint)(REFIID iid, IConnectionPoint** point) PURE;

protected:
    ~IConnectionPointContainer() = default;
};

namespace corvale::com {

// One outgoing dispatch interface of an object. Its lifetime is its owner's: AddRef
// and Release go to the owner's IUnknown. Sinks are held (AddRef) while advised.
class DispatchConnectionPoint : public IConnectionPoint {
public:
    DispatchConnectionPoint(IConnectionPointContainer* owner, const IID& iid) : m_owner(owner), m_iid(iid) {}
    ~DispatchConnectionPoint();
    DispatchConnectionPoint(const DispatchConnectionPoint&) = delete;
    DispatchConnectionPoint& operator=(const DispatchConnectionPoint&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetConnectionInterface(IID* iid) override;
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // The sink must answer the interface's id or IDispatch; cookies are never reused.
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
    STDMETHODIMP Unadvise(DWORD cookie) override;

    bool HasSinks() const { return !m_sinks.empty(); }
    // Calls `id` as a method on every sink advised now, the one argument given.
    void Fire(DISPID id, VARIANT* argument);
    // Lets every sink go.
    void Clear();

private:
    struct Sink {
        DWORD cookie;
        IDispatch* sink;
    };
    IConnectionPointContainer* m_owner;
    IID m_iid;
    std::vector<Sink> m_sinks;
    DWORD m_nextCookie = 1;
};

}  // namespace corvale::com
