// The file open dialog with its preview pane, opened over the demo frame as a program's
// Open command does. No viewer is plugged in, so the pane says that no preview is
// available. The driver looks at the pane and closes the dialog with Escape.
#include <memory>
#include <string>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/customize/preview_dialog.h"

namespace corvale::demo {
namespace {

// Marks the dialog and its pane; its first timer tick opens the dialog, whose modal loop
// keeps the ticks coming.
class CPreviewMarkKeeper : public CSceneMarkKeeper {
public:
    CPreviewMarkKeeper(SceneMarks& marks, CWnd& demoFrame)
        : CSceneMarkKeeper(marks, demoFrame),
          m_dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                   "All files (*.*)|*.*||", &demoFrame) {}

private:
    void Mark(const std::string& name, HWND hWnd) {
        CRect rect(0, 0, 0, 0);
        if (hWnd != nullptr && ::IsWindow(hWnd) && ::IsWindowVisible(hWnd)) {
            ::GetWindowRect(hWnd, &rect);
            rect = InFrame(rect);
        }
        m_marks.Mark(name, rect);
    }
    void MarkPlaces() override {
        const HWND hDialog = ::IsWindow(m_dialog.GetSafeHwnd()) ? ::GetParent(m_dialog.GetSafeHwnd()) : nullptr;
        Mark("dialog", hDialog);
        Mark("preview", hDialog != nullptr ? m_dialog.GetPreviewWnd()->GetSafeHwnd() : nullptr);
        if (!m_bOpened) {
            m_bOpened = true;
            m_dialog.DoModal();
            MarkPlaces();
        }
    }

    COXPreviewDialog m_dialog;
    bool m_bOpened = false;
};

SceneRegistration registration("preview_dialog", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto keeper = std::make_shared<CPreviewMarkKeeper>(marks, frame);
    keeper->Start();
    return keeper;
});

}  // namespace
}  // namespace corvale::demo
