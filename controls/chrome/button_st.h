// The owner-drawn button of the program's dialogs: a push button or check box with an
// icon or bitmap beside, above or over its caption, colours per state, a flat look
// that lights up under the mouse, a tooltip, a cursor, sounds, and a click that opens
// a web address or drops a menu down.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "controls/chrome/bc_menu.h"

class CButtonST : public CButton {
    DECLARE_DYNAMIC(CButtonST)
public:
    CButtonST();
    ~CButtonST() override;

    // Results of the setters.
    enum {
        BTNST_OK = 0,
        BTNST_INVALIDRESOURCE = 1,
        BTNST_FAILEDMASK = 2,
        BTNST_INVALIDINDEX = 3,
        BTNST_INVALIDALIGN = 4,
        BTNST_BADPARAM = 5,
    };
    // Image places.
    enum { ST_ALIGN_HORIZ = 0, ST_ALIGN_VERT = 1, ST_ALIGN_HORIZ_RIGHT = 2, ST_ALIGN_OVERLAP = 3 };
    // Colour indexes.
    enum {
        BTNST_COLOR_BK_IN = 0,
        BTNST_COLOR_FG_IN = 1,
        BTNST_COLOR_BK_OUT = 2,
        BTNST_COLOR_FG_OUT = 3,
        BTNST_COLOR_BK_FOCUS = 4,
        BTNST_COLOR_FG_FOCUS = 5,
        BTNST_MAX_COLORS = 6,
    };
    // Out images made from the in image.
    static constexpr INT_PTR BTNST_AUTO_GRAY = -2;
    static constexpr INT_PTR BTNST_AUTO_DARKER = -3;
    static constexpr DWORD kNoSize = 0xFFFFFFFF;
    static constexpr int kTextCapacity = 260;

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Images.
    DWORD SetIcon(HICON iconIn, DWORD widthIn, DWORD heightIn, HICON iconOut = nullptr, DWORD widthOut = kNoSize,
                  DWORD heightOut = kNoSize);
    DWORD SetIcon(HICON iconIn, HICON iconOut = nullptr) {
        return SetIcon(iconIn, kNoSize, kNoSize, iconOut, kNoSize, kNoSize);
    }
    DWORD SetIcon(int iconInId, int widthIn, int heightIn, int iconOutId, int widthOut, int heightOut);
    DWORD SetIcon(int iconInId, int iconOutId = 0) { return SetIcon(iconInId, 0, 0, iconOutId, 0, 0); }
    DWORD SetBitmaps(HBITMAP bitmapIn, COLORREF transparentIn, HBITMAP bitmapOut = nullptr,
                     COLORREF transparentOut = 0);
    DWORD SetBitmaps(int bitmapInId, COLORREF transparentIn, int bitmapOutId = 0, COLORREF transparentOut = 0);

    // Look.
    DWORD SetAlign(BYTE align, BOOL repaint = TRUE);
    DWORD SetFlat(BOOL flat = TRUE, BOOL repaint = TRUE);
    DWORD DrawBorder(BOOL enable = TRUE, BOOL repaint = TRUE);
    DWORD DrawFlatFocus(BOOL drawFlatFocus, BOOL repaint = TRUE);
    DWORD SetAlwaysTrack(BOOL alwaysTrack = TRUE);
    DWORD SetCheck(int check, BOOL repaint = TRUE);
    int GetCheck() const { return checked; }
    DWORD SetColor(BYTE index, COLORREF colour, BOOL repaint = TRUE);
    DWORD GetColor(BYTE index, COLORREF* colour) const;
    DWORD SetDefaultColors(BOOL repaint = TRUE);
    DWORD OffsetColor(BYTE index, short shade, BOOL repaint = TRUE);
    DWORD SetBtnCursor(int cursorId = 0, BOOL repaint = TRUE);
    DWORD DrawTransparent(BOOL repaint = FALSE);
    DWORD SetBk(CDC* dc);
    DWORD SetPressedStyle(int offsetX, int offsetY, BOOL repaint = TRUE);
    BOOL IsDefaultButton() const { return defaultButton; }
    // The size of the picture drawn beside the title (0 x 0 when the button has none).
    SIZE GetImageSize() const {
        if (icons[0].handle)
            return SIZE{static_cast<LONG>(icons[0].width), static_cast<LONG>(icons[0].height)};
        if (bitmaps[0].handle)
            return SIZE{static_cast<LONG>(bitmaps[0].width), static_cast<LONG>(bitmaps[0].height)};
        return SIZE{0, 0};
    }
    BOOL IsHovering() const { return hovering; }

    // Actions.
    DWORD SetURL(LPCTSTR url);
    DWORD SetMenu(UINT menuId, HWND target, BOOL xpLook = TRUE, UINT toolbarId = 0, COLORREF toolbarMask = RGB(192, 192, 192),
                  BOOL repaint = TRUE);
    DWORD SetMenuCallback(HWND window, UINT message, LPARAM lParam = 0);
    // byHovering TRUE: the hover sound; FALSE: the click sound. A null sound removes it.
    DWORD SetSound(LPCTSTR sound, HMODULE module = nullptr, BOOL byHovering = FALSE);
    DWORD SetSound(UINT soundId, HMODULE module, BOOL byHovering = FALSE);
    BCMenu& GetMenu() { return menu; }

    // Tooltip.
    void SetTooltipText(LPCTSTR text, BOOL activate = TRUE);
    void SetTooltipText(int textId, BOOL activate = TRUE);
    void ActivateTooltip(BOOL activate = TRUE);
    DWORD EnableBalloonTooltip();
    CToolTipCtrl& GetToolTip() { return toolTip; }

    // The five drawing steps, in the order DrawItem runs them.
    virtual DWORD PaintBackground(CDC* dc, CRect* rect);
    virtual DWORD PaintBorder(CDC* dc, CRect* rect);
    virtual void PaintIcon(CDC* dc, BOOL hasTitle, RECT* item, CRect* title, BOOL pressed, BOOL disabled);
    virtual void PaintBitmap(CDC* dc, BOOL hasTitle, RECT* item, CRect* title, BOOL pressed, BOOL disabled);
    virtual void PaintText(CDC* dc, const char* title, RECT* item, CRect* titleRect, BOOL pressed, BOOL disabled);

protected:
    void PreSubclassWindow() override;

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnEnable(BOOL enable);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSysColorChange();
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg BOOL OnClicked();
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheckMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheckMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Icon {
        HICON handle = nullptr;
        DWORD width = 0;
        DWORD height = 0;
    };
    struct Bitmap {
        HBITMAP handle = nullptr;
        HBITMAP mask = nullptr;
        DWORD width = 0;
        DWORD height = 0;
    };
    struct Sound {
        char name[kTextCapacity] = {};
        LPCSTR pointer = nullptr;
        HMODULE module = nullptr;
        DWORD flags = 0;
    };

    void FreeResources(BOOL checkForNull = TRUE);
    void CancelHover();
    void Repaint(BOOL repaint);
    void PlaySoundOf(const Sound& sound);
    void PrepareImageRect(BOOL hasTitle, RECT* item, CRect* title, BOOL pressed, DWORD width, DWORD height,
                          CRect* image) const;
    void PaintTransparentBackground(CDC* dc);
    static HBITMAP CreateBitmapMask(HBITMAP source, DWORD width, DWORD height, COLORREF transparent);
    static HBITMAP CreateTransformedBitmap(HBITMAP source, DWORD width, DWORD height, COLORREF transparent, bool grey);
    static HICON CreateTransformedIcon(HICON source, bool grey);

public:
    BOOL flat = TRUE;
    BYTE imageAlignment = ST_ALIGN_HORIZ;
    int xMargin = 3;
    int yMargin = 3;
    int pressedOffsetX = 1;
    int pressedOffsetY = 1;
    BOOL drawBorder = TRUE;
    BOOL drawFlatFocus = FALSE;
    BOOL alwaysTrack = TRUE;
    BOOL checkBox = FALSE;
    int checked = 0;
    BOOL defaultButton = FALSE;
    BOOL hovering = FALSE;
    BOOL pressed = FALSE;
    BOOL focused = FALSE;
    // The focus came by the keyboard (Tab, an arrow, a dialog opening), not by a click:
    // a flat button then shows its focus rectangle too, so the user sees where Enter goes.
    BOOL keyboardFocus = FALSE;
    // The focus left because the button was being disabled: the disabling hands it on.
    BOOL focusTakenByDisabling = FALSE;
    BOOL disabled = FALSE;
    BOOL drawTransparent = FALSE;
    BOOL embossDisabledBitmaps = TRUE;
    COLORREF colours[BTNST_MAX_COLORS] = {};

private:
    Icon icons[2];
    Bitmap bitmaps[2];
    HCURSOR hoverCursor = nullptr;
    char url[kTextCapacity] = {};
    BCMenu menu;
    HWND menuTarget = nullptr;
    BOOL menuPushed = FALSE;
    HWND callbackWindow = nullptr;
    UINT callbackMessage = 0;
    LPARAM callbackLParam = 0;
    CToolTipCtrl toolTip;
    DWORD toolTipStyle = 0;
    CDC backgroundDC;
    CBitmap backgroundBitmap;
    CBitmap* backgroundOldBitmap = nullptr;
    Sound hoverSound;
    Sound clickSound;
};
