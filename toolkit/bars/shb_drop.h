// The drag-and-drop relay: a drop target and a drop source that turn every OLE drag
// callback into a private message sent to the window concerned, so a window takes part
// in drag and drop through its message map instead of deriving from the drop classes.
// The window answers in the record the message carries; a window that does not handle a
// message (returns 0) gets the class library's default behaviour.
#pragma once

#include "afxole.h"
#include "afxwin.h"

// Sent by the drop target (wParam 0, lParam the SHBDROPTARGETACTION).
constexpr UINT SHBDTM_DRAGENTER = 0x80AD;
constexpr UINT SHBDTM_DRAGLEAVE = 0x80AE;
constexpr UINT SHBDTM_DRAGOVER = 0x80AF;
constexpr UINT SHBDTM_DRAGSCROLL = 0x80B0;
constexpr UINT SHBDTM_DROP = 0x80B1;
constexpr UINT SHBDTM_DROPEX = 0x80B2;
// Sent by the drop source to its owner (wParam 0, lParam the SHBDROPSOURCEACTION).
constexpr UINT SHBDSM_GIVEFEEDBACK = 0x80B3;
constexpr UINT SHBDSM_BEGINDRAG = 0x80B4;
constexpr UINT SHBDSM_QUERYCONTINUEDRAG = 0x80B5;

// What a drop-target message carries; fields a message does not name are 0. Lives on the
// sender's stack for the duration of the send.
struct SHBDROPTARGETACTION {
    CWnd* pWnd;
    COleDataObject* pDataObject;
    DWORD dwKeyState;
    LONG x;  // client coordinates of pWnd
    LONG y;
    // The effect of a drop, or the default effect of an extended drop.
    DROPEFFECT dropEffect;
    // The allowed effects of an extended drop.
    DROPEFFECT dropList;
    // The window's answer.
    DROPEFFECT result;
};

// What a drop-source message carries; fields a message does not name are 0.
struct SHBDROPSOURCEACTION {
    CWnd* pWnd;  // where the drag begins (SHBDSM_BEGINDRAG)
    DWORD dwKeyState;
    BOOL bEscapePressed;
    DROPEFFECT dropEffect;  // SHBDSM_GIVEFEEDBACK
    LONG result;
};

class COXSHBDropTarget : public COleDropTarget {
public:
    COXSHBDropTarget() = default;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
                        CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

protected:
    // The auto-scroll state of the running drag: the scroll code last found (high byte
    // horizontal, low byte vertical, kNoScroll none), when its wait began and how long it
    // is; and the data object, for entering the window again when the drag leaves the
    // scroll zone.
    static constexpr UINT kNoScroll = 0xFFFF;
    UINT m_nScrollCode = kNoScroll;
    DWORD m_dwScrollStart = 0;
    int m_nScrollWait = 0;
    COleDataObject* m_pDragData = nullptr;

private:
    // Which directions of a window that is not a view scroll, and where the point is.
    UINT FindScrollCode(CWnd* pWnd, CPoint point) const;
};

class COXSHBDropSource : public COleDropSource {
public:
    COXSHBDropSource() = default;

    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;
    SCODE GiveFeedback(DROPEFFECT dropEffect) override;
    BOOL OnBeginDrag(CWnd* pWnd) override;

    // Returns the previous owner.
    CWnd* SetOwnerWnd(CWnd* pOwnerWnd);
    CWnd* GetOwnerWnd() const { return m_pOwnerWnd; }

private:
    // Sends a message to the owner: TRUE when it handled it.
    BOOL Ask(UINT nMessage, SHBDROPSOURCEACTION& action);

    CWnd* m_pOwnerWnd = nullptr;
};
