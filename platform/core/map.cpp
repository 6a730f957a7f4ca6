/*
 * Supplies the string hashes that the map template declares, and the Serialize bodies of the three
 * serial maps, each of which hands the whole map to the shared map serializer. String keys hash
 * over their bytes, so a CString and a char text with the same characters land in the same bucket.
 */
#include "platform/core/map.h"

#include <cstring>

#include "platform/core/archive.h"

IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToWord, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

namespace {

UINT HashBytes(const char* p, size_t n) {
    // FNV-1a: cheap, and spreads short keys that differ in one byte.
    UINT nHash = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        nHash ^= static_cast<BYTE>(p[i]);
        nHash *= 16777619u;
    }
    return nHash;
}

} // namespace

template <> UINT HashKey<LPCSTR>(LPCSTR key) {
    // A null text hashes to 0 rather than being read.
    return key == nullptr ? 0 : HashBytes(key, std::strlen(key));
}

template <> UINT HashKey<const CString&>(const CString& key) {
    return HashBytes(key.GetString(), static_cast<size_t>(key.GetLength()));
}

template <> UINT HashKey<CString>(CString key) {
    return HashBytes(key.GetString(), static_cast<size_t>(key.GetLength()));
}

void CMapStringToString::Serialize(CArchive& ar) {
    corvale::SerializeMap(*this, ar);
}
void CMapStringToOb::Serialize(CArchive& ar) {
    corvale::SerializeMap(*this, ar);
}
void CMapWordToOb::Serialize(CArchive& ar) {
    corvale::SerializeMap(*this, ar);
}
