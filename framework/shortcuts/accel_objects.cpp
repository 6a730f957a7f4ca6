/*
 * Names keys and stores chords. A table lookup gives fixed names for virtual keys, the system
 * supplies names for the punctuation keys, and CAccelsOb builds its displayed text from those
 * names. CCmdAccelOb owns a list of heap-allocated chords; it deletes them in Reset, in
 * DeleteUserAccel for the unlocked ones, and in its destructor. GetData and SetData pack a chord
 * into one 32-bit word for the shortcut file.
 */
#include "framework/shortcuts/accel_objects.h"

#include <cstring>

#include "framework/app/message_boxes.h"
#include "platform/user/keyboard.h"

namespace {

// One row of the name table, with the name stored inline.
struct KeyNameRow {
    WORD key;
    char name[16];
};

// The 120 named keys, then the three modifier rows (which hold flags, not keys).
constexpr int kKeyRows = 120;
// GetKeyName searches only the first kKeyRows rows and GetModifierName only the last three. This
// matters because the flag values overlap key codes (FCONTROL is 0x08, the code of BACK), so
// neither search can return the other kind of name.
KeyNameRow g_keyNames[] = {
    {0x01, "VK_LBUTTON"}, {0x02, "VK_RBUTTON"}, {0x03, "VK_CANCEL"}, {0x04, "VK_MBUTTON"}, {0x08, "BACK"},
    {0x09, "TAB"}, {0x0C, "VK_CLEAR"}, {0x0D, "RETURN"}, {0x10, "SHIFT"}, {0x11, "CONTROL"}, {0x12, "MENU"},
    {0x13, "PAUSE"}, {0x14, "CAPITAL"}, {0x1B, "ESCAPE"}, {0x20, "SPACE"}, {0x21, "PRIOR"}, {0x22, "NEXT"},
    {0x23, "END"}, {0x24, "HOME"}, {0x25, "LEFT"}, {0x26, "UP"}, {0x27, "RIGHT"}, {0x28, "DOWN"},
    {0x29, "VK_SELECT"}, {0x2A, "PRINT"}, {0x2B, "EXECUTE"}, {0x2C, "SNAPSHOT"}, {0x2D, "INSERT"},
    {0x2E, "DELETE"}, {0x2F, "VK_HELP"}, {0x30, "0"}, {0x31, "1"}, {0x32, "2"}, {0x33, "3"}, {0x34, "4"},
    {0x35, "5"}, {0x36, "6"}, {0x37, "7"}, {0x38, "8"}, {0x39, "9"}, {0x41, "A"}, {0x42, "B"}, {0x43, "C"},
    {0x44, "D"}, {0x45, "E"}, {0x46, "F"}, {0x47, "G"}, {0x48, "H"}, {0x49, "I"}, {0x4A, "J"}, {0x4B, "K"},
    {0x4C, "L"}, {0x4D, "M"}, {0x4E, "N"}, {0x4F, "O"}, {0x50, "P"}, {0x51, "Q"}, {0x52, "R"}, {0x53, "S"},
    {0x54, "T"}, {0x55, "U"}, {0x56, "V"}, {0x57, "W"}, {0x58, "X"}, {0x59, "Y"}, {0x5A, "Z"},
    {0x5B, "VK_LWIN"}, {0x5C, "VK_RWIN"}, {0x5D, "VK_APPS"}, {0x60, "NUMPAD0"}, {0x61, "NUMPAD1"},
    {0x62, "NUMPAD2"}, {0x63, "NUMPAD3"}, {0x64, "NUMPAD4"}, {0x65, "NUMPAD5"}, {0x66, "NUMPAD6"},
    {0x67, "NUMPAD7"}, {0x68, "NUMPAD8"}, {0x69, "NUMPAD9"}, {0x6A, "MULTIPLY"}, {0x6B, "ADD"},
    {0x6C, "SEPARATOR"}, {0x6D, "SUBTRACT"}, {0x6E, "DECIMAL"}, {0x6F, "DIVIDE"}, {0x70, "F1"}, {0x71, "F2"},
    {0x72, "F3"}, {0x73, "F4"}, {0x74, "F5"}, {0x75, "F6"}, {0x76, "F7"}, {0x77, "F8"}, {0x78, "F9"},
    {0x79, "F10"}, {0x7A, "F11"}, {0x7B, "F12"}, {0x7C, "F13"}, {0x7D, "F14"}, {0x7E, "F15"}, {0x7F, "F16"},
    {0x80, "F17"}, {0x81, "F18"}, {0x82, "F19"}, {0x83, "F20"}, {0x84, "F21"}, {0x85, "F22"}, {0x86, "F23"},
    {0x87, "F24"}, {0x90, "NUMLOCK"}, {0x91, "VK_SCROLL"}, {0xF6, "VK_ATTN"}, {0xF7, "VK_CRSEL"},
    {0xF8, "VK_EXSEL"}, {0xF9, "VK_EREOF"}, {0xFA, "VK_PLAY"}, {0xFB, "VK_ZOOM"}, {0xFC, "VK_NONAME"},
    {0xFD, "VK_PA1"}, {0xFE, "VK_OEM_CLEAR"},
    {FCONTROL, "Ctrl"}, {FALT, "Alt"}, {FSHIFT, "Shift"},
};
// Keeps the row count in step with the table.
static_assert(sizeof(g_keyNames) / sizeof(g_keyNames[0]) == kKeyRows + 3);

// The punctuation keys carry the characters of the keyboard layout; their names come
// from the system, as the key-name table has none.
bool IsPunctuationKey(WORD key) { return (key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xDE); }

// A cache of system-supplied names, one slot per key code holding up to three characters plus the
// terminator. An empty slot means the name has not been fetched yet or fetching it failed.
char g_punctuationNames[0x100][4];

// Tags for the top byte of a packed chord; any other value reads back as unlocked.
constexpr BYTE kLockedTag = 1;
constexpr BYTE kUnlockedTag = 2;

}  // namespace

LPCTSTR GetKeyName(WORD key) {
    // The fixed names are checked first, by linear search.
    for (int row = 0; row < kKeyRows; ++row)
        if (g_keyNames[row].key == key)
            return g_keyNames[row].name;
    if (!IsPunctuationKey(key))
        return nullptr;
    char* name = g_punctuationNames[key];
    if (name[0] == '\0') {
        // MapVirtualKey with type 0 turns the virtual key into a scan code. GetKeyNameText expects
        // the scan code in bits 16-23 of its argument, hence the shift.
        const LONG scanCode = static_cast<LONG>(::MapVirtualKey(key, 0));
        if (scanCode == 0 || ::GetKeyNameText(scanCode << 16, name, sizeof(g_punctuationNames[key])) <= 0) {
            // A failure leaves the slot empty, so the system is asked again next time.
            name[0] = '\0';
            return nullptr;
        }
    }
    return name;
}

LPCTSTR GetModifierName(BYTE flag) {
    for (int row = kKeyRows; row < kKeyRows + 3; ++row)
        if (g_keyNames[row].key == flag)
            return g_keyNames[row].name;
    return nullptr;
}

// The text comes from a temporary chord; key 0 yields empty text and false.
bool GetAccelText(BYTE fVirt, WORD key, CString& text) {
    CAccelsOb(fVirt, key).GetString(text);
    return !text.IsEmpty();
}

bool GetAccelText(const ACCEL& accel, CString& text) { return GetAccelText(accel.fVirt, accel.key, text); }

CAccelsOb::CAccelsOb(const CAccelsOb& other)
    : CObject(), m_cVirt(other.m_cVirt), m_wKey(other.m_wKey), m_bLocked(other.m_bLocked) {}

CAccelsOb::CAccelsOb(BYTE fVirt, WORD key, bool locked) : m_cVirt(fVirt), m_wKey(key), m_bLocked(locked) {}

CAccelsOb::CAccelsOb(const ACCEL& accel) : m_cVirt(accel.fVirt), m_wKey(accel.key), m_bLocked(false) {}

CAccelsOb& CAccelsOb::operator=(const CAccelsOb& other) {
    m_cVirt = other.m_cVirt;
    m_wKey = other.m_wKey;
    m_bLocked = other.m_bLocked;
    return *this;
}

// For flags FVIRTKEY|FCONTROL|FSHIFT and key 0x74, the text is "Ctrl+Shift+F5"; FVIRTKEY itself
// adds nothing.
void CAccelsOb::GetString(CString& text) const {
    text.Empty();
    if (m_wKey == 0)
        return;
    for (BYTE flag : {static_cast<BYTE>(FCONTROL), static_cast<BYTE>(FALT), static_cast<BYTE>(FSHIFT)}) {
        if (m_cVirt & flag) {
            text += GetModifierName(flag);
            text += "+";
        }
    }
    if (LPCTSTR name = GetKeyName(m_wKey))
        text += name;
    else
        ErrorMessage("Internal error : (CAccelsOb::GetString) m_wKey invalid");
}

// FVIRTKEY and any other flag bits are ignored; only the key and the three modifiers must match.
bool CAccelsOb::IsEqual(WORD key, bool ctrl, bool alt, bool shift) const {
    return m_wKey == key && ctrl == ((m_cVirt & FCONTROL) != 0) && alt == ((m_cVirt & FALT) != 0) &&
           shift == ((m_cVirt & FSHIFT) != 0);
}

// For example, a locked chord with flags 0x09 (FVIRTKEY|FCONTROL) and key 0x41 packs to
// 0x01090041.
DWORD CAccelsOb::GetData() const {
    const DWORD tag = m_bLocked ? kLockedTag : kUnlockedTag;
    return (tag << 24) | (static_cast<DWORD>(m_cVirt) << 16) | m_wKey;
}

void CAccelsOb::SetData(DWORD data) {
    m_wKey = LOWORD(data);
    m_cVirt = static_cast<BYTE>((data >> 16) & 0xFF);
    // Any top byte other than kLockedTag, including 0, reads as unlocked.
    m_bLocked = ((data >> 24) & 0xFF) == kLockedTag;
}

// The argument is the list's block size, not a limit on the number of chords.
CCmdAccelOb::CCmdAccelOb() : m_Accels(10) {}

CCmdAccelOb::CCmdAccelOb(WORD id, LPCTSTR name) : m_wIDCommand(id), m_szCommand(name), m_Accels(10) {}

CCmdAccelOb::CCmdAccelOb(BYTE fVirt, WORD id, WORD key, LPCTSTR name, bool locked)
    : m_wIDCommand(id), m_szCommand(name), m_Accels(10) {
    Add(fVirt, key, locked);
}

CCmdAccelOb::~CCmdAccelOb() { Reset(); }

// Chords are copied deep, so two commands never share a chord object.
CCmdAccelOb& CCmdAccelOb::operator=(const CCmdAccelOb& other) {
    if (this == &other)
        return *this;
    // Reset frees this command's own chords before the copy begins.
    Reset();
    m_wIDCommand = other.m_wIDCommand;
    m_szCommand = other.m_szCommand;
    for (POSITION pos = other.m_Accels.GetHeadPosition(); pos;)
        Add(new CAccelsOb(*other.m_Accels.GetNext(pos)));
    return *this;
}

void CCmdAccelOb::Reset() {
    m_wIDCommand = 0;
    m_szCommand = "Empty command";
    // The list stores raw pointers, so each chord is deleted before the list is emptied.
    for (POSITION pos = m_Accels.GetHeadPosition(); pos;)
        delete m_Accels.GetNext(pos);
    m_Accels.RemoveAll();
}

void CCmdAccelOb::DeleteUserAccel() {
    for (POSITION pos = m_Accels.GetHeadPosition(); pos;) {
        // The position is saved before GetNext advances pos; removing it leaves pos valid, so the
        // loop carries on with the next chord.
        POSITION current = pos;
        CAccelsOb* accel = m_Accels.GetNext(pos);
        if (!accel->m_bLocked) {
            m_Accels.RemoveAt(current);
            delete accel;
        }
    }
}

void CCmdAccelOb::Add(BYTE fVirt, WORD key, bool locked) { Add(new CAccelsOb(fVirt, key, locked)); }

// Chords are appended, so they keep the order in which they were added.
void CCmdAccelOb::Add(CAccelsOb* accel) { m_Accels.AddTail(accel); }
