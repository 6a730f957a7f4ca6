// File-upload fields of the page. A page lets no script write their path, so a path is
// pasted in as a user would: window forward, field focused, path on the clipboard.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"
#include "foundation/text_files.h"
#include "platform/com/command_target.h"

namespace {

using FileInputAction = std::function<bool(IHTMLInputFileElement*)>;

bool WithFileInput(IHTMLInputFileElement* input, const FileInputAction& action) {
    return WithFamilyElement<IHTMLInputFileElement>(input, action);
}

// The main window forward, the control and then the field focused; false when the
// field cannot take the focus.
bool FocusLikeAUser(CHtmlCtrl& ctrl, IHTMLInputFileElement* input) {
    IHTMLElement2* element = QueryAs<IHTMLElement2>(input, IID_IHTMLElement2);
    if (!element)
        return false;
    if (CWnd* main = AfxGetMainWnd())
        main->SetForegroundWindow();
    ctrl.SetFocus();
    element->focus();
    element->Release();
    return true;
}

// Runs the page's Paste command on the focused field of the document.
void PasteIntoPage(CHtmlCtrl& ctrl, IWebBrowser2* frame) {
    IHTMLDocument2* document = GetDomDocument(ctrl, frame);
    IOleCommandTarget* commands = QueryAs<IOleCommandTarget>(document, IID_IOleCommandTarget);
    if (document)
        document->Release();
    if (!commands)
        return;
    commands->Exec(&CGID_MSHTML, IDM_PASTE, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
    commands->Release();
}

FileInputAction Fill(CHtmlCtrl& ctrl, IWebBrowser2* frame, const CString& path) {
    return [&ctrl, frame, path](IHTMLInputFileElement* input) {
        if (!FocusLikeAUser(ctrl, input))
            return false;
        // Without the path on the clipboard a paste would put in whatever it held before.
        if (!CopyTextToClipboard(path))
            return false;
        PasteIntoPage(ctrl, frame);
        return true;
    };
}

FileInputAction ReadText(HRESULT (STDMETHODCALLTYPE IHTMLInputFileElement::*getter)(BSTR*), CString& out) {
    return [getter, &out](IHTMLInputFileElement* input) { return ReadPageText(input, getter, out); };
}

}  // namespace

IHTMLInputFileElement* CHtmlCtrl::LookupFileInputByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputFileElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLInputFileElement, nNumber));
}
IHTMLInputFileElement* CHtmlCtrl::LookupFileInputByName(const CString& sName, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputFileElement*>(
        FindFamilyElementByName(*this, pFrame, IID_IHTMLInputFileElement, sName));
}

bool CHtmlCtrl::SetFileInputValueByName(const CString& sName, const CString& sPath, IWebBrowser2* pFrame) {
    return WithFileInput(LookupFileInputByName(sName, pFrame), Fill(*this, pFrame, sPath));
}
bool CHtmlCtrl::SetFileInputValueByNumber(int nNumber, const CString& sPath, IWebBrowser2* pFrame) {
    return WithFileInput(LookupFileInputByNumber(nNumber, pFrame), Fill(*this, pFrame, sPath));
}
bool CHtmlCtrl::GetFileInputValueByName(const CString& sName, CString& sPath, IWebBrowser2* pFrame) {
    return WithFileInput(LookupFileInputByName(sName, pFrame), ReadText(&IHTMLInputFileElement::get_value, sPath));
}
bool CHtmlCtrl::GetFileInputValueByNumber(int nNumber, CString& sPath, IWebBrowser2* pFrame) {
    return WithFileInput(LookupFileInputByNumber(nNumber, pFrame), ReadText(&IHTMLInputFileElement::get_value, sPath));
}
bool CHtmlCtrl::GetFileInputNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    return WithFileInput(LookupFileInputByNumber(nNumber, pFrame), ReadText(&IHTMLInputFileElement::get_name, sName));
}
bool CHtmlCtrl::GetFileInputNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    // A missing name gives -1 and false rather than a match on the last field.
    return NumberOfNamed(*this, pFrame, IID_IHTMLInputFileElement, &IHTMLInputFileElement::get_name, sName, nNumber);
}
bool CHtmlCtrl::SetFocusFileInputByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFileInput(LookupFileInputByName(sName, pFrame),
                         [this](IHTMLInputFileElement* input) { return FocusLikeAUser(*this, input); });
}
bool CHtmlCtrl::SetFocusFileInputByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFileInput(LookupFileInputByNumber(nNumber, pFrame),
                         [this](IHTMLInputFileElement* input) { return FocusLikeAUser(*this, input); });
}
