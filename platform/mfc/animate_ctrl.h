// The animation control's wrapper: opening a clip and playing it.
// Like every wrapper it keeps no state beyond the window handle (and views of windows
// it does not own); each call becomes the control's message. CWnd's general Create stays
// callable beside the wrapper's own, which fills in the class name.
#pragma once

#include "platform/controls/animation.h"
#include "platform/mfc/wnd.h"

class CAnimateCtrl : public CWnd {
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL Open(LPCTSTR lpszFileName);
    BOOL Open(UINT nID);
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
    BOOL Stop();
    BOOL Close();
    BOOL Seek(UINT nTo);
    BOOL IsPlaying() const;
};
