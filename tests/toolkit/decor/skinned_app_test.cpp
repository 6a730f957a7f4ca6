/*
 * Tests COXSkinnedApp, the application object that holds the named schemes and switches among
 * them. Each test builds its own app, so schemes are created and deleted inside that test. The
 * fixture pins the system colours, calls FakeTheme::Remove and registers CStandInMiniFrame as the
 * class a scheme switch treats as a floating frame; TearDown undoes the registration. The tests
 * cover the starting scheme set and current scheme, which windows a switch resizes, recomputes and
 * repaints and in what order, who deletes replaced part skins and schemes, and how a skinned tab
 * control paints under a plain CWinApp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/user/message_spy.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/skinned_app.h"
#include "toolkit/decor/skinned_controls.h"

namespace {

using namespace skin_test;
using corvale::user::MessageSpy;

// The docking library's floating frames, as the scheme switch finds them.
class CStandInMiniFrame : public CWnd {
    // DECLARE_DYNAMIC and IMPLEMENT_DYNAMIC give it a RUNTIME_CLASS, which the fixture hands to
    // SetMiniFrameClass; the switch tells floating frames from other owned popups by that class.
    DECLARE_DYNAMIC(CStandInMiniFrame)
};
IMPLEMENT_DYNAMIC(CStandInMiniFrame, CWnd)

int g_deletedTabSkins = 0;
// A Classic tab skin whose destructor bumps g_deletedTabSkins, so the ownership test sees exactly
// when a part skin is deleted.
class CCountedTabSkin : public COXTabSkinClassic {
public:
    ~CCountedTabSkin() override { ++g_deletedTabSkins; }
};

// Global, so it can still be read after the app that deleted the schemes is gone, as the last
// check needs.
int g_deletedSchemes = 0;
// Derives from COXSkinClassic, so the app files it under the name "Classic" and AddSkin puts it in
// place of the built-in Classic scheme.
class CCountedScheme : public COXSkinClassic {
public:
    ~CCountedScheme() override { ++g_deletedSchemes; }
};

class SkinnedAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
        // Without this, CStandInMiniFrame windows would not count as floating frames during a
        // switch; it stays set until TearDown.
        COXSkinnedApp::SetMiniFrameClass(RUNTIME_CLASS(CStandInMiniFrame));
    }
    void TearDown() override {
        // Cleared so no later test inherits this file's floating-frame class.
        COXSkinnedApp::SetMiniFrameClass(nullptr);
        corvale::user::ResetSystemParameters();
    }
};

TEST_F(SkinnedAppTest, StartsWithThreeSchemesInOfficeXp) {
    COXSkinnedApp app;
    ASSERT_NE(nullptr, app.GetSkin("Classic"));
    ASSERT_NE(nullptr, app.GetSkin("Office XP"));
    ASSERT_NE(nullptr, app.GetSkin("Office 2003"));
    // The free GetCurrentSkin must return the very pointer the app holds as current.
    EXPECT_EQ(app.GetSkin("Office XP"), app.GetCurrentSkin());
    EXPECT_EQ(app.GetCurrentSkin(), GetCurrentSkin()) << "windows find the application's scheme";
    EXPECT_TRUE(app.IsKindOf(RUNTIME_CLASS(COXSkinnedApp)));

    // SetCurrentSkin has a name overload and a pointer overload; a name not in the set returns
    // FALSE, and until another call succeeds the app has no current scheme.
    EXPECT_FALSE(app.SetCurrentSkin("Office 97"));
    EXPECT_EQ(nullptr, app.GetCurrentSkin()) << "an unknown name leaves no current scheme";
    EXPECT_TRUE(app.SetCurrentSkin(app.GetSkin("Classic")));
    EXPECT_EQ(app.GetSkin("Classic"), app.GetCurrentSkin());
}

TEST_F(SkinnedAppTest, SwitchingRefreshesMainWindowDescendantsAndFloatingFrames) {
    COXSkinnedApp app;
    // child and grandchild check that the switch reaches nested descendants, maximised is a child
    // with WS_MAXIMIZE, and miniFrame and other are popups owned by main that differ only in
    // class.
    CWnd main, child, grandchild, maximised, other;
    CStandInMiniFrame miniFrame;
    // The same window seen as a CWnd&, so that it fits the CWnd* lists below.
    CWnd& mini = miniFrame;
    LPCTSTR cls = AfxRegisterWndClass(0);
    ASSERT_TRUE(main.CreateEx(0, cls, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(child.CreateEx(0, cls, "child", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, main.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(grandchild.CreateEx(0, cls, "grandchild", WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, child.GetSafeHwnd(),
                                    nullptr));
    ASSERT_TRUE(maximised.CreateEx(0, cls, "maximised", WS_CHILD | WS_VISIBLE | WS_MAXIMIZE, 0, 60, 100, 50,
                                   main.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(miniFrame.CreateEx(0, cls, "mini", WS_POPUP | WS_VISIBLE, 400, 10, 80, 80, main.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(other.CreateEx(0, cls, "other", WS_POPUP | WS_VISIBLE, 500, 10, 80, 80, main.GetSafeHwnd(), nullptr));
    // The switch reaches the window tree through m_pMainWnd, so it is set before SetCurrentSkin.
    app.m_pMainWnd = &main;
    // Delivers creation-time messages before the spy starts watching.
    Pump();

    MessageSpy spy;
    for (CWnd* pWnd : {&main, &child, &grandchild, &maximised, &mini, &other})
        spy.Watch(pWnd->GetSafeHwnd());
    ASSERT_TRUE(app.SetCurrentSkin("Office 2003"));
    EXPECT_EQ(app.GetSkin("Office 2003"), app.GetCurrentSkin());

    // Returns the positions in the spy's log at which wnd received message; positions rather than
    // counts let the ordering check compare who received WM_SIZE first.
    auto received = [&](CWnd& wnd, UINT message) {
        std::vector<size_t> at;
        const auto& messages = spy.Messages();
        for (size_t i = 0; i < messages.size(); ++i)
            if (messages[i].hwnd == wnd.GetSafeHwnd() && messages[i].message == message)
                at.push_back(i);
        return at;
    };
    // The first WM_SIZE carries SIZE_RESTORED and the current client size, width in the low word
    // and height in the high word; child's 100 by 50 client gives MAKELPARAM(100, 50).
    for (CWnd* pWnd : {&main, &child, &grandchild, &mini}) {
        const auto sizes = received(*pWnd, WM_SIZE);
        ASSERT_FALSE(sizes.empty()) << "WM_SIZE for a window that is not maximised";
        const corvale::user::SpyMessage& size = spy.Messages()[sizes.front()];
        CRect client;
        pWnd->GetClientRect(&client);
        EXPECT_EQ(static_cast<WPARAM>(SIZE_RESTORED), size.wParam);
        EXPECT_EQ(MAKELPARAM(client.Width(), client.Height()), size.lParam);
    }
    EXPECT_TRUE(received(maximised, WM_SIZE).empty()) << "a maximised window gets no WM_SIZE";
    // A maximised window is still re-framed and repainted; only the resize is skipped.
    for (CWnd* pWnd : {&main, &child, &grandchild, &maximised, &mini}) {
        EXPECT_FALSE(received(*pWnd, WM_NCCALCSIZE).empty()) << "the frame is recomputed";
        EXPECT_FALSE(received(*pWnd, WM_PAINT).empty()) << "and painted at once";
    }
    // other shares owner and style with miniFrame but not its runtime class, so it shows that the
    // class is what selects floating frames.
    EXPECT_TRUE(received(other, WM_SIZE).empty()) << "an owned window of another class is left alone";
    EXPECT_TRUE(received(other, WM_NCCALCSIZE).empty());
    // Floating frames are handled before the main window tree: mini's earliest WM_SIZE comes
    // earlier in the log than main's.
    EXPECT_LT(received(mini, WM_SIZE).front(), received(main, WM_SIZE).front()) << "floating frames first";

    // Cleared before destruction so the app holds no pointer to a destroyed main window.
    app.m_pMainWnd = nullptr;
    // The owned popups go first, then main, which takes its children down with it.
    for (CWnd* pWnd : {&other, &mini, &main})
        pWnd->DestroyWindow();
}

TEST_F(SkinnedAppTest, ReplacedPartSkinsAndSchemesAreDeletedOnce) {
    // Both counters are global, so they are zeroed before the app is created.
    g_deletedTabSkins = 0;
    g_deletedSchemes = 0;
    {
        COXSkinnedApp app;
        COXSkin* pXP = app.GetSkin("Office XP");
        auto* pCounted = new CCountedTabSkin;
        // The second call passes the pointer that is already installed, and that skin must survive
        // it.
        pXP->SetTabSkin(pCounted);
        pXP->SetTabSkin(pCounted);
        EXPECT_EQ(0, g_deletedTabSkins) << "setting the same skin again keeps it";
        // A different skin replaces pCounted, which is deleted, so the count becomes 1.
        pXP->SetTabSkin(new COXTabSkinClassic);
        EXPECT_EQ(1, g_deletedTabSkins);

        auto* pScheme = new CCountedScheme;
        // pScheme takes the name Classic; the built-in Classic scheme it displaces is not a
        // CCountedScheme, so g_deletedSchemes stays 0.
        app.AddSkin(pScheme);
        EXPECT_EQ(pScheme, app.GetSkin("Classic")) << "the new scheme replaces the old one of that name";
        app.AddSkin(pScheme);
        EXPECT_EQ(0, g_deletedSchemes) << "adding the same scheme again keeps it";
        // Making Classic current first checks that AddSkin moves the current pointer to the new
        // scheme instead of leaving it on the deleted one.
        app.SetCurrentSkin("Classic");
        auto* pSecond = new CCountedScheme;
        app.AddSkin(pSecond);
        // The deleted scheme is pScheme; pSecond now holds the name.
        EXPECT_EQ(1, g_deletedSchemes) << "a replaced scheme is deleted";
        EXPECT_EQ(app.GetSkin("Classic"), app.GetCurrentSkin()) << "the current scheme is never left dangling";

        // RemoveSkin hands the scheme back without deleting it, clears the current pointer when it
        // was that scheme, and returns FALSE once the name is gone.
        EXPECT_TRUE(app.RemoveSkin("Classic"));
        EXPECT_FALSE(app.RemoveSkin("Classic"));
        EXPECT_EQ(nullptr, app.GetCurrentSkin());
        EXPECT_EQ(1, g_deletedSchemes) << "a removed scheme belongs to the caller";
        // After RemoveSkin the caller owns pSecond, hence this delete, which brings the count to
        // 2.
        delete pSecond;
    }
    // The app was destroyed at the closing brace; a count still at 2 shows it deleted neither
    // scheme a second time.
    EXPECT_EQ(2, g_deletedSchemes) << "and the application deletes none of them again";
}

TEST_F(SkinnedAppTest, WithoutASkinnedApplicationATabControlPaintsWithItsOwnClassicSkin) {
    // A plain CWinApp has no schemes, so the free GetCurrentSkin yields nullptr.
    CWinApp plain("plain");
    ASSERT_EQ(nullptr, GetCurrentSkin());
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                              nullptr));
    {
        COXSkinnedTabCtrl tab;
        ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1));
        tab.InsertItem(0, "One");
        tab.UpdateWindow();
        Pump();
        // With no application scheme, the control falls back on a COXTabSkinClassic of its own.
        COXTabSkin* pSkin = tab.GetTabSkin();
        EXPECT_NE(nullptr, dynamic_cast<COXTabSkinClassic*>(pSkin));
        // A repaint must reuse that skin rather than make a new one.
        tab.Invalidate();
        tab.UpdateWindow();
        EXPECT_EQ(pSkin, tab.GetTabSkin()) << "one Classic skin for the control's life";
    }
    host.DestroyWindow();
}

}  // namespace
