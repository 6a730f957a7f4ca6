/*
 * Implements an IEnumUnknown over a fixed vector of interface pointers. The constructor takes a
 * reference on each item and the destructor drops them all, so the items stay alive for as long as
 * the enumerator does. Next gives the caller one more reference per item handed out. A cursor
 * index walks the vector, and Reset rewinds it.
 */
#include "platform/com/ole_container.h"

#include "platform/com/guid.h"

const IID IID_IEnumUnknown = {0x00000100, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IOleContainer = {0x0000011B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace corvale::com {

UnknownEnumerator::UnknownEnumerator(std::vector<IUnknown*> items) : m_items(std::move(items)) {
    for (IUnknown* item : m_items)
        item->AddRef();
}

UnknownEnumerator::~UnknownEnumerator() {
    for (IUnknown* item : m_items)
        item->Release();
}

STDMETHODIMP UnknownEnumerator::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IEnumUnknown))
        return E_NOINTERFACE;
    *object = static_cast<IEnumUnknown*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) UnknownEnumerator::AddRef() { return ++m_references; }

STDMETHODIMP_(ULONG) UnknownEnumerator::Release() {
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP UnknownEnumerator::Next(ULONG count, IUnknown** items, ULONG* fetched) {
    if (!items)
        return E_POINTER;
    // A single item may be asked for without a count pointer; for more than one, the caller must
    // be told how many came back.
    if (count > 1 && !fetched)
        return E_INVALIDARG;
    ULONG given = 0;
    while (given < count && m_next < m_items.size()) {
        items[given] = m_items[m_next++];
        items[given]->AddRef();
        ++given;
    }
    if (fetched)
        *fetched = given;
    // Asking for 3 with 2 left hands out both, sets fetched to 2 and returns S_FALSE.
    return given == count ? S_OK : S_FALSE;
}

STDMETHODIMP UnknownEnumerator::Skip(ULONG count) {
    // m_next never passes the size, so left cannot wrap; a skip past the end parks the cursor at
    // the end and reports S_FALSE.
    std::size_t left = m_items.size() - m_next;
    m_next += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
}

STDMETHODIMP UnknownEnumerator::Reset() {
    m_next = 0;
    return S_OK;
}

STDMETHODIMP UnknownEnumerator::Clone(IEnumUnknown** copy) {
    if (!copy)
        return E_POINTER;
    // The new enumerator takes its own reference on every item and starts with one reference,
    // which passes to the caller; it shares only the position, not the cursor.
    auto* clone = new UnknownEnumerator(m_items);
    clone->m_next = m_next;
    *copy = clone;
    return S_OK;
}

}  // namespace corvale::com
