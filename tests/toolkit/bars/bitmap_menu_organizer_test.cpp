/*
 * Tests COXBitmapMenuOrganizer against real windows, menus and the application's registry profile.
 * Most tests share OrganizerTest, which makes a ProfileApp, a hidden frame the organizer attaches
 * to, and six-item popups from MakeMenu; they cover hiding items and the separators left behind,
 * saving and loading hidden marks, toolbar, icon and check images, and attaching frames. Pixel
 * checks draw into memory bitmaps or read the screen while a menu loop is open: IdleFrame runs a
 * callback at the first WM_ENTERIDLE with a visible popup, then posts Escape so TrackPopupMenu
 * returns. Each fixture detaches the organizer and clears m_pMainWnd before destroying the frame.
 */
#include "toolkit/bars/bitmap_menu_organizer.h"

#include "platform/user/test_answers.h"
#include "toolkit/decor/skinned_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Command ids shared by the menus, toolbars and hidden marks below; no toolbar here has a Print
// button.
constexpr UINT kOpen = 100, kSave = 101, kClose = 102, kPrint = 103;

// A toolbar with one button, Open, whose image is solid red.
bool MakeRedOpenButton(CToolBar& bar, CImageList& images, CFrameWnd* pFrame) {
    if (!bar.CreateEx(pFrame))
        return false;
    images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0);
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 16, 16);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 16, 16, RGB(220, 40, 40));
    dc.SelectObject(pOld);
    // Silver is the mask colour and the red fill holds none, so all 256 pixels stay opaque: the 16
    // * 16 the drawing tests count.
    images.Add(&bitmap, RGB(192, 192, 192));
    bar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.GetSafeHandle()));
    const UINT ids[] = {kOpen};
    return bar.SetButtons(ids, 1) != FALSE;
}

// Labels a menu position for comparison: the organizer's expander item, "-" for a separator,
// otherwise the text of the COXItemInfo a converted item carries as its data, or "?" for an item
// without data.
CString ItemText(CMenu& menu, int nPosition) {
    MENUITEMINFO mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_DATA | MIIM_TYPE | MIIM_ID;
    ::GetMenuItemInfo(menu.m_hMenu, static_cast<UINT>(nPosition), TRUE, &mii);
    if (mii.wID == ID_OX_SHOWALLITEMS)
        return "<expander>";
    if ((mii.fType & MFT_SEPARATOR) != 0)
        return "-";
    return mii.dwItemData != 0 ? reinterpret_cast<COXItemInfo*>(mii.dwItemData)->GetText() : CString("?");
}

std::vector<CString> Items(CMenu& menu) {
    std::vector<CString> items;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        items.push_back(ItemText(menu, i));
    return items;
}

// An application whose profile is in the registry, as the program's is.
class ProfileApp : public CWinApp {
public:
    // SetRegistryKey makes the profile calls below read and write the registry rather than an INI
    // file.
    ProfileApp() : CWinApp("OrganizerTest") { SetRegistryKey("Brackwen"); }
};

class OrganizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        m_app = std::make_unique<ProfileApp>();
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_OVERLAPPEDWINDOW, 50, 50, 400, 300,
                                       nullptr, nullptr));
        m_app->m_pMainWnd = m_pFrame;
        ASSERT_TRUE(m_organizer.AttachFrameWnd(m_pFrame));
        // Recently used mode is on for every test of this fixture; the hiding tests below run in
        // it.
        m_organizer.SetRecentlyUsedMode(TRUE);
    }
    void TearDown() override {
        m_organizer.DetachFrameWnd();
        // Not the main window any more: its end must not post the program's quit.
        m_app->m_pMainWnd = nullptr;
        m_pFrame->DestroyWindow();
        m_app.reset();
    }
    // A popup: Open, Save, separator, Close, separator, Print.
    std::unique_ptr<COXBitmapMenu> MakeMenu() {
        auto pMenu = std::make_unique<COXBitmapMenu>();
        pMenu->CreatePopupMenu();
        pMenu->AppendMenu(MF_STRING, kOpen, "&Open");
        pMenu->AppendMenu(MF_STRING, kSave, "&Save");
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING, kClose, "&Close");
        pMenu->AppendMenu(MF_SEPARATOR);
        pMenu->AppendMenu(MF_STRING, kPrint, "&Print");
        return pMenu;
    }

    std::unique_ptr<ProfileApp> m_app;
    CFrameWnd* m_pFrame = nullptr;
    COXBitmapMenuOrganizer m_organizer;
};

TEST_F(OrganizerTest, HiddenItemsLeaveNoLeadingOrDoubledSeparators) {
    // Each case hides some commands, converts a fresh menu and lists what is left, then shows them
    // again so the next case starts with no marks. For "the first group", hiding Open and Save
    // would leave the first separator leading, so it goes too, and the expander is added once
    // anything is hidden.
    const struct {
        const char* name;
        std::vector<UINT> hidden;
        std::vector<CString> shown;
    } cases[] = {
        {"nothing hidden", {}, {"&Open", "&Save", "-", "&Close", "-", "&Print"}},
        {"the first group", {kOpen, kSave}, {"&Close", "-", "&Print", "<expander>"}},
        {"a middle group", {kClose}, {"&Open", "&Save", "-", "&Print", "<expander>"}},
        {"the last group", {kPrint}, {"&Open", "&Save", "-", "&Close", "<expander>"}},
        {"everything", {kOpen, kSave, kClose, kPrint}, {"<expander>"}},
    };
    for (const auto& c : cases) {
        auto pMenu = MakeMenu();
        for (UINT nID : c.hidden)
            m_organizer.HideCommand(nID);
        m_organizer.ConvertMenu(pMenu.get(), TRUE);
        EXPECT_EQ(Items(*pMenu), c.shown) << c.name;
        for (UINT nID : c.hidden)
            m_organizer.ShowCommand(nID);
        pMenu->Detach();
    }
}

// Saves two hidden commands and a hidden submenu, changes all three marks, then loads and expects
// exactly the saved set back.
TEST_F(OrganizerTest, HiddenMarksRoundTripThroughTheProfile) {
    CMenu root;
    root.CreateMenu();
    CMenu file, recent;
    file.CreatePopupMenu();
    recent.CreatePopupMenu();
    recent.AppendMenu(MF_STRING, 200, "one");
    file.AppendMenu(MF_STRING, kOpen, "&Open");
    file.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(recent.Detach()), "&Recent");
    root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    // The Recent submenu, position 1 of File, which is position 0 of the bar; its mark is found
    // again by that position path below root.
    HMENU hRecent = ::GetSubMenu(::GetSubMenu(root.m_hMenu, 0), 1);

    m_organizer.HideCommand(kSave);
    m_organizer.HideCommand(kPrint);
    m_organizer.HideSubmenu(hRecent);
    ASSERT_TRUE(m_organizer.SaveRUState(nullptr));
    ASSERT_TRUE(m_organizer.SaveRUSubmenuState(root.m_hMenu, nullptr));
    m_organizer.ShowCommand(kSave);
    m_organizer.ShowCommand(kPrint);
    m_organizer.HideCommand(kOpen);
    m_organizer.ShowSubmenu(hRecent);

    ASSERT_TRUE(m_organizer.LoadRUState(nullptr));
    ASSERT_TRUE(m_organizer.LoadRUSubmenuState(root.m_hMenu, nullptr));
    EXPECT_TRUE(m_organizer.IsCommandHidden(kSave));
    EXPECT_TRUE(m_organizer.IsCommandHidden(kPrint));
    EXPECT_FALSE(m_organizer.IsCommandHidden(kOpen)) << "loading replaces the marks";
    EXPECT_TRUE(m_organizer.IsSubmenuHidden(hRecent)) << "found again by its path";

    // A marked submenu that is gone writes only the terminator.
    HMENU hGone = ::CreatePopupMenu();
    m_organizer.ShowSubmenu(hRecent);
    // hGone lies outside root and is destroyed before the save, so no path to it exists.
    m_organizer.HideSubmenu(hGone);
    ::DestroyMenu(hGone);
    ASSERT_TRUE(m_organizer.SaveRUSubmenuState(root.m_hMenu, "Gone"));
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    ASSERT_TRUE(AfxGetApp()->GetProfileBinary("Gone", "RUContents", &pData, &nBytes));
    const std::vector<BYTE> bytes(pData, pData + nBytes);
    // GetProfileBinary hands over a new[] buffer the caller must free.
    delete[] pData;
    // A little-endian 32-bit 1 followed by the terminator 0xFFFFFFFF, with no position in between.
    EXPECT_EQ(bytes, (std::vector<BYTE>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Each case writes damaged values into a section of its own; loading must fail and leave the marks
// set before it, Close hidden and Open shown.
TEST_F(OrganizerTest, DamagedOrMissingProfileValuesKeepTheMarks) {
    m_organizer.HideCommand(kClose);
    // The first four bytes read little-endian as a count: 0,0,0,0x80 is 0x80000000, 2^31;
    // "truncated ids" claims 2 but holds a single 4-byte value after it.
    const struct {
        const char* name;
        std::vector<BYTE> contents;
        int nSize;  // "RUItemsDataSize"; -2: absent
    } cases[] = {
        {"no data size", {1, 0, 0, 0, 100, 0, 0, 0}, -2},
        {"truncated ids", {2, 0, 0, 0, 100, 0, 0, 0}, 8},
        {"a count of 2^31", {0, 0, 0, 0x80, 100, 0, 0, 0}, 8},
        {"size past the stored bytes", {1, 0, 0, 0, 100, 0, 0, 0}, 400},
        {"empty", {}, 0},
    };
    for (const auto& c : cases) {
        // A section per case, so no value of an earlier case lingers.
        const CString strSection = CString("Damaged ") + c.name;
        AfxGetApp()->WriteProfileBinary(strSection, "RUContents", const_cast<BYTE*>(c.contents.data()),
                                        static_cast<UINT>(c.contents.size()));
        // With -2 the size value is not written at all; the other sizes are written as given, 400
        // lying past the 8 stored bytes.
        if (c.nSize != -2)
            AfxGetApp()->WriteProfileInt(strSection, "RUItemsDataSize", c.nSize);
        EXPECT_FALSE(m_organizer.LoadRUState(strSection)) << c.name;
        EXPECT_TRUE(m_organizer.IsCommandHidden(kClose)) << c.name;
        EXPECT_FALSE(m_organizer.IsCommandHidden(kOpen)) << c.name;
    }
}

// A 32x15 bitmap added to a 16x15 list becomes two images, 0 and 1; the separator takes no image,
// so Save, the third button, is expected to get image 1.
TEST_F(OrganizerTest, AutoSetMenuImagesTakesTheToolbarsImages) {
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(m_pFrame));
    CImageList images;
    images.Create(16, 15, ILC_COLOR24 | ILC_MASK, 2, 0);
    CBitmap bitmap;
    CClientDC dc(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, 32, 15);
    images.Add(&bitmap, RGB(192, 192, 192));
    bar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images.GetSafeHandle()));
    const UINT ids[] = {kOpen, ID_SEPARATOR, kSave};
    ASSERT_TRUE(bar.SetButtons(ids, 3));
    ASSERT_TRUE(m_organizer.AutoSetMenuImages());
    ASSERT_NE(m_organizer.GetImageInfo(kOpen), nullptr);
    ASSERT_NE(m_organizer.GetImageInfo(kSave), nullptr);
    EXPECT_EQ(m_organizer.GetImageInfo(kOpen)->GetIndex(), 0);
    EXPECT_EQ(m_organizer.GetImageInfo(kSave)->GetIndex(), 1);
    EXPECT_EQ(m_organizer.GetImageInfo(kPrint), nullptr);
    bar.DestroyWindow();
}

}  // namespace

namespace {

// Draws the first converted item into a green 200x40 memory bitmap through DrawItem and counts red
// pixels in the left 40 columns of the 22-pixel row; exactly 256 means the whole 16x16 red toolbar
// image was drawn and nothing else red.
TEST_F(OrganizerTest, ConvertedItemsShowTheirToolbarImage) {
    CToolBar bar;
    CImageList images;
    ASSERT_TRUE(MakeRedOpenButton(bar, images, m_pFrame));
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    ASSERT_TRUE(m_organizer.AutoSetMenuImages());

    auto pMenu = MakeMenu();
    m_organizer.ConvertMenu(pMenu.get(), FALSE);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&screen, 200, 40);
    CBitmap* pOld = dc.SelectObject(&canvas);
    // Green background, so no pixel matches the red by chance.
    dc.FillSolidRect(0, 0, 200, 40, RGB(0, 255, 0));
    MENUITEMINFO mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_DATA | MIIM_ID;
    ::GetMenuItemInfo(pMenu->m_hMenu, 0, TRUE, &mii);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = mii.wID;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hDC = dc.GetSafeHdc();
    dis.rcItem = CRect(0, 0, 200, 22);
    dis.itemData = mii.dwItemData;
    pMenu->DrawItem(&dis);
    int nRed = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 22; ++y)
            nRed += dc.GetPixel(x, y) == RGB(220, 40, 40) ? 1 : 0;
    dc.SelectObject(pOld);
    EXPECT_EQ(nRed, 16 * 16) << "the command's toolbar image in the image column";
    pMenu->Detach();
    bar.DestroyWindow();
}

}  // namespace

namespace {

// A frame that runs a check each time the menu loop waits, then closes the menu.
class IdleFrame : public CFrameWnd {
public:
    std::function<void(HWND)> m_onIdle;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The menu loop sends WM_ENTERIDLE with MSGF_MENU to the owner while it waits.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && m_onIdle) {
            // "#32768" is the system's popup menu window class; hidden ones are skipped to reach
            // the popup on screen.
            HWND hPopup = ::FindWindowEx(nullptr, nullptr, "#32768", nullptr);
            while (hPopup != nullptr && !::IsWindowVisible(hPopup))
                hPopup = ::FindWindowEx(nullptr, hPopup, "#32768", nullptr);
            if (hPopup != nullptr) {
                // Moved out and cleared before it runs, so it runs once per menu although
                // WM_ENTERIDLE keeps arriving.
                auto onIdle = std::move(m_onIdle);
                m_onIdle = nullptr;
                onIdle(hPopup);
                ::PostMessage(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
            }
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Unlike ConvertedItemsShowTheirToolbarImage, the image is read from the real popup on screen
// through its window DC while the menu loop runs.
TEST(OrganizerMenuLoopTest, TheOpenPopupShowsTheToolbarImages) {
    ::InitCommonControls();
    corvale::user::ResetAnswers();
    CWinApp app("OrganizerMenuLoopTest");
    auto* pFrame = new IdleFrame;
    ASSERT_TRUE(pFrame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                                 300, nullptr, nullptr));
    app.m_pMainWnd = pFrame;
    // Keeps MFC from greying items whose commands have no handler, since this frame handles none.
    pFrame->m_bAutoMenuEnable = FALSE;
    CToolBar bar;
    CImageList images;
    ASSERT_TRUE(MakeRedOpenButton(bar, images, pFrame));
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kOpen, "&Open");
    menu.AppendMenu(MF_STRING, kSave, "&Save");
    COXBitmapMenuOrganizer organizer;
    ASSERT_TRUE(organizer.AttachFrameWnd(pFrame));
    ASSERT_TRUE(organizer.AutoSetMenuImages());
    // -1 tells a callback that never ran from one that found no red.
    int nRed = -1;
    pFrame->m_onIdle = [&nRed](HWND hPopup) {
        CRect rect;
        ::GetWindowRect(hPopup, &rect);
        HDC hDC = ::GetWindowDC(hPopup);
        nRed = 0;
        for (int x = 0; x < rect.Width(); ++x)
            for (int y = 0; y < rect.Height(); ++y)
                nRed += ::GetPixel(hDC, x, y) == RGB(220, 40, 40) ? 1 : 0;
        ::ReleaseDC(hPopup, hDC);
    };
    menu.TrackPopupMenu(TPM_LEFTALIGN, 100, 100, pFrame);
    EXPECT_EQ(nRed, 16 * 16) << "the Open item's image";
    // The organizer is detached and m_pMainWnd cleared before the frame goes, as in
    // OrganizerTest::TearDown.
    organizer.DetachFrameWnd();
    bar.DestroyWindow();
    app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
}

}  // namespace

namespace {

// The XP popup of a converted menu over a white frame, checked while the menu is open.
class XPPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        corvale::user::ResetAnswers();
        m_app = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_app->SetCurrentSkin("Office XP"));
        m_pFrame = new IdleFrame;
        // A white class brush gives the screen under the popup one known colour for the shadow
        // checks.
        ASSERT_TRUE(m_pFrame->CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))),
                                       "frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
        m_app->m_pMainWnd = m_pFrame;
        m_pFrame->m_bAutoMenuEnable = FALSE;
        m_menu.CreatePopupMenu();
        m_menu.AppendMenu(MF_STRING, kOpen, "&Open");
        m_menu.AppendMenu(MF_STRING, kSave, "&Save");
        ASSERT_TRUE(m_organizer.AttachFrameWnd(m_pFrame));
    }
    void TearDown() override {
        m_organizer.DetachFrameWnd();
        m_app->m_pMainWnd = nullptr;
        m_pFrame->DestroyWindow();
        m_menu.DestroyMenu();
    }
    void Track(std::function<void(HWND)> check) {
        m_pFrame->m_onIdle = std::move(check);
        m_menu.TrackPopupMenu(TPM_LEFTALIGN, 100, 100, m_pFrame);
    }
    // Reads through the desktop window's DC, so the pixel is whatever is on screen, the popup's
    // shadow included.
    static COLORREF ScreenPixel(int x, int y) {
        HDC hScreen = ::GetWindowDC(::GetDesktopWindow());
        const COLORREF clr = ::GetPixel(hScreen, x, y);
        ::ReleaseDC(::GetDesktopWindow(), hScreen);
        return clr;
    }

    std::unique_ptr<COXSkinnedApp> m_app;
    IdleFrame* m_pFrame = nullptr;
    CMenu m_menu;
    COXBitmapMenuOrganizer m_organizer;
};

TEST_F(XPPopupTest, ThePopupGrowsByItsShadowOverTheScreen) {
    CRect window, client;
    COLORREF clrEdge = 0, clrInner = 0, clrAgain = 0, clrFadeIn = 0, clrTopCorner = 0;
    Track([&](HWND hPopup) {
        ::GetWindowRect(hPopup, &window);
        ::GetClientRect(hPopup, &client);
        // Samples the right edge 10 rows down for the full shadow, 4 rows down where it fades in,
        // and 1 row down where it copies the screen unchanged.
        clrEdge = ScreenPixel(window.right - 1, window.top + 10);
        clrInner = ScreenPixel(window.right - 4, window.top + 10);
        clrFadeIn = ScreenPixel(window.right - 1, window.top + 4);
        clrTopCorner = ScreenPixel(window.right - 1, window.top + 1);
        ::RedrawWindow(hPopup, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        clrAgain = ScreenPixel(window.right - 1, window.top + 10);
    });
    EXPECT_EQ(window.Width() - client.Width(), 2 * 3 + 4) << "a 3-pixel frame and the 4-pixel shadow";
    EXPECT_EQ(window.Height() - client.Height(), 2 * 3 + 4);
    // Beside the top the shadow copies the screen unchanged: the colour under the popup.
    const COLORREF clrUnder = clrTopCorner;
    EXPECT_EQ(clrUnder, ScreenPixel(window.right + 2, window.top + 10)) << "the frame's colour around the popup";
    // Scales each channel by f/255 with MulDiv's rounding; over white, 240 gives RGB(240, 240,
    // 240) and 195 gives RGB(195, 195, 195).
    auto darkened = [clrUnder](int f) {
        return RGB(MulDiv(GetRValue(clrUnder), f, 255), MulDiv(GetGValue(clrUnder), f, 255),
                   MulDiv(GetBValue(clrUnder), f, 255));
    };
    EXPECT_EQ(clrEdge, darkened(240)) << "the outermost column darkened by 240/255";
    EXPECT_EQ(clrInner, darkened(195)) << "the innermost by 195/255";
    EXPECT_EQ(clrFadeIn, darkened(252)) << "fading in below the top";
    EXPECT_EQ(clrAgain, darkened(240)) << "a second paint reuses the kept pixels";
}

// Posts Escape and then sends WM_PRINT; the popup still existing afterwards shows the painting did
// not handle the posted Escape and close the menu.
TEST_F(XPPopupTest, PrintingLeavesQueuedMessagesInTheQueue) {
    bool bAlive = false;
    Track([&](HWND hPopup) {
        // Closing the popup is queued; painting a copy of it must not run that first.
        ::PostMessage(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 300, 200);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        ::SendMessage(hPopup, WM_PRINT, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), PRF_NONCLIENT | PRF_CLIENT);
        dc.SelectObject(pOld);
        bAlive = ::IsWindow(hPopup) != FALSE;
    });
    EXPECT_TRUE(bAlive);
}

}  // namespace

namespace {

// Resource ids of the bitmaps and icons these tests load.
constexpr UINT kCheckBitmapId = 45200, kBulletBitmapId = 45201, kIconId = 45202, kHotIconId = 45203,
               kHotStripId = 45204;
// Magenta behind an image shows through wherever the image is transparent, so reading kBehind
// means a transparent pixel.
constexpr COLORREF kBehind = RGB(255, 0, 255);

// A pixel of an image as a list draws it over magenta.
COLORREF ImagePixel(CImageList* pList, int nImage, int x, int y) {
    // The bitmap takes the list's own image size, so any list can be sampled.
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(pList->GetSafeHandle(), &cx, &cy);
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, cx, cy, kBehind);
    pList->Draw(&dc, nImage, CPoint(0, 0), ILD_TRANSPARENT);
    const COLORREF clr = dc.GetPixel(x, y);
    dc.SelectObject(pOld);
    return clr;
}

// A solid 16 x 16 bitmap.
void MakeSolidBitmap(CBitmap& bitmap, COLORREF clr) {
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, 16, 16);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 16, 16, clr);
    dc.SelectObject(pOld);
}

// An icon set by resource id goes into a list of the system icon size; setting the same id again,
// and for another command, still leaves one image in the list pOpen used, while an icon named by
// string gets a different list.
TEST_F(OrganizerTest, IconsComeFromResourcesInListsKeptPerResource) {
    ASSERT_TRUE(m_organizer.SetMenuIcon(kOpen, kIconId));
    COXImageInfo* pOpen = m_organizer.GetImageInfo(kOpen);
    ASSERT_NE(pOpen, nullptr);
    CImageList* pList = pOpen->GetImageList();
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(pList->GetSafeHandle(), &cx, &cy);
    EXPECT_EQ(CSize(cx, cy), CSize(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON)));
    EXPECT_EQ(pOpen->GetIndex(), 0);
    EXPECT_EQ(pOpen->GetHotIndex(), -1);
    EXPECT_EQ(ImagePixel(pList, 0, 16, 16), RGB(0, 160, 0));
    EXPECT_EQ(ImagePixel(pList, 0, 1, 1), kBehind) << "the icon's transparent edge";

    // The same resource again: its list is made anew, and another command shares it.
    ASSERT_TRUE(m_organizer.SetMenuIcon(kOpen, kIconId));
    ASSERT_TRUE(m_organizer.SetMenuIcon(kSave, kIconId));
    EXPECT_EQ(m_organizer.GetImageInfo(kSave)->GetImageList(), pList);
    EXPECT_EQ(pList->GetImageCount(), 1);
    // By name, a list of its own.
    ASSERT_TRUE(m_organizer.SetMenuIcon(kClose, "BITMAPMENU_ICON"));
    EXPECT_NE(m_organizer.GetImageInfo(kClose)->GetImageList(), pList);
    EXPECT_FALSE(m_organizer.SetMenuIcon(kClose, 45399)) << "no such icon";
}

// A hot image needs the command to have an image already; each hot image joins that image's list,
// so hot indices run 1, then 2, after the normal image at 0.
TEST_F(OrganizerTest, HotImagesJoinTheListOfTheCommandsImage) {
    EXPECT_FALSE(m_organizer.SetMenuHotIcon(kOpen, kHotIconId)) << "a command without an image";
    EXPECT_FALSE(m_organizer.SetMenuHotImage(kOpen, kHotStripId));
    ASSERT_TRUE(m_organizer.SetMenuIcon(kOpen, kIconId));
    ASSERT_TRUE(m_organizer.SetMenuHotIcon(kOpen, kHotIconId));
    COXImageInfo* pOpen = m_organizer.GetImageInfo(kOpen);
    EXPECT_EQ(pOpen->GetHotIndex(), 1);
    EXPECT_EQ(ImagePixel(pOpen->GetImageList(), 1, 16, 16), RGB(230, 180, 0));
    // The same icon passed as a handle is added as another image rather than reusing index 1.
    ASSERT_TRUE(m_organizer.SetMenuHotIcon(kOpen, ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kHotIconId))));
    EXPECT_EQ(pOpen->GetHotIndex(), 2);

    // A bitmap strip is one hot image, whatever its width: its two halves side by side.
    CBitmap bitmap;
    MakeSolidBitmap(bitmap, RGB(90, 90, 90));
    // A solid grey 16x16 image, with silver as mask colour, becomes Print's image at index 0 of a
    // new list.
    ASSERT_TRUE(m_organizer.SetMenuImage(kPrint, &bitmap, RGB(192, 192, 192), 16, 16));
    ASSERT_TRUE(m_organizer.SetMenuHotImage(kPrint, kHotStripId));
    COXImageInfo* pPrint = m_organizer.GetImageInfo(kPrint);
    ASSERT_EQ(pPrint->GetHotIndex(), 1);
    CImageList* pList = pPrint->GetImageList();
    EXPECT_EQ(pList->GetImageCount(), 2);
    EXPECT_EQ(ImagePixel(pList, 1, 5, 8), RGB(0, 120, 220)) << "the left half";
    EXPECT_EQ(ImagePixel(pList, 1, 10, 8), RGB(0, 170, 60)) << "the right half";
    EXPECT_EQ(ImagePixel(pList, 1, 0, 8), kBehind) << "silver is transparent";
    ASSERT_TRUE(m_organizer.SetMenuHotImage(kPrint, "BITMAPMENU_HOTSTRIP"));
    EXPECT_EQ(pPrint->GetHotIndex(), 2);

    // Without a frame nothing is set.
    m_organizer.DetachFrameWnd();
    EXPECT_FALSE(m_organizer.SetMenuIcon(kSave, kIconId));
    EXPECT_FALSE(m_organizer.SetMenuHotIcon(kOpen, kHotIconId));
    EXPECT_FALSE(m_organizer.SetMenuHotImage(kPrint, kHotStripId));
}

// With SetCheckImages, a converted command without an image gets a default list of check at index
// 0 and bullet at 1; calling it with zeros redraws that same list with the system glyphs at the
// system check size.
TEST_F(OrganizerTest, CheckedCommandsWithoutAnImageShowTheCheckImages) {
    m_organizer.SetCheckImages(16, 16, kCheckBitmapId, kBulletBitmapId);
    auto pMenu = MakeMenu();
    m_organizer.ConvertMenu(pMenu.get(), FALSE);
    COXImageInfo* pOpen = m_organizer.GetImageInfo(kOpen);
    ASSERT_NE(pOpen, nullptr);
    EXPECT_TRUE(pOpen->IsDefaultImage());
    CImageList* pList = pOpen->GetImageList();
    ASSERT_EQ(pList->GetImageCount(), 2);
    EXPECT_EQ(ImagePixel(pList, 0, 8, 8), RGB(200, 0, 0)) << "the check bitmap";
    EXPECT_EQ(ImagePixel(pList, 0, 1, 1), kBehind) << "white is transparent";
    EXPECT_EQ(ImagePixel(pList, 1, 8, 8), RGB(0, 0, 200)) << "the bullet bitmap";

    // Without bitmaps, the system's glyphs at the system's size.
    m_organizer.SetCheckImages(0, 0, 0, 0);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(pList->GetSafeHandle(), &cx, &cy);
    EXPECT_EQ(CSize(cx, cy), CSize(::GetSystemMetrics(SM_CXMENUCHECK), ::GetSystemMetrics(SM_CYMENUCHECK)));
    EXPECT_NE(ImagePixel(pList, 0, cx / 2, cy / 2), RGB(200, 0, 0));
    pMenu->Detach();
}

// Both sections start at -1 so any write shows; after the first frame message, only the twin
// section named with "_RecentlyUsedSubmenuItems" holds hidden-submenu data, 12 bytes of a 4-byte
// count, File's 4-byte position 0 and the 4-byte terminator. Showing File and sending the second
// message with the same menu and section brings the mark back from that twin.
TEST_F(OrganizerTest, AStoredMenusHiddenSubmenusGoBesideItsSection) {
    CMenu root;
    root.CreateMenu();
    CMenu file;
    file.CreatePopupMenu();
    file.AppendMenu(MF_STRING, kOpen, "&Open");
    root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    HMENU hFile = ::GetSubMenu(root.m_hMenu, 0);
    CWinApp* pApp = AfxGetApp();
    for (const char* pszSection : {"Menu_CReport", "Menu_CReport_RecentlyUsedSubmenuItems"})
        pApp->WriteProfileInt(pszSection, "RUItemsDataSize", -1);

    m_organizer.HideSubmenu(hFile);
    m_pFrame->SendMessage(0x8073, reinterpret_cast<WPARAM>(root.m_hMenu), reinterpret_cast<LPARAM>("Menu_CReport"));
    EXPECT_EQ(pApp->GetProfileInt("Menu_CReport", "RUItemsDataSize", -1), -1) << "the menu's own values stay its own";
    EXPECT_EQ(pApp->GetProfileInt("Menu_CReport_RecentlyUsedSubmenuItems", "RUItemsDataSize", -1), 12)
        << "one path: the count, the File position and the terminator";

    m_organizer.ShowSubmenu(hFile);
    m_pFrame->SendMessage(0x8074, reinterpret_cast<WPARAM>(root.m_hMenu), reinterpret_cast<LPARAM>("Menu_CReport"));
    EXPECT_TRUE(m_organizer.IsSubmenuHidden(hFile));
}

// A replacement window procedure without the organizer, handing every message to the default
// handling.
LRESULT CALLBACK PassOn(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// Attaching the frame already attached succeeds again; another frame is refused while one is
// attached, and so is the same frame once its window procedure is replaced, until the organizer's
// procedure is put back.
TEST_F(OrganizerTest, TheSameFrameIsAttachedAgainWhileItsProcedureStays) {
    EXPECT_TRUE(m_organizer.AttachFrameWnd(m_pFrame));
    CFrameWnd* pOther = new CFrameWnd;
    ASSERT_TRUE(pOther->CreateEx(0, AfxRegisterWndClass(0), "other", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr));
    EXPECT_FALSE(m_organizer.AttachFrameWnd(pOther)) << "one frame an organizer";
    pOther->DestroyWindow();
    // Subclassed over by someone else, the frame no longer reaches the organizer first.
    const LONG_PTR pfnOrganizer = ::SetWindowLongPtr(m_pFrame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PassOn));
    EXPECT_FALSE(m_organizer.AttachFrameWnd(m_pFrame));
    ::SetWindowLongPtr(m_pFrame->m_hWnd, GWLP_WNDPROC, pfnOrganizer);
    EXPECT_TRUE(m_organizer.AttachFrameWnd(m_pFrame));
}

}  // namespace
