// Windows of the class library: objects bound at birth, the permanent and temporary
// maps, standard and registered messages through the map, reflection to the child,
// exceptions from handlers reported without ending the loop, and the objects that
// delete themselves.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"

namespace {

// Registers the name on the first call only, through a function-local static; every later call
// returns that same id.
UINT RegisteredPing() {
    static UINT message = ::RegisterWindowMessage("MfcTestPing");
    return message;
}
// Kept at namespace scope so the message map entry below and the tests that send the message use
// one and the same id.
const UINT g_registeredPing = RegisteredPing();

// Records which of its handlers ran, so tests can see how a message travelled from the window
// procedure through the message map.
class CRecordingWnd : public CWnd {
public:
    // Each handler that records appends one tag, in the order the handlers ran; tests compare the
    // whole list or its last entry.
    std::vector<std::string> events;
    bool sawNcCreateAsObject = false;
    // Stays -1 until OnSize runs, so a test can tell that no WM_SIZE arrived apart from one that
    // carried a zero size.
    int sizeCx = -1;
    int sizeCy = -1;

    // Sees every message the object's window procedure gets; seeing WM_NCCREATE here proves the
    // object was bound to the handle before creation began, and passing the message to the base
    // keeps map dispatch working.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCCREATE)
            sawNcCreateAsObject = true;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Passes on the base result, so creation goes ahead exactly as it would without this override.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
        events.push_back("create");
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnSize(UINT, int cx, int cy) {
        sizeCx = cx;
        sizeCy = cy;
    }
    // The 77 lets a test tell a map-handled ping from one answered by a procedure that does not
    // know the message, which returns 0.
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM) {
        events.push_back("ping:" + std::to_string(wParam));
        return 77;
    }
    // Throws a heap-allocated library exception by pointer, while the next handler throws a
    // standard exception by value, so both kinds reach the handler-failure path.
    afx_msg void OnThrowing() { throw new CNotSupportedException(); }
    afx_msg void OnThrowingStd() { throw std::runtime_error("disk on fire"); }
    // Shared by the entries for controls 200 and 201, so a click from either control adds one
    // "parent:clicked".
    afx_msg void OnChildClicked() { events.push_back("parent:clicked"); }
    DECLARE_MESSAGE_MAP()
};

// Commands 100 and 101 throw, notification code 0 from controls 200 and 201 reaches
// OnChildClicked, and anything else falls through to the CWnd map.
BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_registeredPing, &CRecordingWnd::OnPing)
    ON_COMMAND(100, &CRecordingWnd::OnThrowing)
    ON_COMMAND(101, &CRecordingWnd::OnThrowingStd)
    ON_CONTROL(0 /* BN_CLICKED */, 200, &CRecordingWnd::OnChildClicked)
    ON_CONTROL(0 /* BN_CLICKED */, 201, &CRecordingWnd::OnChildClicked)
END_MESSAGE_MAP()

// A child that takes its own click notification, and one that also lets the parent see it.
class CSelfHandlingChild : public CWnd {
public:
    // Decides what OnReflectedClick returns, and with it whether the parent's own map also sees
    // the click.
    bool letParentSee = false;
    int clicks = 0;
    // With the _EX reflect entry, TRUE ends the notification at the child and FALSE passes it on
    // to the parent; the test expects 0 parent events for TRUE and 1 for FALSE.
    afx_msg BOOL OnReflectedClick() {
        ++clicks;
        return letParentSee ? FALSE : TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// Only the reflected click is mapped; every other message goes to CWnd's map.
BEGIN_MESSAGE_MAP(CSelfHandlingChild, CWnd)
    ON_CONTROL_REFLECT_EX(0 /* BN_CLICKED */, &CSelfHandlingChild::OnReflectedClick)
END_MESSAGE_MAP()

class CSelfDeletingWnd : public CWnd {
public:
    // Static because the object no longer exists when the test checks; the test resets it to 0
    // first, since it outlives each test.
    static int deleted;
    ~CSelfDeletingWnd() override { ++deleted; }
    // Runs after the window's last message, so objects of this class must come from new, and
    // nothing may touch the pointer once the window is gone.
    void PostNcDestroy() override { delete this; }
};
// Starts at zero; SelfDeletingObjectGoesWithItsWindow sets it back to 0 before use.
int CSelfDeletingWnd::deleted = 0;

// SetUp clears queued dialog answers; TearDown also deletes the temporary window objects, so none
// made by FromHandle carries into the next test.
class WndTest : public ::testing::Test {
protected:
    void SetUp() override { corvale::user::ResetAnswers(); }
    void TearDown() override {
        CWnd::DeleteTempMap();
        corvale::user::ResetAnswers();
    }
    // A 300 by 200 window whose top-left corner is at (10, 10).
    CRect Rect() { return CRect(10, 10, 310, 210); }
};

// Creating with a null class name still gives a window whose messages reach this object from
// WM_NCCREATE onwards.
TEST_F(WndTest, ObjectIsBoundBeforeItsWindowGetsAnyMessage) {
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Test", WS_OVERLAPPEDWINDOW, Rect(), nullptr, 0));
    EXPECT_TRUE(wnd.sawNcCreateAsObject);
    EXPECT_EQ(wnd.events, (std::vector<std::string>{"create"}));
    // A window made through CreateEx is in the permanent map, and FromHandle returns that
    // permanent object rather than making a temporary one.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    // A top-level window hears its size when first shown.
    wnd.ShowWindow(SW_SHOW);
    // Only checked as positive: the frame of WS_OVERLAPPEDWINDOW takes part of the 300 pixel
    // width, so the client width is smaller.
    EXPECT_GT(wnd.sizeCx, 0) << "WM_SIZE did not reach the map with its unpacked size";
    wnd.DestroyWindow();
    // Destroying through the object detaches it, leaving a null handle behind.
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

// Records whether its window was being created through the class library when
// PreSubclassWindow ran: the thread's window-being-created pointer is still set then.
class CCreationWitness : public CWnd {
public:
    // Starts as 1, a value neither null nor a real object, so the test can tell a stored null from
    // an override that never ran.
    CWnd* pWndInitSeen = reinterpret_cast<CWnd*>(1);
    void PreSubclassWindow() override {
        // Read before the base call; the creating path sets this pointer to the object being
        // created, which is the sign the test relies on.
        pWndInitSeen = AfxGetThreadState()->m_pWndInit;
        CWnd::PreSubclassWindow();
    }
};

// The same override runs in both cases; only m_pWndInit tells creation through the class library
// from subclassing an existing window.
TEST_F(WndTest, PreSubclassWindowTellsCreationFromSubclassing) {
    CCreationWitness created;
    ASSERT_TRUE(created.CreateEx(0, AfxRegisterWndClass(0), "made", WS_POPUP, Rect(), nullptr, 0));
    EXPECT_EQ(&created, created.pWndInitSeen) << "created through the class library";
    // Left set, the pointer would make a later window's creation seem to belong to this object.
    EXPECT_EQ(nullptr, AfxGetThreadState()->m_pWndInit) << "cleared once the window is attached";

    // Made through the raw API, so no object is bound during its creation.
    HWND hWnd = ::CreateWindowEx(0, AfxRegisterWndClass(0), "raw", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    CCreationWitness subclassed;
    ASSERT_TRUE(subclassed.SubclassWindow(hWnd));
    EXPECT_EQ(nullptr, subclassed.pWndInitSeen) << "an existing window subclassed";
    // Each object destroys its own window; the two windows are unrelated top-level popups.
    subclassed.DestroyWindow();
    created.DestroyWindow();
}

// A handle with no permanent object gets a temporary object from FromHandle, which lives only
// until the temporary map is deleted.
TEST_F(WndTest, ForeignHandleGetsATemporaryObjectUntilIdle) {
    HWND hWnd = ::CreateWindowEx(0, AfxRegisterWndClass(0), "raw", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    CWnd* pTemp = CWnd::FromHandle(hWnd);
    ASSERT_NE(pTemp, nullptr);
    // A second lookup of the same handle reuses the temporary map entry rather than making another
    // object.
    EXPECT_EQ(CWnd::FromHandle(hWnd), pTemp) << "the same handle must give the same temporary object";
    // Deletes the temporary objects; the window itself stays, as the next two checks show.
    CWnd::DeleteTempMap();
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_TRUE(::IsWindow(hWnd)) << "dropping the temporary object must not destroy the window";
    ::DestroyWindow(hWnd);
}

// Attach enters the handle in the permanent map and Detach takes it out and hands the handle back.
TEST_F(WndTest, AttachAndDetachMoveAHandleInAndOutOfThePermanentMap) {
    HWND hWnd = ::CreateWindowEx(0, AfxRegisterWndClass(0), "raw", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    {
        // Scoped so the destructor runs after Detach; with no handle left, it leaves the window
        // alone.
        CWnd wnd;
        ASSERT_TRUE(wnd.Attach(hWnd));
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &wnd);
        EXPECT_EQ(wnd.Detach(), hWnd);
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    }
    EXPECT_TRUE(::IsWindow(hWnd)) << "a detached object must leave its window alive";
    ::DestroyWindow(hWnd);
}

// Subclassing puts the object's procedure in front of the class's one, and UnsubclassWindow puts
// the old one back.
TEST_F(WndTest, SubclassedWindowReachesTheMapAndDefaultCallsTheOldProcedure) {
    HWND hWnd = ::CreateWindowEx(0, AfxRegisterWndClass(0), "before", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hWnd));
    // 77 comes from OnPing, so the subclassed window's messages now reach the map.
    EXPECT_EQ(::SendMessage(hWnd, g_registeredPing, 5, 0), 77);
    // Text goes through the map's default path to the class's procedure.
    wnd.SetWindowText("after");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, "after");
    // UnsubclassWindow returns the handle it restored.
    EXPECT_EQ(wnd.UnsubclassWindow(), hWnd);
    EXPECT_EQ(::SendMessage(hWnd, g_registeredPing, 5, 0), 0) << "the old procedure must be back";
    ::DestroyWindow(hWnd);
}

// A handler that throws is reported in a message box, and the posted message after the failures is
// still dispatched.
TEST_F(WndTest, ExceptionsFromHandlersAreReportedAndTheLoopGoesOn) {
    CRecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "Test", WS_OVERLAPPEDWINDOW, Rect(), nullptr, 0));
    // One answer per failing command, since each report shows one message box; answer 1 closes it.
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {1, ""});
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {1, ""});
    ::PostMessage(wnd.m_hWnd, WM_COMMAND, 100, 0);
    ::PostMessage(wnd.m_hWnd, WM_COMMAND, 101, 0);
    ::PostMessage(wnd.m_hWnd, g_registeredPing, 9, 0);
    // Dispatches the three posted messages in their posting order.
    corvale::user::PumpPending();
    const auto& records = corvale::user::ModalRecords();
    ASSERT_EQ(records.size(), 2u) << "each failing command should have told the user";
    // The second record is the standard exception's, whose what() text shows in the box.
    EXPECT_NE(records[1].text.find("disk on fire"), std::string::npos);
    EXPECT_EQ(wnd.events.back(), "ping:9") << "the message after the failures was not handled";
    wnd.DestroyWindow();
}

// Runs the click once with the child keeping it and once with it passing it on; a fresh parent and
// child are made per case.
TEST_F(WndTest, ReflectedNotificationStopsOrPassesOnAsTheChildAsks) {
    struct Case {
        bool letParentSee;
        size_t parentEvents;
    } cases[] = {{false, 0}, {true, 1}};
    for (const Case& c : cases) {
        CRecordingWnd parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, Rect(), nullptr, 0));
        // Cleared because OnCreate already recorded "create", which would spoil the event count.
        parent.events.clear();
        CSelfHandlingChild child;
        child.letParentSee = c.letParentSee;
        // Id 200 matches one of the parent's ON_CONTROL entries, so the parent can handle the
        // click if the child passes it on.
        ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 200));
        // The child's handle goes in lParam because reflection finds the child object from that
        // handle; the high word of wParam is notification code 0.
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(200, 0), reinterpret_cast<LPARAM>(child.m_hWnd));
        // The child sees the click in both cases, since reflection gives it first go.
        EXPECT_EQ(child.clicks, 1);
        EXPECT_EQ(parent.events.size(), c.parentEvents) << "letParentSee=" << c.letParentSee;
        child.DestroyWindow();
        parent.DestroyWindow();
    }
}

// A heap object deletes itself when its window is destroyed, even when the destroying is done
// through the raw API.
TEST_F(WndTest, SelfDeletingObjectGoesWithItsWindow) {
    // Reset because the static count carries over from any earlier run.
    CSelfDeletingWnd::deleted = 0;
    auto* pWnd = new CSelfDeletingWnd;
    ASSERT_TRUE(pWnd->CreateEx(0, nullptr, "Temp", WS_OVERLAPPED, Rect(), nullptr, 0));
    HWND hWnd = pWnd->m_hWnd;
    ::DestroyWindow(hWnd);
    // 1 shows the destructor ran from PostNcDestroy; pWnd now dangles and is not used again.
    EXPECT_EQ(CSelfDeletingWnd::deleted, 1);
    // The handle was taken out of the permanent map before the object went.
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

// The walk starts at the message's window and goes up through its parents, stopping at top.
TEST_F(WndTest, PreTranslateWalkStopsAtTheFirstWindowThatTakesTheMessage) {
    struct CTaker : public CWnd {
        int seen = 0;
        bool take = false;
        // Counts each call and returns take, so each window decides whether the walk ends with it.
        BOOL PreTranslateMessage(MSG*) override {
            ++seen;
            return take;
        }
    };
    CTaker top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "Top", WS_OVERLAPPEDWINDOW, Rect(), nullptr, 0));
    CTaker middle;
    ASSERT_TRUE(middle.Create(nullptr, "m", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    CTaker leaf;
    ASSERT_TRUE(leaf.Create(nullptr, "l", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &middle, 2));
    // Only hwnd and message are set; the takers never read the rest.
    MSG msg{};
    msg.hwnd = leaf.m_hWnd;
    msg.message = WM_KEYDOWN;
    middle.take = true;
    // Leaf returns FALSE and is passed over, middle returns TRUE and ends the walk, so top is
    // never asked and the walk reports TRUE.
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(top.m_hWnd, &msg));
    EXPECT_EQ(leaf.seen, 1);
    EXPECT_EQ(middle.seen, 1);
    EXPECT_EQ(top.seen, 0) << "the walk went on past the window that took the message";
    // Destroying top destroys its child windows too.
    top.DestroyWindow();
}

// A child with no owner set reports its parent as owner; setting an owner changes only the owner.
TEST_F(WndTest, ChildKeepsTheOwnerItWasGivenElseItsParentOwnsIt) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "Top", WS_OVERLAPPEDWINDOW, Rect(), nullptr, 0));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "Other", WS_OVERLAPPEDWINDOW, Rect(), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &top, 3));
    EXPECT_EQ(child.GetOwner(), &top);
    child.SetOwner(&other);
    EXPECT_EQ(child.GetOwner(), &other);
    EXPECT_EQ(child.GetParent(), &top) << "giving a child an owner must not move it";
    // Clearing the owner brings the parent back as owner.
    child.SetOwner(nullptr);
    EXPECT_EQ(child.GetOwner(), &top);
    other.DestroyWindow();
    top.DestroyWindow();
}

// Records the ids its notification entries are called with.
class CNotifiedWnd : public CWnd {
public:
    // The control ids OnAny was called with, in call order.
    std::vector<UINT> ids;
    // nID is the id the range entry dispatched on; the 5 stored in pResult becomes SendMessage's
    // result.
    afx_msg void OnAny(UINT nID, NMHDR*, LRESULT* pResult) {
        ids.push_back(nID);
        *pResult = 5;
    }
    DECLARE_MESSAGE_MAP()
};

// Used both in the map entry and in every header the test sends, so only those headers can match.
constexpr UINT kAnyCode = static_cast<UINT>(-1800);

// The range 0 to 0xFFFF takes in every control id, so any sender with an id reaches OnAny.
BEGIN_MESSAGE_MAP(CNotifiedWnd, CWnd)
    ON_NOTIFY_RANGE(kAnyCode, 0, 0xFFFF, &CNotifiedWnd::OnAny)
END_MESSAGE_MAP()

TEST_F(WndTest, NotificationIsMappedByTheSendersControlId) {
    // The map entry covers every id, so the ids OnAny records show only which id the library
    // picked for each sender.
    CNotifiedWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_OVERLAPPEDWINDOW, Rect(), nullptr, 0));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 44));
    CWnd popup;
    // A popup with the parent as owner is not a child window, so it has no control id.
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 10, 10, parent.m_hWnd, nullptr));
    struct Case {
        HWND from;
        UINT_PTR idFrom;
        UINT expectedId;
    } cases[] = {
        {child.m_hWnd, 44, 44},
        {child.m_hWnd, 9, 44},    // the child's own id, whatever the header says
        {popup.m_hWnd, 9, 0},     // a window that is no child has no control id
        {nullptr, 12, 0},         // without a sender the message is not a notification
    };
    for (const Case& c : cases) {
        parent.ids.clear();
        // Header fields in order: the sender's handle, its claimed id, and the code.
        NMHDR header{c.from, c.idFrom, kAnyCode};
        // wParam carries the header's idFrom, yet the expectations show the id is taken from the
        // sender window.
        LRESULT result = parent.SendMessage(WM_NOTIFY, c.idFrom, reinterpret_cast<LPARAM>(&header));
        // A null sender calls no entry at all, so there is neither an id nor a result to check.
        if (!c.from) {
            EXPECT_TRUE(parent.ids.empty());
            continue;
        }
        ASSERT_EQ(parent.ids.size(), 1u) << "idFrom " << c.idFrom;
        EXPECT_EQ(parent.ids[0], c.expectedId) << "idFrom " << c.idFrom;
        // 5 is the value OnAny wrote through pResult.
        EXPECT_EQ(result, 5);
    }
    popup.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
