// A borderless window that shows a picture while the program starts. The picture comes
// from a bitmap resource or file; one colour of it, with a tolerance, can be declared
// transparent, and the window is then cut to the outline of the rest of the picture. The
// window closes when its display time runs out or, unless that is switched off, at the
// user's first click or key. Static operations keep one process-wide splash window.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

// The picture of a splash window: a device-dependent bitmap for painting and a copy of
// the pixel rows for colour lookups.
class COXSplashWndDIB {
public:
    COXSplashWndDIB();
    virtual ~COXSplashWndDIB();

    // Loads a packed bitmap (header, colour table, pixel rows). A header or size that
    // does not hold together answers FALSE and keeps the picture there was.
    BOOL LoadPacked(const BYTE* pData, DWORD nSize);
    BOOL LoadResource(LPCTSTR lpszResource);
    BOOL LoadFile(LPCTSTR lpszFileName);
    void Clear();

    BOOL IsLoaded() const { return m_pBitmap != nullptr; }
    int GetWidth() const { return m_header.biWidth; }
    int GetHeight() const { return m_header.biHeight < 0 ? -m_header.biHeight : m_header.biHeight; }
    CBitmap* GetBitmap() const { return m_pBitmap; }
    CPalette* GetPalette() const { return m_pPalette; }
    // The colour of the pixel (x, y), rows counted from the top; CLR_INVALID outside
    // the picture or when a palette index has no entry.
    COLORREF GetPixel(int x, int y) const;

protected:
    CBitmap* m_pBitmap = nullptr;
    CPalette* m_pPalette = nullptr;
    BITMAPINFOHEADER m_header{};
    CByteArray m_pixels;
    int m_nRowBytes = 0;
    int m_nLastColumn = -1;
    int m_nLastRow = -1;
    int m_nBitCount = 0;
    BOOL m_bTopDown = FALSE;
};

class COXSplashWnd : public CWnd {
public:
    // The display time that stands for "until the user dismisses it".
    static constexpr int kUntilDismissed = -1;
    static constexpr int kDefaultDisplayTime = 750;
    static constexpr UINT_PTR kTimerId = 1;

    COXSplashWnd();
    ~COXSplashWnd() override;

    virtual BOOL LoadBitmap(UINT nIDResource, COLORREF crTransparent = CLR_NONE, LPPOINT pStartPoint = nullptr,
                            BYTE nTolerance = 0);
    virtual BOOL LoadBitmap(LPCTSTR lpszResource, COLORREF crTransparent = CLR_NONE, LPPOINT pStartPoint = nullptr,
                            BYTE nTolerance = 0);
    virtual BOOL LoadBitmapFile(LPCTSTR lpszFileName, COLORREF crTransparent = CLR_NONE,
                                LPPOINT pStartPoint = nullptr, BYTE nTolerance = 0);
    virtual BOOL Show(int nDisplayTime = kDefaultDisplayTime, CWnd* pParentWnd = nullptr, CPoint* pPoint = nullptr);
    virtual BOOL SetDisplayTime(int nDisplayTime);
    virtual BOOL BuildRegion(int x, int y);
    virtual BOOL IsTransparent(int x, int y, BOOL bOutside);

    static BOOL LoadGlobalBitmap(UINT nIDResource, COLORREF crTransparent = CLR_NONE, LPPOINT pStartPoint = nullptr,
                                 BYTE nTolerance = 0);
    static BOOL LoadGlobalBitmapFile(LPCTSTR lpszFileName, COLORREF crTransparent = CLR_NONE,
                                     LPPOINT pStartPoint = nullptr, BYTE nTolerance = 0);
    static COXSplashWnd* GetGlobalSplashWnd() { return s_pGlobalSplashWnd; }
    static void EnableGlobalSplashWnd(BOOL bEnable) { s_bGlobalSplashEnabled = bEnable; }

    int GetDisplayTime() const { return m_nDisplayTime; }
    void SetUserCancel(BOOL bUserCancel) { m_bUserCancel = bUserCancel; }
    BOOL GetUserCancel() const { return m_bUserCancel; }
    COLORREF GetTransparentColor() const { return m_crTransparent; }
    const COXSplashWndDIB& GetPicture() const { return m_dib; }
    // The window region built from the picture; no handle when the whole rectangle shows.
    const CRgn& GetRegion() const { return m_rgn; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    // Sets up the region after a picture was loaded.
    BOOL SetUpRegion(BOOL bLoaded, COLORREF crTransparent, LPPOINT pStartPoint, BYTE nTolerance);
    // Hides and destroys the window; an auto-delete object deletes itself afterwards
    // unless bKeepObject. TRUE when the object was deleted.
    BOOL Close(BOOL bKeepObject);
    BOOL IsOpaque(int x, int y) { return !IsTransparent(x, y, TRUE); }
    BOOL FindFirstOpaque(CPoint& point);

    int m_nDisplayTime = kDefaultDisplayTime;
    BOOL m_bAutoDelete = FALSE;
    COXSplashWndDIB m_dib;
    CRgn m_rgn;
    COLORREF m_crTransparent = CLR_NONE;
    BYTE m_nRed = 0, m_nGreen = 0, m_nBlue = 0;
    BYTE m_nTolerance = 0;
    CWnd m_wndHiddenOwner;
    BOOL m_bUserCancel = TRUE;
    // The outline's vertices, as the region was built from them.
    CArray<CPoint, CPoint> m_outline;
    // While set, the window's destruction leaves the object alone: Close deletes it
    // itself once the hidden owner is gone too.
    BOOL m_bHoldDelete = FALSE;

    // The process-wide splash window, made on first use; it deletes itself when closed.
    static COXSplashWnd* CreateGlobalSplashWnd();

    static COXSplashWnd* s_pGlobalSplashWnd;
    static BOOL s_bGlobalSplashEnabled;
};
