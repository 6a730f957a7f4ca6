/*
 * Tests the customisation features of the cool toolbar on top of the shared toolbar fixture, with
 * the four command ids of kCustomizeIDs made customisable in SetUp. Tests drive the bar through
 * toolbar messages and WM_COMMAND, read the control's buttons back with Ids() and watch the
 * notification frame's event list. RegisterTypes creates one prototype window per custom button
 * type and registers it with a width in the bar's static type registry; TearDown destroys
 * prototypes still holding a window after the fixture's own teardown. Later tests save the bar to
 * the application profile, then load it into a second bar, from damaged entries, or against a
 * changed type registry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/bars/cool_toolbar_fixture.h"
#include "tests/toolkit/bars/custom_button_window.h"

namespace {

using namespace bars_test;

// Each type id is also the command id the bar gives that type's placeholder button, as
// SavedStateComesBack checks.
constexpr UINT kComboType = 41010;
constexpr UINT kEditType = 41011;
constexpr UINT kDateType = 41012;
// The order here is the item order the customise dialog is answered in: item n is kCustomizeIDs[n]
// with image n.
const UINT kCustomizeIDs[] = {kOpenId, kSaveId, kPrintId, kHistoryId};

class CoolToolBarCustomizeTest : public CoolToolBarTest {
protected:
    void SetUp() override {
        CoolToolBarTest::SetUp();
        m_bar.SetCustomizable(kCustomizeIDs, 4);
    }
    // Reads the control's own buttons rather than the bar's copy, writing 0 for separators so the
    // expected lists can mark them.
    std::vector<UINT> Ids() {
        std::vector<UINT> ids;
        for (int i = 0; i < static_cast<int>(m_bar.SendMessage(TB_BUTTONCOUNT)); ++i) {
            TBBUTTON button{};
            m_bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
            ids.push_back((button.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(button.idCommand));
        }
        return ids;
    }
    // Sent to the bar itself so its own customise-command handlers run.
    void Command(UINT nID) { m_bar.SendMessage(WM_COMMAND, nID, 0); }
    // Registers the three window types the bars host.
    void RegisterTypes() {
        struct Type {
            UINT nID;
            int nWidth;
            // A reference, so each loop pass fills the matching fixture member that TearDown later
            // checks.
            std::unique_ptr<CustomButtonWindow>& window;
        };
        const Type types[] = {{kComboType, 90, m_combo}, {kEditType, 60, m_edit}, {kDateType, 100, m_date}};
        for (const Type& type : types) {
            type.window = std::make_unique<CustomButtonWindow>(type.nID);
            OXCUSTOMBUTTONDESCRIPTOR descriptor;
            descriptor.m_pCBTemplate = type.window.get();
            descriptor.m_nWidth = type.nWidth;
            descriptor.m_nHeight = 0;
            COXCoolToolBar::RegisterCustomButton(descriptor, type.nID);
        }
    }
    void TearDown() override {
        // Prototypes the bar already destroyed have a null handle and are skipped.
        CoolToolBarTest::TearDown();
        for (auto* pWindow : {m_combo.get(), m_edit.get(), m_date.get()})
            if (pWindow != nullptr && pWindow->m_hWnd != nullptr)
                pWindow->DestroyWindow();
    }
    std::unique_ptr<CustomButtonWindow> m_combo, m_edit, m_date;
};

// Open, save, separator, print, history: taking buttons off either end leaves no plain
// separator there.
TEST_F(CoolToolBarCustomizeTest, DeletingAnEndButtonTakesTheSeparatorBesideIt) {
    struct Case {
        std::vector<int> deletions;
        std::vector<UINT> left;
    };
    // The loaded bar is open, save, separator, print, history. Deleting history then print, or
    // open twice from the front, would leave the separator at an end, so it goes too; deleting
    // save in the middle keeps it.
    const Case cases[] = {
        {{4, 3}, {kOpenId, kSaveId}},
        {{0, 0}, {kPrintId, kHistoryId}},
        {{1}, {kOpenId, 0, kPrintId, kHistoryId}},
    };
    for (const Case& c : cases) {
        // Reloaded for each case so every case starts from the full resource layout.
        m_bar.LoadToolBar(kToolBarId);
        for (int nIndex : c.deletions)
            m_bar.DeleteButton(nIndex);
        EXPECT_EQ(c.left, Ids());
        EXPECT_EQ(static_cast<int>(c.left.size()), m_bar.GetCount()) << "the bar's own copy follows";
    }
}

TEST_F(CoolToolBarCustomizeTest, TheSelectionStaysOnItsButton) {
    ASSERT_TRUE(m_bar.SetCustomizeMode(TRUE, m_pFrame));
    // Print is selected at index 3; inserting a button at index 1 must move the selection to 4
    // with it.
    m_bar.SetCustomizedButton(3);
    TBBUTTON button{};
    button.iBitmap = 0;
    button.idCommand = 41099;
    button.fsState = TBSTATE_ENABLED;
    button.iString = -1;
    m_bar.SendMessage(TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&button));
    EXPECT_EQ(4, m_bar.GetCustomizedButton());
    EXPECT_EQ(kPrintId, m_bar.GetItemID(4));
    m_bar.DeleteButton(4);
    EXPECT_EQ(-1, m_bar.GetCustomizedButton()) << "deleting the selected button clears the selection";
    EXPECT_EQ(ID_OXCUSTTB_SELCHANGED, m_pFrame->m_events.back());
}

TEST_F(CoolToolBarCustomizeTest, ImageOnlyThenImageAndTextGivesTheTextBack) {
    // Image only clears the shown text but keeps it in the bar, so image-and-text later shows the
    // same string.
    m_bar.SetTextType(0);
    m_bar.SetCustomizeMode(TRUE, m_pFrame);
    m_bar.SetCustomizedButton(0);
    Command(ID_OXCUSTTB_IMAGEONLY);
    EXPECT_STREQ("", ButtonText(0));
    EXPECT_EQ(CString("Opens a document"), m_bar.GetButtonText(kOpenId)) << "kept hidden";
    Command(ID_OXCUSTTB_IMAGETEXT);
    EXPECT_STREQ("Opens a document", ButtonText(0));

    m_bar.SetTextType(4);
    m_bar.SetCustomizedButton(3);
    Command(ID_OXCUSTTB_IMAGETEXT);
    EXPECT_STREQ("Print", ButtonText(3)) << "without a hidden text, the tip part of the string";
}

TEST_F(CoolToolBarCustomizeTest, TheNotificationWindowMayTakeACommandOver) {
    m_bar.SetCustomizeMode(TRUE, m_pFrame);
    m_bar.SetCustomizedButton(0);
    // The frame reports this command as handled, and the bar then skips its own delete; clearing
    // it lets the next delete run.
    m_pFrame->m_nStopEvent = static_cast<int>(ID_OXCUSTTB_DELETE);
    m_pFrame->m_events.clear();
    Command(ID_OXCUSTTB_DELETE);
    EXPECT_EQ((std::vector<int>{static_cast<int>(ID_OXCUSTTB_DELETE)}), m_pFrame->m_events);
    EXPECT_EQ(kOpenId, m_bar.GetItemID(0)) << "the receiver handled it: the bar did nothing";
    m_pFrame->m_nStopEvent = 0;
    Command(ID_OXCUSTTB_DELETE);
    EXPECT_EQ(kSaveId, m_bar.GetItemID(0));

    m_bar.SetCustomizedButton(1);
    // After the delete, index 1 is the separator; a second separator goes before it and the
    // selection moves on to index 2.
    Command(ID_OXCUSTTB_SEPARATOR_BEFORE);
    EXPECT_EQ((std::vector<UINT>{kSaveId, 0, 0, kPrintId, kHistoryId}), Ids());
    EXPECT_EQ(2, m_bar.GetCustomizedButton());
}

TEST_F(CoolToolBarCustomizeTest, TheContextMenuOffersTheCommandsInItsTexts) {
    CString strText;
    // Two of the bar's string resources are loaded directly by id to check the menu texts.
    EXPECT_TRUE(strText.LoadString(26585));
    EXPECT_EQ(CString("Delete"), strText);
    EXPECT_TRUE(strText.LoadString(26590));
    EXPECT_EQ(CString("Insert separator after"), strText);
}

TEST_F(CoolToolBarCustomizeTest, ClicksInCustomizeModeSelectButtons) {
    m_bar.SetCustomizeMode(TRUE, m_pFrame);
    CRect rect;
    m_bar.GetItemRect(3, &rect);
    // A right-button press at the centre of item 3 selects it.
    m_bar.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
    EXPECT_EQ(3, m_bar.GetCustomizedButton());
    m_bar.GetItemRect(0, &rect);
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
    EXPECT_EQ(0, m_bar.GetCustomizedButton());
    EXPECT_NE(&m_bar, CWnd::GetCapture()) << "the press only selects: the mouse stays free";
    EXPECT_FALSE(m_bar.SendMessage(TB_GETSTATE, kOpenId) & TBSTATE_PRESSED);
    m_bar.GetItemRect(3, &rect);
    // A press 200 pixels past the last button hits no button and clears the selection.
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.right + 200, rect.CenterPoint().y));
    EXPECT_EQ(-1, m_bar.GetCustomizedButton());
    m_bar.SetCustomizeMode(FALSE, m_pFrame);
    EXPECT_EQ(ID_OXCUSTTB_SELCHANGED, m_pFrame->m_events.back());
}

// The control's customise dialog asks for the offered buttons; their texts are copied
// into the dialog's buffer, which keeps room for the terminator.
TEST_F(CoolToolBarCustomizeTest, ButtonInfoForTheCustomizeDialog) {
    struct Case {
        int nItem;
        int cchText;
        std::string expected;
    };
    // "History " plus 71 x's is 79 characters, which fits 80 with the terminator; a buffer of 1
    // leaves room only for the terminator.
    const Case cases[] = {
        {0, 80, "Open"},
        {1, 80, "???"},
        {3, 80, "History " + std::string(71, 'x')},
        {3, 1, ""},
    };
    for (const Case& c : cases) {
        char buffer[128];
        // Filling with '#' shows any byte written past the space the dialog allows.
        std::memset(buffer, '#', sizeof(buffer));
        NMTOOLBAR notify{};
        notify.hdr.hwndFrom = m_bar.m_hWnd;
        notify.hdr.idFrom = kBarId;
        notify.hdr.code = TBN_GETBUTTONINFO;
        notify.iItem = c.nItem;
        notify.pszText = buffer;
        notify.cchText = c.cchText;
        EXPECT_TRUE(m_pFrame->SendMessage(WM_NOTIFY, kBarId, reinterpret_cast<LPARAM>(&notify)));
        EXPECT_EQ(c.expected, std::string(buffer)) << c.nItem;
        EXPECT_EQ('#', buffer[c.cchText]) << "nothing written past the buffer";
        EXPECT_EQ(static_cast<int>(kCustomizeIDs[c.nItem]), notify.tbButton.idCommand);
        EXPECT_EQ(c.nItem, notify.tbButton.iBitmap);
    }
    NMTOOLBAR beyond{};
    beyond.hdr = {m_bar.m_hWnd, kBarId, static_cast<UINT>(TBN_GETBUTTONINFO)};
    beyond.iItem = 4;
    // Item 4 lies past the four offered ids, so the answer is FALSE and the dialog stops asking.
    EXPECT_FALSE(m_pFrame->SendMessage(WM_NOTIFY, kBarId, reinterpret_cast<LPARAM>(&beyond)));
}

TEST_F(CoolToolBarCustomizeTest, CustomButtonsHoldWindowsAndFollowTheirButtons) {
    RegisterTypes();
    // The type index comes from the registry by type id; the combo takes the placeholder at index
    // 2.
    ASSERT_TRUE(m_bar.InsertComboBox(2, COXCoolToolBar::GetCustomButtonTypeIndex(kComboType), CBS_DROPDOWN, 0));
    EXPECT_TRUE(m_bar.IsCustomButton(2));
    CWnd* pCombo = m_bar.GetCustomButtonWnd(2);
    ASSERT_NE(nullptr, pCombo);
    EXPECT_EQ(m_combo.get(), pCombo) << "the first bar gets the prototype itself";
    EXPECT_EQ(CString("ComboBox"), m_combo->m_strClass);
    CRect rectItem, rectWindow;
    m_bar.GetItemRect(2, &rectItem);
    pCombo->GetWindowRect(&rectWindow);
    m_bar.ScreenToClient(&rectWindow);
    // The window sits 2 pixels inside the placeholder's left edge.
    EXPECT_EQ(rectItem.left + 2, rectWindow.left);
    EXPECT_EQ(90, rectItem.Width()) << "the placeholder is as wide as the type says";
    EXPECT_TRUE(pCombo->IsWindowVisible());

    m_bar.DeleteButton(0);
    EXPECT_TRUE(m_bar.IsCustomButton(1)) << "the record moved down with its button";
    // Moving the button from 1 to 3 must carry its custom record along.
    m_bar.SendMessage(TB_MOVEBUTTON, 1, 3);
    EXPECT_TRUE(m_bar.IsCustomButton(3));
    EXPECT_FALSE(m_bar.IsCustomButton(1));
    // Deleting the placeholder destroys its window, which here is the prototype, so the count
    // reaches 1 and the handle is null.
    m_bar.DeleteButton(3);
    EXPECT_EQ(1, m_combo->m_nDestroyed);
    EXPECT_EQ(nullptr, m_combo->m_hWnd);
    EXPECT_FALSE(m_bar.InsertComboBox(99, 0, 0, 0)) << "an index past the end";
    EXPECT_FALSE(m_bar.InsertComboBox(0, 7, 0, 0)) << "an unknown type";
}

// Saved, changed, loaded: the bar comes back as it was left.
TEST_F(CoolToolBarCustomizeTest, SavedStateComesBack) {
    RegisterTypes();
    ASSERT_TRUE(m_bar.InsertComboBox(1, COXCoolToolBar::GetCustomButtonTypeIndex(kComboType), CBS_DROPDOWN, 0));
    ASSERT_TRUE(m_bar.InsertEditBox(3, COXCoolToolBar::GetCustomButtonTypeIndex(kEditType), 0, 0));
    ASSERT_TRUE(m_bar.InsertDateTimePicker(4, COXCoolToolBar::GetCustomButtonTypeIndex(kDateType), 0, 0));
    m_bar.SetTextType(0);
    m_bar.SetCustomizeMode(TRUE, m_pFrame);
    m_bar.SetCustomizedButton(0);
    Command(ID_OXCUSTTB_IMAGEONLY);
    m_bar.SetIndent(4);
    m_bar.SetHotTextColor(RGB(1, 2, 3));
    m_bar.SetSeparator(FALSE);
    std::vector<UINT> savedIds;
    for (int i = 0; i < m_bar.GetCount(); ++i)
        savedIds.push_back(m_bar.GetItemID(i));
    // Combo at 1, edit at 3 and date at 4, each placeholder carrying its type id.
    EXPECT_EQ((std::vector<UINT>{kOpenId, kComboType, kSaveId, kEditType, kDateType, 0, kPrintId, kHistoryId}),
              savedIds)
        << "a placeholder carries its window's id";
    ASSERT_TRUE(m_bar.SaveBarState("Bars", "Standard"));

    // The buttons entry, byte for byte: count, then id, image, style byte, text-shown
    // flag and the text of each button.
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app.GetProfileBinary("Bars", "Standard_ButtonsSettings", &pData, &nBytes));
    EXPECT_EQ(static_cast<int>(nBytes), static_cast<int>(m_app.GetProfileInt("Bars", "Standard_ButtonsSettings_Size", -1)));
    int nCount = 0;
    // Layout as read here: count in bytes 0-3; first button's id in 4-7, image in 8-11, style byte
    // 12, shown flag in 13-16, text length byte 17 and text from 18, where "Opens a document" is
    // 16 bytes.
    std::memcpy(&nCount, pData, 4);
    EXPECT_EQ(static_cast<int>(savedIds.size()), nCount);
    int nFirstId = 0;
    std::memcpy(&nFirstId, pData + 4, 4);
    EXPECT_EQ(static_cast<int>(kOpenId), nFirstId);
    int nShown = -1;
    std::memcpy(&nShown, pData + 13, 4);
    EXPECT_EQ(0, nShown) << "the first button shows no text";
    EXPECT_EQ(16, pData[17]) << "its hidden text follows, 16 bytes long";
    EXPECT_EQ(0, std::memcmp(pData + 18, "Opens a document", 16));
    delete[] pData;
    ASSERT_TRUE(m_app.GetProfileBinary("Bars", "Standard_CustomButtonsPositions", &pData, &nBytes));
    // Count 3, then an index and type id pair for each custom button: 1 combo, 3 edit, 4 date.
    const int expectedPositions[] = {3, 1, static_cast<int>(kComboType), 3, static_cast<int>(kEditType), 4,
                                     static_cast<int>(kDateType)};
    ASSERT_EQ(sizeof(expectedPositions), nBytes);
    EXPECT_EQ(0, std::memcmp(pData, expectedPositions, nBytes));
    delete[] pData;
    // Plain settings go to a separate section named from both arguments.
    EXPECT_EQ(4, m_app.GetProfileInt("Bars_Standard", "Indent", -1));
    EXPECT_EQ(static_cast<int>(RGB(1, 2, 3)), m_app.GetProfileInt("Bars_Standard", "HotTextColor", -1));

    // A second bar, as at the next start, reads it all back.
    TestBar second;
    // A new id so the second bar exists alongside the first.
    ASSERT_TRUE(CreateBar(second, kBarId + 1));
    second.SetCustomizable(kCustomizeIDs, 4);
    ASSERT_TRUE(second.LoadBarState("Bars", "Standard"));
    std::vector<UINT> ids;
    for (int i = 0; i < second.GetCount(); ++i)
        ids.push_back(second.GetItemID(i));
    EXPECT_EQ(savedIds, ids);
    EXPECT_TRUE(second.IsCustomButton(1) && second.IsCustomButton(3) && second.IsCustomButton(4));
    ASSERT_NE(nullptr, second.GetCustomButtonWnd(4));
    char szClass[64] = {};
    ::GetClassName(second.GetCustomButtonWnd(4)->m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ("SysDateTimePick32", szClass);
    // The cast picks the base toolbar's GetButtonText by index, the text the control shows; the
    // bar's overload by command id returns the kept text.
    EXPECT_EQ(CString(""), static_cast<CToolBar&>(second).GetButtonText(0));
    EXPECT_EQ(CString("Opens a document"), second.GetButtonText(kOpenId)) << "kept for a later image-and-text";
    EXPECT_EQ(CString("Saves the document"), static_cast<CToolBar&>(second).GetButtonText(second.CommandToIndex(kSaveId)));
    EXPECT_EQ(4, second.GetIndent());
    EXPECT_EQ(RGB(1, 2, 3), second.GetStateColor(COXCoolToolBar::stateHot, COXCoolToolBar::partText));
    EXPECT_FALSE(second.IsSeparator());
    EXPECT_EQ(0, second.GetTextType());
    second.DestroyWindow();
}

// Values missing or damaged in the profile leave the bar as it was and raise nothing.
TEST_F(CoolToolBarCustomizeTest, MissingOrDamagedValuesKeepTheBarsState) {
    // Saved once so there is a valid buttons entry to copy and damage.
    ASSERT_TRUE(m_bar.SaveBarState("Bars", "Standard"));
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(m_app.GetProfileBinary("Bars", "Standard_ButtonsSettings", &pData, &nBytes));
    std::vector<BYTE> buttons(pData, pData + nBytes);
    delete[] pData;

    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // The blob and its size entry are written separately so a case can make them disagree.
    auto writeButtons = [&](std::vector<BYTE> bytes, int nSize) {
        m_app.WriteProfileBinary("Bars", "Standard_ButtonsSettings", bytes.data(), static_cast<UINT>(bytes.size()));
        m_app.WriteProfileInt("Bars", "Standard_ButtonsSettings_Size", nSize);
    };
    const Case cases[] = {
        {"truncated", [&] { writeButtons(std::vector<BYTE>(buttons.begin(), buttons.begin() + 10), 10); }},
        {"shorter than its size", [&] { writeButtons(std::vector<BYTE>(buttons.begin(), buttons.begin() + 10), 400); }},
        {"a count of 2^31", [&] {
             std::vector<BYTE> bytes = buttons;
             // The count field becomes the largest int, far more buttons than the blob holds.
             const int nHuge = static_cast<int>(0x80000000u - 1);
             std::memcpy(bytes.data(), &nHuge, 4);
             writeButtons(bytes, static_cast<int>(bytes.size()));
         }},
        {"garbage", [&] { writeButtons(std::vector<BYTE>(37, 0xFF), 37); }},
        {"no size entry", [&] {
             writeButtons(std::vector<BYTE>(37, 0xFF), 37);
             // A null string removes the size entry.
             m_app.WriteProfileString("Bars", "Standard_ButtonsSettings_Size", nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the resource layout with text type 1 and indent 6, and those two
        // profile entries removed, so only the damaged buttons entry can change the bar.
        m_bar.LoadToolBar(kToolBarId);
        m_bar.SetTextType(1);
        m_app.WriteProfileString("Bars_Standard", "TextType", nullptr);
        m_app.WriteProfileString("Bars_Standard", "Indent", nullptr);
        m_bar.SetIndent(6);
        c.damage();
        EXPECT_NO_THROW(m_bar.LoadBarState("Bars", "Standard"));
        EXPECT_EQ((std::vector<UINT>{kOpenId, kSaveId, 0, kPrintId, kHistoryId}), Ids());
        EXPECT_EQ(1, m_bar.GetTextType()) << "no TextType entry: the type stays";
        EXPECT_EQ(6, m_bar.GetIndent()) << "no Indent entry: the indent stays";
        EXPECT_STREQ("Open", ButtonText(0));
    }
}

// The stream of registered types: an unknown type ends it, what came before stays.
TEST_F(CoolToolBarCustomizeTest, AnUnknownTypeEndsTheTypeStream) {
    RegisterTypes();
    // The combo prototype's type data goes into the saved type stream; resetting it to 0 before
    // loading makes a 17 afterwards prove that record was read back.
    m_combo->m_nTypeData = 17;
    ASSERT_TRUE(m_bar.SaveBarState("Bars", "Standard"));
    // The registry is emptied and only the combo and date types are registered again.
    COXCoolToolBar::ResetCustomButtonTypes();
    // Registered again in another order, without the edit type.
    OXCUSTOMBUTTONDESCRIPTOR combo;
    combo.m_pCBTemplate = m_combo.get();
    COXCoolToolBar::RegisterCustomButton(combo, kComboType);
    OXCUSTOMBUTTONDESCRIPTOR date;
    date.m_pCBTemplate = m_date.get();
    COXCoolToolBar::RegisterCustomButton(date, kDateType);
    m_combo->m_nTypeData = 0;
    EXPECT_NO_THROW(m_bar.LoadBarState("Bars", "Standard"));
    OXCUSTOMBUTTONDESCRIPTOR loaded;
    ASSERT_TRUE(COXCoolToolBar::GetCustomButtonType(kComboType, loaded));
    EXPECT_EQ(90, loaded.m_nWidth) << "the combo's record came before the unknown edit type";
    EXPECT_EQ(17, m_combo->m_nTypeData);
    ASSERT_TRUE(COXCoolToolBar::GetCustomButtonType(kDateType, loaded));
    EXPECT_EQ(-1, loaded.m_nWidth) << "the date type came after it and was not read";
}

}  // namespace
