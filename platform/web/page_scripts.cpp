#include "platform/web/page_scripts.h"

#include <jsapi.h>
#include <jsfriendapi.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GCAPI.h>
#include <js/Initialization.h>
#include <js/String.h>
#include <js/Object.h>
#include <js/PropertySpec.h>
#include <js/SourceText.h>
#include <js/Stack.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/com/api.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/edit.h"
#include "platform/controls/static_control.h"
#include "platform/core/api.h"
#include "platform/core/codepage.h"
#include "platform/user/api.h"
#include "platform/user/dialog_template_builder.h"
#include "platform/web/blank_browser.h"
#include "platform/web/doc_host.h"
#include "platform/web/html_element.h"
#include "platform/web/html_document.h"
#include "platform/web/page_script_bindings.h"
#include "platform/web/script_object.h"

namespace corvale::web {

const char kSlowScriptQuestion[] = "A script on this page is making the program run slowly. Stop it?";
const char kPreventMoreMessages[] = "Prevent this page from creating more messages";
const char kTooMuchMemory[] = "A script on this page used too much memory and was stopped.";

namespace {

using Clock = std::chrono::steady_clock;

// The caption the browser offers its host for a script's boxes.
constexpr char kScriptBoxCaption[] = "Message from the page";
// Room the engine may use on the native stack: deep recursion stops well before the
// thread's stack ends.
constexpr std::size_t kStackQuota = 1u << 20;
// How often a running script's memory is looked at.
constexpr auto kMemoryCheckPeriod = std::chrono::milliseconds(50);
// How often a script past its time is asked to stop until it has.
constexpr auto kInterruptRepeat = std::chrono::milliseconds(10);

ScriptLimits& Limits() {
    static ScriptLimits limits;
    return limits;
}

using scripting::PageMemory;

// Collects the engine's garbage, so that only what the page still reaches counts.
void CollectFor(JSContext* cx) { JS_GC(cx); }

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS_WITH_SLOTS(scripting::kGlobalSlotCount),
                              &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

}  // namespace

namespace {

// The engine of this thread, with the watchdog that interrupts a run past its time.
class Runtime {
public:
    // Null when the engine cannot start, or for a thread other than the first one
    // that ran a page's scripts.
    static Runtime* Get() {
        static Runtime runtime;
        if (!runtime.m_context || runtime.m_owner != std::this_thread::get_id())
            return nullptr;
        return &runtime;
    }
    JSContext* Context() const { return m_context; }

    void ApplyMemoryLimit() {
        JS_SetGCParameter(m_context, JSGC_MAX_BYTES, static_cast<uint32_t>(Limits().memoryBytes));
    }

    // Around every run of a page's code; runs nest (a host answering a script's box
    // may call into the page again), the outer one is the one watched.
    void Enter(PageScripts::Impl* page) {
        m_pages.push_back(page);
        if (m_pages.size() == 1) {
            page->boxesThisRun = 0;
            // A stop the engine never acted on (the script returned before the next point
            // it looks at) belongs to the run it was meant for, not to this one.
            page->stopped = false;
            Arm();
        }
    }
    void Leave() {
        m_pages.pop_back();
        if (m_pages.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_watching = false;
            // A memory check asked for as the run ended belongs to no run: left standing,
            // it would stop the page's next call, however little that call holds. So
            // does a stop asked for as it ended.
            m_checkMemory = false;
            m_expired = false;
        }
    }
    PageScripts::Impl* Current() const { return m_pages.empty() ? nullptr : m_pages.back(); }
    std::size_t Depth() const { return m_pages.size(); }

    // The time a box waits for the user does not count against the script.
    void Arm() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deadline = Clock::now() + std::chrono::milliseconds(Limits().timeMs);
        m_watching = true;
        m_expired = false;
        m_wake.notify_all();
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_watching = false;
    }
    bool Expired() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_expired;
    }
    bool TakeMemoryCheck() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_checkMemory, false);
    }

private:
    Runtime() {
        if (!JS_Init())
            return;
        m_context = JS_NewContext(JS::DefaultHeapMaxBytes);
        if (!m_context || !JS::InitSelfHostedCode(m_context)) {
            if (m_context)
                JS_DestroyContext(m_context);
            m_context = nullptr;
            JS_ShutDown();
            return;
        }
        m_owner = std::this_thread::get_id();
        JS_SetNativeStackQuota(m_context, kStackQuota);
        // What earlier pages left is garbage the heap may be full of: collect it before
        // any allocation fails, not once a minute.
        JS_SetGCParameter(m_context, JSGC_MIN_LAST_DITCH_GC_PERIOD, 0);
        ApplyMemoryLimit();
        // Pages run in the engine's first tiers only. The optimizing tier throws its
        // code away on a thrown error and builds it again, rewriting executable pages
        // for every frame it unwinds, and looks at no interrupt meanwhile: a script that
        // recurses and catches its own errors ran on for seconds past its time limit.
        JS_SetGlobalJitCompilerOption(m_context, JSJITCOMPILER_ION_ENABLE, 0);
        JS_AddInterruptCallback(m_context, &Runtime::OnInterrupt);
        m_watchdog = std::thread([this] { Watch(); });
    }
    ~Runtime() {
        if (!m_context)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
            m_wake.notify_all();
        }
        m_watchdog.join();
        JS_DestroyContext(m_context);
        JS_ShutDown();
    }

    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_watching) {
                m_wake.wait(lock);
                continue;
            }
            if (Clock::now() < m_deadline) {
                // The running script's memory is looked at between the checks of its time.
                const Clock::time_point check = std::min(m_deadline, Clock::now() + kMemoryCheckPeriod);
                if (m_wake.wait_until(lock, check) == std::cv_status::timeout && m_watching &&
                    Clock::now() < m_deadline) {
                    m_checkMemory = true;
                    JS_RequestInterruptCallback(m_context);
                }
                continue;
            }
            // Asked again until the run ends: the engine can drop an interrupt it takes
            // while it reports an error of its own (a script that recurses and catches
            // its over-recursion) without asking us, and that script would then run on
            // unwatched.
            m_expired = true;
            JS_RequestInterruptCallback(m_context);
            m_wake.wait_for(lock, kInterruptRepeat);
        }
    }

    // False ends the running script (it cannot catch that); true lets it go on.
    static bool OnInterrupt(JSContext* cx) {
        Runtime* runtime = Get();
        if (!runtime)
            return true;
        PageScripts::Impl* page = runtime->Current();
        // Asked again while it unwinds: the answer the user gave, or the memory, stands.
        if (page && page->stopped)
            return EndRun(cx);
        // Garbage counts until collected: only what the page still holds after a
        // collection stops it.
        if (page && runtime->TakeMemoryCheck() && PageMemory(cx, *page) > Limits().memoryBytes &&
            (CollectFor(cx), PageMemory(cx, *page) > Limits().memoryBytes)) {
            page->overMemory = true;
            page->stopped = true;
            return EndRun(cx);
        }
        if (!runtime->Expired())
            return true;
        if (page && !page->AskToStop()) {
            runtime->Arm();
            return true;
        }
        if (page)
            page->stopped = true;
        return EndRun(cx);
    }

    // An end with an error pending (the engine asks while it throws an error of its own,
    // as a script that recurses and catches its over-recursion does) is taken for that
    // error, which the script catches and goes on: the error goes, so nothing is left to
    // catch. And should the engine go on all the same, the next point it looks at ends
    // the run again; waiting for the watchdog's next request let such a script run on for
    // as long as the watchdog's thread waited to be scheduled.
    static bool EndRun(JSContext* cx) {
        JS_ClearPendingException(cx);
        JS_RequestInterruptCallback(cx);
        return false;
    }

    JSContext* m_context = nullptr;
    std::thread::id m_owner;
    std::vector<PageScripts::Impl*> m_pages;
    std::thread m_watchdog;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Clock::time_point m_deadline;
    bool m_watching = false;
    bool m_expired = false;
    bool m_checkMemory = false;
    bool m_quit = false;
};


// Keeps the page alive through a run: a host answering a script's box may navigate away.
class DocumentHold {
public:
    explicit DocumentHold(HtmlDocument& document) : m_document(document) { m_document.AddRef(); }
    ~DocumentHold() { m_document.Release(); }
    DocumentHold(const DocumentHold&) = delete;
    DocumentHold& operator=(const DocumentHold&) = delete;

private:
    HtmlDocument& m_document;
};

// After a run, what the page keeps: work spread over many short runs (timeouts) meets
// the page's memory limit as one long run does. Looked at no more often than the checks
// during a run; past the limit even once collected, the page's scripts stop.
void CheckKeptMemory(JSContext* cx, PageScripts::Impl& page) {
    const Clock::time_point now = Clock::now();
    // A run stopped for its memory was dealt with as it stopped; what it kept is looked
    // at after the next run.
    if (std::exchange(page.runStoppedForMemory, false) || page.halted ||
        now - page.memoryCheckedAt < kMemoryCheckPeriod)
        return;
    page.memoryCheckedAt = now;
    if (PageMemory(cx, page) <= Limits().memoryBytes)
        return;
    CollectFor(cx);
    if (PageMemory(cx, page) <= Limits().memoryBytes)
        return;
    TRACE("script error: out of memory\n");
    page.errors.push_back({"out of memory", 0});
    page.Halt();
    if (!std::exchange(page.toldMemory, true))
        page.ShowMessage(kTooMuchMemory, MB_OK | MB_ICONWARNING);
}

// Enters the page's realm and the watch for one run.
class RunScope {
public:
    RunScope(Runtime& runtime, PageScripts::Impl& page)
        : m_runtime(runtime), m_page(page), m_realm(runtime.Context(), page.global) {
        m_runtime.Enter(&page);
    }
    ~RunScope() {
        const bool outermost = m_runtime.Current() == &m_page && m_runtime.Depth() == 1;
        m_runtime.Leave();
        if (!outermost)
            return;
        CheckKeptMemory(m_runtime.Context(), m_page);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    Runtime& m_runtime;
    PageScripts::Impl& m_page;
    JSAutoRealm m_realm;
};

}  // namespace

namespace scripting {

PageScripts::Impl* CurrentPage() {
    Runtime* runtime = Runtime::Get();
    return runtime ? runtime->Current() : nullptr;
}

// What the page's scripts hold: the engine's heap of the page's own zone and what the
// engine allocated for the things in it (array contents, object elements, string
// characters), as the engine counts them itself, with what they made the document hold.
std::size_t PageMemory(JSContext* cx, PageScripts::Impl& page) {
    std::size_t held = page.documentBytes;
    if (!page.global.initialized() || !page.global.get())
        return held;
    JS::AutoSaveExceptionState saved(cx);
    JSAutoRealm realm(cx, page.global);
    JS::RootedValue counts(cx, JS::GetReservedSlot(page.global, scripting::kMemoryCountsSlot));
    if (!counts.isObject())
        return held;
    JS::RootedObject zone(cx, &counts.toObject());
    for (const char* name : {"gcBytes", "mallocBytes"}) {
        JS::RootedValue bytes(cx);
        if (JS_GetProperty(cx, zone, name, &bytes) && bytes.isNumber() && bytes.toNumber() > 0)
            held += static_cast<std::size_t>(bytes.toNumber());
    }
    return held;
}

std::string Utf8Of(JSContext* cx, JS::HandleValue value) {
    JS::RootedString text(cx, JS::ToString(cx, value));
    if (!text) {
        JS_ClearPendingException(cx);
        return {};
    }
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, text);
    return chars ? std::string(chars.get()) : std::string();
}

bool SetText(JSContext* cx, JS::MutableHandleValue out, const std::string& text) {
    JSString* made = JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(text.data(), text.size()));
    if (!made)
        return false;
    out.setString(made);
    return true;
}

}  // namespace scripting

namespace {

using scripting::CurrentPage;
using scripting::SetText;
using scripting::Utf8Of;

bool ToValue(JSContext* cx, const VARIANT& in, JS::MutableHandleValue out) {
    switch (in.vt) {
    case VT_EMPTY:
        out.setUndefined();
        return true;
    case VT_NULL:
        out.setNull();
        return true;
    case VT_BOOL:
        out.setBoolean(in.boolVal != VARIANT_FALSE);
        return true;
    case VT_I2:
        out.setInt32(in.iVal);
        return true;
    case VT_I4:
    case VT_INT:
        out.setInt32(in.lVal);
        return true;
    case VT_UI4:
    case VT_UINT:
        out.setNumber(static_cast<double>(in.ulVal));
        return true;
    case VT_R4:
        out.setNumber(static_cast<double>(in.fltVal));
        return true;
    case VT_R8:
        out.setNumber(in.dblVal);
        return true;
    case VT_BSTR: {
        const char16_t* chars = in.bstrVal ? in.bstrVal : u"";
        JSString* text = JS_NewUCStringCopyN(cx, chars, in.bstrVal ? SysStringLen(in.bstrVal) : 0);
        if (!text)
            return false;
        out.setString(text);
        return true;
    }
    default: {
        VARIANT asText;
        VariantInit(&asText);
        if (FAILED(VariantChangeType(&asText, &in, 0, VT_BSTR))) {
            out.setUndefined();
            return true;
        }
        bool ok = ToValue(cx, asText, out);
        VariantClear(&asText);
        return ok;
    }
    }
}

void ToVariant(JSContext* cx, JS::HandleValue in, VARIANT* out) {
    VariantInit(out);
    if (in.isUndefined())
        return;
    if (in.isNull()) {
        out->vt = VT_NULL;
    } else if (in.isBoolean()) {
        out->vt = VT_BOOL;
        out->boolVal = in.toBoolean() ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (in.isInt32()) {
        out->vt = VT_I4;
        out->lVal = in.toInt32();
    } else if (in.isNumber()) {
        double number = in.toNumber();
        if (std::isfinite(number) && number == std::trunc(number) && number >= INT32_MIN && number <= INT32_MAX) {
            out->vt = VT_I4;
            out->lVal = static_cast<LONG>(number);
        } else {
            out->vt = VT_R8;
            out->dblVal = number;
        }
    } else {
        std::u16string text = text::Utf8ToUtf16(Utf8Of(cx, in));
        out->vt = VT_BSTR;
        out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
}

ScriptError ReadError(JSContext* cx, bool stopped);

// Takes the pending exception (if any) as the failed run's error with its message and
// line. A run that went past the page's memory is stopped and the user told, once a
// page; when what the page keeps is still past the limit, its scripts stop for good.
ScriptError TakeError(JSContext* cx, PageScripts::Impl& page) {
    const bool overMemory = std::exchange(page.overMemory, false);
    ScriptError error = ReadError(cx, std::exchange(page.stopped, false));
    // The trace tells it as the engine tells its own heap running out; the user's box says more.
    if (overMemory)
        error.message = "out of memory";
    if (!overMemory && error.message.find("out of memory") == std::string::npos)
        return error;
    // What a run that ran out of memory held is garbage now: give it back before the next run.
    JS_GC(cx);
    page.memoryCheckedAt = Clock::now();
    page.runStoppedForMemory = true;
    // A page that goes past its memory again runs no more, nor one that keeps more than
    // it may even now (what the run built into the document stays there): its next run
    // could only be stopped again, or not, as the moment of the next look fell.
    if (++page.memoryStops > 1 || PageMemory(cx, page) > Limits().memoryBytes)
        page.Halt();
    if (!std::exchange(page.toldMemory, true))
        page.ShowMessage(kTooMuchMemory, MB_OK | MB_ICONWARNING);
    return error;
}

ScriptError ReadError(JSContext* cx, bool stopped) {
    ScriptError error;
    if (!JS_IsExceptionPending(cx)) {
        error.message = stopped ? "The script was stopped" : "out of memory";
        return error;
    }
    JS::ExceptionStack stack(cx);
    if (!JS::StealPendingExceptionStack(cx, &stack)) {
        error.message = "out of memory";
        return error;
    }
    JS::ErrorReportBuilder report(cx);
    if (report.init(cx, stack, JS::ErrorReportBuilder::NoSideEffects) && report.report()) {
        const char* message = report.toStringResult().c_str();
        error.message = message ? message : "";
        error.line = report.report()->lineno;
    }
    JS_ClearPendingException(cx);
    return error;
}

// Ends the running script for good once the user asked to stop the page's scripts: no
// exception is left, so the script cannot catch it.
bool StopPage(PageScripts::Impl& page) {
    page.stopped = true;
    page.Halt();
    return false;
}

// window.alert, window.confirm: the page's box through its host; from the second box of
// a run the browser's own box, which offers to stop the page's scripts.
bool ShowBox(JSContext* cx, unsigned argc, JS::Value* vp, UINT type) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    if (page && page->halted)
        return StopPage(*page);
    std::string text = argc > 0 ? Utf8Of(cx, args[0]) : std::string();
    bool stopPage = false;
    int answer = IDCANCEL;
    if (page)
        answer = ++page->boxesThisRun > 1 ? page->ShowBoxWithOffer(text, type, stopPage) : page->ShowMessage(text, type);
    if (stopPage)
        return StopPage(*page);
    if (type & MB_OKCANCEL)
        args.rval().setBoolean(answer == IDOK);
    else
        args.rval().setUndefined();
    return true;
}

bool Alert(JSContext* cx, unsigned argc, JS::Value* vp) { return ShowBox(cx, argc, vp, MB_OK | MB_ICONWARNING); }
bool Confirm(JSContext* cx, unsigned argc, JS::Value* vp) {
    return ShowBox(cx, argc, vp, MB_OKCANCEL | MB_ICONQUESTION);
}

// window.prompt: the answer's text, or null when the user cancelled.
bool Prompt(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::string question = argc > 0 ? Utf8Of(cx, args[0]) : std::string();
    std::string initial = argc > 1 && !args[1].isUndefined() ? Utf8Of(cx, args[1]) : std::string();
    std::string answer;
    if (page && page->halted)
        return StopPage(*page);
    bool stopPage = false;
    const bool given = page && page->Prompt(question, initial, answer, ++page->boxesThisRun > 1, stopPage);
    if (stopPage)
        return StopPage(*page);
    if (!given) {
        args.rval().setNull();
        return true;
    }
    return SetText(cx, args.rval(), answer);
}

// ---- timeouts: thread timers of the page's thread; one fires once and is gone

std::unordered_map<UINT_PTR, PageScripts::Impl*>& TimeoutPages() {
    static std::unordered_map<UINT_PTR, PageScripts::Impl*> pages;
    return pages;
}

// A timeout's function, or its code text, as a run of its own.
void RunTimeout(PageScripts::Impl& page, JS::HandleValue what) {
    Runtime* runtime = Runtime::Get();
    if (!runtime || !page.global.initialized() || page.halted)
        return;
    JSContext* cx = runtime->Context();
    DocumentHold hold(page.document);
    RunScope scope(*runtime, page);
    JS::RootedValue returned(cx);
    bool ran = false;
    if (what.isString()) {
        JS::RootedString code(cx, what.toString());
        JS::UniqueChars text = JS_EncodeStringToUTF8(cx, code);
        JS::CompileOptions options(cx);
        options.setFileAndLine(page.document.Url().c_str(), 1);
        JS::SourceText<mozilla::Utf8Unit> source;
        ran = text && source.init(cx, text.get(), std::strlen(text.get()), JS::SourceOwnership::Borrowed) &&
              JS::Evaluate(cx, options, source, &returned);
    } else {
        ran = JS::Call(cx, JS::UndefinedHandleValue, what, JS::HandleValueArray::empty(), &returned);
    }
    if (ran)
        return;
    ScriptError error = TakeError(cx, page);
    TRACE("script error in a timeout, line %u: %s\n", error.line, error.message.c_str());
    page.errors.push_back(std::move(error));
}

void CALLBACK OnTimeout(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto found = TimeoutPages().find(id);
    if (found == TimeoutPages().end())
        return;
    PageScripts::Impl& page = *found->second;
    TimeoutPages().erase(found);
    auto pending = page.timeouts.find(id);
    if (pending == page.timeouts.end())
        return;
    std::unique_ptr<JS::PersistentRootedValue> what = std::move(pending->second);
    page.timeouts.erase(pending);
    RunTimeout(page, *what);
}

bool SetTimeout(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    if (!page || argc == 0) {
        args.rval().setInt32(0);
        return true;
    }
    int32_t delay = 0;
    if (argc > 1 && !JS::ToInt32(cx, args[1], &delay))
        return false;
    JS::RootedValue what(cx, args[0]);
    if (!what.isObject() || !JS::IsCallable(&what.toObject())) {
        JSString* code = JS::ToString(cx, what);
        if (!code)
            return false;
        what.setString(code);
    }
    UINT_PTR id = SetTimer(nullptr, 0, delay > 0 ? static_cast<UINT>(delay) : 0, &OnTimeout);
    if (!id) {
        JS_ReportErrorUTF8(cx, "no timer is free");
        return false;
    }
    page->timeouts.emplace(id, std::make_unique<JS::PersistentRootedValue>(cx, what));
    TimeoutPages()[id] = page;
    args.rval().setNumber(static_cast<double>(id));
    return true;
}

bool ClearTimeout(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    double number = 0;
    if (page && argc > 0 && args[0].isNumber() && (number = args[0].toNumber()) > 0) {
        auto id = static_cast<UINT_PTR>(number);
        // Only the page's own timeouts: a number of another page's is nothing here.
        if (page->timeouts.erase(id)) {
            KillTimer(nullptr, id);
            TimeoutPages().erase(id);
        }
    }
    (void)cx;
    args.rval().setUndefined();
    return true;
}

// ---- external: the host's object (IDocHostUIHandler::GetExternal), its methods
// called through IDispatch by name

bool ResolveExternal(JSContext* cx, JS::HandleObject object, JS::HandleId id, bool* resolved);

void FinalizeExternal(JS::GCContext*, JSObject* object) {
    if (auto* dispatch = JS::GetMaybePtrFromReservedSlot<IDispatch>(object, 0))
        dispatch->Release();
}

const JSClassOps kExternalOps = {
    nullptr, nullptr, nullptr, nullptr, ResolveExternal, nullptr, FinalizeExternal, nullptr, nullptr, nullptr,
};
// Finalized on the page's thread: the host's object is released where it lives.
const JSClass kExternalClass = {"External", JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE,
                                &kExternalOps, nullptr, nullptr, nullptr};

bool CallExternal(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedValue nameValue(cx, js::GetFunctionNativeReserved(&args.callee(), 0));
    std::string name = Utf8Of(cx, nameValue);
    if (!args.thisv().isObject() || JS::GetClass(&args.thisv().toObject()) != &kExternalClass) {
        JS_ReportErrorUTF8(cx, "%s is a method of external", name.c_str());
        return false;
    }
    auto* dispatch = JS::GetMaybePtrFromReservedSlot<IDispatch>(&args.thisv().toObject(), 0);
    std::u16string wide = text::Utf8ToUtf16(name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = 0;
    if (!dispatch || FAILED(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) {
        JS_ReportErrorUTF8(cx, "external has no method %s", name.c_str());
        return false;
    }
    // Arguments go last first, as IDispatch takes them.
    std::vector<VARIANT> arguments(argc);
    for (unsigned i = 0; i < argc; ++i)
        ToVariant(cx, args[i], &arguments[argc - 1 - i]);
    DISPPARAMS params{arguments.data(), nullptr, argc, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    bool ok = SUCCEEDED(hr) && ToValue(cx, result, args.rval());
    VariantClear(&result);
    if (!ok && !JS_IsExceptionPending(cx))
        JS_ReportErrorUTF8(cx, "external.%s failed (0x%08X)", name.c_str(), static_cast<unsigned>(hr));
    return ok;
}

// A name looked up on external becomes a method calling the host's member of that name.
bool ResolveExternal(JSContext* cx, JS::HandleObject object, JS::HandleId id, bool* resolved) {
    *resolved = false;
    if (!id.isString())
        return true;
    JS::RootedString name(cx, id.toString());
    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, name);
    if (!chars)
        return false;
    JSFunction* function = js::NewFunctionWithReserved(cx, CallExternal, 0, 0, chars.get());
    if (!function)
        return false;
    JS::RootedObject method(cx, JS_GetFunctionObject(function));
    js::SetFunctionNativeReserved(method, 0, JS::StringValue(name));
    if (!JS_DefinePropertyById(cx, object, id, method, 0))
        return false;
    *resolved = true;
    return true;
}

// The host's external object, undefined when it gives none.
bool GetExternal(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    args.rval().setUndefined();
    if (page && page->external) {
        args.rval().setObject(*page->external->get());
        return true;
    }
    BlankBrowser* browser = page ? page->document.Browser() : nullptr;
    IOleClientSite* site = nullptr;
    if (!browser || FAILED(browser->GetClientSite(&site)) || !site)
        return true;
    IDispatch* external = nullptr;
    IDocHostUIHandler* handler = nullptr;
    if (SUCCEEDED(site->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler))) && handler) {
        if (FAILED(handler->GetExternal(&external)))
            external = nullptr;
        handler->Release();
    }
    site->Release();
    if (!external)
        return true;
    JS::RootedObject object(cx, JS_NewObject(cx, &kExternalClass));
    if (!object) {
        external->Release();
        return false;
    }
    JS::SetReservedSlot(object, 0, JS::PrivateValue(external));
    page->external = std::make_unique<JS::PersistentRootedObject>(cx, object);
    args.rval().setObject(*object);
    return true;
}

// A function the host registered, called by a page's script; its name is kept in the
// function object.
bool CallRegistered(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedValue nameValue(cx, js::GetFunctionNativeReserved(&args.callee(), 0));
    std::string name = Utf8Of(cx, nameValue);
    const NativeScriptFunction* function = FindScriptFunction(name);
    if (!function) {
        JS_ReportErrorUTF8(cx, "%s is no longer available", name.c_str());
        return false;
    }
    NativeScriptFunction call = *function;  // the call may register again
    std::vector<VARIANT> arguments(argc);
    for (unsigned i = 0; i < argc; ++i) {
        ToVariant(cx, args[i], &arguments[i]);
    }
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = call(arguments, &result);
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    bool ok = SUCCEEDED(hr) && ToValue(cx, result, args.rval());
    VariantClear(&result);
    if (!ok && !JS_IsExceptionPending(cx))
        JS_ReportErrorUTF8(cx, "%s failed (0x%08X)", name.c_str(), static_cast<unsigned>(hr));
    return ok;
}

bool GetHref(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    return SetText(cx, args.rval(), page ? page->document.Url() : std::string());
}

// location.href = "x.html", location.assign("x.html"): a navigation of the page's
// browser, with the host asked first as for any other.
bool SetHref(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::string target = argc > 0 ? Utf8Of(cx, args[0]) : std::string();
    if (page && page->document.Browser())
        page->document.Browser()->NavigateLater(page->document.Resolve(target));
    args.rval().setUndefined();
    return true;
}

const JSPropertySpec kLocationProperties[] = {
    JS_PSGS("href", GetHref, SetHref, JSPROP_ENUMERATE),
    JS_PS_END,
};

const JSFunctionSpec kLocationFunctions[] = {
    JS_FN("assign", SetHref, 1, JSPROP_ENUMERATE),
    JS_FN("toString", GetHref, 0, 0),
    JS_FS_END,
};

bool DefineLocation(JSContext* cx, JS::HandleObject owner) {
    JS::RootedObject location(cx, JS_NewPlainObject(cx));
    return location && JS_DefineProperties(cx, location, kLocationProperties) &&
           JS_DefineFunctions(cx, location, kLocationFunctions) &&
           JS_DefineProperty(cx, owner, "location", location, JSPROP_ENUMERATE | JSPROP_READONLY);
}

const JSFunctionSpec kWindowFunctions[] = {
    JS_FN("alert", Alert, 1, JSPROP_ENUMERATE),
    JS_FN("confirm", Confirm, 1, JSPROP_ENUMERATE),
    JS_FN("prompt", Prompt, 2, JSPROP_ENUMERATE),
    JS_FN("setTimeout", SetTimeout, 2, JSPROP_ENUMERATE),
    JS_FN("clearTimeout", ClearTimeout, 1, JSPROP_ENUMERATE),
    JS_FS_END,
};

const JSPropertySpec kWindowProperties[] = {
    JS_PSG("external", GetExternal, JSPROP_ENUMERATE),
    JS_PS_END,
};

// The engine's JSON parser keeps a record of its own for every bracket still open,
// outside the page's heap and without looking at the time or the page's memory: text
// nested millions deep held a gigabyte before anything could stop it. What the nesting
// will take is counted against the page's memory before the text is parsed.
constexpr std::size_t kJsonBytesPerOpenBracket = 256;

template <class Char>
std::size_t JsonNesting(const Char* chars, std::size_t length) {
    std::size_t depth = 0, deepest = 0;
    bool inText = false;
    for (std::size_t i = 0; i < length; ++i) {
        const Char c = chars[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// JSON.parse: past the page's memory the script is stopped, as when its heap grows past it.
bool ParseJson(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    if (page && argc > 0) {
        JS::RootedString text(cx, JS::ToString(cx, args[0]));
        if (!text)
            return false;
        args[0].setString(text);
        JSLinearString* linear = JS_EnsureLinearString(cx, text);
        if (!linear)
            return false;
        std::size_t nesting = 0;
        {
            JS::AutoCheckCannotGC noCollection;
            const std::size_t length = JS::GetLinearStringLength(linear);
            nesting = JS::LinearStringHasLatin1Chars(linear)
                          ? JsonNesting(JS::GetLatin1LinearStringChars(noCollection, linear), length)
                          : JsonNesting(JS::GetTwoByteLinearStringChars(noCollection, linear), length);
        }
        if (nesting > Limits().memoryBytes / kJsonBytesPerOpenBracket ||
            PageMemory(cx, *page) + nesting * kJsonBytesPerOpenBracket > Limits().memoryBytes) {
            page->overMemory = true;
            page->stopped = true;
            return false;
        }
    }
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    JS::RootedValue parse(cx, JS::GetReservedSlot(global, scripting::kJsonParseSlot));
    return JS::Call(cx, args.thisv(), parse, JS::HandleValueArray::fromMarkedLocation(argc, args.array()),
                    args.rval());
}

// The engine's live counts of the page's memory, and JSON.parse through the check above.
bool DefineMemoryWatch(JSContext* cx, JS::HandleObject global) {
    JS::RootedObject counts(cx, js::gc::NewMemoryInfoObject(cx));
    JS::RootedValue zone(cx);
    if (!counts || !JS_GetProperty(cx, counts, "zone", &zone) || !zone.isObject())
        return false;
    JS::SetReservedSlot(global, scripting::kMemoryCountsSlot, zone);
    JS::RootedValue json(cx);
    if (!JS_GetProperty(cx, global, "JSON", &json) || !json.isObject())
        return false;
    JS::RootedObject jsonObject(cx, &json.toObject());
    JS::RootedValue parse(cx);
    if (!JS_GetProperty(cx, jsonObject, "parse", &parse))
        return false;
    JS::SetReservedSlot(global, scripting::kJsonParseSlot, parse);
    return JS_DefineFunction(cx, jsonObject, "parse", ParseJson, 2, 0) != nullptr;
}

bool DefineGlobals(JSContext* cx, JS::HandleObject global) {
    if (!JS::InitRealmStandardClasses(cx) || !DefineMemoryWatch(cx, global))
        return false;
    if (!JS_DefineFunctions(cx, global, kWindowFunctions) || !JS_DefineProperties(cx, global, kWindowProperties))
        return false;
    if (!JS_DefineProperty(cx, global, "window", global, JSPROP_ENUMERATE | JSPROP_READONLY) ||
        !scripting::DefineDocument(cx, global) || !DefineLocation(cx, global))
        return false;
    for (const std::string& name : RegisteredScriptFunctionNames()) {
        JSFunction* function = js::NewFunctionWithReserved(cx, CallRegistered, 0, 0, name.c_str());
        if (!function)
            return false;
        JS::RootedObject object(cx, JS_GetFunctionObject(function));
        JSString* text = JS_NewStringCopyN(cx, name.data(), name.size());
        if (!text)
            return false;
        js::SetFunctionNativeReserved(object, 0, JS::StringValue(text));
        if (!JS_DefineProperty(cx, global, name.c_str(), object, JSPROP_ENUMERATE))
            return false;
    }
    return true;
}

}  // namespace

void SetScriptLimits(const ScriptLimits& limits) {
    Limits() = limits;
    if (Runtime* runtime = Runtime::Get())
        runtime->ApplyMemoryLimit();
}

ScriptLimits CurrentScriptLimits() { return Limits(); }

namespace {

// The time a box waits for the user does not count against the running script.
class WatchPaused {
public:
    WatchPaused() : m_runtime(Runtime::Get()) {
        if (m_runtime)
            m_runtime->Disarm();
    }
    ~WatchPaused() {
        if (m_runtime && m_runtime->Current())
            m_runtime->Arm();
    }
    WatchPaused(const WatchPaused&) = delete;
    WatchPaused& operator=(const WatchPaused&) = delete;

private:
    Runtime* m_runtime;
};

}  // namespace

int PageScripts::Impl::ShowMessage(const std::string& text, UINT type) {
    BlankBrowser* browser = document.Browser();
    if (!browser)
        return 0;
    WatchPaused paused;
    int answer = 0;
    bool answered = false;
    IOleClientSite* site = nullptr;
    if (SUCCEEDED(browser->GetClientSite(&site)) && site) {
        IDocHostShowUI* showUi = nullptr;
        if (SUCCEEDED(site->QueryInterface(IID_IDocHostShowUI, reinterpret_cast<void**>(&showUi))) && showUi) {
            std::u16string wideText = text::Utf8ToUtf16(text);
            std::u16string wideCaption = text::Utf8ToUtf16(kScriptBoxCaption);
            LRESULT result = 0;
            HRESULT hr = showUi->ShowMessage(browser->Window(), wideText.data(), wideCaption.data(), type, nullptr,
                                             0, &result);
            // S_FALSE and E_NOTIMPL leave the box to the browser itself.
            if (hr == S_OK) {
                answer = static_cast<int>(result);
                answered = true;
            }
            showUi->Release();
        }
        site->Release();
    }
    if (!answered)
        answer = MessageBox(browser->Window(), text.c_str(), kScriptBoxCaption, type);
    return answer;
}

bool PageScripts::Impl::AskToStop() { return ShowMessage(kSlowScriptQuestion, MB_YESNO | MB_ICONWARNING) != IDNO; }

namespace {

constexpr int kPromptAnswer = 100;
constexpr int kBoxText = 101;
// The check box of the offer; a box closed while it is ticked ends with its id.
constexpr int kPreventMore = kPreventMoreMessagesId;

struct PromptState {
    std::string initial;
    std::string answer;
};

// A box of the page's that also offers to stop its scripts.
INT_PTR CALLBACK OfferBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, IsDlgButtonChecked(dialog, kPreventMore) == BST_CHECKED ? kPreventMore : LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        state = reinterpret_cast<PromptState*>(lParam);
        SetDlgItemText(dialog, kPromptAnswer, state->initial.c_str());
        SendDlgItemMessage(dialog, kPromptAnswer, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(dialog, kPromptAnswer));
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            if (LOWORD(wParam) == IDOK && state) {
                HWND edit = GetDlgItem(dialog, kPromptAnswer);
                std::string text(static_cast<std::size_t>(GetWindowTextLength(edit)) + 1, '\0');
                text.resize(static_cast<std::size_t>(GetWindowText(edit, text.data(), static_cast<int>(text.size()))));
                state->answer = text;
            }
            const bool prevent = GetDlgItem(dialog, kPreventMore) && IsDlgButtonChecked(dialog, kPreventMore) == BST_CHECKED;
            EndDialog(dialog, prevent ? kPreventMore : LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

int PageScripts::Impl::ShowBoxWithOffer(const std::string& text, UINT type, bool& stopPage) {
    stopPage = false;
    BlankBrowser* browser = document.Browser();
    if (!browser)
        return 0;
    WatchPaused paused;
    corvale::controls::RegisterStandardControls();
    const bool cancel = (type & 0xF) == MB_OKCANCEL;
    user::DialogTemplateBuilder box(kScriptBoxCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                    240, 84);
    box.Add("Static", text.c_str(), kBoxText, SS_LEFT | WS_VISIBLE, 7, 7, 226, 34);
    box.Add("Button", kPreventMoreMessages, kPreventMore, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 7, 45, 226, 12);
    box.Add("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, cancel ? 129 : 183, 63, 50, 14);
    if (cancel)
        box.Add("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 183, 63, 50, 14);
    const INT_PTR pressed = DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(box.Bytes().data()),
                                                   browser->Window(), OfferBoxProc, 0);
    stopPage = pressed == kPreventMore;
    return pressed == IDOK || (pressed == IDCANCEL && !cancel) ? IDOK : static_cast<int>(pressed);
}

void PageScripts::Impl::Halt() {
    halted = true;
    for (auto& [id, what] : timeouts) {
        KillTimer(nullptr, id);
        TimeoutPages().erase(id);
    }
    timeouts.clear();
}

bool PageScripts::Impl::Prompt(const std::string& question, const std::string& initial, std::string& answer,
                               bool offer, bool& stopPage) {
    stopPage = false;
    BlankBrowser* browser = document.Browser();
    if (!browser)
        return false;
    WatchPaused paused;
    corvale::controls::RegisterStandardControls();
    const short below = offer ? 16 : 0;
    user::DialogTemplateBuilder box(kScriptBoxCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER,
                                    240, static_cast<short>(84 + below));
    box.Add("Static", question.c_str(), 0xFFFF, SS_LEFT | WS_VISIBLE, 7, 7, 226, 34);
    box.Add("Edit", "", kPromptAnswer, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 7, 44, 226, 14);
    if (offer)
        box.Add("Button", kPreventMoreMessages, kPreventMore, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 7, 62, 226,
                12);
    box.Add("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 129, static_cast<short>(63 + below), 50,
            14);
    box.Add("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 183, static_cast<short>(63 + below),
            50, 14);
    PromptState state{initial, {}};
    INT_PTR pressed = DialogBoxIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(box.Bytes().data()),
                                             browser->Window(), PromptProc, reinterpret_cast<LPARAM>(&state));
    stopPage = pressed == kPreventMore;
    if (pressed != IDOK)
        return false;
    answer = state.answer;
    return true;
}

namespace {

// A new page's global object with the window's members; null when the engine's heap
// cannot hold it.
JSObject* MakeGlobal(JSContext* cx) {
    JS::RealmOptions options;
    JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    if (!global)
        return nullptr;
    JSAutoRealm realm(cx, global);
    if (!DefineGlobals(cx, global)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    return global;
}

}  // namespace

PageScripts::PageScripts(HtmlDocument& document) : m_impl(std::make_unique<Impl>(document)) {
    Runtime* runtime = Runtime::Get();
    if (!runtime)
        return;
    JSContext* cx = runtime->Context();
    JS::RootedObject global(cx, MakeGlobal(cx));
    // What the pages before this one left is collected only when the heap is short:
    // collect it and try once more.
    if (!global) {
        JS_ClearPendingException(cx);
        JS_GC(cx);
        global = MakeGlobal(cx);
    }
    if (global)
        m_impl->global.init(cx, global);
}

PageScripts::~PageScripts() {
    for (auto& [id, what] : m_impl->timeouts) {
        KillTimer(nullptr, id);
        TimeoutPages().erase(id);
    }
    m_impl->timeouts.clear();
    m_impl->wrappers.clear();
    if (m_impl->external) {
        JSObject* external = m_impl->external->get();
        if (auto* dispatch = JS::GetMaybePtrFromReservedSlot<IDispatch>(external, 0))
            dispatch->Release();
        JS::SetReservedSlot(external, 0, JS::PrivateValue(nullptr));
        m_impl->external.reset();
    }
    if (m_impl->global.initialized())
        m_impl->global.reset();
}

bool PageScripts::Ready() const {
    return !m_impl->halted && m_impl->global.initialized() && m_impl->global.get();
}

const std::vector<ScriptError>& PageScripts::Errors() const { return m_impl->errors; }

void PageScripts::Fail(const std::string& message) {
    TRACE("script error: %s\n", message.c_str());
    m_impl->errors.push_back({message, 0});
}

void PageScripts::Run(const std::string& text, unsigned firstLine, const std::string& source) {
    Runtime* runtime = Runtime::Get();
    if (!runtime || !Ready())
        return;
    JSContext* cx = runtime->Context();
    DocumentHold hold(m_impl->document);
    RunScope scope(*runtime, *m_impl);
    JS::CompileOptions options(cx);
    options.setFileAndLine(source.empty() ? m_impl->document.Url().c_str() : source.c_str(), firstLine);
    JS::SourceText<mozilla::Utf8Unit> code;
    JS::RootedValue result(cx);
    if (code.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed) &&
        JS::Evaluate(cx, options, code, &result))
        return;
    ScriptError error = TakeError(cx, *m_impl);
    TRACE("script error, line %u: %s\n", error.line, error.message.c_str());
    m_impl->errors.push_back(std::move(error));
}

bool PageScripts::RunHandler(Node* node, const std::string& name, const std::string& code, EventObject* event) {
    Runtime* runtime = Runtime::Get();
    if (!runtime || !Ready())
        return true;
    JSContext* cx = runtime->Context();
    DocumentHold hold(m_impl->document);
    RunScope scope(*runtime, *m_impl);
    JS::RootedValue element(cx);
    JS::RootedValue returned(cx);
    JS::RootedObjectVector scopeChain(cx);
    JS::CompileOptions options(cx);
    options.setFileAndLine(m_impl->document.Url().c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    static const char* const kArguments[] = {"event"};
    bool ran = false;
    JS::RootedValueArray<1> arguments(cx);
    // The event is the handler's argument and, while it runs, the window's `event`.
    if (!scripting::WrapEvent(cx, event, arguments[0]) ||
        !JS_SetProperty(cx, m_impl->global, "event", arguments[0]))
        JS_ClearPendingException(cx);
    if (scripting::WrapNode(cx, node, &element) && scopeChain.append(&element.toObject()) &&
        source.init(cx, code.data(), code.size(), JS::SourceOwnership::Borrowed)) {
        JS::RootedFunction handler(cx, JS::CompileFunction(cx, scopeChain, options, name.c_str(), 1, kArguments,
                                                           source));
        JS::RootedValue function(cx, handler ? JS::ObjectValue(*JS_GetFunctionObject(handler)) : JS::UndefinedValue());
        ran = handler && JS::Call(cx, element, function, arguments, &returned);
    }
    scripting::ForgetEvent(arguments[0]);
    if (ran && !JS_SetProperty(cx, m_impl->global, "event", JS::UndefinedHandleValue))
        JS_ClearPendingException(cx);
    if (!ran) {
        ScriptError error = TakeError(cx, *m_impl);
        TRACE("script error in %s, line %u: %s\n", name.c_str(), error.line, error.message.c_str());
        m_impl->errors.push_back(std::move(error));
        return true;
    }
    return !(returned.isBoolean() && !returned.toBoolean());
}

void PageScripts::Loaded() {
    Runtime* runtime = Runtime::Get();
    Node* body = m_impl->document.Body();
    if (!runtime || !Ready())
        return;
    if (const std::string* code = body ? body->Attribute("onload") : nullptr) {
        RunHandler(body, "onload", *code);
        return;
    }
    // A script may have set window.onload instead.
    JSContext* cx = runtime->Context();
    DocumentHold hold(m_impl->document);
    RunScope scope(*runtime, *m_impl);
    JS::RootedValue handler(cx);
    if (!JS_GetProperty(cx, m_impl->global, "onload", &handler)) {
        JS_ClearPendingException(cx);
        return;
    }
    if (!handler.isObject() || !JS::IsCallable(&handler.toObject()))
        return;
    JS::RootedValue returned(cx);
    JS::RootedValue window(cx, JS::ObjectValue(*m_impl->global));
    if (JS::Call(cx, window, handler, JS::HandleValueArray::empty(), &returned))
        return;
    ScriptError error = TakeError(cx, *m_impl);
    TRACE("script error in onload, line %u: %s\n", error.line, error.message.c_str());
    m_impl->errors.push_back(std::move(error));
}

bool PageScripts::HasFunction(const std::string& name) {
    Runtime* runtime = Runtime::Get();
    if (!runtime || !Ready())
        return false;
    JSContext* cx = runtime->Context();
    JSAutoRealm realm(cx, m_impl->global);
    JS::RootedValue value(cx);
    bool found = false;
    // Only the page's own properties: no getter of the page runs for a lookup.
    if (!JS_HasOwnProperty(cx, m_impl->global, name.c_str(), &found) || !found) {
        JS_ClearPendingException(cx);
        return false;
    }
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    if (!JS_GetOwnPropertyDescriptor(cx, m_impl->global, name.c_str(), &descriptor) || descriptor.isNothing() ||
        !descriptor->isDataDescriptor()) {
        JS_ClearPendingException(cx);
        return false;
    }
    value = descriptor->value();
    return value.isObject() && JS::IsCallable(&value.toObject());
}

HRESULT PageScripts::Call(const std::string& name, const std::vector<VARIANT>& arguments, VARIANT* result,
                          EXCEPINFO* exception) {
    Runtime* runtime = Runtime::Get();
    if (!runtime || !Ready())
        return DISP_E_MEMBERNOTFOUND;
    JSContext* cx = runtime->Context();
    DocumentHold hold(m_impl->document);
    RunScope scope(*runtime, *m_impl);
    JS::RootedValueVector values(cx);
    for (const VARIANT& argument : arguments) {
        JS::RootedValue value(cx);
        if (!ToValue(cx, argument, &value) || !values.append(value)) {
            JS_ClearPendingException(cx);
            return E_OUTOFMEMORY;
        }
    }
    JS::RootedValue returned(cx);
    if (JS_CallFunctionName(cx, m_impl->global, name.c_str(), JS::HandleValueArray(values), &returned)) {
        if (result)
            ToVariant(cx, returned, result);
        return S_OK;
    }
    ScriptError error = TakeError(cx, *m_impl);
    if (exception) {
        *exception = EXCEPINFO{};
        exception->scode = E_FAIL;
        exception->bstrSource = BstrOfText("script");
        exception->bstrDescription = BstrOfText(error.message);
    }
    m_impl->errors.push_back(std::move(error));
    return DISP_E_EXCEPTION;
}

}  // namespace corvale::web
