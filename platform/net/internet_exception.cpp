/*
 * Turns internet error codes into the texts and exceptions the internet classes report.
 * InternetErrorText looks a code up in a fixed table of texts. CInternetException::GetErrorMessage
 * asks that table first, falls back to the system's message text, then trims the result and cuts
 * it to the caller's buffer. AfxThrowInternetException creates the exception with new and throws
 * the pointer, so the code that catches it receives the object and must delete it.
 */
#include "platform/net/internet_exception.h"

#include <cstring>

#include "platform/core/win_error.h"

IMPLEMENT_DYNAMIC(CInternetException, CException)

namespace corvale::net {
namespace {

struct ErrorText {
    DWORD code;
    const char* text;
};

// Searched front to back by InternetErrorText, so a code listed twice would give its first text. A
// code that is not listed has no text here, and GetErrorMessage then falls back to the system's
// message.
constexpr ErrorText kErrorTexts[] = {
    {ERROR_INTERNET_OUT_OF_HANDLES, "No more handles could be generated at this time."},
    {ERROR_INTERNET_TIMEOUT, "The operation timed out."},
    {ERROR_INTERNET_EXTENDED_ERROR, "An extended error was returned from the server."},
    {ERROR_INTERNET_INTERNAL_ERROR, "An internal error occurred."},
    {ERROR_INTERNET_INVALID_URL, "The URL is invalid."},
    {ERROR_INTERNET_UNRECOGNIZED_SCHEME, "The URL does not use a recognized protocol."},
    {ERROR_INTERNET_NAME_NOT_RESOLVED, "The server name or address could not be resolved."},
    {ERROR_INTERNET_PROTOCOL_NOT_FOUND, "A protocol with the required capabilities was not found."},
    {ERROR_INTERNET_INVALID_OPTION, "The option is invalid."},
    {ERROR_INTERNET_BAD_OPTION_LENGTH, "The length is incorrect for the option type."},
    {ERROR_INTERNET_OPTION_NOT_SETTABLE, "The option value cannot be set."},
    {ERROR_INTERNET_SHUTDOWN, "Internet client support is being shut down."},
    {ERROR_INTERNET_INVALID_OPERATION, "The requested operation is invalid."},
    {ERROR_INTERNET_OPERATION_CANCELLED, "The operation was cancelled."},
    {ERROR_INTERNET_INCORRECT_HANDLE_TYPE, "The handle is of the wrong type for this operation."},
    {ERROR_INTERNET_INCORRECT_HANDLE_STATE, "The handle is not in the right state for this operation."},
    {ERROR_INTERNET_CANNOT_CONNECT, "A connection with the server could not be established."},
    {ERROR_INTERNET_CONNECTION_ABORTED, "The connection with the server was ended abnormally."},
    {ERROR_INTERNET_CONNECTION_RESET, "The connection with the server was reset."},
    {ERROR_INTERNET_SEC_CERT_DATE_INVALID, "The date in the certificate is invalid or has expired."},
    {ERROR_INTERNET_SEC_CERT_CN_INVALID, "The host name in the certificate does not match the server."},
    {ERROR_INTERNET_INVALID_CA, "The certificate authority is invalid or not trusted."},
    {ERROR_HTTP_HEADER_NOT_FOUND, "The requested header was not found."},
    {ERROR_HTTP_DOWNLEVEL_SERVER, "The server did not answer in HTTP/1.x: its answer had no status line or headers."},
    {ERROR_HTTP_INVALID_SERVER_RESPONSE, "The server returned an invalid or unrecognized response."},
    {ERROR_HTTP_INVALID_QUERY_REQUEST, "The request for HTTP header information is invalid."},
    {ERROR_HTTP_REDIRECT_FAILED, "The HTTP redirect request failed."},
    {ERROR_INTERNET_SECURITY_CHANNEL_ERROR, "An error occurred in the secure channel."},
    {ERROR_INTERNET_SEC_INVALID_CERT, "The certificate is invalid."},
    {ERROR_INTERNET_SEC_CERT_REVOKED, "The certificate has been revoked."},
    {ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR, "The page redirects from HTTP to HTTPS, which is not allowed here."},
    {ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR, "The page redirects from HTTPS to HTTP, which is not allowed here."},
    {ERROR_NOT_ENOUGH_MEMORY, "There is not enough memory to complete the operation."},
};

}  // namespace

// Linear search over the table; null for any code that has no entry, including 0.
const char* InternetErrorText(DWORD error) {
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == error) return entry.text;
    return nullptr;
}

}  // namespace corvale::net

CInternetException::CInternetException(DWORD dwError) : m_dwError(dwError), m_dwContext(0) {}

BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    // The help context is always 0, because no error has help attached here.
    if (pnHelpContext != nullptr) *pnHelpContext = 0;
    // A null buffer or a size of 0 leaves nothing to write into, not even the terminating NUL.
    if (lpszError == nullptr || nMaxError == 0) return FALSE;
    // Emptied first, so the buffer holds an empty string whenever no text is found and FALSE is
    // returned.
    lpszError[0] = '\0';
    const char* text = corvale::net::InternetErrorText(m_dwError);
    if (text == nullptr) text = corvale::SystemMessageText(m_dwError);
    if (text == nullptr) return FALSE;
    std::size_t length = std::strlen(text);
    // The system's texts end in CR LF; a message for a box or a log line does not.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) --length;
    // Keeps one slot for the NUL. For example, nMaxError 10 and "The operation timed out." (24
    // characters) give "The opera", which is 9 characters and then the NUL.
    length = std::min<std::size_t>(length, nMaxError - 1);
    std::memcpy(lpszError, text, length);
    lpszError[length] = '\0';
    return TRUE;
}

void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError) {
    // A dwError of 0 means "take the thread's last error", so callers can throw right after a
    // failed system call without passing the code on.
    auto* exception = new CInternetException(dwError != 0 ? dwError : GetLastError());
    exception->m_dwContext = dwContext;
    throw exception;
}
