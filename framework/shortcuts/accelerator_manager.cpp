/*
 * Keeps the program's shortcut model: commands by id, ids by command name, and an optional saved
 * copy of the default chords, all holding heap commands owned by the manager. Registration fills
 * the model from code or from the frame's accelerator table, and UpdateWndTable turns the model
 * back into a new table for the connected frame, keeping the frame's other entries. Only unlocked
 * chords go to the shortcut file in the program folder. Load reads and checks the whole file
 * before applying it and then rebuilds the frame's table. The registry key only marks the manager
 * as loaded and gates the save in the destructor.
 */
#include "framework/shortcuts/accelerator_manager.h"

#include <algorithm>
#include <cstring>

#include "framework/app/based_app.h"
#include "framework/app/message_boxes.h"
#include "framework/util/settings_file.h"
#include "foundation/text_files.h"
#include "platform/core/file_api.h"
#include "platform/core/global_memory.h"

namespace {

constexpr const char* kShortcutFileName = "Users_Shortcuts.shortcuts";
// Written as the file's first word; reading never checks it.
constexpr DWORD kFileVersion = 1;
// Far more than every command of the program bound many times over.
constexpr ULONGLONG kMaxShortcutFileBytes = 4u << 20;
// The low half of the first record word; a file whose first word lacks it is accepted but loads
// nothing.
constexpr DWORD kRecordsMarker = 0xFFFF;
constexpr size_t kTrailingBlockSize = 20;
constexpr UINT kHashSize = 17;

// Writes the word least significant byte first: 0x01090041 becomes the bytes 41 00 09 01.
void AppendWord(std::vector<BYTE>& bytes, DWORD word) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<BYTE>((word >> shift) & 0xFF));
}

// The reverse of AppendWord; the caller must make sure four bytes are readable.
DWORD ReadWord(const BYTE* data) {
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

// One command record of a shortcut file, checked before anything is applied.
struct FileRecord {
    // The chords as packed words, in the form CAccelsOb::SetData reads.
    WORD id;
    std::vector<DWORD> chords;
};

// The records of a shortcut file, or false when the file is damaged: N words must be
// there, and each record's chords must fit in the words left.
bool ParseShortcutFile(const BYTE* data, size_t size, std::vector<FileRecord>* records) {
    // The file holds a version word, a word count N, and then N words. First comes a front word
    // (command count in the high half, marker in the low), then for each command a header (chord
    // count high, id low) followed by that many chords.
    if (size < 8)
        return false;
    const DWORD count = ReadWord(data + 4);
    // N must be at least 1 and must fit in the bytes after the 8-byte head; for example, 28 bytes
    // allow N up to 5.
    if (count == 0 || count > (size - 8) / 4)
        return false;
    const BYTE* words = data + 8;
    const DWORD front = ReadWord(words);
    if (LOWORD(front) != kRecordsMarker)
        return true;  // not of the known form: nothing to load
    const DWORD commands = HIWORD(front);
    DWORD next = 1;
    for (DWORD command = 0; command < commands; ++command) {
        // A command header beyond the N words means the front word's command count overstates the
        // file.
        if (next >= count)
            return false;
        const DWORD header = ReadWord(words + 4 * next++);
        const DWORD chords = HIWORD(header);
        // For example, with count 5 and a header read at word 1, next is 2: three chords (words
        // 2-4) fit, four do not.
        if (chords > count - next)
            return false;
        FileRecord record{LOWORD(header), {}};
        for (DWORD chord = 0; chord < chords; ++chord)
            record.chords.push_back(ReadWord(words + 4 * next++));
        records->push_back(std::move(record));
    }
    // Any words after the last record are ignored.
    return true;
}

// Two entries that a key press would both match.
bool SameChord(const ACCEL& a, const ACCEL& b) {
    // Other flag bits, such as FNOINVERT, do not make two entries differ.
    constexpr BYTE kChordFlags = FVIRTKEY | FCONTROL | FALT | FSHIFT;
    return a.key == b.key && (a.fVirt & kChordFlags) == (b.fVirt & kChordFlags);
}

}  // namespace

// The constructor arguments are the maps' block sizes, and all three maps get the same hash table
// size.
CAcceleratorManager::CAcceleratorManager() : m_mapAccelString(10), m_mapAccelTable(10), m_mapAccelTableSaved(10) {
    m_mapAccelString.InitHashTable(kHashSize);
    m_mapAccelTable.InitHashTable(kHashSize);
    m_mapAccelTableSaved.InitHashTable(kHashSize);
}

CAcceleratorManager::~CAcceleratorManager() {
    // The model is saved only when autosave is on and Load or SetRegistryKey has set a key; the
    // commands are freed either way.
    if (m_bAutoSave && !m_szRegKey.IsEmpty() && !Write())
        ErrorMessage("CAcceleratorManager::~CAcceleratorManager\nError in CAcceleratorManager::Write...");
    DeleteCommands(m_mapAccelTable);
    DeleteCommands(m_mapAccelTableSaved);
}

// Deletes each command and leaves the map empty.
void CAcceleratorManager::DeleteCommands(CMapWordToCmdAccel& table) {
    for (POSITION pos = table.GetStartPosition(); pos;) {
        WORD id = 0;
        CCmdAccelOb* command = nullptr;
        table.GetNextAssoc(pos, id, command);
        delete command;
    }
    table.RemoveAll();
}

// Copies are deep, made through CCmdAccelOb's assignment, and go into the target map without
// clearing it first.
void CAcceleratorManager::CopyCommands(const CMapWordToCmdAccel& from, CMapWordToCmdAccel& to) {
    for (POSITION pos = from.GetStartPosition(); pos;) {
        WORD id = 0;
        CCmdAccelOb* command = nullptr;
        from.GetNextAssoc(pos, id, command);
        CCmdAccelOb* copy = new CCmdAccelOb;
        *copy = *command;
        to.SetAt(id, copy);
    }
}

CAcceleratorManager& CAcceleratorManager::operator=(const CAcceleratorManager& other) {
    if (this == &other)
        return *this;
    DeleteCommands(m_mapAccelTable);
    DeleteCommands(m_mapAccelTableSaved);
    CopyCommands(other.m_mapAccelTable, m_mapAccelTable);
    CopyCommands(other.m_mapAccelTableSaved, m_mapAccelTableSaved);
    // The name map holds plain ids, so it is copied entry by entry with no ownership involved.
    m_mapAccelString.RemoveAll();
    for (POSITION pos = other.m_mapAccelString.GetStartPosition(); pos;) {
        CString name;
        WORD id = 0;
        other.m_mapAccelString.GetNextAssoc(pos, name, id);
        m_mapAccelString.SetAt(name, id);
    }
    // The connected frame, the autosave switch and the registry key are left as they were.
    m_bDefaultTableSaved = other.m_bDefaultTableSaved;
    return *this;
}

// The second argument is ignored; connecting a frame also turns autosave off.
void CAcceleratorManager::Initialize(CFrameWnd* frame, bool) {
    m_pWndConnected = frame;
    m_bAutoSave = false;
}

bool CAcceleratorManager::AddCommandAccel(BYTE fVirt, WORD id, WORD key, LPCTSTR name, bool locked) {
    // A name may belong to one id only.
    WORD known = 0;
    if (m_mapAccelString.Lookup(name, known) && known != id)
        return false;
    // A key without a name could never be shown.
    if (key != 0 && !GetKeyName(key))
        return false;
    CCmdAccelOb* command = nullptr;
    // For a known id, the name must match and an exact duplicate of flags and key is refused;
    // otherwise the chord is appended.
    if (m_mapAccelTable.Lookup(id, command)) {
        if (command->m_szCommand != name)
            return false;
        for (POSITION pos = command->m_Accels.GetHeadPosition(); pos;) {
            const CAccelsOb* accel = command->m_Accels.GetNext(pos);
            if (accel->m_cVirt == fVirt && accel->m_wKey == key)
                return false;
        }
        command->Add(fVirt, key, locked);
    } else {
        // A new id gets a command holding just this chord.
        m_mapAccelTable.SetAt(id, new CCmdAccelOb(fVirt, id, key, name, locked));
    }
    m_mapAccelString.SetAt(name, id);
    return true;
}

bool CAcceleratorManager::AddCommandFromTable(WORD id, LPCTSTR name, bool locked) {
    if (!m_pWndConnected)
        return false;
    // Called with a null buffer, CopyAcceleratorTable returns the number of entries.
    const int count = ::CopyAcceleratorTable(m_pWndConnected->m_hAccelTable, nullptr, 0);
    if (count < 1)
        return false;
    auto* entries = static_cast<LPACCEL>(::LocalAlloc(LPTR, static_cast<SIZE_T>(count) * sizeof(ACCEL)));
    if (!entries)
        return false;
    const int copied = ::CopyAcceleratorTable(m_pWndConnected->m_hAccelTable, entries, count);
    bool result = false;
    // Every entry of the frame's table with this command id is added; the result is that of the
    // last such entry, or false when there is none.
    for (int i = 0; i < copied; ++i)
        if (entries[i].cmd == id)
            result = AddCommandAccel(entries[i].fVirt, id, entries[i].key, name, locked);
    ::LocalFree(entries);
    return result;
}

void CAcceleratorManager::AddCommand(WORD id, LPCTSTR name) {
    WORD known = 0;
    // A name that is already known, under any id, is left alone.
    if (m_mapAccelString.Lookup(name, known))
        return;
    CCmdAccelOb* existing = nullptr;
    if (m_mapAccelTable.Lookup(id, existing))
        return;  // one id carries one name
    m_mapAccelTable.SetAt(id, new CCmdAccelOb(id, name));
    m_mapAccelString.SetAt(name, id);
}

// A command with any locked chord cannot be deleted. Both maps lose their entries before the
// command is freed.
bool CAcceleratorManager::DeleteEntry(WORD id) {
    CCmdAccelOb* command = nullptr;
    if (!m_mapAccelTable.Lookup(id, command))
        return false;
    for (POSITION pos = command->m_Accels.GetHeadPosition(); pos;)
        if (command->m_Accels.GetNext(pos)->m_bLocked)
            return false;
    m_mapAccelString.RemoveKey(command->m_szCommand);
    m_mapAccelTable.RemoveKey(id);
    delete command;
    return true;
}

bool CAcceleratorManager::DeleteEntry(LPCTSTR name) {
    WORD id = 0;
    // An unknown name counts as success.
    if (!m_mapAccelString.Lookup(name, id))
        return true;
    return DeleteEntry(id);
}

bool CAcceleratorManager::UpdateWndTable() {
    if (!m_pWndConnected)
        return false;
    std::vector<ACCEL> collected;
    // collected starts with every chord of the model, in map order.
    for (POSITION pos = m_mapAccelTable.GetStartPosition(); pos;) {
        WORD id = 0;
        CCmdAccelOb* command = nullptr;
        m_mapAccelTable.GetNextAssoc(pos, id, command);
        for (POSITION chord = command->m_Accels.GetHeadPosition(); chord;) {
            const CAccelsOb* accel = command->m_Accels.GetNext(chord);
            collected.push_back(ACCEL{accel->m_cVirt, accel->m_wKey, command->m_wIDCommand});
        }
    }
    // The frame's table also binds commands nobody named for the editor (the resource
    // table's other shortcuts): they stay, unless the model now gives their chord to a
    // command of its own.
    const size_t modelled = collected.size();
    // The number of the frame's entries, or zero when it has no table.
    const int count = m_pWndConnected->m_hAccelTable
                          ? ::CopyAcceleratorTable(m_pWndConnected->m_hAccelTable, nullptr, 0)
                          : 0;
    std::vector<ACCEL> current(static_cast<size_t>(count > 0 ? count : 0));
    // CopyAcceleratorTable returns how many entries it copied, and the vector is trimmed to that.
    if (!current.empty())
        current.resize(static_cast<size_t>(
            ::CopyAcceleratorTable(m_pWndConnected->m_hAccelTable, current.data(), static_cast<int>(current.size()))));
    for (const ACCEL& entry : current) {
        CCmdAccelOb* registered = nullptr;
        // Entries whose command is in the model are dropped, so the model alone decides that
        // command's chords.
        if (m_mapAccelTable.Lookup(entry.cmd, registered))
            continue;
        const auto sameChord = [&](const ACCEL& other) { return SameChord(other, entry); };
        // Only the modelled part is searched, so two unmodelled entries sharing a chord both stay.
        // For example, if the frame binds Ctrl+C to an unmodelled command and the model gives
        // Ctrl+C to one of its own, the frame's entry is dropped.
        if (std::none_of(collected.begin(), collected.begin() + static_cast<std::ptrdiff_t>(modelled), sameChord))
            collected.push_back(entry);
    }
    // At least one entry is allocated, so the buffer is never zero-sized even when the table will
    // be empty.
    auto* entries =
        static_cast<LPACCEL>(::LocalAlloc(LPTR, (collected.empty() ? 1 : collected.size()) * sizeof(ACCEL)));
    if (!entries)
        return false;
    if (!collected.empty())
        std::memcpy(entries, collected.data(), collected.size() * sizeof(ACCEL));
    // Once CreateAcceleratorTable has run, the buffer is freed on every path.
    HACCEL table = ::CreateAcceleratorTable(entries, static_cast<int>(collected.size()));
    if (!table) {
        ::LocalFree(entries);
        return false;
    }
    // A frame without a table has nothing to give back.
    if (m_pWndConnected->m_hAccelTable && !::DestroyAcceleratorTable(m_pWndConnected->m_hAccelTable)) {
        ::DestroyAcceleratorTable(table);
        ::LocalFree(entries);
        return false;
    }
    // The new table takes the old one's place only after the old one is destroyed; if that fails,
    // the frame keeps its old table and the new one is destroyed.
    m_pWndConnected->m_hAccelTable = table;
    ::LocalFree(entries);
    return true;
}

// Runs once; after a saved table exists it returns false and leaves that table unchanged. Only
// unlocked chords are saved, and a command with none is not saved at all.
bool CAcceleratorManager::CreateDefaultTable() {
    if (m_bDefaultTableSaved)
        return false;
    for (POSITION pos = m_mapAccelTable.GetStartPosition(); pos;) {
        WORD id = 0;
        CCmdAccelOb* command = nullptr;
        m_mapAccelTable.GetNextAssoc(pos, id, command);
        auto* copy = new CCmdAccelOb(command->m_wIDCommand, command->m_szCommand);
        for (POSITION chord = command->m_Accels.GetHeadPosition(); chord;) {
            const CAccelsOb* accel = command->m_Accels.GetNext(chord);
            if (!accel->m_bLocked)
                copy->Add(new CAccelsOb(*accel));
        }
        if (copy->m_Accels.IsEmpty())
            delete copy;
        else
            m_mapAccelTableSaved.SetAt(id, copy);
    }
    m_bDefaultTableSaved = true;
    return true;
}

bool CAcceleratorManager::ResetToDefault() {
    // Without saved defaults, a reset just drops every unlocked chord.
    if (m_mapAccelTableSaved.IsEmpty()) {
        for (POSITION pos = m_mapAccelTable.GetStartPosition(); pos;) {
            WORD id = 0;
            CCmdAccelOb* command = nullptr;
            m_mapAccelTable.GetNextAssoc(pos, id, command);
            command->DeleteUserAccel();
        }
        return true;
    }
    for (POSITION pos = m_mapAccelTableSaved.GetStartPosition(); pos;) {
        WORD id = 0;
        CCmdAccelOb* saved = nullptr;
        m_mapAccelTableSaved.GetNextAssoc(pos, id, saved);
        CCmdAccelOb* command = nullptr;
        // Saved commands that are no longer registered are skipped, and registered commands
        // without a saved entry keep their unlocked chords.
        if (!m_mapAccelTable.Lookup(id, command))
            continue;
        command->DeleteUserAccel();
        for (POSITION chord = saved->m_Accels.GetHeadPosition(); chord;)
            command->Add(new CAccelsOb(*saved->m_Accels.GetNext(chord)));
    }
    return true;
}

std::vector<BYTE> CAcceleratorManager::GetFileBytes() const {
    // Slot 0 is filled in after the loop, once the command count is known.
    std::vector<DWORD> words(1);
    DWORD commands = 0;
    for (POSITION pos = m_mapAccelTable.GetStartPosition(); pos;) {
        WORD id = 0;
        CCmdAccelOb* command = nullptr;
        m_mapAccelTable.GetNextAssoc(pos, id, command);
        std::vector<DWORD> chords;
        for (POSITION chord = command->m_Accels.GetHeadPosition(); chord;) {
            const CAccelsOb* accel = command->m_Accels.GetNext(chord);
            if (!accel->m_bLocked)
                chords.push_back(accel->GetData());
        }
        // A command without unlocked chords writes no record, so loading leaves that command as it
        // was registered.
        if (chords.empty())
            continue;
        // The header holds the chord count in its high half and the id in its low half; for
        // example, id 0x8001 with 2 chords gives 0x00028001.
        words.push_back((static_cast<DWORD>(chords.size()) << 16) | command->m_wIDCommand);
        words.insert(words.end(), chords.begin(), chords.end());
        ++commands;
    }
    words[0] = (commands << 16) | kRecordsMarker;
    std::vector<BYTE> bytes;
    AppendWord(bytes, kFileVersion);
    // The count covers the front word and every record word, but not the two head words or the
    // trailing block.
    AppendWord(bytes, static_cast<DWORD>(words.size()));
    for (DWORD word : words)
        AppendWord(bytes, word);
    bytes.insert(bytes.end(), kTrailingBlockSize, 0);  // read by nobody
    return bytes;
}

void CAcceleratorManager::LoadFileBytes(const BYTE* data, size_t size) {
    std::vector<FileRecord> records;
    // A damaged file applies nothing, but the frame's table is rebuilt either way.
    if (data && ParseShortcutFile(data, size, &records)) {
        for (const FileRecord& record : records) {
            CCmdAccelOb* command = nullptr;
            if (!m_mapAccelTable.Lookup(record.id, command))
                continue;
            // A record replaces every unlocked chord of its command; locked chords stay, and
            // records for unknown ids are skipped.
            command->DeleteUserAccel();
            for (DWORD word : record.chords) {
                auto* accel = new CAccelsOb;
                // Each chord's locked tag comes from the file; chords written by GetFileBytes
                // carry the unlocked tag.
                accel->SetData(word);
                command->Add(accel);
            }
        }
    }
    UpdateWndTable();
}

CString CAcceleratorManager::ShortcutFilePath() const {
    CBasedApp* app = GetBasedApp();
    // The path is empty when there is no application object, which makes Write fail.
    return app ? app->GetAppFolder() + kShortcutFileName : CString();
}

bool CAcceleratorManager::Write() {
    const CString path = ShortcutFilePath();
    if (path.IsEmpty())
        return false;
    const std::vector<BYTE> bytes = GetFileBytes();
    // Written to a file of this save's own beside it and then put in its place: a failed
    // write never leaves half a file, and another copy of the program writing at the
    // same time neither shares nor deletes that file.
    return WriteFileAtomically(path, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The key is stored first, so Reload and the destructor's save work even when no file exists.
void CAcceleratorManager::Load(HKEY root, LPCTSTR keyText) {
    m_hRegKey = root;
    m_szRegKey = keyText;
    const CString path = ShortcutFilePath();
    HANDLE file = OpenSettingsFile(path, kMaxShortcutFileBytes);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::vector<BYTE> bytes;
    const bool read = ReadSettingsFile(file, kMaxShortcutFileBytes, bytes);
    ::CloseHandle(file);
    // A file that cannot be read whole is set aside, and the model and the frame's table are left
    // untouched.
    if (!read) {
        SetSettingsFileAside(path, "it could not be read whole");
        return;
    }
    LoadFileBytes(bytes.data(), bytes.size());
}

// Works only after Load or SetRegistryKey; reloading applies the file over the current chords.
bool CAcceleratorManager::Reload() {
    if (m_szRegKey.IsEmpty())
        return false;
    Load(m_hRegKey, m_szRegKey);
    return true;
}

// Marks the manager as having a key without reading anything, which enables the destructor's save
// when autosave is on.
bool CAcceleratorManager::SetRegistryKey(HKEY root, LPCTSTR keyText) {
    m_hRegKey = root;
    m_szRegKey = keyText;
    return true;
}

// The outputs are left untouched when no key is set.
bool CAcceleratorManager::GetRegistryKey(HKEY* root, CString* keyText) const {
    if (m_szRegKey.IsEmpty())
        return false;
    *root = m_hRegKey;
    *keyText = m_szRegKey;
    return true;
}
