/*
 * Tests a clipboard store: opening and closing it, putting and reading data, text forms made from
 * CF_TEXT, registered formats, delayed rendering by an owner window, and the rule that only the
 * opener may change it. TextBlock copies a string with its terminator into a moveable global
 * block, and TextOf reads one back, giving "<null>" for a null handle. The fixture empties the
 * store before and after each test, because the store outlives a test. OwnerProc counts the
 * notices it gets in globals that its test resets.
 */
#include "platform/user/clipboard.h"

#include <cstring>

#include "platform/core/global_memory.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

HGLOBAL TextBlock(const char* text) {
    // The terminator is included, so "x" takes 2 bytes and TextOf can read the block as a C
    // string.
    size_t n = std::strlen(text) + 1;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), text, n);
    GlobalUnlock(h);
    return h;
}

std::string TextOf(HANDLE h) {
    if (!h)
        return "<null>";
    // The text is copied while the block is locked; the string owns its copy once the block is
    // unlocked.
    std::string s(static_cast<const char*>(GlobalLock(h)));
    GlobalUnlock(h);
    return s;
}

class ClipboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Opening with no window and emptying drops anything an earlier test left.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
    void TearDown() override {
        // The store outlives the test; what it holds is freed here.
        OpenClipboard(nullptr);
        EmptyClipboard();
        CloseClipboard();
        WindowTest::TearDown();
    }
};

TEST_F(ClipboardTest, TextRoundTripAndUnicodeSynthesis) {
    HWND owner = CreateTopLevel(WS_POPUP);
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_TEXT, TextBlock("a\tb\nc\xC3\xA9"));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Only CF_TEXT was set; CF_UNICODETEXT is made from it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetClipboardOwner(), owner);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "a\tb\nc\xC3\xA9");
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    ASSERT_TRUE(wide);
    const auto* units = static_cast<const WCHAR*>(GlobalLock(wide));
    // a, tab, b, newline and c fill units 0 to 4. The two bytes C3 A9 become the one unit U+00E9
    // at index 5, so the terminator falls at 6. The text is decoded as UTF-8.
    EXPECT_EQ(units[0], u'a');
    EXPECT_EQ(units[5], u'\u00e9');
    EXPECT_EQ(units[6], u'\0');
    GlobalUnlock(wide);
    CloseClipboard();
}

TEST_F(ClipboardTest, RegisteredFormatRoundTripAndEnumeration) {
    UINT format = RegisterClipboardFormatA("UTB_Command_Button");
    // A registered id is at least 0xC000. A second registration that differs only in case gets the
    // same id, and the name keeps the first spelling.
    EXPECT_GE(format, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("utb_command_button"), format);
    char name[64];
    EXPECT_GT(GetClipboardFormatNameA(format, name, sizeof name), 0);
    EXPECT_STREQ(name, "UTB_Command_Button");
    EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, name, sizeof name), 0) << "predefined formats have no registered name";

    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(format, TextBlock("button 42"));
    SetClipboardData(CF_TEXT, TextBlock("x"));
    CloseClipboard();
    EXPECT_EQ(CountClipboardFormats(), 4) << "the registered one, CF_TEXT, and the two text forms made from it";
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Enumeration starts from 0 and follows the order the data was set: the registered format,
    // then CF_TEXT.
    EXPECT_EQ(EnumClipboardFormats(0), format);
    EXPECT_EQ(EnumClipboardFormats(format), static_cast<UINT>(CF_TEXT));
    EXPECT_EQ(TextOf(GetClipboardData(format)), "button 42");
    CloseClipboard();
}

int g_destroyClipboard = 0;
int g_renderFormat = 0;
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROYCLIPBOARD)
        ++g_destroyClipboard;
    if (msg == WM_RENDERFORMAT) {
        ++g_renderFormat;
        // The requester already holds the clipboard open, so the owner sets the format in wParam
        // without opening it.
        SetClipboardData(static_cast<UINT>(wParam), TextBlock("rendered late"));
    }
    if (msg == WM_RENDERALLFORMATS) {
        // WM_RENDERALLFORMATS comes with nobody holding the clipboard, so the owner opens and
        // closes it itself.
        OpenClipboard(hwnd);
        SetClipboardData(CF_TEXT, TextBlock("rendered at exit"));
        CloseClipboard();
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(ClipboardTest, OwnershipDelayedRenderingAndDestroyNotice) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "CorvaleClipboardOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "CorvaleClipboardOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_created.push_back(owner);
    // The counters are global and must be reset before the owner gets any message.
    g_destroyClipboard = g_renderFormat = 0;
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // A null handle promises CF_TEXT. The format counts as available, and the first read sends one
    // WM_RENDERFORMAT to the owner.
    SetClipboardData(CF_TEXT, nullptr);  // promised, rendered when asked
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "rendered late");
    EXPECT_EQ(g_renderFormat, 1);
    // Emptying the clipboard from another opener tells the previous owner through
    // WM_DESTROYCLIPBOARD.
    EmptyClipboard();
    EXPECT_EQ(g_destroyClipboard, 1) << "the old owner hears that its data is gone";
    CloseClipboard();

    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, nullptr);
    CloseClipboard();
    // Destroying the owner while a promise is pending makes it render all formats, so the data
    // outlives the owner.
    DestroyWindow(owner);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "rendered at exit");
    CloseClipboard();
}

TEST_F(ClipboardTest, OnlyTheOpenerMayChangeIt) {
    HWND a = CreateTopLevel(WS_POPUP);
    HWND b = CreateTopLevel(WS_POPUP);
    // Neither emptying nor setting works while the clipboard is not open. The refused block stays
    // with the caller, so it is freed here.
    EXPECT_FALSE(EmptyClipboard()) << "not open";
    HGLOBAL refused = TextBlock("refused");
    EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr);
    GlobalFree(refused);  // still the caller's
    ASSERT_TRUE(OpenClipboard(a));
    // While `a` holds the clipboard open, `b` cannot open it.
    EXPECT_FALSE(OpenClipboard(b)) << "another window has it open";
    EXPECT_EQ(GetOpenClipboardWindow(), a);
    CloseClipboard();
    // Closing again fails once the clipboard is already closed.
    EXPECT_FALSE(CloseClipboard());
}

}  // namespace
}  // namespace corvale::user::testing
