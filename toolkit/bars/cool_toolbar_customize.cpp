// The cool toolbar's customisation: customise mode with a selected button and its
// context menu, windows placed on the bar as custom buttons, the bookkeeping that keeps
// them on their buttons, and the bar's state in the profile.
#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "toolkit/bars/cool_toolbar.h"

namespace {

// The process-wide registry of custom-button types: the ids in registration order (a
// type's index is its place here) and each type's prototype.
struct CustomButtonTypes {
    // A type's index is its place in this vector. RegisterCustomButton appends only ids it has not
    // seen, so an index stays the same until ResetCustomButtonTypes empties the registry.
    std::vector<UINT> ids;
    // Keyed by type id. Registering an id again replaces its prototype here but leaves its place
    // in ids alone.
    std::map<UINT, OXCUSTOMBUTTONDESCRIPTOR> prototypes;
    // The stream of registered types is written by the first bar that saves, read by the
    // first that loads.
    bool bSaved = false;
    // Both flags are cleared only when ResetCustomButtonTypes replaces the whole registry; after
    // that, the next bar to save writes the types stream again and the next to load reads it
    // again.
    bool bLoaded = false;
};

// A function-local static, built on first use, that every bar in the process shares. Types
// registered by one bar are therefore seen by all.
CustomButtonTypes& Types() {
    static CustomButtonTypes types;
    return types;
}

// The six context-menu items take their texts from the string resources at this id and the five
// after it, in menu order: delete, appearance, image only, image and text, separator before,
// separator after.
constexpr UINT kContextMenuTextFirst = 26585;
// The profile names of the twelve state colours, in the order the bar keeps them.
constexpr const char* kColorNames[] = {
    "DefaultTextColor",   "HotTextColor",   "SelectedTextColor",   "CheckedTextColor",
    "DefaultBkColor",     "HotBkColor",     "SelectedBkColor",     "CheckedBkColor",
    "DefaultBorderColor", "HotBorderColor", "SelectedBorderColor", "CheckedBorderColor",
};
// When a saved text type of 3 is loaded, only buttons whose command id is below this value have
// their text cleared first.
constexpr int kFirstCustomizableIdBeyond = 0x10000;
// The style of windows created while loading positions, for buttons whose window was not set aside
// and must be built from their type.
constexpr DWORD kLoadedCustomButtonStyle = WS_CHILD | WS_VISIBLE;
// Subtracted from the row height to get a combo box's selection-field height. For example, a
// 22-pixel row gives a 16-pixel field; rows of 6 pixels or less leave the combo box as it is.
constexpr int kComboFieldFrame = 6;

// Joins a value name and a suffix into a profile entry name; for example "Main" and "_Size" give
// "Main_Size".
CString Entry(LPCTSTR lpszValueName, LPCTSTR lpszSuffix) {
    CString strEntry;
    strEntry.Format("%s%s", lpszValueName, lpszSuffix);
    return strEntry;
}

// An archive written into memory, then taken out as bytes.
class MemoryArchiveWriter {
public:
    // The archive is bound to m_file, so m_file must be built first. Members are initialised in
    // declaration order, so m_file must stay declared before m_archive.
    MemoryArchiveWriter() : m_file(1024), m_archive(&m_file, CArchive::store, 4096) {}
    CArchive& Archive() { return m_archive; }
    // Closing the archive flushes its buffer into the memory file, so the length is read only
    // after that. Once this has been called, nothing more can be written through Archive().
    std::vector<BYTE> Bytes() {
        m_archive.Close();
        std::vector<BYTE> bytes(static_cast<size_t>(m_file.GetLength()));
        m_file.SeekToBegin();
        if (!bytes.empty())
            m_file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
        return bytes;
    }

private:
    CMemFile m_file;
    CArchive m_archive;
};

// Writes the bytes, then their count under "<entry>_Size". The size entry is written only when the
// binary write succeeded. The result is FALSE if either write fails; the callers in this file
// ignore it.
BOOL WriteBinaryWithSize(CWinApp* pApp, LPCTSTR lpszSection, const CString& strEntry, std::vector<BYTE> bytes) {
    const UINT nBytes = static_cast<UINT>(bytes.size());
    if (!pApp->WriteProfileBinary(lpszSection, strEntry, bytes.data(), nBytes))
        return FALSE;
    return pApp->WriteProfileInt(lpszSection, Entry(strEntry, "_Size"), static_cast<int>(nBytes));
}

// A binary value whose "_Size" entry is present, cut to what both the size entry and the
// stored value hold: a value shorter than its size is read only as far as it goes.
// FALSE when the size entry is missing (the part is skipped).
BOOL ReadBinaryWithSize(CWinApp* pApp, LPCTSTR lpszSection, const CString& strEntry, std::vector<BYTE>& bytes) {
    // The vector is cleared first, so the caller gets it empty on every path where nothing is
    // read. LoadBarState relies on this when it reuses one vector for two entries.
    bytes.clear();
    // -1 marks a missing size entry. A stored -1 therefore reads as missing too.
    const int nSize = pApp->GetProfileInt(lpszSection, Entry(strEntry, "_Size"), -1);
    if (nSize == -1)
        return FALSE;
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    if (pApp->GetProfileBinary(lpszSection, strEntry, &pData, &nBytes)) {
        // For example, size 10 with 8 stored bytes uses 8, and size 10 with 20 stored bytes uses
        // 10. Any other negative size uses none.
        const UINT nUsed = nSize < 0 ? 0 : std::min<UINT>(nBytes, static_cast<UINT>(nSize));
        bytes.assign(pData, pData + nUsed);
    }
    // GetProfileBinary hands back a buffer allocated with new[] that the caller frees. When the
    // read fails the pointer is still null, and delete[] does nothing.
    delete[] pData;
    // TRUE even when the binary value could not be read; the vector is then empty, and ReadRecords
    // takes that as nothing to read.
    return TRUE;
}

// Reads records from a stored value until it ends or is damaged; what was read before
// the damage stays, and nothing escapes into the caller.
template <class ReadOne>
void ReadRecords(std::vector<BYTE>& bytes, ReadOne readOne) {
    // An empty value has no count to read, so it is skipped before an archive is built over it.
    if (bytes.empty())
        return;
    // The memory file works directly on the vector's buffer, so the vector must neither shrink nor
    // grow while the archive reads.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load, 4096);
        // The stream starts with its record count. A stream shorter than the count makes the
        // archive throw, and the catch below stops reading there.
        int nCount = 0;
        ar >> nCount;
        for (int i = 0; i < nCount; ++i)
            readOne(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
    }
}

// Opens the application's root profile key; NULL when the application keeps no profile
// in the registry.
HKEY OpenRootKey(CWinApp* pApp) {
    // Both the registry key and the profile name must be set. With no registry profile the result
    // is NULL, and SaveBarState and LoadBarState then return FALSE for a customisable bar. The
    // caller closes any key returned.
    if (pApp == nullptr || pApp->m_pszRegistryKey == nullptr || pApp->m_pszProfileName == nullptr)
        return nullptr;
    return pApp->GetSectionKey("");
}

}  // namespace

// ---- customisable modes ----

BOOL COXCoolToolBar::IsCustomizable(BOOL bAdvanced) const {
    // Advanced mode is a flag of the bar; the plain mode is the control's CCS_ADJUSTABLE style
    // bit. The setters below never leave both on.
    if (bAdvanced)
        return m_bAdvancedCustomizable;
    return (GetToolBarStyle() & CCS_ADJUSTABLE) != 0;
}

// Only the pointer is stored, not a copy, so the array must stay alive for as long as
// FindCustomizeID and OnTbnGetButtonInfo may read it. A non-null list turns advanced mode on and
// the plain style off; the style is touched only once the window exists.
void COXCoolToolBar::SetCustomizable(const UINT* pIDs, int nCount) {
    m_pCustomizeIDs = pIDs;
    m_nCustomizeIDCount = nCount;
    if (m_hWnd)
        ModifyStyle(CCS_ADJUSTABLE, 0);
    m_bAdvancedCustomizable = pIDs != nullptr;
}

void COXCoolToolBar::SetCustomizable(const int* pIDs, int nCount) {
    // Each int is read as a UINT of the same size, so negative ids turn into large unsigned
    // values.
    SetCustomizable(reinterpret_cast<const UINT*>(pIDs), nCount);
}

// Gives a bare nullptr a match, since it fits both pointer overloads equally. It clears the list
// and turns advanced mode off.
void COXCoolToolBar::SetCustomizable(std::nullptr_t, int nCount) { SetCustomizable(static_cast<const UINT*>(nullptr), nCount); }

// Without a list both modes end up off. With a list: customisable and plain turns on
// CCS_ADJUSTABLE; customisable and advanced turns on the flag; not customisable turns both off.
void COXCoolToolBar::SetCustomizableMode(BOOL bCustomizable, BOOL bAdvanced) {
    if (m_pCustomizeIDs != nullptr && bCustomizable && !bAdvanced) {
        ModifyStyle(0, CCS_ADJUSTABLE);
        m_bAdvancedCustomizable = FALSE;
        return;
    }
    ModifyStyle(CCS_ADJUSTABLE, 0);
    m_bAdvancedCustomizable = m_pCustomizeIDs != nullptr && bCustomizable && bAdvanced;
}

// A linear search of the list. It gives -1 when the id is absent or no list is set.
int COXCoolToolBar::FindCustomizeID(UINT nID) const {
    for (int i = 0; m_pCustomizeIDs != nullptr && i < m_nCustomizeIDCount; ++i)
        if (m_pCustomizeIDs[i] == nID)
            return i;
    return -1;
}

// Falls back to the parent window while SetCustomizeMode has given no notify window.
CWnd* COXCoolToolBar::GetNotifyWnd() const { return m_pNotifyWnd != nullptr ? m_pNotifyWnd : GetParent(); }

// WM_NOTIFY is sent, not posted, so the receiver's return value comes back here.
// OnCustomizeCommand treats a non-zero value as the command having been handled. When there is no
// window to notify, the result is 0.
LRESULT COXCoolToolBar::SendCustomizeNotify(int nEvent, LPARAM lParam) {
    CWnd* pNotifyWnd = GetNotifyWnd();
    if (pNotifyWnd == nullptr || pNotifyWnd->GetSafeHwnd() == nullptr)
        return 0;
    NMCBCUSTOMIZE notify{};
    notify.nmhdr.hwndFrom = m_hWnd;
    notify.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.nmhdr.code = OXCTBN_CUSTOMIZECMD;
    notify.nCustomizeEventID = nEvent;
    notify.lParam = lParam;
    return pNotifyWnd->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
}

// Entering customise mode never fails. If advanced mode is off, it is turned on whenever an id
// list exists, and the plain style is dropped. Leaving the mode drops the selection, redraws the
// old button and announces the change. Every custom button's template is then told the new mode.
BOOL COXCoolToolBar::SetCustomizeMode(BOOL bCustomize, CWnd* pNotifyWnd) {
    if (bCustomize) {
        if (!IsCustomizable(TRUE)) {
            m_bAdvancedCustomizable = m_pCustomizeIDs != nullptr;
            ModifyStyle(CCS_ADJUSTABLE, 0);
        }
    } else {
        const int nOld = m_nCustomizedButton;
        m_nCustomizedButton = -1;
        RedrawButton(nOld);
        SendCustomizeNotify(ID_OXCUSTTB_SELCHANGED);
    }
    // The notify window is stored only after the leaving branch has sent its notification, so that
    // notice goes to the previous notify window or the parent.
    m_pNotifyWnd = pNotifyWnd;
    m_bCustomizeMode = bCustomize;
    // Each descriptor comes out of the map as a copy, but the copy holds the same template
    // pointer, so the mode reaches the stored template.
    POSITION pos = m_mapCustomButtons.GetStartPosition();
    while (pos != nullptr) {
        int nIndex = 0;
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        m_mapCustomButtons.GetNextAssoc(pos, nIndex, descriptor);
        if (descriptor.m_pCBTemplate != nullptr)
            descriptor.m_pCBTemplate->SetCustomizeMode(bCustomize);
    }
    return TRUE;
}

BOOL COXCoolToolBar::SetCustomizeMode(BOOL bCustomize, HWND hWndNotify) {
    return SetCustomizeMode(bCustomize, hWndNotify != nullptr ? CWnd::FromHandle(hWndNotify) : nullptr);
}

BOOL COXCoolToolBar::SetCustomizeMode(BOOL bCustomize, std::nullptr_t) {
    return SetCustomizeMode(bCustomize, static_cast<CWnd*>(nullptr));
}

// Returns the previous selection. The old button is redrawn only when the selection changes. A new
// selection that the control shows as pressed has its pressed state cleared and its style
// resynchronised; otherwise it is only redrawn. The notification goes out on every call, even for
// -1 or an unchanged index.
int COXCoolToolBar::SetCustomizedButton(int nIndex) {
    const int nOld = m_nCustomizedButton;
    m_nCustomizedButton = nIndex;
    if (nOld != nIndex)
        RedrawButton(nOld);
    if (nIndex >= 0) {
        TBBUTTON button{};
        if (DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button)) &&
            (button.fsState & TBSTATE_PRESSED)) {
            // TB_SETSTATE addresses a button by command id, not index, so the id read at nIndex is
            // passed.
            DefWindowProc(TB_SETSTATE, static_cast<WPARAM>(button.idCommand),
                          MAKELONG(button.fsState & ~TBSTATE_PRESSED, 0));
            SyncButtonStyleFromControl(nIndex);
        } else {
            RedrawButton(nIndex);
        }
    }
    SendCustomizeNotify(ID_OXCUSTTB_SELCHANGED);
    return nOld;
}

// Records are keyed by button index, so the handlers below move them whenever buttons are
// inserted, deleted or moved.
BOOL COXCoolToolBar::IsCustomButton(int nIndex) const {
    OXCUSTOMBUTTONDESCRIPTOR descriptor;
    return m_mapCustomButtons.Lookup(nIndex, descriptor);
}

// ---- the type registry ----

int COXCoolToolBar::RegisterCustomButton(const OXCUSTOMBUTTONDESCRIPTOR& descriptor, UINT nID) {
    // The index is looked up before the prototype is stored, so a repeated id keeps its old index
    // and only gets the new prototype. For example, with ids {100, 200}, registering 200 again
    // returns 1 and registering 300 returns 2.
    CustomButtonTypes& types = Types();
    const int nExisting = GetCustomButtonTypeIndex(nID);
    types.prototypes[nID] = descriptor;
    if (nExisting >= 0)
        return nExisting;
    types.ids.push_back(nID);
    return static_cast<int>(types.ids.size()) - 1;
}

int COXCoolToolBar::GetCustomButtonTypeIndex(UINT nID) {
    const std::vector<UINT>& ids = Types().ids;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == nID)
            return static_cast<int>(i);
    return -1;
}

// Windows are matched to types through their control id. A missing window or one without a handle
// gives -1.
int COXCoolToolBar::GetCustomButtonTypeIndex(CWnd* pWnd) {
    return pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr
               ? GetCustomButtonTypeIndex(static_cast<UINT>(pWnd->GetDlgCtrlID()))
               : -1;
}

int COXCoolToolBar::GetCustomButtonTypeCount() { return static_cast<int>(Types().ids.size()); }

UINT COXCoolToolBar::GetCustomButtonTypeID(int nTypeIndex) {
    const std::vector<UINT>& ids = Types().ids;
    // An index outside the registry gives 0.
    return nTypeIndex >= 0 && nTypeIndex < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(nTypeIndex)] : 0;
}

BOOL COXCoolToolBar::GetCustomButtonType(UINT nID, OXCUSTOMBUTTONDESCRIPTOR& descriptor) {
    auto found = Types().prototypes.find(nID);
    if (found == Types().prototypes.end())
        return FALSE;
    descriptor = found->second;
    return TRUE;
}

// Replacing the registry with a fresh one empties ids and prototypes and clears both stream flags.
// Type indexes handed out earlier then point at nothing until types are registered again.
void COXCoolToolBar::ResetCustomButtonTypes() { Types() = CustomButtonTypes(); }

// ---- custom buttons ----

BOOL COXCoolToolBar::InsertCustomButton(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra, LPCTSTR lpszClass,
                                        LPCTSTR lpszText) {
    // nIndex may equal the button count, which appends the button at the end.
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nIndex < 0 || nIndex > nCount || nTypeIndex < 0 || nTypeIndex >= GetCustomButtonTypeCount())
        return FALSE;
    // The custom button lives on a separator placeholder. RepositionCustomButton later sets the
    // separator's width through iBitmap.
    TBBUTTON placeholder{};
    placeholder.iBitmap = -1;
    placeholder.fsStyle = TBSTYLE_SEP;
    placeholder.iString = -1;
    // The flag is raised around this insertion as around the other rebuilding steps in this file.
    m_bRebuildingButtons = TRUE;
    const BOOL bInserted = static_cast<BOOL>(
        SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&placeholder)));
    m_bRebuildingButtons = FALSE;
    if (!bInserted)
        return FALSE;

    const UINT nTypeID = GetCustomButtonTypeID(nTypeIndex);
    OXCUSTOMBUTTONDESCRIPTOR prototype = Types().prototypes[nTypeID];
    OXCUSTOMBUTTONDESCRIPTOR descriptor = prototype;
    BOOL bCreated = FALSE;
    // When the prototype's window already exists, this button gets its own copy of the template.
    // Otherwise the prototype's template itself creates the window, and the record shares that
    // template. The first button of a type therefore owns the prototype's window, and later ones
    // get copies.
    if (prototype.m_pCBTemplate != nullptr) {
        CWnd* pPrototypeWnd = prototype.m_pCBTemplate->GetWindow();
        if (pPrototypeWnd != nullptr && pPrototypeWnd->GetSafeHwnd() != nullptr) {
            descriptor.m_pCBTemplate = prototype.m_pCBTemplate->CreateCopy(this);
            bCreated = descriptor.m_pCBTemplate != nullptr;
        } else {
            bCreated = prototype.m_pCBTemplate->Create(prototype.m_nCreateValue, this, dwStyle, dwExtra, lpszClass,
                                                       lpszText);
            Types().prototypes[nTypeID] = prototype;
        }
    }
    // No template, or a failed creation, removes the placeholder again. The flag keeps
    // OnDeleteButton from also trimming separators next to it.
    if (!bCreated) {
        m_bRebuildingButtons = TRUE;
        DeleteButton(nIndex);
        m_bRebuildingButtons = FALSE;
        return FALSE;
    }
    m_mapCustomButtons.SetAt(nIndex, descriptor);
    RedrawToolBar(TRUE, TRUE);
    return TRUE;
}

// These wrappers differ only in the window class name. The class reaches only a template created
// from its prototype; a copy of a live prototype keeps the prototype's window kind.
BOOL COXCoolToolBar::InsertComboBox(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "ComboBox", "");
}
BOOL COXCoolToolBar::InsertEditBox(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "Edit", "");
}
BOOL COXCoolToolBar::InsertRichEditBox(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "RICHEDIT", "");
}
BOOL COXCoolToolBar::InsertStaticText(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "Static", "");
}
BOOL COXCoolToolBar::InsertHotKey(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "msctls_hotkey32", "");
}
BOOL COXCoolToolBar::InsertButton(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "Button", "");
}
BOOL COXCoolToolBar::InsertProgressBar(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "msctls_progress32", "");
}
BOOL COXCoolToolBar::InsertSlider(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "msctls_trackbar32", "");
}
BOOL COXCoolToolBar::InsertDateTimePicker(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra,
                                          const COleDateTime* pTime) {
    // The date-time picker class must be registered with the common controls before a window of it
    // can be created.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
    ::InitCommonControlsEx(&init);
    if (!InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "SysDateTimePick32", ""))
        return FALSE;
    if (pTime != nullptr) {
        SYSTEMTIME time{};
        // The time is applied only when the insert succeeded, the window exists and the date
        // converts to a SYSTEMTIME.
        if (CWnd* pWnd = GetCustomButtonWnd(nIndex); pWnd != nullptr && pTime->GetAsSystemTime(time))
            pWnd->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    }
    return TRUE;
}
BOOL COXCoolToolBar::InsertIPAddress(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    // The IP address control's class is registered the same way before the window is created.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_INTERNET_CLASSES};
    ::InitCommonControlsEx(&init);
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "SysIPAddress32", "");
}
BOOL COXCoolToolBar::InsertComboBoxEx(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra) {
    return InsertCustomButton(nIndex, nTypeIndex, dwStyle, dwExtra, "ComboBoxEx32", "");
}

// Null when the index has no record or the record has no template.
CWnd* COXCoolToolBar::GetCustomButtonWnd(int nIndex) const {
    OXCUSTOMBUTTONDESCRIPTOR descriptor;
    if (!m_mapCustomButtons.Lookup(nIndex, descriptor) || descriptor.m_pCBTemplate == nullptr)
        return nullptr;
    return descriptor.m_pCBTemplate->GetWindow();
}

BOOL COXCoolToolBar::GetCustomButton(int nIndex, OXCUSTOMBUTTONDESCRIPTOR& descriptor) const {
    return m_mapCustomButtons.Lookup(nIndex, descriptor);
}

// Without a window this does nothing. A negative nLast, or one past the end, means through the
// last button; for example, with 5 buttons, (2, -1) handles 2 to 4. A negative nFirst starts at 0.
void COXCoolToolBar::UpdateCustomButtons(int nFirst, int nLast) {
    if (m_hWnd == nullptr)
        return;
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nLast < 0 || nLast >= nCount)
        nLast = nCount - 1;
    for (int i = std::max(nFirst, 0); i <= nLast; ++i) {
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        if (m_mapCustomButtons.Lookup(i, descriptor))
            RepositionCustomButton(i, descriptor);
    }
}

// m_nFlags chooses where the window shows: bit 1 docked vertically, bit 2 docked horizontally, bit
// 4 floating, and 7 everywhere. For example, flags 6 on a vertically docked bar hide the window,
// and the button becomes an ordinary image button.
void COXCoolToolBar::RepositionCustomButton(int nIndex, const OXCUSTOMBUTTONDESCRIPTOR& descriptor) {
    CWnd* pWnd = descriptor.m_pCBTemplate != nullptr ? descriptor.m_pCBTemplate->GetWindow() : nullptr;
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    BOOL bShown = TRUE;
    if (descriptor.m_nFlags != 7) {
        const int nBit = IsBarFloating() ? 4 : (IsHorizontal() ? 2 : 1);
        bShown = (descriptor.m_nFlags & nBit) != 0;
    }
    const UINT nCtrlID = static_cast<UINT>(pWnd->GetDlgCtrlID());
    TBBUTTON button{};
    DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
    const BOOL bSeparator = (button.fsStyle & TBSTYLE_SEP) != 0;
    if (bShown) {
        // A shown window sits on a separator whose iBitmap is its width. The button is rewritten
        // only when it is not already such a separator of the record's width.
        if (!bSeparator || button.iBitmap != descriptor.m_nWidth)
            SetButtonInfo(nIndex, nCtrlID, TBBS_SEPARATOR, descriptor.m_nWidth);
        CRect rect;
        DefWindowProc(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rect));
        // Leaves two pixels on each side between the window and its neighbours.
        rect.DeflateRect(2, 0);
        const int nRowHeight = rect.Height();
        // A smaller height is centred in the row; for example, a 24-pixel row and a 20-pixel
        // height move the top down 2 pixels. A height above the row keeps the top, and the window
        // reaches past the row's bottom.
        if (descriptor.m_nHeight > 0) {
            if (rect.Height() > descriptor.m_nHeight)
                rect.top += (rect.Height() - descriptor.m_nHeight) / 2;
            rect.bottom = rect.top + descriptor.m_nHeight;
        }
        // A combo box's height takes its list in; its selection field fits the row, less
        // the field's frame.
        char szClass[32] = {};
        ::GetClassName(pWnd->GetSafeHwnd(), szClass, static_cast<int>(sizeof(szClass)));
        // An index of -1 in CB_SETITEMHEIGHT addresses the selection field, not the list items.
        // The class test only matches "ComboBox", so other combo kinds keep their height.
        if (CString(szClass).CompareNoCase("ComboBox") == 0 && nRowHeight > kComboFieldFrame)
            pWnd->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), nRowHeight - kComboFieldFrame);
        pWnd->MoveWindow(&rect);
        // While the bar is hidden, the window only loses WS_VISIBLE, so it does not appear on its
        // own.
        if (GetStyle() & WS_VISIBLE)
            pWnd->ShowWindow(SW_SHOWNOACTIVATE);
        else
            pWnd->ModifyStyle(WS_VISIBLE, 0);
    } else {
        // A hidden window's button becomes an ordinary autosized button carrying the window's
        // control id as its command and the record's image. This is done only when the button is
        // still a separator or has another id.
        if (bSeparator || static_cast<UINT>(button.idCommand) != nCtrlID) {
            SetButtonInfo(nIndex, nCtrlID, TBBS_BUTTON, descriptor.m_nImageIndex);
            TBBUTTONINFO info{};
            info.cbSize = sizeof(info);
            info.dwMask = TBIF_BYINDEX | TBIF_STYLE;
            DefWindowProc(TB_GETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
            info.fsStyle |= TBSTYLE_AUTOSIZE;
            DefWindowProc(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
            SyncButtonStyleFromControl(nIndex);
        }
        pWnd->ShowWindow(SW_HIDE);
    }
}

// ---- keeping the records on their buttons ----

LRESULT COXCoolToolBar::OnInsertButton(WPARAM wParam, LPARAM /*lParam*/) {
    // The control inserts first. On failure the bar is only redrawn. On success the kept count is
    // refreshed so m_nCount includes the new button.
    const LRESULT lResult = Default();
    if (!lResult) {
        RedrawToolBar(TRUE, TRUE);
        return lResult;
    }
    SyncButtonsFromControl();
    const int nCount = m_nCount;
    int nIndex = static_cast<int>(wParam);
    // An index outside the new range means the button went to the end; for example, with 5 buttons
    // after the insert, wParam -1 gives 4.
    if (nIndex < 0 || nIndex > nCount - 1)
        nIndex = nCount - 1;
    ValidateRect(nullptr);
    // The selection and the drop position at or after the insert point move up with their buttons.
    if (m_nCustomizedButton >= nIndex)
        ++m_nCustomizedButton;
    if (m_nDropPosition >= nIndex)
        ++m_nDropPosition;
    // Records move from the top down so that none overwrites the next before it moves. For
    // example, with records at 2 and 3 and an insert at 2 among 5 buttons, 3 moves to 4 and then 2
    // moves to 3.
    for (int i = nCount - 2; i >= nIndex; --i) {
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        if (m_mapCustomButtons.Lookup(i, descriptor)) {
            m_mapCustomButtons.RemoveKey(i);
            m_mapCustomButtons.SetAt(i + 1, descriptor);
        }
    }
    RedrawToolBar(TRUE, TRUE);
    return lResult;
}

LRESULT COXCoolToolBar::OnDeleteButton(WPARAM wParam, LPARAM /*lParam*/) {
    const int nIndex = static_cast<int>(wParam);
    // The count before the delete bounds the shifting loop, because the last old index still has
    // to move down.
    const int nCountBefore = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    const LRESULT lResult = Default();
    if (!lResult)
        return lResult;
    SyncButtonsFromControl();
    OXCUSTOMBUTTONDESCRIPTOR deleted;
    // A deleted custom button's window goes with it: its record is dropped and its template
    // destroyed. LoadBarState removes a record first when it wants to keep that window.
    if (m_mapCustomButtons.Lookup(nIndex, deleted)) {
        m_mapCustomButtons.RemoveKey(nIndex);
        if (deleted.m_pCBTemplate != nullptr)
            deleted.m_pCBTemplate->Destroy();
    }
    // Records move down in rising order, so each index is free before the next one fills it.
    for (int i = nIndex + 1; i < nCountBefore; ++i) {
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        if (m_mapCustomButtons.Lookup(i, descriptor)) {
            m_mapCustomButtons.RemoveKey(i);
            m_mapCustomButtons.SetAt(i - 1, descriptor);
        }
    }
    // The selection and the drop position follow their buttons down. When the deleted button held
    // either one, it is cleared; losing the selection also redraws and notifies.
    if (m_nCustomizedButton > nIndex) {
        --m_nCustomizedButton;
    } else if (m_nCustomizedButton == nIndex) {
        m_nCustomizedButton = -1;
        RedrawButton(nIndex);
        SendCustomizeNotify(ID_OXCUSTTB_SELCHANGED);
    }
    if (m_nDropPosition > nIndex)
        --m_nDropPosition;
    else if (m_nDropPosition == nIndex)
        m_nDropPosition = -1;

    // A bar does not start or end with a plain separator.
    if (!m_bRebuildingButtons) {
        // A separator counts as plain only when it is not a custom button's placeholder.
        auto isPlainSeparator = [this](int i) {
            TBBUTTON button{};
            return DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)) &&
                   (button.fsStyle & TBSTYLE_SEP) && !IsCustomButton(i);
        };
        const int nCount = m_nCount;
        // The flag keeps these nested deletions from trimming again. For example, deleting B from
        // [A, separator, B] leaves a plain separator last, which is then deleted too, leaving [A].
        m_bRebuildingButtons = TRUE;
        if (nIndex == nCountBefore - 1 && nCount > 0 && isPlainSeparator(nCount - 1))
            DeleteButton(nCount - 1);
        if (nIndex == 0 && m_nCount > 0 && isPlainSeparator(0))
            DeleteButton(0);
        m_bRebuildingButtons = FALSE;
    }
    RedrawToolBar(TRUE, TRUE);
    return lResult;
}

// After the control has moved the button, the records follow. The moved one is lifted out, each
// record between shifts one step towards nFrom, and the moved one lands on nTo. For example,
// moving 1 to 3 sends records at 2 and 3 to 1 and 2.
LRESULT COXCoolToolBar::OnMoveButton(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = Default();
    if (!lResult)
        return lResult;
    SyncButtonsFromControl();
    const int nFrom = static_cast<int>(wParam);
    const int nTo = static_cast<int>(lParam);
    if (nFrom != nTo) {
        OXCUSTOMBUTTONDESCRIPTOR moved;
        const BOOL bMoved = m_mapCustomButtons.Lookup(nFrom, moved);
        m_mapCustomButtons.RemoveKey(nFrom);
        const int nStep = nFrom < nTo ? 1 : -1;
        for (int i = nFrom + nStep; i != nTo + nStep; i += nStep) {
            OXCUSTOMBUTTONDESCRIPTOR descriptor;
            if (m_mapCustomButtons.Lookup(i, descriptor)) {
                m_mapCustomButtons.RemoveKey(i);
                m_mapCustomButtons.SetAt(i - nStep, descriptor);
            }
        }
        if (bMoved)
            m_mapCustomButtons.SetAt(nTo, moved);
    }
    // Only the buttons between the two positions changed places, so only their windows are
    // repositioned.
    UpdateCustomButtons(std::min(nFrom, nTo), std::max(nFrom, nTo));
    return lResult;
}

// ---- customise mode ----

void COXCoolToolBar::SelectButtonAt(CPoint point) {
    // A hit index inside the bar selects that button. A negative result selects the button at its
    // complement only when that is a custom button (for example, -3 selects 2); anything else
    // clears the selection.
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    const int nHit = static_cast<int>(DefWindowProc(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    if (nHit >= 0 && nHit < nCount)
        SetCustomizedButton(nHit);
    else if (nHit < 0 && IsCustomButton(~nHit))
        SetCustomizedButton(~nHit);
    else
        SetCustomizedButton(-1);
}

LRESULT COXCoolToolBar::OnOtherButtonDownMsg(WPARAM /*wParam*/, LPARAM lParam) {
    // In advanced customise mode a button press selects instead of reaching the control, so no
    // command fires.
    if (m_bCustomizeMode && IsCustomizable(TRUE)) {
        SelectButtonAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    }
    return Default();
}

LRESULT COXCoolToolBar::OnRButtonUpMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // The message is consumed in this mode even without a selection. The cursor position is in
    // screen coordinates, which the menu expects.
    if (m_bCustomizeMode && IsCustomizable(TRUE)) {
        if (m_nCustomizedButton >= 0) {
            CPoint point;
            ::GetCursorPos(&point);
            DisplayCustomizeButtonContextMenu(m_nCustomizedButton, point);
        }
        return 0;
    }
    return Default();
}

void COXCoolToolBar::DisplayCustomizeButtonContextMenu(int nIndex, CPoint point) {
    // Image-only and image-and-text appear only for ordinary buttons. Image only is checked when
    // the button has no text; image and text is checked when it has both text and an image. Either
    // separator item is greyed when the bar's edge or a plain separator is already on that side.
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nIndex < 0 || nIndex >= nCount)
        return;
    auto buttonAt = [this](int i) {
        TBBUTTON button{};
        DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        return button;
    };
    auto isPlainSeparator = [&](int i) { return (buttonAt(i).fsStyle & TBSTYLE_SEP) && !IsCustomButton(i); };
    auto text = [](UINT nID) {
        CString strText;
        strText.LoadString(nID);
        return strText;
    };
    const TBBUTTON button = buttonAt(nIndex);
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, ID_OXCUSTTB_DELETE, text(kContextMenuTextFirst));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_OXCUSTTB_APPEARANCE, text(kContextMenuTextFirst + 1));
    if (!(button.fsStyle & TBSTYLE_SEP) && !IsCustomButton(nIndex)) {
        const BOOL bNoText = CToolBar::GetButtonText(nIndex).IsEmpty();
        menu.AppendMenu(MF_STRING | (bNoText ? MF_CHECKED : 0), ID_OXCUSTTB_IMAGEONLY, text(kContextMenuTextFirst + 2));
        menu.AppendMenu(MF_STRING | (!bNoText && button.iBitmap != -1 ? MF_CHECKED : 0), ID_OXCUSTTB_IMAGETEXT,
                        text(kContextMenuTextFirst + 3));
    }
    menu.AppendMenu(MF_SEPARATOR);
    const BOOL bNoBefore = nIndex == 0 || isPlainSeparator(nIndex - 1);
    const BOOL bNoAfter = nIndex == nCount - 1 || isPlainSeparator(nIndex + 1);
    menu.AppendMenu(MF_STRING | (bNoBefore ? MF_GRAYED : 0), ID_OXCUSTTB_SEPARATOR_BEFORE,
                    text(kContextMenuTextFirst + 4));
    menu.AppendMenu(MF_STRING | (bNoAfter ? MF_GRAYED : 0), ID_OXCUSTTB_SEPARATOR_AFTER,
                    text(kContextMenuTextFirst + 5));
    // Without TPM_RETURNCMD the chosen item arrives at this bar as a WM_COMMAND.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void COXCoolToolBar::OnCustomizeCommand(UINT nID) {
    // The notify window may claim the command by returning non-zero. Only otherwise is the
    // built-in action taken.
    if (SendCustomizeNotify(static_cast<int>(nID)) != 0)
        return;
    ApplyCustomizeCommand(nID);
}

void COXCoolToolBar::ApplyCustomizeCommand(UINT nID) {
    // Every action works on the selected button and does nothing without a valid selection.
    const int nIndex = m_nCustomizedButton;
    if (nIndex < 0 || nIndex >= m_nCount)
        return;
    // The command id is read before any change, since deleting or inserting moves the buttons'
    // indexes.
    const UINT nCommand = GetItemID(nIndex);
    switch (nID) {
    case ID_OXCUSTTB_DELETE:
        DeleteButton(nIndex);
        break;
    case ID_OXCUSTTB_IMAGEONLY: {
        // The text is kept under the command id so image and text can bring it back. A button
        // already without text is left alone.
        const CString strText = CToolBar::GetButtonText(nIndex);
        if (strText.IsEmpty())
            return;
        m_mapHiddenTexts.SetAt(nCommand, strText);
        CToolBar::SetButtonText(nIndex, "");
        RedrawToolBar(TRUE, TRUE);
        break;
    }
    case ID_OXCUSTTB_IMAGETEXT: {
        if (CToolBar::GetButtonText(nIndex).IsEmpty()) {
            CString strText;
            // A text kept by image only is taken back and forgotten. Otherwise the text comes from
            // StringPart, and an empty result leaves the button without text.
            if (m_mapHiddenTexts.Lookup(nCommand, strText))
                m_mapHiddenTexts.RemoveKey(nCommand);
            else
                strText = StringPart(nCommand, TRUE);
            if (!strText.IsEmpty())
                CToolBar::SetButtonText(nIndex, strText);
        }
        RedrawToolBar(TRUE, TRUE);
        break;
    }
    case ID_OXCUSTTB_SEPARATOR_BEFORE:
    case ID_OXCUSTTB_SEPARATOR_AFTER: {
        TBBUTTON separator{};
        separator.iBitmap = -1;
        separator.fsStyle = TBSTYLE_SEP;
        separator.iString = -1;
        // The insert goes through the bar's own handling, so records, selection and drop position
        // shift. With "before", the selected button moves one place right.
        const int nAt = nID == ID_OXCUSTTB_SEPARATOR_BEFORE ? nIndex : nIndex + 1;
        SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nAt), reinterpret_cast<LPARAM>(&separator));
        break;
    }
    default:
        break;
    }
}

// ---- the common control's own customisation ----

BOOL COXCoolToolBar::OnTbnQueryInsert(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = TRUE;
    // TRUE in pResult lets the control's own customisation insert, and below delete, any button.
    return TRUE;
}

BOOL COXCoolToolBar::OnTbnQueryDelete(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = TRUE;
    return TRUE;
}

BOOL COXCoolToolBar::OnTbnToolBarChange(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    // After the control's own customisation, the texts of all command ids up to 0xFFFF are set
    // again for the current text type.
    SetButtonTextFromID(0, 0xFFFF, m_nTextType);
    *pResult = 0;
    return FALSE;
}

BOOL COXCoolToolBar::OnTbnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pToolBar = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
    const int nItem = pToolBar->iItem;
    // The control asks for one list entry at a time until FALSE comes back, so the list's end and
    // a missing list both end the asking.
    if (m_pCustomizeIDs == nullptr || nItem < 0 || nItem >= m_nCustomizeIDCount) {
        *pResult = FALSE;
        return TRUE;
    }
    const UINT nID = m_pCustomizeIDs[nItem];
    pToolBar->tbButton.iBitmap = nItem;
    pToolBar->tbButton.idCommand = static_cast<int>(nID);
    pToolBar->tbButton.fsState = TBSTATE_ENABLED;
    pToolBar->tbButton.fsStyle = 0;
    pToolBar->tbButton.iString = -1;
    if (pToolBar->pszText != nullptr && pToolBar->cchText > 0) {
        CString strString;
        const BOOL bFound = strString.LoadString(nID);
        const int nNewline = strString.Find('\n');
        const CString strText = (bFound && nNewline >= 0) ? strString.Mid(nNewline + 1) : CString("???");
        // The buffer holds cchText bytes, its terminator included.
        const int nCopy = std::min(strText.GetLength(), pToolBar->cchText - 1);
        memcpy(pToolBar->pszText, strText.GetString(), static_cast<size_t>(nCopy));
        pToolBar->pszText[nCopy] = '\0';
    }
    *pResult = TRUE;
    return TRUE;
}

// ---- saving and loading ----

BOOL COXCoolToolBar::SaveBarState(LPCTSTR lpszSubKey, LPCTSTR lpszValueName, BOOL bProperties) {
    CWinApp* pApp = AfxGetApp();
    CString strProperties;
    // Properties go to a section named "<subkey>_<value name>"; the button layout goes to entries
    // under the subkey itself.
    strProperties.Format("%s_%s", lpszSubKey, lpszValueName);
    // Only a customisable bar, in either mode, saves its buttons, custom positions, the control's
    // state and the types stream.
    if (IsCustomizable(TRUE) || IsCustomizable(FALSE)) {
        HKEY hRoot = OpenRootKey(pApp);
        if (hRoot == nullptr)
            return FALSE;
        const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
        {
            MemoryArchiveWriter writer;
            CArchive& ar = writer.Archive();
            ar << nCount;
            for (int i = 0; i < nCount; ++i) {
                TBBUTTON button{};
                DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
                CString strText = CToolBar::GetButtonText(i);
                // The flag lets loading tell a shown text from one kept hidden. A hidden text is
                // saved through GetButtonText by command id.
                const int bTextShown = strText.IsEmpty() ? 0 : 1;
                if (strText.IsEmpty())
                    strText = GetButtonText(static_cast<UINT>(button.idCommand));
                // Loading reads these fields with the same types and in the same order, so
                // changing either one makes existing profiles unreadable.
                ar << button.idCommand << button.iBitmap << button.fsStyle << bTextShown << strText;
            }
            WriteBinaryWithSize(pApp, lpszSubKey, Entry(lpszValueName, "_ButtonsSettings"), writer.Bytes());
        }
        {
            MemoryArchiveWriter writer;
            CArchive& ar = writer.Archive();
            // The count comes from the map, while the pairs come only from indexes below the
            // button count. The two agree when every record sits on a button.
            ar << static_cast<int>(m_mapCustomButtons.GetCount());
            for (int i = 0; i < nCount; ++i) {
                CWnd* pWnd = GetCustomButtonWnd(i);
                if (!IsCustomButton(i))
                    continue;
                // A record without a window is saved with control id 0.
                ar << i << (pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0);
            }
            WriteBinaryWithSize(pApp, lpszSubKey, Entry(lpszValueName, "_CustomButtonsPositions"), writer.Bytes());
        }
        // The control's own state is saved after the two streams; LoadBarState restores it between
        // reading them.
        GetToolBarCtrl().SaveState(hRoot, lpszSubKey, lpszValueName);
        ::RegCloseKey(hRoot);

        CustomButtonTypes& types = Types();
        // The flag is set first, so only the first bar to save writes the types, under its own
        // subkey.
        if (!types.bSaved) {
            types.bSaved = true;
            MemoryArchiveWriter writer;
            CArchive& ar = writer.Archive();
            ar << static_cast<int>(types.ids.size());
            for (UINT nID : types.ids) {
                OXCUSTOMBUTTONDESCRIPTOR& type = types.prototypes[nID];
                // The template writes its own data with no length in front, which is why loading
                // must stop at a type it does not know.
                ar << static_cast<int>(nID) << type.m_nWidth << type.m_nHeight << type.m_nFlags << type.m_nImageIndex;
                if (type.m_pCBTemplate != nullptr)
                    type.m_pCBTemplate->SaveType(ar);
            }
            WriteBinaryWithSize(pApp, lpszSubKey, "Toolbars_CustomButtonsSettings", writer.Bytes());
        }
    }
    if (bProperties) {
        // The values and the names below pair up by position, so both lists must keep the same
        // order.
        const int nProperties[] = {
            m_bCool, IsGripper(), m_bSeparator, IsFlat(), IsList(), IsDropDownArrow(), m_nIndent,
        };
        const char* const kPropertyNames[] = {"Cool", "Gripper", "Separator", "Flat", "List", "DropDownArrow", "Indent"};
        for (size_t i = 0; i < std::size(nProperties); ++i)
            pApp->WriteProfileInt(strProperties, kPropertyNames[i], nProperties[i]);
        for (size_t i = 0; i < std::size(kColorNames); ++i)
            pApp->WriteProfileInt(strProperties, kColorNames[i], static_cast<int>(m_colors[i]));
        pApp->WriteProfileInt(strProperties, "TextType", m_nTextType);
        pApp->WriteProfileInt(strProperties, "TextRows", GetTextRows());
        pApp->WriteProfileInt(strProperties, "MinButtonsWidth", m_nMinButtonsWidth);
        pApp->WriteProfileInt(strProperties, "MaxButtonsWidth", m_nMaxButtonsWidth);
        // Only advanced mode is saved as customisable.
        pApp->WriteProfileInt(strProperties, "Customizable", IsCustomizable(TRUE));
    }
    return TRUE;
}

BOOL COXCoolToolBar::LoadBarState(LPCTSTR lpszSubKey, LPCTSTR lpszValueName, BOOL bProperties) {
    CWinApp* pApp = AfxGetApp();
    CString strProperties;
    strProperties.Format("%s_%s", lpszSubKey, lpszValueName);
    // -1 stands for a missing entry. A stored -1, including a colour read back as -1, leaves the
    // setting unchanged.
    auto readInt = [&](LPCTSTR lpszEntry) { return pApp->GetProfileInt(strProperties, lpszEntry, -1); };
    BOOL bListApplied = FALSE;
    if (bProperties) {
        int nValue = readInt("Customizable");
        // Without an id list the saved flag is forced off. Any saved value drops the plain style.
        if (nValue != -1) {
            if (m_pCustomizeIDs == nullptr)
                nValue = 0;
            ModifyStyle(CCS_ADJUSTABLE, 0);
            m_bAdvancedCustomizable = nValue != 0;
        }
        if ((nValue = readInt("Cool")) != -1)
            m_bCool = nValue != 0;
        if ((nValue = readInt("Gripper")) != -1)
            SetBarStyle(nValue ? (m_dwStyle | CBRS_GRIPPER) : (m_dwStyle & ~static_cast<DWORD>(CBRS_GRIPPER)));
        if ((nValue = readInt("Separator")) != -1)
            m_bSeparator = nValue != 0;
        // ModifyStyle takes the bits to remove, then the bits to add.
        if ((nValue = readInt("Flat")) != -1)
            ModifyStyle(nValue ? 0 : TBSTYLE_FLAT, nValue ? TBSTYLE_FLAT : 0);
        if ((nValue = readInt("List")) != -1) {
            ModifyStyle(nValue ? 0 : TBSTYLE_LIST, nValue ? TBSTYLE_LIST : 0);
            // A loaded list style changes the button sizes at the end instead of only placing the
            // windows.
            bListApplied = TRUE;
        }
        if ((nValue = readInt("DropDownArrow")) != -1)
            SetDropDownArrow(nValue != 0);
        if ((nValue = readInt("Indent")) != -1)
            SetIndent(nValue);
        for (size_t i = 0; i < std::size(kColorNames); ++i)
            if ((nValue = readInt(kColorNames[i])) != -1)
                m_colors[i] = static_cast<COLORREF>(nValue);
        if ((nValue = readInt("TextType")) != -1 && nValue != m_nTextType) {
            // Text type 3 first clears the texts of buttons whose ids are below the limit. The new
            // type is then applied to every id up to 0xFFFF.
            if (nValue == 3) {
                for (int i = 0; i < m_nCount; ++i)
                    if (static_cast<int>(GetItemID(i)) < kFirstCustomizableIdBeyond)
                        CToolBar::SetButtonText(i, "");
            }
            SetButtonTextFromID(0, 0xFFFF, nValue);
        }
        if ((nValue = readInt("TextRows")) != -1 && nValue != GetTextRows())
            SetMaxTextRows(nValue);
        // Each bound is applied together with the other's current value. For example, a changed
        // minimum is set against the old maximum before the maximum is read.
        const int nMin = readInt("MinButtonsWidth");
        if (nMin != -1 && nMin != m_nMinButtonsWidth) {
            m_nMinButtonsWidth = nMin;
            SetButtonsMinMaxWidth(m_nMinButtonsWidth, m_nMaxButtonsWidth);
        }
        const int nMax = readInt("MaxButtonsWidth");
        if (nMax != -1 && nMax != m_nMaxButtonsWidth) {
            m_nMaxButtonsWidth = nMax;
            SetButtonsMinMaxWidth(m_nMinButtonsWidth, m_nMaxButtonsWidth);
        }
    }

    CustomButtonTypes& types = Types();
    // The types stream is read once per process, and the flag is set first so a damaged stream is
    // not tried again. Only types registered before this point receive their saved data.
    if (!types.bLoaded) {
        types.bLoaded = true;
        std::vector<BYTE> bytes;
        if (ReadBinaryWithSize(pApp, lpszSubKey, "Toolbars_CustomButtonsSettings", bytes)) {
            ReadRecords(bytes, [&](CArchive& ar) {
                int nID = 0;
                OXCUSTOMBUTTONDESCRIPTOR record;
                ar >> nID >> record.m_nWidth >> record.m_nHeight >> record.m_nFlags >> record.m_nImageIndex;
                auto found = types.prototypes.find(static_cast<UINT>(nID));
                // The stream carries no length for a type's own data: an unknown type
                // ends it.
                if (found == types.prototypes.end())
                    AfxThrowArchiveException(CArchiveException::genericException);
                OXCUSTOMBUTTONDESCRIPTOR& type = found->second;
                type.m_nWidth = record.m_nWidth;
                type.m_nHeight = record.m_nHeight;
                type.m_nFlags = record.m_nFlags;
                type.m_nImageIndex = record.m_nImageIndex;
                if (type.m_pCBTemplate != nullptr)
                    type.m_pCBTemplate->LoadType(ar);
            });
        }
    }

    // Bars that are not customisable stop after the properties and the types.
    if (!(IsCustomizable(TRUE) || IsCustomizable(FALSE)))
        return TRUE;
    HKEY hRoot = OpenRootKey(pApp);
    if (hRoot == nullptr)
        return FALSE;

    const CString strPositions = Entry(lpszValueName, "_CustomButtonsPositions");
    std::map<int, OXCUSTOMBUTTONDESCRIPTOR> setAside;
    // When positions were saved, the custom buttons come off before the control's state is
    // restored. The loop runs down so that deleting doesn't move indexes still to be visited.
    if (pApp->GetProfileInt(lpszSubKey, Entry(strPositions, "_Size"), -1) > 0) {
        for (int i = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0)) - 1; i >= 0; --i) {
            OXCUSTOMBUTTONDESCRIPTOR descriptor;
            if (!m_mapCustomButtons.Lookup(i, descriptor))
                continue;
            CWnd* pWnd = descriptor.m_pCBTemplate != nullptr ? descriptor.m_pCBTemplate->GetWindow() : nullptr;
            const int nCtrlID = pWnd != nullptr && pWnd->GetSafeHwnd() ? pWnd->GetDlgCtrlID() : 0;
            // For a window that goes with its button, the delete destroys it, and the kept entry
            // has no template; its position is then rebuilt from its type. Other records are
            // removed first, so the delete leaves their window alive.
            const BOOL bGoesWithButton =
                descriptor.m_pCBTemplate != nullptr && descriptor.m_pCBTemplate->IsDestroyedWithButton();
            // A window that outlives its button is kept aside for putting back.
            if (!bGoesWithButton)
                m_mapCustomButtons.RemoveKey(i);
            DeleteButton(i);
            if (bGoesWithButton)
                descriptor.m_pCBTemplate = nullptr;
            // Kept windows are keyed by control id, the key the positions stream carries.
            setAside[nCtrlID] = descriptor;
        }
    }

    // Raised while restoring, so deletions and inserts made by the control do not trim separators.
    m_bRebuildingButtons = TRUE;
    GetToolBarCtrl().RestoreState(hRoot, lpszSubKey, lpszValueName);
    ::RegCloseKey(hRoot);
    // The control's state keeps the placeholders of the custom buttons without their
    // windows; the positions entry puts the buttons back in their places.
    for (int i = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0)) - 1; i >= 0; --i) {
        TBBUTTON button{};
        DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        // Restored placeholders carry a control id as their command, unlike plain separators with
        // id 0. DefWindowProc deletes them without this class's handler, so no records shift. The
        // kept count is refreshed afterwards.
        if ((button.fsStyle & TBSTYLE_SEP) && button.idCommand != 0 && !IsCustomButton(i))
            DefWindowProc(TB_DELETEBUTTON, static_cast<WPARAM>(i), 0);
    }
    SyncButtonsFromControl();

    std::vector<BYTE> bytes;
    if (ReadBinaryWithSize(pApp, lpszSubKey, Entry(lpszValueName, "_ButtonsSettings"), bytes)) {
        // Separators and buttons no longer on the bar are skipped. Others get their image and
        // style back, and their text is either shown or kept hidden under the command id.
        ReadRecords(bytes, [&](CArchive& ar) {
            int nID = 0;
            int nImage = 0;
            BYTE nStyle = 0;
            int bTextShown = 0;
            CString strText;
            ar >> nID >> nImage >> nStyle >> bTextShown >> strText;
            if (nStyle & TBSTYLE_SEP)
                return;
            const int nIndex = CommandToIndex(static_cast<UINT>(nID));
            if (nIndex < 0)
                return;
            SetButtonInfo(nIndex, static_cast<UINT>(nID), nStyle, nImage);
            if (bTextShown == 1) {
                CToolBar::SetButtonText(nIndex, strText);
            } else if (!strText.IsEmpty()) {
                m_mapHiddenTexts.SetAt(static_cast<UINT>(nID), strText);
                CToolBar::SetButtonText(nIndex, "");
            }
        });
    }
    if (ReadBinaryWithSize(pApp, lpszSubKey, strPositions, bytes)) {
        // Pairs come in rising saved index, so each insert counts the ones before it; for example,
        // (1, 300) and then (4, 400) place the second after the first. A kept window returns on a
        // new placeholder, and the insert shifts the records after it.
        ReadRecords(bytes, [&](CArchive& ar) {
            int nIndex = 0;
            int nCtrlID = 0;
            ar >> nIndex >> nCtrlID;
            auto kept = setAside.find(nCtrlID);
            if (kept != setAside.end() && kept->second.m_pCBTemplate != nullptr &&
                kept->second.m_pCBTemplate->GetWindow() != nullptr &&
                kept->second.m_pCBTemplate->GetWindow()->GetSafeHwnd() != nullptr) {
                const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
                if (nIndex < 0 || nIndex > nCount)
                    return;
                TBBUTTON placeholder{};
                placeholder.iBitmap = -1;
                placeholder.fsStyle = TBSTYLE_SEP;
                placeholder.iString = -1;
                if (SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&placeholder)))
                    m_mapCustomButtons.SetAt(nIndex, kept->second);
                setAside.erase(kept);
                return;
            }
            const int nTypeIndex = GetCustomButtonTypeIndex(static_cast<UINT>(nCtrlID));
            if (nTypeIndex < 0)
                return;
            // InsertCustomButton ends with the flag lowered, so the restoring flag is saved and
            // put back around the call.
            const BOOL bRebuilding = m_bRebuildingButtons;
            m_bRebuildingButtons = FALSE;
            // The class registered here reaches only a template created from its prototype.
            InsertCustomButton(nIndex, nTypeIndex, kLoadedCustomButtonStyle, 0, AfxRegisterWndClass(CS_DBLCLKS), "");
            m_bRebuildingButtons = bRebuilding;
        });
    }
    // Texts are set again for every id, because the restored buttons may have lost them.
    SetButtonTextFromID(0, 0xFFFF, m_nTextType);
    for (auto& [nCtrlID, descriptor] : setAside) {
        // Windows that found no place again go as their buttons did.
        if (descriptor.m_pCBTemplate != nullptr)
            descriptor.m_pCBTemplate->Destroy();
    }

    m_bRebuildingButtons = FALSE;
    // With no text rows, the buttons are sized from the image plus 7 by 6 pixels; for example, a
    // 16 by 15 image gives 23 by 21 buttons. With text rows, UpdateSizes computes them.
    if (bListApplied) {
        if (GetTextRows() == 0) {
            SetSizes(CSize(m_sizeImage.cx + 7, m_sizeImage.cy + 6), m_sizeImage);
            SendMessage(TB_AUTOSIZE, 0, 0);
        } else {
            UpdateSizes();
        }
        RedrawToolBar(TRUE, FALSE);
    } else {
        // Without a loaded list style, only the custom windows are placed again on their buttons.
        UpdateCustomButtons();
    }
    return TRUE;
}
