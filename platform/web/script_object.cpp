/*
 * Exposes a page's script functions and host-registered native functions to COM callers through
 * one IDispatch object. Natives is a process-wide map, filled by RegisterScriptFunction and read
 * by FindScriptFunction. GetIDsOfNames gives each known name a DISPID, its position plus one in
 * m_names, the first time it is asked for. Invoke maps the DISPID back to the name and calls the
 * page's function if the page has one, otherwise the registered native.
 */
#include "platform/web/script_object.h"

#include <map>

#include "platform/com/api.h"
#include "platform/core/codepage.h"
#include "platform/web/blank_browser.h"
#include "platform/web/page_scripts.h"

namespace corvale::web {

namespace {

// A function-local static, so the map is built on first use whatever the order of static
// initialisation.
std::map<std::string, NativeScriptFunction>& Natives() {
    static std::map<std::string, NativeScriptFunction> natives;
    return natives;
}

}  // namespace

void RegisterScriptFunction(const std::string& name, NativeScriptFunction function) {
    if (function)
        Natives()[name] = std::move(function);
    else
        Natives().erase(name);
}

const NativeScriptFunction* FindScriptFunction(const std::string& name) {
    auto found = Natives().find(name);
    return found == Natives().end() ? nullptr : &found->second;
}

std::vector<std::string> RegisteredScriptFunctionNames() {
    std::vector<std::string> names;
    for (const auto& [name, function] : Natives())
        names.push_back(name);
    return names;
}

ScriptObject::ScriptObject(PageScripts* page) : m_page(page) {}

STDMETHODIMP ScriptObject::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Only IUnknown and IDispatch are answered, both with the same pointer.
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch))
        return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) ScriptObject::AddRef() { return ++m_references; }

STDMETHODIMP_(ULONG) ScriptObject::Release() {
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP ScriptObject::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

STDMETHODIMP ScriptObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

// Only names[0] is looked up; further names (named arguments) stay DISPID_UNKNOWN and make the
// result DISP_E_UNKNOWNNAME even when the first is found. A name asked for again gets the DISPID
// it had before, so the first new name gets 1 and the second gets 2.
STDMETHODIMP ScriptObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    if (!names[0])
        return E_INVALIDARG;
    // The names are plain strings, not BSTRs: no length stands before them.
    std::string name = text::Utf16ToUtf8(std::u16string_view(names[0]));
    if ((m_page && m_page->HasFunction(name)) || FindScriptFunction(name)) {
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            if (m_names[i] == name) {
                ids[0] = static_cast<DISPID>(i + 1);
                return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
            }
        }
        m_names.push_back(name);
        ids[0] = static_cast<DISPID>(m_names.size());
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP ScriptObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                  EXCEPINFO* exception, UINT*) {
    if (id < 1 || static_cast<std::size_t>(id) > m_names.size())
        return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    const std::string name = m_names[static_cast<std::size_t>(id - 1)];
    std::vector<VARIANT> arguments;
    if (params) {
        if (params->cArgs && !params->rgvarg)
            return E_INVALIDARG;
        // The caller lists them last first.
        for (UINT i = params->cArgs; i-- > 0;)
            arguments.push_back(params->rgvarg[i]);
    }
    // Checked again at call time: a DISPID resolved for a native goes to a page function of the
    // same name once the page defines one, and after Detach every name falls through to the
    // natives.
    if (m_page && m_page->HasFunction(name)) {
        VARIANT value;
        VariantInit(&value);
        HRESULT hr = m_page->Call(name, arguments, &value, exception);
        if (SUCCEEDED(hr) && result)
            *result = value;
        else
            VariantClear(&value);
        return hr;
    }
    const NativeScriptFunction* native = FindScriptFunction(name);
    if (!native)
        return DISP_E_MEMBERNOTFOUND;
    VARIANT value;
    VariantInit(&value);
    NativeScriptFunction function = *native;  // the call may register again
    HRESULT hr = function(arguments, &value);
    if (SUCCEEDED(hr) && result) {
        VariantInit(result);
        hr = VariantCopy(result, &value);
    }
    VariantClear(&value);
    return hr;
}

}  // namespace corvale::web
