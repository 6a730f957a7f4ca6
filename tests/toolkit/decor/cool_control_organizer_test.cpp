/*
 * Tests the organizer that makes the controls of a thread cool. AttachAllInThread subclasses the
 * existing windows of supported classes and excludes windows that already have a framework object
 * or whose class it refuses. Message hooks then pick up windows created later and let go of
 * destroyed ones. The fixture registers a combo-box maker so combo boxes get a cool object,
 * creates raw child windows the way a dialog template does, and records them in m_children.
 * Further tests cover the one-organizer-per-thread rule, the hook shared by the process, and the
 * thread table and attach/detach cycles run from two threads at once.
 */
#include "toolkit/decor/cool_control_organizer.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/toolkit/decor/cool_test_support.h"
#include "toolkit/decor/cool_button.h"
#include "toolkit/decor/cool_ctrl.h"
#include "toolkit/decor/thread_organizers.h"

namespace {

using namespace cool_testing;

// Stands in for the cool combo box of the library above.
CWnd* MakeStandInComboBox() { return new COXCoolCtrl<CComboBox>; }

class CoolControlOrganizerTest : public CoolTest {
protected:
    // The maker is registered before each test and cleared in TearDown, so no test sees another
    // test's registration.
    void SetUp() override {
        CoolTest::SetUp();
        OXRegisterCoolComboBoxMaker(&MakeStandInComboBox);
    }
    void TearDown() override {
        // Cleared before the base teardown destroys the parent and its children.
        OXRegisterCoolComboBoxMaker(nullptr);
        CoolTest::TearDown();
    }
    // A child of the parent made without a framework object, as a dialog template makes it.
    HWND Child(LPCTSTR lpszClass, DWORD dwStyle = 0, int nID = 100) {
        // Children stack 22 pixels apart, and y % 340 wraps them to stay inside the 360-pixel
        // parent; the sixteenth child, at 10 + 15 * 22 = 340, lands at 0.
        const int y = 10 + static_cast<int>(m_children.size()) * 22;
        HWND hWnd = ::CreateWindowEx(0, lpszClass, "", WS_CHILD | WS_VISIBLE | dwStyle, 10, y % 340, 150, 20,
                                     m_parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)), nullptr,
                                     nullptr);
        // EXPECT rather than ASSERT, because the helper returns a value; a null handle is still
        // recorded and returned.
        EXPECT_NE(nullptr, hWnd) << lpszClass;
        m_children.push_back(hWnd);
        return hWnd;
    }
    std::vector<HWND> m_children;
};

// Fifteen class names in a fixed order; the first test relies on index 1 being Button when it
// looks for a cool button at m_children[1].
const char* const kSupportedClasses[] = {
    "Edit",          "Button",         "msctls_updown32",   "msctls_hotkey32",   "ComboBox",
    "ScrollBar",     "msctls_progress32", "msctls_trackbar32", "SysDateTimePick32", "SysMonthCal32",
    "SysIPAddress32", "SysListView32", "SysTreeView32",     "ListBox",           "RichEdit",
};

TEST_F(CoolControlOrganizerTest, EveryControlOfTheFifteenClassesBecomesCool) {
    for (const char* lpszClass : kSupportedClasses)
        Child(lpszClass);
    COXCoolControlOrganizer organizer;
    // Attaching walks every existing window of this thread, the parent included, which the
    // organizer then reports as excluded.
    ASSERT_TRUE(organizer.AttachAllInThread(::GetCurrentThreadId()));
    for (HWND hWnd : m_children) {
        char szClass[64] = {};
        ::GetClassName(hWnd, szClass, sizeof szClass);
        SCOPED_TRACE(szClass);
        EXPECT_TRUE(organizer.IsAttached(hWnd));
        // FromHandlePermanent finds the object that subclassed the window, and its dynamic type
        // must derive from the shared cool-state base.
        EXPECT_NE(nullptr, dynamic_cast<COXCoolCtrlState*>(CWnd::FromHandlePermanent(hWnd)));
    }
    EXPECT_NE(nullptr, dynamic_cast<COXCoolButton*>(organizer.GetCoolControl(m_children[1])));
    EXPECT_TRUE(organizer.IsExcluded(m_parent.m_hWnd)) << "the parent has its framework object";
    EXPECT_EQ(COXCoolControlOrganizer::excludedHasObject, organizer.GetExclusionReason(m_parent.m_hWnd));
    // After DetachAll no child may keep a permanent framework object, as the loop below checks.
    EXPECT_TRUE(organizer.DetachAll());
    for (HWND hWnd : m_children)
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd)) << "unsubclassed";
}

// A drop-down combo makes an edit child of its own; the organizer attaches the combo and excludes
// that inner edit.
TEST_F(CoolControlOrganizerTest, AnEditInsideAComboBoxIsLeftToTheCombo) {
    HWND hCombo = Child("ComboBox", CBS_DROPDOWN);
    // With CBS_DROPDOWN the combo's first child window is its edit control.
    HWND hEdit = ::GetWindow(hCombo, GW_CHILD);
    ASSERT_NE(nullptr, hEdit);
    COXCoolControlOrganizer organizer;
    ASSERT_TRUE(organizer.AttachAllInThread(::GetCurrentThreadId()));
    EXPECT_TRUE(organizer.IsAttached(hCombo));
    EXPECT_FALSE(organizer.IsAttached(hEdit));
    EXPECT_TRUE(organizer.IsExcluded(hEdit));
}

// A window already subclassed by a plain CEdit reports excludedHasObject, and an unsupported
// Static reports excludedRefused.
TEST_F(CoolControlOrganizerTest, MembersAndUnknownClassesAreExcluded) {
    HWND hMember = Child("Edit");
    CEdit member;
    member.SubclassWindow(hMember);
    HWND hStatic = Child("Static");
    COXCoolControlOrganizer organizer;
    ASSERT_TRUE(organizer.AttachAllInThread(::GetCurrentThreadId()));
    EXPECT_EQ(COXCoolControlOrganizer::excludedHasObject, organizer.GetExclusionReason(hMember));
    EXPECT_EQ(COXCoolControlOrganizer::excludedRefused, organizer.GetExclusionReason(hStatic));
    EXPECT_FALSE(organizer.Detach(hStatic)) << "not attached";
    // The member was never attached, so DetachAll leaves its subclassing for UnsubclassWindow to
    // undo.
    organizer.DetachAll();
    member.UnsubclassWindow();
}

// Accepts Static on top of the base's classes; the organizer then gives such a window the generic
// COXCoolCtrl<CWnd> template, as the next test checks.
class CEveryClassOrganizer : public COXCoolControlOrganizer {
public:
    BOOL AttachControl(HWND hWnd, LPCTSTR lpszClassName) override {
        // The base decides first, so Static passes through this override only when the base
        // refuses it.
        return COXCoolControlOrganizer::AttachControl(hWnd, lpszClassName) || lstrcmpi(lpszClassName, "Static") == 0;
    }
};

TEST_F(CoolControlOrganizerTest, ADerivedOrganizerGivesAnAcceptedUnknownClassTheWindowTemplate) {
    HWND hStatic = Child("Static");
    CEveryClassOrganizer organizer;
    ASSERT_TRUE(organizer.AttachAllInThread(::GetCurrentThreadId()));
    EXPECT_NE(nullptr, dynamic_cast<COXCoolCtrl<CWnd>*>(organizer.GetCoolControl(hStatic)));
}

// A control made after attaching stays unknown until one of its messages passes the thread's hook,
// and destroying it detaches it during the destruction.
TEST_F(CoolControlOrganizerTest, ControlsCreatedLaterAreMadeCoolAndDestroyedOnesLetGo) {
    COXCoolControlOrganizer organizer;
    ASSERT_TRUE(organizer.AttachAllInThread(::GetCurrentThreadId()));
    HWND hLate = Child("Edit", 0, 200);
    EXPECT_FALSE(organizer.IsAttached(hLate)) << "not before a hook event reaches it";
    ::PostMessage(hLate, WM_NULL, 0, 0);
    Pump();
    EXPECT_TRUE(organizer.IsAttached(hLate));
    ::DestroyWindow(hLate);
    EXPECT_FALSE(organizer.IsAttached(hLate)) << "let go while the window still existed";
}

// One organizer per thread: a repeat attach and a second organizer both fail, the hook stays as it
// was, and the second organizer keeps thread ID 0.
TEST_F(CoolControlOrganizerTest, ASecondAttachmentChangesNothing) {
    COXCoolControlOrganizer first, second;
    ASSERT_TRUE(first.AttachAllInThread(::GetCurrentThreadId()));
    const HHOOK hHook = first.GetGetMessageHook();
    EXPECT_FALSE(first.AttachAllInThread(::GetCurrentThreadId()));
    EXPECT_FALSE(second.AttachAllInThread(::GetCurrentThreadId()));
    EXPECT_EQ(0u, second.GetThreadID());
    EXPECT_EQ(hHook, first.GetGetMessageHook());
    EXPECT_EQ(hHook, COXCoolControlOrganizer::GetProcessGetMessageHook());
    EXPECT_TRUE(first.DetachAll());
    // A second DetachAll has nothing left to release and returns false, and after it the process
    // hook is gone.
    EXPECT_FALSE(first.DetachAll());
    EXPECT_EQ(nullptr, COXCoolControlOrganizer::GetProcessGetMessageHook());
}

// The table of organizers is read by the hook procedures of every thread: two threads
// entering, finding and leaving it at once must neither corrupt it nor lose an entry.
TEST(CoolOrganizerTableTest, TwoThreadsEnteringAndLeavingAtOnceRunClean) {
    // Thread IDs 1 and 2 serve only as keys; the table is exercised without any real hooks.
    COXThreadOrganizers<COXCoolControlOrganizer> table;
    std::atomic<bool> failed{false};
    auto work = [&](DWORD dwThreadID) {
        COXCoolControlOrganizer organizer;
        for (int round = 0; round < 20000; ++round) {
            if (!table.Add(dwThreadID, &organizer) || table.Find(dwThreadID) != &organizer)
                failed = true;
            // Each thread passes its own ID, cast to HHOOK, as a distinct non-null value to
            // KeepFirstHooks and the same value to Remove.
            table.KeepFirstHooks(reinterpret_cast<HHOOK>(static_cast<INT_PTR>(dwThreadID)), nullptr);
            table.Remove(dwThreadID, reinterpret_cast<HHOOK>(static_cast<INT_PTR>(dwThreadID)), nullptr);
            // After Remove the entry must be gone, even while the other thread keeps adding and
            // removing its own entry.
            if (table.Find(dwThreadID) != nullptr)
                failed = true;
        }
    };
    std::thread other(work, 1);
    work(2);
    other.join();
    EXPECT_FALSE(failed);
    // With both entries removed, no CBT hook may be left recorded in the table.
    EXPECT_EQ(nullptr, table.GetCBTHook());
}

// Each thread attaches an organizer, makes and destroys controls and lets go, over and
// over. The window system's tree is one for the process, so the window calls of the two
// threads take turns; attaching and detaching the organizers does not.
TEST_F(CoolControlOrganizerTest, TwoThreadsAttachingAndDetachingOrganizersRunClean) {
    std::atomic<bool> failed{false};
    std::mutex windows;
    auto work = [&] {
        for (int round = 0; round < 30; ++round) {
            // The guard is held for the whole round, from creating the parent to DeleteTempMap.
            std::lock_guard<std::mutex> guard(windows);
            // Each round makes a top-level popup of its own as the parent, using a class name from
            // AfxRegisterWndClass.
            HWND hParent = ::CreateWindowEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 100, 100, nullptr,
                                            nullptr, nullptr, nullptr);
            COXCoolControlOrganizer organizer;
            if (!organizer.AttachAllInThread(::GetCurrentThreadId()))
                failed = true;
            HWND hEdit = ::CreateWindowEx(0, "Edit", "", WS_CHILD, 0, 0, 50, 20, hParent, nullptr, nullptr, nullptr);
            ::PostMessage(hEdit, WM_NULL, 0, 0);
            // PumpPending retrieves the posted WM_NULL, so the hook attaches hEdit.
            corvale::user::PumpPending();
            if (!organizer.IsAttached(hEdit))
                failed = true;
            ::DestroyWindow(hEdit);
            // The edit is destroyed before DetachAll, so the organizer lets it go during the
            // destruction, as the earlier test shows.
            organizer.DetachAll();
            ::DestroyWindow(hParent);
            // Clears this thread's temporary handle map between rounds.
            CWnd::DeleteTempMap();
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_FALSE(failed);

    // The surviving thread still tracks.
    COXCoolControlOrganizer organizer;
    // Once both threads have finished, attaching on the main thread must still work and still
    // catch a new control.
    ASSERT_TRUE(organizer.AttachAllInThread(::GetCurrentThreadId()));
    HWND hEdit = Child("Edit");
    ::PostMessage(hEdit, WM_NULL, 0, 0);
    Pump();
    EXPECT_TRUE(organizer.IsAttached(hEdit));
}

}  // namespace
