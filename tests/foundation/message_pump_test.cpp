#include <gtest/gtest.h>

#include <vector>

#include "foundation/message_pump.h"

namespace {

std::vector<UINT> g_seen;
int g_nestedResult = -1;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER) {
        g_seen.push_back(message);
        if (message == WM_USER + 2)
            g_nestedResult = PumpMessages();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "PumpTestWindow";
        RegisterClass(&wc);
        window = CreateWindow("PumpTestWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, window);
        MSG drain;
        while (PeekMessage(&drain, nullptr, 0, 0, PM_REMOVE)) {
        }
        g_seen.clear();
        g_nestedResult = -1;
    }
    void TearDown() override {
        DestroyWindow(window);
        MSG drain;
        while (PeekMessage(&drain, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HWND window = nullptr;
};

TEST_F(PumpTest, EmptyQueueReturnsAtOnce) {
    EXPECT_EQ(1, PumpMessages());
    EXPECT_TRUE(g_seen.empty());
}

TEST_F(PumpTest, DispatchesEverythingPendingThenStopsAtQuit) {
    PostMessage(window, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 3, 0, 0);
    PostQuitMessage(5);
    PostMessage(window, WM_USER + 4, 0, 0);
    EXPECT_EQ(0, PumpMessages());
    // The quit message comes when no posted message is left, as the system delivers it.
    EXPECT_EQ((std::vector<UINT>{WM_USER + 1, WM_USER + 3, WM_USER + 4}), g_seen);
    // The main loop still sees a quit message, now with exit code 0.
    MSG msg;
    bool quitSeen = false;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) {
            quitSeen = true;
            EXPECT_EQ(0u, msg.wParam);
        }
    EXPECT_TRUE(quitSeen);
}

TEST_F(PumpTest, APumpInsideADispatchedMessageDoesNotNest) {
    PostMessage(window, WM_USER + 2, 0, 0);
    PostMessage(window, WM_USER + 5, 0, 0);
    EXPECT_EQ(1, PumpMessages());
    EXPECT_EQ(1, g_nestedResult);
    // The later message was dispatched by the outer pump, after the nested call returned.
    EXPECT_EQ((std::vector<UINT>{WM_USER + 2, WM_USER + 5}), g_seen);
}

}  // namespace

namespace {

// With an application object, every pumped message passes its pre-translation, so
// accelerators and dialog keys work while a long operation pumps.
class RecordingApp : public CWinApp {
public:
    BOOL PreTranslateMessage(MSG* msg) override {
        if (msg->message >= WM_USER)
            pretranslated.push_back(msg->message);
        return CWinApp::PreTranslateMessage(msg);
    }
    std::vector<UINT> pretranslated;
};

TEST_F(PumpTest, MessagesGoThroughTheApplicationsPump) {
    RecordingApp app;
    PostMessage(window, WM_USER + 6, 0, 0);
    EXPECT_EQ(1, PumpMessages());
    EXPECT_EQ(std::vector<UINT>{WM_USER + 6}, app.pretranslated);
    EXPECT_EQ(std::vector<UINT>{WM_USER + 6}, g_seen);
}

}  // namespace
