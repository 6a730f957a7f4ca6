#include "toolkit/edits/drop_edit.h"

void AdjustPopupRect(RECT& rc, const RECT& rcAnchor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfo(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &info))
        return;
    const RECT& monitor = info.rcMonitor;
    const LONG width = rc.right - rc.left;
    const LONG height = rc.bottom - rc.top;
    if (rc.left + width > monitor.right)
        rc.left = monitor.right - width;
    if (rc.left < monitor.left)
        rc.left = monitor.left;
    rc.right = rc.left + width;
    if (rc.bottom > monitor.bottom) {
        rc.bottom = rcAnchor.top;
        rc.top = rc.bottom - height;
    }
}
