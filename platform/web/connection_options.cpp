/*
 * Implements the process-wide internet option calls. Per-connection options are read from and
 * written to values under HKEY_CURRENT_USER. The process's own proxy lives in a mutex-guarded
 * optional, and while that optional is set it overrides the default connection's settings.
 * ProxyForUrl combines the effective settings, the bypass list and the per-scheme server list into
 * the proxy for one URL. Nothing is cached from the registry, so every query and fetch sees the
 * latest stored values.
 */
#include "platform/web/connection_options.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/core/global_memory.h"
#include "platform/core/win_error.h"
#include "platform/net/url_parse.h"
#include "platform/registry/registry_api.h"

namespace corvale::web {
namespace {

// The trailing backslash lets ConnectionKey append the connection name directly.
constexpr const char* kConnectionsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections\\";
constexpr const char* kDefaultConnection = "DefaultConnectionSettings";
constexpr const char* kFlagsValue = "Flags";
constexpr const char* kAutoDetectValue = "AutoDetectFlags";

// Only the text-valued options have a name here; the null returned for the flag options is what
// sends callers to their DWORD branch.
const char* TextValueName(DWORD option) {
    switch (option) {
    case INTERNET_PER_CONN_PROXY_SERVER: return "ProxyServer";
    case INTERNET_PER_CONN_PROXY_BYPASS: return "ProxyOverride";
    case INTERNET_PER_CONN_AUTOCONFIG_URL: return "AutoConfigURL";
    default: return nullptr;
    }
}

// The proxy a fetch follows: the process's own, or the default connection's.
struct ProxySettings {
    bool useProxy = false;
    std::string server;
    std::string bypass;
};

std::mutex& ProcessProxyLock() {
    static std::mutex lock;
    return lock;
}

// Built on first use. An empty optional means the process set no proxy of its own. It is read and
// written only under ProcessProxyLock.
std::optional<ProxySettings>& ProcessProxy() {
    static std::optional<ProxySettings> proxy;
    return proxy;
}

std::string ConnectionKey(LPCSTR connection) {
    return std::string(kConnectionsKey) + (connection && *connection ? connection : kDefaultConnection);
}

// With create, the key is made if absent and opened for writing; without it, the key is opened
// read-only. Null on any failure, which the readers treat as every value missing.
HKEY OpenConnection(LPCSTR connection, bool create) {
    HKEY key = nullptr;
    const std::string path = ConnectionKey(connection);
    LSTATUS status = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                              nullptr, &key, nullptr)
                            : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
    return status == ERROR_SUCCESS ? key : nullptr;
}

// A missing value, or one that is not REG_DWORD, yields the fallback.
DWORD ReadNumber(HKEY key, const char* name, DWORD fallback) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (key && RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) ==
                   ERROR_SUCCESS &&
        type == REG_DWORD)
        return value;
    return fallback;
}

// The text, or nothing when the value is missing.
std::optional<std::string> ReadText(HKEY key, const char* name) {
    // The first query only sizes the value. The extra zeroed byte keeps the string terminated even
    // if the stored text lacks a terminator.
    DWORD type = 0, size = 0;
    if (!key || RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    std::vector<char> text(size + 1, '\0');
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::string(text.data());
}

ProxySettings DefaultConnectionProxy() {
    ProxySettings settings;
    HKEY key = OpenConnection(nullptr, false);
    // A missing Flags value reads as PROXY_TYPE_DIRECT, so useProxy is false. A stored value of
    // PROXY_TYPE_DIRECT|PROXY_TYPE_PROXY sets it true.
    settings.useProxy = (ReadNumber(key, kFlagsValue, PROXY_TYPE_DIRECT) & PROXY_TYPE_PROXY) != 0;
    settings.server = ReadText(key, TextValueName(INTERNET_PER_CONN_PROXY_SERVER)).value_or("");
    settings.bypass = ReadText(key, TextValueName(INTERNET_PER_CONN_PROXY_BYPASS)).value_or("");
    if (key) RegCloseKey(key);
    return settings;
}

ProxySettings EffectiveProxy() {
    {
        // The lock is held only while the settings are copied; the registry read happens after it
        // is released.
        std::lock_guard<std::mutex> hold(ProcessProxyLock());
        if (ProcessProxy()) return *ProcessProxy();
    }
    return DefaultConnectionProxy();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Runs of separators collapse, so "a; b,,c" gives "a", "b" and "c", and an empty list gives no
// items.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::string item;
    for (char c : list) {
        if (c == ';' || c == ',' || c == ' ' || c == '\t') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty()) items.push_back(item);
    return items;
}

// A '*' matches any run, including an empty one, and a '?' matches exactly one character. "*.lan"
// matches "printer.lan" but not "lan".
bool WildcardMatch(const char* pattern, const char* text) {
    if (*pattern == '\0') return *text == '\0';
    if (*pattern == '*') return WildcardMatch(pattern + 1, text) || (*text && WildcardMatch(pattern, text + 1));
    if (*text && (*pattern == '?' || *pattern == *text)) return WildcardMatch(pattern + 1, text + 1);
    return false;
}

// "<local>" (also written "local") names every host without a dot; other entries are
// host names with "*" wildcards, with or without a scheme in front.
bool IsBypassed(const std::string& host, const std::string& bypass) {
    // Host and entries are both lowered, so the match ignores case.
    const std::string lowerHost = Lower(host);
    for (std::string entry : SplitList(Lower(bypass))) {
        if (entry == "<local>" || entry == "local") {
            if (lowerHost.find('.') == std::string::npos) return true;
            continue;
        }
        std::size_t scheme = entry.find("://");
        if (scheme != std::string::npos) entry.erase(0, scheme + 3);
        if (WildcardMatch(entry.c_str(), lowerHost.c_str())) return true;
    }
    return false;
}

// "host:port" for every scheme, or "http=host:port;https=host:port" per scheme.
std::string ServerForScheme(const std::string& servers, const std::string& scheme) {
    // A scheme-specific entry wins; otherwise the first bare entry is used. For
    // "proxy:80;https=secure:443", https gives "secure:443" and ftp gives "proxy:80", while
    // "http=a:1" alone gives "" for https.
    std::string common;
    for (const std::string& entry : SplitList(servers)) {
        std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            if (common.empty()) common = entry;
        } else if (Lower(entry.substr(0, equals)) == scheme) {
            return entry.substr(equals + 1);
        }
    }
    return common;
}

bool ValidList(LPVOID buffer, DWORD length) {
    auto* list = static_cast<LPINTERNET_PER_CONN_OPTION_LISTA>(buffer);
    // The size field must equal the structure's size, and a null option array is accepted only
    // with a count of zero.
    return list && length >= sizeof(INTERNET_PER_CONN_OPTION_LISTA) &&
           list->dwSize == sizeof(INTERNET_PER_CONN_OPTION_LISTA) && (list->pOptions || list->dwOptionCount == 0);
}

bool IsKnownOption(DWORD option) {
    return option >= INTERNET_PER_CONN_FLAGS && option <= INTERNET_PER_CONN_AUTODISCOVERY_FLAGS;
}

// Every id is checked before the key is opened, so an unknown id writes nothing. Writing stops at
// the first registry error, and values already written stay written.
BOOL SetPerConnectionOptions(LPINTERNET_PER_CONN_OPTION_LISTA list) {
    for (DWORD i = 0; i < list->dwOptionCount; ++i) {
        if (!IsKnownOption(list->pOptions[i].dwOption)) {
            list->dwOptionError = i;
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    HKEY key = OpenConnection(list->pszConnection, true);
    if (!key) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    LSTATUS status = ERROR_SUCCESS;
    for (DWORD i = 0; i < list->dwOptionCount && status == ERROR_SUCCESS; ++i) {
        const INTERNET_PER_CONN_OPTIONA& option = list->pOptions[i];
        if (const char* name = TextValueName(option.dwOption)) {
            if (option.Value.pszValue) {
                status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(option.Value.pszValue),
                                        static_cast<DWORD>(std::strlen(option.Value.pszValue) + 1));
            } else {
                // A null text removes the value, and a value that was already absent is not an
                // error.
                LSTATUS deleted = RegDeleteValueA(key, name);
                status = deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
            }
        } else {
            // Every known id without a text name is either the flags or the auto-discovery flags,
            // so the else branch names AutoDetectFlags.
            const char* numberName =
                option.dwOption == INTERNET_PER_CONN_FLAGS ? kFlagsValue : kAutoDetectValue;
            status = RegSetValueExA(key, numberName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&option.Value.dwValue),
                                    sizeof(DWORD));
        }
        // The failing index is recorded, and the loop condition then stops.
        if (status != ERROR_SUCCESS) list->dwOptionError = i;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(status));
        return FALSE;
    }
    return TRUE;
}

// A text handed to the caller, who frees it with GlobalFree.
LPSTR HandOutText(const std::string& text) {
    // GPTR gives fixed, zeroed memory; the result is null when allocation fails.
    auto* block = static_cast<LPSTR>(GlobalAlloc(GPTR, text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

BOOL QueryPerConnectionOptions(LPINTERNET_PER_CONN_OPTION_LISTA list) {
    for (DWORD i = 0; i < list->dwOptionCount; ++i) {
        if (!IsKnownOption(list->pOptions[i].dwOption)) {
            list->dwOptionError = i;
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    // A missing connection key leaves key null, so texts come back null, flags come back
    // PROXY_TYPE_DIRECT and the auto-detect flags come back 0.
    HKEY key = OpenConnection(list->pszConnection, false);
    std::vector<LPSTR> handedOut;
    bool failed = false;
    for (DWORD i = 0; i < list->dwOptionCount && !failed; ++i) {
        INTERNET_PER_CONN_OPTIONA& option = list->pOptions[i];
        if (const char* name = TextValueName(option.dwOption)) {
            // The pointer is cleared first so that an unset value reports null rather than
            // whatever the caller left there.
            option.Value.pszValue = nullptr;
            if (std::optional<std::string> text = ReadText(key, name)) {
                option.Value.pszValue = HandOutText(*text);
                if (!option.Value.pszValue) {
                    failed = true;
                    list->dwOptionError = i;
                } else {
                    handedOut.push_back(option.Value.pszValue);
                }
            }
        } else if (option.dwOption == INTERNET_PER_CONN_FLAGS) {
            option.Value.dwValue = ReadNumber(key, kFlagsValue, PROXY_TYPE_DIRECT);
        } else {
            option.Value.dwValue = ReadNumber(key, kAutoDetectValue, 0);
        }
    }
    if (key) RegCloseKey(key);
    if (failed) {
        // Nothing stays allocated when the call fails.
        for (LPSTR text : handedOut) GlobalFree(text);
        // The freed pointers are cleared so the caller never sees a block that was already freed.
        for (DWORD i = 0; i < list->dwOptionCount; ++i)
            if (TextValueName(list->pOptions[i].dwOption)) list->pOptions[i].Value.pszValue = nullptr;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL SetProcessProxy(LPVOID buffer, DWORD length) {
    auto* info = static_cast<LPINTERNET_PROXY_INFO>(buffer);
    if (!info || length < sizeof(INTERNET_PROXY_INFO)) {
        SetLastError(ERROR_INTERNET_BAD_OPTION_LENGTH);
        return FALSE;
    }
    ProxySettings settings;
    // Only INTERNET_OPEN_TYPE_PROXY turns the proxy on. A direct access type stores settings with
    // useProxy false, which still override the connection's, while PRECONFIG clears the override
    // so the default connection applies again.
    settings.useProxy = info->dwAccessType == INTERNET_OPEN_TYPE_PROXY;
    settings.server = info->lpszProxy ? info->lpszProxy : "";
    settings.bypass = info->lpszProxyBypass ? info->lpszProxyBypass : "";
    std::lock_guard<std::mutex> hold(ProcessProxyLock());
    if (info->dwAccessType == INTERNET_OPEN_TYPE_PRECONFIG)
        ProcessProxy().reset();
    else
        ProcessProxy() = settings;
    return TRUE;
}

BOOL QueryProcessProxy(LPVOID buffer, LPDWORD length) {
    const ProxySettings settings = EffectiveProxy();
    // Texts are reported only when a proxy is in use; otherwise both are empty. A server of
    // "p:8080" with a bypass of "<local>" needs the structure's size plus 7 plus 8 bytes.
    const bool proxied = settings.useProxy && !settings.server.empty();
    const std::string server = proxied ? settings.server : std::string();
    const std::string bypass = proxied ? settings.bypass : std::string();
    const DWORD needed = static_cast<DWORD>(sizeof(INTERNET_PROXY_INFO) + server.size() + 1 + bypass.size() + 1);
    // A null buffer serves as a size query: the needed length is written back and the call fails.
    if (!buffer || *length < needed) {
        *length = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* info = static_cast<LPINTERNET_PROXY_INFO>(buffer);
    // Both texts are packed after the structure, and the pointers aim into the caller's buffer, so
    // they stay valid only as long as that buffer does.
    char* texts = static_cast<char*>(buffer) + sizeof(INTERNET_PROXY_INFO);
    info->dwAccessType = proxied ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_DIRECT;
    std::memcpy(texts, server.c_str(), server.size() + 1);
    info->lpszProxy = texts;
    texts += server.size() + 1;
    std::memcpy(texts, bypass.c_str(), bypass.size() + 1);
    info->lpszProxyBypass = texts;
    *length = needed;
    return TRUE;
}

}  // namespace

std::string ProxyForUrl(const std::string& url) {
    const ProxySettings settings = EffectiveProxy();
    // "" means a direct fetch. That happens when the proxy is off or has no server, when the URL
    // has no parsable host, when the host is bypassed, or when ServerForScheme finds no entry for
    // the scheme.
    if (!settings.useProxy || settings.server.empty()) return {};
    net::ParsedUrl parsed;
    if (!net::ParseUrl(url, 0, parsed) || parsed.server.empty()) return {};
    if (IsBypassed(parsed.server, settings.bypass)) return {};
    return ServerForScheme(settings.server, parsed.scheme);
}

void ResetProcessProxy() {
    std::lock_guard<std::mutex> hold(ProcessProxyLock());
    // The next EffectiveProxy reads the default connection from the registry.
    ProcessProxy().reset();
}

}  // namespace corvale::web

BOOL InternetSetOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength) {
    using namespace corvale::web;
    // Only the process-wide null handle is served; any session or request handle is refused before
    // the option is examined.
    if (hInternet) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return FALSE;
    }
    switch (dwOption) {
    case INTERNET_OPTION_PER_CONNECTION_OPTION:
        if (!ValidList(lpBuffer, dwBufferLength)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return SetPerConnectionOptions(static_cast<LPINTERNET_PER_CONN_OPTION_LISTA>(lpBuffer));
    case INTERNET_OPTION_PROXY:
        return SetProcessProxy(lpBuffer, dwBufferLength);
    // These are accepted without looking at the buffer, since EffectiveProxy rereads the settings
    // on every fetch.
    case INTERNET_OPTION_SETTINGS_CHANGED:
    case INTERNET_OPTION_REFRESH:
        return TRUE;
    default:
        SetLastError(ERROR_INTERNET_INVALID_OPTION);
        return FALSE;
    }
}

BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufferLength) {
    using namespace corvale::web;
    if (hInternet) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return FALSE;
    }
    // The length pointer is required, because both size queries and successful answers write
    // through it.
    if (!lpdwBufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (dwOption) {
    case INTERNET_OPTION_PER_CONNECTION_OPTION:
        if (!ValidList(lpBuffer, *lpdwBufferLength)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return QueryPerConnectionOptions(static_cast<LPINTERNET_PER_CONN_OPTION_LISTA>(lpBuffer));
    case INTERNET_OPTION_PROXY:
        return QueryProcessProxy(lpBuffer, lpdwBufferLength);
    default:
        SetLastError(ERROR_INTERNET_INVALID_OPTION);
        return FALSE;
    }
}
