// The exception that COM wrapper code throws for a failed HRESULT: _com_error, thrown
// by _com_issue_error. It carries the result, the error object that described it (if
// any), and the system's text for it.
#pragma once

#include <string>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

// {1CF2B120-547D-101B-8E65-08002B2BD119}
extern const IID IID_IErrorInfo;

// What an object tells about its last failure.
interface IErrorInfo : public IUnknown {
    STDMETHOD(GetGUID)(GUID* pGUID) PURE;
    STDMETHOD(GetSource)(BSTR* pBstrSource) PURE;
    STDMETHOD(GetDescription)(BSTR* pBstrDescription) PURE;
    STDMETHOD(GetHelpFile)(BSTR* pBstrHelpFile) PURE;
    STDMETHOD(GetHelpContext)(DWORD* pdwHelpContext) PURE;

protected:
    ~IErrorInfo() = default;
};

#ifndef MAKE_HRESULT
#define MAKE_HRESULT(sev, fac, code) \
    ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))
#endif
#ifndef SEVERITY_ERROR
#define SEVERITY_ERROR 1
#endif
#ifndef FACILITY_ITF
#define FACILITY_ITF 4
#endif

// The results that stand for the 16-bit error codes of automation ("IDispatch error #n").
#define WCODE_HRESULT_FIRST MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x200)
#define WCODE_HRESULT_LAST (MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF + 1, 0) - 1)

class _com_error {
public:
    // Takes the error object over, or adds a reference to it when fAddRef is set.
    _com_error(HRESULT hr, IErrorInfo* perrinfo = nullptr, bool fAddRef = false) noexcept;
    _com_error(const _com_error& that) noexcept;
    virtual ~_com_error();
    _com_error& operator=(const _com_error& that) noexcept;

    HRESULT Error() const noexcept { return m_hresult; }
    // The automation error code the result stands for, or 0.
    WORD WCode() const noexcept { return HRESULTToWCode(m_hresult); }
    // The error object with a reference added (the caller releases it), or NULL.
    IErrorInfo* ErrorInfo() const noexcept;
    // The system's text for the result without its line end; "IDispatch error #<n>"
    // for an automation code and "Unknown error 0x<hex>" for a result without text.
    const char* ErrorMessage() const noexcept;

    static HRESULT WCodeToHRESULT(WORD wCode) noexcept;
    static WORD HRESULTToWCode(HRESULT hr) noexcept;

private:
    HRESULT m_hresult;
    IErrorInfo* m_perrinfo;
    mutable std::string m_message;
};

// Throws _com_error for the result.
[[noreturn]] void _com_issue_error(HRESULT hr);
// Throws _com_error for the result; no object of this platform keeps error information
// for the interface to add.
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid);
