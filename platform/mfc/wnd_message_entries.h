// The ON_WM_ entries: each maps a standard message to the handler of the fixed name,
// with the message's parameters unpacked into the handler's own types.
#pragma once

namespace afx_thunk {

// Casts lParam to the creation record and stores the handler's int in c.lResult. A handler that
// returns -1 therefore gives the window system the value that aborts creation, while 0 lets
// creation go on.
template <class C, int (C::*F)(LPCREATESTRUCT)>
BOOL Wm_CREATE(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)(reinterpret_cast<LPCREATESTRUCT>(c.lParam));
    return TRUE;
}
// The no-argument thunks ignore wParam and lParam and never write c.lResult. The message's result
// is whatever c.lResult held before the call.
template <class C, void (C::*F)()>
BOOL Wm_DESTROY(CCmdTarget* t, AFX_MSGCALL& c) {
    (void)c;
    (static_cast<C*>(t)->*F)();
    // Every thunk returns TRUE whatever its handler did. The handler's own answer, where it has
    // one, travels only in c.lResult.
    return TRUE;
}
template <class C, void (C::*F)()>
BOOL Wm_NCDESTROY(CCmdTarget* t, AFX_MSGCALL& c) {
    (void)c;
    (static_cast<C*>(t)->*F)();
    return TRUE;
}
template <class C, void (C::*F)()>
BOOL Wm_CLOSE(CCmdTarget* t, AFX_MSGCALL& c) {
    (void)c;
    (static_cast<C*>(t)->*F)();
    return TRUE;
}
// The low and high words of lParam are the new client width and height, sign-extended through
// short. For example, lParam 0x02580320 gives cx 800 and cy 600, while a word of 0x9C40 would
// arrive as -25536.
template <class C, void (C::*F)(UINT, int, int)>
BOOL Wm_SIZE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, (int)(short)LOWORD(c.lParam), (int)(short)HIWORD(c.lParam));
    return TRUE;
}
// The client area's new origin can lie left of or above the screen origin. The short cast turns a
// low word of 0xFFF6 into -10 rather than 65526.
template <class C, void (C::*F)(int, int)>
BOOL Wm_MOVE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((int)(short)LOWORD(c.lParam), (int)(short)HIWORD(c.lParam));
    return TRUE;
}
template <class C, void (C::*F)()>
BOOL Wm_PAINT(CCmdTarget* t, AFX_MSGCALL& c) {
    (void)c;
    (static_cast<C*>(t)->*F)();
    return TRUE;
}
// AfxDCFromHandle wraps the HDC in wParam before the handler sees it. The BOOL the handler returns
// goes to c.lResult, where nonzero tells the window system the background is erased.
template <class C, BOOL (C::*F)(CDC*)>
BOOL Wm_ERASEBKGND(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)(AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam)));
    return TRUE;
}
// wParam is the timer id given to SetTimer. It is passed as UINT_PTR, so ids wider than 32 bits
// survive on 64-bit builds.
template <class C, void (C::*F)(UINT_PTR)>
BOOL Wm_TIMER(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT_PTR)c.wParam);
    return TRUE;
}
// wParam is the window losing focus. For a window with no permanent object, FromHandle gives a
// temporary object that is gone after the next idle time, so the handler must not keep the
// pointer.
template <class C, void (C::*F)(CWnd*)>
BOOL Wm_SETFOCUS(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)));
    return TRUE;
}
// Here wParam is the window gaining focus, and the same temporary-object rule applies.
template <class C, void (C::*F)(CWnd*)>
BOOL Wm_KILLFOCUS(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)));
    return TRUE;
}
// wParam says shown or hidden. lParam is the status code, which is zero when a ShowWindow call
// caused the change.
template <class C, void (C::*F)(BOOL, UINT)>
BOOL Wm_SHOWWINDOW(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((BOOL)c.wParam, (UINT)c.lParam);
    return TRUE;
}
// The activation state is in the low word of wParam and the minimized flag in the high word. For
// example, wParam 0x00010002 gives state 2 with bMinimized 1. The other window comes from lParam
// through FromHandle.
template <class C, void (C::*F)(UINT, CWnd*, BOOL)>
BOOL Wm_ACTIVATE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)LOWORD(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), (BOOL)HIWORD(c.wParam));
    return TRUE;
}
// lParam is a thread id, not a window, so it is passed as a DWORD with no handle lookup.
template <class C, void (C::*F)(BOOL, DWORD)>
BOOL Wm_ACTIVATEAPP(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((BOOL)c.wParam, (DWORD)c.lParam);
    return TRUE;
}
// wParam is the top-level window being activated. lParam packs the hit-test code (low word) and
// the mouse message that caused the activation (high word). The handler's int becomes the result.
template <class C, int (C::*F)(CWnd*, UINT, UINT)>
BOOL Wm_MOUSEACTIVATE(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), (UINT)LOWORD(c.lParam), (UINT)HIWORD(c.lParam));
    return TRUE;
}
template <class C, void (C::*F)(BOOL)>
BOOL Wm_ENABLE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((BOOL)c.wParam);
    return TRUE;
}
// wParam carries the key and button flags. GET_X_LPARAM and GET_Y_LPARAM sign-extend each word, so
// a point left of or above the client area, possible while the mouse is captured, arrives
// negative. For example, a low word of 0xFFFB gives x = -5.
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_LBUTTONDOWN(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_LBUTTONUP(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_LBUTTONDBLCLK(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_RBUTTONDOWN(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_RBUTTONUP(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_RBUTTONDBLCLK(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_MBUTTONDOWN(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_MBUTTONUP(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
// Unpacked like the button thunks above. The flags in wParam tell which buttons and modifier keys
// were down during the move.
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_MOUSEMOVE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
// wParam packs the key flags (low word) and the wheel delta (high word), read as short so turns
// toward the user are negative. For example, wParam 0xFF880000 gives zDelta -120. The point is in
// screen coordinates, unlike the client-relative button thunks.
template <class C, BOOL (C::*F)(UINT, short, CPoint)>
BOOL Wm_MOUSEWHEEL(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)((UINT)LOWORD(c.wParam), (short)HIWORD(c.wParam), CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
// WM_MOUSELEAVE comes only after the window has asked for it with TrackMouseEvent. Both parameters
// are unused.
template <class C, void (C::*F)()>
BOOL Wm_MOUSELEAVE(CCmdTarget* t, AFX_MSGCALL& c) {
    (void)c;
    (static_cast<C*>(t)->*F)();
    return TRUE;
}
// wParam is the virtual-key code. lParam's low word is the repeat count and its high word holds
// the scan code, extended-key, context and transition bits. For example, lParam 0x001E0003 gives
// nRepCnt 3 and nFlags 0x001E.
template <class C, void (C::*F)(UINT, UINT, UINT)>
BOOL Wm_KEYDOWN(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, (UINT)LOWORD(c.lParam), (UINT)HIWORD(c.lParam));
    return TRUE;
}
template <class C, void (C::*F)(UINT, UINT, UINT)>
BOOL Wm_KEYUP(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, (UINT)LOWORD(c.lParam), (UINT)HIWORD(c.lParam));
    return TRUE;
}
// For WM_CHAR, wParam is a character code rather than a virtual key. The rest is unpacked the same
// way as in the key thunks.
template <class C, void (C::*F)(UINT, UINT, UINT)>
BOOL Wm_CHAR(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, (UINT)LOWORD(c.lParam), (UINT)HIWORD(c.lParam));
    return TRUE;
}
template <class C, void (C::*F)(UINT, UINT, UINT)>
BOOL Wm_SYSKEYDOWN(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, (UINT)LOWORD(c.lParam), (UINT)HIWORD(c.lParam));
    return TRUE;
}
template <class C, void (C::*F)(UINT, UINT, UINT)>
BOOL Wm_SYSCHAR(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, (UINT)LOWORD(c.lParam), (UINT)HIWORD(c.lParam));
    return TRUE;
}
// The handler's DLGC_ flags become the result. They tell dialog-key handling which keys this
// control keeps for itself.
template <class C, UINT (C::*F)()>
BOOL Wm_GETDLGCODE(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)();
    return TRUE;
}
// wParam is the window under the cursor, possibly a child. lParam packs the hit-test code and the
// mouse message. A TRUE result says the cursor has been set and processing should stop.
template <class C, BOOL (C::*F)(CWnd*, UINT, UINT)>
BOOL Wm_SETCURSOR(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), (UINT)LOWORD(c.lParam), (UINT)HIWORD(c.lParam));
    return TRUE;
}
// wParam is the window clicked, which may be a child, and the point is in screen coordinates. When
// the menu is opened from the keyboard, lParam is 0xFFFFFFFF, which sign-extends to (-1, -1)
// rather than (65535, 65535).
template <class C, void (C::*F)(CWnd*, CPoint)>
BOOL Wm_CONTEXTMENU(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
// The low word of wParam is the scroll code and the high word is the thumb position, sign-extended
// through short before it becomes UINT. For example, a high word of 0xFFFF arrives as 0xFFFFFFFF.
// lParam is the scroll-bar control, or zero for the window's own bar.
template <class C, void (C::*F)(UINT, UINT, CScrollBar*)>
BOOL Wm_HSCROLL(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)LOWORD(c.wParam), (UINT)(short)HIWORD(c.wParam), AfxScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, UINT, CScrollBar*)>
BOOL Wm_VSCROLL(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)LOWORD(c.wParam), (UINT)(short)HIWORD(c.wParam), AfxScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam)));
    return TRUE;
}
// The handler edits the MINMAXINFO in place through the pointer. There is no result to set.
template <class C, void (C::*F)(MINMAXINFO*)>
BOOL Wm_GETMINMAXINFO(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(reinterpret_cast<MINMAXINFO*>(c.lParam));
    return TRUE;
}
// Changes the handler makes to the WINDOWPOS take effect, because this is the structure the window
// system goes on to use.
template <class C, void (C::*F)(WINDOWPOS*)>
BOOL Wm_WINDOWPOSCHANGING(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(reinterpret_cast<WINDOWPOS*>(c.lParam));
    return TRUE;
}
template <class C, void (C::*F)(WINDOWPOS*)>
BOOL Wm_WINDOWPOSCHANGED(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(reinterpret_cast<WINDOWPOS*>(c.lParam));
    return TRUE;
}
// wParam is the command id, whose low four bits the window system uses internally. lParam, the
// cursor position for mouse-chosen commands, is passed raw.
template <class C, void (C::*F)(UINT, LPARAM)>
BOOL Wm_SYSCOMMAND(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, c.lParam);
    return TRUE;
}
template <class C, void (C::*F)()>
BOOL Wm_SYSCOLORCHANGE(CCmdTarget* t, AFX_MSGCALL& c) {
    (void)c;
    (static_cast<C*>(t)->*F)();
    return TRUE;
}
// lParam is reinterpreted as a string pointer and handed over without a copy.
template <class C, void (C::*F)(UINT, LPCTSTR)>
BOOL Wm_SETTINGCHANGE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, reinterpret_cast<LPCTSTR>(c.lParam));
    return TRUE;
}
// wParam is the control id, zero for a menu. The handler returns nothing, so the thunk itself
// writes TRUE to c.lResult, telling the window system the item was drawn.
template <class C, void (C::*F)(int, tagDRAWITEMSTRUCT*)>
BOOL Wm_DRAWITEM(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((int)c.wParam, reinterpret_cast<tagDRAWITEMSTRUCT*>(c.lParam));
    c.lResult = TRUE;
    return TRUE;
}
// The handler fills the item's sizes in the record in place. The thunk again writes TRUE to
// c.lResult.
template <class C, void (C::*F)(int, tagMEASUREITEMSTRUCT*)>
BOOL Wm_MEASUREITEM(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((int)c.wParam, reinterpret_cast<tagMEASUREITEMSTRUCT*>(c.lParam));
    c.lResult = TRUE;
    return TRUE;
}
// AfxMenuFromHandle wraps the HMENU. lParam's low word is the popup's position in its parent menu,
// and the high word says whether it is the window menu.
template <class C, void (C::*F)(CMenu*, UINT, BOOL)>
BOOL Wm_INITMENUPOPUP(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(AfxMenuFromHandle(reinterpret_cast<HMENU>(c.wParam)), (UINT)LOWORD(c.lParam), (BOOL)HIWORD(c.lParam));
    return TRUE;
}
// wParam packs the item id or index (low word) and the MF_ flags (high word). lParam goes through
// as a raw HMENU, unlike the wrapped menu the popup and menu-char thunks build.
template <class C, void (C::*F)(UINT, UINT, HMENU)>
BOOL Wm_MENUSELECT(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)LOWORD(c.wParam), (UINT)HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam));
    return TRUE;
}
// The handler's LRESULT is passed back whole, because its high word carries the MNC_ action and
// its low word the item index.
template <class C, LRESULT (C::*F)(UINT, UINT, CMenu*)>
BOOL Wm_MENUCHAR(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)((UINT)LOWORD(c.wParam), (UINT)HIWORD(c.wParam), AfxMenuFromHandle(reinterpret_cast<HMENU>(c.lParam)));
    return TRUE;
}
// wParam says whether a dialog or a menu is showing. lParam is that dialog or the menu's owner,
// wrapped by FromHandle.
template <class C, void (C::*F)(UINT, CWnd*)>
BOOL Wm_ENTERIDLE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)));
    return TRUE;
}
// Here the window taking the capture is in lParam, not wParam.
template <class C, void (C::*F)(CWnd*)>
BOOL Wm_CAPTURECHANGED(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)()>
BOOL Wm_CANCELMODE(CCmdTarget* t, AFX_MSGCALL& c) {
    (void)c;
    (static_cast<C*>(t)->*F)();
    return TRUE;
}
// The point is in screen coordinates, and the handler's HT code becomes the result. A handler that
// wants the usual answer must get it itself, for instance through Default.
template <class C, LRESULT (C::*F)(CPoint)>
BOOL Wm_NCHITTEST(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)(CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)()>
BOOL Wm_NCPAINT(CCmdTarget* t, AFX_MSGCALL& c) {
    (void)c;
    (static_cast<C*>(t)->*F)();
    return TRUE;
}
// When bCalcValidRects is FALSE, lParam points at a lone RECT even though it is cast to
// NCCALCSIZE_PARAMS. In that case the handler may touch only rgrc[0].
template <class C, void (C::*F)(BOOL, NCCALCSIZE_PARAMS*)>
BOOL Wm_NCCALCSIZE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((BOOL)c.wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam));
    return TRUE;
}
// wParam says whether the caption should look active. When wParam is FALSE, returning FALSE in the
// result keeps the change from happening.
template <class C, BOOL (C::*F)(BOOL)>
BOOL Wm_NCACTIVATE(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)((BOOL)c.wParam);
    return TRUE;
}
// wParam here is the hit-test code from WM_NCHITTEST, not key flags, and the point is in screen
// coordinates. The other non-client mouse thunks below unpack the same way.
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_NCLBUTTONDOWN(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_NCLBUTTONUP(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_NCLBUTTONDBLCLK(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_NCMOUSEMOVE(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
template <class C, void (C::*F)(UINT, CPoint)>
BOOL Wm_NCRBUTTONUP(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
    return TRUE;
}
// wParam is the sending window, wrapped as a possibly temporary object. The data block belongs to
// the sender and is only readable during the call. The BOOL result reports whether it was taken.
template <class C, BOOL (C::*F)(CWnd*, COPYDATASTRUCT*)>
BOOL Wm_COPYDATA(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), reinterpret_cast<COPYDATASTRUCT*>(c.lParam));
    return TRUE;
}
// The HDROP arrives raw in wParam, and the handler queries it for the dropped names.
template <class C, void (C::*F)(HDROP)>
BOOL Wm_DROPFILES(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)(reinterpret_cast<HDROP>(c.wParam));
    return TRUE;
}
// The handler's BOOL is the answer, and FALSE asks for the session not to end.
template <class C, BOOL (C::*F)()>
BOOL Wm_QUERYENDSESSION(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = (LRESULT)(static_cast<C*>(t)->*F)();
    return TRUE;
}
template <class C, void (C::*F)(BOOL)>
BOOL Wm_ENDSESSION(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((BOOL)c.wParam);
    return TRUE;
}
// fwSide is the WMSZ_ code of the edge being dragged, and pRect is the drag rectangle in screen
// coordinates, editable in place. The thunk sets c.lResult to TRUE itself so those edits are kept.
template <class C, void (C::*F)(UINT, LPRECT)>
BOOL Wm_SIZING(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)c.wParam, reinterpret_cast<LPRECT>(c.lParam));
    c.lResult = TRUE;
    return TRUE;
}
// wParam says whether the GWL_STYLE or the GWL_EXSTYLE value changed. The STYLESTRUCT holds the
// old and new values.
template <class C, void (C::*F)(int, LPSTYLESTRUCT)>
BOOL Wm_STYLECHANGED(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((int)c.wParam, reinterpret_cast<LPSTYLESTRUCT>(c.lParam));
    return TRUE;
}
// Only the low word of wParam, the child event, reaches the handler. The high word, the child id
// for create and destroy events, is dropped: wParam 0x00070001 gives message 1. lParam is passed
// raw because its meaning depends on the event.
template <class C, void (C::*F)(UINT, LPARAM)>
BOOL Wm_PARENTNOTIFY(CCmdTarget* t, AFX_MSGCALL& c) {
    (static_cast<C*>(t)->*F)((UINT)LOWORD(c.wParam), c.lParam);
    return TRUE;
}

}  // namespace afx_thunk

// Each entry binds a message to its thunk, instantiated for ThisClass, which must name the class
// whose map is being built. The static_cast to the exact member-pointer type picks the handler
// with this signature. A class whose handler has a different signature fails to compile rather
// than being called with mismatched arguments.
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, 0, nullptr, &afx_thunk::Wm_CREATE<ThisClass, static_cast<int (ThisClass::*)(LPCREATESTRUCT)>(&ThisClass::OnCreate)>},
#define ON_WM_DESTROY() \
    {WM_DESTROY, 0, 0, 0, nullptr, &afx_thunk::Wm_DESTROY<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnDestroy)>},
#define ON_WM_NCDESTROY() \
    {WM_NCDESTROY, 0, 0, 0, nullptr, &afx_thunk::Wm_NCDESTROY<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnNcDestroy)>},
#define ON_WM_CLOSE() \
    {WM_CLOSE, 0, 0, 0, nullptr, &afx_thunk::Wm_CLOSE<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnClose)>},
#define ON_WM_SIZE() \
    {WM_SIZE, 0, 0, 0, nullptr, &afx_thunk::Wm_SIZE<ThisClass, static_cast<void (ThisClass::*)(UINT, int, int)>(&ThisClass::OnSize)>},
#define ON_WM_MOVE() \
    {WM_MOVE, 0, 0, 0, nullptr, &afx_thunk::Wm_MOVE<ThisClass, static_cast<void (ThisClass::*)(int, int)>(&ThisClass::OnMove)>},
#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, 0, nullptr, &afx_thunk::Wm_PAINT<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnPaint)>},
// The handler must take a CDC pointer and return BOOL. With an int or HDC signature the cast does
// not compile.
#define ON_WM_ERASEBKGND() \
    {WM_ERASEBKGND, 0, 0, 0, nullptr, &afx_thunk::Wm_ERASEBKGND<ThisClass, static_cast<BOOL (ThisClass::*)(CDC*)>(&ThisClass::OnEraseBkgnd)>},
#define ON_WM_TIMER() \
    {WM_TIMER, 0, 0, 0, nullptr, &afx_thunk::Wm_TIMER<ThisClass, static_cast<void (ThisClass::*)(UINT_PTR)>(&ThisClass::OnTimer)>},
#define ON_WM_SETFOCUS() \
    {WM_SETFOCUS, 0, 0, 0, nullptr, &afx_thunk::Wm_SETFOCUS<ThisClass, static_cast<void (ThisClass::*)(CWnd*)>(&ThisClass::OnSetFocus)>},
#define ON_WM_KILLFOCUS() \
    {WM_KILLFOCUS, 0, 0, 0, nullptr, &afx_thunk::Wm_KILLFOCUS<ThisClass, static_cast<void (ThisClass::*)(CWnd*)>(&ThisClass::OnKillFocus)>},
#define ON_WM_SHOWWINDOW() \
    {WM_SHOWWINDOW, 0, 0, 0, nullptr, &afx_thunk::Wm_SHOWWINDOW<ThisClass, static_cast<void (ThisClass::*)(BOOL, UINT)>(&ThisClass::OnShowWindow)>},
#define ON_WM_ACTIVATE() \
    {WM_ACTIVATE, 0, 0, 0, nullptr, &afx_thunk::Wm_ACTIVATE<ThisClass, static_cast<void (ThisClass::*)(UINT, CWnd*, BOOL)>(&ThisClass::OnActivate)>},
#define ON_WM_ACTIVATEAPP() \
    {WM_ACTIVATEAPP, 0, 0, 0, nullptr, &afx_thunk::Wm_ACTIVATEAPP<ThisClass, static_cast<void (ThisClass::*)(BOOL, DWORD)>(&ThisClass::OnActivateApp)>},
#define ON_WM_MOUSEACTIVATE() \
    {WM_MOUSEACTIVATE, 0, 0, 0, nullptr, &afx_thunk::Wm_MOUSEACTIVATE<ThisClass, static_cast<int (ThisClass::*)(CWnd*, UINT, UINT)>(&ThisClass::OnMouseActivate)>},
#define ON_WM_ENABLE() \
    {WM_ENABLE, 0, 0, 0, nullptr, &afx_thunk::Wm_ENABLE<ThisClass, static_cast<void (ThisClass::*)(BOOL)>(&ThisClass::OnEnable)>},
#define ON_WM_LBUTTONDOWN() \
    {WM_LBUTTONDOWN, 0, 0, 0, nullptr, &afx_thunk::Wm_LBUTTONDOWN<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnLButtonDown)>},
#define ON_WM_LBUTTONUP() \
    {WM_LBUTTONUP, 0, 0, 0, nullptr, &afx_thunk::Wm_LBUTTONUP<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnLButtonUp)>},
#define ON_WM_LBUTTONDBLCLK() \
    {WM_LBUTTONDBLCLK, 0, 0, 0, nullptr, &afx_thunk::Wm_LBUTTONDBLCLK<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnLButtonDblClk)>},
#define ON_WM_RBUTTONDOWN() \
    {WM_RBUTTONDOWN, 0, 0, 0, nullptr, &afx_thunk::Wm_RBUTTONDOWN<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnRButtonDown)>},
#define ON_WM_RBUTTONUP() \
    {WM_RBUTTONUP, 0, 0, 0, nullptr, &afx_thunk::Wm_RBUTTONUP<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnRButtonUp)>},
#define ON_WM_RBUTTONDBLCLK() \
    {WM_RBUTTONDBLCLK, 0, 0, 0, nullptr, &afx_thunk::Wm_RBUTTONDBLCLK<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnRButtonDblClk)>},
#define ON_WM_MBUTTONDOWN() \
    {WM_MBUTTONDOWN, 0, 0, 0, nullptr, &afx_thunk::Wm_MBUTTONDOWN<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnMButtonDown)>},
#define ON_WM_MBUTTONUP() \
    {WM_MBUTTONUP, 0, 0, 0, nullptr, &afx_thunk::Wm_MBUTTONUP<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnMButtonUp)>},
#define ON_WM_MOUSEMOVE() \
    {WM_MOUSEMOVE, 0, 0, 0, nullptr, &afx_thunk::Wm_MOUSEMOVE<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnMouseMove)>},
#define ON_WM_MOUSEWHEEL() \
    {WM_MOUSEWHEEL, 0, 0, 0, nullptr, &afx_thunk::Wm_MOUSEWHEEL<ThisClass, static_cast<BOOL (ThisClass::*)(UINT, short, CPoint)>(&ThisClass::OnMouseWheel)>},
#define ON_WM_MOUSELEAVE() \
    {WM_MOUSELEAVE, 0, 0, 0, nullptr, &afx_thunk::Wm_MOUSELEAVE<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnMouseLeave)>},
#define ON_WM_KEYDOWN() \
    {WM_KEYDOWN, 0, 0, 0, nullptr, &afx_thunk::Wm_KEYDOWN<ThisClass, static_cast<void (ThisClass::*)(UINT, UINT, UINT)>(&ThisClass::OnKeyDown)>},
#define ON_WM_KEYUP() \
    {WM_KEYUP, 0, 0, 0, nullptr, &afx_thunk::Wm_KEYUP<ThisClass, static_cast<void (ThisClass::*)(UINT, UINT, UINT)>(&ThisClass::OnKeyUp)>},
#define ON_WM_CHAR() \
    {WM_CHAR, 0, 0, 0, nullptr, &afx_thunk::Wm_CHAR<ThisClass, static_cast<void (ThisClass::*)(UINT, UINT, UINT)>(&ThisClass::OnChar)>},
#define ON_WM_SYSKEYDOWN() \
    {WM_SYSKEYDOWN, 0, 0, 0, nullptr, &afx_thunk::Wm_SYSKEYDOWN<ThisClass, static_cast<void (ThisClass::*)(UINT, UINT, UINT)>(&ThisClass::OnSysKeyDown)>},
#define ON_WM_SYSCHAR() \
    {WM_SYSCHAR, 0, 0, 0, nullptr, &afx_thunk::Wm_SYSCHAR<ThisClass, static_cast<void (ThisClass::*)(UINT, UINT, UINT)>(&ThisClass::OnSysChar)>},
#define ON_WM_GETDLGCODE() \
    {WM_GETDLGCODE, 0, 0, 0, nullptr, &afx_thunk::Wm_GETDLGCODE<ThisClass, static_cast<UINT (ThisClass::*)()>(&ThisClass::OnGetDlgCode)>},
#define ON_WM_SETCURSOR() \
    {WM_SETCURSOR, 0, 0, 0, nullptr, &afx_thunk::Wm_SETCURSOR<ThisClass, static_cast<BOOL (ThisClass::*)(CWnd*, UINT, UINT)>(&ThisClass::OnSetCursor)>},
#define ON_WM_CONTEXTMENU() \
    {WM_CONTEXTMENU, 0, 0, 0, nullptr, &afx_thunk::Wm_CONTEXTMENU<ThisClass, static_cast<void (ThisClass::*)(CWnd*, CPoint)>(&ThisClass::OnContextMenu)>},
#define ON_WM_HSCROLL() \
    {WM_HSCROLL, 0, 0, 0, nullptr, &afx_thunk::Wm_HSCROLL<ThisClass, static_cast<void (ThisClass::*)(UINT, UINT, CScrollBar*)>(&ThisClass::OnHScroll)>},
#define ON_WM_VSCROLL() \
    {WM_VSCROLL, 0, 0, 0, nullptr, &afx_thunk::Wm_VSCROLL<ThisClass, static_cast<void (ThisClass::*)(UINT, UINT, CScrollBar*)>(&ThisClass::OnVScroll)>},
#define ON_WM_GETMINMAXINFO() \
    {WM_GETMINMAXINFO, 0, 0, 0, nullptr, &afx_thunk::Wm_GETMINMAXINFO<ThisClass, static_cast<void (ThisClass::*)(MINMAXINFO*)>(&ThisClass::OnGetMinMaxInfo)>},
#define ON_WM_WINDOWPOSCHANGING() \
    {WM_WINDOWPOSCHANGING, 0, 0, 0, nullptr, &afx_thunk::Wm_WINDOWPOSCHANGING<ThisClass, static_cast<void (ThisClass::*)(WINDOWPOS*)>(&ThisClass::OnWindowPosChanging)>},
#define ON_WM_WINDOWPOSCHANGED() \
    {WM_WINDOWPOSCHANGED, 0, 0, 0, nullptr, &afx_thunk::Wm_WINDOWPOSCHANGED<ThisClass, static_cast<void (ThisClass::*)(WINDOWPOS*)>(&ThisClass::OnWindowPosChanged)>},
#define ON_WM_SYSCOMMAND() \
    {WM_SYSCOMMAND, 0, 0, 0, nullptr, &afx_thunk::Wm_SYSCOMMAND<ThisClass, static_cast<void (ThisClass::*)(UINT, LPARAM)>(&ThisClass::OnSysCommand)>},
#define ON_WM_SYSCOLORCHANGE() \
    {WM_SYSCOLORCHANGE, 0, 0, 0, nullptr, &afx_thunk::Wm_SYSCOLORCHANGE<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnSysColorChange)>},
#define ON_WM_SETTINGCHANGE() \
    {WM_SETTINGCHANGE, 0, 0, 0, nullptr, &afx_thunk::Wm_SETTINGCHANGE<ThisClass, static_cast<void (ThisClass::*)(UINT, LPCTSTR)>(&ThisClass::OnSettingChange)>},
#define ON_WM_DRAWITEM() \
    {WM_DRAWITEM, 0, 0, 0, nullptr, &afx_thunk::Wm_DRAWITEM<ThisClass, static_cast<void (ThisClass::*)(int, tagDRAWITEMSTRUCT*)>(&ThisClass::OnDrawItem)>},
#define ON_WM_MEASUREITEM() \
    {WM_MEASUREITEM, 0, 0, 0, nullptr, &afx_thunk::Wm_MEASUREITEM<ThisClass, static_cast<void (ThisClass::*)(int, tagMEASUREITEMSTRUCT*)>(&ThisClass::OnMeasureItem)>},
#define ON_WM_INITMENUPOPUP() \
    {WM_INITMENUPOPUP, 0, 0, 0, nullptr, &afx_thunk::Wm_INITMENUPOPUP<ThisClass, static_cast<void (ThisClass::*)(CMenu*, UINT, BOOL)>(&ThisClass::OnInitMenuPopup)>},
#define ON_WM_MENUSELECT() \
    {WM_MENUSELECT, 0, 0, 0, nullptr, &afx_thunk::Wm_MENUSELECT<ThisClass, static_cast<void (ThisClass::*)(UINT, UINT, HMENU)>(&ThisClass::OnMenuSelect)>},
// OnMenuChar must return LRESULT rather than BOOL, since the thunk passes the whole value on.
#define ON_WM_MENUCHAR() \
    {WM_MENUCHAR, 0, 0, 0, nullptr, &afx_thunk::Wm_MENUCHAR<ThisClass, static_cast<LRESULT (ThisClass::*)(UINT, UINT, CMenu*)>(&ThisClass::OnMenuChar)>},
#define ON_WM_ENTERIDLE() \
    {WM_ENTERIDLE, 0, 0, 0, nullptr, &afx_thunk::Wm_ENTERIDLE<ThisClass, static_cast<void (ThisClass::*)(UINT, CWnd*)>(&ThisClass::OnEnterIdle)>},
#define ON_WM_CAPTURECHANGED() \
    {WM_CAPTURECHANGED, 0, 0, 0, nullptr, &afx_thunk::Wm_CAPTURECHANGED<ThisClass, static_cast<void (ThisClass::*)(CWnd*)>(&ThisClass::OnCaptureChanged)>},
#define ON_WM_CANCELMODE() \
    {WM_CANCELMODE, 0, 0, 0, nullptr, &afx_thunk::Wm_CANCELMODE<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnCancelMode)>},
#define ON_WM_NCHITTEST() \
    {WM_NCHITTEST, 0, 0, 0, nullptr, &afx_thunk::Wm_NCHITTEST<ThisClass, static_cast<LRESULT (ThisClass::*)(CPoint)>(&ThisClass::OnNcHitTest)>},
#define ON_WM_NCPAINT() \
    {WM_NCPAINT, 0, 0, 0, nullptr, &afx_thunk::Wm_NCPAINT<ThisClass, static_cast<void (ThisClass::*)()>(&ThisClass::OnNcPaint)>},
#define ON_WM_NCCALCSIZE() \
    {WM_NCCALCSIZE, 0, 0, 0, nullptr, &afx_thunk::Wm_NCCALCSIZE<ThisClass, static_cast<void (ThisClass::*)(BOOL, NCCALCSIZE_PARAMS*)>(&ThisClass::OnNcCalcSize)>},
#define ON_WM_NCACTIVATE() \
    {WM_NCACTIVATE, 0, 0, 0, nullptr, &afx_thunk::Wm_NCACTIVATE<ThisClass, static_cast<BOOL (ThisClass::*)(BOOL)>(&ThisClass::OnNcActivate)>},
#define ON_WM_NCLBUTTONDOWN() \
    {WM_NCLBUTTONDOWN, 0, 0, 0, nullptr, &afx_thunk::Wm_NCLBUTTONDOWN<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnNcLButtonDown)>},
#define ON_WM_NCLBUTTONUP() \
    {WM_NCLBUTTONUP, 0, 0, 0, nullptr, &afx_thunk::Wm_NCLBUTTONUP<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnNcLButtonUp)>},
#define ON_WM_NCLBUTTONDBLCLK() \
    {WM_NCLBUTTONDBLCLK, 0, 0, 0, nullptr, &afx_thunk::Wm_NCLBUTTONDBLCLK<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnNcLButtonDblClk)>},
#define ON_WM_NCMOUSEMOVE() \
    {WM_NCMOUSEMOVE, 0, 0, 0, nullptr, &afx_thunk::Wm_NCMOUSEMOVE<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnNcMouseMove)>},
#define ON_WM_NCRBUTTONUP() \
    {WM_NCRBUTTONUP, 0, 0, 0, nullptr, &afx_thunk::Wm_NCRBUTTONUP<ThisClass, static_cast<void (ThisClass::*)(UINT, CPoint)>(&ThisClass::OnNcRButtonUp)>},
#define ON_WM_COPYDATA() \
    {WM_COPYDATA, 0, 0, 0, nullptr, &afx_thunk::Wm_COPYDATA<ThisClass, static_cast<BOOL (ThisClass::*)(CWnd*, COPYDATASTRUCT*)>(&ThisClass::OnCopyData)>},
#define ON_WM_DROPFILES() \
    {WM_DROPFILES, 0, 0, 0, nullptr, &afx_thunk::Wm_DROPFILES<ThisClass, static_cast<void (ThisClass::*)(HDROP)>(&ThisClass::OnDropFiles)>},
#define ON_WM_QUERYENDSESSION() \
    {WM_QUERYENDSESSION, 0, 0, 0, nullptr, &afx_thunk::Wm_QUERYENDSESSION<ThisClass, static_cast<BOOL (ThisClass::*)()>(&ThisClass::OnQueryEndSession)>},
#define ON_WM_ENDSESSION() \
    {WM_ENDSESSION, 0, 0, 0, nullptr, &afx_thunk::Wm_ENDSESSION<ThisClass, static_cast<void (ThisClass::*)(BOOL)>(&ThisClass::OnEndSession)>},
#define ON_WM_SIZING() \
    {WM_SIZING, 0, 0, 0, nullptr, &afx_thunk::Wm_SIZING<ThisClass, static_cast<void (ThisClass::*)(UINT, LPRECT)>(&ThisClass::OnSizing)>},
#define ON_WM_STYLECHANGED() \
    {WM_STYLECHANGED, 0, 0, 0, nullptr, &afx_thunk::Wm_STYLECHANGED<ThisClass, static_cast<void (ThisClass::*)(int, LPSTYLESTRUCT)>(&ThisClass::OnStyleChanged)>},
// Like every entry here, this works only when ThisClass declares or inherits OnParentNotify with
// exactly the cast signature.
#define ON_WM_PARENTNOTIFY() \
    {WM_PARENTNOTIFY, 0, 0, 0, nullptr, &afx_thunk::Wm_PARENTNOTIFY<ThisClass, static_cast<void (ThisClass::*)(UINT, LPARAM)>(&ThisClass::OnParentNotify)>},

namespace afx_thunk {
// The control type comes from c.nCode rather than from the message parameters. wParam is the DC
// the control will paint with and lParam the control itself. The brush handle becomes the result
// through reinterpret_cast.
template <class C, HBRUSH (C::*F)(CDC*, CWnd*, UINT)>
BOOL Wm_CTLCOLOR(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = reinterpret_cast<LRESULT>((static_cast<C*>(t)->*F)(
        AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), c.nCode));
    return TRUE;
}
// The reflected form has no window argument, because the control is the handler itself. It calls
// CtlColor, not OnCtlColor, and takes the control type from c.nCode as well.
template <class C, HBRUSH (C::*F)(CDC*, UINT)>
BOOL Wm_CTLCOLOR_REFLECT(CCmdTarget* t, AFX_MSGCALL& c) {
    c.lResult = reinterpret_cast<LRESULT>(
        (static_cast<C*>(t)->*F)(AfxDCFromHandle(reinterpret_cast<HDC>(c.wParam)), c.nCode));
    return TRUE;
}
}  // namespace afx_thunk

// One entry serves every WM_CTLCOLOR* message; the handler gets the control type.
#define ON_WM_CTLCOLOR() \
    {WM_CTLCOLOR, 0, 0, 0, nullptr, &afx_thunk::Wm_CTLCOLOR<ThisClass, static_cast<HBRUSH (ThisClass::*)(CDC*, CWnd*, UINT)>(&ThisClass::OnCtlColor)>},
// A control colouring itself: a null brush lets the parent decide.
#define ON_WM_CTLCOLOR_REFLECT() \
    {WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, nullptr, &afx_thunk::Wm_CTLCOLOR_REFLECT<ThisClass, static_cast<HBRUSH (ThisClass::*)(CDC*, UINT)>(&ThisClass::CtlColor)>},

