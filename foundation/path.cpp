/*
 * Splits a path or a whole command line into drive, directory, name, extension and argument text,
 * and builds paths back from those parts. Two lists are derived lazily and kept while non-empty:
 * m_components from m_directory and m_arguments from m_argumentText. Split clears both lists. Once
 * SetArgument or RemoveArgument changes the list, the argument text is emptied and the list alone
 * holds the arguments. Each file-system query opens the composed full path anew.
 */
#include "foundation/path.h"

#include <cstring>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/kernel_object.h"
#include "platform/core/path_api.h"
#include "platform/core/program_paths.h"
#include "platform/core/time_api.h"

namespace {

// Attributes the file information is opened with: read-only, hidden, system, archive.
constexpr DWORD kInformationOpenAttributes = 0x27;
constexpr DWORD kVolumeNameCapacity = 255;

bool IsSlash(char ch) {
    return ch == '\\' || ch == '/';
}

} // namespace

// ---------------------------------------------------------------------------------------
// CPath::CArgument

CPathArgument::CPathArgument() : m_switch('/') {}

CPathArgument::~CPathArgument() = default;

// Every '/' and '-' anywhere in the text is removed, not just a leading one: "/out-dir" gives name
// "outdir" with switch '-'. Text with neither keeps the switch already held.
void CPathArgument::Set(LPCTSTR text) {
    m_name = text ? text : "";
    if (m_name.Remove('/') > 0)
        m_switch = '/';
    if (m_name.Remove('-') > 0)
        m_switch = '-';
    m_name.Remove(' ');
}

// Switch '/', name "out" and value "C:\My Files" give a blank followed by /out "C:\My Files"; with
// no name, only the blank and the value remain.
CString CPathArgument::GetText() const {
    CString text;
    if (!m_name.IsEmpty())
        text.Format(" %c%s", m_switch, m_name.GetString());
    if (!m_value.IsEmpty()) {
        text += ' ';
        if (m_value.Find(' ') >= 0)
            text += '"' + m_value + '"';
        else
            text += m_value;
    }
    return text;
}

// Loading must read the fields in the order storing wrote them; the switch travels as one byte.
template <> void SerializeElements<CPathArgument>(CArchive& ar, CPathArgument* pElements, INT_PTR nCount) {
    for (INT_PTR i = 0; i < nCount; ++i) {
        CPathArgument& argument = pElements[i];
        if (ar.IsStoring()) {
            ar << static_cast<BYTE>(argument.m_switch) << argument.m_name << argument.m_value;
        } else {
            BYTE switchChar = 0;
            ar >> switchChar >> argument.m_name >> argument.m_value;
            argument.m_switch = static_cast<char>(switchChar);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Construction

CPath::CPath() : m_relative(0), m_information{} {}

CPath::CPath(LPCTSTR text, BOOL folder, BOOL hasArguments) : CPath() {
    Split(text, folder, hasArguments);
}

// Any other source leaves the path empty. The zero-filled buffer is one longer than the limit
// passed, so the name stays terminated.
CPath::CPath(int source) : CPath() {
    if (source == 0) {
        Split(GetCommandLineA(), FALSE, TRUE);
    } else if (source == 1) {
        char module[MAX_PATH + 1] = {};
        GetModuleFileNameA(nullptr, module, MAX_PATH);
        Split(module, FALSE, FALSE);
    }
}

CPath::CPath(const CPath& other) : CPath() {
    CopyFrom(other);
}

CPath::~CPath() = default;

CPath& CPath::operator=(const CPath& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CPath::CopyFrom(const CPath& other) {
    m_given = other.m_given;
    m_drive = other.m_drive;
    m_volume = other.m_volume;
    m_components.Copy(other.m_components);
    m_directory = other.m_directory;
    m_name = other.m_name;
    m_extension = other.m_extension;
    m_argumentText = other.m_argumentText;
    m_arguments.Copy(other.m_arguments);
    m_relative = other.m_relative;
    m_information = other.m_information;
    m_fullPathText = other.m_fullPathText;
}

void CPath::Split(LPCTSTR text, BOOL folder, BOOL hasArguments) {
    m_given.Empty();
    m_volume.Empty();
    m_extension.Empty();
    m_drive.Empty();
    m_directory.Empty();
    m_name.Empty();
    m_argumentText.Empty();
    m_relative = 0;
    m_components.RemoveAll();
    m_arguments.RemoveAll();
    m_given = text ? text : "";

    // The shell's helpers work in place and never lengthen the text; the buffer is at
    // least MAX_PATH long because they expect that much.
    std::vector<char> buffer(std::max<size_t>(MAX_PATH, m_given.GetLength() + 1), '\0');
    std::memcpy(buffer.data(), m_given.GetString(), m_given.GetLength());
    // Arguments are cut off before the quotes go, since the quotes keep a blank inside the program
    // path from starting the arguments: "C:\Program Files\a.exe" /x 1 gives argument text /x 1 and
    // path C:\Program Files\a.exe.
    if (hasArguments) {
        m_argumentText = PathGetArgsA(buffer.data());
        PathRemoveArgsA(buffer.data());
    }
    PathUnquoteSpacesA(buffer.data());

    char drive[_MAX_DRIVE] = {};
    char directory[_MAX_DIR] = {};
    char name[_MAX_FNAME] = {};
    char extension[_MAX_EXT] = {};
    if (buffer[0] != '\0') {
        _splitpath(buffer.data(), drive, directory, name, extension);
        m_drive = drive;
        m_directory = directory;
        m_directory.Replace('/', '\\');
        // 1 when the directory starts without a root, as in "sub\a.txt" or "C:sub\a.txt"; a bare
        // "a.txt" has no directory and stays 0.
        if (!m_directory.IsEmpty())
            m_relative = m_directory[0] != '\\' ? 1 : 0;
    }

    if (folder) {
        // The last component names a folder: its "extension" is part of its name.
        m_directory = AddSlash(AddSlash(m_directory) + name + extension);
    } else {
        m_name = name;
    }
    // A folder keeps no extension; the leading dot that _splitpath returns, as in ".exe", is
    // dropped.
    if (!m_name.IsEmpty()) {
        m_extension = extension;
        m_extension.Remove('.');
    }
}

// ---------------------------------------------------------------------------------------
// Composition

CString CPath::GetExtensionWithDot() const {
    return m_extension.IsEmpty() ? CString() : "." + m_extension;
}

CString CPath::GetFileName() const {
    return m_name + GetExtensionWithDot();
}

CString CPath::GetFolder() const {
    return m_drive + m_directory;
}

CString CPath::GetFullPath() const {
    return GetFolder() + GetFileName();
}

// The text is kept in a member, so the returned pointer stays valid until the next call, an
// assignment or the object's end.
LPCTSTR CPath::GetFullPathText() {
    m_fullPathText = GetFullPath();
    return m_fullPathText.GetString();
}

// Runs only while nothing is cached and there is a directory; a bare "\" yields no components and
// is searched again on each call.
void CPath::SplitDirectory() {
    if (m_components.GetSize() > 0 || m_directory.IsEmpty())
        return;
    int start = 0;
    if (m_relative == 0) {
        // A rooted directory: behind the drive its one leading separator is skipped;
        // without a drive, a network path "\\server\share\" skips both of its own.
        const bool network = m_drive.IsEmpty() && m_directory.GetLength() > 1 && m_directory[1] == '\\';
        start = network ? 2 : 1;
    }
    // A component is the text before each backslash, so "C:\a\b\" gives "a" and "b", and
    // "\\server\share\dir\" gives "server", "share" and "dir"; text after the last backslash is
    // not taken.
    for (;;) {
        const int end = m_directory.Find('\\', start);
        if (end < 0)
            break;
        m_components.Add(m_directory.Mid(start, end - start));
        start = end + 1;
    }
}

int CPath::GetComponentCount() {
    SplitDirectory();
    return static_cast<int>(m_components.GetSize());
}

CString CPath::GetComponent(int index) {
    if (index < 0)
        return m_directory;
    SplitDirectory();
    if (index >= m_components.GetSize())
        return CString();
    return m_components[index];
}

CString CPath::AddSlash(const CString& text, bool forward) {
    if (text.IsEmpty() || IsSlash(text[text.GetLength() - 1]))
        return text;
    return text + (forward ? '/' : '\\');
}

CString CPath::RemoveSlash(const CString& text) {
    if (!text.IsEmpty() && IsSlash(text[text.GetLength() - 1]))
        return text.Left(text.GetLength() - 1);
    return text;
}

// ---------------------------------------------------------------------------------------
// Arguments

void CPath::SetArgumentText(LPCTSTR text) {
    m_argumentText = text ? text : "";
    m_arguments.RemoveAll();
}

// Parses only while the list is empty, so a list already changed through SetArgument is not
// overwritten from the text.
void CPath::ParseArguments() {
    if (m_arguments.GetSize() > 0)
        return;
    CString text = m_argumentText;
    text.Trim(' ');
    text += ' ';
    const int length = text.GetLength();

    // pending holds a switch still waiting for its value. /out "C:\My Files" -v x gives out with
    // C:\My Files and v with x, and -a -b gives both an empty value. A value with no switch before
    // it becomes an argument with no name.
    bool pending = false;
    CString pendingSwitch;
    auto append = [this](const CString& switchText, const CString& value) {
        CArgument argument;
        if (!switchText.IsEmpty())
            argument.Set(switchText);
        argument.m_value = value;
        m_arguments.Add(argument);
    };

    int position = 0;
    while (position < length) {
        if (text[position] == ' ') {
            ++position;
            continue;
        }
        CString token;
        bool isSwitch = false;
        // A quoted token is always a value, even one starting with '/' or '-'.
        if (text[position] == '"') {
            int end = text.Find('"', position + 1);
            if (end < 0)
                end = length - 1; // an open quote runs to the end, not into the added blank
            token = text.Mid(position + 1, end - position - 1);
            position = end + 1;
        } else {
            int end = position;
            while (end < length && text[end] != ' ' && text[end] != '"')
                ++end;
            token = text.Mid(position, end - position);
            position = end;
            isSwitch = token[0] == '/' || token[0] == '-';
        }
        if (isSwitch) {
            if (pending)
                append(pendingSwitch, CString());
            pending = true;
            pendingSwitch = token;
        } else if (pending) {
            append(pendingSwitch, token);
            pending = false;
        } else {
            append(CString(), token);
        }
    }
    if (pending)
        append(pendingSwitch, CString());
}

int CPath::GetArgumentCount() {
    ParseArguments();
    return static_cast<int>(m_arguments.GetSize());
}

// The wanted name goes through the same Set, so "-OUT" finds "/out". The first case-insensitive
// match wins, and an empty name finds the first argument that has none.
int CPath::FindArgument(LPCTSTR name) {
    ParseArguments();
    CArgument wanted;
    wanted.Set(name);
    for (INT_PTR i = 0; i < m_arguments.GetSize(); ++i) {
        if (m_arguments[i].m_name.CompareNoCase(wanted.m_name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// FindArgument parses the text first, so the text's arguments survive; the text is then emptied
// because it no longer matches the list.
void CPath::SetArgument(LPCTSTR name, LPCTSTR value) {
    const int index = FindArgument(name);
    if (index >= 0) {
        m_arguments[index].m_value = value ? value : "";
    } else {
        CArgument argument;
        argument.Set(name);
        argument.m_value = value ? value : "";
        m_arguments.Add(argument);
    }
    m_argumentText.Empty();
}

void CPath::RemoveArgument(int index) {
    if (index < 0 || index >= m_arguments.GetSize())
        return;
    m_arguments.RemoveAt(index);
    m_argumentText.Empty();
}

void CPath::AddArgument(const CArgument& argument) {
    CArgument copy = argument;
    m_arguments.Add(copy);
}

// ---------------------------------------------------------------------------------------
// File system

bool CPath::GetFileInformation() {
    m_information = BY_HANDLE_FILE_INFORMATION{};
    const HANDLE file = CreateFileA(GetFullPath(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    kInformationOpenAttributes, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const BOOL read = GetFileInformationByHandle(file, &m_information);
    CloseHandle(file);
    return read != FALSE;
}

bool CPath::GetStatus(CFileStatus& status) {
    if (!GetFileInformation())
        return false;
    return CFile::GetStatus(GetFullPath(), status) != FALSE;
}

bool CPath::GetFileTime(int which, CTime& time) {
    if (!GetFileInformation())
        return false;
    const FILETIME& chosen = which == 0   ? m_information.ftCreationTime
                             : which == 2 ? m_information.ftLastWriteTime
                                          : m_information.ftLastAccessTime;
    FILETIME local{};
    SYSTEMTIME parts{};
    // The stored UTC time is made local before being broken into parts; a failed conversion throws
    // rather than returning false.
    if (!FileTimeToLocalFileTime(&chosen, &local) || !FileTimeToSystemTime(&local, &parts))
        AfxThrowInvalidArgException();
    // Years before 1900, such as the 1601 of a zero file time, give an empty CTime; -1 lets the
    // runtime decide daylight saving.
    time = parts.wYear < 1900 ? CTime() : CTime(parts, -1);
    return true;
}

// A path without a name, such as one split as a folder, never counts as existing here.
bool CPath::Exists() const {
    if (m_name.IsEmpty())
        return false;
    return PathFileExistsA(GetFullPath()) != FALSE;
}

bool CPath::FolderExists() const {
    return PathFileExistsA(GetFolder()) != FALSE;
}

// "C:\work" with "..\data\a.txt" gives "C:\data\a.txt". A joined text of MAX_PATH characters or
// more returns empty, because the canonical buffer holds no more.
CString CPath::GetAbsolutePath(const CString& baseFolder) const {
    if (baseFolder.IsEmpty())
        return CString();
    const CString joined = AddSlash(baseFolder) + GetFullPath();
    if (joined.GetLength() >= MAX_PATH)
        return CString();
    char canonical[MAX_PATH] = {};
    if (!PathCanonicalizeA(canonical, joined))
        return CString();
    return canonical;
}

CString CPath::GetRelativePath(const CString& folder) const {
    char relative[MAX_PATH] = {};
    PathRelativePathToA(relative, folder, FILE_ATTRIBUTE_DIRECTORY, GetFullPath(), 0);
    CString text = relative;
    // Drops a leading ".\" or "./", so a file in the folder itself comes back as "a.txt";
    // "..\a.txt" stays.
    if (text.GetLength() >= 2 && text[0] == '.' && IsSlash(text[1]))
        text.Delete(0, 2);
    return text;
}

// The label is cached in m_volume, which Split clears. A relative path returns that value without
// asking the system, and an empty label is looked up again on each call.
CString CPath::GetVolume(bool server) {
    if (!m_volume.IsEmpty() || m_relative == 1)
        return m_volume;
    // With server set and no drive, the answer is the first directory component, which is the
    // server name of a network path.
    if (server && m_drive.IsEmpty()) {
        m_volume = GetComponent(0);
        return m_volume;
    }
    CString root;
    if (!m_drive.IsEmpty())
        root = m_drive + "\\";
    else if (GetComponentCount() >= 2)
        root.Format("\\\\%s\\%s\\", GetComponent(0).GetString(), GetComponent(1).GetString());
    char label[kVolumeNameCapacity + 1] = {};
    GetVolumeInformationA(root, label, kVolumeNameCapacity, nullptr, nullptr, nullptr, nullptr, 0);
    m_volume = label;
    return m_volume;
}
