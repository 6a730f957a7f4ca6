/*
 * Wraps the visual-styles functions of UxTheme.dll. The constructor loads the library once and the
 * destructor frees it. Each wrapper asks Find for its export by name on every call, and returns
 * NULL, 0 or FALSE when the library or the export is absent. Wrappers that take narrow strings
 * convert them with Wide before calling the export.
 */
#include "toolkit/decor/ux_theme.h"

#include <new>
#include <string>

#include "comdef.h"

namespace {

using OpenThemeDataProc = HTHEME(WINAPI*)(HWND, LPCWSTR);
using GetWindowThemeProc = HTHEME(WINAPI*)(HWND);
using CloseThemeDataProc = HRESULT(WINAPI*)(HTHEME);
using GetThemeSysColorProc = COLORREF(WINAPI*)(HTHEME, int);
using DrawThemeBackgroundProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
using DrawThemeTextProc = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);

// The module takes wide strings; a failed allocation is the COM out-of-memory error.
std::u16string Wide(LPCTSTR psz) {
    try {
        if (psz == nullptr)
            return {};
        // The first call passes no output buffer, so it only asks for the needed length in
        // characters. Because the input length is -1, that length counts the terminator, and 0
        // means the conversion failed.
        int length = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
        // At least one character is allocated, so the buffer exists even when the length query
        // failed.
        std::u16string wide(length > 0 ? length : 1, u'\0');
        ::MultiByteToWideChar(CP_ACP, 0, psz, -1, wide.data(), length);
        // Drops the terminator that the second call wrote: "ab" reports length 3 and leaves a
        // string of size 2, while a failed query leaves it empty.
        wide.resize(length > 0 ? length - 1 : 0);
        return wide;
    } catch (const std::bad_alloc&) {
        _com_issue_error(E_OUTOFMEMORY);
    }
}

}  // namespace

COXUxTheme::COXUxTheme() : m_hUxTheme(::LoadLibrary("UxTheme.dll")) {}

COXUxTheme::~COXUxTheme() {
    if (m_hUxTheme != nullptr)
        ::FreeLibrary(m_hUxTheme);
}

template <typename Function>
Function COXUxTheme::Find(const char* pszName) const {
    if (m_hUxTheme == nullptr)
        return nullptr;
    // A missing export makes GetProcAddress return NULL, which every caller treats the same way as
    // an unloaded library.
    return reinterpret_cast<Function>(::GetProcAddress(m_hUxTheme, pszName));
}

HTHEME COXUxTheme::OpenThemeData(HWND hWnd, LPCTSTR pszClassList) const {
    auto proc = Find<OpenThemeDataProc>("OpenThemeData");
    if (proc == nullptr)
        return nullptr;
    std::u16string classList = Wide(pszClassList);
    // A null class list stays null instead of becoming an empty wide string.
    return proc(hWnd, pszClassList != nullptr ? classList.c_str() : nullptr);
}

HTHEME COXUxTheme::GetWindowTheme(HWND hWnd) const {
    auto proc = Find<GetWindowThemeProc>("GetWindowTheme");
    return proc != nullptr ? proc(hWnd) : nullptr;
}

BOOL COXUxTheme::CloseThemeData(HTHEME hTheme) const {
    auto proc = Find<CloseThemeDataProc>("CloseThemeData");
    // Any HRESULT other than S_OK gives FALSE, including other success codes.
    return proc != nullptr && proc(hTheme) == S_OK;
}

COLORREF COXUxTheme::GetThemeSysColor(HTHEME hTheme, int nColorID) const {
    auto proc = Find<GetThemeSysColorProc>("GetThemeSysColor");
    return proc != nullptr ? proc(hTheme, nColorID) : 0;
}

BOOL COXUxTheme::DrawThemeBackground(HTHEME hTheme, HDC hDC, int nPartID, int nStateID, const RECT* pRect,
                                     const RECT* pClipRect) const {
    auto proc = Find<DrawThemeBackgroundProc>("DrawThemeBackground");
    return proc != nullptr && proc(hTheme, hDC, nPartID, nStateID, pRect, pClipRect) == S_OK;
}

BOOL COXUxTheme::DrawThemeText(HTHEME hTheme, HDC hDC, int nPartID, int nStateID, LPCTSTR pszText, int nCharCount,
                               DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect) const {
    auto proc = Find<DrawThemeTextProc>("DrawThemeText");
    if (proc == nullptr)
        return FALSE;
    std::u16string text = Wide(pszText);
    // Unlike the class list in OpenThemeData, a null pszText reaches the export as an empty wide
    // string, not as a null pointer.
    return proc(hTheme, hDC, nPartID, nStateID, text.c_str(), nCharCount, dwTextFlags, dwTextFlags2, pRect) == S_OK;
}
