// Everything the core area gives the program. Each header is owned by one part of the core.
#pragma once
#if __has_include("platform/core/wintypes.h")
#include "platform/core/wintypes.h"
#endif
#if __has_include("platform/core/user_folders.h")
#include "platform/core/user_folders.h"
#endif
#if __has_include("platform/core/linux_path.h")
#include "platform/core/linux_path.h"
#endif
#if __has_include("platform/core/clock.h")
#include "platform/core/clock.h"
#endif
#if __has_include("platform/core/cstring.h")
#include "platform/core/cstring.h"
#endif
#if __has_include("platform/core/format.h")
#include "platform/core/format.h"
#endif
#if __has_include("platform/core/codepage.h")
#include "platform/core/codepage.h"
#endif
#if __has_include("platform/core/mbstring_funcs.h")
#include "platform/core/mbstring_funcs.h"
#endif
#if __has_include("platform/core/tchar_funcs.h")
#include "platform/core/tchar_funcs.h"
#endif
#if __has_include("platform/core/geometry.h")
#include "platform/core/geometry.h"
#endif
#if __has_include("platform/core/object.h")
#include "platform/core/object.h"
#endif
#if __has_include("platform/core/exceptions.h")
#include "platform/core/exceptions.h"
#endif
#if __has_include("platform/core/array.h")
#include "platform/core/array.h"
#endif
#if __has_include("platform/core/list.h")
#include "platform/core/list.h"
#endif
#if __has_include("platform/core/map.h")
#include "platform/core/map.h"
#endif
#if __has_include("platform/core/language_ids.h")
#include "platform/core/language_ids.h"
#endif
#if __has_include("platform/core/win_error.h")
#include "platform/core/win_error.h"
#endif
#if __has_include("platform/core/file_api.h")
#include "platform/core/file_api.h"
#endif
#if __has_include("platform/core/file.h")
#include "platform/core/file.h"
#endif
#if __has_include("platform/core/file_find.h")
#include "platform/core/file_find.h"
#endif
#if __has_include("platform/core/archive.h")
#include "platform/core/archive.h"
#endif
#if __has_include("platform/core/global_memory.h")
#include "platform/core/global_memory.h"
#endif
#if __has_include("platform/core/path_api.h")
#include "platform/core/path_api.h"
#endif
#if __has_include("platform/core/program_paths.h")
#include "platform/core/program_paths.h"
#endif
#if __has_include("platform/core/time_api.h")
#include "platform/core/time_api.h"
#endif
#if __has_include("platform/core/ctime.h")
#include "platform/core/ctime.h"
#endif
#if __has_include("platform/core/oledatetime.h")
#include "platform/core/oledatetime.h"
#endif
#if __has_include("platform/core/module_api.h")
#include "platform/core/module_api.h"
#endif
#if __has_include("platform/core/version_api.h")
#include "platform/core/version_api.h"
#endif
#if __has_include("platform/core/process_api.h")
#include "platform/core/process_api.h"
#endif
#if __has_include("platform/core/locale_api.h")
#include "platform/core/locale_api.h"
#endif
#if __has_include("platform/core/sync_objects.h")
#include "platform/core/sync_objects.h"
#endif
