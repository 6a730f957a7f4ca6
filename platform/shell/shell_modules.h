// The system libraries the program loads by name for shell services: "shell32.dll"
// (the icon picker, ordinal 62), "mapi32.dll" (Simple MAPI and the common messaging
// calls), "dbghelp.dll" (the debug-help subset) and "kernel32.dll" (the thread
// snapshot and processor probes the crash report looks up).
#pragma once

namespace corvale::shell {

// Registers the modules in the module table; the class library calls it at start-up.
// Calling it again registers them afresh.
void RegisterShellModules();

}  // namespace corvale::shell
