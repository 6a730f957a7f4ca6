// A small wrapper over one open registry key: opens, creates and deletes keys and
// reads and writes typed values, including serialised objects (arrays, string lists,
// rectangles, points) kept as binary data.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <afxwin.h>

class CRegistry {
public:
    explicit CRegistry(HKEY key = nullptr);
    virtual ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    bool Open(HKEY root, LPCTSTR subKey);
    bool OpenByName(HKEY root, LPCTSTR name);
    // The current key's handle is replaced by the subkey's; the parent stays open.
    bool OpenSubKey(LPCTSTR subKey);
    bool Create(HKEY root, LPCTSTR subKey);
    void Close();
    bool DeleteKey(HKEY root, LPCTSTR subKey);
    bool ValueExists(LPCTSTR name);

    bool Write(LPCTSTR name, DWORD value);
    // As Write, leaving the last result as it was.
    void WriteQuiet(LPCTSTR name, DWORD value);
    bool Write(LPCTSTR name, LPCTSTR text);
    bool Write(LPCTSTR name, CObject& object);
    // Stored as the DWORD array top, bottom, left, right, 0.
    bool Write(LPCTSTR name, const CRect& rect);
    // Stored as the DWORD array x, y, 0, 0, 0.
    bool Write(LPCTSTR name, const CPoint& point);

    // Each read leaves its output untouched when it fails.
    bool Read(LPCTSTR name, DWORD& value);
    bool Read(LPCTSTR name, CString& text);
    bool Read(LPCTSTR name, CStringList& list);
    bool Read(LPCTSTR name, CDWordArray& array);
    bool Read(LPCTSTR name, CByteArray& array);
    bool Read(LPCTSTR name, CWordArray& array);
    bool Read(LPCTSTR name, CStringArray& array);
    bool Read(LPCTSTR name, CRect& rect);

    LONG GetLastResult() const { return m_lResult; }
    DWORD GetLastType() const { return m_dwType; }
    DWORD GetLastSize() const { return m_dwSize; }
    HKEY GetKey() const { return m_hKey; }
    const CString& GetKeyName() const { return m_sKeyName; }

private:
    bool Record(LONG result);
    // Reads the whole value, however large: its size is asked first.
    bool QueryValue(LPCTSTR name, CByteArray& data);
    bool WriteBinary(LPCTSTR name, const BYTE* data, DWORD size);
    // Loads a serialisable object from a REG_BINARY value; other types load nothing.
    bool ReadObject(LPCTSTR name, CObject& object);

    LONG m_lResult = ERROR_SUCCESS;
    DWORD m_dwType = REG_NONE;
    DWORD m_dwSize = 0;
    HKEY m_hKey = nullptr;
    CString m_sKeyName;
};
