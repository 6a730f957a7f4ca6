// The page's elements and events as the program's event sinks read them. The browser
// that answers them arrives with the document object model; the interfaces come first
// so that sinks can be written and tried against small objects of their own.
#pragma once

#include "platform/com/dispatch.h"

// {3050F32D-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLEventObj;
// {3050F1FF-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLElement;
// {3050F1DA-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLAnchorElement;
// {3050F617-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID DIID_HTMLElementEvents2;

#define DISPID_HTMLELEMENTEVENTS2_ONCLICK (-600)
#define DISPID_HTMLELEMENTEVENTS2_ONDBLCLICK (-601)
#define DISPID_HTMLELEMENTEVENTS2_ONKEYDOWN (-602)
#define DISPID_HTMLELEMENTEVENTS2_ONKEYPRESS (-603)
#define DISPID_HTMLELEMENTEVENTS2_ONKEYUP (-604)
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEDOWN (-605)
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEMOVE (-606)
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEUP (-607)
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEOVER ((DISPID)0x80010008)

interface IHTMLElement : public IDispatch {
    // flags 1: the attribute's name matches with case.
    STDMETHOD(getAttribute)(BSTR name, LONG flags, VARIANT* value) PURE;
    STDMETHOD(get_id)(BSTR* id) PURE;
    STDMETHOD(get_tagName)(BSTR* tagName) PURE;
    STDMETHOD(get_innerText)(BSTR* text) PURE;

protected:
    ~IHTMLElement() = default;
};

interface IHTMLEventObj : public IDispatch {
    STDMETHOD(get_srcElement)(IHTMLElement** element) PURE;
    STDMETHOD(put_cancelBubble)(VARIANT_BOOL cancel) PURE;
    STDMETHOD(get_cancelBubble)(VARIANT_BOOL* cancel) PURE;

protected:
    ~IHTMLEventObj() = default;
};

interface IHTMLAnchorElement : public IDispatch {
    STDMETHOD(get_href)(BSTR* href) PURE;

protected:
    ~IHTMLAnchorElement() = default;
};
