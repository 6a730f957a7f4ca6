/*
 * Tests that SelectListItem clamps an index to the last row of a report-style list view, selects
 * and focuses that row, and gives the list the keyboard focus. It also checks that an empty list
 * is left untouched. The list lives in a plain parent window whose class uses the default window
 * procedure.
 */
#include <gtest/gtest.h>

#include "foundation/list_functions.h"

namespace {

TEST(SelectListItem, ClampsSelectsAndLeavesAnEmptyListAlone) {
    // The control classes are registered before a list view can be created.
    corvale::controls::RegisterAllControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SelectListItemParent";
    RegisterClassA(&wc);
    HWND parent = CreateWindowExA(0, wc.lpszClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 180), CWnd::FromHandle(parent), 7));
    SelectListItem(3, list);  // empty: nothing happens
    EXPECT_EQ(-1, ::SendMessage(list.GetSafeHwnd(), LVM_GETSELECTIONMARK, 0, 0));

    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    column.pszText = const_cast<char*>("URL");
    ::SendMessage(list.GetSafeHwnd(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 3; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>("x");
        ::SendMessage(list.GetSafeHwnd(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Index 10 on three rows clamps to the last row, 2.
    SelectListItem(10, list);
    EXPECT_EQ(2, ::SendMessage(list.GetSafeHwnd(), LVM_GETSELECTIONMARK, 0, 0));
    EXPECT_EQ(static_cast<LRESULT>(LVIS_SELECTED | LVIS_FOCUSED),
              ::SendMessage(list.GetSafeHwnd(), LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED));
    EXPECT_EQ(list.GetSafeHwnd(), ::GetFocus());
    list.DestroyWindow();
    DestroyWindow(parent);
}

}  // namespace
