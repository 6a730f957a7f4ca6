// Message maps of plain command targets: lookup through the base chain, ranges, the
// "_EX" handlers that decline, handler queries, notifications and update handlers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/api.h"

namespace {

// Ids for the maps below: kFirst is mapped in both classes, kFirst + 1 only in the base, 40010 to
// 40019 inclusive by the derived range entry, and kDeclined by a handler that returns FALSE.
constexpr UINT kFirst = 40000;
constexpr UINT kRangeFirst = 40010;
constexpr UINT kRangeLast = 40019;
constexpr UINT kDeclined = 40030;
// A negative notification code stored as UINT; OnNeedText casts it back to int, so the recorded
// string reads "-530".
constexpr UINT kNotifyCode = static_cast<UINT>(-530);

// Each handler appends a "class:what" string to calls, so a test can check which handlers ran and
// in what order.
class CBaseTarget : public CCmdTarget {
public:
    std::vector<std::string> calls;
    afx_msg void OnFirst() { calls.push_back("base:first"); }
    afx_msg void OnBaseOnly() { calls.push_back("base:only"); }
    DECLARE_MESSAGE_MAP()
};

// kFirst is mapped here too; the derived map's own kFirst entry is what hides it.
BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
    ON_COMMAND(kFirst, &CBaseTarget::OnFirst)
    ON_COMMAND(kFirst + 1, &CBaseTarget::OnBaseOnly)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    // Replaces the base OnFirst for kFirst: test 416 shows only this one runs, because the derived
    // map is searched before the base map.
    afx_msg void OnFirstDerived() { calls.push_back("derived:first"); }
    // Gets the actual command id, so one handler can tell the ten commands of its range apart.
    afx_msg void OnRange(UINT id) { calls.push_back("range:" + std::to_string(id)); }
    // Returning FALSE from an ON_COMMAND_EX handler leaves the command unhandled: OnCmdMsg then
    // returns FALSE even though the handler ran.
    afx_msg BOOL OnDeclined(UINT) {
        calls.push_back("declined");
        return FALSE;
    }
    // Records the item's id and enables it; it runs only through CCmdUI::DoUpdate, never for the
    // command itself.
    afx_msg void OnUpdateFirst(CCmdUI* pCmdUI) {
        calls.push_back("update:" + std::to_string(pCmdUI->m_nID));
        pCmdUI->Enable(TRUE);
    }
    // The value written to *pResult reaches the caller's LRESULT through the AFX_NOTIFY passed to
    // OnCmdMsg.
    afx_msg void OnNeedText(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
        calls.push_back("notify:" + std::to_string(id) + ":" + std::to_string(static_cast<int>(pNMHDR->code)));
        *pResult = 42;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
    ON_COMMAND(kFirst, &CDerivedTarget::OnFirstDerived)
    ON_COMMAND_RANGE(kRangeFirst, kRangeLast, &CDerivedTarget::OnRange)
    ON_COMMAND_EX(kDeclined, &CDerivedTarget::OnDeclined)
    ON_UPDATE_COMMAND_UI(kFirst, &CDerivedTarget::OnUpdateFirst)
    ON_NOTIFY_RANGE(kNotifyCode, 0, 0xFFFF, &CDerivedTarget::OnNeedText)
END_MESSAGE_MAP()

// A command item that remembers what its handlers did.
class CRecordingCmdUI : public CCmdUI {
public:
    // -1 means Enable was never called, which lets the tests tell an item left alone from one that
    // was disabled.
    int enabled = -1;
    void Enable(BOOL bOn) override {
        enabled = bOn;
        m_bEnableChanged = TRUE;
    }
};

TEST(CmdTargetTest, DerivedEntryHidesTheBaseEntryForTheSameCommand) {
    CDerivedTarget target;
    EXPECT_TRUE(target.OnCmdMsg(kFirst, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(kFirst + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"derived:first", "base:only"}));
}

// One id below, both ends, a middle id and one id above the range, so both limits are shown to be
// inclusive.
TEST(CmdTargetTest, RangeHandlerGetsTheCommandIdAndEndsAtItsLimits) {
    struct Case {
        UINT id;
        bool handled;
    } cases[] = {{kRangeFirst - 1, false}, {kRangeFirst, true}, {kRangeFirst + 5, true}, {kRangeLast, true},
                 {kRangeLast + 1, false}};
    for (const Case& c : cases) {
        // A fresh target for each case keeps calls holding only this case's record.
        CDerivedTarget target;
        EXPECT_EQ(target.OnCmdMsg(c.id, CN_COMMAND, nullptr, nullptr) != FALSE, c.handled) << "command " << c.id;
        if (c.handled) {
            EXPECT_EQ(target.calls, (std::vector<std::string>{"range:" + std::to_string(c.id)}));
        }
    }
}

TEST(CmdTargetTest, ExtendedHandlerThatDeclinesLeavesTheCommandUnhandled) {
    CDerivedTarget target;
    EXPECT_FALSE(target.OnCmdMsg(kDeclined, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"declined"}));
}

// A non-null AFX_CMDHANDLERINFO turns OnCmdMsg into a query: it fills in the target and handler
// and returns TRUE without calling anything, or FALSE for an unmapped id.
TEST(CmdTargetTest, HandlerQueryFindsTheHandlerWithoutCallingIt) {
    CDerivedTarget target;
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    EXPECT_TRUE(target.OnCmdMsg(kFirst + 1, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_NE(info.pfn, nullptr);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_FALSE(target.OnCmdMsg(kFirst + 99, CN_COMMAND, nullptr, &info));
}

TEST(CmdTargetTest, UpdateHandlerIsNotTakenForTheCommandItself) {
    CDerivedTarget target;
    CRecordingCmdUI ui;
    ui.m_nID = kFirst;
    EXPECT_TRUE(ui.DoUpdate(&target, TRUE));
    EXPECT_EQ(ui.enabled, TRUE);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"update:40000"}));
}

TEST(CmdTargetTest, CommandsWithoutHandlerAreDisabledOnlyWhenAsked) {
    struct Case {
        UINT id;
        BOOL disableIfNoHandler;
        int expectedEnabled;
    } cases[] = {
        {kFirst + 1, TRUE, TRUE},      // has a command handler
        {kFirst + 50, TRUE, FALSE},    // nobody handles it
        {kFirst + 50, FALSE, -1},      // nobody, but disabling was not asked for
        {0xF060, TRUE, -1},            // a system command keeps its state
    };
    // expectedEnabled is -1 where Enable must not be called at all.
    for (const Case& c : cases) {
        CDerivedTarget target;
        CRecordingCmdUI ui;
        ui.m_nID = c.id;
        ui.DoUpdate(&target, c.disableIfNoHandler);
        EXPECT_EQ(ui.enabled, c.expectedEnabled) << "command " << c.id;
        // Even kFirst + 1, which has a command handler, must not have it run during an update.
        EXPECT_TRUE(target.calls.empty()) << "a handler ran while updating " << c.id;
    }
}

TEST(CmdTargetTest, NotificationFromAnyIdReachesTheRangeHandlerWithItsResult) {
    CDerivedTarget target;
    NMHDR header{nullptr, 7, kNotifyCode};
    LRESULT result = 0;
    AFX_NOTIFY notify{&result, &header};
    // MAKELONG puts the notification code in the low word and WM_NOTIFY in the high word of nCode;
    // id 7 lies inside the entry's 0 to 0xFFFF range.
    EXPECT_TRUE(target.OnCmdMsg(7, MAKELONG(kNotifyCode, WM_NOTIFY), &notify, nullptr));
    EXPECT_EQ(result, 42);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"notify:7:-530"}));
    // Another code from the same control is not this handler's.
    header.code = static_cast<UINT>(-531);
    EXPECT_FALSE(target.OnCmdMsg(7, MAKELONG(header.code, WM_NOTIFY), &notify, nullptr));
}

// A question several entries may answer: the derived class tries first, in map order,
// and the base class's range entry answers what they decline.
constexpr UINT kQuestionCode = static_cast<UINT>(-1520);

// Its range entry takes the question from any id and always answers, writing 1.
class CAnsweringBase : public CCmdTarget {
public:
    std::vector<std::string> calls;
    afx_msg BOOL OnAnyId(UINT, NMHDR*, LRESULT* pResult) {
        calls.push_back("base");
        *pResult = 1;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAnsweringBase, CCmdTarget)
    ON_NOTIFY_EX_RANGE(kQuestionCode, 0, 0xFFFF, &CAnsweringBase::OnAnyId)
END_MESSAGE_MAP()

class CAnsweringDerived : public CAnsweringBase {
public:
    // Set in each case to choose whether each derived handler takes the notification or declines
    // it.
    BOOL firstTakes = FALSE;
    BOOL secondTakes = FALSE;
    afx_msg BOOL OnFirst(UINT, NMHDR*, LRESULT* pResult) {
        calls.push_back("first");
        *pResult = 2;
        return firstTakes;
    }
    afx_msg BOOL OnSecond(UINT, NMHDR*, LRESULT* pResult) {
        calls.push_back("second");
        *pResult = 3;
        return secondTakes;
    }
    DECLARE_MESSAGE_MAP()
};

// Two entries for the same code and id: they are tried in map order, and the second runs only if
// the first declines.
BEGIN_MESSAGE_MAP(CAnsweringDerived, CAnsweringBase)
    ON_NOTIFY_EX(kQuestionCode, 0, &CAnsweringDerived::OnFirst)
    ON_NOTIFY_EX(kQuestionCode, 0, &CAnsweringDerived::OnSecond)
END_MESSAGE_MAP()

TEST(CmdTargetTest, DeclinedNotificationGoesOnToTheNextEntryAndTheBaseClass) {
    // Each handler that runs overwrites *pResult, so the result is the last one written: 2 when
    // first takes, 3 when second takes, 1 when both decline and the base answers.
    struct Case {
        BOOL firstTakes;
        BOOL secondTakes;
        std::vector<std::string> calls;
        LRESULT result;
    } cases[] = {
        {TRUE, TRUE, {"first"}, 2},
        {FALSE, TRUE, {"first", "second"}, 3},
        {FALSE, FALSE, {"first", "second", "base"}, 1},
    };
    for (const Case& c : cases) {
        CAnsweringDerived target;
        target.firstTakes = c.firstTakes;
        target.secondTakes = c.secondTakes;
        NMHDR header{nullptr, 0, kQuestionCode};
        LRESULT result = 0;
        AFX_NOTIFY notify{&result, &header};
        // TRUE in every case, because the base entry always answers what the derived entries
        // decline.
        EXPECT_TRUE(target.OnCmdMsg(0, MAKELONG(kQuestionCode, WM_NOTIFY), &notify, nullptr));
        EXPECT_EQ(target.calls, c.calls);
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
