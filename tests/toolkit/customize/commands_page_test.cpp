#include "toolkit/customize/commands_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/toolkit/bars/custom_button_window.h"
#include "tests/toolkit/customize/customize_host.h"
#include "toolkit/bars/command_drag.h"
#include "toolkit/customize/button_appearance_dialog.h"

namespace {

using namespace customize_test;

constexpr const char* kSection = "CommandsPage";
constexpr UINT kCheckLinksCommand = 47001;

class CommandsPageTest : public CustomizePageTest<COXCustomizeCommandsPage> {
protected:
    BOOL Load(BOOL bShowIcons = FALSE, LPCTSTR lpszProfile = kSection) {
        return m_page->LoadFromProfile(0, RGB(192, 192, 192), bShowIcons, FALSE, lpszProfile);
    }
    CTreeCtrl* Tree() { return PageControl<CTreeCtrl>(IDC_OX_TREE_COMMANDS); }
    HTREEITEM FirstChild(HTREEITEM hParent) {
        return hParent == TVI_ROOT ? Tree()->GetRootItem() : Tree()->GetChildItem(hParent);
    }
    std::vector<std::string> Children(HTREEITEM hParent) {
        std::vector<std::string> texts;
        for (HTREEITEM hItem = FirstChild(hParent); hItem != nullptr; hItem = Tree()->GetNextSiblingItem(hItem))
            texts.emplace_back(Tree()->GetItemText(hItem).GetString());
        return texts;
    }
    HTREEITEM Item(const char* lpszText, HTREEITEM hParent = TVI_ROOT) {
        for (HTREEITEM hItem = FirstChild(hParent); hItem != nullptr; hItem = Tree()->GetNextSiblingItem(hItem))
            if (Tree()->GetItemText(hItem) == lpszText)
                return hItem;
        return nullptr;
    }
    std::vector<UINT> Buttons(COXCoolToolBar& bar) {
        std::vector<UINT> ids;
        for (int i = 0; i < bar.GetCount(); ++i)
            ids.push_back(bar.GetItemID(i));
        return ids;
    }
    // Starts dragging a tree entry as the tree does when the mouse pulls it; the mouse
    // input already queued carries the drag to its end.
    void BeginDrag(HTREEITEM hItem) {
        NMTREEVIEW notify{};
        notify.hdr.hwndFrom = Tree()->m_hWnd;
        notify.hdr.idFrom = IDC_OX_TREE_COMMANDS;
        notify.hdr.code = TVN_BEGINDRAG;
        notify.itemNew.hItem = hItem;
        m_page->SendMessage(WM_NOTIFY, IDC_OX_TREE_COMMANDS, reinterpret_cast<LPARAM>(&notify));
        corvale::user::PumpPending();
    }
    // Asks the menu bar for an item's popup, as a click on its button in customize mode does.
    void OpenMenuBarItem(int nItem) {
        m_host.MenuBar().SendMessage(WM_OX_MENUBAR_DROPITEM, static_cast<WPARAM>(nItem));
        corvale::user::PumpPending();
    }
    // The page shown with icons in the menus and the menu bar's "File" menu open in it.
    COXBitmapMenu* ShowPageWithFileMenuOpen() {
        EXPECT_TRUE(Load(TRUE));
        OpenManager();
        OpenMenuBarItem(0);
        return PopupMenu(0);
    }
    COXBitmapMenu* PopupMenu(int nDepth) {
        COXBitmapMenuPopupWnd* pPopup = m_page->GetPopupWindow(nDepth);
        return pPopup != nullptr ? pPopup->GetBitmapMenu() : nullptr;
    }
    // Queues a drag from a tree entry to a client point of a window.
    void QueueDrag(HTREEITEM hItem, CWnd* pTarget, CPoint ptClient) {
        CRect rect;
        Tree()->GetItemRect(hItem, &rect, TRUE);
        const POINT ptStart = corvale::user::ScreenPointOf(Tree()->m_hWnd, rect.CenterPoint());
        const POINT ptEnd = corvale::user::ScreenPointOf(pTarget->m_hWnd, ptClient);
        corvale::user::InjectMouseMove(ptStart);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, ptStart);
        MSG msg;
        while (::PeekMessage(&msg, Tree()->m_hWnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
            ;
        corvale::user::InjectMouseMove({ptEnd.x - 3, ptEnd.y});
        corvale::user::InjectMouseMove(ptEnd);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, ptEnd);
    }
};

// Both document types have an "Edit" menu: the tree shows one, with the commands of both.
TEST_F(CommandsPageTest, APopupOfBothDocumentTypesShowsOnceWithTheCommandsOfBoth) {
    CMenu* pListEdit = CMenu::FromHandle(::GetSubMenu(m_host.ListTemplate()->m_hMenuShared, 1));
    ASSERT_NE(nullptr, pListEdit);
    pListEdit->AppendMenu(MF_STRING, kPropertiesCommand, "&Properties\tAlt+Enter");
    ASSERT_TRUE(Load());
    OpenManager();
    const std::vector<std::string> roots = Children(TVI_ROOT);
    EXPECT_EQ(1, std::count(roots.begin(), roots.end(), "Edit"));
    EXPECT_EQ(1, std::count(roots.begin(), roots.end(), "File"));
    // The new-menu and separator entries come last.
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ("New menu", roots[roots.size() - 2]);
    EXPECT_EQ("Separator", roots.back());
    EXPECT_EQ((std::vector<std::string>{"Refresh", "Properties"}), Children(Item("Edit")));

    // Selecting a command shows its prompt.
    Tree()->SelectItem(Item("Refresh", Item("Edit")));
    corvale::user::PumpPending();
    CString sDescription;
    m_page->GetDlgItemText(IDC_OX_STATIC_DESCRIPTION, sDescription);
    EXPECT_EQ("Reads the page again", std::string(sDescription));
}

// Every command has one place in the array the toolbars offer: the two toolbars' images
// run past the number of commands, and a program's command shares the first image.
TEST_F(CommandsPageTest, TheCommandArrayHoldsEveryCommandOnceWithinItsLength) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(m_page->AddCustomCommand(kCheckLinksCommand, "Tools\tCheck links", 0, "Checks the links"));
    const int nCount = m_page->GetCommandCount();
    const std::set<UINT> expected = {57600, 57601, 57603, kRefreshCommand, 57635, 57634, 57637, kPropertiesCommand,
                                     kCheckLinksCommand};
    ASSERT_EQ(static_cast<int>(expected.size()), nCount);
    const int* pIDs = m_page->GetCommandIDs();
    std::multiset<UINT> placed;
    for (int i = 0; i < nCount; ++i)
        placed.insert(static_cast<UINT>(pIDs[i]));
    EXPECT_EQ(std::multiset<UINT>(expected.begin(), expected.end()), placed);
    // A command sits at its image's place when that place is its own.
    const int nImage = m_page->GetCommandImage(57601);
    ASSERT_GE(nImage, OXCMD_FIRST_COMMAND_IMAGE);
    EXPECT_EQ(57601, pIDs[nImage - OXCMD_FIRST_COMMAND_IMAGE]);
    EXPECT_EQ(m_page->GetCommandImage(57600), m_page->GetCommandImage(kCheckLinksCommand));
    // The toolbars offer every command.
    for (UINT nID : expected)
        EXPECT_GE(m_host.EditBar().FindCustomizeID(nID), 0) << nID;
}

// A command on a second toolbar shows the image the first toolbar gave it.
TEST_F(CommandsPageTest, ACommandOnTwoToolbarsKeepsItsFirstImage) {
    TBBUTTON button{};
    button.iBitmap = 3;
    button.idCommand = 57600;
    button.fsState = TBSTATE_ENABLED;
    button.iString = -1;
    m_host.EditBar().SendMessage(TB_INSERTBUTTON, 0, reinterpret_cast<LPARAM>(&button));
    ASSERT_TRUE(Load());
    const int nImage = m_page->GetCommandImage(57600);
    ASSERT_GE(nImage, OXCMD_FIRST_COMMAND_IMAGE);
    auto imageOn = [](COXCoolToolBar& bar, UINT nCommand) {
        for (int i = 0; i < bar.GetCount(); ++i) {
            UINT nID = 0, nStyle = 0;
            int nButtonImage = -1;
            bar.GetButtonInfo(i, nID, nStyle, nButtonImage);
            if (nID == nCommand)
                return nButtonImage;
        }
        return -100;
    };
    EXPECT_EQ(nImage, imageOn(m_host.StandardBar(), 57600));
    EXPECT_EQ(nImage, imageOn(m_host.EditBar(), 57600));
    EXPECT_NE(imageOn(m_host.EditBar(), 57600), imageOn(m_host.EditBar(), 57635));
}

// The user drags a command from the tree onto a toolbar: the button is there, and the
// toolbar's notification makes it the page's edited button.
TEST_F(CommandsPageTest, DraggingACommandOntoAToolbarAddsItAndThePageEditsIt) {
    ASSERT_TRUE(Load());
    OpenManager();
    // The dialog stands below the toolbars, as a user would move it to see them.
    CRect rectDialog;
    m_manager->GetWindowRect(&rectDialog);
    m_manager->SetWindowPos(nullptr, rectDialog.left, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    corvale::user::PumpPending();
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_MODIFY_SELECTION));
    HTREEITEM hRefresh = Item("Refresh", Item("Edit"));
    ASSERT_NE(nullptr, hRefresh);
    COXCoolToolBar& bar = m_host.EditBar();
    const int nBefore = bar.GetCount();
    CRect rect;
    bar.GetItemRect(1, &rect);
    QueueDrag(hRefresh, &bar, CPoint(rect.left + 2, rect.CenterPoint().y));
    BeginDrag(hRefresh);
    ASSERT_EQ(nBefore + 1, bar.GetCount());
    EXPECT_EQ(kRefreshCommand, bar.GetItemID(1));
    EXPECT_EQ(&bar, m_page->GetEditedToolbar());
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_BUTTON_MODIFY_SELECTION));

    // Dragging the separator entry puts a separator there; the modify button follows the
    // other toolbar once it edits a button.
    QueueDrag(Item("Separator"), &bar, CPoint(rect.left + 2, rect.CenterPoint().y));
    BeginDrag(Item("Separator"));
    EXPECT_EQ(nBefore + 2, bar.GetCount());
    EXPECT_EQ(0u, bar.GetItemID(1));
    m_host.StandardBar().SetCustomizedButton(0);
    EXPECT_EQ(&m_host.StandardBar(), m_page->GetEditedToolbar());
    EXPECT_EQ(-1, bar.GetCustomizedButton());
    m_host.StandardBar().SetCustomizedButton(-1);
    EXPECT_EQ(nullptr, m_page->GetEditedToolbar());
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_MODIFY_SELECTION));
}

// While the page shows, a menu bar's item opens its menu in a popup window of the page's,
// which the same item closes again.
TEST_F(CommandsPageTest, AMenuBarItemOpensItsMenuInAPopupWindowOfThePage) {
    COXMenuBar& menuBar = m_host.MenuBar();
    ASSERT_TRUE(Load(TRUE));
    OpenManager();
    ASSERT_TRUE(menuBar.IsInCustomizeMode());
    OpenMenuBarItem(1);
    EXPECT_EQ(1, m_page->GetOpenMenuBarItem());
    EXPECT_EQ(1, m_page->GetPopupWindowCount());
    OpenMenuBarItem(1);
    EXPECT_EQ(-1, m_page->GetOpenMenuBarItem());
    EXPECT_EQ(0, m_page->GetPopupWindowCount());
    ClickManager(IDCANCEL);
    EXPECT_FALSE(menuBar.IsInCustomizeMode());
}

// An item deleted in a menu bar's popup leaves the bar's menu changed: closing the dialog
// stores the menu, and the next start shows it without the item.
TEST_F(CommandsPageTest, AnItemDeletedInAMenuBarPopupIsGoneAtTheNextStart) {
    COXBitmapMenu* pMenu = ShowPageWithFileMenuOpen();
    ASSERT_NE(nullptr, pMenu);
    const int nCount = pMenu->GetMenuItemCount();
    pMenu->SetSelectedItem(1);
    pMenu->OnDeleteItem();
    ASSERT_EQ(nCount - 1, pMenu->GetMenuItemCount());
    EXPECT_TRUE(m_host.MenuBar().IsMenuChanged(m_host.MenuBar().GetMenu()));
    ClickManager(IDCANCEL);
    EXPECT_GT(CustomizeHost::ProfileInt(COXMenuBar::MenuSection(nullptr), "MenuDataSize", 0), 0);
    Restart();
    HMENU hFile = ::GetSubMenu(m_host.MenuBar().GetMenu(), 0);
    ASSERT_NE(nullptr, hFile);
    EXPECT_EQ(nCount - 1, ::GetMenuItemCount(hFile));
    EXPECT_EQ(-1, ::GetMenuState(hFile, ID_FILE_OPEN, MF_BYCOMMAND)) << "the deleted item stays deleted";
}

// Something dragged over a popup item opens its submenu one level deeper; over a plain
// item the open submenu stays.
TEST_F(CommandsPageTest, DraggingOverAPopupItemOpensItsSubmenu) {
    HMENU hFile = ::GetSubMenu(m_host.MenuBar().GetMenu(), 0);
    HMENU hRecent = ::CreatePopupMenu();
    ::AppendMenu(hRecent, MF_STRING, kRefreshCommand, "&Refresh");
    ::InsertMenu(hFile, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hRecent), "&Recent");
    m_host.MenuBar().RebuildButtons(TRUE);
    ASSERT_TRUE(Load(TRUE));
    OpenManager();
    OpenMenuBarItem(0);
    COXBitmapMenuPopupWnd* pPopup = m_page->GetPopupWindow(0);
    ASSERT_NE(nullptr, pPopup);
    COXBitmapMenu* pMenu = pPopup->GetBitmapMenu();
    auto dragOver = [&](int nItem) {
        corvale::user::InjectMouseMove(
            corvale::user::ScreenPointOf(pPopup->m_hWnd, pPopup->GetItemRect(nItem).CenterPoint()));
        corvale::user::PumpPending();
        pMenu->SetInsertMark(nItem);
    };
    dragOver(1);
    EXPECT_EQ(1, m_page->GetPopupWindowCount()) << "a plain item opens nothing";
    dragOver(0);
    ASSERT_EQ(2, m_page->GetPopupWindowCount());
    ASSERT_NE(nullptr, m_page->GetPopupWindow(1));
    EXPECT_EQ(hRecent, m_page->GetPopupWindow(1)->GetBitmapMenu()->m_hMenu);
    dragOver(2);
    EXPECT_EQ(2, m_page->GetPopupWindowCount()) << "the open submenu stays while the drag goes on";
    ClickManager(IDCANCEL);
}

// The user fills in the look dialog before pressing OK: as the queued answer presses OK,
// each text goes into its box (a check box given no text is checked).
struct TypedField {
    UINT nID;
    const char* lpszText;
};
HHOOK g_hTypingHook = nullptr;
std::vector<TypedField> g_typed;
LRESULT CALLBACK TypeIntoLookDialog(int nCode, WPARAM wParam, LPARAM lParam) {
    const auto* pMessage = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (nCode >= 0 && !g_typed.empty() && pMessage->message == WM_COMMAND && LOWORD(pMessage->wParam) == IDOK &&
        ::GetDlgItem(pMessage->hwnd, IDC_OX_EDIT_TEXT) != nullptr) {
        for (const TypedField& field : g_typed) {
            HWND hField = ::GetDlgItem(pMessage->hwnd, static_cast<int>(field.nID));
            if (field.lpszText != nullptr)
                ::SetWindowText(hField, field.lpszText);
            else
                ::SendMessage(hField, BM_SETCHECK, BST_CHECKED, 0);
        }
        g_typed.clear();
    }
    return ::CallNextHookEx(g_hTypingHook, nCode, wParam, lParam);
}
// Runs a step that opens the look dialog, which the user fills in and confirms.
template <class Step>
void FillLookDialog(std::vector<TypedField> fields, Step step) {
    g_typed = std::move(fields);
    g_hTypingHook = ::SetWindowsHookEx(WH_CALLWNDPROC, &TypeIntoLookDialog, nullptr, ::GetCurrentThreadId());
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDOK, ""});
    step();
    ::UnhookWindowsHookEx(g_hTypingHook);
}

// A menu item's new look keeps its shortcut text, and the menu is stored with it.
TEST_F(CommandsPageTest, AMenuItemRenamedInItsPopupKeepsItsShortcutAndIsStored) {
    COXBitmapMenu* pMenu = ShowPageWithFileMenuOpen();
    ASSERT_NE(nullptr, pMenu);
    pMenu->SetSelectedItem(0);
    FillLookDialog({{IDC_OX_EDIT_TEXT, "&Fresh Site"}}, [pMenu] { pMenu->OnItemAppearance(); });
    EXPECT_TRUE(g_typed.empty()) << "the dialog took the text";
    EXPECT_EQ(std::string("&Fresh Site\tCtrl+N"),
              std::string(COXCommandDrag::GetMenuItemRecordText(pMenu->m_hMenu, 0)));
    EXPECT_TRUE(m_host.MenuBar().IsMenuChanged(m_host.MenuBar().GetMenu()));

    // A separator has no look to edit.
    pMenu->SetSelectedItem(2);
    pMenu->OnItemAppearance();
    EXPECT_FALSE(corvale::user::ModalRecords().size() > 1) << "no dialog for a separator";
    ClickManager(IDOK);
    Restart();
    char szText[64] = {};
    ::GetMenuString(::GetSubMenu(m_host.MenuBar().GetMenu(), 0), 0, szText, sizeof szText, MF_BYPOSITION);
    EXPECT_EQ(std::string("&Fresh Site\tCtrl+N"), std::string(szText));
}

// Windows placed on toolbars have a heading of their own, which cannot be dragged; each
// window's entry tells what it is.
TEST_F(CommandsPageTest, TheHeadingOfTheToolbarWindowsCannotBeDragged) {
    constexpr UINT kWindowCommand = 47020;
    bars_test::CustomButtonWindow prototype(kWindowCommand);
    ASSERT_TRUE(prototype.Create(0, &m_host.StandardBar(), 0, 0, AfxRegisterWndClass(0), ""));
    OXCUSTOMBUTTONDESCRIPTOR descriptor;
    descriptor.m_pCBTemplate = &prototype;
    ASSERT_GE(COXCoolToolBar::RegisterCustomButton(descriptor, kWindowCommand), 0);
    ASSERT_TRUE(Load());
    OpenManager();
    HTREEITEM hHeading = Item("Windows on toolbars");
    ASSERT_NE(nullptr, hHeading);
    const std::vector<std::string> windows = Children(hHeading);
    ASSERT_EQ(1u, windows.size());
    EXPECT_EQ(0u, windows[0].find("Window class '"));

    COXCoolToolBar& bar = m_host.EditBar();
    const std::vector<UINT> before = Buttons(bar);
    BeginDrag(hHeading);
    EXPECT_EQ(before, Buttons(bar));

    CString sDescription;
    Tree()->SelectItem(Tree()->GetChildItem(hHeading));
    corvale::user::PumpPending();
    m_page->GetDlgItemText(IDC_OX_STATIC_DESCRIPTION, sDescription);
    EXPECT_EQ("A window a toolbar can hold.", std::string(sDescription));
    ClickManager(IDCANCEL);
    prototype.DestroyWindow();
    COXCoolToolBar::ResetCustomButtonTypes();
}

// Saving the workspace keeps the recently used items and leaves the menus their icons.
TEST_F(CommandsPageTest, SavingTheWorkspaceLeavesTheMenusTheirIcons) {
    ASSERT_TRUE(Load(TRUE));
    COXBitmapMenuOrganizer* pOrganizer = m_page->GetBitmapMenuOrganizer();
    ASSERT_EQ(m_host.Frame(), pOrganizer->GetFrameWnd());
    ASSERT_NE(nullptr, pOrganizer->GetImageInfo(kRefreshCommand));
    EXPECT_TRUE(m_page->SaveWorkspaceState());
    EXPECT_EQ(m_host.Frame(), pOrganizer->GetFrameWnd());
    EXPECT_NE(nullptr, pOrganizer->GetImageInfo(kRefreshCommand));
    EXPECT_TRUE(CustomizeHost::HasProfileValue("RecentlyUsedMenuItems", "RUItemsDataSize"));
}

// Cancel still keeps the toolbars as the user left them, and the next start shows them so.
TEST_F(CommandsPageTest, CancelKeepsTheToolbarsForTheNextStart) {
    ASSERT_TRUE(Load());
    OpenManager();
    m_host.StandardBar().DeleteButton(0);
    const std::vector<UINT> edited = Buttons(m_host.StandardBar());
    ClickManager(IDCANCEL);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "ShowIconsInMenu"));
    Restart();
    ASSERT_NE(edited, Buttons(m_host.StandardBar()));
    ASSERT_TRUE(Load());
    EXPECT_EQ(edited, Buttons(m_host.StandardBar()));
}

// OK keeps the menu choices; the next start reads them and shows icons in the menus.
TEST_F(CommandsPageTest, OkKeepsTheMenuChoicesForTheNextStart) {
    ASSERT_TRUE(Load());
    OpenManager();
    EXPECT_EQ(nullptr, m_page->GetBitmapMenuOrganizer()->GetFrameWnd());
    SetPageCheck(IDC_OX_CHECK_SHOW_ICONS, TRUE);
    ClickManager(IDOK);
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "ShowIconsInMenu"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "ShowOnlyRecentlyUsedMenuItems"));
    EXPECT_EQ(m_host.Frame(), m_page->GetBitmapMenuOrganizer()->GetFrameWnd());
    Restart();
    ASSERT_TRUE(Load());
    EXPECT_EQ(m_host.Frame(), m_page->GetBitmapMenuOrganizer()->GetFrameWnd());
    EXPECT_NE(nullptr, m_page->GetBitmapMenuOrganizer()->GetImageInfo(kRefreshCommand));
}

// Without a profile name the page reads and writes nothing.
TEST_F(CommandsPageTest, WithoutAProfileNameNothingIsStored) {
    ASSERT_TRUE(Load(TRUE, nullptr));
    OpenManager();
    m_host.StandardBar().DeleteButton(0);
    ClickManager(IDOK);
    HKEY hKey = nullptr;
    EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Toolbars State").c_str(), 0,
                                             KEY_READ, &hKey));
    EXPECT_FALSE(CustomizeHost::HasProfileValue("RecentlyUsedMenuItems", "RUItemsDataSize"));
    // The menus show icons all the same.
    EXPECT_EQ(m_host.Frame(), m_page->GetBitmapMenuOrganizer()->GetFrameWnd());
}

// A window registered for placing on toolbars, as a program registers one.
class CommandsPageWindowTest : public CommandsPageTest {
protected:
    static constexpr UINT kWindowCommand = 47020;
    // The type's index; its window lives on the standard toolbar.
    int RegisterWindow(int nWidth, int nHeight) {
        EXPECT_TRUE(m_prototype.Create(0, &m_host.StandardBar(), 0, 0, AfxRegisterWndClass(0), ""));
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        descriptor.m_pCBTemplate = &m_prototype;
        descriptor.m_nWidth = nWidth;
        descriptor.m_nHeight = nHeight;
        return COXCoolToolBar::RegisterCustomButton(descriptor, kWindowCommand);
    }
    void TearDown() override {
        m_manager.reset();
        if (::IsWindow(m_prototype.m_hWnd))
            m_prototype.DestroyWindow();
        COXCoolToolBar::ResetCustomButtonTypes();
        CommandsPageTest::TearDown();
    }

    bars_test::CustomButtonWindow m_prototype{kWindowCommand};
};

// A window placed on toolbars shows as a copy in the preview frame while its entry is
// selected: at its registered width, at most 22 pixels high, centred below the frame's
// caption, and centred again when the page grows.
TEST_F(CommandsPageWindowTest, AToolbarWindowsEntryShowsACopyInThePreview) {
    ASSERT_GE(RegisterWindow(60, 40), 0);
    ASSERT_TRUE(Load());
    OpenManager();
    HTREEITEM hHeading = Item("Windows on toolbars");
    ASSERT_NE(nullptr, hHeading);
    Tree()->SelectItem(Tree()->GetChildItem(hHeading));
    corvale::user::PumpPending();
    const HWND hPreview = m_page->GetPreviewWindow();
    ASSERT_TRUE(::IsWindow(hPreview));
    EXPECT_NE(m_prototype.m_hWnd, hPreview) << "a copy, not the window itself";
    EXPECT_EQ(m_page->m_hWnd, ::GetParent(hPreview));
    EXPECT_TRUE(::IsWindowVisible(hPreview));
    auto expectCentred = [&] {
        CRect rectArea;
        CWnd* pFrame = m_page->GetDlgItem(IDC_OX_STATIC_PREVIEW);
        pFrame->GetClientRect(&rectArea);
        pFrame->MapWindowPoints(m_page.get(), &rectArea);
        rectArea.DeflateRect(5, 17, 5, 5);
        CRect rectCopy;
        ::GetWindowRect(hPreview, &rectCopy);
        m_page->ScreenToClient(&rectCopy);
        EXPECT_EQ(60, rectCopy.Width());
        EXPECT_EQ(22, rectCopy.Height());
        EXPECT_EQ(rectArea.left + (rectArea.Width() - 60) / 2, rectCopy.left);
        EXPECT_EQ(rectArea.top + (rectArea.Height() - 22) / 2, rectCopy.top);
    };
    expectCentred();
    CRect rectPage;
    m_page->GetWindowRect(&rectPage);
    m_page->SetWindowPos(nullptr, 0, 0, rectPage.Width() + 80, rectPage.Height() + 40,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    corvale::user::PumpPending();
    expectCentred();

    Tree()->SelectItem(hHeading);
    corvale::user::PumpPending();
    EXPECT_FALSE(::IsWindow(hPreview)) << "another entry takes the preview away";
    EXPECT_EQ(nullptr, m_page->GetPreviewWindow());
    ClickManager(IDCANCEL);
}

// The look of a button holding a window placed on toolbars is the window's registration:
// the dialog shows it, and what the user changes there is written back to it.
TEST_F(CommandsPageWindowTest, TheLookOfAToolbarWindowsButtonGoesToItsRegistration) {
    const int nType = RegisterWindow(60, 18);
    ASSERT_GE(nType, 0);
    COXCoolToolBar& bar = m_host.EditBar();
    ASSERT_TRUE(Load());
    OpenManager();
    ASSERT_TRUE(bar.InsertCustomButton(0, nType, WS_CHILD | WS_VISIBLE, 0, AfxRegisterWndClass(0), ""));
    ASSERT_TRUE(bar.IsCustomButton(0));
    bar.SetCustomizedButton(0);
    ASSERT_EQ(&bar, m_page->GetEditedToolbar());
    FillLookDialog({{IDC_OX_EDIT_CUSTOM_WIDTH, "80"}, {IDC_OX_CHECK_CUSTOM_OPTION2, nullptr}},
                   [&bar] { bar.SendMessage(WM_COMMAND, ID_OXCUSTTB_APPEARANCE); });
    EXPECT_TRUE(g_typed.empty()) << "the dialog was shown";
    OXCUSTOMBUTTONDESCRIPTOR registered;
    ASSERT_TRUE(COXCoolToolBar::GetCustomButtonType(kWindowCommand, registered));
    EXPECT_EQ(80, registered.m_nWidth);
    EXPECT_EQ(18, registered.m_nHeight);
    EXPECT_EQ(6, registered.m_nFlags) << "hidden on vertical bars, shown elsewhere";
    EXPECT_EQ(&m_prototype, registered.m_pCBTemplate);
    ClickManager(IDCANCEL);
    bar.DeleteButton(0);
}

}  // namespace
