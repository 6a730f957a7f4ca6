// Bitmap menus with images of every kind on a menu bar: an icon with a hot icon, a
// bitmap with a hot bitmap strip, and a checked command showing the program's own check
// image. "Customize" puts the bar and the menus into customise mode: a click on a bar
// button then shows its menu as an ordinary window whose items are selected and edited
// from their context menu.
#include <string>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/decor/skinned_app.h"

namespace corvale::demo {
namespace {

// Command ids of the menu items. Cut and Copy get images below; Word wrap and Ruler start checked.
constexpr UINT kCut = 45210, kCopy = 45211, kWrap = 45212, kPaste = 45213, kRuler = 45214;
constexpr UINT kCheckBitmap = 45200, kBulletBitmap = 45201, kIcon = 45202, kHotIcon = 45203, kHotStrip = 45204;
// kFirstLook is the id of the first look button; CLookButtons gives the buttons after it the
// following ids.
constexpr UINT kCustomize = 45220, kFirstLook = 45221;

class CBitmapMenuPanel : public CScenePanel {
public:
    // The popup window and the organizer are let go before the menu. The bar's menu is cleared
    // only while the bar window still exists, so the bar never holds the handle that DestroyMenu
    // then frees.
    ~CBitmapMenuPanel() override {
        m_popup.DestroyWindow();
        m_organizer.DetachFrameWnd();
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.SetMenu(nullptr);
        m_menu.DestroyMenu();
    }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        BeginScene(frame, marks);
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
        // Detach hands each popup handle over to m_menu, which destroys it along with itself;
        // otherwise the temporaries' destructors would destroy the submenus when Build returns.
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(edit.Detach()), "&Edit");
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(view.Detach()), "&View");
        AttachMenuBar(frame, m_bar, m_menu);

        m_organizer.AttachFrameWnd(&frame);
        m_organizer.SetCheckImages(16, 16, kCheckBitmap, kBulletBitmap);
        m_organizer.SetMenuIcon(kCut, kIcon);
        m_organizer.SetMenuHotIcon(kCut, kHotIcon);
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        m_copyImage.CreateCompatibleBitmap(&screen, 16, 16);
        CBitmap* pOld = dc.SelectObject(&m_copyImage);
        // A 16-pixel grey square with a 12-pixel purple square inset by 2; the same grey is passed
        // to SetMenuImage together with the bitmap.
        dc.FillSolidRect(0, 0, 16, 16, RGB(192, 192, 192));
        dc.FillSolidRect(2, 2, 12, 12, RGB(140, 60, 160));
        // The old bitmap is selected back in, so m_copyImage is no longer selected into the memory
        // DC when the DC is destroyed.
        dc.SelectObject(pOld);
        m_organizer.SetMenuImage(kCopy, &m_copyImage, RGB(192, 192, 192), 16, 16);
        m_organizer.SetMenuHotImage(kCopy, kHotStrip);

        CreatePanel("bitmapmenu");
        m_customize.Create("Customize", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                           CRect(20, 300, 140, 328), this, kCustomize);
        marks.Mark("customize", m_customize);
        m_looks.Create(*this, CPoint(160, 300), kFirstLook, marks);
        StartMarking();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            const UINT nID = LOWORD(wParam);
            if (nID == kCustomize) {
                SetCustomizing(m_customize.GetCheck() == BST_CHECKED);
                return 0;
            }
            if (m_looks.Apply(nID)) {
                m_bar.RedrawToolBar(TRUE, TRUE);
                if (::IsWindow(m_popup.m_hWnd))
                    m_popup.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
                m_pFrame->SetFocus();
                return 0;
            }
        }
        // Only the show-popup customise event is answered (with 1); every other customise event
        // returns 0.
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == OXCTBN_CUSTOMIZECMD) {
            const auto* pNotify = reinterpret_cast<NMCBCUSTOMIZE*>(lParam);
            if (pNotify->nCustomizeEventID == ID_OXCUSTMB_SHOWPOPUP) {
                ShowCustomizingPopup(*reinterpret_cast<const OXMENUBARPOPUP*>(pNotify->lParam));
                return 1;
            }
            return 0;
        }
        return CScenePanel::WindowProc(message, wParam, lParam);
    }

private:
    // m_hOpenMenu is reset whether customisation is turned on or off, so the next click on a bar
    // button opens its menu instead of toggling a menu that is no longer shown.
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
        // A second request for the menu that is already open closes it, so clicking the same bar
        // button toggles the popup.
        if (popup.hMenu == m_hOpenMenu) {
            m_popup.HideMenu();
            m_hOpenMenu = nullptr;
            return;
        }
        // The organizer's popup initialisation must come first so that FromHandlePermanent can
        // find a COXBitmapMenu. If none is found, nothing is shown and m_hOpenMenu keeps its old
        // value.
        m_organizer.OnInitMenuPopup(CMenu::FromHandle(popup.hMenu), 0, FALSE);
        auto* pMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(popup.hMenu));
        if (pMenu == nullptr)
            return;
        m_popup.TrackMenu(pMenu, popup.nFlags, popup.x, popup.y, m_hWnd);
        m_hOpenMenu = popup.hMenu;
        // Marks are refreshed straight away, so the popup's items can be addressed without waiting
        // for the next refresh.
        MarkPlaces();
    }

    void MarkPlaces() override {
        MarkBarItems(*m_pMarks, *m_pFrame, m_bar, {"bar.edit", "bar.view"});
        m_pMarks->Mark("bar", m_bar);
        // Each item is marked in frame coordinates as popup.item0, popup.item1 and so on,
        // separators included; the Edit menu's five entries give popup.item0 to popup.item4.
        if (::IsWindow(m_popup.m_hWnd) && m_popup.IsWindowVisible() && m_popup.GetBitmapMenu() != nullptr) {
            m_pMarks->Mark("popup", m_popup);
            for (int i = 0; i < m_popup.GetBitmapMenu()->GetMenuItemCount(); ++i) {
                const CRect item = InFrame(*m_pFrame, m_popup, m_popup.GetItemRect(i));
                m_pMarks->Mark("popup.item" + std::to_string(i), item);
            }
        }
    }

    CMenu m_menu;
    CBitmap m_copyImage;
    COXMenuBar m_bar;
    COXBitmapMenuOrganizer m_organizer;
    COXBitmapMenuPopupWnd m_popup;
    HMENU m_hOpenMenu = nullptr;
    CButton m_customize;
    CLookButtons m_looks;
};

// Registers the scene under "bitmap_menu" so it can be built by name.
SceneRegistration g_registration("bitmap_menu", BuildScene<CBitmapMenuPanel>);

}  // namespace
}  // namespace corvale::demo
