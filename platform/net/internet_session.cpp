/*
 * Builds the session, connection and file classes of the internet API on top of HttpTransfer. A
 * session holds the agent, proxy and timeout settings and hands out connections. A connection
 * builds a full URL from server, port, credentials and object, and opens a CHttpFile for it. The
 * file collects request headers, and SendRequest merges them with the session's settings into a
 * new HttpTransfer. That transfer then serves the body through Read and the response headers
 * through QueryInfo. Handles are numbers from a process-wide counter, used for status notices and
 * state checks. Close clears them, and a closed session makes its transfers report themselves
 * cancelled.
 */
#include "platform/net/internet_session.h"

#include <atomic>
#include <cstring>
#include <string_view>

#include "platform/core/win_error.h"
#include "platform/net/url_parse.h"

IMPLEMENT_DYNAMIC(CInternetSession, CObject)
IMPLEMENT_DYNAMIC(CInternetConnection, CObject)
IMPLEMENT_DYNAMIC(CHttpConnection, CInternetConnection)
IMPLEMENT_DYNAMIC(CInternetFile, CStdioFile)
IMPLEMENT_DYNAMIC(CHttpFile, CInternetFile)

namespace {

constexpr DWORD kDefaultTimeoutMs = 30000;
constexpr DWORD kDefaultTotalTimeoutMs = 120000;

// Internet handles are small numbers, unique for the life of the process.
HINTERNET NewInternetHandle() {
    // Atomic, so sessions, connections and files created on different threads still get distinct
    // numbers. The count starts at 1.
    static std::atomic<std::uint32_t> next{1};
    return HandleFromIndex<HINTERNET>(next++);
}

std::string Text(LPCTSTR text) { return text != nullptr ? std::string(text) : std::string(); }

// "<local>" in a bypass list stands for the machine itself; entries are separated by
// semicolons or spaces.
std::string BypassList(const CString& bypass) {
    std::string out;
    std::string_view rest = static_cast<LPCTSTR>(bypass);
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("; ,");
        std::string_view entry = rest.substr(0, end);
        if (!entry.empty()) {
            if (!out.empty()) out += ',';
            out += entry == "<local>" ? std::string("localhost,127.0.0.1,::1") : std::string(entry);
        }
        // The last entry has no separator after it, so the loop ends here instead of removing a
        // prefix past the end of the view.
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// ---- CInternetSession -------------------------------------------------------------

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType, LPCTSTR pstrProxyName,
                                   LPCTSTR pstrProxyBypass, DWORD /*dwFlags*/)
    : m_strAgent(pstrAgent != nullptr ? pstrAgent : ""),
      m_dwContext(dwContext),
      m_dwAccessType(dwAccessType),
      m_strProxy(pstrProxyName != nullptr ? pstrProxyName : ""),
      m_strProxyBypass(pstrProxyBypass != nullptr ? pstrProxyBypass : ""),
      m_dwConnectTimeout(kDefaultTimeoutMs),
      m_dwReceiveTimeout(kDefaultTimeoutMs),
      m_dwSendTimeout(kDefaultTimeoutMs),
      m_dwTotalTimeout(kDefaultTotalTimeoutMs),
      m_bCallbackEnabled(FALSE),
      m_hSession(NewInternetHandle()) {}

// Closing only clears the handle and the callback flag. Transfers that still hold settings from
// this session see the cleared handle through their cancel test.
CInternetSession::~CInternetSession() { Close(); }

void CInternetSession::Close() {
    m_bCallbackEnabled = FALSE;
    // A null session handle is what the cancel test in MakeTransferSettings checks for, so this
    // line is what cancels waiting requests.
    m_hSession = nullptr;
}

// Each option is stored in a member and read later, when MakeTransferSettings runs at a request's
// SendRequest. A change therefore affects only requests sent after it. The flags are ignored.
BOOL CInternetSession::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD /*dwFlags*/) {
    switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT:
    case INTERNET_OPTION_TOTAL_TIMEOUT: {
        // Every timeout option needs exactly a DWORD; any other length is rejected without
        // changing the stored value.
        if (lpBuffer == nullptr || dwBufferLength != sizeof(DWORD)) {
            SetLastError(ERROR_INTERNET_BAD_OPTION_LENGTH);
            return FALSE;
        }
        DWORD value = 0;
        // memcpy reads the value without assuming the caller's buffer is aligned for a DWORD.
        std::memcpy(&value, lpBuffer, sizeof value);
        if (dwOption == INTERNET_OPTION_CONNECT_TIMEOUT) {
            m_dwConnectTimeout = value;
        } else if (dwOption == INTERNET_OPTION_TOTAL_TIMEOUT) {
            m_dwTotalTimeout = value;
        } else if (dwOption == INTERNET_OPTION_SEND_TIMEOUT || dwOption == INTERNET_OPTION_DATA_SEND_TIMEOUT) {
            m_dwSendTimeout = value;
        } else {
            // Only the receive options reach this branch: RECEIVE_TIMEOUT and DATA_RECEIVE_TIMEOUT
            // share one value.
            m_dwReceiveTimeout = value;
        }
        return TRUE;
    }
    case INTERNET_OPTION_WAITING_NOTICES:
        if (lpBuffer == nullptr || dwBufferLength != sizeof(DWORD)) {
            SetLastError(ERROR_INTERNET_BAD_OPTION_LENGTH);
            return FALSE;
        }
        // Any nonzero value turns the waiting notices on; see MakeTransferSettings.
        std::memcpy(&m_dwWaitingNotices, lpBuffer, sizeof m_dwWaitingNotices);
        return TRUE;
    case INTERNET_OPTION_PROXY: {
        // The buffer may be longer than the struct but not shorter. Null proxy or bypass strings
        // are stored as empty.
        if (lpBuffer == nullptr || dwBufferLength < sizeof(INTERNET_PROXY_INFO)) {
            SetLastError(ERROR_INTERNET_BAD_OPTION_LENGTH);
            return FALSE;
        }
        const auto* info = static_cast<const INTERNET_PROXY_INFO*>(lpBuffer);
        m_dwAccessType = info->dwAccessType;
        m_strProxy = info->lpszProxy != nullptr ? info->lpszProxy : "";
        m_strProxyBypass = info->lpszProxyBypass != nullptr ? info->lpszProxyBypass : "";
        return TRUE;
    }
    case INTERNET_OPTION_USER_AGENT:
        if (lpBuffer == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // strnlen keeps the agent within the buffer. A NUL before dwBufferLength ends the agent
        // early, and a buffer without a NUL is taken whole.
        m_strAgent = CString(static_cast<LPCTSTR>(lpBuffer), static_cast<int>(strnlen(static_cast<LPCTSTR>(lpBuffer), dwBufferLength)));
        return TRUE;
    default:
        SetLastError(ERROR_INTERNET_INVALID_OPTION);
        return FALSE;
    }
}

BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags) {
    // Passes the address of its own copy, so the buffer form sees a DWORD-sized buffer and accepts
    // the timeout and notice options. The proxy option is refused as too short, and the agent
    // option reads the value's bytes as text.
    return SetOption(dwOption, &dwValue, sizeof dwValue, dwFlags);
}

// Only the timeouts can be queried. DATA_* options report the same value as their plain
// counterparts, because SetOption stores them in one member.
BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& dwValue) const {
    switch (dwOption) {
    case INTERNET_OPTION_CONNECT_TIMEOUT:
        dwValue = m_dwConnectTimeout;
        return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT:
    case INTERNET_OPTION_DATA_RECEIVE_TIMEOUT:
        dwValue = m_dwReceiveTimeout;
        return TRUE;
    case INTERNET_OPTION_SEND_TIMEOUT:
    case INTERNET_OPTION_DATA_SEND_TIMEOUT:
        dwValue = m_dwSendTimeout;
        return TRUE;
    case INTERNET_OPTION_TOTAL_TIMEOUT:
        dwValue = m_dwTotalTimeout;
        return TRUE;
    default:
        SetLastError(ERROR_INTERNET_INVALID_OPTION);
        return FALSE;
    }
}

// Called for each request at SendRequest, so the settings reflect the session as it is at that
// moment.
corvale::net::TransferSettings CInternetSession::MakeTransferSettings() const {
    corvale::net::TransferSettings settings;
    settings.agent = static_cast<LPCTSTR>(m_strAgent);
    settings.connectTimeoutMs = m_dwConnectTimeout;
    settings.receiveTimeoutMs = m_dwReceiveTimeout;
    settings.totalTimeoutMs = m_dwTotalTimeout;
    settings.waitingNotices = m_dwWaitingNotices != 0;
    // Closing the session cancels the requests still waiting on it.
    settings.cancelled = [this] { return m_hSession == nullptr; };
    // A proxy type with an empty proxy name, and access types other than PROXY and DIRECT, set
    // neither field. The transfer then uses the environment's proxy.
    if (m_dwAccessType == INTERNET_OPEN_TYPE_PROXY && !m_strProxy.IsEmpty()) {
        settings.proxy = static_cast<LPCTSTR>(m_strProxy);
        settings.proxyBypass = BypassList(m_strProxyBypass);
    } else if (m_dwAccessType == INTERNET_OPEN_TYPE_DIRECT) {
        settings.directOnly = true;
    }
    return settings;
}

corvale::net::StatusObserver CInternetSession::MakeStatusObserver(DWORD_PTR dwContext) {
    // The flag is read at each notice, not when the observer is made. EnableStatusCallback
    // therefore also turns notices on or off for requests already open.
    return [this, dwContext](DWORD status, const void* info, DWORD length) {
        if (m_bCallbackEnabled) OnStatusCallback(dwContext, status, const_cast<void*>(info), length);
    };
}

CStdioFile* CInternetSession::OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext, DWORD dwFlags, LPCTSTR pstrHeaders,
                                         DWORD dwHeadersLength) {
    corvale::net::ParsedUrl parsed;
    // Anything but http and https is refused after parsing, so a URL that parses can still fail
    // with UNRECOGNIZED_SCHEME.
    if (pstrURL == nullptr || !corvale::net::ParseUrl(pstrURL, ICU_BROWSER_MODE, parsed))
        AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_URL);
    if (parsed.service != AFX_INET_SERVICE_HTTP && parsed.service != AFX_INET_SERVICE_HTTPS)
        AfxThrowInternetException(dwContext, ERROR_INTERNET_UNRECOGNIZED_SCHEME);

    // Rebuilt only from scheme, server, port and object, with the port always written out. Any
    // other part the parser separated is left out.
    std::string url = parsed.scheme + "://" + parsed.server + ":" + std::to_string(parsed.port) + parsed.object;
    // Held in a unique_ptr so that the file is destroyed, and so closed, when SendRequest throws.
    // On success the caller owns the returned file.
    auto file = std::make_unique<CHttpFile>(this, url.c_str(), "GET", dwContext, dwFlags, nullptr,
                                            parsed.object.c_str());
    std::string headers;
    if (pstrHeaders != nullptr)
        headers.assign(pstrHeaders, dwHeadersLength == static_cast<DWORD>(-1) || dwHeadersLength == 0
                                        ? std::strlen(pstrHeaders)
                                        : dwHeadersLength);
    file->SendRequest(headers.c_str(), static_cast<DWORD>(headers.size()));
    return file.release();
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName,
                                                     LPCTSTR pstrPassword) {
    // Same as the other overload with no flags, so the connection alone never makes requests
    // secure; the request's flags still can.
    return GetHttpConnection(pstrServer, 0, nPort, pstrUserName, pstrPassword);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                                     LPCTSTR pstrUserName, LPCTSTR pstrPassword) {
    // An empty or null server name is refused at once, rather than when a request is made. The
    // caller owns the returned connection.
    if (pstrServer == nullptr || *pstrServer == '\0') AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INVALID_URL);
    return new CHttpConnection(this, pstrServer, nPort, pstrUserName, pstrPassword, m_dwContext, dwFlags);
}

BOOL CInternetSession::EnableStatusCallback(BOOL bEnable) {
    m_bCallbackEnabled = bEnable;
    return TRUE;
}

// Does nothing here. The session's observers call it only while EnableStatusCallback has turned
// callbacks on.
void CInternetSession::OnStatusCallback(DWORD_PTR, DWORD, LPVOID, DWORD) {}

// ---- CInternetConnection and CHttpConnection ---------------------------------------

CInternetConnection::CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                         DWORD_PTR dwContext)
    : m_pSession(pSession),
      m_strServerName(pstrServer != nullptr ? pstrServer : ""),
      m_nPort(nPort),
      m_dwContext(dwContext),
      m_hConnection(NewInternetHandle()) {}

CInternetConnection::~CInternetConnection() { Close(); }

// Clearing the handle makes later OpenRequest calls throw INCORRECT_HANDLE_STATE. Files already
// opened keep working, because they hold the session, not the connection.
void CInternetConnection::Close() { m_hConnection = nullptr; }

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext, DWORD dwFlags)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext),
      m_dwFlags(dwFlags),
      m_strUserName(pstrUserName != nullptr ? pstrUserName : ""),
      m_strPassword(pstrPassword != nullptr ? pstrPassword : "") {}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* /*ppstrAcceptTypes*/, LPCTSTR /*pstrVersion*/,
                                        DWORD dwFlags) {
    if (m_hConnection == nullptr) AfxThrowInternetException(dwContext, ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // Either the connection's flags or the request's can ask for https.
    const bool secure = ((dwFlags | m_dwFlags) & INTERNET_FLAG_SECURE) != 0;
    // INTERNET_INVALID_PORT_NUMBER picks the scheme's default port; any other port is kept even if
    // it does not match the scheme.
    const INTERNET_PORT port =
        m_nPort != INTERNET_INVALID_PORT_NUMBER ? m_nPort
                                                : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
    std::string host = static_cast<LPCTSTR>(m_strServerName);
    // A bare IPv6 address such as "::1" becomes "[::1]", so its colons are not read as the port
    // separator. Names already in brackets are left as they are.
    if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
    std::string object = Text(pstrObjectName);
    // "index.html" and "" become "/index.html" and "/", so the object always starts the URL's
    // path.
    if (object.empty() || object.front() != '/') object.insert(0, "/");

    std::string url = std::string(secure ? "https" : "http") + "://";
    if (!m_strUserName.IsEmpty()) {
        // User name and password are escaped before they go into the URL's user part. A password
        // without a user name is left out.
        url += corvale::net::EscapeUnsafe(static_cast<LPCTSTR>(m_strUserName));
        if (!m_strPassword.IsEmpty()) url += ":" + corvale::net::EscapeUnsafe(static_cast<LPCTSTR>(m_strPassword));
        url += "@";
    }
    url += host + ":" + std::to_string(port) + corvale::net::EscapeUnsafe(object);
    const char* verb = pstrVerb != nullptr && *pstrVerb != '\0' ? pstrVerb : "GET";
    // The URL gets the escaped object, but the file keeps the unescaped one as its object name.
    return new CHttpFile(m_pSession, url.c_str(), verb, dwContext, dwFlags, pstrReferer, object.c_str());
}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer, DWORD_PTR dwContext,
                                        LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion, DWORD dwFlags) {
    // Indexed by the verb number itself, so the order must follow the HTTP_VERB_ constants from
    // HTTP_VERB_POST to HTTP_VERB_UNLINK.
    static const char* const kVerbs[] = {"POST", "GET", "HEAD", "PUT", "LINK", "DELETE", "UNLINK"};
    if (nVerb < HTTP_VERB_POST || nVerb > HTTP_VERB_UNLINK)
        AfxThrowInternetException(dwContext, ERROR_INTERNET_INVALID_OPERATION);
    return OpenRequest(kVerbs[nVerb], pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion, dwFlags);
}

// ---- CInternetFile ----------------------------------------------------------------

CInternetFile::CInternetFile(CInternetSession* pSession, CString strUrl, CString strVerb, DWORD_PTR dwContext,
                             DWORD dwFlags, CString strReferrer)
    : m_pSession(pSession),
      m_strUrl(std::move(strUrl)),
      m_strVerb(std::move(strVerb)),
      m_strReferrer(std::move(strReferrer)),
      m_dwContext(dwContext),
      m_dwFlags(dwFlags),
      m_hRequest(NewInternetHandle()) {
    // The observer forwards the notice only if the session's callbacks are on. A file without a
    // session gives no notices.
    if (m_pSession != nullptr) {
        HINTERNET handle = m_hRequest;
        m_pSession->MakeStatusObserver(m_dwContext)(INTERNET_STATUS_HANDLE_CREATED, &handle, sizeof handle);
    }
}

CInternetFile::~CInternetFile() { Close(); }

// Builds a new transfer on each call; assigning it destroys the previous one, so sending again
// replaces the earlier exchange. Without a session, the defaults of TransferSettings apply and no
// observer is set.
void CInternetFile::PrepareTransfer(const std::string& extraHeaders) {
    corvale::net::TransferSettings settings =
        m_pSession != nullptr ? m_pSession->MakeTransferSettings() : corvale::net::TransferSettings{};
    settings.referrer = static_cast<LPCTSTR>(m_strReferrer);
    settings.extraHeaders = extraHeaders;
    // The file's flags turn into per-request settings: the NO_AUTO_REDIRECT flag stops redirects,
    // and the two IGNORE_REDIRECT flags allow a change of scheme on redirect.
    settings.followRedirects = (m_dwFlags & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
    settings.allowRedirectToHttp = (m_dwFlags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP) != 0;
    settings.allowRedirectToHttps = (m_dwFlags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS) != 0;
    corvale::net::StatusObserver observer;
    if (m_pSession != nullptr) observer = m_pSession->MakeStatusObserver(m_dwContext);
    m_transfer = std::make_unique<corvale::net::HttpTransfer>(std::string(static_cast<LPCTSTR>(m_strUrl)),
                                                              std::string(static_cast<LPCTSTR>(m_strVerb)),
                                                              std::move(settings), std::move(observer));
}

UINT CInternetFile::Read(void* lpBuf, UINT nCount) {
    // Reading before a successful SendRequest, or after Close, throws instead of returning 0, so 0
    // always means the end of the body.
    if (m_transfer == nullptr || !m_transfer->Sent())
        AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    auto* out = static_cast<char*>(lpBuf);
    UINT total = 0;
    // A single transfer read can return fewer bytes than asked. Looping means a short count is
    // returned only at the end of the body. For example, 10 bytes asked with 6 left gives 6, and
    // the next call gives 0.
    while (total < nCount) {
        std::size_t got = 0;
        if (!m_transfer->Read(out + total, nCount - total, got)) AfxThrowInternetException(m_dwContext, m_transfer->LastError());
        if (got == 0) break;
        total += static_cast<UINT>(got);
    }
    // GetPosition reports this running count, since the stream cannot seek.
    m_nBytesRead += total;
    return total;
}

void CInternetFile::Flush() {}

ULONGLONG CInternetFile::GetPosition() const { return m_nBytesRead; }

// Scans the response headers for Content-Length. It returns 0 when the request has not been sent,
// when the header is missing, and for an empty body, so 0 does not tell these cases apart.
ULONGLONG CInternetFile::GetLength() const {
    if (m_transfer == nullptr || !m_transfer->Sent()) return 0;
    const std::string& raw = m_transfer->RawHeaders();
    std::size_t start = raw.find("\r\n");
    // The search starts after the status line. Each step skips a CR LF and takes the line up to
    // the next one. The blank line at the end yields an empty line, after which start + 2 reaches
    // the size and the loop stops.
    while (start != std::string::npos && start + 2 < raw.size()) {
        start += 2;
        const std::size_t end = raw.find("\r\n", start);
        const std::string_view line = std::string_view(raw).substr(start, end - start);
        // 15 is the length of "content-length:". The name is compared without case, and strtoull
        // skips the spaces before the number, so "Content-Length: 5" gives 5.
        if (line.size() > 15 && EqualsNoCase(line.substr(0, 15), "content-length:"))
            return std::strtoull(std::string(line.substr(15)).c_str(), nullptr, 10);
        start = end;
    }
    return 0;
}

// The stream is read-only and forward-only: writing, seeking and resizing all throw
// INVALID_OPERATION.
void CInternetFile::Write(const void*, UINT) { AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INVALID_OPERATION); }

void CInternetFile::WriteString(LPCTSTR) { AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INVALID_OPERATION); }

ULONGLONG CInternetFile::Seek(LONGLONG, UINT) { AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INVALID_OPERATION); }

void CInternetFile::SetLength(ULONGLONG) { AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INVALID_OPERATION); }

// False only at the end of the body; a failed read throws from Read instead.
bool CInternetFile::ReadByte(char& byte) { return Read(&byte, 1) == 1; }

// Reads one byte at a time up to '\n', which is dropped together with a CR just before it. TRUE
// whenever any byte was read, so an empty line "\r\n" gives TRUE with an empty string, and only
// the end of the body gives FALSE.
BOOL CInternetFile::ReadString(CString& rString) {
    rString.Empty();
    std::string line;
    char byte = 0;
    bool any = false;
    while (ReadByte(byte)) {
        any = true;
        if (byte == '\n') break;
        line += byte;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    rString = CString(line.data(), static_cast<int>(line.size()));
    return any ? TRUE : FALSE;
}

LPTSTR CInternetFile::ReadString(LPTSTR pstr, UINT nMax) {
    if (pstr == nullptr || nMax == 0) return nullptr;
    UINT count = 0;
    char byte = 0;
    // Like fgets: the line with its newline, as much as fits.
    while (count + 1 < nMax && ReadByte(byte)) {
        pstr[count++] = byte;
        if (byte == '\n') break;
    }
    pstr[count] = '\0';
    // Null only when no byte was read, which tells the end of the body from an empty result.
    return count > 0 ? pstr : nullptr;
}

// The closing notice goes out while the handle is still set. Clearing it afterwards makes a second
// Close, as from the destructor after an explicit Close, send no second notice.
void CInternetFile::Close() {
    if (m_hRequest != nullptr && m_pSession != nullptr) {
        HINTERNET handle = m_hRequest;
        m_pSession->MakeStatusObserver(m_dwContext)(INTERNET_STATUS_HANDLE_CLOSING, &handle, sizeof handle);
    }
    if (m_transfer != nullptr) m_transfer->Close();
    m_transfer.reset();
    m_hRequest = nullptr;
}

void CInternetFile::Abort() { Close(); }

// The URL as it was requested; CHttpFile gives the final URL after redirects once a request has
// been sent.
CString CInternetFile::GetFileURL() const { return m_strUrl; }

// ---- CHttpFile --------------------------------------------------------------------

CHttpFile::CHttpFile(CInternetSession* pSession, LPCTSTR pstrUrl, LPCTSTR pstrVerb, DWORD_PTR dwContext,
                     DWORD dwFlags, LPCTSTR pstrReferrer, LPCTSTR pstrObject)
    : CInternetFile(pSession, pstrUrl, pstrVerb, dwContext, dwFlags, pstrReferrer != nullptr ? pstrReferrer : ""),
      m_strObject(pstrObject != nullptr ? pstrObject : "") {}

// Headers pile up, joined with CR LF, and take effect at the next SendRequest. A negative length
// means NUL-terminated. The flags are ignored, so nothing is replaced or merged.
BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD /*dwFlags*/, int dwHeadersLen) {
    if (pstrHeaders == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::size_t length = dwHeadersLen < 0 ? std::strlen(pstrHeaders) : static_cast<std::size_t>(dwHeadersLen);
    if (!m_requestHeaders.empty()) m_requestHeaders += "\r\n";
    m_requestHeaders.append(pstrHeaders, length);
    return TRUE;
}

BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen) {
    // After Close the handle is null, so a closed file cannot be sent again.
    if (m_hRequest == nullptr) AfxThrowInternetException(m_dwContext, ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    std::string headers = m_requestHeaders;
    if (pstrHeaders != nullptr) {
        const std::size_t length =
            dwHeadersLen == 0 || dwHeadersLen == static_cast<DWORD>(-1) ? std::strlen(pstrHeaders) : dwHeadersLen;
        if (length > 0) {
            if (!headers.empty()) headers += "\r\n";
            headers.append(pstrHeaders, length);
        }
    }
    PrepareTransfer(headers);
    // Failure throws, so TRUE is the only value ever returned. A null body is sent with length 0
    // whatever dwOptionalLen says.
    if (!m_transfer->Send(lpOptional, lpOptional != nullptr ? dwOptionalLen : 0))
        AfxThrowInternetException(m_dwContext, m_transfer->LastError());
    return TRUE;
}

BOOL CHttpFile::SendRequest(CString& strHeaders, LPVOID lpOptional, DWORD dwOptionalLen) {
    // An empty string gives a length of 0, which SendRequest treats as NUL-terminated, which is
    // still empty.
    return SendRequest(strHeaders, static_cast<DWORD>(strHeaders.GetLength()), lpOptional, dwOptionalLen);
}

namespace {

struct HeaderName {
    DWORD level;
    const char* name;
};

// Maps each query level to its header name. Levels not listed here, and not handled in the switch
// of HeaderValue, are refused with INVALID_QUERY_REQUEST.
constexpr HeaderName kHeaderNames[] = {
    {HTTP_QUERY_MIME_VERSION, "MIME-Version"},
    {HTTP_QUERY_CONTENT_TYPE, "Content-Type"},
    {HTTP_QUERY_CONTENT_TRANSFER_ENCODING, "Content-Transfer-Encoding"},
    {HTTP_QUERY_CONTENT_ID, "Content-ID"},
    {HTTP_QUERY_CONTENT_DESCRIPTION, "Content-Description"},
    {HTTP_QUERY_CONTENT_LENGTH, "Content-Length"},
    {HTTP_QUERY_CONTENT_LANGUAGE, "Content-Language"},
    {HTTP_QUERY_ALLOW, "Allow"},
    {HTTP_QUERY_PUBLIC, "Public"},
    {HTTP_QUERY_DATE, "Date"},
    {HTTP_QUERY_EXPIRES, "Expires"},
    {HTTP_QUERY_LAST_MODIFIED, "Last-Modified"},
    {HTTP_QUERY_MESSAGE_ID, "Message-ID"},
    {HTTP_QUERY_URI, "URI"},
    {HTTP_QUERY_DERIVED_FROM, "Derived-From"},
    {HTTP_QUERY_COST, "Cost"},
    {HTTP_QUERY_LINK, "Link"},
    {HTTP_QUERY_PRAGMA, "Pragma"},
    {HTTP_QUERY_CONNECTION, "Connection"},
    {HTTP_QUERY_ACCEPT, "Accept"},
    {HTTP_QUERY_ACCEPT_CHARSET, "Accept-Charset"},
    {HTTP_QUERY_ACCEPT_ENCODING, "Accept-Encoding"},
    {HTTP_QUERY_ACCEPT_LANGUAGE, "Accept-Language"},
    {HTTP_QUERY_AUTHORIZATION, "Authorization"},
    {HTTP_QUERY_CONTENT_ENCODING, "Content-Encoding"},
    {HTTP_QUERY_FORWARDED, "Forwarded"},
    {HTTP_QUERY_FROM, "From"},
    {HTTP_QUERY_IF_MODIFIED_SINCE, "If-Modified-Since"},
    {HTTP_QUERY_LOCATION, "Location"},
    {HTTP_QUERY_ORIG_URI, "Orig-URI"},
    {HTTP_QUERY_REFERER, "Referer"},
    {HTTP_QUERY_RETRY_AFTER, "Retry-After"},
    {HTTP_QUERY_SERVER, "Server"},
    {HTTP_QUERY_TITLE, "Title"},
    {HTTP_QUERY_USER_AGENT, "User-Agent"},
    {HTTP_QUERY_WWW_AUTHENTICATE, "WWW-Authenticate"},
    {HTTP_QUERY_PROXY_AUTHENTICATE, "Proxy-Authenticate"},
    {HTTP_QUERY_ACCEPT_RANGES, "Accept-Ranges"},
    {HTTP_QUERY_SET_COOKIE, "Set-Cookie"},
    {HTTP_QUERY_COOKIE, "Cookie"},
};

}  // namespace

// Answers the status fields from the status line, the raw header block, or the value of one named
// header. index picks which occurrence of a repeated header is returned, counting from 0.
bool CHttpFile::HeaderValue(DWORD dwInfoLevel, const std::string& customName, DWORD index, std::string& value) const {
    if (m_transfer == nullptr || !m_transfer->Sent()) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return false;
    }
    // Only response headers in text or number form are served; asking for request headers or a
    // SYSTEMTIME is refused.
    if ((dwInfoLevel & HTTP_QUERY_FLAG_REQUEST_HEADERS) != 0 || (dwInfoLevel & HTTP_QUERY_FLAG_SYSTEMTIME) != 0) {
        SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
        return false;
    }
    const std::string& raw = m_transfer->RawHeaders();
    const std::string_view statusLine = std::string_view(raw).substr(0, raw.find("\r\n"));
    const DWORD level = dwInfoLevel & HTTP_QUERY_HEADER_MASK;
    switch (level) {
    case HTTP_QUERY_STATUS_CODE:
        // Taken from the transfer, not parsed from the status line.
        value = std::to_string(m_transfer->StatusCode());
        return true;
    case HTTP_QUERY_VERSION:
        // For "HTTP/1.1 404 Not Found" the version is "HTTP/1.1" and the status text is "Not
        // Found". A line without a second space gives an empty status text.
        value = std::string(statusLine.substr(0, statusLine.find(' ')));
        return true;
    case HTTP_QUERY_STATUS_TEXT: {
        const std::size_t first = statusLine.find(' ');
        const std::size_t second = first == std::string_view::npos ? first : statusLine.find(' ', first + 1);
        value = second == std::string_view::npos ? std::string() : std::string(statusLine.substr(second + 1));
        return true;
    }
    case HTTP_QUERY_RAW_HEADERS_CRLF:
        value = raw;
        return true;
    case HTTP_QUERY_RAW_HEADERS: {
        // Each line ends in a NUL and the block in a second one.
        value.clear();
        // The loop stops at the blank line that ends the block, so that line adds no entry.
        std::size_t start = 0;
        while (start < raw.size()) {
            const std::size_t end = raw.find("\r\n", start);
            if (end == std::string::npos || end == start) break;
            value.append(raw, start, end - start);
            value += '\0';
            start = end + 2;
        }
        return true;
    }
    default:
        break;
    }

    // For a custom query the name comes from the caller; for any other level it comes from the
    // table.
    std::string name = customName;
    if (level != HTTP_QUERY_CUSTOM) {
        name.clear();
        for (const HeaderName& entry : kHeaderNames)
            if (entry.level == level) name = entry.name;
        if (name.empty()) {
            SetLastError(ERROR_HTTP_INVALID_QUERY_REQUEST);
            return false;
        }
    }
    DWORD seen = 0;
    std::size_t start = raw.find("\r\n");
    // Walks the header lines after the status line, as GetLength does. Lines without a colon are
    // skipped.
    while (start != std::string::npos && start + 2 < raw.size()) {
        start += 2;
        const std::size_t end = raw.find("\r\n", start);
        std::string_view line = std::string_view(raw).substr(start, end - start);
        const std::size_t colon = line.find(':');
        // The header name is compared without case, and each match counts toward index. With two
        // Set-Cookie lines, index 1 gives the second.
        if (colon != std::string_view::npos && EqualsNoCase(line.substr(0, colon), name)) {
            if (seen++ == index) {
                std::string_view found = line.substr(colon + 1);
                while (!found.empty() && (found.front() == ' ' || found.front() == '\t')) found.remove_prefix(1);
                value = std::string(found);
                return true;
            }
        }
        start = end;
    }
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return false;
}

// For a custom query the buffer first holds the header name, read no further than
// *lpdwBufferLength, and is then overwritten with the value.
BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) const {
    if (lpdwBufferLength == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string customName;
    if ((dwInfoLevel & HTTP_QUERY_HEADER_MASK) == HTTP_QUERY_CUSTOM && lpvBuffer != nullptr)
        customName.assign(static_cast<const char*>(lpvBuffer), strnlen(static_cast<const char*>(lpvBuffer), *lpdwBufferLength));
    std::string value;
    if (!HeaderValue(dwInfoLevel, customName, lpdwIndex != nullptr ? *lpdwIndex : 0, value)) return FALSE;

    // Parses the value as a decimal number: "1024" gives 1024, and a value without leading digits
    // gives 0.
    if ((dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) != 0) {
        if (*lpdwBufferLength < sizeof(DWORD) || lpvBuffer == nullptr) {
            *lpdwBufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        const DWORD number = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
        std::memcpy(lpvBuffer, &number, sizeof number);
        *lpdwBufferLength = sizeof number;
    } else {
        // Room is needed for the NUL. For "text/html" (9 characters) a buffer of 10 is needed; on
        // success the length is set to 9, without the NUL.
        const std::size_t needed = value.size() + 1;
        if (lpvBuffer == nullptr || *lpdwBufferLength < needed) {
            *lpdwBufferLength = static_cast<DWORD>(needed);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(lpvBuffer, value.data(), value.size());
        static_cast<char*>(lpvBuffer)[value.size()] = '\0';
        *lpdwBufferLength = static_cast<DWORD>(value.size());
    }
    // Advancing the index only on success lets a caller loop over a repeated header until the call
    // fails with HEADER_NOT_FOUND.
    if (lpdwIndex != nullptr) ++*lpdwIndex;
    return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex) const {
    str.Empty();
    std::string value;
    // The number flag is removed so the value always comes back as text.
    if (!HeaderValue(dwInfoLevel & ~HTTP_QUERY_FLAG_NUMBER, {}, lpdwIndex != nullptr ? *lpdwIndex : 0, value))
        return FALSE;
    str = CString(value.data(), static_cast<int>(value.size()));
    if (lpdwIndex != nullptr) ++*lpdwIndex;
    return TRUE;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex) const {
    DWORD length = sizeof dwResult;
    // Goes through the buffer form with the number flag, so a value that is not a number gives 0.
    return QueryInfo(dwInfoLevel | HTTP_QUERY_FLAG_NUMBER, &dwResult, &length, lpdwIndex);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
    // Set to 0 first because a failed query does not write the result.
    dwStatusCode = 0;
    return QueryInfo(HTTP_QUERY_STATUS_CODE, dwStatusCode);
}

CString CHttpFile::GetFileURL() const {
    // Once a request has been sent, the URL is the one the transfer ended on, after any redirects.
    if (m_transfer != nullptr && m_transfer->Sent()) return CString(m_transfer->EffectiveUrl().c_str());
    return m_strUrl;
}
