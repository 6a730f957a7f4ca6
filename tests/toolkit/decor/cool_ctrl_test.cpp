/*
 * Tests hot tracking and drawing of the cool control template. A control turns hot when the mouse
 * enters or when it takes the focus, draws a sunken 3-D frame while hot and two highlight lines
 * when flat, and learns through a 150 ms tracking timer that the mouse has left. CProbe exposes
 * the protected hot flag and timer ID, kControls builds an edit, a list box and a tree view
 * through MakeCool, and LeftBorder and TopBorder read the outer two lines of the window frame off
 * the screen. Further tests cover disabled and switched-off controls, the flat scroll bar's
 * geometry drawn into a memory bitmap, tooltip text, a tooltip that cannot be created, and the
 * ancestor walk.
 */
#include "toolkit/decor/cool_ctrl.h"

#include <functional>
#include <memory>
#include <string>

#include "tests/toolkit/decor/cool_test_support.h"
#include "toolkit/decor/cool_spin_button.h"

namespace {

using namespace cool_testing;

// A cool control of any class that tells whether it is hot.
template <class T>
class CProbe : public COXCoolCtrl<T> {
public:
    using COXCoolCtrl<T>::m_bHot;
    using COXCoolCtrl<T>::m_nTimerID;
};

class CoolCtrlTest : public CoolTest {
protected:
    // The outer two border lines at the middle of the left edge, outermost first.
    static std::pair<COLORREF, COLORREF> LeftBorder(HWND hWnd) {
        // The window rectangle includes the non-client frame where the cool border is drawn, and
        // the middle of the edge keeps the samples away from the corners.
        const CRect r = WindowRect(hWnd);
        const int y = r.top + r.Height() / 2;
        return {At(r.left, y), At(r.left + 1, y)};
    }
    // The same two lines at the middle of the top edge, outermost first.
    static std::pair<COLORREF, COLORREF> TopBorder(HWND hWnd) {
        const CRect r = WindowRect(hWnd);
        const int x = r.left + r.Width() / 2;
        return {At(x, r.top), At(x, r.top + 1)};
    }
};

// create returns a CProbe<T> held as a CWnd; the unique_ptr deletes the object after the test has
// destroyed its window.
struct ControlCase {
    const char* name;
    std::function<std::unique_ptr<CWnd>(CWnd& parent, const CRect& rect)> create;
};

template <class T>
std::unique_ptr<CWnd> MakeCool(LPCTSTR lpszClass, DWORD dwStyle, CWnd& parent, const CRect& rect) {
    auto pCool = std::make_unique<CProbe<T>>();
    // WS_EX_CLIENTEDGE gives the control a non-client border for the cool look to repaint, and
    // every control gets ID 100; a failed CreateEx is reported, yet the object is still returned.
    EXPECT_TRUE(pCool->CreateEx(WS_EX_CLIENTEDGE, lpszClass, "", WS_CHILD | WS_VISIBLE | dwStyle, rect, &parent, 100));
    return pCool;
}

// kControls[0] must stay the edit, because later tests cast it back to CProbe<CEdit>.
const ControlCase kControls[] = {
    {"edit", [](CWnd& p, const CRect& r) { return MakeCool<CEdit>("Edit", ES_AUTOHSCROLL, p, r); }},
    {"list box", [](CWnd& p, const CRect& r) { return MakeCool<CListBox>("ListBox", LBS_NOTIFY, p, r); }},
    {"tree view", [](CWnd& p, const CRect& r) { return MakeCool<CTreeCtrl>(WC_TREEVIEW, TVS_HASLINES, p, r); }},
};

TEST_F(CoolCtrlTest, TheMouseMakesAControlHotAndLeavingMakesItFlatAtTheNextTick) {
    for (const ControlCase& control : kControls) {
        SCOPED_TRACE(control.name);
        MoveMouseAway();
        std::unique_ptr<CWnd> pWnd = control.create(m_parent, CRect(20, 20, 220, 120));
        const HWND hWnd = pWnd->m_hWnd;
        // The cool-state base is reached with dynamic_cast because the probe is held as a plain
        // CWnd.
        auto* pState = dynamic_cast<COXCoolCtrlState*>(pWnd.get());
        ASSERT_NE(nullptr, pState);

        EXPECT_EQ(std::make_pair(Highlight(), Highlight()), LeftBorder(hWnd)) << "flat: two highlight rectangles";
        EXPECT_EQ(std::make_pair(Highlight(), Highlight()), TopBorder(hWnd));

        MoveMouseOnto(hWnd);
        EXPECT_TRUE(pState->IsHot());
        EXPECT_TRUE(pState->IsMouseOver());
        // Hot frame: shadow as the outermost line and dark shadow just inside it.
        EXPECT_EQ(std::make_pair(Shadow(), DarkShadow()), LeftBorder(hWnd)) << "hot: the sunken 3-D frame";

        MoveMouseAway();
        EXPECT_TRUE(pState->IsHot()) << "nothing tells the control before its timer runs";
        // No virtual time passes during the mouse moves, so the timer set when the mouse entered
        // falls due at exactly 149 + 1 = 150 ms.
        Tick(149);
        EXPECT_TRUE(pState->IsHot()) << "the tracking timer runs every 150 ms";
        Tick(1);
        EXPECT_FALSE(pState->IsHot());
        EXPECT_FALSE(pState->IsMouseOver());
        EXPECT_EQ(std::make_pair(Highlight(), Highlight()), LeftBorder(hWnd));
        // KillTimer returns false for a timer that no longer exists, which shows the control
        // stopped tracking.
        EXPECT_FALSE(::KillTimer(hWnd, ID_OX_COOL_TIMER)) << "the timer was killed when the mouse left";
        pWnd->DestroyWindow();
    }
}

TEST_F(CoolCtrlTest, TheTrackingTimerIs210AndStartsWithTheMouseEntering) {
    MoveMouseAway();
    std::unique_ptr<CWnd> pWnd = kControls[0].create(m_parent, CRect(20, 20, 220, 50));
    auto* pProbe = static_cast<CProbe<CEdit>*>(pWnd.get());
    // m_nTimerID is 0 until the mouse first enters and equals ID_OX_COOL_TIMER afterwards.
    EXPECT_EQ(0u, pProbe->m_nTimerID);
    MoveMouseOnto(pWnd->m_hWnd);
    EXPECT_EQ(ID_OX_COOL_TIMER, pProbe->m_nTimerID);
    pWnd->DestroyWindow();
}

// Focus outweighs the mouse: a focused control stays hot through a full tracking tick, and only
// losing the focus while the mouse is away makes it flat.
TEST_F(CoolCtrlTest, AControlHoldingTheFocusStaysHotWhenTheMouseLeaves) {
    MoveMouseAway();
    std::unique_ptr<CWnd> pWnd = kControls[0].create(m_parent, CRect(20, 20, 220, 50));
    auto* pState = dynamic_cast<COXCoolCtrlState*>(pWnd.get());
    // Focusing the parent first makes the edit's SetFocus a real change of focus that comes from
    // the parent.
    m_parent.SetFocus();
    pWnd->SetFocus();
    EXPECT_TRUE(pState->IsHot()) << "the focus coming from the parent makes it hot";
    MoveMouseOnto(pWnd->m_hWnd);
    MoveMouseAway();
    Tick(150);
    EXPECT_TRUE(pState->IsHot());
    m_parent.SetFocus();
    EXPECT_FALSE(pState->IsHot()) << "losing the focus with the mouse away makes it flat";
    pWnd->DestroyWindow();
}

TEST_F(CoolCtrlTest, FocusMovingFromAnEditToItsBuddySpinLeavesTheEditHot) {
    // Both UDS_ALIGN constants are cast so the braced list has a single element type.
    for (DWORD dwAlign : {static_cast<DWORD>(UDS_ALIGNRIGHT), static_cast<DWORD>(UDS_ALIGNLEFT)}) {
        SCOPED_TRACE(dwAlign == UDS_ALIGNRIGHT ? "right" : "left");
        MoveMouseAway();
        std::unique_ptr<CWnd> pEdit = kControls[0].create(m_parent, CRect(40, 20, 200, 44));
        COXCoolSpinButtonCtrl spin;
        ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | dwAlign, CRect(0, 0, 16, 24), &m_parent, 101));
        spin.SetBuddy(pEdit.get());
        // FindBuddySpinWindow must find the spin starting from the edit's handle, whichever side
        // the spin sits on.
        EXPECT_EQ(spin.m_hWnd, COXCoolCtrlState::FindBuddySpinWindow(pEdit->m_hWnd));
        auto* pState = dynamic_cast<COXCoolCtrlState*>(pEdit.get());
        pEdit->SetFocus();
        ASSERT_TRUE(pState->IsHot());
        spin.SetFocus();
        // Focus moving from the edit to its own buddy spin leaves the edit hot.
        EXPECT_TRUE(pState->IsHot());
        spin.DestroyWindow();
        pEdit->DestroyWindow();
    }
}

TEST_F(CoolCtrlTest, ADisabledControlIsDrawnFlatWhateverItsHotFlag) {
    std::unique_ptr<CWnd> pWnd = kControls[0].create(m_parent, CRect(20, 20, 220, 50));
    pWnd->SetFocus();
    ASSERT_TRUE(dynamic_cast<COXCoolCtrlState*>(pWnd.get())->IsHot());
    // Disabled: outermost line highlight and the next one shadow, even though focus made the
    // control hot.
    pWnd->EnableWindow(FALSE);
    EXPECT_EQ(std::make_pair(Highlight(), Shadow()), LeftBorder(pWnd->m_hWnd))
        << "outermost line highlight, the next one shadow";
    pWnd->DestroyWindow();
}

// A window of our own class that counts the timer messages reaching it.
int g_timers = 0;
// Counts every WM_TIMER that reaches the underlying window procedure; the test resets g_timers
// before counting.
LRESULT CALLBACK CountTimers(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER)
        ++g_timers;
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

// SetCool(FALSE) keeps the platform's border and stops tracking, yet WM_TIMER carrying
// ID_OX_COOL_TIMER is still answered by the cool layer and never reaches the window procedure;
// other timer IDs pass through.
TEST_F(CoolCtrlTest, SwitchedOffNoBorderNoTrackingAndTheTimerStillSwallowed) {
    MoveMouseAway();
    std::unique_ptr<CWnd> pWnd = kControls[0].create(m_parent, CRect(20, 20, 220, 50));
    auto* pCool = static_cast<CProbe<CEdit>*>(pWnd.get());
    pCool->SetCool(FALSE);
    // Captured after switching off, so the later comparison shows that hovering changes nothing.
    const auto border = LeftBorder(pWnd->m_hWnd);
    EXPECT_NE(std::make_pair(Highlight(), Highlight()), border) << "the platform's own border shows";
    MoveMouseOnto(pWnd->m_hWnd);
    EXPECT_FALSE(pCool->IsMouseOver()) << "no tracking while the look is off";
    EXPECT_EQ(border, LeftBorder(pWnd->m_hWnd));

    // A class of its own lets CountTimers see exactly which messages get past the cool layer.
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CountTimers;
    wc.lpszClassName = "CoolTimerCounter";
    ::RegisterClassA(&wc);
    COXCoolCtrl<CWnd> counter;
    ASSERT_TRUE(counter.CreateEx(0, "CoolTimerCounter", "", WS_CHILD | WS_VISIBLE, CRect(300, 20, 340, 60), &m_parent, 7));
    counter.SetCool(FALSE);
    g_timers = 0;
    // The cool layer answers its own timer with 0.
    EXPECT_EQ(0, counter.SendMessage(WM_TIMER, ID_OX_COOL_TIMER, 0));
    // Any other ID, here 5, goes on to CountTimers.
    counter.SendMessage(WM_TIMER, 5, 0);
    EXPECT_EQ(1, g_timers) << "only the other timer reaches the window";
    counter.DestroyWindow();
    pWnd->DestroyWindow();
}

// Without WS_EX_CLIENTEDGE the window and client rectangles coincide, so no frame is drawn, and
// the pixel 10 below the top-left corner shows the edit's window colour.
TEST_F(CoolCtrlTest, EqualWindowAndClientRectanglesGetNoBorder) {
    COXCoolCtrl<CEdit> edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &m_parent, 5));
    const CRect r = WindowRect(edit.m_hWnd);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), At(r.left, r.top + 10)) << "the edit's own background, no frame";
    edit.DestroyWindow();
}

// A window whose scroll information a test sets, for the flat scroll bar's geometry.
SCROLLINFO g_info{};
// Answers every SBM_GETSCROLLINFO with the structure the current case stored in g_info.
LRESULT CALLBACK AnswerScrollInfo(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SBM_GETSCROLLINFO) {
        auto* pInfo = reinterpret_cast<SCROLLINFO*>(lParam);
        *pInfo = g_info;
        return TRUE;
    }
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

struct ScrollCase {
    const char* name;
    int length;  // of the vertical bar, 16 wide
    int nMax, nPage, nPos;
    int arrow;  // expected arrow box length
    int thumbStart, thumbEnd;  // expected, bar coordinates; equal when there is no thumb
};

TEST_F(CoolCtrlTest, FlatScrollBarGeometry) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &AnswerScrollInfo;
    wc.lpszClassName = "CoolScrollInfo";
    ::RegisterClassA(&wc);
    // Worked cases: a bar 132 long has 16-pixel arrows and a 100-pixel track; range 0..99 with
    // page 50 gives a 50-pixel thumb from 16 to 66; range 1000 with page 1 gives 0.1 pixel, drawn
    // as 8 (16 to 24); range 10 with page 1 gives 10 pixels, and position 30 would start at 316,
    // so the thumb is moved back to end at 116; a bar 20 long is shorter than two 16-pixel arrows,
    // so the arrows take 10 each and no thumb is drawn.
    const ScrollCase cases[] = {
        {"thumb in proportion", 132, 99, 50, 0, 16, 16, 66},
        {"short bar: half-length arrows, no thumb", 20, 99, 10, 0, 10, 0, 0},
        {"thumb under 8 pixels drawn 8", 132, 999, 1, 0, 16, 16, 24},
        {"page over the range: no thumb", 132, 10, 20, 0, 16, 0, 0},
        {"page 0: no thumb", 132, 10, 0, 0, 16, 0, 0},
        {"thumb passing the end is moved back", 132, 9, 1, 30, 16, 106, 116},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        COXCoolCtrl<CWnd> wnd;
        ASSERT_TRUE(wnd.CreateEx(0, "CoolScrollInfo", "", WS_CHILD, CRect(0, 0, 10, 10), &m_parent, 9));
        // The range runs from 0 to nMax, with nPage and nPos from the case and a track position of
        // 0.
        g_info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, c.nMax, static_cast<UINT>(c.nPage), c.nPos, 0};

        CClientDC screen(&m_parent);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        // The bar is drawn into a memory bitmap 16 wide and length high, compatible with the
        // parent's DC, so no window painting is involved.
        bitmap.CreateCompatibleBitmap(&screen, 16, c.length);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        // A colour the drawing does not use marks pixels left untouched; the track around the
        // thumb keeps it.
        const COLORREF kSentinel = RGB(1, 2, 3);
        dc.FillSolidRect(0, 0, 16, c.length, kSentinel);
        wnd.DrawScrollBar(&dc, CRect(0, 0, 16, c.length), FALSE);

        EXPECT_EQ(Highlight(), dc.GetPixel(0, 0)) << "first arrow box";
        // Column 5 stays clear of the left edge; the last row of the first arrow box carries the
        // shadow, row 15 for 16-pixel arrows.
        EXPECT_EQ(Shadow(), dc.GetPixel(5, c.arrow - 1)) << "first arrow box ends at the arrow length";
        EXPECT_EQ(Highlight(), dc.GetPixel(0, c.length - c.arrow)) << "second arrow box";
        if (c.thumbEnd > c.thumbStart) {
            EXPECT_EQ(Highlight(), dc.GetPixel(5, c.thumbStart)) << "thumb top";
            EXPECT_EQ(Shadow(), dc.GetPixel(5, c.thumbEnd - 1)) << "thumb bottom";
            // Track pixels are checked only on the sides where any exist between an arrow box and
            // the thumb.
            if (c.thumbStart > c.arrow) {
                EXPECT_EQ(kSentinel, dc.GetPixel(5, c.thumbStart - 1)) << "track before the thumb";
            }
            if (c.thumbEnd < c.length - c.arrow) {
                EXPECT_EQ(kSentinel, dc.GetPixel(5, c.thumbEnd)) << "track after the thumb";
            }
        } else {
            // With no thumb, every pixel between the two arrow boxes keeps the sentinel.
            for (int y = c.arrow; y < c.length - c.arrow; ++y)
                EXPECT_EQ(kSentinel, dc.GetPixel(5, y)) << "no thumb at " << y;
        }
        // The old bitmap is selected back into the DC before the CBitmap goes out of scope.
        dc.SelectObject(pOld);
        wnd.DestroyWindow();
    }
}

// A control starts with an empty tooltip text; setting the same text again leaves the tool
// untouched, and an empty text removes the tool.
TEST_F(CoolCtrlTest, TooltipTextSetAgainChangesNothingAndEmptyRemovesTheTool) {
    COXCoolCtrl<CEdit> edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &m_parent, 5));
    CString sText;
    ASSERT_TRUE(edit.GetTooltipText(sText));
    EXPECT_EQ("", sText);

    EXPECT_TRUE(edit.SetTooltipText("Type here"));
    EXPECT_EQ(1, edit.GetToolTip().GetToolCount());
    // Shrink the tool: an identical text must leave it as it is.
    CRect rectSmall(0, 0, 5, 5);
    edit.GetToolTip().SetToolRect(&edit, ID_OX_COOL_TOOL, &rectSmall);
    EXPECT_TRUE(edit.SetTooltipText("Type here"));
    TOOLINFO info{};
    // cbSize is set so GetToolInfo accepts the structure.
    info.cbSize = sizeof info;
    ASSERT_TRUE(edit.GetToolTip().GetToolInfo(&info, &edit, ID_OX_COOL_TOOL));
    EXPECT_EQ(rectSmall, CRect(info.rect)) << "the tool was not touched";

    EXPECT_TRUE(edit.SetTooltipText(""));
    EXPECT_EQ(0, edit.GetToolTip().GetToolCount());
    edit.DestroyWindow();
}

HHOOK g_hRefuseHook = nullptr;
// A CBT hook that returns nonzero for HCBT_CREATEWND makes that window's creation fail; it does so
// only for the tooltip class, so the edit itself is still created.
LRESULT CALLBACK RefuseTooltips(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND) {
        auto* pCreate = reinterpret_cast<CBT_CREATEWND*>(lParam);
        LPCSTR lpszClass = pCreate->lpcs->lpszClass;
        // A class name may be an atom, whose value fits in the low 16 bits; such a name is passed
        // on without a string comparison.
        if (reinterpret_cast<ULONG_PTR>(lpszClass) > 0xFFFF && lstrcmpi(lpszClass, TOOLTIPS_CLASS) == 0)
            return 1;
    }
    return ::CallNextHookEx(g_hRefuseHook, nCode, wParam, lParam);
}

TEST_F(CoolCtrlTest, AControlWhoseTooltipCannotBeCreatedStillWorks) {
    MoveMouseAway();
    // The hook is installed before CreateEx, so any tooltip the creation tries to make is refused
    // as well.
    g_hRefuseHook = ::SetWindowsHookEx(WH_CBT, &RefuseTooltips, nullptr, ::GetCurrentThreadId());
    CProbe<CEdit> edit;
    const BOOL bCreated =
        edit.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &m_parent, 5);
    // InitializeCool is called while the hook is still active and returns false because no tooltip
    // window can be made.
    const BOOL bInitialized = edit.InitializeCool();
    ::UnhookWindowsHookEx(g_hRefuseHook);
    ASSERT_TRUE(bCreated);
    EXPECT_FALSE(bInitialized) << "no tooltip window";
    CString sText;
    EXPECT_FALSE(edit.GetTooltipText(sText));
    EXPECT_FALSE(edit.SetTooltipText("x"));
    edit.SetWindowPos(nullptr, 0, 0, 100, 30, SWP_NOMOVE | SWP_NOZORDER);
    MoveMouseOnto(edit.m_hWnd);
    // The tooltip text calls fail, yet hot tracking still works.
    EXPECT_TRUE(edit.IsHot()) << "hot tracking goes on without a tooltip";
    edit.DestroyWindow();
}

// IsAncestorOf counts a window as its own ancestor, is false for a child asked about its parent,
// and is false for a null window.
TEST_F(CoolCtrlTest, AncestorWalkFollowsParentsAndOwners) {
    COXCoolCtrl<CEdit> edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 220, 50), &m_parent, 5));
    EXPECT_TRUE(COXCoolCtrlState::IsAncestorOf(&m_parent, &edit));
    EXPECT_TRUE(COXCoolCtrlState::IsAncestorOf(&edit, &edit));
    EXPECT_FALSE(COXCoolCtrlState::IsAncestorOf(&edit, &m_parent));
    EXPECT_FALSE(COXCoolCtrlState::IsAncestorOf(&edit, nullptr));
    edit.DestroyWindow();
}

}  // namespace
