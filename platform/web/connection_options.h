// The connection options of the internet client: the per-connection proxy settings
// (kept in the registry under "Software\Microsoft\Windows\CurrentVersion\Internet
// Settings\Connections\<connection>" of HKEY_CURRENT_USER, the default LAN connection
// under "DefaultConnectionSettings"), the process's proxy, and the rule the
// browser's fetches follow. The option calls are declared here and reach the program
// through wininet.h.
#pragma once

#include <string>

#include "platform/core/wintypes.h"
#include "platform/net/wininet_defs.h"

// Option ids of an INTERNET_PER_CONN_OPTION.
#define INTERNET_PER_CONN_FLAGS 1
#define INTERNET_PER_CONN_PROXY_SERVER 2
#define INTERNET_PER_CONN_PROXY_BYPASS 3
#define INTERNET_PER_CONN_AUTOCONFIG_URL 4
#define INTERNET_PER_CONN_AUTODISCOVERY_FLAGS 5

// Bits of INTERNET_PER_CONN_FLAGS.
#define PROXY_TYPE_DIRECT 0x00000001
#define PROXY_TYPE_PROXY 0x00000002
#define PROXY_TYPE_AUTO_PROXY_URL 0x00000004
#define PROXY_TYPE_AUTO_DETECT 0x00000008

// Bits of INTERNET_PER_CONN_AUTODISCOVERY_FLAGS.
#define AUTO_PROXY_FLAG_USER_SET 0x00000001
#define AUTO_PROXY_FLAG_ALWAYS_DETECT 0x00000002
#define AUTO_PROXY_FLAG_DETECTION_RUN 0x00000004
#define AUTO_PROXY_FLAG_MIGRATED 0x00000008
#define AUTO_PROXY_FLAG_DONT_CACHE_PROXY_RESULT 0x00000010
#define AUTO_PROXY_FLAG_CACHE_INIT_RUN 0x00000020
#define AUTO_PROXY_FLAG_DETECTION_SUSPECT 0x00000040

typedef struct {
    DWORD dwOption;
    union {
        DWORD dwValue;
        LPSTR pszValue;
        FILETIME ftValue;
    } Value;
} INTERNET_PER_CONN_OPTIONA, *LPINTERNET_PER_CONN_OPTIONA;
typedef INTERNET_PER_CONN_OPTIONA INTERNET_PER_CONN_OPTION;
typedef LPINTERNET_PER_CONN_OPTIONA LPINTERNET_PER_CONN_OPTION;

typedef struct {
    DWORD dwSize;            // sizeof(INTERNET_PER_CONN_OPTION_LIST)
    LPSTR pszConnection;     // NULL: the default LAN connection
    DWORD dwOptionCount;
    DWORD dwOptionError;     // the index of the option that failed
    LPINTERNET_PER_CONN_OPTIONA pOptions;
} INTERNET_PER_CONN_OPTION_LISTA, *LPINTERNET_PER_CONN_OPTION_LISTA;
typedef INTERNET_PER_CONN_OPTION_LISTA INTERNET_PER_CONN_OPTION_LIST;
typedef LPINTERNET_PER_CONN_OPTION_LISTA LPINTERNET_PER_CONN_OPTION_LIST;

// With a NULL handle (the process):
// - INTERNET_OPTION_PER_CONNECTION_OPTION (75): an INTERNET_PER_CONN_OPTION_LIST. Set
//   stores the options 1 to 5 of the named connection; query fills them, the texts as
//   GlobalAlloc blocks the caller frees with GlobalFree (NULL when the text is unset).
// - INTERNET_OPTION_PROXY (38): an INTERNET_PROXY_INFO. Set gives the process a proxy of
//   its own, over the connection's; query answers it (the default connection's when
//   none was set) with the texts in the caller's buffer after the structure, failing
//   with ERROR_INSUFFICIENT_BUFFER and the size needed when they do not fit.
// - INTERNET_OPTION_SETTINGS_CHANGED (39) and INTERNET_OPTION_REFRESH (37), without a
//   buffer: accepted; fetches read the settings afresh each time.
// Other options, and options on a session or request handle, fail with
// ERROR_INTERNET_INVALID_OPTION or ERROR_INTERNET_INCORRECT_HANDLE_TYPE.
BOOL InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength);
BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength);
inline BOOL InternetSetOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength) {
    return InternetSetOptionA(hInternet, dwOption, lpBuffer, dwBufferLength);
}
inline BOOL InternetQueryOption(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength) {
    return InternetQueryOptionA(hInternet, dwOption, lpBuffer, lpdwBufferLength);
}

namespace corvale::web {

// The proxy "host:port" the default connection sends `url` through, "" for a direct fetch
// (flags without 2, no proxy set, or the host bypassed: "<local>" bypasses dotless hosts).
std::string ProxyForUrl(const std::string& url);

// Forgets the proxy the process set for itself (tests).
void ResetProcessProxy();

}  // namespace corvale::web
