// The shell folder tree with files shown, rooted at a folder the scene makes with two
// folders and a file in it, in the dialog font as a program gives it. The driver looks
// at the rows and selects one with a click.
#include <memory>
#include <string>

#include "afxole.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/edits/shell_folder_tree.h"

namespace corvale::demo {
namespace {

struct ShellTreeScene;

// "row.<text>" for each visible row, "selected.<text>" for the selected one.
class CTreeMarkKeeper : public CSceneMarkKeeper {
public:
    CTreeMarkKeeper(SceneMarks& marks, CWnd& demoFrame, CTreeCtrl& tree)
        : CSceneMarkKeeper(marks, demoFrame), m_tree(tree) {}

private:
    void MarkPlaces() override {
        HTREEITEM hSelected = m_tree.GetSelectedItem();
        for (HTREEITEM hItem = m_tree.GetFirstVisibleItem(); hItem != nullptr; hItem = m_tree.GetNextVisibleItem(hItem)) {
            CRect rect;
            if (!m_tree.GetItemRect(hItem, &rect, TRUE))
                continue;
            m_tree.ClientToScreen(&rect);
            const std::string text = m_tree.GetItemText(hItem).GetString();
            m_marks.Mark("row." + text, InFrame(rect));
            m_marks.Mark("selected." + text, hItem == hSelected ? InFrame(rect) : CRect(0, 0, 0, 0));
        }
    }

    CTreeCtrl& m_tree;
};

struct ShellTreeScene {
    COXShellFolderTree tree{FALSE, TRUE, TRUE, TRUE, TRUE};
    CFont font;
    std::unique_ptr<CTreeMarkKeeper> keeper;
};

// A folder of known content under the temporary folder.
CString MakeDemoFolder() {
    char szTemp[MAX_PATH] = {};
    ::GetTempPath(MAX_PATH, szTemp);
    CString sRoot = CString(szTemp) + "corvale_shell_tree";
    ::CreateDirectory(sRoot, nullptr);
    ::CreateDirectory(sRoot + "\\Alpha", nullptr);
    ::CreateDirectory(sRoot + "\\Beta", nullptr);
    HANDLE hFile = ::CreateFile(sRoot + "\\notes.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    return sRoot;
}

SceneRegistration registration("shell_tree", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<ShellTreeScene>();
    // The shell answers through COM; the tree is a common control.
    AfxOleInit();
    ::InitCommonControls();
    const CString sRoot = MakeDemoFolder();
    if (!scene->tree.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS |
                                TVS_SHOWSELALWAYS,
                            CRect(40, 40, 360, 320), &frame, 100))
        return scene;
    scene->tree.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    scene->font.CreatePointFont(80, "MS Shell Dlg");
    scene->tree.SetFont(&scene->font);
    if (!scene->tree.InitializeTree(sRoot))
        return scene;
    if (HTREEITEM hRoot = scene->tree.GetRootItem())
        scene->tree.Expand(hRoot, TVE_EXPAND);
    marks.Mark("tree", scene->tree);
    scene->keeper = std::make_unique<CTreeMarkKeeper>(marks, frame, scene->tree);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
