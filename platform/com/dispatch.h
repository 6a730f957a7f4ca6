// IDispatch: members called by name. NameTableDispatch answers the calls from a table
// of member names and handlers, which is all the scripting the program needs.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

typedef LONG DISPID;
typedef DISPID MEMBERID;

#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
#define DISPID_PROPERTYPUT (-3)
#define DISPID_NEWENUM (-4)

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

typedef struct tagDISPPARAMS {
    VARIANTARG* rgvarg;  // arguments in reverse order: the last one first
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

typedef struct tagEXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(struct tagEXCEPINFO*);
    SCODE scode;
} EXCEPINFO, *LPEXCEPINFO;

// Type information is not offered: GetTypeInfoCount answers 0.
interface ITypeInfo;

interface IDispatch : public IUnknown {
    STDMETHOD(GetTypeInfoCount)(UINT* count) PURE;
    STDMETHOD(GetTypeInfo)(UINT index, LCID locale, ITypeInfo** typeInfo) PURE;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) PURE;
    STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* exception, UINT* argumentError) PURE;

protected:
    ~IDispatch() = default;
};
typedef IDispatch* LPDISPATCH;

namespace corvale::com {

// One member of a dispatch table. The handler receives the call's flags and arguments
// and fills the result (which may be NULL when the caller wants none).
struct DispatchMember {
    std::u16string name;
    DISPID id;
    std::function<HRESULT(WORD flags, DISPPARAMS* params, VARIANT* result)> handler;
};

// An IDispatch over a table of members: names match without regard to ASCII case;
// an unknown name answers DISP_E_UNKNOWNNAME, an unknown id DISP_E_MEMBERNOTFOUND.
// Created with new and one reference; it deletes itself when the last one goes.
class NameTableDispatch : public IDispatch {
public:
    NameTableDispatch() = default;
    explicit NameTableDispatch(std::vector<DispatchMember> members) : m_members(std::move(members)) {}
    NameTableDispatch(const NameTableDispatch&) = delete;
    NameTableDispatch& operator=(const NameTableDispatch&) = delete;

    void AddMember(DispatchMember member) { m_members.push_back(std::move(member)); }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

protected:
    virtual ~NameTableDispatch() = default;

private:
    std::vector<DispatchMember> m_members;
    std::atomic<ULONG> m_references{1};
};

}  // namespace corvale::com
