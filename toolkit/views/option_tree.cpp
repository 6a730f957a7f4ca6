/*
 * Turns a tree control into an option list whose check boxes and radio buttons exist only as item
 * images: the image index is the state, and StateOfImage maps it back, so an item with any other
 * image is not an option. Options are registered under a caller-chosen id in m_mapOptions, each
 * item has a lock value in m_mapLocked, and both maps are pruned as items are deleted. Clicks and
 * the space key go through Toggle to SetItemCheck, which swaps the image, switches off
 * neighbouring radios and sends OTN_OPTIONCHANGED to the parent. Two image lists are kept with
 * matching indexes, and the one that suits the background is shown.
 */
#include "toolkit/views/option_tree.h"

namespace {

// Each image in the bitmap strips is this many pixels wide, and pixels of the mask color are drawn
// transparent.
constexpr int kOptionImageWidth = 16;
constexpr COLORREF kOptionImageMask = RGB(192, 192, 192);
// Bucket count of both maps' hash tables.
constexpr UINT kOptionHashSize = 17;
constexpr int kDarkSum = 300;

// Gives 0 or 1 for the four option images and -1 for any other index, which is how groups and
// plain items are told apart from options.
int StateOfImage(int nImage) {
    switch (nImage) {
    case OTI_CHECKBOX_OFF:
    case OTI_RADIO_OFF: return 0;
    case OTI_CHECKBOX_ON:
    case OTI_RADIO_ON: return 1;
    default: return -1;
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(COXOptionTreeCtrl, CTreeCtrl)

COXOptionTreeCtrl::COXOptionTreeCtrl() {
    m_mapOptions.InitHashTable(kOptionHashSize);
    m_mapLocked.InitHashTable(kOptionHashSize);
}

COXOptionTreeCtrl::~COXOptionTreeCtrl() {
    m_mapOptions.RemoveAll();
    m_mapLocked.RemoveAll();
    m_ilLight.DeleteImageList();
    m_ilDark.DeleteImageList();
}

// Each list is created only on the first call, so a later call keeps the lists and the images
// AddImage put in them.
BOOL COXOptionTreeCtrl::InitializeImageList() {
    if (!m_ilLight.GetSafeHandle() &&
        !m_ilLight.Create(IDB_OX_OPTIONTREE_LIGHT, kOptionImageWidth, 0, kOptionImageMask))
        return FALSE;
    if (!m_ilDark.GetSafeHandle() && !m_ilDark.Create(IDB_OX_OPTIONTREE_DARK, kOptionImageWidth, 0, kOptionImageMask))
        return FALSE;
    EvaluateBackground();
    return TRUE;
}

// A background whose red, green and blue add up to less than 300 takes the dark images.
BOOL COXOptionTreeCtrl::EvaluateBackground() {
    if (!m_hWnd)
        return FALSE;
    COLORREF back = static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR));
    // CLR_DEFAULT or CLR_NONE means the tree draws with the system window color, so that color is
    // judged instead.
    if (back == CLR_DEFAULT || back == CLR_NONE)
        back = ::GetSysColor(COLOR_WINDOW);
    // White gives 255+255+255 = 765, which is light; RGB(0, 0, 128) gives 128, which is dark;
    // RGB(100, 100, 100) gives exactly 300, which is still light.
    m_bDarkBackground = GetRValue(back) + GetGValue(back) + GetBValue(back) < kDarkSum;
    CImageList& list = m_bDarkBackground ? m_ilDark : m_ilLight;
    if (list.GetSafeHandle())
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list.GetSafeHandle()));
    return TRUE;
}

// Appends one image to each list so that an index means the same image in both; the index returned
// is the light list's. If there is no dark bitmap, or it fails to load, the light bitmap goes into
// the dark list too. The lists must already exist, as InitializeImageList makes them.
int COXOptionTreeCtrl::AddImage(UINT nBitmapID, COLORREF clrMask, UINT nDarkBitmapID, COLORREF clrDarkMask) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nBitmapID))
        return -1;
    const int index = m_ilLight.Add(&bitmap, clrMask);
    if (index < 0)
        return -1;
    CBitmap dark;
    if (nDarkBitmapID && dark.LoadBitmap(nDarkBitmapID))
        m_ilDark.Add(&dark, clrDarkMask);
    else
        m_ilDark.Add(&bitmap, clrMask);
    return index;
}

void COXOptionTreeCtrl::PreSubclassWindow() {
    CTreeCtrl::PreSubclassWindow();
    // m_pWndInit is set while MFC itself creates the window, and in that case WM_CREATE sets up
    // the lists; otherwise an existing control, such as one from a dialog template, is being
    // subclassed and needs them now.
    if (!AfxGetThreadState()->m_pWndInit)
        InitializeImageList();
}

HTREEITEM COXOptionTreeCtrl::AddGroup(LPCTSTR lpszText, HTREEITEM hParent, BOOL bExpanded, int nImage,
                                      int nSelectedImage, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPTSTR>(lpszText);
    // The default image -1 is no option image, so clicks on a group are ignored.
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = bExpanded ? TVIS_EXPANDED : 0;
    insert.item.stateMask = TVIS_EXPANDED;
    // One child is claimed up front so the group shows an expand button even before options are
    // added under it.
    insert.item.cChildren = 1;
    return InsertItem(&insert);
}

HTREEITEM COXOptionTreeCtrl::AddOption(UINT uID, LPCTSTR lpszText, HTREEITEM hParent, int nImage,
                                       HTREEITEM hInsertAfter, int nLocked) {
    HTREEITEM existing = nullptr;
    // Id 0 is refused because GetIdFromItem and GetCheckedRadioButton use 0 for no option; an id
    // already in use is refused too, and then nothing is added.
    if (uID == 0 || m_mapOptions.Lookup(uID, existing))
        return nullptr;
    HTREEITEM hItem = InsertItem(lpszText, nImage, nImage, hParent, hInsertAfter);
    if (hItem == nullptr)
        return nullptr;
    m_mapOptions.SetAt(uID, hItem);
    m_mapLocked.SetAt(hItem, nLocked);
    // The id is also kept as the item data.
    SetItemData(hItem, uID);
    return hItem;
}

HTREEITEM COXOptionTreeCtrl::AddCheckBox(UINT uID, LPCTSTR lpszText, HTREEITEM hParent, int nCheck,
                                         HTREEITEM hInsertAfter, int nLocked) {
    // Only nCheck 1 starts the box checked; 0, 2 or -1 all start it clear.
    return AddOption(uID, lpszText, hParent, nCheck == 1 ? OTI_CHECKBOX_ON : OTI_CHECKBOX_OFF, hInsertAfter, nLocked);
}

HTREEITEM COXOptionTreeCtrl::AddRadioButton(UINT uID, LPCTSTR lpszText, HTREEITEM hParent, int nCheck,
                                            HTREEITEM hInsertAfter, int nLocked) {
    return AddOption(uID, lpszText, hParent, nCheck == 1 ? OTI_RADIO_ON : OTI_RADIO_OFF, hInsertAfter, nLocked);
}

HTREEITEM COXOptionTreeCtrl::GetItemFromId(UINT uID) const {
    HTREEITEM hItem = nullptr;
    return m_mapOptions.Lookup(uID, hItem) ? hItem : nullptr;
}

// Searches the whole map, so the cost grows with the number of options; a group, a plain item or
// NULL gives 0.
UINT COXOptionTreeCtrl::GetIdFromItem(HTREEITEM hItem) const {
    POSITION pos = m_mapOptions.GetStartPosition();
    while (pos) {
        UINT uID = 0;
        HTREEITEM item = nullptr;
        m_mapOptions.GetNextAssoc(pos, uID, item);
        if (item == hItem)
            return uID;
    }
    return 0;
}

int COXOptionTreeCtrl::GetItemCheck(HTREEITEM hItem) const {
    int image = -1;
    int selected = -1;
    // NULL, a group and an item whose image cannot be read all give -1, which callers take as not
    // an option.
    if (hItem == nullptr || !GetItemImage(hItem, image, selected))
        return -1;
    return StateOfImage(image);
}

BOOL COXOptionTreeCtrl::IsRadio(HTREEITEM hItem) const {
    int image = -1;
    int selected = -1;
    return hItem && GetItemImage(hItem, image, selected) && (image == OTI_RADIO_OFF || image == OTI_RADIO_ON);
}

int COXOptionTreeCtrl::GetCheck(UINT uID) const { return GetItemCheck(GetItemFromId(uID)); }

BOOL COXOptionTreeCtrl::SetCheck(UINT uID, int nCheck) { return SetItemCheck(GetItemFromId(uID), nCheck); }

BOOL COXOptionTreeCtrl::SetItemCheck(HTREEITEM hItem, int nCheck) {
    const int old = GetItemCheck(hItem);
    if (old == -1)
        return FALSE;
    const BOOL radio = IsRadio(hItem);
    // Any nonzero value counts as on: SetItemCheck(h, 2) stores 1.
    const int now = nCheck ? 1 : 0;
    // Setting an option to the state it already has changes no image and sends nothing.
    if (now != old) {
        const int image = radio ? (now ? OTI_RADIO_ON : OTI_RADIO_OFF) : (now ? OTI_CHECKBOX_ON : OTI_CHECKBOX_OFF);
        SetItemImage(hItem, image, image);
        NotifyChange(hItem, old, now);
    }
    // Example: siblings radio A, radio B, radio C, check box D, radio E. Switching B on clears A
    // and C, each with its own notification, but the walk stops at D, so E keeps its state. This
    // also runs when B was already on.
    if (radio && now == 1) {
        // Switching a radio on switches off the radios next to it, up to the first item
        // that is not one.
        for (HTREEITEM h = GetPrevSiblingItem(hItem); h && IsRadio(h); h = GetPrevSiblingItem(h))
            if (GetItemCheck(h) == 1)
                SetItemCheck(h, 0);
        for (HTREEITEM h = GetNextSiblingItem(hItem); h && IsRadio(h); h = GetNextSiblingItem(h))
            if (GetItemCheck(h) == 1)
                SetItemCheck(h, 0);
    }
    return TRUE;
}

// Walks the siblings from the first id's item and stops after the last id's item; if the last is
// not a later sibling, the walk runs to the end of the sibling list. The id of the first option
// found on is returned, or 0 when none is on or the first id is unknown.
UINT COXOptionTreeCtrl::GetCheckedRadioButton(UINT uFirstID, UINT uLastID) const {
    HTREEITEM first = GetItemFromId(uFirstID);
    HTREEITEM last = GetItemFromId(uLastID);
    for (HTREEITEM h = first; h; h = GetNextSiblingItem(h)) {
        if (GetItemCheck(h) == 1)
            return GetIdFromItem(h);
        if (h == last)
            break;
    }
    return 0;
}

// The lock only blocks the mouse and the space key; SetCheck and LoadState still change a locked
// option.
BOOL COXOptionTreeCtrl::SetLocked(UINT uID, int nLocked) {
    HTREEITEM hItem = GetItemFromId(uID);
    if (hItem == nullptr)
        return FALSE;
    m_mapLocked.SetAt(hItem, nLocked);
    return TRUE;
}

int COXOptionTreeCtrl::GetLocked(HTREEITEM hItem) const {
    int locked = 0;
    // An item that was never registered counts as unlocked.
    return m_mapLocked.Lookup(hItem, locked) ? locked : 0;
}

// Clearing the maps first leaves nothing for the per-item TVN_DELETEITEM handling to find.
BOOL COXOptionTreeCtrl::DeleteAllItems() {
    m_mapOptions.RemoveAll();
    m_mapLocked.RemoveAll();
    return CTreeCtrl::DeleteAllItems();
}

// The message is sent synchronously, so the parent sees the new image already in place. For a
// radio, the parent runs before the neighbours are switched off.
void COXOptionTreeCtrl::NotifyChange(HTREEITEM hItem, int nOld, int nNew) {
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    NMOPTIONTREE info{};
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    info.hdr.code = OTN_OPTIONCHANGED;
    info.hItem = hItem;
    info.uID = GetIdFromItem(hItem);
    info.nOldCheck = nOld;
    info.nNewCheck = nNew;
    parent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

void COXOptionTreeCtrl::Toggle(HTREEITEM hItem) {
    const int old = GetItemCheck(hItem);
    if (old == -1)
        return;
    // Whatever is already pending is painted first, so the ValidateRect below drops only the label
    // area that the image change invalidated and not earlier damage to the label.
    UpdateWindow();
    if (IsRadio(hItem)) {
        if (old == 1)
            return;  // a radio that is on stays on, and nothing is told
        SetItemCheck(hItem, 1);
    } else {
        SetItemCheck(hItem, old ? 0 : 1);
    }
    // Only the image changed: the label need not repaint.
    CRect label;
    if (GetItemRect(hItem, &label, TRUE))
        ValidateRect(&label);
}

// For "Options" and "Main" the profile section is "Options_Main".
CString COXOptionTreeCtrl::SectionName(LPCTSTR lpszName1, LPCTSTR lpszName2) const {
    CString section;
    section.Format("%s_%s", lpszName1, lpszName2);
    return section;
}

// Runs through every option with its profile value name.
template <class Visit>
void COXOptionTreeCtrl::ForEachOption(Visit visit) const {
    POSITION pos = m_mapOptions.GetStartPosition();
    while (pos) {
        UINT uID = 0;
        HTREEITEM hItem = nullptr;
        m_mapOptions.GetNextAssoc(pos, uID, hItem);
        CString entry;
        // The value name is the id in decimal, so id 1001 is stored as "1001"; options come in the
        // map's order, not the tree's.
        entry.Format("%d", uID);
        visit(hItem, entry);
    }
}

BOOL COXOptionTreeCtrl::SaveState(LPCTSTR lpszName1, LPCTSTR lpszName2) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    const CString section = SectionName(lpszName1, lpszName2);
    // Each option's state is written as 0 or 1.
    ForEachOption([&](HTREEITEM hItem, const CString& entry) { app->WriteProfileInt(section, entry, GetItemCheck(hItem)); });
    return TRUE;
}

BOOL COXOptionTreeCtrl::LoadState(LPCTSTR lpszName1, LPCTSTR lpszName2) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    const CString section = SectionName(lpszName1, lpszName2);
    // A missing value (-1) leaves the option as it is.
    ForEachOption([&](HTREEITEM hItem, const CString& entry) {
        const int value = static_cast<int>(app->GetProfileInt(section, entry, -1));
        // Radios are set through SetItemCheck, so turning one on also clears its neighbours,
        // whatever order the map yields them in.
        if (value != -1)
            SetItemCheck(hItem, value);
    });
    return TRUE;
}

LRESULT COXOptionTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // The base handler runs first so the control exists; a failure to build the image lists
        // fails the creation.
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        if (result == -1 || !InitializeImageList())
            return -1;
        return result;
    }
    case WM_LBUTTONDOWN: {
        TVHITTESTINFO hit{};
        hit.pt = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        HTREEITEM hItem = HitTest(&hit);
        // On a tree with label editing, a click on the label is left to the tree so that editing
        // can start; a click on the image still toggles.
        const BOOL onLabelWhileEditing = (GetStyle() & TVS_EDITLABELS) && (hit.flags & TVHT_ONITEMLABEL);
        // Groups, plain items, locked options and clicks beside an item fall through to the tree's
        // usual handling.
        if (hItem && (hit.flags & TVHT_ONITEM) && GetItemCheck(hItem) != -1 && !onLabelWhileEditing &&
            !GetLocked(hItem)) {
            SetFocus();
            Toggle(hItem);
            SelectItem(hItem);
            // Returning without calling the base handler means the tree does no selection of its
            // own, so focus and selection are set here by hand.
            return 0;
        }
        break;
    }
    case WM_CHAR:
        // The space is toggled on TVN_KEYDOWN in OnChildNotify; dropping its character keeps the
        // tree from also treating it as typed text.
        if (wParam == VK_SPACE)
            return 0;
        break;
    case WM_SETTINGCHANGE: {
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        // A settings change can alter the system window color used for a default background.
        EvaluateBackground();
        return result;
    }
    case TVM_SETBKCOLOR: {
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        // This runs after the base has applied the color, so TVM_GETBKCOLOR returns the new one.
        EvaluateBackground();
        return result;
    }
    default: break;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

BOOL COXOptionTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->hwndFrom == m_hWnd) {
            // The tree's own notifications come back here by reflection. The space toggles the
            // selected option unless it is locked; Toggle ignores groups.
            if (header->code == TVN_KEYDOWN && reinterpret_cast<NMTVKEYDOWN*>(lParam)->wVKey == VK_SPACE) {
                HTREEITEM hItem = GetSelectedItem();
                if (hItem && !GetLocked(hItem))
                    Toggle(hItem);
            } else if (header->code == TVN_DELETEITEM) {
                HTREEITEM hItem = reinterpret_cast<NMTREEVIEW*>(lParam)->itemOld.hItem;
                // Keeps both maps in step with items deleted by any means, including DeleteItem
                // called directly.
                if (const UINT uID = GetIdFromItem(hItem))
                    m_mapOptions.RemoveKey(uID);
                m_mapLocked.RemoveKey(hItem);
            }
        }
    }
    // The base call still lets the notification take its usual course.
    return CTreeCtrl::OnChildNotify(message, wParam, lParam, pResult);
}
