// Folder picker: the picker over a small folder tree made for the scene in a temporary
// folder: the user walks the tree with the keyboard, opens a branch, calls the context
// menu of a folder with the right button and takes the folder with OK; the frame then
// shows the chosen path.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/edits/folder_picker.h"

namespace corvale::demo {
namespace {

namespace fs = std::filesystem;

constexpr UINT kChosenId = 102;

// A picker that tells the scene where its selected row is and what OK chose.
class CDemoPicker : public COXFolderPickerDlg {
  public:
    CDemoPicker(LPCTSTR lpszRoot, CWnd* pParent, SceneMarks& marks, CFrameWnd& frame, CWnd& chosen)
        : COXFolderPickerDlg(nullptr, lpszRoot, TRUE, TRUE, TRUE, FALSE, nullptr, TRUE, pParent),
          m_marks(marks), m_frame(frame), m_chosen(chosen) {}

    // The selected row, in the frame's client coordinates.
    void MarkCaret() {
        CRect row;
        HTREEITEM hItem = m_tree.GetSelectedItem();
        if (!hItem || !m_tree.GetItemRect(hItem, row, TRUE))
            return;
        m_tree.MapWindowPoints(&m_frame, &row);
        m_marks.Mark("caret", row);
    }

  protected:
    void OnOK() override {
        UpdateData(TRUE);
        m_chosen.SetWindowText("Chosen folder: " + m_sCurrentFolder);
        DestroyWindow();
    }
    void OnCancel() override { DestroyWindow(); }
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
        OnTreeSelChanged(pNMHDR, pResult);
        MarkCaret();
    }
    DECLARE_MESSAGE_MAP()

  private:
    SceneMarks& m_marks;
    CFrameWnd& m_frame;
    CWnd& m_chosen;
};

BEGIN_MESSAGE_MAP(CDemoPicker, COXFolderPickerDlg)
ON_NOTIFY(TVN_SELCHANGED, IDC_OX_FOLDER_TREE, &CDemoPicker::OnSelChanged)
END_MESSAGE_MAP()

class CFolderPickerScene {
  public:
    ~CFolderPickerScene() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        MakeFolders();
        CRect client;
        frame.GetClientRect(&client);
        CreateFormPanel(m_panel, frame);
        m_chosen.Create("Chosen folder: (none)", WS_CHILD | WS_VISIBLE | SS_LEFT,
                        CRect(10, 10, client.right - 10, 30), &m_panel, kChosenId);
        m_chosen.SetFont(DialogFont());
        marks.Mark("chosen", m_chosen);

        m_picker = std::make_unique<CDemoPicker>(m_folder.c_str(), &frame, marks, frame, m_chosen);
        m_picker->Create(IDD_OX_FOLDER_PICKER, &frame);
        CRect place(CPoint(client.left + 20, client.top + 40), CSize(0, 0));
        frame.ClientToScreen(&place);
        m_picker->SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_picker->ShowWindow(SW_SHOW);
        marks.Mark("picker", *m_picker);
        marks.Mark("tree", m_picker->GetTree());
        marks.Mark("combo", m_picker->GetCombo());
        marks.Mark("ok", *m_picker->GetDlgItem(IDOK));
    }

  private:
    void MakeFolders() {
        std::error_code ignored;
        const std::string pattern = (fs::temp_directory_path(ignored) / "corvale-picker-XXXXXX").string();
        std::string made = pattern;
        if (!::mkdtemp(made.data()))
            made = pattern.substr(0, pattern.size() - 6) + "demo";
        m_folder = made;
        for (const char* folder : {"Pictures", "Projects", "Projects/Archive", "Projects/Archive/2025",
                                   "Projects/Website", "Projects/Website/assets", "Projects/Notes"})
            fs::create_directories(fs::path(m_folder) / folder, ignored);
        std::ofstream(fs::path(m_folder) / "Projects" / "plan.txt") << "plan";
    }

    std::string m_folder;
    CWnd m_panel;
    CStatic m_chosen;
    std::unique_ptr<CDemoPicker> m_picker;
};

SceneRegistration g_registration("folder_picker", BuildScene<CFolderPickerScene>);

} // namespace
} // namespace corvale::demo
