// Docking: a size-dock frame inside the demo frame with sizeable panes docked in rows:
// two sharing the top row with a splitter between them, one in a row below, one on the
// left. Each pane holds an edit that follows the pane's size. The driver drags the
// splitter, maximises a pane in its row with its caption button, closes another, floats
// the left one by its caption and drags it back by its floating frame to dock again.
#include <memory>
#include <string>
#include <vector>

#include "afxext.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/edit_pane.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/bars/size_dock_frames.h"

namespace corvale::demo {
namespace {

constexpr UINT kFirstPane = 42200;

// A pane with an edit whose caption buttons are kept as marks for the driver.
class CDemoPane : public CEditPane {
public:
    CDemoPane(SceneMarks& marks, CWnd& demoFrame, std::string name)
        : m_marks(marks), m_demoFrame(demoFrame), m_name(std::move(name)) {}

    BOOL CreatePane(CFrameWnd* pFrame, UINT nID, CSize size, LPCTSTR lpszText) {
        return CEditPane::CreatePane(pFrame, m_name.c_str(), nID, size, lpszText);
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const LRESULT lResult = COXSizeControlBar::WindowProc(message, wParam, lParam);
        if (message == WM_WINDOWPOSCHANGED || message == WM_NCPAINT)
            MarkButtons();
        return lResult;
    }

private:
    void MarkButtons() {
        auto mark = [this](const char* suffix, CRect rect) {
            ClientToScreen(&rect);
            m_demoFrame.ScreenToClient(&rect);
            m_marks.Mark(m_name + suffix, rect);
        };
        mark(".close", m_rectCloseBtn);
        mark(".resize", m_rectResizeBtn);
        mark(".caption", m_rectCaption);
    }

    SceneMarks& m_marks;
    CWnd& m_demoFrame;
    std::string m_name;
};

struct DockingScene {
    std::vector<std::unique_ptr<CDemoPane>> panes;
};

SceneRegistration registration("docking", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<DockingScene>();
    auto* pDockFrame = CreateInnerFrame<COXFrameWndSizeDock>(frame, "Docking");
    if (pDockFrame == nullptr)
        return scene;
    pDockFrame->EnableDocking(CBRS_ALIGN_ANY);

    struct PaneSpec {
        const char* name;
        UINT nDockBar;
        CSize size;
        const char* text;
    } const specs[] = {
        {"files", AFX_IDW_DOCKBAR_TOP, CSize(360, 150), "index.html\r\nabout.html\r\ncontact.html"},
        {"links", AFX_IDW_DOCKBAR_TOP, CSize(360, 150), "https://example.test/\r\nhttps://example.test/about"},
        {"output", AFX_IDW_DOCKBAR_TOP, CSize(700, 110), "Crawl finished: 3 pages"},
        {"sites", AFX_IDW_DOCKBAR_LEFT, CSize(180, 250), "example.test"},
    };
    UINT nID = kFirstPane;
    for (const PaneSpec& spec : specs) {
        auto pane = std::make_unique<CDemoPane>(marks, frame, spec.name);
        if (!pane->CreatePane(pDockFrame, nID++, spec.size, spec.text))
            return scene;
        pDockFrame->DockControlBar(pane.get(), spec.nDockBar);
        marks.Mark(spec.name, *pane);
        scene->panes.push_back(std::move(pane));
    }
    // "links" joins the row of "files".
    COXSizeDockBar* pTop = static_cast<COXSizeDockBar*>(pDockFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    ShareRow(*pTop, *scene->panes[0], *scene->panes[1]);
    pDockFrame->RecalcLayout();
    // Each row's panes share its whole length, as a program lays its panes out at its start.
    pTop->EqualizeAllRows();
    pDockFrame->RecalcLayout();
    marks.Mark("dock.top", *pTop);
    return scene;
});

}  // namespace
}  // namespace corvale::demo
