/*
 * Implements variant lifetime and conversion for the empty, null, string, integer, floating, date,
 * boolean, error and interface types. VariantChangeType checks the types, and Convert then routes
 * each pair. Interfaces go through QueryInterface, and numbers become text through NumberToText.
 * Everything else passes through a double, read by NumberOf or ParseNumber and written back with
 * range checks by StoreNumber. A conversion is built in a fresh variant, so a failure leaves the
 * destination as it was.
 */
#include "platform/com/variant.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"

namespace {

bool IsInterfaceType(VARTYPE type) { return type == VT_DISPATCH || type == VT_UNKNOWN; }

bool IsNumericType(VARTYPE type) {
    switch (type) {
    case VT_I1: case VT_I2: case VT_I4: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT:
    case VT_R4: case VT_R8: case VT_DATE: case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// Any other tag, VT_CY and VT_VARIANT among them, makes the public functions return
// DISP_E_BADVARTYPE.
bool IsKnownType(VARTYPE type) {
    return type == VT_EMPTY || type == VT_NULL || type == VT_BSTR || IsNumericType(type) ||
           IsInterfaceType(type) || type == VT_ERROR;
}

// Every type listed converts to double exactly, the 32-bit integers included; true reads as -1, so
// true converted to VT_I4 gives -1.
double NumberOf(const VARIANT& v) {
    switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_INT: return v.intVal;
    case VT_UI1: return v.bVal;
    case VT_UI2: return v.uiVal;
    case VT_UI4: return v.ulVal;
    case VT_UINT: return v.uintVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_DATE: return v.date;
    case VT_BOOL: return v.boolVal ? -1 : 0;
    default: return 0;
    }
}

std::string Utf8Of(BSTR text) {
    std::string out;
    UINT length = SysStringLen(text);
    for (UINT i = 0; i < length; ++i) {
        char16_t c = text[i];
        // Numbers and boolean words are ASCII; anything else cannot parse and is
        // kept as a character that fails the parse.
        out.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
    }
    return out;
}

// Only spaces and tabs are trimmed; a string made of nothing else comes back empty, and
// ParseNumber rejects that.
std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Only a is folded to lower case, so b must already be lower case for "TRUE" to match "true".
bool EqualsNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// Text to a number with the "C" rules whatever the process locale: the program
// stores numbers as text in that form.
HRESULT ParseNumber(BSTR text, VARTYPE target, double* value) {
    std::string narrow = Trimmed(Utf8Of(text));
    // The boolean words count only for a VT_BOOL target: "True" converted to VT_I4 fails as text
    // that is no number.
    if (target == VT_BOOL) {
        if (EqualsNoCase(narrow, "true")) { *value = -1; return S_OK; }
        if (EqualsNoCase(narrow, "false")) { *value = 0; return S_OK; }
    }
    if (narrow.empty()) return DISP_E_TYPEMISMATCH;
    // strtod_l with this locale reads only '.' as the decimal point, so "1,5" stops at the comma
    // and is rejected below.
    locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (!cLocale) return E_OUTOFMEMORY;
    char* end = nullptr;
    double parsed = strtod_l(narrow.c_str(), &end, cLocale);
    freelocale(cLocale);
    // The whole trimmed text must be consumed. "nan" parses but is refused as no number, while
    // "inf" or "1e400", which become infinity, give DISP_E_OVERFLOW.
    if (end != narrow.c_str() + narrow.size() || std::isnan(parsed)) return DISP_E_TYPEMISMATCH;
    if (std::isinf(parsed)) return DISP_E_OVERFLOW;
    *value = parsed;
    return S_OK;
}

// Integer targets round to the nearest, halves to even, as automation does.
HRESULT StoreInteger(double value, double low, double high, LONGLONG* out) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range test is negated so
    // that NaN, which compares false every way, is refused as overflow too.
    double rounded = std::nearbyint(value);
    if (!(rounded >= low && rounded <= high)) return DISP_E_OVERFLOW;
    *out = static_cast<LONGLONG>(rounded);
    return S_OK;
}

// When an integer case fails, the union member gets 0 and out->vt is never set, so the caller's
// VT_EMPTY variant still owns nothing. For example, 200 converted to VT_I1 exceeds 127 and gives
// DISP_E_OVERFLOW.
HRESULT StoreNumber(double value, VARTYPE target, VARIANT* out) {
    LONGLONG n = 0;
    HRESULT hr = S_OK;
    switch (target) {
    case VT_I1: hr = StoreInteger(value, -128, 127, &n); out->cVal = static_cast<CHAR>(n); break;
    case VT_I2: hr = StoreInteger(value, -32768, 32767, &n); out->iVal = static_cast<SHORT>(n); break;
    case VT_I4: hr = StoreInteger(value, -2147483648.0, 2147483647.0, &n); out->lVal = static_cast<LONG>(n); break;
    case VT_INT: hr = StoreInteger(value, -2147483648.0, 2147483647.0, &n); out->intVal = static_cast<INT>(n); break;
    case VT_UI1: hr = StoreInteger(value, 0, 255, &n); out->bVal = static_cast<BYTE>(n); break;
    case VT_UI2: hr = StoreInteger(value, 0, 65535, &n); out->uiVal = static_cast<USHORT>(n); break;
    case VT_UI4: hr = StoreInteger(value, 0, 4294967295.0, &n); out->ulVal = static_cast<ULONG>(n); break;
    case VT_UINT: hr = StoreInteger(value, 0, 4294967295.0, &n); out->uintVal = static_cast<UINT>(n); break;
    case VT_R4:
        // 3.402823466e38 is the largest finite float; anything beyond it would become infinity in
        // the cast.
        if (std::fabs(value) > 3.402823466e38) return DISP_E_OVERFLOW;
        out->fltVal = static_cast<FLOAT>(value);
        break;
    case VT_R8: out->dblVal = value; break;
    case VT_DATE: out->date = value; break;
    case VT_BOOL: out->boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr)) return hr;
    out->vt = target;
    return S_OK;
}

BSTR BstrFromAscii(const std::string& text) {
    std::u16string wide(text.begin(), text.end());
    return SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
}

// Floating values print with the significant digits their type holds, without an
// exponent while the number is of a moderate size.
std::string FloatText(double value, int digits) {
    char buffer[64];
    // %G switches to an exponent once the exponent reaches the digit count and drops trailing
    // zeros. With 7 digits, 1234567 prints "1234567", 12345678 prints "1.234568E+07", and 0.1f
    // prints "0.1".
    std::snprintf(buffer, sizeof(buffer), "%.*G", digits, value);
    return buffer;
}

HRESULT NumberToText(const VARIANT& source, USHORT flags, std::string* text) {
    switch (source.vt) {
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL) *text = source.boolVal ? "True" : "False";
        else *text = source.boolVal ? "-1" : "0";
        return S_OK;
    case VT_R4: *text = FloatText(source.fltVal, 7); return S_OK;
    case VT_R8: *text = FloatText(source.dblVal, 15); return S_OK;
    // A date as text needs the date formats of the locale: not a conversion we offer.
    case VT_DATE: return DISP_E_TYPEMISMATCH;
    // Each integer type fits in LONGLONG, so going through double is exact: VT_UI4 4294967295
    // prints "4294967295".
    default: *text = std::to_string(static_cast<LONGLONG>(NumberOf(source))); return S_OK;
    }
}

HRESULT Convert(const VARIANT& source, USHORT flags, VARTYPE target, VARIANT* out) {
    if (source.vt == VT_NULL || target == VT_NULL || target == VT_EMPTY) return DISP_E_TYPEMISMATCH;
    if (IsInterfaceType(target)) {
        if (!IsInterfaceType(source.vt)) return DISP_E_TYPEMISMATCH;
        // punkVal and pdispVal share the union, so one read serves both source types; the
        // reference QueryInterface adds belongs to out.
        IUnknown* unknown = source.punkVal;
        if (!unknown) return DISP_E_TYPEMISMATCH;
        void* asked = nullptr;
        HRESULT hr = unknown->QueryInterface(target == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &asked);
        if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
        out->vt = target;
        out->punkVal = static_cast<IUnknown*>(asked);
        return S_OK;
    }
    // From here on the target is plain data, and neither an interface nor an error code has a
    // number or text to give.
    if (IsInterfaceType(source.vt) || source.vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
    if (target == VT_BSTR) {
        std::string text;
        // An empty source gives an empty string rather than failing.
        if (source.vt != VT_EMPTY) {
            HRESULT hr = NumberToText(source, flags, &text);
            if (FAILED(hr)) return hr;
        }
        BSTR converted = BstrFromAscii(text);
        if (!converted) return E_OUTOFMEMORY;
        out->vt = VT_BSTR;
        out->bstrVal = converted;
        return S_OK;
    }
    double value = 0;
    if (source.vt == VT_BSTR) {
        if (target == VT_DATE) return DISP_E_TYPEMISMATCH;
        HRESULT hr = ParseNumber(source.bstrVal, target, &value);
        if (FAILED(hr)) return hr;
    } else if (source.vt != VT_EMPTY) {
        value = NumberOf(source);
    }
    return StoreNumber(value, target, out);
}

}  // namespace

void VariantInit(VARIANTARG* variant) {
    if (!variant) return;
    std::memset(variant, 0, sizeof(VARIANT));
    variant->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* variant) {
    if (!variant) return E_INVALIDARG;
    if (!(variant->vt & VT_BYREF)) {
        switch (variant->vt) {
        case VT_BSTR: SysFreeString(variant->bstrVal); break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            if (variant->punkVal) variant->punkVal->Release();
            break;
        default:
            // A tag of unknown type is reported and left as it was, because what it owns cannot be
            // told.
            if (!IsKnownType(variant->vt)) return DISP_E_BADVARTYPE;
            break;
        }
    }
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* destination, const VARIANTARG* source) {
    if (!destination || !source) return E_INVALIDARG;
    // The source is checked before the destination is cleared, so a bad source leaves the
    // destination intact. Copying a variant onto itself returns at once rather than clearing what
    // it would copy.
    if (!(source->vt & VT_BYREF) && !IsKnownType(source->vt)) return DISP_E_BADVARTYPE;
    if (destination == source) return S_OK;
    HRESULT hr = VariantClear(destination);
    if (FAILED(hr)) return hr;
    // A by-reference variant is copied as its bare pointer, since neither the string branch nor
    // the interface branch matches a tag with VT_BYREF set.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        // By this point the destination has been cleared, so a failed duplication leaves it
        // VT_EMPTY.
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if (IsInterfaceType(source->vt) && source->punkVal) {
        source->punkVal->AddRef();
    }
    *destination = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* destination, const VARIANTARG* source, USHORT flags, VARTYPE type) {
    if (!destination || !source) return E_INVALIDARG;
    if ((source->vt & VT_BYREF) || !IsKnownType(source->vt) || !IsKnownType(type)) return DISP_E_BADVARTYPE;
    if (source->vt == type) {
        if (destination == source) return S_OK;
        return VariantCopy(destination, source);
    }
    VARIANT converted;
    VariantInit(&converted);
    // converted starts VT_EMPTY and gets a type only when the conversion succeeds, so on failure
    // there is nothing to free.
    HRESULT hr = Convert(*source, flags, type, &converted);
    if (FAILED(hr)) return hr;
    // The source is read before the destination is cleared: they may be one variant.
    VariantClear(destination);
    *destination = converted;
    return S_OK;
}
