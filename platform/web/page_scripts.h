// A page's scripts: each page runs its code in a realm of its own of one script engine
// shared by the thread. A page is anyone's code, so every run is watched: a run that
// does not return within the time limit asks the user whether to stop it, the engine's
// heap is capped, and deep recursion ends in a script error instead of a crash.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"

namespace corvale::web {

class EventObject;
class HtmlDocument;
struct Node;

struct ScriptLimits {
    unsigned timeMs = 5000;                // a run without returning, before the user is asked
    std::size_t memoryBytes = 64u << 20;   // all a page's scripts hold: the engine's heap, array contents
};
// Sets the limits for the runs that follow (tests and fuzzing set them low).
void SetScriptLimits(const ScriptLimits& limits);
ScriptLimits CurrentScriptLimits();

struct ScriptError {
    std::string message;
    unsigned line = 0;
};

// The question asked when a script runs too long.
extern const char kSlowScriptQuestion[];
// What the browser's own box offers from the second box a script shows in one run; a box
// closed with it ticked ends with kPreventMoreMessagesId, and the page's scripts stop.
extern const char kPreventMoreMessages[];
constexpr int kPreventMoreMessagesId = 102;
// What the user is told when a page's script went past the page's memory.
extern const char kTooMuchMemory[];

class PageScripts {
public:
    explicit PageScripts(HtmlDocument& document);
    PageScripts(const PageScripts&) = delete;
    PageScripts& operator=(const PageScripts&) = delete;
    ~PageScripts();

    // False when the engine could not start; nothing runs then.
    bool Ready() const;
    // Runs one script text (from `source`, the page itself when empty); an error is
    // recorded and traced, and the page goes on.
    void Run(const std::string& text, unsigned firstLine, const std::string& source = {});
    // Records an error of the page's scripts that no script text raised.
    void Fail(const std::string& message);
    // Runs an element's event-handler attribute ("onclick") with the element as this and
    // the event as its argument; false when it returned false, which cancels the
    // default action.
    bool RunHandler(Node* node, const std::string& name, const std::string& code, EventObject* event = nullptr);
    // The page has loaded: the body's onload, or the window's.
    void Loaded();
    // True when the page's global object holds a function of that name.
    bool HasFunction(const std::string& name);
    // Calls the page's function with the arguments in the caller's order.
    HRESULT Call(const std::string& name, const std::vector<VARIANT>& arguments, VARIANT* result,
                 EXCEPINFO* exception);
    const std::vector<ScriptError>& Errors() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace corvale::web
