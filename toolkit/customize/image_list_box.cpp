/*
 * Shows each image of its own image list as one text-less cell of a fixed owner-drawn,
 * multi-column list box, where the item data of each item holds the index of its image. The window
 * style is forced in both ways the box can come to exist: created through PreCreateWindow and
 * OnCreate, or subclassed from an existing control through PreSubclassWindow. Image and item stay
 * paired: every Add and Set method adds items through AddItem, and WindowProc shrinks the image
 * list whenever the list box deletes or resets its items. DrawItem, OnEraseBkgnd and CtlColor
 * paint the cells and the space around them in the background and highlight colours.
 */
#include "toolkit/customize/image_list_box.h"

#include "shellapi.h"
#include "toolkit/edits/owner_draw_notify.h"

IMPLEMENT_DYNAMIC(COXImageListBox, CListBox)

BEGIN_MESSAGE_MAP(COXImageListBox, CListBox)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

COXImageListBox::COXImageListBox(int cx, int cy, UINT nFlags)
    : m_cx(cx), m_cy(cy), m_clrBackground(::GetSysColor(COLOR_WINDOW)), m_clrHighlight(::GetSysColor(COLOR_HIGHLIGHT)) {
    m_imageList.Create(cx, cy, nFlags, 0, 0);
}

COXImageListBox::~COXImageListBox() = default;

DWORD COXImageListBox::ForcedStyle(DWORD dwStyle) {
    // Variable heights and multiple selection are cleared and fixed owner-draw with columns is
    // set, so a style with LBS_OWNERDRAWVARIABLE comes out with LBS_OWNERDRAWFIXED instead.
    return (dwStyle & ~static_cast<DWORD>(LBS_OWNERDRAWVARIABLE | LBS_MULTIPLESEL)) |
           LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN;
}

BOOL COXImageListBox::PreCreateWindow(CREATESTRUCT& cs) {
    // A created window is set up from WM_CREATE, not from the subclassing before it.
    m_bCreating = TRUE;
    cs.style = ForcedStyle(cs.style);
    return CListBox::PreCreateWindow(cs);
}

void COXImageListBox::PreSubclassWindow() {
    // Only a control subclassed from a dialog arrives here without PreCreateWindow having run, so
    // its style and cell size are fixed here; a created window waits for OnCreate.
    if (!m_bCreating) {
        const DWORD dwStyle = GetStyle();
        ModifyStyle(dwStyle, ForcedStyle(dwStyle));
        UpdateCellSize();
    }
    CListBox::PreSubclassWindow();
}

int COXImageListBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    m_bCreating = FALSE;
    if (CListBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Sizing the cells needs the window handle, which exists only from WM_CREATE on.
    return UpdateCellSize() ? 0 : -1;
}

void COXImageListBox::OnDestroy() {
    // Sent through WindowProc, so the image list is emptied along with the items.
    SendMessage(LB_RESETCONTENT);
    CListBox::OnDestroy();
}

BOOL COXImageListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Reflected messages go to DispatchOwnerDrawNotify first; the base class sees only those it
    // does not handle.
    return DispatchOwnerDrawNotify(this, message, lParam, pResult) ||
           CListBox::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT COXImageListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class runs first, so the image list changes only when the list box really deleted
    // or reset.
    const LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
    if (message == LB_DELETESTRING && lResult != LB_ERR) {
        // The items after the deleted one show the images that moved up with them.
        const int nDeleted = static_cast<int>(wParam);
        // Deleting item 2 of 5 removes image 2, and the items now at 2 and 3 go from data 3 and 4
        // to 2 and 3.
        m_imageList.Remove(nDeleted);
        for (int i = nDeleted; i < GetCount(); ++i)
            SetItemData(i, GetItemData(i) - 1);
    } else if (message == LB_RESETCONTENT) {
        m_imageList.SetImageCount(0);
    }
    return lResult;
}

void COXImageListBox::SetBackgroundColor(COLORREF clrBackground, BOOL bRedraw) {
    m_clrBackground = clrBackground;
    // The brush is deleted so that the next CtlColor makes one in the new colour.
    m_brushBackground.DeleteObject();
    if (bRedraw && ::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL COXImageListBox::UpdateCellSize() {
    // Without images the size given to the constructor is used; otherwise the size of the first
    // image.
    int cx = m_cx, cy = m_cy;
    IMAGEINFO info{};
    if (m_imageList.GetSafeHandle() != nullptr && m_imageList.GetImageCount() > 0 &&
        m_imageList.GetImageInfo(0, &info)) {
        cx = info.rcImage.right - info.rcImage.left;
        cy = info.rcImage.bottom - info.rcImage.top;
    }
    if (m_hWnd != nullptr) {
        // Cells are a quarter larger than the image in each direction, e.g. 32 by 32 images give
        // 40-pixel rows and columns.
        SetItemHeight(0, static_cast<UINT>(cy + cy / 4));
        SendMessage(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cx + cx / 4));
    }
    // The result is TRUE in every case, so OnCreate never fails on it.
    return TRUE;
}

int COXImageListBox::AddItem(int nImage) {
    // AddString returns a negative value when it fails, and then no item data is set.
    const int nItem = AddString("");
    if (nItem >= 0)
        SetItemData(nItem, static_cast<DWORD_PTR>(nImage));
    return nItem;
}

int COXImageListBox::SetImageList(CImageList* pImageList) {
    // The box is emptied before the checks, so a rejected list still leaves it empty with a result
    // of 0.
    ResetContent();
    if (pImageList == nullptr || pImageList->GetSafeHandle() == nullptr || pImageList->GetImageCount() == 0)
        return 0;
    m_imageList.DeleteImageList();
    m_imageList.Create(pImageList);
    // The cells take the size of the new images before any item is added.
    UpdateCellSize();
    const int nCount = m_imageList.GetImageCount();
    for (int i = 0; i < nCount; ++i)
        AddItem(i);
    return nCount;
}

int COXImageListBox::AddImageList(CImageList* pImageList) {
    // Appending needs images already present, and images of the same size, so that every cell
    // keeps one size.
    if (pImageList == nullptr || pImageList->GetSafeHandle() == nullptr || pImageList->GetImageCount() == 0 ||
        m_imageList.GetImageCount() == 0)
        return -1;
    IMAGEINFO own{}, other{};
    m_imageList.GetImageInfo(0, &own);
    pImageList->GetImageInfo(0, &other);
    if (CRect(own.rcImage).Size() != CRect(other.rcImage).Size())
        return -1;
    const int nFirst = GetCount();
    for (int i = 0; i < pImageList->GetImageCount(); ++i) {
        // Each image is copied through an icon appended to the own list, and the temporary icon is
        // destroyed once copied.
        HICON hIcon = ::ImageList_GetIcon(pImageList->GetSafeHandle(), i, 0);
        const int nImage = ::ImageList_ReplaceIcon(m_imageList.GetSafeHandle(), -1, hIcon);
        ::DestroyIcon(hIcon);
        if (nImage >= 0)
            AddItem(nImage);
    }
    // The index of the first new item, which is the count before the loop.
    return nFirst;
}

int COXImageListBox::AddImage(CBitmap* pBitmap, CBitmap* pMask) {
    const int nImage = m_imageList.Add(pBitmap, pMask);
    // A negative value from Add is passed back; otherwise the index of the new item.
    return nImage < 0 ? nImage : AddItem(GetCount());
}

int COXImageListBox::AddImage(CBitmap* pBitmap, COLORREF crMask) {
    const int nImage = m_imageList.Add(pBitmap, crMask);
    return nImage < 0 ? nImage : AddItem(GetCount());
}

int COXImageListBox::AddIcon(HICON hIcon) {
    const int nImage = m_imageList.Add(hIcon);
    return nImage < 0 ? nImage : AddItem(GetCount());
}

BOOL COXImageListBox::ReplaceImage(int nIndex, CBitmap* pBitmap, CBitmap* pMask) {
    // Valid indices are item indices, checked against GetCount.
    return IsValidIndex(nIndex) && m_imageList.Replace(nIndex, pBitmap, pMask);
}

BOOL COXImageListBox::ReplaceIcon(int nIndex, HICON hIcon) {
    return IsValidIndex(nIndex) && m_imageList.Replace(nIndex, hIcon) >= 0;
}

BOOL COXImageListBox::GetImageInfo(int nIndex, IMAGEINFO* pImageInfo) const {
    return IsValidIndex(nIndex) && m_imageList.GetImageInfo(nIndex, pImageInfo);
}

HICON COXImageListBox::GetIcon(int nIndex) const {
    return IsValidIndex(nIndex) ? ::ImageList_GetIcon(m_imageList.GetSafeHandle(), nIndex, 0) : nullptr;
}

HICON COXImageListBox::GetSelectedIcon() const {
    const int nSelected = GetCurSel();
    return nSelected == LB_ERR ? nullptr : GetIcon(nSelected);
}

BOOL COXImageListBox::LoadIconsFromFile(LPCTSTR lpszFileName, BOOL bSmallIcons) {
    CWaitCursor wait;
    CString sFileName;
    // A null name means the running program's own file.
    if (lpszFileName != nullptr) {
        CFileStatus status;
        if (!CFile::GetStatus(lpszFileName, status))
            return FALSE;
        sFileName = lpszFileName;
    } else {
        ::GetModuleFileNameA(nullptr, sFileName.GetBuffer(MAX_PATH), MAX_PATH);
        sFileName.ReleaseBuffer();
    }
    const int cx = ::GetSystemMetrics(bSmallIcons ? SM_CXSMICON : SM_CXICON);
    const int cy = ::GetSystemMetrics(bSmallIcons ? SM_CYSMICON : SM_CYICON);
    CImageList temporary;
    if (!temporary.Create(cx, cy, ILC_COLOR24 | ILC_MASK, 0, 0))
        return FALSE;
    // An index of -1 asks ExtractIconEx for the number of icons in the file.
    const UINT nIcons = ::ExtractIconExA(sFileName, -1, nullptr, nullptr, 0);
    if (nIcons == 0)
        return TRUE;
    UINT nExtracted = 0;
    for (UINT i = 0; i < nIcons; ++i) {
        HICON hIcon = nullptr;
        // Only the large or only the small version is asked for, and icons that fail to extract
        // are skipped.
        if (::ExtractIconExA(sFileName, static_cast<int>(i), bSmallIcons ? nullptr : &hIcon,
                             bSmallIcons ? &hIcon : nullptr, 1) == 0 ||
            hIcon == nullptr)
            continue;
        temporary.Add(hIcon);
        ::DestroyIcon(hIcon);
        ++nExtracted;
    }
    // Success needs at least one icon and every extracted icon in the box; 3 extracted and 3
    // listed gives TRUE.
    return SetImageList(&temporary) == static_cast<int>(nExtracted) && nExtracted > 0;
}

void COXImageListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // Nothing is drawn with an empty image list or an item number outside the list.
    if (m_imageList.GetImageCount() == 0 || static_cast<int>(lpDIS->itemID) < 0 ||
        static_cast<int>(lpDIS->itemID) >= GetCount())
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect rectItem(lpDIS->rcItem);
    CRect rectCell = rectItem;
    // The image sits inset by a tenth of the cell: a 40 by 40 cell puts it 4 pixels from the top
    // left corner.
    rectCell.DeflateRect(rectItem.Width() / 10, rectItem.Height() / 10);
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const COLORREF clrFill = bSelected ? GetHighlightColor() : m_clrBackground;
    const BOOL bDrawImage = (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    if (bDrawImage) {
        pDC->FillSolidRect(rectItem, clrFill);
    } else if ((lpDIS->itemAction & ODA_FOCUS) && !(lpDIS->itemState & ODS_FOCUS)) {
        CBrush brush(clrFill);
        pDC->FrameRect(rectItem, &brush);
    }
    // A deselected item has the background erased within its own rectangle only, with the clip
    // undone afterwards.
    if ((lpDIS->itemAction & ODA_SELECT) && !bSelected) {
        const int nSaved = pDC->SaveDC();
        pDC->IntersectClipRect(rectItem);
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(lpDIS->hDC));
        pDC->RestoreDC(nSaved);
    }
    if (bDrawImage)
        m_imageList.Draw(pDC, static_cast<int>(lpDIS->itemID), rectCell.TopLeft(), ILD_TRANSPARENT);
}

HBRUSH COXImageListBox::CtlColor(CDC*, UINT) {
    // The brush is made on first use and again after SetBackgroundColor deletes it.
    if (!m_brushBackground.GetSafeHandle())
        m_brushBackground.CreateSolidBrush(m_clrBackground);
    return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
}

BOOL COXImageListBox::OnEraseBkgnd(CDC* pDC) {
    CRect rectClient;
    GetClientRect(rectClient);
    const int nCount = GetCount();
    // With no items the whole client area is background.
    if (nCount == 0) {
        pDC->FillSolidRect(rectClient, m_clrBackground);
        return TRUE;
    }
    CRect rectLast;
    // Items paint themselves in DrawItem, so only the area past the last item is filled here.
    GetItemRect(nCount - 1, rectLast);
    // Below the last item across the whole width, and right of the last item's column.
    pDC->FillSolidRect(CRect(rectClient.left, rectLast.bottom, rectClient.right, rectClient.bottom), m_clrBackground);
    pDC->FillSolidRect(CRect(rectLast.right, rectClient.top, rectClient.right, rectClient.bottom), m_clrBackground);
    return TRUE;
}
