// What the parts of the X11 display share (internal to this folder).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/user_types.h"

namespace corvale::gdi {
class Surface;
}

namespace corvale::display::x11 {

struct XWindowRecord {
    ::Window xwindow = 0;
    bool overrideRedirect = false;
    bool mapped = false;
    // The server has told of the window's mapping since it was last shown: until then the
    // window manager has not taken it in and ignores a request to minimise it.
    bool serverMapped = false;
    // Minimised before the window manager took it in: asked again once it has.
    bool iconifyWhenMapped = false;
    bool shown = false;  // what the window system asks; the X window follows when drawing is handed over
    RECT pending{};      // drawn since last put on the server (window coordinates)
    RECT screenRect{};
    unsigned long configureSerial = 0;  // the request of our latest move or resize
    // Inside a window manager's frame, as the notices read so far tell: from then on a real
    // ConfigureNotify gives the place in the frame, not on the screen.
    bool reparented = false;
    // The image the surface's pixels go through on their way to the server.
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool usesShm = false;
    std::string title;
    DWORD stateStyle = 0;   // the style bits last told to the window manager
    DWORD stateExStyle = 0;
    bool fullScreen = false;
    HCURSOR cursor = nullptr;
    HICON icon = nullptr;
    // The window region last given to the server as the window's outline.
    bool shaped = false;
    std::vector<RECT> shape;
};

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, netWmName, utf8String, netWmState, netWmStateAbove,
        netWmStateMaxVert, netWmStateMaxHorz, netWmStateFullscreen, netWmStateHidden, netWmWindowType,
        netWmWindowTypeNormal, netWmWindowTypeDialog, netWmWindowTypeMenu, netWmWindowTypeTooltip, netWmWindowTypeCombo,
        netWmWindowTypeDnd, netWmIcon, netActiveWindow, netWorkArea, motifWmHints, clipboard, primary, targets, text, string, textPlain,
        selectionProperty, incr, manager, xembed, xembedInfo, trayOpcode;
};

struct Connection {
    Display* display = nullptr;
    int screen = 0;
    ::Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    bool shmAvailable = false;
    bool xfixesAvailable = false;
    int xfixesEventBase = 0;
    bool inputShapeAvailable = false;  // SHAPE 1.1: windows that take no pointer input
    ::Window selectionWindow = 0;  // owns the selections the program offers
    Atoms atoms{};
    std::map<HWND, XWindowRecord> windows;
    // The foreground window the window manager was last asked to activate.
    HWND askedForeground = nullptr;
    // A foreground window the program chose whose activation the window manager has not
    // shown yet (no FocusIn for it so far): until it does, the keyboard going to another
    // of our windows answers something older (an earlier request, a window just mapped)
    // and is no choice of the user's.
    HWND awaitedForeground = nullptr;
};

Connection& Conn();
// Held by every entry of the driver and the tray service.
std::recursive_mutex& ConnectionLock();
HWND HwndOfXWindow(::Window xwindow);

// Images: a record's image sized to its window (shared memory where the server can
// reach ours), filled from a surface, and sent to the window or a pixmap.
bool EnsureImage(XWindowRecord& r, int width, int height);
void ReleaseImage(XWindowRecord& r);
void CopyPixels(const gdi::Surface& surface, XImage* image, const RECT& area);
void PutImage(XWindowRecord& r, Drawable target, const RECT& area);

// Drawing on the screen itself (screen DCs), shown above every window.
void PresentScreenDrawing(const RECT& changed);
// Puts that drawing back on top after one of our windows was raised over it.
void KeepScreenDrawingOnTop();

// Input: one X event turned into the window system's input; true when it was input.
bool TranslateInputEvent(const XEvent& event);
// The virtual key of an X key symbol (0 when the US keyboard has no such key).
BYTE VirtualKeyOfKeySym(KeySym keysym);

// After a request that waited for its reply: wakes the message loops when events came
// in with the reply, which no look at the connection would find.
void WakeLoopsForEventsTakenIn();

// Selections.
void StartSelections();
bool HandleSelectionEvent(const XEvent& event);
void OfferClipboard();
bool ExternalText(std::string* text);

// Tray.
bool HandleTrayEvent(const XEvent& event);
bool TrayIcon(DWORD action, HWND hwnd, UINT id, HICON icon, const char* tip);
// Clicks on tray icons found while reading events, sent on as callback messages.
void DeliverTrayClicks();

// Pixels of an icon as _NET_WM_ICON wants them: width, height, then ARGB rows.
std::vector<unsigned long> IconPixels(HICON icon, int size);

}  // namespace corvale::display::x11
