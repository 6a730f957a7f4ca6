// GUID comparison and the registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <string>

#include "platform/core/wintypes.h"

// The text form of a GUID with its braces, 38 characters.
constexpr int kGuidTextLength = 38;

BOOL IsEqualGUID(REFGUID a, REFGUID b);
inline BOOL IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline BOOL IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b) != FALSE; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

// Parses the braced text form (hex digits of either case). CO_E_CLASSSTRING for any
// other text; a NULL text gives CLSID_NULL, as the system does.
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
// Writes the braced form with its NUL; returns the characters written with the NUL,
// or 0 when the buffer holds fewer than 39.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);

namespace corvale::com {

// The braced upper-case text form as UTF-8, for logs and registry keys.
std::string GuidToText(const GUID& guid);
// Parses the braced text form; false for anything else.
bool GuidFromText(const std::string& text, GUID* guid);

}  // namespace corvale::com
