// Per-thread COM and OLE start-up. Each thread counts its own initialisations: the
// first call answers S_OK, later ones S_FALSE, and each needs its matching uninitialise.
#pragma once

#include "platform/com/unknown.h"

#define COINIT_APARTMENTTHREADED 0x2
#define COINIT_MULTITHREADED 0x0
#define COINIT_DISABLE_OLE1DDE 0x4
#define COINIT_SPEED_OVER_MEMORY 0x8

HRESULT CoInitialize(LPVOID reserved);
// A thread keeps the threading model of its first initialisation; asking for the
// other one answers RPC_E_CHANGED_MODE.
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
// OLE needs a single-threaded apartment: it initialises COM too.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

namespace corvale::com {

// Whether the calling thread has initialised COM (any model) or OLE and not yet
// uninitialised it as often.
bool IsComInitialized();
bool IsOleInitialized();

// Makes the next OleInitialize calls on any thread fail with `result` (S_OK: work
// again), so tests reach the start-up failure messages.
void SetOleInitializeFailure(HRESULT result);

}  // namespace corvale::com
