// Shared pieces of the cool-control tests: a plain parent window on the headless screen,
// the virtual clock, the mouse parked away from it, and the classic colours by name.
#pragma once

#include <gtest/gtest.h>

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/clock.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"

namespace cool_testing {

inline COLORREF Highlight() { return ::GetSysColor(COLOR_BTNHIGHLIGHT); }
inline COLORREF Shadow() { return ::GetSysColor(COLOR_BTNSHADOW); }
inline COLORREF Face() { return ::GetSysColor(COLOR_BTNFACE); }
inline COLORREF DarkShadow() { return ::GetSysColor(COLOR_3DDKSHADOW); }

// A parent at (kLeft, kTop) of the screen, kWidth x kHeight, filled with kParentFill.
class CoolTest : public ::testing::Test {
protected:
    static constexpr int kLeft = 60, kTop = 50, kWidth = 480, kHeight = 360;
    static constexpr COLORREF kParentFill = RGB(10, 120, 30);

    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetSystemParameters();
        corvale::user::ResetInputState();
        ::InitCommonControls();
        LPCTSTR lpszClass = AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(kParentFill));
        ASSERT_TRUE(m_parent.CreateEx(0, lpszClass, "Cool", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, kLeft, kTop,
                                      kWidth, kHeight, nullptr, nullptr));
        Pump();
    }
    void TearDown() override {
        if (::IsWindow(m_parent.m_hWnd))
            m_parent.DestroyWindow();
        Pump();
        corvale::user::ResetInputState();
    }
    static void Pump() { corvale::user::PumpUntil([] { return false; }, 500); }
    // Lets the clock run on by ms and delivers the timers that fall due.
    static void Tick(int ms) {
        corvale::clock::Advance(static_cast<std::uint64_t>(ms));
        Pump();
    }
    static CRect WindowRect(HWND hWnd) {
        CRect rect;
        ::GetWindowRect(hWnd, &rect);
        return rect;
    }
    static void MoveMouseTo(POINT screen) {
        corvale::user::InjectMouseMove(screen);
        Pump();
    }
    static void MoveMouseOnto(HWND hWnd) { MoveMouseTo(WindowRect(hWnd).CenterPoint()); }
    // A spot of the parent that no control covers.
    void MoveMouseAway() { MoveMouseTo(CPoint(kLeft + kWidth - 5, kTop + kHeight - 5)); }
    static COLORREF At(int x, int y) {
        Pump();
        return corvale::user::ScreenPixel(x, y);
    }

    CWnd m_parent;
};

}  // namespace cool_testing
