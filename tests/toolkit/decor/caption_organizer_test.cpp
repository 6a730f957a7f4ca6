/*
 * Tests COXCaptionPainterOrganizer on a captioned frame that has a captionless child.
 * AttachAllInThread makes the organizer the single one its thread can find, and it hooks each
 * captioned window, including frames created later. SetCaptionInfo with a null window reaches
 * every painter. Detach and DetachAll unhook painters and, when asked to redraw, bring back the
 * system's caption. Pixels are read from the composed screen after pending messages are pumped,
 * with the clock made virtual.
 */
#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/user/compositor.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"
#include "toolkit/decor/caption_organizer.h"

namespace {

// A colour the system caption won't have, so a caption pixel equal to it shows the painter drew.
constexpr COLORREF kCaption = RGB(10, 20, 30);

class CaptionOrganizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetSystemParameters();
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Organized", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 50, 360, 250)));
        // A child without WS_CAPTION, used as the window no painter may take.
        ASSERT_TRUE(m_child.Create(nullptr, "plain", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), m_pFrame, 1));
    }
    void TearDown() override {
        m_pFrame->DestroyWindow();
        // Pumping after the destroy lets its queued messages run before the next test starts.
        corvale::user::PumpPending();
    }
    // The middle of the frame's caption.
    COLORREF CaptionPixel() {
        // Pending paints must be handled before the screen is read, or the pixel would show the
        // previous drawing.
        corvale::user::PumpPending();
        CRect rect;
        m_pFrame->GetWindowRect(&rect);
        // Offset from the window's top to the caption's middle: the frame border plus half the
        // caption height, e.g. with SM_CYFRAME 4 and SM_CYCAPTION 18 this gives 4 + 9 = 13.
        const int y = ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
        return corvale::user::ScreenPixel(rect.left + rect.Width() / 2, rect.top + y);
    }

    CFrameWnd* m_pFrame = nullptr;
    CWnd m_child;
};

TEST_F(CaptionOrganizerTest, PaintsEveryCaptionedWindowOfItsThreadAndHandsOnTheSettings) {
    COXCaptionPainterOrganizer organizer;
    ASSERT_TRUE(organizer.AttachAllInThread());
    EXPECT_TRUE(organizer.IsAttachedToThread());
    EXPECT_TRUE(organizer.IsAttached(m_pFrame));
    EXPECT_FALSE(organizer.IsAttached(&m_child)) << "no caption";
    EXPECT_EQ(&organizer, COXCaptionPainterOrganizer::FindOrganizer(::GetCurrentThreadId()));
    // Both refusals follow from one organizer per thread: a second call by the same organizer
    // fails, and so does a call by a second organizer.
    EXPECT_FALSE(organizer.AttachAllInThread()) << "already attached";
    COXCaptionPainterOrganizer second;
    EXPECT_FALSE(second.AttachAllInThread()) << "the thread has an organizer";

    COXCaptionInfo info;
    info.SetGradient(FALSE);
    info.SetBackgroundColor(kCaption);
    // A null window applies the info to every attached painter; setting both the active and the
    // inactive info makes the flat colour show whichever state the frame is in.
    ASSERT_TRUE(organizer.SetCaptionInfo(nullptr, &info, TRUE));
    ASSERT_TRUE(organizer.SetCaptionInfo(nullptr, &info, FALSE));
    EXPECT_EQ(kCaption, CaptionPixel());

    // A frame made later gets a painter at its first queued message, with the settings
    // of the painter at work.
    auto* pLater = new CFrameWnd;
    ASSERT_TRUE(pLater->Create(nullptr, "Later", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    // The posted WM_NULL gives the new frame a queued message, and pumping it is what lets the
    // organizer attach a painter.
    pLater->PostMessage(WM_NULL);
    corvale::user::PumpPending();
    COXCaptionPainter* pLaterPainter = organizer.GetPainter(pLater);
    ASSERT_NE(nullptr, pLaterPainter);
    EXPECT_EQ(kCaption, pLaterPainter->GetCaptionInfo(FALSE).GetBackgroundColor(FALSE));
    // The later painter's info is a copy, so it holds explicit fonts where the source used the
    // system's.
    EXPECT_TRUE(pLaterPainter->GetCaptionInfo(TRUE).HasCaptionFont()) << "copies hold explicit fonts";
    pLater->DestroyWindow();
    // The organizer keeps the painter object after its window is gone, so it can still be queried.
    EXPECT_FALSE(pLaterPainter->IsHooked()) << "let go when the window was destroyed";

    // Let go with a redraw: the system's caption comes back.
    ASSERT_TRUE(organizer.Detach(m_pFrame, TRUE));
    EXPECT_FALSE(organizer.IsAttached(m_pFrame));
    EXPECT_NE(kCaption, CaptionPixel());
    // Once the frame's painter is detached, a second Detach has nothing to act on and returns
    // false.
    EXPECT_FALSE(organizer.Detach(m_pFrame, TRUE)) << "no painter left";

    // DetachAll without a redraw also ends the thread registration, so FindOrganizer returns null
    // and a repeat call fails.
    ASSERT_TRUE(organizer.DetachAll(FALSE));
    EXPECT_FALSE(organizer.IsAttachedToThread());
    EXPECT_EQ(nullptr, COXCaptionPainterOrganizer::FindOrganizer(::GetCurrentThreadId()));
    EXPECT_FALSE(organizer.DetachAll(FALSE));
}

TEST_F(CaptionOrganizerTest, DetachingEveryWindowRedrawsTheSystemsCaption) {
    COXCaptionPainterOrganizer organizer;
    // Plain Attach hooks one window without the thread registration; a second Attach returns the
    // same painter and the captionless child gets none.
    COXCaptionPainter* pPainter = organizer.Attach(m_pFrame);
    ASSERT_NE(nullptr, pPainter);
    EXPECT_EQ(pPainter, organizer.Attach(m_pFrame)) << "one painter a window";
    EXPECT_EQ(nullptr, organizer.Attach(&m_child));
    COXCaptionInfo info;
    info.SetGradient(FALSE);
    info.SetBackgroundColor(kCaption);
    organizer.SetCaptionInfo(m_pFrame, &info, TRUE);
    organizer.SetCaptionInfo(m_pFrame, &info, FALSE);
    EXPECT_EQ(kCaption, CaptionPixel());
    // A null window detaches every painter, and TRUE repaints the system's caption.
    ASSERT_TRUE(organizer.Detach(nullptr, TRUE));
    EXPECT_FALSE(pPainter->IsHooked());
    EXPECT_NE(kCaption, CaptionPixel());
    // A painter left over after a detach is reused for the next Attach.
    EXPECT_NE(nullptr, organizer.Attach(m_pFrame)) << "spare painters serve again";
}

}  // namespace
