// CString: the class library's string. CString (= CStringA) holds bytes in the system
// code page, which is UTF-8; CStringW holds UTF-16 for the wide boundaries (menu and
// dialog templates, OLE strings). Every byte is an ordinary character: embedded NULs and
// bytes 0x80-0xFF are kept, compared and searched like any other. Case mapping and the
// white-space set are ASCII. Values are copied on assignment, so a CString can be thrown
// and caught by value.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/wintypes.h"

template <typename CharT>
class CStringT;

typedef CStringT<char> CString;
typedef CStringT<char> CStringA;
typedef CStringT<WCHAR> CStringW;

// The resource layer installs the loader that reads the string table; until it does,
// LoadString finds nothing and returns FALSE.
using StringResourceLoader = BOOL (*)(UINT nID, CString& text);
void SetStringResourceLoader(StringResourceLoader loader);

[[noreturn]] void AfxThrowMemoryException();

namespace corvale::text {

// Blocks of text; a large block is backed by large pages, so that filling it (a big
// download, a big file) does not fault once per small page. Null when out of memory.
void* AllocateTextBlock(std::size_t bytes) noexcept;
void FreeTextBlock(void* block, std::size_t bytes) noexcept;

// The storage of a CString: when memory runs out it raises the class library's memory
// exception (a CMemoryException*), which is what callers of a CString catch.
template <typename T>
struct MemoryExceptionAllocator {
    using value_type = T;
    MemoryExceptionAllocator() = default;
    template <typename U>
    MemoryExceptionAllocator(const MemoryExceptionAllocator<U>&) noexcept {}
    static constexpr std::size_t max_size() noexcept { return PTRDIFF_MAX / sizeof(T); }
    T* allocate(std::size_t n) {
        if (n > max_size())
            AfxThrowMemoryException();
        void* p = AllocateTextBlock(n * sizeof(T));
        if (p == nullptr)
            AfxThrowMemoryException();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept { FreeTextBlock(p, n * sizeof(T)); }
    friend bool operator==(const MemoryExceptionAllocator&, const MemoryExceptionAllocator&) { return true; }
};

// Arguments handed to the printf engine: a CString given directly stands for its text,
// so "%s" works whether or not the caller cast it to LPCTSTR.
template <typename T>
inline auto VarArg(const T& value) {
    if constexpr (std::is_array_v<T>)
        return static_cast<const std::remove_extent_t<T>*>(value);
    else if constexpr (std::is_base_of_v<CStringT<char>, T> || std::is_base_of_v<CStringT<WCHAR>, T>)
        return value.GetString();
    else
        return value;
}
inline const char* VarArg(const CStringT<char>& value);
inline const WCHAR* VarArg(const CStringT<WCHAR>& value);

}  // namespace corvale::text

template <typename CharT>
class CStringT {
public:
    typedef CharT XCHAR;
    typedef CharT* PXSTR;
    typedef const CharT* PCXSTR;
    // The other width, converted on construction and assignment.
    typedef std::conditional_t<std::is_same_v<CharT, char>, WCHAR, char> YCHAR;
    typedef const YCHAR* PCYSTR;

    CStringT() = default;
    CStringT(const CStringT&) = default;
    CStringT(CStringT&&) noexcept = default;
    CStringT& operator=(const CStringT&) = default;
    CStringT& operator=(CStringT&&) noexcept = default;

    // A text, or a string resource when the pointer is a MAKEINTRESOURCE id.
    CStringT(PCXSTR text);
    CStringT(PCXSTR text, int length);
    CStringT(PCYSTR text);
    CStringT(PCYSTR text, int length);
    CStringT(const unsigned char* text);
    explicit CStringT(CharT ch, int repeat = 1);
    CStringT(const CStringT<YCHAR>& other);
    explicit CStringT(std::basic_string_view<CharT> text) : m_text(text.data(), text.size()) {}

    CStringT& operator=(PCXSTR text);
    CStringT& operator=(PCYSTR text);
    CStringT& operator=(CharT ch);
    CStringT& operator=(const CStringT<YCHAR>& other);
    CStringT& operator=(const unsigned char* text);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    PCXSTR GetString() const { return m_text.c_str(); }
    operator PCXSTR() const { return m_text.c_str(); }
    std::basic_string<CharT> str() const { return std::basic_string<CharT>(m_text.data(), m_text.size()); }

    // Out-of-range indexes raise the invalid-argument exception.
    CharT GetAt(int index) const;
    void SetAt(int index, CharT ch);
    CharT operator[](int index) const { return GetAt(index); }

    CStringT Left(int count) const;
    CStringT Mid(int first) const;
    CStringT Mid(int first, int count) const;
    CStringT Right(int count) const;
    CStringT SpanIncluding(PCXSTR charSet) const;
    CStringT SpanExcluding(PCXSTR charSet) const;
    CStringT Tokenize(PCXSTR tokens, int& start) const;

    int Find(CharT ch, int start = 0) const;
    int Find(PCXSTR sub, int start = 0) const;
    int ReverseFind(CharT ch) const;
    int FindOneOf(PCXSTR charSet) const;

    int Replace(CharT oldCh, CharT newCh);
    int Replace(PCXSTR oldText, PCXSTR newText);
    int Remove(CharT ch);
    int Insert(int index, CharT ch);
    int Insert(int index, PCXSTR text);
    int Delete(int index, int count = 1);
    void SetString(PCXSTR text);
    void SetString(PCXSTR text, int length);
    void Append(PCXSTR text);
    void Append(PCXSTR text, int length);
    void Append(const CStringT& text) { m_text += text.m_text; }
    void AppendChar(CharT ch) { m_text += ch; }
    CStringT& Truncate(int length);

    CStringT& TrimLeft();
    CStringT& TrimLeft(CharT ch);
    CStringT& TrimLeft(PCXSTR charSet);
    CStringT& TrimRight();
    CStringT& TrimRight(CharT ch);
    CStringT& TrimRight(PCXSTR charSet);
    CStringT& Trim();
    CStringT& Trim(CharT ch);
    CStringT& Trim(PCXSTR charSet);

    CStringT& MakeLower();
    CStringT& MakeUpper();
    // Reverses characters, keeping each multi-byte sequence whole.
    CStringT& MakeReverse();

    // Byte-wise (code-unit-wise) order: "A" < "B" < "a" < "b". Results are -1, 0 or 1.
    int Compare(PCXSTR other) const;
    int Compare(const CStringT& other) const;
    int CompareNoCase(PCXSTR other) const;
    int Collate(PCXSTR other) const;
    int CollateNoCase(PCXSTR other) const;

    // The printf engine with the Windows dialect (see format.h).
    template <typename... Args>
    void Format(PCXSTR format, const Args&... args)
        requires std::is_same_v<CharT, char>
    {
        FormatRaw(format, corvale::text::VarArg(args)...);
    }
    template <typename... Args>
    void Format(UINT formatId, const Args&... args)
        requires std::is_same_v<CharT, char>
    {
        CStringT format;
        format.LoadString(formatId);
        FormatRaw(format.GetString(), corvale::text::VarArg(args)...);
    }
    template <typename... Args>
    void AppendFormat(PCXSTR format, const Args&... args)
        requires std::is_same_v<CharT, char>
    {
        AppendFormatRaw(format, corvale::text::VarArg(args)...);
    }
    void FormatV(PCXSTR format, va_list args);
    void AppendFormatV(PCXSTR format, va_list args);
    void FormatRaw(PCXSTR format, ...);
    void AppendFormatRaw(PCXSTR format, ...);

    BOOL LoadString(UINT nID);

    // Direct access: the buffer holds at least minLength characters plus the NUL until
    // ReleaseBuffer, which sets the length (-1: up to the first NUL).
    PXSTR GetBuffer();
    PXSTR GetBuffer(int minLength);
    PXSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    PXSTR LockBuffer() { return GetBuffer(); }
    void UnlockBuffer() {}
    void FreeExtra() { m_text.shrink_to_fit(); }
    int GetAllocLength() const { return static_cast<int>(m_text.capacity()); }
    void Preallocate(int length);

    CStringT& operator+=(const CStringT& text) {
        m_text += text.m_text;
        return *this;
    }
    CStringT& operator+=(PCXSTR text) {
        Append(text);
        return *this;
    }
    CStringT& operator+=(CharT ch) {
        m_text += ch;
        return *this;
    }

    friend CStringT operator+(const CStringT& a, const CStringT& b) {
        CStringT r(a);
        r.m_text += b.m_text;
        return r;
    }
    friend CStringT operator+(const CStringT& a, PCXSTR b) {
        CStringT r(a);
        r.Append(b);
        return r;
    }
    friend CStringT operator+(PCXSTR a, const CStringT& b) {
        CStringT r(a);
        r.m_text += b.m_text;
        return r;
    }
    friend CStringT operator+(const CStringT& a, CharT b) {
        CStringT r(a);
        r.m_text += b;
        return r;
    }
    friend CStringT operator+(CharT a, const CStringT& b) {
        CStringT r(a, 1);
        r.m_text += b.m_text;
        return r;
    }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator==(const CStringT& a, CharT b) { return a.m_text.size() == 1 && a.m_text[0] == b; }
    friend bool operator==(CharT a, const CStringT& b) { return b == a; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return !(a == b); }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return !(a == b); }
    friend bool operator!=(const CStringT& a, CharT b) { return !(a == b); }
    friend bool operator!=(CharT a, const CStringT& b) { return !(a == b); }

#define CORVALE_CSTRING_ORDER(op)                                                                   \
    friend bool operator op(const CStringT& a, const CStringT& b) { return a.Compare(b) op 0; }       \
    friend bool operator op(const CStringT& a, PCXSTR b) { return a.Compare(b) op 0; }                \
    friend bool operator op(PCXSTR a, const CStringT& b) { return 0 op b.Compare(a); }                \
    friend bool operator op(const CStringT& a, CharT b) { return a.Compare(CStringT(b, 1)) op 0; }   \
    friend bool operator op(CharT a, const CStringT& b) { return 0 op b.Compare(CStringT(a, 1)); }
    CORVALE_CSTRING_ORDER(<)
    CORVALE_CSTRING_ORDER(>)
    CORVALE_CSTRING_ORDER(<=)
    CORVALE_CSTRING_ORDER(>=)
#undef CORVALE_CSTRING_ORDER

private:
    using Storage = std::basic_string<CharT, std::char_traits<CharT>, corvale::text::MemoryExceptionAllocator<CharT>>;
    explicit CStringT(Storage&& text) noexcept : m_text(std::move(text)) {}
    template <typename OtherChar>
    friend class CStringT;

    Storage m_text;
};

extern template class CStringT<char>;
extern template class CStringT<WCHAR>;

namespace corvale::text {
inline const char* VarArg(const CStringT<char>& value) { return value.GetString(); }
inline const WCHAR* VarArg(const CStringT<WCHAR>& value) { return value.GetString(); }
}  // namespace corvale::text

// A string that is always there and always empty, for callers that must never hand
// out a null text.
const CString& AfxGetEmptyString();
#define afxEmptyString AfxGetEmptyString()
