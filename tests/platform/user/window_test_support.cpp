/*
 * Sets up and tears down the window-system tests. SetUp puts the clock in virtual mode, resets
 * system parameters and input state, and registers the two shared classes once per process.
 * CreateTopLevel and CreateChild build windows of those classes or of one made by TestClass.
 * TearDown destroys each recorded top-level window that is still alive, then empties the queue.
 */
#include "tests/platform/user/window_test_support.h"

#include "platform/core/clock.h"
#include "platform/user/input_injection.h"

namespace corvale::user::testing {

const char* const kPlainClass = "CorvaleTestPlain";
const char* const kDoubleClickClass = "CorvaleTestDblClk";

namespace {

void RegisterTestClasses() {
    // The classes stay registered for the whole process, so later fixtures skip the RegisterClassA
    // calls.
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kPlainClass;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    // wc is reused, so the double-click class differs from the plain one only in CS_DBLCLKS.
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDoubleClickClass;
    RegisterClassA(&wc);
}

}  // namespace

const char* TestClass(const char* name, WNDPROC proc, int backgroundColor) {
    WNDCLASSA existing{};
    // A name already registered is returned as is, so a later call with another procedure or
    // colour keeps the first registration.
    if (GetClassInfoA(nullptr, name, &existing))
        return name;
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    if (backgroundColor >= 0)
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(backgroundColor + 1));
    RegisterClassA(&wc);
    return name;
}

void WindowTest::SetUp() {
    clock::UseVirtualClock(true);
    ResetSystemParameters();
    ResetInputState();
    RegisterTestClasses();
}

void WindowTest::TearDown() {
    for (HWND h : m_created)
        if (IsWindow(h))
            DestroyWindow(h);
    MSG msg;
    // Draining drops the messages the destroyed windows left queued, so none reach the next test.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

HWND WindowTest::CreateTopLevel(DWORD style, RECT r, const char* cls) {
    HWND h = CreateWindowExA(0, cls ? cls : kPlainClass, "Top", style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    m_created.push_back(h);
    return h;
}

HWND WindowTest::CreateChild(HWND parent, RECT r, DWORD style, int id, const char* cls) {
    HWND h = CreateWindowExA(0, cls ? cls : kPlainClass, "Child", style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                             nullptr);
    return h;
}

// PumpPending's result must stay under the cap of 100000 it was given; reaching the cap counts as
// a queue that never drained.
void WindowTest::Pump() { EXPECT_LT(PumpPending(100000), 100000) << "the queue never drained"; }

}  // namespace corvale::user::testing

