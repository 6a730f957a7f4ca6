// The process-wide entry of the trace log: every part of the program that logs hands
// its events to the one logger, which gives them to the trace-log window's list while
// that window exists and deletes them otherwise.
#pragma once

#include <afxwin.h>

#include "framework/tracelog/trace_event.h"

class CTraceList;

// What the logger hands its events to: the trace-log window and the list inside it.
// The trace-log frame implements it; tests use a bare list in a window of their own.
class ITraceLogWindow {
public:
    virtual ~ITraceLogWindow() = default;
    // The window whose existence decides whether events are kept.
    virtual HWND GetTraceWindow() const = 0;
    virtual CTraceList* GetTraceList() = 0;
};

class CLogger {
public:
    CLogger();
    virtual ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Takes the event: the new entry's index, or -1 (the event deleted) when there is
    // no trace-log window.
    int AddEntry(TraceEvent* event);
    void SetWindow(ITraceLogWindow* window) { m_pWindow = window; }
    ITraceLogWindow* GetWindow() const { return m_pWindow; }

private:
    CCriticalSection m_lock;
    ITraceLogWindow* m_pWindow = nullptr;
};

// The one logger of the process.
CLogger& GetLogger();
