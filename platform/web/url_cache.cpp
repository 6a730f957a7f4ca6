/*
 * Keeps the list of addresses fetched over HTTP(S) and hands it out, with one entry per cookie
 * group, through the enumeration and deletion calls. Each change reads the content index afresh,
 * edits a copy and writes it back whole under one process-wide mutex, so the file holds all
 * lasting state. FindFirstUrlCacheEntryA takes a snapshot of the entries into a map keyed by a
 * counter handle, FindNextUrlCacheEntryA steps through it and FindCloseUrlCache drops it, so
 * changes made meanwhile do not show in a walk already started.
 */
#include "platform/web/url_cache.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/program_paths.h"
#include "platform/core/win_error.h"
#include "platform/net/url_parse.h"
#include "platform/web/cookie_jar.h"
#include "platform/web/store_index.h"

namespace corvale::web {
namespace {

// Resolved through StoreIndexPath under %USERPROFILE%; each record holds four fields: address,
// last-modified time, last-access time and use count.
constexpr const char* kContentIndex = "\\Local Settings\\Temporary Internet Files\\Content.IE5\\index.dat";
// Compared without regard to case, so "Cookie:" entry names and a "cookie:" search pattern both
// match it.
constexpr const char* kCookiePrefix = "cookie:";

// One entry as a walk hands it out.
struct CacheEntry {
    std::string url;
    DWORD type = NORMAL_CACHE_ENTRY;
    DWORD useCount = 0;
    std::uint64_t size = 0;
    std::int64_t lastModifiedUs = 0;
    std::int64_t expiresUs = 0;
    std::int64_t lastAccessUs = 0;
    std::int64_t lastSyncUs = 0;
};

// A snapshot of entries taken when the walk starts, and the index of the entry the next
// FindNextUrlCacheEntryA call returns.
struct Walk {
    std::vector<CacheEntry> entries;
    std::size_t next = 0;
};

std::mutex& CacheLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::uintptr_t, Walk>& Walks() {
    static std::map<std::uintptr_t, Walk> walks;
    return walks;
}

// Walk handles are small numbers of their own, never addresses.
std::uintptr_t NextWalkHandle() {
    // Only called under CacheLock; the first handle is 0xC0001, never NULL, which callers read as
    // failure, and counting up keeps a closed handle from being handed out again.
    static std::uintptr_t last = 0xC0000;
    return ++last;
}

// Lowers both sides byte by byte; the casts to unsigned char keep bytes above 127 in the range
// tolower accepts.
bool StartsWithNoCase(const std::string& text, const char* head) {
    std::size_t length = std::strlen(head);
    if (text.size() < length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(head[i])))
            return false;
    return true;
}

std::string UserName() {
    char name[256];
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? std::string(name) : std::string("user");
}

std::string CookieEntryName(const CookieGroup& group) {
    return "Cookie:" + UserName() + "@" + group.domain + group.path;
}

// Fetched addresses are kept without their fragment: it never reaches the server.
std::string CacheKey(const std::string& url) { return url.substr(0, url.find('#')); }

bool IsHttpUrl(const std::string& url) {
    net::ParsedUrl parsed;
    return net::ParseUrl(url, 0, parsed) && (parsed.scheme == "http" || parsed.scheme == "https");
}

// Records with fewer than four fields or an empty address are skipped; the last-sync time copies
// the last-access time, as the index stores none of its own.
std::vector<CacheEntry> ContentEntries() {
    std::vector<CacheEntry> entries;
    for (const StoreRecord& record : ReadStoreIndex(StoreIndexPath(kContentIndex))) {
        if (record.size() < 4 || record[0].empty()) continue;
        CacheEntry entry;
        entry.url = record[0];
        entry.lastModifiedUs = StoreNumberValue(record[1]);
        entry.lastAccessUs = StoreNumberValue(record[2]);
        entry.lastSyncUs = entry.lastAccessUs;
        entry.useCount = static_cast<DWORD>(StoreNumberValue(record[3]));
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Only the address, two times and the use count are written, so the type, size and expiry of a
// content entry are not kept.
void SaveContentEntries(const std::vector<CacheEntry>& entries) {
    std::vector<StoreRecord> records;
    records.reserve(entries.size());
    for (const CacheEntry& entry : entries)
        records.push_back({entry.url, StoreNumber(entry.lastModifiedUs), StoreNumber(entry.lastAccessUs),
                           StoreNumber(entry.useCount)});
    WriteStoreIndex(StoreIndexPath(kContentIndex), records);
}

std::vector<CacheEntry> CookieEntries() {
    std::vector<CacheEntry> entries;
    for (const CookieGroup& group : CookieGroups()) {
        CacheEntry entry;
        entry.url = CookieEntryName(group);
        entry.type = NORMAL_CACHE_ENTRY | COOKIE_CACHE_ENTRY;
        entry.useCount = 1;
        entry.size = group.bytes;
        entry.lastModifiedUs = group.lastChangedUs;
        entry.expiresUs = group.expiresUs;
        entry.lastAccessUs = group.lastChangedUs;
        entry.lastSyncUs = group.lastChangedUs;
        entries.push_back(std::move(entry));
    }
    return entries;
}

DWORD NeededSize(const CacheEntry& entry) {
    // The source URL, then an empty local file name and an empty extension.
    return static_cast<DWORD>(sizeof(INTERNET_CACHE_ENTRY_INFOA) + entry.url.size() + 1 + 1 + 1);
}

// Writes the entry into the caller's buffer; false with ERROR_INSUFFICIENT_BUFFER and
// the size needed when it does not fit.
bool FillEntry(const CacheEntry& entry, LPINTERNET_CACHE_ENTRY_INFOA info, LPDWORD size) {
    const DWORD needed = NeededSize(entry);
    if (!info || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::memset(info, 0, sizeof(INTERNET_CACHE_ENTRY_INFOA));
    char* texts = reinterpret_cast<char*>(info) + sizeof(INTERNET_CACHE_ENTRY_INFOA);
    // The texts follow the structure in the same buffer: the address with its terminator, then the
    // local file name and the extension as empty strings. Clearing the structure above leaves the
    // header-info pointer, its size and the reserved word zero.
    std::memcpy(texts, entry.url.c_str(), entry.url.size() + 1);
    info->lpszSourceUrlName = texts;
    texts += entry.url.size() + 1;
    *texts = '\0';
    info->lpszLocalFileName = texts++;
    *texts = '\0';
    info->lpszFileExtension = texts;
    info->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOA);
    info->CacheEntryType = entry.type;
    info->dwUseCount = entry.useCount;
    info->dwHitRate = entry.useCount;
    info->dwSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFFu);
    info->dwSizeHigh = static_cast<DWORD>(entry.size >> 32);
    info->LastModifiedTime = StoreFileTime(entry.lastModifiedUs);
    info->ExpireTime = StoreFileTime(entry.expiresUs);
    info->LastAccessTime = StoreFileTime(entry.lastAccessUs);
    info->LastSyncTime = StoreFileTime(entry.lastSyncUs);
    *size = needed;
    return true;
}

}  // namespace

void RecordFetchedUrl(const std::string& url) {
    if (!IsHttpUrl(url)) return;
    const std::string key = CacheKey(url);
    const std::int64_t now = StoreNowUs();
    std::lock_guard<std::mutex> hold(CacheLock());
    std::vector<CacheEntry> entries = ContentEntries();
    auto found = std::find_if(entries.begin(), entries.end(), [&](const CacheEntry& e) { return e.url == key; });
    if (found == entries.end()) {
        CacheEntry added;
        added.url = key;
        added.lastModifiedUs = now;
        entries.push_back(std::move(added));
        found = entries.end() - 1;
    }
    found->lastAccessUs = now;
    // A new entry starts at 0, so its first fetch leaves the count at 1; the last-modified time is
    // set only when the entry is created.
    ++found->useCount;
    SaveContentEntries(entries);
}

}  // namespace corvale::web


HANDLE FindFirstUrlCacheEntryA(LPCSTR lpszUrlSearchPattern, LPINTERNET_CACHE_ENTRY_INFOA lpFirstCacheEntryInfo,
                               LPDWORD lpcbCacheEntryInfo) {
    using namespace corvale::web;
    if (!lpcbCacheEntryInfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string pattern = lpszUrlSearchPattern ? lpszUrlSearchPattern : "";
    Walk walk;
    // A NULL or empty pattern walks content then cookie entries; exactly "cookie:", in any case,
    // walks cookies only, so "cookie:x" finds nothing.
    if (pattern.empty()) {
        std::lock_guard<std::mutex> hold(CacheLock());
        walk.entries = ContentEntries();
    } else if (!StartsWithNoCase(pattern, kCookiePrefix) || pattern.size() != std::strlen(kCookiePrefix)) {
        // Only the whole cache and its cookies can be walked.
        SetLastError(ERROR_NO_MORE_ITEMS);
        return nullptr;
    }
    std::vector<CacheEntry> cookies = CookieEntries();
    walk.entries.insert(walk.entries.end(), cookies.begin(), cookies.end());
    if (walk.entries.empty()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return nullptr;
    }
    // When the first entry does not fit, no walk is kept; the caller repeats the whole call with a
    // larger buffer, which takes a new snapshot.
    if (!FillEntry(walk.entries.front(), lpFirstCacheEntryInfo, lpcbCacheEntryInfo)) return nullptr;
    walk.next = 1;
    std::lock_guard<std::mutex> hold(CacheLock());
    std::uintptr_t handle = NextWalkHandle();
    Walks().emplace(handle, std::move(walk));
    SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HANDLE>(handle);
}

// The lock is held for the whole step, so another thread cannot change the walk's position
// meanwhile; an unknown or closed handle fails before the size pointer is checked.
BOOL FindNextUrlCacheEntryA(HANDLE hEnumHandle, LPINTERNET_CACHE_ENTRY_INFOA lpNextCacheEntryInfo,
                            LPDWORD lpcbCacheEntryInfo) {
    using namespace corvale::web;
    std::lock_guard<std::mutex> hold(CacheLock());
    auto found = Walks().find(reinterpret_cast<std::uintptr_t>(hEnumHandle));
    if (found == Walks().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpcbCacheEntryInfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Walk& walk = found->second;
    if (walk.next >= walk.entries.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    // next moves only after a successful fill, so a retry with a larger buffer gets the same
    // entry.
    if (!FillEntry(walk.entries[walk.next], lpNextCacheEntryInfo, lpcbCacheEntryInfo)) return FALSE;
    ++walk.next;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL FindCloseUrlCache(HANDLE hEnumHandle) {
    using namespace corvale::web;
    std::lock_guard<std::mutex> hold(CacheLock());
    if (Walks().erase(reinterpret_cast<std::uintptr_t>(hEnumHandle)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteUrlCacheEntryA(LPCSTR lpszUrlName) {
    using namespace corvale::web;
    if (!lpszUrlName || !*lpszUrlName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name = lpszUrlName;
    if (StartsWithNoCase(name, kCookiePrefix)) {
        // "Cookie:user@domain/path": the user part names whose cookies they are.
        std::string rest = name.substr(std::strlen(kCookiePrefix));
        std::size_t at = rest.find('@');
        if (at != std::string::npos) rest.erase(0, at + 1);
        std::size_t slash = rest.find('/');
        std::string domain = rest.substr(0, slash);
        std::string path = slash == std::string::npos ? std::string("/") : rest.substr(slash);
        if (DeleteCookieGroup(domain, path)) return TRUE;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    const std::string key = CacheKey(name);
    std::lock_guard<std::mutex> hold(CacheLock());
    std::vector<CacheEntry> entries = ContentEntries();
    // Every record with that address is removed, duplicates included; kept marks where the removed
    // ones begin.
    auto kept = std::remove_if(entries.begin(), entries.end(), [&](const CacheEntry& e) { return e.url == key; });
    if (kept == entries.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    entries.erase(kept, entries.end());
    SaveContentEntries(entries);
    return TRUE;
}
