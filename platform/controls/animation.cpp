/*
 * Runs the animation control's window procedure over per-window state holding two flags: whether a
 * clip is open and whether it is playing. Opening first stops any play, then marks the clip open
 * only if a resource of type "AVI" or an existing file is found, and with ACS_AUTOPLAY starts it.
 * Start and stop tell the parent through ACN_START and ACN_STOP only when the playing flag
 * actually changes. Painting just fills the client area with the static-control brush.
 */
#include "platform/controls/animation.h"

#include "platform/controls/control_support.h"
#include "platform/controls/unicode_format.h"
#include "platform/core/file_api.h"

namespace corvale::controls {

namespace {

struct AnimationState {
    bool open = false;
    bool playing = false;
};

// A clip is a resource of type "AVI" (by name or number) or a file that exists.
bool ClipExists(HINSTANCE instance, LPCSTR name) {
    if (!name)
        return false;
    if (FindResourceA(instance, name, "AVI"))
        return true;
    // An integer resource id cannot name a file, so the search ends here.
    if (IS_INTRESOURCE(name))
        return false;
    return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

void Stop(HWND hwnd, AnimationState* s) {
    // Stopping an idle clip sends nothing, so repeated ACM_STOP reports once.
    if (!s->playing)
        return;
    s->playing = false;
    NotifyCommand(hwnd, ACN_STOP);
}

void Play(HWND hwnd, AnimationState* s) {
    if (!s->open)
        return;
    // Restarting a playing clip sends ACN_STOP before ACN_START.
    Stop(hwnd, s);
    s->playing = true;
    NotifyCommand(hwnd, ACN_START);
}

}  // namespace

LRESULT CALLBACK AnimationProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    AnimationState* s = AttachedState<AnimationState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<AnimationState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client = ClientRectOf(hwnd);
        FillRect(dc, &client, ControlColors(hwnd, WM_CTLCOLORSTATIC, dc));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case ACM_OPENA: {
        // A running clip stops even when the new open then fails.
        Stop(hwnd, s);
        LPCSTR name = reinterpret_cast<LPCSTR>(lParam);
        if (!name) {
            s->open = false;  // closing
            return TRUE;
        }
        // A zero wParam means the module the window was created with.
        HINSTANCE instance = wParam ? reinterpret_cast<HINSTANCE>(wParam)
                                    : reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwnd, GWLP_HINSTANCE));
        s->open = ClipExists(instance, name);
        if (s->open && (StyleOf(hwnd) & ACS_AUTOPLAY))
            Play(hwnd, s);
        return s->open;
    }
    case ACM_PLAY:
        if (!s->open)
            return FALSE;
        // Returns TRUE even when already playing.
        Play(hwnd, s);
        return TRUE;
    case ACM_STOP: Stop(hwnd, s); return TRUE;
    case ACM_ISPLAYING: return s->playing;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterAnimationClass() { RegisterControlClass(ANIMATE_CLASS, AnimationProc, 0); }

}  // namespace corvale::controls
