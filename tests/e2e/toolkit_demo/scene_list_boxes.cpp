// Extended list box and font list box, side by side on a dialog-coloured panel. The left
// list shows the sites of a crawl: two recent ones in a block at the top with a line under
// it, a bold heading, indented hosts with an image, one in its own colours and one with a
// tooltip. The right list shows the screen's fonts, each name drawn in its own face with
// an image for TrueType ones; a double-click on a font puts it at the top among the
// recently used, as a program does with the font its user picks.
#include <memory>
#include <string>

#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/edits/font_list_box.h"
#include "toolkit/edits/list_box_ex.h"

namespace corvale::demo {
namespace {

constexpr UINT kSitesId = 42250;
constexpr UINT kFontsId = 42251;
// The history buttons' strip: a plus, a shredder and a folder, 16 x 16 on grey.
constexpr UINT kImagesBitmap = 28022;
constexpr int kFolderImage = 2;
constexpr int kPlusImage = 0;
const COLORREF kWarningText = RGB(178, 34, 34);
const COLORREF kWarningBack = RGB(255, 250, 205);

// A font list that keeps the font its user double-clicks among the recently used.
class CPickedFontList : public COXFontListBox {
protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
            const int nIndex = GetCurSel();
            if (nIndex != LB_ERR) {
                const int nAt = MoveItemToMRU(nIndex, 0, TRUE);
                if (nAt >= 0)
                    SetCurSel(nAt);
            }
        }
        return COXFontListBox::OnChildNotify(message, wParam, lParam, pResult);
    }
};

// Marks every item of the two lists by its text, wherever it moves.
class CListMarks : public CSceneMarkKeeper {
public:
    CListMarks(SceneMarks& marks, CWnd& demoFrame, CListBox& sites, CListBox& fonts)
        : CSceneMarkKeeper(marks, demoFrame), m_sites(sites), m_fonts(fonts) {}

protected:
    void MarkPlaces() override {
        MarkItems("sites", m_sites);
        MarkItems("fonts", m_fonts);
    }

private:
    void MarkItems(const std::string& name, CListBox& list) {
        if (list.m_hWnd == nullptr)
            return;
        m_marks.Mark(name, list);
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            CRect rect;
            list.GetText(i, text);
            if (list.GetItemRect(i, &rect) == LB_ERR)
                continue;
            list.ClientToScreen(&rect);
            m_marks.Mark(name + ":" + static_cast<LPCTSTR>(text), InFrame(rect));
        }
    }

    CListBox& m_sites;
    CListBox& m_fonts;
};

struct ListBoxesScene {
    CWnd panel;
    COXListBoxEx sites;
    CPickedFontList fonts;
    CImageList images;
    CFont bold;
    std::unique_ptr<CListMarks> keeper;
};

SceneRegistration registration("list_boxes", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<ListBoxesScene>();
    // The lists' tooltips are common controls, which a program registers at its start.
    ::InitCommonControls();
    CRect rectClient;
    frame.GetClientRect(&rectClient);
    if (!scene->panel.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "",
                               WS_CHILD | WS_VISIBLE, rectClient, &frame, AFX_IDW_PANE_FIRST))
        return scene;
    CFont* pDialogFont = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    LOGFONT lf{};
    pDialogFont->GetLogFont(&lf);
    lf.lfWeight = FW_BOLD;
    scene->bold.CreateFontIndirect(&lf);

    COXListBoxEx& sites = scene->sites;
    if (!sites.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS |
                            LBS_NOINTEGRALHEIGHT,
                        CRect(20, 20, 300, 330), &scene->panel, kSitesId))
        return scene;
    sites.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    sites.SetFont(pDialogFont);
    scene->images.Create(kImagesBitmap, 16, 0, RGB(192, 192, 192));
    sites.SetImageList(&scene->images);
    sites.SetMaxMRU(3);
    // An item's first attributes set them all: the others keep the list's colours.
    const COLORREF kText = ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF kBack = ::GetSysColor(COLOR_WINDOW);
    sites.AddString("docs.example.test", OXLBI_IMAGE, nullptr, kText, kBack, "", kFolderImage);
    sites.AddString("shop.example.test", OXLBI_IMAGE, nullptr, kText, kBack, "", kFolderImage);
    sites.AddString("Sites", OXLBI_FONT, &scene->bold);
    sites.AddString("example.test", OXLBI_IMAGE | OXLBI_INDENT, nullptr, kText, kBack, "", kFolderImage, 16);
    sites.AddString("blog.example.test", OXLBI_IMAGE | OXLBI_INDENT | OXLBI_TOOLTIP, nullptr, kText, kBack,
                    "Last crawled 11/30/2026, 77 pages", kFolderImage, 16);
    sites.AddString("old.example.test: 12 broken links",
                    OXLBI_TEXTCOLOR | OXLBI_BKCOLOR | OXLBI_INDENT | OXLBI_IMAGE, nullptr, kWarningText, kWarningBack,
                    "", kPlusImage, 16);
    sites.AddString("Add a site...", OXLBI_INDENT, nullptr, kText, kBack, "", -1, 16);
    // The two most recent sites head the list.
    sites.MoveItemToMRU(0, 0);
    sites.MoveItemToMRU(1, 1);

    CPickedFontList& fonts = scene->fonts;
    if (!fonts.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                        CRect(330, 20, 620, 500), &scene->panel, kFontsId))
        return scene;
    fonts.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    fonts.SetFont(pDialogFont);
    fonts.RefreshItems();

    scene->keeper = std::make_unique<CListMarks>(marks, frame, sites, fonts);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
