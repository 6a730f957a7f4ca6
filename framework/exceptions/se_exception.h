// Structured exceptions (faults) in the framework's terms. A fault never returns into
// the program: memory may be corrupt, and running on could let a save or an autosave
// overwrite the user's work with it. The translator hands the fault to the exception
// report and ends the process with a failure status; CSeException keeps the texts a
// handler shows for such an exception.
#pragma once

#include <afx.h>
#include <afxwin.h>

#include "platform/shell/crash_report.h"

class CSeException : public CException {
    DECLARE_DYNAMIC(CSeException)
public:
    CSeException(UINT code, EXCEPTION_POINTERS* pointers);
    CSeException(const CSeException& other);
    CSeException& operator=(const CSeException&) = delete;

    UINT GetSeCode() const { return m_nSeCode; }
    EXCEPTION_POINTERS* GetSePointers() const { return m_pSePointers; }
    PVOID GetExceptionAddress() const;

    // "Exception <name> (0x<code>) at address 0x<address>."; false and "Unknown
    // exception." for a code without a name.
    bool FormatMessage(CString& out) const;
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    int ReportError(UINT nType = MB_OK, UINT nMessageID = 0) override;

private:
    UINT m_nSeCode;
    EXCEPTION_POINTERS* m_pSePointers;  // valid only while the translator runs
};

// The translator installed for the program's thread.
void SeTranslator(unsigned int code, EXCEPTION_POINTERS* pointers);
// Installs SeTranslator on the calling thread.
void InstallSeTranslator();

// What the translator runs first: the exception report. Without one the platform's
// own crash report is written.
using ExceptionReportHook = void (*)(EXCEPTION_POINTERS* pointers);
void SetExceptionReportHook(ExceptionReportHook hook);

// The program's version text from its version block: "Corvale version 1.2.3",
// "Corvale version 1.2b", "Corvale Beta 9.5"...; "Application" without a block.
CString GetVersionText(bool numbersOnly);
// The Windows version name, such as "Microsoft Windows XP Professional Service Pack 3
// (Build 2600)"; false when the system version cannot be read.
bool GetWindowsVersionName(char* buffer, size_t size);
// The program file's full path.
CString GetModulePath();
