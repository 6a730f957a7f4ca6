// CArchive: the class library's binary stream over a CFile. Numbers are written little-
// endian and packed; strings carry the class library's length prefix; objects carry class
// tags so that they come back as the classes they were. Loading checks every length
// against what the file can still give, so a short or corrupt stream throws
// CArchiveException and never reads past the end nor allocates more than the file holds.
#pragma once

#include <map>
#include <type_traits>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/object.h"
#include "platform/core/wintypes.h"

class CDocument;

class CArchive {
  public:
    enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Stores what is still buffered unless bNoFlushOnDelete was given; errors are dropped.
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    // TRUE when a loading archive has nothing left in its buffer.
    BOOL IsBufferEmpty() const { return m_nBufPos == m_nBufEnd; }
    CFile* GetFile() const { return m_pFile; }

    // Writes the buffer to the file; a loading archive gives back what it read ahead.
    void Flush();
    void Close();
    // Detaches the file without storing anything.
    void Abort();

    // Reads up to nMax bytes; fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

    // Text lines: WriteString writes the text as it stands; ReadString reads up to the
    // next line feed and drops the LF or CR LF. FALSE / NULL at the end of the file.
    void WriteString(LPCTSTR lpsz);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    BOOL ReadString(CString& rString);

    // Element counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD.
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // Objects with class tags. ReadObject with a class throws badClass when the stored
    // object is not of that class.
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Registers an object that later references may name without storing it.
    void MapObject(const CObject* pOb);
    // The schema of the object being loaded, once; (UINT)-1 afterwards.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Loading: a mark of the objects loaded so far, then the deletion of those of the
    // given objects that were loaded after the mark (each once; later references to them
    // fail). A collection whose load fails gives back the objects it read this way.
    size_t LoadedObjectMark() const { return m_loadArray.size(); }
    void DeleteObjectsLoadedSince(size_t nMark, const std::vector<CObject*>& objects);

    // Throws endOfFile unless the stream can still give nBytes: loaders call it before
    // allocating room for a stored count.
    void EnsureAvailable(ULONGLONG nBytes);
    // The same for nCount elements of at least nElementBytes each.
    void EnsureAvailable(ULONGLONG nCount, ULONGLONG nElementBytes);

    CArchive& operator<<(bool b);
    CArchive& operator<<(char ch);
    CArchive& operator<<(signed char ch);
    CArchive& operator<<(BYTE by);
    CArchive& operator<<(short w);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(int i);
    CArchive& operator<<(UINT u);
    CArchive& operator<<(long l);
    CArchive& operator<<(unsigned long l);
    CArchive& operator<<(long long l);
    CArchive& operator<<(unsigned long long l);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CString& str);
    CArchive& operator<<(LPCTSTR lpsz) { return *this << CString(lpsz); }

    CArchive& operator>>(bool& b);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(signed char& ch);
    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(short& w);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(int& i);
    CArchive& operator>>(UINT& u);
    CArchive& operator>>(long& l);
    CArchive& operator>>(unsigned long& l);
    CArchive& operator>>(long long& l);
    CArchive& operator>>(unsigned long long& l);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    CArchive& operator>>(CString& str);

    CDocument* m_pDocument = nullptr;
    // The name exceptions report; the file's path when left empty.
    CString m_strFileName;

  private:
    template <class T> CArchive& WriteValue(T value) {
        CheckStoring();
        Write(&value, sizeof value);
        return *this;
    }
    template <class T> CArchive& ReadValue(T& value) {
        ReadExactly(&value, sizeof value);
        return *this;
    }
    void ReadExactly(void* lpBuf, UINT nCount);
    void CheckStoring() const;
    void CheckLoading() const;
    void FillBuffer();
    void StoreBuffer();
    ULONGLONG BytesLeftInFile() const;
    [[noreturn]] void Throw(int cause) const;
    // The class library's string length prefix; sets bWide for a UTF-16 string.
    ULONGLONG ReadStringLength(bool& bWide);
    void WriteStringLength(ULONGLONG nLength);

    // What a load index stands for: a class (with its stored schema) or an object.
    struct LoadEntry {
        CRuntimeClass* pClass = nullptr;
        UINT nSchema = 0;
        CObject* pObject = nullptr;
    };

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    size_t m_nBufPos = 0; // next byte to read or write
    size_t m_nBufEnd = 0; // end of the bytes read ahead (loading)
    UINT m_nObjectSchema = static_cast<UINT>(-1);

    // Storing: the index of each class and object already written; loading: what each
    // index stands for. Index 0 is the null object.
    std::map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    DWORD m_nMapCount = 1;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// How the elements of a collection go into an archive: strings with their length
// prefix, objects with their class tags, anything else byte for byte. A collection of
// another type specialises SerializeElements for it.
template <class TYPE> void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<TYPE>>;
    if constexpr (std::is_same_v<TYPE, CString>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    } else if constexpr (std::is_pointer_v<TYPE> && std::is_base_of_v<CObject, Pointee>) {
        for (INT_PTR i = 0; i < nCount; ++i) {
            if (ar.IsStoring())
                ar.WriteObject(pElements[i]);
            else
                pElements[i] = static_cast<TYPE>(ar.ReadObject(Pointee::GetThisClass()));
        }
    } else {
        static_assert(std::is_trivially_copyable_v<TYPE>,
                      "this element type needs its own SerializeElements");
        UINT nBytes = static_cast<UINT>(sizeof(TYPE) * static_cast<size_t>(nCount));
        if (ar.IsStoring())
            ar.Write(pElements, nBytes);
        else if (ar.Read(pElements, nBytes) != nBytes)
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
}

namespace corvale {

// Adds the objects a collection of objects (an object list, array or map) holds to
// `elements`; other objects add nothing. Such a collection does not own its objects:
// whoever deletes one it read from an archive deletes these too.
void AddCollectionElements(CObject* pOb, std::vector<CObject*>& elements);

// The fewest bytes one stored element takes: what a stored count is checked against.
template <class TYPE> constexpr ULONGLONG MinimumStoredBytes() {
    if constexpr (std::is_same_v<TYPE, CString>)
        return 1; // the length prefix
    else if constexpr (std::is_pointer_v<TYPE> &&
                       std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<TYPE>>>)
        return 2; // the tag
    else
        return sizeof(TYPE) == 0 ? 1 : sizeof(TYPE);
}

// The object pointers a collection has read during one load. An element that is the
// collection itself is refused: a collection never contains itself. When the load
// fails, the objects first loaded during it are deleted, since nothing else owns them.
template <class TYPE> class LoadedElements {
  public:
    static constexpr bool kObjects =
        std::is_pointer_v<TYPE> && std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<TYPE>>>;

    LoadedElements(CArchive& ar, const CObject* pCollection)
        : m_ar(ar), m_pCollection(pCollection), m_nMark(ar.LoadedObjectMark()) {}

    void Note(const TYPE& element) {
        if constexpr (kObjects) {
            if (static_cast<const CObject*>(element) == m_pCollection)
                AfxThrowArchiveException(CArchiveException::badIndex);
            m_objects.push_back(const_cast<CObject*>(static_cast<const CObject*>(element)));
        }
    }
    void GiveBack() {
        if constexpr (kObjects)
            m_ar.DeleteObjectsLoadedSince(m_nMark, m_objects);
    }

  private:
    CArchive& m_ar;
    const CObject* m_pCollection;
    size_t m_nMark;
    std::vector<CObject*> m_objects;
};

template <class ARRAY> void SerializeArray(ARRAY& array, CArchive& ar) {
    using Element = std::remove_reference_t<decltype(array.ElementAt(0))>;
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
        SerializeElements<Element>(ar, array.GetData(), array.GetSize());
        return;
    }
    DWORD_PTR nCount = ar.ReadCount();
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount), MinimumStoredBytes<Element>());
    array.SetSize(static_cast<INT_PTR>(nCount));
    if constexpr (!LoadedElements<Element>::kObjects) {
        SerializeElements<Element>(ar, array.GetData(), array.GetSize());
    } else {
        LoadedElements<Element> loaded(ar, &array);
        try {
            for (INT_PTR i = 0; i < array.GetSize(); ++i) {
                Element element{};
                SerializeElements<Element>(ar, &element, 1);
                loaded.Note(element);
                array.GetData()[i] = element;
            }
        } catch (...) {
            array.SetSize(0);
            loaded.GiveBack();
            throw;
        }
    }
}

template <class LIST> void SerializeList(LIST& list, CArchive& ar) {
    using Element = std::remove_reference_t<decltype(list.GetHead())>;
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
        for (auto pos = list.GetHeadPosition(); pos != nullptr;)
            SerializeElements<Element>(ar, &list.GetNext(pos), 1);
        return;
    }
    DWORD_PTR nCount = ar.ReadCount();
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount), MinimumStoredBytes<Element>());
    LoadedElements<Element> loaded(ar, &list);
    DWORD_PTR nAdded = 0;
    try {
        for (DWORD_PTR i = 0; i < nCount; ++i) {
            Element element{};
            SerializeElements<Element>(ar, &element, 1);
            loaded.Note(element);
            list.AddTail(element);
            ++nAdded;
        }
    } catch (...) {
        if constexpr (LoadedElements<Element>::kObjects) {
            while (nAdded-- > 0)
                list.RemoveTail();
            loaded.GiveBack();
        }
        throw;
    }
}

template <class MAP> void SerializeMap(MAP& map, CArchive& ar) {
    using Key = typename MAP::KeyType;
    using Value = typename MAP::ValueType;
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(map.GetCount()));
        for (auto* pPair = map.PGetFirstAssoc(); pPair != nullptr; pPair = map.PGetNextAssoc(pPair)) {
            SerializeElements<Key>(ar, const_cast<Key*>(&pPair->key), 1);
            SerializeElements<Value>(ar, &pPair->value, 1);
        }
        return;
    }
    DWORD_PTR nCount = ar.ReadCount();
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount),
                       MinimumStoredBytes<Key>() + MinimumStoredBytes<Value>());
    LoadedElements<Value> loaded(ar, &map);
    std::vector<Key> keys;
    try {
        for (DWORD_PTR i = 0; i < nCount; ++i) {
            Key key{};
            Value value{};
            SerializeElements<Key>(ar, &key, 1);
            SerializeElements<Value>(ar, &value, 1);
            loaded.Note(value);
            map.SetAt(key, value);
            if constexpr (LoadedElements<Value>::kObjects)
                keys.push_back(key);
        }
    } catch (...) {
        if constexpr (LoadedElements<Value>::kObjects) {
            for (const Key& key : keys)
                map.RemoveKey(key);
            loaded.GiveBack();
        }
        throw;
    }
}

} // namespace corvale
