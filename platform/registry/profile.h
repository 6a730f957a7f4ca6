// The application profile: settings of one program kept in the registry under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>, one value per
// entry. The application class forwards its profile calls here with its registry key
// and profile name; each function reads or writes at once (there is no flush step).
//
// A section name may hold "\" to name a section inside another. Reading never
// creates anything: a missing section or entry gives the caller's default. Without
// a registry key (or profile name) there is no profile: reads give the default and
// writes fail.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

namespace corvale::registry {

// The application's key, created when missing, opened for reading and writing; the
// caller closes it. NULL when there is no registry key.
HKEY GetAppRegistryKey(LPCTSTR registryKey, LPCTSTR profileName);
// A section's key below the application's key, created when missing; the caller
// closes it. An empty section name gives the application's key itself.
HKEY GetSectionKey(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section);

// A DWORD entry; an entry that holds a number as text is read as that number too.
UINT ProfileGetInt(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry, int nDefault);
CString ProfileGetString(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry,
                         LPCTSTR lpszDefault = nullptr);
// A binary entry in a block allocated with new[] that the caller deletes with delete[].
// FALSE, with *ppData NULL and *pBytes 0, when the entry is missing or not binary.
BOOL ProfileGetBinary(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry,
                      LPBYTE* ppData, UINT* pBytes);

BOOL ProfileWriteInt(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry, int nValue);
// A NULL entry deletes the whole section with everything in it; a NULL value deletes
// the entry.
BOOL ProfileWriteString(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry,
                        LPCTSTR lpszValue);
BOOL ProfileWriteBinary(LPCTSTR registryKey, LPCTSTR profileName, LPCTSTR section, LPCTSTR entry,
                        LPBYTE pData, UINT nBytes);

} // namespace corvale::registry
