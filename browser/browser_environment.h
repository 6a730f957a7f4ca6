// Small operations around the embedded browser that do not walk the page: its
// history, cache and typed addresses cleared, its version read, and the proxy of a
// connection set, read or switched off.
#pragma once

#include <afxwin.h>
#include "platform/web/url_cache.h"

#include <functional>

// Deletes the history index file and, when asked, clears the history items. 0 when
// only the file was to go; E_FAIL when the profile folder cannot be named.
HRESULT ClearBrowserHistory(bool bClearHistoryItems, bool bDeleteIndexFile);
// Deletes "url1", "url2", ... of the typed addresses up to the first one missing.
LONG ClearTypedUrls();
// Deletes the cache index file and, when asked, every cache entry but the cookies;
// true when the walk over the entries ended normally.
bool ClearBrowserCache(bool bClearEntries, bool bDeleteIndexFile);
HRESULT GetBrowserVersion(DWORD* pMajor, DWORD* pMinor, DWORD* pBuild);
BOOL SetConnectionOptions(LPCSTR lpszConnection, LPCSTR lpszProxyServer);
BOOL DisableConnectionProxy(LPCSTR lpszConnection);
// The default connection's proxy server when it uses one, else "".
CString GetConnectionProxy();

// "%userprofile%" followed by the tail, expanded whole; false when expansion fails.
bool ProfilePath(const char* tail, CString& path);
// Walks the URL-cache entries matching the pattern (all for null) and hands each to
// the visitor; true when the walk ended with "no more items".
bool WalkUrlCache(LPCSTR pattern, const std::function<void(const INTERNET_CACHE_ENTRY_INFOA&)>& visit);
