/*
 * Holds the environment a program sees in one process-wide Parameters record, built on first use
 * by Params(). Getters read that record; setters write it and then use AnnounceToTopLevels to send
 * the matching change message to the calling thread's top-level windows. GetSystemMetrics checks
 * test overrides first, then values derived from the screen and work area, then the fixed
 * ClassicMetrics table, and returns 0 for anything else. During static initialization
 * ColorFromTable is handed to the drawing layer, so system-colour brushes follow SetSysColors. The
 * monitor functions describe a single primary monitor covering the whole screen.
 */
#include "platform/user/system_params.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

// Default colours in COLOR_ index order, one per index below kSysColorCount. Entry 25 fills the
// index that has no constant, so later entries keep their positions.
constexpr std::array<COLORREF, kSysColorCount> kClassicColors = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25: no documented use
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT
    RGB(212, 208, 200),  // COLOR_MENUBAR
};

// Metrics that do not follow from the screen size.
const std::map<int, int>& ClassicMetrics() {
    // Built on the first call. Metrics that depend on the screen are computed in GetSystemMetrics
    // instead of being listed here.
    static const std::map<int, int> table = {
        {SM_CXVSCROLL, 16},       {SM_CYHSCROLL, 16},     {SM_CYCAPTION, 19},     {SM_CXBORDER, 1},
        {SM_CYBORDER, 1},         {SM_CXDLGFRAME, 3},     {SM_CYDLGFRAME, 3},     {SM_CYVTHUMB, 16},
        {SM_CXHTHUMB, 16},        {SM_CXICON, 32},        {SM_CYICON, 32},        {SM_CXCURSOR, 32},
        {SM_CYCURSOR, 32},        {SM_CYMENU, 19},        {SM_MOUSEPRESENT, 1},   {SM_CYVSCROLL, 16},
        {SM_CXHSCROLL, 16},       {SM_CXMIN, 112},        {SM_CYMIN, 27},         {SM_CXSIZE, 18},
        {SM_CYSIZE, 18},          {SM_CXFRAME, 4},        {SM_CYFRAME, 4},        {SM_CXMINTRACK, 112},
        {SM_CYMINTRACK, 27},      {SM_CXDOUBLECLK, 4},    {SM_CYDOUBLECLK, 4},    {SM_CXICONSPACING, 75},
        {SM_CYICONSPACING, 75},   {SM_CMOUSEBUTTONS, 3},  {SM_CXEDGE, 2},         {SM_CYEDGE, 2},
        {SM_CXMINSPACING, 160},   {SM_CYMINSPACING, 24},  {SM_CXSMICON, 16},      {SM_CYSMICON, 16},
        {SM_CYSMCAPTION, 15},     {SM_CXSMSIZE, 12},      {SM_CYSMSIZE, 14},      {SM_CXMENUSIZE, 18},
        {SM_CYMENUSIZE, 18},      {SM_ARRANGE, 8},        {SM_CXMINIMIZED, 160},  {SM_CYMINIMIZED, 24},
        {SM_CXDRAG, 4},           {SM_CYDRAG, 4},         {SM_CXMENUCHECK, 13},   {SM_CYMENUCHECK, 13},
        {SM_MOUSEWHEELPRESENT, 1}, {SM_CMONITORS, 1},     {SM_SAMEDISPLAYFORMAT, 1}, {SM_CXFOCUSBORDER, 1},
        {SM_CYFOCUSBORDER, 1},
    };
    return table;
}

// Default times in milliseconds. kDefaultWheelLines counts lines instead.
constexpr UINT kDefaultDoubleClickTime = 500;
constexpr UINT kDefaultWheelLines = 3;
constexpr UINT kDefaultHoverTime = 400;
constexpr UINT kDefaultMenuShowDelay = 400;
// The only monitor handle. Each MonitorFrom* call that finds a monitor returns it, and
// GetMonitorInfoA accepts no other handle.
const HMONITOR kPrimaryMonitor = HandleFromIndex<HMONITOR>(1);

// Holds every changeable setting, so assigning a fresh Parameters restores all of them at once.
// metricOverrides holds values from SetSystemMetric, and GetSystemMetrics checks them before
// anything else.
struct Parameters {
    std::array<COLORREF, kSysColorCount> colors = kClassicColors;
    std::map<int, int> metricOverrides;
    int screenWidth = kDefaultScreenWidth;
    int screenHeight = kDefaultScreenHeight;
    RECT workArea{0, 0, kDefaultScreenWidth, kDefaultScreenHeight};
    UINT doubleClickTime = kDefaultDoubleClickTime;
    UINT wheelLines = kDefaultWheelLines;
    BOOL dragFullWindows = TRUE;
    int minAnimate = 0;  // process-local: a crash while it is off leaves no trace outside
};

// Built on its first call, so lookups made from other static initializers still find it ready.
Parameters& Params() {
    static Parameters p;
    return p;
}

// The drawing layer reads system colours (for the system-colour brushes) from here.
COLORREF ColorFromTable(int index) { return GetSysColor(index); }

// The lambda runs the registration during static initialization; the variable exists only to
// trigger it.
[[maybe_unused]] const bool g_colorSourceInstalled = [] {
    gdi::SetSysColorSource(&ColorFromTable);
    return true;
}();

// The interface font of the classic look: 8 points at 96 dpi.
LOGFONTA InterfaceFont(LONG weight) {
    // A negative lfHeight asks for a character height, here 11 pixels: 8 points * 96 / 72 = 10.67,
    // rounded up.
    LOGFONTA f{};
    f.lfHeight = -11;
    f.lfWeight = weight;
    f.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(f.lfFaceName, "Tahoma");
    return f;
}

// Handles are collected first and each is looked up again before its send, because a handler may
// destroy windows or change the desktop's child list while messages go out. Only windows owned by
// the calling thread are told.
void AnnounceToTopLevels(UINT msg, WPARAM wParam, LPARAM lParam) {
    std::vector<HWND> handles;
    for (Window* w : Desktop()->children)
        if (w->threadId == CurrentThreadId())
            handles.push_back(w->handle);
    for (HWND h : handles)
        if (Window* w = FromHandle(h))
            SendToWindow(w, msg, wParam, lParam);
}

}  // namespace

int ScreenWidth() { return Params().screenWidth; }
int ScreenHeight() { return Params().screenHeight; }
RECT WorkArea() { return Params().workArea; }

// The desktop window is resized along with the screen, and the work area is reset to the full
// screen.
void SetScreenSize(int width, int height) {
    Params().screenWidth = width;
    Params().screenHeight = height;
    Params().workArea = RECT{0, 0, width, height};
    Window* desktop = Desktop();
    desktop->rect = desktop->client = RECT{0, 0, width, height};
    AnnounceToTopLevels(WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height));
}

void SetWorkArea(const RECT& area) {
    Params().workArea = area;
    AnnounceToTopLevels(WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
}

void SetSystemMetric(int index, int value) {
    Params().metricOverrides[index] = value;
    AnnounceToTopLevels(WM_SETTINGCHANGE, 0, 0);
}

// Unlike the other setters, this sends no change message to any window.
void ResetSystemParameters() {
    Params() = Parameters{};
    Window* desktop = Desktop();
    desktop->rect = desktop->client = RECT{0, 0, kDefaultScreenWidth, kDefaultScreenHeight};
}

}  // namespace corvale::user

using namespace corvale::user;

// An out-of-range index gives 0.
DWORD GetSysColor(int index) {
    if (index < 0 || index >= kSysColorCount)
        return 0;
    return Params().colors[static_cast<size_t>(index)];
}

// Indexes outside the table are skipped without failing, and the top byte of each colour is
// cleared. A count of 0 accepts null arrays and still announces WM_SYSCOLORCHANGE.
BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colors) {
    if (count < 0 || (count > 0 && (!indexes || !colors)))
        return FALSE;
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && indexes[i] < kSysColorCount)
            Params().colors[static_cast<size_t>(indexes[i])] = colors[i] & 0x00FFFFFF;
    AnnounceToTopLevels(WM_SYSCOLORCHANGE, 0, 0);
    return TRUE;
}

// Example with the default 1280 x 1024 screen and work area: SM_CXMAXIMIZED is 1280 + 2 * 4 =
// 1288. SM_CYFULLSCREEN is 1024 - 19 = 1005, where the caption height comes from a recursive call
// that also honours overrides.
int GetSystemMetrics(int index) {
    const Parameters& p = Params();
    if (auto it = p.metricOverrides.find(index); it != p.metricOverrides.end())
        return it->second;
    int frameX = 4, frameY = 4;
    RECT work = p.workArea;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN: return p.screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return p.screenHeight;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXFULLSCREEN: return work.right - work.left;
    case SM_CYFULLSCREEN: return work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXMAXTRACK: return p.screenWidth + 2 * frameX + 4;
    case SM_CYMAXTRACK: return p.screenHeight + 2 * frameY + 4;
    case SM_CXMAXIMIZED: return work.right - work.left + 2 * frameX;
    case SM_CYMAXIMIZED: return work.bottom - work.top + 2 * frameY;
    default: break;
    }
    auto it = ClassicMetrics().find(index);
    return it == ClassicMetrics().end() ? 0 : it->second;
}

UINT GetDoubleClickTime() { return Params().doubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
    // A value of 0 restores the 500 ms default instead of being stored.
    Params().doubleClickTime = ms ? ms : kDefaultDoubleClickTime;
    return TRUE;
}

// Get actions write into pvParam and return at once. Set actions update the record and fall
// through to the announcement, which goes out only when winIni has SPIF_SENDCHANGE. Any action not
// listed returns FALSE. SPI_SETWORKAREA here does not go through SetWorkArea, so it announces only
// when that flag is set.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, PVOID pvParam, UINT winIni) {
    Parameters& p = Params();
    // Both helpers return FALSE on a null pvParam instead of writing through it.
    auto putBool = [&](BOOL value) {
        if (!pvParam)
            return FALSE;
        *static_cast<BOOL*>(pvParam) = value;
        return TRUE;
    };
    auto putUint = [&](UINT value) {
        if (!pvParam)
            return FALSE;
        *static_cast<UINT*>(pvParam) = value;
        return TRUE;
    };
    BOOL result = FALSE;
    bool changed = false;
    switch (action) {
    case SPI_GETWORKAREA:
        if (!pvParam)
            return FALSE;
        *static_cast<RECT*>(pvParam) = p.workArea;
        return TRUE;
    case SPI_SETWORKAREA:
        if (!pvParam)
            return FALSE;
        p.workArea = *static_cast<RECT*>(pvParam);
        result = TRUE;
        changed = true;
        break;
    case SPI_GETWHEELSCROLLLINES: return putUint(p.wheelLines);
    case SPI_SETWHEELSCROLLLINES:
        p.wheelLines = uiParam;
        result = TRUE;
        changed = true;
        break;
    case SPI_GETDRAGFULLWINDOWS: return putBool(p.dragFullWindows);
    case SPI_SETDRAGFULLWINDOWS:
        p.dragFullWindows = uiParam ? TRUE : FALSE;
        result = TRUE;
        changed = true;
        break;
    case SPI_GETANIMATION: {
        auto* info = static_cast<ANIMATIONINFO*>(pvParam);
        // cbSize must equal kAnimationInfoSize exactly.
        if (!info || info->cbSize != kAnimationInfoSize)
            return FALSE;
        info->iMinAnimate = p.minAnimate;
        return TRUE;
    }
    case SPI_SETANIMATION: {
        auto* info = static_cast<ANIMATIONINFO*>(pvParam);
        if (!info || info->cbSize != kAnimationInfoSize)
            return FALSE;
        p.minAnimate = info->iMinAnimate;
        result = TRUE;
        changed = true;
        break;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICSA*>(pvParam);
        if (!m || m->cbSize != kNonClientMetricsSize)
            return FALSE;
        m->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
        m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
        m->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
        m->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
        // Caption and menu heights here are one less than the matching metric: a 19-pixel
        // SM_CYCAPTION gives 18.
        m->iCaptionHeight = GetSystemMetrics(SM_CYCAPTION) - 1;
        m->lfCaptionFont = InterfaceFont(FW_BOLD);
        m->iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
        m->iSmCaptionHeight = GetSystemMetrics(SM_CYSMCAPTION) - 1;
        m->lfSmCaptionFont = InterfaceFont(FW_NORMAL);
        m->iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
        m->iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
        m->lfMenuFont = InterfaceFont(FW_NORMAL);
        m->lfStatusFont = InterfaceFont(FW_NORMAL);
        m->lfMessageFont = InterfaceFont(FW_NORMAL);
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
        // uiParam carries the buffer size and must be large enough for a whole LOGFONTA.
        if (!pvParam || uiParam < sizeof(LOGFONTA))
            return FALSE;
        *static_cast<LOGFONTA*>(pvParam) = InterfaceFont(FW_NORMAL);
        return TRUE;
    case SPI_GETKEYBOARDDELAY: return putUint(1);
    case SPI_GETKEYBOARDSPEED: return putUint(31);
    case SPI_GETMOUSEHOVERTIME: return putUint(kDefaultHoverTime);
    case SPI_GETMOUSEHOVERWIDTH: return putUint(static_cast<UINT>(GetSystemMetrics(SM_CXDOUBLECLK)));
    case SPI_GETMOUSEHOVERHEIGHT: return putUint(static_cast<UINT>(GetSystemMetrics(SM_CYDOUBLECLK)));
    case SPI_GETMENUSHOWDELAY: return putUint(kDefaultMenuShowDelay);
    case SPI_GETFOCUSBORDERWIDTH:
    case SPI_GETFOCUSBORDERHEIGHT: return putUint(1);
    case SPI_GETKEYBOARDCUES:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETHOTTRACKING: return putBool(TRUE);
    case SPI_GETSCREENREADER:
    case SPI_GETMENUANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETMENUFADE:
    case SPI_GETSELECTIONFADE:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETTOOLTIPFADE:
    case SPI_GETCURSORSHADOW:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
    case SPI_GETUIEFFECTS: return putBool(FALSE);
    default: return FALSE;
    }
    if (changed && (winIni & SPIF_SENDCHANGE))
        AnnounceToTopLevels(WM_SETTINGCHANGE, action, 0);
    return result;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
    // Half-open test, so x runs from 0 to width - 1. Any flag other than MONITOR_DEFAULTTONULL
    // gives the primary monitor even for off-screen points.
    bool inside = pt.x >= 0 && pt.y >= 0 && pt.x < ScreenWidth() && pt.y < ScreenHeight();
    if (!inside && flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    return kPrimaryMonitor;
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
    // A null rectangle gives null whatever the flags.
    if (!rect)
        return nullptr;
    RECT screen{0, 0, ScreenWidth(), ScreenHeight()};
    RECT ignored;
    if (!IntersectRects(&ignored, *rect, screen) && flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    return kPrimaryMonitor;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    Window* w = FromHandle(hwnd);
    // An unknown handle gives null only with MONITOR_DEFAULTTONULL.
    if (!w)
        return flags == MONITOR_DEFAULTTONULL ? nullptr : kPrimaryMonitor;
    RECT r = WindowRectOnScreen(w);
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    // A larger cbSize is accepted, but only the base fields are filled.
    if (monitor != kPrimaryMonitor || !info || info->cbSize < kMonitorInfoSize)
        return FALSE;
    info->rcMonitor = RECT{0, 0, ScreenWidth(), ScreenHeight()};
    info->rcWork = WorkArea();
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}
