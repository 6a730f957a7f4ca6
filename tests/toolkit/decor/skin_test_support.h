// What the skin tests share: fixed system colours, a fake visual-theme module that counts
// its handles, and an off-screen canvas to paint on and read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "afxwin.h"
#include "commctrl.h"
#include "platform/core/module_api.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"

namespace skin_test {

constexpr COLORREF kWindow = RGB(255, 255, 255);
constexpr COLORREF kHighlight = RGB(49, 106, 197);
constexpr COLORREF kFace = RGB(236, 233, 216);
constexpr COLORREF kShadow = RGB(172, 168, 153);
constexpr COLORREF kGrayText = RGB(172, 168, 153);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kButtonText = RGB(0, 0, 0);

// The theme colours the fake module answers.
constexpr COLORREF kThemeHighlight = RGB(49, 106, 197);
constexpr COLORREF kThemeCaption = RGB(0, 84, 227);

inline void SetSystemColour(int nIndex, COLORREF clr) { ::SetSysColors(1, &nIndex, &clr); }

// The system colours every expected colour of these tests is computed from, and the
// common controls the skinned controls stand on.
inline void UseFixedSystemColours() {
    ::InitCommonControls();
    corvale::user::ResetSystemParameters();
    const INT indexes[] = {COLOR_WINDOW,   COLOR_HIGHLIGHT,   COLOR_BTNFACE, COLOR_BTNSHADOW,
                           COLOR_GRAYTEXT, COLOR_CAPTIONTEXT, COLOR_BTNTEXT};
    const COLORREF colours[] = {kWindow, kHighlight, kFace, kShadow, kGrayText, kCaptionText, kButtonText};
    ::SetSysColors(7, indexes, colours);
}

// "UxTheme.dll" with fixed theme colours, counting the handles it hands out.
struct FakeTheme {
    static inline int opens = 0;
    static inline int closes = 0;
    static inline std::u16string lastClassList;
    static inline HRESULT drawResult = S_FALSE;

    static void Install() {
        opens = closes = 0;
        lastClassList.clear();
        drawResult = S_FALSE;
        corvale::EmulatedModule module;
        module.exports["OpenThemeData"] = reinterpret_cast<FARPROC>(&Open);
        module.exports["GetWindowTheme"] = reinterpret_cast<FARPROC>(&WindowTheme);
        module.exports["CloseThemeData"] = reinterpret_cast<FARPROC>(&Close);
        module.exports["GetThemeSysColor"] = reinterpret_cast<FARPROC>(&SysColor);
        module.exports["DrawThemeBackground"] = reinterpret_cast<FARPROC>(&DrawBackground);
        module.exports["DrawThemeText"] = reinterpret_cast<FARPROC>(&DrawText);
        corvale::RegisterEmulatedModule("UxTheme.dll", std::move(module));
        corvale::SetModuleAbsent("UxTheme.dll", false);
    }
    // As on a system without visual styles.
    static void Remove() { corvale::SetModuleAbsent("UxTheme.dll", true); }

    static HTHEME Handle() { return reinterpret_cast<HTHEME>(static_cast<UINT_PTR>(0x7E57)); }
    static HTHEME Open(HWND, LPCWSTR pszClassList) {
        ++opens;
        lastClassList = pszClassList != nullptr ? pszClassList : u"";
        return Handle();
    }
    static HTHEME WindowTheme(HWND) { return Handle(); }
    static HRESULT Close(HTHEME) {
        ++closes;
        return S_OK;
    }
    static COLORREF SysColor(HTHEME, int nColorID) {
        return nColorID == COLOR_ACTIVECAPTION ? kThemeCaption : kThemeHighlight;
    }
    static HRESULT DrawBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) { return drawResult; }
    static HRESULT DrawText(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) { return drawResult; }
};

// A 32-bit off-screen bitmap selected into its own DC.
class Canvas {
public:
    Canvas(int cx, int cy, COLORREF clrFill = RGB(1, 2, 3)) {
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        m_dc.CreateCompatibleDC(&screen);
        m_bitmap.CreateCompatibleBitmap(&screen, cx, cy);
        ::ReleaseDC(nullptr, screen.Detach());
        m_pOld = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, cx, cy, clrFill);
    }
    ~Canvas() { m_dc.SelectObject(m_pOld); }
    CDC* DC() { return &m_dc; }
    COLORREF At(int x, int y) const { return m_dc.GetPixel(x, y); }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

inline std::string Describe(COLORREF c) {
    return "RGB(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c)) + ")";
}

inline void Pump() { corvale::user::PumpUntil([] { return false; }, 500); }

}  // namespace skin_test
