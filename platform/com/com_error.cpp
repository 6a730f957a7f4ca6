/*
 * Implements _com_error, which holds a result and a counted reference to an error object. The
 * constructors, copy and assignment keep that reference balanced. ErrorMessage builds its text
 * once and caches it in the mutable member. The static conversions map automation codes to and
 * from the results WCODE_HRESULT_FIRST through WCODE_HRESULT_LAST.
 */
#include "platform/com/com_error.h"

#include <cstdio>

#include "platform/core/win_error.h"

const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

_com_error::_com_error(HRESULT hr, IErrorInfo* perrinfo, bool fAddRef) noexcept : m_hresult(hr), m_perrinfo(perrinfo) {
    if (m_perrinfo && fAddRef) m_perrinfo->AddRef();
}

_com_error::_com_error(const _com_error& that) noexcept : m_hresult(that.m_hresult), m_perrinfo(that.m_perrinfo) {
    if (m_perrinfo) m_perrinfo->AddRef();
}

_com_error::~_com_error() {
    if (m_perrinfo) m_perrinfo->Release();
}

_com_error& _com_error::operator=(const _com_error& that) noexcept {
    if (this != &that) {
        // The new object is referenced before the old one is released. If both errors share one
        // error object, its count therefore never drops to zero in between. The cached text is
        // cleared because it described the old result.
        if (that.m_perrinfo) that.m_perrinfo->AddRef();
        if (m_perrinfo) m_perrinfo->Release();
        m_hresult = that.m_hresult;
        m_perrinfo = that.m_perrinfo;
        m_message.clear();
    }
    return *this;
}

IErrorInfo* _com_error::ErrorInfo() const noexcept {
    if (m_perrinfo) m_perrinfo->AddRef();
    return m_perrinfo;
}

const char* _com_error::ErrorMessage() const noexcept {
    // The text is built on the first call and kept. Later calls return the same buffer until an
    // assignment clears it.
    if (m_message.empty()) {
        if (const char* text = corvale::SystemMessageText(static_cast<DWORD>(m_hresult))) {
            m_message = text;
            while (!m_message.empty() && (m_message.back() == '\n' || m_message.back() == '\r'))
                m_message.pop_back();
        }
        if (m_message.empty()) {
            char text[64];
            if (WORD code = WCode())
                std::snprintf(text, sizeof text, "IDispatch error #%d", static_cast<int>(code));
            else
                std::snprintf(text, sizeof text, "Unknown error 0x%0lX", static_cast<unsigned long>(static_cast<DWORD>(m_hresult)));
            m_message = text;
        }
    }
    return m_message.c_str();
}

HRESULT _com_error::WCodeToHRESULT(WORD wCode) noexcept {
    // FIRST is 0x80040200 and LAST is 0x8004FFFF, so code 0x10 gives 0x80040210. From 0xFE00 up,
    // the sum would pass LAST, so the result is clamped to LAST.
    return wCode >= 0xFE00 ? static_cast<HRESULT>(WCODE_HRESULT_LAST)
                           : static_cast<HRESULT>(WCODE_HRESULT_FIRST + wCode);
}

WORD _com_error::HRESULTToWCode(HRESULT hr) noexcept {
    // This is the inverse of WCodeToHRESULT: 0x80040210 gives 0x10, and any result outside the
    // range gives 0.
    return (hr >= static_cast<HRESULT>(WCODE_HRESULT_FIRST) && hr <= static_cast<HRESULT>(WCODE_HRESULT_LAST))
               ? static_cast<WORD>(hr - static_cast<HRESULT>(WCODE_HRESULT_FIRST))
               : 0;
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

// punk and riid are not consulted; the thrown error carries only the result.
void _com_issue_errorex(HRESULT hr, IUnknown*, REFIID) { throw _com_error(hr); }
