// The browser's history of visited addresses, kept in its index file
// (%USERPROFILE%\Local Settings\History\History.IE5\index.dat) and reached by the
// program as the URL-history object (CLSID_CUrlHistory, IUrlHistoryStg2), which the
// class registry creates in process. urlhist.h gives the program these names.
#pragma once

#include <string>

#include "platform/com/unknown.h"

interface IOleCommandTarget;

// {3C374A40-BAE4-11CF-BF7D-00AA006946EE}
extern const CLSID CLSID_CUrlHistory;
// {3C374A41-BAE4-11CF-BF7D-00AA006946EE}
extern const IID IID_IUrlHistoryStg;
// {AFA0DC11-C313-11D0-831A-00C04FD5AE38}
extern const IID IID_IUrlHistoryStg2;
// {3C374A42-BAE4-11CF-BF7D-00AA006946EE}
extern const IID IID_IEnumSTATURL;

// Flags of QueryUrl.
#define STATURL_QUERYFLAG_ISCACHED 0x00010000
#define STATURL_QUERYFLAG_NOURL 0x00020000
#define STATURL_QUERYFLAG_NOTITLE 0x00040000
#define STATURL_QUERYFLAG_TOPLEVEL 0x00080000
// Flags of a STATURL.
#define STATURLFLAG_ISCACHED 0x00000001
#define STATURLFLAG_ISTOPLEVEL 0x00000002
// Flags of AddUrl.
#define ADDURL_ADDTOHISTORYANDCACHE 0
#define ADDURL_ADDTOCACHE 1

// One visited address; the texts are task-memory blocks the caller frees with
// CoTaskMemFree.
typedef struct _STATURL {
    DWORD cbSize;
    LPWSTR pwcsUrl;
    LPWSTR pwcsTitle;
    FILETIME ftLastVisited;
    FILETIME ftLastUpdated;
    FILETIME ftExpires;
    DWORD dwFlags;
} STATURL, *LPSTATURL;

interface IEnumSTATURL : public IUnknown {
    STDMETHOD(Next)(ULONG celt, LPSTATURL rgelt, ULONG* pceltFetched) PURE;
    STDMETHOD(Skip)(ULONG celt) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumSTATURL** ppenum) PURE;
    STDMETHOD(SetFilter)(LPCOLESTR poszFilter, DWORD dwFlags) PURE;

protected:
    ~IEnumSTATURL() = default;
};
typedef IEnumSTATURL* LPENUMSTATURL;

interface IUrlHistoryStg : public IUnknown {
    STDMETHOD(AddUrl)(LPCOLESTR pocsUrl, LPCOLESTR pocsTitle, DWORD dwFlags) PURE;
    STDMETHOD(DeleteUrl)(LPCOLESTR pocsUrl, DWORD dwFlags) PURE;
    STDMETHOD(QueryUrl)(LPCOLESTR pocsUrl, DWORD dwFlags, LPSTATURL lpSTATURL) PURE;
    STDMETHOD(BindToObject)(LPCOLESTR pocsUrl, REFIID riid, void** ppvOut) PURE;
    STDMETHOD(EnumUrls)(IEnumSTATURL** ppEnum) PURE;

protected:
    ~IUrlHistoryStg() = default;
};
typedef IUrlHistoryStg* LPURLHISTORYSTG;

interface IUrlHistoryStg2 : public IUrlHistoryStg {
    STDMETHOD(AddUrlAndNotify)(LPCOLESTR pocsUrl, LPCOLESTR pocsTitle, DWORD dwFlags, BOOL fWriteHistory,
                               IOleCommandTarget* poctNotify, IUnknown* punkISFolder) PURE;
    STDMETHOD(ClearHistory)() PURE;

protected:
    ~IUrlHistoryStg2() = default;
};
typedef IUrlHistoryStg2* LPURLHISTORYSTG2;

namespace corvale::web {

// Adds (or refreshes) the history entry of a page the browser showed.
void RecordVisitedUrl(const std::string& url, const std::string& title);

}  // namespace corvale::web
