// Backgrounds for any window: a painter subclasses one window and paints its background
// with an image placed by one of eleven paint types, or with a plain colour; windows
// that share an origin window show one picture running on across them. The organizer
// keeps a painter on every qualifying window of one user-interface thread (dock bars,
// toolbars docked in them, the MDI client), picking windows up through thread hooks as
// they appear and letting them go when they are destroyed.
#pragma once

#include "afxwin.h"
#include "afxtempl.h"
#include "toolkit/decor/thread_organizers.h"
#include "controls/pickers/ox_hook_wnd.h"
#include "toolkit/decor/dib.h"

enum PaintType {
    Tile = 0,
    Stretch,
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Center,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// The colour that means "no colour of its own": the class brush or COLOR_BTNFACE.
constexpr COLORREF ID_OX_COLOR_NONE = 0xFF000000;

class COXBackgroundPainter : public COXHookWnd {
public:
    COXBackgroundPainter() = default;
    ~COXBackgroundPainter() override;

    BOOL Attach(CWnd* pWnd, const COXDIB* pDIB, PaintType paintType = Tile, COLORREF clrBk = ID_OX_COLOR_NONE,
                CWnd* pOriginWnd = nullptr);
    BOOL Detach(BOOL bRedraw = TRUE);

    BOOL SetWallpaper(const COXDIB* pDIB, BOOL bRedraw = TRUE);
    // Reads the image from a file; an empty name keeps the image and forgets the name.
    BOOL SetWallpaperFile(const CString& sFileName, BOOL bRedraw = TRUE);
    void SetPaintType(PaintType paintType, BOOL bRedraw = TRUE);
    void SetBackgroundColor(COLORREF clrBk, BOOL bRedraw = TRUE);
    void SetOriginWnd(CWnd* pOriginWnd, BOOL bRedraw = TRUE);

    const COXDIB& GetWallpaperImage() const { return m_dib; }
    CString GetImageFileName() const { return m_sImageFileName; }
    PaintType GetPaintType() const { return m_paintType; }
    COLORREF GetBackgroundColor() const { return m_clrBk; }
    CWnd* GetOriginWnd() const { return m_pOriginWnd; }

    // The number of palette entries changed.
    UINT RealizePalette(BOOL bRedraw = TRUE, BOOL bForeground = TRUE);

    BOOL SaveState(LPCTSTR lpszProfileName);
    BOOL LoadState(LPCTSTR lpszProfileName, BOOL bApply = TRUE);

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // A window's rectangle inside its border and caption, in screen coordinates.
    static CRect GetInnerRect(HWND hWnd);

protected:
    virtual void DrawBackground(CDC* pDC);
    virtual void FillBackground(CDC* pDC);
    virtual void GetOrigin(CPoint& ptOffset, CRect& rectOrigin);

private:
    void Redraw(UINT nFlags) const;

    COXDIB m_dib;
    PaintType m_paintType = Tile;
    COLORREF m_clrBk = ID_OX_COLOR_NONE;
    CWnd* m_pOriginWnd = nullptr;
    CString m_sImageFileName;
    CRect m_rectLastWindow;
};

class COXBackgroundPainterOrganizer {
public:
    COXBackgroundPainterOrganizer() = default;
    virtual ~COXBackgroundPainterOrganizer();
    COXBackgroundPainterOrganizer(const COXBackgroundPainterOrganizer&) = delete;
    COXBackgroundPainterOrganizer& operator=(const COXBackgroundPainterOrganizer&) = delete;

    BOOL AttachAllInThread(CWnd* pFrameWnd, const COXDIB* pDIB = nullptr, PaintType paintType = Tile,
                           COLORREF clrBk = ID_OX_COLOR_NONE);
    BOOL DetachAll(BOOL bRedraw = TRUE);
    BOOL Attach(CWnd* pWnd, const COXDIB* pDIB, PaintType paintType = Tile, COLORREF clrBk = ID_OX_COLOR_NONE,
                CWnd* pOriginWnd = nullptr);
    // A null window means every attached painter.
    BOOL Detach(CWnd* pWnd, BOOL bRedraw = TRUE);

    BOOL SetWallpaper(CWnd* pWnd, const COXDIB* pDIB, BOOL bRedraw = TRUE);
    BOOL SetWallpaperFile(CWnd* pWnd, const CString& sFileName, BOOL bRedraw = TRUE);
    BOOL SetPaintType(CWnd* pWnd, PaintType paintType, BOOL bRedraw = TRUE);
    BOOL SetBackgroundColor(CWnd* pWnd, COLORREF clrBk, BOOL bRedraw = TRUE);
    BOOL SetOriginWnd(CWnd* pWnd, CWnd* pOriginWnd, BOOL bRedraw = TRUE);
    BOOL LoadState(CWnd* pWnd, LPCTSTR lpszProfileName, BOOL bApply = TRUE);

    COXBackgroundPainter* GetPainter(CWnd* pWnd) const;
    BOOL IsAttached(CWnd* pWnd) const;
    BOOL IsAttachedToThread() const { return m_pFrameWnd != nullptr; }

    virtual BOOL IsQualifiedWindow(CWnd* pWnd);

    // The organizer serving a thread, or null.
    static COXBackgroundPainterOrganizer* FindOrganizer(DWORD dwThreadID);

private:
    void AttachQualifiedWindows(HWND hWnd);
    // Gives a newly seen window a painter like its neighbours'.
    void PickUp(HWND hWnd);
    // A window being destroyed: its painter goes.
    void LetGo(HWND hWnd);
    friend class ThreadOrganizers<COXBackgroundPainterOrganizer>;

    COXDIB m_dibDefault;
    PaintType m_paintTypeDefault = Tile;
    COLORREF m_clrBkDefault = ID_OX_COLOR_NONE;
    CWnd* m_pOriginWndDefault = nullptr;
    CMap<HWND, HWND, COXBackgroundPainter*, COXBackgroundPainter*> m_mapPainters{10};
    CArray<COXBackgroundPainter*, COXBackgroundPainter*> m_arrSpare;
    CWnd* m_pFrameWnd = nullptr;
    DWORD m_dwThreadID = 0;
    HHOOK m_hCBTHook = nullptr;
    HHOOK m_hGetMessageHook = nullptr;
};
