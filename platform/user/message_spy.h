// The message spy of the test-automation interface: records what watched windows
// receive (sent, posted, or sent from inside the default procedure) so that a test
// compares the recording with an expected table and sees the first difference.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user/user_types.h"

namespace corvale::user {

enum SpyFlag : unsigned {
    kSpySent = 1,
    kSpyPosted = 2,
    kSpyDefWindowProc = 4,  // sent while the window's default procedure was running
};

struct SpyMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    unsigned flags;
};

struct ExpectedMessage {
    UINT message;
    unsigned flags = kSpySent;
    std::optional<WPARAM> wParam = std::nullopt;
    std::optional<LPARAM> lParam = std::nullopt;
    HWND hwnd = nullptr;  // null: any watched window
};

// One spy records at a time; creating it starts the recording, destroying it stops.
class MessageSpy {
public:
    MessageSpy();
    ~MessageSpy();
    MessageSpy(const MessageSpy&) = delete;
    MessageSpy& operator=(const MessageSpy&) = delete;

    void Watch(HWND hwnd);
    void WatchAll();
    // Messages never recorded (for example WM_GETICON or WM_NCHITTEST noise).
    void Ignore(UINT message);
    void Clear();
    const std::vector<SpyMessage>& Messages() const { return m_messages; }

    void Record(const SpyMessage& m);

private:
    std::vector<HWND> m_watched;
    std::vector<UINT> m_ignored;
    bool m_all = false;
    std::vector<SpyMessage> m_messages;
};

// Empty when `got` matches `expected` message for message; otherwise a description of
// the first difference, with the messages by name.
std::string CompareMessages(const std::vector<SpyMessage>& got, const std::vector<ExpectedMessage>& expected);
std::string MessageName(UINT message);

}  // namespace corvale::user
