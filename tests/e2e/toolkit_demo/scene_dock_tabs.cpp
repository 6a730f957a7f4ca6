// Dock tabs: an MDI size-dock frame inside the demo frame, with two sizeable panes
// sharing the top row and one document window in the MDI client. The panes drag
// themselves live (the frame's docking mode is on). The driver drags one pane by its
// caption onto the dock bar's bottom strip, where the two become tabs of one group; it
// switches tabs, drags a tab out to float its pane, and docks the document window as a
// pane through its view's menu and back.
#include <memory>
#include <string>
#include <vector>

#include "afxext.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/edit_pane.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/bars/dock_tab_ctrl.h"
#include "toolkit/bars/mdi_child_size_dock.h"
#include "toolkit/bars/size_dock_frames.h"

namespace corvale::demo {
namespace {

constexpr UINT kFirstPane = 42210;

// A pane with an edit, whose caption the marks follow.
class CTabDemoPane : public CEditPane {
public:
    const CRect& Caption() const { return m_rectCaption; }
};

// A document's view: one colour with its name, and a menu that docks its window.
class CColourView : public CView {
public:
    COXMDIChildWndSizeDock* m_pChild = nullptr;

protected:
    void OnDraw(CDC* pDC) override {
        CRect rect;
        GetClientRect(&rect);
        pDC->FillSolidRect(&rect, RGB(70, 130, 180));
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->TextOut(12, 12, "Crawl report: 3 pages, 0 errors");
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CONTEXTMENU && m_pChild != nullptr) {
            CMenu menu;
            menu.CreatePopupMenu();
            m_pChild->AppendDockMenuItem(&menu);
            const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            const UINT nCommand =
                static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, this));
            if (nCommand != 0)
                m_pChild->SendMessage(WM_COMMAND, nCommand);
            return 0;
        }
        return CView::WindowProc(message, wParam, lParam);
    }
};

// Keeps the places that move (captions, tabs) and what is shown in the marks.
class CTabMarkKeeper : public CSceneMarkKeeper {
public:
    using CSceneMarkKeeper::CSceneMarkKeeper;

    std::vector<std::pair<std::string, CTabDemoPane*>> m_panes;
    COXSizeDockBar* m_pTop = nullptr;
    COXMDIChildWndSizeDock* m_pChild = nullptr;
    CView* m_pView = nullptr;

private:
    void MarkPlaces() override {
        for (auto& [name, pPane] : m_panes) {
            // The caption lies in the non-client area, measured from the client origin.
            CRect rectCaption = pPane->Caption();
            pPane->ClientToScreen(&rectCaption);
            m_marks.Mark(name + ".caption", InFrame(rectCaption));
            m_marks.Mark(name + ".shown", Shown(pPane));
        }
        COXDockTabCtrl* pTabs = m_pTop->GetDockTabCtrl();
        for (int i = 0; i < 2; ++i) {
            CRect rect(0, 0, 0, 0);
            if (pTabs != nullptr && i < pTabs->GetItemCount() && pTabs->GetItemRect(i, &rect)) {
                pTabs->ClientToScreen(&rect);
                rect = InFrame(rect);
            }
            m_marks.Mark("tab." + std::to_string(i), rect);
        }
        m_marks.Mark("tabs.shown", Shown(pTabs));
        m_marks.Mark("report.shown", Shown(m_pView));
        m_marks.Mark("report.child", Shown(m_pChild));
    }
};

struct DockTabsScene {
    std::vector<std::unique_ptr<CTabDemoPane>> panes;
    std::unique_ptr<CTabMarkKeeper> keeper;
    CDocument document;
};

SceneRegistration registration("dock_tabs", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<DockTabsScene>();
    scene->document.m_bAutoDelete = FALSE;
    scene->document.SetTitle("Report");
    // The MDI frame is the program's main window here: the live drags find their dock
    // bars through it.
    auto* pMDIFrame = CreateInnerFrame<COXMDIFrameWndSizeDock>(frame, "Documents");
    if (pMDIFrame == nullptr)
        return scene;
    pMDIFrame->EnableDocking(CBRS_ALIGN_ANY);
    pMDIFrame->m_bDockingMode = TRUE;
    AfxGetApp()->m_pMainWnd = pMDIFrame;

    struct PaneSpec {
        const char* name;
        const char* text;
    } const specs[] = {
        {"files", "index.html\r\nabout.html\r\ncontact.html"},
        {"links", "https://example.test/\r\nhttps://example.test/about"},
    };
    UINT nID = kFirstPane;
    for (const PaneSpec& spec : specs) {
        auto pane = std::make_unique<CTabDemoPane>();
        if (!pane->CreatePane(pMDIFrame, spec.name, nID++, CSize(360, 170), spec.text))
            return scene;
        pMDIFrame->DockControlBar(pane.get(), AFX_IDW_DOCKBAR_TOP);
        marks.Mark(spec.name, *pane);
        scene->panes.push_back(std::move(pane));
    }
    // "links" joins the row of "files".
    auto* pTop = static_cast<COXSizeDockBar*>(pMDIFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    ShareRow(*pTop, *scene->panes[0], *scene->panes[1]);
    pMDIFrame->RecalcLayout();
    marks.Mark("dock.top", *pTop);
    marks.Mark("mdi.client", *CWnd::FromHandle(pMDIFrame->m_hWndMDIClient));

    // One document window with a view, made as a document template would make it.
    auto* pChild = new COXMDIChildWndSizeDock;
    CCreateContext context;
    context.m_pCurrentDoc = &scene->document;
    context.m_pNewViewClass = nullptr;
    if (!pChild->Create(nullptr, "Report", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 30, 430, 250),
                        pMDIFrame, &context))
        return scene;
    auto* pView = new CColourView;
    pView->m_pChild = pChild;
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), pChild, AFX_IDW_PANE_FIRST,
                       &context))
        return scene;
    pChild->SetActiveView(pView);
    pChild->RecalcLayout();
    marks.Mark("report", *pView);

    scene->keeper = std::make_unique<CTabMarkKeeper>(marks, frame);
    for (size_t i = 0; i < scene->panes.size(); ++i)
        scene->keeper->m_panes.emplace_back(specs[i].name, scene->panes[i].get());
    scene->keeper->m_pTop = pTop;
    scene->keeper->m_pChild = pChild;
    scene->keeper->m_pView = pView;
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
