/*
 * Answers IDispatch calls from the member table. GetIDsOfNames scans the table for the first name,
 * folding only ASCII case. Invoke finds the entry with the matching id and passes the call's
 * flags, arguments and result slot to its handler. The reference count starts at one, and the
 * object deletes itself when Release brings it to zero.
 */
#include "platform/com/dispatch.h"

#include "platform/com/guid.h"

namespace corvale::com {
namespace {

// Only A to Z are folded; every other character, non-ASCII letters included, is compared as it
// stands.
char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Walks the NUL-terminated asked name. A longer asked name fails at the bounds check and a shorter
// one fails the final length test. For example, asked "Go" against member "GoTo" ends with i at 2
// and returns false.
bool SameName(const std::u16string& member, const OLECHAR* asked) {
    size_t i = 0;
    for (; asked[i]; ++i) {
        if (i >= member.size() || LowerAscii(member[i]) != LowerAscii(asked[i])) return false;
    }
    return i == member.size();
}

}  // namespace

STDMETHODIMP NameTableDispatch::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) NameTableDispatch::AddRef() { return ++m_references; }

STDMETHODIMP_(ULONG) NameTableDispatch::Release() {
    ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

STDMETHODIMP NameTableDispatch::GetTypeInfoCount(UINT* count) {
    if (!count) return E_INVALIDARG;
    *count = 0;
    return S_OK;
}

STDMETHODIMP NameTableDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    if (typeInfo) *typeInfo = nullptr;
    return DISP_E_BADINDEX;
}

STDMETHODIMP NameTableDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids || count == 0) return E_INVALIDARG;
    // The first name is the member; the others name its parameters, which the table
    // does not describe.
    HRESULT hr = S_OK;
    // Set before the scan, so a NULL first name or no match leaves DISPID_UNKNOWN, which the next
    // step turns into DISP_E_UNKNOWNNAME.
    ids[0] = DISPID_UNKNOWN;
    for (const DispatchMember& member : m_members) {
        if (names[0] && SameName(member.name, names[0])) {
            ids[0] = member.id;
            break;
        }
    }
    if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    // Any parameter name makes the call answer DISP_E_UNKNOWNNAME even when the member was found;
    // ids[0] still holds the member's id.
    for (UINT i = 1; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

STDMETHODIMP NameTableDispatch::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                       VARIANT* result, EXCEPINFO*, UINT* argumentError) {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (argumentError) *argumentError = 0;
    // Handlers always receive a DISPPARAMS: a caller passing NULL gets this empty one with no
    // arguments.
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    for (const DispatchMember& member : m_members) {
        if (member.id != id) continue;
        // A listed id without a handler answers as if the member were absent.
        if (!member.handler) return DISP_E_MEMBERNOTFOUND;
        if (result) VariantInit(result);
        return member.handler(flags, params ? params : &none, result);
    }
    return DISP_E_MEMBERNOTFOUND;
}

}  // namespace corvale::com
