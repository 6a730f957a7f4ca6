// Drag and drop inside the process. Windows register a drop target; DoDragDrop runs
// the modal drag loop on the window system's mouse and keyboard input: it asks the
// drop source whether to go on, finds the registered target under the cursor (the
// window there or its nearest ancestor with a target), and calls the target's
// DragEnter, DragOver, DragLeave and Drop.
#pragma once

#include "platform/com/data_object.h"

typedef DWORD DROPEFFECT;
#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define DROPEFFECT_SCROLL 0x80000000

// The key state bit of the Alt key in drag and drop (the others are the MK_ values).
#define MK_ALT 0x20

#define DRAGDROP_S_DROP ((HRESULT)0x00040100L)
#define DRAGDROP_S_CANCEL ((HRESULT)0x00040101L)
#define DRAGDROP_S_USEDEFAULTCURSORS ((HRESULT)0x00040102L)
#define DRAGDROP_E_NOTREGISTERED ((HRESULT)0x80040100L)
#define DRAGDROP_E_ALREADYREGISTERED ((HRESULT)0x80040101L)
#define DRAGDROP_E_INVALIDHWND ((HRESULT)0x80040102L)

// {00000122-0000-0000-C000-000000000046}
extern const IID IID_IDropTarget;
// {00000121-0000-0000-C000-000000000046}
extern const IID IID_IDropSource;

interface IDropTarget : public IUnknown {
    STDMETHOD(DragEnter)(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) PURE;
    STDMETHOD(DragOver)(DWORD keyState, POINTL point, DWORD* effect) PURE;
    STDMETHOD(DragLeave)() PURE;
    STDMETHOD(Drop)(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) PURE;

protected:
    ~IDropTarget() = default;
};
typedef IDropTarget* LPDROPTARGET;

interface IDropSource : public IUnknown {
    // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to give up.
    STDMETHOD(QueryContinueDrag)(BOOL escapePressed, DWORD keyState) PURE;
    STDMETHOD(GiveFeedback)(DWORD effect) PURE;

protected:
    ~IDropSource() = default;
};
typedef IDropSource* LPDROPSOURCE;

// The thread must have initialised OLE (E_OUTOFMEMORY otherwise, as the system answers).
// The window keeps a reference to the target until RevokeDragDrop; a destroyed
// window's target is released the next time the registrations are looked at.
HRESULT RegisterDragDrop(HWND window, LPDROPTARGET target);
HRESULT RevokeDragDrop(HWND window);
// Runs the drag loop until the source drops or cancels. DRAGDROP_S_DROP with the
// target's effect (masked by okEffects), or DRAGDROP_S_CANCEL with DROPEFFECT_NONE.
HRESULT DoDragDrop(LPDATAOBJECT data, LPDROPSOURCE source, DWORD okEffects, LPDWORD effect);

namespace corvale::com {

// The target registered for a window, without a reference added; NULL when none.
IDropTarget* RegisteredDropTarget(HWND window);

}  // namespace corvale::com
