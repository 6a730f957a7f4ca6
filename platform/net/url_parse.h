// Splitting a URL into its service, server, object (path and query) and port.
#pragma once

#include <string>

#include "platform/core/cstring.h"
#include "platform/net/wininet_defs.h"

// Parses an absolute URL. The object is the path with its query and fragment ("/" when
// the URL has no path); the port is the scheme's default when the URL names none.
// FALSE (service AFX_INET_SERVICE_UNK) for an empty URL, a URL without a known scheme,
// or one whose server or port does not parse.
BOOL AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject, INTERNET_PORT& nPort);

// The same, also giving the user name and password; dwFlags takes ICU_DECODE (undo
// percent escapes), ICU_NO_ENCODE (keep unsafe characters as they are) and
// ICU_BROWSER_MODE (leave the query and fragment alone).
BOOL AfxParseURLEx(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject, INTERNET_PORT& nPort,
                   CString& strUsername, CString& strPassword, DWORD dwFlags = 0);

namespace corvale::net {

struct ParsedUrl {
    DWORD service = AFX_INET_SERVICE_UNK;
    std::string scheme;  // lower case
    std::string server;
    std::string object;
    INTERNET_PORT port = 0;
    std::string userName;
    std::string password;
};

// The parser behind AfxParseURLEx.
bool ParseUrl(const std::string& url, DWORD flags, ParsedUrl& parsed);

// Escapes the characters that may not stand in a request line (spaces, controls,
// quotes, angle brackets, bytes above 127) as %XX.
std::string EscapeUnsafe(const std::string& text);

}  // namespace corvale::net
