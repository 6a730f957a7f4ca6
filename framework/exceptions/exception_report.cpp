/*
 * Builds and handles the exception report. At start-up InstallExceptionReport checks for the
 * debugging-help library, composes the report's identity (name, version text, system preamble,
 * temporary folder) and passes it to the platform's crash report, then registers HandleException
 * as the hook the structured-exception translator calls. On a fault, HandleException only asks the
 * platform to write the report file. At a later start, OfferNewExceptionReports lists the report
 * files of the temporary folder, offers each one newer than the name stored in the application
 * profile, and either mails it through CMailMsg or deletes it. The processor, memory and
 * operating-system texts are assembled from system calls and registry values.
 */
#include "framework/exceptions/exception_report.h"

#include <algorithm>
#include <vector>

#include "framework/app/message_boxes.h"
#include "framework/exceptions/mail_msg.h"
#include "framework/exceptions/se_exception.h"
#include "platform/core/file_api.h"
#include "platform/core/module_api.h"
#include "platform/core/program_paths.h"
#include "platform/core/win_error.h"
#include "platform/registry/registry_api.h"
#include "platform/shell/crash_report.h"
#include "platform/shell/system_info.h"

namespace {

// SetExceptionReportAddresses overwrites this. The question, the saved message and the mail read
// it when they are built, so a change applies to reports offered afterwards.
CString g_supportAddress = "support@brackwen.example";
CString g_downloadPage = "https://brackwen.example/corvale/";

// Whether the debugging-help library was there at start-up: without it no report.
bool g_reportAvailable = false;

// The newest report already offered, remembered so that each is offered once.
constexpr const char* kReportSection = "ExceptionReport";
// Section and key under which the application profile stores the file name of the newest report
// already offered.
constexpr const char* kLastOfferedKey = "LastOffered";

// The architectures the report names (the system headers carry Intel and AMD64 only).
constexpr WORD kArchitectureIntel = 0;
constexpr WORD kArchitectureMips = 1;
constexpr WORD kArchitectureAlpha = 2;
constexpr WORD kArchitecturePowerPc = 3;
constexpr WORD kArchitectureUnknown = 0xFFFF;

// GetTempPath's result ends in a backslash, so callers append file names directly. On failure the
// zeroed buffer gives an empty string.
CString TempFolder() {
    char folder[MAX_PATH] = {};
    ::GetTempPath(MAX_PATH, folder);
    return folder;
}

// Only the four named architectures and kArchitectureUnknown get fixed texts; any other value is
// printed as its number.
CString ArchitectureText(WORD architecture) {
    CString text;
    switch (architecture) {
    case kArchitectureIntel: return "Architecture: Intel, ";
    case kArchitectureMips: return "Architecture: MIPS, ";
    case kArchitectureAlpha: return "Architecture: Alpha, ";
    case kArchitecturePowerPc: return "Architecture: PowerPC, ";
    case kArchitectureUnknown: return "Architecture: Unknown, ";
    // Any other value, for example 9, gives "Architecture: Unknown 9, ".
    default: text.Format("Architecture: Unknown %u, ", architecture); return text;
    }
}

bool HasMmx() {
    using FeatureProc = BOOL (*)(DWORD);
    HMODULE kernel = ::GetModuleHandle("kernel32.dll");
    if (!kernel)
        return false;
    auto present = reinterpret_cast<FeatureProc>(::GetProcAddress(kernel, "IsProcessorFeaturePresentA"));
    return present && present(PF_MMX_INSTRUCTIONS_AVAILABLE);
}

// Level texts exist only for known architecture and level pairs. Intel level 6 gives "Level:
// Pentium II/Pro, ", while MIPS level 3 falls through to "Level: Unknown 3, ".
CString LevelText(WORD architecture, WORD level) {
    CString text;
    switch (architecture) {
    case kArchitectureIntel:
        switch (level) {
        case 3: return "Level: 80386, ";
        case 4: return "Level: 80486, ";
        case 5: return HasMmx() ? "Level: Pentium,  MMX" : "Level: Pentium, ";
        case 6: return "Level: Pentium II/Pro, ";
        default: break;
        }
        break;
    case kArchitectureMips:
        if (level == 4)
            return "Level: R4000, ";
        break;
    // Alpha levels are printed as the number itself.
    case kArchitectureAlpha: text.Format("Level: %u, ", level); return text;
    case kArchitecturePowerPc:
        switch (level) {
        case 1: return "Level: 601, ";
        case 3: return "Level: 603, ";
        case 4: return "Level: 604, ";
        case 6: return "Level: 603+, ";
        case 9: return "Level: 604+, ";
        case 20: return "Level: 620, ";
        default: break;
        }
        break;
    default: break;
    }
    text.Format("Level: Unknown %u, ", level);
    return text;
}

// The revision is split into its hundreds and the rest. Revision 1203 gives 12 and 3, so a
// Pentium-class Intel prints "Stepping: 12-3" and a PowerPC prints "Stepping: 12.3".
CString SteppingText(WORD architecture, WORD level, WORD revision) {
    const unsigned r1 = revision / 100, r2 = revision % 100;
    CString text;
    switch (architecture) {
    case kArchitectureIntel:
        if (level == 3 || level == 4)
            text.Format("Stepping: %c%u", static_cast<char>(r1), r2);
        else
            text.Format("Stepping: %u-%u", r1, r2);
        break;
    // MIPS prints the whole revision after a fixed "00".
    case kArchitectureMips: text.Format("Stepping: 00%u", static_cast<unsigned>(revision)); break;
    case kArchitectureAlpha: text.Format("Stepping: %c%u", static_cast<char>(r1), r2); break;
    case kArchitecturePowerPc: text.Format("Stepping: %u.%u", r1, r2); break;
    default: text.Format("Stepping: %u-%u", r1, r2); break;
    }
    return text;
}

// The reports of the temporary folder, oldest first (their names carry date and time).
std::vector<CString> ReportNames() {
    std::vector<CString> names;
    WIN32_FIND_DATA found{};
    // Matches "<app name>-*.err" in the temporary folder. When nothing matches, or the folder is
    // missing, the list comes back empty.
    HANDLE search = ::FindFirstFile(TempFolder() + kExceptionReportAppName + "-*.err", &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Directories that happen to match the pattern are skipped.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.emplace_back(found.cFileName);
    } while (::FindNextFile(search, &found));
    ::FindClose(search);
    // Case-sensitive compare. OfferNewExceptionReports uses this same order to tell new names from
    // names already offered.
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return names;
}

// The path goes into the text so the user can find the file; the program name fills two places.
CString ReportQuestion(const CString& path) {
    const CString name = kExceptionReportAppName;
    CString text;
    text.Format("An unhandled exception occurred in %s the last time it ran, and %s had to be closed.\r\n"
                "An exception report was written to \"%s\".\r\n\r\n"
                "Would you like to send the report to %s?\r\n\r\n"
                "The report holds the program version, system details and a call stack of functions, offsets "
                "and modules.\r\n"
                "Your mail program shows the mail before it is sent. Answering No deletes the report.\r\n\r\n"
                "Please note: It may be possible - though unlikely - that the exception report may contain personal "
                "and or confidential information. All exception reports will be processed higly confidential and "
                "solelyto analyze the crash. The reports will be deleted immediately after processing.\r\n",
                static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(name), static_cast<LPCTSTR>(path),
                static_cast<LPCTSTR>(g_supportAddress));
    return text;
}

// Shown after a Yes, once MailReport has run; the report file is kept, not deleted.
CString SavedMessage(const CString& path) {
    const CString name = kExceptionReportAppName;
    CString text;
    text.Format("The exception report has been saved to \"%s\".\n", static_cast<LPCTSTR>(path));
    text += "Please make sure that you are using the latest version of " + name + ".\nYou can download the latest " +
            "version from " + g_downloadPage + ".\nIf you do use the latest version, please send the exception " +
            "report to " + g_supportAddress + " alongwith a brief explanation what you did before " + name +
            " crashed.";
    return text;
}

}  // namespace

// Both texts are replaced; texts and mails built after the call use the new values.
void SetExceptionReportAddresses(LPCTSTR supportAddress, LPCTSTR downloadPage) {
    g_supportAddress = supportAddress;
    g_downloadPage = downloadPage;
}

CString GetSupportAddress() { return g_supportAddress; }
CString GetDownloadPage() { return g_downloadPage; }

// GetSystemInfo is read once, here; GetProcessorInfo only formats what it stored.
CProcessorInfo::CProcessorInfo() : m_sysInfo{} { ::GetSystemInfo(&m_sysInfo); }

// Vendor and speed come from the registry, the rest from the stored system information. The pieces
// are joined into one line of comma-separated fields.
CString CProcessorInfo::GetProcessorInfo() {
    CString text;
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Hardware\\Description\\System\\CentralProcessor\\0", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        char vendor[64] = {};
        // One byte is held back and zeroed after the read, so a registry string stored without a
        // terminator still ends inside the buffer.
        DWORD size = sizeof(vendor) - 1;
        DWORD type = 0;
        if (::RegQueryValueEx(key, "VendorIdentifier", nullptr, &type, reinterpret_cast<LPBYTE>(vendor), &size) ==
            ERROR_SUCCESS) {
            vendor[sizeof(vendor) - 1] = '\0';
            text.Format("Vendor: %s", vendor);
        } else {
            text = "Vendor: Unknown";
        }
        // The speed is read as a DWORD. When the key does not open at all, vendor and speed both
        // read Unknown.
        DWORD mhz = 0;
        size = sizeof(mhz);
        CString speed;
        if (::RegQueryValueEx(key, "~MHz", nullptr, &type, reinterpret_cast<LPBYTE>(&mhz), &size) == ERROR_SUCCESS)
            speed.Format(", Speed: %dMHz, ", static_cast<int>(mhz));
        else
            speed = ", Speed: Unknown, ";
        text += speed;
        ::RegCloseKey(key);
    } else {
        text = "Vendor: Unknown, Speed: Unknown, ";
    }

    // Any processor type other than these five gives "Type: Unknown, ".
    switch (m_sysInfo.dwProcessorType) {
    case 386: text += "Type: Intel 386, "; break;
    case 486: text += "Type: Intel 486, "; break;
    case 586: text += "Type: Intel Pentium compatible, "; break;
    case 4000: text += "Type: MIPS, "; break;
    case 21064: text += "Type: Alpha, "; break;
    default: text += "Type: Unknown, "; break;
    }
    CString count;
    count.Format("Number Of Processors: %lu, ", static_cast<unsigned long>(m_sysInfo.dwNumberOfProcessors));
    text += count;
    const WORD architecture = m_sysInfo.wProcessorArchitecture;
    text += ArchitectureText(architecture);
    text += LevelText(architecture, m_sysInfo.wProcessorLevel);
    text += SteppingText(architecture, m_sysInfo.wProcessorLevel, m_sysInfo.wProcessorRevision);
    return text;
}

// Known codes take the platform's name. Other codes take the text from NTDLL's message table, or
// an empty string when it has none.
CString GetExceptionName(DWORD code) {
    if (const char* name = corvale::shell::ExceptionName(code))
        return name;
    static char message[512];
    // Cleared first so that a failed FormatMessage returns empty text rather than the previous
    // call's text.
    message[0] = '\0';
    ::FormatMessage(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, ::GetModuleHandle("NTDLL.DLL"), code, 0,
                    message, sizeof(message), nullptr);
    return message;
}

// Byte counts are divided by 1024 to print KB. The working-set limits are those of the current
// process.
CString GetMemoryInfo() {
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof(memory);
    ::GlobalMemoryStatus(&memory);
    SIZE_T minimum = 0, maximum = 0;
    ::GetProcessWorkingSetSize(::GetCurrentProcess(), &minimum, &maximum);
    CString text;
    text.Format("Memory Used %lu%%, Total Physical Memory %luKB, Physical Memory Available %luKB, Total Virtual Memory "
                "%luKB, Available Virtual Memory %luKB, Working Set Min: %luKB Max: %luKB .\r\n",
                static_cast<unsigned long>(memory.dwMemoryLoad), static_cast<unsigned long>(memory.dwTotalPhys / 1024),
                static_cast<unsigned long>(memory.dwAvailPhys / 1024),
                static_cast<unsigned long>(memory.dwTotalVirtual / 1024),
                static_cast<unsigned long>(memory.dwAvailVirtual / 1024), static_cast<unsigned long>(minimum / 1024),
                static_cast<unsigned long>(maximum / 1024));
    return text;
}

// Called from InstallExceptionReport, so these registry and system queries run at start-up and
// their text is stored in the report identity.
CString BuildReportPreamble() {
    CString text = "Exception report created by " + GetVersionText(false) + "\r\n";
    text += "\r\n===================================================\r\n\r\n";
    text += "System details:\r\n";
    text += "---------------\r\n\r\nOperating System:      ";
    char windows[512] = {};
    // If the version cannot be read, the line still appears and says so.
    if (GetWindowsVersionName(windows, sizeof(windows)))
        text += CString(windows) + "\r\n";
    else
        text += "Could not get OS version\r\n";
    text += "Processor Information: " + CProcessorInfo().GetProcessorInfo() + "\r\n";
    return text;
}

void InstallExceptionReport() {
    // The library is loaded only to learn whether it exists and is freed at once; HandleException
    // checks the resulting flag.
    HMODULE debugHelp = ::LoadLibrary("dbghelp.dll");
    g_reportAvailable = debugHelp != nullptr;
    if (debugHelp)
        ::FreeLibrary(debugHelp);
    // The identity is set before the hook, so a fault after SetExceptionReportHook already finds
    // it in place.
    corvale::shell::CrashReportIdentity identity;
    identity.applicationName = kExceptionReportAppName;
    identity.versionText = static_cast<LPCTSTR>(GetVersionText(false));
    identity.preamble = static_cast<LPCTSTR>(BuildReportPreamble());
    identity.folder = static_cast<LPCTSTR>(TempFolder());
    corvale::shell::SetCrashReportIdentity(identity);
    SetExceptionReportHook(&HandleException);
}

// The exception pointers are not used. When the debugging library was absent at start-up nothing
// is written, and the translator then ends the process.
void HandleException(EXCEPTION_POINTERS*) {
    if (!g_reportAvailable)
        return;
    char path[MAX_PATH];
    corvale::shell::WriteCrashReport(path, sizeof(path));
}

// The mail goes to the support address only. The attachment's title is the file name without its
// folders.
void MailReport(LPCTSTR path) {
    CMailMsg mail;
    mail.AddTo(g_supportAddress, CString(kExceptionReportAppName) + " Support");
    CString title = path;
    // ReverseFind returns -1 when no separator is found, so Mid(0) keeps the whole path. For
    // "C:\Temp\a.err" slash is 7 and the title is "a.err".
    const int slash = std::max(title.ReverseFind('/'), title.ReverseFind('\\'));
    mail.AddAttachment(path, title.Mid(slash + 1));
    mail.SetSubject(CString(kExceptionReportAppName) + " exception report");
    mail.SetMessage("The attached exception report was written by " + GetVersionText(false) + ".");
    mail.Send();
}

// Reports are offered oldest first, and only those newer than the stored name.
void OfferNewExceptionReports() {
    CWinApp* app = AfxGetApp();
    // Without an application object nothing is stored, so every report found counts as new and is
    // offered at each start until it is deleted.
    CString lastOffered = app ? app->GetProfileString(kReportSection, kLastOfferedKey, "") : CString();
    for (const CString& name : ReportNames()) {
        // Names not greater than the stored one were offered before. With "X-2" stored, of "X-1",
        // "X-2" and "X-3" only "X-3" is offered.
        if (name.Compare(lastOffered) <= 0)
            continue;
        const CString path = TempFolder() + name;
        // The mark is written before the question, so a report counts as offered even if the
        // program stops while the question is open or the mail fails.
        if (app)
            app->WriteProfileString(kReportSection, kLastOfferedKey, name);
        // Any answer other than Yes deletes the file.
        if (QuestionWarningMessage(ReportQuestion(path)) != IDYES) {
            ::DeleteFile(path);
            continue;
        }
        // MailReport does not say whether the mail client took the mail, so the saved message
        // follows either way.
        MailReport(path);
        ErrorMessage(SavedMessage(path));
    }
}
