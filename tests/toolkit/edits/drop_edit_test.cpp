/*
 * Tests the drop-button wrapper around edit classes, then the file and folder browse edits built
 * on it, then the colour edit. CountingDropEdit replaces the drop action with a counter and
 * exposes whether the button is drawn pressed. Button tracking is updated on timer ticks of the
 * virtual clock, so tests move the mouse and then advance the clock. Dialogs get scripted answers
 * that must be queued before the keystroke that opens them. The dialog records show what each
 * dialog was opened with.
 */
#include "toolkit/edits/drop_edit.h"

#include "toolkit/edits/extended_edit.h"
#include "toolkit/edits/masked_edit.h"
#include "platform/user/test_answers.h"
#include "tests/toolkit/edits/entry_test_support.h"

namespace {

using namespace entry_testing;

// A drop edit that counts its drops and shows its tracking state.
template <class T>
class CountingDropEdit : public COXDropEdit<T> {
public:
    int m_drops = 0;
    // Reports pressed only while tracking, so a release ends the pressed look even when m_bPressed
    // was last set.
    BOOL IsPressed() const { return this->m_bTracking && this->m_bPressed; }

protected:
    // Only counts, so no popup or dialog opens during these tests.
    void OnDropButton() override { ++m_drops; }
};

class DropEditTest : public EntryTest {
protected:
    static void Tick(int ms) {
        // Advancing the virtual clock makes timers due, and the pump then delivers them.
        corvale::clock::Advance(static_cast<std::uint64_t>(ms));
        Pump();
    }
    static void MoveTo(CPoint screen) {
        corvale::user::InjectMouseMove(screen);
        Pump();
    }
    template <class Edit>
    static CPoint ButtonCentre(Edit& edit) {
        CRect rect = edit.GetButtonRect();
        // The button rectangle is in client coordinates, so it is converted to screen coordinates
        // for injected input.
        edit.ClientToScreen(&rect);
        return rect.CenterPoint();
    }
};

TEST_F(DropEditTest, TheButtonTakesItsWidthOffTheClientArea) {
    const int width = ::GetSystemMetrics(SM_CXHTHUMB);
    CountingDropEdit<COXMaskedEdit> masked;
    ASSERT_TRUE(masked.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 34), &m_parent, 7));
    CRect client;
    masked.GetClientRect(&client);
    // The window is 100 pixels wide with no border, so the client area is 100 minus the button.
    // For example, a 16-pixel button leaves 84.
    EXPECT_EQ(100 - width, client.Width());
    // The button lies just right of the client area, in the non-client part of the window.
    EXPECT_EQ(CRect(client.right, 0, client.right + width, client.bottom), masked.GetButtonRect());

    CountingDropEdit<COXEdit> narrow;
    // The edit is two pixels narrower than the button.
    ASSERT_TRUE(narrow.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 10 + width - 2, 74), &m_parent, 8));
    narrow.GetClientRect(&client);
    EXPECT_TRUE(client.IsRectEmpty()) << "an edit narrower than the button has no client area";
}

TEST_F(DropEditTest, PressingDraggingOffAndBackFollowsTheTicks) {
    CountingDropEdit<COXEdit> edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 160, 34), &m_parent, 7));
    const CPoint button = ButtonCentre(edit);
    // 80 pixels left of the button lands on the edit's text area.
    const CPoint away(button.x - 80, button.y);
    MoveTo(button);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, button);
    Pump();
    EXPECT_TRUE(edit.IsPressed());
    MoveTo(away);
    EXPECT_TRUE(edit.IsPressed()) << "nothing changes before the tick";
    // 200 ms covers at least one tracking tick, which sees the mouse off the button.
    Tick(200);
    EXPECT_FALSE(edit.IsPressed());
    MoveTo(button);
    Tick(200);
    EXPECT_TRUE(edit.IsPressed());
    MoveTo(away);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, away);
    Pump();
    Tick(200);
    EXPECT_FALSE(edit.IsPressed());
    // The tick after a release outside the button ends tracking without a drop.
    EXPECT_EQ(0, edit.m_drops) << "a release outside the button calls nothing";

    MoveTo(button);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, button);
    // A press and release both on the button give exactly one drop.
    corvale::user::InjectMouseButton(WM_LBUTTONUP, button);
    Pump();
    EXPECT_EQ(1, edit.m_drops);
}

TEST_F(DropEditTest, AltEnterDropsAndEnterAloneGoesToTheEdit) {
    CountingDropEdit<COXEdit> edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 160, 34), &m_parent, 7));
    Focus(edit);
    Press(VK_RETURN);
    EXPECT_EQ(0, edit.m_drops);
    Press(VK_RETURN, corvale::user::kAlt);
    EXPECT_EQ(1, edit.m_drops);
    edit.EnableWindow(FALSE);
    // WM_SYSKEYDOWN with VK_RETURN is how Alt+Enter arrives. It is sent directly because a
    // disabled window cannot take the focus.
    edit.SendMessage(WM_SYSKEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(1, edit.m_drops) << "a disabled edit ignores the shortcut";
}

TEST_F(DropEditTest, OnlyAnEditTakesADropButton) {
    bool thrown = false;
    try {
        // Building the wrapper on a non-edit class throws from the constructor. MFC exceptions are
        // thrown as pointers and freed with Delete.
        COXDropEdit<CWnd> wrong;
    } catch (CException* e) {
        thrown = e->IsKindOf(RUNTIME_CLASS(CNotSupportedException));
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST_F(DropEditTest, PopupRectanglesStayOnTheMonitor) {
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        CRect popup, anchor, expected;
    } cases[] = {
        {CRect(10, 40, 110, 140), CRect(10, 10, 110, 40), CRect(10, 40, 110, 140)},
        {CRect(cx - 50, 40, cx + 50, 140), CRect(cx - 50, 10, cx, 40), CRect(cx - 100, 40, cx, 140)},
        {CRect(-30, 40, 70, 140), CRect(-30, 10, 70, 40), CRect(0, 40, 100, 140)},
        {CRect(10, cy - 20, 110, cy + 80), CRect(10, cy - 50, 110, cy - 20), CRect(10, cy - 150, 110, cy - 50)},
    };
    for (const Case& c : cases) {
        RECT rc = c.popup;
        AdjustPopupRect(rc, c.anchor);
        EXPECT_EQ(c.expected, CRect(rc));
    }
}

}  // namespace

namespace {

using corvale::user::ModalKind;
using corvale::user::ScriptedAnswer;

class BrowseEditTest : public DropEditTest {
protected:
    void SetUp() override {
        DropEditTest::SetUp();
        // An answer left unused by one test must not reach a dialog in the next.
        corvale::user::ResetAnswers();
    }
    void TearDown() override {
        corvale::user::ResetAnswers();
        DropEditTest::TearDown();
    }
};

TEST_F(BrowseEditTest, TheFileEditTakesItsPathFromTheDialog) {
    COXBrowseFileEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 7));
    // The browse file edit's MFC base class is COXEdit.
    EXPECT_STREQ("COXEdit", edit.GetRuntimeClass()->m_pBaseClass->m_lpszClassName);
    edit.SetPath("/srv/site/old.xml");
    // The answer is queued before Alt+Enter opens the dialog.
    corvale::user::QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDOK, "/srv/site/sitemap.xml"});
    Focus(edit);
    Press(VK_RETURN, corvale::user::kAlt);
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ("/srv/site/old.xml", corvale::user::ModalRecords().back().text) << "the dialog starts on the path";
    EXPECT_EQ(CString("/srv/site/sitemap.xml"), edit.GetPath());
    EXPECT_EQ("/srv/site/sitemap.xml", Text(edit));
    // Browsing has ended by the time the keystroke has been handled.
    EXPECT_FALSE(edit.IsBrowsing());

    corvale::user::QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDCANCEL, ""});
    Press(VK_RETURN, corvale::user::kAlt);
    EXPECT_EQ(CString("/srv/site/sitemap.xml"), edit.GetPath()) << "a cancel keeps the path";
}

TEST_F(BrowseEditTest, APathLongerThanTheDialogsBufferIsNotPreset) {
    COXBrowseFileEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 7));
    // A slash plus nMaxFile + 20 letters makes a path 21 characters longer than the dialog's file
    // buffer.
    const CString longPath = CString('/') + CString('a', static_cast<int>(edit.GetFileDialog().m_ofn.nMaxFile) + 20);
    edit.SetPath(longPath);
    corvale::user::QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDCANCEL, ""});
    Focus(edit);
    Press(VK_RETURN, corvale::user::kAlt);
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ("", corvale::user::ModalRecords().back().text) << "the dialog opens on its default";
    EXPECT_EQ(longPath, edit.GetPath());
}

TEST_F(BrowseEditTest, TheFolderEditTakesItsPathFromTheFolderBrowser) {
    COXBrowseDirEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 7));
    edit.SetCaption("Output folder");
    corvale::user::QueueAnswer(ModalKind::FolderDialog, ScriptedAnswer{IDOK, "/tmp"});
    Focus(edit);
    Press(VK_RETURN, corvale::user::kAlt);
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    // The folder browser's record carries its title, not a starting path.
    EXPECT_EQ("Output folder", corvale::user::ModalRecords().back().text) << "the caption is the browser's title";
    EXPECT_EQ(CString("/tmp"), edit.GetPath());
    // The focus returns to the edit after the browser closes.
    EXPECT_EQ(edit.m_hWnd, ::GetFocus());
}

}  // namespace

namespace {

class ColorEditTest : public DropEditTest {};

TEST_F(ColorEditTest, TheTextNamesTheGivenColourAndItsValues) {
    COXBrowseColorEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 7));
    // OX_NO_COLOR is named "Automatic", followed by the held colour's value, which starts as
    // white.
    EXPECT_EQ(CString("Automatic (255, 255, 255)"), edit.GetColorText(OX_NO_COLOR))
        << "the automatic colour is named, with the value of the colour held (automatic too)";
    EXPECT_EQ("Automatic (255, 255, 255)", Text(edit));
    edit.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(CString("Automatic (1, 2, 3)"), edit.GetColorText(OX_NO_COLOR))
        << "the value of the colour held";
    // The value part is the colour asked about, not the current one.
    EXPECT_EQ(CString("(10, 20, 30)"), edit.GetColorText(RGB(10, 20, 30)));
    // The colour picker may have no name for a default colour, and then only the value is
    // expected.
    const COLORREF named = COXColorPickerCtrl::s_defaultColors[0];
    const CString name = edit.GetColorPicker().GetToolTipText(named);
    CString value;
    value.Format("(%d, %d, %d)", GetRValue(named), GetGValue(named), GetBValue(named));
    EXPECT_EQ(name.IsEmpty() ? value : name + " " + value, edit.GetColorText(named));
    // SetColor also rewrote the edit's text.
    EXPECT_EQ("(1, 2, 3)", Text(edit));
}

TEST_F(ColorEditTest, AnEditThatShowsItsColourNamesTheColourFromTheStart) {
    COXBrowseColorEdit edit;
    edit.SetShowColor(TRUE);
    // SetShowColor is set before Create, so the text and background must be right as soon as the
    // window exists.
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(10, 10, 300, 34), &m_parent, 7));
    EXPECT_EQ("Automatic (255, 255, 255)", Text(edit)) << "the text of the automatic colour when the edit appears";
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), edit.GetBkColor());
}

TEST_F(ColorEditTest, ShowingTheColourPaintsTheEditAndDataExchangeCarriesIt) {
    COXBrowseColorEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 7));
    edit.SetShowColor(TRUE);
    COLORREF clr = RGB(0x40, 0x80, 0xFF);
    // FALSE loads the variable into the control, and TRUE saves the control back into the
    // variable.
    CDataExchange load(&m_parent, FALSE);
    DDX_BrowseColorEdit(&load, 7, clr);
    EXPECT_EQ(RGB(0x40, 0x80, 0xFF), edit.GetColor());
    EXPECT_EQ(RGB(0x40, 0x80, 0xFF), edit.GetBkColor());
    // The text gets a contrast colour, here black on this light blue.
    EXPECT_EQ(RGB(0, 0, 0), edit.GetTextColor()) << "the contrast colour";
    edit.SetColor(RGB(9, 8, 7));
    CDataExchange save(&m_parent, TRUE);
    DDX_BrowseColorEdit(&save, 7, clr);
    EXPECT_EQ(RGB(9, 8, 7), clr);
}

}  // namespace
