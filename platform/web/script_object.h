// The page's script object. No page script ever runs: the object knows the functions
// the page's scripts declare, by name, and calls only those that a host or a test gave
// a native form. A declared function without one fails the call; it never pretends
// to have run.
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

// The names of the functions the script text declares ("function name(").
std::vector<std::string> DeclaredScriptFunctions(const std::string& scriptText);

class ScriptObject final : public IDispatch {
public:
    // Created with one reference.
    explicit ScriptObject(std::vector<std::string> declared);
    ScriptObject(const ScriptObject&) = delete;
    ScriptObject& operator=(const ScriptObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    // Knows the declared and the registered functions, with case.
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    // Calls the native form; DISP_E_EXCEPTION for a declared function without one.
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

private:
    ~ScriptObject() = default;
    ULONG m_references = 1;
    std::vector<std::string> m_names;  // DISPID = index + 1
};

}  // namespace corvale::web
