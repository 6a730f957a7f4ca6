#include "platform/mfc/defer_register.h"

#include <gtest/gtest.h>

#include "afxwin.h"
#include "commctrl.h"

namespace {

// Asking for the common controls registers them, and a template naming one of them can
// then be made into a window; asking again answers TRUE as well.
TEST(DeferRegisterTest, TheCommonControlsAskedForAreRegistered) {
    ASSERT_TRUE(AfxEndDeferRegisterClass(AFX_WNDCOMMCTLS_REG));
    for (LPCTSTR lpszClass : {WC_TREEVIEW, WC_LISTVIEW, WC_TABCONTROL, UPDOWN_CLASS, HOTKEY_CLASS}) {
        WNDCLASS wndClass{};
        EXPECT_TRUE(::GetClassInfo(nullptr, lpszClass, &wndClass)) << lpszClass;
    }
    HWND hTree = ::CreateWindowEx(0, WC_TREEVIEW, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(nullptr, hTree);
    ::DestroyWindow(hTree);
    EXPECT_TRUE(AfxEndDeferRegisterClass(AFX_WNDCOMMCTLS_REG));
    EXPECT_TRUE(AfxEndDeferRegisterClass(0));
}

}  // namespace
