// What a control container and the controls it hosts say to each other: the control
// is given its site, then asked to make its window inside the container's window, and
// closed when the container lets it go. The site answers the control's questions
// through the interfaces it offers (ambient properties through its IDispatch).
#pragma once

#include "platform/com/dispatch.h"

// {00000118-0000-0000-C000-000000000046}
extern const IID IID_IOleClientSite;
// {00000112-0000-0000-C000-000000000046}
extern const IID IID_IOleObject;

#define DISPID_AMBIENT_DLCONTROL (-5512)
#define DISPID_AMBIENT_USERAGENT (-5513)

interface IOleClientSite : public IUnknown {
    // The window of the container the control lives in.
    STDMETHOD(GetContainerWindow)(HWND* window) PURE;

protected:
    ~IOleClientSite() = default;
};
typedef IOleClientSite* LPOLECLIENTSITE;

interface IOleObject : public IUnknown {
    STDMETHOD(SetClientSite)(IOleClientSite* site) PURE;
    STDMETHOD(GetClientSite)(IOleClientSite** site) PURE;
    // Makes the control's window as a child of parent, at rect (parent's client
    // coordinates), with the given style, id and window name.
    STDMETHOD(InPlaceActivate)(HWND parent, const RECT* rect, UINT id, DWORD style, LPCTSTR name,
                               HWND* created) PURE;
    // Ends the control's work: it lets go of its site and its window.
    STDMETHOD(Close)() PURE;

protected:
    ~IOleObject() = default;
};
typedef IOleObject* LPOLEOBJECT;

// {B196B288-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IOleControl;

interface IOleControl : public IUnknown {
    // The container says an ambient property changed; the control reads it again.
    STDMETHOD(OnAmbientPropertyChange)(DISPID dispid) PURE;
    STDMETHOD(FreezeEvents)(BOOL freeze) PURE;

protected:
    ~IOleControl() = default;
};
