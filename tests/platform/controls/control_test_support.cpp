#include "tests/platform/controls/control_test_support.h"

#include <cstring>

#include "platform/core/clock.h"
#include "platform/core/global_memory.h"

namespace corvale::controls::testing {

std::vector<Notice> ControlTest::s_notices;
std::vector<UINT> ControlTest::s_parentMessages;
std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> ControlTest::s_handler;

namespace {

constexpr const char* kParentClass = "CorvaleControlTestParent";

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (ControlTest::s_handler) {
        LRESULT result = 0;
        if (ControlTest::s_handler(hwnd, msg, wParam, lParam, &result))
            return result;
    }
    if (msg == WM_COMMAND && lParam) {
        ControlTest::s_notices.push_back(Notice{WM_COMMAND, LOWORD(wParam), HIWORD(wParam)});
        return 0;
    }
    if (msg == WM_NOTIFY) {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        ControlTest::s_notices.push_back(Notice{WM_NOTIFY, static_cast<int>(header->idFrom), header->code});
        return 0;
    }
    ControlTest::s_parentMessages.push_back(msg);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

std::string Describe(const std::vector<Notice>& notices) {
    std::string out;
    for (const Notice& n : notices)
        out += (n.message == WM_COMMAND ? "cmd(" : "notify(") + std::to_string(n.id) + ", " +
               std::to_string(static_cast<int>(n.code)) + ") ";
    return out;
}

void ControlTest::SetUp() {
    clock::UseVirtualClock(true);
    user::ResetSystemParameters();
    user::ResetInputState();
    RegisterAllControls();
    static bool registered = false;
    if (!registered) {
        registered = true;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = kParentClass;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        RegisterClassA(&wc);
    }
    s_notices.clear();
    s_parentMessages.clear();
    s_handler = nullptr;
    m_parent = CreateWindowExA(0, kParentClass, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50,
                               640, 480, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(m_parent);
    Pump();
}

void ControlTest::TearDown() {
    if (IsWindow(m_parent))
        DestroyWindow(m_parent);
    // What a test put on the clipboard does not outlive it.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    s_handler = nullptr;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

HWND ControlTest::Create(const char* cls, const char* text, DWORD style, RECT r, int id, DWORD exStyle) {
    HWND h = CreateWindowExA(exStyle, cls, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                             nullptr);
    EXPECT_NE(h, nullptr) << "the class " << cls << " made no window";
    // Sibling order is creation order, as radio groups and the Tab order expect; showing a
    // new child must not lift it above the others.
    SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return h;
}

void ControlTest::AnswerCustomDrawByDefault() {
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != NM_CUSTOMDRAW)
            return false;
        *result = CDRF_DODEFAULT;
        return true;
    };
}

void ControlTest::Pump() { EXPECT_LT(user::PumpPending(100000), 100000) << "the queue never drained"; }

std::vector<UINT> ControlTest::CodesFrom(int id) const {
    std::vector<UINT> codes;
    for (const Notice& n : s_notices)
        if (n.id == id)
            codes.push_back(n.code);
    return codes;
}

std::vector<UINT> ControlTest::CommandCodesFrom(int id) const {
    std::vector<UINT> codes;
    for (const Notice& n : s_notices)
        if (n.id == id && n.message == WM_COMMAND)
            codes.push_back(n.code);
    return codes;
}

std::string ControlTest::Text(HWND hwnd) const {
    char buffer[4096] = {};
    GetWindowTextA(hwnd, buffer, sizeof(buffer));
    return buffer;
}

std::string ControlTest::ClipboardText() const {
    std::string text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

void ControlTest::SetClipboardText(const std::string& text) const {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

}  // namespace corvale::controls::testing

