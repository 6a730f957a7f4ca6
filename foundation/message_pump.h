// Keeps the one user-interface thread responsive during long work (a crawl, a page
// walk): every pending message is dispatched before the work goes on.
#pragma once

#include "afxwin.h"

// Dispatches every pending message of the calling thread. Gives 1 when the queue was
// emptied and 0 when the quit message was met; the quit message is then posted again
// (exit code 0) so that the main loop still ends the program. A call from inside a
// message that an outer call is dispatching returns 1 at once: pumps never nest.
int PumpMessages();
