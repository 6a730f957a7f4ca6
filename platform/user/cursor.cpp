#include "platform/user/cursor.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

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

// Cursors loaded from resources are shared, as on Windows: one handle per module and
// name, whoever loads it and however often, and DestroyCursor leaves it alone.
struct SharedCursors {
    std::mutex lock;
    std::map<std::pair<HINSTANCE, std::string>, HCURSOR> loaded;
};

SharedCursors& Shared() {
    static SharedCursors shared;
    return shared;
}

std::string ResourceKey(LPCSTR name) {
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
}

bool IsSharedCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> guard(Shared().lock);
    for (const auto& entry : Shared().loaded)
        if (entry.second == cursor)
            return true;
    return false;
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
    if (instance || !IS_INTRESOURCE(name)) {
        if (!instance || !name)
            return nullptr;
        std::lock_guard<std::mutex> guard(Shared().lock);
        HCURSOR& cursor = Shared().loaded[{instance, ResourceKey(name)}];
        if (!cursor)
            cursor = corvale::gdi::LoadIconResource(instance, name, 0, 0, false);
        return cursor;
    }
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
    if (SystemCursorId(cursor) || IsSharedCursor(cursor))
        return TRUE;
    // Cursors the program loads or builds are icon objects of the drawing layer.
    return DestroyIcon(cursor);
}
