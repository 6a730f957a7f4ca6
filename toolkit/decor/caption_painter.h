// A caption bar drawn by the program for any window with a full caption: a plain or
// gradient background, the small icon, the text in its own font and colour, and the
// caption buttons, for the active and the inactive state. The painter subclasses the
// window, paints the caption itself after the system painted the rest of the frame, and
// keeps each state's caption as a bitmap until the size or a setting changes. The two
// states' settings go to the registry as the binary values "Active" and "Inactive".
#pragma once

#include "afxwin.h"
#include "controls/pickers/ox_hook_wnd.h"
#include "toolkit/decor/caption_info.h"

class COXCaptionPainter : public COXHookWnd {
    DECLARE_DYNAMIC(COXCaptionPainter)
public:
    COXCaptionPainter();
    ~COXCaptionPainter() override;

    // FALSE for a window without a full caption, while visual themes are in use, or when
    // the text-polling timer cannot be started.
    BOOL Attach(CWnd* pWnd);

    void SetCaptionInfo(const COXCaptionInfo* pInfo, BOOL bActive);
    const COXCaptionInfo& GetCaptionInfo(BOOL bActive) const { return bActive ? m_infoActive : m_infoInactive; }
    COXCaptionInfo& GetCaptionInfo(BOOL bActive) { return bActive ? m_infoActive : m_infoInactive; }
    // TRUE leaves the system's minimize and maximize animation as it is.
    void SetKeepAnimation(BOOL bKeep) { m_bKeepAnimation = bKeep; }
    BOOL GetKeepAnimation() const { return m_bKeepAnimation; }
    BOOL IsActive() const { return m_bActive; }

    BOOL SaveState(LPCTSTR lpszSubKey);
    // Empty or missing values leave their state's settings alone; a value that cannot be
    // read leaves its state as it was and gives FALSE.
    BOOL LoadState(LPCTSTR lpszSubKey, BOOL bRedraw = TRUE);

    // The next drawing starts afresh (after a setting changed).
    void ResetCache() { m_nCachedWidth = m_nCachedHeight = 0; }

    // Adds (nMode 0) or removes (nMode 1) style bits until the next message other than a
    // style change; nothing when a change is already pending.
    void ModifyStyleTemporarily(DWORD dwBits, int nMode);
    void ModifyExStyleTemporarily(DWORD dwBits, int nMode);
    void RestoreStyle();
    void RestoreExStyle();

    static BOOL IsThemed();
    // (major << 16) | minor of the library's DllGetVersion, 0 without one.
    static DWORD GetDllVersion(LPCTSTR lpszDll);
    static void SetCaptionPainter(CWnd* pWnd, COXCaptionPainter* pSource);
    static void GetCaptionPainter(CWnd* pWnd, COXCaptionPainter* pTarget);
    static UINT SetCaptionPainterMessage();
    static UINT GetCaptionPainterMessage();

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The caption in window coordinates.
    CRect GetCaptionRect() const;

    static constexpr UINT_PTR kTextTimer = 421;

protected:
    virtual void OnNcPaint(HRGN hRgn);
    virtual BOOL OnNcActivate(BOOL bActive);
    virtual void OnSetText(LPCTSTR lpszText);
    virtual LRESULT OnNcLButtonDown(UINT nHitTest, LPARAM lParam);
    virtual void RedrawCaption();
    virtual void DrawCaptionBackground(CDC* pDC, COXCaptionInfo* pInfo, CRect* pRect);
    virtual int DrawCaptionButtons(CDC* pDC, COXCaptionInfo* pInfo, int* pCaptionWidth);
    virtual int DrawCaptionIcon(CDC* pDC, COXCaptionInfo* pInfo, CRect* pRect);
    virtual void DrawCaptionText(CDC* pDC, COXCaptionInfo* pInfo, const SIZE* pCaptionSize, const SIZE* pMargins);

private:
    // The default handling with the minimize animation off, unless it is to be kept.
    LRESULT DefaultWithoutAnimation(UINT msg, WPARAM wParam, LPARAM lParam);
    void ReadColorDepth();
    void SendNcPaint() const;

    int m_nCachedWidth = 0;
    int m_nCachedHeight = 0;
    CBitmap m_bmpActive;
    CBitmap m_bmpInactive;
    BOOL m_bActive = TRUE;
    BOOL m_bKeepAnimation = FALSE;
    COXCaptionInfo m_infoActive;
    COXCaptionInfo m_infoInactive;
    BOOL m_bStyleSaved = FALSE;
    DWORD m_dwSavedStyle = 0;
    BOOL m_bExStyleSaved = FALSE;
    DWORD m_dwSavedExStyle = 0;
    BOOL m_bInActivation = FALSE;
    int m_nColorDepth = 0;
    CString m_sCaptionText;
};
