/*
 * Downloads one URL into a string through the MFC WinINet classes. CWebGrab owns a
 * CWebGrabSession, created on the first Download or by OpenSession, which applies the stored
 * timeout and proxy. The session's status callback turns WinINet progress codes into text shown in
 * an optional window. Download opens the URL, reads the body in chunks while showing the byte
 * count and rate, then records the status code and raw headers. On any failure it returns 0 and
 * leaves the buffer empty.
 */
#include "sitemap/web_grab.h"

#include <cstdarg>
#include <cstring>
#include <memory>

#include "framework/app/based_app.h"

namespace {

// Flags for https addresses; unlike the plain set, they carry no reload and no cache-write flags.
constexpr DWORD kSecureFlags =
    INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_TRANSFER_BINARY;
constexpr DWORD kPlainFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                              INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_TRANSFER_BINARY;
// Bytes asked of each Read; the work buffer is one byte larger.
constexpr UINT kChunk = 4095;

// Turns callback data into text. A length of zero means the text ends at its first NUL, and NULs
// counted at the end of a given length are dropped, so "host\0" with length 5 gives "host". Null
// data gives an empty string.
CString InformationText(LPVOID info, DWORD length) {
    if (!info)
        return CString();
    const char* text = static_cast<const char*>(info);
    std::size_t size = length ? length : std::strlen(text);
    while (size > 0 && text[size - 1] == '\0')
        --size;
    return CString(text, static_cast<int>(size));
}

}  // namespace

CWebGrabSession::CWebGrabSession(LPCTSTR pstrAgent) : CWebGrabSession(pstrAgent, nullptr) {}

CWebGrabSession::CWebGrabSession(LPCTSTR pstrAgent, CWnd* pStatusWnd)
    : CInternetSession(pstrAgent, 1, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0), m_pStatusWnd(pStatusWnd) {
    // MFC calls OnStatusCallback only once callbacks are enabled on the session.
    EnableStatusCallback(TRUE);
}

void CWebGrabSession::OnStatusCallback(DWORD_PTR, DWORD dwInternetStatus, LPVOID lpvStatusInformation,
                                       DWORD dwStatusInformationLength) {
    // Switches to the application's module state so the MFC calls in this handler use it.
    AFX_MANAGE_STATE(AfxGetAppModuleState());
    switch (dwInternetStatus) {
    case INTERNET_STATUS_RESOLVING_NAME:
        ShowStatus("Resolving name for %s",
                   static_cast<LPCTSTR>(InformationText(lpvStatusInformation, dwStatusInformationLength)));
        break;
    case INTERNET_STATUS_NAME_RESOLVED:
        ShowStatus("Resolved name for %s",
                   static_cast<LPCTSTR>(InformationText(lpvStatusInformation, dwStatusInformationLength)));
        break;
    case INTERNET_STATUS_CONNECTING_TO_SERVER: ShowStatus("Connecting to socket address "); break;
    case INTERNET_STATUS_CONNECTED_TO_SERVER: ShowStatus("Connected to socket address"); break;
    case INTERNET_STATUS_SENDING_REQUEST: ShowStatus("Sending request..."); break;
    case INTERNET_STATUS_REQUEST_SENT: ShowStatus("Request sent"); break;
    case INTERNET_STATUS_RECEIVING_RESPONSE:
    // These two codes show nothing and leave the last status text in place.
    case INTERNET_STATUS_HANDLE_CLOSING: return;
    case INTERNET_STATUS_RESPONSE_RECEIVED: ShowStatus("Response received"); break;
    case INTERNET_STATUS_CLOSING_CONNECTION: ShowStatus("Closing the connection to the server"); break;
    case INTERNET_STATUS_CONNECTION_CLOSED: ShowStatus("Connection to the server closed"); break;
    case INTERNET_STATUS_HANDLE_CREATED: ShowStatus(""); break;
    case INTERNET_STATUS_REQUEST_COMPLETE:
        // Eight bytes of data are read as two DWORDs, the result and the error, copied out so that
        // no unaligned read is made; data of any other size shows only the plain message.
        if (lpvStatusInformation && dwStatusInformationLength == 8) {
            DWORD words[2];
            std::memcpy(words, lpvStatusInformation, sizeof(words));
            ShowStatus("Request complete, dwResult = %8.8X, dwError = %8.8X", words[0], words[1]);
        } else {
            ShowStatus("Request complete");
        }
        break;
    default: ShowStatus("Unknown status: %d", static_cast<int>(dwInternetStatus)); break;
    }
}

void CWebGrabSession::ShowStatus(LPCTSTR pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    m_strStatus.FormatV(pszFormat, args);
    va_end(args);
    // The window is written only while it exists; RDW_UPDATENOW repaints it at once, so the text
    // appears even during the read loop in Download.
    if (m_pStatusWnd && m_pStatusWnd->GetSafeHwnd()) {
        m_pStatusWnd->SetWindowText(m_strStatus);
        m_pStatusWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

CWebGrab::CWebGrab() = default;

CWebGrab::~CWebGrab() {
    if (m_pSession) {
        m_pSession->Close();
        delete m_pSession;
    }
}

// Any earlier session is closed and replaced, so a new agent name, window, timeout and proxy take
// effect. A timeout of zero leaves WinINet's default, and the proxy is passed as "server:port".
bool CWebGrab::OpenSession(LPCTSTR szAgentName, CWnd* pStatusWnd) {
    if (m_pSession) {
        m_pSession->Close();
        delete m_pSession;
        m_pSession = nullptr;
    }
    m_pSession = new CWebGrabSession(szAgentName, pStatusWnd);
    if (m_timeOut != 0)
        m_pSession->SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &m_timeOut, sizeof(m_timeOut));
    if (m_bUseProxy) {
        CString proxy;
        proxy.Format("%s:%d", static_cast<LPCTSTR>(m_strProxyServer), m_nProxyPort);
        INTERNET_PROXY_INFO info{};
        info.dwAccessType = INTERNET_OPEN_TYPE_PROXY;
        info.lpszProxy = proxy;
        info.lpszProxyBypass = nullptr;
        m_pSession->SetOption(INTERNET_OPTION_PROXY, &info, sizeof(info));
    }
    return m_pSession != nullptr;
}

DWORD CWebGrab::Download(LPCTSTR szURL, CString& buffer, LPCTSTR szAgentName, CWnd* pStatusWnd) {
    m_rawHeaders.Empty();
    m_infoStatusCode = 0;
    buffer.Empty();
    if (!m_pSession && !OpenSession(szAgentName, pStatusWnd))
        return 0;
    // A window given here replaces the session's, even on a reused session; null keeps the old
    // one.
    if (pStatusWnd)
        m_pSession->m_pStatusWnd = pStatusWnd;

    CString url = szURL;
    bool secure = url.Find("https://") != -1;
    if (url.Find("http://") == -1 && !secure)
        url = "http://" + url;

    CHttpFile* pFile = nullptr;
    std::unique_ptr<char[]> work;
    try {
        pFile = static_cast<CHttpFile*>(m_pSession->OpenURL(url, 1, secure ? kSecureFlags : kPlainFlags));
        if (!pFile) {
            m_pSession->ClearStatusText();
            return 0;
        }
        COleDateTime start = CBasedApp::GetCurrentDateTime();
        // If the buffer cannot be allocated, the open file is closed and 0 returned.
        work.reset(new (std::nothrow) char[kChunk + 1]);
        if (!work) {
            pFile->Close();
            delete pFile;
            return 0;
        }
        // The announced length is room made once; without one the text grows by
        // doubling. Either way a large body costs a linear number of copies.
        ULONGLONG announced = pFile->GetLength();
        // A length of zero, or of 0x40000000 (1 GiB) and up, reserves nothing, which keeps the
        // cast to int in range.
        if (announced > 0 && announced < 0x40000000ULL)
            buffer.Preallocate(static_cast<int>(announced));
        DWORD total = 0;
        UINT nRead = 0;
        while ((nRead = pFile->Read(work.get(), kChunk)) > 0) {
            buffer.Append(work.get(), static_cast<int>(nRead));
            total += nRead;
            double seconds = (CBasedApp::GetCurrentDateTime() - start).GetTotalSeconds();
            // A first chunk read within zero elapsed seconds would divide by zero, so the rate
            // then holds the byte count. For example, 4095 bytes after 0.5 s shows 8.0 Kb/s.
            if (seconds > 0) {
                m_transferRate = static_cast<double>(total) / 1024.0 / seconds;
                m_pSession->ShowStatus("Read %d bytes (%0.1f Kb/s)", static_cast<int>(total), m_transferRate);
            } else {
                m_transferRate = static_cast<double>(total);
                m_pSession->ShowStatus("Read %d bytes", static_cast<int>(total));
            }
        }
        // The status code and headers are queried while the file handle is still open.
        pFile->QueryInfoStatusCode(m_infoStatusCode);
        pFile->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, m_rawHeaders);
        pFile->Close();
        delete pFile;
        m_pSession->ClearStatusText();
        return total;
    } catch (CInternetException* e) {
        TCHAR message[256] = {};
        e->GetErrorMessage(message, 255);
        m_strErrorMessage = message;
        m_pSession->ShowStatus("%s", message);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    if (pFile) {
        pFile->Close();
        delete pFile;
    }
    buffer.Empty();
    return 0;
}
