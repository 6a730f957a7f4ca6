// The exception the internet classes throw, carrying an internet error code.
#pragma once

#include "platform/core/exceptions.h"
#include "platform/net/wininet_defs.h"

class CInternetException : public CException {
    DECLARE_DYNAMIC(CInternetException)
public:
    explicit CInternetException(DWORD dwError);

    // The text of the error code, cut to fit the buffer; FALSE (empty buffer) when the
    // code has no text.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

// Throws a new CInternetException for the context; an error of 0 takes the calling
// thread's last error.
[[noreturn]] void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);

namespace corvale::net {

// The text of an internet error code (12001 and up), or null when it has none.
const char* InternetErrorText(DWORD error);

}  // namespace corvale::net
