/*
 * Implements each thread's message queue. Posting appends to a locked per-thread queue and bumps
 * its wake serial. Sending either calls the window procedure directly on the same thread, or hands
 * a SentMessage to the owning thread and waits for the answer. PeekInternal is the single
 * retrieval path: it first runs what other threads sent here, then takes posted messages, input,
 * WM_QUIT, WM_PAINT and WM_TIMER in that order. GetMessageA alternates PeekInternal with
 * WaitForWork, which sleeps on the queue's condition variable until the serial changes or a timer
 * or caret blink falls due. A process-wide registry of weak queue pointers lets clock advances and
 * PostThreadMessageA reach every thread's queue.
 */
#include "platform/user/message_queue.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/win_error.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/hooks.h"
#include "platform/user/input.h"
#include "platform/user/keyboard.h"
#include "platform/user/window.h"
#include "platform/user/queue_sources.h"
#include "platform/user/queue_stretch.h"
#include "platform/user/registered_names.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_tree_ops.h"

namespace corvale::user {
namespace {

// Every live queue, so that a move of the virtual clock wakes each waiting loop.
struct QueueRegistry {
    std::mutex mutex;
    // Weak, so a registered queue does not outlive its thread; expired entries are skipped by each
    // reader.
    std::vector<std::weak_ptr<ThreadQueue>> queues;
    // Set once the clock advance listener is installed, so one listener serves every queue.
    bool listening = false;
};

QueueRegistry& Registry() {
    // Allocated and never freed, so the registry is never destroyed, even during static
    // destruction.
    static QueueRegistry* registry = new QueueRegistry;
    return *registry;
}

void WakeAllQueues() {
    // Strong pointers are collected under the registry lock and woken after it is released, so no
    // queue mutex is taken while the registry mutex is held.
    std::vector<std::shared_ptr<ThreadQueue>> live;
    {
        QueueRegistry& r = Registry();
        std::lock_guard lock(r.mutex);
        for (auto& weak : r.queues)
            if (auto q = weak.lock())
                live.push_back(q);
    }
    for (auto& q : live)
        WakeQueue(*q);
}

ThreadState& ReadyThread() {
    ThreadState& t = CurrentThread();
    // Per thread: the first call on each thread registers its queue. The listener is installed
    // only by the first thread to get here, since every later one finds listening already set.
    static thread_local bool registered = false;
    if (!registered) {
        registered = true;
        QueueRegistry& r = Registry();
        std::lock_guard lock(r.mutex);
        r.queues.push_back(t.queue);
        if (!r.listening) {
            r.listening = true;
            clock::AddAdvanceListener([] { WakeAllQueues(); });
        }
    }
    return t;
}

// Truncates the clock's milliseconds to 32 bits, so message times wrap after 2^32 ms.
DWORD NowTime() { return static_cast<DWORD>(clock::NowMs()); }

// Returns the oldest posted message whose number and window both pass the filter. With remove
// false it stays in place, so a later peek returns the same one.
bool TakePosted(ThreadState& t, const MessageFilter& filter, bool remove, MSG* out) {
    ThreadQueue& q = *t.queue;
    std::lock_guard lock(q.mutex);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!filter.MatchesNumber(it->message) || !filter.MatchesWindow(it->hwnd))
            continue;
        *out = *it;
        if (remove)
            q.posted.erase(it);
        return true;
    }
    return false;
}

// WM_QUIT is a flag, not a queued entry. It is checked against the number filter only, never the
// window filter. Each peek builds it fresh with a null window, the quit code as wParam, and the
// current time and cursor.
bool TakeQuit(ThreadState& t, const MessageFilter& filter, bool remove, MSG* out) {
    ThreadQueue& q = *t.queue;
    std::lock_guard lock(q.mutex);
    if (!q.quitPosted || !filter.MatchesNumber(WM_QUIT))
        return false;
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, NowTime(), CursorPosition()};
    if (remove)
        q.quitPosted = false;
    return true;
}

// Delivers what other threads sent to this thread's windows; they wait for the answers.
void DeliverSentMessages(ThreadState& t) {
    // Pops one message at a time and runs it with the queue unlocked, so the handler may post or
    // send, even back to this thread, without blocking on this mutex.
    for (;;) {
        std::shared_ptr<SentMessage> m;
        {
            std::lock_guard lock(t.queue->mutex);
            if (t.queue->sent.empty())
                return;
            m = t.queue->sent.front();
            t.queue->sent.pop_front();
        }
        // A task from RunOnWindowThread has no waiting sender, so nothing is signalled after it
        // runs.
        if (m->task) {
            m->task();
            continue;
        }
        LRESULT result = 0;
        // A window destroyed since the send still releases its sender, with result 0.
        if (Window* w = FromHandle(m->hwnd)) {
            // Lets InSendMessage report true only inside a handler reached from another thread.
            ++t.crossThreadDepth;
            result = SendToWindow(w, m->message, m->wParam, m->lParam);
            --t.crossThreadDepth;
        }
        {
            // Result and done are written under the sender's lock and the serial is bumped, so the
            // sender's wait predicate sees the change and cannot miss the notify.
            std::lock_guard lock(m->senderQueue->mutex);
            m->result = result;
            m->done = true;
            ++m->senderQueue->wakeSerial;
        }
        m->senderQueue->wake.notify_all();
    }
}

// Hands a sent message (or task) to the receiving thread; false when that thread ended.
bool QueueSentMessage(ThreadQueue& target, std::shared_ptr<SentMessage> m) {
    {
        std::lock_guard lock(target.mutex);
        // A queue whose thread has ended refuses the message, since nothing would ever deliver it
        // and a sender without a limit would wait for ever.
        if (!target.alive)
            return false;
        target.sent.push_back(std::move(m));
        ++target.wakeSerial;
    }
    target.wake.notify_all();
    return true;
}

// Sends to a window of another thread and waits for its answer, delivering meanwhile
// what others send to this thread, so that two threads sending to each other do not
// block for ever. False when the time ran out (0 = no limit) or the receiver is gone.
bool SendAcrossThreads(const std::shared_ptr<ThreadQueue>& target, HWND hwnd, UINT msg, WPARAM wParam,
                       LPARAM lParam, UINT timeoutMs, LRESULT* result) {
    ThreadState& t = ReadyThread();
    // Carries the sender's own queue so the receiver knows whom to wake.
    auto m = std::make_shared<SentMessage>();
    *m = SentMessage{hwnd, msg, wParam, lParam, 0, false, t.queue, {}};
    if (!QueueSentMessage(*target, m))
        return false;
    // Computed on every call but consulted only when timeoutMs is non-zero.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Serving incoming sends before each check is what lets two threads send to each other:
        // each answers the other's message while it waits for its own answer.
        DeliverSentMessages(t);
        std::unique_lock lock(t.queue->mutex);
        // done is also set when the receiving thread ends with the message still queued. Result
        // then keeps its initial 0, so this reports success with 0.
        if (m->done) {
            *result = m->result;
            return true;
        }
        // Read under the same lock as the wait, so any send, post or answer arriving after this
        // point changes the serial and ends the wait.
        std::uint64_t seen = t.queue->wakeSerial;
        auto woken = [&] { return m->done || t.queue->wakeSerial != seen || !t.queue->sent.empty(); };
        if (timeoutMs == 0) {
            t.queue->wake.wait(lock, woken);
        } else if (!t.queue->wake.wait_until(lock, deadline, woken) && !m->done) {
            return false;
        }
    }
}

bool PeekInternal(MSG* msg, const MessageFilter& filter, UINT removeFlags) {
    NoteQueuePass();
    ThreadState& t = ReadyThread();
    // Messages sent by other threads run before anything is retrieved, whatever the filter.
    DeliverSentMessages(t);
    BlinkCaretIfDue();
    PollDisplayInput();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    MSG found{};
    // Short-circuit order sets priority: a matching posted message beats input, input beats
    // WM_QUIT, and paint and timer messages are produced only when nothing earlier matches and the
    // filter admits their number.
    bool got = TakePosted(t, filter, remove, &found) || TakeInputMessage(t, filter, remove, &found) ||
               TakeQuit(t, filter, remove, &found) ||
               (filter.MatchesNumber(WM_PAINT) && TakePaintMessage(t, filter, &found)) ||
               (filter.MatchesNumber(WM_TIMER) && TakeTimerMessage(t, filter, remove, &found));
    if (!got) {
        // Pending drawing is presented only on a pass that finds nothing.
        PresentPendingDrawing();
        return false;
    }
    // Kept for GetMessageTime and GetMessagePos, also on PM_NOREMOVE peeks.
    t.messageTime = found.time;
    t.messagePos = found.pt;
    // The hook gets a pointer to the local copy before it is handed out, so a hook that edits the
    // MSG changes what the caller receives.
    if (HasHooks(WH_GETMESSAGE))
        CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&found),
                  nullptr);
    *msg = found;
    return true;
}

// GetMessageA reads this before peeking. A post that lands between a failed peek and the wait then
// finds the serial already changed, and the wait returns at once instead of sleeping past it.
std::uint64_t ReadSerial(ThreadState& t) {
    std::lock_guard lock(t.queue->mutex);
    return t.queue->wakeSerial;
}

// Waits until something may have arrived: a post, input, a clock move, or the next
// timer falling due on the real clock.
void WaitForWork(ThreadState& t, std::uint64_t seenSerial) {
    // Waiting for a message is no stretch of not answering.
    struct WaitEnds {
        // Runs on every return path, including the early return for an overdue timer.
        ~WaitEnds() { NoteQueueWaitEnded(); }
    } waitEnds;
    ThreadQueue& q = *t.queue;
    std::optional<std::uint64_t> due = NextTimerDue(t);
    // The nearer of the next timer and the next caret blink sets the wake-up time.
    if (std::optional<std::uint64_t> blink = NextCaretBlink(); blink && (!due || *blink < *due))
        due = blink;
    std::unique_lock lock(q.mutex);
    auto changed = [&] { return q.wakeSerial != seenSerial || !q.sent.empty(); };
    // On the virtual clock, time moves only by advances, whose listener bumps every serial, so no
    // timed wait is needed. With nothing due, there is nothing to time either.
    if (!due || clock::IsVirtual()) {
        q.wake.wait(lock, changed);
        return;
    }
    std::uint64_t now = clock::NowMs();
    // Already due: return so the caller's next peek produces it.
    if (*due <= now)
        return;
    // For example, due at 1500 ms with now at 1200 ms sleeps at most 300 ms, less if a post or
    // send arrives first.
    q.wake.wait_for(lock, std::chrono::milliseconds(*due - now), changed);
}

bool ValidFilterWindow(HWND hwnd) {
    // Accepts no window, the thread-message marker -1, or an existing window. Any other handle
    // makes PeekMessageA and GetMessageA fail.
    return !hwnd || hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)) || FromHandle(hwnd);
}

bool PostTo(ThreadQueue& q, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Time and cursor are stamped when posted, not when retrieved.
    MSG m{hwnd, msg, wParam, lParam, NowTime(), CursorPosition()};
    {
        std::lock_guard lock(q.mutex);
        // Refused once the owning thread has ended.
        if (!q.alive)
            return false;
        q.posted.push_back(m);
        ++q.wakeSerial;
    }
    q.wake.notify_all();
    return true;
}

std::vector<HWND> BroadcastTargets() {
    // Handles are copied first, so top-level windows created or destroyed by a handler do not
    // disturb the loop. Callers resolve each handle again.
    std::vector<HWND> handles;
    for (Window* w : Desktop()->children)
        handles.push_back(w->handle);
    return handles;
}

}  // namespace

// Runs when the thread ends. The queue is marked dead so later posts and sends fail, and every
// sender still waiting on a queued message is released.
ThreadState::~ThreadState() {
    if (!queue)
        return;
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard lock(queue->mutex);
        queue->alive = false;
        // Swapped out under this lock and signalled after it, so two queue mutexes are never held
        // together here.
        pending.swap(queue->sent);
    }
    for (auto& m : pending) {
        // Tasks carry no sender queue and are dropped.
        if (!m->senderQueue)
            continue;
        {
            std::lock_guard lock(m->senderQueue->mutex);
            // Only done is set; result keeps what the SentMessage held, which is 0 for sends built
            // by SendAcrossThreads.
            m->done = true;
            ++m->senderQueue->wakeSerial;
        }
        m->senderQueue->wake.notify_all();
    }
}

bool MessageFilter::MatchesWindow(HWND target) const {
    if (!hwnd)
        return true;
    // The marker -1 selects only thread messages, those posted with a null window.
    if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
        return target == nullptr;
    // A concrete window also matches its descendants.
    return target == hwnd || IsChild(hwnd, target);
}

void WakeQueue(ThreadQueue& q) {
    {
        std::lock_guard lock(q.mutex);
        ++q.wakeSerial;
    }
    q.wake.notify_all();
}

// Runs task on the window's thread at that thread's next peek, through the sent queue, and returns
// at once. Returns false if the window has no queue or its thread has ended.
bool RunOnWindowThread(HWND hwnd, std::function<void()> task) {
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    if (!q)
        return false;
    auto m = std::make_shared<SentMessage>();
    m->hwnd = hwnd;
    m->task = std::move(task);
    return QueueSentMessage(*q, std::move(m));
}

void PurgePostedMessages(Window* w) {
    // Drops every posted message still addressed to the window. Input, paint and timer sources are
    // left alone.
    ThreadQueue& q = *w->queue;
    std::lock_guard lock(q.mutex);
    HWND h = w->handle;
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [h](const MSG& m) { return m.hwnd == h; }),
                   q.posted.end());
}

LRESULT DeliverMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool posted) {
    ThreadState& t = CurrentThread();
    HWND hwnd = w->handle;
    MSG saved = t.currentMessage;
    // Time and position come from the last retrieved message, not from this delivery.
    t.currentMessage = MSG{hwnd, msg, wParam, lParam, t.messageTime, t.messagePos};
    // Call-window-proc hooks see only sent messages; posted ones reach hooks through WH_GETMESSAGE
    // at retrieval.
    if (!posted && HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp), nullptr);
    }
    // Marked as from DefWindowProc only when this thread is inside DefWindowProc for this same
    // window.
    if (SpyActive())
        SpyRecordDelivery(hwnd, msg, wParam, lParam, posted, t.defWindowProcDepth > 0 && t.defWindowProcWindow == hwnd);
    WNDPROC proc = w->proc;
    // A window without a procedure answers 0.
    LRESULT result = proc ? proc(hwnd, msg, wParam, lParam) : 0;
    if (!posted && HasHooks(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret{result, lParam, wParam, msg, hwnd};
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 0, reinterpret_cast<LPARAM>(&ret), nullptr);
    }
    t.currentMessage = saved;
    return result;
}

LRESULT SendToWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DeliverMessage(w, msg, wParam, lParam, false);
}

const MSG& CurrentMessage() { return CurrentThread().currentMessage; }

int PumpPending(int maxMessages) {
    int handled = 0;
    MSG msg;
    // WM_QUIT stops the pump and is not counted as handled.
    while (handled < maxMessages && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // A pump that is not the outermost loop hands the quit on.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++handled;
    }
    return handled;
}

bool PumpUntil(const std::function<bool()>& done, int maxMessages) {
    int handled = 0;
    MSG msg;
    while (!done()) {
        // Out of budget or out of messages: the result is whatever done reports now. Nothing
        // waits, so a condition that needs time to pass returns false.
        if (handled >= maxMessages || !PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            return done();
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return done();
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++handled;
    }
    return true;
}

}  // namespace corvale::user

using namespace corvale::user;

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        // Broadcast sends reach only top-level windows of the calling thread, and the return is
        // always 0.
        for (HWND h : BroadcastTargets())
            if (Window* w = FromHandle(h); w && w->threadId == CurrentThreadId())
                SendToWindow(w, msg, wParam, lParam);
        return 0;
    }
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return 0;
    }
    if (w->threadId != CurrentThreadId()) {
        // The window's own thread runs its procedure; this one waits for the answer.
        std::shared_ptr<ThreadQueue> target = QueueOfWindow(hwnd);
        LRESULT result = 0;
        // Returns 0 both when the receiver is gone and when its procedure answered 0.
        if (!target || !SendAcrossThreads(target, hwnd, msg, wParam, lParam, 0, &result))
            return 0;
        return result;
    }
    return SendToWindow(w, msg, wParam, lParam);
}

// Flags are ignored. Returns 1 with the answer in *result, or 0 with *result left at 0. A window
// on the same thread is called directly with no limit.
LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                            PDWORD_PTR result) {
    Window* w = FromHandle(hwnd);
    if (result)
        *result = 0;
    if (!w) {
        SetInvalidHandleError();
        return 0;
    }
    if (w->threadId != CurrentThreadId()) {
        std::shared_ptr<ThreadQueue> target = QueueOfWindow(hwnd);
        LRESULT answer = 0;
        // A limit of 0 still waits: the call never returns before the answer or the limit.
        if (!target || !SendAcrossThreads(target, hwnd, msg, wParam, lParam, timeoutMs ? timeoutMs : 1, &answer)) {
            // Set also when the receiver is gone, not only on timeout.
            SetLastError(ERROR_TIMEOUT);
            return 0;
        }
        if (result)
            *result = static_cast<DWORD_PTR>(answer);
        return 1;
    }
    LRESULT r = SendToWindow(w, msg, wParam, lParam);
    if (result)
        *result = static_cast<DWORD_PTR>(r);
    return 1;
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    // Across threads the message becomes a post: no wait, and it is delivered later as a posted
    // message.
    if (w->threadId != CurrentThreadId())
        return PostMessageA(hwnd, msg, wParam, lParam);
    SendToWindow(w, msg, wParam, lParam);
    return TRUE;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A null window posts a thread message to the caller's own queue.
    if (!hwnd)
        return PostTo(*CurrentThread().queue, nullptr, msg, wParam, lParam) ? TRUE : FALSE;
    if (hwnd == HWND_BROADCAST) {
        // Failures for single targets are ignored; broadcast always reports TRUE.
        for (HWND h : BroadcastTargets())
            PostMessageA(h, msg, wParam, lParam);
        return TRUE;
    }
    std::shared_ptr<ThreadQueue> q = QueueOfWindow(hwnd);
    // Handles with no queue go to PostToForeignWindow.
    if (!q)
        return PostToForeignWindow(hwnd, msg, wParam, lParam);
    return PostTo(*q, hwnd, msg, wParam, lParam) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::vector<std::shared_ptr<ThreadQueue>> live;
    {
        QueueRegistry& r = Registry();
        std::lock_guard lock(r.mutex);
        for (auto& weak : r.queues)
            if (auto q = weak.lock(); q && q->threadId == threadId)
                live.push_back(q);
    }
    // The calling thread may not be registered yet; ReadyThread registers it so the post has a
    // queue.
    if (threadId == CurrentThreadId() && live.empty())
        live.push_back(ReadyThread().queue);
    if (live.empty())
        return FALSE;
    // The first registered queue with that thread id receives the message.
    return PostTo(*live.front(), nullptr, msg, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(int exitCode) {
    ThreadQueue& q = *ReadyThread().queue;
    {
        std::lock_guard lock(q.mutex);
        // A flag, not a queue entry: repeated calls leave a single WM_QUIT with the last code. For
        // example, codes 1 then 2 give wParam 2.
        q.quitPosted = true;
        q.quitCode = exitCode;
        ++q.wakeSerial;
    }
    q.wake.notify_all();
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg || !ValidFilterWindow(hwnd))
        return FALSE;
    return PeekInternal(msg, MessageFilter{hwnd, filterMin, filterMax}, removeFlags) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    // Returns -1 for a null MSG or an invalid filter window, where PeekMessageA gives FALSE.
    if (!msg || !ValidFilterWindow(hwnd))
        return -1;
    ThreadState& t = ReadyThread();
    MessageFilter filter{hwnd, filterMin, filterMax};
    for (;;) {
        std::uint64_t serial = ReadSerial(t);
        if (PeekInternal(msg, filter, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        WaitForWork(t, serial);
    }
}

BOOL WaitMessage() {
    ThreadState& t = ReadyThread();
    std::uint64_t serial = ReadSerial(t);
    MSG msg;
    // Peeks without removing, which still delivers sent messages. Returns TRUE whether or not it
    // had to wait.
    if (PeekInternal(&msg, MessageFilter{}, PM_NOREMOVE))
        return TRUE;
    WaitForWork(t, serial);
    return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
    ThreadState& t = ReadyThread();
    DWORD status = 0;
    {
        std::lock_guard lock(t.queue->mutex);
        if (!t.queue->posted.empty())
            status |= QS_POSTMESSAGE;
        // Key entries count as QS_KEY. Other non-keyboard entries count as mouse move or mouse
        // button, by their message.
        for (const RawInput& in : t.queue->input) {
            if (in.kind == RawInput::Keyboard)
                continue;  // the keyboard's state brings no message
            status |= in.kind == RawInput::Key ? QS_KEY : (in.message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
        }
    }
    if (HasPendingPaint(t))
        status |= QS_PAINT;
    // A timer counts only once it is due on the current clock.
    if (auto due = NextTimerDue(t); due && *due <= corvale::clock::NowMs())
        status |= QS_TIMER;
    status &= flags;
    // The high word repeats the low word rather than tracking arrivals since an earlier call. For
    // example, one queued key with flags QS_INPUT gives QS_KEY in both halves.
    return (status << 16) | status;
}

BOOL GetInputState() { return (GetQueueStatus(QS_INPUT) & QS_INPUT) ? TRUE : FALSE; }

// Counts only cross-thread deliveries from DeliverSentMessages; a same-thread SendMessageA leaves
// it false.
BOOL InSendMessage() { return CurrentThread().crossThreadDepth > 0 ? TRUE : FALSE; }

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg)
        return 0;
    // A WM_TIMER with a callback in lParam goes to the callback, not to a window procedure. The
    // callback gets the clock's current milliseconds as its time.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        // Only a procedure that really belongs to this timer is called.
        if (!IsTimerProcOf(msg->hwnd, msg->wParam, proc))
            return 0;
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(corvale::clock::NowMs()));
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    Window* w = FromHandle(msg->hwnd);
    if (!w) {
        SetInvalidHandleError();
        return 0;
    }
    // Messages for another thread's window are not delivered from here and yield 0.
    if (w->threadId != CurrentThreadId())
        return 0;
    return DeliverMessage(w, msg->message, msg->wParam, msg->lParam, true);
}

DWORD GetMessagePos() {
    POINT p = CurrentThread().messagePos;
    // Each coordinate is cut to 16 signed bits and packed with x low and y high. For example, (-5,
    // 300) gives 0x012CFFFB.
    return static_cast<DWORD>(MAKELONG(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(CurrentThread().messageTime); }

LPARAM GetMessageExtraInfo() { return 0; }

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc)
        return 0;
    return proc(hwnd, msg, wParam, lParam);
}

UINT RegisterWindowMessageA(LPCSTR name) { return RegisterName(name); }
