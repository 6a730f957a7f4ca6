// The message spy of the test-automation interface: records what watched windows
// receive (sent, posted, or sent from inside the default procedure) so that a test
// compares the recording with an expected table and sees the first difference.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/user/user_types.h"
#include "platform/user/win_event.h"

namespace corvale::user {

enum SpyFlag : unsigned {
    kSpySent = 1,
    kSpyPosted = 2,
    kSpyDefWindowProc = 4,  // sent while the window's default procedure was running
    kSpyWinEvent = 8,       // an accessibility event about the window, not a message
};

// An accessibility event in a recording: the entry's message is SpyWinEvent(event), its
// wParam the object id and its lParam the child id.
constexpr UINT kSpyWinEventBase = 0xFFFE0000u;
constexpr UINT SpyWinEvent(DWORD event) { return kSpyWinEventBase | (event & 0xFFFFu); }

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
    // Also records the accessibility events of the watched windows, in the same order
    // as their messages.
    void RecordWinEvents();
    bool RecordsWinEventsOf(HWINEVENTHOOK hook) const { return hook && hook == m_winEvents; }
    const std::vector<SpyMessage>& Messages() const { return m_messages; }

    void Record(const SpyMessage& m);

private:
    std::vector<HWND> m_watched;
    std::vector<UINT> m_ignored;
    bool m_all = false;
    std::vector<SpyMessage> m_messages;
    HWINEVENTHOOK m_winEvents = nullptr;
};

// The entry an accessibility event leaves; an id not given is not compared.
ExpectedMessage ExpectedWinEvent(DWORD event, std::optional<LONG> idObject = std::nullopt,
                                 std::optional<LONG> idChild = std::nullopt, HWND hwnd = nullptr);

// Empty when `got` matches `expected` message for message; otherwise a description of
// the first difference, with the messages by name.
std::string CompareMessages(const std::vector<SpyMessage>& got, const std::vector<ExpectedMessage>& expected);
std::string MessageName(UINT message);

}  // namespace corvale::user
