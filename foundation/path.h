// A path, or a whole command line, split into drive, directory, name, extension and
// argument text; composed back on demand and asked about on the file system.
#pragma once

#include "platform/core/archive.h"
#include "platform/core/array.h"
#include "platform/core/cstring.h"
#include "platform/core/ctime.h"
#include "platform/core/file.h"
#include "platform/core/file_api.h"

// One command-line argument of a CPath: "/name value" or "-name value".
class CPathArgument {
  public:
    CPathArgument();
    virtual ~CPathArgument();

    // The name becomes the text without its switch characters and blanks; the
    // switch character is the one the text used ("-" when it used both).
    void Set(LPCTSTR text);
    // The argument as command-line text, with a leading blank.
    CString GetText() const;

    char m_switch;
    CString m_name;
    CString m_value;
};

// Arguments are kept in archives as switch character, name and value.
template <> void SerializeElements<CPathArgument>(CArchive& ar, CPathArgument* pElements, INT_PTR nCount);

class CPath {
  public:
    using CArgument = CPathArgument;

    CPath();
    CPath(LPCTSTR text, BOOL folder, BOOL hasArguments);
    // 0: the process's command line with its arguments; 1: the program file's path.
    explicit CPath(int source);
    CPath(const CPath& other);
    virtual ~CPath();
    CPath& operator=(const CPath& other);

    CString GetDrive() const { return m_drive; }
    CString GetName() const { return m_name; }
    CString GetExtension() const { return m_extension; }
    bool HasName() const { return !m_name.IsEmpty(); }
    CString GetExtensionWithDot() const;
    CString GetFileName() const;
    CString GetFolder() const;
    CString GetFullPath() const;
    LPCTSTR GetFullPathText();
    CString GetDirectory() const { return m_directory; }
    CString GetGivenText() const { return m_given; }
    CString GetArgumentText() const { return m_argumentText; }
    bool IsRelative() const { return m_relative != 0; }

    int GetComponentCount();
    // A negative index gives the whole directory, one past the last an empty text.
    CString GetComponent(int index);

    static CString AddSlash(const CString& text, bool forward = false);
    static CString RemoveSlash(const CString& text);

    void SetArgumentText(LPCTSTR text);
    void ParseArguments();
    int GetArgumentCount();
    const CArgument& GetArgument(int index) const { return m_arguments[index]; }
    int FindArgument(LPCTSTR name);
    void SetArgument(LPCTSTR name, LPCTSTR value);
    void RemoveArgument(int index);
    void AddArgument(const CArgument& argument);

    bool GetFileInformation();
    bool GetStatus(CFileStatus& status);
    // which: 0 creation, 2 last write, anything else last access.
    bool GetFileTime(int which, CTime& time);
    bool Exists() const;
    bool FolderExists() const;
    CString GetAbsolutePath(const CString& baseFolder) const;
    CString GetRelativePath(const CString& folder) const;
    CString GetVolume(bool server);

    const BY_HANDLE_FILE_INFORMATION& GetInformation() const { return m_information; }

  private:
    void Split(LPCTSTR text, BOOL folder, BOOL hasArguments);
    void SplitDirectory();
    void CopyFrom(const CPath& other);

    CString m_given;
    CString m_drive;
    CString m_volume;
    CStringArray m_components;
    CString m_directory;
    CString m_name;
    CString m_extension;
    CString m_argumentText;
    CArray<CArgument, CArgument&> m_arguments;
    LONG m_relative;
    BY_HANDLE_FILE_INFORMATION m_information;
    CString m_fullPathText;
};
