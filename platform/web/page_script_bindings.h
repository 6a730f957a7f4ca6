// What the page's script runs and the page's objects as scripts see them share, inside
// the browser area: the page being run, the one script object of each element, and the
// conversions between the engine's values and text.
#pragma once

#include <jsapi.h>

#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/web/page_scripts.h"

namespace corvale::web {

class EventObject;

struct PageScripts::Impl {
    HtmlDocument& document;
    JS::PersistentRootedObject global;
    std::vector<ScriptError> errors;
    bool stopped = false;  // the user stopped the running script
    // One script object an element for the page's life, so that two lookups of one
    // element compare equal and what a script set on it stays.
    std::unordered_map<Node*, std::unique_ptr<JS::PersistentRootedObject>> wrappers;
    // The page's pending timeouts (a function or code text) by their thread timer.
    std::unordered_map<UINT_PTR, std::unique_ptr<JS::PersistentRootedValue>> timeouts;
    // The host's external object as the page sees it, made on first use; the host's
    // object is let go when the page goes, not when the engine collects.
    std::unique_ptr<JS::PersistentRootedObject> external;
    // What the page's scripts made the document hold (elements, text), counted against
    // the memory limit the engine's heap cap does not see.
    std::size_t documentBytes = 0;
    // Boxes the page's running script showed since the run began: from the second one
    // the box offers to stop the page's scripts, so that a script showing box after box
    // cannot hold the user.
    unsigned boxesThisRun = 0;
    // The page's scripts were stopped for good (the user asked, or they used too much
    // memory): nothing of the page runs again, its timeouts are dropped.
    bool halted = false;
    // The running script went past the page's memory; the user was told of it once.
    bool overMemory = false;
    bool toldMemory = false;
    unsigned memoryStops = 0;
    bool runStoppedForMemory = false;
    // When the page's memory was last looked at after a run.
    std::chrono::steady_clock::time_point memoryCheckedAt{};
    explicit Impl(HtmlDocument& page) : document(page) {}

    void Halt();
    // The page's box shown by the browser itself, with the offer to stop the page's
    // scripts; `stopPage` tells whether the user took it.
    int ShowBoxWithOffer(const std::string& text, UINT type, bool& stopPage);

    // The host's message box (its IDocHostShowUI), else the program's own; 0 when the
    // page has no browser to show one in.
    int ShowMessage(const std::string& text, UINT type);
    // Only a plain "No" lets a slow script go on: with nobody to ask, it stops.
    bool AskToStop();
    // The page's question with a line of text to answer; false when cancelled. With
    // `offer` the box also offers to stop the page's scripts (`stopPage`).
    bool Prompt(const std::string& question, const std::string& initial, std::string& answer, bool offer,
                bool& stopPage);
};

namespace scripting {

// The page whose script is running, if any.
PageScripts::Impl* CurrentPage();
// What the page's scripts hold: the engine's count of the page's zone (its heap and
// what the engine allocated for it: array contents, elements, string characters) and
// what they made the document hold.
std::size_t PageMemory(JSContext* cx, PageScripts::Impl& page);

std::string Utf8Of(JSContext* cx, JS::HandleValue value);
bool SetText(JSContext* cx, JS::MutableHandleValue out, const std::string& text);

// The element's script object (null for no node).
bool WrapNode(JSContext* cx, Node* node, JS::MutableHandleValue out);
// The event as a handler's `event` argument; forgotten when the handler returns, so a
// script that kept it finds it empty.
bool WrapEvent(JSContext* cx, EventObject* event, JS::MutableHandleValue out);
void ForgetEvent(JS::HandleValue wrapped);

// The page's global object keeps the shared members of its elements, styles and events
// in these slots: each such object takes its members from there, not a copy of its own.
enum GlobalSlot : uint32_t {
    kElementProtoSlot,
    kStyleProtoSlot,
    kEventProtoSlot,
    // The engine's live counts of the page's zone (its heap and what it allocated for it).
    kMemoryCountsSlot,
    // The engine's own JSON.parse, which the page's one calls once the text may be parsed.
    kJsonParseSlot,
    kGlobalSlotCount
};

// `document`, with the page's elements behind it, and the shared members above.
bool DefineDocument(JSContext* cx, JS::HandleObject global);

}  // namespace scripting
}  // namespace corvale::web
