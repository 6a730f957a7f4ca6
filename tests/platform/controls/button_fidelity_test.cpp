// Buttons as the system documents them, family by family: what a radio button does when
// the keyboard brings the focus, the custom-draw answers and states, the dialog codes,
// double clicks, and the later messages of split buttons, command links, pictures, text
// margins and ideal sizes.
#include "platform/controls/button.h"
#include "platform/controls/common_controls.h"
#include "platform/core/win_error.h"
#include "platform/gdi/image_list.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

constexpr int kButtonId = 1500;

class ButtonFidelityTest : public ControlTest {
protected:
    HWND Button(DWORD style, RECT r = RECT{10, 10, 150, 50}, int id = kButtonId) {
        HWND b = Create(WC_BUTTON, "Press", style | WS_VISIBLE | WS_TABSTOP, r, id);
        Pump();
        return b;
    }
    // Where in the button (client coordinates) a click lands, as the mouse gives it.
    void ClickAt(HWND button, int x, int y) {
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    }
    // The parent records the button rectangle each drop-down notification carried.
    void ListenForDropDowns() {
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == BCN_DROPDOWN)
                m_dropDowns.push_back(reinterpret_cast<NMBCDROPDOWN*>(lParam)->rcButton);
            return false;
        };
    }
    void TearDown() override {
        s_handler = nullptr;
        ControlTest::TearDown();
    }
    std::vector<RECT> m_dropDowns;
};

TEST_F(ButtonFidelityTest, FocusFromTheKeyboardClicksARadioButtonNotYetChosen) {
    struct Case {
        const char* what;
        DWORD style;
        bool checkedBefore;
        std::vector<UINT> codes;
        LRESULT checkedAfter;
    };
    const Case cases[] = {
        {"automatic radio", BS_AUTORADIOBUTTON, false, {BN_CLICKED}, BST_CHECKED},
        {"radio the program checks", BS_RADIOBUTTON, false, {BN_CLICKED}, BST_UNCHECKED},
        {"automatic radio already chosen", BS_AUTORADIOBUTTON, true, {}, BST_CHECKED},
        {"radio already checked", BS_RADIOBUTTON, true, {}, BST_CHECKED},
        {"check box", BS_AUTOCHECKBOX, false, {}, BST_UNCHECKED},
        {"push button", BS_PUSHBUTTON, false, {}, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style | WS_GROUP);
        if (c.checkedBefore)
            SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
        SetFocus(m_parent);
        Pump();
        s_notices.clear();
        SetFocus(button);
        Pump();
        EXPECT_EQ(CommandCodesFrom(kButtonId), c.codes) << c.what;
        EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), c.checkedAfter) << c.what;
        DestroyWindow(button);
    }
}

TEST_F(ButtonFidelityTest, CustomDrawCallsAFocusedPushButtonTheDefaultAndASkippedEraseEndsTheDrawing) {
    struct Case {
        const char* what;
        DWORD style;
        bool focused;
        LRESULT eraseAnswer;
        bool isDefault;
        std::vector<DWORD> stages;
    };
    const Case cases[] = {
        {"push button", BS_PUSHBUTTON, false, CDRF_DODEFAULT, false, {CDDS_PREERASE, CDDS_PREPAINT}},
        {"focused push button", BS_PUSHBUTTON, true, CDRF_DODEFAULT, true, {CDDS_PREERASE, CDDS_PREPAINT}},
        {"default push button", BS_DEFPUSHBUTTON, false, CDRF_DODEFAULT, true, {CDDS_PREERASE, CDDS_PREPAINT}},
        {"focused check box", BS_AUTOCHECKBOX, true, CDRF_DODEFAULT, false, {CDDS_PREERASE, CDDS_PREPAINT}},
        {"parent takes the erase", BS_PUSHBUTTON, false, CDRF_SKIPDEFAULT, false, {CDDS_PREERASE}},
        {"parent takes the erase, asks after it", BS_PUSHBUTTON, false, CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTERASE, false,
         {CDDS_PREERASE}},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        if (c.focused)
            SetFocus(button);
        else
            SetFocus(m_parent);
        Pump();
        std::vector<DWORD> stages;
        UINT itemState = 0;
        s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(NM_CUSTOMDRAW))
                return false;
            auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
            stages.push_back(draw->dwDrawStage);
            itemState = draw->uItemState;
            *result = draw->dwDrawStage == CDDS_PREERASE ? c.eraseAnswer : CDRF_DODEFAULT;
            return true;
        };
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
        s_handler = nullptr;
        EXPECT_EQ(stages, c.stages) << c.what;
        EXPECT_EQ((itemState & CDIS_DEFAULT) != 0, c.isDefault) << c.what;
        DestroyWindow(button);
    }
}

TEST_F(ButtonFidelityTest, DialogCodesByKind) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_OWNERDRAW, DLGC_BUTTON},
        {BS_SPLITBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFSPLITBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_COMMANDLINK, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFCOMMANDLINK, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
        DestroyWindow(button);
    }
}

TEST_F(ButtonFidelityTest, DoubleClicksReachTheParentFromTheKindsThatSendThem) {
    struct Case {
        DWORD style;
        bool sends;
    };
    const Case cases[] = {
        {BS_USERBUTTON, true},   {BS_RADIOBUTTON, true},         {BS_OWNERDRAW, true},
        {BS_PUSHBUTTON, false},  {BS_PUSHBUTTON | BS_NOTIFY, true}, {BS_AUTOCHECKBOX, false},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        s_notices.clear();
        SendMessageA(button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump();
        std::vector<UINT> codes = CommandCodesFrom(kButtonId);
        bool sent = std::find(codes.begin(), codes.end(), static_cast<UINT>(BN_DOUBLECLICKED)) != codes.end();
        EXPECT_EQ(sent, c.sends) << "style " << c.style;
        DestroyWindow(button);
    }
}

TEST_F(ButtonFidelityTest, ASplitButtonDropsDownFromItsPartAndClicksElsewhere) {
    ListenForDropDowns();
    struct Case {
        const char* what;
        UINT splitStyle;
        POINT at;
        bool dropsDown;
    };
    // The button is 140 wide: its part is the 16 pixels at the right, or at the left.
    const Case cases[] = {
        {"the arrow part", 0, {132, 20}, true},
        {"the face", 0, {40, 20}, false},
        {"the left part of a left-aligned split", BCSS_ALIGNLEFT, {6, 20}, true},
        {"the right end of a left-aligned split", BCSS_ALIGNLEFT, {132, 20}, false},
        {"anywhere on a button without a split", BCSS_NOSPLIT, {40, 20}, true},
    };
    for (const Case& c : cases) {
        HWND button = Button(BS_SPLITBUTTON);
        BUTTON_SPLITINFO info{BCSIF_STYLE, nullptr, c.splitStyle, {0, 0}};
        EXPECT_TRUE(SendMessageA(button, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&info))) << c.what;
        m_dropDowns.clear();
        s_notices.clear();
        ClickAt(button, c.at.x, c.at.y);
        std::vector<UINT> codes = CommandCodesFrom(kButtonId);
        EXPECT_EQ(m_dropDowns.size(), c.dropsDown ? 1u : 0u) << c.what;
        EXPECT_EQ(codes.empty(), c.dropsDown) << c.what << ": a drop-down is no click";
        if (!m_dropDowns.empty()) {
            EXPECT_EQ(m_dropDowns[0].right, 140) << c.what << ": the whole button's rectangle";
            EXPECT_EQ(m_dropDowns[0].bottom, 40) << c.what;
        }
        DestroyWindow(button);
    }
}

TEST_F(ButtonFidelityTest, SplitInfoAndDropDownStateBelongToSplitButtons) {
    HWND split = Button(BS_SPLITBUTTON);
    HWND push = Button(BS_PUSHBUTTON, RECT{10, 60, 150, 100}, kButtonId + 1);
    BUTTON_SPLITINFO set{BCSIF_STYLE | BCSIF_SIZE, nullptr, BCSS_STRETCH, {24, 0}};
    EXPECT_TRUE(SendMessageA(split, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&set)));
    EXPECT_FALSE(SendMessageA(push, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&set)));
    BUTTON_SPLITINFO got{BCSIF_STYLE | BCSIF_SIZE, nullptr, 0, {0, 0}};
    EXPECT_TRUE(SendMessageA(split, BCM_GETSPLITINFO, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.uSplitStyle, static_cast<UINT>(BCSS_STRETCH));
    EXPECT_EQ(got.size.cx, 24);
    EXPECT_TRUE(SendMessageA(split, BCM_SETDROPDOWNSTATE, TRUE, 0));
    EXPECT_FALSE(SendMessageA(push, BCM_SETDROPDOWNSTATE, TRUE, 0));

    // The dialog manager moves the default with the push button's kinds: a split button
    // stays one.
    SendMessageA(split, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongA(split, GWL_STYLE) & BS_TYPEMASK, BS_DEFSPLITBUTTON);
    SendMessageA(split, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongA(split, GWL_STYLE) & BS_TYPEMASK, BS_SPLITBUTTON);
}

TEST_F(ButtonFidelityTest, OnlyACommandLinkHasANote) {
    HWND link = Button(BS_COMMANDLINK, RECT{10, 10, 250, 80});
    HWND push = Button(BS_PUSHBUTTON, RECT{10, 90, 150, 120}, kButtonId + 1);
    const char16_t note[] = u"Keeps every page";
    SetLastError(0);
    EXPECT_FALSE(SendMessageA(push, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(SendMessageA(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note)));
    EXPECT_EQ(SendMessageA(link, BCM_GETNOTELENGTH, 0, 0), 16);

    struct Case {
        DWORD size;
        LRESULT answer;
        DWORD sizeAfter;
    };
    const Case cases[] = {{4, FALSE, 17}, {16, FALSE, 17}, {17, TRUE, 17}, {64, TRUE, 64}};
    for (const Case& c : cases) {
        char16_t buffer[64] = {};
        DWORD size = c.size;
        EXPECT_EQ(SendMessageA(link, BCM_GETNOTE, reinterpret_cast<WPARAM>(&size), reinterpret_cast<LPARAM>(buffer)),
                  c.answer)
            << c.size;
        EXPECT_EQ(size, c.sizeAfter) << c.size;
        if (c.answer) {
            EXPECT_EQ(std::u16string(buffer), std::u16string(note));
        }
    }
}

TEST_F(ButtonFidelityTest, TheIdealSizeHoldsTextMarginsPicturesAndTheSplitPart) {
    auto ideal = [](HWND button, LONG width = 0) {
        SIZE size{width, 0};
        EXPECT_TRUE(SendMessageA(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)));
        return size;
    };
    HWND push = Button(BS_PUSHBUTTON);
    SIZE plain = ideal(push);
    EXPECT_GT(plain.cx, 8);
    EXPECT_GT(plain.cy, 8);

    RECT margin{5, 3, 7, 2};
    EXPECT_TRUE(SendMessageA(push, BCM_SETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&margin)));
    RECT read{};
    SendMessageA(push, BCM_GETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.left, 5);
    EXPECT_EQ(read.right, 7);
    SIZE margined = ideal(push);
    EXPECT_EQ(margined.cx, plain.cx + 12);
    EXPECT_EQ(margined.cy, plain.cy + 5);

    HIMAGELIST images = ImageList_Create(20, 30, ILC_COLOR24, 1, 0);
    BUTTON_IMAGELIST pictures{images, RECT{2, 0, 3, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    EXPECT_TRUE(SendMessageA(push, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&pictures)));
    BUTTON_IMAGELIST readBack{};
    SendMessageA(push, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&readBack));
    EXPECT_EQ(readBack.himl, images);
    EXPECT_EQ(readBack.uAlign, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_LEFT));
    SIZE pictured = ideal(push);
    EXPECT_EQ(pictured.cx, margined.cx + 25) << "the picture and its margins beside the text";
    EXPECT_EQ(pictured.cy, std::max<LONG>(margined.cy, 30 + 8));

    HWND split = Button(BS_SPLITBUTTON, RECT{10, 60, 150, 100}, kButtonId + 1);
    EXPECT_EQ(ideal(split).cx, plain.cx + 16) << "the drop-down part";

    HWND link = Button(BS_COMMANDLINK, RECT{10, 110, 300, 180}, kButtonId + 2);
    SIZE titleOnly = ideal(link, 200);
    EXPECT_EQ(titleOnly.cx, 200) << "a command link keeps the width asked";
    const char16_t note[] = u"A note long enough to need a second line at this width, and a third";
    SendMessageA(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note));
    SIZE withNote = ideal(link, 200);
    EXPECT_GT(withNote.cy, titleOnly.cy + 10) << "the note goes under the title";
    EXPECT_GT(ideal(link, 120).cy, withNote.cy) << "a narrower link needs more lines";
    ImageList_Destroy(images);
}

TEST_F(ButtonFidelityTest, SplitButtonsAndCommandLinksAreDrawnInTheClassicLook) {
    HWND split = Button(BS_SPLITBUTTON);
    HWND link = Button(BS_COMMANDLINK, RECT{10, 60, 250, 130}, kButtonId + 1);
    const char16_t note[] = u"Note text";
    SendMessageA(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note));
    UpdateWindow(split);
    UpdateWindow(link);
    auto darkIn = [](HWND button, RECT area) {
        HDC dc = GetDC(button);
        int dark = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200)
                    ++dark;
            }
        ReleaseDC(button, dc);
        return dark;
    };
    EXPECT_GT(darkIn(split, RECT{126, 14, 136, 26}), 3) << "the drop-down arrow in its part";
    EXPECT_GT(darkIn(link, RECT{24, 4, 200, 24}), 10) << "the title";
    EXPECT_GT(darkIn(link, RECT{24, 26, 200, 50}), 5) << "the note under it";
}

}  // namespace
}  // namespace corvale::controls::testing
