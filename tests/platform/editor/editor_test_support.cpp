/*
 * Provides the fixture every editor test builds on. SetUp loads the library under its plain file
 * name and registers a parent window class once per process. That class's procedure copies each
 * WM_NOTIFY into a global store. SetUp then creates the parent and a Scintilla child with id
 * kEditorId, pumps start-up messages and empties the store, so tests see only what they cause.
 * Text and SelectedText ask first for the size and then copy into a buffer. Heard hands out the
 * stored notifications and empties the store. TearDown destroys the windows and pumps before it
 * detaches the store and frees the library.
 */
#include "tests/platform/editor/editor_test_support.h"

#include <cstdlib>

#include "platform/core/clock.h"
#include "platform/core/win_error.h"
#include "platform/user/input_injection.h"

namespace corvale::editor::testing {
namespace {

constexpr const char* kParentClass = "CorvaleEditorTestParent";
// This is null outside a test, so notifications that arrive then fall through to DefWindowProcA.
std::vector<HeardNotification>* g_heard = nullptr;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && g_heard) {
        const auto* n = reinterpret_cast<const SCNotification*>(lParam);
        HeardNotification heard{n->nmhdr.code, n->nmhdr.hwndFrom, n->nmhdr.idFrom, n->position, n->modificationType,
                                n->length, n->linesAdded, n->margin, std::string()};
        // Only SCN_MODIFIED text is copied, and exactly length bytes of it, since the pointer is
        // not kept past this call.
        if (n->nmhdr.code == SCN_MODIFIED && n->text) heard.text.assign(n->text, static_cast<std::size_t>(n->length));
        g_heard->push_back(heard);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<HeardNotification> g_store;

}  // namespace

std::string LibraryFolder() {
    std::string file = SCILEXER_FILE;
    // If SCILEXER_FILE has no '/', rfind gives npos and the whole string is returned.
    return file.substr(0, file.rfind('/'));
}

void EditorTest::SetUp() {
    clock::UseVirtualClock(true);
    user::ResetSystemParameters();
    user::ResetInputState();
    // The variable is set before LoadLibraryA, which is given only a file name.
    setenv("CORVALE_LIBDIR", LibraryFolder().c_str(), 1);
    m_library = LoadLibraryA("scilexer.dll");
    ASSERT_NE(m_library, nullptr) << "LoadLibrary(\"scilexer.dll\") failed with error " << GetLastError();
    // The class stays registered across tests, so registering again is skipped.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = kParentClass;
        RegisterClassA(&wc);
        registered = true;
    }
    g_store.clear();
    g_heard = &g_store;
    m_parent = CreateWindowExA(0, kParentClass, "Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
    m_editor = CreateWindowExA(WS_EX_CLIENTEDGE, "Scintilla", "ScntillaCtrl", WS_CHILD | WS_VISIBLE, 0, 0, 600, 400,
                               m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditorId)), nullptr, nullptr);
    ASSERT_NE(m_editor, nullptr);
    Pump();
    // Start-up notifications from creating the windows are discarded here, after the pump has
    // delivered them.
    g_store.clear();
}

void EditorTest::TearDown() {
    // Destroying the parent also destroys the editor child. The pump runs while g_heard still
    // points at the store, so notifications sent during destruction are kept.
    if (m_parent) DestroyWindow(m_parent);
    Pump();
    g_heard = nullptr;
    // The library is freed only after its windows are gone.
    if (m_library) FreeLibrary(m_library);
}

std::string EditorTest::Text() {
    const auto length = static_cast<std::size_t>(Send(SCI_GETLENGTH));
    // One extra byte holds the NUL that GETTEXT writes. It is cut off again after the copy.
    std::string text(length + 1, '\0');
    Send(SCI_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

std::string EditorTest::SelectedText() {
    const auto size = static_cast<std::size_t>(Send(SCI_GETSELTEXT));
    std::string text(size, '\0');
    Send(SCI_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.data()));
    // The reported size counts the NUL, so one byte is dropped.
    text.resize(size - 1);
    return text;
}

std::vector<HeardNotification> EditorTest::Heard(UINT code) {
    std::vector<HeardNotification> out;
    for (const HeardNotification& n : g_store)
        if (code == 0 || n.code == code) out.push_back(n);
    // The whole store is emptied, including notifications whose code did not match.
    g_store.clear();
    return out;
}

// PumpPending is given a limit of 100000 messages. Reaching that limit means the queue kept
// refilling.
void EditorTest::Pump() { EXPECT_LT(user::PumpPending(100000), 100000) << "the queue never drained"; }

}  // namespace corvale::editor::testing

