// 3-D tab view container: two containers side by side in the demo frame. The left one, a
// pane of the frame with its tabs along the bottom, holds three views made from their
// class, each a colour of its own with its name; the right one, with its tabs along the
// top, holds windows the program made: an edit, a list box and a plain panel. Only the
// selected tab's page shows, filling the page area. The driver switches tabs in both.
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afxext.h"
#include "afxole.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/tab_view_container.h"

namespace corvale::demo {
namespace {

struct PageLook {
    COLORREF colour;
    const char* text;
};
// The views take their look from their control id, which the container hands out from 1.
const PageLook kViewLooks[] = {{RGB(70, 130, 180), "Site map"},
                               {RGB(46, 139, 87), "Crawl report"},
                               {RGB(178, 34, 34), "Broken links"}};

// A view of no document: one colour with its name.
class CColourPageView : public CView {
    DECLARE_DYNCREATE(CColourPageView)
protected:
    void OnDraw(CDC* pDC) override {
        const int nLook = GetDlgCtrlID() - 1;
        if (nLook < 0 || nLook >= static_cast<int>(std::size(kViewLooks)))
            return;
        CRect rect;
        GetClientRect(&rect);
        pDC->FillSolidRect(&rect, kViewLooks[nLook].colour);
        CFont* pOldFont = pDC->SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        pDC->TextOut(12, 12, kViewLooks[nLook].text);
        pDC->SelectObject(pOldFont);
    }
};
IMPLEMENT_DYNCREATE(CColourPageView, CView)

constexpr UINT kLeftId = 42240;
constexpr UINT kRightId = 42241;
// WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_HOTTRACK: the default without the bottom style.
constexpr DWORD kTopTabsStyle = COX3DTabViewContainer::kDefaultStyle & ~static_cast<DWORD>(TCS_BOTTOM);

// Keeps each container's page area and tab rectangles in the marks.
class CTabMarks : public CSceneMarkKeeper {
public:
    CTabMarks(SceneMarks& marks, CWnd& demoFrame) : CSceneMarkKeeper(marks, demoFrame) {}
    void Add(const std::string& name, COX3DTabViewContainer& container) { m_containers.push_back({name, &container}); }

protected:
    void MarkPlaces() override {
        for (const auto& [name, pContainer] : m_containers) {
            if (pContainer->m_hWnd == nullptr)
                continue;
            m_marks.Mark(name, *pContainer);
            CRect rectPage = pContainer->GetPageRect();
            pContainer->ClientToScreen(&rectPage);
            m_marks.Mark(name + ".page", InFrame(rectPage));
            for (int i = 0; i < pContainer->GetPageCount(); ++i) {
                CRect rectTab;
                if (pContainer->GetItemRect(i, &rectTab)) {
                    pContainer->ClientToScreen(&rectTab);
                    m_marks.Mark(name + ".tab" + std::to_string(i), InFrame(rectTab));
                }
            }
        }
    }

private:
    std::vector<std::pair<std::string, COX3DTabViewContainer*>> m_containers;
};

struct TabViewsScene {
    COX3DTabViewContainer left;
    COX3DTabViewContainer right;
    CEdit edit;
    CListBox list;
    CStatic panel;
    std::unique_ptr<CTabMarks> keeper;
};

SceneRegistration registration("tab_views", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<TabViewsScene>();
    // The containers are common tab controls that accept drags: a program registers the
    // controls and starts OLE at its start.
    AfxOleInit();
    ::InitCommonControls();
    CRect rectClient;
    frame.GetClientRect(&rectClient);
    const int nMiddle = rectClient.Width() / 2;
    // The left container is the frame's own: its view pages become the frame's active view.
    if (!scene->left.Create(&frame, CRect(8, 8, nMiddle - 4, rectClient.bottom - 8),
                            COX3DTabViewContainer::kDefaultStyle, kLeftId) ||
        !scene->right.Create(&frame, CRect(nMiddle + 4, 8, rectClient.right - 8, rectClient.bottom - 8), kTopTabsStyle,
                             kRightId))
        return scene;
    for (const PageLook& look : kViewLooks)
        scene->left.InsertViewPage(scene->left.GetPageCount(), RUNTIME_CLASS(CColourPageView), nullptr, look.text);
    scene->left.SetActivePage(0);

    CFont* pFont = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    scene->edit.Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 10, 10), &frame,
                       static_cast<UINT>(scene->right.GetUniqueId()));
    scene->edit.SetFont(pFont);
    scene->edit.SetWindowText("https://example.test/\r\nhttps://example.test/about\r\nhttps://example.test/contact");
    scene->list.Create(WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 10, 10), &frame,
                       static_cast<UINT>(scene->right.GetUniqueId()));
    scene->list.SetFont(pFont);
    for (const char* host : {"example.test", "docs.example.test", "shop.example.test", "blog.example.test"})
        scene->list.AddString(host);
    scene->panel.Create("No notes for this site yet.", WS_CHILD, CRect(0, 0, 10, 10), &frame,
                        static_cast<UINT>(scene->right.GetUniqueId()));
    scene->panel.SetFont(pFont);
    scene->right.AddPage(&scene->edit, "Addresses", -1, WS_EX_CLIENTEDGE, FALSE);
    scene->right.AddPage(&scene->list, "Hosts", -1, WS_EX_CLIENTEDGE, FALSE);
    scene->right.AddPage(&scene->panel, "Notes", -1, 0, FALSE);
    scene->right.SetActivePage(0);

    scene->keeper = std::make_unique<CTabMarks>(marks, frame);
    scene->keeper->Add("left", scene->left);
    scene->keeper->Add("right", scene->right);
    scene->keeper->Start();
    marks.Mark("edit", scene->edit);
    marks.Mark("list", scene->list);
    marks.Mark("panel", scene->panel);
    return scene;
});

}  // namespace
}  // namespace corvale::demo
