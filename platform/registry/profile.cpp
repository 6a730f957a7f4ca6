/*
 * Implements the application profile on top of the registry calls. Each function builds the path
 * Software\<registry key>\<profile name>[\<section>] under HKEY_CURRENT_USER and opens or creates
 * that key for the one call; KeyHolder closes it before returning. Reads go through ReadValue,
 * which opens with KEY_READ only and so never creates a key; the typed getters then convert the
 * bytes it returns or fall back to the caller's default. Writes go through GetSectionKey, which
 * creates the application key and then the section below it, so one write can bring the whole path
 * into being. No handle outlives a call, so calls can come in any order.
 */
#include "platform/registry/profile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/win_error.h"
#include "platform/registry/registry_api.h"

namespace corvale::registry {
namespace {

constexpr LSTATUS kSuccess = ERROR_SUCCESS;
// Every key this file creates or opens for changing asks for reading and writing together.
constexpr REGSAM kProfileAccess = KEY_READ | KEY_WRITE;

// Both names must be non-null and non-empty. Each public entry point checks this first, so a
// missing name turns reads into defaults and writes into failures.
bool HasProfile(LPCTSTR registryKey, LPCTSTR profileName) {
    return registryKey && *registryKey && profileName && *profileName;
}

// The path is relative to HKEY_CURRENT_USER, and a null or empty section stops at the application
// key: registry key "R", profile "P" and section "S" give Software\R\P\S, while an empty section
// gives Software\R\P.
std::string SectionPath(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section) {
    std::string path = std::string("Software\\") + registryKey + "\\" + profileName;
    if (section && *section)
        path += std::string("\\") + section;
    return path;
}

// Closes a key when it goes out of scope.
class KeyHolder {
  public:
    explicit KeyHolder(HKEY key) : m_key(key) {}
    ~KeyHolder() {
        if (m_key)
            RegCloseKey(m_key);
    }
    // Copying is deleted so that only one holder closes a given handle.
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    HKEY get() const { return m_key; }
    explicit operator bool() const { return m_key != nullptr; }

  private:
    HKEY m_key;
};

// Opens a section for reading without creating anything.
HKEY OpenSectionForReading(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section) {
    // A null section is refused here, while an empty one opens the application key itself through
    // SectionPath.
    if (!HasProfile(registryKey, profileName) || !section)
        return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, SectionPath(registryKey, profileName, section).c_str(), 0, KEY_READ,
                     &key) != kSuccess)
        return nullptr;
    return key;
}

// Fills type and data with the entry's type and bytes. It returns false when the profile, section
// or entry is missing or a query fails; data ends at the size the successful query reports.
bool ReadValue(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry, DWORD& type,
               std::vector<BYTE>& data) {
    KeyHolder key(OpenSectionForReading(registryKey, profileName, section));
    if (!key || !entry)
        return false;
    // Another process may grow the value between the size query and the read: ask again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD size = 0;
        if (RegQueryValueEx(key.get(), entry, nullptr, &type, nullptr, &size) != kSuccess)
            return false;
        // The buffer is sized by the first query. ERROR_MORE_DATA on the second query means the
        // value grew in between, and the loop starts again with a fresh size query.
        data.resize(size);
        LSTATUS result = RegQueryValueEx(key.get(), entry, nullptr, &type, data.data(), &size);
        if (result == kSuccess) {
            data.resize(size);
            return true;
        }
        if (result != ERROR_MORE_DATA)
            return false;
    }
    // Three attempts that all meet a growing value end as a failed read.
    return false;
}

// Reads the bytes as a C string and drops everything from the first NUL on, so data stored with
// its terminator, such as 'abc' plus NUL (4 bytes), gives 'abc'.
std::string TextOf(const std::vector<BYTE>& data) {
    std::string text(data.begin(), data.end());
    text.resize(std::strlen(text.c_str())); // up to the first NUL
    return text;
}

// The key comes from GetSectionKey, so the application key and the section are created when
// missing; the handle is closed before returning.
BOOL WriteValue(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry, DWORD type,
                const BYTE* data, DWORD size) {
    if (!entry)
        return FALSE;
    KeyHolder key(GetSectionKey(registryKey, profileName, section));
    if (!key)
        return FALSE;
    return RegSetValueEx(key.get(), entry, 0, type, data, size) == kSuccess;
}

} // namespace

// Creates the key when missing and opens it otherwise. The caller owns the returned handle.
HKEY GetAppRegistryKey(LPCTSTR registryKey, LPCTSTR profileName) {
    if (!HasProfile(registryKey, profileName))
        return nullptr;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, SectionPath(registryKey, profileName, nullptr).c_str(), 0, nullptr,
                       REG_OPTION_NON_VOLATILE, kProfileAccess, nullptr, &key, nullptr) != kSuccess)
        return nullptr;
    return key;
}

// The application key is held only for this call and closed when appKey leaves scope; only the
// section handle goes back to the caller.
HKEY GetSectionKey(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section) {
    if (!section)
        return nullptr;
    KeyHolder appKey(GetAppRegistryKey(registryKey, profileName));
    if (!appKey)
        return nullptr;
    HKEY key = nullptr;
    if (RegCreateKeyEx(appKey.get(), section, 0, nullptr, REG_OPTION_NON_VOLATILE, kProfileAccess, nullptr,
                       &key, nullptr) != kSuccess)
        return nullptr;
    return key;
}

// The result is a UINT, so a negative default or stored number comes back as its bit pattern: -1
// comes back as 0xFFFFFFFF.
UINT ProfileGetInt(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry, int nDefault) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!ReadValue(registryKey, profileName, section, entry, type, data))
        return static_cast<UINT>(nDefault);
    // A REG_DWORD of any size other than four bytes is not read as a number and falls through to
    // the default.
    if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
        DWORD value;
        std::memcpy(&value, data.data(), sizeof value);
        return value;
    }
    // Text is parsed in base 10, and leading digits are enough: '12abc' gives 12. Text without
    // leading digits (end unmoved) or out of long long range (errno set) gives the default.
    if (type == REG_SZ) {
        std::string text = TextOf(data);
        char* end = nullptr;
        errno = 0;
        long long number = std::strtoll(text.c_str(), &end, 10);
        if (end != text.c_str() && errno == 0)
            return static_cast<UINT>(number);
    }
    return static_cast<UINT>(nDefault);
}

CString ProfileGetString(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry,
                         LPCTSTR lpszDefault) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    // REG_SZ and REG_EXPAND_SZ are both accepted, and the stored text is returned without
    // expansion. Any other type or a failed read gives the default, and a null default gives an
    // empty string.
    if (ReadValue(registryKey, profileName, section, entry, type, data) &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
        return CString(TextOf(data));
    return CString(lpszDefault ? lpszDefault : "");
}

BOOL ProfileGetBinary(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry,
                      LPBYTE* ppData, UINT* pBytes) {
    // The outputs are cleared before the read, so every later failure leaves NULL and 0.
    if (!ppData || !pBytes)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (!ReadValue(registryKey, profileName, section, entry, type, data) || type != REG_BINARY)
        return FALSE;
    *ppData = new BYTE[data.size()];
    if (!data.empty())
        std::memcpy(*ppData, data.data(), data.size());
    *pBytes = static_cast<UINT>(data.size());
    return TRUE;
}

BOOL ProfileWriteInt(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry, int nValue) {
    // The int is stored as its 32-bit pattern, so -5 is stored as 0xFFFFFFFB.
    DWORD value = static_cast<DWORD>(nValue);
    return WriteValue(registryKey, profileName, section, entry, REG_DWORD,
                      reinterpret_cast<const BYTE*>(&value), sizeof value);
}

BOOL ProfileWriteString(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry,
                        LPCTSTR lpszValue) {
    // The delete branches below open keys themselves instead of going through GetSectionKey, so
    // the profile is checked here.
    if (!HasProfile(registryKey, profileName) || !section)
        return FALSE;
    if (!entry) {
        // The whole section goes, with the sections inside it.
        if (!*section)
            return FALSE; // that would be the application's whole profile
        // The key is opened, not created, so deleting from a missing profile fails instead of
        // making an empty application key.
        HKEY appKey = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, SectionPath(registryKey, profileName, nullptr).c_str(), 0,
                         kProfileAccess, &appKey) != kSuccess)
            return FALSE;
        KeyHolder holder(appKey);
        return DeleteKeyTree(appKey, section) == kSuccess;
    }
    // Only the entry goes. The section is opened without being created, so a missing section
    // fails.
    if (!lpszValue) {
        HKEY sectionKey = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, SectionPath(registryKey, profileName, section).c_str(), 0,
                         kProfileAccess, &sectionKey) != kSuccess)
            return FALSE;
        KeyHolder holder(sectionKey);
        return RegDeleteValue(sectionKey, entry) == kSuccess;
    }
    // The size includes the terminating NUL, so 'abc' stores four bytes.
    return WriteValue(registryKey, profileName, section, entry, REG_SZ,
                      reinterpret_cast<const BYTE*>(lpszValue),
                      static_cast<DWORD>(std::strlen(lpszValue) + 1));
}

BOOL ProfileWriteBinary(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry,
                        LPBYTE pData, UINT nBytes) {
    // A null pointer is accepted only with a zero size, which stores an empty binary entry.
    if (!pData && nBytes)
        return FALSE;
    return WriteValue(registryKey, profileName, section, entry, REG_BINARY, pData, nBytes);
}

} // namespace corvale::registry
