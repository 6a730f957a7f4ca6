// The page's script object: the functions of the page's scripts, and those the host
// registered, by name. A page's own function of a name comes before a registered one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"

namespace corvale::web {

// A native function: its arguments in the caller's order, its result filled.
using NativeScriptFunction = std::function<HRESULT(const std::vector<VARIANT>& arguments, VARIANT* result)>;

// Makes `name` callable through every page's script object (a name given again replaces
// its function); an empty function takes it away.
void RegisterScriptFunction(const std::string& name, NativeScriptFunction function);

// The registered function of that name, or nullptr; the names registered.
const NativeScriptFunction* FindScriptFunction(const std::string& name);
std::vector<std::string> RegisteredScriptFunctionNames();

class PageScripts;

class ScriptObject final : public IDispatch {
public:
    // Created with one reference; `page` may be null (scripts off).
    explicit ScriptObject(PageScripts* page);
    // The page goes away before the object may: its functions go with it.
    void Detach() { m_page = nullptr; }
    ScriptObject(const ScriptObject&) = delete;
    ScriptObject& operator=(const ScriptObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    // Knows the page's and the registered functions, with case.
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    // Calls the function; DISP_E_EXCEPTION when it fails or throws.
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

private:
    ~ScriptObject() = default;
    ULONG m_references = 1;
    PageScripts* m_page;
    std::vector<std::string> m_names;  // DISPID = index + 1
};

}  // namespace corvale::web
