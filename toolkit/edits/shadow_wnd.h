// A window that draws a soft drop shadow into its own outer four pixels on the right and
// at the bottom by darkening what the screen shows there. The shadow routine also works
// on any device context, and can record the colours it wrote to replay them later without
// reading the screen again.
#pragma once

#include "afxwin.h"

class COXShdWnd : public CWnd {
    DECLARE_DYNAMIC(COXShdWnd)
public:
    COXShdWnd();
    ~COXShdWnd() override;

    // Draws the shadow of the screen rectangle lpRectWindow into hdcTarget, whose origin
    // is the rectangle's top-left corner. pColors NULL: read the screen and draw; empty:
    // read, draw and record every written colour; not empty: replay the record (a record
    // too short throws CInvalidArgException*).
    void DrawShadow(HDC hdcTarget, LPCRECT lpRectWindow, CDWordArray* pColors);

    static COLORREF GetShadowColor(int nDarkness, COLORREF clr);
    static COLORREF GetScreenPixel(HDC hdc, int x, int y, BOOL bReplay);
    static void SetShadowPixel(HDC hdc, int x, int y, COLORREF clr, BOOL bRecord, BOOL bReplay, CDWordArray* pColors,
                               INT_PTR* pIndex);

    // Pending paints dispatched before the shadow reads the screen, at most this many.
    static constexpr int kMaxPaintRounds = 64;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwReserved = 0;
    CMap<DWORD, DWORD, DWORD, DWORD> m_mapColors;

private:
    void DispatchPendingPaints();
};
