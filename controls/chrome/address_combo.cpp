/*
 * Fills the address combo box. On creation it sets a 10-point Tahoma font sized for the screen's
 * vertical DPI, falling back to the stock fixed ANSI font, and then adds each value stored under
 * the current user's typed-URL registry key as a list entry. The font object belongs to the
 * control and is deleted in its destructor.
 */
#include "controls/chrome/address_combo.h"

#include <cstring>

namespace {

constexpr const char* kTypedUrlsKey = "Software\\Microsoft\\Internet Explorer\\TypedURLs";
// Both the value-name buffer and the data buffer hold at most this many bytes. A value larger than
// that makes RegEnumValue fail, which ends the listing at that value.
constexpr DWORD kValueBufferSize = 512;
constexpr int kFontPoints = 10;

}  // namespace

BEGIN_MESSAGE_MAP(CAddressCombo, CComboBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CAddressCombo::CAddressCombo() = default;

CAddressCombo::~CAddressCombo() { m_font.DeleteObject(); }

LONG CAddressCombo::LoadTypedUrls() {
    HKEY key = nullptr;
    LONG result = ::RegOpenKeyEx(HKEY_CURRENT_USER, kTypedUrlsKey, 0, KEY_QUERY_VALUE, &key);
    if (result != ERROR_SUCCESS)
        return result;
    for (DWORD index = 0;; ++index) {
        char name[kValueBufferSize];
        BYTE data[kValueBufferSize];
        DWORD nameLength = kValueBufferSize;
        DWORD dataLength = kValueBufferSize;
        if (::RegEnumValue(key, index, name, &nameLength, nullptr, nullptr, data, &dataLength) != ERROR_SUCCESS)
            break;
        // The data is taken up to its length, whether or not it ends in a NUL.
        const size_t length = strnlen(reinterpret_cast<const char*>(data), dataLength);
        AddString(CString(reinterpret_cast<const char*>(data), static_cast<int>(length)));
    }
    return ::RegCloseKey(key);
}

BOOL CAddressCombo::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

int CAddressCombo::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    CClientDC screen(nullptr);
    // A negative height asks for the character height in pixels: 10 points at 96 DPI gives
    // -MulDiv(10, 96, 72) = -13.
    const int height = -::MulDiv(kFontPoints, screen.GetDeviceCaps(LOGPIXELSY), 72);
    if (!m_font.CreateFont(height, 0, 0, 0, 0, 0, 0, 0, 0, OUT_TT_PRECIS, 0, 0, 0, "TAHOMA"))
        m_font.CreateStockObject(ANSI_FIXED_FONT);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    // The list is filled only once, when the window is created.
    LoadTypedUrls();
    return 0;
}
