/*
 * Implements the tree node. Items form a tree through parent, first-child and doubly linked
 * sibling pointers, and each item owns its text, its sub-items for columns 1 and up, and its font.
 * Column 0 accessors read the item's own fields and dwStateEx flags, while other columns look up
 * the matching sub-item. Most setters return FALSE for a column without a sub-item, but SetSubItem
 * and SetSubItemText create it. Ordering code only relinks pointers, and Expand changes the
 * expanded state and then keeps the owning tree control's rows in step: rows follow the pre-order
 * of items on screen, so a child's rows go right after its parent's and are removed as one block.
 */
#include "toolkit/views/tree_item.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolkit/views/tree_ctrl.h"

namespace {

// Deep-copies item text into a new array that FreeText deletes; the callback marker and null pass
// through unchanged because neither is an owned string.
LPTSTR CopyText(LPCTSTR text) {
    if (text == LPSTR_TEXTCALLBACK)
        return LPSTR_TEXTCALLBACK;
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    auto* copy = new TCHAR[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

// Copies every field, but rebuilds the font from its LOGFONT so each sub-item owns a separate GDI
// object, and deleting one copy's font leaves the other's valid.
COXTreeSubItem& COXTreeSubItem::operator=(const COXTreeSubItem& other) {
    if (this == &other)
        return *this;
    sItem = other.sItem;
    nCol = other.nCol;
    uFlags = other.uFlags;
    nImage = other.nImage;
    nEllipsisFormat = other.nEllipsisFormat;
    uEditMode = other.uEditMode;
    clr = other.clr;
    clrBack = other.clrBack;
    // Dropped first so that a source without a font leaves this sub-item without one too.
    m_font.DeleteObject();
    if (other.m_font.GetSafeHandle()) {
        LOGFONT lf{};
        if (::GetObject(other.m_font.GetSafeHandle(), sizeof lf, &lf))
            m_font.CreateFontIndirect(&lf);
    }
    saTextEx.Copy(other.saTextEx);
    return *this;
}

// The handle is the item's own address, so the root needs nothing but TVIF_HANDLE to be addressed.
COXTreeItem::COXTreeItem() {
    m_tvi.mask = TVIF_HANDLE;
    m_tvi.hItem = Handle();
}

COXTreeItem::COXTreeItem(LPCTSTR lpszText) {
    m_tvi.mask = TVIF_TEXT | TVIF_HANDLE;
    m_tvi.hItem = Handle();
    m_tvi.pszText = CopyText(lpszText);
    // -1 means no image, for both the normal and the selected state.
    m_tvi.iImage = -1;
    m_tvi.iSelectedImage = -1;
}

// The order matters: Unlink detaches this item first so the parent and siblings keep no pointer to
// freed memory, DeleteChildren then destroys the whole subtree, and the owned text and sub-items
// go last.
COXTreeItem::~COXTreeItem() {
    Unlink();
    DeleteChildren();
    FreeText();
    FreeSubItems();
}

// The callback marker is not an allocation, so only real strings are deleted; the pointer is
// nulled either way.
void COXTreeItem::FreeText() {
    if (m_tvi.pszText != LPSTR_TEXTCALLBACK)
        delete[] m_tvi.pszText;
    m_tvi.pszText = nullptr;
}

void COXTreeItem::FreeSubItems() {
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
        delete m_Items[i];
    m_Items.RemoveAll();
}

// FreeText runs before m_tvi is overwritten, since the overwrite would lose the old pointer. Links
// are copied as they stand, so the target points at the source's neighbours until its caller
// relinks it, as CopySubtree does.
COXTreeItem& COXTreeItem::operator=(const COXTreeItem& other) {
    if (this == &other)
        return *this;
    CopyFont(m_font, const_cast<CFont*>(&other.m_font));
    m_clr = other.m_clr;
    m_clrBack = other.m_clrBack;
    FreeText();
    m_tvi = other.m_tvi;
    // The struct copy brought in the source's handle; hItem must stay this item's own address.
    m_tvi.hItem = Handle();
    m_tvi.pszText = CopyText(other.m_tvi.pszText);
    m_nEllipsisFormat = other.m_nEllipsisFormat;
    dwStateEx = other.dwStateEx;
    m_bExpand = other.m_bExpand;
    m_bExpandedOnce = other.m_bExpandedOnce;
    pxParent = other.pxParent;
    pxNext = other.pxNext;
    pxPrev = other.pxPrev;
    pxFirstChild = other.pxFirstChild;
    FreeSubItems();
    // Sub-items are cloned so the two items never share one or delete it twice.
    for (INT_PTR i = 0; i < other.m_Items.GetSize(); ++i)
        m_Items.Add(new COXTreeSubItem(*other.m_Items[i]));
    m_saTextEx.Copy(other.m_saTextEx);
    m_uEditMode = other.m_uEditMode;
    return *this;
}

// Always clears the target first; returns FALSE and leaves it empty when the source is null, has
// no handle or its LOGFONT cannot be read.
BOOL COXTreeItem::CopyFont(CFont& target, CFont* pSource) {
    target.DeleteObject();
    if (pSource == nullptr || pSource->GetSafeHandle() == nullptr)
        return FALSE;
    LOGFONT lf{};
    if (!::GetObject(pSource->GetSafeHandle(), sizeof lf, &lf))
        return FALSE;
    return target.CreateFontIndirect(&lf);
}

// Counts ancestors, the hidden root included: a child of the root has level 1, its child level 2.
int COXTreeItem::GetLevel() const {
    int level = 0;
    for (const COXTreeItem* p = pxParent; p; p = p->pxParent)
        ++level;
    return level;
}

int COXTreeItem::GetChildrenCount() const {
    int count = 0;
    for (const COXTreeItem* p = pxFirstChild; p; p = p->pxNext)
        ++count;
    return count;
}

// With bAll FALSE, hidden children are skipped.
int COXTreeItem::GetChildCount(BOOL bAll) const {
    int count = 0;
    for (const COXTreeItem* p = pxFirstChild; p; p = p->pxNext)
        if (bAll || !p->IsHidden())
            ++count;
    return count;
}

// TRUE when cChildren announces children, even before any are linked, or when a shown child is
// linked; hidden linked children alone do not count.
BOOL COXTreeItem::ItemHasChildren() const { return m_tvi.cChildren > 0 || GetChildCount(FALSE) > 0; }

COXTreeItem* COXTreeItem::GetLastChild() const {
    COXTreeItem* last = pxFirstChild;
    while (last && last->pxNext)
        last = last->pxNext;
    return last;
}

// Keeps the parent's first-child pointer and both neighbours consistent; the item's own subtree
// stays attached, only its links upward and sideways are cleared.
void COXTreeItem::Unlink() {
    if (pxParent && pxParent->pxFirstChild == this)
        pxParent->pxFirstChild = pxNext;
    if (pxPrev)
        pxPrev->pxNext = pxNext;
    if (pxNext)
        pxNext->pxPrev = pxPrev;
    pxParent = pxNext = pxPrev = nullptr;
}

// Hidden later siblings are skipped, so an item followed only by hidden ones counts as last.
BOOL COXTreeItem::IsLastVisibleSibling() const {
    for (const COXTreeItem* p = pxNext; p; p = p->pxNext)
        if (!p->IsHidden())
            return FALSE;
    return TRUE;
}

void COXTreeItem::SetHidden(BOOL bHide) {
    if (bHide)
        dwStateEx &= ~kShown;
    else
        dwStateEx |= kShown;
}

// This is the only place that sets m_bExpandedOnce outside Expand; collapsing never clears it,
// only TVE_COLLAPSERESET does.
void COXTreeItem::SetExpanded(BOOL bExpand) {
    m_bExpand = bExpand;
    if (bExpand)
        m_bExpandedOnce = TRUE;
}

// TRUE only when neither this item nor any ancestor is hidden and every ancestor, the root
// included, is expanded.
BOOL COXTreeItem::IsVisible() const {
    if (IsHidden())
        return FALSE;
    for (const COXTreeItem* p = pxParent; p; p = p->pxParent)
        if (p->IsHidden() || !p->m_bExpand)
            return FALSE;
    return TRUE;
}

// For an item without a parent, only its hidden flag matters.
BOOL COXTreeItem::OnScreen() const { return pxParent == nullptr ? !IsHidden() : IsVisible(); }

// Unlike IsVisible, hidden flags are ignored here.
BOOL COXTreeItem::HasCollapsedAncestor() const {
    for (const COXTreeItem* p = pxParent; p; p = p->pxParent)
        if (!p->m_bExpand)
            return TRUE;
    return FALSE;
}

// Pre-order successor: the first child, else the next sibling of this item or of the nearest
// ancestor that has one; hidden and collapsed items are not skipped. Example: a last child whose
// parent has a next sibling returns that sibling.
COXTreeItem* COXTreeItem::GetNextInTree() const {
    if (pxFirstChild)
        return pxFirstChild;
    for (const COXTreeItem* p = this; p; p = p->pxParent)
        if (p->pxNext)
            return p->pxNext;
    return nullptr;
}

// Pre-order predecessor: the deepest last descendant of the previous sibling, else the parent,
// which for a top-level item is the root.
COXTreeItem* COXTreeItem::GetPrevInTree() const {
    if (pxPrev) {
        COXTreeItem* last = pxPrev;
        while (last->pxFirstChild)
            last = last->GetLastChild();
        return last;
    }
    return pxParent;
}

void COXTreeItem::SetDisabled(BOOL bDisable) {
    if (bDisable)
        dwStateEx |= kDisabled;
    else
        dwStateEx &= ~kDisabled;
}

// Walks upward only, so an item is never its own descendant.
BOOL COXTreeItem::IsDescendantOf(const COXTreeItem* pAncestor) const {
    for (const COXTreeItem* p = pxParent; p; p = p->pxParent)
        if (p == pAncestor)
            return TRUE;
    return FALSE;
}

// Linear search over the sub-items; null when the column has none.
COXTreeSubItem* COXTreeItem::GetSubItem(int nCol) const {
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
        if (m_Items[i]->nCol == nCol)
            return m_Items[i];
    return nullptr;
}

// Column 0 yields the item's own text, empty for null or callback text; other columns give empty
// text when the sub-item is missing.
CString COXTreeItem::GetSubItemText(int nCol) const {
    if (nCol == 0)
        return m_tvi.pszText && m_tvi.pszText != LPSTR_TEXTCALLBACK ? CString(m_tvi.pszText) : CString();
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub ? sub->sItem : CString();
}

// TVIF_TEXT is added so the text counts as set even on the root, which starts without it.
void COXTreeItem::SetItemText(LPCTSTR lpszText) {
    FreeText();
    m_tvi.pszText = CopyText(lpszText);
    m_tvi.mask |= TVIF_TEXT;
}

// For column 0, nKind 0 gives the selected image and any other value the normal one; other columns
// ignore nKind.
int COXTreeItem::GetItemImage(int nCol, int nKind) const {
    if (nCol == 0)
        return nKind == 0 ? m_tvi.iSelectedImage : m_tvi.iImage;
    return GetSubItemImage(nCol);
}

int COXTreeItem::GetSubItemImage(int nCol) const {
    const COXTreeSubItem* sub = GetSubItem(nCol);
    // A sub-item whose image flag is unset reports -1 whatever nImage holds.
    return sub && sub->HasImage() ? sub->nImage : -1;
}

BOOL COXTreeItem::HasColor(int nCol) const {
    if (nCol == 0)
        return (dwStateEx & kColorSet) != 0;
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub && sub->HasColor();
}

// A missing sub-item gives 0, so HasColor tells whether the value means anything.
COLORREF COXTreeItem::GetColor(int nCol) const {
    if (nCol == 0)
        return m_clr;
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub ? sub->clr : 0;
}

BOOL COXTreeItem::HasBackColor(int nCol) const {
    if (nCol == 0)
        return (dwStateEx & kBackColorSet) != 0;
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub && sub->HasBackColor();
}

COLORREF COXTreeItem::GetBackColor(int nCol) const {
    if (nCol == 0)
        return m_clrBack;
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub ? sub->clrBack : 0;
}

BOOL COXTreeItem::HasFont(int nCol) const {
    if (nCol == 0)
        return (dwStateEx & kFontSet) != 0;
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub && sub->HasFont();
}

// The HasFont check guarantees a sub-item exists for any nCol other than 0, so the dereference
// only runs on a found one; the pointer refers into this item.
CFont* COXTreeItem::GetFont(int nCol) {
    if (!HasFont(nCol))
        return nullptr;
    return nCol == 0 ? &m_font : &GetSubItem(nCol)->m_font;
}

// A missing sub-item gives DT_END_ELLIPSIS, the same default a new sub-item starts with.
UINT COXTreeItem::GetEllipsis(int nCol) const {
    if (nCol == 0)
        return m_nEllipsisFormat;
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub ? sub->nEllipsisFormat : DT_END_ELLIPSIS;
}

BOOL COXTreeItem::SetEllipsis(UINT nFormat, int nCol) {
    if (nCol == 0) {
        m_nEllipsisFormat = nFormat;
        return TRUE;
    }
    COXTreeSubItem* sub = GetSubItem(nCol);
    if (!sub)
        return FALSE;
    sub->nEllipsisFormat = nFormat;
    return TRUE;
}

UINT COXTreeItem::GetEditMode(int nCol) const {
    if (nCol == 0)
        return m_uEditMode;
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub ? sub->uEditMode : OXET_EDIT;
}

// Column 0 gives the item's own options; null when the column has no sub-item.
const CStringArray* COXTreeItem::GetTextOptions(int nCol) const {
    if (nCol == 0)
        return &m_saTextEx;
    const COXTreeSubItem* sub = GetSubItem(nCol);
    return sub ? &sub->saTextEx : nullptr;
}

// Setting a color also sets its flag so HasColor reports it; a column without a sub-item is left
// alone and FALSE returned.
BOOL COXTreeItem::SetColor(COLORREF clr, int nCol) {
    if (nCol == 0) {
        m_clr = clr;
        dwStateEx |= kColorSet;
        return TRUE;
    }
    COXTreeSubItem* sub = GetSubItem(nCol);
    if (!sub)
        return FALSE;
    sub->clr = clr;
    sub->uFlags |= OX_SUBITEM_COLOR;
    return TRUE;
}

BOOL COXTreeItem::SetBackColor(COLORREF clr, int nCol) {
    if (nCol == 0) {
        m_clrBack = clr;
        dwStateEx |= kBackColorSet;
        return TRUE;
    }
    COXTreeSubItem* sub = GetSubItem(nCol);
    if (!sub)
        return FALSE;
    sub->clrBack = clr;
    sub->uFlags |= OX_SUBITEM_BGCOLOR;
    return TRUE;
}

// Picks the column's font and flag word first, then applies: a null font only clears the flag, so
// GetFont then returns nullptr, and a failed copy leaves the font emptied and the flag cleared.
BOOL COXTreeItem::SetFont(int nCol, CFont* pFont) {
    CFont* target = nullptr;
    UINT* flags = nullptr;
    UINT bit = 0;
    if (nCol == 0) {
        target = &m_font;
        flags = &dwStateEx;
        bit = kFontSet;
    } else if (COXTreeSubItem* sub = GetSubItem(nCol)) {
        target = &sub->m_font;
        flags = &sub->uFlags;
        bit = OX_SUBITEM_FONT;
    } else {
        return FALSE;
    }
    if (pFont == nullptr) {
        *flags &= ~bit;
        return TRUE;
    }
    if (!CopyFont(*target, pFont)) {
        *flags &= ~bit;
        return FALSE;
    }
    *flags |= bit;
    return TRUE;
}

BOOL COXTreeItem::SetEditMode(UINT uMode, const CStringArray& saOptions, int nCol) {
    UINT* mode = nullptr;
    CStringArray* options = nullptr;
    if (nCol == 0) {
        mode = &m_uEditMode;
        options = &m_saTextEx;
    } else if (COXTreeSubItem* sub = GetSubItem(nCol)) {
        mode = &sub->uEditMode;
        options = &sub->saTextEx;
    } else {
        return FALSE;
    }
    // Only the four OXET_ modes, values below 4, are taken; any other leaves the mode as it was,
    // yet the options are still copied and TRUE returned.
    if (uMode < 4)
        *mode = uMode;
    options->Copy(saOptions);
    return TRUE;
}

BOOL COXTreeItem::SetTextOptions(const CStringArray& saOptions, int nCol) {
    if (nCol == 0) {
        m_saTextEx.Copy(saOptions);
        return TRUE;
    }
    COXTreeSubItem* sub = GetSubItem(nCol);
    if (!sub)
        return FALSE;
    sub->saTextEx.Copy(saOptions);
    return TRUE;
}

// Creates the sub-item on first use; each mask bit writes its field and sets the matching flag,
// and bits not in uMask leave their fields untouched.
BOOL COXTreeItem::SetSubItem(int nCol, UINT uMask, LPCTSTR lpszText, int nImage, CFont* pFont, COLORREF clrText,
                             COLORREF clrBack) {
    if (nCol == 0 || nCol == -1)
        return FALSE;
    COXTreeSubItem* sub = GetSubItem(nCol);
    if (!sub) {
        sub = new COXTreeSubItem(nCol);
        m_Items.Add(sub);
    }
    if (uMask & OX_SUBITEM_IMAGE) {
        sub->nImage = nImage;
        sub->uFlags |= OX_SUBITEM_IMAGE;
    }
    if (uMask & OX_SUBITEM_TEXT) {
        // Null text is stored as empty, yet still marked as set.
        sub->sItem = lpszText ? lpszText : _T("");
        sub->uFlags |= OX_SUBITEM_TEXT;
    }
    if (uMask & OX_SUBITEM_FONT)
        SetFont(nCol, pFont);
    if (uMask & OX_SUBITEM_COLOR) {
        sub->clr = clrText;
        sub->uFlags |= OX_SUBITEM_COLOR;
    }
    if (uMask & OX_SUBITEM_BGCOLOR) {
        sub->clrBack = clrBack;
        sub->uFlags |= OX_SUBITEM_BGCOLOR;
    }
    return TRUE;
}

BOOL COXTreeItem::SetSubItemText(LPCTSTR lpszText, int nCol) {
    if (nCol < 1)
        return FALSE;
    return SetSubItem(nCol, OX_SUBITEM_TEXT, lpszText);
}

// Removes the column's sub-items, then shifts later columns down by one. Example: sub-items for
// columns 1, 2 and 3 with column 2 deleted leave columns 1 and 2, the latter holding the former
// column 3's data.
BOOL COXTreeItem::DeleteColumn(int nCol) {
    if (nCol < 1)
        return FALSE;
    BOOL removed = FALSE;
    for (INT_PTR i = 0; i < m_Items.GetSize();) {
        COXTreeSubItem* sub = m_Items[i];
        if (sub->nCol == nCol) {
            delete sub;
            m_Items.RemoveAt(i);
            removed = TRUE;
            // i stays put because RemoveAt moved the next element into slot i.
            continue;
        }
        ++i;
    }
    if (removed)
        for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
            if (m_Items[i]->nCol > nCol)
                --m_Items[i]->nCol;
    return removed;
}

// Links pItem under this item; its old links are overwritten, not unlinked, so it must already be
// detached. hInsertAfter is ignored while the list is empty.
void COXTreeItem::AddChild(COXTreeItem* pItem, HTREEITEM hInsertAfter) {
    pItem->pxParent = this;
    pItem->pxNext = pItem->pxPrev = nullptr;
    if (pxFirstChild == nullptr) {
        pxFirstChild = pItem;
        return;
    }
    if (hInsertAfter == TVI_FIRST) {
        pItem->pxNext = pxFirstChild;
        pxFirstChild->pxPrev = pItem;
        pxFirstChild = pItem;
        return;
    }
    COXTreeItem* after = nullptr;
    // These markers all append; any other value is taken as the handle of a child of this item.
    if (hInsertAfter == TVI_LAST || hInsertAfter == nullptr || hInsertAfter == TVI_SORT || hInsertAfter == TVI_ROOT)
        after = GetLastChild();
    else
        after = FromHandle(hInsertAfter);
    pItem->pxPrev = after;
    pItem->pxNext = after->pxNext;
    if (after->pxNext)
        after->pxNext->pxPrev = pItem;
    after->pxNext = pItem;
}

// The copy gets all data via operator=, has its copied links cleared and is linked under this
// item; each child copy goes after the previous one, so the order is kept. Returns the new item,
// now owned by this subtree.
COXTreeItem* COXTreeItem::CopySubtree(const COXTreeItem* pSource, HTREEITEM hInsertAfter, BOOL bRecursive) {
    auto* copy = new COXTreeItem;
    *copy = *pSource;
    copy->pxParent = copy->pxNext = copy->pxPrev = copy->pxFirstChild = nullptr;
    AddChild(copy, hInsertAfter);
    if (bRecursive) {
        // The new copy has no children yet, so the first child lands in AddChild's empty-list
        // case.
        HTREEITEM after = TVI_FIRST;
        for (const COXTreeItem* child = pSource->pxFirstChild; child; child = child->pxNext)
            after = copy->CopySubtree(child, after, TRUE)->Handle();
    }
    return copy;
}

// Returns the handle of the last child in list order whose text sorts before lpszText (after it
// when descending), or TVI_FIRST when none does. Example, ascending with children "a", "c": "b"
// gives a's handle. Children without plain text are skipped. Empty or callback text gives nullptr
// ascending, which AddChild treats as the end, and TVI_FIRST descending.
HTREEITEM COXTreeItem::FindSortedPosition(LPCTSTR lpszText, BOOL bAscending) const {
    if (lpszText == nullptr || lpszText == LPSTR_TEXTCALLBACK || *lpszText == 0)
        return bAscending ? nullptr : TVI_FIRST;
    const int sign = bAscending ? 1 : -1;
    const CString text(lpszText);
    HTREEITEM after = TVI_FIRST;
    for (const COXTreeItem* child = pxFirstChild; child; child = child->pxNext) {
        LPCTSTR other = child->m_tvi.pszText;
        if (other == nullptr || other == LPSTR_TEXTCALLBACK)
            continue;
        if (sign * text.Collate(other) > 0)
            after = child->Handle();
    }
    return after;
}

// Exchanges this item with its next sibling, fixing the parent's first-child pointer when this was
// first. Example: A, B, C called on A gives B, A, C. Does nothing on the last sibling.
void COXTreeItem::SwapWithNext() {
    COXTreeItem* next = pxNext;
    if (!next)
        return;
    COXTreeItem* prev = pxPrev;
    COXTreeItem* after = next->pxNext;
    if (prev)
        prev->pxNext = next;
    else if (pxParent)
        pxParent->pxFirstChild = next;
    next->pxPrev = prev;
    next->pxNext = this;
    pxPrev = next;
    pxNext = after;
    if (after)
        after->pxPrev = this;
}

// TRUE when the next sibling must come before this one in nCol's order; FALSE for the last sibling
// or a callback text in column 0.
BOOL COXTreeItem::CompareWithNext(int nCol, BOOL bAscending) const {
    if (!pxNext)
        return FALSE;
    if (nCol == 0) {
        LPCTSTR mine = m_tvi.pszText;
        LPCTSTR theirs = pxNext->m_tvi.pszText;
        if (mine == LPSTR_TEXTCALLBACK || theirs == LPSTR_TEXTCALLBACK)
            return FALSE;
    }
    const int sign = bAscending ? 1 : -1;
    return sign * GetSubItemText(nCol).Collate(pxNext->GetSubItemText(nCol)) > 0;
}

int COXTreeItem::SortChildren(int nCol, BOOL bOnlyChildren, BOOL bAscending, PFNTVCOMPARE lpfnCompare,
                              LPARAM lParamSort) {
    const int sign = bAscending ? 1 : -1;
    // TRUE when a must go after b. A callback text compares with nothing, so it never
    // moves and nothing crosses it.
    auto after = [&](const COXTreeItem* a, const COXTreeItem* b) {
        // A comparison function, when given, compares the items' lParam values and replaces text
        // comparison entirely.
        if (lpfnCompare)
            return sign * lpfnCompare(a->m_tvi.lParam, b->m_tvi.lParam, lParamSort) > 0;
        if (nCol == 0 && (a->m_tvi.pszText == LPSTR_TEXTCALLBACK || b->m_tvi.pszText == LPSTR_TEXTCALLBACK))
            return false;
        return sign * a->GetSubItemText(nCol).Collate(b->GetSubItemText(nCol)) > 0;
    };
    // Only callback-text children in column 0, with no comparison function, are fixed; they split
    // the list into runs sorted apart.
    auto fixed = [&](const COXTreeItem* item) { return !lpfnCompare && nCol == 0 && item->m_tvi.pszText == LPSTR_TEXTCALLBACK; };
    // One pass finds children already in order; only then is there anything to sort.
    int passes = 1;
    bool ordered = true;
    for (const COXTreeItem* child = pxFirstChild; child && child->pxNext && ordered; child = child->pxNext)
        ordered = !after(child, child->pxNext);
    if (!ordered) {
        ++passes;
        // A stable merge of each run between fixed children, then the list relinked: equal
        // keys keep their order, as an exchange of strictly greater neighbours would.
        std::vector<COXTreeItem*> children;
        for (COXTreeItem* child = pxFirstChild; child; child = child->pxNext)
            children.push_back(child);
        auto runStart = children.begin();
        for (auto it = children.begin();; ++it) {
            if (it == children.end() || fixed(*it)) {
                // stable_sort wants "a before b", which is "b must go after a". Example ascending:
                // c, X (callback), b, a gives runs [c] and [b, a], so c, X, a, b.
                std::stable_sort(runStart, it, [&](const COXTreeItem* a, const COXTreeItem* b) { return after(b, a); });
                if (it == children.end())
                    break;
                runStart = it + 1;
            }
        }
        // Relinking from the vector sets every prev and next pointer afresh and ends the list with
        // null.
        COXTreeItem* previous = nullptr;
        for (COXTreeItem* child : children) {
            child->pxPrev = previous;
            if (previous)
                previous->pxNext = child;
            else
                pxFirstChild = child;
            previous = child;
        }
        if (previous)
            previous->pxNext = nullptr;
    }
    // Deeper levels are sorted recursively; the returned count still covers this level only.
    if (!bOnlyChildren)
        for (COXTreeItem* child = pxFirstChild; child; child = child->pxNext)
            if (child->pxFirstChild)
                child->SortChildren(nCol, FALSE, bAscending, lpfnCompare, lParamSort);
    return passes;
}

void COXTreeItem::DeleteChildren() {
    // Unlink moves the parent's first-child pointer on to the next sibling, which advances the
    // loop; each delete frees that child's subtree.
    while (COXTreeItem* child = pxFirstChild) {
        child->Unlink();
        delete child;
    }
}

BOOL COXTreeItem::Expand(UINT nCode, COXTreeCtrl* pTree) {
    const BOOL wasOnScreen = OnScreen();
    // Codes above TVE_TOGGLE are rejected except TVE_COLLAPSERESET, which drops the children
    // altogether.
    if (nCode > TVE_TOGGLE) {
        if (nCode != TVE_COLLAPSERESET)
            return FALSE;
        // Rows go first, while the descendants are still linked, because RemoveDescendantRows
        // recognises them by IsDescendantOf.
        if (pTree)
            RemoveDescendantRows(pTree);
        DeleteChildren();
        m_bExpand = FALSE;
        m_bExpandedOnce = FALSE;
        // Cleared so that ItemHasChildren and IsExpandedOnce report no children and no earlier
        // expansion.
        m_tvi.cChildren = 0;
        return TRUE;
    }
    switch (nCode) {
    case TVE_TOGGLE: m_bExpand = !m_bExpand; break;
    case TVE_COLLAPSE:
        // Already in the asked state: TRUE with no row work.
        if (!m_bExpand)
            return TRUE;
        m_bExpand = FALSE;
        break;
    case TVE_EXPAND:
        if (m_bExpand)
            return TRUE;
        m_bExpand = TRUE;
        break;
    default: return FALSE;
    }
    if (m_bExpand)
        m_bExpandedOnce = TRUE;
    if (m_bExpand && pxParent && !IsVisible()) {
        // Opening an item below closed ones opens the way down to it, from the topmost
        // closed ancestor down; the last of those brings this item's rows in too.
        CArray<COXTreeItem*, COXTreeItem*> closed;
        // The root, which has no parent, is left out of the ancestors opened.
        for (COXTreeItem* p = pxParent; p && p->pxParent; p = p->pxParent)
            if (!p->m_bExpand)
                closed.Add(p);
        for (INT_PTR i = closed.GetSize() - 1; i >= 0; --i)
            closed[i]->Expand(TVE_EXPAND, pTree);
        return TRUE;
    }
    // Collapsing an item that was not on screen has no rows to remove.
    if (!wasOnScreen && !m_bExpand)
        return TRUE;
    if (pTree)
        UpdateChildRows(pTree);
    return TRUE;
}

// Inserts a row for each shown descendant reachable through expanded items, in pre-order starting
// at nRow, and returns the next free row. Example: an item at row 3 with two shown children, the
// first expanded with one shown child, fills rows 4, 5 and 6 and returns 7.
int COXTreeItem::InsertVisibleChildRows(COXTreeCtrl* pTree, int nRow) {
    if (IsHidden() || !m_bExpand)
        return nRow;
    for (COXTreeItem* child = pxFirstChild; child; child = child->pxNext) {
        if (child->IsHidden())
            continue;
        pTree->InsertItemRow(child, nRow++);
        nRow = child->InsertVisibleChildRows(pTree, nRow);
    }
    return nRow;
}

void COXTreeItem::RemoveDescendantRows(COXTreeCtrl* pTree) {
    // Rows follow the pre-order, so the descendants' rows lie right after the item's own.
    const int first = pTree->GetItemIndex(Handle()) + 1;
    int last = first;
    const int count = pTree->GetCount();
    // Stops at the first row that belongs to another branch.
    while (last < count && pTree->GetItemFromRow(last)->IsDescendantOf(this))
        ++last;
    // Deleting from the end of the block keeps the list's work near the block.
    for (int row = last - 1; row >= first; --row)
        pTree->DeleteItemRow(row);
}

// When expanded, children's rows go right after the item's row, or from row 0 for the root, which
// has no row; an item with a parent but no row gets nothing inserted. When collapsed, its
// descendants' block is removed.
void COXTreeItem::UpdateChildRows(COXTreeCtrl* pTree) {
    if (m_bExpand) {
        const int row = pxParent ? pTree->GetItemIndex(Handle()) : -1;
        if (pxParent && row < 0)
            return;
        InsertVisibleChildRows(pTree, row + 1);
    } else {
        RemoveDescendantRows(pTree);
    }
}
