// Properties: a properties window listing a button's properties by category or
// alphabetically, with plain and masked in-place editors; the button beside it takes
// each accepted caption, and an empty caption is refused.
#include <string>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/edits/masked_edit.h"
#include "toolkit/views/properties_wnd.h"

namespace corvale::demo {
namespace {

// Puts a properties window on the frame listing seven properties of a push button beside it, in
// three named categories and one given an empty category. Build makes the button and the window,
// fills the window's combo box with one entry, inserts the properties and marks their places once.
// Six rows share one plain edit as their in-place editor, and Created uses a masked edit. An
// accepted Caption reaches the button through OnPropertyChanged. Row marks are computed from the
// first row's height and the first column's width.
constexpr int kRowMarks = 10;
constexpr UINT kPreviewId = 301;

// The window of the scene: changes to the caption reach the button it describes.
class CButtonPropertiesWnd : public COXPropertiesWnd {
public:
    CButton* m_pPreview = nullptr;
    HTREEITEM m_hCaption = nullptr;

protected:
    // Only the Caption row is handled here; every other row goes to the base class.
    BOOL OnPropertyChanged(HTREEITEM hProperty, LPCTSTR lpszOldValue, LPCTSTR lpszNewValue) override {
        if (hProperty != m_hCaption)
            return COXPropertiesWnd::OnPropertyChanged(hProperty, lpszOldValue, lpszNewValue);
        // Returning FALSE refuses the value, so clearing the caption leaves the button reading
        // "OK".
        if (*lpszNewValue == '\0')
            return FALSE;
        m_pPreview->SetWindowText(lpszNewValue);
        return TRUE;
    }
};

class CPropertiesScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        m_preview.Create(_T("OK"), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(420, 40, 560, 76), &frame, kPreviewId);
        // A frame window deletes itself when its window goes.
        m_pWnd = new CButtonPropertiesWnd;
        // Must be set before any caption edit, since OnPropertyChanged uses it without a null
        // check.
        m_pWnd->m_pPreview = &m_preview;
        m_pWnd->Create(nullptr, _T("Properties"), WS_CHILD | WS_VISIBLE, CRect(20, 20, 380, 540), &frame);

        COMBOBOXEXITEM item{};
        item.mask = CBEIF_TEXT;
        item.iItem = 0;
        // The single entry the window's combo box shows and selects as the object described.
        item.pszText = const_cast<LPTSTR>(_T("okButton   Button"));
        m_pWnd->GetComboBox()->InsertItem(&item);
        m_pWnd->GetComboBox()->SetCurSel(0);

        // The mask's digits and slashes match the Created value, "12/07/2026".
        m_created.SetMask(_T("##/##/####"));
        // Kept so OnPropertyChanged can tell the caption row from the others.
        m_pWnd->m_hCaption =
            m_pWnd->InsertProperty(_T("Caption"), _T("OK"), _T("Appearance"), _T("The text on the button."), &m_text);
        m_pWnd->InsertProperty(_T("Colour"), _T("Navy"), _T("Appearance"), _T("The colour of the caption."), &m_text);
        m_pWnd->InsertProperty(_T("Font"), _T("Tahoma, 8 pt"), _T("Appearance"), _T("The caption's face and size."),
                               &m_text);
        m_pWnd->InsertProperty(_T("Enabled"), _T("Yes"), _T("Behaviour"), _T("Whether the button takes clicks."),
                               &m_text);
        m_pWnd->InsertProperty(_T("Default"), _T("Yes"), _T("Behaviour"), _T("Whether Enter presses the button."),
                               &m_text);
        m_pWnd->InsertProperty(_T("Created"), _T("12/07/2026"), _T("Data"), _T("The day the button was made."),
                               &m_created);
        m_pWnd->InsertProperty(_T("Name"), _T("okButton"), _T(""), _T("The name the program knows it by."), &m_text);
        // This width is the split between name and value cells that MarkPlaces reads back.
        m_pWnd->GetPropertyTree()->SetColumnWidth(0, 150);
        MarkPlaces(frame, marks);
    }

private:
    void MarkPlaces(CFrameWnd& frame, SceneMarks& marks) {
        marks.Mark("properties", *m_pWnd);
        marks.Mark("preview", m_preview);
        COXPropertyTree& list = *m_pWnd->GetPropertyTree();
        CToolBarCtrl& toolbar = m_pWnd->GetToolBar()->GetToolBarCtrl();
        const char* const buttons[] = {"btn_categorized", "btn_alphabetic"};
        for (int i = 0; i < 2; ++i) {
            CRect button;
            toolbar.GetItemRect(i, &button);
            marks.Mark(buttons[i], InFrame(frame, *m_pWnd->GetToolBar(), button));
        }
        for (int column = 0; column < 2; ++column) {
            CRect title;
            list.m_wndHdr.GetItemRect(column, &title);
            marks.Mark(column == 0 ? "header_property" : "header_value", InFrame(frame, list.m_wndHdr, title));
        }
        CRect first;
        list.CListCtrl::GetItemRect(0, &first, LVIR_BOUNDS);
        const int height = first.Height();
        const int split = list.GetColumnWidth(0);
        CRect client;
        list.GetClientRect(&client);
        // Rows are assumed equal in height: with first.top 0 and height 18, row 3 starts at 54.
        // Marks past the last item fall where rows would be.
        for (int row = 0; row < kRowMarks; ++row) {
            const int top = first.top + row * height;
            // Name cells run from the tree's indent to the split, value cells from the split to
            // the client's right edge, each inset by 2 pixels and by 1 pixel top and bottom.
            CRect name(list.GetIndent() + 2, top + 1, split - 2, top + height - 1);
            marks.Mark("name" + std::to_string(row), InFrame(frame, list, name));
            CRect value(split + 2, top + 1, client.right - 2, top + height - 1);
            marks.Mark("value" + std::to_string(row), InFrame(frame, list, value));
        }
        // Skips one row after the marked rows: with height 18 this spans 198 to 216.
        CRect below(20, first.top + (kRowMarks + 1) * height, 100, first.top + (kRowMarks + 2) * height);
        marks.Mark("below_rows", InFrame(frame, list, below));
        COXPropertyDescriptionPane& pane = *m_pWnd->GetDescriptionPane();
        // Fixed rectangles in the pane where its name and description text are drawn.
        marks.Mark("pane_name", InFrame(frame, pane, CRect(6, 8, 200, 24)));
        marks.Mark("pane_text", InFrame(frame, pane, CRect(6, 33, 300, 47)));
    }

    CButton m_preview;
    CButtonPropertiesWnd* m_pWnd = nullptr;
    // One edit shared as the in-place editor of every row but Created.
    CEdit m_text;
    COXMaskedEdit m_created;
};

SceneRegistration g_registration("properties", BuildScene<CPropertiesScene>);

}  // namespace
}  // namespace corvale::demo
