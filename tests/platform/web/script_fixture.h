// A page whose scripts run, with a host that answers the script's boxes as the test
// says, and the calls a host makes into the page's functions.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/time_api.h"
#include "platform/web/html_document.h"
#include "platform/web/page_scripts.h"
#include "tests/platform/web/page_fixture.h"

namespace corvale::web::testing {

// The host's site: the download control as an ambient property, and the script's
// boxes, answered as the test says.
class ScriptHostSite : public AmbientSite, public IDocHostShowUI, public IDocHostUIHandler {
public:
    struct Box {
        std::string text, caption;
        DWORD type;
    };
    std::vector<Box> boxes;
    LRESULT answer = IDOK;
    LRESULT slowAnswer = IDYES;
    // Called as the slow-script question is asked, before it is answered.
    std::function<void()> onSlowQuestion;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IDocHostShowUI)) {
            *object = static_cast<IDocHostShowUI*>(this);
            return S_OK;
        }
        if (IsEqualIID(riid, IID_IDocHostUIHandler)) {
            *object = static_cast<IDocHostUIHandler*>(this);
            return S_OK;
        }
        return AmbientSite::QueryInterface(riid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP ShowMessage(HWND, LPOLESTR message, LPOLESTR caption, DWORD type, LPOLESTR, DWORD,
                             LRESULT* result) override {
        std::string said = corvale::text::Utf16ToUtf8(message);
        boxes.push_back({said, corvale::text::Utf16ToUtf8(caption), type});
        if (said == kSlowScriptQuestion && onSlowQuestion)
            onSlowQuestion();
        *result = said == kSlowScriptQuestion ? slowAnswer : answer;
        return S_OK;
    }
    STDMETHODIMP ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) override { return E_NOTIMPL; }

    // The host's object for the page's `external`; none unless the test gives one.
    IDispatch* external = nullptr;
    STDMETHODIMP GetExternal(IDispatch** given) override {
        *given = external;
        if (!external)
            return E_NOTIMPL;
        external->AddRef();
        return S_OK;
    }
    STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return E_NOTIMPL; }
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO*) override { return E_NOTIMPL; }
    STDMETHODIMP ShowUI(DWORD, IUnknown*, IUnknown*, IUnknown*, IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP HideUI() override { return E_NOTIMPL; }
    STDMETHODIMP UpdateUI() override { return E_NOTIMPL; }
    STDMETHODIMP EnableModeless(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP ResizeBorder(LPCRECT, IUnknown*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetDropTarget(IDropTarget*, IDropTarget**) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateUrl(DWORD, OLECHAR*, OLECHAR**) override { return E_NOTIMPL; }
    STDMETHODIMP FilterDataObject(IDataObject*, IDataObject**) override { return E_NOTIMPL; }
};

class ScriptsTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        m_browser->SetClientSite(&m_site);
    }
    void TearDown() override {
        SetScriptLimits(ScriptLimits{});
        m_document.Reset();
        m_browser->SetClientSite(nullptr);
        PageTest::TearDown();
    }

    // Calls the page's function as a host does: looked up by name, text arguments
    // given last first. A failed lookup or call gives a boolean false.
    VARIANT CallScript(const std::string& name, const std::vector<std::string>& arguments) {
        VARIANT result;
        VariantInit(&result);
        result.vt = VT_BOOL;
        result.boolVal = VARIANT_FALSE;
        Ptr<IDispatch> script;
        if (!m_document || FAILED(m_document->get_Script(script.Out())) || !script)
            return result;
        std::u16string wide = corvale::text::Utf8ToUtf16(name);
        LPOLESTR names[] = {wide.data()};
        DISPID id = 0;
        if (FAILED(script->GetIDsOfNames(IID_NULL, names, 1, 0x800, &id)))
            return result;
        std::vector<VARIANT> values(arguments.size());
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            VARIANT& value = values[arguments.size() - 1 - i];
            VariantInit(&value);
            value.vt = VT_BSTR;
            value.bstrVal = BstrOfText(arguments[i]);
        }
        DISPPARAMS params{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
        VARIANT returned;
        VariantInit(&returned);
        EXCEPINFO exception{};
        if (SUCCEEDED(script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &returned, &exception, nullptr)))
            result = returned;
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        for (VARIANT& value : values)
            VariantClear(&value);
        return result;
    }
    LONG CallNumber(const std::string& name, const std::vector<std::string>& arguments = {}) {
        VARIANT result = CallScript(name, arguments);
        LONG number = result.vt == VT_I4 ? result.lVal : -1;
        VariantClear(&result);
        return number;
    }
    std::string CallText(const std::string& name, const std::vector<std::string>& arguments = {}) {
        VARIANT result = CallScript(name, arguments);
        std::string text = result.vt == VT_BSTR ? TextOfBstr(result.bstrVal) : "(not text)";
        VariantClear(&result);
        return text;
    }
    // What a script expression on the page gives, as text.
    std::string Eval(const std::string& code) { return CallText("eval", {"String(" + code + ")"}); }
    // Pumps the thread's messages until the condition holds or about five seconds pass.
    template <class Condition>
    bool PumpUntil(Condition condition) {
        DWORD end = GetTickCount() + 5000;
        // A timer of its own wakes the wait when nothing else comes, so the bound holds.
        const UINT_PTR waking = SetTimer(nullptr, 0, 50, nullptr);
        MSG message;
        bool held = true;
        while (!condition()) {
            if (static_cast<LONG>(GetTickCount() - end) > 0) {
                held = false;
                break;
            }
            if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&message);
            else
                WaitMessage();
        }
        KillTimer(nullptr, waking);
        return held;
    }
    const std::vector<ScriptError>& Errors() {
        static const std::vector<ScriptError> none;
        auto* document = static_cast<HtmlDocument*>(m_document.Get());
        return document && document->Scripts() ? document->Scripts()->Errors() : none;
    }

    ScriptHostSite m_site;
};

}  // namespace corvale::web::testing
