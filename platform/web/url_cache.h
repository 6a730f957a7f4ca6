// The URL cache: one entry for every address fetched over HTTP(S), kept in its index
// file (%USERPROFILE%\Local Settings\Temporary Internet Files\Content.IE5\index.dat),
// listed together with one entry per group of cookies ("Cookie:user@host/path",
// COOKIE_CACHE_ENTRY). The enumeration and deletion calls of the internet client are
// declared here and reach the program through wininet.h.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

// Kinds of cache entries (CacheEntryType bits).
#define NORMAL_CACHE_ENTRY 0x00000001
#define STICKY_CACHE_ENTRY 0x00000004
#define EDITED_CACHE_ENTRY 0x00000008
#define TRACK_OFFLINE_CACHE_ENTRY 0x00000010
#define TRACK_ONLINE_CACHE_ENTRY 0x00000020
#define SPARSE_CACHE_ENTRY 0x00010000
#define COOKIE_CACHE_ENTRY 0x00100000
#define URLHISTORY_CACHE_ENTRY 0x00200000

// One entry as the enumeration hands it out: the structure, followed in the same
// buffer by the texts its pointers name.
typedef struct _INTERNET_CACHE_ENTRY_INFOA {
    DWORD dwStructSize;
    LPSTR lpszSourceUrlName;
    LPSTR lpszLocalFileName;
    DWORD CacheEntryType;
    DWORD dwUseCount;
    DWORD dwHitRate;
    DWORD dwSizeLow;
    DWORD dwSizeHigh;
    FILETIME LastModifiedTime;
    FILETIME ExpireTime;
    FILETIME LastAccessTime;
    FILETIME LastSyncTime;
    LPSTR lpHeaderInfo;
    DWORD dwHeaderInfoSize;
    LPSTR lpszFileExtension;
    union {
        DWORD dwReserved;
        DWORD dwExemptDelta;
    };
} INTERNET_CACHE_ENTRY_INFOA, *LPINTERNET_CACHE_ENTRY_INFOA;
typedef INTERNET_CACHE_ENTRY_INFOA INTERNET_CACHE_ENTRY_INFO;
typedef LPINTERNET_CACHE_ENTRY_INFOA LPINTERNET_CACHE_ENTRY_INFO;

// Starts a walk over the entries: every entry for a NULL or empty pattern, the cookie
// entries only for "cookie:". *lpcbCacheEntryInfo is the buffer's size in bytes; when
// the entry does not fit, the call fails with ERROR_INSUFFICIENT_BUFFER (122) and
// *lpcbCacheEntryInfo holds the size needed. NULL with ERROR_NO_MORE_ITEMS (259) when
// there is no entry.
HANDLE FindFirstUrlCacheEntryA(LPCSTR lpszUrlSearchPattern, LPINTERNET_CACHE_ENTRY_INFOA lpFirstCacheEntryInfo,
                               LPDWORD lpcbCacheEntryInfo);
// The next entry of the walk, with the same size rule (a walk does not move past an
// entry that did not fit); FALSE with ERROR_NO_MORE_ITEMS after the last.
BOOL FindNextUrlCacheEntryA(HANDLE hEnumHandle, LPINTERNET_CACHE_ENTRY_INFOA lpNextCacheEntryInfo,
                            LPDWORD lpcbCacheEntryInfo);
BOOL FindCloseUrlCache(HANDLE hEnumHandle);
// Deletes the entry of a fetched address, or the cookies of a "Cookie:user@host/path"
// entry; FALSE with ERROR_FILE_NOT_FOUND when there is none.
BOOL DeleteUrlCacheEntryA(LPCSTR lpszUrlName);

inline HANDLE FindFirstUrlCacheEntry(LPCSTR pattern, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size) {
    return FindFirstUrlCacheEntryA(pattern, info, size);
}
inline BOOL FindNextUrlCacheEntry(HANDLE enumeration, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size) {
    return FindNextUrlCacheEntryA(enumeration, info, size);
}
inline BOOL DeleteUrlCacheEntry(LPCSTR url) { return DeleteUrlCacheEntryA(url); }

namespace corvale::web {

// Adds (or refreshes) the cache entry for an address fetched over HTTP(S).
void RecordFetchedUrl(const std::string& url);

}  // namespace corvale::web
