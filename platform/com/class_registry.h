// Creating objects by class id. The process has no class registry on disk: classes
// that live in the program register a creator here at start-up; any other class id
// answers REGDB_E_CLASSNOTREG, as an unregistered class does.
#pragma once

#include <functional>

#include "platform/com/unknown.h"

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object);

namespace corvale::com {

// Creates an instance and asks it for riid; `outer` is the aggregating object or NULL.
using ClassCreator = std::function<HRESULT(IUnknown* outer, REFIID riid, void** object)>;

// Registers (or replaces) the creator of an in-process class.
void RegisterInProcessClass(const CLSID& clsid, ClassCreator creator);
void UnregisterInProcessClass(const CLSID& clsid);

}  // namespace corvale::com
