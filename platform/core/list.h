// Doubly linked lists of the class library. A POSITION names one node of a list; it stays
// valid until that node is removed, whatever else is added or removed. Asking for the head
// or tail of an empty list, or walking from a null POSITION, throws CInvalidArgException
// instead of reading freed memory.
#pragma once

#include <type_traits>
#include <utility>

#include "platform/core/archive.h"
#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/object.h"
#include "platform/core/position.h"
#include "platform/core/wintypes.h"

// Equality of two elements, for Find; a collection of a type without == specialises it.
template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
    // Find passes the stored element first and the searched value second; both are dereferenced
    // and compared with ==.
    return *pElement1 == *pElement2;
}

// Nodes are allocated one at a time and linked both ways. The head's pPrev and the tail's pNext
// are null, and m_nCount changes only in InsertBefore, InsertAfter, Unlink and RemoveAll.
template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

  public:
    // The block size is accepted for compatibility; nodes are allocated one by one.
    explicit CList(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // NonEmpty throws when the list is empty, where both head and tail are null, instead of
    // dereferencing them.
    TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

    // Both throw on an empty list and return the element by value, moved out of its node before
    // Unlink deletes it.
    TYPE RemoveHead();
    TYPE RemoveTail();

    // On an empty list ToPosition(m_pNodeHead) is null, so InsertBefore looks up the head again,
    // finds it null too and takes its empty-list branch. Otherwise the new node goes before the
    // head. AddTail mirrors this at the tail.
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(ToPosition(m_pNodeHead), newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(ToPosition(m_pNodeTail), newElement); }
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    // Returns the element at rPosition and advances rPosition, to null after the tail, so a walk
    // loops while the position is non-null; GetPrev does the same towards the head.
    TYPE& GetNext(POSITION& rPosition) {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }

    TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
    const TYPE& GetAt(POSITION position) const { return FromPosition(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { FromPosition(pos)->data = newElement; }
    // Deletes that node only, so only its POSITION becomes invalid; every other POSITION still
    // names its node.
    void RemoveAt(POSITION position);

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    // The search starts at the node after startAfter, or at the head when it is null, so passing
    // the last hit back in finds the next match; the result is null when nothing matches.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    POSITION FindIndex(INT_PTR nIndex) const;

    // Count, then each element through SerializeElements.
    void Serialize(CArchive& ar) override { corvale::SerializeList(*this, ar); }

  private:
    // A POSITION is the node's address, which is why it stays valid until that node is deleted.
    static POSITION ToPosition(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
    // Only null is caught; any other position must name a live node of this list.
    static CNode* FromPosition(POSITION position) {
        if (position == nullptr)
            AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(position);
    }
    static CNode* NonEmpty(CNode* pNode) {
        if (pNode == nullptr)
            AfxThrowInvalidArgException();
        return pNode;
    }
    void Unlink(CNode* pNode);

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = reinterpret_cast<CNode*>(position);
    if (pOld == nullptr)
        pOld = m_pNodeHead;
    // The node is complete before any link changes, so if allocation or TYPE's copy throws, the
    // list is left exactly as it was.
    CNode* pNew = new CNode{nullptr, nullptr, TYPE(newElement)};
    if (pOld == nullptr) { // empty list
        m_pNodeHead = m_pNodeTail = pNew;
    } else {
        // The new node is wired up while pOld->pPrev still names the old predecessor, which both
        // receives the new node and decides whether it becomes the head; pOld->pPrev is
        // overwritten last. InsertAfter mirrors this with pNext.
        pNew->pPrev = pOld->pPrev;
        pNew->pNext = pOld;
        if (pOld->pPrev != nullptr)
            pOld->pPrev->pNext = pNew;
        else
            m_pNodeHead = pNew;
        pOld->pPrev = pNew;
    }
    ++m_nCount;
    return ToPosition(pNew);
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* pOld = reinterpret_cast<CNode*>(position);
    if (pOld == nullptr)
        pOld = m_pNodeTail;
    CNode* pNew = new CNode{nullptr, nullptr, TYPE(newElement)};
    if (pOld == nullptr) {
        m_pNodeHead = m_pNodeTail = pNew;
    } else {
        pNew->pNext = pOld->pNext;
        pNew->pPrev = pOld;
        if (pOld->pNext != nullptr)
            pOld->pNext->pPrev = pNew;
        else
            m_pNodeTail = pNew;
        pOld->pNext = pNew;
    }
    ++m_nCount;
    return ToPosition(pNew);
}

// Removing the head makes its successor the head, and removing the tail makes its predecessor the
// tail, so removing the only node leaves both null.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::Unlink(CNode* pNode) {
    if (pNode->pPrev != nullptr)
        pNode->pPrev->pNext = pNode->pNext;
    else
        m_pNodeHead = pNode->pNext;
    if (pNode->pNext != nullptr)
        pNode->pNext->pPrev = pNode->pPrev;
    else
        m_pNodeTail = pNode->pPrev;
    --m_nCount;
    delete pNode;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
    CNode* pNode = NonEmpty(m_pNodeHead);
    TYPE value(std::move(pNode->data));
    Unlink(pNode);
    return value;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
    CNode* pNode = NonEmpty(m_pNodeTail);
    TYPE value(std::move(pNode->data));
    Unlink(pNode);
    return value;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
    Unlink(FromPosition(position));
}

// Each next pointer is saved before its node is deleted; head, tail and count are then reset so
// the list can be reused.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAll() {
    CNode* pNode = m_pNodeHead;
    while (pNode != nullptr) {
        CNode* pNext = pNode->pNext;
        delete pNode;
        pNode = pNext;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList) {
    if (pNewList == nullptr)
        AfxThrowInvalidArgException();
    // Walking backwards keeps the other list's order; a list added to itself is doubled.
    POSITION pos = pNewList->GetTailPosition();
    // The count taken here bounds the walk when a list is added to itself. For [a,b], AddHead(b)
    // gives [b,a,b]. GetPrev then returns a but moves the position onto the new b, not null, so
    // only nLeft stops the walk after AddHead(a) gives [a,b,a,b].
    INT_PTR nLeft = pNewList->GetCount();
    while (pos != nullptr && nLeft-- > 0)
        AddHead(pNewList->GetPrev(pos));
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList) {
    if (pNewList == nullptr)
        AfxThrowInvalidArgException();
    POSITION pos = pNewList->GetHeadPosition();
    // The same bound applies going forward: [a,b] becomes [a,b,a], then [a,b,a,b] with the
    // position on the new a and not null, where nLeft ends the walk.
    INT_PTR nLeft = pNewList->GetCount();
    while (pos != nullptr && nLeft-- > 0)
        AddTail(pNewList->GetNext(pos));
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
    CNode* pNode = startAfter == nullptr ? m_pNodeHead : reinterpret_cast<CNode*>(startAfter)->pNext;
    for (; pNode != nullptr; pNode = pNode->pNext) {
        // remove_cvref_t turns an ARG_TYPE such as const CString& into CString, so both arguments
        // reach CompareElements as pointers to plain element types.
        if (CompareElements<TYPE, std::remove_cvref_t<ARG_TYPE>>(&pNode->data, &searchValue))
            return ToPosition(pNode);
    }
    return nullptr;
}

template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CNode* pNode = m_pNodeHead;
    // A linear walk: index 2 follows two pNext links to the third node. Indexes outside 0 to count
    // minus one already gave null above.
    while (nIndex-- > 0)
        pNode = pNode->pNext;
    return ToPosition(pNode);
}

// Elements are raw pointers; removing nodes or destroying the list leaves the pointed-to objects
// alone.
class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
  public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
  public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CStringList : public CList<CString, const CString&> {
    DECLARE_SERIAL(CStringList)
  public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

// A list of pointers seen as TYPE by the caller.
template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS {
  public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

    // The non-const accessors view the stored base pointer slot as TYPE&, so assigning through the
    // result writes the element in the list; the const ones return a converted copy.
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    // TYPE converts implicitly to the base list's element type, so it must be a pointer type
    // convertible to it.
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement) {
        return BASE_CLASS::InsertBefore(position, newElement);
    }
    POSITION InsertAfter(POSITION position, TYPE newElement) {
        return BASE_CLASS::InsertAfter(position, newElement);
    }
};
