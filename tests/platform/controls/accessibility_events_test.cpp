// The accessibility events the controls fire, family by family, in the recording of
// their messages: where a button announces its focus and state, which tab a tab
// control names (its index plus one), and the value changes of up-down, edit, progress
// and trackbar, the selection and focus of list box and list view.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

using user::CompareMessages;
using user::ExpectedMessage;
using user::ExpectedWinEvent;
using user::kSpyPosted;
using user::kSpySent;
using user::kSpyWinEvent;
using user::MessageSpy;
using user::SpyMessage;

// Sent right after each action, this message splits the recording: what precedes it came from the
// action, and the posted WM_PAINT after it came from the pump.
constexpr UINT kMarker = WM_APP + 7;

class AccessibilityEventsTest : public ControlTest {
protected:
    // Only the events in the recording.
    static std::vector<SpyMessage> Events(const MessageSpy& spy) {
        // Win events are kept in recorded order and sent or posted messages are dropped, so these
        // comparisons ignore ordinary traffic.
        std::vector<SpyMessage> got;
        for (const SpyMessage& m : spy.Messages())
            if (m.flags & kSpyWinEvent)
                got.push_back(m);
        return got;
    }
    // The events and the messages a sequence names.
    static std::vector<SpyMessage> Only(const MessageSpy& spy, std::vector<UINT> messages) {
        // A message is kept if its number is listed, whatever window it went to; events are always
        // kept.
        std::vector<SpyMessage> got;
        for (const SpyMessage& m : spy.Messages())
            if ((m.flags & kSpyWinEvent) || std::find(messages.begin(), messages.end(), m.message) != messages.end())
                got.push_back(m);
        return got;
    }
    // Events are expected on the client object; child is the item's index plus one, or
    // CHILDID_SELF for the control itself.
    static ExpectedMessage Client(DWORD event, LONG child) { return ExpectedWinEvent(event, OBJID_CLIENT, child); }
    static ExpectedMessage Msg(UINT m, unsigned flags, HWND hwnd, std::optional<WPARAM> wp = std::nullopt) {
        return ExpectedMessage{m, flags, wp, std::nullopt, hwnd};
    }
};

// Tab control ---------------------------------------------------------------------------

class TabEventsTest : public AccessibilityEventsTest {
protected:
    HWND Tabs(DWORD style, int count) {
        // The control has ID 3. Each tab is inserted at index i, the current end, so all count
        // tabs, each named Tab, are appended in order.
        HWND tabs = Create(WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 300, 100}, 3);
        for (int i = 0; i < count; ++i) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            char text[] = "Tab";
            item.pszText = text;
            SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        return tabs;
    }
    // One action on the tabs: the message and its wParam, the value it must return, the selection
    // and focus it must leave, and the events it must fire.
    struct Step {
        const char* name;
        UINT message;
        int wParam;
        LRESULT result;
        int selected;
        int focus;
        std::vector<ExpectedMessage> events;
    };
    void Run(HWND tabs, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            // A new spy for each step, so each step's events are compared alone.
            MessageSpy spy;
            spy.Watch(tabs);
            spy.RecordWinEvents();
            EXPECT_EQ(SendMessageA(tabs, step.message, static_cast<WPARAM>(step.wParam), 0), step.result) << step.name;
            EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), step.selected) << step.name;
            EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), step.focus) << step.name;
            EXPECT_EQ(CompareMessages(Events(spy), step.events), "") << step.name;
        }
    }
};

// With fixed-width tabs, focus and selection move together and the event names the selection.
// Index 4 is child 5, and -10 clears both to -1, announced as child 0. Selecting 1 then returns
// the previous selection, -1.
TEST_F(TabEventsTest, TabsNameTheSelectionThatMovesWithTheFocus) {
    Run(Tabs(TCS_FIXEDWIDTH, 5),
        {
            {"focus on the last tab", TCM_SETCURFOCUS, 4, 0, 4, 4, {Client(EVENT_OBJECT_SELECTION, 5)}},
            {"a negative focus", TCM_SETCURFOCUS, -10, 0, -1, -1, {Client(EVENT_OBJECT_SELECTION, 0)}},
            {"selecting the second", TCM_SETCURSEL, 1, -1, 1, 1, {Client(EVENT_OBJECT_SELECTION, 2)}},
        });
}

// With button tabs the focus moves alone and is announced as a focus event. The selection stays 0
// until TCM_SETCURSEL, and focus indexes below 0 or past the five buttons change nothing.
TEST_F(TabEventsTest, ButtonsNameTheFocusAloneAndTheSelectionWhenItMoves) {
    Run(Tabs(TCS_BUTTONS, 5),
        {
            {"focus on the last button", TCM_SETCURFOCUS, 4, 0, 0, 4, {Client(EVENT_OBJECT_FOCUS, 5)}},
            {"a negative focus is ignored", TCM_SETCURFOCUS, -10, 0, 0, 4, {}},
            {"selecting the second", TCM_SETCURSEL, 1, 0, 1, 4, {Client(EVENT_OBJECT_SELECTION, 2)}},
            {"focus past the end is ignored", TCM_SETCURFOCUS, 6, 0, 1, 4, {}},
        });
}

// TCM_SETCURSEL returns the previous selection: 0, then 4, then -1 after the negative index
// cleared it. Index 6 of five tabs returns -1 and fires nothing.
TEST_F(TabEventsTest, SelectingNamesTheNewTabAndAnIndexPastTheEndChangesNothing) {
    Run(Tabs(TCS_FIXEDWIDTH, 5),
        {
            {"the last tab", TCM_SETCURSEL, 4, 0, 4, 4, {Client(EVENT_OBJECT_SELECTION, 5)}},
            {"a negative index", TCM_SETCURSEL, -10, 4, -1, -1, {Client(EVENT_OBJECT_SELECTION, 0)}},
            {"the second", TCM_SETCURSEL, 1, -1, 1, 1, {Client(EVENT_OBJECT_SELECTION, 2)}},
            {"past the end", TCM_SETCURSEL, 6, -1, 1, 1, {}},
        });
}

TEST_F(TabEventsTest, InsertedAndDeletedTabsAreAnnouncedCreatedAndDestroyed) {
    HWND tabs = Tabs(TCS_FIXEDWIDTH, 0);
    MessageSpy spy;
    spy.Watch(tabs);
    spy.RecordWinEvents();
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    char text[] = "Tab";
    item.pszText = text;
    EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item)), 0) << "past the end appends";
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    // With one tab, index 2 also appends; the new tab lands at index 1 and is announced as child
    // 2.
    EXPECT_EQ(SendMessageA(tabs, TCM_INSERTITEMA, 2, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    // Deleting index 1 destroys child 2; the focus stays on the first tab throughout.
    EXPECT_EQ(SendMessageA(tabs, TCM_DELETEITEM, 1, 0), TRUE);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0);
    const std::vector<ExpectedMessage> expected = {Client(EVENT_OBJECT_CREATE, 1), Client(EVENT_OBJECT_CREATE, 2),
                                                   Client(EVENT_OBJECT_DESTROY, 2)};
    EXPECT_EQ(CompareMessages(Events(spy), expected), "");
}

// Up-down, edit, progress, trackbar ----------------------------------------------------

TEST_F(AccessibilityEventsTest, EverySetPositionOfAnUpDownIsAValueChangeEvenWhenHeld) {
    HWND upDown = Create(UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 40}, 4);
    // The range is 0 to 1000, starting at 500, and the cases go below and above it.
    SendMessageA(upDown, UDM_SETRANGE32, 0, 1000);
    SendMessageA(upDown, UDM_SETPOS32, 0, 500);
    struct Case {
        LPARAM pos;
        LRESULT previous;
        LRESULT now;
    };
    // Each case sets a position and expects the old one back: 0 from 500, -1 clamped to 0, 1000,
    // then 1001 clamped to 1000. The clamped and unchanged sets still fire a value change.
    const Case cases[] = {{0, 500, 0}, {-1, 0, 0}, {1000, 0, 1000}, {1001, 1000, 1000}};
    for (const Case& c : cases) {
        MessageSpy spy;
        spy.Watch(upDown);
        spy.RecordWinEvents();
        EXPECT_EQ(SendMessageA(upDown, UDM_SETPOS32, 0, c.pos), c.previous) << "to " << c.pos;
        EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), c.now) << "to " << c.pos;
        const std::vector<ExpectedMessage> expected = {Msg(UDM_SETPOS32, kSpySent, upDown),
                                                       Client(EVENT_OBJECT_VALUECHANGE, CHILDID_SELF)};
        EXPECT_EQ(CompareMessages(Only(spy, {UDM_SETPOS32}), expected), "") << "to " << c.pos;
    }
}

TEST_F(AccessibilityEventsTest, AComposedCharacterTypedIntoAnEditIsAValueChangeAfterItsChar) {
    // A top-level edit gets the focus before the spy starts, so focus traffic is not recorded.
    HWND edit = CreateWindowExA(0, WC_EDITA, "", WS_POPUP | WS_VISIBLE, 10, 10, 100, 20, nullptr, nullptr, nullptr,
                                nullptr);
    SetFocus(edit);
    Pump();
    MessageSpy spy;
    spy.Watch(edit);
    spy.RecordWinEvents();
    // The sent WM_IME_CHAR leads to a posted WM_CHAR with the same character, and the value change
    // comes after the pump delivers that WM_CHAR.
    SendMessageA(edit, WM_IME_CHAR, '0', 1);
    Pump();
    const std::vector<ExpectedMessage> expected = {Msg(WM_IME_CHAR, kSpySent, edit, '0'),
                                                   Msg(WM_CHAR, kSpyPosted, edit, '0'),
                                                   Client(EVENT_OBJECT_VALUECHANGE, CHILDID_SELF)};
    EXPECT_EQ(CompareMessages(Only(spy, {WM_IME_CHAR, WM_CHAR}), expected), "");
    EXPECT_EQ(Text(edit), "0");
    DestroyWindow(edit);
}

TEST_F(AccessibilityEventsTest, ProgressAndTrackbarAnnounceAPositionThatChanged) {
    HWND progress = Create(PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 20}, 5);
    HWND trackbar = Create(TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE, RECT{0, 30, 200, 60}, 6);
    MessageSpy spy;
    spy.Watch(progress);
    spy.Watch(trackbar);
    spy.RecordWinEvents();
    SendMessageA(progress, PBM_SETPOS, 40, 0);
    SendMessageA(progress, PBM_SETPOS, 40, 0);  // unchanged: nothing to announce
    SendMessageA(trackbar, TBM_SETPOS, TRUE, 7);
    // The trackbar's second set to 7 with redraw TRUE is likewise unchanged and silent.
    SendMessageA(trackbar, TBM_SETPOS, TRUE, 7);
    // Each control fires exactly one value change, because a second set to the same position fires
    // nothing.
    const std::vector<ExpectedMessage> expected = {
        ExpectedWinEvent(EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT, CHILDID_SELF, progress),
        ExpectedWinEvent(EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT, CHILDID_SELF, trackbar)};
    EXPECT_EQ(CompareMessages(Events(spy), expected), "");
}

// List box and list view -----------------------------------------------------------------

TEST_F(AccessibilityEventsTest, ListsNameTheFocusedAndSelectedItemByIndexPlusOne) {
    // The list box has three items, so index 2 is the last and is announced as child 3.
    HWND list = Create(WC_LISTBOXA, "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, RECT{0, 0, 100, 100}, 7);
    for (const char* text : {"a", "b", "c"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Report view with one column and single selection; three rows are inserted at 0, 1 and 2.
    HWND view = Create(WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, RECT{0, 110, 200, 300}, 8);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 3; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        char text[] = "row";
        item.pszText = text;
        SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }

    // The focus is given before each spy starts, so the recorded events come from the selection
    // alone.
    SetFocus(list);
    Pump();
    {
        MessageSpy spy;
        spy.Watch(list);
        spy.RecordWinEvents();
        SendMessageA(list, LB_SETCURSEL, 2, 0);
        // Selecting index 2 of the focused list box fires a focus event and then a selection
        // event, both for child 3.
        EXPECT_EQ(CompareMessages(Events(spy), {Client(EVENT_OBJECT_FOCUS, 3), Client(EVENT_OBJECT_SELECTION, 3)}),
                  "");
    }

    SetFocus(view);
    Pump();
    MessageSpy viewSpy;
    viewSpy.Watch(view);
    viewSpy.RecordWinEvents();
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    // wParam 1 picks the second row; the focus event comes first, then the selection, both as
    // child 2.
    SendMessageA(view, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(CompareMessages(Events(viewSpy), {Client(EVENT_OBJECT_FOCUS, 2), Client(EVENT_OBJECT_SELECTION, 2)}), "");
}

TEST_F(AccessibilityEventsTest, AListViewAnnouncesItemsMadeRenamedAndDeleted) {
    HWND view = Create(WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 200, 200}, 8);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 100;
    SendMessageA(view, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    auto insert = [&](int at) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = at;
        char text[] = "row";
        item.pszText = text;
        return SendMessageA(view, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    };
    // Subitem 0 is the row's own text, so changing it is announced as a name change of that row.
    auto setText = [&](int at, const char* text, int sub) {
        LVITEMA item{};
        item.iSubItem = sub;
        item.pszText = const_cast<LPSTR>(text);
        return SendMessageA(view, LVM_SETITEMTEXTA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
    };
    // One row exists before the steps, so the first insert at 0 makes two rows.
    insert(0);
    struct Step {
        const char* what;
        std::function<void()> action;
        std::vector<ExpectedMessage> events;
    };
    // Inserting at 0 creates child 1. The append at index 2 makes a third row, child 3. Renaming
    // index 1 is child 2, deleting index 2 is child 3, and index 5 is past the end and silent.
    const Step steps[] = {
        {"insert before the first", [&] { insert(0); }, {Client(EVENT_OBJECT_CREATE, 1)}},
        {"append", [&] { insert(2); }, {Client(EVENT_OBJECT_CREATE, 3)}},
        {"rename the second", [&] { setText(1, "new", 0); }, {Client(EVENT_OBJECT_NAMECHANGE, 2)}},
        {"delete the third", [&] { SendMessageA(view, LVM_DELETEITEM, 2, 0); }, {Client(EVENT_OBJECT_DESTROY, 3)}},
        {"delete past the end", [&] { SendMessageA(view, LVM_DELETEITEM, 5, 0); }, {}},
    };
    for (const Step& step : steps) {
        MessageSpy spy;
        spy.Watch(view);
        spy.RecordWinEvents();
        step.action();
        EXPECT_EQ(CompareMessages(Events(spy), step.events), "") << step.what;
    }
}

// Button -------------------------------------------------------------------------------

class ButtonEventsTest : public AccessibilityEventsTest {
protected:
    HWND Small(DWORD kind) {
        // BS_NOTIFY makes the button send BN_SETFOCUS to its parent as WM_COMMAND. The pump
        // settles creation traffic before any spy starts.
        HWND b = Create(WC_BUTTONA, "test", kind | BS_NOTIFY | WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 14}, kId);
        Pump();
        return b;
    }
    // WM_COMMAND carries the control ID in the low word and the notification code in the high
    // word.
    ExpectedMessage Command(WORD code) const { return Msg(WM_COMMAND, kSpySent, m_parent, MAKEWPARAM(kId, code)); }
    static constexpr int kId = 0x0E;
};

TEST_F(ButtonEventsTest, TakingTheFocusIsAnnouncedBeforeWmSetFocus) {
    for (DWORD kind : {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_USERBUTTON, BS_SPLITBUTTON, BS_COMMANDLINK}) {
        HWND button = Small(kind);
        // The focus is cleared first so that SetFocus(button) is a real change.
        SetFocus(nullptr);
        Pump();
        MessageSpy spy;
        spy.Watch(button);
        // The parent is watched for the WM_COMMAND notification.
        spy.Watch(m_parent);
        spy.RecordWinEvents();
        SetFocus(button);
        SendMessageA(button, kMarker, 0, 0);
        Pump();
        const std::vector<ExpectedMessage> expected = {
            Client(EVENT_OBJECT_FOCUS, CHILDID_SELF), Msg(WM_SETFOCUS, kSpySent, button), Command(BN_SETFOCUS),
            Msg(kMarker, kSpySent, button), Msg(WM_PAINT, kSpyPosted, button)};
        std::vector<SpyMessage> got = Only(spy, {WM_SETFOCUS, WM_COMMAND, kMarker, WM_PAINT});
        // Only the leading messages, up to the posted paint, are compared; anything recorded after
        // them is cut off.
        if (got.size() > expected.size())
            got.resize(expected.size());
        EXPECT_EQ(CompareMessages(got, expected), "") << "kind " << kind;
        DestroyWindow(button);
    }
}

TEST_F(ButtonEventsTest, CheckingARadioButtonIsAStateChangeAfterItsStyleChange) {
    for (DWORD kind : {BS_RADIOBUTTON, BS_AUTORADIOBUTTON}) {
        HWND button = Small(kind);
        MessageSpy spy;
        spy.Watch(button);
        spy.RecordWinEvents();
        // On a radio button, checking goes through a style change before the state change event.
        SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
        SendMessageA(button, kMarker, 0, 0);
        Pump();
        const std::vector<ExpectedMessage> expected = {
            Msg(BM_SETCHECK, kSpySent, button), Msg(WM_STYLECHANGING, kSpySent, button),
            Msg(WM_STYLECHANGED, kSpySent, button), Client(EVENT_OBJECT_STATECHANGE, CHILDID_SELF),
            Msg(kMarker, kSpySent, button), Msg(WM_PAINT, kSpyPosted, button)};
        EXPECT_EQ(CompareMessages(Only(spy, {BM_SETCHECK, WM_STYLECHANGING, WM_STYLECHANGED, kMarker, WM_PAINT}),
                                  expected),
                  "")
            << "kind " << kind;
        EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED) << "kind " << kind;
        // The style change gave the checked radio button WS_TABSTOP.
        EXPECT_TRUE(GetWindowLongA(button, GWL_STYLE) & WS_TABSTOP) << "kind " << kind;
        DestroyWindow(button);
    }
}

TEST_F(ButtonEventsTest, PressingTheMouseOnAButtonAnnouncesItsFocusThenItsPushedState) {
    // A radio button of a parent that holds the focus.
    HWND radio = Small(BS_RADIOBUTTON);
    // The parent holds the focus, so the click has to move it: the parent loses it before the
    // button's focus event.
    SetFocus(m_parent);
    Pump();
    MessageSpy spy;
    spy.Watch(radio);
    spy.Watch(m_parent);
    spy.RecordWinEvents();
    // (7, 7) lies inside the 50 by 14 button.
    SendMessageA(radio, WM_LBUTTONDOWN, 0, MAKELPARAM(7, 7));
    Pump();
    const std::vector<ExpectedMessage> expected = {Msg(WM_LBUTTONDOWN, kSpySent, radio),
                                                   Msg(WM_KILLFOCUS, kSpySent, m_parent),
                                                   Client(EVENT_OBJECT_FOCUS, CHILDID_SELF),
                                                   Msg(WM_SETFOCUS, kSpySent, radio),
                                                   Command(BN_SETFOCUS),
                                                   Msg(BM_SETSTATE, kSpySent, radio, TRUE),
                                                   Client(EVENT_OBJECT_STATECHANGE, CHILDID_SELF),
                                                   Msg(WM_PAINT, kSpyPosted, radio)};
    EXPECT_EQ(CompareMessages(Only(spy, {WM_LBUTTONDOWN, WM_KILLFOCUS, WM_SETFOCUS, WM_COMMAND, BM_SETSTATE, WM_PAINT}),
                              expected),
              "");
    // The button is released and the capture dropped so the press does not carry into later tests.
    SendMessageA(radio, WM_LBUTTONUP, 0, MAKELPARAM(7, 7));
    ReleaseCapture();
}

TEST_F(ButtonEventsTest, ATopLevelPushButtonPressedAnnouncesItsFocusThenItsPushedState) {
    // A top-level button has no parent, so no WM_COMMAND is expected.
    HWND button = CreateWindowExA(0, WC_BUTTONA, "test", WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 50, 14,
                                  nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(button);
    SetFocus(nullptr);
    Pump();
    MessageSpy spy;
    spy.Watch(button);
    spy.RecordWinEvents();
    SendMessageA(button, WM_LBUTTONDOWN, 0, 0);
    const std::vector<ExpectedMessage> expected = {Msg(WM_LBUTTONDOWN, kSpySent, button),
                                                   Client(EVENT_OBJECT_FOCUS, CHILDID_SELF),
                                                   Msg(WM_SETFOCUS, kSpySent, button),
                                                   Msg(BM_SETSTATE, kSpySent, button, TRUE),
                                                   Client(EVENT_OBJECT_STATECHANGE, CHILDID_SELF)};
    EXPECT_EQ(CompareMessages(Only(spy, {WM_LBUTTONDOWN, WM_SETFOCUS, BM_SETSTATE}), expected), "");
    EXPECT_EQ(GetCapture(), button) << "the button holds the capture";
    ReleaseCapture();
    DestroyWindow(button);
}

}  // namespace
}  // namespace corvale::controls::testing
