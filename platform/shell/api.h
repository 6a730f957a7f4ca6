// Everything the shell area gives the program. Each header is one family of services.
#pragma once
#if __has_include("platform/shell/launcher.h")
#include "platform/shell/launcher.h"
#endif
#if __has_include("platform/shell/special_folders.h")
#include "platform/shell/special_folders.h"
#endif
#if __has_include("platform/shell/document_type.h")
#include "platform/shell/document_type.h"
#endif
#if __has_include("platform/shell/pickers.h")
#include "platform/shell/pickers.h"
#endif
#if __has_include("platform/shell/exception_codes.h")
#include "platform/shell/exception_codes.h"
#endif
#if __has_include("platform/shell/shell_modules.h")
#include "platform/shell/shell_modules.h"
#endif
#if __has_include("platform/shell/icons.h")
#include "platform/shell/icons.h"
#endif
#if __has_include("platform/shell/tray.h")
#include "platform/shell/tray.h"
#endif
#if __has_include("platform/shell/mail.h")
#include "platform/shell/mail.h"
#endif
#if __has_include("platform/shell/sound.h")
#include "platform/shell/sound.h"
#endif
#if __has_include("platform/shell/crash_report.h")
#include "platform/shell/crash_report.h"
#endif
#if __has_include("platform/shell/debug_help.h")
#include "platform/shell/debug_help.h"
#endif
#if __has_include("platform/shell/system_info.h")
#include "platform/shell/system_info.h"
#endif
#if __has_include("platform/shell/toolhelp.h")
#include "platform/shell/toolhelp.h"
#endif
#if __has_include("platform/shell/file_info.h")
#include "platform/shell/file_info.h"
#endif
#if __has_include("platform/shell/shell_folder.h")
#include "platform/shell/shell_folder.h"
#endif
