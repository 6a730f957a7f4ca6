// Accelerator tables: keystrokes that stand for commands, turned into WM_COMMAND
// (or WM_SYSCOMMAND) by TranslateAccelerator in the program's message loop.
#pragma once

#include "platform/user/user_types.h"

#define FVIRTKEY TRUE
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;
static_assert(sizeof(ACCEL) == 6, "ACCEL keeps its Windows size");

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
#define LoadAccelerators LoadAcceleratorsA
HACCEL CreateAcceleratorTableA(LPACCEL entries, int count);
#define CreateAcceleratorTable CreateAcceleratorTableA
// With a null destination: the number of entries. Otherwise copies up to `count`
// and returns how many were copied.
int CopyAcceleratorTableA(HACCEL table, LPACCEL destination, int count);
#define CopyAcceleratorTable CopyAcceleratorTableA
BOOL DestroyAcceleratorTable(HACCEL table);
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg);
#define TranslateAccelerator TranslateAcceleratorA
