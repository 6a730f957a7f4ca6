// Records the clicks and keys of one page element in "EventLog.txt" beside the
// program, one line per event, and stops the event from reaching the element's
// ancestors.
#pragma once

#include <afxwin.h>

#include "platform/web/html_interfaces.h"

class CDHTMLEventSink : public CCmdTarget {
    DECLARE_DYNCREATE(CDHTMLEventSink)
public:
    CDHTMLEventSink();
    ~CDHTMLEventSink() override;

    // The sink's automation interface, answered for HTMLElementEvents2 too.
    IDispatch* GetIDispatch(BOOL bAddRef);
    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    HRESULT ExternalQueryInterface(const IID* iid, void** ppvObj);

    void OnClick(IHTMLEventObj* pEvtObj);
    void OnDblClick(IHTMLEventObj* pEvtObj);
    void OnMouseOver(IHTMLEventObj* pEvtObj);
    void OnMouseMove(IHTMLEventObj* pEvtObj);
    void OnMouseDown(IHTMLEventObj* pEvtObj);
    void OnMouseUp(IHTMLEventObj* pEvtObj);
    void OnKeyPress(IHTMLEventObj* pEvtObj);
    void OnKeyDown(IHTMLEventObj* pEvtObj);
    void OnKeyUp(IHTMLEventObj* pEvtObj);

    // Calls the handler of dispid with the event object held by pvarEvent; always 0.
    virtual HRESULT InvokeEvent(IDispatch* pDispatch, DISPID dispid, REFIID riid, LCID lcid, WORD wFlags,
                                DISPPARAMS* pDispParams, VARIANT* pvarEvent, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    // The line written for the event (without its line feed).
    CString LogEvent(LPCTSTR lpszEventName, IHTMLEventObj* pEvtObj);

protected:
    virtual void OnFinalRelease();

private:
    struct XDispatch : public IDispatch {
        CDHTMLEventSink* m_pThis = nullptr;
        STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        STDMETHODIMP GetTypeInfoCount(UINT* count) override;
        STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
        STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
        STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, UINT* argumentError) override;
    } m_xDispatch;
    DWORD m_dwRef = 1;
};
