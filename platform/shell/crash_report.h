// What happens when the program faults. A fatal signal (SIGSEGV, SIGFPE, SIGILL,
// SIGBUS) is the structured exception of this system: its handler writes the exception
// report (the exception's code and name, the signal, the fault address, the call stack
// and the loaded modules) into a new file of the user's own report folder, and then
// ends the process with a failure status. It never returns into the program: after a
// fault, memory may be corrupt, and running on could let autosave overwrite the user's
// work with it. Each report gets a file of its own, so no report replaces an earlier one.
#pragma once

#include <string>

#include "platform/core/wintypes.h"
#include "platform/shell/exception_codes.h"

typedef void (*_se_translator_function)(unsigned int code, EXCEPTION_POINTERS* pointers);

// Records the thread's translator and installs the fatal-signal handlers. On a fault
// the handler calls the faulting thread's translator with the exception's code and
// records; a translator runs inside the signal handler, so it may only do
// async-signal-safe work (WriteCrashReport below, _exit). When it returns, the
// platform writes its own report unless the translator wrote one, and ends the process.
// Returns the thread's previous translator.
_se_translator_function _set_se_translator(_se_translator_function translator);

namespace corvale::shell {

// What the report says about the program; taken when set, not when the fault comes.
struct CrashReportIdentity {
    std::string applicationName = "Corvale";
    std::string versionText = "Corvale";
    // The report's opening up to and with the processor line, as the program words it;
    // empty: the platform's own.
    std::string preamble;
    // Where reports go; empty: CrashReportFolder().
    std::string folder;
};
void SetCrashReportIdentity(const CrashReportIdentity& identity);

// Installs the handlers for the whole process (once; later calls only refresh the
// system details the report carries).
void InstallCrashHandler();

// For a translator while a fault is handled: writes the report of that fault into a
// new file ("<application>-<date>-<time>-<pid>.err", created exclusively, never
// through a link, readable by the user only) and gives its path. Async-signal-safe.
// False when no fault is being handled or no file could be created.
bool WriteCrashReport(char* path, size_t capacity);

// The folder reports go to: "Reports" in the per-user program folder.
std::string CrashReportFolder();

// The exception code a fatal signal stands for (si_code tells the kinds apart); 0 for
// a signal that is no fault.
DWORD ExceptionCodeForSignal(int signalNumber, int signalCode);

// The status a faulting process ends with: 128 + the signal number, as a shell shows it.
constexpr int CrashExitStatus(int signalNumber) { return 128 + signalNumber; }

}  // namespace corvale::shell
