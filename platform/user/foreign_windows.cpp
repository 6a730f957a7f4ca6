#include "platform/user/foreign_windows.h"

#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/core/sync_objects.h"
#include "platform/core/win_error.h"
#include "platform/user/display_driver.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/window_pos.h"

namespace corvale::user {
namespace foreign_windows {

// Local handles standing for other processes' windows are odd: this process's own
// window handles are even, so the two never meet.
constexpr std::uint32_t kFirstStandIn = 0x00010011;
constexpr std::uint32_t kStandInStep = 2;

constexpr std::uint32_t kTableMagic = 0x43445754;  // "TWDC"
constexpr std::uint32_t kTableSlots = 1024;

// The errors Windows gives a post that would hand a pointer to another process, and a
// post to a queue that takes no more.
constexpr DWORD kErrorMessageSyncOnly = 1159;
constexpr DWORD kErrorNotEnoughQuota = 1816;

// One published window. A slot is free when its serial is 0.
struct TableSlot {
    std::uint64_t serial;
    std::uint64_t startTime;  // of the process: a reused process id is another process
    std::uint32_t processId;
    std::uint32_t threadId;
    std::uint32_t handle;  // in its own process
    std::uint32_t owner;
    std::uint32_t style;
    std::uint32_t exStyle;
};

struct Table {
    std::uint32_t magic;
    std::uint32_t slotCount;
    std::uint64_t lastSerial;
    TableSlot slots[kTableSlots];
};

enum RequestKind : std::uint32_t { kPost = 1, kActivate = 2, kShow = 3, kPosition = 4 };

// Where a window placed by another process goes in its own process's z-order. That
// process orders only its own windows: a window placed behind a window of some other
// program comes to the top of its group (topmost or not), below nothing of its own.
enum InsertAfterKind : std::uint32_t {
    kAfterTop = 1,
    kAfterBottom,
    kAfterTopmost,
    kAfterNoTopmost,
    kAfterOwnWindow,  // a window of the same process, named by `afterHandle`
};

// What one process asks of another: numbers only, no pointer crosses.
struct Request {
    std::uint32_t kind;
    std::uint32_t handle;
    std::uint32_t message;
    std::int32_t command;
    std::uint64_t wParam;
    std::uint64_t lParam;
    // kPosition: SetWindowPos's values, the flags in `message`.
    std::uint32_t afterKind;
    std::uint32_t afterHandle;
    std::int32_t x, y, cx, cy;
};

Request NewRequest(RequestKind kind) {
    Request request{};
    request.kind = kind;
    return request;
}

struct Share {
    std::mutex mutex;
    pid_t pid = 0;  // the process that attached: a forked child attaches anew
    std::string desktop;
    HANDLE mapping = nullptr;
    HANDLE lock = nullptr;
    Table* table = nullptr;
    std::uint64_t startTime = 0;
    // Lives as long as the process (a forked child opens its own): requests name the
    // process, not the desktop.
    int inbox = -1;
    std::unordered_set<std::uint32_t> published;  // this process's handles in the table
    std::unordered_map<std::uint64_t, std::uint32_t> standInOfSerial;
    std::unordered_map<std::uint32_t, std::pair<std::uint64_t, std::uint32_t>> slotOfStandIn;  // serial, slot
    std::uint32_t nextStandIn = kFirstStandIn;
};

// Lives as long as the process: the inbox reader may still look at it at exit.
Share& TheShare() {
    static Share* share = new Share;
    return *share;
}

// Held while the inbox reader hands a request on, so that a fork never copies a lock
// the reader held half-way.
std::mutex& ReaderBusy() {
    static auto* busy = new std::mutex;
    return *busy;
}

// Whether this process has its windows in a table: a child window's change need not
// look further when it has not.
std::atomic<bool> g_attached{false};

bool IsStandInValue(std::uint32_t value) { return (value & 1) != 0 && value >= kFirstStandIn; }

// The start time of a running process (clock ticks since boot); nothing for a process
// that has ended, zombies included.
std::optional<std::uint64_t> ProcessStartTime(std::uint32_t processId) {
    std::ifstream stat("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    if (processId == 0 || !std::getline(stat, line))
        return std::nullopt;
    // The command name is in parentheses and may hold blanks: fields count from after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    fields >> state;
    if (state.empty() || state[0] == 'Z' || state[0] == 'X')
        return std::nullopt;
    std::string skipped;
    for (int field = 4; field < 22; ++field)
        fields >> skipped;
    std::uint64_t startTime = 0;
    if (!(fields >> startTime))
        return std::nullopt;
    return startTime;
}

bool IsLive(const TableSlot& slot) {
    std::optional<std::uint64_t> start = ProcessStartTime(slot.processId);
    return start && *start == slot.startTime;
}

std::string DesktopName() {
    const DisplayDriver* driver = CurrentDisplayDriver();
    if (driver && std::strcmp(driver->name, "x11") == 0) {
        const char* display = std::getenv("DISPLAY");
        std::string name = display ? display : "";
        // ":7" and ":7.0" name one display.
        if (size_t colon = name.rfind(':'); colon != std::string::npos)
            if (size_t dot = name.find('.', colon); dot != std::string::npos)
                name.erase(dot);
        return "x11" + name;
    }
    const char* named = std::getenv("CORVALE_DESKTOP");
    return named && *named ? std::string("named_") + named : std::string();
}

class TableLock {
  public:
    explicit TableLock(HANDLE lock) : m_lock(lock) {
        // A process that ended holding the lock leaves it abandoned: taken all the same.
        WaitForSingleObject(m_lock, INFINITE);
    }
    ~TableLock() { ReleaseMutex(m_lock); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

  private:
    HANDLE m_lock;
};

sockaddr_un InboxAddress(std::uint32_t processId, std::uint64_t startTime, socklen_t* length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name: nothing on disk to clean up, gone with the process.
    const std::string name = "corvale-window-inbox-" + std::to_string(getuid()) + "-" + std::to_string(processId) +
                             "-" + std::to_string(startTime);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// Only messages whose parameters are plain numbers may cross: any other system message
// may carry a pointer into the sender's memory.
bool CarriesOnlyNumbers(UINT message) {
    if (message >= WM_USER)
        return true;
    switch (message) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_QUIT:
    case WM_COMMAND:
    case WM_SYSCOMMAND: return true;
    default: return (message >= WM_KEYFIRST && message <= WM_KEYLAST);
    }
}

bool FromThisUser(msghdr& header) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred credentials{};
            std::memcpy(&credentials, CMSG_DATA(c), sizeof(credentials));
            return credentials.uid == getuid();
        }
    }
    return false;
}

// Hands one request to the window's own thread. The window is asked for by handle only:
// it may be going away on its thread meanwhile.
void CarryOut(const Request& request) {
    const HWND hwnd = HandleFromIndex<HWND>(request.handle);
    {
        Share& s = TheShare();
        std::lock_guard lock(s.mutex);
        if (!s.published.count(request.handle))
            return;
    }
    switch (request.kind) {
    case kPost:
        if (CarriesOnlyNumbers(request.message))
            PostMessageA(hwnd, request.message, static_cast<WPARAM>(request.wParam),
                         static_cast<LPARAM>(request.lParam));
        break;
    case kActivate: RunOnWindowThread(hwnd, [hwnd] { SetForegroundWindow(hwnd); }); break;
    case kShow: {
        const int command = request.command;
        RunOnWindowThread(hwnd, [hwnd, command] { ShowWindow(hwnd, command); });
        break;
    }
    case kPosition: {
        HWND after = HWND_TOP;
        switch (request.afterKind) {
        case kAfterBottom: after = HWND_BOTTOM; break;
        case kAfterTopmost: after = HWND_TOPMOST; break;
        case kAfterNoTopmost: after = HWND_NOTOPMOST; break;
        case kAfterOwnWindow: after = HandleFromIndex<HWND>(request.afterHandle); break;
        default: break;
        }
        // The asker does not wait: the change is made whenever the owning thread gets to it.
        const UINT flags = request.message & ~static_cast<UINT>(SWP_ASYNCWINDOWPOS);
        RunOnWindowThread(hwnd, [hwnd, after, request, flags] {
            SetWindowPos(hwnd, after, request.x, request.y, request.cx, request.cy, flags);
        });
        break;
    }
    default: break;
    }
}

void ReadInbox(int inbox) {
    for (;;) {
        Request request{};
        iovec part{&request, sizeof(request)};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof(control);
        const ssize_t got = recvmsg(inbox, &header, 0);
        if (got < 0 && errno != EINTR && errno != EAGAIN)
            break;
        if (got != static_cast<ssize_t>(sizeof(request)) || !FromThisUser(header))
            continue;
        std::lock_guard busy(ReaderBusy());
        CarryOut(request);
    }
    // The descriptor stays the process's: a forked child closes its copy by number.
}

bool OpenInbox(Share& s) {
    const int inbox = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (inbox < 0)
        return false;
    socklen_t length = 0;
    sockaddr_un address = InboxAddress(static_cast<std::uint32_t>(s.pid), s.startTime, &length);
    const int on = 1;
    if (bind(inbox, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        setsockopt(inbox, SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0) {
        close(inbox);
        return false;
    }
    s.inbox = inbox;
    std::thread(ReadInbox, inbox).detach();
    return true;
}

TableSlot* OwnSlot(Share& s, std::uint32_t handle) {
    for (TableSlot& slot : s.table->slots)
        if (slot.serial != 0 && slot.processId == static_cast<std::uint32_t>(s.pid) &&
            slot.startTime == s.startTime && slot.handle == handle)
            return &slot;
    return nullptr;
}

// Table lock held. A free slot, or one a process that ended left behind.
TableSlot* FreeSlot(Share& s) {
    for (TableSlot& slot : s.table->slots)
        if (slot.serial == 0)
            return &slot;
    std::map<std::pair<std::uint32_t, std::uint64_t>, bool> live;
    for (TableSlot& slot : s.table->slots) {
        auto [it, fresh] = live.try_emplace({slot.processId, slot.startTime}, false);
        if (fresh)
            it->second = IsLive(slot);
        if (!it->second)
            return &slot;
    }
    return nullptr;
}

void Publish(Share& s, const Window* w) {
    const std::uint32_t handle = IndexFromHandle(w->handle);
    TableLock lock(s.lock);
    TableSlot* slot = OwnSlot(s, handle);
    if (!slot) {
        // A full table leaves the window out: the others do not see it.
        if (!(slot = FreeSlot(s)))
            return;
        *slot = TableSlot{};
        slot->processId = static_cast<std::uint32_t>(s.pid);
        slot->startTime = s.startTime;
        slot->handle = handle;
        slot->serial = ++s.table->lastSerial;
    }
    slot->threadId = w->threadId;
    slot->owner = w->owner ? IndexFromHandle(w->owner->handle) : 0;
    slot->style = w->style;
    slot->exStyle = w->exStyle;
    s.published.insert(handle);
}

void Withdraw(Share& s, std::uint32_t handle) {
    {
        TableLock lock(s.lock);
        if (TableSlot* slot = OwnSlot(s, handle))
            slot->serial = 0;
    }
    s.published.erase(handle);
}

void DetachTable(Share& s) {
    if (s.table)
        UnmapViewOfFile(s.table);
    if (s.mapping)
        CloseHandle(s.mapping);
    if (s.lock)
        CloseHandle(s.lock);
    s.table = nullptr;
    s.mapping = s.lock = nullptr;
    s.published.clear();
    g_attached = false;
}

void PrepareFork() {
    ReaderBusy().lock();
    TheShare().mutex.lock();
}

void AfterFork() {
    TheShare().mutex.unlock();
    ReaderBusy().unlock();
}

bool OpenTable(Share& s) {
    const std::string prefix = "CorvaleDesktop_" + s.desktop;
    s.lock = CreateMutexA(nullptr, FALSE, (prefix + "_Lock").c_str());
    s.mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Table),
                                   (prefix + "_Windows").c_str());
    if (!s.lock || !s.mapping)
        return false;
    s.table = static_cast<Table*>(MapViewOfFile(s.mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Table)));
    if (!s.table)
        return false;
    TableLock lock(s.lock);
    if (s.table->magic == 0) {
        s.table->magic = kTableMagic;
        s.table->slotCount = kTableSlots;
    }
    return s.table->magic == kTableMagic && s.table->slotCount == kTableSlots;
}

// Share's mutex held. Joins the desktop this process is on now; a forked child, or a
// process whose desktop was renamed, joins afresh and publishes the windows it has.
bool Attach(Share& s) {
    const pid_t pid = getpid();
    std::string desktop = DesktopName();
    if (pid == s.pid && desktop == s.desktop)
        return s.table != nullptr;
    const bool forked = pid != s.pid;
    if (!forked && s.table)
        for (std::uint32_t handle : std::vector<std::uint32_t>(s.published.begin(), s.published.end()))
            Withdraw(s, handle);
    DetachTable(s);
    if (forked) {
        // The inbox is the parent's socket: only this copy of its descriptor goes.
        if (s.inbox >= 0)
            close(s.inbox);
        s.inbox = -1;
        s.pid = pid;
        s.startTime = ProcessStartTime(static_cast<std::uint32_t>(pid)).value_or(0);
    }
    s.desktop = std::move(desktop);
    if (s.desktop.empty())
        return false;
    static std::once_flag forkHandlers;
    std::call_once(forkHandlers, [] { pthread_atfork(PrepareFork, AfterFork, AfterFork); });
    if (s.startTime == 0 || !OpenTable(s) || (s.inbox < 0 && !OpenInbox(s))) {
        DetachTable(s);
        return false;
    }
    g_attached = true;
    for (Window* w : Desktop()->children)
        if (!w->destroyed)
            Publish(s, w);
    return true;
}

std::uint32_t StandInFor(Share& s, std::uint64_t serial, std::uint32_t slotIndex) {
    auto [it, fresh] = s.standInOfSerial.try_emplace(serial, 0);
    if (fresh) {
        it->second = s.nextStandIn;
        s.nextStandIn += kStandInStep;
    }
    s.slotOfStandIn[it->second] = {serial, slotIndex};
    return it->second;
}

std::uint32_t SlotIndex(const Share& s, const TableSlot& slot) {
    return static_cast<std::uint32_t>(&slot - s.table->slots);
}

// Share's mutex held: the live slot `hwnd` stands for.
std::optional<TableSlot> ForeignSlot(Share& s, HWND hwnd) {
    const std::uint32_t value = IndexFromHandle(hwnd);
    if (!Attach(s))
        return std::nullopt;
    auto it = s.slotOfStandIn.find(value);
    if (it == s.slotOfStandIn.end())
        return std::nullopt;
    TableSlot copy{};
    {
        TableLock lock(s.lock);
        copy = s.table->slots[it->second.second];
    }
    if (copy.serial != it->second.first || !IsLive(copy))
        return std::nullopt;
    return copy;
}

BOOL SendRequest(HWND hwnd, Request request) {
    std::optional<TableSlot> slot;
    {
        Share& s = TheShare();
        std::lock_guard lock(s.mutex);
        slot = ForeignSlot(s, hwnd);
    }
    if (!slot) {
        SetInvalidHandleError();
        return FALSE;
    }
    request.handle = slot->handle;
    const int out = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (out < 0) {
        SetLastError(kErrorNotEnoughQuota);
        return FALSE;
    }
    socklen_t length = 0;
    sockaddr_un address = InboxAddress(slot->processId, slot->startTime, &length);
    // Never waits on a process that does not read its inbox.
    const ssize_t sent =
        sendto(out, &request, sizeof(request), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), length);
    const int error = errno;
    close(out);
    if (sent == static_cast<ssize_t>(sizeof(request)))
        return TRUE;
    SetLastError(error == EAGAIN ? kErrorNotEnoughQuota : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

}  // namespace foreign_windows

void NoteTopLevelWindow(Window* w) {
    using namespace foreign_windows;
    const bool topLevel = w->parent == Desktop() && !w->destroyed;
    if (!topLevel && !g_attached.load())
        return;
    Share& s = TheShare();
    std::lock_guard lock(s.mutex);
    if (!Attach(s))
        return;
    if (topLevel)
        Publish(s, w);
    else if (s.published.count(IndexFromHandle(w->handle)))
        Withdraw(s, IndexFromHandle(w->handle));
}

void ForgetTopLevelWindow(Window* w) {
    using namespace foreign_windows;
    if (!g_attached.load())
        return;
    Share& s = TheShare();
    std::lock_guard lock(s.mutex);
    // A forked child has not published what it inherited yet; its parent's entries stay.
    if (s.pid != getpid() || !s.table)
        return;
    if (s.published.count(IndexFromHandle(w->handle)))
        Withdraw(s, IndexFromHandle(w->handle));
}

std::optional<ForeignWindow> LookUpForeignWindow(HWND hwnd) {
    using namespace foreign_windows;
    if (!IsStandInValue(IndexFromHandle(hwnd)))
        return std::nullopt;
    Share& s = TheShare();
    std::lock_guard lock(s.mutex);
    std::optional<TableSlot> slot = ForeignSlot(s, hwnd);
    if (!slot)
        return std::nullopt;
    ForeignWindow found{slot->processId, slot->threadId, slot->style, slot->exStyle, nullptr};
    if (slot->owner != 0) {
        TableLock tableLock(s.lock);
        for (const TableSlot& other : s.table->slots)
            if (other.serial != 0 && other.processId == slot->processId && other.startTime == slot->startTime &&
                other.handle == slot->owner)
                found.owner = HandleFromIndex<HWND>(StandInFor(s, other.serial, SlotIndex(s, other)));
    }
    return found;
}

std::vector<HWND> ForeignTopLevelWindows() {
    using namespace foreign_windows;
    Share& s = TheShare();
    std::lock_guard lock(s.mutex);
    if (!Attach(s))
        return {};
    std::vector<std::pair<TableSlot, std::uint32_t>> others;
    {
        TableLock tableLock(s.lock);
        for (const TableSlot& slot : s.table->slots)
            if (slot.serial != 0 &&
                !(slot.processId == static_cast<std::uint32_t>(s.pid) && slot.startTime == s.startTime))
                others.emplace_back(slot, SlotIndex(s, slot));
    }
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first.serial < b.first.serial; });
    std::map<std::pair<std::uint32_t, std::uint64_t>, bool> live;
    std::vector<HWND> handles;
    for (const auto& [slot, index] : others) {
        auto [it, fresh] = live.try_emplace({slot.processId, slot.startTime}, false);
        if (fresh)
            it->second = IsLive(slot);
        if (it->second)
            handles.push_back(HandleFromIndex<HWND>(StandInFor(s, slot.serial, index)));
    }
    return handles;
}

BOOL PostToForeignWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    using namespace foreign_windows;
    if (!LookUpForeignWindow(hwnd)) {
        SetInvalidHandleError();
        return FALSE;
    }
    if (!CarriesOnlyNumbers(msg)) {
        SetLastError(kErrorMessageSyncOnly);
        return FALSE;
    }
    Request request = NewRequest(kPost);
    request.message = msg;
    request.wParam = static_cast<std::uint64_t>(wParam);
    request.lParam = static_cast<std::uint64_t>(lParam);
    return SendRequest(hwnd, request);
}

BOOL ActivateForeignWindow(HWND hwnd) {
    using namespace foreign_windows;
    return SendRequest(hwnd, NewRequest(kActivate));
}

BOOL ShowForeignWindow(HWND hwnd, int command) {
    using namespace foreign_windows;
    std::optional<ForeignWindow> found = LookUpForeignWindow(hwnd);
    if (!found) {
        SetInvalidHandleError();
        return FALSE;
    }
    Request request = NewRequest(kShow);
    request.command = command;
    if (!SendRequest(hwnd, request))
        return FALSE;
    return (found->style & WS_VISIBLE) ? TRUE : FALSE;
}

BOOL PositionForeignWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    using namespace foreign_windows;
    std::optional<TableSlot> target;
    std::optional<TableSlot> afterSlot;
    {
        Share& s = TheShare();
        std::lock_guard lock(s.mutex);
        target = ForeignSlot(s, hwnd);
        if (target && IsStandInValue(IndexFromHandle(insertAfter)))
            afterSlot = ForeignSlot(s, insertAfter);
    }
    if (!target) {
        SetInvalidHandleError();
        return FALSE;
    }
    Request request = NewRequest(kPosition);
    request.message = flags;
    request.afterKind = kAfterTop;
    request.x = x;
    request.y = y;
    request.cx = cx;
    request.cy = cy;
    if (insertAfter == hwnd)
        request.message |= SWP_NOZORDER;
    else if (insertAfter == HWND_BOTTOM)
        request.afterKind = kAfterBottom;
    else if (insertAfter == HWND_TOPMOST)
        request.afterKind = kAfterTopmost;
    else if (insertAfter == HWND_NOTOPMOST)
        request.afterKind = kAfterNoTopmost;
    else if (insertAfter != HWND_TOP && !(flags & SWP_NOZORDER)) {
        DWORD afterExStyle = 0;
        if (const Window* own = FromHandle(insertAfter)) {
            afterExStyle = own->exStyle;
        } else if (afterSlot) {
            afterExStyle = afterSlot->exStyle;
        } else {
            SetInvalidHandleError();
            return FALSE;
        }
        if (afterSlot && afterSlot->processId == target->processId && afterSlot->startTime == target->startTime) {
            request.afterKind = kAfterOwnWindow;
            request.afterHandle = afterSlot->handle;
        } else {
            // Behind another program's window: the window joins that window's group.
            request.afterKind = (afterExStyle & WS_EX_TOPMOST) ? kAfterTopmost : kAfterNoTopmost;
        }
    }
    return SendRequest(hwnd, request);
}

void SetUnusableWindowError(HWND hwnd) {
    if (LookUpForeignWindow(hwnd))
        SetLastError(ERROR_ACCESS_DENIED);
    else
        SetInvalidHandleError();
}

}  // namespace corvale::user
