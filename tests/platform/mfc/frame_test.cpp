// A frame and a view draw again whole when their size changes: what they centre or
// stretch across their client area never keeps its old place on the screen.
#include <gtest/gtest.h>

#include "platform/mfc/api.h"
#include "platform/user/message_queue.h"

namespace {

class CPlainView : public CView {
  public:
    void OnDraw(CDC*) override {}
};

// The update box of a window, empty when nothing is due.
CRect UpdateBox(HWND hwnd) {
    CRect r;
    if (!::GetUpdateRect(hwnd, &r, FALSE))
        return CRect(0, 0, 0, 0);
    return r;
}

TEST(FrameRedrawTest, FrameAndViewRepaintTheirWholeClientWhenResized) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 500, 400)));
    auto* view = new CPlainView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    ::UpdateWindow(frame->m_hWnd);
    corvale::user::PumpPending();
    struct Case {
        const char* name;
        HWND hwnd;
        int cx, cy;
    } const cases[] = {
        {"frame wider", frame->m_hWnd, 450, 300},
        {"frame taller", frame->m_hWnd, 450, 350},
        {"view wider", view->m_hWnd, 250, 150},
        {"view taller", view->m_hWnd, 250, 180},
    };
    for (const Case& c : cases) {
        corvale::user::PumpPending();
        ::SetWindowPos(c.hwnd, nullptr, 0, 0, c.cx, c.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect client;
        ::GetClientRect(c.hwnd, &client);
        CRect box = UpdateBox(c.hwnd);
        EXPECT_EQ(box, client) << c.name << ": update box (" << box.left << "," << box.top << "," << box.right << ","
                               << box.bottom << ")";
    }
    frame->DestroyWindow();
}

}  // namespace
