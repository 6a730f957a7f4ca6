// A fixture for control tests: the virtual clock, a clean input state, every standard
// control registered, and a visible top-level parent that records what its controls
// tell it (WM_NOTIFY, WM_COMMAND and
// the private messages from WM_APP, 0x8000, up).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "afxwin.h"
#include "platform/controls/common_controls.h"
#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"
#include "platform/user/test_answers.h"

namespace corvale::test {

struct ParentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    UINT code;  // the notification code of WM_NOTIFY, else 0
    HWND from;  // the sender of WM_NOTIFY, else 0
};

class ParentWindowTest : public ::testing::Test {
public:
    static inline std::vector<ParentMessage> s_messages;
    // Answers a message of the parent; true stops the default handling.
    static inline std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> s_answer;

protected:
    void SetUp() override {
        clock::UseVirtualClock(true);
        user::ResetSystemParameters();
        user::ResetInputState();
        user::ResetAnswers();
        controls::RegisterAllControls();
        static bool registered = false;
        if (!registered) {
            registered = true;
            WNDCLASSA wc{};
            wc.lpfnWndProc = &ParentProc;
            wc.lpszClassName = "CorvaleControls02Parent";
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
            RegisterClassA(&wc);
        }
        s_messages.clear();
        s_answer = nullptr;
        // A window of the class library, so that owner-drawn children get their WM_DRAWITEM
        // and reflected notifications back.
        m_parentWnd.CreateEx(0, "CorvaleControls02Parent", "Parent", WS_POPUP | WS_VISIBLE, 20, 20, 500, 400, nullptr,
                             nullptr);
        m_parent = m_parentWnd.GetSafeHwnd();
        SetActiveWindow(m_parent);
        Pump();
    }
    void TearDown() override {
        if (m_parentWnd.GetSafeHwnd())
            m_parentWnd.DestroyWindow();
        s_answer = nullptr;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        user::ResetAnswers();
        user::ResetInputState();
        clock::UseVirtualClock(false);
    }
    static void Pump() { user::PumpPending(); }
    static void Wait(UINT ms) {
        clock::Advance(ms);
        Pump();
    }
    CWnd* Parent() { return &m_parentWnd; }
    static std::vector<ParentMessage> MessagesOf(UINT message) {
        std::vector<ParentMessage> found;
        for (const ParentMessage& m : s_messages)
            if (m.message == message)
                found.push_back(m);
        return found;
    }
public:
    static std::vector<std::string> ComboItems(CComboBox& combo) {
        std::vector<std::string> items;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            items.emplace_back(static_cast<LPCTSTR>(text));
        }
        return items;
    }
    // The smallest rectangle holding every pixel of a window that is not `background`.
    static CRect InkOf(HWND hwnd, COLORREF background) {
        CRect client;
        ::GetClientRect(hwnd, &client);
        CRect ink(client.right, client.bottom, 0, 0);
        HDC dc = ::GetDC(hwnd);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                if (::GetPixel(dc, x, y) != background) {
                    ink.left = std::min(ink.left, static_cast<LONG>(x));
                    ink.top = std::min(ink.top, static_cast<LONG>(y));
                    ink.right = std::max(ink.right, static_cast<LONG>(x + 1));
                    ink.bottom = std::max(ink.bottom, static_cast<LONG>(y + 1));
                }
        ::ReleaseDC(hwnd, dc);
        return ink;
    }
protected:
    static COLORREF PixelOf(HWND hwnd, int x, int y) {
        HDC dc = ::GetDC(hwnd);
        COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(hwnd, dc);
        return c;
    }

    CWnd m_parentWnd;
    HWND m_parent = nullptr;

private:
    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (s_answer) {
            LRESULT result = 0;
            if (s_answer(msg, wParam, lParam, &result))
                return result;
        }
        if (msg == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            s_messages.push_back({msg, wParam, lParam, header->code, header->hwndFrom});
            return 0;
        }
        if (msg == WM_COMMAND || msg >= WM_APP) {
            s_messages.push_back({msg, wParam, lParam, 0, nullptr});
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
};

}  // namespace corvale::test
