/*
 * Tests the option tree control hosted in a popup window, whose OptionParent records every
 * OTN_OPTIONCHANGED notification. SetUp creates the host, the tree and one group before each test,
 * and TearDown destroys the host only if it is still a window. The tests cover id rules, mouse and
 * Space toggling, runs of radio buttons, locked options, and state saved in the application
 * profile under "<first>_<second>" with one value per option id. A last test checks the background
 * brightness test.
 */
#include "toolkit/views/option_tree.h"

#include "tests/toolkit/views/tree_test_support.h"

namespace {

using namespace tree_testing;

// Counts the option tree's change notifications.
class OptionParent : public CWnd {
public:
    // Each notification is copied by value, because the structure belongs to the sender and does
    // not outlive the message.
    std::vector<NMOPTIONTREE> m_changes;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == OTN_OPTIONCHANGED)
            m_changes.push_back(*reinterpret_cast<NMOPTIONTREE*>(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class OptionTreeTest : public TreeTest {
protected:
    // The host must exist before the tree, since it is the tree's parent and receives its
    // notifications.
    void SetUp() override {
        TreeTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "Options", WS_POPUP | WS_VISIBLE, kLeft, kTop, 300, 300,
                                    nullptr, nullptr));
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                  CRect(0, 0, 300, 300), &m_host, 9));
        m_group = m_tree.AddGroup("Group");
        Pump();
    }
    void TearDown() override {
        if (::IsWindow(m_host.m_hWnd))
            m_host.DestroyWindow();
        TreeTest::TearDown();
    }
    void ClickItem(HTREEITEM hItem) {
        CRect label;
        ASSERT_TRUE(m_tree.GetItemRect(hItem, &label, TRUE));
        // The image sits just left of the label.
        ClickAt(m_tree, CPoint(label.left - 8, label.CenterPoint().y));
    }

    OptionParent m_host;
    COXOptionTreeCtrl m_tree;
    HTREEITEM m_group = nullptr;
};

TEST_F(OptionTreeTest, OptionsNeedAnUnusedNonZeroId) {
    EXPECT_NE(m_tree.AddCheckBox(1, "one", m_group), nullptr);
    // Id 1 is already taken and id 0 is never allowed, so both adds return nullptr.
    EXPECT_EQ(m_tree.AddCheckBox(1, "again", m_group), nullptr);
    EXPECT_EQ(m_tree.AddRadioButton(0, "zero", m_group), nullptr);
    EXPECT_EQ(m_tree.GetCheck(1), 0);
    // An unknown id reads as -1 and cannot be set.
    EXPECT_EQ(m_tree.GetCheck(77), -1);
    EXPECT_FALSE(m_tree.SetCheck(77, 1));
}

TEST_F(OptionTreeTest, ClickingToggles_AndASelectedRadioSendsNothing) {
    HTREEITEM box = m_tree.AddCheckBox(1, "box", m_group);
    // The last argument starts this radio checked, so clicking it below changes nothing and sends
    // no notification.
    HTREEITEM radio = m_tree.AddRadioButton(2, "radio", m_group, 1);
    Pump();
    ClickItem(box);
    EXPECT_EQ(m_tree.GetCheck(1), 1);
    ASSERT_EQ(m_host.m_changes.size(), 1u);
    EXPECT_EQ(m_host.m_changes[0].uID, 1u);
    EXPECT_EQ(m_host.m_changes[0].nOldCheck, 0);
    EXPECT_EQ(m_host.m_changes[0].nNewCheck, 1);
    m_host.m_changes.clear();
    ClickItem(radio);
    ClickItem(radio);
    EXPECT_EQ(m_tree.GetCheck(2), 1);
    EXPECT_TRUE(m_host.m_changes.empty());
}

// Traced: radios 1 to 3 form one run, box 4 ends it, and radio 5 stands alone. Checking 5 leaves 1
// on; checking 3 turns 1 off but leaves 5 on.
TEST_F(OptionTreeTest, ARadioSwitchesOffOnlyTheRadiosNextToIt) {
    m_tree.AddRadioButton(1, "r1", m_group, 1);
    m_tree.AddRadioButton(2, "r2", m_group);
    m_tree.AddRadioButton(3, "r3", m_group);
    m_tree.AddCheckBox(4, "box", m_group, 1);
    m_tree.AddRadioButton(5, "r5", m_group);
    EXPECT_TRUE(m_tree.SetCheck(5, 1));
    EXPECT_EQ(m_tree.GetCheck(1), 1);
    EXPECT_EQ(m_tree.GetCheck(4), 1);
    EXPECT_EQ(m_tree.GetCheck(5), 1);
    EXPECT_TRUE(m_tree.SetCheck(3, 1));
    EXPECT_EQ(m_tree.GetCheck(1), 0);
    EXPECT_EQ(m_tree.GetCheck(3), 1);
    EXPECT_EQ(m_tree.GetCheckedRadioButton(1, 3), 3u);
    EXPECT_EQ(m_tree.GetCheck(5), 1);
}

TEST_F(OptionTreeTest, ALockedCheckBoxIgnoresTheUserButFollowsCalls) {
    // The final 1 locks the box, so neither a click nor Space changes it, while SetCheck still
    // does.
    HTREEITEM box = m_tree.AddCheckBox(1, "locked", m_group, 0, TVI_LAST, 1);
    Pump();
    ClickItem(box);
    EXPECT_EQ(m_tree.GetCheck(1), 0);
    m_tree.SelectItem(box);
    m_tree.SetFocus();
    Press(VK_SPACE);
    EXPECT_EQ(m_tree.GetCheck(1), 0);
    EXPECT_TRUE(m_tree.SetCheck(1, 1));
    EXPECT_EQ(m_tree.GetCheck(1), 1);

    CWinApp app("OptionTreeTest");
    app.SetRegistryKey("Corvale Tests");
    // LoadState("lock", "test") reads section "lock_test" with the id as key, so the stored 0
    // unchecks the locked box.
    app.WriteProfileInt("lock_test", "1", 0);
    EXPECT_TRUE(m_tree.LoadState("lock", "test"));
    EXPECT_EQ(m_tree.GetCheck(1), 0);

    // Unlocked, Space toggles the box from the 0 that was loaded to 1.
    m_tree.SetLocked(1, 0);
    m_tree.SetFocus();
    Press(VK_SPACE);
    EXPECT_EQ(m_tree.GetCheck(1), 1) << "unlocked, Space toggles";
}

TEST_F(OptionTreeTest, StateIsSavedOneValuePerOptionAndLoadedBack) {
    CWinApp app("OptionTreeTest");
    app.SetRegistryKey("Corvale Tests");
    m_tree.AddCheckBox(11, "box", m_group, 1);
    m_tree.AddRadioButton(12, "r1", m_group);
    m_tree.AddRadioButton(13, "r2", m_group, 1);
    m_tree.AddCheckBox(14, "untouched", m_group);
    EXPECT_TRUE(m_tree.SaveState("a", "b"));
    // Each option is stored under its id as text; radio 12, which is off, is stored as 0 rather
    // than skipped.
    EXPECT_EQ(app.GetProfileInt("a_b", "11", -5), 1u);
    EXPECT_EQ(app.GetProfileInt("a_b", "12", -5), 0u);
    EXPECT_EQ(app.GetProfileInt("a_b", "13", -5), 1u);
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("a_b", "Group", -5)), -5) << "groups are not options";
    m_tree.SetCheck(11, 0);
    m_tree.SetCheck(12, 1);
    // A null value deletes the stored entry for 14, so LoadState finds nothing for it.
    app.WriteProfileString("a_b", "14", nullptr);
    m_tree.SetCheck(14, 1);
    EXPECT_TRUE(m_tree.LoadState("a", "b"));
    EXPECT_EQ(m_tree.GetCheck(11), 1);
    EXPECT_EQ(m_tree.GetCheck(12), 0);
    EXPECT_EQ(m_tree.GetCheck(13), 1);
    EXPECT_EQ(m_tree.GetCheck(14), 1) << "no stored value leaves the option as it is";
}

TEST_F(OptionTreeTest, ADarkBackgroundTakesTheDarkImages) {
    // The dark boundary falls between these two colours, which differ by one step of blue; the
    // default colour counts as light.
    m_tree.SendMessage(TVM_SETBKCOLOR, 0, RGB(100, 100, 99));
    EXPECT_TRUE(m_tree.IsDarkBackground());
    m_tree.SendMessage(TVM_SETBKCOLOR, 0, RGB(100, 100, 100));
    EXPECT_FALSE(m_tree.IsDarkBackground());
    m_tree.SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(CLR_DEFAULT));
    EXPECT_FALSE(m_tree.IsDarkBackground());
    EXPECT_NE(m_tree.GetImageList(TVSIL_NORMAL), nullptr);
    // The normal image list is expected to hold exactly 4 images.
    EXPECT_EQ(m_tree.GetImageList(TVSIL_NORMAL)->GetImageCount(), 4);
}

}  // namespace
