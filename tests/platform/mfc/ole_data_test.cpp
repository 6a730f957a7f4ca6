/*
 * Tests MFC's OLE data transfer: a COleDataSource put on the clipboard and read back, and drag and
 * drop between two popup windows driven by injected mouse and key input. The fixture places the
 * source window at screen x 0 to 100 and the target at x 300 to 400, both at the top edge, so a
 * screen point such as (330, 40) lands on the target at client (30, 40). Each drag test queues its
 * input first and then calls DoDragDrop, whose own loop consumes the moves, buttons and keys.
 * RecordingDropTarget logs what the target saw, and CountingDropSource counts OnBeginDrag calls
 * and can refuse the start.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "afxole.h"
#include "platform/user/input_injection.h"

namespace {

// The block holds the text and its terminator, so it reads as CF_TEXT; it is not freed here
// because the callers hand it to CacheGlobalData or SetClipboardData.
HGLOBAL TextBlock(const char* text) {
    SIZE_T size = std::strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    return block;
}

std::string BlockText(HGLOBAL block) {
    // GlobalSize can report more than was allocated, so the string may run past the terminator;
    // returning c_str() cuts it at the first NUL, so "other" stays "other".
    std::string text(static_cast<const char*>(GlobalLock(block)), GlobalSize(block) - 1);
    GlobalUnlock(block);
    return text.c_str();
}

class OleDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OLE must be initialised before the clipboard and drag calls; OleUninitialize in TearDown
        // pairs with it.
        ASSERT_TRUE(AfxOleInit());
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "CorvaleOleDataTestWindow";
        RegisterClassA(&wc);
        // The windows are visible so the injected pointer hits them; the target's left edge at x
        // 300 turns screen x 330 into client x 30.
        source = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        target = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(source && target);
    }
    void TearDown() override {
        // FlushClipboard renders and releases any source a test left on the clipboard, and
        // EmptyClipboard then clears the rest, so the next test starts with an empty clipboard.
        COleDataSource::FlushClipboard();
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        DestroyWindow(source);
        DestroyWindow(target);
        // Leftover injected input and messages from the destroyed windows are dispatched before
        // OLE is shut down; the 10000 cap keeps a steady stream of messages from hanging TearDown.
        Drain();
        OleUninitialize();
    }
    static void Drain() {
        MSG msg;
        for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageA(&msg);
    }
    HWND source = nullptr;
    HWND target = nullptr;
};

TEST_F(OleDataTest, ASourceOnTheClipboardIsReadBackThroughEveryPath) {
    // The source is created on the heap and not deleted here, because SetClipboard passes it to
    // the clipboard.
    COleDataSource* data = new COleDataSource;
    data->CacheGlobalData(CF_TEXT, TextBlock("http://example.org/a"));
    data->SetClipboard();
    EXPECT_EQ(data, COleDataSource::GetClipboardOwner());

    // The plain Win32 path must see the same text as the OLE path below.
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE raw = GetClipboardData(CF_TEXT);
    ASSERT_NE(nullptr, raw);
    EXPECT_EQ("http://example.org/a", BlockText(raw));
    CloseClipboard();

    COleDataObject reader;
    ASSERT_TRUE(reader.AttachClipboard());
    EXPECT_TRUE(reader.IsDataAvailable(CF_TEXT));
    // GetGlobalData returns a copy that belongs to the caller, hence the GlobalFree.
    HGLOBAL copy = reader.GetGlobalData(CF_TEXT);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ("http://example.org/a", BlockText(copy));
    GlobalFree(copy);
    reader.Release();

    // Another owner takes the clipboard: the source is no longer the owner.
    ASSERT_TRUE(OpenClipboard(source));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, TextBlock("other"));
    CloseClipboard();
    // Once another window has emptied and refilled the clipboard, MFC reports no owning source.
    EXPECT_EQ(nullptr, COleDataSource::GetClipboardOwner());
}

// Accepts a copy only when CF_TEXT is offered and records the order of enter, drop and leave
// calls.
class RecordingDropTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD, CPoint) override {
        calls.push_back("enter");
        return data->IsDataAvailable(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint) override {
        return data->IsDataAvailable(CF_TEXT) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) override {
        calls.push_back("drop");
        HGLOBAL block = data->GetGlobalData(CF_TEXT);
        dropped = block ? BlockText(block) : "";
        GlobalFree(block);
        // MFC passes the drop point in the target's client coordinates, which the tests compare
        // against.
        at = point;
        return TRUE;
    }
    void OnDragLeave(CWnd*) override { calls.push_back("leave"); }

    std::vector<std::string> calls;
    std::string dropped;
    CPoint at;
};

TEST_F(OleDataTest, DragToARegisteredWindowDeliversTheDataInClientCoordinates) {
    RecordingDropTarget dropTarget;
    ASSERT_TRUE(dropTarget.Register(CWnd::FromHandle(target)));
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, TextBlock("dragged"));

    // The button-down is dispatched before the drag, as a real handler would see it; the moves and
    // the release stay queued for DoDragDrop's loop. The release at screen (330, 40) is client
    // (30, 40) on the target.
    corvale::user::InjectMouseMove({50, 50});
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, {50, 50});
    Drain();
    corvale::user::InjectMouseMove({320, 30});
    corvale::user::InjectMouseMove({330, 40});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {330, 40});
    // Copy and move are both allowed; the target answers copy, so copy is the result.
    EXPECT_EQ(DROPEFFECT_COPY, data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    EXPECT_EQ((std::vector<std::string>{"enter", "drop"}), dropTarget.calls);
    EXPECT_EQ("dragged", dropTarget.dropped);
    EXPECT_EQ(CPoint(30, 40), dropTarget.at);

    // After Revoke the same gesture finds no registered target, so nothing can be dropped.
    dropTarget.Revoke();
    corvale::user::InjectMouseMove({50, 50});
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, {50, 50});
    Drain();
    corvale::user::InjectMouseMove({330, 40});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {330, 40});
    EXPECT_EQ(DROPEFFECT_NONE, data.DoDragDrop()) << "a revoked window takes no drop";
}

// Presses the left button at `at` and lets the window system see it, as a window's
// button-down handler sees it before it starts a drag.
void PressAt(POINT at) {
    corvale::user::InjectMouseMove(at);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, at);
    MSG msg;
    // Unlike Drain this loop has no cap; it runs until the queue is empty.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// A press at `from`, a move to `to` and the release there, all queued for the drag.
void PressMoveRelease(POINT from, POINT to) {
    PressAt(from);
    // The move and the release are left queued, not dispatched, so only DoDragDrop's loop sees
    // them.
    corvale::user::InjectMouseMove(to);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, to);
}

class CountingDropSource : public COleDropSource {
public:
    // begun counts every call even when the start is refused; allow false makes the call fail
    // without asking the base class.
    BOOL OnBeginDrag(CWnd* pWnd) override {
        ++begun;
        return allow && COleDropSource::OnBeginDrag(pWnd);
    }
    int begun = 0;
    bool allow = true;
};

TEST_F(OleDataTest, AClickWithoutMovingIsNoDrop) {
    RecordingDropTarget dropTarget;
    ASSERT_TRUE(dropTarget.Register(CWnd::FromHandle(target)));
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, TextBlock("clicked"));
    PressAt({330, 40});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {330, 40});
    CountingDropSource source;
    // OnBeginDrag is asked once, but the release comes before the pointer leaves the start area,
    // so no drag begins and the target hears nothing.
    EXPECT_EQ(DROPEFFECT_NONE, data.DoDragDrop(DROPEFFECT_COPY, nullptr, &source));
    EXPECT_EQ(1, source.begun);
    EXPECT_TRUE(dropTarget.calls.empty());
}

TEST_F(OleDataTest, TheDragStartsOnlyWhenTheMouseLeavesTheStartRectangle) {
    RecordingDropTarget dropTarget;
    ASSERT_TRUE(dropTarget.Register(CWnd::FromHandle(target)));
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, TextBlock("moved"));
    // The rectangle lies 20 around the press at (330, 40): a move to (345, 55) stays inside it,
    // one to (370, 70) leaves it and lands at client (70, 70) on the target.
    const CRect start(310, 20, 350, 60);

    // Moves that stay inside, then the release: no drag.
    PressAt({330, 40});
    corvale::user::InjectMouseMove({345, 55});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {345, 55});
    EXPECT_EQ(DROPEFFECT_NONE, data.DoDragDrop(DROPEFFECT_COPY, &start));
    EXPECT_TRUE(dropTarget.calls.empty());

    // Leaving the rectangle starts it; the release over the target drops.
    PressAt({330, 40});
    corvale::user::InjectMouseMove({345, 55});
    corvale::user::InjectMouseMove({370, 70});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {370, 70});
    EXPECT_EQ(DROPEFFECT_COPY, data.DoDragDrop(DROPEFFECT_COPY, &start));
    EXPECT_EQ((std::vector<std::string>{"enter", "drop"}), dropTarget.calls);
    EXPECT_EQ(CPoint(70, 70), dropTarget.at);

    // Without a rectangle the system's drag distance around the cursor counts.
    dropTarget.calls.clear();
    // One pixel short of nDragMinDist keeps the pointer inside the system's area, one pixel past
    // it leaves and starts the drag.
    PressMoveRelease({330, 40}, {330 + COleDropSource::nDragMinDist - 1, 40});
    EXPECT_EQ(DROPEFFECT_NONE, data.DoDragDrop(DROPEFFECT_COPY));
    PressMoveRelease({330, 40}, {330 + COleDropSource::nDragMinDist + 1, 40});
    EXPECT_EQ(DROPEFFECT_COPY, data.DoDragDrop(DROPEFFECT_COPY));
    EXPECT_EQ((std::vector<std::string>{"enter", "drop"}), dropTarget.calls);
}

TEST_F(OleDataTest, EscapeOrTheOtherButtonCancels) {
    RecordingDropTarget dropTarget;
    ASSERT_TRUE(dropTarget.Register(CWnd::FromHandle(target)));
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, TextBlock("cancelled"));
    // A window of this test gets the keyboard focus before Escape is injected.
    SetFocus(source);

    // Before the drag starts.
    PressAt({330, 40});
    // Escape is held down while DoDragDrop checks the keyboard and only released afterwards, so
    // the key is not still down in later steps.
    corvale::user::InjectKey(VK_ESCAPE, true);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {330, 40});
    EXPECT_EQ(DROPEFFECT_NONE, data.DoDragDrop(DROPEFFECT_COPY));
    corvale::user::InjectKey(VK_ESCAPE, false);
    Drain();
    PressAt({330, 40});
    // The right button pressed while the left is held cancels before the drag starts, even though
    // the pointer then moves out.
    corvale::user::InjectMouseButton(WM_RBUTTONDOWN, {330, 40});
    corvale::user::InjectMouseMove({380, 80});
    corvale::user::InjectMouseButton(WM_RBUTTONUP, {380, 80});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {380, 80});
    EXPECT_EQ(DROPEFFECT_NONE, data.DoDragDrop(DROPEFFECT_COPY));
    EXPECT_TRUE(dropTarget.calls.empty());
    Drain();

    // Once started: the target is left, nothing is dropped.
    PressAt({50, 50});
    corvale::user::InjectMouseMove({370, 70});
    corvale::user::InjectMouseButton(WM_RBUTTONDOWN, {370, 70});
    corvale::user::InjectMouseButton(WM_RBUTTONUP, {370, 70});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, {370, 70});
    EXPECT_EQ(DROPEFFECT_NONE, data.DoDragDrop(DROPEFFECT_COPY));
    EXPECT_EQ((std::vector<std::string>{"enter", "leave"}), dropTarget.calls);
}

TEST_F(OleDataTest, ASourceThatRefusesToBeginStopsTheDrag) {
    RecordingDropTarget dropTarget;
    ASSERT_TRUE(dropTarget.Register(CWnd::FromHandle(target)));
    COleDataSource data;
    data.CacheGlobalData(CF_TEXT, TextBlock("refused"));
    PressMoveRelease({50, 50}, {370, 70});
    CountingDropSource refusing;
    refusing.allow = false;
    // The refusal ends the drag before any target is entered, after exactly one OnBeginDrag call.
    EXPECT_EQ(DROPEFFECT_NONE, data.DoDragDrop(DROPEFFECT_COPY, nullptr, &refusing));
    EXPECT_EQ(1, refusing.begun);
    EXPECT_TRUE(dropTarget.calls.empty());

    // An all-zero rectangle starts at once, without asking.
    Drain();
    PressMoveRelease({50, 50}, {370, 70});
    const CRect none(0, 0, 0, 0);
    CountingDropSource counting;
    EXPECT_EQ(DROPEFFECT_COPY, data.DoDragDrop(DROPEFFECT_COPY, &none, &counting));
    // With the all-zero rectangle OnBeginDrag is skipped, so the counter stays at zero.
    EXPECT_EQ(0, counting.begun);
}

}  // namespace
