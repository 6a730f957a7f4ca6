// Scripted answers for modal calls in tests: a test queues the answer a message box,
// common dialog, popup menu or picker will give; the modal call takes it instead of
// running its loop, and records what it showed (text, caption) for the test to check.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace corvale::user {

// The kinds of modal call that take scripted answers.
enum class ModalKind { MessageBox, FileDialog, ColorDialog, FontDialog, PrintDialog, FolderDialog, PopupMenu, Picker, Dialog };

struct ScriptedAnswer {
    INT_PTR result = 0;      // the value the call returns (IDOK, a command id...)
    std::string text;        // a chosen file name, folder, or other text the call hands back
};

struct ModalRecord {
    ModalKind kind;
    std::string text;
    std::string caption;
    UINT style = 0;
    bool answered = false;  // false when no answer was queued
};

// Queues an answer for the next call of `kind`.
void QueueAnswer(ModalKind kind, ScriptedAnswer answer);
// The modal call asks for its answer: true when one was queued. It records what it showed.
bool TakeAnswer(ModalKind kind, const std::string& text, const std::string& caption, UINT style, ScriptedAnswer* answer);
bool HasAnswers(ModalKind kind);
const std::vector<ModalRecord>& ModalRecords();
// Forgets every queued answer and record.
void ResetAnswers();

}  // namespace corvale::user
