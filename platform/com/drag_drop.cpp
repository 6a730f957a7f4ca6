/*
 * Keeps the drop target registered for each window in a map guarded by a mutex, and runs the modal
 * drag loop. DoDragDrop reads mouse and key messages from the thread's queue and keeps a key
 * state. It hands each new position or key change to a DragLoop, which finds the registered target
 * under the cursor through RegisteredDropTarget. The DragLoop sends that target DragEnter,
 * DragOver or DragLeave, masks its answer and passes it to the source's GiveFeedback. Before each
 * message the source's QueryContinueDrag decides whether to drop, cancel or go on. The map holds
 * one reference per target, released on revoke or once its window no longer exists.
 */
#include "platform/com/drag_drop.h"

#include <map>
#include <mutex>

#include "platform/com/com_init.h"
#include "platform/com/guid.h"
#include "platform/user/api.h"

const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace corvale::com {
namespace {

// Guards the map from Targets. Every function here that reads or changes the map holds it, and
// ForgetDestroyedWindows is only called with it held.
std::recursive_mutex g_mutex;
std::map<HWND, IDropTarget*>& Targets() {
    static std::map<HWND, IDropTarget*> targets;
    return targets;
}

// Lets go of the targets of windows that no longer exist.
void ForgetDestroyedWindows() {
    auto& targets = Targets();
    for (auto it = targets.begin(); it != targets.end();) {
        if (IsWindow(it->first)) {
            ++it;
            continue;
        }
        // Drops the reference RegisterDragDrop took. erase returns the next iterator, so the walk
        // goes on past the removed entry.
        it->second->Release();
        it = targets.erase(it);
    }
}

// The bits a mouse message's wParam carries that the drag key state uses. MK_ALT is not among
// them, so DoDragDrop takes it from key messages instead.
constexpr DWORD kMouseKeys = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL;

// The high bit of GetKeyState's result is set while the key is down.
bool IsDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

DWORD KeyStateNow() {
    DWORD state = 0;
    if (IsDown(VK_LBUTTON)) state |= MK_LBUTTON;
    if (IsDown(VK_RBUTTON)) state |= MK_RBUTTON;
    if (IsDown(VK_MBUTTON)) state |= MK_MBUTTON;
    if (IsDown(VK_SHIFT)) state |= MK_SHIFT;
    if (IsDown(VK_CONTROL)) state |= MK_CONTROL;
    if (IsDown(VK_MENU)) state |= MK_ALT;
    return state;
}

// The registered target for the window under a point: the window's own, or its
// nearest ancestor's.
IDropTarget* TargetAt(POINT point, HWND* window) {
    // Walks from the deepest window under the point up through its parents. Each
    // RegisteredDropTarget call also prunes destroyed windows.
    for (HWND at = WindowFromPoint(point); at; at = GetAncestor(at, GA_PARENT)) {
        if (IDropTarget* target = RegisteredDropTarget(at)) {
            *window = at;
            return target;
        }
    }
    *window = nullptr;
    return nullptr;
}

// The state of one drag: the target under the cursor and what it last accepted.
class DragLoop {
public:
    DragLoop(IDataObject* data, IDropSource* source, DWORD okEffects)
        : m_data(data), m_source(source), m_okEffects(okEffects) {}
    ~DragLoop() { LeaveTarget(); }

    // Targets are told apart by the window where the registration was found. Moving between two
    // children of the same registered ancestor therefore sends DragOver, not a leave and enter.
    // effect starts as m_okEffects, so the target sees what the source allows.
    void Track(POINT point, DWORD keyState) {
        m_point = point;
        m_keyState = keyState;
        HWND window = nullptr;
        IDropTarget* target = TargetAt(point, &window);
        POINTL at = {point.x, point.y};
        DWORD effect = m_okEffects;
        if (window != m_window) {
            LeaveTarget();
            m_window = window;
            m_target = target;
            if (m_target) {
                m_target->AddRef();
                if (FAILED(m_target->DragEnter(m_data, keyState, at, &effect))) effect = DROPEFFECT_NONE;
            } else {
                effect = DROPEFFECT_NONE;
            }
        } else if (m_target) {
            if (FAILED(m_target->DragOver(keyState, at, &effect))) effect = DROPEFFECT_NONE;
        } else {
            effect = DROPEFFECT_NONE;
        }
        // The target's answer is cut to the allowed effects plus the scroll bit. For example, with
        // okEffects COPY|MOVE (3) and a target answering LINK|COPY (5), m_effect is 1.
        m_effect = effect & (m_okEffects | DROPEFFECT_SCROLL);
        m_source->GiveFeedback(m_effect);
    }

    // Drops on the current target when it accepts anything; the effect it chose.
    DWORD Drop() {
        if (!m_target) return DROPEFFECT_NONE;
        // A target that accepted nothing, where the scroll bit alone counts as nothing, gets
        // DragLeave instead of Drop.
        if ((m_effect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) {
            LeaveTarget();
            return DROPEFFECT_NONE;
        }
        DWORD effect = m_okEffects;
        POINTL at = {m_point.x, m_point.y};
        IDropTarget* target = m_target;
        // Cleared before Drop so that the destructor's LeaveTarget does not also send DragLeave to
        // a target that already got Drop.
        m_target = nullptr;
        m_window = nullptr;
        HRESULT hr = target->Drop(m_data, m_keyState, at, &effect);
        target->Release();
        // The effect is masked again by okEffects; a failed Drop gives DROPEFFECT_NONE.
        return SUCCEEDED(hr) ? (effect & m_okEffects) : DROPEFFECT_NONE;
    }

    void LeaveTarget() {
        if (!m_target) return;
        m_target->DragLeave();
        m_target->Release();
        m_target = nullptr;
        m_window = nullptr;
    }

    POINT Point() const { return m_point; }

private:
    IDataObject* m_data;
    IDropSource* m_source;
    DWORD m_okEffects;
    HWND m_window = nullptr;
    IDropTarget* m_target = nullptr;
    DWORD m_effect = DROPEFFECT_NONE;
    DWORD m_keyState = 0;
    POINT m_point = {0, 0};
};

// The button that a release message lets go of, or 0 for any other message.
DWORD ReleasedButton(UINT message) {
    switch (message) {
    case WM_LBUTTONUP: return MK_LBUTTON;
    case WM_RBUTTONUP: return MK_RBUTTON;
    case WM_MBUTTONUP: return MK_MBUTTON;
    default: return 0;
    }
}

DWORD KeyBit(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT: return MK_SHIFT;
    case VK_CONTROL: return MK_CONTROL;
    case VK_MENU: return MK_ALT;
    default: return 0;
    }
}

}  // namespace

// Prunes destroyed windows before the lookup, so a destroyed window is never answered with its old
// target.
IDropTarget* RegisteredDropTarget(HWND window) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    ForgetDestroyedWindows();
    auto it = Targets().find(window);
    return it == Targets().end() ? nullptr : it->second;
}

}  // namespace corvale::com

HRESULT RegisterDragDrop(HWND window, LPDROPTARGET target) {
    using namespace corvale::com;
    // The checks run in this order: OLE, target, window. So a NULL target on a thread without OLE
    // answers E_OUTOFMEMORY.
    if (!IsOleInitialized()) return E_OUTOFMEMORY;
    if (!target) return E_INVALIDARG;
    if (!IsWindow(window)) return DRAGDROP_E_INVALIDHWND;
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    ForgetDestroyedWindows();
    if (Targets().count(window)) return DRAGDROP_E_ALREADYREGISTERED;
    // The map's reference, released by RevokeDragDrop or by ForgetDestroyedWindows.
    target->AddRef();
    Targets()[window] = target;
    return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
    using namespace corvale::com;
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (!IsWindow(window)) {
        // The window went first: its target is let go of now rather than held for ever.
        ForgetDestroyedWindows();
        return DRAGDROP_E_INVALIDHWND;
    }
    auto it = Targets().find(window);
    if (it == Targets().end()) return DRAGDROP_E_NOTREGISTERED;
    IDropTarget* target = it->second;
    Targets().erase(it);
    target->Release();
    return S_OK;
}

HRESULT DoDragDrop(LPDATAOBJECT data, LPDROPSOURCE source, DWORD okEffects, LPDWORD effect) {
    using namespace corvale::com;
    if (!data || !source || !effect) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    DragLoop loop(data, source, okEffects);
    DWORD keyState = KeyStateNow();
    POINT point = {0, 0};
    GetCursorPos(&point);
    // Tracks once before any message, so the target already under the cursor gets DragEnter at the
    // start.
    loop.Track(point, keyState);
    bool escapePressed = false;
    for (;;) {
        // Asked before every message, the first included, with the key state the last message
        // left.
        HRESULT answer = source->QueryContinueDrag(escapePressed ? TRUE : FALSE, keyState);
        if (answer == DRAGDROP_S_DROP) {
            *effect = loop.Drop();
            return DRAGDROP_S_DROP;
        }
        if (answer != S_OK) {
            loop.LeaveTarget();
            // A failed answer is passed back; any other success code cancels the drag.
            return FAILED(answer) ? answer : DRAGDROP_S_CANCEL;
        }
        MSG msg{};
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The loop is modal: a quit request ends the drag and waits for the outer loop.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            loop.LeaveTarget();
            return DRAGDROP_S_CANCEL;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            // Mouse messages replace the button, Shift and Ctrl bits from wParam but keep the Alt
            // bit, which only key messages change.
            keyState = static_cast<DWORD>(msg.wParam & kMouseKeys) | (keyState & MK_ALT);
            // A button's own release message says the button is up, whatever else it carries.
            keyState &= ~ReleasedButton(msg.message);
            loop.Track(msg.pt, keyState);
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
                   msg.message == WM_SYSKEYUP) {
            bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
            // Escape is only remembered and reported to the source from the next QueryContinueDrag
            // on; it does not end the loop here.
            if (msg.wParam == VK_ESCAPE && down) escapePressed = true;
            DWORD bit = KeyBit(msg.wParam);
            if (bit) {
                keyState = down ? (keyState | bit) : (keyState & ~bit);
                // A modifier change retracks at the last point, so the target can change its
                // effect without a mouse move.
                loop.Track(loop.Point(), keyState);
            }
        } else {
            // All other messages go to their windows, so the rest of the program keeps running
            // during the drag.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
