// Saving an object to a file by name.
#pragma once

#include "platform/com/unknown.h"

// {0000010B-0000-0000-C000-000000000046}
extern const IID IID_IPersistFile;

interface IPersistFile : public IUnknown {
    STDMETHOD(GetClassID)(CLSID* clsid) PURE;
    STDMETHOD(IsDirty)() PURE;
    STDMETHOD(Load)(LPCOLESTR fileName, DWORD mode) PURE;
    // Writes the object to the file; a failed write gives its error.
    STDMETHOD(Save)(LPCOLESTR fileName, BOOL remember) PURE;
    STDMETHOD(SaveCompleted)(LPCOLESTR fileName) PURE;
    STDMETHOD(GetCurFile)(LPOLESTR* fileName) PURE;

protected:
    ~IPersistFile() = default;
};
