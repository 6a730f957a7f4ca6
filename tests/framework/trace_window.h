// A bare trace list in a window of its own, standing in for the trace-log window: the
// logger hands it every event while it exists.
#pragma once

#include <afxwin.h>
#include <commctrl.h>

#include "framework/tracelog/logger.h"
#include "framework/tracelog/trace_list.h"

namespace corvale::framework::testing {

// The window the list lives in: it counts the list's change notices.
class CTraceHost : public CWnd {
public:
    int changes = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == GetTraceChangeMessage()) {
            ++changes;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TestTraceWindow : public ITraceLogWindow {
public:
    TestTraceWindow() {
        ::InitCommonControls();
        host.CreateEx(0, AfxRegisterWndClass(0), "Trace", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                      nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 380, 260), &host, 100);
    }
    ~TestTraceWindow() override {
        if (GetLogger().GetWindow() == this)
            GetLogger().SetWindow(nullptr);
        list.DestroyWindow();
        host.DestroyWindow();
    }
    HWND GetTraceWindow() const override { return host.m_hWnd; }
    CTraceList* GetTraceList() override { return &list; }
    CTraceHost host;
    CTraceList list;
};

}  // namespace corvale::framework::testing
