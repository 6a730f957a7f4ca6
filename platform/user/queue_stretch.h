// How long this thread went without a pass through its message queue: the time between
// two looks at the queue (a peek, or a get that found or waited for a message), the
// wait for a message itself not counted. A window whose thread goes long without a
// pass neither paints nor takes input, so benchmarks of long steps read it.
#pragma once

namespace corvale::user {

// Forgets the longest stretch seen on this thread; the current one starts now.
void ResetLongestQueueStretch();
// The longest stretch on this thread since the last reset, the one still running
// included, in milliseconds.
double LongestQueueStretchMs();

// Called by the queue at each pass, and when a wait for a message ends: the wait is no
// stretch of not answering.
void NoteQueuePass();
void NoteQueueWaitEnded();

}  // namespace corvale::user
