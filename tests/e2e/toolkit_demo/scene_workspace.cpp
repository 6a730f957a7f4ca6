// Workspace: an MDI frame inside the demo frame with a sizeable pane docked on the left,
// another floating, and two document windows, one red and one green, each showing a
// document file. A strip of three buttons above it saves the layout to a file, closes
// the documents and docks the floating pane back, and restores the saved layout; the
// driver clicks them in turn and compares the windows' places and colours.
#include <cstdio>
#include <memory>
#include <string>

#include "afxext.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/bars/size_control_bar.h"
#include "toolkit/bars/size_dock_frames.h"
#include "toolkit/bars/workspace_state.h"

namespace corvale::demo {
namespace {

constexpr UINT kDockedPane = 42300;
constexpr UINT kFloatingPane = 42301;
constexpr UINT_PTR kMarkTimer = 1;
// The resources the sheets' frames would load; they have none, and take the template's strings.
constexpr UINT kSheetResources = 45201;
constexpr int kStripHeight = 30;
constexpr COLORREF kRed = RGB(200, 60, 60);
constexpr COLORREF kGreen = RGB(60, 160, 60);
const char* const kButtons[] = {"save", "close", "restore"};

class CSheetDoc : public CDocument {
    DECLARE_DYNCREATE(CSheetDoc)
public:
    COLORREF m_colour = RGB(255, 255, 255);
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << static_cast<DWORD>(m_colour);
        else
            ar >> reinterpret_cast<DWORD&>(m_colour);
    }
};
IMPLEMENT_DYNCREATE(CSheetDoc, CDocument)

// The document's colour over the whole view.
class CSheetView : public CView {
    DECLARE_DYNCREATE(CSheetView)
public:
    void OnDraw(CDC* pDC) override {
        CRect rect;
        GetClientRect(&rect);
        pDC->FillSolidRect(&rect, static_cast<CSheetDoc*>(GetDocument())->m_colour);
    }
};
IMPLEMENT_DYNCREATE(CSheetView, CView)

class CSheetFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CSheetFrame)
};
IMPLEMENT_DYNCREATE(CSheetFrame, CMDIChildWnd)

// The workspace archive works on the program's main window: while it does, that is the
// MDI frame the scene holds.
class MainWindowScope {
public:
    explicit MainWindowScope(CWnd* pMain) : m_pApp(AfxGetApp()), m_pSaved(m_pApp->m_pMainWnd) { m_pApp->m_pMainWnd = pMain; }
    ~MainWindowScope() { m_pApp->m_pMainWnd = m_pSaved; }
    MainWindowScope(const MainWindowScope&) = delete;
    MainWindowScope& operator=(const MainWindowScope&) = delete;

private:
    CWinApp* m_pApp;
    CWnd* m_pSaved;
};

// The strip of buttons, drawn as labelled boxes; a click runs the box's step. It is laid
// out as a bar of the demo frame, above the MDI frame.
class CButtonStrip : public CWnd {
public:
    CButtonStrip(SceneMarks& marks, CWnd& demoFrame, COXMDIFrameWndSizeDock& mdiFrame, CMultiDocTemplate& docs,
                 COXSizeControlBar& floating, std::string layoutPath)
        : m_marks(marks), m_demoFrame(demoFrame), m_mdiFrame(mdiFrame), m_docs(docs), m_floating(floating),
          m_layoutPath(std::move(layoutPath)) {}

    CRect ButtonRect(int i) const { return CRect(8 + i * 110, 4, 8 + i * 110 + 100, kStripHeight - 4); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_PAINT: {
            CPaintDC dc(this);
            CDC* pDC = &dc;
            for (int i = 0; i < 3; ++i) {
                CRect rect = ButtonRect(i);
                pDC->DrawEdge(&rect, EDGE_RAISED, BF_RECT | BF_MIDDLE);
                pDC->SetBkMode(TRANSPARENT);
                pDC->DrawText(kButtons[i], -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN: {
            const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            for (int i = 0; i < 3; ++i)
                if (ButtonRect(i).PtInRect(point))
                    Run(i);
            return 0;
        }
        case WM_SIZEPARENT: {
            // A bar along the top of the demo frame: the MDI frame, its view, gets the rest.
            auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
            CRect rect(lpLayout->rect);
            rect.bottom = rect.top + kStripHeight;
            lpLayout->rect.top = rect.bottom;
            if (lpLayout->hDWP != nullptr)  // a query only measures
                AfxRepositionWindow(lpLayout, m_hWnd, &rect);
            return 0;
        }
        case WM_TIMER:
            if (wParam == kMarkTimer) {
                if (!m_bFloated)
                    FloatPane();
                MarkWindows();
                return 0;
            }
            break;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    void Run(int nStep) {
        MainWindowScope scope(&m_mdiFrame);
        if (nStep == 0) {
            COXWorkspaceState state;
            state.SetStorePlacement(FALSE);
            if (state.SaveToFile(m_layoutPath.c_str(), FALSE, TRUE, FALSE))
                m_marks.Mark("saved", CRect(0, 0, 1, 1));
        } else if (nStep == 1) {
            m_docs.CloseAllDocuments(FALSE);
            m_mdiFrame.DockControlBar(&m_floating, AFX_IDW_DOCKBAR_BOTTOM);
            m_mdiFrame.RecalcLayout();
            m_marks.Mark("closed", CRect(0, 0, 1, 1));
        } else {
            COXWorkspaceState state;
            const BOOL bLoaded = state.LoadFromFile(m_layoutPath.c_str(), TRUE);
            if (bLoaded)
                m_marks.Mark("restored", CRect(0, 0, 1, 1));
            else
                std::fprintf(stderr, "workspace: the saved layout could not be restored\n");
        }
        MarkWindows();
    }

    // The pane floats once the demo frame shows, so that the window manager places its
    // frame beside a frame it already knows.
    void FloatPane() {
        CRect rectClient;
        m_demoFrame.GetClientRect(&rectClient);
        // Under load the first timer can come before the frame has its size: a pane
        // floated then lands at the corner, over the buttons.
        if (rectClient.Width() < 400 || rectClient.Height() < 300)
            return;
        m_bFloated = true;
        CPoint ptFloat(rectClient.right - 260, rectClient.bottom - 170);
        m_demoFrame.ClientToScreen(&ptFloat);
        m_mdiFrame.FloatControlBar(&m_floating, ptFloat);
    }

    // The document windows by their colour and the floating pane's frame.
    void MarkWindows() {
        m_marks.Mark("red", CRect(0, 0, 0, 0));
        m_marks.Mark("green", CRect(0, 0, 0, 0));
        for (POSITION pos = m_docs.GetFirstDocPosition(); pos;) {
            auto* pDoc = static_cast<CSheetDoc*>(m_docs.GetNextDoc(pos));
            POSITION posView = pDoc->GetFirstViewPosition();
            CView* pView = posView ? pDoc->GetNextView(posView) : nullptr;
            if (pView == nullptr)
                continue;
            CRect rect;
            pView->GetWindowRect(&rect);
            m_demoFrame.ScreenToClient(&rect);
            m_marks.Mark(pDoc->m_colour == kRed ? "red" : "green", rect);
        }
        CRect rectFloat(0, 0, 0, 0);
        if (m_floating.IsFloating()) {
            m_floating.GetParentFrame()->GetWindowRect(&rectFloat);
            m_demoFrame.ScreenToClient(&rectFloat);
        }
        m_marks.Mark("floating", rectFloat);
    }

    SceneMarks& m_marks;
    CWnd& m_demoFrame;
    COXMDIFrameWndSizeDock& m_mdiFrame;
    CMultiDocTemplate& m_docs;
    COXSizeControlBar& m_floating;
    std::string m_layoutPath;
    bool m_bFloated = false;
};

struct WorkspaceScene {
    COXSizeControlBar docked;
    COXSizeControlBar floating;
    std::unique_ptr<CButtonStrip> strip;
};

std::string TempPath(const char* name) {
    char folder[MAX_PATH] = {};
    ::GetTempPath(MAX_PATH, folder);
    return std::string(folder) + "/" + name;
}

SceneRegistration registration("workspace", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<WorkspaceScene>();
    CRect rectClient;
    frame.GetClientRect(&rectClient);
    CRect rectMDI = rectClient;
    rectMDI.top += kStripHeight;
    // The MDI frame fills the demo frame below the strip.
    auto* pMDIFrame = CreateInnerFrame<COXMDIFrameWndSizeDock>(frame, "Workspace", rectMDI);
    if (pMDIFrame == nullptr)
        return scene;
    pMDIFrame->EnableDocking(CBRS_ALIGN_ANY);
    auto* pTemplate = new CMultiDocTemplate(kSheetResources, RUNTIME_CLASS(CSheetDoc), RUNTIME_CLASS(CSheetFrame),
                                            RUNTIME_CLASS(CSheetView));
    pTemplate->SetDocStrings("\nSheet\nSheet\nSheets\n.wsd\n\n");
    AfxGetApp()->AddDocTemplate(pTemplate);

    if (!scene->docked.Create(pMDIFrame, "Sites", kDockedPane, WS_CHILD | WS_VISIBLE | CBRS_LEFT, CRect(0, 0, 160, 200)) ||
        !scene->floating.Create(pMDIFrame, "Links", kFloatingPane, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                CRect(0, 0, 200, 120)))
        return scene;
    scene->docked.EnableDocking(CBRS_ALIGN_ANY);
    scene->floating.EnableDocking(CBRS_ALIGN_ANY);
    pMDIFrame->DockControlBar(&scene->docked, AFX_IDW_DOCKBAR_LEFT);
    pMDIFrame->DockControlBar(&scene->floating, AFX_IDW_DOCKBAR_TOP);

    {
        MainWindowScope scope(pMDIFrame);
        struct Sheet {
            const char* file;
            COLORREF colour;
            CRect rect;
        } const sheets[] = {{"workspace-red.wsd", kRed, CRect(20, 20, 300, 220)},
                            {"workspace-green.wsd", kGreen, CRect(200, 120, 480, 320)}};
        for (const Sheet& sheet : sheets) {
            CSheetDoc file;
            file.m_colour = sheet.colour;
            const std::string path = TempPath(sheet.file);
            if (!file.OnSaveDocument(path.c_str()))
                return scene;
            CDocument* pDoc = pTemplate->OpenDocumentFile(path.c_str());
            POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
            if (pos == nullptr)
                return scene;
            pDoc->GetNextView(pos)->GetParentFrame()->MoveWindow(&sheet.rect);
        }
    }

    scene->strip = std::make_unique<CButtonStrip>(marks, frame, *pMDIFrame, *pTemplate, scene->floating,
                                                  TempPath("workspace-layout.wks"));
    if (!scene->strip->Create(AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1))),
                              nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, rectClient.Width(), kStripHeight), &frame, 1))
        return scene;
    for (int i = 0; i < 3; ++i)
        marks.Mark(std::string("button.") + kButtons[i], scene->strip->ButtonRect(i));
    scene->strip->SetTimer(kMarkTimer, 100, nullptr);
    return scene;
});

}  // namespace
}  // namespace corvale::demo
