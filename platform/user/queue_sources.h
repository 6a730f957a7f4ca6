// What the queue asks of the other parts when it looks for the next message (internal).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/user/window_internal.h"

namespace corvale::user {

// A message filter as GetMessage/PeekMessage take it.
struct MessageFilter {
    HWND hwnd = nullptr;
    UINT min = 0;
    UINT max = 0;

    bool MatchesNumber(UINT msg) const { return (min == 0 && max == 0) || (msg >= min && msg <= max); }
    bool MatchesWindow(HWND target) const;
};

bool TakeInputMessage(ThreadState& t, const MessageFilter& filter, bool remove, MSG* out);
bool TakePaintMessage(ThreadState& t, const MessageFilter& filter, MSG* out);
bool TakeTimerMessage(ThreadState& t, const MessageFilter& filter, bool remove, MSG* out);
std::optional<std::uint64_t> NextTimerDue(const ThreadState& t);
bool IsTimerProcOf(HWND hwnd, UINT_PTR id, TIMERPROC proc);
bool HasPendingPaint(const ThreadState& t);
// The caret blinks on the clock, without any message the program could see.
void BlinkCaretIfDue();
std::optional<std::uint64_t> NextCaretBlink();

// Lets the display back end turn its events into input before the queue is read.
void PollDisplayInput();
// The queue has nothing more for now: the back end shows what it holds back.
void PresentPendingDrawing();

// The message spy sees every message a watched window receives.
void SpyRecordDelivery(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool posted, bool fromDefWindowProc);
bool SpyActive();

}  // namespace corvale::user
