/*
 * Drives the tray icon page of the customize dialog through the shared page fixture, with a
 * recording tray service installed so the taskbar icon can be shown and read back. Each test loads
 * the page from the profile section with the application icon and a fixed tooltip. It then checks
 * the shown icon, tooltip and visibility, often after reopening the manager dialog or restarting
 * the host with prepared profile values. OK, Apply and Cancel are judged both by what the icon
 * shows and by what reaches the profile.
 */
#include "toolkit/customize/tray_icon_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/shell/tray.h"
#include "tests/toolkit/customize/customize_host.h"

namespace {

using namespace customize_test;
using corvale::shell::RecordingTrayService;

constexpr const char* kSection = "TrayIcon";

class TrayIconPageTest : public CustomizePageTest<COXCustomizeTrayIconPage> {
protected:
    // The tray service is installed before the base SetUp and removed only after the base
    // TearDown, so the page and its icon use the recording service for their whole life.
    void SetUp() override {
        corvale::shell::SetTrayService(&m_tray);
        CustomizePageTest::SetUp();
    }
    void TearDown() override {
        CustomizePageTest::TearDown();
        corvale::shell::SetTrayService(nullptr);
    }
    HICON DefaultIcon() { return ::LoadIcon(nullptr, IDI_APPLICATION); }
    // The empty default file name is read as the program's own executable, as the first test
    // shows.
    BOOL Load(LPCTSTR lpszFileName = "") {
        return m_page->LoadFromProfile(DefaultIcon(), kFrameResource, "Corvale", TRUE, TRUE, lpszFileName, kSection);
    }
    HICON ShownIcon() { return m_page->GetTaskbarIcon()->GetIcon(); }
    CString Tooltip() {
        CString sTip;
        m_page->GetTaskbarIcon()->GetTooltipText(sTip);
        return sTip;
    }
    // The buffer is one character longer than the size passed and zero-filled, so the path keeps a
    // terminator even if it is cut short.
    static CString ProgramFile() {
        char path[MAX_PATH + 1] = {};
        ::GetModuleFileName(nullptr, path, MAX_PATH);
        return CString(path);
    }
    // The other button is cleared first so only one radio stays checked. The click then lets the
    // page react, since CheckDlgButton alone sends no notification.
    void ChooseRadio(UINT nID, UINT nOther) {
        m_page->CheckDlgButton(static_cast<int>(nOther), BST_UNCHECKED);
        m_page->CheckDlgButton(static_cast<int>(nID), BST_CHECKED);
        ClickPage(nID);
    }
    // Only popup-menu entries among the modal records are counted, so other modal calls the page
    // makes do not change the result.
    size_t MenusTracked() {
        size_t nMenus = 0;
        for (const auto& record : corvale::user::ModalRecords())
            nMenus += record.kind == corvale::user::ModalKind::PopupMenu ? 1 : 0;
        return nMenus;
    }

    RecordingTrayService m_tray;
};

// With UseDefaultIcon 0 and index 1, an empty file name loads icon 1 of the executable, which
// differs from the application icon. The dialog then names the executable and selects row 1.
TEST_F(TrayIconPageTest, AnEmptySourceFileIsTheProgramsOwnFile) {
    CustomizeHost::PrepareProfile({{kSection, "UseDefaultIcon", 0}, {kSection, "IconIndexFromSourceFile", 1}});
    Restart();
    ASSERT_TRUE(Load(""));
    EXPECT_TRUE(m_page->GetTaskbarIcon()->IsShowing());
    EXPECT_NE(nullptr, ShownIcon());
    EXPECT_NE(DefaultIcon(), ShownIcon()) << "the program's second icon";
    OpenManager();
    CString sFile;
    m_page->GetDlgItemText(IDC_OX_COMBO_TRAYICON_SOURCEFILE, sFile);
    EXPECT_EQ(ProgramFile(), sFile);
    EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_OX_RADIO_TRAYICON_FROMFILE));
    auto* pList = PageControl<COXImageListBox>(IDC_OX_LIST_TRAYICONS);
    ASSERT_NE(nullptr, pList);
    EXPECT_GT(pList->GetCount(), 1);
    EXPECT_EQ(1, pList->GetCurSel());
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_LIST_TRAYICONS));
}

// The text file holds no icons, so Apply falls back to the default icon and OK stores
// UseDefaultIcon 1. The next start turns that back into the default radio.
TEST_F(TrayIconPageTest, AFileWithoutIconsShowsTheDefaultIconAndTheDefaultChoiceNextTime) {
    const std::string sTextFile = ::testing::TempDir() + "tray_page_no_icons.txt";
    std::FILE* pFile = std::fopen(sTextFile.c_str(), "w");
    ASSERT_NE(nullptr, pFile);
    std::fputs("no icons here\n", pFile);
    std::fclose(pFile);

    ASSERT_TRUE(Load());
    OpenManager();
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_LIST_TRAYICONS));
    ChooseRadio(IDC_OX_RADIO_TRAYICON_FROMFILE, IDC_OX_RADIO_TRAYICON_DEFAULT);
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_LIST_TRAYICONS));
    m_page->SetDlgItemText(IDC_OX_COMBO_TRAYICON_SOURCEFILE, sTextFile.c_str());
    CWnd* pCombo = m_page->GetDlgItem(IDC_OX_COMBO_TRAYICON_SOURCEFILE);
    // Setting the text programmatically raises no CBN_EDITCHANGE, so the notification is sent by
    // hand, as typing would send it.
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OX_COMBO_TRAYICON_SOURCEFILE, CBN_EDITCHANGE),
                        reinterpret_cast<LPARAM>(pCombo->m_hWnd));
    ClickManager(IDC_OX_BUTTON_APPLY);
    EXPECT_EQ(DefaultIcon(), ShownIcon());
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "UseDefaultIcon"));

    Restart();
    ASSERT_TRUE(Load());
    EXPECT_EQ(DefaultIcon(), ShownIcon());
    OpenManager();
    EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_OX_RADIO_TRAYICON_DEFAULT));
    EXPECT_EQ(BST_UNCHECKED, m_page->IsDlgButtonChecked(IDC_OX_RADIO_TRAYICON_FROMFILE));
    std::remove(sTextFile.c_str());
}

TEST_F(TrayIconPageTest, WithUseRightClickZeroTheLeftButtonOpensTheMenu) {
    CustomizeHost::PrepareProfile({{kSection, "UseRightClick", 0}});
    Restart();
    ASSERT_TRUE(Load());
    HWND hIcon = m_page->GetTaskbarIcon()->GetSafeHwnd();
    ASSERT_NE(nullptr, hIcon);
    ::SendMessage(hIcon, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(0u, MenusTracked()) << "the right button does nothing";
    // The queued answer makes the tracked menu return at once with command 0 instead of waiting
    // for a user.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {0, ""});
    ::SendMessage(hIcon, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(1u, MenusTracked());

    OpenManager();
    EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_OX_RADIO_TRAYICON_LEFTBUTTON));
}

// Apply shows the new tooltip, hidden state and file icon at once. Cancel must undo all three and
// leave no tooltip value in the profile.
TEST_F(TrayIconPageTest, CancelBringsBackTheTooltipTheVisibilityAndTheIcon) {
    ASSERT_TRUE(Load(ProgramFile()));
    ASSERT_EQ(CString("Corvale"), Tooltip());
    OpenManager();
    SetPageText(IDC_OX_EDIT_TRAYICON_TOOLTIP, "Crawling");
    SetPageCheck(IDC_OX_CHECK_SHOWTRAYICON, FALSE);
    ChooseRadio(IDC_OX_RADIO_TRAYICON_FROMFILE, IDC_OX_RADIO_TRAYICON_DEFAULT);
    auto* pList = PageControl<COXImageListBox>(IDC_OX_LIST_TRAYICONS);
    ASSERT_NE(nullptr, pList);
    ASSERT_GT(pList->GetCount(), 0);
    pList->SetCurSel(0);
    ClickManager(IDC_OX_BUTTON_APPLY);
    EXPECT_FALSE(m_page->GetTaskbarIcon()->IsShowing());
    EXPECT_EQ(CString("Crawling"), Tooltip());
    EXPECT_NE(DefaultIcon(), ShownIcon());

    ClickManager(IDCANCEL);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_TRUE(m_page->GetTaskbarIcon()->IsShowing());
    EXPECT_EQ(CString("Corvale"), Tooltip());
    EXPECT_EQ(DefaultIcon(), ShownIcon());
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "TrayIconTooltip"));
}

}  // namespace
