// Bitmap menus and the status bar: the frame's File menu shows the images of its
// toolbar, one command is hidden until the expander brings it back, and a status bar
// carries a bitmap pane and a progress pane at half way.
#include <vector>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/bars/status_bar.h"

namespace corvale::demo {
namespace {

constexpr UINT kOpen = 41510, kSave = 41511, kPrint = 41512;
constexpr UINT kStripBitmap = 41500;

// Images of one solid colour a command, so the screen shows which image went where.
const COLORREF kImageColours[] = {RGB(220, 40, 40), RGB(40, 160, 40), RGB(40, 40, 220)};

class CMenusScene {
public:
    ~CMenusScene() {
        m_organizer.DetachFrameWnd();
        if (m_pFrame != nullptr && ::IsWindow(m_pFrame->GetSafeHwnd()))
            m_pFrame->SetMenu(nullptr);
        m_menu.DestroyMenu();
    }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        m_pFrame = &frame;
        // The demo's commands have no handlers; they stay enabled to show their images.
        frame.m_bAutoMenuEnable = FALSE;
        m_menu.CreateMenu();
        CMenu file;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, kOpen, "&Open\tCtrl+O");
        file.AppendMenu(MF_STRING, kSave, "&Save");
        file.AppendMenu(MF_SEPARATOR);
        file.AppendMenu(MF_STRING, kPrint, "&Print...");
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
        frame.SetMenu(&m_menu);

        m_toolbar.CreateEx(&frame);
        m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
        for (COLORREF clr : kImageColours) {
            // 32-bit pixels, blue first.
            std::vector<DWORD> pixels(16 * 16, static_cast<DWORD>(GetRValue(clr)) << 16 |
                                                   static_cast<DWORD>(GetGValue(clr)) << 8 | GetBValue(clr));
            CBitmap bitmap;
            bitmap.CreateBitmap(16, 16, 1, 32, pixels.data());
            m_images.Add(&bitmap, RGB(192, 192, 192));
        }
        m_toolbar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images.GetSafeHandle()));
        const UINT buttons[] = {kOpen, kSave, ID_SEPARATOR, kPrint};
        m_toolbar.SetButtons(buttons, 4);
        m_toolbar.SetButtonInfo(3, kPrint, TBBS_BUTTON, 2);

        m_statusBar.Create(&frame);
        // Panes without a command: the idle update would disable (and so blank) panes
        // whose command has no handler.
        const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR};
        m_statusBar.SetIndicators(panes, 3);
        m_statusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 50);
        m_statusBar.SetPaneInfo(2, ID_SEPARATOR, SBPS_NORMAL, 160);
        m_statusBar.SetPaneBitmap(1, kStripBitmap, 3, RGB(255, 0, 255));
        m_statusBar.SetUpProgress(2, FALSE, TRUE);
        frame.RecalcLayout();
        m_statusBar.SetProgress(2, 0, 60000000, 30000000);

        m_organizer.AttachFrameWnd(&frame);
        m_organizer.AutoSetMenuImages();
        m_organizer.SetRecentlyUsedMode(TRUE);
        m_organizer.HideCommand(kPrint);

        auto toFrame = [&frame](CRect rect) {
            frame.ScreenToClient(&rect);
            return rect;
        };
        CRect rect;
        ::GetMenuItemRect(frame.m_hWnd, m_menu.m_hMenu, 0, &rect);
        marks.Mark("file", toFrame(rect));
        for (int i : {1, 2}) {
            CRect pane = m_statusBar.GetPaneRect(i);
            m_statusBar.ClientToScreen(&pane);
            marks.Mark(i == 1 ? "bitmap_pane" : "progress_pane", toFrame(pane));
        }
        marks.Mark("toolbar", m_toolbar);
    }

private:
    CFrameWnd* m_pFrame = nullptr;
    CMenu m_menu;
    CToolBar m_toolbar;
    CImageList m_images;
    COXStatusBar m_statusBar;
    COXBitmapMenuOrganizer m_organizer;
};

SceneRegistration g_registration("menus", BuildScene<CMenusScene>);

}  // namespace
}  // namespace corvale::demo
