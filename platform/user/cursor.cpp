#include "platform/user/cursor.h"

#include "platform/gdi/icon.h"
#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

// System cursors are shared handles whose value is derived from their id, so the
// same id always gives the same handle and a handle names its id.
constexpr std::uint32_t kSystemCursorBase = 0x00030000;
constexpr UINT kFirstSystemCursor = 32512;
constexpr UINT kLastSystemCursor = 32651;

struct CursorState {
    HCURSOR current = nullptr;
    int showCount = 0;
};

CursorState& State() {
    static CursorState s;
    return s;
}

}  // namespace

UINT SystemCursorId(HCURSOR cursor) {
    std::uint32_t value = IndexFromHandle(cursor);
    if (value < kSystemCursorBase + kFirstSystemCursor || value > kSystemCursorBase + kLastSystemCursor)
        return 0;
    return value - kSystemCursorBase;
}

}  // namespace corvale::user

using namespace corvale::user;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // Cursors in the program's resources come with the resource part; the system ones are here.
    if (instance || !IS_INTRESOURCE(name))
        return instance && name ? corvale::gdi::LoadIconResource(instance, name, 0, 0, false) : nullptr;
    auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    switch (id) {
    case 32512: case 32513: case 32514: case 32515: case 32516: case 32640: case 32641: case 32642:
    case 32643: case 32644: case 32645: case 32646: case 32648: case 32649: case 32650: case 32651:
        return HandleFromIndex<HCURSOR>(kSystemCursorBase + id);
    default: return nullptr;
    }
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = State().current;
    State().current = cursor;
    return old;
}

HCURSOR GetCursor() { return State().current; }

int ShowCursor(BOOL show) { return show ? ++State().showCount : --State().showCount; }

BOOL DestroyCursor(HCURSOR cursor) {
    if (SystemCursorId(cursor))
        return TRUE;
    // Cursors the program loads or builds are icon objects of the drawing layer.
    return DestroyIcon(cursor);
}
