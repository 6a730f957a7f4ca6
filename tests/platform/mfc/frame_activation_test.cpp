// A frame keeps its active caption while one of its own floating frames or caption-less
// popups is the active window, and loses it to a dialog box with a caption or to a window
// of someone else; a frame that floats one bar is titled with the bar's name.
#include "platform/mfc/frame_activation.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/api.h"
#include "platform/mfc/hides_base_create.h"
#include "platform/user/message_queue.h"

namespace {

// Control ID the bar's window is created with.
constexpr UINT kBarId = 0xE851;

// A fixed-size control bar that can be docked and floated, giving the frame a bar to float. Its
// window text is what the floating frame's title is checked against.
class CFixedBar : public CControlBar {
  public:
    // m_dwStyle is set before the window exists so the bar starts out aligned to the top. The text
    // "Links" is what the test later expects to see as the floating frame's title.
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParent) {
        m_dwStyle = CBRS_TOP;
        return CWnd::Create(AfxRegisterWndClass(0), "Links", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 26),
                            pParent, kBarId);
    }
    AFX_HIDES_BASE_CREATE_END
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(120, 26) : CSize(26, 120); }
    // Left empty because the bar has no command items to update.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// Remembers the state its caption was last told to show.
class CRecordingFrame : public CFrameWnd {
  public:
    BOOL m_bCaptionActive = FALSE;

  protected:
    // Stores WM_NCACTIVATE's wParam before the base class handles the message. The field therefore
    // keeps the last caption state the frame was told, whatever the base then does.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCACTIVATE)
            m_bCaptionActive = static_cast<BOOL>(wParam);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class FrameActivationTest : public ::testing::Test {
  protected:
    // The frame is made first, then docking is enabled on both frame and bar, then the bar is
    // docked and the frame activated. PumpPending delivers the activation messages, so the test
    // starts with an active caption.
    void SetUp() override {
        m_frame = new CRecordingFrame;
        ASSERT_TRUE(
            m_frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500)));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(m_bar.Create(m_frame));
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->DockControlBar(&m_bar);
        ::SetActiveWindow(m_frame->m_hWnd);
        corvale::user::PumpPending();
    }
    // IsWindow skips popups that were already destroyed along with their owner. DeleteTempMap
    // drops the temporary CWnd objects made during the test.
    void TearDown() override {
        for (HWND h : m_popups)
            if (::IsWindow(h))
                ::DestroyWindow(h);
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.DestroyWindow();
        m_frame->DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Creates a bare Win32 window with the given style and owner, where a null owner makes it
    // belong to no one, and records it for TearDown. Without WS_VISIBLE in the style it stays
    // hidden until Activate shows it.
    HWND Popup(DWORD dwStyle, HWND hOwner) {
        HWND h = ::CreateWindowExA(0, AfxRegisterWndClass(0), "popup", dwStyle, 150, 150, 120, 80, hOwner,
                                   nullptr, nullptr, nullptr);
        m_popups.push_back(h);
        return h;
    }
    void Activate(HWND h) {
        ::ShowWindow(h, SW_SHOW);
        ::SetActiveWindow(h);
        corvale::user::PumpPending();
    }

    CWinApp m_app{"FrameActivationTest"};
    CRecordingFrame* m_frame = nullptr;
    CFixedBar m_bar;
    std::vector<HWND> m_popups;
};

TEST_F(FrameActivationTest, TheFrameStaysActiveWhileItsOwnToolWindowsAreUsed) {
    ASSERT_EQ(m_frame->m_hWnd, ::GetActiveWindow());
    EXPECT_TRUE(m_frame->m_bCaptionActive);

    // Floating moves the bar into a mini frame, which is the parent of the bar's dock bar.
    m_frame->FloatControlBar(&m_bar, CPoint(300, 300));
    CWnd* pMiniFrame = m_bar.m_pDockBar->GetParent();
    CString strTitle;
    pMiniFrame->GetWindowText(strTitle);
    EXPECT_EQ(CString("Links"), strTitle) << "the floating frame carries its bar's name";

    // The popups are created while this array is built, so all of them exist before the first
    // step. Each stays hidden until its own step shows it.
    struct Step {
        const char* what;
        HWND hActivate;
        BOOL bFrameActive;
    } const steps[] = {
        {"its floating frame", pMiniFrame->m_hWnd, TRUE},
        {"the frame itself", m_frame->m_hWnd, TRUE},
        {"a drop-down popup of its own", Popup(WS_POPUP, m_frame->m_hWnd), TRUE},
        {"the frame when the popup is done", m_frame->m_hWnd, TRUE},
        {"a dialog box with a caption", Popup(WS_POPUP | WS_CAPTION | WS_SYSMENU, m_frame->m_hWnd), FALSE},
        {"the frame again", m_frame->m_hWnd, TRUE},
        {"a window of someone else", Popup(WS_OVERLAPPEDWINDOW, nullptr), FALSE},
        {"the floating frame after someone else's window", pMiniFrame->m_hWnd, TRUE},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Activate(step.hActivate);
        ASSERT_EQ(step.hActivate, ::GetActiveWindow());
        EXPECT_EQ(step.bFrameActive, m_frame->m_bCaptionActive);
        // The flag kept in m_nFlags must agree with the caption, so both the drawn state and the
        // frame's stored state are checked.
        EXPECT_EQ(step.bFrameActive, (m_frame->m_nFlags & corvale::mfc::kFrameStaysActive) != 0);
    }
}

} // namespace
