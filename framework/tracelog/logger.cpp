/*
 * Serializes every AddEntry under one lock, checking the window and adding to its list inside the
 * lock.
 */
#include "framework/tracelog/logger.h"

#include "framework/tracelog/trace_list.h"

CLogger::CLogger() = default;
CLogger::~CLogger() = default;

int CLogger::AddEntry(TraceEvent* event) {
    m_lock.Lock();
    int index = -1;
    CTraceList* list = m_pWindow && ::IsWindow(m_pWindow->GetTraceWindow()) ? m_pWindow->GetTraceList() : nullptr;
    if (list)
        index = list->AddEntry(event);
    else
        delete event;
    m_lock.Unlock();
    return index;
}

// Function-local static, built on first use.
CLogger& GetLogger() {
    static CLogger logger;
    return logger;
}
