/*
 * Routes structured exceptions to report handling and supplies version and operating-system texts.
 * InstallSeTranslator registers SeTranslator with the runtime. On a structured exception,
 * SeTranslator calls the hook stored by SetExceptionReportHook and then ends the process without
 * unwinding, or returns when no hook is set. CSeException carries an exception code and its
 * pointers and formats them for MFC's message and report calls. GetVersionText and
 * GetWindowsVersionName turn the executable's version resource and the system's version data into
 * display strings.
 */
#include "framework/exceptions/se_exception.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/app/message_boxes.h"

namespace {

// Null until SetExceptionReportHook is called; SeTranslator reads it on every structured
// exception.
ExceptionReportHook g_reportHook = nullptr;

constexpr DWORD kVersion9xPlatform = VER_PLATFORM_WIN32_WINDOWS;
constexpr DWORD kVersionNtPlatform = VER_PLATFORM_WIN32_NT;

}  // namespace

IMPLEMENT_DYNAMIC(CSeException, CException)

CSeException::CSeException(UINT code, EXCEPTION_POINTERS* pointers) : m_nSeCode(code), m_pSePointers(pointers) {}

// Copies the code and the pointer only, so both objects refer to the same exception pointers.
CSeException::CSeException(const CSeException& other)
    : CException(other.m_bAutoDelete), m_nSeCode(other.m_nSeCode), m_pSePointers(other.m_pSePointers) {}

// Null when either the pointers or the exception record are absent.
PVOID CSeException::GetExceptionAddress() const {
    return m_pSePointers && m_pSePointers->ExceptionRecord ? m_pSePointers->ExceptionRecord->ExceptionAddress : nullptr;
}

// For codes the platform cannot name, this returns false with a generic text; for known codes the
// text gives the name, the code and the address in hex.
bool CSeException::FormatMessage(CString& out) const {
    const char* name = corvale::shell::ExceptionName(m_nSeCode);
    if (!name) {
        out = "Unknown exception.";
        return false;
    }
    out.Format("Exception %s (0x%.8x) at address 0x%.8x.", name, m_nSeCode,
               static_cast<unsigned>(reinterpret_cast<UINT_PTR>(GetExceptionAddress())));
    return true;
}

BOOL CSeException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext)
        *pnHelpContext = 0;
    CString description;
    FormatMessage(description);
    // Copies only when the whole text and its terminator fit: a 40-character text needs nMaxError
    // of at least 41. Otherwise the buffer is emptied and FALSE is returned.
    if (static_cast<UINT>(description.GetLength()) < nMaxError) {
        lstrcpyn(lpszError, description, static_cast<int>(nMaxError));
        return TRUE;
    }
    if (nMaxError > 0)
        *lpszError = '\0';
    return FALSE;
}

// Both parameters are ignored. The text always goes to ErrorMessage, and IDOK is returned.
int CSeException::ReportError(UINT, UINT) {
    CString description;
    FormatMessage(description);
    ErrorMessage(description);
    return IDOK;
}

void SetExceptionReportHook(ExceptionReportHook hook) { g_reportHook = hook; }

// The code is unused; the hook receives only the pointers.
void SeTranslator(unsigned int code, EXCEPTION_POINTERS* pointers) {
    (void)code;
    if (!g_reportHook)
        return;  // the platform writes its own report and ends the process
    g_reportHook(pointers);
    // _Exit ends the process at once, without destructors or atexit handlers, so control never
    // returns to the faulting code.
    std::_Exit(EXIT_FAILURE);
}

// _set_se_translator applies only to the calling thread.
void InstallSeTranslator() {
    _set_se_translator(&SeTranslator);
}

// Path of the running executable; empty if the call fails.
CString GetModulePath() {
    char path[MAX_PATH] = {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    return path;
}

// Any failure to read the version resource or its fixed information returns "Application".
CString GetVersionText(bool numbersOnly) {
    CString module = GetModulePath();
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSize(module, &handle);
    if (size == 0)
        return "Application";
    std::vector<BYTE> block(size);
    if (!::GetFileVersionInfo(module, handle, size, block.data()))
        return "Application";

    CString name;
    WORD* translation = nullptr;
    UINT length = 0;
    // Only the first language and code-page pair is used; length >= 4 ensures that one pair of
    // WORDs is present. The name stays empty when ProductName is absent.
    if (::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation), &length) &&
        length >= 4) {
        CString key;
        // Each WORD is printed as four hex digits, so 0x0409 and 0x04b0 give "040904b0".
        key.Format("\\StringFileInfo\\%04x%04x\\ProductName", translation[0], translation[1]);
        LPSTR value = nullptr;
        if (::VerQueryValue(block.data(), key, reinterpret_cast<LPVOID*>(&value), &length) && value)
            name = value;
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    if (!::VerQueryValue(block.data(), "\\", reinterpret_cast<LPVOID*>(&fixed), &length) || !fixed)
        return "Application";
    const int major = HIWORD(fixed->dwFileVersionMS);
    const int minor = LOWORD(fixed->dwFileVersionMS);
    const int third = HIWORD(fixed->dwFileVersionLS);
    const int build = LOWORD(fixed->dwFileVersionLS);

    CString text;
    if (major == 0) {
        if (build == 0)
            text.Format("%s Beta %d.%d", static_cast<LPCTSTR>(name), minor, third);
        else
            text.Format("%s Beta %d.%d beta %d", static_cast<LPCTSTR>(name), minor, third, build);
        return text;
    }
    const int release = build / 100;
    const int beta = build % 100;
    if (beta == 0 && release == 0) {
        if (third == 0)
            numbersOnly ? text.Format("%d.%d", major, minor)
                        : text.Format("%s version %d.%d", static_cast<LPCTSTR>(name), major, minor);
        else
            numbersOnly ? text.Format("%d.%d.%d", major, minor, third)
                        : text.Format("%s version %d.%d.%d", static_cast<LPCTSTR>(name), major, minor, third);
    } else if (beta == 0) {
        const char letter = static_cast<char>('a' + release - 1);
        if (third == 0)
            text.Format("%s version %d.%d%c", static_cast<LPCTSTR>(name), major, minor, letter);
        else
            text.Format("%s version %d.%d.%d%c", static_cast<LPCTSTR>(name), major, minor, third, letter);
    } else if (numbersOnly) {
        text.Format("version %d.%d.%d.%d beta", major, minor, third, beta);
    } else if (third == 0) {
        text.Format("%s version %d.%d beta %d", static_cast<LPCTSTR>(name), major, minor, beta);
    } else {
        text.Format("%s version %d.%d.%d beta %d", static_cast<LPCTSTR>(name), major, minor, third, beta);
    }
    return text;
}

// Returns false only for a null or empty buffer, or when both GetVersionEx calls fail. Longer text
// is cut to size-1 characters by lstrcpyn.
bool GetWindowsVersionName(char* buffer, size_t size) {
    if (!buffer || size == 0)
        return false;
    OSVERSIONINFOEX info{};
    info.dwOSVersionInfoSize = kOsVersionInfoExSize;
    // The extended structure is tried first. A system that rejects its size is asked again with
    // the basic one, and extended records which structure was filled.
    bool extended = ::GetVersionEx(&info) != FALSE;
    if (!extended) {
        info.dwOSVersionInfoSize = kOsVersionInfoSize;
        if (!::GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&info)))
            return false;
    }
    CString text;
    // The second character of the service-pack string tells 95 and 98 releases apart.
    const char service = info.szCSDVersion[0] ? info.szCSDVersion[1] : '\0';
    bool written = false;
    if (info.dwPlatformId == kVersion9xPlatform && info.dwMajorVersion == 4) {
        if (info.dwMinorVersion == 0) {
            text = "Microsoft Windows 95 ";
            if (service == 'C' || service == 'B')
                text += "OSR2 ";
            written = true;
        } else if (info.dwMinorVersion == 10) {
            text = "Microsoft Windows 98 ";
            if (service == 'A')
                text += "SE ";
            written = true;
        } else if (info.dwMinorVersion == 90) {
            text = "Microsoft Windows Millennium Edition ";
            written = true;
        }
    } else if (info.dwPlatformId == kVersionNtPlatform) {
        // NT-family systems always get text, even when no product name matched; the service-pack
        // string and build number are appended.
        written = true;
        if (info.dwMajorVersion < 5)
            text = "Microsoft Windows NT ";
        else if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
            text = "Microsoft Windows 2000 ";
        if (extended) {
            if (info.wProductType == VER_NT_WORKSTATION) {
                if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
                    text = "Microsoft Windows XP ";
                // Workstations get Home or Professional from the suite mask.
                text += (info.wSuiteMask & VER_SUITE_PERSONAL) ? "Home Edition " : "Professional ";
            } else if (info.wProductType == VER_NT_SERVER) {
                if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
                    text = "Microsoft Windows .NET ";
                if (info.wSuiteMask & VER_SUITE_DATACENTER)
                    text += "DataCenter Server ";
                else if ((info.wSuiteMask & VER_SUITE_ENTERPRISE) && info.dwMajorVersion == 4)
                    text += "Advanced Server ";
                else if (info.wSuiteMask & VER_SUITE_ENTERPRISE)
                    text += "Enterprise Server ";
                else if (info.wSuiteMask == VER_SUITE_BLADE)
                    text += "Web Server ";
                else
                    text += "Server ";
            }
        } else {
            // Without extended data the product type comes from the registry. If the key or value
            // is missing, the buffer stays empty and nothing is added.
            HKEY key = nullptr;
            char productType[80] = {};
            DWORD length = sizeof productType;
            if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                               KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
                ::RegQueryValueEx(key, "ProductType", nullptr, nullptr, reinterpret_cast<LPBYTE>(productType), &length);
                ::RegCloseKey(key);
            }
            // Forces a terminator in case the stored value filled the buffer.
            productType[sizeof productType - 1] = '\0';
            if (lstrcmpi(productType, "WINNT") == 0)
                text += "Professional ";
            else if (lstrcmpi(productType, "LANMANNT") == 0)
                text += "Server ";
            else if (lstrcmpi(productType, "SERVERNT") == 0)
                text += "Advanced Server ";
        }
        // Versions below 5 repeat major.minor. Both forms keep only the low word of the build
        // number.
        CString tail;
        if (info.dwMajorVersion < 5)
            tail.Format("version %d.%d %s (Build %d)", static_cast<int>(info.dwMajorVersion),
                        static_cast<int>(info.dwMinorVersion), info.szCSDVersion,
                        static_cast<int>(info.dwBuildNumber & 0xFFFF));
        else
            tail.Format("%s (Build %d)", info.szCSDVersion, static_cast<int>(info.dwBuildNumber & 0xFFFF));
        text += tail;
    }
    // Other platforms, and 9x versions not listed above, get only numbers: 4.20 with build 1234
    // gives "4.20 build 1234".
    if (!written)
        text.Format("%d.%d build %d", static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
                    static_cast<int>(info.dwBuildNumber & 0xFFFF));
    lstrcpyn(buffer, text, static_cast<int>(size));
    return true;
}
