// The page interfaces come before the internet client's header, whose socket names
// would otherwise clash with theirs.
#include "browser/dom_lookup.h"
#include "browser/html_ctrl.h"
//
#include <urlhist.h>
#include <wininet.h>

#include "browser/browser_environment.h"

#include <vector>
#include "platform/com/command_target.h"
#include "platform/com/ole_control.h"
#include "platform/web/doc_host.h"

namespace {

// Only the result of the refresh is returned. The settings-changed notice goes first.
BOOL AnnounceSettingsChange() {
    InternetSetOption(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    return InternetSetOption(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
}

// The change is announced even when setting the options fails. The caller gets the result of the
// set call itself.
BOOL SetOptions(LPCSTR lpszConnection, std::vector<INTERNET_PER_CONN_OPTIONA>& options) {
    INTERNET_PER_CONN_OPTION_LISTA list{};
    list.dwSize = sizeof(list);
    list.pszConnection = const_cast<LPSTR>(lpszConnection);
    list.dwOptionCount = static_cast<DWORD>(options.size());
    list.pOptions = options.data();
    BOOL result = InternetSetOption(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, sizeof(list));
    AnnounceSettingsChange();
    return result;
}

}  // namespace

// The first call with no buffer returns the length needed, counting the terminator. For a
// 10-character profile path, needed is 11 and the buffer holds 12. A second call that fails or
// reports more than the buffer holds gives false.
bool ProfilePath(const char* tail, CString& path) {
    // The whole expansion is taken, however long the profile folder's name is.
    DWORD needed = ExpandEnvironmentStrings("%userprofile%", nullptr, 0);
    if (needed == 0)
        return false;
    std::vector<char> buffer(needed + 1);
    DWORD written = ExpandEnvironmentStrings("%userprofile%", buffer.data(), static_cast<DWORD>(buffer.size()));
    if (written == 0 || written > buffer.size())
        return false;
    path.Format("%s%s", buffer.data(), tail);
    return true;
}

// A failure to name the profile path returns E_FAIL before anything is deleted, and the result of
// DeleteFile is ignored. When bDeleteIndexFile is false, the history is cleared whatever
// bClearHistoryItems says. The HRESULT returned comes from creating the history object or from
// ClearHistory.
HRESULT ClearBrowserHistory(bool bClearHistoryItems, bool bDeleteIndexFile) {
    if (bDeleteIndexFile) {
        CString index;
        if (!ProfilePath("\\Local Settings\\History\\History.IE5\\index.dat", index))
            return E_FAIL;
        DeleteFile(index);
        if (!bClearHistoryItems)
            return S_OK;
    }
    // COM is initialised only around the one history object and uninitialised before returning.
    CoInitialize(nullptr);
    IUrlHistoryStg2* history = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_CUrlHistory, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  IID_IUrlHistoryStg2, reinterpret_cast<void**>(&history));
    if (SUCCEEDED(hr) && history) {
        hr = history->ClearHistory();
        history->Release();
    }
    CoUninitialize();
    return hr;
}

LONG ClearTypedUrls() {
    HKEY key = nullptr;
    LONG opened = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\TypedURLs", 0,
                               KEY_ALL_ACCESS, &key);
    if (opened != ERROR_SUCCESS)
        return opened;
    // Values are deleted in order url1, url2, and so on. The first delete that fails ends the
    // loop, so if url3 is missing, url4 and later are kept.
    for (int i = 1;; ++i) {
        CString name;
        name.Format("url%d", i);
        if (RegDeleteValue(key, name) != ERROR_SUCCESS)
            break;
    }
    return RegCloseKey(key);
}

// Starts with a 4096-byte buffer. When an entry is larger, the API reports the needed size in
// size, the buffer is grown to it and the call is retried once. The buffer only grows and is
// reused for later entries.
bool WalkUrlCache(LPCSTR pattern, const std::function<void(const INTERNET_CACHE_ENTRY_INFOA&)>& visit) {
    std::vector<BYTE> buffer(4096);
    auto* entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
    DWORD size = static_cast<DWORD>(buffer.size());
    entry->dwStructSize = size;
    HANDLE walk = FindFirstUrlCacheEntry(pattern, entry, &size);
    if (!walk && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        buffer.resize(size);
        // The entry pointer is taken again because resizing the vector can move its storage.
        entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
        entry->dwStructSize = size;
        walk = FindFirstUrlCacheEntry(pattern, entry, &size);
    }
    // With no first entry, the result is true only for an empty cache. Any other error gives
    // false.
    if (!walk)
        return GetLastError() == ERROR_NO_MORE_ITEMS;
    bool ended = false;
    for (;;) {
        // The entry lives in the shared buffer, which the next fetch overwrites, so the visitor
        // must copy whatever it keeps.
        visit(*entry);
        // The size is reset on each round because the previous call overwrote it.
        size = static_cast<DWORD>(buffer.size());
        entry->dwStructSize = size;
        if (FindNextUrlCacheEntry(walk, entry, &size))
            continue;
        DWORD error = GetLastError();
        if (error == ERROR_INSUFFICIENT_BUFFER) {
            buffer.resize(size);
            entry = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
            entry->dwStructSize = size;
            if (FindNextUrlCacheEntry(walk, entry, &size))
                continue;
            error = GetLastError();
        }
        // The result is true only when the walk ran out of entries. The walk handle is closed on
        // both outcomes.
        ended = error == ERROR_NO_MORE_ITEMS;
        break;
    }
    FindCloseUrlCache(walk);
    return ended;
}

bool ClearBrowserCache(bool bClearEntries, bool bDeleteIndexFile) {
    if (bDeleteIndexFile) {
        CString index;
        if (!ProfilePath("\\Local Settings\\Temporary Internet Files\\Content.IE5\\index.dat", index))
            return false;
        DeleteFile(index);
        if (!bClearEntries)
            return true;
    }
    // Addresses are copied out during the walk and deleted only after the walk handle is closed.
    std::vector<CString> doomed;
    bool ended = WalkUrlCache(nullptr, [&](const INTERNET_CACHE_ENTRY_INFOA& entry) {
        // Cookie entries and entries without a source URL are left in the cache.
        if (!(entry.CacheEntryType & COOKIE_CACHE_ENTRY) && entry.lpszSourceUrlName)
            doomed.push_back(entry.lpszSourceUrlName);
    });
    for (const CString& url : doomed)
        DeleteUrlCacheEntry(url);
    // The result reflects only the walk. Failed deletions are not reported.
    return ended;
}

// The outputs are zeroed first, so they read 0 when the library or its DllGetVersion export is
// missing. The library is freed before returning.
HRESULT GetBrowserVersion(DWORD* pMajor, DWORD* pMinor, DWORD* pBuild) {
    if (!pMajor || !pMinor || !pBuild)
        return E_INVALIDARG;
    *pMajor = *pMinor = *pBuild = 0;
    HMODULE module = LoadLibrary("shdocvw.dll");
    if (!module)
        return E_FAIL;
    HRESULT hr = E_FAIL;
    if (auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion"))) {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof(info);
        hr = getVersion(&info);
        *pMajor = info.dwMajorVersion;
        *pMinor = info.dwMinorVersion;
        *pBuild = info.dwBuildNumber;
    }
    FreeLibrary(module);
    return hr;
}

BOOL SetConnectionOptions(LPCSTR lpszConnection, LPCSTR lpszProxyServer) {
    // The three options are applied in one call: direct plus proxy, the given server, and the
    // bypass list "local".
    std::vector<INTERNET_PER_CONN_OPTIONA> options(3);
    options[0].dwOption = INTERNET_PER_CONN_FLAGS;
    options[0].Value.dwValue = PROXY_TYPE_DIRECT | PROXY_TYPE_PROXY;
    options[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
    options[1].Value.pszValue = const_cast<LPSTR>(lpszProxyServer);
    options[2].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
    options[2].Value.pszValue = const_cast<LPSTR>("local");
    return SetOptions(lpszConnection, options);
}

BOOL DisableConnectionProxy(LPCSTR lpszConnection) {
    // Only the flags are changed. The stored server and bypass list stay as they were.
    std::vector<INTERNET_PER_CONN_OPTIONA> options(1);
    options[0].dwOption = INTERNET_PER_CONN_FLAGS;
    options[0].Value.dwValue = PROXY_TYPE_DIRECT;
    return SetOptions(lpszConnection, options);
}

CString GetConnectionProxy() {
    std::vector<BYTE> proxyInfo(4096, 0);
    DWORD length = static_cast<DWORD>(proxyInfo.size());
    // This first query only gates the rest: its contents are never read, and if it fails the
    // result is "".
    if (!InternetQueryOption(nullptr, INTERNET_OPTION_PROXY, proxyInfo.data(), &length))
        return "";
    INTERNET_PER_CONN_OPTIONA options[5]{};
    options[0].dwOption = INTERNET_PER_CONN_AUTOCONFIG_URL;
    options[1].dwOption = INTERNET_PER_CONN_AUTODISCOVERY_FLAGS;
    options[2].dwOption = INTERNET_PER_CONN_FLAGS;
    options[3].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
    options[4].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
    INTERNET_PER_CONN_OPTION_LISTA list{};
    list.dwSize = sizeof(list);
    list.dwOptionCount = 5;
    list.pOptions = options;
    DWORD listSize = sizeof(list);
    CString proxy;
    // With no connection named, the query reads the default connection.
    if (InternetQueryOption(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &list, &listSize)) {
        // Index 2 holds the flags and index 4 the server. A server is returned only while the
        // proxy flag is set.
        if ((options[2].Value.dwValue & PROXY_TYPE_PROXY) && options[4].Value.pszValue)
            proxy = options[4].Value.pszValue;
        // Every text the query handed out is ours to free, whichever way it went.
        for (int i : {0, 3, 4})
            if (options[i].Value.pszValue)
                GlobalFree(options[i].Value.pszValue);
    }
    return proxy;
}

// The title is empty when there is no document or the title cannot be read.
CString CHtmlCtrl::GetDocumentTitle() {
    CString title;
    if (IHTMLDocument2* document = GetDomDocument(*this, nullptr)) {
        if (!ReadPageText(document, &IHTMLDocument2::get_title, title))
            title.Empty();
        document->Release();
    }
    return title;
}

CString CHtmlCtrl::GetBodyHtml() {
    CString html;
    if (IHTMLElement* body = GetDomBody(*this, nullptr)) {
        if (!ReadPageText(body, &IHTMLElement::get_innerHTML, html))
            html.Empty();
        body->Release();
    }
    return html;
}

// pFrame chooses the frame whose document is searched. An index outside 0 to length−1 gives false;
// for a length of 5, index 5 fails. The element is focused before it is clicked, and the result is
// whether click succeeded.
bool CHtmlCtrl::ClickElementByIndex(int nIndex, IWebBrowser2* pFrame) {
    IHTMLDocument2* document = GetDomDocument(*this, pFrame);
    IHTMLElementCollection* all = GetAllCollection(document, true);
    if (!all)
        return false;
    LONG length = 0;
    all->get_length(&length);
    IHTMLElement* element = nullptr;
    if (nIndex >= 0 && nIndex < length) {
        IDispatch* item = GetCollectionItem(all, nIndex, false);
        element = static_cast<IHTMLElement*>(item ? QueryFamilyInterface(item, IID_IHTMLElement, true) : nullptr);
    }
    all->Release();
    if (!element)
        return false;
    FocusPageElement(element);
    bool clicked = SUCCEEDED(element->click());
    element->Release();
    return clicked;
}

HRESULT CHtmlCtrl::ExecFormsCommand(DWORD dwCommandID, VARIANT* pVarIn, VARIANT* pVarOut) {
    // Command 40 is answered with TRUE in pVarOut and S_OK without asking the page.
    if (dwCommandID == 40) {
        // Answered here: the page is never asked.
        if (pVarOut) {
            VariantInit(pVarOut);
            pVarOut->vt = VT_BOOL;
            pVarOut->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }
    IHTMLDocument2* document = GetDomDocument(*this, nullptr);
    if (!document)
        return E_FAIL;
    HRESULT hr = E_NOINTERFACE;
    // The result is E_FAIL with no document, E_NOINTERFACE when the document has no command
    // target, and otherwise the result of Exec in the CGID_MSHTML group.
    if (IOleCommandTarget* target = QueryAs<IOleCommandTarget>(document, IID_IOleCommandTarget)) {
        hr = target->Exec(&CGID_MSHTML, dwCommandID, OLECMDEXECOPT_DODEFAULT, pVarIn, pVarOut);
        target->Release();
    }
    document->Release();
    return hr;
}
