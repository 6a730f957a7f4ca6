// Shared pieces of the window-system tests: a recording window class and a fixture
// that leaves no window, hook or timer behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/api.h"
#include "platform/user/message_spy.h"

namespace corvale::user::testing {

// A class whose procedure passes everything to DefWindowProc; the spy records.
extern const char* const kPlainClass;
// The same with CS_DBLCLKS.
extern const char* const kDoubleClickClass;

// Registers a test's own class once (with a system-colour background brush when
// `backgroundColor` is not negative) and gives back its name.
const char* TestClass(const char* name, WNDPROC proc, int backgroundColor = -1);

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND CreateTopLevel(DWORD style = WS_OVERLAPPEDWINDOW, RECT r = RECT{100, 100, 500, 400},
                        const char* cls = nullptr);
    HWND CreateChild(HWND parent, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, int id = 1, const char* cls = nullptr);
    // Dispatches what is waiting; fails the test if the queue never drains.
    void Pump();

    std::vector<HWND> m_created;
};

}  // namespace corvale::user::testing
