// Shortcut bar: a navigation pane of three groups (two of large icons, one of small ones)
// beside a plain view that tells what the user last did in the pane. Hot headers, hot
// items, sliding expansion, headers and labels renamed in place, and shortcuts dragged
// from one group into another.
#include <string>
#include <vector>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/views/shb_list_ctrl.h"
#include "toolkit/views/shortcut_bar.h"

namespace corvale::demo {
namespace {

// Builds a panel that holds a shortcut bar of three groups and a static view, fills the groups
// from kGroups with drawn icons, and keeps scene marks on the group headers and the expanded
// group's items. CShortcutBarScene::Build creates the panel, the bar, the image lists, the groups
// and then the view, in that order, and only then gives the panel the marks. After that, the
// panel's OnNotify turns bar notifications into a line of text in the view, fills tooltip text,
// and marks places again when the layout changes. Index i of m_groups matches kGroups[i].
constexpr UINT kBarId = 201;
constexpr UINT kViewId = 202;
const CRect kPanelRect(10, 10, 560, 430);
const CRect kBarRect(0, 0, 200, 420);
const CRect kViewRect(210, 0, 550, 420);

// The view field takes an SHB view style, and the items are inserted in the order listed here.
struct GroupSpec {
    const char* title;
    int view;
    std::vector<const char*> items;
};

const GroupSpec kGroups[] = {
    {"Mail", SHB_LARGEICON, {"Inbox", "Outbox", "Sent Items", "Deleted Items"}},
    {"Folders", SHB_SMALLICON, {"Projects", "Reports", "Templates", "Archive", "Drafts"}},
    {"Shortcuts", SHB_LARGEICON, {"Calendar", "Contacts", "Tasks"}},
};

// The icons: a rounded square of its own colour each, with a white bar across it.
COLORREF IconColor(int nImage) {
    static const COLORREF colors[] = {RGB(200, 60, 40), RGB(40, 120, 200), RGB(60, 160, 60),
                                      RGB(220, 160, 30), RGB(140, 70, 170)};
    // Wraps at five colours, so image 7 gets colors[2], the green.
    return colors[nImage % 5];
}

// Each icon is drawn on a screen-compatible bitmap that is first flooded with magenta; adding it
// with that mask colour leaves the corners around the rounded square transparent.
void MakeIcons(CImageList& images, int cx, int nCount) {
    images.Create(cx, cx, ILC_COLOR32 | ILC_MASK, 0, 4);
    CWindowDC dcScreen(nullptr);
    const COLORREF clrMask = RGB(255, 0, 255);
    for (int i = 0; i < nCount; ++i) {
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dcScreen, cx, cx);
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cx, clrMask);
        CBrush brush(IconColor(i));
        CPen pen(PS_SOLID, 1, IconColor(i));
        CBrush* pOldBrush = dc.SelectObject(&brush);
        CPen* pOldPen = dc.SelectObject(&pen);
        // The corner ellipse is cx/3: 10 for 32-pixel icons and 5 for 16-pixel ones.
        dc.RoundRect(1, 1, cx - 1, cx - 1, cx / 3, cx / 3);
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
        // For cx = 32 the bar is drawn at x 8, y 14 (16 - 2), 16 wide and 4 high.
        dc.FillSolidRect(cx / 4, cx / 2 - cx / 16, cx / 2, cx / 8, RGB(255, 255, 255));
        dc.SelectObject(pOld);
        images.Add(&bitmap, clrMask);
    }
}

class CShortcutPanel : public CWnd {
  public:
    COXShortcutBar m_bar;
    CStatic m_view;
    std::vector<HSHBGROUP> m_groups;
    SceneMarks* m_pMarks = nullptr;

    // Marks follow the headers and items wherever the layout puts them.
    void MarkPlaces() {
        if (m_pMarks == nullptr)
            return;
        // Converts a rectangle from wnd's client coordinates into the client coordinates of the
        // panel's parent, the demo frame.
        auto toFrame = [this](CWnd& wnd, CRect rect) {
            wnd.ClientToScreen(&rect);
            GetParent()->ScreenToClient(&rect);
            return rect;
        };
        for (size_t i = 0; i < m_groups.size(); ++i) {
            CRect rect;
            if (m_bar.GetGroupHeaderRect(m_groups[i], &rect))
                m_pMarks->Mark(std::string("header.") + kGroups[i].title, toFrame(m_bar, rect));
        }
        HSHBGROUP hExpanded = m_bar.GetExpandedGroup();
        COXSHBListCtrl* pList = m_bar.GetGroupListCtrl(hExpanded);
        // The loop runs over six items, one more than the largest group has. Items that do not
        // exist get empty rectangles, so after Mail (four items) is expanded, item4 and item5 no
        // longer keep the places they had in Folders.
        for (int nItem = 0; pList != nullptr && nItem < 6; ++nItem) {
            CRect rectIcon, rectLabel;
            const bool bShown = pList->GetItemRects(nItem, nullptr, &rectIcon, &rectLabel);
            const std::string name = "item" + std::to_string(nItem);
            m_pMarks->Mark(name + ".icon", bShown ? toFrame(*pList, rectIcon) : CRect());
            m_pMarks->Mark(name + ".label", bShown ? toFrame(*pList, rectLabel) : CRect());
        }
    }

  protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
        // Only notifications from the shortcut bar are handled here; the rest go to the base
        // class.
        if (pHeader->idFrom != kBarId)
            return CWnd::OnNotify(wParam, lParam, pResult);
        auto* pNotify = reinterpret_cast<NMSHORTCUTBAR*>(lParam);
        *pResult = 0;
        std::string told;
        switch (pHeader->code) {
        case SHBN_GROUPEXPANDED:
            told = "Opened group \"" + std::string(m_bar.GetGroupText(pNotify->hGroup)) + "\"";
            break;
        case SHBN_ENDHEADEREDIT:
            // For the end-edit notifications, lParam carries the new text.
            told = "Group renamed to \"" + std::string(reinterpret_cast<const char*>(pNotify->lParam)) + "\"";
            break;
        case SHBN_ENDITEMEDIT:
            told =
                "Shortcut renamed to \"" + std::string(reinterpret_cast<const char*>(pNotify->lParam)) + "\"";
            break;
        case SHBN_ENDDRAGITEM:
            // For the end of a drag, lParam carries the drop effect; any other effect leaves told
            // empty, and the view keeps its text.
            if (pNotify->lParam == DROPEFFECT_MOVE)
                told = "Shortcut moved";
            else if (pNotify->lParam == DROPEFFECT_COPY)
                told = "Shortcut copied";
            break;
        case SHBN_SELECTITEM:
            if (COXSHBListCtrl* pList = m_bar.GetGroupListCtrl(pNotify->hGroup))
                told = "Opened shortcut \"" + std::string(pList->GetItemText(pNotify->nItem, 0)) + "\"";
            break;
        case SHBN_GETITEMINFOTIP:
        case SHBN_GETHEADERINFOTIP: {
            auto* pTip = reinterpret_cast<SHBINFOTIP*>(pNotify->lParam);
            CString strText = pHeader->code == SHBN_GETHEADERINFOTIP
                                  ? m_bar.GetGroupText(pNotify->hGroup)
                                  : m_bar.GetGroupListCtrl(pNotify->hGroup)->GetItemText(pNotify->nItem, 0);
            // Truncates the text to the tooltip buffer and always ends it with a terminator.
            lstrcpyn(pTip->szText, strText, static_cast<int>(sizeof(pTip->szText)));
            break;
        }
        default:
            break;
        }
        // ExpandGroup in Build sends notifications before m_view exists, hence the window check.
        if (!told.empty() && ::IsWindow(m_view.m_hWnd))
            m_view.SetWindowText(told.c_str());
        // These three events can move headers or items, so the marks are refreshed.
        if (pHeader->code == SHBN_GROUPEXPANDED || pHeader->code == SHBN_ENDITEMEDIT ||
            pHeader->code == SHBN_ENDDRAGITEM)
            MarkPlaces();
        return TRUE;
    }
};

class CShortcutBarScene {
  public:
    // The panel must exist first, because it is the bar's parent and receives its notifications.
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        AfxOleInit();
        CShortcutPanel& panel = m_panel;
        panel.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "",
                       WS_CHILD | WS_VISIBLE, kPanelRect, &frame, 101);
        const DWORD dwBarStyle = SHBSTYLE_EDITHEADERS | SHBSTYLE_EDITITEMS | SHBSTYLE_TOOLTIPS |
                                 SHBSTYLE_BOLDEXPANDED | SHBSTYLE_HOTITEM | SHBSTYLE_SHOWSELECTION |
                                 SHBSTYLE_ANIMATEEXPAND | SHBSTYLE_HOTHEADERS | SHBSTYLE_AUTOSCROLL |
                                 SHBSTYLE_ITEMDRAGIMAGE;
        panel.m_bar.Create(&panel, kBarRect, dwBarStyle, kBarId, WS_CHILD | WS_VISIBLE | WS_BORDER);
        MakeIcons(m_largeIcons, 32, 5);
        MakeIcons(m_smallIcons, 16, 5);
        MakeIcons(m_headerIcons, 16, 5);
        panel.m_bar.SetImageList(&m_headerIcons);
        for (size_t i = 0; i < std::size(kGroups); ++i) {
            const GroupSpec& spec = kGroups[i];
            // Header images start at 2: Mail gets green, Folders orange and Shortcuts purple.
            const int nHeaderImage = static_cast<int>(i) + 2;
            HSHBGROUP hGroup =
                panel.m_bar.InsertGroup(spec.title, -1, nHeaderImage, nHeaderImage, 0, spec.view);
            panel.m_bar.SetGroupHeaderHeight(hGroup, 24);
            panel.m_bar.SetLCImageList(hGroup, &m_largeIcons, LVSIL_NORMAL);
            panel.m_bar.SetLCImageList(hGroup, &m_smallIcons, LVSIL_SMALL);
            int nImage = static_cast<int>(i);
            for (const char* item : spec.items)
                panel.m_bar.InsertLCItem(hGroup, panel.m_bar.GetLCItemCount(hGroup), item, nImage++ % 5);
            panel.m_groups.push_back(hGroup);
        }
        panel.m_bar.ExpandGroup(panel.m_groups[0]);

        panel.m_view.Create("Pick a shortcut on the left.", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER,
                            kViewRect, &panel, kViewId);
        panel.m_view.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                                 TRUE);

        marks.Mark("bar", panel.m_bar);
        marks.Mark("view", panel.m_view);
        // A spot below the panel, (10, 440)-(50, 460), outside the bar and the view.
        CRect rectRest(kPanelRect.left, kPanelRect.bottom + 10, kPanelRect.left + 40, kPanelRect.bottom + 30);
        marks.Mark("rest", rectRest);
        // The marks are attached only here, so MarkPlaces calls triggered by the earlier expansion
        // return without marking.
        panel.m_pMarks = &marks;
        panel.MarkPlaces();
    }

  private:
    CShortcutPanel m_panel;
    CImageList m_largeIcons, m_smallIcons, m_headerIcons;
};

SceneRegistration g_registration("shortcut_bar", BuildScene<CShortcutBarScene>);

} // namespace
} // namespace corvale::demo
