// The class library's face of OLE data transfer: data sources put on the clipboard or
// dragged, data objects read from the clipboard or a drop, drop targets registered for
// windows, and the drop source that decides when a drag ends.
#pragma once

#include "platform/com/api.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/wnd.h"

// Starts OLE for the thread; FALSE when it cannot be started.
BOOL AfxOleInit();

class COleDropSource : public CCmdTarget {
public:
    COleDropSource();
    ~COleDropSource() override;

    // Escape or the other mouse button cancels; releasing the button that started the
    // drag drops, once the drag has started (before, it cancels).
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Waits, with the mouse captured by the window, until the mouse leaves
    // m_rectStartDrag or the drag delay passes with the button held: TRUE, the drag
    // starts. Releasing the button, pressing a button or Escape first: FALSE, no drag.
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    // How far (pixels each way) the mouse moves before a drag starts when no rectangle
    // is given, and how long (milliseconds) holding the button still starts it anyway.
    static int nDragMinDist;
    static int nDragDelay;

    DWORD m_dwButtonDrop;    // the mouse button whose release drops (MK_LBUTTON by default)
    DWORD m_dwButtonCancel;  // the mouse button whose press cancels (MK_RBUTTON by default)
    BOOL m_bDragStarted;
    CRect m_rectStartDrag;   // screen coordinates
};

class COleDataSource : public CCmdTarget {
public:
    COleDataSource();
    ~COleDataSource() override;

    // Takes the block: it is freed with the source (or by the clipboard).
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    void Empty();

    // Puts the data on the clipboard. The source then belongs to the clipboard: it is
    // deleted when another source takes its place or the clipboard is flushed, so it
    // must have been made with new.
    void SetClipboard();
    static COleDataSource* GetClipboardOwner();
    static void FlushClipboard();

    // Drags the data once the drop source's OnBeginDrag lets it start. lpRectStartDrag
    // (screen coordinates) is where the mouse may move without starting; NULL: a square
    // of nDragMinDist around the point of the message being handled (the press that
    // begins the drag); an all-zero rectangle starts at once.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

    LPDATAOBJECT GetDataObject(BOOL bAddRef);

private:
    corvale::com::MemoryDataObject* m_pData;
};

class COleDataObject {
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    LPDATAOBJECT Detach();
    void Release();
    BOOL AttachClipboard();

    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // A copy of the data's block that the caller frees; NULL when it is not there.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = nullptr);

    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);

private:
    LPDATAOBJECT m_lpDataObject;
    BOOL m_bAutoRelease;
    IEnumFORMATETC* m_lpEnumerator;
};

class COleDropTarget : public CCmdTarget {
public:
    COleDropTarget();
    ~COleDropTarget() override;

    BOOL Register(CWnd* pWnd);
    virtual void Revoke();

    // Points are in the window's client coordinates.
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // -1 lets OnDrop decide.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    // How near the edge a drag scrolls, and how fast (milliseconds).
    static int nScrollInset;
    static int nScrollDelay;
    static int nScrollInterval;

protected:
    HWND m_hWnd;

private:
    class Sink;
    friend class Sink;
    Sink* m_pSink;
};
