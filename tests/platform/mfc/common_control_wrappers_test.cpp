// The common-control wrappers against the real controls: each call must reach the
// control as the right message and bring its answer back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/api.h"
#include "platform/gdi/raster.h"
#include "platform/mfc/api.h"
#include "platform/registry/registry_api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_spy.h"

namespace {

class CommonControlWrappersTest : public ::testing::Test {
protected:
    // The common controls are registered before any test creates one. Each test builds its
    // controls as children of this visible 600 by 400 frame.
    void SetUp() override {
        corvale::controls::RegisterAllControls();
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Wrappers", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
    }
    // Destroying the frame also destroys any child window a test left behind.
    void TearDown() override { m_frame->DestroyWindow(); }
    CFrameWnd* m_frame = nullptr;
};

TEST_F(CommonControlWrappersTest, TabItemsAndSelection) {
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), m_frame, 1023));
    EXPECT_EQ(0, tabs.InsertItem(0, "General"));
    EXPECT_EQ(1, tabs.InsertItem(1, "Crawl"));
    // Inserting at position 1 pushes Crawl from 1 to 2. The order becomes General, Output, Crawl,
    // which the read of item 2 relies on.
    EXPECT_EQ(1, tabs.InsertItem(1, "Output", 0));
    EXPECT_EQ(3, tabs.GetItemCount());

    char text[32] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // cchTextMax tells the control how many characters the 32-character buffer can take,
    // terminator included.
    item.cchTextMax = sizeof(text);
    ASSERT_TRUE(tabs.GetItem(2, &item));
    EXPECT_STREQ("Crawl", text);

    tabs.SetCurSel(2);
    EXPECT_EQ(2, tabs.GetCurSel());
    CRect first;
    EXPECT_TRUE(tabs.GetItemRect(0, &first));
    EXPECT_GT(first.Width(), 0);

    // The display area lies inside the control once the tabs are taken away.
    CRect area(0, 0, 400, 200);
    tabs.AdjustRect(FALSE, &area);
    EXPECT_GT(area.top, 0);

    // Deleting General leaves Output and Crawl, two items.
    EXPECT_TRUE(tabs.DeleteItem(0));
    EXPECT_EQ(2, tabs.GetItemCount());
    EXPECT_TRUE(tabs.DeleteAllItems());
    EXPECT_EQ(0, tabs.GetItemCount());
}

TEST_F(CommonControlWrappersTest, TreeHierarchyTextDataAndChecks) {
    CTreeCtrl tree;
    // TVS_CHECKBOXES gives the items the check boxes that SetCheck and GetCheck act on.
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_CHECKBOXES, CRect(0, 0, 300, 300),
                            m_frame, 1));
    HTREEITEM root = tree.InsertItem("example.com");
    // Both pages go under root, so child is its first child and second is child's next sibling.
    HTREEITEM child = tree.InsertItem("/index.html", root);
    HTREEITEM second = tree.InsertItem("/about.html", root);
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(3u, tree.GetCount());
    EXPECT_EQ(root, tree.GetRootItem());
    EXPECT_EQ(child, tree.GetChildItem(root));
    EXPECT_EQ(second, tree.GetNextSiblingItem(child));
    EXPECT_EQ(child, tree.GetPrevSiblingItem(second));
    EXPECT_EQ(root, tree.GetParentItem(second));
    EXPECT_EQ(nullptr, tree.GetChildItem(child));

    EXPECT_EQ(CString("/about.html"), tree.GetItemText(second));
    // A text longer than the first buffer comes back whole.
    std::string longText(700, 'x');
    EXPECT_TRUE(tree.SetItemText(second, longText.c_str()));
    EXPECT_EQ(CString(longText.c_str()), tree.GetItemText(second));

    EXPECT_TRUE(tree.SetItemData(child, 0xBEEF));
    EXPECT_EQ(0xBEEFu, tree.GetItemData(child));
    // Data never set on an item reads back as zero.
    EXPECT_EQ(0u, tree.GetItemData(second));

    EXPECT_TRUE(tree.SetCheck(child, TRUE));
    EXPECT_TRUE(tree.GetCheck(child));
    EXPECT_TRUE(tree.SetCheck(child, FALSE));
    EXPECT_FALSE(tree.GetCheck(child));

    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    // The state is masked with TVIS_EXPANDED, so only that bit is tested.
    EXPECT_NE(0u, tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(tree.SelectItem(second));
    EXPECT_EQ(second, tree.GetSelectedItem());

    CRect rect;
    // TRUE asks for the rectangle of the item's text alone, whose centre must hit-test as on the
    // item.
    ASSERT_TRUE(tree.GetItemRect(child, &rect, TRUE));
    UINT flags = 0;
    EXPECT_EQ(child, tree.HitTest(rect.CenterPoint(), &flags));
    EXPECT_NE(0u, flags & TVHT_ONITEM);

    EXPECT_TRUE(tree.DeleteItem(child));
    EXPECT_EQ(2u, tree.GetCount());
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(0u, tree.GetCount());
}

int CALLBACK CompareByData(LPARAM first, LPARAM second, LPARAM) {
    // The difference of the two data values sorts items ascending by data. The values here are 1
    // to 3, so the narrowing cast keeps the sign.
    return static_cast<int>(first - second);
}

TEST_F(CommonControlWrappersTest, ListColumnsItemsSelectionAndSort) {
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 500, 300), m_frame, 2));
    EXPECT_EQ(0, list.InsertColumn(0, "URL", LVCFMT_LEFT, 200));
    EXPECT_EQ(1, list.InsertColumn(1, "Priority", LVCFMT_RIGHT, 80));
    EXPECT_EQ(200, list.GetColumnWidth(0));
    ASSERT_NE(nullptr, list.GetHeaderCtrl());
    EXPECT_EQ(2, list.GetHeaderCtrl()->GetItemCount());

    // Item data is 3 - i, so /c holds 3, /a holds 2 and /b holds 1. Sorting ascending by data then
    // puts /b first and /c last.
    const char* urls[] = {"/c", "/a", "/b"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i, list.InsertItem(i, urls[i]));
        EXPECT_TRUE(list.SetItemText(i, 1, "0.5"));
        EXPECT_TRUE(list.SetItemData(i, static_cast<DWORD_PTR>(3 - i)));
    }
    EXPECT_EQ(3, list.GetItemCount());
    EXPECT_EQ(CString("/a"), list.GetItemText(1, 0));
    EXPECT_EQ(CString("0.5"), list.GetItemText(1, 1));
    EXPECT_EQ(2u, list.GetItemData(1));

    // Nothing selected: the walk yields nothing.
    EXPECT_EQ(nullptr, list.GetFirstSelectedItemPosition());
    // Items 0 and 2 are selected and item 1 is not, so the walk must skip it.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(2u, list.GetSelectedCount());
    std::vector<int> selected;
    // GetNextSelectedItem returns the index at pos and moves pos on, to null after the last
    // selected item, which ends the loop.
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos != nullptr;)
        selected.push_back(list.GetNextSelectedItem(pos));
    EXPECT_EQ((std::vector<int>{0, 2}), selected);
    // GetItemState returns only the bits in the mask, so a selected item yields exactly
    // LVIS_SELECTED.
    EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED), list.GetItemState(2, LVIS_SELECTED));

    // Sorting by item data reverses the insertion order.
    EXPECT_TRUE(list.SortItems(CompareByData, 0));
    EXPECT_EQ(CString("/b"), list.GetItemText(0, 0));
    EXPECT_EQ(CString("/c"), list.GetItemText(2, 0));

    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES), list.GetExtendedStyle());

    CRect rect;
    ASSERT_TRUE(list.GetItemRect(1, &rect, LVIR_BOUNDS));
    EXPECT_EQ(1, list.HitTest(rect.CenterPoint()));

    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_TRUE(list.DeleteColumn(1));
    // Removing the Priority column also removes its header item, leaving one.
    EXPECT_EQ(1, list.GetHeaderCtrl()->GetItemCount());
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(CommonControlWrappersTest, StatusBarPartsAndTexts) {
    CStatusBarCtrl status;
    ASSERT_TRUE(status.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), m_frame, 3));
    // Each width is a part's right edge, at 100 and 200; -1 makes the last part reach the bar's
    // right edge.
    int widths[] = {100, 200, -1};
    EXPECT_TRUE(status.SetParts(3, widths));
    int read[3] = {};
    EXPECT_EQ(3, status.GetParts(3, read));
    EXPECT_EQ(200, read[1]);

    EXPECT_TRUE(status.SetText("Ready", 0, 0));
    // The third argument is the drawing type, and SBT_NOBORDERS comes back through GetText's type
    // pointer.
    EXPECT_TRUE(status.SetText("12 URLs", 1, SBT_NOBORDERS));
    int type = -1;
    EXPECT_EQ(CString("12 URLs"), status.GetText(1, &type));
    EXPECT_EQ(SBT_NOBORDERS, type);
    EXPECT_EQ(5, status.GetTextLength(0));
    // Part 2 was never given text, so it reads as empty.
    EXPECT_EQ(CString(""), status.GetText(2));

    CRect pane;
    EXPECT_TRUE(status.GetRect(1, &pane));
    EXPECT_GT(pane.Width(), 0);
    EXPECT_FALSE(status.IsSimple());
    status.SetSimple(TRUE);
    EXPECT_TRUE(status.IsSimple());
}

TEST_F(CommonControlWrappersTest, ToolTipToolsAndTexts) {
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(m_frame));
    CWnd* child = new CStatic;
    ASSERT_TRUE(static_cast<CStatic*>(child)->Create("x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), m_frame, 4));

    // A tool added with only a window covers that whole window. The second tool covers a 40 by 40
    // corner of the frame and is told apart by id 7.
    EXPECT_TRUE(tips.AddTool(child, "Whole window"));
    CRect area(0, 0, 40, 40);
    EXPECT_TRUE(tips.AddTool(m_frame, "Corner", &area, 7));
    EXPECT_EQ(2, tips.GetToolCount());

    CString text;
    tips.GetText(text, child);
    EXPECT_EQ(CString("Whole window"), text);
    // UpdateTipText finds the tool by the same window and id it was added with.
    tips.UpdateTipText("Changed", m_frame, 7);
    tips.GetText(text, m_frame, 7);
    EXPECT_EQ(CString("Changed"), text);

    TOOLINFO info{};
    ASSERT_TRUE(tips.GetToolInfo(&info, m_frame, 7));
    // The rectangle given to AddTool is kept, so its right edge reads back as 40.
    EXPECT_EQ(40, info.rect.right);

    tips.DelTool(child);
    EXPECT_EQ(1, tips.GetToolCount());
    tips.SetMaxTipWidth(300);
    EXPECT_EQ(300, tips.GetMaxTipWidth());
    tips.DestroyWindow();
    // The static was allocated with new, so it is destroyed and then deleted here.
    child->DestroyWindow();
    delete child;
}

TEST_F(CommonControlWrappersTest, ToolBarButtonsStatesAndTexts) {
    CToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT, CRect(0, 0, 0, 0), m_frame, 5));
    // AddStrings takes null-separated strings ended by a double null, and the literal's own
    // terminator supplies the second null. That puts Open at firstText and Save at firstText + 1.
    int firstText = bar.AddStrings("Open\0Save\0");
    ASSERT_GE(firstText, 0);
    TBBUTTON buttons[3] = {};
    buttons[0] = TBBUTTON{0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, firstText};
    // The separator has command 0 and no string but still takes index 1, so command 101 sits at
    // index 2.
    buttons[1] = TBBUTTON{0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1};
    buttons[2] = TBBUTTON{1, 101, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, firstText + 1};
    ASSERT_TRUE(bar.AddButtons(3, buttons));
    EXPECT_EQ(3, bar.GetButtonCount());
    EXPECT_EQ(2u, bar.CommandToIndex(101));
    EXPECT_EQ(CString("Save"), bar.GetButtonText(101));
    // Command 999 names no button, so its text is empty.
    EXPECT_EQ(CString(""), bar.GetButtonText(999));

    EXPECT_TRUE(bar.IsButtonEnabled(100));
    EXPECT_TRUE(bar.EnableButton(100, FALSE));
    EXPECT_FALSE(bar.IsButtonEnabled(100));
    EXPECT_TRUE(bar.CheckButton(101));
    EXPECT_TRUE(bar.IsButtonChecked(101));
    EXPECT_TRUE(bar.HideButton(101));
    EXPECT_TRUE(bar.IsButtonHidden(101));
    EXPECT_TRUE(bar.HideButton(101, FALSE));

    TBBUTTONINFO info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_IMAGE;
    ASSERT_TRUE(bar.GetButtonInfo(101, &info));
    EXPECT_EQ(1, info.iImage);
    // GetButtonInfo fails for a command that no button has.
    EXPECT_FALSE(bar.GetButtonInfo(999, &info));

    CRect rect;
    EXPECT_TRUE(bar.GetItemRect(0, &rect));
    EXPECT_GT(rect.Width(), 0);
    // Index 1 is the separator, so the two real buttons remain.
    EXPECT_TRUE(bar.DeleteButton(1));
    EXPECT_EQ(2, bar.GetButtonCount());
}

TEST_F(CommonControlWrappersTest, ToolBarStateSurvivesSaveAndRestore) {
    CToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), m_frame, 6));
    TBBUTTON buttons[2] = {};
    buttons[0] = TBBUTTON{0, 200, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
    // The second button has image 3 and starts checked, the state the restore must bring back.
    buttons[1] = TBBUTTON{3, 201, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, {}, 0, -1};
    ASSERT_TRUE(bar.AddButtons(2, buttons));
    // The layout is stored as a value named Bar under the current user's Software\WrapperTest key.
    bar.SaveState(HKEY_CURRENT_USER, "Software\\WrapperTest", "Bar");

    // The user rearranges the bar; restoring brings back the saved buttons in order.
    bar.DeleteButton(0);
    TBBUTTON extra{5, 202, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1};
    bar.AddButtons(1, &extra);
    // Restoring replaces the current buttons, 201 and 202, with the saved 200 and 201. Index 1 is
    // again 201, with image 3 and checked.
    ASSERT_TRUE(bar.RestoreState(HKEY_CURRENT_USER, "Software\\WrapperTest", "Bar"));
    ASSERT_EQ(2, bar.GetButtonCount());
    TBBUTTON read{};
    ASSERT_TRUE(bar.GetButton(1, &read));
    EXPECT_EQ(201, read.idCommand);
    EXPECT_EQ(3, read.iBitmap);
    EXPECT_TRUE(bar.IsButtonChecked(201));

    // Nothing stored, or something that is not a saved bar: the bar stays as it is.
    EXPECT_FALSE(bar.RestoreState(HKEY_CURRENT_USER, "Software\\WrapperTest", "Missing"));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, "Software\\WrapperTest", &key));
    const BYTE junk[5] = {1, 2, 3, 4, 5};
    // Five arbitrary binary bytes under Junk give a value that is not a saved bar.
    RegSetValueExA(key, "Junk", 0, REG_BINARY, junk, sizeof(junk));
    RegCloseKey(key);
    EXPECT_FALSE(bar.RestoreState(HKEY_CURRENT_USER, "Software\\WrapperTest", "Junk"));
    // After both failed restores, the two restored buttons are still there.
    EXPECT_EQ(2, bar.GetButtonCount());
}

TEST_F(CommonControlWrappersTest, ReBarBandsHoldChildren) {
    CReBarCtrl rebar;
    ASSERT_TRUE(rebar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 30), m_frame, 7));
    CStatic label;
    // The label is created as a child of the rebar, the window that the band will hold.
    ASSERT_TRUE(label.Create("band", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &rebar, 8));
    REBARBANDINFO band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID | RBBIM_TEXT;
    band.hwndChild = label.GetSafeHwnd();
    band.cxMinChild = 80;
    band.cyMinChild = 20;
    band.wID = 42;
    band.lpText = const_cast<LPSTR>("Address");
    // -1 cast to UINT appends the band at the end.
    ASSERT_TRUE(rebar.InsertBand(static_cast<UINT>(-1), &band));
    EXPECT_EQ(1u, rebar.GetBandCount());
    EXPECT_EQ(0, rebar.IDToIndex(42));
    EXPECT_EQ(-1, rebar.IDToIndex(43));
    // The bar is at least as tall as the band's 20-pixel minimum child height.
    EXPECT_GE(rebar.GetBarHeight(), 20u);
    CRect rect;
    EXPECT_TRUE(rebar.GetRect(0, &rect));
    EXPECT_TRUE(rebar.DeleteBand(0));
    EXPECT_EQ(0u, rebar.GetBandCount());
}

TEST_F(CommonControlWrappersTest, DateTimeValueAndNone) {
    CDateTimeCtrl picker;
    // DTS_SHOWNONE lets the picker hold no date, which SetTime(nullptr) sets below.
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect(0, 0, 200, 24), m_frame, 9));
    SYSTEMTIME when{};
    // 29 February 2024 is a valid leap day, so the set succeeds.
    when.wYear = 2024;
    when.wMonth = 2;
    when.wDay = 29;
    when.wHour = 13;
    ASSERT_TRUE(picker.SetTime(&when));
    SYSTEMTIME read{};
    EXPECT_EQ(static_cast<DWORD>(GDT_VALID), picker.GetTime(&read));
    EXPECT_EQ(2024, read.wYear);
    EXPECT_EQ(29, read.wDay);
    EXPECT_TRUE(picker.SetTime(nullptr));
    EXPECT_EQ(static_cast<DWORD>(GDT_NONE), picker.GetTime(&read));
}

TEST_F(CommonControlWrappersTest, RichEditSelectionAndRanges) {
    CRichEditCtrl edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 100), m_frame, 10));
    // In this text, characters 6 to 10 spell line, and the line break makes two lines.
    edit.SetWindowText("first line\r\nsecond");
    edit.SetSel(6, 10);
    LONG start = 0;
    LONG end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(6, start);
    EXPECT_EQ(10, end);
    EXPECT_EQ(CString("line"), edit.GetSelText());
    CString range;
    EXPECT_EQ(5, edit.GetTextRange(0, 5, range));
    EXPECT_EQ(CString("first"), range);
    // A range whose end comes before its start copies nothing and empties the string.
    EXPECT_EQ(0, edit.GetTextRange(4, 2, range));
    EXPECT_EQ(CString(""), range);
    EXPECT_EQ(2, edit.GetLineCount());
    EXPECT_EQ(1, edit.LineFromChar(edit.LineIndex(1)));

    // Replacing line with row puts the caret after the insert, at 6 + 3 = 9.
    edit.ReplaceSel("row", TRUE);
    edit.GetSel(start, end);
    EXPECT_EQ(9, start);
    edit.SetEventMask(ENM_SELCHANGE | ENM_UPDATE);
    EXPECT_EQ(static_cast<DWORD>(ENM_SELCHANGE | ENM_UPDATE), edit.GetEventMask());
}

namespace monthcal {

SYSTEMTIME Day(int y, int m, int d) {
    // Only year, month and day are set; every other field, the day of week included, stays zero.
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    return t;
}

}  // namespace monthcal

TEST_F(CommonControlWrappersTest, MonthCalSelectionThroughEveryDateType) {
    CMonthCalCtrl cal;
    // Created at a point with no size, the calendar sizes itself to one month. The client size,
    // which leaves out the border, is what matches the minimum.
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CPoint(5, 5), m_frame, 21));
    CRect need;
    ASSERT_TRUE(cal.GetMinReqRect(&need));
    CRect client;
    cal.GetClientRect(&client);
    EXPECT_EQ(client.Size(), need.Size()) << "created at a point, sized to one month inside its border";

    ASSERT_TRUE(cal.SetCurSel(COleDateTime(2026, 12, 24, 0, 0, 0)));
    SYSTEMTIME read{};
    ASSERT_TRUE(cal.GetCurSel(&read));
    EXPECT_EQ(2026, read.wYear);
    EXPECT_EQ(24, read.wDay);
    // wDayOfWeek counts from Sunday as 0, so 4 is Thursday.
    EXPECT_EQ(4, read.wDayOfWeek) << "a Thursday";

    ASSERT_TRUE(cal.SetCurSel(CTime(2027, 1, 5, 0, 0, 0)));
    COleDateTime ole;
    ASSERT_TRUE(cal.GetCurSel(ole));
    EXPECT_EQ(2027, ole.GetYear());
    EXPECT_EQ(5, ole.GetDay());

    SYSTEMTIME early = monthcal::Day(1960, 7, 1);
    ASSERT_TRUE(cal.SetCurSel(&early));
    CTime untouched(2001, 1, 1, 0, 0, 0);
    // Reading into a CTime fails and leaves the 2001 it held. The COleDateTime read below still
    // gets 1960.
    EXPECT_FALSE(cal.GetCurSel(untouched)) << "a CTime cannot hold 1960";
    EXPECT_EQ(2001, untouched.GetYear());
    ASSERT_TRUE(cal.GetCurSel(ole));
    EXPECT_EQ(1960, ole.GetYear());

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // An invalid COleDateTime and a day that does not exist are both refused.
    EXPECT_FALSE(cal.SetCurSel(invalid));
    EXPECT_FALSE(cal.SetCurSel(COleDateTime(2026, 2, 30, 0, 0, 0))) << "no 30 February";
}

TEST_F(CommonControlWrappersTest, MonthCalTodayAndLimits) {
    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 250), m_frame, 22));
    CTime fixed(2026, 12, 12, 0, 0, 0);
    // Fixing today keeps the test apart from the real date. Selecting it brings December 2026 into
    // view for the month checks below.
    cal.SetToday(&fixed);
    COleDateTime today;
    ASSERT_TRUE(cal.GetToday(today));
    EXPECT_EQ(12, today.GetMonth());
    EXPECT_EQ(12, today.GetDay());
    ASSERT_TRUE(cal.SetCurSel(fixed)) << "shows December 2026 whatever the real date";

    COleDateTime low(2026, 12, 1, 0, 0, 0);
    // Only a lower limit is given, so GetRange reports GDTR_MIN alone.
    ASSERT_TRUE(cal.SetRange(&low, nullptr));
    SYSTEMTIME min{};
    SYSTEMTIME max = monthcal::Day(1999, 9, 9);
    EXPECT_EQ(static_cast<DWORD>(GDTR_MIN), cal.GetRange(&min, &max));
    EXPECT_EQ(1, min.wDay);
    CTime lowTime;
    CTime highTime(2001, 1, 1, 0, 0, 0);
    EXPECT_EQ(static_cast<DWORD>(GDTR_MIN), cal.GetRange(&lowTime, &highTime));
    EXPECT_EQ(2026, lowTime.GetYear());
    EXPECT_EQ(2001, highTime.GetYear()) << "an open side is not written";
    // 30 November lies before the 1 December limit, so it can't be selected.
    EXPECT_FALSE(cal.SetCurSel(COleDateTime(2026, 11, 30, 0, 0, 0))) << "before the limit";

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    // A range with an invalid upper date is refused whole.
    EXPECT_FALSE(cal.SetRange(&low, &invalid));
    EXPECT_EQ(static_cast<DWORD>(GDTR_MIN), cal.GetRange(&min, &max)) << "a refused range leaves the old one";

    COleDateTime first;
    COleDateTime last;
    // One month is visible, December, whose last day is 31.
    EXPECT_EQ(1, cal.GetMonthRange(first, last, GMR_VISIBLE));
    EXPECT_EQ(12, first.GetMonth());
    EXPECT_EQ(31, last.GetDay());
    int partly = cal.GetMonthRange(first, last, GMR_DAYSTATE);
    // With day states the range also counts the partly shown months on either side, three in all.
    // That is the count SetDayState must be given.
    EXPECT_EQ(3, partly);
    // Bit n of a MONTHDAYSTATE marks day n + 1, so 1u << 24 marks the 25th of the middle month.
    MONTHDAYSTATE states[3] = {0, 1u << 24, 0};
    EXPECT_TRUE(cal.SetDayState(partly, states));
    // A count other than the three the control shows is refused.
    EXPECT_FALSE(cal.SetDayState(1, states));
}

TEST_F(CommonControlWrappersTest, MonthCalRangesFirstDayColoursAndHitTest) {
    CMonthCalCtrl cal;
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE | MCS_MULTISELECT, CRect(0, 0, 300, 250), m_frame, 23));
    // MCS_MULTISELECT allows up to seven days by default.
    EXPECT_EQ(7, cal.GetMaxSelCount());
    ASSERT_TRUE(cal.SetMaxSelCount(3));
    EXPECT_EQ(3, cal.GetMaxSelCount());
    // 1 to 4 December is four days, more than the maximum of 3, so it is refused; 2 to 4 December
    // fits.
    EXPECT_FALSE(cal.SetSelRange(COleDateTime(2026, 12, 1, 0, 0, 0), COleDateTime(2026, 12, 4, 0, 0, 0)));
    ASSERT_TRUE(cal.SetSelRange(CTime(2026, 12, 2, 0, 0, 0), CTime(2026, 12, 4, 0, 0, 0)));
    COleDateTime from;
    COleDateTime to;
    ASSERT_TRUE(cal.GetSelRange(from, to));
    EXPECT_EQ(2, from.GetDay());
    EXPECT_EQ(4, to.GetDay());
    SYSTEMTIME one{};
    // With MCS_MULTISELECT the single-date GetCurSel fails.
    EXPECT_FALSE(cal.GetCurSel(&one)) << "a range calendar has no single selection";

    int old = -1;
    // Days count from 0 for Monday to 6 for Sunday. The old first day, 6, was the locale's, so the
    // call returns FALSE.
    EXPECT_FALSE(cal.SetFirstDayOfWeek(0, &old)) << "the old day was the locale's";
    EXPECT_EQ(6, old);
    BOOL differs = FALSE;
    EXPECT_EQ(0, cal.GetFirstDayOfWeek(&differs));
    // Monday now differs from the locale's first day, which GetFirstDayOfWeek reports through
    // differs.
    EXPECT_TRUE(differs);

    COLORREF before = cal.GetColor(MCSC_MONTHBK);
    // SetColor returns the colour it replaces.
    EXPECT_EQ(before, cal.SetColor(MCSC_MONTHBK, RGB(255, 255, 224)));
    EXPECT_EQ(RGB(255, 255, 224), cal.GetColor(MCSC_MONTHBK));

    MCHITTESTINFO hit{};
    hit.cbSize = kMcHitTestInfoSize;
    hit.pt = CPoint(-3, -3);
    // A point above and left of the control hits nowhere.
    EXPECT_EQ(static_cast<DWORD>(MCHT_NOWHERE), cal.HitTest(&hit));
    hit.pt = CPoint(150, 245);
    EXPECT_NE(static_cast<DWORD>(MCHT_NOWHERE), cal.HitTest(&hit)) << "inside the control something is hit";
}

TEST_F(CommonControlWrappersTest, MonthCalSizeMinReqShrinksToOneMonth) {
    CMonthCalCtrl cal;
    // At 590 by 390 the control has room for more than one month.
    ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 590, 390), m_frame, 24));
    COleDateTime first;
    COleDateTime last;
    EXPECT_GT(cal.GetMonthRange(first, last, GMR_VISIBLE), 1) << "a large window shows several months";
    // SizeMinReq shrinks the window to the one-month minimum, so afterwards the window matches
    // GetMinReqRect.
    ASSERT_TRUE(cal.SizeMinReq());
    EXPECT_EQ(1, cal.GetMonthRange(first, last, GMR_VISIBLE));
    CRect need;
    cal.GetMinReqRect(&need);
    CRect window;
    cal.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), need.Size());
}

TEST_F(CommonControlWrappersTest, ComboBoxExItemsImagesAndChildren) {
    CComboBoxEx combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 200, 150), m_frame, 11));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24, 2, 1));
    // The combo had no image list before, so the previous one returned is null.
    EXPECT_EQ(nullptr, combo.SetImageList(&images));
    EXPECT_EQ(images.GetSafeHandle(), combo.GetImageList()->GetSafeHandle());

    const char* names[] = {"example.com", "/index.html", "/about.html"};
    for (int i = 0; i < 3; ++i) {
        COMBOBOXEXITEM item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_INDENT | CBEIF_LPARAM;
        item.iItem = i;
        item.pszText = const_cast<LPSTR>(names[i]);
        // The site entry has image and indent 0, and the two pages under it have 1.
        item.iImage = i == 0 ? 0 : 1;
        item.iIndent = i == 0 ? 0 : 1;
        // Item data is 10 + i, so item 1 holds 11, which is read back below.
        item.lParam = 10 + i;
        EXPECT_EQ(i, combo.InsertItem(&item));
    }
    EXPECT_EQ(3, combo.GetCount());

    char text[32] = {};
    COMBOBOXEXITEM read{};
    read.mask = CBEIF_TEXT | CBEIF_INDENT | CBEIF_IMAGE;
    read.iItem = 2;
    read.pszText = text;
    read.cchTextMax = sizeof(text);
    ASSERT_TRUE(combo.GetItem(&read));
    EXPECT_STREQ("/about.html", text);
    EXPECT_EQ(1, read.iIndent);
    EXPECT_EQ(1, read.iImage);

    COMBOBOXEXITEM renamed{};
    renamed.mask = CBEIF_TEXT;
    renamed.iItem = 2;
    renamed.pszText = const_cast<LPSTR>("/contact.html");
    EXPECT_TRUE(combo.SetItem(&renamed));
    CString label;
    combo.GetLBText(2, label);
    EXPECT_EQ(CString("/contact.html"), label);
    // /contact.html has 13 characters.
    EXPECT_EQ(13, combo.GetLBTextLen(2));
    EXPECT_EQ(static_cast<DWORD_PTR>(11), combo.GetItemData(1));
    combo.SetItemData(1, 99);
    EXPECT_EQ(static_cast<DWORD_PTR>(99), combo.GetItemData(1));
    // Starting from -1 searches the whole list. The match ignores case, since
    // CBES_EX_CASESENSITIVE is not set until later.
    EXPECT_EQ(1, combo.FindStringExact(-1, "/INDEX.HTML"));

    combo.SetCurSel(1);
    EXPECT_EQ(1, combo.GetCurSel());
    CEdit* edit = combo.GetEditCtrl();
    ASSERT_NE(nullptr, edit);
    CString shown;
    edit->GetWindowText(shown);
    EXPECT_EQ(CString("/index.html"), shown);
    EXPECT_FALSE(combo.HasEditChanged());
    edit->SetWindowText("/typed.html");
    EXPECT_TRUE(combo.HasEditChanged()) << "text put in the edit from outside counts as the user's";

    CComboBox* inner = combo.GetComboBoxCtrl();
    ASSERT_NE(nullptr, inner);
    // The inner combo box is a child of the ComboBoxEx, and the edit is a child of the inner
    // combo.
    EXPECT_EQ(combo.GetSafeHwnd(), ::GetParent(inner->GetSafeHwnd()));
    EXPECT_EQ(inner->GetSafeHwnd(), ::GetParent(edit->GetSafeHwnd()));
    EXPECT_EQ(3, inner->GetCount());

    combo.ShowDropDown(TRUE);
    EXPECT_TRUE(combo.GetDroppedState());
    combo.ShowDropDown(FALSE);
    EXPECT_FALSE(combo.GetDroppedState());

    // With a mask of 0, every given style bit is applied. The previous extended style was none.
    EXPECT_EQ(0u, combo.SetExtendedStyle(0, CBES_EX_NOEDITIMAGE | CBES_EX_CASESENSITIVE));
    EXPECT_EQ(static_cast<DWORD>(CBES_EX_NOEDITIMAGE | CBES_EX_CASESENSITIVE),
              combo.SetExtendedStyle(CBES_EX_NOEDITIMAGE, 0));
    EXPECT_EQ(static_cast<DWORD>(CBES_EX_CASESENSITIVE), combo.GetExtendedStyle());

    // DeleteItem returns the number of items left, here two.
    EXPECT_EQ(2, combo.DeleteItem(0));
    combo.ResetContent();
    EXPECT_EQ(0, combo.GetCount());
    combo.DestroyWindow();
}

TEST_F(CommonControlWrappersTest, ComboBoxExCreatedWithWindowExStyleHasNoEditAsAList) {
    CComboBoxEx combo;
    ASSERT_TRUE(combo.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 150),
                               m_frame, 12));
    EXPECT_NE(0u, combo.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(0u, combo.GetExtendedStyle()) << "window styles are not the control's own";
    // CBS_DROPDOWNLIST gives no edit field, so GetEditCtrl is null while the inner combo still
    // exists.
    EXPECT_EQ(nullptr, combo.GetEditCtrl());
    EXPECT_NE(nullptr, combo.GetComboBoxCtrl());
    EXPECT_TRUE(combo.IsKindOf(RUNTIME_CLASS(CComboBox)));
}

TEST_F(CommonControlWrappersTest, SliderRangeAndPositionReachTheTrackbar) {
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, CRect(0, 0, 200, 30), m_frame, 13));
    slider.SetRange(-40000, 40000, TRUE);
    EXPECT_EQ(-40000, slider.GetRangeMin()) << "a range wider than 16 bits survives";
    EXPECT_EQ(40000, slider.GetRangeMax());
    // 50000 is past the maximum and is held at 40000.
    slider.SetPos(50000);
    EXPECT_EQ(40000, slider.GetPos());
    slider.SetPos(-12);
    EXPECT_EQ(-12, slider.GetPos());
    // SetPageSize returns the page it replaces: a fifth of the 80000-wide range, 16000.
    EXPECT_EQ(16000, slider.SetPageSize(100)) << "the previous page, a fifth of the range";
    // The line size it replaces was 1.
    EXPECT_EQ(1, slider.SetLineSize(10));
    slider.SetTicFreq(20000);
    // Ticks every 20000 from -40000 to 40000 make five, counting both ends.
    EXPECT_EQ(5, slider.SendMessage(TBM_GETNUMTICS));
}

TEST_F(CommonControlWrappersTest, IpAddressFieldsAndRanges) {
    CIPAddressCtrl ip;
    ASSERT_TRUE(ip.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 160, 24), m_frame, 14));
    EXPECT_TRUE(ip.IsKindOf(RUNTIME_CLASS(CIPAddressCtrl)));
    EXPECT_TRUE(ip.IsBlank());
    ip.SetAddress(192, 168, 0, 7);
    BYTE fields[4] = {};
    // GetAddress returns how many fields are filled, here all four.
    EXPECT_EQ(4, ip.GetAddress(fields[0], fields[1], fields[2], fields[3]));
    EXPECT_EQ(192, fields[0]);
    EXPECT_EQ(168, fields[1]);
    EXPECT_EQ(0, fields[2]);
    EXPECT_EQ(7, fields[3]);
    DWORD address = 0;
    ip.SetAddress(0x0A000001u);
    EXPECT_EQ(4, ip.GetAddress(address));
    EXPECT_EQ(0x0A000001u, address);
    ip.ClearAddress();
    EXPECT_TRUE(ip.IsBlank());
    // A cleared control has no filled field, so the count is 0.
    EXPECT_EQ(0, ip.GetAddress(address));

    // Field 0 now accepts only 10 to 20.
    ip.SetFieldRange(0, 10, 20);
    ip.SetFieldFocus(0);
    // 99 and a dot are typed into field 0, and the queued messages are pumped so the control
    // handles the keys.
    corvale::user::TypeText("99.");
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Only field 0 holds a value, so the count is 1. The 99 is held at the field's upper limit of
    // 20.
    EXPECT_EQ(1, ip.GetAddress(fields[0], fields[1], fields[2], fields[3]));
    EXPECT_EQ(20, fields[0]) << "the field's value is kept within its range";
    ip.DestroyWindow();
}

}  // namespace

TEST_F(CommonControlWrappersTest, CheckListBoxKeepsChecksApartFromItemData) {
    CCheckListBox list;
    // LBS_OWNERDRAWFIXED lets the check list box draw its own items, and LBS_HASSTRINGS keeps
    // their texts.
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 200, 100),
                            m_frame, 14));
    ASSERT_EQ(0, list.AddString("URL"));
    ASSERT_EQ(1, list.AddString("Priority"));
    list.SetItemData(0, 7);
    // The tick is set after the data, and later the data after the tick, so each order is shown
    // not to overwrite the other.
    list.SetCheck(0, 1);
    list.SetItemData(1, 9);
    EXPECT_EQ(7u, list.GetItemData(0)) << "ticking an item keeps its data";
    EXPECT_EQ(1, list.GetCheck(0));
    EXPECT_EQ(0, list.GetCheck(1));
    list.SetItemData(0, 3);
    EXPECT_EQ(1, list.GetCheck(0)) << "new data keeps the tick";
    list.SetCheck(0, 0);
    EXPECT_EQ(3u, list.GetItemData(0));
    EXPECT_EQ(0, list.GetCheck(0));
    // Index 5 is past the two items, so LB_ERR comes back.
    EXPECT_EQ(LB_ERR, static_cast<int>(list.GetItemData(5)));
}

// Pixels of a DC inside a rectangle that are not the given colour.
int PixelsOtherThan(HDC dc, const RECT& r, COLORREF colour) {
    // Every pixel of the half-open rectangle is read one by one, so the cost grows with its area.
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            count += ::GetPixel(dc, x, y) != colour ? 1 : 0;
    return count;
}

// The check list draws every item itself, a check box then the text, ticked or not;
// a click on an item's box or the space bar toggles it and tells the parent
// (CLBN_CHKCHANGE); a click on the text only selects.
TEST_F(CommonControlWrappersTest, CheckListBoxDrawsItsItemsAndTogglesThem) {
    constexpr UINT kListId = 14;
    constexpr WORD kCheckChanged = 40;  // CLBN_CHKCHANGE
    CCheckListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                            CRect(10, 10, 310, 110), m_frame, kListId));
    for (const char* url : {"http://127.0.0.1/a.html", "http://127.0.0.1/b.html", "http://127.0.0.1/c.html"})
        list.AddString(url);
    list.SetCheck(1, 1);
    // The items are painted now, before their pixels are read.
    list.UpdateWindow();

    // Pixels are compared with the window background colour, so anything drawn on it counts.
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    HDC dc = ::GetDC(list.m_hWnd);
    for (int i = 0; i < 3; ++i) {
        CRect item;
        ASSERT_NE(list.GetItemRect(i, &item), LB_ERR);
        ASSERT_GE(item.Height(), 13) << "an item is too low for its box";
        // The 13-pixel box is centred vertically in the item and starts two pixels in from its
        // left edge.
        const int boxTop = item.top + (item.Height() - 13) / 2;
        const RECT box{item.left + 2, boxTop, item.left + 15, boxTop + 13};
        // Three pixels in on each side leaves out the box's frame, so only a tick draws there, and
        // only item 1 is ticked.
        const RECT inside{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
        const RECT text{item.left + 17, item.top, item.left + 150, item.bottom};
        // More than 20 drawn pixels show the box's frame is there.
        EXPECT_GT(PixelsOtherThan(dc, box, window), 20) << "item " << i << " shows no check box";
        EXPECT_EQ(PixelsOtherThan(dc, inside, window) > 0, i == 1) << "item " << i << "'s tick";
        EXPECT_GT(PixelsOtherThan(dc, text, window), 0) << "item " << i << " shows no text";
    }
    ::ReleaseDC(list.m_hWnd, dc);

    corvale::user::MessageSpy spy;
    spy.Watch(m_frame->m_hWnd);
    // Counts the WM_COMMAND messages reaching the frame whose wParam joins the list's id with the
    // check-changed code.
    auto checkChanges = [&] {
        int count = 0;
        for (const corvale::user::SpyMessage& m : spy.Messages())
            count += m.message == WM_COMMAND && m.wParam == MAKEWPARAM(kListId, kCheckChanged) ? 1 : 0;
        return count;
    };
    CRect third;
    list.GetItemRect(2, &third);
    // x = left + 8 falls inside the box, which spans left + 2 to left + 15, so this click ticks
    // item 2. The next click, at left + 100, lands on the text and only selects.
    corvale::user::ClickAt(list.m_hWnd, POINT{third.left + 8, third.CenterPoint().y});
    corvale::user::ClickAt(list.m_hWnd, POINT{third.left + 100, third.CenterPoint().y});
    MSG msg;
    // The injected clicks wait in the queue until this loop dispatches them.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    EXPECT_EQ(list.GetCheck(2), 1) << "a click on the box ticks; one on the text does not untick";
    EXPECT_EQ(list.GetCurSel(), 2);
    // Only the click on the box changed a check, so exactly one notification was sent.
    EXPECT_EQ(checkChanges(), 1);
    // The caret is on item 2 after the clicks, so Space unticks it and sends a second
    // notification.
    corvale::user::PressKey(VK_SPACE);
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    EXPECT_EQ(list.GetCheck(2), 0) << "the space bar toggles the item with the caret";
    EXPECT_EQ(checkChanges(), 2);
    list.DestroyWindow();
}

TEST_F(CommonControlWrappersTest, HotKeyNameNamesTheModifiersThenTheKey) {
    CHotKeyCtrl hotKey;
    ASSERT_TRUE(hotKey.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), m_frame, 15));
    // A control with no key set gives an empty name.
    EXPECT_EQ(hotKey.GetHotKeyName(), "") << "no key, no name";
    hotKey.SetHotKey('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    // The modifiers come first, Ctrl before Shift, joined to the key by plus signs.
    EXPECT_EQ(hotKey.GetHotKeyName(), "Ctrl + Shift + K");
    hotKey.SetHotKey(VK_F7, HOTKEYF_ALT);
    EXPECT_EQ(hotKey.GetHotKeyName(), "Alt + F7");
    EXPECT_EQ(CHotKeyCtrl::GetKeyName(VK_CONTROL, FALSE), "Ctrl");
}
