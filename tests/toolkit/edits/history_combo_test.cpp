/*
 * Tests COXHistoryCombo, a drop-down combo that keeps recently entered texts newest first up to a
 * maximum count. It saves them to and restores them from a registry value as '|'-joined text, and
 * shows a toolbar of add, delete, browse and reserved buttons placed around the combo. Combos are
 * made inside m_host, a RecordingParent, so a test sees each WM_COMMAND the combo or its bar sends
 * to its parent. SetUp clears queued answers for modal dialogs and deletes the three values the
 * tests write, so each test starts with nothing stored. Stored and Store read and write those
 * values directly.
 */
#include "toolkit/edits/history_combo.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/dialog_template_builder.h"
#include "platform/user/test_answers.h"
#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;
using corvale::user::ModalKind;

constexpr UINT kComboId = 300;
constexpr char kCompany[] = "Corvale Tests";
constexpr char kApplication[] = "HistoryComboTest";
// The company and application names followed by the "HistoryCombo" subkey; SaveContents and
// RestoreContents use values under it.
constexpr char kKeyPath[] = "Software\\Corvale Tests\\HistoryComboTest\\HistoryCombo";
// A command of the parent's own, put on the combo's bar by a program.
constexpr UINT kParentCommand = 41001;

// The parent keeps every WM_COMMAND it gets; it handles kParentCommand.
class RecordingParent : public CWnd {
public:
    // Each WM_COMMAND's wParam and lParam, in the order they arrive.
    std::vector<std::pair<WPARAM, LPARAM>> m_commands;
    // Read by the update handler, so a test that changes it decides whether the bar's button for
    // kParentCommand is enabled after the next idle update.
    BOOL m_bParentCommandEnabled = TRUE;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        m_commands.emplace_back(wParam, lParam);
        // The command is recorded first and then passed on, so the message map still routes
        // kParentCommand to its handlers.
        return CWnd::OnCommand(wParam, lParam);
    }
    // Empty on purpose: its map entry only gives the command a handler.
    afx_msg void OnParentCommand() {}
    afx_msg void OnUpdateParentCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bParentCommandEnabled); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingParent, CWnd)
    ON_COMMAND(kParentCommand, &RecordingParent::OnParentCommand)
    ON_UPDATE_COMMAND_UI(kParentCommand, &RecordingParent::OnUpdateParentCommand)
END_MESSAGE_MAP()

class HistoryComboTest : public CoolTest {
protected:
    void SetUp() override {
        CoolTest::SetUp();
        corvale::user::ResetAnswers();
        // The host is a child of m_parent with id 1 and its own registered class, and every combo
        // is created inside it.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 460, 340),
                                    &m_parent, 1));
        HKEY hKey = nullptr;
        // The key is created if it is missing, so the value deletes below and Store's open
        // succeed.
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                                   nullptr, &hKey, nullptr));
        for (const char* name : {"Urls", "Raw", "Wide"})
            ::RegDeleteValueA(hKey, name);
        ::RegCloseKey(hKey);
    }
    void TearDown() override {
        // Answers are reset again so that a file-dialog answer a test left queued cannot reach the
        // next test.
        corvale::user::ResetAnswers();
        CoolTest::TearDown();
    }
    void Make(COXHistoryCombo& combo, CRect rect = CRect(150, 150, 300, 300)) {
        // CBS_DROPDOWN gives the combo an edit for typed text. The pump lets messages posted
        // during creation run before the test looks.
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, rect, &m_host,
                                 kComboId));
        Pump();
    }
    static std::vector<std::string> List(COXHistoryCombo& combo) {
        std::vector<std::string> entries;
        for (int i = 0; i < combo.GetCount(); i++) {
            CString text;
            combo.GetLBText(i, text);
            entries.emplace_back(text);
        }
        return entries;
    }
    static std::string Stored(const char* valueName, DWORD* pType = nullptr) {
        HKEY hKey = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return "<no key>";
        char data[512] = {};
        // One byte short of the zeroed buffer, so the text read always ends in a NUL.
        DWORD size = sizeof data - 1, type = 0;
        LSTATUS status = ::RegQueryValueExA(hKey, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        ::RegCloseKey(hKey);
        if (pType)
            *pType = type;
        return status == ERROR_SUCCESS ? std::string(data) : "<none>";
    }
    static void Store(const char* valueName, DWORD type, const void* data, DWORD size) {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_WRITE, &hKey));
        // The bytes are written exactly as given, with no NUL added, so a test can store a string
        // without its terminator.
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExA(hKey, valueName, 0, type, static_cast<const BYTE*>(data), size));
        ::RegCloseKey(hKey);
    }
    static void Add(COXHistoryCombo& combo, std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            combo.AddNewItem(text);
    }
    static void Click(CWnd& wnd, CPoint client) {
        corvale::user::ClickAt(wnd.m_hWnd, client);
        Pump();
    }
    static CRect ToolbarRect(COXHistoryCombo& combo) {
        CRect rect;
        combo.GetToolbar()->GetWindowRect(&rect);
        return rect;
    }
    // The button of the bar showing the command, or -1.
    static UINT ButtonStyle(COXHistoryCombo& combo, UINT nID) {
        int index = combo.GetToolbar()->CommandToIndex(nID);
        // When no button has the command, CommandToIndex is negative and 0xFFFFFFFF, the UINT form
        // of -1, is returned.
        return index < 0 ? 0xFFFFFFFF : combo.GetToolbar()->GetButtonStyle(index);
    }

    RecordingParent m_host;
};

using Entries = std::vector<std::string>;

TEST_F(HistoryComboTest, TheNewestTextComesFirstAndTheListKeepsItsMaximum) {
    COXHistoryCombo combo;
    Make(combo);
    Add(combo, {"alpha", "beta", "gamma"});
    // Each added text becomes the newest entry and is selected.
    EXPECT_EQ(Entries({"gamma", "beta", "alpha"}), List(combo));
    EXPECT_EQ(0, combo.GetCurSel());

    // The same text in other letters replaces the old entry at the top.
    EXPECT_FALSE(combo.AddNewItem("ALPHA"));
    // A text matching an entry regardless of case returns FALSE, yet the new spelling moves to the
    // top and the count stays at 3.
    EXPECT_EQ(Entries({"ALPHA", "gamma", "beta"}), List(combo));
    // With the last argument FALSE, only the list is stored, not the edit's text.
    EXPECT_TRUE(combo.SaveContents("Urls", kCompany, kApplication, HKEY_CURRENT_USER, FALSE));
    EXPECT_EQ("ALPHA|gamma|beta", Stored("Urls")) << "one entry for the two spellings";

    // Three more entries bring the count to 6, the default maximum.
    Add(combo, {"d", "e", "f"});
    EXPECT_EQ(6, combo.GetCount());
    EXPECT_TRUE(combo.AddNewItem("g"));
    // Adding "g" beyond the maximum drops the oldest entry, "beta".
    EXPECT_EQ(Entries({"g", "f", "e", "d", "ALPHA", "gamma"}), List(combo)) << "the oldest went";
    // Lowering the maximum trims the oldest entries at once, keeping the two newest.
    combo.SetMaxHistoryCount(2);
    EXPECT_EQ(Entries({"g", "f"}), List(combo));
    EXPECT_TRUE(combo.SaveContents("Urls", kCompany, kApplication, HKEY_CURRENT_USER, FALSE));
    EXPECT_EQ("g|f", Stored("Urls"));

    // Nothing given: the edit's text; nothing there either: nothing added.
    combo.SetWindowText("typed");
    // Called without a text, it adds the edit's text; with the maximum at 2, "f" drops out.
    EXPECT_TRUE(combo.AddNewItem());
    EXPECT_EQ(Entries({"typed", "g"}), List(combo));
    combo.SetWindowText("");
    // With the edit empty and nothing selected there is no text to add.
    combo.SetCurSel(-1);
    EXPECT_FALSE(combo.AddNewItem(""));
    EXPECT_EQ(2, combo.GetCount());
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, DeletingSelectsTheNeighbourAndTellsTheParentOnlyOfASuccessor) {
    COXHistoryCombo combo;
    Make(combo);
    Add(combo, {"c", "b", "a"});
    // After adding c, b and a the list reads a, b, c, so index 2 is "c".
    combo.SetCurSel(2);
    m_host.m_commands.clear();
    // Called without an index, it deletes the selected entry.
    EXPECT_TRUE(combo.DeleteHistoryItem());
    EXPECT_EQ(Entries({"a", "b"}), List(combo));
    EXPECT_EQ(1, combo.GetCurSel()) << "the new last entry";
    // Deleting the last entry selects the one before it and sends no notification.
    EXPECT_TRUE(m_host.m_commands.empty());

    combo.SetCurSel(0);
    // -1 also means the selected entry. Deleting index 0 selects the entry that moves into its
    // place.
    EXPECT_TRUE(combo.DeleteHistoryItem(-1));
    EXPECT_EQ(Entries({"b"}), List(combo));
    EXPECT_EQ(0, combo.GetCurSel());
    ASSERT_EQ(1u, m_host.m_commands.size());
    // The notification packs the combo's id and CBN_SELCHANGE into wParam and carries the combo's
    // handle, as a combo's own selection change would.
    EXPECT_EQ(MAKEWPARAM(kComboId, CBN_SELCHANGE), m_host.m_commands[0].first);
    EXPECT_EQ(reinterpret_cast<LPARAM>(combo.m_hWnd), m_host.m_commands[0].second);

    // An index past the end fails, and so does a delete with nothing selected.
    EXPECT_FALSE(combo.DeleteHistoryItem(5));
    combo.SetCurSel(-1);
    EXPECT_FALSE(combo.DeleteHistoryItem());
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, TheListGoesToTheRegistryAndComesBack) {
    {
        COXHistoryCombo combo;
        Make(combo);
        Add(combo, {"one", "two"});
        combo.SetWindowText("three");
        // With TRUE, the edit's text "three" is stored as the newest entry even though it was
        // never added to the list.
        EXPECT_TRUE(combo.SaveContents("Urls", kCompany, kApplication, HKEY_CURRENT_USER, TRUE));
        EXPECT_EQ("three|two|one", Stored("Urls"));
        combo.DestroyWindow();
    }
    COXHistoryCombo combo;
    Make(combo);
    // Restoring fills the list in stored order and selects the first entry.
    EXPECT_TRUE(combo.RestoreContents("Urls", kCompany, kApplication));
    EXPECT_EQ(Entries({"three", "two", "one"}), List(combo));
    EXPECT_EQ(0, combo.GetCurSel());

    // An empty list removes the value; a missing one restores an empty list.
    combo.ResetContent();
    combo.SetWindowText("");
    // An empty list with an empty edit deletes the value instead of storing an empty string.
    EXPECT_TRUE(combo.SaveContents("Urls", kCompany, kApplication, HKEY_CURRENT_USER, FALSE));
    EXPECT_EQ("<none>", Stored("Urls"));
    Add(combo, {"x"});
    // Restoring a missing value succeeds and empties the list, dropping "x".
    EXPECT_TRUE(combo.RestoreContents("Urls", kCompany, kApplication));
    EXPECT_TRUE(List(combo).empty());

    // No value name, or no company from the caller or the application: nothing happens.
    EXPECT_FALSE(combo.SaveContents("", kCompany, kApplication));
    EXPECT_FALSE(combo.RestoreContents(nullptr, kCompany, kApplication));
    EXPECT_FALSE(combo.SaveContents("Urls", nullptr, kApplication));
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, TheCompanyAndApplicationComeFromTheProfileWhenNotGiven) {
    // The application is named like kApplication, and its registry key supplies the company, so
    // SaveContents with only a value name writes to kKeyPath.
    CWinApp app("HistoryComboTest");
    app.SetRegistryKey(kCompany);
    COXHistoryCombo combo;
    Make(combo);
    Add(combo, {"kept"});
    EXPECT_TRUE(combo.SaveContents("Urls"));
    EXPECT_EQ("kept", Stored("Urls"));
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, AStoredValueIsReadOnlyAsTextAndAlwaysEnds) {
    COXHistoryCombo combo;
    Make(combo);
    // A string stored without its terminating NUL loads as exactly what it holds.
    const char raw[] = {'a', 'b', '|', 'c', 'd'};
    // Five bytes with no NUL restore as "ab" and "cd"; the separator splits them.
    Store("Raw", REG_SZ, raw, sizeof raw);
    EXPECT_TRUE(combo.RestoreContents("Raw", kCompany, kApplication));
    EXPECT_EQ(Entries({"ab", "cd"}), List(combo));

    // Binary data under the name is not a history.
    const char binary[] = {'x', 'y', 'z'};
    Store("Wide", REG_BINARY, binary, sizeof binary);
    // A REG_BINARY value is not read as a history: the call succeeds but leaves the list empty.
    EXPECT_TRUE(combo.RestoreContents("Wide", kCompany, kApplication));
    EXPECT_TRUE(List(combo).empty());

    // Empty pieces are skipped, and a list stored under a larger maximum is cut.
    const char many[] = "1||2|3|4|5|6|7|8|";
    // sizeof includes the NUL. The empty pieces (between 1 and 2, and after 8) are skipped, and
    // with a maximum of 3 only "1", "2" and "3" are kept.
    Store("Raw", REG_SZ, many, sizeof many);
    combo.SetMaxHistoryCount(3);
    EXPECT_TRUE(combo.RestoreContents("Raw", kCompany, kApplication));
    EXPECT_EQ(Entries({"1", "2", "3"}), List(combo));
    combo.SetMaxHistoryCount(0);
    // With a maximum of 0 nothing is restored.
    EXPECT_TRUE(combo.RestoreContents("Raw", kCompany, kApplication));
    EXPECT_TRUE(List(combo).empty());
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, ATextHoldingTheSeparatorIsNeitherAddedNorSaved) {
    COXHistoryCombo combo;
    Make(combo);
    Add(combo, {"plain"});
    combo.SetWindowText("a|b");
    // '|' separates stored entries, so a text holding one is refused both from the edit and when
    // given directly.
    EXPECT_FALSE(combo.CanAddNewItem());
    EXPECT_FALSE(combo.AddNewItem());
    EXPECT_FALSE(combo.AddNewItem("c|d"));
    EXPECT_EQ(Entries({"plain"}), List(combo));

    // One that reached the list some other way is left out of the stored value.
    combo.InsertString(0, "e|f");
    EXPECT_TRUE(combo.SaveContents("Urls", kCompany, kApplication, HKEY_CURRENT_USER, FALSE));
    EXPECT_EQ("plain", Stored("Urls"));
    EXPECT_TRUE(combo.RestoreContents("Urls", kCompany, kApplication));
    EXPECT_EQ(Entries({"plain"}), List(combo));
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, AutoPersistenceRestoresOnCreationAndStoresTheEditTextOnDestruction) {
    {
        COXHistoryCombo combo;
        Make(combo);
        Add(combo, {"older", "old"});
        EXPECT_TRUE(combo.SaveContents("Urls", kCompany, kApplication, HKEY_CURRENT_USER, FALSE));
        combo.DestroyWindow();
    }
    COXHistoryCombo combo;
    // Set before the window exists, so the stored list is restored when Make creates the combo.
    EXPECT_TRUE(combo.SetAutoPersistent("Urls", kCompany, kApplication));
    Make(combo);
    EXPECT_EQ(Entries({"old", "older"}), List(combo));
    combo.SetWindowText("never added");
    combo.DestroyWindow();
    // Destruction saves the list with the edit's text as the newest entry, though that text was
    // never added.
    EXPECT_EQ("never added|old|older", Stored("Urls"));

    // The combo can be created again: it has a fresh bar.
    Make(combo);
    EXPECT_TRUE(::IsWindow(combo.GetToolbar()->m_hWnd));
    EXPECT_EQ(Entries({"never added", "old", "older"}), List(combo));
    combo.ResetAutoPersistent();
    combo.DestroyWindow();
    // After ResetAutoPersistent, destroying the combo writes nothing, so the stored value is
    // unchanged.
    EXPECT_EQ("never added|old|older", Stored("Urls"));
}

// A dialog holding a history combo, as programs place them.
class HistoryDialog : public CDialog {
public:
    COXHistoryCombo m_combo;

protected:
    // DDX_Control attaches m_combo to the dialog's combo with id kComboId during the dialog's
    // first data exchange.
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, static_cast<int>(kComboId), m_combo);
    }
};

// Closing the dialog takes the combo down with it; what the combo held is what is kept.
TEST_F(HistoryComboTest, ClosingTheDialogOfAnAutoPersistentComboStoresItsList) {
    // An in-memory dialog template holds one drop-down combo with kComboId.
    corvale::user::DialogTemplateBuilder builder("History", WS_POPUP | WS_CAPTION | WS_VISIBLE, 240, 100);
    builder.Add("ComboBox", "", static_cast<WORD>(kComboId),
                WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 7, 7, 150, 80);
    for (int run = 0; run < 2; ++run) {
        HistoryDialog dialog;
        ASSERT_TRUE(dialog.CreateIndirect(builder.Bytes().data(), &m_parent));
        // Called on a combo that already exists, it restores at once: empty on the first run,
        // since SetUp deleted the value, and the saved list on the second.
        EXPECT_TRUE(dialog.m_combo.SetAutoPersistent("Urls", kCompany, kApplication));
        if (run == 0) {
            EXPECT_EQ(Entries(), List(dialog.m_combo));
            Add(dialog.m_combo, {"first", "second"});
            dialog.m_combo.SetWindowText("typed");
        } else {
            EXPECT_EQ(Entries({"typed", "second", "first"}), List(dialog.m_combo)) << "the next dialog shows it";
        }
        // Destroying the dialog destroys the combo, which saves with "typed" first. The second run
        // stores the same value because "typed" is already the newest entry.
        dialog.DestroyWindow();
        EXPECT_EQ("typed|second|first", Stored("Urls"));
    }
}

TEST_F(HistoryComboTest, TheToolbarSitsAtEachOfTheTwelvePlaces) {
    // ToolbarHidden creates the bar without showing it.
    COXHistoryCombo combo(COXHistoryCombo::ToolbarHidden);
    Make(combo);
    CMFCToolBar& bar = *combo.GetToolbar();
    EXPECT_FALSE(bar.IsWindowVisible()) << "hidden placement";
    CRect rc;
    combo.GetWindowRect(&rc);
    m_host.ScreenToClient(&rc);
    // The combo's edges in the host's client coordinates, and the bar's four border sizes, which
    // the expected positions add or take off.
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int bl = bar.m_cxLeftBorder, br = bar.m_cxRightBorder, bt = bar.m_cyTopBorder, bb = bar.m_cyBottomBorder;
    struct Case {
        COXHistoryCombo::EToolbarPosition position;
        BOOL bUseGap;
        int dx, dy;  // with w and h still to be taken off where the placement asks
        int wFactor, hFactor;
    };
    // dx = dx + wFactor·w, dy = dy + hFactor·h, except for the centred ones (below).
    const Case cases[] = {
        {COXHistoryCombo::ToolbarTopLeft, FALSE, L - bl, T + bt, 0, -1},
        {COXHistoryCombo::ToolbarTopRight, FALSE, R + br, T + bt, -1, -1},
        {COXHistoryCombo::ToolbarBottomLeft, FALSE, L - bl, B - bb, 0, 0},
        {COXHistoryCombo::ToolbarBottomRight, FALSE, R + br, B - bb, -1, 0},
        {COXHistoryCombo::ToolbarLeftTop, FALSE, L + bl, T - bt, -1, 0},
        {COXHistoryCombo::ToolbarLeftBottom, FALSE, L + bl, B + bb, -1, -1},
        {COXHistoryCombo::ToolbarRightTop, FALSE, R - br, T - bt, 0, 0},
        {COXHistoryCombo::ToolbarRightBottom, FALSE, R - br, B + bb, 0, -1},
        {COXHistoryCombo::ToolbarTopLeft, TRUE, L - bl, T, 0, -1},
        {COXHistoryCombo::ToolbarBottomRight, TRUE, R + br, B, -1, 0},
        {COXHistoryCombo::ToolbarLeftTop, TRUE, L, T - bt, -1, 0},
        {COXHistoryCombo::ToolbarRightBottom, TRUE, R, B + bb, 0, -1},
    };
    // Example: ToolbarTopLeft without a gap puts the bar's top-left at (L - bl, T + bt - h): the
    // bar sits above the combo, its left border to the left of the combo, its bottom border over
    // the combo's top. With the gap, top is T - h.
    for (const Case& c : cases) {
        combo.PositionToolbar(c.position, c.bUseGap);
        // Each placement other than hidden shows the bar.
        ASSERT_TRUE(bar.IsWindowVisible()) << c.position;
        CRect rect = ToolbarRect(combo);
        m_host.ScreenToClient(&rect);
        const int w = rect.Width(), h = rect.Height();
        EXPECT_GT(w, 16);
        EXPECT_GT(h, 16);
        // The expected point is dx + wFactor·w, dy + hFactor·h, using the bar's measured width and
        // height.
        EXPECT_EQ(CPoint(c.dx + c.wFactor * w, c.dy + c.hFactor * h), rect.TopLeft())
            << "placement " << c.position << " gap " << c.bUseGap;
    }
    // The centred ones halve toward zero.
    struct Centred {
        COXHistoryCombo::EToolbarPosition position;
        int which;  // 0 top, 1 bottom, 2 left, 3 right
    };
    for (Centred c : {Centred{COXHistoryCombo::ToolbarTopCenter, 0}, Centred{COXHistoryCombo::ToolbarBottomCenter, 1},
                      Centred{COXHistoryCombo::ToolbarLeftCenter, 2}, Centred{COXHistoryCombo::ToolbarRightCenter, 3}}) {
        combo.PositionToolbar(c.position, FALSE);
        CRect rect = ToolbarRect(combo);
        m_host.ScreenToClient(&rect);
        const int w = rect.Width(), h = rect.Height();
        // The halving is integer division: for instance, a combo 150 wide and a bar 61 wide give L
        // + (150 - 61) / 2 = L + 44.
        const CPoint expected[] = {{L + (R - L - w) / 2, T - h + bt},
                                   {L + (R - L - w) / 2, B - bb},
                                   {L - w + bl, T + (B - T - h) / 2},
                                   {R - br, T + (B - T - h) / 2}};
        EXPECT_EQ(expected[c.which], rect.TopLeft()) << "placement " << c.position;
    }

    // The default and unknown placements leave the bar where it is.
    CRect before = ToolbarRect(combo);
    // ToolbarDefault and 14, a value outside the named placements, both leave the bar where it was
    // and keep it visible.
    combo.PositionToolbar(COXHistoryCombo::ToolbarDefault);
    EXPECT_EQ(before, ToolbarRect(combo));
    combo.PositionToolbar(static_cast<COXHistoryCombo::EToolbarPosition>(14));
    EXPECT_EQ(before, ToolbarRect(combo));
    EXPECT_TRUE(bar.IsWindowVisible());

    // Moving the combo takes the bar along.
    combo.PositionToolbar(COXHistoryCombo::ToolbarRightCenter);
    before = ToolbarRect(combo);
    // Moving the combo by (10, 20) moves the bar by the same amount; the pump lets the combo
    // handle the move.
    combo.SetWindowPos(nullptr, L + 10, T + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(before.TopLeft() + CSize(10, 20), ToolbarRect(combo).TopLeft());
    combo.DestroyWindow();
}

// Beside the combo the bar's left border lies over the combo's edge: the buttons start
// where the combo ends, centred on it, with no line above them, and the combo's edge
// still shows.
TEST_F(HistoryComboTest, TheButtonsStandRightAgainstTheComboAndLeaveItsEdgeShowing) {
    COXHistoryCombo combo;
    Make(combo);
    CMFCToolBar& bar = *combo.GetToolbar();
    const CRect rectCombo = WindowRect(combo.m_hWnd);
    CRect first;
    bar.GetItemRect(0, &first);
    bar.ClientToScreen(&first);
    EXPECT_EQ(rectCombo.right, first.left) << "the first button starts where the combo ends";
    // Sums of top and bottom are compared so that no halving is needed; an odd difference in
    // height allows 1 pixel.
    EXPECT_LE(std::abs((rectCombo.top + rectCombo.bottom) - (first.top + first.bottom)), 1)
        << "the buttons are centred on the combo, to the pixel the halving leaves";
    const CRect rectBar = WindowRect(bar.m_hWnd);
    // Each row of the bar above the first button must be the face colour, which means no border
    // line is drawn there.
    for (int y = rectBar.top; y < first.top; y++)
        EXPECT_EQ(Face(), At(first.CenterPoint().x, y)) << "a line above the buttons at row " << y - rectBar.top;
    // The combo's last column, sampled at its centre and 4 pixels higher, must be the same colour
    // and not the face colour, so the bar does not paint over the edge.
    const COLORREF clrEdge = At(rectCombo.right - 1, rectCombo.CenterPoint().y);
    EXPECT_EQ(At(rectCombo.right - 1, rectCombo.CenterPoint().y - 4), clrEdge);
    EXPECT_NE(Face(), clrEdge) << "the combo's right edge is covered";
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, TheBarShowsTheChosenButtonsAndHidesWithNone) {
    COXHistoryCombo combo;
    Make(combo);
    CMFCToolBar& bar = *combo.GetToolbar();
    EXPECT_TRUE(bar.IsWindowVisible());
    // The default bar has 3 buttons: add first and browse at index 2.
    ASSERT_EQ(3, bar.GetCount());
    EXPECT_EQ(IDC_HISTORY_ADD, bar.GetItemID(0));
    EXPECT_EQ(IDC_HISTORY_BROWSE, bar.GetItemID(2));

    // Slot 2 is hidden and slot 3 shown, but the bar changes only at RefreshToolbar, after which
    // its third button is reserved1. Slot 10 is not shown.
    combo.ShowButton(2, FALSE);
    combo.ShowButton(3);
    EXPECT_TRUE(combo.IsButtonShown(3));
    EXPECT_FALSE(combo.IsButtonShown(10));
    combo.RefreshToolbar();
    ASSERT_EQ(3, bar.GetCount());
    EXPECT_EQ(IDC_HISTORY_RESERVED1, bar.GetItemID(2));

    // With every slot hidden, the refreshed bar is hidden.
    for (int i = 0; i < COXHistoryCombo::kButtonSlots; i++)
        combo.ShowButton(i, FALSE);
    combo.RefreshToolbar();
    EXPECT_FALSE(bar.IsWindowVisible());
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, TheButtonsFollowTheComboAndTheirCommandsRun) {
    COXHistoryCombo combo;
    // Set before Make, so the bar built at creation already has reserved1.
    combo.ShowButton(3);
    Make(combo);
    CMFCToolBar& bar = *combo.GetToolbar();
    // OnIdle runs the buttons' update handlers: add is disabled with an empty edit, delete with
    // nothing selected, and reserved1 too, while browse stays enabled.
    combo.OnIdle(0);
    EXPECT_TRUE(ButtonStyle(combo, IDC_HISTORY_ADD) & TBBS_DISABLED) << "no text";
    EXPECT_TRUE(ButtonStyle(combo, IDC_HISTORY_DELETE) & TBBS_DISABLED) << "nothing selected";
    EXPECT_FALSE(ButtonStyle(combo, IDC_HISTORY_BROWSE) & TBBS_DISABLED);
    EXPECT_TRUE(ButtonStyle(combo, IDC_HISTORY_RESERVED1) & TBBS_DISABLED);

    combo.SetWindowText("typed");
    combo.OnIdle(0);
    EXPECT_FALSE(ButtonStyle(combo, IDC_HISTORY_ADD) & TBBS_DISABLED);
    // A click on the add button adds the text.
    CRect button;
    bar.GetItemRect(bar.CommandToIndex(IDC_HISTORY_ADD), &button);
    // A real click at the button's centre adds the edit's text as an entry, which is then
    // selected.
    Click(bar, button.CenterPoint());
    EXPECT_EQ(Entries({"typed"}), List(combo));
    combo.OnIdle(0);
    EXPECT_FALSE(ButtonStyle(combo, IDC_HISTORY_DELETE) & TBBS_DISABLED);
    bar.GetItemRect(bar.CommandToIndex(IDC_HISTORY_DELETE), &button);
    // Delete removes the selected entry, the one just added.
    Click(bar, button.CenterPoint());
    EXPECT_TRUE(List(combo).empty());

    // Disabling the combo disables its bar and every button.
    combo.EnableWindow(FALSE);
    combo.OnIdle(0);
    // A disabled combo disables its bar at the next idle update. Re-enabling the combo enables the
    // bar straight away, with no idle update between.
    EXPECT_FALSE(bar.IsWindowEnabled());
    EXPECT_TRUE(ButtonStyle(combo, IDC_HISTORY_BROWSE) & TBBS_DISABLED);
    combo.EnableWindow(TRUE);
    EXPECT_TRUE(bar.IsWindowEnabled());
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, AParentCommandOnTheBarIsTheParentsToRunAndToUpdate) {
    COXHistoryCombo combo;
    Make(combo);
    CMFCToolBar& bar = *combo.GetToolbar();
    // The parent's command takes slot 2 with image 2; the combo has no handler for it, so the
    // parent's update handler decides its state.
    bar.SetButtonInfo(2, kParentCommand, TBBS_BUTTON, 2);
    m_host.m_bParentCommandEnabled = FALSE;
    combo.OnIdle(0);
    EXPECT_TRUE(ButtonStyle(combo, kParentCommand) & TBBS_DISABLED);
    m_host.m_bParentCommandEnabled = TRUE;
    combo.OnIdle(0);
    EXPECT_FALSE(ButtonStyle(combo, kParentCommand) & TBBS_DISABLED);

    m_host.m_commands.clear();
    CRect button;
    bar.GetItemRect(2, &button);
    Click(bar, button.CenterPoint());
    ASSERT_EQ(1u, m_host.m_commands.size());
    EXPECT_EQ(static_cast<WPARAM>(kParentCommand), m_host.m_commands[0].first);
    // The click reaches the parent with wParam holding only the command id and lParam the bar's
    // handle.
    EXPECT_EQ(reinterpret_cast<LPARAM>(bar.m_hWnd), m_host.m_commands[0].second);
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, BrowsingPutsTheChosenPathInTheEdit) {
    COXHistoryCombo combo;
    Make(combo);
    combo.SetWindowText("before");
    // The queued answer makes the next file dialog return IDCANCEL, so BrowseFile returns FALSE
    // and the edit keeps "before".
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDCANCEL, ""});
    EXPECT_FALSE(combo.BrowseFile());
    CString text;
    combo.GetWindowText(text);
    EXPECT_EQ("before", std::string(text));

    m_host.m_commands.clear();
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, "/tmp/site/report.xml"});
    EXPECT_TRUE(combo.BrowseFile());
    combo.GetWindowText(text);
    EXPECT_EQ("/tmp/site/report.xml", std::string(text));
    // The edit's own change notices come first; the combo's own tells the path is in.
    ASSERT_FALSE(m_host.m_commands.empty());
    // The last command the parent gets is the combo's CBN_EDITCHANGE, carrying the combo's handle.
    EXPECT_EQ(MAKEWPARAM(kComboId, CBN_EDITCHANGE), m_host.m_commands.back().first);
    EXPECT_EQ(reinterpret_cast<LPARAM>(combo.m_hWnd), m_host.m_commands.back().second);
    combo.DestroyWindow();
}

TEST_F(HistoryComboTest, TheButtonsTipIsTheSecondPartOfTheCommandsString) {
    COXHistoryCombo combo;
    Make(combo);
    // The request is sent as the bar's tooltip would send it, with the command id in idFrom.
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = combo.GetToolbar()->m_hWnd;
    info.hdr.idFrom = IDC_HISTORY_DELETE;
    info.hdr.code = TTN_NEEDTEXTA;
    combo.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ("Delete from history", info.szText);

    NMTTDISPINFOA none{};
    none.hdr.hwndFrom = combo.GetToolbar()->m_hWnd;
    // An id with no string gets an empty tip.
    none.hdr.idFrom = 44799;
    none.hdr.code = TTN_NEEDTEXTA;
    combo.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&none));
    EXPECT_STREQ("", none.szText);
    combo.DestroyWindow();
}

}  // namespace
