/*
 * Wraps an image list handle in CImageList, with one thread-local handle map linking each handle
 * to the wrapper that owns it. Attach records the object as the handle's permanent owner and
 * Detach removes it; every Create and Read goes through Attach, and DeleteImageList destroys only
 * the handle that Detach hands back. FromHandle on a handle nobody owns gets a temporary
 * CImageList from the map, whose forget step nulls the handle so that deleting it in DeleteTempMap
 * does not destroy the list. Write and Read move the list to and from an archive as bytes produced
 * and parsed by the gdi helpers.
 */
#include "platform/mfc/image_list.h"

#include <algorithm>
#include <vector>

#include "platform/core/archive.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/handle_map.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

CHandleMap<HIMAGELIST, CImageList>& ImageListMap() {
    // Being thread_local, each thread has its own map, so a wrapper attached on one thread is not
    // found from another.
    thread_local CHandleMap<HIMAGELIST, CImageList> map(
        [](HIMAGELIST h) {
            // The handle is set directly rather than through Attach, so the temporary object is
            // never entered as a permanent owner.
            auto* pList = new CImageList;
            pList->m_hImageList = h;
            return pList;
        },
        [](CImageList* pList) { pList->m_hImageList = nullptr; });
    return map;
}

HBITMAP BitmapOf(CBitmap* pBitmap) { return pBitmap ? static_cast<HBITMAP>(pBitmap->m_hObject) : nullptr; }

}  // namespace

CImageList::CImageList() : m_hImageList(nullptr) {}
CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST hImageList) { return ImageListMap().FromHandle(hImageList); }
// Looks only among owners and returns null for an unowned handle instead of making a temporary.
CImageList* CImageList::FromHandlePermanent(HIMAGELIST hImageList) { return ImageListMap().LookupPermanent(hImageList); }
void CImageList::DeleteTempMap() { ImageListMap().DeleteTemp(); }

BOOL CImageList::Attach(HIMAGELIST hImageList) {
    // A null handle is refused with the object unchanged, so a Create whose underlying call fails
    // returns FALSE.
    if (!hImageList)
        return FALSE;
    m_hImageList = hImageList;
    ImageListMap().SetPermanent(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST h = m_hImageList;
    // RemoveHandle erases only entries that map to this object, so another wrapper of the same
    // handle keeps its entry.
    if (h)
        ImageListMap().RemoveHandle(h, this);
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}
BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask) {
    return Attach(ImageList_LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask));
}
// pImageList is dereferenced, so it must not be null.
BOOL CImageList::Create(CImageList* pImageList) { return Attach(ImageList_Duplicate(pImageList->m_hImageList)); }
BOOL CImageList::DeleteImageList() {
    if (!m_hImageList)
        return FALSE;
    // Detach first takes the object out of the map, then the handle is destroyed; an empty object
    // returns FALSE.
    return ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
BOOL CImageList::SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const {
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}
COLORREF CImageList::SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) { return ImageList_Add(m_hImageList, BitmapOf(pbmImage), BitmapOf(pbmMask)); }
int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) { return ImageList_AddMasked(m_hImageList, BitmapOf(pbmImage), crMask); }
int CImageList::Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
    return ImageList_Replace(m_hImageList, nImage, BitmapOf(pbmImage), BitmapOf(pbmMask));
}
int CImageList::Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
HICON CImageList::ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, 0); }
// pDC is dereferenced and must not be null.
BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}
BOOL CImageList::DrawEx(CDC* pDC, int nImage, POINT pt, SIZE sz, COLORREF clrBk, COLORREF clrFg, UINT nStyle) {
    return ImageList_DrawEx(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, sz.cx, sz.cy, clrBk, clrFg, nStyle);
}

BOOL CImageList::Write(CArchive* pArchive) {
    // Fails without writing when the archive is missing or loading, or when no list is held.
    if (pArchive == nullptr || m_hImageList == nullptr || !pArchive->IsStoring())
        return FALSE;
    const std::vector<std::uint8_t> bytes = corvale::gdi::ImageListToBytes(m_hImageList);
    // An empty serialization counts as failure, and nothing is written.
    if (bytes.empty())
        return FALSE;
    pArchive->Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return TRUE;
}

BOOL CImageList::Read(CArchive* pArchive) {
    // The current list is destroyed first, so even a failed read leaves the object empty.
    DeleteImageList();
    if (pArchive == nullptr || pArchive->IsStoring())
        return FALSE;
    std::vector<std::uint8_t> bytes(corvale::gdi::kImageListHeaderBytes);
    // A short read of the fixed header fails at once.
    if (pArchive->Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
        return FALSE;
    std::size_t perImage = 0;
    std::uint32_t count = 0;
    // The header gives the bytes per image and the image count; for example, 100000 bytes per
    // image is read as pieces of 65536 and 34464.
    if (!corvale::gdi::ImageListStreamShape(bytes.data(), &perImage, &count))
        return FALSE;
    // The images are read as they come, in bounded pieces: a count that claims more than
    // the archive holds ends at its last byte, not in one allocation of the claim.
    constexpr std::size_t kPiece = 64 * 1024;
    for (std::uint32_t n = 0; n < count; ++n) {
        for (std::size_t left = perImage; left > 0;) {
            const std::size_t piece = std::min(left, kPiece);
            const std::size_t at = bytes.size();
            bytes.resize(at + piece);
            if (pArchive->Read(bytes.data() + at, static_cast<UINT>(piece)) != piece)
                return FALSE;
            left -= piece;
        }
    }
    // The whole buffer, header included, is handed to the parser.
    HIMAGELIST hList = corvale::gdi::ImageListFromBytes(bytes.data(), bytes.size());
    if (hList == nullptr)
        return FALSE;
    return Attach(hList);
}
