// Trees: a multi-column tree with a sorting header, whose kinds are chosen from a
// drop-down list and whose dates from a calendar, beside an option tree of check boxes
// and radio buttons.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/views/option_tree.h"
#include "toolkit/views/tree_ctrl.h"

namespace corvale::demo {
namespace {

// Builds the "trees" scene: a panel holding a multi-column tree and an option tree, beside each
// other. The panel holds a pointer to the tree, so a change to the option tree's "Show grid" box
// turns the tree's grid styles on or off. Build fills the tree with three coloured groups of
// editable rows and the option tree with check boxes and radio buttons, then records where the
// driver should click or look, in frame coordinates. The marks are taken once, at the end of
// Build.
constexpr COLORREF kVegetables = RGB(0, 128, 0);
constexpr COLORREF kFruits = RGB(200, 0, 0);
constexpr COLORREF kNuts = RGB(0, 0, 200);
// Rows are marked by slot, each one row-height below the first, so all six marks exist however
// many items are showing.
constexpr int kRowMarks = 6;
// The same id is given to the "Show grid" check box and tested in OnNotify; the two must agree.
constexpr UINT kShowGridOption = 1;

// The form the trees stand on: its "Show grid" option shows or hides the tree's grid lines.
class CTreesPanel : public CWnd {
public:
    COXTreeCtrl* m_pTree = nullptr;

protected:
    // Every child notification comes here; only an option change to the grid box, once the tree is
    // known, is handled, and all else goes to the base.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        const auto* change = reinterpret_cast<const NMOPTIONTREE*>(lParam);
        if (change->hdr.code != OTN_OPTIONCHANGED || change->uID != kShowGridOption || m_pTree == nullptr)
            return CWnd::OnNotify(wParam, lParam, pResult);
        const DWORD grid = TVOXS_VGRID | TVOXS_HGRID;
        // Checked adds both grid bits and removes none; unchecked removes them and adds none.
        m_pTree->ModifyExStyle(change->nNewCheck ? 0 : grid, change->nNewCheck ? grid : 0);
        *pResult = 0;
        return TRUE;
    }
};

class CTreesScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        // A program registers the common controls' classes before it makes any.
        ::InitCommonControls();
        CreateFormPanel(m_panel, frame);
        // Set before either tree exists, so a notification during the build already finds the
        // tree.
        m_panel.m_pTree = &m_tree;
        m_tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                          TVS_EDITLABELS | TVS_SHOWSELALWAYS,
                      CRect(10, 10, 510, 330), &m_panel, 201, TVOXS_COLUMNHDR | TVOXS_VGRID | TVOXS_HGRID);
        m_tree.SetHorizontalGridColor(RGB(230, 230, 230));
        m_tree.SetVerticalGridColor(RGB(230, 230, 230));
        // Column 0 already exists, so it gets a width and a title rather than being inserted.
        m_tree.SetColumnWidth(0, 200);
        LVCOLUMN column{};
        column.mask = LVCF_TEXT;
        column.pszText = const_cast<LPTSTR>(_T("Name"));
        m_tree.SetColumn(0, &column);
        m_tree.InsertColumn(1, _T("Kind"), LVCFMT_LEFT, 130);
        m_tree.InsertColumn(2, _T("Picked"), LVCFMT_LEFT, 150);

        CStringArray kinds;
        kinds.Add(_T("sweet"));
        kinds.Add(_T("sour"));
        kinds.Add(_T("tart"));
        CStringArray season;
        season.Add(_T("1/1/2026"));
        season.Add(_T("12/31/2026"));
        struct Group {
            LPCTSTR name;
            COLORREF colour;
            std::initializer_list<LPCTSTR> children;
        };
        const Group groups[] = {{_T("Vegetables"), kVegetables, {_T("Leek"), _T("Bean")}},
                                {_T("Fruits"), kFruits, {_T("Pear"), _T("Apple"), _T("Cherry")}},
                                {_T("Nuts"), kNuts, {_T("Walnut")}}};
        for (const Group& group : groups) {
            HTREEITEM parent = m_tree.InsertItem(group.name);
            m_tree.SetItemColor(parent, group.colour);
            m_tree.SetItemText(parent, _T("group"), 1);
            m_tree.SetNoEdit(parent, 1);
            for (LPCTSTR name : group.children) {
                HTREEITEM child = m_tree.InsertItem(name, parent);
                m_tree.SetItemText(child, _T("sweet"), 1);
                m_tree.SetEditMode(child, OXET_COMBO, kinds, 1);
                m_tree.SetItemText(child, _T("12/7/2026"), 2);
                m_tree.SetEditMode(child, OXET_CALENDAR, season, 2);
            }
        }

        m_options.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                         CRect(530, 10, 780, 330), &m_panel, 202);
        HTREEITEM view = m_options.AddGroup(_T("View"));
        m_box = m_options.AddCheckBox(kShowGridOption, _T("Show grid"), view, 1);
        m_options.AddCheckBox(2, _T("Show tips"), view, 0);
        HTREEITEM size = m_options.AddGroup(_T("Row size"));
        m_small = m_options.AddRadioButton(3, _T("Small"), size, 1);
        m_large = m_options.AddRadioButton(4, _T("Large"), size, 0);

        MarkPlaces(frame, marks);
    }

private:
    void MarkPlaces(CFrameWnd& frame, SceneMarks& marks) {
        marks.Mark("tree", m_tree);
        marks.Mark("options", m_options);
        CRect title;
        m_tree.m_wndHdr.GetItemRect(0, &title);
        marks.Mark("header_name", InFrame(frame, m_tree.m_wndHdr, title));
        CRect first;
        // Called as the list control's own version, for the full bounds of row 0; that row's
        // height spaces every row mark.
        m_tree.CListCtrl::GetItemRect(0, &first, LVIR_BOUNDS);
        const int height = first.Height();
        for (int row = 0; row < kRowMarks; ++row) {
            // The label part of the first column, clear of the lines and the button.
            CRect label(m_tree.GetIndent() * 2 + 2, first.top + row * height, 160, first.top + (row + 1) * height);
            marks.Mark("row" + std::to_string(row), InFrame(frame, m_tree, label));
            // Column 1 starts at x 200, so the kind mark (202 to 240) is the start of its text and
            // the cell mark (201 to 330) spans the whole 130-wide column.
            CRect kind(202, first.top + row * height, 240, first.top + (row + 1) * height);
            marks.Mark("kind" + std::to_string(row), InFrame(frame, m_tree, kind));
            CRect cell(201, first.top + row * height, 330, first.top + (row + 1) * height);
            marks.Mark("kindcell" + std::to_string(row), InFrame(frame, m_tree, cell));
        }
        // A pixel of the grid line at the right of the first column, in the first row.
        const int lineX = m_tree.GetColumnWidth(0) - 1;
        marks.Mark("grid_line", InFrame(frame, m_tree, CRect(lineX, first.top + 4, lineX + 1, first.top + 5)));
        CRect button(0, first.top, m_tree.GetIndent(), first.bottom);
        marks.Mark("button0", InFrame(frame, m_tree, button));
        const struct {
            const char* name;
            HTREEITEM item;
        } options[] = {{"opt_grid", m_box}, {"opt_small", m_small}, {"opt_large", m_large}};
        for (const auto& option : options) {
            CRect label;
            // TRUE asks for the text part only, so the image can be placed from the label's left
            // edge.
            m_options.GetItemRect(option.item, &label, TRUE);
            // The option's image stands just left of its label.
            CRect image(label.left - 17, label.top, label.left - 1, label.bottom);
            marks.Mark(option.name, InFrame(frame, m_options, image));
        }
    }

    CTreesPanel m_panel;
    COXTreeCtrl m_tree;
    COXOptionTreeCtrl m_options;
    HTREEITEM m_box = nullptr;
    HTREEITEM m_small = nullptr;
    HTREEITEM m_large = nullptr;
};

SceneRegistration g_registration("trees", BuildScene<CTreesScene>);

}  // namespace
}  // namespace corvale::demo
