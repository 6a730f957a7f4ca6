// Compiled into every program that loads the editing component (through the
// `scilexer_program_host` target). The component calls the program's own window system,
// drawing layer and core; this table makes the linker keep each of those calls in the
// program, so that loading the library never meets an unresolved symbol.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/core/global_memory.h"
#include "platform/core/module_api.h"
#include "platform/core/version_api.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text.h"
#include "platform/user/clipboard.h"
#include "platform/user/cursor.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/paint.h"
#include "platform/user/scrollbar.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "platform/user/window_pos.h"

namespace {

#define HOST_CALL(function) reinterpret_cast<const void*>(&(function))

[[gnu::used]] const void* const kCallsOfTheEditor[] = {
    HOST_CALL(BeginPaint),
    HOST_CALL(CloseClipboard),
    HOST_CALL(corvale::MakeFixedFileInfo),
    HOST_CALL(CreateCompatibleDC),
    HOST_CALL(CreateFontIndirect),
    HOST_CALL(CreatePen),
    HOST_CALL(CreateSolidBrush),
    HOST_CALL(DefWindowProcA),
    HOST_CALL(DeleteDC),
    HOST_CALL(DeleteObject),
    HOST_CALL(Ellipse),
    HOST_CALL(EmptyClipboard),
    HOST_CALL(EndPaint),
    HOST_CALL(ExtTextOut),
    HOST_CALL(FillRect),
    HOST_CALL(GetCapture),
    HOST_CALL(GetClientRect),
    HOST_CALL(GetClipboardData),
    HOST_CALL(GetDlgCtrlID),
    HOST_CALL(GetFocus),
    HOST_CALL(GetKeyState),
    HOST_CALL(GetParent),
    HOST_CALL(GetScrollInfo),
    HOST_CALL(GetSysColor),
    HOST_CALL(GetTextExtentPoint32),
    HOST_CALL(GetTextMetrics),
    HOST_CALL(GetWindowLongPtrA),
    HOST_CALL(GlobalAlloc),
    HOST_CALL(GlobalFree),
    HOST_CALL(GlobalLock),
    HOST_CALL(GlobalSize),
    HOST_CALL(GlobalUnlock),
    HOST_CALL(InvalidateRect),
    HOST_CALL(IsClipboardFormatAvailable),
    HOST_CALL(SetPixelV),
    HOST_CALL(LoadCursorA),
    HOST_CALL(SetCursor),
    HOST_CALL(ScreenToClient),
    HOST_CALL(GetCursorPos),
    HOST_CALL(LineTo),
    HOST_CALL(MoveToEx),
    HOST_CALL(OpenClipboard),
    HOST_CALL(Rectangle),
    HOST_CALL(RegisterClassExA),
    HOST_CALL(ReleaseCapture),
    HOST_CALL(SelectObject),
    HOST_CALL(SendMessageA),
    HOST_CALL(SetBkColor),
    HOST_CALL(SetBkMode),
    HOST_CALL(SetCapture),
    HOST_CALL(SetClipboardData),
    HOST_CALL(SetFocus),
    HOST_CALL(SetScrollInfo),
    HOST_CALL(SetTextAlign),
    HOST_CALL(SetTextColor),
    HOST_CALL(SetWindowLongPtrA),
    HOST_CALL(UnregisterClassA),
    reinterpret_cast<const void*>(static_cast<std::vector<BYTE> (*)(
        const VS_FIXEDFILEINFO&, const std::vector<std::pair<std::string, std::string>>&)>(&corvale::BuildVersionBlock)),
};

#ifdef CORVALE_SCILEXER_BUILD_DIR
// A test run from the build tree finds the library where it was built, unless it has
// one beside itself or names a folder in CORVALE_LIBDIR. The program itself is built
// without this: it looks beside itself and in its installed library folder only.
[[gnu::used]] const bool kBuildTreeKnown = [] {
    const char* libDir = std::getenv("CORVALE_LIBDIR");
    if (libDir && *libDir) return false;
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    if (length > 0) {
        std::string beside(program, static_cast<std::size_t>(length));
        beside = beside.substr(0, beside.rfind('/') + 1) + "libscilexer.so";
        if (access(beside.c_str(), F_OK) == 0) return false;
    }
    setenv("CORVALE_LIBDIR", CORVALE_SCILEXER_BUILD_DIR, 0);
    return true;
}();
#endif

}  // namespace
