// Downloads one URL into a text buffer, reporting each step of the transfer as a
// status text (shown in a window when one is given) and measuring the rate.
#pragma once

#include <afxinet.h>
#include <afxwin.h>

// The internet session of the grabber: it turns the session's status callbacks into
// readable texts.
class CWebGrabSession : public CInternetSession {
public:
    explicit CWebGrabSession(LPCTSTR pstrAgent);
    CWebGrabSession(LPCTSTR pstrAgent, CWnd* pStatusWnd);

    void OnStatusCallback(DWORD_PTR dwContext, DWORD dwInternetStatus, LPVOID lpvStatusInformation,
                          DWORD dwStatusInformationLength) override;
    // Formats a status text (printf rules, any length), keeps it and shows it.
    void ShowStatus(LPCTSTR pszFormat, ...);
    CString GetStatusText() const { return m_strStatus; }
    void ClearStatusText() { m_strStatus.Empty(); }
    BOOL SetDwordOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0) { return SetOption(dwOption, dwValue, dwFlags); }

    CWnd* m_pStatusWnd;

protected:
    CString m_strStatus;
};

class CWebGrab : public CObject {
public:
    CWebGrab();
    ~CWebGrab() override;

    bool OpenSession(LPCTSTR szAgentName = nullptr, CWnd* pStatusWnd = nullptr);
    // The number of bytes read into buffer (0 on any failure).
    DWORD Download(LPCTSTR szURL, CString& buffer, LPCTSTR szAgentName = nullptr, CWnd* pStatusWnd = nullptr);
    CString GetStatusText() const { return m_pSession ? m_pSession->GetStatusText() : CString(); }

    void SetTimeOut(DWORD dwTimeOut) { m_timeOut = dwTimeOut; }
    void SetProxy(LPCTSTR server, int port, bool use = true) {
        m_strProxyServer = server;
        m_nProxyPort = port;
        m_bUseProxy = use;
    }
    double GetRate() const { return m_transferRate; }
    DWORD GetStatusCode() const { return m_infoStatusCode; }
    const CString& GetErrorMessage() const { return m_strErrorMessage; }
    const CString& GetRawHeaders() const { return m_rawHeaders; }

private:
    CWebGrabSession* m_pSession = nullptr;
    DWORD m_timeOut = 0;
    double m_transferRate = 0;
    bool m_bUseProxy = false;
    int m_nProxyPort = 0;
    DWORD m_infoStatusCode = 0;
    CString m_strErrorMessage;
    CString m_strProxyServer;
    CString m_rawHeaders;
};
