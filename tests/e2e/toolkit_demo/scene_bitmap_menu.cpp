// Bitmap menus with images of every kind on a menu bar: an icon with a hot icon, a
// bitmap with a hot bitmap strip, and a checked command showing the program's own check
// image. "Customize" puts the bar and the menus into customise mode: a click on a bar
// button then shows its menu as an ordinary window whose items are selected and edited
// from their context menu.
#include <string>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/decor/skinned_app.h"

namespace corvale::demo {
namespace {

constexpr UINT kCut = 45210, kCopy = 45211, kWrap = 45212, kPaste = 45213, kRuler = 45214;
constexpr UINT kCheckBitmap = 45200, kBulletBitmap = 45201, kIcon = 45202, kHotIcon = 45203, kHotStrip = 45204;
constexpr UINT kCustomize = 45220, kFirstLook = 45221;
constexpr UINT_PTR kMarksTimer = 1;
const char* const kLooks[] = {"Classic", "Office XP", "Office 2003"};

class CBitmapMenuPanel : public CWnd {
public:
    ~CBitmapMenuPanel() override {
        m_popup.DestroyWindow();
        m_organizer.DetachFrameWnd();
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.SetMenu(nullptr);
        m_menu.DestroyMenu();
    }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        m_pFrame = &frame;
        m_pMarks = &marks;
        // The demo's commands have no handlers; they stay enabled to show their images.
        frame.m_bAutoMenuEnable = FALSE;
        m_menu.CreateMenu();
        CMenu edit, view;
        edit.CreatePopupMenu();
        edit.AppendMenu(MF_STRING, kCut, "Cu&t\tCtrl+X");
        edit.AppendMenu(MF_STRING, kCopy, "&Copy\tCtrl+C");
        edit.AppendMenu(MF_STRING, kPaste, "&Paste\tCtrl+V");
        edit.AppendMenu(MF_SEPARATOR);
        edit.AppendMenu(MF_STRING | MF_CHECKED, kWrap, "&Word wrap");
        view.CreatePopupMenu();
        view.AppendMenu(MF_STRING | MF_CHECKED, kRuler, "&Ruler");
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(edit.Detach()), "&Edit");
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view.Detach()), "&View");
        m_bar.Create(&frame);
        m_bar.SetMenu(m_menu.GetSafeHmenu());
        COXMenuBarFrameRouter::RouteFrameKeys(&frame, m_bar);

        m_organizer.AttachFrameWnd(&frame);
        m_organizer.SetCheckImages(16, 16, kCheckBitmap, kBulletBitmap);
        m_organizer.SetMenuIcon(kCut, kIcon);
        m_organizer.SetMenuHotIcon(kCut, kHotIcon);
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        m_copyImage.CreateCompatibleBitmap(&screen, 16, 16);
        CBitmap* pOld = dc.SelectObject(&m_copyImage);
        dc.FillSolidRect(0, 0, 16, 16, RGB(192, 192, 192));
        dc.FillSolidRect(2, 2, 12, 12, RGB(140, 60, 160));
        dc.SelectObject(pOld);
        m_organizer.SetMenuImage(kCopy, &m_copyImage, RGB(192, 192, 192), 16, 16);
        m_organizer.SetMenuHotImage(kCopy, kHotStrip);

        CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1)), "bitmapmenu",
                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, frame.GetSafeHwnd(), nullptr);
        SetDlgCtrlID(AFX_IDW_PANE_FIRST);
        m_customize.Create("Customize", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                           CRect(20, 300, 140, 328), this, kCustomize);
        marks.Mark("customize", m_customize);
        for (int i = 0; i < 3; ++i) {
            m_looks[i].Create(kLooks[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                              CRect(160 + 130 * i, 300, 280 + 130 * i, 328), this, kFirstLook + i);
            marks.Mark(std::string("look.") + kLooks[i], m_looks[i]);
        }
        marks.Mark("panel", *this);
        frame.RecalcLayout();
        SetTimer(kMarksTimer, 100, nullptr);
        UpdateMarks();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            const UINT nID = LOWORD(wParam);
            if (nID == kCustomize) {
                SetCustomizing(m_customize.GetCheck() == BST_CHECKED);
                return 0;
            }
            if (nID >= kFirstLook && nID < kFirstLook + 3) {
                if (auto* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp()))
                    pApp->SetCurrentSkin(kLooks[nID - kFirstLook]);
                m_bar.RedrawToolBar(TRUE, TRUE);
                if (::IsWindow(m_popup.m_hWnd))
                    m_popup.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
                m_pFrame->SetFocus();
                return 0;
            }
        }
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == OXCTBN_CUSTOMIZECMD) {
            const auto* pNotify = reinterpret_cast<NMCBCUSTOMIZE*>(lParam);
            if (pNotify->nCustomizeEventID == ID_OXCUSTMB_SHOWPOPUP) {
                ShowCustomizingPopup(*reinterpret_cast<const OXMENUBARPOPUP*>(pNotify->lParam));
                return 1;
            }
            return 0;
        }
        if (message == WM_TIMER && wParam == kMarksTimer) {
            UpdateMarks();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    void SetCustomizing(BOOL bOn) {
        if (!bOn && ::IsWindow(m_popup.m_hWnd))
            m_popup.HideMenu();
        m_hOpenMenu = nullptr;
        m_organizer.SetCustomizeMode(bOn, m_hWnd);
        m_bar.SetCustomizeMode(bOn, m_hWnd);
        m_bar.RedrawToolBar(TRUE, TRUE);
    }

    // The bar's popup, shown as a window of its own; asked again, it closes.
    void ShowCustomizingPopup(const OXMENUBARPOPUP& popup) {
        if (popup.hMenu == m_hOpenMenu) {
            m_popup.HideMenu();
            m_hOpenMenu = nullptr;
            return;
        }
        m_organizer.OnInitMenuPopup(CMenu::FromHandle(popup.hMenu), 0, FALSE);
        auto* pMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(popup.hMenu));
        if (pMenu == nullptr)
            return;
        m_popup.TrackMenu(pMenu, popup.nFlags, popup.x, popup.y, m_hWnd);
        m_hOpenMenu = popup.hMenu;
        UpdateMarks();
    }

    void UpdateMarks() {
        const char* const kItems[] = {"bar.edit", "bar.view"};
        for (int i = 0; i < 2; ++i) {
            CRect rect;
            m_bar.GetItemRect(i, &rect);
            m_bar.ClientToScreen(&rect);
            m_pFrame->ScreenToClient(&rect);
            m_pMarks->Mark(kItems[i], rect);
        }
        m_pMarks->Mark("bar", m_bar);
        if (::IsWindow(m_popup.m_hWnd) && m_popup.IsWindowVisible() && m_popup.GetBitmapMenu() != nullptr) {
            m_pMarks->Mark("popup", m_popup);
            for (int i = 0; i < m_popup.GetBitmapMenu()->GetMenuItemCount(); ++i) {
                CRect rect = m_popup.GetItemRect(i);
                m_popup.ClientToScreen(&rect);
                m_pFrame->ScreenToClient(&rect);
                m_pMarks->Mark("popup.item" + std::to_string(i), rect);
            }
        }
    }

    CFrameWnd* m_pFrame = nullptr;
    SceneMarks* m_pMarks = nullptr;
    CMenu m_menu;
    CBitmap m_copyImage;
    COXMenuBar m_bar;
    COXBitmapMenuOrganizer m_organizer;
    COXBitmapMenuPopupWnd m_popup;
    HMENU m_hOpenMenu = nullptr;
    CButton m_customize;
    CButton m_looks[3];
};

SceneRegistration g_registration("bitmap_menu", [](CFrameWnd& frame, SceneMarks& marks) {
    auto scene = std::make_shared<CBitmapMenuPanel>();
    scene->Build(frame, marks);
    return std::shared_ptr<void>(scene);
});

}  // namespace
}  // namespace corvale::demo
