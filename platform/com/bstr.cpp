/*
 * Allocates and reads length-prefixed UTF-16 strings. AllocateBytes builds each block as a
 * four-byte byte length, then the data, then a two-byte terminator, and returns a pointer just
 * past the length. BlockOf steps back from that pointer to free the block or read its length.
 * Every allocating function here goes through AllocateBytes, so SysFreeString can free any BSTR
 * this file makes.
 */
#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefixBytes = sizeof(DWORD);
constexpr size_t kTerminatorBytes = sizeof(OLECHAR);
// The stored length is 32 bits; longer strings cannot be described.
constexpr size_t kMaxByteLength = 0xFFFFFFFFu - kPrefixBytes - kTerminatorBytes;

BYTE* BlockOf(BSTR bstr) { return reinterpret_cast<BYTE*>(bstr) - kPrefixBytes; }

BSTR AllocateBytes(const void* source, size_t byteLength) {
    if (byteLength > kMaxByteLength) return nullptr;
    // Example: u"ab" is 4 bytes, so 4 + 4 + 2 = 10 bytes are allocated, the prefix holds 4, and
    // SysStringLen later answers 4 / 2 = 2.
    auto* block = static_cast<BYTE*>(std::malloc(kPrefixBytes + byteLength + kTerminatorBytes));
    if (!block) return nullptr;
    DWORD stored = static_cast<DWORD>(byteLength);
    std::memcpy(block, &stored, kPrefixBytes);
    // A NULL source gives a zero-filled string of the requested length rather than an error.
    if (source) std::memcpy(block + kPrefixBytes, source, byteLength);
    else std::memset(block + kPrefixBytes, 0, byteLength);
    // Two NUL bytes after the data end the string whatever its byte length.
    std::memset(block + kPrefixBytes + byteLength, 0, kTerminatorBytes);
    return reinterpret_cast<BSTR>(block + kPrefixBytes);
}

size_t TextLength(const OLECHAR* text) {
    size_t length = 0;
    while (text[length]) ++length;
    return length;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
    if (!text) return nullptr;
    return AllocateBytes(text, TextLength(text) * sizeof(OLECHAR));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
    return AllocateBytes(text, static_cast<size_t>(length) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR text, UINT length) { return AllocateBytes(text, length); }

INT SysReAllocStringLen(BSTR* bstr, const OLECHAR* text, UINT length) {
    if (!bstr) return FALSE;
    // The copy is made before the old string is freed. So text may point into *bstr itself, and a
    // failed allocation leaves *bstr unchanged.
    BSTR copy = SysAllocStringLen(text, length);
    if (!copy) return FALSE;
    SysFreeString(*bstr);
    *bstr = copy;
    return TRUE;
}

INT SysReAllocString(BSTR* bstr, const OLECHAR* text) {
    if (!bstr) return FALSE;
    if (!text) {
        SysFreeString(*bstr);
        *bstr = nullptr;
        return TRUE;
    }
    return SysReAllocStringLen(bstr, text, static_cast<UINT>(TextLength(text)));
}

void SysFreeString(BSTR bstr) {
    if (bstr) std::free(BlockOf(bstr));
}

UINT SysStringByteLen(BSTR bstr) {
    if (!bstr) return 0;
    DWORD stored;
    std::memcpy(&stored, BlockOf(bstr), kPrefixBytes);
    return stored;
}

// An odd byte length from SysAllocStringByteLen rounds down here: 3 bytes report 1 character.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }
