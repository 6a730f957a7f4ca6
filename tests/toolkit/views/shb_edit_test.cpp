/*
 * Tests the in-place label editor. It takes a SHBEDITINFO description, checks it before changing
 * anything, then shows itself over the given rectangle, focused and holding the mouse capture. It
 * ends on Enter, Escape or a click outside, and sends SHBEN_FINISHEDIT with an accept flag to its
 * parent. The fixture creates a host window under the test parent and creates the editor as the
 * host's hidden, zero-size child. Describe fills in a description with text, rectangle and full
 * selection. The host records each notification of an edit's end.
 */
#include "toolkit/views/shb_edit.h"

#include <cstring>
#include <string>
#include <vector>

#include "tests/toolkit/views/shb_test_support.h"

namespace {

using shb_testing::ShortcutBarTest;

// The editor's parent: records each end of an edit with its accept flag.
class SHBEditParent : public CWnd {
  public:
    // One bOK value per notification of an edit's end, in the order they arrive.
    std::vector<BOOL> ends;

  protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
        // Only this code is read as NMSHBEDIT; any other notification goes to the base class.
        if (pHeader->code == SHBEN_FINISHEDIT) {
            ends.push_back(reinterpret_cast<NMSHBEDIT*>(lParam)->bOK);
            *pResult = 0;
            return TRUE;
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

class SHBEditTest : public ShortcutBarTest {
  protected:
    void SetUp() override {
        ShortcutBarTest::SetUp();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
                                    m_parent.m_hWnd, nullptr));
        // Created hidden and empty; StartEdit moves, sizes and shows it.
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), &m_host, SHB_IDCEDIT));
    }
    void TearDown() override {
        if (::IsWindow(m_host.m_hWnd))
            m_host.DestroyWindow();
        ShortcutBarTest::TearDown();
    }
    SHBEDITINFO Describe(const char* pszText, CRect rect) {
        SHBEDITINFO info;
        // The text lives in m_text so lpszText stays valid after Describe returns, until the next
        // Describe replaces it.
        m_text = pszText;
        info.lpszText = m_text.data();
        info.rectDisplay = rect;
        info.nSelStart = 0;
        // A selection from 0 to -1 covers the whole text.
        info.nSelEnd = -1;
        info.nMask = SHBEIF_TEXT | SHBEIF_RECTDISPLAY | SHBEIF_SELRANGE;
        return info;
    }
    CRect EditRectInHost() {
        CRect rect;
        m_edit.GetWindowRect(&rect);
        m_host.ScreenToClient(&rect);
        return rect;
    }

    SHBEditParent m_host;
    COXSHBEdit m_edit;
    std::string m_text;
};

TEST_F(SHBEditTest, DescriptionsAreValidatedBeforeAnythingChanges) {
    struct Case {
        const char* name;
        const char* text;
        int selStart, selEnd;
        UINT extraMask;
        CRect rect, rectMax, rectMin;
        BOOL expected;
    };
    const CRect kRect(10, 10, 110, 30);
    const CRect kMax(0, 0, 200, 100);
    // The cases expect a selection end equal to the text length to be refused, and growth without
    // SHBEIF_RECTMAX to be refused. They also expect a minimum wider than the bounds, and a mask
    // bit outside the defined flags, to be refused.
    const Case cases[] = {
        {"whole text of an empty label", "", 0, -1, 0, kRect, {}, {}, TRUE},
        {"no selection", "abc", -1, 0, 0, kRect, {}, {}, TRUE},
        {"selection inside the text", "abcdef", 1, 3, 0, kRect, {}, {}, TRUE},
        {"selection end at the text's length", "abc", 0, 3, 0, kRect, {}, {}, FALSE},
        {"selection in an empty text", "", 0, 0, 0, kRect, {}, {}, FALSE},
        {"empty rectangle", "abc", 0, -1, 0, CRect(10, 10, 10, 30), {}, {}, FALSE},
        {"growth without bounds", "abc", 0, -1, SHBEIF_ENLARGE, kRect, {}, {}, FALSE},
        {"rectangle inside its bounds", "abc", 0, -1, SHBEIF_RECTMAX, kRect, kMax, {}, TRUE},
        {"rectangle outside its bounds",
         "abc",
         0,
         -1,
         SHBEIF_RECTMAX,
         CRect(150, 10, 250, 30),
         kMax,
         {},
         FALSE},
        {"minimum outside the bounds", "abc", 0, -1, SHBEIF_RECTMAX | SHBEIF_RECTMIN, kRect, kMax,
         CRect(0, 0, 300, 20), FALSE},
        {"empty minimum", "abc", 0, -1, SHBEIF_RECTMIN, kRect, {}, CRect(5, 5, 5, 5), FALSE},
        {"mask bit outside the fields", "abc", 0, -1, 0x400, kRect, {}, {}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SHBEDITINFO info = Describe(c.text, c.rect);
        info.nSelStart = c.selStart;
        info.nSelEnd = c.selEnd;
        info.rectMax = c.rectMax;
        info.rectMin = c.rectMin;
        // Set for every case, but it only matters when SHBEIF_ENLARGE is in the mask.
        info.bEnlargeAsTyping = TRUE;
        info.nMask |= c.extraMask;
        EXPECT_EQ(m_edit.StartEdit(&info), c.expected);
        // Each accepted case is ended without saving, so the next case starts from an idle editor.
        if (m_edit.IsEditing())
            m_edit.FinishEdit(FALSE);
    }
}

TEST_F(SHBEditTest, ARefusedStartKeepsThePreviousEditAndTellsNothing) {
    SHBEDITINFO info = Describe("First", CRect(10, 10, 110, 30));
    ASSERT_TRUE(m_edit.StartEdit(&info));
    Pump();
    // Kept so the test can check that later refused starts leave the stored description in place.
    const SHBEDITINFO* pBefore = m_edit.GetEditInfo();

    SHBEDITINFO invalid = Describe("Second", CRect(10, 10, 10, 10));
    EXPECT_FALSE(m_edit.StartEdit(&invalid));
    EXPECT_FALSE(m_edit.StartEdit(nullptr));
    EXPECT_TRUE(m_edit.IsEditing());
    // Refusing an empty rectangle or a null pointer leaves the running edit and its description
    // untouched, and sends no notification.
    EXPECT_EQ(m_edit.GetEditInfo(), pBefore);
    EXPECT_STREQ(m_edit.GetEditInfo()->lpszText, "First");
    EXPECT_TRUE(m_host.ends.empty());

    // Without its window the editor cannot start at all.
    COXSHBEdit unborn;
    SHBEDITINFO valid = Describe("Third", CRect(10, 10, 110, 30));
    // The object has no window, so StartEdit refuses and no description is stored.
    EXPECT_FALSE(unborn.StartEdit(&valid));
    EXPECT_EQ(unborn.GetEditInfo(), nullptr);
}

TEST_F(SHBEditTest, EndsOnEnterEscapeAndClicksOutsideButNotOnMovesOutside) {
    struct Case {
        const char* name;
        // The action code chooses how the edit ends; each case expects exactly one notification
        // with the matching accept flag.
        int action; // 0 Enter, 1 Escape, 2 click outside
        BOOL accepted;
    };
    const Case cases[] = {{"Enter", 0, TRUE}, {"Escape", 1, FALSE}, {"click outside", 2, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.ends.clear();
        SHBEDITINFO info = Describe("Label", CRect(10, 10, 110, 30));
        ASSERT_TRUE(m_edit.StartEdit(&info));
        Pump();
        EXPECT_TRUE(m_edit.IsWindowVisible());
        EXPECT_EQ(::GetFocus(), m_edit.m_hWnd);
        // The capture lets the editor see clicks that land outside it on the host.
        EXPECT_EQ(::GetCapture(), m_edit.m_hWnd);

        // (200, 150) is outside the editor's rectangle (10, 10, 110, 30); moving there alone must
        // not end the edit.
        MoveMouse(m_host, CPoint(200, 150));
        EXPECT_TRUE(m_edit.IsEditing()) << "a move outside ends nothing";
        EXPECT_TRUE(m_host.ends.empty());

        if (c.action == 0)
            corvale::user::PressKey(VK_RETURN);
        else if (c.action == 1)
            corvale::user::PressKey(VK_ESCAPE);
        else
            Click(m_host, CPoint(200, 150));
        Pump();
        ASSERT_EQ(m_host.ends.size(), 1u);
        EXPECT_EQ(m_host.ends[0], c.accepted);
        EXPECT_FALSE(m_edit.IsEditing());
        EXPECT_FALSE(m_edit.IsWindowVisible());
        EXPECT_NE(::GetCapture(), m_edit.m_hWnd);
        // Nothing was typed, so the text is still "Label" whichever way the edit ended.
        std::string text(m_edit.GetEditInfo()->lpszText);
        EXPECT_EQ(text, "Label");
    }
}

TEST_F(SHBEditTest, GrowsWithItsTextInsideItsBounds) {
    SHBEDITINFO info = Describe("ab", CRect(50, 10, 90, 30));
    info.rectMax = CRect(0, 0, 300, 100);
    info.rectMin = CRect(50, 10, 90, 30);
    info.bEnlargeAsTyping = TRUE;
    info.nMask |= SHBEIF_RECTMAX | SHBEIF_RECTMIN | SHBEIF_ENLARGE;
    ASSERT_TRUE(m_edit.StartEdit(&info));
    Pump();
    // At the start the editor sits at the given rectangle, which here equals its minimum.
    EXPECT_EQ(EditRectInHost(), CRect(50, 10, 90, 30));

    corvale::user::TypeText("a longer label");
    Pump();
    const CRect rectGrown = EditRectInHost();
    // The starting width was 90 - 50 = 40, so anything wider shows it grew.
    EXPECT_GT(rectGrown.Width(), 40);
    EXPECT_EQ(rectGrown.left, 50) << "left-aligned text grows to the right";
    EXPECT_LE(rectGrown.right, 300);

    // 200 more characters cannot fit, so the right edge stops at the bounds' right edge, 300.
    corvale::user::TypeText(std::string(200, 'w'));
    Pump();
    EXPECT_EQ(EditRectInHost().right, 300) << "never past its bounds";
    EXPECT_GE(EditRectInHost().left, 0);
}

// A label rectangle is its text grown by two pixels on each side; the editor opened on it
// grows to the text and shows it whole, its first character where the label drew it.
TEST_F(SHBEditTest, ALabelShowsWholeFromItsStartWhereItStood) {
    const char* const label = "Reports";
    CFont* font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    CSize extent;
    {
        CClientDC dc(&m_host);
        CFont* old = dc.SelectObject(font);
        extent = dc.GetTextExtent(label);
        dc.SelectObject(old);
    }
    // Two pixels of padding on each side: for example, a 42 by 13 extent gives (40, 20, 86, 37).
    const CRect rectLabel(40, 20, 40 + extent.cx + 4, 20 + extent.cy + 4);
    SHBEDITINFO info = Describe(label, rectLabel);
    info.dwStyle = WS_BORDER | ES_AUTOHSCROLL;
    info.rectMax = CRect(0, 0, 300, 200);
    info.rectMin = rectLabel;
    info.bEnlargeAsTyping = TRUE;
    info.pFont = font;
    info.nMask |= SHBEIF_STYLE | SHBEIF_RECTMAX | SHBEIF_RECTMIN | SHBEIF_ENLARGE | SHBEIF_FONT;
    ASSERT_TRUE(m_edit.StartEdit(&info));
    Pump();
    const auto position = [&](int nChar) {
        const LRESULT packed = m_edit.SendMessage(EM_POSFROMCHAR, static_cast<WPARAM>(nChar));
        // EM_POSFROMCHAR packs x and y into the low and high words; the short casts keep negative
        // coordinates negative.
        return CPoint(static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed)));
    };
    CPoint inHost = position(0);
    m_edit.ClientToScreen(&inHost);
    m_host.ScreenToClient(&inHost);
    // The first character is expected at x = 42, inside the label's two-pixel padding.
    EXPECT_EQ(inHost.x, rectLabel.left + 2) << "the first character stands where the label drew it";
    CRect client;
    m_edit.GetClientRect(&client);
    const CPoint last = position(static_cast<int>(std::strlen(label)) - 1);
    EXPECT_LT(last.x, client.right) << "the last character shows too";
}

}  // namespace
