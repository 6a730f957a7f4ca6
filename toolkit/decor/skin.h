// The skin schemes: one complete look of the toolkit, a name and one element skin for
// each kind of window part. "Classic" paints with the system colours; "Office XP" and
// "Office 2003" also own the palette every one of their element skins paints with, and
// the 2003 scheme owns the gradient painters.
#pragma once

#include "afxcoll.h"
#include "afxwin.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/ux_theme.h"

class COXSkin {
public:
    COXSkin() = default;
    virtual ~COXSkin();
    COXSkin(const COXSkin&) = delete;
    COXSkin& operator=(const COXSkin&) = delete;

    CString GetName() const { return m_strName; }

    COXToolbarSkin* GetToolbarSkin() const { return m_pToolbarSkin; }
    COXMenuSkin* GetMenuSkin() const { return m_pMenuSkin; }
    COXToolbarSkin* GetSecondToolbarSkin() const { return m_pSecondToolbarSkin; }
    COXDockbarSkin* GetDockbarSkin() const { return m_pDockbarSkin; }
    COXTabSkin* GetTabSkin() const { return m_pTabSkin; }
    COXShortcutBarSkin* GetShortcutBarSkin() const { return m_pShortcutBarSkin; }
    COXMiniFrameSkin* GetMiniFrameSkin() const { return m_pMiniFrameSkin; }
    COXStatusbarSkin* GetStatusbarSkin() const { return m_pStatusbarSkin; }
    COXFrameSkin* GetFrameSkin() const { return m_pFrameSkin; }

    // Each setter deletes the element skin it replaces; the scheme owns the new one.
    void SetToolbarSkin(COXToolbarSkin* pSkin) { Replace(m_pToolbarSkin, pSkin); }
    void SetMenuSkin(COXMenuSkin* pSkin) { Replace(m_pMenuSkin, pSkin); }
    void SetSecondToolbarSkin(COXToolbarSkin* pSkin) { Replace(m_pSecondToolbarSkin, pSkin); }
    void SetDockbarSkin(COXDockbarSkin* pSkin) { Replace(m_pDockbarSkin, pSkin); }
    void SetTabSkin(COXTabSkin* pSkin) { Replace(m_pTabSkin, pSkin); }
    void SetShortcutBarSkin(COXShortcutBarSkin* pSkin) { Replace(m_pShortcutBarSkin, pSkin); }
    void SetMiniFrameSkin(COXMiniFrameSkin* pSkin) { Replace(m_pMiniFrameSkin, pSkin); }
    void SetStatusbarSkin(COXStatusbarSkin* pSkin) { Replace(m_pStatusbarSkin, pSkin); }
    void SetFrameSkin(COXFrameSkin* pSkin) { Replace(m_pFrameSkin, pSkin); }

    void SetProperty(LPCTSTR lpszKey, LPCTSTR lpszValue) { m_mapProperties.SetAt(lpszKey, lpszValue); }
    // The stored value; "" when the key is absent.
    CString GetProperty(LPCTSTR lpszKey) const;

protected:
    template <typename Element>
    static void Replace(Element*& pHeld, Element* pNew) {
        if (pHeld == pNew)
            return;
        delete pHeld;
        pHeld = pNew;
    }

    CString m_strName;
    COXToolbarSkin* m_pToolbarSkin = nullptr;
    COXMenuSkin* m_pMenuSkin = nullptr;
    COXToolbarSkin* m_pSecondToolbarSkin = nullptr;
    COXDockbarSkin* m_pDockbarSkin = nullptr;
    COXTabSkin* m_pTabSkin = nullptr;
    COXShortcutBarSkin* m_pShortcutBarSkin = nullptr;
    COXMiniFrameSkin* m_pMiniFrameSkin = nullptr;
    COXStatusbarSkin* m_pStatusbarSkin = nullptr;
    COXFrameSkin* m_pFrameSkin = nullptr;
    CMapStringToString m_mapProperties{10};
};

class COXSkinClassic : public COXSkin {
public:
    COXSkinClassic();
};

class COXSkinXP : public virtual COXSkin {
public:
    COXSkinXP();

    virtual COLORREF GetHotItemColor();
    virtual COLORREF GetCheckedItemColor();
    virtual COLORREF GetPressedItemColor();
    virtual COLORREF GetHighlightBorderColor();
    virtual COLORREF GetMenuBackgroundColor();
    virtual COLORREF GetMenuBorderColor();
    // The bar and menu background.
    virtual COLORREF GetBackgroundColor();
    virtual COLORREF GetFaceColor();
    // The inactive tabs' text and the scroll arrows.
    virtual COLORREF GetTabBackgroundColor();
    virtual COLORREF GetSeparatorColor();
    virtual COLORREF GetFrameBorderColor();
    virtual COLORREF GetGripperColor();
    virtual COLORREF GetShadowColor();
    virtual COLORREF GetCaptionTextColor();
    virtual COLORREF GetCaptionColor();
    virtual COLORREF GetAlternateBackgroundColor();
    virtual COLORREF GetDisabledTextColor();
    virtual COLORREF GetDisabledColor();
    // One caption-style button (nButtonType a DFCS_CAPTION... value) in the scheme's
    // look: hot while the cursor is over it, pressed while some window has the capture;
    // rect is in the client area of pWnd.
    virtual void DrawFrameButton(CDC* pDC, const CRect& rect, UINT nButtonType, BOOL bDisabled,
                                 BOOL bHighlightGlyph, COLORREF clrBackground, CWnd* pWnd);

protected:
    // For the 2003 scheme, which makes element skins of its own.
    struct NoElements {};
    explicit COXSkinXP(NoElements);

    // The button face behind the glyph where the button is neither hot nor pressed.
    virtual void FillFrameButtonBackground(CDC* pDC, const CRect& rect, COLORREF clrBackground, CWnd* pWnd,
                                           const CRect& rectInWnd);
};

class COXSkin2003 : public COXSkinXP {
public:
    COXSkin2003();
    ~COXSkin2003() override;

    COLORREF GetHotItemColor() override;
    COLORREF GetCheckedItemColor() override;
    COLORREF GetPressedItemColor() override;
    COLORREF GetHighlightBorderColor() override;
    COLORREF GetMenuBackgroundColor() override;
    COLORREF GetMenuBorderColor() override;
    COLORREF GetFaceColor() override;
    COLORREF GetTabBackgroundColor() override;
    COLORREF GetSeparatorColor() override;
    COLORREF GetFrameBorderColor() override;
    COLORREF GetGripperColor() override;
    COLORREF GetShadowColor() override;
    COLORREF GetCaptionColor() override;
    COLORREF GetAlternateBackgroundColor() override;
    COLORREF GetDisabledTextColor() override;
    COLORREF GetDisabledColor() override;

    // TRUE when a visual theme answers for the class "button".
    BOOL IsThemeActive();

    COLORREF GetMenuDarkColor();
    COLORREF GetCaptionGradientDarkColor();
    COLORREF GetBarGradientDarkColor();
    COLORREF GetBarGradientLightColor();
    COLORREF GetToolbarGradientLightColor();
    COLORREF GetToolbarGradientDarkColor();
    COLORREF GetCaptionGradientLightColor();
    COLORREF GetMenuGradientLightColor();
    COLORREF GetMenuGradientDarkColor();
    COLORREF GetBarMiddleColor();
    COLORREF GetBarMiddleOrSeparatorColor();
    COLORREF GetTabGradientDarkColor();
    COLORREF GetTabGradientMiddleColor();
    COLORREF GetTabGradientLightColor();
    COLORREF GetHotLightColor();
    COLORREF GetHotDarkColor();
    COLORREF GetCheckedLightColor();
    COLORREF GetCheckedDarkColor();
    COLORREF GetPressedDarkColor();
    COLORREF GetPressedLightColor();

    // nMode GRADIENT_FILL_RECT_H (left to right) or GRADIENT_FILL_RECT_V (top to bottom).
    void FillGradient(CDC* pDC, const CRect& rect, COLORREF clrFrom, COLORREF clrTo, ULONG nMode);
    void FillGradient4(CDC* pDC, const CRect& rect, COLORREF clrTopLeft, COLORREF clrTopRight,
                       COLORREF clrBottomLeft, COLORREF clrBottomRight);
    // One solid line a step, rows with bVertical (top to bottom), else columns.
    static BOOL DrawGradientLines(CDC* pDC, const CRect& rect, COLORREF clrFrom, COLORREF clrTo, BOOL bVertical);
    // The 2003 gripper: dark and light dots, a column of them for a horizontal bar.
    void DrawGripperDots(CDC* pDC, const CRect& rect, BOOL bHorizontalBar);

    const COXUxTheme& GetUxTheme() const { return m_UxTheme; }

    // Forgets the theme handle, so the next colour asks the theme again (a theme or
    // setting change announced to the thread's windows does this).
    void OnThemeChanged();

protected:
    void FillFrameButtonBackground(CDC* pDC, const CRect& rect, COLORREF clrBackground, CWnd* pWnd,
                                   const CRect& rectInWnd) override;

private:
    // The scheme's one theme handle for the class "button", opened on first need.
    HTHEME GetTheme();
    void CloseTheme();
    COLORREF ThemeHighlight();
    COLORREF ThemeCaption();

    HMODULE m_hMsimg32 = nullptr;
    using GradientFillProc = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
    GradientFillProc m_pfnGradientFill = nullptr;
    COXUxTheme m_UxTheme;
    HTHEME m_hTheme = nullptr;
    bool m_bThemeOpened = false;
};
