/*
 * Wraps one registry key handle in CRegistry and passes every API result through Record, so
 * GetLastResult reports the latest call. Typed writes set the last type and size first. Objects,
 * arrays, string lists, rectangles and points are serialised by an MFC archive into a memory file
 * and stored as REG_BINARY. Reads fetch the whole value with QueryValue, and object reads load
 * into a temporary so the caller's output changes only on success. A value of another type reads
 * as success with nothing loaded, so callers check GetLastType.
 */
#include "framework/util/registry.h"

namespace {

// Growth step, in bytes, of the memory file the archive writes into.
constexpr UINT kWriteBufferGrowth = 16;
// Rectangles and points are both stored as five DWORDs, and the fifth is always written as 0.
constexpr int kRectValues = 5;

// The bytes the archive writes for the object.
void Serialise(CObject& object, CByteArray& bytes) {
    CMemFile file(kWriteBufferGrowth);
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    const UINT length = static_cast<UINT>(file.GetLength());
    bytes.SetSize(length);
    file.SeekToBegin();
    // An object that wrote nothing leaves the array empty, and no read is made.
    if (length)
        file.Read(bytes.GetData(), length);
}

void Deserialise(CObject& object, CByteArray& bytes) {
    // The memory file reads straight from the array's buffer; a malformed buffer makes the archive
    // throw, which ReadObject catches.
    CMemFile file(bytes.GetData(), static_cast<UINT>(bytes.GetSize()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    ar.Close();
}

}  // namespace

CRegistry::CRegistry(HKEY key) : m_hKey(key) {}

CRegistry::~CRegistry() {
    if (m_hKey)
        ::RegCloseKey(m_hKey);
}

// Each call that goes through here becomes GetLastResult; the result is true only for
// ERROR_SUCCESS.
bool CRegistry::Record(LONG result) {
    m_lResult = result;
    return result == ERROR_SUCCESS;
}

bool CRegistry::Open(HKEY root, LPCTSTR subKey) {
    HKEY key = nullptr;
    // On failure m_hKey keeps whatever handle it had.
    if (!Record(::RegOpenKeyEx(root, subKey, 0, KEY_ALL_ACCESS, &key)))
        return false;
    m_hKey = key;
    return true;
}

bool CRegistry::OpenByName(HKEY root, LPCTSTR name) {
    // The name is kept even when the open fails.
    m_sKeyName = name;
    return Open(root, name);
}

bool CRegistry::OpenSubKey(LPCTSTR subKey) {
    return Open(m_hKey, subKey);
}

bool CRegistry::Create(HKEY root, LPCTSTR subKey) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Settings are meant to outlive the session, so the key is kept on disk.
    if (!Record(::RegCreateKeyEx(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                                 &disposition)))
        return false;
    m_hKey = key;
    return true;
}

void CRegistry::Close() {
    // The handle is cleared even if closing fails, so the destructor never closes it a second
    // time.
    if (m_hKey)
        Record(::RegCloseKey(m_hKey));
    m_hKey = nullptr;
}

bool CRegistry::DeleteKey(HKEY root, LPCTSTR subKey) {
    return Record(::RegDeleteKey(root, subKey));
}

bool CRegistry::ValueExists(LPCTSTR name) {
    DWORD type = 0;
    DWORD size = 0;
    // With a null data pointer only the size is asked, so a value of any size counts as existing.
    return Record(::RegQueryValueEx(m_hKey, name, nullptr, &type, nullptr, &size));
}

bool CRegistry::Write(LPCTSTR name, DWORD value) {
    // Type and size are recorded before the call, so they change even when the write fails.
    m_dwType = REG_DWORD;
    m_dwSize = sizeof value;
    return Record(::RegSetValueEx(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value));
}

void CRegistry::WriteQuiet(LPCTSTR name, DWORD value) {
    ::RegSetValueEx(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

bool CRegistry::Write(LPCTSTR name, LPCTSTR text) {
    // The length counts the terminating zero: "abc" gives 4.
    const DWORD size = static_cast<DWORD>(lstrlen(text) + 1);
    m_dwType = REG_SZ;
    m_dwSize = size;
    return Record(::RegSetValueEx(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size));
}

bool CRegistry::WriteBinary(LPCTSTR name, const BYTE* data, DWORD size) {
    m_dwType = REG_BINARY;
    m_dwSize = size;
    return Record(::RegSetValueEx(m_hKey, name, 0, REG_BINARY, data, size));
}

bool CRegistry::Write(LPCTSTR name, CObject& object) {
    // The memory file grows as needed, so objects of any size are written whole.
    CByteArray bytes;
    Serialise(object, bytes);
    return WriteBinary(name, bytes.GetData(), static_cast<DWORD>(bytes.GetSize()));
}

// CRect(10, 20, 110, 220) is stored as 20, 220, 10, 110, 0, and Read(CRect) takes the first four
// back in this order.
bool CRegistry::Write(LPCTSTR name, const CRect& rect) {
    CDWordArray values;
    values.SetSize(kRectValues);
    values[0] = static_cast<DWORD>(rect.top);
    values[1] = static_cast<DWORD>(rect.bottom);
    values[2] = static_cast<DWORD>(rect.left);
    values[3] = static_cast<DWORD>(rect.right);
    values[4] = 0;
    return Write(name, static_cast<CObject&>(values));
}

bool CRegistry::Write(LPCTSTR name, const CPoint& point) {
    CDWordArray values;
    values.SetSize(kRectValues);
    values[0] = static_cast<DWORD>(point.x);
    values[1] = static_cast<DWORD>(point.y);
    values[2] = values[3] = values[4] = 0;
    return Write(name, static_cast<CObject&>(values));
}

bool CRegistry::QueryValue(LPCTSTR name, CByteArray& data) {
    DWORD type = 0;
    DWORD size = 0;
    // The first call has no buffer and gives the size. The second fills a buffer of that size and
    // reports the size actually read, and the array is trimmed to that size.
    if (!Record(::RegQueryValueEx(m_hKey, name, nullptr, &type, nullptr, &size)))
        return false;
    data.SetSize(size);
    if (!Record(::RegQueryValueEx(m_hKey, name, nullptr, &type, size ? data.GetData() : nullptr, &size)))
        return false;
    data.SetSize(size);
    m_dwType = type;
    m_dwSize = size;
    return true;
}

bool CRegistry::Read(LPCTSTR name, DWORD& value) {
    DWORD type = 0;
    DWORD read = 0;
    // The buffer holds one DWORD, so a larger stored value fails and `value` keeps its old
    // contents.
    DWORD size = sizeof read;
    if (!Record(::RegQueryValueEx(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size)))
        return false;
    m_dwType = type;
    m_dwSize = size;
    value = read;
    return true;
}

bool CRegistry::Read(LPCTSTR name, CString& text) {
    CByteArray data;
    if (!QueryValue(name, data))
        return false;
    // Up to the terminating zero, which a stored string carries.
    int length = 0;
    // The scan stops at the first zero byte, or at the end when the stored data has none.
    while (length < data.GetSize() && data[length] != 0)
        ++length;
    text = CString(reinterpret_cast<LPCTSTR>(data.GetData()), length);
    return true;
}

bool CRegistry::ReadObject(LPCTSTR name, CObject& object) {
    CByteArray data;
    if (!QueryValue(name, data))
        return false;
    // A value of another type counts as success with the object untouched; the caller tells the
    // two cases apart by GetLastType.
    if (m_dwType != REG_BINARY)
        return true;
    try {
        Deserialise(object, data);
    } catch (CException* e) {
        // Any MFC exception from the archive is deleted here and reported as ERROR_INVALID_DATA,
        // so the call returns false.
        e->Delete();
        return Record(ERROR_INVALID_DATA);
    }
    return true;
}

bool CRegistry::Read(LPCTSTR name, CStringList& list) {
    CStringList loaded;
    if (!ReadObject(name, loaded))
        return false;
    // Only a binary value replaces the list's contents; otherwise the list stays as it was.
    if (m_dwType == REG_BINARY) {
        list.RemoveAll();
        list.AddTail(&loaded);
    }
    return true;
}

namespace {
template <class Array>
bool ReadArray(CRegistry& registry, LPCTSTR name, Array& array, bool (CRegistry::*reader)(LPCTSTR, CObject&)) {
    Array loaded;
    if (!(registry.*reader)(name, loaded))
        return false;
    if (registry.GetLastType() == REG_BINARY)
        array.Copy(loaded);
    return true;
}
}  // namespace

bool CRegistry::Read(LPCTSTR name, CDWordArray& array) { return ReadArray(*this, name, array, &CRegistry::ReadObject); }
bool CRegistry::Read(LPCTSTR name, CByteArray& array) { return ReadArray(*this, name, array, &CRegistry::ReadObject); }
bool CRegistry::Read(LPCTSTR name, CWordArray& array) { return ReadArray(*this, name, array, &CRegistry::ReadObject); }
bool CRegistry::Read(LPCTSTR name, CStringArray& array) { return ReadArray(*this, name, array, &CRegistry::ReadObject); }

bool CRegistry::Read(LPCTSTR name, CRect& rect) {
    CDWordArray values;
    if (!ReadObject(name, values))
        return false;
    // A value that is not binary, or has fewer than four stored values, fails with
    // ERROR_INVALID_DATA; a fifth value is ignored.
    if (m_dwType != REG_BINARY || values.GetSize() < 4)
        return Record(ERROR_INVALID_DATA);
    rect.top = static_cast<LONG>(values[0]);
    rect.bottom = static_cast<LONG>(values[1]);
    rect.left = static_cast<LONG>(values[2]);
    rect.right = static_cast<LONG>(values[3]);
    // The reported size is that of a RECT, not that of the serialised bytes.
    m_dwSize = sizeof(RECT);
    return true;
}
