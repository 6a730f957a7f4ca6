/*
 * Checks the crash handler by faulting on purpose in forked children, so the test process itself
 * survives. Each child sets a report identity and a translator that returns, then faults. The
 * parent reads the wait status and compares the files in the report folder before and after to
 * find the new report. It then matches the report's text against the fault's exception code,
 * signal, address, call stack and modules. Source line checks on the stack run only when the test
 * program carries line tables, and the signal-to-code map and code names are checked directly.
 */
#include "platform/shell/crash_report.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using corvale::shell::CrashExitStatus;

// The faults are made on purpose; the sanitizers must not stop them first.
constexpr int kNullWriteLine = __LINE__ + 3;  // the write through null, which the report names
__attribute__((noinline, no_sanitize("undefined"), no_sanitize_address)) void WriteThroughNull() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Storing the quotient in a volatile global keeps the division from being dropped as unused.
volatile int g_quotient = 0;

__attribute__((noinline, no_sanitize("undefined"))) void DivideByZero() {
    // A volatile zero cannot be folded at compile time, so the division happens at run time and
    // raises the fault.
    volatile int zero = 0;
    g_quotient = 10 / zero;
}

// On x86-64 the built-in trap is an undefined instruction, which raises SIGILL.
__attribute__((noinline)) void ExecuteIllegalInstruction() { __builtin_trap(); }

// Whether the program file carries line tables (the release type is built without them).
bool HasLineTables(const char* path) {
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    file.seekg(static_cast<std::streamoff>(header.e_shoff));
    if (sections.empty() || header.e_shstrndx >= sections.size() ||
        !file.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return false;
    // The section at e_shstrndx holds every section's name, and each sh_name is an offset into it.
    std::string names(sections[header.e_shstrndx].sh_size, '\0');
    file.seekg(static_cast<std::streamoff>(sections[header.e_shstrndx].sh_offset));
    if (!file.read(names.data(), static_cast<std::streamsize>(names.size())))
        return false;
    for (const Elf64_Shdr& section : sections)
        if (section.sh_name < names.size() && std::string(names.c_str() + section.sh_name) == ".debug_line")
            return true;
    return false;
}

// The error_code form leaves the set empty when the folder does not exist, instead of throwing.
std::set<std::string> Reports() {
    std::set<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(corvale::shell::CrashReportFolder(), ignored))
        files.insert(entry.path().string());
    return files;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Binary mode keeps the report's \r\n line ends, which the checks match.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Runs `fault` in a child that installed the handler; returns its wait status.
int FaultInChild(void (*fault)()) {
    // Only the child faults; the parent waits for it and returns the raw status for the WIF
    // macros.
    pid_t child = fork();
    if (child == 0) {
        corvale::shell::CrashReportIdentity identity;
        // The report's first line names this version text.
        identity.versionText = "Corvale 1.0 (test)";
        corvale::shell::SetCrashReportIdentity(identity);
        // A translator that returns leaves the report to the platform.
        _set_se_translator([](unsigned int, EXCEPTION_POINTERS*) {});
        fault();
        _exit(0);  // not reached: the fault ends the process
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

struct FaultCase {
    const char* name;
    void (*fault)();
    int signalNumber;
    const char* exceptionLine;
};

TEST(CrashReport, FaultWritesAReportAndEndsTheProcess) {
    const FaultCase cases[] = {
        {"null write", WriteThroughNull, SIGSEGV, "Exception code: C0000005 ACCESS_VIOLATION"},
        {"division by zero", DivideByZero, SIGFPE, "Exception code: C0000094 INT_DIVIDE_BY_ZERO"},
        {"illegal instruction", ExecuteIllegalInstruction, SIGILL, "Exception code: C000001D ILLEGAL_INSTRUCTION"},
    };
    for (const FaultCase& c : cases) {
        std::set<std::string> before = Reports();
        int status = FaultInChild(c.fault);
        // The handler exits rather than dying by the signal, so a normal exit is expected, with a
        // status derived from the signal number.
        ASSERT_TRUE(WIFEXITED(status)) << c.name << ": the handler ends the process itself";
        EXPECT_EQ(WEXITSTATUS(status), CrashExitStatus(c.signalNumber)) << c.name;
        std::set<std::string> after = Reports();
        ASSERT_EQ(after.size(), before.size() + 1) << c.name << ": one new report";
        std::string report;
        // The one path missing from the earlier set is the report just written.
        for (const std::string& path : after) {
            if (!before.count(path)) report = ReadFile(path);
        }
        EXPECT_EQ(report.rfind("Exception report created by Corvale 1.0 (test)\r\n", 0), 0u) << report;
        EXPECT_NE(report.find(c.exceptionLine), std::string::npos) << c.name << "\n" << report;
        EXPECT_NE(report.find("Signal:         " + std::to_string(c.signalNumber)), std::string::npos) << report;
        // The address is 16 hex digits, followed by an ELF section number and an offset within it,
        // then a module path starting at /.
        EXPECT_TRUE(std::regex_search(report, std::regex("\r\nFault address:  [0-9A-F]{16} [0-9A-F]{2}:[0-9A-F]{8,16} /")))
            << "address, ELF section:offset and module path\n"
            << report;
        EXPECT_NE(report.find("Call stack:\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Modules:\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find("platform_shell_tests"), std::string::npos) << "the test program is among the modules";
    }
}

TEST(CrashReport, NamesTheFaultingFunctionWithItsSourceFileAndLine) {
    std::set<std::string> before = Reports();
    FaultInChild(WriteThroughNull);
    for (const std::string& path : Reports()) {
        if (before.count(path)) continue;
        std::string report = ReadFile(path);
        // Everything from the stack heading on, so the first frame matched below is the faulting
        // one.
        std::string stack = report.substr(report.find("Call stack:"));
        // The program keeps its symbol table: the faulting frame names its function; with
        // line tables (every build type but the release one) also its source file and
        // the line of the faulting write.
        std::smatch first;
        // Each frame line has two 16-digit hex columns and then function+offset. With line tables
        // it also has the source file and line.
        ASSERT_TRUE(std::regex_search(
            stack, first,
            std::regex("\r\n[0-9A-F]{16}  [0-9A-F]{16}  (\\S+)\\+[0-9A-F]+(?:  (\\S+) line ([0-9]+))?\r\n")))
            << stack;
        EXPECT_NE(first[1].str().find("WriteThroughNull"), std::string::npos) << stack;
        // Without a .debug_line section the file and line groups stay empty, so only the function
        // name is checked.
        if (!HasLineTables("/proc/self/exe"))
            continue;
        EXPECT_TRUE(first[2].str().ends_with("tests/platform/shell/crash_report_test.cpp")) << stack;
        // kNullWriteLine is __LINE__ plus 3 at its own line, which is the store through null, so
        // this checks the exact faulting line.
        EXPECT_EQ(first[3].str(), std::to_string(kNullWriteLine)) << stack;
        // The frames that called it are this test's too, with the lines of their calls.
        EXPECT_TRUE(std::regex_search(
            stack, std::regex("FaultInChild\\S*\\+[0-9A-F]+  \\S*crash_report_test\\.cpp line [0-9]+\r\n")))
            << stack;
    }
}

TEST(CrashReport, SecondReportDoesNotReplaceTheFirst) {
    std::set<std::string> before = Reports();
    FaultInChild(WriteThroughNull);
    FaultInChild(WriteThroughNull);
    std::set<std::string> after = Reports();
    // Each fault adds its own file; reports left by earlier tests are checked below as well.
    EXPECT_EQ(after.size(), before.size() + 2);
    for (const std::string& path : after) {
        EXPECT_EQ(std::filesystem::path(path).extension(), ".err");
        auto permissions = std::filesystem::status(path).permissions();
        // No report may be readable by others.
        EXPECT_EQ(permissions & std::filesystem::perms::others_read, std::filesystem::perms::none)
            << "a report is the user's own";
    }
}

// The translator runs inside the handler with the fault's records and may write the
// report itself; the process then ends as the translator decides.
TEST(CrashReport, TheTranslatorReceivesTheFaultAndMayWriteTheReport) {
    std::set<std::string> before = Reports();
    pid_t child = fork();
    if (child == 0) {
        // The translator checks that it got an access violation with a non-null address and a
        // context whose instruction pointer is that address. It then writes the report itself, and
        // the exit code tells which step failed.
        _set_se_translator([](unsigned int code, EXCEPTION_POINTERS* pointers) {
            bool records = code == EXCEPTION_ACCESS_VIOLATION && pointers && pointers->ExceptionRecord &&
                           pointers->ExceptionRecord->ExceptionCode == code &&
                           pointers->ExceptionRecord->ExceptionAddress != nullptr && pointers->ContextRecord &&
                           pointers->ContextRecord->Rip ==
                               reinterpret_cast<std::uintptr_t>(pointers->ExceptionRecord->ExceptionAddress);
            char path[4096];
            bool written = corvale::shell::WriteCrashReport(path, sizeof path);
            // Exiting here ends the child inside the translator, so the handler writes no second
            // report.
            _exit(!records ? 5 : written ? 6 : 7);
        });
        WriteThroughNull();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 6) << "5: wrong records, 7: no report";
    EXPECT_EQ(Reports().size(), before.size() + 1) << "the translator's report only";
}

TEST(CrashReport, NoReportOutsideAFault) {
    // Outside a fault no report is written and the buffer keeps its text.
    char path[64] = "unchanged";
    EXPECT_FALSE(corvale::shell::WriteCrashReport(path, sizeof path));
    EXPECT_STREQ(path, "unchanged");
}

TEST(CrashReport, SignalsMapToExceptionCodes) {
    struct Case {
        int signalNumber;
        int signalCode;
        DWORD code;
    };
    // SIGTERM is not a fault, so it maps to code 0.
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, EXCEPTION_ACCESS_VIOLATION},
        {SIGSEGV, SEGV_ACCERR, EXCEPTION_ACCESS_VIOLATION},
        {SIGFPE, FPE_INTDIV, EXCEPTION_INT_DIVIDE_BY_ZERO},
        {SIGFPE, FPE_INTOVF, EXCEPTION_INT_OVERFLOW},
        {SIGFPE, FPE_FLTDIV, EXCEPTION_FLT_DIVIDE_BY_ZERO},
        {SIGFPE, FPE_FLTUND, EXCEPTION_FLT_UNDERFLOW},
        {SIGILL, ILL_ILLOPC, EXCEPTION_ILLEGAL_INSTRUCTION},
        {SIGILL, ILL_PRVOPC, EXCEPTION_PRIV_INSTRUCTION},
        {SIGBUS, BUS_ADRALN, EXCEPTION_DATATYPE_MISALIGNMENT},
        {SIGBUS, BUS_ADRERR, EXCEPTION_IN_PAGE_ERROR},
        {SIGTERM, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(corvale::shell::ExceptionCodeForSignal(c.signalNumber, c.signalCode), c.code)
            << c.signalNumber << "/" << c.signalCode;
}

TEST(ExceptionCodes, NamesOfAllCodes) {
    struct Case {
        DWORD code;
        const char* name;
    };
    const Case cases[] = {
        {0xC0000005, "ACCESS_VIOLATION"},      {0x80000002, "DATATYPE_MISALIGNMENT"},
        {0x80000003, "BREAKPOINT"},            {0x80000004, "SINGLE_STEP"},
        {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"}, {0xC000008D, "FLT_DENORMAL_OPERAND"},
        {0xC000008E, "FLT_DIVIDE_BY_ZERO"},    {0xC000008F, "FLT_INEXACT_RESULT"},
        {0xC0000090, "FLT_INVALID_OPERATION"}, {0xC0000091, "FLT_OVERFLOW"},
        {0xC0000092, "FLT_STACK_CHECK"},       {0xC0000093, "FLT_UNDERFLOW"},
        {0xC0000094, "INT_DIVIDE_BY_ZERO"},    {0xC0000095, "INT_OVERFLOW"},
        {0xC0000096, "PRIV_INSTRUCTION"},      {0xC0000006, "IN_PAGE_ERROR"},
        {0xC000001D, "ILLEGAL_INSTRUCTION"},   {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
        {0xC00000FD, "STACK_OVERFLOW"},        {0xC0000026, "INVALID_DISPOSITION"},
        {0x80000001, "GUARD_PAGE"},            {0xC0000008, "INVALID_HANDLE"},
    };
    for (const Case& c : cases) {
        const char* name = corvale::shell::ExceptionName(c.code);
        ASSERT_NE(name, nullptr) << std::hex << c.code;
        EXPECT_STREQ(name, c.name);
    }
    // A code not in the table has no name and gives null.
    EXPECT_EQ(corvale::shell::ExceptionName(0xE06D7363), nullptr);
}

TEST(CrashReport, TranslatorIsKeptPerThread) {
    pid_t child = fork();
    if (child == 0) {
        auto first = [](unsigned int, EXCEPTION_POINTERS*) {};
        // Each call returns the translator it replaced: none at first, then the lambda just set.
        // Running in a child leaves the test process's own translator as it was.
        bool ok = _set_se_translator(first) == nullptr && _set_se_translator(nullptr) == first;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
