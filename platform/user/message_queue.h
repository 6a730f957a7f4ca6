// The per-thread message queue and dispatch: sent messages go straight to the window
// procedure, posted ones wait in the queue; input, WM_QUIT, WM_PAINT and WM_TIMER are
// produced, in that order, only when no posted message matches.
#pragma once

#include <functional>

#include "platform/user/user_types.h"

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define SendMessage SendMessageA
LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                            PDWORD_PTR result);
#define SendMessageTimeout SendMessageTimeoutA
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define SendNotifyMessage SendNotifyMessageA
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define PostMessage PostMessageA
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
#define PostThreadMessage PostThreadMessageA
void PostQuitMessage(int exitCode);

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
LRESULT DispatchMessageA(const MSG* msg);
#define DispatchMessage DispatchMessageA
BOOL WaitMessage();
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
BOOL InSendMessage();

DWORD GetMessagePos();
LONG GetMessageTime();
LPARAM GetMessageExtraInfo();

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define CallWindowProc CallWindowProcA

UINT RegisterWindowMessageA(LPCSTR name);
#define RegisterWindowMessage RegisterWindowMessageA


namespace corvale::user {

// The message the innermost window procedure of this thread is handling; saved and
// restored around every nested call, so that a handler sees its own message again
// after it sent others.
const MSG& CurrentMessage();

// Dispatches queued messages without waiting until `done` holds or `maxMessages`
// have been handled; true when `done` held. Tests and modal loops use it instead of
// sleeping. Time does not move on its own on the virtual clock.
bool PumpUntil(const std::function<bool()>& done, int maxMessages = 10000);

// Dispatches everything that is waiting (posted, input, paint, due timers) and
// returns the number of messages handled.
int PumpPending(int maxMessages = 10000);

}  // namespace corvale::user
