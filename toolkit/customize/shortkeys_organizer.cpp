/*
 * Keeps editable copies of a frame's accelerator tables, keyed by document template, plus a second
 * set that holds the entries taken out of them since the last apply. BuildAccelTables fills the
 * copies from the frame's and templates' table handles. AddAccelerator and the Remove methods edit
 * the copies, moving each taken-out entry to the matching removed table. ApplyAccelTables turns
 * the copies into new handles, installs them and empties the removed set; the organizer owns every
 * handle it creates until destruction. SaveState and LoadState stream the copies through an
 * archive onto a registry value, and a loaded value is first checked byte by byte for a whole
 * layout.
 */
#include "toolkit/customize/shortkeys_organizer.h"

#include "afxext.h"
#include "toolkit/decor/registry_val_file.h"

namespace {

// The name of the registry value that keeps the edited tables.
constexpr char kStateValueName[] = "AcceleratorsState";
// Bytes of one stored accelerator (flags, key, command) and of a stored count.
constexpr ULONGLONG kStoredAccelSize = 5;
// Both sizes follow SerializeAccelTable's archive layout: a DWORD count, and per accelerator a
// BYTE then two WORDs (1 + 2 + 2 = 5), so changing that layout means changing these.
constexpr ULONGLONG kStoredCountSize = 4;
// GetKeyNameText's buffer for one key name.
constexpr int kKeyNameLength = 10;
// GetKeyNameText reads bit 24 of its argument as the extended-key flag, with the scan code in bits
// 16 to 23.
constexpr LONG kExtendedKeyBit = 1L << 24;

// Pairs a display name with the virtual-key code ParseAccelText yields for it.
struct KeyName {
    const char* name;
    WORD key;
};

// The key names ParseAccelText understands, in the order they are tried.
constexpr KeyName kKeyNames[] = {
    {"Slash", 0xBF},    {"Enter", 0x0D},  {"End", 0x23},    {"Insert", 0x2D}, {"Del", 0x2E},   {"Home", 0x24},
    {"Page Up", 0x21},  {"Page Down", 0x22}, {"Esc", 0x1B}, {"Up", 0x26},     {"Down", 0x28},  {"Right", 0x27},
    {"Left", 0x25},     {"F1", 0x70},     {"F2", 0x71},     {"F3", 0x72},     {"F4", 0x73},    {"F5", 0x74},
    {"F6", 0x75},       {"F7", 0x76},     {"F8", 0x77},     {"F9", 0x78},     {"F10", 0x79},   {"F11", 0x7A},
    {"F12", 0x7B},      {"Num 0", 0x60},  {"Num 1", 0x61},  {"Num 2", 0x62},  {"Num 3", 0x63}, {"Num 4", 0x64},
    {"Num 5", 0x65},    {"Num 6", 0x66},  {"Num 7", 0x67},  {"Num 8", 0x68},  {"Num 9", 0x69}, {"Num /", 0x6F},
    {"Num *", 0x6A},    {"Num -", 0x6D},  {"Num +", 0x6B},
};

// Keys whose scan code comes with the extended prefix: without the extended bit the
// key-name lookup would name the numeric keypad's key of the same scan code instead.
bool IsExtendedKey(WORD key) {
    switch (key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_SNAPSHOT: case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_NUMLOCK:
    case VK_RCONTROL: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_APPS:
        return true;
    default:
        return false;
    }
}

// Whether the bytes hold the stored tables whole: a table count, then per table an
// accelerator count and that many accelerators, and nothing after them.
bool IsWholeState(const BYTE* pData, ULONGLONG nLength) {
    // Reads a little-endian four-byte count at nPos and advances past it, failing when fewer than
    // four bytes remain; the subtraction cannot wrap because nPos never passes nLength.
    auto readCount = [&](ULONGLONG& nPos, ULONGLONG& nCount) {
        if (nLength - nPos < kStoredCountSize)
            return false;
        nCount = static_cast<ULONGLONG>(pData[nPos]) | static_cast<ULONGLONG>(pData[nPos + 1]) << 8 |
                 static_cast<ULONGLONG>(pData[nPos + 2]) << 16 | static_cast<ULONGLONG>(pData[nPos + 3]) << 24;
        nPos += kStoredCountSize;
        return true;
    };
    ULONGLONG nPos = 0, nTables = 0;
    if (!readCount(nPos, nTables))
        return false;
    for (ULONGLONG i = 0; i < nTables; ++i) {
        ULONGLONG nAccels = 0;
        // Dividing the remaining bytes by five, instead of multiplying the count by five, keeps a
        // huge stored count from overflowing and keeps the advance below inside the data. Example:
        // 18 bytes holding table count 1 and accelerator count 2 leave (18 - 8) / 5 = 2 entries of
        // room, nPos becomes 8 + 10 = 18, and the state is whole.
        if (!readCount(nPos, nAccels) || (nLength - nPos) / kStoredAccelSize < nAccels)
            return false;
        nPos += nAccels * kStoredAccelSize;
    }
    // Trailing bytes make the state not whole, so a value with extra data is rejected as well as a
    // short one.
    return nPos == nLength;
}

// Runs a step on the registry-value file of the stored tables below the application's key.
template <class Step>
BOOL WithStateValue(LPCTSTR lpszProfileName, Step step) {
    return WithApplicationRegistryKey([&](HKEY hKey) {
        COXRegistryValFile file(hKey, lpszProfileName, kStateValueName);
        return step(file);
    });
}

}  // namespace

COXShortkeysOrganizer::COXShortkeysOrganizer() = default;

// The organizer owns every handle CreateAccelTable made and destroys them only here; Detach leaves
// them alive.
COXShortkeysOrganizer::~COXShortkeysOrganizer() {
    m_accelTables.RemoveAll();
    m_removedTables.RemoveAll();
    for (INT_PTR i = 0; i < m_createdHandles.GetSize(); ++i)
        ::DestroyAcceleratorTable(m_createdHandles[i]);
    m_createdHandles.RemoveAll();
}

BOOL COXShortkeysOrganizer::IsSameKey(BYTE fVirt1, WORD key1, BYTE fVirt2, WORD key2) {
    // Only FNOINVERT is masked out, so FVIRTKEY still counts: a virtual-key entry and a character
    // entry with equal codes are different keys.
    return (fVirt1 & ~FNOINVERT) == (fVirt2 & ~FNOINVERT) && key1 == key2;
}

// Prefixes come in Shift, Ctrl, Alt order. A character accelerator shows its code's low byte as
// is; a virtual key is named by the system through its scan code, except the slash key, which gets
// the same name ParseAccelText reads back.
CString COXShortkeysOrganizer::GetAccelText(ACCEL accel) {
    CString text;
    if (accel.fVirt & FSHIFT)
        text += "Shift+";
    if (accel.fVirt & FCONTROL)
        text += "Ctrl+";
    if (accel.fVirt & FALT)
        text += "Alt+";
    if (!(accel.fVirt & FVIRTKEY)) {
        text += static_cast<char>(LOBYTE(accel.key));
        return text;
    }
    if (accel.key == 0xBF) {
        text += "Slash";
        return text;
    }
    // MapVirtualKey gives the scan code, shifted into bits 16 to 23 where GetKeyNameText reads it.
    LONG lParam = static_cast<LONG>(::MapVirtualKeyA(accel.key, MAPVK_VK_TO_VSC) << 16);
    if (IsExtendedKey(accel.key))
        lParam |= kExtendedKeyBit;
    // The buffer starts zeroed so a failed name lookup adds nothing to the text.
    char szName[kKeyNameLength] = {};
    ::GetKeyNameTextA(lParam, szName, kKeyNameLength);
    text += szName;
    return text;
}

// Accepts text such as GetAccelText produces: modifier words split off at each plus, then one key
// that is either a single character or a name from kKeyNames. The result is always a virtual-key
// accelerator with command 0; FALSE for empty or blank text and for an unknown key name, in which
// case accel may already hold modifier flags.
BOOL COXShortkeysOrganizer::ParseAccelText(LPCTSTR lpszText, ACCEL& accel) {
    CString text(lpszText != nullptr ? lpszText : "");
    text.Trim();
    if (text.IsEmpty())
        return FALSE;
    accel.fVirt = FVIRTKEY;
    accel.cmd = 0;
    // Example: "Shift+F5" splits off "Shift" (FSHIFT), leaves "F5", finds no further plus and
    // ends; a word that is not Shift, Ctrl or Alt adds no flag and is dropped.
    for (int nPlus = text.Find('+'); nPlus >= 0; nPlus = text.Find('+')) {
        CString word = text.Left(nPlus);
        word.Trim();
        if (word.CompareNoCase("Shift") == 0)
            accel.fVirt |= FSHIFT;
        else if (word.CompareNoCase("Ctrl") == 0)
            accel.fVirt |= FCONTROL;
        else if (word.CompareNoCase("Alt") == 0)
            accel.fVirt |= FALT;
        text = text.Mid(nPlus + 1);
        text.TrimLeft();
        // "Ctrl++" and "Ctrl+Num +" keep their last plus sign as the key.
        if (text.GetLength() == 1 || text.Find('+') == text.GetLength() - 1)
            break;
    }
    if (text.GetLength() == 1) {
        // A lone character goes through VkKeyScan, whose low byte is the virtual key; the high
        // byte with the shift state it needs is dropped. '/' is taken as the keypad divide key
        // instead.
        accel.key = text[0] == '/' ? static_cast<WORD>(VK_DIVIDE) : LOBYTE(::VkKeyScanA(text[0]));
        return TRUE;
    }
    // Names are compared case-insensitively in table order; "Ctrl+Num +" ends here on the "Num +"
    // entry after the loop stopped at its trailing plus.
    for (const KeyName& name : kKeyNames)
        if (text.CompareNoCase(name.name) == 0) {
            accel.key = name.key;
            return TRUE;
        }
    return FALSE;
}

// Refuses a second frame while one is attached, so Detach must come first. With bBuildTables FALSE
// the table list stays empty until BuildAccelTables or AddAccelTable fills it.
BOOL COXShortkeysOrganizer::Attach(CFrameWnd* pFrameWnd, BOOL bBuildTables) {
    if (m_pFrameWnd != nullptr)
        return FALSE;
    m_pFrameWnd = pFrameWnd;
    if (bBuildTables)
        BuildAccelTables();
    return TRUE;
}

// Clears both table sets but keeps the created handles; always TRUE, even when nothing was
// attached.
BOOL COXShortkeysOrganizer::Detach() {
    if (m_pFrameWnd != nullptr) {
        m_pFrameWnd = nullptr;
        m_accelTables.RemoveAll();
        m_removedTables.RemoveAll();
    }
    return TRUE;
}

BOOL COXShortkeysOrganizer::IsMainMDIFrame() const {
    return m_pFrameWnd != nullptr && AfxGetMainWnd() == m_pFrameWnd &&
           m_pFrameWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
}

// Rebuilds the copies from scratch and discards edits: the frame's own table first under a NULL
// template, then, for the main MDI frame only, one per template in the application's template
// order. Serialize relies on this order to match stored tables by position. The removed set is
// left as it is.
BOOL COXShortkeysOrganizer::BuildAccelTables() {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    m_accelTables.RemoveAll();
    // A frame or template without a table gets no entry, so the table count depends on which of
    // them have handles.
    if (m_pFrameWnd->m_hAccelTable != nullptr)
        AddAccelTable(m_pFrameWnd->m_hAccelTable, nullptr);
    if (IsMainMDIFrame()) {
        CWinApp* pApp = AfxGetApp();
        for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos != nullptr;) {
            CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
            if (pTemplate->m_hAccelTable != nullptr)
                AddAccelTable(pTemplate->m_hAccelTable, pTemplate);
        }
    }
    return TRUE;
}

// Refuses a second table for the same template, or for the frame when pDocTemplate is NULL. The
// first copy call, with no buffer, returns the entry count; a handle with no entries still adds an
// empty table that accelerators can later be added to.
BOOL COXShortkeysOrganizer::AddAccelTable(HACCEL hAccel, CDocTemplate* pDocTemplate) {
    if (m_pFrameWnd == nullptr || FindAccelTable(pDocTemplate) != nullptr)
        return FALSE;
    OXACCELTABLE table;
    table.m_pDocTemplate = pDocTemplate;
    const int nCount = ::CopyAcceleratorTableA(hAccel, nullptr, 0);
    if (nCount > 0) {
        table.m_accelerators.SetSize(nCount);
        ::CopyAcceleratorTableA(hAccel, table.m_accelerators.GetData(), nCount);
    }
    m_accelTables.Add(table);
    return TRUE;
}

// Linear search by template pointer; the returned pointer into the array stays valid only until
// that array grows or shrinks.
OXACCELTABLE* COXShortkeysOrganizer::FindTable(TableArray& tables, CDocTemplate* pDocTemplate) {
    for (INT_PTR i = 0; i < tables.GetSize(); ++i)
        if (tables[i].m_pDocTemplate == pDocTemplate)
            return &tables[i];
    return nullptr;
}

OXACCELTABLE* COXShortkeysOrganizer::FindAccelTable(CDocTemplate* pDocTemplate) {
    return FindTable(m_accelTables, pDocTemplate);
}

OXACCELTABLE* COXShortkeysOrganizer::FindRemovedAccelTable(CDocTemplate* pDocTemplate) {
    return FindTable(m_removedTables, pDocTemplate);
}

// Returns the command of the first entry in table order for the keystroke; 0 means no table or no
// match, so a command numbered 0 cannot be told from a miss.
WORD COXShortkeysOrganizer::FindCommandIn(TableArray& tables, BYTE fVirt, WORD key, CDocTemplate* pDocTemplate) {
    const OXACCELTABLE* pTable = FindTable(tables, pDocTemplate);
    if (pTable == nullptr)
        return 0;
    for (INT_PTR i = 0; i < pTable->m_accelerators.GetSize(); ++i) {
        const ACCEL& accel = pTable->m_accelerators[i];
        if (IsSameKey(accel.fVirt, accel.key, fVirt, key))
            return accel.cmd;
    }
    return 0;
}

WORD COXShortkeysOrganizer::FindCommand(BYTE fVirt, WORD key, CDocTemplate* pDocTemplate) {
    return m_pFrameWnd != nullptr ? FindCommandIn(m_accelTables, fVirt, key, pDocTemplate) : 0;
}

WORD COXShortkeysOrganizer::FindRemovedCommand(BYTE fVirt, WORD key, CDocTemplate* pDocTemplate) {
    return m_pFrameWnd != nullptr ? FindCommandIn(m_removedTables, fVirt, key, pDocTemplate) : 0;
}

// Appends matches without clearing result; TRUE once the table exists, even with no match.
BOOL COXShortkeysOrganizer::FindAcceleratorsIn(TableArray& tables, WORD cmd, CDocTemplate* pDocTemplate,
                                               CArray<ACCEL, ACCEL&>& result) {
    OXACCELTABLE* pTable = FindTable(tables, pDocTemplate);
    if (pTable == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < pTable->m_accelerators.GetSize(); ++i)
        if (pTable->m_accelerators[i].cmd == cmd)
            result.Add(pTable->m_accelerators[i]);
    return TRUE;
}

BOOL COXShortkeysOrganizer::FindAccelerators(WORD cmd, CDocTemplate* pDocTemplate, CArray<ACCEL, ACCEL&>& result) {
    return m_pFrameWnd != nullptr && FindAcceleratorsIn(m_accelTables, cmd, pDocTemplate, result);
}

BOOL COXShortkeysOrganizer::FindRemovedAccelerators(WORD cmd, CDocTemplate* pDocTemplate,
                                                    CArray<ACCEL, ACCEL&>& result) {
    return m_pFrameWnd != nullptr && FindAcceleratorsIn(m_removedTables, cmd, pDocTemplate, result);
}

// Searches every table regardless of template, so a key bound in several tables is appended once
// per table.
void COXShortkeysOrganizer::FindAllIn(TableArray& tables, BYTE fVirt, WORD key, CArray<ACCEL, ACCEL&>& result) {
    for (INT_PTR i = 0; i < tables.GetSize(); ++i)
        for (INT_PTR j = 0; j < tables[i].m_accelerators.GetSize(); ++j) {
            ACCEL& accel = tables[i].m_accelerators[j];
            if (IsSameKey(accel.fVirt, accel.key, fVirt, key))
                result.Add(accel);
        }
}

void COXShortkeysOrganizer::FindAllAccelerators(BYTE fVirt, WORD key, CArray<ACCEL, ACCEL&>& result) {
    FindAllIn(m_accelTables, fVirt, key, result);
}

void COXShortkeysOrganizer::FindAllRemovedAccelerators(BYTE fVirt, WORD key, CArray<ACCEL, ACCEL&>& result) {
    FindAllIn(m_removedTables, fVirt, key, result);
}

BOOL COXShortkeysOrganizer::AddAccelerator(BYTE fVirt, WORD key, WORD cmd, CDocTemplate* pDocTemplate,
                                           BOOL bReplace) {
    ACCEL accel{fVirt, key, cmd};
    return AddAccelerator(accel, pDocTemplate, bReplace);
}

// The new entry always goes to the end. With bReplace, the first entry already using the keystroke
// is moved to the removed table first; without it, a taken keystroke makes the call fail and
// nothing changes.
BOOL COXShortkeysOrganizer::AddAccelerator(ACCEL accel, CDocTemplate* pDocTemplate, BOOL bReplace) {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    OXACCELTABLE* pTable = FindAccelTable(pDocTemplate);
    if (pTable == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < pTable->m_accelerators.GetSize(); ++i) {
        const ACCEL existing = pTable->m_accelerators[i];
        if (IsSameKey(existing.fVirt, existing.key, accel.fVirt, accel.key)) {
            if (!bReplace)
                return FALSE;
            // pTable stays valid across this call because MoveToRemoved shrinks this table in
            // place and grows only m_removedTables.
            RemoveAccelerator(existing, pDocTemplate);
            break;
        }
    }
    pTable->m_accelerators.Add(accel);
    return TRUE;
}

BOOL COXShortkeysOrganizer::RemoveAccelerator(BYTE fVirt, WORD key, WORD cmd, CDocTemplate* pDocTemplate) {
    ACCEL accel{fVirt, key, cmd};
    return RemoveAccelerator(accel, pDocTemplate);
}

// Removes only the first entry matching both the keystroke (ignoring FNOINVERT) and the command.
BOOL COXShortkeysOrganizer::RemoveAccelerator(ACCEL accel, CDocTemplate* pDocTemplate) {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    OXACCELTABLE* pTable = FindAccelTable(pDocTemplate);
    if (pTable == nullptr)
        return FALSE;
    for (INT_PTR i = 0; i < pTable->m_accelerators.GetSize(); ++i) {
        ACCEL existing = pTable->m_accelerators[i];
        if (existing.cmd != accel.cmd || !IsSameKey(existing.fVirt, existing.key, accel.fVirt, accel.key))
            continue;
        MoveToRemoved(pTable, i, pDocTemplate);
        return TRUE;
    }
    // Telling the caller that nothing was removed keeps a page from showing a removal
    // that did not happen.
    return FALSE;
}

BOOL COXShortkeysOrganizer::RemoveAllAccelerators(WORD cmd, CDocTemplate* pDocTemplate) {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    OXACCELTABLE* pTable = FindAccelTable(pDocTemplate);
    if (pTable == nullptr)
        return FALSE;
    BOOL bRemoved = FALSE;
    // Walking backwards means removing entry i leaves the indexes still to be visited unchanged.
    for (INT_PTR i = pTable->m_accelerators.GetSize() - 1; i >= 0; --i) {
        if (pTable->m_accelerators[i].cmd != cmd)
            continue;
        MoveToRemoved(pTable, i, pDocTemplate);
        bRemoved = TRUE;
    }
    return bRemoved;
}

// A template's removed table is created on first use, so FindRemovedAccelTable returns NULL until
// something was removed from that table since the last apply.
void COXShortkeysOrganizer::MoveToRemoved(OXACCELTABLE* pTable, INT_PTR nIndex, CDocTemplate* pDocTemplate) {
    ACCEL accel = pTable->m_accelerators[nIndex];
    pTable->m_accelerators.RemoveAt(nIndex);
    OXACCELTABLE* pRemoved = FindRemovedAccelTable(pDocTemplate);
    if (pRemoved == nullptr) {
        OXACCELTABLE table;
        table.m_pDocTemplate = pDocTemplate;
        // Add returns the new index; the pointer is taken after Add, since growing the array may
        // move its elements.
        pRemoved = &m_removedTables[m_removedTables.Add(table)];
    }
    pRemoved->m_accelerators.Add(accel);
}

// Builds a handle from the current copy and records it for the destructor; NULL when detached,
// when the template has no table or when creation fails.
HACCEL COXShortkeysOrganizer::CreateAccelTable(CDocTemplate* pDocTemplate) {
    if (m_pFrameWnd == nullptr)
        return nullptr;
    OXACCELTABLE* pTable = FindAccelTable(pDocTemplate);
    if (pTable == nullptr)
        return nullptr;
    HACCEL hAccel = ::CreateAcceleratorTableA(pTable->m_accelerators.GetData(),
                                              static_cast<int>(pTable->m_accelerators.GetSize()));
    if (hAccel != nullptr)
        m_createdHandles.Add(hAccel);
    return hAccel;
}

// The frame gets the NULL-template table and, for the main MDI frame, each template gets its own.
// Child frames of open documents are switched only while they still use the template's previous
// handle, so a frame with a table of its own keeps it. Emptying the removed set afterwards makes
// it cover only removals since this apply.
BOOL COXShortkeysOrganizer::ApplyAccelTables() {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    m_pFrameWnd->m_hAccelTable = CreateAccelTable(nullptr);
    if (IsMainMDIFrame()) {
        CWinApp* pApp = AfxGetApp();
        for (POSITION posTemplate = pApp->GetFirstDocTemplatePosition(); posTemplate != nullptr;) {
            CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
            HACCEL hNew = CreateAccelTable(pTemplate);
            // The previous handle is read before it is overwritten because it decides which child
            // frames to switch.
            HACCEL hPrevious = pTemplate->m_hAccelTable;
            pTemplate->m_hAccelTable = hNew;
            for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc != nullptr;) {
                CDocument* pDoc = pTemplate->GetNextDoc(posDoc);
                for (POSITION posView = pDoc->GetFirstViewPosition(); posView != nullptr;) {
                    CFrameWnd* pFrame = pDoc->GetNextView(posView)->GetParentFrame();
                    if (pFrame != nullptr && pFrame->m_hAccelTable == hPrevious)
                        pFrame->m_hAccelTable = hNew;
                }
            }
        }
    }
    m_removedTables.RemoveAll();
    return TRUE;
}

// A temporary, never attached organizer lends its SerializeAccelTable, so tables stored through an
// MFC collection use the same layout as Serialize; overrides in derived classes are not used here.
template <> void SerializeElements<_tagOXACCELTABLE>(CArchive& ar, _tagOXACCELTABLE* pElements, INT_PTR nCount) {
    COXShortkeysOrganizer organizer;
    for (INT_PTR i = 0; i < nCount; ++i)
        organizer.SerializeAccelTable(ar, pElements[i]);
}

// Storing writes a DWORD count and per accelerator its BYTE flags and WORD key and command, the
// layout IsWholeState checks. Loading replaces only the accelerators and keeps the table's
// template pointer.
void COXShortkeysOrganizer::SerializeAccelTable(CArchive& ar, OXACCELTABLE& table) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(table.m_accelerators.GetSize());
        for (INT_PTR i = 0; i < table.m_accelerators.GetSize(); ++i) {
            const ACCEL& accel = table.m_accelerators[i];
            ar << accel.fVirt << accel.key << accel.cmd;
        }
        return;
    }
    DWORD nCount = 0;
    ar >> nCount;
    // Read one by one: a damaged count runs into the end of the data, not into a huge
    // allocation.
    CArray<ACCEL, ACCEL&> accelerators;
    for (DWORD i = 0; i < nCount; ++i) {
        ACCEL accel{};
        ar >> accel.fVirt >> accel.key >> accel.cmd;
        accelerators.Add(accel);
    }
    // The entries are copied in only after all were read, so an archive exception while reading
    // leaves the table as it was.
    table.m_accelerators.Copy(accelerators);
}

// Loading matches stored tables to the current ones by position, and only when the counts agree;
// otherwise, or when zero tables were stored, it returns without change and without error.
// Example: two stored tables against three built ones load nothing.
void COXShortkeysOrganizer::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_accelTables.GetSize());
        for (INT_PTR i = 0; i < m_accelTables.GetSize(); ++i)
            SerializeAccelTable(ar, m_accelTables[i]);
        return;
    }
    DWORD nCount = 0;
    ar >> nCount;
    if (nCount < 1 || nCount != static_cast<DWORD>(m_accelTables.GetSize()))
        return;
    // Loaded into copies and swapped in only when every table was read.
    TableArray loaded;
    loaded.Copy(m_accelTables);
    for (INT_PTR i = 0; i < loaded.GetSize(); ++i)
        SerializeAccelTable(ar, loaded[i]);
    m_accelTables.Copy(loaded);
}

BOOL COXShortkeysOrganizer::SaveState(LPCTSTR lpszProfileName) {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    return WithStateValue(lpszProfileName, [this](COXRegistryValFile& file) {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        // The archive is closed first so its buffered bytes reach the file before the file itself
        // is closed.
        ar.Close();
        file.Close();
        return TRUE;
    });
}

// An empty value counts as success with nothing loaded, so a first run still applies the built
// tables when bApply is set. Bytes that fail IsWholeState give FALSE and nothing is applied; a
// whole value with a different table count still gives TRUE, as Serialize skips it quietly.
BOOL COXShortkeysOrganizer::LoadState(LPCTSTR lpszProfileName, BOOL bApply) {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    const BOOL bResult = WithStateValue(lpszProfileName, [this](COXRegistryValFile& file) {
        const ULONGLONG nLength = file.GetLength();
        if (nLength == 0)
            return TRUE;
        CByteArray bytes;
        bytes.SetSize(static_cast<INT_PTR>(nLength));
        file.Read(bytes.GetData(), static_cast<UINT>(nLength));
        if (!IsWholeState(bytes.GetData(), nLength))
            return FALSE;
        // Reading the bytes for the check moved the file position to the end, and the archive must
        // start from the beginning.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
        ar.Close();
        return TRUE;
    });
    if (bResult && bApply)
        ApplyAccelTables();
    return bResult;
}
