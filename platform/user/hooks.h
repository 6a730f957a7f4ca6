// Window hooks, installed per thread: creation, activation and focus (WH_CBT),
// retrieved messages, mouse and keyboard input, window-procedure calls and message
// filters in modal loops. The newest hook is called first; a hook passes the event on
// with CallNextHookEx, and a non-zero answer from a WH_CBT, WH_MOUSE or WH_KEYBOARD
// hook stops the event.
#pragma once

#include "platform/user/user_types.h"

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
#define SetWindowsHookEx SetWindowsHookExA
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// What a modal loop calls with each message it retrieves; true when a hook took it.
BOOL CallMsgFilterA(LPMSG msg, int code);
#define CallMsgFilter CallMsgFilterA
