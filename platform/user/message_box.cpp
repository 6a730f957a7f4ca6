#include "platform/user/message_box.h"

#include <mutex>

namespace corvale::user {
namespace {

std::mutex& BeepMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<UINT>& Beeps() {
    static auto* beeps = new std::vector<UINT>;
    return *beeps;
}

}  // namespace

const std::vector<UINT>& RecordedBeeps() { return Beeps(); }

void ResetBeeps() {
    std::lock_guard lock(BeepMutex());
    Beeps().clear();
}

}  // namespace corvale::user

BOOL MessageBeep(UINT type) {
    // There is no speaker to sound: the beep is recorded for whoever listens.
    std::lock_guard lock(corvale::user::BeepMutex());
    corvale::user::Beeps().push_back(type);
    return TRUE;
}
