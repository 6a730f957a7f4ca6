/*
 * Provides data held in global memory. MemoryDataObject keeps one HGLOBAL block per clipboard
 * format and answers IDataObject by copying blocks in and out. FormatEnumerator lists formats from
 * its own snapshot. Every accepted or returned medium is TYMED_HGLOBAL with content aspect and
 * lindex -1, and Check applies these rules for GetData, GetDataHere and QueryGetData. The object
 * owns each stored block and frees it when the block is replaced or the object is destroyed. Every
 * block it returns belongs to the caller, who frees it with ReleaseStgMedium.
 */
#include "platform/com/data_object.h"

#include <cstring>

#include "platform/com/guid.h"
#include "platform/core/global_memory.h"

const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

void ReleaseStgMedium(LPSTGMEDIUM medium) {
    if (!medium) return;
    // A medium with an owner object is handed back to that owner rather than freed here; only
    // HGLOBAL blocks are freed directly. The medium is zeroed last, so a second call finds nothing
    // to release.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
        GlobalFree(medium->hGlobal);
    }
    std::memset(medium, 0, sizeof(*medium));
}

namespace corvale::com {
namespace {

HGLOBAL CopyBlock(HGLOBAL source) {
    // The copy takes the source's whole allocated size, which may exceed the bytes actually
    // written into it.
    SIZE_T size = GlobalSize(source);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy) return nullptr;
    const void* from = GlobalLock(source);
    void* to = GlobalLock(copy);
    // A failed lock undoes any lock already taken and frees the copy, so the caller gets NULL and
    // nothing is left allocated.
    if (!from || !to) {
        if (from) GlobalUnlock(source);
        if (to) GlobalUnlock(copy);
        GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(source);
    return copy;
}

class FormatEnumerator final : public IEnumFORMATETC {
public:
    explicit FormatEnumerator(std::vector<FORMATETC> formats, size_t position = 0)
        : m_formats(std::move(formats)), m_position(position) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumFORMATETC)) {
            *object = static_cast<IEnumFORMATETC*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    STDMETHODIMP Next(ULONG count, FORMATETC* formats, ULONG* fetched) override {
        // Only a single-item request may omit fetched. Example: with three formats and position 2,
        // Next(2, ...) copies one format, sets fetched to 1 and answers S_FALSE.
        if (!formats || (count > 1 && !fetched)) return E_INVALIDARG;
        ULONG given = 0;
        while (given < count && m_position < m_formats.size()) formats[given++] = m_formats[m_position++];
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        // Skip clamps at the end: with one format left, Skip(3) moves past it and answers S_FALSE.
        size_t left = m_formats.size() - m_position;
        m_position += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        m_position = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumFORMATETC** clone) override {
        if (!clone) return E_POINTER;
        *clone = new FormatEnumerator(m_formats, m_position);
        return S_OK;
    }

private:
    // The destructor is private, so the object can be freed only through Release.
    ~FormatEnumerator() = default;
    std::vector<FORMATETC> m_formats;
    size_t m_position;
    // The count starts at 1, so the pointer returned by CreateFormatEnumerator or Clone carries
    // the first reference.
    std::atomic<ULONG> m_references{1};
};

}  // namespace

// The enumerator keeps its own copy of the formats, so later changes to the source list do not
// reach it.
HRESULT CreateFormatEnumerator(const std::vector<FORMATETC>& formats, IEnumFORMATETC** enumerator) {
    if (!enumerator) return E_POINTER;
    *enumerator = new FormatEnumerator(formats);
    return S_OK;
}

MemoryDataObject::~MemoryDataObject() {
    for (Entry& entry : m_entries) GlobalFree(entry.block);
}

// The block goes to SetData with release TRUE, so the object takes it over; it is freed here only
// if SetData fails. With size 0 nothing is locked or copied, so bytes may be NULL.
bool MemoryDataObject::SetBytes(CLIPFORMAT format, const void* bytes, SIZE_T size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return false;
    if (size > 0) {
        void* to = GlobalLock(block);
        std::memcpy(to, bytes, size);
        GlobalUnlock(block);
    }
    FORMATETC etc = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    if (FAILED(SetData(&etc, &medium, TRUE))) {
        GlobalFree(block);
        return false;
    }
    return true;
}

// Formats are listed in the order first stored; replacing a format keeps its place.
std::vector<CLIPFORMAT> MemoryDataObject::Formats() const {
    std::vector<CLIPFORMAT> formats;
    for (const Entry& entry : m_entries) formats.push_back(entry.format);
    return formats;
}

STDMETHODIMP MemoryDataObject::QueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) MemoryDataObject::AddRef() { return ++m_references; }

STDMETHODIMP_(ULONG) MemoryDataObject::Release() {
    ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

// Aspect and lindex are checked before the format is looked up. DV_E_TYMED means the format is
// stored but the request does not accept HGLOBAL; DV_E_FORMATETC means the format is not stored.
HRESULT MemoryDataObject::Check(const FORMATETC* format, const Entry** found) const {
    if (!format) return E_INVALIDARG;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (format->lindex != -1) return DV_E_LINDEX;
    for (const Entry& entry : m_entries) {
        if (entry.format != format->cfFormat) continue;
        if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
        if (found) *found = &entry;
        return S_OK;
    }
    return DV_E_FORMATETC;
}

STDMETHODIMP MemoryDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!medium) return E_INVALIDARG;
    const Entry* entry = nullptr;
    HRESULT hr = Check(format, &entry);
    if (FAILED(hr)) return hr;
    // The caller receives its own copy with no owner object, so ReleaseStgMedium frees that block.
    HGLOBAL copy = CopyBlock(entry->block);
    if (!copy) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

STDMETHODIMP MemoryDataObject::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
    if (!medium || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) return DV_E_TYMED;
    const Entry* entry = nullptr;
    HRESULT hr = Check(format, &entry);
    if (FAILED(hr)) return hr;
    SIZE_T size = GlobalSize(entry->block);
    // The caller's block may be larger than the stored one. Only the first size bytes are written,
    // and the rest is left as it was.
    if (GlobalSize(medium->hGlobal) < size) return STG_E_MEDIUMFULL;
    void* to = GlobalLock(medium->hGlobal);
    const void* from = GlobalLock(entry->block);
    std::memcpy(to, from, size);
    GlobalUnlock(entry->block);
    GlobalUnlock(medium->hGlobal);
    return S_OK;
}

STDMETHODIMP MemoryDataObject::QueryGetData(FORMATETC* format) { return Check(format, nullptr); }

STDMETHODIMP MemoryDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (!out) return E_INVALIDARG;
    // Only ptd is set; the answer tells the caller the format it gave can be used as it is.
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

STDMETHODIMP MemoryDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
    if (!format || !medium) return E_INVALIDARG;
    if (medium->tymed != TYMED_HGLOBAL || !(format->tymed & TYMED_HGLOBAL) || !medium->hGlobal) return DV_E_TYMED;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    HGLOBAL block = medium->hGlobal;
    // There are three ownership cases. Without release, the caller keeps its block and a copy is
    // stored. With release and no owner object, the block itself is stored and now belongs to this
    // object. With release and an owner object, a copy is stored and the owner is released.
    if (!release) {
        block = CopyBlock(medium->hGlobal);
        if (!block) return E_OUTOFMEMORY;
    } else if (medium->pUnkForRelease) {
        // The block belongs to another object: keep a copy and let that object go.
        block = CopyBlock(medium->hGlobal);
        if (!block) return E_OUTOFMEMORY;
        medium->pUnkForRelease->Release();
    }
    // A format that is already stored has its old block freed and replaced, so each format has at
    // most one entry.
    for (Entry& entry : m_entries) {
        if (entry.format == format->cfFormat) {
            GlobalFree(entry.block);
            entry.block = block;
            return S_OK;
        }
    }
    m_entries.push_back({format->cfFormat, block});
    return S_OK;
}

STDMETHODIMP MemoryDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) {
    if (!enumerator) return E_POINTER;
    *enumerator = nullptr;
    // Only the formats the object can give are listed; asking for the formats it accepts answers
    // E_NOTIMPL.
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const Entry& entry : m_entries) formats.push_back({entry.format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
    return CreateFormatEnumerator(formats, enumerator);
}

// Change notification is not offered: all three advise methods answer OLE_E_ADVISENOTSUPPORTED.
STDMETHODIMP MemoryDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP MemoryDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
STDMETHODIMP MemoryDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

}  // namespace corvale::com
