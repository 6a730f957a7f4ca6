// String ids of the trace log.
#pragma once

#define IDS_TRACE_UNKNOWN_ERROR 5000
#define IDS_TRACE_LOG_FILTER 5001
#define IDS_TRACE_SAVE_TITLE 5002
#define IDS_TRACE_SAVE_AS_TITLE 5003
#define IDS_TRACE_OPEN_FAILED 5004
// The window title; beside the others, since one file must hold each block of 16 strings.
#define IDS_TRACE_LOG_TITLE 5005
#define IDS_TRACE_ENTRIES_DELETED 5006
