/*
 * Builds the emulated system libraries that programs load by name for shell services and hands
 * each one to the module table. Each module's export list maps a name to an emulated function,
 * cast by Entry to a plain entry pointer, and shell32 also fills one ordinal slot for the icon
 * picker. The message-beep sink is installed first and separately from any export. Each module is
 * moved into RegisterEmulatedModule, so the local is not touched again after that call.
 */
#include "platform/shell/shell_modules.h"

#include "platform/core/module_api.h"
#include "platform/shell/debug_help.h"
#include "platform/shell/icons.h"
#include "platform/shell/launcher.h"
#include "platform/shell/mail.h"
#include "platform/shell/pickers.h"
#include "platform/shell/sound.h"
#include "platform/shell/system_info.h"
#include "platform/shell/toolhelp.h"
#include "platform/shell/tray.h"

namespace corvale::shell {
namespace {

// Turns any function pointer into the untyped FARPROC the export table stores; the cast keeps no
// signature, so whoever looks the entry up must cast it back to the function's real type.
template <typename Function>
FARPROC Entry(Function* function) {
    return reinterpret_cast<FARPROC>(function);
}

// The icon picker's place in the library's ordinal table.
constexpr WORD kPickIconDlgOrdinal = 62;

}  // namespace

void RegisterShellModules() {
    // Not tied to any export: it sets the beep sink directly, so MessageBeep sounds through the
    // sound service from start-up on.
    InstallMessageBeepSound();
    EmulatedModule shell32;
    // The picker is reached through its ordinal slot only; it has no entry in the name table
    // below.
    shell32.ordinals[kPickIconDlgOrdinal] = Entry(&PickIconDlg);
    shell32.exports = {
        {"ShellExecuteA", Entry(&ShellExecuteA)},
        {"ShellExecuteExA", Entry(&ShellExecuteExA)},
        {"Shell_NotifyIconA", Entry(&Shell_NotifyIconA)},
        {"ExtractIconA", Entry(&ExtractIconA)},
        {"ExtractIconExA", Entry(&ExtractIconExA)},
        {"SHGetSpecialFolderPathA", Entry(&SHGetSpecialFolderPathA)},
        {"SHGetFolderPathA", Entry(&SHGetFolderPathA)},
        {"SHGetSpecialFolderLocation", Entry(&SHGetSpecialFolderLocation)},
        {"SHGetPathFromIDListA", Entry(&SHGetPathFromIDListA)},
        {"SHGetMalloc", Entry(&SHGetMalloc)},
        {"SHBrowseForFolderA", Entry(&SHBrowseForFolderA)},
    };
    RegisterEmulatedModule("shell32.dll", std::move(shell32));

    EmulatedModule mapi32;
    mapi32.exports = {
        {"MAPILogon", Entry(&MAPILogon)},
        {"MAPISendMail", Entry(&MAPISendMail)},
        {"MAPILogoff", Entry(&MAPILogoff)},
        {"cmc_query_configuration", Entry(&cmc_query_configuration)},
        {"cmc_logon", Entry(&cmc_logon)},
        {"cmc_send", Entry(&cmc_send)},
        {"cmc_logoff", Entry(&cmc_logoff)},
    };
    RegisterEmulatedModule("mapi32.dll", std::move(mapi32));

    EmulatedModule dbghelp;
    dbghelp.exports = {
        {"SymInitialize", Entry(&SymInitialize)},
        {"SymCleanup", Entry(&SymCleanup)},
        {"SymGetOptions", Entry(&SymGetOptions)},
        {"SymSetOptions", Entry(&SymSetOptions)},
        {"SymFromAddr", Entry(&SymFromAddr)},
        {"SymGetLineFromAddr", Entry(&SymGetLineFromAddr)},
        {"StackWalk", Entry(&StackWalk)},
        {"SymFunctionTableAccess", Entry(&SymFunctionTableAccess)},
        {"SymGetModuleBase", Entry(&SymGetModuleBase)},
        {"MiniDumpWriteDump", Entry(&MiniDumpWriteDump)},
    };
    RegisterEmulatedModule("dbghelp.dll", std::move(dbghelp));

    EmulatedModule kernel32;
    // Only the thread-snapshot, thread suspend and resume, and processor-feature calls are given
    // here, and the flag marks this module as one that every process has.
    kernel32.loadedInEveryProcess = true;
    kernel32.exports = {
        {"CreateToolhelp32Snapshot", Entry(&CreateToolhelp32Snapshot)},
        {"Thread32First", Entry(&Thread32First)},
        {"Thread32Next", Entry(&Thread32Next)},
        {"OpenThread", Entry(&OpenThread)},
        {"SuspendThread", Entry(&SuspendThread)},
        {"ResumeThread", Entry(&ResumeThread)},
        {"IsProcessorFeaturePresent", Entry(&IsProcessorFeaturePresent)},
    };
    RegisterEmulatedModule("kernel32.dll", std::move(kernel32));
}

}  // namespace corvale::shell
