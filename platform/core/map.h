// Hash maps of the class library. Lookups go through a hash table of GetHashTableSize()
// buckets, which starts at the size InitHashTable set and grows as the map fills, so that
// a lookup stays a short walk at any count; iteration (GetStartPosition/GetNextAssoc) follows insertion order, whatever
// the table size, so that files and lists the program builds from a map come out the
// same on every run. Setting an existing key keeps its place; removing a key and adding
// it again moves it to the end.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/archive.h"
#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/object.h"
#include "platform/core/position.h"
#include "platform/core/wintypes.h"

// The hash of a key as the map receives it (ARG_KEY). Numbers and pointers hash by value;
// strings by their bytes. A map of another key type specialises HashKey for it.
template <class ARG_KEY> inline UINT HashKey(ARG_KEY key) {
    // The key is widened to 64 bits, its high half is folded into the low half, then it is
    // multiplied and folded again, so keys that differ only in high bits or in steps of a power of
    // two still spread over the buckets; the final cast keeps the low 32 bits.
    ULONGLONG value = (ULONGLONG)(key);
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    return static_cast<UINT>(value);
}
template <> UINT HashKey<LPCSTR>(LPCSTR key);
template <> UINT HashKey<const CString&>(const CString& key);
template <> UINT HashKey<CString>(CString key);

// Equality of a stored key and a key argument.
template <class KEY, class ARG_KEY> inline BOOL CompareKeys(const KEY& storedKey, const ARG_KEY& key) {
    return storedKey == key;
}

// Each pair is one heap node that sits on two lists at once: a bucket chain reached through
// m_buckets, which lookups use, and a doubly linked order list from m_pFirst to m_pLast, which
// iteration and Rehash use. A value is default-constructed when its key is first added.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
  public:
    // One pair of the map; PLookup hands these out.
    struct CPair {
        // The key is const, so a caller holding a CPair from PLookup can change the value but can
        // never move the pair to another bucket.
        const KEY key;
        VALUE value;

      protected:
        CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

  private:
    struct CAssoc : CPair {
        explicit CAssoc(ARG_KEY keyval) : CPair(keyval) {}
        CAssoc* pNextInBucket = nullptr;
        CAssoc* pNextInOrder = nullptr;
        CAssoc* pPrevInOrder = nullptr;
        // The hash kept from insertion lets Find skip most key comparisons and lets Rehash rebuild
        // the buckets without hashing the keys again.
        UINT nHashValue = 0;
    };

  public:
    typedef CPair CPairType;

    // The block size is accepted and ignored; each pair is allocated on its own.
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // Sets the bucket count the table starts from (again after RemoveAll); pairs already
    // in the map are kept and re-hashed.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const CAssoc* pAssoc = Find(key, HashKey<ARG_KEY>(key));
        if (pAssoc == nullptr)
            return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }
    CPair* PLookup(ARG_KEY key) { return Find(key, HashKey<ARG_KEY>(key)); }
    const CPair* PLookup(ARG_KEY key) const { return Find(key, HashKey<ARG_KEY>(key)); }

    VALUE& operator[](ARG_KEY key);
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // A POSITION is the address of the pair itself and is null past the last pair, so a position
    // must not be used after its pair is removed.
    POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(m_pFirst); }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        // Calling past the end throws instead of reading through a null position.
        if (rNextPosition == nullptr)
            AfxThrowInvalidArgException();
        const CAssoc* pAssoc = reinterpret_cast<const CAssoc*>(rNextPosition);
        rKey = pAssoc->key;
        rValue = pAssoc->value;
        rNextPosition = reinterpret_cast<POSITION>(pAssoc->pNextInOrder);
    }
    const CPair* PGetFirstAssoc() const { return m_pFirst; }
    CPair* PGetFirstAssoc() { return m_pFirst; }
    const CPair* PGetNextAssoc(const CPair* pAssocRet) const {
        return pAssocRet == nullptr ? nullptr : static_cast<const CAssoc*>(pAssocRet)->pNextInOrder;
    }
    CPair* PGetNextAssoc(const CPair* pAssocRet) {
        return pAssocRet == nullptr ? nullptr : static_cast<const CAssoc*>(pAssocRet)->pNextInOrder;
    }

    typedef KEY KeyType;
    typedef VALUE ValueType;
    // Count, then each key and value through SerializeElements.
    void Serialize(CArchive& ar) override { corvale::SerializeMap(*this, ar); }

  private:
    static constexpr UINT kDefaultHashTableSize = 17;

    // The buckets are empty until the first insert, and again after RemoveAll or a deferred
    // InitHashTable, so a lookup then finds nothing without indexing.
    CAssoc* Find(ARG_KEY key, UINT nHash) const {
        if (m_buckets.empty())
            return nullptr;
        // A hash of 40 in a 17-bucket table walks bucket 6.
        for (CAssoc* pAssoc = m_buckets[nHash % m_nHashTableSize]; pAssoc != nullptr;
             pAssoc = pAssoc->pNextInBucket) {
            if (pAssoc->nHashValue == nHash && CompareKeys<KEY, ARG_KEY>(pAssoc->key, key))
                return pAssoc;
        }
        return nullptr;
    }
    void Rehash();
    // Doubles the table once the pairs outnumber the buckets.
    void GrowIfFull();

    std::vector<CAssoc*> m_buckets;
    UINT m_nHashTableSize = kDefaultHashTableSize;
    UINT m_nInitialHashTableSize = kDefaultHashTableSize;
    INT_PTR m_nCount = 0;
    CAssoc* m_pFirst = nullptr;
    CAssoc* m_pLast = nullptr;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Rehash() {
    // Walking in insertion order and pushing each pair at its bucket's head leaves later pairs
    // first in their chain; the order-list links are untouched, so iteration is unchanged.
    m_buckets.assign(m_nHashTableSize, nullptr);
    for (CAssoc* pAssoc = m_pFirst; pAssoc != nullptr; pAssoc = pAssoc->pNextInOrder) {
        CAssoc*& bucket = m_buckets[pAssoc->nHashValue % m_nHashTableSize];
        pAssoc->pNextInBucket = bucket;
        bucket = pAssoc;
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow) {
    if (hashSize == 0)
        AfxThrowInvalidArgException();
    m_nHashTableSize = m_nInitialHashTableSize = hashSize;
    // With pairs present the buckets must be rebuilt at once, because the old bucket indices no
    // longer match the new size; an empty map may put this off until its first insert.
    if (bAllocNow || m_nCount > 0)
        Rehash();
    else
        m_buckets.clear();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
    UINT nHash = HashKey<ARG_KEY>(key);
    // An existing key returns its value in place, so the pair keeps its position in the order.
    if (CAssoc* pAssoc = Find(key, nHash))
        return pAssoc->value;
    // Builds the buckets at the current size on the first insert after they were cleared.
    if (m_buckets.empty())
        Rehash();
    CAssoc* pAssoc = new CAssoc(key);
    pAssoc->nHashValue = nHash;
    CAssoc*& bucket = m_buckets[nHash % m_nHashTableSize];
    pAssoc->pNextInBucket = bucket;
    bucket = pAssoc;
    pAssoc->pPrevInOrder = m_pLast;
    if (m_pLast != nullptr)
        m_pLast->pNextInOrder = pAssoc;
    else
        m_pFirst = pAssoc;
    m_pLast = pAssoc;
    ++m_nCount;
    // Growth runs after the pair is linked, so the new pair is re-bucketed with the rest; the
    // returned reference stays good because pairs never move in memory.
    GrowIfFull();
    return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GrowIfFull() {
    constexpr UINT kLargestHashTableSize = 0x7FFFFFFFu;
    // The table grows only when the count passes the bucket count: with 17 buckets the 18th insert
    // makes it 35, and the 36th makes it 71. Sizes stop at kLargestHashTableSize, and the 64-bit
    // sum keeps 2n+1 from wrapping.
    if (static_cast<ULONGLONG>(m_nCount) <= m_nHashTableSize || m_nHashTableSize >= kLargestHashTableSize)
        return;
    m_nHashTableSize = static_cast<UINT>(std::min<ULONGLONG>(2ull * m_nHashTableSize + 1, kLargestHashTableSize));
    Rehash();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
    if (m_buckets.empty())
        return FALSE;
    UINT nHash = HashKey<ARG_KEY>(key);
    // ppLink points at whatever link leads to the current pair, either the bucket slot or the
    // previous pair's pNextInBucket, so unlinking is a single store.
    CAssoc** ppLink = &m_buckets[nHash % m_nHashTableSize];
    for (CAssoc* pAssoc = *ppLink; pAssoc != nullptr; ppLink = &pAssoc->pNextInBucket, pAssoc = *ppLink) {
        if (pAssoc->nHashValue != nHash || !CompareKeys<KEY, ARG_KEY>(pAssoc->key, key))
            continue;
        *ppLink = pAssoc->pNextInBucket;
        // The order-list neighbours are joined around the pair, moving m_pFirst or m_pLast when
        // the pair was at an end. The table never shrinks here.
        if (pAssoc->pPrevInOrder != nullptr)
            pAssoc->pPrevInOrder->pNextInOrder = pAssoc->pNextInOrder;
        else
            m_pFirst = pAssoc->pNextInOrder;
        if (pAssoc->pNextInOrder != nullptr)
            pAssoc->pNextInOrder->pPrevInOrder = pAssoc->pPrevInOrder;
        else
            m_pLast = pAssoc->pPrevInOrder;
        // Deleting the pair destroys only its key and value; any object that a pointer value
        // points at stays the caller's.
        delete pAssoc;
        --m_nCount;
        return TRUE;
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
    CAssoc* pAssoc = m_pFirst;
    while (pAssoc != nullptr) {
        CAssoc* pNext = pAssoc->pNextInOrder;
        delete pAssoc;
        pAssoc = pNext;
    }
    m_pFirst = m_pLast = nullptr;
    m_nCount = 0;
    m_buckets.clear();
    // The table returns to the size InitHashTable last set, or 17, and its buckets are rebuilt on
    // the next insert.
    m_nHashTableSize = m_nInitialHashTableSize;
}

// The ready-made maps of the class library.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
  public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// String keys are stored as CString but are passed and looked up as text pointers; matching uses
// the CString's equality with the text.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
    DECLARE_SERIAL(CMapStringToString)
  public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

// The map holds the CObject pointers without owning them.
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
  public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CMapStringToWord : public CMap<CString, LPCTSTR, WORD, WORD> {
    DECLARE_DYNAMIC(CMapStringToWord)
  public:
    explicit CMapStringToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
  public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
    DECLARE_DYNAMIC(CMapPtrToWord)
  public:
    explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
  public:
    explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
    DECLARE_SERIAL(CMapWordToOb)
  public:
    explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};
