/*
 * Tests the shortcut bar itself through its public calls, injected input and a virtual clock:
 * group order, handles, layout, editing, slide animation, hover and drag timers, skin colours,
 * tips and the context menu. Each change is offered first to the recording parent, which answers 1
 * to the codes in its refused set; the refusal tests rely on this. Most tests call MakeBar, which
 * replaces any earlier bar, and then AddGroups, pumping after each step so layout and painting
 * finish before geometry or pixels are read. Headers are 18 pixels high, and the expanded group's
 * child fills the rest of the bar, less its margins, as the layout cases trace.
 */
#include "toolkit/views/shortcut_bar.h"

#include <string>
#include <vector>

#include "tests/toolkit/views/shb_test_support.h"
#include "toolkit/views/shb_list_ctrl.h"

namespace {

using shb_testing::ShortcutBarTest;

using Codes = std::vector<UINT>;

// nOrder picks the place. Orders 1 and 2 insert there and push later groups down, 0 and -1 put the
// new group first, and -2 appends. For example, order 1 turns orders 0, 1, 2 into 0, 2, 3 and
// gives the new group 1.
TEST_F(ShortcutBarTest, InsertingAtAnOrderMovesTheGroupsFromThereDown) {
    struct Case {
        int order;
        std::vector<int> oldOrders;
        int newOrder;
    };
    const Case cases[] = {
        {1, {0, 2, 3}, 1}, {-1, {1, 2, 3}, 0}, {-2, {0, 1, 2}, 3}, {0, {1, 2, 3}, 0}, {2, {0, 1, 3}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        MakeBar();
        const std::vector<HSHBGROUP> groups = AddGroups(3);
        SHB_GROUPINFO info;
        info.pszText = const_cast<LPSTR>("New");
        // nTextMax is 3, the length of "New".
        info.nTextMax = 3;
        info.nOrder = c.order;
        info.nMask = SHBGI_TEXT | SHBGI_ORDER;
        HSHBGROUP hNew = m_bar->InsertGroup(&info);
        ASSERT_NE(hNew, nullptr);
        for (size_t i = 0; i < groups.size(); ++i)
            EXPECT_EQ(m_bar->GetGroupOrder(groups[i]), c.oldOrders[i]) << "group " << i;
        EXPECT_EQ(m_bar->GetGroupOrder(hNew), c.newOrder);
    }
    // An order past the end names no place.
    EXPECT_EQ(m_bar->InsertGroup("Past", 4), nullptr);
    // The refused insert adds nothing, so the four groups of the last case remain.
    EXPECT_EQ(m_bar->GetGroupCount(), 4);
}

// Handles count 1, 2 and so on in insertion order. After handle 2 is deleted the next group gets
// 3, and the deleted handle 2 is turned away by DeleteGroup and reports order -1.
TEST_F(ShortcutBarTest, HandlesCountUpAndAreNeverReused) {
    MakeBar();
    std::vector<HSHBGROUP> groups = AddGroups(2);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(groups[0]), 1u);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(groups[1]), 2u);
    ASSERT_TRUE(m_bar->DeleteGroup(groups[1]));
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(m_bar->InsertGroup("Again")), 3u);
    EXPECT_FALSE(m_bar->DeleteGroup(groups[1]));
    EXPECT_EQ(m_bar->GetGroupOrder(groups[1]), -1);
}

// When the expanded group is deleted, another group expands: group 0 after the last of three,
// group 2 after the middle one. Deleting the only group leaves none expanded and an empty child
// rect.
TEST_F(ShortcutBarTest, DeletingTheExpandedGroupExpandsTheOneNowInItsPlace) {
    struct Case {
        const char* name;
        int groups;
        int expanded;
        int expectedAfter; // index into the groups, -1 for none
    };
    const Case cases[] = {
        {"the last of three", 3, 2, 0},
        {"the middle of three", 3, 1, 2},
        {"the only one", 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBar();
        const std::vector<HSHBGROUP> groups = AddGroups(c.groups);
        m_bar->ExpandGroup(groups[static_cast<size_t>(c.expanded)]);
        ASSERT_TRUE(m_bar->DeleteGroup(groups[static_cast<size_t>(c.expanded)]));
        EXPECT_EQ(m_bar->GetExpandedGroup(),
                  c.expectedAfter < 0 ? nullptr : groups[static_cast<size_t>(c.expectedAfter)]);
        if (c.expectedAfter < 0) {
            EXPECT_TRUE(m_bar->GetChildWndRect().IsRectEmpty());
        }
    }
}

TEST_F(ShortcutBarTest, RecordsAreValidatedBeforeAnythingChanges) {
    MakeBar();
    CImageList images;
    MakeImages(images, 16, 3);
    const std::vector<HSHBGROUP> groups = AddGroups(2);

    // Views 0 to 3; a view on group 0 reaches every group.
    EXPECT_FALSE(m_bar->SetGroupView(groups[0], 4));
    EXPECT_EQ(m_bar->GetGroupView(groups[0]), SHB_LARGEICON);
    EXPECT_TRUE(m_bar->SetGroupView(nullptr, SHB_SMALLICON));
    EXPECT_EQ(m_bar->GetGroupView(groups[0]), SHB_SMALLICON);
    EXPECT_EQ(m_bar->GetGroupView(groups[1]), SHB_SMALLICON);
    EXPECT_FALSE(m_bar->SetGroupView(nullptr, 4));
    EXPECT_EQ(m_bar->GetGroupView(groups[1]), SHB_SMALLICON);

    // Images must be below the count of the bar's list; without a list none is valid.
    EXPECT_FALSE(m_bar->SetGroupImage(groups[0], 0));
    m_bar->SetImageList(&images);
    // With three images, index 3 is one past the end and is refused for the image, the expanded
    // image and a new group alike.
    EXPECT_FALSE(m_bar->SetGroupImage(groups[0], 3));
    EXPECT_FALSE(m_bar->SetGroupImageExpanded(groups[0], 3));
    EXPECT_EQ(m_bar->GetGroupImage(groups[0]), -1);
    EXPECT_EQ(m_bar->InsertGroup("Bad image", -1, 3), nullptr);
    EXPECT_TRUE(m_bar->SetGroupImage(groups[0], 2));
    EXPECT_EQ(m_bar->GetGroupImage(groups[0]), 2);
    EXPECT_EQ(m_bar->GetGroupImageExpanded(groups[0]), 2) << "the expanded image falls back to the image";

    SHB_GROUPINFO foreign;
    // A mask holding only this bit is refused, and no group is added.
    foreign.nMask = 0x01000000;
    EXPECT_EQ(m_bar->InsertGroup(&foreign), nullptr);
    EXPECT_EQ(m_bar->GetGroupCount(), 2);

    // A child window must be a child of the bar.
    CWnd stranger;
    ASSERT_TRUE(
        stranger.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 10, 10, m_parent.m_hWnd, nullptr));
    // The window's parent is m_parent, not the bar, so it is refused and the group keeps its list
    // as its child.
    EXPECT_FALSE(m_bar->SetGroupChildWnd(groups[0], stranger.m_hWnd));
    EXPECT_NE(m_bar->GetGroupListCtrl(groups[0]), nullptr);
    stranger.DestroyWindow();
    // The bar lets go of the local image list before `images` is destroyed at the end of the test.
    m_bar->SetImageList(nullptr);
}

TEST_F(ShortcutBarTest, OrdersSetOnAGroupExchangePlaces) {
    MakeBar();
    const std::vector<HSHBGROUP> groups = AddGroups(3);
    // Giving group 0 order 2 swaps it with the group that held 2. Group 1 stays at 1, and group 2
    // moves to 0 and the top header.
    ASSERT_TRUE(m_bar->SetGroupOrder(groups[0], 2));
    EXPECT_EQ(m_bar->GetGroupOrder(groups[0]), 2);
    EXPECT_EQ(m_bar->GetGroupOrder(groups[1]), 1);
    EXPECT_EQ(m_bar->GetGroupOrder(groups[2]), 0);
    EXPECT_EQ(HeaderRect(groups[2]).top, 0);
}

// In a 300-high bar with three groups and group 0 expanded, header 0 is at 0. The child runs from
// 18 + 5 = 23 down to 300 - 2 * 18 - 5 = 259 and is inset 5 pixels at each side, and headers 1 and
// 2 sit at 264 and 282. With ten groups and the last one expanded, nine headers fill 0 to 162, so
// the child runs from 180 + 5 = 185 to 295.
TEST_F(ShortcutBarTest, HeadersStackAndTheExpandedChildTakesTheRest) {
    struct Case {
        int groups;
        int expanded;
        CRect child;
        std::vector<int> tops;
    };
    const Case cases[] = {
        {1, 0, CRect(5, 23, 195, 295), {0}},
        {3, 0, CRect(5, 23, 195, 259), {0, 264, 282}},
        {3, 1, CRect(5, 41, 195, 277), {0, 18, 282}},
        {10, 9, CRect(5, 185, 195, 295), {0, 18, 36, 54, 72, 90, 108, 126, 144, 162}},
        {10, 0, CRect(5, 23, 195, 133), {0, 138, 156, 174, 192, 210, 228, 246, 264, 282}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups, " << c.expanded << " expanded");
        MakeBar();
        const std::vector<HSHBGROUP> groups = AddGroups(c.groups);
        m_bar->ExpandGroup(groups[static_cast<size_t>(c.expanded)]);
        Pump();
        EXPECT_EQ(m_bar->GetChildWndRect(), c.child);
        for (size_t i = 0; i < groups.size(); ++i)
            EXPECT_EQ(HeaderRect(groups[i]), CRect(0, c.tops[i], kBarWidth, c.tops[i] + 18))
                << "header " << i;
        // The expanded group's child window itself must be shown, at exactly that rect.
        CWnd* pChild = m_bar->GetGroupChildWindow(groups[static_cast<size_t>(c.expanded)]);
        ASSERT_NE(pChild, nullptr);
        EXPECT_TRUE(pChild->IsWindowVisible());
        CRect rectChild;
        pChild->GetWindowRect(&rectChild);
        m_bar->ScreenToClient(&rectChild);
        EXPECT_EQ(rectChild, c.child);
    }
}

TEST_F(ShortcutBarTest, WithoutRoomForTheChildNoChildShows) {
    // Four headers need 72 pixels but the bar is 60 high, so there is no child area; the last
    // header still lies at 54 and runs past the bottom.
    MakeBar(SHBSTYLE_DEFAULT, CRect(0, 0, kBarWidth, 60));
    const std::vector<HSHBGROUP> groups = AddGroups(4);
    m_bar->ExpandGroup(groups[1]);
    Pump();
    EXPECT_TRUE(m_bar->GetChildWndRect().IsRectEmpty());
    EXPECT_FALSE(m_bar->GetGroupChildWindow(groups[1])->IsWindowVisible());
    EXPECT_EQ(HeaderRect(groups[3]), CRect(0, 54, kBarWidth, 72));

    // Margins that eat the free space leave no child either.
    MakeBar(SHBSTYLE_DEFAULT, CRect(0, 0, kBarWidth, 60));
    const std::vector<HSHBGROUP> two = AddGroups(2);
    m_bar->SetChildWndMargins(CRect(5, 12, 5, 12));
    m_bar->ExpandGroup(two[0]);
    Pump();
    EXPECT_TRUE(m_bar->GetChildWndRect().IsRectEmpty());
    EXPECT_FALSE(m_bar->GetGroupChildWindow(two[0])->IsWindowVisible());
}

// Each case refuses the one notification its action sends first. The group count, expanded group,
// text, edited group and orders must all be as before.
TEST_F(ShortcutBarTest, EveryChangeIsOfferedFirstAndARefusalChangesNothing) {
    MakeBar(SHBSTYLE_DEFAULT | SHBSTYLE_EDITHEADERS);
    const std::vector<HSHBGROUP> groups = AddGroups(3);
    m_bar->ExpandGroup(groups[0]);
    Pump();

    struct Case {
        const char* name;
        UINT refused;
        std::function<void()> act;
        Codes expected;
    };
    const Case cases[] = {
        {"expand", SHBN_GROUPEXPANDING, [&] { m_bar->ExpandGroup(groups[1]); }, {SHBN_GROUPEXPANDING}},
        {"delete", SHBN_DELETEGROUP, [&] { m_bar->DeleteGroup(groups[2]); }, {SHBN_DELETEGROUP}},
        {"insert", SHBN_INSERTGROUP, [&] { m_bar->InsertGroup("Fourth"); }, {SHBN_INSERTGROUP}},
        {"start renaming",
         SHBN_BEGINHEADEREDIT,
         [&] { m_bar->EditGroupHeader(groups[1]); },
         {SHBN_BEGINHEADEREDIT}},
        {"rename",
         SHBN_ENDHEADEREDIT,
         [&] {
             // The editor opens and Return ends it; only the end notification is refused, so the
             // typed text is dropped.
             m_bar->EditGroupHeader(groups[1]);
             Pump();
             corvale::user::TypeText("Renamed");
             corvale::user::PressKey(VK_RETURN);
             Pump();
         },
         {SHBN_BEGINHEADEREDIT, SHBN_ENDHEADEREDIT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_parent.records.clear();
        m_parent.refused = {c.refused};
        c.act();
        Pump();
        EXPECT_EQ(m_parent.Codes(), c.expected);
        EXPECT_EQ(m_bar->GetGroupCount(), 3);
        EXPECT_EQ(m_bar->GetExpandedGroup(), groups[0]);
        EXPECT_EQ(m_bar->GetGroupText(groups[1]), "Group 1");
        EXPECT_EQ(m_bar->GetEditedGroup(), nullptr);
        for (size_t i = 0; i < groups.size(); ++i)
            EXPECT_EQ(m_bar->GetGroupOrder(groups[i]), static_cast<int>(i));
    }

    // Accepted, the after-notifications follow in order.
    m_parent.refused.clear();
    m_parent.records.clear();
    m_bar->ExpandGroup(groups[1]);
    EXPECT_EQ(m_parent.Codes(), (Codes{SHBN_GROUPEXPANDING, SHBN_GROUPEXPANDED}));

    m_parent.records.clear();
    ASSERT_TRUE(m_bar->EditGroupHeader(groups[2]));
    Pump();
    corvale::user::TypeText("Renamed");
    corvale::user::PressKey(VK_RETURN);
    Pump();
    // Accepted, the end notification carries the new text and the group takes it.
    EXPECT_EQ(m_parent.Codes(), (Codes{SHBN_BEGINHEADEREDIT, SHBN_ENDHEADEREDIT}));
    EXPECT_EQ(m_parent.Find(SHBN_ENDHEADEREDIT).strText, "Renamed");
    EXPECT_EQ(m_bar->GetGroupText(groups[2]), "Renamed");

    m_parent.records.clear();
    // Deleting the expanded group 1 sends SHBN_DELETEGROUP, followed by the expand pair for group
    // 2, which takes its place.
    ASSERT_TRUE(m_bar->DeleteGroup(groups[1]));
    EXPECT_EQ(m_parent.Codes(), (Codes{SHBN_DELETEGROUP, SHBN_GROUPEXPANDING, SHBN_GROUPEXPANDED}));
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[2]);
}

TEST_F(ShortcutBarTest, TheHeaderEditorOpensOverTheHeaderAndEndsAsItShould) {
    MakeBar(SHBSTYLE_DEFAULT | SHBSTYLE_EDITHEADERS);
    const std::vector<HSHBGROUP> groups = AddGroups(3);
    m_bar->ExpandGroup(groups[0]);
    Pump();

    ASSERT_TRUE(m_bar->EditGroupHeader(groups[1]));
    Pump();
    COXSHBEdit* pEdit = m_bar->GetEditControl();
    CRect rectEdit;
    pEdit->GetWindowRect(&rectEdit);
    m_bar->ScreenToClient(&rectEdit);
    // The editor covers exactly the header rect of the group being renamed.
    EXPECT_EQ(rectEdit, HeaderRect(groups[1]));
    EXPECT_TRUE(pEdit->IsWindowVisible());

    // A move outside goes on editing; Escape tells the old text.
    MoveMouse(*m_bar, CPoint(100, 150));
    // The mouse moving off the editor does not end the edit.
    EXPECT_EQ(m_bar->GetEditedGroup(), groups[1]);
    corvale::user::TypeText("Lost");
    m_parent.records.clear();
    corvale::user::PressKey(VK_ESCAPE);
    Pump();
    ASSERT_EQ(m_parent.Codes(), (Codes{SHBN_ENDHEADEREDIT}));
    // On Escape the end notification still comes, carrying the old text, and the group's text is
    // unchanged.
    EXPECT_EQ(m_parent.Find(SHBN_ENDHEADEREDIT).strText, "Group 1");
    EXPECT_EQ(m_bar->GetGroupText(groups[1]), "Group 1");

    // A click outside accepts, and reaches what it clicked.
    ASSERT_TRUE(m_bar->EditGroupHeader(groups[1]));
    Pump();
    corvale::user::TypeText("Kept");
    Pump();
    // Clicking the last header ends the edit with "Kept" and expands that group, and the editor is
    // hidden afterwards.
    const CRect rectLast = HeaderRect(groups[2]);
    Click(*m_bar, rectLast.CenterPoint());
    EXPECT_EQ(m_bar->GetGroupText(groups[1]), "Kept");
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[2]);
    EXPECT_FALSE(pEdit->IsWindowVisible());

    // Without the style, no editing.
    m_bar->SetBarStyle(SHBSTYLE_DEFAULT & ~SHBSTYLE_EDITHEADERS);
    // With SHBSTYLE_EDITHEADERS removed, EditGroupHeader refuses.
    EXPECT_FALSE(m_bar->EditGroupHeader(groups[1]));
}

TEST_F(ShortcutBarTest, ExpansionSlidesOnlyWhenTheChildIsTallEnough) {
    struct Case {
        int barHeight;
        int groups;
        DWORD elapsed; // the animation's sleeps on the virtual clock
    };
    // 236 pixels: 11 steps of 9 ms, five single and three double. 30 pixels: none.
    const Case cases[] = {{300, 3, 8 * 9}, {100, 3, 0}, {84, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barHeight);
        MakeBar(SHBSTYLE_DEFAULT | SHBSTYLE_ANIMATEEXPAND, CRect(0, 0, kBarWidth, c.barHeight));
        const std::vector<HSHBGROUP> groups = AddGroups(c.groups);
        m_bar->ExpandGroup(groups[0]);
        Pump();
        // GetTickCount follows the virtual clock here, so the difference is only the time the
        // slide slept.
        const DWORD dwStart = ::GetTickCount();
        // ExpandGroup returns the group that was expanded before, group 0.
        EXPECT_EQ(m_bar->ExpandGroup(groups[2]), groups[0]);
        EXPECT_EQ(::GetTickCount() - dwStart, c.elapsed);
        // With group 2 expanded, group 1's header sits right under group 0's at 18.
        EXPECT_EQ(HeaderRect(groups[1]), CRect(0, 18, kBarWidth, 36)) << "the layout ends where it should";
        EXPECT_FALSE(m_bar->GetGroupChildWindow(groups[0])->IsWindowVisible());
        EXPECT_TRUE(m_bar->GetGroupChildWindow(groups[2])->IsWindowVisible());
    }
}

TEST_F(ShortcutBarTest, RestingOnAHeaderExpandsItUnderHoverExpand) {
    MakeBar(SHBSTYLE_DEFAULT | SHBSTYLE_HOVEREXPAND);
    const std::vector<HSHBGROUP> groups = AddGroups(3);
    m_bar->ExpandGroup(groups[0]);
    Pump();

    // Resting on group 2's header expands it after 800 ms: 799 ms is not enough and one more is.
    MoveMouse(*m_bar, HeaderRect(groups[2]).CenterPoint());
    Tick(799);
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[0]);
    Tick(1);
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[2]);

    // Moving away stops the timer.
    MoveMouse(*m_bar, HeaderRect(groups[1]).CenterPoint());
    Tick(400);
    // Leaving the headers stops the timer started over group 1, so 400 + 1000 ms expand nothing.
    MoveMouse(*m_bar, CPoint(100, 100));
    Tick(1000);
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[2]);
}

TEST_F(ShortcutBarTest, AHeaderDraggedOntoAnotherTakesItsPlaceUnlessRefused) {
    for (const bool bRefuse : {true, false}) {
        SCOPED_TRACE(bRefuse ? "refused" : "accepted");
        MakeBar(SHBSTYLE_EDITHEADERS);
        const std::vector<HSHBGROUP> groups = AddGroups(3);
        m_bar->ExpandGroup(groups[0]);
        Pump();
        m_parent.records.clear();
        m_parent.refused.clear();
        if (bRefuse)
            m_parent.refused.insert(SHBN_DROPGROUP);

        // Pressing, waiting 100 ms and moving 2 pixels starts the header drag; the release then
        // falls on group 2's header.
        const CPoint from = HeaderRect(groups[0]).CenterPoint();
        MoveMouse(*m_bar, from);
        Button(*m_bar, WM_LBUTTONDOWN, from);
        Tick(100);
        MoveMouse(*m_bar, from + CPoint(0, 2));
        EXPECT_EQ(m_bar->GetDragGroup(), groups[0]);
        const CPoint to = HeaderRect(groups[2]).CenterPoint();
        MoveMouse(*m_bar, to);
        EXPECT_EQ(m_bar->GetDropTargetGroup(), groups[2]);
        Button(*m_bar, WM_LBUTTONUP, to);

        // Only the tail of the notifications is checked: two SHBN_BEGINDRAGHEADER codes and then
        // SHBN_DROPGROUP.
        const Codes codes = m_parent.Codes();
        ASSERT_GE(codes.size(), 3u);
        EXPECT_EQ(codes[codes.size() - 3], static_cast<UINT>(SHBN_BEGINDRAGHEADER));
        EXPECT_EQ(codes[codes.size() - 2], static_cast<UINT>(SHBN_BEGINDRAGHEADER));
        EXPECT_EQ(codes.back(), static_cast<UINT>(SHBN_DROPGROUP));
        // The drag ends on release whether the drop was refused or not.
        EXPECT_EQ(m_bar->GetDragGroup(), nullptr);
        // Accepted, groups 0 and 2 swap orders and group 1 stays at 1; refused, nothing moves.
        EXPECT_EQ(m_bar->GetGroupOrder(groups[0]), bRefuse ? 0 : 2);
        EXPECT_EQ(m_bar->GetGroupOrder(groups[2]), bRefuse ? 2 : 0);
        EXPECT_EQ(m_bar->GetGroupOrder(groups[1]), 1);
    }
}

TEST_F(ShortcutBarTest, SortingOrdersGroupsByTheirTextWithoutCase) {
    MakeBar();
    HSHBGROUP hb = m_bar->InsertGroup("beta");
    HSHBGROUP hA = m_bar->InsertGroup("Alpha");
    HSHBGROUP hc = m_bar->InsertGroup("gamma");
    // SortGroups(1) orders by text without regard to case, so "Alpha" comes before "beta";
    // SortGroups(-1) reverses that.
    ASSERT_TRUE(m_bar->SortGroups(1));
    EXPECT_EQ(m_bar->GetGroupOrder(hA), 0);
    EXPECT_EQ(m_bar->GetGroupOrder(hb), 1);
    EXPECT_EQ(m_bar->GetGroupOrder(hc), 2);
    ASSERT_TRUE(m_bar->SortGroups(-1));
    EXPECT_EQ(m_bar->GetGroupOrder(hc), 0);
    EXPECT_EQ(m_bar->GetGroupOrder(hA), 2);
    HSHBGROUP hSorted = m_bar->InsertGroup("Delta", SHBGO_SORTED);
    EXPECT_EQ(m_bar->GetGroupOrder(hSorted), 2);
    // FindGroupByTitle matches case, so "delta" finds nothing.
    EXPECT_EQ(m_bar->FindGroupByTitle("Delta"), hSorted);
    EXPECT_EQ(m_bar->FindGroupByTitle("delta"), nullptr);
}

TEST_F(ShortcutBarTest, HeadersPaintThroughTheClassicSkin) {
    MakeBar(SHBSTYLE_DEFAULT | SHBSTYLE_HOTHEADERS);
    const std::vector<HSHBGROUP> groups = AddGroups(3);
    m_bar->ExpandGroup(groups[0]);
    Pump();
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    // Light is the face colour plus 64 per channel, capped at 255, and dark is minus 128, floored
    // at 0. A face of (212, 208, 200) gives light (255, 255, 255) and dark (84, 80, 72).
    const COLORREF clrLight =
        RGB(std::min(GetRValue(clrFace) + 64, 255), std::min(GetGValue(clrFace) + 64, 255),
            std::min(GetBValue(clrFace) + 64, 255));
    const COLORREF clrDark = RGB(std::max(GetRValue(clrFace) - 128, 0), std::max(GetGValue(clrFace) - 128, 0),
                                 std::max(GetBValue(clrFace) - 128, 0));
    const CRect rect1 = HeaderRect(groups[1]);

    // Neither hot nor pressed: raised outside, flat inside.
    MoveMouse(*m_bar, CPoint(100, 100));
    // The outer frame is lit at the top-left and dark at the bottom-right, with the face colour
    // just inside it.
    EXPECT_EQ(Pixel(*m_bar, rect1.TopLeft()), clrLight);
    EXPECT_EQ(Pixel(*m_bar, CPoint(rect1.right - 1, rect1.bottom - 1)), clrDark);
    EXPECT_EQ(Pixel(*m_bar, CPoint(rect1.right - 2, rect1.bottom - 2)), clrFace);

    // Hot: the inner frame's bottom-right darkens.
    MoveMouse(*m_bar, CPoint(rect1.left + 30, rect1.top + 5));
    EXPECT_EQ(m_bar->GetHotGroup(), groups[1]);
    EXPECT_EQ(Pixel(*m_bar, CPoint(rect1.right - 2, rect1.bottom - 2)), clrDark);
    // A hot header keeps the face colour just inside its top-left corner.
    EXPECT_EQ(Pixel(*m_bar, CPoint(rect1.left + 1, rect1.top + 1)), clrFace);

    // Pressed and hot: sunken.
    Button(*m_bar, WM_LBUTTONDOWN, CPoint(rect1.left + 30, rect1.top + 5));
    EXPECT_EQ(m_bar->GetPressedGroup(), groups[1]);
    EXPECT_EQ(Pixel(*m_bar, rect1.TopLeft()), clrDark);
    EXPECT_EQ(Pixel(*m_bar, CPoint(rect1.left + 1, rect1.top + 1)), clrDark);
    EXPECT_EQ(Pixel(*m_bar, CPoint(rect1.right - 2, rect1.bottom - 2)), clrLight);
    Button(*m_bar, WM_LBUTTONUP, CPoint(rect1.left + 30, rect1.top + 5));
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[1]) << "hot headers expand on release";

    // The expanded group's child area: the list in the skin's background, the margins too.
    const COLORREF clrBack = ::GetSysColor(COLOR_BTNSHADOW);
    const CRect rectChild = m_bar->GetChildWndRect();
    EXPECT_EQ(Pixel(*m_bar, rectChild.CenterPoint()), clrBack);
    EXPECT_EQ(Pixel(*m_bar, CPoint(2, rectChild.top + 10)), clrBack);

    // A group's own background colour.
    m_bar->SetGroupBkColor(groups[1], RGB(0, 128, 0));
    Pump();
    // The group's own colour replaces the default both in the list and in the margins around it.
    EXPECT_EQ(Pixel(*m_bar, rectChild.CenterPoint()), RGB(0, 128, 0));
    EXPECT_EQ(Pixel(*m_bar, CPoint(2, rectChild.top + 10)), RGB(0, 128, 0));
}

TEST_F(ShortcutBarTest, TheListsSettingsComeFromTheBar) {
    MakeBar();
    const std::vector<HSHBGROUP> groups = AddGroups(1);
    COXSHBListCtrl* pList = m_bar->GetGroupListCtrl(groups[0]);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetBar(), m_bar.get());
    EXPECT_EQ(pList->GetGroup(), groups[0]);
    // The list takes its colours from the bar: COLOR_BTNSHADOW for the background and
    // COLOR_CAPTIONTEXT for the text.
    EXPECT_EQ(pList->GetBkColor(), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pList->GetTextColor(), ::GetSysColor(COLOR_CAPTIONTEXT));
    pList->SetBkColor(RGB(1, 2, 3));
    // Setting the list's background stores it as the group's colour in the bar, while a separate
    // text background is refused.
    EXPECT_EQ(m_bar->GetGroupBkColor(groups[0]), RGB(1, 2, 3));
    EXPECT_FALSE(pList->SetTextBkColor(RGB(1, 2, 3)));
    EXPECT_EQ(pList->GetDlgCtrlID(), 1);

    // What the skins see of the list.
    auto* pClient = dynamic_cast<COXSHBListSkinClient*>(static_cast<CWnd*>(pList));
    ASSERT_NE(pClient, nullptr);
    EXPECT_EQ(pClient->GetShortcutBar(), m_bar.get());
    EXPECT_EQ(pClient->GetListBackgroundColor(), RGB(1, 2, 3));
    EXPECT_TRUE(pList->IsKindOf(RUNTIME_CLASS(COXSHBListCtrl)));
    EXPECT_NE(AfxDynamicDownCast(RUNTIME_CLASS(COXSHBListCtrl), pList), nullptr);
}

} // namespace

namespace {

using shb_testing::ShortcutBarTest;

// Outside data resting on a closed group's header opens it after a quarter of the
// hover-expand delay; moving off the header first stops it.
TEST_F(ShortcutBarTest, DraggedDataOverAHeaderOpensItsGroup) {
    MakeBar(SHBSTYLE_EDITHEADERS);
    const std::vector<HSHBGROUP> groups = AddGroups(3);
    m_bar->ExpandGroup(groups[0]);
    Pump();
    // An empty data source is enough, because the bar only needs a data object to hover with.
    COleDataSource source;
    COleDataObject data;
    data.Attach(source.GetDataObject(TRUE));
    // Sends one drag-over at a bar client point; the bar must answer TRUE and set the effect to
    // none.
    auto over = [&](CPoint point) {
        SHBDROPTARGETACTION action{};
        action.pWnd = m_bar.get();
        action.pDataObject = &data;
        action.x = point.x;
        action.y = point.y;
        action.result = DROPEFFECT_COPY;
        EXPECT_TRUE(m_bar->SendMessage(SHBDTM_DRAGOVER, 0, reinterpret_cast<LPARAM>(&action)));
        EXPECT_EQ(action.result, static_cast<DROPEFFECT>(DROPEFFECT_NONE)) << "the bar itself takes nothing";
    };
    // The injected cursor is placed over the same header that the drag-over points name.
    CPoint cursor = OnScreen(*m_bar, HeaderRect(groups[2]).CenterPoint());
    corvale::user::InjectMouseMove(cursor);
    Pump();
    over(HeaderRect(groups[2]).CenterPoint());
    // A quarter of 800 ms is 200. The wait begun by the first drag-over expands the group after
    // 150 + 50 ms, and the second drag-over over the same header does not restart it.
    Tick(150);
    over(HeaderRect(groups[2]).CenterPoint());
    Tick(49);
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[0]);
    Tick(1);
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[2]);

    // Leaving stops the wait.
    MoveMouse(*m_bar, HeaderRect(groups[1]).CenterPoint());
    over(HeaderRect(groups[1]).CenterPoint());
    SHBDROPTARGETACTION leave{};
    // SHBDTM_DRAGLEAVE cancels the wait started over group 1, so 500 ms later group 2 is still
    // expanded.
    m_bar->SendMessage(SHBDTM_DRAGLEAVE, 0, reinterpret_cast<LPARAM>(&leave));
    Tick(500);
    EXPECT_EQ(m_bar->GetExpandedGroup(), groups[2]);

    // Under NODROP the bar does not answer at all.
    m_bar->SetBarStyle(SHBSTYLE_NODROP);
    SHBDROPTARGETACTION refused{};
    refused.x = HeaderRect(groups[1]).CenterPoint().x;
    refused.y = HeaderRect(groups[1]).CenterPoint().y;
    EXPECT_FALSE(m_bar->SendMessage(SHBDTM_DRAGOVER, 0, reinterpret_cast<LPARAM>(&refused)));
}

} // namespace

namespace {

using shb_testing::ShortcutBarTest;

// A header's tip comes from the parent, through its pointer or its buffer.
TEST_F(ShortcutBarTest, HeaderTipsAskTheParent) {
    // Fills the tip either through lpszText or by copying into the szText buffer, capped at 80
    // characters, and then records the notification as usual.
    struct TipParent : shb_testing::RecordingParent {
        bool bPointer = false;

      protected:
        BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
            auto* pNotify = reinterpret_cast<NMSHORTCUTBAR*>(lParam);
            if (pNotify->hdr.code == SHBN_GETHEADERINFOTIP) {
                auto* pTip = reinterpret_cast<SHBINFOTIP*>(pNotify->lParam);
                if (bPointer)
                    pTip->lpszText = const_cast<LPSTR>("From a pointer");
                else
                    lstrcpyn(pTip->szText, "From the buffer", 80);
            }
            return RecordingParent::OnNotify(wParam, lParam, pResult);
        }
    };
    TipParent owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    MakeBar(SHBSTYLE_TOOLTIPS);
    m_bar->SetOwner(&owner);
    const std::vector<HSHBGROUP> groups = AddGroups(2);

    TOOLINFO tool{};
    // Over the second group's header the hit test returns 2 and gives the header rect as the tool
    // area.
    EXPECT_EQ(m_bar->OnToolHitTest(HeaderRect(groups[1]).CenterPoint(), &tool), 2);
    EXPECT_EQ(CRect(tool.rect), HeaderRect(groups[1]));
    for (const bool bPointer : {false, true}) {
        owner.bPointer = bPointer;
        TOOLTIPTEXTA tip{};
        tip.hdr.hwndFrom = owner.m_hWnd; // a window of its own, as the tooltip is
        tip.hdr.idFrom = tool.uId;
        tip.hdr.code = TTN_NEEDTEXTA;
        // Whether the parent answered through the pointer or the buffer, the text must end up in
        // the request's szText.
        m_bar->SendMessage(WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&tip));
        EXPECT_STREQ(tip.szText, bPointer ? "From a pointer" : "From the buffer");
    }
    m_bar->SetOwner(nullptr);
    owner.DestroyWindow();
}

} // namespace

namespace {

using shb_testing::ShortcutBarTest;

// The context menu offers what the style allows and switches the expanded group's view.
TEST_F(ShortcutBarTest, TheContextMenuSwitchesTheViewAndRenamesItems) {
    // Answers queued for modal popups are cleared, so only this test's answers are used; they are
    // cleared again at the end.
    corvale::user::ResetAnswers();
    MakeBar(SHBSTYLE_EDITHEADERS | SHBSTYLE_EDITITEMS);
    const std::vector<HSHBGROUP> groups = AddGroups(2);
    m_bar->ExpandGroup(groups[0]);
    COXSHBListCtrl* pList = m_bar->GetGroupListCtrl(groups[0]);
    m_bar->InsertLCItem(groups[0], 0, "First");
    m_bar->InsertLCItem(groups[0], 1, "Second");
    Pump();

    // The popup is answered with ID_SHB_SMALLICON. This switches group 0, the expanded one, even
    // though the menu was opened over group 1's header.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {ID_SHB_SMALLICON, {}});
    const CPoint onHeader = OnScreen(*m_bar, HeaderRect(groups[1]).CenterPoint());
    m_parent.records.clear();
    m_bar->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_bar->m_hWnd),
                       MAKELPARAM(onHeader.x, onHeader.y));
    Pump();
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    // The recorded text lists the menu items one per line, and the empty lines are separators.
    EXPECT_EQ(m_parent.Find(SHBN_CONTEXTMENU).strText,
              "&Add New Group\n\n&Large Icons\n&Small Icons\n\n&Remove Group\nRe&name Group\n");
    EXPECT_EQ(m_parent.Find(SHBN_CONTEXTMENU).hGroup, groups[1]);
    EXPECT_EQ(m_bar->GetGroupView(groups[0]), SHB_SMALLICON);

    // Over an item of the list: the item's commands join, and renaming opens its editor.
    CRect rectItem;
    // Only the label rect is asked for; the mouse moves onto it so item 1 is hot when the menu
    // opens.
    pList->GetItemRects(1, nullptr, nullptr, &rectItem);
    MoveMouse(*pList, rectItem.CenterPoint());
    ASSERT_EQ(pList->GetHotItem(), 1);
    corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {ID_SHBLC_RENAMEITEM, {}});
    m_parent.records.clear();
    const CPoint onItem = OnScreen(*pList, rectItem.CenterPoint());
    pList->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pList->m_hWnd),
                       MAKELPARAM(onItem.x, onItem.y));
    Pump();
    // The menu text comes from the last record if that is SHBN_CONTEXTMENU, and otherwise from the
    // first SHBN_CONTEXTMENU recorded.
    const std::string shownOverItem = m_parent.records.back().nCode == SHBN_CONTEXTMENU
                                          ? m_parent.records.back().strText
                                          : m_parent.Find(SHBN_CONTEXTMENU).strText;
    EXPECT_NE(shownOverItem.find("Rena&me Shortcut\nRemo&ve Shortcut\n"), std::string::npos) << shownOverItem;
    // Choosing the rename command opens the label editor on the hot item 1; Escape then closes it.
    EXPECT_EQ(pList->GetEditedItem(), 1);
    corvale::user::PressKey(VK_ESCAPE);
    Pump();

    // Refused by the parent, no menu at all.
    m_parent.refused = {SHBN_CONTEXTMENU};
    // Refusing SHBN_CONTEXTMENU means no popup is shown, so the count of modal records does not
    // change.
    const size_t nShown = corvale::user::ModalRecords().size();
    m_bar->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_bar->m_hWnd),
                       MAKELPARAM(onHeader.x, onHeader.y));
    Pump();
    EXPECT_EQ(corvale::user::ModalRecords().size(), nShown);
    corvale::user::ResetAnswers();
}

} // namespace
