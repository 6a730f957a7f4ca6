// Data objects: data offered in several formats, read by format through IDataObject.
// MemoryDataObject holds its data in global memory blocks, one per format; the OLE
// clipboard and the drag loop pass such objects between the parts of the program.
#pragma once

#include <atomic>
#include <vector>

#include "platform/com/unknown.h"

typedef WORD CLIPFORMAT;
typedef HANDLE HMETAFILEPICT;
typedef void DVTARGETDEVICE;
interface IStream;
interface IStorage;
interface IAdviseSink;
interface IEnumSTATDATA;

#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64

#define DVASPECT_CONTENT 1
#define DVASPECT_THUMBNAIL 2
#define DVASPECT_ICON 4
#define DVASPECT_DOCPRINT 8

#define DATADIR_GET 1
#define DATADIR_SET 2

#define DV_E_FORMATETC ((HRESULT)0x80040064L)
#define DV_E_LINDEX ((HRESULT)0x80040068L)
#define DV_E_TYMED ((HRESULT)0x80040069L)
#define DV_E_DVASPECT ((HRESULT)0x8004006BL)
#define OLE_E_ADVISENOTSUPPORTED ((HRESULT)0x80040003L)
#define DATA_S_SAMEFORMATETC ((HRESULT)0x00040130L)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)

typedef struct tagFORMATETC {
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
} FORMATETC, *LPFORMATETC;

typedef struct tagSTGMEDIUM {
    DWORD tymed;
    union {
        HBITMAP hBitmap;
        HMETAFILEPICT hMetaFilePict;
        HENHMETAFILE hEnhMetaFile;
        HGLOBAL hGlobal;
        LPOLESTR lpszFileName;
        IStream* pstm;
        IStorage* pstg;
    };
    IUnknown* pUnkForRelease;
} STGMEDIUM, *LPSTGMEDIUM;

// {0000010E-0000-0000-C000-000000000046}
extern const IID IID_IDataObject;
// {00000103-0000-0000-C000-000000000046}
extern const IID IID_IEnumFORMATETC;

interface IEnumFORMATETC : public IUnknown {
    STDMETHOD(Next)(ULONG count, FORMATETC* formats, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumFORMATETC** clone) PURE;

protected:
    ~IEnumFORMATETC() = default;
};

interface IDataObject : public IUnknown {
    STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) PURE;
    STDMETHOD(GetDataHere)(FORMATETC* format, STGMEDIUM* medium) PURE;
    STDMETHOD(QueryGetData)(FORMATETC* format) PURE;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* in, FORMATETC* out) PURE;
    STDMETHOD(SetData)(FORMATETC* format, STGMEDIUM* medium, BOOL release) PURE;
    STDMETHOD(EnumFormatEtc)(DWORD direction, IEnumFORMATETC** enumerator) PURE;
    STDMETHOD(DAdvise)(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) PURE;
    STDMETHOD(DUnadvise)(DWORD connection) PURE;
    STDMETHOD(EnumDAdvise)(IEnumSTATDATA** enumerator) PURE;

protected:
    ~IDataObject() = default;
};
typedef IDataObject* LPDATAOBJECT;

// Frees what a medium holds: a global block with GlobalFree, or releases the object
// named in pUnkForRelease instead.
void ReleaseStgMedium(LPSTGMEDIUM medium);

namespace corvale::com {

// A data object over global memory blocks. GetData hands out a copy of the block that
// the caller frees; SetData takes the caller's block when `release` is TRUE and a
// copy otherwise. Created with new and one reference.
class MemoryDataObject : public IDataObject {
public:
    MemoryDataObject() = default;
    MemoryDataObject(const MemoryDataObject&) = delete;
    MemoryDataObject& operator=(const MemoryDataObject&) = delete;

    // Stores a copy of `size` bytes under `format` (replacing what was there).
    bool SetBytes(CLIPFORMAT format, const void* bytes, SIZE_T size);
    std::vector<CLIPFORMAT> Formats() const;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP QueryGetData(FORMATETC* format) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) override;
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    STDMETHODIMP DUnadvise(DWORD connection) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** enumerator) override;

protected:
    virtual ~MemoryDataObject();

private:
    struct Entry {
        CLIPFORMAT format;
        HGLOBAL block;
    };
    HRESULT Check(const FORMATETC* format, const Entry** entry) const;

    std::vector<Entry> m_entries;
    std::atomic<ULONG> m_references{1};
};

// An enumerator over a fixed list of formats.
HRESULT CreateFormatEnumerator(const std::vector<FORMATETC>& formats, IEnumFORMATETC** enumerator);

}  // namespace corvale::com
