// Another running copy of the test program, made with fork(), for tests of what programs
// see of each other. The test and the copy talk through two pipes; every wait is bounded,
// so a copy that hangs fails its test instead of stopping the run.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/core/process_api.h"
#include "platform/user/api.h"

namespace corvale::test {

// How long either side waits for the other before it gives up.
constexpr std::chrono::milliseconds kCopyAnswerLimit{20000};

// Dispatches this thread's messages until `done` holds or the limit passes; waits for
// messages in between rather than spinning. Answers `done()`.
inline bool PumpMessagesUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds limit = kCopyAnswerLimit) {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    std::atomic<bool> expired{false};
    const DWORD threadId = ::GetCurrentThreadId();
    // Wakes the wait below once the limit has passed.
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!finishedChanged.wait_for(lock, limit, [&] { return finished; })) {
            expired = true;
            ::PostThreadMessageA(threadId, WM_NULL, 0, 0);
        }
    });
    MSG msg;
    while (!done() && !expired) {
        while (!done() && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (!done() && !expired)
            ::WaitMessage();
    }
    {
        std::lock_guard lock(mutex);
        finished = true;
    }
    finishedChanged.notify_all();
    watchdog.join();
    return done();
}

class ForkedProcess {
public:
    // Runs `body` in the copy; what it answers is the copy's exit status (0: all held).
    // The copy ends with _exit, so nothing of the test's own state is torn down twice.
    explicit ForkedProcess(const std::function<int(ForkedProcess&)>& body) {
        if (::pipe(m_toParent) != 0 || ::pipe(m_toChild) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            m_inChild = true;
            ::alarm(static_cast<unsigned>(kCopyAnswerLimit.count() / 1000 + 10));
            ::_exit(body(*this));
        }
    }
    ~ForkedProcess() {
        if (m_pid > 0 && !m_reaped)
            Kill();
        for (int fd : {m_toParent[0], m_toParent[1], m_toChild[0], m_toChild[1]})
            if (fd >= 0)
                ::close(fd);
    }
    ForkedProcess(const ForkedProcess&) = delete;
    ForkedProcess& operator=(const ForkedProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    DWORD Pid() const { return static_cast<DWORD>(m_pid); }

    // Writes to the other side.
    void Send(char c) {
        const int fd = m_inChild ? m_toParent[1] : m_toChild[1];
        (void)!::write(fd, &c, 1);
    }
    template <class T>
    void SendValue(const T& value) {
        const int fd = m_inChild ? m_toParent[1] : m_toChild[1];
        (void)!::write(fd, &value, sizeof(value));
    }
    // Reads what the other side wrote; false when it went quiet past the limit or away.
    bool Receive(void* data, size_t size) {
        const int fd = m_inChild ? m_toChild[0] : m_toParent[0];
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(kCopyAnswerLimit.count())) != 1)
                return false;
            const ssize_t got = ::read(fd, bytes, size);
            if (got <= 0)
                return false;
            bytes += got;
            size -= static_cast<size_t>(got);
        }
        return true;
    }
    char Receive() {
        char c = 0;
        return Receive(&c, 1) ? c : '\0';
    }
    template <class T>
    bool ReceiveValue(T* value) {
        return Receive(value, sizeof(*value));
    }

    // Waits for the copy to end: its exit status, or -1 when it did not end by itself.
    int Wait() {
        int status = 0;
        if (::waitpid(m_pid, &status, 0) != m_pid)
            return -1;
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_reaped = true;
    }

private:
    int m_toParent[2] = {-1, -1};
    int m_toChild[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_inChild = false;
    bool m_reaped = false;
};

}  // namespace corvale::test
