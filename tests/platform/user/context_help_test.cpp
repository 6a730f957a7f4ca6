/*
 * Checks how F1 becomes WM_HELP. The frame's procedure, HelpOwnerProc, copies each HELPINFO it
 * receives into g_help. The fixture empties g_help before every test, and each table case empties
 * it again. Tests set context help ids on windows or on a menu, give focus, press keys and pump.
 * They then read what g_help holds: the window that received the help, the context type, the
 * control id, the item handle, the context id and the mouse position.
 */
#include "platform/user/help.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/input_injection.h"
#include "platform/user/menu.h"
#include "platform/user/window_props.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user {
namespace {

using testing::WindowTest;

// One WM_HELP delivery: the window whose procedure got it and a copy of the HELPINFO, taken by
// value so the record does not depend on the memory lParam pointed at once the procedure returns.
struct HelpSeen {
    HWND receiver;
    HELPINFO info;
};
std::vector<HelpSeen> g_help;

// Records WM_HELP and keeps it from travelling further.
LRESULT CALLBACK HelpOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HELP) {
        g_help.push_back({hwnd, *reinterpret_cast<HELPINFO*>(lParam)});
        return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class ContextHelpTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_help.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = HelpOwnerProc;
        wc.lpszClassName = "HelpOwner";
        // The class has only a procedure and a name. CreateTopLevel below is given this class
        // name, so the frame's WM_HELP lands in HelpOwnerProc.
        RegisterClassA(&wc);
        m_frame = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400}, "HelpOwner");
        Pump();
    }
    HWND m_frame = nullptr;
};

// A help id belongs to the window it was set on: the frame still reads 0 after the child's id is
// set, and a null window cannot be given one and reads as 0.
TEST_F(ContextHelpTest, HelpIdIsKeptPerWindow) {
    HWND child = CreateChild(m_frame, RECT{0, 0, 20, 20});
    EXPECT_EQ(GetWindowContextHelpId(child), 0u);
    EXPECT_TRUE(SetWindowContextHelpId(child, 4711));
    EXPECT_EQ(GetWindowContextHelpId(child), 4711u);
    EXPECT_EQ(GetWindowContextHelpId(m_frame), 0u);
    EXPECT_FALSE(SetWindowContextHelpId(nullptr, 1));
    EXPECT_EQ(GetWindowContextHelpId(nullptr), 0u);
}

TEST_F(ContextHelpTest, F1OnAChildTravelsToTheParentAsWindowHelp) {
    // Each case sets both ids and expects the child's id when it is nonzero, otherwise the
    // frame's; for instance {0, 33} gives 33 and {0, 0} gives 0.
    struct Case {
        DWORD frameId, childId, expected;
    } cases[] = {
        {0, 0, 0},
        {0, 33, 33},
        {12, 0, 12},  // a child without its own context answers with its parent's
        {12, 33, 33},
    };
    for (const Case& c : cases) {
        g_help.clear();
        // A fresh child per case, with control id 1234, so no case's focus or help id carries into
        // the next; it is destroyed at the end of each pass.
        HWND child = CreateChild(m_frame, RECT{0, 0, 20, 20}, WS_CHILD | WS_VISIBLE, 1234);
        SetWindowContextHelpId(m_frame, c.frameId);
        SetWindowContextHelpId(child, c.childId);
        SetFocus(child);
        PressKey(VK_F1);
        Pump();
        ASSERT_EQ(g_help.size(), 1u) << c.childId;
        const HELPINFO& info = g_help[0].info;
        // The child's F1 arrives at the frame, yet iCtrlId and hItemHandle still name the child.
        EXPECT_EQ(g_help[0].receiver, m_frame);
        EXPECT_EQ(info.cbSize, kHelpInfoSize);
        EXPECT_EQ(info.iContextType, HELPINFO_WINDOW);
        EXPECT_EQ(info.iCtrlId, 1234);
        EXPECT_EQ(info.hItemHandle, static_cast<HANDLE>(child));
        EXPECT_EQ(info.dwContextId, c.expected);
        DestroyWindow(child);
    }
}

TEST_F(ContextHelpTest, F1OnTheFrameItselfNamesTheFrame) {
    SetFocus(m_frame);
    // The cursor is moved first so MousePos can be checked against a known point; the frame,
    // having no control id, reports 0.
    InjectMouseMove(POINT{150, 160});
    PressKey(VK_F1);
    Pump();
    ASSERT_EQ(g_help.size(), 1u);
    EXPECT_EQ(g_help[0].info.hItemHandle, static_cast<HANDLE>(m_frame));
    EXPECT_EQ(g_help[0].info.iCtrlId, 0);
    EXPECT_EQ(g_help[0].info.MousePos.x, 150);
    EXPECT_EQ(g_help[0].info.MousePos.y, 160);
}

TEST_F(ContextHelpTest, ControlF1IsLeftToTheApplication) {
    SetFocus(m_frame);
    // Control is held down around F1, and no WM_HELP may arrive.
    InjectKey(VK_CONTROL, true);
    PressKey(VK_F1);
    InjectKey(VK_CONTROL, false);
    Pump();
    EXPECT_TRUE(g_help.empty());
}

// Only F1 asks for help: neither F2 nor the VK_HELP key produces WM_HELP.
TEST_F(ContextHelpTest, OtherKeysAskForNoHelp) {
    SetFocus(m_frame);
    PressKey(VK_F2);
    PressKey(VK_HELP);
    Pump();
    EXPECT_TRUE(g_help.empty());
}

TEST_F(ContextHelpTest, F1InAnOpenMenuAsksAboutTheHighlightedItem) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 301, "&First");
    AppendMenu(popup, MF_STRING, 302, "&Second");
    SetMenuContextHelpId(popup, 77);
    // The keys are pressed before TrackPopupMenu, whose modal loop then takes them in order. Two
    // Downs reach the second item (302), F1 asks for help on it, and Escape closes the menu so the
    // call returns.
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    PressKey(VK_F1);
    PressKey(VK_ESCAPE);
    TrackPopupMenu(popup, TPM_RETURNCMD, 200, 200, 0, m_frame, nullptr);
    ASSERT_EQ(g_help.size(), 1u);
    const HELPINFO& info = g_help[0].info;
    EXPECT_EQ(g_help[0].receiver, m_frame);
    EXPECT_EQ(info.iContextType, HELPINFO_MENUITEM);
    EXPECT_EQ(info.iCtrlId, 302);
    // For a menu item, hItemHandle is the menu, iCtrlId is the item's command id, and dwContextId
    // is the id set on the whole menu.
    EXPECT_EQ(info.hItemHandle, static_cast<HANDLE>(popup));
    EXPECT_EQ(info.dwContextId, 77u);
    DestroyMenu(popup);
}

}  // namespace
}  // namespace corvale::user
