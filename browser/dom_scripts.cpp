// Script elements of the page, walked in the document's own scripts collection (not
// `all`) and found by number, by their source address, or by name or id.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

namespace {

using ScriptAction = std::function<bool(IHTMLScriptElement*)>;
using TextGetter = HRESULT (STDMETHODCALLTYPE IHTMLScriptElement::*)(BSTR*);
using TextSetter = HRESULT (STDMETHODCALLTYPE IHTMLScriptElement::*)(BSTR);

// Visits the scripts with their number until the visitor returns false; false when the
// page cannot be walked.
bool WalkScripts(CHtmlCtrl& ctrl, IWebBrowser2* frame,
                 const std::function<bool(IHTMLScriptElement* script, int number)>& visit) {
    IHTMLDocument2* document = GetDomDocument(ctrl, frame);
    if (!document)
        return false;
    IHTMLElementCollection* scripts = nullptr;
    // Only the scripts collection is used here, not `all`.
    if (FAILED(document->get_scripts(&scripts)))
        scripts = nullptr;
    document->Release();
    if (!scripts)
        return false;
    LONG length = 0;
    // If get_length fails, length stays 0, so nothing is visited but the call still returns true.
    scripts->get_length(&length);
    int number = 0;
    bool more = true;
    for (LONG i = 0; i < length && more; ++i) {
        IDispatch* item = GetCollectionItem(scripts, static_cast<int>(i), false);
        // Items that do not answer for IHTMLScriptElement are skipped and not numbered, so the
        // numbers stay consecutive.
        auto* script = static_cast<IHTMLScriptElement*>(item ? QueryFamilyInterface(item, IID_IHTMLScriptElement, true)
                                                             : nullptr);
        if (!script)
            continue;
        // The visitor only borrows the script, which is released right after the visit.
        more = visit(script, number++);
        script->Release();
    }
    scripts->Release();
    return true;
}

// The first script the test accepts (the caller's reference), and its number, or null
// with the number of scripts less one.
IHTMLScriptElement* FindScript(CHtmlCtrl& ctrl, IWebBrowser2* frame,
                               const std::function<bool(IHTMLScriptElement*, int)>& accept, int* number = nullptr) {
    IHTMLScriptElement* found = nullptr;
    // Starts at -1, so a page with no scripts reports -1. Each visited script overwrites it: with
    // three scripts and none accepted, it ends at 2.
    int counter = -1;
    WalkScripts(ctrl, frame, [&](IHTMLScriptElement* script, int n) {
        counter = n;
        if (!accept(script, n))
            return true;
        // AddRef is needed because WalkScripts releases the script after the visit; returning
        // false stops the walk.
        script->AddRef();
        found = script;
        return false;
    });
    if (number)
        *number = counter;
    return found;
}

std::function<bool(IHTMLScriptElement*, int)> SourceIs(const CString& wanted) {
    return [wanted](IHTMLScriptElement* script, int) {
        CString src;
        // A failed src read rejects the script; otherwise the source must equal the wanted text
        // exactly, case included.
        return ReadPageText(script, &IHTMLScriptElement::get_src, src) && src == wanted;
    };
}

bool WithScript(IHTMLScriptElement* script, const ScriptAction& action) {
    return WithFamilyElement<IHTMLScriptElement>(script, action);
}
ScriptAction ReadText(TextGetter getter, CString& out) {
    // out is captured by reference, so the action must run while the caller's string still exists;
    // every member function here runs it at once.
    return [getter, &out](IHTMLScriptElement* script) { return ReadPageText(script, getter, out); };
}
ScriptAction WriteText(TextSetter setter, const CString& text) {
    // The text is copied into the action, so the caller's string need not outlive it.
    return [setter, text](IHTMLScriptElement* script) { return WritePageText(script, setter, text); };
}
ScriptAction ReadDefer(bool& out) {
    // Like ReadText, this writes through a reference that the action must not outlive.
    return [&out](IHTMLScriptElement* script) { return ReadPageFlag(script, &IHTMLScriptElement::get_defer, out); };
}
ScriptAction WriteDefer(bool defer) {
    return [defer](IHTMLScriptElement* script) {
        // The bool is mapped to VARIANT_TRUE or VARIANT_FALSE.
        return SUCCEEDED(script->put_defer(defer ? VARIANT_TRUE : VARIANT_FALSE));
    };
}

}  // namespace

IHTMLScriptElement* CHtmlCtrl::LookupScriptByNumber(int nNumber, IWebBrowser2* pFrame) {
    // The number is a position among script elements only. A negative number matches nothing, but
    // the walk still runs through every script.
    return FindScript(*this, pFrame, [nNumber](IHTMLScriptElement*, int n) { return n == nNumber; });
}
IHTMLScriptElement* CHtmlCtrl::LookupScriptBySrc(const CString& sSrc, IWebBrowser2* pFrame) {
    // The first script whose src equals the text exactly is returned, with a reference the caller
    // owns.
    return FindScript(*this, pFrame, SourceIs(sSrc));
}

bool CHtmlCtrl::GetScriptSrcByNumber(int nNumber, CString& sSrc, IWebBrowser2* pFrame) {
    // Each getter follows one pattern: a lookup that yields a caller-owned script or null, handed
    // to WithScript together with a reading action.
    return WithScript(LookupScriptByNumber(nNumber, pFrame), ReadText(&IHTMLScriptElement::get_src, sSrc));
}
bool CHtmlCtrl::GetScriptHtmlForByNumber(int nNumber, CString& sHtmlFor, IWebBrowser2* pFrame) {
    // Reads the htmlFor property of the numbered script.
    return WithScript(LookupScriptByNumber(nNumber, pFrame), ReadText(&IHTMLScriptElement::get_htmlFor, sHtmlFor));
}
bool CHtmlCtrl::GetScriptHtmlForBySrc(const CString& sSrc, CString& sHtmlFor, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), ReadText(&IHTMLScriptElement::get_htmlFor, sHtmlFor));
}
bool CHtmlCtrl::GetScriptEventByNumber(int nNumber, CString& sEvent, IWebBrowser2* pFrame) {
    // Reads the event property; the by-source form below finds the script by src instead.
    return WithScript(LookupScriptByNumber(nNumber, pFrame), ReadText(&IHTMLScriptElement::get_event, sEvent));
}
bool CHtmlCtrl::GetScriptEventBySrc(const CString& sSrc, CString& sEvent, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), ReadText(&IHTMLScriptElement::get_event, sEvent));
}
bool CHtmlCtrl::GetScriptTextByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByNumber(nNumber, pFrame), ReadText(&IHTMLScriptElement::get_text, sText));
}
bool CHtmlCtrl::GetScriptTextBySrc(const CString& sSrc, CString& sText, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), ReadText(&IHTMLScriptElement::get_text, sText));
}
bool CHtmlCtrl::GetScriptTypeByNumber(int nNumber, CString& sType, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByNumber(nNumber, pFrame), ReadText(&IHTMLScriptElement::get_type, sType));
}
bool CHtmlCtrl::GetScriptTypeBySrc(const CString& sSrc, CString& sType, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), ReadText(&IHTMLScriptElement::get_type, sType));
}
bool CHtmlCtrl::GetScriptReadyStateByNumber(int nNumber, CString& sState, IWebBrowser2* pFrame) {
    // readyState is read through the same text getter as the other properties.
    return WithScript(LookupScriptByNumber(nNumber, pFrame), ReadText(&IHTMLScriptElement::get_readyState, sState));
}
bool CHtmlCtrl::GetScriptReadyStateBySrc(const CString& sSrc, CString& sState, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), ReadText(&IHTMLScriptElement::get_readyState, sState));
}
bool CHtmlCtrl::GetScriptDeferByNumber(int nNumber, bool& bDefer, IWebBrowser2* pFrame) {
    // The defer flag goes through ReadPageFlag rather than the text getter.
    return WithScript(LookupScriptByNumber(nNumber, pFrame), ReadDefer(bDefer));
}
bool CHtmlCtrl::GetScriptDeferBySrc(const CString& sSrc, bool& bDefer, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), ReadDefer(bDefer));
}
bool CHtmlCtrl::SetScriptSrcByNumber(int nNumber, const CString& sSrc, IWebBrowser2* pFrame) {
    // The setters mirror the getters, passing a put_ member pointer and a copy of the text to
    // WriteText.
    return WithScript(LookupScriptByNumber(nNumber, pFrame), WriteText(&IHTMLScriptElement::put_src, sSrc));
}
bool CHtmlCtrl::SetScriptHtmlForByNumber(int nNumber, const CString& sHtmlFor, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByNumber(nNumber, pFrame), WriteText(&IHTMLScriptElement::put_htmlFor, sHtmlFor));
}
bool CHtmlCtrl::SetScriptHtmlForBySrc(const CString& sSrc, const CString& sHtmlFor, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), WriteText(&IHTMLScriptElement::put_htmlFor, sHtmlFor));
}
bool CHtmlCtrl::SetScriptEventByNumber(int nNumber, const CString& sEvent, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByNumber(nNumber, pFrame), WriteText(&IHTMLScriptElement::put_event, sEvent));
}
bool CHtmlCtrl::SetScriptEventBySrc(const CString& sSrc, const CString& sEvent, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), WriteText(&IHTMLScriptElement::put_event, sEvent));
}
bool CHtmlCtrl::SetScriptTextByNumber(int nNumber, const CString& sText, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByNumber(nNumber, pFrame), WriteText(&IHTMLScriptElement::put_text, sText));
}
bool CHtmlCtrl::SetScriptTextBySrc(const CString& sSrc, const CString& sText, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), WriteText(&IHTMLScriptElement::put_text, sText));
}
bool CHtmlCtrl::SetScriptTypeByNumber(int nNumber, const CString& sType, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByNumber(nNumber, pFrame), WriteText(&IHTMLScriptElement::put_type, sType));
}
bool CHtmlCtrl::SetScriptTypeBySrc(const CString& sSrc, const CString& sType, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), WriteText(&IHTMLScriptElement::put_type, sType));
}
bool CHtmlCtrl::SetScriptDeferByNumber(int nNumber, bool bDefer, IWebBrowser2* pFrame) {
    // Writes the defer flag as a VARIANT_BOOL through WriteDefer.
    return WithScript(LookupScriptByNumber(nNumber, pFrame), WriteDefer(bDefer));
}
bool CHtmlCtrl::SetScriptDeferBySrc(const CString& sSrc, bool bDefer, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptBySrc(sSrc, pFrame), WriteDefer(bDefer));
}
bool CHtmlCtrl::GetScriptNumberBySrc(const CString& sSrc, int& nNumber, IWebBrowser2* pFrame) {
    // A missing source gives -1 and false rather than the number of the last script.
    int number = -1;
    IHTMLScriptElement* found = FindScript(*this, pFrame, SourceIs(sSrc), &number);
    // FindScript leaves number at the last script it visited when none matches, for example 4 with
    // five scripts, so it is reset to -1 here.
    nNumber = found ? number : -1;
    // Only the number is needed, so the found reference is released.
    if (found)
        found->Release();
    return found != nullptr;
}

IHTMLScriptElement* CHtmlCtrl::LookupScriptByName(const CString& sName, IWebBrowser2* pFrame) {
    // Matches by name or id, searching `all` first and then `scripts`; only elements answering for
    // IHTMLScriptElement can match.
    return static_cast<IHTMLScriptElement*>(FindFamilyElementByName(*this, pFrame, IID_IHTMLScriptElement, sName));
}
bool CHtmlCtrl::GetScriptHtmlForByName(const CString& sName, CString& sHtmlFor, IWebBrowser2* pFrame) {
    // The by-name forms reuse the same actions as the by-number and by-source forms.
    return WithScript(LookupScriptByName(sName, pFrame), ReadText(&IHTMLScriptElement::get_htmlFor, sHtmlFor));
}
bool CHtmlCtrl::GetScriptEventByName(const CString& sName, CString& sEvent, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), ReadText(&IHTMLScriptElement::get_event, sEvent));
}
bool CHtmlCtrl::GetScriptTextByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), ReadText(&IHTMLScriptElement::get_text, sText));
}
bool CHtmlCtrl::GetScriptTypeByName(const CString& sName, CString& sType, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), ReadText(&IHTMLScriptElement::get_type, sType));
}
bool CHtmlCtrl::GetScriptReadyStateByName(const CString& sName, CString& sState, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), ReadText(&IHTMLScriptElement::get_readyState, sState));
}
bool CHtmlCtrl::GetScriptDeferByName(const CString& sName, bool& bDefer, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), ReadDefer(bDefer));
}
bool CHtmlCtrl::SetScriptHtmlForByName(const CString& sName, const CString& sHtmlFor, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), WriteText(&IHTMLScriptElement::put_htmlFor, sHtmlFor));
}
bool CHtmlCtrl::SetScriptEventByName(const CString& sName, const CString& sEvent, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), WriteText(&IHTMLScriptElement::put_event, sEvent));
}
bool CHtmlCtrl::SetScriptTextByName(const CString& sName, const CString& sText, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), WriteText(&IHTMLScriptElement::put_text, sText));
}
bool CHtmlCtrl::SetScriptTypeByName(const CString& sName, const CString& sType, IWebBrowser2* pFrame) {
    return WithScript(LookupScriptByName(sName, pFrame), WriteText(&IHTMLScriptElement::put_type, sType));
}
bool CHtmlCtrl::SetScriptDeferByName(const CString& sName, bool bDefer, IWebBrowser2* pFrame) {
    // Writes defer on the first script found by that name or id.
    return WithScript(LookupScriptByName(sName, pFrame), WriteDefer(bDefer));
}
