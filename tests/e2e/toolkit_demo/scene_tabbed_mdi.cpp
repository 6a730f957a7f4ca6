// Tabbed MDI: an MDI frame inside the demo frame with the tabbed workspace attached and
// three document windows, each filled with a colour of its own and overlapping the others.
// The driver clicks a tab to bring its window forward and closes a window by its caption
// button; the tabs follow.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "afxext.h"
#include "afxole.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/bars/tab_client.h"

namespace corvale::demo {
namespace {

struct ChildSpec {
    const char* title;
    COLORREF colour;
};
constexpr ChildSpec kChildren[] = {
    {"index.html", RGB(200, 60, 60)},
    {"about.html", RGB(60, 160, 60)},
    {"Terms & Conditions", RGB(60, 90, 200)},
};

// An MDI child whose whole client area is one colour.
class CColourChild : public CMDIChildWnd {
public:
    BOOL CreateChild(CMDIFrameWnd* pFrame, const ChildSpec& spec, const CRect& rect) {
        m_brush.CreateSolidBrush(spec.colour);
        if (!Create(nullptr, spec.title, WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, pFrame))
            return FALSE;
        LPCTSTR lpszClass = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(m_brush.GetSafeHandle()));
        return m_pane.Create(lpszClass, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
                             AFX_IDW_PANE_FIRST);
    }

private:
    CBrush m_brush;
    CWnd m_pane;
};

// Keeps the places of the tabs and of the windows' close buttons in the marks.
class CMarkKeeper : public CSceneMarkKeeper {
public:
    CMarkKeeper(SceneMarks& marks, CWnd& demoFrame, COXTabClientWnd& client)
        : CSceneMarkKeeper(marks, demoFrame), m_client(client) {}

private:
    void MarkPlaces() override {
        COXTabWorkspace* pTab = m_client.GetTabCtrl();
        if (pTab->m_hWnd == nullptr)
            return;
        for (int i = 0; i < static_cast<int>(std::size(kChildren)); ++i) {
            CRect rect;
            if (i < pTab->GetTabCount() && pTab->GetItemRect(i, &rect)) {
                pTab->ClientToScreen(&rect);
                m_marks.Mark("tab." + std::to_string(i), InFrame(rect));
            } else {
                m_marks.Mark("tab." + std::to_string(i), CRect(0, 0, 0, 0));
            }
        }
        // The close button of the active window, found where its caption answers so.
        CMDIChildWnd* pActive = m_client.GetMDIFrame()->MDIGetActive();
        if (pActive == nullptr)
            return;
        CRect rectWindow;
        pActive->GetWindowRect(&rectWindow);
        const int y = rectWindow.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
        for (int x = rectWindow.right - 2; x > rectWindow.left; --x) {
            if (pActive->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                m_marks.Mark("active.close", InFrame(CRect(x - 4, y - 2, x, y + 2)));
                break;
            }
        }
    }

    COXTabClientWnd& m_client;
};

struct TabbedMDIScene {
    COXTabClientWnd client;
    std::unique_ptr<CMarkKeeper> keeper;
};

SceneRegistration registration("tabbed_mdi", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<TabbedMDIScene>();
    // The tabs accept drags, which needs OLE, as in any program that uses them.
    AfxOleInit();
    ::InitCommonControls();
    // The children delete themselves.
    auto* pMDIFrame = CreateInnerFrame<CMDIFrameWnd>(frame, "Documents");
    if (pMDIFrame == nullptr)
        return scene;
    int nOffset = 0;
    for (const ChildSpec& spec : kChildren) {
        auto* pChild = new CColourChild;
        if (!pChild->CreateChild(pMDIFrame, spec, CRect(CPoint(20 + nOffset, 20 + nOffset), CSize(460, 340))))
            return scene;
        nOffset += 60;
    }
    if (!scene->client.Attach(pMDIFrame)) {
        std::fprintf(stderr, "tabbed_mdi: the tabs could not be attached\n");
        return scene;
    }
    marks.Mark("tabs", *scene->client.GetTabCtrl());
    marks.Mark("mdi.client", *CWnd::FromHandle(pMDIFrame->m_hWndMDIClient));
    scene->keeper = std::make_unique<CMarkKeeper>(marks, frame, scene->client);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
