#include "platform/shell/crash_report.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/core/user_folders.h"
#include "platform/shell/system_info.h"

// Everything the signal handler touches is prepared beforehand in static storage:
// the handler itself only calls async-signal-safe functions (open, read, write,
// close, clock_gettime, sysinfo, _exit), plus backtrace and dladdr, whose libraries
// are loaded while installing.
namespace corvale::shell {
namespace {

constexpr size_t kPathCapacity = 4096;
constexpr size_t kTextCapacity = 4096;
constexpr size_t kMapsCapacity = 512 * 1024;
constexpr int kMaxFrames = 64;
constexpr int kMaxNameAttempts = 1000;
constexpr size_t kAlternateStackSize = 64 * 1024;
constexpr int kFatalSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS};

char g_folder[kPathCapacity];
char g_applicationName[256] = "Corvale";
char g_preamble[kTextCapacity];  // the report's opening and system details
char g_maps[kMapsCapacity];
void* g_frames[kMaxFrames];
alignas(16) char g_alternateStack[kAlternateStackSize];
std::atomic<int> g_reportingThread{0};
std::mutex g_installMutex;
bool g_installed = false;
CrashReportIdentity g_identity;

thread_local _se_translator_function t_translator = nullptr;

// A small buffered writer on a file descriptor.
class ReportWriter {
public:
    explicit ReportWriter(int fd) : m_fd(fd) {}
    ~ReportWriter() { Flush(); }

    void Text(const char* text) { Bytes(text, std::strlen(text)); }
    void Bytes(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            if (m_used == sizeof(m_buffer)) Flush();
            m_buffer[m_used++] = text[i];
        }
    }
    void Hex(std::uint64_t value, int digits) {
        char text[17];
        for (int i = digits - 1; i >= 0; --i) {
            text[i] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        }
        Bytes(text, static_cast<size_t>(digits));
    }
    void Decimal(std::uint64_t value, int minimumDigits = 1) {
        char text[21];
        int length = 0;
        do {
            text[length++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 || length < minimumDigits);
        while (length > 0) Bytes(&text[--length], 1);
    }
    void Flush() {
        size_t done = 0;
        while (done < m_used) {
            ssize_t written = ::write(m_fd, m_buffer + done, m_used - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;
            done += static_cast<size_t>(written);
        }
        m_used = 0;
    }

private:
    int m_fd;
    char m_buffer[1024];
    size_t m_used = 0;
};

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(std::int64_t days, int* year, int* month, int* day) {
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t dayOfEra = days - era * 146097;
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t monthPart = (5 * dayOfYear + 2) / 153;
    *day = static_cast<int>(dayOfYear - (153 * monthPart + 2) / 5 + 1);
    *month = static_cast<int>(monthPart < 10 ? monthPart + 3 : monthPart - 9);
    *year = static_cast<int>(yearOfEra + era * 400 + (*month <= 2 ? 1 : 0));
}

// Appends to a fixed buffer without allocating.
class FixedText {
public:
    FixedText(char* buffer, size_t capacity) : m_buffer(buffer), m_capacity(capacity) { m_buffer[0] = '\0'; }
    FixedText& operator<<(const char* text) {
        while (*text && m_length + 1 < m_capacity) m_buffer[m_length++] = *text++;
        m_buffer[m_length] = '\0';
        return *this;
    }
    FixedText& operator<<(std::uint64_t value) {
        char digits[21];
        int length = 0;
        do {
            digits[length++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        char text[21];
        for (int i = 0; i < length; ++i) text[i] = digits[length - 1 - i];
        text[length] = '\0';
        return *this << text;
    }
    FixedText& TwoDigits(int value) {
        char text[3] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10), '\0'};
        return *this << text;
    }

private:
    char* m_buffer;
    size_t m_capacity;
    size_t m_length = 0;
};

// Creates a report file that did not exist before: <name>-<date>-<time>-<pid>[-n].err.
int CreateUniqueReport(char* path, size_t capacity) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::int64_t seconds = now.tv_sec;
    int year, month, day;
    CivilFromDays(seconds / 86400, &year, &month, &day);
    int secondOfDay = static_cast<int>(seconds % 86400);
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        FixedText name(path, capacity);
        name << g_folder << "/" << g_applicationName << "-" << static_cast<std::uint64_t>(year);
        name.TwoDigits(month).TwoDigits(day) << "-";
        name.TwoDigits(secondOfDay / 3600).TwoDigits(secondOfDay / 60 % 60).TwoDigits(secondOfDay % 60);
        name << "-" << static_cast<std::uint64_t>(::getpid());
        if (attempt > 0) name << "-" << static_cast<std::uint64_t>(attempt);
        name << ".err";
        int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

const char* SignalName(int signalNumber) {
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "signal";
    }
}

size_t ReadMaps() {
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    size_t used = 0;
    while (used + 1 < kMapsCapacity) {
        ssize_t got = ::read(fd, g_maps + used, kMapsCapacity - 1 - used);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        used += static_cast<size_t>(got);
    }
    ::close(fd);
    g_maps[used] = '\0';
    return used;
}

const char* ParseHex(const char* at, std::uint64_t* value) {
    *value = 0;
    for (;; ++at) {
        char c = *at;
        int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (digit < 0) return at;
        *value = (*value << 4) | static_cast<unsigned>(digit);
    }
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
struct MapLine {
    std::uint64_t start = 0, end = 0, offset = 0;
    bool executable = false;
    const char* path = nullptr;
    size_t pathLength = 0;
};

// Parses the line at `at`; returns the start of the next line, or NULL at the end.
const char* NextMapLine(const char* at, MapLine* line) {
    if (!at || !*at) return nullptr;
    const char* end = std::strchr(at, '\n');
    if (!end) end = at + std::strlen(at);
    *line = MapLine();
    const char* p = ParseHex(at, &line->start);
    if (*p == '-') p = ParseHex(p + 1, &line->end);
    while (*p == ' ') ++p;
    line->executable = (p + 2 < end) && p[2] == 'x';
    for (int field = 0; field < 4 && p < end; ++field) {  // perms, offset, dev, inode
        if (field == 1) ParseHex(p, &line->offset);
        while (p < end && *p != ' ') ++p;
        while (p < end && *p == ' ') ++p;
    }
    line->path = p;
    line->pathLength = static_cast<size_t>(end - p);
    return *end ? end + 1 : end;
}

bool FindMapping(std::uint64_t address, MapLine* found) {
    MapLine line;
    for (const char* at = NextMapLine(g_maps, &line); at; at = NextMapLine(at, &line)) {
        if (address >= line.start && address < line.end) {
            *found = line;
            return true;
        }
        if (!*at) break;
    }
    return false;
}

void WriteModuleAndOffset(ReportWriter& out, std::uint64_t address) {
    MapLine mapping;
    if (FindMapping(address, &mapping) && mapping.pathLength > 0) {
        out.Bytes(mapping.path, mapping.pathLength);
        out.Text("+");
        out.Hex(address - mapping.start + mapping.offset, 8);
    } else {
        out.Text("(no module)");
    }
}

void WriteFrame(ReportWriter& out, void* frame) {
    std::uint64_t address = reinterpret_cast<std::uintptr_t>(frame);
    out.Hex(address, 16);
    out.Text("  ");
    Dl_info info{};
    if (dladdr(frame, &info) && info.dli_sname && info.dli_saddr) {
        out.Text(info.dli_sname);
        out.Text("+");
        out.Hex(address - reinterpret_cast<std::uintptr_t>(info.dli_saddr), 1);
        out.Text("  ");
    }
    WriteModuleAndOffset(out, address);
    out.Text("\r\n");
}

void WriteMemoryLine(ReportWriter& out) {
    struct sysinfo machine {};
    out.Text("Memory Information:    ");
    if (sysinfo(&machine) != 0) {
        out.Text("Unknown\r\n");
        return;
    }
    std::uint64_t unit = machine.mem_unit ? machine.mem_unit : 1;
    std::uint64_t total = static_cast<std::uint64_t>(machine.totalram) * unit;
    std::uint64_t available = static_cast<std::uint64_t>(machine.freeram + machine.bufferram) * unit;
    out.Text("Memory Used ");
    out.Decimal(total ? (total - available) * 100 / total : 0);
    out.Text("%, Total Physical Memory ");
    out.Decimal(total / 1024);
    out.Text("KB, Physical Memory Available ");
    out.Decimal(available / 1024);
    out.Text("KB.\r\n");
}

std::uint64_t FaultProgramCounter(void* context) {
#if defined(__x86_64__)
    return static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

void WriteReport(int fd, int signalNumber, siginfo_t* info, void* context) {
    ReportWriter out(fd);
    out.Text(g_preamble);
    WriteMemoryLine(out);
    DWORD code = ExceptionCodeForSignal(signalNumber, info ? info->si_code : 0);
    const char* name = ExceptionName(code);
    out.Text("\r\nException Details:\r\n------------------\r\n\r\nException code: ");
    out.Hex(code, 8);
    out.Text(" ");
    out.Text(name ? name : "UNKNOWN");
    out.Text("\r\nSignal:         ");
    out.Decimal(static_cast<std::uint64_t>(signalNumber));
    out.Text(" ");
    out.Text(SignalName(signalNumber));
    out.Text("\r\nAccessed:       ");
    out.Hex(info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0, 16);
    std::uint64_t pc = FaultProgramCounter(context);
    out.Text("\r\nFault address:  ");
    out.Hex(pc, 16);
    out.Text(" ");
    WriteModuleAndOffset(out, pc);
    out.Text("\r\n");

    out.Text("\r\nCall stack:\r\n-----------\r\n\r\nAddress           Function\t\t\tModule\r\n");
    int count = backtrace(g_frames, kMaxFrames);
    // The first frames are this handler's own; the program's stack starts at the
    // faulting instruction.
    int first = 0;
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<std::uintptr_t>(g_frames[i]) == pc) {
            first = i;
            break;
        }
    }
    for (int i = first; i < count; ++i) WriteFrame(out, g_frames[i]);

    out.Text("\r\nModules:\r\n--------\r\n\r\n");
    MapLine line;
    for (const char* at = NextMapLine(g_maps, &line); at; at = NextMapLine(at, &line)) {
        if (line.executable && line.pathLength > 0 && line.path[0] == '/') {
            out.Hex(line.start, 16);
            out.Text("-");
            out.Hex(line.end, 16);
            out.Text(" ");
            out.Bytes(line.path, line.pathLength);
            out.Text("\r\n");
        }
        if (!*at) break;
    }
}

long CurrentThreadId() { return ::syscall(SYS_gettid); }

void OnFatalSignal(int signalNumber, siginfo_t* info, void* context) {
    int self = static_cast<int>(CurrentThreadId());
    int expected = 0;
    if (!g_reportingThread.compare_exchange_strong(expected, self)) {
        // A fault while the report is written ends at once; another thread's fault
        // waits for the report to end the process.
        if (expected == self) ::_exit(CrashExitStatus(signalNumber));
        for (;;) ::pause();
    }
    ReadMaps();
    char path[kPathCapacity];
    int fd = CreateUniqueReport(path, sizeof(path));
    if (fd >= 0) {
        WriteReport(fd, signalNumber, info, context);
        ::fsync(fd);
        ::close(fd);
    }
    ReportWriter err(STDERR_FILENO);
    err.Text(g_applicationName);
    err.Text(": fatal ");
    err.Text(SignalName(signalNumber));
    if (fd >= 0) {
        err.Text("; exception report written to ");
        err.Text(path);
    } else {
        err.Text("; the exception report could not be written");
    }
    err.Text("\n");
    err.Flush();
    ::_exit(CrashExitStatus(signalNumber));
}

void CopyText(char* buffer, size_t capacity, const std::string& text) {
    size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void PreparePreamble() {
    std::string text = "Exception report created by " + g_identity.versionText + "\r\n";
    text += "\r\n===================================================\r\n\r\n";
    text += "System details:\r\n---------------\r\n\r\nOperating System:      ";
    struct utsname system {};
    if (::uname(&system) == 0)
        text += std::string(system.sysname) + " " + system.release + " " + system.version + " " + system.machine;
    else
        text += "Could not get OS version";
    text += "\r\nProcessor Information: " + ProcessorName() + ", Number Of Processors: " +
            std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + "\r\n";
    CopyText(g_preamble, sizeof(g_preamble), text);
    CopyText(g_applicationName, sizeof(g_applicationName), g_identity.applicationName);
    std::string folder = CrashReportFolder();
    EnsureFolder(folder);
    CopyText(g_folder, sizeof(g_folder), folder);
}

}  // namespace

void SetCrashReportIdentity(const CrashReportIdentity& identity) {
    std::lock_guard<std::mutex> lock(g_installMutex);
    g_identity = identity;
    if (g_installed) PreparePreamble();
}

std::string CrashReportFolder() { return ProgramFolder() + "/Reports"; }

DWORD ExceptionCodeForSignal(int signalNumber, int signalCode) {
    switch (signalNumber) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return signalCode == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL:
        return (signalCode == ILL_PRVOPC || signalCode == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION
                                                                       : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
        switch (signalCode) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
        }
    default: return 0;
    }
}

void InstallCrashHandler() {
    std::lock_guard<std::mutex> lock(g_installMutex);
    PreparePreamble();
    if (g_installed) return;
    // The first backtrace and dladdr load what they need; in the handler they must not.
    void* warmUp[2];
    backtrace(warmUp, 2);
    Dl_info info;
    dladdr(reinterpret_cast<void*>(&InstallCrashHandler), &info);
    // A stack overflow leaves no stack to report on: the handler runs on its own.
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof(g_alternateStack);
    sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kFatalSignals) sigaction(signalNumber, &action, nullptr);
    g_installed = true;
}

}  // namespace corvale::shell

_se_translator_function _set_se_translator(_se_translator_function translator) {
    _se_translator_function previous = corvale::shell::t_translator;
    corvale::shell::t_translator = translator;
    corvale::shell::InstallCrashHandler();
    return previous;
}
