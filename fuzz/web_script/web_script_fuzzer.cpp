// A page's scripts are anyone's code: loading a page with any script text and calling
// its functions must neither crash nor hang. The limits are set low so that a runaway
// or hoarding script ends quickly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com/api.h"
#include "platform/core/codepage.h"
#include "platform/web/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/page_scripts.h"

using namespace corvale::web;

namespace {

// Calls the page's function of that name with two text arguments, as a host does.
void CallScript(IDispatch* script, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, 0x800, &id)))
        return;
    VARIANT arguments[2];
    for (VARIANT& argument : arguments) {
        VariantInit(&argument);
        argument.vt = VT_BSTR;
        argument.bstrVal = BstrOfText("1");
    }
    DISPPARAMS params{arguments, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, nullptr);
    VariantClear(&result);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
}

}  // namespace

// The engine lives across inputs and keeps its own allocations referenced from the
// heap it maps itself, which the leak checker does not scan: only its allocations are
// left out of the leak reports (everything is freed when the engine shuts down).
extern "C" const char* __lsan_default_suppressions() { return "leak:libmozjs-102.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = [] {
        SetScriptLimits({100, 8u << 20});
        return true;
    }();
    (void)limited;
    std::string page(reinterpret_cast<const char*>(data), size);
    // The bytes as a page of their own, and as the text of one script.
    for (const std::string& markup : {page, "<script>" + page + "</script>"}) {
        auto* document = new HtmlDocument(nullptr, "http://example.test/page.html", ParseDocument(markup));
        document->RunScripts();
        IDispatch* script = nullptr;
        if (SUCCEEDED(document->get_Script(&script)) && script) {
            CallScript(script, u"f");
            CallScript(script, u"g");
            script->Release();
        }
        document->Release();
    }
    return 0;
}
