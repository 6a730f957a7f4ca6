// The exception report: what the user gets when the program faults. The fault itself
// only writes the report, at once and without asking (after a fault the program's
// memory cannot be trusted to run a dialog), into a new file of the temporary folder;
// then the process ends. At the next start each new report is offered to the user:
// mailed to the support address, or deleted.
#pragma once

#include <afx.h>
#include <afxwin.h>

#include "platform/core/process_api.h"
#include "platform/shell/exception_codes.h"

// The program's name, as the report's file names and texts carry it.
constexpr const char* kExceptionReportAppName = "Corvale";

// Where reports are mailed and where the latest version is offered.
void SetExceptionReportAddresses(LPCTSTR supportAddress, LPCTSTR downloadPage);
CString GetSupportAddress();
CString GetDownloadPage();

// Prepares at start-up everything the fault side needs (texts, folder, the debugging
// library's presence) and fills the translator's report hook.
void InstallExceptionReport();

// The translator's hook: writes the report of the fault being handled. Runs inside the
// fault handler, so it does async-signal-safe work only.
void HandleException(EXCEPTION_POINTERS* pointers);

// At start-up, in a sound process: asks about each report written since the last
// start; Yes mails it and names its file, No deletes it.
void OfferNewExceptionReports();

// The report's opening: program version, operating system and processor.
CString BuildReportPreamble();
// The exception's name ("ACCESS_VIOLATION"), or the system's text for other codes.
CString GetExceptionName(DWORD code);
// The memory line of the report.
CString GetMemoryInfo();
// Mails one report file to the support address through the user's mail client.
void MailReport(LPCTSTR path);

class CProcessorInfo {
public:
    CProcessorInfo();
    virtual ~CProcessorInfo() = default;
    CString GetProcessorInfo();

private:
    SYSTEM_INFO m_sysInfo;
};
