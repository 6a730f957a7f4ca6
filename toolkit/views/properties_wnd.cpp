/*
 * Hosts a two-column property list in a frame window, with a combo box and a toolbar above it and
 * a description pane below; Layout places all of them rather than the frame's bar layout.
 * Properties are rows of the column tree. Three maps keyed by row hold each property's category
 * name, description and optional editor, and an entry in the category map is what makes a row a
 * property. The toolbar switches between a categorized view, where category rows group the
 * properties, and an alphabetic one, where category rows are dropped and every property sits at
 * the top level. Selecting a row sends WM_OX_EDITPROPERTY, which opens that row's editor over its
 * value cell through BeginEdit or closes an open one through FinishEdit, and the pane then shows
 * the row's name and description.
 */
#include "toolkit/views/properties_wnd.h"

#include "toolkit/edits/extended_edit.h"
#include "toolkit/edits/masked_edit.h"

namespace {

// Block size and bucket count of the three per-row maps.
constexpr UINT kMapHashSize = 17;
constexpr INT_PTR kMapBlockSize = 10;
// Fixed heights in pixels of the toolbar strip and the description pane, and the starting width of
// each column.
constexpr int kToolBarHeight = 25;
constexpr int kPaneHeight = 50;
constexpr int kColumnWidth = 100;
// The value column; column 0 holds the property names.
constexpr int kValueColumn = 1;
constexpr DWORD kComboStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kToolBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
// Header shown, full-row selection, both grids, horizontal lines across the whole width,
// a header that does not sort, columns fitted to the width and no focus rectangle.
constexpr DWORD kListExStyle = TVOXS_COLUMNHDR | TVOXS_ROWSEL | TVOXS_HGRID | TVOXS_VGRID | TVOXS_FLGRID |
                               TVOXS_NOSORTHEADER | TVOXS_EXTENDCOLUMNS | TVOXS_NOFOCUSRECT;

}  // namespace

IMPLEMENT_DYNAMIC(COXPropertiesWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(COXPropertiesWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_COMMAND(COXPropertiesWnd::kCategorizedCommand, &COXPropertiesWnd::OnCategorized)
    ON_COMMAND(COXPropertiesWnd::kAlphabeticCommand, &COXPropertiesWnd::OnAlphabetic)
    ON_UPDATE_COMMAND_UI(COXPropertiesWnd::kCategorizedCommand, &COXPropertiesWnd::OnUpdateCategorized)
    ON_UPDATE_COMMAND_UI(COXPropertiesWnd::kAlphabeticCommand, &COXPropertiesWnd::OnUpdateAlphabetic)
    ON_NOTIFY(LVN_ITEMCHANGED, COXPropertiesWnd::kListId, &COXPropertiesWnd::OnListItemChanged)
    ON_MESSAGE(WM_OX_EDITPROPERTY, &COXPropertiesWnd::OnEditProperty)
    ON_MESSAGE(WM_OX_COLUMNSFITTED, &COXPropertiesWnd::OnColumnsFitted)
    ON_MESSAGE(WM_OX_ISFLAT, &COXPropertiesWnd::OnIsFlat)
END_MESSAGE_MAP()

COXPropertiesWnd::COXPropertiesWnd()
    : m_mapCategories(kMapBlockSize),
      m_mapDescriptions(kMapBlockSize),
      m_mapEditors(kMapBlockSize),
      m_wndPropertyTree(this) {
    m_mapCategories.InitHashTable(kMapHashSize);
    m_mapDescriptions.InitHashTable(kMapHashSize);
    m_mapEditors.InitHashTable(kMapHashSize);
}

COXPropertiesWnd::~COXPropertiesWnd() = default;

// ---- creation and layout ----

int COXPropertiesWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The client edge is removed, and OnPaint draws its own border around the list instead.
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // For a drop-down list the height sets how far the list drops, not the height of the field;
    // Layout later gives it the whole client height.
    if (!m_wndCombo.Create(kComboStyle, CRect(0, 0, 0, 300), this, kComboId))
        return -1;
    if (!m_wndToolBar.Create(this, kToolBarStyle, kToolBarId) || !m_wndToolBar.LoadToolBar(kToolBarId))
        return -1;
    // Routes the toolbar's commands and update queries to this window, where the message map
    // handles the two view buttons.
    m_wndToolBar.SetOwner(this);
    if (!m_wndPropertyTree.Create(kListStyle, CRect(0, 0, 0, 0), this, kListId, kListExStyle))
        return -1;
    if (!m_wndDescriptionPane.Create(nullptr, _T(""), WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kPaneId))
        return -1;
    m_wndPropertyTree.SetHorizontalGridColor(::GetSysColor(COLOR_BTNFACE));
    m_wndPropertyTree.SetVerticalGridColor(::GetSysColor(COLOR_BTNFACE));
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = kColumnWidth;
    column.pszText = const_cast<LPTSTR>(_T("Property"));
    // Column 0 exists with the list and is only renamed. The value column must land at index 1,
    // because every other call addresses it as kValueColumn.
    if (!m_wndPropertyTree.SetColumn(0, &column))
        return -1;
    if (m_wndPropertyTree.InsertColumn(kValueColumn, _T("Value"), LVCFMT_LEFT, kColumnWidth) != kValueColumn)
        return -1;
    m_wndPropertyTree.m_wndEdit.SetAutoSize(FALSE);
    // The columns always fill the list's width: a horizontal bar would scroll nothing.
    ::ShowScrollBar(m_wndPropertyTree.m_hWnd, SB_HORZ, FALSE);
    return 0;
}

void COXPropertiesWnd::OnSize(UINT nType, int cx, int cy) {
    // CFrameWnd's own OnSize is passed over, and Layout places the children.
    CWnd::OnSize(nType, cx, cy);
    Layout();
}

// The frame's own bar layout would stack the toolbar at the top; this window places its
// children itself.
void COXPropertiesWnd::RecalcLayout(BOOL /*bNotify*/) { Layout(); }

// Example: a 200 by 300 client area with a visible combo whose field is 21 high, a visible toolbar
// and a visible pane. The toolbar sits at 21 to 46, the pane at 250 to 300, and the list gets (0,
// 46, 200, 250) deflated to (1, 47, 199, 249). A hidden child is still moved but takes no room.
void COXPropertiesWnd::Layout() {
    // Returns until OnCreate has made the list, since size messages can arrive before that.
    if (!::IsWindow(m_wndPropertyTree.m_hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    m_wndCombo.MoveWindow(client.left, client.top, client.Width(), client.Height());
    int top = client.top;
    if (m_wndCombo.GetStyle() & WS_VISIBLE) {
        CRect field;
        // The combo's client rectangle covers the field alone, so the rows below start under it
        // rather than under the full extent of the dropped list.
        m_wndCombo.GetClientRect(&field);
        top += field.Height();
    }
    m_wndToolBar.MoveWindow(client.left, top, client.Width(), kToolBarHeight);
    if (m_wndToolBar.GetStyle() & WS_VISIBLE)
        top += kToolBarHeight;
    int bottom = client.bottom;
    m_wndDescriptionPane.MoveWindow(client.left, client.bottom - kPaneHeight, client.Width(), kPaneHeight);
    if (m_wndDescriptionPane.GetStyle() & WS_VISIBLE)
        bottom -= kPaneHeight;
    CRect list(client.left, top, client.right, bottom);
    // The one-pixel gap is where OnPaint draws the list's border.
    list.DeflateRect(1, 1);
    m_wndPropertyTree.MoveWindow(&list);
    // An open editor follows its value cell when the list moves or resizes.
    if (m_pActiveEditor && ::IsWindow(m_pActiveEditor->m_hWnd)) {
        CRect cell;
        if (GetValueCellRect(m_hEditedProperty, &cell))
            m_pActiveEditor->MoveWindow(&cell);
    }
}

// Only the WS_VISIBLE style bit is flipped; Layout reads that bit on its next run to decide
// whether the child takes room.
void COXPropertiesWnd::ShowChild(CWnd& child, BOOL bShow) {
    if (::IsWindow(child.m_hWnd))
        child.ModifyStyle(bShow ? 0 : WS_VISIBLE, bShow ? WS_VISIBLE : 0);
}

void COXPropertiesWnd::ShowComboBox(BOOL bShow) { ShowChild(m_wndCombo, bShow); }

void COXPropertiesWnd::ShowToolBar(BOOL bShow) { ShowChild(m_wndToolBar, bShow); }

void COXPropertiesWnd::ShowDescriptionPane(BOOL bShow) { ShowChild(m_wndDescriptionPane, bShow); }

void COXPropertiesWnd::OnPaint() {
    CPaintDC dc(this);
    COXFrameSkin* skin = GetFrameSkin();
    CRect client;
    GetClientRect(&client);
    // The client area is filled with the skin's background and framed in the button-face color.
    dc.FillSolidRect(&client, skin->GetBackgroundColor());
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    dc.Draw3dRect(&client, face, face);
    if (::IsWindow(m_wndPropertyTree.m_hWnd)) {
        CRect list;
        m_wndPropertyTree.GetWindowRect(&list);
        ScreenToClient(&list);
        // The skin's border color is drawn one pixel outside the list, in the gap Layout left.
        list.InflateRect(1, 1);
        const COLORREF border = skin->GetBorderColor();
        dc.Draw3dRect(&list, border, border);
    }
}

COXFrameSkin* COXPropertiesWnd::GetFrameSkin() { return OXCurrentFrameSkin(m_pClassicSkin); }

BOOL COXPropertiesWnd::PreTranslateMessage(MSG* pMsg) { return CFrameWnd::PreTranslateMessage(pMsg); }

// Every WM_OX_ISFLAT query is answered TRUE.
LRESULT COXPropertiesWnd::OnIsFlat(WPARAM /*wParam*/, LPARAM /*lParam*/) { return TRUE; }

// ---- categories and properties ----

HTREEITEM COXPropertiesWnd::AddCategory(LPCTSTR lpszName) {
    HTREEITEM category = m_wndPropertyTree.InsertItem(lpszName, TVI_ROOT, TVI_LAST);
    if (category == nullptr)
        return nullptr;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Category rows take the button-face color in both columns, can be edited in neither, and
    // start expanded.
    m_wndPropertyTree.SetItemBackColor(category, face, 0);
    m_wndPropertyTree.SetSubItem(category, kValueColumn, OX_SUBITEM_BGCOLOR, nullptr, 0, nullptr, 0, face);
    const CStringArray noOptions;
    m_wndPropertyTree.SetEditMode(category, OXET_NOEDIT, noOptions, 0);
    m_wndPropertyTree.SetEditMode(category, OXET_NOEDIT, noOptions, kValueColumn);
    m_wndPropertyTree.Expand(category, TVE_EXPAND);
    return category;
}

// Compares only the first column of top-level rows and returns the first match; a NULL name or no
// match gives NULL.
HTREEITEM COXPropertiesWnd::FindCategory(LPCTSTR lpszName) {
    if (lpszName == nullptr)
        return nullptr;
    for (HTREEITEM row = m_wndPropertyTree.GetRootItem(); row; row = m_wndPropertyTree.GetNextSiblingItem(row))
        if (m_wndPropertyTree.GetItemText(row, 0) == lpszName)
            return row;
    return nullptr;
}

HTREEITEM COXPropertiesWnd::FindProperty(LPCTSTR lpszName, LPCTSTR lpszCategory) {
    if (lpszName == nullptr)
        return nullptr;
    // With no category name, or one that names no category row, only the top-level rows are
    // searched. So in the categorized view a property under a category is found only by naming its
    // category.
    HTREEITEM category = lpszCategory ? FindCategory(lpszCategory) : nullptr;
    HTREEITEM first = category ? m_wndPropertyTree.GetChildItem(category) : m_wndPropertyTree.GetRootItem();
    for (HTREEITEM row = first; row; row = m_wndPropertyTree.GetNextSiblingItem(row))
        if (m_wndPropertyTree.GetItemText(row, 0) == lpszName)
            return row;
    return nullptr;
}

BOOL COXPropertiesWnd::IsProperty(HTREEITEM hItem) const {
    // A row is a property exactly when it has an entry in m_mapCategories, even an empty one;
    // category rows never get one.
    return hItem != nullptr && m_mapCategories.PLookup(hItem) != nullptr;
}

CString COXPropertiesWnd::GetPropertyCategory(HTREEITEM hProperty) const {
    CString category;
    m_mapCategories.Lookup(hProperty, category);
    return category;
}

CString COXPropertiesWnd::GetPropertyDescription(HTREEITEM hProperty) const {
    CString description;
    m_mapDescriptions.Lookup(hProperty, description);
    return description;
}

HTREEITEM COXPropertiesWnd::InsertProperty(LPCTSTR lpszName, LPCTSTR lpszValue, LPCTSTR lpszCategory,
                                           LPCTSTR lpszDescription, CEdit* pEditor) {
    // A NULL category is stored as empty, and such a property stays at the top level in both
    // views.
    const CString category = lpszCategory ? lpszCategory : _T("");
    HTREEITEM parent = TVI_ROOT;
    // In the alphabetic view the row goes to the top level, but its category name is still stored
    // so that OnCategorized can move it later.
    if (m_bCategorized && !category.IsEmpty()) {
        parent = FindCategory(category);
        if (parent == nullptr) {
            parent = AddCategory(category);
            if (parent == nullptr)
                return nullptr;
            // Top-level rows keep the order the views give them.
            m_wndPropertyTree.SortChildren(TVI_ROOT, 0, TRUE, nullptr, 0);
        }
    }
    // Properties keep the order of their names, as the views sort them.
    HTREEITEM property = m_wndPropertyTree.InsertItem(lpszName, parent, TVI_SORT);
    if (property == nullptr)
        return nullptr;
    m_wndPropertyTree.SetItemText(property, lpszValue ? lpszValue : _T(""), kValueColumn);
    // These maps are the only record that the row is a property; IsProperty, DeleteProperty and
    // OnCategorized rely on them.
    m_mapCategories.SetAt(property, category);
    m_mapDescriptions.SetAt(property, lpszDescription ? lpszDescription : _T(""));
    // A property without an editor shows a value that cannot be edited in place, because BeginEdit
    // finds nothing to open.
    if (pEditor)
        m_mapEditors.SetAt(property, pEditor);
    return property;
}

void COXPropertiesWnd::SetPropertyValue(HTREEITEM hProperty, LPCTSTR lpszValue) {
    m_wndPropertyTree.SetItemText(hProperty, lpszValue, kValueColumn);
}

CString COXPropertiesWnd::GetPropertyValue(HTREEITEM hProperty) {
    return m_wndPropertyTree.GetItemText(hProperty, kValueColumn);
}

HTREEITEM COXPropertiesWnd::GetSelectedProperty() {
    HTREEITEM selected = m_wndPropertyTree.GetSelectedItem();
    // A category row and no selection both give NULL.
    return IsProperty(selected) ? selected : nullptr;
}

BOOL COXPropertiesWnd::DeleteProperty(HTREEITEM hProperty) {
    // An open edit is stored first so its editor does not stay over a row that may disappear.
    FinishEdit(TRUE);
    // The OnDeleteProperty hook can veto the deletion, and then nothing is removed.
    if (!OnDeleteProperty(hProperty))
        return FALSE;
    // The parent is read before the row is gone so that an emptied category can be removed
    // afterwards.
    HTREEITEM parent = m_wndPropertyTree.GetParentItem(hProperty);
    m_mapCategories.RemoveKey(hProperty);
    m_mapDescriptions.RemoveKey(hProperty);
    m_mapEditors.RemoveKey(hProperty);
    const BOOL deleted = m_wndPropertyTree.DeleteItem(hProperty);
    // A category lives only as long as it holds properties.
    if (deleted && parent && parent != TVI_ROOT && !IsProperty(parent) &&
        m_wndPropertyTree.GetChildItem(parent) == nullptr)
        m_wndPropertyTree.DeleteItem(parent);
    return deleted;
}

// FinishEdit calls this hook before a new value is stored; returning FALSE keeps the old value.
// The base accepts every change.
BOOL COXPropertiesWnd::OnPropertyChanged(HTREEITEM /*hProperty*/, LPCTSTR /*lpszOldValue*/,
                                         LPCTSTR /*lpszNewValue*/) {
    return TRUE;
}

// This hook can veto DeleteProperty; the base allows every deletion.
BOOL COXPropertiesWnd::OnDeleteProperty(HTREEITEM /*hProperty*/) { return TRUE; }

// ---- the two views ----

void COXPropertiesWnd::SetCategorized(BOOL bCategorized) {
    // Each handler returns at once if the requested view is already on.
    if (bCategorized)
        OnCategorized();
    else
        OnAlphabetic();
}

void COXPropertiesWnd::OnCategorized() {
    if (m_bCategorized)
        return;
    // Rows are about to move: the open editor would stay behind over another row.
    FinishEdit(TRUE);
    m_bCategorized = TRUE;
    m_wndPropertyTree.ModifyStyle(0, TVS_LINESATROOT);
    // Each property with a non-empty category is moved under its category row, which is made on
    // demand, and that category's children are re-sorted after each move. Properties with an empty
    // category stay at the top level.
    for (POSITION pos = m_mapCategories.GetStartPosition(); pos;) {
        HTREEITEM property = nullptr;
        CString name;
        m_mapCategories.GetNextAssoc(pos, property, name);
        if (name.IsEmpty())
            continue;
        HTREEITEM category = FindCategory(name);
        if (category == nullptr)
            category = AddCategory(name);
        if (category == nullptr)
            continue;
        m_wndPropertyTree.MoveItem(property, category, TVI_LAST);
        m_wndPropertyTree.SortChildren(category, 0, TRUE, nullptr, 0);
    }
    // Finally the top level, which holds the categories and any uncategorized properties, is
    // sorted.
    m_wndPropertyTree.SortChildren(TVI_ROOT, 0, TRUE, nullptr, 0);
}

void COXPropertiesWnd::OnAlphabetic() {
    if (!m_bCategorized)
        return;
    FinishEdit(TRUE);
    m_bCategorized = FALSE;
    m_wndPropertyTree.ModifyStyle(TVS_LINESATROOT, 0);
    HTREEITEM row = m_wndPropertyTree.GetRootItem();
    while (row) {
        // The next sibling is fetched before the row can be deleted, since a deleted row has no
        // siblings to ask for.
        HTREEITEM next = m_wndPropertyTree.GetNextSiblingItem(row);
        if (!IsProperty(row)) {
            // Each child of a category row is lifted to the top level before the now-empty row is
            // deleted; property rows already at the top level stay where they are.
            while (HTREEITEM child = m_wndPropertyTree.GetChildItem(row))
                m_wndPropertyTree.MoveItem(child, TVI_ROOT, TVI_LAST);
            m_wndPropertyTree.DeleteItem(row);
        }
        row = next;
    }
    m_wndPropertyTree.SortChildren(TVI_ROOT, 0, TRUE, nullptr, 0);
}

// The toolbar buttons show which view is on: exactly one of the two is checked.
void COXPropertiesWnd::OnUpdateCategorized(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCategorized ? 1 : 0); }

void COXPropertiesWnd::OnUpdateAlphabetic(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bCategorized ? 0 : 1); }

// ---- editing ----

BOOL COXPropertiesWnd::GetValueCellRect(HTREEITEM hProperty, CRect* pRect) {
    const int row = m_wndPropertyTree.GetItemIndex(hProperty);
    // The cell comes from the row's list index and the value column's label rectangle; a negative
    // index or a failed lookup gives FALSE.
    if (row < 0 || !m_wndPropertyTree.GetSubItemRect(row, kValueColumn, LVIR_LABEL, *pRect))
        return FALSE;
    // Example: a cell of (100, 40)-(200, 58) becomes (100, 40)-(199, 57).
    pRect->right -= 1;
    pRect->bottom -= 1;
    return TRUE;
}

void COXPropertiesWnd::BeginEdit(HTREEITEM hProperty) {
    CEdit* editor = nullptr;
    // Only properties given an editor in InsertProperty can be edited; any other row, and NULL,
    // start nothing.
    if (hProperty == nullptr || !m_mapEditors.Lookup(hProperty, editor) || editor == nullptr)
        return;
    CRect cell;
    if (!GetValueCellRect(hProperty, &cell))
        return;
    // If creation fails below, this is cleared again and no edit is open.
    m_pActiveEditor = editor;
    // An editor made for an earlier edit is reused: it is only moved to the cell and shown.
    if (::IsWindow(editor->m_hWnd)) {
        editor->MoveWindow(&cell);
        editor->ShowWindow(SW_SHOW);
    } else {
        // An editor of the toolkit's own kinds is made by its own class, which sets it up.
        constexpr DWORD style = WS_CHILD | WS_VISIBLE;
        BOOL created = FALSE;
        if (auto* extended = DYNAMIC_DOWNCAST(COXEdit, editor))
            created = extended->Create(style, cell, &m_wndPropertyTree, kDefaultEditorId);
        else if (auto* masked = DYNAMIC_DOWNCAST(COXMaskedEdit, editor))
            created = masked->Create(style, cell, &m_wndPropertyTree, kDefaultEditorId);
        else
            created = editor->Create(style, cell, &m_wndPropertyTree, kDefaultEditorId);
        if (!created) {
            m_pActiveEditor = nullptr;
            return;
        }
    }
    editor->SetOwner(&m_wndPropertyTree);
    // The editor takes the list's font so the value looks the same while it is edited.
    editor->SendMessage(WM_SETFONT, m_wndPropertyTree.SendMessage(WM_GETFONT), TRUE);
    // The value keeps its place when the editor opens over it: the editor's text starts
    // where the list drew the cell's text (a new font has just reset the margins).
    const CSize offset = m_wndPropertyTree.GetCellTextOffset(kValueColumn, cell.Height(), nullptr);
    editor->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN, MAKELONG(offset.cx, 0));
    const CString value = GetPropertyValue(hProperty);
    if (auto* extended = DYNAMIC_DOWNCAST(COXEdit, editor)) {
        // The extended edit is emptied and then given the value as input data, the masked edit
        // takes it through SetText, and a plain edit gets it as window text.
        extended->EmptyData(FALSE);
        extended->SetInputData(value, 0);
    } else if (auto* masked = DYNAMIC_DOWNCAST(COXMaskedEdit, editor)) {
        masked->SetText(value);
    } else {
        editor->SetWindowText(value);
    }
    // This is set last, so until here FinishEdit sees no edit open.
    m_hEditedProperty = hProperty;
}

// Returns at once when no edit is open. With bSave, the editor's text (read through GetText for a
// masked edit) goes to OnPropertyChanged and is stored only if that hook accepts it. The editor is
// then hidden, not destroyed, so BeginEdit can reuse it.
void COXPropertiesWnd::FinishEdit(BOOL bSave) {
    if (m_hEditedProperty == nullptr)
        return;
    HTREEITEM property = m_hEditedProperty;
    CWnd* editor = m_pActiveEditor;
    // Cleared first: storing the value and clearing the selection notify, and those
    // notifications must find no edit left to end.
    m_hEditedProperty = nullptr;
    m_pActiveEditor = nullptr;
    if (bSave && editor && ::IsWindow(editor->m_hWnd)) {
        CString value;
        if (auto* masked = DYNAMIC_DOWNCAST(COXMaskedEdit, editor))
            value = masked->GetText();
        else
            editor->GetWindowText(value);
        const CString old = GetPropertyValue(property);
        if (OnPropertyChanged(property, old, value))
            SetPropertyValue(property, value);
    }
    if (editor && ::IsWindow(editor->m_hWnd)) {
        const BOOL hadFocus = ::GetFocus() == editor->m_hWnd;
        editor->ShowWindow(SW_HIDE);
        // The keyboard goes back to the list rather than staying in a hidden window.
        if (hadFocus)
            m_wndPropertyTree.SetFocus();
    }
    // Clearing the selection also empties the description pane through OnListItemChanged.
    m_wndPropertyTree.SelectItem(nullptr);
}

void COXPropertiesWnd::OnListItemChanged(NMHDR* pNotifyStruct, LRESULT* pResult) {
    *pResult = 0;
    // Only a change of the rows' state is a change of the selection.
    if ((reinterpret_cast<NMLISTVIEW*>(pNotifyStruct)->uChanged & LVIF_STATE) == 0)
        return;
    // A category row or no selection gives NULL, which leaves the pane's name and description
    // empty.
    HTREEITEM property = GetSelectedProperty();
    CString name;
    CString description;
    if (property) {
        name = m_wndPropertyTree.GetItemText(property, 0);
        description = GetPropertyDescription(property);
    }
    // The message is sent, not posted, so the editor is opened or closed before the pane is
    // updated. While an edit is open, a selection change closes it and opens nothing.
    SendMessage(WM_OX_EDITPROPERTY, 0, reinterpret_cast<LPARAM>(property));
    m_wndDescriptionPane.SetDescription(name, description);
}

// lParam is the newly selected property, or NULL.
LRESULT COXPropertiesWnd::OnEditProperty(WPARAM /*wParam*/, LPARAM lParam) {
    if (m_pActiveEditor == nullptr)
        BeginEdit(reinterpret_cast<HTREEITEM>(lParam));
    else
        FinishEdit(TRUE);
    return 0;
}

// Sent when the list refits its columns; the value cell may have moved, so an open editor is
// placed over it again.
LRESULT COXPropertiesWnd::OnColumnsFitted(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    CRect cell;
    if (m_pActiveEditor && ::IsWindow(m_pActiveEditor->m_hWnd) && GetValueCellRect(m_hEditedProperty, &cell))
        m_pActiveEditor->MoveWindow(&cell);
    return 0;
}
