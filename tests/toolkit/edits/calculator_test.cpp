/*
 * Drives the calculator control and its popup edit through the key presses a user makes and checks
 * what the display shows. The control is tested directly through PressKey and command ids, while
 * the popup tests start a drop with OnDropButton and act from inside its loop by posting work to a
 * probe window, which injects keys or clicks. The fixture fixes a US English locale, so the
 * decimal separator is a point unless a test changes it.
 */
#include "toolkit/edits/calculator.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/toolkit/edits/entry_test_support.h"
#include "tests/toolkit/edits/popup_probe.h"

namespace {

using namespace entry_testing;

// Maps each key label used by the tests to the command id that PressKey and the key buttons use;
// an unknown label makes Keys throw std::out_of_range from at.
const std::map<std::string, UINT> kKeyIds = {
    {"0", 26468}, {"1", 26460}, {"2", 26461}, {"3", 26462}, {"4", 26457},  {"5", 26458},   {"6", 26459},
    {"7", 26454}, {"8", 26455}, {"9", 26456}, {"A", 26486}, {"F", 26491},  {".", 26470},   {"+/-", 26469},
    {"pi", 26475}, {"+", 26466}, {"-", 26465}, {"*", 26464}, {"/", 26463}, {"mod", 26472}, {"x^y", 26483},
    {"=", 26467}, {"sin", 26477}, {"n!", 26481}, {"log", 26485}, {"ln", 26484}, {"1/x", 26473},
    {"sqrt", 26471}, {"C", 26451}, {"CE", 26452}, {"Back", 26453},
};

class CalculatorTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        corvale::SetLocaleProfile(corvale::EnglishUnitedStatesProfile());
    }
    static void Keys(COXCalculatorCtrl& calc, const std::vector<std::string>& keys) {
        for (const std::string& key : keys)
            calc.PressKey(kKeyIds.at(key));
    }
    // Loads a string resource; used for the error texts the display shows in place of a number.
    static CString ErrorText(UINT id) {
        CString text;
        text.LoadString(id);
        return text;
    }
    // The display's window text, as the user reads it.
    static CString Shown(COXCalculatorCtrl& calc) {
        CString text;
        // Reads the display child's window text directly, so the check covers what the user sees
        // and not only GetDisplayText.
        calc.GetDlgItem(26482)->GetWindowText(text);
        return text;
    }
};

TEST_F(CalculatorTest, KeySequencesGiveWhatAPocketCalculatorShows) {
    // Whole numbers end in a point, as in "5."; pressing = again repeats the last operation, so 2
    // + 3 = = gives 8, and 2 + = reuses 2, giving 4. A point typed first starts from zero, showing
    // "0.2"; fifteen 1s stop at thirteen digits; after an error the next digit starts afresh, so 1
    // / 0 = 7 shows "7.".
    const CString divide = ErrorText(27280), invalid = ErrorText(27281);
    struct Case {
        std::vector<std::string> keys;
        CString shown;
    } cases[] = {
        {{"2", "+", "3", "="}, "5."},
        {{"2", "+", "3", "=", "="}, "8."},
        {{"2", "+", "="}, "4."},
        {{"1", ".", "5", "+", ".", "2"}, "0.2"},
        {{"1", "2", "3", "Back"}, "12."},
        {{"1", ".", "2", "5", "Back"}, "1.2"},
        {{"1", ".", "Back", "5"}, "15."},
        {{"9", "+/-", "*", "3", "="}, "-27."},
        {{"1", "0", "-", "4", "CE", "3", "="}, "7."},
        {{"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}, "1111111111111."},
        {{"0", "n!"}, "1."},
        {{"5", "n!"}, "120."},
        {{"3", "+/-", "n!"}, invalid},
        {{"2", "x^y", "1", "+/-", "="}, "0.5"},
        {{"2", "x^y", "1", "0", "="}, "1024."},
        {{"9", "x^y", "0", "="}, "1."},
        {{"1", "/", "0", "="}, divide},
        {{"5", "mod", "0", "="}, divide},
        {{"0", "1/x"}, divide},
        {{"0", "log"}, invalid},
        {{"1", "+/-", "ln"}, invalid},
        {{"4", "+/-", "sqrt"}, invalid},
        {{"1", "7", "5", "n!"}, invalid},
        {{"1", "/", "0", "=", "7"}, "7."},
        {{"1", "6", "sqrt"}, "4."},
        {{"7", "mod", "4", "="}, "3."},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& key : c.keys)
            trace += key + " ";
        SCOPED_TRACE(trace);
        // Each case builds a fresh control, so no pending operation carries from one case to the
        // next.
        COXCalculatorCtrl calc(&m_parent);
        ASSERT_TRUE(calc.Create(&m_parent));
        Keys(calc, c.keys);
        EXPECT_EQ(c.shown, Shown(calc));
        EXPECT_EQ(Shown(calc), calc.GetDisplayText());
        // Results beyond double range, such as 175!, must show the error text and never an inf or
        // nan spelling.
        EXPECT_EQ(-1, Shown(calc).Find("inf"));
        EXPECT_EQ(-1, Shown(calc).Find("nan"));
        calc.DestroyWindow();
    }
}

TEST_F(CalculatorTest, APowerWithAFractionalExponentIsTheRealPower) {
    COXCalculatorCtrl calc(&m_parent);
    ASSERT_TRUE(calc.Create(&m_parent));
    Keys(calc, {"2", ".", "7", "x^y", "2", ".", "9", "="});
    // EXPECT_DOUBLE_EQ allows only a few ulps, so the control must compute the real power 2.7^2.9
    // as pow does.
    EXPECT_DOUBLE_EQ(std::pow(2.7, 2.9), calc.GetValue());
    calc.DestroyWindow();
}

TEST_F(CalculatorTest, TheIntegerBasesShowTheirOwnDigits) {
    COXCalculatorCtrl calc(&m_parent);
    ASSERT_TRUE(calc.Create(&m_parent));
    calc.SetExtended(TRUE);
    calc.SetBase(COXCalculatorCtrl::BaseOctal);
    EXPECT_FALSE(calc.GetDlgItem(26455)->IsWindowEnabled()) << "8 in octal";
    EXPECT_FALSE(calc.GetDlgItem(26456)->IsWindowEnabled()) << "9 in octal";
    EXPECT_TRUE(calc.GetDlgItem(26454)->IsWindowEnabled()) << "7 in octal";
    EXPECT_FALSE(calc.GetDlgItem(26470)->IsWindowEnabled()) << "the point outside the decimal base";
    Keys(calc, {"1", "7"});
    // The disabled 8 is sent as a WM_COMMAND directly and 9 is pressed, and neither adds a digit:
    // the display stays "17", octal for 15.
    calc.SendMessage(WM_COMMAND, MAKEWPARAM(26455, BN_CLICKED), 0);
    Keys(calc, {"9"});
    EXPECT_EQ(CString("17"), Shown(calc));
    EXPECT_DOUBLE_EQ(15, calc.GetEntry());

    // Switching base keeps the value and rewrites the display in the new digits: 15 becomes 1111.
    calc.SetBase(COXCalculatorCtrl::BaseBinary);
    EXPECT_DOUBLE_EQ(15, calc.GetValue());
    EXPECT_EQ(CString("1111"), Shown(calc)) << "binary digits, not the decimal number";
    // Typing after the change starts a new entry, and 2 is no binary digit, so 1, 0, 2, 1 leaves
    // 101.
    Keys(calc, {"1", "0", "2", "1"});
    EXPECT_EQ(CString("101"), Shown(calc));

    calc.SetBase(COXCalculatorCtrl::BaseHexadecimal);
    EXPECT_TRUE(calc.GetDlgItem(26486)->IsWindowEnabled()) << "A in hexadecimal";
    // AF is 175; negated, it shows as 2^32 - 175, which is ffffff51.
    Keys(calc, {"A", "F", "+/-"});
    EXPECT_EQ(CString("ffffff51"), Shown(calc)) << "a negative number as 32-bit two's complement";
    calc.SetBase(COXCalculatorCtrl::BaseBinary);
    // The same 32-bit pattern in binary: 24 ones for ffffff, then 01010001 for 51.
    EXPECT_EQ(CString(std::string(24, '1').c_str()) + "01010001", Shown(calc));

    calc.SetExtended(FALSE);
    EXPECT_EQ(COXCalculatorCtrl::BaseDecimal, calc.GetBase()) << "the basic keys count in decimal";
    EXPECT_FALSE(calc.GetDlgItem(26477)->IsWindowEnabled()) << "sin in the basic mode";
    calc.DestroyWindow();
}

TEST_F(CalculatorTest, TheSeparatorFollowsTheLocaleButZeroKeepsItsPeriod) {
    corvale::SetLocaleProfile(corvale::GermanProfile());
    COXCalculatorCtrl calc(&m_parent, 0.5);
    // The separator is already the locale's before Create.
    EXPECT_EQ(',', calc.GetDecimalSeparator());
    ASSERT_TRUE(calc.Create(&m_parent));
    EXPECT_EQ(CString("0,5"), Shown(calc));
    calc.SetValue(0);
    // Zero shows with a point whatever the separator, while 5 follows the locale as "5,".
    EXPECT_EQ(CString("0."), Shown(calc));
    calc.SetValue(5);
    EXPECT_EQ(CString("5,"), Shown(calc));
    calc.SetDecimalSeparator('.');
    EXPECT_EQ(CString("5."), Shown(calc));
    calc.DestroyWindow();
}

class CalculatorPopupTest : public CalculatorTest {
protected:
    // Puts the edit, valued 7, focused inside an active form, as a user meets it before dropping
    // the popup.
    void SetUp() override {
        CalculatorTest::SetUp();
        ASSERT_TRUE(m_probe.CreateEx(0, AfxRegisterWndClass(0), "Form", WS_POPUP | WS_VISIBLE, 100, 60, 300, 120,
                                     nullptr, nullptr));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &m_probe, 12));
        m_edit.SetValue(7);
        m_probe.SetActiveWindow();
        m_edit.SetFocus();
        Pump();
    }
    void TearDown() override {
        // A test may have destroyed these windows already, so each is checked with IsWindow first.
        if (::IsWindow(m_edit.m_hWnd))
            m_edit.DestroyWindow();
        if (::IsWindow(m_probe.m_hWnd))
            m_probe.DestroyWindow();
        CalculatorTest::TearDown();
    }
    static void TypeKeys(std::initializer_list<BYTE> keys) {
        for (BYTE vk : keys) {
            // Each key is injected as a press and then a release, the pair one keystroke produces.
            corvale::user::InjectKey(vk, true);
            corvale::user::InjectKey(vk, false);
        }
    }

public:
    popup_testing::PopupProbe m_probe;
    COXCalculatorEdit m_edit;
};

TEST_F(CalculatorPopupTest, EnterAppliesThePendingOperationBeforeItAccepts) {
    // OnDropButton returns only once the popup closes, so this posted action runs from inside its
    // loop; 7 + 3 Enter applies the pending addition before accepting.
    m_probe.Post([] { TypeKeys({VK_ADD, '3', VK_RETURN}); });
    m_edit.OnDropButton();
    EXPECT_DOUBLE_EQ(10, m_edit.GetValue()) << "7 + 3, Enter";
    EXPECT_FALSE(m_edit.m_popup.IsWindowVisible());
    EXPECT_EQ(m_edit.m_hWnd, ::GetFocus());

    m_probe.Post([] { TypeKeys({VK_RETURN}); });
    m_edit.OnDropButton();
    EXPECT_DOUBLE_EQ(10, m_edit.GetValue()) << "Enter at once accepts the edit's own value";

    m_probe.Post([] { TypeKeys({'2', VK_RETURN}); });
    m_edit.OnDropButton();
    // A digit typed first appends to the edit's value: 10 followed by 2 gives 102.
    EXPECT_DOUBLE_EQ(102, m_edit.GetValue()) << "digits typed first continue the edit's value";
}

TEST_F(CalculatorPopupTest, TheOKButtonAcceptsAsEnterDoes) {
    m_probe.Post([this] {
        TypeKeys({VK_MULTIPLY, '2'});
        // The click is queued as a further probe step after the multiplication keys; 7 * 2 gives
        // 14.
        m_probe.m_step = [this] { corvale::user::ClickWindow(m_edit.m_popup.m_btnOK.m_hWnd); };
        m_probe.PostMessage(popup_testing::PopupProbe::kStepMessage);
    });
    m_edit.OnDropButton();
    EXPECT_DOUBLE_EQ(14, m_edit.GetValue());
}

TEST_F(CalculatorPopupTest, EveryWayOutButAcceptingLeavesTheEdit) {
    struct Case {
        const char* name;
        std::function<void(CalculatorPopupTest&)> act;
        bool quit;
    } cases[] = {
        {"escape", [](CalculatorPopupTest&) { TypeKeys({'5', VK_ESCAPE}); }, false},
        {"cancel button",
         [](CalculatorPopupTest& t) { corvale::user::ClickWindow(t.m_edit.m_popup.m_btnCancel.m_hWnd); }, false},
        {"click outside",
         [](CalculatorPopupTest& t) {
             corvale::user::InjectMouseButton(WM_LBUTTONDOWN, corvale::user::ScreenPointOf(t.m_probe.m_hWnd, {250, 100}));
         },
         false},
        {"cancel mode", [](CalculatorPopupTest& t) { t.m_edit.m_popup.PostMessage(WM_CANCELMODE); }, false},
        {"focus elsewhere", [](CalculatorPopupTest& t) { t.m_probe.SetFocus(); }, false},
        {"quit", [](CalculatorPopupTest&) { ::PostQuitMessage(3); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores input state, the active form and focus first, since earlier cases
        // moved focus or activation.
        corvale::user::ResetInputState();
        m_probe.SetActiveWindow();
        m_edit.SetFocus();
        Pump();
        // The action captures c by reference; it runs inside this iteration's OnDropButton, while
        // c is still alive.
        m_probe.Post([&] { c.act(*this); });
        m_edit.OnDropButton();
        EXPECT_DOUBLE_EQ(7, m_edit.GetValue());
        EXPECT_FALSE(m_edit.m_popup.IsWindowVisible());
        MSG msg{};
        // PeekMessage removes the re-posted WM_QUIT so it cannot end a later loop; its exit code
        // must still be 3.
        const bool quitQueued = ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.quit, quitQueued) << "a quit request is passed on";
        if (quitQueued) {
            EXPECT_EQ(3u, msg.wParam);
        }
        Pump();
    }
}

TEST_F(CalculatorPopupTest, EveryPlacementStaysInsideASmallWorkArea) {
    COXCalculatorPopup& popup = m_edit.m_popup;
    CRect size;
    // This first placement, with a small reference rectangle, only measures the popup's size W by
    // H.
    ASSERT_TRUE(popup.PlacePopup(3, CRect(0, 0, 10, 10), CSize(), size));
    const int W = size.Width(), H = size.Height();
    // Room for the popup on one side of the reference only, near the area's top-left.
    const CRect work(30, 20, 30 + W + 60, 20 + H + 40);
    // With ref at (40,30)-(80,50) the work area leaves W + 10 pixels right of ref.right and H + 10
    // below ref.bottom but only 10 left and above, so every placement must end right of or below
    // the reference; placements 4 to 7 also snap an edge to the work area's top or left.
    corvale::user::SetWorkArea(work);
    const CRect ref(40, 30, 80, 50);
    struct Case {
        UINT placement;
        CPoint topLeft;
    } cases[] = {
        {0, {ref.right, ref.top}},     {1, {ref.right, ref.top}},    {2, {ref.left, ref.bottom}},
        {3, {ref.left, ref.bottom}},   {4, {ref.right, work.top}},   {5, {ref.right, work.top}},
        {6, {work.left, ref.bottom}},  {7, {work.left, ref.bottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        CRect rect;
        ASSERT_TRUE(popup.PlacePopup(c.placement, ref, CSize(), rect));
        EXPECT_EQ(c.topLeft, rect.TopLeft());
        CRect inside;
        EXPECT_TRUE(inside.IntersectRect(rect, work) && inside == rect) << "inside the work area";
    }
    corvale::user::SetWorkArea(CRect(0, 0, W - 1, 600));
    CRect rect;
    // A work area one pixel narrower than the popup leaves no placement.
    EXPECT_FALSE(popup.PlacePopup(3, ref, CSize(), rect)) << "a work area narrower than the popup";
    m_probe.Post([] {});
    m_edit.OnDropButton();
    // A drop when no placement fits leaves the value at 7.
    EXPECT_DOUBLE_EQ(7, m_edit.GetValue());
}

}  // namespace
