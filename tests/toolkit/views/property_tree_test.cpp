/*
 * Tests the property list's requests to its owner to end an edit, and the description pane's font
 * and painting. SetUp builds a list with a column header, row selection and a "Value" column,
 * holding one open category with one property. RecordingOwner keeps each FinishEdit request as
 * true (save) or false (drop), in order. The pane tests create the pane themselves and inspect its
 * pixels.
 */
#include "toolkit/views/property_tree.h"

#include "tests/toolkit/views/tree_test_support.h"

namespace {

using namespace tree_testing;

// Records how the list asked its owner to end an edit.
class RecordingOwner : public COXPropertyEditOwner {
public:
    // The BOOL is reduced to true or false so the recorded calls compare directly with
    // vector<bool>.
    void FinishEdit(BOOL bSave) override { m_calls.push_back(bSave != FALSE); }
    std::vector<bool> m_calls;
};

class PropertyTreeTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        MakeTree(m_list, TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS, TVOXS_COLUMNHDR | TVOXS_ROWSEL);
        m_list.SetColumnWidth(0, 150);
        m_list.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
        HTREEITEM category = m_list.InsertItem("Appearance");
        m_property = m_list.InsertItem("Colour", category);
        m_list.SetItemText(m_property, "red", 1);
        m_list.Expand(category, TVE_EXPAND);
        Pump();
    }
    void TearDown() override {
        if (::IsWindow(m_list.m_hWnd))
            m_list.DestroyWindow();
        if (::IsWindow(m_pane.m_hWnd))
            m_pane.DestroyWindow();
        TreeTest::TearDown();
    }

    RecordingOwner m_owner;
    // m_owner is declared first, so it is built before the list that is given its address and is
    // destroyed after it.
    COXPropertyTree m_list{&m_owner};
    COXPropertyDescriptionPane m_pane;
    HTREEITEM m_property = nullptr;
};

TEST_F(PropertyTreeTest, EnterKeepsAndEscapeDropsTheEditedValue) {
    m_list.SetFocus();
    // Enter asks the owner to save and Escape asks it to drop, even though no editor is open here.
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_EQ(m_owner.m_calls, (std::vector<bool>{true, false}));
}

TEST_F(PropertyTreeTest, AClickBelowTheRowsOrAScrollClosesTheEditorKeepingItsValue) {
    CRect row;
    m_list.GetItemRect(m_property, &row, FALSE);
    // A click on a row sends the owner nothing.
    ClickAt(m_list, row.CenterPoint());
    EXPECT_TRUE(m_owner.m_calls.empty()) << "a click on a row leaves the editor to the row";
    // 60 pixels below the only row lands in empty space.
    ClickAt(m_list, CPoint(40, row.bottom + 60));
    EXPECT_EQ(m_owner.m_calls, (std::vector<bool>{true}));
    // A scroll also ends the edit with saving.
    m_list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(m_owner.m_calls, (std::vector<bool>{true, true}));
}

// The title is the face made bold: its LOGFONT says weight 700, and the face name holds
// no style.
TEST_F(PropertyTreeTest, ThePanesTitleFontIsBold) {
    LOGFONT title{};
    ASSERT_TRUE(m_pane.GetTitleFont().GetLogFont(&title));
    EXPECT_EQ(title.lfWeight, FW_BOLD);
    EXPECT_STREQ(title.lfFaceName, "Tahoma");
}

TEST_F(PropertyTreeTest, ThePaneShowsOnlyItsFrameWhenEmptyAndTheTextsOtherwise) {
    m_list.ShowWindow(SW_HIDE);
    ASSERT_TRUE(m_pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 200, 310, 260), &m_parent, 8));
    const COLORREF back = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF border = ::GetSysColor(COLOR_BTNSHADOW);
    // Pixels of the pane that differ from the background, from one picture of the screen.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        PixelAt(m_pane, 0, 0);
        corvale::gdi::SurfacePtr screen = corvale::user::ComposeScreen();
        int count = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y) {
                CPoint p(x, y);
                m_pane.ClientToScreen(&p);
                // Every pixel that differs from the background counts, frame pixels included.
                count += corvale::gdi::ColorFromPixel(screen->Pixel(p.x, p.y)) != back;
            }
        return count;
    };
    // y = 2 is above the frame, which begins at y = 4.
    EXPECT_EQ(PixelAt(m_pane, 10, 2), back);
    EXPECT_EQ(PixelAt(m_pane, 10, 4), border) << "the frame's top";
    EXPECT_EQ(PixelAt(m_pane, 0, 30), border) << "the frame's left";
    // The region starts at (6, 8), inside the frame lines checked above, so only text could ink
    // it.
    EXPECT_EQ(inked(6, 8, 200, 50), 0) << "nothing but the frame";
    m_pane.SetDescription("Colour", "The colour of the row.");
    EXPECT_EQ(m_pane.GetName(), CString("Colour"));
    // The name lies in the band from y = 8 to 24 and the description lower, from 33 to 50.
    EXPECT_GT(inked(6, 8, 100, 24), 0) << "the name";
    EXPECT_GT(inked(6, 33, 200, 50), 0) << "the description";
}

}  // namespace
