/*
 * Tests OLE drag and drop end to end on real windows, using a source window, a target window with
 * a child, a recording IDropTarget and a button-driven IDropSource. Each drag test first registers
 * the target and queues injected mouse and key input, and only then calls DoDragDrop. Its loop
 * consumes that input, calling QueryContinueDrag, the target methods and GiveFeedback in turn.
 * SetUp needs OleInitialize to succeed first. TearDown revokes the registration, destroys the
 * windows and drains the queue before ending OLE. The test objects never delete themselves, so
 * their reference counts stay readable.
 */
#include "platform/com/drag_drop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/com/com_init.h"
#include "platform/com/guid.h"
#include "platform/core/global_memory.h"
#include "platform/user/api.h"
#include "platform/user/input_injection.h"

namespace {

constexpr CLIPFORMAT kText = 1;

// Reference counting shared by the test objects.
template <typename Interface>
class TestObject : public Interface {
public:
    // Only IUnknown is answered; any other request gets a null pointer and E_NOINTERFACE.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        *object = IsEqualIID(riid, IID_IUnknown) ? static_cast<Interface*>(this) : nullptr;
        if (*object) this->AddRef();
        return *object ? S_OK : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
    // Release never deletes, because the objects live on the stack or in the fixture. The count
    // starts at 1 for that owner, so a held registration shows as 2.
    STDMETHODIMP_(ULONG) Release() override { return --references; }
    std::atomic<ULONG> references{1};
};

// Logs each call by name in order and answers DragEnter, DragOver and Drop with the effect in
// accepted, so a test chooses what the target takes by setting that field before registering.
class RecordingTarget : public TestObject<IDropTarget> {
public:
    STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        calls.push_back("enter");
        *effect = accepted;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override {
        calls.push_back("over");
        *effect = accepted;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override {
        calls.push_back("leave");
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
        calls.push_back("drop");
        dropPoint = point;
        FORMATETC format = {kText, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        if (data->GetData(&format, &medium) == S_OK) {
            // The stored text is 21 bytes including its terminating zero, so the string is taken
            // up to that zero: 20 characters.
            dropped = static_cast<const char*>(GlobalLock(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        *effect = accepted;
        return S_OK;
    }
    std::vector<std::string> calls;
    std::string dropped;
    POINTL dropPoint = {0, 0};
    DWORD accepted = DROPEFFECT_COPY;
};

// The usual source: drop when the left button goes up, give up on Escape.
class ButtonSource : public TestObject<IDropSource> {
public:
    // Escape wins over the button state; otherwise a released left button ends the drag with a
    // drop.
    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
        if (escapePressed) return DRAGDROP_S_CANCEL;
        return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    STDMETHODIMP GiveFeedback(DWORD effect) override {
        feedback.push_back(effect);
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }
    std::vector<DWORD> feedback;
};

class DragDrop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "CorvaleDragTestWindow";
        RegisterClassA(&wc);
        source = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        target = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        // The source covers 0 to 100 on screen and the target 300 to 400, with the child at 310 to
        // 360 across and 10 to 60 down. So (50,50) presses on the source and (320,30) lies over
        // the child, which has no registration of its own.
        child = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, target, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(source && target && child);
        data = new corvale::com::MemoryDataObject();
        // 21 bytes: the 20-character URL plus its terminating zero.
        data->SetBytes(kText, "https://example.org/", 21);
    }
    void TearDown() override {
        // The registration is revoked while the window still exists; revoking after destruction
        // answers differently, as the last test shows.
        RevokeDragDrop(target);
        DestroyWindow(source);
        DestroyWindow(target);
        data->Release();
        // Messages left by the windows and by the drag are dispatched before OLE ends; the count
        // of 10000 bounds the loop.
        Drain();
        OleUninitialize();
    }
    static void Drain() {
        MSG msg;
        for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageA(&msg);
    }
    // The left button goes down over the source, as a drag begins.
    void PressOverSource() {
        corvale::user::InjectMouseMove({50, 50});
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, {50, 50});
        Drain();
    }

    HWND source = nullptr, target = nullptr, child = nullptr;
    corvale::com::MemoryDataObject* data = nullptr;
    RecordingTarget dropTarget;
    ButtonSource dropSource;
};

TEST_F(DragDrop, DragToAnotherWindowDeliversTheDataWithTheEffect) {
    ASSERT_EQ(RegisterDragDrop(target, &dropTarget), S_OK);
    PressOverSource();
    corvale::user::InjectMouseMove({320, 30});  // over the target's child
    corvale::user::InjectMouseMove({330, 40});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {330, 40});
    // The effect is preset to a value no expectation accepts, so the checks fail if DoDragDrop
    // leaves it unwritten.
    DWORD effect = 0xFF;
    EXPECT_EQ(DoDragDrop(data, &dropSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
    // The source offers copy or move and the target answers copy, so the result is copy.
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(dropTarget.dropped, "https://example.org/");
    // The drop point is the injected screen position, even though the point lies over the target's
    // child.
    EXPECT_EQ(dropTarget.dropPoint.x, 330);
    ASSERT_FALSE(dropTarget.calls.empty());
    EXPECT_EQ(dropTarget.calls.front(), "enter");
    EXPECT_EQ(dropTarget.calls.back(), "drop");
    EXPECT_EQ(std::count(dropTarget.calls.begin(), dropTarget.calls.end(), "enter"), 1)
        << "moving inside one target is DragOver, not a new DragEnter";
    EXPECT_EQ(dropSource.feedback.back(), static_cast<DWORD>(DROPEFFECT_COPY)) << "the source saw the target's effect";
    // After the drag only the creator's reference and the registration's remain.
    EXPECT_EQ(dropTarget.references.load(), 2u) << "the registration still holds its reference";
}

TEST_F(DragDrop, EscapeCancelsAndLeavesTheTarget) {
    ASSERT_EQ(RegisterDragDrop(target, &dropTarget), S_OK);
    PressOverSource();
    corvale::user::InjectMouseMove({320, 30});
    // The held Escape makes QueryContinueDrag answer cancel after the move has already entered the
    // target, so the target ends with DragLeave.
    corvale::user::InjectKey(VK_ESCAPE, true);
    DWORD effect = 0xFF;
    EXPECT_EQ(DoDragDrop(data, &dropSource, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    ASSERT_FALSE(dropTarget.calls.empty());
    EXPECT_EQ(dropTarget.calls.back(), "leave");
    EXPECT_TRUE(dropTarget.dropped.empty());
    // The key and the button are released so the injected state does not carry into the next test.
    corvale::user::InjectKey(VK_ESCAPE, false);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {320, 30});
}

TEST_F(DragDrop, TargetThatAcceptsNothingGetsNoDrop) {
    dropTarget.accepted = DROPEFFECT_NONE;
    ASSERT_EQ(RegisterDragDrop(target, &dropTarget), S_OK);
    PressOverSource();
    corvale::user::InjectMouseMove({320, 30});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {320, 30});
    DWORD effect = 0xFF;
    // The drag still ends with DRAGDROP_S_DROP because the button went up. The target that
    // accepted nothing gets DragLeave instead of Drop, and the effect is none.
    EXPECT_EQ(DoDragDrop(data, &dropSource, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(dropTarget.calls.back(), "leave");
}

TEST_F(DragDrop, EffectsOutsideTheSourcesAreMasked) {
    dropTarget.accepted = DROPEFFECT_MOVE;
    ASSERT_EQ(RegisterDragDrop(target, &dropTarget), S_OK);
    PressOverSource();
    corvale::user::InjectMouseMove({320, 30});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {320, 30});
    DWORD effect = 0xFF;
    DoDragDrop(data, &dropSource, DROPEFFECT_COPY, &effect);
    // The target's move and the source's copy have nothing in common, so the effect reported is
    // none.
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
}

TEST_F(DragDrop, RegistrationErrors) {
    EXPECT_EQ(RegisterDragDrop(target, &dropTarget), S_OK);
    EXPECT_EQ(dropTarget.references.load(), 2u);
    // A second registration for the same window is refused and takes no further reference.
    EXPECT_EQ(RegisterDragDrop(target, &dropTarget), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(corvale::com::RegisteredDropTarget(target), &dropTarget);
    EXPECT_EQ(RevokeDragDrop(target), S_OK);
    EXPECT_EQ(dropTarget.references.load(), 1u);
    EXPECT_EQ(RevokeDragDrop(target), DRAGDROP_E_NOTREGISTERED);
    // A handle that is not a window is refused with DRAGDROP_E_INVALIDHWND.
    EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF)), &dropTarget),
              DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(target, nullptr), E_INVALIDARG);
}

TEST_F(DragDrop, DestroyedWindowLetsItsTargetGo) {
    ASSERT_EQ(RegisterDragDrop(child, &dropTarget), S_OK);
    // Destroying the window drops its registration without RevokeDragDrop and releases the
    // target's reference.
    DestroyWindow(child);
    EXPECT_EQ(corvale::com::RegisteredDropTarget(child), nullptr);
    EXPECT_EQ(dropTarget.references.load(), 1u);
}

TEST(DragDropWithoutOle, RegistrationNeedsOle) {
    RecordingTarget dropTarget;
    // Without OleInitialize on this thread, registering fails with E_OUTOFMEMORY.
    EXPECT_EQ(RegisterDragDrop(GetDesktopWindow(), &dropTarget), E_OUTOFMEMORY);
}

}  // namespace

// Windows answers a revoke for a window that is gone with DRAGDROP_E_INVALIDHWND; the
// target registered for it must still be let go of, not held until the next registration.
TEST_F(DragDrop, RevokingForADestroyedWindowFailsAndReleasesItsTarget) {
    HWND doomed = CreateWindowExA(0, "CorvaleDragTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    RecordingTarget lonely;
    ASSERT_EQ(RegisterDragDrop(doomed, &lonely), S_OK);
    EXPECT_EQ(lonely.references.load(), 2u) << "registering holds one reference";
    DestroyWindow(doomed);
    EXPECT_EQ(RevokeDragDrop(doomed), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(lonely.references.load(), 1u) << "the destroyed window's registration is released";
    // target was never registered in this test.
    EXPECT_EQ(RevokeDragDrop(target), DRAGDROP_E_NOTREGISTERED) << "other windows are untouched";
}
