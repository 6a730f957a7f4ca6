/*
 * Tests the dialog manager against templates that TemplateBuilder writes byte by byte, in either
 * the standard or the extended binary layout. The DialogTemplates tests parse those bytes
 * directly. DialogTest opens a modeless Options dialog through Open and pushes keys with Press. It
 * then checks what RecordingProc records in the fixture's Seen through g_seen, which SetUp points
 * at m_seen and TearDown clears. Other tests run modal dialogs whose procedures script input
 * during WM_INITDIALOG or post themselves a message.
 */
#include "platform/user/dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog_template.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/platform/user/dialog_test_controls.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user {
namespace {

using testing::PumpDialog;
using testing::RegisterFakeControls;
using testing::WindowTest;

// Writes dialog templates in either binary form.
class TemplateBuilder {
public:
    // Writes the header. The extended form has version 1, the 0xFFFF signature, help id 0,
    // extended style 0, then the style; the standard form has the style, then extended style 0.
    // Both go on with the item count (patched by Item), position 10, 20, the size, no menu, the
    // default class and the caption. Since DS_SETFONT is always added, the font follows: point
    // size, in extended form also weight 400, italic 0 and character set 1, then the face.
    TemplateBuilder(bool extended, DWORD style, const char* caption, short cx, short cy, WORD pointSize = 8,
                    const char* face = "MS Shell Dlg")
        : extended_(extended) {
        if (extended) {
            Word(1);
            Word(0xFFFF);
            Dword(0);
            Dword(0);
            Dword(style | DS_SETFONT);
        } else {
            Dword(style | DS_SETFONT);
            Dword(0);
        }
        // Remembers where the item count sits so Item can update it after each control.
        countAt_ = bytes_.size();
        Word(0);
        Word(10);
        Word(20);
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);
        Word(0);
        Text(caption);
        Word(pointSize);
        if (extended) {
            Word(400);
            bytes_.push_back(0);
            bytes_.push_back(1);
        }
        Text(face);
    }
    TemplateBuilder& Item(WORD atom, const char* text, DWORD id, DWORD style, short x, short y, short cx, short cy) {
        while (bytes_.size() % 4) bytes_.push_back(0);
        if (extended_) {
            Dword(0);
            Dword(0);
            Dword(style | WS_CHILD | WS_VISIBLE);
        } else {
            Dword(style | WS_CHILD | WS_VISIBLE);
            Dword(0);
        }
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        // The control id is a DWORD in the extended form and a WORD in the standard one, so ids
        // above 0xFFFF survive only in extended templates.
        if (extended_) Dword(id);
        else Word(static_cast<WORD>(id));
        // 0xFFFF followed by an atom names a predefined class by number instead of by name.
        Word(0xFFFF);
        Word(atom);
        Text(text);
        // No creation data follows the title.
        Word(0);
        ++count_;
        // Only the low byte of the count is written; the high byte stays the zero from the
        // constructor, which holds while there are at most 255 items.
        bytes_[countAt_] = static_cast<BYTE>(count_);
        return *this;
    }
    const std::vector<BYTE>& Bytes() const { return bytes_; }
    // Points into bytes_, so a later Item call may move the data and leave an earlier pointer
    // dangling.
    LPCDLGTEMPLATE Template() const { return reinterpret_cast<LPCDLGTEMPLATE>(bytes_.data()); }

private:
    // Little-endian: low byte first.
    void Word(WORD w) {
        bytes_.push_back(static_cast<BYTE>(w));
        bytes_.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const char* s) {
        // Each byte becomes one UTF-16 unit of the same value, so only single-byte text can be
        // written; a zero unit ends it.
        for (; *s; ++s) Word(static_cast<BYTE>(*s));
        Word(0);
    }
    bool extended_;
    std::vector<BYTE> bytes_;
    std::size_t countAt_ = 0;
    int count_ = 0;
};

// The predefined class atoms for button, edit and static controls.
constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
constexpr int kName = 100, kFast = 101, kSlow = 102, kHidden = 103, kDisabled = 104, kApply = 105;

// Name label and edit, a radio group, a hidden and a disabled button, OK (default),
// Cancel and Apply.
TemplateBuilder OptionsTemplate(bool extended, DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE) {
    TemplateBuilder b(extended, style, "Options", 200, 100);
    // WS_GROUP starts groups at Fast, Hidden and OK, so Fast and Slow form one radio group. Slow
    // has no WS_TABSTOP, so Tab reaches that group only through Fast. The label, with id 0xFFFF,
    // is item 0 and the edit item 1.
    b.Item(kStatic, "&Name:", 0xFFFF, 0, 5, 5, 30, 8)
        .Item(kEdit, "", kName, WS_TABSTOP | WS_BORDER, 40, 5, 100, 12)
        .Item(kButton, "&Fast", kFast, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 25, 50, 10)
        .Item(kButton, "&Slow", kSlow, BS_AUTORADIOBUTTON, 5, 37, 50, 10)
        .Item(kButton, "Hidden", kHidden, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 5, 50, 50, 14)
        .Item(kButton, "Disabled", kDisabled, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 60, 50, 50, 14)
        .Item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 40, 80, 50, 14)
        .Item(kButton, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 95, 80, 50, 14)
        .Item(kButton, "&Apply", kApply, BS_PUSHBUTTON | WS_TABSTOP, 150, 80, 45, 14);
    return b;
}

// What RecordingProc saw: every message in order, the child count and wParam at WM_INITDIALOG, and
// each WM_COMMAND's wParam with the dialog it came to. endOnCommand says whether IDOK or IDCANCEL
// should end the dialog.
struct Seen {
    std::vector<UINT> messages;
    int controlsAtInit = -1;
    HWND initFocus = nullptr;
    std::vector<WPARAM> commands;
    std::vector<HWND> commandDialogs;  // the dialog each command came to
    bool endOnCommand = true;
};
// While null, RecordingProc records nothing and returns FALSE, leaving every message to the
// default handling.
Seen* g_seen = nullptr;

INT_PTR CALLBACK RecordingProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (!g_seen) return FALSE;
    g_seen->messages.push_back(msg);
    if (msg == WM_INITDIALOG) {
        int count = 0;
        // Counts the dialog's direct children at WM_INITDIALOG, to show that every control exists
        // by then.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++count;
        g_seen->controlsAtInit = count;
        g_seen->initFocus = reinterpret_cast<HWND>(wParam);
        // Hiding the Hidden button here lets the Tab tests show that an invisible tab stop is
        // skipped.
        ShowWindow(GetDlgItem(dialog, kHidden), SW_HIDE);
        // TRUE asks the dialog manager to focus the control given in wParam.
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        g_seen->commands.push_back(wParam);
        g_seen->commandDialogs.push_back(dialog);
        // Tests that set endOnCommand false keep the dialog open after OK or Cancel, so several
        // commands can be recorded.
        if (g_seen->endOnCommand && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class DialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        RegisterFakeControls();
        g_seen = &m_seen;
        ResetAnswers();
    }
    void TearDown() override {
        // The dialog may already be gone, so IsWindow is checked before DestroyWindow.
        if (m_dialog && IsWindow(m_dialog)) DestroyWindow(m_dialog);
        // Cleared before the base teardown, so messages sent while it runs are no longer recorded.
        g_seen = nullptr;
        WindowTest::TearDown();
    }
    HWND Open(bool extended = false) {
        // The builder is kept in the fixture so the template bytes outlive the call that reads
        // them.
        m_builder = std::make_unique<TemplateBuilder>(OptionsTemplate(extended));
        m_owner = CreateTopLevel();
        // Modeless: the call returns the dialog for the test to drive, after WM_INITDIALOG has
        // run.
        m_dialog = CreateDialogIndirectParam(nullptr, m_builder->Template(), m_owner, RecordingProc, 0);
        return m_dialog;
    }
    int FocusId() { return GetDlgCtrlID(GetFocus()); }
    // Each key is followed by PumpDialog, so the dialog has handled it before the test looks at
    // focus or commands.
    void Press(BYTE vk, unsigned modifiers = kNoModifier) {
        PressKey(vk, modifiers);
        PumpDialog(m_dialog);
    }

    Seen m_seen;
    std::unique_ptr<TemplateBuilder> m_builder;
    HWND m_owner = nullptr;
    HWND m_dialog = nullptr;
};

TEST(DialogTemplates, BothFormsReadAlike) {
    for (bool extended : {false, true}) {
        TemplateBuilder b = OptionsTemplate(extended);
        // Both forms must give the same parsed fields; item 8 is Apply at x 150.
        auto t = ParseDialogTemplate(b.Bytes().data(), b.Bytes().size());
        ASSERT_TRUE(t.has_value()) << "extended " << extended;
        EXPECT_EQ(t->extended, extended);
        EXPECT_EQ(t->title, "Options");
        EXPECT_TRUE(t->hasFont);
        EXPECT_EQ(t->pointSize, 8);
        EXPECT_EQ(t->face, "MS Shell Dlg");
        ASSERT_EQ(t->items.size(), 9u);
        EXPECT_EQ(t->items[1].id, static_cast<DWORD>(kName));
        EXPECT_EQ(t->items[1].windowClass.number, kEdit);
        EXPECT_EQ(t->items[0].title.text, "&Name:");
        EXPECT_EQ(t->items[8].x, 150);
    }
}

TEST(DialogTemplates, TruncatedTemplatesAreRefused) {
    TemplateBuilder b = OptionsTemplate(true);
    // Every prefix shorter than the whole template, stepping by three bytes from the empty one,
    // must be refused.
    for (std::size_t size = 0; size < b.Bytes().size(); size += 3)
        EXPECT_FALSE(ParseDialogTemplate(b.Bytes().data(), size).has_value()) << "size " << size;
}

TEST_F(DialogTest, ControlsAreLaidOutInDialogUnits) {
    ASSERT_NE(Open(), nullptr);
    RECT r;
    GetWindowRect(GetDlgItem(m_dialog, kName), &r);
    POINT origin{0, 0};
    ClientToScreen(m_dialog, &origin);
    // Base units are 6 x 13, so x converts by 6/4 and y by 13/8. The edit's x of 40 gives 60
    // pixels, and its y of 5 gives MulDiv(5, 13, 8) = 8.
    EXPECT_EQ(r.left - origin.x, MulDiv(40, 6, 4));
    EXPECT_EQ(r.top - origin.y, MulDiv(5, 13, 8));
    EXPECT_EQ(r.right - r.left, MulDiv(100, 6, 4));
    // Height 12 converts on its own to MulDiv(12, 13, 8) = 20, 19.5 rounded.
    EXPECT_EQ(r.bottom - r.top, MulDiv(12, 13, 8)) << "the size is converted apart from the position";
    RECT client;
    GetClientRect(m_dialog, &client);
    // The template's 200 x 100 gives a 300 x 163 pixel client area, 162.5 rounding up.
    EXPECT_EQ(client.right, MulDiv(200, 6, 4));
    EXPECT_EQ(client.bottom, MulDiv(100, 13, 8));
    RECT units{4, 8, 7, 13};
    // MapDialogRect maps all four fields: 4 and 8 become 6 and 13, one base unit each way.
    ASSERT_TRUE(MapDialogRect(m_dialog, &units));
    EXPECT_EQ(units.left, 6);
    EXPECT_EQ(units.top, 13);
    EXPECT_EQ(units.right, 11) << "7 * 6 / 4 = 10.5 rounds up";
    EXPECT_EQ(units.bottom, 21) << "13 * 13 / 8 = 21.125";
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(6, 13));
}

// Dialogs have the three-dimensional look: a control the template gives a border gets a
// sunken client edge instead (its size stays what the template says).
TEST_F(DialogTest, ABorderedControlGetsTheSunkenClientEdge) {
    ASSERT_NE(Open(), nullptr);
    HWND name = GetDlgItem(m_dialog, kName);
    const LONG style = GetWindowLongA(name, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(name, GWL_EXSTYLE);
    EXPECT_EQ(style & WS_BORDER, 0) << "the border is taken away";
    EXPECT_EQ(exStyle & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE) << "and a client edge given";
    EXPECT_EQ(GetWindowLongA(GetDlgItem(m_dialog, kFast), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0)
        << "a control without a border gets no edge";
    RECT window, client;
    GetWindowRect(name, &window);
    GetClientRect(name, &client);
    EXPECT_EQ(window.right - window.left, MulDiv(100, 6, 4));
    // The window keeps the converted template width of 150 pixels, and the client area loses one
    // SM_CXEDGE on each side.
    EXPECT_EQ(client.right, window.right - window.left - 2 * GetSystemMetrics(SM_CXEDGE));
}

// The units Windows gives an 8-point "MS Shell Dlg" or "MS Sans Serif" dialog are 6 x 13:
// the face standing in for them must measure so, or every text outgrows the control
// the template made for it.
TEST_F(DialogTest, TheUserInterfaceFacesMeasureAsOnWindows) {
    for (const char* face : {"MS Shell Dlg", "MS Sans Serif", "Tahoma"}) {
        // Each face is given at 8 points in a minimal template; TemplateDialogBaseUnits reads the
        // units from the parsed template without any window being made.
        TemplateBuilder b(false, WS_POPUP | WS_CAPTION, "Units", 100, 50, 8, face);
        std::optional<DialogTemplate> t = ParseDialogTemplate(b.Bytes().data(), b.Bytes().size());
        ASSERT_TRUE(t.has_value());
        SIZE units = TemplateDialogBaseUnits(*t);
        EXPECT_EQ(units.cx, 6) << face;
        EXPECT_EQ(units.cy, 13) << face;
    }
}

// A dialog whose template names a larger font is laid out in that font's units: the
// alphabet's average width (rounded half up) and the font's height.
TEST_F(DialogTest, ATemplatesFontSetsItsDialogUnits) {
    TemplateBuilder b(false, WS_POPUP | WS_CAPTION, "Large", 200, 100, 12);
    b.Item(kButton, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 80, 50, 14);
    // No owner and no dialog procedure: only the layout is checked.
    m_dialog = CreateDialogIndirectParamA(nullptr, b.Template(), nullptr, nullptr, 0);
    ASSERT_NE(m_dialog, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // The dialog's font, from WM_GETFONT, is measured in a memory DC to derive the expected units.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(m_dialog, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    SIZE alphabet{};
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &alphabet));
    SelectObject(dc, old);
    DeleteDC(dc);
    // alphabet.cx / 26 is twice the average letter width; adding 1 and halving rounds it half up.
    // For example, a 364-pixel alphabet gives 364 / 26 = 14, then 15 / 2 = 7.
    const int unitX = (alphabet.cx / 26 + 1) / 2, unitY = metrics.tmHeight;
    EXPECT_GT(unitX, 6) << "a 12-point face is wider than the system's units";
    EXPECT_GT(unitY, 13);
    RECT client;
    GetClientRect(m_dialog, &client);
    // Client and button sizes follow the font's own units, while GetDialogBaseUnits still answers
    // 6 x 13.
    EXPECT_EQ(client.right, MulDiv(200, unitX, 4));
    EXPECT_EQ(client.bottom, MulDiv(100, unitY, 8));
    RECT button;
    GetWindowRect(GetDlgItem(m_dialog, IDOK), &button);
    EXPECT_EQ(button.right - button.left, MulDiv(50, unitX, 4));
    RECT units{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(m_dialog, &units));
    EXPECT_EQ(units.right, unitX);
    EXPECT_EQ(units.bottom, unitY);
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(6, 13)) << "the system's units stay";
}

TEST_F(DialogTest, InitDialogSeesEveryControlAfterTheFont) {
    // Uses the extended template, so the creation path reads that form too.
    ASSERT_NE(Open(true), nullptr);
    EXPECT_EQ(m_seen.controlsAtInit, 9);
    EXPECT_EQ(m_seen.initFocus, GetDlgItem(m_dialog, kName)) << "wParam is the first tab stop";
    // WM_SETFONT must come before WM_INITDIALOG in the recorded order.
    auto font = std::find(m_seen.messages.begin(), m_seen.messages.end(), static_cast<UINT>(WM_SETFONT));
    auto init = std::find(m_seen.messages.begin(), m_seen.messages.end(), static_cast<UINT>(WM_INITDIALOG));
    ASSERT_NE(font, m_seen.messages.end());
    EXPECT_LT(font, init);
    EXPECT_EQ(std::count(m_seen.messages.begin(), m_seen.messages.end(), static_cast<UINT>(WM_CREATE)), 0)
        << "the dialog procedure is attached after creation";
    // DM_GETDEFID answers with the default button's id in the low word and DC_HASDEFID in the high
    // word.
    EXPECT_EQ(SendMessage(m_dialog, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    EXPECT_EQ(FocusId(), kName);
}

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStops) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(FocusId(), kName);
    // The test reads a "selected" property on the edit as the sign that its text was selected when
    // focus arrived.
    EXPECT_NE(GetPropA(GetDlgItem(m_dialog, kName), "selected"), nullptr) << "an edit gets its text selected";
    std::vector<int> forward;
    for (int i = 0; i < 5; ++i) {
        Press(VK_TAB);
        forward.push_back(FocusId());
    }
    // Hidden and disabled buttons and the second radio button are skipped; the
    // order wraps around.
    EXPECT_EQ(forward, (std::vector<int>{kFast, IDOK, IDCANCEL, kApply, kName}));
    // Going back from Name wraps to the last tab stop, Apply, then comes to Cancel and OK.
    std::vector<int> backward;
    for (int i = 0; i < 3; ++i) {
        Press(VK_TAB, kShift);
        backward.push_back(FocusId());
    }
    EXPECT_EQ(backward, (std::vector<int>{kApply, IDCANCEL, IDOK}));
}

TEST_F(DialogTest, EnterPressesTheDefaultOrTheFocusedButton) {
    // The dialog stays open after OK and Cancel, so all three commands can be recorded.
    m_seen.endOnCommand = false;
    ASSERT_NE(Open(), nullptr);
    // Enter with the edit focused presses the default button, OK.
    Press(VK_RETURN);
    ASSERT_EQ(m_seen.commands.size(), 1u);
    EXPECT_EQ(m_seen.commands[0], MAKEWPARAM(IDOK, BN_CLICKED));
    // WM_NEXTDLGCTL with lParam TRUE takes wParam as the control to focus.
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dialog, kApply)), TRUE);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(m_dialog, kApply), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON)
        << "a focused push button becomes the default";
    EXPECT_EQ(GetWindowLongA(GetDlgItem(m_dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    Press(VK_RETURN);
    ASSERT_EQ(m_seen.commands.size(), 2u);
    EXPECT_EQ(LOWORD(m_seen.commands[1]), kApply);
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dialog, kName)), TRUE);
    EXPECT_EQ(GetWindowLongA(GetDlgItem(m_dialog, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON)
        << "leaving the buttons gives the default back";
    // Escape sends IDCANCEL although the Cancel button does not have focus.
    Press(VK_ESCAPE);
    ASSERT_EQ(m_seen.commands.size(), 3u);
    EXPECT_EQ(LOWORD(m_seen.commands[2]), IDCANCEL);
}

// A page: a child dialog inside the Options dialog, first without and then with the
// control-parent mark (DS_CONTROL gives it WS_EX_CONTROLPARENT). The keys go to the
// page's own IsDialogMessage, as a page's pre-translation gives them. Unmarked, Tab
// cycles inside the page and Escape is the page's; marked, the page is part of the
// dialog around it: Tab leaves it for the dialog's next tab stop and Escape cancels
// the dialog.
TEST_F(DialogTest, TabLeavesAChildDialogMarkedAsAControlParent) {
    constexpr int kPageEdit = 200, kPageButton = 201;
    m_seen.endOnCommand = false;
    ASSERT_NE(Open(), nullptr);
    const HWND dialog = m_dialog;
    // First pass: an unmarked page; second pass: a DS_CONTROL page.
    for (DWORD pageStyle : {DWORD{0}, DWORD{DS_CONTROL}}) {
        TemplateBuilder b(false, WS_CHILD | WS_VISIBLE | pageStyle, "", 100, 30);
        b.Item(kEdit, "", kPageEdit, WS_TABSTOP | WS_BORDER, 5, 5, 50, 12)
            .Item(kButton, "Go", kPageButton, BS_PUSHBUTTON | WS_TABSTOP, 60, 5, 30, 14);
        // Each pass starts from empty lists, since each one records exactly one Escape.
        m_seen.commands.clear();
        m_seen.commandDialogs.clear();
        // The page is a child of the Options dialog and shares RecordingProc, so commands to
        // either dialog land in the same Seen.
        HWND page = CreateDialogIndirectParam(nullptr, b.Template(), dialog, RecordingProc, 0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ((GetWindowLongA(page, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0, pageStyle == DS_CONTROL);
        const bool marked = pageStyle == DS_CONTROL;
        // Focus starts on the page's last tab stop, so Tab must either wrap inside the page or
        // leave it.
        SetFocus(GetDlgItem(page, kPageButton));
        PressKey(VK_TAB);
        PumpDialog(page);
        // The dialog's first tab stop is its name edit.
        EXPECT_EQ(GetFocus(), marked ? GetDlgItem(dialog, kName) : GetDlgItem(page, kPageEdit))
            << (marked ? "marked" : "unmarked") << " page";
        SetFocus(GetDlgItem(page, kPageEdit));
        PressKey(VK_ESCAPE);
        PumpDialog(page);
        ASSERT_EQ(m_seen.commands.size(), 1u);
        EXPECT_EQ(m_seen.commands[0], MAKEWPARAM(IDCANCEL, BN_CLICKED));
        EXPECT_EQ(m_seen.commandDialogs[0], marked ? dialog : page) << "Escape cancelled the wrong dialog";
        DestroyWindow(page);
    }
}

TEST_F(DialogTest, ArrowsMoveTheChoiceInARadioGroup) {
    m_seen.endOnCommand = false;
    ASSERT_NE(Open(), nullptr);
    // Fast and Slow are BS_AUTORADIOBUTTON, so moving to one checks it and unchecks the other.
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dialog, kFast)), TRUE);
    Press(VK_DOWN);
    EXPECT_EQ(FocusId(), kSlow);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, kSlow), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, kFast), static_cast<UINT>(BST_UNCHECKED));
    Press(VK_DOWN);
    EXPECT_EQ(FocusId(), kFast) << "the group wraps and does not leave it";
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, kFast), static_cast<UINT>(BST_CHECKED));
    Press(VK_UP);
    EXPECT_EQ(FocusId(), kSlow);
}

TEST_F(DialogTest, MnemonicsFocusOrPress) {
    m_seen.endOnCommand = false;
    ASSERT_NE(Open(), nullptr);
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dialog, IDOK)), TRUE);
    // Alt+N matches the label's "&Name:", and a static hands focus on to the control after it.
    Press('N', kAlt);
    EXPECT_EQ(FocusId(), kName) << "a label's mnemonic focuses the control after it";
    // Alt+A matches "&Apply", a push button, which is pressed and sends its command.
    Press('A', kAlt);
    ASSERT_FALSE(m_seen.commands.empty());
    EXPECT_EQ(LOWORD(m_seen.commands.back()), kApply);
    SendMessage(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dialog, IDOK)), TRUE);
    // "S" with no modifier works because the focused OK button takes no characters. Slow gets
    // focus and, being an auto radio button, its check.
    Press('S');
    EXPECT_EQ(FocusId(), kSlow) << "without Alt too, when the focus wants no characters";
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, kSlow), static_cast<UINT>(BST_CHECKED));
}

TEST_F(DialogTest, ClosingTheWindowCancels) {
    m_seen.endOnCommand = false;
    ASSERT_NE(Open(), nullptr);
    // WM_CLOSE sent directly turns into an IDCANCEL command to the procedure.
    SendMessage(m_dialog, WM_CLOSE, 0, 0);
    ASSERT_EQ(m_seen.commands.size(), 1u);
    EXPECT_EQ(LOWORD(m_seen.commands[0]), IDCANCEL);
}

INT_PTR CALLBACK KeyScriptProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // The person types as soon as the dialog is up: Tab to the radio group,
        // Down to "Slow", then Enter.
        PressKey(VK_TAB);
        // The test expects 77, so these keys are handled once the dialog is up. Tab moves from
        // Name to Fast, Down moves to Slow and checks it, and Enter presses the default OK.
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        // RecordingProc still does the init work: counting controls, recording focus and hiding
        // the Hidden button.
        return RecordingProc(dialog, msg, wParam, lParam);
    }
    // IDOK is handled here and not passed on, so the result tells whether Slow was checked: 77 if
    // so, 66 otherwise.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        EndDialog(dialog, IsDlgButtonChecked(dialog, kSlow) ? 77 : 66);
        return TRUE;
    }
    return RecordingProc(dialog, msg, wParam, lParam);
}

TEST_F(DialogTest, ModalDialogRunsItsLoopAndDisablesTheOwner) {
    TemplateBuilder b = OptionsTemplate(false);
    HWND owner = CreateTopLevel();
    // DialogBoxIndirectParam returns only after EndDialog, giving back its value.
    INT_PTR result = DialogBoxIndirectParam(nullptr, b.Template(), owner, KeyScriptProc, 0);
    EXPECT_EQ(result, 77);
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
    // #32770 is the dialog class; no window of it titled Options may remain.
    EXPECT_EQ(FindWindowA("#32770", "Options"), nullptr) << "the dialog is destroyed";
}

INT_PTR CALLBACK OwnerCheckProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // Posting defers the check until the modal loop runs, while the dialog is up.
        PostMessageA(dialog, WM_APP, 0, 0);
        return TRUE;
    }
    if (msg == WM_APP) {
        // Ends with 1 if the owner is enabled and 2 if it is disabled; the test expects 2.
        EndDialog(dialog, IsWindowEnabled(GetWindow(dialog, GW_OWNER)) ? 1 : 2);
        return TRUE;
    }
    return RecordingProc(dialog, msg, wParam, lParam);
}

TEST_F(DialogTest, OwnerIsDisabledWhileTheDialogRuns) {
    TemplateBuilder b = OptionsTemplate(false);
    HWND owner = CreateTopLevel();
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, b.Template(), owner, OwnerCheckProc, 0), 2);
}

TEST_F(DialogTest, QueuedAnswerEndsAModalDialogAfterItsInitialisation) {
    TemplateBuilder b = OptionsTemplate(false);
    // A scripted IDCANCEL answer for the next dialog-kind modal. WM_INITDIALOG still runs first,
    // as controlsAtInit of 9 shows.
    QueueAnswer(ModalKind::Dialog, ScriptedAnswer{IDCANCEL, {}});
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, b.Template(), nullptr, RecordingProc, 0), IDCANCEL);
    EXPECT_EQ(m_seen.controlsAtInit, 9);
    // The run is logged in ModalRecords with the dialog's caption.
    ASSERT_FALSE(ModalRecords().empty());
    EXPECT_EQ(ModalRecords().back().caption, "Options");
}

TEST_F(DialogTest, ItemIntegersAndChecks) {
    ASSERT_NE(Open(), nullptr);
    // Each case gives the edit's text, whether it is read signed, the value expected and whether
    // GetDlgItemInt reports it translated. Spaces around the number are accepted, and a minus sign
    // only when signed. 4294967296 overflows unsigned and 2147483648 overflows signed, both giving
    // 0 untranslated. Trailing letters and empty text fail too.
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    } cases[] = {
        {"42", FALSE, 42, TRUE},       {"  -17 ", TRUE, static_cast<UINT>(-17), TRUE},
        {"-17", FALSE, 0, FALSE},      {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE}, {"2147483648", TRUE, 0, FALSE},
        {"-2147483648", TRUE, 0x80000000u, TRUE}, {"12abc", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        SetDlgItemText(m_dialog, kName, c.text);
        // Starts at -1 so a call that leaves it unwritten fails the check.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(m_dialog, kName, &translated, c.isSigned), c.value) << '"' << c.text << '"';
        EXPECT_EQ(translated, c.translated) << '"' << c.text << '"';
    }
    // Signed -5 is written as the two characters "-5".
    SetDlgItemInt(m_dialog, kName, static_cast<UINT>(-5), TRUE);
    char text[16];
    EXPECT_EQ(GetDlgItemText(m_dialog, kName, text, sizeof(text)), 2u);
    EXPECT_STREQ(text, "-5");
    // CheckRadioButton checks Fast and clears the rest of the Fast to Slow range.
    CheckRadioButton(m_dialog, kFast, kSlow, kFast);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, kFast), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, kSlow), static_cast<UINT>(BST_UNCHECKED));
    CheckDlgButton(m_dialog, kSlow, BST_CHECKED);
    EXPECT_EQ(SendDlgItemMessage(m_dialog, kSlow, BM_GETCHECK, 0, 0), BST_CHECKED);
    // An id with no control gives 0 and leaves the buffer empty.
    EXPECT_EQ(GetDlgItemText(m_dialog, 9999, text, sizeof(text)), 0u);
    EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace corvale::user
