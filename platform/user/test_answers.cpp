/*
 * Keeps one process-wide book of queued scripted answers for each modal kind and a log of every
 * modal call. TakeAnswer adds a record whether or not an answer is waiting, then hands out the
 * queued answers first in, first out.
 */
#include "platform/user/test_answers.h"

#include <map>

namespace corvale::user {
namespace {

struct AnswerBook {
    std::map<ModalKind, std::deque<ScriptedAnswer>> queued;
    std::vector<ModalRecord> records;
};

AnswerBook& Book() {
    static AnswerBook book;
    return book;
}

}  // namespace

void QueueAnswer(ModalKind kind, ScriptedAnswer answer) { Book().queued[kind].push_back(std::move(answer)); }

bool TakeAnswer(ModalKind kind, const std::string& text, const std::string& caption, UINT style,
                ScriptedAnswer* answer) {
    // operator[] makes an empty queue for a kind that was never queued, so this lookup cannot fail
    // and the call is still recorded as unanswered.
    auto& queue = Book().queued[kind];
    bool answered = !queue.empty();
    Book().records.push_back(ModalRecord{kind, text, caption, style, answered});
    if (!answered)
        return false;
    if (answer)
        *answer = queue.front();
    queue.pop_front();
    return true;
}

bool HasAnswers(ModalKind kind) {
    auto it = Book().queued.find(kind);
    return it != Book().queued.end() && !it->second.empty();
}

const std::vector<ModalRecord>& ModalRecords() { return Book().records; }

void ResetAnswers() { Book() = AnswerBook{}; }

}  // namespace corvale::user
