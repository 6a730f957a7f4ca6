/*
 * Tests the owner-drawn bitmap button on the shared parent fixture. It covers toggle and
 * three-state cycles and the drop-down path, which notifies the parent before the OnDropDown hook
 * runs. It also covers an own disabled state that swallows every kind of click, the split of the
 * window text into caption and tip, the blend-in look and data exchange. The grey colour table,
 * grey image and palette, and sizing to the caption are tested too. CountingButton counts the
 * virtual hooks, MakeButton places the button as child 300 of the parent, and Clicks counts the
 * parent's BN_CLICKED commands for that id.
 */
#include "controls/pickers/ox_bitmap_button.h"

#include "platform/user/resource_table.h"
#include "tests/controls/parent_window_fixture.h"

namespace {

// Counts how often the button calls its two hooks, so a test can see whether the parent's answer
// stopped them.
class CountingButton : public COXBitmapButton {
public:
    int dropDowns = 0;
    int toggles = 0;
    void OnDropDown() override { ++dropDowns; }
    void OnToggle() override { ++toggles; }
};

class OXBitmapButtonTest : public corvale::test::ParentWindowTest {
protected:
    void TearDown() override {
        // The button window is destroyed while the parent still exists, before the base TearDown
        // removes the parent; the member object itself outlives the test body.
        if (button.GetSafeHwnd())
            button.DestroyWindow();
        ParentWindowTest::TearDown();
    }
    void MakeButton(const char* text = "Caption") {
        ASSERT_TRUE(button.Create(text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 20, 140, 60), Parent(), 300));
        Pump();
    }
    void Click() {
        corvale::user::ClickAt(button.m_hWnd, CPoint(10, 10));
        Pump();
        Wait(1000);  // the next click is not a double click
    }
    size_t Clicks() {
        size_t n = 0;
        for (const auto& m : MessagesOf(WM_COMMAND))
            if (LOWORD(m.wParam) == 300 && HIWORD(m.wParam) == BN_CLICKED)
                ++n;
        return n;
    }

    CountingButton button;
};

TEST_F(OXBitmapButtonTest, OwnerDrawnFromBirth) {
    MakeButton();
    EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), button.GetStyle() & BS_TYPEMASK);
}

TEST_F(OXBitmapButtonTest, ToggleCycles) {
    MakeButton();
    EXPECT_FALSE(button.Toggle()) << "a plain button does not toggle";
    button.SetStyleEx(OXBB_EX_TOGGLE);
    // A two-state toggle alternates between checked and 0, starting from the unchecked state of a
    // fresh button.
    const UINT plain[] = {OXBB_CHECKED, 0, OXBB_CHECKED, 0};
    for (UINT expected : plain) {
        button.Toggle();
        EXPECT_EQ(expected, button.GetCheckState());
    }
    // The three-state cycle starts at 0, where the two-state loop left it. It then goes to
    // checked, to checked and indeterminate, to 0 and back to checked.
    button.SetStyleEx(OXBB_EX_TOGGLE | OXBB_EX_TOGGLE3STATE);
    const UINT three[] = {OXBB_CHECKED, OXBB_CHECKED | OXBB_INDETERMINATE, 0, OXBB_CHECKED};
    for (UINT expected : three) {
        button.Toggle();
        EXPECT_EQ(expected, button.GetCheckState());
    }
}

TEST_F(OXBitmapButtonTest, ToggleClickTellsTheParentThenToggles) {
    MakeButton();
    button.SetStyleEx(OXBB_EX_TOGGLE);
    // One click notifies the parent, calls the OnToggle hook and still sends the parent its
    // BN_CLICKED.
    Click();
    EXPECT_EQ(static_cast<UINT>(OXBB_CHECKED), button.GetCheckState());
    ASSERT_EQ(1u, MessagesOf(WM_NOTIFY).size());
    EXPECT_EQ(OXBBN_TOGGLE, MessagesOf(WM_NOTIFY)[0].code);
    EXPECT_EQ(1, button.toggles);
    EXPECT_EQ(1u, Clicks()) << "the parent receives the click as well";
}

TEST_F(OXBitmapButtonTest, DropDownClickAsksTheParentFirst) {
    MakeButton();
    button.SetStyleEx(OXBB_EX_DROPDOWN);
    Click();
    auto notes = MessagesOf(WM_NOTIFY);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(OXBBN_DROPDOWN, notes[0].code);
    // The notification carries the control id 300 in wParam and the button's handle as its sender.
    EXPECT_EQ(300u, notes[0].wParam);
    EXPECT_EQ(button.m_hWnd, notes[0].from);
    EXPECT_EQ(1, button.dropDowns);
    EXPECT_EQ(0u, button.GetCheckState()) << "checked while dropped down, then back";
    // From here the parent answers the drop-down notification with 1, which stops the OnDropDown
    // hook. The BN_CLICKED still arrives, raising the count to 2.
    s_answer = [](UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == OXBBN_DROPDOWN) {
            *result = 1;
            return true;
        }
        return false;
    };
    Click();
    EXPECT_EQ(1, button.dropDowns) << "a parent that answers non-zero takes the click";
    EXPECT_EQ(2u, Clicks());
}

TEST_F(OXBitmapButtonTest, OwnDisabledStateSwallowsClicksKeysAndBmClick) {
    MakeButton();
    button.SetStyleEx(OXBB_EX_TOGGLE);
    // With its own enabled state, EnableWindow(FALSE) leaves the window enabled for input and only
    // drops WS_TABSTOP. The button itself then ignores the mouse, Space, Return and BM_CLICK.
    button.SetOwnEnabledState(TRUE);
    ASSERT_TRUE(button.SetDisabledCursor(28021));
    EXPECT_TRUE(button.EnableWindow(FALSE)) << "the previous state";
    EXPECT_TRUE(::IsWindowEnabled(button.m_hWnd)) << "the window itself stays enabled";
    EXPECT_FALSE(button.GetStyle() & WS_TABSTOP);
    Click();
    button.SetFocus();
    corvale::user::PressKey(VK_SPACE);
    corvale::user::PressKey(VK_RETURN);
    button.SendMessage(BM_CLICK);
    Pump();
    EXPECT_EQ(0u, Clicks());
    EXPECT_EQ(0u, button.GetCheckState());
    // While the button is disabled, a WM_SETCURSOR for the client area must set the system IDC_NO
    // cursor.
    button.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::LoadCursor(nullptr, IDC_NO), ::GetCursor());

    // Enabling again restores WS_TABSTOP and lets the next click through, so exactly one
    // BN_CLICKED is logged.
    button.EnableWindow(TRUE);
    EXPECT_TRUE(button.GetStyle() & WS_TABSTOP);
    Click();
    EXPECT_EQ(1u, Clicks());
}

TEST_F(OXBitmapButtonTest, CaptionAndTipAreTheTwoFieldsOfTheText) {
    // The window text splits at its line break: the part before is the caption, the part after is
    // the tip text.
    MakeButton("Caption\nTip");
    EXPECT_STREQ("Caption", button.GetText());
    EXPECT_STREQ("Tip", button.GetToolTipText());
    ASSERT_TRUE(button.SetToolTip(TRUE));
    EXPECT_STREQ("Tip", button.GetToolTip().GetText(&button, kOXBitmapButtonToolId));
    EXPECT_TRUE(button.GetToolTip().GetExStyle() & WS_EX_TOPMOST);
    button.SetWindowText("Other\nNew tip");
    EXPECT_STREQ("New tip", button.GetToolTip().GetText(&button, kOXBitmapButtonToolId));
    // A text without a line break empties the tip and removes the tool, leaving the tip control
    // with 0 tools.
    button.SetWindowText("Whole text");
    EXPECT_EQ(0, button.GetToolTip().GetToolCount());
    EXPECT_STREQ("Whole text", button.GetText());
    EXPECT_STREQ("", button.GetToolTipText());
    // The tip text reads back with its mnemonic markers removed, while the window text keeps them
    // as they were set.
    button.SetToolTipText("&Help && more");
    EXPECT_STREQ("Help & more", button.GetToolTipText());
    button.SetText("Again");
    CString text;
    button.GetWindowText(text);
    EXPECT_STREQ("Again\n&Help && more", text) << "the other field is kept as it was";
}

TEST_F(OXBitmapButtonTest, MnemonicMarkers) {
    // Each "&&" gives one "&", a lone "&" before a character is dropped, and a trailing lone "&"
    // disappears. So "&&&x" becomes "&" followed by "x", giving "&x".
    const char* cases[][2] = {{"&File", "File"}, {"A && B", "A & B"}, {"&&&x", "&x"}, {"none", "none"}, {"end&", "end"}};
    for (auto& c : cases)
        EXPECT_STREQ(c[1], COXBitmapButton::RemoveMnemonics(c[0])) << c[0];
}

TEST_F(OXBitmapButtonTest, BlendInShowsTheParentsPixels) {
    constexpr COLORREF sky = RGB(0, 128, 255);
    // The hook fills the whole 500 x 400 parent with one colour and returns TRUE, so the default
    // erase does not paint over it.
    s_answer = [](UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        if (msg != WM_ERASEBKGND)
            return false;
        RECT r{0, 0, 500, 400};
        HBRUSH brush = ::CreateSolidBrush(sky);
        ::FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        ::DeleteObject(brush);
        *result = TRUE;
        return true;
    };
    m_parentWnd.RedrawWindow();
    MakeButton("");
    // Before blend-in, the button's own face covers the parent's colour.
    EXPECT_NE(sky, PixelOf(button.m_hWnd, 3, 3)) << "an ordinary button paints its own face";
    button.SetBlendInLook(TRUE);
    // Turning on the blend-in look also turns on the own enabled state.
    EXPECT_TRUE(button.HasOwnEnabledState());
    // RDW_ALLCHILDREN repaints the button as well as the parent, so the button's pixels can take
    // on the new background.
    m_parentWnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    EXPECT_EQ(sky, PixelOf(button.m_hWnd, 3, 3));
    // A corner pixel and a pixel well inside the 120 x 40 button must both show the parent's
    // colour.
    EXPECT_EQ(sky, PixelOf(button.m_hWnd, 100, 30));
}

TEST_F(OXBitmapButtonTest, ArrowAreaAndDataExchange) {
    MakeButton();
    // Without the drop-down style there is no arrow area. The NOARROW flag removes it again even
    // when the drop-down style is set.
    EXPECT_EQ(CSize(0, 0), button.GetDropDownArrowSize());
    button.SetStyleEx(OXBB_EX_DROPDOWN);
    EXPECT_GT(button.GetDropDownArrowSize().cx, 2);
    button.SetStyleEx(OXBB_EX_DROPDOWN | OXBB_EX_DROPDOWNNOARROW);
    EXPECT_EQ(CSize(0, 0), button.GetDropDownArrowSize());

    button.SetStyleEx(0);
    // A CDataExchange built with TRUE saves from the control into the value; a button without the
    // toggle style gives -1.
    CDataExchange save(Parent(), TRUE);
    int value = 5;
    DDX_Toggle(&save, 300, value);
    EXPECT_EQ(-1, value);
    button.SetStyleEx(OXBB_EX_TOGGLE | OXBB_EX_TOGGLE3STATE);
    CDataExchange load(Parent(), FALSE);
    // Loading 2 into a three-state toggle sets both checked and indeterminate.
    value = 2;
    DDX_Toggle(&load, 300, value);
    EXPECT_EQ(static_cast<UINT>(OXBB_CHECKED | OXBB_INDETERMINATE), button.GetCheckState());
    // The out-of-range value 7 clears the state and is written back as 0.
    value = 7;
    DDX_Toggle(&load, 300, value);
    EXPECT_EQ(0, value);
    EXPECT_EQ(0u, button.GetCheckState());
}

TEST(OXBitmapButtonGreyTest, GreyLevelsFromLuminance) {
    // RGBQUAD stores blue, green, red in that order. So entry 1 is pure red, and entry 4, {10, 20,
    // 30}, is RGB(30, 20, 10), the transparent colour passed to MakeGrayColorTable.
    RGBQUAD table[5] = {{0, 0, 60, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}, {0, 255, 0, 0}, {10, 20, 30, 0}};
    COXBitmapButton::MakeGrayColorTable(table, 5, RGB(30, 20, 10));
    EXPECT_EQ(0, table[0].rgbRed);    // 60 red: luminance 18
    EXPECT_EQ(128, table[1].rgbRed);  // 255 red: 77
    EXPECT_EQ(128, table[1].rgbGreen);
    // White stays white in these cases, while the darkest entry goes to 0 and the middle ones to
    // 128.
    EXPECT_EQ(255, table[2].rgbBlue);
    EXPECT_EQ(128, table[3].rgbRed);  // green: 153
    EXPECT_EQ(30, table[4].rgbRed) << "the transparent colour is kept";
}

}  // namespace

namespace {

// A 16 x 16 bitmap of 8 bits per pixel: red on the left half, white on the right.
std::vector<BYTE> PalettedBitmap() {
    const int width = 16, height = 16;
    // The buffer holds the header, two table entries and 256 index bytes. Each 16-byte row is
    // already a multiple of four, so no row padding is needed.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD) + width * height);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    // A positive height stores the rows bottom-up, which makes no difference here because every
    // row is the same.
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biClrUsed = 2;
    auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER));
    // Index 0 is red (its red byte is 255) and index 1 is white.
    table[0] = RGBQUAD{0, 0, 255, 0};
    table[1] = RGBQUAD{255, 255, 255, 0};
    BYTE* bits = dib.data() + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = x < 8 ? 0 : 1;
    return dib;
}

TEST_F(OXBitmapButtonTest, GreyImageAndPaletteFromAPalettedBitmap) {
    // Static, so the registered bytes stay alive for the whole run and not just this test.
    static const std::vector<BYTE> dib = PalettedBitmap();
    corvale::user::RegisterResource({2, nullptr}, {4712, nullptr}, dib.data(), dib.size());
    MakeButton();
    // The load fails while the image list is empty.
    EXPECT_FALSE(button.LoadGrayBitmapImage(2, 4712, RGB(255, 255, 255))) << "no normal image yet";
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap plain;
    plain.CreateBitmap(16, 16, 1, 32, nullptr);
    // A masked 24-bit list with one plain image gives the grey load a normal image to work from.
    ASSERT_TRUE(button.GetImageList().Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 5));
    button.GetImageList().Add(&plain, RGB(1, 2, 3));
    // After the load the list holds 3 images, and index 2 is the grey one drawn below.
    ASSERT_TRUE(button.LoadGrayBitmapImage(2, 4712, RGB(255, 255, 255)));
    EXPECT_EQ(3, button.GetImageList().GetImageCount()) << "image 1 takes the normal image";

    CBitmap target;
    target.CreateBitmap(16, 16, 1, 32, nullptr);
    CBitmap* old = screen.SelectObject(&target);
    // A blue background shows through wherever the grey image is transparent. White, the colour
    // passed to the load, lets the blue through, and red becomes mid grey.
    screen.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 255));
    button.GetImageList().Draw(&screen, 2, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(RGB(128, 128, 128), screen.GetPixel(3, 3)) << "red turned grey";
    EXPECT_EQ(RGB(0, 0, 255), screen.GetPixel(12, 3)) << "white stayed transparent";
    screen.SelectObject(old);

    HBITMAP handle = static_cast<HBITMAP>(::LoadImage(nullptr, MAKEINTRESOURCE(4712), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // The palette built from the two-colour bitmap has two entries, the first one red.
    ASSERT_TRUE(button.BuildPaletteFromBitmap(handle));
    PALETTEENTRY entries[2]{};
    EXPECT_EQ(2u, button.GetPalette()->GetPaletteEntries(0, 2, entries));
    EXPECT_EQ(255, entries[0].peRed);
    ::DeleteObject(handle);
    // A 32-bit bitmap with no colour table yields no palette.
    EXPECT_FALSE(button.BuildPaletteFromBitmap(static_cast<HBITMAP>(plain.GetSafeHandle()))) << "too many colours";
    corvale::user::UnregisterResource({2, nullptr}, {4712, nullptr});
}

}  // namespace

namespace {

TEST_F(OXBitmapButtonTest, SizeToContentFitsCaptionMarginsAndArrow) {
    MakeButton("Caption");
    CClientDC dc(&button);
    CFont* old = dc.SelectObject(button.GetTextFont());
    const CSize text = dc.GetTextExtent("Caption");
    dc.SelectObject(old);
    // Measured with the button's own font, the fit is the caption plus 14 by 12. A drop-down adds
    // the arrow's width to the width only.
    EXPECT_EQ(CSize(text.cx + 14, text.cy + 12), button.GetFitButtonSize()) << "the caption and twice its margins";
    button.SetStyleEx(OXBB_EX_DROPDOWN);
    const CSize fit = button.GetFitButtonSize();
    EXPECT_EQ(text.cx + 14 + button.GetDropDownArrowSize().cx, fit.cx);
    button.SizeToContent();
    CRect rect;
    button.GetWindowRect(&rect);
    // SizeToContent resizes the window to exactly the fit size computed before it.
    EXPECT_EQ(fit, rect.Size());
    button.SetWindowText("");
    button.SetStyleEx(0);
    EXPECT_EQ(CSize(14, 12), button.GetFitButtonSize()) << "nothing inside: twice the text margin";
}

}  // namespace
