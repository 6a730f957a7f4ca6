/*
 * Tree controls whose items carry their own text color, background and font marks, kept in a map
 * from item handle to Color_Font, while bold, grayed and highlighted use the tree's own state
 * bits. Painting lets the control draw into a memory DC, then redraws each visible label in its
 * own look and copies the result to the screen. A font stored in the program's profile is read
 * once into a store shared by every tree and used for items without a font of their own.
 * CXMLTreeCtrl builds its items from XMLelement trees, turning attributes into looks and check
 * states and keeping each element's pointer as the item's data.
 */
#include "controls/chrome/tree_ctrl_ex.h"

#include <cstdlib>
#include <cstring>
#include <optional>

#include "foundation/bitmap_functions.h"
#include "foundation/xml_element.h"

namespace {

// Bucket count of the style map's hash table.
constexpr UINT kHashSize = 17;
constexpr UINT kSelectedOrDropped = TVIS_SELECTED | TVIS_DROPHILITED;
// State images sit in bits 12 to 15 of an item's state; StateImage(2) is 0x2000.
constexpr UINT kStateImageChecked = 2;
constexpr UINT kStateImageUnchecked = 1;
// The text Present treats as an absent attribute.
constexpr const char* kNotFound = "<Not Found>";
// A LOGFONT as the profile keeps it: its 32-bit layout.
constexpr UINT kLogFontSize = 60;

bool Present(const CString& value) { return value != kNotFound; }

// The state-image bits of an item state holding the given state image.
UINT StateImage(UINT nImage) { return nImage << 12; }

// A function-level static, so all trees share one font; empty means the profile gave none.
std::optional<LOGFONT>& DefaultFontStore() {
    static std::optional<LOGFONT> font;
    return font;
}

// Set only once an application object existed at reading time.
bool& DefaultFontRead() {
    static bool read = false;
    return read;
}

// Gives nothing when there is no application, no profile entry, a wrong size, or a face name with
// no terminating NUL.
std::optional<LOGFONT> ReadDefaultFont() {
    CWinApp* app = AfxGetApp();
    if (!app)
        return std::nullopt;
    LPBYTE data = nullptr;
    UINT bytes = 0;
    std::optional<LOGFONT> font;
    if (app->GetProfileBinary("Settings", "treeFont", &data, &bytes) && data) {
        // Only a whole LOGFONT whose face name ends inside its field is taken.
        if (bytes == kLogFontSize && sizeof(LOGFONT) == kLogFontSize) {
            LOGFONT lf{};
            std::memcpy(&lf, data, kLogFontSize);
            if (memchr(lf.lfFaceName, '\0', LF_FACESIZE))
                font = lf;
        }
    }
    // GetProfileBinary allocates the buffer with new[], so the caller frees it; deleting null does
    // nothing.
    delete[] data;
    return font;
}

}  // namespace

// ---- CTreeCtrlEx -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTreeCtrlEx, CTreeCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTreeCtrlEx::CTreeCtrlEx() : m_mapColorFont(10), m_mapPointers(10) {
    // Must run before any entry goes in.
    m_mapColorFont.InitHashTable(kHashSize);
    // The default font is the program's, read when the first tree is made.
    if (!DefaultFontRead())
        RefreshDefaultFont();
}

CTreeCtrlEx::~CTreeCtrlEx() = default;

// Points into the shared store; the pointer is valid until RefreshDefaultFont replaces the font.
const LOGFONT* CTreeCtrlEx::GetDefaultFont() {
    const std::optional<LOGFONT>& font = DefaultFontStore();
    return font ? &*font : nullptr;
}

void CTreeCtrlEx::RefreshDefaultFont() {
    DefaultFontStore() = ReadDefaultFont();
    // If no application exists yet the flag stays false, so the next tree made reads the profile
    // again.
    DefaultFontRead() = AfxGetApp() != nullptr;
}

// A default-constructed Color_Font when the item has no entry; the setters read, change one field
// and write back, so the other fields stay.
Color_Font CTreeCtrlEx::StyleOf(HTREEITEM hItem) {
    Color_Font cf;
    m_mapColorFont.Lookup(hItem, cf);
    return cf;
}

void CTreeCtrlEx::SetItemColor(HTREEITEM hItem, COLORREF color) {
    Color_Font cf = StyleOf(hItem);
    cf.color = color;
    m_mapColorFont.SetAt(hItem, cf);
}

void CTreeCtrlEx::SetItemBkColor(HTREEITEM hItem, COLORREF color) {
    Color_Font cf = StyleOf(hItem);
    cf.colorBk = color;
    m_mapColorFont.SetAt(hItem, cf);
}

void CTreeCtrlEx::SetItemFont(HTREEITEM hItem, const LOGFONT& logfont) {
    Color_Font cf = StyleOf(hItem);
    cf.logfont = logfont;
    m_mapColorFont.SetAt(hItem, cf);
}

void CTreeCtrlEx::SetItemItalic(HTREEITEM hItem, BOOL bItalic) {
    Color_Font cf = StyleOf(hItem);
    cf.bItalic = static_cast<BYTE>(bItalic ? 1 : 0);
    m_mapColorFont.SetAt(hItem, cf);
}

void CTreeCtrlEx::SetItemUnderline(HTREEITEM hItem, BOOL bUnderline) {
    Color_Font cf = StyleOf(hItem);
    cf.bUnderline = static_cast<BYTE>(bUnderline ? 1 : 0);
    m_mapColorFont.SetAt(hItem, cf);
}

void CTreeCtrlEx::SetItemStrikeout(HTREEITEM hItem, BOOL bStrikeout) {
    Color_Font cf = StyleOf(hItem);
    cf.bStrikeOut = static_cast<BYTE>(bStrikeout ? 1 : 0);
    m_mapColorFont.SetAt(hItem, cf);
}

COLORREF CTreeCtrlEx::GetItemColor(HTREEITEM hItem) {
    Color_Font cf;
    // (COLORREF)-1 means no color; OnPaint then uses the system color.
    return m_mapColorFont.Lookup(hItem, cf) ? cf.color : static_cast<COLORREF>(-1);
}

COLORREF CTreeCtrlEx::GetItemBkColor(HTREEITEM hItem) {
    Color_Font cf;
    return m_mapColorFont.Lookup(hItem, cf) ? cf.colorBk : static_cast<COLORREF>(-1);
}

// An empty face name marks an entry without a font. plogfont may be null to just test.
BOOL CTreeCtrlEx::GetItemFont(HTREEITEM hItem, LOGFONT* plogfont) {
    Color_Font cf;
    if (!m_mapColorFont.Lookup(hItem, cf) || cf.logfont.lfFaceName[0] == '\0')
        return FALSE;
    if (plogfont)
        *plogfont = cf.logfont;
    return TRUE;
}

BOOL CTreeCtrlEx::IsItemItalic(HTREEITEM hItem) {
    Color_Font cf;
    return m_mapColorFont.Lookup(hItem, cf) && cf.bItalic;
}

BOOL CTreeCtrlEx::IsItemStrikeout(HTREEITEM hItem) {
    Color_Font cf;
    return m_mapColorFont.Lookup(hItem, cf) && cf.bStrikeOut;
}

BOOL CTreeCtrlEx::IsItemUnderline(HTREEITEM hItem) {
    Color_Font cf;
    return m_mapColorFont.Lookup(hItem, cf) && cf.bUnderline;
}

// These marks use the tree's own item states, not the style map.
void CTreeCtrlEx::SetItemBold(HTREEITEM hItem, BOOL bBold) { SetItemState(hItem, bBold ? TVIS_BOLD : 0, TVIS_BOLD); }

void CTreeCtrlEx::SetItemGrayed(HTREEITEM hItem, BOOL bGrayed) {
    SetItemState(hItem, bGrayed ? TVIS_CUT : 0, TVIS_CUT);
}

void CTreeCtrlEx::SetItemHighlighted(HTREEITEM hItem, BOOL bHighlighted) {
    SetItemState(hItem, bHighlighted ? TVIS_DROPHILITED : 0, TVIS_DROPHILITED);
}

BOOL CTreeCtrlEx::IsItemBold(HTREEITEM hItem) { return (GetItemState(hItem, TVIS_BOLD) & TVIS_BOLD) != 0; }
BOOL CTreeCtrlEx::IsItemGrayed(HTREEITEM hItem) { return (GetItemState(hItem, TVIS_CUT) & TVIS_CUT) != 0; }
BOOL CTreeCtrlEx::IsItemHighlighted(HTREEITEM hItem) {
    return (GetItemState(hItem, TVIS_DROPHILITED) & TVIS_DROPHILITED) != 0;
}

// Nothing is erased here; OnPaint fills the whole client area in memory itself.
BOOL CTreeCtrlEx::OnEraseBkgnd(CDC*) { return TRUE; }

void CTreeCtrlEx::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    // The tree paints itself first; the items' own looks go over its texts.
    memDC.FillSolidRect(client, ::GetSysColor(COLOR_WINDOW));
    // With the memory DC in wParam the control draws into it rather than the window.
    CWnd::DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(memDC.GetSafeHdc()), 0);

    CFont* treeFont = GetFont();
    LOGFONT treeLogFont{};
    if (treeFont)
        treeFont->GetLogFont(&treeLogFont);
    else
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof treeLogFont, &treeLogFont);

    HTREEITEM hItem = GetFirstVisibleItem();
    // GetVisibleCount counts only fully visible items; one more takes in a partly shown last item.
    const int count = static_cast<int>(GetVisibleCount()) + 1;
    for (int n = 0; hItem && n < count; ++n, hItem = GetNextVisibleItem(hItem)) {
        Color_Font cf;
        const bool hasStyle = m_mapColorFont.Lookup(hItem, cf) != FALSE;
        LOGFONT lf = treeLogFont;
        // Font order: the item's own font, else the profile font, else the tree's; bold state then
        // sets the weight, and the map's marks apply only to items with an entry.
        if (hasStyle && cf.logfont.lfFaceName[0])
            lf = cf.logfont;
        else if (const LOGFONT* defaultFont = GetDefaultFont())
            lf = *defaultFont;
        const UINT state = GetItemState(hItem, TVIS_BOLD | kSelectedOrDropped);
        if (state & TVIS_BOLD)
            lf.lfWeight = FW_BOLD;
        if (hasStyle) {
            lf.lfItalic = cf.bItalic;
            lf.lfUnderline = cf.bUnderline;
            lf.lfStrikeOut = cf.bStrikeOut;
        }
        // Selected or drop-highlighted items use the system highlight colors and ignore their own.
        const bool highlighted = (state & kSelectedOrDropped) != 0;
        COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
        COLORREF back = ::GetSysColor(COLOR_WINDOW);
        if (highlighted) {
            text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
            back = ::GetSysColor(COLOR_HIGHLIGHT);
        } else if (hasStyle) {
            if (cf.color != static_cast<COLORREF>(-1))
                text = cf.color;
            if (cf.colorBk != static_cast<COLORREF>(-1))
                back = cf.colorBk;
        }
        CRect rect;
        // The text rectangle is widened to the label plus 2 pixels each side: left 40, right 90
        // and width 70 give right 114.
        GetItemRect(hItem, &rect, TRUE);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOldFont = memDC.SelectObject(&font);
        const CString label = GetItemText(hItem);
        CSize extent = memDC.GetTextExtent(label);
        rect.right = std::max(rect.right, rect.left + 2 + extent.cx + 2);
        memDC.FillSolidRect(rect, back);
        memDC.SetBkMode(TRANSPARENT);
        memDC.SetTextColor(text);
        memDC.TextOut(rect.left + 2, rect.top + 1, label);
        // The font is deselected before the CFont goes out of scope and deletes it.
        memDC.SelectObject(pOldFont);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memDC, 0, 0, SRCCOPY);
    // The old bitmap goes back before the CBitmap is destroyed.
    memDC.SelectObject(pOldBitmap);
}

// ---- CXMLTreeCtrl ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CXMLTreeCtrl, CTreeCtrlEx)
    ON_NOTIFY_REFLECT(NM_RCLICK, &CXMLTreeCtrl::OnRClick)
END_MESSAGE_MAP()

CXMLTreeCtrl::CXMLTreeCtrl() = default;

CXMLTreeCtrl::~CXMLTreeCtrl() {
    m_images.DeleteImageList();
    m_stateImages.DeleteImageList();
}

BOOL CXMLTreeCtrl::InitImageLists() {
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // If either list fails nothing is attached to the tree.
    if (!LoadImageListFromBitmap(221, m_images, 16, 16, ILC_COLOR24 | ILC_MASK, 25, RGB(255, 255, 255), window) ||
        !LoadImageListFromBitmap(220, m_stateImages, 16, 16, ILC_COLOR24 | ILC_MASK, 3, RGB(255, 255, 255), window))
        return FALSE;
    SetImageList(&m_images, TVSIL_NORMAL);
    SetImageList(&m_stateImages, TVSIL_STATE);
    return TRUE;
}

void CXMLTreeCtrl::OnRClick(NMHDR*, LRESULT* pResult) {
    // NM_RCLICK carries no point, so the cursor position is used; the item under it is selected so
    // a following menu acts on it.
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (HTREEITEM hItem = HitTest(pt))
        SelectItem(hItem);
    SetFocus();
    *pResult = 0;
}

BOOL CXMLTreeCtrl::IsItemChecked(HTREEITEM hItem) const {
    return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12) == kStateImageChecked;
}

void CXMLTreeCtrl::ToggleCheck() {
    HTREEITEM hItem = GetSelectedItem();
    if (!hItem)
        return;
    const UINT image = (GetItemState(hItem, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
    // Unchecked becomes checked; checked, and an item with no box, become unchecked.
    const UINT next = image == kStateImageUnchecked ? kStateImageChecked : kStateImageUnchecked;
    SetItemState(hItem, StateImage(next), TVIS_STATEIMAGEMASK);
}

HTREEITEM CXMLTreeCtrl::LoadFromXml(XMLelement* pElement, HTREEITEM hParent, BOOL bCheckBoxes, BOOL bShowHidden) {
    if (!pElement)
        return nullptr;
    // A hidden element's children are skipped too.
    if (!bShowHidden && Present(pElement->LookupValue("hide")))
        return nullptr;
    CString name = pElement->LookupValue("name");
    if (!Present(name))
        name.Empty();
    // Underscores show as spaces: "Main_Part" becomes "Main Part".
    name.Replace('_', ' ');
    HTREEITEM hItem = InsertItem(name, hParent, TVI_LAST);
    // The item keeps only the element's pointer, so the element must outlive the item.
    SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pElement));

    const CString icon = pElement->LookupValue("icon");
    if (Present(icon))
        SetItemImage(hItem, atoi(icon), atoi(icon));
    const CString color = pElement->LookupValue("color");
    // Base 0 takes hex, octal or decimal: "0xFF" gives 255, red in COLORREF's 0x00BBGGRR order.
    if (Present(color))
        SetItemColor(hItem, static_cast<COLORREF>(strtoul(color, nullptr, 0)));
    const CString bkColor = pElement->LookupValue("bk_color");
    if (Present(bkColor))
        SetItemBkColor(hItem, static_cast<COLORREF>(strtoul(bkColor, nullptr, 0)));
    // A mark is on when its attribute is there, whatever its value.
    if (Present(pElement->LookupValue("bold")))
        SetItemBold(hItem, TRUE);
    if (Present(pElement->LookupValue("italic")))
        SetItemItalic(hItem, TRUE);
    if (Present(pElement->LookupValue("underlined")))
        SetItemUnderline(hItem, TRUE);
    if (Present(pElement->LookupValue("strikeout")))
        SetItemStrikeout(hItem, TRUE);
    if (Present(pElement->LookupValue("grayed")))
        SetItemGrayed(hItem, TRUE);
    if (Present(pElement->LookupValue("highlighted")))
        SetItemHighlighted(hItem, TRUE);
    if (bCheckBoxes) {
        // Only the exact text "true" checks the box; anything else leaves it unchecked.
        const bool checked = pElement->LookupValue("checked") == "true";
        SetItemState(hItem, StateImage(checked ? kStateImageChecked : kStateImageUnchecked),
                     TVIS_STATEIMAGEMASK);
    }
    for (INT_PTR i = 0; i < pElement->m_arrChildren.GetSize(); ++i) {
        XMLelement* child = pElement->m_arrChildren[i];
        // Only children named "source" become items; others are ignored.
        if (child->m_sName == "source")
            LoadFromXml(child, hItem, bCheckBoxes, bShowHidden);
    }
    if (pElement->LookupValue("expand") == "true")
        Expand(hItem, TVE_EXPAND);
    // Children are handled first, so if several elements ask to be selected the last one to
    // finish, a parent after its children, wins.
    if (pElement->LookupValue("selected") == "true")
        SelectItem(hItem);
    return hItem;
}

// Unlike LoadFromXml, this ignores "hide" and the look attributes, keeps underscores, and takes
// "folder", "file" and "source" children.
HTREEITEM CXMLTreeCtrl::LoadFilesFromXml(XMLelement* pElement, HTREEITEM hParent) {
    if (!pElement)
        return nullptr;
    CString name = pElement->LookupValue("name");
    if (!Present(name))
        name.Empty();
    HTREEITEM hItem = InsertItem(name, hParent, TVI_LAST);
    SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pElement));
    const CString icon = pElement->LookupValue("icon");
    if (Present(icon))
        SetItemImage(hItem, atoi(icon), atoi(icon));
    for (INT_PTR i = 0; i < pElement->m_arrChildren.GetSize(); ++i) {
        XMLelement* child = pElement->m_arrChildren[i];
        if (child->m_sName == "folder" || child->m_sName == "file" || child->m_sName == "source")
            LoadFilesFromXml(child, hItem);
    }
    // Folders open unless told to stay closed.
    if (pElement->m_sName != "file" && pElement->LookupValue("expand") != "false")
        Expand(hItem, TVE_EXPAND);
    return hItem;
}
