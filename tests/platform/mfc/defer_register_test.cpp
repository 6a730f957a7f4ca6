#include "platform/mfc/defer_register.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "afxwin.h"
#include "commctrl.h"
#include "platform/mfc/api.h"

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

// A program that never initialised the common controls still gets each control its
// class library's wrapper makes: the wrapper asks for the classes first. The check runs
// in a process of its own, where nothing registered them before.
TEST(DeferRegisterTest, EachCommonControlsWrapperRegistersTheClassesItMakesItsWindowOf) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto makeEachControl = [] {
        WNDCLASS wndClass{};
        if (::GetClassInfo(nullptr, WC_TREEVIEW, &wndClass))
            std::exit(100);  // registered before the first wrapper: nothing would be shown
        CWnd parent;
        if (!parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr))
            std::exit(101);
        const CRect rect(0, 0, 100, 40);
        CTabCtrl tab;
        CTreeCtrl tree;
        CHeaderCtrl header;
        CListCtrl list;
        CStatusBarCtrl statusBar;
        CToolBarCtrl toolBar;
        CReBarCtrl reBar;
        CDateTimeCtrl dateTime;
        CAnimateCtrl animate;
        CMonthCalCtrl monthCal;
        CComboBoxEx comboEx;
        CIPAddressCtrl address;
        CProgressCtrl progress;
        CSpinButtonCtrl spin;
        CSliderCtrl slider;
        CHotKeyCtrl hotKey;
        CToolTipCtrl tip;
        CStatusBar frameStatusBar;
        CToolBar frameToolBar;
        CReBar frameReBar;
        const DWORD child = WS_CHILD | WS_VISIBLE;
        const std::vector<std::function<BOOL()>> makers = {
            [&] { return tab.Create(child, rect, &parent, 1); },
            [&] { return tree.Create(child, rect, &parent, 2); },
            [&] { return header.Create(child, rect, &parent, 3); },
            [&] { return list.Create(child, rect, &parent, 4); },
            [&] { return statusBar.Create(child, rect, &parent, 5); },
            [&] { return toolBar.Create(child, rect, &parent, 6); },
            [&] { return reBar.Create(child, rect, &parent, 7); },
            [&] { return dateTime.Create(child, rect, &parent, 8); },
            [&] { return animate.Create(child, rect, &parent, 9); },
            [&] { return monthCal.Create(child, rect, &parent, 10); },
            [&] { return comboEx.Create(child | CBS_DROPDOWNLIST, rect, &parent, 11); },
            [&] { return address.Create(child, rect, &parent, 12); },
            [&] { return progress.Create(child, rect, &parent, 13); },
            [&] { return spin.Create(child, rect, &parent, 14); },
            [&] { return slider.Create(child, rect, &parent, 15); },
            [&] { return hotKey.Create(child, rect, &parent, 16); },
            [&] { return tip.Create(&parent, 0); },
            [&] { return frameStatusBar.Create(&parent); },
            [&] { return frameToolBar.Create(&parent); },
            [&] { return frameReBar.Create(&parent); },
        };
        for (std::size_t i = 0; i < makers.size(); ++i) {
            if (!makers[i]())
                std::exit(static_cast<int>(i + 1));  // the first control that was not made
        }
        std::exit(0);
    };
    EXPECT_EXIT(makeEachControl(), ::testing::ExitedWithCode(0), "")
        << "the exit code names the first control not made (counted from 1; 100: the classes were "
           "registered before the first wrapper, 101: no parent window)";
}

}  // namespace
