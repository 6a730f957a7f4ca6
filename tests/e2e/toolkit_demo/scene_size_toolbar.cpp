// Size toolbar: a size-dock frame inside the demo frame with a toolbar of ten buttons on a
// sizeable bar, docked at the top in one row. The driver hovers a button for its tip,
// checks a setting's button, drags the bar by the empty part of its toolbar out to float,
// narrows the floating frame so the buttons wrap into rows, and docks the bar down the
// left edge, where they wrap into one column.
#include <iterator>
#include <memory>
#include <utility>

#include "afxext.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/size_dock_bar.h"
#include "toolkit/bars/size_dock_frames.h"
#include "toolkit/bars/size_toolbar.h"

namespace corvale::demo {
namespace {

constexpr UINT kToolBarId = 42230;
// The toolkit's strip of ten 16 x 15 images and the commands they stand for.
constexpr UINT kToolsBitmap = 42300;
constexpr UINT kFirstCommand = 42301;
const UINT kImageIds[] = {kFirstCommand,     kFirstCommand + 1, kFirstCommand + 2, kFirstCommand + 3,
                          kFirstCommand + 4, kFirstCommand + 5, kFirstCommand + 6, kFirstCommand + 7,
                          kFirstCommand + 8, kFirstCommand + 9};
// The buttons as the bar shows them, in three groups.
const UINT kButtons[] = {kFirstCommand,     kFirstCommand + 1, ID_SEPARATOR,      kFirstCommand + 2,
                         kFirstCommand + 3, kFirstCommand + 4, kFirstCommand + 5, ID_SEPARATOR,
                         kFirstCommand + 6, kFirstCommand + 7, kFirstCommand + 8, kFirstCommand + 9};

// The frame the bar docks in handles the bar's commands, as a program's frame does, so
// the buttons are enabled; one of them switches a setting on and off and shows it checked.
class CToolsFrame : public COXFrameWndSizeDock {
public:
    static constexpr UINT kToggle = kFirstCommand + 5;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (nID >= kFirstCommand && nID < kFirstCommand + std::size(kImageIds)) {
            if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && pHandlerInfo == nullptr) {
                auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
                pCmdUI->Enable(TRUE);
                if (nID == kToggle)
                    pCmdUI->SetCheck(m_bToggled ? 1 : 0);
                return TRUE;
            }
            if (nCode == static_cast<int>(CN_COMMAND)) {
                if (pHandlerInfo == nullptr && nID == kToggle)
                    m_bToggled = !m_bToggled;
                return TRUE;
            }
        }
        return COXFrameWndSizeDock::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

private:
    BOOL m_bToggled = FALSE;
};

// Keeps the toolbar control, its first and last buttons and the floating frame in the
// marks wherever the bar goes.
class CToolBarMarks : public CSceneMarkKeeper {
public:
    CToolBarMarks(SceneMarks& marks, CWnd& demoFrame, COXSizeToolBar& bar)
        : CSceneMarkKeeper(marks, demoFrame), m_bar(bar) {}

protected:
    void MarkPlaces() override {
        CToolBarCtrl& ctrl = m_bar.GetToolBarCtrl();
        if (ctrl.m_hWnd == nullptr)
            return;
        m_marks.Mark("toolbar", ctrl);
        m_marks.Mark("bar", m_bar);
        const int nLast = ctrl.GetButtonCount() - 1;
        const int nToggle = static_cast<int>(ctrl.CommandToIndex(CToolsFrame::kToggle));
        for (const auto& [name, nIndex] :
             {std::pair{"button.first", 0}, std::pair{"button.toggle", nToggle}, std::pair{"separator", 2},
              std::pair{"button.last", nLast}}) {
            CRect rect;
            if (ctrl.GetItemRect(nIndex, &rect)) {
                ctrl.ClientToScreen(&rect);
                m_marks.Mark(name, InFrame(rect));
            }
        }
        CWnd* pParentFrame = m_bar.GetParentFrame();
        if (m_bar.IsFloating() && pParentFrame != nullptr)
            m_marks.Mark("floating", *pParentFrame);
    }

private:
    COXSizeToolBar& m_bar;
};

struct SizeToolBarScene {
    COXSizeToolBar toolBar;
    std::unique_ptr<CToolBarMarks> keeper;
};

SceneRegistration registration("size_toolbar", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<SizeToolBarScene>();
    CRect rectClient;
    frame.GetClientRect(&rectClient);
    // The size-dock frame fills the demo frame and goes with it. It is the program's main
    // window here, with live docking: a press between the buttons drags the bar, which
    // docks wherever a dock bar lies under the mouse and floats elsewhere or with Ctrl held.
    auto* pDockFrame = new CToolsFrame;
    if (!pDockFrame->Create(nullptr, "Tools", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rectClient, &frame))
        return scene;
    pDockFrame->EnableDocking(CBRS_ALIGN_ANY);
    pDockFrame->m_bDockingMode = TRUE;
    AfxGetApp()->m_pMainWnd = pDockFrame;

    COXSizeToolBar& bar = scene->toolBar;
    bar.SetButtons(kImageIds, static_cast<int>(std::size(kImageIds)));
    // Wide enough for every button in one row.
    const CRect rectBar(0, 0, 300, 34);
    if (!bar.Create(pDockFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, kToolBarId, &rectBar) ||
        !bar.LoadBitmap(kToolsBitmap) || !bar.AddButtons(kButtons, static_cast<int>(std::size(kButtons))))
        return scene;
    // The bar is made without a title; a program names it for its floating frame's caption.
    bar.SetWindowText("Tools");
    // Docked down a side the bar is as wide as a button and leaves it to the program how
    // long it is: long enough for all the buttons in one column.
    bar.m_VertDockSize.cy = 290;
    bar.EnableDocking(CBRS_ALIGN_ANY);
    pDockFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    pDockFrame->RecalcLayout();
    marks.Mark("dock.left", *pDockFrame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    marks.Mark("dock.top", *pDockFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    scene->keeper = std::make_unique<CToolBarMarks>(marks, frame, bar);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
