/*
 * Turns a fatal signal into a Windows-style exception report file. InstallCrashHandler prepares
 * what the handler needs ahead of time (preamble text, memory figures, report folder, warmed-up
 * backtrace and dladdr) and routes SIGSEGV, SIGFPE, SIGILL and SIGBUS to OnFatalSignal on an
 * alternate stack. The handler records the fault in g_fault, lets the faulting thread's translator
 * see it as EXCEPTION_POINTERS, then writes the report unless the translator already did through
 * WriteCrashReport: system details, memory, exception details, the call stack with symbols and
 * source lines, and the executable mappings. It ends by telling stderr where the report went and
 * exits with CrashExitStatus.
 */
#include "platform/shell/crash_report.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/core/process_api.h"
#include "platform/core/user_folders.h"
#include "platform/shell/source_lines.h"
#include "platform/shell/system_info.h"

// Everything the signal handler touches is prepared beforehand in static storage:
// the handler itself only calls async-signal-safe functions (open, read, write,
// close, clock_gettime, sysinfo, _Fork, poll, waitpid, kill, _exit), plus backtrace
// and dladdr, whose libraries are loaded while installing. Reading source lines needs
// memory and time: a child process does it (see LookUpSourceLines).
namespace corvale::shell {
namespace {

constexpr size_t kPathCapacity = 4096;
constexpr size_t kTextCapacity = 4096;
// The maps text is cut at this size less one byte; addresses in mappings past the cut show as "(no
// module)".
constexpr size_t kMapsCapacity = 512 * 1024;
constexpr int kMaxFrames = 64;
// After this many taken names CreateUniqueReport gives up and no report is written.
constexpr int kMaxNameAttempts = 1000;
constexpr size_t kAlternateStackSize = 64 * 1024;
constexpr int kFatalSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGBUS};

char g_folder[kPathCapacity];
// Used in report names and on stderr until an identity supplies another name.
char g_applicationName[256] = "Corvale";
char g_preamble[kTextCapacity];  // the report's opening and system details
char g_maps[kMapsCapacity];
void* g_frames[kMaxFrames];
alignas(16) char g_alternateStack[kAlternateStackSize];
// Kernel thread id of the thread writing a report, 0 while none is.
std::atomic<int> g_reportingThread{0};
std::mutex g_installMutex;
bool g_installed = false;
// Built on first use: the application object installs the handler while the program's
// globals are still being constructed, possibly before this file's.
CrashReportIdentity& Identity() {
    static CrashReportIdentity identity;
    return identity;
}

// Set per thread by _set_se_translator; only the faulting thread's translator runs.
thread_local _se_translator_function t_translator = nullptr;

// The fault being handled, as the translator and WriteCrashReport see it.
struct FaultState {
    int signalNumber = 0;
    siginfo_t* info = nullptr;
    void* context = nullptr;
    EXCEPTION_RECORD record{};
    CONTEXT registers{};
    EXCEPTION_POINTERS pointers{};
    // Set by WriteFaultReport, so a report the translator already wrote is not written a second
    // time by the handler.
    bool reportWritten = false;
    char reportPath[kPathCapacity] = {};
};
FaultState g_fault;

// Memory figures that do not change while the program runs, taken at start-up.
std::uint64_t g_totalVirtual = 0;
std::uint64_t g_workingSetMin = 0;
std::uint64_t g_workingSetMax = 0;
// Static so that opening a module's file during a fault needs no allocation; each OpenElfModule
// overwrites it.
char g_modulePath[kPathCapacity];

// A small buffered writer on a file descriptor.
class ReportWriter {
public:
    explicit ReportWriter(int fd) : m_fd(fd) {}
    ~ReportWriter() { Flush(); }

    void Text(const char* text) { Bytes(text, std::strlen(text)); }
    void Bytes(const char* text, size_t length) {
        for (size_t i = 0; i < length; ++i) {
            // Flushes whenever the buffer fills, so output of any length passes through it.
            if (m_used == sizeof(m_buffer)) Flush();
            m_buffer[m_used++] = text[i];
        }
    }
    void Hex(std::uint64_t value, int digits) {
        char text[17];
        // Writes exactly `digits` digits, dropping higher ones: Hex(0x12345, 4) gives "2345".
        // `digits` must not exceed 16.
        for (int i = digits - 1; i >= 0; --i) {
            text[i] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        }
        Bytes(text, static_cast<size_t>(digits));
    }
    // As many digits as the value needs, at least `minimumDigits`.
    void HexAtLeast(std::uint64_t value, int minimumDigits) {
        int digits = 1;
        while (digits < 16 && (value >> (4 * digits)) != 0) ++digits;
        Hex(value, digits > minimumDigits ? digits : minimumDigits);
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
            // A write interrupted by a signal is retried; any other failure or a zero-byte write
            // drops the rest of the buffer.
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
    // Traced for days 0: the shifted count 719468 falls in era 4 at day 135080 of the era, giving
    // year-of-era 369, day-of-year 306 and month part 10, hence day 1, month 1 and year 369 + 1600
    // + 1, so 1970-01-01. Months count from March inside the computation, which is why January and
    // February add one to the year.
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
        // Only the last two decimal digits are written: 5 gives "05" and 123 gives "23".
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
    // Seconds are split into days and seconds of the day with no time zone applied, so the name is
    // in UTC; at 0 seconds with pid 4242 the first name is
    // "<folder>/Corvale-19700101-000000-4242.err".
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
        // O_EXCL makes the open fail with EEXIST when the name is taken, and the loop retries with
        // "-1", "-2" and so on; O_NOFOLLOW refuses a symbolic link in the name's place. Any other
        // failure returns -1 at once.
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
    // One byte is held back for the terminator the map parsing relies on.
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
        // Only lower-case hex digits are accepted, as /proc/self/maps writes them; parsing stops
        // at the first other character, which is returned: "7f3a-" gives 0x7f3a and points at the
        // '-'.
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
    // The permissions field reads like "r-xp"; its third character tells whether the mapping is
    // executable.
    line->executable = (p + 2 < end) && p[2] == 'x';
    // Skips permissions, offset, device and inode, reading the offset on the way; what remains up
    // to the newline is the path, empty for anonymous mappings.
    for (int field = 0; field < 4 && p < end; ++field) {  // perms, offset, dev, inode
        if (field == 1) ParseHex(p, &line->offset);
        while (p < end && *p != ' ') ++p;
        while (p < end && *p == ' ') ++p;
    }
    line->path = p;
    line->pathLength = static_cast<size_t>(end - p);
    // When no text follows, the pointer returned is at the terminator rather than null; callers
    // test `!*at` after using the line, and a further call would return null.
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

// The pages the process maps, from /proc/self/statm (its first field).
std::uint64_t ProcessVirtualBytes() {
    int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64];
    ssize_t got = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (got <= 0) return 0;
    std::uint64_t pages = 0;
    // The first field of statm is the program's size in pages; parsing stops at the first space.
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i) pages = pages * 10 + (text[i] - '0');
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

void WriteMemoryLine(ReportWriter& out) {
    struct sysinfo machine {};
    out.Text("Memory Information:    ");
    if (sysinfo(&machine) != 0) {
        out.Text("Unknown\r\n");
        return;
    }
    // sysinfo counts memory in units of mem_unit bytes; a unit of 0 is taken as 1.
    std::uint64_t unit = machine.mem_unit ? machine.mem_unit : 1;
    std::uint64_t total = static_cast<std::uint64_t>(machine.totalram) * unit;
    std::uint64_t available = static_cast<std::uint64_t>(machine.freeram + machine.bufferram) * unit;
    std::uint64_t used = ProcessVirtualBytes();
    // Clamped at 0 when the process maps more than the virtual total recorded at start-up.
    std::uint64_t availableVirtual = used < g_totalVirtual ? g_totalVirtual - used : 0;
    out.Text("Memory Used ");
    // With 1,000,000 bytes total and 250,000 available this prints 75%.
    out.Decimal(total ? (total - available) * 100 / total : 0);
    out.Text("%, Total Physical Memory ");
    out.Decimal(total / 1024);
    out.Text("KB, Physical Memory Available ");
    out.Decimal(available / 1024);
    out.Text("KB, Total Virtual Memory ");
    out.Decimal(g_totalVirtual / 1024);
    out.Text("KB, Available Virtual Memory ");
    out.Decimal(availableVirtual / 1024);
    out.Text("KB, Working Set Min: ");
    out.Decimal(g_workingSetMin / 1024);
    out.Text("KB Max: ");
    out.Decimal(g_workingSetMax / 1024);
    out.Text("KB .\r\n");
}

// A mapped ELF file opened for pread: its descriptor, header and the address its
// section addresses are relative to.
struct ElfModule {
    int fd = -1;
    Elf64_Ehdr header{};
    std::uint64_t relative = 0;  // the looked-up address, relative to the module
    ~ElfModule() {
        if (fd >= 0) ::close(fd);
    }
};

bool OpenElfModule(std::uint64_t address, const MapLine& mapping, ElfModule* module) {
    if (mapping.pathLength == 0 || mapping.pathLength >= sizeof(g_modulePath) || mapping.path[0] != '/') return false;
    std::memcpy(g_modulePath, mapping.path, mapping.pathLength);
    g_modulePath[mapping.pathLength] = '\0';
    // The module's load base: the start of its mapping at file offset 0.
    std::uint64_t base = 0;
    bool haveBase = false;
    MapLine line;
    for (const char* at = NextMapLine(g_maps, &line); at; at = NextMapLine(at, &line)) {
        // Takes the first mapping of the same path at file offset 0; without one the module is
        // treated as unknown.
        if (line.offset == 0 && line.pathLength == mapping.pathLength &&
            std::memcmp(line.path, mapping.path, mapping.pathLength) == 0) {
            base = line.start;
            haveBase = true;
            break;
        }
        if (!*at) break;
    }
    // For a position-independent module based at 0x555555554000, address 0x555555555123 becomes
    // relative 0x1123, the form its section and symbol tables use.
    if (!haveBase) return false;
    module->fd = ::open(g_modulePath, O_RDONLY | O_CLOEXEC);
    if (module->fd < 0) return false;
    Elf64_Ehdr& header = module->header;
    // Only 64-bit ELF files with the standard section header size are read; anything else makes
    // callers fall back to dladdr or the mapping's file offset.
    if (::pread(module->fd, &header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header)) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    // Executables that are not position-independent carry their load addresses.
    module->relative = address - (header.e_type == ET_EXEC ? 0 : base);
    return true;
}

bool ReadSection(const ElfModule& module, DWORD index, Elf64_Shdr* entry) {
    // Entry `index` of the section header table sits at e_shoff plus index times the entry size
    // checked in OpenElfModule.
    off_t at = static_cast<off_t>(module.header.e_shoff + static_cast<std::uint64_t>(index) * sizeof(Elf64_Shdr));
    return ::pread(module.fd, entry, sizeof(*entry), at) == static_cast<ssize_t>(sizeof(*entry));
}

// The ELF section (its index in the file's section table) and the offset into it.
bool SectionOfAddress(const ElfModule& module, DWORD* section, std::uint64_t* offset) {
    // Index 0 is the null section. Only SHF_ALLOC sections occupy memory, so only they can hold a
    // running address; the `<=` also counts an address just past a section's end as inside it.
    for (DWORD index = 1; index < module.header.e_shnum; ++index) {
        Elf64_Shdr entry{};
        if (!ReadSection(module, index, &entry)) return false;
        if (!(entry.sh_flags & SHF_ALLOC)) continue;
        if (module.relative >= entry.sh_addr && module.relative <= entry.sh_addr + entry.sh_size) {
            *section = index;
            *offset = module.relative - entry.sh_addr;
            return true;
        }
    }
    return false;
}

// Static storage, so symbol lookups during a fault need no allocation; the table is read 1024
// entries at a time.
Elf64_Sym g_symbols[1024];
char g_symbolName[512];

// The function of the module's full symbol table that holds the address, when the
// file still carries one; the name goes to g_symbolName.
bool FunctionOfAddress(const ElfModule& module, std::uint64_t* displacement) {
    for (DWORD index = 1; index < module.header.e_shnum; ++index) {
        Elf64_Shdr table{};
        if (!ReadSection(module, index, &table)) return false;
        // A stripped file has no SHT_SYMTAB section, so this finds nothing and WriteFrame tries
        // dladdr, which sees only dynamic symbols.
        if (table.sh_type != SHT_SYMTAB || table.sh_entsize != sizeof(Elf64_Sym)) continue;
        Elf64_Shdr strings{};
        // A symbol table's sh_link names the section holding its strings.
        if (!ReadSection(module, table.sh_link, &strings)) return false;
        std::uint64_t count = table.sh_size / sizeof(Elf64_Sym);
        for (std::uint64_t first = 0; first < count; first += std::size(g_symbols)) {
            std::uint64_t chunk = count - first < std::size(g_symbols) ? count - first : std::size(g_symbols);
            size_t bytes = static_cast<size_t>(chunk * sizeof(Elf64_Sym));
            if (::pread(module.fd, g_symbols, bytes, static_cast<off_t>(table.sh_offset + first * sizeof(Elf64_Sym))) !=
                static_cast<ssize_t>(bytes))
                return false;
            for (std::uint64_t i = 0; i < chunk; ++i) {
                const Elf64_Sym& symbol = g_symbols[i];
                // Only functions with a known size can be said to contain the address.
                if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_size == 0) continue;
                if (module.relative < symbol.st_value || module.relative >= symbol.st_value + symbol.st_size) continue;
                if (symbol.st_name >= strings.sh_size) return false;
                // Reads a fixed 511 bytes from the name's offset; the name's own terminator ends
                // it, and the added one covers a read cut short at the file's end.
                ssize_t got = ::pread(module.fd, g_symbolName, sizeof(g_symbolName) - 1,
                                      static_cast<off_t>(strings.sh_offset + symbol.st_name));
                if (got <= 0) return false;
                g_symbolName[got] = '\0';
                *displacement = module.relative - symbol.st_value;
                return g_symbolName[0] != '\0';
            }
        }
    }
    return false;
}

// The source file and line of each frame, when the module's debug information has them.
constexpr size_t kSourceFileCapacity = 1024;
constexpr int kSourceLookupMilliseconds = 10000;
struct SourceLineRecord {
    int frame;
    int line;
    char file[kSourceFileCapacity];
};
// A pipe write of at most PIPE_BUF bytes is atomic, so each record arrives whole or not at all.
static_assert(sizeof(SourceLineRecord) <= PIPE_BUF, "a record reaches the handler in one piece");
SourceLineRecord g_sourceLines[kMaxFrames];

// The frames g_frames[first, count) whose lines the child looks up, and where it sends them.
struct SourceLineRequest {
    int first;
    int count;
    int channel;
};

// Frames after the first are return addresses: the line of the call is the one of the
// byte before.
void* SendSourceLines(void* argument) {
    const SourceLineRequest& request = *static_cast<SourceLineRequest*>(argument);
    std::vector<std::uint64_t> addresses;
    for (int i = request.first; i < request.count; ++i)
        addresses.push_back(reinterpret_cast<std::uintptr_t>(g_frames[i]) - (i == request.first ? 0 : 1));
    const std::vector<SourceLine> lines = SourceLinesOf(addresses);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].file.empty()) continue;
        SourceLineRecord record{};
        record.frame = request.first + static_cast<int>(i);
        record.line = lines[i].line;
        // record is zero-initialised, so copying at most capacity − 1 bytes leaves the file name
        // terminated; longer names are cut.
        std::memcpy(record.file, lines[i].file.data(), std::min(lines[i].file.size(), kSourceFileCapacity - 1));
        // A failed or short write, as when the parent has stopped reading, ends the sending.
        if (::write(request.channel, &record, sizeof(record)) != static_cast<ssize_t>(sizeof(record))) break;
    }
    return nullptr;
}

// The child of LookUpSourceLines. It inherits the handler's small alternate stack, and
// reading line tables wants more: the reading runs on a thread of its own.
[[noreturn]] void SourceLineChild(int first, int count, int channel) {
    constexpr size_t kReaderStackSize = 16 * 1024 * 1024;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    // A fault in the child then kills it outright instead of running the report handler inside the
    // child.
    for (int signalNumber : kFatalSignals) sigaction(signalNumber, &plain, nullptr);
    // The report is written from what this machine holds: no debug information is
    // fetched over the network while the program is going down.
    ::unsetenv("DEBUGINFOD_URLS");
    SourceLineRequest request{first, count, channel};
    pthread_attr_t attributes;
    pthread_t reader;
    // If the thread cannot be created the child exits without sending anything and the report has
    // no source lines.
    if (pthread_attr_init(&attributes) == 0 && pthread_attr_setstacksize(&attributes, kReaderStackSize) == 0 &&
        pthread_create(&reader, &attributes, SendSourceLines, &request) == 0)
        pthread_join(reader, nullptr);
    ::_exit(0);
}

// In a child, because reading debug information allocates and the fault may have come
// while the allocator's lock was held or its memory was damaged: whatever happens to
// the child, the handler waits for it a bounded time and writes the report without
// the lines it did not get.
void LookUpSourceLines(int first, int count) {
    // Cleared first so a frame the child does not answer shows no line.
    for (SourceLineRecord& record : g_sourceLines) record.line = 0;
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return;
    // _Fork runs no fork handlers, so it can be called from the signal handler; the child never
    // returns from SourceLineChild.
    const pid_t child = ::_Fork();
    if (child == 0) {
        ::close(channel[0]);
        SourceLineChild(first, count, channel[1]);
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        return;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The ten-second budget covers the whole exchange; each poll waits only for what is left
        // of it.
        const long spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        pollfd ready{channel[0], POLLIN, 0};
        if (spent >= kSourceLookupMilliseconds || ::poll(&ready, 1, static_cast<int>(kSourceLookupMilliseconds - spent)) <= 0)
            break;
        SourceLineRecord record;
        const ssize_t got = ::read(channel[0], &record, sizeof(record));
        // End of file, when the child exits or closes the pipe, or a short read ends the loop.
        if (got != static_cast<ssize_t>(sizeof(record))) break;
        // Records with an out-of-range frame or no line are ignored; the file name is terminated
        // again whatever the child sent.
        if (record.frame >= 0 && record.frame < kMaxFrames && record.line > 0) {
            record.file[kSourceFileCapacity - 1] = '\0';
            g_sourceLines[record.frame] = record;
        }
    }
    ::close(channel[0]);
    int status = 0;
    // A child still running after the wait is killed; either way it is reaped so no zombie is
    // left.
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
}

// "<section>:<offset> <module>", the section with `sectionDigits` digits.
void WriteLogicalAddress(ReportWriter& out, std::uint64_t address, int sectionDigits) {
    MapLine mapping;
    if (!FindMapping(address, &mapping) || mapping.pathLength == 0) {
        out.Text("(no module)");
        return;
    }
    DWORD section = 0;
    std::uint64_t offset = 0;
    ElfModule module;
    if (!OpenElfModule(address, mapping, &module) || !SectionOfAddress(module, &section, &offset))
        offset = address - mapping.start + mapping.offset;
    out.Hex(section, sectionDigits);
    out.Text(":");
    out.HexAtLeast(offset, 8);
    out.Text(" ");
    out.Bytes(mapping.path, mapping.pathLength);
}

void WriteFrame(ReportWriter& out, int index, std::uint64_t framePointer) {
    void* frame = g_frames[index];
    std::uint64_t address = reinterpret_cast<std::uintptr_t>(frame);
    out.Hex(address, 16);
    out.Text("  ");
    out.Hex(framePointer, 16);
    out.Text("  ");
    Dl_info info{};
    MapLine mapping;
    ElfModule module;
    std::uint64_t displacement = 0;
    // Names come first from the file's full symbol table, then from dladdr, and failing both the
    // frame shows its logical address with a four-digit section.
    if (FindMapping(address, &mapping) && OpenElfModule(address, mapping, &module) &&
        FunctionOfAddress(module, &displacement)) {
        out.Text(g_symbolName);
        out.Text("+");
        out.HexAtLeast(displacement, 1);
    } else if (dladdr(frame, &info) && info.dli_sname && info.dli_saddr) {
        out.Text(info.dli_sname);
        out.Text("+");
        out.HexAtLeast(address - reinterpret_cast<std::uintptr_t>(info.dli_saddr), 1);
    } else {
        WriteLogicalAddress(out, address, 4);
    }
    const SourceLineRecord& source = g_sourceLines[index];
    if (source.line > 0) {
        out.Text("  ");
        out.Text(source.file);
        out.Text(" line ");
        out.Decimal(static_cast<std::uint64_t>(source.line));
    }
    out.Text("\r\n");
}

std::uint64_t FaultProgramCounter(void* context) {
    if (!context) return 0;
#if defined(__x86_64__)
    return static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
    // On other architectures the registers read as 0, so no frame matches the fault address and
    // the stack is listed from backtrace's first frame.
    return 0;
#endif
}

std::uint64_t FaultFramePointer(void* context) {
    if (!context) return 0;
#if defined(__x86_64__)
    return static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    return static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.regs[29]);
#else
    return 0;
#endif
}

std::uint64_t FaultStackPointer(void* context) {
    if (!context) return 0;
#if defined(__x86_64__)
    return static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<std::uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.sp);
#else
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
    std::uint64_t pc = FaultProgramCounter(context);
    out.Text("\r\nFault address:  ");
    out.Hex(pc, 16);
    out.Text(" ");
    WriteLogicalAddress(out, pc, 2);
    out.Text("\r\n");

    out.Text("\r\nCall stack:\r\n-----------\r\n\r\nAddress   Frame     Function\t\t\tSourceFile\r\n");
    int count = backtrace(g_frames, kMaxFrames);
    // The first frames are this handler's own; the program's stack starts at the
    // faulting instruction.
    int first = 0;
    // If no frame equals the fault address, first stays 0 and the handler's own frames are listed
    // too.
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<std::uintptr_t>(g_frames[i]) == pc) {
            first = i;
            break;
        }
    }
    // Runs before the frames are written, since WriteFrame reads g_sourceLines.
    LookUpSourceLines(first, count);
    // Only the faulting frame's frame pointer is known: the walk gives return addresses.
    for (int i = first; i < count; ++i) WriteFrame(out, i, i == first ? FaultFramePointer(context) : 0);
    out.Text("\r\nSignal:         ");
    out.Decimal(static_cast<std::uint64_t>(signalNumber));
    out.Text(" ");
    out.Text(SignalName(signalNumber));
    out.Text("\r\nAccessed:       ");
    out.Hex(info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0, 16);
    out.Text("\r\n");

    out.Text("\r\nModules:\r\n--------\r\n\r\n");
    MapLine line;
    // Lists each executable mapping backed by a file path; anonymous mappings and bracketed ones
    // such as the stack are skipped.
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

bool WriteFaultReport() {
    // Only OnFatalSignal sets signalNumber, so outside a fault nothing is written.
    if (g_fault.signalNumber == 0) return false;
    // The maps are read at the moment of the fault, so libraries loaded after start-up are
    // included.
    ReadMaps();
    int fd = CreateUniqueReport(g_fault.reportPath, sizeof(g_fault.reportPath));
    if (fd < 0) return false;
    WriteReport(fd, g_fault.signalNumber, g_fault.info, g_fault.context);
    ::fsync(fd);
    ::close(fd);
    g_fault.reportWritten = true;
    return true;
}

void OnFatalSignal(int signalNumber, siginfo_t* info, void* context) {
    int self = static_cast<int>(CurrentThreadId());
    int expected = 0;
    // The first thread to fault claims the report by storing its id.
    if (!g_reportingThread.compare_exchange_strong(expected, self)) {
        // A fault while the report is written ends at once; another thread's fault
        // waits for the report to end the process.
        if (expected == self) ::_exit(CrashExitStatus(signalNumber));
        for (;;) ::pause();
    }
    g_fault.signalNumber = signalNumber;
    g_fault.info = info;
    g_fault.context = context;
    DWORD code = ExceptionCodeForSignal(signalNumber, info ? info->si_code : 0);
    std::uint64_t pc = FaultProgramCounter(context);
    g_fault.record.ExceptionCode = code;
    g_fault.record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    g_fault.record.ExceptionAddress = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(pc));
    // The second exception parameter holds si_addr; the first stays 0.
    if (signalNumber == SIGSEGV || signalNumber == SIGBUS) {
        g_fault.record.NumberParameters = 2;
        g_fault.record.ExceptionInformation[1] = info ? reinterpret_cast<ULONG_PTR>(info->si_addr) : 0;
    }
    g_fault.registers.Rip = pc;
    g_fault.registers.Rbp = FaultFramePointer(context);
    g_fault.registers.Rsp = FaultStackPointer(context);
    // The 32-bit register fields receive the low halves of the 64-bit ones.
    g_fault.registers.Eip = static_cast<DWORD>(g_fault.registers.Rip);
    g_fault.registers.Ebp = static_cast<DWORD>(g_fault.registers.Rbp);
    g_fault.registers.Esp = static_cast<DWORD>(g_fault.registers.Rsp);
    g_fault.pointers.ExceptionRecord = &g_fault.record;
    g_fault.pointers.ContextRecord = &g_fault.registers;
    // The translator may write the report itself through WriteCrashReport and learn its path; if
    // it returns, the handler carries on.
    if (t_translator) t_translator(code, &g_fault.pointers);
    if (!g_fault.reportWritten) WriteFaultReport();
    ReportWriter err(STDERR_FILENO);
    err.Text(g_applicationName);
    err.Text(": fatal ");
    err.Text(SignalName(signalNumber));
    if (g_fault.reportWritten) {
        err.Text("; exception report written to ");
        err.Text(g_fault.reportPath);
    } else {
        err.Text("; the exception report could not be written");
    }
    err.Text("\n");
    err.Flush();
    ::_exit(CrashExitStatus(signalNumber));
}

void CopyText(char* buffer, size_t capacity, const std::string& text) {
    // Truncates to capacity − 1 bytes and always terminates; capacity must be at least 1.
    size_t length = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

void PreparePreamble() {
    // Runs outside the handler, so building the text may allocate; during a fault only the fixed
    // buffers it fills are read.
    std::string text = "Exception report created by " + Identity().versionText + "\r\n";
    text += "\r\n===================================================\r\n\r\n";
    text += "System details:\r\n---------------\r\n\r\nOperating System:      ";
    struct utsname system {};
    if (::uname(&system) == 0)
        text += std::string(system.sysname) + " " + system.release + " " + system.version + " " + system.machine;
    else
        text += "Could not get OS version";
    text += "\r\nProcessor Information: " + ProcessorName() + ", Number Of Processors: " +
            std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + "\r\n";
    // A non-empty preamble in the identity replaces the built text entirely.
    CopyText(g_preamble, sizeof(g_preamble), Identity().preamble.empty() ? text : Identity().preamble);
    CopyText(g_applicationName, sizeof(g_applicationName), Identity().applicationName);
    MEMORYSTATUS memory{};
    ::GlobalMemoryStatus(&memory);
    // Taken once here and reused by every report.
    g_totalVirtual = memory.dwTotalVirtual;
    SIZE_T minimum = 0, maximum = 0;
    if (::GetProcessWorkingSetSize(::GetCurrentProcess(), &minimum, &maximum)) {
        g_workingSetMin = minimum;
        g_workingSetMax = maximum;
    }
    std::string folder = Identity().folder.empty() ? CrashReportFolder() : Identity().folder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    EnsureFolder(folder);
    CopyText(g_folder, sizeof(g_folder), folder);
}

}  // namespace

void SetCrashReportIdentity(const CrashReportIdentity& identity) {
    std::lock_guard<std::mutex> lock(g_installMutex);
    Identity() = identity;
    // Before installation only the identity is stored; InstallCrashHandler builds the preamble
    // from it later.
    if (g_installed) PreparePreamble();
}

bool WriteCrashReport(char* path, size_t capacity) {
    // Succeeds only while a fault is being handled, that is from a translator; the path is copied
    // cut to capacity.
    if (!WriteFaultReport()) return false;
    if (path && capacity > 0) {
        size_t length = std::strlen(g_fault.reportPath);
        if (length >= capacity) length = capacity - 1;
        std::memcpy(path, g_fault.reportPath, length);
        path[length] = '\0';
    }
    return true;
}

std::string CrashReportFolder() { return ProgramFolder() + "/Reports"; }

DWORD ExceptionCodeForSignal(int signalNumber, int signalCode) {
    switch (signalNumber) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    // BUS_ADRALN is a misaligned access; every other SIGBUS code counts as an in-page error.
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
        // Unlisted codes, FPE_FLTINV included, become an invalid floating-point operation.
        default: return EXCEPTION_FLT_INVALID_OPERATION;
        }
    // Signals the handler does not catch map to 0.
    default: return 0;
    }
}

void InstallCrashHandler() {
    std::lock_guard<std::mutex> lock(g_installMutex);
    // The preamble is rebuilt on every call, so identity or folder changes reach later reports;
    // the rest runs once.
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
    // sigaltstack sets the calling thread's alternate stack; SA_ONSTACK takes effect only in
    // threads that have one.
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
    // Keeps the setting per thread and returns the previous one; installing the handler again only
    // refreshes the preamble.
    _se_translator_function previous = corvale::shell::t_translator;
    corvale::shell::t_translator = translator;
    corvale::shell::InstallCrashHandler();
    return previous;
}
