// Operations on the shown page as a whole: scroll size, selection, the "Elements
// List" page, script calls, body markup, cookies, saving and the browser's version.
#include "browser/page_operations.h"

#include "browser/dom_lookup.h"
#include "browser/html_ctrl.h"
#include "framework/app/based_app.h"
#include "platform/com/persist_file.h"
//
#include "browser/browser_environment.h"

namespace {

// Translates only when the running application is a CBasedApp; otherwise the key text itself is
// returned as the label.
CString T(const char* key) {
    if (auto* app = dynamic_cast<CBasedApp*>(AfxGetApp()))
        return app->TranslateUiText(key);
    return key;
}

// Each row pairs a version string with a display name. BrowserVersionName compares the first
// column by exact text.
const char* const kVersionNames[][2] = {
    {"4.40.308", "Internet Explorer 1.0 (Plus!)"},
    {"4.40.520", "Internet Explorer 2.0"},
    {"4.70.1155", "Internet Explorer 3.0"},
    {"4.70.1158", "Internet Explorer 3.0 (OSR2)"},
    {"4.70.1215", "Internet Explorer 3.01"},
    {"4.70.1300", "Internet Explorer 3.02 and 3.02a"},
    {"4.71.544", "Internet Explorer 4.0 Platform Preview 1.0 (PP1)"},
    {"4.71.1008.3", "Internet Explorer 4.0 Platform Preview 2.0 (PP2)"},
    {"4.71.1712.6", "Internet Explorer 4.0"},
    {"4.72.2106.8", "Internet Explorer 4.01"},
    {"4.72.3110.8", "Internet Explorer 4.01 Service Pack 1 (SP1)"},
    {"4.72.3612.1713", "Internet Explorer 4.01 Service Pack 2 (SP2)"},
    {"5.00.0518.10", "Internet Explorer 5 Developer Preview (Beta 1)"},
    {"5.00.0910.1309", "Internet Explorer 5 Beta (Beta 2)"},
    {"5.00.2014.0216", "Internet Explorer 5"},
    {"5.00.2314.1003", "Internet Explorer 5 (Office 2000)"},
    {"5.00.2614.3500", "Internet Explorer 5 (Windows 98 Second Edition)"},
    {"5.00.2516.1900", "Internet Explorer 5.01 (Windows 2000 Beta 3, build 5.00.2031)"},
    {"5.00.2919.800", "Internet Explorer 5.01 (Windows 2000 RC1, build 5.00.2072)"},
    {"5.00.2919.3800", "Internet Explorer 5.01 (Windows 2000 RC2, build 5.00.2128)"},
    {"5.00.2919.6307", "Internet Explorer 5.01 (Also included with Office 2000 SR-1, but not installed by default)"},
    {"5.00.2920.0000", "Internet Explorer 5.01 (Windows 2000, build 5.00.2195)"},
    {"5.00.3103.1000", "Internet Explorer 5.01 SP1 (Windows 2000)"},
    {"5.00.3105.0106", "Internet Explorer 5.01 SP1 (Windows 95/98 and Windows NT 4.0)"},
    {"5.00.3314.2101", "Internet Explorer 5.01 SP2 (Windows 95/98 and Windows NT 4.0)"},
    {"5.00.3315.1000", "Internet Explorer 5.01 SP2 (Windows 2000)"},
    {"5.50.3825.1300", "Internet Explorer 5.5 Developer Preview (Beta)"},
    {"5.50.4030.2400", "Internet Explorer 5.5 & Internet Tools Beta"},
    {"5.50.4134.0100", "Windows Me (4.90.3000)"},
    {"5.50.4134.0600", "Internet Explorer 5.5"},
    {"5.50.4308.2900", "Internet Explorer 5.5 Advanced Security Privacy Beta"},
    {"5.50.4522.1800", "Internet Explorer 5.5 Service Pack 1"},
    {"5.50.4807.2300", "Internet Explorer 5.5 Service Pack 2"},
    {"6.00.2462.0000", "Internet Explorer 6 Public Preview (Beta)"},
    {"6.00.2479.0006", "Internet Explorer 6 Public Preview (Beta) Refresh"},
    {"6.00.2600.0000", "Internet Explorer 6"},
};

// Opening markup shared by every header and data cell after the number cell; callers append the
// cell text and close it with </b></td>.
const char* const kHeadCell = "<td class=td1 bgcolor=#f0f0ff width=10%>&nbsp;&nbsp;&nbsp;<b>";

// Builds the head, style sheet, form and a one-row header table. Each data row from ElementRow is
// a separate table with the same cell widths, so the columns line up only because both use this
// markup.
CString ElementsListHead() {
    CString head = "<DOCTYPE HTML PUBLIC '-//W3C//DTD HTML 4.0 Transitional//EN'>";
    head += "<html><head><title>Untitled</title><style>";
    head += "body,table,td{ font-family:arial; font-size:12px; vertical-align:center; }";
    head += "a{ text-decoration:none; color:navy;}";
    head += "a:hover{ text-decoration:underline; color:red;}";
    head += "a.a1:hover{ text-decoration:none; color:red;}";
    head += "table.t1{ border:1px solid silver;}\t";
    head += ".f1{ font-size:20; font-weight:bold; }";
    head += "hr{ height=1;}";
    head += "td.td1{ vertical-align:middle; text-align:center; }";
    head += "td.td2{ vertical-align:middle; text-align:left; }";
    head += "p.p1{ margin:5px;}";
    head += "</style></head><body bgcolor='#FFFFFF' topmargin='10' rightmargin='0' leftmargin='0' rightmargin='0'>"
            "<center>";
    head += "<form action='app:dialog' method='post'>";
    // Header labels go through T, so they follow the UI language while the data rows do not.
    head += "<br><br><h5> <b>" + T("Elements List") + "</b> </h5>";
    head += "<p><table width=90%><tr><td class=td1 bgcolor=#f0f0ff width=10%><b>" + T("NUMBER") + "</b></td>";
    for (const char* column : {"TAG", "ID", "INNERTEXT", "WIDTH"})
        head += kHeadCell + T(column) + "</b></td>";
    head += kHeadCell + T("HEIGHT") + "</b></td></tr></table>";
    return head;
}

// Tag, id and text stay empty when their reads fail, and width and height stay 0 when the offset
// getters fail.
CString ElementRow(int number, IHTMLElement* element) {
    CString tag, id, text;
    ReadPageText(element, &IHTMLElement::get_tagName, tag);
    ReadPageText(element, &IHTMLElement::get_id, id);
    ReadPageText(element, &IHTMLElement::get_innerText, text);
    LONG width = 0, height = 0;
    element->get_offsetWidth(&width);
    element->get_offsetHeight(&height);
    CString size;
    CString row = "<p><table width=90%><td class=td1 bgcolor=#f0f0ff width=10%>&nbsp;&nbsp;&nbsp;<b>";
    // size is reused as a scratch buffer: first for the row number, then for the width, then for
    // the height.
    size.Format("%d", number);
    row += size + "</b></td>";
    // Page texts are escaped so that the page cannot add markup or links of its own.
    for (const CString& cell : {EscapeHtml(tag), EscapeHtml(id), EscapeHtml(text)})
        row += kHeadCell + cell + "</b></td>";
    size.Format("%u", static_cast<unsigned>(width));
    row += kHeadCell + size + "</b></td>";
    size.Format("%u", static_cast<unsigned>(height));
    row += kHeadCell + size + "</b></td></tr></table>";
    return row;
}

// Every failing path of CallScript returns this value, so a script that itself returns false
// cannot be told apart from a failed call.
VARIANT ScriptFalse() {
    VARIANT result;
    VariantInit(&result);
    result.vt = VT_BOOL;
    result.boolVal = VARIANT_FALSE;
    return result;
}

}  // namespace

// Cuts the first token off sSource and leaves the remainder in it. With bAnyOf the delimiter is a
// set of characters; otherwise it is a whole string. In both cases only one character is skipped
// past the match: "a, b" split at ", " gives "a" and leaves " b". With no match the whole source
// is returned and sSource becomes empty, which ends callers' loops.
CString SplitAtDelimiter(CString& sSource, const CString& sDelimiter, bool bTrim, bool bAnyOf) {
    int at = bAnyOf ? sSource.FindOneOf(sDelimiter) : sSource.Find(sDelimiter);
    CString token;
    if (at < 0) {
        token = sSource;
        sSource.Empty();
    } else {
        token = sSource.Left(at);
        sSource = sSource.Mid(at + 1);
    }
    // Only spaces are trimmed, not tabs or line breaks.
    if (bTrim)
        token.Trim(" ");
    return token;
}

// Replaces the five characters that have markup meaning with entities and copies the rest, so
// "a<b" becomes "a&lt;b". Text that is already escaped is escaped again, because & is replaced
// like the others.
CString EscapeHtml(const CString& sText) {
    CString escaped;
    for (int i = 0; i < sText.GetLength(); ++i) {
        switch (char c = sText[i]) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Scans the table in order. An unknown version is returned unchanged rather than as an empty
// string.
CString BrowserVersionName(const CString& sVersion) {
    for (const auto& entry : kVersionNames)
        if (sVersion == entry[0])
            return entry[1];
    return sVersion;
}

// Stays (-1, -1) unless the body, its text-container interface and both scroll reads are all
// available. On success 16 is taken from each side, so a scrollWidth of 800 gives 784.
CSize CHtmlCtrl::GetBodyScrollSize() {
    CSize size(-1, -1);
    if (IHTMLElement* body = GetDomBody(*this, nullptr)) {
        if (IHTMLTextContainer* container = QueryAs<IHTMLTextContainer>(body, IID_IHTMLTextContainer)) {
            LONG width = 0, height = 0;
            if (SUCCEEDED(container->get_scrollWidth(&width)) && SUCCEEDED(container->get_scrollHeight(&height)))
                size = CSize(width - 16, height - 16);
            container->Release();
        }
        body->Release();
    }
    return size;
}
// Each call looks up the body again, so reading both sizes walks the DOM twice.
int CHtmlCtrl::GetBodyScrollWidth() { return GetBodyScrollSize().cx; }
int CHtmlCtrl::GetBodyScrollHeight() { return GetBodyScrollSize().cy; }

// Empty text comes back when there is no document, no selection, a selection of type none or
// control, or no text range.
CString CHtmlCtrl::GetSelectionText(bool bAsHtml) {
    CString text;
    IHTMLDocument2* document = GetDomDocument(*this, nullptr);
    if (!document)
        return text;
    IHTMLSelectionObject* selection = nullptr;
    if (SUCCEEDED(document->get_selection(&selection)) && selection) {
        CString type;
        ReadPageText(selection, &IHTMLSelectionObject::get_type, type);
        if (type.CompareNoCase("none") != 0 && type.CompareNoCase("control") != 0) {
            IDispatch* range = nullptr;
            if (SUCCEEDED(selection->createRange(&range)) && range) {
                if (IHTMLTxtRange* textRange = QueryAs<IHTMLTxtRange>(range, IID_IHTMLTxtRange)) {
                    // bAsHtml picks the range's markup or its plain text; both are read through
                    // the same member-pointer reader.
                    ReadPageText(textRange, bAsHtml ? &IHTMLTxtRange::get_htmlText : &IHTMLTxtRange::get_text, text);
                    textRange->Release();
                }
                range->Release();
            }
        }
        selection->Release();
    }
    document->Release();
    return text;
}

// Appends to sText rather than replacing it. Rows are numbered from 0, and the number advances
// only for items that expose IHTMLElement, so skipped items leave no gaps. When no collection is
// available, the head has already been appended but the closing tags are not.
void CHtmlCtrl::BuildElementsList(CString& sText, IWebBrowser2* pFrame) {
    sText += ElementsListHead();
    IHTMLDocument2* document = GetDomDocument(*this, pFrame);
    IHTMLElementCollection* all = GetAllCollection(document, true);
    if (!all)
        return;
    LONG length = 0;
    all->get_length(&length);
    int number = 0;
    for (LONG i = 0; i < length; ++i) {
        IDispatch* item = GetCollectionItem(all, static_cast<int>(i), false);
        auto* element = static_cast<IHTMLElement*>(item ? QueryFamilyInterface(item, IID_IHTMLElement, true) : nullptr);
        if (!element)
            continue;
        sText += ElementRow(number++, element);
        element->Release();
    }
    all->Release();
    sText += "</body></html>";
}

// Produces the same output as BuildElementsList.
void CHtmlCtrl::BuildElementsListPage(CString& sText, IWebBrowser2* pFrame) { BuildElementsList(sText, pFrame); }

// pScript is cleared first, so every false return leaves it null. On true the caller holds a COM
// reference and has to release it.
bool CHtmlCtrl::GetScriptObject(IDispatch*& pScript) {
    pScript = nullptr;
    IHTMLDocument2* document = GetDomDocument(*this, nullptr);
    if (!document)
        return false;
    if (FAILED(document->get_Script(&pScript)))
        pScript = nullptr;
    document->Release();
    return pScript != nullptr;
}

// Follows the same null-then-fill pattern as GetScriptObject, using the document's scripts
// collection.
bool CHtmlCtrl::GetScriptsCollection(IHTMLElementCollection*& pScripts) {
    pScripts = nullptr;
    IHTMLDocument2* document = GetDomDocument(*this, nullptr);
    if (!document)
        return false;
    if (FAILED(document->get_scripts(&pScripts)))
        pScripts = nullptr;
    document->Release();
    return pScripts != nullptr;
}

CString CHtmlCtrl::ParseScriptFunction(const CString& sScript, CStringArray& arrParams) {
    arrParams.RemoveAll();
    CString rest = sScript;
    while (!rest.IsEmpty()) {
        CString token = SplitAtDelimiter(rest, " \n\r\t", false, true);
        if (token == "/*") {
            while (!rest.IsEmpty() && SplitAtDelimiter(rest, " \n\r\t", false, true) != "*/") {
            }
            continue;
        }
        if (token != "function")
            continue;
        CString name = SplitAtDelimiter(rest, "(", true, false);
        CString params = SplitAtDelimiter(rest, ")", true, false);
        for (;;) {
            CString param = SplitAtDelimiter(params, ",", false, false);
            if (param.IsEmpty())
                break;
            arrParams.Add(param);
        }
        return name;
    }
    return "";
}

// Looks the function up by name on the page's script object and calls it with every argument
// passed as a string. Any failure returns a VT_BOOL false VARIANT. On success the caller owns the
// returned VARIANT and should clear it.
VARIANT CHtmlCtrl::CallScript(const CString& sFunction, const CStringArray& arrArgs) {
    IDispatch* script = nullptr;
    if (!GetScriptObject(script))
        return ScriptFalse();
    BSTR name = PageTextOf(sFunction);
    DISPID id = 0;
    HRESULT hr = script->GetIDsOfNames(IID_NULL, &name, 1, 0x800, &id);
    // The name BSTR is needed only for the lookup, so it is freed before the result is checked.
    SysFreeString(name);
    if (FAILED(hr)) {
        script->Release();
        return ScriptFalse();
    }
    const int count = static_cast<int>(arrArgs.GetSize());
    std::vector<VARIANT> args(count);
    for (int i = 0; i < count; ++i) {
        // Invoke takes its arguments last first.
        VariantInit(&args[count - 1 - i]);
        args[count - 1 - i].vt = VT_BSTR;
        args[count - 1 - i].bstrVal = PageTextOf(arrArgs[i]);
    }
    // No named arguments are passed, so that pointer stays null and its count stays 0.
    DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(count), 0};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argError = 0;
    hr = script->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &exception, &argError);
    // The argument strings are freed whether or not the call succeeded.
    for (VARIANT& arg : args)
        VariantClear(&arg);
    script->Release();
    if (FAILED(hr)) {
        VariantClear(&result);
        return ScriptFalse();
    }
    return result;
}

void CHtmlCtrl::SetBodyHtml(const CString& sHtml) {
    if (IHTMLElement* body = GetDomBody(*this, nullptr)) {
        BSTR html = PageTextOf(sHtml);
        // A failure of put_innerHTML is not reported, since the method returns nothing.
        body->put_innerHTML(html);
        SysFreeString(html);
        body->Release();
    }
}

// Sets one cookie string through the document's cookie property; a missing document gives false.
bool CHtmlCtrl::SetCookie(const CString& sCookie) {
    IHTMLDocument2* document = GetDomDocument(*this, nullptr);
    if (!document)
        return false;
    BSTR cookie = PageTextOf(sCookie);
    bool set = SUCCEEDED(document->put_cookie(cookie));
    SysFreeString(cookie);
    document->Release();
    return set;
}

// With bDeleteIndexFile, the index file under the profile's Cookies folder is deleted first, and
// the method stops there unless bDeleteEntries is also set. Cache entries under the cookie: prefix
// are then gathered and deleted. An empty sFilter matches every entry; otherwise the URL must
// contain sFilter.
bool CHtmlCtrl::DeleteCookies(bool bDeleteEntries, bool bDeleteIndexFile, const CString& sFilter) {
    if (bDeleteIndexFile) {
        CString index;
        if (!ProfilePath("\\Cookies\\index.dat", index))
            return false;
        // The result of DeleteFile is not checked.
        DeleteFile(index);
        if (!bDeleteEntries)
            return true;
    }
    // URLs are collected first and deleted only after the walk, so the cache is not changed while
    // it is being enumerated.
    std::vector<CString> doomed;
    bool ended = WalkUrlCache("cookie:", [&](const INTERNET_CACHE_ENTRY_INFOA& entry) {
        CString url = entry.lpszSourceUrlName ? entry.lpszSourceUrlName : "";
        if (sFilter.IsEmpty() || url.Find(sFilter) >= 0)
            doomed.push_back(url);
    });
    for (const CString& url : doomed)
        DeleteUrlCacheEntry(url);
    // The result reports whether the walk ended, not whether each delete worked.
    return ended;
}

bool CHtmlCtrl::SaveDocumentToFile(const CString& sFile) {
    IDispatch* document = nullptr;
    // Takes the document directly from m_pBrowserApp rather than through the DOM helpers used
    // elsewhere.
    if (!m_pBrowserApp || FAILED(m_pBrowserApp->get_Document(&document)) || !document)
        return false;
    bool saved = false;
    if (IPersistFile* file = QueryAs<IPersistFile>(document, IID_IPersistFile)) {
        BSTR name = PageTextOf(sFile);
        // Under IPersistFile, FALSE saves a copy without making sFile the document's current file.
        saved = SUCCEEDED(file->Save(name, FALSE));
        SysFreeString(name);
        file->Release();
    }
    document->Release();
    return saved;
}

// The parts start at 0, so if GetBrowserVersion leaves them unset the lookup gets "0.0.0" and
// returns it unchanged.
CString CHtmlCtrl::GetBrowserVersionName() {
    DWORD major = 0, minor = 0, build = 0;
    GetBrowserVersion(&major, &minor, &build);
    CString version;
    version.Format("%u.%u.%u", static_cast<unsigned>(major), static_cast<unsigned>(minor),
                   static_cast<unsigned>(build));
    return BrowserVersionName(version);
}
