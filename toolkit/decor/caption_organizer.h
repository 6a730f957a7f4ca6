// Caption painters for every captioned window of one user-interface thread: windows that
// exist are attached at once, new ones as thread hooks first see them (taking the
// settings of a painter already at work), and destroyed ones are let go.
#pragma once

#include "afxwin.h"
#include "afxtempl.h"
#include "toolkit/decor/thread_organizers.h"
#include "toolkit/decor/caption_painter.h"

class COXCaptionPainterOrganizer {
public:
    COXCaptionPainterOrganizer();
    virtual ~COXCaptionPainterOrganizer();
    COXCaptionPainterOrganizer(const COXCaptionPainterOrganizer&) = delete;
    COXCaptionPainterOrganizer& operator=(const COXCaptionPainterOrganizer&) = delete;

    // FALSE when this organizer serves a thread already or the thread has another.
    BOOL AttachAllInThread(DWORD dwThreadID = ::GetCurrentThreadId());
    BOOL DetachAll(BOOL bRedraw = TRUE);
    // The window's painter, attached now if it had none; null when it cannot have one.
    COXCaptionPainter* Attach(CWnd* pWnd);
    // In the calls below a null window means every attached window.
    BOOL Detach(CWnd* pWnd, BOOL bRedraw = TRUE);
    BOOL SetCaptionInfo(CWnd* pWnd, const COXCaptionInfo* pInfo, BOOL bActive, BOOL bRedraw = TRUE);
    BOOL RefreshCaption(CWnd* pWnd, BOOL bRedraw = TRUE);
    BOOL LoadState(CWnd* pWnd, LPCTSTR lpszSubKey, BOOL bRedraw = TRUE);

    COXCaptionPainter* GetPainter(CWnd* pWnd) const;
    BOOL IsAttached(CWnd* pWnd) const { return GetPainter(pWnd) != nullptr; }
    BOOL IsAttachedToThread() const { return m_hGetMessageHook != nullptr; }

    // The organizer serving a thread, or null.
    static COXCaptionPainterOrganizer* FindOrganizer(DWORD dwThreadID);

private:
    void AttachWindows(HWND hWnd);
    // A window the hooks see: attached when it can be, with the settings of a painter at work.
    void PickUp(HWND hWnd);
    void DetachOne(HWND hWnd, COXCaptionPainter* pPainter, BOOL bRedraw, bool bAll);
    // A window being destroyed: its painter goes.
    void LetGo(HWND hWnd);
    friend class ThreadOrganizers<COXCaptionPainterOrganizer>;

    CMap<HWND, HWND, COXCaptionPainter*, COXCaptionPainter*> m_mapPainters{10};
    CArray<COXCaptionPainter*, COXCaptionPainter*> m_arrSpare;
    DWORD m_dwThreadID = 0;
    HHOOK m_hCBTHook = nullptr;
    HHOOK m_hGetMessageHook = nullptr;
};
