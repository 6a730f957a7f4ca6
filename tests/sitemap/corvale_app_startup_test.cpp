// The last steps of start-up: the owner-drawn main menu with its command images, the
// return to full screen, the hidden trace-log window, and the About and Tip commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "controls/chrome/bc_menu.h"
#include "framework/tracelog/log_window.h"
#include "platform/core/module_api.h"
#include "platform/user/test_answers.h"
#include "resources/resource.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_view.h"
#include "sitemap/generate_page.h"
#include "sitemap/main_frame.h"
#include "tests/sitemap/corvale_app_fixture.h"

namespace {

using corvale::user::ModalKind;
using sitemap_test::CorvaleAppTest;
using sitemap_test::WriteProfile;

// One expected pairing: a menu command and the bitmap resource its owner-drawn item must use.
struct MenuImageCase {
    UINT command;
    int bitmap;
};

// Drives two tests below; several bitmaps are shared, for example 159 appears three times and 169
// and 215 twice each.
const MenuImageCase kMenuImages[] = {
    {57600, 185}, {57601, 215}, {57603, 159}, {57604, 188}, {35031, 189}, {57665, 180},
    {35016, 176}, {35029, 177}, {35017, 169}, {35018, 159}, {35019, 142}, {35025, 169},
    {35021, 171}, {35030, 143}, {35020, 144}, {35027, 215}, {35026, 170}, {35028, 159},
    {35022, 147}, {35024, 146}, {35023, 145}, {35009, 183}, {57664, 214},
};

// The item of `command` anywhere in the popups of `bar`: its type and its item data.
bool FindItem(HMENU bar, UINT command, UINT* type, ULONG_PTR* data) {
    // Searches each top-level popup for the command and fills the outputs from the first popup
    // that has it; on false the outputs are left untouched.
    const int popups = ::GetMenuItemCount(bar);
    for (int p = 0; p < popups; ++p) {
        HMENU popup = ::GetSubMenu(bar, p);
        // A top-level item that is a plain command has no popup and is skipped.
        if (!popup)
            continue;
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA;
        if (::GetMenuItemInfo(popup, command, FALSE, &info)) {
            *type = info.fType;
            *data = info.dwItemData;
            return true;
        }
    }
    return false;
}

// Runs `paint` on a white memory bitmap of `size` and reads back its left `columns`
// columns, row by row.
template <class Paint> std::vector<COLORREF> PaintedPixels(CSize size, int columns, Paint paint) {
    // The screen DC is borrowed only to make a compatible DC and bitmap. Result is row-major,
    // size.cy × columns values; for example 16×16 with 16 columns gives 256 pixels.
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, size.cx, size.cy, RGB(255, 255, 255));
    paint(dc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < columns; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    // The original bitmap is selected back before `bitmap` is destroyed, so the bitmap is never
    // deleted while it is still selected.
    dc.SelectObject(old);
    ::ReleaseDC(nullptr, screen.Detach());
    return pixels;
}

// The pixels of shared menu image `index` drawn over white.
std::vector<COLORREF> SharedImagePixels(int index) {
    const CSize size = BCMenu::GetImageSize();
    return PaintedPixels(
        size, size.cx, [&](CDC& dc) { BCMenu::SharedImages()->Draw(&dc, index, CPoint(0, 0), ILD_NORMAL); });
}

// The menu bar, the frame's menu bar and the default menu must all be one handle, and each popup
// must be registered with BCMenu. Each listed command's item carries a BCMenuData record in its
// item data.
TEST_F(CorvaleAppTest, TheMenuBarIsOwnerDrawnWithEachCommandsImage) {
    ASSERT_TRUE(Start());
    const HMENU bar = ::GetMenu(g_pMainFrame->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, g_pMainFrame->GetMenuBar());
    EXPECT_EQ(bar, g_pMainFrame->GetDefaultMenu());
    for (int popup = 0; popup < ::GetMenuItemCount(bar); ++popup)
        EXPECT_TRUE(BCMenu::IsRegisteredHandle(::GetSubMenu(bar, popup))) << "popup " << popup;
    EXPECT_EQ(BCMenu::GetImageSize(), CSize(16, 16));
    for (const MenuImageCase& c : kMenuImages) {
        UINT type = 0;
        ULONG_PTR data = 0;
        ASSERT_TRUE(FindItem(bar, c.command, &type, &data)) << c.command;
        EXPECT_TRUE(type & MFT_OWNERDRAW) << c.command;
        const auto* record = reinterpret_cast<const BCMenuData*>(data);
        ASSERT_NE(record, nullptr) << c.command;
        EXPECT_EQ(record->commandId, c.command);
        EXPECT_EQ(record->imageResourceId, c.bitmap) << c.command;
        ASSERT_GE(record->sharedImageIndex, 0) << c.command;
        // The shared image index must map back to the same command, so the shared list and the
        // records agree.
        EXPECT_EQ(BCMenu::SharedImageCommand(record->sharedImageIndex), c.command);
        EXPECT_FALSE(record->GetAnsiText().IsEmpty()) << "the menu text stays, " << c.command;
    }
}

TEST_F(CorvaleAppTest, CommandsSharingABitmapShowTheSameImage) {
    ASSERT_TRUE(Start());
    BCMenu& menu = g_pMainFrame->m_menuMain;
    // A missing record yields an empty vector, so the comparison fails instead of reading a null
    // record.
    auto pixels = [&](UINT command) {
        BCMenuData* record = menu.FindItemRecord(command);
        EXPECT_NE(record, nullptr) << command;
        return record ? SharedImagePixels(record->sharedImageIndex) : std::vector<COLORREF>{};
    };
    // File/Save, Generate/Save to XML... and Edit Map/Save to XML are all bitmap 159.
    EXPECT_EQ(pixels(57603), pixels(35018));
    EXPECT_EQ(pixels(57603), pixels(35028));
    EXPECT_EQ(pixels(35017), pixels(35025));
    EXPECT_NE(pixels(57603), pixels(57601));
    EXPECT_NE(pixels(35016), pixels(35029));
    // An all-white vector of the same length; File/New's image must differ from it, so something
    // was actually drawn.
    std::vector<COLORREF> white(pixels(57600).size(), RGB(255, 255, 255));
    EXPECT_NE(pixels(57600), white) << "File/New has a picture";
}

// The left columns of the menu bar's item of `command` as the frame draws it.
std::vector<COLORREF> DrawnImageColumn(UINT command) {
    // Builds the message Windows would send for a menu item. For ODT_MENU, hwndItem holds the
    // owning popup's handle, found by GetMenuState not answering 0xFFFFFFFF. Only the image-width
    // columns of a 200×24 item are read back.
    const HMENU bar = g_pMainFrame->GetMenuBar();
    HMENU owner = nullptr;
    for (int p = 0; p < ::GetMenuItemCount(bar) && !owner; ++p)
        if (::GetMenuState(::GetSubMenu(bar, p), command, MF_BYCOMMAND) != 0xFFFFFFFF)
            owner = ::GetSubMenu(bar, p);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = command;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hwndItem = reinterpret_cast<HWND>(owner);
    draw.rcItem = CRect(0, 0, 200, 24);
    UINT type = 0;
    FindItem(bar, command, &type, &draw.itemData);
    return PaintedPixels(CSize(200, 24), BCMenu::GetImageSize().cx, [&](CDC& dc) {
        draw.hDC = dc.GetSafeHdc();
        g_pMainFrame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    });
}

TEST_F(CorvaleAppTest, TheFrameDrawsEachMenuItemWithItsImage) {
    ASSERT_TRUE(Start());
    const std::vector<COLORREF> save = DrawnImageColumn(57603);
    EXPECT_EQ(save, DrawnImageColumn(35018)) << "the same bitmap for File/Save and Generate/Save to XML...";
    EXPECT_NE(save, DrawnImageColumn(57601));
    EXPECT_NE(DrawnImageColumn(57600), DrawnImageColumn(57665));
    // Without an image the column is plain.
    const std::vector<COLORREF> plain = DrawnImageColumn(ID_EDIT_ACCELS);
    EXPECT_NE(save, plain);
    // The plain column must be a single colour: every pixel equals the first one.
    EXPECT_EQ(std::count(plain.begin(), plain.end(), plain.front()), static_cast<long>(plain.size()));
}

// The recent-file list is emptied by removing index 0 until none remain. WM_INITMENUPOPUP then has
// the frame refresh the File popup, and its two file items must be owner-drawn, enabled and
// numbered "&1 " and "&2 ".
TEST_F(CorvaleAppTest, RecentFilesJoinTheOwnerDrawnFileMenu) {
    ASSERT_TRUE(Start());
    for (int i = m_app->m_pRecentFileList->GetSize(); i > 0; --i)
        m_app->m_pRecentFileList->Remove(0);
    m_app->AddToRecentFileList("/tmp/b.qxm");
    m_app->AddToRecentFileList("/tmp/a.qxm");
    const HMENU file = ::GetSubMenu(g_pMainFrame->GetMenuBar(), 0);
    g_pMainFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    for (UINT command : {57616u, 57617u}) {
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STATE;
        ASSERT_TRUE(::GetMenuItemInfo(file, command, FALSE, &info)) << command;
        EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << command;
        EXPECT_EQ(info.fState & MFS_GRAYED, 0u) << command;
        const auto* record = reinterpret_cast<const BCMenuData*>(info.dwItemData);
        ASSERT_NE(record, nullptr) << command;
        EXPECT_EQ(record->GetAnsiText().Left(3), command == 57616u ? "&1 " : "&2 ");
    }
    EXPECT_EQ(::GetMenuState(file, ID_APP_EXIT, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u) << "File/Exit";
}

// m_menuMain is a separate menu from the bar; its popups at positions 2 and 3 must start with the
// expected commands and hold the same images as the table.
TEST_F(CorvaleAppTest, TheOwnerDrawnMainMenuHoldsThePagesPopupsInTheXpLook) {
    ASSERT_TRUE(Start());
    BCMenu& menu = g_pMainFrame->m_menuMain;
    ASSERT_NE(menu.GetSafeHmenu(), nullptr);
    EXPECT_NE(menu.GetSafeHmenu(), g_pMainFrame->GetMenuBar()) << "a menu of its own";
    CMenu* generate = menu.GetSubMenu(2);
    CMenu* editMap = menu.GetSubMenu(3);
    ASSERT_NE(generate, nullptr);
    ASSERT_NE(editMap, nullptr);
    EXPECT_EQ(generate->GetMenuItemID(0), 35016u);
    EXPECT_EQ(editMap->GetMenuItemID(0), 35019u);
    for (const MenuImageCase& c : kMenuImages) {
        BCMenuData* record = menu.FindItemRecord(c.command);
        ASSERT_NE(record, nullptr) << c.command;
        EXPECT_EQ(record->imageResourceId, c.bitmap) << c.command;
    }
    // Both draw modes are the XP look, whichever theme is active.
    EXPECT_TRUE(BCMenu::UsesXPLook());
}

// The stored flag brings the frame back borderless, 4 pixels past each screen edge; on a 1024×768
// screen the expected rectangle is (-4, -4, 1028, 772).
TEST_F(CorvaleAppTest, ALastRunEndedInFullScreenStartsInFullScreen) {
    WriteProfile("CBasedMainFrame", "m_bFullScreen", 1);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(g_pMainFrame->m_bFullScreen);
    EXPECT_EQ(g_pMainFrame->GetStyle() & WS_CAPTION, 0u);
    CRect rect;
    g_pMainFrame->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(-4, -4, ::GetSystemMetrics(SM_CXSCREEN) + 4, ::GetSystemMetrics(SM_CYSCREEN) + 4));
    EXPECT_FALSE(g_pMainFrame->m_wndStatusBar.IsWindowVisible());

    // View/Full Screen leaves it, back to the maximised window with its status bar.
    g_pMainFrame->SendMessage(WM_COMMAND, ID_FULL_SCREEN);
    EXPECT_FALSE(g_pMainFrame->m_bFullScreen);
    EXPECT_NE(g_pMainFrame->GetStyle() & WS_CAPTION, 0u);
    EXPECT_TRUE(g_pMainFrame->IsZoomed());
    EXPECT_TRUE(g_pMainFrame->m_wndStatusBar.IsWindowVisible());
}

TEST_F(CorvaleAppTest, ANormalLastRunDoesNotStartInFullScreen) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(g_pMainFrame->m_bFullScreen);
    EXPECT_NE(g_pMainFrame->GetStyle() & WS_CAPTION, 0u);
}

// The log window exists as a real window but is not visible.
TEST_F(CorvaleAppTest, TheTraceLogWindowIsHiddenAtStartUp) {
    ASSERT_TRUE(Start());
    CLogFrame* log = GetLogFrame();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(::IsWindow(log->GetSafeHwnd()));
    EXPECT_FALSE(log->IsWindowVisible());
}

// Focus may sit on the address box itself or on any window inside it.
TEST_F(CorvaleAppTest, TheKeyboardStartsInTheAddressBox) {
    ASSERT_TRUE(Start());
    CWnd& site = g_pCorvaleView->m_pCrawlPage->m_wndSite;
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == site.m_hWnd || ::IsChild(site.m_hWnd, focus));
}

// One IDCANCEL answer is queued for each command; the queue being empty afterwards shows that a
// modal dialog ran and took the answer.
TEST_F(CorvaleAppTest, AboutAndTipOfTheDayShowTheirDialogs) {
    ASSERT_TRUE(Start());
    for (UINT command : {57664u, static_cast<UINT>(ID_TIP_OF_THE_DAY)}) {
        corvale::user::ResetAnswers();
        corvale::user::QueueAnswer(ModalKind::Dialog, {IDCANCEL, {}});
        g_pMainFrame->SendMessage(WM_COMMAND, command);
        EXPECT_FALSE(corvale::user::HasAnswers(ModalKind::Dialog)) << "a dialog took the answer, " << command;
    }
}

// This overwrites the StartUp value of 1 that SetUp wrote: 0 shows the tip at start-up and 1 does
// not. Each round stops the app so the next Start reads the new value.
TEST_F(CorvaleAppTest, TheTipIsShownAtStartUpUntilTheUserSwitchesItOff) {
    struct Case {
        int stored;
        bool shown;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        WriteProfile("Tip", "StartUp", c.stored);
        corvale::user::ResetAnswers();
        corvale::user::QueueAnswer(ModalKind::Dialog, {IDCANCEL, {}});
        ASSERT_TRUE(Start());
        EXPECT_EQ(!corvale::user::HasAnswers(ModalKind::Dialog), c.shown) << c.stored;
        Stop();
    }
}

// Without the editor component's library the program says so and starts all the same,
// with nothing known of the library.
TEST_F(CorvaleAppTest, WithoutTheEditorLibraryStartUpSaysSoAndGoesOn) {
    // The destructor marks the library present again even if an ASSERT ends the test early.
    struct RestoreLibrary {
        ~RestoreLibrary() { corvale::SetModuleAbsent("scilexer.dll", false); }
    } restore;
    corvale::SetModuleAbsent("scilexer.dll", true);
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    ASSERT_TRUE(Start());
    const auto& records = corvale::user::ModalRecords();
    // Looks through the recorded modal boxes for one message box with exactly this text.
    const bool said = std::any_of(records.begin(), records.end(), [](const corvale::user::ModalRecord& record) {
        return record.kind == ModalKind::MessageBox && record.text == "Can't load SciLexer.dll";
    });
    EXPECT_TRUE(said);
    EXPECT_EQ(m_app->m_hSciLexer, nullptr);
    EXPECT_TRUE(m_app->m_sSciLexerPath.IsEmpty());
    EXPECT_TRUE(m_app->m_sSciLexerVersion.IsEmpty());
    EXPECT_TRUE(m_app->m_sSciLexerProductName.IsEmpty());
    ASSERT_NE(g_pMainFrame, nullptr);
    EXPECT_TRUE(::IsWindow(g_pMainFrame->GetSafeHwnd()));
    ASSERT_NE(g_pCrawlPage, nullptr);
    EXPECT_TRUE(::IsWindow(g_pCrawlPage->GetSafeHwnd()));
    Stop();

    // Back again, the next start loads it and reads its version.
    corvale::SetModuleAbsent("scilexer.dll", false);
    corvale::user::ResetAnswers();
    ASSERT_TRUE(Start());
    EXPECT_NE(m_app->m_hSciLexer, nullptr);
    EXPECT_FALSE(m_app->m_sSciLexerPath.IsEmpty());
    EXPECT_FALSE(m_app->m_sSciLexerVersion.IsEmpty());
}

}  // namespace
