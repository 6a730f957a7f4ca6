/*
 * Compares GUIDs field by field and converts between a GUID and its 38-character braced hex text.
 * GuidToText formats with upper-case hex. GuidFromText checks the length, braces and dash
 * positions, then reads each field at a fixed offset. CLSIDFromString narrows the wide text to
 * ASCII and parses it with GuidFromText; IIDFromString and StringFromGUID2 build on these two.
 */
#include "platform/com/guid.h"

#include <cstdio>
#include <cstring>

#include "platform/com/unknown.h"

BOOL IsEqualGUID(REFGUID a, REFGUID b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

namespace corvale::com {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false at any other character.
bool ReadHex(const std::string& text, size_t pos, int digits, unsigned long long* value) {
    *value = 0;
    for (int i = 0; i < digits; ++i) {
        // Callers check the length first, so pos + digits stays inside text.
        int digit = HexValue(text[pos + i]);
        if (digit < 0) return false;
        *value = (*value << 4) | static_cast<unsigned>(digit);
    }
    return true;
}

}  // namespace

std::string GuidToText(const GUID& guid) {
    char text[kGuidTextLength + 1];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

bool GuidFromText(const std::string& text, GUID* guid) {
    // The braces sit at 0 and 37 and the dashes at 9, 14, 19 and 24. For example, Data1's eight
    // digits run from 1 to 8, and the first dash follows at 9.
    if (text.size() != static_cast<size_t>(kGuidTextLength) || text[0] != '{' || text[37] != '}' ||
        text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-')
        return false;
    unsigned long long value = 0;
    GUID parsed{};
    if (!ReadHex(text, 1, 8, &value)) return false;
    parsed.Data1 = static_cast<DWORD>(value);
    if (!ReadHex(text, 10, 4, &value)) return false;
    parsed.Data2 = static_cast<WORD>(value);
    if (!ReadHex(text, 15, 4, &value)) return false;
    parsed.Data3 = static_cast<WORD>(value);
    // Data4 spans the fourth group (two bytes, at 20 and 22) and the fifth (six bytes, from 25),
    // skipping the dash at 24.
    static const size_t bytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, bytePositions[i], 2, &value)) return false;
        parsed.Data4[i] = static_cast<BYTE>(value);
    }
    *guid = parsed;
    return true;
}

}  // namespace corvale::com

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid) {
    if (!clsid) return E_INVALIDARG;
    if (!text) {
        *clsid = CLSID_NULL;
        return S_OK;
    }
    std::string narrow;
    for (const OLECHAR* p = text; *p; ++p) {
        // Only ASCII can be part of the text form; anything else fails the parse.
        if (*p > 0x7F || narrow.size() > static_cast<size_t>(kGuidTextLength)) return CO_E_CLASSSTRING;
        narrow.push_back(static_cast<char>(*p));
    }
    return corvale::com::GuidFromText(narrow, clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid) {
    HRESULT hr = CLSIDFromString(text, iid);
    // A parse failure becomes E_INVALIDARG; other results pass through unchanged.
    return hr == CO_E_CLASSSTRING ? E_INVALIDARG : hr;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity) {
    if (!buffer || capacity < kGuidTextLength + 1) return 0;
    std::string text = corvale::com::GuidToText(guid);
    // The text holds only ASCII, so each char widens to one OLECHAR.
    for (int i = 0; i < kGuidTextLength; ++i) buffer[i] = static_cast<OLECHAR>(text[i]);
    buffer[kGuidTextLength] = 0;
    return kGuidTextLength + 1;
}
