// Bars: two cool toolbars docked in the frame, a standard bar whose last button drops a
// menu down and a find bar that hosts a combo box, over a panel whose buttons switch the
// look and turn customisation on, so a button can be selected and taken off the bar
// through its context menu. Leaving customisation keeps the standard bar's buttons for
// the next start.
#include <memory>
#include <string>

#include "afxext.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "tests/toolkit/bars/custom_button_window.h"
#include "toolkit/bars/bitmap_menu.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/decor/skinned_app.h"

namespace corvale::demo {
namespace {

constexpr UINT kToolBarResource = 41000;
constexpr UINT kHistoryId = 41004;
constexpr UINT kStandardBar = 41100;
constexpr UINT kFindBar = 41101;
constexpr UINT kComboType = 41110;
constexpr UINT kFirstLook = 41120;
constexpr UINT kCustomize = 41123;
constexpr UINT kHistoryFirst = 41130;
const UINT kCustomizeIds[] = {41001, 41002, 41003, 41004};
constexpr const char* kProfileSection = "Demo bars";
constexpr const char* kStandardValue = "Standard";

// A cool toolbar whose drop-down button opens a short history menu below itself while
// the button is held down, as a bitmap menu in the program's look.
class CDemoBar : public COXCoolToolBar {
public:
    COXBitmapMenuOrganizer* m_pOrganizer = nullptr;

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        const BOOL bHandled = COXCoolToolBar::OnChildNotify(message, wParam, lParam, pResult);
        if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != TBN_DROPDOWN)
            return bHandled;
        // Answered here: the menu has been shown, nothing further is to open one.
        ShowHistory();
        if (pResult != nullptr)
            *pResult = TBDDRET_DEFAULT;
        return TRUE;
    }
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        // The bar's own commands do nothing here but are there to be clicked.
        if (nID >= kCustomizeIds[0] && nID <= kHistoryId) {
            const UINT nKind = static_cast<UINT>(nCode);
            if (nKind == CN_UPDATE_COMMAND_UI && pExtra != nullptr)
                static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
            return nKind == CN_UPDATE_COMMAND_UI || nKind == CN_COMMAND;
        }
        return COXCoolToolBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

private:
    // The frame owns the menu: its organizer makes it a bitmap menu and draws its items.
    void ShowHistory() {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame == nullptr || m_pOrganizer == nullptr)
            return;
        if (m_hHistory == nullptr) {
            m_hHistory = ::CreatePopupMenu();
            ::AppendMenu(m_hHistory, MF_STRING, kHistoryFirst, "Today");
            ::AppendMenu(m_hHistory, MF_STRING, kHistoryFirst + 1, "Yesterday");
            ::AppendMenu(m_hHistory, MF_STRING, kHistoryFirst + 2, "Last week");
            m_pOrganizer->AddCreatedPopupMenu(m_hHistory);
        }
        m_pOrganizer->OnInitMenuPopup(CMenu::FromHandle(m_hHistory), 0, FALSE);
        if (auto* pMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(m_hHistory)))
            pMenu->TrackPopupMenuFromBar(this, pFrame);
    }

    HMENU m_hHistory = nullptr;
};

class CBarsPanel : public CScenePanel {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        BeginScene(frame, marks);
        frame.EnableDocking(CBRS_ALIGN_ANY);
        // The demo's commands have no handlers; they stay enabled in the history menu.
        frame.m_bAutoMenuEnable = FALSE;
        m_organizer.AttachFrameWnd(&frame);
        m_standard.m_pOrganizer = &m_organizer;

        const DWORD dwBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY;
        m_standard.Create(&frame, dwBarStyle, kStandardBar);
        m_standard.LoadToolBar(kToolBarResource);
        m_standard.SetButtonStyle(m_standard.CommandToIndex(kHistoryId), TBSTYLE_DROPDOWN);
        m_standard.SetCustomizable(kCustomizeIds, 4);
        m_standard.EnableDocking(CBRS_ALIGN_ANY);
        frame.DockControlBar(&m_standard);
        // The bar comes back as the user left it at the last start.
        if (AfxGetApp()->m_pszRegistryKey == nullptr)
            AfxGetApp()->SetRegistryKey("Brackwen");
        m_standard.LoadBarState(kProfileSection, kStandardValue);

        m_find.Create(&frame, dwBarStyle, kFindBar);
        m_find.LoadToolBar(kToolBarResource);
        m_find.SetCustomizable(kCustomizeIds, 4);
        m_comboType = std::make_unique<bars_test::CustomButtonWindow>(kComboType);
        OXCUSTOMBUTTONDESCRIPTOR combo;
        combo.m_pCBTemplate = m_comboType.get();
        combo.m_nWidth = 140;
        combo.m_nHeight = 120;
        const int nComboType = COXCoolToolBar::RegisterCustomButton(combo, kComboType);
        m_find.InsertComboBox(0, nComboType, WS_VSCROLL | CBS_DROPDOWN, 0);
        if (CWnd* pCombo = m_find.GetCustomButtonWnd(0)) {
            pCombo->SetFont(m_find.GetFont());
            for (const char* site : {"https://example.com/", "https://corvale.test/"})
                pCombo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(site));
            pCombo->SendMessage(CB_SETCURSEL, 0);
            marks.Mark("find.combo", *pCombo);
        }
        m_find.EnableDocking(CBRS_ALIGN_ANY);
        frame.RecalcLayout();
        m_find.DockBarNextTo(&m_standard);

        CreatePanel("bars");
        m_looks.Create(*this, CPoint(20, 20), kFirstLook, marks);
        m_customize.Create("Customize", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE, CRect(410, 20, 530, 48),
                           this, kCustomize);
        marks.Mark("customize", m_customize);
        StartMarking();
    }
    ~CBarsPanel() override {
        m_organizer.DetachFrameWnd();
        // The prototype window lives as long as the scene; its copies go with their bars.
        if (m_comboType && m_comboType->m_hWnd)
            m_comboType->DestroyWindow();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            const UINT nID = LOWORD(wParam);
            if (m_looks.Apply(nID)) {
                for (CDemoBar* pBar : {&m_standard, &m_find})
                    pBar->RedrawToolBar(TRUE, TRUE);
                return 0;
            }
            if (nID == kCustomize) {
                const BOOL bOn = m_customize.GetCheck() == BST_CHECKED;
                m_standard.SetCustomizeMode(bOn, this);
                m_find.SetCustomizeMode(bOn, this);
                if (!bOn)
                    m_standard.SaveBarState(kProfileSection, kStandardValue);
                return 0;
            }
        }
        return CScenePanel::WindowProc(message, wParam, lParam);
    }

private:
    void MarkPlaces() override {
        CRect rect;
        m_standard.GetItemRect(0, &rect);
        m_pMarks->Mark("std.first", InFrame(*m_pFrame, m_standard, rect));
        const int nLast = m_standard.GetCount() - 1;
        m_standard.GetItemRect(nLast, &rect);
        m_pMarks->Mark("std.last", InFrame(*m_pFrame, m_standard, rect));
        const int nHistory = m_standard.CommandToIndex(kHistoryId);
        if (nHistory >= 0) {
            m_standard.GetItemRect(nHistory, &rect);
            m_pMarks->Mark("std.history", InFrame(*m_pFrame, m_standard, rect));
            const CRect below(rect.left + 4, rect.bottom + 6, rect.left + 30, rect.bottom + 16);
            m_pMarks->Mark("std.history.below", InFrame(*m_pFrame, m_standard, below));
        }
        CRect rectClient;
        m_standard.GetClientRect(&rectClient);
        const CRect end(rectClient.right - 8, rectClient.top + 2, rectClient.right - 2, rectClient.top + 6);
        m_pMarks->Mark("std.end", InFrame(*m_pFrame, m_standard, end));
        m_pMarks->Mark("std", m_standard);
        m_pMarks->Mark("find", m_find);
        // The popup menu open now (the customize context menu), empty while none is.
        CRect menu(0, 0, 0, 0);
        if (CWnd* pMenu = CWnd::FindWindow("#32768", nullptr); pMenu && pMenu->IsWindowVisible()) {
            pMenu->GetWindowRect(&menu);
            m_pFrame->ScreenToClient(&menu);
        }
        m_pMarks->Mark("menu", menu);
    }

    COXBitmapMenuOrganizer m_organizer;
    CDemoBar m_standard;
    CDemoBar m_find;
    std::unique_ptr<bars_test::CustomButtonWindow> m_comboType;
    CLookButtons m_looks;
    CButton m_customize;
};

SceneRegistration g_registration("bars", BuildScene<CBarsPanel>);

}  // namespace
}  // namespace corvale::demo
