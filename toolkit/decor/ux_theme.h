// The visual-styles functions of "UxTheme.dll", bound at run time so that the toolkit
// also runs where there are no visual styles: each call looks its export up by name.
#pragma once

#include "windows.h"

class COXUxTheme {
public:
    COXUxTheme();
    virtual ~COXUxTheme();
    COXUxTheme(const COXUxTheme&) = delete;
    COXUxTheme& operator=(const COXUxTheme&) = delete;

    BOOL IsLoaded() const { return m_hUxTheme != nullptr; }

    // NULL when the library or the export is missing, or no theme answers.
    HTHEME OpenThemeData(HWND hWnd, LPCTSTR pszClassList) const;
    HTHEME GetWindowTheme(HWND hWnd) const;
    // Releases a handle that OpenThemeData gave; TRUE when the system answers S_OK.
    BOOL CloseThemeData(HTHEME hTheme) const;
    COLORREF GetThemeSysColor(HTHEME hTheme, int nColorID) const;
    BOOL DrawThemeBackground(HTHEME hTheme, HDC hDC, int nPartID, int nStateID, const RECT* pRect,
                             const RECT* pClipRect) const;
    BOOL DrawThemeText(HTHEME hTheme, HDC hDC, int nPartID, int nStateID, LPCTSTR pszText, int nCharCount,
                       DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect) const;

private:
    template <typename Function>
    Function Find(const char* pszName) const;

    HMODULE m_hUxTheme = nullptr;
};
