// The internet session, its HTTP connections and their request files.
#pragma once

#include <memory>
#include <string>

#include "platform/core/cstring.h"
#include "platform/core/file.h"
#include "platform/core/object.h"
#include "platform/net/http_transfer.h"
#include "platform/net/internet_exception.h"
#include "platform/net/wininet_defs.h"

class CInternetConnection;
class CHttpConnection;
class CInternetFile;
class CHttpFile;

// One user of the internet: its agent name, proxy and time-outs, and the status
// callback. Its connections and files must be closed before it goes.
class CInternetSession : public CObject {
    DECLARE_DYNAMIC(CInternetSession)
public:
    explicit CInternetSession(LPCTSTR pstrAgent = nullptr, DWORD_PTR dwContext = 1,
                              DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR pstrProxyName = nullptr,
                              LPCTSTR pstrProxyBypass = nullptr, DWORD dwFlags = 0);
    ~CInternetSession() override;

    virtual void Close();

    // Time-outs (INTERNET_OPTION_CONNECT_TIMEOUT, _RECEIVE_TIMEOUT, _DATA_RECEIVE_TIMEOUT,
    // _SEND_TIMEOUT, _DATA_SEND_TIMEOUT, and this platform's _TOTAL_TIMEOUT for a whole
    // transfer, default two minutes; in milliseconds), this platform's
    // INTERNET_OPTION_WAITING_NOTICES (0 or 1), INTERNET_OPTION_PROXY with an
    // INTERNET_PROXY_INFO, INTERNET_OPTION_USER_AGENT with a text. Other options fail
    // with ERROR_INTERNET_INVALID_OPTION.
    BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
    BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;

    // Opens an http or https URL and sends the GET at once; throws CInternetException
    // when the exchange fails. The file is a CHttpFile; the caller deletes it.
    CStdioFile* OpenURL(LPCTSTR pstrURL, DWORD_PTR dwContext = 1, DWORD dwFlags = INTERNET_FLAG_TRANSFER_ASCII,
                           LPCTSTR pstrHeaders = nullptr, DWORD dwHeadersLength = 0);

    // A connection to a server; nothing goes over the network until a request is sent.
    CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);
    CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags,
                                       INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr);

    BOOL EnableStatusCallback(BOOL bEnable = TRUE);
    // Called on the requesting thread for each step of an exchange while the callback
    // is enabled. Does nothing here.
    virtual void OnStatusCallback(DWORD_PTR dwContext, DWORD dwInternetStatus, LPVOID lpvStatusInformation,
                                  DWORD dwStatusInformationLength);

    DWORD_PTR GetContext() const { return m_dwContext; }
    operator HINTERNET() const { return m_hSession; }

    // What a request of this session takes from it.
    corvale::net::TransferSettings MakeTransferSettings() const;
    corvale::net::StatusObserver MakeStatusObserver(DWORD_PTR dwContext);

protected:
    CString m_strAgent;
    DWORD_PTR m_dwContext;
    DWORD m_dwAccessType;
    CString m_strProxy;
    CString m_strProxyBypass;
    DWORD m_dwConnectTimeout;
    DWORD m_dwReceiveTimeout;
    DWORD m_dwSendTimeout;
    DWORD m_dwTotalTimeout;
    DWORD m_dwWaitingNotices = 0;
    BOOL m_bCallbackEnabled;
    HINTERNET m_hSession;
};

// A server and port within a session.
class CInternetConnection : public CObject {
    DECLARE_DYNAMIC(CInternetConnection)
public:
    CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer,
                        INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER, DWORD_PTR dwContext = 1);
    ~CInternetConnection() override;

    virtual void Close();
    CInternetSession* GetSession() const { return m_pSession; }
    CString GetServerName() const { return m_strServerName; }
    DWORD_PTR GetContext() const { return m_dwContext; }
    operator HINTERNET() const { return m_hConnection; }

protected:
    CInternetSession* m_pSession;
    CString m_strServerName;
    INTERNET_PORT m_nPort;
    DWORD_PTR m_dwContext;
    HINTERNET m_hConnection;
};

class CHttpConnection : public CInternetConnection {
    DECLARE_DYNAMIC(CHttpConnection)
public:
    CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                    LPCTSTR pstrUserName = nullptr, LPCTSTR pstrPassword = nullptr, DWORD_PTR dwContext = 1,
                    DWORD dwFlags = 0);

    // A request for the object, sent later by SendRequest. INTERNET_FLAG_SECURE asks for
    // https; INTERNET_FLAG_NO_AUTO_REDIRECT leaves redirects to the caller. The caller
    // deletes the file.
    CHttpFile* OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr,
                           DWORD_PTR dwContext = 1, LPCTSTR* ppstrAcceptTypes = nullptr, LPCTSTR pstrVersion = nullptr,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
    CHttpFile* OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = nullptr, DWORD_PTR dwContext = 1,
                           LPCTSTR* ppstrAcceptTypes = nullptr, LPCTSTR pstrVersion = nullptr,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

protected:
    DWORD m_dwFlags;
    CString m_strUserName;
    CString m_strPassword;
};

// A body being read from the network, as a file that reads forward only.
class CInternetFile : public CStdioFile {
    DECLARE_DYNAMIC(CInternetFile)
public:
    ~CInternetFile() override;

    // Fills the buffer with up to nCount bytes, fewer only at the end of the body; 0 at
    // the end. Throws CInternetException when the exchange fails.
    UINT Read(void* lpBuf, UINT nCount) override;
    // A line without its LF or CR LF; FALSE at the end of the body.
    BOOL ReadString(CString& rString) override;
    // A line with its LF, as much as fits in nMax - 1 bytes; NULL at the end.
    LPTSTR ReadString(LPTSTR pstr, UINT nMax) override;
    void Close() override;
    void Abort() override;
    void Flush() override;
    // The bytes read so far.
    ULONGLONG GetPosition() const override;
    // The body's length as the server announced it, or 0 when it did not.
    ULONGLONG GetLength() const override;
    // A response cannot be written, moved in or cut: these throw CInternetException
    // (ERROR_INTERNET_INVALID_OPERATION).
    void Write(const void* lpBuf, UINT nCount) override;
    void WriteString(LPCTSTR lpsz) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    void SetLength(ULONGLONG dwNewLen) override;

    DWORD_PTR GetContext() const { return m_dwContext; }
    virtual CString GetFileURL() const;
    operator HINTERNET() const { return m_hRequest; }

protected:
    CInternetFile(CInternetSession* pSession, CString strUrl, CString strVerb, DWORD_PTR dwContext, DWORD dwFlags,
                  CString strReferrer);

    // Builds the transfer; called before a request is sent.
    void PrepareTransfer(const std::string& extraHeaders);
    // Reads one byte; false at the end of the body.
    bool ReadByte(char& byte);

    CInternetSession* m_pSession;
    CString m_strUrl;
    CString m_strVerb;
    CString m_strReferrer;
    DWORD_PTR m_dwContext;
    DWORD m_dwFlags;
    HINTERNET m_hRequest;
    ULONGLONG m_nBytesRead = 0;
    std::unique_ptr<corvale::net::HttpTransfer> m_transfer;
};

class CHttpFile : public CInternetFile {
    DECLARE_DYNAMIC(CHttpFile)
public:
    CHttpFile(CInternetSession* pSession, LPCTSTR pstrUrl, LPCTSTR pstrVerb, DWORD_PTR dwContext, DWORD dwFlags,
              LPCTSTR pstrReferrer, LPCTSTR pstrObject);

    // Headers ("Name: value" lines) sent with the request.
    BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int dwHeadersLen = -1);

    // Sends the request and waits for the response's headers (redirects followed).
    // Throws CInternetException when the exchange fails; TRUE otherwise, whatever the status.
    BOOL SendRequest(LPCTSTR pstrHeaders = nullptr, DWORD dwHeadersLen = 0, LPVOID lpOptional = nullptr,
                     DWORD dwOptionalLen = 0);
    BOOL SendRequest(CString& strHeaders, LPVOID lpOptional = nullptr, DWORD dwOptionalLen = 0);

    // Response headers: HTTP_QUERY_STATUS_CODE, _STATUS_TEXT, _VERSION, _RAW_HEADERS
    // (NUL-separated), _RAW_HEADERS_CRLF, _CUSTOM (the name in the buffer) and the named
    // headers, with HTTP_QUERY_FLAG_NUMBER for a number. lpdwBufferLength gets the
    // length without the NUL, or the bytes needed (ERROR_INSUFFICIENT_BUFFER).
    BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex = nullptr) const;
    BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex = nullptr) const;
    BOOL QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex = nullptr) const;
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

    CString GetVerb() const { return m_strVerb; }
    CString GetObject() const { return m_strObject; }
    CString GetFileURL() const override;

protected:
    // The value of a response header, or false with the last error set.
    bool HeaderValue(DWORD dwInfoLevel, const std::string& customName, DWORD index, std::string& value) const;

    CString m_strObject;
    std::string m_requestHeaders;
};
